// Where each unit of a platoon stands around a target: distance rings,
// candidate queries with their retries, and the spread-out, flanking and
// lock-down placement over the candidates.
#include "sy_cai_platoon_state.h"

#include "kc_debug.h"
#include "km_angleutils.h"
#include "sy_cai_attackpositiondb.h"
#include "sy_cai_terraindata.h"
#include "sy_cai_commanderai_data.h"
#include "sy_cai_distancetests.h"
#include "sy_cai_gameunit.h"
#include "sy_cai_platoon.h"
#include "sy_cai_type.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
  // Marks "no position": return lists start filled with it and locIsSet tests for it, so a real
  // position must not be exactly (-1, -1).
  const KC_Vector2f locNullVector(-1.0f, -1.0f);

  // A scratch sorting emptied for the next call.
  SY_CAI_UnitsRanges& locEmptied(SY_CAI_UnitsRanges& someRanges)
  {
    // Both halves of a sorting are emptied together, the range of each unit and the unit lists of
    // each range, because they describe the same assignment and must not disagree.
    someRanges.myRangeOfUnit.RemoveAll();
    for (CAI_GrowingArray<int>& r : someRanges.myUnitsRanges)
      r.RemoveAll();
    // Handing back the same object lets a caller bind and clear a scratch member in one statement;
    // nothing is copied.
    return someRanges;
  }
  // 45 degrees in radians, the least angle the placements ask for between two groups that should
  // come from different sides.
  const float locQuarterPi = 0.7853982f;

  // Both components have to be -1 for a position to count as unset; (-1, 30) is a set position.
  bool locIsSet(const KC_Vector2f& p) { return !(p.x == -1.0f && p.y == -1.0f); }

  // The y of a 2D position holds the world z, hence the pairing of a.y with aZ. Squares order the
  // same way as distances, so nearest searches can do without the root.
  float locSquareDistance(const KC_Vector2f& a, float anX, float aZ)
  {
    return (a.x - anX) * (a.x - anX) + (a.y - aZ) * (a.y - aZ);
  }

  float locDistance(const KC_Vector2f& a, float anX, float aZ) { return std::sqrt(locSquareDistance(a, anX, aZ)); }

  // Whether the root of aSquare is below 20, taking the root only near the
  // edge (below 399 it is below 20, from 400 on it is not).
  bool locRootBelow20(float aSquare)
  {
    // The largest float below 400 has a root that rounds to 20.0f, so comparing squares alone
    // would answer differently from comparing distances there. Between 399 and 400 the root
    // decides; 399.5 gives about 19.99 and counts as below.
    bool locBelow = aSquare < 399.0f;
    if (!locBelow && aSquare < 400.0f)
      locBelow = std::sqrt(aSquare) < 20.0f;
    return locBelow;
  }

  float locDistanceToUnit(const KC_Vector2f& a, const SY_CAI_GameUnit* aUnit)
  {
    return locDistance(a, aUnit->GetPosition().x, aUnit->GetPosition().z);
  }

  // Bearing of a point seen from the centre on the ground plane. The height of the centre plays no
  // part, and a point's y is matched with the centre's z.
  float locBearing(const KC_Vector2f& p, const KC_Vector3f& aCentre)
  {
    return KM_AngleUtils::VectorToAngle(p.x - aCentre.x, p.y - aCentre.z);
  }

  // The difference of two bearings in [-pi, pi] the shorter way round.
  inline float locAngleDiff(float anA, float aB)
  {
    // The result has no sign and lies between 0 and pi for bearings in that range. For example 3.0
    // and -3.0 differ by 6.0 directly, but only by about 0.28 across the seam, and 0.28 is
    // returned.
    const float d = std::fabs(anA - aB);
    return d > KM_AngleUtils::PIf ? KM_AngleUtils::TWO_PIf - d : d;
  }

  int locCategory(const SY_CAI_GameUnit* aUnit)
  {
    // The type entry is tested before the type is fetched, so a unit without an entry gets -1 as
    // its category.
    const SY_CAI_Type* t = aUnit->GetTypeEntry() ? aUnit->GetType() : nullptr;
    return t ? t->GetCategory() : -1;
  }

  // The candidate nearest to the unit, the first of equals; -1 for none.
  int locNearest(const SY_CAI_PositionList& someCandidates, const SY_CAI_GameUnit* aUnit,
                 const CAI_GrowingArray<int>* someAllowed = nullptr)
  {
    SY_CAI_NearestPick locPick(1000000.0f);
    int locIndex = -1;
    const float x = aUnit->GetPosition().x;
    const float z = aUnit->GetPosition().z;
    const int n = someAllowed ? someAllowed->Count() : someCandidates.Count();
    for (int k = 0; k < n; ++k)
    {
      // With a filter list k walks the filter and c is the entry it names. The result is therefore
      // an index into someCandidates in both cases, not a place in the filter.
      const int c = someAllowed ? (*someAllowed)[k] : k;
      if (locPick.Offer(locSquareDistance(someCandidates[c], x, z)))
        locIndex = c;
    }
    return locIndex;
  }

  // Puts a whole group on one point. The group holds indices into the unit list, and
  // someReturnPositions must already have an entry for each unit, since entries are overwritten
  // here and not added.
  void locGiveGroup(const CAI_GrowingArray<int>& someGroup, const KC_Vector2f& aPosition,
                    SY_CAI_PositionList& someReturnPositions)
  {
    for (int i : someGroup)
      someReturnPositions[i] = aPosition;
  }

  // Text for the debug log only; a result without a case of its own falls through to the last
  // line.
  const char* locResultLabel(int aResult)
  {
    switch (aResult)
    {
      case SY_CAI_POS_LOSBLOCKED:
        return "SY_CAI_POS_LOSBLOCKED,";
      case SY_CAI_POS_PATHBLOCKED:
        return "SY_CAI_POS_PATHBLOCKED,";
      case SY_CAI_POS_BLOCKED:
        return "SY_CAI_POS_BLOCKED,";
    }
    return "Unknown type,";
  }
}

bool SY_CAI_Platoon_State::IsSinglePlayerGame() const
{
  // Without commander data the game counts as not single player, which selects the other ring
  // widths and lets the innermost ring grow outward on a retry.
  return myCommanderAiData && myCommanderAiData->myIsSinglePlayerGame;
}

bool SY_CAI_Platoon_State::IsSinglePlayerHoldMission() const
{
  // -1 stands in for the mission when there is no owning platoon, so that the comparison below has
  // a value to work with.
  const int t = myOwningPlatoon ? myOwningPlatoon->myMission.myMissionType : -1;
  return t == SY_CAI_HOLD_SP_AREA || t == SY_CAI_HOLD_SP_LINE;
}

// The single way from this file's plain ring queries and fortify queries to the position database.
// World positions are cut down to x and z on the way in, and the candidates come back in anOut as
// ground positions.
int SY_CAI_Platoon_State::QueryAttackPositions(SY_CAI_PositionList& anOut, const KC_Vector3f& aCentre, float aMin,
                                               float aMax, int aTargettingType, int aPathType, int aTerrainId,
                                               const KC_Vector3f& aUnitPosition, bool aRetreatFlag, int aLosFlag,
                                               const KC_Vector2f& aReference)
{
  // Without a database the answer is SY_CAI_POS_BLOCKED, so callers take the same path as for a
  // place with no free position.
  SY_CAI_AttackPositionRelationDBInterface* db = myCommanderAiData ? myCommanderAiData->myAttackPositionDB : nullptr;
  if (!db)
    return SY_CAI_POS_BLOCKED;
  const int locResult = db->GetPositionsForTarget(anOut, KC_Vector2f(aCentre.x, aCentre.z), aMin, aMax,
                                                  aTargettingType, aPathType, aTerrainId,
                                                  KC_Vector2f(aUnitPosition.x, aUnitPosition.z), aRetreatFlag ? 1 : 0,
                                                  aLosFlag, aReference, false);
  // The database hands out at most its ring's worth; the placements keep
  // their lists below 100.
  while (anOut.Count() > 99)
    anOut.RemoveAtIndex(anOut.Count() - 1);
  // The result is the database's own and is not changed by the trimming, which drops entries from
  // the back and so keeps the ones delivered first.
  return locResult;
}

