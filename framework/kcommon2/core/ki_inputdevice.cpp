/*
 * Keeps one device's axis and button arrays, which it owns, and moves their state from frame to
 * frame. BeginFrame opens a frame by saving each button's myIsDown in myWasDown; whoever fills the
 * device then writes the new state. On a keyboard, ResolveCombinedKeys has to follow once the scan
 * code keys are final.
 */
#include "ki_inputdevice.h"

#include "ki_input.h"

KI_InputAxis::KI_InputAxis()
  : myName{}, myValue(0.0f), myPosition(0.0f), myScale(1.0f), myCenter(0), mySuppressChange(true)
{
}

KI_InputButton::KI_InputButton()
  : myName{}, myPressedAndReleased(false), myReleasedAndPressed(false), myWasDown(false), myIsDown(false),
    myIsBlocked(false)
{
}

KI_InputDevice::KI_InputDevice(int aType, int aNumAxes, int aNumButtons, int aNumDeviceButtons)
  : myName{}, myAxes(nullptr), myNumAxes(0), myButtons(nullptr), myNumButtons(0), myNumDeviceButtons(0),
    myType(aType)
{
  if (aNumAxes > 0)
  {
    myAxes = new KI_InputAxis[aNumAxes];
    myNumAxes = uint32_t(aNumAxes);
  }
  if (aNumButtons > 0)
  {
    myButtons = new KI_InputButton[aNumButtons];
    myNumButtons = uint32_t(aNumButtons);
  }
  // The clamp lets loops up to myNumDeviceButtons index myButtons: 259 buttons with 256 device
  // buttons keep 256, 8 buttons with 10 keep 8.
  if (aNumDeviceButtons > 0)
    myNumDeviceButtons = uint32_t(aNumDeviceButtons) < myNumButtons ? uint32_t(aNumDeviceButtons) : myNumButtons;
}

KI_InputDevice::~KI_InputDevice()
{
  delete[] myAxes;
  delete[] myButtons;
}

// A frame begins, and every button starts released.
bool KI_InputDevice::Activate()
{
  // Has to run before the release: it saves the held state in myWasDown, so a button held until
  // now reads as released in this frame.
  BeginFrame();
  for (uint32_t i = 0; i < myNumButtons; ++i)
    myButtons[i].myIsDown = false;
  return true;
}

bool KI_InputDevice::Deactivate()
{
  return true;
}

bool KI_InputDevice::Poll()
{
  return true;
}

void KI_InputDevice::ResolveCombinedKeys()
{
  if (myType != TYPE_KEYBOARD || myNumButtons < (uint32_t)KI_Input::NUM_KEYBOARD_BUTTONS)
    return;
  struct Combined
  {
    int myButton;
    int myLeft;
    int myRight;
  };
  static const Combined locCombined[] = {
    {KI_Input::KEY_SHIFT, KI_Input::KEY_LSHIFT, KI_Input::KEY_RSHIFT},
    {KI_Input::KEY_ALT, KI_Input::KEY_LALT, KI_Input::KEY_RALT},
    {KI_Input::KEY_CTRL, KI_Input::KEY_LCTRL, KI_Input::KEY_RCTRL},
  };
  for (const Combined& locEntry : locCombined)
  {
    KI_InputButton& locButton = myButtons[locEntry.myButton];
    // A second call in the same frame would overwrite the saved state and lose the press or
    // release.
    locButton.myWasDown = locButton.myIsDown;
    locButton.myPressedAndReleased = false;
    locButton.myReleasedAndPressed = false;
    locButton.myIsDown = myButtons[locEntry.myLeft].myIsDown || myButtons[locEntry.myRight].myIsDown;
  }
}

void KI_InputDevice::BeginFrame()
{
  for (uint32_t i = 0; i < myNumAxes; ++i)
    myAxes[i].myValue = 0.0f;
  for (uint32_t i = 0; i < myNumButtons; ++i)
  {
    KI_InputButton& locButton = myButtons[i];
    locButton.myWasDown = locButton.myIsDown;
    locButton.myPressedAndReleased = false;
    locButton.myReleasedAndPressed = false;
  }
}

// A null name gives an empty one. The cast through uint8_t keeps bytes above 127 from being
// sign-extended where char is signed.
void KI_InputDevice::CopyName(KC_LocChar* aTarget, const char* aName)
{
  int i = 0;
  for (; aName && aName[i] && i < NAME_LENGTH - 1; ++i)
    aTarget[i] = KC_LocChar(uint8_t(aName[i]));
  for (; i < NAME_LENGTH; ++i)
    aTarget[i] = 0;
}

void KI_InputDevice::CopyName(KC_LocChar* aTarget, const KC_LocChar* aName)
{
  int i = 0;
  for (; aName && aName[i] && i < NAME_LENGTH - 1; ++i)
    aTarget[i] = aName[i];
  for (; i < NAME_LENGTH; ++i)
    aTarget[i] = 0;
}

void KI_InputDevice::SetName(const char* aName)
{
  CopyName(myName, aName);
}

void KI_InputDevice::SetName(const KC_LocChar* aName)
{
  CopyName(myName, aName);
}
