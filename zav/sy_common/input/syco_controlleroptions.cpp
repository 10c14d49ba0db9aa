/*
 * Keeps the list that binds game actions to keys, mouse buttons and axes, and fills it with
 * defaults. The constructor builds the name table first, then ResetMappings finds the devices,
 * applies the keys from the start-up settings, lays the mouse and wheel bindings over them, and
 * finally disables what the devices lack. Changes to the list go through SetMapping, AddMapping
 * and the remove methods, and lookups take the first entry for an action. Bindings store device
 * indices, so they hold only as long as the input manager's device order stays the same.
 */
#include "syco_controlleroptions.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "ki_input.h"
#include "ki_inputdevice.h"
#include "os_systemmouse.h"
#include "syco_gameoptions.h"
#include "zek.h"

#include <cstring>

namespace
{
  // The position of a name is its action id: the constructor stores the index as myActionId, and
  // FindNameMapping uses the id as an index. A name moved or inserted here must be matched in the
  // action ids, or settings entries will bind to the wrong action.
  const char* const locActionNames[SYCO_ControllerOptions::NUM_ACTIONS] = {
    "CONTROL_FORWARD", "CONTROL_BACK", "CONTROL_LEFT", "CONTROL_RIGHT", "CONTROL_UP", "CONTROL_DOWN",
    "CAMERA_TO_LZ", "CAMERA_SWAP_UNITGROUP", "SWITCH_MOUSELOOK", "CURSOR_UP", "CURSOR_DOWN", "CURSOR_LEFT",
    "CURSOR_RIGHT", "CURSOR_BUTTON_0", "CURSOR_BUTTON_1", "SELECT_SQUAD_0", "SELECT_SQUAD_1", "SELECT_SQUAD_2",
    "SELECT_SQUAD_3", "SELECT_SQUAD_4", "SELECT_SQUAD_5", "SELECT_SQUAD_6", "SELECT_SQUAD_7", "SELECT_SQUAD_8",
    "SELECT_SQUAD_9", "CREATE_SQUAD_MODIFIER", "CYCLE_FORMATION", "SHOW_ALL_HEALTH_MARKERS", "SHORTCUT_1",
    "SHORTCUT_2", "SHORTCUT_3", "SHORTCUT_4", "SHORTCUT_5", "SHORTCUT_6", "SHORTCUT_7", "SHORTCUT_8", "SHORTCUT_9",
    "SHORTCUT_10", "SHORTCUT_TAB", "SELECT_CAT_1", "SELECT_CAT_2", "SELECT_CAT_3", "SELECT_CAT_4", "SELECT_CAT_5",
    "ATTACK", "MOVE", "BACKWARDS_MOVE_MODIFIER", "STOP_UNITS", "REPAIR", "ENTER_BUILDING", "ENTER_UNIT",
    "EXIT_UNITS", "FOLLOW", "STACK", "STACK_MODIFIER", "SELECT_TYPE_MODIFIER", "CYCLE_BEHAVIOUR", "DISBAND_UNIT",
    "RESUPPLY_SQUAD", "SET_SPAWN_POSITION", "REINFORCEMENTS", "DEPLOY_SPAWNER", "TOGGLE_MEGAMAP", "CHAT",
    "CHAT_TEAM", "SHOW_SCORE", "TACTICAL_AID", "CHANGE_FACTION", "PAUSE", "GRAB_SCREENSHOT", "VOIP_TALKBUTTON",
    "CLOSE_OR_SKIP", "TOGGLE_CONSOLE", "TOGGLE_GUI_DRAWING", "SKIP_MESSAGEBOX", "VOTE_YES", "VOTE_NO",
    "TOGGLE_REQUEST", "OFFENSIVE_RECHARGABLE", "DEFENSIVE_RECHARGABLE", "NEXT_ABILITY", "PREV_ABILITY",
    "OPEN_OBJECTIVES_SCREEN", "UNDO_SELECTION", "SELECT_DEPLOYED", "STORE_CAMERA_0", "STORE_CAMERA_1",
    "STORE_CAMERA_2", "STORE_CAMERA_3", "STORE_CAMERA_4", "STORE_CAMERA_5", "STORE_CAMERA_6", "STORE_CAMERA_7",
    "STORE_CAMERA_8", "RESTORE_CAMERA_0", "RESTORE_CAMERA_1", "RESTORE_CAMERA_2", "RESTORE_CAMERA_3",
    "RESTORE_CAMERA_4", "RESTORE_CAMERA_5", "RESTORE_CAMERA_6", "RESTORE_CAMERA_7", "RESTORE_CAMERA_8",
  };

