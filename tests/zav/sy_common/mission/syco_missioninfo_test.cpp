// The mission of a fixture map folder: documents, playfield, environment,
// player slots, action points, upkeep, experience, rank balance, and the map
// built from it.
#include "syco_missioninfo.h"

#include "kc_commandline.h"
#include "kc_image.h"
#include "kc_stringutils.h"
#include "syco_directory.h"
#include "syco_iplayer.h"
#include "syco_map.h"
#include "syco_missionfixture.h"
#include "syco_testplayer.h"
#include "syco_testsupport.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zavo_rolemanager.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>

namespace
{
  // The fixture's game data, roles and working folder for one test.
  class SycoMissionTest : public ::testing::Test
  {
  protected:
    // Builds the default data. A test that needs other options builds its own fixture over it or
    // does without this class.
    void SetUp() override { Build(SycoMissionFixture::Options()); }
    void TearDown() override
    {
      // The role manager and the directory are shared by the process and have to go before the
      // next test creates its own.
      ZAVO_RoleManager::Destroy();
      SYCO_Directory::Destroy();
      // Leaves the temporary folder before myDir is destroyed; Windows does not remove a folder
      // that is the current one.
      std::filesystem::current_path(myOldFolder);
    }
    // A failed ASSERT returns from this function only, but because SetUp calls it, the test
    // framework then skips the test body.
    void Build(const SycoMissionFixture::Options& someOptions)
    {
      SycoEnsureImageFactory();
      // Must be read before the folder is changed below, as TearDown goes back to it.
      myOldFolder = std::filesystem::current_path();
      ASSERT_TRUE(myFixture.Build(myDir.Path(), someOptions));
      // The rank-balance file is read from the working folder.
      std::filesystem::current_path(myDir.Path() + "/maps/testmap");
      // Create takes the path that Build has just filled in. The role manager is given no path, so
      // the directory comes first.
      ASSERT_TRUE(SYCO_Directory::Create(myFixture.myGameData.c_str()));
      ASSERT_TRUE(ZAVO_RoleManager::Create());
    }
    ZavTempDir myDir;
    SycoMissionFixture myFixture;
    std::filesystem::path myOldFolder;
  };
}

