/*
 * Builds a unit from its creation values or a saved game, fits it with the components its type
 * lists, and holds the state the rest of the match reads and changes. The constructor sets
 * defaults, registers the saved members by name and loads them; Infest() then turns the type's
 * records into components. myParasites owns those components, while fields such as myMover and
 * mySeer point at single entries of the same list for quick access. Many setters change the unit
 * first and then pass the change to the player container. That container and the game behind it
 * may be null, and the code falls back to a default or does nothing.
 */
#include "zar_unit.h"

#include "zar_game.h"
#include "zar_mover.h"
#include "zar_multipleshooter.h"
#include "zavg_directfiremode.h"
#include "zavg_specialability.h"

#include "kc_debug.h"
#include "ki_time.h"
#include "kc_stringutils.h"
#include "zar_unitparasite.h"
#include "zar_simplecomponents.h"
#include "zar_controlpointcontainer.h"
#include "zar_covergrid.h"
#include "zek.h"
#include "syco_persistencestream.h"
#include "syco_persistentmember.h"
#include "syco_iplayer.h"
#include "syco_missioninfo.h"
#include "syco_playerinfo.h"
#include "syco_unittype.h"
#include "zar_game.h"
#include "zar_player.h"
#include "zar_playercontainer.h"
#include "zavo_state.h"
#include "zavo_statsmanager.h"
#include "syco_isfinite.h"

#include <cmath>

namespace
{

  // Into -pi..pi.
  float WrapAngle(float anAngle)
  {
    // std::fmod of an infinite value is not a number, so such input becomes 0 before it can spread
    // into later sums.
    if (!std::isfinite(anAngle))
      return 0.0f;
    const float locTwoPi = 6.2831853f;
    // The remainder keeps the sign of the input and lies within one full turn of zero, so a single
    // correction is enough. For example 4.0 becomes 4.0 - 6.2831853 = -2.2831853, and -7.0 becomes
    // about -0.717 and needs none.
    anAngle = std::fmod(anAngle, locTwoPi);
    if (anAngle > 3.1415927f)
      anAngle -= locTwoPi;
    else if (anAngle < -3.1415927f)
      anAngle += locTwoPi;
    return anAngle;
  }
}

SYCO_DEFINE_PERSISTENT(ZAR_Unit)
SYCO_DEFINE_PERSISTENT(ZAR_Unit::QueuedOrder)

ZAR_Unit::QueuedOrder::QueuedOrder(int aType, uint32_t aKey)
  : SYCO_Persistent<QueuedOrder>(aKey),
    myType(aType),
    myPosition(0.0f, 0.0f, 0.0f),
    myHeading(0.0f),
    mySpeed(0.0f),
    myMoveBackwardsFlag(0),
    myPathTypeOverride(0),
    myTargetList{0, 0, 0, 0},
    myBuilding(nullptr),
    myUnit(0),
    myWaypoint(0),
    myFormationKeeper(0)
{
  // The sizes are written by hand and must follow the field types; myTargetList, for one, is four
  // entries in 16 bytes. LoadMembers() comes last, so that each member is registered and has its
  // default before saved values are laid over it.
  AddMemoryMember("myPosition", &myPosition, 12);
  AddMemoryMember("mySpeed", &mySpeed, 4);
  AddMemoryMember("myHeading", &myHeading, 4);
  AddMemoryMember("myMoveBackwardsFlag", &myMoveBackwardsFlag, 1);
  AddMemoryMember("myPathTypeOverride", &myPathTypeOverride, 2);
  AddMemoryMember("myTargetList", myTargetList, 16);
  AddPointerMember("myBuilding", myBuilding);
  AddMemoryMember("myUnit", &myUnit, 4);
  AddMemoryMember("myWaypoint", &myWaypoint, 4);
  AddMemoryMember("myFormationKeeper", &myFormationKeeper, 4);
  LoadMembers();
}

