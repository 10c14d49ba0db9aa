// The mask panel's window on an X server of the test's own over a mask tool
// of the test's own: the splatting masks are listed last first with the last
// one selected; the keyboard picks the next entry and the tool edits that
// mask; the floater's switch to the terrain cutout, sent from a worker
// thread, refills the list and selects the first mask. The tool's picture
// of the mask (event 24, from a worker) is shown scaled to the picture area
// without filtering, as Pillow scales it; an event without a picture keeps it.
#include "cdlgmaskoverviewwindow.h"

#include "czaveddialog.h"
#include "kc_image.h"
#include "ui_invoke.h"
#include "zavedhelpbutton.h"
#include "zavedmasktype.h"
#include "../shell/zaved_host_fixture.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

namespace
{
  using M = CDlgMaskOverview;

  class Host : public UI_AppHooks, public UI_FrameHooks
  {
  public:
    bool OnStart() override
    {
      MaskEditToolHooks locHooks;
      locHooks.myHasTool = [] { return true; };
      locHooks.myClose = [] { return true; };
      locHooks.myGetMaskNames = [](KC_GrowingArray<KC_String>& anOut) {
        for (const char* locName : {"base", "rock", "grass"})
          anOut.Add(locName);
      };
      locHooks.mySelectMask = [](int anIndex) { fprintf(stderr, "tool edits %d\n", anIndex); };
      CDlgMaskOverview::SetToolHooks(locHooks);
      CZavedDialog::ourShowHelp = [](unsigned int aTopic) {
        fprintf(stderr, "help %u\n", aTopic);
        return true;
      };
      myFrame = UI_CreateFrame("Mask Host", 400, 300, this);
      // The parent stays hidden: a window manager may stack a frame shown
      // just before its tool window above it.
      if (!myWindow.Create(myFrame))
        return false;
      myWindow.OnMaskTypeChanged(ZavedMaskType::SPLATTING);
      myWindow.ShowMasks();
      myWindow.Show(true);
      std::thread([this]() {
        for (;;)
        {
          std::this_thread::sleep_for(std::chrono::milliseconds(200));
          UI_InvokeLater([this]() { Report(); });
          if (access((myFlag).c_str(), F_OK) == 0 && !mySent)
          {
            mySent = true;
            myWindow.Receive(ZE_MASK_BRUSH_OPTION_CHANGED, ZavedMaskType::TERRAIN_CUTOUT);
          }
          if (access((myFlag + ".picture").c_str(), F_OK) == 0 && myPictures == 0)
          {
            // A 4 x 4 grey mask, owned by the sender as the tool owns its own.
            const unsigned char locGreys[16] = {0, 40, 80, 120, 160, 200, 240, 255, 10, 50, 90, 130, 170, 210, 250, 30};
            std::unique_ptr<KC_Image> locMask(KC_Image::CreateImage(8, 4, 4, locGreys));
            myWindow.Receive(ZE_SET_IMAGE_TO_EDIT, reinterpret_cast<intptr_t>(locMask.get()));
            myPictures = 1;
          }
          if (access((myFlag + ".none").c_str(), F_OK) == 0 && myPictures == 1)
          {
            myWindow.Receive(ZE_SET_IMAGE_TO_EDIT, 0);
            myPictures = 2;
            fprintf(stderr, "sent none\n");
          }
        }
      }).detach();
      return true;
    }
    int OnExit() override { return 0; }
    void Report()
    {
      UI_Window w = myWindow.GetWindow();
      fprintf(stderr, "state %d of %d\n", UI_ComboGetSelection(w, M::MASK_COMBO), UI_ComboGetCount(w, M::MASK_COMBO));
      int x = 0, y = 0;
      UI_GetControlScreenPos(w, M::PICTURE, &x, &y);
      fprintf(stderr, "picture %d at %d %d\n", myWindow.GetPreviewCount(), x, y);
      UI_GetControlScreenPos(w, ZAVED_HELP_BUTTON_ID, &x, &y);
      fprintf(stderr, "help button at %d %d\n", x, y);
    }
    std::string myFlag;
    bool mySent = false;
    int myPictures = 0;
    UI_Window myFrame = nullptr;
    CDlgMaskOverviewWindow myWindow;
  };

