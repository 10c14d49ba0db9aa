// The ground darkening: a box wreck map against a numpy model of the
// darkening words and road damage, the clearing hooks called once per wreck,
// wreck directions keeping the colour neutral, nukes burnt in from their
// brush, refused duplicates, the block budget and the fades.
#include "map.h"

#include "sy3d_mapfixture.h"
#include "syco_wreckmap.h"
#include "zav_testutil.h"

#include "kc_image.h"
#include "kc_imagefactory.h"
#include "ki_time.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace
{
  class TestMap : public Map
  {
  public:
    void Render() override {}
  };

  int ourGrassCalls = 0;
  int ourPropCalls = 0;
  KC_Vector3f ourDecalCentre;
  float ourDecalRadius = 0.0f;

  class MapDarkeningTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      if (!KC_ImageFactory::GetInstance())
        KC_ImageFactory::Create();
      KI_Time::ourCurrentTime = 100.0f;
      myGameMap = std::make_unique<Sy3dTestGameMap>();
      myMap = std::make_unique<TestMap>();
      Map::ourInstance = myMap.get();
      ASSERT_TRUE(myMap->Init());
      myMap->UpdateLightMap(0, 513, 0, 513);
      ourGrassCalls = ourPropCalls = 0;
      Map::ourRemoveGrassUnderMaskHook = [](const MapWreckMask&) { ++ourGrassCalls; };
      Map::ourRemovePropsUnderWrecksHook = [](const MapWreckMask& aMask) {
        ++ourPropCalls;
        EXPECT_EQ(aMask.myWidth, 513);
        EXPECT_EQ(aMask.mySpacing, 3.0f);
      };
      Map::ourRemoveDecalsInSphereHook = [](const KC_Vector3f& aCentre, float aRadius) {
        ourDecalCentre = aCentre;
        ourDecalRadius = aRadius;
      };
    }
    void TearDown() override
    {
      Map::ourRemoveGrassUnderMaskHook = nullptr;
      Map::ourRemovePropsUnderWrecksHook = nullptr;
      Map::ourRemoveDecalsInSphereHook = nullptr;
      myMap.reset();
      myGameMap.reset();
    }

    // A brush of aSize x aSize texels: alpha (darkness) 255 everywhere,
    // direction channels neutral, GetY 128 - aDepth.
    int AddBrush(int aSize, int aDepth)
    {
      KC_Image* locNormals = KC_Image::CreateImage(32, (unsigned)aSize, (unsigned)aSize);
      KC_Image* locGetY = KC_Image::CreateImage(8, (unsigned)aSize, (unsigned)aSize);
      for (int i = 0; i < aSize * aSize; ++i)
      {
        uint8_t* p = locNormals->GetData() + 4 * i;
        p[0] = 255;  // alpha
        p[1] = p[2] = p[3] = 128;
      }
      locGetY->Fill((unsigned char)(128 - aDepth));
      return myGameMap->AddBrush(locNormals, locGetY, "crater");
    }

    SYCO_GroundEffect Effect(float anX, float aZ, float aRadius, int aBrush)
    {
      SYCO_GroundEffect e;
      e.myPosition = KC_Vector3f(anX, 0.0f, aZ);
      e.myHitEffectIndex = 0;
      e.myBrushIndex = aBrush;
      e.myRadius = aRadius;
      e.myOuterRadius = 1.5f * aRadius;
      return e;
    }

    KR_TestEnvironment myEnvironment;
    std::unique_ptr<Sy3dTestGameMap> myGameMap;
    std::unique_ptr<TestMap> myMap;
  };
}

TEST_F(MapDarkeningTest, DarkeningWordsMatchTheirDefinition)
{
  // Untouched ground stays 127, 127, 127; burnt ground tends to 32, 16, 0;
  // the GetY byte + 127 goes to alpha.
  EXPECT_EQ(Map::MakeDarkeningWord(0.0f, 0), 0x7F7F7F7Fu);
  EXPECT_EQ(Map::MakeDarkeningWord(1.0f, 0), 0x7F201000u);
  EXPECT_EQ(Map::MakeDarkeningWord(0.0f, -127), 0x007F7F7Fu);
  EXPECT_FLOAT_EQ(Map::GetDarkness(0x7F7F7F7Fu), 0.0f);
  EXPECT_FLOAT_EQ(Map::GetDarkness(0x7F201000u), 1.0f);
}

