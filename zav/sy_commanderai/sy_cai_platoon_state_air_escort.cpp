/*
 * Flies aircraft to a mission target and fights there while units with slow weapons wait to fire
 * again. Each Update first splits the commanded units into a cooling and a ready list, which the
 * later steps share, and then acts on the current sub-state. At the target, UpdateAtTarget deals
 * with nearby anti-air threats first and looks for enemy aircraft only when there are none. Ready
 * units get the attack orders, while AvoidAirThreats marks the threats as blocked circles and
 * moves cooling units out of them. The split must therefore come before either step.
 */
#include "sy_cai_platoon_state_air_escort.h"

#include "sy_cai_attackpositiondb.h"
#include "sy_cai_baseunit_analyzercomponent.h"
#include "sy_cai_commanderai_data.h"
#include "sy_cai_gameunit.h"
#include "sy_cai_gamewrapper.h"
#include "sy_cai_gridmapper.h"
#include "sy_cai_platoon.h"
#include "sy_cai_type.h"
#include "sy_cai_zone.h"

#include <algorithm>
#include <cmath>

namespace
{
  // Distance on the ground plane; height is left out, so an aircraft straight above a threat is at
  // distance 0.
  float locDist(const KC_Vector3f& a, const KC_Vector3f& b)
  {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z));
  }

  bool locIsAirUnit(const SY_CAI_GameUnit* u)
  {
    return u->GetTargettingType() == SY_CAI_TargettingType::METATYPE_AIR &&
           u->GetPathType() == SY_CAI_Type::SY_CAI_PATH_NONE;
  }

  // The threats that some aircraft is closer to than 1.2 x their reach stay.
  void locKeepThreatsNear(SY_CAI_UnitList& someThreats, const SY_CAI_UnitList& someAircraft)
  {
    // Walks down from the end so that whatever a removal moves into the gap has been tested
    // already. A threat with reach 100 stays for an aircraft at 115 and goes if the nearest is at
    // 125. With no aircraft at all, the whole list is emptied.
    for (int i = someThreats.Count() - 1; i >= 0; --i)
    {
      bool locStays = false;
      for (const SY_CAI_GameUnit* a : someAircraft)
        locStays = locStays || locDist(a->GetPosition(), someThreats[i]->GetPosition()) <
                                 1.2f * someThreats[i]->GetMaxRange();
      if (!locStays)
        someThreats.RemoveCyclicAtIndex(i);
    }
  }
}

SY_CAI_Platoon_State_Air_Escort* SY_CAI_Platoon_State_Air_Escort::Create(SY_CAI_CommanderAI_Data* aData,
                                                                         SY_CAI_GameWrapper& aGameWrapper,
                                                                         SY_CAI_Platoon* aPlatoon)
{
  SY_CAI_Platoon_State_Air_Escort* locState = new SY_CAI_Platoon_State_Air_Escort(aGameWrapper, aPlatoon);
  // The object is complete only after Init, so a failed one is deleted here and does not reach the
  // caller.
  if (!locState->Init(aPlatoon, aData))
  {
    delete locState;
    return nullptr;
  }
  return locState;
}

// Both lists start with room for all commanded units, since either may have to hold every one of
// them. A null platoon gives a starting size of 0.
SY_CAI_Platoon_State_Air_Escort::SY_CAI_Platoon_State_Air_Escort(SY_CAI_GameWrapper& aGameWrapper,
                                                                 SY_CAI_Platoon* aPlatoon)
  : SY_CAI_Platoon_State(aGameWrapper, aPlatoon),
    myCooldownUnits(aPlatoon ? aPlatoon->myUnitsToCommand.Count() : 0, 3),
    myReadyUnits(aPlatoon ? aPlatoon->myUnitsToCommand.Count() : 0, 3)
{
}

SY_CAI_Platoon_State_Air_Escort::~SY_CAI_Platoon_State_Air_Escort() = default;

