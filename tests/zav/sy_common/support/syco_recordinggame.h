// A game interface for the tests of the client and the commander AI: it
// records every call as one line of text, the operation's name and then
// its arguments ("BlowerBlow 3 17", "ClearUnitOrders 3 17": the player's
// slot, then the arguments), and answers the calls that return a value
// from a script per operation (true once that script is used up).
// While quiet it keeps no text: each call only adds one to a count, as cheap
// as a real game's queueing of the order (a benchmark's stand-in).
#pragma once

#include "syco_igame.h"

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

class SYCO_RecordingGame : public SYCO_IGame
{
public:
  SYCO_RecordingGame() : SYCO_IGame(0) {}

  // The next answers of an operation, oldest first.
  void Script(const std::string& anOperation, std::vector<bool> someAnswers);
  const std::vector<std::string>& Calls() const { return myCalls; }
  // The calls whose text begins with aPrefix.
  std::vector<std::string> CallsOf(const std::string& aPrefix) const;
  void ClearCalls() { myCalls.clear(); }
  // A drop position to report; without one the game has none.
  void SetDropPosition(const KC_Vector3f& aPosition);
  // Run after each call is recorded (a test's stand-in for the game's answer).
  std::function<void(const std::string&)> myAfterCall;
  // While quiet, calls are neither recorded nor handed to myAfterCall, and
  // the scripts are not read: every call answers as with its script used up.
  void SetQuiet(bool aFlag) { myQuietFlag = aFlag; }
  // The calls made while quiet.
  long long QuietCalls() const { return myQuietCalls; }
  void ClearQuietCalls() { myQuietCalls = 0; }

  // ---- The client's orders ----
  void SetUnitTeam(int aUnitId, int aTeam) override;
  void SetUnitOwner(int aUnitId, SYCO_IPlayer* aPlayer) override;
  void KillUnit(int aUnitId) override;
  void RemoveUnit(int aUnitId) override;
  bool CreateUnit(SYCO_IPlayer* aPlayer, const SYCO_UnitType* aType, const KC_Vector3f& aPosition,
                  int aReserved) override;
  void UnitRequest(SYCO_IPlayer* aPlayer, int aUnitId) override;
  void RequestUnitUpdate(SYCO_IPlayer* aPlayer, int aUnitId) override;
  void AttackPosition(SYCO_IPlayer* aPlayer, int aUnitId, const KC_Vector3f& aPosition, int aValue) override;
  bool AttackUnit(SYCO_IPlayer* aPlayer, int aUnitId, const int* someTargetIds, int aCount, int aValue,
                  int aSecondValue) override;
  void DirectAttack(SYCO_IPlayer* aPlayer, int aUnitId, const int* someTargetIds, int aCount, int aValue,
                    int aSecondValue) override;
  void ContainerLoad(SYCO_IPlayer* aPlayer, int aUnitId, int aContainerUnitId, int aValue, int aReserved) override;
  void ContainerUnloadAll(SYCO_IPlayer* aPlayer, int aUnitId, int aValue) override;
  void StopUnit(SYCO_IPlayer* aPlayer, int aUnitId) override;
  void StopSquad(SYCO_IPlayer* aPlayer, int aSquadId) override;
  bool SetUnitFireBehaviour(SYCO_IPlayer* aPlayer, int aUnitId, int aBehaviour) override;
  void RepairUnit(SYCO_IPlayer* aPlayer, int aRepairerUnitId, int aTargetUnitId, int aValue) override;
  bool SquadEnterContainer(SYCO_IPlayer* aPlayer, int aSquadId, int aContainerUnitId, int aValue) override;
  bool ContainerLoadSquad(SYCO_IPlayer* aPlayer, int aContainerUnitId, int aSquadId, int aValue) override;
  void LayBridge(SYCO_IPlayer* aPlayer, int aUnitId, float anX, float aY, float aZ, int aValue,
                 int aSecondValue) override;
  void AcceptRequest(SYCO_IPlayer* aPlayer, int aRequestId) override;
  void BlowerBlow(SYCO_IPlayer* aPlayer, int aUnitId) override;
  void MoverFollow(SYCO_IPlayer* aPlayer, int aUnitId, int aTargetUnitId, float aSpeed) override;
  void SetSquadDestination(SYCO_IPlayer* aPlayer, int aLeaderUnitId, float anX, float aZ) override;
  void MoveToPosition(SYCO_IPlayer* aPlayer, int aUnitId, const KC_Vector3f& aPosition, float aHeading, float aSpeed,
                      int anIndividuallyFlag, int aValue, int aPathType) override;
  // "MoveGroup 3 [ids] [x z;x z] [headings] speed value second pathtype third"
  void MoveGroup(SYCO_IPlayer* aPlayer, const int* someUnitIds, const float* somePoints, const float* someHeadings,
                 int aCount, float aSpeed, int aValue, int aSecondValue, int aPathType, int aThirdValue) override;
  void AttackUnits(SYCO_IPlayer* aPlayer, const int* someShooterIds, int aShooterCount, const int* someTargetIds,
                   int aTargetCount, int aValue, int aSecondValue) override;
  void PlayerEvent(SYCO_IPlayer* aPlayer, int aCode) override;
  void MoveAlongWaypoints(SYCO_IPlayer* aPlayer, int aUnitId, const KC_Vector3f* somePoints, int aCount,
                          int aFirstValue, int aSecondValue, int aThirdValue, int aFourthValue) override;
  bool SetUnitMode(SYCO_IPlayer* aPlayer, int aUnitId, int aMode) override;
  bool UseAbility(SYCO_IPlayer* aPlayer, int aUnitId, uint32_t anAbilityId) override;
  bool UseAbilityAtPosition(SYCO_IPlayer* aPlayer, int aUnitId, uint32_t anAbilityId, float anX, float aY, float aZ,
                            float aSecondX, float aSecondY, float aSecondZ) override;
  bool UseAbilityOnUnit(SYCO_IPlayer* aPlayer, int aUnitId, uint32_t anAbilityId, int aTargetUnitId) override;
  bool UseAbilityOnProp(SYCO_IPlayer* aPlayer, int aUnitId, uint32_t anAbilityId, int aPropId) override;
  bool UseAbilityOnBuilding(SYCO_IPlayer* aPlayer, int aUnitId, uint32_t anAbilityId, int aBuildingId) override;
  bool StopAbility(SYCO_IPlayer* aPlayer, int aUnitId, uint32_t anAbilityId) override;
  // "QueryBuilding 3 building argument", "QueryBuildingPair 3 building other"
  bool QueryBuilding(SYCO_IPlayer* aPlayer, int aBuildingId, int anArgument) override;
  bool QueryBuildingPair(SYCO_IPlayer* aPlayer, int aBuildingId, int anOtherBuildingId) override;

