// The client's HUD and menu controller (ZAVP_Root::ourUIHandler). Here: the
// timed screen messages posted to the local player's game-events output,
// which the HUD draws and drops when their time is up, and the states the
// cameras read and set: cutscene mode, the mega-map overlay's open flags, a
// HUD element taking this frame's mouse action, the map-border warning.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "kc_vector3f.h"

#include <cstdint>

class KG_Gui;
class KG_Manager;
class KI_InputDevice;
class SYCO_ControllerOptions;
class SYCO_UnitType;
class SYP_Building;
class SYP_PredefinedSquad;
class SYP_Unit;
class SYP_UnitSelection;

class SYP_UIHandler
{
public:
  struct ScreenMessage
  {
    KC_Str<KC_LocChar> myText;
    int myType;
    float mySeconds;
  };

  SYP_UIHandler();
  SYP_UIHandler(const SYP_UIHandler&) = delete;
  SYP_UIHandler& operator=(const SYP_UIHandler&) = delete;

  void PostScreenMessage(const KC_LocChar* aText, int aType, float aSeconds);
  const KC_GrowingArray<ScreenMessage>& GetScreenMessages() const { return myScreenMessages; }
  // The mega-map overlay: open, or on its way to open.
  void SetMegaMapOpen(bool anOpenFlag, bool anOpeningFlag)
  {
    myMegaMapOpenFlag = anOpenFlag;
    myMegaMapOpeningFlag = anOpeningFlag;
  }
  bool IsMegaMapOpen() const { return myMegaMapOpenFlag || myMegaMapOpeningFlag; }
  // Set by a HUD element (the minimap, the mega-map overlay) that took this
  // frame's mouse action; the camera then leaves the wheel alone.
  void SetInputConsumed(bool aFlag) { myInputConsumedFlag = aFlag; }
  bool IsInputConsumed() const { return myInputConsumedFlag; }
  // The camera is near the playfield's edge: the border warning flashes.
  void FlashMapBorderWarning() { ++myMapBorderWarnings; }
  int GetMapBorderWarnings() const { return myMapBorderWarnings; }

  // The hide flag: while set the HUD is hidden and units do not blink.
  bool GetHideFlag() const { return myHideFlag; }
  void SetHideFlag(bool aFlag) { myHideFlag = aFlag; }
  // Cutscene mode: the HUD steps aside while a script camera with borders
  // holds the view.
  bool IsInCutsceneMode() const { return myCutsceneModeFlag; }
  void SetCutsceneMode(bool anOnFlag) { myCutsceneModeFlag = anOnFlag; }

  // The building selected in the HUD (null when none).
  SYP_Building* GetSelectedBuilding() const { return mySelectedBuilding; }
  void SetSelectedBuilding(SYP_Building* aBuilding) { mySelectedBuilding = aBuilding; }
  // Leaves the current order mode; counted for the tests of its callers.
  void ResetOrderMode() { ++myOrderModeResets; }
  int GetOrderModeResets() const { return myOrderModeResets; }

private:
  SYP_Building* mySelectedBuilding = nullptr;
  int myOrderModeResets = 0;
  bool myMegaMapOpenFlag = false;
  bool myMegaMapOpeningFlag = false;
  bool myInputConsumedFlag = false;
  int myMapBorderWarnings = 0;
  KC_GrowingArray<ScreenMessage> myScreenMessages;
  bool myHideFlag = false;
  bool myCutsceneModeFlag = false;

