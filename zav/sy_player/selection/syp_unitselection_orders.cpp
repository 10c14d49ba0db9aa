// The selection's orders other than the formation move: attacks, follow,
// containers, repairs, bridges, stop, fire behaviour, abilities, the debug
// orders and the order markers. Every order leaves through the game
// interface, one command per squad or per unit.
#include "syp_unitselection.h"

#include "kc_debug.h"
#include "ki_time.h"
#include "syco_igame.h"
#include "syco_playerinfo.h"
#include "syco_unittype.h"
#include "syp_building.h"
#include "syp_clientlayer.h"
#include "zavp_visualconfig.h"
#include "syp_container.h"
#include "syp_multipleshooter.h"
#include "syp_predefinedsquad.h"
#include "syp_shooter.h"
#include "syp_unit.h"
#include "syp_uihandler.h"
#include "syp_unitcontainer.h"
#include "syp_unitselectionsubgroup.h"
#include "zavp_abstractability.h"
#include "zavp_root.h"
#include "zavp_specialability.h"
#include "zavp_unitfeedbackmanager.h"

#include <cmath>

namespace
{
  // May be null, so the order methods test the result before they send through it.
  SYCO_IGame* locGame() { return ZAVP_Root::ourGame; }

  const SYCO_PlayerInfo* locLocalInfo(const SYP_Unit& aUnit) { return aUnit.GetLocalPlayerInfo(); }

  // On the local player's team or on no team, judged by the unit's own view
  // of the local player.
  bool locOfLocalTeam(const SYP_Unit& aUnit, const SYP_Unit& aReference)
  {
    // Without a local player record the answer is true. Otherwise the two team numbers must be
    // equal. Callers may pass the same unit twice, which makes the unit its own reference.
    const SYCO_PlayerInfo* locLocal = locLocalInfo(aReference);
    return !locLocal || aUnit.GetTeam() == locLocal->GetTeam();
  }

  SYP_OrderPosition locPoint(const KC_Vector3f& aPosition, float aRadius, float aHeading)
  {
    // Sets position, radius and heading; the other fields, myIsSnapped among them, stay as default
    // construction leaves them.
    SYP_OrderPosition p;
    p.myPosition = aPosition;
    p.myRadius = aRadius;
    p.myHeading = aHeading;
    return p;
  }

  // A unit without a type gets radius 0, so the marker code can call this for any unit it has
  // looked up.
  float locRadius(const SYP_Unit& aUnit) { return aUnit.GetUnitType() ? aUnit.GetUnitType()->GetRadius() : 0.0f; }
}

// Creates the marker container on first use and also prepares myOrderTargets, the list that the
// marker methods share. A method that fills myOrderTargets must therefore call this first, or it
// would add to an array that was never initialised.
ZAVP_FeedbackMarkerContainer& SYP_UnitSelection::GetFeedbackMarkers()
{
  if (!myFeedbackMarkers)
    myFeedbackMarkers.reset(new ZAVP_FeedbackMarkerContainer);
  if (myOrderTargets.GetCapacity() == 0)
    myOrderTargets.Init(6, 6, true);
  return *myFeedbackMarkers;
}

// ---- Attacks ----------------------------------------------------------------------------------------

void SYP_UnitSelection::AttackUnits(const KC_GrowingArray<uint16_t>& someTargetIds, bool anIndividuallyFlag,
                                    int anArg)
{
  ZAVP_FeedbackMarkerContainer& locMarkers = GetFeedbackMarkers();
  // The shared list may still hold targets from an earlier order, so it is emptied before anything
  // else, even when no target ids came in.
  myOrderTargets.RemoveAll();
  if (someTargetIds.Count() == 0)
    return;
  KC_GrowingArray<SYP_PredefinedSquad*> locPool(16, 16, true);
  for (int i = 0; i < mySelection.Count(); ++i)
    if (SYP_PredefinedSquad* locSquad = mySelection.GetSquad(i))
      locPool.Add(locSquad);
  int locGroups = 0;
  // Create hands out one sub-group at a time from the pool until it returns null. Each group
  // attacks and is deleted before the next is made, whereas Move builds all its groups first.
  while (SYP_UnitSelectionSubGroup* locGroup = SYP_UnitSelectionSubGroup::Create(locPool, 20.0f, true))
  {
    locGroup->Attack(someTargetIds, anIndividuallyFlag, anArg);
    delete locGroup;
    ++locGroups;
  }
  // With no sub-group no attack was sent, so neither markers nor a voice follow.
  if (locGroups == 0)
    return;
  for (int t = 0; t < someTargetIds.Count(); ++t)
  {
    // An id may no longer resolve to a unit. Such targets get no marker and no entry in the shared
    // list, but they were still part of the id list given to the sub-groups.
    SYP_Unit* locTarget = SYP_UnitContainer::LookupUnit(someTargetIds[t]);
    if (!locTarget)
      continue;
    myOrderTargets.Add(locPoint(*locTarget->GetPosition(), locRadius(*locTarget), 0.0f));
    locMarkers.Add(ZAVP_FeedbackMarkerContainer::KIND_ATTACK_UNITS, *locTarget->GetPosition(), locRadius(*locTarget),
                   0.0f, 0, 0, false);
    locMarkers.AttachToUnit(ZAVP_FeedbackMarkerContainer::KIND_ATTACK_UNITS, someTargetIds[t]);
  }
  // The first target id alone decides who speaks. The voice belongs to the first squad whose
  // leader has a shooter and which can attack that unit; if that id no longer resolves, the order
  // stays silent.
  if (SYP_Unit* locFirst = SYP_UnitContainer::LookupUnit(someTargetIds[0]))
  {
    for (int i = 0; i < mySelection.Count(); ++i)
    {
      SYP_PredefinedSquad* locSquad = mySelection.GetSquad(i);
      SYP_Unit* locLeader = locSquad ? locSquad->GetLeader() : nullptr;
      if (!locLeader || !locLeader->GetShooter())
        continue;
      if (!locSquad->CanAttack(*locFirst))
        continue;
      if (myUnitFeedback)
        myUnitFeedback->PlayOrderVoice(locLeader, ZAVP_UnitFeedbackManager::VOICE_ATTACK);
      // Leaves the search at the first suitable squad even when there is no feedback manager,
      // since later squads have nothing to add.
      break;
    }
  }
  locMarkers.Replace(ZAVP_FeedbackMarkerContainer::KIND_ATTACK_UNITS, myOrderTargets);
}

