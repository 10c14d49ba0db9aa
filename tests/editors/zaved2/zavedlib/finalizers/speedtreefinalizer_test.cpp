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
    void LoadForests()
    {
      const std::string locRoot = std::string(getenv("ZAV_TEST_SOURCE_DIR")) + "/../zav/sy_3d/data/velm/";
      for (const char* locName : {"speedtree.velmtype", "speedtree_billboards.velmtype"})
        ZavedFacadeFixture::Write(std::string("velm/") + locName, ZavReadFile(locRoot + locName));
      std::string locTga("\0\0\2\0\0\0\0\0\0\0\0\0\x08\0\x08\0\x20\x08", 18);
      locTga += std::string(8 * 8 * 4, char(0x40));
      ZavedFacadeFixture::Write("bark.tga", locTga);
      ZavedFacadeFixture::Write("surfaces/dummy_normalmap_flat.tga", locTga);
      for (const char* locSurface : {"surfaces/game/speedtree.sur", "surfaces/game/speedtree_editors.sur"})
        ZavedFacadeFixture::Write(locSurface,
                                  "VERSION 1\r\nNUM_DEFAULT_TEXTURES 2\r\nTEXTURE bark\r\nTEXTURE "
                                  "surfaces/dummy_normalmap_flat\r\nNUM_CONFIGS 1\r\nCONFIG a\r\nCONFIG_FLAGS\r\n"
                                  "NUM_PASSES 1\r\nFRAMEBUFFERBLENDING OFF\r\nALPHATEST OFF\r\nZWRITE ON\r\n"
                                  "FOGCOLOR DEFAULT\r\nNUM_REMAP_ENTRIES 1\r\n0\r\nNUM_INSTRUCTIONS 1\r\n"
                                  "MOV_CLAMP TEMP0.RGBA TEXTURE0.RGBA\r\n");
      ZavedFacadeFixture::Write("speedtrees/oak/oak.spt", "ztree 1\nheight 12.5\nheight_variance 0\nbranch_levels 0\n"
                                                          "fronds 0\nleaves 0\nleaf_lods 1\n");
      std::string locForests = "INCLUDE velm/speedtree.velmtype\nSpeedTreeForestList mySpeedTreeForests\n{\n";
      for (const char* locName : {"base", "autumn"})
        locForests += std::string("\tSpeedTreeForest ") + locName +
                      "\n\t{\n\t\tmyCompositeMap \"bark.tga\"\n\t\tmySpeedTrees\n\t\t{\n\t\t\tSpeedTree t\n\t\t\t{\n"
                      "\t\t\t\tmyFilename \"speedtrees/oak/oak.spt\"\n\t\t\t\tmySize 12.5\n"
                      "\t\t\t\tmyPosition\n\t\t\t\t{\n\t\t\t\t\tmyX 600\n\t\t\t\t\tmyZ 600\n\t\t\t\t}\n"
                      "\t\t\t}\n\t\t}\n\t}\n";
      locForests += "}\n";
      ZavedFacadeFixture::Write("forest.velm", locForests);
      ASSERT_TRUE(VelmToZek::GetInstance().Priv_ConvertVelmToZek("forest.velm", "forest.zek"));
      ASSERT_TRUE(ZA3D_SpeedTree::InitAndLoad("forest.zek", nullptr, false, false));
      ZA3D_SpeedTree* locTrees = ZA3D_SpeedTree::GetInstance();
      ASSERT_EQ(locTrees->myForests.Count(), 2) << Errors();
      // The editor names each forest after its tree set.
      locTrees->myForests[0]->myName = "base";
      locTrees->myForests[1]->myName = "autumn";
    }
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
    ASSERT_TRUE(locGround->Assign("<empty>"));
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
