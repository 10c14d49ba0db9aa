/*
 * Turns the data of one unit type into a score and into purchases. Create resolves the type and
 * works out its threat and combat values once; GetFitness multiplies them with factors drawn from
 * a troop request, so one zero factor rules the type out while a tiny one just pushes it to the
 * back. Act puts one unit per call into the game wrapper's order and notes it in myOrderedTypes of
 * the shared data record, which Update counts along with the standing units. Prices are asked for
 * the role the wrapper reports at that moment.
 */
#include "sy_cai_agentmanager.h"

#include "kc_debug.h"
#include "sy_aiplayercontainer.h"
#include "sy_cai_baseunit_analyzercomponent.h"
#include "sy_cai_commanderai_data.h"
#include "sy_cai_gameunit.h"
#include "sy_cai_gamewrapper.h"
#include "sy_cai_missiondataset.h"
#include "sy_cai_type.h"
#include "sy_cai_zone.h"
#include "syco_unittype.h"
#include "zek.h"

#include <cmath>
#include <cstring>

namespace
{
// A weapon's rating: the sum of its two integer ratings, 0 without it.
int locWeaponRating(const SY_CAI_Type& aType, int anIndex)
{
  // A type with a single weapon rates 0 for the second, so a positive first rating wins the
  // comparison in GetFitness.
  if (anIndex >= aType.GetNumShooters())
    return 0;
  const SY_CAI_Shooter& s = aType.GetShooter(anIndex);
  return s.myFirstDamage + s.mySecondDamage;
}
}

SY_CAI_AgentManager::SY_CAI_AgentManager(const SY_CAI_BaseTypeContainer* aTypeContainer,
                                         SY_CAI_CommanderAI_Data* aData, SY_CAI_GameWrapper* aGameWrapper)
  : SY_CAI_Manager(aData),
    myTypeContainer(aTypeContainer),
    myManagedAgentType(-1),
    mySpent(0),
    myCost(0),
    myCombatValue(0),
    myThreatValue(0),
    myTargettingType(0),
    myCanTarget{false, false, false},
    myStraightLineFlag(false),
    myGameWrapper(aGameWrapper)
{
  myTypeName[0] = 0;
}

// The caller owns the result. A manager whose Init fails is deleted here, so a returned one has a
// known type and a targetting type from 0 to 2.
SY_CAI_AgentManager* SY_CAI_AgentManager::Create(const SY_CAI_BaseTypeContainer* aTypeContainer,
                                                 SY_CAI_CommanderAI_Data* aData, const Zek* aMember,
                                                 SY_CAI_GameWrapper* aGameWrapper)
{
  if (!aTypeContainer || !aData || !aMember || !aGameWrapper)
  {
    KC_ERROR("An agent manager needs the type table, the data record, its member and the game wrapper");
    return nullptr;
  }
  SY_CAI_AgentManager* locManager = new SY_CAI_AgentManager(aTypeContainer, aData, aGameWrapper);
  if (!locManager->Init(aMember))
  {
    delete locManager;
    return nullptr;
  }
  return locManager;
}

