#include "os_signals.h"

#include "os_thread.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

namespace
{
  const int locFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT};
  const int locFatalSignalCount = (int)(sizeof(locFatalSignals) / sizeof(locFatalSignals[0]));

  std::atomic<OS_CrashCallback> locCallback{nullptr};
  std::atomic<bool> locInstalled{false};
  struct sigaction locPreviousActions[sizeof(locFatalSignals) / sizeof(locFatalSignals[0])];

  // The handler composes a report, formats texts and looks up symbols on this
  // stack, so it is far larger than the minimum a signal needs. Pages are
  // only touched when a fault really happens.
  const size_t locAltStackSize = 1024 * 1024;

  struct ThreadCrashStack
  {
    void* myMapping = nullptr;
    size_t myMappingSize = 0;

    ~ThreadCrashStack() { Release(); }

    bool Prepare()
    {
      if (myMapping)
        return true;
      size_t locPage = (size_t)sysconf(_SC_PAGESIZE);
      size_t locSize = locAltStackSize + locPage;
      void* locMapping = mmap(nullptr, locSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
      if (locMapping == MAP_FAILED)
        return false;
      // The lowest page stays inaccessible, so that an overflow of the
      // handler's own stack faults instead of writing into other memory.
      mprotect(locMapping, locPage, PROT_NONE);
      stack_t locStack;
      memset(&locStack, 0, sizeof(locStack));
      locStack.ss_sp = (char*)locMapping + locPage;
      locStack.ss_size = locAltStackSize;
      locStack.ss_flags = 0;
      if (sigaltstack(&locStack, nullptr) != 0)
      {
        munmap(locMapping, locSize);
        return false;
      }
      myMapping = locMapping;
      myMappingSize = locSize;
      return true;
    }

    void Release()
    {
      if (!myMapping)
        return;
      stack_t locCurrent;
      if (sigaltstack(nullptr, &locCurrent) == 0 && (locCurrent.ss_flags & SS_ONSTACK))
        return;  // never pull the stack away from under a running handler
      stack_t locDisable;
      memset(&locDisable, 0, sizeof(locDisable));
      locDisable.ss_flags = SS_DISABLE;
      sigaltstack(&locDisable, nullptr);
      munmap(myMapping, myMappingSize);
      myMapping = nullptr;
      myMappingSize = 0;
    }
  };

  thread_local ThreadCrashStack locThreadStack;

  // The x87 and SSE status words tell apart what the kernel reports with one
  // code: a denormal operand from an underflow, a stack fault from an
  // invalid operation.
  uint32_t locRefineFloatCode(uint32_t aCode, const ucontext_t* aContext)
  {
    if (!aContext || !aContext->uc_mcontext.fpregs)
      return aCode;
    const uint32_t locMxcsr = aContext->uc_mcontext.fpregs->mxcsr;
    const uint16_t locX87Status = aContext->uc_mcontext.fpregs->swd;
    const uint32_t locUnmaskedSse = (locMxcsr & 0x3Fu) & ~((locMxcsr >> 7) & 0x3Fu);
    if (aCode == OS_EXCEPTION_FLT_UNDERFLOW && (locUnmaskedSse & 0x02u) && !(locUnmaskedSse & 0x10u))
      return OS_EXCEPTION_FLT_DENORMAL_OPERAND;
    if (aCode == OS_EXCEPTION_FLT_INVALID_OPERATION && (locX87Status & 0x40u) && !(locUnmaskedSse & 0x01u))
      return OS_EXCEPTION_FLT_STACK_CHECK;
    return aCode;
  }

  void locEndWithDefaultAction(int aSignal)
  {
    // Blocked while this handler runs, the raised signal is delivered with
    // its default action as soon as the handler returns.
    signal(aSignal, SIG_DFL);
    raise(aSignal);
  }

  void locSignalHandler(int aSignal, siginfo_t* anInfo, void* aContext)
  {
    const ucontext_t* locContext = (const ucontext_t*)aContext;
    OS_CrashInfo locCrash;
    memset(&locCrash, 0, sizeof(locCrash));
    locCrash.mySignal = aSignal;
    locCrash.mySignalCode = anInfo ? anInfo->si_code : 0;
    locCrash.myThreadId = OS_GetCurrentThreadId();
    locCrash.myContext = aContext;
    uint64_t locStackPointer = 0;
    if (locContext)
    {
      locCrash.myAddress = (uint64_t)locContext->uc_mcontext.gregs[REG_RIP];
      locStackPointer = (uint64_t)locContext->uc_mcontext.gregs[REG_RSP];
    }
    locCrash.myAccess = OS_ACCESS_UNKNOWN;
    if ((aSignal == SIGSEGV || aSignal == SIGBUS) && anInfo)
    {
      locCrash.myFaultAddress = (uint64_t)(uintptr_t)anInfo->si_addr;
      if (locContext && aSignal == SIGSEGV)
      {
        // Page-fault error code: bit 1 a write, bit 4 an instruction fetch.
        const uint64_t locError = (uint64_t)locContext->uc_mcontext.gregs[REG_ERR];
        if (locError & 0x10u)
          locCrash.myAccess = OS_ACCESS_UNKNOWN;
        else
          locCrash.myAccess = (locError & 0x02u) ? OS_ACCESS_WRITE : OS_ACCESS_READ;
      }
    }
    locCrash.myCode = OS_CrashCodeFromSignal(aSignal, locCrash.mySignalCode, locCrash.myFaultAddress, locStackPointer);
    if (aSignal == SIGFPE)
      locCrash.myCode = locRefineFloatCode(locCrash.myCode, locContext);
    locCrash.myStackStart = locCrash.myAddress;
    locCrash.myStackStartIsExact = true;

    OS_CrashCallback locHandler = locCallback.load();
    if (locHandler)
      locHandler(locCrash);
    locEndWithDefaultAction(aSignal);
  }
}

