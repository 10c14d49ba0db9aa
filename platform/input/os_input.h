// The input the UI toolkit hands to the system: keyboard, mouse, text,
// activation and input-method events, queued in the order they arrived until
// the input manager's next frame takes them. Keys travel as the keyboard
// device's scan codes (1 ESCAPE ... 211 DEL); the toolkit translates its own
// key codes with OS_InputKeyFromEvdev or OS_InputKeyFromX11Keycode. The queue
// is locked, so a toolkit callback on another thread may push too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum OS_InputEventKind
{
  OS_INPUT_KEY = 0,                 // myCode: scan code, myValue: 1 down, 0 up
  OS_INPUT_MOUSE_BUTTON = 1,        // myCode: button 0 left, 1 right, 2 middle, 3...; myValue: 1 down, 0 up
  OS_INPUT_MOUSE_MOTION = 2,        // myCode, myValue: the motion in x and y (pixels)
  OS_INPUT_MOUSE_WHEEL = 3,         // myValue: the rotation (120 per notch)
  OS_INPUT_CHAR = 4,                // myCode: one UTF-16 code unit
  OS_INPUT_ACTIVATE = 5,            // myValue: 1 the application became active, 0 it lost the focus
  OS_INPUT_COMPOSITION_START = 6,
  OS_INPUT_COMPOSITION = 7,         // myText: the composition, myValue: the cursor (-1: none reported)
  OS_INPUT_COMPOSITION_RESULT = 8,  // myText: the committed text
  OS_INPUT_COMPOSITION_END = 9,
  OS_INPUT_LAYOUT_CHANGING = 10,    // the user asked for another input language
  OS_INPUT_LAYOUT_CHANGED = 11,     // myValue: 1 the new layout is an input method, 0 it is not
  OS_INPUT_CANDIDATES = 12,         // myCandidates, myCode: selection, myValue: page start, myValue2: page size
};

struct OS_InputEvent
{
  int myKind;
  int myCode;
  int myValue;
  int myValue2;
  std::u16string myText;
  std::vector<std::u16string> myCandidates;
};

// ---- Pushed by the UI toolkit ------------------------------------------------------

void OS_InputPushKey(int aScanCode, bool aDownFlag);
void OS_InputPushMouseButton(int aButton, bool aDownFlag);
void OS_InputPushMouseMotion(int aDeltaX, int aDeltaY);
void OS_InputPushMouseWheel(int aDelta);
void OS_InputPushChar(char16_t aChar);
void OS_InputPushActivation(bool anActiveFlag);
void OS_InputPushCompositionStart();
void OS_InputPushComposition(const std::u16string& aText, int aCursor);
void OS_InputPushCompositionResult(const std::u16string& aText);
void OS_InputPushCompositionEnd();
void OS_InputPushLayoutChanging();
void OS_InputPushLayoutChanged(bool anInputMethodFlag);
void OS_InputPushCandidates(const std::vector<std::u16string>& someCandidates, int aSelection, int aPageStart,
                            int aPageSize);

// Whether the toolkit has an input method at all (set once it knows); the
// input method's open state is sent back through OS_InputSetIMEOpen.
void OS_InputSetIMEAvailable(bool anAvailableFlag);
bool OS_InputIsIMEAvailable();
void OS_InputSetIMEOpen(bool anOpenFlag);
bool OS_InputGetIMEOpen();

// ---- Taken by the input manager ----------------------------------------------------

// Moves every queued event, oldest first, to the end of anOut.
void OS_InputTakeEvents(std::vector<OS_InputEvent>& anOut);
// Whether the Pause key went down since the previous question.
bool OS_InputTakePausePressed();
// Empties the queue and forgets every flag (at shut-down and between tests).
void OS_InputReset();

// ---- Key codes ---------------------------------------------------------------------------

// The scan code of a Linux input-event key code (KEY_ESC 1 ... KEY_COMPOSE
// 127); 0 for keys the keyboard device has no button for.
int OS_InputKeyFromEvdev(int anEvdevCode);
// The same for an X11 hardware key code (the input-event code plus 8).
int OS_InputKeyFromX11Keycode(int aKeycode);
