// The selection's overlays of the battlefield: the outlines of selected
// infantry squads, selection rings and boxes, health bars (hidden behind the
// terrain), experience icons, request icons with their hover text and the
// passenger markers, queued on the GUI drawer in screen fractions snapped to
// its pixels.
#include "syp_unitselection.h"

#include "kc_debug.h"
#include "kc_matrix44.h"
#include "kg_guidrawer.h"
#include "kr_surfacehooks.h"
#include "kr_texture.h"
#include "ki_time.h"
#include "syco_igame.h"
#include "syco_iplayer.h"
#include "syco_map.h"
#include "syco_playerinfo.h"
#include "sy3d_rep.h"
#include "syco_unittype.h"
#include "syp_clientlayer.h"
#include "zavp_visualconfig.h"
#include "syp_container.h"
#include "syp_multipleshooter.h"
#include "syp_predefinedsquad.h"
#include "syp_unit.h"
#include "syp_unitcontainer.h"
#include "syp_visualrep.h"
#include "zavp_root.h"
#include "zavo_collisionobject.h"
#include "zavo_collisionobject_instance.h"
#include "zek.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

// Callbacks into the renderer, empty until they are set. The code below tests a hook before
// calling it, so a missing one skips the overlay or falls back on a default instead of crashing.
SYP_UnitSelection::OverlayHooks SYP_UnitSelection::ourOverlayHooks = {nullptr, nullptr, nullptr, nullptr, nullptr,
                                                                       nullptr};
// Takes precedence over SYCO_Map::GetInstance() when set; null means the current map instance is
// asked at each use.
const SYCO_Map* SYP_UnitSelection::ourOverlayMap = nullptr;
// The bar's width is a share of the screen's width and its height a share of the screen's height.
// On a 1024 x 768 screen they snap to 30 and 6 pixels (30.72 and 6.912 rounded down).
float SYP_UnitSelection::ourHealthBarWidth = 0.03f;
float SYP_UnitSelection::ourHealthBarHeight = 0.009f;
// Gates the experience icons and the request icons; the health bars, unit icons and passenger
// markers below do not test it.
bool SYP_UnitSelection::ourShowUnitOverlaysFlag = true;
SYP_UnitSelection::RequestHooks SYP_UnitSelection::ourRequestHooks = {nullptr, nullptr};

namespace
{
  // Free space between the projected anchor and the bar's lower edge, as a share of the screen's
  // height. The experience icons add it too, so that they clear the bar.
  const float locBarGap = 0.006f;
  // World units above the drawn position, added before projection, so its height on the screen
  // shrinks with distance.
  const float locHealthBarLift = 4.4f;

  // False without a projection hook or when the hook refuses the point. The callers leave at once
  // on false and do not read the three outputs.
  bool locProject(const KC_Vector3f& aPoint, float& anX, float& aY, float& aDepth)
  {
    return SYP_UnitSelection::ourOverlayHooks.myProject &&
           SYP_UnitSelection::ourOverlayHooks.myProject(aPoint, anX, aY, aDepth);
  }

  // The transform's translation is preferred, so that overlays follow the model as it is drawn;
  // the unit's own position serves when there is no transform.
  KC_Vector3f locDrawnPosition(const SYP_Unit& aUnit)
  {
    if (const KC_Matrix44* m = aUnit.GetTransform())
      return m->GetTranslation();
    return *aUnit.GetPosition();
  }

  bool locIsInfantry(const SYP_Unit& aUnit)
  {
    return aUnit.GetUnitType() && aUnit.GetUnitType()->GetType() == SYCO_UnitType::TYPE_INFANTRY;
  }

  // Colours carry alpha in the top byte: 0xFF112233 with alpha 0x80 gives 0x80112233. The old
  // alpha is dropped, not multiplied in.
  uint32_t locWithAlpha(uint32_t aColor, uint32_t anAlpha) { return (aColor & 0x00FFFFFFu) | (anAlpha << 24); }

  // While the unit's model fades in or out its overlays fade with it: the
  // model's alpha. False when no fade runs.
  bool locFadeAlpha(const SYP_Unit& aUnit, uint32_t& anAlpha)
  {
    const SYP_VisualRep* v = aUnit.GetVisualRep();
    const SY3D_Rep* m = v ? v->GetModel() : nullptr;
    // A fade speed of zero stands for no fade. anAlpha is left untouched then, and
    // DrawExperienceIcons relies on that: it presets full alpha and ignores the result.
    if (!m || m->myFadeSpeed == 0.0f)
      return false;
    anAlpha = (uint32_t)std::clamp(m->GetAlpha(), 0, 255);
    return true;
  }
}

// Rounds a screen fraction down to a whole pixel: 0.03 of 1024 pixels is 30.72, giving 30/1024. A
// size keeps at least one pixel so that thin bars do not vanish, while a position has a floor of
// 0, so one left of or above the screen lands on its edge. The screen size is taken as at least 1,
// which keeps the division valid.
float SYP_UnitSelection::SnapToPixels(const KG_GuiDrawer* aDrawer, float aValue, bool aSizeFlag, bool aVerticalFlag)
{
  if (!aDrawer)
    return 0.0f;
  const float s = std::max(1.0f, aVerticalFlag ? aDrawer->GetScreenHeightF() : aDrawer->GetScreenWidthF());
  return std::max(aSizeFlag ? 1.0f : 0.0f, std::floor(aValue * s)) / s;
}

// Tests the line from the camera to the point against the height map, so other units and objects
// do not hide a point. Without a map or a camera nothing counts as hidden and the overlays stay
// drawn.
bool SYP_UnitSelection::IsHiddenByTerrain(const KC_Vector3f& aPoint)
{
  const SYCO_Map* locMap = ourOverlayMap ? ourOverlayMap : SYCO_Map::GetInstance();
  KC_Vector3f locCamera;
  if (!locMap || !ourOverlayHooks.myCameraPosition || !ourOverlayHooks.myCameraPosition(locCamera))
    return false;
  KC_Vector3f locHit;
  return locMap->IntersectHeightMap(locCamera, aPoint, locHit);
}

void SYP_UnitSelection::MakeOutlineSurface(const char* aTextureName)
{
  // The old surface goes first, so every failure below leaves a null surface rather than one made
  // from an earlier texture.
  ReleaseOutlineSurface();
  KR_SurfaceHooks& locHooks = KR_SurfaceHooks::Get();
  if (!locHooks.myGetInstanceWithTexture)
    return;
  KR_Texture* locTexture = KR_Texture::GetTexture(aTextureName, 0, 0, nullptr);
  if (!locTexture)
  {
    KC_ERROR("SYP_UnitSelection: the selection outline texture \"%s\" could not be loaded", aTextureName);
    return;
  }
  myOutlineSurface = locHooks.myGetInstanceWithTexture("INTERNAL_ALPHA", locTexture);
  // Released whether or not a surface was made; from here on only the surface is kept.
  locTexture->Release();
  if (!myOutlineSurface)
    KC_ERROR("SYP_UnitSelection: no outline surface for the texture \"%s\"", aTextureName);
}

