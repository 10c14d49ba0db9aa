// The gameplay overview map's picture and mouse: the map rendered from above
// with its playfields, deployment zones and points drawn over it; edge,
// zone-edge and point drags, panning with the middle button, the eased wheel
// zoom, double clicks that add points, the context menus of the points and
// of the map, and the sizing cursors over the edges. Map changes go to the gameplay
// tool; the window keeps copies for drawing and hit testing.
#include "cdlggameplaymap.h"

#include "gameplaytool.h"
#include "guidispatcher.h"
#include "instance.h"
#include "kc_debug.h"
#include "kc_image.h"
#include "kc_stringutils.h"
#include "kg_guidrawer.h"
#include "missionstats.h"
#include "os_time.h"
#include "ui_controls.h"
#include "ui_invoke.h"
#include "ui_keypoll.h"
#include "ui_window.h"
#include "velmtype.h"
#include "zavedfacade.h"
#include "zavedworld.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace
{
  // Colours are ARGB with the alpha in the top byte: 0x22 draws the shadow at 34/255, about 13
  // percent, while 0xFF is opaque.
  const uint32_t SHADOW_COLOUR = 0x22000000u;
  const uint32_t LIMIT_COLOUR = 0xFF000000u;
  const uint32_t CAMERA_PLAYFIELD_COLOUR = 0xFF88FF88u;
  const uint32_t PLAYFIELD_COLOUR = 0xFFFFFFFFu;
  const uint32_t POINT_LINE_COLOUR = 0x80FFFFFFu;
  const uint32_t SELECTED_PERIMETER_COLOUR = 0xFF44FF44u;
  const float POINT_LINE_WIDTH = 2.0f;
  // The hit radius, in world units, that a marker has until its first picture; DrawPoints then
  // writes back the radius its icon was drawn with.
  const float MARKER_RADIUS = 10.0f;
  // How far a Tug of War front is carried on past its end points.
  const float FRONT_LINE_LENGTH = 1000.0f;

  // Null without a facade or without an open map, so callers test the result each time and do not
  // keep it between events.
  GameplayTool* locTool()
  {
    ZavedFacade* f = ZavedFacade::HasInstance() ? ZavedFacade::GetInstance() : nullptr;
    return f && f->IsMapOpen() ? f->GetGameplayTool() : nullptr;
  }

  // Can be null while locTool is not, since it also needs the open world; callers test the two
  // separately.
  MissionStats* locStats()
  {
    ZavedFacade* f = ZavedFacade::HasInstance() ? ZavedFacade::GetInstance() : nullptr;
    return f && f->IsMapOpen() && f->GetOpenWorld() ? f->GetOpenWorld()->GetMissionStats() : nullptr;
  }

  // The casts cut the fraction off, so 100.9 becomes 100. A rectangle dragged here and written
  // back through locFromRect therefore lands on whole world units.
  OverviewRect locToRect(const GameplayRect& r)
  {
    return {static_cast<int>(r.myMinX), static_cast<int>(r.myMinZ), static_cast<int>(r.myMaxX),
            static_cast<int>(r.myMaxZ)};
  }

  GameplayRect locFromRect(const OverviewRect& r)
  {
    GameplayRect g;
    g.myMinX = static_cast<float>(r.x0), g.myMinZ = static_cast<float>(r.z0);
    g.myMaxX = static_cast<float>(r.x1), g.myMaxZ = static_cast<float>(r.z1);
    return g;
  }

  // aData must be the map window itself, which RenderNow passes beside this function; the cast
  // does not check it.
  void locOverlayThunk(void* aData) { static_cast<CDlgGameplayMap*>(aData)->DrawOverlay(); }

  // A screen rectangle in the GUI drawer's unit coordinates.
  void locDrawRect(KG_GuiDrawer& d, const OverviewScreenRect& r, float aWidth, uint32_t aLine, uint32_t aFill)
  {
    // The drawer takes fractions of its screen: at a width of 640, a left edge at pixel 160
    // becomes 0.25. The size must be above zero, which DrawOverlay checks before it draws.
    const float w = d.GetScreenWidthF(), h = d.GetScreenHeightF();
    const float locRect[4] = {r.left / w, r.top / h, r.right / w, r.bottom / h};
    d.DrawRect(locRect, aWidth, aLine, aFill);
  }

  void locDrawLine(KG_GuiDrawer& d, int x0, int y0, int x1, int y1, float aWidth, uint32_t aColour)
  {
    const float w = d.GetScreenWidthF(), h = d.GetScreenHeightF();
    // The sizes are floats, so the integer pixels divide without being cut: 320 of 640 gives 0.5,
    // not 0.
    const float locEnds[4] = {x0 / w, y0 / h, x1 / w, y1 / h};
    d.DrawLine(locEnds, aWidth, aColour);
  }
}

// DrawEditedMask hands its images to the drawer under these two fixed names, whichever mask or
// brush is in use.
const char* const CDlgGameplayMap::EDIT_MASK_TEXTURE = "edit_deploymask";
const char* const CDlgGameplayMap::BRUSH_MASK_TEXTURE = "brush_deploymask";
// In world units; both the mask files and the mask being painted are stretched over this square,
// whatever the size of their images.
const OverviewRect CDlgGameplayMap::MAP_SQUARE = {0, 0, 1536, 1536};

const char* const CDlgGameplayMap::COMMAND_POINT_ICON = "ui/icons/objectives/ingameobjring";
const char* const CDlgGameplayMap::COMMAND_POINT_HIGHLIGHT_ICON = "ui/icons/objectives/ingameobjringmouseover";
const char* const CDlgGameplayMap::PERIMETER_POINT_ICON = "editordata/zaved/images/gameplayeditor/perimeterpoint";
const char* const CDlgGameplayMap::ASSAULT_START_ICONS[2] = {"editordata/zaved/images/gameplayeditor/assaultstart1",
                                                              "editordata/zaved/images/gameplayeditor/assaultstart2"};

namespace
{
  // A point without the member counts as 0, as does text that is no number, so it comes before
  // points with positive orders in the Assault chain. The quotes have to go first, because atoi
  // stops at a quote and would give 0.
  int locCaptureOrder(Instance* aPoint)
  {
    VelmType* v = aPoint ? aPoint->GetVelmInstance() : nullptr;
    VelmType* m = v ? v->FindMember("myAssaultCaptureOrder") : nullptr;
    return m ? atoi(VelmType::StripQuotes(m->GetValue()).GetString()) : 0;
  }
}

