// The main frame's work on the headless editor: its answer to a new map's
// world (editor event 23), after which the map has its game mode's default
// command points, laid out by the gameplay tool (none, and no crash, when
// the configuration has no command point prototype); and the splash picture it
// picks from the configuration's splash folder.
#include "cmainframe.h"

#include "ui_invoke.h"
#include "zav_debugcapture.h"
#include "../../zavedlib/tools/gameplay/gameplaytool_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cmath>
#include <utility>
#include <vector>

namespace
{
  class MainFrameFacadeTest : public GameplayMapTest
  {
  protected:
    // The configuration: the gameplay prototypes and a splash folder.
    virtual bool PatchConfiguration()
    {
      return PatchFixture() &&
             ZavedWorldFixture::Patch("editordata/zaved/velmtype/zaved.velmtype", "CLASS ZavedPaths\n{\n",
                                      "CLASS ZavedPaths\n{\n\tTEXT mySplashScreenImagesPath\n") &&
             ZavedWorldFixture::Patch("editordata/zaved/zaved.velm", "\tmyMapBaseDir maps\n",
                                      "\tmyMapBaseDir maps\n\tmySplashScreenImagesPath splash/\n");
    }
    void SetUp() override
    {
      ASSERT_TRUE(myFixture.BuildWorld());
      ASSERT_TRUE(PatchConfiguration());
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

  // A configuration without the gameplay prototypes.
  class MainFrameBareFacadeTest : public MainFrameFacadeTest
  {
  protected:
    bool PatchConfiguration() override
    {
      return ZavedWorldFixture::Patch("editordata/zaved/velmtype/zaved.velmtype", "CLASS ZavedPaths\n{\n",
                                      "CLASS ZavedPaths\n{\n\tTEXT myDatabaseFile\n") &&
             ZavedWorldFixture::Patch("editordata/zaved/zaved.velm", "\tmyMapBaseDir maps\n",
                                      "\tmyMapBaseDir maps\n\tmyDatabaseFile database/hub.velm\n");
    }
  };
}

TEST_F(MainFrameBareFacadeTest, ANewMapOfAConfigurationWithoutCommandPointsIsMadeWithoutThem)
{
  ZavDebugCapture locCapture;
  ASSERT_TRUE(Facade()->CreateNewMission("Demo", "<DEFAULT>", "", "", false, false)) << ZavedWorldFixture::Problems();
  EXPECT_EQ(CommandPoints().Count(), 0);
  EXPECT_GE(locCapture.CountErrors("Cannot create a command point: no command point prototype"), 1);
}

TEST_F(MainFrameFacadeTest, ANewMapComesWithItsDefaultCommandPoints)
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

// Of the splash folder's entries only files ending exactly in ".bmp" are
// pictures to pick; with none the frame has no picture.
TEST_F(MainFrameFacadeTest, TheSplashPictureIsABitmapOfTheSplashFolder)
{
  EXPECT_STREQ(CMainFrame::PickSplashImage(), "");
  std::filesystem::create_directories("splash/folder.bmp");
  for (const char* locName : {"splash/shout.BMP", "splash/notes.txt", "splash/a.png"})
    ZavedWorldFixture::Write(locName, "not a picture");
  EXPECT_STREQ(CMainFrame::PickSplashImage(), "");
  ZavedWorldFixture::Write("splash/dawn.bmp", "BM");
  for (int i = 0; i < 3; ++i)
    EXPECT_STREQ(CMainFrame::PickSplashImage(), "splash/dawn.bmp");
}
