/*
 * Runs one fortification of a perimeter point as a state machine driven by Update. An idle point
 * starts waiting once its level is current and the perimeter point is fortified; when the wait
 * runs out it drops, and SetDone creates the unit. A finished point watches that unit, goes to
 * repairing when it is hurt and back to idle when it is gone. The unit is remembered by id and
 * looked up again on each use, so its removal elsewhere shows as a failed lookup. Time, owner and
 * game are all reached through the perimeter point, which also hears of progress and results.
 */
#include "zavg_fortificationpoint.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "syco_missioninfo.h"
#include "syco_unittype.h"
#include "syco_unittypeset.h"
#include "zar_game.h"
#include "zar_unit.h"
#include "zar_unitcontainer.h"
#include "zavg_commandpoint.h"
#include "zavg_gamemode.h"
#include "zavo_fortificationtypes.h"
#include "zek.h"

#include <cmath>

SYCO_DEFINE_PERSISTENT(ZAVG_FortificationPoint)

ZAVG_FortificationPoint::ZAVG_FortificationPoint(int anId, ZAVG_PerimeterPoint* aPerimeterPoint, int aLevel,
                                                 uint32_t aKey)
  : SYCO_Persistent<ZAVG_FortificationPoint>(aKey),
    myPosition(0.0f, 0.0f, 0.0f),
    myOrientation(0.0f, 0.0f, 1.0f),
    myId(anId),
    myLevel(aLevel),
    myFortificationUnitTypes{},
    myInitialDelay(0.0f),
    myDropDelay(0.0f),
    myState(STATE_IDLE),
    myLastState(STATE_IDLE),
    myPerimeterPoint(aPerimeterPoint),
    myTimer(0.0f),
    myTimeAtLevelStart(0.0f),
    myTimeAtLastRepairBlock(0.0f),
    myUnitId(-1),
    myUnitTeam(0),
    myCurrentFortificationSpeed(0.0f),
    myPauseTimeStamp(0.0f),
    myIsPausedFlag(false),
    myScore(0.0f),
    myLastUpdateProgress(0.0f)
{
  // The id, level and perimeter point are not registered, so a load has to pass them to the
  // constructor again. The byte counts below are literals and must change together with their
  // fields; 12, for instance, is a vector of three floats.
  AddTimeMember("myTimer", myTimer);
  AddTimeMember("myTimeAtLevelStart", myTimeAtLevelStart);
  AddTimeMember("myTimeAtLastRepairBlock", myTimeAtLastRepairBlock);
  AddTimeMember("myPauseTimeStamp", myPauseTimeStamp);
  AddMemoryMember("myInitialDelay", &myInitialDelay, 4);
  AddMemoryMember("myDropDelay", &myDropDelay, 4);
  AddMemoryMember("myState", &myState, 4);
  AddMemoryMember("myLastState", &myLastState, 4);
  AddMemoryMember("myUnitId", &myUnitId, 4);
  AddMemoryMember("myUnitTeam", &myUnitTeam, 4);
  AddMemoryMember("myCurrentFortificationSpeed", &myCurrentFortificationSpeed, 4);
  AddMemoryMember("myIsPausedFlag", &myIsPausedFlag, 1);
  AddMemoryMember("myScore", &myScore, 4);
  AddMemoryMember("myLastUpdateProgress", &myLastUpdateProgress, 4);
  AddMemoryMember("myFortificationUnitTypes", myFortificationUnitTypes, 36);
  AddMemoryMember("myPosition", &myPosition, 12);
  AddMemoryMember("myOrientation", &myOrientation, 12);
  // Comes after the registrations because it fills the registered members, replacing the initial
  // values above.
  LoadMembers();
}