bool SY_CAI_AgentManager::Init(const Zek* aMember)
{
  const char* locName = aMember->GetMemberValue("myManagedAgentType");
  myManagedAgentType = myTypeContainer->GetTypeIdForString(locName ? locName : "");
  if (myManagedAgentType == -1)
    return false;
  // strncpy writes no terminator when the name fills the space, so the last byte is set by hand;
  // longer names are cut to fit.
  std::strncpy(myTypeName, locName, sizeof(myTypeName) - 1);
  myTypeName[sizeof(myTypeName) - 1] = 0;
  mySpent = 0;
  const SY_CAI_Type* locType = GetType();
  CAI_ASSERT_TEXT(locType, "agent");
  if (!locType)
    return false;
  // CanAct compares budgets with this stored price; Update, GetLowestCost and GetFitness ask for
  // the price anew.
  myCost = GetPrice();

  // The statistics are shared by the managers, so they are built just when none are ready yet; the
  // loop below reads them.
  if (!SY_CAI_BaseUnit_AnalyzerComponent::AreStatisticsReady())
    SY_CAI_BaseUnit_AnalyzerComponent::BuildStatistics(*myTypeContainer);
  // The type and the unit types it lists as its members: fire power for the
  // threat (normalised by the average fire power), toughness times health
  // for the combat value.
  CAI_GrowingArray<int> locIds(4, 4);
  // The type itself counts first. Listed names without a known type are skipped, and a name listed
  // twice counts twice.
  locIds.Add(myManagedAgentType);
  for (const CAI_String& locMember : locType->myNames)
  {
    const int locId = myTypeContainer->GetTypeIdForString(locMember.GetString());
    if (locId >= 0)
      locIds.Add(locId);
  }
  float locFirePower = 0;
  myCombatValue = 0;
  for (int locId : locIds)
  {
    locFirePower += SY_CAI_BaseUnit_AnalyzerComponent::GetFirePower(locId);
    const SY_CAI_Type* t = myTypeContainer->GetType(locId);
    const float locHealth = t ? std::fmax((float)t->GetMaxHealth(), 0.1f) : 0.1f;
    myCombatValue += SY_CAI_BaseUnit_AnalyzerComponent::GetToughnessForType(locId) * locHealth;
  }
  const float locNormaliser = SY_CAI_BaseUnit_AnalyzerComponent::GetStatistics().myAverageFirePower;
  // Fire power 30 against an average of 20 gives 1.5. A type that is no threat gets 0, which makes
  // its fitness for a request 0 too. An average of 0 is replaced by 1 to avoid dividing by zero.
  myThreatValue = locType->IsThreat() ? locFirePower / (locNormaliser > 0 ? locNormaliser : 1.0f) : 0.0f;

  myTargettingType = locType->myTargettingTypeAsTarget;
  // GetFitness uses this value as an index into the request's three opponent damage entries, so
  // another value would reach outside them.
  if (myTargettingType < 0 || myTargettingType > 2)
  {
    KC_ERROR("Unit type %s has the targetting type %d outside 0 to 2", myTypeName, myTargettingType);
    return false;
  }
  for (int k = 0; k < 3; ++k)
    myCanTarget[k] = locType->CanTarget(k);
  myStraightLineFlag = locType->IsThreat() && locType->myDirectDistanceFlag;
  return true;
}

const SY_CAI_Type* SY_CAI_AgentManager::GetType() const
{
  return myTypeContainer->GetType(myManagedAgentType);
}

int SY_CAI_AgentManager::GetPrice() const
{
  const SYCO_UnitType* locUnitType = myTypeContainer->GetUnitType(myManagedAgentType);
  return locUnitType ? locUnitType->GetCostForRole((uint32_t)myGameWrapper->GetRoleValue()) : 0;
}

float SY_CAI_AgentManager::GetLowestCost()
{
  return (float)GetPrice();
}

bool SY_CAI_AgentManager::CanAct(int aBudget)
{
  if (aBudget < myCost)
    return false;
  const SYCO_UnitType* locUnitType = myTypeContainer->GetUnitType(myManagedAgentType);
  return locUnitType && locUnitType->IsAllowedForRole((uint32_t)myGameWrapper->GetRoleValue());
}

void SY_CAI_AgentManager::Update()
{
  // Counting starts at one, as if the next unit were already bought: two standing and one ordered
  // at price 100 give 400.
  int locCount = 1;
  for (const SY_CAI_GameUnit* u : myData->GetUnits(SY_CAI_CommanderAI_Data::STANDING_OWN))
    if (u->GetTypeId() == myManagedAgentType)
      ++locCount;
  for (unsigned int t : myData->myOrderedTypes)
    if ((int)t == myManagedAgentType)
      ++locCount;
  mySpent = (float)GetPrice() * (float)locCount;
}

void SY_CAI_AgentManager::Act(int aBudget, int aContext)
{
  (void)aBudget;
  (void)aContext;
  // The limit is compared with standing units alone; units waiting in the order are not counted.
  if (myData->GetUnits(SY_CAI_CommanderAI_Data::STANDING_OWN).Count() >= myData->myMaxNrOfUnits)
    return;
  // When the wrapper takes no more, the order collected so far is placed instead. This call's unit
  // is not part of it and needs another Act.
  if (myGameWrapper->AddToOrder(myTypeContainer->GetUnitType(myManagedAgentType)))
  {
    myData->myOrderedTypes.Add((unsigned int)myManagedAgentType);
    Update();
    return;
  }
  PlaceOrder();
}