// ---- Rings ---------------------------------------------------------------------------------------------

void SY_CAI_Platoon_State::GetRangeRadii(int aRange, const SY_CAI_UnitList& someUnits, float anInsideRadius,
                                         float aReach, float& aMinRange, float& aMaxRange) const
{
  // Turns a range number into an inner and outer radius around the target. With an inside radius
  // of 20, range 0 is 0 to 20 and range 1 is 25 to 45, or 25 to 55 in single player. The radii may
  // come out empty or negative; both callers replace such a ring with 0 to 20.
  const bool locSingle = IsSinglePlayerGame();
  switch (aRange)
  {
    case 0:
      aMinRange = 0.0f;
      aMaxRange = anInsideRadius;
      return;
    case 1:
      aMinRange = anInsideRadius + 5.0f;
      aMaxRange = anInsideRadius + (locSingle ? 35.0f : 25.0f);
      return;
    case 2:
      // Outside single player range 2 is a fixed band beyond range 1; in single player it follows
      // the weapons of the units instead.
      if (!locSingle)
      {
        aMinRange = anInsideRadius + 30.0f;
        aMaxRange = anInsideRadius + 60.0f;
        return;
      }
      {
        // Starts below any usable range. An empty unit list leaves it at -1 and gives a negative
        // inner radius, which the callers turn into their fallback ring.
        float m = -1.0f;
        for (const SY_CAI_GameUnit* u : someUnits)
        {
          const float locTypeRange = u->GetMaxRange();
          const float locAttackRange = u->GetAttackRange();
          // The type's range counts only if it is positive and no larger than the attack range.
          // With 40 and 60 the unit reaches 40; with 0 and 60 it reaches 60.
          const float v = locTypeRange > 0.0f && locTypeRange <= locAttackRange ? locTypeRange : locAttackRange;
          m = std::max(m, v);
        }
        // A range this large is treated as no usable ring: both radii become 0 and the caller
        // falls back to 0 to 20.
        if (m >= 100000.0f)
          aMinRange = aMaxRange = 0.0f;
        else
        {
          // The band is the last 20 before the longest reach in the list, so units with shorter
          // weapons may be placed beyond their own range. A longest reach of 60 gives 40 to 60;
          // one of 15 gives -5 to 15, which the callers replace.
          aMinRange = m - 20.0f;
          aMaxRange = m;
        }
      }
      return;
    case 3:
      // The outermost ring is measured from aReach and not from the inside radius as in ranges 0
      // and 1.
      aMinRange = aReach + 10.0f;
      aMaxRange = aReach + 30.0f;
      return;
  }
  CAI_ASSERT_TEXT(false, "0");
  aMinRange = 0.0f;
  aMaxRange = 20.0f;
}

int SY_CAI_Platoon_State::GetTerrainIdForUnits(const SY_CAI_UnitList& someUnits) const
{
  // The first unit with an id from 1 to 4 speaks for the whole list; units after it are not looked
  // at.
  for (const SY_CAI_GameUnit* u : someUnits)
  {
    const int t = u->GetLastValidTerrainId();
    if (t >= 1 && t <= 4)
      return t;
  }
  CAI_ASSERT_TEXT(someUnits.Count() > 0, "someUnits.Count()>0");
  // 0 means that no terrain was found, and GetPositionsForRange gives up on it. Returning here
  // also keeps the access to the first unit below valid.
  if (someUnits.Count() == 0)
    return 0;
  const SY_CAI_GameUnit* u = someUnits[0];
  const int locPathType = u->GetPathType();
  const KC_Vector3f& p = u->GetPosition();
  SY_CAI_PlatoonGame* g = myOwningPlatoon ? myOwningPlatoon->GetGame() : nullptr;
  KC_Vector3f locProbe = p;
  // No unit had a usable id, so the surroundings of the first unit are probed. The offsets are
  // -10, -5, 0 and 5 in both x and z, which makes 15 probes without the unit's own point.
  for (int i = -2; i <= 1; ++i)
  {
    for (int j = -2; j <= 1; ++j)
    {
      if (i == 0 && j == 0)
        continue;
      // A unit with no path type is given region 1 on the first probe, without asking the game.
      if (locPathType == SY_CAI_Type::SY_CAI_PATH_NONE)
        return 1;
      locProbe = KC_Vector3f(p.x + 5.0f * (float)i, p.y, p.z + 5.0f * (float)j);
      // Without the game's regions the ground is one open region.
      const int t = g ? g->GetTerrainId(locPathType, locProbe) : 1;
      // Any id other than 0 is accepted here, unlike the 1 to 4 demanded of the units' own ids
      // above.
      if (t != 0)
        return t;
    }
  }
  // locProbe still holds the last grid point at this stage, 5 away from the first unit in x and in
  // z, so the logged position is not the unit's own.
  KC_DEBUG("SY_CAI_Platoon_State::GetTerrainIdForUnits(): TERRAIN ID==0 for all units, pos: %f,%f, for pathtype: %i",
           locProbe.x, locProbe.z, locPathType);
  return 0;
}

