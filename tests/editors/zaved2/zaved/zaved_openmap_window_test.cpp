// The Open Map dialog driven by the mouse: "&Open" at once opens the first
// map, selected when the dialog opens; a click on a map's row takes that
// map's name (the row selected before is left) and "&Open" opens it, a
// double click on a row opens that map at once; the dialog stands at the
// top-left corner of the main frame's view, 20 pixels higher, each time it
// opens, wherever it was moved before, in the same run and in the next one
// (its place is not a remembered window's).
#include "zaved_window_fixture.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace
{
  // The dialog's client size and where its controls lie in it.
  const int locClientWidth = 440;
  const int locClientHeight = 330;
  const int locListLeft = 10, locListTop = 10;
  // The "&Open" and Cancel buttons' centres.
  const int locOpenX = locClientWidth - 196 + 45, locButtonY = locClientHeight - 40 + 15;
  const int locCancelX = locClientWidth - 100 + 45;
}

class OpenMapMouseWindowTest : public ZavedWindowTest
{
protected:
  // Two maps made by runs 0 and 1 of the editor.
  bool MakeTwoMaps() { return MakeMapAndQuit(0, "test_map") && MakeMapAndQuit(1, "alpha_map"); }

  // With editor anIndex up: Open Map from the frame aFrameTitle, the dialog
  // shown with its list filled; the dialog's window.
  std::string OpenTheDialog(int anIndex, const std::string& aFrameTitle)
  {
    const std::string locFrame = WaitForWindow(aFrameTitle);
    EXPECT_FALSE(locFrame.empty()) << Report(anIndex);
    if (locFrame.empty())
      return "";
    const size_t locShown = Count(anIndex, "Open Map shows view");
    Key(locFrame, "ctrl+o");
    const std::string locDialog = WaitForWindowConfirming("Open Map", 30);
    EXPECT_FALSE(locDialog.empty()) << Report(anIndex);
    for (int i = 0; i < 100 && Count(anIndex, "Open Map shows view") <= locShown; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // The dialog is placed again once the window manager has placed it.
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    return locDialog;
  }

  // The names the dialog listed at its first opening, in the list's order.
  std::vector<std::string> ListedNames(int anIndex) const
  {
    std::istringstream locText(ZavReadFile(Output(anIndex)));
    std::vector<std::string> locNames;
    std::string locLine;
    const std::string locLead = "Open Map lists \"";
    while (std::getline(locText, locLine))
      if (locLine.compare(0, locLead.size(), locLead) == 0)
      {
        const std::string locName = locLine.substr(locLead.size(), locLine.find("    ") - locLead.size());
        if (std::find(locNames.begin(), locNames.end(), locName) != locNames.end())
          break;
        locNames.push_back(locName);
      }
    return locNames;
  }

  // The middle of row aRow of the report view in the dialog's client area:
  // the column headers, then one row per map.
  static int RowY(int aRow) { return locListTop + 35 + 23 * aRow; }

  size_t Count(int anIndex, const std::string& aText) const
  {
    const std::string locText = ZavReadFile(Output(anIndex));
    size_t locFound = 0;
    for (size_t p = locText.find(aText); p != std::string::npos; p = locText.find(aText, p + 1))
      ++locFound;
    return locFound;
  }

  // The top-left corner of aWindow's frame (its client's place less the
  // window manager's decoration), in screen pixels.
  bool FramePlace(const std::string& aWindow, int& anX, int& aY)
  {
    const std::string locInfo = ZavRunCommand("DISPLAY=" + myServer->Display() + " /usr/bin/xwininfo -id " + aWindow);
    auto locField = [&](const char* aName) {
      const size_t locAt = locInfo.find(aName);
      return locAt == std::string::npos ? -100000 : atoi(locInfo.c_str() + locAt + strlen(aName));
    };
    anX = locField("Absolute upper-left X:") - locField("Relative upper-left X:");
    aY = locField("Absolute upper-left Y:") - locField("Relative upper-left Y:");
    return anX > -100000 && aY > -100000;
  }

  // The screen place of the main frame's 3D view: the largest window below
  // the frame (the view's canvas is the frame's one native child of that size).
  bool ViewPlace(const std::string& aFrame, int& anX, int& aY)
  {
    std::istringstream locTree(
      ZavRunCommand("DISPLAY=" + myServer->Display() + " /usr/bin/xwininfo -tree -id " + aFrame));
    long locBest = 0;
    std::string locLine;
    while (std::getline(locTree, locLine))
    {
      const size_t locId = locLine.find("0x");
      const size_t locSize = locLine.find(")  ");
      int w = 0, h = 0, x = 0, y = 0;
      if (locId == std::string::npos || locSize == std::string::npos ||
          sscanf(locLine.c_str() + locSize + 3, "%dx%d+%d+%d", &w, &h, &x, &y) != 4 || long(w) * h <= locBest)
        continue;
      int cw = 0, ch = 0;
      if (ClientRect(locLine.substr(locId, locLine.find(' ', locId) - locId), anX, aY, cw, ch))
        locBest = long(w) * h;
    }
    return locBest > 0;
  }
};

TEST_F(OpenMapMouseWindowTest, AClickedRowOpensWithOpenAndADoubleClickedRowAtOnce)
{
  ASSERT_TRUE(MakeTwoMaps()) << ZavReadFile(Output(0)) << ZavReadFile(Output(1));
  StartEditor(2);
  ASSERT_TRUE(WaitForOutput(2, "ZAVEd is ready")) << Report(2);
  // The report finds the editor's own error file.
  EXPECT_NE(Report(2).find("_errors.txt:\n# Debugfile"), std::string::npos) << Report(2);
  std::string locDialog = OpenTheDialog(2, "Untitled - ZAVEd");
  ASSERT_FALSE(locDialog.empty());
  const std::vector<std::string> locRows = ListedNames(2);
  ASSERT_EQ(locRows.size(), 2u) << Report(2);
  // In the report view each map is one row below the column headers.
  for (int locMode = 1; locMode <= 3; ++locMode)
  {
    Key(locDialog, "alt+v");
    ASSERT_TRUE(WaitForOutput(2, "Open Map shows view " + std::to_string(locMode))) << Report(2);
  }

  const struct
  {
    const char* myWhat;
    int myRowY;       // where the click goes in the dialog's client area (-1: none)
    bool myDouble;    // a double click, else a click and then "&Open"
    size_t myOpened;  // the row of the map that opens
  } locCases[] = {
    {"Open at once: the first row, selected when the dialog opens", -1, false, 0},
    {"a click on the second row (the first is selected), then Open", RowY(1), false, 1},
    {"a double click on the first row", RowY(0), true, 0},
  };
  std::string locFrameTitle = "Untitled - ZAVEd";
  for (const auto& c : locCases)
  {
    if (locDialog.empty())
      locDialog = OpenTheDialog(2, locFrameTitle);
    ASSERT_FALSE(locDialog.empty()) << c.myWhat;
    int x = 0, y = 0, w = 0, h = 0;
    ASSERT_TRUE(ClientRect(locDialog, x, y, w, h));
    if (c.myRowY >= 0)
      Xdo("mousemove --sync " + std::to_string(x + locListLeft + 50) + " " + std::to_string(y + c.myRowY) +
          (c.myDouble ? " click --repeat 2 --delay 80 1" : " click 1"));
    if (!c.myDouble)
    {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      ClickAt(locDialog, locOpenX, locButtonY);
    }
    locFrameTitle = locRows[c.myOpened] + " - ZAVEd";
    ASSERT_FALSE(WaitForWindowConfirming(locFrameTitle, 180).empty())
      << c.myWhat << "\n" << Xdo("search --onlyvisible --name . getwindowname %@") << Report(2);
    EXPECT_TRUE(WaitForWindow("Open Map", 0).empty()) << c.myWhat;
    locDialog.clear();
  }
}

TEST_F(OpenMapMouseWindowTest, TheDialogStandsAboveTheViewEachTimeWhereverItWasMovedBefore)
{
  ASSERT_TRUE(MakeMapAndQuit(0, "test_map")) << ZavReadFile(Output(0));
  int locFirstX = 0, locFirstY = 0;
  for (int locRun = 1; locRun <= 2; ++locRun)
  {
    const int locEditor = StartEditor(locRun);
    ASSERT_TRUE(WaitForOutput(locRun, "ZAVEd is ready")) << Report(locRun);
    const std::string locFrame = WaitForWindow("Untitled - ZAVEd");
    ASSERT_FALSE(locFrame.empty()) << Report(locRun);
    for (int locOpen = 0; locOpen < 2; ++locOpen)
    {
      const std::string locDialog = OpenTheDialog(locRun, "Untitled - ZAVEd");
      ASSERT_FALSE(locDialog.empty());
      // The dialog's frame at the view's top-left corner, 20 pixels higher.
      int vx = 0, vy = 0, x = 0, y = 0;
      ASSERT_TRUE(ViewPlace(locFrame, vx, vy));
      ASSERT_TRUE(FramePlace(locDialog, x, y));
      EXPECT_EQ(x, vx) << "run " << locRun << ", open " << locOpen;
      EXPECT_EQ(y, vy - 20) << "run " << locRun << ", open " << locOpen;
      if (locRun == 1 && locOpen == 0)
        locFirstX = x, locFirstY = y;
      // The frame comes back where it was, and with it the view and the dialog.
      EXPECT_EQ(x, locFirstX) << "run " << locRun;
      EXPECT_EQ(y, locFirstY) << "run " << locRun;
      // Moved away, then closed.
      Xdo("windowmove --sync " + locDialog + " 300 400");
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      ASSERT_TRUE(FramePlace(locDialog, x, y));
      EXPECT_NE(y, locFirstY) << "the move did not reach the dialog";
      ClickAt(locDialog, locCancelX, locButtonY);
      for (int i = 0; i < 50 && !WaitForWindow("Open Map", 0).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      ASSERT_TRUE(WaitForWindow("Open Map", 0).empty()) << Report(locRun);
    }
    Key(locFrame, "alt+F4");
    int locExit = -1;
    for (int i = 0; i < 60 && locExit == -1; ++i)
    {
      const std::string locAsk = WaitForWindow("ZAVEd", 0);
      if (!locAsk.empty())
        Key(locAsk, "alt+n");
      locExit = WaitForExit(locEditor, 1);
    }
    ASSERT_EQ(locExit, 0) << Report(locRun);
    myEditors.clear();
  }
}
