// The engine's command console: named, typed variables that point into other
// objects' memory, named commands with callbacks, and an interpreter that
// reads or sets a variable or runs a command for each line it is given. It
// keeps the output text, a history of typed lines, aliases, macros saved as
// XML, files of variable settings, command scripts and names whose output is
// refreshed every frame; words that match nothing wait in a queue for the
// game. The screen, keyboard editing, tab completion and key binds are in
// kr_consoledisplay.cpp and kr_consolebind.cpp; the 3D layer owns the one
// console of the program and drives it every frame.
#pragma once

#include "kc_growingarray.h"
#include "kc_staticcirculararray.h"
#include "kc_string.h"
#include "kc_vector2f.h"
#include "kc_vector3f.h"
#include "kr_consoletextbuffer.h"
#include "kr_consolevariable.h"
#include "kt_mutex.h"

#include <cstdint>

class KF_File;
class KR_Console;
class KR_ConsoleBind;
class KR_ConsoleFont;

// A command's callback: the buffer (room for BUFFER_SIZE characters) holds
// the arguments on entry and the command's output on return.
typedef bool (*KR_ConsoleCallback)(char* aBuffer);
typedef bool (*KR_ConsoleUserCallback)(char* aBuffer, void* aUserData);
// A watch's text callback: what the watch shows now.
typedef void (*KR_ConsoleWatchCallback)(KC_String& aTextOut, void* aUserData);

class KR_ConsoleCommand
{
public:
  KR_ConsoleCommand() : myCallback(nullptr), myUserCallback(nullptr), myWatchCallback(nullptr), myUserData(nullptr),
                        myFilter(nullptr), myFileArgumentFlag(false) {}

  // Runs the callback of the command's form on aBuffer; a watch puts
  // "<name> = <text>" there.
  bool Run(char* aBuffer) const;

  KC_String myName;
  KR_ConsoleCallback myCallback;
  KR_ConsoleUserCallback myUserCallback;
  // Set for a watch: a named text, shown when the name is typed or tracked.
  KR_ConsoleWatchCallback myWatchCallback;
  // MAGIC_USERDATA for a command registered without user data.
  void* myUserData;
  // For tab completion: the argument is a file name; only files with this
  // extension (and folders) are offered when a filter is set. The
  // registering code keeps the filter text alive.
  const char* myFilter;
  bool myFileArgumentFlag;
};

class KR_ConsoleAlias
{
public:
  KR_ConsoleAlias(KR_Console* aConsole, const char* aCommandText) : myConsole(aConsole), myCommandText(aCommandText) {}

  KR_Console* myConsole;
  KC_String myCommandText;
};

class KR_ConsoleMacro
{
public:
  KR_ConsoleMacro() : myCommandLines(0, 4) {}

  KC_GrowingArray<KC_String> myCommandLines;
  KC_String myName;
};

class KR_Console
{
public:
  enum
  {
    BUFFER_SIZE = 4096,
    PRINT_BUFFER_SIZE = 2048,
    MAX_HISTORY = 30,
    MAX_INPUT_LENGTH = 120,
    PROMPT_SIZE = 16,
  };
  // The user data of a command registered without any.
  static void* const MAGIC_USERDATA;

  enum State
  {
    STATE_HIDDEN = 0,
    STATE_STRIP = 1,  // a fifth of the screen: binds and tracked names, no typing
    STATE_HALF = 2,   // half the screen: typing and tracked names
    STATE_FULL = 3,   // the whole screen: typing only
  };

  // With a log file name every output line is also written to that file.
  explicit KR_Console(const char* aLogFileName = nullptr);
  ~KR_Console();

