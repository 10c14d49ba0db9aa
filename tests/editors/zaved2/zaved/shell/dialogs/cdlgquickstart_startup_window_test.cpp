// The quick start in the running editor: with its option on, start-up shows
// the choice before the editor is ready; "New Map" then brings up the New
// Map dialog over the empty document.
#include "../../zaved_window_fixture.h"

#include "cdlgquickstart.h"
#include "cdlgquickstartwindow.h"

TEST_F(ZavedWindowTest, WithItsOptionOnTheQuickStartLeadsToANewMap)
{
  ASSERT_TRUE(ZavedWorldFixture::Patch("editordata/zaved/velmtype/zaved.velmtype",
                                       "\tTEXT myQuickStartActiveFlag \"false\"\n",
                                       "\tTEXT myQuickStartActiveFlag \"true\"\n"));
  const int locEditor = StartEditor(0);
  const std::string locQuickStart = WaitForWindow("ZAVEd", 120);
  ASSERT_FALSE(locQuickStart.empty()) << Report(0);
  EXPECT_EQ(ZavReadFile(Output(0)).find("ZAVEd is ready"), std::string::npos);

  // The "New Map" button where the window lays it out (no background picture).
  CDlgQuickstart locLayout;
  locLayout.SetUp(CDlgQuickstartWindow::DEFAULT_WIDTH, CDlgQuickstartWindow::DEFAULT_HEIGHT,
                  CDlgQuickstartWindow::BUTTON_WIDTH, CDlgQuickstartWindow::BUTTON_HEIGHT, true);
  const CDlgQuickstart::Rect& r = locLayout.GetButton(CDlgQuickstart::CHOICE_NEW_MAP);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ClickAt(locQuickStart, r.myX + r.myWidth / 2, r.myY + r.myHeight / 2);
  ASSERT_TRUE(WaitForOutput(0, "ZAVEd is ready", 60)) << Report(0);
  const std::string locNewMap = WaitForWindow("New Map", 60);
  ASSERT_FALSE(locNewMap.empty()) << ZavReadFile(Output(0));
  Key(locNewMap, "Escape");
  const std::string locFrame = WaitForWindow("Untitled - ZAVEd", 30);
  ASSERT_FALSE(locFrame.empty()) << ZavReadFile(Output(0));
  Key(locFrame, "alt+F4");
  EXPECT_EQ(WaitForExit(locEditor, 60), 0) << ZavReadFile(Output(0));
}
