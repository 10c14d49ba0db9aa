// The running game as the common game code sees it: the server fills in
// this interface, and code shared by the layers calls the game through it.
// Only the order of the operations, their defaults and which of them each
// game must supply are fixed here; each layer that fills it names what an
// operation means in its own terms. Operation N sits at position N of the
// virtual table (the destructor is the first).
#pragma once

#include "kc_string.h"
#include "kc_vector3f.h"

#include <cstdint>

class SYCO_IPlayer;
class SYCO_PlayerInfo;
class SYCO_UnitType;
class ZAVO_BotOptions;

class SYCO_IGame
{
public:
  explicit SYCO_IGame(uint8_t aFlag) : myFlag(aFlag), myState(0) {}
  virtual ~SYCO_IGame() {}

  // The table's operations without a name do nothing unless an implementer
  // (the recording game) overrides them.
  virtual void Slot2() {}
  virtual void Slot3(int, int) {}
  virtual void Slot4(int, int) {}
  virtual void Slot5(int) {}
  virtual void Slot6(int) {}
  virtual void Slot7(int, int) {}
  virtual void Slot8(int) {}
  virtual void Slot9() {}
  virtual bool Slot10() { return false; }
  virtual void Slot11() {}
  virtual void Slot12() {}
  virtual void Slot13() {}
  virtual void Slot14() {}
  virtual void Slot15() {}
  virtual void Slot16() {}
  virtual void Slot17() {}
  virtual void Slot18() {}
  virtual void Slot19() {}
  virtual void Slot20() {}
  virtual bool Slot21(int) { return true; }
  virtual bool Slot22(int) { return true; }
  virtual bool Slot23(int, int) { return true; }
  virtual bool Slot24(int) { return true; }
  virtual bool Slot25(int) { return true; }
  virtual bool Slot26(int, int, int) { return true; }
  // 27 to 37: the orders and requests of a bot player; each is sent as the
  // bot's own player and answers whether the game accepted it.
  virtual bool ClearUnitOrders(SYCO_IPlayer* aPlayer, int aUnitId) = 0;
  virtual bool AttackPosition(SYCO_IPlayer* aPlayer, int aUnitId, const KC_Vector3f& aPosition) = 0;
  virtual bool AttackUnits(SYCO_IPlayer* aPlayer, int aUnitId, const int* someTargetIds, int aCount) = 0;
  virtual bool CeaseFire(SYCO_IPlayer* aPlayer, int aUnitId) = 0;
  virtual bool UnloadAll(SYCO_IPlayer* aPlayer, int aUnitId) = 0;
  virtual bool EnterBuilding(SYCO_IPlayer* aPlayer, int aUnitId, int aBuildingId) = 0;
  virtual bool UseSpecialAbility(SYCO_IPlayer* aPlayer, int aUnitId, int anAbilityId) = 0;
  virtual bool UseSpecialAbilityOnTarget(SYCO_IPlayer* aPlayer, int aUnitId, int anAbilityId, int aTargetId) = 0;
  virtual bool PlaceReinforcementOrder(SYCO_IPlayer* aPlayer, const SYCO_UnitType* const* someTypes, int aCount) = 0;
  virtual bool DeployReinforcements(SYCO_IPlayer* aPlayer, int aCount) = 0;
  // False when the player has no drop position.
  virtual bool GetDropPosition(SYCO_IPlayer* aPlayer, KC_Vector3f& aPosition) = 0;
  // 38 to 45: the bot's requests: unit requests, unit modes, texts and
  // requests to players, game requests, and its support weapons.
  virtual bool UnitRequest(SYCO_IPlayer* aPlayer, int aUnitId, int aValue) = 0;
  virtual bool UnitTargetRequest(SYCO_IPlayer* aPlayer, int aUnitId, int aTargetId, int aValue) = 0;
  virtual bool SetUnitMode(SYCO_IPlayer* aPlayer, int aUnitId, int aMode) = 0;
  virtual bool SendTextToPlayer(SYCO_IPlayer* aPlayer, const char* aText, const SYCO_PlayerInfo* aReceiver) = 0;
  virtual bool RequestForPlayer(SYCO_IPlayer* aPlayer, int anOtherPlayer, int aValue) = 0;
  virtual bool GameRequest(SYCO_IPlayer* aPlayer, int aValue) = 0;
  virtual bool AimSupportWeapon(SYCO_IPlayer* aPlayer, uint32_t aWeaponId, const KC_Vector3f& aTarget, float anA,
                                float aB, float aC) = 0;
  virtual bool FireSupportWeapon(SYCO_IPlayer* aPlayer, uint32_t aWeaponId) = 0;
  virtual void Slot46() {}
  virtual void Slot47() {}
  virtual void Slot48() {}
  virtual void Slot49() {}
  virtual void Slot50() {}
  virtual void Slot51() {}
  virtual void Slot52() {}
  virtual void Slot53() {}
  virtual void Slot54() {}
  virtual void Slot55() {}
  virtual void Slot56() {}
  virtual void Slot57() {}
  virtual void Slot58() {}
  virtual void Slot59() {}
  virtual void Slot60() {}
  virtual void Slot61() {}
  virtual void Slot62() {}
  virtual void Slot63() {}
  virtual void Slot64() {}
  virtual void Slot65() {}
  virtual void Slot66() {}
  virtual void Slot67() {}
  virtual void Slot68() {}
  virtual void Slot69() {}
  virtual void Slot70() {}
  virtual void Slot71() {}
  virtual void Slot72() {}
  virtual void Slot73() {}
  virtual void Slot74() {}
  virtual void Slot75() {}
  virtual void Slot76() {}
  virtual void Slot77() {}
  virtual void Slot78() {}
  virtual void Slot79() {}
  virtual void Slot80() {}
  virtual void Slot81() {}
  virtual void Slot82() {}
  // True when the line between the points is clear apart from the two
  // buildings (ids, -1 for none).
  virtual bool HasLineOfSight(const KC_Vector3f&, const KC_Vector3f&, int, int) { return false; }
  virtual void Slot84() {}
  virtual void Slot85() {}
  virtual void Slot86() {}
  virtual void Slot87() {}
  virtual void Slot88() {}
  virtual void Slot89() {}
  virtual void Slot90() {}
  virtual void Slot91() {}
  virtual void Slot92() {}
  virtual void Slot93() {}
  virtual void Slot94() {}
  virtual void Slot95() {}
  virtual void Slot96() {}
  virtual void Slot97() {}
  virtual void Slot98() {}
  virtual void Slot99() {}
  virtual void Slot100() {}
  virtual void Slot101() {}
  // The single-player flag given at construction.
  virtual uint8_t IsSinglePlayer() { return myFlag; }
  virtual void Slot103() {}
  virtual bool Slot104(int, int) { return true; }
  virtual bool Slot105(int) { return true; }
  virtual void Slot106() {}
  virtual void Slot107() {}
  virtual void Slot108() {}
  virtual void Slot109() {}
  virtual void Slot110() {}
  virtual void Slot111() {}
  virtual void Slot112() {}
  virtual void Slot113() {}
  virtual void Slot114() {}
  virtual int Slot115() { return 0; }
  virtual bool Slot116() { return true; }
  virtual int Slot117() { return 0; }
  virtual void Slot118(KC_Str<char, 0>) {}
  virtual void Slot119(int) {}
  // A bot tells the game that its player is ready for the match.
  virtual bool PlayerReady(SYCO_IPlayer*) { return true; }

