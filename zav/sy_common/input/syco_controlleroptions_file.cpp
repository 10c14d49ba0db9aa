// "Controller Options.txt": bind lines, the mouse settings, and a comment
// catalogue of the actions and the inputs the devices offer.
#include "syco_controlleroptions.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kc_systempaths.h"
#include "kc_tokenizer.h"
#include "kf_file.h"
#include "ki_input.h"
#include "ki_inputdevice.h"

#include <cctype>
#include <cstdarg>
#include <cstring>

namespace
{
  // Tokens of a bind line are cut to this.
  const int locMaxToken = 127;
  // Load hands this size to ReadLine, so it bounds how much of the file one call takes in.
  const int locMaxLineRead = 1024;
  // Size of the buffer for a formatted line in locWrite. WriteCatalogue sizes its display text
  // against it, so change both together.
  const int locMaxLineWrite = 512;

  // anOut must hold locMaxToken + 1 bytes, that is 128.
  void locCopyToken(char* anOut, const char* aToken)
  {
    // strncpy adds no terminator when the token has 127 characters or more, so the last byte is
    // set by hand.
    strncpy(anOut, aToken, locMaxToken);
    anOut[locMaxToken] = 0;
  }

  void locLower(char* aText)
  {
    // The cast matters: tolower is undefined for negative values, which a plain char above 127 can
    // be.
    for (; *aText; ++aText)
      *aText = (char)tolower((unsigned char)*aText);
  }

  // The lower-case form of a name, in aBuffer of 128 bytes.
  const char* locLowered(char* aBuffer, const char* aName)
  {
    locCopyToken(aBuffer, aName);
    locLower(aBuffer);
    // Handing the buffer back lets the call stand as an argument of locWrite. Two names in one
    // call need two buffers, or the second would overwrite the first.
    return aBuffer;
  }

  // A device's wide name narrowed to its low bytes, non-printable characters
  // as spaces.
  void locNarrowName(char* anOut, int aSize, const KC_LocChar* aName, bool aPrintableFlag)
  {
    // A null name gives an empty text. At most aSize - 1 characters are copied, so the terminator
    // has room.
    int i = 0;
    for (; aName && aName[i] && i < aSize - 1; ++i)
    {
      const char locChar = (char)(aName[i] & 0xFF);
      anOut[i] = aPrintableFlag && !isprint((unsigned char)locChar) ? ' ' : locChar;
    }
    anOut[i] = 0;
  }

  // The code of the key called aName (any case) on aKeyboard, or -1.
  int locFindKey(const KI_InputDevice* aKeyboard, const char* aName)
  {
    // The loop index is the key code itself, and the first name that matches wins.
    for (uint32_t i = 0; i < aKeyboard->myNumButtons; ++i)
    {
      if (KC_StrCmpNoCase(KI_Input::GetKeyName((int)i), aName) == 0)
        return (int)i;
    }
    return -1;
  }

  // The attribute sits on a declaration of its own because GCC does not accept it in this place on
  // a definition. It makes the compiler check the arguments from the third on against the format.
  bool locWrite(KF_File& aFile, const char* aFormat, ...) __attribute__((format(printf, 2, 3)));
  bool locWrite(KF_File& aFile, const char* aFormat, ...)
  {
    char locLine[locMaxLineWrite];
    va_list locArgs;
    va_start(locArgs, aFormat);
    KC_VFormat(locLine, sizeof(locLine), aFormat, locArgs);
    va_end(locArgs);
    return aFile.WriteLine(locLine);
  }
}

bool SYCO_ControllerOptions::GetFilePath(KC_String& anOut)
{
  return KC_SystemPaths::GetUserDocumentsPath(anOut, "Controller Options.txt");
}

