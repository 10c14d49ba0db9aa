// Decals on the test renderer: projection onto a flat quad, lifetimes,
// distance fades, making room, and batches that leave out a decal too large
// to draw. Without a view the camera sits at the origin.
#include "kr_decalmanager.h"

#include "ki_time.h"
#include "kr_mainobject.h"
#include "kr_render.h"
#include "kr_renderdummy.h"
#include "kr_surface.h"
#include "kr_surfacehooks.h"
#include "kr_templateobject.h"
#include "kr_testrender.h"
#include "kr_vertex.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>
#include <utility>

namespace
{
  // A 10 x 10 quad in the plane y = 0 facing up, split along x = z.
  const float locQuad[4][3] = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
  const uint16_t locQuadIndices[6] = {0, 3, 2, 0, 2, 1};

  class KR_DecalManagerTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      mySavedTime = KI_Time::ourCurrentTime;
      mySavedFrame = KR_Render::ourFrameCount;
      KI_Time::ourCurrentTime = 100.0f;
      ASSERT_TRUE(KR_DecalManager::Create());
      myManager = KR_DecalManager::GetInstance();
      mySurface = myManager->AddSurface("surfaces/decals/scorch.sur", nullptr, 3, 32, nullptr);
      ASSERT_GE(mySurface, 0);
    }
    void TearDown() override
    {
      KR_DecalManager::Destroy();
      KI_Time::ourCurrentTime = mySavedTime;
      KR_Render::ourFrameCount = mySavedFrame;
    }
    bool Shoot(float anX, float aZ, float aSize, float aLifeTime, int aGroup = 7)
    {
      return myManager->CreateDecal(KC_Vector3f(anX, 5.0f, aZ), KC_Vector3f(anX, -5.0f, aZ), nullptr, &locQuad[0][0], 4,
                                    locQuadIndices, 6, false, mySurface, aGroup, aSize, KC_Vector2f(0.0f, 0.0f),
                                    KC_Vector2f(1.0f, 1.0f), aLifeTime);
    }
    KR_DecalSurface& Surface() { return *myManager->FindSurface(mySurface); }
    KR_Decal& FirstDecal() { return *Surface().myDecalGroups[0]->myDecals[0]; }
    void NextFrame(float aTime)
    {
      KI_Time::ourCurrentTime = aTime;
      ++KR_Render::ourFrameCount;
      myManager->UpdateFades();
    }

    KR_TestEnvironment myEnvironment;
    KR_DecalManager* myManager = nullptr;
    int mySurface = -1;
    float mySavedTime = 0.0f;
    int mySavedFrame = 0;
  };
}

