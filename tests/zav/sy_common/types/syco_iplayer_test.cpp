// The common part of the player interface: slots and AP bookkeeping.
#include "syco_iplayer.h"

#include "syco_missioninfo.h"
#include "zavo_teams.h"

#include <gtest/gtest.h>

namespace
{
  struct Fixture
  {
    Fixture() : myMission(&myStats), myPlayer(&myMission, 0, &myTeams)
    {
      myStats.myMaxAP[0] = 1000;
      myStats.myMaxAP[1] = 500;
      myMission.GetPlayerInfo(0)->SetTeam(1);
    }
    SYCO_MissionStats myStats;
    SYCO_MissionInfo myMission;
    ZAVO_Teams myTeams;
    SYCO_IPlayer myPlayer;
  };
}

TEST(SycoIPlayer, SlotsAddressTheirRecords)
{
  SYCO_MissionStats locStats;
  SYCO_MissionInfo locMission(&locStats);
  SYCO_IPlayer locObserver(&locMission, 255, nullptr);
  EXPECT_EQ(locObserver.GetPlayerInfo(), locMission.GetPlayerInfo(255));
  SYCO_IPlayer locSeven(&locMission, 7, nullptr);
  EXPECT_EQ(locSeven.GetPlayerInfo(), locMission.GetPlayerInfo(7));
  locSeven.SetSpectatorViewMode(2);
  EXPECT_EQ(locMission.GetPlayerInfo(7)->GetSpectatorViewMode(), 2);
}

TEST(SycoIPlayer, ReduceAPSplitsByCurrentAndInUse)
{
  const struct
  {
    unsigned myCurrent;
    int myInUse;
    int myReduce;
    unsigned myNewCurrent;
    int myNewInUse;
  } locCases[] = {{30, 10, 10, 22, 8}, {0, 0, 10, 0, -10}, {10, 0, 4, 6, 0}, {0, 20, 5, 0, 15}};
  for (const auto& c : locCases)
  {
    Fixture f;
    f.myPlayer.SetAP(c.myCurrent, c.myInUse, -1.0f);
    f.myPlayer.ReduceAP(c.myReduce);
    EXPECT_EQ(f.myPlayer.GetCurrentAP(), c.myNewCurrent) << c.myCurrent << "/" << c.myInUse;
    EXPECT_EQ(f.myPlayer.GetAPInUse(), c.myNewInUse) << c.myCurrent << "/" << c.myInUse;
  }
}

TEST(SycoIPlayer, SpendAndMaximum)
{
  Fixture f;
  f.myPlayer.SetAP(4, 0, -1.0f);
  EXPECT_FALSE(f.myPlayer.SpendAP(5));
  EXPECT_EQ(f.myPlayer.GetCurrentAP(), 4u);
  EXPECT_TRUE(f.myPlayer.SpendAP(3));
  EXPECT_EQ(f.myPlayer.GetCurrentAP(), 1u);
  // The maximum is held at the team's cap (team 1 is side 0: 1000).
  f.myPlayer.AddAPInUseCapped(5000);
  EXPECT_EQ(f.myPlayer.GetMaxAP(), 1000);
  EXPECT_EQ(f.myPlayer.GetFreeAP(), 1000 - 5000 - 1);
}

TEST(SycoIPlayer, HonorsAreCappedAndNeverNegative)
{
  Fixture f;
  f.myPlayer.ChangeHonors(3.0f);
  f.myPlayer.ChangeHonors(-5.0f);
  EXPECT_FLOAT_EQ(f.myPlayer.GetTAPoints(), 0.0f);
  f.myPlayer.ChangeHonors(3.0f);
  f.myPlayer.SetTACap(10.0f);
  f.myPlayer.ChangeHonors(20.0f);
  EXPECT_FLOAT_EQ(f.myPlayer.GetTAPoints(), 10.0f);
}
