// The fog of war's visibility grid against an outside model of its rule, the
// DXT1 upload decoded by Pillow, area expiry, the team and spectator tests,
// the very-low-quality budget, and the passes on the test renderer.
#include "za3d_fowmanager.h"

#include "kc_misc.h"
#include "ki_time.h"
#include "kr_renderlock.h"
#include "kr_surfacehooks.h"
#include "kr_testrender.h"
#include "kr_texture.h"
#include "kr_view.h"
#include "sy3d_mapfixture.h"
#include "syco_losarea.h"
#include "syco_playerinfo.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A client unit as the fog sees it.
class TestUnit : public ZA3D_FOWUnit
{
public:
  TestUnit(float x, float y, float z, float aRange, int aTeam) : myPosition(x, y, z), myRange(aRange), myTeam(aTeam) {}
  KC_Vector3f GetFOWPosition() const override { return myPosition; }
  int GetFOWTeam() const override { return myTeam; }
  float GetViewRange() const override { return myRange; }
  KC_Vector3f myPosition;
  float myRange;
  int myTeam;
};

// The flat test map is 513 samples of height 0x2000 (16 units); its
// playfield spans 0..1536, so a cell is 12 units.
const float GROUND = 16.0f;

class FOWTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    KI_Time::ourCurrentTime = 100.0f;
    myMap = std::make_unique<Sy3dTestGameMap>(513, 0x2000);
    myInfo.SetTeam(1);
    myInfo.SetSpectator(false);
    ASSERT_TRUE(ZA3D_FOWManager::Create());
    Fog().SetLocalPlayerInfo(&myInfo);
    // The harness wants whole sweeps fast; the budget is tested on its own.
    Fog().myMaxAllowedCostPerUpdate = 1 << 30;
  }
  void TearDown() override
  {
    ZA3D_FOWManager::Destroy();
    myUnits.clear();
    myMap.reset();
  }
  ZA3D_FOWManager& Fog() { return *ZA3D_FOWManager::GetInstance(); }
  TestUnit* Unit(float x, float z, float aRange, int aTeam, float y = GROUND)
  {
    myUnits.push_back(std::make_unique<TestUnit>(x, y, z, aRange, aTeam));
    Fog().AddUnit(myUnits.back().get());
    return myUnits.back().get();
  }
  void Sweeps(int aCount)
  {
    const int locTarget = Fog().GetNumSweeps() + aCount;
    while (Fog().GetNumSweeps() < locTarget)
      Fog().Update(false);
  }
  bool Seen(int x, int z) { return Fog().GetCell(x, z) >= 0; }

  std::unique_ptr<Sy3dTestGameMap> myMap;
  SYCO_PlayerInfo myInfo;
  std::vector<std::unique_ptr<TestUnit>> myUnits;
};

bool WritePgm(const std::string& aPath, const short* someCells)
{
  std::ofstream locOut(aPath, std::ios::binary);
  locOut << "P5\n128 128\n255\n";
  for (int i = 0; i < 128 * 128; ++i)
    locOut.put(someCells[i] >= 0 ? (char)255 : (char)0);
  return bool(locOut);
}

