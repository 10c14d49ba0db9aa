/*
 * Pins KC_Misc helpers to exact results: float checks against chosen bit patterns, random values
 * against outputs worked out by hand, and bit, path and formatting helpers against small tables.
 * The generators keep their state between calls, so the tests seed them before the values they
 * expect. Rounding mode and exception masks also outlive a call, and the tests undo their changes
 * to them. What would end the process, or is decided once per process, runs in a child.
 */
#include "kc_misc.h"

#include "kc_commandline.h"
#include "os_process.h"
#include "zav_testutil.h"

#include <cfenv>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>
#include <thread>

namespace
{
  float locFloat(uint32_t aBits)
  {
    float locValue;
    memcpy(&locValue, &aBits, sizeof(locValue));
    return locValue;
  }
}

TEST(KC_Misc, SanityCheckFloat)
{
  // Zero and normal values pass up to 0x7F000000, which is 2^127; one bit more fails although it
  // is still finite. Denormals, infinities and NaNs fail too.
  struct
  {
    float myValue;
    bool myPasses;
  } const locCases[] = {
    {0.0f, true},
    {-0.0f, true},
    {1e38f, true},
    {-1e38f, true},
    {std::numeric_limits<float>::min(), true},
    {locFloat(0x7F000000u), true},
    {locFloat(0x007FFFFFu), false}, // the largest denormal
    {locFloat(0x00000001u), false},
    {locFloat(0x7F000001u), false},
    {std::numeric_limits<float>::infinity(), false},
    {-std::numeric_limits<float>::infinity(), false},
    {std::numeric_limits<float>::quiet_NaN(), false},
    {locFloat(0xFFC00001u), false},
    {locFloat(0x7F800001u), false},
  };
  for (const auto& locCase : locCases)
  {
    EXPECT_EQ(KC_Misc::SanityCheckFloat(locCase.myValue), locCase.myPasses) << locCase.myValue;
    float locFixed = locCase.myValue;
    const bool locDenormal = std::fpclassify(locCase.myValue) == FP_SUBNORMAL;
    // The fixing form also accepts denormals and writes zero back through its argument, while
    // infinities and NaNs still fail.
    EXPECT_EQ(KC_Misc::SanityCheckFloatFixDenormal(locFixed), locCase.myPasses || locDenormal) << locCase.myValue;
    if (locDenormal)
    {
      EXPECT_EQ(locFixed, 0.0f);
    }
  }
  KC_Vector3f locVector(1.0f, locFloat(0x00000010u), 2.0f);
  EXPECT_FALSE(KC_Misc::SanityCheck(locVector));
  EXPECT_TRUE(KC_Misc::SanityCheckFixDenormal(locVector));
  EXPECT_EQ(locVector.y, 0.0f);
  KC_Matrix33 locMatrix = KC_Matrix33::Identity();
  EXPECT_TRUE(KC_Misc::SanityCheck(locMatrix));
  locMatrix.myZAxis.z = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(KC_Misc::SanityCheck(locMatrix));
  EXPECT_FALSE(KC_Misc::SanityCheckFixDenormal(locMatrix));
  // A default-constructed vector holds the all-ones pattern, a NaN.
  EXPECT_FALSE(KC_Misc::SanityCheck(KC_Vector3f()));
}

