// The editor's loop with a map open and continuous rendering on: frames back
// to back while the editor has the focus, none while another program's
// window holds it (the loop then waits for events: its CPU time stays under
// 2% of a core), and back to back again once the editor has it back; with
// continuous rendering off, none and a waiting loop while focused. Frames
// are counted as the X server sees them: the updates of the screen's
// contents over the editor's frame (XDamage on the root window).
#include "../zaved_window_fixture.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <csignal>
#include <fstream>
#include <sstream>

namespace
{
  // The screen's updates inside a rectangle, as the X server reports them.
  class ScreenUpdates
  {
  public:
    explicit ScreenUpdates(const std::string& aDisplay)
    {
      myDisplay = XOpenDisplay(aDisplay.c_str());
      int locError = 0;
      if (!myDisplay || !XDamageQueryExtension(myDisplay, &myEventBase, &locError))
        return;
      myDamage = XDamageCreate(myDisplay, DefaultRootWindow(myDisplay), XDamageReportRawRectangles);
      XSync(myDisplay, False);
    }
    ~ScreenUpdates()
    {
      if (myDamage)
        XDamageDestroy(myDisplay, myDamage);
      if (myDisplay)
        XCloseDisplay(myDisplay);
    }
    bool IsOpen() const { return myDamage != 0; }
    void SetArea(int anX, int aY, int aWidth, int aHeight) { myArea = {anX, aY, aWidth, aHeight}; }
    // The updates inside the area since the last call.
    int Take()
    {
      int locCount = 0;
      XSync(myDisplay, False);
      while (XPending(myDisplay) > 0)
      {
        XEvent locEvent;
        XNextEvent(myDisplay, &locEvent);
        if (locEvent.type != myEventBase + XDamageNotify)
          continue;
        const XRectangle& r = reinterpret_cast<XDamageNotifyEvent&>(locEvent).area;
        if (r.x < myArea[0] + myArea[2] && r.x + r.width > myArea[0] && r.y < myArea[1] + myArea[3] &&
            r.y + r.height > myArea[1])
          ++locCount;
      }
      return locCount;
    }

  private:
    Display* myDisplay = nullptr;
    Damage myDamage = 0;
    int myEventBase = 0;
    std::vector<int> myArea{0, 0, 0, 0};
  };
}

class ZavedLoopTest : public ZavedWindowTest
{
protected:
  // The process's CPU time (every thread, user and system) in seconds.
  static double CpuSeconds(int aPid)
  {
    const std::string locStat = ZavReadFile("/proc/" + std::to_string(aPid) + "/stat");
    const size_t locEnd = locStat.rfind(") ");
    if (locEnd == std::string::npos)
      return -1.0;
    std::istringstream s(locStat.substr(locEnd + 2));
    std::string locField;
    for (int i = 3; i < 14; ++i)
      s >> locField;
    double locUser = 0.0, locSystem = 0.0;
    s >> locUser >> locSystem;
    return (locUser + locSystem) / double(sysconf(_SC_CLK_TCK));
  }
  // Updates over the editor's frame and the editor's CPU time over aSeconds.
  void Watch(ScreenUpdates& anUpdates, int aPid, double aSeconds, int* anUpdatesOut, double* aCpuOut)
  {
    anUpdates.Take();
    const double locBefore = CpuSeconds(aPid);
    std::this_thread::sleep_for(std::chrono::milliseconds(int(aSeconds * 1000)));
    *aCpuOut = CpuSeconds(aPid) - locBefore;
    *anUpdatesOut = anUpdates.Take();
    printf("over %.0f s: %d screen updates, %.2f s of the editor's CPU time\n", aSeconds, *anUpdatesOut, *aCpuOut);
  }
  // Editor 0 with a new map aName open: its frame's window, "" (with the
  // failure reported) when it did not come.
  std::string StartWithNewMap(const std::string& aName)
  {
    StartEditor(0);
    EXPECT_TRUE(WaitForOutput(0, "ZAVEd is ready")) << Report(0);
    const std::string locFrame = WaitForWindow("Untitled - ZAVEd");
    EXPECT_FALSE(locFrame.empty()) << Report(0);
    if (locFrame.empty())
      return "";
    Key(locFrame, "ctrl+n");
    const std::string locNew = WaitForWindow("New Map");
    EXPECT_FALSE(locNew.empty()) << Report(0);
    if (locNew.empty())
      return "";
    Type(locNew, aName);
    Xdo("key Return");
    const std::string locMapFrame = WaitForWindowConfirming(aName + " - ZAVEd", 180);
    EXPECT_FALSE(locMapFrame.empty()) << Report(0);
    return locMapFrame;
  }
};

