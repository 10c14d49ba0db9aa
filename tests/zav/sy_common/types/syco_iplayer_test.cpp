// The common part of the player interface: slots and AP bookkeeping.
#include "syco_iplayer.h"

#include "syco_missioninfo.h"
#include "syco_testplayer.h"
#include "zavo_teams.h"

#include <gtest/gtest.h>

namespace
{
  // A player in slot 0 on team 1. The members must stay in this order: the constructor passes the
  // address of myStats to myMission, and those of myMission and myTeams to myPlayer, so what is
  // pointed to is built first and destroyed last.
  struct Fixture
  {
    Fixture() : myMission(&myStats), myPlayer(&myMission, 0, &myTeams)
    {
      // The caps and the team are filled in after the player is built, so the tests depend on them
      // being looked up at the time of use.
      myStats.myMaxAP[0] = 1000;
      myStats.myMaxAP[1] = 500;
      myMission.GetPlayerInfo(0)->SetTeam(1);
    }
    SYCO_MissionStats myStats;
    SYCO_MissionInfo myMission;
    ZAVO_Teams myTeams;
    SYCO_TestPlayer myPlayer;
  };
}

TEST(SycoIPlayer, SlotsAddressTheirRecords)
{
  SYCO_MissionStats locStats;
  SYCO_MissionInfo locMission(&locStats);
  SYCO_TestPlayer locObserver(&locMission, 255, nullptr);
  EXPECT_EQ(locObserver.GetPlayerInfo(), locMission.GetPlayerInfo(255));
  SYCO_TestPlayer locSeven(&locMission, 7, nullptr);
  EXPECT_EQ(locSeven.GetPlayerInfo(), locMission.GetPlayerInfo(7));
  // Setting the mode through the player and reading it through the mission shows that both reach
  // one record and not a copy.
  locSeven.SetSpectatorViewMode(2);
  EXPECT_EQ(locMission.GetPlayerInfo(7)->GetSpectatorViewMode(), 2);
}

// The reduction is shared in proportion to current and in-use points. With 30 and 10, a reduction
// of 10 is 7.5 to 2.5, which comes out as 8 and 2 and leaves 22 and 8. With both at zero there is
// no proportion, and the whole amount goes to the in-use part, which may turn negative. The sum of
// the two drops by the full amount in each case.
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
    // A new fixture per case keeps one row's points out of the next.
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
  // A purchase that costs more than the current points is refused whole: nothing is deducted.
  EXPECT_FALSE(f.myPlayer.SpendAP(5));
  EXPECT_EQ(f.myPlayer.GetCurrentAP(), 4u);
  EXPECT_TRUE(f.myPlayer.SpendAP(3));
  EXPECT_EQ(f.myPlayer.GetCurrentAP(), 1u);
  // The maximum is held at the team's cap (team 1 is side 0: 1000).
  f.myPlayer.AddAPInUseCapped(5000);
  EXPECT_EQ(f.myPlayer.GetMaxAP(), 1000);
  // Free points are maximum minus in use minus current, here -4001. Only the maximum is held at
  // the cap; the 5000 in use are kept, so the free amount can be negative.
  EXPECT_EQ(f.myPlayer.GetFreeAP(), 1000 - 5000 - 1);
}

TEST(SycoIPlayer, HonorsAreCappedAndNeverNegative)
{
  Fixture f;
  f.myPlayer.ChangeHonors(3.0f);
  // 3 - 5 would be -2, and the total is held at 0.
  f.myPlayer.ChangeHonors(-5.0f);
  EXPECT_FLOAT_EQ(f.myPlayer.GetTAPoints(), 0.0f);
  f.myPlayer.ChangeHonors(3.0f);
  f.myPlayer.SetTACap(10.0f);
  // 3 + 20 would be 23, and the cap of 10 set just before holds it.
  f.myPlayer.ChangeHonors(20.0f);
  EXPECT_FLOAT_EQ(f.myPlayer.GetTAPoints(), 10.0f);
}

TEST(SycoIPlayer, CommonDefaultsAnswerAndLeaveThePointsAlone)
{
  Fixture locFixture;
  SYCO_IPlayer& locPlayer = locFixture.myPlayer;
  ASSERT_TRUE(locPlayer.SetAP(40, 10, 7.0f));
  // The reference values are taken after SetAP and before the table, because the calls under test
  // already run while the table is being initialised; the loop only compares their results.
  const int locMaxAP = locPlayer.GetMaxAP();
  const unsigned locCurrent = locPlayer.GetCurrentAP();

  const struct
  {
    const char* myName;
    bool myResult;
    bool myExpected;
  } locCases[] = {
    {"Unnamed62", locPlayer.Unnamed62(1, 2), true},
    {"Unnamed68", locPlayer.Unnamed68(1), true},
    {"Unnamed159", locPlayer.Unnamed159(1, 2, 3), true},
    {"RunScriptCommand", locPlayer.RunScriptCommand("x", nullptr, 0), true},
    {"Unnamed231", locPlayer.Unnamed231(), false},
    {"AddScriptEvent", locPlayer.AddScriptEvent("OnEvent", 2), true},
    {"SetShooterNumRounds", locPlayer.SetShooterNumRounds(1, 2, 3), true},
    {"SetShooterAmmoType", locPlayer.SetShooterAmmoType(1, 2, 3), true},
    {"SaveClientStateForUnit", locPlayer.SaveClientStateForUnit(1), true},
    {"RestoreClientStateForUnit", locPlayer.RestoreClientStateForUnit(1, 2), true},
    {"BotModeChanged", locPlayer.BotModeChanged(1), true},
  };
  for (const auto& locCase : locCases)
    EXPECT_EQ(locCase.myResult, locCase.myExpected) << locCase.myName;

  // These four return nothing, so the unchanged points below are what the test can check.
  locPlayer.ShutdownImminentWarning(1);
  locPlayer.SetCoreSystemState(1, 2);
  locPlayer.EnableSpawner(1);
  locPlayer.Unnamed243();
  EXPECT_EQ(locPlayer.GetMaxAP(), locMaxAP);
  EXPECT_EQ(locPlayer.GetCurrentAP(), locCurrent);
  // The 7.0 came in as the third argument of SetAP, which sets the TA points.
  EXPECT_FLOAT_EQ(locPlayer.GetTAPoints(), 7.0f);
}