bool SY_CAI_Platoon_State_Air_Escort::IsCoolingDown(const SY_CAI_GameUnit& aUnit) const
{
  const SY_CAI_Type* t = aUnit.GetType();
  // Without a type there is no shooter to read a delay from, and a unit whose ability state is 0
  // counts as ready whatever its last shot.
  if (!t || aUnit.GetOffensiveAbilityState() == 0)
    return false;
  const int s = t->GetMaxDamageShooterIndex();
  CAI_ASSERT_TEXT(s != -1, "myMaxDamageShooterIndex!=-1");
  // Keeps the index within the shooter array even where the assertion does not stop the program.
  if (s < 0 || s >= t->GetNumShooters())
    return false;
  // The max-damage shooter's time between shots.
  const float locDelay = t->GetShooter(s).myReloadTime;
  // Short delays are ignored: a delay of exactly 10 does not count as cooling down, one of 10.5
  // does.
  if (!(locDelay > COOLDOWN_DELAY))
    return false;
  // With a last shot at 100 and a delay of 15, the unit is still cooling at 115 and is ready at
  // any later time.
  return !(myOwningPlatoon->Now() > aUnit.GetLastOrdinaryShotTime() + locDelay);
}

int SY_CAI_Platoon_State_Air_Escort::EvaluateSubState()
{
  const SY_CAI_MissionDataSet& m = myOwningPlatoon->myMission;
  CAI_ASSERT_TEXT(m.myTargetType == SY_CAI_VICTORYLOCATION || m.myTargetType == SY_CAI_ENEMYGROUP,
                  "myOwningPlatoon->myMission.myTargetType==SY_CAI_VICTORYLOCATION || "
                  "myOwningPlatoon->myMission.myTargetType==SY_CAI_ENEMYGROUP");
  if (myOwningPlatoon->myCurrentMissionID == -1)
    return 0;
  if (m.myTargetType == SY_CAI_ENEMYGROUP)
  {
    CAI_ASSERT_TEXT(m.myTarget.myNrOfObjectIDs > 0, "myOwningPlatoon->myMission.myNrOfObjectIDs>0");
    const SY_CAI_GameUnit* e = m.myTarget.myNrOfObjectIDs > 0 && myCommanderAiData
                                 ? myCommanderAiData->FindEnemyUnitById(m.myTarget.myObjectIDs[0])
                                 : nullptr;
    CAI_ASSERT_TEXT(e, "unit");
  }
  else if (m.myTargetType != SY_CAI_VICTORYLOCATION)
    return 0;
  // Comes before the arrival test, so a single unit in a blocked area gives 3 even close to the
  // target. Transporters count as well as the commanded units.
  for (const SY_CAI_Platoon::UnitList* l : {&myOwningPlatoon->myUnitsToCommand, &myOwningPlatoon->myUnitsTransporters})
    for (const SY_CAI_GameUnit* u : *l)
      if (IsInAnyBlockedArea(u->GetPosition(), u->GetTargettingType()))
        return 3;
  float D = 0.0f;
  const float locArrival = GetTravelEstimateToMissionTarget(D);
  // With D = 260, an arrival 6 ahead of now gives 2 and one 9 ahead gives 1. Below a distance of
  // 200 the time does not matter.
  return D < 200.0f || locArrival - myOwningPlatoon->Now() < 7.0f ? 2 : 1;
}

bool SY_CAI_Platoon_State_Air_Escort::Update()
{
  // The lists hold plain pointers and are rebuilt on each call, so neither a unit that has left
  // the platoon nor an outdated cooldown carries over from the last update.
  myCooldownUnits.RemoveAll();
  myReadyUnits.RemoveAll();
  for (SY_CAI_GameUnit* u : myOwningPlatoon->myUnitsToCommand)
    (IsCoolingDown(*u) ? myCooldownUnits : myReadyUnits).Add(u);
  // The guard is needed because &locIds[0] requires at least one element.
  if (myCooldownUnits.Count() > 0)
  {
    CAI_GrowingArray<int> locIds(myCooldownUnits.Count(), 4);
    for (const SY_CAI_GameUnit* u : myCooldownUnits)
      locIds.Add(u->GetId());
    myGameWrapper.SetUnitsMode(&locIds[0], locIds.Count(), 2);
  }
  const SY_CAI_MissionDataSet& m = myOwningPlatoon->myMission;
  CAI_ASSERT_TEXT(m.myTargetType == SY_CAI_VICTORYLOCATION || m.myTargetType == SY_CAI_ENEMYGROUP,
                  "myOwningPlatoon->myMission.myTargetType==SY_CAI_VICTORYLOCATION||"
                  "myOwningPlatoon->myMission.myTargetType==SY_CAI_ENEMYGROUP");
  switch (myCurrentSubState)
  {
    case 0:
    case 3:
      ResetTargets();
      MoveUnitsWithBlockedMoveTargets();
      break;
    case 1:
      ResetTargets();
      MoveAirUnitsToTarget(true);
      break;
    case 2:
      // Targets survive from one update to the next while the platoon stays at the target; only
      // arriving clears them.
      if (myPreviousSubState != 2)
        ResetTargets();
      UpdateAtTarget();
      break;
    default:
      break;
  }
  return true;
}

