// The 3D layer's own vertex shaders on the world tests' flat map (ground at
// 10): the GetY height cache (entries per mesh, LOD and matrix, the sweep
// after two unused frames, the flush after ground deformations of 2.5 s but
// not 1.5 s, the switch that turns it off), the ground-following draw, the
// LOD and range selection, the void and distortion records and the drift
// point.
#include "sy3d_customshaders.h"

#include "ki_time.h"
#include "kr_console.h"
#include "kr_consolevariable.h"
#include "kr_mesh.h"
#include "kr_view.h"
#include "sy3d_console.h"
#include "sy3d_getycache.h"
#include "sy3d_world.h"
#include "sy3d_worldtestsupport.h"
#include "syco_map.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
  // A mesh of aNumVerts positions (x = index, y = 1, z = 2 x index) in one
  // triangle-list LOD, or in LODs at the given distances.
  std::unique_ptr<KR_Mesh> locMakeMesh(int aNumVerts, std::initializer_list<float> someLodDistances = {0.0f})
  {
    // The vertex, index and LOD arrays are made here with new[] and handed over through
    // SetGeometry; this function keeps no pointer to them and does not free them.
    auto locMesh = std::make_unique<KR_Mesh>();
    // Twelve bytes are three floats, so a vertex is a position and nothing else. Follow counts on
    // this when it copies three floats per vertex and passes a stride of 12.
    locMesh->myVertexSize = 12;
    locMesh->myMeshIndexType = 0;
    float* locVerts = new float[size_t(aNumVerts) * 3];
    for (int i = 0; i < aNumVerts; ++i)
    {
      locVerts[i * 3 + 0] = float(i);
      locVerts[i * 3 + 1] = 1.0f;
      locVerts[i * 3 + 2] = float(2 * i);
    }
    // Rounded down to whole triangles: 8 vertices give 6 indices, 4 give 3. The vertices left over
    // are still in the LOD's vertex count, so they still get heights.
    const int locNumInds = (aNumVerts / 3) * 3;
    uint16_t* locInds = new uint16_t[locNumInds > 0 ? locNumInds : 1];
    for (int i = 0; i < locNumInds; ++i)
      locInds[i] = uint16_t(i);
    const uint32_t locNumLods = uint32_t(someLodDistances.size());
    KR_MeshLod* locLods = new KR_MeshLod[locNumLods];
    uint32_t l = 0;
    // Every LOD covers the same vertices and indices; only the distance differs, so a test can
    // tell LODs apart by index alone.
    for (float d : someLodDistances)
    {
      locLods[l] = KR_MeshLod{};
      locLods[l].myLodDistance = d;
      locLods[l].myNumVerts = uint32_t(aNumVerts);
      locLods[l].myNumIndices = uint32_t(locNumInds);
      ++l;
    }
    locMesh->SetGeometry(reinterpret_cast<uint8_t*>(locVerts), aNumVerts, locInds, locNumInds, locLods, locNumLods);
    return locMesh;
  }

  KC_Matrix44 locTranslation(float anX, float aZ)
  {
    // Row 3 holds the offset because positions are multiplied as row vectors. The y offset stays
    // 0, so a vertex keeps its own height above the ground.
    KC_Matrix44 m = KC_Matrix44::Identity();
    m(3, 0) = anX;
    m(3, 2) = aZ;
    return m;
  }

  class CustomShadersTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      // The environment with its map comes first, since the tests need the ground to be loaded. A
      // failed assertion here makes gtest skip the test body, while TearDown still runs.
      myEnv = std::make_unique<Sy3dWorldEnvironment>();
      ASSERT_TRUE(myEnv->myMapLoaded);
      ASSERT_TRUE(SY3D_CustomShaders::Create());
      myGetY = SY3D_GetY_VShader::GetInstance();
      ASSERT_NE(nullptr, myGetY);
      // These are statics that outlive a test, so each test sets them anew; otherwise the exact
      // sizes and query counts expected below would depend on which tests ran before.
      SY3D_GetY_VShader::ourEnableCache = true;
      SY3D_GetY_VShader::ourCacheSize = 0;
      SY3D_GetY_VShader::ourGroundDeformTime = 0.0f;
      SY3D_GetY_VShader::ourGroundQueries = 0;
      // A known starting frame: the sweep and lookup tests compare the entries' last use against
      // 100 and the frames after it.
      KI_Time::ourFrameCounter = 100;
    }
    void TearDown() override
    {
      // The shaders go before the environment they were created in. The void and distortion lists
      // are static and their records point to meshes owned by the finished test, so they are
      // emptied before another test can read them.
      SY3D_CustomShaders::Destroy();
      ZA3D_Void_VShader::ourVoidPolygons.RemoveAll();
      SY3D_Distort_VShader::ourDistortPolygons.RemoveAll();
      myEnv.reset();
    }
    // One ground-following pass of the mesh's first LOD at the matrix.
    std::vector<float> Follow(const KR_Mesh& aMesh, const KC_Matrix44& aMatrix)
    {
      SY3D_MeshRange r;
      EXPECT_TRUE(SY3D_SelectMeshRange(aMesh, 0, 0.0f, r));
      // The pass writes its result in place, so it gets a copy. The mesh keeps its local positions
      // and can be followed again with another matrix.
      std::vector<float> locVerts(reinterpret_cast<const float*>(aMesh.myVerts),
                                  reinterpret_cast<const float*>(aMesh.myVerts) + aMesh.myNumTotalVerts * 3);
      myGetY->FollowGround(aMesh, r, aMatrix, reinterpret_cast<uint8_t*>(locVerts.data()), 12, myEnv->myMap);
      return locVerts;
    }

    std::unique_ptr<Sy3dWorldEnvironment> myEnv;
    // Borrowed from the shader class, not owned. It must be fetched again after Destroy and
    // Create.
    SY3D_GetY_VShader* myGetY = nullptr;
  };
}