TEST_F(ZavedLoopTest, FramesStopWhileAnotherProgramHasTheFocusAndTheLoopThenWaits)
{
  if (access("/usr/bin/xlogo", X_OK) != 0)
    GTEST_SKIP() << "xlogo (x11-apps) is missing: the test needs another program's window";
  ASSERT_TRUE(ZavedWorldFixture::Patch("editordata/zaved/velmtype/zaved.velmtype", "CLASS DefaultOptions\n{\n",
                                       "CLASS DefaultOptions\n{\n\tTEXT myContinuousRenderingFlag \"1\"\n"));
  const std::string locFrame = StartWithNewMap("loop_map");
  ASSERT_FALSE(locFrame.empty());
  const int locEditor = myEditors[0];

  ScreenUpdates locUpdates(myServer->Display());
  ASSERT_TRUE(locUpdates.IsOpen()) << "the X server has no DAMAGE extension";
  int x = 0, y = 0, w = 0, h = 0;
  ASSERT_TRUE(ClientRect(locFrame, x, y, w, h));
  locUpdates.SetArea(x, y, w, h);
  int locFrames = 0;
  double locCpu = 0.0;

  // The editor has the focus: frame after frame.
  Xdo("windowactivate --sync " + locFrame);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Watch(locUpdates, locEditor, 2.0, &locFrames, &locCpu);
  EXPECT_GE(locFrames, 10) << "CPU " << locCpu << " s\n" << Report(0);

  // Another program's window has it: no frames, the loop waits.
  const int locOther = fork();
  if (locOther == 0)
  {
    setenv("DISPLAY", myServer->Display().c_str(), 1);
    execl("/usr/bin/xlogo", "xlogo", "-geometry", "200x200+100+100", "-title", "Other Program", (char*)nullptr);
    _exit(127);
  }
  const std::string locOtherWindow = WaitForWindow("Other Program", 30);
  ASSERT_FALSE(locOtherWindow.empty());
  Xdo("windowactivate --sync " + locOtherWindow);
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  Watch(locUpdates, locEditor, 5.0, &locFrames, &locCpu);
  EXPECT_EQ(locFrames, 0);
  EXPECT_LT(locCpu, 0.02 * 5.0) << "the editor's CPU time over 5 s without the focus";

  // The focus back: frames again.
  Xdo("windowactivate --sync " + locFrame);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Watch(locUpdates, locEditor, 2.0, &locFrames, &locCpu);
  EXPECT_GE(locFrames, 10) << "CPU " << locCpu << " s\n" << Report(0);
  kill(locOther, SIGTERM);
  waitpid(locOther, nullptr, 0);
}

// Continuous rendering off (the default): the editor with the focus and a map
// open draws nothing on its own and waits.
TEST_F(ZavedLoopTest, WithContinuousRenderingOffTheFocusedEditorWaits)
{
  const std::string locFrame = StartWithNewMap("still_map");
  ASSERT_FALSE(locFrame.empty());
  ScreenUpdates locUpdates(myServer->Display());
  ASSERT_TRUE(locUpdates.IsOpen()) << "the X server has no DAMAGE extension";
  int x = 0, y = 0, w = 0, h = 0;
  ASSERT_TRUE(ClientRect(locFrame, x, y, w, h));
  locUpdates.SetArea(x, y, w, h);
  Xdo("windowactivate --sync " + locFrame);
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  int locFrames = 0;
  double locCpu = 0.0;
  Watch(locUpdates, myEditors[0], 5.0, &locFrames, &locCpu);
  EXPECT_EQ(locFrames, 0);
  EXPECT_LT(locCpu, 0.02 * 5.0) << "the editor's CPU time over 5 s with rendering off";
}
