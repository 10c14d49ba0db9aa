// The world's reflection, void and distortion passes: the distortion
// rectangles (clamping, covering, merging by overlap or little waste), the
// oblique clip plane checked against the plane it must put at depth 0, the
// mirrored camera, the extra reflection culling rule, and a reflection
// frame on the world tests' renderer that leaves cameras and flags as it
// found them.
#include "sy3d_worldpasses.h"

#include "kr_camera.h"
#include "kr_mesh.h"
#include "kr_rendertypes.h"
#include "kr_texture.h"
#include "kr_view.h"
#include "sy3d_customshaders.h"
#include "sy3d_world.h"
#include "sy3d_worldtestsupport.h"
#include "za3d_briefingroom.h"
#include "za3d_speedtreeforest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

TEST(DistortionRects, MergeClampAndCover)
{
  struct Box
  {
    int x0, y0, x1, y1;
  };
  struct Row
  {
    const char* myWhat;
    std::vector<Box> myAdded;
    int myCount;
    Box myFirst;
  };
  const Row locRows[] = {
    // Union 10 x 60 = 600 < 100 + 100 + 40000.
    {"two 10 x 10 boxes 50 apart merge", {{0, 0, 10, 10}, {0, 60, 10, 70}}, 1, {0, 0, 10, 70}},
    // Union 300 x 1000 wastes far more than 40000 pixels.
    {"two 300 x 300 boxes 400 apart stay apart", {{0, 0, 300, 300}, {0, 700, 300, 1000}}, 2, {0, 0, 300, 300}},
    {"overlapping boxes merge", {{100, 100, 400, 400}, {300, 300, 700, 700}}, 1, {100, 100, 700, 700}},
    {"a box partly outside is clamped", {{-50, -20, 100, 100}}, 1, {0, 0, 100, 100}},
    {"a box entirely outside adds nothing", {{1100, 0, 1200, 100}}, 0, {0, 0, 0, 0}},
    {"a covered box changes nothing", {{0, 0, 500, 500}, {10, 10, 20, 20}}, 1, {0, 0, 500, 500}},
    {"a covering box replaces", {{10, 10, 20, 20}, {0, 0, 500, 500}}, 1, {0, 0, 500, 500}},
  };
  for (const Row& locRow : locRows)
  {
    SY3D_DistortionRects r;
    r.SetTextureSize(1024, 1024);
    for (const Box& b : locRow.myAdded)
      r.Add(b.x0, b.y0, b.x1, b.y1);
    ASSERT_EQ(locRow.myCount, r.Count()) << locRow.myWhat;
    if (locRow.myCount == 0)
      continue;
    // The rectangle that holds the first expected corner.
    bool locFound = false;
    for (int i = 0; i < r.Count(); ++i)
    {
      const SY3D_DistortionRects::Rect& g = r.Get(i);
      if (g.myX0 == locRow.myFirst.x0 && g.myY0 == locRow.myFirst.y0 && g.myX1 == locRow.myFirst.x1 &&
          g.myY1 == locRow.myFirst.y1)
        locFound = true;
    }
    EXPECT_TRUE(locFound) << locRow.myWhat;
  }
}

namespace
{
  // A perspective projection of the renderer's form: depth 0 at near, 1 at far.
  KC_Matrix44 locPerspective(float aNear, float aFar)
  {
    KC_Matrix44 P = KC_Matrix44::Identity();
    P(0, 0) = 1.2f;
    P(1, 1) = 1.6f;
    P(2, 2) = aFar / (aFar - aNear);
    P(3, 2) = -aNear * aFar / (aFar - aNear);
    P(2, 3) = 1.0f;
    P(3, 3) = 0.0f;
    return P;
  }

  // A camera at height aHeight over the origin looking 30 degrees down along +z.
  KC_Matrix44 locCameraWorld(float aHeight)
  {
    const float c = std::cos(0.5236f), s = std::sin(0.5236f);
    KC_Matrix44 m = KC_Matrix44::Identity();
    m(1, 1) = c;
    m(1, 2) = s;
    m(2, 1) = -s;
    m(2, 2) = c;
    m(3, 1) = aHeight;
    return m;
  }

  KC_Matrix44 locInverse(const KC_Matrix44& aMatrix)
  {
    KC_Matrix44 r;
    EXPECT_TRUE(aMatrix.GetInverse(r));
    return r;
  }
}