  // ---- The console's requests ----
  // "AdminRequest 3 10 0 60 0.00 reason": slot, command, the record's fields.
  bool AdminRequest(SYCO_IPlayer* aPlayer, int aCommand, const AdminParameters& someParameters) override;
  void AdminLogin(SYCO_IPlayer* aPlayer, const KC_LocChar* aPassword) override;
  void WinGame() override;
  void SpecialDebugOutput() override;
  void SetSpectatorLos(SYCO_IPlayer* aPlayer, int aFaction) override;
  void JoinTeam(SYCO_IPlayer* aPlayer, int aFaction, int aValue, bool aFlag) override;
  void SetRole(SYCO_IPlayer* aPlayer, int aRole, int aValue) override;
  bool SetReady(SYCO_IPlayer* aPlayer) override;
  void Vote(SYCO_IPlayer* aPlayer, bool aYesFlag) override;
  void GiveTacticalAidPoints(SYCO_IPlayer* aPlayer, int aPoints) override;
  void GiveTacticalAidPointsToAll(int aPoints) override;
  void SendChat(SYCO_IPlayer* aPlayer, const KC_LocChar* aText, bool aTeamFlag) override;
  void SetPlayerName(SYCO_IPlayer* aPlayer, const KC_LocChar* aName) override;

