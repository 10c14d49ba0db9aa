/*
 * Gives units their special abilities and drives each one through ready, pending, processing and
 * recharging. ZAVG_SpecialAbility builds the abilities from the unit's record, owns them, and
 * passes on updates, cancels and shot reports. The abstract base does the target checks, the
 * recharge clock and the messages to the owner; the derived kinds fire a weapon, switch the unit's
 * state, heal, lay clouds or call support. Each Init reads the record first, then loads saved
 * members over it, and ends by checking the loaded state.
 */
#include "zavg_specialability.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "ki_time.h"
#include "syco_iplayer.h"
#include "syco_map.h"
#include "syco_missioninfo.h"
#include "syco_persistencemanager.h"
#include "syco_unittype.h"
#include "zar_cloud.h"
#include "zar_game.h"
#include "zar_multipleshooter.h"
#include "zar_player.h"
#include "zar_playercontainer.h"
#include "zar_shooter.h"
#include "zar_unit.h"
#include "zar_unitcontainer.h"
#include "zar_mover.h"
#include "zar_unitmovertarget.h"
#include "zavg_agent.h"
#include "zavg_building.h"
#include "zavg_destroyable.h"
#include "zavo_edgetriangle.h"
#include "zavo_state.h"
#include "zek.h"

#include <algorithm>
#include <cmath>

SYCO_DEFINE_PERSISTENT(ZAVG_SpecialShooter)
SYCO_DEFINE_PERSISTENT(ZAVG_ModeAbility)
SYCO_DEFINE_PERSISTENT(ZAVG_HealingAbility)
SYCO_DEFINE_PERSISTENT(ZAVG_CloadAbility)

namespace
{
  // Members load only from a save that holds the class (a game saved
  // without any has none to give).
  bool InThisLoad(const char* aTypeName)
  {
    // True outside a load as well, so LoadMembers is also called for a newly built ability. It is
    // skipped just when a load has no table for the class.
    return !SYCO_PersistenceManager::IsLoading() || SYCO_PersistenceManager::GetDatabaseRead(aTypeName);
  }
}

// Derives a save key that comes out the same whenever the same unit and list place are given,
// which is how a load finds the ability again. A result of 0 asks for a fresh key.
uint32_t ZAVG_AbstractAbility::KeyFor(const char* aTypeName, uint32_t aUnitKey, int anIndex)
{
  enum
  {
    PER_UNIT = 16,
  };
  // Index 14 is the highest allowed. The bound on the unit key keeps the product within 32 bits:
  // the largest, 268435454, gives at most 4294967279.
  if (anIndex < 0 || anIndex >= PER_UNIT - 1 || aUnitKey == 0 || aUnitKey >= 0xFFFFFFFFu / PER_UNIT)
  {
    KC_ERROR("ZAVG_AbstractAbility::KeyFor(): ability %d of unit key %u takes a fresh key; a load will not find it",
             anIndex, aUnitKey);
    return 0;
  }
  // Each unit has its own block of 16 keys. Unit key 5 with index 2 gives 83 and with index 14
  // gives 95, while unit key 6 starts at 97, so two units do not collide.
  const uint32_t locKey = aUnitKey * PER_UNIT + (uint32_t)anIndex + 1;
  if (SYCO_PersistenceManager::FindInstance(aTypeName, locKey))
  {
    KC_ERROR("ZAVG_AbstractAbility::KeyFor(): %s key %u is in use; ability %d of unit key %u takes a fresh key",
             aTypeName, locKey, anIndex, aUnitKey);
    return 0;
  }
  return locKey;
}

void ZAVG_AbstractAbility::CheckLoadedState()
{
  // The range test relies on STATE_READY being the lowest state and STATE_PROCESSING the highest.
  // A time that is not finite would break the comparisons in Update, so it is rejected too.
  if (myState >= STATE_READY && myState <= STATE_PROCESSING && std::isfinite(myReadyTime) &&
      std::isfinite(myRechargeDuration))
    return;
  KC_ERROR("ZAVG_AbstractAbility: ability %u loaded in state %d; it recharges", myAbilityId, myState);
  myState = STATE_RECHARGING;
  // With the ready time set to now and no duration, the next Update at a later time makes the
  // ability ready.
  myReadyTime = KI_Time::ourCurrentTime;
  myRechargeDuration = 0.0f;
}

namespace
{
  ZAR_UnitContainer* UnitTableOf(const ZAR_Unit* aUnit)
  {
    return aUnit ? aUnit->GetUnitContainer() : nullptr;
  }

  ZAVG_SpecialAbility* AbilitiesOf(const ZAR_Unit* aUnit)
  {
    return aUnit ? aUnit->GetSpecialAbilityComponent() : nullptr;
  }

  bool ReadFlag(const Zek* aRecord, const char* aName)
  {
    return aRecord->GetMember(aName, 0) && aRecord->GetMemberValueInt(aName, 0) != 0;
  }

  float ReadFloat(const Zek* aRecord, const char* aName, float aDefault = 0.0f)
  {
    return aRecord->GetMember(aName, 0) ? aRecord->GetMemberValueFloat(aName, 0) : aDefault;
  }

  KC_Vector3f ReadVector(const Zek* aRecord, const char* aName)
  {
    const Zek* v = aRecord->GetMember(aName, 0);
    if (!v)
      return KC_Vector3f(0.0f, 0.0f, 0.0f);
    return KC_Vector3f(ReadFloat(v, "myX"), ReadFloat(v, "myY"), ReadFloat(v, "myZ"));
  }

  // The offset turned by the heading and added to the point.
  KC_Vector3f Offset(const KC_Vector3f& aPoint, const KC_Vector3f& o, float h)
  {
    const float s = std::sin(h), c = std::cos(h);
    // Heading 0 looks along +z and leaves the offset unturned. At a quarter turn (sine 1, cosine
    // 0) an offset of (0, 2, 10) moves the point by 10 in x and 2 in y. Height is not affected by
    // the turn.
    return KC_Vector3f(aPoint.x + o.z * s + o.x * c, aPoint.y + o.y, aPoint.z + o.z * c - o.x * s);
  }
}

// ---- Shared ------------------------------------------------------------------------------

ZAVG_AbstractAbility::ZAVG_AbstractAbility(ZAR_Unit* aHost) : myHost(aHost) {}

