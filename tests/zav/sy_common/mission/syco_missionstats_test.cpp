// The match settings record: initial values, what assignment copies and
// what a hosted match hands to the mission.
#include "syco_missionstats.h"

#include "syco_missioninfo.h"

#include <gtest/gtest.h>

TEST(SycoMissionStats, InitialValues)
{
  // A freshly constructed record must already hold usable match settings, because the later tests
  // compare skipped fields against these values.
  SYCO_MissionStats s;
  EXPECT_EQ(s.myMaxNumberOfPlayers, 16);
  EXPECT_EQ(s.myInitialTickets, 1500);
  EXPECT_EQ(s.myValue3, 10000);
  EXPECT_EQ(s.myAPRegrowthRate, 1);
  EXPECT_EQ(s.myValue18, 48000);
  EXPECT_FLOAT_EQ(s.myValue45, 120.0f);
  EXPECT_TRUE(s.myFlag34);
  EXPECT_TRUE(s.myFlag61);
  EXPECT_EQ(s.myValues58[2], -1);
  EXPECT_EQ(s.myExtra.myMoreInts[1], -3);
}

TEST(SycoMissionStats, AssignmentCopiesTheAssignedFieldsOnly)
{
  SYCO_MissionStats a, b;
  a.myInitialTickets = 7;
  // b starts from its own constructor, so a field that the assignment skips keeps its initial
  // value there: 42 in a still leaves -1 in b.
  a.myValue6 = 42;        // not assigned
  a.myFlag38 = true;      // not assigned
  a.myMaxAP[1] = 999;
  a.myText16 = u"wide";
  a.myExtra.myInts[2] = 5;
  b = a;
  EXPECT_EQ(b.myInitialTickets, 7);
  EXPECT_EQ(b.myValue6, -1);
  EXPECT_FALSE(b.myFlag38);
  EXPECT_EQ(b.GetMaxAP(1), 999);
  // The length counts characters and not bytes: u"wide" is 4, although it takes 8 bytes.
  EXPECT_EQ(b.myText16.GetLength(), 4);
  EXPECT_EQ(b.myExtra.myInts[2], 5);
  // Copy construction must skip the same fields as assignment, so myValue6 is -1 here too.
  SYCO_MissionStats c(a);
  EXPECT_EQ(c.myInitialTickets, 7);
  EXPECT_EQ(c.myValue6, -1);
  b = b;
  EXPECT_EQ(b.myInitialTickets, 7);
  // The setter returns the value now stored.
  EXPECT_EQ(b.SetMaxAP(0, 321), 321);
  EXPECT_EQ(b.GetMaxAP(0), 321);
}

TEST(SycoMissionStats, AHostedMatchHandsOverItsFields)
{
  // locStats is declared before locMission, so it outlives the mission that was given its address.
  SYCO_MissionStats locStats, locMatch;
  SYCO_MissionInfo locMission(&locStats);
  // The mission's constructor resets the record it is given.
  EXPECT_EQ(locStats.myInitialTickets, 0);
  EXPECT_EQ(locStats.myValue4, 100);
  EXPECT_FLOAT_EQ(locStats.myUnitKilledAPFactor, 0.2f);
  locMatch.myMaxNumberOfPlayers = 8;
  locMatch.myValue7 = 3;
  locMatch.myFlag39 = false;
  locMatch.myValue3 = 1;  // not handed over
  EXPECT_TRUE(locMission.InitOptions(nullptr, &locMatch));
  EXPECT_EQ(locStats.myMaxNumberOfPlayers, 8);
  EXPECT_EQ(locStats.myValue7, 3);
  EXPECT_FALSE(locStats.myFlag39);
  EXPECT_EQ(locStats.myValue3, 10000);
  EXPECT_FLOAT_EQ(locStats.myScriptedAPFactor, 0.0f);
  // Without a match record the player count goes back from 8 to 16.
  EXPECT_TRUE(locMission.InitOptions(nullptr, nullptr));
  EXPECT_EQ(locStats.myMaxNumberOfPlayers, 16);
}
