// The orders a server unit accepts, its order queue and patrol stack, and
// the squad a squad leader brings with it.
#include "zar_unit.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "syco_iplayer.h"
#include "syco_unittype.h"
#include "zar_player.h"
#include "zar_playercontainer.h"
#include "zar_unitcontainer.h"
#include "zar_unitparasite.h"
#include "zavg_agentcontainer.h"
#include "zavg_subgroup.h"
#include "zek.h"

#include <cmath>

void ZAR_Unit::ClearOrders()
{
  myQueuedOrders.DeleteAll();
  myPatrolWayPoints.RemoveAll();
  if (SYCO_IPlayer* locOwner = GetOwnerInterface())
    locOwner->ClearOrderQueue();
}

bool ZAR_Unit::MoveToPosition(const KC_Vector3f& aPosition, float aHeading, float aSpeed, int aPathOption,
                              int aPathTypeOverride, bool aClearOrdersFlag)
{
  if (!std::isfinite(aPosition.x) || !std::isfinite(aPosition.y) || !std::isfinite(aPosition.z) ||
      !std::isfinite(aHeading) || !std::isfinite(aSpeed))
  {
    KC_ERROR("%s: unit %d refused a position or heading that is not finite", "ZAR_Unit::MoveToPosition",
             (int)myId);
    return false;
  }
  if (aClearOrdersFlag)
    ClearOrders();
  if (!myMover)
  {
    KC_ERROR("%s: ZAR_Unit::MoveToPosition() - Failed: No Mover", "ZAR_Unit::MoveToPosition");
    return false;
  }
  myMoveOrder.myActiveFlag = true;
  myMoveOrder.myPosition = aPosition;
  myMoveOrder.myHeading = aHeading;
  myMoveOrder.mySpeed = aSpeed;
  myMoveOrder.myPathOption = aPathOption;
  myMoveOrder.myPathTypeOverride = aPathTypeOverride;
  ApplyStateInput(this, ZAVO_State::ON_USER_ORDER);
  SYCO_IPlayer* locOwner = GetOwnerInterface();
  return !locOwner || locOwner->MoverIsMoving();
}

int ZAR_Unit::GetMoverPathType() const
{
  return myMover && myType ? myType->GetPathType() : -1;
}

int ZAR_Unit::LeaveSubGroup()
{
  ZAVG_SubGroup* locGroup = mySubGroup;
  if (!locGroup)
    return 0;
  mySubGroup = nullptr;
  const int locAnswer = locGroup->RemoveUnit(myId);
  if (locGroup->GetUnits().Count() == 0 && locGroup->GetManager())
    locGroup->GetManager()->DeleteSubGroup(locGroup);
  return locAnswer;
}

bool ZAR_Unit::QueueMove(const KC_Vector3f& aPosition, float aHeading, float aSpeed, int aPathOption,
                         int aPathTypeOverride)
{
  if (myQueuedOrders.Count() > 0 && myQueuedOrders[myQueuedOrders.Count() - 1]->myType != QueuedOrder::TYPE_MOVE)
    ClearOrders();
  QueuedOrder* locOrder = new QueuedOrder(QueuedOrder::TYPE_MOVE);
  locOrder->myPosition = aPosition;
  locOrder->myHeading = aHeading;
  locOrder->mySpeed = aSpeed;
  locOrder->myMoveBackwardsFlag = (uint8_t)(aPathOption != 0);
  locOrder->myPathTypeOverride = (uint16_t)aPathTypeOverride;
  myQueuedOrders.Add(locOrder);
  SYCO_IPlayer* locOwner = GetOwnerInterface();
  return !locOwner || locOwner->MoverQueued();
}

