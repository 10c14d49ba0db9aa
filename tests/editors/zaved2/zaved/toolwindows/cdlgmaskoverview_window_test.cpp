// The mask panel's window on an X server of the test's own over a mask tool
// of the test's own: the splatting masks are listed last first with the last
// one selected; the keyboard picks the next entry and the tool edits that
// mask; the floater's switch to the terrain cutout, sent from a worker
// thread, refills the list and selects the first mask.
#include "cdlgmaskoverviewwindow.h"

#include "ui_invoke.h"
#include "zavedmasktype.h"
#include "../shell/zaved_host_fixture.h"

#include <cstdio>
#include <fstream>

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
        }
      }).detach();
      return true;
    }
    int OnExit() override { return 0; }
    void Report()
    {
      UI_Window w = myWindow.GetWindow();
      fprintf(stderr, "state %d of %d\n", UI_ComboGetSelection(w, M::MASK_COMBO), UI_ComboGetCount(w, M::MASK_COMBO));
    }
    std::string myFlag;
    bool mySent = false;
    UI_Window myFrame = nullptr;
    CDlgMaskOverviewWindow myWindow;
  };

  class MaskOverviewWindowTest : public ZavedHostWindowTest
  {
  protected:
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
}
