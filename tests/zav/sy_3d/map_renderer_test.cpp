// The terrain renderer on the Direct3D 10 back end over the record device,
// with a hill height map written by terrain_fixtures.py: the landscape modes
// and their fall-backs, loading in the editor modes, height updates, the
// neutral light stream and empty tiles, megatexture names, the levels of
// darkened tiles, the reflection pass, the register block against a numpy
// model, explosion batches, overlay defines and the console commands.
#include "map_renderer.h"

#include "kc_commandline.h"
#include "kc_imagefactory.h"
#include "kr_error.h"
#include "kr_expvariabletable.h"
#include "kr_renderd3d10.h"
#include "kr_surface.h"
#include "kr_testrender.h"
#include "kr_texture.h"
#include "kr_view.h"
#include "sy3d_world.h"
#include "syco_directory.h"
#include "syco_map.h"
#include "syco_missionfixture.h"
#include "syco_missioninfo.h"
#include "syco_missionstats.h"
#include "zavo_rolemanager.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
  // Gives the tests a renderer on the record device, with access to the statics that Make sets
  // before it constructs the object.
  class RecordRender : public KR_RenderD3D10
  {
  public:
    static RecordRender* Make()
    {
      ourExternalWindowFlag = false;
      ourRenderWindow = nullptr;
      RecordRender* locRender = new RecordRender();
      ourInstance = locRender;
      KR_ExpVariableTable::Create();
      return locRender;
    }
  };

  // The game-common map the ground data sizes itself to.
  class TerrainGameMap : public SYCO_Map
  {
  public:
    // Registers itself as the current game map for as long as it lives. The destructor clears the
    // pointer without a comparison, so only one such map may exist at a time.
    TerrainGameMap() { ourInstance = this; }
    ~TerrainGameMap() override { ourInstance = nullptr; }
  };

  // Falls back to the current folder when the variable is unset. The result is used both for the
  // data path and for the path of the Python script.
  std::string locSourceDir()
  {
    const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
    return locSource ? locSource : ".";
  }

  class MapRendererTest : public ::testing::Test
  {
  protected:
    // The order follows the dependencies: files and height map first, then the game map, the image
    // factory, the renderer and last the view. No terrain is loaded here, so each test picks its
    // own mode and settings.
    void SetUp() override
    {
      // Remembered before the folder changes, because TearDown has to leave the temporary folder
      // again.
      myOldFolder = std::filesystem::current_path();
      const std::filesystem::path locData = std::filesystem::path(locSourceDir()) / ".." / "zav" / "sy_3d" / "data";
      std::filesystem::copy(locData, myDir.Path(), std::filesystem::copy_options::recursive);
      std::filesystem::current_path(myDir.Path());
      // The stage defaults the terrain falls back to: white and mid grey.
      std::filesystem::create_directories(myDir.File("surfaces/textures"));
      ASSERT_TRUE(KR_WriteTga(myDir.File("surfaces/dummy.tga"), 4, 4, 32, std::vector<uint32_t>(16, 0xFFFFFFFFu)));
      ASSERT_TRUE(
        KR_WriteTga(myDir.File("surfaces/textures/gray.tga"), 4, 4, 32, std::vector<uint32_t>(16, 0xFF808080u)));
      int locStatus = -1;
      const std::string locHeights = myDir.File("HeightMap.raw");
      // The script's error output is merged into its normal output, so the assertion below can
      // show why the fixture could not be written.
      const std::string locOut = ZavRunCommand("/usr/bin/python3 '" + locSourceDir() +
                                                 "/zav/sy_3d/terrain_fixtures.py' hill '" + locHeights + "' 2>&1",
                                               &locStatus);
      ASSERT_EQ(0, locStatus) << locOut;
      myGameMap = new TerrainGameMap();
      ASSERT_TRUE(myGameMap->LoadHeightMap(locHeights.c_str()));
      ASSERT_TRUE(KC_ImageFactory::Create());
      KR_Error::ResetForTest();
      KR_RenderD3D10::SetDeviceKind("record");
      KR_RenderSettings locSettings;
      // The same 64 by 48 that PlaceCamera gives to the camera's viewport. Change both together.
      locSettings.myWidth = 64;
      locSettings.myHeight = 48;
      locSettings.myColorDepth = 32;
      RecordRender* locRender = RecordRender::Make();
      ASSERT_TRUE(locRender->CreateD3D(nullptr));
      ASSERT_TRUE(locRender->Init(locSettings));
      myView = new KR_View(nullptr);
    }
    // The terrain goes while the renderer and the game map still exist, and the game map is
    // deleted only after both. This also runs when a test stops at a failed ASSERT, so it cannot
    // rely on the test's own clean-up.
    void TearDown() override
    {
      // The static must not keep pointing at a view that is about to be deleted.
      if (KR_View::ourCurrentView == myView)
        KR_View::ourCurrentView = nullptr;
      delete myView;
      Map::Destroy();
      // This define and the three statics below outlive a test. Without the reset, a test that
      // lowers the texture stages would change the mode chosen in the next one.
      KR_Surface::RemoveGlobalDefine("LOWEND_PREVIEW");
      MapRenderer::ourDeviceShaderMajorVersion = 2;
      MapRenderer::ourDeviceTextureStages = 8;
      MapRenderer::ourDebugLodLevel = -1;
      KR_Render::Destroy();
      KC_ImageFactory::Destroy();
      delete myGameMap;
      KR_Error::ResetForTest();
      std::filesystem::current_path(myOldFolder);
    }

    // Names no LOD file, so a game mode asked for through these settings falls back: 1 becomes 0
    // and 2 becomes 3. The first high-end detail map is named so that its absence is not what
    // decides the mode.
    static MapRendererLoadSettings Settings(int aMode)
    {
      MapRendererLoadSettings s;
      s.myMode = aMode;
      s.myHighendDetailMapFiles[0] = "ground/highend_weights1";
      return s;
    }

    // Loads a terrain and fails the test on any logged error that contains "shader". It uses
    // EXPECT, so the test goes on after a failure and the caller must check the result for null.
    MapRenderer* Load(int aMode)
    {
      ZavDebugCapture locCapture;
      const bool locOk = MapRenderer::Create(Settings(aMode));
      for (const std::string& e : locCapture.Errors())
        EXPECT_EQ(std::string::npos, e.find("shader")) << e;
      EXPECT_TRUE(locOk);
      // A failed Create can leave a map current, so success is judged by the return value and not
      // by GetInstance.
      return locOk ? MapRenderer::GetInstance() : nullptr;
    }

    // A camera at aPosition looking along +x tilted down by aPitch radians.
    void PlaceCamera(float anX, float aY, float aZ, float aYaw, float aPitch)
    {
      KR_Camera& c = myView->myCamera;
      const float cy = cosf(aYaw), sy = sinf(aYaw), cp = cosf(aPitch), sp = sinf(aPitch);
      const float locForward[3] = {cy * cp, -sp, sy * cp};
      const float locRight[3] = {-sy, 0.0f, cy};
      // up = forward x right.
      const float locUp[3] = {locForward[1] * locRight[2] - locForward[2] * locRight[1],
                              locForward[2] * locRight[0] - locForward[0] * locRight[2],
                              locForward[0] * locRight[1] - locForward[1] * locRight[0]};
      const float* locRows[3] = {locRight, locUp, locForward};
      const float locPosition[3] = {anX, aY, aZ};
      // The axes fill the first three rows and the position the fourth, which is the layout for
      // row vectors multiplied from the left.
      c.myMatrix = KC_Matrix44::Identity();
      for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k)
          c.myMatrix(r, k) = locRows[r][k];
      for (int k = 0; k < 3; ++k)
        c.myMatrix(3, k) = locPosition[k];
      // World to camera: the inverse of the rigid placement.
      myView->myViewMatrix = KC_Matrix44::Identity();
      // The three axes are perpendicular and of unit length, so the transpose of this 3 by 3 part
      // is its inverse.
      for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k)
          myView->myViewMatrix(r, k) = c.myMatrix(k, r);
      for (int k = 0; k < 3; ++k)
      {
        float locDot = 0.0f;
        for (int r = 0; r < 3; ++r)
          locDot += locPosition[r] * c.myMatrix(k, r);
        // Minus the position's dot product with axis k. The camera's own position then maps to the
        // origin, as the rotated position and this offset cancel.
        myView->myViewMatrix(3, k) = -locDot;
      }
      // Field of view, clip distances and viewport are set before UpdateProjection so that it
      // works with the new values.
      c.myFov = 1.2f;
      c.SetNearFar(1.0f, 2000.0f);
      c.SetViewport(0, 0, 64, 48, 0.0f);
      c.UpdateProjection(0.0f);
      // Makes the view current for Render. TearDown clears the pointer again.
      KR_View::ourCurrentView = myView;
    }

    ZavTempDir myDir;
    std::filesystem::path myOldFolder;
    TerrainGameMap* myGameMap = nullptr;
    KR_View* myView = nullptr;
  };
}

