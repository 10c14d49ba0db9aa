#include "sy_cai_platoon_state_fire_support.h"

#include "sy_cai_attackpositiondb.h"
#include "sy_cai_commanderai_data.h"
#include "sy_cai_enemyrecords.h"
#include "sy_cai_gameunit.h"
#include "sy_cai_gamewrapper.h"
#include "sy_cai_platoon.h"
#include "sy_cai_type.h"
#include "syco_random.h"

#include <cmath>

namespace
{
  float locDist(const KC_Vector3f& a, const KC_Vector3f& b)
  {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z));
  }

  bool locHasStraightLineFlag(const SY_CAI_GameUnit& aUnit)
  {
    return aUnit.GetType() && aUnit.GetType()->myDirectDistanceFlag;
  }

  // The speed of the shells of the unit's default weapon.
  float locShotSpeed(const SY_CAI_GameUnit& aUnit)
  {
    const SY_CAI_Type* t = aUnit.GetType();
    if (!t)
      return 0.0f;
    const int locDefault = t->GetDefaultTargettingType();
    CAI_ASSERT_TEXT(locDefault != SY_CAI_TargettingType::METATYPE_NUMTYPES,
                    "myDefaultTargettingType!=SY_CAI_TargettingType::METATYPE_NUMTYPES");
    const SY_CAI_Shooter* s = t->GetBestShooter(locDefault);
    return s ? s->myWord2 : 0.0f;
  }

  float locMeanSpeed(const SY_CAI_EnemyGroup& aGroup)
  {
    if (aGroup.myGroupMembers.Count() == 0)
      return 0.0f;
    float s = 0.0f;
    for (const SY_CAI_GameUnit* u : aGroup.myGroupMembers)
      s += u->GetMeasuredSpeed();
    return s / (float)aGroup.myGroupMembers.Count();
  }
}

SY_CAI_Platoon_State_Fire_Support* SY_CAI_Platoon_State_Fire_Support::Create(SY_CAI_CommanderAI_Data* aData,
                                                                             SY_CAI_GameWrapper& aGameWrapper,
                                                                             SY_CAI_Platoon* aPlatoon)
{
  SY_CAI_Platoon_State_Fire_Support* locState = new SY_CAI_Platoon_State_Fire_Support(aGameWrapper, aPlatoon);
  if (!locState->Init(aPlatoon, aData))
  {
    delete locState;
    return nullptr;
  }
  return locState;
}

SY_CAI_Platoon_State_Fire_Support::SY_CAI_Platoon_State_Fire_Support(SY_CAI_GameWrapper& aGameWrapper,
                                                                     SY_CAI_Platoon* aPlatoon)
  : SY_CAI_Platoon_State(aGameWrapper, aPlatoon)
{
}

SY_CAI_Platoon_State_Fire_Support::~SY_CAI_Platoon_State_Fire_Support() = default;

float SY_CAI_Platoon_State_Fire_Support::GetLeadShotSpeed(float aShotSpeed)
{
  return aShotSpeed > 300.0f || aShotSpeed < 50.0f ? 155.0f : aShotSpeed;
}

int SY_CAI_Platoon_State_Fire_Support::EvaluateSubState()
{
  CAI_ASSERT_TEXT(myOwningPlatoon->myMission.myMissionType == SY_CAI_FIRE_SUPPORT,
                  "myOwningPlatoon->myMission.myMissionType==SY_CAI_FIRE_SUPPORT");
  bool locBusy = false;
  for (const SY_CAI_GameUnit* u : myOwningPlatoon->myUnitsToCommand)
  {
    const int t = u->GetTargettingType();
    if (IsInAnyBlockedArea(u->GetPosition(), t) && IsInAnyBlockedArea(u->GetMoveTarget(), t))
      return 3;
    locBusy = locBusy || u->GetCurrentOrder() != SY_CAI_GameUnit::ORDER_IDLE;
  }
  return locBusy ? 2 : 0;
}