TEST_F(CustomShadersTest, TheThreeRegisterUnderTheirNamesAndSortClasses)
{
  struct Row
  {
    const char* myLookup;
    KR_VertexShader* myExpected;
    int mySortClass;
  };
  // The distortion shader is listed twice because its name and its alias must both lead to the
  // same instance.
  const Row locRows[] = {
    {"GETY", SY3D_GetY_VShader::GetInstance(), 4},
    {"void_shader", ZA3D_Void_VShader::GetInstance(), 128},
    {"DISTORT", SY3D_Distort_VShader::GetInstance(), 4},
    {"SYLVAN_DISTORT", SY3D_Distort_VShader::GetInstance(), 4},
  };
  for (const Row& locRow : locRows)
  {
    // The reference obtained by the lookup is given back by Release below, once the checks on the
    // shader are done.
    KR_VertexShader* locShader = KR_VertexShader::GetShader(locRow.myLookup);
    EXPECT_EQ(locRow.myExpected, locShader) << locRow.myLookup;
    if (locShader)
    {
      EXPECT_EQ(locRow.mySortClass, locShader->GetKind()) << locRow.myLookup;
      EXPECT_EQ(1000, locShader->GetMaxBones());
      locShader->Release();
    }
  }
  EXPECT_STREQ("SYLVAN_GETY", SY3D_GetY_VShader::GetInstance()->GetAlias());
  // Creating again keeps the one instance.
  SY3D_GetY_VShader* locFirst = SY3D_GetY_VShader::GetInstance();
  EXPECT_TRUE(SY3D_GetY_VShader::Create());
  EXPECT_EQ(locFirst, SY3D_GetY_VShader::GetInstance());
}

TEST_F(CustomShadersTest, HeightsAreTheGroundPlusTheVertexOwnY)
{
  // Six vertices, because a range of four is never cached and this test also counts the entry.
  auto locMesh = locMakeMesh(6);
  const std::vector<float> v = Follow(*locMesh, locTranslation(100.0f, 200.0f));
  for (int i = 0; i < 6; ++i)
  {
    EXPECT_FLOAT_EQ(100.0f + float(i), v[i * 3 + 0]);
    // Ground 10 plus the vertex's own y of 1.
    EXPECT_NEAR(11.0f, v[i * 3 + 1], 1e-3f);
    EXPECT_FLOAT_EQ(200.0f + float(2 * i), v[i * 3 + 2]);
  }
  // One entry of 84 + 4 x 6 bytes.
  ASSERT_EQ(1, myGetY->GetCache().GetNumEntries());
  EXPECT_EQ(108, SY3D_GetY_VShader::ourCacheSize);
  // One ground query for each of the six vertices.
  EXPECT_EQ(6, SY3D_GetY_VShader::ourGroundQueries);
}

