// The gameplay overview map's window over an Assault map, on an X server of
// the test's own with the renderer on the OpenGL 3.3 device: an xwd shot
// of the window shows the capture chain from team 2's start through the
// command points in their capture order (not the map's) to team 1's start
// (overview_chain_shot.py); the pointer over the playfield's top and left
// edges and its top-left and top-right corners gets the north-south,
// west-east, north-west to south-east and north-east to south-west sizing
// cursors, as the toolkit reports them for the window.
#include "cdlggameplaymap.h"

#include "../shell/zaved_host_fixture.h"
#include "../../zavedlib/tools/gameplay/gameplaytool_fixture.h"
#include "zav_gl33render.h"
#include "zav_gltest.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace
{
  struct G : GameplayMapTest
  {
    using GameplayMapTest::PatchFixture;
    using GameplayMapTest::SetValue;
    using GameplayMapTest::Stats;
  };

  // Capture order 2 first in the map, then capture order 1; the starts.
  const float POINTS[2][3] = {{1000.0f, 600.0f, 2.0f}, {500.0f, 900.0f, 1.0f}};
  const float STARTS[4] = {1250.0f, 400.0f, 300.0f, 1200.0f};

  class Host : public UI_AppHooks, public UI_FrameHooks
  {
  public:
    explicit Host(ZavedWorldFixture& aFixture) : myFixture(aFixture) {}
    bool OnStart() override
    {
      KR_RenderD3D10::SetDeviceKind("gl33");
      KR_RenderD3D10::SetDeviceSurface(GPU_SURFACE_OFFSCREEN);
      if (!ZavGl33Render::Make()->CreateD3D(nullptr) || !myFixture.StartEditor())
        return Fail("no renderer or no editor");
      ZavedFacade* f = ZavedFacade::GetInstance();
      if (!f->CreateCommandManager() || !f->CreateNewMission("Demo", "<DEFAULT>", "", "", false, false))
        return Fail("no map");
      GameplayTool* t = dynamic_cast<GameplayTool*>(f->GetToolById(GameplayTool::TOOL_ID));
      if (!t)
        return Fail("no gameplay tool");
      GameplayRect a;
      a.myMinX = 100, a.myMinZ = 100, a.myMaxX = 1436, a.myMaxZ = 1436;
      t->SetPlayableArea(a);
      if (!G::SetValue(G::Stats(), "myGameMode", GameplayTool::GameModeName(GameplayTool::GAME_MODE_ASSAULT)) ||
          !G::SetValue(G::Stats(), "myDeploymentZoneOrientation", "Vertical"))
        return Fail("no game mode");
      for (const float* p : POINTS)
      {
        Instance* c = t->CreateCommandPoint(KC_Vector3f(p[0], 0.0f, p[1]), INSTANCE_DIVISION_COMMON);
        if (!c || !G::SetValue(c->GetVelmInstance(), "myAssaultCaptureOrder", std::to_string(int(p[2])).c_str()))
          return Fail("no command point");
      }
      t->SetTeam1AssaultDeployPoint(STARTS[0], STARTS[1]);
      t->SetTeam2AssaultDeployPoint(STARTS[2], STARTS[3]);
      myFrame = UI_CreateFrame("Assault Host", 300, 200, this);
      if (!myMap.Create(myFrame))
        return Fail("no window");
      UI_SetWindowRect(myMap.GetWindow(), 40, 40, -1, -1);
      myMap.Show(true);
      myMap.LoadOverview();
      ZavedHostWindowTest::ReportEvery(100, [this]() {
        const SnapRect r = myMap.GetSnapRect();
        fprintf(stderr, "at %d %d\nstate cursor %d picture %d\n", r.myLeft, r.myTop,
                UI_GetWindowCursor(myMap.GetWindow()), int(!myMap.GetPicture().GetPixels().empty()));
      });
      return true;
    }
    int OnExit() override { return 0; }
    bool Fail(const char* aWhy)
    {
      fprintf(stderr, "host failed: %s\n%s\n", aWhy, ZavedWorldFixture::Problems().c_str());
      return false;
    }
    ZavedWorldFixture& myFixture;
    UI_Window myFrame = nullptr;
    CDlgGameplayMap myMap;
  };

  class GameplayMapAssaultWindowTest : public ZavedHostWindowTest
  {
  protected:
    void SetUp() override
    {
      std::string locReason;
      if (!ZavHasGl33Device(&locReason))
        GTEST_SKIP() << "No OpenGL 3.3 device: " << locReason;
      if (access("/usr/bin/xwd", X_OK) != 0)
        GTEST_SKIP() << "/usr/bin/xwd is missing (x11-apps)";
      ZavedHostWindowTest::SetUp();
    }
    // The overview's world to pixel formula with the default camera
    // (768, 3600, 768) and field of view 25 degrees.
    static int PixelX(float x)
    {
      const double e = std::tan(25.0 * M_PI / 360.0) * 3600.0;
      return int(640.5 - (x - (768.0 - e)) * 640.0 / (2.0 * e));
    }
    static int PixelY(float z)
    {
      const double e = std::tan(25.0 * M_PI / 360.0) * 3600.0;
      return int((z - (768.0 - e)) * 640.0 / (2.0 * e) + 0.5);
    }
    ZavedWorldFixture myFixture;
  };
}