// A ray into one triangle of a flat quad near the diagonal: the decal is
// the full square of size 2, cut from both triangles, with texture
// coordinates 0 and 1 at its edges.
TEST_F(KR_DecalManagerTest, RayAtAFlatQuadGivesAFullSquare)
{
  ASSERT_TRUE(Shoot(1.0f, 2.0f, 2.0f, -1.0f));
  KR_Decal& locDecal = FirstDecal();
  EXPECT_NEAR(locDecal.myPosition.x, 1.0f, 1e-5f);
  EXPECT_NEAR(locDecal.myPosition.z, 2.0f, 1e-5f);
  ASSERT_GE(locDecal.myNumIndices, 6);  // pieces of both triangles
  std::set<std::pair<int, int>> locCorners;
  for (int v = 0; v < locDecal.myNumVertices; ++v)
  {
    const KR_DecalVertex& x = locDecal.myVertices[v];
    EXPECT_GE(x.myU, -1e-5f);
    EXPECT_LE(x.myU, 1.0f + 1e-5f);
    EXPECT_GE(x.myV, -1e-5f);
    EXPECT_LE(x.myV, 1.0f + 1e-5f);
    EXPECT_NEAR(x.myPosition[1], 0.0f, 1e-6f);
    EXPECT_EQ(x.myColor, 0xFFFFFFFFu);
    const bool locAtU = fabsf(x.myU) < 1e-4f || fabsf(x.myU - 1.0f) < 1e-4f;
    const bool locAtV = fabsf(x.myV) < 1e-4f || fabsf(x.myV - 1.0f) < 1e-4f;
    if (locAtU && locAtV)
      locCorners.insert({(int)lroundf(x.myU), (int)lroundf(x.myV)});
  }
  EXPECT_EQ(locCorners.size(), 4u);
  // The pieces cover the square exactly once: their areas add up to 2 x 2.
  double locArea = 0.0;
  for (int i = 0; i + 2 < locDecal.myNumIndices; i += 3)
  {
    const float* a = locDecal.myVertices[locDecal.myIndices[i]].myPosition;
    const float* b = locDecal.myVertices[locDecal.myIndices[i + 1]].myPosition;
    const float* c = locDecal.myVertices[locDecal.myIndices[i + 2]].myPosition;
    locArea += 0.5 * fabs((double)(b[0] - a[0]) * (c[2] - a[2]) - (double)(b[2] - a[2]) * (c[0] - a[0]));
  }
  EXPECT_NEAR(locArea, 4.0, 1e-4);
  EXPECT_EQ(myManager->GetMeshMemory(), 80 + 28 * locDecal.myNumVertices + 2 * locDecal.myNumIndices);
}

TEST_F(KR_DecalManagerTest, RaysThatFindNoFrontFaceMakeNoDecal)
{
  // From below only the back faces are crossed.
  EXPECT_FALSE(myManager->CreateDecal(KC_Vector3f(1, -5, 2), KC_Vector3f(1, 5, 2), nullptr, &locQuad[0][0], 4,
                                      locQuadIndices, 6, false, mySurface, 7, 2.0f, KC_Vector2f(0, 0), KC_Vector2f(1, 1), -1.0f));
  // Beside the quad.
  EXPECT_FALSE(Shoot(8.0f, 8.0f, 2.0f, -1.0f));
  // An unknown surface, and indices past the positions.
  EXPECT_FALSE(myManager->CreateDecal(KC_Vector3f(1, 5, 2), KC_Vector3f(1, -5, 2), nullptr, &locQuad[0][0], 4,
                                      locQuadIndices, 6, false, 99, 7, 2.0f, KC_Vector2f(0, 0), KC_Vector2f(1, 1), -1.0f));
  const uint16_t locBad[3] = {0, 9, 2};
  EXPECT_FALSE(myManager->CreateDecal(KC_Vector3f(1, 5, 2), KC_Vector3f(1, -5, 2), nullptr, &locQuad[0][0], 4, locBad, 3,
                                      false, mySurface, 7, 2.0f, KC_Vector2f(0, 0), KC_Vector2f(1, 1), -1.0f));
  EXPECT_EQ(Surface().myNumDecals, 0);
}

// Lifetime 10 keeps alpha 1 to 7.5 s and fades to 0 at 10 s; lifetime 2
// fades from 0.3 s over 1.7 s.
TEST_F(KR_DecalManagerTest, LifetimeFadesTable)
{
  struct Case
  {
    float myLifeTime;
    float myAge;
    float myFactor;
  } locCases[] = {
    {10.0f, 0.0f, 1.0f}, {10.0f, 7.5f, 1.0f}, {10.0f, 8.75f, 0.5f}, {10.0f, 10.0f, 0.0f},
    {2.0f, 0.3f, 1.0f},  {2.0f, 1.15f, 0.5f}, {2.0f, 2.0f, 0.0f},   {-1.0f, 1000.0f, 1.0f},
  };
  for (const Case& locCase : locCases)
  {
    KR_Decal locDecal;
    locDecal.myStartTime = 50.0f;
    locDecal.myLifeTime = locCase.myLifeTime;
    EXPECT_NEAR(KR_DecalManager::GetFadeFactor(locDecal, 50.0f + locCase.myAge), locCase.myFactor, 1e-5f)
      << locCase.myLifeTime << " at " << locCase.myAge;
  }
  ASSERT_TRUE(Shoot(1.0f, 2.0f, 2.0f, 10.0f));
  NextFrame(109.9f);
  EXPECT_EQ(Surface().myNumDecals, 1);
  NextFrame(110.1f);
  EXPECT_EQ(Surface().myNumDecals, 0);
  EXPECT_EQ(Surface().myDecalGroups[0]->myDecals.Count(), 0);
}