// Hands units to the pattern's ranges by distance: the slots say how many units each range takes,
// then the ranges are filled from the innermost outward with the nearest units still free. The
// result is kept both ways, as a range per unit and as a unit list per range.
void SY_CAI_Platoon_State::AssignUnitsToRanges(const SY_CAI_UnitList& someUnits, const KC_Vector3f& aCentre,
                                               const SY_CAI_PlatoonAttackPattern& aPattern,
                                               SY_CAI_UnitsRanges& someRanges) const
{
  const int n = someUnits.Count();
  // The distance and assigned lists are members reused between calls to save allocations. Their
  // content is valid only during this call, so the method must not be entered again while it runs.
  CAI_GrowingArray<float>& locDistances = myPlacementScratch.myDistances;
  CAI_GrowingArray<bool>& locAssigned = myPlacementScratch.myAssigned;
  locDistances.RemoveAll();
  locAssigned.RemoveAll();
  someRanges.myRangeOfUnit.RemoveAll();
  for (CAI_GrowingArray<int>& r : someRanges.myUnitsRanges)
    r.RemoveAll();
  for (const SY_CAI_GameUnit* u : someUnits)
  {
    const KC_Vector3f& p = u->GetPosition();
    locDistances.Add(std::sqrt((p.x - aCentre.x) * (p.x - aCentre.x) + (p.z - aCentre.z) * (p.z - aCentre.z)));
    // NOOFRANGES marks a unit without a range until the loop further down gives it one.
    someRanges.myRangeOfUnit.Add(SY_CAI_PlatoonAttackPattern::NOOFRANGES);
    locAssigned.Add(false);
  }
  int locCounts[SY_CAI_PlatoonAttackPattern::NOOFRANGES] = {0, 0, 0, 0};
  const int locSlots = aPattern.mySlots.Count();
  CAI_ASSERT_TEXT(locSlots > 0, "mySlots.Count()>0");
  if (locSlots == 0)
    return;
  for (int i = 0; i < n; ++i)
  {
    // Units beyond the last slot count for the last slot's range. Slots with the ranges 1, 2, 3
    // and five units give one unit each for ranges 1 and 2 and three for range 3.
    const int r = aPattern.mySlots[std::min(i, locSlots - 1)].myRange;
    if (r >= 0 && r < SY_CAI_PlatoonAttackPattern::NOOFRANGES)
      ++locCounts[r];
  }
  // Both lists hold n entries now.
  const float* locDistance = locDistances.GetBuffer();
  // The raw pointers are taken after the last Add, because a growing list may move its storage.
  bool* locTaken = locAssigned.GetBuffer();
  // The ascending order is what sends the nearest units inward: in the example of counts 0, 1, 1,
  // 3 the nearest unit gets range 1, the second nearest range 2 and the other three range 3.
  for (int r = 0; r < SY_CAI_PlatoonAttackPattern::NOOFRANGES; ++r)
  {
    for (int k = 0; k < locCounts[r]; ++k)
    {
      float locBest = 100000.0f;
      int closestIndex = -1;
      for (int i = 0; i < n; ++i)
      {
        // The first pick may equal the limit of 100000, later ones must be strictly nearer, so of
        // two equally distant units the one with the lower index wins. A unit beyond the limit is
        // not picked.
        if (!locTaken[i] && (closestIndex == -1 ? locDistance[i] <= locBest : locDistance[i] < locBest))
        {
          locBest = locDistance[i];
          closestIndex = i;
        }
      }
      CAI_ASSERT(closestIndex != -1);
      // No free unit is within the limit; the rest of this range's places stay empty.
      if (closestIndex == -1)
        break;
      locTaken[closestIndex] = true;
      someRanges.myRangeOfUnit[closestIndex] = r;
      someRanges.myUnitsRanges[r].Add(closestIndex);
    }
  }
  for (int i = 0; i < n; ++i)
  {
    // A unit can still be without a range if its slot named a range outside the valid ones or if
    // it stood too far away. GetPositionsForUnits skips such a unit when it forms the groups.
    CAI_ASSERT_TEXT(someRanges.myRangeOfUnit[i] != SY_CAI_PlatoonAttackPattern::NOOFRANGES,
                    "someUnitsRanges[i]!=SY_CAI_PlatoonAttackPattern::Range::NOOFRANGES");
    CAI_ASSERT_TEXT(locAssigned[i] == true, "unitAssigned[i]==true");
  }
}

// ---- Ring queries ----------------------------------------------------------------------------------------

bool SY_CAI_Platoon_State::GetPositionsForRange(int aStance, int aRange, const SY_CAI_UnitList& someUnits,
                                                SY_CAI_PositionList& anOut, const KC_Vector3f& aCentre, float aReach,
                                                float anInsideRadius, const KC_Vector2f& aReference)
{
  // The inside radius is the outer edge of range 0, and an outer edge of 5 or less is thrown away
  // just below in favour of the fallback ring.
  CAI_ASSERT_TEXT(anInsideRadius > 4.9f, "anInsideRadius>4.9f");
  float locMin = 0.0f, locMax = 0.0f;
  GetRangeRadii(aRange, someUnits, anInsideRadius, aReach, locMin, locMax);
  // Catches the empty and negative rings GetRangeRadii can return, such as the 0 to 0 of an
  // unlimited weapon or the -5 to 15 of a short one.
  if (locMax <= 5.0f || locMin < 0.0f)
  {
    locMin = 0.0f;
    locMax = 20.0f;
  }
  CAI_ASSERT_TEXT(std::fabs(locMin - locMax) >= 5.0f, "fabs(minRange-maxRange)>=5.0f");
  int locLosFlag = SY_CAI_LosFlag::SY_CAI_ALL;
  // An attack needs positions that can see the target; defending and retreating units take
  // positions with or without sight. Any other stance fails before the database is asked.
  if (aStance == OFFENSIVE)
    locLosFlag = SY_CAI_LosFlag::SY_CAI_IN_SIGHT;
  else if (aStance != DEFENSIVE && aStance != RETREAT)
  {
    CAI_ASSERT_TEXT(false, "0");
    return false;
  }
  const int locTerrain = GetTerrainIdForUnits(someUnits);
  // A list without units ends here too, as its terrain id is 0, and so the first unit can be used
  // below without a further check.
  if (locTerrain == 0)
  {
    KC_DEBUG("SY_CAI_Platoon_State::GetPositionsForRange(): Terrain id 0 returned.");
    KC_DEBUG("SY_CAI_Platoon_State::GetPositionsForRange(): Unit count: %i", someUnits.Count());
    for (const SY_CAI_GameUnit* u : someUnits)
      KC_DEBUG("SY_CAI_Platoon_State::GetPositionsForRange(): Unit Id: %i, Unit pathtype: %i, Unit TerrainId: %i",
               u->GetId(), u->GetPathType(), u->GetLastValidTerrainId());
    return false;
  }
  // The first unit stands for the whole list: its targetting type, path type and position go into
  // the query, so the candidates suit the others only as far as they resemble it.
  const SY_CAI_GameUnit* u = someUnits[0];
  int locResult = SY_CAI_POS_BLOCKED;
  for (int locAttempt = 0; locAttempt < 3; ++locAttempt)
  {
    locResult = QueryAttackPositions(anOut, aCentre, locMin, locMax, u->GetTargettingType(),
                                               u->GetPathType(), locTerrain, u->GetPosition(), aStance == RETREAT,
                                               locLosFlag, aReference);
    if (locResult == SY_CAI_POS_FOUND)
      return true;
    CAI_ASSERT_TEXT(!(locResult == SY_CAI_POS_LOSBLOCKED && locLosFlag == SY_CAI_LosFlag::SY_CAI_ALL),
                    "losFlag!=SY_CAI_LosFlag::SY_CAI_ALL");
    // A failed ring moves by 30 before the next try. Retreating units, and the innermost range
    // outside single player, look further out, such as 0 to 20, then 20 to 50, then 50 to 80.
    if (aStance == RETREAT || (aRange == 0 && !IsSinglePlayerGame()))
    {
      locMax += 30.0f;
      locMin = std::max(locMax - 30.0f, 0.0f);
    }
    else
    {
      // The other cases move toward the target. A ring of 50 to 80 is followed by 20 to 50; the
      // next outer edge would be 20, so the search ends after two queries.
      locMax -= 30.0f;
      locMin = std::max(locMax - 30.0f, 0.0f);
      if (locMax <= 20.0f)
        break;
    }
  }
  KC_DEBUG("SY_CAI_Platoon_State::GetPositionsForRange(): no positions for range %i: %s", aRange,
           locResultLabel(locResult));
  return false;
}

