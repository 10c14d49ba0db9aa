// The client's HUD controller, one per client player (ZAVP_Root::ourUIHandler).
// It reads the HUD settings, owns the tangible UI, the unit world icons, the
// unit bar and the support markers, holds the HUD state the GUI handlers and
// the tangible UI share (order mode, cutscene, drop-zone phase, payload,
// groups), and draws the HUD of a frame: objective indicators, drop-zone
// information, the domination bar and the game-paused text. Screen messages
// go to the local player's game-events output through PostScreenMessage;
// while none is connected they are kept here, where the HUD and the tests
// read them. The cameras also read the mega-map overlay's open flags, a HUD
// element taking this frame's mouse action and the map-border warning.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "kc_vector3f.h"
#include "syco_persistent.h"

#include <cstdint>

class KG_Gui;
class KG_GuiDrawer;
class KG_Manager;
class KI_InputDevice;
class SYCO_ControllerOptions;
class SYCO_PlayerInfo;
class SYCO_UnitType;
class SYCO_UnitTypeSet;
class SYP_Building;
class SYP_BuildingContainer;
class SYP_CameraManager;
class SYP_Cursor;
class SYP_Objectives;
class SYP_Player;
class SYP_PredefinedSquad;
class SYP_TangibleUI;
class SYP_Unit;
class SYP_UnitBar;
class SYP_UnitSelection;
class SYP_UnitWorldIcons;
class ZAVP_CommandPointContainer;
class ZAVP_Request;
class ZAVP_SupportMarkerContainer;
class Zek;

class SYP_UIHandler;
SYCO_DECLARE_PERSISTENT(SYP_UIHandler)

class SYP_UIHandler : public SYCO_Persistent<SYP_UIHandler>
{
public:
  enum
  {
    // Payload entries a save may restore.
    MAX_PAYLOAD = 256,
  };

  struct ScreenMessage
  {
    KC_Str<KC_LocChar> myText;
    int myType;
    float mySeconds;
  };

  struct DropZoneSlot
  {
    KC_Vector3f myPosition = KC_Vector3f(0, 0, 0);
    float myGroundHeight = 0.0f;
    const char* myMarkerFile = nullptr;
    const KC_LocChar* myPlayerName = nullptr;
    const KC_LocChar* myRoleName = nullptr;
    float myDropTime = 0.0f;
    const KC_LocChar* myUnitNames[16] = {};
    int myUnitCount = 0;
  };