// ---- Modes -----------------------------------------------------------------------------------

TEST(MapRendererModes, FallBacksOfTheGameModes)
{
  // ChooseMode is static and takes all it needs as arguments, so this runs without a device or the
  // fixture. The modes are 0 editor low-end, 1 game low-end, 2 game high-end and 3 editor
  // high-end.
  struct Case
  {
    int myRequested;
    bool myLodFile;
    bool myHighendDetail;
    int myStages;
    int myPixelShader;
    int myExpected;
  };
  // The rows also fix the order of the steps. With 4 stages and shader version 1, a requested 2
  // without a LOD file becomes 3 and then 0, while a requested 3 on the same hardware stays 3. The
  // hardware check therefore applies only to a mode that began as a game mode.
  const Case locCases[] = {
    {2, false, true, 8, 2, 3},   // no LOD file: the editor's high-end mode
    {1, false, true, 8, 2, 0},   // no LOD file: the editor's low-end mode
    {2, true, false, 8, 2, 1},   // LOD file, no first high-end detail map: low-end
    {2, true, true, 7, 2, 1},    // fewer than 8 texture stages
    {2, true, true, 8, 1, 1},    // pixel shaders below 2.0
    {2, false, true, 4, 1, 0},   // both: 2 -> 3 -> 0
    {2, true, true, 8, 2, 2},    // everything there
    {1, true, true, 8, 2, 1},
    {3, false, false, 4, 1, 3},  // editor modes are never changed
    {0, false, false, 4, 1, 0},
  };
  for (const Case& c : locCases)
    EXPECT_EQ(c.myExpected,
              MapRenderer::ChooseMode(c.myRequested, c.myLodFile, c.myHighendDetail, c.myStages, c.myPixelShader))
      << "requested " << c.myRequested << " lod " << c.myLodFile << " detail " << c.myHighendDetail << " stages "
      << c.myStages << " ps " << c.myPixelShader;
}

