// The "Preferences" window's Controls page on an X server of the test's own
// over three shortcuts of the test's own (listed as the settings keep them): a click on a row's key makes it
// wait ("<press key>"); Shift alone leaves it waiting; a key already used
// with the row's modifiers is refused with the page's box; a free key
// becomes the shortcut; Close ends the run. On the editor library with a
// new map, the buttons along the top change the page; the Texture Generation
// and General pages' controls write their options as they are used.
#include "cdlgpreferenceswindow.h"

#include "../../controls/velmfixture.h"
#include "../../toolwindows/shortcutsfixture.h"
#include "edc_settingsmanager.h"
#include "os_registrystore.h"
#include "ui_invoke.h"
#include "ui_listcontrols.h"
#include "zavedcontrolsbox.h"
#include "zavedfacade.h"
#include "../zaved_host_fixture.h"
#include "../../../zavedlib/world/zavedworld_fixture.h"

#include <cstdio>
#include <sstream>

namespace
{

  // Two hosts run the same Preferences window, this one over three compiled shortcuts and the
  // later one over an editor library with a new world. Each host opens the window modally from the
  // UI loop and, on a 200 ms timer, prints what the controls show and where they are. The tests
  // read those lines, click at the printed positions and wait until the last line of a kind has
  // the expected text. Printed lines are thus the contract between host and test, so a changed
  // format must be changed on both sides.
  class Host : public UI_AppHooks, public UI_FrameHooks
  {
  public:
    bool OnStart() override
    {
      // The folder is set before the settings manager is created, so that its registry entries lie
      // in the fixture's own directory.
      OS_RegistryStore::SetFolder(myVelm.myDir.File("registry").c_str());
      // The order matters: Find needs the compiled data, and the short circuit skips Create when
      // the compile fails. Returning false gives up the start.
      if (!myVelm.Compile(ShortcutsFixture::ourTypes, ShortcutsFixture::ourData) ||
          !EDC_SettingsManager::Create("SOFTWARE\\Korvane\\ZAVEd", myVelm.Find("myToolsAndCommands"),
                                       myVelm.Find("myDefaultOptions"), nullptr))
        return false;
      // Takes the place of the message box: the text goes to the output and 0 comes back at once,
      // so no second window waits for an answer.
      ZavedControlsBox::SetBoxFunction([](const char* aText, const char*, int) {
        fprintf(stderr, "box %s\n", aText);
        return 0;
      });
      CCommandsPage::SetChangedFunction([] { fprintf(stderr, "shortcuts changed\n"); });
      myFrame = UI_CreateFrame("Preferences Host", 600, 400, this);
      // The parent stays hidden: a window manager may stack a frame shown
      // just before its tool window above it.
      UI_InvokeLater([this]() { Run(); });
      return true;
    }
    int OnExit() override
    {
      // Run has returned by now, so the window that used the settings is gone before they are.
      EDC_SettingsManager::Destroy();
      return 0;
    }
    void Run()
    {
      CDlgPreferencesWindow locWindow(myFrame);
      // The window lives on this stack frame. The pointer is set for the reports and cleared once
      // DoModal returns, so a later timer call does not touch a dead object.
      myWindow = &locWindow;
      // Started before DoModal, which does not return until the window closes.
      ZavedHostWindowTest::ReportEvery(200, []() { ourReport(); });
      fprintf(stderr, "ended %d\n", locWindow.DoModal());
      myWindow = nullptr;
      UI_DestroyWindow(myFrame);
    }
    void Report()
    {
      // A report may come before the window exists or after it has ended; it then prints nothing.
      if (!myWindow || !myWindow->GetWindow())
        return;
      UI_Window w = myWindow->GetWindow();
      const int L = CCommandsPage::LIST_ID;
      std::string locRows;
      // One line holds all rows, joined by "; ", each as name/modifier/key, for example
      // "Smooth/None/<press key>". A single comparison therefore also shows that the other rows
      // stayed as they were.
      for (int i = 0; i < UI_ListGetRowCount(w, L); ++i)
        locRows += (i ? "; " : "") + UI_ListGetText(w, L, i, 0) + "/" + UI_ListGetText(w, L, i, 1) + "/" +
                   UI_ListGetText(w, L, i, 2);
      fprintf(stderr, "rows %s\n", locRows.c_str());
      int x = 0, y = 0, width = 0, height = 0;
      // Row 1 is Smooth, between Ruler and Undo. The line is printed only when the cell has a
      // rectangle, and the test waits for it before it clicks.
      if (UI_ListGetCellScreenRect(w, L, 1, CCommandsPage::KEY_COLUMN, &x, &y, &width, &height))
        fprintf(stderr, "smooth key at %d %d %d %d\n", x, y, width, height);
    }
    // Only declared here, since its body needs ourHost, which is defined after the class.
    static void ourReport();

