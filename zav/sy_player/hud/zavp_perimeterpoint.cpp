/*
 * Keeps one capture circle of a command point on screen: two scaled props, one of five map markers
 * and a line to the command point. The owner drives most of it: SetOwner and RefreshMarker turn
 * the owner, the local team and the command point's state into one marker index, and that index
 * selects both the marker shown and the colour slot written. Draw runs per frame, packs the
 * current colour, updates the props, steps the line's timing and then projects, clips and draws
 * the line. Match state comes from ZAVP_CommandPoint::ourMatch and screen state from the static
 * ourView, both shared by all perimeter points. The props are owned here, while the markers, the
 * command point and the fortification container are only referenced.
 */
#include "zavp_perimeterpoint.h"

#include "kc_debug.h"
#include "kc_matrix33.h"
#include "kg_guidrawer.h"
#include "ki_time.h"
#include "kr_console.h"
#include "kr_mainobject.h"
#include "kr_mesh.h"
#include "kr_templateobject.h"
#include "sy3d_console.h"
#include "sy3d_modelparamlist.h"
#include "sy3d_projection.h"
#include "sy3d_render.h"
#include "sy3d_rep.h"
#include "sy3d_world.h"
#include "syco_igame.h"
#include "syco_missioninfo.h"
#include "syp_mapmarker.h"
#include "syp_uihandler.h"
#include "zavp_cnmh_container.h"
#include "zavp_commandpoint.h"
#include "zavp_root.h"
#include "zek.h"

#include <algorithm>
#include <cmath>

ZAVP_PerimeterPoint::View ZAVP_PerimeterPoint::ourView;
// These four hold the defaults. RegisterConsoleVariables hands their addresses to the console, so
// they must stay static storage, and a changed value reaches every perimeter point.
float ZAVP_PerimeterPoint::ourLineThickness = 4.0f;
float ZAVP_PerimeterPoint::ourDashLength = 8.0f;
bool ZAVP_PerimeterPoint::ourIsDashed = true;
bool ZAVP_PerimeterPoint::ourTowLine = false;

namespace
{
  constexpr float locNothing = 0.0001f;

  // Default projection, used when ourView.myProject is unset. A point off the sides of the screen
  // still returns 0 with its coordinates, which locClip needs to find where the line leaves the
  // viewport; only the near-plane, no-W and depth codes give -1. Without a world or view it
  // returns -1 and leaves anOut unwritten.
  int locProjectWithWorld(const KC_Vector3f& aPoint, float (&anOut)[2])
  {
    SY3D_World* w = SY3D_World::GetInstance();
    if (!w || !w->GetView())
      return -1;
    float locDepth = 0.0f;
    const int locCode = SY3D_Projection(*w->GetView()).WorldToScreenUnclipped(aPoint, anOut, locDepth);
    return locCode == SY3D_Projection::NEAR_OR_NO_W || locCode == SY3D_Projection::DEPTH ? -1 : 0;
  }

  // Liang-Barsky: the part of the segment inside the rectangle; false when
  // none of it is.
  bool locClip(float (&a)[2], float (&b)[2], const float (&aRect)[4])
  {
    const float dx = b[0] - a[0];
    const float dy = b[1] - a[1];
    // Each pair p, q describes one side in the order left, right, top, bottom, and the segment
    // crosses that side at t = q / p. From (-0.5, 0.5) to (0.5, 0.5) in the unit rectangle, the
    // left side gives -0.5 / -1 = 0.5 and the right one 1.5 / 1, so t runs from 0.5 to 1 and a
    // moves to (0, 0.5).
    const float p[4] = {-dx, dx, -dy, dy};
    const float q[4] = {a[0] - aRect[0], aRect[2] - a[0], a[1] - aRect[1], aRect[3] - a[1]};
    float t0 = 0.0f;
    float t1 = 1.0f;
    for (int i = 0; i < 4; ++i)
    {
      // The segment runs parallel to this side, so there is no crossing and the division below
      // must be skipped. A negative q then means that it lies wholly outside.
      if (p[i] == 0.0f)
      {
        if (q[i] < 0.0f)
          return false;
        continue;
      }
      const float t = q[i] / p[i];
      // A negative p means the segment enters across this side and raises t0; a positive one means
      // it leaves and lowers t1. Once t0 passes t1, nothing is left inside.
      if (p[i] < 0.0f)
        t0 = std::max(t0, t);
      else
        t1 = std::min(t1, t);
      if (t0 > t1)
        return false;
    }
    // Both new ends are measured from the original a, so it is copied before a is overwritten.
    const float locA[2] = {a[0], a[1]};
    a[0] = locA[0] + t0 * dx;
    a[1] = locA[1] + t0 * dy;
    b[0] = locA[0] + t1 * dx;
    b[1] = locA[1] + t1 * dy;
    return true;
  }
}

