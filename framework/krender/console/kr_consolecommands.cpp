// The console's built-in variables and commands.
#include "kr_console.h"

#include "kc_stringutils.h"
#include "ki_time.h"

#include <cstdarg>
#include <cstring>

namespace
{
  // Only space and tab separate words here, so any other control character counts as part of a
  // word.
  bool locIsBlank(char aChar)
  {
    return aChar == ' ' || aChar == '\t';
  }

  // The next word of aCursor (blanks skipped before it); empty at the end.
  KC_String locNextWord(const char*& aCursor)
  {
    // Each call leaves the cursor on the blank after the word or on the terminator, so repeated
    // calls peel off one word at a time. With "a  b" the calls give "a", "b" and then empty words;
    // the cursor never passes the terminator.
    while (locIsBlank(*aCursor))
      ++aCursor;
    const char* locStart = aCursor;
    while (*aCursor && !locIsBlank(*aCursor))
      ++aCursor;
    return KC_String(locStart, int(aCursor - locStart));
  }

  // A listing pattern: empty means everything, "#" stands for "*".
  KC_String locPattern(const char* anArgument)
  {
    // A null argument is treated like an empty one. The '#' form lets "Time#" be written for
    // "Time*".
    KC_String locResult(anArgument && anArgument[0] ? anArgument : "*");
    locResult.Replace('#', '*');
    return locResult;
  }

  // A macro command's name or file argument, cut to 255 characters.
  KC_String locName255(const char* anArgument)
  {
    KC_String locName;
    locName.Append(anArgument, 255);
    return locName;
  }

  // strcmp compares byte values, so upper case sorts before lower case: "Uptime" comes ahead of
  // "help".
  struct locByteLess
  {
    bool operator()(const KC_String& anA, const KC_String& aB) const { return strcmp(anA, aB) < 0; }
  };

  // The attribute makes the compiler check the arguments against the format string. The buffer
  // must hold BUFFER_SIZE characters. Callers pass copies of names, never pointers into aBuffer
  // itself, because the text being formatted would otherwise be overwritten while it is read.
  void locSetOutput(char* aBuffer, const char* aFormat, ...) __attribute__((format(printf, 2, 3)));
  void locSetOutput(char* aBuffer, const char* aFormat, ...)
  {
    va_list locArgs;
    va_start(locArgs, aFormat);
    KC_VFormat(aBuffer, KR_Console::BUFFER_SIZE, aFormat, locArgs);
    va_end(locArgs);
  }
}

// The handlers share one contract: aBuffer holds the argument text on entry and the output text on
// return, so a handler must copy what it needs before it writes there. An empty buffer means there
// is nothing to report. Wrong usage is reported as text with a true result; only Toggle returns
// false, when the variable is unknown.
class KR_ConsoleBuiltins
{
public:
  // The user data must be the KR_Console pointer given in RegisterBuiltins, because the cast
  // checks nothing. RunAlias is the exception: its user data is a KR_ConsoleAlias.
  static KR_Console& Console(void* aConsole) { return *static_cast<KR_Console*>(aConsole); }

  static bool Uptime(char* aBuffer)
  {
    // Each unit is a whole division minus what the larger units already cover. For 93784 seconds
    // this gives 1 day, 26 - 24 = 2 hours and 1563 - 60 * 26 = 3 minutes; the 4 seconds left over
    // are dropped.
    const int s = int(KI_Time::ourRealCurrentTime);
    const int days = s / 86400;
    const int hours = s / 3600 - 24 * days;
    const int minutes = s / 60 - 60 * (24 * days + hours);
    locSetOutput(aBuffer, "%d days, %d hours, %d minutes", days, hours, minutes);
    return true;
  }

  static bool Track(char* aBuffer, void* aConsole)
  {
    // The whole argument is passed on before the buffer is emptied; emptying it first would pass
    // an empty name.
    Console(aConsole).Track(aBuffer);
    aBuffer[0] = 0;
    return true;
  }

  static bool Untrack(char* aBuffer, void* aConsole)
  {
    Console(aConsole).Untrack(aBuffer);
    aBuffer[0] = 0;
    return true;
  }

