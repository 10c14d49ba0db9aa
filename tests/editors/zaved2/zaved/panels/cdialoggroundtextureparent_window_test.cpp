// The Ground Render dialog's Resolution page on the editor library with a
// new map of 64 tiles at 1024, in a window on an X server of the test's own:
// the bar stands at 84 % with "196608 kb" allocated, four clicks raise four
// tiles to 2048 (red on the screen) and fill the budget, the fifth brings up
// the refusal and changes nothing. The screen is read by Pillow.
#include "cdialoggroundtextureparent.h"

#include "edc_iprogress.h"
#include "ui_dialogs.h"
#include "zavedfacade.h"
#include "../shell/zaved_host_fixture.h"
#include "tilesfixture.h"

#include <cstdio>
#include <chrono>
#include <sstream>
#include <thread>

namespace
{
  using D = CDialogGroundTextureParent;

  // The editor's part of the main frame: event 81 re-reads the page.
  class Host : public UI_AppHooks, public ZavedEventSubscriber
  {
  public:
    explicit Host(ZavedWorldFixture& aFixture, int aPage = D::PAGE_RESOLUTION) : myFixture(aFixture), myPageShown(aPage)
    {
    }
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
      myDialog.SelectPage(myPageShown);
      if (mySlowGenerateFlag)
        myDialog.GetRenderPage().myGenerate = [](bool) {
          // Two seconds of steps reported through the facade's progress.
          fprintf(stderr, "generating\n");
          for (int i = 0; i < 40; ++i)
          {
            if (EDC_IProgress* p = ZavedFacade::GetInstance()->GetProgress())
              p->SetSubTaskPos(i);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
          }
          fprintf(stderr, "generated\n");
          return true;
        };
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
      ReportRender();
    }
    // The Render page: its quality's name and number, the six boxes, the
    // button, and where the quality slider and the boxes are.
    void ReportRender()
    {
      using G = CDlgTextureGenerator;
      UI_Window w = myDialog.GetWindow();
      const int R = D::RENDER_IDS;
      std::string locChecks;
      for (int c : {G::IDC_TEXTURE, G::IDC_LIGHTBAKE, G::IDC_MATERIALS, G::IDC_PLAYFIELD, G::IDC_SURROUND,
                    G::IDC_BORDER_FADE})
        locChecks += UI_IsControlChecked(w, R + c) ? "1" : "0";
      int sx = 0, sy = 0, px = 0, py = 0, fx = 0, fy = 0;
      UI_GetControlScreenPos(w, R + G::IDC_QUALITY, &sx, &sy);
      UI_GetControlScreenPos(w, R + G::IDC_PLAYFIELD, &px, &py);
      UI_GetControlScreenPos(w, R + G::IDC_BORDER_FADE, &fx, &fy);
      fprintf(stderr, "place render %d %d\n", sx + 60, sy + 14);
      int bx = 0, by = 0;
      UI_GetControlScreenPos(w, R + G::IDC_RENDER, &bx, &by);
      fprintf(stderr, "place button %d %d\n", bx + 40, by + 12);
      fprintf(stderr, "render page %d shown %d; quality %s %d; checks %s; render %d; at %d %d %d %d %d %d\n",
              myDialog.GetActivePage(), int(UI_IsControlShown(w, R + G::IDC_RENDER)),
              UI_GetControlText(w, R + G::IDC_QUALITY_NAME).c_str(), myDialog.GetRenderPage().GetQuality(),
              locChecks.c_str(), int(UI_IsControlEnabled(w, R + G::IDC_RENDER)), px + 10, py + 12, fx + 10, fy + 12,
              sx + 60, sy + 14);
    }
    ZavedWorldFixture& myFixture;
    int myPageShown;
    bool mySlowGenerateFlag = false;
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

// The Render page, shown first, on the same map: "Playfield" unticked leaves
// no target and disables "RENDER"; "Border fade" alone enables it again; the
// quality slider's End key reads "Full" (quality 4).
TEST_F(GroundRenderWindowTest, TheRenderPagesBoxesEnableRenderAndTheSliderSetsTheQuality)
{
  static Host* ourHost = nullptr;
  ourHost = new Host(myFixture, D::PAGE_RENDER);
  StartHostWith([]() { return RunHost(ourHost); });
  const std::string locWindow = WaitForWindow("Ground Render", 30);
  ASSERT_FALSE(locWindow.empty()) << Output();
  ASSERT_TRUE(WaitForLastLine("render ", "render page 0 shown 1; quality Lowest 0; checks 111100; render 1;"))
    << Output();
  ASSERT_TRUE(WaitForPlaced(locWindow, "place render ", 20)) << Output();
  int px = 0, py = 0, fx = 0, fy = 0, sx = 0, sy = 0;
  const std::string l = LastLine("render ");
  ASSERT_EQ(std::sscanf(l.c_str() + l.find("; at ") + 5, "%d %d %d %d %d %d", &px, &py, &fx, &fy, &sx, &sy), 6) << l;
  Xdo("mousemove --sync " + std::to_string(px) + " " + std::to_string(py) + " click 1");
  ASSERT_TRUE(WaitForLastLine("render ", "render page 0 shown 1; quality Lowest 0; checks 111000; render 0;", 10))
    << Output();
  Xdo("mousemove --sync " + std::to_string(fx) + " " + std::to_string(fy) + " click 1");
  ASSERT_TRUE(WaitForLastLine("render ", "render page 0 shown 1; quality Lowest 0; checks 111001; render 1;", 10))
    << Output();
  Xdo("mousemove --sync " + std::to_string(sx) + " " + std::to_string(sy) + " click 1");
  Xdo("key --delay 50 End");
  ASSERT_TRUE(WaitForOutput("quality Full 4; checks 111001; render 1;", 10)) << Output();
  ZavRunCommand("DISPLAY=" + myServer->Display() + " /usr/bin/import -window root " + testing::TempDir() +
                "ground_render_page.png");
}

// "RENDER" brings up the progress box over the program while the generation
// reports its steps, and takes it down when the generation has ended.
TEST_F(GroundRenderWindowTest, RenderShowsTheProgressBoxWhileTheGenerationRuns)
{
  static Host* ourHost = nullptr;
  ourHost = new Host(myFixture, D::PAGE_RENDER);
  ourHost->mySlowGenerateFlag = true;
  StartHostWith([]() { return RunHost(ourHost); });
  const std::string locWindow = WaitForWindow("Ground Render", 30);
  ASSERT_FALSE(locWindow.empty()) << Output();
  ASSERT_TRUE(WaitForLastLine("render ", "render page 0 shown 1; quality Lowest 0; checks 111100; render 1;"))
    << Output();
  ASSERT_TRUE(WaitForPlaced(locWindow, "place button ", 20)) << Output();
  int bx = 0, by = 0;
  ASSERT_EQ(std::sscanf(LastLine("place button ").c_str(), "place button %d %d", &bx, &by), 2) << Output();
  Xdo("mousemove --sync " + std::to_string(bx) + " " + std::to_string(by) + " click 1");
  ASSERT_TRUE(WaitForOutput("generating", 10)) << Output();
  EXPECT_FALSE(WaitForWindow("Operation Progress", 5).empty()) << Output();
  ASSERT_TRUE(WaitForOutput("generated", 10)) << Output();
  bool locGone = false;
  for (int i = 0; i < 30 && !locGone; ++i)
  {
    locGone = WaitForWindow("Operation Progress", 0).empty();
    if (!locGone)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(locGone) << Output();
}