TEST_F(CustomShadersTest, CacheEntriesFollowMeshLodAndMatrix)
{
  auto locMesh = locMakeMesh(6);
  auto locOther = locMakeMesh(6);
  auto locSmall = locMakeMesh(4);
  struct Row
  {
    const char* myWhat;
    const KR_Mesh* myMesh;
    KC_Matrix44 myMatrix;
    int myEntriesAfter;
    int64_t myQueriesAfter;
  };
  // The next float above 50 in x, the smallest possible move. It must miss, which shows that
  // matrices are matched exactly and not within a tolerance.
  KC_Matrix44 locMoved = locTranslation(50.0f, 50.0f);
  locMoved(3, 0) = std::nextafter(50.0f, 100.0f);
  // The rows build on each other and must stay in this order: both counts are running totals. A
  // hit leaves the queries as they were, a miss on six vertices adds 6, and the four-vertex mesh
  // adds 4 on each draw.
  const Row locRows[] = {
    {"first draw makes an entry", locMesh.get(), locTranslation(50, 50), 1, 6},
    {"same mesh and matrix: a hit", locMesh.get(), locTranslation(50, 50), 1, 6},
    {"a second instance elsewhere", locMesh.get(), locTranslation(80, 50), 2, 12},
    {"one float moved: a new entry", locMesh.get(), locMoved, 3, 18},
    {"another mesh, same matrix", locOther.get(), locTranslation(50, 50), 4, 24},
    {"4 vertices are never cached", locSmall.get(), locTranslation(50, 50), 4, 28},
    {"and query every time", locSmall.get(), locTranslation(50, 50), 4, 32},
  };
  for (const Row& locRow : locRows)
  {
    Follow(*locRow.myMesh, locRow.myMatrix);
    EXPECT_EQ(locRow.myEntriesAfter, myGetY->GetCache().GetNumEntries()) << locRow.myWhat;
    EXPECT_EQ(locRow.myQueriesAfter, SY3D_GetY_VShader::ourGroundQueries) << locRow.myWhat;
  }
  // Only the four cached entries count, 432 bytes in all; the small mesh adds nothing.
  EXPECT_EQ(4 * 108, SY3D_GetY_VShader::ourCacheSize);
  // The hashed lookup finds what the plain search finds.
  SY3D_GetYCache& c = myGetY->GetCache();
  for (int i = 0; i < c.GetNumEntries(); ++i)
  {
    const SY3D_GetYCacheEntry* e = c.GetEntry(i);
    // Comparing the pointers shows that both lookups return the very same entry and not just one
    // with equal contents.
    EXPECT_EQ(c.FindLinear(e->myMesh, e->myLod, e->myWorldMatrix, 100), c.Find(e->myMesh, e->myLod, e->myWorldMatrix, 100));
  }
}

TEST_F(CustomShadersTest, TheSweepDropsEntriesUnusedForMoreThanTwoFrames)
{
  auto locMesh = locMakeMesh(6);
  // Two matrices give two entries whose last use is one frame apart, so the sweep has to drop them
  // one at a time.
  KI_Time::ourFrameCounter = 100;
  Follow(*locMesh, locTranslation(10, 10));
  KI_Time::ourFrameCounter = 101;
  Follow(*locMesh, locTranslation(20, 10));
  struct Row
  {
    uint32_t myFrame;
    int myEntries;
  };
  // Used at 100 and 101: kept through 102 and 103, gone at 103 and 104.
  const Row locRows[] = {{101, 2}, {102, 2}, {103, 1}, {104, 0}};
  for (const Row& locRow : locRows)
  {
    // Nothing is drawn inside this loop, so no hit renews an entry. At frame 103 the first entry
    // is 3 frames old and goes, while the second is 2 frames old and stays.
    KI_Time::ourFrameCounter = locRow.myFrame;
    SY3D_GetY_VShader::Update();
    EXPECT_EQ(locRow.myEntries, myGetY->GetCache().GetNumEntries()) << "frame " << locRow.myFrame;
    // The sweep must also take the dropped bytes off the shared total: 216, 216, 108, then 0.
    EXPECT_EQ(locRow.myEntries * 108, SY3D_GetY_VShader::ourCacheSize) << "frame " << locRow.myFrame;
  }
}

TEST_F(CustomShadersTest, ADeformationFlushesOnlyPastTheUpdateTime)
{
  auto locMesh = locMakeMesh(6);
  Follow(*locMesh, locTranslation(10, 10));
  ASSERT_EQ(1, myGetY->GetCache().GetNumEntries());
  // 1.5 s after the last flush (at 0): untouched.
  SY3D_GetY_VShader::ourGroundDeformTime = 1.5f;
  Follow(*locMesh, locTranslation(10, 10));
  EXPECT_EQ(1, myGetY->GetCache().GetNumEntries());
  EXPECT_FLOAT_EQ(0.0f, myGetY->GetCache().GetLastFlushTime());
  // Still the six queries of the first pass, so the second was answered from the cache.
  EXPECT_EQ(6, SY3D_GetY_VShader::ourGroundQueries);
  // 2.5 s: the whole cache goes and the flush time moves to 2.5; the draw
  // makes its entry again.
  SY3D_GetY_VShader::ourGroundDeformTime = 2.5f;
  // Drawn at another place on purpose: had the old entry survived the flush, there would now be
  // two. The flush happens within the pass itself, as Update is not called here.
  Follow(*locMesh, locTranslation(20, 10));
  EXPECT_FLOAT_EQ(2.5f, myGetY->GetCache().GetLastFlushTime());
  EXPECT_EQ(1, myGetY->GetCache().GetNumEntries());
  EXPECT_EQ(108, SY3D_GetY_VShader::ourCacheSize);
}

