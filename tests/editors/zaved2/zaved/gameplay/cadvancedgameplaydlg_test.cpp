// The advanced gameplay settings over a new map's gameplay tool: the exit
// angle corrected into 0..360 and stored in radians, the up-down wrapping,
// the enable rules per game mode and painted masks, the deploy width marking
// the map, command point masks kept pending until "OK", and what "OK" saves.
#include "cadvancedgameplaydlg.h"

#include "gameplaytool.h"
#include "../../zavedlib/tools/gameplay/gameplaytool_fixture.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
  using D = CAdvancedGameplayDlg;

  // Drives the dialog without a window: the tests call its handlers with control ids and read back
  // the texts, the enable states and the map's data. The base fixture sets up the map and the
  // gameplay tool first, and the dialog is then initialised over them with its messages collected
  // in a list. The exit angle and the deploy width are checked right after the edit, while masks,
  // action points and names are checked after SaveAll. LoadData stands for showing the dialog
  // again and drops what is still pending.
  class AdvancedGameplayTest : public GameplayMapTest
  {
  protected:
    // Adds the members the dialog edits. The mask record and its list go before ZavedMetaData,
    // which uses them. The defaults differ from what the tests type, 40 against 75 for the width
    // and 5 against 12 for the action points, so an edit that isn't stored shows.
    bool PatchMore() override
    {
      return ZavedWorldFixture::Patch("editordata/zavmap.velmtype", "CLASS ZavedMetaData\n{\n",
                                      "CLASS ZavedCommandPointDeploymentAreaMask\n{\n\tFILE myDeploymentAreaMask\n}\n\n"
                                      "SCRIPTCLASS CommandPointMasks\n{\n\tZavedCommandPointDeploymentAreaMask\n}\n\n"
                                      "CLASS ZavedMetaData\n{\n\tTEXT myUseImportedDeploymentMasksFlag FALSE\n"
                                      "\tFILE myStartingDeploymentAreaMaskTeam1\n\tFILE myStartingDeploymentAreaMaskTeam2\n"
                                      "\tNUMBER myAssaultDeploySplineWidth 40\n"
                                      "\tCommandPointMasks myCommandPointDeploymentAreaMasks\n") &&
             ZavedWorldFixture::Patch("editordata/zavmap.velmtype", "CLASS MissionStatsData\n{\n",
                                      "CLASS MissionStatsData\n{\n\tNUMBER myInitialAp 5\n\tNUMBER myMaxAp 50\n"
                                      "\tNUMBER myAPRegrowthRate 2\n\tNUMBER myNumberOfBalanceTicksPerTeam 100\n"
                                      "\tTEXT mySPName\n\tTEXT mySPDescription\n");
    }
    void SetUp() override
    {
      GameplayMapTest::SetUp();
      // A failed assertion in the base's SetUp returns from that function only. Without this check
      // the dialog would be initialised over a map that isn't there.
      if (HasFatalFailure())
        return;
      // Set before InitAfterCreate, so a message from there would be collected too. The text is
      // copied into a string and the second argument is dropped.
      myDialog.myShowMessage = [this](const char* aText, const char*) { myMessages.push_back(aText); };
      myDialog.InitAfterCreate();
    }
    static VelmType* Meta() { return World()->GetMetadataVelm(); }
    std::string Text(int anId) const { return myDialog.GetText(anId).GetString(); }

    D myDialog;
    std::vector<std::string> myMessages;
  };
}

