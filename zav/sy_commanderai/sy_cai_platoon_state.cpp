/*
 * Drives one behaviour state of a platoon through its tick and supplies lookups that the derived
 * states build on. Init binds the platoon and its data record. UpdateState then refreshes the
 * escort post and the tracked enemy before it calls the derived class's EvaluateSubState and
 * Update, so both see this tick's data. Squad abilities come after those orders because they
 * depend on units already moving, and the database's threat areas are emptied last. Beside the
 * tick, the code picks attack patterns from the shared table, stops units from switching between
 * perimeter points by remembering their first one, and finds the circle a position lies deepest
 * in.
 */
#include "sy_cai_platoon_state.h"

#include "kc_debug.h"
#include "sy_cai_attackpositiondb.h"
#include "sy_cai_blackboard.h"
#include "sy_cai_commanderai_data.h"
#include "sy_cai_gameunit.h"
#include "sy_cai_gamewrapper.h"
#include "sy_cai_platoon.h"
#include "sy_cai_type.h"
#include "sy_cai_zone.h"

#include <cmath>

// A count of zero or less is replaced by 1 for the per-unit list and by 50 for the rings, so the
// caller's count is never passed on as zero or negative.
SY_CAI_UnitsRanges::SY_CAI_UnitsRanges(int aNrOfUnits) : myRangeOfUnit(aNrOfUnits > 0 ? aNrOfUnits : 1, 50)
{
  // A ring's list takes its storage with its first unit.
  for (CAI_GrowingArray<int>& r : myUnitsRanges)
    r.Init(0, aNrOfUnits > 0 ? aNrOfUnits : 50);
}

SY_CAI_Platoon_State::SY_CAI_Platoon_State(SY_CAI_GameWrapper& aGameWrapper, SY_CAI_Platoon* aPlatoon)
  : myCurrentSubState(0),
    myPreviousSubState(0),
    myCommanderAiData(nullptr),
    myOwningPlatoon(aPlatoon),
    myGameWrapper(aGameWrapper),
    myTargettedPP(-1),
    myLastUpdateTargetUnit(nullptr),
    myLastUpdateTargetUnitId(-1),
    myMissionTargetCommandPoint(-1),
    myLastDefendedPP(-1),
    myForeignFortificationsZone(-1),
    myTargettedPPFlag(false),
    myMoveAngle(-1.0f),
    myPPAssignments(0, 10),
    myKnownPPIds(0, 5),
    myBlockedAreas(nullptr)
{
  // The playable area in the map's 3-unit cells.
  myPlayableArea[0] = 0;
  myPlayableArea[1] = 0;
  myPlayableArea[2] = 512;
  myPlayableArea[3] = 512;
  // The platoon must already have its game here for the real bounds to be taken, as Init does not
  // read them again. Otherwise the default of 512 by 512 cells stays, which covers 1536 by 1536
  // units.
  if (aPlatoon && aPlatoon->GetGame())
  {
    float locMinX, locMinZ, locMaxX, locMaxZ;
    aPlatoon->GetGame()->GetPlayableArea(locMinX, locMinZ, locMaxX, locMaxZ);
    // The cast drops the fraction: a bound of 100 units becomes cell 33.
    myPlayableArea[0] = (int)(locMinX / 3.0f);
    myPlayableArea[1] = (int)(locMinZ / 3.0f);
    myPlayableArea[2] = (int)(locMaxX / 3.0f);
    myPlayableArea[3] = (int)(locMaxZ / 3.0f);
  }
}

SY_CAI_Platoon_State::~SY_CAI_Platoon_State() = default;

bool SY_CAI_Platoon_State::Init(SY_CAI_Platoon* aPlatoon, SY_CAI_CommanderAI_Data* aData)
{
  myLastUpdateTargetUnitId = -1;
  myTargettedPP = -1;
  myLastUpdateTargetUnit = nullptr;
  myCommanderAiData = aData;
  myOwningPlatoon = aPlatoon;
  myCurrentSubState = 0;
  myPreviousSubState = 0;
  myMoveAngle = -1.0f;
  myMissionTargetCommandPoint = -1;
  // Keeps a copy of the mission's victory location number, or -1 for other target types.
  // UpdateState asserts that the copy still matches, so a mission with a new target needs another
  // Init before the next tick.
  if (aPlatoon && aPlatoon->myMission.myTargetType == SY_CAI_VICTORYLOCATION)
    myMissionTargetCommandPoint = aPlatoon->myMission.myTarget.myVictoryLocationNumber;
  myPPAssignments.Init(10, 10);
  myKnownPPIds.Init(5, 5);
  return true;
}

