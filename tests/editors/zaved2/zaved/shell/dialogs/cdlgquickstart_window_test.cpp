// The quick-start window on an X server of the test's own over a picture the
// test wrote (a TGA file) with Pillow: the window takes the picture's size and shows it
// (compared by Pillow outside the buttons and the box), a release in the
// top-right close area ends it with no choice, the "don't show" box clears
// the option, the three picture buttons show their glyphs and the hot face
// under the mouse, and "Open Map" ends the next run with choice 1.
#include "cdlgquickstartwindow.h"

#include "kc_imagefactory.h"
#include "ui_invoke.h"
#include "../zaved_host_fixture.h"

#include <cstdio>
#include <filesystem>
#include <sstream>

namespace
{
  using Q = CDlgQuickstart;

  class Host : public UI_AppHooks, public UI_FrameHooks
  {
  public:
    explicit Host(const std::string& aPicture) : myPicture(aPicture) {}
    bool OnStart() override
    {
      // The pictures load through the image factory.
      if (!KC_ImageFactory::Create())
        return false;
      myFrame = UI_CreateFrame("Start Host", 300, 200, this);
      // The parent stays hidden: a window manager may stack a frame shown
      // just before its tool window above it.
      UI_InvokeLater([this]() { Run(); });
      ZavedHostWindowTest::ReportEvery(300, [this]() { Report(); });
      return true;
    }
    int OnExit() override { return 0; }
    void Run()
    {
      for (int locRun = 0; locRun < 2; ++locRun)
      {
        CDlgQuickstartWindow locWindow(myFrame);
        locWindow.myGetActive = [this]() { return myActive; };
        locWindow.mySetActive = [this](bool anActiveFlag) {
          myActive = anActiveFlag;
          fprintf(stderr, "option %d\n", int(anActiveFlag));
        };
        locWindow.GetDialog().myBackgroundImagePath = myPicture.c_str();
        myWindow = &locWindow;
        fprintf(stderr, "run %d choice %d\n", locRun, locWindow.DoModal());
        myWindow = nullptr;
      }
      UI_DestroyWindow(myFrame);
    }
    // Where the window and its controls are on the screen.
    void Report()
    {
      if (CDlgQuickstartWindow* w = myWindow; w && w->GetWindow())
      {
        CDlgQuickstartWindow& locWindow = *w;
        int x = 0, y = 0;
        UI_GetClientOrigin(locWindow.GetWindow(), &x, &y);
        fprintf(stderr, "origin %d %d\n", x, y);
        UI_GetControlScreenPos(locWindow.GetWindow(), Q::IDC_OPEN_MAP, &x, &y);
        fprintf(stderr, "open %d %d\n", x, y);
        UI_GetControlScreenPos(locWindow.GetWindow(), Q::IDC_DONT_SHOW, &x, &y);
        fprintf(stderr, "box %d %d\n", x, y);
      }
    }
    std::string myPicture;
    UI_Window myFrame = nullptr;
    CDlgQuickstartWindow* myWindow = nullptr;
    bool myActive = true;
  };

  class QuickstartWindowTest : public ZavedHostWindowTest
  {
  protected:
    bool Point(const std::string& aKey, int& anX, int& aY)
    {
      const std::string locText = Output();
      const size_t p = locText.rfind(aKey + " ");
      if (p == std::string::npos)
        return false;
      std::istringstream(locText.substr(p + aKey.size() + 1)) >> anX >> aY;
      return true;
    }
    // Whether each glyph colour covers most of a glyph, and whether the hot
    // face covers most of a button.
    std::string Colours(const std::string& aWindow, const std::string& aShot)
    {
      ZavRunCommand("DISPLAY=" + myServer->Display() + " /usr/bin/import -window " + aWindow + " " + aShot);
      const std::string locScript =
        "import sys; from PIL import Image; px = list(Image.open(sys.argv[1]).convert('RGB').getdata()); "
        "n = lambda c: sum(1 for p in px if p == c); "
        "print('glyphs', *[int(n(c) >= 300) for c in ((46, 139, 58), (200, 136, 30), (42, 93, 176))], "
        "'hot', int(n((255, 242, 192)) >= 2000))";
      return ZavRunCommand("/usr/bin/python3 -c \"" + locScript + "\" " + aShot);
    }
    void Click(int anX, int aY)
    {
      Xdo("mousemove --sync " + std::to_string(anX) + " " + std::to_string(aY) + " click 1");
      std::this_thread::sleep_for(std::chrono::milliseconds(400));
    }
    ZavTempDir myDir;
  };
}