namespace
{
  // aPath, or the usual file when it is null, opened in aMode.
  bool locOpen(KF_File& aFile, KC_String& aPathOut, const char* aPath, uint32_t aMode)
  {
    // The path used goes back through aPathOut, so that Save can name the file in its error.
    if (aPath)
      aPathOut = aPath;
    else if (!SYCO_ControllerOptions::GetFilePath(aPathOut))
      return false;
    return aFile.Open(aPathOut, aMode);
  }
}

// Tries a signed mouse axis, then a mouse button, then one or two keys, so a name that mouse and
// keyboard share goes to the mouse. someInputs needs room for two. A device index of -1 leaves
// that device out of the search.
int SYCO_ControllerOptions::ResolveInput(const char* anInput, int aKeyboard, int aMouse,
                                         InputBinding* someInputs) const
{
  const KI_Input* locInput = KI_Input::GetInstance();
  const KI_InputDevice* locMouse = locInput && aMouse >= 0 ? locInput->GetDeviceAt((uint32_t)aMouse) : nullptr;
  const KI_InputDevice* locKeys = locInput && aKeyboard >= 0 ? locInput->GetDeviceAt((uint32_t)aKeyboard) : nullptr;
  // The sign is part of the input: it picks the direction, and the axis name is compared from the
  // character after it. Without a sign an axis is never matched. Text that names no axis goes on
  // to the buttons and keys.
  if (locMouse && (anInput[0] == '+' || anInput[0] == '-'))
  {
    for (uint32_t i = 0; i < locMouse->myNumAxes; ++i)
    {
      if (KC_StrCmpNoCase(anInput + 1, KI_Input::GetAxisName((int)i)) == 0)
      {
        someInputs[0] = InputBinding{aMouse, (int)i,
                                     anInput[0] == '+' ? InputBinding::POSITIVE_AXIS : InputBinding::NEGATIVE_AXIS};
        return 1;
      }
    }
  }
  for (uint32_t i = 0; locMouse && i < locMouse->myNumButtons; ++i)
  {
    if (KC_StrCmpNoCase(anInput, KI_Input::GetButtonName((int)i)) == 0)
    {
      someInputs[0] = InputBinding{aMouse, (int)i, InputBinding::BUTTON};
      return 1;
    }
  }
  if (!locKeys)
    return 0;
  // The plus sign joins a pair here. Only the first two parts are used, so "x+y+z" reads as "x+y".
  KC_Tokenizer locParts(anInput, "+ \t\r\n");
  if (locParts.Count() <= 1)
  {
    const int locCode = locFindKey(locKeys, anInput);
    if (locCode < 0)
      return 0;
    someInputs[0] = InputBinding{aKeyboard, locCode, InputBinding::BUTTON};
    return 1;
  }
  // Both keys must be known: one unknown name rejects the whole pair rather than binding the other
  // key alone.
  const int locModifier = locFindKey(locKeys, locParts[0]);
  const int locKey = locFindKey(locKeys, locParts[1]);
  if (locModifier < 0 || locKey < 0)
    return 0;
  // The first key written is the modifier, in the order SetMapping expects.
  someInputs[0] = InputBinding{aKeyboard, locModifier, InputBinding::BUTTON};
  // A pair of the same key twice, such as "x+x", becomes a plain binding of x.
  if (locModifier == locKey)
    return 1;
  someInputs[1] = InputBinding{aKeyboard, locKey, InputBinding::BUTTON};
  return 2;
}