  // ---- The HUD's messages, requests and leaving ----
  // "SendRequest 3 type unit x z value text" (text "-" for none).
  void SendRequest(SYCO_IPlayer* aPlayer, int aType, int aUnitIndex, float anX, float aZ, int aValue,
                   const KC_LocChar* aText) override;
  void MessageBoxClosed(SYCO_IPlayer* aPlayer, int aName) override;
  void ScriptEventEnded(SYCO_IPlayer* aPlayer, uint32_t anId) override;
  // "CallServerScriptFunction name", "CallServerScriptFunctionWithArgument
  // name argument"; both answer from the script of the first.
  bool CallServerScriptFunction(const char* aName) override;
  bool CallServerScriptFunctionWithArgument(const char* aName, int anArgument) override;
  // "SendExplicitPoint 3 x y z", "SetDropZone 3 x y z", "SetLandingZone 3 x y z".
  void SendExplicitPoint(SYCO_IPlayer* aPlayer, const KC_Vector3f& aPoint) override;
  void SetDropZone(SYCO_IPlayer* aPlayer, const KC_Vector3f& aPosition) override;
  void SetLandingZone(SYCO_IPlayer* aPlayer, const KC_Vector3f& aPosition) override;
  // "SetDirectFireMode 3 unit 1", "SetFireTrigger 3 unit 0", "SetAimDirection 3 unit x y z".
  void SetDirectFireMode(SYCO_IPlayer* aPlayer, uint16_t aUnitId, bool anOnFlag) override;
  void SetFireTrigger(SYCO_IPlayer* aPlayer, uint16_t aUnitId, bool aPressedFlag) override;
  void SetAimDirection(SYCO_IPlayer* aPlayer, uint16_t aUnitId, const KC_Vector3f& anAimPoint) override;
  void SetPlayerActive(SYCO_IPlayer* aPlayer, bool anActiveFlag) override;
  void LeaveGame(SYCO_IPlayer* aPlayer) override;
  // "RestartMission", "LoadGame slot name"; both answer from their scripts.
  // "IsExternallyHosted" answers from its script, false once it is used up;
  // the bot options are the ones set (none at first), not recorded.
  bool RestartMission() override;
  bool LoadGame(SYCO_IPlayer* aPlayer, const KC_LocChar* aSaveName) override;
  bool IsExternallyHosted() override;
  ZAVO_BotOptions* GetBotOptions() override { return myBotOptions; }
  void SetBotOptions(ZAVO_BotOptions* someOptions) { myBotOptions = someOptions; }

  // ---- The bot operations ----
  bool ClearUnitOrders(SYCO_IPlayer* aPlayer, int aUnitId) override;
  bool AttackPosition(SYCO_IPlayer* aPlayer, int aUnitId, const KC_Vector3f& aPosition) override;
  bool AttackUnits(SYCO_IPlayer* aPlayer, int aUnitId, const int* someTargetIds, int aCount) override;
  bool CeaseFire(SYCO_IPlayer* aPlayer, int aUnitId) override;
  bool UnloadAll(SYCO_IPlayer* aPlayer, int aUnitId) override;
  bool EnterBuilding(SYCO_IPlayer* aPlayer, int aUnitId, int aBuildingId) override;
  bool UseSpecialAbility(SYCO_IPlayer* aPlayer, int aUnitId, int anAbilityId) override;
  bool UseSpecialAbilityOnTarget(SYCO_IPlayer* aPlayer, int aUnitId, int anAbilityId, int aTargetId) override;
  bool PlaceReinforcementOrder(SYCO_IPlayer* aPlayer, const SYCO_UnitType* const* someTypes, int aCount) override;
  bool DeployReinforcements(SYCO_IPlayer* aPlayer, int aCount) override;
  bool GetDropPosition(SYCO_IPlayer* aPlayer, KC_Vector3f& aPosition) override;
  // Answers from the script of "HasLineOfSight"; true once it is used up.
  bool HasLineOfSight(const KC_Vector3f& aPointA, const KC_Vector3f& aPointB, int aBuildingA, int aBuildingB) override;
  uint8_t IsSinglePlayer() override { return mySinglePlayerFlag; }
  // Answers from the script of "IsDeferring"; false once it is used up.
  bool IsDeferring() override;
  bool UnitRequest(SYCO_IPlayer* aPlayer, int aUnitId, int aValue) override;
  bool UnitTargetRequest(SYCO_IPlayer* aPlayer, int aUnitId, int aTargetId, int aValue) override;
  bool SendTextToPlayer(SYCO_IPlayer* aPlayer, const char* aText, const SYCO_PlayerInfo* aReceiver) override;
  bool RequestForPlayer(SYCO_IPlayer* aPlayer, int anOtherPlayer, int aValue) override;
  bool GameRequest(SYCO_IPlayer* aPlayer, int aValue) override;
  bool AimSupportWeapon(SYCO_IPlayer* aPlayer, uint32_t aWeaponId, const KC_Vector3f& aTarget, float anA, float aB,
                        float aC) override;
  bool FireSupportWeapon(SYCO_IPlayer* aPlayer, uint32_t aWeaponId) override;
  // The receiver of the last text (its player record).
  const SYCO_PlayerInfo* myLastReceiver = nullptr;
  void SetSinglePlayer(bool aFlag) { mySinglePlayerFlag = aFlag; }