  static bool Exec(char* aBuffer, void* aConsole)
  {
    // The name is copied out and the buffer emptied before the file runs, so the argument is not
    // left behind as output. Load and Save follow the same order.
    const KC_String locName(aBuffer);
    aBuffer[0] = 0;
    Console(aConsole).ExecFile(locName);
    return true;
  }

  static bool Load(char* aBuffer, void* aConsole)
  {
    const KC_String locName(aBuffer);
    aBuffer[0] = 0;
    Console(aConsole).LoadVariables(locName);
    return true;
  }

  static bool Save(char* aBuffer, void* aConsole)
  {
    const KC_String locName(aBuffer);
    aBuffer[0] = 0;
    Console(aConsole).SaveVariables(locName);
    return true;
  }

  // Commands and variables are gathered into one array and sorted together, whereas VarList and
  // CmdList print names in the order the console hands them over. The lines go straight to the
  // console through Printf, so the output buffer ends up empty.
  static bool List(char* aBuffer, void* aConsole)
  {
    KR_Console& locConsole = Console(aConsole);
    const KC_String locMatch = locPattern(aBuffer);
    KC_GrowingArray<KC_String> locNames(0, 64);
    locConsole.ListCommands(locMatch, locNames);
    locConsole.ListVariables(locMatch, locNames);
    locNames.Sort(locByteLess());
    for (int i = 0; i < locNames.Count(); ++i)
      locConsole.Printf("%s", locNames[i].GetString());
    aBuffer[0] = 0;
    return true;
  }

  static bool VarList(char* aBuffer, void* aConsole)
  {
    KR_Console& locConsole = Console(aConsole);
    KC_GrowingArray<KC_String> locNames(0, 64);
    locConsole.ListVariables(locPattern(aBuffer), locNames);
    for (int i = 0; i < locNames.Count(); ++i)
      locConsole.Printf("%s", locNames[i].GetString());
    aBuffer[0] = 0;
    return true;
  }

  static bool CmdList(char* aBuffer, void* aConsole)
  {
    KR_Console& locConsole = Console(aConsole);
    KC_GrowingArray<KC_String> locNames(0, 64);
    locConsole.ListCommands(locPattern(aBuffer), locNames);
    for (int i = 0; i < locNames.Count(); ++i)
      locConsole.Printf("%s", locNames[i].GetString());
    aBuffer[0] = 0;
    return true;
  }

  // This text is fixed and covers just a few commands, so it has to be edited by hand when one of
  // them changes.
  static bool Help(char* aBuffer, void* aConsole)
  {
    KR_Console& locConsole = Console(aConsole);
    locConsole.Print("--------------------- Command Console --");
    locConsole.Print("cmdlist <pattern> - list commands");
    locConsole.Print("varlist <pattern> - list variables");
    locConsole.Print("qtab 0/1          - change tab mode");
    locConsole.Print("bind              - bind keys to commands");
    locConsole.Print("wildcard (for pattern matching): * or #");
    aBuffer[0] = 0;
    return true;
  }