ZAR_Unit::ZAR_Unit(uint16_t anId, const Creation& someValues, ZAR_PlayerContainer* aPlayerContainer)
  : ZAVG_Agent(someValues.myAgentKind),
    SYCO_Persistent<ZAR_Unit>(someValues.myPersistenceKey),
    myGridCellX(0),
    myGridCellZ(0),
    myId(anId),
    myPlayerContainer(aPlayerContainer),
    myType(someValues.myType),
    myOwner(someValues.myOwner),
    myTeam(0),
    mySquadId(someValues.mySquadId),
    myCreationTagA(someValues.myCreationTagA),
    myPosition(someValues.myPosition),
    myBodyHeading(WrapAngle(someValues.myHeading)),
    myHealth(someValues.myType ? someValues.myType->GetHealth() : 0),
    myState(STATE_ALIVE),
    myKillerUnit(NO_UNIT),
    myEnabledFlag(true),
    myExperience(0.0f),
    myExperienceLevel(0),
    mySpawnSource(someValues.mySpawnSource),
    myMaxSpeedFactor(1.0f),
    myFireRateFactor(1.0f),
    myMaxRangeFactor(1.0f),
    myMinRangeFactor(1.0f),
    myViewRangeFactor(1.0f),
    myDamageFactor(1.0f),
    myArmorFactor(1.0f),
    myCreationPosition(someValues.myPosition),
    myTargetAqcuireDisabledFlag(false),
    myTargetAqcuireDisabledStack(0),
    myIsPrisonerFlag(false),
    myCreditValue(0),
    myCreationTagB(someValues.myCreationTagB),
    myCreationTagC(someValues.myCreationTagC),
    myIsReplacementUnitFlag(someValues.myReplacementFlag),
    myIsFortificationUnitFlag(false),
    mySquadDefinitionKey(someValues.mySquadDefinitionKey),
    myPurchaseCost(0),
    myInvulnerableTimer(someValues.myInvulnerableFlag ? 6.0f : 0.0f),
    myInvulnerableFlag(someValues.myInvulnerableFlag),
    mySecondFlagTimer(someValues.mySecondCreationFlag ? 3.0f : 0.0f),
    mySecondCreationFlag(someValues.mySecondCreationFlag),
    myGlobalDisableTime(-1.0f),
    myLosDisabledFlag(false),
    myLosDisabledStack(0),
    myLookHeading(0.0f),
    myLookPitch(0.0f),
    myFireBehaviour(0),
    myPointCapturerFlag(false),
    myContainableType(0),
    myCPC_ContainableType(0),
    myDirectFireMode(false),
    myDcMovement(0),
    myDcTurning(0),
    myLoadPosition(0.0f, 0.0f, 0.0f),
    myHoveringDownSplineEndTime(0.0f),
    myHoveringDownSplineStartTime(0.0f),
    myHoveringDownSplineStartPos(0.0f, 0.0f, 0.0f),
    myPythonTrackingFlags(0),
    myLoadedWholeFlag(true),
    myParasites(1, 5),
    myMover(nullptr),
    myMultipleShooter(nullptr),
    mySeer(nullptr),
    myStealth(nullptr),
    myBridgeLayer(nullptr),
    myBlower(nullptr),
    myRepairer(nullptr),
    myResident(nullptr),
    myContainer(nullptr),
    myDirectFireModeParasite(nullptr),
    mySpecialAbilityParasite(nullptr),
    myPrefferedCPCSlotType(0),
    myCoverPoint(nullptr),
    myArmorValues{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
    myDelayedDamage(5, 5),
    myQueuedOrders(10, 5),
    mySpecialists(1, 2),
    myFriendlyDamageTaken(0),
    myIsDying(false),
    myDeathBlinkEndTime(0.0f),
    myDeathReason(0),
    myDeathTime(0.0f),
    myKillerHitDirection(0.0f, 0.0f, 0.0f),
    myKillerPlayer(nullptr),
    myCurrentState(nullptr),
    myPreviousState(nullptr),
    myStateEndTime(0.0f),
    mySubGroup(nullptr)
{
  // Without an owner, or with an owner that has no player info, the unit stays in team 0 as
  // initialised.
  const SYCO_IPlayer* locOwner = GetOwnerInterface();
  const SYCO_PlayerInfo* locInfo = locOwner ? locOwner->GetPlayerInfo() : nullptr;
  if (locInfo)
    myTeam = locInfo->GetTeam();
  if (myType)
  {
    const int locRole = locInfo ? locInfo->GetRole() : 0;
    // A unit without player info is priced for role 0.
    myCreditValue = myType->GetCostForRole((uint32_t)locRole);
    // The price is fixed before the override below is applied, so an override changes the credit
    // value alone. An owned unit with cost 800 and override 0 has a credit value of 0 and a
    // purchase cost of 800.
    myPurchaseCost = locOwner ? myCreditValue : 0;
    if (myType->GetUnitCategory() == SYCO_UnitType::CATEGORY_NONTARGETABLE)
    {
      // This puts a standing count on the stack, so that balanced calls of SetLosDisabled() bring
      // it back to 1 and never free the unit. A loaded count replaces this one and does not add to
      // it.
      ++myLosDisabledStack;
      myLosDisabledFlag = true;
    }
  }
  // A negative value means no override; 0 is a real one and makes the unit worth nothing.
  if (someValues.myCreditValueOverride >= 0)
    myCreditValue = someValues.myCreditValueOverride;
  // None of these members is registered below, so a loaded unit starts with these values as well.
  myIsBeingReplaced = false;
  myIsImmovable = false;
  myBank = 0.0f;
  myViewAngleLimit = 1.0f;
  myFireAngleLimit = 1.0f;
  myViewAngleLimitOverride = false;
  myFireAngleLimitOverride = false;

  // The strings are the keys of the saved values and need not match the field: myOwner is kept as
  // "myGameOwner". Renaming a field is harmless, but changing a key cuts it off from games already
  // saved. myExperienceLevel has no entry because it is worked out again from myExperience.
  AddMemoryMember("myPurchaseCost", &myPurchaseCost, 4);
  AddPointerMember("myGameOwner", myOwner);
  AddMemoryMember("myPosition", &myPosition, 12);
  AddMemoryMember("myBodyHeading", &myBodyHeading, 4);
  AddMemoryMember("myLookHeading", &myLookHeading, 4);
  AddMemoryMember("myLookPitch", &myLookPitch, 4);
  AddMemoryMember("myHealth", &myHealth, 4);
  AddMemoryMember("myState", &myState, 4);
  AddMemoryMember("myEnabledFlag", &myEnabledFlag, 1);
  AddMemoryMember("myFireBehaviour", &myFireBehaviour, 4);
  AddMemoryMember("myExperience", &myExperience, 4);
  AddMemoryMember("myTeam", &myTeam, 4);
  AddMemoryMember("myExcludedFlag", &myExcludedFlag, 1);
  AddMemoryMember("myExcludeStack", &myExcludeStack, 4);
  AddMemoryMember("myLosDisabledFlag", &myLosDisabledFlag, 1);
  AddMemoryMember("myLosDisabledStack", &myLosDisabledStack, 4);
  AddMemoryMember("mySquadId", &mySquadId, 4);
  // The key ends with a blank: saved games carry it so.
  AddMemoryMember("myTargetAqcuireDisabledStack ", &myTargetAqcuireDisabledStack, 4);
  AddMemoryMember("myTargetAqcuireDisabledFlag", &myTargetAqcuireDisabledFlag, 1);
  AddMemoryMember("myIsPrisonerFlag", &myIsPrisonerFlag, 1);
  AddMemoryMember("myIsReplacementUnitFlag", &myIsReplacementUnitFlag, 1);
  AddMemoryMember("myPointCapturerFlag", &myPointCapturerFlag, 1);
  AddMemoryMember("myContainableType", &myContainableType, 4);
  AddMemoryMember("myCPC_ContainableType", &myCPC_ContainableType, 4);
  AddMemoryMember("myDirectFireMode", &myDirectFireMode, 1);
  AddMemoryMember("myDcMovement", &myDcMovement, 4);
  AddMemoryMember("myDcTurning", &myDcTurning, 4);
  AddMemoryMember("mySpawnSource", &mySpawnSource, 4);
  AddMemoryMember("myCreditValue", &myCreditValue, 4);
  AddMemoryMember("myLoadPosition", &myLoadPosition, 12);
  AddMemoryMember("myIsFortificationUnitFlag", &myIsFortificationUnitFlag, 1);
  AddMemoryMember("myHoveringDownSplineEndTime", &myHoveringDownSplineEndTime, 4);
  AddMemoryMember("myHoveringDownSplineStartTime", &myHoveringDownSplineStartTime, 4);
  AddMemoryMember("myHoveringDownSplineStartPos", &myHoveringDownSplineStartPos, 12);
  AddMemoryMember("myInvulnerableFlag", &myInvulnerableFlag, 1);
  AddMemoryMember("myInvulnerableTimer", &myInvulnerableTimer, 4);
  AddMemoryMember("mySquadDefinitionKey", &mySquadDefinitionKey, 4);
  AddMemoryMember("myPythonTrackingFlags", &myPythonTrackingFlags, 4);
  // A constructor cannot return a failure, so the result is kept in myLoadedWholeFlag, and the
  // finite check below can still lower it.
  myLoadedWholeFlag = LoadMembers();
  if (SYCO_PersistenceManager::IsLoading())
  {
    // The loaded experience sets the level again, without counting it as a
    // level-up: the players' statistics were saved with their own records.
    // The loaded position and heading must be usable before anything lists
    // the unit.
    if (!SYCO_IsFinite(myPosition) || !std::isfinite(myBodyHeading) || !std::isfinite(myExperience))
    {
      KC_ERROR("ZAR_Unit(%d): the saved position, heading or experience is not finite", (int)myId);
      myLoadedWholeFlag = false;
    }
    else
      myExperienceLevel = ComputeExperienceLevel();
  }
}

void ZAR_Unit::SetupArmor(const Zek& anArmorRecord)
{
  // Six faces are filled from four values: faces 1 and 2 both take mySideArmor, and faces 4 and 5
  // both take myTopBottomArmor. The order here fixes the index by which myArmorValues is read.
  const char* const locKeys[6] = {"myFrontArmor", "mySideArmor",      "mySideArmor",
                                  "myBackArmor",  "myTopBottomArmor", "myTopBottomArmor"};
  for (int f = 0; f < 6; ++f)
    myArmorValues[f] = anArmorRecord.GetMemberValueFloat(locKeys[f], 0);
}

bool ZAR_Unit::PersistDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump)
{
  // The orders are created at run time, so the saved game must list them before it can rebuild
  // them. Key and type are enough here, since each order registers its other fields under that key
  // itself. A failure ends the loop, with the orders before it already written.
  for (int i = 0; i < myQueuedOrders.Count(); ++i)
  {
    SYCO_PersistentDynamicMember* locMember = aLump.PersistDynamicMember("ZAR_Unit::QueuedOrder", myQueuedOrders[i]->GetKey());
    if (!locMember)
      return false;
    locMember->AddParameter("type", myQueuedOrders[i]->myType);
  }
  return true;
}