  // ---- Input, switching, groups and orders
public:
  // The pending page switch that the next UpdateGuiSwitch carries out.
  enum
  {
    SWITCHTOGUI_NONE = 0,
    SWITCHTOGUI_COMBAT,
    SWITCHTOGUI_GAMEEND,
    SWITCHTOGUI_GAMEENDCAMERAFREEDOM,
    SWITCHTOGUI_ASSAULTSUMMARY,
    SWITCHTOGUI_ASSAULTROUND2,
    SWITCHTOGUI_MESSAGEBOX,
    SWITCHTOGUI_SELECTTEAM,
    SWITCHTOGUI_SELECTROLE,
    SWITCHTOGUI_REINFORCEMENTS,
    SWITCHTOGUI_CLOSEREINFORCEMENTS,
    SWITCHTOGUI_TEAM,
    SWITCHTOGUI_CLOSETEAM,
    SWITCHTOGUI_INGAMEMENU,
  };
  // The player actions told to the game (the script constants of the same
  // names).
  enum
  {
    AGENT_SELECTED = 0,
    AGENT_SELECTED_MULTIPLE,
    REINFORCEMENTS_SCREEN_PRESSED,
    UNIT_BOUGHT,
    SPAWNER_DEPLOY,
    UNITS_DEPLOYED,
    MEGAMAP_PRESSED,
    MEGAMAP_CLOSED,
    SKIP_CUTSCENE,
    TACTICAL_AID_SCREEN_PRESSED,
    TACTICAL_AID_CHOOSEN,
    OBJECTIVE_BROWSER_ACTIVATED,
    OBJECTIVE_BROWSER_DEACTIVATED,
    END_OF_CUTSCENE,
    CLICKED_MINIMAP,
    CLICKED_RESTARTLESSION,
    CLICKED_SKIPLESSION,
    CLICKED_NEXTLESSION,
    CLICKED_FINISHLESSION,
    ENTER_DROPZONE_MODE,
    DROPZONE_PLACED,
    CLICKED_SPECIAL_ABILITY,
    USED_SPECIAL_ABILITY,
    NO_ACTION,
  };
  enum
  {
    ORDERMODE_ATTACK = 1,
    ORDERMODE_MOVE = 3,
    ORDERMODE_BACKWARDS = 4,
    ORDERMODE_UNLOAD = 5,
    ORDERMODE_REPAIR = 6,
    ORDERMODE_STACK = 7,
    ORDERMODE_FOLLOW = 8,
    ORDERMODE_ENTER_TRANSPORT = 9,
    ORDERMODE_ENTER_BUILDING = 10,
    ORDERMODE_ABILITY = 17,
    ORDERMODE_NONE = 19,
    NUM_GROUPS = 10,
    // The input layer's keyboard scan code of Delete.
    KEY_DELETE = 211,
  };
  // Told when the HUD state changes; false is a failure.
  class Observer
  {
  public:
    virtual ~Observer() {}
    virtual bool HudChanged() = 0;
  };
  // What the HUD controller asks of the client player and of the match that
  // the game interface (ZAVP_Root::ourGame, which takes the player actions,
  // the payload and the orders) does not carry. The base answers as a game
  // that nothing stops and does nothing.
  class Link
  {
  public:
    virtual ~Link() {}
    virtual void ResupplySquad(int /*aLeaderUnitId*/) {}
    // What filling the squad up costs; the base: its missing members at the
    // role's price.
    virtual int GetResupplyCost(const SYP_PredefinedSquad& aSquad) const;
    virtual void MoveCameraTo(const KC_Vector3f& /*aPosition*/, float /*aSeconds*/) {}
    virtual int GetGameMode() const { return 0; }
    virtual bool IsPaused() const { return false; }
    virtual bool IsReplayPlaying() const { return false; }
    virtual bool IsSpectator() const { return false; }
    virtual bool HasJoinedTeam() const { return true; }
    virtual bool IsMatchOver() const { return false; }
    virtual bool IsInputLocked() const { return false; }
    // The chat line takes the keyboard.
    virtual bool IsChatInputOpen() const { return false; }
    virtual bool CanSpawn() const { return true; }
    virtual bool HasUsableSpawner() const { return true; }
    virtual bool IsResupplyDisabled() const { return false; }
    virtual int GetActionPoints() const { return 0; }
    virtual uint32_t GetRole() const { return 0; }
    // The command-line option "forcefire".
    virtual bool IsForceFireOption() const;
    virtual KC_Vector3f GetStartingPosition() const { return KC_Vector3f(0.0f, 0.0f, 0.0f); }
  };

  // The parts the frame step works with; any may be null (that part is then
  // left out). None is owned.
  void SetInputParts(KG_Manager* aManager, SYCO_ControllerOptions* anOptions, const KI_InputDevice* aKeyboard,
                     SYP_UnitSelection* aSelection, Link* aLink);

  void Update();
  // Carries out the pending switch; true when the frame goes on.
  bool UpdateGuiSwitch();
  void RequestGuiSwitch(int aCode) { mySwitchToGui = aCode; }
  int GetGuiSwitch() const { return mySwitchToGui; }
  void StartOrderMode(int aMode);
  void SetOrderMode(int aMode);
  int GetOrderMode() const { return myOrderMode; }
  void SetQueueOrders(bool aFlag);
  bool GetQueueOrders() const { return myQueueOrdersFlag; }
  void CancelOrderMode(bool aCloseMenusFlag);
  void CancelTargeting();
  void SetHudHasMouse() { myGuiTookInput = true; }
  void ToggleHudDrawing();
  bool IsHudShown() const { return myHudFlags[1] != 0; }
  void RememberSideMenus();
  void ForgetSideMenus();
  void RestoreSideMenus();
  void BeginCutscene();
  void EndCutscene();
  void PauseHud();
  void ResumeHud();
  void ActivateGuiByName(const char* aName);
  void DeactivateGuiByName(const char* aName);
  KG_Gui* GetGuiByName(uint32_t aNameHash) const;
  bool IsGuiActiveByName(const char* aName) const;
  void SetFrozen(bool aFlag) { myFrozen = aFlag; }
  void SetScoreSheetForced(bool aFlag) { myScoreSheetForced = aFlag; }
  bool IsScoreSheetHeld() const { return myScoreSheetHeld; }
  bool IsHudShutDown() const { return myHudShutDown; }
  bool IsOrderKeyWaiting() const { return myOrderKeyWaiting; }
  bool IsMenuClosedThisFrame() const { return myMenuClosedThisFrame; }
  void SetSupportWeaponMode(bool aFlag) { mySupportWeaponMode = aFlag; }
  bool IsShowingAllHealthMarkers() const { return myShowAllHealthMarkers; }
  // Frames the input step ran to its end (the keyboard guard and the early
  // returns stop short of it).
  int GetCompletedInputSteps() const { return myCompletedInputSteps; }

