/*
 * Runs the frame timer on a fake clock, so that frame lengths, sleeps and counter faults are exact
 * and repeatable. The fixture installs the clock, a test creates the timer, and Frame() lets time
 * pass before it calls Update(); the results are then read from the timer's static members.
 * Elapsed time is the mean of the last three frames, so many tests run three equal frames first to
 * flush older entries. The local time test at the end uses the real clock and no fixture.
 */
#include "ki_time.h"

#include "zav_testutil.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace
{
  // A fake clock in nanoseconds. Every counter read moves it on by 1 ns, as a
  // real counter would between two reads; sleeps move it by their length.
  struct FakeClock
  {
    // The single time base behind the millisecond clock, the counter and the time stamp, so the
    // three agree unless a test makes them differ.
    static inline uint64_t ourNs = 0;
    // While set, reading the counter no longer moves it, so two reads in a row return the same
    // count. AdvanceMs() and Sleep() still move it.
    static inline bool ourCounterStuck = false;
    // Only the rate the counter claims; it goes on counting nanoseconds whatever is set here.
    static inline uint64_t ourFrequency = 1000000000u;
    static inline int ourSleeps = 0;
    static inline int ourPeriodBegun = 0;
    static inline int ourPeriodEnded = 0;

    static uint32_t Milliseconds() { return (uint32_t)(ourNs / 1000000u); }
    static bool Counter(uint64_t* aCountOut)
    {
      if (!ourCounterStuck)
        ourNs += 1;
      *aCountOut = ourNs;
      // Success is reported even when stuck, so the timer has to detect the fault from the values.
      return true;
    }
    static uint64_t Frequency() { return ourFrequency; }
    // Runs at 3 GHz.
    static uint64_t TimeStamp() { return ourNs * 3; }
    static void Sleep(int aMilliseconds)
    {
      ++ourSleeps;
      // A sleep of 0 still costs 10 microseconds; otherwise a loop that waits with Sleep(0) would
      // barely move the fake time.
      ourNs += aMilliseconds > 0 ? (uint64_t)aMilliseconds * 1000000u : 10000u;
    }
    static uint32_t BeginPeriod()
    {
      ++ourPeriodBegun;
      return 1;
    }
    static void EndPeriod(uint32_t) { ++ourPeriodEnded; }

    static void AdvanceMs(double aMilliseconds) { ourNs += (uint64_t)(aMilliseconds * 1000000.0); }
  };

  // Filled by position. Milliseconds and BeginPeriod share a signature, as do Frequency and
  // TimeStamp, so swapping either pair would still compile.
  const KI_TimeClock locFakeClock = {
    &FakeClock::Milliseconds, &FakeClock::Counter, &FakeClock::Frequency, &FakeClock::TimeStamp,
    &FakeClock::Sleep, &FakeClock::BeginPeriod, &FakeClock::EndPeriod,
  };

  class KI_TimeTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      // The period counters are not reset here, so tests may only compare begun with ended, not
      // rely on their totals.
      FakeClock::ourNs = 5000000000ull;
      FakeClock::ourCounterStuck = false;
      FakeClock::ourFrequency = 1000000000u;
      FakeClock::ourSleeps = 0;
      KI_Time::SetClock(&locFakeClock);
      KI_Time::ourElapsedTimeCallback = nullptr;
    }
    void TearDown() override
    {
      // Destroy() ends the timer period through the installed clock, so it must run before the
      // fake clock is taken away.
      KI_Time::Destroy();
      KI_Time::SetClock(nullptr);
      KI_Time::ourElapsedTimeCallback = nullptr;
    }

    // One frame that took aMilliseconds before its update.
    static void Frame(double aMilliseconds)
    {
      FakeClock::AdvanceMs(aMilliseconds);
      KI_Time::Update();
    }
  };

  double HalfElapsed(double anElapsed)
  {
    return anElapsed * 0.5;
  }
}

