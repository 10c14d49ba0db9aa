#include "kc_stackwalker.h"

#include "kc_debug.h"
#include "kc_fastalloc.h"
#include "kt_mutex.h"
#include "os_process.h"
#include "os_signals.h"
#include "os_stackwalk.h"
#include "os_thread.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace
{
  KC_StackWalker* locProcessWalker = nullptr;
  char locSharedCallStackText[KC_StackWalker::OUTPUT_SIZE];

  // The small-block allocator is not locked; the frame arrays are its users.
  KT_Mutex& locFramesMutex()
  {
    static KT_Mutex* locMutex = new KT_Mutex();
    return *locMutex;
  }

  void locCopy(char* aTarget, const char* aSource)
  {
    snprintf(aTarget, KC_StackWalker::TEXT_SIZE, "%s", aSource ? aSource : "");
  }

  // The name without its parameter list: "A::B(int) const" -> "A::B".
  void locNameOnly(char* aTarget, const char* aFullName)
  {
    locCopy(aTarget, aFullName);
    int locDepth = 0;
    for (char* locAt = aTarget; *locAt; ++locAt)
    {
      if (*locAt == '<')
        ++locDepth;
      else if (*locAt == '>' && locDepth > 0)
        --locDepth;
      else if (*locAt == '(' && locDepth == 0 && locAt != aTarget)
      {
        *locAt = 0;
        return;
      }
    }
  }
}

KC_StackWalker::KC_StackWalker(int someOptions, const char* anExtraSearchPath)
  : myOptions(someOptions), myExtraSearchPath(nullptr), mySymbolsLoadedFlag(false), myOutput(nullptr), myOutputUsed(0)
{
  if (anExtraSearchPath && anExtraSearchPath[0])
  {
    size_t locLength = strlen(anExtraSearchPath);
    myExtraSearchPath = new char[locLength + 1];
    memcpy(myExtraSearchPath, anExtraSearchPath, locLength + 1);
  }
}

KC_StackWalker::~KC_StackWalker()
{
  delete[] myExtraSearchPath;
}

bool KC_StackWalker::LoadSymbols()
{
  if (mySymbolsLoadedFlag)
    return true;
  // Names still come from the dynamic symbol table when the debug
  // information reader fails, so a walk is possible either way.
  OS_LoadSymbols();
  mySymbolsLoadedFlag = true;
  SymbolsReady();
  const std::string locProgram = OS_GetExecutablePath();
  if (!locProgram.empty())
    ModuleLoaded(locProgram.c_str());
  return true;
}

__attribute__((noinline)) bool KC_StackWalker::CaptureCallStack(char* anOut, uint32_t aThreadId, const OS_CrashInfo* aCrash)
{
  if (!anOut)
    return false;
  anOut[0] = 0;
  myOutput = anOut;
  myOutputUsed = 0;
  if (!LoadSymbols())
    return false;

  uint64_t locFrames[MAX_FRAMES];
  int locCount = 0;
  bool locFirstIsExact = false;
  if (aCrash)
  {
    locCount = OS_CaptureStackFrom(aCrash->myStackStart, aCrash->myStackStartIsExact, locFrames, MAX_FRAMES);
    locFirstIsExact = aCrash->myStackStartIsExact;
  }
  else if (aThreadId == 0 || aThreadId == OS_GetCurrentThreadId())
    locCount = OS_CaptureStack(locFrames, MAX_FRAMES, 1);
  else if (!OS_CaptureThreadStack(aThreadId, locFrames, MAX_FRAMES, &locCount))
  {
    myOutput = nullptr;
    return false;
  }
  WalkFrames(locFrames, locCount, locFirstIsExact);
  myOutput = nullptr;
  return true;
}

void KC_StackWalker::WalkFrames(const uint64_t* someAddresses, int aCount, bool aFirstIsExact)
{
  static thread_local Frame locFrame;
  uint64_t locPrevious = 0;
  for (int i = 0; i < aCount && i < MAX_FRAMES; ++i)
  {
    const uint64_t locAddress = someAddresses[i];
    if (i > 0 && locAddress == locPrevious)
    {
      SymbolCallFailed("StackWalk64-Endless-Callstack!", 0, locAddress);
      return;
    }
    locPrevious = locAddress;
    if (locAddress == 0)
      return;

    OS_FrameSymbol locSymbol;
    const bool locFound = OS_LookupFrame(locAddress, !(i == 0 && aFirstIsExact), locSymbol);
    memset(&locFrame, 0, sizeof(locFrame));
    locFrame.myAddress = locAddress;
    if (locFound)
    {
      locCopy(locFrame.myName, locSymbol.myFunction);
      locCopy(locFrame.myFullyUndecoratedName, locSymbol.myFunction);
      locNameOnly(locFrame.myUndecoratedName, locSymbol.myFunction);
    }
    else
      SymbolCallFailed("SymGetSymFromAddr64", 0, locAddress);
    if (locSymbol.myFile[0])
    {
      locCopy(locFrame.myLineFileName, locSymbol.myFile);
      locFrame.myLineNumber = locSymbol.myLine;
    }
    if (locSymbol.myModule[0])
      locCopy(locFrame.myModuleName, locSymbol.myModule);
    else
      SymbolCallFailed("SymGetModuleInfo64", 0, locAddress);
    FrameFound(locFrame);
  }
}

