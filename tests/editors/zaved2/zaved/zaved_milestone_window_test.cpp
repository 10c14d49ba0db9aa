// The milestone map "M1" in the editor's window: compiled from the window
// with every step real, and drawn in the 3D view as the view renderer draws
// it off-screen.
#include "zaved_milestone_window_fixture.h"
#include "zav_gltest.h"

#include <filesystem>
#include <string>

// Open Map "M1", File's Compile Map, "Compile to SDF": the steps run on the
// dialog's worker, no error report comes, and the run ends with the success
// box; the archive it packed passes the independent readers.
TEST_F(ZavedMilestoneWindowTest, TheMilestoneMapCompilesFromTheWindow)
{
  const int locEditor = StartEditor(0);
  ASSERT_TRUE(WaitForOutput(0, "ZAVEd is ready")) << Report(0);
  const std::string locFrame = OpenM1(0);
  ASSERT_FALSE(locFrame.empty());
  ASSERT_EQ(FindCompiledArchive(), "");
  Key(locFrame, "alt+f");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Xdo("key c");
  const std::string locDialog = WaitForWindowConfirming("Compile Map", 30);
  ASSERT_FALSE(locDialog.empty()) << Report(0);
  std::this_thread::sleep_for(std::chrono::seconds(1));
  // "Compile to SDF": the second button of the bottom row.
  int x = 0, y = 0, w = 0, h = 0;
  ASSERT_TRUE(ClientRect(locDialog, x, y, w, h));
  ClickAt(locDialog, 240, h - 28);

  std::string locDone;
  int locReports = 0;
  for (int i = 0; i < 900 && locDone.empty(); ++i)
  {
    const std::string locReport = WaitForWindow("(Error Report|Error!|Warning!)", 0);
    if (!locReport.empty())
    {
      ++locReports;
      Key(locReport, "Return");
    }
    locDone = WaitForWindow("Done!", 1);
    if (HasEnded(locEditor) || ZavReadFile(Output(0)).find("did not succeed") != std::string::npos)
      break;
  }
  ASSERT_FALSE(locDone.empty()) << Report(0);
  EXPECT_EQ(locReports, 0) << Report(0);
  const std::string locText = ZavReadFile(Output(0));
  EXPECT_NE(locText.find("ZAVEd box \"Done!\": Map successfully compiled!"), std::string::npos) << locText;
  EXPECT_EQ(locText.find("Error Report"), std::string::npos) << locText;
  // Once the box is confirmed the dialog closes by itself.
  Key(locDone, "Return");
  for (int i = 0; i < 100 && !WaitForWindow("Compile Map", 0).empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_TRUE(WaitForWindow("Compile Map", 0).empty()) << Report(0);
  const std::string locArchive = FindCompiledArchive();
  ASSERT_NE(locArchive, "");
  EXPECT_EQ(ZavedMilestoneMapMaker::CheckCompiledArchive(locArchive), "");
  EXPECT_EQ(WaitForExit(locEditor, 1), -1) << Report(0);
}

// M1 open in the window, the camera where the map's load puts it and the
// pointer off the view: an xwd shot of the view's window and the view
// renderer's frame of the same map and size drawn off-screen agree in 99% of
// the pixels within 3 levels per channel (numpy; the XWD file parsed by its
// header). The shot is not blank and not a single colour: the textured
// terrain fills the whole view.
TEST_F(ZavedMilestoneWindowTest, TheViewShowsTheMilestoneMapAsTheOffScreenRenderDrawsIt)
{
  if (access("/usr/bin/xwd", X_OK) != 0)
    GTEST_SKIP() << "/usr/bin/xwd is missing (x11-apps)";
  const int locEditor = StartEditor(0);
  ASSERT_TRUE(WaitForOutput(0, "ZAVEd is ready")) << Report(0);
  const std::string locFrame = OpenM1(0);
  ASSERT_FALSE(locFrame.empty());
  const std::string locView = ViewWindow(locFrame);
  ASSERT_FALSE(locView.empty());
  // The pointer off the view (no tool draws at it), the frame focused so
  // that frames are drawn; a few seconds for the first frames.
  // The tool windows that stand over the view out of its way.
  ClearTheView(locView, locFrame);
  Xdo("windowactivate --sync " + locFrame);
  Xdo("mousemove --sync 1279 1023");
  // Long enough for the ground tiles the jobs load to arrive, also in
  // the slower sanitizer build.
  std::this_thread::sleep_for(std::chrono::seconds(20));
  // A tool window the loaded machine showed late is taken away too, and the
  // view given the time to draw where it stood.
  if (ClearTheView(locView, locFrame, false) > 0)
    std::this_thread::sleep_for(std::chrono::seconds(3));
  int locStatus = -1;
  const std::string locShot = ZavRunCommand("DISPLAY=" + myServer->Display() + " /usr/bin/xwd -silent -id " + locView +
                                              " -out view.xwd 2>&1",
                                            &locStatus);
  ASSERT_EQ(locStatus, 0) << locShot;
  // What still stands over the view is left out of the comparison.
  std::string locCovered;
  for (const WindowOverView& locWindow : WindowsOverTheView(locView, locFrame))
    locCovered += std::to_string(locWindow.x) + " " + std::to_string(locWindow.y) + " " + std::to_string(locWindow.w) +
                  " " + std::to_string(locWindow.h) + "\n";
  ZavedFacadeFixture::Write("covered.txt", locCovered);
  Key(locFrame, "alt+F4");
  for (int i = 0; i < 30 && WaitForExit(locEditor, 1) == -1; ++i)
  {
    const std::string locAsk = WaitForWindow("ZAVEd", 0);
    if (!locAsk.empty())
      Key(locAsk, "alt+n");
  }

  // The shot's size from its header (big-endian words 4 and 5).
  const std::string locFile = ZavReadFile("view.xwd");
  ASSERT_GT(locFile.size(), 100u);
  auto locWord = [&](int anIndex) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(locFile.data()) + 4 * anIndex;
    return int(uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]);
  };
  const int locWidth = locWord(4), locHeight = locWord(5);
  ASSERT_GT(locWidth, 100);
  ASSERT_GT(locHeight, 100);
  const std::vector<uint32_t> locPixels = myMaker->RenderOffScreen(locWidth, locHeight, 10);
  ASSERT_EQ(locPixels.size(), size_t(locWidth) * size_t(locHeight));
  ZavedFacadeFixture::Write("offscreen.raw", std::string(reinterpret_cast<const char*>(locPixels.data()),
                                                         locPixels.size() * 4));
  ZavedFacadeFixture::Write("compare.py", std::string("import sys\nsys.path.insert(0, '") +
                                             getenv("ZAV_TEST_SOURCE_DIR") + "/editors/zaved2/zaved')\n" + R"(
import numpy as np
from view_shot import read_xwd
shot = read_xwd("view.xwd").astype(np.int32)
h, w = shot.shape[:2]
o = np.fromfile("offscreen.raw", "<u4").reshape(h, w)
off = np.dstack([(o >> s) & 255 for s in (16, 8, 0)]).astype(np.int32)
free = np.ones((h, w), bool)
for line in open("covered.txt").read().split("\n"):
    if line:
        x, y, cw, ch = map(int, line.split())
        free[max(y, 0):max(y + ch, 0), max(x, 0):max(x + cw, 0)] = False
# Most of the view is seen.
assert free.mean() > 0.9, free.mean()
colours = len(np.unique(shot.reshape(-1, 3), axis=0))
assert colours > 200, colours
assert shot.std() > 8, shot.std()
# The camera looks over the ground: the view's lower corners show it (a
# viewport left at an older, smaller size leaves the right and the bottom
# black).
shown = shot.sum(axis=2) > 0
for corner in (np.s_[-h // 4:, :w // 4], np.s_[-h // 4:, -w // 4:]):
    assert shown[corner][free[corner]].mean() > 0.5, shown[corner][free[corner]].mean()
diff = np.abs(shot - off).max(axis=2)[free]
close = (diff <= 3).mean()
print("close", close, "covered", (~free).sum(), "shot mean", shot.mean(), "off mean", off.mean(), "mean diff", diff.mean(), "colours", colours)
assert close >= 0.99, (close, np.percentile(diff, [50, 90, 99]), shot.mean(axis=(0, 1)), off.mean(axis=(0, 1)))
)");
  const std::string locCompare = ZavRunCommand("/usr/bin/python3 compare.py 2>&1", &locStatus);
  EXPECT_EQ(locStatus, 0) << locCompare << FullReport(0);
}