// Draws in screen pixels but answers in world units, so that the caller can store the result as
// the marker's radius and later hit tests match what is seen at the current zoom.
float CDlgGameplayMap::DrawIcon(const GameplayOverviewView& aView, const char* aPath, float anX, float aZ,
                                uint32_t aColour, float aWorldSize, float aMinPixels, float aRingWidth)
{
  KG_GuiDrawer* d = KG_GuiDrawer::GetInstance();
  const float w = d ? d->GetScreenWidthF() : 0.0f, h = d ? d->GetScreenHeightF() : 0.0f;
  // With nothing to draw on, the radius is still worked out, for a screen of 640 by 640, so the
  // marker stays usable for hit tests.
  if (!d || !(w > 0.0f) || !(h > 0.0f) || !aPath)
    return aView.PixelsToWorldLength(aView.IconHalfPixels(aWorldSize, aMinPixels, 640.0f, 640.0f));
  const int locPixels = aView.IconHalfPixels(aWorldSize, aMinPixels, w, h);
  int px = 0, py = 0;
  aView.WorldToPixel(anX, aZ, px, py);
  // The bitmaps that could not be had, reported once each.
  static std::mutex locMissingMutex;
  // Shared by all icons and kept until the program ends: once a path is in here, AddBitmap is not
  // tried for it again and the ring is drawn at each picture.
  static std::set<std::string> locMissing;
  int locBitmap = -1;
  {
    // Held over the look-up, the load and the insert together, so that two threads drawing the
    // same absent bitmap cannot both report it.
    std::lock_guard<std::mutex> locLock(locMissingMutex);
    if (!locMissing.count(aPath))
    {
      locBitmap = d->AddBitmap(aPath);
      if (locBitmap < 0)
      {
        locMissing.insert(aPath);
        KC_ERROR("CDlgGameplayMap::DrawIcon: Could not open bitmap %s", aPath);
      }
    }
  }
  if (locBitmap >= 0)
  {
    // locPixels is half the icon's side: with px 320, locPixels 10 and a width of 640, the icon
    // runs from 310/640 to 330/640.
    const float locRect[4] = {(px - locPixels) / w, (py - locPixels) / h, (px + locPixels) / w, (py + locPixels) / h};
    d->DrawBitmap(static_cast<uint32_t>(locBitmap), locRect, aColour, false, 0.0f);
  }
  else
  {
    const float locCentre[2] = {px / w, py / h};
    d->DrawCircle(locCentre, static_cast<float>(locPixels) / w, aRingWidth / w, aColour);
  }
  return aView.PixelsToWorldLength(static_cast<float>(locPixels));
}

// The match is exact and minds the case, so "ussr" gets the fallback colour, as does a null
// faction. The colours are opaque; callers that need a tint mask the alpha off and put in their
// own.
uint32_t CDlgGameplayMap::TeamColour(const char* aFaction)
{
  struct Entry
  {
    const char* myName;
    uint32_t myColour;
  };
  static const Entry locColours[] = {
    {"USSR", 0xFFFF2020u}, {"US", 0xFF0000BBu}, {"NATO", 0xFF7080FFu}, {"Neutral", 0xFFFFFFFFu}};
  for (const Entry& e : locColours)
    if (aFaction && strcmp(aFaction, e.myName) == 0)
      return e.myColour;
  // Magenta makes an unknown faction stand out on the map.
  return 0xFFFF10FFu;
}

// Rebuilds the window's own copies from the gameplay tool. Changes made only to the copies, such
// as a marker drag not yet released, are lost, which OnLeftUp uses to put a refused move back.
void CDlgGameplayMap::LoadOverview()
{
  // The masks' files again at the next picture.
  myMasksDirtyFlag = true;
  GameplayTool* t = locTool();
  myPoints.RemoveAll();
  // The drag indexes point into the list just emptied, so a marker drag ends here. An edge drag
  // can go on, since myDragRect points to a member rectangle and not to a list entry.
  myDraggedPoint = -1;
  myDraggedStart = -1;
  if (myDragMode == OVERVIEW_DRAG_MARKER)
    myDragMode = OVERVIEW_DRAG_NONE;
  if (!t)
  {
    myPlayfield = myCameraPlayfield = OverviewRect();
    Invalidate();
    return;
  }
  myPlayfield = locToRect(t->GetPlayableArea());
  myCameraPlayfield = locToRect(t->GetCameraPlayfield());
  // These are two-part vectors on the ground plane: their y is the world's z.
  const KC_Vector2f locStarts[2] = {t->GetTeam1AssaultDeployPoint(), t->GetTeam2AssaultDeployPoint()};
  for (int k = 0; k < 2; ++k)
  {
    myStartPoints[k].x = static_cast<int>(locStarts[k].x);
    myStartPoints[k].z = static_cast<int>(locStarts[k].y);
  }
  // Either list may be null; the loops below test for it.
  InstanceList* locCommand = t->GetActiveCommandPoints();
  InstanceList* locPerimeter = t->GetActivePerimeterPoints();
  for (int i = 0; locCommand && i < locCommand->Count(); ++i)
  {
    Instance* c = (*locCommand)[i];
    PointMarker m;
    m.myInstance = c;
    m.myMarker.x = static_cast<int>(c->GetPosition().x);
    m.myMarker.z = static_cast<int>(c->GetPosition().z);
    m.myMarker.radius = MARKER_RADIUS;
    myPoints.Add(m);
    // Its perimeter points follow it, for the hit test's order.
    for (int k = 0; locPerimeter && k < locPerimeter->Count(); ++k)
    {
      Instance* p = (*locPerimeter)[k];
      // Makes the list run in groups, such as C1, P1a, P1b, C2, P2a. DrawPoints and
      // TugOfWarPerimeterBounds stop at the first entry with another owner, so a perimeter point
      // placed outside its group would be overlooked there. One whose parent is not in the command
      // list is not added.
      if (p->GetParent() != c)
        continue;
      PointMarker q;
      q.myInstance = p;
      q.myOwner = c;
      q.myMarker.x = static_cast<int>(p->GetPosition().x);
      q.myMarker.z = static_cast<int>(p->GetPosition().z);
      q.myMarker.radius = MARKER_RADIUS;
      myPoints.Add(q);
    }
  }
  Invalidate();
}

void CDlgGameplayMap::Invalidate()
{
  // While a render is queued, further requests are dropped, so a burst of mouse moves costs one
  // picture, which shows the state at the time it is drawn.
  if (!myWindow || myRenderPendingFlag)
    return;
  myRenderPendingFlag = true;
  // The lambda holds its own share of the flag, so it can still read it when the window object is
  // gone; it must do so before it touches any member.
  std::shared_ptr<bool> locAlive = myAlive;
  UI_InvokeLater([this, locAlive]() {
    if (!*locAlive)
      return;
    // Cleared before the render, so that a change during it can queue the next picture, and also
    // when the window is hidden, so that later requests are not blocked.
    myRenderPendingFlag = false;
    if (UI_IsWindowShown(myWindow))
      RenderNow();
  });
}

bool CDlgGameplayMap::RenderNow()
{
  // Must come before the render, since it moves the zoom on to the present time and the picture is
  // drawn with the resulting view.
  OnZoomTick();
  // The points' own models stay out of the picture: their icons show them.
  const std::vector<SY3D_Rep*> locReps = GetPointReps();
  const GameplayOverviewPicture::RenderResult locResult =
    myPicture.Render(myView, &locOverlayThunk, this, true, &locReps);
  // The window keeps its old background. The zoom has already moved on, so the next picture
  // carries on from there.
  if (locResult != GameplayOverviewPicture::PICTURE_RENDERED)
    return false;
  if (myWindow)
  {
    const std::vector<uint32_t> locPixels = myPicture.GetOpaquePixels();
    UI_SetToolWindowBackground(myWindow, locPixels.data(), GameplayOverviewPicture::SIDE,
                               GameplayOverviewPicture::SIDE);
  }
  return true;
}

bool CDlgGameplayMap::AreDeployMasksShown() const
{
  // False only for a Domination map whose painted masks are not in use; DrawOverlay then shows the
  // rectangular deployment zones instead. Without a tool the answer is true.
  GameplayTool* t = locTool();
  return !t || ArePaintedMasksInUse() || t->GetGameMode() != GameplayTool::GAME_MODE_DOMINATION;
}

bool CDlgGameplayMap::GetZones(OverviewRect& aTeam1Out, OverviewRect& aTeam2Out, bool& aVerticalOut) const
{
  // On false the three outputs are left as they were, so callers must not read them then.
  GameplayTool* t = locTool();
  if (!t)
    return false;
  aTeam1Out = locToRect(t->GetTeam1DeploymentZone());
  aTeam2Out = locToRect(t->GetTeam2DeploymentZone());
  aVerticalOut = t->IsDeploymentVertical();
  return true;
}

