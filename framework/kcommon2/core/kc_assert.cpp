/*
 * Carries a failed assertion from its report to the end of the process, and stores the hooks other
 * layers install. KC_Assert logs the failure, then either returns through the test hook or goes on
 * to the call stack, the fatal-error box and the crash handover. The hooks start null, and those
 * called here are tested first, so a program can run with none installed.
 */
#include "kc_assert.h"

#include "kc_assertlog.h"
#include "kc_debug.h"
#include "os_debug.h"

#include <cstdarg>
#include <cstdio>

bool KC_ourFatalErrorFlag = false;

namespace
{
  KC_FatalErrorBoxHook locFatalErrorBoxHook = nullptr;
  KC_AssertTestHook locAssertTestHook = nullptr;
  KC_AssertCallStackProvider locCallStackProvider = nullptr;
  KC_AssertCrashHandover locCrashHandover = nullptr;
  KC_CrashCallback locCrashCallback = nullptr;
}

void KC_SetFatalErrorBoxHook(KC_FatalErrorBoxHook aHook)
{
  locFatalErrorBoxHook = aHook;
}

void KC_SetAssertTestHook(KC_AssertTestHook aHook)
{
  locAssertTestHook = aHook;
}

KC_AssertTestHook KC_GetAssertTestHook()
{
  return locAssertTestHook;
}

void KC_SetAssertCallStackProvider(KC_AssertCallStackProvider aProvider)
{
  locCallStackProvider = aProvider;
}

void KC_SetAssertCrashHandover(KC_AssertCrashHandover aHandover)
{
  locCrashHandover = aHandover;
}

void KC_SetCrashCallback(KC_CrashCallback aCallback)
{
  locCrashCallback = aCallback;
}

KC_CrashCallback KC_GetCrashCallback()
{
  return locCrashCallback;
}

void KC_DebugBreak()
{
  OS_DebugBreak();
}

int KC_ShowFatalError(const char* aFormat, ...)
{
  // Raised before the box opens, so code that runs while the box is up already sees it.
  KC_ourFatalErrorFlag = true;
  char locText[8192];
  va_list locArgs;
  va_start(locArgs, aFormat);
  // A longer text is cut to 8191 characters plus the terminator.
  vsnprintf(locText, sizeof(locText), aFormat, locArgs);
  va_end(locArgs);

  return KC_ShowMessageBox(locText, "Zavrona - Fatal Error");
}

int KC_ShowMessageBox(const char* aText, const char* aCaption)
{
  if (locFatalErrorBoxHook)
    return locFatalErrorBoxHook(aText, aCaption);

  // Headless: the text goes to standard error; the log already has it.
  OS_WriteStdErr(aCaption);
  OS_WriteStdErr(": ");
  OS_WriteStdErr(aText);
  OS_WriteStdErr("\n");
  return 0;
}

bool KC_Assert(const char* aFile, int aLine, const char* anExpression, bool* anIgnoreFlag)
{
  KC_Debug::InternalPosTracer(2, aFile, "", (unsigned)aLine)("%s(%d): Assert failed (%s)", aFile, aLine, anExpression);

  if (KC_GetAssertLogFile()[0] != '\0')
  {
    char locLine[1024];
    snprintf(locLine, sizeof(locLine), "%s(%d): Assert failed (%s)\n", aFile, aLine, anExpression);
    KC_AppendToAssertLog(locLine);
  }

  // Tests: the failure is recorded and the site carries on.
  if (locAssertTestHook)
  {
    // Both logs have been written by now but no box was shown; returning false keeps the site from
    // running KC_DebugBreak.
    locAssertTestHook(aFile, aLine, anExpression);
    return false;
  }

  if (locCallStackProvider)
  {
    // The stack text is passed as an argument, so percent signs in it are not read as format
    // codes, and at most 4000 characters of it are reported.
    if (const char* locCallStack = locCallStackProvider())
      KC_Debug::InternalPosTracer(2, aFile, "", (unsigned)aLine)("%.4000s", locCallStack);
  }

  KC_ShowFatalError("%s(%d): Assert failed (%s)", aFile, aLine, anExpression);

  if (locCrashHandover)
  {
    locCrashHandover();
    // Only a debugger continuing past the fault comes back here.
    return true;
  }

  KC_Debug::FlushAll();
  OS_ExitProcess(3);
}
