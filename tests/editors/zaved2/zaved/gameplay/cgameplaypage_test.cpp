// The "Gameplay" page over a new map's gameplay tool: the lists it fills
// (only the three known factions, in the legal values' order), the game
// mode's question and the controls it disables, the factions, direction,
// name and description written and the map marked, and the balance texts.
#include "cgameplaypage.h"

#include "cdlggameplaysheet.h"

#include "gameplaytool.h"
#include "../../zavedlib/tools/gameplay/gameplaytool_fixture.h"

#include <string>
#include <vector>

namespace
{
  // Puts a page on top of the gameplay fixture's map and tool, so the tests call its handlers
  // directly and need no window.
  class GameplayPageTest : public GameplayMapTest
  {
  protected:
    // The factions as the map's types declare them, one unknown among them.
    bool PatchMore() override
    {
      // The first patch turns the two team members from plain text into Faction values, and the
      // second declares that type ahead of the class using it. Rebels is the faction the page must
      // leave out.
      return ZavedWorldFixture::Patch("editordata/zavmap.velmtype", "\tTEXT myAllowedTeam1 Red\n\tTEXT myAllowedTeam2 Blue\n",
                                      "\tFaction myAllowedTeam1 USSR\n\tFaction myAllowedTeam2 NATO\n") &&
             ZavedWorldFixture::Patch("editordata/zavmap.velmtype", "CLASS MissionStatsData\n{\n",
                                      "TYPE Faction\n{\nNATO\nRebels\nUS\nUSSR\n}\n\nCLASS MissionStatsData\n{\n");
    }
    std::vector<std::string> Texts(int aCombo) const
    {
      std::vector<std::string> locOut;
      for (const CGameplayPage::Entry& e : myPage.GetEntries(aCombo))
        locOut.push_back(e.myText.GetString());
      return locOut;
    }
    CGameplayPage myPage;
  };

  // Takes both distances of team 1, then both of team 2, air before land. The error flags keep
  // their defaults.
  BalanceDiagnostics locDistances(float a1, float l1, float a2, float l2)
  {
    BalanceDiagnostics d;
    d.myTeam1AirDistance = a1;
    d.myTeam1LandDistance = l1;
    d.myTeam2AirDistance = a2;
    d.myTeam2LandDistance = l2;
    return d;
  }
}

TEST_F(GameplayPageTest, ListsAndModesFollowTheMap)
{
  using P = CGameplayPage;
  myPage.LoadData();
  EXPECT_EQ(Texts(P::IDC_GAME_MODE), (std::vector<std::string>{"Domination", "Assault", "Tug of War"}));
  EXPECT_EQ(myPage.GetSelection(P::IDC_GAME_MODE), 0);
  // The legal values are NATO, Rebels, US and USSR. With Rebels dropped, USSR moves from place 3
  // to 2, which is the selection expected for team 1 next.
  EXPECT_EQ(Texts(P::IDC_TEAM1), (std::vector<std::string>{"NATO", "US", "USSR"}));
  EXPECT_EQ(myPage.GetSelection(P::IDC_TEAM1), 2);
  EXPECT_EQ(myPage.GetSelection(P::IDC_TEAM2), 0);
  EXPECT_EQ(Texts(P::IDC_DEPLOY), (std::vector<std::string>{"Vertical", "Horizontal"}));
  EXPECT_EQ(myPage.GetSelection(P::IDC_DEPLOY), 1);
  EXPECT_EQ(std::string(myPage.GetText(P::IDC_DIAGNOSTICS_TEXT)), P::DIAGNOSTICS_HINT);
  EXPECT_TRUE(myPage.IsEnabled(P::IDC_DIAGNOSTICS));

  // Tug of War, answered No: the mode changes, the points stay, the diagnostics go off.
  std::vector<std::string> locQuestions;
  myPage.myAskYesNo = [&](const char* aText, const char* aCaption) {
    locQuestions.push_back(std::string(aCaption) + ": " + aText);
    return false;
  };
  // Gives the map a point of its own, so that a reset carried out despite the No could show in the
  // count.
  Instance* locPoint = myTool->CreateCommandPoint(KC_Vector3f(300, 0, 300), INSTANCE_DIVISION_COMMON);
  ASSERT_NE(locPoint, nullptr);
  const size_t locPoints = CommandPoints().size();
  // The argument is a row of the list filled above: 0 Domination, 1 Assault, 2 Tug of War.
  myPage.OnGameModeChanged(2);
  EXPECT_EQ(locQuestions,
            std::vector<std::string>{"Reset command points?: Do you want to reset Command Points to Tug of War default?"});
  EXPECT_EQ(myTool->GetGameMode(), GameplayTool::GAME_MODE_TUG_OF_WAR);
  EXPECT_EQ(CommandPoints().size(), locPoints);
  EXPECT_FALSE(myPage.IsEnabled(P::IDC_DIAGNOSTICS));
  EXPECT_TRUE(myPage.IsEnabled(P::IDC_DEPLOY));
  myPage.OnGameModeChanged(1);
  // Assault switches the direction list off, while Tug of War left it on.
  EXPECT_FALSE(myPage.IsEnabled(P::IDC_DEPLOY));

  // Factions and direction through the tool; name and description mark the map.
  myPage.OnTeam1Changed(1);
  // Row 1 is US in the filtered list but Rebels among the legal values, so this fails if the page
  // takes the row for the value's index.
  EXPECT_EQ(Value(Stats(), "myAllowedTeam1"), "US");
  myPage.OnDeployChanged(0);
  EXPECT_EQ(Value(Stats(), "myDeploymentZoneOrientation"), "Vertical");
  // Counted only now, to keep the events of the earlier changes out of the sum.
  const int locModified = myFixture.myEvents.Count(ZE_MAP_MODIFIED);
  myPage.OnNameChanged("Hill 203");
  myPage.OnDescriptionChanged("Two hills");
  EXPECT_EQ(Value(Stats(), "myName"), "Hill 203");
  EXPECT_EQ(Value(Stats(), "myMapListName"), "Hill 203");
  EXPECT_EQ(Value(Stats(), "myDescription"), "Two hills");
  // One event for each edit: the name goes into two members but marks the map once.
  EXPECT_EQ(myFixture.myEvents.Count(ZE_MAP_MODIFIED), locModified + 2);
}

