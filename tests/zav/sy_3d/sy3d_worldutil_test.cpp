// The world's small operations: cell lookups beyond the grid and across an
// overhang, cell radii, texture suffixes, LOD switch distances for one to six
// LODs (past four the first ones keep the last distance of the table), the
// extent test, the ground, particle and shadow hooks, and the rectangles
// and signs of the core.
#include "sy3d_worldutil.h"

#include "kc_rect.h"
#include "kr_genericparticleemitter.h"
#include "kr_mainobject.h"
#include "kr_mesh.h"
#include "kr_vertex.h"
#include "sy3d_treeregionlist.h"
#include "za3d_shadow.h"

#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

TEST(WorldGrid, CellLookupsStayInsideTheGrid)
{
  // 16 x 16 cells of 96 units.
  SY3D_CellGrid g;
  g.myInvCellSizeX = g.myInvCellSizeZ = 1.0f / 96.0f;
  g.myCellsX = g.myCellsZ = 16;
  struct Row
  {
    float x, z;
    int myIndex;
  };
  const Row locRows[] = {
    {0.0f, 0.0f, 0},          {-50.0f, -3.0f, 0},          {95.9f, 0.0f, 0},       {96.0f, 0.0f, 1},
    {1535.0f, 1535.0f, 255},  {1536.0f, 1536.0f, 255},     {99999.0f, 10.0f, 15},  {10.0f, 99999.0f, 240},
    {200.0f, 100.0f, 2 + 16}, {-1.0f, 1600.0f, 240},
  };
  for (const Row& r : locRows)
    EXPECT_EQ(r.myIndex, g.GetCellIndex(KC_Vector3f(r.x, 0.0f, r.z))) << r.x << ", " << r.z;
  // A 30-unit overhang across cell edges and past the grid's border.
  struct Range
  {
    float x, z, r;
    int x0, z0, x1, z1;
  };
  const Range locRanges[] = {
    {100.0f, 100.0f, 30.0f, 0, 0, 1, 1}, {20.0f, 20.0f, 30.0f, 0, 0, 0, 0}, {1530.0f, 10.0f, 30.0f, 15, 0, 15, 0},
    {1520.0f, 1520.0f, 30.0f, 15, 15, 15, 15}, {48.0f, 500.0f, 60.0f, 0, 4, 1, 5},
  };
  for (const Range& r : locRanges)
  {
    int x0, z0, x1, z1;
    g.GetCellRange(KC_Vector3f(r.x, 0.0f, r.z), r.r, x0, z0, x1, z1);
    EXPECT_EQ(r.x0, x0) << r.x;
    EXPECT_EQ(r.z0, z0) << r.x;
    EXPECT_EQ(r.x1, x1) << r.x;
    EXPECT_EQ(r.z1, z1) << r.x;
  }
  EXPECT_FLOAT_EQ(50.0f, SY3D_CellRadius(KC_Vector3f(0.0f, 0.0f, 0.0f), KC_Vector3f(-30.0f, -5.0f, -40.0f),
                                         KC_Vector3f(10.0f, 99.0f, 10.0f)));
}

TEST(WorldGrid, TextureSuffixes)
{
  struct Row
  {
    const char* myName;
    const char* mySuffix;
  };
  const Row locRows[] = {{nullptr, nullptr},      {"", nullptr},           {"Original", nullptr},
                         {"Version_1", nullptr},  {"version_2", nullptr},  {"Version_2", "_v2"},
                         {"Version_9", "_v9"},    {"Version_10", "_v10"},  {"Version_11", nullptr},
                         {"Version_2x", nullptr}};
  for (const Row& r : locRows)
  {
    const char* locSuffix = SY3D_GetTextureSuffix(r.myName);
    if (r.mySuffix)
      EXPECT_STREQ(r.mySuffix, locSuffix) << r.myName;
    else
      EXPECT_EQ(nullptr, locSuffix) << (r.myName ? r.myName : "null");
  }
}

TEST(WorldGrid, LodDistancesFromTheLastLodBack)
{
  const float p[3] = {10.0f, 20.0f, 30.0f};
  struct Row
  {
    int myLods;
    std::vector<float> myPercent;  // first LOD first
  };
  const Row locRows[] = {
    {1, {30}}, {2, {30, 30}}, {3, {20, 30, 30}}, {4, {10, 20, 30, 30}}, {6, {10, 10, 10, 20, 30, 30}},
  };
  for (const Row& r : locRows)
  {
    std::vector<KR_MeshLod> locLods((size_t)r.myLods);
    KR_Mesh locMesh;
    locMesh.myLods = locLods.data();
    locMesh.myNumLods = (uint32_t)r.myLods;
    SY3D_SetMeshLodDistances(&locMesh, p, 2.0f);
    for (int i = 0; i < r.myLods; ++i)
    {
      const float q = r.myPercent[(size_t)i];
      EXPECT_FLOAT_EQ(q * q * 2.0f, locLods[(size_t)i].myLodDistance) << r.myLods << " LODs, LOD " << i;
    }
    locMesh.myLods = nullptr;
    locMesh.myNumLods = 0;
  }
  SY3D_SetMeshLodDistances(nullptr, p, 1.0f);
}