  // What the HUD asks of the world around it. Each service has a default
  // over the local player (ZAVP_Root::ourPlayer) and the GUI manager; an
  // absent world service answers "none".
  struct Services
  {
    // A world point on the screen (fractions, (0, 0) top left): aClampedFlag
    // asks for the clamped projection, which always writes the point. The
    // answer is the projection's code: 0 on screen, -1 not projected, -2 left,
    // -3 right, -4 below, -5 above, -6 behind the near plane (clamped) or past
    // the far distance (unclamped).
    int (*myProject)(const KC_Vector3f& aPoint, bool aClampedFlag, float (&aScreenOut)[2]) = nullptr;
    KC_Vector3f (*myCameraPosition)() = nullptr;
    KC_Vector3f (*myCameraForward)() = nullptr;
    // The mega-map key switches the strategic map; false when there is none
    // (then only the controller's own open flag changes).
    bool (*myToggleMegaMap)() = nullptr;
    // Closes the strategic map over aSeconds (a cutscene, the end of the
    // game, the side and role choice); null: only the open flags change.
    void (*myCloseMegaMap)(float aSeconds) = nullptr;
    void (*myCursor)(float* anXOut, float* aYOut) = nullptr;
    // The position of a unit by its index; false when there is none.
    bool (*myUnitPosition)(int aUnitIndex, KC_Vector3f& aPositionOut) = nullptr;
    // The destruction grid's mean ratio (0 to 1) and the player's domination
    // position (0 to 1).
    float (*myDestructionRatio)() = nullptr;
    float (*myDominationPosition)() = nullptr;
    // The domination-bar model file of side 0 or 1 (the faction record's
    // "myDominationBarModelFile").
    const char* (*myDominationModelFile)(int aSide) = nullptr;
    // The local team is the teams record's first side.
    bool (*myLocalTeamIsFirstSide)() = nullptr;
    // The combat HUD's view rectangle and the objective browser's rendering
    // area (left, top, right, bottom).
    void (*myCombatViewRect)(float (&aRectOut)[4]) = nullptr;
    void (*myBrowserViewRect)(float (&aRectOut)[4]) = nullptr;
    // The combat GUI's domination pointer, centred at x.
    void (*myMoveDominationPointer)(float anX) = nullptr;
    // The local player's game-events output (null: the handler keeps them).
    void (*myPostGameEvent)(const KC_LocChar* aText, int aType, float aSeconds) = nullptr;
    // The game is paused; the 3D layer shows its blurred still of the pause.
    bool (*myIsPaused)() = nullptr;
    bool (*myIsPauseStillShown)() = nullptr;
    // The support markers over the player's effect container, their drawing
    // and their end.
    ZAVP_SupportMarkerContainer* (*myCreateSupportMarkers)() = nullptr;
    void (*myDrawSupportMarkers)(ZAVP_SupportMarkerContainer* someMarkers, KG_GuiDrawer* aDrawer) = nullptr;
    void (*myDeleteSupportMarkers)(ZAVP_SupportMarkerContainer* someMarkers) = nullptr;
    // The minimap marker of an objective at (x, z), size 120.
    void (*myDrawMinimapMarker)(const char* aFile, float anX, float aZ, float aSize) = nullptr;
    // The team requests', the unit groups' and the unit container's HUD steps.
    void (*myDrawTeamRequests)() = nullptr;
    // The chat page's input of a written request shown or hidden.
    void (*myShowRequestTextInput)(bool aShowFlag) = nullptr;
    void (*myDrawUnitGroups)() = nullptr;
    void (*myUnitsHudStep)() = nullptr;
    // What the drop-zone information shows of a player slot: the starting
    // position of its side and the ground height there, its role's marker
    // file, the player's and the role's names, the drop time (game seconds)
    // and the unit types about to drop; false when the slot has none.
    bool (*myDropZoneSlot)(int aSlot, DropZoneSlot& anOut) = nullptr;
    // The objectives the HUD marks, whether the game is multiplayer and the
    // local player's team (0 none); null: the player's.
    SYP_Objectives* (*myObjectives)() = nullptr;
    bool (*myIsMultiplayer)() = nullptr;
    int (*myPlayerTeam)() = nullptr;
    // The local side's deployment zones at the ground point (x, z): 1 inside,
    // 0 outside, -1 when the side has none; null: the deployment-zone
    // manager's.
    int (*myDeploymentZoneAt)(float anX, float aZ) = nullptr;
  };
  static Services ourServices;

  // The HUD of a client player: constructs over the first nine values and
  // runs Init over the tangible-UI data; null when Init fails.
  static SYP_UIHandler* Create(KG_Manager* aGuiManager, SYCO_UnitTypeSet* someUnitTypes, SYP_Player* aPlayer,
                               SYP_UnitSelection* aUnitSelection, SYP_BuildingContainer* someBuildings,
                               SYP_Cursor* aCursor, SYCO_ControllerOptions* someInputOptions, uint8_t* someHudFlags,
                               const Zek* someClientData, const Zek* aTangibleUiData);
  // A HUD with no references: the screen messages and the shared flags only.
  SYP_UIHandler();
  SYP_UIHandler(KG_Manager* aGuiManager, SYCO_UnitTypeSet* someUnitTypes, SYP_Player* aPlayer,
                SYP_UnitSelection* aUnitSelection, SYP_BuildingContainer* someBuildings, SYP_Cursor* aCursor,
                SYCO_ControllerOptions* someInputOptions, uint8_t* someHudFlags, const Zek* someClientData);
  ~SYP_UIHandler() override;
  SYP_UIHandler(const SYP_UIHandler&) = delete;
  SYP_UIHandler& operator=(const SYP_UIHandler&) = delete;

  bool Init(const Zek* aTangibleUiData);
  // The constructor found a restored single-player game whose player has no
  // team; Init then fails.
  bool HasTeamFault() const { return myTeamFaultFlag; }

  // The HUD drawing of a frame.
  void Render();

  // To the local player's game-events output (kept here while none is
  // connected); callers elsewhere reach it through ZAVP_Root::ourUIHandler.
  // The console command "PostScreenMessage" posts type 8 for 10 s.
  void PostScreenMessage(const KC_LocChar* aText, int aType, float aSeconds);
  const KC_GrowingArray<ScreenMessage>& GetScreenMessages() const { return myScreenMessages; }