// The pointer is cleared at the end, so a second call does nothing and MakeOutlineSurface can call
// it without checking.
void SYP_UnitSelection::ReleaseOutlineSurface()
{
  if (!myOutlineSurface)
    return;
  if (KR_SurfaceHooks::Get().myDestroyInstance)
    KR_SurfaceHooks::Get().myDestroyInstance(myOutlineSurface);
  myOutlineSurface = nullptr;
}

void SYP_UnitSelection::ReadOverlaySettings(const Zek& aPlayerData)
{
  if (const Zek* m = aPlayerData.GetMember("mySelectionMarker", 0))
  {
    // Each marker setting is read only when its member is present; a missing one keeps the value
    // it had before, so a partial record is allowed.
    if (m->GetMember("myVisualRadiusMultiplier", 0))
      myOutlineRadiusMultiplier = m->GetMemberValueFloat("myVisualRadiusMultiplier", 0);
    if (m->GetMember("myNumSegments", 0))
      myOutlineSegments = m->GetMemberValueInt("myNumSegments", 0);
    if (m->GetMember("myLineWidth", 0))
      myOutlineWidth = m->GetMemberValueFloat("myLineWidth", 0);
    const char* locTexture = m->GetMember("myTexture", 0) ? m->GetMemberValue("myTexture", 0) : nullptr;
    if (locTexture && locTexture[0])
      MakeOutlineSurface(locTexture);
    // Packs the channels as alpha, red, green, blue from the top byte down: 255, 0, 128, 64 gives
    // 0xFF008040. The mask keeps a value above 255 from spilling into the neighbouring channel;
    // 300 would become 44.
    if (const Zek* c = m->GetMember("myColor", 0))
      myOutlineColor = ((uint32_t)c->GetMemberValueInt("myA", 0) & 0xFF) << 24 |
                       ((uint32_t)c->GetMemberValueInt("myR", 0) & 0xFF) << 16 |
                       ((uint32_t)c->GetMemberValueInt("myG", 0) & 0xFF) << 8 |
                       ((uint32_t)c->GetMemberValueInt("myB", 0) & 0xFF);
  }
  if (const Zek* e = aPlayerData.GetMember("myVisualExperience", 0))
  {
    myIconMaxSize = e->GetMemberValueFloat("myMaxSize", 0);
    myIconOffset = e->GetMemberValueFloat("myOffset", 0);
    for (int i = 0; i < 5; ++i)
    {
      char locName[16];
      // The names count from one and the array from zero: myLevel_01 fills index 0 and myLevel_05
      // index 4. A missing level is stored as an empty string, which DrawExperienceIcon takes as
      // no icon.
      std::snprintf(locName, sizeof(locName), "myLevel_%02d", i + 1);
      const char* locPrefab = e->GetMember(locName, 0) ? e->GetMemberValue(locName, 0) : nullptr;
      myExperiencePrefabs[i] = locPrefab ? locPrefab : "";
    }
  }
  // Given the player record's tangible-UI record, the marker is the player
  // record's own.
  const Zek* locMarkerOwner = &aPlayerData;
  if (!locMarkerOwner->GetMember("myGenericUnitMarkerPrefab", 0) && aPlayerData.GetParent())
    locMarkerOwner = aPlayerData.GetParent();
  if (locMarkerOwner->GetMember("myGenericUnitMarkerPrefab", 0))
  {
    const char* locMarker = locMarkerOwner->GetMemberValue("myGenericUnitMarkerPrefab", 0);
    myGenericUnitMarker = locMarker ? locMarker : "";
    // Marks the slot as not yet looked up. FindIconBitmap caches by slot and not by path, so
    // without this a new marker path would go on showing the old bitmap.
    myIconBitmaps[GENERIC_ICON] = -2;
  }
  // Checked after the record is read, so it also catches a bad value that was already in the
  // member. BuildSquadOutline divides a full turn by this count.
  if (myOutlineSegments < 1)
  {
    KC_ERROR("SYP_UnitSelection::ReadOverlaySettings(): %d outline segments; 16 taken", myOutlineSegments);
    myOutlineSegments = 16;
  }
}

// ---- Outlines ---------------------------------------------------------------------------------------

