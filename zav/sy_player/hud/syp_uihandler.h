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
#include "kc_list.h"
#include "kc_string.h"
#include "kc_vector3f.h"
#include "syco_persistent.h"

#include <cstdint>

class KG_GuiDrawer;
class KG_Manager;
class SYCO_ControllerOptions;
class SYCO_UnitType;
class SYCO_UnitTypeSet;
class SYP_Building;
class SYP_BuildingContainer;
class SYP_Cursor;
class SYP_Objectives;
class SYP_Player;
class SYP_TangibleUI;
class SYP_UnitBar;
class SYP_UnitSelection;
class SYP_UnitWorldIcons;
class ZAVP_SupportMarkerContainer;
class Zek;

class SYP_UIHandler;
SYCO_DECLARE_PERSISTENT(SYP_UIHandler)

class SYP_UIHandler : public SYCO_Persistent<SYP_UIHandler>
{
public:
  enum
  {
    ORDER_MODE_NONE = 19,
    // Payload entries a save may restore.
    MAX_PAYLOAD = 256,
  };

  struct ScreenMessage
  {
    KC_Str<KC_LocChar> myText;
    int myType;
    float mySeconds;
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
    void (*myDrawUnitGroups)() = nullptr;
    void (*myUnitsHudStep)() = nullptr;
    // The objectives the HUD marks, whether the game is multiplayer and the
    // local player's team (0 none); null: the player's.
    SYP_Objectives* (*myObjectives)() = nullptr;
    bool (*myIsMultiplayer)() = nullptr;
    int (*myPlayerTeam)() = nullptr;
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
  // connected). The console command "PostScreenMessage" posts type 8 for 10 s.
  static void PostScreenMessage(const KC_LocChar* aText, int aType, float aSeconds);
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
  int GetReinforcementsCost() const { return myReinforcementsCost; }
  void SetReinforcementsCost(int aCost) { myReinforcementsCost = aCost; }
  int GetChatState() const { return myChatState; }
  void SetChatState(int aState) { myChatState = aState; }
  int GetOrderMode() const { return myOrderMode; }
  bool GetQueueOrders() const { return myQueueOrders; }
  bool IsDropZoneOrderMode() const { return myOrderMode == 13 || myOrderMode == 14; }
  bool IsSupportWeaponMode() const { return mySupportWeaponIndex >= 0; }
  void ClearSupportWeaponMode() { mySupportWeaponIndex = -1; }
  int GetSupportWeaponIndex() const { return mySupportWeaponIndex; }
  void SetExplicitPointMode() { myExplicitPointMode = true; }
  void ClearExplicitPointMode() { myExplicitPointMode = false; }
  bool IsExplicitPointMode() const { return myExplicitPointMode; }
  void SetGuisReducedForOrder(bool aFlag) { myGuisReducedForOrder = aFlag; }
  bool GetGuisReducedForOrder() const { return myGuisReducedForOrder; }
  bool GetGuiTookInput() const { return myGuiTookInput; }
  void BlockCamera() { myCameraBlocked = true; }
  bool IsTangibleUiBusy() const;
  bool IsTangibleUiHidden() const;
  void HandleMapPoint(float anX, float aZ);
  void SetUnitUnderCursor(int aUnit) { myUnitUnderCursor = aUnit; }
  bool GetHudDrawingFlag() const { return myHudFlags ? myHudFlags[0] != 0 : true; }
  void SetHudDrawingFlag(bool aFlag)
  {
    if (myHudFlags)
      myHudFlags[0] = aFlag ? 1 : 0;
  }
  void SetDropZoneInfoSlot(int aSlot) { myDropZoneInfoSlot = aSlot; }
  int GetSelectionCategory() const { return 3; }
  bool GetDefaultTrue() const { return true; }
  int GetLocalTeam() const { return myLocalTeam; }
  bool HasJoinedTeam() const { return myHasJoinedTeam; }
  bool IsTeamChosen() const { return myTeamChosen; }
  bool GetHasSetDZFlag() const { return myHasSetDZFlag; }
  void SetHasSetDZFlag(bool aFlag) { myHasSetDZFlag = aFlag ? 1 : 0; }
  bool IsPreGameDropZone() const { return myPreGameDropZone; }
  const KC_GrowingArray<SYCO_UnitType*>& GetPayload() const { return myPayload; }
  void AddToPayload(SYCO_UnitType* aType) { myPayload.Add(aType); }

  SYP_TangibleUI* GetTangibleUI() const { return myTangibleUI; }
  SYP_UnitWorldIcons* GetUnitWorldIcons() const { return myUnitWorldIcons; }
  SYP_UnitBar* GetUnitBar() const { return myUnitBar; }
  ZAVP_SupportMarkerContainer* GetSupportMarkers() const { return mySupportMarkers; }
  KG_GuiDrawer* GetDrawer() const { return myDrawer; }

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
  bool IsHudShutDown() const;
  SYP_Objectives* GetObjectives() const;
  bool IsMultiplayerGame() const;
  int GetPlayerTeam() const;
  bool IsInGameMenuOpen() const { return myHudFlags && myHudFlags[2] != 0; }
  void DrawDropZoneInfo();
  void DrawDominationBar();
  void DrawPausedText();
  void DrawTargetIndicator(const float (&aPoint)[2], const char* aMarker, const char* aMouseOver,
                           const KC_LocChar* aText, float aDistance, int aSide, bool aRestartFade, float aRotation,
                           bool aForceHighlight, int aKind, bool anOnScreen, bool aRestartReveal);
  void MeasureTextBox(const KC_LocChar* aText, int aSide, const float (&aBox)[4], float aGap, float (&aRectOut)[4]);
  static bool OnPostScreenMessage(char* aBuffer, void* aUserData);

  // References (none owned).
  KG_Manager* myGuiManager = nullptr;
  SYCO_UnitTypeSet* myUnitTypes = nullptr;
  SYP_Player* myPlayer = nullptr;
  SYP_UnitSelection* myUnitSelection = nullptr;
  SYP_BuildingContainer* myBuildings = nullptr;
  SYP_Cursor* myCursor = nullptr;
  SYCO_ControllerOptions* myControllerOptions = nullptr;
  uint8_t* myHudFlags = nullptr;
  const Zek* myClientData = nullptr;
  KG_GuiDrawer* myDrawer = nullptr;

  // Owned.
  SYP_TangibleUI* myTangibleUI = nullptr;
  SYP_UnitWorldIcons* myUnitWorldIcons = nullptr;
  SYP_UnitBar* myUnitBar = nullptr;
  ZAVP_SupportMarkerContainer* mySupportMarkers = nullptr;

  // Order state.
  int myOrderMode = ORDER_MODE_NONE;
  bool myQueueOrders = false;
  bool myGuisReducedForOrder = false;
  bool myOrderResetPending = false;
  bool myExplicitPointMode = false;
  int mySupportWeaponIndex = -1;
  bool myGuiTookInput = false;
  bool myCameraBlocked = false;
  bool myWorldInputEnabled = true;
  int myUnitUnderCursor = -1;

  // Team and game.
  int myLocalTeam = -1;
  bool myHasJoinedTeam = false;
  bool myTeamChosen = false;
  uint8_t myHasSetDZFlag = 0;
  bool myPreGameDropZone = false;
  bool myMatchModeDropZone = false;
  int myChatState = 0;
  bool myTeamFaultFlag = false;

  // Payload.
  KC_GrowingArray<SYCO_UnitType*> myPayload{15, 10, false};
  KC_List<SYCO_UnitType*> mySentPayload;
  int myReinforcementsCost = 0;
  int mySelectedReinforcement = -1;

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
};
