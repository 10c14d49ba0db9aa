/*
 * Turns a target and a direction into one slot per unit or squad. The Arrange methods work out a
 * radius per entry, let a layout append the slots in the same order and then, if asked, have
 * ResolvePositions look for passable, free ground near each slot. Index i stands for the same unit
 * in the unit, radius and position lists, which is why null entries are kept rather than skipped.
 * While a resolution runs, myMaxUnitRadius holds a radius shared by the occupation queries. Grid
 * filling and snapping also work on their own.
 */
#include "syp_unitformation.h"

#include "kc_debug.h"
#include "kc_vector2f.h"
#include "syco_missioninfo.h"
#include "syco_unittype.h"
#include "syp_predefinedsquad.h"
#include "syp_unit.h"
#include "syp_unitcontainer.h"
#include "zavo_navmeshmanager.h"
#include "zavp_coverpositiongrid.h"
#include "zavo_triangle_container.h"
#include "zavp_root.h"

#include <algorithm>
#include <cmath>

namespace
{
  const float locTwoPi = 6.2831855f;
  // The candidate search around a position: rings 10 apart below this radius.
  const float locSearchLimit = 164.7f;
  const float locRingStep = 10.0f;
  // Beyond this distance from the layout position the search turns round.
  const float locTurnDistance = 30.0f;

  // Turns v about the vertical axis by anAngle (clockwise seen from above).
  KC_Vector3f locTurn(const KC_Vector3f& v, float anAngle)
  {
    // Headings grow the same way: north (0, 0, 1) turned by a quarter becomes east (1, 0, 0).
    const float c = std::cos(anAngle), s = std::sin(anAngle);
    return KC_Vector3f(v.x * c + v.z * s, v.y, v.z * c - v.x * s);
  }

  // The side vector of the layouts: the direction turned by a quarter turn,
  // pointing toward +x.
  KC_Vector3f locSide(const KC_Vector3f& aDirection, float anAngle)
  {
    KC_Vector3f s = locTurn(aDirection, anAngle);
    // Opposite directions get the same side vector, so the order of units along a row does not
    // mirror when the direction reverses. North and south both give roughly (1, 0, 0).
    if (s.x < 0.0f)
      s = KC_Vector3f(-s.x, -s.y, -s.z);
    return s;
  }

  float locTypeRadius(const SYP_Unit* aUnit)
  {
    return aUnit && aUnit->GetUnitType() ? aUnit->GetUnitType()->GetRadius() : 0.0f;
  }

  int locPathType(const SYP_Unit* aUnit)
  {
    // A null unit answers 6, which locIsSpecial accepts, so empty entries skip the mesh tests.
    return aUnit ? aUnit->GetPathType() : 6;
  }

  // Helicopters and the further air types skip the navigation tests.
  bool locIsSpecial(const SYP_Unit* aUnit)
  {
    const int p = locPathType(aUnit);
    return p == 3 || p == 5 || p == 6;
  }

  const ZAVO_Triangle_Container* locBlockingMesh(const SYP_Unit* aUnit)
  {
    const ZAVO_NavMeshManager* m = ZAVO_NavMeshManager::GetInstance();
    // Each null answer here is read by locIsBlocked as open ground.
    if (!m || !aUnit)
      return nullptr;
    const int i = aUnit->GetNavMeshIndex();
    if (i < 0 || i >= m->GetNumPathTypes())
      return nullptr;
    return m->GetBlockingMesh(i);
  }

  bool locIsBlocked(const SYP_Unit* aUnit, float anX, float aZ)
  {
    const ZAVO_Triangle_Container* c = locBlockingMesh(aUnit);
    return c && c->GetTriangle(KC_Vector2f(anX, aZ)) != nullptr;
  }

  bool locIsLineBlocked(const SYP_Unit* aUnit, const KC_Vector3f& aFrom, const KC_Vector3f& aTo)
  {
    const ZAVO_NavMeshManager* m = ZAVO_NavMeshManager::GetInstance();
    if (!m || !aUnit)
      return false;
    const int i = aUnit->GetNavMeshIndex();
    if (i < 0 || i >= m->GetNumPathTypes())
      return false;
    return m->SegmentCrossesBlocking(KC_Vector2f(aFrom.x, aFrom.z), KC_Vector2f(aTo.x, aTo.z), i);
  }