// Called back while RenderNow makes the picture. What is drawn later lies on top: masks or zones
// first, then the playfield frames, then the points.
void CDlgGameplayMap::DrawOverlay()
{
  KG_GuiDrawer* d = KG_GuiDrawer::GetInstance();
  GameplayTool* t = locTool();
  if (!d || !t || !(d->GetScreenWidthF() > 0.0f) || !(d->GetScreenHeightF() > 0.0f))
    return;
  // In the mask edit mode, the mask being painted and the brush's outline
  // over the whole map.
  OverviewRect z1, z2;
  bool locVertical = true;
  MissionStats* s = locStats();
  // LoadOverview only marks the masks as stale; the files are read here, where the drawer that
  // takes the bitmaps is at hand, and not again at each picture.
  if (myMasksDirtyFlag)
    ReloadMaskSurfaces(*d);
  // Exactly one branch runs: the mask being painted, the masks from the files, or the zones. The
  // files' masks would otherwise cover the one being edited.
  if (myMaskEditFlag)
    DrawEditedMask(*d);
  // The single-player masks, or a multiplayer map's team masks (both or
  // none) and command-point masks.
  else if (IsSinglePlayer() || AreDeployMasksShown())
  {
    const OverviewScreenRect r = myView.WorldToScreen(MAP_SQUARE);
    const float w = d->GetScreenWidthF(), h = d->GetScreenHeightF();
    const float locRect[4] = {r.left / w, r.top / h, r.right / w, r.bottom / h};
    if (!IsSinglePlayer() && myTeamMaskBitmaps[0] >= 0 && myTeamMaskBitmaps[1] >= 0)
      for (int k = 0; k < 2; ++k)
      {
        // The faction colour keeps its RGB and takes the mask's alpha: "US", 0xFF0000BB, becomes
        // 0x880000BB. Without mission stats both teams fall back to magenta.
        const uint32_t c = TeamColour(s ? (k ? s->GetAllowedTeam2() : s->GetAllowedTeam1()).GetString() : nullptr);
        d->DrawBitmap(static_cast<uint32_t>(myTeamMaskBitmaps[k]), locRect, (c & 0xFFFFFFu) | MASK_ALPHA, false, 0.0f);
      }
    for (int b : myPointMaskBitmaps)
      d->DrawBitmap(static_cast<uint32_t>(b), locRect, EDIT_MASK_TINT, false, 0.0f);
  }
  // The deployment zones of a multiplayer map whose masks are not shown.
  else if (GetZones(z1, z2, locVertical))
  {
    // The same colour serves twice: with alpha 0x44 for the zone's fill, so that the map shows
    // through, and opaque for the bar at its edge.
    const uint32_t c1 = TeamColour(s ? s->GetAllowedTeam1().GetString() : nullptr);
    const uint32_t c2 = TeamColour(s ? s->GetAllowedTeam2().GetString() : nullptr);
    const OverviewScreenRect r1 = myView.WorldToScreen(z1), r2 = myView.WorldToScreen(z2);
    locDrawRect(*d, r1, 0.0f, 0, (c1 & 0xFFFFFFu) | 0x44000000u);
    locDrawRect(*d, r2, 0.0f, 0, (c2 & 0xFFFFFFu) | 0x44000000u);
    // The bars at the inner edges: on the neutral side when the teams face
    // along x, inside the zones when they face along z.
    if (locVertical)
    {
      // The bars are two screen pixels thick, not two world units, so they stay visible at each
      // zoom level.
      locDrawRect(*d, {r1.right, r1.top, r1.right + 2, r1.bottom}, 0.0f, 0, c1);
      locDrawRect(*d, {r2.left - 2, r2.top, r2.left, r2.bottom}, 0.0f, 0, c2);
    }
    else
    {
      locDrawRect(*d, {r1.left, r1.bottom - 2, r1.right, r1.bottom}, 0.0f, 0, c1);
      locDrawRect(*d, {r2.left, r2.top, r2.right, r2.top + 2}, 0.0f, 0, c2);
    }
  }
  // The camera playfield when set, then the playfield: each limit and
  // rectangle with a wide shadow, then its own line.
  struct Frame
  {
    const OverviewRect* myRect;
    const OverviewRect* myLimit;
    uint32_t myColour;
  };
  // The camera playfield comes first, so that the playfield's own lines lie over it where the two
  // meet.
  const Frame locFrames[] = {{&myCameraPlayfield, &GameplayOverviewView::CAMERA_PLAYFIELD_LIMIT, CAMERA_PLAYFIELD_COLOUR},
                             {&myPlayfield, &GameplayOverviewView::PLAYFIELD_LIMIT, PLAYFIELD_COLOUR}};
  for (const Frame& f : locFrames)
  {
    // The pointer tells which entry this is. An all-zero camera playfield stands for none set, so
    // its limit is not drawn either.
    if (f.myRect == &myCameraPlayfield && myCameraPlayfield.IsZero())
      continue;
    const OverviewScreenRect l = myView.WorldToScreen(*f.myLimit), r = myView.WorldToScreen(*f.myRect);
    // Both shadows go down before both lines; drawn in pairs, the second shadow would darken the
    // first line where they cross.
    locDrawRect(*d, l, 3.0f, SHADOW_COLOUR, 0);
    locDrawRect(*d, r, 3.0f, SHADOW_COLOUR, 0);
    locDrawRect(*d, l, 1.0f, LIMIT_COLOUR, 0);
    locDrawRect(*d, r, 1.0f, f.myColour, 0);
  }
  DrawPoints(*d, *t, s);
}

namespace
{
  // A mask texture's file: the name, or the name with ".tga" when it has no
  // extension; null when it does not load.
  KC_Image* locLoadMask(const KC_String& aName)
  {
    // The text "<empty>", in any case, means that no mask is named, just as an empty name does.
    if (aName.IsEmpty() || KC_StrCmpNoCase(aName, "<empty>") == 0)
      return nullptr;
    const char* locSlash = strrchr(aName.GetString(), '/');
    const char* locDot = strrchr(aName.GetString(), '.');
    // A dot counts only after the last slash: "maps.v2/mask" has no extension and gets ".tga",
    // while "maps/mask.dds" is kept as it is.
    const bool locExtensionFlag = locDot && (!locSlash || locDot > locSlash);
    KC_String locPath = aName;
    if (!locExtensionFlag)
      locPath += ".tga";
    // The caller owns the image; ReloadMaskSurfaces puts it into a unique_ptr.
    return KC_Image::Load(locPath, 32);
  }

  // An absent owner, an absent member and an empty value all give an empty string, which the
  // callers answer with the default file name.
  KC_String locMemberText(VelmType* anOwner, const char* aMember)
  {
    VelmType* m = anOwner ? anOwner->FindMember(aMember) : nullptr;
    return m ? VelmType::StripQuotes(m->GetValue()) : KC_String();
  }
}

