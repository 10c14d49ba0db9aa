// The always-present part of the in-game HUD, the page "Combat": the ten
// squad-group buttons, the AP and honors counters, the reinforcements button
// with the drop-ship countdown, and a short-lived full-screen picture. It
// keeps the state of the core systems scripts can switch (reinforcements,
// tactical aids, minimap) and opens the companion pages beside it. Saved
// with the game: the core-system states and the counters' settled values.
#pragma once

#include "kc_string.h"
#include "kc_stringutils.h"
#include "kg_handler.h"
#include "syco_persistent.h"
#include "syp_honorcounter.h"
#include "syp_pointcounter.h"
#include "syp_unitselection.h"

#include <cstdint>

class KG_Button;
class KG_ProgressBar;
class KG_TextLabel;
class KG_Widget;
class SYP_Cursor;
class Zek;

class SYP_CombatGuiHandler : public KG_Handler,
                             public SYCO_Persistent<SYP_CombatGuiHandler>,
                             public SYP_UnitSelection::Observer
{
public:
  enum
  {
    MAX_SQUAD_BUTTONS = 10,
    NUM_CORE_SYSTEMS = 3,
  };

  // What the page asks of the HUD controller, the selection and the mega
  // map; a null entry takes the HUD controller's (keys: none held, no
  // foreign units).
  struct Services
  {
    int (*myGroupSize)(int aGroup) = nullptr;
    bool (*myGroupHit)(int aGroup) = nullptr;
    void (*mySelectGroup)(int aGroup, bool anAddFlag) = nullptr;
    void (*myFocusGroup)(int aGroup) = nullptr;
    void (*myStoreGroup)(int aGroup) = nullptr;
    // 0 the create-squad modifier, 1 the stack modifier.
    bool (*myModifierHeld)(int aModifier) = nullptr;
    bool (*myForeignUnitsSelected)() = nullptr;
    bool (*myMegaMapOn)() = nullptr;
    void (*myCloseMegaMap)() = nullptr;
    void (*myFlashWidget)(KG_Widget* aWidget, float aDuration, uint32_t aColour, float aPeriod) = nullptr;
  };
  static Services ourServices;

  enum
  {
    COLOUR_FLASH = 0xFFFF0000u,
    COLOUR_CURRENT_GROUP = 0xFF69FFA9u,
    COLOUR_GROUP = 0xFFFFFFFFu,
  };

  // Constructs the handler and keeps it as the process-wide one; null when
  // the saved handler of a load is refused.
  // aKey 0 for a new game, else the saved handler's key during a load.
  static SYP_CombatGuiHandler* Create(KG_Manager* aManager, const char* aName, uint32_t aKey = 0);
  SYP_CombatGuiHandler(KG_Manager* aManager, const char* aName, uint32_t aKey = 0);
  ~SYP_CombatGuiHandler() override;
  static SYP_CombatGuiHandler* GetInstance() { return ourInstance; }

  // Finds the squad buttons (fewer than ten is logged and kept) and the
  // page's required widgets; false while one is missing.
  bool Activate() override;
  bool Deactivate() override;
  bool HandleEvent(KG_Event* anEvent) override;
  bool Update() override;
  // The layout changed (the page reloaded): the domination bar's and the
  // unit bar's areas are passed again.
  void OnReload() override { RefreshLayout(); }
  void RefreshLayout();
  // The rectangle of the page's objective-arrow plate (left, top, right,
  // bottom, screen fractions); false while the page has not shown one.
  bool GetObjectiveArrowArea(float (&aRectOut)[4]) const;
  // The HUD's combat view: the process-wide page's objective-arrow area;
  // aRectOut is left as it is while there is none.
  static void GetCombatViewRect(float (&aRectOut)[4]);

  // The local player's selection, observed while the page is active: the
  // voice target follows the selected team mate's units (released once the
  // match is over).
  void SetSelection(SYP_UnitSelection* aSelection) { mySelection = aSelection; }
  bool SelectionChanged() override;

  // The five GUI sounds of "myPlayState.myPlayer.myGuiSounds" as managed
  // sounds under the names' hashes (none without a sound engine or a name):
  // credits down, credits up, honors up, honors down, new support.
  enum
  {
    SOUND_CREDITS_DOWN,
    SOUND_CREDITS_UP,
    SOUND_HONORS_UP,
    SOUND_HONORS_DOWN,
    SOUND_NEW_SUPPORT,
    NUM_SOUNDS,
  };
  int GetSoundId(int aSound) const { return aSound >= 0 && aSound < NUM_SOUNDS ? mySounds[aSound] : 0; }
  // More support became affordable.
  void PlayNewSupportSound() const;
  KG_Widget* GetTacticalAidsButton() const { return myTacticalAidsButton; }

  // system 0 domination display, 1 reinforcements, 2 tactical aids,
  // 3 minimap; state 0 available, 1 disabled, 2 hidden.
  void SetCoreSystemState(int aSystem, int aState);
  int GetCoreSystemState(int aSystem) const;
  bool IsReinforcementsPaused() const { return myReinforcementsPaused; }

  void ShowTacticalAids(bool aShowFlag);
  void BlinkTacticalAidsButton();
  void BlinkReinforcementsButton();
  // The information box of the last tool tip the page set ("" none) and the
  // squad number it was formatted with (0 none).
  const char* GetToolTipBox() const { return myToolTipBox; }
  int GetToolTipArgument() const { return myToolTipArgument; }
  // The GUI data of the information boxes and the cursor that shows the
  // page's tool tips (none: the tool tips are only remembered).
  void SetToolTipSources(const Zek* aGuiData, SYP_Cursor* aCursor)
  {
    myGuiData = aGuiData;
    myCursor = aCursor;
  }
  enum
  {
    MAX_TOOL_TIP_LINES = 3,
  };
  // The last tool tip's lines: the box's headline and description with
  // the squad number written into their "%d", and for a squad button the
  // keys of its SELECT_SQUAD action; the count.
  int GetToolTipLines(KC_Str<KC_LocChar> (&someLinesOut)[MAX_TOOL_TIP_LINES]) const;
  // Squad row the unit bar highlights (-1 none), renewed by each hover.
  int GetHighlightedSquadRow() const { return myHighlightedSquadRow; }
  void ClearHighlightedSquadRow() { myHighlightedSquadRow = -1; }

  void StartDropShipTimer(float aDuration, float anElapsed);
  void StopDropShipTimer();
  bool IsDropShipActive() const { return myDropShipActive; }
  // The plate's prefab of the current half of the flight ("" when none).
  const char* GetDropShipPrefab() const { return myDropShipPrefab; }

  // Shows aFile on "myEEPic" for five seconds (nothing without a file);
  // false hides it.
  void ShowEEPicture(bool aShowFlag, const char* aFile = nullptr);

  int GetNumSquadButtons() const { return myNumSquadButtons; }
  KG_Button* GetSquadButton(int anIndex) const { return mySquadButtons[anIndex]; }
  SYP_PointCounter& GetPointCounter() { return myPointCounter; }
  SYP_HonorCounter& GetHonorCounter() { return myHonorCounter; }

  bool PersistDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump) override;
  // A saved record names its system or counter by number; a number past the
  // lists or a state out of range is refused with a logged error.
  bool CreateDynamicMember(const SYCO_PersistentDynamicMember& aMember) override;

  bool myOpenReinforcementsWhenReady = true;

