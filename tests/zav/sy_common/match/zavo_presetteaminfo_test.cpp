/*
 * Takes one ZAVO_PresetTeamInfo through slot assignments, faction changes, a swap and a reset,
 * then checks the lookup of faction names.
 */
#include "zavo_presetteaminfo.h"

#include "zavo_teams.h"

#include <gtest/gtest.h>

TEST(ZAVO_PresetTeamInfo, SlotsSwapsAndRenames)
{
  ZAVO_PresetTeamInfo locInfo;
  EXPECT_FALSE(locInfo.HasAssignments());
  EXPECT_EQ(locInfo.GetTeamForSlot(16), -1);
  // Slot 16 is out of range: the write is ignored, as the count of 3 below shows.
  locInfo.SetTeamForSlot(16, 2);
  locInfo.SetTeams(2, 3);
  locInfo.SetTeamForSlot(0, 2);
  locInfo.SetTeamForSlot(1, 3);
  locInfo.SetTeamForSlot(2, 3);
  locInfo.SetProfileForSlot(2, 4711);
  EXPECT_EQ(locInfo.CountAssigned(), 3);
  EXPECT_EQ(locInfo.GetTeamForProfile(4711), 3);
  EXPECT_EQ(locInfo.GetTeamForProfile(99), -1);

  // The arguments the other way round are exchanged first: nothing changes.
  locInfo.SetTeams(3, 2);
  EXPECT_EQ(locInfo.GetFirstTeam(), 2);
  EXPECT_EQ(locInfo.GetSecondTeam(), 3);
  EXPECT_EQ(locInfo.GetTeamForSlot(0), 2);
  // New factions keep the slots on their sides.
  locInfo.SetTeams(1, 3);
  EXPECT_EQ(locInfo.GetTeamForSlot(0), 1);
  EXPECT_EQ(locInfo.GetTeamForSlot(1), 3);
  // The slots exchange their teams, but the pair stays: the first team is still 1.
  locInfo.SwapTeams();
  EXPECT_EQ(locInfo.GetTeamForSlot(0), 3);
  EXPECT_EQ(locInfo.GetTeamForSlot(1), 1);
  EXPECT_EQ(locInfo.GetFirstTeam(), 1);
  locInfo.ClearSlot(0);
  EXPECT_EQ(locInfo.CountAssigned(), 2);
  locInfo.Init();
  EXPECT_EQ(locInfo.GetFirstTeam(), -1);
  EXPECT_FALSE(locInfo.HasAssignments());
}

TEST(ZAVO_PresetTeamInfo, FactionNames)
{
  EXPECT_EQ(ZAVO_Teams::GetFactionId("USSR"), 3);
  // Names are case-sensitive, and 0 stands for an unknown name as well as for null.
  EXPECT_EQ(ZAVO_Teams::GetFactionId("ussr"), 0);
  EXPECT_EQ(ZAVO_Teams::GetFactionId("TEAM8"), 8);
  EXPECT_EQ(ZAVO_Teams::GetFactionId(nullptr), 0);
}