TEST_F(QuickstartWindowTest, PictureSizedWindowCloseAreaOptionAndOpenMap)
{
  // Stripes of four colours, so that an offset or a stretch shows.
  const std::string locPicture = myDir.File("start.tga");
  const std::string locMake =
    "import sys; from PIL import Image; im = Image.new('RGB', (360, 240)); "
    "im.putdata([[(200, 30, 30), (30, 200, 30), (30, 30, 200), (220, 220, 40)][(x // 20 + y // 30) % 4] "
    "for y in range(240) for x in range(360)]); im.save(sys.argv[1])";
  ZavRunCommand("/usr/bin/python3 -c \"" + locMake + "\" " + locPicture);
  ASSERT_TRUE(std::filesystem::exists(locPicture));
  static Host* ourHost = nullptr;
  ourHost = new Host(locPicture);
  StartHostWith([]() { return RunHost(ourHost); });
  std::string locWindow = WaitForWindow("ZAVEd", 20);
  ASSERT_FALSE(locWindow.empty()) << Output();
  ASSERT_TRUE(WaitForOutput("box ", 20)) << Output();
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));

  // The client area is the picture: every pixel of the upper third (above
  // the buttons) and of the left two thirds above the box matches.
  const std::string locShot = myDir.File("shot.png");
  int locStatus = -1;
  ZavRunCommand("DISPLAY=" + myServer->Display() + " /usr/bin/import -window " + locWindow + " " + locShot, &locStatus);
  ASSERT_EQ(locStatus, 0);
  const std::string locCompare =
    "import sys; from PIL import Image; a = Image.open(sys.argv[1]).convert('RGB'); "
    "b = Image.open(sys.argv[2]).convert('RGB'); print('size', a.size[0], a.size[1]); "
    "print('differ', sum(1 for x in range(240) for y in range(200) if a.getpixel((x, y)) != b.getpixel((x, y))))";
  const std::string locResult = ZavRunCommand("/usr/bin/python3 -c \"" + locCompare + "\" " + locShot + " " + locPicture);
  EXPECT_NE(locResult.find("size 360 240"), std::string::npos) << locResult;
  EXPECT_NE(locResult.find("differ 0"), std::string::npos) << locResult;

  // The three picture buttons show their glyphs (green, amber, blue) on the
  // face at rest; the one under the mouse turns to the hot face.
  EXPECT_EQ(Colours(locWindow, locShot), "glyphs 1 1 1 hot 0\n");
  int ox = 0, oy = 0;
  ASSERT_TRUE(Point("open", ox, oy)) << Output();
  Xdo("mousemove --sync " + std::to_string(ox + 75) + " " + std::to_string(oy + 17));
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  // (Its tooltip may cover the button below it.)
  const std::string locHover = Colours(locWindow, locShot);
  EXPECT_EQ(locHover.rfind("glyphs 1 1 ", 0), 0u) << locHover;
  EXPECT_NE(locHover.find("hot 1"), std::string::npos) << locHover;

  // The close area: x from 360 - 360 / 14 = 335, y below 24.
  int x = 0, y = 0;
  ASSERT_TRUE(Point("origin", x, y)) << Output();
  Click(x + 300, y + 10);
  EXPECT_EQ(Output().find("run 0 choice"), std::string::npos) << Output();
  Click(x + 350, y + 10);
  ASSERT_TRUE(WaitForOutput("run 0 choice 3", 10)) << Output();

  // The second run: the box clears the option, "Open Map" chooses 1.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  int bx = 0, by = 0;
  ASSERT_TRUE(Point("box", bx, by) && Point("open", ox, oy)) << Output();
  Click(bx + 8, by + 10);
  EXPECT_TRUE(WaitForOutput("option 0", 10)) << Output();
  Click(ox + 20, oy + 10);
  EXPECT_TRUE(WaitForOutput("run 1 choice 1", 10)) << Output();
}