// With the defaults a decal of size 2 fades from 130 and is culled past 196.
TEST_F(KR_DecalManagerTest, DistanceFadeTable)
{
  ASSERT_TRUE(Shoot(1.0f, 2.0f, 2.0f, -1.0f));
  struct Case
  {
    float myDistance;
    bool myCulled;
    uint32_t myAlpha;
  } locCases[] = {{100.0f, false, 255}, {130.0f, false, 255}, {163.0f, false, 127}, {195.0f, false, 3}, {197.0f, true, 1}};
  KR_Decal& locDecal = FirstDecal();
  for (const Case& locCase : locCases)
  {
    locDecal.myPosition = KC_Vector3f(0.0f, 0.0f, locCase.myDistance);
    NextFrame(100.0f);
    EXPECT_EQ(locDecal.myIsCulled, locCase.myCulled) << locCase.myDistance;
    if (!locCase.myCulled)
    {
      EXPECT_EQ(locDecal.myVertices[0].myColor >> 24, locCase.myAlpha) << locCase.myDistance;
    }
  }
  // Back from culling at full alpha, the colours are rewritten.
  locDecal.myPosition = KC_Vector3f(0.0f, 0.0f, 10.0f);
  NextFrame(100.0f);
  EXPECT_EQ(locDecal.myVertices[0].myColor, 0xFFFFFFFFu);
}

TEST_F(KR_DecalManagerTest, AFullSurfaceFadesOneDecalOut)
{
  for (int i = 0; i < 4; ++i)
  {
    KI_Time::ourCurrentTime = 100.0f + (float)i;
    ASSERT_TRUE(Shoot(1.0f, 2.0f, 2.0f, -1.0f));
  }
  auto locFading = [&]() {
    int locCount = 0;
    for (const KR_Decal* locDecal : Surface().myDecalGroups[0]->myDecals)
      locCount += locDecal->myLifeTime == 10.0f ? 1 : 0;
    return locCount;
  };
  EXPECT_EQ(locFading(), 0);
  ASSERT_TRUE(Shoot(1.0f, 2.0f, 2.0f, -1.0f));
  EXPECT_EQ(locFading(), 1);
  EXPECT_EQ(Surface().myNumDecals, 5);
}

TEST_F(KR_DecalManagerTest, GroupVisibilityAndAlpha)
{
  ASSERT_TRUE(Shoot(1.0f, 2.0f, 2.0f, -1.0f, 4));
  KR_DecalGroup& locGroup = *Surface().myDecalGroups[0];
  myManager->SetGroupVisible(4, false, 0.0f);
  EXPECT_FALSE(locGroup.myIsVisible);
  EXPECT_EQ(locGroup.myAlpha, 1.0f);
  myManager->SetGroupVisible(4, true, 0.5f);
  EXPECT_TRUE(locGroup.myIsVisible);
  EXPECT_EQ(locGroup.myAlpha, 0.5f);
  // Groups stay sorted by id; a second id goes before or after.
  ASSERT_TRUE(Shoot(1.0f, 2.0f, 2.0f, -1.0f, 2));
  EXPECT_EQ(Surface().myDecalGroups[0]->myGroupId, 2);
  EXPECT_EQ(Surface().FindFirstGroup(4), 1);
  myManager->RemoveGroups(4);
  EXPECT_EQ(Surface().myNumDecals, 1);
  EXPECT_EQ(Surface().FindFirstGroup(4), -1);
}