// The counterpart of PersistDynamicMembers(). The new order gets its saved key, and its own
// constructor loads the remaining fields with it. Orders join the queue in the order of the calls,
// so members must be handed over in the sequence they were written.
bool ZAR_Unit::CreateDynamicMember(const SYCO_PersistentDynamicMember& aMember)
{
  if (aMember.myTypeName != "ZAR_Unit::QueuedOrder")
    return false;
  const int locType = aMember.GetParameterValueInt("type");
  // The type comes out of the saved data, so a value that is not one of these two kinds is refused
  // before an order is made from it.
  if (locType != QueuedOrder::TYPE_MOVE && locType != QueuedOrder::TYPE_ATTACK_UNIT)
  {
    KC_ERROR("ZAR_Unit::CreateDynamicMember(): unknown order type %d", locType);
    return false;
  }
  myQueuedOrders.Add(new QueuedOrder(locType, aMember.myKey));
  return true;
}

// Loading copies myState in without checking it, so its range is checked here. The state object is
// set directly and not through SetState(): nothing is stopped and myStateEndTime is left alone.
bool ZAR_Unit::RestoreLoadedState(ZAVO_State* aDefaultState)
{
  if (myState != STATE_ALIVE && myState != STATE_DISABLED && myState != STATE_DEAD)
  {
    KC_ERROR("ZAR_Unit(%d): the saved state %d is none of alive, disabled or dead", (int)myId, myState);
    return false;
  }
  myPreviousState = myCurrentState;
  myCurrentState = aDefaultState;
  return true;
}

ZAR_Unit::~ZAR_Unit()
{
  // Components go in the reverse of the order they were made. The list alone deletes them;
  // myMover, myContainer and the other fields point at the same objects, and deleting through them
  // as well would free a component twice.
  for (int i = myParasites.Count() - 1; i >= 0; --i)
    delete myParasites[i];
  myParasites.RemoveAll();
  // The unit does not own the cover point; it just gives it up. Without this the point would stay
  // marked as occupied after the unit is gone.
  if (myCoverPoint)
    myCoverPoint->myOccupiedFlag = 0;
  myQueuedOrders.DeleteAll();
  myPatrolWayPoints.RemoveAll();
  // A sub-group holds ids, which later units take again.
  LeaveSubGroup();
}

ZAR_Resident* ZAR_Unit::GetResident() const
{
  // The unchecked cast holds because Infest() stores nothing but a ZAR_Resident in this field. A
  // null field stays null.
  return static_cast<ZAR_Resident*>(myResident);
}

ZAR_BridgeLayer* ZAR_Unit::GetBridgeLayer() const
{
  return dynamic_cast<ZAR_BridgeLayer*>(myBridgeLayer);
}

bool ZAR_Unit::IsInsideBuilding() const
{
  return myResident && GetResident()->IsInBuilding();
}

float ZAR_Unit::GetRadius() const
{
  return myType ? myType->GetRadius() : 0.0f;
}

SYCO_IPlayer* ZAR_Unit::GetOwnerInterface() const
{
  return myOwner ? myOwner->GetInterface() : nullptr;
}

