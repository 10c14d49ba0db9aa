// A player for the server tests: it records each event it receives by name
// (into its own list and a log shared by all players of a test, so that the
// order across slots can be checked) and answers false to the events it is
// told to fail.
#pragma once

#include "syco_testplayer.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

class ZAR_RecordingPlayer : public SYCO_TestPlayer
{
public:
  typedef std::vector<std::pair<int, std::string>> SharedLog;

  ZAR_RecordingPlayer(SYCO_MissionInfo* aMission, uint8_t aSlot, const ZAVO_Teams* someTeams, SharedLog* aLog)
    : SYCO_TestPlayer(aMission, aSlot, someTeams), myLog(aLog)
  {
  }

  int Count(const std::string& anEvent) const;

  std::vector<std::string> myEvents;
  std::set<std::string> myFailing;
  SharedLog* myLog;

#define ZAR_RECORDED_EVENT(aName) \
  bool aName() override { return Record(#aName); }
  ZAR_RECORDED_EVENT(SetWeatherEffect)
  ZAR_RECORDED_EVENT(SetGameModeData_Int)
  ZAR_RECORDED_EVENT(CreateUnitRelation)
  ZAR_RECORDED_EVENT(DestroyUnitRelations)
  ZAR_RECORDED_EVENT(DestroyUnitRelations_Unit)
  ZAR_RECORDED_EVENT(SendTATaunt)
  ZAR_RECORDED_EVENT(SetState_Unit)
  ZAR_RECORDED_EVENT(MoverHalted)
  ZAR_RECORDED_EVENT(UnitStopped)
  ZAR_RECORDED_EVENT(UnitCreate)
  ZAR_RECORDED_EVENT(UnitRemove)
  ZAR_RECORDED_EVENT(UnitDestroy)
  ZAR_RECORDED_EVENT(UnitSetOwner)
  ZAR_RECORDED_EVENT(UnitSetTeam)
  ZAR_RECORDED_EVENT(UnitHealth)
  ZAR_RECORDED_EVENT(TeamWins)
  ZAR_RECORDED_EVENT(CreateCloud)
  ZAR_RECORDED_EVENT(BlinkUnit)
  ZAR_RECORDED_EVENT(SetExperienceLevel)
  ZAR_RECORDED_EVENT(BuildingDamaged)
  ZAR_RECORDED_EVENT(PropDamaged)
  ZAR_RECORDED_EVENT(CreateGenericModelFromScript)
  ZAR_RECORDED_EVENT(PlayerError)
  ZAR_RECORDED_EVENT(PlayerLeavesGame)
  ZAR_RECORDED_EVENT(ShowSystemMessage)
  ZAR_RECORDED_EVENT(UpdateTickSpeed)
  ZAR_RECORDED_EVENT(UpdateBalanceFactor)
  ZAR_RECORDED_EVENT(ClearOrderQueue)
  ZAR_RECORDED_EVENT(MoverQueued)
  ZAR_RECORDED_EVENT(ShooterQueuedAttack)
#undef ZAR_RECORDED_EVENT

private:
  bool Record(const char* aName);
};
