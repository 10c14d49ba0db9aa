/*
 * Ties keys, mouse buttons and mouse movement to console command lines. The Bind command parses a
 * key text through the name tables into a KR_ConsoleBind and stores it in the console's own list,
 * replacing an equal one. FireBinds then compares that list with the current keyboard and mouse
 * state and passes the first match to ExecLine, so at most one bind runs per call. The list owns
 * its binds through raw pointers, so whatever removes an entry must also delete it. FreeNumpad and
 * FreeKey set the blocked mark on keyboard buttons, which FireBinds lifts for a moment while it
 * tests a key.
 */
#include "kr_consolebind.h"

#include "kc_stringutils.h"
#include "ki_input.h"
#include "ki_inputdevice.h"
#include "kr_console.h"

#include <cstring>

namespace
{
  // Shared by the key table and the mouse axis table; in the latter the code is an axis index, and
  // the direction has to be read from the name.
  struct locKeyEntry
  {
    int myCode;
    const char* myName;
  };

  // The console's key names, searched in this order.
  const locKeyEntry locKeyNames[] = {
    {1, "esc"},
    {2, "1"}, {3, "2"}, {4, "3"}, {5, "4"}, {6, "5"}, {7, "6"}, {8, "7"}, {9, "8"}, {10, "9"}, {11, "0"},
    {12, "-"}, {13, "="}, {14, "backspace"}, {15, "tab"},
    {16, "q"}, {17, "w"}, {18, "e"}, {19, "r"}, {20, "t"}, {21, "y"}, {22, "u"}, {23, "i"}, {24, "o"}, {25, "p"},
    {26, "["}, {27, "]"}, {28, "return"},
    {30, "a"}, {31, "s"}, {32, "d"}, {33, "f"}, {34, "g"}, {35, "h"}, {36, "j"}, {37, "k"}, {38, "l"},
    // o and a with diaeresis in the Western code page.
    {39, "\xF6"}, {40, "\xE4"}, {41, "tilde"},
    {43, "backslash"},
    {44, "z"}, {45, "x"}, {46, "c"}, {47, "v"}, {48, "b"}, {49, "n"}, {50, "m"},
    {51, ","}, {52, "."}, {53, "/"}, {54, "rshift"},
    {55, "*"}, {55, "numpadmul"},
    {57, "space"}, {58, "capslock"},
    {59, "f1"}, {60, "f2"}, {61, "f3"}, {62, "f4"}, {63, "f5"}, {64, "f6"}, {65, "f7"}, {66, "f8"}, {67, "f9"},
    {68, "f10"},
    {69, "numlock"}, {70, "scrollock"},
    {71, "numpad7"}, {72, "numpad8"}, {73, "numpad9"}, {74, "numpadminus"}, {75, "numpad4"}, {76, "numpad5"},
    {77, "numpad6"}, {78, "numpadplus"}, {79, "numpad1"}, {80, "numpad2"}, {81, "numpad3"}, {82, "numpad0"},
    {83, "numpad."},
    {156, "enter"}, {157, "rctrl"},
    {179, "numpad,"}, {181, "numpaddiv"}, {183, "printscreen"}, {184, "ralt"},
    {197, "pause"}, {199, "home"}, {200, "up"}, {201, "pageup"},
    {203, "left"}, {205, "right"}, {207, "end"}, {208, "down"}, {209, "pagedown"},
    {210, "ins"}, {211, "del"}, {219, "lwin"}, {220, "rwin"}, {221, "append"},
    {256, "shift"}, {257, "alt"}, {258, "ctrl"},
  };
  // Adding or removing a name means changing this number too. It counts names, not codes: code 55
  // has two names, so there are 103 different codes.
  static_assert(sizeof(locKeyNames) / sizeof(locKeyNames[0]) == 104, "the console knows 104 key names");

  // The position in this array is the button number handed to the mouse device, so the order
  // matters.
  const char* const locMouseButtonNames[] = {"lmouse", "rmouse", "mmouse", "tmouse"};
  const locKeyEntry locMouseAxisNames[] = {
    {0, "mouse_x_up"}, {0, "mouse_x_down"}, {1, "mouse_y_up"}, {1, "mouse_y_down"},
    {2, "mouse_wheel_up"}, {2, "mouse_wheel_down"},
  };

