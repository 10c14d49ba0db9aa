/*
 * Checks the statistics kept for each player. ConnectPlayer opens a slot's record, the add and get
 * methods check their indices, and ArchivePlayer moves the record to a list and closes the slot.
 */
#include "zavo_statsmanager.h"

#include "sycotest.h"

#include <gtest/gtest.h>

#include <memory>

TEST(ZAVO_StatsManager, ScoresAndTheirBounds)
{
  // Created on the heap because it is large: one player's score table alone takes 12000 floats.
  std::unique_ptr<ZAVO_StatsManager> locManager(new ZAVO_StatsManager());
  EXPECT_EQ(locManager->GetStatsForPlayer(0), nullptr);
  locManager->ConnectPlayer(0, 77);
  ZAVO_StatsManager::Stats* locStats = locManager->GetStatsForPlayer(0);
  ASSERT_NE(locStats, nullptr);
  EXPECT_EQ(locStats->GetPlayerValue(), 77);
  EXPECT_EQ(locStats->GetRecordFlag(), 1);

  sycotest::LogCapture locLog;
  locStats->AddScore(199, 9, 5, 1.0f);
  // The table opens the record with 200 * 10 * 6 = 12000 floats, so the highest indices reach
  // element 11999.
  EXPECT_FLOAT_EQ(reinterpret_cast<const float*>(locStats)[11999], 1.0f);
  EXPECT_FLOAT_EQ(locStats->GetScore(199, 9, 5), 1.0f);
  locStats->AddScore(200, 0, 0, 1.0f);
  EXPECT_EQ(locLog.CountErrors("Failed to add score 1.000000 to unit type index 200, role id 0, score type 0"), 1);
  EXPECT_FLOAT_EQ(locStats->GetScore(-1, 0, 0), -1.0f);
  EXPECT_EQ(locLog.CountErrors("Failed to get score for unit type index -1"), 1);

  locStats->AddNumLevelUps(3, 4);
  EXPECT_EQ(locStats->GetNumLevelUps(3, 4), 1u);
  // Index 5 is out of range: nothing is counted and the getter answers 0xFFFFFFFF.
  locStats->AddNumLevelUps(3, 5);
  EXPECT_EQ(locStats->GetNumLevelUps(3, 5), 0xFFFFFFFFu);

  locStats->SetBestTACrit(3, 7.0f);
  // A lower value does not replace the best one.
  locStats->SetBestTACrit(3, 5.0f);
  EXPECT_FLOAT_EQ(locStats->GetBestTACrit(3), 7.0f);
  locStats->AddTADrop(10, 2, 40.0f);
  EXPECT_EQ(locStats->GetTADrops(10, 2), 1);
  EXPECT_FLOAT_EQ(locStats->GetTAPointsSpent(), 40.0f);

  // One more than the 32 places: the last event is dropped and the first 32 stay.
  for (int i = 0; i < 33; ++i)
    locStats->AddEventA((float)i, i);
  int locCount = 0;
  const ZAVO_StatsManager::Event* locEvents = locStats->GetEventsA(locCount);
  EXPECT_EQ(locCount, 32);
  EXPECT_EQ(locEvents[31].myId, 31);

  locStats->SetMaxKillStreak(4);
  locStats->SetMaxKillStreak(2);
  EXPECT_EQ(locStats->GetMaxKillStreak(), 4u);
}

TEST(ZAVO_StatsManager, ArchiveKeepsTheOldRecord)
{
  std::unique_ptr<ZAVO_StatsManager> locManager(new ZAVO_StatsManager());
  locManager->ConnectPlayer(5, 1);
  locManager->GetStatsForPlayer(5)->AddUnitKilled();
  locManager->ArchivePlayer(5);
  ASSERT_EQ(locManager->GetArchive().Count(), 1);
  EXPECT_EQ(locManager->GetArchive()[0].GetNumKills(), 1u);
  // The slot counts as unconnected, yet its cleared record can still be reached through GetStats.
  EXPECT_EQ(locManager->GetStatsForPlayer(5), nullptr);
  EXPECT_EQ(locManager->GetStats()[5].GetNumKills(), 0u);
  EXPECT_EQ(locManager->GetStats()[5].GetRecordFlag(), 1);
  locManager->SetMedalCompleted(2);
  EXPECT_TRUE(locManager->IsMedalCompleted(2));
  locManager->ResetAll();
  EXPECT_FALSE(locManager->IsMedalCompleted(2));
  EXPECT_EQ(locManager->GetArchive().Count(), 0);
}