TEST_F(SycoMissionTest, MissionValuesComeOutAsTheDocumentSays)
{
  // The mission gets a pointer to this object and Init writes the action points into it, so it is
  // declared first and outlives the mission.
  SYCO_MissionStats locStats;
  SYCO_MissionInfo locMission(&locStats);
  // The upkeep levels are a node inside this document, which therefore has to stay open while Init
  // reads them.
  std::unique_ptr<Zek> locGlobal(Zek::Create(myFixture.myGameData.c_str(), false));
  ASSERT_TRUE(locGlobal);
  ASSERT_TRUE(locMission.Init(myFixture.myMission.c_str(), nullptr, locGlobal->GetMember("ZavData.myUpkeepLevels"),
                              true));
  EXPECT_STREQ(locMission.GetMissionFile(), myFixture.myMission.c_str());

  // Playfield: cells are the world corners times 0.33333334, truncated.
  const SYCO_MissionInfo::Playfield& p = locMission.GetPlayfield();
  // For example, the corner 150 gives cell 50 and the corner 1380 gives cell 460.
  EXPECT_EQ(p.myMinX, 50);
  EXPECT_EQ(p.myMinZ, 100);
  EXPECT_EQ(p.myMaxX, 460);
  EXPECT_EQ(p.myMaxZ, 400);
  EXPECT_FLOAT_EQ(p.myWorldMinX, 150.0f);
  EXPECT_FLOAT_EQ(p.myWorldMaxZ, 1200.0f);
  // No camera playfield: it is the playfield.
  EXPECT_FLOAT_EQ(locMission.GetCameraPlayfield().myMaxX, 1380.0f);
  EXPECT_TRUE(locMission.IsInsidePlayfield(KC_Vector3f(151.0f, 0.0f, 301.0f)));
  // The border itself is not inside: 150 equals the minimum x and fails, while 151 passes.
  EXPECT_FALSE(locMission.IsInsidePlayfield(KC_Vector3f(150.0f, 0.0f, 301.0f)));
  // This position is 250 units left of the playfield and 200 beyond its upper z, and still counts
  // as near.
  EXPECT_TRUE(locMission.IsNearPlayfield(KC_Vector3f(-100.0f, 0.0f, 1400.0f)));
  EXPECT_FLOAT_EQ(locMission.GetWaterLevel(), 12.5f);
  EXPECT_EQ(locMission.GetNumberOfBalanceTicksPerTeam(), 6);
  EXPECT_EQ(locMission.GetTeam1DeploymentDirection(), 3);
  EXPECT_FLOAT_EQ(locMission.GetDeploymentZoneStartingSize(0), 10.0f);
  EXPECT_EQ(KC_StrCmpW(locMission.GetMissionName(), u"Test Mission"), 0);
  EXPECT_STREQ(locMission.GetGameModeSinglePlayer(), "Domination");
  EXPECT_NE(locMission.GetMusicEventList(), nullptr);

  // Action points: initial 1800, maximum 2500 for both teams; tickets; the
  // regrowth rate truncated; the AP factors of the mission stats.
  EXPECT_EQ(locStats.GetInitialAP(0), 1800);
  EXPECT_EQ(locStats.GetMaxAP(1), 2500);
  // There are action points for teams 0 and 1 only; another index gets 0.
  EXPECT_EQ(locStats.GetMaxAP(2), 0);
  EXPECT_EQ(locStats.myInitialTickets, 400);
  EXPECT_EQ(locStats.myAPRegrowthRate, 3);
  EXPECT_FLOAT_EQ(locStats.myScriptedAPFactor, 0.5f);
  EXPECT_FLOAT_EQ(locStats.myUnitKilledAPFactor, 0.0f);
  EXPECT_EQ(locStats.myMaxNumberOfPlayers, 16);

  // Upkeep {100, 200} x {1.0, 0.5}.
  const struct
  {
    unsigned myUnits;
    int myLevel;
    float myFactor;
  } locUpkeep[] = {{50, 0, 1.0f}, {150, 1, 0.5f}, {250, 2, 0.5f}, {100, 1, 0.5f}};
  // A count equal to a limit has already reached the next level, so 100 units give level 1. Level
  // 2 lies past the two factors, and the last one, 0.5, goes on applying.
  for (const auto& u : locUpkeep)
  {
    EXPECT_EQ(locMission.GetUpkeepLevel(u.myUnits), u.myLevel) << u.myUnits;
    EXPECT_FLOAT_EQ(locMission.GetUpkeepAPFactor(u.myUnits), u.myFactor) << u.myUnits;
  }
  // Six experience levels in the data: five are used.
  EXPECT_EQ(locMission.GetNumExperienceLevels(), 5);
  EXPECT_EQ(locMission.GetExperienceLevel(4).myExperienceLimit, 500);
  EXPECT_NEAR(locMission.GetReloadTimeMultiplier(3), 0.7f, 1e-5);
  EXPECT_NEAR(locMission.GetMaxSpeedMultiplier(4), 1.2f, 1e-5);
  // Level 5 is one past the last level in use and gets the neutral multiplier 1.
  EXPECT_FLOAT_EQ(locMission.GetMaxSpeedMultiplier(5), 1.0f);
  EXPECT_FLOAT_EQ(locMission.GetLeadPercentageMultiplier(2), 1.0f);
  EXPECT_EQ(locMission.GetFortificatingBaseScoreValue(), 40);
  EXPECT_FLOAT_EQ(locMission.GetFortificatingPerPlayerTeamPlayBonus(), 0.25f);
  EXPECT_FLOAT_EQ(locMission.GetFPMSupportRechargeModifier(), 0.75f);
  EXPECT_FLOAT_EQ(SYCO_MissionInfo::GetRoleSelectWaitTime(), 12.5f);

  // Starting positions: at most 16 of team 0; team 2 reads team 0.
  EXPECT_EQ(locMission.GetNumStartingPositions(0), 16);
  EXPECT_EQ(locMission.GetNumStartingPositions(1), 2);
  EXPECT_FLOAT_EQ(locMission.GetStartingPosition(0, 3).x, 103.0f);
  EXPECT_FLOAT_EQ(locMission.GetStartingPosition(2, 3).z, 21.0f);
  EXPECT_FLOAT_EQ(locMission.GetStartingPosition(1, 1).x, 201.0f);
  // Reads the positions again with the teams exchanged: team 0 now has the 201 that was team 1's,
  // and team 1 the 103 of team 0.
  ASSERT_TRUE(locMission.ReloadStartingPositionsSwapped());
  EXPECT_FLOAT_EQ(locMission.GetStartingPosition(0, 1).x, 201.0f);
  EXPECT_FLOAT_EQ(locMission.GetStartingPosition(1, 3).x, 103.0f);

  // Instances: the single-player set comes first.
  EXPECT_NE(locMission.FindInstance("bridge1", SYCO_MissionInfo::INSTANCE_PROP), nullptr);
  // An instance can be looked up by its name or by the hash of its name, in one kind or in all of
  // them.
  EXPECT_NE(locMission.FindInstance(KC_Adler32Hash("wreck1"), SYCO_MissionInfo::INSTANCE_ANY), nullptr);
  // The name exists, but as a prop, so the search among areas finds nothing.
  EXPECT_EQ(locMission.FindInstance("bridge1", SYCO_MissionInfo::INSTANCE_AREA), nullptr);
  EXPECT_NE(locMission.GetPropType("bridge"), nullptr);
  EXPECT_EQ(SYCO_MissionInfo::GetInstanceKindForTypeName("TYPE_AGENT"), 2);
}