  // The domination display: the clock plates and the domination flags.
  void ShowDominationDisplay(bool aShowFlag);
  bool IsClockShown() const { return myShowClock; }
  void SetClockVisible(bool aFlag) { myShowClock = aFlag; }
  // The destruction level for a mean ratio (0 to 3), and the model animation
  // of a level ("STND", "WALK", "BACK", "READ").
  int GetDestructionLevel(float aMeanRatio) const;
  static const char* GetDominationAnimation(int aLevel);
  // Plays the level's animation on both models when it changed; the level.
  int UpdateDominationLevel(float aMeanRatio);
  int GetDominationLevel() const { return myDominationLevel; }

  // Persistence: the payload's unit types.
  bool PersistDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump) override;
  bool CreateDynamicMember(const SYCO_PersistentDynamicMember& aMember) override;

  // ---- Shared state ----
  float GetMinimapSignalRadius() const { return myMinimapSignalRadius; }
  int GetMinimapSignalFlashes() const { return myMinimapSignalFlashes; }
  const char* GetMinimapSignalMarkerFile() const { return myMinimapSignalMarkerFile.GetString(); }
  // The map signal's settings as the in-world interface data gives them.
  void SetMinimapSignal(const char* aMarkerFile, float aRadius, int aFlashes)
  {
    myMinimapSignalMarkerFile = aMarkerFile ? aMarkerFile : "";
    myMinimapSignalRadius = aRadius;
    myMinimapSignalFlashes = aFlashes;
  }
  int GetReinforcementsCost() const { return myReinforcementsCost; }
  void SetReinforcementsCost(int aCost) { myReinforcementsCost = aCost; }
  int GetChatState() const { return myChatState; }
  void SetChatState(int aState) { myChatState = aState; }
  bool IsDropZoneOrderMode() const { return myOrderMode == 13 || myOrderMode == 14; }
  bool IsSupportWeaponMode() const { return mySupportWeaponMode; }
  void ClearSupportWeaponMode()
  {
    mySupportWeaponMode = false;
    mySupportWeaponIndex = -1;
  }
  int GetSupportWeaponIndex() const { return mySupportWeaponIndex; }
  void SetExplicitPointMode() { myExplicitPointMode = true; }
  void ClearExplicitPointMode() { myExplicitPointMode = false; }
  bool IsExplicitPointMode() const { return myExplicitPointMode; }
  void SetGuisReducedForOrder(bool aFlag) { myGuisReducedForOrder = aFlag; }
  bool GetGuisReducedForOrder() const { return myGuisReducedForOrder; }
  bool GetGuiTookInput() const { return myGuiTookInput; }
  void BlockCamera() { myCameraBlocked = true; }
  bool IsCameraBlocked() const { return myCameraBlocked; }
  // The player's camera takes this frame's input: the camera is not blocked,
  // no online-service page is open and the testers' report page is not
  // taking a comment.
  bool AllowsCameraInput() const { return !myCameraBlocked && !IsServicePageOpen() && !IsCamPosDebugEditing(); }
  // One of the online-service pages, which take the keyboard while open, is
  // active in aManager (false without one).
  static bool IsServicePageOpen(const KG_Manager* aManager);
  // The written request: its input shown (the camera blocked while it
  // shows) or hidden (a shown input frees the camera); the text typed there
  // is kept (hiding the input and freeing the camera) until a new placing
  // clears it.
  void ShowRequestTextInput(bool aShowFlag);
  bool IsRequestTextInputShown() const { return myRequestTextInputShown; }
  void SetRequestText(const KC_LocChar* aText);
  const KC_LocChar* GetRequestText() const { return myRequestText.GetString(); }
  void ClearRequestText() { myRequestText = u""; }
  bool IsTangibleUiBusy() const;
  bool IsTangibleUiHidden() const;
  void HandleMapPoint(float anX, float aZ);
  void SetUnitUnderCursor(int aUnit) { myUnitUnderCursor = aUnit; }
  int GetUnitUnderCursor() const { return myUnitUnderCursor; }
  // Byte [0] of the player's HUD flag bytes (the handler's own without them).
  bool GetHudDrawingFlag() const { return (myPlayerHudFlags ? myPlayerHudFlags : myHudFlags)[0] != 0; }
  void SetHudDrawingFlag(bool aFlag) { (myPlayerHudFlags ? myPlayerHudFlags : myHudFlags)[0] = aFlag ? 1 : 0; }
  void SetDropZoneInfoSlot(int aSlot) { myDropZoneInfoSlot = aSlot; }
  int GetDropZoneInfoSlot() const { return myDropZoneInfoSlot; }
  int GetSelectionCategory() const { return 3; }
  bool GetDefaultTrue() const { return true; }
  int GetLocalTeam() const { return myLocalTeam; }
  bool HasJoinedTeam() const { return myHasJoinedTeam; }
  bool IsTeamChosen() const { return myTeamChosen; }
  bool GetHasSetDZFlag() const { return myHasSetDZFlag; }
  void SetHasSetDZFlag(bool aFlag) { myHasSetDZFlag = aFlag; }
  bool IsPreGameDropZone() const { return myPreGameDropZone; }
  void AddToPayload(SYCO_UnitType* aType) { myPayload.Add(aType); }

  SYP_TangibleUI* GetTangibleUI() const { return myTangibleUI; }
  // Takes the in-world interface (owned); the one held before is deleted.
  void SetTangibleUI(SYP_TangibleUI* aUI);
  // Makes the tangible UI over the HUD's order mode, queue flag, cursor,
  // selection and options from its data node (the world of the player's
  // objects attached when there is a player); false when it cannot be made.
  bool MakeTangibleUI(const Zek* aTangibleUiData);
  SYP_UnitWorldIcons* GetUnitWorldIcons() const { return myUnitWorldIcons; }
  SYP_UnitBar* GetUnitBar() const { return myUnitBar; }
  ZAVP_SupportMarkerContainer* GetSupportMarkers() const { return mySupportMarkers; }
  KG_GuiDrawer* GetDrawer() const { return myDrawer; }
  // The support markers measure and draw their texts as the
  // objective indicators do.
  void MeasureHudText(const KC_LocChar* aText, int aSide, const float (&aBox)[4], float aGap, float (&aRectOut)[4])
  {
    MeasureTextBox(aText, aSide, aBox, aGap, aRectOut);
  }
  int GetHudFont() const { return myTargetIndicatorFont; }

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
  // The camera is near the playfield's edge: the border warning flashes
  // (ShowPlayfieldBorder).
  void FlashMapBorderWarning()
  {
    ++myMapBorderWarnings;
    ShowPlayfieldBorder();
  }
  // The tangible UI's playable-area border shows from 0.2 s ago to 1 s from
  // now.
  void ShowPlayfieldBorder();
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

  // ---- Objective indicators (syp_uihandler_render.cpp) ----
  // One indicator as drawn: the marker and its second bitmap, the screen
  // point, the rotation and the text side. Kept for the frame.
  struct DrawnIndicator
  {
    int myMarker;
    int mySecond;
    float myPoint[2];
    float myRotation;
    int mySide;
    bool myOnScreen;
    bool myHighlighted;
  };
  const KC_GrowingArray<DrawnIndicator>& GetDrawnIndicators() const { return myDrawnIndicators; }
  // The rectangle beside aBox for a text of size w x h (side 0 right, 1 left,
  // 2 below, 3 above, 4 centred); (-1, -1, -1, -1) for another side.
  static void LayoutTextBox(const float (&aBox)[4], float aWidth, float aHeight, int aSide, float aGap,
                            float (&aRectOut)[4]);
  // The revealed part of aText this frame.
  void RevealText(KC_Str<KC_LocChar>& anOut, const KC_LocChar* aText, bool aRestartFlag);
  const KC_LocChar* GetRevealedText() const { return myRevealedText.GetString(); }
  // A drop zone's text: "myPlayerDropZoneText" with the player's name and
  // role; while the drop is under way a line of "myPlayerDropTimeText" with
  // the whole seconds left (rounded up) and a line per unit type coming.
  KC_Str<KC_LocChar> BuildDropZoneText(const DropZoneSlot& aSlot) const;
  // A text from data with its "%s" filled from someTexts and "%d" from
  // someNumbers in order and "%%" as "%"; any other conversion, or one past
  // the values given, stays as it is written.
  static void FormatDataText(KC_Str<KC_LocChar>& anOut, const KC_LocChar* aFormat, const KC_LocChar* const* someTexts,
                             int aTextCount, const int* someNumbers, int aNumberCount);
  void DrawObjectiveMarkers(int anObjective, bool anOnUnitsFlag);