// A decal over 16,384 vertices cannot be batched: it is left out with an
// error and the other decals of the frame are still drawn.
TEST_F(KR_DecalManagerTest, ADecalTooLargeToBatchIsSkippedAlone)
{
  ASSERT_TRUE(Shoot(1.0f, 2.0f, 2.0f, -1.0f));
  KR_DecalGroup& locGroup = *Surface().myDecalGroups[0];
  const int locSmallVertices = locGroup.myDecals[0]->myNumVertices;
  KR_Decal* locHuge = new KR_Decal();
  locHuge->mySurface = &Surface();
  locHuge->myNumVertices = KR_DecalManager::MAX_BATCH_VERTICES + 1;
  locHuge->myVertices = new KR_DecalVertex[(size_t)locHuge->myNumVertices]();
  locHuge->myNumIndices = 3;
  locHuge->myIndices = new uint16_t[3]{0, 1, 2};
  locGroup.myDecals.InsertItemAtIndex(0, locHuge);
  ++Surface().myNumDecals;
  ASSERT_TRUE(Shoot(1.0f, 2.0f, 2.0f, -1.0f));

  KR_TestLogCapture locLog;
  KR_TestRender* locRender = myEnvironment.Render();
  locRender->myDraws.clear();
  ++KR_Render::ourFrameCount;
  myManager->Render();
  EXPECT_EQ(locLog.CountErrors("does not fit a batch"), 1);
  EXPECT_EQ(KR_DecalManager::ourVertexCount, 2 * locSmallVertices);
  int locDrawnVertices = 0;
  for (const KR_TestRender::Draw& locDraw : locRender->myDraws)
    locDrawnVertices += locDraw.myVertexCount;
  EXPECT_EQ(locDrawnVertices, 2 * locSmallVertices);
}

// Decals on a model: a rigid decal keeps its vertices in the bone's own
// space, so that it follows the bone; a skinned decal keeps each vertex in
// the mesh's space with the bone of its nearest corner. The model is the
// two-bone fixture of the model tests (a body and a head one unit above).
namespace
{
  class KR_ObjectDecalTest : public ::testing::Test
  {
  protected:
    // Models need a renderer that makes mesh buffers: the device-less one.
    void SetUp() override
    {
      mySavedTime = KI_Time::ourCurrentTime;
      KI_Time::ourCurrentTime = 100.0f;
      KR_RenderSettings locSettings;
      ASSERT_TRUE(KR_RenderDummy::Create(locSettings));
      KR_TestInstallSurfaceHooks();
      ASSERT_TRUE(KR_DecalManager::Create());
      myManager = KR_DecalManager::GetInstance();
      mySurface = myManager->AddSurface("surfaces/decals/scorch.sur", nullptr, 3, 32, nullptr);
      ASSERT_GE(mySurface, 0);
      const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
      const std::string locWriter =
        std::string(locSource ? locSource : "tests") + "/framework/krender/model/krb_writer.py";
      const std::string locPath = myDir.File("anim.krb");
      KR_RunPython("import sys\nsys.argv = ['w', '" + locPath + "', 'anim']\nexec(open('" + locWriter + "').read())\n");
      KR_TestLogCapture locLog;
      myObject.reset(KR_MainObject::Create(locPath.c_str()));
      ASSERT_NE(myObject, nullptr) << ::testing::PrintToString(locLog.Errors());
      ASSERT_EQ(myObject->GetNumBones(), 2);
      // The head placed at (1, 2, 3), unturned.
      ASSERT_TRUE(myObject->SetChildPositionOverride(KC_Vector3f(1, 2, 3), 1));
      ++KR_Render::ourFrameCount;
      myObject->Update(0);
    }
    void TearDown() override
    {
      myObject.reset();
      KR_DecalManager::Destroy();
      KR_Render::Destroy();
      // The surface code's own hooks again, for the later tests of the process.
      KR_Surface::InstallHooks();
      KI_Time::ourCurrentTime = mySavedTime;
    }
    KR_DecalSurface& Surface() { return *myManager->FindSurface(mySurface); }
    KR_Decal& FirstDecal() { return *Surface().myDecalGroups[0]->myDecals[0]; }
    bool ShootHead(const KC_Vector3f& aStart, const KC_Vector3f& anEnd, int aBone, bool aQueryOnly = false,
                   KC_Vector3f* aHit = nullptr, KC_Vector3f* aPlane = nullptr, KC_Vector3f* aDirection = nullptr)
    {
      return myManager->CreateObjectDecal(aStart, anEnd, myObject.get(), aBone, &locQuad[0][0], 12, 4, locQuadIndices,
                                          6, false, mySurface, 7, 2.0f, KC_Vector2f(0, 0), KC_Vector2f(1, 1), -1.0f,
                                          aQueryOnly, false, aHit, aPlane, aDirection);
    }

