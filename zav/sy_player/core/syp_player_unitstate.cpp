// The local player's honors and action points as the match sets them, the
// client state a unit keeps over its replacement by another unit, and the
// rounds and ammunition the host gives a shooter. Every event goes to the
// replay recorder first.
#include "syp_player.h"

#include "kc_debug.h"
#include "syco_missioninfo.h"
#include "syco_missionstats.h"
#include "syp_demorecorder.h"
#include "syp_multipleshooter.h"
#include "syp_shooter.h"
#include "syp_unit.h"
#include "syp_visualrep.h"
#include "zavo_teams.h"

// Applies host events to the local player and the units: each handler records the event, then
// either passes it to the SYCO_IPlayer base class or looks up the unit it names. Honors and action
// points go through the base class first, and the GUI hooks or match statistics are updated
// afterwards. Saving and restoring a unit's state are two halves of one exchange, joined by
// mySavedUnitStates: the save must come while the old unit still exists, the restore once the new
// one does. The shooter handlers share one lookup that lets through only units owned by the local
// player.
#define SYP_STATE_TRACE(aName) KC_Debug::InternalPosTracer(0, __FILE__, "SYP_Player::" aName, __LINE__)

// Every hook starts out null, so each use tests its pointer first and the player also works with
// no GUI attached.
SYP_Player::UnitStateHooks SYP_Player::ourUnitStateHooks = {};

// ---- Honors and action points ------------------------------------------------------------------

bool SYP_Player::ChangeHonors(float aDelta)
{
  if (SYP_DemoRecorder* locRecorder = Record("ChangeHonors %g", aDelta))
    locRecorder->ChangeHonors(aDelta);
  // Must be read before the base call changes the honors, since the later comparison needs the old
  // count. Without the hook it is 0 and no flash follows.
  const int locOldCount = ourUnitStateHooks.myTacticalAidCount ? ourUnitStateHooks.myTacticalAidCount() : 0;
  const bool locResult = SYCO_IPlayer::ChangeHonors(aDelta);
  if (ourHooks.myTacticalAid)
    ourHooks.myTacticalAid(TACTICAL_HONORS, 0, GetTAPoints());
  // A newly affordable aid flashes the combat GUI's aid button.
  KG_Widget* locWidget = ourUnitStateHooks.myCombatGuiAidWidget ? ourUnitStateHooks.myCombatGuiAidWidget() : nullptr;
  // Only a rise counts: going from 2 aids to 3 flashes the button, while staying at 3 or dropping
  // to 2 does nothing.
  if (locWidget && ourUnitStateHooks.myTacticalAidCount && ourUnitStateHooks.myTacticalAidCount() > locOldCount)
  {
    FlashWidget(locWidget, 5.0f, 0xFFFF0000u, 0.5f);
    if (ourUnitStateHooks.myPlayCombatGuiNotification)
      ourUnitStateHooks.myPlayCombatGuiNotification();
  }
  return locResult;
}

bool SYP_Player::SetMaxAP(int aMax)
{
  if (SYP_DemoRecorder* locRecorder = Record("SetMaxAP %d", aMax))
    locRecorder->SetMaxAP((uint32_t)aMax);
  const bool locResult = SYCO_IPlayer::SetMaxAP(aMax);
  SYCO_MissionInfo* locMission = GetMissionInfo();
  SYCO_MissionStats* locStats = locMission ? locMission->GetMatchSettings() : nullptr;
  // Without a player info the index is -1, which the range test below rejects; only teams 0 and 1
  // have a maximum stored in the statistics.
  const int locTeamIndex = GetPlayerInfo() ? TeamIndex(GetPlayerInfo()->GetTeam()) : -1;
  if (locStats && locTeamIndex >= 0 && locTeamIndex < 2)
    locStats->SetMaxAP(locTeamIndex, aMax);
  // The base class alone decides the result; a skipped statistics update does not turn it into a
  // failure.
  return locResult;
}

// ---- A unit's client state over its replacement --------------------------------------------------

bool SYP_Player::SaveClientStateForUnit(int aUnitId)
{
  if (SYP_DemoRecorder* locRecorder = Record("SaveClientStateForUnit %d", aUnitId))
    locRecorder->SaveClientStateForUnit((uint16_t)aUnitId);
  SYP_Unit* locUnit = FindUnit(aUnitId);
  // The visual model is required because the model state is read from it. On failure nothing is
  // stored, so this call leaves nothing for a later restore to find.
  if (!locUnit || !locUnit->GetVisualRep())
  {
    SYP_STATE_TRACE("SaveClientStateForUnit")("no unit %d with a visual model", aUnitId);
    return false;
  }
  SavedUnitState locState;
  locState.myUnitId = (uint16_t)aUnitId;
  locState.myModelState = locUnit->GetVisualRep()->GetStateIndex();
  locState.myHealth = locUnit->GetHealth();
  locState.myFireBehaviour = locUnit->GetFireBehaviour();
  return mySavedUnitStates.Add(locState);
}