TEST_F(SycoMissionTest, TheSixteenSlots)
{
  SYCO_MissionStats locStats;
  SYCO_MissionInfo locMission(&locStats);
  ASSERT_TRUE(locMission.Init(myFixture.myMission.c_str()));
  // Roles are compared by the hash of their names.
  const uint32_t locArmor = KC_Adler32Hash("ARMOR_ROLE");
  for (int i = 0; i < 16; ++i)
  {
    const SYCO_PlayerInfo* s = locMission.GetPlayerInfo((uint8_t)i);
    ASSERT_TRUE(s);
    // TEAM_1 is the map's first allowed team (USSR), TEAM_2 the second (NATO).
    EXPECT_EQ(s->GetTeam(), i % 2 == 0 ? 3 : 2) << i;
    EXPECT_EQ(s->myPlayerType, i % 3) << i;
    // Slot 1's AI configuration manages infantry; every other slot takes the
    // first role of the roles document.
    EXPECT_EQ((uint32_t)s->GetRole(), i == 1 ? KC_Adler32Hash("INFANTRY_ROLE") : locArmor) << i;
    EXPECT_EQ(s->GetFirstExtraId(), -1);
  }
  EXPECT_STREQ(locMission.GetPlayerInfo(1)->myAIConfigFile, myFixture.myAIConfig.c_str());
  // 20 players in the document fill only the 16 slots; the observer is set
  // up as a script player with its flag.
  const SYCO_PlayerInfo* locObserver = locMission.GetPlayerInfo(255);
  ASSERT_TRUE(locObserver);
  EXPECT_EQ(locObserver->myPlayerType, SYCO_PlayerInfo::PLAYER_SCRIPT);
  EXPECT_EQ(locObserver->myObserverFlag, 1);
  EXPECT_EQ(locMission.GetPlayerInfo(16), nullptr);
  EXPECT_EQ(locMission.GetSlotForPlayerInfo(locObserver), 255);
  SYCO_PlayerInfo locForeign;
  // An object that belongs to no slot gets 16, one past the last slot, and not a negative number.
  EXPECT_EQ(locMission.GetSlotForPlayerInfo(&locForeign), 16);
  EXPECT_EQ(locMission.GetSlotForPlayerInfo(locMission.GetPlayerInfo(9)), 9);

  locMission.GetPlayerInfo(5)->SetName(u"Anna");
  // The search ignores case.
  EXPECT_EQ(locMission.FindPlayerInfoByName(u"aNNa"), locMission.GetPlayerInfo(5));
  EXPECT_EQ(locMission.FindPlayerInfoByName(u"Bo"), nullptr);

  // The caller has to delete the setup, hence the unique_ptr. The name has 26 letters on purpose;
  // the slot keeps 24.
  std::unique_ptr<SYCO_MissionInfo::PlayerSetup> locSetup(SYCO_MissionInfo::CreatePlayerSetup(u"abcdefghijklmnopqrstuvwxyz"));
  locSetup->myFaction = 2;
  locSetup->myInt1 = 77;
  locSetup->myInt4 = 3;
  // More than one byte can hold; the slot's flag reads back as 0xFF.
  locSetup->myInt3 = 0x1FF;
  EXPECT_TRUE(locMission.SetPlayerFromSetup(7, locSetup.get()));
  EXPECT_EQ(locMission.GetPlayerInfo(7)->GetTeam(), 2);
  EXPECT_EQ(locMission.GetPlayerInfo(7)->myRank, 3);
  EXPECT_EQ(locMission.GetPlayerInfo(7)->myProfileId, 77u);
  EXPECT_EQ(locMission.GetPlayerInfo(7)->myFurtherFlag, 0xFF);
  EXPECT_EQ(locMission.GetPlayerInfo(7)->myName.GetLength(), 24);
  // A null setup is accepted too.
  EXPECT_TRUE(locMission.SetPlayerFromSetup(7, nullptr));
}