  // Null when there is no input object, so callers must test the result.
  KI_InputDevice* locKeyboard()
  {
    KI_Input* locInput = KI_Input::GetInstance();
    return locInput ? locInput->GetDevice(KI_InputDevice::TYPE_KEYBOARD, 0) : nullptr;
  }
}

// Compares what triggers the bind and leaves out its command and key text. That lets Bind find the
// old entry when the same key gets a new command or none.
bool KR_ConsoleBind::IsSameBind(const KR_ConsoleBind& anOther) const
{
  return myReleaseFlag == anOther.myReleaseFlag && myModifiers == anOther.myModifiers && myCode == anOther.myCode &&
         myMouseButtonFlag == anOther.myMouseButtonFlag && myMouseAxisFlag == anOther.myMouseAxisFlag &&
         myAxisDirection == anOther.myAxisDirection;
}

int KR_ConsoleBind::GetKeyCode(const char* aName)
{
  for (const locKeyEntry& locEntry : locKeyNames)
  {
    if (KC_StrCmpNoCase(locEntry.myName, aName) == 0)
      return locEntry.myCode;
  }
  // No table entry uses code 0, so it can stand for an unknown name.
  return 0;
}

int KR_ConsoleBind::GetMouseButton(const char* aName)
{
  for (int i = 0; i < int(sizeof(locMouseButtonNames) / sizeof(locMouseButtonNames[0])); ++i)
  {
    if (KC_StrCmpNoCase(locMouseButtonNames[i], aName) == 0)
      return i;
  }
  // Button 0 is a real button, so a miss has to be -1 here, unlike in GetKeyCode.
  return -1;
}

int KR_ConsoleBind::GetMouseAxis(const char* aName, int& aDirection)
{
  for (const locKeyEntry& locEntry : locMouseAxisNames)
  {
    if (KC_StrCmpNoCase(locEntry.myName, aName) == 0)
    {
      // Both directions of an axis share one code, so the sign comes from the name: "mouse_y_down"
      // gives axis 1 with direction -1. On a miss aDirection is left as it was.
      aDirection = KC_StrFindNoCase(aName, "up") ? 1 : (KC_StrFindNoCase(aName, "down") ? -1 : 0);
      return locEntry.myCode;
    }
  }
  return -1;
}

int KR_ConsoleBind::GetNumKeyNames()
{
  return int(sizeof(locKeyNames) / sizeof(locKeyNames[0]));
}

// Cuts the text at each "+" and adds what every part means to this object: "release+k" sets the
// release flag and then code 37. Of several keys the last one stays. An empty or unknown part ends
// the parse with false, and the fields set by earlier parts remain, so a failed object should be
// discarded, as Bind does.
bool KR_ConsoleBind::ParseKeySpecification(const char* aSpecification, KC_String& anUnknownPart)
{
  const char* locStart = aSpecification;
  bool locFirst = true;
  for (;;)
  {
    const char* locEnd = strchr(locStart, '+');
    int locLength = locEnd ? int(locEnd - locStart) : int(strlen(locStart));
    if (!locFirst && locLength > 200)
      locLength = 200;
    locFirst = false;
    const KC_String locPart(locStart, locLength);
    int locDirection = 0;
    const int locKey = GetKeyCode(locPart);
    const int locButton = GetMouseButton(locPart);
    const int locAxis = GetMouseAxis(locPart, locDirection);
    if (KC_StrCmpNoCase(locPart, "release") == 0)
      myReleaseFlag = true;
    else if (locKey == KI_Input::KEY_SHIFT)
      myModifiers |= MODIFIER_SHIFT;
    else if (locKey == KI_Input::KEY_CTRL)
      myModifiers |= MODIFIER_CTRL;
    else if (locKey == KI_Input::KEY_ALT)
      myModifiers |= MODIFIER_ALT;
    else if (locKey != 0)
      myCode = locKey;
    else if (locButton >= 0)
    {
      myMouseButtonFlag = true;
      myCode = locButton;
    }
    else if (locAxis >= 0)
    {
      myMouseAxisFlag = true;
      myCode = locAxis;
      myAxisDirection = locDirection;
    }
    else
    {
      anUnknownPart = locPart;
      return false;
    }
    if (!locEnd)
      return true;
    locStart = locEnd + 1;
  }
}

