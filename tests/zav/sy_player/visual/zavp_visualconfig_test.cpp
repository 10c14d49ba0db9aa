// The visual configuration read from a definitions document compiled by the
// project's Velm compiler, and its colours as the local player (or the
// editor, which has none) sees each player, team and command point.
#include "zavp_visualconfig.h"

#include "syco_directory.h"
#include "syco_missioninfo.h"
#include "syco_missionstats.h"
#include "syco_playerinfo.h"
#include "syco_testplayer.h"
#include "sycotest.h"
#include "syp_clientlayer.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zavo_teams.h"
#include "zavp_root.h"
#include "zavp_visualfixture.h"

#include <gtest/gtest.h>

#include <memory>

using zavptest::FixtureColor;
using zavptest::SetColorNumber;

namespace
{
  // Expected colour of one style within one colour set, found by the same numbering the fixture
  // document is written with, so the tests need no colour literals.
  uint32_t locSetColor(int aSet, int aStyle)
  {
    return FixtureColor(SetColorNumber(aSet, aStyle));
  }

  // Every test starts with myConfig loaded from a complete fixture document through the override
  // file, so no game data is needed. Tests that want other values write a second document and
  // reload.
  class ZavpVisualConfigTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      myFile = zavptest::MakeVisualConfig(myDir.Path(), "visualconfig");
      ASSERT_FALSE(myFile.empty());
      myConfig.SetOverrideFile(myFile.c_str());
      ASSERT_TRUE(myConfig.Reload());
    }
    void TearDown() override
    {
      // LocalPlayer clears these as well; doing it here keeps the static pointers from carrying
      // over into the next test.
      ZAVP_Root::ourPlayer = nullptr;
      ZAVP_Root::ourMission = nullptr;
    }
    ZavTempDir myDir;
    std::string myFile;
    ZAVP_VisualConfig myConfig;
  };

  // A mission with the local player in slot 0 and players in the slots
  // after it; ZAVP_Root points at both while alive.
  class LocalPlayer
  {
  public:
    // The members are built in declaration order, statistics, mission, player, as each takes the
    // address of the one before. The player sits in slot 0, whose team is set before ZAVP_Root
    // shows the mission to the configuration.
    explicit LocalPlayer(int aLocalTeam) : myMission(&myStats), myPlayer(&myMission, 0, nullptr)
    {
      myMission.GetPlayerInfo(0)->SetTeam(aLocalTeam);
      ZAVP_Root::ourMission = &myMission;
      ZAVP_Root::ourPlayer = &myPlayer;
    }
    // Runs before the members are destroyed, so ZAVP_Root never points at a dead mission or
    // player.
    ~LocalPlayer()
    {
      ZAVP_Root::ourPlayer = nullptr;
      ZAVP_Root::ourMission = nullptr;
    }
    // Puts the slot on the given team and hands back the mission's own record. Calling it again
    // for the same slot sets the team anew and returns the same record, which the tests use as a
    // lookup.
    SYCO_PlayerInfo* Record(int aSlot, int aTeam)
    {
      SYCO_PlayerInfo* locRecord = myMission.GetPlayerInfo((uint8_t)aSlot);
      locRecord->SetTeam(aTeam);
      return locRecord;
    }
    SYCO_PlayerInfo* Local() { return myMission.GetPlayerInfo(0); }

    SYCO_MissionStats myStats;
    SYCO_MissionInfo myMission;
    SYCO_TestPlayer myPlayer;
  };
}

TEST_F(ZavpVisualConfigTest, AColourMemberReadsAsARGB)
{
  // The list replaces single members of the fixture document by name; the others keep their
  // fixture values.
  const std::string locFile = zavptest::MakeVisualConfig(
    myDir.Path(), "argb",
    {{"mySelfPlayerColors", "PlayerColors mySelfPlayerColors\n{\n\tmyStandardColor\n\t{\n\t\tmyA 255\n\t\tmyR 16\n"
                            "\t\tmyG 32\n\t\tmyB 48\n\t}\n}\n"}});
  ASSERT_FALSE(locFile.empty());
  myConfig.SetOverrideFile(locFile.c_str());
  ASSERT_TRUE(myConfig.Reload());
  // Alpha is the top byte, then red, green and blue: 255, 16, 32, 48 become FF, 10, 20, 30.
  EXPECT_EQ(myConfig.GetSelfColor(ZAVP_STYLE_STANDARD), 0xFF102030u);
  // The type's defaults for the two styles the document leaves out.
  EXPECT_EQ(myConfig.GetSelfColor(ZAVP_STYLE_DISCRETE), 0xFF000000u);
}