bool ZAR_Unit::QueueAttack(const ZAR_Unit* aTarget)
{
  if (!aTarget)
    return false;
  QueuedOrder* locOrder = new QueuedOrder(QueuedOrder::TYPE_ATTACK_UNIT);
  locOrder->myPosition = aTarget->GetPosition();
  for (uint32_t& locWord : locOrder->myTargetList)
    locWord = 0x2000200u;
  locOrder->myTargetList[0] = (locOrder->myTargetList[0] & 0xFFFF0000u) | aTarget->GetId();
  myQueuedOrders.Add(locOrder);
  SYCO_IPlayer* locOwner = GetOwnerInterface();
  return !locOwner || locOwner->ShooterQueuedAttack();
}

bool ZAR_Unit::IsSpecialistType() const
{
  return myType && mySpecialists.Find(myType->GetNameHash()) >= 0;
}

void ZAR_Unit::PrepareSquad(const Zek* aRecord, ZAR_UnitContainer& someUnits)
{
  if (myIsReplacementUnitFlag || !aRecord || !myType)
    return;
  const Zek* locSpecialists = aRecord->GetMember("mySpecialists", 0);
  for (int i = 0; locSpecialists && i < locSpecialists->GetNumMembers(); ++i)
    if (const Zek* locName = locSpecialists->GetMember((unsigned)i))
      if (locName->GetValue())
        mySpecialists.Add(KC_Adler32Hash(locName->GetValue()));
  mySquadDefinitionKey = myType->GetNameHash();
  mySquadId = someUnits.GetAndIncNextFreeSquadId();
}

bool ZAR_Unit::CreateSquad(const Zek* aRecord, ZAR_UnitContainer& someUnits)
{
  if (myIsReplacementUnitFlag || !aRecord || !myType)
    return true;
  // Only the first squad of a leader type is recorded.
  ZAVG_SquadDefinition* locDefinition = someUnits.GetSquadDefinitions().CreateDefinition(myType->GetNameHash());
  const Zek* locMembers = aRecord->GetMember("mySquadMembers", 0);
  const int locNumMembers = locMembers ? locMembers->GetNumMembers() : 0;
  const int locShare = myCreditValue / (locNumMembers + 1);
  int locRemaining = myCreditValue;
  for (int i = 0; i < locNumMembers; ++i)
  {
    const Zek* locName = locMembers->GetMember((unsigned)i);
    const SYCO_UnitType* locType = locName && locName->GetValue() ? someUnits.FindType(locName->GetValue()) : nullptr;
    if (!locType)
      continue;
    Creation locValues;
    locValues.myOwner = myOwner;
    locValues.myType = locType;
    locValues.myPosition = myPosition;
    locValues.myHeading = 0.0f;
    locValues.mySpawnSource = mySpawnSource;
    locValues.mySquadId = mySquadId;
    locValues.myCreationTagA = -1;
    locValues.myCreationTagB = -1;
    locValues.myCreationTagC = 255;
    locValues.mySquadDefinitionKey = myType->GetNameHash();
    locValues.myCreditValueOverride = locShare;
    locValues.myInvulnerableFlag = myInvulnerableFlag;
    locValues.mySecondCreationFlag = mySecondCreationFlag;
    // Members come through the agent table, as every unit does, when the
    // match has one.
    ZAVG_AgentContainer* locAgents = someUnits.GetAgents();
    ZAR_Unit* locMember = locAgents ? locAgents->CreateUnit(locValues) : someUnits.CreateUnit(locValues);
    if (!locMember)
    {
      KC_ERROR("%s: ZAR_Unit::CreateSquad: failed to spawn squad member %d", "ZAR_Unit::CreateSquad", i);
      continue;
    }
    if (locDefinition)
      locDefinition->AddUnit(locType->GetNameHash(), locShare);
    locRemaining -= locShare;
    for (int j = 0; j < mySpecialists.Count(); ++j)
      locMember->mySpecialists.Add(mySpecialists[j]);
  }
  if (locDefinition)
    locDefinition->AddUnit(myType->GetNameHash(), locRemaining);
  myCreditValue = locRemaining;
  return true;
}
