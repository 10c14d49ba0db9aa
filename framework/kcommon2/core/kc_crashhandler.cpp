/*
 * Turns a fault or failed assertion into a written crash report. KC_InstallCrashHandler hooks the
 * fault signals and hands the assertion code two callbacks, so both routes end in
 * JuxExceptionFilter on the failing thread. That function builds the report piece by piece in a
 * thread-local buffer from the exception name, the memory status, the dump result and the call
 * stack, then sends it to the logs, the clipboard and a message box. locEnteredThread lets a
 * single thread through for the life of the process, and the log copies are made only after a
 * flush.
 */
#include "kc_crashhandler.h"

#include "kc_assert.h"
#include "kc_assertlog.h"
#include "kc_debug.h"
#include "kc_platform.h"
#include "kc_stackwalker.h"
#include "kc_stringutils.h"
#include "kc_systempaths.h"
#include "kt_thread.h"
#include "kt_threadingtools.h"
#include "os_crashdump.h"
#include "os_debug.h"
#include "os_paths.h"
#include "os_process.h"
#include "os_signals.h"
#include "os_system.h"
#include "os_thread.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
  // The report is cut at 12287 characters plus the terminator; locAppend drops what no longer
  // fits.
  enum { CRASH_REPORT_SIZE = 12288 };
  // Composed without the heap, beside the thread's other buffers.
  thread_local char locCrashReport[CRASH_REPORT_SIZE];

  // The thread that runs the handler; 0 while none does.
  std::atomic<uint32_t> locEnteredThread{0};
  // Makes installing twice, or uninstalling without an install, do nothing. It is a plain bool, so
  // both calls belong on one thread.
  bool locInstalled = false;

  struct ExceptionName
  {
    uint32_t myCode;
    const char* myText;
  };

  // Searched in order by KC_GetExceptionName. An access violation is left out on purpose, because
  // its text also needs the kind of access and the address.
  const ExceptionName locExceptionNames[] = {
    {OS_EXCEPTION_GUARD_PAGE, "Guard page"},
    {OS_EXCEPTION_MISALIGNMENT, "Misalignment"},
    {OS_EXCEPTION_BREAKPOINT, "Breakpoint"},
    {OS_EXCEPTION_SINGLE_STEP, "Single step"},
    {OS_EXCEPTION_IN_PAGE_ERROR, "In page error"},
    {OS_EXCEPTION_INVALID_HANDLE, "Invalid handle"},
    {OS_EXCEPTION_ILLEGAL_INSTRUCTION, "Illegal instruction"},
    {OS_EXCEPTION_NONCONTINUABLE, "Noncontinuable exception"},
    {OS_EXCEPTION_INVALID_DISPOSITION, "Invalid disposition"},
    {OS_EXCEPTION_ARRAY_BOUNDS_EXCEEDED, "Array bounds exceeded"},
    {OS_EXCEPTION_FLT_DENORMAL_OPERAND, "FPU denormal operand"},
    {OS_EXCEPTION_FLT_DIVIDE_BY_ZERO, "FPU divide by zero"},
    {OS_EXCEPTION_FLT_INEXACT_RESULT, "FPU inexact result"},
    {OS_EXCEPTION_FLT_INVALID_OPERATION, "FPU invalid operation"},
    {OS_EXCEPTION_FLT_OVERFLOW, "FPU overflow"},
    {OS_EXCEPTION_FLT_STACK_CHECK, "FPU stack check"},
    {OS_EXCEPTION_FLT_UNDERFLOW, "FPU underflow"},
    {OS_EXCEPTION_INT_DIVIDE_BY_ZERO, "Integer divide by zero"},
    {OS_EXCEPTION_INT_OVERFLOW, "Integer overflow"},
    {OS_EXCEPTION_PRIV_INSTRUCTION, "Priv instruction"},
    {OS_EXCEPTION_STACK_OVERFLOW, "Stack overflow"},
    {OS_EXCEPTION_CTRL_C, "Ctrl+C"},
  };

  // Finds the end of the text with strlen, so aBuffer must already hold a terminated string; the
  // report is emptied before the first call. The format attribute has the compiler check the
  // arguments against aFormat.
  void locAppend(char* aBuffer, int aSize, const char* aFormat, ...) __attribute__((format(printf, 3, 4)));
  void locAppend(char* aBuffer, int aSize, const char* aFormat, ...)
  {
    size_t locUsed = strlen(aBuffer);
    // With only the terminator's byte left there is nothing to add. Past this test at least two
    // bytes remain, so the size passed on cannot wrap.
    if ((int)locUsed >= aSize - 1)
      return;
    va_list locArgs;
    va_start(locArgs, aFormat);
    vsnprintf(aBuffer + locUsed, (size_t)aSize - locUsed, aFormat, locArgs);
    va_end(locArgs);
  }

  // Adapts the filter to the signal callback's type; its result is dropped here.
  void locOnFault(const OS_CrashInfo& anInfo)
  {
    JuxExceptionFilter(anInfo);
  }

  // A failed assertion is handed over as a breakpoint of the failing thread.
  void locAssertHandover()
  {
    OS_RunCrashHandover(OS_EXCEPTION_BREAKPOINT);
  }

  // Gives the assertion code its call stack, or null when there is no walker or the capture fails.
  // The text lives in the same shared buffer that JuxExceptionFilter fills, so it lasts only until
  // the next capture.
  const char* locAssertCallStack()
  {
    KC_StackWalker* locWalker = KC_GetStackWalker();
    if (!locWalker)
      return nullptr;
    char* locText = KC_GetSharedCallStackText();
    if (!locWalker->CaptureCallStack(locText))
      return nullptr;
    return locText;
  }

  void locDestroyWalkerAtExit()
  {
    KC_DestroyStackWalker();
  }

  // The crash handler's own switches, read before the command line exists.
  bool locHasRawArgument(const char* aName)
  {
    // Compares whole arguments, dash included and in any case: "-FastLoad" matches "-fastload",
    // but "-fastload=1" does not.
    for (const std::string& locArgument : OS_GetProcessArguments())
      if (KC_StrCmpNoCase(locArgument.c_str(), aName) == 0)
        return true;
    return false;
  }

}