// The same ring search as GetPositionsForRange, but through the query that also returns building
// positions, and with a second path type tried if the first cannot reach the ring. someUnits must
// not be empty, since its first unit is read without a check.
bool SY_CAI_Platoon_State::GetPositionsForRangeWithTransports(int aStance, int aRange,
                                                              const SY_CAI_UnitList& someUnits,
                                                              SY_CAI_PositionList& anOut, const KC_Vector3f& aCentre,
                                                              float aReach, float anInsideRadius,
                                                              const KC_Vector2f& aReference)
{
  CAI_ASSERT_TEXT(anInsideRadius > 4.9f, "anInsideRadius>4.9f");
  float locMin = 0.0f, locMax = 0.0f;
  GetRangeRadii(aRange, someUnits, anInsideRadius, aReach, locMin, locMax);
  if (locMax <= 5.0f || locMin < 0.0f)
  {
    locMin = 0.0f;
    locMax = 20.0f;
  }
  int locLosFlag = SY_CAI_LosFlag::SY_CAI_ALL;
  if (aStance == OFFENSIVE)
    locLosFlag = SY_CAI_LosFlag::SY_CAI_IN_SIGHT;
  else if (aStance != DEFENSIVE && aStance != RETREAT)
  {
    CAI_ASSERT_TEXT(false, "0");
    return false;
  }
  SY_CAI_AttackPositionRelationDBInterface* db = myCommanderAiData ? myCommanderAiData->myAttackPositionDB : nullptr;
  if (!db)
    return false;
  SY_CAI_GameUnit* locUnit = someUnits[0];
  int locPathType = locUnit->GetPathType();
  // The radii are captured by reference, so each call asks for the ring as the retry loop has left
  // it. The unit and path type are parameters because the loop may ask on behalf of another unit.
  auto locAsk = [&](SY_CAI_GameUnit* aUnit, int aPathType) {
    CAI_GrowingArray<SY_CAI_BuildingPosition> locBuildings(8, 8);
    CAI_GrowingArray<KC_Vector2f> locPoints(40, 40);
    const int r = db->GetAttackPositions(locBuildings, locPoints, aCentre, locMin, locMax, aUnit->GetTargettingType(),
                                         aPathType, aUnit->GetPosition(), someUnits.Count(), *aUnit,
                                         aStance == RETREAT ? 1 : 0, locLosFlag, aReference);
    if (r == SY_CAI_POS_FOUND)
    {
      // Building positions go in before open ones and therefore take precedence when the limit of
      // 99 is reached. The limit keeps the list below the 100 entries that the placements work
      // with.
      for (const SY_CAI_BuildingPosition& b : locBuildings)
        if (anOut.Count() < 99)
          anOut.Add(KC_Vector2f(b.myPosition.x, b.myPosition.z));
      for (const KC_Vector2f& p : locPoints)
        if (anOut.Count() < 99)
          anOut.Add(p);
    }
    return r;
  };
  for (int locAttempt = 0; locAttempt < 3; ++locAttempt)
  {
    int locResult = locAsk(locUnit, locPathType);
    // Only the first attempt looks for another way to travel; after that a blocked path is handled
    // like any other failure, by moving the ring.
    if (locResult == SY_CAI_POS_PATHBLOCKED && locAttempt == 0)
    {
      SY_CAI_GameUnit* locSwimmer = nullptr;
      // Takes the first unit in the list that can cross both land and water.
      for (SY_CAI_GameUnit* u : someUnits)
        if (!locSwimmer && u->GetPathType() == SY_CAI_Type::SY_CAI_PATH_LAND_AND_WATER)
          locSwimmer = u;
      if (locSwimmer)
      {
        locUnit = locSwimmer;
        locPathType = SY_CAI_Type::SY_CAI_PATH_LAND_AND_WATER;
        // Asks again for the same ring on behalf of the amphibious unit. This uses up one of the
        // three attempts, leaving at most one moved ring after it.
        continue;
      }
      // With no such unit in the list, the vehicle carrying the first unit may serve instead. It
      // is asked within the same attempt, so no try is lost.
      SY_CAI_GameUnit* locCarrier =
        someUnits[0]->IsTransported() ? static_cast<SY_CAI_GameUnit*>(someUnits[0]->GetTransporter()) : nullptr;
      if (locCarrier && locCarrier->GetPathType() == SY_CAI_Type::SY_CAI_PATH_LAND_AND_WATER)
        locResult = locAsk(locCarrier, locCarrier->GetPathType());
    }
    if (locResult == SY_CAI_POS_FOUND)
    {
      CAI_ASSERT_TEXT(anOut.Count() >= someUnits.Count(), "someReturnPositions.Count()>=someUnits.Count()");
      return true;
    }
    locUnit = someUnits[0];
    locPathType = locUnit->GetPathType();
    // The ring moves by the same rule as in GetPositionsForRange, outward for a retreat or for
    // range 0 outside single player and inward otherwise.
    if (aStance == RETREAT || (aRange == 0 && !IsSinglePlayerGame()))
    {
      locMax += 30.0f;
      locMin = std::max(locMax - 30.0f, 0.0f);
    }
    else
    {
      locMax -= 30.0f;
      locMin = std::max(locMax - 30.0f, 0.0f);
      if (locMax <= 20.0f)
        break;
    }
  }
  return false;
}

// ---- Placement ---------------------------------------------------------------------------------------------

void SY_CAI_Platoon_State::PlaceSpreadOutUnits(const SY_CAI_UnitList& someUnits, const CAI_GrowingArray<int>& someGroup,
                                               SY_CAI_PositionList& someCandidates,
                                               SY_CAI_PositionList& someReturnPositions)
{
  // Gives each unit of the group a position of its own, preferably 20 or more from those already
  // handed out here. Three passes share the counter i, each taking over at the unit where the one
  // before stopped: free candidates, then blocked ones, then shared positions. Used candidates
  // leave the list.
  CAI_ASSERT_TEXT(someCandidates.Count() < 100, "someSpreadOutPositions.Count()<100");
  CAI_ASSERT_TEXT(someCandidates.Count() > 0, "somePositionsToEval.Count()>0");
  if (someCandidates.Count() == 0 || someGroup.Count() == 0)
    return;
  if (IsSinglePlayerHoldMission())
  {
    // Single-player hold missions keep the order of the candidates: the first unit gets the first
    // one and so on, and units beyond the list share the first. The candidate list is left
    // untouched.
    for (int i = 0; i < someGroup.Count(); ++i)
      someReturnPositions[someGroup[i]] = someCandidates[i < someCandidates.Count() ? i : 0];
    return;
  }
  const int n = someGroup.Count();
  // The candidate lists stay below 100 entries.
  bool locBlocked[100] = {};
  int addedPos = 0;
  int i = 0;
  // First: the nearest unblocked candidate, blocking its neighbours within 20.
  for (; i < n; ++i)
  {
    const SY_CAI_GameUnit* u = someUnits[someGroup[i]];
    const float x = u->GetPosition().x;
    const float z = u->GetPosition().z;
    SY_CAI_NearestPick locPick(1000000.0f);
    int c = -1;
    const int locCount = someCandidates.Count() < 100 ? someCandidates.Count() : 100;
    // Fetched anew for each unit, since the list has lost an entry since the last round.
    const KC_Vector2f* locCandidates = someCandidates.GetBuffer();
    for (int k = 0; k < locCount; ++k)
    {
      // A blocked candidate offers an infinite square, which is never taken.
      const float q = locSquareDistance(locCandidates[k], x, z);
      if (locPick.Offer(locBlocked[k] ? std::numeric_limits<float>::infinity() : q))
        c = k;
    }
    // No free candidate is left for this unit. It is not skipped: i stays where it is and the
    // second pass serves it.
    if (c < 0)
      break;
    // Copied because the entry at c is about to be removed while its coordinates are still needed
    // for the blocking.
    const KC_Vector2f p = someCandidates[c];
    someReturnPositions[someGroup[i]] = p;
    ++addedPos;
    // Blocking matters only to units still to come, so it is skipped after the last one.
    if (i + 1 < n)
    {
      // Written with & and | so that the loop has no branches. With candidates at x 0, 10 and 50
      // and three units at x 1, the first unit takes 0 and blocks 10, the second takes 50, and the
      // third gets 10 in the second pass.
      for (int k = 0; k < locCount; ++k)
        locBlocked[k] = locBlocked[k] | ((k != c) & locRootBelow20(locSquareDistance(locCandidates[k], p.x, p.y)));
    }
    const int locLast = someCandidates.Count() - 1;
    someCandidates.RemoveCyclicAtIndex(c);
    if (c < 100 && locLast < 100)
    {
      // The last candidate takes the place of the removed one, so its flag has to follow. With
      // five candidates and c at 1, flag 4 moves to place 1 and place 4 is cleared.
      locBlocked[c] = locBlocked[locLast];
      locBlocked[locLast] = false;
    }
  }
  // Second: the nearest remaining candidate, blocked or not.
  for (; i < n && someCandidates.Count() > 0; ++i)
  {
    const int c = locNearest(someCandidates, someUnits[someGroup[i]]);
    someReturnPositions[someGroup[i]] = someCandidates[c];
    ++addedPos;
    someCandidates.RemoveCyclicAtIndex(c);
  }
  CAI_ASSERT(addedPos > 0);
  // Third: the candidates ran out; share the nearest placed unit's position.
  for (; i < n; ++i)
  {
    const SY_CAI_GameUnit* u = someUnits[someGroup[i]];
    float locBest = 1000000.0f;
    int locFound = -1;
    // The search runs over the units before i, which includes units that are themselves sharing a
    // position.
    for (int k = 0; k < i; ++k)
    {
      const float d = locDistanceToUnit(someReturnPositions[someGroup[k]], u);
      if (d < locBest)
      {
        locBest = d;
        locFound = k;
      }
    }
    if (locFound >= 0)
      someReturnPositions[someGroup[i]] = someReturnPositions[someGroup[locFound]];
  }
}

