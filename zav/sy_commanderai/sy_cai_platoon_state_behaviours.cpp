// The behaviours the mission states share: positioning at a victory
// location, the defence of its perimeter points, attacks on a list of
// enemies, holding a map area, and the circle the aircraft fly around their
// target; with the blocked tests and sub-state steps of the victory-location
// states.
#include "sy_cai_platoon_state.h"

#include "kc_debug.h"
#include "sy_cai_attackpositiondb.h"
#include "sy_cai_baseunit_analyzercomponent.h"
#include "sy_cai_commanderai_data.h"
#include "sy_cai_distancetests.h"
#include "sy_cai_enemyrecords.h"
#include "sy_cai_gameunit.h"
#include "sy_cai_gamewrapper.h"
#include "sy_cai_platoon.h"
#include "sy_cai_type.h"
#include "sy_cai_zone.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
  // Marks "no position" in the position lists. A slot is compared with it exactly, so it must be
  // assigned as it stands and never computed. The same value also marks a slot whose order has
  // been given.
  const KC_Vector2f locNull(-1.0f, -1.0f);
  constexpr float locPi = 3.14159265358979f;
  constexpr int locNumCategories = 7;

  // A position counts as unset only when both coordinates are exactly -1; (-1, 5) is still a set
  // position.
  bool locIsSet(const KC_Vector2f& p) { return !(p.x == -1.0f && p.y == -1.0f); }

  // The first aCount lists of a scratch set, emptied; lists are added as
  // needed and keep their storage from one tick to the next.
  std::vector<SY_CAI_UnitList>& locEmptyLists(std::vector<SY_CAI_UnitList>& someLists, int aCount, int aSize,
                                               int aStep)
  {
    // The set only grows, so it can hold more lists than aCount, and those beyond aCount keep old
    // contents. With five lists kept and a count of three, lists 3 and 4 are stale: callers must
    // loop to their own count.
    if (someLists.size() < (size_t)aCount)
      someLists.resize((size_t)aCount, SY_CAI_UnitList(aSize, aStep));
    for (int i = 0; i < aCount; ++i)
      someLists[(size_t)i].RemoveAll();
    return someLists;
  }

  // Distance on the ground plane; height (y) plays no part, so aircraft and ground units are
  // measured alike.
  float locDist(const KC_Vector3f& a, const KC_Vector3f& b)
  {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
  }
  // The second point is a map position, whose y holds the world's z.
  float locDist(const KC_Vector3f& a, const KC_Vector2f& b)
  {
    const float dx = a.x - b.x;
    const float dz = a.z - b.y;
    return std::sqrt(dx * dx + dz * dz);
  }

  // The square of locDist, for callers that compare many distances and can do without the root.
  float locSquare(const KC_Vector3f& a, const KC_Vector3f& b)
  {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return dx * dx + dz * dz;
  }

  // Whether locDist(a, b) < aLimit.
  bool locCloserThan(const KC_Vector3f& a, const KC_Vector3f& b, float aLimit)
  {
    // For a limit of zero or less the plain comparison is used. It comes out false, as a distance
    // is never negative, whereas a squared negative limit would lose its sign.
    return aLimit > 0.0f ? SY_CAI_RootBelow(locSquare(a, b), aLimit) : locDist(a, b) < aLimit;
  }

  // The result can index a list per category without a further check: a unit without a type counts
  // as category 0, and a category outside 0 to 6 falls into the last list, 6.
  int locCategoryOf(const SY_CAI_GameUnit* u)
  {
    const SY_CAI_Type* t = u->GetType();
    const int c = t ? t->GetCategory() : 0;
    return c >= 0 && c < locNumCategories ? c : locNumCategories - 1;
  }

  // A unit without an agent adds nothing to a strength sum, but it can still be chosen where the
  // search starts below zero.
  float locStrengthOf(const SY_CAI_GameUnit* u) { return u->GetAgent() ? u->GetAgent()->GetStrength() : 0.0f; }

  // Builds a pattern in place for callers that don't look one up with GetAttackPattern. It is open
  // to all unit categories and target codes and has a single slot. It is returned by value, so the
  // caller must keep it alive while positions are computed from it.
  SY_CAI_PlatoonAttackPattern locSingleSlotPattern(int aKind, int aSlotKind, int aRange)
  {
    SY_CAI_PlatoonAttackPattern p;
    p.myUnitCategories.Add(SY_CAI_PlatoonAttackPattern::ALL_UNIT_CATEGORIES);
    p.myTargetCodes.Add(SY_CAI_PlatoonAttackPattern::ALL_TARGET_CODES);
    p.myKind = aKind;
    p.mySlots.Add({aSlotKind, aRange});
    return p;
  }

  // Both tests are needed: the unit must be targeted as an air unit and also have no path type.
  // MoveAirUnitsToTarget sends only units that pass both round the circle.
  bool locIsAirUnit(const SY_CAI_GameUnit* u)
  {
    return u->GetTargettingType() == SY_CAI_TargettingType::METATYPE_AIR &&
           u->GetPathType() == SY_CAI_Type::SY_CAI_PATH_NONE;
  }

  // A zone with more perimeter points than the states keep tables for is
  // a fault of the map's data: logged, and the zone is left alone.
  bool locHasValidPointCount(const SY_CAI_Zone& aZone, const char* anOperation)
  {
    // PositionAtVictoryLocation keeps distances in a stack array of MAX_MINI_ZONES entries, so
    // this test has to come before any indexing by point. A zone with exactly the maximum passes.
    if (aZone.myMiniZones.Count() <= SY_CAI_Zone::MAX_MINI_ZONES)
      return true;
    KC_ERROR("DESIGNTEAM: SY_CAI_Platoon_State::%s: victory location %d has %d perimeter points, at most %d are "
             "allowed; the platoon gives it no orders",
             anOperation, aZone.myId, aZone.myMiniZones.Count(), (int)SY_CAI_Zone::MAX_MINI_ZONES);
    return false;
  }
}

// ---- Blocked tests and shared steps -----------------------------------------------------------

bool SY_CAI_Platoon_State::IsInFirstKindBlockedArea(const KC_Vector3f& aPosition, int aTargettingType) const
{
  // The general blocked test comes first and needs no database. Without a database, or with a
  // targetting type outside 0 to NUM_SIDES - 1, its answer alone counts; the range test keeps a
  // bad type from reaching the database.
  if (IsInBlockedArea(aPosition, aTargettingType))
    return true;
  const SY_CAI_AttackPositionRelationDBInterface* db = myCommanderAiData ? myCommanderAiData->myAttackPositionDB : nullptr;
  return db && aTargettingType >= 0 && aTargettingType < SY_CAI_AttackPositionRelationDBInterface::NUM_SIDES &&
         db->IsInFirstKindZone(aTargettingType, KC_Vector2f(aPosition.x, aPosition.z));
}

bool SY_CAI_Platoon_State::IsInAnyBlockedArea(const KC_Vector3f& aPosition, int aTargettingType) const
{
  // Works like IsInFirstKindBlockedArea, with the same fallback when the database or a valid type
  // is lacking, but asks for a zone of any kind. The two database calls take their arguments in
  // opposite order.
  if (IsInBlockedArea(aPosition, aTargettingType))
    return true;
  const SY_CAI_AttackPositionRelationDBInterface* db = myCommanderAiData ? myCommanderAiData->myAttackPositionDB : nullptr;
  return db && aTargettingType >= 0 && aTargettingType < SY_CAI_AttackPositionRelationDBInterface::NUM_SIDES &&
         db->IsInAnyZone(KC_Vector2f(aPosition.x, aPosition.z), aTargettingType);
}

SY_CAI_Zone* SY_CAI_Platoon_State::FindMissionVictoryLocation() const
{
  // Null without commander data, so callers must check the result. The number is read from the
  // mission target whatever its type, which is why the callers here assert or test for
  // SY_CAI_VICTORYLOCATION first.
  if (!myCommanderAiData)
    return nullptr;
  return myCommanderAiData->FindVictoryLocation(myOwningPlatoon->myMission.myTarget.myVictoryLocationNumber);
}

