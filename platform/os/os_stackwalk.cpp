/*
 * Turns stacks into addresses and addresses into names in two separate steps. Capture relies on
 * backtrace(), run on the thread whose stack is wanted; another thread is made to run it inside a
 * signal handler, and the result passes through one shared request slot. Lookup goes through a
 * libdwfl session that is opened on first use and guarded by locSessionMutex, then falls back to
 * dladdr for whatever is still empty. Loading symbols up front is optional for correctness, but it
 * moves the expensive first-time work out of a crash.
 */
#include "os_stackwalk.h"

#include "os_thread.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <dlfcn.h>
#include <elfutils/libdwfl.h>
#include <execinfo.h>
#include <fcntl.h>
#include <mutex>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

namespace
{
  // ---- Symbol session ------------------------------------------------------

  // Separate debug files only from where the system installs them, by build
  // id. The reader's standard search may ask a debug-information server
  // over the network, which a crash report must never do.
  int locFindLocalDebugInfo(Dwfl_Module* aModule, void**, const char*, Dwarf_Addr, const char*, const char*, GElf_Word,
                            char** aDebugInfoFileName)
  {
    // The first build id byte names the directory and the rest name the file: bytes ab cd ef give
    // .build-id/ab/cdef.debug.
    const unsigned char* locBits = nullptr;
    GElf_Addr locAddress = 0;
    const int locLength = dwfl_module_build_id(aModule, &locBits, &locAddress);
    // Covers a failed or absent id as well as one too short to leave a file name. The upper bound
    // keeps the path inside locPath: 28 characters of prefix, 126 digits and ".debug" make 160
    // plus the terminator.
    if (locLength < 2 || locLength > 64 || !locBits)
      return -1;
    char locPath[256];
    const char* locDigits = "0123456789abcdef";
    int locAt = snprintf(locPath, sizeof(locPath), "/usr/lib/debug/.build-id/%c%c/", locDigits[locBits[0] >> 4],
                         locDigits[locBits[0] & 15]);
    for (int i = 1; i < locLength; ++i)
    {
      locPath[locAt++] = locDigits[locBits[i] >> 4];
      locPath[locAt++] = locDigits[locBits[i] & 15];
    }
    snprintf(locPath + locAt, sizeof(locPath) - (size_t)locAt, ".debug");
    const int locFd = open(locPath, O_RDONLY | O_CLOEXEC);
    // libdwfl takes over both the descriptor and the name and frees the latter, hence the heap
    // copy.
    if (locFd >= 0 && aDebugInfoFileName)
      *aDebugInfoFileName = strdup(locPath);
    return locFd;
  }

  const Dwfl_Callbacks locCallbacks = {
    dwfl_linux_proc_find_elf,
    locFindLocalDebugInfo,
    nullptr,
    nullptr,
  };

  // The reader is not thread-safe. Lookups wait a bounded time for it, so
  // that a thread that crashed while holding it cannot stall a crash report.
  std::timed_mutex locSessionMutex;
  Dwfl* locSession = nullptr;
  // Remembers a failed opening too, so that later lookups go straight to the fallback instead of
  // repeating it. OS_UnloadSymbols clears it.
  bool locSessionTried = false;
  std::atomic<bool> locUnwinderLoaded{false};

  // Also used to refresh an open session: modules not reported again between begin and end are
  // dropped, so the session follows the current mappings of the process.
  bool locReportModules(Dwfl* aSession)
  {
    dwfl_report_begin(aSession);
    int locResult = dwfl_linux_proc_report(aSession, getpid());
    dwfl_report_end(aSession, nullptr, nullptr);
    return locResult == 0;
  }

  // Caller holds locSessionMutex.
  Dwfl* locGetSession()
  {
    if (locSession || locSessionTried)
      return locSession;
    locSessionTried = true;
    Dwfl* locNew = dwfl_begin(&locCallbacks);
    if (!locNew)
      return nullptr;
    if (!locReportModules(locNew))
    {
      dwfl_end(locNew);
      return nullptr;
    }
    locSession = locNew;
    return locSession;
  }