int ZAR_Unit::TestLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, int aFlags,
                       const ZAVG_GameObject* anAgent) const
{
  // The asking object never blocks its own line, and an excluded unit blocks nobody's.
  if (anAgent == this || IsExcluded())
    return 0;
  // The cast gives null when the asking object is not a unit. It then has no team to compare, so
  // the friend test is left out and the unit can still block.
  const ZAR_Unit* locAsking = dynamic_cast<const ZAR_Unit*>(anAgent);
  // Flag 4 passes over friends. A line of fire (flag 2) is blocked by every
  // unit in the way, friend or foe, so that no shooter fires through its
  // own side.
  if (locAsking && (aFlags & LINE_SKIP_FRIENDS) && IsFriendlyTeam(locAsking->GetTeam()))
    return 0;
  if (aFlags & LINE_NO_HITS)
    return 0;
  // Disabled line of sight lets through just the lines that carry LINE_SKIP_FRIENDS. A line
  // without that flag is still stopped by the unit's body.
  if ((aFlags & LINE_SKIP_FRIENDS) && myLosDisabledFlag)
    return 0;
  // The unit's sphere against the segment.
  const KC_Vector3f locDirection = aTo - aFrom;
  const KC_Vector3f locToCentre = myPosition - aFrom;
  const float locLength2 = locDirection.x * locDirection.x + locDirection.y * locDirection.y +
                           locDirection.z * locDirection.z;
  // locT is the place along the segment nearest to the unit's centre, 0 at the start and 1 at the
  // end. A segment of no length keeps 0, which tests the start point and avoids a division by
  // zero.
  float locT = 0.0f;
  if (locLength2 > 0.0f)
  {
    locT = (locToCentre.x * locDirection.x + locToCentre.y * locDirection.y + locToCentre.z * locDirection.z) /
           locLength2;
    // The clamp keeps the nearest point on the segment itself. From (0,0,0) to (10,0,0) with a
    // unit at (12,0,0), 120 / 100 = 1.2 becomes 1; the distance is then 2, and a radius of 3
    // blocks the line.
    locT = locT < 0.0f ? 0.0f : (locT > 1.0f ? 1.0f : locT);
  }
  const KC_Vector3f locNearest = aFrom + locDirection * locT - myPosition;
  const float locRadius = GetRadius();
  const float locDistance2 =
    locNearest.x * locNearest.x + locNearest.y * locNearest.y + locNearest.z * locNearest.z;
  // Touching counts as a hit. A unit without a type has radius 0 and is hit only when the line
  // runs through its very centre.
  return locDistance2 <= locRadius * locRadius ? 1 : 0;
}

// Changes the team alone and leaves the owner as it is, so the two can differ until SetOwner()
// derives the team from the owner again. A negative team is refused before anything is changed or
// sent.
bool ZAR_Unit::SetTeam(int aTeam)
{
  if (aTeam < 0)
  {
    KC_ERROR("ZAR_Unit::SetTeam(): refused team %d for unit %d", aTeam, (int)myId);
    return false;
  }
  myTeam = aTeam;
  if (myPlayerContainer)
    myPlayerContainer->UnitSetTeam(myId, myTeam);
  return true;
}

// The running attack is stopped whatever the new behaviour is, even when it equals the old one. A
// dying unit ignores the call, and so do its passengers.
void ZAR_Unit::SetHoldFire(int aBehaviour)
{
  if (myIsDying)
    return;
  // The shooter group stops its attack; a crewed position's crew takes the
  // behaviour.
  if (ZAR_MultipleShooter* locGroup = GetShooterGroup())
    locGroup->StopAttack();
  myFireBehaviour = aBehaviour;
  if (myPlayerContainer)
    myPlayerContainer->UnitSetFireBehaviour(myId, myFireBehaviour);
  if (ZAR_Container* locContainer = GetContainer())
    (void)locContainer->SetPassengersFireBehaviour(aBehaviour);
}

// The team always follows the new owner here and replaces one given by SetTeam(). myCreditValue
// and myPurchaseCost keep the amounts worked out for the owner at creation.
void ZAR_Unit::SetOwner(ZAR_Player* anOwner)
{
  // The match keeps no record of its own for unowned units: they have no
  // owner and team 0.
  myOwner = anOwner;
  const SYCO_IPlayer* locInterface = GetOwnerInterface();
  const SYCO_PlayerInfo* locInfo = locInterface ? locInterface->GetPlayerInfo() : nullptr;
  myTeam = locInfo ? locInfo->GetTeam() : 0;
  if (myPlayerContainer)
    myPlayerContainer->UnitSetOwner(myId, locInfo);
}

// The position is held in three places: here, in the base game object and in the mover. Writing
// myPosition alone would let them drift apart. The check comes first, so a refused position leaves
// all three untouched.
bool ZAR_Unit::SetPosition(const KC_Vector3f& aPosition)
{
  if (!SYCO_IsFinite(aPosition))
  {
    KC_ERROR("ZAR_Unit::SetPosition(): refused a position that is not finite for unit %d", (int)myId);
    return false;
  }
  myPosition = aPosition;
  ZAVG_GameObject_Static::SetPosition(aPosition);
  if (myMover)
    myMover->SetPosition(aPosition);
  return true;
}

void ZAR_Unit::SetBodyHeading(float anAngle)
{
  myBodyHeading = WrapAngle(anAngle);
  if (myMover)
    myMover->SetHeading(myBodyHeading);
}

// The position is set first, so that a refused one leaves the angles as they were. Angles are not
// refused: one that is not finite becomes 0 in WrapAngle(). The mover receives the new position
// through SetPosition(), but no heading from here.
bool ZAR_Unit::SetFrame(const KC_Vector3f& aPosition, float aBodyHeading, float aLookHeading, float aLookPitch,
                        float aBank)
{
  if (!SetPosition(aPosition))
    return false;
  myBodyHeading = WrapAngle(aBodyHeading);
  myLookHeading = WrapAngle(aLookHeading);
  myLookPitch = WrapAngle(aLookPitch);
  myBank = WrapAngle(aBank);
  return true;
}

// myContainableType is stored one higher than in the record, so 0 marks a unit that cannot be
// contained, and the call is refused for it. The finite checks come before any time or position is
// written.
bool ZAR_Unit::StartHoverDown(float aDuration, bool aStartFlag, const KC_Vector3f& anOffset)
{
  if (myContainableType <= 0 || !SYCO_IsFinite(anOffset) || !std::isfinite(aDuration))
    return false;
  // Without the start flag the times of an earlier call stay in force, and just the offset and the
  // position change.
  if (aStartFlag)
  {
    const ZAR_Game* locGame = myPlayerContainer ? myPlayerContainer->GetGame() : nullptr;
    const float locNow = locGame ? locGame->GetTime() : 0.0f;
    myHoveringDownSplineEndTime = locNow + aDuration;
    myHoveringDownSplineStartTime = locNow;
  }
  // This keeps the offset and not a place in the world. A unit at (100,0,50) with offset (0,30,0)
  // moves to (100,30,50) while (0,30,0) is stored. Each call adds its offset to the current
  // position, so repeated calls add up.
  myHoveringDownSplineStartPos = anOffset;
  SetPosition(myPosition + anOffset);
  return true;
}

// Disables are counted so that several causes can overlap, and the flag falls when the last one is
// lifted. Two calls with true and one with false leave a count of 1, still disabled. A lift
// without a matching disable is refused, because a count below zero would swallow the next
// disable.
void ZAR_Unit::SetLosDisabled(bool aFlag)
{
  if (!aFlag && myLosDisabledStack <= 0)
  {
    KC_ERROR("ZAR_Unit::SetLosDisabled(): unit %d has no disable to lift", (int)myId);
    return;
  }
  myLosDisabledStack += aFlag ? 1 : -1;
  myLosDisabledFlag = myLosDisabledStack > 0;
  KC_DEBUG("%s: LOS(%d)", "ZAVG_Agent::SetLosDisabled", myLosDisabledStack);
}

