// The terrain's ground data: the tile triangle list, colour rectangles and
// tile colours in the light map, the road and deployment masks (decoded by
// Pillow from the blocks the map uploads), the GetY map dump and the
// re-initialisation of the grid arrays.
#include "map.h"

#include "sy3d_mapfixture.h"
#include "zavo_deploymentzonemanager.h"
#include "zav_testutil.h"

#include "kc_image.h"
#include "kc_imagefactory.h"
#include "kr_console.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

namespace
{
  class TestMap : public Map
  {
  public:
    void Render() override {}
  };

  class MapTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      if (!KC_ImageFactory::GetInstance())
        KC_ImageFactory::Create();
      myGameMap = std::make_unique<Sy3dTestGameMap>();
      myMap = std::make_unique<TestMap>();
      Map::ourInstance = myMap.get();
      ASSERT_TRUE(myMap->Init());
    }
    void TearDown() override
    {
      myMap.reset();
      myGameMap.reset();
      ZAVO_DeploymentZoneManager::Destroy();
    }
    uint32_t Light(int c, int r) const { return myMap->myInternalLightMap[r * 513 + c]; }

    KR_TestEnvironment myEnvironment;
    std::unique_ptr<Sy3dTestGameMap> myGameMap;
    std::unique_ptr<TestMap> myMap;
  };
}

TEST(MapTileIndices, QuadsAreTwoTrianglesRowByRow)
{
  // Counts for the full tile and a half one; the first quad of a 2 x 2 grid.
  std::vector<uint16_t> locIndices(6 * 64 * 64);
  uint32_t locCount = 0;
  Map::BuildTileIndexList(locIndices.data(), locCount, false, 64);
  EXPECT_EQ(locCount, 24576u);
  Map::BuildTileIndexList(locIndices.data(), locCount, false, 32);
  EXPECT_EQ(locCount, 6144u);
  Map::BuildTileIndexList(locIndices.data(), locCount, false, 2);
  ASSERT_EQ(locCount, 24u);
  const std::vector<uint16_t> locFirst(locIndices.begin(), locIndices.begin() + 12);
  EXPECT_EQ(locFirst, (std::vector<uint16_t>{0, 4, 1, 0, 3, 4, 1, 5, 2, 1, 4, 5}));
}

TEST_F(MapTest, OptimisedTileListHoldsTheSameTriangles)
{
  std::vector<uint16_t> locPlain(6 * 64 * 64);
  uint32_t locCount = 0;
  Map::BuildTileIndexList(locPlain.data(), locCount, false, 64);
  ASSERT_EQ(myMap->myNumTileIndices, 24576u);
  auto locTriangles = [](const uint16_t* someIndices, uint32_t aCount) {
    std::multiset<std::array<uint16_t, 3>> locSet;
    for (uint32_t i = 0; i < aCount; i += 3)
    {
      // The rotation that starts at the smallest index keeps the winding.
      std::array<uint16_t, 3> t = {someIndices[i], someIndices[i + 1], someIndices[i + 2]};
      while (t[0] != std::min({t[0], t[1], t[2]}))
        std::rotate(t.begin(), t.begin() + 1, t.end());
      locSet.insert(t);
    }
    return locSet;
  };
  EXPECT_EQ(locTriangles(myMap->myTileIndices, myMap->myNumTileIndices), locTriangles(locPlain.data(), locCount));
}

TEST_F(MapTest, ColourRectanglesReplaceEqualOnesAndStayInsideTheGrid)
{
  // Corners given the wrong way round are ordered; an equal rectangle
  // replaces the old one.
  myMap->AddColorRect(MapColorRect{30.0f, 30.0f, 0.0f, 0.0f, 0}, 0xFFFF0000u);
  myMap->AddColorRect(MapColorRect{0.0f, 0.0f, 30.0f, 30.0f, 0}, 0xFF00FF00u);
  ASSERT_EQ(myMap->myColorRects.Count(), 1);
  EXPECT_EQ(myMap->myColorRects[0].myColor, 0xFF00FF00u);
  // A rectangle partly beyond the grid.
  myMap->AddColorRect(MapColorRect{1500.0f, 1500.0f, 1700.0f, 1700.0f, 0}, 0xFF0000FFu);
  myMap->UpdateLightMap(0, 513, 0, 513);
  EXPECT_EQ(Light(0, 0), 0xFF00FF00u);
  EXPECT_EQ(Light(9, 9), 0xFF00FF00u);
  EXPECT_EQ(Light(10, 10), 0x7F7F7F7Fu);  // maxima are exclusive
  EXPECT_EQ(Light(500, 500), 0xFF0000FFu);
  EXPECT_EQ(Light(512, 512), 0xFF0000FFu);
  EXPECT_EQ(Light(499, 499), 0x7F7F7F7Fu);
  EXPECT_TRUE(myMap->myLightRefreshBlocks[0]);
  EXPECT_TRUE(myMap->myLightRefreshBlocks[63]);
  EXPECT_FALSE(myMap->myLightRefreshBlocks[9]);

  myMap->RemoveColorRects(MapColorRect{1700.0f, 1700.0f, 1500.0f, 1500.0f, 0});
  EXPECT_EQ(myMap->myColorRects.Count(), 1);
  // The next frame restores the block the rectangle left.
  myMap->UpdateLightMap(0, 513, 0, 513);
  EXPECT_EQ(Light(500, 500), 0x7F7F7F7Fu);
}

