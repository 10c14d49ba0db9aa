// The surround settings window on an X server of the test's own, with no
// map open: the height modifier's slider pressed to its top end with the End
// key writes "10.000" into its edit; a typed transition length is kept as
// typed.
#include "cdlgsurroundmeshsettingswindow.h"

#include "../shell/zaved_host_fixture.h"

#include <cstdio>

namespace
{
  using D = CDlgSurroundMeshSettings;

  // The test drives this host from outside with the mouse and keyboard and learns its state from
  // the lines printed on stderr. The window is a member, so it lives as long as the host that the
  // repeating report reads through its captured this.
  class Host : public UI_AppHooks, public UI_FrameHooks
  {
  public:
    bool OnStart() override
    {
      myFrame = UI_CreateFrame("Surround Host", 300, 200, this);
      if (!myWindow.Create(myFrame, "."))
        return false;
      UI_SetWindowRect(myWindow.GetWindow(), 40, 40, -1, -1);
      myWindow.Show(true);
      // The line is printed again every 200 ms, so after each key press the test can wait for the
      // new state to appear instead of guessing how long the window needs.
      ZavedHostWindowTest::ReportEvery(200, [this]() {
        UI_Window w = myWindow.GetWindow();
        int sx = 0, sy = 0, ex = 0, ey = 0;
        UI_GetControlScreenPos(w, D::IDC_HEIGHT_SLIDER, &sx, &sy);
        UI_GetControlScreenPos(w, D::IDC_TRANSITION_EDIT, &ex, &ey);
        // The test matches this text literally and scans the four numbers, so the format and the
        // patterns below must change together. The added offsets move each point from the
        // control's reported position to a spot inside it that can be clicked.
        fprintf(stderr, "state height %d %s; transition %s; slider %d %d edit %d %d\n",
                UI_GetSliderPos(w, D::IDC_HEIGHT_SLIDER), UI_GetControlText(w, D::IDC_HEIGHT_EDIT).c_str(),
                UI_GetControlText(w, D::IDC_TRANSITION_EDIT).c_str(), sx + 90, sy + 15, ex + 20, ey + 10);
      });
      return true;
    }
    int OnExit() override { return 0; }
    UI_Window myFrame = nullptr;
    CDlgSurroundMeshSettingsWindow myWindow;
  };

  class SurroundWindowTest : public ZavedHostWindowTest
  {
  };
}

TEST_F(SurroundWindowTest, TheHeightSliderWritesItsEditAndTypedTextStays)
{
  // Static storage lets the lambda below use the pointer with an empty capture list.
  static Host* ourHost = new Host;
  StartHostWith([]() { return RunHost(ourHost); });
  ASSERT_FALSE(WaitForWindow("Surround Mesh Settings", 20).empty()) << Output();
  ASSERT_TRUE(WaitForOutput("state height ", 20)) << Output();
  const std::string l = LastLine("state ");
  int sx = 0, sy = 0, ex = 0, ey = 0;
  // Scanning starts at " slider " so that the height and transition texts before it cannot upset
  // the format. All four numbers must be read, or the clicks below would go to 0, 0.
  ASSERT_EQ(std::sscanf(l.substr(l.find(" slider ")).c_str(), " slider %d %d edit %d %d", &sx, &sy, &ex, &ey), 4) << l;
  // The click gives the slider the keyboard focus. Wherever it leaves the thumb, End then moves it
  // to the top.
  Xdo("mousemove --sync " + std::to_string(sx) + " " + std::to_string(sy) + " click 1");
  Xdo("key --delay 50 End");
  // Position 1000 goes with the text "10.000", which is a hundredth of the position with three
  // decimals.
  ASSERT_TRUE(WaitForOutput("state height 1000 10.000;", 10)) << Output();
  Xdo("mousemove --sync " + std::to_string(ex) + " " + std::to_string(ey) + " click 1");
  // Select all and delete first, so the typed text replaces the old length instead of being
  // inserted into it.
  Xdo("key --delay 50 ctrl+a BackSpace");
  Xdo("type --delay 50 2.5");
  // The semicolon closes the match: a length rewritten as "2.500" would give "transition 2.500;"
  // and fail.
  ASSERT_TRUE(WaitForOutput("transition 2.5;", 10)) << Output();
  ZavRunCommand("DISPLAY=" + myServer->Display() + " /usr/bin/import -window root " + testing::TempDir() +
                "surround_settings.png");
}