void SYP_UnitSelection::AttackGround(const KC_Vector3f& aPosition, int aFlag, float aRadius)
{
  for (int i = 0; i < mySelection.Count(); ++i)
  {
    SYP_PredefinedSquad* locSquad = mySelection.GetSquad(i);
    if (!locSquad)
      continue;
    // Only the squad at index 0 may speak, so a selection of several squads answers once. If that
    // squad has no leader, the order goes out without a voice.
    if (i == 0 && myUnitFeedback && locSquad->GetLeader())
      myUnitFeedback->PlayOrderVoice(locSquad->GetLeader(), ZAVP_UnitFeedbackManager::VOICE_ATTACK);
    locSquad->AttackPosition(aPosition, aFlag);
  }
  // A radius of exactly 0 asks for no marker; the attack orders have already gone out by then.
  if (mySelection.Count() > 0 && aRadius != 0.0f)
    GetFeedbackMarkers().Add(ZAVP_FeedbackMarkerContainer::KIND_ATTACK_GROUND, aPosition, aRadius, 0.0f, 0, 0,
                             false);
}

void SYP_UnitSelection::Follow(const SYP_Unit& aUnit)
{
  if (mySelection.Count() == 0)
    return;
  for (int i = 0; i < mySelection.Count(); ++i)
    if (SYP_PredefinedSquad* locSquad = mySelection.GetSquad(i))
      locSquad->Follow(aUnit);
  // Marker and attachment come after the orders. The marker starts at the unit's current position,
  // and AttachToUnit then ties it to the unit's id.
  ZAVP_FeedbackMarkerContainer& locMarkers = GetFeedbackMarkers();
  locMarkers.Add(ZAVP_FeedbackMarkerContainer::KIND_FOLLOW, *aUnit.GetPosition(), locRadius(aUnit), 0.0f, 0, 0,
                 false);
  locMarkers.AttachToUnit(ZAVP_FeedbackMarkerContainer::KIND_FOLLOW, aUnit.GetUnitId());
}

// ---- Containers ---------------------------------------------------------------------------------------

namespace
{
  // Shared gate for both container orders: a unit cannot enter itself, it must be visible, the
  // target must really have a container part, and that part must accept the unit. The unit's team
  // is then checked against its own view of the local player.
  bool locMayEnter(const SYP_Unit& aUnit, const SYP_Unit& aContainer)
  {
    if (&aUnit == &aContainer || !aUnit.IsVisible())
      return false;
    const SYP_Container* locContainer = aContainer.GetContainer();
    if (!locContainer || !locContainer->CanContain(aUnit))
      return false;
    return locOfLocalTeam(aUnit, aUnit);
  }
}

bool SYP_UnitSelection::EnterContainer(const SYP_Unit& aUnit, const SYP_Unit& aContainer, int aFlag)
{
  SYCO_IGame* g = locGame();
  if (!g || !locMayEnter(aUnit, aContainer))
    return false;
  // Marker and voice are issued before the game is asked, so they appear whatever the game call
  // returns. They are skipped only if the checks above fail.
  GetFeedbackMarkers().Add(ZAVP_FeedbackMarkerContainer::KIND_CONTAINER, *aContainer.GetPosition(),
                           locRadius(aContainer), aContainer.GetHeading(), 0, 0, false);
  GetFeedbackMarkers().AttachToUnit(ZAVP_FeedbackMarkerContainer::KIND_CONTAINER, aContainer.GetUnitId());
  if (myUnitFeedback)
    myUnitFeedback->PlayOrderVoice(&aUnit, ZAVP_UnitFeedbackManager::VOICE_ENTER_CONTAINER);
  // The order is addressed by squad id, so the whole squad of the given unit is sent, not just
  // that unit.
  return g->SquadEnterContainer(ZAVP_Root::ourPlayer, aUnit.GetSquadId(), aContainer.GetUnitId(), aFlag);
}

bool SYP_UnitSelection::LoadIntoContainer(const SYP_Unit& aUnit, const SYP_Unit& aContainer, int aFlag)
{
  // Same checks and feedback as EnterContainer. The difference is the command: here the container
  // is told to load the squad, so its id comes before the squad's id in the call.
  SYCO_IGame* g = locGame();
  if (!g || !locMayEnter(aUnit, aContainer))
    return false;
  GetFeedbackMarkers().Add(ZAVP_FeedbackMarkerContainer::KIND_CONTAINER, *aContainer.GetPosition(),
                           locRadius(aContainer), aContainer.GetHeading(), 0, 0, false);
  GetFeedbackMarkers().AttachToUnit(ZAVP_FeedbackMarkerContainer::KIND_CONTAINER, aContainer.GetUnitId());
  if (myUnitFeedback)
    myUnitFeedback->PlayOrderVoice(&aUnit, ZAVP_UnitFeedbackManager::VOICE_ENTER_CONTAINER);
  return g->ContainerLoadSquad(ZAVP_Root::ourPlayer, aContainer.GetUnitId(), aUnit.GetSquadId(), aFlag);
}

// ---- Repair, bridge, stop, fire behaviour ---------------------------------------------------------------