void KC_InstallCrashHandler()
{
  if (locInstalled)
    return;
  // Extraction comes before KC_CreateStackWalker, so the symbols are in place when the walker
  // starts.
  if (!locHasRawArgument("-nopdbwrite") && !locHasRawArgument("-fastload"))
    KC_ExtractDebugSymbols();
  // The signals are hooked before the walker exists; a fault while it is being created still
  // reaches the filter, which can build a walker of its own.
  OS_InstallCrashSignals(&locOnFault);
  KC_CreateStackWalker();
  KC_SetAssertCallStackProvider(&locAssertCallStack);
  KC_SetAssertCrashHandover(&locAssertHandover);
  // Survives KC_UninstallCrashHandler, so installing again does not register the exit hook a
  // second time.
  static bool locExitHookSet = false;
  if (!locExitHookSet)
  {
    locExitHookSet = true;
    atexit(&locDestroyWalkerAtExit);
  }
  locInstalled = true;
}

void KC_UninstallCrashHandler()
{
  if (!locInstalled)
    return;
  // The assertion callbacks are taken out before the walker they use is destroyed.
  KC_SetAssertCrashHandover(nullptr);
  KC_SetAssertCallStackProvider(nullptr);
  OS_RemoveCrashSignals();
  KC_DestroyStackWalker();
  locInstalled = false;
}

void KC_GetExceptionName(char* anOut, int anOutSize, const OS_CrashInfo& anException)
{
  if (!anOut || anOutSize <= 0)
    return;
  if (anException.myCode == OS_EXCEPTION_ACCESS_VIOLATION)
  {
    const char* locAccess = anException.myAccess == OS_ACCESS_READ    ? "reading from"
                            : anException.myAccess == OS_ACCESS_WRITE ? "writing to"
                                                                      : "UNKNOWN(!) access to";
    // A read fault at address 16 gives "Access violation reading from 0x00000010". Eight digits
    // are the minimum; larger addresses print longer.
    snprintf(anOut, (size_t)anOutSize, "Access violation %s 0x%08llx", locAccess,
             (unsigned long long)anException.myFaultAddress);
    return;
  }
  for (const ExceptionName& locName : locExceptionNames)
    if (locName.myCode == anException.myCode)
    {
      snprintf(anOut, (size_t)anOutSize, "%s", locName.myText);
      return;
    }
  snprintf(anOut, (size_t)anOutSize, "Unknown exception %x", anException.myCode);
}

void KC_GetMemoryStatusText(char* anOut, int anOutSize)
{
  if (!anOut || anOutSize <= 0)
    return;
  OS_MemoryStatus locStatus;
  OS_GetMemoryStatus(locStatus);
  // Bytes are divided by 2 to the power of 20 and rounded down, so 8589934592 bytes show as 8192
  // MB.
  const uint64_t locMB = 1048576;
  snprintf(anOut, (size_t)anOutSize, "Virtual mem: %d/%d MB, Physical mem: %d/%d MB\n\n",
           (int)(locStatus.myAvailableVirtual / locMB), (int)(locStatus.myTotalVirtual / locMB),
           (int)(locStatus.myAvailablePhysical / locMB), (int)(locStatus.myTotalPhysical / locMB));
}

void KC_GetCrashDumpName(char* anOut, int anOutSize)
{
  if (!anOut || anOutSize <= 0)
    return;
  KC_StaticString<260> locFolder = KC_SystemPaths::GetUserDocumentsPath("debug");
  // locBase may point into locFolder, which therefore has to live until the path is composed.
  const char* locBase = locFolder.IsEmpty() ? "./debug" : locFolder.GetString();
  OS_CreateFolders(locBase);
  snprintf(anOut, (size_t)anOutSize, "%s/crashdump.dmp", locBase);
}

bool KC_WriteMiniDump(const OS_CrashInfo& anException, const char* aPath)
{
  // Held still so that the dump shows one moment; they are not resumed.
  KT_Thread::SuspendAllExcept(OS_GetCurrentThreadId());
  char locPath[1024];
  OS_NativePath(aPath, locPath, sizeof(locPath));
  return OS_WriteCrashDump(locPath, anException);
}