// Places a group so that it lines up with a bearing. The first call of a series finds aBearing
// unset, chooses the position and writes the bearing; later calls, for the ranges further in, read
// it and leave it as it is.
void SY_CAI_Platoon_State::PlaceGroupOnBearing(const SY_CAI_UnitList& someUnits, const CAI_GrowingArray<int>& someGroup,
                                               SY_CAI_PositionList& someCandidates,
                                               SY_CAI_PositionList& someReturnPositions, const KC_Vector3f& aCentre,
                                               float& aBearing)
{
  CAI_ASSERT_TEXT(someCandidates.Count() < 100, "someFlankingPositions.Count()<100");
  CAI_ASSERT_TEXT(someCandidates.Count() > 0, "somePositionsToEval.Count()>0");
  if (someCandidates.Count() == 0 || someGroup.Count() == 0)
    return;
  int c = -1;
  // Bearings are a few radians at most, so a value above 100 can only be the unset marker the
  // caller starts with. The candidate nearest to the group's first unit then sets the direction.
  if (aBearing > 100.0f)
  {
    c = locNearest(someCandidates, someUnits[someGroup[0]]);
    if (c < 0)
      return;
    aBearing = locBearing(someCandidates[c], aCentre);
  }
  else
  {
    float locBest = 1000000.0f;
    for (int k = 0; k < someCandidates.Count(); ++k)
    {
      // Only the angle counts here, not how far the units have to walk. For a bearing of 1.0, a
      // candidate at 1.3 beats one at 0.4, being 0.3 away instead of 0.6.
      const float d = locAngleDiff(locBearing(someCandidates[k], aCentre), aBearing);
      if (d < locBest)
      {
        locBest = d;
        c = k;
      }
    }
  }
  locGiveGroup(someGroup, someCandidates[c], someReturnPositions);
  // The position is used up, so a later group drawing on the same list gets a different entry.
  someCandidates.RemoveCyclicAtIndex(c);
}

// Places a group on a side other than the given bearing. The bearing comes by value and is not
// updated, so several groups placed in a row keep away from the same direction but not from each
// other.
void SY_CAI_Platoon_State::PlaceGroupOffBearing(const SY_CAI_UnitList& someUnits,
                                                const CAI_GrowingArray<int>& someGroup,
                                                SY_CAI_PositionList& someCandidates,
                                                SY_CAI_PositionList& someReturnPositions, const KC_Vector3f& aCentre,
                                                float aBearing)
{
  CAI_ASSERT_TEXT(someCandidates.Count() < 100, "someLockdownPositions.Count()<100");
  CAI_ASSERT_TEXT(someCandidates.Count() > 0, "candidates.Count()>0");
  if (someCandidates.Count() == 0 || someGroup.Count() == 0)
    return;
  // Collects the indices of the candidates at least 45 degrees off the bearing; the candidates
  // themselves stay where they are.
  CAI_GrowingArray<int> locOff(someCandidates.Count(), 50);
  for (int k = 0; k < someCandidates.Count(); ++k)
    if (locAngleDiff(locBearing(someCandidates[k], aCentre), aBearing) >= locQuarterPi)
      locOff.Add(k);
  // Of those the one nearest to the group's first unit wins. If none is far enough round, the null
  // filter opens the whole list, so the group is placed on a poorer angle instead of not at all.
  const int c = locNearest(someCandidates, someUnits[someGroup[0]], locOff.Count() > 0 ? &locOff : nullptr);
  if (c < 0)
    return;
  locGiveGroup(someGroup, someCandidates[c], someReturnPositions);
  someCandidates.RemoveCyclicAtIndex(c);
}

// Places a flanking or lock-down group with regard to the spread-out units already standing, and
// writes the bearing it ends up on for the groups further in.
void SY_CAI_Platoon_State::PlaceGroupOffSpreadOut(const SY_CAI_UnitList& someUnits,
                                                  const CAI_GrowingArray<int>& someGroup,
                                                  SY_CAI_PositionList& someCandidates,
                                                  const SY_CAI_PositionList& someSpreadOutPositions,
                                                  SY_CAI_PositionList& someReturnPositions,
                                                  const KC_Vector3f& aCentre, float& aBearing)
{
  CAI_ASSERT_TEXT(someCandidates.Count() < 100, "someFlankingPositions.Count()<100");
  CAI_ASSERT_TEXT(someCandidates.Count() > 0, "somePositionsToEval.Count()>0");
  if (someCandidates.Count() == 0 || someGroup.Count() == 0)
    return;
  CAI_GrowingArray<int> locListed(someCandidates.Count(), 50);
  for (const KC_Vector2f& s : someSpreadOutPositions)
  {
    const float b = locBearing(s, aCentre);
    for (int k = 0; k < someCandidates.Count(); ++k)
    {
      // Each spread-out position adds at most one candidate, the first one not yet listed that is
      // 45 degrees or more away from it. With spread-out bearings 0 and 1.5 and candidates at 0.2
      // and 1.0, the first lists 1.0 and the second lists 0.2. A listed candidate is thus off one
      // spread-out position, not necessarily off them all.
      if (locListed.Find(k) < 0 && locAngleDiff(locBearing(someCandidates[k], aCentre), b) >= locQuarterPi)
      {
        locListed.Add(k);
        break;
      }
    }
  }
  const int noOfCandidates = locListed.Count() > 0 ? locListed.Count() : 1;
  CAI_ASSERT(noOfCandidates > 0);
  // Nothing is far enough round: the first candidate stands in so that the group still gets a
  // position.
  if (locListed.Count() == 0)
    locListed.Add(0);
  const int c = locNearest(someCandidates, someUnits[someGroup[0]], &locListed);
  if (c < 0)
    return;
  locGiveGroup(someGroup, someCandidates[c], someReturnPositions);
  // Has to be read before the removal, which puts another candidate at index c.
  aBearing = locBearing(someCandidates[c], aCentre);
  someCandidates.RemoveCyclicAtIndex(c);
}