TEST_F(MapDarkeningTest, BoxWreckDarkensAsTheNumpyModel)
{
  // A 20 x 12 box of mask 200 at (70, 60), inside blocks 1 (and 9 for the
  // rows past 63).
  const int c0 = 70, r0 = 60, w = 20, h = 12;
  std::vector<uint8_t> locMask(w * h, 200);
  uint8_t locBlocks[64] = {};
  locBlocks[1] = locBlocks[9] = 1;
  SYCO_WreckMap* locWreck = SYCO_WreckMap::CreateForMask(c0, r0, w, h, locMask.data(), locBlocks);
  ASSERT_TRUE(locWreck);
  ASSERT_TRUE(myMap->AddWreckMap(locWreck));
  locWreck->Release();
  EXPECT_TRUE(myMap->myDarkeningDirtyFlag);
  myMap->UpdateLightMap(0, 513, 0, 513);

  ZavTempDir locDir;
  const std::string locFile = locDir.File("expected.bin");
  std::string locOutput;
  ASSERT_TRUE(Sy3dRunPython("map_check.py", "darkening " + locFile + " 513 513 70 60 20 12 200 1 9", &locOutput))
    << locOutput;
  std::ifstream locIn(locFile, std::ios::binary);
  std::vector<uint8_t> locExpected((std::istreambuf_iterator<char>(locIn)), std::istreambuf_iterator<char>());
  ASSERT_EQ(locExpected.size(), 513u * 513u * 4u + 512u * 512u);
  EXPECT_EQ(memcmp(locExpected.data(), myMap->myDarkeningMap, 513 * 513 * 4), 0);
  EXPECT_EQ(memcmp(locExpected.data() + 513 * 513 * 4, myMap->myRoadMaskBuffer512x512, 512 * 512), 0);
  // The light map shows the darkening, and the blocks stay darkened.
  EXPECT_EQ(myMap->myInternalLightMap[65 * 513 + 75], myMap->myDarkeningMap[65 * 513 + 75]);
  EXPECT_NE(myMap->myDarkeningMap[65 * 513 + 75], 0x7F7F7F7Fu);
  EXPECT_TRUE(myMap->myDarkenedBlocks[1]);
  EXPECT_TRUE(myMap->myDarkenedBlocks[9]);
  EXPECT_FALSE(myMap->myDarkenedBlocks[0]);

  // Grass and props were cleared once; a later update leaves them alone.
  EXPECT_EQ(ourGrassCalls, 1);
  EXPECT_EQ(ourPropCalls, 1);
  EXPECT_TRUE(myMap->myWreckMaps[0].myWreckMap->myFlags & SYCO_WreckMap::FLAG_GRASS_CLEARED);
  EXPECT_TRUE(myMap->myWreckMaps[0].myWreckMap->myFlags & SYCO_WreckMap::FLAG_PROPS_CLEARED);
  myMap->myDarkeningDirtyFlag = true;
  KI_Time::ourCurrentTime += 2.0f;
  myMap->UpdateLightMap(0, 513, 0, 513);
  EXPECT_EQ(ourGrassCalls, 1);
}

TEST_F(MapDarkeningTest, WreckDirectionsKeepTheColourNeutral)
{
  ASSERT_TRUE(myMap->CreateWreckDirectionsTexture(true));
  myGameMap->GetYMap()[65 * 513 + 75] = 3;
  std::vector<uint8_t> locMask(20 * 12, 200);
  uint8_t locBlocks[64] = {};
  locBlocks[1] = locBlocks[9] = 1;
  SYCO_WreckMap* locWreck = SYCO_WreckMap::CreateForMask(70, 60, 20, 12, locMask.data(), locBlocks);
  ASSERT_TRUE(myMap->AddWreckMap(locWreck));
  locWreck->Release();
  myMap->UpdateLightMap(0, 513, 0, 513);
  EXPECT_EQ(myMap->myDarkeningMap[65 * 513 + 75], 0x827F7F7Fu);
  // The darkness went to byte 2 of the direction texel.
  EXPECT_EQ((myMap->myWreckDirectionsPixels[65 * 513 + 75] >> 16) & 0xFF, 200u);
  EXPECT_EQ(myMap->myWreckDirectionsPixels[10], 0x7F007F7Fu);
  // Two blocks changed: two 65 x 65 upload rectangles.
  ASSERT_EQ(myMap->myWreckDirectionsDirtyRects.Count(), 2);
  EXPECT_EQ(myMap->myWreckDirectionsDirtyRects[0].myX, 64);
  EXPECT_EQ(myMap->myWreckDirectionsDirtyRects[0].myWidth, 65);
}