void SYP_UnitSelection::Repair(const KC_GrowingArray<int>& someTargetIds, int aFlag)
{
  SYCO_IGame* g = locGame();
  // Any number of repairers: the list grows with the selection.
  KC_GrowingArray<SYP_Unit*> locRepairers(16, 16, true);
  for (int i = 0; i < mySelection.Count(); ++i)
  {
    const SYP_PredefinedSquad* locSquad = mySelection.GetSquad(i);
    for (int m = 0; locSquad && m < locSquad->Count(); ++m)
    {
      SYP_Unit* locUnit = locSquad->GetUnit(m);
      if (locUnit && locUnit->IsRepairer())
        locRepairers.Add(locUnit);
    }
  }
  // Besides ending early when there is nothing to do, this protects the modulo below from a target
  // count of zero.
  if (locRepairers.Count() == 0 || someTargetIds.Count() == 0)
    return;
  bool locVoiced = false;
  for (int r = 0; g && r < locRepairers.Count(); ++r)
  {
    SYP_Unit* locRepairer = locRepairers[r];
    // Repairers are dealt out over the targets in turn. Five repairers and two targets give target
    // indices 0, 1, 0, 1, 0. A repairer whose target is rejected below is skipped and not given
    // another one.
    const int locTargetId = someTargetIds[r % someTargetIds.Count()];
    const SYP_Unit* locTarget = SYP_UnitContainer::LookupUnit(locTargetId);
    // Rejects a target that no longer exists, the repairer itself, and a unit without an owner
    // record.
    if (!locTarget || locTarget == locRepairer || !locTarget->GetOwnerRecord())
      continue;
    const SYCO_PlayerInfo* locLocal = locLocalInfo(*locRepairer);
    // A target passes if it is on the local player's team or has team -1. Without a local player
    // record the team is not checked at all.
    if (locLocal && locTarget->GetTeam() != locLocal->GetTeam() && locTarget->GetTeam() != -1)
      continue;
    g->RepairUnit(ZAVP_Root::ourPlayer, locRepairer->GetUnitId(), locTargetId, aFlag);
    // The first repairer that actually receives an order speaks for all of them.
    if (!locVoiced && myUnitFeedback)
      myUnitFeedback->PlayOrderVoice(locRepairer, ZAVP_UnitFeedbackManager::VOICE_REPAIR);
    locVoiced = true;
  }
  ZAVP_FeedbackMarkerContainer& locMarkers = GetFeedbackMarkers();
  // The markers go by the list of targets, not by the orders sent, so they also appear for targets
  // that the loop above passed over. Ids that no longer resolve are left out.
  myOrderTargets.RemoveAll();
  for (int t = 0; t < someTargetIds.Count(); ++t)
  {
    SYP_Unit* locTarget = SYP_UnitContainer::LookupUnit(someTargetIds[t]);
    if (!locTarget)
      continue;
    myOrderTargets.Add(locPoint(*locTarget->GetPosition(), locRadius(*locTarget), locTarget->GetHeading()));
    locMarkers.Add(ZAVP_FeedbackMarkerContainer::KIND_REPAIR, *locTarget->GetPosition(), locRadius(*locTarget),
                   locTarget->GetHeading(), 0, 0, false);
    locMarkers.AttachToUnit(ZAVP_FeedbackMarkerContainer::KIND_REPAIR, someTargetIds[t]);
  }
  locMarkers.Replace(ZAVP_FeedbackMarkerContainer::KIND_REPAIR, myOrderTargets);
}

void SYP_UnitSelection::LayBridge(float anX, float aY, float aZ, int aValue, int aSecondValue)
{
  SYCO_IGame* g = locGame();
  for (int i = 0; i < mySelection.Count(); ++i)
  {
    const SYP_PredefinedSquad* locSquad = mySelection.GetSquad(i);
    for (int m = 0; locSquad && m < locSquad->Count(); ++m)
    {
      SYP_Unit* locUnit = locSquad->GetUnit(m);
      // The unit must be of the currently selected type and carry a bridge layer. The first one
      // that fits gets the order and the method returns, so one call lays at most one bridge
      // however many layers are selected.
      if (!locUnit || locUnit->GetUnitType() != myCurrentType || !SYP_SquadUnitHasBridgeLayer(*locUnit))
        continue;
      GetFeedbackMarkers().Add(ZAVP_FeedbackMarkerContainer::KIND_BRIDGE, KC_Vector3f(anX, aY, aZ), 10.0f, 0.0f,
                               aValue, 0, false);
      if (g)
        g->LayBridge(ZAVP_Root::ourPlayer, locUnit->GetUnitId(), anX, aY, aZ, aValue, aSecondValue);
      return;
    }
  }
}

bool SYP_UnitSelection::Stop()
{
  bool locResult = true;
  // The order reaches each squad that resolves, whatever the earlier ones answered. An empty
  // selection returns true.
  for (int i = 0; i < mySelection.Count(); ++i)
    if (SYP_PredefinedSquad* locSquad = mySelection.GetSquad(i))
      locResult = locSquad->Stop();
  return locResult;
}

// Works on one of two sources: the selected squads, or, when nothing is selected, the squads
// living in the selected building. The two differ in their result, because the building branch
// returns true in every case and the selection branch passes on a refusal.
bool SYP_UnitSelection::SetFireBehaviour(int aBehaviour)
{
  if (mySelection.Count() == 0)
  {
    // The residents of the selected building that the local player owns.
    const SYP_UIHandler* h = ZAVP_Root::ourUIHandler;
    const SYP_Building* locBuilding = h ? h->GetSelectedBuilding() : nullptr;
    if (!locBuilding)
      return true;
    // Residents are listed by unit, while the order goes to squads. Remembering the squad ids
    // avoids repeats: residents from squads 4, 4 and 7 lead to two orders, not three.
    KC_GrowingArray<int> locDone(8, 8, true);
    const KC_GrowingArray<int>& locResidents = locBuilding->GetResidents();
    for (int i = 0; i < locResidents.Count(); ++i)
    {
      const SYP_Unit* locUnit = SYP_UnitContainer::LookupUnit(locResidents[i]);
      // The owner record must be the same object as the local player's, so residents of teammates
      // are left alone.
      if (!locUnit || !locUnit->GetOwnerRecord() || locUnit->GetOwnerRecord() != locUnit->GetLocalPlayerInfo())
        continue;
      if (locDone.Find(locUnit->GetSquadId()) >= 0)
        continue;
      locDone.Add(locUnit->GetSquadId());
      if (SYP_PredefinedSquad* locSquad = SYP_UnitContainer::GetSquad(locUnit->GetSquadId()))
        locSquad->SetFireBehaviour(aBehaviour);
    }
    return true;
  }
  for (int i = 0; i < mySelection.Count(); ++i)
  {
    SYP_PredefinedSquad* locSquad = mySelection.GetSquad(i);
    // Ends at the first refusal. Squads before it have already changed, and squads after it keep
    // their previous behaviour.
    if (locSquad && !locSquad->SetFireBehaviour(aBehaviour))
      return false;
  }
  return true;
}

// ---- Buildings -----------------------------------------------------------------------------------------