TEST_F(CustomShadersTest, WithTheCacheOffEveryDrawQueriesAndTheSizeStays)
{
  SY3D_CustomShaders::Destroy();
  ASSERT_TRUE(SY3D_CustomShaders::Create());
  // The pointer taken in SetUp belonged to the destroyed instance, so it is fetched again before
  // anything uses it.
  myGetY = SY3D_GetY_VShader::GetInstance();
  SY3D_GetY_VShader::Update();
  KR_ConsoleVariable* locSwitch = SY3D_Console::GetConsole()->FindVariable("GetYEnableCache");
  ASSERT_NE(nullptr, locSwitch);
  ASSERT_NE(nullptr, SY3D_Console::GetConsole()->FindVariable("GetYCacheSize"));
  ASSERT_NE(nullptr, SY3D_Console::GetConsole()->FindVariable("GetYCacheUpdateTimeAfterGroundDeform"));
  // Switched off only after the console variables have been looked up, directly through the static
  // flag.
  SY3D_GetY_VShader::ourEnableCache = false;
  auto locMesh = locMakeMesh(6);
  for (int i = 0; i < 3; ++i)
    Follow(*locMesh, locTranslation(10, 10));
  // Three passes of six vertices, each querying the ground, although mesh and matrix never change.
  EXPECT_EQ(18, SY3D_GetY_VShader::ourGroundQueries);
  EXPECT_EQ(0, myGetY->GetCache().GetNumEntries());
  EXPECT_EQ(0, SY3D_GetY_VShader::ourCacheSize);
}

TEST_F(CustomShadersTest, WaterRaisesTheHeightUnlessTheMeshLiesOnTheBed)
{
  // The water lies above the ground of 10, so a vertex with y = 1 ends at 30 + 1 = 31. With the
  // flag set it ends at 10 + 1 = 11.
  myEnv->myMap.SetWaterLevel(30.0f);
  auto locMesh = locMakeMesh(6);
  // A cache lookup takes mesh, LOD and matrix but not the mesh flags. With the cache on, the
  // second pass could get the first one's heights back, so both passes have to query.
  SY3D_GetY_VShader::ourEnableCache = false;
  EXPECT_NEAR(31.0f, Follow(*locMesh, locTranslation(10, 10))[1], 1e-3f);
  locMesh->myFlags |= SY3D_GetY_VShader::MESHFLAG_IGNORE_WATER;
  EXPECT_NEAR(11.0f, Follow(*locMesh, locTranslation(10, 10))[1], 1e-3f);
}

TEST_F(CustomShadersTest, TheDrawFillsTheDynamicBuffersInWorldSpace)
{
  // The heights come from the world's map.
  SY3D_World locWorld;
  // DrawMesh takes no map argument, unlike FollowGround, so the world has to supply it before the
  // draw.
  locWorld.SetGameMap(&myEnv->myMap);
  auto locMesh = locMakeMesh(6);
  KR_VertexShader::ourNumBones = 1;
  // The draw takes the mesh's world matrix from the first bone matrix, so the placement is set
  // here and not passed in.
  KR_VertexShader::ourBoneMatrices[0] = locTranslation(100.0f, 300.0f);
  KR_View* locSaved = KR_View::ourCurrentView;
  KR_View::ourCurrentView = nullptr;
  myGetY->Prepare(nullptr);
  // Earlier draws are dropped so that index 0 below is this test's draw.
  myEnv->Render()->myDraws.clear();
  myGetY->DrawMesh(locMesh.get(), 0, 0.0f);
  ASSERT_EQ(1u, myEnv->Render()->myDraws.size());
  const auto& d = myEnv->Render()->myDraws[0];
  // Six indices make two triangles.
  EXPECT_EQ(2, d.myPrimitiveCount);
  ASSERT_GE(d.myVertices.size(), 6u * 12u);
  float p[3];
  // Vertex 5 is (5, 1, 10) in the mesh. Moved by (100, 300) and set on the ground it becomes (105,
  // 11, 310). The recorded vertices are raw bytes, hence the copy into floats.
  memcpy(p, d.myVertices.data() + 5 * 12, 12);
  EXPECT_FLOAT_EQ(105.0f, p[0]);
  EXPECT_NEAR(11.0f, p[1], 1e-3f);
  EXPECT_FLOAT_EQ(310.0f, p[2]);
  // Skipped while the reflection is drawn.
  SY3D_GetY_VShader::ourSkipRendering = true;
  myGetY->DrawMesh(locMesh.get(), 0, 0.0f);
  SY3D_GetY_VShader::ourSkipRendering = false;
  // The count is still 1, so the skipped call issued no draw at all.
  EXPECT_EQ(1u, myEnv->Render()->myDraws.size());
  // The bone count and the current view are statics shared with other tests, so they are put back.
  KR_VertexShader::ourNumBones = 0;
  KR_View::ourCurrentView = locSaved;
}