TEST_F(MapTest, TileColoursAddTheirPaletteEntryWhileOn)
{
  std::unique_ptr<KC_Image> locPalette(KC_Image::CreateImage(8, 256, 256));
  locPalette->Fill(255);
  locPalette->GetData()[40 * 256 + 70] = 3;
  myMap->SetTileColorMap(locPalette.get());
  myMap->SetTileColor(3, 0x00902010u);
  EXPECT_TRUE(myMap->myTileColorBlocks[(40 / 32) * 8 + 70 / 32]);
  myMap->UpdateLightMap(0, 513, 0, 513);
  EXPECT_EQ(Light(140, 80), 0x7F7F7F7Fu);  // off
  myMap->myTileColorsOn = true;
  myMap->UpdateLightMap(0, 513, 0, 513);
  // Red 0x7F + 0x90 caps at 255; the four vertices of the sample take it.
  for (const auto& v : {std::pair{140, 80}, std::pair{141, 80}, std::pair{140, 81}, std::pair{141, 81}})
    EXPECT_EQ(Light(v.first, v.second), 0x7FFF9F8Fu);
  EXPECT_EQ(Light(142, 80), 0x7F7F7F7Fu);

  ZavAssertCatcher locCatcher;
  myMap->SetTileColor(255, 0xFFFFFFFFu);
  EXPECT_EQ(locCatcher.Count(), 1);
  EXPECT_EQ(myMap->myTileColorTable[255], 0x7F7F7F7Fu);
}

TEST_F(MapTest, RoadMaskDamageDecodesAsTransparentBlackUntilRepaired)
{
  ZavTempDir locDir;
  myMap->UpdateRoadMask(nullptr, 512, 512);
  ASSERT_TRUE(myMap->myRoadMaskTexture);
  ASSERT_TRUE(myMap->myRoadMaskBlocks);
  // A 10 x 10 patch pushed below 128 re-encodes its strip only.
  for (int z = 100; z < 110; ++z)
    for (int x = 200; x < 210; ++x)
      myMap->myRoadMaskBuffer512x512[z * 512 + x] = 127;
  myMap->myUpdatedRoadMaskTileList[200 / 64] = true;
  myMap->UpdateRoadMask(myMap->myRoadMaskBuffer512x512, 512, 512);
  ASSERT_EQ(myMap->myRoadMaskDirtyRects.Count(), 1);
  EXPECT_EQ(myMap->myRoadMaskDirtyRects[0].myX, 192);
  EXPECT_EQ(myMap->myRoadMaskDirtyRects[0].myWidth, 64);
  ASSERT_TRUE(Sy3dWriteDds(locDir.File("road.dds"), myMap->myRoadMaskBlocks, 512, 512, 0));
  std::string locOutput;
  EXPECT_TRUE(Sy3dRunPython("map_check.py", "mask " + locDir.File("road.dds") + " 200 100 210 110", &locOutput))
    << locOutput;

  // The console command repairs everything and uploads the whole texture.
  EXPECT_TRUE(Map::RoadsRepairCommand(nullptr));
  EXPECT_EQ(myMap->myRoadMaskDirtyRects.Count(), 0);
  ASSERT_TRUE(Sy3dWriteDds(locDir.File("repaired.dds"), myMap->myRoadMaskBlocks, 512, 512, 0));
  EXPECT_TRUE(Sy3dRunPython("map_check.py", "mask " + locDir.File("repaired.dds") + " 0 0 0 0", &locOutput))
    << locOutput;

  Map::ourInstance = nullptr;
  EXPECT_FALSE(Map::RoadsRepair());
}

