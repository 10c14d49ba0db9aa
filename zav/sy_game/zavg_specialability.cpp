#include "zavg_specialability.h"

#include "kc_debug.h"
#include "ki_time.h"
#include "syco_iplayer.h"
#include "syco_missioninfo.h"
#include "syco_unittype.h"
#include "zar_cloud.h"
#include "zar_game.h"
#include "zar_player.h"
#include "zar_playercontainer.h"
#include "zar_unit.h"
#include "zar_unitcontainer.h"
#include "zar_unitparasite.h"
#include "zavg_gameobject.h"
#include "zavo_state.h"
#include "zek.h"

#include <algorithm>
#include <cmath>

namespace
{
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
    return KC_Vector3f(aPoint.x + o.z * s + o.x * c, aPoint.y + o.y, aPoint.z + o.z * c - o.x * s);
  }
}

// ---- ZAVG_AbstractAbility ------------------------------------------------------------------

ZAVG_AbstractAbility::ZAVG_AbstractAbility(ZAR_Unit& aHost)
  : myRechargeTime(0.0f),
    myInitRechargeTime(0.0f),
    myRange(0.0f),
    myReadyTime(0.0f),
    myCanTargetAreaFlag(false),
    myCanTargetUnitFlag(false),
    myCanTargetInfantryFlag(false),
    myCanTargetArmorFlag(false),
    myCanTargetCopterFlag(false),
    myCanTargetHeavyArmorFlag(false),
    myCanTargetBuildingFlag(false),
    myId(0xFFFFFFFFu),
    myHost(aHost),
    myState(STATE_RECHARGING),
    myDefensiveFlag(true),
    myRechargeDuration(0.0f)
{
}

float ZAVG_AbstractAbility::Now() const
{
  return KI_Time::ourCurrentTime;
}

void ZAVG_AbstractAbility::Tell(bool (SYCO_IPlayer::*anEvent)())
{
  if (SYCO_IPlayer* locOwner = myHost.GetOwnerInterface())
    (locOwner->*anEvent)();
}

bool ZAVG_AbstractAbility::Init(const Zek* aRecord)
{
  const Zek* locVisual = aRecord ? aRecord->GetMember("myVisualRep", 0) : nullptr;
  if (!locVisual)
  {
    KC_ERROR("ZAVG_AbstractAbility::Init(): the ability record has no myVisualRep");
    return false;
  }
  const char* locType = locVisual->GetMember("myType", 0) ? locVisual->GetMemberValue("myType", 0) : nullptr;
  myDefensiveFlag = !(locType && std::string(locType) == "OFFENSIVE");
  myRechargeTime = ReadFloat(aRecord, "myRechargeTime");
  myInitRechargeTime = ReadFloat(aRecord, "myInitRechargeTime");
  myRange = ReadFloat(aRecord, "myRange");
  myReadyTime = Now() + myInitRechargeTime;
  myCanTargetAreaFlag = ReadFlag(aRecord, "myCanTargetAreaFlag");
  myCanTargetUnitFlag = ReadFlag(aRecord, "myCanTargetUnitFlag");
  myCanTargetInfantryFlag = ReadFlag(aRecord, "myCanTargetInfantryUnitFlag");
  myCanTargetArmorFlag = ReadFlag(aRecord, "myCanTargetArmorUnitFlag");
  myCanTargetCopterFlag = ReadFlag(aRecord, "myCanTargetCopterUnitFlag");
  myCanTargetHeavyArmorFlag = ReadFlag(aRecord, "myCanTargetHeavyArmorFlag");
  myCanTargetBuildingFlag = ReadFlag(aRecord, "myCanTargetBuildingFlag");
  myId = aRecord->GetNameHash();
  return true;
}

bool ZAVG_AbstractAbility::CanTargetBuilding(const ZAVG_GameObject& anObject) const
{
  if (!myCanTargetBuildingFlag)
    return false;
  if (myRange <= 0.0f)
    return true;
  const KC_Vector3f d = anObject.GetPosition() - myHost.GetPosition();
  return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) < myRange;
}