TEST(KC_Misc, RandomGeneratorSequence)
{
  KC_Misc::SetRandomSeed(0);
  // From seed 0 the state becomes 0 * 214013 + 2531011 = 2531011, and 2531011 / 65536 gives 38.
  EXPECT_EQ(KC_Misc::Rand(), 38);
  EXPECT_EQ(KC_Misc::Rand(), 7719);
  EXPECT_EQ(KC_Misc::Rand(), 21238);

  // The float forms place the output in the top mantissa bits.
  KC_Misc::SetRandomSeed(0);
  EXPECT_EQ(KC_Misc::RandomFloat12(), 1.0f + 38.0f / 32768.0f);
  EXPECT_EQ(KC_Misc::RandomFloat01(), 7719.0f / 32768.0f);
  // The output fills the mantissa of a float in [2, 4), and subtracting 3 moves that to [-1, 1): 2
  // + 2 * 21238 / 32768 - 3 is about 0.296.
  EXPECT_EQ(KC_Misc::RandomFloatSigned(), 2.0f + 2.0f * 21238.0f / 32768.0f - 3.0f);

  // 21238 = 0b101001011110110: bits 8-14 give 82, bits 0-6 give 118.
  KC_Misc::SetRandomSeed(505908858);
  // The seed 505908858 is the state after two steps from 0, so the next output is 21238 again. One
  // output supplies both coordinates; bit 7 is not used.
  KC_Vector2f locPoint = KC_Misc::RandomPoint2();
  EXPECT_EQ(locPoint.x, 82.0f / 128.0f);
  EXPECT_EQ(locPoint.y, 118.0f / 128.0f);
  // Bits 10-14, 5-9 and 0-4 give 20, 23 and 22.
  KC_Misc::SetRandomSeed(505908858);
  KC_Vector3f locPoint3 = KC_Misc::RandomPoint3();
  EXPECT_EQ(locPoint3.x, 20.0f / 32.0f);
  EXPECT_EQ(locPoint3.y, 23.0f / 32.0f);
  EXPECT_EQ(locPoint3.z, 22.0f / 32.0f);

  KC_Misc::SetRandomSeed(1234);
  for (int i = 0; i < 2000; ++i)
  {
    float locUnit = KC_Misc::RandomFloat01();
    ASSERT_TRUE(locUnit >= 0.0f && locUnit < 1.0f);
    float locSigned = KC_Misc::RandomFloatSigned();
    ASSERT_TRUE(locSigned >= -1.0f && locSigned < 1.0f);
    KC_Vector2f locDirection = KC_Misc::RandomDirection2();
    ASSERT_NEAR(locDirection.Length(), 1.0f, 1e-5f);
    KC_Vector3f locDirection3 = KC_Misc::RandomDirection3();
    ASSERT_NEAR(locDirection3.Length(), 1.0f, 1e-5f);
  }
}

namespace
{
  // The state whose next output is anOutput: the step run backwards.
  int locStateBefore(uint32_t anOutput)
  {
    // An odd number is its own inverse in the lowest 3 bits, and a pass doubles the correct bits:
    // 3, 6, 12, 24, 48. The 32 bits needed are there after four of the five passes.
    uint32_t locInverse = 214013u; // Newton's iteration for the inverse mod 2^32
    for (int i = 0; i < 5; ++i)
      locInverse *= 2u - 214013u * locInverse;
    // The output sits from bit 16 up and must fit in 15 bits to come back unchanged; the low 16
    // bits may be anything and are left 0.
    const uint32_t locNext = anOutput << 16;
    return int((locNext - 2531011u) * locInverse);
  }
}

TEST(KC_Misc, RandomDirectionOfAZeroVectorIsTheXAxis)
{
  // Components are 0 for the bits 1000000 (7 bits) or 10000 (5 bits): the
  // float 3.0 of [2, 4) minus 3.
  KC_Misc::SetRandomSeed(locStateBefore(0x4040u));
  // Confirms the state worked out backwards. The call uses it up, so the seed is set again before
  // the direction is drawn.
  EXPECT_EQ(KC_Misc::Rand(), 0x4040);
  KC_Misc::SetRandomSeed(locStateBefore(0x4040u));
  KC_Vector2f locDirection = KC_Misc::RandomDirection2();
  // 0x4040 has 64 in both 7-bit fields, and 2 + 2 * 64 / 128 - 3 = 0, so there is no length to
  // divide by.
  EXPECT_EQ(locDirection.x, 1.0f);
  EXPECT_EQ(locDirection.y, 0.0f);
  KC_Misc::SetRandomSeed(locStateBefore(0x4210u));
  KC_Vector3f locDirection3 = KC_Misc::RandomDirection3();
  EXPECT_EQ(locDirection3.x, 1.0f);
  EXPECT_EQ(locDirection3.y, 0.0f);
  EXPECT_EQ(locDirection3.z, 0.0f);
  // Any other output is normalised: 0x7F7F gives (1 - 1/64, 1 - 1/64).
  KC_Misc::SetRandomSeed(locStateBefore(0x7F7Fu));
  locDirection = KC_Misc::RandomDirection2();
  EXPECT_NEAR(locDirection.x, std::sqrt(0.5f), 1e-6f);
  EXPECT_NEAR(locDirection.y, std::sqrt(0.5f), 1e-6f);
}