// Chooses two positions from one ring, one for the lock-down group and one for the flanking group,
// at least 45 degrees apart if the ring allows it, and among those pairs the one with the shortest
// walk. Both bearings are written only if a pair was found.
void SY_CAI_Platoon_State::PlacePairAtRange(const SY_CAI_UnitList& someUnits,
                                            const CAI_GrowingArray<int>& someLockdownGroup,
                                            const CAI_GrowingArray<int>& someFlankingGroup,
                                            SY_CAI_PositionList& someCandidates,
                                            SY_CAI_PositionList& someReturnPositions, const KC_Vector3f& aCentre,
                                            float& aLockdownBearing, float& aFlankBearing)
{
  CAI_ASSERT_TEXT(someCandidates.Count() < 100, "someFlankingPositions.Count()<100");
  CAI_ASSERT_TEXT(someCandidates.Count() > 0, "somePositionsToEval.Count()>0");
  const int n = someCandidates.Count();
  if (n == 0 || someLockdownGroup.Count() == 0 || someFlankingGroup.Count() == 0)
    return;
  // The candidate lists stay below 100 entries: bearings and pairs on the stack.
  if (n >= 100)
    return;
  float b[100];
  // Bearings are worked out once per candidate, since the loops below compare them pair by pair.
  for (int j = 0; j < n; ++j)
    b[j] = locBearing(someCandidates[j], aCentre);
  int locJ[100], locK[100];
  int noOfCandidates = 0;
  for (int j = 0; j < n; ++j)
  {
    // Each j is paired with the first later candidate that is far enough round. That yields at
    // most one pair per j, so the arrays of 100 suffice, but not every valid pair is weighed.
    for (int k = j + 1; k < n; ++k)
    {
      if (locAngleDiff(b[j], b[k]) >= locQuarterPi)
      {
        locJ[noOfCandidates] = j;
        locK[noOfCandidates] = k;
        ++noOfCandidates;
        break;
      }
    }
  }
  if (noOfCandidates == 0)
  {
    // No two candidates are 45 degrees apart, so the pair with the widest angle is used. The
    // comparison is strict from 0, so it takes at least two candidates with different bearings.
    float locWidest = 0.0f;
    int bj = -1, bk = -1;
    for (int j = 0; j < n; ++j)
      for (int k = j + 1; k < n; ++k)
      {
        const float d = locAngleDiff(b[j], b[k]);
        if (d > locWidest)
        {
          locWidest = d;
          bj = j;
          bk = k;
        }
      }
    if (bj >= 0)
    {
      locJ[0] = bj;
      locK[0] = bk;
      noOfCandidates = 1;
    }
  }
  CAI_ASSERT(noOfCandidates > 0);
  if (noOfCandidates == 0)
    return;
  const SY_CAI_GameUnit* locLockLead = someUnits[someLockdownGroup[0]];
  const SY_CAI_GameUnit* locFlankLead = someUnits[someFlankingGroup[0]];
  float locBest = 1000000.0f;
  int locPair = 0;
  for (int q = 0; q < noOfCandidates; ++q)
  {
    // Adds the walks of the two groups' first units. Real distances are needed, because sums of
    // squares would order the pairs differently: 10 and 10 beat 1 and 15 as squares, yet the
    // second pair is the shorter walk.
    const float s = locDistanceToUnit(someCandidates[locJ[q]], locLockLead) +
                    locDistanceToUnit(someCandidates[locK[q]], locFlankLead);
    if (s < locBest)
    {
      locBest = s;
      locPair = q;
    }
  }
  const int j = locJ[locPair], k = locK[locPair];
  locGiveGroup(someLockdownGroup, someCandidates[j], someReturnPositions);
  locGiveGroup(someFlankingGroup, someCandidates[k], someReturnPositions);
  aLockdownBearing = b[j];
  aFlankBearing = b[k];
  // With only two candidates both stay in the list, as removing them would empty it.
  if (n >= 3)
  {
    // The higher index goes first, because a removal fills the gap with the last entry. With five
    // entries and the pair 1 and 4, removing 1 first would move entry 4 to place 1 and leave index
    // 4 pointing past the end.
    someCandidates.RemoveCyclicAtIndex(std::max(j, k));
    someCandidates.RemoveCyclicAtIndex(std::min(j, k));
  }
}

// The counterpart of PlacePairAtRange for groups in different rings. The lock-down position comes
// from one list and the flanking one from the other, though the caller may pass the same list for
// both when one ring has nothing to offer.
void SY_CAI_Platoon_State::PlacePairAtTwoRanges(const SY_CAI_UnitList& someUnits,
                                                const CAI_GrowingArray<int>& someLockdownGroup,
                                                const CAI_GrowingArray<int>& someFlankingGroup,
                                                SY_CAI_PositionList& someLockdownPositions,
                                                SY_CAI_PositionList& someFlankingPositions,
                                                SY_CAI_PositionList& someReturnPositions, const KC_Vector3f& aCentre,
                                                float& aLockdownBearing, float& aFlankBearing)
{
  CAI_ASSERT_TEXT(someLockdownPositions.Count() < 100, "someLockdownPositions.Count()<100");
  CAI_ASSERT_TEXT(someFlankingPositions.Count() < 100, "someFlankingPositions.Count()<100");
  if (someLockdownPositions.Count() == 0 || someFlankingPositions.Count() == 0)
  {
    CAI_ASSERT_TEXT(false, "0");
    return;
  }
  if (someLockdownGroup.Count() == 0 || someFlankingGroup.Count() == 0)
    return;
  CAI_GrowingArray<int> locJ(someLockdownPositions.Count(), 50), locK(someLockdownPositions.Count(), 50);
  for (int j = 0; j < someLockdownPositions.Count(); ++j)
  {
    const float bj = locBearing(someLockdownPositions[j], aCentre);
    // One pair per lock-down candidate, with the first flanking candidate at least 45 degrees away
    // from it.
    for (int k = 0; k < someFlankingPositions.Count(); ++k)
    {
      if (locAngleDiff(bj, locBearing(someFlankingPositions[k], aCentre)) >= locQuarterPi)
      {
        locJ.Add(j);
        locK.Add(k);
        break;
      }
    }
  }
  // With no pair far enough apart, the first entries of both lists are used. If both are the same
  // list, the two groups end up on the same point.
  if (locJ.Count() == 0)
  {
    locJ.Add(0);
    locK.Add(0);
  }
  const SY_CAI_GameUnit* locLockLead = someUnits[someLockdownGroup[0]];
  const SY_CAI_GameUnit* locFlankLead = someUnits[someFlankingGroup[0]];
  float locBest = 1000000.0f;
  int locPair = 0;
  for (int q = 0; q < locJ.Count(); ++q)
  {
    const float s = locDistanceToUnit(someLockdownPositions[locJ[q]], locLockLead) +
                    locDistanceToUnit(someFlankingPositions[locK[q]], locFlankLead);
    if (s < locBest)
    {
      locBest = s;
      locPair = q;
    }
  }
  const int j = locJ[locPair], k = locK[locPair];
  // Copies, so that the bearings and both groups can use the positions whatever the removals below
  // do to the lists.
  const KC_Vector2f pj = someLockdownPositions[j];
  const KC_Vector2f pk = someFlankingPositions[k];
  locGiveGroup(someLockdownGroup, pj, someReturnPositions);
  locGiveGroup(someFlankingGroup, pk, someReturnPositions);
  aLockdownBearing = locBearing(pj, aCentre);
  aFlankBearing = locBearing(pk, aCentre);
  // Compares addresses and not contents. Treating one shared list as two would remove by an index
  // that the first removal had already made stale.
  if (&someLockdownPositions == &someFlankingPositions)
  {
    // One list serves both groups: take out what was handed out while
    // something remains.
    if (j != k && someLockdownPositions.Count() > 2)
    {
      someLockdownPositions.RemoveCyclicAtIndex(std::max(j, k));
      someLockdownPositions.RemoveCyclicAtIndex(std::min(j, k));
    }
    else if (j == k && someLockdownPositions.Count() > 1)
      someLockdownPositions.RemoveCyclicAtIndex(j);
    return;
  }
  // Each list keeps at least one entry, because a group of the other kind may still draw on this
  // ring afterwards. With flanking units in ranges 3 and 1 and lock-down units in range 1, the
  // inner flanking group uses the list the lock-down position came from.
  if (someLockdownPositions.Count() > 1)
    someLockdownPositions.RemoveCyclicAtIndex(j);
  if (someFlankingPositions.Count() > 1)
    someFlankingPositions.RemoveCyclicAtIndex(k);
}