    ZavTempDir myDir;
    KR_DecalManager* myManager = nullptr;
    int mySurface = -1;
    float mySavedTime = 0.0f;
    std::unique_ptr<KR_MainObject> myObject;
  };

  // The area of a decal's triangles seen from above.
  double locAreaXZ(const KR_Decal& aDecal)
  {
    double locArea = 0.0;
    for (int i = 0; i + 2 < aDecal.myNumIndices; i += 3)
    {
      const float* a = aDecal.myVertices[aDecal.myIndices[i]].myPosition;
      const float* b = aDecal.myVertices[aDecal.myIndices[i + 1]].myPosition;
      const float* c = aDecal.myVertices[aDecal.myIndices[i + 2]].myPosition;
      locArea += 0.5 * fabs((double)(b[0] - a[0]) * (c[2] - a[2]) - (double)(b[2] - a[2]) * (c[0] - a[0]));
    }
    return locArea;
  }

  // A skinned vertex: a position and the palette index of its one bone.
  struct SkinnedVertex
  {
    float myPosition[3];
    uint8_t myBone;
    uint8_t myPad[3];
  };
}

TEST_F(KR_ObjectDecalTest, RigidDecalsKeepBoneSpacePositionsAndFollowTheirBone)
{
  const KC_Matrix44 locHead = myObject->GetBoneMatrix(1);
  // The quad as the head carries it lies at y = 2 around (1, 3).
  KC_Vector3f locHit, locPlane, locDirection;
  ASSERT_TRUE(ShootHead(KC_Vector3f(2, 7, 5), KC_Vector3f(2, -3, 5), 1, true, &locHit, &locPlane, &locDirection));
  EXPECT_NEAR(locHit.x, 2.0f, 1e-5f);
  EXPECT_NEAR(locHit.y, 2.0f, 1e-5f);
  EXPECT_NEAR(locHit.z, 5.0f, 1e-5f);
  EXPECT_NEAR(locPlane.y, 1.0f, 1e-5f);
  EXPECT_EQ(Surface().myNumDecals, 0) << "a query makes no decal";

  ASSERT_TRUE(ShootHead(KC_Vector3f(2, 7, 5), KC_Vector3f(2, -3, 5), 1));
  KR_Decal& locDecal = FirstDecal();
  EXPECT_EQ(locDecal.myObject, myObject.get());
  EXPECT_EQ(locDecal.myBone, 1);
  EXPECT_NEAR(locDecal.myPosition.y, 2.0f, 1e-5f);
  ASSERT_GT(locDecal.myNumVertices, 0);
  for (int v = 0; v < locDecal.myNumVertices; ++v)
  {
    const KR_DecalVertex& x = locDecal.myVertices[v];
    EXPECT_EQ(x.myBone, 1);
    // In the head's space: the 2 x 2 square (turned as the decal's
    // direction says) around (1, 2) of the quad's plane.
    EXPECT_NEAR(x.myPosition[1], 0.0f, 1e-5f);
    EXPECT_LE(hypotf(x.myPosition[0] - 1.0f, x.myPosition[2] - 2.0f), sqrtf(2.0f) + 1e-4f);
    // Carried by the bone, each lands back around where the ray found the quad.
    const KC_Vector3f locWorld = locHead.TransformPoint(KC_Vector3f(x.myPosition[0], x.myPosition[1], x.myPosition[2]));
    EXPECT_NEAR(locWorld.y, 2.0f, 1e-5f);
    EXPECT_LE(hypotf(locWorld.x - 2.0f, locWorld.z - 5.0f), sqrtf(2.0f) + 1e-4f);
  }
  EXPECT_NEAR(locAreaXZ(locDecal), 4.0, 1e-4);
}