TEST(KC_Misc, RunTimeRandMatchesTheOriginalSequence)
{
  KC_SRand(1);
  // Seed 1 steps to 214013 + 2531011 = 2745024, and 2745024 / 65536 gives 41.
  const int locExpected[] = {41, 18467, 6334, 26500, 19169};
  for (int locValue : locExpected)
    EXPECT_EQ(KC_Rand(), locValue);
  EXPECT_EQ(KC_RAND_MAX, 32767);
  // Each thread starts from seed 1 and keeps its own state.
  KC_SRand(99);
  int locOther = -1;
  std::thread locThread([&locOther]() { locOther = KC_Rand(); });
  locThread.join();
  EXPECT_EQ(locOther, 41);
  KC_SRand(99);
  int locFirst = KC_Rand();
  KC_SRand(99);
  EXPECT_EQ(KC_Rand(), locFirst);
}

TEST(KC_Misc, Bits)
{
  const uint32_t locValues[] = {0u, 1u, 2u, 3u, 0x80000000u, 0xFFFFFFFFu, 0x12345678u, 4096u, 4097u};
  for (uint32_t locValue : locValues)
  {
    EXPECT_EQ(KC_Misc::CountBits(locValue), __builtin_popcount(locValue)) << locValue;
    EXPECT_EQ(KC_Misc::IsPowerOfTwo(locValue), locValue != 0 && __builtin_popcount(locValue) == 1) << locValue;
  }
  // A power of two is its own answer, 0 stays 0, and 0x80000001 gives 0 since 2^32 does not fit in
  // 32 bits.
  struct
  {
    uint32_t myValue;
    uint32_t myNext;
  } const locNext[] = {{0, 0}, {1, 1}, {3, 4}, {4096, 4096}, {4097, 8192}, {0x80000000u, 0x80000000u}, {0x80000001u, 0}};
  for (const auto& locCase : locNext)
    EXPECT_EQ(KC_Misc::NextPowerOfTwo(locCase.myValue), locCase.myNext) << locCase.myValue;

  char locA[] = "abcdef";
  char locB[] = "123456";
  KC_Misc::SwapMemory(locA, locB, 3);
  EXPECT_STREQ(locA, "123def");
  EXPECT_STREQ(locB, "abc456");
}

TEST(KC_Misc, RoundingByTruncation)
{
  const int locOld = fegetround();
  KC_Misc::SetFloatRoundingTruncate();
  EXPECT_TRUE(KC_Misc::IsFloatRoundingTruncate());
  // The volatile keeps the division at run time, where the rounding mode applies; a folded
  // constant would be rounded to nearest.
  volatile float locOne = 1.0f;
  const float locThird = locOne / 3.0f;
  // 1/3 rounded towards zero is the float just below the nearest one.
  EXPECT_EQ(locThird, std::nextafter(1.0f / 3.0f, 0.0f));
  EXPECT_EQ(fetestexcept(FE_ALL_EXCEPT) & FE_INEXACT, FE_INEXACT);
  fesetround(locOld);
  EXPECT_FALSE(KC_Misc::IsFloatRoundingTruncate());
}

TEST(KC_Misc, FloatExceptionMasks)
{
  KC_Misc::EnableFloatExceptions(true);
  // Underflow and inexact stay masked, as inexact comes up in ordinary rounding.
  EXPECT_EQ(fegetexcept(), FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
  EXPECT_EQ(fetestexcept(FE_ALL_EXCEPT), 0);
  KC_Misc::EnableFloatExceptions(false);
  EXPECT_EQ(fegetexcept(), 0);
}

TEST(KC_MiscDeathTest, EnabledDivideByZeroRaisesTheSignal)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // EXPECT_DEATH wants a signal or a nonzero exit code, so the exit(0) makes the test fail if the
  // division does not trap.
  EXPECT_DEATH(
    {
      KC_Misc::EnableFloatExceptions(true);
      volatile float locZero = 0.0f;
      volatile float locResult = 1.0f / locZero;
      (void)locResult;
      exit(0);
    },
    "");
}