// Loads both editor modes one after the other and checks geometry, packed vertex data, programs
// and passes. What differs between the two modes is written as a comparison with locMode.
TEST_F(MapRendererTest, EditorModesLoadTheHillWithTheirProgramsAndPasses)
{
  for (int locMode : {0, 3})
  {
    SCOPED_TRACE(locMode);
    MapRenderer* r = Load(locMode);
    ASSERT_NE(nullptr, r);
    EXPECT_EQ(locMode, r->myMode);
    // Eight tiles of 64 cells a side cover the 513 grid vertices, since 8 * 64 + 1 = 513.
    // Neighbouring tiles share their edge vertices, which gives 65 a side.
    EXPECT_EQ(8u, r->myTileDimensionX);
    // Vertices: heights / 512, positions 3 apart; the centre tile holds the top.
    const MapRendererTile& locTile = r->myTiles[4 * 8 + 4];
    ASSERT_NE(nullptr, locTile.myLodVerts[0]);
    const MapRendererVertex& v = locTile.myLodVerts[0][0];
    // Tile 36 is column 4, row 4, so its first vertex is grid point 4 * 64 = 256 on both axes, at
    // 3 * 256 = 768.
    EXPECT_FLOAT_EQ(3.0f * 256.0f, v.myX);
    EXPECT_FLOAT_EQ(3.0f * 256.0f, v.myZ);
    EXPECT_FLOAT_EQ(myGameMap->GetHeightMap()[256 * 513 + 256] / 512.0f, v.myY);
    EXPECT_NEAR(70.0f, locTile.myMaxY, 0.01f);
    // A tile is 64 * 3 = 192 wide, so its centre lies 96 beyond its first vertex.
    EXPECT_FLOAT_EQ(768.0f + 96.0f, locTile.myCenter[0]);
    // Far from the hill the ground is flat: the normal packs (nearly) straight up.
    const uint32_t locFlat = r->myTiles[0].myLodVerts[0][0].myNormal;
    // Byte 1 holds the y part, where straight up is close to 255. Bytes 0 and 2 hold x and z,
    // where 127 stands for zero.
    EXPECT_GE((locFlat >> 8) & 0xFF, 254u);
    EXPECT_NEAR(127, int(locFlat & 0xFF), 1);
    EXPECT_NEAR(127, int((locFlat >> 16) & 0xFF), 1);
    // On the hill's east flank the normal leans towards +x (byte 0 above 127).
    EXPECT_GT(int(r->myTiles[4 * 8 + 5].myLodVerts[0][32 * 65 + 0].myNormal & 0xFF), 135);
    // No detail maps: the all-255 stand-in sums to 4, each weight 1/4 (63),
    // nothing remains, and no weight map gives no specular weight.
    EXPECT_EQ(0x003F3F3Fu, r->myTiles[0].myLodVerts[0][0].myDetailWeights);
    EXPECT_EQ(0xFF7F7F9Fu, r->myTiles[0].myLodVerts[0][0].myBaseWeights);
    // Programs of the editor modes; the explosions only in mode 2.
    EXPECT_NE(nullptr, r->myLowendEditorsShader);
    EXPECT_NE(nullptr, r->myHighendEditorsShader);
    EXPECT_NE(nullptr, r->myMegamapShader);
    EXPECT_NE(nullptr, r->myDeployZoneShader);
    EXPECT_EQ(nullptr, r->myTexturedExplosionsShader);
    EXPECT_NE(nullptr, r->myDepthTexSurfaceInstance);
    // Passes of the mode.
    EXPECT_GE(r->myNormalSurfacePassIndex, 0);
    EXPECT_GE(r->myDistantSurfacePassIndex, 0);
    EXPECT_GE(r->myDeploymentZonePassIndex, 0);
    EXPECT_GE(r->myWireframePassIndex, 0);
    // Comparing the two truth values checks both directions: the pass must be found in mode 3 and
    // must be absent in mode 0. The wreck pass below follows the same rule.
    EXPECT_EQ(locMode == 3, r->myGouraudPassIndex >= 0);
    EXPECT_EQ(locMode == 3, r->myWreckPassIndex >= 0);
    EXPECT_NE(nullptr, r->myMegamapSurfaceInstance);
    EXPECT_GE(r->myMegamapDeploymentZonePassIndex, 0);
    EXPECT_GT(r->myVertexCacheMisses, 0);
    EXPECT_GT(r->myHalfResVertexCacheMisses, 0);
    EXPECT_EQ(nullptr, r->myExplosionSurfaceInstances[0]);
    // The next mode has to start without a current map. TearDown would only remove the last one.
    Map::Destroy();
  }
}

TEST_F(MapRendererTest, AGameModeWithoutLodFileRunsInTheEditorMode)
{
  // The settings name no LOD file, so mode 2 turns into 3. The load itself succeeds, and the
  // console command then reports the mode in use rather than the requested one.
  MapRendererLoadSettings s = Settings(2);
  ASSERT_TRUE(MapRenderer::Create(s));
  EXPECT_EQ(3, MapRenderer::GetInstance()->myMode);
  char locBuffer[256] = "";
  EXPECT_TRUE(MapRenderer::LandscapeModeCommand(locBuffer));
  EXPECT_STREQ("Landscape mode: Editor (Highend)", locBuffer);
}

TEST_F(MapRendererTest, AGameModeWhoseLodFileIsMissingFailsToLoad)
{
  ZavDebugCapture locCapture;
  MapRendererLoadSettings s = Settings(1);
  // Naming a file is enough to keep mode 1. That it cannot be opened is found only while the
  // vertices are made, and then the load fails instead of falling back.
  s.myHeightmapLodFile = "heightmaplods.dat";
  EXPECT_FALSE(MapRenderer::Create(s));
  // Each message must be logged exactly once: the first gives the cause, the second the step that
  // failed because of it.
  EXPECT_EQ(1, locCapture.CountErrors("REZUVID: Faild to open heightmap LOD file: heightmaplods.dat, re-export map!"));
  EXPECT_EQ(1, locCapture.CountErrors("TECHTEAM: Failed to create vertices."));
  // The map stays current.
  EXPECT_NE(nullptr, Map::ourInstance);
}

TEST_F(MapRendererTest, FewerTextureStagesGiveTheLowEndEditorMode)
{
  // Set before the load, since the stage count takes part in choosing the mode. TearDown restores
  // 8.
  MapRenderer::ourDeviceTextureStages = 4;
  ASSERT_NE(nullptr, Load(3));
  EXPECT_EQ(3, MapRenderer::GetInstance()->myMode);  // editor modes stay
  // Removes the first terrain so that the second load chooses its mode from scratch.
  Map::Destroy();
  ASSERT_TRUE(MapRenderer::Create(Settings(2)));
  EXPECT_EQ(0, MapRenderer::GetInstance()->myMode);  // 2 -> 3 (no LOD file) -> 0
}