TEST(ReflectionScene, TheObliqueClipPutsTheWaterPlaneAtDepthZero)
{
  // The mirrored camera: 10 below a water level of 20, looking up.
  const float locWater = 20.0f;
  KR_Camera locCamera;
  locCamera.myMatrix = locCameraWorld(30.0f);
  SY3D_WorldPasses::MirrorCamera(locCamera, locWater);
  const KC_Matrix44 V = locInverse(locCamera.myMatrix);
  KC_Matrix44 P = locPerspective(1.5f, 2500.0f);
  SY3D_WorldPasses::SetObliqueClipPlane(V, P, locWater);
  // Points of the water plane in view have clip z = 0; above it positive.
  const KC_Matrix44 VP = V * P;
  for (const KC_Vector3f& q : {KC_Vector3f(0, locWater, 100), KC_Vector3f(-40, locWater, 60), KC_Vector3f(25, locWater, 300)})
  {
    const KC_Vector4f c = VP.Transform(KC_Vector4f(q.x, q.y, q.z, 1.0f));
    EXPECT_NEAR(0.0f, c.z / c.w, 1e-3f) << q.x << " " << q.z;
  }
  const KC_Vector4f locAbove = VP.Transform(KC_Vector4f(0, locWater + 5.0f, 100, 1.0f));
  const KC_Vector4f locBelow = VP.Transform(KC_Vector4f(0, locWater - 5.0f, 100, 1.0f));
  EXPECT_GT(locAbove.z / locAbove.w, 0.0f);
  EXPECT_LT(locBelow.z / locBelow.w, 0.0f);
}

TEST(ReflectionScene, TheMirroredCameraLooksUpFromBelowTheWater)
{
  KR_Camera c;
  c.myMatrix = locCameraWorld(30.0f);
  SY3D_WorldPasses::MirrorCamera(c, 20.0f);
  // 10 above a level of 20 renders from 10.
  EXPECT_FLOAT_EQ(10.0f, c.myMatrix(3, 1));
  EXPECT_GT(c.myMatrix(2, 1), 0.0f);  // the forward axis now points up
  // up = forward x right, unit length.
  const KC_Vector3f u(c.myMatrix(1, 0), c.myMatrix(1, 1), c.myMatrix(1, 2));
  EXPECT_NEAR(1.0f, u.x * u.x + u.y * u.y + u.z * u.z, 1e-4f);
  EXPECT_NEAR(0.0f, u.x, 1e-6f);
}

TEST(ReflectionScene, ExtraCullingRule)
{
  struct Row
  {
    const char* myWhat;
    float myGround, myRadius, myY, myWater;
    bool myCulled;
  };
  const Row locRows[] = {
    {"3 above water on ground 6: never (h <= 7)", 6.0f, 1.0f, 23.0f, 20.0f, false},
    {"behind a ridge of 40, low and small", 40.0f, 2.0f, 21.0f, 20.0f, true},
    {"tall enough to show over it", 40.0f, 40.0f, 21.0f, 20.0f, false},
  };
  for (const Row& r : locRows)
    EXPECT_EQ(r.myCulled, SY3D_WorldPasses::IsReflectionCulled(r.myGround, r.myRadius, r.myY, r.myWater, 0.8f))
      << r.myWhat;
}

namespace
{
  class ReflectionFrameTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      myEnv = std::make_unique<Sy3dWorldEnvironment>();
      ASSERT_TRUE(myEnv->myMapLoaded);
      myEnv->myOptions.myWaterQuality = 1;
      myEnv->myMap.SetWaterLevel(20.0f);
      myWorld = std::make_unique<SY3D_World>();
      myWorld->SetGameMap(&myEnv->myMap);
      myWorld->SetHooks(&myHooks);
      const SY3D_World::WorldInitParams locParams = {0, true, nullptr, nullptr};
      ASSERT_TRUE(myWorld->Init(locParams));
    }
    void TearDown() override
    {
      myWorld.reset();
      myEnv.reset();
    }
    std::unique_ptr<Sy3dWorldEnvironment> myEnv;
    Sy3dFakeHooks myHooks;
    std::unique_ptr<SY3D_World> myWorld;
  };
}