bool ZAR_Unit::IsSeenBy(int anIndex) const
{
  const ZAR_Game* locGame = myPlayerContainer ? myPlayerContainer->GetGame() : nullptr;
  return locGame && locGame->IsUnitSeen(anIndex, int(GetId()));
}

// The match's rule is asked again on each read, because the stored flag can come straight from a
// saved game.
bool ZAR_Unit::IsPrisoner() const
{
  const ZAR_Game* locGame = myPlayerContainer ? myPlayerContainer->GetGame() : nullptr;
  return myIsPrisonerFlag && locGame && locGame->myPrisonersAllowedFlag;
}

// Where the match does not allow prisoners, or there is no game, a true argument still stores
// false.
void ZAR_Unit::SetPrisoner(bool aFlag)
{
  const ZAR_Game* locGame = myPlayerContainer ? myPlayerContainer->GetGame() : nullptr;
  myIsPrisonerFlag = aFlag && locGame && locGame->myPrisonersAllowedFlag;
}

// Stop() runs for both values, so lifting the block halts the unit as well.
void ZAR_Unit::SetImmovable(bool aFlag)
{
  myIsImmovable = aFlag;
  Stop();
}

void ZAR_Unit::SwitchShooter(int anIndex)
{
  if (myPlayerContainer)
    myPlayerContainer->SwitchShooter(myId, anIndex);
}

void ZAR_Unit::SetViewAngleLimit(bool anOnFlag, float aValue)
{
  myViewAngleLimitOverride = anOnFlag;
  // The seer keeps no limit of its own yet.
  myViewAngleLimit = anOnFlag ? aValue : 1.0f;
}

// Without an override this stores the group's limit as it is at this moment, or 1.0 if there is no
// group.
void ZAR_Unit::SetFireAngleLimit(bool anOnFlag, float aValue)
{
  myFireAngleLimitOverride = anOnFlag;
  const ZAR_MultipleShooter* locGroup = GetShooterGroup();
  myFireAngleLimit = anOnFlag ? aValue : locGroup ? locGroup->GetAngleLimitCosine() : 1.0f;
}

// With no override in force the group is asked afresh, so a later change of its limit is seen. The
// stored value counts just for an override or a unit without a shooter group.
float ZAR_Unit::GetFireAngleLimit() const
{
  const ZAR_MultipleShooter* locGroup = GetShooterGroup();
  return myFireAngleLimitOverride || !locGroup ? myFireAngleLimit : locGroup->GetAngleLimitCosine();
}

void ZAR_Unit::SetState(ZAVO_State* aState, float aTime)
{
  (void)aTime;
  // Setting the running state again does nothing, so it does not restart its time.
  if (aState == myCurrentState)
    return;
  myPreviousState = myCurrentState;
  myCurrentState = aState;
  // A null state, or one with duration 0, ends at once by this sum; IsTimedStateRunning() does not
  // report either as running.
  myStateEndTime = KI_Time::ourCurrentTime + (aState ? aState->GetDuration() : 0.0f);
  // A state that stops units stops this one as it is entered; a loading
  // game restores the orders and relations the unit had instead.
  if (aState && aState->GetStopUnitFlag() && !SYCO_PersistenceManager::IsLoading())
    Stop();
}

// A state entered at 10 with duration 5 runs up to 15 but not at 15 itself, since the comparison
// is strict.
bool ZAR_Unit::IsTimedStateRunning() const
{
  return myCurrentState && myCurrentState->GetDuration() != 0.0f && myStateEndTime > KI_Time::ourCurrentTime;
}

// Either value clears the timer, so the 6.0 that the constructor may have set no longer applies.
void ZAR_Unit::SetInvulnerable(bool aFlag)
{
  myInvulnerableFlag = aFlag;
  myInvulnerableTimer = 0.0f;
}

// A negative myGlobalDisableTime means that the unit is not disabled, so aNow must not be
// negative. Repeated disables keep the first time: disabled at 100, again at 110 and released at
// 130, the components are delayed by 30. A release without a disable delays nothing.
void ZAR_Unit::SetGloballyDisabled(bool aFlag, float aNow)
{
  if (aFlag)
  {
    if (myGlobalDisableTime < 0.0f)
      myGlobalDisableTime = aNow;
    return;
  }
  // The components' timers move on by the time the unit stood disabled.
  if (myGlobalDisableTime >= 0.0f)
    for (ZAR_UnitParasite* locComponent : myParasites)
      locComponent->DelayTimers(aNow - myGlobalDisableTime);
  myGlobalDisableTime = -1.0f;
}

namespace
{
  // How each component record is built: the field that holds the one
  // component of its kind (null: any number), and the failure text.
  struct ComponentRow
  {
    const char* myRecordType;
    ZAR_UnitParasite* ZAR_Unit::*myField;
    const char* myFailure;
  };
}

ZAR_Blower* ZAR_Unit::GetBlower() const
{
  return dynamic_cast<ZAR_Blower*>(myBlower);
}

// A unit is out of reach inside a building, as a closed container, or as a bridge. A component
// that is absent never stands in the way.
bool ZAR_Unit::IsTargetable() const
{
  const ZAR_Container* locContainer = GetContainer();
  const ZAR_BridgeLayer* locBridge = GetBridgeLayer();
  return !IsInsideBuilding() && !(locContainer && locContainer->IsClosed()) && !(locBridge && locBridge->IsBridge());
}

ZAR_Container* ZAR_Unit::GetContainer() const
{
  // Container and ControlPointContainer records share this field, so the cast is checked and gives
  // null if the component held is not a ZAR_Container.
  return dynamic_cast<ZAR_Container*>(myContainer);
}

ZAR_Seer* ZAR_Unit::GetSeer() const
{
  return dynamic_cast<ZAR_Seer*>(mySeer);
}

