// The orders a server unit accepts, its order queue and patrol stack, and
// the squad a squad leader brings with it.
#include "zar_unit.h"
#include "zar_container.h"
#include "zar_simplecomponents.h"
#include "zavg_building.h"

#include "zavo_hull.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "syco_iplayer.h"
#include "syco_unittype.h"
#include "zar_game.h"
#include "zar_movementhandler.h"
#include "zar_mover.h"
#include "zar_multipleshooter.h"
#include "zar_player.h"
#include "zar_playercontainer.h"
#include "zar_unitcontainer.h"
#include "zar_unitmovertarget.h"
#include "zar_unitparasite.h"
#include "zar_unitrelation.h"
#include "zavg_agentcontainer.h"
#include "zavg_subgroup.h"
#include "zek.h"

#include <cmath>

// Turns orders for one unit into work for its mover, shooter group, containers and relations, and
// passes the outcome to the owner's player interface. Moves run through GiveMoverOrder; attacks on
// units and positions are first offered to containers and then go to the unit's own shooters.
// myMoveOrder and myAttackOrder record what the unit is doing, orders for later wait in
// myQueuedOrders, and Stop resets them all. For squads, PrepareSquad has to run before
// CreateSquad, which hands the squad id and specialist list on to the members.
void ZAR_Unit::ClearOrders()
{
  // The queue holds orders made with new in QueueMove and QueueAttack, so its entries are deleted,
  // while the way points are simply dropped.
  myQueuedOrders.DeleteAll();
  myPatrolWayPoints.RemoveAll();
  if (SYCO_IPlayer* locOwner = GetOwnerInterface())
    locOwner->ClearOrderQueue(GetId());
}

// The shared part of both move orders. It returns true only when the mover was asked, with the
// mover's answer in aResult. When it returns false the order is finished, any feedback has been
// sent, and aResult is what the caller should return.
bool ZAR_Unit::GiveMoverOrder(const char* aFunction, bool aSimplifiedFlag, const KC_Vector3f& aPosition,
                              float aHeading, float aSpeed, int aPathOption, int aPathTypeOverride,
                              bool aClearOrdersFlag, bool& aResult)
{
  aResult = false;
  if (!std::isfinite(aPosition.x) || !std::isfinite(aPosition.y) || !std::isfinite(aPosition.z) ||
      !std::isfinite(aHeading) || !std::isfinite(aSpeed))
  {
    KC_ERROR("%s: unit %d refused a position or heading that is not finite", aFunction, (int)myId);
    return false;
  }
  // Clearing waits until the numbers have been checked, so a refused order leaves the old queue
  // standing.
  if (aClearOrdersFlag)
    ClearOrders();
  if (!aSimplifiedFlag)
    CancelPendingAbilities();
  if (!myMover)
  {
    KC_ERROR("%s: ZAR_Unit::MoveToPosition() - Failed: No Mover", aFunction);
    return false;
  }
  // A bridge layer moves only without a bridge: a new move drops a lay
  // order on its way; one busy laying or taking up refuses; one whose
  // bridge lies takes it up and moves afterwards.
  if (ZAR_BridgeLayer* locLayer = GetBridgeLayer())
  {
    locLayer->CancelPendingLay();
    if (locLayer->GetState() != ZAR_BridgeLayer::STATE_NONE)
    {
      SYCO_IPlayer* locOwner = GetOwnerInterface();
      if (locLayer->IsBusy())
      {
        // Without an owner the result is false here, whereas a unit that cannot leave its
        // relations, further down, reports true without one.
        aResult = locOwner && locOwner->MoverCantMove(myId, aPosition, aHeading);
        if (aSimplifiedFlag)
          (void)RemoveBridge();
      }
      else
        aResult = RemoveBridge() && QueueMove(aPosition, aHeading, aSpeed, aPathOption, aPathTypeOverride);
      return false;
    }
  }
  // Ties to carriers, buildings and other units have to be gone before the mover gets its target.
  if (!LeaveRelations(aPosition))
  {
    SYCO_IPlayer* locOwner = GetOwnerInterface();
    aResult = !locOwner || locOwner->MoverCantMove(myId, aPosition, aHeading);
    if (!aResult)
      KC_ERROR("%s: ZAR_Unit::MoveToPosition() - Failed: no owner or MoverCantMove", aFunction);
    return false;
  }
  // A primary shooter that cannot fire on the move gives up its attack; one
  // that can keeps its targets.
  if (ZAR_MultipleShooter* locGroup = GetShooterGroup())
    if (const ZAR_Shooter* locPrimary = locGroup->GetPrimaryShooter())
    {
      if (!locPrimary->CanMoveAndFire())
      {
        locGroup->StopAttack();
        // The record goes together with the stopped attack, or UpdateAttack would go on tracking
        // the old target.
        myAttackOrder = AttackOrder();
      }
      else
        locGroup->StopPursuit();
    }
  // The mover plans the way; the order is kept as it was given.
  aResult = myMover->MoveToPosition(aPosition, aHeading, 0.0f, aSpeed, false, (int16_t)aPathTypeOverride);
  // Starting from an empty order drops the follow and hold settings of the one before. The active
  // flag repeats the mover's answer, so a refused move is recorded but not active.
  myMoveOrder = MoveOrder();
  myMoveOrder.myActiveFlag = aResult;
  myMoveOrder.myPosition = aPosition;
  myMoveOrder.myHeading = aHeading;
  myMoveOrder.mySpeed = aSpeed;
  myMoveOrder.myPathOption = aPathOption;
  myMoveOrder.myPathTypeOverride = aPathTypeOverride;
  return true;
}

