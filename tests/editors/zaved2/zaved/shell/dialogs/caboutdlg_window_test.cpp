// The about box on an X server of the test's own: it shows the program's
// version line, its two links open the manual's credits and licence topics
// and leave it open, and OK ends it.
#include "caboutdlg.h"

#include "ui_invoke.h"
#include "../zaved_host_fixture.h"

#include <cstdio>
#include <sstream>

namespace
{
  // Runs the modal about box inside a small UI program and prints what happens to stderr, which is
  // where the test reads topics, control positions and the dialog's result.
  class Host : public UI_AppHooks, public UI_FrameHooks
  {
  public:
    bool OnStart() override
    {
      myFrame = UI_CreateFrame("About Host", 300, 200, this);
      // DoModal blocks until the dialog ends, so Run is queued instead of called here; OnStart can
      // then return and let the loop start.
      UI_InvokeLater([this]() { Run(); });
      ZavedHostWindowTest::ReportEvery(300, [this]() { Report(); });
      return true;
    }
    int OnExit() override { return 0; }
    void Run()
    {
      CAboutDlg locAbout(myFrame);
      locAbout.myShowHelp = [](unsigned int aTopic) {
        fprintf(stderr, "help topic %u\n", aTopic);
        return true;
      };
      myAbout = &locAbout;
      const int locResult = locAbout.DoModal();
      // Report keeps being called, and locAbout dies when Run returns, so the pointer is cleared
      // as soon as the dialog has ended.
      myAbout = nullptr;
      fprintf(stderr, "about ended %d\n", locResult);
      UI_DestroyWindow(myFrame);
      UI_Quit();
    }
    void Report()
    {
      // A report may come before the dialog's window exists or after it has ended.
      if (!myAbout || !myAbout->GetWindow())
        return;
      const UI_Window w = myAbout->GetWindow();
      fprintf(stderr, "version \"%s\"\n", UI_GetControlText(w, CAboutDlg::VERSION_ID).c_str());
      // The names are the keys ClickOn looks up. The test waits for "ok ", so that entry stays
      // last: once it is out, the version and both links have been printed too.
      for (const auto& [locName, locId] : {std::pair<const char*, int>{"credits", CAboutDlg::CREDITS_ID},
                                           {"eula", CAboutDlg::EULA_ID},
                                           {"ok", CAboutDlg::OK_ID}})
      {
        int x = 0, y = 0;
        UI_GetControlScreenPos(w, locId, &x, &y);
        fprintf(stderr, "%s %d %d\n", locName, x, y);
      }
    }
    UI_Window myFrame = nullptr;
    CAboutDlg* myAbout = nullptr;
  };

  class AboutWindowTest : public ZavedHostWindowTest
  {
  protected:
    void ClickOn(const std::string& aKey)
    {
      const std::string locText = Output();
      // Takes the latest report, so a dialog that has moved is still hit. From "ok 120 80" the
      // click goes to 130, 88, a little inside the control. A failed assertion leaves just this
      // helper; the caller then fails on the output it waits for.
      const size_t p = locText.rfind(aKey + " ");
      ASSERT_NE(p, std::string::npos) << locText;
      int x = 0, y = 0;
      std::istringstream(locText.substr(p + aKey.size() + 1)) >> x >> y;
      Xdo("mousemove --sync " + std::to_string(x + 10) + " " + std::to_string(y + 8) + " click 1");
      std::this_thread::sleep_for(std::chrono::milliseconds(400));
    }
  };
}

TEST_F(AboutWindowTest, VersionLineLinksOpenTheirTopicsAndOKEndsIt)
{
  // Being static, the pointer can be used by the lambda below without a capture.
  static Host* ourHost = nullptr;
  ourHost = new Host;
  StartHostWith([]() { return RunHost(ourHost); });
  ASSERT_FALSE(WaitForWindow("About ZavEd", 20).empty()) << Output();
  ASSERT_TRUE(WaitForOutput("ok ", 20)) << Output();
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  EXPECT_NE(Output().find("version \"ZAVEd v0.1.0.0\""), std::string::npos) << Output();

  ClickOn("credits");
  ASSERT_TRUE(WaitForOutput("help topic 103", 10)) << Output();
  ClickOn("eula");
  ASSERT_TRUE(WaitForOutput("help topic 102", 10)) << Output();
  // Checked before OK is clicked, since either link ending the dialog would already have printed
  // this line.
  EXPECT_EQ(Output().find("about ended"), std::string::npos) << Output();
  ClickOn("ok");
  EXPECT_TRUE(WaitForOutput("about ended 1", 10)) << Output();
  EXPECT_EQ(WaitForExit(20), 0) << Output();
}