void CDlgGameplayMap::ReloadMaskSurfaces(KG_GuiDrawer& d)
{
  // Cleared before anything can fail, so that a mask that does not load is not read from disk
  // again at each picture; it is tried again once the flag is set anew.
  myMasksDirtyFlag = false;
  myTeamMaskBitmaps[0] = myTeamMaskBitmaps[1] = -1;
  myPointMaskBitmaps.clear();
  ZavedFacade* f = ZavedFacade::HasInstance() ? ZavedFacade::GetInstance() : nullptr;
  ZavedWorld* w = f && f->IsMapOpen() ? f->GetOpenWorld() : nullptr;
  if (!w)
    return;
  int locSerial = 0;
  // The number goes up even when a load fails, so a name depends on the place in the order and not
  // on what loaded: the teams take Mask0 and Mask1, the first command point Mask2. Each reload
  // starts again at 0.
  auto locAdd = [&](const KC_String& aName) {
    std::unique_ptr<KC_Image> locImage(locLoadMask(aName));
    KC_String locBitmap;
    locBitmap.Format("zaved_GameplayMap_Mask%d", locSerial++);
    return locImage ? d.AddBitmapFromImage(*locImage, locBitmap) : -1;
  };
  if (IsSinglePlayer())
  {
    // Either step may find nothing; the list is then null and the map simply shows no masks.
    VelmType* s = w->GetSinglePlayerNamespace().FindInstance("mySinglePlayerData", false);
    VelmType* l = s ? s->FindMember("mySinglePlayerMissionStats.mySinglePlayerDeploymentAreaMask") : nullptr;
    for (int i = 0; l && i < l->GetNumMembers(); ++i)
    {
      // An entry that does not load is left out, so a position in myPointMaskBitmaps is not the
      // mask's position in the metadata.
      const int b = locAdd(VelmType::StripQuotes(l->GetMember(i)->GetValue()));
      if (b >= 0)
        myPointMaskBitmaps.push_back(b);
    }
    return;
  }
  // The overlay draws the zones in this case, so no files need to be read.
  if (!AreDeployMasksShown())
    return;
  // Where masks lie when the map names none: for team 1 the file is
  // team1_starting_deployment_area_mask in this folder, to which locLoadMask adds ".tga".
  const KC_String locFolder = ZavedWorld::GetMapsFolder() + "/" + w->GetMapName() + "/deploymentareamasks/";
  VelmType* locData = w->GetMapData();
  for (int k = 0; k < 2; ++k)
  {
    KC_String locMember, locDefault;
    locMember.Format("myMissionStats.myStartingDeploymentAreaMaskTeam%d", k + 1);
    locDefault.Format("%steam%i_starting_deployment_area_mask", locFolder.GetString(), k + 1);
    KC_String locName = locMemberText(locData, locMember);
    if (locName.IsEmpty() || KC_StrCmpNoCase(locName, "<empty>") == 0)
      locName = locDefault;
    // A failure stays as -1 here instead of being left out, because the index is the team;
    // DrawOverlay shows the pair only when both loaded.
    myTeamMaskBitmaps[k] = locAdd(locName);
  }
  for (int i = 0; i < myPoints.Count(); ++i)
  {
    // Only command points have a mask; entries with an owner are perimeter points. The loop reads
    // myPoints, so the list must be filled before the overlay is drawn.
    if (myPoints[i].myOwner)
      continue;
    VelmType* v = myPoints[i].myInstance->GetVelmInstance();
    KC_String locName = locMemberText(v, "myDeploymentAreaMask");
    if (locName.IsEmpty() || KC_StrCmpNoCase(locName, "<empty>") == 0)
      locName = locFolder + myPoints[i].myInstance->GetName() + "_deployment_area_mask";
    const int b = locAdd(locName);
    if (b >= 0)
      myPointMaskBitmaps.push_back(b);
  }
}

void CDlgGameplayMap::DrawEditedMask(KG_GuiDrawer& d)
{
  const OverviewScreenRect r = myView.WorldToScreen(MAP_SQUARE);
  const float w = d.GetScreenWidthF(), h = d.GetScreenHeightF();
  const float locRect[4] = {r.left / w, r.top / h, r.right / w, r.bottom / h};
  // The images' column 0 is the map's high x, which the screen's left
  // edge shows, and row 0 its z 0, at the top: they lie as they are.
  if (myMaskEditImage)
  {
    // Handed over again at each picture, since strokes change the image in between.
    const int b = d.AddBitmapFromImage(*myMaskEditImage, EDIT_MASK_TEXTURE);
    if (b >= 0)
      d.DrawBitmap(static_cast<uint32_t>(b), locRect, EDIT_MASK_TINT, false, 0.0f);
  }
  if (myMaskEditor.IsPreviewShown() && myMaskEditor.GetOverlay())
  {
    const int b = d.AddBitmapFromImage(*myMaskEditor.GetOverlay(), BRUSH_MASK_TEXTURE);
    if (b >= 0)
      d.DrawBitmap(static_cast<uint32_t>(b), locRect, BRUSH_MASK_TINT, false, 0.0f);
  }
}