bool ZAVG_AbstractAbility::Init(const Zek* aRecord)
{
  if (!aRecord)
    return false;
  const Zek* locVisual = aRecord->GetMember("myVisualRep", 0);
  if (!locVisual)
  {
    KC_ERROR("ZAVG_AbstractAbility::Init(): ability %u has no myVisualRep", aRecord->GetNameHash());
    return false;
  }
  // Reads a duration or range into its field and refuses negative, infinite and NaN values, since
  // these fields feed the ready time and the distance tests.
  auto Read = [&](const char* aKey, float& aField) {
    aField = aRecord->GetMemberValueFloat(aKey, 0);
    if (std::isfinite(aField) && aField >= 0.0f)
      return true;
    KC_ERROR("ZAVG_AbstractAbility::Init(): ability %u has %s %g, not a time or range", aRecord->GetNameHash(), aKey,
             (double)aField);
    return false;
  };
  if (!Read("myRechargeTime", myRechargeTime) || !Read("myInitRechargeTime", myInitRechargeTime) ||
      !Read("myRange", myRange))
    return false;
  // The first wait uses its own time from the record and no experience factor. A load may replace
  // this value later in the derived Init.
  myReadyTime = KI_Time::ourCurrentTime + myInitRechargeTime;
  myCanTargetAreaFlag = aRecord->GetMemberValueInt("myCanTargetAreaFlag", 0) != 0;
  myCanTargetUnitFlag = aRecord->GetMemberValueInt("myCanTargetUnitFlag", 0) != 0;
  myCanTargetInfantryUnitFlag = aRecord->GetMemberValueInt("myCanTargetInfantryUnitFlag", 0) != 0;
  myCanTargetArmorUnitFlag = aRecord->GetMemberValueInt("myCanTargetArmorUnitFlag", 0) != 0;
  myCanTargetCopterUnitFlag = aRecord->GetMemberValueInt("myCanTargetCopterUnitFlag", 0) != 0;
  myCanTargetHeavyArmorFlag = aRecord->GetMemberValueInt("myCanTargetHeavyArmorFlag", 0) != 0;
  myCanTargetBuildingFlag = aRecord->GetMemberValueInt("myCanTargetBuildingFlag", 0) != 0;
  myAbilityId = aRecord->GetNameHash();
  const char* locType = locVisual->GetMemberValue("myType", 0);
  // Anything but "OFFENSIVE", a missing type included, counts as defensive. The healing ability
  // heals its own unit only when this flag is set.
  myDefensiveFlag = !(locType && KC_Adler32Hash(locType) == KC_Adler32Hash("OFFENSIVE"));
  return true;
}

bool ZAVG_AbstractAbility::CanTargetBuilding(const KC_Vector3f& aPosition) const
{
  if (!myCanTargetBuildingFlag)
    return false;
  // A range of 0 means no limit. Otherwise the full 3D distance must be below the range, so a
  // target at exactly the range is refused.
  return !(myRange > 0.0f) || (aPosition - myHost->GetPosition()).Length() < myRange;
}

// Judges the unit by its type alone. The range is not consulted here, so a kind that needs a
// distance limit applies its own.
bool ZAVG_AbstractAbility::CanTargetUnit(const ZAR_Unit* aUnit) const
{
  if (!myCanTargetUnitFlag || !aUnit || !aUnit->GetType())
    return false;
  switch (aUnit->GetType()->GetType())
  {
    case SYCO_UnitType::TYPE_AIR:
      return myCanTargetCopterUnitFlag;
    case SYCO_UnitType::TYPE_GROUND:
      return myCanTargetArmorUnitFlag;
    case SYCO_UnitType::TYPE_INFANTRY:
      return myCanTargetInfantryUnitFlag;
    case SYCO_UnitType::TYPE_HEAVYARMOR:
      return myCanTargetHeavyArmorFlag;
    default:
      return false;
  }
}

bool ZAVG_AbstractAbility::CanTargetPosition(const KC_Vector3f& aPosition) const
{
  if (!myCanTargetAreaFlag)
    return false;
  return !(myRange > 0.0f) || (aPosition - myHost->GetPosition()).Length() < myRange;
}

// The base versions of Activate only say whether the target is allowed. Derived classes call them
// first and then act, so true means an accepted target and not that the ability has started.
bool ZAVG_AbstractAbility::Activate(ZAVG_GameObject_Destroyable* anObject)
{
  return anObject && CanTargetBuilding(anObject->GetPosition());
}

bool ZAVG_AbstractAbility::ActivateBuilding(ZAVG_Agent* aBuilding)
{
  return aBuilding && CanTargetBuilding(aBuilding->GetPosition());
}

bool ZAVG_AbstractAbility::Activate(ZAR_Unit* aUnit)
{
  return CanTargetUnit(aUnit);
}

bool ZAVG_AbstractAbility::Activate(const KC_Vector3f& aPosition, const KC_Vector3f& aDirection)
{
  (void)aDirection;
  return CanTargetPosition(aPosition);
}

void ZAVG_AbstractAbility::EnterReady()
{
  myState = STATE_READY;
  // A unit without an owner changes state in the same way; there is just nobody to tell.
  if (SYCO_IPlayer* locOwner = myHost->GetOwnerInterface())
    locOwner->EnableSpecialAbility(myHost->GetId(), (int)myAbilityId);
}

void ZAVG_AbstractAbility::TellPending()
{
  if (SYCO_IPlayer* locOwner = myHost->GetOwnerInterface())
    locOwner->SpecialAbilityPending(myHost->GetId(), (int)myAbilityId);
}

void ZAVG_AbstractAbility::TellProcessing()
{
  if (SYCO_IPlayer* locOwner = myHost->GetOwnerInterface())
    // A mode works until its unit leaves the state: no time limit.
    locOwner->SpecialAbilityStartProcessing(myHost->GetId(), (int)myAbilityId, 0.0f);
}

void ZAVG_AbstractAbility::Update()
{
  // The comparison is strict, so a recharge of length 0 still takes until the clock has moved on.
  if (myState == STATE_RECHARGING && KI_Time::ourCurrentTime > myReadyTime)
    EnterReady();
}

void ZAVG_AbstractAbility::StartRecharge()
{
  myState = STATE_RECHARGING;
  // Experience scales the recharge: a record time of 30 with a factor of 0.8 gives 24. A factor
  // that is negative or not finite falls back to 1, while 0 is accepted and gives no wait.
  float locFactor = myHost->GetExperienceMultiplier(&SYCO_MissionInfo::GetReloadTimeMultiplier,
                                                    &SYCO_UnitType::GetReloadTimeMultiplier);
  if (!std::isfinite(locFactor) || locFactor < 0.0f)
    locFactor = 1.0f;
  myRechargeDuration = locFactor * myRechargeTime;
  myReadyTime = KI_Time::ourCurrentTime + myRechargeDuration;
  if (SYCO_IPlayer* locOwner = myHost->GetOwnerInterface())
    locOwner->ResetSpecialAbility(myHost->GetId(), (int)myAbilityId);
}

void ZAVG_AbstractAbility::ReportState()
{
  SYCO_IPlayer* locOwner = myHost->GetOwnerInterface();
  if (!locOwner)
    return;
  // The owner hears of two conditions only: pending and processing are reported like a recharge,
  // as not usable.
  if (myState == STATE_READY)
    locOwner->EnableSpecialAbility(myHost->GetId(), (int)myAbilityId);
  else
    locOwner->ResetSpecialAbility(myHost->GetId(), (int)myAbilityId);
}