// ---- The key-bind commands --------------------------------------------------------------------------

class KR_ConsoleBindCommands
{
public:
  // With a key and a command this binds; with a key alone it unbinds. Both texts are copied out
  // first because the answer is written over the arguments in the same buffer.
  static bool Bind(char* aBuffer, void* aConsole)
  {
    KR_Console* locConsole = static_cast<KR_Console*>(aConsole);
    const char* locBlank = strchr(aBuffer, ' ');
    const KC_String locSpecification(aBuffer, locBlank ? int(locBlank - aBuffer) : int(strlen(aBuffer)));
    const char* locCommand = locBlank ? locBlank : "";
    while (*locCommand == ' ' || *locCommand == '\t')
      ++locCommand;
    const KC_String locCommandText(locCommand);

    KR_ConsoleBind* locBind = new KR_ConsoleBind();
    KC_String locUnknown;
    if (!locBind->ParseKeySpecification(locSpecification, locUnknown))
    {
      delete locBind;
      KC_SFormat(aBuffer, KR_Console::BUFFER_SIZE, "bind <key> <command>: unknown key %s", locUnknown.GetString());
      return false;
    }
    locBind->myCommand = locCommandText;
    locBind->myKeyText = locSpecification;
    // Runs backwards so that removing an entry cannot make the loop skip one. Equal binds go in
    // both cases, which is all that unbinding needs.
    for (int i = locConsole->myBinds.Count() - 1; i >= 0; --i)
    {
      if (locConsole->myBinds[i]->IsSameBind(*locBind))
      {
        delete locConsole->myBinds[i];
        locConsole->myBinds.RemoveAtIndex(i);
      }
    }
    // Clears the arguments, which would otherwise be returned as output when echo is off.
    aBuffer[0] = 0;
    if (!locCommandText.IsEmpty())
    {
      locConsole->myBinds.Add(locBind);
      if (locConsole->myEchoFlag)
        KC_SFormat(aBuffer, KR_Console::BUFFER_SIZE, "bound '%s' to %s.", locCommandText.GetString(),
                   locSpecification.GetString());
    }
    else
    {
      delete locBind;
      if (locConsole->myEchoFlag)
        KC_SFormat(aBuffer, KR_Console::BUFFER_SIZE, "unbound %s.", locSpecification.GetString());
    }
    return true;
  }

  // Prints in list order, which is also the order in which FireBinds tries the binds. The lines go
  // straight to the console, so the returned buffer is left empty.
  static bool ListBinds(char* aBuffer, void* aConsole)
  {
    KR_Console* locConsole = static_cast<KR_Console*>(aConsole);
    for (int i = 0; i < locConsole->myBinds.Count(); ++i)
    {
      const KR_ConsoleBind* locBind = locConsole->myBinds[i];
      locConsole->Printf("%s is bound to %s", locBind->myKeyText.GetString(), locBind->myCommand.GetString());
    }
    locConsole->Printf("---");
    aBuffer[0] = 0;
    return true;
  }

  static bool FreeNumpad(char* aBuffer)
  {
    const bool locOn = KC_AtoI(aBuffer) != 0;
    if (KI_InputDevice* locKeys = locKeyboard())
    {
      // Codes 71 to 82 run from numpad7 to numpad0 and include numpadminus and numpadplus, but not
      // "numpad.", which is 83. A non-zero argument blocks them, zero unblocks them.
      for (uint32_t i = 71; i <= 82 && i < locKeys->myNumButtons; ++i)
        locKeys->myButtons[i].myIsBlocked = locOn;
    }
    KC_SFormat(aBuffer, KR_Console::BUFFER_SIZE, "Numpad lock: %s", locOn ? "On" : "Off");
    return true;
  }

