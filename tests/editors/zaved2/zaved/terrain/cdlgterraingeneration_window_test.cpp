// The terrain generator's pass editor in a window on an X server of the
// test's own: a new pass opens on fault formation with its 64 iterations; a
// typed 4097 is refused by Ok with its box and the editor stays open with the
// text kept; 4096 is then accepted and comes back in the pass.
#include "cdlgterraingenerationwindow.h"

#include "ui_invoke.h"
#include "../shell/zaved_host_fixture.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace
{
  using D = CDlgTerrainGeneration;

  // Runs the editor as a modal dialog and prints two kinds of line: a repeated "page" line while
  // the editor is open and one "result" line after it has closed. The test steers by these alone.
  class Host : public UI_AppHooks, public UI_FrameHooks
  {
  public:
    bool OnStart() override
    {
      myFrame = UI_CreateFrame("Pass Host", 500, 400, this);
      // DoModal does not return until the editor closes, so it is put off until OnStart has
      // returned and the host is running.
      UI_InvokeLater([this]() { Run(); });
      return true;
    }
    int OnExit() override { return 0; }
    // The editor lives on this function's stack. myWindow lends it to the reports and must be
    // valid exactly as long as the editor is.
    void Run()
    {
      TerrainGenerationPass locPass = D::MakeNewPass();
      CDlgTerrainGenerationWindow locWindow(locPass, myFrame);
      myWindow = &locWindow;
      // Set up before DoModal, since nothing after that call runs while the editor is open.
      ZavedHostWindowTest::ReportEvery(300, []() { ourReport(); });
      const int locResult = locWindow.DoModal();
      fprintf(stderr, "result %d type %d iterations %u\n", locResult, int(locWindow.GetPass().myActivePass),
              unsigned(locWindow.GetPass().myFaultData.myIterations));
      // Cleared before locWindow goes out of scope. A report that fires later finds null and
      // returns instead of using a destroyed window.
      myWindow = nullptr;
      UI_DestroyWindow(myFrame);
    }
    // Defined after ourHost, because the body needs that variable and it is declared below the
    // class.
    static void ourReport();
    void Report()
    {
      // The second check covers reports that fire before DoModal has created the window.
      if (!myWindow || !myWindow->GetWindow())
        return;
      UI_Window w = myWindow->GetWindow();
      // Page controls need their id translated through the page index, here 0 for fault formation.
      // The Ok button belongs to the dialog itself, so its id is used as it is.
      const int locEdit = myWindow->GetWindowId(0, CFaultFormationPage::IDC_ITERATIONS);
      int ex = 0, ey = 0, ox = 0, oy = 0;
      UI_GetControlScreenPos(w, locEdit, &ex, &ey);
      UI_GetControlScreenPos(w, D::IDC_OK, &ox, &oy);
      // The test matches the part up to "at" as text and scans the coordinates behind it, so both
      // depend on this exact format.
      fprintf(stderr, "page %d shown %d; iterations %s at %d %d; ok at %d %d\n",
              myWindow->GetDialog().GetCurrentPage(), int(UI_IsControlShown(w, locEdit)),
              UI_GetControlText(w, locEdit).c_str(), ex, ey, ox, oy);
    }

    UI_Window myFrame = nullptr;
    CDlgTerrainGenerationWindow* myWindow = nullptr;
  };

  Host* ourHost = nullptr;
  void Host::ourReport() { ourHost->Report(); }

  class TerrainPassEditorWindowTest : public ZavedHostWindowTest
  {
  protected:
    // The two screen points of the last report: the iterations edit and Ok.
    void Points(int& anEditX, int& anEditY, int& anOkX, int& anOkY)
    {
      const std::string locLine = LastLine("page ");
      // Scanning starts at the first " at ", past the iterations text. gtest's ASSERT macros need
      // a function returning void, so the points are handed back through references.
      ASSERT_EQ(std::sscanf(locLine.substr(locLine.find(" at ")).c_str(), " at %d %d; ok at %d %d", &anEditX, &anEditY,
                            &anOkX, &anOkY),
                4)
        << locLine;
    }
    void TypeCount(int anEditX, int anEditY, const char* aText)
    {
      // The reported position is shifted by 20 and 10 to land inside the edit and give it the
      // focus. The old text is then selected and deleted, so the count replaces it.
      Xdo("mousemove --sync " + std::to_string(anEditX + 20) + " " + std::to_string(anEditY + 10) + " click 1");
      Xdo("key --delay 50 ctrl+a BackSpace");
      Xdo(std::string("type --delay 50 ") + aText);
    }
    void Click(int anX, int aY)
    {
      Xdo("mousemove --sync " + std::to_string(anX + 20) + " " + std::to_string(aY + 10) + " click 1");
    }
    bool WaitForNoWindow(const std::string& aTitle, int aSeconds)
    {
      // Five tries a second with 200 ms between them, so 10 seconds make 50 tries, plus the time
      // the searches take.
      for (int i = 0; i < aSeconds * 5; ++i)
      {
        int locStatus = -1;
        // The search exits with a non-zero status when no window matches. The anchors demand the
        // whole title, so a window that merely contains it does not count.
        Xdo("search --onlyvisible --name '^" + aTitle + "$'", &locStatus);
        if (locStatus != 0)
          return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
      }
      return false;
    }
  };
}

TEST_F(TerrainPassEditorWindowTest, BadCountRefusedWithItsBoxThenGoodCountStored)
{
  // Assigned before the host starts, because both the start function and the reports reach the
  // host through this global.
  ourHost = new Host;
  StartHostWith([]() { return RunHost(ourHost); });
  ASSERT_FALSE(WaitForWindow(D::CAPTION, 20).empty()) << Output();
  ASSERT_TRUE(WaitForOutput("page 0 shown 1; iterations 64 at", 20)) << Output();
  int ex = 0, ey = 0, ox = 0, oy = 0;
  Points(ex, ey, ox, oy);

  TypeCount(ex, ey, "4097");
  // Waits until the whole number has arrived in the edit. Clicking Ok sooner could submit a part
  // of it, such as 409, which is within the range.
  ASSERT_TRUE(WaitForOutput("iterations 4097 at", 10)) << Output();
  Click(ox, oy);
  const std::string locBox = WaitForWindow(CTerrainGeneratorPage::ERROR_CAPTION, 10);
  ASSERT_FALSE(locBox.empty()) << Output();
  ZavRunCommand("DISPLAY=" + myServer->Display() + " /usr/bin/import -window root " + testing::TempDir() +
                "terrain_pass_editor_refused.png");
  Key(locBox, "Return");
  ASSERT_TRUE(WaitForNoWindow(CTerrainGeneratorPage::ERROR_CAPTION, 10));
  // The result line is printed once DoModal returns, so its absence shows that the refused Ok did
  // not close the editor.
  EXPECT_EQ(Output().find("result "), std::string::npos) << Output();
  // The editor is still open, the typed text kept.
  EXPECT_TRUE(WaitForLastLine("page ", "page 0 shown 1; iterations 4097 at", 5)) << Output();

  // The points from the first report are used again, which relies on the editor staying where it
  // was.
  TypeCount(ex, ey, "4096");
  ASSERT_TRUE(WaitForOutput("iterations 4096 at", 10)) << Output();
  Click(ox, oy);
  ASSERT_TRUE(WaitForOutput("result ", 10)) << Output();
  // Result 1 is the accepted Ok, type 0 is fault formation, and 4096 is the largest count allowed,
  // so the upper limit itself gets through.
  EXPECT_NE(Output().find("result 1 type 0 iterations 4096"), std::string::npos) << Output();
}