void ZAVG_AbstractAbility::CancelPending()
{
  if (myState != STATE_PENDING)
    return;
  // A pending ability has not been spent, so it returns to ready without a recharge.
  EnterReady();
  myReadyTime = KI_Time::ourCurrentTime;
}

void ZAVG_AbstractAbility::GatherSquad()
{
  ZAR_UnitContainer* locUnits = UnitTableOf(myHost);
  if (!locUnits)
    return;
  ZAR_UnitContainer::UnitList locMates(8, 8);
  locUnits->GetSquadMates(myHost, locMates);
  // Mates follow in a widening row. With a host radius of 2 the first keeps a distance of 8, the
  // next 24 and the next 40.
  float locDistance = 4.0f * myHost->GetRadius();
  for (int i = 0; i < locMates.Count(); ++i)
  {
    ZAR_Unit* locMate = locMates[i];
    const ZAVG_SpecialAbility* locTheirs = AbilitiesOf(locMate);
    // Mates that carry the same ability are left out, as are those that cannot move. ReleaseSquad
    // must use the same filter, or it would stop units that were not gathered here.
    if (!locMate || locMate == myHost || !locMate->HasMover() || (locTheirs && locTheirs->FindAbility(myAbilityId)))
      continue;
    // The follow order is given only if the move was accepted, but the distance grows for the next
    // mate either way.
    if (locMate->SimplifiedMoveToPosition(myHost->GetPosition(), 100.0f, 0.0f, 0, -1, false))
      locMate->FollowUnit(myHost->GetId(), locDistance);
    locDistance += 8.0f * myHost->GetRadius();
  }
}

void ZAVG_AbstractAbility::ReleaseSquad()
{
  ZAR_UnitContainer* locUnits = UnitTableOf(myHost);
  if (!locUnits)
    return;
  ZAR_UnitContainer::UnitList locMates(8, 8);
  locUnits->GetSquadMates(myHost, locMates);
  for (int i = 0; i < locMates.Count(); ++i)
  {
    ZAR_Unit* locMate = locMates[i];
    const ZAVG_SpecialAbility* locTheirs = AbilitiesOf(locMate);
    if (!locMate || locMate == myHost || !locMate->HasMover() || (locTheirs && locTheirs->FindAbility(myAbilityId)))
      continue;
    locMate->StopMover();
  }
}

// ---- Special shooter ---------------------------------------------------------------------

ZAVG_SpecialShooter::ZAVG_SpecialShooter(ZAR_Unit* aHost, uint32_t aKey)
  : ZAVG_AbstractAbility(aHost), SYCO_Persistent<ZAVG_SpecialShooter>(aKey)
{
  // These names identify the fields in the save, and the registered addresses are written to when
  // LoadMembers runs. Loading waits until Init because the record's values have to be in place
  // first.
  AddMemoryMember("myState", &myState, sizeof(myState));
  AddTimeMember("myReadyTime", myReadyTime);
  AddMemoryMember("myRechargeDuration", &myRechargeDuration, sizeof(myRechargeDuration));
  AddMemoryMember("myFinishedFlag", &myFinishedFlag, 1);
}

ZAVG_SpecialShooter* ZAVG_SpecialShooter::Create(ZAR_Unit* aHost, const Zek* aRecord, uint32_t aKey)
{
  if (!aHost)
    return nullptr;
  ZAVG_SpecialShooter* locAbility = new ZAVG_SpecialShooter(aHost, aKey);
  // A null record is refused inside Init, so it ends here as well.
  if (!locAbility->Init(aRecord))
  {
    delete locAbility;
    return nullptr;
  }
  return locAbility;
}

bool ZAVG_SpecialShooter::Init(const Zek* aRecord)
{
  if (!ZAVG_AbstractAbility::Init(aRecord))
    return false;
  const char* locName = aRecord->GetMemberValue("myShooterName", 0);
  myShooterName = locName ? locName : "";
  myShooterHash = KC_Adler32Hash(myShooterName.c_str());
  myForceShooterReload = aRecord->GetMemberValueInt("myForceShooterReload", 0) != 0;
  // Loading comes after the base Init, which has just set a fresh ready time; the other way round,
  // that would overwrite the saved one.
  if (InThisLoad("ZAVG_SpecialShooter"))
    LoadMembers();
  CheckLoadedState();
  return true;
}

// The weapon is looked up by the hash of its name at each use and no pointer is kept, so the
// answer is null when the host has no weapon group or the group lacks the weapon.
ZAR_Shooter* ZAVG_SpecialShooter::FindWeapon() const
{
  const ZAR_MultipleShooter* locGroup = myHost->GetShooterGroup();
  return locGroup ? locGroup->FindShooterByDefinition(myShooterHash) : nullptr;
}

bool ZAVG_SpecialShooter::Use(TargetKind aKind, const KC_Vector3f& aPoint, uint16_t anAgentId)
{
  ZAR_Shooter* locWeapon = IsReady() ? FindWeapon() : nullptr;
  // The target was allowed, so the call still answers true although nothing starts. Past this line
  // the group is known to exist, because the weapon was found in it.
  if (!locWeapon)
    return true;
  ZAR_MultipleShooter* locGroup = myHost->GetShooterGroup();
  // The old movement and attack end before the new target is set; stopping the group afterwards
  // would hit the order just given.
  myHost->StopMover();
  locGroup->StopAttack();
  // When the record forces a reload, the group's primary shooter is handed to the special weapon
  // along with the target.
  ZAR_Shooter* locLinked = myForceShooterReload ? locGroup->GetPrimaryShooter() : nullptr;
  if (aKind == TARGET_AGENT)
  {
    // Unless the fire behaviour is 2, the rest of the group is given the same agent before the
    // special weapon gets it.
    if (myHost->GetFireBehaviour() != 2)
      (void)locGroup->SetTarget(anAgentId, false, true, false, nullptr);
    (void)locWeapon->SetTarget(anAgentId, true, true, false, locLinked);
  }
  else
    (void)locWeapon->SetTarget(aPoint, true, true, false, locLinked);
  myState = STATE_PENDING;
  GatherSquad();
  TellPending();
  return true;
}

bool ZAVG_SpecialShooter::Activate(ZAVG_GameObject_Destroyable* anObject)
{
  if (!ZAVG_AbstractAbility::Activate(anObject))
    return false;
  KC_Vector3f locPoint;
  anObject->GetAimPoint(locPoint);
  // The shot is aimed just above the ground under the object, not at its centre: with terrain at
  // 12 the height becomes 12.1. Without a map the aim point keeps its own height.
  if (const SYCO_Map* locMap = ZAR_Shooter::GetTerrain())
    locPoint.y = locMap->GetY(locPoint.x, locPoint.z, false, true) + 0.1f;
  return Use(TARGET_POINT, locPoint, 0xFFFF);
}

bool ZAVG_SpecialShooter::ActivateBuilding(ZAVG_Agent* aBuilding)
{
  if (!ZAVG_AbstractAbility::ActivateBuilding(aBuilding))
    return false;
  return Use(TARGET_AGENT, KC_Vector3f(0.0f, 0.0f, 0.0f), aBuilding->GetAgentId());
}

