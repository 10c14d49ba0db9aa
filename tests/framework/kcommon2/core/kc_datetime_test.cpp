/*
 * Checks how KC_DateTime prints, reads the clock and compares. The tests that format or read local
 * time run in a fixture that moves the process to a zone with daylight saving time and puts the
 * old zone back afterwards. The comparison results need no zone, so that test runs without the
 * fixture.
 */
#include "kc_datetime.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <gtest/gtest.h>
#include <string>

namespace
{
  // Local time in a zone with daylight saving time while the fixture lives.
  class KC_DateTimeInStockholm : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      // The old value is copied before setenv runs, because the pointer from getenv may not
      // survive the change. The flag tells an unset TZ from an empty one.
      const char* locOld = getenv("TZ");
      myHadZone = locOld != nullptr;
      if (myHadZone)
        myOldZone = locOld;
      setenv("TZ", "Europe/Stockholm", 1);
      tzset();
    }
    void TearDown() override
    {
      if (myHadZone)
        setenv("TZ", myOldZone.c_str(), 1);
      else
        unsetenv("TZ");
      tzset();
    }
    bool myHadZone = false;
    std::string myOldZone;
  };
}

TEST_F(KC_DateTimeInStockholm, TextKeepsTheClockTimeInWinterAndSummer)
{
  struct Case { KC_DateTime value; const char* text; };
  // 2008 is a leap year, so 30 February is one day past the 29th and reads as 1 March.
  const Case locCases[] = {
    {KC_DateTime(2008, 1, 15, 12, 0, 0), "Tue Jan 15 12:00:00 2008"},   // standard time
    {KC_DateTime(2008, 7, 15, 12, 30, 5), "Tue Jul 15 12:30:05 2008"},  // daylight saving time
    {KC_DateTime(2008, 12, 24), "Wed Dec 24 00:00:00 2008"},
    {KC_DateTime(2008, 2, 30, 1, 2, 3), "Sat Mar  1 01:02:03 2008"},    // normalised by the library
  };
  for (const Case& locCase : locCases)
  {
    const std::string locText = locCase.value.GetText();
    EXPECT_EQ(locText, locCase.text);
    // "Www Mmm dd hh:mm:ss yyyy" is 24 characters; a line break at the end would make it 25.
    EXPECT_EQ(locText.size(), 24u);
  }
}

TEST_F(KC_DateTimeInStockholm, SetToNowMatchesTheLocalDate)
{
  KC_DateTime locDate;
  locDate.SetToNow(false);
  EXPECT_EQ(locDate.myHour, 0u);
  EXPECT_EQ(locDate.myMinute, 0u);
  EXPECT_EQ(locDate.mySecond, 0u);
  EXPECT_GE(locDate.myYear, 2024u);
  EXPECT_GE(locDate.myMonth, 1u);
  EXPECT_LE(locDate.myMonth, 12u);

  KC_DateTime locNow;
  locNow.SetToNow(true);
  EXPECT_LE(locNow.myHour, 23u);
  // A leap second may show as 60.
  EXPECT_LE(locNow.mySecond, 60u);
  const std::string locText = locNow.GetText();
  EXPECT_EQ(locText.size(), 24u);
  EXPECT_EQ(locText.find('\n'), std::string::npos);
}

TEST(KC_DateTime, OrderIsLexicographic)
{
  const KC_DateTime locBase(2008, 5, 10, 8, 30, 15);
  struct Case { KC_DateTime other; int order; };  // the order of base against other
  // The first differing field from the year down decides: 31 December 2007 is before the base
  // although its month, day and time are larger.
  const Case locCases[] = {
    {KC_DateTime(2008, 5, 10, 8, 30, 15), 0},
    {KC_DateTime(2008, 5, 10, 8, 30, 16), -1},
    {KC_DateTime(2008, 5, 10, 8, 30, 14), 1},
    {KC_DateTime(2007, 12, 31, 23, 59, 59), 1},
    {KC_DateTime(2008, 6, 1, 0, 0, 0), -1},
    {KC_DateTime(2008, 5, 9, 23, 0, 0), 1},
    {KC_DateTime(2008, 5, 10, 9, 0, 0), -1},
  };
  for (const Case& locCase : locCases)
  {
    const KC_DateTime& locOther = locCase.other;
    EXPECT_EQ(locBase == locOther, locCase.order == 0) << locOther.GetText();
    EXPECT_EQ(locBase < locOther, locCase.order < 0) << locOther.GetText();
    EXPECT_EQ(locBase > locOther, locCase.order > 0) << locOther.GetText();
    EXPECT_EQ(locBase <= locOther, locCase.order <= 0) << locOther.GetText();
    EXPECT_EQ(locBase >= locOther, locCase.order >= 0) << locOther.GetText();
  }
  KC_DateTime locCopy;
  locCopy = locBase;
  EXPECT_TRUE(locCopy == locBase);
  KC_DateTime locSet;
  locSet.Set(2008, 5, 10, 8, 30, 15);
  EXPECT_TRUE(locSet == locBase);
  EXPECT_EQ(KC_DateTime().myYear, 0xFFFFFFFFu);
}