// Makes the component and leaves listing it to Infest(); until then nothing else would delete it.
// Null means failure, which is possible for the kinds made by a Create() call and for
// ControlPointContainer. The kinds that are handed GetKey() get the unit's persistence key.
ZAR_UnitParasite* ZAR_Unit::MakeComponent(uint32_t aKind, const Zek* aRecord)
{
  if (aKind == KC_Adler32Hash("Landable"))
    return new ZAR_Landable(this);
  if (aKind == KC_Adler32Hash("SelfDestruct"))
    return new ZAR_SelfDestruct(this, aRecord);
  if (aKind == KC_Adler32Hash("Death"))
    return new ZAR_Death(this, aRecord);
  if (aKind == KC_Adler32Hash("Blower"))
    return new ZAR_Blower(this, GetKey(), aRecord);
  if (aKind == KC_Adler32Hash("BlowerTrigger"))
    return new ZAR_BlowerTrigger(this, aRecord);
  if (aKind == KC_Adler32Hash("Regenerator"))
    return new ZAR_Regenerator(this, GetKey(), aRecord);
  if (aKind == KC_Adler32Hash("Stealth"))
    return new ZAR_Stealth(this, aRecord);
  if (aKind == KC_Adler32Hash("Seer"))
    return ZAR_Seer::Create(this, aRecord);
  if (aKind == KC_Adler32Hash("NonShooter"))
    return new ZAR_NonShooter(this);
  if (aKind == KC_Adler32Hash("Repairer"))
    return new ZAR_Repair(this, aRecord);
  if (aKind == KC_Adler32Hash("BridgeLayer"))
    return ZAR_BridgeLayer::Create(this, aRecord);
  if (aKind == KC_Adler32Hash("Container"))
    return new ZAR_Container(this, GetKey(), myPlayerContainer, ZAR_Container::ReadSettings(aRecord));
  if (aKind == KC_Adler32Hash("ControlPointContainer"))
  {
    // This kind is set up in two steps. After a failed Init() the object is in no list yet, so it
    // has to be deleted here.
    ZAR_ControlPointContainer* locSeats = new ZAR_ControlPointContainer(this, GetKey(), myPlayerContainer);
    if (!locSeats->Init(aRecord))
    {
      delete locSeats;
      return nullptr;
    }
    return locSeats;
  }
  // The kinds this server carries inert.
  const char* locName = nullptr;
  static const char* const locInert[] = {"AmphibiousTankMover", "TankMover", "InfantryMover", "PythonMover",
                                         "CopterMover", "VehicleMover", "SteeringMover"};
  for (const char* locKindName : locInert)
    if (aKind == KC_Adler32Hash(locKindName))
      locName = locKindName;
  return new ZAR_InertComponent(this, locName ? locName : "unknown", aRecord);
}

// Walks the type's records in order and sets a field or adds a component for each. A type without
// a list is logged but accepted, which leaves a unit with no components. On false the components
// made so far stay in myParasites, where the destructor deletes them.
bool ZAR_Unit::Infest()
{
  const Zek* locList = myType ? myType->GetParasites() : nullptr;
  if (!locList)
  {
    KC_ERROR("ZAR_Unit::Init(): No parasites for this unit type (bad velm)");
    return true;
  }
  // The mover records and the failure text of each.
  static const char* const locMoverRows[][2] = {
    {"AmphibiousTankMover", "ZAR_Unit::Infest(): failed to create TankMover"},
    {"TankMover", "ZAR_Unit::Infest(): failed to create TankMover"},
    {"InfantryMover", "ZAR_Unit::Infest(): failed to create InfantryMover"},
    {"PythonMover", "ZAR_Unit::Infest(): failed to create InfantryMover"},
    {"CopterMover", "ZAR_Unit::Infest(): failed to create CopterMover"},
    {"VehicleMover", "ZAR_Unit::Infest(): failed to create VehicleMover"},
    {"SteeringMover", "ZAR_Unit::Infest(): failed to create SteeringMover"},
  };
  // Container and ControlPointContainer name the same field, so a unit can have one or the other
  // but not both. Rows with a null field may occur any number of times.
  static const ComponentRow locRows[] = {
    {"NonShooter", nullptr, "ZAR_Unit::Infest(): failed to create NonShooter"},
    {"Container", &ZAR_Unit::myContainer, "ZAR_Unit::Infest(): failed to create Container"},
    {"Seer", &ZAR_Unit::mySeer, "ZAR_Unit::Infest(): failed to create Seer"},
    {"Stealth", &ZAR_Unit::myStealth, "ZAR_Unit::Infest(): failed to create Stealth"},
    {"BridgeLayer", &ZAR_Unit::myBridgeLayer, "ZAR_Unit::Infest(): failed to create Bridge layer"},
    {"Regenerator", nullptr, "ZAR_Unit::Infest(): failed to create Regenerator"},
    {"Blower", &ZAR_Unit::myBlower, "ZAR_Unit::Infest(): failed to create Blower"},
    {"BlowerTrigger", nullptr, "ZAR_Unit::Infest(): failed to create BlowerTrigger"},
    {"Repairer", &ZAR_Unit::myRepairer, "ZAR_Unit::Infest(): failed to create Repairer"},
    {"Death", nullptr, "ZAR_Unit::Infest(): failed to create DEATH"},
    {"SelfDestruct", nullptr, "ZAR_Unit::Infest(): failed to create SELFDESTRUCT"},
    {"Landable", nullptr, "ZAR_Unit::Infest(): failed to create LANDABLE"},
    {"ControlPointContainer", &ZAR_Unit::myContainer, "ZAR_Unit::Infest(): failed to create ControlPointContainer"},
  };
  // The order of the records becomes the order of myParasites, and so the order in which
  // components are initialised and updated.
  for (int i = 0; i < locList->GetNumMembers(); ++i)
  {
    const Zek* locRecord = locList->GetMember((unsigned)i);
    if (!locRecord)
      continue;
    const uint32_t locKind = locRecord->GetTypeHash();
    if (locKind == KC_Adler32Hash("Containable"))
    {
      // One is added so that 0 can stand for a unit without this record: a recorded 0 is stored as
      // 1, which StartHoverDown() accepts.
      myContainableType = 1 + locRecord->GetMemberValueInt("myContainableType", 0);
      continue;
    }
    if (locKind == KC_Adler32Hash("CPC_Containable"))
    {
      myCPC_ContainableType = 1 + locRecord->GetMemberValueInt("myCPC_ContainableType", 0);
      const char* locSlot = locRecord->GetMemberValue("myPrefferedCPC_SlotType", 0);
      // The slot name is kept as a hash, and 0 means that no preference was given.
      myPrefferedCPCSlotType = locSlot ? KC_Adler32Hash(locSlot) : 0;
      continue;
    }
    if (locKind == KC_Adler32Hash("ZoneCapturer"))
    {
      myPointCapturerFlag = true;
      continue;
    }
    if (locKind == KC_Adler32Hash("Armor"))
    {
      SetupArmor(*locRecord);
      continue;
    }
    if (locKind == KC_Adler32Hash("Resident"))
    {
      // The resident is saved under the unit's key.
      if (myResident)
      {
        KC_ERROR("%s: %s", "ZAR_Unit::Infest", "ZAR_Unit::Infest(): failed to create Resident");
        return false;
      }
      myResident = new ZAR_Resident(this, GetKey());
      myParasites.Add(myResident);
      continue;
    }
    if (locKind == KC_Adler32Hash("DirectFireMode_Parasite"))
    {
      if (myDirectFireModeParasite)
      {
        KC_ERROR("%s: %s", "ZAR_Unit::Infest", "ZAR_Unit::Infest(): failed to create ZAVG_DirectFireMode_Parasite");
        return false;
      }
      myDirectFireModeParasite = new ZAVG_DirectFireMode_Parasite(this, locRecord);
      myParasites.Add(myDirectFireModeParasite);
      continue;
    }
    if (locKind == KC_Adler32Hash("SpecialAbility"))
    {
      // A second record yields null without calling Create(), so a duplicate and a failed creation
      // end in the same error.
      ZAVG_SpecialAbility* locAbilities = mySpecialAbilityParasite ? nullptr : ZAVG_SpecialAbility::Create(this, locRecord);
      if (!locAbilities)
      {
        KC_ERROR("%s: %s", "ZAR_Unit::Infest", "ZAR_Unit::Infest(): failed to create ZAVG_SpecialAbility");
        return false;
      }
      mySpecialAbilityParasite = locAbilities;
      myParasites.Add(locAbilities);
      continue;
    }
    // The failure text also serves as the test for a mover: it stays null unless the record's kind
    // matches a row, and the record then goes on to the checks below.
    const char* locMoverFailure = nullptr;
    for (const auto& locRow : locMoverRows)
      if (locKind == KC_Adler32Hash(locRow[0]))
        locMoverFailure = locRow[1];
    if (locMoverFailure)
    {
      // One mover a unit, saved under the unit's key.
      ZAR_Mover* locMover = myMover ? nullptr : ZAR_Mover::Create(this, GetKey(), locRecord, GetUnitContainer());
      if (!locMover)
      {
        KC_ERROR("%s: %s", "ZAR_Unit::Infest", locMoverFailure);
        return false;
      }
      myMover = locMover;
      myParasites.Add(locMover);
      continue;
    }
    if (locKind == KC_Adler32Hash("MultipleShooter"))
    {
      // One group a unit; a second record is not listed again.
      if (!myMultipleShooter)
      {
        // Without a game there are no projectiles to share, and the group is created with a null
        // pointer for them.
        ZAR_Game* locGame = myPlayerContainer ? myPlayerContainer->GetGame() : nullptr;
        myMultipleShooter =
          ZAR_MultipleShooter::Create(this, GetKey(), locGame ? &locGame->GetProjectiles() : nullptr, locRecord);
        if (!myMultipleShooter)
        {
          KC_ERROR("%s: %s", "ZAR_Unit::Infest", "ZAR_Unit::Infest(): failed to create MultipleShooter");
          return false;
        }
        myParasites.Add(myMultipleShooter);
      }
      continue;
    }
    // A record whose kind is in none of the rows falls through this loop and is passed over
    // without an error.
    for (const ComponentRow& locRow : locRows)
    {
      if (locKind != KC_Adler32Hash(locRow.myRecordType))
        continue;
      // The field is tested before anything is built, so a duplicate record leaves no component
      // behind to clean up.
      if (locRow.myField && this->*locRow.myField)
      {
        KC_ERROR("%s: %s", "ZAR_Unit::Infest", locRow.myFailure);
        return false;
      }
      ZAR_UnitParasite* locComponent = MakeComponent(locKind, locRecord);
      if (!locComponent)
      {
        KC_ERROR("%s: %s", "ZAR_Unit::Infest", locRow.myFailure);
        return false;
      }
      myParasites.Add(locComponent);
      // The list owns the component; the field is a second pointer to it, and also what makes the
      // next record of this kind a duplicate.
      if (locRow.myField)
        this->*locRow.myField = locComponent;
      break;
    }
  }
  return true;
}

