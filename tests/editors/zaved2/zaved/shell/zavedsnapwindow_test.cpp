// Snapping with real windows: a tool window moved next to the edge of the
// view's client area lands on it once the move has ended, and follows the
// view when the main window moves; moved away, it stays behind. The tool
// palette's window snaps the same way once its parent is set, and so do
// the frame's other tool windows, onto the view or a docked sister.
#include "zaved_host_fixture.h"
#include "cdialoggroundtextureparent.h"
#include "cdlgbugreportswindow.h"
#include "cdlgmaskoverviewwindow.h"
#include "zavedpalettewindow.h"
#include "zavedsnapwindow.h"

#include "ui_invoke.h"

#include <cstdio>

namespace
{
  class ToolHooks : public UI_FrameHooks
  {
  public:
    void OnMoved() override
    {
      if (mySnap)
        mySnap->OnMoved();
      UI_InvokeLater([this]() { Report(); });
    }
    void Report()
    {
      const SnapRect r = mySnap->GetSnapRect();
      fprintf(stderr, "tool %d %d\n", r.myLeft, r.myTop);
    }
    ZavedSnapWindow* mySnap = nullptr;
  };

  class MainHooks : public UI_FrameHooks, public SnapperParent
  {
  public:
    SnapRect GetSnapRect() const override
    {
      int x = 0, y = 0, w = 0, h = 0;
      UI_GetClientOrigin(myFrame, &x, &y);
      UI_GetClientSize(myFrame, &w, &h);
      return {x, y, x + w, y + h};
    }
    void OnMoved() override
    {
      PlaceAllChildren();
      UI_InvokeLater([this]() {
        const SnapRect r = GetSnapRect();
        fprintf(stderr, "view %d %d\n", r.myLeft, r.myTop);
      });
    }
    void OnSized() override { PlaceAllChildren(); }
    UI_Window myFrame = nullptr;
  };

  class Host : public UI_AppHooks
  {
  public:
    bool OnStart() override
    {
      myMain.myFrame = UI_CreateFrame("Snap View", 600, 400, &myMain);
      UI_SetWindowRect(myMain.myFrame, 100, 100, -1, -1);
      UI_ShowWindow(myMain.myFrame, true);
      myToolFrame = UI_CreateFrame("Snap Tool", 200, 150, &myTool);
      mySnap = std::make_unique<ZavedSnapWindow>(myToolFrame, &myMain);
      myTool.mySnap = mySnap.get();
      UI_SetWindowRect(myToolFrame, 500, 500, -1, -1);
      UI_ShowWindow(myToolFrame, true);
      return true;
    }
    int OnExit() override { return 0; }
    MainHooks myMain;
    ToolHooks myTool;
    UI_Window myToolFrame = nullptr;
    std::unique_ptr<ZavedSnapWindow> mySnap;
  };

