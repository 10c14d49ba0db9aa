/*
 * Keeps a player's action and tactical-aid points and supplies the default answers to the match
 * events that need no player-specific work. Team and spectator queries go through the player's
 * record in the mission info and fall back to a neutral answer when there is none. The AP calls
 * share three values, current, in use and maximum. Some calls recompute the maximum from the other
 * two under the team's limit, while others set it or leave it as it was, so the order of calls
 * matters.
 */
#include "syco_iplayer.h"

#include "kc_assert.h"
#include "kc_commandline.h"
#include "kc_debug.h"
#include "syco_missioninfo.h"
#include "syco_playerinfo.h"
#include "zavo_teams.h"

SYCO_IPlayer::SYCO_IPlayer(SYCO_MissionInfo* aMissionInfo, uint8_t aSlot, const ZAVO_Teams* someTeams)
  : myMissionInfo(aMissionInfo),
    mySlot(aSlot),
    myCurrentAP(0),
    myTAPoints(0.0f),
    myTACap(-1.0f),
    myAPInUse(0),
    myMaxAP(0),
    myAPReductionLevel(0),
    myTeams(someTeams)
{
  // A cap below zero means none, so the starting points are not limited here.
  int locStart = 0;
  if (KC_CommandLine::GetIntValue("startbh", &locStart))
    myTAPoints = (float)locStart;
}

SYCO_IPlayer::~SYCO_IPlayer() {}

SYCO_PlayerInfo* SYCO_IPlayer::GetPlayerInfo() const
{
  if (!myMissionInfo)
    return nullptr;
  // The observer slot is 255, outside the 16 ordinary slots, so it must bypass the range
  // assertion.
  if (mySlot != SYCO_MissionInfo::OBSERVER_SLOT)
    KC_ASSERT(mySlot < SYCO_MissionInfo::NUM_SLOTS);
  return myMissionInfo->GetPlayerInfo(mySlot);
}

bool SYCO_IPlayer::IsTeam(int aTeam) const
{
  const SYCO_PlayerInfo* locInfo = GetPlayerInfo();
  return locInfo && locInfo->IsTeam(aTeam);
}

bool SYCO_IPlayer::IsAlly(const SYCO_IPlayer* anOther) const
{
  // No other player counts as an ally, but a missing record on either side does not.
  if (!anOther)
    return true;
  const SYCO_PlayerInfo* locMine = GetPlayerInfo();
  const SYCO_PlayerInfo* locTheirs = anOther->GetPlayerInfo();
  return locMine && locTheirs && locMine->GetTeam() == locTheirs->GetTeam();
}

int SYCO_IPlayer::GetTeamMaxAP() const
{
  const SYCO_PlayerInfo* locInfo = GetPlayerInfo();
  // Index 2 stands for neither team and is also used when the table or the record is missing.
  const int locIndex = myTeams && locInfo ? myTeams->GetTeamIndex(locInfo->GetTeam()) : 2;
  const SYCO_MissionStats* locStats = myMissionInfo ? myMissionInfo->GetMatchSettings() : nullptr;
  return locStats ? locStats->GetMaxAP(locIndex) : 0;
}

int SYCO_IPlayer::GetFreeAP() const
{
  // Measured against the team's limit, not myMaxAP. It is not clamped, so it goes negative when
  // current plus in use exceeds that limit.
  return GetTeamMaxAP() - myAPInUse - (int)myCurrentAP;
}

void SYCO_IPlayer::RecomputeMaxAP()
{
  const int locSum = (int)myCurrentAP + myAPInUse;
  const int locCap = GetTeamMaxAP();
  myMaxAP = locSum < locCap ? locSum : locCap;
}

bool SYCO_IPlayer::SpendAP(unsigned aCount)
{
  // Tested first because the subtraction would wrap the unsigned current AP. The spent points are
  // not moved to AP in use; that takes a separate call.
  if (myCurrentAP < aCount)
    return false;
  return AddCurrentAP(-(int)aCount);
}