void SYP_UnitSelection::BuildSquadOutline(const SYP_PredefinedSquad& aSquad, KC_GrowingArray<OutlineLine>& someSegments,
                                          KC_GrowingArray<OutlineEnd>& someEnds,
                                          KC_GrowingArray<OutlineLine>& someJoins) const
{
  // Works in two stages. First each member's circle is walked point by point and the parts inside
  // another member's circle are left out, which leaves arcs with loose ends. Then the loose ends
  // of different members are paired by straight joins, so that the squad gets a common outline.
  // The three arrays are outputs and lose their former contents.
  someSegments.RemoveAll();
  someEnds.RemoveAll();
  someJoins.RemoveAll();
  const int n = aSquad.Count();
  const int locSegments = std::max(1, myOutlineSegments);
  // A full turn in radians over the segment count; 16 segments give steps of about 0.393, or 22.5
  // degrees.
  const float locStep = 6.2831855f / (float)locSegments;
  for (int i = 0; i < n; ++i)
  {
    const SYP_Unit* u = aSquad.GetUnit(i);
    if (!u || !u->GetUnitType())
      continue;
    const KC_Vector3f c = *u->GetPosition();
    const float r = u->GetUnitType()->GetRadius() * myOutlineRadiusMultiplier;
    bool locHavePrevious = false, locPreviousVisible = false;
    KC_Vector3f locPrevious;
    // The end is included on purpose: 16 segments need 17 points, the last one falling on the
    // first to close the circle.
    for (int k = 0; k <= locSegments; ++k)
    {
      const float a = locStep * (float)k;
      const KC_Vector3f p(c.x + r * std::sin(a), c.y, c.z + r * std::cos(a));
      bool locVisible = true;
      for (int j = 0; j < n && locVisible; ++j)
      {
        const SYP_Unit* o = j == i ? nullptr : aSquad.GetUnit(j);
        if (!o || !o->GetUnitType())
          continue;
        const KC_Vector3f d = p - *o->GetPosition();
        const float locOther = o->GetUnitType()->GetRadius() * myOutlineRadiusMultiplier;
        // A point is kept when it lies outside or exactly on every other member's circle. The
        // distance includes height, so a member standing much higher or lower covers less of its
        // neighbour. The loop stops at the first member that covers the point.
        locVisible = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) >= locOther;
      }
      if (locHavePrevious)
      {
        // Two visible points make a segment. When just one is visible, the segment crosses another
        // circle's edge: it is dropped and its visible point becomes a loose end, tagged with its
        // member. Two hidden points leave nothing. Two members whose circles partly overlap
        // typically yield two ends each, four in all, which the second stage turns into two joins.
        if (locVisible && locPreviousVisible)
          someSegments.Add(OutlineLine{locPrevious, p});
        else if (locVisible != locPreviousVisible)
          someEnds.Add(OutlineEnd{locVisible ? p : locPrevious, i});
      }
      locHavePrevious = true;
      locPreviousVisible = locVisible;
      locPrevious = p;
    }
  }
  // Every start gives a set of joins, each end to the nearest free end of
  // another member; the shortest set is kept.
  const int e = someEnds.Count();
  // Negative means no set has been kept yet, so the first one is taken whatever its length. With
  // no loose ends the loop does not run and someJoins stays empty.
  float locBestLength = -1.0f;
  KC_GrowingArray<OutlineLine> locSet(8, 8, true);
  KC_GrowingArray<int> locJoined(e > 0 ? e : 1, 8, true);
  // The pairing is greedy, so its result depends on which end goes first. Each end gets a turn as
  // the start and the total lengths are compared. The work grows with the cube of the number of
  // ends, which stays small for squads.
  for (int k = 0; k < e; ++k)
  {
    locSet.RemoveAll();
    locJoined.RemoveAll();
    for (int i = 0; i < e; ++i)
      locJoined.Add(0);
    float locLength = 0.0f;
    for (int t = 0; t < e; ++t)
    {
      const int i = (k + t) % e;
      if (locJoined[i])
        continue;
      int locNearest = -1;
      // Also the limit of a join: ends 1000 units or more apart are not paired.
      float locNearestDistance = 1000.0f;
      for (int s = 1; s < e; ++s)
      {
        const int j = (i + s) % e;
        // Ends of the same member are skipped, so a join leads from one member's arc to another's
        // and does not close an arc on itself.
        if (locJoined[j] || someEnds[j].myMember == someEnds[i].myMember)
          continue;
        // Measured on the ground plane; unlike in the visibility test above, a difference in
        // height does not count.
        const float dx = someEnds[j].myPoint.x - someEnds[i].myPoint.x;
        const float dz = someEnds[j].myPoint.z - someEnds[i].myPoint.z;
        const float d = std::sqrt(dx * dx + dz * dz);
        if (d < locNearestDistance)
          locNearest = j, locNearestDistance = d;
      }
      // No free end of another member is left. This end stays loose and adds nothing to the set's
      // length.
      if (locNearest < 0)
        continue;
      locJoined[i] = locJoined[locNearest] = 1;
      locSet.Add(OutlineLine{someEnds[i].myPoint, someEnds[locNearest].myPoint});
      locLength += locNearestDistance;
    }
    // Strictly shorter, so among sets of equal length the one from the earliest start is kept.
    // That holds the choice steady while the ends do not change.
    if (locBestLength < 0.0f || locLength < locBestLength)
    {
      locBestLength = locLength;
      someJoins.RemoveAll();
      for (int j = 0; j < locSet.Count(); ++j)
        someJoins.Add(locSet[j]);
    }
  }
}

void SYP_UnitSelection::DrawSquadOutline(const SYP_PredefinedSquad& aSquad)
{
  if (!ourOverlayHooks.myGroundLine)
    return;
  // The outline is rebuilt on each call, so it follows the members as they move. The arrays start
  // with room for a typical squad and can grow.
  KC_GrowingArray<OutlineLine> locSegments(32, 32, true), locJoins(8, 8, true);
  KC_GrowingArray<OutlineEnd> locEnds(8, 8, true);
  BuildSquadOutline(aSquad, locSegments, locEnds, locJoins);
  for (int i = 0; i < locSegments.Count(); ++i)
    ourOverlayHooks.myGroundLine(locSegments[i].myFrom, locSegments[i].myTo, myOutlineWidth, myOutlineColor,
                                 myOutlineSurface);
  for (int i = 0; i < locJoins.Count(); ++i)
    ourOverlayHooks.myGroundLine(locJoins[i].myFrom, locJoins[i].myTo, myOutlineWidth, myOutlineColor,
                                 myOutlineSurface);
}

void SYP_UnitSelection::DrawSelectionOutlines()
{
  for (int i = 0; i < mySelection.Count(); ++i)
  {
    const SYP_PredefinedSquad* s = mySelection.GetSquad(i);
    // Only infantry squads get the joined outline; a squad without a unit type is passed over.
    if (s && s->GetUnitType() && s->GetUnitType()->GetType() == SYCO_UnitType::TYPE_INFANTRY)
      DrawSquadOutline(*s);
  }
}

// ---- Selection markers ------------------------------------------------------------------------------

namespace
{
  // Without a map the point's own height is returned, so the unit counts as standing on the
  // ground.
  float locGroundHeight(const KC_Vector3f& aPoint)
  {
    const SYCO_Map* locMap = SYP_UnitSelection::ourOverlayMap ? SYP_UnitSelection::ourOverlayMap
                                                              : SYCO_Map::GetInstance();
    return locMap ? locMap->GetY(aPoint.x, aPoint.z) : aPoint.y;
  }
}

// Infantry get a flat ring at the feet, other units a box around the collision shape. The result
// is false when a hook, the type, the orientation or the shape is missing, and nothing is drawn
// then.
bool SYP_UnitSelection::DrawSelectionMarker(uint32_t aColor, const SYP_Unit& aUnit)
{
  const SYCO_UnitType* locType = aUnit.GetUnitType();
  if (!locType)
    return false;
  const KC_Vector3f p = locDrawnPosition(aUnit);
  const float locGround = locGroundHeight(p);
  if (locIsInfantry(aUnit))
  {
    if (!ourOverlayHooks.myRing)
      return false;
    // Starts at the unit itself: without a camera hook the distance is 0 and the ring takes its
    // smallest width.
    KC_Vector3f locCamera(p);
    if (ourOverlayHooks.myCameraPosition)
      ourOverlayHooks.myCameraPosition(locCamera);
    const KC_Vector3f d = p - locCamera;
    const float locDistance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // The line widens with distance so that far rings stay readable, up to 300 units. For a radius
    // of 2 it is 0.15 at the camera, 0.25 at 150 units and 0.35 from 300 units on.
    const float locWidth = std::min(locDistance / 300.0f, 1.0f) * locType->GetRadius() * 0.1f + 0.15f;
    // At least 0.2 above the terrain, so that the ground does not swallow the ring; a unit
    // standing higher, as on a bridge, keeps its own height.
    const KC_Vector3f locFeet(p.x, std::max(p.y, locGround + 0.2f), p.z);
    ourOverlayHooks.myRing(locFeet, 0.75f, locWidth, 10, aColor);
    return true;
  }
  if (!ourOverlayHooks.myBox)
    return false;
  const KC_Matrix33* m = aUnit.GetOrientation();
  const ZAVO_CollisionObject* locShape = aUnit.GetCollisionObject().GetObject();
  if (!m || !locShape)
    return false;
  KC_Vector3f locHalf = *locShape->GetExtents();
  // Widened sideways so that the lines stand clear of the hull; the height stays as it is. The
  // widened values also enter the lowest point below.
  locHalf.x += 0.2f;
  locHalf.z += 0.2f;
  // The box's base stands half a unit above its lowest point.
  const float locLowest = p.y - std::fabs(m->myXAxis.y) * locHalf.x - std::fabs(m->myYAxis.y) * locHalf.y -
                          std::fabs(m->myZAxis.y) * locHalf.z;
  const KC_Vector3f locBase(p.x, locLowest + 0.5f, p.z);
  // Up to 2 units above the terrain the box tilts with the unit. Over ground at 10, a base at 11.5
  // takes this branch and one at 12.5 the level box below.
  if (locBase.y - locGround <= 2.0f)
  {
    ourOverlayHooks.myBox(m->myXAxis, m->myYAxis, m->myZAxis, locBase, locHalf, 0.3f, true, aColor);
    return true;
  }
  // Raised: turned level about the unit's heading.
  KC_Vector3f z(m->myZAxis.x, 0.0f, m->myZAxis.z);
  const float l = std::sqrt(z.x * z.x + z.z * z.z);
  // A unit pointing straight up or down has no heading on the ground plane; the fixed axis avoids
  // dividing by zero.
  z = l > 0.0f ? KC_Vector3f(z.x / l, 0.0f, z.z / l) : KC_Vector3f(0.0f, 0.0f, 1.0f);
  // Perpendicular to the heading on the ground plane: a heading of (0, 0, 1) gives (1, 0, 0), so
  // the three axes stay at right angles.
  const KC_Vector3f x(z.z, 0.0f, -z.x);
  ourOverlayHooks.myBox(x, KC_Vector3f(0.0f, 1.0f, 0.0f), z, locBase, locHalf, 0.0f, false, aColor);
  return true;
}