TEST_F(MapRendererTest, SubTileListsOutsideTheGridAreRefused)
{
  ZavDebugCapture locCapture;
  MapRendererLoadSettings s = Settings(0);
  // Only 9 lies within 0 to 63. The value 64 is the first one past the end and -1 the first below.
  // Both are logged and dropped, and the load still succeeds.
  s.myTilesWithSubTiles.Add(9);
  s.myTilesWithSubTiles.Add(64);
  s.myTilesWithSubTiles.Add(-1);
  ASSERT_TRUE(MapRenderer::Create(s));
  MapRenderer* r = MapRenderer::GetInstance();
  EXPECT_EQ(2, locCapture.CountErrors("as split into sub-tiles"));
  EXPECT_TRUE(r->myTiles[9].myHasSubTiles);
  ASSERT_NE(nullptr, r->myTiles[9].mySubTiles[3]);
  // Sub-tile 3 starts at the tile's middle vertex and has 33 a side.
  const MapRendererTile& locSub = *r->myTiles[9].mySubTiles[3];
  // Half a tile is 32 cells, which makes 33 vertices a side.
  EXPECT_EQ(33, locSub.myLodDimension[0]);
  EXPECT_FLOAT_EQ(r->myTiles[9].myLodVerts[0][32 * 65 + 32].myY, locSub.myLodVerts[0][0].myY);
  // The texture coordinate runs from 0 to 1 across the sub-tile itself, not across its parent.
  // Index 32 is the last vertex of its first row.
  EXPECT_FLOAT_EQ(0.0f, locSub.myLodVerts[0][0].myU);
  EXPECT_FLOAT_EQ(1.0f, locSub.myLodVerts[0][32].myU);
}

// ---- Heights and buffers ---------------------------------------------------------------------

TEST_F(MapRendererTest, HeightsOnlyUpdatesMoveVerticesAndKeepNormals)
{
  MapRenderer* r = Load(0);
  ASSERT_NE(nullptr, r);
  const uint32_t locNormalBefore = r->myTiles[0].myLodVerts[0][65 * 10 + 10].myNormal;
  // Tile 0 starts at the grid's origin, so row 10, column 10 is the same point in both arrays, but
  // a row is 513 long here and 65 in the tile. The raw value 15360 divided by 512 gives a height
  // of 30.
  myGameMap->GetHeightMapForEditing()[10 * 513 + 10] = 512 * 30;
  // The last argument asks for new normals. Without it the vertex and the tile's upper bound move,
  // but the packed normal stays as it was.
  EXPECT_TRUE(r->UpdateHeightmap(nullptr, nullptr, nullptr, true, false));
  EXPECT_FLOAT_EQ(30.0f, r->myTiles[0].myLodVerts[0][65 * 10 + 10].myY);
  EXPECT_FLOAT_EQ(30.0f, r->myTiles[0].myMaxY);
  EXPECT_EQ(locNormalBefore, r->myTiles[0].myLodVerts[0][65 * 10 + 10].myNormal);
  // Asked for, the normals follow the new heights.
  EXPECT_TRUE(r->UpdateHeightmap(nullptr, nullptr, nullptr, true, true));
  // Looks at the neighbour, column 11, and not at the raised vertex. A lone peak has equal heights
  // on opposite sides, so its own normal can stay upright, while the neighbour lies on the new
  // slope.
  EXPECT_NE(locNormalBefore, r->myTiles[0].myLodVerts[0][65 * 10 + 11].myNormal);
}

TEST_F(MapRendererTest, EmptyTilesMakeNoBuffersAndTheNeutralStreamCountsSubTiles)
{
  MapRenderer* r = Load(0);
  ASSERT_NE(nullptr, r);
  // A tile whose reduced levels are empty (under water) is skipped, not failed.
  MapRendererTile locEmpty;
  // Having nothing to build counts as success, so one empty tile does not make a whole load fail.
  // Both buffer pointers stay null.
  EXPECT_TRUE(r->CreateTileBuffers(locEmpty));
  EXPECT_EQ(nullptr, locEmpty.myVertexBuffer);
  EXPECT_EQ(nullptr, locEmpty.myIndexBuffer);
  // The neutral stream is sized for the largest tile or sub-tile.
  for (int t = 0; t < 64; ++t)
    for (int l = 0; l < 3; ++l)
      r->myTiles[t].myLodNumVerts[l] = t == 5 ? 100 : 10;
  // The vertices of the three levels are added up per tile. Tile 5 needs 300 and the other tiles
  // 30, but this sub-tile needs 33 * 33 + 17 * 17 + 9 * 9 = 1459, so it must decide the size.
  MapRendererTile* locSub = new MapRendererTile();
  locSub->myIsSubTile = true;
  locSub->myLodNumVerts[0] = 1089;
  locSub->myLodNumVerts[1] = 289;
  locSub->myLodNumVerts[2] = 81;
  // The tile holds the sub-tile from here on, and the test does not delete it.
  r->myTiles[7].mySubTiles[0] = locSub;
  r->myTiles[7].myHasSubTiles = true;
  EXPECT_TRUE(r->CreateUnchangedLightmapBuffer());
  EXPECT_EQ(1089 + 289 + 81, r->myUnchangedLightmapNumVerts);
  EXPECT_TRUE(r->CreateSharedIndexBuffers());
  // Refills the buffers made just above, after which the lost flag must be clear.
  EXPECT_TRUE(r->RefillSharedBuffers());
  EXPECT_FALSE(r->myBuffersLostFlag);
}

// ---- Megatexture names -------------------------------------------------------------------------

TEST(MapRendererTileNames, NamesGiveTileAndSubTile)
{
  // myTile and mySub are compared only when myOk is true. For a refused name, the test leaves open
  // what the parser writes to its outputs.
  struct Case
  {
    const char* myName;
    bool myOk;
    int myTile;
    int mySub;
  };
  const Case locCases[] = {
    {"maps/Test/ProcTex12_3.DDS", true, 12, 3},  // any folder, any case
    {"maps\\test\\proctex7.dds", true, 7, -1},   // no sub number: the whole tile
    {"proctex63_0.tga", true, 63, 0},
    {"ground.dds", false, 0, 0},                 // no tile number
    {"proctex64_0.dds", false, 0, 0},            // tile outside 0..63
    {"proctex-1_0.dds", false, 0, 0},
    {"proctex5_4.dds", false, 0, 0},             // sub-tile outside 0..3
    {"proctex5_-2.dds", false, 0, 0},
  };
  for (const Case& c : locCases)
  {
    // -9 is never a valid result, so an output that was not written shows up. -1 would not do,
    // because it is the answer for a whole tile.
    int locTile = -9, locSub = -9;
    EXPECT_EQ(c.myOk, MapRenderer::ParseMegaTextureTileName(c.myName, &locTile, &locSub)) << c.myName;
    if (c.myOk)
    {
      EXPECT_EQ(c.myTile, locTile) << c.myName;
      EXPECT_EQ(c.mySub, locSub) << c.myName;
    }
  }
  // Names longer than the copy are refused.
  EXPECT_FALSE(MapRenderer::ParseMegaTextureTileName((std::string(300, 'a') + "/proctex1_1").c_str(), nullptr,
                                                     nullptr));
}