  // Groups 1 to 10.
  void StoreGroup(int aGroup);
  int GetGroupSize(int aGroup) const;
  // A squad of the group was hit lately.
  bool IsGroupHit(int aGroup) const;
  void FocusGroup(int aGroup);
  void SelectGroup(int aGroup, bool anAddFlag);
  void StoreGroupsFromKeys();
  void SelectGroupByKeys(bool anAddFlag);
  // 0 to 9, -1 when no group holds a squad the unit leads.
  int FindGroupOfUnit(const SYP_Unit& aUnit) const;
  bool IsUnitInGroup(const SYP_Unit& aUnit, int anIndex) const;
  bool MatchSelectionToGroup();
  int GetCurrentGroup() const { return myCurrentGroup; }
  void ClearCurrentGroup() { myCurrentGroup = 0; }
  void SetGroupFormation(int aValue);
  void SetFormation(int aValue);

  void StopUnits();
  void CycleBehaviour();
  void UnloadSelection();
  void BlowSelection();
  void EnterNearbyTransports();
  void ResupplySquads();
  bool IsCarryingOwnUnits(const SYP_Unit& aUnit) const;
  // The unit went into the building: its squad leaves the selection, and a
  // selection emptied so selects the building instead.
  void DeselectSquadForBuilding(const SYP_Unit& aUnit, SYP_Building* aBuilding);
  // Left, top, right, bottom, as the combat page gives them.
  void SetDominationBarRect(const float someValues[4])
  {
    for (int i = 0; i < 4; ++i)
      myDominationBarRect[i] = someValues[i];
  }
  const float* GetDominationBarRect() const { return myDominationBarRect; }

  KC_GrowingArray<SYCO_UnitType*>& GetPayload() { return myPayload; }
  const KC_GrowingArray<SYCO_UnitType*>& GetSentPayload() const { return mySentPayload; }
  // All of the payload or nothing: every limited type must have an item left
  // for each time it is listed before any is taken, and a payload the game
  // refuses gives its items back.
  bool ConfigureAndSendSpawnerToLandingZone(const KC_Vector3f& aPoint);
  bool DeployOrder();

  void AddObserver(Observer* anObserver);
  void RemoveObserver(Observer* anObserver);
  bool UpdateObservers();

private:
  bool Pressed(int anAction) const;
  bool Down(int anAction) const;
  bool Released(int anAction) const;
  bool KeyDownOrReleased(int aKey) const;
  int FindGroupKey() const;
  void DisableAllPageInput();
  void EnableAllPageInput();
  void ActivateIfPresent(const char* aName);
  void ReducePagesForOrder();
  void TellSelectionObservers();
  bool IsLocalUnit(const SYP_Unit* aUnit) const;
  bool IsMultiplayer() const;
  void NotifyPlayerAction(int anAction) const;
  void RunSwitch(int aCode);
  void UpdateMenuKeys();
  void UpdateOrderKeys();

  KG_Manager* myGuiManager = nullptr;
  SYCO_ControllerOptions* myControllerOptions = nullptr;
  const KI_InputDevice* myKeyboard = nullptr;
  SYP_UnitSelection* myUnitSelection = nullptr;
  Link myDefaultLink;
  Link* myLink = &myDefaultLink;
  // The action ids of the names this step reads, looked up once.
  KC_GrowingArray<int> myActionIds{64, 16};
  int mySwitchToGui = SWITCHTOGUI_NONE;
  int myOrderMode = ORDERMODE_NONE;
  int myCurrentGroup = 0;
  int myLastGroupKey = 0;
  float myGroupDoubleTapUntil = 0.0f;
  int myCompletedInputSteps = 0;
  uint8_t myHudFlags[3] = {1, 1, 0};
  bool myQueueOrdersFlag = false;
  bool myOrderKeyWaiting = false;
  bool myOrderResetPending = false;
  bool myGuisReducedForOrder = false;
  bool myGuiTookInput = false;
  bool myMenuClosedThisFrame = false;
  bool myScoreSheetHeld = false;
  bool myScoreSheetForced = false;
  bool myFrozen = false;
  bool myHudShutDown = false;
  bool mySupportWeaponMode = false;
  bool myShowAllHealthMarkers = false;
  bool myAbilityKeyReleased = true;
  bool myRememberedReinforcements = false;
  bool myRememberedTacticalAids = false;
  bool myTeamPageOpen = false;
  bool myReinforcementsOpen = false;
  bool myMatchModeRound1Pending = false;
  bool myAssaultRound2Pending = false;
  bool myHasSetDZFlag = false;
  bool myWorldInputFlag = true;
  bool myCameraBlocked = false;
  int myChatState = 0;
  float myDominationBarRect[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  int myReinforcementsCost = 0;
  int mySelectedReinforcement = 0;
  KC_GrowingArray<SYCO_UnitType*> myPayload{15, 10};
  KC_GrowingArray<SYCO_UnitType*> mySentPayload{8, 8};
  KC_GrowingArray<Observer*> myObservers{4, 4};
};
