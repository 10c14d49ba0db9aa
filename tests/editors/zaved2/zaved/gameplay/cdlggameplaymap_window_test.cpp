// The gameplay overview map's window on an X server of the test's own: the
// deploy-mask floater stands docked at the top-left corner of the map's
// client area and follows the map when it moves; "Switch to mask edit mode"
// asks to change to painted masks first (no map is open, so the mode stays
// off).
#include "cdlggameplaymap.h"

#include "../shell/zaved_host_fixture.h"

#include <cstdio>
#include <sstream>

namespace
{
  class Host : public UI_AppHooks, public UI_FrameHooks
  {
  public:
    bool OnStart() override
    {
      myMap.myAskYesNo = [](const char* aText, const char* aCaption) {
        fprintf(stderr, "asked %s\n", aCaption);
        (void)aText;
        return true;
      };
      myFrame = UI_CreateFrame("Gameplay Host", 300, 200, this);
      if (!myMap.Create(myFrame))
        return false;
      UI_SetWindowRect(myMap.GetWindow(), 60, 40, -1, -1);
      myMap.Show(true);
      myMap.GetFloater().Show(true);
      ZavedHostWindowTest::ReportEvery(200, [this]() {
        const SnapRect m = myMap.GetSnapRect();
        const SnapRect f = myMap.GetFloater().GetSnapWindow()->GetSnapRect();
        int x = 0, y = 0;
        UI_GetControlScreenPos(myMap.GetWindow(), CDlgGameplayMap::IDC_MASK_EDIT, &x, &y);
        fprintf(stderr, "state map %d %d floater %d %d mode %d button %d %d\n", m.myLeft, m.myTop, f.myLeft, f.myTop,
                int(myMap.IsMaskEditMode()), x, y);
      });
      return true;
    }
    int OnExit() override { return 0; }
    UI_Window myFrame = nullptr;
    CDlgGameplayMap myMap;
  };

  class GameplayMapWindowTest : public ZavedHostWindowTest
  {
  protected:
    struct State
    {
      int myMapX = 0, myMapY = 0, myFloaterX = 0, myFloaterY = 0, myMode = -1, myButtonX = 0, myButtonY = 0;
    };
    State Last()
    {
      State s;
      sscanf(LastLine("state ").c_str(), "state map %d %d floater %d %d mode %d button %d %d", &s.myMapX, &s.myMapY,
             &s.myFloaterX, &s.myFloaterY, &s.myMode, &s.myButtonX, &s.myButtonY);
      return s;
    }
    // Waits until the floater stands on the map's client corner, away from aMapX.
    bool WaitForFloaterOnMap(int aNotMapX, State& aStateOut)
    {
      for (int i = 0; i < 50; ++i)
      {
        aStateOut = Last();
        if (aStateOut.myMapX != aNotMapX && aStateOut.myFloaterX == aStateOut.myMapX &&
            aStateOut.myFloaterY == aStateOut.myMapY)
          return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
      return false;
    }
  };
}

TEST_F(GameplayMapWindowTest, TheFloaterFollowsTheMapsClientCornerAndTheModeButtonAsksFirst)
{
  static Host* ourHost = new Host;
  StartHostWith([]() { return RunHost(ourHost); });
  const std::string locMap = WaitForWindow(CDlgGameplayMap::CAPTION, 20);
  ASSERT_FALSE(locMap.empty()) << Output();
  ASSERT_FALSE(WaitForWindow(CDlgDeployMaskMiniFloaterWindow::TITLE, 20).empty()) << Output();
  // Placed by the window manager by now; each move of the map brings the
  // floater to its client corner.
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  State s = Last();
  Xdo("windowmove --sync " + locMap + " 200 90");
  State t;
  EXPECT_TRUE(WaitForFloaterOnMap(s.myMapX, t)) << LastLine("state ");
  Xdo("windowmove --sync " + locMap + " 120 60");
  State u;
  EXPECT_TRUE(WaitForFloaterOnMap(t.myMapX, u)) << LastLine("state ");
  EXPECT_NE(u.myMapY, t.myMapY);

  Xdo("mousemove --sync " + std::to_string(u.myButtonX + 20) + " " + std::to_string(u.myButtonY + 10) + " click 1");
  EXPECT_TRUE(WaitForOutput("asked Change to painted deploy mask mode?", 10)) << Output();
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  EXPECT_EQ(Last().myMode, 0);
}