TEST_F(GameplayPageTest, BalanceTexts)
{
  struct Case
  {
    BalanceDiagnostics myIn;
    int myPercent;
  };
  // The percentages equal team 1's share of all four distances: 800 of 1600 is 50, and 200 of 1000
  // is 20. With every distance 0 the result must be 0 and not a division by zero.
  const Case locCases[] = {
    {locDistances(300, 500, 300, 500), 50},
    {locDistances(100, 100, 300, 500), 20},
    {locDistances(0, 0, 0, 0), 0},
  };
  for (const Case& c : locCases)
    EXPECT_EQ(CGameplayPage::BalancePercent(c.myIn), c.myPercent);
  EXPECT_EQ(std::string(CGameplayPage::FormatDiagnostics(locDistances(100, 100, 300, 500))),
            "Team 1 air distance: 100.000000\nTeam 2 air distance: 300.000000\nTeam 1 land distance: 100.000000\n"
            "Team 2 land distance: 500.000000\nBalance between teams: 20 percent\n");
  // The distances are valid here, yet the flag alone must replace the whole table with the
  // message.
  BalanceDiagnostics locUnreachable = locDistances(1, 1, 1, 1);
  locUnreachable.myUnreachableFlag = true;
  EXPECT_EQ(std::string(CGameplayPage::FormatDiagnostics(locUnreachable)),
            "One or more of the perimeter points are unreachable!");
  // Copied with the unreachable flag still set, so both flags are on and the missing perimeter
  // points must win.
  BalanceDiagnostics locError = locUnreachable;
  locError.myNoPerimeterPointsFlag = true;
  EXPECT_EQ(std::string(CGameplayPage::FormatDiagnostics(locError)),
            "An error occurred, no balance diagnostics could be calculated!");

  // Through the tool on a map without perimeter points: the error text.
  myPage.LoadData();
  // LoadData has put the hint into this text, so the error read next can only come from the
  // calculation.
  myPage.OnCalculateDiagnostics();
  EXPECT_EQ(std::string(myPage.GetText(CGameplayPage::IDC_DIAGNOSTICS_TEXT)),
            "An error occurred, no balance diagnostics could be calculated!");
}

TEST_F(GameplayPageTest, TheSheetForwardsItsRefreshToThePage)
{
  CDlgGameplaySheet locSheet;
  ASSERT_TRUE(locSheet.InitAfterCreate());
  ASSERT_NE(locSheet.GetPage(), nullptr);
  // Creating the sheet makes the page but fills nothing; the lists stay empty until LoadData is
  // passed on.
  EXPECT_TRUE(locSheet.GetPage()->GetEntries(CGameplayPage::IDC_GAME_MODE).empty());
  locSheet.LoadData();
  EXPECT_EQ(locSheet.GetPage()->GetEntries(CGameplayPage::IDC_GAME_MODE).size(), 3u);
  int x = 0, y = 0;
  // The origin lies 7 less on each axis: 20 gives 13 and 30 gives 23.
  CDlgGameplaySheet::SheetOrigin(20, 30, x, y);
  EXPECT_EQ(x, 13);
  EXPECT_EQ(y, 23);
}