ZAVG_FortificationPoint* ZAVG_FortificationPoint::Create(int anId, ZAVG_PerimeterPoint* aPerimeterPoint, int aLevel)
{
  // A missing perimeter point, game or mission carries a null down this chain, so all of these
  // cases end in the one error below.
  const ZAR_Game* locGame = aPerimeterPoint ? aPerimeterPoint->GetGame() : nullptr;
  const SYCO_MissionInfo* locMission = locGame ? locGame->GetMissionInfo() : nullptr;
  const Zek* locInstance = locMission ? locMission->FindInstance((uint32_t)anId, SYCO_MissionInfo::INSTANCE_ANY) : nullptr;
  if (!locInstance)
  {
    KC_ERROR("ZAVG_FortificationPoint::Init(): REZUVID: Failed to init FortificationPoint instance %u", (unsigned)anId);
    return nullptr;
  }
  Placement locPlacement;
  locPlacement.myPosition = KC_Vector3f(locInstance->GetMemberValueFloat("myPosition.myX", 0),
                                        locInstance->GetMemberValueFloat("myPosition.myY", 0),
                                        locInstance->GetMemberValueFloat("myPosition.myZ", 0));
  locPlacement.myDirectionX = locInstance->GetMemberValueFloat("myDirection.x", 0);
  locPlacement.myDirectionZ = locInstance->GetMemberValueFloat("myDirection.z", 0);
  const char* locType = locInstance->GetMemberValue("mySpawnedAgentType", 0);
  locPlacement.mySpawnedAgentTypeName = locType ? locType : "";
  locPlacement.mySpawnedAgentType = KC_Adler32Hash(locPlacement.mySpawnedAgentTypeName);
  return Create(anId, aPerimeterPoint, aLevel, locPlacement);
}

// Key 0 asks for a fresh key. The caller gets either a fully initialised point, which it then
// holds, or null; a point that fails Init is deleted here.
ZAVG_FortificationPoint* ZAVG_FortificationPoint::Create(int anId, ZAVG_PerimeterPoint* aPerimeterPoint, int aLevel,
                                                         const Placement& aPlacement)
{
  ZAVG_FortificationPoint* locPoint = new ZAVG_FortificationPoint(anId, aPerimeterPoint, aLevel, 0);
  if (!locPoint->Init(aPlacement))
  {
    delete locPoint;
    return nullptr;
  }
  return locPoint;
}

// Init is not run: the constructor's LoadMembers brings back position, unit types, delays and
// score. Outside a load nothing would fill them, and the initial delay would stay 0, hence the
// refusal.
ZAVG_FortificationPoint* ZAVG_FortificationPoint::CreateLoaded(int anId, ZAVG_PerimeterPoint* aPerimeterPoint,
                                                               int aLevel, uint32_t aKey)
{
  if (!SYCO_PersistenceManager::IsLoading())
  {
    KC_ERROR("ZAVG_FortificationPoint::CreateLoaded(): refused outside the loading of a save");
    return nullptr;
  }
  return new ZAVG_FortificationPoint(anId, aPerimeterPoint, aLevel, aKey);
}

bool ZAVG_FortificationPoint::Init(const Placement& aPlacement)
{
  myPosition = aPlacement.myPosition;
  // The fixed height of 1 keeps the length at 1 or more, even when both given components are 0. It
  // does not disturb the heading, which SetDone takes from x and z alone: normalising scales both
  // alike.
  KC_Vector3f locDirection(aPlacement.myDirectionX, 1.0f, aPlacement.myDirectionZ);
  const float locLength =
    std::sqrt(locDirection.x * locDirection.x + locDirection.y * locDirection.y + locDirection.z * locDirection.z);
  if (locLength > 0.0f)
    locDirection = KC_Vector3f(locDirection.x / locLength, locDirection.y / locLength, locDirection.z / locLength);
  myOrientation = locDirection;

  const ZAVO_FortificationTypes::FortificationType* locType =
    ZAVO_FortificationTypes::GetInstance().GetFortificationType(aPlacement.mySpawnedAgentType);
  if (!locType)
  {
    KC_ERROR("ZAVG_FortificationPoint::Init(): DESIGNTEAM: Failed to init FortificationPoint instance %d, "
             "spawnedAgentType was : %s",
             myId, aPlacement.mySpawnedAgentTypeName ? aPlacement.mySpawnedAgentTypeName : "");
    return false;
  }
  const ZAR_Game* locGame = myPerimeterPoint ? myPerimeterPoint->GetGame() : nullptr;
  const SYCO_UnitTypeSet* locTypes = locGame ? locGame->GetUnitTypes() : nullptr;
  // Types are stored as the loop goes, so a failure can leave the array partly filled. That does
  // no harm in Create, which deletes the point when Init fails.
  for (int i = 0; i < NUM_TEAMS; ++i)
  {
    const uint32_t locId = locType->mySpawnedAgentType[i];
    // 1 is the sum of an empty name: no fortification for that team.
    if (locId != 0 && locId != 1 && (!locTypes || !locTypes->GetUnitTypeByHash(locId)))
    {
      KC_ERROR("ZAVG_FortificationPoint::Init(): DESIGNTEAM: Invalid fortification type %u in "
               "velm/defensivefortificationtype.velm for mySpawnedAgentType %s",
               (unsigned)locId, aPlacement.mySpawnedAgentTypeName ? aPlacement.mySpawnedAgentTypeName : "");
      return false;
    }
    myFortificationUnitTypes[i] = locId;
  }
  myInitialDelay = locType->myInitialDelay;
  myDropDelay = locType->myDropDelay;
  myScore = (float)locType->myFortificationScore;
  // Written as a negated comparison so that a NaN is refused along with 0 and negative values.
  // ReportProgress and Repair divide by this delay.
  if (!(myInitialDelay > 0.0f))
  {
    KC_ERROR("ZAVG_FortificationPoint::Init(): DESIGNTEAM: myInitialDelay for a fortification is 0! CHECK YOUR VELM!");
    return false;
  }
  return true;
}