TEST_F(FOWTest, GridAndUploadEqualTheOutsideModel)
{
  struct UnitRow
  {
    float x, z, range;
    int team;
  };
  const UnitRow locUnits[] = {
    {300, 300, 100, 1},   // a plain sphere
    {120, 60, 60, 1},     // cell (10, 10) lies exactly at its range: not seen
    {900, 900, 150, 2},   // another team: hidden
    {1200, 300, 100, 0},  // no team: sees nothing
    {800, 400, 80, 1},    // two units closer than 4: the wider one stands for both
    {802, 401, 50, 1},
    {12, 1524, 40, 1},    // in the corner of the last row
  };
  ZavTempDir locDir;
  std::ofstream locScene(locDir.File("scene.txt"));
  locScene << "playfield 0 0 1536 1536 16\nteam 1\n";
  for (const UnitRow& u : locUnits)
  {
    Unit(u.x, u.z, u.range, u.team);
    locScene << "unit " << u.x << " " << GROUND << " " << u.z << " " << u.range << " " << u.team << "\n";
  }
  // Cell (50, 90) = (600, 1080) is on the circle's rim: outside.
  Fog().AddMinizone(new SYCO_LOSArea(1, 600.0f, 1200.0f, 120.0f, 0));
  locScene << "circle 600 1200 120\n";
  // x = 1152 and 1248 and z = 1200 and 1320 are on the edges: inside.
  Fog().AddMinizone(new SYCO_LOSArea(2, 1200.0f, 1200.0f, 96.0f, 120.0f, 0.0f, 0));
  locScene << "rect 1200 1200 96 120 0\n";
  Fog().AddMinizone(new SYCO_LOSArea(3, 300.0f, 1000.0f, 60.0f, 200.0f, 0.5f, 0));
  locScene << "rect 300 1000 60 200 0.5\n";
  locScene.close();
  Sweeps(3);
  EXPECT_FALSE(Seen(10, 10));
  EXPECT_TRUE(Seen(96, 100));
  EXPECT_FALSE(Seen(50, 90));
  ASSERT_TRUE(WritePgm(locDir.File("grid.pgm"), Fog().GetGrid()));
  // The upload after the last sweep holds the same grid.
  ASSERT_TRUE(Sy3dWriteDds(locDir.File("upload.dds"), Fog().GetStagingBuffer(), 128, 128, 0));
  std::string locOutput;
  EXPECT_TRUE(Sy3dRunPython("fow_model.py", locDir.File("scene.txt") + " " + locDir.File("grid.pgm") + " " +
                                               locDir.File("upload.dds"),
                            &locOutput))
    << locOutput;
}

TEST_F(FOWTest, ThinningCountsClosePairsAndKeepsTheWiderUnit)
{
  // Both only in the row band of z-cells 32..39 (centre 432), in one bin.
  Unit(400, 420, 30, 1);
  Unit(401, 421, 80, 1);
  // One block a frame: after 64 frames the band of block row 4 is ready.
  Fog().myMaxAllowedCostPerUpdate = 0;
  for (int i = 0; i < 64; ++i)
    Fog().Update(false);
  EXPECT_EQ(Fog().myDiscardedUnits1, 0);
  EXPECT_EQ(Fog().myDiscardedUnits2, 1);
  Fog().myMaxAllowedCostPerUpdate = 1 << 30;
  Sweeps(2);
  // The narrow unit was dropped from the one band it is in: the wide one
  // witnesses every cell, its own too.
  EXPECT_EQ(Fog().GetCell(33, 35), 1);
  for (int i = 0; i < 128 * 128; ++i)
    ASSERT_NE(Fog().GetGrid()[i], 0);
}

TEST_F(FOWTest, MinizoneRevealsUntilItsTimeAndGoesFiveSecondsLater)
{
  Fog().AddMinizone(new SYCO_LOSArea(7, 600.0f, 600.0f, 50.0f, 0));
  Fog().SetMinizoneExpiry(99, 1.0f);  // an unknown id changes nothing
  Sweeps(1);
  EXPECT_EQ(Fog().GetCell(50, 50), (short)ZA3D_FOWManager::CELL_MINIZONE);
  const float t = 120.0f;
  Fog().SetMinizoneExpiry(7, t);
  KI_Time::ourCurrentTime = t;
  Sweeps(1);
  EXPECT_TRUE(Seen(50, 50)) << "revealed up to its time";
  KI_Time::ourCurrentTime = t + 0.5f;
  Sweeps(1);
  EXPECT_FALSE(Seen(50, 50)) << "no longer revealed past its time";
  EXPECT_EQ(Fog().GetNumMinizones(), 1);
  KI_Time::ourCurrentTime = t + 5.0f;
  Fog().Update(false);
  EXPECT_EQ(Fog().GetNumMinizones(), 1) << "kept up to 5 s after its time";
  KI_Time::ourCurrentTime = t + 5.01f;
  Fog().Update(false);
  EXPECT_EQ(Fog().GetNumMinizones(), 0);
}

