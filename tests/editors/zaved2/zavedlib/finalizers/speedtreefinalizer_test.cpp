// The tree compile step on the headless editor (the device-less renderer,
// which draws no shadow pictures): the tree shadows folder made afresh and
// the forest file of the first loaded tree set only, and a map without a
// loaded tree set failing before anything is written.
#include "mapsteps_fixture.h"
#include "speedtreefinalizer.h"
#include "velmtozek.h"
#include "za3d_speedtreeforest.h"
#include "zaveddatabase.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <filesystem>

using namespace mapsteps;

namespace
{
  class SpeedTreeStepTest : public MapStepTest
  {
  protected:
    // Two forests, "base" and "autumn", of one trunk-only tree each, loaded
    // into the map's tree manager.
    void LoadForests() { ASSERT_NO_FATAL_FAILURE(LoadTrunkForests({"base", "autumn"})); }
    // Leaves exactly these sets loaded, in this order.
    void LoadSets(const std::vector<std::string>& someSets)
    {
      ZavedDatabase* locDatabase = myWorld->GetDatabase();
      ASSERT_NE(locDatabase, nullptr);
      while (locDatabase->GetLoadedSpeedTreeSets().Count() > 0)
        ASSERT_TRUE(locDatabase->RemoveSpeedTreeTypes(locDatabase->GetLoadedSpeedTreeSets()[0]));
      for (const std::string& locSet : someSets)
        ASSERT_TRUE(locDatabase->AddSpeedTreeTypes(locSet.c_str(), false)) << locSet;
    }
  };
}

TEST_F(SpeedTreeStepTest, ShadowsAndTheForestOfTheFirstSetOnly)
{
  ASSERT_NO_FATAL_FAILURE(LoadForests());
  ASSERT_NO_FATAL_FAILURE(LoadSets({"base", "autumn"}));
  ASSERT_TRUE(myWorld->GetMapData()->FindMember("mySpeedTreeForest")->Assign("maps/Demo/speedtreeforest.zek"));
  // No ground texture ("<empty>" or no member) saves with an empty name.
  if (VelmType* locGround = myWorld->GetMapData()->FindMember("myGroundLowResTextureFile"))
  {
    ASSERT_TRUE(locGround->Assign("<empty>"));
  }
  // The shadows folder is made afresh.
  ZavedFacadeFixture::Write("maps/Demo/treeshadows/stale.tga", "old");
  SpeedTreeFinalizer locStep;
  locStep.SetWorld(myWorld);
  ProgressProbe locProgress;
  ASSERT_TRUE(locStep.Finalize("Demo", &locProgress)) << ZavedWorldFixture::Problems() << Errors();
  EXPECT_TRUE(std::filesystem::is_directory("maps/Demo/treeshadows"));
  EXPECT_FALSE(std::filesystem::exists("maps/Demo/treeshadows/stale.tga"));
  // The forest document names the first set's forest only, and its Zek form
  // is beside it.
  const std::string locForest = ZavReadFile("maps/Demo/speedtreeforest.velm");
  EXPECT_NE(locForest.find("SpeedTreeForest base"), std::string::npos) << locForest;
  EXPECT_EQ(locForest.find("autumn"), std::string::npos) << locForest;
  EXPECT_TRUE(std::filesystem::exists("maps/Demo/speedtreeforest.zek"));
  // The second set is warned about once.
  EXPECT_EQ(myCapture.CountDebug("Secondary speed tree sets are still loaded in memory."), 1);
  EXPECT_EQ(locProgress.myRanges, std::vector<int>{2});
  EXPECT_EQ(locProgress.myTexts, (std::vector<std::string>{"Rendering tree shadows...", "Saving forest..."}));
  EXPECT_EQ(locProgress.mySteps, 2);
}

TEST_F(SpeedTreeStepTest, WithoutALoadedTreeSetNothingIsWrittenAndTheStepFails)
{
  ASSERT_NO_FATAL_FAILURE(LoadForests());
  ASSERT_NO_FATAL_FAILURE(LoadSets({}));
  ASSERT_TRUE(myWorld->GetMapData()->FindMember("mySpeedTreeForest")->Assign("maps/Demo/speedtreeforest.zek"));
  std::filesystem::remove_all("maps/Demo/treeshadows");
  std::filesystem::remove("maps/Demo/speedtreeforest.velm");
  SpeedTreeFinalizer locStep;
  locStep.SetWorld(myWorld);
  EXPECT_FALSE(locStep.Finalize("Demo", nullptr));
  const std::vector<std::string> locErrors = Problems(1, 20, 46, 1);
  ASSERT_EQ(locErrors.size(), 1u) << ZavedWorldFixture::Problems() << Errors();
  EXPECT_NE(locErrors[0].find("No speed tree set is loaded"), std::string::npos) << locErrors[0];
  EXPECT_FALSE(std::filesystem::exists("maps/Demo/treeshadows"));
  EXPECT_FALSE(std::filesystem::exists("maps/Demo/speedtreeforest.velm"));
}