// The full move order: beyond GiveMoverOrder it sends the state machine its input and gives the
// owner one answer, moving or cannot move.
bool ZAR_Unit::MoveToPosition(const KC_Vector3f& aPosition, float aHeading, float aSpeed, int aPathOption,
                              int aPathTypeOverride, bool aClearOrdersFlag)
{
  bool locResult = false;
  if (!GiveMoverOrder("ZAR_Unit::MoveToPosition", false, aPosition, aHeading, aSpeed, aPathOption, aPathTypeOverride,
                      aClearOrdersFlag, locResult))
    return locResult;
  // Reached whenever the mover was asked, even if it found no way.
  ApplyStateInput(this, ZAVO_State::ON_USER_ORDER);
  SYCO_IPlayer* locOwner = GetOwnerInterface();
  // Without an owner the answer is true even when the mover refused. A caller that needs to know
  // looks at myMoveOrder.myActiveFlag, as LayBridge does.
  if (!locOwner)
    return true;
  return locResult ? locOwner->MoverIsMoving(GetId(), aPosition, aHeading, 1) : locOwner->MoverCantMove(myId, aPosition, aHeading);
}

// The plain variant: pending abilities are kept, and neither a state input nor a report of the
// mover's answer follows.
bool ZAR_Unit::SimplifiedMoveToPosition(const KC_Vector3f& aPosition, float aHeading, float aSpeed, int aPathOption,
                                        int aPathTypeOverride, bool aClearOrdersFlag)
{
  bool locResult = false;
  GiveMoverOrder("ZAR_Unit::SimplifiedMoveToPosition", true, aPosition, aHeading, aSpeed, aPathOption, aPathTypeOverride,
                 aClearOrdersFlag, locResult);
  return locResult;
}

ZAR_Game* ZAR_Unit::GetGame() const
{
  return myPlayerContainer ? myPlayerContainer->GetGame() : nullptr;
}

// Null when the unit belongs to no player container or no game; callers have to test for it.
ZAR_UnitContainer* ZAR_Unit::GetUnitContainer() const
{
  ZAR_Game* locGame = GetGame();
  return locGame ? locGame->GetUnits() : nullptr;
}

// Lets one passenger out. A refusal is answered with the owner's reply, or with true when there is
// no owner, so true does not prove that the passenger is out.
bool ZAR_Unit::UnloadUnit(ZAR_Unit* aUnit)
{
  if (!myContainer)
    return false;
  SYCO_IPlayer* locOwner = GetOwnerInterface();
  if (myIsDying)
    return !locOwner || locOwner->ContainerCantUnload(myId, aUnit ? (int)aUnit->GetId() : 512);
  // The transport is halted, and loses its other orders, before it is known whether the passenger
  // is really aboard.
  Stop();
  ZAR_UnitContainer* locUnits = GetUnitContainer();
  if (!locUnits || !aUnit || !locUnits->GetRelations().HasRelation(2, this, aUnit))
    return !locOwner || locOwner->ContainerCantUnload(myId, aUnit ? (int)aUnit->GetId() : 512);
  // The transport lets the unit out beside itself; one that finds no exit
  // keeps it.
  if (ZAR_Container* locContainer = GetContainer())
  {
    if (!locContainer->Unload(aUnit, false))
      return !locOwner || locOwner->ContainerCantUnload(myId, (int)aUnit->GetId());
    return true;
  }
  // Without a container component there is no exit to look for, so dropping the relation is all
  // that is needed.
  locUnits->GetRelations().RemoveRelations(2, this, aUnit);
  return true;
}