bool ZAVG_SpecialShooter::Activate(ZAR_Unit* aUnit)
{
  if (!ZAVG_AbstractAbility::Activate(aUnit))
    return false;
  return Use(TARGET_AGENT, KC_Vector3f(0.0f, 0.0f, 0.0f), aUnit->GetId());
}

bool ZAVG_SpecialShooter::Activate(const KC_Vector3f& aPosition, const KC_Vector3f& aDirection)
{
  if (!ZAVG_AbstractAbility::Activate(aPosition, aDirection))
    return false;
  return Use(TARGET_POINT, aPosition, 0xFFFF);
}

void ZAVG_SpecialShooter::OnShooterFired(uint32_t aShooterHash, int aRoundsLeft)
{
  if (myState != STATE_PENDING || aShooterHash != myShooterHash)
    return;
  // One shot is enough to count as used. In a salvo of three, the reports with 2 and 1 rounds left
  // just set the flag, and the one with 0 starts the recharge. If the target is lost in between,
  // Update sees the flag and recharges as well.
  myFinishedFlag = true;
  if (aRoundsLeft == 0)
  {
    StartRecharge();
    ReleaseSquad();
  }
}

void ZAVG_SpecialShooter::Update()
{
  if (myState == STATE_PENDING)
  {
    ZAR_Shooter* locWeapon = FindWeapon();
    // The ability stays pending as long as the weapon has a target or is following one it was
    // ordered to pursue. A weapon that can no longer be found ends the wait too.
    if (locWeapon && (locWeapon->HaveTarget() || (locWeapon->IsPursuing() && locWeapon->IsFollowIssued())))
      return;
    if (myFinishedFlag)
      StartRecharge();
    else
      EnterReady();
    ReleaseSquad();
    return;
  }
  if (myState == STATE_RECHARGING && KI_Time::ourCurrentTime > myReadyTime)
  {
    // The flag is cleared as the recharge ends, so the next use starts with no shot counted.
    myFinishedFlag = false;
    EnterReady();
  }
}

void ZAVG_SpecialShooter::CancelPending()
{
  if (myState != STATE_PENDING)
    return;
  if (ZAR_Shooter* locWeapon = FindWeapon())
  {
    // The weapon is stopped and sent to reload before the ability leaves the pending state.
    // Whether that costs a recharge depends on a shot having been fired.
    locWeapon->StopAttack(true);
    locWeapon->StartReload();
  }
  if (myFinishedFlag)
    StartRecharge();
  else
    EnterReady();
}

// ---- Mode ---------------------------------------------------------------------------------

bool ZAVG_ModeAbility::Init(const Zek* aRecord)
{
  if (!ZAVG_AbstractAbility::Init(aRecord))
    return false;
  const char* locName = aRecord->GetMember("myStateName", 0) ? aRecord->GetMemberValue("myStateName", 0) : nullptr;
  myStateName = locName ? locName : "";
  myStateId = KC_Adler32Hash(myStateName.c_str());
  if (InThisLoad("ZAVG_ModeAbility"))
    LoadMembers();
  CheckLoadedState();
  return true;
}

ZAVG_ModeAbility::ZAVG_ModeAbility(ZAR_Unit* aHost, uint32_t aKey)
  : ZAVG_AbstractAbility(aHost), SYCO_Persistent<ZAVG_ModeAbility>(aKey)
{
  AddMemoryMember("myState", &myState, sizeof(myState));
  AddTimeMember("myReadyTime", myReadyTime);
  AddMemoryMember("myRechargeDuration", &myRechargeDuration, sizeof(myRechargeDuration));
}

bool ZAVG_ModeAbility::Activate()
{
  if (myState != STATE_READY)
    return false;
  // The state is switched before the ability counts as processing, so a name the unit cannot take
  // leaves it ready.
  if (!SetUnitState(myHost, myStateId, 0.0f))
  {
    KC_ERROR("DESIGNTEAM: Invalid state name %s scripted in mode special ability parasite", myStateName.c_str());
    return false;
  }
  myState = STATE_PROCESSING;
  TellProcessing();
  return true;
}

void ZAVG_ModeAbility::Update()
{
  // The unit left the mode's state (the game objects tell no listeners
  // here: the ability looks each step).
  if (myState == STATE_PROCESSING &&
      (!myHost->GetCurrentState() || myHost->GetCurrentState()->GetId() != myStateId))
    StartRecharge();
  ZAVG_AbstractAbility::Update();
}

void ZAVG_ModeAbility::StartRecharge()
{
  if (myState == STATE_PROCESSING)
  {
    // Set before the unit is put back into its default state, so that a second call during that
    // change would skip this block.
    myState = STATE_RECHARGING;
    (void)SetUnitDefaultState(myHost, 0.0f);
  }
  ZAVG_AbstractAbility::StartRecharge();
}

bool ZAVG_ModeAbility::Complete()
{
  // Ending the mode by hand takes the same way as leaving the state: back to the default state,
  // then the recharge.
  StartRecharge();
  return true;
}

// ---- Healing ------------------------------------------------------------------------------

ZAVG_HealingAbility::ZAVG_HealingAbility(ZAR_Unit* aHost, uint32_t aKey)
  : ZAVG_AbstractAbility(aHost), SYCO_Persistent<ZAVG_HealingAbility>(aKey), myTargetUnit(ZAR_Unit::NO_UNIT)
{
  AddMemoryMember("myState", &myState, sizeof(myState));
  AddTimeMember("myReadyTime", myReadyTime);
  AddMemoryMember("myRechargeDuration", &myRechargeDuration, sizeof(myRechargeDuration));
  AddMemoryMember("myTargetUnit", &myTargetUnit, sizeof(myTargetUnit));
}

bool ZAVG_HealingAbility::Init(const Zek* aRecord)
{
  if (!ZAVG_AbstractAbility::Init(aRecord))
    return false;
  myMoveIntoRangeFlag = ReadFlag(aRecord, "myMoveIntoRangeFlag");
  myHealingRange = ReadFloat(aRecord, "myHealingRange");
  myHealingValue = aRecord->GetMember("myHealingValue", 0) ? aRecord->GetMemberValueInt("myHealingValue", 0) : 0;
  if (InThisLoad("ZAVG_HealingAbility"))
    LoadMembers();
  CheckLoadedState();
  return true;
}

float ZAVG_HealingAbility::Reach(const ZAR_Unit& aTarget) const
{
  // The reach is measured between centres, so it has to cover both bodies. Radii of 2 and 3 give
  // at least 9, even if the record's range is 0; a range of 20 gives 20.
  return std::max(myHealingRange, myHost->GetRadius() + aTarget.GetRadius() + 4.0f);
}

bool ZAVG_HealingAbility::Activate()
{
  // Heals the host itself, and only for a defensive ability. The answer is true even when nothing
  // was healed.
  if (IsReady() && myDefensiveFlag)
  {
    myHost->Heal(myHealingValue);
    StartRecharge();
  }
  return true;
}