private:
  KG_Widget* Find(const char* aName) const;
  void SetStatus(const char* aName, int aStatus) const;
  void UpdateDropShip();
  void UpdateSquadButtons();
  void PassUnitBarArea();
  void UpdateDominationSegments();
  void UpdateMapTime();
  void UpdateMegaMapWidgets();
  bool HandleSquadButton(int aNumber, uint32_t someFlags);
  static bool IsMegaMapOn();
  void UpdatePicture();
  void UpdateCoreSystemWidgets();
  void UpdateTacticalAidWidgets();
  bool IsActive(const char* aName) const;
  void SetActive(const char* aName, bool anActiveFlag) const;

  static SYP_CombatGuiHandler* ourInstance;

  int myCoreSystemStates[NUM_CORE_SYSTEMS] = {0, 0, 0};
  float myObjectiveArrowArea[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
  bool myReinforcementsPaused = false;
  SYP_PointCounter myPointCounter;
  SYP_HonorCounter myHonorCounter;

  KG_Button* mySquadButtons[MAX_SQUAD_BUTTONS] = {};
  int myNumSquadButtons = 0;

  KG_TextLabel* myCurrentAP = nullptr;
  KG_TextLabel* myMaxAP = nullptr;
  KG_Widget* myPenaltyPlate = nullptr;
  KG_TextLabel* myPenaltyLabel = nullptr;
  KG_Widget* myTacticalAidsButton = nullptr;
  KG_TextLabel* myTacticalAidsLabel = nullptr;
  KG_ProgressBar* myTacticalAidProgress = nullptr;
  KG_TextLabel* myDropShipTime = nullptr;
  KG_Widget* myDropShipPlate = nullptr;
  KG_ProgressBar* myDropShipProgress = nullptr;
  KG_Widget* myReinforcementsButton = nullptr;
  KG_TextLabel* myMapTime = nullptr;
  KG_Widget* myEEPic = nullptr;
  KG_Widget* mySpectatorButton = nullptr;
  KG_Widget* myMegaMapWidgets[4] = {};
  KG_Widget* myMegaMapButton = nullptr;
  KG_Widget* myDominationLeft[20] = {};
  KG_Widget* myDominationRight[20] = {};

  int myLastClickedSquad = 0;
  float myDoubleClickEnd = 0.0f;
  float mySquadFlashEnd[MAX_SQUAD_BUTTONS] = {};
  const char* myToolTipBox = "";
  int myToolTipArgument = 0;
  int myHighlightedSquadRow = -1;
  SYP_UnitSelection* mySelection = nullptr;
  bool myObserving = false;
  const Zek* myGuiData = nullptr;
  SYP_Cursor* myCursor = nullptr;
  void ShowToolTip() const;
  int mySounds[NUM_SOUNDS] = {};
  bool mySoundRegistered[NUM_SOUNDS] = {};
  void RegisterSounds();
  void DestroySounds();
  void StopObserving();

  float myDropShipEnd = 0.0f;
  float myDropShipHalf = 0.0f;
  bool myDropShipActive = false;
  const char* myDropShipPrefab = "";
  float myEEPicEnd = 0.0f;
  bool myLoadedFlag = true;
};