void CDlgGameplayMap::DrawPoints(KG_GuiDrawer& d, GameplayTool& t, MissionStats* s)
{
  // A single-player map is treated as Domination, so it gets neither the capture chain nor the
  // fronts.
  const int locMode = IsSinglePlayer() ? GameplayTool::GAME_MODE_DOMINATION : t.GetGameMode();
  // While masks are edited, the highlight follows the command point whose mask is selected, not
  // the one selected in the gameplay tool.
  Instance* locHighlighted = myMaskEditFlag ? myHighlightedCommandPoint : t.GetSelectedCommandPoint();
  auto locPixel = [this](const OverviewMarker& m, int& aPxOut, int& aPyOut) {
    myView.WorldToPixel(static_cast<float>(m.x), static_cast<float>(m.z), aPxOut, aPyOut);
  };
  auto locLine = [&](const OverviewMarker& a, const OverviewMarker& b) {
    int ax = 0, ay = 0, bx = 0, by = 0;
    locPixel(a, ax, ay);
    locPixel(b, bx, by);
    locDrawLine(d, ax, ay, bx, by, POINT_LINE_WIDTH, POINT_LINE_COLOUR);
  };
  // The icons keep their radius in their markers for the hit tests.
  auto locIcon = [&](int i) {
    // A reference on purpose: the radius written below must reach the list, where HitMarker reads
    // it at the next click.
    PointMarker& m = myPoints[i];
    const bool locHighlight = m.myInstance == locHighlighted;
    const uint32_t c = m.myOwner && locHighlight ? SELECTED_PERIMETER_COLOUR : 0xFFFFFFFFu;
    const char* locPath = m.myOwner ? PERIMETER_POINT_ICON
                                    : locHighlight ? COMMAND_POINT_HIGHLIGHT_ICON : COMMAND_POINT_ICON;
    m.myMarker.radius = DrawIcon(myView, locPath, static_cast<float>(m.myMarker.x), static_cast<float>(m.myMarker.z),
                                 c, -1.0f, -1.0f, locHighlight && !m.myOwner ? 3.0f : 1.5f);
  };
  // A command point's perimeter points follow it in the list.
  auto locPerimeter = [this](int i) {
    // Gives list positions: for C1, P, P, C2, index 0 yields 1 and 2 and index 3 yields none. It
    // relies on the grouping made by LoadOverview.
    std::vector<int> locOut;
    for (int k = i + 1; k < myPoints.Count() && myPoints[k].myOwner == myPoints[i].myInstance; ++k)
      locOut.push_back(k);
    return locOut;
  };
  // A line from each perimeter point to its command point, their icons,
  // then the command point's.
  auto locDefault = [&](int i) {
    // The lines go first so that the icons cover their ends, and the command point comes last so
    // that it lies on top of its group.
    const std::vector<int> p = locPerimeter(i);
    for (int k : p)
      locLine(myPoints[k].myMarker, myPoints[i].myMarker);
    for (int k : p)
      locIcon(k);
    locIcon(i);
  };
  // One entry for each point, set for the command points a game mode has drawn in its own style,
  // so that the last loop does not draw them twice.
  std::vector<bool> locDrawn(static_cast<size_t>(myPoints.Count()), false);
  auto locStyled = [&](int i) {
    // Hidden points and points outside the common division get no place in the chain and no front;
    // the visible ones among them are drawn plainly by the last loop.
    return !myPoints[i].myOwner && myPoints[i].myInstance->IsVisible() &&
           myPoints[i].myInstance->GetInstanceDivision() == INSTANCE_DIVISION_COMMON;
  };
  // In Assault the whole chain is drawn before the icons, which would otherwise be crossed by the
  // lines of later points.
  if (locMode == GameplayTool::GAME_MODE_ASSAULT)
  {
    // The capture chain from team 2's start through the command points in
    // their capture order (equal orders keep the list's) to team 1's start.
    KC_GrowingArray<int> locChain(8, 8);
    for (int i = 0; i < myPoints.Count(); ++i)
    {
      if (!locStyled(i))
        continue;
      const int locOrder = locCaptureOrder(myPoints[i].myInstance);
      int k = 0;
      // An insertion sort; the "<=" puts a point behind those of equal order. With A of order 2, B
      // of 1 and C of 2, the chain grows as A, then B A, then B A C.
      while (k < locChain.Count() && locCaptureOrder(myPoints[locChain[k]].myInstance) <= locOrder)
        ++k;
      locChain.InsertItemAtIndex(k, i);
    }
    // Index 1 is team 2's start. The loop runs one step past the last command point, and that step
    // draws the line to team 1's start; with an empty chain it joins the two starts directly.
    const OverviewMarker* locLast = &myStartPoints[1];
    for (int k = 0; k <= locChain.Count(); ++k)
    {
      const OverviewMarker& m = k < locChain.Count() ? myPoints[locChain[k]].myMarker : myStartPoints[0];
      locLine(*locLast, m);
      locLast = &m;
    }
    for (int k = 0; k < locChain.Count(); ++k)
    {
      locDefault(locChain[k]);
      locDrawn[static_cast<size_t>(locChain[k])] = true;
    }
    const uint32_t locColours[2] = {TeamColour(s ? s->GetAllowedTeam1().GetString() : nullptr),
                                    TeamColour(s ? s->GetAllowedTeam2().GetString() : nullptr)};
    // The radius is kept for OnLeftDown, which tests the start points against it.
    for (int k = 0; k < 2; ++k)
      myStartPoints[k].radius = DrawIcon(myView, ASSAULT_START_ICONS[k], static_cast<float>(myStartPoints[k].x),
                                         static_cast<float>(myStartPoints[k].z), locColours[k]);
  }
  else if (locMode == GameplayTool::GAME_MODE_TUG_OF_WAR)
  {
    // Each command point's front: its perimeter points along the front (z
    // up when the teams face along x, x down when they face along z; ties
    // keep the list's order), joined, and carried on 1000 units both ways
    // along the front line's angle.
    const bool locVertical = t.IsDeploymentVertical();
    const float a = t.GetToWLineAngle();
    // Angle 0 runs along z (0 and 1000), a quarter turn along x (1000 and 0).
    const float locDx = FRONT_LINE_LENGTH * std::sin(a), locDz = FRONT_LINE_LENGTH * std::cos(a);
    for (int i = 0; i < myPoints.Count(); ++i)
    {
      if (!locStyled(i))
        continue;
      // Only the command point is marked; its perimeter points need no mark, because the last loop
      // passes over entries with an owner.
      locDrawn[static_cast<size_t>(i)] = true;
      locIcon(i);
      std::vector<int> p = locPerimeter(i);
      // Facing along x, points at z 300 and 100 are joined from 100 to 300; facing along z, points
      // at x 300 and 100 are joined from 300 to 100. Indexes are sorted, so the list itself keeps
      // its grouping.
      std::stable_sort(p.begin(), p.end(), [this, locVertical](int u, int v) {
        const OverviewMarker &m = myPoints[u].myMarker, &n = myPoints[v].myMarker;
        return locVertical ? m.z < n.z : m.x > n.x;
      });
      for (size_t k = 1; k < p.size(); ++k)
        locLine(myPoints[p[k - 1]].myMarker, myPoints[p[k]].myMarker);
      for (int k : p)
        locIcon(k);
      // Without perimeter points there is no front, and front() and back() must not be called on
      // an empty vector.
      if (p.empty())
        continue;
      // With a single perimeter point both ends are that point, so the front is one straight line
      // reaching 1000 units to either side of it.
      const OverviewMarker &f = myPoints[p.front()].myMarker, &l = myPoints[p.back()].myMarker;
      int fx = 0, fy = 0, lx = 0, ly = 0, ex = 0, ey = 0;
      locPixel(f, fx, fy);
      myView.WorldToPixel(static_cast<float>(f.x) - locDx, static_cast<float>(f.z) - locDz, ex, ey);
      locDrawLine(d, fx, fy, ex, ey, POINT_LINE_WIDTH, POINT_LINE_COLOUR);
      locPixel(l, lx, ly);
      myView.WorldToPixel(static_cast<float>(l.x) + locDx, static_cast<float>(l.z) + locDz, ex, ey);
      locDrawLine(d, lx, ly, ex, ey, POINT_LINE_WIDTH, POINT_LINE_COLOUR);
    }
  }
  // The rest in the plain style; a command point whose display flag is
  // off is left out with its perimeter points.
  for (int i = 0; i < myPoints.Count(); ++i)
    if (!myPoints[i].myOwner && !locDrawn[static_cast<size_t>(i)] && myPoints[i].myInstance->IsVisible())
      locDefault(i);
}

std::vector<SY3D_Rep*> CDlgGameplayMap::GetPointReps() const
{
  std::vector<SY3D_Rep*> locReps;
  GameplayTool* t = locTool();
  // Read from the tool and not from myPoints, so perimeter points whose parent is not listed are
  // left out of the picture as well.
  InstanceList* locLists[2] = {t ? t->GetActiveCommandPoints() : nullptr, t ? t->GetActivePerimeterPoints() : nullptr};
  for (InstanceList* l : locLists)
    for (int i = 0; l && i < l->Count(); ++i)
      if (SY3D_Rep* r = (*l)[i] ? (*l)[i]->GetRep() : nullptr)
        locReps.push_back(r);
  return locReps;
}

// The answer hangs on the drag mode and on the zoom, so this has to run after either changes: at
// the end of a mouse event, at a wheel turn and when the zoom comes to rest.
void CDlgGameplayMap::UpdateRenderPause()
{
  if (!ZavedFacade::HasInstance())
    return;
  const bool locShown = myIsShown ? myIsShown() : myWindow && UI_IsWindowShown(myWindow);
  ZavedFacade::GetInstance()->SetRenderPause(myView.WantsRenderPause(locShown, myDragMode));
}