// Sends the unit to a building's access point and notes the intention as an ENTERING relation.
// Being inside is not set here.
bool ZAR_Unit::EnterBuilding(ZAVG_Building* aBuilding)
{
  SYCO_IPlayer* locOwner = GetOwnerInterface();
  ZAR_BuildingRelation* locBuildings = ZAR_BuildingRelation::GetInstance();
  const auto Refuse = [&]() {
    if (locOwner)
      (void)locOwner->ResidentCantEnterBuilding(myId);
    return false;
  };
  // These refusals come before anything is changed, so the unit keeps its present orders. Refusals
  // further down find the queue already cleared.
  if (!aBuilding || !GetResident() || !myMover || myIsDying || !locBuildings || IsInsideBuilding() ||
      !aBuilding->CanEnter(*this))
    return Refuse();
  ClearOrders();
  CancelPendingAbilities();
  if (!LeaveRelations(aBuilding->GetPosition()))
    return Refuse();
  // An older intention goes first, so the unit is not heading for two buildings.
  locBuildings->RemoveRelations(ZAR_BuildingRelation::ENTERING, myId, 0);
  if (!locBuildings->CreateRelation(ZAR_BuildingRelation::ENTERING, myId, aBuilding->GetBuildingId()))
    return Refuse();
  if (!aBuilding->MoveToAccessPoint(*myMover))
  {
    // The relation was made before the move was known to work, so it has to be taken back when the
    // unit cannot get there.
    locBuildings->RemoveRelations(ZAR_BuildingRelation::ENTERING, myId, aBuilding->GetBuildingId());
    return Refuse();
  }
  // The building drove the mover directly, so the record of any earlier move no longer fits.
  myMoveOrder = MoveOrder();
  if (locOwner)
    (void)locOwner->ResidentWillEnterBuilding(myId);
  return true;
}

// Starts taking the bridge up. A unit without a bridge layer gets a plain false and no feedback.
// GiveMoverOrder relies on the answer to decide whether to queue a move.
bool ZAR_Unit::RemoveBridge()
{
  ZAR_BridgeLayer* locLayer = GetBridgeLayer();
  if (!locLayer)
    return false;
  if (myIsDying || !locLayer->RemoveBridge())
  {
    KC_DEBUG("ZAR_Unit::RemoveBridge(): unit %d cannot take its bridge up now (state %d)", (int)myId,
             locLayer->GetState());
    // The owner's "cannot take the bridge up" feedback.
    if (SYCO_IPlayer* locOwner = GetOwnerInterface())
      (void)locOwner->Unnamed130(myId);
    return false;
  }
  // The player container hears of it only once the layer has agreed.
  if (myPlayerContainer)
    (void)myPlayerContainer->BridgeLayerWillRemoveBridge((int)myId);
  return true;
}

// Lays the bridge at once when the unit stands at the site; otherwise it drives there and leaves
// the lay pending in the bridge layer.
bool ZAR_Unit::LayBridge(const KC_Vector3f& aSite, float aHeading)
{
  ZAR_BridgeLayer* locLayer = GetBridgeLayer();
  if (!locLayer)
    return false;
  SYCO_IPlayer* locOwner = GetOwnerInterface();
  // The owner's "cannot lay the bridge" feedback.
  const auto Refuse = [&](const char* aWhy) {
    KC_DEBUG("ZAR_Unit::LayBridge(): unit %d lays no bridge: %s", (int)myId, aWhy);
    if (locOwner)
      (void)locOwner->Unnamed127(myId);
    return false;
  };
  if (!std::isfinite(aSite.x) || !std::isfinite(aSite.y) || !std::isfinite(aSite.z) || !std::isfinite(aHeading))
    return Refuse("a site or heading that is not finite");
  if (myIsDying)
    return Refuse("dying");
  if (!locLayer->CanLayBridge())
    return Refuse("its bridge is laid or busy");
  if (locLayer->IsAtSite(aSite))
  {
    // An older pending lay must not fire later, now that the bridge goes down here.
    locLayer->CancelPendingLay();
    return LayBridgeHere(aHeading);
  }
  // It drives to the site first, facing along the bridge.
  if (!myMover)
    return Refuse("away from the site without a mover");
  // The answer of MoveToPosition is not enough, since it is true for a unit without an owner even
  // when the mover refused. The active flag shows whether there is a way.
  if (!MoveToPosition(aSite, aHeading, 0.0f, 0, -1, true) || !myMoveOrder.myActiveFlag)
    return Refuse("no way to the site");
  // This must follow the move order, because GiveMoverOrder cancels any pending lay when it
  // starts.
  locLayer->SetPendingLay(aSite, aHeading);
  return true;
}