void SY_CAI_Platoon_State::ResetTargets()
{
  // The id and the pointer of the last target must be cleared together, as the pointer is only
  // used while the id vouches for it. myTargettedPPFlag can stay: PositionAtVictoryLocation heeds
  // it only for a point that was already the target.
  myTargettedPP = -1;
  myLastUpdateTargetUnitId = -1;
  myLastUpdateTargetUnit = nullptr;
}

int SY_CAI_Platoon_State::EvaluateVictoryLocationSubState(bool aFirstKindOnly, float aTimeLimit)
{
  // Returns 0 without a mission or zone, 3 when a perimeter point is blocked, 2 when the platoon
  // is close or due soon, and 1 otherwise. The blocked test comes first, so a platoon already at
  // the location still gets 3.
  const SY_CAI_MissionDataSet& m = myOwningPlatoon->myMission;
  CAI_ASSERT_TEXT(m.myTargetType == SY_CAI_VICTORYLOCATION,
                  "myOwningPlatoon->myMission.myTargetType==SY_CAI_VICTORYLOCATION");
  if (myOwningPlatoon->myCurrentMissionID == -1)
    return 0;
  const SY_CAI_Zone* z = FindMissionVictoryLocation();
  if (!z)
    return 0;
  // One unit's targetting type stands for the whole platoon: the first unit to command or, failing
  // that, the first transporter. With neither, the blocked test is skipped and the result rests on
  // the travel estimate.
  const SY_CAI_GameUnit* locCheck = myOwningPlatoon->myUnitsToCommand.Count() > 0
                                      ? myOwningPlatoon->myUnitsToCommand[0]
                                      : (myOwningPlatoon->myUnitsTransporters.Count() > 0
                                           ? myOwningPlatoon->myUnitsTransporters[0]
                                           : nullptr);
  if (locCheck)
  {
    const int t = locCheck->GetTargettingType();
    for (const SY_CAI_MiniZone* p : z->myMiniZones)
      if (aFirstKindOnly ? IsInFirstKindBlockedArea(p->myPosition, t) : IsInAnyBlockedArea(p->myPosition, t))
        return 3;
  }
  // The estimate is a point in time, so the current time is taken off before the comparison. With
  // a limit of 10, a time of 100 and an arrival at 109, 9 < 10 gives 2. A distance of 150 gives 2
  // however late the arrival is.
  float D = 0.0f;
  const float locArrival = myOwningPlatoon->GetTravelEstimateToZone(*z, D, m.myMissionType);
  return D < 200.0f || locArrival - myOwningPlatoon->Now() < aTimeLimit ? 2 : 1;
}

float SY_CAI_Platoon_State::GetTravelEstimateToMissionTarget(float& aDistance) const
{
  // Returns an arrival time, not a duration. When no target or no unit can be found, the result is
  // 2001 from now with a distance of 2002, so a caller that compares with limits sees a far-off
  // target rather than an error.
  const SY_CAI_MissionDataSet& m = myOwningPlatoon->myMission;
  const float locNow = myOwningPlatoon->Now();
  aDistance = 2002.0f;
  if (m.myTargetType == SY_CAI_VICTORYLOCATION)
  {
    const SY_CAI_Zone* z = FindMissionVictoryLocation();
    return z ? myOwningPlatoon->GetTravelEstimateToZone(*z, aDistance, m.myMissionType) : locNow + 2001.0f;
  }
  const SY_CAI_Platoon::UnitList& locUnits = myOwningPlatoon->myUnitsToCommand;
  if (locUnits.Count() == 0 || !myCommanderAiData)
    return locNow + 2001.0f;
  KC_Vector3f locTarget(m.myTarget.myAreaPosition.myX, 0.0f, m.myTarget.myAreaPosition.myZ);
  if (m.myTargetType == SY_CAI_ENEMYGROUP)
  {
    const SY_CAI_GameUnit* e = nullptr;
    // The count is cut to the size of the id array, so that a larger number in the mission can't
    // read past its end. The first enemy that can still be found stands for the whole group.
    const int locCount = std::min<int>(m.myTarget.myNrOfObjectIDs, SY_CAI_MissionDataSet::MAX_OBJECT_IDS);
    for (int i = 0; i < locCount && !e; ++i)
      e = myCommanderAiData->FindEnemyUnitById(m.myTarget.myObjectIDs[i]);
    if (!e)
      return locNow + 2001.0f;
    locTarget = e->GetPosition();
  }
  // The nearest unit decides the distance, so the estimate tells when the first unit arrives, not
  // when the platoon is complete.
  float d = 1e30f;
  for (const SY_CAI_GameUnit* u : locUnits)
    d = std::min(d, locDist(u->GetPosition(), locTarget));
  aDistance = d;
  // The floor of 0.1 avoids a division by zero for a platoon that reports no speed: a distance of
  // 30 is then estimated at 300 from now.
  const float s = std::max(myOwningPlatoon->GetSpeed(), 0.1f);
  return locNow + d / s;
}

void SY_CAI_Platoon_State::MoveUnitsWithBlockedMoveTargets()
{
  // Tests where the units are going, not where they stand, so a unit on free ground that is
  // heading into a blocked area is caught too. The units found are handed over in one call, to be
  // placed together.
  SY_CAI_UnitList locBlocked(4, 8);
  for (SY_CAI_GameUnit* u : myOwningPlatoon->myUnitsToCommand)
    if (IsInAnyBlockedArea(u->GetMoveTarget(), u->GetTargettingType()))
      locBlocked.Add(u);
  if (locBlocked.Count() > 0)
    MoveUnitsOutOfBlockedAreas(locBlocked);
}

void SY_CAI_Platoon_State::MoveUnitsOutOfBlockedZone(const SY_CAI_Zone& aZone, bool aSetSquadsIdle)
{
  // Collects the blocked units along with the free ones, then picks the call by whether at least
  // one unit stands free. Only units already on their way to an unblocked destination are left
  // out, so their move isn't replaced at each call.
  SY_CAI_UnitList locCollected(4, 8);
  bool locFreeUnit = false;
  for (SY_CAI_GameUnit* u : myOwningPlatoon->myUnitsToCommand)
  {
    const int t = u->GetTargettingType();
    if (IsInAnyBlockedArea(u->GetPosition(), t))
    {
      // Already walking out to a free destination.
      if (u->GetCurrentOrder() == SY_CAI_GameUnit::ORDER_MOVING && !IsInAnyBlockedArea(u->GetMoveTarget(), t))
        continue;
      locCollected.Add(u);
    }
    else
    {
      if (aSetSquadsIdle && myCommanderAiData)
        myCommanderAiData->SetSquadIdle(u->GetSquadId());
      locCollected.Add(u);
      locFreeUnit = true;
    }
  }
  if (locCollected.Count() == 0)
    return;
  // As soon as one unit stands free, all the collected units, the blocked ones included, are
  // placed with the perimeter points as probe positions. When all of them are blocked, the call
  // without probes is used.
  if (locFreeUnit)
  {
    SY_CAI_PositionList locProbes(aZone.myMiniZones.Count() + 1, 4);
    for (const SY_CAI_MiniZone* p : aZone.myMiniZones)
      locProbes.Add(KC_Vector2f(p->myPosition.x, p->myPosition.z));
    MoveUnitsOutOfBlockedAreas(locCollected, locProbes);
  }
  else
    MoveUnitsOutOfBlockedAreas(locCollected);
}

// ---- Victory-location positioning ---------------------------------------------------------------