TEST_F(MapDarkeningTest, NukeBurnsItsBrushAndIsNotAddedTwice)
{
  const int locBrush = AddBrush(16, 40);
  const SYCO_GroundEffect e = Effect(300.0f, 300.0f, 10.5f, locBrush);
  SYCO_WreckMap* locWreck = myMap->AddNuke(e);
  ASSERT_TRUE(locWreck);
  ASSERT_EQ(myMap->myNukes.Count(), 1);
  const MapNuke& n = *myMap->myNukes[0];
  EXPECT_EQ(n.myRadius, 9.0f);  // rounded down to a multiple of 3
  EXPECT_TRUE(n.myActiveFlag);
  EXPECT_TRUE(n.myBigFlag);
  EXPECT_EQ(n.myFadeStart, -1.0f);
  EXPECT_EQ(n.myWreckWidth, 6);  // truncate(18) / 3
  // The decals go around the crater's centre.
  EXPECT_EQ(ourDecalCentre.x, 300.0f);
  EXPECT_EQ(ourDecalCentre.z, 300.0f);
  EXPECT_EQ(ourDecalRadius, 9.0f);
  // The same brush, a similar radius, within one radius: refused.
  EXPECT_EQ(myMap->AddNuke(Effect(304.0f, 300.0f, 9.0f, locBrush)), nullptr);
  EXPECT_EQ(myMap->myNukes.Count(), 1);

  myMap->UpdateLightMap(0, 513, 0, 513);
  EXPECT_TRUE(myMap->myNukes[0]->myAppliedFlag);
  // Column int((300 - 9) / 3) = 97, row 97: fully burnt, road cut.
  EXPECT_EQ(myMap->myDarkeningMap[98 * 513 + 98] & 0xFFFFFFu, 0x201000u);
  EXPECT_EQ(myMap->myRoadMaskBuffer512x512[(98 * 512 / 513) * 512 + 98 * 512 / 513], 0);
  EXPECT_TRUE(myMap->myDarkenedBlocks[(97 / 64) * 8 + 97 / 64]);

  myMap->RemoveAllNukes();
  EXPECT_EQ(myMap->myNukes.Count(), 0);
  EXPECT_EQ(myMap->myDarkeningBlocks[9].myNukes.Count(), 0);
}

TEST_F(MapDarkeningTest, NukeBudgetRetiresTheLeastImportant)
{
  MapDarkeningBlock b;
  std::vector<std::unique_ptr<MapNuke>> locNukes;
  auto locAdd = [&](float aRadius, bool anActiveFlag) {
    auto n = std::make_unique<MapNuke>();
    n->myRadius = aRadius;
    n->myFade = 1.0f;
    n->myFadeStart = -1.0f;
    n->myTimeAdded = KI_Time::ourCurrentTime;
    n->myActiveFlag = anActiveFlag;
    n->myWreckWidth = n->myWreckHeight = 4;
    b.myNukes.Add(n.get());
    locNukes.push_back(std::move(n));
    return locNukes.back().get();
  };
  // 19 active nukes and a 20th: the one of the largest priority (smallest
  // radius) goes at once.
  for (int i = 0; i < 19; ++i)
    locAdd(6.0f + (float)i * 0.1f, true);
  MapNuke* locSmall = locAdd(3.0f, true);
  b.UpdateNukeBudget(40);
  EXPECT_FALSE(locSmall->myActiveFlag);
  EXPECT_EQ(b.myNumActiveNukes, 19);
  EXPECT_EQ(b.myNukes.GetLast(), locSmall);
  EXPECT_TRUE(b.mySmallNukeFlag);  // radii below 10 are active

  // With an inactive nuke last, nothing more is retired.
  locAdd(3.0f, true);
  b.UpdateNukeBudget(40);
  EXPECT_EQ(b.myNumActiveNukes, 20);
}

TEST_F(MapDarkeningTest, FadesRunOverTwoSeconds)
{
  // A flat brush: the game map keeps no deformation, so no wreck map is
  // handed out, but the crater darkens.
  const int locBrush = AddBrush(8, 0);
  EXPECT_EQ(myMap->AddNuke(Effect(600.0f, 600.0f, 6.0f, locBrush)), nullptr);
  ASSERT_EQ(myMap->myNukes.Count(), 1);
  EXPECT_EQ(SYCO_WreckMap::GetNumCached(), 0);
  MapNuke& n = *myMap->myNukes[0];
  n.myFadeStart = KI_Time::ourCurrentTime;
  KI_Time::ourCurrentTime += 1.0f;
  myMap->UpdateNukeFades();
  EXPECT_FLOAT_EQ(n.myFade, 0.5f);
  KI_Time::ourCurrentTime += 1.0f;
  myMap->UpdateNukeFades();
  EXPECT_FALSE(n.myActiveFlag);
  EXPECT_EQ(n.myFade, 0.0f);
}

TEST_F(MapDarkeningTest, NukeWithoutABrushIsRefused)
{
  ZavAssertCatcher locCatcher;
  EXPECT_EQ(myMap->AddNuke(Effect(300.0f, 300.0f, 9.0f, 3)), nullptr);
  EXPECT_EQ(locCatcher.Count(), 1);
  EXPECT_EQ(myMap->myNukes.Count(), 0);
}