// Splits the loss by each pool's share of the total, truncating both parts to whole points.
int SYCO_IPlayer::ReduceAP(int aCount)
{
  const int c = (int)myCurrentAP;
  const int b = myAPInUse;
  const float t = (float)(b + c);
  float e = 1.0f, f = 0.0f;
  if (t > 0.0f)
  {
    e = (float)b / t;
    f = (float)c / t;
  }
  int l = (int)((float)aCount * f);
  int m;
  if (c < l)
  {
    m = c + (int)((float)aCount * e) - l;
    l = c;
  }
  else
    m = (int)((float)aCount * e);
  const int r = aCount - m;
  // Truncation can leave a point unassigned. With 10 current, 20 in use and 10 to remove, the
  // shares are 3 and 6; r is 4, so current gives 4 and the pools end at 6 and 14. If current would
  // be used up, AP in use takes the rest instead.
  if (r - l > 0)
  {
    if (r < c)
      l = r;
    else
      m = aCount - l;
  }
  myCurrentAP = (unsigned)(c - l);
  myAPInUse = b - m;
  RecomputeMaxAP();
  return myMaxAP;
}

bool SYCO_IPlayer::IsSpectator() const
{
  const SYCO_PlayerInfo* locInfo = GetPlayerInfo();
  return locInfo && locInfo->IsSpectator();
}

void SYCO_IPlayer::SetSpectator(bool aFlag)
{
  if (SYCO_PlayerInfo* locInfo = GetPlayerInfo())
    locInfo->SetSpectator(aFlag);
}

void SYCO_IPlayer::SetSpectatorViewMode(int aMode)
{
  if (SYCO_PlayerInfo* locInfo = GetPlayerInfo())
    locInfo->SetSpectatorViewMode(aMode);
}

int SYCO_IPlayer::GetSpectatorViewMode() const
{
  const SYCO_PlayerInfo* locInfo = GetPlayerInfo();
  return locInfo ? locInfo->GetSpectatorViewMode() : 0;
}

bool SYCO_IPlayer::AddCurrentAP(int aCount)
{
  myCurrentAP = (unsigned)((int)myCurrentAP + aCount);
  RecomputeMaxAP();
  return true;
}

bool SYCO_IPlayer::ChangeHonors(float aDelta)
{
  myTAPoints += aDelta;
  // Points already above the cap drop to it on any change, even a loss: 150 with a cap of 100 and
  // a delta of -10 ends at 100.
  if (myTACap >= 0.0f && myTAPoints > myTACap)
    myTAPoints = myTACap;
  if (myTAPoints < 0.0f)
  {
    KC_DEBUG("SYCO_IPlayer::ChangeHonors() : Negative honors encountered! Honors = %f, aDelta = %f", myTAPoints,
             aDelta);
    myTAPoints = 0.0f;
  }
  return true;
}

// Leaves myMaxAP as it was, unlike AddAPInUseCapped.
bool SYCO_IPlayer::AddAPInUse(int aCount)
{
  myAPInUse += aCount;
  return true;
}

bool SYCO_IPlayer::AddAPInUseCapped(int aCount)
{
  myAPInUse += aCount;
  RecomputeMaxAP();
  return true;
}

bool SYCO_IPlayer::SetAP(unsigned aCurrent, int anInUse, float aTA)
{
  myCurrentAP = aCurrent;
  myAPInUse = anInUse;
  // The new amounts are taken as unreduced, so the whole stored level comes off again. With both
  // at zero, ReduceAP would charge it all to AP in use and push that negative.
  if (aCurrent != 0 || anInUse > 0)
    ReduceAP(myAPReductionLevel);
  RecomputeMaxAP();
  // A negative value keeps the present points.
  if (aTA >= 0.0f)
    myTAPoints = aTA;
  return true;
}

bool SYCO_IPlayer::SetMaxAP(int aMax)
{
  myMaxAP = aMax;
  // AP in use is derived so that the sum matches the given maximum: 30 with 10 current gives 20.
  // The team's limit is not applied.
  myAPInUse = aMax - (int)myCurrentAP;
  return true;
}

bool SYCO_IPlayer::SetCurrentAP(unsigned aCurrent)
{
  myCurrentAP = aCurrent;
  myAPInUse = myMaxAP - (int)aCurrent;
  return true;
}