TEST_F(SycoMissionTest, DisallowedUnitsNeedUnlocking)
{
  SYCO_MissionStats locStats;
  SYCO_MissionInfo locMission(&locStats);
  ASSERT_TRUE(locMission.Init(myFixture.myMission.c_str()));
  SYCO_TestPlayer locPlayer(&locMission, 4, nullptr);
  SYCO_TestPlayer locObserver(&locMission, 255, nullptr);
  const uint32_t x = KC_Adler32Hash("TANK_X"), y = KC_Adler32Hash("TANK_Y");
  // The mission disallows TANK_X but not TANK_Y, so only the first needs unlocking.
  EXPECT_FALSE(locMission.IsUnitAllowed(&locPlayer, x));
  EXPECT_TRUE(locMission.IsUnitAllowed(&locPlayer, y));
  locPlayer.AddUnlockedUnit(x);
  // Unlocked twice on purpose, so that the removal below has a duplicate to deal with.
  locPlayer.AddUnlockedUnit(x);
  EXPECT_TRUE(locMission.IsUnitAllowed(&locPlayer, x));
  // The unlocking belongs to slot 4 alone. The observer is refused both units, even the one that
  // needs no unlocking.
  EXPECT_FALSE(locMission.IsUnitAllowed(&locObserver, x));
  EXPECT_FALSE(locMission.IsUnitAllowed(&locObserver, y));
  // Every occurrence goes, also the one moved into a freed place.
  locPlayer.RemoveUnlockedUnit(x);
  EXPECT_FALSE(locMission.IsUnitAllowed(&locPlayer, x));
  EXPECT_EQ(locMission.GetPlayerInfo(4)->myUnlockedUnits.Count(), 0);
}