TEST_F(MapRendererTest, MegatextureTilesOutsideTheGridAreRefusedAndMissingFilesLogged)
{
  MapRenderer* r = Load(0);
  ASSERT_NE(nullptr, r);
  ZavDebugCapture locCapture;
  // Tile 70 lies outside the grid, so the name itself is refused. Neither this call nor the next
  // adds to the load error counted below.
  EXPECT_FALSE(r->ReloadMegaTextureTile("proctex70_1.dds"));
  EXPECT_FALSE(r->ReloadMegaTextureTile("ground.dds"));
  // A well-formed name inside the grid gives true even though the file is missing. The failure is
  // only logged, with the name in lower case.
  EXPECT_TRUE(r->ReloadMegaTextureTile("ground/ProcTex12_3.dds"));
  EXPECT_EQ(1, locCapture.CountErrors("REZUVID: Failed to load megatexture tile: ground/proctex12_3.dds"));
  // The null image is not the reason for the refusal: the third call passes one too and succeeds.
  // Tile 64 and sub-tile 4 are each the first value past their range.
  EXPECT_FALSE(r->LoadOverlayTextureTileFromImage(nullptr, 64, 0));
  EXPECT_FALSE(r->LoadOverlayTextureTileFromImage(nullptr, 3, 4));
  EXPECT_TRUE(r->LoadOverlayTextureTileFromImage(nullptr, 3, 3));
}

TEST(MapRendererMipSkips, QualityAndVeryLowQuality)
{
  // Without a 3D render front end the quality is 2: nothing skipped.
  EXPECT_EQ(0, MapRenderer::GetMegaTextureMipSkip());
}

// ---- Levels ----------------------------------------------------------------------------------

TEST_F(MapRendererTest, DarkenedTilesSwitchLevelsFurtherOut)
{
  // Mode 3 is loaded because the table switches its wreck-direction texture on and off.
  MapRenderer* r = Load(3);
  ASSERT_NE(nullptr, r);
  struct Case
  {
    bool myDirections;  // the wreck-direction texture exists
    bool myVeryLow;
    bool myDarkened;
    bool mySmallNuke;
    float myLevel1;     // where level 1 starts
    float myLevel2;     // where level 2 starts
  };
  // The factors apply to the plain distances: 178.75 * 1.5 = 268.125 and 426.25 * 2 = 852.5, or
  // with very low quality 178.75 * 1.25 = 223.4375 and 426.25 * 1.75 = 745.9375. The last row
  // shows that darkening alone changes nothing while the direction texture exists.
  const Case locCases[] = {
    {true, false, false, false, 178.75f, 426.25f},     // plain tile
    {false, false, true, false, 268.125f, 852.5f},     // darkened, no direction texture: x1.5, x2
    {false, true, true, false, 223.4375f, 745.9375f},  // the same in very-low-quality mode: x1.25, x1.75
    {true, false, true, true, 343.8325f, 426.25f},     // a small nuke with the direction texture
    {true, false, true, false, 178.75f, 426.25f},      // darkened, directions, no small nuke
  };
  // Kept because the loop sets the member to null. It is put back afterwards so that the renderer
  // has its texture again.
  KR_Texture* locDirections = r->myWreckDirectionsTexture;
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(testing::Message() << c.myLevel1 << " / " << c.myLevel2);
    r->myWreckDirectionsTexture = c.myDirections ? locDirections : nullptr;
    r->myVeryLowQualityFlag = c.myVeryLow;
    // Four probes, 0.01 to either side of both limits, pin down where each level begins and that
    // none is skipped.
    EXPECT_EQ(0, r->ChooseTileLod(c.myLevel1 - 0.01f, 1.0f, c.myDarkened, c.mySmallNuke));
    EXPECT_EQ(1, r->ChooseTileLod(c.myLevel1 + 0.01f, 1.0f, c.myDarkened, c.mySmallNuke));
    EXPECT_EQ(1, r->ChooseTileLod(c.myLevel2 - 0.01f, 1.0f, c.myDarkened, c.mySmallNuke));
    EXPECT_EQ(2, r->ChooseTileLod(c.myLevel2 + 0.01f, 1.0f, c.myDarkened, c.mySmallNuke));
  }
  r->myWreckDirectionsTexture = locDirections;
  r->myVeryLowQualityFlag = false;
  // The LOD scale applies beyond 136.32: twice the scale halves the extra distance.
  EXPECT_EQ(1, r->ChooseTileLod(136.32f + (178.75f - 136.32f) / 2.0f + 0.01f, 2.0f, false, false));
  // With scale 2 the limit is 136.32 + 42.43 / 2 = 157.535. This probe at 157.525 still gets level
  // 0, and the one above at 157.545 gets level 1.
  EXPECT_EQ(0, r->ChooseTileLod(136.32f + (178.75f - 136.32f) / 2.0f - 0.01f, 2.0f, false, false));
  // The debug level overrides; the reflection pass is always level 2.
  MapRenderer::ourDebugLodLevel = 1;
  EXPECT_EQ(1, r->ChooseTileLod(5.0f, 1.0f, false, false));
  // -1 switches the override off. Otherwise it would hide the reflection rule tested next.
  MapRenderer::ourDebugLodLevel = -1;
  r->myReflectionPassFlag = true;
  // A distance of 5 would give level 0 by itself, so the 2 comes from the flag.
  EXPECT_EQ(2, r->ChooseTileLod(5.0f, 1.0f, false, false));
  r->myReflectionPassFlag = false;
}