bool ZAVG_HealingAbility::Activate(ZAR_Unit* aUnit)
{
  if (!CanTargetUnit(aUnit))
    return false;
  // An allowed target on an ability that is not ready is accepted without effect.
  if (!IsReady())
    return true;
  if (myMoveIntoRangeFlag)
  {
    const KC_Vector3f d = aUnit->GetPosition() - myHost->GetPosition();
    // Only the horizontal distance counts, so a height difference does not keep the healer away.
    // Without the move flag this test is skipped and the target is healed from wherever the host
    // stands.
    if (std::sqrt(d.x * d.x + d.z * d.z) > Reach(*aUnit))
    {
      // The id is kept instead of a pointer: Update looks the unit up again each time, and the id
      // can be saved.
      myTargetUnit = aUnit->GetId();
      myHost->ClearOrders();
      if (!myHost->HasMover())
        return false;
      (void)myHost->LeaveRelations(aUnit->GetPosition());
      myHost->FollowUnit(aUnit->GetId(), 0.0f);
      myState = STATE_PENDING;
      TellPending();
      return true;
    }
  }
  aUnit->ChangeHealth(myHealingValue, myHost->GetOwnerInterface(), 0, myHost);
  StartRecharge();
  return true;
}

void ZAVG_HealingAbility::Update()
{
  if (myState != STATE_PENDING)
  {
    ZAVG_AbstractAbility::Update();
    return;
  }
  ZAR_UnitContainer* locUnits = UnitTableOf(myHost);
  ZAR_Unit* locTarget = locUnits ? locUnits->GetUnit(myTargetUnit) : nullptr;
  if (!locTarget)
  {
    // The target is gone before it was reached, so nothing was spent and no recharge follows.
    EnterReady();
    return;
  }
  const KC_Vector3f d = locTarget->GetPosition() - myHost->GetPosition();
  if (std::sqrt(d.x * d.x + d.z * d.z) <= Reach(*locTarget) && myHost->HasMover())
  {
    // Ends the follow order given in Activate; otherwise the healer would keep trailing its target
    // after the healing.
    myHost->Stop();
    locTarget->ChangeHealth(myHealingValue, myHost->GetOwnerInterface(), 0, myHost);
    StartRecharge();
  }
}

// ---- Clouds -------------------------------------------------------------------------------

ZAVG_CloadAbility::ZAVG_CloadAbility(ZAR_Unit* aHost, uint32_t aKey)
  : ZAVG_AbstractAbility(aHost), SYCO_Persistent<ZAVG_CloadAbility>(aKey)
{
  AddMemoryMember("myState", &myState, sizeof(myState));
  AddTimeMember("myReadyTime", myReadyTime);
  AddMemoryMember("myRechargeDuration", &myRechargeDuration, sizeof(myRechargeDuration));
  AddMemoryMember("mySpawnCount", &mySpawnCount, sizeof(mySpawnCount));
  AddTimeMember("myNextSpawnTime", myNextSpawnTime);
}

bool ZAVG_CloadAbility::Init(const Zek* aRecord)
{
  if (!ZAVG_AbstractAbility::Init(aRecord))
    return false;
  // Points into the record, not to a copy, so the record must outlive the ability.
  myCloud = aRecord->GetMember("myCloud", 0);
  if (!myCloud)
  {
    KC_ERROR("ZAVG_CloadAbility::Init(): the ability record has no myCloud");
    return false;
  }
  const char* locModel = aRecord->GetMember("myKRB", 0) ? aRecord->GetMemberValue("myKRB", 0) : nullptr;
  myModel = locModel ? locModel : "";
  myModelTimeToLive = ReadFloat(aRecord, "myKrbTimeToLive");
  myModelOffset = ReadVector(aRecord, "myKRBOffset");
  myCloudOffset = ReadVector(aRecord, "myCloudOffset");
  myNumberSpawns = aRecord->GetMember("myNumberSpawns", 0) ? aRecord->GetMemberValueInt("myNumberSpawns", 0) : 0;
  myTimeBetweenSpawns = ReadFloat(aRecord, "myTimeBetweenSpawns");
  if (InThisLoad("ZAVG_CloadAbility"))
  {
    LoadMembers();
    // No further cloud is due once all are laid or none was (the time
    // then means nothing).
    if (mySpawnCount <= 0 || mySpawnCount >= myNumberSpawns || myState != STATE_RECHARGING)
      myNextSpawnTime = -1.0f;
  }
  CheckLoadedState();
  return true;
}

bool ZAVG_CloadAbility::Spawn()
{
  ZAR_Player* locOwner = myHost->GetOwner();
  ZAR_CloudContainer* locClouds = ZAR_CloudContainer::GetInstance();
  // Without an owner or a cloud container nothing is counted, and the caller sees a plain failure.
  if (!locOwner || !locClouds)
    return false;
  const float h = myHost->GetBodyHeading();
  const KC_Vector3f locAt = Offset(myHost->GetPosition(), myCloudOffset, h);
  // Count and next time move on before the cloud is tried, so a cloud that fails uses up its turn.
  // With 3 spawns 2 seconds apart, an activation at time 100 lays clouds at about 100, 102 and
  // 104.
  ++mySpawnCount;
  myNextSpawnTime = KI_Time::ourCurrentTime + myTimeBetweenSpawns;
  if (!locClouds->SpawnCloud(myCloud, locAt, locOwner, -1))
    return false;
  // The model is extra: its result is ignored, and the spawn counts as done without it.
  if (ZAR_PlayerContainer* locPlayers = myHost->GetPlayerContainer())
    (void)locPlayers->CreateGenericModel(myModel.c_str(), Offset(myHost->GetPosition(), myModelOffset, h),
                                         myModelTimeToLive, KC_Vector3f(std::sin(h), 0.0f, std::cos(h)), nullptr,
                                         nullptr);
  return true;
}

bool ZAVG_CloadAbility::Activate()
{
  if (!IsReady())
    return true;
  mySpawnCount = 0;
  if (Spawn())
    StartRecharge();
  else
    EnterReady();
  // A count of 1 or less is finished with this first cloud. The value -1 switches off the spawning
  // in Update.
  if (mySpawnCount >= myNumberSpawns)
    myNextSpawnTime = -1.0f;
  return true;
}

// The cloud ability's recharge takes the record's time as it stands.
void ZAVG_CloadAbility::StartRecharge()
{
  myReadyTime = KI_Time::ourCurrentTime + myRechargeTime;
  myRechargeDuration = myRechargeTime;
  myState = STATE_RECHARGING;
  if (SYCO_IPlayer* locOwner = myHost->GetOwnerInterface())
    locOwner->ResetSpecialAbility(myHost->GetId(), (int)myAbilityId);
}