TEST_F(SycoMissionTest, RankPenaltiesOfTheWorkedExample)
{
  SYCO_MissionStats locStats;
  SYCO_MissionInfo locMission(&locStats);
  ASSERT_TRUE(locMission.Init(myFixture.myMission.c_str()));
  const SYCO_MissionInfo::RankBalanceSettings& s = locMission.GetRankBalanceSettings();
  EXPECT_FLOAT_EQ(s.myMaximumPenalty, 1.0f);
  EXPECT_EQ(s.myPenaltyStep, 100);
  // These settings decide the penalties below. A gap of 9 is half of 18 and gives half of 2500,
  // which is 1250, cut down to the next multiple of 100: 1200.
  EXPECT_FLOAT_EQ(s.myRankDiffMaxThreshold, 18.0f);
  ASSERT_EQ(locMission.GetRankValues().Count(), 4);
  EXPECT_FLOAT_EQ(locMission.GetRankValues()[1], 1.5f);
  // Thresholds 0 and 18, penalties 0 and 1.0, step 100, maximum AP 2500.
  EXPECT_EQ(locMission.GetRankPenalty(9.0f, 2500), 1200);
  // Beyond the upper threshold the penalty stays at its maximum, 1.0 * 2500.
  EXPECT_EQ(locMission.GetRankPenalty(30.0f, 2500), 2500);
  EXPECT_EQ(locMission.GetRankPenalty(-1.0f, 2500), 0);
  // NaN compares false with everything, so it would slip through plain range checks; it must give
  // no penalty.
  EXPECT_EQ(locMission.GetRankPenalty(NAN, 2500), 0);

  // Team sums: ranks 3 (9) and 1 (1.5) on team 3, rank 2 (4) on team 2.
  SYCO_PlayerInfo a, b, c;
  a.SetTeam(3);
  a.myRank = 3;
  b.SetTeam(3);
  b.myRank = 1;
  c.SetTeam(2);
  c.myRank = 2;
  // The array holds pointers to the three local objects, so the change of a.myRank further down is
  // seen without adding it again.
  KC_GrowingArray<const SYCO_PlayerInfo*> locPlayers(4, 4);
  locPlayers.Add(&a);
  locPlayers.Add(&b);
  locPlayers.Add(&c);
  // Maps team index to faction: index 0 is faction 3 and index 1 is faction 2. The first sum is
  // therefore 9 + 1.5 = 10.5.
  const int locTeams[2] = {3, 2};
  float s1, s2;
  int n1, n2;
  locMission.SumTeamRankValues(locPlayers, locTeams, s1, n1, s2, n2);
  EXPECT_FLOAT_EQ(s1, 10.5f);
  EXPECT_EQ(n1, 2);
  EXPECT_FLOAT_EQ(s2, 4.0f);
  // A rank-3 newcomer: joining team 0 makes the gap 15.5, team 1 only 2.5;
  // the penalty of the smaller gap, 2500 * 2.5 / 18 = 347 -> 300, goes to
  // the first output.
  int p1 = -1, p2 = -1;
  // With the newcomer's 9 points, team 0 would have 19.5 against 4, or team 1 would have 13
  // against 10.5. Both outputs start at -1, so a value that was never written would be noticed.
  locMission.GetRankBalancePenalties(locPlayers, locTeams, 3, 0, 1, p1, p2);
  EXPECT_EQ(p1, 300);
  EXPECT_EQ(p2, 0);
  // With the same team given twice there is nothing to choose between, and the 300 from the call
  // before must be overwritten with 0.
  locMission.GetRankBalancePenalties(locPlayers, locTeams, 3, 0, 0, p1, p2);
  EXPECT_EQ(p1, 0);
  EXPECT_EQ(p2, 0);
  // The answer is a team index, not a faction: 1 is the side where the newcomer leaves the smaller
  // gap. 2 means no preference.
  EXPECT_EQ(locMission.SuggestTeam(locPlayers, locTeams, 3), 1);
  // With nobody on either team and equal changes there is no preference.
  KC_GrowingArray<const SYCO_PlayerInfo*> locNobody(4, 4);
  EXPECT_EQ(locMission.SuggestTeam(locNobody, locTeams, 0), 2);
  // A rank outside the table asserts and counts as 0.
  ZavAssertCatcher locCatcher;
  // The table has four ranks, so 40 is outside it. The player's 9 points drop out of 10.5 and
  // leave 1.5.
  a.myRank = 40;
  locMission.SumTeamRankValues(locPlayers, locTeams, s1, n1, s2, n2);
  EXPECT_FLOAT_EQ(s1, 1.5f);
  EXPECT_GE(locCatcher.Count(), 1);
}

TEST_F(SycoMissionTest, CommandLineAPOptions)
{
  SYCO_MissionStats locStats;
  {
    // The command line is shared by the process and has to exist before Init reads it. Each block
    // destroys its own, so that the next can create another.
    ASSERT_TRUE(KC_CommandLine::Create("zaved.exe -startingap 5000"));
    SYCO_MissionInfo locMission(&locStats);
    ASSERT_TRUE(locMission.Init(myFixture.myMission.c_str()));
    EXPECT_EQ(locStats.GetMaxAP(0), 5000);
    // The initial points change along with the maximum: 3000 instead of the 1800 in the mission.
    EXPECT_EQ(locStats.GetInitialAP(1), 3000);
    KC_CommandLine::Destroy();
  }
  {
    ASSERT_TRUE(KC_CommandLine::Create("zaved.exe -momoney -startingap 5000"));
    SYCO_MissionInfo locMission(&locStats);
    ASSERT_TRUE(locMission.Init(myFixture.myMission.c_str()));
    // With both options present -momoney wins: the initial points are 100000, and the maximum is
    // the mission's 2500, not 5000. The initial value may thus exceed the maximum.
    EXPECT_EQ(locStats.GetInitialAP(0), 100000);
    EXPECT_EQ(locStats.GetMaxAP(0), 2500);
    KC_CommandLine::Destroy();
  }
}