// Lays the bridge from where the unit stands. It checks for a dying unit and asks the layer
// itself, so it does not depend on the checks in LayBridge.
bool ZAR_Unit::LayBridgeHere(float aHeading)
{
  ZAR_BridgeLayer* locLayer = GetBridgeLayer();
  if (!locLayer || myIsDying || !locLayer->LayBridge(aHeading))
  {
    if (SYCO_IPlayer* locOwner = GetOwnerInterface())
      (void)locOwner->Unnamed127(myId);
    return false;
  }
  if (myPlayerContainer)
    (void)myPlayerContainer->BridgeLayerWillLayBridge(myId);
  return true;
}

// Frees the unit from its ties before it moves off. It fails only when the unit cannot leave its
// building, and by then the relations below are already gone.
bool ZAR_Unit::LeaveRelations(const KC_Vector3f& aDestination)
{
  if (ZAR_UnitContainer* locUnits = GetUnitContainer())
  {
    ZAR_UnitRelation& locRelations = locUnits->GetRelations();
    // UnloadUnit also stops the carrier. Its answer is not used: the carried relation is removed
    // below whether or not an exit was found.
    if (ZAR_Unit* locCarrier = locRelations.GetOther(2, nullptr, this))
      (void)locCarrier->UnloadUnit(this);
    // Leaving the carrier drops the carried relation (kind 2, this unit
    // second) with the others below.
    locRelations.RemoveRelations(5, this, nullptr);
    locRelations.RemoveRelations(2, nullptr, this);
    locRelations.RemoveRelations(0, nullptr, this);
    locRelations.RemoveRelations(3, this, nullptr);
    locRelations.RemoveRelations(4, this, nullptr);
  }
  // A resident leaves its building towards the destination first.
  if (IsInsideBuilding() && !GetResident()->LeaveBuilding(aDestination))
    return false;
  return true;
}

// Hands the order to the repair component. A unit whose repairer is not a ZAR_Repair returns false
// without feedback; after that the owner's reply is the result, or true without an owner.
bool ZAR_Unit::RepairUnit(ZAR_Unit* aTarget)
{
  ZAR_Repair* locRepairer = dynamic_cast<ZAR_Repair*>(myRepairer);
  if (!locRepairer)
    return false;
  SYCO_IPlayer* locOwner = GetOwnerInterface();
  // The owner is told -1 when there is no target.
  const int locTargetId = aTarget ? int(aTarget->GetId()) : -1;
  if (IsDying())
    return locOwner ? locOwner->RepairerCantRepair(myId, locTargetId) : true;
  CancelPendingAbilities();
  // An ordered repair brings the repairer's squad along to the target.
  const bool locTaken = locRepairer->StartRepair(aTarget, true);
  if (!locOwner)
    return true;
  return locTaken ? locOwner->RepairerWillRepair(myId, locTargetId) : locOwner->RepairerCantRepair(myId, locTargetId);
}

// Ends everything the unit is doing: queue, pending abilities, pending lay, movement, attack,
// building entry and repair. The steps do not depend on one another's success, and the result is
// true in every case.
bool ZAR_Unit::Stop()
{
  ClearOrders();
  CancelPendingAbilities();
  if (ZAR_BridgeLayer* locLayer = GetBridgeLayer())
    locLayer->CancelPendingLay();
  if (myMover)
  {
    if (ZAR_UnitContainer* locUnits = GetUnitContainer())
      locUnits->GetRelations().RemoveRelations(5, this, nullptr);
    // The record is reset before the mover halts, so nothing called from there finds an active
    // order.
    myMoveOrder = MoveOrder();
    HaltMover();
  }
  if (ZAR_MultipleShooter* locGroup = GetShooterGroup())
    locGroup->StopAttack();
  // A crew stops its closed position with it; a position not closed stops
  // its crew.
  if (ZAR_UnitContainer* locUnits = GetUnitContainer())
  {
    // Crew and position can stop each other without going round in circles. A closed position is
    // stopped by its crew but does not stop the crew in turn, and an open one stops its crew,
    // whose own Stop then leaves it alone.
    ZAR_Unit* locCarrier = locUnits->GetRelations().GetOther(2, nullptr, this);
    ZAR_Container* locCarrierContainer = locCarrier ? locCarrier->GetContainer() : nullptr;
    if (locCarrierContainer)
    {
      if (locCarrierContainer->IsControlPointContainer() && locCarrierContainer->IsClosed())
        (void)locCarrier->Stop();
    }
    else if (ZAR_Container* locOwn = GetContainer())
      if (locOwn->IsControlPointContainer() && !locOwn->IsClosed())
        locOwn->StopPassengers();
  }
  // Without this the unit would keep its intention to enter a building it is no longer driving to.
  if (ZAR_BuildingRelation* locBuildings = ZAR_BuildingRelation::GetInstance())
    locBuildings->RemoveRelations(ZAR_BuildingRelation::ENTERING, myId, 0);
  myAttackOrder = AttackOrder();
  // Repair components are looked for among all the components, not just in myRepairer.
  for (ZAR_UnitParasite* locComponent : myParasites)
    if (ZAR_Repair* locRepair = dynamic_cast<ZAR_Repair*>(locComponent))
      locRepair->StopRepair();
  return true;
}

