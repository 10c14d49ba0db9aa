// The loop the editor runs in: frames back to back while its window has the
// focus and frames are wanted, none while another program's window has it,
// and again once the focus comes back.
#include "zaved_host_fixture.h"

#include "ui_app.h"
#include "ui_window.h"

#include <atomic>
#include <cstdio>

namespace
{
  class Host : public UI_AppHooks
  {
  public:
    bool OnStart() override
    {
      myFrame = UI_CreateFrame("Frames Host", 400, 300, &myHooks);
      // A view to hold the keyboard focus, as the editor's 3D view does.
      myView = UI_CreateGLView(myFrame, &myViewHooks);
      UI_ShowWindow(myFrame, true);
      UI_SetFocus(myView);
      // Reports from a thread of its own, so lines keep coming while the loop draws nothing; an
      // unchanged count is what shows that the frames stopped. The thread never returns, hence the
      // detach.
      std::thread([this]() {
        for (;;)
        {
          std::this_thread::sleep_for(std::chrono::milliseconds(100));
          fprintf(stderr, "frames %d focus %d\n", myFrames.load(), int(UI_HasFocus()));
        }
      }).detach();
      return true;
    }
    int OnExit() override { return 0; }
    bool WantsFrames() override { return true; }
    void RenderFrame() override
    {
      ++myFrames;
      // Keeps the back-to-back frames below about 500 a second.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    UI_FrameHooks myHooks;
    UI_ViewHooks myViewHooks;
    UI_Window myFrame = nullptr;
    UI_Window myView = nullptr;
    // Atomic because RenderFrame counts while the reporting thread reads.
    std::atomic<int> myFrames{0};
  };

  class FocusTest : public ZavedHostWindowTest
  {
  protected:
    // The count in the newest report, or -1 before the first one; 7 is the length of "frames ".
    int Frames()
    {
      const std::string locText = Output();
      const size_t p = locText.rfind("frames ");
      return p == std::string::npos ? -1 : atoi(locText.c_str() + p + 7);
    }
    // Frames drawn over aMilliseconds.
    int FramesOver(int aMilliseconds)
    {
      // Both counts come from printed reports, so each may be some 100 ms old: "frames 40" and
      // later "frames 95" give 55.
      const int locBefore = Frames();
      std::this_thread::sleep_for(std::chrono::milliseconds(aMilliseconds));
      return Frames() - locBefore;
    }
  };
}

TEST_F(FocusTest, FramesStopWhileAnotherProgramHasTheFocus)
{
  if (access("/usr/bin/xmessage", X_OK) != 0)
    GTEST_SKIP() << "xmessage (x11-utils) is missing: the test needs another program's window";
  StartHostWith([]() {
    Host locHost;
    return RunHost(&locHost);
  });
  const std::string locHost = WaitForWindow("Frames Host", 30);
  ASSERT_FALSE(locHost.empty()) << Output();
  Xdo("windowactivate --sync " + locHost);
  EXPECT_GT(FramesOver(1000), 20) << Output().substr(0, 400);

  const int locOtherProgram = fork();
  if (locOtherProgram == 0)
  {
    setenv("DISPLAY", myServer->Display().c_str(), 1);
    execl("/usr/bin/xmessage", "xmessage", "-title", "Other Program", "another program", (char*)nullptr);
    // Reached only when execl fails; leaves at once, so the forked copy does not run on through
    // the test.
    _exit(127);
  }
  const std::string locOther = WaitForWindow("Other Program", 30);
  ASSERT_FALSE(locOther.empty());
  Xdo("windowactivate --sync " + locOther);
  // Time for the focus change to arrive and for a fresh report, so that earlier frames are not
  // counted below.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_LE(FramesOver(1500), 2);

  Xdo("windowactivate --sync " + locHost);
  EXPECT_GT(FramesOver(1000), 20);
  kill(locOtherProgram, SIGTERM);
  // Collects the ended child, which would otherwise stay as a zombie.
  waitpid(locOtherProgram, nullptr, 0);
}
