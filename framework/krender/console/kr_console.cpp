/*
 * Runs text lines against two tables, variables bound to program values and commands with
 * callbacks, and keeps the resulting output as wrapped lines. ExecLine cuts a line at semicolons
 * and hands the pieces to ExecCommand, which tries variables first, then commands, and queues
 * unknown words for PopUnhandledCommand. Replies go through Printf and Print to AddLine, which
 * fits them to the screen, stores them and copies them to the log file. Macros are recorded inside
 * ExecCommand and played back through it. Names are unique across both tables, because adding one
 * first removes its earlier holder.
 */
#include "kr_console.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kc_systempaths.h"
#include "kc_vector2f.h"
#include "kc_vector3f.h"
#include "kc_xmlparser.h"
#include "kf_file.h"
#include "kr_consolebind.h"
#include "kr_particlerender.h"
#include "kr_consolefont.h"
#include "kr_render.h"

#include <cstdarg>
#include <cstring>

// A marker that Run compares with a record's user data to recognise callbacks that take no user
// data.
void* const KR_Console::MAGIC_USERDATA = reinterpret_cast<void*>(uintptr_t(0xF7F7F7F7u));

namespace
{
  bool locIsBlank(char aChar)
  {
    return aChar == ' ' || aChar == '\t';
  }

  // Text for XML: the five special characters as entities, bytes above 127
  // as character references (the file is plain ASCII whatever code page the
  // console's text is in), and a blank at the start as a reference so that a
  // reader that passes over leading blanks keeps it.
  KC_String locEscapeXml(const char* aText)
  {
    KC_String locOut;
    for (const char* locChar = aText; *locChar; ++locChar)
    {
      // Plain char may be signed; without the cast, bytes above 127 would turn negative and miss
      // the range tests below.
      const uint8_t locByte = uint8_t(*locChar);
      switch (locByte)
      {
        case '&': locOut += "&amp;"; break;
        case '<': locOut += "&lt;"; break;
        case '>': locOut += "&gt;"; break;
        case '"': locOut += "&quot;"; break;
        case '\'': locOut += "&apos;"; break;
        default:
          // Byte 233 becomes "&#233;" and a leading space "&#32;". Blanks further on are written
          // as they are.
          if (locByte >= 0x80 || ((locByte == ' ' || locByte == '\t') && locChar == aText))
          {
            char locReference[16];
            KC_SFormat(locReference, sizeof(locReference), "&#%u;", unsigned(locByte));
            locOut += locReference;
          }
          else if (locByte >= 0x20 || locByte == '\t')
            locOut += char(locByte);
          // Other control characters cannot appear in XML at all.
          break;
      }
    }
    return locOut;
  }