float ZAVG_FortificationPoint::Now() const
{
  const ZAR_Game* locGame = myPerimeterPoint ? myPerimeterPoint->GetGame() : nullptr;
  return locGame ? locGame->GetTime() : 0.0f;
}

// The speed is the work in excess of the mission's base value, as a fraction of it: with a base of
// 100, work of 150 gives 0.5 and work of 80 gives -0.2, which is raised to 0. A base of 0 also
// gives 0 instead of dividing by it. The team bonus is added from the second player on, even when
// the work alone yields nothing. Without a mission the speed is 0.
float ZAVG_FortificationPoint::ComputeSpeed(int aTotalWork, int aNumPlayersInZone) const
{
  const ZAR_Game* locGame = myPerimeterPoint ? myPerimeterPoint->GetGame() : nullptr;
  const SYCO_MissionInfo* locMission = locGame ? locGame->GetMissionInfo() : nullptr;
  if (!locMission)
    return 0.0f;
  const int locBaseValue = locMission->GetFortificatingBaseScoreValue();
  float locBase = locBaseValue != 0 ? (float)aTotalWork / (float)locBaseValue - 1.0f : 0.0f;
  if (locBase < 0.0f)
    locBase = 0.0f;
  if (aNumPlayersInZone > 1)
    return locBase + locMission->GetFortificatingBaseTeamPlayBonus() +
           0.03f * ((float)aNumPlayersInZone - locMission->GetFortificatingPerPlayerTeamPlayBonus());
  return locBase;
}

void ZAVG_FortificationPoint::Update(int aCurrentLevel, int aTotalWork)
{
  // Computed before the switch because WaitingStep and Repair use the value in this same update.
  myCurrentFortificationSpeed =
    ComputeSpeed(aTotalWork, myPerimeterPoint ? myPerimeterPoint->GetNumPlayersInZone() : 0);
  switch (myState)
  {
  case STATE_IDLE:
    // The level gates only the idle and waiting states; dropping, finished and repairing points
    // carry on whatever level is current. Returning here also leaves myLastState as it was.
    if (aCurrentLevel != myLevel)
      return;
    if (myPerimeterPoint && myPerimeterPoint->IsFortified())
      StartWaiting();
    break;
  case STATE_WAITING:
    if (aCurrentLevel != myLevel)
      return;
    // A wait begun by the idle case above is already recorded in myLastState when that update
    // ends. This restart is for a wait begun elsewhere, as by StartWaitingIfLevel on an idle
    // point, and gives it the full delay from now.
    if (myLastState != STATE_WAITING)
      StartWaitingIfLevel(aCurrentLevel);
    WaitingStep();
    break;
  case STATE_REPAIRING:
    RepairStep();
    break;
  case STATE_DROPPING:
    // During the drop the timer holds the time of arrival. The two fields are cleared after
    // SetDone because SetDone sets both to the current time.
    if (Now() >= myTimer)
    {
      SetDone();
      myTimer = 0.0f;
      myTimeAtLevelStart = 0.0f;
    }
    break;
  case STATE_DONE:
    UnitCheck();
    break;
  default:
    break;
  }
  myLastState = myState;
}

void ZAVG_FortificationPoint::StartWaiting()
{
  const float locNow = Now();
  myState = STATE_WAITING;
  // The timer is the moment the wait ends, not a remaining duration. A start time above 0 also
  // tells ReportProgress that there is progress to work out.
  myTimer = locNow + myInitialDelay;
  myTimeAtLevelStart = locNow;
  if (myPerimeterPoint)
    myPerimeterPoint->StartCNMHTimer(myLevel, myId);
}