    VelmFixture myVelm;
    UI_Window myFrame = nullptr;
    CDlgPreferencesWindow* myWindow = nullptr;
  };

  Host* ourHost = nullptr;
  void Host::ourReport() { ourHost->Report(); }

  class PreferencesWindowTest : public ZavedHostWindowTest
  {
  protected:
  };
}

TEST_F(PreferencesWindowTest, WaitingRowRefusesShiftAloneAndUsedKeysAndTakesAFreeOne)
{
  ourHost = new Host;
  StartHostWith([]() { return RunHost(ourHost); });
  const std::string locWindow = WaitForWindow("Preferences", 20);
  ASSERT_FALSE(locWindow.empty()) << Output();
  ASSERT_TRUE(WaitForOutput("smooth key at ", 20)) << Output();
  // The expected key texts come from the function that names keys, so the test does not depend on
  // how a key is spelled.
  const std::string s = EDC_SettingsManager::GetKeyName(83), r = EDC_SettingsManager::GetKeyName(82);
  const std::string z = EDC_SettingsManager::GetKeyName(90), q = EDC_SettingsManager::GetKeyName(81);
  ASSERT_TRUE(WaitForLastLine("rows ", "rows Ruler/Shift/" + r + "; Smooth/None/" + s + "; Undo/Ctrl/" + z)) << LastLine("rows ");

  const std::string locText = Output();
  int x = 0, y = 0, width = 0, height = 0;
  // Takes the newest position by searching from the end; 14 is the length of "smooth key at ".
  std::istringstream(locText.substr(locText.rfind("smooth key at ") + 14)) >> x >> y >> width >> height;
  // A click the loaded X server lost leaves the row as it was: click again.
  const std::string locWaiting = "rows Ruler/Shift/" + r + "; Smooth/None/<press key>; Undo/Ctrl/" + z;
  bool locWaitingFlag = false;
  for (int locTry = 0; locTry < 3 && !locWaitingFlag; ++locTry)
  {
    Xdo("mousemove --sync " + std::to_string(x + width / 2) + " " + std::to_string(y + height / 2) + " click 1");
    locWaitingFlag = WaitForLastLine("rows ", locWaiting, 10);
  }
  ASSERT_TRUE(locWaitingFlag) << LastLine("rows ");
  Xdo("key --delay 80 Shift_L");
  // S without a modifier was Smooth's own key before the click, so even the row's former key
  // counts as used.
  Xdo("key --delay 80 s");
  // Longer than two report intervals, so that the next check reads rows printed after the keys and
  // not an older line that looks the same.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_TRUE(WaitForLastLine("rows ", locWaiting)) << LastLine("rows ");
  EXPECT_NE(Output().find("box Shortcut key already used with current modifier!"), std::string::npos) << Output();
  // Must be checked before Q is pressed, as the output only grows and the accepted key prints this
  // line.
  EXPECT_EQ(Output().find("shortcuts changed"), std::string::npos) << Output();
  Xdo("key --delay 80 q");
  EXPECT_TRUE(WaitForLastLine("rows ", "rows Ruler/Shift/" + r + "; Smooth/None/" + q + "; Undo/Ctrl/" + z)) << LastLine("rows ");
  EXPECT_TRUE(WaitForOutput("shortcuts changed", 5)) << Output();
  Key(locWindow, "alt+F4");
  EXPECT_TRUE(WaitForOutput("ended 2", 10)) << Output();
}

namespace
{
  using T = CTextureGenerationOptionsPage;
  using G = CGeneralOptionsPage;