TEST_F(ReflectionFrameTest, TheReflectionRestoresCamerasAndFlags)
{
  if (!myWorld->myWaterReflectionTarget)
    GTEST_SKIP() << "no reflection target on this renderer";
  KR_Camera locCamera;
  locCamera.myMatrix = locCameraWorld(30.0f);
  locCamera.SetViewport(0, 0, 640, 480, 640.0f / 480.0f);
  myWorld->SetCamera(locCamera);
  const KC_Matrix44 locBefore = myWorld->myView->myCamera.myMatrix;
  const KC_Matrix44 locProjection = myWorld->myView->myCamera.myRenderProjection;
  myWorld->myMegamapMode = true;
  SY3D_WorldPasses::RenderReflectionScene(*myWorld);
  EXPECT_EQ(0, SY3D_WorldPasses::ourReflectionPass);
  EXPECT_FALSE(SY3D_GetY_VShader::ourSkipRendering);
  EXPECT_TRUE(locBefore == myWorld->myView->myCamera.myMatrix);
  EXPECT_TRUE(locProjection == myWorld->myView->myCamera.myRenderProjection);
  EXPECT_FLOAT_EQ(10.0f, SY3D_WorldPasses::ourLastReflectionCamera(3, 1));
  // With the extra culling off no counter moves.
  EXPECT_EQ(0, SY3D_WorldPasses::ourReflectionCullStats.myProps + SY3D_WorldPasses::ourReflectionCullStats.myUnits);
  myWorld->myMegamapMode = false;
  myWorld->myRenderReflection = true;
  // The frame runs it (the marker of its step) and empties the records.
  ZA3D_VoidPolygon locRecord = {};
  ZA3D_Void_VShader::ourVoidPolygons.Add(locRecord);
  myEnv->Render()->myMarkers.clear();
  myWorld->Render();
  EXPECT_NE(myEnv->Render()->myMarkers.end(),
            std::find(myEnv->Render()->myMarkers.begin(), myEnv->Render()->myMarkers.end(), "Render water reflection"));
  EXPECT_EQ(0, ZA3D_Void_VShader::ourVoidPolygons.Count());
}

namespace
{
  // A triangle-list mesh of aNumVerts positions (i, 0, 0), indices 0.. in order.
  std::unique_ptr<KR_Mesh> locTriangles(int aNumVerts)
  {
    auto m = std::make_unique<KR_Mesh>();
    m->myVertexSize = 12;
    float* v = new float[size_t(aNumVerts) * 3]();
    for (int i = 0; i < aNumVerts; ++i)
      v[i * 3] = float(i);
    uint16_t* x = new uint16_t[size_t(aNumVerts)];
    for (int i = 0; i < aNumVerts; ++i)
      x[i] = uint16_t(i);
    KR_MeshLod* l = new KR_MeshLod[1];
    l[0] = KR_MeshLod{};
    l[0].myNumVerts = uint32_t(aNumVerts);
    l[0].myNumIndices = uint32_t(aNumVerts);
    m->SetGeometry(reinterpret_cast<uint8_t*>(v), aNumVerts, x, aNumVerts, l, 1);
    return m;
  }
}

TEST_F(ReflectionFrameTest, VoidPolygonsGoToDepthInOneBatchInViewSpace)
{
  auto m = locTriangles(6);
  ZA3D_VoidPolygon r = {};
  r.myMesh = m.get();
  r.myWorldViewMatrix = KC_Matrix44::Identity();
  r.myWorldViewMatrix(3, 2) = 50.0f;
  r.myNumVerts = 6;
  r.myNumInds = 6;
  ZA3D_Void_VShader::ourVoidPolygons.Add(r);
  r.myFirstVert = 3;
  r.myNumVerts = 3;
  r.myFirstIndex = 3;
  r.myNumInds = 3;
  ZA3D_Void_VShader::ourVoidPolygons.Add(r);
  myEnv->Render()->myDraws.clear();
  SY3D_WorldPasses::RenderVoidPolygons(*myWorld);
  ASSERT_EQ(1u, myEnv->Render()->myDraws.size());
  const auto& d = myEnv->Render()->myDraws[0];
  EXPECT_EQ(16, d.myVertexSize);
  EXPECT_EQ(9, d.myVertexCount);
  EXPECT_EQ(3, d.myPrimitiveCount);
  float p[3];
  memcpy(p, d.myVertices.data() + 16 * 8, 12);
  EXPECT_FLOAT_EQ(5.0f, p[0]);
  EXPECT_FLOAT_EQ(50.0f, p[2]);
  EXPECT_EQ(0, ZA3D_Void_VShader::ourVoidPolygons.Count());
}