void CDlgGameplayMap::OnPictureMouse(int aControlId, int anEvent, int anX, int aY, int someModifiers)
{
  (void)someModifiers;
  if (aControlId != IDC_MAP_PICTURE)
    return;
  // Its destructor runs on leaving the function, whichever way a handler returned, and compares
  // the drag mode with the one at entry. The pause is updated only when a drag has begun, ended or
  // changed its kind.
  struct PauseAfter
  {
    CDlgGameplayMap& myMap;
    const int myMode;
    ~PauseAfter()
    {
      if (myMap.myDragMode != myMode)
        myMap.UpdateRenderPause();
    }
  } locPause{*this, myDragMode};
  switch (anEvent)
  {
    case UI_MOUSE_LEFT_DOWN: OnLeftDown(anX, aY); break;
    case UI_MOUSE_LEFT_UP: OnLeftUp(); break;
    case UI_MOUSE_LEFT_DOUBLE: OnDoubleClick(anX, aY); break;
    case UI_MOUSE_MOVE: OnMouseMove(anX, aY); break;
    case UI_MOUSE_RIGHT_DOWN: OnRightDown(anX, aY); break;
    case UI_MOUSE_RIGHT_UP:
      if (myMaskEditFlag)
        myMaskEditor.EndStroke(true);
      break;
    case UI_MOUSE_MIDDLE_DOWN:
      // Panning works in the mask edit mode too, because OnMouseMove looks at the pan before it
      // paints.
      myMiddleHeldFlag = true;
      myView.BeginPan(anX, aY);
      myDragMode = OVERVIEW_DRAG_PAN;
      break;
    case UI_MOUSE_MIDDLE_UP:
      myMiddleHeldFlag = false;
      // Letting go of the middle button must not end a drag that belongs to the left one.
      if (myDragMode == OVERVIEW_DRAG_PAN)
        myDragMode = OVERVIEW_DRAG_NONE;
      break;
    default: break;
  }
}

// The first hit wins: start points, then command and perimeter points, then the edges of the
// playfield, of the camera playfield and of the zones. Edge and marker drags change only the
// window's copies until OnLeftUp hands them to the tool.
void CDlgGameplayMap::OnLeftDown(int anX, int aY)
{
  myLeftHeldFlag = true;
  // Painting takes the button before any marker or edge is tested, so nothing on the map can be
  // moved by a brush stroke.
  if (myMaskEditFlag)
  {
    MaskStroke(anX, aY, true, false);
    return;
  }
  GameplayTool* t = locTool();
  if (!t)
    return;
  // Assault's start points first, bounded by the playfield.
  if (t->GetGameMode() == GameplayTool::GAME_MODE_ASSAULT)
    for (int k = 0; k < 2; ++k)
      if (myView.HitMarker(myStartPoints[k], anX, aY))
      {
        myDragMode = OVERVIEW_DRAG_MARKER;
        myDraggedStart = k;
        // At most one of the two drag indexes is set; OnMouseMove and OnLeftUp tell by them what
        // kind of marker is moving.
        myDraggedPoint = -1;
        myDragBounds = myPlayfield;
        Invalidate();
        return;
      }
  for (int i = 0; i < myPoints.Count(); ++i)
    if (myView.HitMarker(myPoints[i].myMarker, anX, aY))
    {
      myDragMode = OVERVIEW_DRAG_MARKER;
      myDraggedPoint = i;
      // Worked out once at the press, since the other points stay where they are during the drag.
      myDragBounds = myPoints[i].myOwner && t->GetGameMode() == GameplayTool::GAME_MODE_TUG_OF_WAR
                       ? TugOfWarPerimeterBounds(myPoints[i].myOwner)
                       : myPlayfield;
      if (!myPoints[i].myOwner)
        t->SetSelectedCommandPoint(myPoints[i].myInstance);
      Invalidate();
      return;
    }
  // HitEdge gives 0 for no edge; otherwise its result is the drag mode itself.
  if (int locEdge = GameplayOverviewView::HitEdge(myView.WorldToScreen(myPlayfield), anX, aY))
  {
    myDragMode = locEdge;
    // Rectangle and limit are set as a pair for DragEdges, and OnLeftUp compares this pointer to
    // learn which rectangle to store.
    myDragRect = &myPlayfield;
    myDragLimit = &GameplayOverviewView::PLAYFIELD_LIMIT;
    return;
  }
  if (!myCameraPlayfield.IsZero())
    if (int locEdge = GameplayOverviewView::HitEdge(myView.WorldToScreen(myCameraPlayfield), anX, aY))
    {
      myDragMode = locEdge;
      myDragRect = &myCameraPlayfield;
      myDragLimit = &GameplayOverviewView::CAMERA_PLAYFIELD_LIMIT;
      return;
    }
  OverviewRect z1, z2;
  bool locVertical = true;
  if (t->GetGameMode() == GameplayTool::GAME_MODE_DOMINATION && GetZones(z1, z2, locVertical))
    myDragMode = myView.HitZoneEdge(myPlayfield, z1, z2, locVertical, anX, aY);
}

OverviewRect CDlgGameplayMap::TugOfWarPerimeterBounds(Instance* aCommandPoint) const
{
  GameplayTool* t = locTool();
  MissionStats* s = locStats();
  // Without the deployment sizes only the playfield can bound the drag.
  if (!t || !s)
    return myPlayfield;
  const bool locVertical = t->IsDeploymentVertical();
  // Every other command point with the box of its own perimeter points.
  std::vector<OverviewNeighbour> locNeighbours;
  float locOwn = 0.0f;
  for (int i = 0; i < myPoints.Count(); ++i)
  {
    const PointMarker& m = myPoints[i];
    if (m.myOwner)
      continue;
    // The coordinate along which the teams face each other: x when they face along x, otherwise z.
    const float locAxis = static_cast<float>(locVertical ? m.myMarker.x : m.myMarker.z);
    if (m.myInstance == aCommandPoint)
    {
      // The point's own command point is passed on by its coordinate and is not listed among its
      // neighbours.
      locOwn = locAxis;
      continue;
    }
    OverviewNeighbour n;
    n.axisCoordinate = locAxis;
    bool locFirst = true;
    for (int k = i + 1; k < myPoints.Count() && myPoints[k].myOwner == m.myInstance; ++k)
    {
      const OverviewMarker& q = myPoints[k].myMarker;
      OverviewRect& b = n.perimeterBox;
      // The first point starts the box and the others widen it: (100, 200) and then (150, 180)
      // give x from 100 to 150 and z from 180 to 200. Starting from a zero box would wrongly take
      // in the origin.
      if (locFirst)
        b = {q.x, q.z, q.x, q.z};
      else
        b = {std::min(b.x0, q.x), std::min(b.z0, q.z), std::max(b.x1, q.x), std::max(b.z1, q.z)};
      locFirst = false;
    }
    locNeighbours.push_back(n);
  }
  return GameplayOverviewView::PerimeterDragBounds(
    myPlayfield, static_cast<int>(s->GetDeploymentZoneStartingSize(1)),
    static_cast<int>(s->GetDeploymentZoneStartingSize(2)), locVertical, locOwn, locNeighbours.data(),
    static_cast<int>(locNeighbours.size()));
}

int CDlgGameplayMap::CursorOfDragMode(int aMode)
{
  switch (aMode)
  {
    case OVERVIEW_DRAG_TOP:
    case OVERVIEW_DRAG_BOTTOM: return UI_CURSOR_SIZE_NS;
    case OVERVIEW_DRAG_LEFT:
    case OVERVIEW_DRAG_RIGHT: return UI_CURSOR_SIZE_WE;
    // Opposite corners are sized along the same diagonal and so share a cursor.
    case OVERVIEW_DRAG_TOP_LEFT:
    case OVERVIEW_DRAG_BOTTOM_RIGHT: return UI_CURSOR_SIZE_NWSE;
    case OVERVIEW_DRAG_BOTTOM_LEFT:
    case OVERVIEW_DRAG_TOP_RIGHT: return UI_CURSOR_SIZE_NESW;
    case OVERVIEW_DRAG_PAN: return UI_CURSOR_HAND;
    default: return UI_CURSOR_ARROW;
  }
}