  // Prints the stored options and the state of the controls as separate lines, so the test can
  // tell a control that merely looks changed from an option that was written.
  class OptionsHost : public UI_AppHooks, public UI_FrameHooks
  {
  public:
    // Keeps a reference only, so the fixture must outlive the host.
    explicit OptionsHost(ZavedWorldFixture& aFixture) : myFixture(aFixture) {}
    bool OnStart() override
    {
      if (!myFixture.StartEditor() || !(myWorld = myFixture.NewWorld("Demo")))
        return false;
      ZavedFacade* f = ZavedFacade::GetInstance();
      f->SetOpenWorld(myWorld);
      // These values are set before the window is made and must show up in its controls: the first
      // "page" line is expected to read low 1, high 0, camera 1 and edit "8".
      f->SetOption("myLayerSurfaceImageCapMB", 8);
      f->SetOption("myRenderInHighEndFlag", false);
      f->SetOption("myCameraFollowGroundFlag", true);
      myFrame = UI_CreateFrame("Options Host", 600, 400, this);
      UI_InvokeLater([this]() { Run(); });
      return true;
    }
    int OnExit() override { return 0; }
    void Run()
    {
      CDlgPreferencesWindow locWindow(myFrame);
      myWindow = &locWindow;
      ZavedHostWindowTest::ReportEvery(200, [this]() { Report(); });
      fprintf(stderr, "ended %d\n", locWindow.DoModal());
      myWindow = nullptr;
      // With myWindow cleared, Report prints the options and then returns, which gives a line for
      // the state after closing.
      Report();
      UI_DestroyWindow(myFrame);
    }
    void Report()
    {
      ZavedFacade* f = ZavedFacade::GetInstance();
      // Starts at -1 so that an option that could not be read differs from 0, the value expected
      // for an edit without a number.
      int locCap = -1;
      bool locHigh = false, locCamera = false;
      f->GetOption("myLayerSurfaceImageCapMB", locCap);
      f->GetOption("myRenderInHighEndFlag", locHigh);
      f->GetOption("myCameraFollowGroundFlag", locCamera);
      fprintf(stderr, "options cap %d high %d camera %d\n", locCap, int(locHigh), int(locCamera));
      if (!myWindow || !myWindow->GetWindow())
        return;
      UI_Window w = myWindow->GetWindow();
      // One control stands for each page, so the three digits tell which page is visible: "shown
      // 010" means that only the control of page 1 is shown.
      fprintf(stderr, "page %d shown %d%d%d low %d high %d camera %d edit \"%s\"\n", myWindow->GetPage(),
              int(UI_IsControlShown(w, CCommandsPage::LIST_ID)), int(UI_IsControlShown(w, T::IDC_HIGH_END)),
              int(UI_IsControlShown(w, G::IDC_CAMERA_FOLLOWS_GROUND)), int(UI_IsControlChecked(w, T::IDC_LOW_END)),
              int(UI_IsControlChecked(w, T::IDC_HIGH_END)), int(UI_IsControlChecked(w, G::IDC_CAMERA_FOLLOWS_GROUND)),
              UI_GetControlText(w, T::IDC_SURFACE_THUMBNAIL_CAP).c_str());
      // The full stop ends the number. Expected lines may be just the beginning of a printed one,
      // so without it focus 10 would also match focus 101.
      fprintf(stderr, "focus %d.\n", UI_GetFocusedControl(w));
      for (int locId : {CDlgPreferencesWindow::IDC_PAGE_BUTTON + 1, CDlgPreferencesWindow::IDC_PAGE_BUTTON + 2,
                        int(T::IDC_SURFACE_THUMBNAIL_CAP), int(T::IDC_HIGH_END), int(G::IDC_CAMERA_FOLLOWS_GROUND)})
      {
        int x = 0, y = 0;
        UI_GetControlScreenPos(w, locId, &x, &y);
        fprintf(stderr, "at %d: %d %d\n", locId, x, y);
      }
    }
    ZavedWorldFixture& myFixture;
    ZavedWorld* myWorld = nullptr;
    UI_Window myFrame = nullptr;
    CDlgPreferencesWindow* myWindow = nullptr;
  };