ZAVP_PerimeterPoint::ZAVP_PerimeterPoint(const KC_Vector3f& aPosition, float aRadius, int anId, const Zek* aType,
                                         const Zek* aMegaMapType, int anOwner, const Markers& someMarkers,
                                         ZAVP_CommandPoint* aCommandPoint, ZAVP_CNMH_Container* aFortifications)
  : myId(anId)
  , myMarkers(someMarkers)
  , myCommandPoint(aCommandPoint)
  , myFortifications(aFortifications)
  , myPosition(aPosition)
  , myRadius(aRadius)
  , myRadiusSquared(aRadius * aRadius)
  , myZones(3, 3)
{
  // Must run after the initialiser list: it places and scales the props from myPosition and
  // myRadius, and through SetOwner it already calls into the command point while this object is
  // still being constructed.
  CreateProps(aType, aMegaMapType, anOwner);
  RegisterConsoleVariables();
  KC_DEBUG("Adding PP %i", anId);
}

// With null types CreateProp makes nothing, the empty Markers leave every marker null, and without
// a container AddCNMH_Zone refuses each zone.
ZAVP_PerimeterPoint::ZAVP_PerimeterPoint(const KC_Vector3f& aPosition, float aRadius, int anId, int anOwner,
                                         ZAVP_CommandPoint* aCommandPoint)
  : ZAVP_PerimeterPoint(aPosition, aRadius, anId, nullptr, nullptr, anOwner, Markers(), aCommandPoint, nullptr)
{
}

// The container is told first, while the zones and props of this point are still in place. The
// zones belong to the container, so only the list of pointers is emptied here.
ZAVP_PerimeterPoint::~ZAVP_PerimeterPoint()
{
  if (myFortifications)
    myFortifications->OnPerimeterPointDestroyed(this);
  // A world already gone took its reps along.
  if (SY3D_World::GetInstance())
    for (SY3D_Rep*& locProp : myProps)
      delete locProp;
  for (SY3D_Rep*& locProp : myProps)
    locProp = nullptr;
  myZones.RemoveAll();
}

void ZAVP_PerimeterPoint::RegisterConsoleVariables()
{
  // Once per console: a console made again later (a new match) gets them too.
  KR_Console* locConsole = SY3D_Console::GetConsole();
  // The first variable stands for all four: if the console knows it, the whole group is taken as
  // registered.
  if (!locConsole || locConsole->FindVariable("CommandPoint.LineThickness"))
    return;
  SY3D_Console::AddFloatVariable("CommandPoint.LineThickness", &ourLineThickness, 3);
  SY3D_Console::AddFloatVariable("CommandPoint.DashLength", &ourDashLength, 3);
  SY3D_Console::AddBoolVariable("CommandPoint.IsDashed", &ourIsDashed, 3);
  SY3D_Console::AddBoolVariable("CommandPoint.TOWLine", &ourTowLine, 3);
}

// Either source is enough: the flag in ourView or the UI handler, which may be null.
bool ZAVP_PerimeterPoint::IsMegaMapOpen()
{
  return ourView.myMegaMapOpenFlag || (ZAVP_Root::ourUIHandler && ZAVP_Root::ourUIHandler->IsMegaMapOpen());
}

int ZAVP_PerimeterPoint::GameMode() { return ZAVP_CommandPoint::ourMatch.myGameMode; }

int ZAVP_PerimeterPoint::LocalTeam() { return ZAVP_CommandPoint::ourMatch.myLocalTeam; }

// ---- Props ------------------------------------------------------------------------------------------

