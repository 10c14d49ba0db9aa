/*
 * Checks how ZAVO_GameMode reads, limits and scales the rules of a game mode, and how its state
 * changes once it is running. The fixture writes a small game data document into a temporary
 * folder and creates SYCO_Directory from it before a mode's Init looks up a record by name. The
 * second test calls no Init and works on the values a mode has from its constructor.
 */
#include "zavo_gamemode.h"

#include "syco_directory.h"
#include "sycotest.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

namespace
{
  class GameModeTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      sycotest::CopyTypes(myDir.Path());
      myFolder = new sycotest::WorkingFolder(myDir.Path());
      // The length 0.5 and the factors 1.7 and -0.2 lie outside the accepted ranges on purpose.
      // The last record differs from the first in case only and is empty.
      const std::string locData = sycotest::MakeGameData(
        myDir.Path(), "",
        "\tGameModeRecord Domination\n\t{\n\t\tmyGameLength 25\n\t\tmyKillBattleHonorFactor 1.7\n"
        "\t\tmyMaxDeploymentZoneSize 40\n\t\tmyWarningSoundFile beep.wav\n\t\tmyMaxTeamImbalanceCount 3\n\t}\n"
        "\tGameModeRecord Assault\n\t{\n\t\tmyGameLength 0.5\n\t\tmyKillBattleHonorFactor -0.2\n\t}\n"
        "\tGameModeRecord domination\n\t{\n\t}\n");
      ASSERT_NE(SYCO_Directory::Create(locData.c_str()), nullptr);
    }
    void TearDown() override
    {
      // Undone in the reverse order of SetUp; the temporary folder itself goes last, with the
      // fixture object.
      SYCO_Directory::Destroy();
      delete myFolder;
    }
    ZavTempDir myDir;
    sycotest::WorkingFolder* myFolder = nullptr;
  };
}

TEST_F(GameModeTest, ReadsTheModeRules)
{
  ZAVO_GameMode locMode(ZAVO_GameMode::MODE_UNKNOWN);
  ASSERT_TRUE(locMode.Init(nullptr, "Domination", true, 2.0f));
  EXPECT_EQ(locMode.GetMode(), ZAVO_GameMode::MODE_DOMINATION);
  // The document gives minutes: 25 * 60 = 1500 seconds. The scale 2 passed to Init doubles only
  // the game length, and the factor 1.7 is cut to 1.
  EXPECT_FLOAT_EQ(locMode.GetBaseGameLength(), 1500.0f);
  EXPECT_FLOAT_EQ(locMode.GetGameLength(), 3000.0f);
  EXPECT_FLOAT_EQ(locMode.GetKillBattleHonorFactor(), 1.0f);
  EXPECT_FLOAT_EQ(locMode.GetMaxDeploymentZoneSize(), 40.0f);
  EXPECT_STREQ(locMode.GetWarningSoundFile(), "beep.wav");
  EXPECT_EQ(locMode.GetMaxTeamImbalanceCount(), 3);
  // Scaling starts from the base length each time: 1500 * 0.5 = 750, not half of the 3000 in
  // force.
  locMode.ScaleGameLength(0.5f);
  EXPECT_FLOAT_EQ(locMode.GetGameLength(), 750.0f);

  ZAVO_GameMode locAssault(0);
  ASSERT_TRUE(locAssault.Init(nullptr, "Assault", false));
  // Half a minute would be 30 seconds; the length is raised to the minimum of 60, and the negative
  // factor to 0.
  EXPECT_FLOAT_EQ(locAssault.GetGameLength(), 60.0f);
  EXPECT_FLOAT_EQ(locAssault.GetKillBattleHonorFactor(), 0.0f);

  ZAVO_GameMode locLower(0);
  // The record is found, so Init succeeds, but the mode names are case-sensitive and the mode
  // stays unknown. Without a record Init fails.
  ASSERT_TRUE(locLower.Init(nullptr, "domination", true));
  EXPECT_EQ(locLower.GetMode(), ZAVO_GameMode::MODE_UNKNOWN);
  EXPECT_FALSE(locLower.Init(nullptr, "Nothing", true));
}

TEST_F(GameModeTest, StateAndModeData)
{
  sycotest::GameTime locTime(33.0f);
  ZAVO_GameMode locMode(ZAVO_GameMode::MODE_ASSAULT);
  EXPECT_FLOAT_EQ(locMode.GetGameLength(), 1200.0f);
  EXPECT_FALSE(locMode.IsRunning());
  EXPECT_EQ(locMode.Start(), 1);
  EXPECT_TRUE(locMode.IsRunning());
  EXPECT_TRUE(locMode.StartTimer());
  EXPECT_FLOAT_EQ(locMode.GetTimerStartTime(), 33.0f);
  EXPECT_TRUE(locMode.SetGameModeDataInt(2, 2));
  EXPECT_TRUE(locMode.IsOver());
  EXPECT_TRUE(locMode.SetGameModeDataInt(5, 1));
  EXPECT_EQ(locMode.GetState(), 2);
  EXPECT_TRUE(locMode.SetGameModeDataInt(6, 7));
  EXPECT_TRUE(locMode.GetFlag());
  // The float value is taken as seconds, without the factor 60 used for the document.
  EXPECT_EQ(locMode.SetGameModeDataFloat(4, 99.0f), 1);
  EXPECT_FLOAT_EQ(locMode.GetGameLength(), 99.0f);
  EXPECT_EQ(ZAVO_GameMode::OtherTeam(1), 2);
  EXPECT_EQ(ZAVO_GameMode::OtherTeam(2), 1);

  // Has to stand before the next object, because the default constructor itself asserts.
  ZavAssertCatcher locCatcher;
  ZAVO_GameMode locWithout;
  EXPECT_EQ(locCatcher.Count(), 1);
}