private:
  friend class SYP_UIHandlerTest;
  struct MarkerFiles
  {
    KC_String myMarker;
    KC_String myMouseOver;
    KC_String myMinimap;
  };

  void ReadSettings(const Zek* aTangibleUiData);
  bool IsGuiActive(const char* aPage) const;
  SYP_Objectives* GetObjectives() const;
  bool HasIndicatorFont() const;
  bool IsMultiplayerGame() const;
  int GetPlayerTeam() const;
  bool IsInGameMenuOpen() const { return (myPlayerHudFlags ? myPlayerHudFlags : myHudFlags)[2] != 0; }
  void DrawDropZoneInfo();
  void DrawDominationBar();
  void DrawPausedText();
  void DrawTargetIndicator(const float (&aPoint)[2], const char* aMarker, const char* aMouseOver,
                           const KC_LocChar* aText, float aDistance, int aSide, bool aRestartFade, float aRotation,
                           bool aForceHighlight, int aKind, bool anOnScreen, bool aRestartReveal);
  void MeasureTextBox(const KC_LocChar* aText, int aSide, const float (&aBox)[4], float aGap, float (&aRectOut)[4]);
  static bool OnPostScreenMessage(char* aBuffer, void* aUserData);

  SYCO_UnitTypeSet* myUnitTypes = nullptr;
  SYP_Player* myPlayer = nullptr;
  // References (none owned; the GUI manager, the selection and the controller
  // options are the input step's).
  SYP_BuildingContainer* myBuildings = nullptr;
  SYP_Cursor* myCursor = nullptr;
  uint8_t* myPlayerHudFlags = nullptr;
  const Zek* myClientData = nullptr;
  KG_GuiDrawer* myDrawer = nullptr;

  // Owned.
  SYP_TangibleUI* myTangibleUI = nullptr;
  SYP_UnitWorldIcons* myUnitWorldIcons = nullptr;
  SYP_UnitBar* myUnitBar = nullptr;
  ZAVP_SupportMarkerContainer* mySupportMarkers = nullptr;

  // Order state.
  bool myExplicitPointMode = false;
  int mySupportWeaponIndex = -1;
  int myUnitUnderCursor = -1;

  // Team and game.
  int myLocalTeam = -1;
  bool myHasJoinedTeam = false;
  bool myTeamChosen = false;
  bool myPreGameDropZone = false;
  bool myMatchModeDropZone = false;
  bool myTeamFaultFlag = false;

  // Payload.

  // Objective indicators.
  int myRevealedLetters = 0;
  float myRevealStartTime = 0.0f;
  float myRevealCarry = 0.0f;
  KC_Str<KC_LocChar> myRevealedText;
  bool myIndicatorNotDrawn = true;
  float myFadeStartTime = 0.0f;
  int myIndicatorObjective = -1;
  int myIndicatorEntry = -1;
  int myHighlightedObjective = -1;
  int myHighlightedEntry = -1;
  KC_GrowingArray<DrawnIndicator> myDrawnIndicators{8, 8, false};

  // Drop-zone information.
  int myDropZoneInfoSlot = -1;
  int myLastDropZoneInfoSlot = -1;

  // Domination bar.
  float myDominationBarRect[4] = {0.325f, 0.005f, 0.67f, 0.043f};
  float myDominationModelPosition[3] = {0.0f, 0.0f, 8.0f};
  float myDominationModelHeading = 0.0f;
  float myDominationCameraPitch = 0.0f;
  float myDominationCameraFov = 0.0f;
  float myDestructionLevels[3] = {0.0f, 0.0f, 0.0f};
  int myDominationModels[2] = {-1, -1};
  int myDominationLevel = -1;
  bool myShowClock = true;

  // Settings.
  KC_String myPrefabNames[5];
  KC_String myInfantryContainedPrefab;
  int myHealthWorldPrefab = -1;
  int myHealthWorldBGPrefab = -1;
  float myHealthRect[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  KC_String myMinimapSignalMarkerFile;
  float myMinimapSignalRadius = 0.0f;
  int myMinimapSignalFlashes = 0;
  KC_String myOrderBuoy;
  float myBuoyFadeoutTime = 0.0f;
  float myGroupSelectRadius = 0.0f;
  float myGroupSelectMarkerFadeoutTime = 0.0f;
  KC_String myGroupSelectMarkerFile;
  float myGroupSelectMarkerHeight = 0.0f;
  KC_String myBuildingSelectionModelFile;
  KC_String myArrowMarkerFile;
  KC_String myArrowMarkerMouseOverFile;
  // Per objective kind: primary, secondary, attack and defend command point.
  MarkerFiles myKindMarkers[4];
  KC_String myLetterAppearingSound;
  float myTargetIndicatorScale = 1.0f;
  float myMinTargetDistanceForIndicator = 50.0f;
  int myTargetIndicatorFont = 0;
  float myTargetIndicatorLetterDelayTime = 0.02f;
  float myTargetIndicatorStartAlpha = 0.6f;
  float myTargetIndicatorAlphaFadeTime = 0.4f;
  KC_Str<KC_LocChar> myTargetString;
  KC_Str<KC_LocChar> myPlayerDropZoneText;
  KC_Str<KC_LocChar> myPlayerDropTimeText;
  KC_Str<KC_LocChar> myGamePausedText;
  KC_Str<KC_LocChar> myNoChangeTeamLeftHeadline;
  KC_Str<KC_LocChar> myNoChangeTeamLeftDescription;
  KC_String myNoChangeTeamLeftIcon;
  KC_Str<KC_LocChar> myRequestText;

  // The shared flags the cameras and units read.
  SYP_Building* mySelectedBuilding = nullptr;
  int myOrderModeResets = 0;
  bool myMegaMapOpenFlag = false;
  bool myMegaMapOpeningFlag = false;
  bool myInputConsumedFlag = false;
  int myMapBorderWarnings = 0;
  KC_GrowingArray<ScreenMessage> myScreenMessages{0, 8, true};
  bool myHideFlag = false;
  bool myCutsceneModeFlag = false;
  bool myConsoleCommandFlag = false;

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
    ORDERMODE_REQUEST = 16,
    ORDERMODE_ABILITY = 17,
    ORDERMODE_NONE = 19,
    NUM_GROUPS = 10,
    // The input layer's keyboard scan code of Delete.
    KEY_DELETE = 211,
    // Keypad minus and plus: the camera reports' page and a new report.
    KEY_CAMPOS_TOGGLE = 74,
    KEY_CAMPOS_REPORT = 78,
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
    // Waiting for its units to spawn.
    virtual bool IsInSpawnWait() const { return false; }
    virtual int GetAssaultRound() const { return 1; }
    virtual bool HasUsableSpawner() const { return true; }
    virtual bool IsResupplyDisabled() const { return false; }
    virtual int GetActionPoints() const { return 0; }
    virtual uint32_t GetRole() const { return 0; }
    // The command-line option "forcefire".
    virtual bool IsForceFireOption() const;
    // The command-line option "camposdebuginfo" (the testers' camera
    // reports and their keys).
    virtual bool IsCamPosDebugOption() const;
    // The player's game option that shows every unit's health marker (the
    // second input record's flag beside the held key).
    virtual bool IsShowAllHealthMarkersOption() const;
    virtual KC_Vector3f GetStartingPosition() const { return KC_Vector3f(0.0f, 0.0f, 0.0f); }
    // The camera's flight, ended with a blend of aSeconds (the base: the
    // client player's flight; none without a client player).
    virtual bool IsCameraFlightRunning() const;
    virtual void EndCameraFlight(float aSeconds);
    // The local player's landing zone; false while it has none.
    virtual bool GetLandingZone(KC_Vector3f& /*aPositionOut*/) const { return false; }
    virtual void SwapUnitGroupCamera() {}
    // The unit selection's disband step.
    virtual void DisbandSelection() {}
    // The voice client: connected, and its talk state.
    virtual bool IsVoiceConnected() const { return false; }
    virtual void SetVoiceTalking(bool /*aFlag*/) {}
    // The mega map's drop-zone placement.
    virtual bool IsMegaMapPlacingDropZone() const { return false; }
    virtual void SetMegaMapPlacingDropZone(bool /*aFlag*/) {}
    // The current camera turns to look at a point.
    virtual void LookAt(const KC_Vector3f& /*aPoint*/) {}
    // The support-weapon and explicit-point requests to the game; the base
    // sends the explicit point to the game for the local player.
    virtual void ReportSupportWeapon(int /*aWeaponIndex*/) {}
    virtual void UseSupportWeapon(int /*aWeaponIndex*/, const float (&/*someValues*/)[6]) {}
    virtual void SendExplicitPoint(const KC_Vector3f& aPoint);
    // ---- Placing a team request ----
    // The client's team requests: their current type and their menu (null:
    // none).
    virtual ZAVP_Request* GetRequests() const;
    // The cursor's left or right button was clicked this frame.
    virtual bool WasCursorClicked(bool aRightFlag) const;
    // The ground point under the cursor; false when the cursor hits none.
    // The base: the tangible UI's pick of this frame.
    virtual bool GetCursorGroundPoint(KC_Vector3f& aPointOut) const;
    // The unit under the cursor (-1: none); the base: the pick's first.
    virtual int PickUnitUnderCursor() const;
    // The unit in the mega map's unit box under the cursor among those of
    // the player slot (0 to 15; 16 the neutral record); -1 when none holds
    // a unit there.
    virtual int FindMegaMapUnitAt(int /*aSlot*/) const { return -1; }
    // The team of a player slot (16: the neutral record) and of a unit's
    // owner with his slot; -1 when there is none.
    virtual int GetSlotTeam(int /*aSlot*/) const { return -1; }
    // The base: the client player's unit; the slot is the local one for the
    // local player's own units and -2 for any other player's.
    virtual int GetUnitOwner(int aUnitIndex, int& aSlotOut) const;
    virtual int GetLocalSlot() const { return -1; }
    // The request to the game: its type, the unit it is placed on (-1: the
    // ground point), the point (x, z), the request's value and its text.
    virtual void SendRequest(int aType, int aUnitIndex, float anX, float aZ, int aValue, const KC_LocChar* aText);
  };
  // The current camera looks at the unit, or at its squad's leader.
  void FocusUnit(int aUnitIndex);
  // Chooses a support weapon: the drag ends, the mode starts and the game
  // hears action TACTICAL_AID_CHOOSEN.
  void SelectSupportWeapon(int anIndex);
  void ReportSupportWeapon();
  // Start and end point (x, y, z each) of the chosen weapon's use.
  void FireSupportWeapon(const float (&someValues)[6]);
  void SendExplicitPoint(const KC_Vector3f& aPoint);
  bool IsPushToTalk() const { return myPushToTalk; }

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
  // A page took the mouse this frame; the cursor shows its standard shape.
  void SetHudHasMouse();
  // ---- The in-game menus' requests ----
  // The menus ask to resume the match (the menu closes); a pop-up page
  // (save, chat, colour picker) holds the keyboard; the menu is open, and
  // the in-game menu was asked for.
  void SetResumeRequest(bool aFlag) { myMenuFlags[0] = aFlag; }
  bool IsResumeRequested() const { return myMenuFlags[0]; }
  void SetPopupOpen(bool aFlag) { myMenuFlags[1] = aFlag; }
  bool IsPopupOpen() const { return myMenuFlags[1]; }
  void SetMenuOpen(bool aFlag) { myMenuFlags[2] = aFlag; }
  bool IsMenuOpen() const { return myMenuFlags[2]; }
  void SetIngameMenuRequest(bool aFlag) { myMenuFlags[3] = aFlag; }
  bool IsIngameMenuRequested() const { return myMenuFlags[3]; }
  bool myMenuFlags[4] = {false, false, false, false};
  void ToggleHudDrawing();
  bool IsHudShown() const { return (myPlayerHudFlags ? myPlayerHudFlags : myHudFlags)[1] != 0; }
  void RememberSideMenus();
  void ForgetSideMenus();
  void RestoreSideMenus();
  void BeginCutscene();
  void EndCutscene();
  void PauseHud();
  void ResumeHud();
  // The drop-zone order mode (14) over the reinforcement and aid menus.
  void EnterDropZoneMode();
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
  // -- Match screens (team, role, reinforcements, match start): the flags
  // they carry between one another.
  void SetMenuClosedThisFrame(bool aFlag) { myMenuClosedThisFrame = aFlag; }
  void SetLocalTeam(int aTeam) { myLocalTeam = aTeam; }
  void SetHasJoinedTeam(bool aFlag) { myHasJoinedTeam = aFlag; }
  void SetTeamChosen(bool aFlag) { myTeamChosen = aFlag; }
  void SetPreGameDropZone(bool aFlag) { myPreGameDropZone = aFlag; }
  bool IsMatchModeDropZone() const { return myMatchModeDropZone; }
  void SetMatchModeDropZone(bool aFlag) { myMatchModeDropZone = aFlag; }
  bool IsAssaultRound2Pending() const { return myAssaultRound2Pending; }
  void SetReinforcementsOpen(bool aFlag) { myReinforcementsOpen = aFlag; }
  // (A pop-up page open: `IsPopupOpen` above, shared with the menus.)
  // -- end match screens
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
  // Each selected infantry squad goes into the nearest building within 85
  // units that has room for it (the one-shot order mode 10).
  void EnterNearbyBuildings();
  // The unit went into or is leaving its transport: a squad hidden in a
  // transport gives its place in the selection to the transport, and a
  // selected transport gives its place to a squad of its owner's.
  void SwapSelectionToTransport(const SYP_Unit& aUnit);
  // The command points a cutscene hides and shows again (none: left alone).
  void SetCommandPoints(ZAVP_CommandPointContainer* aContainer) { myCommandPoints = aContainer; }
  // The camera manager (the player's unless one is given).
  void SetCameraManager(SYP_CameraManager* aManager) { myCameraManager = aManager; }
  SYP_CameraManager* GetCameraManager() const;
  // The direct-control camera with aValue (the unit it follows), and back to
  // the last camera.
  void SetDirectControlCamera(int aValue);
  void RestoreLastCamera();
  // Whether the ground point lies in a deployment zone of the local side;
  // the order cursor becomes 7 when it does, else 1.
  bool PlaceDropZoneAt(float anX, float aZ);
  int GetOrderCursor() const { return myOrderCursor; }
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
  // The client player's HUD flags when it gave them, else the handler's.
  uint8_t* HudFlags() { return myPlayerHudFlags ? myPlayerHudFlags : myHudFlags; }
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
  // The local side's deployment zones at (x, z): 1 inside, 0 outside, -1 none.
  int LocalZoneAt(float anX, float aZ) const;
  // The mega map closes (over aSeconds) when it is open.
  void CloseMegaMap(float aSeconds);
  // The player's cursor (the process's when the handler was given none).
  SYP_Cursor* GetCursorDevice() const;
  // The current camera keeps heights above its maximum while a cutscene runs.
  void SetCameraCutsceneFlag(bool anOnFlag);
  bool IsMultiplayer() const;
  void NotifyPlayerAction(int anAction) const;
  void RunSwitch(int aCode);
  void UpdateMenuKeys();
  void UpdateOrderKeys();
  // A persisting request placed by a click: true when the click was taken
  // (the rest of the input step is skipped).
  bool UpdateRequestPlacement();
  bool MatchesRequestSide(int aType, int aTeam, int aSlot) const;
  void CloseRequestMenu(ZAVP_Request* someRequests);
  // One of the online-service pages that take the keyboard is open; the
  // testers' report page has the keyboard for its comment.
  bool IsServicePageOpen() const { return IsServicePageOpen(myGuiManager); }
  bool IsCamPosDebugEditing() const;
  // The request key opens the menu while held.
  void UpdateRequestMenuKey(ZAVP_Request* someRequests);

  KG_Manager* myGuiManager = nullptr;
  SYCO_ControllerOptions* myControllerOptions = nullptr;
  const KI_InputDevice* myKeyboard = nullptr;
  SYP_UnitSelection* myUnitSelection = nullptr;
  // "VOIP_TALKBUTTON" held while the voice client is connected.
  bool myPushToTalk = false;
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
  bool myRequestTextInputShown = false;
  int myChatState = 0;
  int myReinforcementsCost = 0;
  int mySelectedReinforcement = 0;
  SYP_CameraManager* myCameraManager = nullptr;
  ZAVP_CommandPointContainer* myCommandPoints = nullptr;
  bool myRequestMenuClosed = true;
  int myOrderCursor = 0;
  KC_GrowingArray<SYCO_UnitType*> myPayload{15, 10};
  KC_GrowingArray<SYCO_UnitType*> mySentPayload{8, 8};
  KC_GrowingArray<Observer*> myObservers{4, 4};
};