// ---- The whole query --------------------------------------------------------------------------------------------

bool SY_CAI_Platoon_State::GetPositionsForUnits(const SY_CAI_UnitList& someUnits,
                                                SY_CAI_PositionList& someReturnPositions,
                                                const SY_CAI_PlatoonAttackPattern& aPattern,
                                                const KC_Vector3f& aCentre, float aReach, float anInsideRadius)
{
  // Passes the unset marker on as the reference position.
  return GetPositionsForUnits(someUnits, someReturnPositions, aPattern, aCentre, aReach, anInsideRadius,
                              locNullVector);
}

// Sorts the units into ranges, queries candidates for each range in use, splits the units by slot
// kind and places them kind by kind. It succeeds only if each unit got a position. The lists it
// works with are scratch members, so a nested call would overwrite them.
bool SY_CAI_Platoon_State::GetPositionsForUnits(const SY_CAI_UnitList& someUnits,
                                                SY_CAI_PositionList& someReturnPositions,
                                                const SY_CAI_PlatoonAttackPattern& aPattern,
                                                const KC_Vector3f& aCentre, float aReach, float anInsideRadius,
                                                const KC_Vector2f& aReference)
{
  enum
  {
    NR = SY_CAI_PlatoonAttackPattern::NOOFRANGES
  };
  const int n = someUnits.Count();
  // One unset entry per unit, in the order of someUnits. The placements write by unit index, and
  // the check at the end finds the entries they did not reach.
  someReturnPositions.RemoveAll();
  for (int i = 0; i < n; ++i)
    someReturnPositions.Add(locNullVector);
  CAI_ASSERT_TEXT(n > 0, "someUnits.Count()>0");
  if (n == 0 || aPattern.mySlots.Count() == 0)
    return false;
  SY_CAI_UnitsRanges& locRanges = locEmptied(myPlacementScratch.myRanges);
  AssignUnitsToRanges(someUnits, aCentre, aPattern, locRanges);

  // Declares a reference to the array of candidate lists in the scratch, one per range; nothing is
  // copied.
  SY_CAI_PositionList(&positions)[NR] = myPlacementScratch.myRings;
  bool locFound[NR] = {false, false, false, false};
  // The first unit alone decides: an infantry unit there, with transports enabled, selects the
  // transport query for the whole platoon.
  const bool locWithTransports = locCategory(someUnits[0]) == SY_CAI_Platoon::CATEGORY_INFANTRY &&
                                 myCommanderAiData && myCommanderAiData->myUseTransports;
  int locFirstGood = -1;
  for (int r = 0; r < NR; ++r)
  {
    positions[r].RemoveAll();
    // Ranges without units are not queried, and so they cannot serve as the source for a failed
    // range either.
    if (locRanges.myUnitsRanges[r].Count() == 0)
      continue;
    locFound[r] = locWithTransports
                    ? GetPositionsForRangeWithTransports(aPattern.myKind, r, someUnits, positions[r], aCentre,
                                                         aReach, anInsideRadius, aReference)
                    : GetPositionsForRange(aPattern.myKind, r, someUnits, positions[r], aCentre, aReach,
                                           anInsideRadius, aReference);
    // A success without candidates is counted as a failure, so that such a range gets a borrowed
    // list below.
    if (locFound[r] && positions[r].Count() == 0)
      locFound[r] = false;
    if (locFound[r] && locFirstGood == -1)
      locFirstGood = r;
  }
  if (locFirstGood == -1)
  {
    KC_DEBUG("SY_CAI_Platoon_State::GetPositionsForUnits(): **** No positions found for GetPositionsForUnits "
             "returning false");
    return false;
  }
  for (int r = 0; r < NR; ++r)
  {
    if (locRanges.myUnitsRanges[r].Count() > 0 && !locFound[r])
    {
      // A range that found nothing borrows the candidates of the innermost range that did. It gets
      // its own copy, because the placements remove what they use; units of the two ranges can
      // therefore receive the same point.
      positions[r].RemoveAll();
      for (const KC_Vector2f& p : positions[locFirstGood])
        positions[r].Add(p);
    }
  }

  // Slot kinds: the first untaken slot of the unit's range; the last slot
  // serves any number of units.
  const int locSlots = aPattern.mySlots.Count();
  CAI_GrowingArray<bool>& locTaken = myPlacementScratch.myTaken;
  locTaken.RemoveAll();
  for (int s = 0; s < locSlots; ++s)
    locTaken.Add(false);
  SY_CAI_UnitsRanges& spreadUnitsRanges = locEmptied(myPlacementScratch.mySpread);
  SY_CAI_UnitsRanges& flankingUnitsRanges = locEmptied(myPlacementScratch.myFlanking);
  SY_CAI_UnitsRanges& lockdownUnitsRanges = locEmptied(myPlacementScratch.myLockdown);
  for (int i = 0; i < n; ++i)
  {
    const int r = locRanges.myRangeOfUnit[i];
    // The last slot's kind is the default for a unit whose range matches no slot that is still
    // open.
    int locKind = aPattern.mySlots[locSlots - 1].myKind;
    for (int s = 0; s < locSlots; ++s)
    {
      // Slots of spread-out in range 1, flanking in range 1 and lock-down in range 2, with two
      // units in each range, give one spread-out unit, one flanking unit and two lock-down units,
      // as the last slot may be taken again.
      if (aPattern.mySlots[s].myRange == r && (!locTaken[s] || s == locSlots - 1))
      {
        locTaken[s] = true;
        locKind = aPattern.mySlots[s].myKind;
        break;
      }
    }
    // A unit that was given no range joins no group. Its position stays unset and the final check
    // fails the query.
    if (r < 0 || r >= NR)
      continue;
    // Units are added in list order, so a group's first unit, whose position decides for the whole
    // group, is the one with the lowest index and not the one nearest to the target.
    if (locKind == SLOT_FLANKING)
      flankingUnitsRanges.myUnitsRanges[r].Add(i);
    else if (locKind == SLOT_LOCK_DOWN)
      lockdownUnitsRanges.myUnitsRanges[r].Add(i);
    else
      spreadUnitsRanges.myUnitsRanges[r].Add(i);
  }
  // Ends as the outermost range holding each kind. Those groups are placed first, and their
  // bearings guide the groups of the same kind further in.
  int maxFlankingRange = -1, maxLockdownRange = -1;
  bool locHasSpread = false;
  for (int r = 0; r < NR; ++r)
  {
    if (flankingUnitsRanges.myUnitsRanges[r].Count() > 0)
      maxFlankingRange = r;
    if (lockdownUnitsRanges.myUnitsRanges[r].Count() > 0)
      maxLockdownRange = r;
    if (spreadUnitsRanges.myUnitsRanges[r].Count() > 0)
      locHasSpread = true;
  }

  // Spread-out units come first because a flanking or lock-down group may be placed relative to
  // where they stand. They also take their candidates out of the shared ring lists before the
  // other kinds choose.
  if (locHasSpread)
  {
    for (int r = 0; r < NR; ++r)
      if (spreadUnitsRanges.myUnitsRanges[r].Count() > 0)
        PlaceSpreadOutUnits(someUnits, spreadUnitsRanges.myUnitsRanges[r], positions[r], someReturnPositions);
  }
  if (maxFlankingRange != -1 && maxLockdownRange != -1)
  {
    CAI_ASSERT_TEXT(lockdownUnitsRanges.myUnitsRanges[maxLockdownRange].Count() > 0,
                    "lockdownUnitsRanges.myUnitsRanges[maxLockdownRange].Count()>0");
    CAI_ASSERT_TEXT(flankingUnitsRanges.myUnitsRanges[maxFlankingRange].Count() > 0,
                    "flankingUnitsRanges.myUnitsRanges[maxFlankingRange].Count()>0");
    float locLockBearing = NO_BEARING, locFlankBearing = NO_BEARING;
    // Two groups in the same ring need a pair from a single list; groups in different rings choose
    // across two lists.
    if (maxFlankingRange == maxLockdownRange)
      PlacePairAtRange(someUnits, lockdownUnitsRanges.myUnitsRanges[maxLockdownRange],
                       flankingUnitsRanges.myUnitsRanges[maxFlankingRange], positions[maxLockdownRange],
                       someReturnPositions, aCentre, locLockBearing, locFlankBearing);
    else
    {
      SY_CAI_PositionList& l = positions[maxLockdownRange];
      SY_CAI_PositionList& f = positions[maxFlankingRange];
      CAI_ASSERT_TEXT(l.Count() > 0 || f.Count() > 0,
                      "positions[maxLockdownRange].Count()>0 || positions[maxFlankingRange].Count()>0");
      // If one ring has been used up, both groups draw on the other, which is how
      // PlacePairAtTwoRanges can receive the same list twice.
      SY_CAI_PositionList& locL = l.Count() > 0 ? l : f;
      SY_CAI_PositionList& locF = f.Count() > 0 ? f : l;
      if (locL.Count() > 0)
        PlacePairAtTwoRanges(someUnits, lockdownUnitsRanges.myUnitsRanges[maxLockdownRange],
                             flankingUnitsRanges.myUnitsRanges[maxFlankingRange], locL, locF, someReturnPositions,
                             aCentre, locLockBearing, locFlankBearing);
    }
    // Each inner group stays 45 degrees or more off the bearing of its own kind's outermost group
    // if it can, so that groups of one kind come from different sides.
    for (int r = maxLockdownRange - 1; r >= 0; --r)
      if (lockdownUnitsRanges.myUnitsRanges[r].Count() > 0)
        PlaceGroupOffBearing(someUnits, lockdownUnitsRanges.myUnitsRanges[r], positions[r], someReturnPositions,
                             aCentre, locLockBearing);
    for (int r = maxFlankingRange - 1; r >= 0; --r)
      if (flankingUnitsRanges.myUnitsRanges[r].Count() > 0)
        PlaceGroupOffBearing(someUnits, flankingUnitsRanges.myUnitsRanges[r], positions[r], someReturnPositions,
                             aCentre, locFlankBearing);
  }
  else if (maxFlankingRange != -1 || maxLockdownRange != -1)
  {
    // Only one of the two kinds is present, and both are handled alike from here on through g and
    // locTop.
    const bool locFlanking = maxFlankingRange != -1;
    SY_CAI_UnitsRanges& g = locFlanking ? flankingUnitsRanges : lockdownUnitsRanges;
    const int locTop = locFlanking ? maxFlankingRange : maxLockdownRange;
    float locBearingValue = NO_BEARING;
    if (locHasSpread)
    {
      // Gathers the positions the spread-out units were just given, range by range;
      // PlaceGroupOffSpreadOut measures its angles against them.
      SY_CAI_PositionList spreadOutPositions(n, 50);
      for (int r = 0; r < NR; ++r)
        for (int i : spreadUnitsRanges.myUnitsRanges[r])
        {
          CAI_ASSERT_TEXT(locIsSet(someReturnPositions[i]),
                          "someReturnPositions[spreadUnitsRanges.myUnitsRanges[i][j]]!=nullVector");
          spreadOutPositions.Add(someReturnPositions[i]);
        }
      CAI_ASSERT_TEXT(spreadOutPositions.Count() > 0, "spreadOutPositions.Count()>0");
      PlaceGroupOffSpreadOut(someUnits, g.myUnitsRanges[locTop], positions[locTop], spreadOutPositions,
                             someReturnPositions, aCentre, locBearingValue);
      for (int r = locTop - 1; r >= 0; --r)
        if (g.myUnitsRanges[r].Count() > 0)
          PlaceGroupOffBearing(someUnits, g.myUnitsRanges[r], positions[r], someReturnPositions, aCentre,
                               locBearingValue);
    }
    else
    {
      // With no other kind to keep away from, the outermost group picks its nearest candidate and
      // the inner groups line up on the same bearing instead of fanning out.
      PlaceGroupOnBearing(someUnits, g.myUnitsRanges[locTop], positions[locTop], someReturnPositions, aCentre,
                          locBearingValue);
      // Holds once the call above has replaced the unset marker with a real bearing.
      CAI_ASSERT_TEXT(locBearingValue <= 2 * KM_AngleUtils::PIf, "lockdownAngle<=2*KM_AngleUtils::PIf");
      for (int r = locTop - 1; r >= 0; --r)
        if (g.myUnitsRanges[r].Count() > 0)
          PlaceGroupOnBearing(someUnits, g.myUnitsRanges[r], positions[r], someReturnPositions, aCentre,
                              locBearingValue);
    }
  }

  for (int i = 0; i < n; ++i)
  {
    // One unit without a position fails the whole query, even though the entries of the others
    // stay filled in. Callers have to go by the return value and not by single entries.
    if (locIsSet(someReturnPositions[i]))
      continue;
    const int locMission = myOwningPlatoon ? myOwningPlatoon->myMission.myMissionType : -1;
    const int locTarget = myOwningPlatoon ? myOwningPlatoon->myMission.myTargetType : -1;
    KC_DEBUG("SY_CAI_Platoon_State::GetPositionsForUnits(): MissionType: %i, targettype: %i", locMission, locTarget);
    if (!IsSinglePlayerHoldMission())
      KC_DEBUG("SY_CAI_Platoon_State::GetPositionsForUnits(): No single player mission");
    CAI_ASSERT_TEXT(false, "someReturnPositions[i]!=nullVector");
    return false;
  }
  return true;
}

