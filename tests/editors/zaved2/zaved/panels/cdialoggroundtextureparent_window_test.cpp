// The Ground Render dialog's Resolution page on the editor library with a
// new map of 64 tiles at 1024, in a window on an X server of the test's own:
// the bar stands at 84 % with "196608 kb" allocated, four clicks raise four
// tiles to 2048 (red on the screen) and fill the budget, the fifth brings up
// the refusal and changes nothing. The screen is read by Pillow.
#include "cdialoggroundtextureparent.h"

#include "ui_dialogs.h"
#include "zavedfacade.h"
#include "../shell/zaved_host_fixture.h"
#include "tilesfixture.h"

#include <cstdio>
#include <sstream>

namespace
{
  using D = CDialogGroundTextureParent;

  // The editor's part of the main frame: event 81 re-reads the page.
  class Host : public UI_AppHooks, public ZavedEventSubscriber
  {
  public:
    explicit Host(ZavedWorldFixture& aFixture) : myFixture(aFixture) {}
    bool OnStart() override
    {
      if (!myFixture.StartEditor())
        return false;
      myWorld = myFixture.NewWorld("Demo");
      if (!myWorld)
        return false;
      ZavedFacade::GetInstance()->SetOpenWorld(myWorld);
      ZavedFacade::GetInstance()->Subscribe(ZE_REFRESH_SPLATTING_SURFACE_PAGE, this);
      myDialog.GetPage().GetViewer().myShowMessage = [](const char* aText, const char* aCaption) {
        fprintf(stderr, "box %s\n", aText);
        UI_MessageBox(nullptr, aText, aCaption, UI_BOX_OK | UI_BOX_ERROR);
      };
      if (!myDialog.Create(nullptr))
        return false;
      myDialog.Show(true);
      ZavedHostWindowTest::ReportEvery(300, [this]() { Report(); });
      return true;
    }
    int OnExit() override { return 0; }
    bool Receive(ZavedEventType, intptr_t) override
    {
      myDialog.RefreshTileResolution();
      return true;
    }
    void Report()
    {
      int vx = 0, vy = 0, bx = 0, by = 0;
      UI_GetControlScreenPos(myDialog.GetWindow(), D::IDC_VIEWER, &vx, &vy);
      UI_GetControlScreenPos(myDialog.GetWindow(), D::IDC_BAR, &bx, &by);
      fprintf(stderr, "page %s|%s|%s|tile55 %d|at %d %d %d %d\n",
              UI_GetControlText(myDialog.GetWindow(), D::IDC_BUDGET).c_str(),
              UI_GetControlText(myDialog.GetWindow(), D::IDC_ALLOCATED).c_str(),
              myDialog.GetPage().GetBar().GetText().GetString(), ZavedFacade::GetInstance()->GetTileMaxResolution(5, 5),
              vx, vy, bx, by);
    }
    ZavedWorldFixture& myFixture;
    ZavedWorld* myWorld = nullptr;
    CDialogGroundTextureParent myDialog;
  };