  // The desktop pointer speeds run from 1 to 20.
  const int locMinMouseSpeed = 1, locMaxMouseSpeed = 20;

  // The mapping's own constructor leaves the input slots unset, so all of them are filled here
  // with device -1, meaning no device. The caller then writes the slots it uses and sets
  // myNumInputs, which is still 0 on return.
  SYCO_ActionMapping locMakeMapping(int anAction, bool aFromDefaultsFlag)
  {
    SYCO_ActionMapping locMapping;
    locMapping.myAction = anAction;
    locMapping.myFromDataDefaultFlag = aFromDefaultsFlag;
    for (SYCO_ActionMappingInput& locInput : locMapping.myInputs)
      locInput = SYCO_ActionMappingInput{-1, 0, SYCO_ActionMappingInput::BUTTON};
    return locMapping;
  }

  // The desktop's pointer speed, changed only when it differs.
  void locSetSystemMouseSpeed(int aSpeed)
  {
    KC_ASSERT_TEXT(aSpeed >= locMinMouseSpeed && aSpeed <= locMaxMouseSpeed, "aValue >= 1 && aValue <= 20");
    // Without the system cursor the desktop's setting is left alone, and the sensitivity affects
    // just the values kept in the options.
    if (!SYCO_ControllerOptions::ourUseSystemCursorFlag)
      return;
    int locCurrent = 0;
    if (!OS_GetSystemMouseSpeed(&locCurrent))
    {
      KC_DEBUG("SYCO_ControllerOptions: the desktop's mouse speed cannot be read");
      return;
    }
    if (locCurrent != aSpeed && !OS_SetSystemMouseSpeed(aSpeed))
      KC_DEBUG("SYCO_ControllerOptions: the desktop refused mouse speed %d", aSpeed);
  }
}

bool SYCO_ControllerOptions::ourUseSystemCursorFlag = false;
const float SYCO_ControllerOptions::ourSensitivityFactors[NUM_SENSITIVITY_STEPS] = {
  0.8f, 0.9f, 1.0f, 1.2f, 1.5f, 1.8f, 2.1f, 2.4f, 2.8f, 3.2f,
};

SYCO_ControllerOptions::SYCO_ControllerOptions()
  : myMappings(0, 256, true), myMouseSensitivity(4), myMouseSensitivityFactor(1.5f), myMouselookSensitivity(10.0f),
    myInvertMouselookFlag(false), myInvertMousezoomFlag(false), myDefaultsSetFlag(false),
    myNameMappings(NUM_ACTIONS, 256, true), myUnknownBindingLines(16, 16, true), myConsumedInputs(4, 4, true),
    myTriggeredActions(1, 1, true)
{
  // The names have to be in place before ResetMappings below, because the default keys are looked
  // up by action name.
  for (int i = 0; i < NUM_ACTIONS; ++i)
  {
    NameMapping locName;
    locName.myActionName = locActionNames[i];
    locName.myNameLength = (int)strlen(locActionNames[i]);
    locName.myActionId = i;
    myNameMappings.Add(locName);
  }
  KC_ASSERT_TEXT(myNameMappings.Count() == NUM_ACTIONS, "myNameMappings.Count() == NUM_ACTIONS");
  memset(myPressedFlags, 0, sizeof(myPressedFlags));
  memset(myDownFlags, 0, sizeof(myDownFlags));
  memset(myWasDownFlags, 0, sizeof(myWasDownFlags));
  memset(myReleasedFlags, 0, sizeof(myReleasedFlags));
  memset(myTriggeredFlags, 0, sizeof(myTriggeredFlags));
  memset(myAxisFlags, 0, sizeof(myAxisFlags));
  for (float& locValue : myAnalogValues)
    locValue = 0.0f;
  ResetMappings();
}

