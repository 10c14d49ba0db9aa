// The per-frame action states: each enabled mapping's inputs against the
// devices' state, key repeat, the hold ramp, and injected actions. Key pairs
// stand at the front of the mapping list, so a held pair consumes its keys
// before the single-key mappings are evaluated.
#include "syco_controlleroptions.h"

#include "kc_assert.h"
#include "ki_input.h"
#include "ki_inputdevice.h"
#include "ki_time.h"

#include <cstring>

namespace
{
  // The first repeat follows the press by this, the next ones each other.
  const float locRepeatDelay = 0.25f;
  const float locRepeatInterval = 0.1f;
  // The hold ramp reaches its top after a second.
  const float locRampTop = 2.0f;
  const float locRampTime = 1.0f;

  const KI_InputDevice* locDevice(KI_InputDevice* const* someDevices, int aNumDevices, int anIndex)
  {
    return anIndex >= 0 && anIndex < aNumDevices ? someDevices[anIndex] : nullptr;
  }

  // KI_InputDevice::WasPressed and WasReleased of a record GetButton gave.
  bool locPressedNow(const KI_InputButton* aButton)
  {
    return aButton && ((aButton->myIsDown && !aButton->myWasDown) || aButton->myPressedAndReleased);
  }
  bool locReleasedNow(const KI_InputButton* aButton)
  {
    return aButton && ((!aButton->myIsDown && aButton->myWasDown) || aButton->myReleasedAndPressed);
  }

  // The axis's change this frame; 0 for an axis the device lacks.
  float locAxis(const KI_InputDevice* aDevice, int anAxis)
  {
    return anAxis >= 0 && (uint32_t)anAxis < aDevice->myNumAxes ? aDevice->myAxes[anAxis].myValue : 0.0f;
  }
}

[[gnu::always_inline]] inline void SYCO_ControllerOptions::EvaluateMapping(const ActionMapping& aMapping, float aNow,
                                             KI_InputDevice* const* someDevices, int aNumDevices)
{
  const int locMax = ActionMapping::MAX_INPUTS;
  const int locCount = aMapping.myNumInputs < (uint32_t)locMax ? (int)aMapping.myNumInputs : locMax;
  bool locModifierPressed = false;
  for (int j = 0; j < locCount - 1; ++j)
  {
    const InputBinding& locInput = aMapping.myInputs[j];
    const KI_InputDevice* locOn = locDevice(someDevices, aNumDevices, locInput.myDeviceIndex);
    if (!locOn)
      continue;
    bool locHolds;
    switch (locInput.myButtonAxis)
    {
      case InputBinding::BUTTON:
      {
        const KI_InputButton* b = locOn->GetButton(locInput.myInputIndex);
        locHolds = b && b->myIsDown;
        locModifierPressed = locModifierPressed || locPressedNow(b);
        break;
      }
      case InputBinding::BUTTON_INVERTED:
        locHolds = !locOn->IsDown(locInput.myInputIndex);
        break;
      case InputBinding::NEGATIVE_AXIS:
        locHolds = locAxis(locOn, locInput.myInputIndex) < 0.0f;
        break;
      default:
        locHolds = locAxis(locOn, locInput.myInputIndex) > 0.0f;
        break;
    }
    if (!locHolds)
      return;
  }
  const InputBinding& locLast = aMapping.myInputs[locCount - 1];
  const KI_InputDevice* locOn = locDevice(someDevices, aNumDevices, locLast.myDeviceIndex);
  if (!locOn)
    return;
  const int a = aMapping.myAction;
  const int k = locLast.myInputIndex;
  switch (locLast.myButtonAxis)
  {
    case InputBinding::BUTTON:
    case InputBinding::BUTTON_INVERTED:
    {
      const bool locInverted = locLast.myButtonAxis == InputBinding::BUTTON_INVERTED;
      // The button is read once; the flags are worked out before they are
      // stored.
      const KI_InputButton* b = locOn->GetButton(k);
      const bool locKeyDown = b && b->myIsDown;
      bool locConsumed = false;
      const int locNumConsumed = locInverted || !locKeyDown ? 0 : myConsumedInputs.Count();
      const InputBinding* locConsumedList = locNumConsumed > 0 ? &myConsumedInputs[0] : nullptr;
      for (int c = 0; c < locNumConsumed && !locConsumed; ++c)
        locConsumed = locConsumedList[c].myDeviceIndex == locLast.myDeviceIndex && locConsumedList[c].myInputIndex == k;
      bool locDown = false, locPressed = false;
      if (!locConsumed && locInverted)
      {
        locPressed = locReleasedNow(b);
        locDown = !locKeyDown;
      }
      else if (!locConsumed)
      {
        locDown = locKeyDown;
        locPressed = locPressedNow(b) || (locModifierPressed && locKeyDown);
      }
      myDownFlags[a] = locDown;
      myPressedFlags[a] = locPressed;
      if (locDown && !locPressed)
        myAnalogValues[a] = aNow - aMapping.myPressTime > locRampTime ? locRampTop
                                                                       : (aNow - aMapping.myPressTime) * locRampTop;
      if (!locInverted && locDown && locCount == 2)
      {
        myConsumedInputs.Add(aMapping.myInputs[0]);
        myConsumedInputs.Add(aMapping.myInputs[1]);
      }
      break;
    }
    case InputBinding::NEGATIVE_AXIS:
    case InputBinding::POSITIVE_AXIS:
    {
      const float locValue = locAxis(locOn, k);
      const bool locNegative = locLast.myButtonAxis == InputBinding::NEGATIVE_AXIS;
      if (locNegative ? locValue < 0.0f : locValue > 0.0f)
      {
        myPressedFlags[a] = myDownFlags[a] = myAxisFlags[a] = 1;
        myAnalogValues[a] = locNegative ? -locValue : locValue;
      }
      break;
    }
    default:
      break;
  }
}