TEST_F(SycoMissionTest, AMissingMissionStillProcessesTheGlobalTables)
{
  SYCO_MissionStats locStats;
  SYCO_MissionInfo locMission(&locStats);
  // Init reports the failure, but the scores, the recharge modifier and the rank values checked
  // below do not come from the mission document and are read all the same.
  EXPECT_FALSE(locMission.Init((myDir.Path() + "/maps/none/none.zek").c_str()));
  EXPECT_FALSE(locMission.IsLoaded());
  EXPECT_EQ(locMission.GetFortificatingBaseScoreValue(), 40);
  EXPECT_FLOAT_EQ(locMission.GetFPMSupportRechargeModifier(), 0.75f);
  EXPECT_EQ(locMission.GetRankValues().Count(), 4);
  ZavAssertCatcher locCatcher;
  // Without a mission document these getters fall back to null and 0.
  EXPECT_EQ(locMission.GetHeightMapFile(), nullptr);
  EXPECT_FLOAT_EQ(locMission.GetWaterLevel(), 0.0f);
}

TEST_F(SycoMissionTest, RankBalanceFileFaults)
{
  SYCO_MissionStats locStats;
  SYCO_MissionInfo locMission(&locStats);
  // A step of 0 is refused and the step before it stays.
  ASSERT_TRUE(SycoWriteTextFile("zav_rank_balance.ini", "[MinimumPenaltyPercent]\r\n0.1\r\n[MaximumPenaltyPercent]\r\n"
                                                        "0.9\r\n[PenaltyStep]\r\n0\r\n"));
  // The load is not all or nothing: it returns false for the bad step, yet the maximum of 0.9 has
  // been taken over.
  EXPECT_FALSE(locMission.LoadRankBalance());
  EXPECT_FLOAT_EQ(locMission.GetRankBalanceSettings().myMaximumPenalty, 0.9f);
  // Penalties are cut to multiples of the step, which a step of 0 would make impossible; the 100
  // from before is kept.
  EXPECT_EQ(locMission.GetRankBalanceSettings().myPenaltyStep, 100);
  std::filesystem::remove("zav_rank_balance.ini");
  EXPECT_FALSE(locMission.LoadRankBalance());
}

