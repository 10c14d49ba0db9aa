// What the match screens (side, spectator and role choice, the reinforcement
// cart, the team list and the match start) read of the match and send to the
// game. The base answers from the client's roots: the game interface
// (ZAVP_Root::ourGame), the local player, the mission's slots and roles and
// the command line; what the roots do not carry it answers as an open
// multiplayer game with default settings.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "zavo_rolemanager.h"

#include <cstdint>

class SYCO_UnitType;
class SYCO_UnitTypeSet;

class ZAVP_MatchScreenLink
{
public:
  // The game settings of the mission that these screens read.
  struct Settings
  {
    bool myClanMatchFlag = false;
    bool myTournamentMatchFlag = false;
    bool myFPMModeFlag = false;
    bool myFixedTeamsFlag = false;
    bool mySpectatorsAllowedFlag = true;
    bool mySpectateTeam1ClosedFlag = false;
    bool mySpectateTeam2ClosedFlag = false;
    bool mySpectateAllClosedFlag = false;
    bool myTeamsClosedFlag = false;
    bool myTeamSizeBalanceFlag = false;
    // A side may lead the other by less than this many players.
    int myAllowedDifference = 2;
    // 1: slots of status 1 do not count for the balance.
    int myCountingMode = 0;
    int myPlayerLimit = 16;
    int myPlayersPerRole = 0;
    bool myFreeRoleFlag = false;
    KC_Str<KC_LocChar, 0> myMessageOfTheDay;
  };
  // One of the 16 mission slots as these screens see it.
  struct Slot
  {
    bool myInUse = false;
    bool mySpectatorFlag = false;
    int myTeam = 0;
    int myRole = 0;
    int myStatus = 0;
    int myRank = 0;
    const KC_LocChar* myName = nullptr;
    uint32_t myColour = 0xFFFFFFFF;
  };
  enum
  {
    NUM_SLOTS = 16,
  };

  virtual ~ZAVP_MatchScreenLink() {}

  // ---- The match ----
  virtual bool IsMultiplayer() const;
  virtual bool IsReplayPlaying() const;
  virtual bool HasOption(const char* aName) const;
  virtual void GetSettings(Settings& anOut) const;
  // The player was told he may not choose his side.
  virtual bool HasNoTeamChoice() const { return false; }
  // The player's game mode: its name and description (none: empty).
  virtual const KC_LocChar* GetGameModeName() const { return nullptr; }
  virtual const KC_LocChar* GetGameModeDescription() const { return nullptr; }
  // Uniform in 0..aCount-1 (the C library's rand()).
  virtual int Random(int aCount) const;

  // ---- Slots and sides ----
  virtual int GetLocalSlot() const;
  virtual bool GetSlot(int aSlot, Slot& anOut) const;
  virtual void SetSlotTeam(int aSlot, int aTeam);
  virtual void SetSlotSpectator(int aSlot, bool aFlag);
  virtual int GetFirstTeam() const;
  virtual int GetSecondTeam() const;
  // 0 first side, 1 second side, 2 none.
  int GetTeamIndex(int aTeam) const;
  virtual const KC_LocChar* GetTeamName(int aTeam) const;
  // The team's emblem: its description's icon prefab (null: none).
  virtual const char* GetTeamEmblem(int aTeam) const;
  // The local player's team: his slot's.
  int GetLocalTeam() const;
  // The join penalties: the player's own and each side's (0 without fixed
  // teams).
  virtual void GetJoinPenalties(int& anOwnOut, int& aFirstOut, int& aSecondOut) const;
  // The slot index kept with the local team's description (-1: none).
  virtual int GetTeamReferenceSlot() const { return -1; }
  // The player may hold one role only.
  virtual bool HasOneRoleFlag() const { return false; }

  // ---- The local player ----
  virtual bool IsSpectator() const;
  virtual int GetAP() const;
  virtual uint32_t GetRole() const;
  // Deployment: busy placing or deploying; the reset before a choice (the
  // placing flag cleared, the may-deploy flags set to the value given).
  virtual bool HasDeployState() const { return true; }
  virtual bool IsDeployBusy() const { return false; }
  virtual bool IsNotDeploying() const { return false; }
  virtual void ResetDeployState(bool aMayDeployFlag) {}
  virtual bool MayPlaceDropZone() const { return false; }
  virtual bool IsDeployReady() const { return true; }
  // The in-world UI's direct fire: asked on or off (with its fade), and
  // whether it is on.
  virtual void SetDirectFireRequest(bool aFlag);
  virtual bool IsDirectFireMode() const;
  virtual void ClearPendingDeploy() {}
  // The strategic map opened for placing the drop zone (not the first
  // placing); the base enters the HUD's drop-zone mode.
  virtual void OpenDropZoneMap();