bool SYCO_IPlayer::SetAPReductionLevel(int aLevel, bool anApplyFlag)
{
  if (anApplyFlag)
  {
    // Only the change from the old level is applied: 5 to 8 removes 3 points, 8 to 5 returns 3 as
    // AP in use. Without the flag the level is just stored for the next SetAP.
    const int d = aLevel - myAPReductionLevel;
    if (d < 0)
      myAPInUse += -d;
    else if (d > 0)
      ReduceAP(d);
  }
  myAPReductionLevel = aLevel;
  return true;
}

bool SYCO_IPlayer::AddUnlockedUnit(uint32_t aUnitTypeId)
{
  if (myMissionInfo)
    myMissionInfo->AddAllowedUnit(this, aUnitTypeId);
  return true;
}

bool SYCO_IPlayer::RemoveUnlockedUnit(uint32_t aUnitTypeId)
{
  if (myMissionInfo)
    myMissionInfo->RemoveAllowedUnit(this, aUnitTypeId);
  return true;
}

// Operations whose default accepts the call and does nothing more.

bool SYCO_IPlayer::Unnamed62(int, int)
{
  return true;
}

bool SYCO_IPlayer::Unnamed68(int)
{
  return true;
}

bool SYCO_IPlayer::SetSupportThingTimer(int aWeaponId, float aTime)
{
  return true;
}

bool SYCO_IPlayer::Unnamed159(int, int, int)
{
  return true;
}

bool SYCO_IPlayer::Unnamed160(int, int)
{
  return true;
}

bool SYCO_IPlayer::RunScriptCommand(const char*, char* anOutput, int anOutputSize)
{
  // Ends the output at once so that the caller reads an empty answer, not stale text.
  if (anOutput && anOutputSize > 0)
    anOutput[0] = '\0';
  return true;
}

void SYCO_IPlayer::ShutdownImminentWarning(int)
{
}

// Unlike the other defaults that return a value here, this one answers false.
bool SYCO_IPlayer::Unnamed231()
{
  return false;
}

void SYCO_IPlayer::SetCoreSystemState(int, int)
{
}

void SYCO_IPlayer::FadeInGame(float)
{
}

void SYCO_IPlayer::EnableSpawner(int)
{
}

bool SYCO_IPlayer::AddDeploymentZone(const char*)
{
  return true;
}

bool SYCO_IPlayer::RemoveDeploymentZone(const char*)
{
  return true;
}

bool SYCO_IPlayer::AddDeploymentZoneToTeam(const char*, int)
{
  return true;
}

bool SYCO_IPlayer::RemoveDeploymentZoneFromTeam(const char*, int)
{
  return true;
}

// A player that overrides WantsNavMeshUpdates to answer true must override this and NavMeshAdd
// too, as both defaults ignore the hull.
bool SYCO_IPlayer::NavMeshCut(const ZAVO_Hull&, int)
{
  return true;
}

bool SYCO_IPlayer::NavMeshAdd(const ZAVO_Hull&, int)
{
  return true;
}

bool SYCO_IPlayer::AddScriptEvent(const char*, int)
{
  return true;
}

void SYCO_IPlayer::Unnamed242(int)
{
}

void SYCO_IPlayer::Unnamed243()
{
}

bool SYCO_IPlayer::SetShooterNumRounds(int, int, int)
{
  return true;
}

bool SYCO_IPlayer::SetShooterAmmoType(int, int, int)
{
  return true;
}

bool SYCO_IPlayer::SaveClientStateForUnit(int)
{
  return true;
}

bool SYCO_IPlayer::RestoreClientStateForUnit(int, int)
{
  return true;
}

bool SYCO_IPlayer::BotModeChanged(int)
{
  return true;
}

bool SYCO_IPlayer::Unnamed254(int, int)
{
  return true;
}

void SYCO_IPlayer::Unnamed255(int)
{
}

void SYCO_IPlayer::Unnamed256(int)
{
}

void SYCO_IPlayer::Unnamed257(int)
{
}