bool ZAVG_AbstractAbility::CanTargetUnit(const ZAR_Unit& aUnit) const
{
  if (!myCanTargetUnitFlag || !aUnit.GetType())
    return false;
  switch (aUnit.GetType()->GetType())
  {
  case 0:
    return myCanTargetCopterFlag;
  case 1:
    return myCanTargetArmorFlag;
  case 2:
    return myCanTargetInfantryFlag;
  case 3:
    return myCanTargetHeavyArmorFlag;
  default:
    return false;
  }
}

bool ZAVG_AbstractAbility::CanTargetPosition(const KC_Vector3f& aPosition, const KC_Vector3f&) const
{
  if (!myCanTargetAreaFlag)
    return false;
  if (myRange <= 0.0f)
    return true;
  const KC_Vector3f d = aPosition - myHost.GetPosition();
  return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) < myRange;
}

void ZAVG_AbstractAbility::Update()
{
  if (myState == STATE_RECHARGING && Now() > myReadyTime)
  {
    myState = STATE_READY;
    Tell(&SYCO_IPlayer::EnableSpecialAbility);
  }
}

void ZAVG_AbstractAbility::StartRecharge()
{
  myState = STATE_RECHARGING;
  const int locLevel = myHost.GetExperienceLevel();
  const float locType = myHost.GetType() ? myHost.GetType()->GetReloadTimeMultiplier(locLevel) : 1.0f;
  ZAR_PlayerContainer* locPlayers = myHost.GetPlayerContainer();
  const SYCO_MissionInfo* locMission = locPlayers && locPlayers->GetGame() ? locPlayers->GetGame()->GetMissionInfo() : nullptr;
  const float locMissionFactor = locMission ? locMission->GetReloadTimeMultiplier(locLevel) : 1.0f;
  myRechargeDuration = locType * locMissionFactor * myRechargeTime;
  myReadyTime = Now() + myRechargeDuration;
  Tell(&SYCO_IPlayer::ResetSpecialAbility);
}

void ZAVG_AbstractAbility::ReportState()
{
  if (myState == STATE_READY)
    Tell(&SYCO_IPlayer::EnableSpecialAbility);
  else
    Tell(&SYCO_IPlayer::ResetSpecialAbility);
}

void ZAVG_AbstractAbility::CancelPending()
{
  if (myState != STATE_PENDING)
    return;
  myState = STATE_READY;
  Tell(&SYCO_IPlayer::EnableSpecialAbility);
  myReadyTime = Now();
}

// ---- ZAVG_ModeAbility -------------------------------------------------------------------------

bool ZAVG_ModeAbility::Init(const Zek* aRecord)
{
  if (!ZAVG_AbstractAbility::Init(aRecord))
    return false;
  const char* locName = aRecord->GetMember("myStateName", 0) ? aRecord->GetMemberValue("myStateName", 0) : nullptr;
  myStateName = locName ? locName : "";
  myStateId = KC_Adler32Hash(myStateName.c_str());
  return true;
}

bool ZAVG_ModeAbility::Activate()
{
  if (myState != STATE_READY)
    return false;
  if (!SetUnitState(&myHost, myStateId, 0.0f))
  {
    KC_ERROR("DESIGNTEAM: Invalid state name %s scripted in mode special ability parasite", myStateName.c_str());
    return false;
  }
  myState = STATE_PROCESSING;
  Tell(&SYCO_IPlayer::SpecialAbilityStartProcessing);
  return true;
}

void ZAVG_ModeAbility::Update()
{
  // The unit left the mode's state (the game objects tell no listeners
  // here: the ability looks each step).
  if (myState == STATE_PROCESSING &&
      (!myHost.GetCurrentState() || myHost.GetCurrentState()->GetId() != myStateId))
    StartRecharge();
  ZAVG_AbstractAbility::Update();
}

void ZAVG_ModeAbility::StartRecharge()
{
  if (myState == STATE_PROCESSING)
  {
    myState = STATE_RECHARGING;
    (void)SetUnitDefaultState(&myHost, 0.0f);
  }
  ZAVG_AbstractAbility::StartRecharge();
}

bool ZAVG_ModeAbility::Complete()
{
  StartRecharge();
  return true;
}

// ---- ZAVG_HealingAbility ---------------------------------------------------------------------