bool ZAVP_PerimeterPoint::CreateProps(const Zek* aType, const Zek* aMegaMapType, int anOwner)
{
  const char* locMegaMapName = aMegaMapType ? aMegaMapType->GetValue() : nullptr;
  if (!locMegaMapName || !locMegaMapName[0])
    aMegaMapType = aType;
  // The props come before SetOwner, because SetOwner applies the team's surface to them.
  myProps[PROP_WORLD] = CreateProp(false, aType);
  myProps[PROP_MEGAMAP] = CreateProp(true, aMegaMapType);
  // One marker shows at a time: the owner's, chosen below.
  for (SYP_MapMarker* locMarker : myMarkers.myMarkers)
    if (locMarker)
      locMarker->SetEnabled(false);
  SetOwner(anOwner);
  return true;
}

// Returns null when there is no world, no type name, no such prop type or no rep; the other
// methods therefore test each prop before use. Only the unknown prop type is logged.
SY3D_Rep* ZAVP_PerimeterPoint::CreateProp(bool aMegaMapFlag, const Zek* aType)
{
  SY3D_World* locWorld = SY3D_World::GetInstance();
  const char* locName = aType ? aType->GetValue() : nullptr;
  if (!locWorld || !locName || !locName[0])
    return nullptr;
  const Zek* locPropType = nullptr;
  // A set myFindPropType replaces the mission's lookup entirely: if it returns null, the mission
  // is not asked.
  if (ourView.myFindPropType)
    locPropType = ourView.myFindPropType(locName);
  else if (ZAVP_Root::ourMission)
    locPropType = ZAVP_Root::ourMission->GetPropType(locName);
  if (!locPropType)
  {
    KC_ERROR("ZAVP_PerimeterPoint::CreateProp(): no prop type '%s' for perimeter point %d", locName, myId);
    return nullptr;
  }
  SY3D_ModelParamList locParams;
  locParams.FillFromVisualModel(*locPropType);
  SY3D_Rep* locProp = locWorld->CreateProp(locParams, myPosition, KC_Matrix33::Identity());
  if (!locProp)
    return nullptr;
  if (aMegaMapFlag)
    locProp->myFlags |= SY3D_Rep::FLAG_MEGAMAP;
  // The circle lies in x and z, so the radius scales those two axes. The 1 in y is provisional, as
  // DrawProps puts the height there each frame.
  locProp->SetScale(KC_Vector3f(myRadius, 1.0f, myRadius));
  SetPropRadius(locProp, myRadius);
  // Shown only in the frames the drawing queues it.
  locProp->Hide();
  return locProp;
}

// Sets the radius at every level of the rep. The bone meshes only ever grow, so a mesh already
// larger than aRadius keeps its own value, while the template, the main object and the rep take
// aRadius exactly.
void ZAVP_PerimeterPoint::SetPropRadius(SY3D_Rep* aProp, float aRadius)
{
  if (!aProp)
    return;
  if (KR_MainObject* locObject = aProp->myMainObject)
  {
    if (KR_TemplateObject* locTemplate = locObject->GetTemplate())
    {
      for (int i = 0; i < locTemplate->GetNumBones(); ++i)
        if (KR_Mesh* locMesh = locTemplate->GetBone(i).myMesh)
          locMesh->myRadius = std::max(locMesh->myRadius, aRadius);
      locTemplate->myRadius = aRadius;
    }
    locObject->myRadius = aRadius;
  }
  aProp->myRadius = aRadius;
}

void ZAVP_PerimeterPoint::SetDirection(const KC_Vector3f& aDirection)
{
  for (SY3D_Rep* locProp : myProps)
    if (locProp)
      locProp->SetDirection(aDirection);
}

// Changes the state of one prop per call: the world prop with the team's second surface name when
// highlighted, otherwise the mega map prop with the first. An empty name leaves the state alone.
// Both props then go back to opaque white, which lasts until DrawProps colours them again.
void ZAVP_PerimeterPoint::SetTeamSurface(int aTeam)
{
  // aTeam indexes mySurfaces below, so a team outside 0 to NUM_TEAMS - 1 is logged and ignored.
  if (aTeam < 0 || aTeam >= ZAVP_CommandPoint::NUM_TEAMS)
  {
    KC_ERROR("ZAVP_PerimeterPoint::SetTeamSurface(): no surface for team %d", aTeam);
    return;
  }
  const char* const* locNames = ZAVP_CommandPoint::ourMatch.mySurfaces[aTeam];
  SY3D_Rep* locProp = myHighlightedFlag ? myProps[PROP_WORLD] : myProps[PROP_MEGAMAP];
  const char* locName = locNames[myHighlightedFlag ? 1 : 0];
  if (locProp && locName && locName[0])
    locProp->SetState(locName, -1.0f, true);
  for (SY3D_Rep* p : myProps)
    if (p)
      p->SetColor(0xFFFFFFFFu, -1);
}