TEST_F(AdvancedGameplayTest, ExitAngleIsCorrectedAndWraps)
{
  myDialog.LoadData();
  EXPECT_EQ(Text(D::IDC_EXIT_ANGLE), "0");
  // One step down from 0 wraps to 359.
  myDialog.OnExitAngleSpin(1);
  EXPECT_EQ(Text(D::IDC_EXIT_ANGLE), "359");
  // 0.017453292 is pi / 180, so 359 degrees are stored as about 6.2657 radians.
  EXPECT_NEAR(myTool->GetToWLineAngle(), 359 * 0.017453292f, 1e-4);
  // A step up from 359 shows "0", not "360". A typed value may stay at 360, as the check below
  // shows.
  myDialog.OnExitAngleSpin(-1);
  EXPECT_EQ(Text(D::IDC_EXIT_ANGLE), "0");

  // 400: the message, "360", and 2 pi stored.
  myDialog.OnEditChanged(D::IDC_EXIT_ANGLE, "400");
  EXPECT_EQ(myMessages, std::vector<std::string>{"Please enter a value between 0 and 360"});
  EXPECT_EQ(Text(D::IDC_EXIT_ANGLE), "360");
  EXPECT_NEAR(myTool->GetToWLineAngle(), 2.0 * M_PI, 1e-5);
  // A value in range adds no message: the count stays at the one that 400 caused.
  myDialog.OnEditChanged(D::IDC_EXIT_ANGLE, "90");
  EXPECT_EQ(myMessages.size(), 1u);
  // Reads the angle back from the tool's radians: 90 degrees are about 1.5708, and the way back
  // has to round to 90 and not cut off to 89.
  myDialog.LoadData();
  EXPECT_EQ(Text(D::IDC_EXIT_ANGLE), "90");
}

TEST_F(AdvancedGameplayTest, EnablesFollowModeAndPaintedMasks)
{
  // A row gives the mode and the check box, then the expected states. Assault turns on the width,
  // Tug of War the angle and Domination the speed. Team masks need the painted box, and point
  // masks need it in a mode other than Domination.
  struct Case
  {
    int myMode;
    bool myPainted;
    bool myWidth, myAngle, mySpeed, myTeamMasks, myPointMasks;
  };
  const Case locCases[] = {
    {GameplayTool::GAME_MODE_DOMINATION, true, false, false, true, true, false},
    {GameplayTool::GAME_MODE_ASSAULT, true, true, false, false, true, true},
    {GameplayTool::GAME_MODE_TUG_OF_WAR, false, false, true, false, false, false},
    {GameplayTool::GAME_MODE_TUG_OF_WAR, true, false, true, false, true, true},
  };
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.myMode);
    myTool->SetGameMode(c.myMode); // the dialog hears of it through its event
    // Set in each row because the box keeps its state from the row before: the third row has to
    // turn off the masks that the second turned on.
    myDialog.OnCheck(D::IDC_USE_PAINTED, c.myPainted);
    EXPECT_EQ(myDialog.IsEnabled(D::IDC_DEPLOY_WIDTH), c.myWidth);
    EXPECT_EQ(myDialog.IsEnabled(D::IDC_EXIT_ANGLE), c.myAngle);
    EXPECT_EQ(myDialog.IsEnabled(D::IDC_DOMINATION_SPEED), c.mySpeed);
    EXPECT_EQ(myDialog.IsEnabled(D::IDC_TEAM1_BROWSE), c.myTeamMasks);
    EXPECT_EQ(myDialog.IsEnabled(D::IDC_COMMAND_POINT), c.myPointMasks);
    EXPECT_EQ(myDialog.IsEnabled(D::IDC_POINT_BROWSE), c.myPointMasks);
    EXPECT_TRUE(myDialog.IsEnabled(D::IDC_INITIAL_AP));
  }
  // The deploy width is written at once and marks the map.
  const int locModified = myFixture.myEvents.Count(ZE_MAP_MODIFIED);
  // The last row left Tug of War, in which this box is disabled. The handler is called directly,
  // so the write is checked apart from the enable state.
  myDialog.OnEditChanged(D::IDC_DEPLOY_WIDTH, "75");
  EXPECT_EQ(Value(Meta(), "myAssaultDeploySplineWidth"), "75");
  EXPECT_EQ(myFixture.myEvents.Count(ZE_MAP_MODIFIED), locModified + 1);
}