void SY_CAI_Platoon_State::UpdateSubState()
{
  // Saved before the evaluation, so Update can compare the two values and notice a change of
  // sub-state. While EvaluateSubState runs, both still hold the last tick's value.
  myPreviousSubState = myCurrentSubState;
  myCurrentSubState = EvaluateSubState();
}

void SY_CAI_Platoon_State::UpdateAirEscortTarget()
{
  SY_CAI_MissionDataSet& m = myOwningPlatoon->myMission;
  if (m.myMissionType != SY_CAI_AIR_ESCORT)
    return;
  CAI_ASSERT_TEXT(m.myTargetType == SY_CAI_VICTORYLOCATION,
                  "myOwningPlatoon->myMission.myTargetType==SY_CAI_VICTORYLOCATION");
  // These values reach the mission unchanged when there is no data record or blackboard, so the
  // escort then has position (-1, -1) and id -1.
  float x = -1.0f, z = -1.0f;
  int locUnitId = -1;
  if (myCommanderAiData && myCommanderAiData->mySharedBlackboard)
    myCommanderAiData->mySharedBlackboard->FindCommunicationPost(myGameWrapper.GetTeam(),
                                                                 m.myTarget.myVictoryLocationNumber, x, z, locUnitId);
  m.myHelpPosition.myX = x;
  m.myHelpPosition.myZ = z;
  m.myHelpPostValue = locUnitId;
}

bool SY_CAI_Platoon_State::UpdateState()
{
  const SY_CAI_MissionDataSet& m = myOwningPlatoon->myMission;
  if (m.myTargetType == SY_CAI_VICTORYLOCATION)
    CAI_ASSERT_TEXT(myMissionTargetCommandPoint == m.myTarget.myVictoryLocationNumber,
                    "myMissionTargetCommandPoint==myOwningPlatoon->myMission.myVictoryLocationNumber");
  else
    CAI_ASSERT_TEXT(myMissionTargetCommandPoint == -1, "myMissionTargetCommandPoint==-1");
  UpdateAirEscortTarget();
  // The enemy is tracked by id and looked up anew each tick, so a pointer from an earlier tick is
  // not relied on. A unit that is gone or no longer visible clears both fields together, which
  // keeps the rule that id -1 goes with a null pointer.
  if (myLastUpdateTargetUnitId != -1)
  {
    SY_CAI_GameUnit* locUnit =
      myCommanderAiData ? myCommanderAiData->FindEnemyUnitById((uint16_t)myLastUpdateTargetUnitId) : nullptr;
    if (locUnit && locUnit->IsVisible())
      myLastUpdateTargetUnit = locUnit;
    else
    {
      myLastUpdateTargetUnitId = -1;
      myLastUpdateTargetUnit = nullptr;
    }
  }
  else
    CAI_ASSERT_TEXT(myLastUpdateTargetUnit == nullptr, "myLastUpdateTargetUnit == NULL");
  UpdateSubState();
  Update();
  UseAbilitiesToLeaveBlockedAreas();
  // The threat areas the platoon update laid for this tick end with it.
  if (myCommanderAiData && myCommanderAiData->myAttackPositionDB)
    myCommanderAiData->myAttackPositionDB->ClearBlockedAreas();
  return true;
}

void SY_CAI_Platoon_State::UseAbilitiesToLeaveBlockedAreas()
{
  const int locInfantry = SY_CAI_TargettingType::METATYPE_INFANTRY;
  CAI_GrowingArray<int> locDoneSquads(4, 4);
  for (SY_CAI_GameUnit* u : myOwningPlatoon->myUnitsToCommand)
  {
    // Only a unit that stands in a circle and is ordered to a point outside the circles qualifies.
    // One whose destination is blocked too would gain nothing by leaving early.
    if (u->GetTargettingType() != locInfantry || u->GetCurrentOrder() != SY_CAI_GameUnit::ORDER_MOVING ||
        !IsInBlockedArea(u->GetPosition(), locInfantry) || IsInBlockedArea(u->GetMoveTarget(), locInfantry) ||
        !u->CanUseSpecialAbility())
      continue;
    const int locSquad = u->GetSquadId();
    bool locDone = false;
    for (int s : locDoneSquads)
      locDone = locDone || s == locSquad;
    if (locDone)
      continue;
    // The squad leaves together or not at all.
    bool locAll = true;
    // The check runs over all units of the platoon, not just those to command, so a squad member
    // without orders can hold the ability back and also takes part when it is used.
    for (const SY_CAI_GameUnit* m : myOwningPlatoon->myUnits)
      if (m->GetSquadId() == locSquad && !m->CanUseSpecialAbility())
        locAll = false;
    if (!locAll)
      continue;
    // Marks the squad as served, so its other moving members later in the loop do not trigger the
    // ability a second time.
    locDoneSquads.Add(locSquad);
    for (SY_CAI_GameUnit* m : myOwningPlatoon->myUnits)
    {
      if (m->GetSquadId() != locSquad)
        continue;
      // The call stands outside the assertion, so the ability is used whatever the macro does with
      // its argument.
      const bool found = m->UseSpecialAbility();
      CAI_ASSERT_TEXT(found, "found");
    }
  }
}

