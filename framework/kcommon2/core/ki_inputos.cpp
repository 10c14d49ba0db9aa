/*
 * Turns the platform's input events and joystick readings into per-frame device state and typed
 * text. Update first drains the platform's events: key and mouse changes are queued on their
 * devices, text and composition gather in pending members, and then the base update runs. Poll
 * applies a device's queue or reads its joystick, settles the within-frame flags and adds the axis
 * changes to the positions. TakeTypedText publishes the pending text. A device delivers input only
 * while acquired, which needs the focus.
 */
#include "ki_inputos.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "os_input.h"
#include "os_joystick.h"

#include <cmath>

bool KI_InputOS::ourIMMLoaded = false;
bool KI_InputOS::ourIMEOpen = false;
bool KI_InputOS::ourIMELayout = false;

namespace
{
  constexpr int locKeyPause = 197;
  constexpr int locMouseButtons = 8;
  constexpr int locMouseAxes = 3;
  constexpr float locMouseScale = 0.001f;
  constexpr int locRawCentre = OS_JOYSTICK_RAW_MAX / 2;
  constexpr int locRawHalfRange = OS_JOYSTICK_RAW_MAX / 2 + 1;
  // Dead zone and saturation in ten-thousandths of the half range.
  constexpr int locDeadZone = 1000;
  constexpr int locSaturation = 9500;
  constexpr uint16_t locSpecialVendor = 0x045E;
  constexpr uint16_t locSpecialProduct = 0x0033;

  // The control code a navigation key adds to the typed text, 0 for others.
  KC_LocChar locNavigationCode(int aScanCode)
  {
    switch (aScanCode)
    {
      case 203: return 1;    // left
      case 205: return 2;    // right
      case 200: return 3;    // up
      case 208: return 4;    // down
      case 199: return 5;    // home
      case 207: return 6;    // end
      case 211: return 7;    // delete
      case 201: return 128;  // page up
      case 209: return 129;  // page down
      default: return 0;
    }
  }

  // At most 255 characters, as a composition buffer of 256 holds.
  void locAssignCut(KC_Str<KC_LocChar, 0>& aTarget, const std::u16string& aText)
  {
    std::u16string locCut = aText.substr(0, 255);
    aTarget = locCut.c_str();
  }

  // Movement within the dead zone reads as the centre, beyond the
  // saturation as the end; the rest is stretched over the whole range.
  int locShapeAxis(int aRaw)
  {
    // With a half range of 32768, for example, the dead zone ends at 3276 and saturation starts at
    // 31129. A magnitude of 17202 lies about halfway and becomes 13926 * 32768 / 27853 = 16383.
    // Stretching from the edge of the dead zone avoids a jump there.
    const int locDelta = aRaw - locRawCentre;
    const int locMagnitude = locDelta < 0 ? -locDelta : locDelta;
    const int locDead = locRawHalfRange * locDeadZone / 10000;
    const int locFull = locRawHalfRange * locSaturation / 10000;
    int locShaped;
    if (locMagnitude <= locDead)
      locShaped = 0;
    else if (locMagnitude >= locFull)
      locShaped = locRawHalfRange;
    else
      locShaped = int(int64_t(locMagnitude - locDead) * locRawHalfRange / (locFull - locDead));
    return locRawCentre + (locDelta < 0 ? -locShaped : locShaped);
  }

  const char* const locJoystickAxisNames[KI_InputOSDevice::NUM_JOYSTICK_AXES] = {
    "X Axis", "Y Axis", "Z Axis", "X Rotation", "Y Rotation", "Z Rotation", "Hat Sideways", "Hat Forward",
  };
}

// ---- Devices -----------------------------------------------------------------------------

KI_InputOSDevice::KI_InputOSDevice(KI_InputOS* aManager, int aType, int aNumAxes, int aNumButtons,
                                   int aNumDeviceButtons, int aJoystick)
  : KI_InputDevice(aType, aNumAxes, aNumButtons, aNumDeviceButtons), myManager(aManager), myJoystick(aJoystick),
    myHasDevice(true), myAcquired(false), myOverflowed(false), myHardwareState(myNumDeviceButtons, 0)
{
  myEvents.reserve(EVENT_BUFFER_SIZE);
}

bool KI_InputOSDevice::Acquire()
{
  if (!myHasDevice || !myManager->HasFocus())
    return false;
  myAcquired = true;
  return true;
}