TEST(WorldGrid, MeshBoundsComeFromTheLastLod)
{
  // LOD 0: two far vertices; LOD 1 (the last): a 2 x 3 x 4 box.
  const float locPositions[] = {-100, -100, -100, 100, 100, 100, 1, 1, 1, 3, 4, 5, 2, 2, 2};
  KR_Mesh locMesh;
  locMesh.myVertexFormat = KR_VERTEXFLAG_XYZ;
  locMesh.myVertexSize = 12;
  uint8_t* locVerts = new uint8_t[sizeof(locPositions)];
  memcpy(locVerts, locPositions, sizeof(locPositions));
  KR_MeshLod* locLods = new KR_MeshLod[2]();
  locLods[0].myFirstVert = 0;
  locLods[0].myNumVerts = 2;
  locLods[1].myFirstVert = 2;
  locLods[1].myNumVerts = 3;
  locMesh.SetGeometry(locVerts, 5, nullptr, 0, locLods, 2);
  float x0 = 0.0f, x1 = 1.5f, y0 = 0.0f, y1 = 10.0f, z0 = 3.0f, z1 = 3.5f;
  EXPECT_FLOAT_EQ(24.0f, SY3D_GrowMeshBounds(&locMesh, x0, x1, y0, y1, z0, z1));
  EXPECT_FLOAT_EQ(0.0f, x0);
  EXPECT_FLOAT_EQ(3.0f, x1);
  EXPECT_FLOAT_EQ(0.0f, y0);
  EXPECT_FLOAT_EQ(10.0f, y1);
  EXPECT_FLOAT_EQ(1.0f, z0);
  EXPECT_FLOAT_EQ(5.0f, z1);
  EXPECT_EQ(0.0f, SY3D_GrowMeshBounds(nullptr, x0, x1, y0, y1, z0, z1));
}

TEST(WorldGrid, ExtentAndHooks)
{
  EXPECT_TRUE(SY3D_IsInsideExtent(KC_Vector3f(0.0f, -5.0f, 1536.0f), 1536.0f, 1536.0f));
  EXPECT_FALSE(SY3D_IsInsideExtent(KC_Vector3f(-0.1f, 0.0f, 10.0f), 1536.0f, 1536.0f));
  EXPECT_FALSE(SY3D_IsInsideExtent(KC_Vector3f(10.0f, 0.0f, 1536.5f), 1536.0f, 1536.0f));
  SY3D_InstallEngineHooks();
  ASSERT_NE(KR_MainObject::ourGetYForBones, nullptr);
  // Without a map the ground is at 0.
  EXPECT_EQ(0.0f, KR_MainObject::ourGetYForBones(KC_Vector3f(5.0f, 9.0f, 5.0f), 0));
  KC_Vector3f locNormal(7.0f, 7.0f, 7.0f);
  EXPECT_EQ(0.0f, KR_MainObject::ourGetYAndNormalForBones(KC_Vector3f(5.0f, 9.0f, 5.0f), &locNormal, 0));
  // No ground material, and the tint written as all ones.
  uint32_t locTint = 3;
  EXPECT_EQ(0u, KR_GenericParticleEmittor::ourSpawnQueryCallback(KC_Vector3f(0.0f, 0.0f, 0.0f), &locTint));
  EXPECT_EQ(0xFFFFFFFFu, locTint);
  EXPECT_FALSE(KR_GenericParticleEmittor::ourCollisionCallback(KC_Vector3f(0.0f, 0.0f, 0.0f),
                                                               KC_Vector3f(1.0f, 1.0f, 1.0f), nullptr, nullptr));
  // The response vector is zero, and no particle gets physics.
  KC_Vector3f locResponse(4.0f, 5.0f, 6.0f);
  KR_GenericParticleEmittor::ourWindVelocityCallback(&locResponse, KC_Vector3f(1.0f, 2.0f, 3.0f));
  EXPECT_EQ(0.0f, locResponse.x);
  EXPECT_EQ(0.0f, locResponse.y);
  EXPECT_EQ(0.0f, locResponse.z);
  EXPECT_FALSE(KR_GenericParticleEmittor::ourWindQueryCallback(KC_Vector3f(1.0f, 2.0f, 3.0f)));
  // The end of a thread's particle physics releases the client's lock only
  // when this thread holds it, and only once.
  static int locReleases = 0;
  locReleases = 0;
  SY3D_ourReleaseClientPhysicsLock = [] { ++locReleases; };
  KR_GenericParticleEmittor::ourSimulationDoneCallback();
  EXPECT_EQ(0, locReleases);
  SY3D_SetParticlePhysicsLockHeld(true);
  std::thread([] {
    // Another thread's flag is its own.
    EXPECT_FALSE(SY3D_IsParticlePhysicsLockHeld());
    KR_GenericParticleEmittor::ourSimulationDoneCallback();
  }).join();
  EXPECT_EQ(0, locReleases);
  KR_GenericParticleEmittor::ourSimulationDoneCallback();
  KR_GenericParticleEmittor::ourSimulationDoneCallback();
  EXPECT_EQ(1, locReleases);
  EXPECT_FALSE(SY3D_IsParticlePhysicsLockHeld());
  SY3D_ourReleaseClientPhysicsLock = nullptr;
  // The stencil shadows are all the shadow manager's, and its screen fade
  // reads the same ground as the objects.
  ASSERT_NE(nullptr, ZA3D_ShadowManager::ourStencilShadowHook);
  EXPECT_FALSE(ZA3D_ShadowManager::ourStencilShadowHook(nullptr));
  EXPECT_EQ(KR_MainObject::ourGetYForBones, ZA3D_ShadowManager::ourGroundHeightQuery);

  // Removing leaves hooks that others installed since.
  bool (*locOther)(const KR_MainObject*) = [](const KR_MainObject*) { return true; };
  ZA3D_ShadowManager::ourStencilShadowHook = locOther;
  SY3D_RemoveEngineHooks();
  EXPECT_EQ(nullptr, KR_MainObject::ourGetYForBones);
  EXPECT_EQ(nullptr, KR_GenericParticleEmittor::ourCollisionCallback);
  EXPECT_EQ(nullptr, KR_GenericParticleEmittor::ourWindVelocityCallback);
  EXPECT_EQ(nullptr, KR_GenericParticleEmittor::ourWindQueryCallback);
  EXPECT_EQ(nullptr, KR_GenericParticleEmittor::ourSimulationDoneCallback);
  EXPECT_EQ(nullptr, ZA3D_ShadowManager::ourGroundHeightQuery);
  EXPECT_EQ(locOther, ZA3D_ShadowManager::ourStencilShadowHook);
  ZA3D_ShadowManager::ourStencilShadowHook = nullptr;
}