void SY_CAI_Platoon_State_Air_Escort::UpdateAtTarget()
{
  const SY_CAI_MissionDataSet& m = myOwningPlatoon->myMission;
  if (!myCommanderAiData)
    return;
  SY_CAI_CommanderAI_Data& d = *myCommanderAiData;
  SY_CAI_UnitList A(4, 8);
  for (SY_CAI_GameUnit* u : myOwningPlatoon->myUnitsToCommand)
    if (locIsAirUnit(u))
      A.Add(u);
  SY_CAI_UnitList S(8, 8);
  CollectAntiAirCandidates(S);
  // Only threats near one of the platoon's aircraft matter. If no commanded unit passes
  // locIsAirUnit, no threat is left and the hunt below goes ahead.
  locKeepThreatsNear(S, A);
  if (S.Count() > 0)
  {
    // The attack must come first, because AvoidAirThreats removes entries from the same list.
    // Returning afterwards gives threats priority over the enemy aircraft round the target.
    AttackTargetsWithUnits(S, this, myReadyUnits);
    AvoidAirThreats(S);
    return;
  }
  SY_CAI_UnitList E(8, 8);
  if (m.myTargetType == SY_CAI_VICTORYLOCATION)
  {
    CAI_GrowingArray<SY_CAI_Simple_Zone> locCircles(4, 4);
    const SY_CAI_GameUnit* locEscorted =
      m.myHelpPostValue != -1 ? d.GetUnitById((uint16_t)m.myHelpPostValue) : nullptr;
    // The escorted unit's current position wins over the fixed help position. At most one such
    // circle is added, and the zone's mini zones are searched in addition to it.
    if (locEscorted)
      locCircles.Add(SY_CAI_Simple_Zone(locEscorted->GetPosition().x, locEscorted->GetPosition().z, 150.0f));
    else if (m.myHelpPosition.myX >= 0.0f)
      locCircles.Add(SY_CAI_Simple_Zone(m.myHelpPosition.myX, m.myHelpPosition.myZ, 150.0f));
    const SY_CAI_Zone* z = d.FindVictoryLocation(m.myTarget.myVictoryLocationNumber);
    CAI_ASSERT_TEXT(z, "targetZone");
    if (z)
      for (const SY_CAI_MiniZone* p : z->myMiniZones)
        locCircles.Add(SY_CAI_Simple_Zone(p->myPosition.x, p->myPosition.z, p->myRadius));
    d.GetEnemiesInZones(locCircles, E);
  }
  else if (m.myTargetType == SY_CAI_ENEMYGROUP)
  {
    CAI_ASSERT_TEXT(m.myTarget.myNrOfObjectIDs > 0, "myOwningPlatoon->myMission.myNrOfObjectIDs>0");
    const SY_CAI_GameUnit* v =
      m.myTarget.myNrOfObjectIDs > 0 ? d.FindEnemyUnitById(m.myTarget.myObjectIDs[0]) : nullptr;
    CAI_ASSERT_TEXT(v, "unit");
    if (!v)
      return;
    d.GetEnemiesNear(v->GetPosition().x, v->GetPosition().z, E, 150.0f);
  }
  else
  {
    CAI_ASSERT_TEXT(false, "0");
    return;
  }
  for (int i = E.Count() - 1; i >= 0; --i)
    if (E[i]->GetTargettingType() != SY_CAI_TargettingType::METATYPE_AIR)
      E.RemoveCyclicAtIndex(i);
  // With no enemy aircraft round the target, the platoon just keeps moving with it.
  if (E.Count() == 0)
  {
    MoveAirUnitsToTarget(false);
    return;
  }
  auto locAntiAirOnly = [](const SY_CAI_GameUnit* e) {
    return e->CanTarget(SY_CAI_TargettingType::METATYPE_AIR) && !e->CanTarget(SY_CAI_TargettingType::METATYPE_GROUND);
  };
  bool locAnyAntiAir = false;
  for (const SY_CAI_GameUnit* e : E)
    locAnyAntiAir = locAnyAntiAir || locAntiAirOnly(e);
  // Enemies that can hit aircraft but not ground units are dealt with first. One of these among
  // three aircraft leaves a list of one; with none of them, all three stay.
  if (locAnyAntiAir)
    for (int i = E.Count() - 1; i >= 0; --i)
      if (!locAntiAirOnly(E[i]))
        E.RemoveCyclicAtIndex(i);
  if (myReadyUnits.Count() > 0)
  {
    SY_CAI_GameUnit* locTarget = nullptr;
    float locBest = 0.0f;
    for (SY_CAI_GameUnit* e : E)
    {
      // The first ready unit stands for the whole list here: what it cannot target is passed over
      // for all of them.
      if (!e->IsVisible() || !myReadyUnits[0]->CanTarget(e->GetTargettingType()))
        continue;
      const float s = e->GetAgent() ? e->GetAgent()->GetStoredStrength() : 0.0f;
      // Because the best value starts at 0 and must be exceeded, an enemy without an agent or with
      // strength 0 is not chosen, and the ready units may get no order.
      if (s > locBest)
      {
        locBest = s;
        locTarget = e;
      }
    }
    if (locTarget)
    {
      for (SY_CAI_GameUnit* u : myReadyUnits)
      {
        if (locTarget->GetPathType() == SY_CAI_Type::SY_CAI_PATH_LAND_AND_WOODS)
          u->AttackPosition(locTarget->GetPosition());
        else
          u->AttackUnit(locTarget->GetId());
      }
    }
  }
  // If no enemy passed the test above, the list still holds the others; this empties it, and
  // cooling units are then not moved away.
  for (int i = E.Count() - 1; i >= 0; --i)
    if (!locAntiAirOnly(E[i]))
      E.RemoveCyclicAtIndex(i);
  if (E.Count() > 0)
    AvoidAirThreats(E);
}