TEST_F(KI_TimeTest, FirstFramesAverageWithTheStartingHistory)
{
  ASSERT_TRUE(KI_Time::Create());
  EXPECT_EQ(KI_Time::GetTickSource(), KI_Time::SOURCE_CHECKED_PERFORMANCE_COUNTER);
  EXPECT_EQ(KI_Time::ourFrameCounter, 0u);
  Frame(30);
  // The history starts with entries of 1 ms: (30 + 1 + 1) / 3 gives 10.67 ms, then (30 + 30 + 1) /
  // 3 gives 20.33 ms, and only the third frame reads the true 30 ms.
  EXPECT_NEAR(KI_Time::ourRealElapsedTime, (0.030 + 0.001 + 0.001) / 3, 1e-6);
  Frame(30);
  EXPECT_NEAR(KI_Time::ourRealElapsedTime, (0.030 + 0.030 + 0.001) / 3, 1e-6);
  Frame(30);
  EXPECT_NEAR(KI_Time::ourRealElapsedTime, 0.030, 1e-6);
  EXPECT_NEAR(KI_Time::ourElapsedTime, 0.030f, 1e-6f);
  // Real time adds up the averaged values, not the raw ones: 10.67 + 20.33 + 30 = 61 ms after 90
  // ms of frames.
  EXPECT_NEAR(KI_Time::ourRealCurrentTime, (0.032 / 3) + (0.061 / 3) + 0.030, 1e-6);
  EXPECT_EQ(KI_Time::ourFrameCounter, 3u);
  EXPECT_EQ(KI_Time::ourLastUpdateMs, FakeClock::Milliseconds());
  EXPECT_EQ(KI_Time::GetNumCounterFailures(), 0u);
}

TEST_F(KI_TimeTest, MaximumFrameRateSleepsOutTheFrame)
{
  KI_Time::Create();
  // 50 frames a second means 20 ms a frame, so each 5 ms frame below leaves about 15 ms to wait.
  KI_Time::SetMaxFrameRate(50.0f);
  Frame(20);  // the first frame has no previous start to wait for
  for (int i = 0; i < 6; ++i)
  {
    uint64_t locBefore = FakeClock::ourNs;
    int locSleepsBefore = FakeClock::ourSleeps;
    Frame(5);
    // The update waited until 20 ms had passed since the previous one.
    EXPECT_GE(FakeClock::ourNs - locBefore, 19999999u) << i;
    EXPECT_LT(FakeClock::ourNs - locBefore, 20100000u) << i;
    EXPECT_GT(FakeClock::ourSleeps, locSleepsBefore);
    // In the first round the average is only (20 + 20 + 1) / 3 = 13.7 ms, so this holds because
    // game time is also kept from falling below the 20 ms minimum.
    EXPECT_GE(KI_Time::ourElapsedTime, 0.02f);
  }
  EXPECT_NEAR(KI_Time::ourRealElapsedTime, 0.020, 0.0005);

  // Off again: a 5 ms frame is a 5 ms frame.
  KI_Time::SetMaxFrameRate(0.0f);
  int locSleeps = FakeClock::ourSleeps;
  // Three frames, to push the 20 ms entries out of the history.
  Frame(5);
  Frame(5);
  Frame(5);
  EXPECT_EQ(FakeClock::ourSleeps, locSleeps);
  EXPECT_NEAR(KI_Time::ourElapsedTime, 0.005f, 1e-5f);
}

TEST_F(KI_TimeTest, MinimumFrameRateClampsAHitch)
{
  KI_Time::Create();
  KI_Time::SetMinFrameRate(10.0f);
  Frame(10);
  Frame(10);
  Frame(10);
  Frame(1000);
  // The average is (1000 + 10 + 10) / 3 = 340 ms, and 10 frames a second allows at most 100 ms.
  // Only game time is cut; the real elapsed time below keeps the 340 ms.
  EXPECT_NEAR(KI_Time::ourElapsedTime, 0.1f, 1e-6f);
  EXPECT_NEAR(KI_Time::ourRealElapsedTime, (1.0 + 0.010 + 0.010) / 3, 1e-6);
  // A negative rate switches the limit off, so both times then show the same 670 ms.
  KI_Time::SetMinFrameRate(-1.0f);
  Frame(1000);
  EXPECT_NEAR(KI_Time::ourRealElapsedTime, (1.0 + 1.0 + 0.010) / 3, 1e-6);
  EXPECT_NEAR(KI_Time::ourElapsedTime, (float)((1.0 + 1.0 + 0.010) / 3), 1e-5f);
}