TEST(WorldGrid, RectanglesSignsAndTreeRegions)
{
  const KC_Rect locOuter = {0.0f, 0.0f, 100.0f, 50.0f};
  struct Row
  {
    KC_Rect myRect;
    bool myInside;
    bool myOverlaps;
  };
  const Row locRows[] = {
    {{0.0f, 0.0f, 100.0f, 50.0f}, true, true},       // the same rectangle
    {{10.0f, 10.0f, 20.0f, 20.0f}, true, true},
    {{90.0f, 10.0f, 100.5f, 20.0f}, false, true},    // past the right edge
    {{-1.0f, 10.0f, 5.0f, 20.0f}, false, true},      // past the left edge
    {{100.0f, 0.0f, 120.0f, 50.0f}, false, false},   // shares an edge only
    {{200.0f, 200.0f, 300.0f, 300.0f}, false, false},
  };
  for (const Row& r : locRows)
  {
    EXPECT_EQ(r.myInside, locOuter.Contains(r.myRect)) << r.myRect.x0 << " " << r.myRect.x1;
    EXPECT_EQ(r.myOverlaps, locOuter.Overlaps(r.myRect)) << r.myRect.x0 << " " << r.myRect.x1;
  }
  const KC_Rect locNone = {-1.0f, -1.0f, -1.0f, -1.0f};
  EXPECT_TRUE(locNone == (KC_Rect{-1.0f, -1.0f, -1.0f, -1.0f}));
  EXPECT_FALSE(locNone == (KC_Rect{-1.0f, -1.0f, -1.0f, NAN}));

  EXPECT_EQ(1.0f, KC_Sign(0.25f));
  EXPECT_EQ(-1.0f, KC_Sign(-3.0f));
  EXPECT_EQ(0.0f, KC_Sign(0.0f));
  EXPECT_EQ(0.0f, KC_Sign(-0.0f));
  EXPECT_EQ(0.0f, KC_Sign(NAN));

  // A region replaces those it overlaps and keeps the order of the rest.
  SY3D_TreeRegionList l;
  l.Set({0.0f, 0.0f, 10.0f, 10.0f}, 1);
  l.Set({20.0f, 0.0f, 30.0f, 10.0f}, 2);
  l.Set({40.0f, 0.0f, 50.0f, 10.0f}, 3);
  l.Set({5.0f, 5.0f, 25.0f, 8.0f}, 4);
  ASSERT_EQ(2, l.Count());
  EXPECT_EQ(3, l.Get(0).myValue);
  EXPECT_EQ(4, l.Get(1).myValue);
  EXPECT_TRUE(l.Get(1).myRect == (KC_Rect{5.0f, 5.0f, 25.0f, 8.0f}));
  // Touching an edge removes nothing.
  l.Clear({50.0f, 0.0f, 60.0f, 10.0f});
  EXPECT_EQ(2, l.Count());
  l.Clear({45.0f, 0.0f, 60.0f, 10.0f});
  ASSERT_EQ(1, l.Count());
  EXPECT_EQ(4, l.Get(0).myValue);
  l.ClearAll();
  EXPECT_EQ(0, l.Count());
}