void SYP_UnitSelection::DrawSelectionMarkers(uint32_t aColor)
{
  for (int i = 0; i < mySelection.Count(); ++i)
    if (const SYP_PredefinedSquad* s = mySelection.GetSquad(i))
      for (int m = 0; m < s->Count(); ++m)
        if (const SYP_Unit* u = s->GetUnit(m))
          DrawSelectionMarker(aColor, *u);
}

void SYP_UnitSelection::DrawSelectionMarkersInOwnColours()
{
  for (int i = 0; i < mySelection.Count(); ++i)
    if (const SYP_PredefinedSquad* s = mySelection.GetSquad(i))
      for (int m = 0; m < s->Count(); ++m)
        if (const SYP_Unit* u = s->GetUnit(m))
          DrawSelectionMarker(u->GetColour(2), *u);
}

// ---- Health bars --------------------------------------------------------------------------------------

bool SYP_UnitSelection::DrawHealthBar(KG_GuiDrawer* aDrawer, int aFillPrefab, int aBackPrefab, SYP_Unit& aUnit,
                                      const KC_Vector3f* aSquadAnchor)
{
  // True means that at least the bar's back was queued. Invisible and inactive units are refused
  // here, so callers such as DrawTeamHealthBars need not test for them.
  if (!aDrawer || !aUnit.IsVisible() || !aUnit.IsActive())
    return false;
  float locValue = (float)aUnit.GetHealth();
  float locMaximum = aUnit.GetUnitType() ? (float)aUnit.GetUnitType()->GetHealth() : 0.0f;
  KC_Vector3f locAnchor = locDrawnPosition(aUnit);
  locAnchor.y += myIconOffset + locHealthBarLift;
  // With a squad anchor an infantry unit shows the health of its whole squad at the common anchor.
  // Members drawn this way land on the same rectangle and look like one bar. If the squad is not
  // found, the unit's own health is shown at that anchor.
  if (aSquadAnchor && locIsInfantry(aUnit))
  {
    if (const SYP_PredefinedSquad* s = SYP_UnitContainer::GetSquad(aUnit.GetSquadId()))
    {
      locValue = (float)s->GetTotalHealth();
      locMaximum = s->GetMaxHealth();
    }
    locAnchor = *aSquadAnchor;
  }
  if (locMaximum <= 0.0f)
    return false;
  uint32_t locAlpha = 0;
  // A running fade decides the alpha; otherwise a selected unit's bar is opaque and any other's
  // half transparent.
  if (!locFadeAlpha(aUnit, locAlpha))
    locAlpha = mySelection.ContainsUnit(aUnit) ? 0xFFu : 0x80u;
  // The bar's anchor is tested, not the unit: a unit behind a low ridge keeps its bar as long as
  // the anchor shows above it.
  if (IsHiddenByTerrain(locAnchor))
    return false;
  float x, y, locDepth;
  if (!locProject(locAnchor, x, y, locDepth))
    return false;
  // Sizes and position are snapped separately, so that the bar keeps the same pixel size while the
  // unit moves.
  const float w = SnapToPixels(aDrawer, ourHealthBarWidth, true, false);
  const float h = SnapToPixels(aDrawer, ourHealthBarHeight, true, true);
  x = SnapToPixels(aDrawer, x, false, false);
  y = SnapToPixels(aDrawer, y, false, true);
  // Centred on x and standing above y. With y at 0.5 and a height of 6/768 the bar runs from about
  // 0.4862 down to 0.494.
  float locRect[4] = {x - w / 2.0f, y - h - locBarGap, x + w / 2.0f, y - locBarGap};
  aDrawer->DrawPrefab((uint32_t)aBackPrefab, locRect, locWithAlpha(0xFFFFFFFFu, locAlpha), false);
  if (locValue > 0.00001f && locMaximum > 0.00001f)
  {
    // The fill goes over the back already queued and grows from the left edge: 40 of 80 health
    // covers half the width. The ratio is capped at 1, so health above the maximum does not run
    // past the back.
    locRect[2] = locRect[0] + w * std::min(1.0f, locValue / locMaximum);
    aDrawer->DrawPrefab((uint32_t)aFillPrefab, locRect, locWithAlpha(aUnit.GetColour(2), locAlpha), false);
  }
  return true;
}

void SYP_UnitSelection::DrawSelectionHealthBars(KG_GuiDrawer* aDrawer, int aFillPrefab, int aBackPrefab,
                                                SYP_Unit* aHovered)
{
  // A hovered passenger has its bar when its carrier shows its passengers.
  const SYP_Unit* locCarrier = aHovered ? aHovered->GetTransport() : nullptr;
  if (aHovered && (!locCarrier || (locCarrier->GetContainer() && locCarrier->GetContainer()->ShowsOccupants())))
    DrawHealthBar(aDrawer, aFillPrefab, aBackPrefab, *aHovered, nullptr);
  for (int i = 0; i < mySelection.Count(); ++i)
  {
    const SYP_PredefinedSquad* s = mySelection.GetSquad(i);
    if (!s)
      continue;
    KC_Vector3f locAnchor = s->GetCenter();
    // One anchor for the whole squad, raised slightly more than the anchor of a single unit's bar.
    locAnchor.y += myIconOffset + 4.6f;
    const bool locInfantry = s->GetUnitType() && s->GetUnitType()->GetType() == SYCO_UnitType::TYPE_INFANTRY;
    for (int m = 0; m < s->Count(); ++m)
    {
      SYP_Unit* u = s->GetUnit(m);
      // The hovered unit was dealt with above and is left out here, so its bar is not drawn twice.
      if (u && u != aHovered)
        DrawHealthBar(aDrawer, aFillPrefab, aBackPrefab, *u, locInfantry ? &locAnchor : nullptr);
    }
  }
}

