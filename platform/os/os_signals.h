// Fatal faults of the process (bad memory accesses, floating-point and integer
// faults, illegal instructions, traps, aborts) routed to one crash callback
// that runs on the failing thread, on an alternate stack so that a stack
// overflow still reaches it. Each fault is named by the exception code the
// system's crash report knows; what the report says is the caller's business.
#pragma once

#include <cstdint>

// Exception codes of the crash report.
enum : uint32_t
{
  OS_EXCEPTION_GUARD_PAGE = 0x80000001u,
  OS_EXCEPTION_MISALIGNMENT = 0x80000002u,
  OS_EXCEPTION_BREAKPOINT = 0x80000003u,
  OS_EXCEPTION_SINGLE_STEP = 0x80000004u,
  OS_EXCEPTION_ACCESS_VIOLATION = 0xC0000005u,
  OS_EXCEPTION_IN_PAGE_ERROR = 0xC0000006u,
  OS_EXCEPTION_INVALID_HANDLE = 0xC0000008u,
  OS_EXCEPTION_ILLEGAL_INSTRUCTION = 0xC000001Du,
  OS_EXCEPTION_NONCONTINUABLE = 0xC0000025u,
  OS_EXCEPTION_INVALID_DISPOSITION = 0xC0000026u,
  OS_EXCEPTION_ARRAY_BOUNDS_EXCEEDED = 0xC000008Cu,
  OS_EXCEPTION_FLT_DENORMAL_OPERAND = 0xC000008Du,
  OS_EXCEPTION_FLT_DIVIDE_BY_ZERO = 0xC000008Eu,
  OS_EXCEPTION_FLT_INEXACT_RESULT = 0xC000008Fu,
  OS_EXCEPTION_FLT_INVALID_OPERATION = 0xC0000090u,
  OS_EXCEPTION_FLT_OVERFLOW = 0xC0000091u,
  OS_EXCEPTION_FLT_STACK_CHECK = 0xC0000092u,
  OS_EXCEPTION_FLT_UNDERFLOW = 0xC0000093u,
  OS_EXCEPTION_INT_DIVIDE_BY_ZERO = 0xC0000094u,
  OS_EXCEPTION_INT_OVERFLOW = 0xC0000095u,
  OS_EXCEPTION_PRIV_INSTRUCTION = 0xC0000096u,
  OS_EXCEPTION_STACK_OVERFLOW = 0xC00000FDu,
  OS_EXCEPTION_CTRL_C = 0xC000013Au,
  // An abort of the process (the C library's abort, an unhandled C++ throw).
  OS_EXCEPTION_FATAL_APP_EXIT = 0x40000015u,
};

// How a faulting memory access touched its address.
enum OS_AccessKind
{
  OS_ACCESS_READ = 0,
  OS_ACCESS_WRITE = 1,
  OS_ACCESS_UNKNOWN = 2,
};

struct OS_CrashInfo
{
  uint32_t myCode;            // exception code (above)
  int mySignal;               // the signal, 0 for a handover without one
  int mySignalCode;           // the signal's si_code
  uint64_t myAddress;         // the instruction where it happened
  uint64_t myFaultAddress;    // the address a bad access touched (else 0)
  int myAccess;               // OS_AccessKind of a bad access
  uint32_t myThreadId;        // kernel id of the failing thread
  // Where a stack walk of the failing thread starts: the faulting
  // instruction itself (exact) or a return address (call site + 1).
  uint64_t myStackStart;
  bool myStackStartIsExact;
  const void* myContext;      // the machine context of the failing thread
};

typedef void (*OS_CrashCallback)(const OS_CrashInfo& anInfo);

// Installs the fatal-signal handlers and gives the calling thread its
// alternate stack. The callback runs once per fault on the failing thread;
// when it returns the process ends with the signal's default action.
bool OS_InstallCrashSignals(OS_CrashCallback aCallback);
// Puts the previous handlers back (tests; the system never removes them).
void OS_RemoveCrashSignals();
bool OS_AreCrashSignalsInstalled();

// Every thread that may fault wants an alternate stack of its own: the
// system's thread procedure calls these at its start and its end. Threads
// without one still reach the callback, on their own stack.
bool OS_PrepareThreadCrashStack();
void OS_ReleaseThreadCrashStack();

// The exception code of a signal (si_code, the accessed address and the
// stack pointer at the fault decide between the codes of one signal).
uint32_t OS_CrashCodeFromSignal(int aSignal, int aSignalCode, uint64_t aFaultAddress, uint64_t aStackPointer);

// Runs the crash callback on the calling thread as an unhandled fault with
// aCode, without raising a signal (the failed-assertion path), then ends the
// process with exit code 3. The stack walk starts at the caller of this call.
[[noreturn]] void OS_RunCrashHandover(uint32_t aCode);
