// Decals on the test renderer: projection onto a flat quad, lifetimes,
// distance fades, making room, and batches that leave out a decal too large
// to draw. Without a view the camera sits at the origin.
#include "kr_decalmanager.h"

#include "ki_time.h"
#include "kr_render.h"
#include "kr_testrender.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cmath>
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
