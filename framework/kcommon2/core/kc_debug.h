// The logging hub: code reports through a position tracer that knows the
// reporting file, function and line. Debug text goes to the debug listeners;
// errors go to the error listeners as a framed block and to the XML error log.
// The hub also keeps what makes an error report useful (the last opened files,
// the recently accessed Zek members), named statistics written at exit, ten
// alternative debug files and a description of the machine.
#pragma once

#include <cstdint>

class KC_DebugListener;

class KC_Debug
{
public:
  // Built in place by the KC_DEBUG, KC_DEBUG_EXTRA and KC_ERROR macros.
  class InternalPosTracer
  {
  public:
    InternalPosTracer(int aKind, const char* aFile, const char* aFunction, unsigned aLine)
      : myKind(aKind), myFile(aFile), myFunction(aFunction), myLine(aLine) {}
    // A null format sends only the position.
    void operator()(const char* aFormat, ...) const __attribute__((format(printf, 2, 3)));

    int myKind;          // 0 debug, 1 extra debug, 2 error
    const char* myFile;
    const char* myFunction;
    unsigned myLine;
  };

  enum { MAXLISTENERS = 32, NUM_ALTDBGS = 10 };

  // Starts the hub once. A null or empty name switches that output off; the
  // XML error log is named after the error file. False when a listener
  // cannot be registered.
  static bool Init(const char* aDebugFile, const char* anErrorFile, bool aStderrSwitch, bool aDebuggerSwitch,
                   bool anAppendFlag, const char* aStatisticsFile);
  // Closes and deletes every listener still registered, the XML log and the
  // alternative files, and writes the statistics.
  static void Shutdown();
  static bool IsInited();

  static void DebugMessage(const char* aFormat, ...) __attribute__((format(printf, 1, 2)));
  static void ErrorMessage(const char* aFormat, ...) __attribute__((format(printf, 1, 2)));
  static void DebugPosition(const char* aFile, const char* aFunction, unsigned aLine);
  static void SendToDebugListeners(const char* aText);
  // Writes one error block to the error listeners and the XML error log.
  static void ErrorOutput(const char* aMessage, const char* aPrefix);
  // Shows a "Serious error!" box with the text (through the fatal-error box
  // hook; standard error when there is none), with the game window hidden.
  static void SeriousError(const char* aFormat, ...) __attribute__((format(printf, 1, 2)));

  typedef void (*ErrorCallback)(const char* aText);
  static void SetErrorCallback(ErrorCallback aCallback);
  static void CallbackMessage(const char* aFormat, ...) __attribute__((format(printf, 1, 2)));

  // The window SeriousError hides while its box is up, and how to hide and
  // show it (the UI layer registers both; none by default).
  typedef void (*ShowWindowFunction)(void* aWindow, bool aShowFlag);
  static void RegisterGameWindow(void* aWindow, ShowWindowFunction aShowFunction);

  static bool OpenAltDebugFile(int anIndex, const char* aPath);
  static void AltDebugMessage(int anIndex, const char* aFormat, ...) __attribute__((format(printf, 2, 3)));

  static void FlushAll();

  static bool AddDebugListener(KC_DebugListener* aListener);
  static bool AddErrorListener(KC_DebugListener* aListener);
  // The listener is never called again once these return; its owner deletes it.
  static bool RemoveDebugListener(KC_DebugListener* aListener);
  static bool RemoveErrorListener(KC_DebugListener* aListener);

  // Error context; nothing before Init.
  static void SetLastOpenedZekFile(const char* aName);
  static void ZekMemberAccessed(const char* aPath);
  static void FileOpened(const char* aName, int aByteCount, bool aForWritingFlag, int aMilliseconds);

  // The file-open log.
  static void CreateFileOpenListener(const char* aPath);
  static void PrintToFileOpenListener(const char* aText);
  // Keeps the calling thread's file opens out of the file-open log; returns
  // the previous setting.
  static bool SetThreadFileLogSuppressed(bool anOnFlag);

  // Only while Init was given a statistics file.
  static void AddStatistic(const char* aName, int aValue);
  static void AddStatisticFloat(const char* aName, float aValue);

  static const char* GetSystemInfoText();
  static const char* GetOSName();
  static const char* GetLanguageName();
  static const char* GetCountryName();
  // EAX, EBX, ECX and EDX of a leaf of the processor identification (all 0
  // for a leaf the processor does not have).
  static void CpuId(uint32_t aLeaf, uint32_t someRegisters[4]);

  // The names given to Init (empty when none): the crash handler copies them.
  static const char* GetDebugFileName();
  static const char* GetErrorFileName();
  static const char* GetXmlErrorLogFileName();
};

// How loud to be, from quiet to final:
// - KC_DEBUG: what happened and is worth knowing later (a file opened, a
//   fallback taken, a retry); nothing is wrong.
// - KC_ERROR: an attempt failed because of outside data or the machine (a
//   missing or malformed file, a refused device); log one error saying what
//   was attempted and why, then return false or null. The caller decides.
// - KC_Assert (through the assertion macros): a broken invariant of the code
//   itself, never bad input; the process ends.
// - KC_Debug::SeriousError / KC_ShowFatalError: the user must be told now
//   because the program cannot carry on sensibly (no device, no data folder).
// - The renderer's last error (KR_SETERROR, kr_error.h): set beside KC_ERROR
//   where a renderer resource cannot be made, so that callers that try
//   variants can read the code and the info text after the failure.
#define KC_DEBUG KC_Debug::InternalPosTracer(0, __FILE__, __func__, __LINE__)
#define KC_DEBUG_EXTRA KC_Debug::InternalPosTracer(1, __FILE__, __func__, __LINE__)
#define KC_ERROR KC_Debug::InternalPosTracer(2, __FILE__, __func__, __LINE__)