void SYCO_ControllerOptions::ResetMappings()
{
  myMappings.RemoveAll();
  // A count of -1 means no filter, so each known action in the settings gets its default key.
  SetDefaultActionMappings(nullptr, -1, true, true);
}

// Gives the index of the first keyboard, mouse and joystick in the device list, or -1 for a kind
// that is not there. Without an input manager all three stay -1, and the defaults then bind
// nothing.
void SYCO_ControllerOptions::FindInputDevices(int& aKeyboard, int& aMouse, int& anOther)
{
  aKeyboard = aMouse = anOther = -1;
  const KI_Input* locInput = KI_Input::GetInstance();
  if (!locInput)
    return;
  for (uint32_t i = 0; i < locInput->GetNumDevices(); ++i)
  {
    const KI_InputDevice* locDevice = locInput->GetDeviceAt(i);
    if (!locDevice)
      continue;
    int* locSlot = locDevice->myType == KI_InputDevice::TYPE_KEYBOARD ? &aKeyboard
                   : locDevice->myType == KI_InputDevice::TYPE_MOUSE  ? &aMouse
                   : locDevice->myType == KI_InputDevice::TYPE_JOYSTICK ? &anOther
                                                                         : nullptr;
    // A slot that is already filled is kept, so the first device of a kind wins. Devices of other
    // kinds have no slot and are skipped.
    if (locSlot && *locSlot < 0)
      *locSlot = (int)i;
  }
}

// Applies defaults on top of the present list without clearing it; ResetMappings clears it first.
// The action list filters the keyboard part only, while the two flags decide on the mouse and
// wheel parts. With a count of 0 no key is bound, but display names are still refreshed.
void SYCO_ControllerOptions::SetDefaultActionMappings(const int* someActions, int aCount, bool aMouseDefaultsFlag,
                                                      bool aWheelDefaultsFlag)
{
  myDefaultsSetFlag = true;
  int locKeyboard, locMouse, locOther;
  FindInputDevices(locKeyboard, locMouse, locOther);
  if (locKeyboard >= 0)
    ApplyDefaultKeys(locKeyboard, someActions, aCount);
  if (locMouse >= 0 && aMouseDefaultsFlag)
    ApplyMouseDefaults(locMouse);
  if (locMouse >= 0 && aWheelDefaultsFlag)
  {
    // The wheel takes these two actions over from any key the settings just gave them, so this
    // must come after ApplyDefaultKeys. The wheel is axis 2 of the mouse, its two directions being
    // the negative and positive side.
    RemoveMapping(ACTION_CONTROL_UP);
    RemoveMapping(ACTION_CONTROL_DOWN);
    SetMapping(ACTION_CONTROL_UP, locMouse, 2, InputBinding::NEGATIVE_AXIS, NO_SECOND_INPUT, 0, 0, false);
    SetMapping(ACTION_CONTROL_DOWN, locMouse, 2, InputBinding::POSITIVE_AXIS, NO_SECOND_INPUT, 0, 0, false);
  }
  // Comes last so that it checks the keyboard, mouse and wheel bindings made above as well as
  // those that were already in the list.
  DisableMissingInputs();
}

// The entries of the start-up settings' "myKeyboardActions": an action name,
// its display name and one key, or a modifier and a key.
void SYCO_ControllerOptions::ApplyDefaultKeys(int aKeyboard, const int* someActions, int aCount)
{
  const Zek* locSettings = SYCO_GameOptions::ourStartUpSettings;
  const Zek* locList = locSettings ? locSettings->GetMember("myKeyboardActions") : nullptr;
  if (!locList)
    return;
  for (int i = 0; i < locList->GetNumMembers(); ++i)
  {
    const Zek* locEntry = locList->GetMember((unsigned int)i);
    const char* locAction = locEntry->GetMemberValue("myAction");
    const KC_LocChar* locDisplay = locEntry->GetMemberValueLocString("myLocName");
    NameMapping* locName = locAction ? FindNameMapping(locAction) : nullptr;
    if (!locName)
    {
      // An entry with a missing or unknown action name is reported and skipped; the rest of the
      // list is still applied.
      KC_ERROR("Found no name mapping for '%s'", locAction ? locAction : "<null>");
      continue;
    }
    // Set ahead of the filter below, so an action that is not in someActions still gets its
    // display name while its binding stays as it was.
    locName->myDisplayName = locDisplay ? locDisplay : u"";
    if (aCount >= 0)
    {
      bool locListed = false;
      for (int j = 0; j < aCount && !locListed; ++j)
        locListed = someActions[j] == locName->myActionId;
      if (!locListed)
        continue;
    }
    const int locKey1 = locEntry->GetMemberValueInt("myKey1");
    const int locKey2 = locEntry->GetMemberValueInt("myKey2");
    // A second key of 0 means that the entry has one key. Both forms pass true for the defaults
    // flag, which marks the mapping as coming from the settings data; the mouse defaults pass
    // false.
    if (locKey2 != 0)
      SetMapping(locName->myActionId, aKeyboard, locKey1, InputBinding::BUTTON, aKeyboard, locKey2,
                 InputBinding::BUTTON, true);
    else
      SetMapping(locName->myActionId, aKeyboard, locKey1, InputBinding::BUTTON, NO_SECOND_INPUT, 0, 0, true);
  }
}