// Lets containers take an attack before the unit's own shooters do. Give either a target or a
// position: with a null target, aPosition is read without a test. True means the order is dealt
// with and the caller must not start its own attack.
bool ZAR_Unit::OfferAttackToContainers(const ZAR_Unit* aTarget, const KC_Vector3f* aPosition)
{
  ZAR_UnitContainer* locUnits = GetUnitContainer();
  ZAR_Unit* locCarrier = locUnits ? locUnits->GetRelations().GetOther(2, nullptr, this) : nullptr;
  // The seat the unit sits in is asked first. If it declines, the unit's own container still gets
  // its chance.
  if (ZAR_Container* locSeat = locCarrier ? locCarrier->GetContainer() : nullptr)
    if (aTarget ? locSeat->SeatAttackUnit(this, aTarget) : locSeat->SeatAttackPosition(this, *aPosition))
      return true;
  if (ZAR_Container* locOwn = GetContainer())
    if (locOwn->IsControlPointContainer())
      return aTarget ? locOwn->AllSeatsAttackUnit(aTarget) : locOwn->AllSeatsAttackPosition(*aPosition);
  return false;
}

// Attacks a unit, through a container if one takes it. Pending abilities are cancelled even if the
// attack is then refused, and a unit without shooters gets false with no feedback.
bool ZAR_Unit::AttackUnit(const ZAR_Unit* aTarget)
{
  CancelPendingAbilities();
  if (!myMultipleShooter)
    return false;
  SYCO_IPlayer* locOwner = GetOwnerInterface();
  // Only dead targets are refused by state; a disabled one can still be attacked.
  if (!aTarget || aTarget == this || aTarget->GetState() == STATE_DEAD)
    return !locOwner || locOwner->ShooterCantAttack_Unit(myId);
  if (OfferAttackToContainers(aTarget, nullptr))
    return true;
  return StartAgentAttack(aTarget->GetId(), aTarget->GetPosition(), locOwner);
}

// The common end of AttackUnit and AttackAgent. Callers must have checked myMultipleShooter,
// because the shooter group is used here without a test.
bool ZAR_Unit::StartAgentAttack(uint16_t anAgentId, const KC_Vector3f& aPosition, SYCO_IPlayer* anOwner)
{
  if (myMover)
    myMoveOrder.myHoldFlag = true;
  myAttackOrder = AttackOrder();
  // The order stands whatever the shooter group answers to the new target, since that answer is
  // dropped.
  myAttackOrder.myActiveFlag = true;
  myAttackOrder.myTargetUnit = anAgentId;
  myAttackOrder.myPosition = aPosition;
  (void)GetShooterGroup()->SetTarget(anAgentId, true, true, false, nullptr);
  ApplyStateInput(this, ZAVO_State::ON_USER_ATTACKORDER);
  return !anOwner || anOwner->ShooterIsAttacking_Unit(myId);
}

// Like AttackUnit, but for anything with an agent id. It is not offered to containers, and there
// is no test for a dead target.
bool ZAR_Unit::AttackAgent(const ZAVG_Agent* aTarget)
{
  CancelPendingAbilities();
  if (!myMultipleShooter)
    return false;
  SYCO_IPlayer* locOwner = GetOwnerInterface();
  // An agent with the id 0xFFFF is refused like a missing one.
  if (!aTarget || aTarget == this || aTarget->GetAgentId() == 0xFFFF)
    return !locOwner || locOwner->ShooterCantAttack_Unit(myId);
  return StartAgentAttack(aTarget->GetAgentId(), aTarget->GetPosition(), locOwner);
}