  class PreferencesOptionsWindowTest : public ZavedHostWindowTest
  {
  protected:
    void SetUp() override
    {
      ZavedHostWindowTest::SetUp();
      // The base class may have skipped the test, and then no world is built.
      if (!IsSkipped())
      {
        ASSERT_TRUE(myFixture.BuildWorld());
      }
    }
    // Clicks 20 right of and 12 below the control's last reported position, so a control at 100,
    // 50 is clicked at 120, 62. A line "at <id>: " must already be in the output. The pause is
    // longer than one report interval.
    void ClickControl(int anId)
    {
      const std::string locKey = "at " + std::to_string(anId) + ": ";
      int x = 0, y = 0;
      std::istringstream(LastLine(locKey).substr(locKey.size())) >> x >> y;
      Xdo("mousemove --sync " + std::to_string(x + 20) + " " + std::to_string(y + 12) + " click 1");
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    // Clicks control anId until the last line starting with aPrefix reads
    // aLine; for controls a second click leaves as the first did (page
    // buttons, edits), so that a click the loaded X server lost is repeated.
    bool ClickControlUntil(int anId, const std::string& aPrefix, const std::string& aLine)
    {
      for (int locTry = 0; locTry < 3; ++locTry)
      {
        ClickControl(anId);
        if (WaitForLastLine(aPrefix, aLine, 10))
          return true;
      }
      return false;
    }
    ZavedWorldFixture myFixture;
  };
}

TEST_F(PreferencesOptionsWindowTest, ThePageButtonsChangeThePageAndEachControlWritesItsOptionAtOnce)
{
  static OptionsHost* ourOptionsHost = nullptr;
  // The host is reached through a static pointer because the lambda passed on captures nothing.
  ourOptionsHost = new OptionsHost(myFixture);
  StartHostWith([]() { return RunHost(ourOptionsHost); });
  const std::string locWindow = WaitForWindow("Preferences", 30);
  ASSERT_FALSE(locWindow.empty()) << Output();
  ASSERT_TRUE(WaitForLastLine("page ", "page 0 shown 100 low 1 high 0 camera 1 edit \"8\"")) << LastLine("page ");
  ASSERT_TRUE(ClickControlUntil(CDlgPreferencesWindow::IDC_PAGE_BUTTON + 1, "page ", "page 1 shown 010"))
      << LastLine("page ");
  // The limit edit: its text replaced by a letter leaves no number (0).
  Xdo("windowactivate --sync " + locWindow);
  // Keys typed before the click has moved the focus would go elsewhere.
  ASSERT_TRUE(ClickControlUntil(T::IDC_SURFACE_THUMBNAIL_CAP, "focus ",
                                "focus " + std::to_string(int(T::IDC_SURFACE_THUMBNAIL_CAP)) + "."))
      << LastLine("focus ");
  // Selecting everything first removes the old 8, so the edit ends as "24". No Return follows: the
  // option must change by typing alone.
  Xdo("key --delay 80 ctrl+a BackSpace 2 4");
  EXPECT_TRUE(WaitForLastLine("options ", "options cap 24 high 0")) << LastLine("options ");
  Xdo("key --delay 80 ctrl+a x");
  EXPECT_TRUE(WaitForLastLine("options ", "options cap 0 high 0")) << LastLine("options ");
  ClickControl(T::IDC_HIGH_END);
  EXPECT_TRUE(WaitForLastLine("options ", "options cap 0 high 1 camera 1")) << LastLine("options ");
  // Low was checked at the start, so this also shows that checking one of the two unchecks the
  // other.
  EXPECT_TRUE(WaitForLastLine("page ", "page 1 shown 010 low 0 high 1")) << LastLine("page ");
  ASSERT_TRUE(ClickControlUntil(CDlgPreferencesWindow::IDC_PAGE_BUTTON + 2, "page ", "page 2 shown 001"))
      << LastLine("page ");
  ClickControl(G::IDC_CAMERA_FOLLOWS_GROUND);
  // The first two values were written on the page before, so they must have survived the page
  // change.
  EXPECT_TRUE(WaitForLastLine("options ", "options cap 0 high 1 camera 0")) << LastLine("options ");
  // Closing keeps every change.
  Key(locWindow, "alt+F4");
  EXPECT_TRUE(WaitForOutput("ended 2", 10)) << Output();
  EXPECT_TRUE(WaitForLastLine("options ", "options cap 0 high 1 camera 0")) << LastLine("options ");
}