  class SnapWindowTest : public ZavedHostWindowTest
  {
  protected:
    // The last "<aWhat> x y" line of the host.
    bool LastPlace(const std::string& aWhat, int* anX, int* aY)
    {
      const std::string locText = Output();
      const size_t p = locText.rfind(aWhat + " ");
      return p != std::string::npos && sscanf(locText.c_str() + p + aWhat.size(), " %d %d", anX, aY) == 2;
    }
    // Waits until the host reports aWhat at (anX, aY).
    bool WaitForPlace(const std::string& aWhat, int anX, int aY, int aSeconds = 10)
    {
      for (int i = 0; i < aSeconds * 10; ++i)
      {
        int x = 0, y = 0;
        if (LastPlace(aWhat, &x, &y) && x == anX && y == aY)
          return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
      return false;
    }
  };
}

TEST_F(SnapWindowTest, AMovedToolLandsOnTheViewsEdgeAndFollowsIt)
{
  StartHostWith([]() {
    Host locHost;
    return RunHost(&locHost);
  });
  const std::string locView = WaitForWindow("Snap View", 30);
  const std::string locTool = WaitForWindow("Snap Tool", 30);
  ASSERT_FALSE(locView.empty()) << Output();
  ASSERT_FALSE(locTool.empty()) << Output();
  // The view's client corner as the host sees it.
  Xdo("windowmove " + locView + " 100 100");
  std::this_thread::sleep_for(std::chrono::seconds(1));
  int locLeft = 0, locTop = 0;
  ASSERT_TRUE(LastPlace("view", &locLeft, &locTop)) << Output();

  // Dropped 12 px inside the view's left edge: pulled onto it.
  Xdo("windowmove --sync " + locTool + " " + std::to_string(locLeft + 12) + " " + std::to_string(locTop + 80));
  ASSERT_TRUE(WaitForPlace("tool", locLeft, locTop + 80)) << Output();

  // The view moves: the docked tool keeps its place on the view.
  Xdo("windowmove " + locView + " 160 130");
  int locNewLeft = 0, locNewTop = 0;
  for (int i = 0; i < 50 && !(LastPlace("view", &locNewLeft, &locNewTop) && locNewLeft != locLeft); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_NE(locNewLeft, locLeft) << Output();
  EXPECT_TRUE(WaitForPlace("tool", locNewLeft, locNewTop + 80)) << Output();

  // Moved away it undocks and no longer follows.
  Xdo("windowmove --sync " + locTool + " 700 500");
  int locX = 0, locY = 0;
  std::this_thread::sleep_for(std::chrono::seconds(1));
  ASSERT_TRUE(LastPlace("tool", &locX, &locY));
  Xdo("windowmove " + locView + " 120 110");
  std::this_thread::sleep_for(std::chrono::seconds(1));
  int locAfterX = 0, locAfterY = 0;
  ASSERT_TRUE(LastPlace("tool", &locAfterX, &locAfterY));
  EXPECT_EQ(locAfterX, locX) << Output();
  EXPECT_EQ(locAfterY, locY) << Output();
}

namespace
{
  class PaletteHost : public UI_AppHooks
  {
  public:
    bool OnStart() override
    {
      myMain.myFrame = UI_CreateFrame("Snap View", 600, 400, &myMain);
      UI_SetWindowRect(myMain.myFrame, 100, 100, -1, -1);
      UI_ShowWindow(myMain.myFrame, true);
      if (!myPalette.Create(myMain.myFrame))
        return false;
      myPalette.SetSnapParent(&myMain);
      UI_SetWindowRect(myPalette.GetWindow(), 500, 450, -1, -1);
      myPalette.Show(true);
      ZavedHostWindowTest::ReportEvery(200, [this]() {
        const SnapRect r = myPalette.GetSnapWindow()->GetSnapRect();
        fprintf(stderr, "tool %d %d\n", r.myLeft, r.myTop);
      });
      return true;
    }
    int OnExit() override { return 0; }
    MainHooks myMain;
    ZavedPaletteWindow myPalette;
  };
}

TEST_F(SnapWindowTest, ThePaletteLandsOnTheViewsEdge)
{
  StartHostWith([]() {
    PaletteHost locHost;
    return RunHost(&locHost);
  });
  const std::string locView = WaitForWindow("Snap View", 30);
  const std::string locTool = WaitForWindow("Tools", 30);
  ASSERT_FALSE(locView.empty()) << Output();
  ASSERT_FALSE(locTool.empty()) << Output();
  Xdo("windowmove " + locView + " 100 100");
  std::this_thread::sleep_for(std::chrono::seconds(1));
  int locLeft = 0, locTop = 0;
  ASSERT_TRUE(LastPlace("view", &locLeft, &locTop)) << Output();
  // 15 px left of the view's left edge, inside its height: pulled onto it.
  Xdo("windowmove --sync " + locTool + " " + std::to_string(locLeft - 15) + " " + std::to_string(locTop + 40));
  EXPECT_TRUE(WaitForPlace("tool", locLeft, locTop + 40)) << Output();
}

namespace
{
  // The other tool windows of the frame, each snapping on the view as the
  // frame sets them up; every one reports where it stands.
  class ToolWindowsHost : public UI_AppHooks
  {
  public:
    bool OnStart() override
    {
      // Tall and wide enough that no drop below comes near its right or
      // bottom edge.
      myMain.myFrame = UI_CreateFrame("Snap View", 800, 600, &myMain);
      UI_SetWindowRect(myMain.myFrame, 100, 100, -1, -1);
      UI_ShowWindow(myMain.myFrame, true);
      if (!myBugReports.Create(myMain.myFrame) || !myMaskPanel.Create(myMain.myFrame) ||
          !myGroundRender.Create(myMain.myFrame))
        return false;
      myBugReports.SetSnapParent(&myMain);
      myMaskPanel.SetSnapParent(&myMain);
      myGroundRender.SetSnapParent(&myMain);
      // Shown as windows only: the editor's data is not needed to snap.
      int locY = 40;
      for (UI_Window w : {myBugReports.GetWindow(), myMaskPanel.GetWindow(), myGroundRender.GetWindow()})
      {
        UI_SetWindowRect(w, 750, locY, -1, -1);
        UI_ShowWindow(w, true);
        locY += 150;
      }
      ZavedHostWindowTest::ReportEvery(200, [this]() {
        const ZavedSnapWindow* locSnaps[] = {myBugReports.GetSnapWindow(), myMaskPanel.GetSnapWindow(),
                                             myGroundRender.GetSnapWindow()};
        for (int i = 0; i < 3; ++i)
        {
          const SnapRect r = locSnaps[i]->GetSnapRect();
          fprintf(stderr, "tool%d %d %d %d\n", i, r.myLeft, r.myTop, r.myRight);
        }
      });
      return true;
    }
    int OnExit() override { return 0; }
    MainHooks myMain;
    CDlgBugReportsWindow myBugReports;
    CDlgMaskOverviewWindow myMaskPanel;
    CDialogGroundTextureParent myGroundRender;
  };
}

TEST_F(SnapWindowTest, EveryToolWindowLandsOnTheViewOrADockedSisterAndFollowsTheView)
{
  StartHostWith([]() {
    ToolWindowsHost locHost;
    return RunHost(&locHost);
  });
  const std::string locView = WaitForWindow("Snap View", 30);
  ASSERT_FALSE(locView.empty()) << Output();
  Xdo("windowmove " + locView + " 100 100");
  std::this_thread::sleep_for(std::chrono::seconds(1));
  int locLeft = 0, locTop = 0;
  ASSERT_TRUE(LastPlace("view", &locLeft, &locTop)) << Output();
  int locRightOfFirst = 0;
  struct Row
  {
    const char* myTitle;
    int myDropX;     // from the view's left edge (not used when myOnSister)
    int myDropY;     // from the view's top edge
    bool myOnSister; // lands on tool0's right side, else on the view's left edge
  };
  const Row locRows[] = {
    {"Bug Reports", 12, 30, false},       // 12 px inside the view's left edge
    {"Mask Edit Tool", -15, 260, false},  // 15 px outside it
    {"Ground Render", 0, 60, true},       // 12 px right of the docked bug reports window
  };
  for (int i = 0; i < 3; ++i)
  {
    const Row& r = locRows[i];
    const std::string locTool = WaitForWindow(r.myTitle, 10);
    ASSERT_FALSE(locTool.empty()) << r.myTitle;
    const int x = r.myOnSister ? locRightOfFirst + 12 : locLeft + r.myDropX;
    Xdo("windowmove --sync " + locTool + " " + std::to_string(x) + " " + std::to_string(locTop + r.myDropY));
    const std::string locName = "tool" + std::to_string(i);
    EXPECT_TRUE(WaitForPlace(locName, r.myOnSister ? locRightOfFirst : locLeft, locTop + r.myDropY))
      << r.myTitle << "\n" << LastLine(locName) << "\n" << LastLine("tool0 ") << " view " << locLeft << " " << locTop;
    if (i == 0)
    {
      int y = 0;
      const std::string locLine = LastLine("tool0 ");
      ASSERT_EQ(sscanf(locLine.c_str(), "tool0 %*d %d %d", &y, &locRightOfFirst), 2) << locLine;
    }
  }
  // The view moves: all three keep their offsets from it, the one docked to
  // its sister included.
  Xdo("windowmove " + locView + " 140 120");
  int locNewLeft = 0, locNewTop = 0;
  for (int i = 0; i < 50 && !(LastPlace("view", &locNewLeft, &locNewTop) && locNewLeft != locLeft); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_NE(locNewLeft, locLeft) << Output();
  const int dx = locNewLeft - locLeft, dy = locNewTop - locTop;
  for (int i = 0; i < 3; ++i)
  {
    const Row& r = locRows[i];
    EXPECT_TRUE(WaitForPlace("tool" + std::to_string(i), (r.myOnSister ? locRightOfFirst : locLeft) + dx,
                             locTop + r.myDropY + dy))
      << r.myTitle << "\n" << LastLine("tool" + std::to_string(i));
  }
}