  // ---- The client's orders and requests -----------------------------------------------------
  // The local player's orders to its units and squads (units by unit id,
  // squads by squad id). The client relies on no effect of them; a game that
  // does not take an order keeps the body here, which does nothing and
  // answers false where an answer is asked.
  // Debug commands of the client.
  virtual void SetUnitTeam(int aUnitId, int aTeam) {}
  virtual void SetUnitOwner(int aUnitId, SYCO_IPlayer* aPlayer) {}
  virtual void KillUnit(int aUnitId) {}
  virtual void RemoveUnit(int aUnitId) {}
  virtual bool CreateUnit(SYCO_IPlayer* aPlayer, const SYCO_UnitType* aType, const KC_Vector3f& aPosition,
                          int aReserved)
  {
    return false;
  }
  virtual void UnitRequest(SYCO_IPlayer* aPlayer, int aUnitId) {}
  // The client asks for a fresh picture of one of its own units.
  virtual void RequestUnitUpdate(SYCO_IPlayer* aPlayer, int aUnitId) {}
  virtual void AttackPosition(SYCO_IPlayer* aPlayer, int aUnitId, const KC_Vector3f& aPosition, int aValue) {}
  // someTargetIds: aCount unit ids.
  virtual bool AttackUnit(SYCO_IPlayer* aPlayer, int aUnitId, const int* someTargetIds, int aCount, int aValue,
                          int aSecondValue)
  {
    return false;
  }
  virtual void DirectAttack(SYCO_IPlayer* aPlayer, int aUnitId, const int* someTargetIds, int aCount, int aValue,
                            int aSecondValue)
  {
  }
  virtual void ContainerLoad(SYCO_IPlayer* aPlayer, int aUnitId, int aContainerUnitId, int aValue, int aReserved) {}
  virtual void ContainerUnloadAll(SYCO_IPlayer* aPlayer, int aUnitId, int aValue) {}
  virtual void StopUnit(SYCO_IPlayer* aPlayer, int aUnitId) {}
  virtual void StopSquad(SYCO_IPlayer* aPlayer, int aSquadId) {}
  // False when the game refuses the behaviour.
  virtual bool SetUnitFireBehaviour(SYCO_IPlayer* aPlayer, int aUnitId, int aBehaviour) { return false; }
  // The selection's service orders: a repairer to its target, a squad into a
  // container (or a container taking a squad; false when refused), a bridge
  // layer to a site, and a team mate's request taken on.
  virtual void RepairUnit(SYCO_IPlayer* aPlayer, int aRepairerUnitId, int aTargetUnitId, int aValue) {}
  virtual bool SquadEnterContainer(SYCO_IPlayer* aPlayer, int aSquadId, int aContainerUnitId, int aValue)
  {
    return false;
  }
  virtual bool ContainerLoadSquad(SYCO_IPlayer* aPlayer, int aContainerUnitId, int aSquadId, int aValue)
  {
    return false;
  }
  virtual void LayBridge(SYCO_IPlayer* aPlayer, int aUnitId, float anX, float aY, float aZ, int aValue,
                         int aSecondValue)
  {
  }
  virtual void AcceptRequest(SYCO_IPlayer* aPlayer, int aRequestId) {}
  virtual void BlowerBlow(SYCO_IPlayer* aPlayer, int aUnitId) {}
  virtual void MoverFollow(SYCO_IPlayer* aPlayer, int aUnitId, int aTargetUnitId, float aSpeed) {}
  virtual void SetSquadDestination(SYCO_IPlayer* aPlayer, int aLeaderUnitId, float anX, float aZ) {}
  // One unit to one point (x, y, z) facing aHeading.
  virtual void MoveToPosition(SYCO_IPlayer* aPlayer, int aUnitId, const KC_Vector3f& aPosition, float aHeading,
                              float aSpeed, int anIndividuallyFlag, int aValue, int aPathType)
  {
  }
  // A group move: aCount units, each to its point (x, z pairs in
  // somePoints, 2 x aCount floats) facing its heading.
  virtual void MoveGroup(SYCO_IPlayer* aPlayer, const int* someUnitIds, const float* somePoints,
                         const float* someHeadings, int aCount, float aSpeed, int aValue, int aSecondValue,
                         int aPathType, int aThirdValue)
  {
  }
  // Several shooters on the same targets.
  virtual void AttackUnits(SYCO_IPlayer* aPlayer, const int* someShooterIds, int aShooterCount,
                           const int* someTargetIds, int aTargetCount, int aValue, int aSecondValue)
  {
  }
  // The player's selection events (0: one squad selected, 1: more).
  virtual void PlayerEvent(SYCO_IPlayer* aPlayer, int aCode) {}
  // somePoints: aCount world points; the four values are passed through.
  virtual void MoveAlongWaypoints(SYCO_IPlayer* aPlayer, int aUnitId, const KC_Vector3f* somePoints, int aCount,
                                  int aFirstValue, int aSecondValue, int aThirdValue, int aFourthValue)
  {
  }
  // The special abilities of a unit (ability ids are the hashes of their
  // definitions' names): without a target, at a position with a second
  // vector (the area's orientation), on a unit, prop or building, and stop.
  virtual bool UseAbility(SYCO_IPlayer* aPlayer, int aUnitId, uint32_t anAbilityId) { return false; }
  virtual bool UseAbilityAtPosition(SYCO_IPlayer* aPlayer, int aUnitId, uint32_t anAbilityId, float anX, float aY,
                                    float aZ, float aSecondX, float aSecondY, float aSecondZ)
  {
    return false;
  }
  virtual bool UseAbilityOnUnit(SYCO_IPlayer* aPlayer, int aUnitId, uint32_t anAbilityId, int aTargetUnitId)
  {
    return false;
  }
  virtual bool UseAbilityOnProp(SYCO_IPlayer* aPlayer, int aUnitId, uint32_t anAbilityId, int aPropId) { return false; }
  virtual bool UseAbilityOnBuilding(SYCO_IPlayer* aPlayer, int aUnitId, uint32_t anAbilityId, int aBuildingId)
  {
    return false;
  }
  virtual bool StopAbility(SYCO_IPlayer* aPlayer, int aUnitId, uint32_t anAbilityId) { return false; }
  // Questions about a building of the map (by its id): with an argument, and
  // about a pair of buildings. A game without the answer says no.
  virtual bool QueryBuilding(SYCO_IPlayer* aPlayer, int aBuildingId, int anArgument) { return false; }
  virtual bool QueryBuildingPair(SYCO_IPlayer* aPlayer, int aBuildingId, int anOtherBuildingId) { return false; }
  // True while the game defers the quit and the infantry halts to a later
  // frame; while false the client sets myQuitFlag itself.
  virtual bool IsDeferring() { return false; }

