// The mask brush floater's window on an X server of the test's own: typed
// into the opacity edit, 150 gives the brush 1.0 and puts the slider at 100;
// "", "-" and "abc" leave the number as it was.
#include "cdlgmaskbrushoptionsfloaterwindow.h"

#include "ui_invoke.h"
#include "../shell/zaved_host_fixture.h"

#include <cstdio>

namespace
{
  using F = CDlgMaskBrushOptionsFloater;

  class Host : public UI_AppHooks, public UI_FrameHooks
  {
  public:
    bool OnStart() override
    {
      MaskBrushHooks locHooks;
      locHooks.mySetOpacity = [](float aValue) { fprintf(stderr, "opacity %.3f\n", double(aValue)); };
      locHooks.mySetSize = [](float aValue) { fprintf(stderr, "size %.3f\n", double(aValue)); };
      locHooks.mySetFalloff = [](float aValue) { fprintf(stderr, "falloff %.3f\n", double(aValue)); };
      locHooks.myNotifyMaskTypeChanged = [](int aType) { fprintf(stderr, "type %d\n", aType); };
      CDlgMaskBrushOptionsFloater::SetHooks(locHooks);
      myFrame = UI_CreateFrame("Mask Brush Host", 800, 300, this);
      // The parent stays hidden: a window manager may stack a frame shown
      // just before its tool window above it.
      if (!myWindow.Create(myFrame))
        return false;
      myWindow.Show(true);
      ZavedHostWindowTest::ReportEvery(200, [this]() { Report(); });
      return true;
    }
    int OnExit() override { return 0; }
    void Report()
    {
      UI_Window w = myWindow.GetWindow();
      int x = 0, y = 0;
      UI_GetControlScreenPos(w, F::EDIT_OPACITY, &x, &y);
      fprintf(stderr, "state opacity %s/%d enabled %d falloff %s/%d note %d\n",
              UI_GetControlText(w, F::EDIT_OPACITY).c_str(), UI_GetSliderPos(w, F::SLIDER_OPACITY),
              int(UI_IsControlEnabled(w, F::EDIT_OPACITY)), UI_GetControlText(w, F::EDIT_FALLOFF).c_str(),
              UI_GetSliderPos(w, F::SLIDER_FALLOFF), int(UI_IsControlShown(w, F::CUTOUT_NOTE)));
      fprintf(stderr, "at%d %d %d\nfocus %d\n", F::EDIT_OPACITY, x, y, UI_GetFocusedControl(w));
    }
    UI_Window myFrame = nullptr;
    CDlgMaskBrushOptionsFloaterWindow myWindow{true};
  };

  class MaskBrushWindowTest : public ZavedHostWindowTest
  {
  protected:
  };
}

TEST_F(MaskBrushWindowTest, TypedOpacityIsClampedAndNonNumbersKeepTheValue)
{
  static Host* ourHost = new Host;
  StartHostWith([]() { return RunHost(ourHost); });
  const std::string locWindow = WaitForWindow("Mask Brush Options", 20);
  ASSERT_FALSE(locWindow.empty()) << Output();
  ASSERT_TRUE(WaitForLastLine("state ", "state opacity 10/10 enabled 1 falloff 50/50 note 0")) << LastLine("state ");
  // The edit's place once the window manager has placed the window (not
  // after a while: a loaded machine places it later), then clicked until
  // the edit has the keyboard, so that no key goes elsewhere.
  const std::string locAt = "at" + std::to_string(F::EDIT_OPACITY) + " ";
  ASSERT_TRUE(WaitForPlaced(locWindow, locAt, 20, 2)) << Output();
  const std::string locFocused = "focus " + std::to_string(F::EDIT_OPACITY);
  bool locFocusedFlag = false;
  for (int locTry = 0; locTry < 3 && !locFocusedFlag; ++locTry)
  {
    int x = 0, y = 0;
    ASSERT_TRUE(ControlPlace(F::EDIT_OPACITY, x, y)) << Output();
    ClickAt(x + 20, y + 12);
    locFocusedFlag = WaitForLastLine("focus ", locFocused, 5);
  }
  ASSERT_TRUE(locFocusedFlag) << LastLine("focus ");
  Xdo("key --delay 60 ctrl+a BackSpace 1 5 0");
  EXPECT_TRUE(WaitForOutput("opacity 1.000", 10)) << Output();
  EXPECT_TRUE(WaitForLastLine("state ", "state opacity 150/100 enabled 1 falloff 50/50 note 0")) << LastLine("state ");
  // Not numbers: the brush and the slider keep 1.0 and 100. The state
  // shows the last text typed before the output is read, so every key has
  // been handled by then.
  const size_t locBefore = Output().size();
  Xdo("key --delay 60 ctrl+a BackSpace minus");
  EXPECT_TRUE(WaitForLastLine("state ", "state opacity -/100 enabled 1 falloff 50/50 note 0")) << LastLine("state ");
  Xdo("key --delay 60 ctrl+a BackSpace a b c");
  EXPECT_TRUE(WaitForLastLine("state ", "state opacity abc/100 enabled 1 falloff 50/50 note 0")) << LastLine("state ");
  const std::string locAfter = Output().substr(locBefore);
  EXPECT_EQ(locAfter.find("\nopacity "), std::string::npos) << locAfter;
}