bool SYP_Player::RestoreClientStateForUnit(int anOldUnitId, int aNewUnitId)
{
  if (SYP_DemoRecorder* locRecorder = Record("RestoreClientStateForUnit %d %d", anOldUnitId, aNewUnitId))
    locRecorder->RestoreClientStateForUnit((uint16_t)anOldUnitId, (uint16_t)aNewUnitId);
  int locIndex = -1;
  // Stops at the first match, so if two entries share an id the one with the lower index is used.
  for (int i = 0; i < mySavedUnitStates.Count() && locIndex < 0; ++i)
    if (anOldUnitId >= 0 && mySavedUnitStates[i].myUnitId == anOldUnitId)
      locIndex = i;
  if (locIndex < 0)
    return false;
  // Taken as a copy, because the entry is removed from the list before its values are applied.
  const SavedUnitState locState = mySavedUnitStates[locIndex];
  // A saved state serves one replacement, found or not.
  mySavedUnitStates.RemoveAtIndex(locIndex);
  SYP_Unit* locUnit = FindUnit(aNewUnitId);
  if (!locUnit)
  {
    SYP_STATE_TRACE("RestoreClientStateForUnit")("unit '%d' did not exist.", aNewUnitId);
    return false;
  }
  locUnit->SetHealth(locState.myHealth, 0, false);
  locUnit->SetFireBehaviour(locState.myFireBehaviour);
  // The model state last: the health's damage look would replace it.
  if (locUnit->GetVisualRep())
    locUnit->GetVisualRep()->SetState(locState.myModelState);
  return true;
}

// ---- Shooters --------------------------------------------------------------------------------------

namespace
{
  // The shooter of a local unit; null (logged) for any other unit.
  SYP_Shooter* locLocalShooter(SYP_Unit* aUnit, const SYCO_PlayerInfo* aLocalInfo, int aShooterIndex,
                               const char* anEvent)
  {
    // An unknown unit is passed over without a log entry; only a unit with another owner is
    // traced.
    if (!aUnit)
      return nullptr;
    // Ownership is decided by comparing record pointers, so aLocalInfo must be the very object the
    // unit refers to, not an equal copy.
    if (aUnit->GetOwnerRecord() != aLocalInfo)
    {
      KC_Debug::InternalPosTracer(2, __FILE__, anEvent, __LINE__)("unit->GetOwner() == &ZAVP_Root::ourPlayer->GetInfo()");
      return nullptr;
    }
    return aUnit->GetShooter() ? aUnit->GetShooter()->GetShooterAt(aShooterIndex) : nullptr;
  }
}

bool SYP_Player::SetShooterNumRounds(int aUnitId, int aShooterIndex, int aNumRounds)
{
  if (SYP_DemoRecorder* locRecorder = Record("SetShooterNumRounds %d %d %d", aUnitId, aShooterIndex, aNumRounds))
    locRecorder->SetShooterNumRounds((uint16_t)aUnitId, (uint16_t)aShooterIndex, (uint16_t)aNumRounds);
  if (SYP_Shooter* locShooter = locLocalShooter(FindUnit(aUnitId), GetPlayerInfo(), aShooterIndex,
                                                "SYP_Player::SetShooterNumRounds"))
    locShooter->SetRoundsLeft(aNumRounds);
  // True even when no shooter was found or the unit belongs to someone else, so the result does
  // not tell whether the rounds were set.
  return true;
}

bool SYP_Player::SetShooterAmmoType(int aUnitId, int aShooterIndex, int anAmmoName)
{
  if (SYP_DemoRecorder* locRecorder = Record("SetShooterAmmoType %d %d %u", aUnitId, aShooterIndex, (uint32_t)anAmmoName))
    locRecorder->SetShooterAmmoType((uint16_t)aUnitId, (uint16_t)aShooterIndex, (uint32_t)anAmmoName);
  if (SYP_Shooter* locShooter = locLocalShooter(FindUnit(aUnitId), GetPlayerInfo(), aShooterIndex,
                                                "SYP_Player::SetShooterAmmoType"))
    locShooter->ChangeAmmoType((uint32_t)anAmmoName);
  return true;
}
