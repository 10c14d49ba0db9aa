/*
 * Tracks one unit through its orders and decides when an order is over. The order methods record
 * an order, a status text and a response in shared members, and several also send the order on.
 * Update reads those members step by step, notes damage and repair, reports refused orders to the
 * commander data and sets finished or overlong orders back to idle. Init has to succeed before the
 * unit is used, because the constructor leaves the strength component and the commander data null.
 */
#include "sy_cai_gameunit.h"

#include "kc_debug.h"
#include "syco_igame.h"
#include "sy_cai_baseunit_analyzercomponent.h"
#include "sy_cai_commanderai_data.h"
#include "sy_cai_gamewrapper.h"
#include "sy_cai_type.h"
#include "sy_cai_unitrelation.h"
#include "zek.h"

#include <algorithm>
#include <cmath>

SYCO_DEFINE_PERSISTENT(SY_CAI_GameUnit)

namespace
{
  // How long a hurt or repaired unit counts as hurt, in seconds.
  constexpr float locHurtSeconds = 10.0f;
  // How long a pending offensive ability holds back a new attack.
  constexpr float locAbilityFallbackSeconds = 10.0f;
  constexpr float locPi = 3.14159265f;
}

SY_CAI_GameUnit::SY_CAI_GameUnit(uint32_t aKey, const CreationData& someData, SY_CAI_GameWrapper* aWrapper,
                                 const SY_CAI_BaseTypeContainer* aTypeTable,
                                 SY_CAI_BuildingRelation* someBuildingRelations)
  : SY_CAI_BaseUnit(someData),
    SYCO_Persistent<SY_CAI_GameUnit>(aKey),
    myHasBeenSeenFlag(false),
    myInLOSFlag(false),
    mySpareId(-1),
    myMoveTarget(someData.myPosition),
    myTargetId(NO_TARGET),
    myIsReservedFlag(false),
    myReservedObjective(0),
    myNewFlag(true),
    myGameWrapper(aWrapper),
    myLastValidTerrainId(-1),
    myTypeTable(aTypeTable),
    myBuildingRelations(someBuildingRelations),
    myData(nullptr),
    myRecordedHealth(someData.myHealth),
    myHurtFlag(false),
    myHurtTime(0),
    myOrderStepCounter(0),
    myRenewStepCount(0),
    myAnalyzer(nullptr)
{
  myCurrentOrder = ORDER_IDLE;
  // Each member is registered by name, address and size in bytes (1 for a bool, 4 for an int or
  // float), so a changed type needs its size changed here too. LoadMembers runs last, once the
  // defaults are set and the list is complete.
  AddMemoryMember("myIsReservedFlag", &myIsReservedFlag, 1);
  AddMemoryMember("myReservedObjective", &myReservedObjective, 4);
  AddMemoryMember("myNewFlag", &myNewFlag, 1);
  AddMemoryMember("myHasBeenSeenFlag", &myHasBeenSeenFlag, 1);
  AddMemoryMember("myLastSeenTime", &myLastSeenTime, 4);
  AddMemoryMember("myInLOSFlag", &myInLOSFlag, 1);
  LoadMembers();
}

SY_CAI_GameUnit::~SY_CAI_GameUnit()
{
  // Null when Init failed or never ran, which delete accepts. The relations are not touched here,
  // so DetachFromRelations has to run while the unit still exists.
  delete myAnalyzer;
}

bool SY_CAI_GameUnit::Init(const Zek* anAIDefinition, SY_CAI_CommanderAI_Data* aData)
{
  if (!myTypeEntry || !myTypeEntry->GetAIType())
  {
    KC_ERROR("SY_CAI_GameUnit::Init(): unit %d has no AI type", myId);
    return false;
  }
  myAnalyzer = SY_CAI_BaseUnit_AnalyzerComponent::Create(myTypeTable, this, anAIDefinition);
  if (!myAnalyzer)
  {
    KC_ERROR("SY_CAI_GameUnit::Init(): no strength component for unit %d", myId);
    return false;
  }
  myData = aData;
  myRenewStepCount = anAIDefinition ? anAIDefinition->GetMemberValueInt("Advanced.myUnitRenewBehaviourStepCount") : 0;
  myOrderStepCounter = 0;
  myRecordedHealth = myHealth;
  const int locPathType = GetPathType();
  myPathClass = locPathType == SY_CAI_Type::SY_CAI_PATH_NONE         ? PATH_CLASS_NONE
                : locPathType == SY_CAI_Type::SY_CAI_PATH_LAND_AND_WOODS ? 0
                                                                         : 1;
  const float locMin = GetMinRange();
  // The preferred distance lies 95 percent of the way from minimum to maximum range: with ranges
  // of 20 and 100 it is 20 + 80 * 0.95 = 96.
  myPreferredAttackDistance = locMin + (GetMaxRange() - locMin) * 0.95f;
  return true;
}