bool SY_CAI_AgentManager::PlaceOrder()
{
  // Without a spawner the noted types stay, since nothing has been sent off.
  if (!myGameWrapper->IsSpawnerAvailable())
    return false;
  const bool locPlaced = myGameWrapper->PlaceOrder();
  myData->myOrderedTypes.RemoveAll();
  return locPlaced;
}

// Gives 0 to 1: the share of the wanted number that the free money pays for. With 600 left, cost
// 300 and a numbers factor of 4, it is 600 / 300 / 4 = 0.5.
float SY_CAI_AgentManager::GetAffordability(const SY_CAI_TroopRequest& aRequest, int aCost) const
{
  CAI_ASSERT_TEXT(aRequest.myNumbersFactor > 0, "aTroopRequest->myNumbersFactor>0");
  const float locNumbersFactor = aRequest.myNumbersFactor > 0 ? aRequest.myNumbersFactor : 1.0f;
  float locMoney = std::fmin((float)(unsigned)myGameWrapper->GetBudget(), myData->myActionPoints) -
                   (float)myGameWrapper->GetTotalCost();
  if (locMoney < 0)
    return 0;
  float locAffordability = std::fmin(locMoney / (float)aCost / locNumbersFactor, 1.0f);
  if (aRequest.myNumberOfUnits > 0)
  {
    // What the rest of the request will need at least.
    const int locMissing = aRequest.myNumberOfUnits - myGameWrapper->GetOrderCount();
    // This reserve affects just the test below, not the share already computed. Four units wanted,
    // one in the order and a lowest cost of 200 reserve 2 x 200, so 600 shrinks to 200 and a cost
    // of 300 is too high.
    if (locMissing > 1)
      locMoney -= (float)(locMissing - 1) * myLowestCost;
  }
  // Scaled down rather than set to 0, so types that are too dear still rank among themselves.
  if ((float)aCost > locMoney)
    locAffordability *= 0.00001f;
  return locAffordability;
}

bool SY_CAI_AgentManager::IsReachable(const SY_CAI_TroopRequest& aRequest) const
{
  const SY_CAI_Type* locType = GetType();
  const int locPathType = locType->myPathType;
  if (aRequest.myBridgeBlownCase)
  {
    KC_DEBUG("Reachability with the bridge blown: a case of one map only (its bridge is down)");
    return locPathType == SY_CAI_Type::SY_CAI_PATH_LAND_AND_WATER || locPathType == SY_CAI_Type::SY_CAI_PATH_NONE;
  }
  const SY_AIPlayerContainer* locContainer = SY_AIPlayerContainer::GetInstance();
  if (!locContainer)
  {
    KC_ERROR("No bot container to say what %s can reach", myTypeName);
    return false;
  }
  // Teams count from 1 here, while the container's reachable terrain ids are indexed 0 or 1.
  const int locTeamIndex = myGameWrapper->GetTeam() - 1;
  const SY_CAI_Zone* locZone =
    myData->GetVictoryLocationClosestToPosition(aRequest.myPosition.x, aRequest.myPosition.z);
  const float locZoneX = locZone ? locZone->myPosition.x : -10.0f;
  const float locZoneZ = locZone ? locZone->myPosition.z : 10.0f;
  const float dx = aRequest.myPosition.x - locZoneX;
  const float dz = aRequest.myPosition.z - locZoneZ;
  // Within 5 units of the victory location's centre, the request is taken to mean the whole zone:
  // each mini-zone needs at least one reachable terrain id. Elsewhere the position alone is
  // tested.
  if (locZone && std::sqrt(dx * dx + dz * dz) < 5.0f)
  {
    for (const SY_CAI_MiniZone* m : locZone->myMiniZones)
    {
      bool locAny = false;
      if (locPathType >= 0 && locPathType < 4)
        for (int locId : m->myTerrainIds[locPathType])
          locAny = locAny || locContainer->IsTerrainIdReachable(locTeamIndex, locPathType, locId);
      if (!locAny)
        return false;
    }
    return true;
  }
  return locContainer->IsPositionReachable(aRequest.myPosition, locPathType, locTeamIndex);
}

