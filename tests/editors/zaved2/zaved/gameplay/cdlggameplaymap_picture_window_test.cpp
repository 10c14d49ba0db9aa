// The editor program with a new map on the OpenGL 3.3 device under Xvfb:
// the gameplay overview map shows the map from above with the playfield's
// white frame and both teams' deployment zones over it, as an xwd shot of
// its window shows (Pillow and numpy probe its client area:
// overview_shot.py).
#include "../zaved_window_fixture.h"

#include "cdlggameplaymap.h"

#include <unistd.h>

namespace
{
  // The palette's client place of the gameplay tool's button (the first of
  // the fourth group).
  const int GAMEPLAY_BUTTON_X = 18, GAMEPLAY_BUTTON_Y = 338;
}

TEST_F(ZavedWindowTest, TheGameplayMapShowsThePlayfieldAndBothTeamsZones)
{
  if (access("/usr/bin/xwd", X_OK) != 0)
    GTEST_SKIP() << "/usr/bin/xwd is missing (x11-apps)";
  const int locEditor = StartEditor(0);
  ASSERT_TRUE(WaitForOutput(0, "ZAVEd is ready")) << Report(0);
  const std::string locFrame = NewMapFrame("OverviewDemo");
  ASSERT_FALSE(locFrame.empty()) << ZavReadFile(Output(0));
  const std::string locPalette = WaitForWindow("Tools", 20);
  ASSERT_FALSE(locPalette.empty()) << ZavReadFile(Output(0));
  ClickAt(locPalette, GAMEPLAY_BUTTON_X, GAMEPLAY_BUTTON_Y);
  const std::string locMap = WaitForWindowConfirming(CDlgGameplayMap::CAPTION, 30);
  ASSERT_FALSE(locMap.empty()) << ZavReadFile(Output(0));
  Xdo("windowraise " + locMap);

  // Shots until the probes pass (the first pictures may still be coming).
  std::string locOutput;
  int locStatus = -1;
  for (int i = 0; i < 20 && locStatus != 0; ++i)
  {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    locOutput = ZavRunCommand("DISPLAY=" + myServer->Display() + " /usr/bin/xwd -silent -id " + locMap +
                                " -out overview.xwd 2>&1",
                              &locStatus);
    if (locStatus != 0)
      continue;
    locOutput = ZavRunCommand("/usr/bin/python3 " + std::string(getenv("ZAV_TEST_SOURCE_DIR")) +
                                "/editors/zaved2/zaved/gameplay/overview_shot.py overview.xwd 2>&1",
                              &locStatus);
  }
  EXPECT_EQ(locStatus, 0) << locOutput << "\n" << ZavReadFile(Output(0));

  EXPECT_TRUE(QuitAnsweringNo(locFrame, locEditor)) << ZavReadFile(Output(0));
}