TEST_F(GameplayMapAssaultWindowTest, TheChainFollowsTheCaptureOrderAndTheEdgesShowTheirSizingCursors)
{
  ASSERT_TRUE(myFixture.BuildWorld());
  ASSERT_TRUE(G::PatchFixture());
  static Host* ourHost = new Host(myFixture);
  StartHostWith([]() { return RunHost(ourHost); });
  const std::string locMap = WaitForWindow(CDlgGameplayMap::CAPTION, 30);
  ASSERT_FALSE(locMap.empty()) << Output();
  ASSERT_TRUE(WaitForPlaced(locMap, "at ", 30, 2)) << Output();
  ASSERT_TRUE(WaitForInLastLine("state ", "picture 1", 30)) << Output();
  Xdo("windowraise " + locMap);

  // The chain: shots until the probes pass (the first pictures may still
  // be coming).
  std::ofstream("chain_points.txt") << "C " << POINTS[1][0] << " " << POINTS[1][1] << " 1\nC " << POINTS[0][0] << " "
                                    << POINTS[0][1] << " 1\n";
  std::ofstream("map_points.txt") << "C " << POINTS[0][0] << " " << POINTS[0][1] << " 1\nC " << POINTS[1][0] << " "
                                  << POINTS[1][1] << " 1\n";
  std::string locOutput;
  int locStatus = -1;
  for (int i = 0; i < 20 && locStatus != 0; ++i)
  {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    locOutput = ZavRunCommand("DISPLAY=" + myServer->Display() + " /usr/bin/xwd -silent -id " + locMap +
                                " -out assault.xwd 2>&1",
                              &locStatus);
    if (locStatus != 0)
      continue;
    std::ostringstream locCommand;
    locCommand << "/usr/bin/python3 " << getenv("ZAV_TEST_SOURCE_DIR")
               << "/editors/zaved2/zaved/gameplay/overview_chain_shot.py assault.xwd chain_points.txt map_points.txt";
    for (float v : STARTS)
      locCommand << " " << v;
    locOutput = ZavRunCommand(locCommand.str() + " 2>&1", &locStatus);
  }
  EXPECT_EQ(locStatus, 0) << locOutput << "\n" << Output();

  // The cursors over the playfield (100, 100) to (1436, 1436): its top edge
  // at z 100, its left edge at x 1436 (world x runs right to left).
  int x = 0, y = 0;
  ASSERT_EQ(std::sscanf(LastLine("at ").c_str(), "at %d %d", &x, &y), 2) << Output();
  const int locLeft = PixelX(1436.0f), locRight = PixelX(100.0f), locTop = PixelY(100.0f);
  struct Case
  {
    int myX, myY, myCursor;
    const char* myName;
  };
  const Case locCases[] = {
    {320, locTop, UI_CURSOR_SIZE_NS, "top edge"},
    {locLeft, 320, UI_CURSOR_SIZE_WE, "left edge"},
    {locLeft, locTop, UI_CURSOR_SIZE_NWSE, "top-left corner"},
    {locRight, locTop, UI_CURSOR_SIZE_NESW, "top-right corner"},
    {320, 320, UI_CURSOR_ARROW, "inside"},
  };
  for (const Case& k : locCases)
  {
    // Two moves: the window sees the pointer arrive, then stand there.
    Xdo("mousemove --sync " + std::to_string(x + k.myX + 1) + " " + std::to_string(y + k.myY + 1));
    Xdo("mousemove --sync " + std::to_string(x + k.myX) + " " + std::to_string(y + k.myY));
    EXPECT_TRUE(WaitForInLastLine("state ", "cursor " + std::to_string(k.myCursor) + " ", 10))
      << k.myName << ": " << LastLine("state ");
  }
}