  // ---- Variables and commands ---------------------------------------------------------------
  // Each registration first removes whatever had the name, so a name is
  // never both a variable and a command.
  void AddVariable(void* aValue, int aType, const char* aName, int aFlags);
  void AddIntVariable(const char* aName, int* aValue, int aFlags);
  // Unsigned storage read and written as a signed 32-bit number.
  void AddIntVariable(const char* aName, uint32_t* aValue, int aFlags);
  void AddShortVariable(const char* aName, int16_t* aValue, int aFlags);
  void AddCharVariable(const char* aName, int8_t* aValue, int aFlags);
  void AddFloatVariable(const char* aName, float* aValue, int aFlags);
  void AddDoubleVariable(const char* aName, double* aValue, int aFlags);
  void AddVector3Variable(const char* aName, KC_Vector3f* aValue, int aFlags);
  void AddVector2Variable(const char* aName, KC_Vector2f* aValue, int aFlags);
  void AddBoolVariable(const char* aName, bool* aValue, int aFlags);
  void AddStringVariable(const char* aName, KC_String* aValue, int aFlags);
  // The first of that name, ignoring case; null when none.
  KR_ConsoleVariable* FindVariable(const char* aName);
  KR_ConsoleCommand* FindCommand(const char* aName);

  void AddCommand(const char* aName, KR_ConsoleCallback aCallback, bool aFileArgumentFlag = false,
                  const char* aFilter = nullptr);
  void AddCommandWithUserData(const char* aName, KR_ConsoleUserCallback aCallback, void* aUserData,
                              bool aFileArgumentFlag = false, const char* aFilter = nullptr);
  // A watch: a read-only name whose text the callback gives each time it is
  // shown (typed, or tracked every frame); kept in the command table.
  void AddWatch(const char* aName, KR_ConsoleWatchCallback aCallback, void* aUserData);
  // The variable of that name, or when there is none the command; the last
  // entry of the table takes the removed one's place.
  void Remove(const char* aName);

  // The names matching a wildcard pattern ("*", "?", case-folded), in table
  // order; returns how many.
  int ListVariables(const char* aPattern, KC_GrowingArray<KC_String>& anOut) const;
  int ListCommands(const char* aPattern, KC_GrowingArray<KC_String>& anOut) const;

  int GetNumVariables() const { return myVariables.Count(); }
  const KR_ConsoleVariable& GetVariable(int anIndex) const { return myVariables[anIndex]; }
  int GetNumCommands() const { return myCommands.Count(); }
  const KR_ConsoleCommand& GetCommand(int anIndex) const { return myCommands[anIndex]; }

  // The console's (recursive) mutex, for callers whose work must not overlap
  // a running command (the physics step).
  void Lock() { myMutex.Lock(); }
  void Unlock() { myMutex.Unlock(); }

  // ---- Running lines ---------------------------------------------------------------------------
  // One command line: a variable query or assignment, a command, or a word
  // for the game's queue. Holds the console's (recursive) mutex throughout.
  void ExecCommand(const char* aLine, bool aFromUserFlag);
  // Splits at ";" unless the line begins with a no-split prefix.
  void ExecLine(const char* aLine, bool anAddToHistoryFlag);
  // Every line of the file (or of the file of that name in the user's
  // documents) as a typed command line; nothing when neither opens.
  void ExecFile(const char* aFileName);

  // ---- Output ------------------------------------------------------------------------------------
  void Printf(const char* aFormat, ...) __attribute__((format(printf, 2, 3)));
  // Plain text, cut into lines at every newline.
  void Print(const char* aText);
  void AddLine(const char* aText);
  void ClearText();
  const KR_ConsoleTextBuffer& GetText() const { return myTextLines; }

  // ---- Queues, history, tracking -----------------------------------------------------------------
  // The oldest word that matched nothing; false when none waits.
  bool PopUnhandledCommand(KC_String& anOut);
  void AddNoSplitPrefix(const char* aPrefix);
  void AddHistory(const char* aLine);
  int GetNumHistory() const { return myHistory.Count(); }
  // Moves through the command history (up is -1) and puts the entry reached
  // into the input line; past either end it wraps to the other.
  void BrowseHistory(int aStep);
  const KC_String& GetHistory(int anIndex) const { return myHistory[(unsigned int)anIndex]; }
  // Names cut at blanks and commas.
  void Track(const char* someNames);
  void Untrack(const char* someNames);
  int GetNumTracked() const { return myTrackedNames.Count(); }
  const KC_String& GetTracked(int anIndex) const { return myTrackedNames[anIndex]; }

  // ---- Files and aliases -------------------------------------------------------------------------
  void LoadVariables(const char* aFileName);
  void SaveVariables(const char* aFileName);
  KR_ConsoleAlias* AddAlias(const char* aCommandText);