// ---- Owner and markers ------------------------------------------------------------------------------

void ZAVP_PerimeterPoint::HideMarker()
{
  myMarkerShownFlag = false;
  if (SYP_MapMarker* m = GetCurrentMarker())
    m->SetEnabled(false);
}

void ZAVP_PerimeterPoint::ShowMarker()
{
  myMarkerShownFlag = true;
  if (SYP_MapMarker* m = GetCurrentMarker())
    m->SetEnabled(true);
}

// Writes the slot of the marker chosen at this moment. After a change of owner the same call
// reaches another slot, so the colour has to be set again for the new marker.
void ZAVP_PerimeterPoint::SetMarkerColor(uint32_t aColor) { myMarkerColors[myMarker] = aColor; }

void ZAVP_PerimeterPoint::SetAssaultMarkerColor(uint32_t aColor)
{
  myMarkerColors[MARKER_ASSAULT_ENEMY_NEXT] = aColor;
}

// The order matters. HideMarker works on the marker myMarker points at, so it must run before the
// index changes, or the old marker would stay enabled beside the new one. myOwner is stored before
// UpdateEnemyTaking, so that the command point finds the new owner if it asks this point.
void ZAVP_PerimeterPoint::SetOwner(int aTeam)
{
  const int locMode = GameMode();
  HideMarker();
  SetTeamSurface(aTeam);
  if (aTeam == 0)
    myMarker = MARKER_NEUTRAL;
  else if (aTeam == LocalTeam())
    myMarker = MARKER_OWN;
  else if (locMode == ZAVP_CommandPoint::MODE_ASSAULT && myCommandPoint && myCommandPoint->IsContested())
    myMarker = MARKER_ASSAULT_ENEMY_NEXT;
  else
    myMarker = MARKER_ENEMY;
  myOwner = aTeam;
  ShowMarker();
  if (myCommandPoint)
    myCommandPoint->UpdateEnemyTaking();
  SetTeamSurface(aTeam);
}

int ZAVP_PerimeterPoint::GetRelation() const
{
  if (myOwner == 0)
    return 1;
  return myOwner == LocalTeam() ? 0 : 2;
}

// Chooses the marker anew without touching the owner, for when the command point's state has
// changed. As in SetOwner, the old marker is hidden before myMarker moves.
void ZAVP_PerimeterPoint::RefreshMarker()
{
  const int locMode = GameMode();
  HideMarker();
  const bool locNeutralTaking = myCommandPoint && myCommandPoint->IsOwner(0) && myCommandPoint->IsEnemyTaking();
  const bool locContested = myCommandPoint && myCommandPoint->IsContested();
  const bool locVisible = !myCommandPoint || myCommandPoint->IsVisible();
  // Neutral is settled first, and there a capture in progress by the enemy gives MARKER_CONTESTED.
  // In assault mode a contested command point comes before the owner test, so a point of the local
  // team also takes MARKER_ASSAULT_ENEMY_NEXT here, while SetOwner tests the local team first.
  if (myOwner == 0)
    myMarker = locNeutralTaking ? MARKER_CONTESTED : MARKER_NEUTRAL;
  else if (ourView.mySpectatorAllTeamsFlag)
  {
    // The all-teams spectator sees team 1 as his own.
    if (locMode == ZAVP_CommandPoint::MODE_ASSAULT && locVisible && locContested)
      myMarker = MARKER_ASSAULT_ENEMY_NEXT;
    else
      myMarker = myOwner == 1 ? MARKER_OWN : MARKER_ENEMY;
  }
  else if (locMode == ZAVP_CommandPoint::MODE_ASSAULT && locContested)
    myMarker = MARKER_ASSAULT_ENEMY_NEXT;
  else if (myOwner > 0)
    myMarker = myOwner == LocalTeam() ? MARKER_OWN : MARKER_ENEMY;
  // For a command point that is not visible the choice is stored but the marker stays hidden.
  if (locVisible)
    ShowMarker();
}