  class MaskOverviewWindowTest : public ZavedHostWindowTest
  {
  protected:
    // The pixels of the picture area that differ from Pillow's unfiltered
    // scaling of the same mask.
    std::string Differences(int anX, int aY)
    {
      const std::string locShot = myDir.File("shot.png");
      ZavRunCommand("DISPLAY=" + myServer->Display() + " /usr/bin/import -window root " + locShot);
      const int n = CDlgMaskOverviewWindow::PICTURE_SIZE;
      const std::string locScript =
        "import sys\n"
        "from PIL import Image\n"
        "s = Image.open(sys.argv[1]).convert('RGB')\n"
        "x, y, n = int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])\n"
        "m = Image.new('L', (4, 4))\n"
        "m.putdata([0, 40, 80, 120, 160, 200, 240, 255, 10, 50, 90, 130, 170, 210, 250, 30])\n"
        "e = m.resize((n, n), Image.NEAREST).convert('RGB')\n"
        "print('differ', sum(1 for i in range(n) for j in range(n) if s.getpixel((x + i, y + j)) != e.getpixel((i, j))))\n";
      std::ofstream(myDir.File("picture.py")) << locScript;
      return ZavRunCommand("/usr/bin/python3 " + myDir.File("picture.py") + " " + locShot + " " + std::to_string(anX) +
                           " " + std::to_string(aY) + " " + std::to_string(n) + " 2>&1");
    }
    ZavTempDir myDir;
  };
}

TEST_F(MaskOverviewWindowTest, LastMaskFirstKeyboardPickAndCutoutSwitch)
{
  static Host* ourHost = new Host;
  ourHost->myFlag = myDir.File("cutout");
  StartHostWith([]() { return RunHost(ourHost); });
  const std::string locWindow = WaitForWindow("Mask Edit Tool", 20);
  ASSERT_FALSE(locWindow.empty()) << Output();
  // grass, rock, base: grass (mask 2) selected.
  EXPECT_TRUE(WaitForLastLine("state ", "state 0 of 3")) << Output();
  EXPECT_NE(Output().find("tool edits 2"), std::string::npos) << Output();
  Key(locWindow, "Down");
  EXPECT_TRUE(WaitForOutput("tool edits 1", 10)) << Output();
  EXPECT_TRUE(WaitForLastLine("state ", "state 1 of 3")) << Output();
  std::ofstream(myDir.File("cutout")) << "1";
  EXPECT_TRUE(WaitForOutput("tool edits 0", 10)) << Output();
  EXPECT_TRUE(WaitForLastLine("state ", "state 2 of 3")) << Output();
  // The help button opens the panel's topic.
  int x = 0, y = 0;
  std::istringstream(LastLine("help button at ").substr(15)) >> x >> y;
  Xdo("mousemove --sync " + std::to_string(x + 9) + " " + std::to_string(y + 9) + " click 1");
  EXPECT_TRUE(WaitForOutput("help 704", 10)) << Output();
}

TEST_F(MaskOverviewWindowTest, TheToolsPictureIsShownScaledAndAnEventWithoutOneKeepsIt)
{
  static Host* ourHost = new Host;
  ourHost->myFlag = myDir.File("flag");
  StartHostWith([]() { return RunHost(ourHost); });
  ASSERT_FALSE(WaitForWindow("Mask Edit Tool", 20).empty()) << Output();
  ASSERT_TRUE(WaitForLastLine("picture ", "picture 0 at ")) << Output();
  std::ofstream(myDir.File("flag.picture")) << "1";
  ASSERT_TRUE(WaitForLastLine("picture ", "picture 1 at ")) << Output();
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  int x = 0, y = 0;
  std::istringstream(LastLine("picture ").substr(13)) >> x >> y;
  std::string locResult = Differences(x, y);
  EXPECT_NE(locResult.find("differ 0"), std::string::npos) << locResult;

  std::ofstream(myDir.File("flag.none")) << "1";
  ASSERT_TRUE(WaitForOutput("sent none", 10)) << Output();
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  EXPECT_TRUE(WaitForLastLine("picture ", "picture 1 at ")) << Output();
  locResult = Differences(x, y);
  EXPECT_NE(locResult.find("differ 0"), std::string::npos) << locResult;
}