// The fixture's colours tell the members apart, so a member read into another's place shows up as
// a wrong colour.
TEST_F(ZavpVisualConfigTest, EveryMemberLandsInItsPlace)
{
  for (int s = 0; s < ZAVP_NUM_STYLES; ++s)
  {
    EXPECT_EQ(myConfig.GetSelfColor(s), locSetColor(zavptest::SET_SELF, s));
    EXPECT_EQ(myConfig.GetFriendlyColor(s), locSetColor(zavptest::SET_FRIENDLY, s));
    EXPECT_EQ(myConfig.GetEnemyColor(s), locSetColor(zavptest::SET_ENEMY, s));
    EXPECT_EQ(myConfig.GetSecondEnemyColor(s), locSetColor(zavptest::SET_SECOND_ENEMY, s));
    EXPECT_EQ(myConfig.GetNeutralColor(s), locSetColor(zavptest::SET_NEUTRAL, s));
    // Custom colours are numbered from 1 and their sets follow one another, hence the minus 1:
    // colour 3 is set SET_CUSTOM_1 + 2.
    for (int c = ZAVP_PLAYER_COLOR_CUSTOM_1; c <= ZAVP_PLAYER_COLOR_CUSTOM_8; ++c)
      EXPECT_EQ(myConfig.GetCustomColor(c, s), locSetColor(zavptest::SET_CUSTOM_1 + c - 1, s));
  }
  // These two getters take no style; they have to agree with the self colour of the same style
  // after every load.
  EXPECT_EQ(myConfig.GetSelfHighlightCopy(), locSetColor(zavptest::SET_SELF, ZAVP_STYLE_HIGHLIGHT));
  EXPECT_EQ(myConfig.GetSelfDiscreteCopy(), locSetColor(zavptest::SET_SELF, ZAVP_STYLE_DISCRETE));
  EXPECT_EQ(myConfig.GetHighlightedUnitMinimapColor(), FixtureColor(zavptest::MINIMAP_HIGHLIGHTED));
  EXPECT_EQ(myConfig.GetProjectileMinimapColor(), FixtureColor(zavptest::MINIMAP_PROJECTILE));
  EXPECT_EQ(myConfig.GetAttackedUnitMinimapColor(), FixtureColor(zavptest::MINIMAP_ATTACKED));
  EXPECT_EQ(myConfig.GetVOIPColor(), FixtureColor(zavptest::VOIP));
}

TEST_F(ZavpVisualConfigTest, ComponentsOutsideAByteAreClampedAndLogged)
{
  const std::string locFile = zavptest::MakeVisualConfig(
    myDir.Path(), "clamped", {{"myVOIPColor", "Color myVOIPColor\n{\n\tmyA 255\n\tmyR 300\n\tmyG -5\n\tmyB 7\n}\n"}});
  ASSERT_FALSE(locFile.empty());
  // In place before Reload, since the errors are logged while the document is read.
  ZavDebugCapture locLog;
  myConfig.SetOverrideFile(locFile.c_str());
  ASSERT_TRUE(myConfig.Reload());
  // Unmasked, 300 would have run into the alpha byte.
  EXPECT_EQ(myConfig.GetVOIPColor(), 0xFFFF0007u);
  // One error for each component out of range, not one for the colour.
  EXPECT_EQ(locLog.CountErrors("outside 0 to 255"), 2);
}