// ---- Relations ----------------------------------------------------------------------------

bool SY_CAI_GameUnit::IsBeingRepaired() const
{
  return myRelations &&
         myRelations->HasRelation(SY_CAI_UnitRelation::RELATION_REPAIR, const_cast<SY_CAI_GameUnit*>(this));
}

bool SY_CAI_GameUnit::IsTransported() const
{
  return myRelations &&
         myRelations->HasRelation(SY_CAI_UnitRelation::RELATION_TRANSPORT, const_cast<SY_CAI_GameUnit*>(this));
}

SY_CAI_BaseUnit* SY_CAI_GameUnit::GetTransporter() const
{
  return myRelations ? myRelations->GetTransporter(const_cast<SY_CAI_GameUnit*>(this)) : nullptr;
}

int SY_CAI_GameUnit::GetFreeTransportSlots() const
{
  // Without relations nothing counts as carried. With a capacity of 8 and 3 carried, 5 slots are
  // free, and IsCarrying answers true because 5 differs from 8.
  const int locCarried = myRelations ? myRelations->CountCarried(const_cast<SY_CAI_GameUnit*>(this)) : 0;
  return GetTransportCapacity() - locCarried;
}

bool SY_CAI_GameUnit::IsCarrying() const
{
  return CanTransport() && GetFreeTransportSlots() != GetTransportCapacity();
}

// ---- Orders -------------------------------------------------------------------------------

void SY_CAI_GameUnit::Move(const KC_Vector3f& aPosition)
{
  myMoveTarget = aPosition;
  SetLastOrderPosition(aPosition);
  myCurrentOrder = ORDER_MOVING;
  SetStatus("Moving");
  // Update accepts arrival only once this counter has passed 6, so a new move starts from zero; an
  // old count could end it too early near the target.
  myOrderStepCounter = 0;
}

bool SY_CAI_GameUnit::Idle()
{
  const bool locCleared = ClearOrders();
  SetStatus("IDLE");
  myOrderStepCounter = 0;
  return locCleared;
}

bool SY_CAI_GameUnit::AttackPosition(const KC_Vector3f& aPosition)
{
  myCurrentOrder = ORDER_ATTACKING;
  SetStatus("Attacking Position");
  return SY_CAI_BaseUnit::AttackPosition(aPosition);
}