bool KI_InputOSDevice::Activate()
{
  if (!myHasDevice)
    return false;
  Acquire();
  return KI_InputDevice::Activate();
}

// Forgets what the hardware last reported. A key left marked in myHardwareState would make
// HandleEvent take its next press for a repeat and not queue it.
bool KI_InputOSDevice::Deactivate()
{
  if (!myHasDevice)
    return false;
  myAcquired = false;
  // Keys let go while another window has the focus never arrive here.
  for (uint8_t& locState : myHardwareState)
    locState = 0;
  myEvents.clear();
  myOverflowed = false;
  return true;
}

void KI_InputOSDevice::QueueButton(int aButton, bool aDownFlag)
{
  if (aButton < 0 || uint32_t(aButton) >= myNumDeviceButtons)
    return;
  // Recorded before the test for a full queue, so that ApplyEvents can still find the final state
  // when events were dropped.
  myHardwareState[size_t(aButton)] = aDownFlag ? 1 : 0;
  if (myEvents.size() >= EVENT_BUFFER_SIZE)
  {
    myOverflowed = true;
    return;
  }
  myEvents.push_back({aButton, aDownFlag ? 1 : 0, false});
}

void KI_InputOSDevice::QueueMotion(int anAxis, int aDelta)
{
  // Zero deltas are skipped, so mouse movements (3, 0) and (4, 0) merge into one x entry of 7,
  // while (3, 2) and (4, 1) alternate between the axes and need four entries.
  if (anAxis < 0 || uint32_t(anAxis) >= myNumAxes || aDelta == 0)
    return;
  // Consecutive motion of one axis is one movement.
  if (!myEvents.empty() && myEvents.back().myIsAxis && myEvents.back().myObject == anAxis)
  {
    myEvents.back().myData += aDelta;
    return;
  }
  if (myEvents.size() >= EVENT_BUFFER_SIZE)
  {
    myOverflowed = true;
    return;
  }
  myEvents.push_back({anAxis, aDelta, true});
}

bool KI_InputOSDevice::IsHardwareButtonDown(int aButton) const
{
  return aButton >= 0 && size_t(aButton) < myHardwareState.size() && myHardwareState[size_t(aButton)] != 0;
}

// Leaves myWasDown alone, so after BeginFrame a button that was held reads as released in this
// frame.
void KI_InputOSDevice::ReleaseHardwareButtons()
{
  for (uint32_t i = 0; i < myNumDeviceButtons; ++i)
  {
    myButtons[i].myIsDown = false;
    myButtons[i].myPressedAndReleased = false;
    myButtons[i].myReleasedAndPressed = false;
  }
}

// Both flags are provisional: a press sets one, a release the other, and Poll clears the one that
// contradicts the final state. A button that goes down and up keeps only myPressedAndReleased; one
// that just goes down keeps neither.
void KI_InputOSDevice::ApplyButton(int aButton, bool aDownFlag)
{
  KI_InputButton& locButton = myButtons[aButton];
  locButton.myIsDown = aDownFlag;
  if (aDownFlag)
    locButton.myPressedAndReleased = true;
  else
    locButton.myReleasedAndPressed = true;
}

void KI_InputOSDevice::ApplyEvents()
{
  for (const Event& locEvent : myEvents)
  {
    if (locEvent.myIsAxis)
      myAxes[locEvent.myObject].myValue += float(locEvent.myData) * myAxes[locEvent.myObject].myScale;
    else if (uint32_t(locEvent.myObject) < myNumDeviceButtons)
      ApplyButton(locEvent.myObject, locEvent.myData != 0);
  }
  // Button events were dropped, so the queue may end in a wrong state. The last reported hardware
  // state decides instead, and presses and releases then show only by comparison with myWasDown.
  // Dropped motion stays lost.
  if (myOverflowed)
  {
    for (uint32_t i = 0; i < myNumDeviceButtons; ++i)
    {
      myButtons[i].myIsDown = myHardwareState[i] != 0;
      myButtons[i].myPressedAndReleased = false;
      myButtons[i].myReleasedAndPressed = false;
    }
  }
  myEvents.clear();
  myOverflowed = false;
}

