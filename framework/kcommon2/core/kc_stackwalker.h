// Call stacks as text: the stack walker turns the calling thread's stack,
// another thread's, or a crashed thread's into lines of function, source file
// and line, for the crash handler, failed assertions and deadlock reports.
// KC_CallStackFrames keeps a few return addresses to describe later.
#pragma once

#include <cstdint>

struct OS_CrashInfo;

class KC_StackWalker
{
public:
  enum
  {
    // Builds its own symbol search path (kept for the option word's meaning;
    // the program's own debug information needs none here).
    OPTION_BUILD_SEARCH_PATH = 16,
    DEFAULT_OPTIONS = 63,
    MAX_FRAMES = 65,
    OUTPUT_SIZE = 8192,
    TEXT_SIZE = 1024,
  };

  struct Frame
  {
    uint64_t myAddress;
    char myName[TEXT_SIZE];
    char myUndecoratedName[TEXT_SIZE];      // the name only
    char myFullyUndecoratedName[TEXT_SIZE];  // with its parameters
    int myLineNumber;
    char myLineFileName[TEXT_SIZE];
    char myModuleName[TEXT_SIZE];
  };

  explicit KC_StackWalker(int someOptions = DEFAULT_OPTIONS, const char* anExtraSearchPath = nullptr);
  virtual ~KC_StackWalker();

  KC_StackWalker(const KC_StackWalker&) = delete;
  KC_StackWalker& operator=(const KC_StackWalker&) = delete;

  // Loads the unwinder and the symbol session (once per walker).
  bool LoadSymbols();

  // Writes the call stack into anOut (OUTPUT_SIZE bytes): of aCrash's
  // failing thread from its fault when given, else of the thread with kernel
  // id aThreadId (0: the calling thread, from its caller on). False when the
  // other thread's stack cannot be read.
  bool CaptureCallStack(char* anOut, uint32_t aThreadId = 0, const OS_CrashInfo* aCrash = nullptr);

  int GetOptions() const { return myOptions; }

protected:
  // Called once the symbols are loaded, and for the program's own file.
  virtual void SymbolsReady() {}
  virtual void ModuleLoaded(const char* /*aModuleName*/) {}
  // One line per frame: "file (line): function" or, without line
  // information, "address (module): (filename not available): function".
  virtual void FrameFound(const Frame& aFrame);
  // "ERROR: function, GetLastError: error (Address: 0xaddress)".
  virtual void SymbolCallFailed(const char* aFunction, int anError, uint64_t anAddress);
  // Appends to the output while the result stays below OUTPUT_SIZE bytes;
  // text that does not fit is dropped whole.
  virtual void Emit(const char* aText);

private:
  void WalkFrames(const uint64_t* someAddresses, int aCount, bool aFirstIsExact);

  int myOptions;
  char* myExtraSearchPath;
  bool mySymbolsLoadedFlag;
  char* myOutput;
  int myOutputUsed;
};

// Up to ten return addresses of the calling thread, to be described later.
class KC_CallStackFrames
{
public:
  enum { MAX_FRAMES = 10 };

  KC_CallStackFrames();
  ~KC_CallStackFrames();
  KC_CallStackFrames(const KC_CallStackFrames&) = delete;
  KC_CallStackFrames& operator=(const KC_CallStackFrames&) = delete;

  // Keeps the caller's return addresses, innermost first, without the
  // innermost frame (the caller itself).
  void Capture();
  int GetCount() const { return myCount; }
  uint64_t GetAddress(int anIndex) const;

  // "file(line): function" of entry anIndex; "" for an index out of range.
  static void DescribeFrame(char* anOut, int anOutSize, const KC_CallStackFrames& someFrames, int anIndex);

private:
  int myCount;
  uint64_t* myAddresses;
};

// The process-wide walker: created at start-up by the crash handler's
// installer, deleted at exit.
void KC_CreateStackWalker();
void KC_DestroyStackWalker();
KC_StackWalker* KC_GetStackWalker();

// The shared call-stack text (8,192 bytes) that failed assertions and the
// crash handler fill.
char* KC_GetSharedCallStackText();

// Captures the calling thread's call stack with a temporary walker and sends
// it to the debug listeners.
bool KC_LogCurrentCallStack();