TEST_F(FOWTest, TeamAndSpectatorModes)
{
  struct Row
  {
    bool mySpectator;
    int myMode;
    bool myOwnSeen, myOtherSeen;
  };
  const Row locRows[] = {
    {false, 0, true, false},  // a player sees his team only
    {true, 0, false, false},  // a spectator in mode 0 sees no unit's area
    {true, 1, true, false},   // mode 1 keeps the team test
    {true, 2, true, true},    // mode 2 sees through every unit
  };
  for (const Row& r : locRows)
  {
    ZA3D_FOWManager::Destroy();
    ZA3D_FOWManager::Create();
    myInfo.SetSpectator(r.mySpectator);
    myInfo.SetSpectatorViewMode(r.myMode);
    Fog().SetLocalPlayerInfo(&myInfo);
    Fog().myMaxAllowedCostPerUpdate = 1 << 30;
    Unit(300, 300, 50, 1);
    Unit(900, 900, 50, 3);
    Sweeps(2);
    EXPECT_EQ(Seen(25, 25), r.myOwnSeen) << r.mySpectator << " " << r.myMode;
    EXPECT_EQ(Seen(75, 75), r.myOtherSeen) << r.mySpectator << " " << r.myMode;
  }
}

TEST_F(FOWTest, RemovedUnitsCellsFogOrPassToAnother)
{
  TestUnit* a = Unit(300, 300, 50, 1);
  Unit(340, 300, 50, 1);
  Sweeps(2);
  ASSERT_TRUE(Seen(22, 25));  // (264, 300): only a sees it
  ASSERT_TRUE(Seen(28, 25));  // (336, 300): both do
  Fog().RemoveUnit(a);
  Sweeps(1);
  EXPECT_FALSE(Seen(22, 25));
  EXPECT_TRUE(Seen(28, 25));
  EXPECT_EQ(Fog().GetCell(28, 25), 1);
}

TEST_F(FOWTest, VeryLowQualityHalvesTheSamplesAndBudgetsTwentySixBlocks)
{
  Unit(300, 300, 100, 1);
  for (int i = 0; i < 30; ++i)
  {
    Fog().Update(true);
    EXPECT_LE(Fog().GetBlocksLastFrame(), 26);
  }
  EXPECT_EQ(Fog().GetBlocksLastFrame(), 26);
  // Each 2 x 2 square holds its sample's value.
  for (int z = 0; z < 128; z += 2)
    for (int x = 0; x < 128; x += 2)
    {
      const short v = Fog().GetCell(x, z);
      ASSERT_EQ(Fog().GetCell(x + 1, z), v);
      ASSERT_EQ(Fog().GetCell(x, z + 1), v);
      ASSERT_EQ(Fog().GetCell(x + 1, z + 1), v);
    }
  // The megamap turns full quality and the full budget back on.
  Fog().SetMegamapMode(true);
  Fog().Update(true);
  EXPECT_EQ(Fog().GetBlocksLastFrame(), 80);
}

TEST_F(FOWTest, CostBudgetStopsAFrameButEvaluatesOneBlock)
{
  Fog().myMaxAllowedCostPerUpdate = 0;
  Fog().Update(false);
  EXPECT_EQ(Fog().GetBlocksLastFrame(), 1);
  Fog().myMaxAllowedCostPerUpdate = 64 * 10;
  Fog().Update(false);
  EXPECT_EQ(Fog().GetBlocksLastFrame(), 11);
}