void KI_InputOSDevice::ApplyJoystickButtons(uint32_t someButtons)
{
  for (uint32_t b = 0; b < myNumDeviceButtons && b < OS_JOYSTICK_MAX_BUTTONS; ++b)
  {
    // Bit b stands for button b, so a value of 5 means that buttons 0 and 2 are down. A press that
    // begins and ends between two readings leaves no trace.
    const bool locDown = (someButtons >> b) & 1u;
    myHardwareState[b] = locDown ? 1 : 0;
    if (locDown != myButtons[b].myIsDown)
      ApplyButton(int(b), locDown);
  }
}

void KI_InputOSDevice::ApplyJoystickState(const OS_JoystickState& aState)
{
  if (myType == TYPE_SPECIAL)
  {
    // These axes report their current offset, not a change, and y is negated: at scale 1 an offset
    // of 512 gives 1000 on x and -1000 on y. Poll adds the value to the position, so a held
    // deflection keeps moving it.
    const int locX = aState.myAxes[0] - locRawHalfRange;
    const int locY = aState.myAxes[1] - locRawHalfRange;
    const int locRz = aState.myAxes[5] - locRawHalfRange;
    if (myNumAxes > 5)
    {
      myAxes[0].myValue = float(locX * 1000 / 512) * myAxes[0].myScale;
      myAxes[1].myValue = float(-locY * 1000 / 512) * myAxes[1].myScale;
      myAxes[5].myValue = float(locRz * 1000 / 512) * myAxes[5].myScale;
    }
    return;
  }
  for (uint32_t a = 0; a < myNumAxes && a < NUM_STICK_AXES; ++a)
  {
    KI_InputAxis& locAxis = myAxes[a];
    // The conversion divides in integers before it scales: a shaped offset of 16384 gives 32000,
    // and with a scale of 1/256 a position of 125.
    const int locRaw = locShapeAxis(aState.myAxes[a]);
    const float locPosition = float((locRaw - locAxis.myCenter) * 1000 / 512) * locAxis.myScale;
    // From position 100 to 125 the change is 25, and myPosition goes back to 100 so that Poll's
    // addition ends at 125. While suppressed, the change is 0 and the position is set to 125
    // directly.
    locAxis.myValue = locAxis.mySuppressChange ? 0.0f : locPosition - locAxis.myPosition;
    // The common step after this adds the change once more.
    locAxis.myPosition = locPosition - locAxis.myValue;
  }
  if (myNumAxes < NUM_JOYSTICK_AXES)
    return;
  KI_InputAxis& locSideways = myAxes[HAT_AXIS_SIDEWAYS];
  KI_InputAxis& locForward = myAxes[HAT_AXIS_FORWARD];
  // The first reading only lifts the suppression; the flag of the sideways axis decides for both.
  if (locSideways.mySuppressChange)
  {
    locSideways.myValue = 0.0f;
    locForward.myValue = 0.0f;
    locSideways.mySuppressChange = false;
    locForward.mySuppressChange = false;
  }
  else if ((aState.myHat & 0xFFFF) == 0xFFFF)
  {
    locSideways.myValue = 0.0f;
    locForward.myValue = 0.0f;
  }
  else
  {
    // The factor is pi / 18000, so the hat counts hundredths of a degree: 0 gives forward 128,
    // 9000 gives sideways 128 and forward about 0.
    const double locAngle = double(aState.myHat) * 0.00017453289;
    locSideways.myValue = float(sin(locAngle) * 128.0);
    locForward.myValue = float(cos(locAngle) * 128.0);
  }
  // The hat's value is a direction, not a change. With the position cleared, Poll's addition ends
  // at the current value instead of piling up over the frames.
  locSideways.myPosition = 0.0f;
  locForward.myPosition = 0.0f;
}

// Runs after the events, when the left and right modifier keys are final. The pause key's state
// comes from a platform query that overrides its queued events; BeginFrame has already saved
// myWasDown.
void KI_InputOSDevice::ResolveKeyboard()
{
  ResolveCombinedKeys();
  KI_InputButton& locPause = myButtons[locKeyPause];
  locPause.myIsDown = OS_InputTakePausePressed();
  locPause.myPressedAndReleased = false;
  locPause.myReleasedAndPressed = false;
}