TEST(CustomShaderRanges, LodByDistanceAndAnimatedFrames)
{
  auto locMesh = locMakeMesh(6, {10.0f, 50.0f, 200.0f});
  struct Row
  {
    float myDistance;
    int myLod;
  };
  // The first LOD whose distance is not below the asked one is taken: 10 still gives LOD 0 and
  // 10.5 gives LOD 1. Past the last distance the last LOD stays, so 9999 gives 2.
  const Row locRows[] = {{0.0f, 0}, {10.0f, 0}, {10.5f, 1}, {50.0f, 1}, {199.0f, 2}, {200.0f, 2}, {9999.0f, 2}};
  for (const Row& locRow : locRows)
  {
    // Starts at an invalid index, so a call that returns true without setting it fails the check.
    int locIndex = -1;
    ASSERT_TRUE(SY3D_SelectLodByDistance(*locMesh, locRow.myDistance, locIndex));
    EXPECT_EQ(locRow.myLod, locIndex) << locRow.myDistance;
  }
  // An animated LOD of 3 frames at 2 frames a second: 2.6 s is frame 5 mod 3.
  KR_MeshLod& l = locMesh->myLods[0];
  l.myMeshType = KR_MESHTYPE_ANIMATED;
  l.myFramesPerSecond = 2.0f;
  l.myNumAnimMeshes = 3;
  // Frame 2 starts at vertex 3 and index 3, unlike the other two, so the range below shows which
  // frame was chosen: 2.6 x 2 = 5.2, cut to 5, and 5 mod 3 = 2.
  l.myAnimMeshes = new KR_MeshLod::AnimFrame[3]{{0, 3, 0, 3}, {1, 3, 0, 3}, {3, 3, 3, 3}};
  SY3D_MeshRange r;
  ASSERT_TRUE(SY3D_SelectMeshRange(*locMesh, 0, 2.6f, r));
  EXPECT_EQ(3, r.myFirstVert);
  EXPECT_EQ(3, r.myFirstIndex);
  // A frame beyond the mesh's arrays is refused.
  l.myAnimMeshes[2].myNumVerts = 10;
  EXPECT_FALSE(SY3D_SelectMeshRange(*locMesh, 0, 2.6f, r));
}

TEST_F(CustomShadersTest, VoidAndDistortRecordTheirDraws)
{
  auto locMesh = locMakeMesh(6);
  KR_VertexShader::ourNumBones = 1;
  KR_VertexShader::ourBoneMatrices[0] = locTranslation(1.0f, 2.0f);
  ZA3D_Void_VShader::GetInstance()->DrawMesh(locMesh.get(), 0, 0.0f);
  ASSERT_EQ(1, ZA3D_Void_VShader::ourVoidPolygons.Count());
  EXPECT_EQ(locMesh.get(), ZA3D_Void_VShader::ourVoidPolygons[0].myMesh);
  EXPECT_EQ(6, ZA3D_Void_VShader::ourVoidPolygons[0].myNumVerts);
  // The z offset of the bone matrix set above, which shows that the record carries the matrix of
  // its draw.
  EXPECT_FLOAT_EQ(2.0f, ZA3D_Void_VShader::ourVoidPolygons[0].myWorldViewMatrix(3, 2));
  // Distortions: recorded before the engine publishes its option, and with
  // the option on; not with it off.
  struct Row
  {
    const bool* myOption;
    int myRecordsAfter;
  };
  const bool locOn = true, locOff = false;
  // The counts are running totals: the first two rows each add a record, the last adds none.
  const Row locRows[] = {{nullptr, 1}, {&locOn, 2}, {&locOff, 2}};
  for (const Row& locRow : locRows)
  {
    // The shader is given the address of the option, not its value; null stands for an option not
    // yet published.
    SY3D_CustomShaders::SetHeatHazeFlagAddress(locRow.myOption);
    SY3D_Distort_VShader::GetInstance()->DrawMesh(locMesh.get(), 0, 0.0f);
    EXPECT_EQ(locRow.myRecordsAfter, SY3D_Distort_VShader::ourDistortPolygons.Count());
  }
  // Without a CPU copy nothing is recorded.
  KR_Mesh locEmpty;
  ZA3D_Void_VShader::GetInstance()->DrawMesh(&locEmpty, 0, 0.0f);
  EXPECT_EQ(1, ZA3D_Void_VShader::ourVoidPolygons.Count());
  // One shared handle, counted and never deleted.
  SY3D_RecordingVShader* v = ZA3D_Void_VShader::GetInstance();
  KR_VertexShaderSetupData locSetup;
  KR_VertexShaderVariant* a = v->CreateVariant(locSetup);
  KR_VertexShaderVariant* b = v->CreateVariant(locSetup);
  // Both calls return the same handle and only raise its count to 2. Each release lowers it by
  // one, so creates and releases must be paired.
  EXPECT_EQ(a, b);
  EXPECT_EQ(2, v->GetHandleRefCount());
  v->ReleaseVariant(a);
  v->ReleaseVariant(b);
  EXPECT_EQ(0, v->GetHandleRefCount());
  KR_VertexShader::ourNumBones = 0;
}