  // aTarget must be a field of OS_SYMBOL_TEXT_SIZE characters; longer text is cut to 1023 and
  // still terminated. A null source gives an empty string.
  void locCopyText(char* aTarget, const char* aSource)
  {
    if (!aSource)
    {
      aTarget[0] = 0;
      return;
    }
    snprintf(aTarget, OS_SYMBOL_TEXT_SIZE, "%s", aSource);
  }

  // Names that do not demangle, such as those of C functions, are kept as they are. The demangler
  // allocates its result, so it is freed here after the copy.
  void locSetFunction(OS_FrameSymbol& anOut, const char* aMangled)
  {
    int locStatus = -1;
    char* locDemangled = abi::__cxa_demangle(aMangled, nullptr, nullptr, &locStatus);
    locCopyText(anOut.myFunction, locStatus == 0 && locDemangled ? locDemangled : aMangled);
    free(locDemangled);
  }

  const char* locBaseName(const char* aPath)
  {
    const char* locSlash = strrchr(aPath, '/');
    return locSlash ? locSlash + 1 : aPath;
  }

  // ---- Walking another thread ----------------------------------------------

  // One request at a time: the requester names the thread, the thread walks
  // its own stack in the signal handler and publishes the result.
  enum { REQUEST_IDLE = 0, REQUEST_POSTED = 1, REQUEST_WRITING = 2, REQUEST_DONE = 3 };
  enum { MAX_REMOTE_FRAMES = 128 };
  std::mutex locRequestMutex;
  // Runs IDLE, POSTED, WRITING, DONE and back to IDLE. The frames and the count are plain
  // variables: the handler writes them in WRITING, and the requester reads them after it has seen
  // DONE.
  std::atomic<int> locRequestState{REQUEST_IDLE};
  std::atomic<uint32_t> locRequestThread{0};
  uint64_t locRequestFrames[MAX_REMOTE_FRAMES];
  int locRequestCount = 0;
  bool locRequestHandlerInstalled = false;

  // A function because SIGRTMIN is a run-time value in glibc, not a constant.
  int locRequestSignal()
  {
    return SIGRTMIN + 4;
  }

  void locRequestHandler(int, siginfo_t*, void* aContext)
  {
    if (locRequestThread.load() != OS_GetCurrentThreadId())
      return;
    int locExpected = REQUEST_POSTED;
    // Claims the request. A signal delivered after the requester gave up finds IDLE here and
    // leaves the shared array alone.
    if (!locRequestState.compare_exchange_strong(locExpected, REQUEST_WRITING))
      return;
    const ucontext_t* locContext = (const ucontext_t*)aContext;
    // Starting at the interrupted instruction leaves the handler's own frames out of the result.
    uint64_t locPc = locContext ? (uint64_t)locContext->uc_mcontext.gregs[REG_RIP] : 0;
    locRequestCount = OS_CaptureStackFrom(locPc, true, locRequestFrames, MAX_REMOTE_FRAMES);
    locRequestState.store(REQUEST_DONE);
  }
}

bool OS_LoadSymbols()
{
  if (!locUnwinderLoaded.exchange(true))
  {
    // The first walk loads the unwinder library; doing it now keeps that
    // out of a crash.
    void* locFrames[4];
    backtrace(locFrames, 4);
  }
  std::lock_guard<std::timed_mutex> locLock(locSessionMutex);
  return locGetSession() != nullptr;
}

void OS_UnloadSymbols()
{
  std::lock_guard<std::timed_mutex> locLock(locSessionMutex);
  if (locSession)
    dwfl_end(locSession);
  locSession = nullptr;
  // Lets the next load or lookup open a fresh session.
  locSessionTried = false;
}