TEST_F(KI_TimeTest, ScaleCallbackAndPause)
{
  KI_Time::Create();
  Frame(10);
  Frame(10);
  Frame(10);
  float locStart = KI_Time::ourCurrentTime;

  struct Case
  {
    float myScale;
    bool myPaused;
    KI_ElapsedTimeCallback myCallback;
    float myExpected;
  };
  // Each frame lasts 10 ms. In the third row scale 2 makes it 20 ms and the callback halves that
  // to 10. Paused or at scale 0 the elapsed time is a tiny positive number instead of zero.
  const Case locCases[] = {
    {2.0f, false, nullptr, 0.020f},
    {0.5f, false, nullptr, 0.005f},
    {2.0f, false, &HalfElapsed, 0.010f},
    {1.0f, true, nullptr, 0.00001f},
    {0.0f, false, nullptr, 0.00001f},
  };
  for (const Case& locCase : locCases)
  {
    KI_Time::SetTimeScale(locCase.myScale);
    KI_Time::SetPaused(locCase.myPaused);
    KI_Time::ourElapsedTimeCallback = locCase.myCallback;
    float locBefore = KI_Time::ourCurrentTime;
    Frame(10);
    EXPECT_NEAR(KI_Time::ourElapsedTime, locCase.myExpected, 1e-6f) << locCase.myScale;
    EXPECT_EQ(KI_Time::IsPaused(), locCase.myPaused);
    if (locCase.myExpected == 0.00001f)
    {
      // The tolerance above is a tenth of this value, so the bits are compared to prove it is
      // exactly 0.00001f.
      uint32_t locBits;
      memcpy(&locBits, &KI_Time::ourElapsedTime, sizeof(locBits));
      EXPECT_EQ(locBits, 0x3727C5ACu);
      EXPECT_EQ(KI_Time::ourCurrentTime, locBefore) << "game time stands still";
    }
    else
      EXPECT_NEAR(KI_Time::ourCurrentTime - locBefore, locCase.myExpected, 1e-5f);
  }
  EXPECT_GT(KI_Time::ourCurrentTime, locStart);
  // 0.004 + 0.007 + 0.010 while the history fills, then five 10 ms frames.
  EXPECT_NEAR(KI_Time::ourRealCurrentTime, 0.071, 1e-5) << "real time goes on while paused";

  KI_Time::ResetCurrentTime();
  EXPECT_EQ(KI_Time::ourCurrentTime, 0.0f);
  // Pause, scale and callback are static and stay as the table's last row left them.
  KI_Time::SetPaused(false);
  KI_Time::SetTimeScale(1.0f);
  KI_Time::ourElapsedTimeCallback = nullptr;
  Frame(10);
  EXPECT_NEAR(KI_Time::ourCurrentTime, 0.010f, 1e-5f);
}

TEST_F(KI_TimeTest, StuckCounterReusesThePreviousDeltaAndFallsBack)
{
  KI_Time::Create();
  Frame(10);
  Frame(10);
  Frame(10);
  ASSERT_EQ(KI_Time::GetNumCounterFailures(), 0u);

  // The counter stands still while the millisecond clock goes on.
  FakeClock::ourCounterStuck = true;
  Frame(40);
  EXPECT_GE(KI_Time::GetNumCounterFailures(), 1u);
  // Had the 40 ms been accepted, the average would be (40 + 10 + 10) / 3 = 20 ms.
  EXPECT_NEAR(KI_Time::ourRealElapsedTime, 0.010, 1e-6) << "the previous delta is reused";
  // One failure is not enough to change the source.
  EXPECT_EQ(KI_Time::GetTickSource(), KI_Time::SOURCE_CHECKED_PERFORMANCE_COUNTER);

  // Past 500 frames with more than 2 % failures the timer gives up on it.
  while (KI_Time::ourFrameCounter <= 500)
    Frame(10);
  EXPECT_EQ(KI_Time::GetTickSource(), KI_Time::SOURCE_MILLISECONDS);
  // The tick unit changes along with the source, so tick counts taken before the switch cannot be
  // compared with later ones.
  EXPECT_EQ(KI_Time::GetTicksPerSecond(), 1000u);
  Frame(20);
  Frame(20);
  Frame(20);
  EXPECT_NEAR(KI_Time::ourRealElapsedTime, 0.020, 1e-9);
}

TEST_F(KI_TimeTest, JumpingCounterIsRejected)
{
  KI_Time::Create();
  // A counter that claims 10 MHz but runs at 1 GHz jumps far beyond what
  // the millisecond clock allows (its advance plus 50 ms) in every frame.
  KI_Time::Destroy();
  // Set between Destroy() and Create() so that the new timer starts with it. A 10 ms frame is then
  // 10,000,000 ticks, which at 10 MHz would be a whole second, while the millisecond clock allows
  // about 60 ms.
  FakeClock::ourFrequency = 10000000u;
  KI_Time::Create();
  Frame(10);
  EXPECT_GE(KI_Time::GetNumCounterFailures(), 1u);
  EXPECT_LT(KI_Time::ourRealElapsedTime, 0.01) << "a rejected reading never makes a huge frame";
}