// Applies one bind line in three steps: find the action, resolve the input, then take that input
// away from the mappings that clash with it before SetMapping gives it to the action. Names may be
// in any case.
void SYCO_ControllerOptions::LoadBinding(const char* anAction, const char* anInput, const char* aLine, int aKeyboard,
                                         int aMouse)
{
  char locName[locMaxToken + 1];
  char locInputText[locMaxToken + 1];
  locCopyToken(locName, anAction);
  locCopyToken(locInputText, anInput);
  // FindNameMapping compares exactly with upper-case names, while WriteBindings writes them in
  // lower case.
  for (char* p = locName; *p; ++p)
    *p = (char)toupper((unsigned char)*p);
  const NameMapping* locAction = FindNameMapping(locName);
  if (!locAction)
  {
    // A line with an unknown action is not kept, so the next Save does not write it back.
    KC_ERROR("Could not find name mapping for action '%s', skipping", locName);
    return;
  }
  InputBinding locInputs[2];
  const int locCount = ResolveInput(locInputText, aKeyboard, aMouse, locInputs);
  if (locCount == 0)
  {
    KC_ERROR("unable to find device for '%s'", aLine);
    // The whole line is kept, not only its tokens, so that a binding for a mouse that is unplugged
    // now survives the next Save. The action's current mapping stays as it is.
    myUnknownBindingLines.Add(KC_Str<char, 0>(aLine));
    return;
  }
  const int locActionId = locAction->myActionId;
  // Nothing is removed from the list in this loop, so the indices stay valid while mappings are
  // emptied.
  for (int i = myMappings.Count() - 1; i >= 0; --i)
  {
    ActionMapping& locMapping = myMappings[i];
    // "key_0" is how an unbound action is written: it reads back as the
    // same unbound mapping, in its place.
    if (locMapping.myAction == locActionId && locMapping.myNumInputs == 0 && locCount == 1 &&
        locInputs[0].myDeviceIndex == aKeyboard && locInputs[0].myInputIndex == 0)
      return;
    // A single key and a pair do not clash: binding x leaves a mapping on x+y alone, as their
    // counts differ.
    if (locMapping.myNumInputs != (uint32_t)locCount)
      continue;
    // Input indices only mean the same thing on the same device and for the same kind: button 1 of
    // the mouse is not key 1, nor is an axis's positive direction its negative one.
    bool locSameKinds = true;
    for (int j = 0; j < locCount; ++j)
      locSameKinds = locSameKinds && locMapping.myInputs[j].myDeviceIndex == locInputs[j].myDeviceIndex &&
                     locMapping.myInputs[j].myButtonAxis == locInputs[j].myButtonAxis;
    if (!locSameKinds)
      continue;
    // For a single input a reserved key never counts as the same, so several actions can share it
    // and none of them is emptied here.
    const int locCode = locMapping.myInputs[locCount - 1].myInputIndex;
    const bool locSame = locCount == 1
                           ? locCode == locInputs[0].myInputIndex && !IsReservedKey(locInputs[0].myInputIndex)
                           : locCode == locInputs[0].myInputIndex || locCode == locInputs[1].myInputIndex;
    if (!locSame)
      continue;
    // The action already has this input, so its mapping is left untouched.
    if (locMapping.myAction == locActionId)
      return;
    // The other action loses its input but keeps its entry. If B is on x and the file binds A to
    // x, B ends with no inputs, UpdateActionStates passes over it, and Save writes it as "key_0",
    // so it is still unbound after the next Load.
    locMapping.myNumInputs = 0;
    locMapping.myInputs[0].myInputIndex = 0;
  }
  if (locCount == 2)
    SetMapping(locActionId, locInputs[0].myDeviceIndex, locInputs[0].myInputIndex, locInputs[0].myButtonAxis,
               locInputs[1].myDeviceIndex, locInputs[1].myInputIndex, locInputs[1].myButtonAxis, false);
  else
    SetMapping(locActionId, locInputs[0].myDeviceIndex, locInputs[0].myInputIndex, locInputs[0].myButtonAxis,
               NO_SECOND_INPUT, 0, 0, false);
}