TEST_F(KR_ObjectDecalTest, RaysBesideTheBoneOrBonesPastTheModelMakeNoDecal)
{
  KR_TestLogCapture locLog;
  // The quad stands at the head, not at the origin any more.
  EXPECT_FALSE(ShootHead(KC_Vector3f(-4.5f, 7, -4.5f), KC_Vector3f(-4.5f, -3, -4.5f), 1));
  EXPECT_FALSE(ShootHead(KC_Vector3f(2, 7, 5), KC_Vector3f(2, -3, 5), 2));
  EXPECT_FALSE(ShootHead(KC_Vector3f(2, 7, 5), KC_Vector3f(2, -3, 5), -1));
  EXPECT_EQ(locLog.CountErrors("asks for bone"), 2);
  EXPECT_EQ(Surface().myNumDecals, 0);
}

TEST_F(KR_ObjectDecalTest, SkinnedDecalsKeepMeshSpaceAndTheNearestCornersBone)
{
  // Two quads of the mesh side by side, the left on bone 0, the right on
  // bone 1; the palette carries each to where its bone is now.
  SkinnedVertex locVertices[8];
  const float locCorners[4][2] = {{0, -5}, {10, -5}, {10, 5}, {0, 5}};
  for (int q = 0; q < 2; ++q)
    for (int k = 0; k < 4; ++k)
    {
      SkinnedVertex& v = locVertices[q * 4 + k];
      v.myPosition[0] = locCorners[k][0] + (q == 0 ? -10.0f : 0.0f);
      v.myPosition[1] = 0.0f;
      v.myPosition[2] = locCorners[k][1];
      v.myBone = (uint8_t)q;
      v.myPad[0] = v.myPad[1] = v.myPad[2] = 0;
    }
  const uint16_t locIndices[12] = {0, 3, 2, 0, 2, 1, 4, 7, 6, 4, 6, 5};
  const KR_TemplateObject* locTemplate = myObject->GetTemplate();
  ASSERT_NE(locTemplate, nullptr);
  const KC_Matrix44 locRight = locTemplate->GetBone(1).myMatrix * myObject->GetBoneMatrix(1);
  // Aim at mesh point (4, 0, 1) of the right quad as its bone carries it.
  const KC_Vector3f locTarget = locRight.TransformPoint(KC_Vector3f(4, 0, 1));
  const KC_Vector3f locUp = locRight.TransformPoint(KC_Vector3f(4, 1, 1)) - locTarget;
  ASSERT_GT(locUp.y, 0.5f) << "the fixture's head is expected upright";
  ASSERT_TRUE(myManager->CreateSkinnedDecal(locTarget + locUp * 5.0f, locTarget - locUp * 5.0f, myObject.get(),
                                            locVertices, (int)sizeof(SkinnedVertex), 12, -1, 1, 8, locIndices, 12, 0,
                                            1, false, mySurface, 9, 2.0f, KC_Vector2f(0, 0), KC_Vector2f(1, 1), -1.0f,
                                            false, false, nullptr, nullptr, nullptr));
  KR_DecalGroup& locGroup = *Surface().myDecalGroups[0];
  EXPECT_TRUE(locGroup.myIsSkinned);
  EXPECT_EQ(locGroup.myObject, myObject.get());
  EXPECT_EQ(locGroup.myFirstBone, 0);
  EXPECT_EQ(locGroup.myLastBone, 1);
  KR_Decal& locDecal = *locGroup.myDecals[0];
  ASSERT_GT(locDecal.myNumVertices, 0);
  for (int v = 0; v < locDecal.myNumVertices; ++v)
  {
    const KR_DecalVertex& x = locDecal.myVertices[v];
    EXPECT_EQ(x.myBone, 1);
    // Back in the mesh's space: the 2 x 2 square around (4, 1) of y = 0.
    EXPECT_NEAR(x.myPosition[1], 0.0f, 1e-4f);
    EXPECT_LE(hypotf(x.myPosition[0] - 4.0f, x.myPosition[2] - 1.0f), sqrtf(2.0f) + 1e-3f);
  }
  EXPECT_NEAR(locAreaXZ(locDecal), 4.0, 1e-3);
  // A second decal of the same object and bones joins the group; vertices
  // of two bones each are refused with an error, no decal made.
  KR_TestLogCapture locLog;
  EXPECT_FALSE(myManager->CreateSkinnedDecal(locTarget + locUp * 5.0f, locTarget - locUp * 5.0f, myObject.get(),
                                             locVertices, (int)sizeof(SkinnedVertex), 12, 13, 2, 8, locIndices, 12, 0,
                                             1, false, mySurface, 9, 2.0f, KC_Vector2f(0, 0), KC_Vector2f(1, 1), -1.0f,
                                             false, false, nullptr, nullptr, nullptr));
  EXPECT_EQ(locLog.CountErrors("one bone per vertex"), 1);
  ASSERT_TRUE(myManager->CreateSkinnedDecal(locTarget + locUp * 5.0f, locTarget - locUp * 5.0f, myObject.get(),
                                            locVertices, (int)sizeof(SkinnedVertex), 12, -1, 1, 8, locIndices, 12, 0,
                                            1, false, mySurface, 9, 2.0f, KC_Vector2f(0, 0), KC_Vector2f(1, 1), -1.0f,
                                            false, false, nullptr, nullptr, nullptr));
  EXPECT_EQ(Surface().myDecalGroups.Count(), 1);
  EXPECT_EQ(locGroup.myDecals.Count(), 2);
}

