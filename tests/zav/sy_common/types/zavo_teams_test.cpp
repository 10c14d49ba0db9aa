// The faction table and the teams object.
#include "zavo_teams.h"

#include "syco_directory.h"
#include "syco_missionfixture.h"
#include "syco_testsupport.h"
#include "zav_testutil.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <memory>

// Names must match exactly, with case and without extra blanks. Id 0 is both the answer for
// Neutral and the answer for an unknown, empty or null name, so a caller cannot tell these apart
// by id.
TEST(ZavoTeams, FactionIds)
{
  const struct
  {
    const char* myName;
    int myId;
  } locCases[] = {{"Neutral", 0}, {"US", 1},    {"NATO", 2},  {"USSR", 3}, {"TEAM4", 4}, {"TEAM8", 8},
                  {"ussr", 0},    {"USSR ", 0}, {"TEAM9", 0}, {"", 0},     {nullptr, 0}};
  for (const auto& c : locCases)
    EXPECT_EQ(ZAVO_Teams::GetFactionId(c.myName), c.myId) << (c.myName ? c.myName : "<null>");
  EXPECT_STREQ(ZAVO_Teams::GetFactionName(3), "USSR");
  EXPECT_EQ(ZAVO_Teams::GetFactionName(9), nullptr);
}

TEST(ZavoTeams, TeamIndexOfFactions)
{
  ZAVO_Teams t;
  t.SetTeams(2, 3);
  EXPECT_EQ(t.GetTeamIndex(2), 0);
  EXPECT_EQ(t.GetTeamIndex(3), 1);
  // Faction 1 is on neither side, and 2, one past the last side index, says so. Callers must check
  // for it before using the result as an index.
  EXPECT_EQ(t.GetTeamIndex(1), 2);
}

TEST(ZavoTeams, AllowedTeamsAndDescriptions)
{
  ZavTempDir locDir;
  const std::string locTypes = locDir.File("teams.velmtype");
  // The defaults US and NATO are part of the test: a member the instance leaves out is read with
  // its default.
  ASSERT_TRUE(SycoWriteTextFile(locTypes, R"(CLASS Stats
{
TEXT myAllowedTeam1 US
TEXT myAllowedTeam2 NATO
TEXT myAllowedTeam1SinglePlayer US
TEXT myAllowedTeam2SinglePlayer NATO
}
CLASS Team
{
LOCTEXT myTeamName <empty>
TEXT myIconPrefab <empty>
TEXT myWinScreenBackground <empty>
}
SCRIPTCLASS TeamList
{
Team
}
)"));
  const std::string locZek = SycoMakeZek(locDir.Path(), "teams", "INCLUDE " + locTypes + R"(
Stats neutral
{
	myAllowedTeam1 Neutral
	myAllowedTeam2 USSR
	myAllowedTeam1SinglePlayer TEAM5
}
TeamList myTeams
{
	Team first
	{
		myTeamName "First side"
		myIconPrefab icons/us.tga
	}
	Team second
	{
		myWinScreenBackground win.tga
	}
}
)");
  ASSERT_FALSE(locZek.empty());
  std::unique_ptr<Zek> locDocument(Zek::Create(locZek.c_str(), false));
  ASSERT_TRUE(locDocument);

  ZAVO_Teams t;
  // The flag chooses the pair of members: true reads myAllowedTeam1 and myAllowedTeam2, false the
  // two with the SinglePlayer ending.
  EXPECT_TRUE(t.ReadAllowedTeams(locDocument->GetMember("neutral"), true));
  // "Neutral" names no playing faction: side 1 keeps its default.
  EXPECT_EQ(t.GetFirstTeam(), 1);
  EXPECT_EQ(t.GetSecondTeam(), 3);
  EXPECT_TRUE(t.ReadAllowedTeams(locDocument->GetMember("neutral"), false));
  EXPECT_EQ(t.GetFirstTeam(), 5);
  // The instance has no myAllowedTeam2SinglePlayer, so the type's default NATO applies and
  // replaces the 3 from the call before.
  EXPECT_EQ(t.GetSecondTeam(), 2);

  ASSERT_TRUE(t.Init(locDocument->GetMember("myTeams")));
  ASSERT_EQ(t.GetNumDescriptions(), 2);
  const ZAVO_Teams::TeamDescription* d0 = t.GetDescription(0);
  EXPECT_TRUE(d0->IsIndex(0));
  EXPECT_EQ(KC_StrCmpW(d0->myName, u"First side"), 0);
  EXPECT_STREQ(d0->myIconPrefab, "icons/us.tga");
  EXPECT_EQ(d0->myLastValue, -1);
  EXPECT_EQ(d0->myUnitBits.GetNumIndices(), 512u);
  EXPECT_STREQ(t.GetDescription(1)->myWinScreenBackground, "win.tga");
  // An index past the end gives null and no assertion.
  EXPECT_EQ(t.GetDescription(2), nullptr);
}

TEST(ZavoTeams, CreateReadsTheGameDataTeams)
{
  ZavTempDir locDir;
  SycoMissionFixture locFixture;
  ASSERT_TRUE(locFixture.Build(locDir.Path()));
  // Create takes its data from the global directory and has no path argument, so the directory
  // must exist before the call.
  ASSERT_TRUE(SYCO_Directory::Create(locFixture.myGameData.c_str()));
  std::unique_ptr<ZAVO_Teams> locTeams(ZAVO_Teams::Create());
  ASSERT_TRUE(locTeams);
  EXPECT_EQ(locTeams->GetNumDescriptions(), 2);
  EXPECT_STREQ(locTeams->GetDescription(1)->myIconPrefab, "red.tga");
  // The directory is global and has to go before the second Create, which would otherwise find the
  // same data again.
  SYCO_Directory::Destroy();
  // Without game data the teams object has no descriptions.
  std::unique_ptr<ZAVO_Teams> locBare(ZAVO_Teams::Create());
  ASSERT_TRUE(locBare);
  EXPECT_EQ(locBare->GetNumDescriptions(), 0);
}