// Must stay out of line, since __builtin_return_address(0) has to be the address in the caller.
__attribute__((noinline)) int OS_CaptureStack(uint64_t* someAddresses, int aMax, int aSkip)
{
  enum { MAX_FRAMES = 256 };
  void* locFrames[MAX_FRAMES];
  if (aMax <= 0 || aSkip < 0)
    return 0;
  // The walk starts at this call's return address: unwinders that add
  // frames of their own on top (a sanitizer's) are passed over that way.
  const uint64_t locCaller = (uint64_t)(uintptr_t)__builtin_return_address(0);
  int locFound = backtrace(locFrames, MAX_FRAMES);
  // Used when the caller's address is not in the walk: entry 0 is then taken to be this function.
  // With the caller at index 1, aSkip 2 and aMax 4, entries 3 to 6 are returned.
  int locFirst = 1;
  for (int i = 0; i < locFound; ++i)
    if ((uint64_t)(uintptr_t)locFrames[i] == locCaller)
    {
      locFirst = i;
      break;
    }
  int locCount = 0;
  for (int i = locFirst + aSkip; i < locFound && locCount < aMax; ++i)
    someAddresses[locCount++] = (uint64_t)(uintptr_t)locFrames[i];
  return locCount;
}

__attribute__((noinline)) int OS_CaptureStackFrom(uint64_t aStart, bool anIsExact, uint64_t* someAddresses, int aMax)
{
  enum { MAX_FRAMES = 256 };
  void* locFrames[MAX_FRAMES];
  if (aMax <= 0)
    return 0;
  int locFound = backtrace(locFrames, MAX_FRAMES);
  int locFirst = -1;
  for (int i = 0; i < locFound && locFirst < 0; ++i)
  {
    uint64_t locAddress = (uint64_t)(uintptr_t)locFrames[i];
    // With anIsExact, an entry one past aStart matches too: for 0x1000 both 0x1000 and 0x1001 do.
    // The entry is copied as found, so the first result may be aStart + 1.
    if (locAddress == aStart || (anIsExact && locAddress == aStart + 1))
      locFirst = i;
  }
  int locCount = 0;
  if (locFirst < 0)
  {
    someAddresses[locCount++] = aStart;
    locFirst = 1;
  }
  for (int i = locFirst; i < locFound && locCount < aMax; ++i)
    someAddresses[locCount++] = (uint64_t)(uintptr_t)locFrames[i];
  return locCount;
}

bool OS_CaptureThreadStack(uint32_t aThreadId, uint64_t* someAddresses, int aMax, int* aCount)
{
  if (aCount)
    *aCount = 0;
  if (aMax <= 0)
    return false;
  // No signal is needed for the calling thread. The result then begins inside this function, as
  // aSkip is 0.
  if (aThreadId == OS_GetCurrentThreadId())
  {
    int locCount = OS_CaptureStack(someAddresses, aMax, 0);
    if (aCount)
      *aCount = locCount;
    return true;
  }

  std::lock_guard<std::mutex> locLock(locRequestMutex);
  // Installed once for the process, under locRequestMutex; a failure is tried again by the next
  // request. SA_RESTART lets many interrupted system calls of the target resume, and SA_ONSTACK
  // uses its alternate stack if it has one.
  if (!locRequestHandlerInstalled)
  {
    struct sigaction locAction;
    memset(&locAction, 0, sizeof(locAction));
    locAction.sa_sigaction = &locRequestHandler;
    locAction.sa_flags = SA_SIGINFO | SA_RESTART | SA_ONSTACK;
    sigemptyset(&locAction.sa_mask);
    if (sigaction(locRequestSignal(), &locAction, nullptr) != 0)
      return false;
    locRequestHandlerInstalled = true;
  }

  // The count and thread id are set before POSTED, and the signal goes out last, so the handler
  // finds a complete request.
  locRequestCount = 0;
  locRequestThread.store(aThreadId);
  locRequestState.store(REQUEST_POSTED);
  // tgkill names the process as well, so an id that now belongs to a thread of another process
  // fails here.
  if (syscall(SYS_tgkill, getpid(), (pid_t)aThreadId, locRequestSignal()) != 0)
  {
    locRequestState.store(REQUEST_IDLE);
    return false;
  }

  // A thread that runs, sleeps or waits answers within microseconds; one
  // that blocks the signal never does, and the request is withdrawn.
  const auto locDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (locRequestState.load() != REQUEST_DONE)
  {
    if (std::chrono::steady_clock::now() > locDeadline)
    {
      // Withdrawal succeeds only while the handler has not started. If it is already WRITING, the
      // exchange fails and the loop waits on for DONE, because returning would free the shared
      // array for another request while it is being filled.
      int locExpected = REQUEST_POSTED;
      if (locRequestState.compare_exchange_strong(locExpected, REQUEST_IDLE))
        return false;
    }
    usleep(200);
  }
  // Limited by both sides: aMax 32 cuts a walk of 100 frames to 32, while aMax 500 still yields at
  // most MAX_REMOTE_FRAMES.
  int locCount = locRequestCount < aMax ? locRequestCount : aMax;
  memcpy(someAddresses, locRequestFrames, sizeof(uint64_t) * (size_t)locCount);
  locRequestState.store(REQUEST_IDLE);
  if (aCount)
    *aCount = locCount;
  return true;
}