void ZAVG_FortificationPoint::StartWaitingIfLevel(int aLevel)
{
  if (aLevel == myLevel && (myState == STATE_IDLE || myState == STATE_WAITING))
    StartWaiting();
}

// Moves the end and the start of the wait by the length of the pause, so the remaining time is
// unchanged: with the timer at 50, paused at 40 and resumed at 45, it becomes 55 and 10 are still
// left. The repair clock restarts at now, so the pause earns no repair.
void ZAVG_FortificationPoint::Unpause()
{
  if (myIsPausedFlag)
  {
    const float locNow = Now();
    myTimer += locNow - myPauseTimeStamp;
    myTimeAtLevelStart += locNow - myPauseTimeStamp;
    myTimeAtLastRepairBlock = locNow;
  }
  myIsPausedFlag = false;
}

void ZAVG_FortificationPoint::Pause()
{
  // Only the first call of a pause takes the time; a later one would otherwise shorten the pause
  // that Unpause measures.
  if (!myIsPausedFlag)
    myPauseTimeStamp = Now();
  myIsPausedFlag = true;
}

void ZAVG_FortificationPoint::WaitingStep()
{
  const ZAVG_GameMode* locMode = myPerimeterPoint ? myPerimeterPoint->GetGameMode() : nullptr;
  if (myPerimeterPoint && myPerimeterPoint->IsFortified() && locMode && locMode->GetMode() != ZAVO_GameMode::MODE_ASSAULT)
  {
    Unpause();
    if (myPerimeterPoint->GetOwner() == 0)
    {
      KC_ERROR("ZAVG_FortificationPoint::WaitingStep(): fortification %d waits on a perimeter point without owner",
               myId);
      return;
    }
    // The speed is taken off once per update, on top of the clock's own advance. At speed 0 the
    // wait lasts exactly the initial delay; at 0.5 each update brings the end forward by another
    // 0.5.
    myTimer -= myCurrentFortificationSpeed;
    ReportProgress();
    if (myTimer - Now() < 0.0f)
      StartDrop();
    return;
  }
  if (myPerimeterPoint && myPerimeterPoint->GetOwner() == 0)
    Reset();
  Pause();
}

void ZAVG_FortificationPoint::ReportProgress()
{
  if (!myPerimeterPoint)
    return;
  // A start time of 0 means that the end of the wait was already reported or that no wait is
  // running, so 255 is sent with no further step.
  if (!(myTimeAtLevelStart > 0.0f))
  {
    myPerimeterPoint->ReportProgress(myId, 255, myPerimeterPoint->GetOwner(), 0.0f);
    return;
  }
  // With a delay of 20 and 5 left, the progress is (20 - 5) / 20 = 0.75 and 75 percent is
  // reported. The step is what was gained since the last report: 0.15 if that one stood at 0.6.
  float locProgress = myInitialDelay <= 0.0f ? 1.0f : (myInitialDelay - (myTimer - Now())) / myInitialDelay;
  int locPercent = (uint8_t)(int)(locProgress * 100.0f);
  float locStep;
  if (locPercent > 100)
  {
    locPercent = 255;
    // Sends later calls into the early branch above, so the last step is not counted twice.
    myTimeAtLevelStart = 0.0f;
    locStep = 1.0f - myLastUpdateProgress;
  }
  else if (locProgress > 1.0f)
  {
    locProgress = 1.0f;
    locStep = 1.0f - myLastUpdateProgress;
  }
  else if (locProgress < 0.0f)
  {
    locProgress = 0.0f;
    locStep = 0.0f;
  }
  else
    locStep = locProgress - myLastUpdateProgress;
  myLastUpdateProgress = locProgress;
  myPerimeterPoint->ReportProgress(myId, locPercent, myPerimeterPoint->GetOwner(), locStep);
}

void ZAVG_FortificationPoint::StartDrop()
{
  myState = STATE_DROPPING;
  myTimer = Now() + myDropDelay;
  myTimeAtLevelStart = 0.0f;
  // The owner is fixed when the drop starts. If the perimeter point changes hands before the
  // arrival, the unit still goes to the team that earned it.
  myUnitTeam = myPerimeterPoint ? myPerimeterPoint->GetOwner() : 0;
  if (myPerimeterPoint)
    myPerimeterPoint->StartCNMHArrival(myLevel, myId);
  myLastUpdateProgress = 0.0f;
}

