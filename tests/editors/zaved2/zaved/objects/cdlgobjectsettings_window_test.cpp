// The "Object Editor" window on an X server of the test's own, over the
// small type database: the "Forest" button shows its three folders;
// "rock" typed into the search selects the first match in the tree
// control, unfolding the folded folder it stands in, and "Next" twice the third, as Return does in the search edit;
// the last xwd shot of the screen is kept as a PNG that Pillow checks.
#include "cdlgobjectsettingswindow.h"

#include "objecttypes_fixture.h"
#include "ui_listcontrols.h"
#include "../shell/zaved_host_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
  using D = CDlgObjectSettings;
  using A = CAvailableObjectsPage;

  class Host : public UI_AppHooks, public UI_FrameHooks
  {
  public:
    bool OnStart() override
    {
      if (!myTypes.Compile(objecttypes::TYPES, objecttypes::DATA))
        return false;
      myFrame = UI_CreateFrame("Object Host", 300, 200, this);
      myWindow = new CDlgObjectSettingsWindow(&mySource);
      if (!myWindow->Create(myFrame))
        return false;
      // Messages show as lines, so that no box waits for a click.
      myWindow->GetAvailablePage().myMessageBox = [](const char* aText, const char*) {
        fprintf(stderr, "message %s\n", aText);
      };
      UI_SetWindowRect(myWindow->GetWindow(), 40, 40, -1, -1);
      myWindow->Show(true);
      ZavedHostWindowTest::ReportEvery(200, [this]() { Report(); });
      return true;
    }
    int OnExit() override { return 0; }

    // What the tree control shows and where the controls are.
    void Report()
    {
      UI_Window w = myWindow->GetWindow();
      std::string locRoots, locChildren;
      for (int r : UI_TreeGetChildren(w, A::IDC_TREE, -1))
      {
        locRoots += UI_TreeGetItemText(w, A::IDC_TREE, r) + "|";
        for (int c : UI_TreeGetChildren(w, A::IDC_TREE, r))
          locChildren += UI_TreeGetItemText(w, A::IDC_TREE, c) + "|";
      }
      const int locSelected = UI_TreeGetSelection(w, A::IDC_TREE);
      fprintf(stderr, "state roots %s children %s selected %s; focus %d\n", locRoots.c_str(), locChildren.c_str(),
              locSelected >= 0 ? UI_TreeGetItemText(w, A::IDC_TREE, locSelected).c_str() : "-", UI_GetFocusedControl(w));
      // Whether the selected item stands in the control's rows (its folders unfolded).
      int x = 0, y = 0, locWidth = 0, locHeight = 0;
      const bool locShown = locSelected >= 0 && UI_TreeGetItemScreenRect(w, A::IDC_TREE, locSelected, &x, &y,
                                                                         &locWidth, &locHeight);
      std::string locOpen;
      for (int r : UI_TreeGetChildren(w, A::IDC_TREE, -1))
        for (int c : UI_TreeGetChildren(w, A::IDC_TREE, r))
          if (UI_TreeIsExpanded(w, A::IDC_TREE, c))
            locOpen += UI_TreeGetItemText(w, A::IDC_TREE, c) + "|";
      fprintf(stderr, "visible %s %d open %s\n",
              locSelected >= 0 ? UI_TreeGetItemText(w, A::IDC_TREE, locSelected).c_str() : "-", locShown ? 1 : 0,
              locOpen.c_str());
      for (int i = 0; i < D::BUTTON_COUNT; ++i)
      {
        UI_GetControlScreenPos(w, D::BUTTON_IDS[i], &x, &y);
        fprintf(stderr, "button%d %d %d\n", i, x + 10, y + 10);
      }
      UI_GetControlScreenPos(w, A::IDC_SEARCH, &x, &y);
      fprintf(stderr, "search %d %d\n", x + 20, y + 10);
      UI_GetControlScreenPos(w, A::IDC_NEXT, &x, &y);
      fprintf(stderr, "next %d %d\n", x + 20, y + 10);
    }

    VelmFixture myTypes;
    objecttypes::RecordingSource mySource{myTypes};
    UI_Window myFrame = nullptr;
    CDlgObjectSettingsWindow* myWindow = nullptr;
  };

  class ObjectSettingsWindowTest : public ZavedHostWindowTest
  {
  protected:
    std::string Place(const std::string& aPrefix)
    {
      const std::string l = LastLine(aPrefix + " ");
      return l.empty() ? std::string("0 0") : l.substr(aPrefix.size() + 1);
    }
    void Click(const std::string& aPrefix) { Xdo("mousemove --sync " + Place(aPrefix) + " click 1"); }
    // A click that the state shows was lost is given again.
    bool ClickUntil(const std::string& aPrefix, const std::string& aState)
    {
      for (int locTry = 0; locTry < 3; ++locTry)
      {
        Click(aPrefix);
        if (WaitForOutput(aState, 10))
          return true;
      }
      return false;
    }
  };
}

