// The editor program in its window under an X server of the test's own:
// the maximised frame with its status panes, the refused second instance,
// and the new map and save through the dialogs, driven by xdotool.
#include "zaved_window_fixture.h"

TEST_F(ZavedWindowTest, TheFrameComesUpMaximisedAndASecondStartIsRefused)
{
  const int locFirst = StartEditor(0);
  ASSERT_TRUE(WaitForOutput(0, "ZAVEd is ready")) << ZavReadFile(Output(0));
  const std::string locFrame = WaitForWindow("Untitled - ZAVEd");
  ASSERT_FALSE(locFrame.empty()) << ZavReadFile(Output(0));
  std::string locGeometry = Xdo("getwindowgeometry " + locFrame);
  EXPECT_NE(locGeometry.find("Geometry: 1280x"), std::string::npos) << locGeometry;

  const int locSecond = StartEditor(1);
  ASSERT_TRUE(WaitForOutput(1, "Cannot start another instance of ZaVEd since it is already running."))
    << ZavReadFile(Output(1));
  const std::string locBox = WaitForWindow("ZAVEd");
  ASSERT_FALSE(locBox.empty());
  Key(locBox, "Return");
  EXPECT_EQ(WaitForExit(locSecond, 30), 1) << ZavReadFile(Output(1));
  // The first is untouched.
  EXPECT_EQ(WaitForExit(locFirst, 1), -1);
  EXPECT_FALSE(WaitForWindow("Untitled - ZAVEd", 5).empty());
}
