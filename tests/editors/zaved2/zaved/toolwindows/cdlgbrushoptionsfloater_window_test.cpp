// The terrain brush floater's window on an X server of the test's own over
// two brushes whose previews Pillow wrote (TGA files): the current brush is shown with
// its preview centred in a black 32 x 32 picture (read back from a
// screenshot), the pressure in the edit and on the slider; typing a number
// sets the pressure and moves the slider; the keyboard picks the other brush.
#include "cdlgbrushoptionsfloaterwindow.h"

#include "kc_imagefactory.h"
#include "ui_invoke.h"
#include "../shell/zaved_host_fixture.h"

#include <cstdio>
#include <sstream>

namespace
{
  using F = CDlgBrushOptionsFloater;

  std::string ourFolder;
  int ourCurrent = 1;
  int ourPressure = 40;

  class Host : public UI_AppHooks, public UI_FrameHooks
  {
  public:
    bool OnStart() override
    {
      TerrainBrushHooks locHooks;
      locHooks.myGetNumBrushes = [] { return 2; };
      locHooks.myGetBrush = [](int anIndex, KC_String& aName, KC_String& aPicture) {
        aName = anIndex == 0 ? "Red" : "Green";
        aPicture = (ourFolder + (anIndex == 0 ? "/red.tga" : "/green.tga")).c_str();
        return true;
      };
      locHooks.myGetCurrentBrush = [] { return ourCurrent; };
      locHooks.mySetCurrentBrush = [](int anIndex) {
        ourCurrent = anIndex;
        fprintf(stderr, "brush %d\n", anIndex);
      };
      locHooks.myGetPressure = [](int& aValue) {
        aValue = ourPressure;
        return true;
      };
      locHooks.mySetPressure = [](int aValue) {
        ourPressure = aValue;
        fprintf(stderr, "pressure %d\n", aValue);
      };
      CDlgBrushOptionsFloater::SetHooks(locHooks);
      // The pictures load through the image factory.
      if (!KC_ImageFactory::Create())
        return false;
      myFrame = UI_CreateFrame("Floater Host", 500, 300, this);
      // The parent stays hidden: a window manager may stack a frame shown
      // just before its tool window above it.
      if (!myWindow.Create(myFrame))
        return false;
      myWindow.LoadData();
      myWindow.Show(true);
      ZavedHostWindowTest::ReportEvery(200, [this]() { Report(); });
      return true;
    }
    int OnExit() override { return 0; }
    void Report()
    {
      UI_Window w = myWindow.GetWindow();
      int x = 0, y = 0, ex = 0, ey = 0;
      UI_GetControlScreenPos(w, F::BRUSH_COMBO, &x, &y);
      UI_GetControlScreenPos(w, F::EDIT_PRESSURE, &ex, &ey);
      fprintf(stderr, "state combo %d edit %s slider %d at %d %d edit at %d %d\n", UI_ComboGetSelection(w, F::BRUSH_COMBO),
              UI_GetControlText(w, F::EDIT_PRESSURE).c_str(), UI_GetSliderPos(w, F::SLIDER_PRESSURE), x, y, ex, ey);
    }
    UI_Window myFrame = nullptr;
    CDlgBrushOptionsFloaterWindow myWindow;
  };

  class BrushFloaterWindowTest : public ZavedHostWindowTest
  {
  protected:
    // Counts of red, green and black pixels in the picker.
    std::string Colours(int anX, int aY)
    {
      const std::string locShot = myDir.File("shot.png");
      ZavRunCommand("DISPLAY=" + myServer->Display() + " /usr/bin/import -window root " + locShot);
      const std::string locScript =
        "import sys; from PIL import Image; s = Image.open(sys.argv[1]).convert('RGB'); x, y = int(sys.argv[2]), "
        "int(sys.argv[3]); px = [s.getpixel((i, j)) for i in range(x, x + 130) for j in range(y, y + 46)]; "
        "print('red', sum(1 for p in px if p == (255, 0, 0)), 'green', sum(1 for p in px if p == (0, 255, 0)), "
        "'black', sum(1 for p in px if p == (0, 0, 0)))";
      return ZavRunCommand("/usr/bin/python3 -c \"" + locScript + "\" " + locShot + " " + std::to_string(anX) + " " +
                           std::to_string(aY));
    }
    ZavTempDir myDir;
  };
}

TEST_F(BrushFloaterWindowTest, PicturesPressureAndBrushChoice)
{
  const std::string locMake = "import sys; from PIL import Image; Image.new('RGB', (16, 16), (255, 0, 0)).save(sys.argv[1] + "
                              "'/red.tga'); Image.new('RGB', (20, 10), (0, 255, 0)).save(sys.argv[1] + '/green.tga')";
  ZavRunCommand("/usr/bin/python3 -c \"" + locMake + "\" " + myDir.Path());
  ourFolder = myDir.Path();
  static Host* ourHost = new Host;
  StartHostWith([]() { return RunHost(ourHost); });
  const std::string locWindow = WaitForWindow("Brush Options", 20);
  ASSERT_FALSE(locWindow.empty()) << Output();
  ASSERT_TRUE(WaitForLastLine("state ", "state combo 1 edit 40 slider 40")) << LastLine("state ");
  // Placed by the window manager by now.
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  int x = 0, y = 0, ex = 0, ey = 0;
  ASSERT_EQ(sscanf(LastLine("state ").c_str(), "state combo %*d edit %*s slider %*d at %d %d edit at %d %d", &x, &y, &ex, &ey), 4)
    << LastLine("state ");
  // The green preview (20 x 10) in its black picture (32 x 32 less the preview).
  std::string locColours = Colours(x, y);
  int locRed = -1, locGreen = -1, locBlack = -1;
  ASSERT_EQ(sscanf(locColours.c_str(), "red %d green %d black %d", &locRed, &locGreen, &locBlack), 3) << locColours;
  EXPECT_EQ(locRed, 0) << locColours;
  EXPECT_EQ(locGreen, 200) << locColours;
  EXPECT_GE(locBlack, 32 * 32 - 200) << locColours;

  Xdo("mousemove --sync " + std::to_string(ex + 20) + " " + std::to_string(ey + 12) + " click 1");
  Xdo("key --delay 60 ctrl+a BackSpace 7 5");
  EXPECT_TRUE(WaitForOutput("pressure 75", 10)) << Output();
  EXPECT_TRUE(WaitForLastLine("state ", "state combo 1 edit 75 slider 75")) << LastLine("state ");

  Xdo("key --delay 60 shift+Tab Up");
  EXPECT_TRUE(WaitForOutput("brush 0", 10)) << Output();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  locColours = Colours(x, y);
  ASSERT_EQ(sscanf(locColours.c_str(), "red %d green %d black %d", &locRed, &locGreen, &locBlack), 3) << locColours;
  EXPECT_EQ(locRed, 256) << locColours;
  EXPECT_EQ(locGreen, 0) << locColours;
}