  // ---- Roles ----
  virtual int GetRoleCount() const;
  virtual const ZAVO_RoleManager::PlayerRole* GetRoleByIndex(int anIndex) const;
  const ZAVO_RoleManager::PlayerRole* FindRole(uint32_t anId) const;
  int FindRoleIndex(uint32_t anId) const;

  // ---- Unit types of the cart ----
  // The unit-type set the base asks (the client player's).
  void SetUnitTypes(const SYCO_UnitTypeSet* someTypes) { myUnitTypes = someTypes; }
  // The types of a team for a role, filtered for single player or not.
  virtual void GetUnitTypes(int aTeam, uint32_t aRole, bool aSinglePlayerFlag,
                            KC_GrowingArray<SYCO_UnitType*>& anOut) const;
  virtual int GetPrice(const SYCO_UnitType* aType, uint32_t aRole) const;
  virtual int GetPriceType(const SYCO_UnitType* aType, uint32_t aRole) const;
  virtual bool IsAllowed(const SYCO_UnitType* aType, uint32_t aRole) const;
  bool IsLimited(const SYCO_UnitType* aType, uint32_t aRole) const { return GetPriceType(aType, aRole) == 4; }
  virtual int GetStock(const SYCO_UnitType* aType) const;
  virtual int GetSortValue(const SYCO_UnitType* aType) const;
  virtual const char* GetIcon(const SYCO_UnitType* aType) const;

  // ---- Requests to the game ----
  virtual void JoinTeam(int aTeam);
  virtual void Spectate(int aTeam);
  virtual void SelectRole(uint32_t aRole);
  virtual void SetFreeRole(bool aCheckedFlag);
  virtual bool SetPlayerReady();
  // Hands every unit of the selected squads to the slot's player; false
  // when nothing is selected.
  virtual bool HasSelectedSquads() const { return false; }
  virtual void GiveSelectedSquads(int aSlot) {}
  // The camera sweep behind the menus (the client script's): the client
  // player's when there is one, else a flag of the link's own.
  virtual bool IsCameraSweepRunning() const;
  virtual void StartCameraSweep();
  virtual void StopCameraSweep();
  // The custom colour number (1..8, 0 none) of a slot and its setting.
  virtual int GetCustomColor(int aSlot) const;
  virtual void SetCustomColor(int aSlot, int aNumber);
  virtual uint32_t GetCustomColorValue(int aNumber) const { return 0xFFFFFFFF; }

  // The link the screens use when given none.
  static ZAVP_MatchScreenLink ourDefault;

private:
  const SYCO_UnitTypeSet* myUnitTypes = nullptr;
  bool mySweepFlag = false;
};

class KG_Gui;
class KG_Widget;
class Zek;

// Small helpers the match screens share.
namespace ZAVP_MatchScreen
{
  // The page's widget of that name (logged when missing) as T, null when it
  // is missing or of another kind.
  KG_Widget* FindWidget(KG_Gui* aGui, const char* aName);
  template <class T>
  T* Find(KG_Gui* aGui, const char* aName)
  {
    return dynamic_cast<T*>(FindWidget(aGui, aName));
  }
  // A label's, button's or check box's text.
  void SetText(KG_Widget* aWidget, const KC_LocChar* aText);
  // A text of the text source, empty when it has none.
  const KC_LocChar* GetText(const Zek* someTexts, const char* aPath);
  // aFormat with a name in its "%s" and a number in its "%d".
  void FormatNameCount(KC_Str<KC_LocChar, 0>& anOut, const KC_LocChar* aFormat, const KC_LocChar* aName, int aCount);
  // Status and alpha together: 0 and 1, 1 and 0.3, or 2 (alpha kept).
  void SetState(KG_Widget* aWidget, int aStatus);
  KC_Str<KC_LocChar, 0> Wide(const char* aText);
}