bool KI_InputOSDevice::Poll()
{
  BeginFrame();
  if (!myHasDevice)
    return false;
  if (!myAcquired && !Acquire())
  {
    ReleaseHardwareButtons();
    myEvents.clear();
    myOverflowed = false;
    return false;
  }
  if (myJoystick >= 0)
  {
    OS_JoystickState locState;
    if (!OS_JoystickRead(myJoystick, locState))
    {
      ReleaseHardwareButtons();
      myAcquired = false;
      return false;
    }
    if (myType == TYPE_JOYSTICK)
      ApplyJoystickButtons(locState.myButtons);
    ApplyJoystickState(locState);
  }
  else
    ApplyEvents();

  bool locActivity = false;
  // A held button counts as activity in each frame, not just when it goes down.
  for (uint32_t i = 0; i < myNumButtons; ++i)
  {
    KI_InputButton& locButton = myButtons[i];
    if (locButton.myIsDown)
    {
      locButton.myPressedAndReleased = false;
      locActivity = true;
    }
    else
      locButton.myReleasedAndPressed = false;
  }
  for (uint32_t i = 0; i < myNumAxes; ++i)
  {
    myAxes[i].myPosition += myAxes[i].myValue;
    if (myAxes[i].myValue != 0.0f)
      locActivity = true;
  }
  if (myType == TYPE_KEYBOARD && myNumButtons >= uint32_t(KI_Input::NUM_KEYBOARD_BUTTONS))
    ResolveKeyboard();
  if (locActivity)
    myManager->myHadInput = true;
  return true;
}

// ---- The manager -------------------------------------------------------------------------------

KI_InputOS::KI_InputOS() : myKeyboard(nullptr), myMouse(nullptr), myHasFocus(true)
{
}

KI_InputOS::~KI_InputOS()
{
  ourIMELayout = false;
  myPendingComposition.Clear();
  OS_JoystickCloseAll();
}

// Fails while a manager exists. Without a window it succeeds but makes no devices, so myKeyboard
// and myMouse stay null and HandleEvent has to test them.
bool KI_InputOS::Create(void* aWindow, bool aNonExclusive)
{
  if (GetInstance())
  {
    KC_DEBUG("KI_InputOS::Create: No instance");
    return false;
  }
  KI_InputOS* locManager = new KI_InputOS();
  Install(locManager);
  if (!locManager->InitCommon())
  {
    KC_DEBUG("KI_InputOS::Create: No miidi->InitCommon");
    delete locManager;
    return false;
  }
  if (!aWindow)
  {
    KC_DEBUG("KI_InputOS::Create: No window, so no input devices");
    return true;
  }
  if (!locManager->Init(aNonExclusive))
  {
    KC_DEBUG("KI_InputOS::Create: No miidi->Init");
    Destroy();
    return false;
  }
  // Has to be known before SetIMEOpen, which calls the platform only when an editor is available.
  // Static state from an earlier manager is reset here too.
  ourIMMLoaded = OS_InputIsIMEAvailable();
  ourIMELayout = false;
  locManager->SetIMEOpen(false);
  return true;
}