TEST_F(MapTest, DeploymentMaskIsOpaqueBelowTheThreshold)
{
  // Zone bytes 4 (inside) over a 40 x 20 patch, 5 (outside) elsewhere.
  std::vector<uint8_t> locZones(256 * 256, 5);
  for (int z = 64; z < 84; ++z)
    for (int x = 32; x < 72; ++x)
      locZones[z * 256 + x] = 4;
  EXPECT_TRUE(myMap->UpdateDeploymentMask(locZones.data()));
  ZavTempDir locDir;
  ASSERT_TRUE(Sy3dWriteDds(locDir.File("dz.dds"), myMap->myDeploymentMaskBlocks, 256, 256, 0));
  std::string locOutput;
  // Pillow sees the inverse of the road mask: only the zone is white.
  EXPECT_FALSE(Sy3dRunPython("map_check.py", "mask " + locDir.File("dz.dds") + " 32 64 72 84", &locOutput));
  EXPECT_NE(locOutput.find("bad_inside 800"), std::string::npos) << locOutput;
  // The patch touches the 32 x 32 tiles of rows 2 and columns 1 and 2.
  std::vector<int> locTiles;
  for (int t = 0; t < 64; ++t)
    if (myMap->myDeploymentTileList[t])
      locTiles.push_back(t);
  EXPECT_EQ(locTiles, (std::vector<int>{17, 18}));

  // No zone map: the flags are cleared, the texture kept.
  EXPECT_FALSE(myMap->UpdateDeploymentMask(nullptr));
  for (int t = 0; t < 64; ++t)
    EXPECT_FALSE(myMap->myDeploymentTileList[t]);
  EXPECT_TRUE(myMap->myDeploymentMask);
}

TEST_F(MapTest, WriteGetYMapWritesTheGridAsAnEightBitImage)
{
  ZavTempDir locDir;
  char locBuffer[KR_Console::BUFFER_SIZE] = "";
  EXPECT_FALSE(Map::WriteGetYMap(locBuffer));
  EXPECT_STREQ(locBuffer, "usage: Ground.WriteGetYMap filename.tga");

  myGameMap->GetYMap()[0] = 5;
  const std::string locFile = locDir.File("gety.tga");
  snprintf(locBuffer, sizeof(locBuffer), "%s", locFile.c_str());
  ASSERT_TRUE(Map::WriteGetYMap(locBuffer));
  std::string locOutput;
  EXPECT_TRUE(Sy3dRunPython("map_check.py", "gety " + locFile + " 513 513", &locOutput)) << locOutput;
  // 5 - 128 as a byte.
  EXPECT_NE(locOutput.find("133"), std::string::npos) << locOutput;
}

TEST_F(MapTest, GroundShadowAndPlaceholderTexturesExist)
{
  EXPECT_TRUE(myMap->myGroundShadowTexture);
  ASSERT_TRUE(myMap->myWreckDirectionsTexture);
  EXPECT_FALSE(myMap->myWreckDirectionsFlag);
  EXPECT_EQ(myMap->myWreckDirectionsWidth, 4);
  EXPECT_EQ(myMap->myWreckDirectionsPixels[0], 0x7F007F7Fu);
  EXPECT_TRUE(myMap->CreateWreckDirectionsTexture(true));
  EXPECT_TRUE(myMap->myWreckDirectionsFlag);
  EXPECT_EQ(myMap->myWreckDirectionsWidth, 513);
}

TEST_F(MapTest, SecondInitFillsTheDarkeningMapAgain)
{
  myMap->UpdateLightMap(0, 513, 0, 513);
  ASSERT_TRUE(myMap->myDarkeningInitializedFlag);
  // The editor reloads heights: the new darkening map must be filled anew.
  ASSERT_TRUE(myMap->Init());
  EXPECT_FALSE(myMap->myDarkeningInitializedFlag);
  EXPECT_TRUE(myMap->myDarkeningDirtyFlag);
  myMap->UpdateLightMap(0, 513, 0, 513);
  EXPECT_TRUE(myMap->myDarkeningInitializedFlag);
  EXPECT_EQ(myMap->myDarkeningMap[1234], 0x7F7F7F7Fu);
  for (int k = 0; k < 64; ++k)
  {
    EXPECT_EQ(myMap->myDarkeningBlocks[k].myOriginX, 64 * (k % 8));
    EXPECT_EQ(myMap->myDarkeningBlocks[k].myOriginZ, 64 * (k / 8));
  }
}

TEST_F(MapTest, DeploymentFadeAndTargets)
{
  myMap->SetDeploymentFade(1.0f, false);
  EXPECT_EQ(myMap->myDeploymentFadeTarget, 1.0f);
  EXPECT_EQ(myMap->myDeploymentFade, 0.0f);
  myMap->SetDeploymentFade(0.0f, true);
  EXPECT_EQ(myMap->myDeploymentFade, 0.0f);
  EXPECT_EQ(myMap->myDeploymentTiling, 128.0f);
  EXPECT_EQ(myMap->myMegamapDeploymentTiling, 48.0f);
}