void SYP_UnitSelection::DrawAllHealthBars(KG_GuiDrawer* aDrawer, int aFillPrefab, int aBackPrefab)
{
  const SYP_UnitContainer* locUnits = SYP_UnitContainer::ourUnitContainer;
  if (!aDrawer || !locUnits)
    return;
  for (int id = 0; id < SYP_UnitContainer::MAX_UNITS; ++id)
  {
    SYP_Unit* u = locUnits->GetUnit(id);
    if (!u || !u->IsVisible() || !u->IsActive())
      continue;
    KC_Vector3f locCentre = *u->GetPosition();
    locCentre.y += (u->GetUnitType() ? u->GetUnitType()->GetRadius() : 0.0f) * 0.5f;
    float x, y, locDepth;
    // Only the result matters here: a unit whose centre does not project is skipped, while
    // DrawHealthBar projects the bar's own, higher anchor. Without a squad anchor each infantryman
    // shows his own health.
    if (!locProject(locCentre, x, y, locDepth))
      continue;
    DrawHealthBar(aDrawer, aFillPrefab, aBackPrefab, *u, nullptr);
  }
}

void SYP_UnitSelection::DrawTeamHealthBars(KG_GuiDrawer* aDrawer, int aFillPrefab, int aBackPrefab)
{
  const SYP_UnitContainer* locUnits = SYP_UnitContainer::ourUnitContainer;
  if (!aDrawer || !locUnits)
    return;
  for (int id = 0; id < SYP_UnitContainer::MAX_UNITS; ++id)
  {
    SYP_Unit* u = locUnits->GetUnit(id);
    const SYCO_PlayerInfo* locLocal = u ? u->GetLocalPlayerInfo() : nullptr;
    // The viewer is found through the unit itself; a unit without local player information is
    // skipped, as its side cannot be compared.
    if (!u || !locLocal || u->GetTeam() != locLocal->GetTeam())
      continue;
    const SYP_PredefinedSquad* s = locIsInfantry(*u) ? SYP_UnitContainer::GetSquad(u->GetSquadId()) : nullptr;
    if (s)
    {
      KC_Vector3f locAnchor = s->GetCenter();
      locAnchor.y += myIconOffset + 4.6f;
      DrawHealthBar(aDrawer, aFillPrefab, aBackPrefab, *u, &locAnchor);
    }
    else
      DrawHealthBar(aDrawer, aFillPrefab, aBackPrefab, *u, nullptr);
  }
}

// ---- Experience icons ---------------------------------------------------------------------------------

bool SYP_UnitSelection::DrawExperienceIcon(KG_GuiDrawer* aDrawer, uint32_t aColor, const SYP_Unit& aUnit,
                                           const KC_Vector3f& anAnchor)
{
  // The level indexes the five prefab names directly, so anything outside 0 to 4 must be stopped
  // before the array is read.
  const int locLevel = aUnit.GetExperienceLevel();
  if (!aDrawer || !ourShowUnitOverlaysFlag || locLevel < 0 || locLevel > 4 || myExperiencePrefabs[locLevel].GetLength() == 0)
    return false;
  float x, y, locDepth;
  if (!locProject(anAnchor, x, y, locDepth))
    return false;
  const int locPrefab = aDrawer->GetPrefabIndex(myExperiencePrefabs[locLevel].GetString());
  float w = 0.0f, h = 0.0f;
  aDrawer->GetPrefabPartSize((uint32_t)locPrefab, 8, w, h);
  // Written as a negation so that a NaN width is refused as well as zero; the next step divides by
  // it.
  if (!(w > 0.0f))
    return false;
  // The height that goes with myIconMaxSize at the prefab's own proportions: a 32 x 16 part and a
  // size of 0.02 give 0.01. The icon then spans 0.03 across and, with the default bar height, runs
  // from y - 0.055 to y - 0.045, above the health bar.
  const float locAspect = myIconMaxSize / w * h;
  const float locRect[4] = {x - 0.75f * myIconMaxSize, y - locAspect * 4.0f - ourHealthBarHeight - locBarGap,
                            x + 0.75f * myIconMaxSize, y - locAspect * 3.0f - ourHealthBarHeight - locBarGap};
  // Refuses an empty or inverted rectangle, as a size setting of zero gives.
  if (!(locRect[2] > locRect[0] && locRect[3] > locRect[1]))
    return false;
  aDrawer->DrawPrefab((uint32_t)locPrefab, locRect, aColor, false);
  return true;
}

void SYP_UnitSelection::DrawExperienceIcons(KG_GuiDrawer* aDrawer, const SYP_Unit* aHovered)
{
  const SYP_UnitContainer* locUnits = SYP_UnitContainer::ourUnitContainer;
  if (!aDrawer || !locUnits)
    return;
  for (int id = 0; id < SYP_UnitContainer::MAX_UNITS; ++id)
  {
    SYP_Unit* u = locUnits->GetUnit(id);
    if (!u || !u->IsVisible() || !u->IsActive())
      continue;
    const bool locSelected = mySelection.ContainsUnit(*u);
    const bool locOwn = u->GetOwnerRecord() && u->GetOwnerRecord() == u->GetLocalPlayerInfo();
    // Icons appear for selected units, the hovered one and those of the local player; the rest are
    // skipped.
    if (!locSelected && u != aHovered && !locOwn)
      continue;
    KC_Vector3f locAnchor = locDrawnPosition(*u);
    if (locIsInfantry(*u))
    {
      const SYP_PredefinedSquad* s = SYP_UnitContainer::GetSquad(u->GetSquadId());
      // The leader stands for the squad, giving one icon at its centre. As visibility was tested
      // before, a squad whose leader is not visible shows none.
      if (s && s->GetLeader() != u)
        continue;
      if (s)
        locAnchor = s->GetCenter();
    }
    locAnchor.y += myIconOffset + 4.6f;
    uint32_t locAlpha = 0xFFu;
    locFadeAlpha(*u, locAlpha);
    // Colour 2 is for selected units, 1 for the hovered one and 0 for others; a unit both selected
    // and hovered takes 2.
    DrawExperienceIcon(aDrawer, locWithAlpha(u->GetColour(locSelected ? 2 : (u == aHovered ? 1 : 0)), locAlpha), *u,
                       locAnchor);
  }
}

// ---- Unit icons ---------------------------------------------------------------------------------------

