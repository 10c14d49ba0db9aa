// The tool windows' trees, lists and bitmap picker on an X server of the
// test's own: what code sets reaches no hook, what the user does with the
// pointer and the keys does (with the item, row and column), the picker's
// pictures are drawn with magenta left out (read back from a screenshot by
// Pillow), and a tool window runs modally until a button ends it.
#include "../../editors/zaved2/zaved/shell/zaved_host_fixture.h"

#include "ui_controls.h"
#include "ui_invoke.h"
#include "ui_keys.h"
#include "ui_listcontrols.h"

#include <cstdio>
#include <sstream>

namespace
{
  enum
  {
    ID_TREE = 10,
    ID_CHECK_TREE = 11,
    ID_LIST = 12,
    ID_PICKER = 13,
    ID_END = 14,
  };

  class Host : public UI_AppHooks, public UI_ToolWindowHooks
  {
  public:
    bool OnStart() override
    {
      myWindow = UI_CreateToolWindow(nullptr, "Lists Host", 600, 400, UI_TOOL_CAPTION, this);
      UI_AddControl(myWindow, UI_CONTROL_TREE, ID_TREE, 0, 0, 200, 200, "");
      UI_AddControl(myWindow, UI_CONTROL_CHECK_TREE, ID_CHECK_TREE, 200, 0, 200, 200, "");
      UI_AddControl(myWindow, UI_CONTROL_LIST, ID_LIST, 0, 200, 400, 200, "");
      UI_AddControl(myWindow, UI_CONTROL_BITMAP_COMBO, ID_PICKER, 410, 10, 180, 40, "");
      UI_AddControl(myWindow, UI_CONTROL_BUTTON, ID_END, 410, 300, 120, 30, "End");
      // a (b, c), d (e)
      const int a = UI_TreeAddItem(myWindow, ID_TREE, -1, "a");
      UI_TreeAddItem(myWindow, ID_TREE, a, "b");
      UI_TreeAddItem(myWindow, ID_TREE, a, "c");
      const int d = UI_TreeAddItem(myWindow, ID_TREE, -1, "d");
      UI_TreeAddItem(myWindow, ID_TREE, d, "e");
      UI_TreeExpand(myWindow, ID_TREE, a);
      UI_TreeSelect(myWindow, ID_TREE, 2);
      for (const char* locName : {"area 1", "area 2"})
        UI_TreeSetChecked(myWindow, ID_CHECK_TREE, UI_TreeAddItem(myWindow, ID_CHECK_TREE, -1, locName), true);
      UI_ListAddColumn(myWindow, ID_LIST, "On", 40, UI_LIST_CHECK);
      UI_ListAddColumn(myWindow, ID_LIST, "Command", 200, UI_LIST_TEXT);
      UI_ListAddColumn(myWindow, ID_LIST, "Modifier", 120, UI_LIST_CHOICE, {"None", "Shift", "Ctrl"});
      for (const char* locName : {"Undo", "Redo", "Save"})
      {
        const int locRow = UI_ListAddRow(myWindow, ID_LIST);
        UI_ListSetText(myWindow, ID_LIST, locRow, 1, locName);
        UI_ListSetText(myWindow, ID_LIST, locRow, 2, "None");
        UI_ListSetChecked(myWindow, ID_LIST, locRow, 0, locRow == 1);
      }
      UI_ListSelect(myWindow, ID_LIST, 0);
      // Red with a magenta border, and blue.
      std::vector<uint32_t> locRed(16 * 16, 0xFF0000), locBlue(16 * 16, 0x0000FF);
      for (int i = 0; i < 16; ++i)
        locRed[size_t(i)] = locRed[size_t(15 * 16 + i)] = locRed[size_t(i * 16)] = locRed[size_t(i * 16 + 15)] = 0xFF00FF;
      UI_BitmapComboAdd(myWindow, ID_PICKER, "red", locRed.data(), 16, 16);
      UI_BitmapComboAdd(myWindow, ID_PICKER, "blue", locBlue.data(), 16, 16);
      UI_ComboSelect(myWindow, ID_PICKER, 0);
      UI_ShowWindow(myWindow, true);
      UI_InvokeLater([this]() { Report(); });
      // The places again once the window manager has placed the window.
      ZavedHostWindowTest::ReportEvery(300, [this]() { ReportPlaces(); });
      return true;
    }
    int OnExit() override { return 0; }