void SYCO_ControllerOptions::UpdateActionStates()
{
  const float locNow = KI_Time::ourCurrentTime;
  myConsumedInputs.RemoveAll();
  memcpy(myWasDownFlags, myDownFlags, sizeof(myDownFlags));
  memcpy(myReleasedFlags, myDownFlags, sizeof(myDownFlags));
  memset(myPressedFlags, 0, sizeof(myPressedFlags));
  memset(myDownFlags, 0, sizeof(myDownFlags));
  memset(myTriggeredFlags, 0, sizeof(myTriggeredFlags));
  memset(myAxisFlags, 0, sizeof(myAxisFlags));
  memset(myAnalogValues, 0, sizeof(myAnalogValues));
  if (!myDefaultsSetFlag)
    return;
  const KI_Input* locInput = KI_Input::GetInstance();
  KI_InputDevice* const* locDevices = locInput ? locInput->myDevices : nullptr;
  const int locNumDevices = locInput ? (int)locInput->GetNumDevices() : 0;
  const int locCount = myMappings.Count();
  ActionMapping* locMappings = locCount > 0 ? &myMappings[0] : nullptr;
  for (int i = 0; i < locCount; ++i)
  {
    const ActionMapping& locMapping = locMappings[i];
    if (locMapping.myEnabledFlag && locMapping.myNumInputs > 0)
      EvaluateMapping(locMapping, locNow, locDevices, locNumDevices);
  }
  for (int i = 0; i < myTriggeredActions.Count(); ++i)
  {
    const int a = myTriggeredActions[i];
    if (a < 0 || a >= NUM_ACTIONS)
      continue;
    myPressedFlags[a] = 1;
    myAnalogValues[a] = locRampTop;
  }
  myTriggeredActions.RemoveAll();
  // Most actions are idle in most frames: those are passed over at once, as
  // nothing of theirs changes. The rest is written without branches on the
  // states, which change from frame to frame in no pattern the processor
  // could learn.
  for (int i = 0; i < locCount; ++i)
  {
    ActionMapping& locMapping = locMappings[i];
    const int a = locMapping.myAction;
    KC_ASSERT_TEXT(a >= 0 && a < NUM_ACTIONS, "action >= 0 && action < NUM_ACTIONS");
    const bool locPressed = myPressedFlags[a] != 0;
    const bool locDown = myDownFlags[a] != 0;
    if (!(locPressed | locDown))
      continue;
    const bool locRepeat = !locPressed && locDown && locNow >= locMapping.myRepeatTime;
    locMapping.myPressTime = locPressed ? locNow : locMapping.myPressTime;
    locMapping.myRepeatTime = locPressed ? locNow + locRepeatDelay
                              : locRepeat ? locNow + locRepeatInterval
                                          : locMapping.myRepeatTime;
    myTriggeredFlags[a] = (uint8_t)(myTriggeredFlags[a] | (locPressed | locRepeat));
    myReleasedFlags[a] = (uint8_t)(myReleasedFlags[a] & !locDown);
  }
}