ZAR_MultipleShooter* ZAR_Unit::GetShooterGroup() const
{
  // As with GetResident(), the unchecked cast relies on Infest() storing nothing else in this
  // field.
  return static_cast<ZAR_MultipleShooter*>(myMultipleShooter);
}

ZAR_Stealth* ZAR_Unit::GetStealthComponent() const
{
  return dynamic_cast<ZAR_Stealth*>(myStealth);
}

ZAVG_SpecialAbility* ZAR_Unit::GetSpecialAbilityComponent() const
{
  return dynamic_cast<ZAVG_SpecialAbility*>(mySpecialAbilityParasite);
}

void ZAR_Unit::CancelPendingAbilities()
{
  if (ZAVG_SpecialAbility* locAbilities = GetSpecialAbilityComponent())
    locAbilities->CancelPendingAll();
}

ZAVG_DirectFireMode_Parasite* ZAR_Unit::GetDirectFireModeComponent() const
{
  return dynamic_cast<ZAVG_DirectFireMode_Parasite*>(myDirectFireModeParasite);
}

// Has to come after Infest(), which fills the list; called earlier it would reach no component. By
// then the fields are set as well, so a component can find its neighbours through the unit.
void ZAR_Unit::NotifyInitialized()
{
  for (ZAR_UnitParasite* locComponent : myParasites)
    locComponent->OnHostInitialized(true);
}

// The loop takes the end of the list once at its start, so a component must not add to or remove
// from myParasites while it is being updated.
void ZAR_Unit::UpdateComponents()
{
  for (ZAR_UnitParasite* locComponent : myParasites)
    (void)locComponent->ParasiteUpdate();
}

// Returns the first level whose limit is still above the experience, which requires limits in
// rising order. With limits 100, 300 and 600, 99 gives level 0, exactly 100 gives 1, and 600 or
// more stays at the last level, 2. A type without levels gives 0.
int ZAR_Unit::ComputeExperienceLevel() const
{
  const int locCount = myType ? myType->GetNumExperienceLevels() : 0;
  if (locCount <= 0)
    return 0;
  for (int i = 0; i < locCount; ++i)
    if ((float)myType->GetExperienceLimit(i) > myExperience)
      return i;
  return locCount - 1;
}

