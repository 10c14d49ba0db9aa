// The colour button on an X server of the test's own: its face shows the
// colour (counted in a screenshot by Pillow), and once its image is cleared
// the button has its own face again while it keeps the colour.
#include "ccolorbutton.h"

#include "ui_controls.h"
#include "ui_invoke.h"
#include "zavedcontrolwindow.h"
#include "../shell/zaved_host_fixture.h"

#include <cstdio>
#include <sstream>

namespace
{
  const int ID_COLOUR = 10;
  const int ID_CLEAR = 11;

  class Host : public UI_AppHooks, public UI_ToolWindowHooks
  {
  public:
    bool OnStart() override
    {
      myWindow = UI_CreateToolWindow(nullptr, "Colour Host", 200, 120, UI_TOOL_CAPTION, this);
      if (!UI_AddControl(myWindow, UI_CONTROL_COLOUR, ID_COLOUR, 8, 8, 120, 40, "") ||
          !UI_AddControl(myWindow, UI_CONTROL_BUTTON, ID_CLEAR, 8, 70, 80, 30, "Clear"))
        return false;
      mySink.SetWindow(myWindow);
      myButton.Bind(&mySink, ID_COLOUR);
      myButton.Setup("myColor", -1, false, "Sun");
      myButton.SetColorFromBytes(255, 0, 0);
      UI_ShowWindow(myWindow, true);
      // Told once the window manager has placed the window.
      std::thread([this]() {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        UI_InvokeLater([this]() {
          int x = 0, y = 0;
          UI_GetControlScreenPos(myWindow, ID_CLEAR, &x, &y);
          fprintf(stderr, "shown, clear at %d %d\n", x, y);
        });
      }).detach();
      return true;
    }
    int OnExit() override { return 0; }
    void OnControl(int aControlId, int aNote) override
    {
      if (aControlId != ID_CLEAR || aNote != UI_NOTE_CLICKED)
        return;
      myButton.ClearImage();
      fprintf(stderr, "cleared, colour %06x\n", unsigned(myButton.GetColor()));
    }
    UI_Window myWindow = nullptr;
    ZavedControlWindow mySink;
    CColorButton myButton;
  };

  class ColorButtonWindowTest : public ZavedHostWindowTest
  {
  protected:
    // Strongly red pixels of the window.
    int RedPixels(const std::string& aWindow)
    {
      const std::string locShot = testing::TempDir() + "colour_" + std::to_string(getpid()) + ".png";
      ZavRunCommand("DISPLAY=" + myServer->Display() + " /usr/bin/import -window " + aWindow + " " + locShot);
      const std::string locScript =
        "import sys; from PIL import Image; px = list(Image.open(sys.argv[1]).convert('RGB').getdata()); "
        "print(sum(1 for p in px if p[0] > 200 and p[1] < 60 and p[2] < 60))";
      std::istringstream locIn(ZavRunCommand("/usr/bin/python3 -c \"" + locScript + "\" " + locShot));
      unlink(locShot.c_str());
      int locRed = -1;
      locIn >> locRed;
      return locRed;
    }
  };
}

TEST_F(ColorButtonWindowTest, TheFaceShowsTheColourUntilTheImageIsCleared)
{
  static Host* ourHost = new Host;
  StartHostWith([]() { return RunHost(ourHost); });
  const std::string locWindow = WaitForWindow("Colour Host", 20);
  ASSERT_FALSE(locWindow.empty()) << Output();
  ASSERT_TRUE(WaitForOutput("shown, clear at ", 20)) << Output();
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  // Most of the 120 x 40 face is red.
  EXPECT_GE(RedPixels(locWindow), 60 * 20);
  int x = 0, y = 0;
  std::istringstream(Output().substr(Output().rfind("shown, clear at ") + 16)) >> x >> y;
  Xdo("mousemove --sync " + std::to_string(x + 40) + " " + std::to_string(y + 15) + " click 1");
  ASSERT_TRUE(WaitForOutput("cleared, colour ", 10)) << Output();
  // The colour stays the button's (red in the low byte).
  EXPECT_NE(Output().find("cleared, colour 0000ff"), std::string::npos) << Output();
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  EXPECT_EQ(RedPixels(locWindow), 0);
}