TEST_F(SycoMissionTest, TheMapOfTheMission)
{
  // A rigid-ground image of the half size: red halved, green as it is.
  std::unique_ptr<KC_Image> locRigid(KC_Image::CreateImage(24, 256, 256));
  ASSERT_TRUE(locRigid);
  // The column goes into red and the row into green, so a texel tells where it came from. Texel
  // 300 has red 44 and green 1, and the two rigid maps checked below read 22 and 1.
  for (int i = 0; i < 256 * 256; ++i)
  {
    locRigid->GetData()[i * 3] = (unsigned char)(i & 0xFF);
    locRigid->GetData()[i * 3 + 1] = (unsigned char)(i >> 8);
    locRigid->GetData()[i * 3 + 2] = 7;
  }
  // Saved before the mission and the map are set up, so the map finds the image when it loads.
  ASSERT_TRUE(locRigid->Save((myDir.Path() + "/maps/testmap/rigid.tga").c_str()));

  SYCO_MissionStats locStats;
  SYCO_MissionInfo locMission(&locStats);
  ASSERT_TRUE(locMission.Init(myFixture.myMission.c_str()));
  SYCO_Map* locMap = SYCO_Map::Create(locMission);
  ASSERT_TRUE(locMap);
  // A second Create returns the same map but counts as another user, which is why two Release
  // calls follow at the end.
  EXPECT_EQ(SYCO_Map::Create(locMission), locMap);
  EXPECT_EQ(locMap->GetHeightMapSize().x, 513);
  EXPECT_FLOAT_EQ(locMap->GetWaterLevel(), 12.5f);
  EXPECT_EQ(locMap->GetPlayfield().x0, 50);
  EXPECT_EQ(locMap->GetPlayfield().z1, 400);
  ASSERT_EQ(locMap->GetNumLights(), 1);
  const SYCO_Map::Light* l = locMap->GetLight(0);
  EXPECT_NEAR(l->myColor[1], 128.0f / 255.0f, 1e-6);
  EXPECT_FLOAT_EQ(l->myOverbrightFactor, 0.5f);
  // The light's direction has length 1, so its parts can be read as sine and cosine: y is -sin 30
  // = -0.5 and x is cos 30 = 0.866.
  EXPECT_NEAR(l->myDirection.Length(), 1.0f, 1e-5);
  // Heading 90 degrees (offset by 180) and elevation 30: the sun shines
  // down and toward +x.
  EXPECT_NEAR(l->myDirection.y, -0.5f, 1e-5);
  EXPECT_NEAR(l->myDirection.x, 0.8660254f, 1e-5);
  // The invisible map is the visible one raised by the props; the bridge
  // prop registered its GetY object, the building left none.
  EXPECT_EQ(locMap->GetNumGetYObjects(), 1);
  EXPECT_GT(locMap->GetY(500.0f, 600.0f, false, true), 125.0f);
  // The key of a GetY object is the hash of its instance's name.
  locMap->RemoveGetYObjectByKey(KC_Adler32Hash("bridge1"));
  EXPECT_EQ(locMap->GetNumGetYObjects(), 0);
  // Derived maps were built.
  EXPECT_NE(locMap->GetShadowHeightMap(), nullptr);
  EXPECT_EQ(locMap->GetCameraHeightMapSize(), 256);
  EXPECT_EQ(locMap->GetDistanceToWaterMapSize().x, 256);
  EXPECT_NE(locMap->GetYOffsetMap(), nullptr);
  ASSERT_EQ(locMap->GetRigidMapSize().x, 256);
  // The rigid map has half the map's resolution, so one shift to the right turns a map index into
  // a rigid map index.
  EXPECT_EQ(locMap->GetRigidMapShift(), 1);
  EXPECT_EQ(locMap->GetRigidMap()[300], (300 & 0xFF) >> 1);
  EXPECT_EQ(locMap->GetSecondaryRigidMap()[300], 300 >> 8);
  SYCO_Map::Release();
  // The first Release only takes back one of the two uses; the map goes with the second.
  EXPECT_EQ(SYCO_Map::GetInstance(), locMap);
  SYCO_Map::Release();
  EXPECT_EQ(SYCO_Map::GetInstance(), nullptr);
}

TEST_F(SycoMissionTest, ARigidImageOfAnotherSizeIsIgnored)
{
  // The expected size is 256 x 256. The fill value 200 is not 0, so any use of this image would be
  // seen in the rigid map.
  std::unique_ptr<KC_Image> locRigid(KC_Image::CreateImage(8, 512, 512));
  ASSERT_TRUE(locRigid);
  locRigid->Fill(200);
  ASSERT_TRUE(locRigid->Save((myDir.Path() + "/maps/testmap/rigid.tga").c_str()));
  SYCO_MissionStats locStats;
  SYCO_MissionInfo locMission(&locStats);
  ASSERT_TRUE(locMission.Init(myFixture.myMission.c_str()));
  SYCO_Map* locMap = SYCO_Map::Create(locMission);
  ASSERT_TRUE(locMap);
  ASSERT_EQ(locMap->GetRigidMapSize().x, 256);
  // A step of 53 has no common factor with the width of 256, so the samples fall on changing
  // columns without visiting all 65536 texels.
  for (int i = 0; i < 256 * 256; i += 53)
    EXPECT_EQ(locMap->GetRigidMap()[i], 0);
  SYCO_Map::Release();
}