void SY_CAI_Platoon_State::PositionAtVictoryLocation(SY_CAI_Zone& aZone)
{
  // Steps 1 to 6 gather the picture round each point and choose a target point tp. Step 7 handles
  // tp == -1: the units are spread over points and the method returns. Otherwise steps 8 to 12
  // attack and take positions at tp. The target point and last target unit carry over to the next
  // call.
  const SY_CAI_MissionDataSet& m = myOwningPlatoon->myMission;
  CAI_ASSERT_TEXT(m.myTargetType == SY_CAI_VICTORYLOCATION,
                  "myOwningPlatoon->myMission.myTargetType==SY_CAI_TargetType::SY_CAI_VICTORYLOCATION");
  if (!myCommanderAiData || !locHasValidPointCount(aZone, "PositionAtVictoryLocation"))
    return;
  const int n = aZone.myMiniZones.Count();
  if (n == 0)
    return;
  SY_CAI_CommanderAI_Data& d = *myCommanderAiData;
  const CAI_GrowingArray<SY_CAI_MiniZone*>& pp = aZone.myMiniZones;
  const int locTeam = myGameWrapper.GetTeam();
  const bool locSinglePlayer = d.myIsSinglePlayerGame;
  const bool locTugOfWarCapture = d.myGameMode == SY_CAI_CommanderAI_Data::SY_CAI_TugOfWar &&
                                  m.myMissionType == SY_CAI_CAPTURE;

  // 1. The enemies inside a point, and those near one.
  std::vector<SY_CAI_UnitList>& inside = locEmptyLists(myPointScratch.myInside, n, 4, 8);
  // These lists are references into myPointScratch, which DefendPerimeterPoints empties and fills
  // as well. Their contents hold for this call only, and neither method may run inside the other.
  std::vector<SY_CAI_UnitList>& near = locEmptyLists(myPointScratch.myNear, n, 4, 8);
  std::vector<SY_CAI_UnitList>& forts = locEmptyLists(myPointScratch.myForts, n, 2, 4);
  std::vector<bool>& busy = myPointScratch.myBusy;
  busy.assign((size_t)n, false);
  std::vector<float>& strength = myPointScratch.myStrength;
  // The base of 1.0 means that the test for more than 1.0 in step 8 is met only when a visible
  // enemy with some strength stands round the point.
  strength.assign((size_t)n, 1.0f);
  // An enemy's square distance to each point, for the inside test and the
  // nearest point alike.
  float locToPoint[SY_CAI_Zone::MAX_MINI_ZONES];
  for (int g = d.myEnemyGroups.Count() - 1; g >= 0; --g)
  {
    const SY_CAI_EnemyGroup* locGroup = d.myEnemyGroups[g];
    for (int k = locGroup->myGroupMembers.Count() - 1; k >= 0; --k)
    {
      SY_CAI_GameUnit* e = locGroup->myGroupMembers[k];
      // Enemies with a creation link are left out of the inside and near lists altogether, so they
      // can neither make a point busy through those lists nor be picked as target from them.
      if (e->GetCreationLinkId() != -1)
        continue;
      for (int i = 0; i < n; ++i)
        locToPoint[i] = locSquare(e->GetPosition(), pp[i]->myPosition);
      // Where circles overlap, the first point in zone order gets the enemy. An enemy therefore
      // lands in one inside list, in one near list or in none, and is not counted twice.
      int locInside = -1;
      for (int i = 0; i < n && locInside < 0; ++i)
      {
        const float locLimit = pp[i]->myRadius + 5.0f;
        if (locLimit > 0.0f ? SY_CAI_RootBelow(locToPoint[i], locLimit) : std::sqrt(locToPoint[i]) < locLimit)
          locInside = i;
      }
      if (locInside >= 0)
      {
        inside[(size_t)locInside].Add(e);
        continue;
      }
      int locClosest = -1;
      SY_CAI_NearestPick locPick(100000.0f);
      for (int i = 0; i < n; ++i)
        if (locPick.Offer(locToPoint[i]))
          locClosest = i;
      const float locBest = locPick.myBest;
      CAI_ASSERT_TEXT(locClosest != -1, "closestIndex!=-1");
      if (locClosest >= 0 && locBest < pp[0]->myRadius + 100.0f)
        near[(size_t)locClosest].Add(e);
    }
  }
  // 2. Fortifications, busy points and the enemy strength around them.
  for (int i = 0; i < n; ++i)
  {
    d.GetEnemyFortificationsOfPoint(*pp[i], forts[(size_t)i]);
    // A point is busy when another team owns it, an enemy fortification stands there or an enemy
    // is inside. A point with owner 0 is not busy by ownership alone.
    busy[(size_t)i] = (pp[i]->myOwnerTeam != locTeam && pp[i]->myOwnerTeam != 0) || forts[(size_t)i].Count() > 0 ||
                      inside[(size_t)i].Count() > 0;
    // Strength comes from the visible standing enemies within the radius plus 20, not from the
    // inside and near lists. An enemy between two close points adds to both.
    for (const SY_CAI_GameUnit* e : d.GetUnits(SY_CAI_CommanderAI_Data::STANDING_ENEMY))
      if (e->IsVisible() && locCloserThan(e->GetPosition(), pp[i]->myPosition, pp[i]->myRadius + 20.0f))
        strength[(size_t)i] += locStrengthOf(e);
  }
  // 3. The units to command by category.
  std::vector<SY_CAI_UnitList>& cats = locEmptyLists(myPointScratch.myCategories, locNumCategories, 4, 8);
  // The attack in step 9 takes the units it uses out of these lists, so what they still hold
  // afterwards is what steps 10 and 11 can place.
  for (SY_CAI_GameUnit* u : myOwningPlatoon->myUnitsToCommand)
    cats[(size_t)locCategoryOf(u)].Add(u);
  // 4. A target point that has gone quiet is dropped.
  if (myTargettedPP >= n || (myTargettedPP != -1 && !busy[(size_t)myTargettedPP]))
    myTargettedPP = -1;
  // 5. The target point.
  int tp = -1;
  CAI_GrowingArray<SY_CAI_MiniZone*>& locCandidates = myPointScratch.myCandidates;
  locCandidates.RemoveAll();
  // A target point that is still busy is kept without a new choice, so the platoon doesn't swing
  // between points as strengths change from call to call.
  if (myTargettedPP != -1)
    tp = myTargettedPP;
  else
  {
    for (int i = 0; i < n; ++i)
      if (busy[(size_t)i] || locTugOfWarCapture)
        locCandidates.Add(pp[i]);
    if (locCandidates.Count() > 0)
    {
      if (m.myMissionType != SY_CAI_BREAK)
      {
        // Outside break missions the weakest busy point is taken. The comparison is strict, so the
        // lowest index wins a tie: strengths of 41, 21 and 21 give point 1.
        float locLeast = 1e14f;
        for (int i = 0; i < n; ++i)
        {
          if ((busy[(size_t)i] || locTugOfWarCapture) && strength[(size_t)i] < locLeast)
          {
            locLeast = strength[(size_t)i];
            tp = i;
          }
        }
      }
      else
      {
        CAI_GrowingArray<const SY_CAI_MiniZone*> locConst(locCandidates.Count(), 4);
        for (const SY_CAI_MiniZone* p : locCandidates)
          locConst.Add(p);
        // The result is an index into the candidates, not into the zone's points, so it is turned
        // back through the point's id. With points 1 and 3 as candidates, k = 1 ends as tp = 3. An
        // index out of range falls back on the first candidate.
        const int k = myOwningPlatoon->FindPerimeterPointNearestByPath(locConst);
        CAI_ASSERT_TEXT(k >= 0 && k < locCandidates.Count(), "targettedPP>=0 && targettedPP<pps.Count()");
        const int locId = k >= 0 && k < locCandidates.Count() ? locCandidates[k]->myId : locCandidates[0]->myId;
        bool locFound = false;
        for (int i = 0; i < n && !locFound; ++i)
        {
          if (pp[i]->myId == locId)
          {
            tp = i;
            locFound = true;
          }
        }
        CAI_ASSERT_TEXT(locFound, "ppFound");
      }
    }
  }
  // 6. A last target that has gone is forgotten.
  if (myLastUpdateTargetUnitId != -1)
  {
    // The unit is looked up again by id before the stored pointer is used, as it may have gone
    // since the last call. The -1 has to be ruled out first, because the cast would turn it into
    // the id 65535.
    const SY_CAI_GameUnit* e = d.FindEnemyUnitById((uint16_t)myLastUpdateTargetUnitId);
    if (!e || !e->IsVisible())
    {
      myLastUpdateTargetUnitId = -1;
      myLastUpdateTargetUnit = nullptr;
    }
  }
  // A capture mission in this mode takes no single target point. It goes on with step 7 and
  // returns there, so steps 8 to 12 don't run for it.
  if (locTugOfWarCapture)
    tp = -1;

  if (tp == -1)
  {
    // 7. Spreading over the candidate points.
    if (locCandidates.Count() == 0)
    {
      // A backup mission first looks for points that nobody else covers: a unit able to capture,
      // from another platoon or among the standing allies, takes a point off the list. A unit
      // exactly on the radius counts as being there.
      if (m.myMissionType == SY_CAI_BACKUP)
      {
        for (int i = 0; i < n; ++i)
        {
          if (forts[(size_t)i].Count() > 0)
            continue;
          bool locOccupied = false;
          for (const SY_CAI_Platoon* p : d.GetPlatoons())
          {
            if (!p || p == myOwningPlatoon)
              continue;
            for (const SY_CAI_GameUnit* u : p->myUnitsToCommand)
              locOccupied = locOccupied ||
                            (u->CanCapture() && locDist(u->GetPosition(), pp[i]->myPosition) <= pp[i]->myRadius);
          }
          for (const SY_CAI_GameUnit* u : d.GetUnits(SY_CAI_CommanderAI_Data::STANDING_ALLY))
            locOccupied = locOccupied ||
                          (u->CanCapture() && locDist(u->GetPosition(), pp[i]->myPosition) <= pp[i]->myRadius);
          if (!locOccupied)
            locCandidates.Add(pp[i]);
        }
      }
      // When a backup mission finds each point covered, or for the other missions, the points that
      // aren't busy are used instead, so the units still get somewhere to go.
      if (locCandidates.Count() == 0)
        for (int i = 0; i < n; ++i)
          if (!busy[(size_t)i])
            locCandidates.Add(pp[i]);
    }
    CAI_ASSERT_TEXT(locCandidates.Count() > 0, "pps.Count()>0");
    const SY_CAI_Platoon::UnitList& locUnits = myOwningPlatoon->myUnitsToCommand;
    if (locCandidates.Count() > 0 && locUnits.Count() > 0)
    {
      // Receives one entry per unit, in the units' order, each an index into locCandidates. Where
      // the counts differ the assignment can't be read, so neither the check below nor the placing
      // loop uses it.
      CAI_GrowingArray<int> locIndices(locUnits.Count(), 4);
      myOwningPlatoon->AssignUnitsToPerimeterPoints(locCandidates, locUnits, locIndices);
      CAI_ASSERT_TEXT(locIndices.Count() == locUnits.Count(),
                      "indices.Count()==myOwningPlatoon->myUnitsToCommand.Count()");
      const bool held = locIndices.Count() == locUnits.Count() &&
                        ValidatePerimeterPointAssignments(locCandidates, locUnits, locIndices);
      const int locKind = m.myMissionType == SY_CAI_DEFEND ? 1 : 0;
      SY_CAI_UnitList& locGroup = myPointScratch.myGroup;
      SY_CAI_PositionList& positions = myPointScratch.myPositions;
      for (int k = 0; k < locCandidates.Count() && locIndices.Count() == locUnits.Count(); ++k)
      {
        const SY_CAI_MiniZone& p = *locCandidates[k];
        // Units are placed per point and per category because the pattern is looked up by
        // category. Groups of different categories at one point get their positions in separate
        // calls.
        for (int c = 0; c < locNumCategories; ++c)
        {
          locGroup.RemoveAll();
          for (int u = 0; u < locUnits.Count(); ++u)
            if (locIndices[u] == k && locCategoryOf(locUnits[u]) == c)
              locGroup.Add(locUnits[u]);
          const SY_CAI_PlatoonAttackPattern* locPattern = GetAttackPattern(c, locKind, 5);
          if (locGroup.Count() == 0 || !locPattern)
            continue;
          SY_CAI_PlatoonAttackPattern locHeld;
          if (held)
          {
            // The pattern from GetAttackPattern is const and not this method's own, so its slots
            // are replaced in a copy. locHeld has to live outside this block, as locPattern points
            // to it until the positions are computed.
            locHeld = *locPattern;
            locHeld.mySlots.RemoveAll();
            locHeld.mySlots.Add({SLOT_SPREAD_OUT, SY_CAI_PlatoonAttackPattern::RANGE_0});
            locPattern = &locHeld;
          }
          // The spread stays 5 inside the point's radius but doesn't go below 5: a radius of 30
          // gives 25, a radius of 8 gives 5.
          if (!GetPositionsForUnits(locGroup, positions, *locPattern, p.myPosition, 100.0f,
                                    std::max(p.myRadius - 5.0f, 5.0f)))
            continue;
          for (int u = 0; u < locGroup.Count(); ++u)
          {
            if (!locIsSet(positions[u]))
              continue;
            const KC_Vector3f locTo(positions[u].x, 0.0f, positions[u].y);
            if (c == SY_CAI_Platoon::CATEGORY_INFANTRY)
              myOwningPlatoon->MoveUnitTo(locGroup[u], locTo);
            else
              myOwningPlatoon->MoveUnitToPosition(locGroup[u], locTo, false);
            // Each position is cleared once its order is given. The assertion below then shows
            // that no position was handed out without a unit to take it.
            positions[u] = locNull;
          }
          for (int u = 0; u < positions.Count(); ++u)
            CAI_ASSERT_TEXT(!locIsSet(positions[u]), "positions[iteartionCounter]==nullVector");
        }
      }
    }
    myLastUpdateTargetUnitId = -1;
    myLastUpdateTargetUnit = nullptr;
    // Apart from the capture case of step 6, myTargettedPP is -1 whenever this branch runs, so the
    // flag becomes false here.
    if (locSinglePlayer)
      myTargettedPPFlag = myTargettedPP != -1 && myTargettedPP < n && inside[(size_t)myTargettedPP].Count() > 0;
    return;
  }

  // 8. Work on the target point.
  const bool locWasTarget = myTargettedPP == tp;
  ClearPerimeterPointAssignments();
  const SY_CAI_MiniZone& T = *pp[tp];
  const SY_CAI_UnitList& locInsideTp = inside[(size_t)tp];
  const SY_CAI_UnitList& locNearTp = near[(size_t)tp];
  const SY_CAI_UnitList& locFortsTp = forts[(size_t)tp];
  const int locStance = d.myParameters.myAIScriptStance;
  // With stance 0 an enemy inside the point is attacked only once myTargettedPPFlag is set. In
  // single player, an enemy that enters in one call finds the flag still false; step 12 sets it,
  // and the next call attacks. The last line makes sure that there is something to attack.
  const bool locAttack = locWasTarget && (locStance != 0 || locInsideTp.Count() == 0 || myTargettedPPFlag) &&
                         (busy[(size_t)tp] || strength[(size_t)tp] > 1.0f) &&
                         (locInsideTp.Count() > 0 || locFortsTp.Count() > 0 || locNearTp.Count() > 0);
  if (locAttack)
  {
    // 9. The attack at the point.
    const int locPreviousId = myLastUpdateTargetUnitId;
    const KC_Vector3f locAttackPoint =
      ChooseTarget(locInsideTp.Count() > 0 ? locInsideTp : locNearTp, locFortsTp, T.myPosition);
    for (SY_CAI_UnitList& locList : cats)
    {
      if (locList.Count() == 0)
        continue;
      // In single player with a newly chosen target neither branch applies, so no unit is taken
      // out and all of them go on to step 10 to move round it. Only for a target kept from the
      // last call do the units in range of it drop out of the lists.
      if (!locSinglePlayer)
      {
        if (locInsideTp.Count() > 0)
          AttackWithUnits(locInsideTp, locList, T.myPosition, 1);
        else if (locNearTp.Count() > 0)
          AttackWithUnits(locNearTp, locList, T.myPosition, 1);
        else
          RemoveUnitsWithLineOfSight(locAttackPoint, locList);
      }
      else if (myLastUpdateTargetUnitId == -1)
        RemoveUnitsWithLineOfSight(locAttackPoint, locList);
      else if (myLastUpdateTargetUnitId == locPreviousId && myLastUpdateTargetUnit)
        RemoveUnitsInRangeOf(*myLastUpdateTargetUnit, locList);
    }
  }
  // 10. Positions at the point for the units left.
  SY_CAI_GameUnit* locReference = myLastUpdateTargetUnit;
  // The units are placed round the last target, else the first fortification, else the first enemy
  // inside. With only enemies near the point and none of them chosen, there is no reference and
  // the point itself is the centre.
  if (!locReference && locFortsTp.Count() > 0)
    locReference = locFortsTp[0];
  if (!locReference && locInsideTp.Count() > 0)
    locReference = locInsideTp[0];
  SY_CAI_PositionList& positions = myPointScratch.myPositions;
  SY_CAI_UnitList& locGroup = myPointScratch.myGroup;
  for (int c = 0; c < locNumCategories; ++c)
  {
    SY_CAI_UnitList& locList = cats[(size_t)c];
    if (locList.Count() == 0)
      continue;
    // These values place the units round the point itself. A reference unit replaces all of them:
    // its position is the centre, its own maximum range sets the distance, and the spread is a
    // fixed 30.
    KC_Vector3f locCentre = T.myPosition;
    float locRange = 100.0f;
    float locSpread = std::max(T.myRadius - 5.0f, 5.0f);
    int locCode = locWasTarget && (locInsideTp.Count() > 0 || locFortsTp.Count() > 0) ? 2 : 5;
    if (locReference)
    {
      locCentre = locReference->GetPosition();
      locRange = locReference->GetMaxRange();
      locSpread = 30.0f;
      locCode = GetAttackPatternTargetCode(locCategoryOf(locReference));
    }
    const SY_CAI_PlatoonAttackPattern* locPattern = GetAttackPattern(c, 0, locCode);
    if (!locPattern)
      continue;
    if (!GetPositionsForUnits(locList, positions, *locPattern, locCentre, locRange, locSpread))
      continue;
    for (int i = 0; i < positions.Count(); ++i)
      CAI_ASSERT_TEXT(locIsSet(positions[i]), "positions[i]!=nullVector");
    for (int i = 0; i < locList.Count(); ++i)
    {
      if (!locIsSet(positions[i]))
        continue;
      const KC_Vector2f p = positions[i];
      const KC_Vector3f locTo(p.x, 0.0f, p.y);
      // The position is copied to p before the slot is cleared, as both the order and the
      // comparison with later slots still need it.
      positions[i] = locNull;
      if (c == SY_CAI_Platoon::CATEGORY_INFANTRY)
      {
        myOwningPlatoon->MoveUnitTo(locList[i], locTo);
        continue;
      }
      locGroup.RemoveAll();
      locGroup.Add(locList[i]);
      // Units that were given the same position are sent with one order. With positions A, B, A,
      // units 0 and 2 move together and unit 1 alone. Clearing slot 2 keeps the outer loop from
      // ordering that unit again.
      for (int k = i + 1; k < locList.Count(); ++k)
      {
        if (locIsSet(positions[k]) && positions[k].x == p.x && positions[k].y == p.y)
        {
          locGroup.Add(locList[k]);
          positions[k] = locNull;
        }
      }
      myOwningPlatoon->MoveUnitsTo(locGroup, locTo);
    }
    for (int i = 0; i < positions.Count(); ++i)
      CAI_ASSERT_TEXT(!locIsSet(positions[i]), "positions[i]==nullVector");
  }
  // 11. One unit to each other held point.
  if (locStance == 0)
  {
    std::vector<int> locOthers;
    for (int i = 0; i < n; ++i)
    {
      if (i == tp)
        continue;
      // A point counts as held when the team owns it or when a unit of this platoon stands at
      // least 5 inside its edge. tp itself is left out, as step 10 has served it.
      bool locHeld = pp[i]->myOwnerTeam == locTeam;
      for (const SY_CAI_GameUnit* u : myOwningPlatoon->myUnitsToCommand)
        locHeld = locHeld || locDist(u->GetPosition(), pp[i]->myPosition) < pp[i]->myRadius - 5.0f;
      if (locHeld)
        locOthers.push_back(i);
    }
    if (!locOthers.empty())
    {
      // The pool holds what the attack left over. Step 10 gives orders without emptying the lists,
      // so a unit just sent to the target point can be ordered to a held point here instead.
      SY_CAI_UnitList locPool(8, 8);
      for (const SY_CAI_UnitList& l : cats)
        for (SY_CAI_GameUnit* u : l)
          locPool.Add(u);
      std::vector<SY_CAI_GameUnit*> locSent((size_t)n, nullptr);
      for (int i : locOthers)
      {
        // Points choose in zone order, each taking the nearest unit closer than 2000. The unit
        // leaves the pool so that it isn't sent to two points, and once the pool is empty the
        // remaining points get nobody.
        int locBest = -1;
        float locBestDistance = 2000.0f;
        for (int k = 0; k < locPool.Count(); ++k)
        {
          const float dd = locDist(locPool[k]->GetPosition(), pp[i]->myPosition);
          if (dd < locBestDistance)
          {
            locBestDistance = dd;
            locBest = k;
          }
        }
        if (locBest < 0)
          continue;
        locSent[(size_t)i] = locPool[locBest];
        locPool.RemoveCyclicAtIndex(locBest);
      }
      const SY_CAI_PlatoonAttackPattern* locPattern = GetAttackPattern(2, 1, 5);
      for (int i : locOthers)
      {
        if (!locSent[(size_t)i] || !locPattern)
          continue;
        SY_CAI_UnitList locOne(1, 1);
        locOne.Add(locSent[(size_t)i]);
        if (!GetPositionsForUnits(locOne, positions, *locPattern, pp[i]->myPosition, 100.0f,
                                  std::max(pp[i]->myRadius - 5.0f, 5.0f)))
          continue;
        if (locIsSet(positions[0]))
          myOwningPlatoon->MoveUnitToPosition(locOne[0], KC_Vector3f(positions[0].x, 0.0f, positions[0].y), false);
        positions[0] = locNull;
        for (int k = 0; k < positions.Count(); ++k)
          CAI_ASSERT_TEXT(!locIsSet(positions[k]), "positions[i]==nullVector");
      }
    }
  }
  // 12. The choice is kept.
  myTargettedPP = tp;
  myLastUpdateTargetUnit = locReference;
  myLastUpdateTargetUnitId = locReference ? locReference->GetId() : -1;
  if (locSinglePlayer)
    myTargettedPPFlag = inside[(size_t)tp].Count() > 0;
}

