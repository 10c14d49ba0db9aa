// The terrain generator's tool window on an X server of the test's own,
// with no map open: it opens on "<Imported or Modified>" with the stack's
// controls off; turning the source box to "<Generate>" with the mouse wheel
// turns them on, and back to "<Imported or Modified>" off again.
#include "cterraingenerationwindow.h"

#include "ui_invoke.h"
#include "../shell/zaved_host_fixture.h"

#include <cstdio>

namespace
{
  using T = CTerrainGeneration;

  class Host : public UI_AppHooks, public UI_FrameHooks
  {
  public:
    bool OnStart() override
    {
      myFrame = UI_CreateFrame("Stack Host", 300, 200, this);
      if (!myWindow.Create(myFrame))
        return false;
      UI_SetWindowRect(myWindow.GetWindow(), 40, 40, -1, -1);
      myWindow.Show(true);
      ZavedHostWindowTest::ReportEvery(200, [this]() {
        UI_Window w = myWindow.GetWindow();
        int x = 0, y = 0;
        UI_GetControlScreenPos(w, T::IDC_SOURCE, &x, &y);
        fprintf(stderr, "state source %d %s; new %d generate %d preset %d; box at %d %d\n",
                UI_ComboGetSelection(w, T::IDC_SOURCE), UI_GetControlText(w, T::IDC_SOURCE).c_str(),
                int(UI_IsControlEnabled(w, T::IDC_NEW)), int(UI_IsControlEnabled(w, T::IDC_GENERATE)),
                int(UI_IsControlEnabled(w, T::IDC_PRESET)), x, y);
      });
      return true;
    }
    int OnExit() override { return 0; }
    UI_Window myFrame = nullptr;
    CTerrainGenerationWindow myWindow;
  };

  class TerrainStackWindowTest : public ZavedHostWindowTest
  {
  };
}

TEST_F(TerrainStackWindowTest, TheSourceBoxSwitchesTheStackControls)
{
  static Host* ourHost = new Host;
  StartHostWith([]() { return RunHost(ourHost); });
  ASSERT_FALSE(WaitForWindow("Terrain Generator", 20).empty()) << Output();
  ASSERT_TRUE(WaitForOutput("state source 2 <Imported or Modified>; new 0 generate 0 preset 0;", 20)) << Output();
  const std::string locLine = LastLine("state ");
  int x = 0, y = 0;
  ASSERT_EQ(std::sscanf(locLine.substr(locLine.find(" at ")).c_str(), " at %d %d", &x, &y), 2) << locLine;
  // The pointer stays over the box (a second move to the same place would wait for a motion that never comes).
  Xdo("mousemove --sync " + std::to_string(x + 30) + " " + std::to_string(y + 10));
  // Two steps up: "<Import>" (which asks the main frame for its import, absent here), then "<Generate>".
  Xdo("click 4");
  ASSERT_TRUE(WaitForOutput("state source 1 <Import>;", 10)) << Output();
  Xdo("click 4");
  ASSERT_TRUE(WaitForOutput("state source 0 <Generate>; new 1 generate 1 preset 1;", 10)) << Output();
  ZavRunCommand("DISPLAY=" + myServer->Display() + " /usr/bin/import -window root " + testing::TempDir() +
                "terrain_generator_stack.png");
  Xdo("click 5 click 5");
  EXPECT_TRUE(WaitForLastLine("state ", "state source 2 <Imported or Modified>; new 0 generate 0 preset 0;", 10))
    << Output();
}