TEST_F(MapRendererTest, TheReflectionPassDrawsEveryTileAtLevelTwoAndKeepsTheBounds)
{
  MapRenderer* r = Load(3);
  ASSERT_NE(nullptr, r);
  PlaceCamera(100.0f, 150.0f, 100.0f, 0.785f, 0.5f);
  r->Render();
  // Taken from the normal pass. The reflection pass looks from another camera and must not
  // overwrite them.
  const float locBounds[4] = {r->myVisibleMinX, r->myVisibleMaxX, r->myVisibleMinZ, r->myVisibleMaxZ};
  int locNear = 0;
  for (int t = 0; t < 64; ++t)
    locNear += r->myTiles[t].myCurrentLod == 0 ? 1 : 0;
  EXPECT_GT(locNear, 0);
  EXPECT_GT(MapRenderer::ourFullResTileCount, 0);
  // -1 marks a tile as not drawn. After the second Render, only the tiles which that pass handled
  // have another value.
  for (int t = 0; t < 64; ++t)
    r->myTiles[t].myCurrentLod = -1;
  // The water reflection: a mirrored camera under the ground.
  r->myReflectionPassFlag = true;
  // The negative pitch gives the view direction a positive y part, so this camera looks up from
  // below the ground.
  PlaceCamera(100.0f, -130.0f, 100.0f, 0.785f, -0.5f);
  r->myNoFrustumSideCullFlag = true;
  r->Render();
  r->myReflectionPassFlag = false;
  int locDrawn = 0;
  for (int t = 0; t < 64; ++t)
  {
    if (r->myTiles[t].myCurrentLod == -1)
      continue;
    ++locDrawn;
    EXPECT_EQ(2, r->myTiles[t].myCurrentLod) << "tile " << t;
  }
  // Without this the loop above would also pass if the reflection drew no tile at all.
  EXPECT_GT(locDrawn, 0);
  // Compared exactly, because the bounds must be left untouched and not merely come out similar.
  EXPECT_EQ(locBounds[0], r->myVisibleMinX);
  EXPECT_EQ(locBounds[1], r->myVisibleMaxX);
  EXPECT_EQ(locBounds[2], r->myVisibleMinZ);
  EXPECT_EQ(locBounds[3], r->myVisibleMaxZ);
}

// ---- Registers -------------------------------------------------------------------------------

TEST_F(MapRendererTest, TheRegisterBlockEqualsTheNumpyModel)
{
  MapRenderer* r = Load(3);
  ASSERT_NE(nullptr, r);
  MapRendererLoadSettings s = Settings(3);
  // The same inputs go two ways: through this structure into FillRegisterBlock and as JSON into
  // the Python model. Both outputs are compared at the end.
  MapRendererRegisterInputs in;
  std::ostringstream locJson;
  // Nine significant digits are enough to bring a float back unchanged from its decimal text.
  locJson.precision(9);
  auto locMatrix = [&](const char* aName, float someValues[4][4], float aSeed) {
    locJson << "\"" << aName << "\": [";
    for (int i = 0; i < 4; ++i)
    {
      locJson << (i ? ", [" : "[");
      for (int j = 0; j < 4; ++j)
      {
        // The values are not symmetric, so a transposed matrix would be noticed. With seed 0.5,
        // row 1, column 2 gives 0.5 + 1.25 - 1 + 0.25 = 1, while row 2, column 1 gives 2.75.
        someValues[i][j] = aSeed + float(i) * 1.25f - float(j) * 0.5f + float(i * j) * 0.125f;
        locJson << (j ? ", " : "") << someValues[i][j];
      }
      locJson << "]";
    }
    // The trailing comma is valid only because more members always follow in the text.
    locJson << "], ";
  };
  locJson << "{";
  locMatrix("worldToCamera", in.myWorldToCamera, 0.5f);
  locMatrix("projection", in.myProjection, -2.0f);
  in.myFogStart = 150.0f;
  in.myFogEnd = 1650.0f;
  in.myLightDirection[0] = 0.5f;
  in.myLightDirection[1] = -0.75f;
  in.myLightDirection[2] = 0.25f;
  in.myCameraPosition[0] = 10.0f;
  in.myCameraPosition[1] = 200.0f;
  in.myCameraPosition[2] = -30.0f;
  in.myNear = 2.0f;
  in.myFar = 3000.0f;
  const int locPlay[4] = {32, 48, 480, 464};
  memcpy(in.myPlayfield, locPlay, sizeof(locPlay));
  in.myFadeValue = 1.5f;
  in.myFadeExponent = 3.0f;
  r->myDetailTileFactors[0] = 2.0f;
  r->myDetailTileFactors[1] = 3.0f;
  const float locD3[4] = {4.0f, 5.0f, 6.0f, 7.0f};
  memcpy(r->myDetailTileFactors + 2, locD3, sizeof(locD3));
  // Entry k names the row that gets the 1 in column k. Here that sets [0][0], [2][1], [1][2] and
  // [2][3]. The memset first removes what loading left in the table.
  const int locMappings[4] = {0, 2, 1, 2};
  memset(r->myDetail3Mapping, 0, sizeof(r->myDetail3Mapping));
  for (int k = 0; k < 4; ++k)
    r->myDetail3Mapping[locMappings[k]][k] = 1.0f;
  r->myDeploymentTiling = 128.0f;
  r->myMegamapDeploymentTiling = 48.0f;
  // These numbers repeat the assignments above by hand, so a change must be made in both places.
  // The two debug values are read from the renderer and follow it by themselves.
  locJson << "\"fogStart\": 150, \"fogEnd\": 1650, \"lightDirection\": [0.5, -0.75, 0.25], \"getYFactor\": "
          << MapRenderer::ourDebugHouseWreckGetYFactor << ", \"camera\": [10, 200, -30], \"near\": 2, \"far\": 3000, "
          << "\"gridSize\": [513, 513], \"tileFactors\": [2, 3, 4, 5, 6, 7], \"deploymentTiling\": 128, "
          << "\"megamapDeploymentTiling\": 48, \"playfield\": [32, 48, 480, 464], \"fade\": 1.5, "
          << "\"fadeExponent\": 3, \"explosionFill\": " << MapRenderer::ourDebugExplosionFillOptimize
          << ", \"detail3Mappings\": [0, 2, 1, 2], \"lod2Distance\": 426.25}";
  const std::string locIn = myDir.File("inputs.json");
  const std::string locOut = myDir.File("registers.txt");
  // The stream is a temporary and is closed at the end of this statement, so the file is complete
  // before Python opens it.
  std::ofstream(locIn) << locJson.str();
  int locStatus = -1;
  const std::string locLog = ZavRunCommand("/usr/bin/python3 '" + locSourceDir() +
                                             "/zav/sy_3d/terrain_fixtures.py' registers '" + locIn + "' '" + locOut +
                                             "' 2>&1",
                                           &locStatus);
  ASSERT_EQ(0, locStatus) << locLog;
  float locRegisters[MapRenderer::NUM_REGISTERS][4];
  r->FillRegisterBlock(in, locRegisters);
  std::ifstream locModel(locOut);
  for (int i = 0; i < MapRenderer::NUM_REGISTERS; ++i)
    for (int k = 0; k < 4; ++k)
    {
      double locExpected = 0.0;
      // The model writes plain numbers, four for each register in register order. A file that is
      // too short stops the test here.
      ASSERT_TRUE(locModel >> locExpected) << "register " << i;
      // The tolerance grows with the value: about 0.00001 near zero and about 0.03 at 3000.
      EXPECT_NEAR(locExpected, locRegisters[i][k], 1e-5 * (1.0 + fabs(locExpected))) << "register " << i << "." << k;
    }
}