TEST_F(ZavpVisualConfigTest, HealthColoursByFraction)
{
  struct Case
  {
    float myHealth;
    float myMaximum;
    int myColor;
  };
  // Each limit belongs to the band below it: 76 of 100 is above 75 per cent, 75 of 100 is not and
  // takes the next colour. A maximum of 0 has no fraction and takes the lowest band.
  const Case locCases[] = {
    {50.0f, 100.0f, zavptest::HEALTH_ABOVE_25},  // 0.5 is not above 0.5
    {76.0f, 100.0f, zavptest::HEALTH_ABOVE_75},
    {75.0f, 100.0f, zavptest::HEALTH_ABOVE_50},
    {26.0f, 100.0f, zavptest::HEALTH_ABOVE_25},
    {25.0f, 100.0f, zavptest::HEALTH_BELOW_25},
    {10.0f, 0.0f, zavptest::HEALTH_BELOW_25},    // no maximum
    {100.0f, 100.0f, zavptest::HEALTH_ABOVE_75},
  };
  for (const Case& locCase : locCases)
    EXPECT_EQ(myConfig.GetHealthColor(locCase.myHealth, locCase.myMaximum), FixtureColor(locCase.myColor))
      << locCase.myHealth << " of " << locCase.myMaximum;
}

// A failed Reload reports false and logs one error, but must not clear anything: the colours SetUp
// loaded are still served.
TEST_F(ZavpVisualConfigTest, AMissingFileKeepsTheOldValues)
{
  ZavDebugCapture locLog;
  myConfig.SetOverrideFile(myDir.File("missing.zek").c_str());
  EXPECT_FALSE(myConfig.Reload());
  EXPECT_EQ(locLog.CountErrors("Could not reload visual config."), 1);
  EXPECT_EQ(myConfig.GetEnemyColor(ZAVP_STYLE_STANDARD), locSetColor(zavptest::SET_ENEMY, ZAVP_STYLE_STANDARD));
  EXPECT_EQ(myConfig.GetHealthColor(1.0f, 1.0f), FixtureColor(zavptest::HEALTH_ABOVE_75));
}

// This is the editor's case. ZAVP_Root has neither player nor mission here, so the record's team 1
// has nothing to be compared with.
TEST_F(ZavpVisualConfigTest, WithoutALocalPlayerEveryoneIsNeutralAndTeamsAreEnemies)
{
  SYCO_MissionStats locStats;
  SYCO_MissionInfo locMission(&locStats);
  SYCO_PlayerInfo* locRecord = locMission.GetPlayerInfo(3);
  locRecord->SetTeam(1);
  const int s = ZAVP_STYLE_STANDARD;
  EXPECT_EQ(myConfig.GetPlayerColor(locRecord, s), locSetColor(zavptest::SET_NEUTRAL, s));
  EXPECT_EQ(myConfig.GetPlayerColor(nullptr, s), locSetColor(zavptest::SET_NEUTRAL, s));
  EXPECT_EQ(myConfig.GetPlayerHighlightColor(nullptr), locSetColor(zavptest::SET_NEUTRAL, ZAVP_STYLE_HIGHLIGHT));
  // The slot lookup finds no mission in ZAVP_Root, although slot 3 exists in the mission above,
  // and falls back to neutral.
  EXPECT_EQ(myConfig.GetPlayerColorBySlot(3, s), locSetColor(zavptest::SET_NEUTRAL, s));
  // Teams are judged differently from players: team 0 is neutral, but any real team counts as an
  // enemy when there is no local side.
  EXPECT_EQ(myConfig.GetTeamColor(0, s), locSetColor(zavptest::SET_NEUTRAL, s));
  EXPECT_EQ(myConfig.GetTeamColor(1, s), locSetColor(zavptest::SET_ENEMY, s));
  EXPECT_EQ(myConfig.GetCommandPointColor(0), FixtureColor(zavptest::CP_NEUTRAL));
  EXPECT_EQ(myConfig.GetCommandPointColor(2), FixtureColor(zavptest::CP_ENEMY));
  EXPECT_EQ(myConfig.GetMarkerSize(locRecord, ZAVP_VisualConfig::MARKER_SMALL), 3.5f);
  EXPECT_EQ(myConfig.GetMarkerSize(locRecord, ZAVP_VisualConfig::MARKER_BIG), 4.5f);
  // -1 stands for no assigned colour; 0 is the value that removes one in SetCustomColor.
  EXPECT_EQ(myConfig.GetAssignedCustomColor(locRecord), -1);
}