// ---- Colour and flags -------------------------------------------------------------------------------

void ZAVP_PerimeterPoint::SetTargetAlpha(bool aHoverFlag)
{
  const bool locShown = ZAVP_CommandPoint::ourMatch.myHudDrawingFlag && (aHoverFlag || myHoveredFlag);
  // Only the target changes; the shown alpha follows through MoveColorTowardsTarget.
  myTargetColor[3] = locShown ? 255.0f : 0.0f;
}

// aStep must not be negative, since std::clamp needs its lower bound below or equal to its upper
// one. With a step of 10, alpha going from 0 to 255 takes 26 calls, the last one moving by 5, so
// the target is never overshot.
void ZAVP_PerimeterPoint::MoveColorTowardsTarget(float aStep)
{
  for (int i = 0; i < 4; ++i)
  {
    const float locDelta = myTargetColor[i] - myCurrentColor[i];
    myCurrentColor[i] += std::clamp(locDelta, -aStep, aStep);
  }
}

// The top byte of anRgb is ignored because the alpha comes separately. 0x92F3FC gives 146, 243 and
// 252.
void ZAVP_PerimeterPoint::SetTargetColor(uint32_t anRgb, float anAlpha)
{
  myTargetColor[0] = (float)((anRgb >> 16) & 0xFF);
  myTargetColor[1] = (float)((anRgb >> 8) & 0xFF);
  myTargetColor[2] = (float)(anRgb & 0xFF);
  myTargetColor[3] = anAlpha;
}

void ZAVP_PerimeterPoint::SetColor(uint32_t anRgb, float anAlpha)
{
  myCurrentColor[0] = (float)((anRgb >> 16) & 0xFF);
  myCurrentColor[1] = (float)((anRgb >> 8) & 0xFF);
  myCurrentColor[2] = (float)(anRgb & 0xFF);
  myCurrentColor[3] = anAlpha;
}

void ZAVP_PerimeterPoint::HideHighlight()
{
  myCurrentColor[3] = 0.0f;
  myTargetColor[3] = 0.0f;
}

// The array is ordered red, green, blue, alpha, but alpha goes into the top byte. The starting
// colour 146, 243, 252, 128 packs to 0x8092F3FC.
uint32_t ZAVP_PerimeterPoint::GetPackedColor() const
{
  auto locChannel = [](float aValue) { return (uint32_t)std::clamp((int)aValue, 0, 255); };
  return locChannel(myCurrentColor[3]) << 24 | locChannel(myCurrentColor[0]) << 16 |
         locChannel(myCurrentColor[1]) << 8 | locChannel(myCurrentColor[2]);
}

void ZAVP_PerimeterPoint::SetHovered(bool aFlag)
{
  // The early return keeps the container from being told again while the cursor rests in the
  // circle.
  if (aFlag == myHoveredFlag)
    return;
  myHoveredFlag = aFlag;
  if (myFortifications)
    myFortifications->OnPerimeterPointHovered(this, aFlag);
}

// Hiding also disables the marker, but showing does not bring it back; that takes ShowMarker,
// RefreshMarker or SetOwner.
void ZAVP_PerimeterPoint::SetVisible(bool aFlag)
{
  myVisibleFlag = aFlag;
  if (!aFlag)
    HideMarker();
}

// ---- Fortification points ---------------------------------------------------------------------------

bool ZAVP_PerimeterPoint::AddCNMH_Zone(int aZoneId, int aLevel)
{
  if (!myFortifications)
  {
    KC_ERROR("ZAVP_PerimeterPoint::AddCNMH_Zone(): perimeter point %d has no fortification container", myId);
    return false;
  }
  // A mission without the point's instance is the data's fault: logged by
  // the container, and the point is left out.
  const int locBefore = myFortifications->GetNumZones();
  // Whether the zone was accepted is read from the container's count: only if it grew is the zone
  // looked up and its pointer kept.
  myFortifications->AddZone(this, aZoneId, aLevel);
  ZAVP_CNMH_Zone* locZone =
      myFortifications->GetNumZones() > locBefore ? myFortifications->GetZone(aZoneId) : nullptr;
  if (!locZone)
  {
    KC_ERROR("ZAVP_PerimeterPoint::AddCNMH_Zone No zone defined for Id %d", aZoneId);
    return false;
  }
  return myZones.Add(locZone);
}