void SYP_UnitSelection::AttackBuilding(const SYP_Building& aBuilding, int anArg, int aSecondArg)
{
  if (mySelection.Count() == 0)
    return;
  KC_GrowingArray<int> locTargets(512, 16, true);
  // The building's id goes through the squad's normal attack call as a list with one entry.
  locTargets.Add(aBuilding.GetBuildingId());
  bool locFirst = true;
  for (int i = 0; i < mySelection.Count(); ++i)
  {
    SYP_PredefinedSquad* locSquad = mySelection.GetSquad(i);
    if (!locSquad)
      continue;
    if (locFirst && myUnitFeedback && locSquad->GetLeader())
      myUnitFeedback->PlayOrderVoice(locSquad->GetLeader(), ZAVP_UnitFeedbackManager::VOICE_ATTACK_BUILDING);
    // Cleared at the first squad that resolves, whether or not it spoke. Unlike AttackGround, an
    // unresolved squad at index 0 does not use up the voice.
    locFirst = false;
    locSquad->AttackUnits(locTargets, anArg, aSecondArg);
  }
  ZAVP_FeedbackMarkerContainer& m = GetFeedbackMarkers();
  m.Add(ZAVP_FeedbackMarkerContainer::KIND_ATTACK_BUILDING, *aBuilding.GetPosition(), aBuilding.GetRadius(), 0.0f, 0,
        0, false);
  m.AttachToBuilding(ZAVP_FeedbackMarkerContainer::KIND_ATTACK_BUILDING, aBuilding.GetBuildingId());
}

bool SYP_UnitSelection::EnterBuilding(const SYP_Building& aBuilding, int aFlag)
{
  bool locSent = false;
  // Each squad is asked even after one has accepted; one accepted load is enough for the result.
  for (int i = 0; i < mySelection.Count(); ++i)
    if (SYP_PredefinedSquad* locSquad = mySelection.GetSquad(i))
      if (locSquad->LoadInto(aBuilding.GetBuildingId(), aFlag))
        locSent = true;
  SYP_Unit* locLeader = GetFirstSelectedUnit();
  // The result is settled here. Without an accepted load, or without a leader, the method returns
  // it and shows neither marker nor voice.
  if (!locSent || !locLeader)
    return locSent;
  ZAVP_FeedbackMarkerContainer& m = GetFeedbackMarkers();
  m.Add(ZAVP_FeedbackMarkerContainer::KIND_BUILDING, *aBuilding.GetPosition(), aBuilding.GetRadius(), 0.0f, 0, 0,
        false);
  m.AttachToBuilding(ZAVP_FeedbackMarkerContainer::KIND_BUILDING, aBuilding.GetBuildingId());
  if (myUnitFeedback)
    myUnitFeedback->PlayOrderVoice(locLeader, ZAVP_UnitFeedbackManager::VOICE_ENTER_BUILDING);
  return true;
}

bool SYP_UnitSelection::OrderSquadOfUnitIntoBuilding(const SYP_Unit& aUnit, const SYP_Building& aBuilding,
                                                     int aFlag)
{
  if (!aUnit.IsVisible())
    return false;
  // There are two ways to qualify: the unit has a containable type and is in no building, for
  // which the id is -1, or it has a mover. A unit with a mover passes whatever its containable
  // type is.
  const bool locCanEnter = (aUnit.GetContainableType() != 0 && aUnit.GetBuildingId() == -1) || aUnit.GetMover();
  if (!locCanEnter || !locOfLocalTeam(aUnit, aUnit))
    return false;
  // The unit must belong to the selection, and it is matched by address. Its whole squad then gets
  // the load order. True means that the squad was found and ordered, not that the load succeeded;
  // false means that a check failed or no selected squad holds the unit.
  for (int i = 0; i < mySelection.Count(); ++i)
  {
    SYP_PredefinedSquad* locSquad = mySelection.GetSquad(i);
    if (!locSquad)
      continue;
    for (int m = 0; m < locSquad->Count(); ++m)
      if (locSquad->GetUnit(m) == &aUnit)
      {
        locSquad->LoadInto(aBuilding.GetBuildingId(), aFlag);
        return true;
      }
  }
  return false;
}

// ---- Paths and cursor states ----------------------------------------------------------------------------

void SYP_UnitSelection::FollowPaths(const KC_GrowingArray<KC_Vector3f>* somePaths, int aCount, int aSpeed,
                                    int aKeepQueueFlag, int aThirdValue, int aFourthValue)
{
  // Each squad receives the same set of paths and the same values, with no share-out between
  // squads.
  for (int i = 0; i < mySelection.Count(); ++i)
    if (SYP_PredefinedSquad* locSquad = mySelection.GetSquad(i))
      locSquad->MoveAlongWaypoints(ZAVP_Root::ourPlayer, somePaths, aCount, aSpeed, aKeepQueueFlag, aThirdValue,
                                   aFourthValue);
}

// Returns 3 if no selected member can target the unit, 0 if some can but none of those is in
// range, 2 if a weapon's line of fire is blocked, and 1 if the attack can go ahead. The tests run
// in that order, so the line of fire matters only once range is settled. An empty selection or a
// unit still in its spawn blink also gives 3.
int SYP_UnitSelection::AttackCursorState(const SYP_Unit& aUnit) const
{
  if (mySelection.Count() == 0 || aUnit.GetSpawnBlinkTime() > 0.0f)
    return 3;
  const KC_Vector3f locTarget = aUnit.GetPositionCopy();
  bool locCanTarget = false;
  bool locInRange = false;
  for (int i = 0; i < mySelection.Count(); ++i)
  {
    const SYP_PredefinedSquad* locSquad = mySelection.GetSquad(i);
    for (int m = 0; locSquad && m < locSquad->Count(); ++m)
    {
      const SYP_Unit* locMember = locSquad->GetUnit(m);
      const SYP_MultipleShooter* s = locMember ? locMember->GetShooter() : nullptr;
      if (!s || !s->CanTargetUnit(&aUnit))
        continue;
      locCanTarget = true;
      const KC_Vector3f d = locTarget - locMember->GetPositionCopy();
      // Range is measured in three dimensions, height included: an offset of (3, 0, 4) counts as
      // 5. Only members that can target the unit get this far.
      if (s->IsInRange(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z)))
        locInRange = true;
    }
  }
  if (!locCanTarget)
    return 3;
  if (!locInRange)
    return 0;
  // In range, but the lead unit of a primary squad would fire into
  // something on the way.
  for (int i = 0; i < mySelection.GetPrimaryCount(); ++i)
  {
    const SYP_PredefinedSquad* locSquad = mySelection.GetPrimarySquad(i);
    const SYP_Unit* locFirst = locSquad ? locSquad->GetUnit(0) : nullptr;
    const SYP_MultipleShooter* s = locFirst ? locFirst->GetShooter() : nullptr;
    for (int k = 0; s && k < s->GetNumPrimaryShooters(); ++k)
    {
      // The test lifts the target out of the query and puts it back.
      const SYP_Shooter* locWeapon = s->GetShooterAt(k);
      if (locWeapon && !locWeapon->HasLineOfFire(const_cast<SYP_Unit*>(&aUnit)))
        return 2;
    }
  }
  return 1;
}

