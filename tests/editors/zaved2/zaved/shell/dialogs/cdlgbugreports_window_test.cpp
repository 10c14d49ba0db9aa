// The "Bug Reports" window on an X server of the test's own over two reports
// of the test's own (one pending, one fixed): both filters switched off by
// the pointer show "No bug reports to display!" with the steps and "Fixed"
// disabled; switched on again, the first report is shown, and two lines typed
// into its comment are stored with backslash-n after each line; closing
// warns that the edits were not submitted.
#include "cdlgbugreportswindow.h"

#include "ui_invoke.h"
#include "../zaved_host_fixture.h"

#include <cstdio>
#include <sstream>
#include <vector>

namespace
{
  using W = CDlgBugReportsWindow;

  class Reports : public BugReportList
  {
  public:
    int Count() override { return 2; }
    bool IsFixed(int anIndex) override { return myFixed[anIndex]; }
    void SetFixed(int anIndex, bool aFixedFlag) override { myFixed[anIndex] = aFixedFlag; }
    KC_String GetDescription(int anIndex) override { return myTexts[anIndex]; }
    void SetDescription(int anIndex, const char* aText) override
    {
      myTexts[anIndex] = aText;
      fprintf(stderr, "stored %d [%s]\n", anIndex, aText);
    }
    bool AddAtCamera() override { return false; }
    void ShowInView(int anIndex) override { fprintf(stderr, "camera to %d\n", anIndex); }
    bool myFixed[2] = {false, true};
    KC_String myTexts[2] = {"", "done\\n"};
  };

  class Host : public UI_AppHooks, public UI_FrameHooks
  {
  public:
    bool OnStart() override
    {
      myFrame = UI_CreateFrame("Reports Host", 500, 400, this);
      // The parent stays hidden: a window manager may stack a frame shown
      // just before its tool window above it.
      myWindow.myShowBox = [](const char* aText, const char* aCaption, bool) {
        fprintf(stderr, "box %s [%s]\n", aCaption, aText);
      };
      myWindow.GetDialog().mySetModified = []() { fprintf(stderr, "modified\n"); };
      if (!myWindow.Create(myFrame))
        return false;
      myWindow.LoadData(&myReports);
      myWindow.Show(true);
      ZavedHostWindowTest::ReportEvery(200, [this]() { Report(); });
      return true;
    }
    int OnExit() override { return 0; }
    void Report()
    {
      UI_Window w = myWindow.GetWindow();
      std::string locComment = UI_GetControlText(w, W::IDC_COMMENT);
      for (char& c : locComment)
        c = c == '\n' ? '|' : c;
      fprintf(stderr, "state %s [%s] comment %d fixed %d steps %d%d%d%d\n", UI_GetControlText(w, W::IDC_COUNTER).c_str(),
              locComment.c_str(), int(UI_IsControlEnabled(w, W::IDC_COMMENT)), int(UI_IsControlEnabled(w, W::IDC_FIXED)),
              int(UI_IsControlEnabled(w, W::IDC_FIRST)), int(UI_IsControlEnabled(w, W::IDC_PREV)),
              int(UI_IsControlEnabled(w, W::IDC_NEXT)), int(UI_IsControlEnabled(w, W::IDC_LAST)));
      int x = 0, y = 0;
      for (int locId : {int(W::IDC_SHOW_PENDING), int(W::IDC_SHOW_FIXED), int(W::IDC_COMMENT), int(W::IDC_CLOSE)})
      {
        UI_GetControlScreenPos(w, locId, &x, &y);
        fprintf(stderr, "at %d %d %d\n", locId, x, y);
      }
    }
    UI_Window myFrame = nullptr;
    Reports myReports;
    CDlgBugReportsWindow myWindow;
  };

  class BugReportsWindowTest : public ZavedHostWindowTest
  {
  protected:
    void Click(int aControlId, int aDx, int aDy)
    {
      const std::string locText = Output();
      const std::string locKey = "at " + std::to_string(aControlId) + " ";
      const size_t p = locText.rfind(locKey);
      ASSERT_NE(p, std::string::npos) << locText;
      int x = 0, y = 0;
      std::istringstream(locText.substr(p + locKey.size())) >> x >> y;
      Xdo("mousemove --sync " + std::to_string(x + aDx) + " " + std::to_string(y + aDy) + " click 1");
      std::this_thread::sleep_for(std::chrono::milliseconds(400));
    }
  };
}

TEST_F(BugReportsWindowTest, FiltersOffShowNoReportsAndTypedLinesAreStoredWithBackslashN)
{
  static Host* ourHost = new Host;
  StartHostWith([]() { return RunHost(ourHost); });
  ASSERT_FALSE(WaitForWindow("Bug Reports", 20).empty()) << Output();
  ASSERT_TRUE(WaitForOutput("at 2 ", 20)) << Output();
  EXPECT_TRUE(WaitForLastLine("state ", "state 1/2 [] comment 1 fixed 1 steps 0011")) << LastLine("state ");

  Click(W::IDC_SHOW_PENDING, 8, 10);
  EXPECT_TRUE(WaitForLastLine("state ", "state 1/1 [done|] comment 0 fixed 1 steps 0000")) << LastLine("state ");
  Click(W::IDC_SHOW_FIXED, 8, 10);
  EXPECT_TRUE(WaitForLastLine("state ", "state 0/0 [No bug reports to display!] comment 0 fixed 0 steps 0000")) << LastLine("state ");
  Click(W::IDC_SHOW_FIXED, 8, 10);
  Click(W::IDC_SHOW_PENDING, 8, 10);
  // The fixed report stays the current one.
  EXPECT_TRUE(WaitForLastLine("state ", "state 2/2 [done|] comment 0 fixed 1 steps 1100")) << LastLine("state ");

  // The first (pending) report: two lines typed into its comment.
  EXPECT_EQ(Output().find("stored"), std::string::npos) << Output();
  Click(W::IDC_SHOW_FIXED, 8, 10);
  ASSERT_TRUE(WaitForLastLine("state ", "state 1/1 [] comment 1 fixed 1 steps 0000")) << LastLine("state ");
  Click(W::IDC_COMMENT, 20, 20);
  Xdo("type --delay 40 'line one'");
  Xdo("key --delay 40 Return");
  Xdo("type --delay 40 'line two'");
  EXPECT_TRUE(WaitForOutput("stored 0 [line one\\nline two\\n]", 10)) << Output();
  EXPECT_TRUE(WaitForOutput("modified", 2)) << Output();
  Click(W::IDC_CLOSE, 20, 10);
  EXPECT_TRUE(WaitForOutput("box Warning! [Camposdebuginfo has been edited but is not submitted]", 10)) << Output();
}