// The shared end of the experience setters. The points are stored in any case, but the statistics
// and the player container hear of it only when the level changes. A player in slot 255 gets no
// statistics, though the container is still told.
void ZAR_Unit::ApplyExperience(float somePoints, bool aFromAddFlag)
{
  (void)aFromAddFlag;
  myExperience = somePoints;
  const int locOld = myExperienceLevel;
  myExperienceLevel = ComputeExperienceLevel();
  if (myExperienceLevel == locOld)
    return;
  SYCO_IPlayer* locOwner = GetOwnerInterface();
  if (locOwner && locOwner->GetSlot() != 255 && myPlayerContainer && myType)
    if (ZAVO_StatsManager::Stats* locStats = myPlayerContainer->GetStatsForPlayer(locOwner->GetSlot()))
      locStats->AddNumLevelUps((unsigned)myType->GetIndex(), (unsigned)myExperienceLevel);
  if (myPlayerContainer)
    myPlayerContainer->SetExperienceLevel(myId, myExperienceLevel);
}

// Experience normally just rises; a lower or equal value needs the force flag. A value that is not
// finite is refused even then.
void ZAR_Unit::SetExperience(float somePoints, bool aForceFlag)
{
  if (!std::isfinite(somePoints) || (!(somePoints > myExperience) && !aForceFlag))
    return;
  ApplyExperience(somePoints, false);
}

void ZAR_Unit::AddExperience(float somePoints)
{
  // The sum is checked and not the argument, so an overflow is caught too. Zero and negative
  // amounts are dropped, as is one so small that rounding leaves the total unchanged.
  const float locNew = myExperience + somePoints;
  if (!std::isfinite(locNew) || !(locNew > myExperience))
    return;
  ApplyExperience(locNew, true);
}

// The callers choose the property by passing one getter of the type and one of the mission, both
// read at the current level. A missing type or mission counts as 1.0 and so leaves the product
// alone: 1.2 from the type and 1.5 from the mission give 1.8.
float ZAR_Unit::GetExperienceMultiplier(float (SYCO_MissionInfo::*aMission)(int) const,
                                       float (SYCO_UnitType::*aType)(int) const) const
{
  const ZAR_Game* locGame = GetGame();
  const SYCO_MissionInfo* locMission = locGame ? locGame->GetMissionInfo() : nullptr;
  return (myType ? (myType->*aType)(myExperienceLevel) : 1.0f) *
         (locMission ? (locMission->*aMission)(myExperienceLevel) : 1.0f);
}

void ZAR_Unit::SetExperienceLevel(int aLevel)
{
  const int locCount = myType ? myType->GetNumExperienceLevels() : 0;
  // A level beyond the last is lowered to it. Without a type or levels the result is -1, which
  // skips the limit lookup below, so a null myType is not followed.
  if (aLevel > locCount - 1)
    aLevel = locCount - 1;
  // A level begins where the one before it ends. With limits 100, 300 and 600, level 2 takes
  // GetExperienceLimit(1) = 300, and ComputeExperienceLevel() turns 300 back into 2, because a
  // limit that is just reached counts as passed.
  float locPoints = aLevel > 0 ? (float)myType->GetExperienceLimit(aLevel - 1) : 0.0f;
  if (locPoints < 0.0f)
    locPoints = 0.0f;
  ApplyExperience(locPoints, false);
}

// Factors multiply, so a change is undone by its inverse: 0.5 and later 2.0 return to 1.0, while a
// factor of 0 cannot be undone. The container is sent the single factor and not the product, so it
// must get each one exactly once.
void ZAR_Unit::AddMaxSpeedModification(float aFactor)
{
  myMaxSpeedFactor *= aFactor;
  if (myPlayerContainer)
    myPlayerContainer->UnitSetMaxSpeedModifier(myId, aFactor);
}

// Counted like SetLosDisabled(), so overlapping causes each need their own release. Here a release
// too many is ignored without an error, and the count stays at 0.
void ZAR_Unit::SetTargetAqcuireDisabled(bool aFlag)
{
  if (aFlag)
    ++myTargetAqcuireDisabledStack;
  else if (myTargetAqcuireDisabledStack > 0)
    --myTargetAqcuireDisabledStack;
  myTargetAqcuireDisabledFlag = myTargetAqcuireDisabledStack > 0;
  KC_DEBUG("%s: TARGET_AQ(%d)", "ZAR_Unit::SetTargetAqcuireDisabled", myTargetAqcuireDisabledStack);
}

// Sends one player the unit as it stands now, not as it was created: team, position, health and
// experience are the current values. An unowned unit is reported with a null owner. False means
// there was no player or the player did not accept the unit.
bool ZAR_Unit::ReportCreationTo(SYCO_IPlayer* aPlayer) const
{
  if (!aPlayer)
    return false;
  SYCO_UnitCreation locCreation;
  locCreation.myPersistenceKey = GetKey();
  const SYCO_IPlayer* locOwner = GetOwnerInterface();
  locCreation.myOwner = locOwner ? locOwner->GetPlayerInfo() : nullptr;
  locCreation.myTeam = myTeam;
  locCreation.myUnitId = myId;
  locCreation.myUnitType = myType ? myType->GetNameHash() : 0;
  locCreation.myPosition = myPosition;
  locCreation.myBodyHeading = myBodyHeading;
  locCreation.myHealth = myHealth;
  locCreation.myFireBehaviour = myFireBehaviour;
  locCreation.myExperience = myExperience;
  // The shooter group has one shooter for each record of its three lists.
  int locNumShooters = 0;
  if (const ZAR_MultipleShooter* locGroup = GetShooterGroup())
    locNumShooters = locGroup->GetNumShooters();
  // The count is sent as one byte, so just its low 8 bits are kept.
  locCreation.myNumShooters = (uint8_t)(locNumShooters & 0xFF);
  locCreation.mySquadId = mySquadId;
  locCreation.myCreationTagB = myCreationTagB;
  locCreation.myCreationTagC = myCreationTagC;
  locCreation.myReplacementFlag = myIsReplacementUnitFlag;
  locCreation.mySpawnSource = mySpawnSource;
  // The unit has to be reported before its bridge, since the bridge message names it by id alone.
  // If the creation fails, the bridge is not mentioned; a failed bridge message does not change
  // the result.
  if (!aPlayer->UnitCreate(locCreation))
    return false;
  // A player coming in sees a bridge that is being laid or lies as laid.
  if (const ZAR_BridgeLayer* locLayer = GetBridgeLayer())
    if (locLayer->IsLayingOrLaid())
      (void)aPlayer->BridgeLayerIsBridge(myId);
  return true;
}