// Lines take effect in file order. When the file cannot be opened, nothing is changed.
bool SYCO_ControllerOptions::Load(const char* aPath)
{
  KC_String locPath;
  KF_File locFile;
  if (!locOpen(locFile, locPath, aPath, KF_File::OPEN_READ))
    return false;
  // Emptied only once the file is open. Without this, a second Load would collect the same
  // unresolved lines again and Save would write them twice.
  myUnknownBindingLines.RemoveAll();
  int locKeyboard, locMouse, locOther;
  FindInputDevices(locKeyboard, locMouse, locOther);
  char locLine[locMaxLineRead];
  while (locFile.ReadLine(locLine, sizeof(locLine)))
  {
    // Comments need no handling of their own: the catalogue's lines start with the token "//",
    // which matches no keyword below. Blank lines fall out by the token count.
    KC_Tokenizer locTokens(locLine, " \t\r\n");
    if (locTokens.Count() < 2)
      continue;
    const char* locKey = locTokens[0];
    // Keywords are compared with case, unlike action and input names. Tokens after the third are
    // ignored, so a pair must be written without spaces: "bind a x + y" binds x alone.
    if (locTokens.Count() >= 3 && strcmp(locKey, "bind") == 0)
    {
      if (locTokens[1][0] && locTokens[2][0])
        LoadBinding(locTokens[1], locTokens[2], locLine, locKeyboard, locMouse);
      continue;
    }
    const char* locValue = locTokens[1];
    if (strcmp(locKey, "mouse_sensitivity") == 0)
    {
      // The step indexes the ten factors: a step outside them is held to the
      // nearest one.
      int locStep = KC_AtoI(locValue);
      // With ten steps, 12 becomes 9 and -3 becomes 0.
      locStep = locStep < 0 ? 0 : locStep > NUM_SENSITIVITY_STEPS - 1 ? NUM_SENSITIVITY_STEPS - 1 : locStep;
      SetMouseSensitivity(locStep);
    }
    else if (strcmp(locKey, "mouselook_sensitivity") == 0)
      myMouselookSensitivity = (float)KC_AtoF(locValue);
    else if (strcmp(locKey, "invert_mouselook") == 0)
      myInvertMouselookFlag = KC_AtoI(locValue) != 0;
    else if (strcmp(locKey, "invert_mousezoom") == 0)
      myInvertMousezoomFlag = KC_AtoI(locValue) != 0;
  }
  locFile.Close();
  return true;
}

// Writes a line for each mapping in list order, in the forms ResolveInput reads back. Inverted
// buttons, and inputs on a device other than the given keyboard and mouse, get no line. After a
// failed write locOk stops all further writes.
bool SYCO_ControllerOptions::WriteBindings(KF_File& aFile, int aKeyboard, int aMouse) const
{
  char locAction[locMaxToken + 1], locFirst[locMaxToken + 1], locSecond[locMaxToken + 1];
  bool locOk = true;
  for (int i = 0; i < myMappings.Count(); ++i)
  {
    const ActionMapping& locMapping = myMappings[i];
    // The action id is used as the index into myNameMappings, so that list has to stay in action
    // order.
    if (locMapping.myAction < 0 || locMapping.myAction >= myNameMappings.Count())
      continue;
    locLowered(locAction, myNameMappings[locMapping.myAction].myActionName.GetString());
    if (locMapping.myNumInputs == 0)
    {
      locOk = locOk && locWrite(aFile, "bind %s key_0", locAction);
      continue;
    }
    const InputBinding& locBinding = locMapping.myInputs[0];
    if (locBinding.myDeviceIndex == aKeyboard && locBinding.myButtonAxis == InputBinding::BUTTON)
    {
      locLowered(locFirst, KI_Input::GetKeyName(locBinding.myInputIndex));
      // The modifier comes first, as on reading. The two key names are arguments of the same call
      // and so use separate buffers.
      if (locMapping.myNumInputs >= 2)
        locOk = locOk && locWrite(aFile, "bind %s %s+%s", locAction, locFirst,
                                  locLowered(locSecond, KI_Input::GetKeyName(locMapping.myInputs[1].myInputIndex)));
      else
        locOk = locOk && locWrite(aFile, "bind %s %s", locAction, locFirst);
    }
    else if (locBinding.myDeviceIndex == aMouse && aMouse >= 0)
    {
      // A button is written by its bare name; an axis gets its direction as a sign in front.
      if (locBinding.myButtonAxis == InputBinding::BUTTON)
        locOk = locOk && locWrite(aFile, "bind %s %s", locAction,
                                  locLowered(locFirst, KI_Input::GetButtonName(locBinding.myInputIndex)));
      else if (locBinding.myButtonAxis == InputBinding::POSITIVE_AXIS ||
               locBinding.myButtonAxis == InputBinding::NEGATIVE_AXIS)
        locOk = locOk && locWrite(aFile, "bind %s %c%s", locAction,
                                  locBinding.myButtonAxis == InputBinding::POSITIVE_AXIS ? '+' : '-',
                                  locLowered(locFirst, KI_Input::GetAxisName(locBinding.myInputIndex)));
    }
  }
  // These come after the current bindings, so once the device is back, Load reads them last and
  // they replace the binding written above for the same action.
  for (int i = 0; i < myUnknownBindingLines.Count(); ++i)
    locOk = locOk && aFile.WriteLine(myUnknownBindingLines[i].GetString());
  return locOk;
}