bool ZAR_Unit::AttackPosition(const KC_Vector3f& aPosition)
{
  CancelPendingAbilities();
  if (!myMultipleShooter)
    return false;
  if (!std::isfinite(aPosition.x) || !std::isfinite(aPosition.y) || !std::isfinite(aPosition.z))
  {
    KC_ERROR("%s: unit %d refused a position that is not finite", "ZAR_Unit::AttackPosition", (int)myId);
    return false;
  }
  // Comes before ClearOrders, so an attack taken over by a container leaves this unit's queue
  // alone.
  if (OfferAttackToContainers(nullptr, &aPosition))
    return true;
  ClearOrders();
  if (myMover)
    myMoveOrder.myHoldFlag = true;
  myAttackOrder = AttackOrder();
  myAttackOrder.myActiveFlag = true;
  // Marks an order that has no target unit; UpdateAttack and RequestSubgroupSpread leave such
  // orders alone.
  myAttackOrder.myPositionFlag = true;
  myAttackOrder.myPosition = aPosition;
  (void)GetShooterGroup()->SetTarget(aPosition, true, true, false, nullptr);
  ApplyStateInput(this, ZAVO_State::ON_USER_ATTACKORDER);
  SYCO_IPlayer* locOwner = GetOwnerInterface();
  return !locOwner || locOwner->ShooterIsAttacking_Pos(myId);
}

void ZAR_Unit::FollowUnit(uint16_t aUnitId, float aDistance)
{
  if (!myMover)
    return;
  ZAR_UnitContainer* locUnits = GetUnitContainer();
  const ZAR_Unit* locLeader = locUnits ? locUnits->GetUnit(aUnitId) : nullptr;
  // The order is changed only after the mover has accepted the leader, so a failed call leaves the
  // current order as it was.
  if (!locLeader || locLeader == this || !myMover->MoveToUnit(locLeader, aDistance, 0.0f, false, -1))
    return;
  // Only the follow fields are written; the rest of the current move order stays.
  myMoveOrder.myFollowUnit = aUnitId;
  myMoveOrder.myFollowDistance = aDistance;
}

// Halts the movement alone. Unlike Stop it leaves queue, attack, relations and repairs as they
// are.
void ZAR_Unit::StopMover(bool anImmediateFlag)
{
  if (!myMover)
    return;
  // The weapons stop the unit at once; a mover with a target tells every
  // player itself.
  const bool locDriving = myMover->GetHandler()->HasTarget();
  // A unit that neither drives nor holds an active order has nothing to stop, and no message goes
  // out.
  if (!locDriving && !myMoveOrder.myActiveFlag)
    return;
  myMoveOrder = MoveOrder();
  if (locDriving)
    myMover->Stop(anImmediateFlag);
  else if (myPlayerContainer)
    myPlayerContainer->UnitStopped(myId);
}

bool ZAR_Unit::CanTargetTypeIndex(int aTypeIndex) const
{
  const ZAR_MultipleShooter* locGroup = GetShooterGroup();
  return locGroup && locGroup->CanTargetTypeIndex(aTypeIndex);
}

// Records a target and gives it to the primary shooter alone. Unlike an attack order it sends no
// state input and no feedback to the owner.
void ZAR_Unit::SetPrimaryTarget(uint16_t aUnitId)
{
  if (!myMultipleShooter)
    return;
  myAttackOrder = AttackOrder();
  myAttackOrder.myActiveFlag = true;
  myAttackOrder.myTargetUnit = aUnitId;
  // If the target cannot be found, the order stays active with its default position until
  // UpdateAttack drops it.
  if (ZAR_UnitContainer* locUnits = GetUnitContainer())
    if (const ZAR_Unit* locTarget = locUnits->GetUnit(aUnitId))
      myAttackOrder.myPosition = locTarget->GetPosition();
  if (ZAR_Shooter* locPrimary = GetShooterGroup()->GetPrimaryShooter())
    (void)locPrimary->SetTarget(aUnitId, false, false, false, nullptr);
}

// Keeps an attack on a unit up to date: it follows the target's position, ends the order when the
// target is gone or dead, and passes the target's movement on to the sub-group. Attacks on a
// position are left alone.
void ZAR_Unit::UpdateAttack()
{
  // The shooters rest while the unit is disabled or dead.
  if (!myAttackOrder.myActiveFlag || myAttackOrder.myPositionFlag || !IsEnabledAndAlive())
    return;
  ZAR_UnitContainer* locUnits = GetUnitContainer();
  const ZAR_Unit* locTarget = locUnits ? locUnits->GetUnit(myAttackOrder.myTargetUnit) : nullptr;
  if (!locTarget || locTarget->GetState() == STATE_DEAD)
  {
    // Only the record is cleared here; the shooters are not told to stop.
    myAttackOrder = AttackOrder();
    return;
  }
  myAttackOrder.myPosition = locTarget->GetPosition();
  if (!mySubGroup)
    return;
  // Each sub-group reacts once to a moving target and spreads once.
  if (locTarget->IsMoving())
  {
    if (!mySubGroup->IsDone())
      locUnits->GetSubGroups().OnTargetType(myId, locTarget->GetId());
  }
  else if (mySubGroup->IsSpreadPending())
    (void)RequestSubgroupSpread();
}