void SYCO_ControllerOptions::ApplyMouseDefaults(int aMouse)
{
  // Dropping the old entries first puts the new ones at the end of the list in the order below,
  // provided an action has one entry. SetMapping alone would overwrite a single-input entry where
  // it stands.
  for (int locAction : {ACTION_SWITCH_MOUSELOOK, ACTION_CURSOR_LEFT, ACTION_CURSOR_RIGHT, ACTION_CURSOR_UP,
                        ACTION_CURSOR_DOWN, ACTION_CURSOR_BUTTON_0, ACTION_CURSOR_BUTTON_1})
    RemoveMapping(locAction);
  SetMapping(ACTION_SWITCH_MOUSELOOK, aMouse, 2, InputBinding::BUTTON, NO_SECOND_INPUT, 0, 0, false);
  SetMapping(ACTION_CURSOR_LEFT, aMouse, 0, InputBinding::NEGATIVE_AXIS, NO_SECOND_INPUT, 0, 0, false);
  SetMapping(ACTION_CURSOR_RIGHT, aMouse, 0, InputBinding::POSITIVE_AXIS, NO_SECOND_INPUT, 0, 0, false);
  SetMapping(ACTION_CURSOR_UP, aMouse, 1, InputBinding::NEGATIVE_AXIS, NO_SECOND_INPUT, 0, 0, false);
  SetMapping(ACTION_CURSOR_DOWN, aMouse, 1, InputBinding::POSITIVE_AXIS, NO_SECOND_INPUT, 0, 0, false);
  // Follows the desktop's left-handed setting: normally CURSOR_BUTTON_0 is mouse button 0 and
  // CURSOR_BUTTON_1 is button 1; with swapped buttons they are 1 and 0.
  const int locPrimary = OS_AreSystemMouseButtonsSwapped() ? 1 : 0;
  SetMapping(ACTION_CURSOR_BUTTON_0, aMouse, locPrimary, InputBinding::BUTTON, NO_SECOND_INPUT, 0, 0, false);
  SetMapping(ACTION_CURSOR_BUTTON_1, aMouse, 1 - locPrimary, InputBinding::BUTTON, NO_SECOND_INPUT, 0, 0, false);
  myInvertMouselookFlag = false;
  myInvertMousezoomFlag = false;
  myMouseSensitivity = 4;
  myMouseSensitivityFactor = 1.5f;
  // Besides storing the step, this can change the desktop's pointer speed, to 9 for step 4. Since
  // ResetMappings leads here, resetting the bindings, or constructing the options, has that effect
  // too when the system cursor is in use and a mouse is found.
  SetMouseSensitivity(4);
  myMouselookSensitivity = 10.0f;
}