void ZAVG_CloadAbility::Update()
{
  // The base update runs first, and once it makes the ability ready, clouds still due are not
  // laid. All spawns therefore have to fit into the recharge time.
  ZAVG_AbstractAbility::Update();
  if (myState != STATE_RECHARGING || myNextSpawnTime <= 0.0f || KI_Time::ourCurrentTime < myNextSpawnTime)
    return;
  if (!Spawn())
    EnterReady();
  if (mySpawnCount >= myNumberSpawns)
    myNextSpawnTime = -1.0f;
}

// ---- Support ----------------------------------------------------------------------------

SYCO_DEFINE_PERSISTENT(ZAVG_SupportAbility)

ZAVG_SupportAbility::ZAVG_SupportAbility(ZAR_Unit* aHost, uint32_t aKey)
  : ZAVG_AbstractAbility(aHost), SYCO_Persistent<ZAVG_SupportAbility>(aKey)
{
  AddMemoryMember("myState", &myState, sizeof(myState));
  AddTimeMember("myReadyTime", myReadyTime);
  AddMemoryMember("myRechargeDuration", &myRechargeDuration, sizeof(myRechargeDuration));
  AddMemoryMember("myTargetPosition", &myTargetPosition, sizeof(myTargetPosition));
  AddMemoryMember("myTargetDirection", &myTargetDirection, sizeof(myTargetDirection));
  AddMemoryMember("myDeployableIndex", &myDeployableIndex, sizeof(myDeployableIndex));
  AddMemoryMember("myTargetBuildingId", &myTargetBuildingId, sizeof(myTargetBuildingId));
  AddMemoryMember("myTargetObjectKey", &myTargetObjectKey, sizeof(myTargetObjectKey));
  // The members load once the record is read (Init).
}

ZAVG_SupportAbility::~ZAVG_SupportAbility()
{
  // The deployable was created with a pointer to this ability as the one to tell, so it must not
  // outlive it. The host must still be alive here, as the game is reached through it.
  RemoveDeployable();
}

bool ZAVG_SupportAbility::Init(const Zek* aRecord)
{
  if (!ZAVG_AbstractAbility::Init(aRecord))
    return false;
  const char* locName = aRecord->GetMember("mySupportName", 0) ? aRecord->GetMemberValue("mySupportName", 0) : nullptr;
  mySupportName = locName ? locName : "";
  mySupportHash = mySupportName.empty() ? 0u : KC_Adler32Hash(mySupportName.c_str());
  mySupportLevel = aRecord->GetMember("mySupportLevel", 0) ? aRecord->GetMemberValueInt("mySupportLevel", 0) : 0;
  myAgentDirectDamage = ReadFloat(aRecord, "myAgentDirectDamage");
  // Complete casts this value to int, which is undefined for NaN or infinity, so such a record is
  // refused here.
  if (!std::isfinite(myAgentDirectDamage))
  {
    KC_ERROR("ZAVG_SupportAbility::Init(): ability %u has a damage that is not a number", myAbilityId);
    return false;
  }
  myIsDeployableFlag = ReadFlag(aRecord, "myIsDeployableFlag");
  myMoveNeededFlag = ReadFlag(aRecord, "myIsDeployMovementNeededFlag");
  myDeployableRecord = aRecord->GetMember("myDeployable", 0);
  const SYCO_UnitType* locType = myHost->GetType();
  if (myCanTargetBuildingFlag && myMoveNeededFlag && !(locType && locType->GetType() == SYCO_UnitType::TYPE_INFANTRY))
  {
    // Only a soldier walks into a building's door to deploy there.
    KC_ERROR("Only infantry can target buildings if movement is needed");
    myMoveNeededFlag = false;
  }
  // A loading game's unit: the saved state replaces the fresh one.
  if (InThisLoad("ZAVG_SupportAbility"))
    LoadMembers();
  CheckLoadedState();
  return true;
}

void ZAVG_SupportAbility::PendOrReady()
{
  // Pending needs an owner, because Complete charges the damage and the support to that player. An
  // ownerless unit goes straight back to ready.
  if (myHost->GetOwner())
  {
    myState = STATE_PENDING;
    TellPending();
  }
  else
    EnterReady();
}

bool ZAVG_SupportAbility::Activate(const KC_Vector3f& aPosition, const KC_Vector3f& aDirection)
{
  if (!CanTargetPosition(aPosition))
    return false;
  // A pending ability may be given a new target; while processing or recharging the call is
  // accepted without effect.
  if (myState != STATE_READY && myState != STATE_PENDING)
    return true;
  // Without a deployable there is nothing to wait for: the support is called at once and the
  // recharge begins.
  if (!myIsDeployableFlag)
  {
    if (ZAR_Player* locOwner = myHost->GetOwner())
      (void)locOwner->GetSupport().UseAsSpecialAbility(mySupportHash, aPosition, aDirection.x, aDirection.y,
                                                       aDirection.z);
    StartRecharge();
    return true;
  }
  myTargetPosition = aPosition;
  myTargetDirection = aDirection;
  if (myMoveNeededFlag)
  {
    myHost->ClearOrders();
    (void)myHost->LeaveRelations(aPosition);
    ZAR_Mover* locMover = myHost->GetMover();
    // If the move is refused, the state stays as it was.
    if (!locMover || !locMover->MoveToPosition(aPosition, 100.0f, 0.0f, 0.0f, false, -1))
      return true;
  }
  PendOrReady();
  return true;
}

bool ZAVG_SupportAbility::Activate(ZAR_Unit* aUnit)
{
  if (!CanTargetUnit(aUnit))
    return false;
  // The unit's position is taken once and not followed. The call goes through the position check
  // too, so the record must allow areas as well as this unit type, and the range applies.
  return Activate(aUnit->GetPosition(), KC_Vector3f(0.0f, 0.0f, 1.0f));
}

bool ZAVG_SupportAbility::ActivateBuilding(ZAVG_Agent* aBuilding)
{
  if (!ZAVG_AbstractAbility::ActivateBuilding(aBuilding))
    return false;
  const ZAVG_Building* locBuilding = dynamic_cast<const ZAVG_Building*>(aBuilding);
  myTargetBuildingId = locBuilding ? (int)locBuilding->GetBuildingId() : -1;
  if (!IsReady() || !myIsDeployableFlag)
    return true;
  myTargetPosition = aBuilding->GetPosition();
  myTargetDirection = KC_Vector3f(0.0f, 0.0f, 1.0f);
  ZAR_Mover* locMover = myHost->GetMover();
  // The target becomes the mover's own destination at the entrance, because Update measures the
  // arrival against this point and the building's centre could lie too far away.
  if (myMoveNeededFlag && locMover && locBuilding && locBuilding->MoveToAccessPoint(*locMover) &&
      locMover->IsMoving() && locMover->GetTarget())
    myTargetPosition = locMover->GetTarget()->GetPosition();
  PendOrReady();
  return true;
}

