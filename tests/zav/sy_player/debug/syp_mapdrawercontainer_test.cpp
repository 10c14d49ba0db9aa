#include "syp_mapdrawercontainer.h"

#include "kc_commandline.h"
#include "kc_imagefactory.h"
#include "kr_renderdummy.h"
#include "kr_rendersettings.h"
#include "sy3d_render.h"
#include "syco_map.h"
#include "syp_debugmenu.h"
#include "zav_debugcapture.h"
#include "sycotest.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace
{
  class TestMap : public SYCO_Map
  {
  public:
    TestMap()
    {
      myHeightMapSize = SizeI{513, 513};
      ourInstance = this;
    }
    ~TestMap() override { ourInstance = nullptr; }
  };

  // The 3D layer without a device; the test reads its debug batches.
  struct DebugRender : SY3D_Render
  {
    DebugRender() { ourInstance = this; }
    ~DebugRender() override { ourInstance = nullptr; }
    std::vector<SY3D_DebugVertex> Vertices() const
    {
      std::vector<SY3D_DebugVertex> locOut;
      for (int b = 0; b < GetNumDebugBatches(false); ++b)
      {
        const SY3D_DebugBatch& locBatch = GetDebugBatch(false, b);
        locOut.insert(locOut.end(), locBatch.myVertices, locBatch.myVertices + locBatch.myNumVertices);
      }
      return locOut;
    }
  };

  float locFlatGround(float, float) { return 0.0f; }

  // "map.tga" through Pillow: pixel (x, y) = (x & 255, y & 255, (x + y) & 255).
  bool WriteColorMap(const std::string& aPath, int aWidth, int aHeight)
  {
    const std::string locScript =
      "import sys\nfrom PIL import Image\nw, h = int(sys.argv[2]), int(sys.argv[3])\n"
      "im = Image.new('RGBA', (w, h))\n"
      "im.putdata([(x & 255, y & 255, (x + y) & 255, 255) for y in range(h) for x in range(w)])\n"
      "im.save(sys.argv[1])\n";
    const std::string locScriptPath = aPath + ".py";
    sycotest::WriteFile(locScriptPath, locScript);
    int locStatus = -1;
    ZavRunCommand("/usr/bin/python3 '" + locScriptPath + "' '" + aPath + "' " + std::to_string(aWidth) + " " +
                    std::to_string(aHeight),
                  &locStatus);
    return locStatus == 0;
  }

  uint32_t ExpectedPixel(int x, int y)
  {
    return 0xFF000000u | ((uint32_t)(x & 255) << 16) | ((uint32_t)(y & 255) << 8) | (uint32_t)((x + y) & 255);
  }

  class MapDrawerContainerTest : public ::testing::Test
  {
  protected:
    static void SetUpTestSuite() { KC_ImageFactory::Create(); }
    void SetUp() override
    {
      KR_RenderSettings locSettings;
      ASSERT_TRUE(KR_RenderDummy::Create(locSettings));
      myRender.reset(new DebugRender());
      SY3D_Render::SetGroundHeightSource(&locFlatGround);
    }
    void TearDown() override
    {
      SY3D_Render::SetGroundHeightSource(nullptr);
      myRender.reset();
      KR_Render::Destroy();
    }
    void At(SYP_MapDrawerContainer& aContainer, float anX, float aZ)
    {
      const float locPosition[3] = {anX, 0.0f, aZ};
      aContainer.SetPosition(locPosition);
    }

    ZavTempDir myDir;
    TestMap myMap;
    std::unique_ptr<DebugRender> myRender;
  };
}

TEST_F(MapDrawerContainerTest, WithoutAColorMapTheAIModeFallsBack)
{
  SYP_MapDrawerContainer locContainer;
  EXPECT_EQ(locContainer.GetCell().myColumn, -1);
  EXPECT_EQ(locContainer.GetCell().myRow, -1);
  ASSERT_TRUE(locContainer.Init(myDir.File("map.tga").c_str()));
  EXPECT_FALSE(locContainer.HasAIMapDrawer());
  // The debug menu's "None" (mode 2) and "Tanks" (3, no meshes) fall to 0;
  // "Forest" (8) and the forest map (1) stay.
  KC_CommandLine::Create("zav -dev");
  SYP_DebugMenu locMenu;
  ASSERT_TRUE(locMenu.Init(nullptr, nullptr));
  struct Case
  {
    int myToggle;
    int myMode;
  } locCases[] = {{36, 0}, {37, 0}, {40, 8}};
  for (const Case& c : locCases)
  {
    locMenu.Toggle(c.myToggle);
    locContainer.UpdateMode(locMenu);
    EXPECT_EQ(locContainer.GetMode(), c.myMode) << c.myToggle;
  }
  locContainer.SetMode(1);
  EXPECT_EQ(locContainer.GetMode(), 1);
  locContainer.SetMode(6);
  EXPECT_EQ(locContainer.GetMode(), 0);
  KC_CommandLine::Destroy();
  // Without "dev" the menu does not change the mode.
  locMenu.Toggle(40);
  locContainer.SetMode(1);
  locContainer.UpdateMode(locMenu);
  EXPECT_EQ(locContainer.GetMode(), 1);
}

TEST_F(MapDrawerContainerTest, AColorMapOfAnotherSizeIsRefused)
{
  const std::string locPath = myDir.File("map.tga");
  ASSERT_TRUE(WriteColorMap(locPath, 256, 513));
  SYP_MapDrawerContainer locContainer;
  ZavDebugCapture locCapture;
  ASSERT_TRUE(locContainer.Init(locPath.c_str()));
  EXPECT_FALSE(locContainer.HasAIMapDrawer());
  EXPECT_EQ(locCapture.CountErrors("not the map's size"), 1);
  locContainer.SetMode(2);
  EXPECT_EQ(locContainer.GetMode(), 0);
}