// ---- Perimeter-point defence ----------------------------------------------------------------------

void SY_CAI_Platoon_State::DefendPerimeterPoints(SY_CAI_Zone& aZone)
{
  if (!myCommanderAiData || !locHasValidPointCount(aZone, "DefendPerimeterPoints"))
    return;
  const int n = aZone.myMiniZones.Count();
  if (n == 0)
    return;
  // Sorts the enemies by point and then takes one of two ways. With no enemy close, the units
  // spread over the points and the method returns. Otherwise single units man the unfortified
  // points and the rest move against one target.
  SY_CAI_CommanderAI_Data& d = *myCommanderAiData;
  const CAI_GrowingArray<SY_CAI_MiniZone*>& pp = aZone.myMiniZones;
  const int locTeam = myGameWrapper.GetTeam();
  CAI_ASSERT_TEXT(myLastDefendedPP == -1 || (myLastDefendedPP >= 0 && myLastDefendedPP < n),
                  "myLastDefendedPP>=0 && myLastDefendedPP<zone->myMiniZones.Count()");

  std::vector<SY_CAI_UnitList>& inside = locEmptyLists(myPointScratch.myInside, n, 4, 8);
  std::vector<SY_CAI_UnitList>& near = locEmptyLists(myPointScratch.myNear, n, 4, 8);
  std::vector<SY_CAI_UnitList>& forts = locEmptyLists(myPointScratch.myForts, n, 2, 4);
  std::vector<float> closest((size_t)n, 2000.0f);
  for (int g = d.myEnemyGroups.Count() - 1; g >= 0; --g)
  {
    const SY_CAI_EnemyGroup* locGroup = d.myEnemyGroups[g];
    for (int k = locGroup->myGroupMembers.Count() - 1; k >= 0; --k)
    {
      SY_CAI_GameUnit* e = locGroup->myGroupMembers[k];
      int locInside = -1;
      // Inside is meant more narrowly here than in PositionAtVictoryLocation: for a radius of 30
      // an enemy must be within 25, against 35 there. An enemy between those limits goes by its
      // nearest point instead.
      for (int i = 0; i < n && locInside < 0; ++i)
        if (locDist(e->GetPosition(), pp[i]->myPosition) < pp[i]->myRadius - 5.0f)
          locInside = i;
      if (locInside >= 0)
      {
        if (e->GetCreationLinkId() == -1)
          inside[(size_t)locInside].Add(e);
        continue;
      }
      int a = -1;
      float locBest = 100000.0f;
      for (int i = 0; i < n; ++i)
      {
        const float dd = locDist(e->GetPosition(), pp[i]->myPosition);
        if (dd < locBest)
        {
          locBest = dd;
          a = i;
        }
      }
      if (a < 0)
        continue;
      // Only the nearest point learns of this enemy's distance. A point that is nobody's nearest
      // keeps the starting value of 2000.
      closest[(size_t)a] = std::min(closest[(size_t)a], locBest);
      if (locBest < pp[0]->myRadius + 150.0f)
        near[(size_t)a].Add(e);
    }
  }
  bool locFullyFortified = true;
  bool locThreatened = false;
  for (int i = 0; i < n; ++i)
  {
    d.GetFortificationsOfPoint(*pp[i], forts[(size_t)i]);
    // One fortification is enough here, whereas the quiet branch wants as many as the point has
    // fortification ids. A point with one standing out of two counts as fortified under threat but
    // still draws defenders when it is quiet.
    locFullyFortified = locFullyFortified && forts[(size_t)i].Count() > 0;
    locThreatened = locThreatened || closest[(size_t)i] < pp[i]->myRadius + 150.0f;
  }
  const SY_CAI_Platoon::UnitList& locUnits = myOwningPlatoon->myUnitsToCommand;
  if (locUnits.Count() == 0)
    return;

  if (!locThreatened)
  {
    // Quiet: spread over the points that still lack fortifications. A
    // point of the team's own location that holds another team's
    // fortification is a fault of the world picture: logged once, and the
    // points are spread over as they stand.
    bool locForeign = false;
    for (int i = 0; i < n; ++i)
      for (const SY_CAI_GameUnit* f : forts[(size_t)i])
        locForeign = locForeign || f->GetTeam() != locTeam;
    if (locForeign && myForeignFortificationsZone != aZone.myId)
    {
      myForeignFortificationsZone = aZone.myId;
      KC_ERROR("SY_CAI_Platoon_State::DefendPerimeterPoints: platoon %d: a perimeter point of victory location %d "
               "holds another team's fortification while no enemy is near; the points are defended as they stand",
               myOwningPlatoon->GetPlatoonID(), aZone.myId);
    }
    CAI_GrowingArray<SY_CAI_MiniZone*> locPoints(n, 4);
    for (int i = 0; i < n; ++i)
      if (forts[(size_t)i].Count() < pp[i]->myFortificationIds.Count())
        locPoints.Add(pp[i]);
    const bool locUnfortified = locPoints.Count() > 0;
    // With all fortifications standing, the units spread over all the points. Only in that case,
    // and when the assignment check fails, does the pattern below use range 2 instead of 0.
    if (!locUnfortified)
      for (int i = 0; i < n; ++i)
        locPoints.Add(pp[i]);
    CAI_GrowingArray<int> locIndices(locUnits.Count(), 4);
    myOwningPlatoon->AssignUnitsToPerimeterPoints(locPoints, locUnits, locIndices);
    CAI_ASSERT_TEXT(locUnits.Count() == locIndices.Count(),
                    "myOwningPlatoon->myUnitsToCommand.Count()==indexofPPs.Count()");
    if (locUnits.Count() != locIndices.Count())
      return;
    const bool held = ValidatePerimeterPointAssignments(locPoints, locUnits, locIndices);
    const SY_CAI_PlatoonAttackPattern locPattern =
      locSingleSlotPattern(DEFENSIVE, SLOT_SPREAD_OUT, locUnfortified || held ? 0 : 2);
    SY_CAI_UnitList locDefenders(4, 8);
    SY_CAI_PositionList positions(locUnits.Count() + 1, 8);
    for (int k = 0; k < locPoints.Count(); ++k)
    {
      // The list is emptied and reused for each point. A point without assigned units is passed
      // over before positions are asked for.
      locDefenders.RemoveAll();
      for (int u = 0; u < locUnits.Count(); ++u)
        if (locIndices[u] == k)
          locDefenders.Add(locUnits[u]);
      if (locDefenders.Count() == 0)
        continue;
      if (!GetPositionsForUnits(locDefenders, positions, locPattern, locPoints[k]->myPosition, 100.0f,
                                std::max(locPoints[k]->myRadius - 5.0f, 5.0f)))
        continue;
      for (int u = 0; u < locDefenders.Count(); ++u)
      {
        if (!locIsSet(positions[u]))
          continue;
        myOwningPlatoon->MoveUnitToPosition(locDefenders[u], KC_Vector3f(positions[u].x, 0.0f, positions[u].y), false);
        positions[u] = locNull;
      }
      for (int u = 0; u < positions.Count(); ++u)
        CAI_ASSERT_TEXT(!locIsSet(positions[u]), "positions[i]==nullVector");
    }
    return;
  }

  // Threatened: man the unfortified points, then attack the strongest
  // capturer near the zone.
  SY_CAI_UnitList locFree(locUnits);
  if (!locFullyFortified)
  {
    // Points are served in zone order, each by the nearest unit still free, until the units run
    // out. With two units and three unfortified points, the last point can stay empty.
    for (int i = 0; i < n && locFree.Count() > 0; ++i)
    {
      if (forts[(size_t)i].Count() > 0)
        continue;
      int locBest = -1;
      float locBestDistance = 1e6f;
      for (int k = 0; k < locFree.Count(); ++k)
      {
        const float dd = locDist(locFree[k]->GetPosition(), pp[i]->myPosition);
        if (dd < locBestDistance)
        {
          locBestDistance = dd;
          locBest = k;
        }
      }
      if (locBest < 0)
        continue;
      KC_Vector2f locAt;
      // A unit leaves the free list only when a position was found for it. Otherwise the point
      // stays unmanned and the unit remains available for later points and for the attack below.
      if (GetFortifyPosition(*locFree[locBest], pp[i]->myPosition, pp[i]->myRadius, locAt))
      {
        myOwningPlatoon->MoveUnitToPosition(locFree[locBest], KC_Vector3f(locAt.x, 0.0f, locAt.y), false);
        locFree.RemoveCyclicAtIndex(locBest);
      }
    }
  }
  if (locFree.Count() == 0)
    return;
  SY_CAI_GameUnit* locTarget = nullptr;
  // Starting below zero lets an enemy of strength 0 be chosen when there is no stronger one. As
  // the comparison is strict, the first one found wins a tie, and at the same point an enemy
  // inside comes before one near it.
  float locBestStrength = -1.0f;
  for (int i = 0; i < n; ++i)
  {
    for (const SY_CAI_UnitList* l : {&inside[(size_t)i], &near[(size_t)i]})
    {
      for (SY_CAI_GameUnit* e : *l)
      {
        // Only enemies that can capture and that at least one unit of the platoon can target are
        // considered. With none of them, the free units get no new order.
        if (!e->CanCapture() || !myOwningPlatoon->CanAnyUnitTarget(e->GetTargettingType()))
          continue;
        const float s = locStrengthOf(e);
        if (s > locBestStrength)
        {
          locBestStrength = s;
          locTarget = e;
        }
      }
    }
  }
  if (!locTarget)
    return;
  // The target's minimum range sets the spread, held between 20 and 40: 0 gives 20, 30 stays 30,
  // and 60 gives 40.
  const float locSpread = std::min(std::max(locTarget->GetMinRange(), 20.0f), 40.0f);
  const int locCode = locTarget->GetTargettingType() == SY_CAI_TargettingType::METATYPE_INFANTRY ? 3 : 2;
  const SY_CAI_PlatoonAttackPattern* locPattern = GetAttackPattern(2, 1, locCode);
  if (!locPattern)
    return;
  SY_CAI_PositionList positions(locFree.Count(), 8);
  if (!GetPositionsForUnits(locFree, positions, *locPattern, locTarget->GetPosition(), locTarget->GetMaxRange(),
                            locSpread))
    return;
  CAI_ASSERT_TEXT(locFree.Count() == positions.Count(), "units.Count()==positions.Count()");
  for (int u = 0; u < locFree.Count() && u < positions.Count(); ++u)
  {
    if (!locIsSet(positions[u]))
      continue;
    myOwningPlatoon->MoveUnitToPosition(locFree[u], KC_Vector3f(positions[u].x, 0.0f, positions[u].y), false);
    positions[u] = locNull;
  }
  for (int u = 0; u < positions.Count(); ++u)
    CAI_ASSERT_TEXT(!locIsSet(positions[u]), "positions[i]==nullVector");
}