// An input its device does not have (or no device at all) disables the
// mapping, so that the per-frame update never reads past a device's lists.
void SYCO_ControllerOptions::DisableMissingInputs()
{
  const KI_Input* locInput = KI_Input::GetInstance();
  for (int i = 0; i < myMappings.Count(); ++i)
  {
    ActionMapping& locMapping = myMappings[i];
    for (uint32_t j = 0; j < locMapping.myNumInputs && j < (uint32_t)ActionMapping::MAX_INPUTS; ++j)
    {
      const InputBinding& locBinding = locMapping.myInputs[j];
      const KI_InputDevice* locDevice =
        locInput && locBinding.myDeviceIndex >= 0 ? locInput->GetDeviceAt((uint32_t)locBinding.myDeviceIndex) : nullptr;
      const bool locAxis =
        locBinding.myButtonAxis == InputBinding::NEGATIVE_AXIS || locBinding.myButtonAxis == InputBinding::POSITIVE_AXIS;
      // A missing device has a limit of 0, so any index fails the test. On a mouse with two axes
      // the wheel's axis 2 fails as well (2 >= 2), and that mapping is disabled.
      const uint32_t locLimit = !locDevice ? 0u : locAxis ? locDevice->myNumAxes : locDevice->myNumButtons;
      // One bad input disables the whole mapping, even if its other input exists. The flag is only
      // cleared here; a mapping comes back enabled when SetMapping writes a new one.
      if (locBinding.myInputIndex < 0 || (uint32_t)locBinding.myInputIndex >= locLimit)
        locMapping.myEnabledFlag = false;
    }
  }
}

// Returns the first entry for the action, or -1. AddMapping can leave several entries for one
// action, and the later ones are not reached through this lookup.
int SYCO_ControllerOptions::FindMappingIndex(int anAction) const
{
  for (int i = 0; i < myMappings.Count(); ++i)
  {
    if (myMappings[i].myAction == anAction)
      return i;
  }
  return -1;
}

// Binds an action to one input, or to two when aDevice1 is not NO_SECOND_INPUT, replacing the
// first entry found for it. The list keeps two-input mappings ahead of those with one input, so a
// scan from the front meets a modifier with a key before the plain key.
void SYCO_ControllerOptions::SetMapping(int anAction, int aDevice0, int anIndex0, int aKind0, int aDevice1,
                                        int anIndex1, int aKind1, bool aFromDefaultsFlag)
{
  KC_ASSERT_TEXT(anAction >= 0 && anAction < NUM_ACTIONS, "anAction >= 0 && anAction < NUM_ACTIONS");
  ActionMapping locNew = locMakeMapping(anAction, aFromDefaultsFlag);
  locNew.myInputs[0] = InputBinding{aDevice0, anIndex0, aKind0};
  locNew.myNumInputs = 1;
  if (aDevice1 != NO_SECOND_INPUT)
  {
    locNew.myInputs[1] = InputBinding{aDevice1, anIndex1, aKind1};
    locNew.myNumInputs = 2;
  }
  const int locIndex = FindMappingIndex(anAction);
  // With the same number of inputs the entry can be overwritten in place, as it already stands in
  // the right part of the list. If the number changes, it is removed and put in again: going from
  // one key to two moves it to the front.
  if (locIndex >= 0 && myMappings[locIndex].myNumInputs == locNew.myNumInputs)
  {
    myMappings[locIndex] = locNew;
    return;
  }
  if (locIndex >= 0)
    myMappings.RemoveAtIndex(locIndex);
  if (locNew.myNumInputs == 2)
    myMappings.InsertItemAtIndex(0, locNew);
  else
    myMappings.Add(locNew);
}

// Appends a further one-input binding and keeps those the action already has, where SetMapping
// would replace one.
void SYCO_ControllerOptions::AddMapping(int anAction, int aDevice, int anIndex, int aKind)
{
  KC_ASSERT_TEXT(anAction >= 0 && anAction < NUM_ACTIONS, "anAction >= 0 && anAction < NUM_ACTIONS");
  ActionMapping locNew = locMakeMapping(anAction, false);
  locNew.myInputs[0] = InputBinding{aDevice, anIndex, aKind};
  locNew.myNumInputs = 1;
  myMappings.Add(locNew);
}

// Removes one entry, the first. An action given more bindings by AddMapping still has the others
// afterwards.
void SYCO_ControllerOptions::RemoveMapping(int anAction)
{
  const int locIndex = FindMappingIndex(anAction);
  if (locIndex >= 0)
    myMappings.RemoveAtIndex(locIndex);
}