// ---- Attack patterns ---------------------------------------------------------------------------

SY_CAI_PlatoonAttackPattern* SY_CAI_Platoon_State::GetAttackPattern(int aUnitCategory, int aKind,
                                                                    int aTargetCode) const
{
  // Null also comes back when no data record is set, so callers need to allow for it besides the
  // empty table.
  if (!myCommanderAiData)
    return nullptr;
  const CAI_GrowingArray<SY_CAI_PlatoonAttackPattern*>& t = myCommanderAiData->GetAttackPatterns();
  auto locMatches = [&](const SY_CAI_PlatoonAttackPattern& p, int aCode) {
    if (p.myKind != aKind)
      return false;
    bool locCategory = false;
    for (int c : p.myUnitCategories)
      locCategory = locCategory || c == aUnitCategory || c == SY_CAI_PlatoonAttackPattern::ALL_UNIT_CATEGORIES;
    if (!locCategory)
      return false;
    for (int c : p.myTargetCodes)
      if (c == aCode)
        return true;
    return false;
  };
  // The whole table is searched for the exact target code before the catch-all code gets its turn,
  // so a specific pattern at the end beats a general one at the start. A catch-all unit category
  // has no such lower rank: there the table order decides. If both passes fail, the last entry is
  // the fallback, even if its kind differs from the one asked for.
  for (int locCode : {aTargetCode, (int)SY_CAI_PlatoonAttackPattern::ALL_TARGET_CODES})
    for (SY_CAI_PlatoonAttackPattern* p : t)
      if (locMatches(*p, locCode))
        return p;
  return t.Count() > 0 ? t[t.Count() - 1] : nullptr;
}

int SY_CAI_Platoon_State::GetAttackPatternTargetCode(int aUnitCategory)
{
  switch (aUnitCategory)
  {
    case 0:
      return 3;
    case 1:
      return 4;
    case 2:
      return 2;
    case 3:
      return 6;
    case 4:
      return 7;
  }
  CAI_ASSERT_TEXT(false, "0");
  return 9;
}

// ---- Perimeter-point memory ------------------------------------------------------------------------

bool SY_CAI_Platoon_State::ValidatePerimeterPointAssignments(const CAI_GrowingArray<SY_CAI_MiniZone>& somePoints,
                                                             const SY_CAI_UnitList& someUnitsToValidate,
                                                             CAI_GrowingArray<int>& someIndicesOfPPs)
{
  CAI_GrowingArray<SY_CAI_MiniZone*> locPoints(somePoints.Count() > 0 ? somePoints.Count() : 1, 8);
  // Only addresses are gathered, so the points must outlive this call, but not longer: the memory
  // keeps their ids. The cast merely fits the list type, as the other overload just reads the
  // points.
  for (int i = 0; i < somePoints.Count(); ++i)
    locPoints.Add(const_cast<SY_CAI_MiniZone*>(&somePoints[i]));
  return ValidatePerimeterPointAssignments(locPoints, someUnitsToValidate, someIndicesOfPPs);
}