TEST_F(AdvancedGameplayTest, PointMasksWaitForOk)
{
  Instance* locA = myTool->CreateCommandPoint(KC_Vector3f(300, 0, 300), INSTANCE_DIVISION_COMMON);
  Instance* locB = myTool->CreateCommandPoint(KC_Vector3f(900, 0, 900), INSTANCE_DIVISION_COMMON);
  ASSERT_NE(locA, nullptr);
  ASSERT_NE(locB, nullptr);
  // The mode is set before LoadData fills the list, so the entries carry the assault order.
  myTool->SetGameMode(GameplayTool::GAME_MODE_ASSAULT);
  myDialog.LoadData();
  ASSERT_EQ(myDialog.GetEntries(D::IDC_COMMAND_POINT).size(), 2u);
  EXPECT_NE(std::string(myDialog.GetEntries(D::IDC_COMMAND_POINT)[0]).find("(Assault Order: "), std::string::npos);

  // Two points' masks typed, then the dialog shown again without "OK": nothing stored.
  myDialog.OnEditChanged(D::IDC_POINT_MASK, "masks/a.tga");
  // Changing the point puts the typed mask aside for the first one and shows the second one's,
  // which is still empty.
  myDialog.OnComboChanged(D::IDC_COMMAND_POINT, 1);
  EXPECT_EQ(Text(D::IDC_POINT_MASK), "");
  myDialog.OnEditChanged(D::IDC_POINT_MASK, "masks/b.tga");
  myDialog.OnComboChanged(D::IDC_COMMAND_POINT, 0);
  EXPECT_EQ(Text(D::IDC_POINT_MASK), "masks/a.tga");
  VelmType* locMasks = Meta()->FindMember("myCommandPointDeploymentAreaMasks");
  // Loading again drops both pending masks, so the list in the metadata is still empty.
  myDialog.LoadData();
  EXPECT_EQ(locMasks->GetNumMembers(), 0);
  EXPECT_EQ(Text(D::IDC_POINT_MASK), "");

  // Typed again and accepted: both stored, with the rest of the values.
  myDialog.OnEditChanged(D::IDC_POINT_MASK, "masks/a.tga");
  myDialog.OnComboChanged(D::IDC_COMMAND_POINT, 1);
  myDialog.OnEditChanged(D::IDC_POINT_MASK, "masks/b.tga");
  myDialog.OnCheck(D::IDC_USE_PAINTED, true);
  myDialog.OnEditChanged(D::IDC_TEAM1_MASK, "masks/team1.tga");
  // The leading digits count and the rest is ignored: "12abc" is stored as 12.
  myDialog.OnEditChanged(D::IDC_INITIAL_AP, "12abc");
  myDialog.OnEditChanged(D::IDC_MISSION_NAME, "Bridgehead");
  // Taken just before SaveAll, so the check below shows that saving several values sends one
  // rebuild and not one for each value.
  const int locRebuilds = myFixture.myEvents.Count(ZE_GAMEPLAY_REBUILD_ALL);
  myDialog.SaveAll();
  // The stored masks are found by the command point's name, not by its place in the list.
  EXPECT_EQ(Value(locMasks->FindMember(locA->GetName()), "myDeploymentAreaMask"), "masks/a.tga");
  EXPECT_EQ(Value(locMasks->FindMember(locB->GetName()), "myDeploymentAreaMask"), "masks/b.tga");
  EXPECT_EQ(Value(Meta(), "myUseImportedDeploymentMasksFlag"), "TRUE");
  EXPECT_EQ(Value(Meta(), "myStartingDeploymentAreaMaskTeam1"), "masks/team1.tga");
  EXPECT_EQ(Value(Stats(), "myInitialAp"), "12");
  EXPECT_EQ(Value(Stats(), "mySPName"), "Bridgehead");
  EXPECT_EQ(myFixture.myEvents.Count(ZE_GAMEPLAY_REBUILD_ALL), locRebuilds + 1);
  // Reopened: the stored masks shown.
  myDialog.LoadData();
  // The second point was selected at the save. Loading goes back to the first, so its mask is the
  // one shown.
  EXPECT_EQ(Text(D::IDC_POINT_MASK), "masks/a.tga");
}