// Range is measured on x and z only, since the caller supplies no height. Range and the ability to
// fire at the ground are collected separately over all members. Range is judged first, so a
// selection that is too far away gives 0 even if nothing in it can fire at the ground; an empty
// selection gives 0 as well.
int SYP_UnitSelection::AttackGroundCursorState(float anX, float aZ) const
{
  bool locInRange = false;
  bool locMayFire = false;
  for (int i = 0; i < mySelection.Count(); ++i)
  {
    const SYP_PredefinedSquad* locSquad = mySelection.GetSquad(i);
    for (int m = 0; locSquad && m < locSquad->Count(); ++m)
    {
      const SYP_Unit* locMember = locSquad->GetUnit(m);
      const SYP_MultipleShooter* s = locMember ? locMember->GetShooter() : nullptr;
      if (!s)
        continue;
      const KC_Vector3f p = locMember->GetPositionCopy();
      const float dx = anX - p.x, dz = aZ - p.z;
      if (s->IsInRange(std::sqrt(dx * dx + dz * dz)))
        locInRange = true;
      if (s->CanAttackGround())
        locMayFire = true;
    }
  }
  if (!locInRange)
    return 0;
  return locMayFire ? 1 : 3;
}

// ---- Debug orders ---------------------------------------------------------------------------------------

void SYP_UnitSelection::KillSelectedUnits()
{
  for (int i = 0; i < mySelection.Count(); ++i)
    if (SYP_PredefinedSquad* locSquad = mySelection.GetSquad(i))
      locSquad->KillAll();
  // The orders go out while the selection still holds the squads. Only then is it cleared, the
  // current type brought in line with the empty selection, and the observers told, so that they
  // see the final state.
  ClearSelection(false);
  ValidateCurrentType();
  UpdateObservers();
}

void SYP_UnitSelection::RemoveSelectedUnits()
{
  // Squads may go while the orders leave: walk a copy of the ids.
  KC_GrowingArray<int> locIds(mySelection.GetSquadIds());
  // Each id is looked up again at its turn, so a squad that went away during the walk comes back
  // as null and is skipped.
  for (int i = 0; i < locIds.Count(); ++i)
    if (SYP_PredefinedSquad* locSquad = SYP_UnitContainer::GetSquad(locIds[i]))
      locSquad->RemoveAll();
  ClearSelection(false);
  ValidateCurrentType();
  UpdateObservers();
}

void SYP_UnitSelection::RequestSelectedUnitsUpdate()
{
  for (int i = 0; i < mySelection.Count(); ++i)
    if (SYP_PredefinedSquad* locSquad = mySelection.GetSquad(i))
      locSquad->RequestOwned();
  // Observers are notified here because the selection itself stays as it is; RequestSelectedUnits
  // sends its requests without this step.
  UpdateObservers();
}

void SYP_UnitSelection::RequestSelectedUnits()
{
  for (int i = 0; i < mySelection.Count(); ++i)
    if (SYP_PredefinedSquad* locSquad = mySelection.GetSquad(i))
      locSquad->RequestAll();
}

// ---- Special abilities -------------------------------------------------------------------------------

namespace
{
  // Null means the unit has no ability list or the list does not know the id. Callers treat both
  // as a unit without the ability.
  ZAVP_AbstractAbility* locAbility(const SYP_Unit& aUnit, uint32_t anId)
  {
    const ZAVP_SpecialAbility* locList = aUnit.GetSpecialAbilityParasite();
    return locList ? locList->FindAbility(anId) : nullptr;
  }

  enum TargetKind
  {
    TARGET_NONE,
    TARGET_UNIT,
    TARGET_PROP,
    TARGET_BUILDING,
    TARGET_POSITION,
  };
  // myKind decides which fields are read: myUnit for a unit, myId for a prop or building, and both
  // vectors for a position. myPosition must be filled for each targeted kind, because the search
  // for the best squad measures to it.
  struct AbilityTarget
  {
    TargetKind myKind;
    const SYP_Unit* myUnit;
    // Where the best squad is measured to: the target's position.
    KC_Vector3f myPosition;
    KC_Vector3f mySecondVector;
    // The prop's object id or the building's id.
    int myId;
  };

  bool locActivate(ZAVP_AbstractAbility& anAbility, const AbilityTarget& aTarget)
  {
    switch (aTarget.myKind)
    {
    case TARGET_UNIT:
      return anAbility.ActivateOnUnit(aTarget.myUnit);
    case TARGET_PROP:
      return anAbility.ActivateOnProp(aTarget.myId);
    case TARGET_BUILDING:
      return anAbility.ActivateOnBuilding(aTarget.myId);
    case TARGET_POSITION:
      return anAbility.ActivateAtPosition(aTarget.myPosition, aTarget.mySecondVector);
    default:
      // Reached for TARGET_NONE, the untargeted use, where no other field matters.
      return anAbility.Activate();
    }
  }

  // One squad's members with the ability ready or pending use it; true when
  // a voice played.
  bool locUseOnSquad(const SYP_PredefinedSquad& aSquad, uint32_t anId, const AbilityTarget& aTarget, bool aVoiceFlag,
                     ZAVP_UnitFeedbackManager* aFeedback)
  {
    bool locVoiced = false;
    for (int m = 0; m < aSquad.Count(); ++m)
    {
      SYP_Unit* locUnit = aSquad.GetUnit(m);
      ZAVP_AbstractAbility* locAbilityOf = locUnit ? locAbility(*locUnit, anId) : nullptr;
      // States 0 and 1 are the ones that accept a use; a member in any other state is passed over
      // without ending the loop.
      if (!locAbilityOf || (locAbilityOf->GetState() != 0 && locAbilityOf->GetState() != 1))
        continue;
      // An ability that refuses the order is not reported nor voiced.
      if (!locActivate(*locAbilityOf, aTarget))
        continue;
      // Sent once per member whose ability accepted, so a squad with three successful members
      // raises three events, though at most one voice plays.
      if (SYCO_IGame* g = locGame())
        g->PlayerEvent(ZAVP_Root::ourPlayer, 22);
      if (aVoiceFlag && !locVoiced && aFeedback)
      {
        aFeedback->PlaySpecialAbilityResponse(locUnit, ZAVP_UnitFeedbackManager::ABILITY_READY,
                                              !locAbilityOf->IsDefensive());
        // Set only when a voice was really requested. If the first successful squad could not
        // speak, the caller lets the next one try.
        locVoiced = true;
      }
    }
    return locVoiced;
  }