TEST_F(ObjectSettingsWindowTest, ForestShowsItsFoldersAndRockIsFound)
{
  static Host* ourHost = new Host;
  StartHostWith([]() { return RunHost(ourHost); });
  const std::string locWindow = WaitForWindow("Object Editor", 20);
  ASSERT_FALSE(locWindow.empty()) << Output();
  ASSERT_TRUE(WaitForPlaced(locWindow, "button1 ", 20)) << Output();
  ASSERT_TRUE(ClickUntil("button1", "roots Forest| children Brushes|Individuals|<Change Set>|")) << Output();
  ASSERT_TRUE(ClickUntil("button0", "roots Props| children House|rocks|rockwall|")) << Output();
  // The search edit takes the focus before the keys go.
  const std::string locFocus = "; focus " + std::to_string(A::IDC_SEARCH);
  ASSERT_TRUE(ClickUntil("search", locFocus)) << Output();
  Xdo("type --delay 80 rock");
  ASSERT_TRUE(WaitForOutput("selected Rock_Big;", 20)) << Output();
  // The first match stands in the folded folder "rocks": the search unfolds
  // it, and the selected type is shown in the control's rows.
  EXPECT_TRUE(WaitForLastLine("visible ", "visible Rock_Big 1 open rocks|", 10)) << Output();
  ASSERT_TRUE(ClickUntil("next", "selected smallrock;")) << Output();
  ASSERT_TRUE(ClickUntil("next", "selected rockwall;")) << Output();
  ASSERT_TRUE(ClickUntil("next", "message No more names containing substring 'rock' found among available types."))
    << Output();
  EXPECT_TRUE(WaitForLastLine("state ", "state roots Props|", 10)) << Output();
  EXPECT_NE(LastLine("state ").find("selected rockwall;"), std::string::npos) << Output();
  // Return in the search edit looks for the next match as "Next" does:
  // "roc" takes the first match again, Return twice the third.
  ASSERT_TRUE(ClickUntil("search", locFocus)) << Output();
  Xdo("key --delay 80 End BackSpace");
  ASSERT_TRUE(WaitForOutput("selected Rock_Big;", 20)) << Output();
  Xdo("key Return");
  ASSERT_TRUE(WaitForLastLine("state ", "state roots Props| children House|rocks|rockwall| selected smallrock;", 10))
    << Output();
  Xdo("key Return");
  ASSERT_TRUE(WaitForLastLine("state ", "state roots Props| children House|rocks|rockwall| selected rockwall;", 10))
    << Output();

  // The screen as xwd shows it, kept as a PNG by Pillow.
  const std::string locXwd = testing::TempDir() + "object_editor.xwd";
  const std::string locShot = testing::TempDir() + "object_editor.png";
  ZavRunCommand("DISPLAY=" + myServer->Display() + " /usr/bin/xwd -silent -root -out " + locXwd);
  int locStatus = -1;
  const std::string locPng = ZavRunCommand("/usr/bin/python3 " + std::string(getenv("ZAV_TEST_SOURCE_DIR")) +
                                             "/editors/zaved2/zaved/view_shot.py png " + locXwd + " " + locShot +
                                             " 2>&1",
                                           &locStatus);
  ASSERT_EQ(locStatus, 0) << locPng;
  const std::string locOut = ZavRunCommand(
    "/usr/bin/python3 -c \"from PIL import Image; import sys; i=Image.open(sys.argv[1]).convert('L'); "
    "e=i.getextrema(); print(i.size, e); sys.exit(0 if e[0] < e[1] else 1)\" " + locShot + " 2>&1",
    &locStatus);
  EXPECT_EQ(locStatus, 0) << locOut;
}