TEST_F(SycoMissionTest, TheMapLoadsItsCraterBrushesAndHitEffectMaterials)
{
  // Without brush files the map still loads, with the brushes' error.
  {
    SYCO_MissionStats locStats;
    SYCO_MissionInfo locMission(&locStats);
    ASSERT_TRUE(locMission.Init(myFixture.myMission.c_str()));
    ZavDebugCapture locCapture;
    SYCO_Map* locMap = SYCO_Map::Create(locMission);
    ASSERT_TRUE(locMap);
    EXPECT_EQ(locMap->GetNumExplosionBrushes(), 0);
    EXPECT_EQ(locCapture.CountErrors("Couldn't load explosion brush atlas myExplosionBrushNormalAndAlphaLowres file: "
                                     "\"ground/explosionbrushes/explosion_atlas_normals.tga\""),
              1);
    // The map must be released here, or the Create further down would return this one without
    // brushes.
    SYCO_Map::Release();
  }
  const std::string m = myDir.Path() + "/maps/testmap";
  // Both images are 32 x 16, as the atlas text says, and hold two brushes of 16 x 16 side by side
  // at x 0 and 16.
  std::unique_ptr<KC_Image> locNormals(KC_Image::CreateImage(32, 32, 16));
  std::unique_ptr<KC_Image> locGetY(KC_Image::CreateImage(8, 32, 16));
  locNormals->Fill(0);
  locGetY->Fill(90);
  ASSERT_TRUE(locNormals->Save((m + "/n.tga").c_str()));
  ASSERT_TRUE(locGetY->Save((m + "/g.tga").c_str()));
  ASSERT_TRUE(SycoWriteTextFile(m + "/atlas.txt", "atlassize: 32 16\r\n\"a\" 0 0 16 16\r\n\"b\" 16 0 16 16\r\n"));
  std::unique_ptr<KC_Image> locSpawn(KC_Image::CreateImage(32, 513, 513));
  // Each 32-bit texel holds a material key instead of a colour. The first 1000 get 7 and the rest
  // the hash of the default ground, which makes two materials.
  for (int i = 0; i < 513 * 513; ++i)
  {
    const uint32_t locValue = i < 1000 ? 7u : KC_Adler32Hash("GROUND_DEFAULT");
    memcpy(locSpawn->GetData() + 4 * i, &locValue, 4);
  }
  ASSERT_TRUE(locSpawn->Save((m + "/spawn.tga").c_str()));
  SycoMissionFixture::Options locOptions;
  locOptions.myMapMembers = "\tmyExplosionBrushNormalAndAlphaLowres " + m + "/n.tga\n\tmyExplosionBrushGetY " + m +
                            "/g.tga\n\tmyExplosionBrushAtlasUVs " + m + "/atlas.txt\n\tmyHitEffectsSpawnFile " + m +
                            "/spawn.tga\n";
  SycoMissionFixture locFixture;
  // Builds again into the same folder, now with the brush members in the map. The directory
  // created by SetUp stays in use.
  ASSERT_TRUE(locFixture.Build(myDir.Path(), locOptions));
  SYCO_MissionStats locStats;
  SYCO_MissionInfo locMission(&locStats);
  ASSERT_TRUE(locMission.Init(locFixture.myMission.c_str()));
  SYCO_Map* locMap = SYCO_Map::Create(locMission);
  ASSERT_TRUE(locMap);
  EXPECT_EQ(locMap->GetNumExplosionBrushes(), 2);
  EXPECT_EQ(locMap->GetNumMaterials(), 2);
  EXPECT_TRUE(locMap->HasMaterial(7u));
  SYCO_Map::Release();
}

// Does not use the fixture class, whose SetUp would already have created a directory from the
// default data.
TEST(SycoMissionMissingType, AMissingPropTypeFailsTheMap)
{
  SycoEnsureImageFactory();
  ZavTempDir locDir;
  SycoMissionFixture locFixture;
  SycoMissionFixture::Options locOptions;
  locOptions.myMissingPropType = true;
  ASSERT_TRUE(locFixture.Build(locDir.Path(), locOptions));
  ASSERT_TRUE(SYCO_Directory::Create(locFixture.myGameData.c_str()));
  SYCO_MissionStats locStats;
  SYCO_MissionInfo locMission(&locStats);
  // The mission itself still loads; the missing type matters only when the map places its props.
  ASSERT_TRUE(locMission.Init(locFixture.myMission.c_str()));
  EXPECT_EQ(SYCO_Map::Create(locMission), nullptr);
  // A failed Create leaves no instance, so there is nothing to release.
  EXPECT_EQ(SYCO_Map::GetInstance(), nullptr);
  SYCO_Directory::Destroy();
}