  // The reverse of locEscapeXml, for the named entities and character
  // references of any XML writer; references above 255 become "?".
  KC_String locUnescapeXml(const KC_XmlValue& aValue)
  {
    KC_String locOut;
    const char* locText = aValue.GetText();
    const int locLength = aValue.GetLength();
    for (int i = 0; i < locLength; ++i)
    {
      if (locText[i] != '&')
      {
        locOut += locText[i];
        continue;
      }
      int locEnd = i + 1;
      // The semicolon is looked for at most 12 characters after the ampersand, so a stray
      // ampersand does not swallow the text after it. The longest reference needed, such as
      // "&#x10FFFF;", fits.
      while (locEnd < locLength && locEnd - i < 12 && locText[locEnd] != ';')
        ++locEnd;
      if (locEnd >= locLength || locText[locEnd] != ';')
      {
        // No reference after all: the ampersand is kept as text and the scan goes on with the next
        // character, so nothing is lost.
        locOut += '&';
        continue;
      }
      KC_String locName(locText + i + 1, locEnd - i - 1);
      struct Entity
      {
        const char* myName;
        char myChar;
      };
      static const Entity locEntities[] = {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
      bool locKnown = false;
      for (const Entity& locEntity : locEntities)
      {
        if (locName == locEntity.myName)
        {
          locOut += locEntity.myChar;
          locKnown = true;
        }
      }
      if (!locKnown && locName[0] == '#')
      {
        const bool locHex = locName[1] == 'x' || locName[1] == 'X';
        const char* locDigits = locName.GetString() + (locHex ? 2 : 1);
        unsigned locValue = 0;
        // A reference without digits, such as "&#;", counts as unknown and stays in the text as it
        // is.
        bool locDigitsOnly = locDigits[0] != 0;
        for (const char* locDigit = locDigits; *locDigit && locDigitsOnly; ++locDigit)
        {
          const char c = *locDigit;
          if (c >= '0' && c <= '9')
            locValue = locValue * (locHex ? 16 : 10) + unsigned(c - '0');
          else if (locHex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            locValue = locValue * 16 + unsigned((c | 0x20) - 'a' + 10);
          else
            locDigitsOnly = false;
          // Tested after each digit, so the value cannot overflow: the largest that gets
          // multiplied is 0x10FFFF, and times 16 that still fits in 32 bits.
          if (locValue > 0x10FFFF)
            locDigitsOnly = false;
        }
        // Zero is refused because a null character would end the string. For "&#x41;" the digits
        // give 4, then 4 * 16 + 1 = 65, the letter A.
        if (locDigitsOnly && locValue > 0)
        {
          locOut += locValue <= 0xFF ? char(locValue) : '?';
          locKnown = true;
        }
      }
      if (!locKnown)
      {
        locOut += '&';
        continue;
      }
      // Stops on the semicolon; the loop's own step then moves past it.
      i = locEnd;
    }
    return locOut;
  }
}

// Tells three kinds of record apart: a watch, a plain callback marked by MAGIC_USERDATA, and a
// callback with user data. aBuffer brings the arguments in and carries the reply out, so it must
// hold BUFFER_SIZE bytes. A record without the callback its kind needs returns false, which
// ExecCommand reports as a failure.
bool KR_ConsoleCommand::Run(char* aBuffer) const
{
  if (myWatchCallback)
  {
    // A watch ignores its arguments and overwrites them with "name = text".
    KC_String locText;
    myWatchCallback(locText, myUserData);
    KC_SFormat(aBuffer, KR_Console::BUFFER_SIZE, "%s = %s", myName.GetString(), locText.GetString());
    return true;
  }
  if (myUserData == KR_Console::MAGIC_USERDATA)
    return myCallback ? myCallback(aBuffer) : false;
  return myUserCallback ? myUserCallback(aBuffer, myUserData) : false;
}

// ---- Construction ------------------------------------------------------------------------------

KR_Console::KR_Console(const char* aLogFileName)
  : myBinds(0, 8), myEchoFlag(true), myFont(nullptr), myState(STATE_HIDDEN), myAliases(0, 4), myMacros(0, 4),
    myUnhandledCommands(4, 4), myRecordingFlag(false), myHistoryIndex(0), myTabFragmentLength(-1),
    myTabWordStart(0), myTabLastCandidate(-1), myScrollOffset(0), myTrackedNames(0, 4), myVariables(1024, 1024),
    myCommands(1024, 1024), myNoSplitPrefixes(1, 1), myLogFile(nullptr), myPromptFormat("%s"),
    myTrackedLineCount(0), myTrackedLinesAdded(0), myCursorBlinkFlag(false), myCursorChars{' ', ' '},
    myCursorPhase(0), myLastBlinkTime(0.0f), myBlinkInterval(0.0f), myTabMode(0), myCursor(0),
    myLastCursorMoveTime(-1.0)
{
  // The log is optional. If the file cannot be opened the pointer goes back to null, which AddLine
  // takes as no log.
  if (aLogFileName && aLogFileName[0])
  {
    myLogFile = new KF_File();
    if (!myLogFile->Open(aLogFileName, KF_File::OPEN_WRITE))
    {
      delete myLogFile;
      myLogFile = nullptr;
    }
  }
  RegisterBuiltins();
  // Lines that begin with this word are not cut at semicolons, so an alias can stand for several
  // commands.
  AddNoSplitPrefix("Alias");
}

KR_Console::~KR_Console()
{
  // Variables bound into this console forget it.
  KR_ParticleRender::ForgetConsole(this);
  // The console holds a reference to the font and gives it back here.
  if (myFont)
    myFont->Release();
  myFont = nullptr;
  if (myLogFile)
  {
    myLogFile->Close();
    delete myLogFile;
    myLogFile = nullptr;
  }
  // The console owns these objects, so pointers to them, including those returned by AddAlias, end
  // with it.
  myMacros.DeleteAll();
  myBinds.DeleteAll();
  myAliases.DeleteAll();
}

// ---- Registration --------------------------------------------------------------------------------

void KR_Console::AddVariable(void* aValue, int aType, const char* aName, int aFlags)
{
  // A later registration replaces an earlier one of the same name, even if that was a command.
  // AddCommandRecord does the same the other way round.
  Remove(aName);
  // The record is given the address of the caller's value, so that value has to outlive the entry.
  // Code whose values go away earlier must call Remove first.
  myVariables.Add(KR_ConsoleVariable(aName, aValue, aFlags, aType));
}

void KR_Console::AddIntVariable(const char* aName, int* aValue, int aFlags)
{
  AddVariable(aValue, KR_ConsoleVariable::TYPE_INT, aName, aFlags);
}

void KR_Console::AddIntVariable(const char* aName, uint32_t* aValue, int aFlags)
{
  // Registered under the same type as a signed int, so the record does not know that the value is
  // unsigned.
  AddVariable(aValue, KR_ConsoleVariable::TYPE_INT, aName, aFlags);
}

void KR_Console::AddShortVariable(const char* aName, int16_t* aValue, int aFlags)
{
  AddVariable(aValue, KR_ConsoleVariable::TYPE_SHORT, aName, aFlags);
}

void KR_Console::AddCharVariable(const char* aName, int8_t* aValue, int aFlags)
{
  AddVariable(aValue, KR_ConsoleVariable::TYPE_CHAR, aName, aFlags);
}

void KR_Console::AddFloatVariable(const char* aName, float* aValue, int aFlags)
{
  AddVariable(aValue, KR_ConsoleVariable::TYPE_FLOAT, aName, aFlags);
}

void KR_Console::AddDoubleVariable(const char* aName, double* aValue, int aFlags)
{
  AddVariable(aValue, KR_ConsoleVariable::TYPE_DOUBLE, aName, aFlags);
}

void KR_Console::AddVector3Variable(const char* aName, KC_Vector3f* aValue, int aFlags)
{
  // The address of x stands for the whole vector, which relies on the other components following
  // it in memory.
  AddVariable(&aValue->x, KR_ConsoleVariable::TYPE_VECTOR3, aName, aFlags);
}

void KR_Console::AddVector2Variable(const char* aName, KC_Vector2f* aValue, int aFlags)
{
  AddVariable(&aValue->x, KR_ConsoleVariable::TYPE_VECTOR2, aName, aFlags);
}

void KR_Console::AddBoolVariable(const char* aName, bool* aValue, int aFlags)
{
  AddVariable(aValue, KR_ConsoleVariable::TYPE_BOOL, aName, aFlags);
}

void KR_Console::AddStringVariable(const char* aName, KC_String* aValue, int aFlags)
{
  AddVariable(aValue, KR_ConsoleVariable::TYPE_STRING, aName, aFlags);
}

// Searches linearly and ignores case. The result points into the table, so it must not be kept
// across an add or a remove.
KR_ConsoleVariable* KR_Console::FindVariable(const char* aName)
{
  for (int i = 0; i < myVariables.Count(); ++i)
  {
    if (KC_StrCmpNoCase(myVariables[i].myName, aName) == 0)
      return &myVariables[i];
  }
  return nullptr;
}

KR_ConsoleCommand* KR_Console::FindCommand(const char* aName)
{
  for (int i = 0; i < myCommands.Count(); ++i)
  {
    if (KC_StrCmpNoCase(myCommands[i].myName, aName) == 0)
      return &myCommands[i];
  }
  return nullptr;
}

void KR_Console::AddCommandRecord(const KR_ConsoleCommand& aCommand)
{
  Remove(aCommand.myName);
  myCommands.Add(aCommand);
}

void KR_Console::AddCommand(const char* aName, KR_ConsoleCallback aCallback, bool aFileArgumentFlag,
                            const char* aFilter)
{
  KR_ConsoleCommand locCommand;
  locCommand.myName = aName;
  locCommand.myCallback = aCallback;
  // The marker makes Run use myCallback, which is given just the buffer.
  locCommand.myUserData = MAGIC_USERDATA;
  locCommand.myFilter = aFilter;
  locCommand.myFileArgumentFlag = aFileArgumentFlag;
  AddCommandRecord(locCommand);
}

void KR_Console::AddCommandWithUserData(const char* aName, KR_ConsoleUserCallback aCallback, void* aUserData,
                                        bool aFileArgumentFlag, const char* aFilter)
{
  // User data equal to the marker would send Run to myCallback, which this record leaves unset,
  // and the command would not reach its own callback.
  KC_ASSERT_TEXT(aUserData != MAGIC_USERDATA, "myUserData != (void*)MAGIC_USERDATA");
  KR_ConsoleCommand locCommand;
  locCommand.myName = aName;
  locCommand.myUserCallback = aCallback;
  locCommand.myUserData = aUserData;
  locCommand.myFilter = aFilter;
  locCommand.myFileArgumentFlag = aFileArgumentFlag;
  AddCommandRecord(locCommand);
}

// A watch lives in the command table: typing its name prints its current text, and it shares the
// names of commands and variables.
void KR_Console::AddWatch(const char* aName, KR_ConsoleWatchCallback aCallback, void* aUserData)
{
  KC_ASSERT_TEXT(aCallback != nullptr, "aCallback");
  KR_ConsoleCommand locCommand;
  locCommand.myName = aName;
  locCommand.myWatchCallback = aCallback;
  locCommand.myUserData = aUserData;
  AddCommandRecord(locCommand);
}

// Ignores case and removes at most one entry, which is enough because the add functions keep names
// unique. An unknown name is no error. It returns right after the removal, so the loop does not go
// on over a changed array.
void KR_Console::Remove(const char* aName)
{
  for (int i = myVariables.Count() - 1; i >= 0; --i)
  {
    if (KC_StrCmpNoCase(myVariables[i].myName, aName) == 0)
    {
      myVariables.RemoveCyclicAtIndex(i);
      return;
    }
  }
  for (int i = myCommands.Count() - 1; i >= 0; --i)
  {
    if (KC_StrCmpNoCase(myCommands[i].myName, aName) == 0)
    {
      myCommands.RemoveCyclicAtIndex(i);
      return;
    }
  }
}

// Adds the matches to anOut without clearing it. The return value counts the names added by this
// call, which may be fewer than the array holds.
int KR_Console::ListVariables(const char* aPattern, KC_GrowingArray<KC_String>& anOut) const
{
  int locCount = 0;
  for (int i = 0; i < myVariables.Count(); ++i)
  {
    if (KC_WildcardMatch(myVariables[i].myName, aPattern))
    {
      anOut.Add(myVariables[i].myName);
      ++locCount;
    }
  }
  return locCount;
}

int KR_Console::ListCommands(const char* aPattern, KC_GrowingArray<KC_String>& anOut) const
{
  int locCount = 0;
  for (int i = 0; i < myCommands.Count(); ++i)
  {
    if (KC_WildcardMatch(myCommands[i].myName, aPattern))
    {
      anOut.Add(myCommands[i].myName);
      ++locCount;
    }
  }
  return locCount;
}

// ---- Running lines ----------------------------------------------------------------------------------

void KR_Console::ExecCommand(const char* aLine, bool aFromUserFlag)
{
  // Held for the whole line, callbacks included. A command that runs further lines takes it again
  // on the same thread.
  KT_MutexLock locLock(myMutex);
  if (!aLine)
    aLine = "";
  if (aFromUserFlag)
    KC_Debug::InternalPosTracer(0, __FILE__, "KR_Console::ExecCommand", __LINE__)("ExecCommand: %s", aLine);

  // While recording, a line is stored and also carried out. It goes to the last macro, where
  // StartMacro puts the new one. Lines beginning with ENDMACRO are left out, so playback does not
  // run them.
  if (myRecordingFlag && KC_StrnCmpNoCase(aLine, "ENDMACRO", 8) != 0 && myMacros.Count() > 0)
    myMacros.GetLast()->myCommandLines.Add(KC_String(aLine));

  // The command word and its arguments.
  int locWordLength = 0;
  while (aLine[locWordLength] && !locIsBlank(aLine[locWordLength]))
    ++locWordLength;
  // The word is limited to 2047 characters, but the arguments are still looked for after its full
  // length.
  KC_String locWord(aLine, locWordLength < 2047 ? locWordLength : 2047);
  const char* locArguments = aLine + locWordLength;
  while (locIsBlank(*locArguments))
    ++locArguments;
  char locBuffer[BUFFER_SIZE];
  // Copied because Run needs a writable buffer in which a command can replace the arguments with
  // its reply.
  KC_SFormat(locBuffer, sizeof(locBuffer), "%s", locArguments);

  // Done before the line runs, so lines that fail or are unknown can be recalled too.
  if (aFromUserFlag)
    AddHistory(aLine);

  if (KR_ConsoleVariable* locVariable = FindVariable(locWord))
  {
    // With an argument the variable is set, without one it is shown: "speed 3" stores 3, while
    // "speed" prints "speed = 3". The echo flag silences the printed value but not the protection
    // messages.
    if (locBuffer[0])
    {
      if (!locVariable->SetText(locBuffer))
        Printf("%s is write protected!!!", locVariable->myName.GetString());
    }
    else
    {
      KC_String locText;
      if (!locVariable->GetText(locText))
        Printf("%s is read protected!!!", locVariable->myName.GetString());
      else if (myEchoFlag)
        Printf("%s = %s", locVariable->myName.GetString(), locText.GetString());
    }
    return;
  }

  if (const KR_ConsoleCommand* locFound = FindCommand(locWord))
  {
    // The table may change while the command runs.
    const KR_ConsoleCommand locCommand = *locFound;
    // Text left in the buffer counts as the reply, so a command with nothing to say has to empty
    // it or its arguments are printed back. After a failure the message shows the buffer as the
    // command left it.
    if (!locCommand.Run(locBuffer))
      Printf("%s failed (%s).", locCommand.myName.GetString(), locBuffer);
    else if (locBuffer[0])
      Print(locBuffer);
    return;
  }

  // Just the word is queued, without its arguments.
  myUnhandledCommands.Add(locWord);
  if (aFromUserFlag)
  {
    ResetTabState();
    myHistoryIndex = 0;
  }
}

// Runs a line that may hold several commands separated by semicolons.
void KR_Console::ExecLine(const char* aLine, bool anAddToHistoryFlag)
{
  if (!aLine)
    aLine = "";
  // The line enters the history once and whole; its pieces are run with false so that they are not
  // added again.
  if (anAddToHistoryFlag)
    AddHistory(aLine);
  bool locNoSplit = false;
  for (int i = 0; i < myNoSplitPrefixes.Count() && !locNoSplit; ++i)
  {
    const KC_String& locPrefix = myNoSplitPrefixes[i];
    // Compares as many characters as the prefix has, ignoring case, so a longer word that starts
    // with the prefix also keeps its line whole.
    locNoSplit = KC_StrnCmpNoCase(aLine, locPrefix, locPrefix.GetLength()) == 0;
  }
  if (locNoSplit)
    ExecCommand(aLine, false);
  else
  {
    const char* locStart = aLine;
    for (;;)
    {
      // "a 1; b 2;" runs "a 1" and "b 2", and the empty rest after the last semicolon is passed
      // over. Quotes do not protect a semicolon.
      const char* locEnd = strchr(locStart, ';');
      const int locLength = locEnd ? int(locEnd - locStart) : int(strlen(locStart));
      if (locLength > 0)
      {
        KC_String locPiece(locStart, locLength);
        locPiece.TrimLeft();
        locPiece.TrimRight();
        ExecCommand(locPiece, false);
      }
      if (!locEnd)
        break;
      locStart = locEnd + 1;
    }
  }
  ResetTabState();
  myHistoryIndex = 0;
}

// Looks for the file under the given name first and then in the user's documents folder. A file
// found in neither place is passed over without a message.
void KR_Console::ExecFile(const char* aFileName)
{
  if (!aFileName || !aFileName[0])
    return;
  KF_File locFile;
  if (!KF_File::FileExists(aFileName) || !locFile.Open(aFileName, KF_File::OPEN_READ))
  {
    KC_String locPath;
    if (!KC_SystemPaths::GetUserDocumentsPath(locPath, aFileName) || !KF_File::FileExists(locPath) ||
        !locFile.Open(locPath, KF_File::OPEN_READ))
      return;
  }
  char locLine[2048];
  // Lines run as if typed by the user, so they enter the history, and they are not cut at
  // semicolons.
  while (locFile.ReadLine(locLine, sizeof(locLine)))
    ExecCommand(locLine, true);
}

// ---- Output ------------------------------------------------------------------------------------------

void KR_Console::Printf(const char* aFormat, ...)
{
  char locText[PRINT_BUFFER_SIZE];
  va_list locArgs;
  va_start(locArgs, aFormat);
  KC_VFormat(locText, sizeof(locText), aFormat, locArgs);
  va_end(locArgs);
  // The finished text goes on as plain text, so percent signs that came in through the arguments
  // are not read a second time.
  Print(locText);
}

// Splits at line breaks. Empty text adds no line, but a break at the end adds an empty one: "a\n"
// gives "a" and "".
void KR_Console::Print(const char* aText)
{
  if (!aText || !aText[0])
    return;
  const char* locStart = aText;
  for (;;)
  {
    const char* locEnd = strchr(locStart, '\n');
    if (!locEnd)
    {
      AddLine(locStart);
      return;
    }
    KC_String locPiece(locStart, int(locEnd - locStart));
    AddLine(locPiece);
    locStart = locEnd + 1;
  }
}

// Text too wide for the screen is cut into a first piece and a rest, and both go through this
// function again until they fit. Without a font or a renderer the width is unknown and the line is
// kept whole.
void KR_Console::AddLine(const char* aText)
{
  if (!aText)
    aText = "";
  const int locSize = int(strlen(aText));
  KR_Render* locRender = KR_Render::GetInstance();
  if (myFont && locRender)
  {
    // Leaves 20 pixels of the screen width free but allows at least 32: a width of 640 gives 620,
    // and a width of 40 gives 32 instead of 20.
    int locLimit = locRender->GetSettings().myWidth - 20;
    if (locLimit < 32)
      locLimit = 32;
    if (myFont->GetTextWidth(aText) > locLimit)
    {
      int num = myFont->GetFittingLength(aText, locLimit);
      const int size = locSize;
      KC_ASSERT(num > 0 && num < size);
      const char locMarker = KR_ConsoleTextBuffer::GetMarker(aText);
      // Every piece keeps at least one character besides its marker, so
      // wrapping always ends.
      const int locMinimum = locMarker ? 2 : 1;
      if (num < locMinimum)
        num = locMinimum;
      // A single character wider than the limit cannot be cut further and is stored as it is.
      if (num < size)
      {
        // The first piece goes in before the rest to keep the reading order. The rest gets the
        // marker again: if M is the marker, "Mabcdef" cut at 4 becomes "Mabc" and "Mdef".
        AddLine(KC_String(aText, num));
        KC_String locRest;
        if (locMarker)
          locRest += locMarker;
        locRest += aText + num;
        AddLine(locRest);
        return;
      }
    }
  }

  // The store has a fixed size, so the oldest line makes room.
  if (myTextLines.Count() == KR_ConsoleTextBuffer::MAX_LINES)
    myTextLines.RemoveOldest();
  // At -1 the lines being added are tracked output: they get the tracked marker in front and are
  // counted.
  if (myTrackedLineCount == -1)
  {
    KC_String locMarked;
    locMarked += char(KR_ConsoleTextBuffer::MARKER_TRACKED);
    locMarked.Append(aText, 2046);
    myTextLines.Add(locMarked);
    ++myTrackedLinesAdded;
  }
  else
  {
    // Tracked lines at the bottom are taken away before an ordinary line goes in, so they do not
    // end up scattered through the normal output.
    while (myTextLines.NewestHasMarker(KR_ConsoleTextBuffer::MARKER_TRACKED))
      myTextLines.RemoveNewest();
    myTextLines.Add(aText);
  }
  // Cut lines return before this point, so the log gets the pieces and not the long line as well.
  if (myLogFile)
    myLogFile->WriteLine(aText);
}

void KR_Console::ClearText()
{
  myTextLines.Clear();
  // The offset counted within lines that are now gone.
  myScrollOffset = 0;
}

// ---- Queues, history, tracking ---------------------------------------------------------------------------

bool KR_Console::PopUnhandledCommand(KC_String& anOut)
{
  // Hands out the oldest word first. On an empty queue anOut keeps its value.
  if (myUnhandledCommands.Count() == 0)
    return false;
  anOut = myUnhandledCommands[0];
  myUnhandledCommands.RemoveAtIndex(0);
  return true;
}

void KR_Console::AddNoSplitPrefix(const char* aPrefix)
{
  myNoSplitPrefixes.Add(KC_String(aPrefix));
}

void KR_Console::AddHistory(const char* aLine)
{
  // Compares with the newest entry alone, ignoring case: a line repeated at once is kept once,
  // while A, B, A gives three entries.
  if (myHistory.Count() > 0 && KC_StrCmpNoCase(myHistory[(unsigned int)(myHistory.Count() - 1)], aLine) == 0)
    return;
  if (myHistory.Count() == MAX_HISTORY)
    myHistory.RemoveFirst();
  myHistory.Add(KC_String(aLine));
}

namespace
{
  // The names of a Track or Untrack argument: cut at blanks and commas.
  void locCutNames(const char* someNames, KC_GrowingArray<KC_String>& anOut)
  {
    char locBuffer[2048];
    // Works on a local copy of at most 2047 characters; a null pointer counts as no names.
    KC_SFormat(locBuffer, sizeof(locBuffer), "%s", someNames ? someNames : "");
    const char* locCursor = locBuffer;
    for (;;)
    {
      KC_String locName = KC_Tokenize(&locCursor, " \t,");
      if (locName.IsEmpty())
        return;
      anOut.Add(locName);
    }
  }
}

// Adds names that are not yet in the list. It does not check that a variable or command of that
// name exists.
void KR_Console::Track(const char* someNames)
{
  KC_GrowingArray<KC_String> locNames(0, 4);
  locCutNames(someNames, locNames);
  for (int i = 0; i < locNames.Count(); ++i)
  {
    bool locPresent = false;
    for (int j = 0; j < myTrackedNames.Count() && !locPresent; ++j)
      locPresent = myTrackedNames[j] == locNames[i];
    if (!locPresent)
      myTrackedNames.Add(locNames[i]);
  }
}

// Ignores case and removes at most one entry for each name given, searching from the end. Names
// that are not tracked are passed over.
void KR_Console::Untrack(const char* someNames)
{
  KC_GrowingArray<KC_String> locNames(0, 4);
  locCutNames(someNames, locNames);
  for (int i = 0; i < locNames.Count(); ++i)
  {
    for (int j = myTrackedNames.Count() - 1; j >= 0; --j)
    {
      if (KC_StrCmpNoCase(myTrackedNames[j], locNames[i]) == 0)
      {
        myTrackedNames.RemoveCyclicAtIndex(j);
        break;
      }
    }
  }
}

// ---- Variable files and aliases ----------------------------------------------------------------------------

void KR_Console::SaveVariables(const char* aFileName)
{
  if (!aFileName || !aFileName[0])
  {
    Printf("No filename specified.");
    return;
  }
  KF_File locFile;
  if (!locFile.Open(aFileName, KF_File::OPEN_WRITE))
  {
    Printf("Failed to write to %s.", aFileName);
    return;
  }
  for (int i = 0; i < myVariables.Count(); ++i)
  {
    const KR_ConsoleVariable& locVariable = myVariables[i];
    // Variables are written when their flags ask for it; the others stay out of the file.
    if (!(locVariable.myFlags & KR_ConsoleVariable::FLAG_SAVED))
      continue;
    KC_String locText;
    // A variable that refuses to be read is reported and the rest are still written.
    if (!locVariable.GetText(locText))
    {
      Printf("Failed to write %s.", locVariable.myName.GetString());
      continue;
    }
    KC_String locLine(locVariable.myName);
    locLine += "=";
    locLine += locText;
    locFile.WriteLine(locLine);
  }
  // A write failure may show up no earlier than the closing of the file, so this result is checked
  // too.
  if (!locFile.Close())
    Printf("Failed to write to %s.", aFileName);
}

void KR_Console::LoadVariables(const char* aFileName)
{
  if (!aFileName || !aFileName[0])
  {
    Printf("No filename specified.");
    return;
  }
  KF_File locFile;
  if (!KF_File::FileExists(aFileName) || !locFile.Open(aFileName, KF_File::OPEN_READ))
  {
    Printf("Failed to load %s.", aFileName);
    return;
  }
  char locLine[2048];
  // Reading ends at the first empty line as well as at the end of the file.
  while (locFile.ReadLine(locLine, sizeof(locLine)) && locLine[0])
  {
    // The first equals sign divides the line, so "name=a=b" sets name to "a=b". Lines with nothing
    // before or after it are passed over, and the variable keeps its value.
    char* locEquals = strchr(locLine, '=');
    if (!locEquals || locEquals == locLine || !locEquals[1])
      continue;
    *locEquals = 0;
    const char* locValue = locEquals + 1;
    // Loading creates no variables, so they must be registered before the file is read.
    KR_ConsoleVariable* locVariable = FindVariable(locLine);
    if (!locVariable)
      Printf("Can't set a variable that doesn't exist: %s = %s", locLine, locValue);
    else if (!locVariable->SetText(locValue))
      Printf("Failed to set %s.", locVariable->myName.GetString());
  }
}

// The console keeps ownership, so the caller must not delete the result.
KR_ConsoleAlias* KR_Console::AddAlias(const char* aCommandText)
{
  KR_ConsoleAlias* locAlias = new KR_ConsoleAlias(this, aCommandText);
  myAliases.Add(locAlias);
  return locAlias;
}

// ---- Macros ---------------------------------------------------------------------------------------------------

bool KR_Console::StartMacro(const char* aName)
{
  // Refuses to start during another recording or under a name already taken. The new macro is
  // added at the end because ExecCommand records into the last one.
  if (myRecordingFlag || FindMacro(aName) >= 0)
    return false;
  KR_ConsoleMacro* locMacro = new KR_ConsoleMacro();
  locMacro->myName = aName;
  myMacros.Add(locMacro);
  myRecordingFlag = true;
  return true;
}

int KR_Console::FindMacro(const char* aName) const
{
  for (int i = 0; i < myMacros.Count(); ++i)
  {
    if (myMacros[i]->myName == aName)
      return i;
  }
  return -1;
}

void KR_Console::PlayMacro(const char* aName)
{
  const int locIndex = FindMacro(aName);
  if (locIndex < 0)
    return;
  // A copy: the lines may record, define or remove macros.
  KC_GrowingArray<KC_String> locLines(myMacros[locIndex]->myCommandLines);
  // Played lines stay out of the history and are not cut at semicolons. If a recording is running
  // they are stored in it like other lines.
  for (int i = 0; i < locLines.Count(); ++i)
    ExecCommand(locLines[i], false);
}

void KR_Console::ListMacros()
{
  // The name is passed as an argument, so a percent sign in it is not taken for a format.
  for (int i = 0; i < myMacros.Count(); ++i)
    Printf("%s", myMacros[i]->myName.GetString());
}

// Writes a small XML file that LoadMacros reads back. The result is true when all lines and the
// closing succeeded.
bool KR_Console::SaveMacros(const char* aFileName)
{
  KF_File locFile;
  if (!aFileName || !aFileName[0] || !locFile.Open(aFileName, KF_File::OPEN_WRITE))
    return false;
  bool locWritten = locFile.WriteLine("<macros>");
  for (int i = 0; i < myMacros.Count(); ++i)
  {
    const KR_ConsoleMacro* locMacro = myMacros[i];
    // A macro without lines is left out, so it does not come back after loading.
    if (locMacro->myCommandLines.Count() == 0)
      continue;
    KC_String locLine("\t<macro name=\"");
    locLine += locEscapeXml(locMacro->myName);
    locLine += "\">";
    // The write stands before the && so that it still runs after an earlier failure; the other
    // order would skip it.
    locWritten = locFile.WriteLine(locLine) && locWritten;
    for (int j = 0; j < locMacro->myCommandLines.Count(); ++j)
    {
      locLine = "\t\t<c>";
      locLine += locEscapeXml(locMacro->myCommandLines[j]);
      locLine += "</c>";
      locWritten = locFile.WriteLine(locLine) && locWritten;
    }
    locWritten = locFile.WriteLine("\t</macro>") && locWritten;
  }
  locWritten = locFile.WriteLine("</macros>") && locWritten;
  // Close comes first for the same reason: the file is closed even when a write failed.
  return locFile.Close() && locWritten;
}

// Adds the macros of the file to those already present. False means the file could not be read; a
// file without macros is still a success.
bool KR_Console::LoadMacros(const char* aFileName)
{
  if (!aFileName || !aFileName[0] || !KF_File::FileExists(aFileName))
    return false;
  KC_XmlParser locParser;
  if (!locParser.Load(aFileName) || !locParser.GetRoot())
    return false;
  const KC_XmlElement* locRoot = locParser.GetRoot();
  for (int i = 0; i < locRoot->GetNumChildren(); ++i)
  {
    const KC_XmlElement* locElement = locRoot->GetChild(i);
    const KC_XmlElement::Attribute* locName = locElement->FindAttribute("name");
    // Children of the root are recognised by their name attribute, not by their tag, and those
    // without one are skipped.
    if (!locName)
      continue;
    KR_ConsoleMacro* locMacro = new KR_ConsoleMacro();
    locMacro->myName = locUnescapeXml(locName->myValue);
    // Each child element becomes one line, in file order and with its escapes undone.
    for (int j = 0; j < locElement->GetNumChildren(); ++j)
      locMacro->myCommandLines.Add(locUnescapeXml(locElement->GetChild(j)->GetContent()));
    // A macro already present wins over a loaded one of the same name, and of two in the file the
    // first is kept. The loser has not been added to the array, so it is deleted here.
    if (FindMacro(locMacro->myName) >= 0)
      delete locMacro;
    else
      myMacros.Add(locMacro);
  }
  return true;
}