TEST_F(ReflectionFrameTest, HeatHazeModesCopyWhatTheyShould)
{
  myEnv->myOptions.myPostFXHeatHazeFlag = true;
  KR_TexturePixelData locPixels = {320, 240, 32, nullptr, 768};
  myWorld->my3DViewTexture = KR_Texture::GetTexture("sy_3dview", KR_Texture::KIND_32BIT, 1 | KR_TEXTUREFLAG_NOPIXELS, &locPixels);
  ASSERT_NE(nullptr, myWorld->my3DViewTexture);
  struct Row
  {
    int myMode;
    bool myWithRecord;
    int myCopies;
  };
  // Mode 2 without distortions copies nothing; with one it copies the
  // screen; mode 3 always does; mode 0 never.
  const Row locRows[] = {{2, false, 0}, {2, true, 1}, {3, false, 1}, {0, true, 0}};
  auto m = locTriangles(3);
  for (const Row& r : locRows)
  {
    myWorld->myHeatHazeMode = r.myMode;
    if (r.myWithRecord)
    {
      SY3D_DistortPolygon d = {};
      d.myMesh = m.get();
      d.myWorldViewMatrix = KC_Matrix44::Identity();
      d.myNumVerts = 3;
      d.myNumInds = 3;
      SY3D_Distort_VShader::ourDistortPolygons.Add(d);
    }
    const int locBefore = myEnv->Render()->myBackbufferCopies;
    SY3D_WorldPasses::RenderDistortions(*myWorld);
    EXPECT_EQ(r.myCopies, myEnv->Render()->myBackbufferCopies - locBefore) << r.myMode;
    EXPECT_EQ(r.myCopies, SY3D_WorldPasses::ourHeatHazeCopies) << r.myMode;
    EXPECT_EQ(r.myCopies ? 320 * 240 : 0, SY3D_WorldPasses::ourHeatHazeArea) << r.myMode;
    EXPECT_EQ(0, SY3D_Distort_VShader::ourDistortPolygons.Count());
  }
  // With the option off only the list is emptied.
  myEnv->myOptions.myPostFXHeatHazeFlag = false;
  myWorld->myHeatHazeMode = 3;
  const int locBefore = myEnv->Render()->myBackbufferCopies;
  SY3D_WorldPasses::RenderDistortions(*myWorld);
  EXPECT_EQ(locBefore, myEnv->Render()->myBackbufferCopies);
}

// With the tree manager the frame runs the forest's shadow pass after the
// stencil shadows and the roads, before the ambience and light pass; with
// "SpeedTreeRender" 0 the pass draws nothing and sets no marker.
TEST_F(ReflectionFrameTest, TheTreeShadowPassFollowsTheStencilShadows)
{
  myHooks.myShadowStrength = 0.5f;
  std::vector<std::string>& locMarkers = myEnv->Render()->myMarkers;
  auto locAt = [&locMarkers](const char* aName) {
    return std::find(locMarkers.begin(), locMarkers.end(), aName) - locMarkers.begin();
  };
  locMarkers.clear();
  myWorld->Render();
  EXPECT_EQ(locAt("Speedtree Render Shadows"), std::ptrdiff_t(locMarkers.size()));
  ASSERT_TRUE(myWorld->InitAndLoadSpeedTrees(nullptr));
  locMarkers.clear();
  myWorld->Render();
  const std::ptrdiff_t locTrees = locAt("Speedtree Render Shadows");
  ASSERT_LT(locTrees, std::ptrdiff_t(locMarkers.size()));
  EXPECT_LT(locAt("Render stencil shadows"), locTrees);
  EXPECT_LT(locTrees, locAt("Draw all cache objects (ambience & point lights)"));
  const int locRender = ZA3D_SpeedTree::ourRender;
  ZA3D_SpeedTree::ourRender = 0;
  locMarkers.clear();
  myWorld->Render();
  EXPECT_EQ(locAt("Speedtree Render Shadows"), std::ptrdiff_t(locMarkers.size()));
  ZA3D_SpeedTree::ourRender = locRender;
  myWorld->DestroySpeedTrees();
}

