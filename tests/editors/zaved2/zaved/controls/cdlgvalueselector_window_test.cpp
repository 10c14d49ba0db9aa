// The value selector's window in picture mode on an X server of the test's
// own: the start entry is shown with its picture (read back from a
// screenshot by Pillow), the keyboard picks the entry before it, and OK
// gives that entry; the close box cancels.
#include "cdlgvalueselectorwindow.h"

#include "kc_image.h"
#include "ui_invoke.h"
#include "ui_window.h"
#include "../shell/zaved_host_fixture.h"

#include <cstdio>
#include <sstream>

namespace
{
  KC_Image* locSolid(unsigned char r, unsigned char g, unsigned char b)
  {
    KC_Image* locImage = KC_Image::CreateImage(24, 16, 16);
    for (unsigned y = 0; y < 16; ++y)
      for (unsigned x = 0; x < 16; ++x)
      {
        unsigned char* p = locImage->GetPixel(x, y);
        p[0] = r, p[1] = g, p[2] = b;
      }
    return locImage;
  }

  class Host : public UI_AppHooks, public UI_FrameHooks
  {
  public:
    bool OnStart() override
    {
      myFrame = UI_CreateFrame("Selector Host", 400, 300, this);
      // The parent stays hidden: a window manager may stack a frame shown
      // just before its tool window above it.
      ZavedInstallValueSelectorWindow();
      UI_InvokeLater([this]() { Run(); });
      return true;
    }
    int OnExit() override { return 0; }
    void Run()
    {
      KC_GrowingArray<KC_String> locNames(2, 2);
      KC_GrowingArray<void*> locPictures(2, 2);
      locNames.Add("red");
      locNames.Add("blue");
      locPictures.Add(locSolid(255, 0, 0));
      locPictures.Add(locSolid(0, 0, 255));
      for (int locRun = 0; locRun < 2; ++locRun)
      {
        CDlgValueSelector locSelector(true);
        locSelector.SetCaption("Pick a template");
        locSelector.SetPrompt("Template:");
        locSelector.SetValuesWithBitmaps(locNames, locPictures);
        locSelector.SetStartIndex(1);
        const bool locOk = locSelector.DoModal();
        KC_String locText;
        int locIndex = -1;
        locSelector.GetResult(locText, locIndex);
        fprintf(stderr, "run %d ok %d result %s %d\n", locRun, int(locOk), locText.GetString(), locIndex);
      }
      for (int i = 0; i < locPictures.Count(); ++i)
        delete static_cast<KC_Image*>(locPictures[i]);
      UI_DestroyWindow(myFrame);
    }
    UI_Window myFrame = nullptr;
  };

  class ValueSelectorWindowTest : public ZavedHostWindowTest
  {
  protected:
    // Strongly red and strongly blue pixels of the screen.
    std::pair<int, int> Colours(const std::string& aWindow)
    {
      const std::string locShot = testing::TempDir() + "selector_" + std::to_string(getpid()) + ".png";
      ZavRunCommand("DISPLAY=" + myServer->Display() + " /usr/bin/import -window " + aWindow + " " + locShot);
      const std::string locScript =
        "import sys; from PIL import Image; px = list(Image.open(sys.argv[1]).convert('RGB').getdata()); "
        "print(sum(1 for p in px if p[0] > 200 and p[1] < 60 and p[2] < 60), "
        "sum(1 for p in px if p[2] > 200 and p[0] < 60 and p[1] < 60))";
      std::istringstream locIn(ZavRunCommand("/usr/bin/python3 -c \"" + locScript + "\" " + locShot));
      unlink(locShot.c_str());
      int locRed = -1, locBlue = -1;
      locIn >> locRed >> locBlue;
      return {locRed, locBlue};
    }
  };
}

TEST_F(ValueSelectorWindowTest, StartEntryWithItsPictureKeyboardPickAndOk)
{
  static Host* ourHost = new Host;
  StartHostWith([]() { return RunHost(ourHost); });
  std::string locWindow = WaitForWindow("Pick a template", 20);
  ASSERT_FALSE(locWindow.empty()) << Output();
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  // The blue start entry's picture, and no red one.
  auto [locRed, locBlue] = Colours(locWindow);
  EXPECT_EQ(locRed, 0);
  EXPECT_GE(locBlue, 16 * 16);
  Key(locWindow, "Up");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  std::tie(locRed, locBlue) = Colours(locWindow);
  EXPECT_GE(locRed, 16 * 16);
  EXPECT_EQ(locBlue, 0);
  // OK is the first button: Tab from the combo box reaches it.
  Key(locWindow, "Tab space");
  ASSERT_TRUE(WaitForOutput("run 0 ", 10)) << Output();
  EXPECT_NE(Output().find("run 0 ok 1 result red 0"), std::string::npos) << Output();

  // The second run: the close box cancels.
  locWindow = WaitForWindow("Pick a template", 20);
  ASSERT_FALSE(locWindow.empty()) << Output();
  Key(locWindow, "alt+F4");
  ASSERT_TRUE(WaitForOutput("run 1 ", 10)) << Output();
  EXPECT_NE(Output().find("run 1 ok 0 result blue 1"), std::string::npos) << Output();
}