ZAVG_HealingAbility::ZAVG_HealingAbility(ZAR_Unit& aHost)
  : ZAVG_AbstractAbility(aHost),
    myTargetUnit(ZAR_Unit::NO_UNIT),
    myMoveIntoRangeFlag(false),
    myHealingRange(0.0f),
    myHealingValue(0)
{
}

bool ZAVG_HealingAbility::Init(const Zek* aRecord)
{
  if (!ZAVG_AbstractAbility::Init(aRecord))
    return false;
  myMoveIntoRangeFlag = ReadFlag(aRecord, "myMoveIntoRangeFlag");
  myHealingRange = ReadFloat(aRecord, "myHealingRange");
  myHealingValue = aRecord->GetMember("myHealingValue", 0) ? aRecord->GetMemberValueInt("myHealingValue", 0) : 0;
  return true;
}

float ZAVG_HealingAbility::Reach(const ZAR_Unit& aTarget) const
{
  return std::max(myHealingRange, myHost.GetRadius() + aTarget.GetRadius() + 4.0f);
}

bool ZAVG_HealingAbility::Activate()
{
  if (IsReady() && myDefensiveFlag)
  {
    myHost.Heal(myHealingValue);
    StartRecharge();
  }
  return true;
}

bool ZAVG_HealingAbility::Activate(ZAR_Unit& aUnit)
{
  if (!CanTargetUnit(aUnit))
    return false;
  if (!IsReady())
    return true;
  if (myMoveIntoRangeFlag)
  {
    const KC_Vector3f d = aUnit.GetPosition() - myHost.GetPosition();
    if (std::sqrt(d.x * d.x + d.z * d.z) > Reach(aUnit))
    {
      myTargetUnit = aUnit.GetId();
      myHost.ClearOrders();
      if (!myHost.HasMover())
        return false;
      (void)myHost.LeaveRelations(aUnit.GetPosition());
      myHost.FollowUnit(aUnit.GetId(), 0.0f);
      myState = STATE_PENDING;
      Tell(&SYCO_IPlayer::SpecialAbilityPending);
      return true;
    }
  }
  aUnit.ChangeHealth(myHealingValue, myHost.GetOwnerInterface(), 0, &myHost);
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
  ZAR_PlayerContainer* locPlayers = myHost.GetPlayerContainer();
  ZAR_UnitContainer* locUnits = locPlayers && locPlayers->GetGame() ? locPlayers->GetGame()->GetUnits() : nullptr;
  ZAR_Unit* locTarget = locUnits ? locUnits->GetUnit(myTargetUnit) : nullptr;
  if (!locTarget)
  {
    myState = STATE_READY;
    Tell(&SYCO_IPlayer::EnableSpecialAbility);
    return;
  }
  const KC_Vector3f d = locTarget->GetPosition() - myHost.GetPosition();
  if (std::sqrt(d.x * d.x + d.z * d.z) <= Reach(*locTarget) && myHost.HasMover())
  {
    myHost.Stop();
    locTarget->ChangeHealth(myHealingValue, myHost.GetOwnerInterface(), 0, &myHost);
    StartRecharge();
  }
}

// ---- ZAVG_CloadAbility -------------------------------------------------------------------------

ZAVG_CloadAbility::ZAVG_CloadAbility(ZAR_Unit& aHost)
  : ZAVG_AbstractAbility(aHost),
    myCloud(nullptr),
    myModelTimeToLive(0.0f),
    myNumberSpawns(0),
    myTimeBetweenSpawns(0.0f),
    mySpawnCount(0),
    myNextSpawnTime(-1.0f)
{
}

bool ZAVG_CloadAbility::Init(const Zek* aRecord)
{
  if (!ZAVG_AbstractAbility::Init(aRecord))
    return false;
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
  return true;
}