bool SY_CAI_GameUnit::ShouldUseOffensiveAbility(const SY_CAI_GameUnit* aTarget)
{
  if (!aTarget || !myData)
    return false;
  if (myData->myRandomisedAbilityUseFlag)
  {
    const float locDraw = myWorld ? myWorld->GetRandom() : 0.0f;
    if (locDraw < myData->myParameters.mySpecialAbilityOffensiveFactor)
      return false;
  }
  const SY_CAI_Type* type = GetType();
  const SY_CAI_Type* locTargetType = aTarget->GetType();
  if (!type || !locTargetType || type->mySpecialAbility.myKind != SY_CAI_SpecialAbilityData::KIND_OFFENSIVE ||
      !type->CanTarget(locTargetType->myTargettingTypeAsTarget))
    return false;
  // Which face of the target the shot meets.
  const float dx = aTarget->GetPosition().x - myPosition.x;
  const float dz = aTarget->GetPosition().z - myPosition.z;
  const float locLength = std::sqrt(dx * dx + dz * dz);
  float locAngle = 0.0f;
  if (locLength > 0.0f)
  {
    const KC_Vector3f locHeading = aTarget->GetDirection();
    const float locDot = std::clamp((dx * locHeading.x + dz * locHeading.z) / locLength, -1.0f, 1.0f);
    locAngle = std::acos(locDot);
  }
  // The angle lies between the shot's direction and the target's heading, on the ground plane. A
  // target facing straight away gives 0 degrees and is met on its third armour, one facing the
  // shooter gives 180 and is met on its first.
  const float locArmor = locAngle < locPi / 4 ? locTargetType->GetThirdArmor()
                         : locAngle < 3 * locPi / 4 ? locTargetType->GetSecondArmor()
                                                    : locTargetType->GetFirstArmor();
  // Armour below 1 counts as 1, as everywhere in the strength rules.
  const float inv = 1.0f / std::max(locArmor, 1.0f);
  auto locTerm = [inv](float aValue, float aWeight) {
    const float x = aValue * inv;
    return x > 0.3f ? aWeight * (std::min(x - 0.3f, 1.0f) - 0.3f) : 0.0f;
  };
  const SY_CAI_SpecialAbilityData& a = type->mySpecialAbility;
  const bool locHasShooter = type->GetMaxDamageShooterIndex() != -1;
  const float locShooterSum =
    locHasShooter ? locTerm((float)type->GetShooter(type->GetMaxDamageShooterIndex()).myFirstDamage,
                            a.myShooterDamageWeight[0]) +
                      locTerm((float)type->GetShooter(type->GetMaxDamageShooterIndex()).mySecondDamage,
                              a.myShooterDamageWeight[1])
                  : 0.0f;
  const float locAbilitySum = locTerm(a.myDamage[0], a.myDamageWeight[0]) + locTerm(a.myDamage[1], a.myDamageWeight[1]);
  // The factor sets the bar: at 0.5 and a shooter sum of 2, the ability sum must exceed 1.5 * 2 =
  // 3. The floor of 1 keeps a weak or missing shooter from lowering that bar below 1.5.
  return locAbilitySum > (myData->myParameters.mySpecialAbilityOffensiveFactor + 1.0f) * std::max(1.0f, locShooterSum);
}

// Target and order are recorded before the ability and mode checks, so they stand even when those
// make the method return false. Update later drops the order if the unit does not fire.
bool SY_CAI_GameUnit::AttackOrder(SY_CAI_GameUnit* aTarget, bool aWithSquadFlag)
{
  if (!aTarget)
    return false;
  myTargetId = (uint16_t)aTarget->GetId();
  myCurrentOrder = ORDER_ATTACKING;
  // Only a land-and-woods unit passes the order on to its squad. The mates get it with the flag
  // off, since passing it on again would recurse without end. Their results are ignored.
  if (aWithSquadFlag && GetPathType() == SY_CAI_Type::SY_CAI_PATH_LAND_AND_WOODS && myData)
  {
    for (SY_CAI_GameUnit* locMate : myData->GetUnits(SY_CAI_CommanderAI_Data::STANDING_OWN))
    {
      if (locMate != this && locMate->GetSquadId() == mySquadId)
        locMate->AttackOrder(aTarget, false);
    }
  }
  // A pending ability holds back the normal attack for 10 seconds: with a fallback time of 50, an
  // attack at 58 returns false here and one at 60 goes on.
  if (myOffensiveAbilityState == ABILITY_PENDING && Now() - myAbilityFallbackTime < locAbilityFallbackSeconds)
    return false;
  if (!CanAttack())
  {
    KC_DEBUG("SY_CAI_GameUnit::AttackOrder(). Unable to attack in current mode.");
    return false;
  }
  if (myData && myData->myOffensiveAbilitiesFlag && IsOffensiveAbilityReady() && ShouldUseOffensiveAbility(aTarget) &&
      UseOffensiveAbility(aTarget->GetId()))
  {
    SetStatus("Special ability attack");
    return true;
  }
  SetStatus("Attacking Enemy");
  return AttackUnit(aTarget->GetId());
}

bool SY_CAI_GameUnit::EnterBuilding(int aBuildingId)
{
  if (CanEnterBuildings() && IsOwnUnit() && myGame)
  {
    // The response leaves its old state before the game is asked, so an earlier refusal is not
    // taken for the answer to this order.
    myOrderResponse = ORDER_ISSUING;
    myTargetBuilding = aBuildingId;
    if (myGame->EnterBuilding(myOwner, myId, aBuildingId))
    {
      myCurrentOrder = ORDER_ENTERING_BUILDING;
      return true;
    }
  }
  myOrderResponse = ORDER_REFUSED;
  return false;
}