  bool locContains(const KC_GrowingArray<SYP_Unit*>& someUnits, const SYP_Unit* aUnit)
  {
    for (int i = 0; i < someUnits.Count(); ++i)
      if (someUnits[i] == aUnit)
        return true;
    return false;
  }

  // The path type of the unit's type, which the occupation test compares.
  int locPathTypeOfType(const SYP_Unit* aUnit)
  {
    return aUnit && aUnit->GetUnitType() ? aUnit->GetUnitType()->GetPathType() : -1;
  }

  float locDistanceXZ(const KC_Vector3f& a, const KC_Vector3f& b)
  {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
  }
}

// A negative myMaxUnitRadius means that no resolution is running.
SYP_UnitFormation::SYP_UnitFormation() : myFormationType(FORMATION_LINE), myMaxUnitRadius(-1.0f), myScanFlag(false) {}

void SYP_UnitFormation::SetFormationType(int aType)
{
  // FORMATION_CURRENT stands for the stored type, so storing it would leave ArrangeSquads nothing
  // to replace it with.
  if (aType != FORMATION_CURRENT)
    myFormationType = aType;
}

void SYP_UnitFormation::ArrangeSquads(const KC_Vector3f& aFrom, const KC_Vector3f& aTarget,
                                      const KC_Vector3f& aDirection,
                                      const KC_GrowingArray<SYP_PredefinedSquad*>& someSquads,
                                      SYP_OrderPositionList& anOut, int aPathType, float aSpacing, int aType,
                                      bool aResolveFlag)
{
  (void)aFrom;
  (void)aPathType;
  const int n = someSquads.Count();
  KC_GrowingArray<SYP_Unit*> locLeaders(n > 0 ? n : 1, 16);
  for (int i = 0; i < n; ++i)
    locLeaders.Add(someSquads[i] ? someSquads[i]->GetLeader() : nullptr);

  // The dominant horizontal component of the direction is made non-negative.
  KC_Vector3f d = aDirection;
  // Opposite directions share one layout and one heading: (0, 0, -1) becomes (0, 0, 1). When both
  // components are equally large, the sign of x decides.
  if ((std::fabs(d.z) > std::fabs(d.x) && d.z < 0.0f) || (std::fabs(d.z) <= std::fabs(d.x) && d.x < 0.0f))
    d = KC_Vector3f(-d.x, -d.y, -d.z);

  int locType = aType == FORMATION_CURRENT ? myFormationType : aType;
  if (locType != FORMATION_BOX && locType != FORMATION_LINE && locType != FORMATION_CIRCLE)
  {
    KC_ERROR("SYP_UnitFormation::ArrangeSquads(): unknown formation type %d, laid out as a box", locType);
    locType = FORMATION_BOX;
  }

  SYP_RadiusList locRadii(n > 0 ? n : 1);
  for (int i = 0; i < n; ++i)
  {
    const SYP_PredefinedSquad* q = someSquads[i];
    float r = 0.0f;
    if (q)
    {
      const SYP_Unit* locLeader = locLeaders[i];
      const SYCO_UnitType* locSquadType = q->GetUnitType();
      // In a box, a squad known not to be infantry gets room for a square of its own members: 5
      // initial members and a leader radius of 3 give (3 + 1) * ceil(2.24) = 12, before spacing.
      // Without members or a leader it gets 0. Other cases use the squad's footprint.
      if (locType == FORMATION_BOX && locSquadType &&
          locSquadType->GetUnitCategory() != SYCO_UnitType::CATEGORY_INFANTRY)
        r = q->Count() == 0 || !locLeader ? 0.0f
                                          : (locLeader->GetCollisionRadius() + 1.0f) *
                                              (float)(int)std::ceil(std::sqrt((float)q->GetInitialMemberCount()));
      else
        r = q->GetFootprintRadius();
    }
    locRadii.Add(r * aSpacing);
  }

  if (locType == FORMATION_BOX)
    MakeBox(aTarget, d, locLeaders, anOut, locRadii);
  else if (locType == FORMATION_LINE)
    MakeLine(aTarget, d, locLeaders, anOut, locRadii);
  else
    MakeCircle(aTarget, d, locLeaders, anOut, locRadii);

  // ResolvePositions pairs leader i with anOut[i] from index 0, so anOut has to come in empty when
  // resolving. No snapping is asked for, which leaves the radius of 10 without effect.
  if (aResolveFlag)
    ResolvePositions(KC_Vector3f(aTarget.x, 0.0f, aTarget.z), locLeaders, anOut, false, 10.0f);
}