// ---- Drawing ----------------------------------------------------------------------------------------

void ZAVP_PerimeterPoint::Draw(float aSize, bool aCommandPointHoveredFlag)
{
  const bool locMegaMap = IsMegaMapOpen();
  if (!myVisibleFlag || (locMegaMap && !ourView.myMegaMapShowsCommandPointsFlag) ||
      !ZAVP_CommandPoint::ourMatch.myHudDrawingFlag || ourView.myCameraSweepFlag)
    return;
  mySize = aSize;
  uint32_t locColor = GetPackedColor();
  // On the open mega map the circle and line are opaque whatever the hover fade says.
  if (locMegaMap)
    locColor |= 0xFF000000u;
  DrawProps(aSize, locColor);
  // A cinematic camera suppresses the line except in single player. The props have already been
  // drawn by then.
  const bool locCinematic = SYP_MapMarker::ourIsCinematicCameraRunning && SYP_MapMarker::ourIsCinematicCameraRunning();
  if (locCinematic && !(ZAVP_Root::ourGame && ZAVP_Root::ourGame->IsSinglePlayer()))
    return;
  const bool locShown = aCommandPointHoveredFlag || myHoveredFlag || locMegaMap;
  float locLength = 0.0f;
  // Runs before the checks below, so the line's timing advances even when this frame ends up
  // drawing none, as with a command point that has a single perimeter point.
  if (!StepLine(locShown, locLength))
    return;
  if (!myCommandPoint || myCommandPoint->GetNumPerimeterPoints() < 2 || !KG_GuiDrawer::GetInstance() ||
      !SY3D_World::GetInstance())
    return;
  DrawCommandLine(locColor, locLength);
}

// Only the prop that fits the current view is queued for this frame, but both take the new height
// and colour, so neither is stale when the mega map opens or closes.
void ZAVP_PerimeterPoint::DrawProps(float aSize, uint32_t aColor)
{
  SY3D_World* locWorld = SY3D_World::GetInstance();
  if (!locWorld)
    return;
  SY3D_Rep* locQueued = myProps[IsMegaMapOpen() ? PROP_MEGAMAP : PROP_WORLD];
  if (locQueued)
    locWorld->ShowRepForOneFrame(locQueued);
  // Raises a faint alpha for the props only: 0 becomes 127 and 200 stays 200. The line keeps the
  // alpha of aColor.
  const int locAlpha = std::max((int)(aColor >> 24), MIN_PROP_ALPHA);
  for (SY3D_Rep* locProp : myProps)
  {
    if (!locProp)
      continue;
    locProp->SetScale(KC_Vector3f(locProp->myScale.x, aSize, locProp->myScale.z));
    locProp->SetColor(aColor, -1);
    locProp->SetAlpha(locAlpha);
  }
}

// myShowTime is stamped when the shown flag flips in either direction, so fade and growth are
// measured from the last change. At 0.1 s after showing, the fade is 0.5 and the growth 0.6.
// Hiding fades down from 1 and leaves the growth where it was.
bool ZAVP_PerimeterPoint::StepLine(bool aShownFlag, float& aLengthOut)
{
  const float locNow = KI_Time::ourCurrentTime;
  if (aShownFlag)
  {
    if (!myWasShownFlag)
      myShowTime = locNow;
    // Follows the hover only while the line shows, so the direction is kept once hovering ends.
    myLineFromEdgeFlag = myHoveredFlag;
    myFade = (locNow - myShowTime) * FADE_RATE;
    myLineGrowth = (locNow - myShowTime) * GROWTH_RATE;
  }
  else
  {
    if (myWasShownFlag)
      myShowTime = locNow;
    myFade = 1.0f - (locNow - myShowTime) * FADE_RATE;
  }
  myFade = std::clamp(myFade, 0.0f, 1.0f);
  // The growth runs to 2 because a solid line from the command point spends the first unit
  // waiting. At 0.25 s the growth is 1.5, which gives that line half its length, while a dashed
  // line or one from the edge is already complete.
  myLineGrowth = std::clamp(myLineGrowth, 0.0f, 2.0f);
  // From the command point the line waits a sixth of a second first.
  float l = myLineFromEdgeFlag || ourIsDashed ? std::min(myLineGrowth, 1.0f) : std::max(myLineGrowth - 1.0f, 0.0f);
  if (IsMegaMapOpen())
    l = 1.0f;
  myWasShownFlag = aShownFlag;
  aLengthOut = l;
  return !(myFade <= locNothing && l <= locNothing);
}