    // What the parent needs to point at, and the state code made.
    void Report()
    {
      fprintf(stderr, "tree selection %d expanded %d %d; checked %d %d; list rows %d sel %d check %d %d; picker %d/%d\n",
              UI_TreeGetSelection(myWindow, ID_TREE), int(UI_TreeIsExpanded(myWindow, ID_TREE, 0)),
              int(UI_TreeIsExpanded(myWindow, ID_TREE, 3)), int(UI_TreeIsChecked(myWindow, ID_CHECK_TREE, 0)),
              int(UI_TreeIsChecked(myWindow, ID_CHECK_TREE, 1)), UI_ListGetRowCount(myWindow, ID_LIST),
              UI_ListGetSelection(myWindow, ID_LIST), int(UI_ListIsChecked(myWindow, ID_LIST, 0, 0)),
              int(UI_ListIsChecked(myWindow, ID_LIST, 1, 0)), UI_ComboGetSelection(myWindow, ID_PICKER),
              UI_ComboGetCount(myWindow, ID_PICKER));
      ReportPlaces();
      fprintf(stderr, "ready\n");
    }
    void ReportPlaces()
    {
      int x = 0, y = 0, w = 0, h = 0;
      if (UI_TreeGetItemScreenRect(myWindow, ID_TREE, 3, &x, &y, &w, &h))
        fprintf(stderr, "rect d %d %d %d %d\n", x, y, w, h);
      if (UI_ListGetCellScreenRect(myWindow, ID_LIST, 2, 0, &x, &y, &w, &h))
        fprintf(stderr, "rect check %d %d %d %d\n", x, y, w, h);
      if (UI_ListGetCellScreenRect(myWindow, ID_LIST, 2, 1, &x, &y, &w, &h))
        fprintf(stderr, "rect save %d %d %d %d\n", x, y, w, h);
      UI_GetControlScreenPos(myWindow, ID_PICKER, &x, &y);
      fprintf(stderr, "rect picker %d %d\n", x, y);
      UI_GetControlScreenPos(myWindow, ID_END, &x, &y);
      fprintf(stderr, "rect end %d %d\n", x, y);
    }

    void OnControl(int aControlId, int aNote) override
    {
      fprintf(stderr, "control %d note %d\n", aControlId, aNote);
      if (aControlId == ID_END && UI_IsToolWindowModal(myWindow))
        UI_EndToolWindowModal(myWindow, 7);
      else if (aControlId == ID_END)
        UI_InvokeLater([this]() {
          fprintf(stderr, "modal ended %d\n", UI_RunToolWindowModal(myWindow));
          // Shown again for what follows; hidden by the end of the run.
          UI_ShowWindow(myWindow, true);
        });
    }
    void OnItem(int aControlId, int aNote, int anItem, int aColumn) override
    {
      fprintf(stderr, "item %d note %d at %d %d", aControlId, aNote, anItem, aColumn);
      if (aControlId == ID_TREE)
        fprintf(stderr, " \"%s\"", UI_TreeGetItemText(myWindow, ID_TREE, anItem).c_str());
      if (aControlId == ID_LIST && aNote == UI_NOTE_CHECKED)
        fprintf(stderr, " now %d", int(UI_ListIsChecked(myWindow, ID_LIST, anItem, aColumn)));
      fprintf(stderr, "\n");
      // Folders fill their children when they open: e gets a child.
      if (aControlId == ID_TREE && aNote == UI_NOTE_EXPANDING && anItem == 3)
      {
        UI_TreeDeleteChildren(myWindow, ID_TREE, 3);
        const int e = UI_TreeAddItem(myWindow, ID_TREE, 3, "e2");
        fprintf(stderr, "refilled %d; old e %d; children %d\n", e, int(UI_TreeHasItem(myWindow, ID_TREE, 4)),
                int(UI_TreeGetChildren(myWindow, ID_TREE, 3).size()));
      }
    }
    bool OnListKey(int aControlId, int aVirtualKey, int someModifiers) override
    {
      fprintf(stderr, "key %d %d mods %d\n", aControlId, aVirtualKey, someModifiers);
      return aVirtualKey == UI_VK_F1 + 4;
    }

    UI_Window myWindow = nullptr;
  };