// One record for each relation to a local player on team 1: himself, a team mate, the other team,
// and team 0.
TEST_F(ZavpVisualConfigTest, ColoursAsTheLocalPlayerSeesThem)
{
  LocalPlayer locLocal(1);
  SYCO_PlayerInfo* locFriend = locLocal.Record(1, 1);
  SYCO_PlayerInfo* locEnemy = locLocal.Record(2, 2);
  SYCO_PlayerInfo* locNeutral = locLocal.Record(3, 0);
  struct Case
  {
    const SYCO_PlayerInfo* myRecord;
    int mySet;
    float mySmallSize;
  };
  // Self is tested before team, or the local player would get the friendly colour of his own team.
  // Friendly and neutral markers share the size 3.5.
  const Case locCases[] = {
    {locLocal.Local(), zavptest::SET_SELF, 1.5f},
    {locFriend, zavptest::SET_FRIENDLY, 3.5f},
    {locEnemy, zavptest::SET_ENEMY, 5.5f},
    {locNeutral, zavptest::SET_NEUTRAL, 3.5f},
  };
  for (const Case& locCase : locCases)
    for (int s = 0; s < ZAVP_NUM_STYLES; ++s)
    {
      EXPECT_EQ(myConfig.GetPlayerColor(locCase.myRecord, s), locSetColor(locCase.mySet, s)) << locCase.mySet;
      EXPECT_EQ(myConfig.GetMarkerSize(locCase.myRecord, ZAVP_VisualConfig::MARKER_SMALL), locCase.mySmallSize);
    }
  // By slot, the record comes from the mission in ZAVP_Root, so slot 2 has to give the same colour
  // as locEnemy did.
  EXPECT_EQ(myConfig.GetPlayerColorBySlot(2, 1), locSetColor(zavptest::SET_ENEMY, 1));
  // Highlight is style 2, the number used for the expected colour.
  EXPECT_EQ(myConfig.GetPlayerHighlightColorBySlot(1), locSetColor(zavptest::SET_FRIENDLY, 2));
  EXPECT_EQ(myConfig.GetTeamColor(1, 0), locSetColor(zavptest::SET_FRIENDLY, 0));
  EXPECT_EQ(myConfig.GetTeamColor(2, 0), locSetColor(zavptest::SET_ENEMY, 0));
  EXPECT_EQ(myConfig.GetCommandPointColor(1), FixtureColor(zavptest::CP_FRIENDLY));
  EXPECT_EQ(myConfig.GetCommandPointColor(2), FixtureColor(zavptest::CP_ENEMY));
}

