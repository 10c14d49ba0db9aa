#include "zavg_specialability.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "ki_time.h"
#include "syco_iplayer.h"
#include "syco_map.h"
#include "syco_missioninfo.h"
#include "syco_unittype.h"
#include "zar_game.h"
#include "zar_multipleshooter.h"
#include "zar_playercontainer.h"
#include "zar_shooter.h"
#include "zar_unit.h"
#include "zar_unitcontainer.h"
#include "zavg_agent.h"
#include "zavg_destroyable.h"
#include "zek.h"

#include <algorithm>
#include <cmath>

namespace
{
  ZAR_UnitContainer* UnitTableOf(const ZAR_Unit* aUnit)
  {
    ZAR_PlayerContainer* locPlayers = aUnit ? aUnit->GetPlayerContainer() : nullptr;
    ZAR_Game* locGame = locPlayers ? locPlayers->GetGame() : nullptr;
    return locGame ? locGame->GetUnits() : nullptr;
  }

  ZAVG_SpecialAbility* AbilitiesOf(const ZAR_Unit* aUnit)
  {
    return aUnit ? aUnit->GetSpecialAbilityComponent() : nullptr;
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
  myDefensiveFlag = !(locType && KC_Adler32Hash(locType) == KC_Adler32Hash("OFFENSIVE"));
  return true;
}

bool ZAVG_AbstractAbility::CanTargetBuilding(const KC_Vector3f& aPosition) const
{
  if (!myCanTargetBuildingFlag)
    return false;
  return !(myRange > 0.0f) || (aPosition - myHost->GetPosition()).Length() < myRange;
}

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
  if (SYCO_IPlayer* locOwner = myHost->GetOwnerInterface())
    locOwner->EnableSpecialAbility(myHost->GetId(), (int)myAbilityId);
}

void ZAVG_AbstractAbility::Update()
{
  if (myState == STATE_RECHARGING && KI_Time::ourCurrentTime > myReadyTime)
    EnterReady();
}

void ZAVG_AbstractAbility::StartRecharge()
{
  myState = STATE_RECHARGING;
  const int locLevel = myHost->GetExperienceLevel();
  const SYCO_UnitType* locType = myHost->GetType();
  float locFactor = locType ? locType->GetReloadTimeMultiplier(locLevel) : 1.0f;
  ZAR_PlayerContainer* locPlayers = myHost->GetPlayerContainer();
  ZAR_Game* locGame = locPlayers ? locPlayers->GetGame() : nullptr;
  if (const SYCO_MissionInfo* locMission = locGame ? locGame->GetMissionInfo() : nullptr)
    locFactor *= locMission->GetReloadTimeMultiplier(locLevel);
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
  if (myState == STATE_READY)
    locOwner->EnableSpecialAbility(myHost->GetId(), (int)myAbilityId);
  else
    locOwner->ResetSpecialAbility(myHost->GetId(), (int)myAbilityId);
}

void ZAVG_AbstractAbility::CancelPending()
{
  if (myState != STATE_PENDING)
    return;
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
  float locDistance = 4.0f * myHost->GetRadius();
  for (int i = 0; i < locMates.Count(); ++i)
  {
    ZAR_Unit* locMate = locMates[i];
    const ZAVG_SpecialAbility* locTheirs = AbilitiesOf(locMate);
    if (!locMate || locMate == myHost || !locMate->HasMover() || (locTheirs && locTheirs->FindAbility(myAbilityId)))
      continue;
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

ZAVG_SpecialShooter* ZAVG_SpecialShooter::Create(ZAR_Unit* aHost, const Zek* aRecord)
{
  if (!aHost)
    return nullptr;
  ZAVG_SpecialShooter* locAbility = new ZAVG_SpecialShooter(aHost);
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
  return true;
}

ZAR_Shooter* ZAVG_SpecialShooter::FindWeapon() const
{
  const ZAR_MultipleShooter* locGroup = myHost->GetShooterGroup();
  return locGroup ? locGroup->FindShooterByDefinition(myShooterHash) : nullptr;
}

bool ZAVG_SpecialShooter::Use(TargetKind aKind, const KC_Vector3f& aPoint, uint16_t anAgentId)
{
  ZAR_Shooter* locWeapon = IsReady() ? FindWeapon() : nullptr;
  if (!locWeapon)
    return true;
  ZAR_MultipleShooter* locGroup = myHost->GetShooterGroup();
  myHost->StopMover();
  locGroup->StopAttack();
  ZAR_Shooter* locLinked = myForceShooterReload ? locGroup->GetPrimaryShooter() : nullptr;
  if (aKind == TARGET_AGENT)
  {
    if (myHost->GetFireBehaviour() != 2)
      (void)locGroup->SetTarget(anAgentId, false, true, false, nullptr);
    (void)locWeapon->SetTarget(anAgentId, true, true, false, locLinked);
  }
  else
    (void)locWeapon->SetTarget(aPoint, true, true, false, locLinked);
  myState = STATE_PENDING;
  GatherSquad();
  if (SYCO_IPlayer* locOwner = myHost->GetOwnerInterface())
    locOwner->SpecialAbilityPending(myHost->GetId(), (int)myAbilityId);
  return true;
}

bool ZAVG_SpecialShooter::Activate(ZAVG_GameObject_Destroyable* anObject)
{
  if (!ZAVG_AbstractAbility::Activate(anObject))
    return false;
  KC_Vector3f locPoint;
  anObject->GetAimPoint(locPoint);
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
    locWeapon->StopAttack(true);
    locWeapon->StartReload();
  }
  if (myFinishedFlag)
    StartRecharge();
  else
    EnterReady();
}

// ---- Component ---------------------------------------------------------------------------

ZAVG_SpecialAbility::ZAVG_SpecialAbility(ZAR_Unit* aHost) : ZAR_UnitParasite(aHost), myAbilities(2, 1) {}

ZAVG_SpecialAbility::~ZAVG_SpecialAbility()
{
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
    const Zek* locRecord = locList->GetMember((unsigned)i);
    if (!locRecord)
      continue;
    if (locRecord->GetTypeHash() != KC_Adler32Hash("ShooterAbility"))
    {
      // Modes, heals, clouds and supports are carried by the record only.
      KC_DEBUG("ZAVG_SpecialAbility::Create(): ability %u of a kind this server does not build is skipped",
               locRecord->GetNameHash());
      continue;
    }
    ZAVG_SpecialShooter* locAbility = ZAVG_SpecialShooter::Create(aHost, locRecord);
    if (!locAbility)
    {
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
  for (int i = 0; i < myAbilities.Count(); ++i)
    if (myAbilities[i]->GetAbilityId() == anId)
      return myAbilities[i];
  return nullptr;
}

ZAVG_AbstractAbility* ZAVG_SpecialAbility::GetAbility(int anIndex) const
{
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
  for (int i = 0; i < myAbilities.Count(); ++i)
    myAbilities[i]->OnShooterFired(aShooterHash, aRoundsLeft);
}