// Reached after a drop, after a repair and from SetLevel. When the unit still exists it is only
// reported, with true, and no second one is made. On the error paths the state is already done
// without a unit, so the next Update finds none in UnitCheck and resets the point to idle.
void ZAVG_FortificationPoint::SetDone()
{
  const float locNow = Now();
  myState = STATE_DONE;
  myLastUpdateProgress = 0.0f;
  myTimer = locNow;
  myTimeAtLevelStart = locNow;
  ZAR_Game* locGame = myPerimeterPoint ? myPerimeterPoint->GetGame() : nullptr;
  ZAR_UnitContainer* locUnits = locGame ? locGame->GetUnits() : nullptr;
  if (myUnitId >= 0 && locUnits && locUnits->GetUnit((unsigned)myUnitId))
  {
    // No null check is needed here: locUnits can only have been reached through the perimeter
    // point.
    myPerimeterPoint->OnFortificationCreated(myLevel, true);
    return;
  }
  const uint32_t locTypeId = GetFortificationUnitType(myUnitTeam);
  const SYCO_UnitTypeSet* locTypes = locGame ? locGame->GetUnitTypes() : nullptr;
  // Ids 0 and 1 stand for a team without a fortification, as Init accepts them, and are not looked
  // up.
  const SYCO_UnitType* locType = locTypes && locTypeId > 1 ? locTypes->GetUnitTypeByHash(locTypeId) : nullptr;
  if (!locType || !locUnits)
  {
    KC_ERROR("ZAVG_FortificationPoint::SetState_Done(): DESIGNTEAM: Invalid fortification type %u in "
             "velm/defensivefortificationtype.velm",
             (unsigned)locTypeId);
    return;
  }
  if (myUnitTeam == 0)
  {
    KC_ERROR("ZAVG_FortificationPoint::SetState_Done(): fortification %d has no team to build for", myId);
    return;
  }
  ZAR_Unit::Creation locCreation;
  locCreation.myOwner = locGame->GetPlayers().GetServerPlayer(ZAR_PlayerContainer::SCRIPT_PLAYER_SLOT);
  locCreation.myType = locType;
  locCreation.myPosition = myPosition;
  // The angle is measured from the z axis towards x: a direction along z gives 0, one along x
  // gives a quarter turn.
  locCreation.myHeading = std::atan2(myOrientation.x, myOrientation.z);
  locCreation.myCreationTagA = myId;
  ZAR_Unit* locUnit = locUnits->CreateUnit(locCreation);
  if (!locUnit)
  {
    KC_ERROR("ZAVG_FortificationPoint::SetState_Done(): Failed creating fortification unit for point %d", myId);
    return;
  }
  // From here on the point counts as built: SetLevel refuses while this id is 0 or more, and
  // UnitCheck and Repair find the unit by it.
  myUnitId = locUnit->GetId();
  locUnit->SetTeam(myUnitTeam);
  myPerimeterPoint->OnFortificationCreated(myLevel, false);
  locUnit->SetFortificationUnit(true);
}

void ZAVG_FortificationPoint::UnitCheck()
{
  ZAR_Game* locGame = myPerimeterPoint ? myPerimeterPoint->GetGame() : nullptr;
  ZAR_UnitContainer* locUnits = locGame ? locGame->GetUnits() : nullptr;
  ZAR_Unit* locUnit = locUnits && myUnitId >= 0 ? locUnits->GetUnit((unsigned)myUnitId) : nullptr;
  // Reset comes first, so the point is already idle and without a unit when the perimeter point
  // hears of the loss.
  if (!locUnit)
  {
    Reset();
    if (myPerimeterPoint)
      myPerimeterPoint->OnFortificationDestroyed(myLevel, myId);
    return;
  }
  if (locUnit->GetHealth() >= locUnit->GetMaxHealth())
    return;
  const float locNow = Now();
  myState = STATE_REPAIRING;
  myTimer = locNow;
  // Starts the repair clock now, so that the first Repair does not credit the time since some
  // earlier one.
  myTimeAtLastRepairBlock = locNow;
  myPerimeterPoint->StartCNMHTimer(myLevel, myId);
  myPerimeterPoint->SetCurrentLevelFrom(myLevel, myId);
}