// Assignments are stored for any player and weighed when a colour is asked for, which is why both
// calls below succeed though only one has a visible effect.
TEST_F(ZavpVisualConfigTest, CustomColoursCountOnlyOnTheLocalTeam)
{
  LocalPlayer locLocal(1);
  SYCO_PlayerInfo* locFriend = locLocal.Record(1, 1);
  SYCO_PlayerInfo* locEnemy = locLocal.Record(2, 2);
  ASSERT_TRUE(myConfig.SetCustomColor(locFriend, 3));
  ASSERT_TRUE(myConfig.SetCustomColor(locEnemy, 4));
  EXPECT_EQ(myConfig.GetPlayerColor(locFriend, 1), locSetColor(zavptest::SET_CUSTOM_1 + 2, 1));
  EXPECT_EQ(myConfig.GetAssignedCustomColor(locFriend), 3);
  // The enemy keeps the enemy colour, assignment or not.
  EXPECT_EQ(myConfig.GetPlayerColor(locEnemy, 1), locSetColor(zavptest::SET_ENEMY, 1));
  // Reads as unassigned although the entry exists: this getter applies the same team rule as the
  // colour.
  EXPECT_EQ(myConfig.GetAssignedCustomColor(locEnemy), -1);

  // The local player's own choice of colour 3 wins, for every style.
  uint32_t locOverrides[ZAVP_NUM_CUSTOM_COLORS] = {};
  // Entry i overrides colour i + 1, so index 2 is colour 3, the one locFriend has. The other
  // entries stay 0.
  locOverrides[2] = 0xFFABCDEFu;
  myConfig.SetCustomColorOverrides(locOverrides);
  // An override is one colour without styles, so standard, discrete and highlight all give the
  // same value.
  for (int s = 0; s < ZAVP_NUM_STYLES; ++s)
    EXPECT_EQ(myConfig.GetPlayerColor(locFriend, s), 0xFFABCDEFu);
  myConfig.SetCustomColorOverrides(nullptr);

  // Colour 0 takes the assignment away, and the player falls back to the team's colour.
  ASSERT_TRUE(myConfig.SetCustomColor(locFriend, 0));
  EXPECT_EQ(myConfig.GetPlayerColor(locFriend, 1), locSetColor(zavptest::SET_FRIENDLY, 1));
  myConfig.ClearCustomColors();
  // The enemy's entry was still stored until the clearing. A slot of -1 marks an entry as free.
  for (int i = 0; i < ZAVP_VisualConfig::NUM_ASSIGNMENTS; ++i)
    EXPECT_EQ(myConfig.GetAssignment(i).mySlot, -1);
}

TEST_F(ZavpVisualConfigTest, ANinthCustomColourIsRefused)
{
  LocalPlayer locLocal(1);
  // Slots 0 to 7, the local player included, take colours 1 to 8 and fill the table.
  for (int i = 0; i < 8; ++i)
    ASSERT_TRUE(myConfig.SetCustomColor(locLocal.Record(i, 1), 1 + i));
  ZavDebugCapture locLog;
  SYCO_PlayerInfo* locNinth = locLocal.Record(8, 1);
  // Refused for want of a free entry, not because slot 1 already has colour 2: the same call
  // succeeds further down, once an entry is free.
  EXPECT_FALSE(myConfig.SetCustomColor(locNinth, 2));
  EXPECT_EQ(locLog.CountErrors("all 8 custom colours are taken"), 1);
  EXPECT_EQ(myConfig.GetAssignedCustomColor(locNinth), -1);
  // Changing a colour keeps the slot's entry; clearing one frees it.
  EXPECT_TRUE(myConfig.SetCustomColor(locLocal.Record(5, 1), 8));
  // The table is full here, so this works only because slot 5 is found and changed in place
  // instead of being added.
  EXPECT_EQ(myConfig.GetAssignedCustomColor(locLocal.Record(5, 1)), 8);
  EXPECT_TRUE(myConfig.SetCustomColor(locLocal.Record(3, 1), 0));
  // Takes the entry slot 3 gave up. Slot 1 still has colour 2, so two players may share a colour.
  EXPECT_TRUE(myConfig.SetCustomColor(locNinth, 2));
  EXPECT_EQ(myConfig.GetAssignedCustomColor(locNinth), 2);
  EXPECT_EQ(myConfig.GetAssignedCustomColor(locLocal.Record(3, 1)), -1);
  // Colours outside 0 to 8 are refused too.
  EXPECT_FALSE(myConfig.SetCustomColor(locLocal.Record(9, 1), 9));
}