// Trims the caller's list in place to the threats that can hit aircraft, so callers must finish
// with the full list beforehand. Ready units are not moved here.
void SY_CAI_Platoon_State_Air_Escort::AvoidAirThreats(SY_CAI_UnitList& someThreats)
{
  if (myCooldownUnits.Count() == 0)
    return;
  for (int i = someThreats.Count() - 1; i >= 0; --i)
    if (!someThreats[i]->CanTarget(SY_CAI_TargettingType::METATYPE_AIR))
      someThreats.RemoveCyclicAtIndex(i);
  if (someThreats.Count() == 0)
    return;
  // The circles count for every air test until the platoon's next update
  // clears them: the platoon's own tests read its list, every other one the
  // AI player's blocked circles.
  CAI_GrowingArray<SY_CAI_BlockedArea>* locCircles = &myOwningPlatoon->myBlockedCircles;
  SY_CAI_GridMapper* locMapper = myOwningPlatoon->GetInfluenceGridMapper();
  for (const SY_CAI_GameUnit* t : someThreats)
  {
    // A reach of 100 gives a circle of 110. UpdateAtTarget keeps threats up to 1.2 times their
    // reach, so an aircraft at 115 makes the threat count while still outside its circle.
    const float locRadius = 1.1f * t->GetMaxRange();
    locCircles->Add({t->GetPosition().x, 0.0f, t->GetPosition().z, locRadius, SY_CAI_TargettingType::METATYPE_AIR,
                     {0, 0, 0}});
    if (locMapper)
      locMapper->AddBlockedCircle(t->GetPosition(), SY_CAI_TargettingType::METATYPE_AIR, locRadius);
  }
  // A list already in place is kept. This has to happen before the tests below, which rely on the
  // circles just added.
  if (!myBlockedAreas)
    SetBlockedAreas(locCircles);
  SY_CAI_UnitList locBlocked(4, 8);
  for (SY_CAI_GameUnit* u : myCooldownUnits)
    if (IsInAnyBlockedArea(u->GetPosition(), SY_CAI_TargettingType::METATYPE_AIR))
      locBlocked.Add(u);
  // Cooling units outside every blocked area get no new order from this method.
  if (locBlocked.Count() > 0)
    MoveUnitsOutOfBlockedAreas(locBlocked);
}

bool SY_CAI_Platoon_State_Air_Escort::IsPositionInArea(const KC_Vector2f&)
{
  return true;
}

bool SY_CAI_Platoon_State_Air_Escort::IsReady()
{
  return true;
}