TEST_F(ReflectionFrameTest, SunlitAndLightPassesUseTheStencilOnlyWithShadows)
{
  struct Row
  {
    float myShadowStrength;
    bool myShadows;
  };
  const Row locRows[] = {{0.0f, false}, {0.5f, true}};
  for (const Row& r : locRows)
  {
    myHooks.myShadowStrength = r.myShadowStrength;
    myHooks.myPassStencils.clear();
    myHooks.myPassFogs.clear();
    myWorld->myFogApplyInFirstPass = true;
    myWorld->myViewFogInThisPass = false;
    myWorld->Render();
    // The sunlit pass is the first with pass 0; the light pass has pass 1.
    const Sy3dMarkerRender::Stencil* locSunlit = nullptr;
    const Sy3dMarkerRender::Stencil* locLights = nullptr;
    ASSERT_EQ(myHooks.myPassStencils.size(), myHooks.myPassFogs.size());
    for (size_t i = 0; i < myHooks.myPassStencils.size(); ++i)
    {
      const auto& p = myHooks.myPassStencils[i];
      // With shadows "Fog.ApplyInFirstPass" forces the fog on in both passes.
      if ((p.first == 0 && !locSunlit) || (p.first == 1 && !locLights))
      {
        EXPECT_EQ(r.myShadows, bool(myHooks.myPassFogs[i])) << p.first;
      }
      if (p.first == 0 && !locSunlit)
        locSunlit = &p.second;
      if (p.first == 1 && !locLights)
        locLights = &p.second;
    }
    ASSERT_TRUE(locSunlit) << r.myShadows;
    EXPECT_EQ(r.myShadows, locSunlit->myOn);
    if (r.myShadows)
    {
      // Sunlight where no shadow volume marked the stencil, the lights where one did.
      EXPECT_EQ(KR_COMPAREMODE_EQUAL, locSunlit->myFunction);
      EXPECT_EQ(1, locSunlit->myReference);
      ASSERT_TRUE(locLights);
      EXPECT_TRUE(locLights->myOn);
      EXPECT_EQ(KR_COMPAREMODE_NOTEQUAL, locLights->myFunction);
      EXPECT_EQ(2, locLights->myReference);
    }
    else
      EXPECT_FALSE(locLights);
    EXPECT_FALSE(myEnv->Render()->myStencil.myOn) << r.myShadows;
    EXPECT_FALSE(myWorld->myViewFogInThisPass) << r.myShadows;
  }
}

// The briefing room's heat haze: a copy of the whole picture, then the
// queued heat meshes drawn as 32-byte vertices (position, colour, the
// texture coordinates in both sets), the queue emptied; with the heat-haze
// option off nothing is copied or drawn, and the queue is emptied all the same.
TEST_F(ReflectionFrameTest, TheBriefingRoomsHeatHazeDrawsTheQueuedHeatMeshesOverACopy)
{
  KR_TexturePixelData locPixels = {320, 240, 32, nullptr, 768};
  // The world holds the texture the room finds by name.
  myWorld->my3DViewTexture = KR_Texture::GetTexture("sy_3dview", KR_Texture::KIND_32BIT, 1 | KR_TEXTUREFLAG_NOPIXELS, &locPixels);
  ASSERT_NE(nullptr, myWorld->my3DViewTexture);
  auto m = locTriangles(3);
  auto locQueue = [&m] {
    SY3D_DistortPolygon d = {};
    d.myMesh = m.get();
    d.myWorldViewMatrix = KC_Matrix44::Identity();
    d.myNumVerts = 3;
    d.myNumInds = 3;
    SY3D_Distort_VShader::ourDistortPolygons.Add(d);
  };
  ZA3D_BriefingRoom locRoom;
  for (const bool locOn : {true, false})
  {
    myEnv->myOptions.myPostFXHeatHazeFlag = locOn;
    locQueue();
    const int locCopies = myEnv->Render()->myBackbufferCopies;
    const size_t locDraws = myEnv->Render()->myDraws.size();
    EXPECT_EQ(locOn ? 1 : 0, locRoom.RenderHeatHaze()) << locOn;
    EXPECT_EQ(locOn ? 1 : 0, myEnv->Render()->myBackbufferCopies - locCopies) << locOn;
    ASSERT_EQ(locDraws + (locOn ? 1 : 0), myEnv->Render()->myDraws.size()) << locOn;
    if (locOn)
    {
      EXPECT_EQ(32, myEnv->Render()->myDraws.back().myVertexSize);
      EXPECT_EQ(3, myEnv->Render()->myDraws.back().myVertexCount);
    }
    EXPECT_EQ(0, SY3D_Distort_VShader::ourDistortPolygons.Count());
  }
}
