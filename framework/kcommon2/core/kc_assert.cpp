#include "kc_assert.h"

#include "kc_debug.h"
#include "os_debug.h"

#include <cstdarg>
#include <cstdio>

bool KC_ourFatalErrorFlag = false;

namespace
{
  KC_FatalErrorBoxHook locFatalErrorBoxHook = nullptr;
  KC_AssertTestHook locAssertTestHook = nullptr;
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

void KC_DebugBreak()
{
  OS_DebugBreak();
}

int KC_ShowFatalError(const char* aFormat, ...)
{
  KC_ourFatalErrorFlag = true;
  char locText[8192];
  va_list locArgs;
  va_start(locArgs, aFormat);
  vsnprintf(locText, sizeof(locText), aFormat, locArgs);
  va_end(locArgs);

  static const char* const locCaption = "Zavrona - Fatal Error";
  if (locFatalErrorBoxHook)
    return locFatalErrorBoxHook(locText, locCaption);

  // Headless: the text goes to standard error; the log already has it.
  OS_WriteStdErr(locCaption);
  OS_WriteStdErr(": ");
  OS_WriteStdErr(locText);
  OS_WriteStdErr("\n");
  return 0;
}

bool KC_Assert(const char* aFile, int aLine, const char* anExpression, bool* anIgnoreFlag)
{
  KC_Debug::InternalPosTracer(2, aFile, "", (unsigned)aLine)("%s(%d): Assert failed (%s)", aFile, aLine, anExpression);

  if (locAssertTestHook)
  {
    locAssertTestHook(aFile, aLine, anExpression);
    return false;
  }

  KC_ShowFatalError("%s(%d): Assert failed (%s)", aFile, aLine, anExpression);
  KC_Debug::FlushAll();
  OS_ExitProcess(3);
}