bool KI_InputOS::Init(bool aNonExclusive)
{
  // The combined keys follow the 256 scan codes and are not device buttons, so QueueButton refuses
  // events for them.
  myKeyboard = new KI_InputOSDevice(this, KI_InputDevice::TYPE_KEYBOARD, 0, NUM_KEYBOARD_BUTTONS, NUM_SCAN_CODES, -1);
  myKeyboard->SetName("Keyboard");
  for (int i = 0; i < NUM_SCAN_CODES; ++i)
  {
    const char* locName = KI_Input::GetKeyName(i);
    KI_InputDevice::CopyName(myKeyboard->myButtons[i].myName, KC_StartsWith(locName, "key_") ? "???" : locName);
  }
  KI_InputDevice::CopyName(myKeyboard->myButtons[KEY_SHIFT].myName, KI_Input::GetKeyName(KI_Input::KEY_LSHIFT));
  KI_InputDevice::CopyName(myKeyboard->myButtons[KEY_ALT].myName, KI_Input::GetKeyName(KI_Input::KEY_LALT));
  KI_InputDevice::CopyName(myKeyboard->myButtons[KEY_CTRL].myName, KI_Input::GetKeyName(KI_Input::KEY_LCTRL));
  AddDevice(myKeyboard);

  myMouse = new KI_InputOSDevice(this, KI_InputDevice::TYPE_MOUSE, locMouseAxes, locMouseButtons, locMouseButtons, -1);
  myMouse->SetName("Mouse");
  for (int i = 0; i < locMouseAxes; ++i)
  {
    myMouse->myAxes[i].myScale = locMouseScale;
    KI_InputDevice::CopyName(myMouse->myAxes[i].myName, KI_Input::GetAxisName(i));
  }
  for (int i = 0; i < locMouseButtons; ++i)
    KI_InputDevice::CopyName(myMouse->myButtons[i].myName, KI_Input::GetButtonName(i));
  AddDevice(myMouse);

  const int locJoysticks = OS_JoystickOpenAll();
  // Each device keeps the platform's index j, by which Poll reads it, even when an earlier
  // joystick was skipped. The bound on myNumDevices keeps AddDevice from refusing a device, which
  // would then have no owner.
  for (int j = 0; j < locJoysticks && myNumDevices < MAX_DEVICES; ++j)
  {
    OS_JoystickInfo locInfo;
    if (!OS_JoystickGetInfo(j, locInfo))
      continue;
    const bool locSpecial = locInfo.myVendor == locSpecialVendor && locInfo.myProduct == locSpecialProduct;
    const int locButtons = locInfo.myNumButtons < OS_JOYSTICK_MAX_BUTTONS ? locInfo.myNumButtons
                                                                         : int(OS_JOYSTICK_MAX_BUTTONS);
    KI_InputOSDevice* locDevice =
      new KI_InputOSDevice(this, locSpecial ? KI_InputDevice::TYPE_SPECIAL : KI_InputDevice::TYPE_JOYSTICK,
                           KI_InputOSDevice::NUM_JOYSTICK_AXES, locButtons, locButtons, j);
    locDevice->SetName(locInfo.myName);
    for (int a = 0; a < KI_InputOSDevice::NUM_JOYSTICK_AXES; ++a)
    {
      // Both hat axes count as reported when there is at least one hat. Axes that are not reported
      // still exist, so an index means the same on each joystick.
      const bool locReported = a < KI_InputOSDevice::NUM_STICK_AXES ? a < locInfo.myNumAxes : locInfo.myNumHats > 0;
      KI_InputDevice::CopyName(locDevice->myAxes[a].myName, locReported ? locJoystickAxisNames[a] : "???");
      // A TYPE_SPECIAL device keeps scale 1 and centre 0, because ApplyJoystickState subtracts a
      // fixed centre for it.
      if (!locSpecial && a < KI_InputOSDevice::NUM_STICK_AXES && a < locInfo.myNumAxes)
      {
        locDevice->myAxes[a].myScale = 1.0f / 256.0f;
        locDevice->myAxes[a].myCenter = locRawCentre;
      }
    }
    for (int b = 0; b < locButtons; ++b)
    {
      char locName[32];
      KC_SFormat(locName, sizeof(locName), "Button %d", b);
      KI_InputDevice::CopyName(locDevice->myButtons[b].myName, locName);
    }
    AddDevice(locDevice);
  }
  return true;
}

void KI_InputOS::Update()
{
  // Events are queued and joysticks refreshed first, so that the base update works on this frame's
  // input.
  HandleEvents();
  if (OS_JoystickCount() > 0)
    OS_JoystickUpdate();
  KI_Input::Update();
}

void KI_InputOS::HandleEvents()
{
  std::vector<OS_InputEvent> locEvents;
  OS_InputTakeEvents(locEvents);
  for (const OS_InputEvent& locEvent : locEvents)
    HandleEvent(locEvent);
}

