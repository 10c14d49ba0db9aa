// The 3D world's single-player save state through a whole save game: changed
// trees and craters written by the world's save state, read by the
// independent reader, and brought back onto fresh scenery by the save state
// of a new world made while the save game loads.
#include "za3d_singleplayer_loadsave.h"

#include "za3d_speedtreetestutil.h"

#include "kc_image.h"
#include "kc_imagefactory.h"
#include "kf_file.h"
#include "ki_time.h"
#include "kr_testrender.h"
#include "map.h"
#include "sy3d_mapfixture.h"
#include "sy3d_world.h"
#include "syco_campaign.h"
#include "syco_groundeffect.h"
#include "syco_persistencemanager.h"
#include "syco_profile.h"
#include "syco_testsupport.h"
#include "velmtozek.h"
#include "za3d_speedtreeforest.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zavo_savegamemanager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
  class TestMap : public Map
  {
  public:
    void Render() override {}
  };

  // Two forests of one trunk-only type: forest 0 with slots 0 to 2, forest 1
  // with slots 0 to 5 (a master and its instances).
  std::string locForests()
  {
    auto locForest = [](const char* aName, int anInstances) {
      std::string t = std::string("\tSpeedTreeForest ") + aName +
                      "\n\t{\n\t\tmySpeedTrees\n\t\t{\n\t\t\tSpeedTree t\n\t\t\t{\n"
                      "\t\t\t\tmyFilename \"speedtrees/oak/oak.spt\"\n\t\t\t\tmySize 12.5\n"
                      "\t\t\t\tmyPosition\n\t\t\t\t{\n\t\t\t\t\tmyX 100\n\t\t\t\t\tmyZ 100\n\t\t\t\t}\n"
                      "\t\t\t\tmyInstancePositions\n\t\t\t\t{\n";
      for (int n = 0; n < anInstances; ++n)
        t += "\t\t\t\t\tPos p" + std::to_string(n) + "\n\t\t\t\t\t{\n\t\t\t\t\t\tmyX " + std::to_string(110 + 10 * n) +
             "\n\t\t\t\t\t\tmyZ 100\n\t\t\t\t\t\tmySeed " + std::to_string(n + 1) + "\n\t\t\t\t\t}\n";
      return t + "\t\t\t\t}\n\t\t\t}\n\t\t}\n\t}\n";
    };
    return "INCLUDE velm/speedtree.velmtype\nSpeedTreeForestList mySpeedTreeForests\n{\n" + locForest("a", 2) +
           locForest("b", 5) + "}\n";
  }

  class SinglePlayerSaveGame : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      ASSERT_NE(nullptr, getcwd(mySavedDir, sizeof(mySavedDir)));
      for (const char* locName : {"speedtree.velmtype", "speedtree_billboards.velmtype"})
      {
        const std::string locTypes = ZavReadFile(za3dtest::SourcePath(std::string("../zav/sy_3d/data/velm/") + locName));
        ASSERT_FALSE(locTypes.empty()) << locName;
        za3dtest::WriteFile(myDir.File(std::string("velm/") + locName), locTypes);
      }
      ASSERT_EQ(0, chdir(myDir.Path().c_str()));
      za3dtest::WriteFile("speedtrees/oak/oak.spt", za3dtest::TrunkModel(12.5f));
      za3dtest::WriteFile("forests.velm", locForests());
      ASSERT_TRUE(VelmToZek::GetInstance().Priv_ConvertVelmToZek("forests.velm", "forests.zek"));
      KI_Time::ourCurrentTime = 100.0f;
      if (!KC_ImageFactory::GetInstance())
        KC_ImageFactory::Create();
      myGameMap = std::make_unique<Sy3dTestGameMap>();
      // One crater brush: dark everywhere, 40 deep.
      KC_Image* locNormals = KC_Image::CreateImage(32, 16, 16);
      KC_Image* locGetY = KC_Image::CreateImage(8, 16, 16);
      for (int i = 0; i < 16 * 16; ++i)
      {
        uint8_t* p = locNormals->GetData() + 4 * i;
        p[0] = 255;
        p[1] = p[2] = p[3] = 128;
      }
      locGetY->Fill(88);
      ASSERT_EQ(0, myGameMap->AddBrush(locNormals, locGetY, "crater"));
      myMap = std::make_unique<TestMap>();
      Map::ourInstance = myMap.get();
      ASSERT_TRUE(myMap->Init());
      myMap->UpdateLightMap(0, 513, 0, 513);
      ASSERT_TRUE(LoadForests());

      myCampaign.myCampaignName = u"Kampagne";
      myProfile = std::make_unique<SYCO_Profile>(&myManager);
      myProfile->myCurrentCampaign = &myCampaign;
      ASSERT_TRUE(myManager.Init(myDir.File("saves").c_str()));
      myManager.SetCurrentCampaign(u"Kampagne");
    }
    void TearDown() override
    {
      if (SYCO_PersistenceManager::IsLoading())
        SYCO_PersistenceManager::FinishLoad();
      delete myWorld;
      myWorld = nullptr;
      ZA3D_SpeedTree::Destroy();
      Map::ourInstance = nullptr;
      myMap.reset();
      myGameMap.reset();
      EXPECT_EQ(0, chdir(mySavedDir));
    }

    // Fresh forests, every tree as the map made it.
    bool LoadForests()
    {
      ZA3D_SpeedTree::Destroy();
      return ZA3D_SpeedTree::Create() && ZA3D_SpeedTree::InitAndLoad("forests.zek", nullptr, false, false) &&
             Trees().myForests.Count() == 2 && Trees().myForests[0]->myTrees.Count() == 3 &&
             Trees().myForests[1]->myTrees.Count() == 6;
    }
    static ZA3D_SpeedTree& Trees() { return *ZA3D_SpeedTree::GetInstance(); }
    static ZA3D_SpeedTreeObject& Tree(int aForest, int aSlot) { return *Trees().myForests[aForest]->myTrees[aSlot]; }

    SYCO_GroundEffect Crater(float anX, float aY, float aZ, float aRadius, float anOuter, int aHitEffect)
    {
      SYCO_GroundEffect e;
      e.myPosition = KC_Vector3f(anX, aY, aZ);
      e.myHitEffectIndex = aHitEffect;
      e.myBrushIndex = 0;
      e.myRadius = aRadius;
      e.myOuterRadius = anOuter;
      return e;
    }

    std::vector<std::string> Read(const std::string& aPath)
    {
      std::string locOut;
      EXPECT_TRUE(SycoRunPython("player/savegame_check.py", "read '" + aPath + "'", &locOut)) << locOut;
      std::vector<std::string> locLines;
      std::istringstream locIn(locOut);
      for (std::string locLine; std::getline(locIn, locLine);)
        locLines.push_back(locLine);
      return locLines;
    }

    ZavTempDir myDir;
    char mySavedDir[4096] = {};
    KR_TestEnvironment myEnvironment;
    std::unique_ptr<Sy3dTestGameMap> myGameMap;
    std::unique_ptr<TestMap> myMap;
    SY3D_World* myWorld = nullptr;
    SYCO_Campaign myCampaign;
    ZAVO_SaveGameManager myManager;
    std::unique_ptr<SYCO_Profile> myProfile;
  };

  // The lines from aFirst on, as many as aCount.
  std::vector<std::string> From(const std::vector<std::string>& someLines, const std::string& aFirst, size_t aCount)
  {
    for (size_t i = 0; i < someLines.size(); ++i)
      if (someLines[i] == aFirst)
        return std::vector<std::string>(someLines.begin() + long(i),
                                        someLines.begin() + long(std::min(someLines.size(), i + aCount)));
    return {};
  }
}