bool SY_CAI_Platoon_State::ValidatePerimeterPointAssignments(const CAI_GrowingArray<SY_CAI_MiniZone*>& somePoints,
                                                             const SY_CAI_UnitList& someUnitsToValidate,
                                                             CAI_GrowingArray<int>& someIndicesOfPPs)
{
  CAI_ASSERT_TEXT(someUnitsToValidate.Count() == someIndicesOfPPs.Count(),
                  "someUnitsToValidate.Count()==someIndicesOfPPs.Count()");
  auto locRecordOf = [this](int aUnitId) -> SY_CAI_PPAssignment* {
    for (SY_CAI_PPAssignment& a : myPPAssignments)
      if (a.myUnitId == aUnitId)
        return &a;
    return nullptr;
  };
  // The memory starts over when it is empty, when the number of units differs, when a point has an
  // unknown id or when a unit has no record. Fewer points than before, all of them known, do not
  // reset it.
  bool locReset = myPPAssignments.Count() == 0 || myPPAssignments.Count() != someUnitsToValidate.Count();
  for (int i = 0; !locReset && i < somePoints.Count(); ++i)
    locReset = myKnownPPIds.Find(somePoints[i]->myId) < 0;
  for (int i = 0; !locReset && i < someUnitsToValidate.Count(); ++i)
    locReset = locRecordOf(someUnitsToValidate[i]->GetId()) == nullptr;
  if (locReset)
  {
    myPPAssignments.RemoveAll();
    myKnownPPIds.RemoveAll();
    for (const SY_CAI_MiniZone* p : somePoints)
      myKnownPPIds.Add(p->myId);
    // The proposals become the first points and stay as they are. Each index must be valid in
    // somePoints, because it is used unchecked.
    for (int i = 0; i < someUnitsToValidate.Count(); ++i)
      myPPAssignments.Add({someUnitsToValidate[i]->GetId(), somePoints[someIndicesOfPPs[i]]->myId, 0});
    return false;
  }
  bool locResult = false;
  // A count above 1 is not lowered until the memory is reset, so from then on every call sends the
  // units back and no more changes are counted.
  for (const SY_CAI_PPAssignment& a : myPPAssignments)
    locResult = locResult || a.myChangeCount > 1;
  if (!locResult)
  {
    for (int i = 0; i < someUnitsToValidate.Count(); ++i)
    {
      SY_CAI_PPAssignment* a = locRecordOf(someUnitsToValidate[i]->GetId());
      // The proposal is compared with the remembered point, not with the previous proposal. With
      // point 12 remembered and 14 proposed twice, the first call raises the count to 1 and lets
      // 14 stand, and the second raises it to 2 and restores 12.
      if (a && somePoints[someIndicesOfPPs[i]]->myId != a->myPerimeterPointId)
      {
        ++a->myChangeCount;
        if (a->myChangeCount > 1)
          locResult = true;
      }
    }
  }
  if (locResult)
  {
    // One restless unit is enough to return all units to their remembered points, so that the
    // assignment stays consistent as a whole.
    for (int i = 0; i < someUnitsToValidate.Count(); ++i)
    {
      const SY_CAI_PPAssignment* a = locRecordOf(someUnitsToValidate[i]->GetId());
      if (!a)
        continue;
      // Ids are translated back into indexes of the current list, whose order may have changed. If
      // the remembered point is not in the list, the proposed index stays.
      for (int k = 0; k < somePoints.Count(); ++k)
      {
        if (somePoints[k]->myId == a->myPerimeterPointId)
        {
          someIndicesOfPPs[i] = k;
          break;
        }
      }
    }
  }
  for (int r = myPPAssignments.Count() - 1; r >= 0; --r)
  {
    bool locPresent = false;
    for (const SY_CAI_GameUnit* u : someUnitsToValidate)
      locPresent = locPresent || u->GetId() == myPPAssignments[r].myUnitId;
    if (!locPresent)
      myPPAssignments.RemoveCyclicAtIndex(r);
  }
  for (int i = 0; i < someUnitsToValidate.Count(); ++i)
    if (!locRecordOf(someUnitsToValidate[i]->GetId()))
      myPPAssignments.Add({someUnitsToValidate[i]->GetId(), somePoints[someIndicesOfPPs[i]]->myId, 0});
  return locResult;
}

void SY_CAI_Platoon_State::ClearPerimeterPointAssignments()
{
  // With the memory empty, the next validation accepts its proposals as new first points and
  // returns false.
  myPPAssignments.RemoveAll();
  myKnownPPIds.RemoveAll();
}

// ---- Blocked areas ----------------------------------------------------------------------------------

const SY_CAI_BlockedArea* SY_CAI_Platoon_State::FindDeepestBlockedArea(const KC_Vector3f& aPosition,
                                                                        int aTargettingType) const
{
  // Without a list of circles no position counts as blocked, so the infantry abilities are not
  // triggered either.
  if (!myBlockedAreas)
    return nullptr;
  const SY_CAI_BlockedArea* locBest = nullptr;
  float locDepth = 0.0f;
  for (const SY_CAI_BlockedArea& a : *myBlockedAreas)
  {
    if (a.myKey != aTargettingType)
      continue;
    const float d = std::sqrt((aPosition.x - a.myX) * (aPosition.x - a.myX) +
                              (aPosition.z - a.myZ) * (aPosition.z - a.myZ));
    // Depth is the distance left to the edge: 20 from the centre of a circle of radius 50 gives
    // 30, which beats 80 from the centre of one of radius 100, with 20. A point exactly on the
    // edge has depth 0 and counts as outside, and equal depths keep the earlier circle.
    const float locInside = a.myRadius - d;
    if (locInside > 0.0f && (!locBest || locInside > locDepth))
    {
      locBest = &a;
      locDepth = locInside;
    }
  }
  return locBest;
}

bool SY_CAI_Platoon_State::IsInBlockedArea(const KC_Vector3f& aPosition, int aTargettingType) const
{
  return FindDeepestBlockedArea(aPosition, aTargettingType) != nullptr;
}