// ---- Fortifying -----------------------------------------------------------------------------------------------------

bool SY_CAI_Platoon_State::GetFortifyPosition(const SY_CAI_GameUnit& aUnit, const KC_Vector3f& aCentre, float aRadius,
                                              SY_CAI_PositionList& somePositions)
{
  // Asks for a full disc from 0 to aRadius, with or without sight of the centre. There is a single
  // query with no moved ring, and the unit's own last valid terrain id is passed as it is, without
  // the probing done in GetTerrainIdForUnits.
  return QueryAttackPositions(somePositions, aCentre, 0.0f, aRadius, aUnit.GetTargettingType(), aUnit.GetPathType(),
                              aUnit.GetLastValidTerrainId(), aUnit.GetPosition(), false, SY_CAI_LosFlag::SY_CAI_ALL,
                              locNullVector) == SY_CAI_POS_FOUND;
}

// Reduces the list version to a single position, the first the database delivered. No nearest
// search is made among the candidates.
bool SY_CAI_Platoon_State::GetFortifyPosition(const SY_CAI_GameUnit& aUnit, const KC_Vector3f& aCentre, float aRadius,
                                              KC_Vector2f& aPosition)
{
  SY_CAI_PositionList positions(40, 40);
  // Set before the query, so that a failed call leaves the unset marker and not the caller's old
  // value.
  aPosition = locNullVector;
  if (!GetFortifyPosition(aUnit, aCentre, aRadius, positions))
    return false;
  CAI_ASSERT(positions.Count() > 0);
  // A found result with an empty list is still reported as a failure, which keeps the access to
  // the first entry valid.
  if (positions.Count() == 0)
    return false;
  aPosition = positions[0];
  return true;
}