TEST_F(KI_TimeTest, ZeroFrequencyStartsOnTheMillisecondClock)
{
  FakeClock::ourFrequency = 0;
  KI_Time::Create();
  // Ticks cannot be turned into seconds with a frequency of 0, so the counter is dropped at
  // creation, without waiting for failures.
  EXPECT_EQ(KI_Time::GetTickSource(), KI_Time::SOURCE_MILLISECONDS);
  Frame(25);
  Frame(25);
  Frame(25);
  EXPECT_NEAR(KI_Time::ourRealElapsedTime, 0.025, 1e-9);
}

TEST_F(KI_TimeTest, TimeStampCounterIsCalibratedAgainstTheMilliseconds)
{
  KI_Time::Create(KI_Time::SOURCE_TIME_STAMP_COUNTER);
  EXPECT_EQ(KI_Time::GetTickSource(), KI_Time::SOURCE_TIME_STAMP_COUNTER);
  // The rate is measured, not asked for. Neither Milliseconds() nor TimeStamp() moves the fake
  // time, so a calibration loop that polled just these two would never end.
  EXPECT_EQ(KI_Time::GetTicksPerSecond(), 3000000000ull);
  Frame(16);
  Frame(16);
  Frame(16);
  EXPECT_NEAR(KI_Time::ourRealElapsedTime, 0.016, 1e-6);
}

TEST_F(KI_TimeTest, UnknownSourceAsserts)
{
  ZavAssertCatcher locCatcher;
  KI_Time::Create(7);
  // Fatal, since the next line reads the first entry.
  ASSERT_GE(locCatcher.Count(), 1);
  EXPECT_EQ(locCatcher.Expressions()[0], "0");
}

TEST_F(KI_TimeTest, TicksAndMarks)
{
  KI_Time::Create();
  // The totals carry over from earlier tests; the difference of 1 is this timer's open period.
  EXPECT_EQ(FakeClock::ourPeriodBegun - FakeClock::ourPeriodEnded, 1);
  KI_Time::MarkTicks(3);
  FakeClock::AdvanceMs(250);
  uint64_t locSince = KI_Time::GetTicksSinceMark(3);
  EXPECT_NEAR(KI_Time::TicksToSeconds(&locSince), 0.250, 1e-6);
  uint64_t locA, locB;
  KI_Time::GetTicks(&locA);
  FakeClock::AdvanceMs(2);
  KI_Time::GetTicks(&locB);
  uint64_t locDiff = locB - locA;
  EXPECT_NEAR(KI_Time::TicksToSeconds(&locDiff), 0.002, 1e-6);
  // TearDown() calls Destroy() again, so it must cope with a timer that is already gone.
  KI_Time::Destroy();
  EXPECT_EQ(FakeClock::ourPeriodBegun, FakeClock::ourPeriodEnded);
}

TEST(KI_TimeStamp, RequestedPartsOnly)
{
  int locYear, locMonth, locDay, locHour, locMinute, locSecond, locMs;
  KI_Time::GetLocalTime(locYear, locMonth, locDay, locHour, locMinute, locSecond, locMs);
  EXPECT_GE(locYear, 2000);
  EXPECT_GE(locMonth, 1);
  EXPECT_LE(locMonth, 12);

  struct Case
  {
    bool myDate, myHours, myMinutes, mySeconds;
    int myLength;
    const char* myPattern;  // D digit, other characters literal
  };
  // The underscore belongs to the time part: it is there even without a date and absent when only
  // the date is asked for. The full form is 8 + 1 + 9 = 18 characters, and asking for nothing
  // gives an empty string.
  const Case locCases[] = {
    {true, true, true, true, 18, "DDDDDDDD_DDhDDmDDs"},
    {false, true, true, false, 7, "_DDhDDm"},
    {false, false, false, true, 4, "_DDs"},
    {true, false, false, false, 8, "DDDDDDDD"},
    {false, false, false, false, 0, ""},
  };
  for (const Case& locCase : locCases)
  {
    char locText[32];
    // Filled with non-zero bytes so that only a terminator written by the call can end the text.
    memset(locText, 'x', sizeof(locText));
    KI_Time::GetLocalTimeStamp(locText, locCase.myDate, locCase.myHours, locCase.myMinutes, locCase.mySeconds);
    std::string locGot = locText;
    ASSERT_EQ((int)locGot.size(), locCase.myLength) << locGot;
    for (int i = 0; i < locCase.myLength; ++i)
    {
      if (locCase.myPattern[i] == 'D')
        EXPECT_TRUE(locGot[i] >= '0' && locGot[i] <= '9') << locGot;
      else
        EXPECT_EQ(locGot[i], locCase.myPattern[i]) << locGot;
    }
  }
}
