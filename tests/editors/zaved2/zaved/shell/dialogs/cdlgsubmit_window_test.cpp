// The "Submit Map" window on an X server of the test's own over areas and
// finalizers of the test's own: two areas that both need "NAV_PATH" are
// checked by the pointer and check it (and "FOREST", which only the second
// needs); unchecking one keeps "NAV_PATH", unchecking both clears it; the
// finalizers' tree only shows; the close box ends the run.
#include "cdlgsubmitwindow.h"

#include "ifinalizer.h"
#include "ui_invoke.h"
#include "ui_listcontrols.h"
#include "../zaved_host_fixture.h"

#include <cstdio>
#include <sstream>

namespace
{
  using W = CDlgSubmitWindow;

  class FakeStep : public IFinalizer
  {
  public:
    explicit FakeStep(const char* anId) : IFinalizer(nullptr, anId) {}
    bool Finalize(const char*, EDC_IProgress*) override { return true; }
    KC_String GetName() const override { return GetId(); }
    KC_String GetDescription() const override { return ""; }
    KC_String GetSkipWarning() const override { return ""; }
  };

  class Host : public UI_AppHooks, public UI_FrameHooks
  {
  public:
    bool OnStart() override
    {
      myFrame = UI_CreateFrame("Submit Host", 600, 500, this);
      // The parent stays hidden: a window manager may stack a frame shown
      // just before its tool window above it.
      myFinalizers.Add(&myNavPath);
      myFinalizers.Add(&myForest);
      UI_InvokeLater([this]() { Run(); });
      return true;
    }
    int OnExit() override { return 0; }
    void Run()
    {
      W locWindow("submit_map", myFrame);
      myWindow = &locWindow;
      locWindow.myInit = [this]() {
        SubmitSelection& s = myWindow->GetDialog().GetSelection();
        s.mySelectArea = [](VelmType*, bool) {};
        s.SetFinalizers(myFinalizers);
        const int a = s.AddArea(-1, "Area A", {"NAV_PATH"}, nullptr);
        s.AddArea(a, "Sub", {"FOREST"}, nullptr);
        s.AddArea(-1, "Area B", {"FOREST", "NAV_PATH"}, nullptr);
      };
      ZavedHostWindowTest::ReportEvery(200, []() { ourReport(); });
      fprintf(stderr, "ended %d\n", locWindow.DoModal());
      myWindow = nullptr;
      UI_DestroyWindow(myFrame);
    }
    void Report()
    {
      if (!myWindow || !myWindow->GetWindow())
        return;
      UI_Window w = myWindow->GetWindow();
      fprintf(stderr, "state areas %d%d%d finalizers %d%d enabled %d%d tree %d\n",
              int(UI_TreeIsChecked(w, W::IDC_AREAS, 0)), int(UI_TreeIsChecked(w, W::IDC_AREAS, 1)),
              int(UI_TreeIsChecked(w, W::IDC_AREAS, 2)), int(UI_TreeIsChecked(w, W::IDC_FINALIZERS, 0)),
              int(UI_TreeIsChecked(w, W::IDC_FINALIZERS, 1)), int(myNavPath.IsEnabled()), int(myForest.IsEnabled()),
              int(UI_IsControlEnabled(w, W::IDC_FINALIZERS)));
      for (int locItem : {0, 2})
      {
        int x = 0, y = 0, width = 0, height = 0;
        if (UI_TreeGetItemScreenRect(w, W::IDC_AREAS, locItem, &x, &y, &width, &height))
          fprintf(stderr, "rect %d %d %d %d\n", locItem, x, y, height);
      }
    }
    static void ourReport();

    UI_Window myFrame = nullptr;
    FakeStep myNavPath{"NAV_PATH"};
    FakeStep myForest{"FOREST"};
    KC_GrowingArray<IFinalizer*> myFinalizers{2, 2};
    W* myWindow = nullptr;
  };

  Host* ourHost = nullptr;
  void Host::ourReport() { ourHost->Report(); }

  class SubmitWindowTest : public ZavedHostWindowTest
  {
  protected:
    // A click on the check box of area item anItem.
    void ClickBox(int anItem)
    {
      const std::string locText = Output();
      const std::string locKey = "rect " + std::to_string(anItem) + " ";
      const size_t p = locText.rfind(locKey);
      ASSERT_NE(p, std::string::npos) << locText;
      int x = 0, y = 0, h = 0;
      std::istringstream(locText.substr(p + locKey.size())) >> x >> y >> h;
      Xdo("mousemove --sync " + std::to_string(x + h / 2) + " " + std::to_string(y + h / 2) + " click 1");
      std::this_thread::sleep_for(std::chrono::milliseconds(400));
    }
  };
}

TEST_F(SubmitWindowTest, TwoAreasNeedingNavPathKeepItUntilBothAreUnchecked)
{
  ourHost = new Host;
  StartHostWith([]() { return RunHost(ourHost); });
  const std::string locWindow = WaitForWindow("Submit Map", 20);
  ASSERT_FALSE(locWindow.empty()) << Output();
  ASSERT_TRUE(WaitForOutput("rect 2 ", 20)) << Output();
  ASSERT_TRUE(WaitForPlaced(locWindow, "rect 0 ", 20)) << Output();
  // Nothing checked, every finalizer disabled, the finalizers' tree too.
  EXPECT_TRUE(WaitForLastLine("state ", "state areas 000 finalizers 00 enabled 00 tree 0")) << Output();
  ClickBox(0);
  EXPECT_TRUE(WaitForLastLine("state ", "state areas 100 finalizers 10 enabled 10 tree 0")) << Output();
  ClickBox(2);
  EXPECT_TRUE(WaitForLastLine("state ", "state areas 101 finalizers 11 enabled 11 tree 0")) << Output();
  ClickBox(0);
  EXPECT_TRUE(WaitForLastLine("state ", "state areas 001 finalizers 11 enabled 11 tree 0")) << Output();
  ClickBox(2);
  EXPECT_TRUE(WaitForLastLine("state ", "state areas 000 finalizers 00 enabled 00 tree 0")) << Output();
  // The window manager's close key is pressed again should the first press
  // reach it before the window is active again after the clicks (seen on a
  // busy machine); a closed window is not pressed at again.
  Key(locWindow, "alt+F4");
  if (!WaitForOutput("ended 2", 5) && !WaitForWindow("Submit Map", 0).empty())
    Key(locWindow, "alt+F4");
  EXPECT_TRUE(WaitForOutput("ended 2", 10)) << Output();
}
