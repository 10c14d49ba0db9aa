/*
 * Checks the translation of POSIX signals into Windows-style exception codes, and the setup of a
 * thread's crash stack. The translation is called as a plain function with made-up values, so no
 * signal is raised.
 */
#include "os_signals.h"

#include <csignal>
#include <gtest/gtest.h>

TEST(OS_Signals, SignalCodesNameTheirExceptions)
{
  const uint64_t locStack = 0x7ffd00100000ull;
  // The fault address matters for SEGV_ACCERR: 0x1000 is far from the stack pointer and stays an
  // access violation, while 0x7ffd000ffff8, 8 bytes below it, counts as a stack overflow. SIGSYS
  // shows the fallback, where the signal number is combined with 0xE0000000; number 31 would give
  // 0xE000001F.
  const struct
  {
    int mySignal;
    int myCode;
    uint64_t myFaultAddress;
    uint32_t myException;
  } locCases[] = {
    {SIGFPE, FPE_FLTDIV, 0, OS_EXCEPTION_FLT_DIVIDE_BY_ZERO},
    {SIGFPE, FPE_INTDIV, 0, OS_EXCEPTION_INT_DIVIDE_BY_ZERO},
    {SIGFPE, FPE_INTOVF, 0, OS_EXCEPTION_INT_OVERFLOW},
    {SIGFPE, FPE_FLTOVF, 0, OS_EXCEPTION_FLT_OVERFLOW},
    {SIGFPE, FPE_FLTUND, 0, OS_EXCEPTION_FLT_UNDERFLOW},
    {SIGFPE, FPE_FLTRES, 0, OS_EXCEPTION_FLT_INEXACT_RESULT},
    {SIGFPE, FPE_FLTINV, 0, OS_EXCEPTION_FLT_INVALID_OPERATION},
    {SIGFPE, FPE_FLTSUB, 0, OS_EXCEPTION_ARRAY_BOUNDS_EXCEEDED},
    {SIGSEGV, SEGV_MAPERR, 0, OS_EXCEPTION_ACCESS_VIOLATION},
    {SIGSEGV, SEGV_ACCERR, 0x1000, OS_EXCEPTION_ACCESS_VIOLATION},
    // Right at the stack pointer: the stack ran into its guard page.
    {SIGSEGV, SEGV_ACCERR, locStack - 8, OS_EXCEPTION_STACK_OVERFLOW},
    {SIGBUS, BUS_ADRALN, 0, OS_EXCEPTION_MISALIGNMENT},
    {SIGBUS, BUS_ADRERR, 0, OS_EXCEPTION_IN_PAGE_ERROR},
    {SIGILL, ILL_ILLOPC, 0, OS_EXCEPTION_ILLEGAL_INSTRUCTION},
    {SIGILL, ILL_PRVOPC, 0, OS_EXCEPTION_PRIV_INSTRUCTION},
    {SIGTRAP, TRAP_BRKPT, 0, OS_EXCEPTION_BREAKPOINT},
    {SIGTRAP, TRAP_TRACE, 0, OS_EXCEPTION_SINGLE_STEP},
    {SIGABRT, SI_TKILL, 0, OS_EXCEPTION_FATAL_APP_EXIT},
    {SIGINT, SI_USER, 0, OS_EXCEPTION_CTRL_C},
    {SIGSYS, 0, 0, 0xE0000000u | (uint32_t)SIGSYS},
  };
  for (const auto& locCase : locCases)
    EXPECT_EQ(OS_CrashCodeFromSignal(locCase.mySignal, locCase.myCode, locCase.myFaultAddress, locStack),
              locCase.myException)
      << "signal " << locCase.mySignal << " code " << locCase.myCode;
}

TEST(OS_Signals, ThreadCrashStackIsPreparedOnce)
{
  EXPECT_TRUE(OS_PrepareThreadCrashStack());
  // Preparing again without a release reports success as well.
  EXPECT_TRUE(OS_PrepareThreadCrashStack());
  OS_ReleaseThreadCrashStack();
  // A second release must do no harm, and the stack can be prepared anew afterwards.
  OS_ReleaseThreadCrashStack();
  EXPECT_TRUE(OS_PrepareThreadCrashStack());
}