TEST_F(FOWTest, ClearRequestsAndBorder)
{
  Fog().SetVeryLowQuality(true);
  Fog().SetMegamapMode(true);
  EXPECT_TRUE(Fog().IsClearRequested()) << "entering the megamap in very low quality";
  Fog().SetMegamapMode(true);
  EXPECT_FALSE(Fog().IsClearRequested()) << "already on";
  Fog().RequestClear();
  EXPECT_TRUE(Fog().IsClearRequested());
  Fog().AddMinizone(new SYCO_LOSArea(1, 768.0f, 768.0f, 2000.0f, 0));
  Sweeps(1);
  Fog().ClearBorder();
  EXPECT_FALSE(Seen(0, 64));
  EXPECT_FALSE(Seen(127, 64));
  EXPECT_FALSE(Seen(64, 0));
  EXPECT_FALSE(Seen(64, 127));
  EXPECT_TRUE(Seen(1, 1));
}

// ---- The passes on the test renderer ------------------------------------------------------------

class FOWRenderTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    myMap = std::make_unique<Sy3dTestGameMap>(513, 0x2000);
    myEnvironment = std::make_unique<KR_TestEnvironment>();
    myLock = std::make_unique<KR_RenderLock>();
    KR_TestInstallSurfaceHooks();
    ASSERT_TRUE(ZA3D_FOWManager::Create());
    ZA3D_FOWManager::GetInstance()->myMaxAllowedCostPerUpdate = 1 << 30;
  }
  void TearDown() override
  {
    ZA3D_FOWManager::Destroy();
    myLock.reset();
    myEnvironment.reset();
    myMap.reset();
  }
  ZA3D_FOWManager& Fog() { return *ZA3D_FOWManager::GetInstance(); }
  KR_TestRender& Render() { return *myEnvironment->Render(); }
  std::unique_ptr<Sy3dTestGameMap> myMap;
  std::unique_ptr<KR_TestEnvironment> myEnvironment;
  std::unique_ptr<KR_RenderLock> myLock;
};

TEST_F(FOWRenderTest, EnableOffStopsUploadsWhileTheGridKeepsUpdating)
{
  ASSERT_NE(Fog().GetGridTexture(0), nullptr);
  ASSERT_NE(Fog().GetGridTexture(1), nullptr);
  Fog().AddMinizone(new SYCO_LOSArea(1, 600.0f, 600.0f, 50.0f, 0));
  while (Fog().GetNumSweeps() < 1)
    Fog().Update(false);
  EXPECT_EQ(Fog().GetNumUploads(), 1);
  EXPECT_EQ(Fog().GetCurrentTextureIndex(), 1) << "the index flips at each upload";
  Fog().myEnableFlag = false;
  Fog().AddMinizone(new SYCO_LOSArea(2, 1200.0f, 1200.0f, 50.0f, 0));
  const size_t locDraws = Render().myDraws.size();
  while (Fog().GetNumSweeps() < 3)
    Fog().Update(false);
  EXPECT_EQ(Fog().GetNumUploads(), 1);
  EXPECT_TRUE(Fog().GetCell(100, 100) >= 0) << "the grid still updates";
  KR_View locView(nullptr);
  KR_View::ourCurrentView = &locView;
  Fog().RenderMix();
  Fog().RenderTerrainPass();
  Fog().RenderOverlay();
  KR_View::ourCurrentView = nullptr;
  EXPECT_EQ(Render().myDraws.size(), locDraws) << "nothing is drawn while off";
}