  bool locIsReloading(const SYP_Unit& aUnit)
  {
    // A unit without a shooter does not count as reloading. Progress of 1 or more means the reload
    // is complete.
    return aUnit.GetShooter() && aUnit.GetShooter()->GetReloadProgress() < 1.0f;
  }
}

void SYP_UnitSelection::UseAbility(uint32_t anAbilityId, bool anAllTypesFlag)
{
  const AbilityTarget locTarget{TARGET_NONE, nullptr, KC_Vector3f(0, 0, 0), KC_Vector3f(0, 0, 0), 0};
  bool locVoiced = false;
  // No best squad is sought here: without a target, every fitting squad uses the ability. Passing
  // !locVoiced down keeps it to one voice for the whole selection.
  for (int i = 0; i < mySelection.Count(); ++i)
  {
    const SYP_PredefinedSquad* locSquad = mySelection.GetSquad(i);
    if (!locSquad || (!anAllTypesFlag && locSquad->GetUnitType() != myCurrentType))
      continue;
    if (locUseOnSquad(*locSquad, anAbilityId, locTarget, !locVoiced, myUnitFeedback))
      locVoiced = true;
  }
}

namespace
{
  // The best squad of a targeted ability: the nearest with the ability
  // ready (one whose shooter must reload first only as second choice), else
  // the one whose pending ability has waited longest.
  const SYP_PredefinedSquad* locBestSquad(const SYP_UnitSelection::Selection& aSelection, uint32_t anId,
                                          const SYCO_UnitType* aType, bool anAllTypesFlag, const KC_Vector3f& aTarget,
                                          const SYP_PredefinedSquad** aSecondOut, float aNow)
  {
    // The return value is the first choice, and the second leaves through aSecondOut, so the
    // caller can fall back on it. Both are null if no fitting squad has the ability in state 0 or
    // 1.
    const SYP_PredefinedSquad* locFirst = nullptr;
    const SYP_PredefinedSquad* locSecond = nullptr;
    float locFirstDistance = 0.0f, locSecondDistance = 0.0f;
    for (int i = 0; i < aSelection.Count(); ++i)
    {
      const SYP_PredefinedSquad* locSquad = aSelection.GetSquad(i);
      if (!locSquad || (!anAllTypesFlag && locSquad->GetUnitType() != aType))
        continue;
      for (int m = 0; m < locSquad->Count(); ++m)
      {
        const SYP_Unit* locUnit = locSquad->GetUnit(m);
        const ZAVP_AbstractAbility* a = locUnit ? locAbility(*locUnit, anId) : nullptr;
        // The first member with the ability in state 0 stands for its squad, and the break below
        // ends the walk there. The distance is taken from the squad's centre, so the other members
        // would add nothing to it.
        if (!a || a->GetState() != 0)
          continue;
        const KC_Vector3f c = locSquad->GetCenter();
        const float d = (c.x - aTarget.x) * (c.x - aTarget.x) + (c.z - aTarget.z) * (c.z - aTarget.z);
        // With a reloading squad 30 away and a loaded one 50 away, the squared distances are 900
        // and 2500. They are kept apart, so the loaded squad becomes the first choice despite
        // being farther.
        if (a->GetForceShooterReload() && locIsReloading(*locUnit))
        {
          if (!locSecond || d < locSecondDistance)
            locSecond = locSquad, locSecondDistance = d;
        }
        else if (!locFirst || d < locFirstDistance)
          locFirst = locSquad, locFirstDistance = d;
        break;
      }
    }
    // Pending abilities count only if no squad had one ready, not even as second choice.
    if (!locFirst && !locSecond)
    {
      bool locScored = false;
      float locMax = 0.0f;
      for (int i = 0; i < aSelection.Count(); ++i)
      {
        const SYP_PredefinedSquad* locSquad = aSelection.GetSquad(i);
        if (!locSquad || (!anAllTypesFlag && locSquad->GetUnitType() != aType))
          continue;
        for (int m = 0; m < locSquad->Count(); ++m)
        {
          const SYP_Unit* locUnit = locSquad->GetUnit(m);
          const ZAVP_AbstractAbility* a = locUnit ? locAbility(*locUnit, anId) : nullptr;
          if (!a || a->GetState() != 1)
            continue;
          // Waiting time runs from the moment the ability entered its state. At time 100, squads
          // pending since 90 and 97 have waited 10 and 3, so the first wins. locScored lets the
          // first candidate in whatever its waiting time is.
          const float locWaited = aNow - a->GetStateTime();
          if (!locScored || locWaited > locMax)
          {
            locScored = true;
            locMax = locWaited;
            if (a->GetForceShooterReload() && locIsReloading(*locUnit))
              locSecond = locSquad;
            else
              locFirst = locSquad;
          }
          break;
        }
      }
    }
    *aSecondOut = locSecond;
    return locFirst;
  }
}

namespace
{
  // A targeted use: one best squad with aBestSquadOnlyFlag, else every squad
  // of the type (or all) with one voice for the first that plays.
  void locUseTargeted(const SYP_UnitSelection::Selection& aSelection, const SYCO_UnitType* aType,
                      ZAVP_UnitFeedbackManager* aFeedback, uint32_t anId, const AbilityTarget& aTarget,
                      bool aBestSquadOnlyFlag, bool anAllTypesFlag)
  {
    if (aBestSquadOnlyFlag)
    {
      const SYP_PredefinedSquad* locSecond = nullptr;
      const SYP_PredefinedSquad* locBest = locBestSquad(aSelection, anId, aType, anAllTypesFlag, aTarget.myPosition,
                                                        &locSecond, KI_Time::ourCurrentTime);
      // A squad that must reload first is used only when there is no better one. If both are null,
      // nothing is sent and no voice plays.
      if (!locBest)
        locBest = locSecond;
      if (locBest)
        locUseOnSquad(*locBest, anId, aTarget, true, aFeedback);
      return;
    }
    bool locVoiced = false;
    for (int i = 0; i < aSelection.Count(); ++i)
    {
      const SYP_PredefinedSquad* locSquad = aSelection.GetSquad(i);
      if (!locSquad || (!anAllTypesFlag && locSquad->GetUnitType() != aType))
        continue;
      // All fitting squads use the ability on the same target. The flag limits only the voice, not
      // the use.
      if (locUseOnSquad(*locSquad, anId, aTarget, !locVoiced, aFeedback))
        locVoiced = true;
    }
  }
}