TEST_F(MapRendererTest, TwentyThreeNukesMakeBatchesOfTenTenAndThree)
{
  MapRenderer* r = Load(3);
  ASSERT_NE(nullptr, r);
  // The block stores pointers to these elements, so the vector gets its full size at once and must
  // not grow while they are listed.
  std::vector<MapNuke> locNukes(26);
  MapDarkeningBlock& b = r->myDarkeningBlocks[9];
  b.myNukes.RemoveAll();
  for (int i = 0; i < 26; ++i)
  {
    memset(static_cast<void*>(&locNukes[i]), 0, sizeof(MapNuke));
    // True for all but 4, 13 and 22, which leaves 23 active nukes out of 26.
    locNukes[i].myActiveFlag = i % 9 != 4;  // three inactive ones in between
    locNukes[i].myTextureRect[0] = 0.01f * float(i);
    locNukes[i].myTextureRect[1] = 0.5f;
    locNukes[i].myTextureRect[2] = 0.02f;
    locNukes[i].myAtlasRect[0] = 0.25f;
    locNukes[i].myAtlasRect[3] = 0.125f;
    locNukes[i].myFade = 1.0f - 0.01f * float(i);
    b.myNukes.Add(&locNukes[i]);
  }
  float locRegisters[MapRenderer::NUM_REGISTERS][4];
  float locFades[MapRenderer::NUM_EXPLOSION_INSTANCES];
  std::vector<int> locBatches;
  int locFirst = 0;
  // locFirst counts active nukes and not places in the list, so it moves on by the number
  // returned. A return of 0 ends the loop.
  for (int n; (n = r->FillExplosionRegisters(b, locFirst, locRegisters, locFades)) > 0; locFirst += n)
  {
    locBatches.push_back(n);
    if (locBatches.size() == 1)
    {
      EXPECT_FLOAT_EQ(0.0f, locRegisters[23][0]);
      // The width 0.02 is stored as its reciprocal, 50.
      EXPECT_FLOAT_EQ(50.0f, locRegisters[23][2]);  // 1 / size
      EXPECT_FLOAT_EQ(0.0f, locRegisters[23][3]);   // takes part in the crater test
      EXPECT_FLOAT_EQ(0.125f, locRegisters[24][3]);
      // The fifth active nuke is nuke 5 (nuke 4 is inactive).
      EXPECT_FLOAT_EQ(0.05f, locRegisters[23 + 2 * 4][0]);
    }
  }
  EXPECT_EQ((std::vector<int>{10, 10, 3}), locBatches);
  // The last batch leaves its empty slots out of the crater test.
  r->FillExplosionRegisters(b, 20, locRegisters, locFades);
  // Each nuke takes two registers from 23 on. Starting at active nuke 20, slots 0 to 2 are filled,
  // and slot 3 at register 29 is the first empty one. Its fade must be 0 as well.
  EXPECT_FLOAT_EQ(1.0f, locRegisters[23 + 2 * 3][3]);
  EXPECT_FLOAT_EQ(0.0f, locFades[3]);
  // The nukes are local to this test, so the block must drop its pointers before they are
  // destroyed.
  b.myNukes.RemoveAll();
}

// ---- Surfaces and console ----------------------------------------------------------------------

TEST_F(MapRendererTest, OverlayModesSwitchTheSurfaceDefines)
{
  MapRenderer* r = Load(3);
  ASSERT_NE(nullptr, r);
  // The define is looked up with its closing comma, as it stands in the list. Each mode must
  // remove the other's define, which is why 1 is followed directly by 2.
  r->Editors_SetOverlayMode(1);
  EXPECT_NE(-1, r->mySurfaceDefines.Find("ZAVED_OVERLAY_NON_ALPHA,"));
  r->Editors_SetOverlayMode(2);
  EXPECT_EQ(-1, r->mySurfaceDefines.Find("ZAVED_OVERLAY_NON_ALPHA,"));
  EXPECT_NE(-1, r->mySurfaceDefines.Find("ZAVED_OVERLAY_ALPHA,"));
  r->Editors_SetOverlayMode(0);
  // The common start of both names shows with one search that neither is left.
  EXPECT_EQ(-1, r->mySurfaceDefines.Find("ZAVED_OVERLAY_"));
  // After three changes of the defines the surface and its pass index must still be usable.
  EXPECT_NE(nullptr, r->mySurfaceInstance);
  EXPECT_GE(r->myNormalSurfacePassIndex, 0);
}