TEST(CustomShaderDriftPoint, RunsDiagonallyAndTurnsPastItsBounds)
{
  // Point and direction are static and carry over from call to call, so the test starts from, and
  // ends with, the reset state.
  ZA3D_Void_VShader::ResetDriftPoint();
  // The clock is global; it is saved here and restored at the end because the steps below need
  // chosen times.
  const float locSavedTime = KI_Time::ourCurrentTime, locSavedElapsed = KI_Time::ourElapsedTime;
  // At time 0 the step is (sin 0 + 2) x 0.5 x elapsed = elapsed.
  KI_Time::ourCurrentTime = 0.0f;
  KI_Time::ourElapsedTime = 0.1f;
  ZA3D_Void_VShader::UpdateDriftPoint();
  EXPECT_FLOAT_EQ(0.1f, ZA3D_Void_VShader::ourDriftPoint.x);
  EXPECT_FLOAT_EQ(0.1f, ZA3D_Void_VShader::ourDriftPoint.z);
  EXPECT_FLOAT_EQ(0.0f, ZA3D_Void_VShader::ourDriftPoint.y);
  // Past 1000 it overshoots by one step, then turns.
  ZA3D_Void_VShader::ourDriftPoint.x = 999.95f;
  ZA3D_Void_VShader::UpdateDriftPoint();
  EXPECT_GT(ZA3D_Void_VShader::ourDriftPoint.x, 1000.0f);
  EXPECT_FLOAT_EQ(1.0f, ZA3D_Void_VShader::ourDriftDirection);
  ZA3D_Void_VShader::UpdateDriftPoint();
  EXPECT_FLOAT_EQ(-1.0f, ZA3D_Void_VShader::ourDriftDirection);
  EXPECT_LT(ZA3D_Void_VShader::ourDriftPoint.x, 1000.05f);
  // At two seconds sin(pi/2) + 2 = 3: the step is 1.5 x elapsed.
  KI_Time::ourCurrentTime = 2.0f;
  const float locBefore = ZA3D_Void_VShader::ourDriftPoint.x;
  ZA3D_Void_VShader::UpdateDriftPoint();
  // 3 x 0.5 x 0.1 = 0.15, subtracted because the direction is now negative.
  EXPECT_NEAR(locBefore - 0.15f, ZA3D_Void_VShader::ourDriftPoint.x, 1e-4f);
  KI_Time::ourCurrentTime = locSavedTime;
  KI_Time::ourElapsedTime = locSavedElapsed;
  ZA3D_Void_VShader::ResetDriftPoint();
}

TEST_F(CustomShadersTest, AHitGivesTheFreshPositionsToTheBit)
{
  // Nine vertices make two groups of four and one left over.
  auto locMesh = locMakeMesh(9);
  // A turned, scaled and moved mesh, so that every product rounds.
  KC_Matrix44 m = KC_Matrix44::Identity();
  const float c = cosf(0.3f) * 1.7f, s = sinf(0.3f) * 1.7f;
  m(0, 0) = c;
  m(0, 2) = -s;
  // The second row lets the vertex's y add to x and z as well, so those products round too.
  m(1, 0) = 0.013f;
  m(1, 2) = -0.029f;
  m(2, 0) = s;
  m(2, 2) = c;
  m(3, 0) = 123.456f;
  m(3, 2) = 78.9f;
  // A hit must repeat the plain pass's arithmetic in the same order and precision. A second
  // rounding mode exposes differences that rounding to nearest might hide.
  for (int locMode : {FE_TONEAREST, FE_TOWARDZERO})
  {
    const int locOld = fegetround();
    fesetround(locMode);
    // Without this, the second round would find the entry made under the other rounding mode and
    // its fresh pass would be a hit.
    myGetY->GetCache().Clear();
    // Three passes over the same input: one without the cache as the reference, one that makes the
    // entry, and one that reads it.
    SY3D_GetY_VShader::ourEnableCache = false;
    const std::vector<float> locPlain = Follow(*locMesh, m);
    SY3D_GetY_VShader::ourEnableCache = true;
    const std::vector<float> locFresh = Follow(*locMesh, m);
    const int locQueries = SY3D_GetY_VShader::ourGroundQueries;
    const std::vector<float> locHit = Follow(*locMesh, m);
    // The rounding mode is put back before the checks, so that they and a possible early return
    // run in the normal mode.
    fesetround(locOld);
    EXPECT_EQ(locQueries, SY3D_GetY_VShader::ourGroundQueries) << "the second pass is a hit";
    ASSERT_EQ(locPlain.size(), locHit.size());
    EXPECT_EQ(0, memcmp(locPlain.data(), locFresh.data(), locPlain.size() * sizeof(float))) << locMode;
    // Bytes are compared rather than floats, so even a zero of the other sign would count as a
    // difference.
    EXPECT_EQ(0, memcmp(locPlain.data(), locHit.data(), locPlain.size() * sizeof(float))) << locMode;
  }
}