int SYP_UnitSelection::FindIconBitmap(KG_GuiDrawer& aDrawer, int aSlot, const char* aPath)
{
  // Bitmap indices belong to the drawer that loaded them, so a change of drawer resets the slots.
  // A slot holds -2 before its lookup, a negative result after a failed one and the index
  // otherwise. The path is read only at the lookup; whoever changes it must set the slot back to
  // -2.
  if (myIconDrawer != &aDrawer)
  {
    for (int i = 0; i <= NUM_TYPE_ICONS; ++i)
      myIconBitmaps[i] = -2;
    myIconDrawer = &aDrawer;
  }
  if (myIconBitmaps[aSlot] == -2)
  {
    // Looked up once: a missing file is reported once, not every frame.
    myIconBitmaps[aSlot] = aPath && aPath[0] ? aDrawer.AddBitmap(aPath) : -1;
    if (myIconBitmaps[aSlot] < 0 && aPath && aPath[0])
      KC_ERROR("SYP_UnitSelection::DrawUnitIcon(): the icon bitmap %s could not be loaded", aPath);
  }
  return myIconBitmaps[aSlot];
}

bool SYP_UnitSelection::DrawUnitIcon(KG_GuiDrawer* aDrawer, uint32_t aColor, SYP_Unit& aUnit,
                                     const KC_Vector3f& anAnchor, bool aHoveredFlag, float aCursorX, float aCursorY)
{
  float x, y, locDepth;
  if (!aDrawer || !locProject(anAnchor, x, y, locDepth))
    return false;
  y -= 4.0f * myIconMaxSize;
  const SYCO_PlayerInfo* locOwner = aUnit.GetOwnerRecord();
  const bool locOwn = locOwner && locOwner == aUnit.GetLocalPlayerInfo();
  // Own, hovered and selected units show the icon of their type at the big size; others get the
  // generic marker at the small one.
  const bool locBig = locOwn || aHoveredFlag || mySelection.ContainsUnit(aUnit);
  int locBitmap = -1;
  if (locBig)
  {
    const SYP_UnitContainer* locUnits = SYP_UnitContainer::ourUnitContainer;
    const int locType = aUnit.GetUnitType() ? aUnit.GetUnitType()->GetCombinedType() : -1;
    if (locUnits && locType >= 0 && locType < NUM_TYPE_ICONS)
      locBitmap = FindIconBitmap(*aDrawer, locType, locUnits->GetCombinedTypeIcon(locType));
  }
  else
    locBitmap = FindIconBitmap(*aDrawer, GENERIC_ICON, myGenericUnitMarker.GetString());
  // Covers both a failed lookup and an index the drawer does not hold. The unit's screen rectangle
  // is left as it was.
  if (locBitmap < 0 || locBitmap >= aDrawer->GetBitmapCount())
    return false;
  const float locHalf =
    SYP_ClientLayer::GetVisualConfig().GetMarkerSize(locOwner, locBig ? ZAVP_VisualConfig::MARKER_BIG
                                                                       : ZAVP_VisualConfig::MARKER_SMALL) *
    myIconMaxSize;
  // The marker size is used as half an edge, so the icon is twice that wide and high.
  const float locRect[4] = {x - locHalf, y - locHalf, x + locHalf, y + locHalf};
  aDrawer->DrawBitmap((uint32_t)locBitmap, locRect, aColor, false, 0.0f);
  // Kept on the unit as the area its icon covers, in screen fractions.
  aUnit.GetScreenRect() = KC_Rect{locRect[0], locRect[1], locRect[2], locRect[3]};

  const float locNow = KI_Time::ourCurrentTime;
  if (aCursorX >= locRect[0] && aCursorX <= locRect[2] && aCursorY >= locRect[1] && aCursorY <= locRect[3])
  {
    // The start is set only on entering, so the hover time keeps running while the cursor stays on
    // an icon.
    if (myHoverStart < 0.0f)
      myHoverStart = locNow;
    myHoverEnd = -1.0f;
    myRequestHoveredFlag = true;
  }
  else if (!myRequestWalkFlag)
    EndRequestHover(locNow);
  return true;
}

int SYP_UnitSelection::DrawUnitIcons(KG_GuiDrawer* aDrawer, const SYP_Unit* aHovered, float aCursorX,
                                     float aCursorY)
{
  const SYP_UnitContainer* locUnits = SYP_UnitContainer::ourUnitContainer;
  if (!aDrawer || !locUnits)
    return 0;
  int locDrawn = 0;
  // One walk over many icons: the shared hover ends only when none was hovered.
  myRequestWalkFlag = true;
  myRequestHoveredFlag = false;
  for (int id = 0; id < SYP_UnitContainer::MAX_UNITS; ++id)
  {
    SYP_Unit* u = locUnits->GetUnit(id);
    if (!u || !u->IsVisible() || !u->IsActive())
      continue;
    // Put off the screen first, so that units without an icon this time, such as squad members
    // other than the leader, do not keep the rectangle of an earlier call.
    u->GetScreenRect() = KC_Rect{-1.0f, -1.0f, -1.0f, -1.0f};
    KC_Vector3f locAnchor = locDrawnPosition(*u);
    if (locIsInfantry(*u))
    {
      const SYP_PredefinedSquad* s = SYP_UnitContainer::GetSquad(u->GetSquadId());
      if (s && s->GetLeader() != u)
        continue;
      if (s)
        locAnchor = s->GetCenter();
    }
    locAnchor.y += myIconOffset + 4.6f;
    const bool locSelected = mySelection.ContainsUnit(*u);
    const uint32_t locColor = u->GetColour(locSelected ? 2 : (u == aHovered ? 1 : 0));
    if (DrawUnitIcon(aDrawer, locColor, *u, locAnchor, u == aHovered, aCursorX, aCursorY))
      ++locDrawn;
  }
  myRequestWalkFlag = false;
  if (!myRequestHoveredFlag)
    EndRequestHover(KI_Time::ourCurrentTime);
  return locDrawn;
}

// ---- Request icons ------------------------------------------------------------------------------------

int SYP_UnitSelection::GetHoverTextLength(float aNow, int aTextLength) const
{
  // A negative start means that nothing is hovered. Half a second of hovering shows 50 characters
  // of an 80-character text, and the whole text stands after 0.8 seconds. The result stays between
  // 0 and the text's length.
  if (myHoverStart < 0.0f || aTextLength <= 0)
    return 0;
  // A hundred characters a second; the small margin keeps 0.25 s at 25
  // characters whatever the float rounding of the two times.
  const int n = (int)std::floor((aNow - myHoverStart) * 100.0f + 0.001f);
  return std::max(0, std::min(aTextLength, n));
}