void SYP_UnitFormation::ArrangeSquadUnits(const KC_Vector3f& aCenter, const KC_Vector3f& aDirection,
                                          const SYP_PredefinedSquad& aSquad, SYP_OrderPositionList& anOut,
                                          int aPathType, float aSpacing, int aType, bool aResolveFlag,
                                          bool aSnapWantedFlag, float aSnapRadius, bool aNoSnapFlag)
{
  (void)aPathType;
  const int n = aSquad.Count();
  KC_GrowingArray<SYP_Unit*> locUnits(n > 0 ? n : 1, 8);
  SYP_RadiusList locRadii(n > 0 ? n : 1);
  for (int i = 0; i < n; ++i)
  {
    SYP_Unit* u = aSquad.GetUnit(i);
    locUnits.Add(u);
    // The extra 1 keeps neighbours apart: at a spacing of 1, two units side by side in a row have
    // 2 world units between their type radii.
    locRadii.Add((locTypeRadius(u) + 1.0f) * aSpacing);
  }
  int locType = aType;
  // The stored formation type is not consulted here, so callers pass one of the three layouts
  // themselves.
  if (locType != FORMATION_BOX && locType != FORMATION_LINE && locType != FORMATION_CIRCLE)
  {
    KC_ERROR("SYP_UnitFormation::ArrangeSquadUnits(): unknown formation type %d, laid out as a box", locType);
    locType = FORMATION_BOX;
  }
  if (locType == FORMATION_BOX)
    MakeBox(aCenter, aDirection, locUnits, anOut, locRadii);
  else if (locType == FORMATION_LINE)
    MakeLine(aCenter, aDirection, locUnits, anOut, locRadii);
  else
    MakeCircle(aCenter, aDirection, locUnits, anOut, locRadii);
  if (aResolveFlag)
    ResolvePositions(KC_Vector3f(aCenter.x, 0.0f, aCenter.z), locUnits, anOut, aSnapWantedFlag && !aNoSnapFlag,
                     aSnapRadius);
}

// ---- Layouts ------------------------------------------------------------------------------------

void SYP_UnitFormation::MakeLine(const KC_Vector3f& aTarget, const KC_Vector3f& aDirection,
                                 const KC_GrowingArray<SYP_Unit*>& someObjects, SYP_OrderPositionList& anOut,
                                 const SYP_RadiusList& someRadii)
{
  const int n = someObjects.Count();
  float w = 0.0f;
  for (int i = 0; i < n; ++i)
    w += 2.0f * someRadii[i];
  const KC_Vector3f s = locSide(aDirection, 1.57f);
  const float locHeading = std::atan2(aDirection.x, aDirection.z);
  float a = 0.0f;
  for (int i = 0; i < n; ++i)
  {
    const float r = someRadii[i];
    a += r;
    SYP_OrderPosition p;
    // The offset a stands at the middle of each slot, counted from the +s end. Radii 2, 3, 2 give
    // a width of 14 and offsets of 5, 0 and -5 along s, so neighbours touch and the row is centred
    // on the target.
    p.myPosition = aTarget + s * (w * 0.5f) - s * a;
    p.myRadius = r;
    p.myHeading = locHeading;
    anOut.Add(p);
    a += r;
  }
}