  // Sets the variable to B if it holds A, and to A in every other case. With "toggle x 1 0" a
  // value of 5 becomes 1, then 0, then 1 again.
  static bool Toggle(char* aBuffer, void* aConsole)
  {
    const char* locCursor = aBuffer;
    const KC_String locName = locNextWord(locCursor);
    const KC_String locA = locNextWord(locCursor);
    const KC_String locB = locNextWord(locCursor);
    if (locName.IsEmpty() || locA.IsEmpty() || locB.IsEmpty())
    {
      locSetOutput(aBuffer, "Usage: toggle <Var> <Value A> <Value B>");
      return true;
    }
    KR_ConsoleVariable* locVariable = Console(aConsole).FindVariable(locName);
    if (!locVariable)
    {
      // The buffer carries the unknown name back to the caller together with the false result.
      locSetOutput(aBuffer, "%s", locName.GetString());
      return false;
    }
    // Emptied before the switch, so the message of the default case survives. The words were
    // copied out above and no longer depend on the buffer.
    aBuffer[0] = 0;
    const int locIntA = KC_AtoI(locA);
    const int locIntB = KC_AtoI(locB);
    switch (locVariable->myType)
    {
      case KR_ConsoleVariable::TYPE_INT:
      {
        int32_t& locValue = *static_cast<int32_t*>(locVariable->myValue);
        locValue = locValue == locIntA ? locIntB : locIntA;
        break;
      }
      case KR_ConsoleVariable::TYPE_SHORT:
      {
        int16_t& locValue = *static_cast<int16_t*>(locVariable->myValue);
        locValue = int16_t(locValue == locIntA ? locIntB : locIntA);
        break;
      }
      case KR_ConsoleVariable::TYPE_CHAR:
      {
        int8_t& locValue = *static_cast<int8_t*>(locVariable->myValue);
        locValue = int8_t(locValue == locIntA ? locIntB : locIntA);
        break;
      }
      case KR_ConsoleVariable::TYPE_BOOL:
      {
        bool& locValue = *static_cast<bool*>(locVariable->myValue);
        // Both numbers are reduced to zero or non-zero first, so "2 0" works like "1 0".
        locValue = locValue == (locIntA != 0) ? locIntB != 0 : locIntA != 0;
        break;
      }
      case KR_ConsoleVariable::TYPE_STRING:
      {
        // Strings are compared with the words as typed, not with the converted numbers. Since
        // words end at blanks, neither value can contain one.
        KC_String& locValue = *static_cast<KC_String*>(locVariable->myValue);
        locValue = locValue == locA ? locB : locA;
        break;
      }
      default:
        locSetOutput(aBuffer, "Can't toggle this type of variable.");
        break;
    }
    return true;
  }

  static bool Alias(char* aBuffer, void* aConsole)
  {
    KR_Console& locConsole = Console(aConsole);
    const char* locCursor = aBuffer;
    const KC_String locName = locNextWord(locCursor);
    // Only the blanks before the text are skipped; the rest of the line is kept whole, inner
    // blanks included. "alias hi echo on" gives the name "hi" and the text "echo on".
    while (locIsBlank(*locCursor))
      ++locCursor;
    const KC_String locText(locCursor);
    if (locName.IsEmpty() || locText.IsEmpty())
    {
      locSetOutput(aBuffer, "Usage: alias <name> <...>");
      return true;
    }
    // The record comes first because its address becomes the user data of the new command. It must
    // stay at that address for as long as the command can run, since RunAlias reads the text and
    // the console from it.
    KR_ConsoleAlias* locAlias = locConsole.AddAlias(locText);
    locConsole.AddCommandWithUserData(locName, &RunAlias, locAlias);
    aBuffer[0] = 0;
    if (locConsole.myEchoFlag)
      locSetOutput(aBuffer, "alias %s: %s", locName.GetString(), locText.GetString());
    return true;
  }

  static bool RunAlias(char* aBuffer, void* anAlias)
  {
    KR_ConsoleAlias* locAlias = static_cast<KR_ConsoleAlias*>(anAlias);
    KC_String locText(locAlias->myCommandText);
    // Arguments given to the alias are appended after one blank: text "toggle x" called with "1 0"
    // runs "toggle x 1 0". The joined line is complete before the buffer is emptied.
    if (aBuffer[0])
    {
      locText += " ";
      locText += aBuffer;
    }
    aBuffer[0] = 0;
    locAlias->myConsole->ExecLine(locText, false);
    return true;
  }