bool SYP_UnitSelection::DrawRequestIcon(KG_GuiDrawer* aDrawer, int aFontIndex, const RequestIcon& aRequest,
                                        uint32_t aColor, SYP_Unit& aUnit, const KC_Vector3f& anAnchor,
                                        float aCursorX, float aCursorY, bool aButtonDownFlag)
{
  KC_Vector3f locLifted = anAnchor;
  // Two units higher than the anchor of the unit icons, so that both can be shown for the same
  // unit.
  locLifted.y += myIconOffset + 6.6f;
  float x, y, locDepth;
  if (!aDrawer || !ourShowUnitOverlaysFlag || !locProject(locLifted, x, y, locDepth))
    return false;
  float locSize[2] = {0.0f, 0.0f};
  aDrawer->GetBitmapSize(aRequest.myBitmap, locSize);
  // Size times scale is the reach to each side of the centre: a width of 0.02 at scale 0.5 gives
  // an icon 0.02 wide.
  const float hw = locSize[0] * aRequest.myScale, hh = locSize[1] * aRequest.myScale;
  const float locRect[4] = {x - hw, y - hh, x + hw, y + hh};
  if (aRequest.myBitmap >= 0 && aRequest.myBitmap < aDrawer->GetBitmapCount())
    aDrawer->DrawBitmap((uint32_t)aRequest.myBitmap, locRect, aColor, false, 0.0f);
  const float locNow = KI_Time::ourCurrentTime;
  const bool locInside = aCursorX >= locRect[0] && aCursorX <= locRect[2] && aCursorY >= locRect[1] &&
                         aCursorY <= locRect[3];
  if (locInside)
  {
    if (myHoverStart < 0.0f)
      myHoverStart = locNow;
    myHoverEnd = -1.0f;
  }
  else
  {
    // In a walk over many icons the hover ends only when none was hovered.
    if (!myRequestWalkFlag)
      EndRequestHover(locNow);
    return true;
  }
  // Tells the walk in DrawRequestIcons that an icon was under the cursor, so it does not end the
  // hover afterwards.
  myRequestHoveredFlag = true;
  const char* locText = aRequest.myText ? aRequest.myText : "";
  const int locLength = GetHoverTextLength(locNow, (int)std::strlen(locText));
  // The text is cut to the part revealed so far and kept in a member; it is not cleared when the
  // hover ends.
  myShownRequestText = KC_String(locText).Left(locLength);
  if (locLength > 0 && aFontIndex >= 0 && aFontIndex < aDrawer->GetFontCount())
  {
    const float locTextRect[4] = {locRect[2], locRect[1], locRect[2] + 0.3f, locRect[3]};
    aDrawer->DrawNarrowText(aFontIndex, locTextRect, myShownRequestText.GetString(), GetRequestTextColor(), false);
  }
  const SYCO_PlayerInfo* locLocal = aUnit.GetLocalPlayerInfo();
  const bool locOwnRequest = locLocal && ZAVP_Root::ourPlayer && aRequest.myPlayerSlot == ZAVP_Root::ourPlayer->GetSlot();
  // A watching client (a replay) accepts nothing.
  if (!aButtonDownFlag || ZAVP_Root::ourClientModeFlag || locOwnRequest || aRequest.myAcceptedFlag ||
      !ZAVP_Root::ourGame)
    return true;
  ZAVP_Root::ourGame->AcceptRequest(ZAVP_Root::ourPlayer, aRequest.myRequestId);
  // A support weapon request also opens the tactical aids before the weapon is started. Either
  // hook may be missing, and a negative weapon id starts nothing.
  if (aRequest.myKind == REQUEST_SUPPORT_WEAPON)
  {
    if (ourRequestHooks.myShowTacticalAids)
      ourRequestHooks.myShowTacticalAids(true);
    if (aRequest.mySupportWeaponId >= 0 && ourRequestHooks.myStartUsingSupportThing)
      ourRequestHooks.myStartUsingSupportThing(aRequest.mySupportWeaponId);
  }
  return true;
}

int SYP_UnitSelection::DrawRequestIcons(KG_GuiDrawer* aDrawer, int aFontIndex,
                                        const KC_GrowingArray<RequestIcon>& someRequests, const SYP_Unit* aHovered,
                                        float aCursorX, float aCursorY, bool aButtonDownFlag)
{
  const SYP_UnitContainer* locUnits = SYP_UnitContainer::ourUnitContainer;
  if (!aDrawer || !locUnits)
    return 0;
  int locDrawn = 0;
  myRequestWalkFlag = true;
  myRequestHoveredFlag = false;
  for (int id = 0; id < SYP_UnitContainer::MAX_UNITS; ++id)
  {
    SYP_Unit* u = locUnits->GetUnit(id);
    if (!u || !u->IsVisible() || !u->IsActive())
      continue;
    const RequestIcon* locRequest = nullptr;
    // The first request of the unit not yet accepted is taken, so several requests for one unit
    // show as one icon.
    for (int r = 0; r < someRequests.Count() && !locRequest; ++r)
      if (someRequests[r].myUnitId == u->GetUnitId() && !someRequests[r].myAcceptedFlag)
        locRequest = &someRequests[r];
    if (!locRequest)
      continue;
    KC_Vector3f locAnchor = locDrawnPosition(*u);
    // The request names a single unit, so there is no test for the leader: any member can carry
    // it, and the icon stands at the squad's centre.
    if (locIsInfantry(*u))
      if (const SYP_PredefinedSquad* s = SYP_UnitContainer::GetSquad(u->GetSquadId()))
        locAnchor = s->GetCenter();
    const bool locSelected = mySelection.ContainsUnit(*u);
    const uint32_t locColor = u->GetColour(locSelected ? 2 : (u == aHovered ? 1 : 0));
    if (DrawRequestIcon(aDrawer, aFontIndex, *locRequest, locColor, *u, locAnchor, aCursorX, aCursorY,
                        aButtonDownFlag))
      ++locDrawn;
  }
  myRequestWalkFlag = false;
  if (!myRequestHoveredFlag)
    EndRequestHover(KI_Time::ourCurrentTime);
  return locDrawn;
}

void SYP_UnitSelection::EndRequestHover(float aNow)
{
  // Only the change from hovering to not hovering records the time; repeated calls keep the first
  // end. Negative values mean unset, so the times passed in must not be negative.
  if (myHoverStart >= 0.0f && myHoverEnd < 0.0f)
    myHoverEnd = aNow;
  myHoverStart = -1.0f;
}

// ---- Reload bars --------------------------------------------------------------------------------------