void SYP_UnitFormation::MakeBox(const KC_Vector3f& aTarget, const KC_Vector3f& aDirection,
                                const KC_GrowingArray<SYP_Unit*>& someObjects, SYP_OrderPositionList& anOut,
                                const SYP_RadiusList& someRadii)
{
  const int n = someObjects.Count();
  if (n == 0)
    return;
  // A lone object goes right on the target and keeps the constructor's radius and heading of 0.
  if (n == 1)
  {
    SYP_OrderPosition p;
    p.myPosition = aTarget;
    anOut.Add(p);
    return;
  }
  // Columns per row, rounded up: 5 objects give 3 columns, so rows of 3 and 2.
  const int c = (int)std::ceil(std::sqrt((float)n));
  const KC_Vector3f b(-aDirection.x, -aDirection.y, -aDirection.z);
  const KC_Vector3f s = locSide(aDirection, 1.570795f);
  // The final pass starts here, so slots already in anOut are not shifted again.
  const int locFirst = anOut.Count();
  KC_Vector3f o(0.0f, 0.0f, 0.0f);
  float locWidest = 0.0f, locDepth = 0.0f;
  for (int locRow = 0; locRow < n; locRow += c)
  {
    const int locEnd = std::min(n, locRow + c);
    float m = 0.0f, w = 0.0f;
    for (int i = locRow; i < locEnd; ++i)
    {
      m = std::max(m, someRadii[i]);
      w += 2.0f * someRadii[i];
    }
    // Half of the row's depth is added before placing and half after, so the objects sit on the
    // row's centre line and the largest one fits.
    o = o + b * m;
    KC_Vector3f p = o;
    for (int i = locRow; i < locEnd; ++i)
    {
      p = p + s * someRadii[i];
      SYP_OrderPosition locSlot;
      locSlot.myPosition = p;
      anOut.Add(locSlot);
      p = p + s * someRadii[i];
    }
    o = o + b * m;
    locWidest = std::max(locWidest, w);
    locDepth += m;
  }
  const float locHeading = std::atan2(aDirection.x, aDirection.z);
  for (int j = locFirst; j < anOut.Count(); ++j)
  {
    SYP_OrderPosition& p = anOut[j];
    p.myRadius = someRadii[j - locFirst];
    // Rows start at a common edge and only the widest is centred along s. With radii of 5, rows of
    // 3 and 2 get the offsets -10, 0, 10 and -10, 0.
    p.myPosition = p.myPosition + aTarget - s * (locWidest * 0.5f) - b * (locDepth * 0.5f);
    p.myHeading = locHeading;
  }
}

void SYP_UnitFormation::MakeCircle(const KC_Vector3f& aTarget, const KC_Vector3f& aDirection,
                                   const KC_GrowingArray<SYP_Unit*>& someObjects, SYP_OrderPositionList& anOut,
                                   const SYP_RadiusList& someRadii)
{
  const int n = someObjects.Count();
  if (someRadii.Count() != n)
  {
    KC_ERROR("SYP_UnitFormation::MakeCircle(): someRadiuses.Count() == someUnits.Count() fails (%d radii, %d units)",
             someRadii.Count(), n);
    return;
  }
  if (n == 0)
    return;
  float locSum = 0.0f;
  for (int i = 0; i < n; ++i)
    locSum += someRadii[i];
  // The slots' diameters laid end to end make the circumference, so the ring radius is the sum of
  // the radii over pi, widened by 30 percent. Four radii of 5 give 20 * 0.318 * 1.3, about 8.3.
  const float locRing = locSum * 0.31830987f * 1.3f;
  float a = std::atan2(aDirection.x, aDirection.z);
  const float locStep = locTwoPi / (float)n;
  for (int i = 0; i < n; ++i)
  {
    SYP_OrderPosition p;
    p.myPosition =
      aTarget + KC_Vector3f(locRing * std::sin(1.05f * a), 0.0f, locRing * std::cos(1.05f * a));
    p.myRadius = someRadii[i];
    p.myHeading = a;
    anOut.Add(p);
    a += locStep;
    if (a > locTwoPi)
      a -= locTwoPi;
  }
}

