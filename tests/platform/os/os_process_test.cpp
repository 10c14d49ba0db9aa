/*
 * Checks what the process layer reports about the running test program, along with its number
 * formatting and case mapping. Arguments are compared with the copy GoogleTest keeps, and the
 * command line with the joining function, whose quoting has its own table of cases.
 */
#include "os_process.h"

#include <cfenv>
#include <cstdarg>
#include <gtest/gtest.h>
#include <string>
#include <vector>

TEST(OS_Process, ArgumentsAreThoseTheProgramGot)
{
  const std::vector<std::string> locArguments = OS_GetProcessArguments();
  const std::vector<std::string> locExpected = ::testing::internal::GetArgvs();
  EXPECT_EQ(locArguments, locExpected);
  EXPECT_EQ(OS_GetProcessCommandLine(), OS_JoinCommandLine(locArguments));
}

TEST(OS_Process, JoinQuotesArgumentsWithSpaces)
{
  // An empty argument must appear as a pair of quotes, or it would vanish from the line; an empty
  // list gives an empty line.
  struct
  {
    std::vector<std::string> myArguments;
    const char* myLine;
  } const locCases[] = {
    {{"/usr/bin/zaved"}, "/usr/bin/zaved"},
    {{"/opt/Zav Tools/zaved", "-map", "Big Map", "-dx9"}, "\"/opt/Zav Tools/zaved\" -map \"Big Map\" -dx9"},
    {{"zaved", ""}, "zaved \"\""},
    {{}, ""},
  };
  for (const auto& locCase : locCases)
    EXPECT_EQ(OS_JoinCommandLine(locCase.myArguments), locCase.myLine);
}

TEST(OS_Process, ExecutablePathNamesThisProgram)
{
  const std::string locPath = OS_GetExecutablePath();
  ASSERT_FALSE(locPath.empty());
  EXPECT_EQ(locPath.front(), '/');
  EXPECT_NE(locPath.find(ZAV_TEST_PROGRAM), std::string::npos);
}

TEST(OS_Process, AffinityIsReadable)
{
  uint64_t locMask = 0;
  int locCount = 0;
  ASSERT_TRUE(OS_GetProcessAffinityMask(&locMask));
  ASSERT_TRUE(OS_GetProcessProcessorCount(&locCount));
  EXPECT_NE(locMask, 0u);
  EXPECT_GE(locCount, 1);
}

namespace
{
  // Turns a variable argument list into the va_list that OS_VFormatC takes.
  int locFormat(char* aBuffer, size_t aSize, const char* aFormat, ...)
  {
    va_list locArgs;
    va_start(locArgs, aFormat);
    int locResult = OS_VFormatC(aBuffer, aSize, aFormat, locArgs);
    va_end(locArgs);
    return locResult;
  }
}

TEST(OS_Process, CFormattingRoundsToNearestAndRestoresTheMode)
{
  // The double nearest 0.7 lies slightly below it, so formatting under this mode would print 0.69.
  // The expected 0.70 shows that the call switches to nearest, and the checks after it that the
  // caller's mode comes back.
  fesetround(FE_TOWARDZERO);
  char locBuffer[32];
  EXPECT_EQ(locFormat(locBuffer, sizeof(locBuffer), "%.2f", 0.7), 4);
  EXPECT_STREQ(locBuffer, "0.70");
  EXPECT_EQ(fegetround(), FE_TOWARDZERO);
  EXPECT_DOUBLE_EQ(OS_StrToDoubleC("0.1", nullptr), 0.1);
  EXPECT_EQ(fegetround(), FE_TOWARDZERO);
  // The mode belongs to the thread and would otherwise carry over into later tests.
  fesetround(FE_TONEAREST);
  // With no buffer the call only measures: "abc-12" has 6 characters.
  EXPECT_EQ(locFormat(nullptr, 0, "%s-%d", "abc", 12), 6);
}

TEST(OS_Process, CaseMapsUnits)
{
  EXPECT_EQ(OS_ToUpperUnit(u'a'), u'A');
  EXPECT_EQ(OS_ToUpperUnit(char16_t(0x00E9)), char16_t(0x00C9));
  EXPECT_EQ(OS_ToLowerUnit(char16_t(0x0416)), char16_t(0x0436));
  // Half of a surrogate pair has no case of its own and comes back unchanged.
  EXPECT_EQ(OS_ToUpperUnit(char16_t(0xD800)), char16_t(0xD800));
  EXPECT_EQ(OS_ToUpperUnit(u'1'), u'1');
}