  // ---- The lobby, vote, admin and debug requests of the client's console ----
  // The parameter record of an admin or vote request (all zero or empty
  // unless the command fills them).
  struct AdminParameters
  {
    int myFirst = 0;
    int mySecond = 0;
    float myValue = 0.0f;
    KC_String myText;
  };
  // The request of command aCommand (0 to 16) for the player; the game's
  // answer.
  virtual bool AdminRequest(SYCO_IPlayer* aPlayer, int aCommand, const AdminParameters& someParameters)
  {
    return false;
  }
  virtual void AdminLogin(SYCO_IPlayer* aPlayer, const KC_LocChar* aPassword) {}
  virtual void WinGame() {}
  virtual void SpecialDebugOutput() {}
  // A spectator's line of sight: a faction, 0 for all, -1 for none.
  virtual void SetSpectatorLos(SYCO_IPlayer* aPlayer, int aFaction) {}
  virtual void JoinTeam(SYCO_IPlayer* aPlayer, int aFaction, int aValue, bool aFlag) {}
  virtual void SetRole(SYCO_IPlayer* aPlayer, int aRole, int aValue) {}
  virtual bool SetReady(SYCO_IPlayer* aPlayer) { return false; }
  virtual void Vote(SYCO_IPlayer* aPlayer, bool aYesFlag) {}
  virtual void GiveTacticalAidPoints(SYCO_IPlayer* aPlayer, int aPoints) {}
  virtual void GiveTacticalAidPointsToAll(int aPoints) {}
  virtual void SendChat(SYCO_IPlayer* aPlayer, const KC_LocChar* aText, bool aTeamFlag) {}
  virtual void SetPlayerName(SYCO_IPlayer* aPlayer, const KC_LocChar* aName) {}