// ---- Free spots -----------------------------------------------------------------------------------

void SYP_UnitFormation::ResolvePositions(const KC_Vector3f& anAnchor, const KC_GrowingArray<SYP_Unit*>& someUnits,
                                         SYP_OrderPositionList& somePositions, bool aSnapFlag, float aSnapRadius)
{
  const int n = std::min(someUnits.Count(), somePositions.Count());
  if (n == 0)
    return;
  // The first unit's path type decides for the whole group. Snapped positions still go through the
  // search below and can be moved by it.
  if (aSnapFlag && locPathType(someUnits[0]) == 0)
    SnapWithin(someUnits, somePositions, aSnapRadius);

  // The largest type radius of the units about, for the grid queries of
  // IsOccupied while this runs.
  myMaxUnitRadius = FindMaxUnitRadius();
  // Units moved since the last frame are filed where they stand now.
  if (SYP_UnitContainer::ourUnitContainer)
    SYP_UnitContainer::ourUnitContainer->RefileUnits();

  // Accepts counts only slots marked here as taken. Units are placed in list order, and one that
  // finds no place does not hinder the later ones.
  KC_GrowingArray<bool> locPlaced(n, 1);
  for (int i = 0; i < n; ++i)
    locPlaced.Add(false);
  bool locFirstAnchorBlocked = false;
  for (int i = 0; i < n; ++i)
  {
    const SYP_Unit* u = someUnits[i];
    const bool locSpecial = locIsSpecial(u);
    const bool locAnchorBlocked = !locSpecial && locIsBlocked(u, anAnchor.x, anAnchor.z);
    if (i == 0 && locAnchorBlocked)
      locFirstAnchorBlocked = true;
    // When the first unit's anchor lies in blocking ground, the others search from where that unit
    // ended up instead of from their layout slots. This has to wait for i == 1, when slot 0 is
    // settled.
    if (i == 1 && locFirstAnchorBlocked)
    {
      for (int j = 1; j < n; ++j)
        somePositions[j].myPosition = somePositions[0].myPosition;
      locFirstAnchorBlocked = false;
    }
    const KC_Vector3f locStart = somePositions[i].myPosition;
    float vx = anAnchor.x - locStart.x, vz = anAnchor.z - locStart.z;
    const float locLength2 = vx * vx + vz * vz;
    if (locLength2 <= 1e-5f)
      vx = vz = 0.0f;
    else
    {
      const float l = std::sqrt(locLength2);
      vx /= l;
      vz /= l;
    }
    // A slot on the anchor has no direction toward it, so its search starts toward +z.
    if (vx == 0.0f && vz == 0.0f)
      vz = 1.0f;
    const KC_Vector3f v(vx, 0.0f, vz);

    KC_Vector3f locLast = locStart;
    float r = 0.0f;
    bool locFlipped = false;
    // Rings of 16 candidates are tried outwards from the slot. The first has radius 0, so a slot
    // that is already good stays put. If nothing below the limit is accepted, the position keeps
    // its value and the slot stays unplaced.
    while (r < locSearchLimit && !locPlaced[i])
    {
      KC_Vector3f w = v;
      for (int s = 0; s < 16; ++s)
      {
        // Once a candidate lies more than 30 away, the search restarts at radius 3 from the side
        // facing away from the anchor; later rings run at 13, 23 and so on up to 163. locFlipped
        // limits this to once per unit, as resetting the radius each time could keep the loop from
        // ending.
        if (!locFlipped && (locLast - locStart).Length() > locTurnDistance)
        {
          w = KC_Vector3f(-v.x, 0.0f, -v.z);
          locFlipped = true;
          r = 3.0f;
        }
        // The turns add up because w is kept between steps: 0, 1, 3, 6, 10, 15, 21 and so on, in
        // sixteenths of a circle. Modulo 16 these sums reach each of the 16 directions exactly
        // once, in scattered order. That holds because 16 is a power of two, so another step count
        // may miss directions.
        w = locTurn(w, (float)s * 0.39269909f);
        const KC_Vector3f c(locStart.x + w.x * r, locStart.y, locStart.z + w.z * r);
        locLast = c;
        if (Accepts(c, i, anAnchor, locAnchorBlocked, someUnits, somePositions, locPlaced, n))
        {
          somePositions[i].myPosition = c;
          locPlaced[i] = true;
          break;
        }
      }
      r += locRingStep;
    }
  }
  // Back to the idle value, so that a later IsOccupied call refreshes the grid and the maximum
  // itself.
  myMaxUnitRadius = -1.0f;
}

