#include "syco_ticker.h"

#include "ki_time.h"
#include "sycotest.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

TEST(SYCO_Ticker, GameTickerTicksOncePerInterval)
{
  sycotest::GameTime locTime(100.0f);
  SYCO_Ticker* locTicker = SYCO_Ticker::GetInstance();
  ASSERT_TRUE(locTicker->Start(0, 2.0f, 1.0f));
  EXPECT_DOUBLE_EQ(locTicker->GetInterval(0), 0.5);
  struct
  {
    float myTime;
    bool myTick;
  } const locSteps[] = {{100.5f, false}, {101.0f, false}, {101.5f, false}, {101.75f, true},
                        {101.8f, false}, {102.25f, true}, {102.3f, false}, {102.76f, true}};
  for (const auto& locStep : locSteps)
  {
    locTime.Set(locStep.myTime);
    EXPECT_EQ(locTicker->Update(0), locStep.myTick) << locStep.myTime;
  }
  EXPECT_DOUBLE_EQ(locTicker->GetTotal(0), 1.5);
}

TEST(SYCO_Ticker, StallsKeepOrDropTheBacklog)
{
  sycotest::GameTime locTime(0.0f);
  SYCO_Ticker* locTicker = SYCO_Ticker::GetInstance();
  // 150 intervals behind: one tick now, the backlog ticks on the next queries.
  locTicker->Start(1, 1.0f, 0.0f);
  locTime.Set(150.0f);
  EXPECT_TRUE(locTicker->Update(1));
  EXPECT_TRUE(locTicker->Update(1));
  EXPECT_DOUBLE_EQ(locTicker->GetTotal(1), 2.0);
  // 250 intervals behind: one tick, the backlog is dropped and the total stays.
  locTicker->Start(2, 1.0f, 0.0f);
  locTime.Set(400.0f);
  EXPECT_TRUE(locTicker->Update(2));
  EXPECT_FALSE(locTicker->Update(2));
  EXPECT_DOUBLE_EQ(locTicker->GetTotal(2), 0.0);
  // An application ticker 11 intervals behind drops the backlog without a tick.
  locTicker->StartApp(5000, 1.0f, 0.0f);
  locTime.Set(411.0f);
  EXPECT_FALSE(locTicker->UpdateApp(5000));
  locTime.Set(412.5f);
  EXPECT_TRUE(locTicker->UpdateApp(5000));
  double locNext = 0.0;
  EXPECT_TRUE(locTicker->NextAppTickTime(5000, 3.5, 10.0, locNext));
  EXPECT_DOUBLE_EQ(locNext, 4.0);
  EXPECT_FALSE(locTicker->NextAppTickTime(5000, 3.5, 4.0, locNext));
  locTicker->ResetTickers();
}

TEST(SYCO_Ticker, BadIdsAndUnusedTickersAssert)
{
  ZavAssertCatcher locCatcher;
  SYCO_Ticker* locTicker = SYCO_Ticker::GetInstance();
  EXPECT_FALSE(locTicker->Update(100));
  ASSERT_EQ(locCatcher.Count(), 1);
  EXPECT_EQ(locCatcher.Expressions()[0], "aTickID < MAX_NR_OF_TICKERS");
  locTicker->ResetTickers();
  // Once the clock has run, an unused ticker (no interval) still answers at once.
  const double locSavedTime = KI_Time::ourCurrentTime;
  KI_Time::ourCurrentTime = 10.0;
  EXPECT_FALSE(locTicker->Update(3));
  ASSERT_EQ(locCatcher.Count(), 2);
  EXPECT_EQ(locCatcher.Expressions()[1], "myTickers[aTickID].myInUseFlag==true");
  KI_Time::ourCurrentTime = locSavedTime;
}