TEST_F(MapRendererTest, ConsoleCommandsAnswerInTheirBuffer)
{
  // The buffer carries the argument in and the answer out, so it has to be filled again before
  // each call. The empty one here asks for the usage text.
  char locBuffer[512] = "";
  EXPECT_TRUE(MapRenderer::PreviewLowendDetailsCommand(locBuffer));
  EXPECT_STREQ("usage: LandscapePreviewLowendDetails <0 or 1>", locBuffer);
  strcpy(locBuffer, "1");
  EXPECT_TRUE(MapRenderer::PreviewLowendDetailsCommand(locBuffer));
  EXPECT_STREQ("Landscape not loaded!", locBuffer);
  // Without a landscape the command must not leave the define behind, as it would affect surfaces
  // loaded later.
  EXPECT_FALSE(KR_Surface::HasGlobalDefine("LOWEND_PREVIEW"));
  ASSERT_NE(nullptr, Load(0));
  strcpy(locBuffer, "1");
  EXPECT_TRUE(MapRenderer::PreviewLowendDetailsCommand(locBuffer));
  EXPECT_STREQ("Previewing lowend details: on", locBuffer);
  EXPECT_TRUE(KR_Surface::HasGlobalDefine("LOWEND_PREVIEW"));
  strcpy(locBuffer, "0");
  EXPECT_TRUE(MapRenderer::PreviewLowendDetailsCommand(locBuffer));
  EXPECT_STREQ("Previewing lowend details: off", locBuffer);
  // Set by hand to make the start of the answer predictable. Only the first 45 characters are
  // compared, up to the bracket where the memory figures begin.
  MapRenderer::ourFullResTileCount = 12;
  EXPECT_TRUE(MapRenderer::StatsCommand(locBuffer));
  EXPECT_EQ(0, strncmp(locBuffer, "LandscapeStats: numFullResTex(12/64) MeshMem(", 45)) << locBuffer;
  MapRenderer::GetInstance()->ResetStats();
  EXPECT_EQ(0, MapRenderer::ourFullResTileCount);
}

TEST_F(MapRendererTest, AWorldOutsideTheEditorMakesAndLoadsTheMapsTerrain)
{
  // A compiled mission over the fixture's hill naming a low-resolution
  // ground texture and a tile factor.
  SycoMissionFixture locFixture;
  SycoMissionFixture::Options o;
  // A member needs both its declaration in the type and its value in the map. The second tile
  // factor is left out on purpose to show the default.
  o.myMapTypeMembers = "TEXT myGroundLowResTextureFile\nDECIMAL myDetailTexture1TileFactor\n";
  o.myMapMembers = "\tmyGroundLowResTextureFile \"surfaces/textures/gray\"\n\tmyDetailTexture1TileFactor 2.5\n";
  ASSERT_TRUE(locFixture.Build(myDir.File("mission"), o));
  ASSERT_TRUE(SYCO_Directory::Create(locFixture.myGameData.c_str()));
  ASSERT_TRUE(ZAVO_RoleManager::Create());
  {
    // Lives in an inner block so that the mission and its statistics are gone before the role
    // manager and the directory are destroyed.
    SYCO_MissionStats locStats;
    SYCO_MissionInfo locMission(&locStats);
    ASSERT_TRUE(locMission.Init(locFixture.myMission.c_str()));
    MapRendererLoadSettings s;
    SY3D_World::FillMapRendererSettings(locMission.GetMapRoot(), s);
    EXPECT_STREQ("surfaces/textures/gray", s.myLowResGroundTexture.GetString());
    EXPECT_FLOAT_EQ(2.5f, s.myDetailTileFactors[0]);
    EXPECT_FLOAT_EQ(1.0f, s.myDetailTileFactors[1]);  // not in the map: the default
    EXPECT_STREQ("INTERNAL_SOLID", s.myLowDetailMeshSurface.GetString());

    // Asks for low-end terrain, which becomes the editor's low-end mode as the settings name no
    // LOD file.
    KC_CommandLine::Create("zaved -maplowend");
    SY3D_World* locWorld = new SY3D_World();
    locWorld->SetGameMap(myGameMap);
    locWorld->SetMissionInfo(&locMission);
    {
      ZavDebugCapture locCapture;
      // The world makes a terrain only when none is current, so this must hold for the first half
      // of the test to mean anything.
      ASSERT_EQ(nullptr, Map::ourInstance);
      EXPECT_TRUE(locWorld->CreateMapImplementation(0)) << ::testing::PrintToString(locCapture.Errors());
    }
    ASSERT_NE(nullptr, Map::ourInstance);
    EXPECT_EQ(static_cast<Map*>(MapRenderer::GetInstance()), Map::ourInstance);
    // Low end without a terrain LOD file falls back to the editor's low end.
    EXPECT_EQ(MapRenderer::MODE_EDITOR_LOWEND, MapRenderer::GetInstance()->myMode);
    // The terrain goes with the world that made it.
    delete locWorld;
    EXPECT_EQ(nullptr, Map::ourInstance);

    // A current map (the editor's) stays the world's terrain, and stays
    // when the world goes.
    ASSERT_TRUE(MapRenderer::Create(Settings(0)));
    Map* locEditors = Map::ourInstance;
    // This world finds a map already there. It reports success without replacing it and, not
    // having made it, leaves it alone when deleted. TearDown removes that map.
    locWorld = new SY3D_World();
    locWorld->SetGameMap(myGameMap);
    locWorld->SetMissionInfo(&locMission);
    EXPECT_TRUE(locWorld->CreateMapImplementation(0));
    EXPECT_EQ(locEditors, Map::ourInstance);
    delete locWorld;
    EXPECT_EQ(locEditors, Map::ourInstance);
    KC_CommandLine::Destroy();
  }
  ZAVO_RoleManager::Destroy();
  SYCO_Directory::Destroy();
}