bool SYP_UnitFormation::Accepts(const KC_Vector3f& aCandidate, int anIndex, const KC_Vector3f& anAnchor,
                                bool anAnchorBlockedFlag, const KC_GrowingArray<SYP_Unit*>& someUnits,
                                const SYP_OrderPositionList& somePositions, const KC_GrowingArray<bool>& somePlaced,
                                int aCount) const
{
  const SYP_Unit* u = someUnits[anIndex];
  const bool locSpecial = locIsSpecial(u);
  if (!locSpecial && locIsBlocked(u, aCandidate.x, aCandidate.z))
    return false;
  if (!IsValidPosition(aCandidate, locPathType(u)))
    return false;
  // A lone unit needs a clear straight line from the anchor, unless the anchor itself is blocked,
  // and is not tested against other units. Larger groups are tested for room but not for the line.
  if (aCount < 2)
    return locSpecial || anAnchorBlockedFlag || !locIsLineBlocked(u, anAnchor, aCandidate);
  const float locRadius = locTypeRadius(u);
  // Units of the order may touch: radii 3 and 4 pass at a distance of exactly 7. The occupation
  // tests below refuse that same distance to an outside unit.
  for (int j = 0; j < aCount; ++j)
    if (j != anIndex && somePlaced[j] &&
        locDistanceXZ(somePositions[j].myPosition, aCandidate) < locRadius + locTypeRadius(someUnits[j]))
      return false;
  if (!u)
    return true;
  return myScanFlag ? !IsOccupiedByScan(aCandidate, someUnits, *u) : !IsOccupied(aCandidate, someUnits, *u);
}

float SYP_UnitFormation::FindMaxUnitRadius()
{
  float locMax = 0.0f;
  for (int i = 0; i < SYP_UnitContainer::MAX_UNITS; ++i)
    locMax = std::max(locMax, locTypeRadius(SYP_UnitContainer::LookupUnit(i)));
  return locMax;
}

bool SYP_UnitFormation::IsOccupied(const KC_Vector3f& aPoint, const KC_GrowingArray<SYP_Unit*>& someUnits,
                                   const SYP_Unit& aUnit) const
{
  const SYP_UnitContainer* locContainer = SYP_UnitContainer::ourUnitContainer;
  if (!locContainer)
    return false;
  // Every unit close enough to matter lies within the unit's radius plus the
  // largest radius about: only the grid cells that square touches are read
  // (widened a little against rounding at the cell edges).
  // Asked outside a resolution, the grid is brought up to date first.
  const bool locAlone = myMaxUnitRadius < 0.0f;
  if (locAlone)
    SYP_UnitContainer::ourUnitContainer->RefileUnits();
  // The stored maximum saves a walk over all units per candidate; a search that fails tries more
  // than 200 of them.
  const float locMaxRadius = locAlone ? FindMaxUnitRadius() : myMaxUnitRadius;
  const float locRadius = locTypeRadius(&aUnit);
  // A neighbour of the largest radius must still fall within reach: a radius of 3 and a maximum of
  // 8 give 11.01. Too small a maximum would miss units that overlap.
  const float locReach = locRadius + locMaxRadius + 0.01f;
  const bool locAir = locPathTypeOfType(&aUnit) == 3;
  auto locCell = [](float aValue) {
    const int c = (int)std::floor((aValue - SYP_UnitContainer::GRID_MINIMUM) / SYP_UnitContainer::GRID_CELL_SIZE);
    return std::clamp(c, 0, (int)SYP_UnitContainer::GRID_CELLS - 1);
  };
  const int c0 = locCell(aPoint.x - locReach), c1 = locCell(aPoint.x + locReach);
  const int r0 = locCell(aPoint.z - locReach), r1 = locCell(aPoint.z + locReach);
  const SYP_UnitContainer::UnitGrid& locGrid = locContainer->GetGrid();
  for (int c = c0; c <= c1; ++c)
    for (int r = r0; r <= r1; ++r)
    {
      const SYP_UnitContainer::UnitGrid::CellArray& locUnits = locGrid.GetCell(c, r);
      for (int i = 0; i < locUnits.Count(); ++i)
      {
        const SYP_Unit* o = locUnits[i];
        if (!o)
          continue;
        const KC_Vector3f& p = *o->GetPosition();
        const float dx = p.x - aPoint.x, dz = p.z - aPoint.z;
        if (dx * dx + dz * dz > locReach * locReach)
          continue;
        // Units of the order are left out, as their new slots are compared in Accepts. Air units
        // (path type 3) are blocked only by air units, and the rest only by the rest.
        if (locContains(someUnits, o) || !o->IsVisible() || (locPathTypeOfType(o) == 3) != locAir)
          continue;
        if (locDistanceXZ(aPoint, p) <= locRadius + locTypeRadius(o))
          return true;
      }
    }
  return false;
}