// Asks the sub-group manager to spread the group against the current target. That needs a target
// with a mover that is standing still; otherwise the answer is false.
bool ZAR_Unit::RequestSubgroupSpread()
{
  ZAR_UnitContainer* locUnits = GetUnitContainer();
  const ZAR_Unit* locTarget =
    locUnits && myAttackOrder.myActiveFlag && !myAttackOrder.myPositionFlag ? locUnits->GetUnit(myAttackOrder.myTargetUnit)
                                                                            : nullptr;
  if (!locTarget || !locTarget->HasMover() || locTarget->IsMoving())
    return false;
  KC_Vector3f locDirection = locTarget->GetPosition() - myPosition;
  const float locLength = std::sqrt(locDirection.x * locDirection.x + locDirection.y * locDirection.y +
                                    locDirection.z * locDirection.z);
  // The direction is scaled to length 1: an offset of (3, 0, 4) has length 5 and becomes (0.6, 0,
  // 0.8). A target at the same spot leaves the zero vector, as dividing by 0 would spoil it.
  if (locLength > 0.0f)
    locDirection = locDirection * (1.0f / locLength);
  return locUnits->GetSubGroups().RequestSpread(myId, locTarget->GetId(), myPosition, locDirection);
}

// The path type of the unit's type, while GetActivePathType asks the mover itself. Both give -1
// without a mover.
int ZAR_Unit::GetMoverPathType() const
{
  return myMover && myType ? myType->GetPathType() : -1;
}

int ZAR_Unit::GetActivePathType() const
{
  return myMover ? myMover->GetPathType() : -1;
}

// Shortens the current path at a hull that stands in its way. False means that the unit was not
// moving or the mover changed nothing, and the order is then untouched.
bool ZAR_Unit::TruncatePathAtObstacle(const ZAVO_Hull& aHull)
{
  if (!myMover || !myMover->IsMoving())
    return false;
  if (!myMover->TruncatePathAtObstacle(aHull))
    return false;
  // A mover that halted before the hull brakes to where it stopped: the
  // order is over. One whose path was cut short still drives it.
  const ZAR_UnitMoverTarget* locTarget = myMover->GetTarget();
  // A mover without a target is measured by where the unit stands.
  const KC_Vector3f locGoal = locTarget ? locTarget->GetPosition() : myPosition;
  // The order survives only while the mover's goal matches the ordered position exactly in x and
  // z; height is left out.
  if (locGoal.x != myMoveOrder.myPosition.x || locGoal.z != myMoveOrder.myPosition.z)
    myMoveOrder = MoveOrder();
  return true;
}

// Takes the unit out of its sub-group and deletes the group when it was the last one in it. The
// result is the group's answer, or 0 without a group.
int ZAR_Unit::LeaveSubGroup()
{
  ZAVG_SubGroup* locGroup = mySubGroup;
  if (!locGroup)
    return 0;
  // The pointer is cleared first, so the unit does not hold on to a group that may be deleted
  // below.
  mySubGroup = nullptr;
  // The answer is kept in a local because the group may no longer exist at the return.
  const int locAnswer = locGroup->RemoveUnit(myId);
  if (locGroup->GetUnits().Count() == 0 && locGroup->GetManager())
    locGroup->GetManager()->DeleteSubGroup(locGroup);
  return locAnswer;
}

bool ZAR_Unit::QueueMove(const KC_Vector3f& aPosition, float aHeading, float aSpeed, int aPathOption,
                         int aPathTypeOverride)
{
  // A move cannot follow another kind of order. If the queue is move, attack, both are dropped and
  // the new move stands alone; after move, move it is simply added. ClearOrders takes the patrol
  // way points along.
  if (myQueuedOrders.Count() > 0 && myQueuedOrders[myQueuedOrders.Count() - 1]->myType != QueuedOrder::TYPE_MOVE)
    ClearOrders();
  QueuedOrder* locOrder = new QueuedOrder(QueuedOrder::TYPE_MOVE);
  locOrder->myPosition = aPosition;
  locOrder->myHeading = aHeading;
  locOrder->mySpeed = aSpeed;
  // The queue keeps only whether a path option was given, not which one.
  locOrder->myMoveBackwardsFlag = (uint8_t)(aPathOption != 0);
  // Stored without a sign, so an override of -1 becomes 0xFFFF.
  locOrder->myPathTypeOverride = (uint16_t)aPathTypeOverride;
  myQueuedOrders.Add(locOrder);
  SYCO_IPlayer* locOwner = GetOwnerInterface();
  return !locOwner || locOwner->MoverQueued(GetId(), aPosition, aHeading, aSpeed);
}