  class ListControlsTest : public ZavedHostWindowTest
  {
  protected:
    // The four numbers after aName in the host's report.
    bool Rect(const std::string& aName, int (&someValues)[4])
    {
      const std::string locText = Output();
      const size_t p = locText.rfind("rect " + aName + " ");
      if (p == std::string::npos)
        return false;
      std::istringstream locIn(locText.substr(p + 6 + aName.size()));
      for (int& locValue : someValues)
        locValue = 0;
      locIn >> someValues[0] >> someValues[1] >> someValues[2] >> someValues[3];
      return true;
    }
    void Click(int anX, int aY, int aCount = 1)
    {
      Xdo("mousemove --sync " + std::to_string(anX) + " " + std::to_string(aY) + " click --repeat " +
          std::to_string(aCount) + " --delay 80 1");
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
  };
}

TEST_F(ListControlsTest, CodeIsSilentAndTheUsersPointerAndKeysReachTheHooks)
{
  static Host ourHost;
  StartHostWith([]() { return RunHost(&ourHost); });
  ASSERT_TRUE(WaitForOutput("ready", 30)) << Output();
  const std::string locWindow = WaitForWindow("Lists Host", 30);
  ASSERT_FALSE(locWindow.empty()) << Output();
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  // The state code made, and not one note for it.
  EXPECT_NE(Output().find("tree selection 2 expanded 1 0; checked 1 1; list rows 3 sel 0 check 0 1; picker 0/2"),
            std::string::npos)
    << Output();
  EXPECT_EQ(Output().find("note"), std::string::npos) << Output();

  // The pointer: selecting d, then its children opened by the keyboard and
  // refilled by the hook; the new child gets a new number.
  int d[4], check[4], save[4], picker[4], end[4];
  ASSERT_TRUE(Rect("d", d) && Rect("check", check) && Rect("save", save) && Rect("picker", picker) &&
              Rect("end", end))
    << Output();
  Click(d[0] + d[2] / 2, d[1] + d[3] / 2);
  EXPECT_TRUE(WaitForOutput("item 10 note 3 at 3 -1 \"d\"", 5)) << Output();
  Xdo("key --delay 80 shift+Right");
  EXPECT_TRUE(WaitForOutput("item 10 note 5 at 3 -1 \"d\"", 5)) << Output();
  EXPECT_TRUE(WaitForOutput("refilled 5; old e 0; children 1", 5)) << Output();

  // The list: the check cell of the third row toggles it; a key on the
  // selected row arrives with its virtual-key number and modifiers.
  Click(check[0] + check[2] / 2, check[1] + check[3] / 2);
  EXPECT_TRUE(WaitForOutput("item 12 note 6 at 2 0 now 1", 5)) << Output();
  Click(save[0] + save[2] / 2, save[1] + save[3] / 2);
  EXPECT_TRUE(WaitForOutput("item 12 note 3 at 2 -1", 5)) << Output();
  Xdo("key --delay 80 ctrl+F5");
  EXPECT_TRUE(WaitForOutput("key 12 116 mods 2", 5)) << Output();
  Click(save[0] + save[2] / 2, save[1] + save[3] / 2, 2);
  EXPECT_TRUE(WaitForOutput("item 12 note 8 at 2 -1", 5)) << Output();

  // The picker's red entry: red inside, and none of its magenta border.
  const std::string locShot = testing::TempDir() + "listcontrols_" + std::to_string(getpid()) + ".png";
  int locStatus = -1;
  ZavRunCommand("DISPLAY=" + myServer->Display() + " /usr/bin/import -window root " + locShot, &locStatus);
  ASSERT_EQ(locStatus, 0);
  const std::string locScript =
    "import sys; from PIL import Image; im = Image.open(sys.argv[1]).convert('RGB'); x, y = int(sys.argv[2]), "
    "int(sys.argv[3]); px = [im.getpixel((i, j)) for i in range(x, x + 180) for j in range(y, y + 40)]; "
    "print('red', sum(1 for p in px if p[0] > 200 and p[1] < 60 and p[2] < 60), 'magenta', "
    "sum(1 for p in px if p[0] > 200 and p[1] < 60 and p[2] > 200))";
  const std::string locCounts = ZavRunCommand("/usr/bin/python3 -c \"" + locScript + "\" " + locShot + " " +
                                              std::to_string(picker[0]) + " " + std::to_string(picker[1]));
  int locRed = -1, locMagenta = -1;
  ASSERT_EQ(sscanf(locCounts.c_str(), "red %d magenta %d", &locRed, &locMagenta), 2) << locCounts;
  EXPECT_GE(locRed, 14 * 14) << locCounts;
  EXPECT_EQ(locMagenta, 0) << locCounts;
  unlink(locShot.c_str());

  // Modal: a click on End runs the window modally, the next ends the run with 7.
  Click(end[0] + 20, end[1] + 10);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Click(end[0] + 20, end[1] + 10);
  EXPECT_TRUE(WaitForOutput("modal ended 7", 5)) << Output();
}