bool SY_CAI_GameUnit::PrivUnloadAll()
{
  if (!IsOwnUnit() || !myGame)
  {
    KC_DEBUG("SY_CAI_GameUnit::Unload(): tried to give order to non-owned unit");
    return false;
  }
  if (!CanTransport())
  {
    myOrderResponse = ORDER_REFUSED;
    return false;
  }
  myOrderResponse = ORDER_ISSUING;
  if (!myGame->UnloadAll(myOwner, myId))
  {
    myOrderResponse = ORDER_REFUSED;
    return false;
  }
  return true;
}

bool SY_CAI_GameUnit::Unload()
{
  // The response is read again after the call, so a refusal recorded by then blocks the status
  // text even if the call returned true.
  if (PrivUnloadAll() && myOrderResponse != ORDER_REFUSED)
  {
    SetStatus("UNLOADING");
    return true;
  }
  return false;
}

bool SY_CAI_GameUnit::AbortTransport()
{
  // A parked type keeps its current order, and its transport is not reported as ended; the result
  // is true either way.
  if (!IsParkedType())
  {
    myCurrentOrder = ORDER_IDLE;
    if (myData)
      myData->TransportEnded(this);
  }
  SetStatus("IDLE");
  return true;
}

void SY_CAI_GameUnit::SetUnderTransport()
{
  myCurrentOrder = ORDER_UNDER_TRANSPORT;
  SetStatus("UNDER TRANSPORT");
}

void SY_CAI_GameUnit::UpdateTerrainId()
{
  if (!myWorld)
    return;
  const int locPathType = GetPathType();
  // A unit without a path type is looked up as type 1. An id of 0 or below leaves the last valid
  // id in place, so it outlives a failed lookup.
  const int locId = myWorld->GetTerrainId(myPosition, locPathType == SY_CAI_Type::SY_CAI_PATH_NONE ? 1 : locPathType);
  if (locId > 0 && locId != myLastValidTerrainId)
    myLastValidTerrainId = (int16_t)locId;
}

void SY_CAI_GameUnit::WorldToCell(const KC_Vector3f& aPosition, int aCellsPerSide, float aWorldWidth,
                                  float aWorldDepth, int& aCellX, int& aCellZ)
{
  const int locWidth = std::max((int)aWorldWidth, 1);
  const int locDepth = std::max((int)aWorldDepth, 1);
  // The scaled position is divided as an integer: with 10 cells, a width of 1500 and x = 760, 7600
  // / 1500 gives cell 5. The extents are at least 1, which rules out division by zero.
  aCellX = (int)std::floor(aCellsPerSide * aPosition.x) / locWidth;
  aCellZ = (int)std::floor(aCellsPerSide * aPosition.z) / locDepth;
}

void SY_CAI_GameUnit::InheritOrderFrom(const SY_CAI_GameUnit& anOther)
{
  myCurrentOrder = anOther.myCurrentOrder;
  myLastOrderPosition = anOther.myLastOrderPosition;
  myTargetId = anOther.myTargetId;
  myTargetBuilding = anOther.myTargetBuilding;
  myIsTransporting = anOther.myIsTransporting;
  SetStatus("REPLACMENT UNIT");
}

void SY_CAI_GameUnit::DetachFromRelations()
{
  if (myRelations)
    myRelations->RemoveUnit(this);
  if (myBuildingRelations)
    myBuildingRelations->RemoveUnit(this);
}

void SY_CAI_GameUnit::Reserve(int anObjective)
{
  myIsReservedFlag = true;
  myReservedObjective = anObjective;
}

// ---- The step -----------------------------------------------------------------------------