// Every line with text starts with "//", so Load passes over the whole catalogue. The actions are
// taken from the mappings: one with two mappings is listed twice, one with none not at all.
bool SYCO_ControllerOptions::WriteCatalogue(KF_File& aFile, int aKeyboard, int aMouse) const
{
  const KI_Input* locInput = KI_Input::GetInstance();
  char locName[locMaxToken + 1];
  char locDisplay[locMaxLineWrite];
  bool locOk = locWrite(aFile, "// --------- Available Actions ----------");
  for (int i = 0; i < myMappings.Count(); ++i)
  {
    const ActionMapping& locMapping = myMappings[i];
    if (locMapping.myAction < 0 || locMapping.myAction >= myNameMappings.Count())
    {
      KC_ASSERT_TEXT(false, "false && \"Missing action name mapping\"");
      continue;
    }
    const NameMapping& locAction = myNameMappings[locMapping.myAction];
    const InputBinding& locBinding = locMapping.myInputs[0];
    // Together these three tests pick out the mappings that should have a display name: enabled,
    // one button, on a key that is not reserved or a mouse button that is not for the cursor.
    // Other actions without a display name are still listed, with nothing after the dash.
    const bool locOneButton = locMapping.myEnabledFlag && locMapping.myNumInputs == 1 &&
                              locBinding.myButtonAxis == InputBinding::BUTTON;
    const bool locPlainKey = locBinding.myDeviceIndex == aKeyboard && !IsReservedKey(locBinding.myInputIndex);
    const bool locMouseButton = locBinding.myDeviceIndex == aMouse && aMouse >= 0 &&
                                locMapping.myAction != ACTION_CURSOR_BUTTON_0 &&
                                locMapping.myAction != ACTION_CURSOR_BUTTON_1;
    if (locAction.myDisplayName.IsEmpty() && locOneButton && (locPlainKey || locMouseButton))
    {
      KC_ERROR("DESIGNTEAM: Missing default key mapping in ui/default_settings.velm: %u. Ask a programmer to add it.",
               (unsigned int)locMapping.myAction);
      continue;
    }
    // The 160 bytes are kept for the rest of the line. The display text gets at most 351
    // characters, the action name 127 and the fixed text 6, which makes 484 and fits the 512 of
    // locWrite.
    locNarrowName(locDisplay, sizeof(locDisplay) - 160, locAction.myDisplayName.GetString(), false);
    locOk = locOk && locWrite(aFile, "// %s - %s", locLowered(locName, locAction.myActionName.GetString()), locDisplay);
  }
  locOk = locOk && aFile.WriteLine("") && aFile.WriteLine("// available bindings");
  const KI_InputDevice* locKeys = locInput && aKeyboard >= 0 ? locInput->GetDeviceAt((uint32_t)aKeyboard) : nullptr;
  if (locKeys && locKeys->myNumButtons > 0)
  {
    locOk = locOk && aFile.WriteLine("// keyboard (use <key>+<key> for binding combo keys):");
    for (uint32_t i = 0; i < locKeys->myNumButtons; ++i)
    {
      // At most NAME_LENGTH - 1 characters are taken, and locDisplay must be at least NAME_LENGTH
      // long. The left name on the line is the one to use in a bind line; the right one comes from
      // the device.
      locNarrowName(locDisplay, KI_InputButton::NAME_LENGTH, locKeys->myButtons[i].myName, true);
      locOk = locOk && locWrite(aFile, "// %s - %s", locLowered(locName, KI_Input::GetKeyName((int)i)), locDisplay);
    }
  }
  const KI_InputDevice* locMouse = locInput && aMouse >= 0 ? locInput->GetDeviceAt((uint32_t)aMouse) : nullptr;
  if (locMouse)
  {
    locOk = locOk && aFile.WriteLine("// mouse:");
    if (locMouse->myNumAxes > 0)
      locOk = locOk && aFile.WriteLine("// --- axis ---");
    // Axes are listed without a sign, but a bind line needs + or - in front of the name.
    for (uint32_t i = 0; i < locMouse->myNumAxes; ++i)
    {
      locNarrowName(locDisplay, KI_InputAxis::NAME_LENGTH, locMouse->myAxes[i].myName, true);
      locOk = locOk && locWrite(aFile, "// %s - %s", locLowered(locName, KI_Input::GetAxisName((int)i)), locDisplay);
    }
    if (locMouse->myNumButtons > 0)
      locOk = locOk && aFile.WriteLine("// --- buttons ---");
    for (uint32_t i = 0; i < locMouse->myNumButtons; ++i)
    {
      locNarrowName(locDisplay, KI_InputButton::NAME_LENGTH, locMouse->myButtons[i].myName, true);
      locOk = locOk && locWrite(aFile, "// %s - %s", locLowered(locName, KI_Input::GetButtonName((int)i)), locDisplay);
    }
  }
  return locOk;
}