void SYP_UnitSelection::UseAbilityOnUnit(uint32_t anAbilityId, const SYP_Unit& aTarget, bool aBestSquadOnlyFlag,
                                         bool anAllTypesFlag)
{
  // The position is copied at the moment of the order for choosing the squad, while the ability
  // itself receives the unit.
  const AbilityTarget locTarget{TARGET_UNIT, &aTarget, *aTarget.GetPosition(), KC_Vector3f(0, 0, 0), 0};
  locUseTargeted(mySelection, myCurrentType, myUnitFeedback, anAbilityId, locTarget, aBestSquadOnlyFlag,
                 anAllTypesFlag);
}

void SYP_UnitSelection::UseAbilityOnProp(uint32_t anAbilityId, const ZAVP_GameObject_Static& aProp,
                                         bool aBestSquadOnlyFlag, bool anAllTypesFlag)
{
  // The prop is passed on by its id. Its position serves only to find the nearest squad.
  const AbilityTarget locTarget{TARGET_PROP, nullptr, *aProp.GetPosition(), KC_Vector3f(0, 0, 0),
                                (int)aProp.GetId()};
  locUseTargeted(mySelection, myCurrentType, myUnitFeedback, anAbilityId, locTarget, aBestSquadOnlyFlag,
                 anAllTypesFlag);
}

void SYP_UnitSelection::UseAbilityOnBuilding(uint32_t anAbilityId, const SYP_Building& aBuilding,
                                             bool aBestSquadOnlyFlag, bool anAllTypesFlag)
{
  // As with a prop, the ability gets the building's id, and the position is used for measuring.
  const AbilityTarget locTarget{TARGET_BUILDING, nullptr, *aBuilding.GetPosition(), KC_Vector3f(0, 0, 0),
                                aBuilding.GetBuildingId()};
  locUseTargeted(mySelection, myCurrentType, myUnitFeedback, anAbilityId, locTarget, aBestSquadOnlyFlag,
                 anAllTypesFlag);
}

void SYP_UnitSelection::UseAbilityAtPosition(uint32_t anAbilityId, const KC_Vector3f& aPosition,
                                             const KC_Vector3f& aSecondVector, bool aBestSquadOnlyFlag,
                                             bool anAllTypesFlag)
{
  // Here the position has two roles: the ability receives it along with the second vector, and the
  // squads are measured against it.
  const AbilityTarget locTarget{TARGET_POSITION, nullptr, aPosition, aSecondVector, 0};
  locUseTargeted(mySelection, myCurrentType, myUnitFeedback, anAbilityId, locTarget, aBestSquadOnlyFlag,
                 anAllTypesFlag);
}

void SYP_UnitSelection::CancelAbility(uint32_t anAbilityId, bool anAllTypesFlag)
{
  for (int i = 0; i < mySelection.Count(); ++i)
  {
    const SYP_PredefinedSquad* locSquad = mySelection.GetSquad(i);
    if (!locSquad || (!anAllTypesFlag && locSquad->GetUnitType() != myCurrentType))
      continue;
    for (int m = 0; m < locSquad->Count(); ++m)
    {
      SYP_Unit* locUnit = locSquad->GetUnit(m);
      ZAVP_AbstractAbility* a = locUnit ? locAbility(*locUnit, anAbilityId) : nullptr;
      // Only state 3 can be cancelled. Using an ability needs state 0 or 1, so one ability is
      // never open to both at the same time.
      if (!a || a->GetState() != 3)
        continue;
      a->Deactivate();
      // The leader answers for the squad, whichever member's ability was switched off. Without a
      // leader the ability is still deactivated, but silently.
      if (myUnitFeedback && locSquad->GetLeader())
        myUnitFeedback->PlaySpecialAbilityResponse(locSquad->GetLeader(), ZAVP_UnitFeedbackManager::ABILITY_DEPLOYED,
                                                   !a->IsDefensive());
    }
  }
}

// ---- Markers ------------------------------------------------------------------------------------------

void SYP_UnitSelection::ShowMoveMarker(const KC_Vector3f& aPosition)
{
  GetFeedbackMarkers().Add(ZAVP_FeedbackMarkerContainer::KIND_MOVE, aPosition, 20.0f, 0.0f, 0, 0, true);
}

void SYP_UnitSelection::ShowDeniedMarker(const KC_Vector3f& aPosition)
{
  ZAVP_FeedbackMarkerContainer& m = GetFeedbackMarkers();
  // Move and all-position markers are removed first, so the denied marker does not stand beside
  // markers of a move that will not happen. Snapped markers are left alone.
  m.Clear(ZAVP_FeedbackMarkerContainer::KIND_MOVE);
  m.Clear(ZAVP_FeedbackMarkerContainer::KIND_ALL_POSITIONS);
  m.Add(ZAVP_FeedbackMarkerContainer::KIND_DENIED, aPosition, 3.0f, 0.0f, 0, 0, true);
}

void SYP_UnitSelection::ShowHeadingMarker(const KC_Vector3f& aPosition, const KC_Vector3f& aDirection)
{
  // The angle uses the same x, z order as the formation plan: 0 points along +z, and a direction
  // of (1, 0, 0) gives about 1.57. The direction's length does not matter to atan2.
  GetFeedbackMarkers().Add(ZAVP_FeedbackMarkerContainer::KIND_HEADING, aPosition, 3.0f,
                           std::atan2(aDirection.x, aDirection.z), 0, 0, false);
}

void SYP_UnitSelection::ShowPickUpMarker(const KC_Vector3f& aPosition)
{
  GetFeedbackMarkers().Add(ZAVP_FeedbackMarkerContainer::KIND_PICK_UP, aPosition, 10.0f, 0.0f, 0, 0, false);
}