  static bool FreeKey(char* aBuffer, void* aConsole)
  {
    const char* locBlank = strchr(aBuffer, ' ');
    if (!locBlank)
    {
      KC_SFormat(aBuffer, KR_Console::BUFFER_SIZE, "usage: FreeKey <1/0> <keyname>");
      return true;
    }
    const bool locBlock = KC_AtoI(aBuffer) != 0;
    const char* locNameStart = locBlank;
    while (*locNameStart == ' ' || *locNameStart == '\t')
      ++locNameStart;
    // The name must be a copy, since the message below is formatted into the buffer it came from.
    const KC_String locName(locNameStart);
    const int locCode = KR_ConsoleBind::GetKeyCode(locName);
    KI_InputDevice* locKeys = locKeyboard();
    if (locKeys && uint32_t(locCode) < locKeys->myNumButtons)
      locKeys->myButtons[locCode].myIsBlocked = locBlock;
    KC_SFormat(aBuffer, KR_Console::BUFFER_SIZE, "%s toggled.", locName.GetString());
    return true;
  }
};

// The callbacks are static, so those working on the bind list get the console as their user data.
void KR_Console::RegisterBindCommands()
{
  AddCommandWithUserData("Bind", &KR_ConsoleBindCommands::Bind, this);
  AddCommandWithUserData("ListBinds", &KR_ConsoleBindCommands::ListBinds, this);
  AddCommand("FreeNumpad", &KR_ConsoleBindCommands::FreeNumpad);
  AddCommandWithUserData("FreeKey", &KR_ConsoleBindCommands::FreeKey, this);
}

void KR_Console::FireBinds()
{
  KI_Input* locInput = KI_Input::GetInstance();
  KI_InputDevice* locKeys = locInput ? locInput->GetDevice(KI_InputDevice::TYPE_KEYBOARD, 0) : nullptr;
  if (!locKeys)
    return;
  KI_InputDevice* locMouse = locInput->GetDevice(KI_InputDevice::TYPE_MOUSE, 0);
  const int locHeld = (locKeys->IsDown(KI_Input::KEY_SHIFT) ? KR_ConsoleBind::MODIFIER_SHIFT : 0) |
                      (locKeys->IsDown(KI_Input::KEY_CTRL) ? KR_ConsoleBind::MODIFIER_CTRL : 0) |
                      (locKeys->IsDown(KI_Input::KEY_ALT) ? KR_ConsoleBind::MODIFIER_ALT : 0);
  for (int i = 0; i < myBinds.Count(); ++i)
  {
    const KR_ConsoleBind* locBind = myBinds[i];
    // The held modifiers must match exactly: a bind on "k" does not fire while ctrl is down, and a
    // release bind needs its modifiers still held when the key comes up.
    if (locBind->myModifiers != locHeld)
      continue;
    bool locFires = false;
    if (locBind->myMouseButtonFlag)
    {
      if (locMouse)
        locFires = locBind->myReleaseFlag ? locMouse->WasReleased(locBind->myCode)
                                          : locMouse->WasPressed(locBind->myCode);
    }
    else if (locBind->myMouseAxisFlag)
    {
      if (locMouse && locBind->myCode >= 0 && uint32_t(locBind->myCode) < locMouse->myNumAxes)
      {
        const float locChange = locMouse->myAxes[locBind->myCode].myValue;
        // Only the sign of the movement counts, so an axis at rest fires neither direction.
        locFires = (locChange < 0.0f && locBind->myAxisDirection == -1) ||
                   (locChange > 0.0f && locBind->myAxisDirection == 1);
      }
    }
    else if (locBind->myCode >= 0 && uint32_t(locBind->myCode) < locKeys->myNumButtons)
    {
      // A key blocked for the game still fires its bind.
      KI_InputButton& locButton = locKeys->myButtons[locBind->myCode];
      const bool locBlocked = locButton.myIsBlocked;
      locButton.myIsBlocked = false;
      locFires = locBind->myReleaseFlag ? locKeys->WasReleased(locBind->myCode) : locKeys->WasPressed(locBind->myCode);
      // Restored before the command runs, so a FreeKey in that command has the last word on the
      // mark.
      locButton.myIsBlocked = locBlocked;
    }
    if (locFires)
    {
      // The command may itself be a Bind that deletes this entry, so its text is copied first. The
      // list may have changed afterwards, which is why the loop ends here instead of going on.
      const KC_String locCommand(locBind->myCommand);
      ExecLine(locCommand, false);
      return;
    }
  }
}