void SYCO_ControllerOptions::RemoveMouseMappings()
{
  int locKeyboard, locMouse, locOther;
  FindInputDevices(locKeyboard, locMouse, locOther);
  if (locMouse < 0)
    return;
  // Runs from the end so that a removal does not disturb the indices still to be visited.
  for (int i = myMappings.Count() - 1; i >= 0; --i)
  {
    const ActionMapping& locMapping = myMappings[i];
    for (uint32_t j = 0; j < locMapping.myNumInputs && j < (uint32_t)ActionMapping::MAX_INPUTS; ++j)
    {
      if (locMapping.myInputs[j].myDeviceIndex == locMouse)
      {
        myMappings.RemoveAtIndex(i);
        // The entry is gone, so locMapping no longer refers to it and its other inputs must not be
        // read. Leaving the loop also prevents a second removal when both inputs are on the mouse.
        break;
      }
    }
  }
}

// The pointer leads into the list itself, so use it before the next call that adds, replaces or
// removes a mapping.
SYCO_ControllerOptions::ActionMapping* SYCO_ControllerOptions::FindMapping(int anAction)
{
  const int locIndex = FindMappingIndex(anAction);
  return locIndex >= 0 ? &myMappings[locIndex] : nullptr;
}

const SYCO_ControllerOptions::ActionMapping* SYCO_ControllerOptions::FindMapping(int anAction) const
{
  const int locIndex = FindMappingIndex(anAction);
  return locIndex >= 0 ? &myMappings[locIndex] : nullptr;
}

// Works by index, since the constructor adds the names in order of their ids. An id outside the
// table gives null.
SYCO_ControllerOptions::NameMapping* SYCO_ControllerOptions::FindNameMapping(int anAction)
{
  return anAction >= 0 && anAction < myNameMappings.Count() ? &myNameMappings[anAction] : nullptr;
}

// The comparison is exact, including case. A null name ends the loop at once and gives null.
SYCO_ControllerOptions::NameMapping* SYCO_ControllerOptions::FindNameMapping(const char* aName)
{
  for (int i = 0; aName && i < myNameMappings.Count(); ++i)
  {
    if (strcmp(myNameMappings[i].myActionName.GetString(), aName) == 0)
      return &myNameMappings[i];
  }
  return nullptr;
}

// Returns the index of the first plain button or key bound to the action; axes and inverted
// buttons are passed over. For a two-key mapping that is the first key. The result 0 stands for no
// binding, but it is also the index of mouse button 0, so 0 alone does not tell the two apart.
int SYCO_ControllerOptions::GetButtonCode(int anAction) const
{
  const ActionMapping* locMapping = FindMapping(anAction);
  const KI_Input* locInput = KI_Input::GetInstance();
  if (!locMapping || !locInput)
    return 0;
  for (uint32_t j = 0; j < locMapping->myNumInputs && j < (uint32_t)ActionMapping::MAX_INPUTS; ++j)
  {
    const InputBinding& locBinding = locMapping->myInputs[j];
    if (locBinding.myDeviceIndex >= 0 && locInput->GetDeviceAt((uint32_t)locBinding.myDeviceIndex) &&
        locBinding.myButtonAxis == InputBinding::BUTTON)
      return locBinding.myInputIndex;
  }
  return 0;
}

// Judges by the binding and not by the desktop setting: true when CURSOR_BUTTON_0 is on a mouse
// button other than 0. The defaults give that on a desktop with swapped buttons, and binding the
// action to button 2 gives it as well.
bool SYCO_ControllerOptions::IsCursorButtonSwapped() const
{
  const ActionMapping* locMapping = FindMapping(ACTION_CURSOR_BUTTON_0);
  const KI_Input* locInput = KI_Input::GetInstance();
  if (!locMapping || !locInput)
    return false;
  for (uint32_t j = 0; j < locMapping->myNumInputs && j < (uint32_t)ActionMapping::MAX_INPUTS; ++j)
  {
    const InputBinding& locBinding = locMapping->myInputs[j];
    const KI_InputDevice* locDevice =
      locBinding.myDeviceIndex >= 0 ? locInput->GetDeviceAt((uint32_t)locBinding.myDeviceIndex) : nullptr;
    if (locDevice && locDevice->myType == KI_InputDevice::TYPE_MOUSE &&
        locBinding.myButtonAxis == InputBinding::BUTTON && locBinding.myInputIndex != 0)
      return true;
  }
  return false;
}

