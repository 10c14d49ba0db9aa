// The gameplay editor and its advanced settings as windows over a new Tug of
// War map, on an X server of the test's own: a typed map name reaches both
// name members; "Advanced Gameplay Settings" shows the advanced window; an
// exit angle typed as 400 brings the range message, then reads "360" and is
// stored as 2 pi; the up-down arrows step it to 359 and wrap to 0.
#include "cadvancedgameplaywindow.h"
#include "cdlggameplaysheetwindow.h"

#include "gameplaytool.h"
#include "../shell/zaved_host_fixture.h"
#include "../../zavedlib/tools/gameplay/gameplaytool_fixture.h"

#include <cstdio>

namespace
{
  using P = CGameplayPage;
  using A = CAdvancedGameplayDlg;

  // The gameplay fixture's map patches and value helpers, without its test.
  struct G : GameplayMapTest
  {
    using GameplayMapTest::PatchFixture;
    using GameplayMapTest::SetValue;
    using GameplayMapTest::Stats;
    using GameplayMapTest::Value;
  };

  // Runs in the window's process, so the test can follow it only through the lines Report prints.
  // It also stands in for the main frame: the sheet's button raises ZE_SHOW_DIALOG, and Receive
  // shows the advanced window in answer.
  class Host : public UI_AppHooks, public UI_FrameHooks, public ZavedEventSubscriber
  {
  public:
    bool OnStart() override
    {
      myFrame = UI_CreateFrame("Gameplay Host", 300, 200, this);
      // Both windows are made up front, but only the sheet is shown in OnStart; the advanced one
      // stays hidden until its event arrives.
      if (!mySheet.Create(myFrame) || !myAdvanced.Create(myFrame))
        return false;
      // The main frame's part: the page's button asks for tool dialog 16.
      ZavedFacade::GetInstance()->Subscribe(ZE_SHOW_DIALOG, this);
      UI_SetWindowRect(mySheet.GetWindow(), 20, 20, -1, -1);
      UI_SetWindowRect(myAdvanced.GetWindow(), 400, 20, -1, -1);
      mySheet.Show(true);
      ZavedHostWindowTest::ReportEvery(200, [this]() { Report(); });
      return true;
    }
    bool Receive(ZavedEventType anEvent, intptr_t anArgument) override
    {
      // The event carries the number of the dialog wanted, so requests for other dialogs are
      // passed over.
      if (anEvent == ZE_SHOW_DIALOG && anArgument == A::TOOL_DIALOG)
        myAdvanced.Show(true);
      return true;
    }
    int OnExit() override { return 0; }
    // Prints one "place" line for each shown window and then one "state" line, which Last() parses
    // and the waits compare. A change to the wording or order of the fields has to be made in
    // those places too.
    void Report()
    {
      UI_Window s = mySheet.GetWindow(), a = myAdvanced.GetWindow();
      int nx = 0, ny = 0, bx = 0, by = 0, ex = 0, ey = 0, ux = 0, uy = 0, dx = 0, dy = 0;
      UI_GetControlScreenPos(s, P::IDC_NAME, &nx, &ny);
      UI_GetControlScreenPos(s, P::IDC_ADVANCED, &bx, &by);
      // While the advanced window is hidden its corners stay 0, so the state line gives the angle
      // field as 20 10 and both arrows as 12 12. Those points are usable only once the line says
      // "advanced 1".
      if (UI_IsWindowShown(a))
      {
        UI_GetControlScreenPos(a, A::IDC_EXIT_ANGLE, &ex, &ey);
        UI_GetControlScreenPos(a, CAdvancedGameplayWindow::IDC_EXIT_ANGLE_UP, &ux, &uy);
        UI_GetControlScreenPos(a, CAdvancedGameplayWindow::IDC_EXIT_ANGLE_DOWN, &dx, &dy);
        fprintf(stderr, "place advanced %d %d\n", ex + 20, ey + 10);
      }
      fprintf(stderr, "place sheet %d %d\n", nx + 20, ny + 10);
      // The names are read from the map's data and not from the edit field, so a match proves that
      // the typing was stored. The semicolon after each group lets a wait tell a finished value
      // from a longer one.
      VelmType* locStats = G::Stats();
      GameplayTool* t = ZavedFacade::GetInstance()->GetGameplayTool();
      fprintf(stderr,
              "state mode %s; name %s|%s; advanced %d; angle %s enabled %d stored %.6f; at name %d %d button %d %d "
              "angle %d %d up %d %d down %d %d\n",
              UI_GetControlText(s, P::IDC_GAME_MODE).c_str(), G::Value(locStats, "myName").c_str(),
              G::Value(locStats, "myMapListName").c_str(), int(UI_IsWindowShown(a)),
              UI_GetControlText(a, A::IDC_EXIT_ANGLE).c_str(), int(UI_IsControlEnabled(a, A::IDC_EXIT_ANGLE)),
              double(t->GetToWLineAngle()), nx + 20, ny + 10, bx + 40, by + 10, ex + 20, ey + 10, ux + 12, uy + 12,
              dx + 12, dy + 12);
    }
    UI_Window myFrame = nullptr;
    CDlgGameplaySheetWindow mySheet;
    CAdvancedGameplayWindow myAdvanced;
  };