// Reduces each squad's plan to few markers: a single position is shown as it is, snapped positions
// keep a marker each, and the loose ones merge into one at their average. With one snapped
// position and loose ones at x 0, 3 and 6, the squad gets two markers, the merged one at x 3.
void SYP_UnitSelection::ShowOrderPositions()
{
  ZAVP_FeedbackMarkerContainer& m = GetFeedbackMarkers();
  myOrderTargets.RemoveAll();
  for (int i = 0; i < mySelection.Count(); ++i)
  {
    const SYP_PredefinedSquad* locSquad = mySelection.GetSquad(i);
    if (!locSquad)
      continue;
    const KC_GrowingArray<SYP_OrderPosition>& p = locSquad->GetOrderPositions();
    if (p.Count() == 1)
    {
      myOrderTargets.Add(p[0]);
      continue;
    }
    SYP_OrderPosition locMerged;
    int locLoose = 0;
    for (int j = 0; j < p.Count(); ++j)
    {
      if (p[j].myIsSnapped)
      {
        myOrderTargets.Add(p[j]);
        continue;
      }
      locMerged.myPosition = locMerged.myPosition + p[j].myPosition;
      locMerged.myRadius += p[j].myRadius;
      ++locLoose;
    }
    // No merged marker if the squad has no positions or all of them are snapped; this also keeps
    // the division away from zero.
    if (locLoose > 0)
    {
      locMerged.myPosition = locMerged.myPosition * (1.0f / (float)locLoose);
      myOrderTargets.Add(locMerged);
    }
  }
  // The move, all-positions and snapped views show the same plan in different ways. The other two
  // are cleared so that the plan is not drawn twice.
  m.Clear(ZAVP_FeedbackMarkerContainer::KIND_ALL_POSITIONS);
  m.Clear(ZAVP_FeedbackMarkerContainer::KIND_SNAPPED);
  m.Replace(ZAVP_FeedbackMarkerContainer::KIND_MOVE, myOrderTargets);
}

void SYP_UnitSelection::ShowAllOrderPositions()
{
  ZAVP_FeedbackMarkerContainer& m = GetFeedbackMarkers();
  myOrderTargets.RemoveAll();
  // Nothing is merged here: each stored position becomes a marker, snapped or not. This is the
  // detailed counterpart of ShowOrderPositions.
  for (int i = 0; i < mySelection.Count(); ++i)
    if (const SYP_PredefinedSquad* locSquad = mySelection.GetSquad(i))
      for (int j = 0; j < locSquad->GetOrderPositions().Count(); ++j)
        myOrderTargets.Add(locSquad->GetOrderPositions()[j]);
  m.Clear(ZAVP_FeedbackMarkerContainer::KIND_MOVE);
  m.Replace(ZAVP_FeedbackMarkerContainer::KIND_ALL_POSITIONS, myOrderTargets);
}

void SYP_UnitSelection::ShowSnappedOrderPositions()
{
  ZAVP_FeedbackMarkerContainer& m = GetFeedbackMarkers();
  // Move markers take precedence, since they already include the snapped positions when
  // ShowOrderPositions drew them. Returning before RemoveAll also leaves the shared target list
  // untouched.
  if (m.HasMarkers(ZAVP_FeedbackMarkerContainer::KIND_MOVE))
    return;
  myOrderTargets.RemoveAll();
  for (int i = 0; i < mySelection.Count(); ++i)
    if (const SYP_PredefinedSquad* locSquad = mySelection.GetSquad(i))
      for (int j = 0; j < locSquad->GetOrderPositions().Count(); ++j)
        if (locSquad->GetOrderPositions()[j].myIsSnapped)
          myOrderTargets.Add(locSquad->GetOrderPositions()[j]);
  m.Clear(ZAVP_FeedbackMarkerContainer::KIND_ALL_POSITIONS);
  m.Replace(ZAVP_FeedbackMarkerContainer::KIND_SNAPPED, myOrderTargets);
}

void SYP_UnitSelection::ShowQueuedOrders()
{
  ZAVP_FeedbackMarkerContainer& m = GetFeedbackMarkers();
  // Cleared once before the loop, because the squads below add their markers one by one and would
  // otherwise pile up on those of the previous call.
  m.Clear(ZAVP_FeedbackMarkerContainer::KIND_MOVE);
  for (int i = 0; i < mySelection.Count(); ++i)
  {
    const SYP_PredefinedSquad* locSquad = mySelection.GetSquad(i);
    const SYP_Unit* locLeader = locSquad ? locSquad->GetLeader() : nullptr;
    // The leader's queue stands for the whole squad, so a squad without a leader shows neither
    // path nor markers.
    if (!locLeader)
      continue;
    locSquad->DrawPath(SYP_ClientLayer::GetVisualConfig().GetSelfColor(2));
    const KC_GrowingArray<SYP_Unit::QueuedOrder*>& q = *locLeader->GetQueuedOrders();
    for (int j = 0; j < q.Count(); ++j)
      if (q[j])
        m.Add(ZAVP_FeedbackMarkerContainer::KIND_MOVE, q[j]->myPosition, locRadius(*locLeader), 0.0f, 0, 0, false);
  }
}

void SYP_UnitSelection::ShowOrderDenied()
{
  ZAVP_FeedbackMarkerContainer& m = GetFeedbackMarkers();
  for (int i = 0; i < mySelection.Count(); ++i)
  {
    const SYP_PredefinedSquad* locSquad = mySelection.GetSquad(i);
    if (!locSquad)
      continue;
    const KC_GrowingArray<SYP_OrderPosition>& p = locSquad->GetOrderPositions();
    for (int j = 0; j < locSquad->Count(); ++j)
    {
      if (locSquad->GetUnitIndex(j) == 0 || j + 1 >= p.Count())
        continue;
      m.Add(ZAVP_FeedbackMarkerContainer::KIND_DENIED, p[j].myPosition, p[j].myRadius, p[j].myHeading,
            p[j].myIsSnapped ? 1 : 0, 0, true);
    }
    // Each squad with a leader asks for its own error voice, unlike the attack orders, where one
    // squad speaks for the selection.
    if (myUnitFeedback && locSquad->GetLeader())
      myUnitFeedback->PlayOrderVoice(locSquad->GetLeader(), ZAVP_UnitFeedbackManager::VOICE_ERROR);
  }
  // The planned positions go away once the denial is shown. Only these two kinds are cleared, so
  // the denied markers added above remain.
  m.Clear(ZAVP_FeedbackMarkerContainer::KIND_ALL_POSITIONS);
  m.Clear(ZAVP_FeedbackMarkerContainer::KIND_MOVE);
}

void SYP_UnitSelection::ClearMoveMarkers()
{
  // Removes both views of a planned move. Snapped markers survive this call and have their own
  // method, so the two can be dropped independently.
  GetFeedbackMarkers().Clear(ZAVP_FeedbackMarkerContainer::KIND_ALL_POSITIONS);
  GetFeedbackMarkers().Clear(ZAVP_FeedbackMarkerContainer::KIND_MOVE);
}

void SYP_UnitSelection::ClearSnappedMarkers()
{
  GetFeedbackMarkers().Clear(ZAVP_FeedbackMarkerContainer::KIND_SNAPPED);
}