TEST_F(FOWRenderTest, UploadsStayInsideTheLockedGridTexture)
{
  // A 128 x 128 DXT1 level is 8 KB in 32 rows of blocks; the bytes after it
  // belong to someone else.
  const size_t locLevel = 8192, locGuard = 4096;
  std::vector<uint8_t> locMemory(locLevel + locGuard, 0xAB);
  Render().myLockBuffer = &locMemory;
  Render().myLockPitch = 256;
  Fog().AddMinizone(new SYCO_LOSArea(1, 600.0f, 600.0f, 50.0f, 0));
  while (Fog().GetNumSweeps() < 1)
    Fog().Update(false);
  ASSERT_EQ(Render().myLockCount, 1);
  EXPECT_EQ(Render().myUnlockCount, 1);
  EXPECT_EQ(Fog().GetCurrentTextureIndex(), 1);
  EXPECT_EQ(memcmp(locMemory.data(), Fog().GetStagingBuffer(), locLevel), 0) << "8192 bytes copied straight";
  for (size_t b = 0; b < locLevel; b += 8)
  {
    // Colour 0 = 0xFFFE, colour 1 = 0xFFFF, little-endian.
    const uint8_t locColours[4] = {0xFE, 0xFF, 0xFF, 0xFF};
    ASSERT_EQ(memcmp(&locMemory[b], locColours, 4), 0) << "block " << b / 8;
  }
  for (size_t i = locLevel; i < locMemory.size(); ++i)
    ASSERT_EQ(locMemory[i], 0xAB) << "byte " << i << " past the level";

  // One byte a cell does not fit the DXT1 grid textures: their index still
  // flips, but nothing is locked or written.
  ASSERT_NE(Fog().GetGridTexture(0)->GetBitDepth(), 8);
  Fog().UploadGridBytes();
  EXPECT_EQ(Fog().GetCurrentTextureIndex(), 0);
  EXPECT_EQ(Render().myLockCount, 1);
  for (size_t i = locLevel; i < locMemory.size(); ++i)
    ASSERT_EQ(locMemory[i], 0xAB) << "byte " << i << " past the level";
  Render().myLockBuffer = nullptr;
}

TEST_F(FOWRenderTest, MixAlphaFollowsTheFrameTime)
{
  struct Row
  {
    float myTime;
    int myAlpha;
  };
  const Row locRows[] = {{1.0f / 3.0f, 255}, {1.0f, 255}, {0.0f, 0}, {0.1f, 76}};
  for (const Row& r : locRows)
  {
    KI_Time::ourElapsedTime = r.myTime;
    Render().myDraws.clear();
    Render().mySurfaceCalls.clear();
    Fog().RenderMix();
    ASSERT_EQ(Render().myDraws.size(), 1u);
    // The instance is selected white; only the quad carries the alpha.
    ASSERT_FALSE(Render().mySurfaceCalls.empty());
    EXPECT_EQ(Render().mySurfaceCalls.back().myColor, 0xFFFFFFFFu) << r.myTime;
    const auto& locDraw = Render().myDraws[0];
    ASSERT_EQ(locDraw.myVertexSize, 28);
    uint32_t locColour;
    memcpy(&locColour, locDraw.myVertices.data() + 16, 4);
    EXPECT_EQ((int)(locColour >> 24), r.myAlpha) << r.myTime;
    float locUv[2];
    memcpy(locUv, locDraw.myVertices.data() + 20, 8);
    EXPECT_FLOAT_EQ(locUv[0], 1.0f / 128.0f);
  }
  // A clear request clears to black instead of blending, once.
  Fog().RequestClear();
  Render().myDraws.clear();
  Fog().RenderMix();
  ASSERT_EQ(Render().myDraws.size(), 1u);
  EXPECT_EQ(Render().myDraws[0].myVertexSize, 20);
  EXPECT_FALSE(Fog().IsClearRequested());
}

