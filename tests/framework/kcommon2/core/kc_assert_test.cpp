/*
 * Checks what a failed assertion does, from the message to the end of the process or the return to
 * the site. Cases that end the process run in a child process, where exit code, signal and stderr
 * text are matched. The others install a catcher or hook first, so the failure is recorded and the
 * test goes on. Hooks and the log path are process-wide state, so tests that set them in the main
 * process set them again before they finish.
 */
#include "kc_assert.h"

#include "kc_assertlog.h"
#include "zav_testutil.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace
{
  // This must stay exactly three lines above the KC_ASSERT below, since the expected messages are
  // built from it. A line added between them breaks the box and log tests.
  const int locCheckLine = __LINE__ + 3;
  int locCheckPositive(int aValue)
  {
    KC_ASSERT(aValue > 0 && "value must be positive");
    return aValue;
  }

  const char* locProvideCallStack()
  {
    fputs("call stack requested\n", stderr);
    return "frame 0: locCheckPositive";
  }

  // Exit code 7 differs from the 3 of an assertion without a handover, so the code shows which
  // path ended the process.
  void locHandOverAndExit()
  {
    fputs("crash handler took over\n", stderr);
    std::_Exit(7);
  }

  // Stands for a debugger continuing past the fault.
  void locHandOverAndReturn()
  {
  }
}

TEST(KC_AssertDeathTest, FailedAssertionShowsItsTextAndEndsTheProcess)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(locCheckPositive(-1), "Assert failed \\(aValue > 0 && \"value must be positive\"\\)");
  // The fatal-error box reads "%s(%d): Assert failed (%s)"; without a crash
  // handover the process ends with a non-zero code.
  const std::string locBox = "Zavrona - Fatal Error: [^\n]*kc_assert_test\\.cpp\\(" + std::to_string(locCheckLine) +
                             "\\): Assert failed \\(aValue > 0 && \"value must be positive\"\\)";
  EXPECT_EXIT(locCheckPositive(-1), ::testing::ExitedWithCode(3), locBox);
}

TEST(KC_AssertDeathTest, CallStackThenBoxThenCrashHandover)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The hooks are set inside the statement, so they exist only in the child process. The pattern
  // also fixes the order: call stack, box, then handover.
  EXPECT_EXIT(
    {
      KC_SetAssertCallStackProvider(&locProvideCallStack);
      KC_SetAssertCrashHandover(&locHandOverAndExit);
      locCheckPositive(0);
    },
    ::testing::ExitedWithCode(7),
    "call stack requested.*Zavrona - Fatal Error: [^\n]*Assert failed.*crash handler took over");
}

TEST(KC_AssertDeathTest, ReturningHandoverBreaksAtTheSite)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Once the handover returns, the process must end by SIGTRAP and not by an exit code.
  EXPECT_EXIT(
    {
      KC_SetAssertCrashHandover(&locHandOverAndReturn);
      locCheckPositive(-2);
    },
    ::testing::KilledBySignal(SIGTRAP), "Assert failed");
}

TEST(KC_Assert, HoldingConditionCostsNothing)
{
  ZavAssertCatcher locCatcher;
  EXPECT_EQ(locCheckPositive(5), 5);
  EXPECT_EQ(locCatcher.Count(), 0);
}

TEST(KC_Assert, CaughtAssertionLetsTheSiteGoOn)
{
  ZavAssertCatcher locCatcher;
  // The failed check does not stop the function, which still returns its argument.
  EXPECT_EQ(locCheckPositive(-3), -3);
  ASSERT_EQ(locCatcher.Count(), 1);
  EXPECT_EQ(locCatcher.Expressions()[0], "aValue > 0 && \"value must be positive\"");
}

TEST(KC_Assert, FailedAssertionIsAppendedToTheAssertLog)
{
  ZavTempDir locDir;
  const std::string locPath = locDir.File("asserts.txt");
  KC_SetAssertLogFile(locPath.c_str());
  {
    ZavAssertCatcher locCatcher;
    locCheckPositive(-4);
  }
  KC_SetAssertLogFile("");
  std::ifstream locFile(locPath);
  std::stringstream locText;
  locText << locFile.rdbuf();
  const std::string locExpected = "kc_assert_test.cpp(" + std::to_string(locCheckLine) +
                                  "): Assert failed (aValue > 0 && \"value must be positive\")\n";
  const std::string locLog = locText.str();
  // Without this check a shorter log would make the unsigned subtraction below wrap and substr
  // throw. Only the tail is compared, because the path before the file name depends on the build.
  ASSERT_GE(locLog.size(), locExpected.size());
  EXPECT_EQ(locLog.substr(locLog.size() - locExpected.size()), locExpected);
}

TEST(KC_Assert, FatalErrorBoxGetsTextAndCaption)
{
  // These are static because a lambda used as a plain function pointer cannot capture locals.
  static std::string locText, locCaption;
  KC_SetFatalErrorBoxHook([](const char* aText, const char* aCaption) {
    locText = aText;
    locCaption = aCaption;
    return 1;
  });
  EXPECT_EQ(KC_ShowFatalError("%s(%d): Assert failed (%s)", "a.cpp", 12, "x"), 1);
  EXPECT_TRUE(KC_ourFatalErrorFlag);
  EXPECT_EQ(locText, "a.cpp(12): Assert failed (x)");
  EXPECT_EQ(locCaption, "Zavrona - Fatal Error");
  // The text is cut to 8,191 characters.
  const std::string locLong(9000, 'x');
  KC_ShowFatalError("%s", locLong.c_str());
  EXPECT_EQ(locText.size(), 8191u);
  KC_SetFatalErrorBoxHook(nullptr);
}

namespace
{
  int locHandlerCalls = 0;
  struct IgnoreAlwaysHandler
  {
    // Stands for a debugger user choosing "ignore always" at the site.
    static bool Fail(const char*, int, const char*, bool* anIgnoreFlag)
    {
      ++locHandlerCalls;
      *anIgnoreFlag = true;
      return false;
    }
  };
  // The loop below must go through this one function, as the ignore flag belongs to the assertion
  // site. The first call runs the handler and sets the flag; the next two skip it, so the count
  // stays 1.
  void locFailingSite()
  {
    KC_ASSERT_POLICY(IgnoreAlwaysHandler, false && "always fails");
  }
}

TEST(KC_Assert, SiteWithItsIgnoreFlagSetIsSkipped)
{
  for (int i = 0; i < 3; ++i)
    locFailingSite();
  EXPECT_EQ(locHandlerCalls, 1);
}

TEST(KC_Assert, CrashCallbackIsKept)
{
  EXPECT_EQ(KC_GetCrashCallback(), nullptr);
  KC_CrashCallback locCallback = [] {};
  KC_SetCrashCallback(locCallback);
  EXPECT_EQ(KC_GetCrashCallback(), locCallback);
  // Puts back the null that the first check expects, so the test also passes when repeated in one
  // process.
  KC_SetCrashCallback(nullptr);
}