bool ZAVG_SupportAbility::Activate(ZAVG_GameObject_Destroyable* anObject)
{
  if (!anObject || !CanTargetBuilding(anObject->GetPosition()))
    return false;
  ZAR_Mover* locMover = myHost->GetMover();
  if (!locMover)
  {
    KC_ERROR("No mover found for unit id %d.", (int)myHost->GetId());
    return true;
  }
  myTargetObjectKey = (int)anObject->GetKey();
  myTargetDirection = KC_Vector3f(0.0f, 0.0f, 1.0f);
  // The unit deploys at the object, or where the object's nearest
  // triangle of the mover's mesh meets the way to it.
  KC_Vector3f locPoint = anObject->GetPosition();
  // An object usually stands on ground the mover cannot enter, so a reachable spot at its edge is
  // worked out.
  if (!locMover->IsPassable(locPoint))
  {
    ZAVO_EdgeTriangle* locTriangle = locMover->GetClosestTriangle(locPoint);
    if (!locTriangle)
      KC_ERROR("ZAVG_SupportAbility: no path map found for unit %d; it goes for the object itself",
               (int)myHost->GetId());
    else
    {
      KC_Vector2f locCorners[3];
      locTriangle->GetTriangleVertices(locCorners);
      const KC_Vector2f locSpot =
        DeployPointOnTriangle(KC_Vector2f(locPoint.x, locPoint.z), locCorners, locTriangle->GetCentre());
      const SYCO_Map* locMap = ZAR_Shooter::GetTerrain();
      locPoint = KC_Vector3f(locSpot.x, locMap ? locMap->GetY(locSpot.x, locSpot.y, false, true) : locPoint.y,
                             locSpot.y);
    }
  }
  if (locMover->MoveToPosition(locPoint, 0.0f, 0.0f, 0.0f, false, -1) && locMover->IsMoving() &&
      locMover->GetTarget())
    locPoint = locMover->GetTarget()->GetPosition();
  // Stores where the mover is really heading, if it accepted the order, so that the arrival test
  // in Update can succeed.
  myTargetPosition = locPoint;
  PendOrReady();
  return true;
}

// Finds where the line from the object to the triangle's centre first enters the triangle and goes
// 0.1 further in. For an object at (0, 0), corners (4, -3), (4, 3), (10, 0) and centre (6, 0), the
// first edge is met at t = 24/36, which is (4, 0), and the result is (4.1, 0).
KC_Vector2f ZAVG_SupportAbility::DeployPointOnTriangle(const KC_Vector2f& anObject, const KC_Vector2f someCorners[3],
                                                       const KC_Vector2f& aCentre)
{
  const float rx = aCentre.x - anObject.x, ry = aCentre.y - anObject.y;
  // Valid crossings lie between 0 and 1, so 2 stands for none found.
  float locBest = 2.0f;
  for (int k = 0; k < 3; ++k)
  {
    const KC_Vector2f& a = someCorners[k];
    const KC_Vector2f& b = someCorners[(k + 1) % 3];
    const float ex = b.x - a.x, ey = b.y - a.y;
    const float locDenominator = rx * ey - ry * ex;
    // The line runs parallel to this edge, or the object lies on the centre; dividing would give a
    // meaningless crossing.
    if (std::fabs(locDenominator) < 1e-12f)
      continue;
    const float ax = a.x - anObject.x, ay = a.y - anObject.y;
    const float t = (ax * ey - ay * ex) / locDenominator;
    const float u = (ax * ry - ay * rx) / locDenominator;
    // t is the place along the way to the centre and u the place along the edge; both must lie
    // within their segments. The smallest t is the side facing the object.
    if (t >= 0.0f && t <= 1.0f && u >= 0.0f && u <= 1.0f && t < locBest)
      locBest = t;
  }
  // No edge is crossed when the object already lies inside the triangle.
  if (locBest > 1.0f)
    return aCentre;
  const KC_Vector2f locCrossing(anObject.x + locBest * rx, anObject.y + locBest * ry);
  const float dx = aCentre.x - locCrossing.x, dy = aCentre.y - locCrossing.y;
  const float d = std::sqrt(dx * dx + dy * dy);
  // A step of 0.1 would overshoot the centre, and at distance 0 the division below would fail.
  if (d <= 0.1f)
    return aCentre;
  return KC_Vector2f(locCrossing.x + 0.1f * dx / d, locCrossing.y + 0.1f * dy / d);
}

void ZAVG_SupportAbility::Deploy(const KC_Vector3f& aPosition)
{
  // The state is set before the deployable is made because Complete acts only while processing.
  myState = STATE_PROCESSING;
  TellProcessing();
  ZAR_Game* locGame = myHost->GetGame();
  ZAVG_Deployable* locDeployable =
    locGame ? locGame->GetPlayers().GetDeployables().CreateDeployable(myDeployableRecord, aPosition,
                                                                       myHost->GetOwner(), this)
            : nullptr;
  if (!locDeployable)
  {
    // Nothing to wait for (the list logged why): ready again.
    myDeployableIndex = -1;
    EnterReady();
    return;
  }
  myDeployableIndex = locDeployable->GetIndex();
}

void ZAVG_SupportAbility::Update()
{
  ZAVG_AbstractAbility::Update();
  if (!myIsDeployableFlag || myState != STATE_PENDING)
    return;
  // Without a needed move, the stored target is used directly and the unit's own position does not
  // matter.
  if (!myMoveNeededFlag)
  {
    Deploy(myTargetPosition);
    return;
  }
  const ZAR_Mover* locMover = myHost->GetMover();
  if (!locMover || locMover->IsMoving())
    return;
  const KC_Vector3f p = myHost->GetPosition();
  const float dx = p.x - myTargetPosition.x, dz = p.z - myTargetPosition.z;
  // Within 4 units of the target on the ground, the unit deploys where it stands: offsets of 3 and
  // 2 give 13 and pass, 3 and 3 give 18 and do not. A unit that halts farther away stays pending.
  if (dx * dx + dz * dz <= 16.0f)
    Deploy(p);
}

void ZAVG_SupportAbility::OnDeployableDone(ZAVG_Deployable& aDeployable)
{
  // The index is read first, and the field is cleared so that Complete does not remove the
  // deployable while it is still reporting. The removal comes last, and aDeployable is not used
  // after it.
  const int locIndex = aDeployable.GetIndex();
  myDeployableIndex = -1;
  (void)Complete();
  // A deployable that is done leaves the match (the players are told).
  if (ZAR_Game* locGame = myHost->GetGame())
    (void)locGame->GetPlayers().GetDeployables().RemoveDeployables(locIndex);
}

void ZAVG_SupportAbility::RemoveDeployable()
{
  if (myDeployableIndex < 0)
    return;
  const int locIndex = myDeployableIndex;
  // Cleared before the removal, so a second call finds nothing to remove.
  myDeployableIndex = -1;
  if (ZAR_Game* locGame = myHost->GetGame())
    (void)locGame->GetPlayers().GetDeployables().RemoveDeployables(locIndex);
}