bool OS_LookupFrame(uint64_t anAddress, bool anIsReturnAddress, OS_FrameSymbol& anOut)
{
  // Cleared first, so that each field is a valid string on every return and the fallback below can
  // tell what is missing.
  anOut.myFunction[0] = 0;
  anOut.myFile[0] = 0;
  anOut.myLine = 0;
  anOut.myModule[0] = 0;
  if (anAddress == 0)
    return false;
  // A return address points behind its call; the call itself tells the
  // function and line the frame is at.
  const uint64_t locLookup = anIsReturnAddress ? anAddress - 1 : anAddress;

  std::unique_lock<std::timed_mutex> locLock(locSessionMutex, std::defer_lock);
  // On a time-out the session is skipped and dladdr alone supplies the names, without file or
  // line.
  if (locLock.try_lock_for(std::chrono::seconds(2)))
  {
    Dwfl* locDwfl = locGetSession();
    Dwfl_Module* locModule = locDwfl ? dwfl_addrmodule(locDwfl, (Dwarf_Addr)locLookup) : nullptr;
    if (locDwfl && !locModule)
    {
      // A library loaded after the session opened.
      locReportModules(locDwfl);
      locModule = dwfl_addrmodule(locDwfl, (Dwarf_Addr)locLookup);
    }
    if (locModule)
    {
      const char* locMainFile = nullptr;
      const char* locName = dwfl_module_info(locModule, nullptr, nullptr, nullptr, nullptr, nullptr, &locMainFile, nullptr);
      // The strings belong to the session, so they are copied while the lock is held.
      if (locMainFile)
        locCopyText(anOut.myModule, locBaseName(locMainFile));
      else if (locName)
        locCopyText(anOut.myModule, locBaseName(locName));
      const char* locSymbol = dwfl_module_addrname(locModule, (GElf_Addr)locLookup);
      if (locSymbol)
        locSetFunction(anOut, locSymbol);
      Dwfl_Line* locLine = dwfl_module_getsrc(locModule, (Dwarf_Addr)locLookup);
      if (locLine)
      {
        int locLineNumber = 0;
        const char* locFile = dwfl_lineinfo(locLine, nullptr, &locLineNumber, nullptr, nullptr, nullptr);
        if (locFile)
        {
          locCopyText(anOut.myFile, locFile);
          anOut.myLine = locLineNumber;
        }
      }
    }
    locLock.unlock();
  }

  // Fills just the fields the session left empty. dladdr knows dynamic symbols only, so a static
  // function may stay unnamed even though its module is found.
  if (!anOut.myFunction[0] || !anOut.myModule[0])
  {
    Dl_info locInfo;
    if (dladdr((void*)(uintptr_t)locLookup, &locInfo) != 0)
    {
      if (!anOut.myFunction[0] && locInfo.dli_sname)
        locSetFunction(anOut, locInfo.dli_sname);
      if (!anOut.myModule[0] && locInfo.dli_fname)
        locCopyText(anOut.myModule, locBaseName(locInfo.dli_fname));
    }
  }
  return anOut.myFunction[0] != 0;
}
