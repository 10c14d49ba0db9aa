// Ctrl+Z on the gameplay overview map in mask edit mode, on an X server of
// the test's own: after two strokes each press of Ctrl+Z (held, then let
// go) undoes one, and a third press finds nothing left.
#include "cdlggameplaymap.h"

#include "../shell/zaved_host_fixture.h"
#include "../../zavedlib/tools/gameplay/gameplaytool_fixture.h"

#include <cstdio>

namespace
{
  struct G : GameplayMapTest
  {
    using GameplayMapTest::PatchFixture;
  };

  class Host : public UI_AppHooks, public UI_FrameHooks
  {
  public:
    bool OnStart() override
    {
      myMap.myAskYesNo = [](const char*, const char*) { return true; };
      myFrame = UI_CreateFrame("Undo Host", 300, 200, this);
      if (!myMap.Create(myFrame))
        return false;
      UI_SetWindowRect(myMap.GetWindow(), 40, 40, -1, -1);
      myMap.Show(true);
      // Painted masks from now on, the first one edited, two strokes on it.
      myMap.OnMaskEditButton();
      DeployMaskEditor& e = myMap.GetMaskEditor();
      for (float x : {300.0f, 900.0f})
      {
        e.BeginStroke(x, 700.0f, false);
        e.EndStroke(false);
      }
      ZavedHostWindowTest::ReportEvery(100, [this]() {
        fprintf(stderr, "state mode %d undos %d\n", int(myMap.IsMaskEditMode()), myMap.GetMaskEditor().GetUndoCount());
      });
      return true;
    }
    int OnExit() override { return 0; }
    UI_Window myFrame = nullptr;
    CDlgGameplayMap myMap;
  };

  class GameplayMapUndoWindowTest : public ZavedHostWindowTest
  {
  protected:
    void TearDown() override
    {
      ZavedHostWindowTest::TearDown();
      myFixture.StopEditor();
    }
    // Ctrl+Z down until the count shows it was seen, then up until the
    // window has seen Z let go (a press is read between paints, so it is
    // held until then rather than for a fixed time).
    bool PressUndo(const std::string& aWindow, int anExpected)
    {
      Xdo("windowactivate --sync " + aWindow);
      Xdo("keydown ctrl+z");
      const bool locSeen = WaitForLastLine("state ", "state mode 1 undos " + std::to_string(anExpected), 10);
      Xdo("keyup ctrl+z");
      return locSeen;
    }

    ZavedWorldFixture myFixture;
  };
}

TEST_F(GameplayMapUndoWindowTest, EachCtrlZPressUndoesOneStroke)
{
  ASSERT_TRUE(myFixture.BuildWorld());
  ASSERT_TRUE(G::PatchFixture());
  ASSERT_TRUE(ZavedWorldFixture::Patch("editordata/zavmap.velmtype", "CLASS ZavedMetaData\n{\n",
                                       "CLASS ZavedMetaData\n{\n\tTEXT myUseImportedDeploymentMasksFlag FALSE\n"
                                       "\tFILE myStartingDeploymentAreaMaskTeam1\n\tFILE myStartingDeploymentAreaMaskTeam2\n"));
  ASSERT_TRUE(myFixture.StartEditor());
  ZavedFacade* f = ZavedFacade::GetInstance();
  ASSERT_TRUE(f->CreateCommandManager());
  ASSERT_TRUE(f->CreateNewMission("Demo", "<DEFAULT>", "", "", false, false)) << ZavedWorldFixture::Problems();

  static Host* ourHost = new Host;
  StartHostWith([]() { return RunHost(ourHost); });
  const std::string locMap = WaitForWindow(CDlgGameplayMap::CAPTION, 20);
  ASSERT_FALSE(locMap.empty()) << Output();
  ASSERT_TRUE(WaitForLastLine("state ", "state mode 1 undos 2", 20)) << Output();
  ASSERT_TRUE(PressUndo(locMap, 1)) << Output();
  ASSERT_TRUE(PressUndo(locMap, 0)) << Output();
  // Nothing left: a further press changes nothing and the mode stays on.
  Xdo("windowactivate --sync " + locMap);
  Xdo("key ctrl+z");
  EXPECT_TRUE(WaitForLastLine("state ", "state mode 1 undos 0", 10)) << Output();
}