  class GroundRenderWindowTest : public ZavedHostWindowTest
  {
  protected:
    void SetUp() override
    {
      ZavedHostWindowTest::SetUp();
      if (IsSkipped())
        return;
      ASSERT_TRUE(BuildSixtyFourTileWorld(myFixture));
    }
    // The page's last report, waited for until it starts with aStart.
    bool WaitForPage(const std::string& aStart) { return WaitForLastLine("page ", "page " + aStart, 20); }
    void ReadPlaces()
    {
      std::istringstream(LastLine("page ").substr(LastLine("page ").find("|at ") + 4)) >> myViewerX >> myViewerY >>
        myBarX >> myBarY;
    }
    // Pillow's reading of the screen: the bar's columns with red in them
    // (the text lies over the red), white text pixels inside it, and per tile (x, y) the mean colour
    // of its cell's upper half and the yellow pixels of its lower half.
    std::string Screen()
    {
      const std::string locShot = myDir.File("shot.png");
      ZavRunCommand("DISPLAY=" + myServer->Display() + " /usr/bin/import -window root " + locShot);
      const std::string locScript =
        "import sys\n"
        "from PIL import Image\n"
        "s = Image.open(sys.argv[1]).convert('RGB')\n"
        "vx, vy, bx, by = (int(a) for a in sys.argv[2:6])\n"
        "red = sum(1 for i in range(" + std::to_string(D::BAR_WIDTH) + ") "
        "if any(s.getpixel((bx + i, by + j)) == (255, 0, 0) for j in range(1, 15)))\n"
        "white = sum(1 for i in range(" + std::to_string(D::BAR_WIDTH) + ") for j in range(1, 15) "
        "if s.getpixel((bx + i, by + j))[2] > 200 and s.getpixel((bx + i, by + j))[1] > 200)\n"
        "print('red', red, 'white', 'yes' if white > 10 else 'no')\n"
        "for x in range(8):\n"
        "  for y in range(8):\n"
        "    cx, cy = vx + (7 - x) * 32, vy + y * 32\n"
        "    px = [s.getpixel((cx + i, cy + j)) for i in range(2, 30) for j in range(2, 14)]\n"
        "    m = [sum(p[k] for p in px) // len(px) for k in range(3)]\n"
        "    yl = sum(1 for i in range(1, 31) for j in range(16, 31) if s.getpixel((cx + i, cy + j)) == (255, 255, 0))\n"
        "    print('tile', x, y, 'redder' if m[0] > m[1] + 60 else 'grey', 'yellow' if yl > 3 else 'plain')\n";
      std::ofstream(myDir.File("screen.py")) << locScript;
      return ZavRunCommand("/usr/bin/python3 " + myDir.File("screen.py") + " " + locShot + " " +
                           std::to_string(myViewerX) + " " + std::to_string(myViewerY) + " " + std::to_string(myBarX) +
                           " " + std::to_string(myBarY) + " 2>&1");
    }
    void ClickTile(int x, int y)
    {
      Xdo("mousemove --sync " + std::to_string(myViewerX + (7 - x) * 32 + 16) + " " +
          std::to_string(myViewerY + y * 32 + 16) + " click 1");
    }

    ZavedWorldFixture myFixture;
    ZavTempDir myDir;
    int myViewerX = 0, myViewerY = 0, myBarX = 0, myBarY = 0;
  };
}

TEST_F(GroundRenderWindowTest, AnAllTenTwentyFourMapStandsAtEightyFourPercentAndTheFifthRaiseIsRefused)
{
  static Host* ourHost = nullptr;
  ourHost = new Host(myFixture);
  StartHostWith([]() { return RunHost(ourHost); });
  const std::string locWindow = WaitForWindow("Ground Render", 30);
  ASSERT_FALSE(locWindow.empty()) << Output();
  ASSERT_TRUE(WaitForPage("233472 kb|196608 kb|84 %|tile55 1024")) << Output();
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  ReadPlaces();
  // 84 % of the 254 pixels inside the bar's edge: int(254 * 27593 / 32767).
  std::string locScreen = Screen();
  EXPECT_NE(locScreen.find("red 213 white yes"), std::string::npos) << locScreen;
  EXPECT_EQ(locScreen.find("redder"), std::string::npos) << locScreen;

  const int locTiles[4][2] = {{0, 0}, {7, 0}, {3, 4}, {0, 7}};
  for (const auto& t : locTiles)
  {
    ClickTile(t[0], t[1]);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  ASSERT_TRUE(WaitForPage("233472 kb|233472 kb|100 %|tile55 1024")) << Output();
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  locScreen = Screen();
  EXPECT_NE(locScreen.find("red 254 white yes"), std::string::npos) << locScreen;
  for (const auto& t : locTiles)
    EXPECT_NE(locScreen.find("tile " + std::to_string(t[0]) + " " + std::to_string(t[1]) + " redder"),
              std::string::npos)
      << t[0] << " " << t[1] << "\n" << locScreen;
  // The pointer rests on the last tile raised: its size in yellow at the
  // bottom of its cell, and only there.
  EXPECT_NE(locScreen.find("tile 0 7 redder yellow"), std::string::npos) << locScreen;
  EXPECT_EQ(locScreen.find(" yellow"), locScreen.rfind(" yellow")) << locScreen;
  EXPECT_NE(locScreen.find("tile 5 5 grey plain"), std::string::npos) << locScreen;

  ClickTile(5, 5);
  ASSERT_TRUE(WaitForOutput(std::string("box ") + CResolutionMapViewer::REFUSED_TEXT, 10)) << Output();
  const std::string locBox = WaitForWindow("ZAVEd", 30);
  ASSERT_FALSE(locBox.empty()) << Output();
  Key(locBox, "Return");
  ASSERT_TRUE(WaitForPage("233472 kb|233472 kb|100 %|tile55 1024")) << Output();
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  locScreen = Screen();
  EXPECT_NE(locScreen.find("tile 5 5 grey"), std::string::npos) << locScreen;
}