TEST_F(FOWRenderTest, OverlayColoursPackAndTheScrollSwings)
{
  EXPECT_EQ(Fog().GetOverlayColor(0), 0x01010101u);
  EXPECT_EQ(Fog().GetOverlayColor(1), 0x01010101u);
  const float locColour[4] = {200.0f, 100.5f, 50.0f, 255.0f};
  EXPECT_EQ(ZA3D_FOWManager::PackOverlayColor(locColour), 0xFFC86432u);
  ZA3D_FOWManager::ourScroll = 0.9f;
  ZA3D_FOWManager::ourScrollSpeed = 0.5f;
  ZA3D_FOWManager::AdvanceScroll(0.4f);
  EXPECT_FLOAT_EQ(ZA3D_FOWManager::ourScroll, 0.99999f);
  EXPECT_FLOAT_EQ(ZA3D_FOWManager::ourScrollSpeed, -0.5f);
  ZA3D_FOWManager::AdvanceScroll(4.0f);
  EXPECT_FLOAT_EQ(ZA3D_FOWManager::ourScroll, 0.0f);
  EXPECT_FLOAT_EQ(ZA3D_FOWManager::ourScrollSpeed, 0.5f);
  KR_View locView(nullptr);
  KR_View::ourCurrentView = &locView;
  Render().myDraws.clear();
  Render().mySurfaceCalls.clear();
  Render().myPixelConstants.clear();
  Fog().RenderOverlay();
  ASSERT_EQ(Render().myDraws.size(), 2u);
  EXPECT_EQ(Render().myDraws[0].myVertexSize, 44);
  // Each pass sets its constants after it selected the blur surface, which
  // would otherwise overwrite the first register with its colour.
  ASSERT_EQ(Render().mySurfaceCalls.size(), 2u);
  ASSERT_EQ(Render().myPixelConstants.size(), 6u);
  for (size_t i = 0; i < 6; ++i)
    EXPECT_EQ(Render().myPixelConstants[i].mySurfaceCallsBefore, i / 3 + 1) << i;
  ZA3D_FOWManager::ourMinimapBackgroundFlag = true;
  Render().myDraws.clear();
  Fog().RenderOverlay();
  Fog().RenderTerrainPass();
  ZA3D_FOWManager::ourMinimapBackgroundFlag = false;
  KR_View::ourCurrentView = nullptr;
  EXPECT_EQ(Render().myDraws.size(), 1u) << "no overlay and only the second terrain pass";
}

TEST_F(FOWRenderTest, JitterCornerSignsFollowTheRunTimeGenerator)
{
  // Seed 1 gives the run-time generator (x = x * 214013 + 2531011, bits 16
  // to 30) the values 41, 18467, 6334, 26500: k = 1, 3, 2, 0, worked out in
  // Python. The x sign is + for k 0 and 1, the y sign + for k 0 and 2.
  struct Row
  {
    int myK;
    float mySx, mySy;
  };
  const Row locRows[] = {{1, 0.5f, -0.5f}, {3, -0.5f, -0.5f}, {2, -0.5f, 0.5f}, {0, 0.5f, 0.5f}};
  KR_View locView(nullptr);
  KR_View::ourCurrentView = &locView;
  Render().myDraws.clear();
  KC_SRand(1);
  Fog().RenderOverlay();
  Fog().RenderOverlay();
  KR_View::ourCurrentView = nullptr;
  ASSERT_EQ(Render().myDraws.size(), 4u);
  for (size_t d = 0; d < 4; ++d)
  {
    const auto& locDraw = Render().myDraws[d];
    ASSERT_EQ(locDraw.myVertexSize, 44);
    ASSERT_EQ(locDraw.myVertexCount, 4);
    float uv[4][2];
    for (int i = 0; i < 4; ++i)
      memcpy(uv[i], locDraw.myVertices.data() + 44 * i + 36, 8);
    const Row& r = locRows[d];
    ASSERT_GE(uv[0][0], 0.0f);
    ASSERT_LT(uv[0][0], 8.0f);
    EXPECT_NEAR(uv[1][0] - uv[0][0], 8.0f * r.mySx, 1e-4f) << "k " << r.myK;
    EXPECT_NEAR(uv[1][1], uv[0][1], 1e-4f) << "k " << r.myK;
    EXPECT_NEAR(uv[2][0], uv[0][0], 1e-4f) << "k " << r.myK;
    EXPECT_NEAR(uv[2][1] - uv[0][1], 8.0f * r.mySy, 1e-4f) << "k " << r.myK;
    EXPECT_NEAR(uv[3][0] - uv[0][0], 8.0f * r.mySx, 1e-4f) << "k " << r.myK;
    EXPECT_NEAR(uv[3][1] - uv[0][1], 8.0f * r.mySy, 1e-4f) << "k " << r.myK;
  }
}