bool SYCO_ControllerOptions::Save(const char* aPath) const
{
  KC_String locPath;
  KF_File locFile;
  // A file that cannot be opened is reported by the return value alone, without a log entry.
  if (!locOpen(locFile, locPath, aPath, KF_File::OPEN_WRITE))
    return false;
  int locKeyboard, locMouse, locOther;
  FindInputDevices(locKeyboard, locMouse, locOther);
  bool locOk = WriteBindings(locFile, locKeyboard, locMouse);
  // The sensitivity keeps one decimal, so 0.37 is written as 0.4 and loads as 0.4. The flags are
  // written as 1 or 0, and Load takes any number but 0 as set.
  locOk = locOk && locFile.WriteLine("") && locWrite(locFile, "mouse_sensitivity %d", myMouseSensitivity) &&
          locWrite(locFile, "mouselook_sensitivity %.1f", (double)myMouselookSensitivity) &&
          locWrite(locFile, "invert_mouselook %d", myInvertMouselookFlag ? 1 : 0) &&
          locWrite(locFile, "invert_mousezoom %d", myInvertMousezoomFlag ? 1 : 0) && locFile.WriteLine("") &&
          locFile.WriteLine("");
  locOk = locOk && WriteCatalogue(locFile, locKeyboard, locMouse) && locFile.WriteLine("");
  if (!locOk)
  {
    // The old file stays as it was.
    locFile.Discard();
    KC_ERROR("SYCO_ControllerOptions::Save(): could not write '%s'", locPath.GetString());
    return false;
  }
  // A failure on closing also makes Save return false.
  return locFile.Close();
}
