// The main frame's answer to a new map's world (editor event 23) on the
// headless editor: the map comes up with its game mode's default command
// points, laid out by the gameplay tool, before the shell saves it.
#include "cmainframe.h"

#include "ui_invoke.h"
#include "../../zavedlib/tools/gameplay/gameplaytool_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace
{
  class MainFrameNewMapTest : public GameplayMapTest
  {
  protected:
    void SetUp() override
    {
      ASSERT_TRUE(myFixture.BuildWorld());
      ASSERT_TRUE(PatchFixture());
      ASSERT_TRUE(myFixture.StartEditor());
      ASSERT_TRUE(Facade()->CreateCommandManager());
      // The frame handles its events on this thread, as the UI thread.
      UI_InvokeSetUiThread();
      myFrame = new CMainFrame();
      Facade()->Subscribe(ZE_NEW_MAP_WORLD_CREATED, myFrame);
    }
    void TearDown() override
    {
      delete myFrame;
      GameplayMapTest::TearDown();
    }
    CMainFrame* myFrame = nullptr;
  };
}

TEST_F(MainFrameNewMapTest, ANewMapComesWithItsDefaultCommandPoints)
{
  ASSERT_TRUE(Facade()->CreateNewMission("Demo", "<DEFAULT>", "", "", false, false)) << ZavedWorldFixture::Problems();
  // Domination: one command point in the middle of the map, with perimeter
  // points 100 units to either side along x, turned a quarter for the
  // horizontal deployment the map starts with: along z.
  ASSERT_EQ(CommandPoints().Count(), 1);
  Instance* locPoint = CommandPoints()[0];
  EXPECT_NEAR(locPoint->GetPosition().x, 768.0f, 1e-3f);
  EXPECT_NEAR(locPoint->GetPosition().z, 768.0f, 1e-3f);
  std::vector<std::pair<int, int>> locPlaces;
  for (Instance* p : PerimeterPointsOf(locPoint))
    locPlaces.push_back({int(std::lround(p->GetPosition().x)), int(std::lround(p->GetPosition().z))});
  std::sort(locPlaces.begin(), locPlaces.end());
  EXPECT_EQ(locPlaces, (std::vector<std::pair<int, int>>{{768, 668}, {768, 868}}));
}