void KI_InputOS::HandleEvent(const OS_InputEvent& anEvent)
{
  switch (anEvent.myKind)
  {
    case OS_INPUT_KEY:
    {
      // Navigation codes are added on repeats too, but a repeat must not reach the queue: if a
      // held key's repeat and release came in one frame, myPressedAndReleased would stay set and
      // report a second press.
      const bool locDown = anEvent.myValue != 0;
      const KC_LocChar locCode = locNavigationCode(anEvent.myCode);
      if (locDown && locCode != 0 && !IsComposing())
        myPendingText += locCode;
      // A repeated key-down only types; the key itself went down once.
      if (myKeyboard && !(locDown && myKeyboard->IsHardwareButtonDown(anEvent.myCode)))
        myKeyboard->QueueButton(anEvent.myCode, locDown);
      break;
    }
    case OS_INPUT_MOUSE_BUTTON:
      if (myMouse)
        myMouse->QueueButton(anEvent.myCode, anEvent.myValue != 0);
      break;
    case OS_INPUT_MOUSE_MOTION:
      if (myMouse)
      {
        myMouse->QueueMotion(0, anEvent.myCode);
        myMouse->QueueMotion(1, anEvent.myValue);
      }
      break;
    case OS_INPUT_MOUSE_WHEEL:
      if (myMouse)
        myMouse->QueueMotion(2, anEvent.myValue);
      break;
    case OS_INPUT_CHAR:
      if (!IsComposing())
        myPendingText += KC_LocChar(anEvent.myCode);
      break;
    case OS_INPUT_ACTIVATE:
      // Set before the activation, because Acquire asks for the focus and would otherwise refuse.
      myHasFocus = anEvent.myValue != 0;
      if (myHasFocus)
        ActivateAll();
      else
        DeactivateAll();
      break;
    case OS_INPUT_LAYOUT_CHANGING:
      if (ourIMELayout)
      {
        ourIMELayout = false;
        myPendingComposition.Clear();
      }
      break;
    case OS_INPUT_LAYOUT_CHANGED:
      if (ourIMMLoaded && anEvent.myValue != 0)
      {
        // The wanted state is sent again directly, since SetIMEOpen would see no change and not
        // call the platform.
        OS_InputSetIMEOpen(ourIMEOpen);
        ourIMELayout = true;
      }
      else
        ourIMELayout = false;
      break;
    case OS_INPUT_COMPOSITION_START:
    case OS_INPUT_COMPOSITION_END:
      myPendingComposition.Clear();
      break;
    case OS_INPUT_COMPOSITION:
      if (IsIMEActive())
      {
        locAssignCut(myPendingComposition, anEvent.myText);
        // A negative cursor stands for the end of the text: with 5 characters it becomes 5.
        myCompositionCursor = anEvent.myValue >= 0 ? anEvent.myValue : myPendingComposition.GetLength();
        myNumCandidates = 0;
      }
      break;
    case OS_INPUT_COMPOSITION_RESULT:
      if (IsIMEActive())
      {
        locAssignCut(myPendingText, anEvent.myText);
        myPendingComposition.Clear();
        myCompositionCursor = 0;
        myNumCandidates = 0;
      }
      break;
    case OS_INPUT_CANDIDATES:
      if (IsIMEActive())
        ReadCandidates(anEvent);
      break;
    default:
      break;
  }
}

void KI_InputOS::ReadCandidates(const OS_InputEvent& anEvent)
{
  myNumCandidates = 0;
  myCandidateSelection = anEvent.myCode > 0 ? uint32_t(anEvent.myCode) : 0;
  myCandidatePageStart = anEvent.myValue > 0 ? uint32_t(anEvent.myValue) : 0;
  myCandidatePageSize = anEvent.myValue2 <= 0 || anEvent.myValue2 > 9 ? 9u : uint32_t(anEvent.myValue2);
  // Copying stops at the first candidate that does not fit instead of skipping it, so the indices
  // still match the list. Candidates of 3 and 2 characters use 4 + 3 = 7 places.
  uint32_t locUsed = 0;
  for (const std::u16string& locCandidate : anEvent.myCandidates)
  {
    // Each string and its terminator must fit within 2,047 characters.
    if (locUsed + locCandidate.size() + 1 > CANDIDATE_BUFFER_SIZE - 1)
      break;
    for (char16_t locChar : locCandidate)
      myCandidates[locUsed++] = locChar;
    myCandidates[locUsed++] = 0;
    ++myNumCandidates;
  }
  if (myCandidateSelection >= myNumCandidates)
  {
    myCandidateSelection = 0;
    myCandidatePageStart = 0;
  }
  // The page has to show the selection: selection 12 with page start 0 and size 9 lies outside 0
  // to 8, so the page starts at 12.
  if (myCandidateSelection < myCandidatePageStart || myCandidateSelection >= myCandidatePageStart + myCandidatePageSize)
    myCandidatePageStart = myCandidateSelection;
}

void KI_InputOS::TakeTypedText()
{
  // The composition is copied and kept, as it may still be edited; the typed text is handed over
  // once and cleared, or it would be typed again next frame.
  myComposition = myPendingComposition;
  myTypedText = myPendingText;
  myPendingText.Clear();
}

bool KI_InputOS::SetIMEOpen(bool anOpenFlag)
{
  if (!ourIMMLoaded)
  {
    ourIMEOpen = false;
    return true;
  }
  if (ourIMEOpen != anOpenFlag)
  {
    ourIMEOpen = anOpenFlag;
    OS_InputSetIMEOpen(anOpenFlag);
  }
  return true;
}