TEST_F(ZavpVisualConfigTest, ASpectatorOfBothSidesSeesTheFirstSideAsSecondEnemy)
{
  // The teams come from the client layer, which therefore has to exist before they are asked for.
  ASSERT_TRUE(SYP_ClientLayer::Create());
  ASSERT_TRUE(SYP_ClientLayer::GetTeams());
  const int locFirst = SYP_ClientLayer::GetTeams()->GetFirstTeam();
  const int locSecond = SYP_ClientLayer::GetTeams()->GetSecondTeam();
  {
    // A scope of its own, so the local player and his mission are gone before the layer is
    // destroyed. Team 0 puts him on neither side.
    LocalPlayer locLocal(0);
    locLocal.Local()->SetSpectator(true);
    // Mode 2 is the one that shows both sides, and only together with the spectator flag does it
    // tell the two apart.
    locLocal.Local()->SetSpectatorViewMode(2);
    SYCO_PlayerInfo* locFirstSide = locLocal.Record(1, locFirst);
    SYCO_PlayerInfo* locSecondSide = locLocal.Record(2, locSecond);
    // Without the second enemy colour both sides would look alike to him; players, teams and
    // command points all have to follow the same split.
    EXPECT_EQ(myConfig.GetPlayerColor(locFirstSide, 1), locSetColor(zavptest::SET_SECOND_ENEMY, 1));
    EXPECT_EQ(myConfig.GetPlayerColor(locSecondSide, 1), locSetColor(zavptest::SET_ENEMY, 1));
    EXPECT_EQ(myConfig.GetTeamColor(locFirst, 2), locSetColor(zavptest::SET_SECOND_ENEMY, 2));
    EXPECT_EQ(myConfig.GetTeamColor(locSecond, 2), locSetColor(zavptest::SET_ENEMY, 2));
    EXPECT_EQ(myConfig.GetCommandPointColor(locFirst), FixtureColor(zavptest::CP_SECOND_ENEMY));
    EXPECT_EQ(myConfig.GetCommandPointColor(locSecond), FixtureColor(zavptest::CP_ENEMY));
    // The first side gets enemy-sized markers: 6.5 for the big one, against 4.5 for a neutral
    // player.
    EXPECT_EQ(myConfig.GetMarkerSize(locFirstSide, ZAVP_VisualConfig::MARKER_BIG), 6.5f);
    // In another mode the spectator sees both sides as enemies.
    locLocal.Local()->SetSpectatorViewMode(1);
    EXPECT_EQ(myConfig.GetPlayerColor(locFirstSide, 1), locSetColor(zavptest::SET_ENEMY, 1));
  }
  // The layer is shared by the whole program, so it must not stay for the tests that follow.
  SYP_ClientLayer::Destroy();
}

TEST_F(ZavpVisualConfigTest, WithoutAnOverrideTheGameDataNamesTheDefinitions)
{
  sycotest::CopyTypes(myDir.Path());
  // The game data names its definitions files without a folder, so they are found only from inside
  // the temporary one. SetUp has already written visualconfig.zek there.
  sycotest::WorkingFolder locFolder(myDir.Path());
  // Only red is given. Alpha takes its default of 255 and the rest 0, which makes 0xFF020000, a
  // colour easily told from the fixture's.
  ASSERT_FALSE(zavptest::MakeVisualConfig(myDir.Path(), "alternative",
                                          {{"myVOIPColor", "Color myVOIPColor\n{\n\tmyR 2\n}\n"}})
                 .empty());
  const std::string locGameData = sycotest::MakeGameData(
    myDir.Path(), "", "",
    "\t\tmyVisualConfigDefinitionsFile visualconfig.zek\n"
    "\t\tmyAlternativeVisualConfigDefinitionsFile alternative.zek\n");
  ASSERT_FALSE(locGameData.empty());
  ASSERT_TRUE(SYCO_Directory::Create(locGameData.c_str()));
  // A fresh object, because myConfig has had an override file since SetUp.
  ZAVP_VisualConfig locConfig;
  EXPECT_TRUE(locConfig.Reload());
  EXPECT_EQ(locConfig.GetVOIPColor(), FixtureColor(zavptest::VOIP));
  // Only selects the source; the Reload after it reads the alternative file.
  locConfig.SetUseAlternative(true);
  EXPECT_TRUE(locConfig.Reload());
  EXPECT_EQ(locConfig.GetVOIPColor(), 0xFF020000u);
  // An override file wins over both.
  locConfig.SetOverrideFile(myFile.c_str());
  // The alternative is still switched on, so getting the fixture's colour back shows that the
  // override is looked at first.
  EXPECT_TRUE(locConfig.Reload());
  EXPECT_EQ(locConfig.GetVOIPColor(), FixtureColor(zavptest::VOIP));
  // Ends the directory made above, which would otherwise give later tests this game data.
  SYCO_Directory::Destroy();
}