TEST_F(FOWRenderTest, TerrainMeshDrapesThePlayfieldWithSkirts)
{
  ASSERT_TRUE(Fog().BuildMesh());
  // 7 x 7 grid vertices, 4 edges of 6 quads whose outer vertices are new
  // (7 each); a corner quad shares two vertices with the edge skirts beside
  // it and adds only its diagonal one.
  EXPECT_EQ(Fog().GetMesh().Count(), 49 + 4 * 7 + 4 * 1);
  EXPECT_EQ(Fog().GetMeshIndices().Count(), 3 * (72 + 4 * 12 + 4 * 2));
  for (const ZA3D_FOWManager::MeshVertex& v : Fog().GetMesh())
  {
    EXPECT_FLOAT_EQ(v.myY, GROUND);
    EXPECT_EQ(v.myColour, 0x64000000u);
  }
  // Without a map the build fails and the flat fallback is drawn for good.
  ZA3D_FOWManager::Destroy();
  myMap.reset();
  ASSERT_TRUE(ZA3D_FOWManager::Create());
  KR_View locView(nullptr);
  KR_View::ourCurrentView = &locView;
  Render().myDraws.clear();
  Fog().RenderTerrainPass();
  KR_View::ourCurrentView = nullptr;
  EXPECT_FALSE(Fog().IsMeshValid());
  ASSERT_EQ(Render().myDraws.size(), 2u);
  EXPECT_EQ(Render().myDraws[0].myVertexCount, 16);
  EXPECT_EQ(Render().myDraws[0].myPrimitiveCount, 18);
}

TEST_F(FOWRenderTest, GridTexturesMustBeMadeFromMemory)
{
  // Made by Create, the two grid textures carry the zeroed upload image.
  for (int i = 0; i < 2; ++i)
  {
    ASSERT_NE(Fog().GetGridTexture(i), nullptr);
    EXPECT_NE(Fog().GetGridTexture(i)->GetMemoryTextureBuffer(), nullptr) << i;
  }
  ZA3D_FOWManager::Destroy();
  // A render target holding the name of the second grid texture is no grid.
  KR_TexturePixelData locTarget{128, 128, 32, nullptr, 0};
  KR_Texture* locTaken = KR_Texture::GetTexture("sy_zavfow1", 0, 0x2104, &locTarget);
  ASSERT_NE(locTaken, nullptr);
  {
    ZavAssertCatcher locCatcher;
    ASSERT_TRUE(ZA3D_FOWManager::Create());
    ASSERT_EQ(locCatcher.Count(), 1);
    EXPECT_EQ(locCatcher.Expressions()[0], "ourInstance->myTextures[i]->myFormat == KR_Format::UNKNOWN");
  }
  ZA3D_FOWManager::Destroy();
  locTaken->Release();
  ASSERT_TRUE(ZA3D_FOWManager::Create());
}
} // namespace

namespace
{
  int ourFrameStarts = 0;
}

// The mix, the clear and the overlay each draw in a frame of their own view:
// beginning it forgets the surface instance the frame before applied, so a
// pass never takes another view's half-applied state for its own.
TEST_F(FOWRenderTest, EachPassBeginsItsViewsFrame)
{
  KR_SurfaceHooks& locHooks = KR_SurfaceHooks::Get();
  void (*locSaved)() = locHooks.myResetCurrentInstance;
  locHooks.myResetCurrentInstance = []() { ++ourFrameStarts; };
  ourFrameStarts = 0;
  Fog().RenderMix();
  EXPECT_EQ(ourFrameStarts, 1);
  Fog().RequestClear();
  Fog().RenderMix();
  EXPECT_EQ(ourFrameStarts, 2);
  KR_View locView(nullptr);
  KR_View::ourCurrentView = &locView;
  Fog().RenderOverlay();
  KR_View::ourCurrentView = nullptr;
  EXPECT_EQ(ourFrameStarts, 3);
  locHooks.myResetCurrentInstance = locSaved;
}