// ---- Attacks on a list of enemies ---------------------------------------------------------------

void SY_CAI_Platoon_State::AttackTargetsWithAllUnits(const SY_CAI_UnitList& someTargets)
{
  // The attack takes units out of the list it is given, so it gets a copy; the platoon's own list
  // must not shrink.
  SY_CAI_UnitList locUnits(myOwningPlatoon->myUnitsToCommand);
  AttackTargetsWithUnits(someTargets, this, locUnits);
}

float SY_CAI_Platoon_State::GetAttackSpread(float aLargestAttackRange)
{
  // Takes 50 off the largest range and holds the result between 20 and 40: a range of 60 gives 20,
  // 80 gives 30, and 100 gives 40.
  const float s = aLargestAttackRange - 50.0f;
  return s > 40.0f ? 40.0f : (s <= 20.0f ? 20.0f : s);
}

void SY_CAI_Platoon_State::AttackTargetsWithUnits(const SY_CAI_UnitList& someTargets, SY_CAI_Platoon_State*,
                                                  SY_CAI_UnitList& someUnitsToAttackWith)
{
  if (someTargets.Count() == 0)
    return;
  // The first target is the centre for the attack and for the positions afterwards, so the order
  // of the list matters. The empty list has to be turned away before this line.
  const KC_Vector3f locCentre = someTargets[0]->GetPosition();
  // Units that get an attack order are removed from the list. Those left over are placed round the
  // first target, at a distance set by that target's own maximum range.
  AttackWithUnits(someTargets, someUnitsToAttackWith, locCentre, 0);
  if (someUnitsToAttackWith.Count() == 0)
    return;
  SY_CAI_PlatoonAttackPattern locPattern = locSingleSlotPattern(DEFENSIVE, SLOT_SPREAD_OUT, 2);
  const float locRange = someTargets[0]->GetMaxRange();
  const float locSpread = GetAttackSpread(myOwningPlatoon->GetLargestAttackRange());
  SY_CAI_PositionList positions(someUnitsToAttackWith.Count(), 8);
  if (!GetPositionsForUnits(someUnitsToAttackWith, positions, locPattern, locCentre, locRange, locSpread))
    return;
  CAI_ASSERT_TEXT(positions.Count() == someUnitsToAttackWith.Count(),
                  "positions.Count()==someUnitsToAttackWith.Count()");
  for (int i = 0; i < positions.Count(); ++i)
    CAI_ASSERT_TEXT(locIsSet(positions[i]), "positions[i]!=nullVector");
  const int n = std::min(positions.Count(), someUnitsToAttackWith.Count());
  for (int i = 0; i < n; ++i)
  {
    if (!locIsSet(positions[i]))
      continue;
    const KC_Vector2f p = positions[i];
    const KC_Vector3f locTo(p.x, 0.0f, p.y);
    positions[i] = locNull;
    SY_CAI_GameUnit* u = someUnitsToAttackWith[i];
    // Units on this path type are ordered one by one, even when they share a position. The others
    // are gathered by equal position and moved as a group.
    if (u->GetPathType() == SY_CAI_Type::SY_CAI_PATH_LAND_AND_WOODS)
    {
      myOwningPlatoon->MoveUnitTo(u, locTo);
      continue;
    }
    SY_CAI_UnitList locGroup(4, 8);
    locGroup.Add(u);
    for (int k = i + 1; k < n; ++k)
    {
      if (locIsSet(positions[k]) && positions[k].x == p.x && positions[k].y == p.y)
      {
        locGroup.Add(someUnitsToAttackWith[k]);
        positions[k] = locNull;
      }
    }
    myOwningPlatoon->MoveUnitsTo(locGroup, locTo);
  }
  for (int i = 0; i < positions.Count(); ++i)
    CAI_ASSERT_TEXT(!locIsSet(positions[i]), "positions[i]==nullVector");
}