TEST(KC_Misc, ComparePaths)
{
  // Case and slash direction do not count, but a colon is not a separator and a path is not equal
  // to its own beginning.
  struct
  {
    const char* myA;
    const char* myB;
    bool myEqual;
  } const locCases[] = {
    {"maps/town/town.velm", "MAPS\\TOWN\\TOWN.VELM", true},
    {"maps/town", "maps/town/x", false},
    {"maps/town", "maps/towm", false},
    {"a/b", "a\\b", true},
    {"", "", true},
    {"a:b", "a/b", false},
  };
  for (const auto& locCase : locCases)
    EXPECT_EQ(KC_Misc::ComparePaths(locCase.myA, locCase.myB), locCase.myEqual) << locCase.myA << " " << locCase.myB;
}

TEST(KC_Misc, FormatSizesTheString)
{
  ZavAssertCatcher locCatcher;
  KC_String locText = KC_Misc::Format("mySlot%d.%s", 12, "myPos");
  EXPECT_STREQ(locText, "mySlot12.myPos");
  EXPECT_EQ(locText.GetBufferSize(), 15);
  EXPECT_EQ(locCatcher.Count(), 0);
}

TEST(KC_Misc, ExecutableFolderEndsWithItsSeparator)
{
  const KC_String locFolder = KC_Misc::GetExecutableFolder();
  const std::string locPath = OS_GetExecutablePath();
  ASSERT_GT(locFolder.GetLength(), 0);
  EXPECT_EQ(locFolder[locFolder.GetLength() - 1], '/');
  EXPECT_EQ(locPath.substr(0, size_t(locFolder.GetLength())), std::string(locFolder));
  EXPECT_EQ(locPath.substr(size_t(locFolder.GetLength())), ZAV_TEST_PROGRAM);
}

TEST(KC_MiscDeathTest, SingleCoreIsDecidedOnceFromOptionOrAffinity)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Each check runs in a fresh process, where nothing is decided yet.
  EXPECT_EXIT(
    {
      KC_CommandLine::Create("zaved -singlecore");
      exit(KC_Misc::IsSingleCore() ? 3 : 4);
    },
    ::testing::ExitedWithCode(3), "");
  uint64_t locMask = 0;
  // A nonzero mask is needed, as __builtin_clzll is undefined for 0. For a mask of 0xF it gives
  // 60, so locHighest is bit 63 - 60 = 3, or 0x8.
  ASSERT_TRUE(OS_GetProcessAffinityMask(&locMask));
  // Pinned to one processor (whichever it is), the answer is single-core;
  // widening the affinity afterwards does not change it.
  const uint64_t locHighest = uint64_t(1) << (63 - __builtin_clzll(locMask));
  // Exit code 3 means the expected answers, 4 a wrong one, and 5 that the affinity could not be
  // set. The changed affinity stays in the child.
  EXPECT_EXIT(
    {
      KC_CommandLine::Create("zaved");
      if (!OS_SetProcessAffinityMask(locHighest))
        exit(5);
      bool locFirst = KC_Misc::IsSingleCore();
      OS_SetProcessAffinityMask(locMask);
      exit(locFirst && KC_Misc::IsSingleCore() ? 3 : 4);
    },
    ::testing::ExitedWithCode(3), "");
  int locCount = 0;
  ASSERT_TRUE(OS_GetProcessProcessorCount(&locCount));
  // With one processor the answer would be single-core from the start, so the opposite order can
  // be tried only with more.
  if (locCount > 1)
  {
    EXPECT_EXIT(
      {
        KC_CommandLine::Create("zaved");
        bool locFirst = KC_Misc::IsSingleCore();
        OS_SetProcessAffinityMask(locHighest);
        exit(!locFirst && !KC_Misc::IsSingleCore() ? 3 : 4);
      },
      ::testing::ExitedWithCode(3), "");
  }
}
