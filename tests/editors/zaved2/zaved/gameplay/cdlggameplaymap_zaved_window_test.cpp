// The editor program with a new map: the gameplay tool's palette button
// shows the gameplay overview map; its "Switch to mask edit mode" asks to
// change to painted deploy masks and, answered Yes, shows the deploy-mask
// floater docked at the map's client corner.
#include "../zaved_window_fixture.h"

#include "cdlgdeploymaskminifloaterwindow.h"
#include "cdlggameplaymap.h"

namespace
{
  // The palette's client place of the gameplay tool's button (the first of
  // the fourth group) and the map's place of "Switch to mask edit mode".
  const int GAMEPLAY_BUTTON_X = 18, GAMEPLAY_BUTTON_Y = 338;
  const int MASK_EDIT_BUTTON_X = 255, MASK_EDIT_BUTTON_Y = 621;
}

TEST_F(ZavedWindowTest, TheGameplayMapsMaskEditModeShowsTheDeployMaskFloaterOnIt)
{
  // The metadata of the test's maps knows the painted-mask switch.
  ASSERT_TRUE(ZavedWorldFixture::Patch("editordata/zavmap.velmtype", "CLASS ZavedMetaData\n{\n",
                                       "CLASS ZavedMetaData\n{\n\tTEXT myUseImportedDeploymentMasksFlag FALSE\n"));
  const int locEditor = StartEditor(0);
  ASSERT_TRUE(WaitForOutput(0, "ZAVEd is ready")) << Report(0);
  const std::string locFrame = NewMapFrame("DeployDemo");
  ASSERT_FALSE(locFrame.empty()) << ZavReadFile(Output(0));

  const std::string locPalette = WaitForWindow("Tools", 20);
  ASSERT_FALSE(locPalette.empty()) << ZavReadFile(Output(0));
  ClickAt(locPalette, GAMEPLAY_BUTTON_X, GAMEPLAY_BUTTON_Y);
  const std::string locMap = WaitForWindowConfirming(CDlgGameplayMap::CAPTION, 30);
  ASSERT_FALSE(locMap.empty()) << ZavReadFile(Output(0));
  EXPECT_TRUE(WaitForWindow(CDlgDeployMaskMiniFloaterWindow::TITLE, 1).empty());

  ClickAt(locMap, MASK_EDIT_BUTTON_X, MASK_EDIT_BUTTON_Y);
  // The title's "?" as any character (the window search takes a pattern).
  const std::string locAsk = WaitForWindow("Change to painted deploy mask mode.", 20);
  ASSERT_FALSE(locAsk.empty()) << ZavReadFile(Output(0));
  Key(locAsk, "alt+y");
  const std::string locFloater = WaitForWindowConfirming(CDlgDeployMaskMiniFloaterWindow::TITLE, 20);
  ASSERT_FALSE(locFloater.empty()) << ZavReadFile(Output(0));
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  int mx = 0, my = 0, mw = 0, mh = 0, fx = 0, fy = 0, fw = 0, fh = 0;
  ASSERT_TRUE(ClientRect(locMap, mx, my, mw, mh));
  ASSERT_TRUE(ClientRect(locFloater, fx, fy, fw, fh));
  EXPECT_EQ(mw, CDlgGameplayMap::MAP_SIZE);
  // The floater's frame stands on the map's client corner: its client area
  // lies just inside it (the frame's own border and title bar apart).
  EXPECT_GE(fx, mx);
  EXPECT_LE(fx, mx + 10);
  EXPECT_GE(fy, my);
  EXPECT_LE(fy, my + 40);

  EXPECT_TRUE(QuitAnsweringNo(locFrame, locEditor)) << ZavReadFile(Output(0));
}