  // One call makes one step and does not loop, so it suits a key bind that is pressed repeatedly.
  // The end value is exclusive: "foreach 0 3 x" takes x through 0, 1, 2 and back to 0.
  static bool ForEach(char* aBuffer, void* aConsole)
  {
    const char* locCursor = aBuffer;
    const KC_String locStart = locNextWord(locCursor);
    const KC_String locEnd = locNextWord(locCursor);
    KC_String locName(locCursor);
    locName.TrimLeft();
    locName.TrimRight();
    const int locFirst = KC_AtoI(locStart);
    const int locLast = KC_AtoI(locEnd);
    // Missing words, or a start that is not below the end, skip the lookup and leave a null
    // variable.
    KR_ConsoleVariable* locVariable =
      locStart.IsEmpty() || locEnd.IsEmpty() || locName.IsEmpty() || locFirst >= locLast
        ? nullptr
        : Console(aConsole).FindVariable(locName);
    // The -1 lets a single test reject bad arguments, an unknown name and an unsupported type with
    // the same usage line. Past that test locVariable is known to be non-null.
    const int locType = locVariable ? locVariable->myType : -1;
    if (locType != KR_ConsoleVariable::TYPE_INT && locType != KR_ConsoleVariable::TYPE_SHORT &&
        locType != KR_ConsoleVariable::TYPE_FLOAT && locType != KR_ConsoleVariable::TYPE_DOUBLE)
    {
      locSetOutput(aBuffer, "foreach <start> <end> <variable>");
      return true;
    }
    if (!(locVariable->myFlags & KR_ConsoleVariable::FLAG_WRITABLE))
    {
      locSetOutput(aBuffer, "%s is read-only.", locVariable->myName.GetString());
      return true;
    }
    aBuffer[0] = 0;
    switch (locType)
    {
      case KR_ConsoleVariable::TYPE_INT:
      {
        int32_t& locValue = *static_cast<int32_t*>(locVariable->myValue);
        // Only the upper end is checked. With a range of 0 to 3 a value of -5 steps to -4 and
        // keeps counting up until it reaches the range.
        locValue = locValue + 1 >= locLast ? locFirst : locValue + 1;
        break;
      }
      case KR_ConsoleVariable::TYPE_SHORT:
      {
        int16_t& locValue = *static_cast<int16_t*>(locVariable->myValue);
        locValue = int16_t(locValue + 1 >= locLast ? locFirst : locValue + 1);
        break;
      }
      case KR_ConsoleVariable::TYPE_FLOAT:
      {
        float& locValue = *static_cast<float*>(locVariable->myValue);
        // Fractions are kept until the wrap: with 0 and 3, 1.5 goes to 2.5, and then 3.5 reaches
        // the end and gives 0.
        locValue = locValue + 1.0f >= float(locLast) ? float(locFirst) : locValue + 1.0f;
        break;
      }
      // The type test above leaves only TYPE_DOUBLE for this case.
      default:
      {
        double& locValue = *static_cast<double*>(locVariable->myValue);
        locValue = locValue + 1.0 >= double(locLast) ? double(locFirst) : locValue + 1.0;
        break;
      }
    }
    return true;
  }

  static bool Clear(char* aBuffer, void* aConsole)
  {
    Console(aConsole).ClearText();
    aBuffer[0] = 0;
    return true;
  }

  static bool Echo(char* aBuffer, void* aConsole)
  {
    KR_Console& locConsole = Console(aConsole);
    // Any argument other than "on", in any case and including none at all, switches echo off. The
    // flag governs both the echo of typed lines in HandleChar and the confirmation in Alias.
    locConsole.myEchoFlag = KC_StrCmpNoCase(aBuffer, "on") == 0;
    locSetOutput(aBuffer, "echo: %s", locConsole.myEchoFlag ? "on" : "off");
    return true;
  }

  static bool RecordMacro(char* aBuffer, void* aConsole)
  {
    // The whole argument is the name, so it may contain blanks.
    const KC_String locName = locName255(aBuffer);
    aBuffer[0] = 0;
    // An empty name ends here without output; the usage line appears only when StartMacro refuses
    // a name.
    if (locName.IsEmpty())
      return true;
    if (Console(aConsole).StartMacro(locName))
      locSetOutput(aBuffer, "*** recording macro '%s'...", locName.GetString());
    else
      locSetOutput(aBuffer, "usage: RecordMacro <name>");
    return true;
  }

  static bool EndMacro(char* aBuffer, void* aConsole)
  {
    // Clearing the flag is all that happens here, so the command may also be given when no
    // recording is running; the message is the same.
    Console(aConsole).myRecordingFlag = false;
    locSetOutput(aBuffer, "*** stopped recording macro.");
    return true;
  }

  static bool PlayMacro(char* aBuffer, void* aConsole)
  {
    const KC_String locName = locName255(aBuffer);
    Console(aConsole).PlayMacro(locName);
    // Written after the macro has been played, replacing the argument text; the name was copied
    // beforehand so that it can be shown here.
    locSetOutput(aBuffer, "*** playing '%s'", locName.GetString());
    return true;
  }