// Needs a command point, which Draw has checked. The height difference is left out: the line aims
// along x and z only.
void ZAVP_PerimeterPoint::DrawCommandLine(uint32_t aColor, float aLength)
{
  const KC_Vector3f& c = myCommandPoint->GetPosition();
  float dx = c.x - myPosition.x;
  float dz = c.z - myPosition.z;
  const float locDistance = std::sqrt(dx * dx + dz * dz);
  // If both centres coincide, dx and dz stay 0 and the edge point falls on the centre, instead of
  // a division by zero. Otherwise, for a point at (0, 0) with radius 10 and a command point at
  // (30, 40), the distance is 50, the direction (0.6, 0.8) and the edge (6, 8).
  if (locDistance > 0.0f)
  {
    dx /= locDistance;
    dz /= locDistance;
  }
  // The point of the circle nearest the command point.
  const KC_Vector3f locEdge(myPosition.x + myRadius * dx, myPosition.y, myPosition.z + myRadius * dz);
  // This variant is drawn in the world, so it needs neither projection nor clipping and takes the
  // full length at once.
  if (ourTowLine)
  {
    if (SY3D_Render* locRender = SY3D_Render::GetInstance())
      locRender->DrawLineOnGround(c, locEdge, TOW_LINE_WIDTH, aColor, false, nullptr, false);
    return;
  }
  auto locProject = ourView.myProject ? ourView.myProject : &locProjectWithWorld;
  float locPoint[2];
  float locEnd[2];
  if (locProject(c, locPoint) != 0)
    return;
  // A failed command point ends the drawing, but a failed edge is still used, so a myProject hook
  // must fill its output before returning -1. The default one leaves it unwritten only without a
  // world or view, and then the first call has already returned.
  if (locProject(locEdge, locEnd) != 0)
  {
    // Behind the camera the projection comes out mirrored.
    locEnd[0] = 1.0f - locEnd[0];
    locEnd[1] = 1.0f - locEnd[1];
  }
  // Shortens both ends in place, so the growth in DrawLine runs over the visible part of the line.
  if (!locClip(locEnd, locPoint, ourView.myViewport))
    return;
  DrawLine(locEnd, locPoint, aLength, aColor);
}

void ZAVP_PerimeterPoint::DrawLine(const float (&anEdge)[2], const float (&aCommandPoint)[2], float aLength,
                                   uint32_t aColor)
{
  KG_GuiDrawer* locDrawer = KG_GuiDrawer::GetInstance();
  if (!locDrawer || GameMode() == ZAVP_CommandPoint::MODE_TUG_OF_WAR)
    return;
  const float* a = anEdge;
  const float* b = aCommandPoint;
  const float* locFrom = myLineFromEdgeFlag ? a : b;
  const float* locTo = myLineFromEdgeFlag ? b : a;
  // step = l x (to - from): the line grows from its start towards its end.
  const float locStep[2] = {aLength * (locTo[0] - locFrom[0]), aLength * (locTo[1] - locFrom[1])};
  // The solid line grows from its start: from (0.2, 0.5) towards (0.6, 0.5) with a length of 0.5,
  // it ends at (0.4, 0.5).
  if (!ourIsDashed)
  {
    const float locEnds[4] = {locFrom[0], locFrom[1], locFrom[0] + locStep[0], locFrom[1] + locStep[1]};
    locDrawer->DrawLine(locEnds, ourLineThickness, aColor);
    return;
  }
  // The dashed line starts at the command point in both directions. From there it grows by the
  // step; when it belongs to the edge, the far end is set to the edge itself, so it appears at
  // full length.
  float locEnds[4] = {b[0], b[1], b[0] + locStep[0], b[1] + locStep[1]};
  if (myLineFromEdgeFlag)
  {
    locEnds[2] = a[0];
    locEnds[3] = a[1];
  }
  const bool locMegaMap = IsMegaMapOpen();
  locDrawer->DrawDashedLine(locEnds, locMegaMap ? MEGAMAP_LINE_THICKNESS : ourLineThickness,
                            locMegaMap ? MEGAMAP_DASH_LENGTH : ourDashLength, aColor);
}