void KC_GetCrashLogName(char* anOut, int anOutSize, const char* aLogFile)
{
  if (!anOut || anOutSize <= 0)
    return;
  char locPath[1024];
  OS_NativePath(aLogFile ? aLogFile : "", locPath, sizeof(locPath));
  // For "logs/debug.txt" the part up to and including the slash is 5 characters, which gives
  // "logs/CRASHLOG_debug.txt".
  const char* locSlash = strrchr(locPath, '/');
  if (!locSlash)
  {
    snprintf(anOut, (size_t)anOutSize, "CRASHLOG_%s", locPath);
    return;
  }
  snprintf(anOut, (size_t)anOutSize, "%.*sCRASHLOG_%s", (int)(locSlash + 1 - locPath), locPath, locSlash + 1);
}

void KC_CopyDebugFileToCrashLog()
{
  for (const char* locLog : {KC_Debug::GetDebugFileName(), KC_Debug::GetErrorFileName()})
  {
    // A log that was never set up has an empty name and is skipped.
    if (!locLog || !locLog[0])
      continue;
    char locSource[1024];
    // Larger than the source path, because "CRASHLOG_" adds 9 characters.
    char locTarget[1100];
    OS_NativePath(locLog, locSource, sizeof(locSource));
    KC_GetCrashLogName(locTarget, sizeof(locTarget), locLog);
    OS_CopyFile(locSource, locTarget);
  }
}

int JuxExceptionFilter(const OS_CrashInfo& anException)
{
  KC_ourFatalErrorFlag = true;
  const uint32_t locSelf = OS_GetCurrentThreadId();
  uint32_t locExpected = 0;
  // On failure locExpected receives the id of the thread already inside, which the test below
  // compares with this one. The id is never set back to 0, so one report is made per process.
  if (!locEnteredThread.compare_exchange_strong(locExpected, locSelf))
  {
    // A fault inside the handler itself ends the process at once; a fault of
    // another thread waits for the report in progress, which ends it.
    if (locExpected == locSelf)
      return 0;
    for (;;)
      OS_Sleep(1000);
  }

  KC_Debug::SendToDebugListeners("Unhandled exception!");
  // Pushes out what the listeners hold before the dump suspends the other threads.
  KC_Debug::FlushAll();

  char* locReport = locCrashReport;
  locReport[0] = 0;
  char locName[128];
  KC_GetExceptionName(locName, sizeof(locName), anException);
  locAppend(locReport, CRASH_REPORT_SIZE, "%s at 0x%08llx\n\n", locName, (unsigned long long)anException.myAddress);
  char locMemory[256];
  KC_GetMemoryStatusText(locMemory, sizeof(locMemory));
  locAppend(locReport, CRASH_REPORT_SIZE, "%s", locMemory);

  char locDumpPath[1024];
  KC_GetCrashDumpName(locDumpPath, sizeof(locDumpPath));
  if (KC_WriteMiniDump(anException, locDumpPath))
    locAppend(locReport, CRASH_REPORT_SIZE, "Minidump: %s\n\n", locDumpPath);
  else
    locAppend(locReport, CRASH_REPORT_SIZE, "Minidump NOT written to temp directory.\n\n");

  char* locCallStack = KC_GetSharedCallStackText();
  // Emptied first, so a capture that writes nothing adds an empty string and not an older stack.
  locCallStack[0] = 0;
  if (KC_StackWalker* locWalker = KC_GetStackWalker())
    locWalker->CaptureCallStack(locCallStack, 0, &anException);
  else
  {
    // After exit deleted the process-wide walker.
    KC_StackWalker locWalkerForExit;
    locWalkerForExit.CaptureCallStack(locCallStack, 0, &anException);
  }
  locAppend(locReport, CRASH_REPORT_SIZE, "%s", locCallStack);

  // Kind 2 sends the report through the error output, here limited to its first 4000 characters.
  // The assert log on the next line gets the whole text.
  KC_Debug::InternalPosTracer(2, __FILE__, "JuxExceptionFilter", __LINE__)("\n\nBOOOOOOM!\n\n%.4000s\n\n", locReport);
  KC_AppendToAssertLog(locReport);
  KC_Debug::FlushAll();

  // Follows the flush, so that the copies include the crash text. Whatever the thread listing
  // below prints comes too late for them.
  KC_CopyDebugFileToCrashLog();

  // The clipboard receives the report without the note on the copy's outcome, which only the
  // message box shows.
  if (KC_CopyTextToClipboard(locReport))
    locAppend(locReport, CRASH_REPORT_SIZE, "\n(text copied to clipboard)");
  else
    locAppend(locReport, CRASH_REPORT_SIZE, "\n(text NOT copied to clipboard)");
  KC_ShowMessageBox(locReport, "BOOOOOOM!");

  if (KC_CrashCallback locCallback = KC_GetCrashCallback())
    locCallback();

  KT_ThreadingTools::PrintAllThreads(true, nullptr, 0);
  KC_Debug::FlushAll();
  return 0;
}