bool SYP_UnitSelection::DrawDeviationCircle(KG_GuiDrawer* aDrawer, const KC_Vector3f& aTarget)
{
  if (!aDrawer || !ourOverlayHooks.myProject || !ourOverlayHooks.myCameraPosition || !ourOverlayHooks.myFieldOfView)
    return false;
  // The most precise squad decides.
  bool locFoundFlag = false;
  float locAngle = 0.0f;
  float locDistance = 0.0f;
  for (int i = 0; i < mySelection.Count(); ++i)
  {
    const SYP_PredefinedSquad* locSquad = mySelection.GetSquad(i);
    float a = 0.0f, d = 0.0f;
    if (!locSquad || !locSquad->GetSmallestDeviation(aTarget, SYP_Unit::ourAccuracyModel, a, d))
      continue;
    // Replaced only by a strictly smaller angle, so on a tie the squad earlier in the selection
    // stays. The distance is kept with its angle, as the radius needs both from the same squad.
    if (locFoundFlag && !(a < locAngle))
      continue;
    locFoundFlag = true;
    locAngle = a;
    locDistance = d;
  }
  float x = 0.0f, y = 0.0f, locDepth = 0.0f;
  KC_Vector3f locCamera;
  if (!locFoundFlag || !ourOverlayHooks.myProject(aTarget, x, y, locDepth) ||
      !ourOverlayHooks.myCameraPosition(locCamera))
    return false;
  const float locViewDistance = (aTarget - locCamera).Length();
  const float locTanFov = std::tan(ourOverlayHooks.myFieldOfView());
  // Stops a zero, negative or NaN divisor before the division below.
  if (!(locViewDistance * locTanFov > 0.0f))
    return false;
  // The deviation's radius at the target, as a share of the view's width there.
  const float locRadius = std::tan(locAngle) * locDistance;
  const float locCentre[2] = {x, y};
  aDrawer->DrawArc(locCentre, 2.0f * locRadius / (locViewDistance * locTanFov), 0.002f, 0.0f, 6.2831855f,
                   SYP_ClientLayer::GetVisualConfig().GetSelfColor(2));
  return true;
}

void SYP_UnitSelection::DrawReloadBars(KG_GuiDrawer* aDrawer, int aPrefab)
{
  const SYP_UnitContainer* locUnits = SYP_UnitContainer::ourUnitContainer;
  if (!aDrawer || !locUnits)
    return;
  for (int id = 0; id < SYP_UnitContainer::MAX_UNITS; ++id)
  {
    SYP_Unit* u = locUnits->GetUnit(id);
    if (!u || !u->GetShooter() || !u->IsVisible() || !u->IsActive())
      continue;
    const float locProgress = u->GetShooter()->GetReloadProgress();
    // Hides the bar just after a reload begins and once it is complete. The negated form also
    // skips a NaN.
    if (!(locProgress > 0.05f && locProgress < 1.0f))
      continue;
    const float locRadius = u->GetUnitType() ? u->GetUnitType()->GetRadius() : 0.0f;
    KC_Vector3f locCentre = locDrawnPosition(*u);
    locCentre.y += locRadius * 0.5f;
    float x, y, locDepth;
    if (!locProject(locCentre, x, y, locDepth))
      continue;
    // The radius as it shows at the unit's depth.
    const float locTop = y + (locDepth > 0.0f ? locRadius / locDepth : 0.0f) + 0.0035f;
    float locRect[4] = {x - 0.02f, locTop, x + 0.02f, locTop + 0.007f};
    aDrawer->DrawPrefab((uint32_t)aPrefab, locRect, 0xFFFFFFFFu, false);
    // The same prefab is queued again in grey over the white bar, from the left: at half progress
    // it ends at x, the middle.
    locRect[2] = locRect[0] + 0.04f * locProgress;
    aDrawer->DrawPrefab((uint32_t)aPrefab, locRect, 0xFFA0A0A0u, false);
  }
}

// ---- Passenger markers --------------------------------------------------------------------------------

float SYP_UnitSelection::GetPassengerMarkerSize(float aSquaredDistance)
{
  // The limits are squares of 200, 100, 75, 50, 25 and 15 units, which spares the caller a square
  // root. At 60 units the square is 3600, above 2500, so the size is 0.008. The tests must stay in
  // falling order, as the first that holds decides.
  if (aSquaredDistance > 40000.0f)
    return 0.002f;
  if (aSquaredDistance > 10000.0f)
    return 0.004f;
  if (aSquaredDistance > 5625.0f)
    return 0.006f;
  if (aSquaredDistance > 2500.0f)
    return 0.008f;
  if (aSquaredDistance > 625.0f)
    return 0.012f;
  if (aSquaredDistance > 225.0f)
    return 0.014f;
  return 0.016f;
}

bool SYP_UnitSelection::DrawPassengerBox(KG_GuiDrawer* aDrawer, int aPrefab, const SYP_Unit& aUnit)
{
  if (!aDrawer || !aUnit.GetContainer() || aUnit.GetContainer()->GetOccupants().Count() <= 0)
    return false;
  float x, y, locDepth;
  if (!locProject(locDrawnPosition(aUnit), x, y, locDepth))
    return false;
  const float locRadius = aUnit.GetUnitType() ? aUnit.GetUnitType()->GetRadius() : 0.0f;
  // Raised by the radius as it shows at the unit's depth.
  y -= locDepth > 0.0f ? locRadius / locDepth : 0.0f;
  // A square of 0.024 in screen fractions, beginning 0.026 below the raised point.
  const float locRect[4] = {x - 0.012f, y + 0.026f, x + 0.012f, y + 0.05f};
  aDrawer->DrawPrefab((uint32_t)aPrefab, locRect, aUnit.GetColour(2), false);
  return true;
}

void SYP_UnitSelection::DrawPassengerMarkers(KG_GuiDrawer* aDrawer, int aPrefab)
{
  const SYP_UnitContainer* locUnits = SYP_UnitContainer::ourUnitContainer;
  KC_Vector3f locCamera(0.0f, 0.0f, 0.0f);
  // Unlike the passenger box, these markers need the camera, since their size depends on the
  // distance to it.
  if (!aDrawer || !locUnits || !ourOverlayHooks.myCameraPosition || !ourOverlayHooks.myCameraPosition(locCamera))
    return;
  for (int id = 0; id < SYP_UnitContainer::MAX_UNITS; ++id)
  {
    SYP_Unit* u = locUnits->GetUnit(id);
    if (!u || !u->GetContainer() || !u->IsVisible() || !u->IsActive() || u->GetOwnerRecord() != u->GetLocalPlayerInfo())
      continue;
    if (u->GetContainer()->GetOccupants().Count() <= 0)
      continue;
    const KC_Vector3f p = locDrawnPosition(*u);
    float x, y, locDepth;
    if (!locProject(p, x, y, locDepth))
      continue;
    const KC_Vector3f d = p - locCamera;
    const float a = GetPassengerMarkerSize(d.x * d.x + d.y * d.y + d.z * d.z);
    const float locRadius = u->GetUnitType() ? u->GetUnitType()->GetRadius() : 0.0f;
    // The marker starts its own size plus a small gap below the raised point and lies to the left
    // of the unit's centre, from x - a to x.
    const float locTop = y - (locDepth > 0.0f ? locRadius / locDepth : 0.0f) + a + 0.002f;
    const float locRect[4] = {x - a, locTop, x, locTop + a};
    aDrawer->DrawPrefab((uint32_t)aPrefab, locRect, u->GetColour(2), false);
  }
}