void KC_StackWalker::FrameFound(const Frame& aFrame)
{
  if (aFrame.myAddress == 0)
    return;
  const char* locFunction = aFrame.myFullyUndecoratedName[0] ? aFrame.myFullyUndecoratedName
                            : aFrame.myUndecoratedName[0]    ? aFrame.myUndecoratedName
                            : aFrame.myName[0]               ? aFrame.myName
                                                             : "(function-name not available)";
  char locLine[3 * TEXT_SIZE + 64];
  if (aFrame.myLineFileName[0])
    snprintf(locLine, sizeof(locLine), "%s (%d): %s\n", aFrame.myLineFileName, aFrame.myLineNumber, locFunction);
  else
    snprintf(locLine, sizeof(locLine), "%p (%s): %s: %s\n", (void*)(uintptr_t)aFrame.myAddress,
             aFrame.myModuleName[0] ? aFrame.myModuleName : "(module-name not available)", "(filename not available)",
             locFunction);
  Emit(locLine);
}

void KC_StackWalker::SymbolCallFailed(const char* aFunction, int anError, uint64_t anAddress)
{
  if (anAddress == 0xCCCCCCCCu)
    return;
  char locLine[256];
  snprintf(locLine, sizeof(locLine), "ERROR: %s, GetLastError: %d (Address: 0x%llx)\n", aFunction, anError,
           (unsigned long long)anAddress);
  Emit(locLine);
}

void KC_StackWalker::Emit(const char* aText)
{
  if (!myOutput || !aText)
    return;
  const int locLength = (int)strlen(aText);
  if (myOutputUsed + locLength >= OUTPUT_SIZE)
    return;
  memcpy(myOutput + myOutputUsed, aText, (size_t)locLength + 1);
  myOutputUsed += locLength;
}

// ---- Frame arrays ----------------------------------------------------------------

KC_CallStackFrames::KC_CallStackFrames() : myCount(0), myAddresses(nullptr)
{
}

KC_CallStackFrames::~KC_CallStackFrames()
{
  if (myAddresses)
  {
    KT_MutexLock locLock(locFramesMutex());
    KC_FastAlloc::Free(myAddresses);
  }
}

__attribute__((noinline)) void KC_CallStackFrames::Capture()
{
  uint64_t locFrames[MAX_FRAMES];
  // Skips this call's caller: the frame that asked for its own stack.
  int locCount = OS_CaptureStack(locFrames, MAX_FRAMES, 1);
  KT_MutexLock locLock(locFramesMutex());
  if (!myAddresses)
    myAddresses = (uint64_t*)KC_FastAlloc::Allocate(sizeof(uint64_t) * MAX_FRAMES);
  if (!myAddresses)
  {
    myCount = 0;
    return;
  }
  memcpy(myAddresses, locFrames, sizeof(uint64_t) * (size_t)locCount);
  myCount = locCount;
}

uint64_t KC_CallStackFrames::GetAddress(int anIndex) const
{
  return (anIndex >= 0 && anIndex < myCount) ? myAddresses[anIndex] : 0;
}

void KC_CallStackFrames::DescribeFrame(char* anOut, int anOutSize, const KC_CallStackFrames& someFrames, int anIndex)
{
  if (!anOut || anOutSize <= 0)
    return;
  anOut[0] = 0;
  const uint64_t locAddress = someFrames.GetAddress(anIndex);
  if (!locAddress)
    return;
  OS_FrameSymbol locSymbol;
  OS_LookupFrame(locAddress, true, locSymbol);
  snprintf(anOut, (size_t)anOutSize, "%s(%d): %s", locSymbol.myFile, locSymbol.myLine,
           locSymbol.myFunction[0] ? locSymbol.myFunction : "(function-name not available)");
}

// ---- The process-wide walker -----------------------------------------------------

void KC_CreateStackWalker()
{
  if (locProcessWalker)
    return;
  locProcessWalker = new KC_StackWalker(KC_StackWalker::DEFAULT_OPTIONS);
  locProcessWalker->LoadSymbols();
}

void KC_DestroyStackWalker()
{
  delete locProcessWalker;
  locProcessWalker = nullptr;
}

KC_StackWalker* KC_GetStackWalker()
{
  return locProcessWalker;
}

char* KC_GetSharedCallStackText()
{
  return locSharedCallStackText;
}

bool KC_LogCurrentCallStack()
{
  KC_StackWalker locWalker(KC_StackWalker::DEFAULT_OPTIONS);
  static thread_local char locText[KC_StackWalker::OUTPUT_SIZE];
  if (!locWalker.CaptureCallStack(locText))
    return false;
  KC_Debug::SendToDebugListeners(locText);
  return true;
}