TEST_F(MapDrawerContainerTest, TheAIMapDrawsThePixelsAroundTheCell)
{
  const std::string locPath = myDir.File("map.tga");
  ASSERT_TRUE(WriteColorMap(locPath, 513, 513));
  SYP_MapDrawerContainer locContainer;
  ASSERT_TRUE(locContainer.Init(locPath.c_str()));
  ASSERT_TRUE(locContainer.HasAIMapDrawer());
  locContainer.SetMode(2);
  ASSERT_EQ(locContainer.GetMode(), 2);
  // Nothing before the first position, nor left of x 48.
  locContainer.Draw(myRender.get());
  EXPECT_TRUE(myRender->Vertices().empty());
  At(locContainer, 47.9f, 300.0f);
  locContainer.Draw(myRender.get());
  EXPECT_TRUE(myRender->Vertices().empty());
  // x 300.5, z 150.2: cell (100, 50), quads over columns 84..115, rows 34..65.
  At(locContainer, 300.5f, 150.2f);
  EXPECT_EQ(locContainer.GetCell().myColumn, 100);
  EXPECT_EQ(locContainer.GetCell().myRow, 50);
  locContainer.Draw(myRender.get());
  const std::vector<SY3D_DebugVertex> locVertices = myRender->Vertices();
  ASSERT_EQ(locVertices.size(), 32u * 32u * 4u);
  for (size_t q = 0; q < locVertices.size(); q += 4 * 97)
  {
    const int r = 34 + (int)(q / 4) / 32, c = 84 + (int)(q / 4) % 32;
    EXPECT_FLOAT_EQ(locVertices[q].x, 3.0f * c);
    EXPECT_FLOAT_EQ(locVertices[q].z, 3.0f * r);
    EXPECT_FLOAT_EQ(locVertices[q].y, 1.0f);
    EXPECT_FLOAT_EQ(locVertices[q + 2].x, 3.0f * c + 3.0f);
    EXPECT_FLOAT_EQ(locVertices[q + 2].z, 3.0f * r + 3.0f);
    EXPECT_EQ(locVertices[q].myColor, ExpectedPixel(c, r)) << c << "," << r;
  }
  // The square may not reach the last column: cell 496 is the last drawn.
  myRender->ClearDebugBatches();
  At(locContainer, 3.0f * 497, 150.0f);
  locContainer.Draw(myRender.get());
  EXPECT_TRUE(myRender->Vertices().empty());
  At(locContainer, 3.0f * 496, 150.0f);
  locContainer.Draw(myRender.get());
  EXPECT_EQ(myRender->Vertices().size(), 32u * 32u * 4u);
}

TEST_F(MapDrawerContainerTest, TheForestOutlineFollowsTheForestBorders)
{
  // A 3 x 2 block of forest (65) at columns 10..12, rows 20..21; 64 is open;
  // forest in column 0 shows only through its neighbour, in column 511 never.
  std::vector<uint8_t> locForest(512 * 512, 0);
  for (int j = 20; j <= 21; ++j)
    for (int i = 10; i <= 12; ++i)
      locForest[j * 512 + i] = 65;
  locForest[100 * 512 + 100] = 64;
  locForest[5 * 512 + 0] = 200;
  locForest[7 * 512 + 511] = 200;
  SYP_MapDrawerContainer locContainer;
  locContainer.SetForestMap(locForest.data(), 512);
  std::vector<SYP_MapDrawerContainer::OutlineEdge> locEdges;
  locContainer.GetForestOutline(locEdges);
  std::set<std::tuple<float, float, float, float>> locFound;
  for (const auto& e : locEdges)
    locFound.insert({e.myX0, e.myZ0, e.myX1, e.myZ1});
  EXPECT_EQ(locFound.size(), locEdges.size());
  // Cell (i, j) has its left edge at x = 3i - 1.5 and its top edge at
  // z = 3j - 1.5; edges run one way into the forest, the other way out.
  const std::set<std::tuple<float, float, float, float>> locExpected = {
    {28.5f, 58.5f, 28.5f, 61.5f}, {28.5f, 61.5f, 28.5f, 64.5f},  // column 10's left side, forest here
    {37.5f, 61.5f, 37.5f, 58.5f}, {37.5f, 64.5f, 37.5f, 61.5f},  // column 13, open beside forest
    {31.5f, 58.5f, 28.5f, 58.5f}, {34.5f, 58.5f, 31.5f, 58.5f}, {37.5f, 58.5f, 34.5f, 58.5f},  // row 20's top
    {28.5f, 64.5f, 31.5f, 64.5f}, {31.5f, 64.5f, 34.5f, 64.5f}, {34.5f, 64.5f, 37.5f, 64.5f},  // row 22, open
    {1.5f, 16.5f, 1.5f, 13.5f},                                   // column 1 beside the forest in column 0
  };
  EXPECT_EQ(locFound, locExpected);
  // Drawn on the ground in red.
  locContainer.SetMode(8);
  locContainer.Draw(myRender.get());
  const std::vector<SY3D_DebugVertex> locVertices = myRender->Vertices();
  ASSERT_FALSE(locVertices.empty());
  for (const SY3D_DebugVertex& v : locVertices)
    EXPECT_EQ(v.myColor, 0xFFFF0000u);
}
