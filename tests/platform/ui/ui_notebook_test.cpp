// A tool window's notebook on an X server of the test's own: controls added
// while a page is the host stand on that page (below the tabs); a page
// chosen from code reaches no hook, a click on a tab does (once) and shows
// its page; a host that is no page is refused.
#include "../../editors/zaved2/zaved/shell/zaved_host_fixture.h"

#include "ui_controls.h"
#include "ui_invoke.h"

#include <cstdio>

namespace
{
  enum
  {
    ID_BOOK = 20,
    ID_FIRST_EDIT = 21,
    ID_SECOND_BUTTON = 22,
    ID_OUTSIDE = 23,
  };

  class Host : public UI_AppHooks, public UI_ToolWindowHooks
  {
  public:
    bool OnStart() override
    {
      myWindow = UI_CreateToolWindow(nullptr, "Notebook Host", 400, 300, UI_TOOL_CAPTION, this);
      const bool locMade =
        UI_AddControl(myWindow, UI_CONTROL_NOTEBOOK, ID_BOOK, 0, 0, 400, 260, "") &&
        UI_NotebookAddPage(myWindow, ID_BOOK, "First") == 0 && UI_NotebookAddPage(myWindow, ID_BOOK, "Second") == 1 &&
        !UI_SetControlHost(myWindow, ID_BOOK, 2) && UI_SetControlHost(myWindow, ID_BOOK, 0) &&
        UI_AddControl(myWindow, UI_CONTROL_EDIT, ID_FIRST_EDIT, 10, 10, 120, 24, "one") &&
        UI_SetControlHost(myWindow, ID_BOOK, 1) &&
        UI_AddControl(myWindow, UI_CONTROL_BUTTON, ID_SECOND_BUTTON, 10, 10, 120, 24, "two") &&
        UI_SetControlHost(myWindow, 0, -1) &&
        UI_AddControl(myWindow, UI_CONTROL_BUTTON, ID_OUTSIDE, 10, 266, 120, 28, "outside");
      fprintf(stderr, "made %d pages %d titles %s %s\n", int(locMade), UI_NotebookGetPageCount(myWindow, ID_BOOK),
              UI_NotebookGetPageTitle(myWindow, ID_BOOK, 0).c_str(), UI_NotebookGetPageTitle(myWindow, ID_BOOK, 1).c_str());
      // From code: the second page, then the first again; no hook hears it.
      UI_NotebookSelect(myWindow, ID_BOOK, 1);
      UI_NotebookSelect(myWindow, ID_BOOK, 0);
      UI_ShowWindow(myWindow, true);
      ZavedHostWindowTest::ReportEvery(200, [this]() { Report(); });
      return true;
    }
    int OnExit() override { return 0; }
    void Report()
    {
      int x = -1, y = -1, ex = 0, ey = 0, bx = 0, by = 0, ox = 0, oy = 0;
      UI_NotebookGetTabScreenPoint(myWindow, ID_BOOK, 1, &x, &y);
      UI_GetControlScreenPos(myWindow, ID_FIRST_EDIT, &ex, &ey);
      UI_GetControlScreenPos(myWindow, ID_SECOND_BUTTON, &bx, &by);
      UI_GetControlScreenPos(myWindow, ID_OUTSIDE, &ox, &oy);
      // Where the pages' controls stand in the client area (the outside button at y 266).
      fprintf(stderr, "state page %d notes %d; below tabs %d %d; tab %d %d\n", UI_NotebookGetSelection(myWindow, ID_BOOK),
              myNotes, int(ey - (oy - 266) > 20), int(by - (oy - 266) > 20), x, y);
    }
    void OnControl(int aControlId, int aNote) override
    {
      if (aControlId == ID_BOOK && aNote == UI_NOTE_SELECTED)
        ++myNotes;
    }
    UI_Window myWindow = nullptr;
    int myNotes = 0;
  };

  class NotebookWindowTest : public ZavedHostWindowTest
  {
  };
}

TEST_F(NotebookWindowTest, PagesHoldTheirControlsAndOnlyTheUsersTabClickIsHeard)
{
  static Host* ourHost = new Host;
  StartHostWith([]() { return RunHost(ourHost); });
  ASSERT_FALSE(WaitForWindow("Notebook Host", 30).empty()) << Output();
  ASSERT_TRUE(WaitForOutput("made 1 pages 2 titles First Second", 10)) << Output();
  ASSERT_TRUE(WaitForLastLine("state ", "state page 0 notes 0; below tabs 1 1;", 10)) << Output();
  for (int i = 0; i < 3 && !WaitForLastLine("state ", "state page 1", i ? 4 : 0); ++i)
  {
    int x = -1, y = -1;
    const std::string l = LastLine("state ");
    std::sscanf(l.c_str() + l.find("tab "), "tab %d %d", &x, &y);
    Xdo("mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " click 1");
  }
  EXPECT_TRUE(WaitForLastLine("state ", "state page 1 notes 1; below tabs 1 1;", 10)) << Output();
}