TEST_F(SinglePlayerSaveGame, TreesAndCratersComeBackThroughASaveGame)
{
  // The battle burnt and blew apart tree 1 of forest 0 (heading -30 degrees)
  // and flattened tree 5 of forest 1 (heading 90 degrees); tree 0 of
  // forest 0 has the largest state word that still counts as unchanged.
  Tree(0, 1).myFlags |= 0x05000000u;
  Tree(0, 1).myHeading = -30.0f / 57.29578f;
  Tree(1, 5).myFlags |= 0x08000000u;
  Tree(1, 5).myHeading = 90.0f / 57.29578f;
  Tree(0, 0).myFlags = 0x00FFFFFFu;
  const uint32_t locBurnt = Tree(0, 1).myFlags, locFlat = Tree(1, 5).myFlags;
  // Two craters of the one brush, radii already multiples of 3.
  ASSERT_NE(nullptr, myMap->AddNuke(Crater(300.0f, 2.5f, 300.0f, 9.0f, 13.5f, 0)));
  ASSERT_NE(nullptr, myMap->AddNuke(Crater(900.25f, 0.0f, 600.75f, 12.0f, 18.0f, 1)));
  ASSERT_EQ(2, myMap->myNukes.Count());

  myWorld = new SY3D_World();
  ASSERT_TRUE(myManager.Save(u"battle", nullptr, 2, &myCampaign, "maps/battle", nullptr));
  const ZAVO_SaveGameManager::SaveGame* s = myManager.FindSave(u"battle");
  ASSERT_TRUE(s);
  const std::vector<std::string> locLines = Read(myDir.File("saves/") + KF_File::GetFileName(s->myFileName).GetString());
  // Keys are id + 1, the id the forest in the low and the slot in the high
  // half; "p1" the signed heading in its high 16 bits; parameters as text,
  // floats "%f"; craters keyed by their index + 1.
  const std::vector<std::string> locState = {
    "database ZA3D_SinglePlayerLoadAndSaver 1", "lump 1 0",
    "dynamic TreeLS 65537", "param id 65536", "param fl " + std::to_string(int(locBurnt)),
    "param p1 " + std::to_string(int32_t(0xFFE20000u)),
    "dynamic TreeLS 327682", "param id 327681", "param fl " + std::to_string(int(locFlat)),
    "param p1 " + std::to_string(90 << 16),
    "dynamic ZA3D_GroundDarkeningSaveState 1", "param pos_x 300.000000", "param pos_y 2.500000",
    "param pos_z 300.000000", "param inner_rad 9.000000", "param outer_rad 13.500000", "param hit_effect_index 0",
    "param crater_brush 0",
    "dynamic ZA3D_GroundDarkeningSaveState 2", "param pos_x 900.250000", "param pos_y 0.000000",
    "param pos_z 600.750000", "param inner_rad 12.000000", "param outer_rad 18.000000", "param hit_effect_index 1",
    "param crater_brush 0"};
  EXPECT_EQ(From(locLines, locState[0], locState.size()), locState);

  // A new game: the world goes, the map is bare and the forests fresh.
  delete myWorld;
  myWorld = nullptr;
  myMap->RemoveAllNukes();
  ASSERT_TRUE(LoadForests());
  ASSERT_EQ(0u, Tree(0, 1).myFlags & 0xFF000000u);

  ZavDebugCapture locLog;
  ASSERT_EQ(2, myManager.StartLoadingGame(u"battle", *myProfile));
  // The world's save state is made with the world and restores at once.
  myWorld = new SY3D_World();
  ASSERT_TRUE(SYCO_PersistenceManager::FinishLoad());
  EXPECT_TRUE(locLog.Errors().empty()) << ::testing::PrintToString(locLog.Errors());
  EXPECT_EQ(myProfile->myLastSelectedDifficulty, 2);

  EXPECT_EQ(locBurnt & 0xFF000000u, Tree(0, 1).myFlags & 0xFF000000u);
  EXPECT_FLOAT_EQ(0.0f, Tree(0, 1).myFade);
  EXPECT_EQ(locFlat & 0xFF000000u, Tree(1, 5).myFlags & 0xFF000000u);
  EXPECT_TRUE(Trees().myForests[1]->myTreeFlags[5] & ZA3D_TREEFRAME_FLATTENED);
  EXPECT_NE(nullptr, Tree(1, 5).myFallRotation);
  for (int f = 0; f < 2; ++f)
    for (int t = 0; t < Trees().myForests[f]->myTrees.Count(); ++t)
      if (!(f == 0 && t == 1) && !(f == 1 && t == 5))
      {
        EXPECT_EQ(0u, Tree(f, t).myFlags & 0xFF000000u) << f << " " << t;
      }

  ASSERT_EQ(2, myMap->myNukes.Count());
  const struct
  {
    float myX, myY, myZ, myRadius, myOuter;
    int myHitEffect;
  } locCraters[] = {{300.0f, 2.5f, 300.0f, 9.0f, 13.5f, 0}, {900.25f, 0.0f, 600.75f, 12.0f, 18.0f, 1}};
  for (int i = 0; i < 2; ++i)
  {
    const MapNuke& n = *myMap->myNukes[i];
    EXPECT_EQ(locCraters[i].myX, n.myX) << i;
    EXPECT_EQ(locCraters[i].myY, n.myY) << i;
    EXPECT_EQ(locCraters[i].myZ, n.myZ) << i;
    EXPECT_EQ(locCraters[i].myRadius, n.myRadius) << i;
    EXPECT_EQ(locCraters[i].myOuter, n.myOuterRadius) << i;
    EXPECT_EQ(locCraters[i].myHitEffect, n.myHitEffectIndex) << i;
    EXPECT_EQ(0, n.myBrushIndex) << i;
  }
}