bool ZAVG_CloadAbility::Spawn()
{
  ZAR_Player* locOwner = myHost.GetOwner();
  ZAR_CloudContainer* locClouds = ZAR_CloudContainer::GetInstance();
  if (!locOwner || !locClouds)
    return false;
  const float h = myHost.GetBodyHeading();
  const KC_Vector3f locAt = Offset(myHost.GetPosition(), myCloudOffset, h);
  ++mySpawnCount;
  myNextSpawnTime = Now() + myTimeBetweenSpawns;
  if (!locClouds->SpawnCloud(myCloud, locAt, locOwner, -1))
    return false;
  if (ZAR_PlayerContainer* locPlayers = myHost.GetPlayerContainer())
    (void)locPlayers->CreateGenericModel(myModel.c_str(), Offset(myHost.GetPosition(), myModelOffset, h),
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
  {
    myState = STATE_READY;
    Tell(&SYCO_IPlayer::EnableSpecialAbility);
  }
  if (mySpawnCount >= myNumberSpawns)
    myNextSpawnTime = -1.0f;
  return true;
}

void ZAVG_CloadAbility::StartRecharge()
{
  myReadyTime = Now() + myRechargeTime;
  myRechargeDuration = myRechargeTime;
  myState = STATE_RECHARGING;
  Tell(&SYCO_IPlayer::ResetSpecialAbility);
}

void ZAVG_CloadAbility::Update()
{
  ZAVG_AbstractAbility::Update();
  if (myState != STATE_RECHARGING || myNextSpawnTime <= 0.0f || Now() < myNextSpawnTime)
    return;
  if (!Spawn())
  {
    myState = STATE_READY;
    Tell(&SYCO_IPlayer::EnableSpecialAbility);
  }
  if (mySpawnCount >= myNumberSpawns)
    myNextSpawnTime = -1.0f;
}

// ---- ZAVG_SpecialAbility ------------------------------------------------------------------------

ZAVG_SpecialAbility* ZAVG_SpecialAbility::Create(ZAR_Unit* aHost, const Zek* aRecord)
{
  const Zek* locList = aRecord ? aRecord->GetMember("mySpecialAbilities", 0) : nullptr;
  if (!aHost || !locList)
  {
    KC_ERROR("ZAVG_SpecialAbility::Create(): the record has no mySpecialAbilities");
    return nullptr;
  }
  ZAVG_SpecialAbility* locComponent = new ZAVG_SpecialAbility(aHost);
  for (int i = 0; i < locList->GetNumMembers(); ++i)
  {
    const Zek* r = locList->GetMember((unsigned)i);
    if (!r)
      continue;
    ZAVG_AbstractAbility* a = nullptr;
    if (r->IsType("ModeAbility"))
      a = new ZAVG_ModeAbility(*aHost);
    else if (r->IsType("HealingAbility"))
      a = new ZAVG_HealingAbility(*aHost);
    else if (r->IsType("CloudAbility"))
      a = new ZAVG_CloadAbility(*aHost);
    else
    {
      KC_DEBUG("ZAVG_SpecialAbility::Create(): ability kind of record %d is not built by this server", i);
      continue;
    }
    if (!a->Init(r))
    {
      delete a;
      delete locComponent;
      return nullptr;
    }
    locComponent->myAbilities.Add(a);
  }
  return locComponent;
}

ZAVG_SpecialAbility::~ZAVG_SpecialAbility()
{
  for (ZAVG_AbstractAbility* a : myAbilities)
    delete a;
}

bool ZAVG_SpecialAbility::ParasiteUpdate()
{
  for (ZAVG_AbstractAbility* a : myAbilities)
    a->Update();
  return true;
}

ZAVG_AbstractAbility* ZAVG_SpecialAbility::FindAbility(uint32_t anId) const
{
  for (ZAVG_AbstractAbility* a : myAbilities)
    if (a->GetId() == anId)
      return a;
  return nullptr;
}

void ZAVG_SpecialAbility::CancelPendingAll()
{
  for (ZAVG_AbstractAbility* a : myAbilities)
    a->CancelPending();
}

void ZAVG_SpecialAbility::ReportAll()
{
  for (ZAVG_AbstractAbility* a : myAbilities)
    a->ReportState();
}

void ZAVG_SpecialAbility::ForwardShooterFired(uint32_t aShooterHash, int aRoundsLeft)
{
  for (ZAVG_AbstractAbility* a : myAbilities)
    a->OnShooterFired(aShooterHash, aRoundsLeft);
}