bool SY_CAI_GameUnit::Update()
{
  const float locNow = Now();
  const bool locDefensive = myData && myData->myDefensiveAbilitiesFlag;
  // 1. An alert uses the alert ability.
  if (myAlertFlag && locDefensive)
  {
    UseAlertAbility();
    myAlertFlag = false;
  }
  // 2. Hurt.
  const float locRatio = GetHealthRatio();
  if (myHealth < myRecordedHealth)
  {
    if (locDefensive && myData && locRatio < myData->myParameters.mySpecialAbilityDefensiveFactor)
      UseHurtAbility();
    // The lower health becomes the new reference, so a loss counts once: falling from 100 to 80 is
    // damage now, staying at 80 next step is not.
    myRecordedHealth = myHealth;
    myHurtFlag = true;
    myHurtTime = locNow;
  }
  if (locRatio < 0.3f)
    UseLastResortAbility();
  // 3. Repaired.
  if (IsBeingRepaired() && myHealth >= myRecordedHealth)
  {
    myRecordedHealth = myHealth;
    myHurtFlag = true;
    myHurtTime = locNow;
  }
  // 4. A hurt unit stops holding.
  if (myHurtFlag)
  {
    if (myCurrentOrder == ORDER_HOLDING || myCurrentOrder == ORDER_INSIDE_BUILDING)
      myCurrentOrder = ORDER_IDLE;
    if (locNow - myHurtTime > locHurtSeconds)
      myHurtFlag = false;
  }
  // 5.
  if (myCurrentOrder != ORDER_IDLE)
    myNewFlag = false;

  // The health and flag work above is already done when this returns false. The test asks only
  // whether the slot is filled.
  if (!myGameWrapper || !myGameWrapper->GetUnit(myId))
    return false;

  // 6.
  if (myCurrentOrder == ORDER_IDLE)
    return true;
  // Holding, transported and kept units are exempt, so a refusal left over from an earlier request
  // does not disturb them.
  if (myOrderResponse == ORDER_REFUSED && myCurrentOrder != ORDER_HOLDING &&
      myCurrentOrder != ORDER_UNDER_TRANSPORT && myCurrentOrder != ORDER_KEPT)
  {
    SetStatus("IDLE DUE TO ORDER FAIL");
    if (myData)
      myData->OrderFailed(mySquadId);
    myOrderStepCounter = 0;
    return true;
  }
  // 7.
  const bool locTargetKnown = myData && myData->IsUnitKnown(myTargetId);
  const bool locFired = FiredRecently();
  if (locFired && !locTargetKnown)
    CeaseFire();
  // 8.
  switch (myCurrentOrder)
  {
    case ORDER_ATTACKING:
      if (!locFired || !locTargetKnown)
      {
        myOrderStepCounter = 0;
        myCurrentOrder = ORDER_IDLE;
      }
      ++myOrderStepCounter;
      break;
    case ORDER_MOVING:
    {
      if (!myIsMovingFlag)
      {
        myOrderStepCounter = 0;
        myCurrentOrder = ORDER_IDLE;
      }
      const float dx = myPosition.x - myMoveTarget.x;
      const float dz = myPosition.z - myMoveTarget.z;
      // Arrival means closer than two radii: under 6 units for a radius of 3. The counter is
      // tested before it grows, so after Move the eighth step is the first that can pass. A unit
      // that stops moving goes idle without this test.
      if (std::sqrt(dx * dx + dz * dz) < 2.0f * GetRadius() && myOrderStepCounter > 6)
      {
        myOrderStepCounter = 0;
        myCurrentOrder = ORDER_IDLE;
      }
      ++myOrderStepCounter;
      break;
    }
    case ORDER_HOLDING:
      SetStatus("HOLDING");
      break;
    case ORDER_UNDER_TRANSPORT:
    case ORDER_KEPT:
      break;
    case ORDER_HANDLE_TURRET:
      ++myOrderStepCounter;
      SetStatus("HANDLE TURRET");
      break;
    case ORDER_HEALING:
      SetStatus("HEAL");
      ++myOrderStepCounter;
      break;
    case ORDER_ENTERING_BUILDING:
      SetStatus("ENTERING BUILDING");
      ++myOrderStepCounter;
      break;
    case ORDER_INSIDE_BUILDING:
      SetStatus("INSIDE BUILDING");
      ++myOrderStepCounter;
      break;
    default:
      myOrderStepCounter = 0;
      break;
  }
  // 9. Orders are renewed now and then.
  if (myCurrentOrder != ORDER_KEPT)
  {
    const float locDraw = myWorld ? myWorld->GetRandom() : 0.0f;
    // With a renewal count of 20 and a draw of 0.5 the limit is 28, so a counter of 29 makes the
    // unit idle. The draw shifts the limit, so units ordered together need not renew together.
    if ((float)myOrderStepCounter > (float)myRenewStepCount + 16.0f * locDraw)
    {
      myCurrentOrder = ORDER_IDLE;
      myOrderStepCounter = 0;
    }
  }
  return true;
}