  // ---- Macros --------------------------------------------------------------------------------------
  bool StartMacro(const char* aName);
  int FindMacro(const char* aName) const;
  void PlayMacro(const char* aName);
  // The macros as XML; names and lines are escaped so that what was written
  // reads back unchanged.
  bool SaveMacros(const char* aFileName);
  bool LoadMacros(const char* aFileName);
  void ListMacros();
  int GetNumMacros() const { return myMacros.Count(); }
  const KR_ConsoleMacro& GetMacro(int anIndex) const { return *myMacros[anIndex]; }
  bool IsRecording() const { return myRecordingFlag; }

  bool GetEcho() const { return myEchoFlag; }
  void SetEcho(bool anOnFlag) { myEchoFlag = anOnFlag; }

  // ---- Display, input and key binds ------------------------------------------------------------------
  bool SetFont(const char* aTextureName, const char* aDescriptionName);
  KR_ConsoleFont* GetFont() const { return myFont; }
  void SetState(int aState);
  int GetState() const { return myState; }
  // 0, 1, 2, 0, ...: cycling never reaches the whole screen.
  void CycleState();
  // At most 15 characters; receives the input line as its one argument.
  void SetPromptFormat(const char* aFormat);
  void SetCursorBlink(bool anEnabledFlag, char aChar0, char aChar1, float anInterval);
  void Scroll(int aDeltaLines);
  int GetScrollOffset() const { return myScrollOffset; }
  // The strip's height in pixels for the current state (0 without a
  // renderer or a font).
  int GetBaseHeight() const;
  // Once per frame: binds, blinking, typing, editing keys, tracked names.
  void Update();
  void Draw();
  void HandleChar(int aCharacter);
  bool CompleteTab(const KC_GrowingArray<KC_String>& someCandidates);
  const KC_String& GetInputLine() const { return myInputLine; }
  int GetCursor() const { return myCursor; }
  int GetNumBinds() const { return myBinds.Count(); }
  const KR_ConsoleBind& GetBind(int anIndex) const { return *myBinds[anIndex]; }

private:
  KR_Console(const KR_Console&) = delete;
  KR_Console& operator=(const KR_Console&) = delete;

  friend class KR_ConsoleBuiltins;
  friend class KR_ConsoleBindCommands;

  void RegisterBuiltins();
  void RegisterBindCommands();
  void AddCommandRecord(const KR_ConsoleCommand& aCommand);
  void ResetTabState();
  void RemoveTrackedOutput(int aCount);
  void RunTrackedNames();
  void FireBinds();
  void HandleEditingKeys();
  void CompleteTabForInput();
  bool CollectFileCandidates(const KC_String& aTypedText, KC_GrowingArray<KC_String>& anOut);

  KC_GrowingArray<KR_ConsoleBind*> myBinds;
  bool myEchoFlag;
  KR_ConsoleFont* myFont;
  int myState;
  KC_GrowingArray<KR_ConsoleAlias*> myAliases;
  KC_GrowingArray<KR_ConsoleMacro*> myMacros;
  KC_GrowingArray<KC_String> myUnhandledCommands;
  bool myRecordingFlag;
  KR_ConsoleTextBuffer myTextLines;
  mutable KC_StaticCircularArray<KC_String, MAX_HISTORY> myHistory;
  int myHistoryIndex;
  KC_String myInputLine;
  int myTabFragmentLength;
  int myTabWordStart;
  int myTabLastCandidate;
  int myScrollOffset;
  KC_GrowingArray<KC_String> myTrackedNames;
  KC_GrowingArray<KR_ConsoleVariable> myVariables;
  KC_GrowingArray<KR_ConsoleCommand> myCommands;
  KC_GrowingArray<KC_String> myNoSplitPrefixes;
  KF_File* myLogFile;
  char myPromptFormat[PROMPT_SIZE];
  int myTrackedLineCount;
  int myTrackedLinesAdded;
  bool myCursorBlinkFlag;
  char myCursorChars[2];
  int myCursorPhase;
  float myLastBlinkTime;
  float myBlinkInterval;
  int myTabMode;
  KT_Mutex myMutex;
  int myCursor;
  double myLastCursorMoveTime;
};