  static bool SaveMacros(char* aBuffer, void* aConsole)
  {
    const KC_String locName = locName255(aBuffer);
    // Failure is reported in the text alone; the command still returns true. LoadMacros does the
    // same.
    if (Console(aConsole).SaveMacros(locName))
      locSetOutput(aBuffer, "saved macros to %s.", locName.GetString());
    else
      locSetOutput(aBuffer, "%s: failed to save macros", locName.GetString());
    return true;
  }

  static bool LoadMacros(char* aBuffer, void* aConsole)
  {
    const KC_String locName = locName255(aBuffer);
    if (Console(aConsole).LoadMacros(locName))
      locSetOutput(aBuffer, "loaded macros from %s.", locName.GetString());
    else
      locSetOutput(aBuffer, "%s: failed to load macros", locName.GetString());
    return true;
  }

  static bool ListMacros(char* aBuffer, void* aConsole)
  {
    aBuffer[0] = 0;
    Console(aConsole).ListMacros();
    return true;
  }
};

void KR_Console::RegisterBuiltins()
{
  const int locFlags = KR_ConsoleVariable::FLAG_READABLE | KR_ConsoleVariable::FLAG_WRITABLE;
  // Variables are registered by address, and Toggle and ForEach write through that address, so the
  // targets must outlive the console's table. "QTab" takes effect at the next Tab key, when
  // CompleteTab reads myTabMode.
  AddIntVariable("QTab", &myTabMode, locFlags);
  AddFloatVariable("Time.Current", &KI_Time::ourCurrentTime, locFlags);
  AddDoubleVariable("Time.RealCurrent", &KI_Time::ourRealCurrentTime, locFlags);

  // Registered without user data, because its handler reads only the global clock.
  AddCommand("Uptime", &KR_ConsoleBuiltins::Uptime);
  AddCommandWithUserData("Track", &KR_ConsoleBuiltins::Track, this);
  AddCommandWithUserData("Untrack", &KR_ConsoleBuiltins::Untrack, this);
  // The final true is given for the commands whose argument is a file name: Exec, Load, Save,
  // SaveMacros and LoadMacros. A new command that takes a file should pass it too.
  AddCommandWithUserData("Exec", &KR_ConsoleBuiltins::Exec, this, true);
  AddCommandWithUserData("Load", &KR_ConsoleBuiltins::Load, this, true);
  AddCommandWithUserData("Save", &KR_ConsoleBuiltins::Save, this, true);
  AddCommandWithUserData("list", &KR_ConsoleBuiltins::List, this);
  AddCommandWithUserData("varlist", &KR_ConsoleBuiltins::VarList, this);
  AddCommandWithUserData("cmdlist", &KR_ConsoleBuiltins::CmdList, this);
  AddCommandWithUserData("help", &KR_ConsoleBuiltins::Help, this);
  AddCommandWithUserData("Toggle", &KR_ConsoleBuiltins::Toggle, this);
  AddCommandWithUserData("Alias", &KR_ConsoleBuiltins::Alias, this);
  AddCommandWithUserData("ForEach", &KR_ConsoleBuiltins::ForEach, this);
  // Clear and Cls are two names for one handler.
  AddCommandWithUserData("Clear", &KR_ConsoleBuiltins::Clear, this);
  AddCommandWithUserData("Cls", &KR_ConsoleBuiltins::Clear, this);
  AddCommandWithUserData("Echo", &KR_ConsoleBuiltins::Echo, this);
  RegisterBindCommands();
  AddCommandWithUserData("RecordMacro", &KR_ConsoleBuiltins::RecordMacro, this);
  AddCommandWithUserData("EndMacro", &KR_ConsoleBuiltins::EndMacro, this);
  AddCommandWithUserData("PlayMacro", &KR_ConsoleBuiltins::PlayMacro, this);
  AddCommandWithUserData("SaveMacros", &KR_ConsoleBuiltins::SaveMacros, this, true);
  AddCommandWithUserData("LoadMacros", &KR_ConsoleBuiltins::LoadMacros, this, true);
  AddCommandWithUserData("ListMacros", &KR_ConsoleBuiltins::ListMacros, this);
}