void ZAVG_FortificationPoint::RepairStep()
{
  ZAR_Game* locGame = myPerimeterPoint ? myPerimeterPoint->GetGame() : nullptr;
  ZAR_UnitContainer* locUnits = locGame ? locGame->GetUnits() : nullptr;
  ZAR_Unit* locUnit = locUnits && myUnitId >= 0 ? locUnits->GetUnit((unsigned)myUnitId) : nullptr;
  if (myPerimeterPoint && myPerimeterPoint->IsFortified())
  {
    Unpause();
    if (myPerimeterPoint->GetOwner() == 0)
    {
      KC_ERROR("ZAVG_FortificationPoint::RepairStep(): fortification %d repairs on a perimeter point without owner",
               myId);
      return;
    }
    if (locUnit && locUnit->IsDamaged())
      Repair();
    else
      SetDone();
    return;
  }
  // While the perimeter point is not fortified, a surviving unit only pauses the repair; a lost
  // one ends the fortification just as in UnitCheck.
  if (locUnit)
    Pause();
  else
  {
    Reset();
    if (myPerimeterPoint)
      myPerimeterPoint->OnFortificationDestroyed(myLevel, myId);
  }
}

void ZAVG_FortificationPoint::Repair()
{
  ZAR_Game* locGame = myPerimeterPoint ? myPerimeterPoint->GetGame() : nullptr;
  ZAR_UnitContainer* locUnits = locGame ? locGame->GetUnits() : nullptr;
  ZAR_Unit* locUnit = locUnits && myUnitId >= 0 ? locUnits->GetUnit((unsigned)myUnitId) : nullptr;
  const float locNow = Now();
  if (locUnit && myCurrentFortificationSpeed > 0.0f && myInitialDelay > 0.0f)
  {
    const float locMax = (float)locUnit->GetMaxHealth();
    const float locHealth = locMax > 0.0f ? (float)locUnit->GetHealth() / locMax : 1.0f;
    // The share of maximum health to restore. With 0.5 elapsed, a delay of 20 and speed 0.4 it is
    // 0.5 / 20 * 0.4 = 0.01, or 10 points of 1000. The cap below keeps the sum at full health: at
    // 0.995 only 0.005 is added.
    float locAmount = (locNow - myTimeAtLastRepairBlock) / myInitialDelay * myCurrentFortificationSpeed;
    if (locHealth + locAmount > 1.0f)
      locAmount = 1.0f - locHealth;
    if (locAmount > 0.0f)
      locUnit->ChangeHealth((int)(locMax * locAmount), nullptr, 0, nullptr);
  }
  // Moves on even when nothing was repaired, so a stretch at speed 0 is not credited once the
  // speed rises.
  myTimeAtLastRepairBlock = locNow;
}

void ZAVG_FortificationPoint::Reset()
{
  myState = STATE_IDLE;
  myUnitTeam = 0;
  // The value -1 means no unit, which lets SetLevel and SetDone build again.
  myUnitId = -1;
  myPauseTimeStamp = Now();
  myIsPausedFlag = false;
  myLastUpdateProgress = 0.0f;
  if (myPerimeterPoint)
    myPerimeterPoint->ReportProgress(myId, 0, myPerimeterPoint->GetOwner(), 0.0f);
}

// Builds at once for the given team, without wait or drop delay. The team has to be set before
// SetDone, which picks the unit type by it. False means a unit id is still held and nothing was
// changed.
bool ZAVG_FortificationPoint::SetLevel(int aTeam)
{
  if (myUnitId >= 0)
    return false;
  myUnitTeam = aTeam;
  if (myPerimeterPoint)
    myPerimeterPoint->StartCNMHArrival(myLevel, myId);
  SetDone();
  return true;
}

bool ZAVG_FortificationPoint::Remove(bool aKillFlag)
{
  if (myUnitId < 0)
    return false;
  ZAR_Game* locGame = myPerimeterPoint ? myPerimeterPoint->GetGame() : nullptr;
  ZAR_UnitContainer* locUnits = locGame ? locGame->GetUnits() : nullptr;
  ZAR_Unit* locUnit = locUnits ? locUnits->GetUnit((unsigned)myUnitId) : nullptr;
  if (!locUnit)
    return false;
  // Killing has to come before RemoveUnit, as the unit pointer is not to be used after it.
  if (aKillFlag)
    locUnit->Kill(ZAR_UnitContainer::MAX_UNITS, KC_Vector3f(0.0f, 0.0f, 0.0f), nullptr);
  locUnits->RemoveUnit((unsigned)myUnitId, aKillFlag);
  if (locUnits->GetUnit((unsigned)myUnitId))
    KC_ERROR("ZAVG_FortificationPoint::Remove(): unit %d of fortification %d is still listed", myUnitId, myId);
  // Finds the unit gone, resets the point and tells the perimeter point in this same call, without
  // waiting for the next Update.
  UnitCheck();
  return true;
}