// Puts an attack at the end of the queue whatever stands before it. The position is the target's
// place at this moment and is not updated here.
bool ZAR_Unit::QueueAttack(const ZAR_Unit* aTarget)
{
  if (!aTarget)
    return false;
  QueuedOrder* locOrder = new QueuedOrder(QueuedOrder::TYPE_ATTACK_UNIT);
  locOrder->myPosition = aTarget->GetPosition();
  for (uint32_t& locWord : locOrder->myTargetList)
    locWord = 0x2000200u;
  // The id goes into the lower half of the first word and the upper half keeps its fill value:
  // target 37 (0x25) gives 0x02000025.
  locOrder->myTargetList[0] = (locOrder->myTargetList[0] & 0xFFFF0000u) | aTarget->GetId();
  myQueuedOrders.Add(locOrder);
  SYCO_IPlayer* locOwner = GetOwnerInterface();
  return !locOwner || locOwner->ShooterQueuedAttack(GetId(), aTarget->GetPosition());
}

// Specialists are known by the hash of their type name, looked up in the list that each unit of
// the squad carries.
bool ZAR_Unit::IsSpecialistType() const
{
  return myType && mySpecialists.Find(myType->GetNameHash()) >= 0;
}

// Gives a squad leader its specialist list, its definition key and a fresh squad id. CreateSquad
// copies the first and last of these to the members, so it has to run afterwards. A replacement
// unit is skipped, because it joins an existing squad.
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

// Spawns the members listed in the leader's record around it and splits the credit value among
// them. Members that cannot be made are left out, and the result is true either way.
bool ZAR_Unit::CreateSquad(const Zek* aRecord, ZAR_UnitContainer& someUnits)
{
  if (myIsReplacementUnitFlag || !aRecord || !myType)
    return true;
  // Only the first squad of a leader type is recorded.
  ZAVG_SquadDefinition* locDefinition = someUnits.GetSquadDefinitions().CreateDefinition(myType->GetNameHash());
  const Zek* locMembers = aRecord->GetMember("mySquadMembers", 0);
  const int locNumMembers = locMembers ? locMembers->GetNumMembers() : 0;
  // Equal shares for the members and the leader, rounded down. With a value of 1000 and 6 members
  // each share is 1000 / 7 = 142.
  const int locShare = myCreditValue / (locNumMembers + 1);
  int locRemaining = myCreditValue;
  for (int i = 0; i < locNumMembers; ++i)
  {
    const Zek* locName = locMembers->GetMember((unsigned)i);
    const SYCO_UnitType* locType = locName && locName->GetValue() ? someUnits.FindType(locName->GetValue()) : nullptr;
    // An unknown type costs the squad a member but no credit, since its share stays in
    // locRemaining.
    if (!locType)
      continue;
    Creation locValues;
    locValues.myOwner = myOwner;
    locValues.myType = locType;
    locValues.myPosition = myPosition;
    locValues.myHeading = 0.0f;
    locValues.mySpawnSource = mySpawnSource;
    // Members share the leader's squad id and, below, his type as definition key, which ties them
    // to his squad.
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
    // Taken off only for members that exist. With 6 of them at 142 the leader keeps 1000 - 852 =
    // 148, and if one fails he keeps 290, so the total stays 1000.
    locRemaining -= locShare;
    // Each member needs the full list, because CreateReplacementSpecialist asks squad mates
    // whether they are specialists.
    for (int j = 0; j < mySpecialists.Count(); ++j)
      locMember->mySpecialists.Add(mySpecialists[j]);
  }
  // The leader is recorded last, when his remaining value is known.
  if (locDefinition)
    locDefinition->AddUnit(myType->GetNameHash(), locRemaining);
  myCreditValue = locRemaining;
  return true;
}

// Needs a mover: it does not test for one, and Stop calls it only after doing so.
void ZAR_Unit::HaltMover()
{
  // A mover with a target halts and tells every player itself.
  if (myMover->GetHandler()->HasTarget())
    myMover->Stop(false);
  else if (myPlayerContainer)
    myPlayerContainer->UnitStopped(myId);
}

// The names cross here: this one asks the mover's GetUnitMaxSpeed, and GetBaseSpeed asks its
// GetMaxSpeed. Both give 0 without a mover.
float ZAR_Unit::GetMaxSpeed() const
{
  return myMover ? myMover->GetUnitMaxSpeed() : 0.0f;
}

float ZAR_Unit::GetBaseSpeed() const
{
  return myMover ? myMover->GetMaxSpeed() : 0.0f;
}

bool ZAR_Unit::IsMoving() const
{
  // A unit without a mover counts as standing still. RequestSubgroupSpread therefore tests
  // HasMover as well.
  return myMover && myMover->IsMoving();
}