bool SY_CAI_Platoon_State_Fire_Support::Update()
{
  const SY_CAI_MissionDataSet& m = myOwningPlatoon->myMission;
  CAI_ASSERT_TEXT(m.myMissionType == SY_CAI_FIRE_SUPPORT,
                  "myOwningPlatoon->myMission.myMissionType==SY_CAI_FIRE_SUPPORT");
  const SY_CAI_Platoon::UnitList& locCommanded = myOwningPlatoon->myUnitsToCommand;
  if (locCommanded.Count() == 0 || !myCommanderAiData)
    return true;
  SY_CAI_CommanderAI_Data& d = *myCommanderAiData;
  if (m.myTargetType != SY_CAI_AREA)
  {
    CAI_ASSERT_TEXT(false, "0");
    return true;
  }
  KC_Vector3f T(m.myTarget.myAreaPosition.myX, 0.0f, m.myTarget.myAreaPosition.myZ);
  d.ScatterTarget(T);

  // In single player the script may allow shelling only in some zones.
  const CAI_GrowingArray<SY_CAI_Simple_Zone>& locZones = d.myParameters.myAllowedArtilleryZones;
  const bool locZoneTest = d.myIsSinglePlayerGame && locZones.Count() > 0;
  auto locInAllowedZone = [&](const KC_Vector3f& p) {
    for (const SY_CAI_Simple_Zone& z : locZones)
      if (locDist(p, KC_Vector3f(z.myX, 0.0f, z.myZ)) <= z.myRadius)
        return true;
    return false;
  };
  if (locZoneTest && !locInAllowedZone(T))
  {
    CAI_GrowingArray<int> locIds(myOwningPlatoon->myUnits.Count() + 1, 4);
    for (const SY_CAI_GameUnit* u : myOwningPlatoon->myUnits)
      locIds.Add(u->GetId());
    if (locIds.Count() > 0)
      myGameWrapper.SetUnitsMode(&locIds[0], locIds.Count(), 2);
    return true;
  }
  const SY_CAI_AttackPositionRelationDBInterface* db = d.myAttackPositionDB;
  auto locMoveToRange = [&](SY_CAI_GameUnit* u, const KC_Vector3f& aFrom, float aRange, bool anAway) {
    KC_Vector2f p;
    if (db && db->FindMovePosition(*u, aFrom.x, aFrom.z, aRange, anAway, p))
      myOwningPlatoon->MoveUnitToPosition(u, KC_Vector3f(p.x, 0.0f, p.y), false);
  };
  for (SY_CAI_GameUnit* u : locCommanded)
  {
    const int t = u->GetTargettingType();
    const bool locMoving = u->GetCurrentOrder() == SY_CAI_GameUnit::ORDER_MOVING;
    if (IsInAnyBlockedArea(locMoving ? u->GetPosition() : u->GetMoveTarget(), t))
    {
      SY_CAI_UnitList locOne(1, 1);
      locOne.Add(u);
      MoveUnitsOutOfBlockedAreas(locOne);
      continue;
    }
    if (!locHasStraightLineFlag(*u))
      continue;
    const float D = locDist(u->GetPosition(), T);
    const float locMax = u->GetMaxRange();
    const float locMin = u->GetMinRange();
    if (u->GetCurrentOrder() == SY_CAI_GameUnit::ORDER_IDLE && u->IsThreat())
    {
      if (D > locMax)
      {
        locMoveToRange(u, T, locMax, false);
        continue;
      }
      if (D < locMin)
      {
        locMoveToRange(u, T, locMin, true);
        continue;
      }
      const float r = SYCO_Random::GetFloat();
      if (!d.myIsSinglePlayerGame && r > 0.8f)
      {
        locMoveToRange(u, u->GetPosition(), 40.0f, true);
        continue;
      }
      CAI_GrowingArray<SY_CAI_EnemyGroup*> G(4, 4);
      d.GetEnemyGroupsNear(T.x, T.z, G, 200.0f);
      if (G.Count() == 0)
      {
        u->AttackPosition(T);
        continue;
      }
      int locHigh = 0;
      float locBest = -1.0f;
      for (int i = 0; i < G.Count(); ++i)
      {
        const float s = G[i]->GetTotalStrength();
        if (s > locBest)
        {
          locBest = s;
          locHigh = i;
        }
      }
      SY_CAI_EnemyGroup& E = *G[locHigh];
      CAI_ASSERT_TEXT(E.myGroupMembers.Count() > 0, "enGroups[highIndex]->myGroupMembers.Count()>0");
      if (E.myGroupMembers.Count() == 0)
        continue;
      const float h = E.myGroupMembers[0]->GetHeading();
      KC_Vector2f locDir(std::sin(h), std::cos(h));
      const float l = std::sqrt(locDir.x * locDir.x + locDir.y * locDir.y);
      locDir = l > 0.0f ? KC_Vector2f(locDir.x / l, locDir.y / l) : KC_Vector2f(0.0f, 0.0f);
      const float s = GetLeadShotSpeed(locShotSpeed(*u));
      const float v = locMeanSpeed(E);
      float cx, cz;
      E.GetCentre(cx, cz);
      const float locLead = (D / s) * v * 2.0f;
      KC_Vector3f A(cx + locDir.x * locLead, 0.0f, cz + locDir.y * locLead);
      const float D2 = locDist(u->GetPosition(), A);
      if (locZoneTest && !locInAllowedZone(A))
        A = T;
      d.ScatterTarget(A);
      u->AttackPosition(locMin <= D2 && D2 <= locMax ? A : T);
      continue;
    }
    // Not idle, or no threat: only kept in range.
    if (D > locMax || D < locMin)
    {
      if (locDist(u->GetMoveTarget(), T) > D)
        continue;
      locMoveToRange(u, T, locMax, D < locMin);
    }
  }
  return true;
}

bool SY_CAI_Platoon_State_Fire_Support::IsPositionInArea(const KC_Vector2f&)
{
  return true;
}

bool SY_CAI_Platoon_State_Fire_Support::IsReady()
{
  return true;
}