// ---- Holding a map area -------------------------------------------------------------------------

void SY_CAI_Platoon_State::HoldAreaTarget()
{
  const SY_CAI_MissionDataSet& m = myOwningPlatoon->myMission;
  CAI_ASSERT_TEXT(m.myTargetType == SY_CAI_AREA, "myOwningPlatoon->myMission.myTargetType==SY_CAI_TargetType::SY_CAI_AREA");
  if (!myCommanderAiData)
    return;
  // The area's z goes into the vector's y, as with the other map positions here.
  const KC_Vector2f C(m.myTarget.myAreaPosition.myX, m.myTarget.myAreaPosition.myZ);
  SY_CAI_UnitList E(8, 8);
  myCommanderAiData->GetEnemiesNear(C.x, C.y, E, 150.0f);
  SY_CAI_UnitList N(8, 8);
  // Enemies and own units are both taken within 150 of the centre. Units further away get no order
  // from this method, and with none near it ends before looking at the enemies.
  for (SY_CAI_GameUnit* u : myOwningPlatoon->myUnitsToCommand)
    if (locDist(u->GetPosition(), C) < 150.0f)
      N.Add(u);
  if (N.Count() == 0)
    return;
  if (E.Count() > 0)
  {
    // All the near units attack one target, chosen with the first of them as reference. When no
    // target is chosen, the method still returns without moving or turning anyone.
    if (SY_CAI_GameUnit* t = ChooseTargetUnit(E, *N[0]))
      for (SY_CAI_GameUnit* u : N)
        u->AttackUnit(t->GetId());
    return;
  }
  // Without a recorded last target the units move into the area; with one they stay where they are
  // and only turn.
  if (myLastUpdateTargetUnitId == -1)
  {
    MoveUnitsToArea(N, C);
    return;
  }
  const KC_Vector3f& f = N[0]->GetPosition();
  const KC_Vector3f locFace(2.0f * (f.x - C.x), 0.0f, 3.0f * (f.z - C.y));
  for (SY_CAI_GameUnit* u : N)
    myOwningPlatoon->FaceSquadTowards(locFace, u);
}

