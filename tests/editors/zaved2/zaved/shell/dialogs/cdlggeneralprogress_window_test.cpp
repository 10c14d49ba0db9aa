// The main frame's progress box on an X server of the test's own: made
// hidden, Begin(0, 0, 0) shows "Operation Progress" with three bars at 1 of
// 100, the work's steps reach it from the UI thread, End hides it again.
#include "cdlggeneralprogress.h"

#include "ui_dialogs.h"
#include "ui_invoke.h"
#include "../zaved_host_fixture.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace
{
  class Host : public UI_AppHooks, public UI_FrameHooks
  {
  public:
    bool OnStart() override
    {
      myFrame = UI_CreateFrame("Progress Host", 300, 200, this);
      UI_InvokeLater([this]() { Run(); });
      return true;
    }
    int OnExit() override { return 0; }
    void Run()
    {
      CDlgGeneralProgress locProgress;
      fprintf(stderr, "made %d shown %d\n", int(locProgress.CreateModeless(myFrame)), int(locProgress.IsShown()));
      locProgress.Begin(0, 0, 0);
      fprintf(stderr, "begun shown %d bars %d/%d %d/%d %d/%d\n", int(locProgress.IsShown()), locProgress.GetPos(0),
              locProgress.GetRange(0), locProgress.GetPos(1), locProgress.GetRange(1), locProgress.GetPos(2),
              locProgress.GetRange(2));
      // Work on the UI thread, reporting as it goes, for about three seconds.
      locProgress.SetSubTaskRange(30);
      locProgress.SetSubTaskText("Saving...");
      for (int i = 0; i < 30; ++i)
      {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        locProgress.StepSubTask();
      }
      locProgress.End();
      fprintf(stderr, "ended shown %d\n", int(locProgress.IsShown()));
      // Back to the loop, which takes the box off the screen; quit later.
      std::thread([this]() {
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        UI_InvokeLater([this]() {
          UI_DestroyWindow(myFrame);
          UI_Quit();
        });
      }).detach();
    }
    UI_Window myFrame = nullptr;
  };

  using ProgressWindowTest = ZavedHostWindowTest;
}

TEST_F(ProgressWindowTest, BeginShowsTheBoxWithThreeBarsAndEndHidesIt)
{
  static Host* ourHost = nullptr;
  ourHost = new Host;
  StartHostWith([]() { return RunHost(ourHost); });
  ASSERT_TRUE(WaitForOutput("made 1 shown 0", 20)) << Output();
  EXPECT_FALSE(WaitForWindow("Operation Progress", 2).empty()) << Output();
  EXPECT_NE(Output().find("begun shown 1 bars 1/100 1/100 1/100"), std::string::npos) << Output();
  ASSERT_TRUE(WaitForOutput("ended shown 0", 20)) << Output();
  bool locGone = false;
  for (int i = 0; i < 10 && !locGone; ++i)
  {
    locGone = WaitForWindow("Operation Progress", 0).empty();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  EXPECT_TRUE(locGone);
  EXPECT_EQ(WaitForExit(20), 0) << Output();
}