int CDlgGameplayMap::HoverCursor(int anX, int aY) const
{
  // The playfield is asked before the camera playfield, as in OnLeftDown, so that where both edges
  // are near, the cursor matches the drag a press would begin.
  int locEdge = GameplayOverviewView::HitEdge(myView.WorldToScreen(myPlayfield), anX, aY);
  if (!locEdge && !myCameraPlayfield.IsZero())
    locEdge = GameplayOverviewView::HitEdge(myView.WorldToScreen(myCameraPlayfield), anX, aY);
  GameplayTool* t = locTool();
  OverviewRect z1, z2;
  bool locVertical = true;
  if (!locEdge && t && !ArePaintedMasksInUse() && t->GetGameMode() == GameplayTool::GAME_MODE_DOMINATION &&
      GetZones(z1, z2, locVertical))
  {
    // Both zones are tested as plain rectangles, because only the sizing direction is wanted here
    // and not which team's edge it is.
    locEdge = GameplayOverviewView::HitEdge(myView.WorldToScreen(z1), anX, aY);
    if (!locEdge)
      locEdge = GameplayOverviewView::HitEdge(myView.WorldToScreen(z2), anX, aY);
  }
  return CursorOfDragMode(locEdge);
}

void CDlgGameplayMap::SetCursor(int aCursor)
{
  // Each mouse move ends up here, so the toolkit is called only when the cursor really changes.
  if (aCursor == myCursor)
    return;
  myCursor = aCursor;
  if (myWindow)
    UI_SetWindowCursor(myWindow, aCursor);
}

void CDlgGameplayMap::MaskStroke(int anX, int aY, bool aBeginFlag, bool anEraseFlag)
{
  // The editor is given world coordinates, so a stroke stays at its place on the map whatever the
  // pan and the zoom.
  float x = 0.0f, z = 0.0f;
  myView.PixelToWorld(static_cast<float>(anX), static_cast<float>(aY), x, z);
  // anEraseFlag counts only at the beginning of a stroke; OnMouseMove passes false while a stroke
  // of either kind is carried on, and also when no button is held.
  if (aBeginFlag)
    myMaskEditor.BeginStroke(x, z, anEraseFlag);
  else
    myMaskEditor.Stroke(x, z);
  Invalidate();
}

void CDlgGameplayMap::OnRightDown(int anX, int aY)
{
  // In the mask edit mode the right button erases.
  if (myMaskEditFlag)
  {
    MaskStroke(anX, aY, true, true);
    return;
  }
  GameplayTool* t = locTool();
  // A drag keeps the right button.
  if (!t || myDragMode != OVERVIEW_DRAG_NONE)
    return;
  static const UI_MenuItem locCommandMenu[] = {{ID_ADD_PERIMETER_POINT, "Add perimeter point", UI_MENU_NORMAL},
                                               {ID_DELETE_COMMAND_POINT, "Delete", UI_MENU_NORMAL},
                                               {ID_EDIT_COMMAND_POINT, "Edit", UI_MENU_NORMAL}};
  static const UI_MenuItem locPerimeterMenu[] = {{ID_DELETE_PERIMETER_POINT, "Delete", UI_MENU_NORMAL},
                                                 {ID_EDIT_PERIMETER_POINT, "Edit", UI_MENU_NORMAL}};
  static const UI_MenuItem locMapMenu[] = {{ID_ADD_COMMAND_POINT, "Add Command Point", UI_MENU_NORMAL}};
  Instance* locCommand = nullptr;
  Instance* locPerimeter = nullptr;
  // Each command point before its own perimeter points: the list's order.
  for (int i = 0; i < myPoints.Count() && !locCommand; ++i)
    if (myView.HitMarker(myPoints[i].myMarker, anX, aY))
    {
      // A hit perimeter point sets both pointers, its owner and itself, so the perimeter menu has
      // to be chosen before the command point's.
      locCommand = myPoints[i].myOwner ? myPoints[i].myOwner : myPoints[i].myInstance;
      locPerimeter = myPoints[i].myOwner ? myPoints[i].myInstance : nullptr;
    }
  // As with the left button, the click selects a command point; a perimeter point leaves the
  // selection as it is.
  if (locCommand && !locPerimeter)
  {
    t->SetSelectedCommandPoint(locCommand);
    Invalidate();
  }
  const UI_MenuItem* locItems = locPerimeter ? locPerimeterMenu : locCommand ? locCommandMenu : locMapMenu;
  // The counts must match the arrays above when an item is added or taken out.
  const int locCount = locPerimeter ? 2 : locCommand ? 3 : 1;
  const int locChosen = myPopupMenu ? myPopupMenu(locItems, locCount, anX, aY)
                                    : UI_PopupMenu(myWindow, locItems, locCount, 0, anX, aY);
  if (locChosen)
    RunMenuCommand(locChosen, locCommand, locPerimeter, anX, aY);
}

void CDlgGameplayMap::RunMenuCommand(int aCommand, Instance* aCommandPoint, Instance* aPerimeterPoint, int anX, int aY)
{
  GameplayTool* t = locTool();
  if (!t)
    return;
  switch (aCommand)
  {
    case ID_ADD_PERIMETER_POINT:
      if (aCommandPoint)
        t->AddPerimeterPointAtRandom(aCommandPoint);
      break;
    case ID_DELETE_COMMAND_POINT:
      if (aCommandPoint)
        t->DeletePoint(aCommandPoint);
      break;
    case ID_DELETE_PERIMETER_POINT:
      if (aPerimeterPoint)
        t->DeletePoint(aPerimeterPoint);
      break;
    case ID_EDIT_COMMAND_POINT:
    case ID_EDIT_PERIMETER_POINT:
      // ShowDialog is called first, and the old flag is kept when it fails, so a window shown
      // earlier is still hidden at the next mouse move.
      if (GuiDispatcher* d = ZavedFacade::GetInstance()->GetDispatcher())
        myPropertiesShownFlag = d->ShowDialog(PROPERTIES_DIALOG) || myPropertiesShownFlag;
      // Editing begins in the other window; no point has changed yet, so the list need not be read
      // again.
      return;
    case ID_ADD_COMMAND_POINT:
    {
      float x = 0.0f, z = 0.0f;
      // The position is that of the right click which opened the menu, not where the item was
      // chosen.
      myView.PixelToWorld(static_cast<float>(anX), static_cast<float>(aY), x, z);
      t->CreateCommandPointInActiveDivision(KC_Vector3f(x, 0.0f, z));
      break;
    }
    default: return;
  }
  // The points again: a deleted one must not be drawn or hit.
  LoadOverview();
}