// The entry form of a model decal: a probe pass reports the hit without a
// decal, the create pass cuts the decal around the hit it is given and
// needs it; only an added decal makes room on a full surface; skins are
// read by their vertex format, and skins of more than one bone per vertex
// get no decal.
TEST_F(KR_ObjectDecalTest, EntryDecalsProbeThenCreateAndReadSkinsByTheirFormat)
{
  const struct
  {
    uint32_t myFormat;
    int myOffset;
  } locFormats[] = {{KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_NORMAL, -1},
                    {KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_BONEINDICES, 12},
                    {KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_WEIGHT1 | KR_VERTEXFLAG_BONEINDICES | KR_VERTEXFLAG_NORMAL, 16},
                    {KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_WEIGHT2, 20},
                    {KR_VERTEXFLAG_XYZRHW | KR_VERTEXFLAG_BONEINDICES, 16}};
  for (const auto& f : locFormats)
    EXPECT_EQ(KR_DecalManager::GetBoneIndexOffset(f.myFormat), f.myOffset) << f.myFormat;

  const KC_Vector3f s(2, 7, 5), e(2, -3, 5);
  KC_Vector3f h, n, t;
  auto locMesh = [&](int aPass, KC_Vector3f* aHit) {
    return myManager->AddMeshDecal(s, e, myObject.get(), 1, &locQuad[0][0], 12, 4, locQuadIndices, 6, mySurface, 1000007,
                                   2.0f, KC_Vector2f(0, 0), KC_Vector2f(1, 1), 30.0f, aPass, aHit, &n, &t);
  };
  EXPECT_FALSE(locMesh(0, &h)) << "no pass";
  EXPECT_FALSE(locMesh(KR_DecalManager::PASS_CREATE, nullptr)) << "a create pass needs the hit";
  ASSERT_TRUE(locMesh(KR_DecalManager::PASS_PROBE, &h));
  EXPECT_NEAR(h.y, 2.0f, 1e-5f);
  EXPECT_EQ(Surface().myNumDecals, 0);
  // The create pass cuts around the given point, whatever its own ray finds.
  h.x += 0.25f;
  ASSERT_TRUE(locMesh(KR_DecalManager::PASS_CREATE, &h));
  ASSERT_EQ(Surface().myNumDecals, 1);
  EXPECT_EQ(FirstDecal().myGroupId, 1000007);
  EXPECT_NEAR(FirstDecal().myPosition.x, 2.25f, 1e-5f);
  EXPECT_FLOAT_EQ(FirstDecal().myLifeTime, 30.0f);
  // On a full surface (3 at most) only a decal that is added makes room:
  // probes, and cuts that leave nothing, fade nothing out.
  const KR_Decal& locOldest = FirstDecal();
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(ShootHead(KC_Vector3f(2, 7, 5), KC_Vector3f(2, -3, 5), 1));
  ASSERT_EQ(Surface().myNumDecals, 4);
  EXPECT_TRUE(locMesh(KR_DecalManager::PASS_PROBE, &h));
  KC_Vector3f locAway = h + KC_Vector3f(40, 0, 0);
  EXPECT_FALSE(locMesh(KR_DecalManager::PASS_CREATE, &locAway));
  EXPECT_EQ(KR_DecalManager::GetFadeFactor(locOldest, KI_Time::ourCurrentTime + 0.01f), 1.0f);
  ASSERT_TRUE(locMesh(KR_DecalManager::PASS_CREATE, &h));
  EXPECT_LT(KR_DecalManager::GetFadeFactor(locOldest, KI_Time::ourCurrentTime + 0.01f), 1.0f);

  SkinnedVertex locVertices[4];
  for (int k = 0; k < 4; ++k)
    locVertices[k] = SkinnedVertex{{locQuad[k][0], locQuad[k][1], locQuad[k][2]}, 0, {0, 0, 0}};
  const uint32_t locWeighted = KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_WEIGHT1 | KR_VERTEXFLAG_BONEINDICES;
  const KC_Vector3f locBody = myObject->GetBoneMatrix(0).GetTranslation();
  EXPECT_FALSE(myManager->AddSkinnedDecal(locBody + KC_Vector3f(0.5f, 5, 0.5f), locBody - KC_Vector3f(-0.5f, 5, -0.5f),
                                          myObject.get(), 0, 0, locVertices, locWeighted, 16, 4, locQuadIndices, 6,
                                          mySurface, 1000007, 2.0f, KC_Vector2f(0, 0), KC_Vector2f(1, 1), 30.0f,
                                          KR_DecalManager::PASS_PROBE, &h, &n, &t));
  EXPECT_TRUE(myManager->AddSkinnedDecal(locBody + KC_Vector3f(0.5f, 5, 0.5f), locBody - KC_Vector3f(-0.5f, 5, -0.5f),
                                         myObject.get(), 0, 0, locVertices,
                                         KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_BONEINDICES, 16, 4, locQuadIndices, 6,
                                         mySurface, 1000007, 2.0f, KC_Vector2f(0, 0), KC_Vector2f(1, 1), 30.0f,
                                         KR_DecalManager::PASS_PROBE, &h, &n, &t))
    << "the same skin of one bone per vertex is hit";
}