// Vertices wider than a position keep their other data on a hit, and every
// length of range (groups of four and the rest) gives the plain pass's bits.
TEST_F(CustomShadersTest, AHitOfAnyStrideAndLengthKeepsTheOtherDataAndThePlainBits)
{
  KC_Matrix44 m = KC_Matrix44::Identity();
  m(0, 0) = 0.8f;
  m(0, 2) = -0.6f;
  m(2, 0) = 0.6f;
  m(2, 2) = 0.8f;
  m(1, 0) = 0.01f;
  m(3, 0) = 321.7f;
  m(3, 2) = 45.3f;
  // Strides of 12, 16, 20 and 32 bytes. The lengths are all above four, so each range is cached,
  // and they leave 0, 1 or 3 vertices after the groups of four.
  for (int locFloats : {3, 4, 5, 8})
    for (int n : {5, 7, 8, 9, 13})
    {
      auto locMesh = locMakeMesh(n);
      SY3D_MeshRange r;
      ASSERT_TRUE(SY3D_SelectMeshRange(*locMesh, 0, 0.0f, r));
      std::vector<float> locSource(size_t(n * locFloats));
      // A rising ramp gives every float its own value, so a write at a wrong offset cannot go
      // unnoticed.
      for (size_t i = 0; i < locSource.size(); ++i)
        locSource[i] = float(i) * 0.37f - 2.0f;
      const int locStride = locFloats * 4;
      // Each pass starts from a new copy, since FollowGround overwrites the positions it is given.
      auto locPass = [&]() {
        std::vector<float> v = locSource;
        myGetY->FollowGround(*locMesh, r, m, reinterpret_cast<uint8_t*>(v.data()), locStride, myEnv->myMap);
        return v;
      };
      SY3D_GetY_VShader::ourEnableCache = false;
      const std::vector<float> locPlain = locPass();
      SY3D_GetY_VShader::ourEnableCache = true;
      // Its result is not needed; it only makes the entry that the next pass hits.
      locPass();
      const int64_t locQueries = SY3D_GetY_VShader::ourGroundQueries;
      const std::vector<float> locHit = locPass();
      EXPECT_EQ(locQueries, SY3D_GetY_VShader::ourGroundQueries);
      // The comparison covers the whole buffer, so it takes in the data between the positions as
      // well.
      ASSERT_EQ(0, memcmp(locPlain.data(), locHit.data(), locPlain.size() * sizeof(float)))
        << locFloats << " floats, " << n << " vertices";
      // Starts at the fourth float, the first one after the position, and checks against the
      // source because the plain pass could have changed it too.
      for (int i = 0; i < n; ++i)
        for (int k = 3; k < locFloats; ++k)
          EXPECT_EQ(locSource[size_t(i * locFloats + k)], locHit[size_t(i * locFloats + k)]);
    }
}