bool ZAVG_SupportAbility::Complete()
{
  ZAR_Player* locOwner = myHost->GetOwner();
  // Also answers true when there is nothing to complete, so the result does not tell whether the
  // support was called.
  if (!myIsDeployableFlag || myState != STATE_PROCESSING || !locOwner)
    return true;
  ZAR_Game* locGame = myHost->GetGame();
  // The fraction is cut off: 12.9 deals 12.
  const int locDamage = (int)myAgentDirectDamage;
  if (myTargetBuildingId > 511)
  {
    // The building is looked up by id at this late point because it may have fallen while the
    // deployable was at work; then there is no damage to deal.
    if (ZAVG_Building* locBuilding =
          locGame ? dynamic_cast<ZAVG_Building*>(locGame->GetBuildings().FindBuildingById(myTargetBuildingId)) : nullptr)
      locBuilding->TakeDamage(locDamage, myHost->GetId(), -1, locOwner->GetInterface(), -1, true);
    // Reset so that a later use on another kind of target does not damage this building again. The
    // object key below is treated alike.
    myTargetBuildingId = -1;
  }
  if (myTargetObjectKey > 0)
  {
    // The object is found through its save key, and the cast turns a missing instance into null.
    SYCO_PersistentBase* locFound = ZAVG_GameObject_Destroyable::GetDatabase().FindInstance(
      "ZAVG_GameObject_Destroyable", (uint32_t)myTargetObjectKey);
    if (ZAVG_GameObject_Destroyable* locObject = dynamic_cast<ZAVG_GameObject_Destroyable*>(locFound))
      locObject->TakeDamage(locDamage);
    myTargetObjectKey = -1;
  }
  RemoveDeployable();
  (void)locOwner->GetSupport().UseAsSpecialAbility(mySupportHash, myTargetPosition, myTargetDirection.x,
                                                   myTargetDirection.y, myTargetDirection.z);
  if (SYCO_IPlayer* locInterface = myHost->GetOwnerInterface())
    locInterface->ResetSpecialAbility(myHost->GetId(), (int)myAbilityId);
  StartRecharge();
  return true;
}

// ---- Component ---------------------------------------------------------------------------

ZAVG_SpecialAbility::ZAVG_SpecialAbility(ZAR_Unit* aHost) : ZAR_UnitParasite(aHost), myAbilities(2, 1) {}

ZAVG_SpecialAbility::~ZAVG_SpecialAbility()
{
  // The component owns its abilities. Deleting a support ability here also takes its deployable
  // out of the match.
  for (int i = 0; i < myAbilities.Count(); ++i)
    delete myAbilities[i];
  myAbilities.RemoveAll();
}

ZAVG_SpecialAbility* ZAVG_SpecialAbility::Create(ZAR_Unit* aHost, const Zek* aRecord)
{
  const Zek* locList = aRecord ? aRecord->GetMember("mySpecialAbilities", 0) : nullptr;
  if (!aHost || !locList)
  {
    KC_ERROR("ZAVG_SpecialAbility::Create(): no mySpecialAbilities");
    return nullptr;
  }
  ZAVG_SpecialAbility* locComponent = new ZAVG_SpecialAbility(aHost);
  for (int i = 0; i < locList->GetNumMembers(); ++i)
  {
    // The place in this list goes into the save key. Skipped entries still use up their number, so
    // the keys of the others do not shift, but reordering the record would change them.
    const Zek* locRecord = locList->GetMember((unsigned)i);
    if (!locRecord)
      continue;
    ZAVG_AbstractAbility* locAbility = nullptr;
    // Saved under a key from the unit's and the ability's place.
    auto locKey = [&](const char* aTypeName) { return ZAVG_AbstractAbility::KeyFor(aTypeName, aHost->GetKey(), i); };
    const uint32_t locKind = locRecord->GetTypeHash();
    // The weapon kind runs Init inside its own Create; the other kinds are built first and
    // initialised together below.
    if (locKind == KC_Adler32Hash("ShooterAbility"))
      locAbility = ZAVG_SpecialShooter::Create(aHost, locRecord, locKey("ZAVG_SpecialShooter"));
    else
    {
      if (locKind == KC_Adler32Hash("ModeAbility"))
        locAbility = new ZAVG_ModeAbility(aHost, locKey("ZAVG_ModeAbility"));
      else if (locKind == KC_Adler32Hash("HealingAbility"))
        locAbility = new ZAVG_HealingAbility(aHost, locKey("ZAVG_HealingAbility"));
      else if (locKind == KC_Adler32Hash("CloudAbility"))
        locAbility = new ZAVG_CloadAbility(aHost, locKey("ZAVG_CloadAbility"));
      else if (locKind == KC_Adler32Hash("SupportAbility"))
        locAbility = new ZAVG_SupportAbility(aHost, locKey("ZAVG_SupportAbility"));
      else
      {
        KC_DEBUG("ZAVG_SpecialAbility::Create(): ability %u of a kind this server does not build is skipped",
                 locRecord->GetNameHash());
        // An unknown kind costs the unit just that one ability, unlike a known kind whose record
        // is refused.
        continue;
      }
      if (!locAbility->Init(locRecord))
      {
        delete locAbility;
        locAbility = nullptr;
      }
    }
    if (!locAbility)
    {
      // One refused record discards the whole component. The delete also frees the abilities built
      // so far.
      delete locComponent;
      return nullptr;
    }
    locComponent->myAbilities.Add(locAbility);
  }
  return locComponent;
}

bool ZAVG_SpecialAbility::ParasiteUpdate()
{
  for (int i = 0; i < myAbilities.Count(); ++i)
    myAbilities[i]->Update();
  return true;
}

ZAVG_AbstractAbility* ZAVG_SpecialAbility::FindAbility(uint32_t anId) const
{
  // Ids are name hashes of the records; if two are equal, the earlier one in the list is returned.
  for (int i = 0; i < myAbilities.Count(); ++i)
    if (myAbilities[i]->GetAbilityId() == anId)
      return myAbilities[i];
  return nullptr;
}

ZAVG_AbstractAbility* ZAVG_SpecialAbility::GetAbility(int anIndex) const
{
  // An index out of range gives null, so callers may probe without knowing the count.
  return anIndex >= 0 && anIndex < myAbilities.Count() ? myAbilities[anIndex] : nullptr;
}

void ZAVG_SpecialAbility::CancelPendingAll()
{
  for (int i = 0; i < myAbilities.Count(); ++i)
    myAbilities[i]->CancelPending();
}

void ZAVG_SpecialAbility::ReportAll()
{
  for (int i = 0; i < myAbilities.Count(); ++i)
    myAbilities[i]->ReportState();
}

void ZAVG_SpecialAbility::ForwardShooterFired(uint32_t aShooterHash, int aRoundsLeft)
{
  // The report goes to all abilities, and each one decides by the weapon's hash whether the shot
  // was its own.
  for (int i = 0; i < myAbilities.Count(); ++i)
    myAbilities[i]->OnShooterFired(aShooterHash, aRoundsLeft);
}
