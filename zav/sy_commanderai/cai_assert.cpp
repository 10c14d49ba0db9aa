#include "cai_assert.h"

#include "kc_debug.h"
#include "kc_stackwalker.h"
#include "os_debug.h"

#include <cstring>

namespace
{
  enum { MAX_LOGGED_FRAMES = 63 };

  // Logs the calling thread's call stack, one frame a line, cut after
  // MAX_LOGGED_FRAMES lines; empty when no stack could be read.
  void locLogCallStack()
  {
    static char ourText[KC_StackWalker::OUTPUT_SIZE];
    ourText[0] = '\0';
    if (KC_StackWalker* locShared = KC_GetStackWalker())
    {
      locShared->CaptureCallStack(ourText);
    }
    else
    {
      KC_StackWalker locWalker;
      locWalker.CaptureCallStack(ourText);
    }
    ourText[sizeof(ourText) - 1] = '\0';

    // Keep the first MAX_LOGGED_FRAMES lines.
    char* locLine = ourText;
    for (int locFrames = 0; locLine && *locLine; ++locFrames)
    {
      char* locEnd = strchr(locLine, '\n');
      if (locFrames == MAX_LOGGED_FRAMES)
      {
        *locLine = '\0';
        break;
      }
      locLine = locEnd ? locEnd + 1 : nullptr;
    }
    KC_ERROR("%s", ourText);
  }
}

bool CAI_Assert(const char* aFile, int aLine, const char* anExpression, bool* anIgnoreFlag)
{
  if (KC_AssertTestHook locHook = KC_GetAssertTestHook())
  {
    // Tests: the failure is reported and recorded, and the site carries on.
    KC_ERROR("Assertion (%s) failed in %s, line %d", anExpression, aFile, aLine);
    locHook(aFile, aLine, anExpression);
    return false;
  }

  KC_ERROR("Callstack:");
  locLogCallStack();
  KC_ERROR("Assertion (%s) failed in %s, line %d", anExpression, aFile, aLine);
  KC_ShowFatalError("Assertion (%s) failed in %s, line %d", anExpression, aFile, aLine);
  KC_Debug::FlushAll();
  OS_ExitProcess(CAI_ASSERT_EXIT_CODE);
}