bool OS_PrepareThreadCrashStack()
{
  return locThreadStack.Prepare();
}

void OS_ReleaseThreadCrashStack()
{
  locThreadStack.Release();
}

bool OS_InstallCrashSignals(OS_CrashCallback aCallback)
{
  locCallback.store(aCallback);
  if (locInstalled.load())
    return true;
  OS_PrepareThreadCrashStack();
  struct sigaction locAction;
  memset(&locAction, 0, sizeof(locAction));
  locAction.sa_sigaction = &locSignalHandler;
  locAction.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&locAction.sa_mask);
  bool locAllDone = true;
  for (int i = 0; i < locFatalSignalCount; ++i)
  {
    if (sigaction(locFatalSignals[i], &locAction, &locPreviousActions[i]) != 0)
      locAllDone = false;
  }
  locInstalled.store(true);
  return locAllDone;
}

void OS_RemoveCrashSignals()
{
  if (!locInstalled.load())
    return;
  for (int i = 0; i < locFatalSignalCount; ++i)
    sigaction(locFatalSignals[i], &locPreviousActions[i], nullptr);
  locInstalled.store(false);
  locCallback.store(nullptr);
}

bool OS_AreCrashSignalsInstalled()
{
  return locInstalled.load();
}

uint32_t OS_CrashCodeFromSignal(int aSignal, int aSignalCode, uint64_t aFaultAddress, uint64_t aStackPointer)
{
  switch (aSignal)
  {
    case SIGSEGV:
    {
      // A fault right at the stack pointer is the stack running into its
      // guard area; anything else is a bad access.
      const uint64_t locNear = 65536;
      if (aStackPointer != 0 && aFaultAddress + locNear >= aStackPointer && aFaultAddress <= aStackPointer + locNear)
        return OS_EXCEPTION_STACK_OVERFLOW;
      return OS_EXCEPTION_ACCESS_VIOLATION;
    }
    case SIGBUS:
      return aSignalCode == BUS_ADRALN ? OS_EXCEPTION_MISALIGNMENT : OS_EXCEPTION_IN_PAGE_ERROR;
    case SIGILL:
      return (aSignalCode == ILL_PRVOPC || aSignalCode == ILL_PRVREG) ? OS_EXCEPTION_PRIV_INSTRUCTION
                                                                       : OS_EXCEPTION_ILLEGAL_INSTRUCTION;
    case SIGFPE:
      switch (aSignalCode)
      {
        case FPE_INTDIV: return OS_EXCEPTION_INT_DIVIDE_BY_ZERO;
        case FPE_INTOVF: return OS_EXCEPTION_INT_OVERFLOW;
        case FPE_FLTDIV: return OS_EXCEPTION_FLT_DIVIDE_BY_ZERO;
        case FPE_FLTOVF: return OS_EXCEPTION_FLT_OVERFLOW;
        case FPE_FLTUND: return OS_EXCEPTION_FLT_UNDERFLOW;
        case FPE_FLTRES: return OS_EXCEPTION_FLT_INEXACT_RESULT;
        case FPE_FLTINV: return OS_EXCEPTION_FLT_INVALID_OPERATION;
        case FPE_FLTSUB: return OS_EXCEPTION_ARRAY_BOUNDS_EXCEEDED;
        default: return OS_EXCEPTION_FLT_INVALID_OPERATION;
      }
    case SIGTRAP:
      return aSignalCode == TRAP_TRACE ? OS_EXCEPTION_SINGLE_STEP : OS_EXCEPTION_BREAKPOINT;
    case SIGABRT:
      return OS_EXCEPTION_FATAL_APP_EXIT;
    case SIGINT:
      return OS_EXCEPTION_CTRL_C;
    default:
      // Outside the report's table: named as an unknown exception.
      return 0xE0000000u | (uint32_t)aSignal;
  }
}

__attribute__((noinline)) void OS_RunCrashHandover(uint32_t aCode)
{
  ucontext_t locContext;
  memset(&locContext, 0, sizeof(locContext));
  getcontext(&locContext);
  OS_CrashInfo locCrash;
  memset(&locCrash, 0, sizeof(locCrash));
  locCrash.myCode = aCode;
  locCrash.myThreadId = OS_GetCurrentThreadId();
  locCrash.myAccess = OS_ACCESS_UNKNOWN;
  locCrash.myAddress = (uint64_t)(uintptr_t)__builtin_return_address(0);
  locCrash.myStackStart = locCrash.myAddress;
  locCrash.myStackStartIsExact = false;
  locCrash.myContext = &locContext;
  OS_CrashCallback locHandler = locCallback.load();
  if (locHandler)
    locHandler(locCrash);
  _exit(3);
}