  class GameplayEditorWindowTest : public ZavedHostWindowTest
  {
  protected:
    // Takes things down in the reverse of the order they were started: the host first, then the
    // editor whose map it shows.
    void TearDown() override
    {
      ZavedHostWindowTest::TearDown();
      myFixture.StopEditor();
    }
    // Screen points a little inside each control, ready for Click. All stay 0 if no state line has
    // been printed yet.
    struct Points
    {
      int myNameX = 0, myNameY = 0, myButtonX = 0, myButtonY = 0, myAngleX = 0, myAngleY = 0, myUpX = 0, myUpY = 0,
          myDownX = 0, myDownY = 0;
    };
    Points Last()
    {
      Points p;
      const std::string l = LastLine("state ");
      // Parsing starts at this fixed text because the mode and the map name before it vary and may
      // hold spaces, as "Tug of War" does.
      const size_t at = l.find(" at name ");
      if (at != std::string::npos)
        std::sscanf(l.c_str() + at, " at name %d %d button %d %d angle %d %d up %d %d down %d %d", &p.myNameX,
                    &p.myNameY, &p.myButtonX, &p.myButtonY, &p.myAngleX, &p.myAngleY, &p.myUpX, &p.myUpY, &p.myDownX,
                    &p.myDownY);
      return p;
    }
    void Click(int anX, int aY) { Xdo("mousemove --sync " + std::to_string(anX) + " " + std::to_string(aY) + " click 1"); }

    ZavedWorldFixture myFixture;
  };
}

TEST_F(GameplayEditorWindowTest, NameAdvancedButtonAndExitAngle)
{
  // The map, made before the window's process starts, which inherits it.
  ASSERT_TRUE(myFixture.BuildWorld());
  ASSERT_TRUE(G::PatchFixture());
  ASSERT_TRUE(myFixture.StartEditor());
  ZavedFacade* f = ZavedFacade::GetInstance();
  ASSERT_TRUE(f->CreateCommandManager());
  ASSERT_TRUE(f->CreateNewMission("Demo", "<DEFAULT>", "", "", false, false)) << ZavedWorldFixture::Problems();
  // Written straight into the map's data, so the page's question about resetting command points
  // doesn't come up.
  ASSERT_TRUE(G::SetValue(G::Stats(), "myGameMode",
                                        GameplayTool::GameModeName(GameplayTool::GAME_MODE_TUG_OF_WAR)));

  // Static, so the lambda can name it without a capture. It is built here, after the map exists,
  // and is never deleted.
  static Host* ourHost = new Host;
  StartHostWith([]() { return RunHost(ourHost); });
  const std::string locSheet = WaitForWindow(CDlgGameplaySheet::CAPTION, 20);
  ASSERT_FALSE(locSheet.empty()) << Output();
  ASSERT_TRUE(WaitForOutput("state mode Tug of War;", 20)) << Output();
  ASSERT_TRUE(WaitForPlaced(locSheet, "place sheet ", 20)) << Output();
  // The text stops at the bar, so only the first name member is checked before the typing; the
  // second is left open.
  ASSERT_TRUE(WaitForLastLine("state ", "state mode Tug of War; name Demo|"));

  Points p = Last();
  Click(p.myNameX, p.myNameY);
  // Empties the field first, or "Hill" would be added to "Demo".
  Xdo("key --delay 50 ctrl+a BackSpace");
  Xdo("type --delay 50 Hill");
  ASSERT_TRUE(WaitForOutput("name Hill|Hill;", 10)) << Output();

  Click(p.myButtonX, p.myButtonY);
  const std::string locAdvanced = WaitForWindow(A::CAPTION, 20);
  ASSERT_FALSE(locAdvanced.empty()) << Output();
  ASSERT_TRUE(WaitForPlaced(locAdvanced, "place advanced ", 20)) << Output();
  ASSERT_TRUE(WaitForLastLine("state ", "state mode Tug of War; name Hill|Hill; advanced 1; angle 0 enabled 1 "
                                        "stored 0.000000;"))
    << Output();
  // The angle field's place is read once the window manager has placed the window.
  p = Last();
  // Has to come after the second Last(): the points read for the sheet were taken with the
  // advanced window still hidden.
  Click(p.myAngleX, p.myAngleY);
  Xdo("key --delay 50 ctrl+a BackSpace");
  // 4 and 40 are valid angles on the way, so the message is expected only at the third digit.
  Xdo("type --delay 80 400");
  const std::string locBox = WaitForWindow("ZAVEd", 20);
  ASSERT_FALSE(locBox.empty()) << Output();
  // The message box is answered before the field is looked at; the text is then cut back from 400
  // to 360.
  Key(locBox, "Return");
  // 2 pi in single precision.
  ASSERT_TRUE(WaitForOutput("angle 360 enabled 1 stored 6.28318", 10)) << Output();
  Click(p.myDownX, p.myDownY);
  ASSERT_TRUE(WaitForOutput("angle 359 enabled 1", 10)) << Output();
  // Up from 359 gives 0 and not 360, although 360 can stand in the field after typing.
  Click(p.myUpX, p.myUpY);
  // Angle 0 was already reported before the typing, so the wait looks at the last line; the older
  // output would match at once.
  ASSERT_TRUE(WaitForLastLine("state ", "state mode Tug of War; name Hill|Hill; advanced 1; angle 0 enabled 1 "
                                        "stored 0.000000;",
                              10))
    << Output();
  // Keeps a picture of the screen for a person to look at. The result is ignored, so a failed
  // capture doesn't fail the test.
  ZavRunCommand("DISPLAY=" + myServer->Display() + " /usr/bin/import -window root " + testing::TempDir() +
                "gameplay_editor.png");
}