float SY_CAI_AgentManager::GetFitness(void* aRequest, float aLowestCost)
{
  // Must be stored before GetAffordability runs, which uses it for the reserve.
  myLowestCost = aLowestCost;
  if (!aRequest)
    return 1;
  SY_CAI_TroopRequest& r = *static_cast<SY_CAI_TroopRequest*>(aRequest);
  const SY_CAI_Type* locType = GetType();

  const float locMobility = r.myNeededMobillity > 0 ? 2.0f : 1.0f;

  float locOpponent = 1;
  const float* o = r.myOpponentDamageVsTargetingType;
  if (o[0] > 0 || o[1] > 0 || o[2] > 0)
  {
    const float locSum = std::fmax(o[0] + o[1] + o[2], 0.1f);
    // This writes to the caller's request, so a manager rating the same request later sees the
    // raised value. It also bounds the division: damages 6, 0 and 2 give 8 / 0.1 = 80 for a type
    // hit as kind 1, but 8 / 6 = 1.33 for kind 0.
    if (r.myOpponentDamageVsTargetingType[myTargettingType] < 0.1f)
      r.myOpponentDamageVsTargetingType[myTargettingType] = 0.1f;
    locOpponent = locSum / r.myOpponentDamageVsTargetingType[myTargettingType];
  }

  // Needs of 3, 1 and 0 give 1.5 to a type that hits just kind 0, and 2 to one that hits both 0
  // and 1. Without needs, kinds 0 and 1 add 0.33 each and kind 2 adds nothing.
  float locDamage = 0;
  const float* n = r.myNeededDamageVsTargetingType;
  if (n[0] > 0 || n[1] > 0 || n[2] > 0)
  {
    const float locTotal = n[0] + n[1] + n[2];
    for (int k = 0; k < 3; ++k)
      if (myCanTarget[k])
        locDamage += 2.0f * n[k] / locTotal;
    if (locDamage == 0)
      locDamage = 0.0000001f;
  }
  else
    locDamage = (myCanTarget[0] ? 0.33f : 0.0f) + (myCanTarget[1] ? 0.33f : 0.0f);

  const int locTargetKinds = (myCanTarget[0] ? 1 : 0) + (myCanTarget[1] ? 1 : 0) + (myCanTarget[2] ? 1 : 0);
  const float locThreat = myThreatValue * (locTargetKinds == 1 ? 0.8f : 1.0f);

  int locCost = GetPrice();
  if (locCost <= 0)
  {
    KC_DEBUG("Unit scripted with 0 cost: %s", myTypeName);
    KC_ERROR("Unit scripted with 0 cost: %s", myTypeName);
    // GetAffordability divides by the cost, so it must not be 0.
    locCost = 1;
  }
  const float locAffordability = GetAffordability(r, locCost);

  const float locStraightLine =
    r.myWantsStraightLineUnits == 1 ? (myStraightLineFlag ? 2.0f : 0.000000001f) : 1.0f;
  const bool locSpecialFlag = locType->mySpecialAbility.myKind != 0;
  const float locSpecial = r.myWantsSpecialFlag == 1 ? (locSpecialFlag ? 2.0f : 0.000000001f) : 1.0f;
  const int locFirst = locWeaponRating(*locType, 0);
  const int locSecond = locWeaponRating(*locType, 1);
  // A weapon has to beat the other by more than a fifth to count as dominant: ratings 130 and 100
  // give 4, 115 and 100 give 1.
  float locFirstWeapon = 1;
  if (r.myWantsFirstWeaponUnits == 1)
    locFirstWeapon = myCanTarget[0] ? (locFirst > 1.2f * locSecond ? 4.0f : 1.0f) : 0.000000001f;
  float locSecondWeapon = 1;
  if (r.myWantsSecondWeaponUnits == 1)
    locSecondWeapon = (myTargettingType == 0 && myCanTarget[1]) ? (locSecond > 1.2f * locFirst ? 4.0f : 1.0f)
                                                                : 0.000000001f;
  const float locSpecialValue = r.myWantsSpecialValue == 1 ? (locType->myExtraWord > 0 ? 2.0f : 0.0001f) : 1.0f;

  // Unreachable gives a true 0, ranking below the tiny factors above, which stay positive.
  if (r.myCheckReachability && !IsReachable(r))
    return 0;
  return locMobility * locOpponent * locDamage * myCombatValue * locThreat * locAffordability * locStraightLine *
         locSpecial * locFirstWeapon * locSecondWeapon * locSpecialValue;
}
