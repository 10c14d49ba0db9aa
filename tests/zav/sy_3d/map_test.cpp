// The terrain's ground data: the tile triangle list, the view's point lights,
// colour rectangles and tile colours in the light map, the road and deployment masks (decoded by
// Pillow from the blocks the map uploads), the GetY map dump and the
// re-initialisation of the grid arrays.
#include "map.h"

#include "sy3d_mapfixture.h"
#include "zavo_deploymentzonemanager.h"
#include "zav_testutil.h"

#include "kc_image.h"
#include "kc_imagefactory.h"
#include "kc_matrix44.h"
#include "kr_console.h"
#include "kr_light.h"
#include "kr_scene.h"
#include "kr_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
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

TEST_F(MapTest, PointAndProjectedLightsBrightenTheGroundAsTheNumpyModel)
{
  // A rough hill, so that the heights count in the distances.
  uint16_t* locHeights = myGameMap->Heights();
  for (int r = 0; r < 513; ++r)
    for (int c = 0; c < 513; ++c)
      locHeights[r * 513 + c] = uint16_t(0x2000 + (c * 37 + r * 11) % 2000);

  struct LightCase
  {
    int myType;
    float myX, myY, myZ, myRadius;
    float myRed, myGreen, myBlue;
    bool myLitFlag;
  };
  const LightCase locCases[] = {
    // A point light.
    {KR_LIGHTTYPE_POINT, 300.0f, 20.0f, 300.0f, 30.0f, 1.0f, 0.5f, 0.25f, true},
    // A projected light over it, overbright red (its share caps at 255) and
    // cut by the visible columns (up to 108).
    {KR_LIGHTTYPE_PROJECTED, 318.0f, 18.0f, 310.0f, 12.0f, 2.0f, 1.0f, 0.0f, true},
    // Too small a radius.
    {KR_LIGHTTYPE_POINT, 250.0f, 17.0f, 280.0f, 4.5f, 1.0f, 1.0f, 1.0f, false},
    // The sun lights the tiles through their programs, not the light map.
    {KR_LIGHTTYPE_DIRECTIONAL, 270.0f, 17.0f, 290.0f, 40.0f, 1.0f, 1.0f, 1.0f, false},
  };
  KR_Scene locScene;
  std::vector<std::unique_ptr<KR_Light>> locLights;
  std::string locModelArguments;
  for (const LightCase& c : locCases)
  {
    locLights.push_back(std::make_unique<KR_Light>());
    KR_Light& l = *locLights.back();
    l.myType = c.myType;
    l.myPosition.Set(c.myX, c.myY, c.myZ);
    l.myRange = c.myRadius;
    l.myColor.Set(c.myRed, c.myGreen, c.myBlue);
    ASSERT_TRUE(locScene.AddLight(&l));
    if (c.myLitFlag)
      for (float v : {c.myX, c.myY, c.myZ, c.myRadius, c.myRed, c.myGreen, c.myBlue})
        locModelArguments += " " + std::to_string(v);
  }
  KR_View locView(&locScene);
  // Looking along +z at the lights from 100 units before them.
  locView.myCamera.myMatrix = KC_Matrix44(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 290.0f, 40.0f, 200.0f, 1);
  locView.MakeCurrent();
  locView.BeginFrame(false, 0);
  ASSERT_EQ(locView.GetVisibleLightCount(), 4);
  myMap->UpdateLightMap(0, 108, 0, 513);
  locView.EndFrame(false);
  KR_View::ourCurrentView = nullptr;

  ZavTempDir locDir;
  {
    std::ofstream locOut(locDir.File("heights.bin"), std::ios::binary);
    locOut.write(reinterpret_cast<const char*>(locHeights), 513 * 513 * 2);
  }
  std::string locOutput;
  ASSERT_TRUE(Sy3dRunPython("map_check.py",
                            "lights " + locDir.File("expected.bin") + " " + locDir.File("heights.bin") +
                              " 513 513 0 108 0 513" + locModelArguments,
                            &locOutput))
    << locOutput;
  std::ifstream locIn(locDir.File("expected.bin"), std::ios::binary);
  std::vector<uint8_t> locExpected((std::istreambuf_iterator<char>(locIn)), std::istreambuf_iterator<char>());
  ASSERT_EQ(locExpected.size(), 513u * 513u * 4u);
  std::vector<uint32_t> locWords(513 * 513);
  memcpy(locWords.data(), locExpected.data(), locExpected.size());
  int locDifferent = 0;
  for (int i = 0; i < 513 * 513; ++i)
    if (locWords[i] != myMap->myInternalLightMap[i] && locDifferent++ < 5)
      ADD_FAILURE() << "vertex " << i % 513 << ", " << i / 513 << ": " << std::hex << myMap->myInternalLightMap[i]
                    << " against " << locWords[i];
  EXPECT_EQ(locDifferent, 0);

  // Under the point light the ground is brighter, alpha kept; where both
  // shine red is capped; the small and the directional light add nothing.
  EXPECT_GT(Light(100, 100) & 0x00FF0000u, 0x007F0000u);
  EXPECT_EQ(Light(100, 100) >> 24, 0x7Fu);
  EXPECT_EQ(Light(105, 103) & 0x00FF0000u, 0x00FF0000u);
  EXPECT_EQ(Light(83, 93), 0x7F7F7F7Fu);
  // Past the visible columns nothing is lit.
  EXPECT_EQ(Light(108, 103), 0x7F7F7F7Fu);
  // The lit vertices mark their block (64 x 64 cells: block 8 x 1 + 1).
  EXPECT_TRUE(myMap->myLightRefreshBlocks[9]);
  EXPECT_FALSE(myMap->myLightRefreshBlocks[0]);

  // The next frame without lights restores the neutral words.
  myMap->UpdateLightMap(0, 513, 0, 513);
  EXPECT_EQ(Light(100, 100), 0x7F7F7F7Fu);
}