  // ---- The HUD's messages, team requests and leaving ----------------------------------------
  // A team request of type aType (0 to 13): at a unit (its index, -1 for
  // none) or at the point (x, z), with the type's data value or support id,
  // and the typed text (null for none).
  virtual void SendRequest(SYCO_IPlayer* aPlayer, int aType, int aUnitIndex, float anX, float aZ, int aValue,
                           const KC_LocChar* aText)
  {
  }
  // A scripted message box ended (aName: the message's name value).
  virtual void MessageBoxClosed(SYCO_IPlayer* aPlayer, int aName) {}
  // A script event's notice ended (faded out) on the HUD.
  virtual void ScriptEventEnded(SYCO_IPlayer* aPlayer, uint32_t anId) {}
  // Runs a server script function by the name a click's data gives, without
  // and with one integer argument; false when the game has none by that name.
  virtual bool CallServerScriptFunction(const char* aName) { return false; }
  virtual bool CallServerScriptFunctionWithArgument(const char* aName, int anArgument) { return false; }
  // The placing modes' points: a script's explicit point, the drop zone the
  // player chose and the landing zone of his reinforcements.
  virtual void SendExplicitPoint(SYCO_IPlayer* aPlayer, const KC_Vector3f& aPoint) {}
  virtual void SetDropZone(SYCO_IPlayer* aPlayer, const KC_Vector3f& aPosition) {}
  virtual void SetLandingZone(SYCO_IPlayer* aPlayer, const KC_Vector3f& aPosition) {}
  // Direct fire: the player takes one unit on or off, pulls or lets go of
  // its trigger, and aims it at a world point.
  virtual void SetDirectFireMode(SYCO_IPlayer* aPlayer, uint16_t aUnitId, bool anOnFlag) {}
  virtual void SetFireTrigger(SYCO_IPlayer* aPlayer, uint16_t aUnitId, bool aPressedFlag) {}
  virtual void SetAimDirection(SYCO_IPlayer* aPlayer, uint16_t aUnitId, const KC_Vector3f& anAimPoint) {}
  // Leaving the game: the player goes inactive (every quit path passes
  // false), then leaves.
  virtual void SetPlayerActive(SYCO_IPlayer* aPlayer, bool anActiveFlag) {}
  virtual void LeaveGame(SYCO_IPlayer* aPlayer) {}

  // ---- The pause menu's ways on and the match's host ---------------------------------------
  // Restarts the single-player mission; false when the game takes no restart.
  virtual bool RestartMission() { return false; }
  // Loads the player's save game of that name; false when the game loads
  // none.
  virtual bool LoadGame(SYCO_IPlayer* aPlayer, const KC_LocChar* aSaveName) { return false; }
  // True when the match runs on a server the local host does not control
  // (its bots are then not the host's to set).
  virtual bool IsExternallyHosted() { return false; }
  // The match's bot options; null when the game has none.
  virtual ZAVO_BotOptions* GetBotOptions() { return nullptr; }

  // While set, bots send no unit modes and no player requests.
  bool IsSuppressingRequests() const { return myState != 0; }
  void SetSuppressingRequests(bool aFlag) { myState = aFlag ? 1 : 0; }

  // Set when the client leaves the application; the host's loop ends on it.
  uint8_t myQuitFlag = 0;

protected:
  uint8_t myFlag;
  uint8_t myState;
};
