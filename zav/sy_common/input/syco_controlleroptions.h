// The player's bindings of the game's 103 actions to keys, key pairs, mouse
// buttons and mouse axes, the mouse settings, the text file
// "Controller Options.txt" they are kept in (with a catalogue of actions and
// inputs in its comments), and the per-frame evaluation of the bindings into
// action states (went down, held, released, triggered with key repeat, and an
// analog value) that the client's camera, cursor and menus read. The player
// profile owns one.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "syco_actionmapping.h"

#include <cstdint>

class KI_InputDevice;
class Zek;

class SYCO_ControllerOptions
{
public:
  typedef SYCO_ActionMapping ActionMapping;
  typedef SYCO_ActionMappingInput InputBinding;

  enum
  {
    NUM_ACTIONS = SYCO_ActionMapping::NUM_ACTIONS,
    NUM_SENSITIVITY_STEPS = 10,
    // The device of a second input that is not there.
    NO_SECOND_INPUT = (int)0xFF00FF00u,
  };
  // Actions the defaults and the display code name.
  enum
  {
    ACTION_CONTROL_UP = 4,
    ACTION_CONTROL_DOWN = 5,
    ACTION_SWITCH_MOUSELOOK = 8,
    ACTION_CURSOR_UP = 9,
    ACTION_CURSOR_DOWN = 10,
    ACTION_CURSOR_LEFT = 11,
    ACTION_CURSOR_RIGHT = 12,
    ACTION_CURSOR_BUTTON_0 = 13,
    ACTION_CURSOR_BUTTON_1 = 14,
    ACTION_SHORTCUT_1 = 28,
  };

  struct NameMapping
  {
    KC_Str<char, 0> myActionName;  // upper case
    int myNameLength;
    KC_Str<KC_LocChar, 0> myDisplayName;  // from the default table
    int myActionId;
  };

  SYCO_ControllerOptions();
  SYCO_ControllerOptions(const SYCO_ControllerOptions&) = delete;
  SYCO_ControllerOptions& operator=(const SYCO_ControllerOptions&) = delete;

  // ---- Bindings -------------------------------------------------------------------------------
  // Every binding back to the defaults.
  void ResetMappings();
  // The keyboard defaults of the start-up settings (only the actions listed
  // in someActions unless aCount is negative), the mouse and the wheel
  // defaults; then disables mappings on inputs their device lacks.
  void SetDefaultActionMappings(const int* someActions, int aCount, bool aMouseDefaultsFlag, bool aWheelDefaultsFlag);
  // The action's binding becomes these inputs (aDevice1 NO_SECOND_INPUT for
  // one input; with two the first is the modifier): its first mapping is
  // overwritten when it has as many inputs, else replaced; a new two-input
  // mapping goes to the front, where it is evaluated before single keys.
  void SetMapping(int anAction, int aDevice0, int anIndex0, int aKind0, int aDevice1, int anIndex1, int aKind1,
                  bool aFromDefaultsFlag);
  // A further single-input binding at the end.
  void AddMapping(int anAction, int aDevice, int anIndex, int aKind);
  // The action's first mapping only.
  void RemoveMapping(int anAction);
  void RemoveMouseMappings();
  ActionMapping* FindMapping(int anAction);
  const ActionMapping* FindMapping(int anAction) const;
  NameMapping* FindNameMapping(int anAction);
  // aName in upper case, compared exactly.
  NameMapping* FindNameMapping(const char* aName);
  // The key of the action's first button input, else 0.
  int GetButtonCode(int anAction) const;
  bool IsCursorButtonSwapped() const;
  // "SHORTCUT_1" to "SHORTCUT_10" for 0 to 9, else NUM_ACTIONS.
  static int GetShortcutAction(int aNumber);
  // The key's name, or the game text of the mouse input, of the action's
  // first binding; empty when it has none.
  void GetBindingDisplayText(KC_Str<KC_LocChar, 0>& anOut, int anAction, const Zek* aGameText) const;
  // aStep 0 to 9.
  void SetMouseSensitivity(int aStep);
  // The first device of each type (keyboard, mouse, joystick), -1 for none.
  static void FindInputDevices(int& aKeyboard, int& aMouse, int& anOther);

  static bool IsReservedKey(int aCode) { return IsSharedKey(aCode); }
  static bool IsReservedKeyPair(uint32_t aFirst, uint32_t aSecond) { return IsSpecialKeyPair(aFirst, aSecond); }

  // ---- The bindings file ------------------------------------------------------------------
  // "Controller Options.txt" in the user documents folder.
  static bool GetFilePath(KC_String& anOut);
  // Changes the current bindings by the file's lines (null: the usual file).
  bool Load(const char* aPath = nullptr);
  bool Save(const char* aPath = nullptr) const;

  // ---- Per-frame action states -----------------------------------------------------------------
  // Once per frame, after the input manager's update.
  void UpdateActionStates();
  // The action counts as pressed in the next update.
  void TriggerAction(int anAction);

  KC_GrowingArray<ActionMapping> myMappings;
  uint8_t myPressedFlags[NUM_ACTIONS];
  uint8_t myDownFlags[NUM_ACTIONS];
  uint8_t myWasDownFlags[NUM_ACTIONS];
  uint8_t myReleasedFlags[NUM_ACTIONS];
  uint8_t myTriggeredFlags[NUM_ACTIONS];
  uint8_t myAxisFlags[NUM_ACTIONS];
  float myAnalogValues[NUM_ACTIONS];
  int myMouseSensitivity;
  float myMouseSensitivityFactor;
  float myMouselookSensitivity;
  bool myInvertMouselookFlag;
  bool myInvertMousezoomFlag;
  bool myDefaultsSetFlag;
  KC_GrowingArray<NameMapping> myNameMappings;
  // Bind lines of the file whose input matched no device; written back.
  KC_GrowingArray<KC_Str<char, 0>> myUnknownBindingLines;
  KC_GrowingArray<InputBinding> myConsumedInputs;
  KC_GrowingArray<int> myTriggeredActions;

  // The client's cursor is the desktop's own, so the sensitivity sets the
  // desktop's pointer speed.
  static bool ourUseSystemCursorFlag;
  static const float ourSensitivityFactors[NUM_SENSITIVITY_STEPS];

private:
  int FindMappingIndex(int anAction) const;
  void ApplyDefaultKeys(int aKeyboard, const int* someActions, int aCount);
  void ApplyMouseDefaults(int aMouse);
  void DisableMissingInputs();
  // A "bind" line's input as one or two inputs; 0 when nothing matches.
  int ResolveInput(const char* anInput, int aKeyboard, int aMouse, InputBinding* someInputs) const;
  void LoadBinding(const char* anAction, const char* anInput, const char* aLine, int aKeyboard, int aMouse);
  bool WriteBindings(class KF_File& aFile, int aKeyboard, int aMouse) const;
  bool WriteCatalogue(class KF_File& aFile, int aKeyboard, int aMouse) const;
  // Evaluates one mapping's inputs into its action's state.
  void EvaluateMapping(const ActionMapping& aMapping, float aNow, KI_InputDevice* const* someDevices, int aNumDevices);
};