void CDlgGameplayMap::OnMouseMove(int anX, int aY)
{
  if (myPropertiesShownFlag && ZavedFacade::HasInstance())
  {
    // Cleared first, so the window is hidden once and not at each further move.
    myPropertiesShownFlag = false;
    if (GuiDispatcher* d = ZavedFacade::GetInstance()->GetDispatcher())
      d->HideDialog(PROPERTIES_DIALOG);
  }
  if (myDragMode == OVERVIEW_DRAG_NONE)
    SetCursor(myMaskEditFlag ? UI_CURSOR_ARROW : HoverCursor(anX, aY));
  else
    SetCursor(CursorOfDragMode(myDragMode));
  // Comes before the mask edit branch; otherwise moving the held middle button would move the
  // brush instead of the map.
  if (myDragMode == OVERVIEW_DRAG_PAN)
  {
    myView.Pan(anX, aY);
    Invalidate();
    return;
  }
  if (myMaskEditFlag)
  {
    MaskStroke(anX, aY, false, false);
    return;
  }
  if (myDragMode == OVERVIEW_DRAG_NONE)
    return;
  // A release outside the window ends the drag here.
  if (myIsButtonHeld && !myIsButtonHeld())
  {
    OnLeftUp();
    return;
  }
  // Zone edges differ from the other drags: the size goes into the mission stats at each move, so
  // OnLeftUp has nothing left to store for them.
  if (myDragMode == OVERVIEW_DRAG_TEAM1_EDGE || myDragMode == OVERVIEW_DRAG_TEAM2_EDGE)
  {
    GameplayTool* t = locTool();
    MissionStats* s = locStats();
    if (t && s)
    {
      const int p = myView.ZoneEdgePercent(myPlayfield, t->IsDeploymentVertical(), anX, aY);
      // p is the edge's place across the playfield in percent, and team 2's zone is measured from
      // the far side: with p at 70, team 1 would get 70 but team 2 gets 30.
      if (myDragMode == OVERVIEW_DRAG_TEAM1_EDGE)
        s->SetDeploymentZoneStartingSize(1, static_cast<float>(p));
      else
        s->SetDeploymentZoneStartingSize(2, static_cast<float>(100 - p));
    }
  }
  else if (myDragMode == OVERVIEW_DRAG_MARKER && myDraggedStart >= 0)
    myView.DragMarker(myStartPoints[myDraggedStart], myDragBounds, anX, aY);
  else if (myDragMode == OVERVIEW_DRAG_MARKER && myDraggedPoint >= 0 && myDraggedPoint < myPoints.Count())
    myView.DragMarker(myPoints[myDraggedPoint].myMarker, myDragBounds, anX, aY);
  else if (myDragRect && myDragLimit)
    *myDragRect = myView.DragEdges(*myDragRect, *myDragLimit, myDragMode, anX, aY);
  Invalidate();
}

void CDlgGameplayMap::OnLeftUp()
{
  myLeftHeldFlag = false;
  // Kept because the mode is reset before the branches below, which still need to know what was
  // dragged.
  const int locMode = myDragMode;
  // Releasing the left button during a pan leaves the pan going as long as the middle button is
  // held.
  myDragMode = myMiddleHeldFlag && locMode == OVERVIEW_DRAG_PAN ? OVERVIEW_DRAG_PAN : OVERVIEW_DRAG_NONE;
  if (myMaskEditFlag)
    myMaskEditor.EndStroke(false);
  GameplayTool* t = locTool();
  if (!t || myMaskEditFlag)
  {
    myDraggedStart = -1;
    return;
  }
  // The range test needs the eight edge and corner modes to lie together in their enum, from
  // OVERVIEW_DRAG_TOP to OVERVIEW_DRAG_TOP_RIGHT.
  if (locMode >= OVERVIEW_DRAG_TOP && locMode <= OVERVIEW_DRAG_TOP_RIGHT && myDragRect)
  {
    if (myDragRect == &myPlayfield)
      t->SetPlayableArea(locFromRect(myPlayfield));
    else
      t->SetCameraPlayfield(locFromRect(myCameraPlayfield));
  }
  else if (locMode == OVERVIEW_DRAG_MARKER && myDraggedStart >= 0)
  {
    const OverviewMarker& m = myStartPoints[myDraggedStart];
    if (myDraggedStart == 0)
      t->SetTeam1AssaultDeployPoint(static_cast<float>(m.x), static_cast<float>(m.z));
    else
      t->SetTeam2AssaultDeployPoint(static_cast<float>(m.x), static_cast<float>(m.z));
  }
  else if (locMode == OVERVIEW_DRAG_MARKER && myDraggedPoint >= 0 && myDraggedPoint < myPoints.Count())
  {
    // LoadOverview below empties the list this refers to, so m must not be used after that call.
    PointMarker& m = myPoints[myDraggedPoint];
    // The command point of the group, whether it or one of its perimeter points was dragged.
    Instance* c = m.myOwner ? m.myOwner : m.myInstance;
    bool locHasPerimeter = false;
    for (int i = 0; i < myPoints.Count(); ++i)
      locHasPerimeter |= myPoints[i].myOwner == c;
    // In Tug of War a command point with a front goes back.
    if (!m.myOwner && locHasPerimeter && t->GetGameMode() == GameplayTool::GAME_MODE_TUG_OF_WAR)
      LoadOverview();
    else
      t->MovePoint(m.myInstance,
                   KC_Vector3f(static_cast<float>(m.myMarker.x), 0.0f, static_cast<float>(m.myMarker.z)));
  }
  // Reset after the store and not before, since the branches above read them; a stale pointer or
  // index would make the next drag act on the wrong thing.
  myDragRect = nullptr;
  myDragLimit = nullptr;
  myDraggedPoint = -1;
  myDraggedStart = -1;
  Invalidate();
}

void CDlgGameplayMap::OnDoubleClick(int anX, int aY)
{
  // The same in the mask edit mode, where only the single buttons paint.
  GameplayTool* t = locTool();
  if (!t)
    return;
  // Perimeter points are passed over, so a double click on one of them alone creates a command
  // point at that place.
  for (int i = 0; i < myPoints.Count(); ++i)
    if (!myPoints[i].myOwner && myView.HitMarker(myPoints[i].myMarker, anX, aY))
    {
      t->AddPerimeterPointAtRandom(myPoints[i].myInstance);
      return;
    }
  float x = 0.0f, z = 0.0f;
  myView.PixelToWorld(static_cast<float>(anX), static_cast<float>(aY), x, z);
  t->CreateCommandPointInActiveDivision(KC_Vector3f(x, 0.0f, z));
}

void CDlgGameplayMap::OnPictureWheel(int aControlId, int aDelta, int anX, int aY)
{
  (void)anX, (void)aY;
  if (aControlId != IDC_MAP_PICTURE || aDelta == 0)
    return;
  // Has to be read before OnWheel, which can itself start the zoom.
  const bool locWasZoomingFlag = myView.IsZooming();
  myView.OnWheel(aDelta);
  UpdateRenderPause();
  // A new zoom counts its time from now; otherwise its first step would include the idle time
  // since the last picture and jump. A zoom under way keeps its clock, so that no time is lost.
  if (!locWasZoomingFlag)
    myLastZoomMilliseconds = OS_GetMilliseconds();
  // The timer's ticks paint the window; without one there is nothing to ease.
  if (myWindow && !myZoomTimer.IsRunning())
    myZoomTimer.Start(GameplayOverviewView::ZOOM_TIMER_MILLISECONDS, [this]() { Invalidate(); });
  Invalidate();
}

// Works with the time that has really passed, so the zoom's speed does not depend on how often
// pictures are made. The timer merely asks for pictures; the zoom moves on here, when RenderNow
// calls it.
void CDlgGameplayMap::OnZoomTick()
{
  const unsigned int locNow = OS_GetMilliseconds();
  // The unsigned difference stays right when the counter wraps: from 4294967290 to 10 it gives 16.
  const unsigned int locElapsed = locNow - myLastZoomMilliseconds;
  myLastZoomMilliseconds = locNow;
  // Pictures are also made without a zoom, by drags for example; a timer still running is then
  // stopped, so that it does not ask for more.
  if (!myView.IsZooming())
  {
    if (myZoomTimer.IsRunning())
      myZoomTimer.Stop();
    return;
  }
  // False means that the zoom has arrived: the timer stops, and the render pause is worked out
  // anew, as a drag may still call for it.
  if (!myView.AdvanceZoom(locElapsed))
  {
    if (myZoomTimer.IsRunning())
      myZoomTimer.Stop();
    UpdateRenderPause();
  }
}