// Answers the same question as IsOccupied by looking up every unit id, so it depends neither on
// refiled cells nor on the maximum radius. Slower, as the list is walked again for each id.
bool SYP_UnitFormation::IsOccupiedByScan(const KC_Vector3f& aPoint, const KC_GrowingArray<SYP_Unit*>& someUnits,
                                           const SYP_Unit& aUnit)
{
  const float locRadius = locTypeRadius(&aUnit);
  const bool locAir = locPathTypeOfType(&aUnit) == 3;
  for (int i = 0; i < SYP_UnitContainer::MAX_UNITS; ++i)
  {
    bool locListed = false;
    for (int j = 0; j < someUnits.Count(); ++j)
      if (someUnits[j] && someUnits[j]->GetUnitId() == i)
        locListed = true;
    if (locListed)
      continue;
    const SYP_Unit* o = SYP_UnitContainer::LookupUnit(i);
    if (!o || !o->IsVisible())
      continue;
    if ((locPathTypeOfType(o) == 3) != locAir)
      continue;
    if (locDistanceXZ(aPoint, *o->GetPosition()) <= locRadius + locTypeRadius(o))
      return true;
  }
  return false;
}

bool SYP_UnitFormation::IsValidPosition(const KC_Vector3f& aPosition, int aPathType)
{
  // Playfield limits count in steps of 3 world units: a myMaxX of 100 allows x up to and including
  // 300. Without a mission the bounds are not tested, and without a navigation manager the ground
  // is not.
  if (const SYCO_MissionInfo* m = ZAVP_Root::ourMission)
  {
    const SYCO_MissionInfo::Playfield& p = m->GetPlayfield();
    if (aPosition.x < (float)p.myMinX * 3.0f || aPosition.x > (float)p.myMaxX * 3.0f ||
        aPosition.z < (float)p.myMinZ * 3.0f || aPosition.z > (float)p.myMaxZ * 3.0f)
      return false;
  }
  const ZAVO_NavMeshManager* locNav = ZAVO_NavMeshManager::GetInstance();
  return !locNav || locNav->IsPassable(aPosition, aPathType);
}

// ---- Grids and spots ------------------------------------------------------------------------------