int SYCO_ControllerOptions::GetShortcutAction(int aNumber)
{
  // Counts from zero, so 0 gives SHORTCUT_1 and 9 gives SHORTCUT_10; this needs the ten shortcut
  // ids to be consecutive. Other numbers give NUM_ACTIONS, which is no valid action: lookups find
  // nothing for it, and SetMapping asserts.
  return aNumber >= 0 && aNumber <= 9 ? ACTION_SHORTCUT_1 + aNumber : NUM_ACTIONS;
}

// Describes the first input only, so the second key of a pair does not appear in the text. The
// output is emptied at the start and stays empty when there is no mapping, device or game text, or
// when the device is neither keyboard nor mouse.
void SYCO_ControllerOptions::GetBindingDisplayText(KC_Str<KC_LocChar, 0>& anOut, int anAction,
                                                   const Zek* aGameText) const
{
  KC_ASSERT_TEXT(aGameText, "aGameText");
  anOut = u"";
  const ActionMapping* locMapping = FindMapping(anAction);
  const KI_Input* locInput = KI_Input::GetInstance();
  if (!locMapping || !locInput || locMapping->myNumInputs == 0 || !aGameText)
    return;
  const InputBinding& locBinding = locMapping->myInputs[0];
  const KI_InputDevice* locDevice =
    locBinding.myDeviceIndex >= 0 ? locInput->GetDeviceAt((uint32_t)locBinding.myDeviceIndex) : nullptr;
  if (!locDevice)
    return;
  if (locDevice->myType == KI_InputDevice::TYPE_KEYBOARD)
  {
    // The index is checked here as well, because a mapping that DisableMissingInputs has disabled
    // stays in the list and can still be asked for its text.
    if (locBinding.myInputIndex >= 0 && (uint32_t)locBinding.myInputIndex < locDevice->myNumButtons)
      anOut = locDevice->myButtons[locBinding.myInputIndex].myName;
    return;
  }
  if (locDevice->myType != KI_InputDevice::TYPE_MOUSE)
    return;
  const KC_LocChar* locText = nullptr;
  switch (locBinding.myButtonAxis)
  {
    case InputBinding::NEGATIVE_AXIS:
      locText = aGameText->GetMemberValueLocString("myOptions.MouseWheelDown");
      break;
    case InputBinding::POSITIVE_AXIS:
      locText = aGameText->GetMemberValueLocString("myOptions.MouseWheelUp");
      break;
    case InputBinding::BUTTON:
    {
      const KC_LocChar* locButton = aGameText->GetMemberValueLocString("myOptions.MouseButton");
      KC_LocChar locBuffer[512];
      // The number shown is the raw index counted from zero, so button 2 appears as the localised
      // word followed by 2.
      KC_SFormatWide(locBuffer, 512, u"%s %u", locButton ? locButton : u"", (unsigned int)locBinding.myInputIndex);
      anOut = locBuffer;
      return;
    }
    default:
      return;
  }
  anOut = locText ? locText : u"";
}

void SYCO_ControllerOptions::SetMouseSensitivity(int aStep)
{
  KC_ASSERT_TEXT(aStep >= 0 && aStep <= 9, "aValue >= 0 && aValue <= 9");
  // A step outside 0 to 9 changes nothing, which keeps the table lookup below in bounds.
  if (aStep < 0 || aStep > 9)
    return;
  myMouseSensitivityFactor = ourSensitivityFactors[aStep];
  myMouseSensitivity = aStep;
  // Spreads the ten steps over the desktop's range of 1 to 20, multiplying by 19/9 and dropping
  // the fraction: step 0 gives 1, step 4 gives 1 + 8 = 9 (from 8.44) and step 9 gives 20.
  locSetSystemMouseSpeed(1 + (int)((float)aStep * 19.0f * 0.11111111f));
}

void SYCO_ControllerOptions::TriggerAction(int anAction)
{
  // An action already waiting in the list is not added again, so triggering it twice leaves one
  // entry.
  if (myTriggeredActions.Find(anAction) < 0)
    myTriggeredActions.Add(anAction);
}