  void Slot2() override { Record("Slot2"); }
  void Slot11() override { Record("Slot11"); }
  void Slot12() override { Record("Slot12"); }
  void Slot13() override { Record("Slot13"); }
  void Slot14() override { Record("Slot14"); }
  void Slot15() override { Record("Slot15"); }
  void Slot16() override { Record("Slot16"); }
  void Slot17() override { Record("Slot17"); }
  void Slot18() override { Record("Slot18"); }
  void Slot19() override { Record("Slot19"); }
  void Slot20() override { Record("Slot20"); }
  void Slot46() override { Record("Slot46"); }
  void Slot47() override { Record("Slot47"); }
  void Slot48() override { Record("Slot48"); }
  void Slot49() override { Record("Slot49"); }
  void Slot50() override { Record("Slot50"); }
  void Slot51() override { Record("Slot51"); }
  void Slot52() override { Record("Slot52"); }
  void Slot53() override { Record("Slot53"); }
  void Slot54() override { Record("Slot54"); }
  void Slot55() override { Record("Slot55"); }
  void Slot56() override { Record("Slot56"); }
  void Slot57() override { Record("Slot57"); }
  void Slot58() override { Record("Slot58"); }
  void Slot59() override { Record("Slot59"); }
  void Slot60() override { Record("Slot60"); }
  void Slot61() override { Record("Slot61"); }
  void Slot62() override { Record("Slot62"); }
  void Slot63() override { Record("Slot63"); }
  void Slot64() override { Record("Slot64"); }
  void Slot65() override { Record("Slot65"); }
  void Slot66() override { Record("Slot66"); }
  void Slot67() override { Record("Slot67"); }
  void Slot68() override { Record("Slot68"); }
  void Slot69() override { Record("Slot69"); }
  void Slot70() override { Record("Slot70"); }
  void Slot71() override { Record("Slot71"); }
  void Slot72() override { Record("Slot72"); }
  void Slot73() override { Record("Slot73"); }
  void Slot74() override { Record("Slot74"); }
  void Slot75() override { Record("Slot75"); }
  void Slot76() override { Record("Slot76"); }
  void Slot77() override { Record("Slot77"); }
  void Slot78() override { Record("Slot78"); }
  void Slot79() override { Record("Slot79"); }
  void Slot80() override { Record("Slot80"); }
  void Slot81() override { Record("Slot81"); }
  void Slot82() override { Record("Slot82"); }
  void Slot84() override { Record("Slot84"); }
  void Slot85() override { Record("Slot85"); }
  void Slot86() override { Record("Slot86"); }
  void Slot87() override { Record("Slot87"); }
  void Slot88() override { Record("Slot88"); }
  void Slot89() override { Record("Slot89"); }
  void Slot90() override { Record("Slot90"); }
  void Slot91() override { Record("Slot91"); }
  void Slot92() override { Record("Slot92"); }
  void Slot93() override { Record("Slot93"); }
  void Slot94() override { Record("Slot94"); }
  void Slot95() override { Record("Slot95"); }
  void Slot96() override { Record("Slot96"); }
  void Slot97() override { Record("Slot97"); }
  void Slot98() override { Record("Slot98"); }
  void Slot99() override { Record("Slot99"); }
  void Slot100() override { Record("Slot100"); }
  void Slot101() override { Record("Slot101"); }
  void Slot103() override { Record("Slot103"); }
  void Slot106() override { Record("Slot106"); }
  void Slot107() override { Record("Slot107"); }
  void Slot110() override { Record("Slot110"); }
  void Slot111() override { Record("Slot111"); }
  void Slot112() override { Record("Slot112"); }
  void Slot113() override { Record("Slot113"); }
  void Slot114() override { Record("Slot114"); }

private:
  // Counts the call and answers true while quiet.
  bool Quiet();
  void Record(const std::string& aCall);
  bool Answer(const std::string& anOperation, const std::string& aCall);

  std::vector<std::string> myCalls;
  std::map<std::string, std::deque<bool>> myAnswers;
  bool myHasDropPosition = false;
  bool mySinglePlayerFlag = false;
  ZAVO_BotOptions* myBotOptions = nullptr;
  bool myQuietFlag = false;
  long long myQuietCalls = 0;
  KC_Vector3f myDropPosition;
};