// An entry whose LOD record changed its length under the same mesh and LOD
// is replaced by the fresh one, not kept beside it (in either lookup).
TEST_F(CustomShadersTest, AnEntryOfAnotherLengthIsReplaced)
{
  for (bool locLinear : {false, true})
  {
    SY3D_GetY_VShader::ourLinearLookup = locLinear;
    auto locMesh = locMakeMesh(8);
    Follow(*locMesh, locTranslation(10, 10));
    // The mesh and its LOD record stay at the same addresses, so the key is unchanged and only the
    // number of heights differs.
    locMesh->myLods[0].myNumVerts = 6;
    for (int i = 0; i < 3; ++i)
    {
      ++KI_Time::ourFrameCounter;
      Follow(*locMesh, locTranslation(10, 10));
    }
    EXPECT_EQ(1, myGetY->GetCache().GetNumEntries()) << locLinear;
    EXPECT_EQ(6, myGetY->GetCache().GetEntry(0)->myNumHeights);
    // The size of a six-height entry alone. The replaced one, 84 + 4 x 8 = 116 bytes, must have
    // been taken off the total.
    EXPECT_EQ(108, SY3D_GetY_VShader::ourCacheSize);
    // Eight queries for the first pass and six for the first shortened one; the two passes after
    // it are hits.
    EXPECT_EQ(8 + 6, SY3D_GetY_VShader::ourGroundQueries);
    // Clear returns the bytes it freed and the caller takes them off the shared total, so the
    // second round starts from zero.
    SY3D_GetY_VShader::ourCacheSize -= myGetY->GetCache().Clear();
    SY3D_GetY_VShader::ourGroundQueries = 0;
  }
  SY3D_GetY_VShader::ourLinearLookup = false;
}

// Thousands of entries made and swept at random: the table finds exactly
// what the list walk finds, a zero of either sign is the same key, a NaN
// matches nothing, and the size is the sum of the entries'.
TEST(GetYCache, TheTableAgreesWithTheListThroughAddsAndSweeps)
{
  SY3D_GetYCache c;
  // Only the addresses matter here: they stand in as three different mesh keys.
  const int locMeshes[3] = {0, 0, 0};
  std::vector<KC_Matrix44> locKeys;
  uint32_t locState = 5;
  // A generator with a fixed start gives the same sequence on every run, so a failure can be
  // repeated. The unsigned product wraps around by design.
  auto locNext = [&]() { return locState = locState * 1664525u + 1013904223u; };
  for (uint32_t locFrame = 10; locFrame < 40; ++locFrame)
  {
    for (int i = 0; i < 200; ++i)
    {
      KC_Matrix44 m = KC_Matrix44::Identity();
      // Whole numbers from 0 to 49 in x and z, with three meshes, allow at most 7500 keys, so
      // repeats do occur.
      m(3, 0) = float(locNext() % 50);
      m(3, 2) = float(locNext() % 50);
      // The sign of this zero changes the matrix's bits but not its value, so a hash taken over
      // the raw bytes would miss entries that the list walk finds.
      m(0, 1) = (locNext() & 1) ? 0.0f : -0.0f;
      const void* locMesh = &locMeshes[locNext() % 3];
      // An entry is added only after a miss, so no key is ever stored twice and both lookups have
      // one possible answer.
      if (!c.Find(locMesh, nullptr, m, locFrame))
      {
        ASSERT_NE(nullptr, c.Add(locMesh, nullptr, m, int(1 + locNext() % 40), locFrame));
      }
      locKeys.push_back(m);
      // Refresh a few older keys now and then.
      if (locNext() % 4 == 0)
      {
        const KC_Matrix44& o = locKeys[locNext() % locKeys.size()];
        c.Find(&locMeshes[locNext() % 3], nullptr, o, locFrame);
      }
    }
    c.Sweep(locFrame);
    int locSize = 0;
    for (int i = 0; i < c.GetNumEntries(); ++i)
    {
      const SY3D_GetYCacheEntry* e = c.GetEntry(i);
      locSize += e->mySize;
      // The 2 is added on the left because the frames are unsigned and a subtraction could wrap
      // around.
      EXPECT_GE(e->myLastUseFrame + 2, locFrame);
    }
    ASSERT_EQ(locSize, c.GetSize());
    // All keys made so far are tried with all three meshes, so this also covers swept entries and
    // pairs never added, where both lookups must return null.
    for (const KC_Matrix44& k : locKeys)
      for (const int& locMesh : locMeshes)
        ASSERT_EQ(c.FindLinear(&locMesh, nullptr, k, 0), c.Find(&locMesh, nullptr, k, 0));
  }
  // Makes sure that the agreement above was tested on a well-filled table and not on an almost
  // empty one.
  EXPECT_GT(c.GetNumEntries(), 100);
  KC_Matrix44 locNaN = KC_Matrix44::Identity();
  locNaN(3, 1) = std::nanf("");
  ASSERT_NE(nullptr, c.Add(&locMeshes[0], nullptr, locNaN, 5, 40));
  // NaN is not equal even to itself, so this key cannot match the entry just added for it.
  EXPECT_EQ(nullptr, c.Find(&locMeshes[0], nullptr, locNaN, 40));
  const int locBefore = c.GetSize();
  // The entry with the NaN key cannot be found by a lookup but still counts in the size, and Clear
  // must free it with the others.
  EXPECT_EQ(locBefore, c.Clear());
  EXPECT_EQ(0, c.GetNumEntries());
  EXPECT_EQ(0, c.GetSize());
}