bool SYP_UnitFormation::FillGrid(const KC_Vector3f& aStart, float aDirX, float aDirZ, SYP_OrderPositionList& anOut,
                                 int aCount, float aSpacing, int aPerRow, int aPathType)
{
  anOut.RemoveAll();
  // A refused call leaves anOut empty, not with its old content.
  if (aCount <= 0 || !IsValidPosition(KC_Vector3f(aStart.x, 0.0f, aStart.z), aPathType))
    return false;
  const int locRows = 33;
  float locRowX = aStart.x, locRowZ = aStart.z;
  int locTaken = 0;
  for (int k = 0; k < locRows && locTaken < aCount; ++k)
  {
    // Each row begins one spacing to the right and steps left: facing north with a spacing of 10
    // and three per row, x goes 10, 0, -10 from the start, and the next row lies 10 further south.
    // The spacing is exact only for a direction of length 1.
    float x = locRowX + aDirZ * aSpacing, z = locRowZ - aDirX * aSpacing;
    for (int s = 0; s < aPerRow && locTaken < aCount; ++s)
    {
      float ox = x - locRowX, oz = z - locRowZ;
      // The point tested lies 6 units further out from the row's start than the slot, so a slot is
      // refused when the ground beyond it is not passable. The slot itself is stored unshifted; at
      // zero offset it is tested where it stands.
      const float l = std::sqrt(ox * ox + oz * oz);
      if (l > 0.0f)
      {
        ox = ox / l * 6.0f;
        oz = oz / l * 6.0f;
      }
      if (IsValidPosition(KC_Vector3f(x + ox, 0.0f, z + oz), aPathType))
      {
        SYP_OrderPosition p;
        p.myPosition = KC_Vector3f(x, 0.0f, z);
        p.myRadius = 5.0f;
        anOut.Add(p);
        // Counted apart from anOut, since a full list drops additions and its count would stop
        // growing.
        ++locTaken;
      }
      x -= aDirZ * aSpacing;
      z += aDirX * aSpacing;
    }
    // Reaching the last row discards what was found so far, so 32 rows can yield slots: at most 96
    // with three per row.
    if (k == locRows - 1)
    {
      // Out of rows: every slot goes to the start point.
      anOut.RemoveAll();
      for (int i = 0; i < aCount; ++i)
      {
        SYP_OrderPosition p;
        p.myPosition = KC_Vector3f(aStart.x, 0.0f, aStart.z);
        p.myRadius = 5.0f;
        anOut.Add(p);
      }
      return true;
    }
    locRowX -= aDirX * aSpacing;
    locRowZ -= aDirZ * aSpacing;
  }
  return true;
}

float SYP_UnitFormation::GetMaxRadius(const KC_GrowingArray<SYP_Unit*>& someUnits)
{
  float locMax = 0.0f;
  for (int i = 0; i < someUnits.Count(); ++i)
    locMax = std::max(locMax, locTypeRadius(someUnits[i]));
  return locMax;
}

bool SYP_UnitFormation::SnapToSpots(const KC_GrowingArray<SYP_Unit*>& someUnits, SYP_OrderPositionList& somePositions)
{
  SnapWithin(someUnits, somePositions, 20.0f);
  // True tells that there are positions, not that one was snapped.
  return somePositions.Count() > 0;
}

ZAVP_CoverPositionGrid* SYP_UnitFormation::ourSpotGrid = nullptr;

void SYP_UnitFormation::SnapWithin(const KC_GrowingArray<SYP_Unit*>& someUnits, SYP_OrderPositionList& somePositions,
                                   float aRadius)
{
  // Without the player's spot grid nothing moves.
  const int n = std::min(someUnits.Count(), somePositions.Count());
  if (!ourSpotGrid || n == 0)
    return;
  KC_GrowingArray<ZAVP_CoverPositionGrid::TargetEntry> locEntries(n, 1);
  for (int i = 0; i < n; ++i)
  {
    // The snapped flag is cleared first; the grid sets it again.
    somePositions[i].myIsSnapped = 0;
    locEntries.Add(ZAVP_CoverPositionGrid::TargetEntry{somePositions[i].myPosition, false});
  }
  ourSpotGrid->AssignCoverPositions(someUnits.GetBuffer(), locEntries.GetBuffer(), n, aRadius);
  // Entries the grid did not flag keep their layout position.
  for (int i = 0; i < n; ++i)
    if (locEntries[i].myCoverFlag)
    {
      somePositions[i].myPosition = locEntries[i].myPosition;
      somePositions[i].myIsSnapped = 1;
    }
}