// ---- The aircraft's circle ----------------------------------------------------------------------

KC_Vector2f SY_CAI_Platoon_State::GetCirclePosition(const KC_Vector2f& aTarget, float aRadius, int aUnitIndex,
                                                    float anAngle)
{
  // The index multiplies the angle, so aircraft spread round the circle at the same anAngle. For
  // index 0 and an angle of pi/2, a is about 2.47; with the target at (100, 100) and radius 60
  // that gives about (137.5, 53.1). An angle of 0 would put them all on one spot.
  const float a = (float)(aUnitIndex + 1) * anAngle * (locPi / 2.0f);
  return KC_Vector2f(aTarget.x + aRadius * std::sin(a), aTarget.y + aRadius * std::cos(a));
}

void SY_CAI_Platoon_State::MoveAirUnitsToTarget(bool anAttackThreats)
{
  const SY_CAI_MissionDataSet& m = myOwningPlatoon->myMission;
  CAI_ASSERT_TEXT(m.myTargetType == SY_CAI_VICTORYLOCATION || m.myTargetType == SY_CAI_ENEMYGROUP,
                  "myOwningPlatoon->myMission.myTargetType==SY_CAI_TargetType::SY_CAI_VICTORYLOCATION || "
                  "myOwningPlatoon->myMission.myTargetType==SY_CAI_TargetType::SY_CAI_ENEMYGROUP");
  if (!myCommanderAiData)
    return;
  SY_CAI_CommanderAI_Data& d = *myCommanderAiData;
  KC_Vector2f T;
  if (m.myTargetType == SY_CAI_VICTORYLOCATION)
  {
    // The circle's centre is the helped unit if it can still be found, else the help position,
    // else the victory location. The helped unit is looked up at each call, so the circle follows
    // it as it moves.
    const SY_CAI_GameUnit* locEscorted =
      m.myHelpPostValue != -1 ? d.GetUnitById((uint16_t)m.myHelpPostValue) : nullptr;
    if (locEscorted)
      T = KC_Vector2f(locEscorted->GetPosition().x, locEscorted->GetPosition().z);
    else if (m.myHelpPosition.myX >= 0.0f)
      T = KC_Vector2f(m.myHelpPosition.myX, m.myHelpPosition.myZ);
    else
    {
      const SY_CAI_Zone* locZone = d.FindVictoryLocation(m.myTarget.myVictoryLocationNumber);
      CAI_ASSERT_TEXT(locZone, "targetZone");
      if (!locZone)
        return;
      T = KC_Vector2f(locZone->myPosition.x, locZone->myPosition.z);
    }
  }
  else if (m.myTargetType == SY_CAI_ENEMYGROUP)
  {
    CAI_ASSERT_TEXT(m.myTarget.myNrOfObjectIDs > 0, "myOwningPlatoon->myMission.myNrOfObjectIDs>0");
    const SY_CAI_GameUnit* locFound = nullptr;
    const int locCount = std::min<int>(m.myTarget.myNrOfObjectIDs, SY_CAI_MissionDataSet::MAX_OBJECT_IDS);
    for (int i = 0; i < locCount && !locFound; ++i)
      locFound = d.FindEnemyUnitById(m.myTarget.myObjectIDs[i]);
    if (!locFound)
      return;
    T = KC_Vector2f(locFound->GetPosition().x, locFound->GetPosition().z);
  }
  else
    return;

  SY_CAI_UnitList A(4, 8);
  for (SY_CAI_GameUnit* u : myOwningPlatoon->myUnitsToCommand)
    if (locIsAirUnit(u))
      A.Add(u);
  if (anAttackThreats)
  {
    SY_CAI_UnitList locThreats(8, 8);
    CollectAntiAirCandidates(locThreats);
    // A threat stays only if at least one aircraft is within 1.2 times its range: one with range
    // 50 counts up to 60. Walking from the end lets an entry be removed without skipping one that
    // hasn't been looked at.
    for (int i = locThreats.Count() - 1; i >= 0; --i)
    {
      const float locReach = 1.2f * locThreats[i]->GetMaxRange();
      bool locStays = false;
      for (const SY_CAI_GameUnit* a : A)
        locStays = locStays || locDist(a->GetPosition(), locThreats[i]->GetPosition()) < locReach;
      if (!locStays)
        locThreats.RemoveCyclicAtIndex(i);
    }
    if (locThreats.Count() > 0)
    {
      // The attack uses all the platoon's units, not just the aircraft. The method returns before
      // the angle is advanced, so the circle later goes on from where it stopped.
      AttackTargetsWithAllUnits(locThreats);
      return;
    }
  }
  if (A.Count() == 0)
    return;
  // The first aircraft's minimum range stands for all of them, with 60 as the smallest radius.
  float R = std::max(60.0f, A[0]->GetMinRange());
  // The angle moves a quarter turn per call: pi/2, pi, 3pi/2, 2pi, then pi/2 again. A negative
  // value, meaning not started, also begins at pi/2.
  if (myMoveAngle < 0.0f || myMoveAngle + locPi / 2.0f > 2.0f * locPi)
    myMoveAngle = locPi / 2.0f;
  else
    myMoveAngle += locPi / 2.0f;

  SY_CAI_AttackPositionRelationDBInterface* db = d.myAttackPositionDB;
  SY_CAI_PlatoonGame* locGame = myOwningPlatoon->GetGame();
  // Despite its name, this returns true when the unit can use the position: the database reports
  // it free and it lies in no blocked area. Without a database only the blocked test counts.
  auto locTaken = [&](const SY_CAI_GameUnit& u, const KC_Vector2f& p) {
    if (db && !db->IsFreePosition(p, u.GetPathType(), u.GetTargettingType()))
      return false;
    if (IsInAnyBlockedArea(KC_Vector3f(p.x, 0.0f, p.y), u.GetTargettingType()))
      return false;
    // Flying units are on terrain 1 wherever they are.
    if (u.GetPathType() == SY_CAI_Type::SY_CAI_PATH_NONE)
      return true;
    const int locTerrain = locGame ? locGame->GetTerrainId(u.GetPathType(), KC_Vector3f(p.x, 0.0f, p.y)) : 1;
    return locTerrain == u.GetLastValidTerrainId();
  };
  std::vector<KC_Vector2f> locPositions((size_t)A.Count(), locNull);
  bool locBroken = false;
  for (int j = 0; j < A.Count(); ++j)
  {
    const KC_Vector2f P = GetCirclePosition(T, R, j, myMoveAngle);
    // The playable area is compared in cells of 3 by 3, so (150, 90) is cell (50, 30). An aircraft
    // whose position falls outside is left without one, but that alone doesn't start the search
    // for a replacement.
    const int cx = (int)(P.x / 3.0f);
    const int cz = (int)(P.y / 3.0f);
    if (cx < myPlayableArea[0] || cz < myPlayableArea[1] || cx > myPlayableArea[2] || cz > myPlayableArea[3])
      continue;
    if (locTaken(*A[j], P))
      locPositions[(size_t)j] = P;
    else
      locBroken = true;
  }
  if (locBroken)
  {
    int locFound = -1;
    // When a position was refused, the first usable one is given to each aircraft that has none,
    // including those whose own position lay outside the playable area.
    for (int j = 0; j < A.Count() && locFound < 0; ++j)
      if (locIsSet(locPositions[(size_t)j]))
        locFound = j;
    if (locFound >= 0)
    {
      CAI_ASSERT_TEXT(locIsSet(locPositions[(size_t)locFound]), "moveToPositions[foundIndex]!=nullVector");
      for (KC_Vector2f& p : locPositions)
        if (!locIsSet(p))
          p = locPositions[(size_t)locFound];
    }
    else
    {
      bool locRing = false;
      // No aircraft has a position, so rings round the target are searched in steps of about 5
      // degrees, each ring 20 smaller than the last. From a radius of 60, the rings 60 and 40 are
      // tried and the loop ends at 20.
      while (R > 20.0f && !locRing)
      {
        for (int i = 0; i < 35 && !locRing; ++i)
        {
          const float a = (float)i * 0.0872664675f;
          const KC_Vector2f P(T.x + R * std::sin(a), T.y + R * std::cos(a));
          // Only the first aircraft is tested, and the spot found is given to all of them.
          if (locTaken(*A[0], P))
          {
            for (KC_Vector2f& p : locPositions)
              p = P;
            locRing = true;
          }
        }
        if (!locRing)
          R -= 20.0f;
      }
      if (!locRing)
        return;
    }
  }
  for (int j = 0; j < A.Count(); ++j)
  {
    const KC_Vector2f& p = locPositions[(size_t)j];
    // Aircraft left without a position keep what they were doing, and an aircraft whose current
    // order is ORDER_KEPT is not given a new one.
    if (locIsSet(p) && A[j]->GetCurrentOrder() != SY_CAI_GameUnit::ORDER_KEPT)
      myOwningPlatoon->MoveUnitToPosition(A[j], KC_Vector3f(p.x, 0.0f, p.y), false);
  }
}
