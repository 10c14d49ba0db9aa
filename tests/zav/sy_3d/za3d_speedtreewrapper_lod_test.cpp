// Tree levels of detail and animation: LOD distances and tables, the LOD
// value from the camera, branch and leaf level choice, fades, the view test,
// the fall curve, squash, push-over, birds and the wind bend.
#include "za3d_speedtreewrapper.h"

#include "za3d_speedtreetestutil.h"

#include "tk_tree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

using namespace za3dtest;

namespace
{
  class SpeedTreeLod : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      ResetShared(&myHost);
      myMaster = LoadMaster(WriteModel(myDir, "oak.ztree", ourModel), &myForest);
      ASSERT_TRUE(myMaster);
    }
    void TearDown() override { ResetShared(nullptr); }

    // Gives the type a box of the given height and width (foot at 0).
    void SetBox(float aHeight, float aWidth)
    {
      ZA3D_SpeedTreeTemplateData* locData = myMaster->GetTemplateData();
      locData->myBoundsMin.Set(-aWidth * 0.5f, 0.0f, -aWidth * 0.5f);
      locData->myBoundsMax.Set(aWidth * 0.5f, aHeight, aWidth * 0.5f);
    }

    ZavTempDir myDir;
    FakeHost myHost;
    FakeForest myForest;
    std::unique_ptr<ZA3D_SpeedTreeObject> myMaster;
  };
}

TEST_F(SpeedTreeLod, AutomaticDistancesFollowTheTreeSize)
{
  struct Case
  {
    float myHeight, myWidth, myFactor, myScale;
    float myNear, myFar;
  };
  const Case locCases[] = {
    {100.0f, 40.0f, 1.0f, 1.0f, 10.0f, 510.0f},   // D = 100: far = 10 + min(800, 500)
    {50.0f, 20.0f, 1.0f, 1.0f, 10.0f, 410.0f},    // D = 50: 10 + 400
    {20.0f, 100.0f, 1.0f, 1.0f, 10.0f, 510.0f},   // the width counts as well
    {100.0f, 40.0f, 2.0f, 1.0f, 20.0f, 820.0f},   // the graphics option scales both
    {10.0f, 4.0f, 1.0f, 0.5f, 5.0f, 45.0f},       // the distance scale too
  };
  for (const Case& locCase : locCases)
  {
    SetBox(locCase.myHeight, locCase.myWidth);
    ZA3D_SpeedTreeShared::Get().myLodFactor = locCase.myFactor;
    myMaster->SetLodDistances(false, locCase.myScale);
    EXPECT_FLOAT_EQ(myMaster->myLodNear, locCase.myNear) << locCase.myHeight;
    EXPECT_FLOAT_EQ(myMaster->myLodFar, locCase.myFar) << locCase.myHeight;
    float locNear, locFar;
    myMaster->GetKitTree()->GetLodLimits(locNear, locFar);
    EXPECT_EQ(locNear, myMaster->myLodNear);
    EXPECT_EQ(locFar, myMaster->myLodFar);
  }
  // An override (a far one alone counts) wins unless automatic is forced.
  myMaster->SetLodOverride(0.0f, 300.0f);
  myMaster->SetLodDistances(false, 1.0f);
  EXPECT_EQ(myMaster->myLodNear, 0.0f);
  EXPECT_EQ(myMaster->myLodFar, 300.0f);
  ZA3D_SpeedTreeShared::Get().myLodFactor = 1.0f;
  SetBox(100.0f, 40.0f);
  myMaster->SetLodDistances(true, 1.0f);
  EXPECT_EQ(myMaster->myLodFar, 510.0f);
}

TEST_F(SpeedTreeLod, LodTablesOfOneAndFourLeafLevels)
{
  ZA3D_SpeedTreeTemplateData* locData = myMaster->GetTemplateData();
  myMaster->SetLodDistances(false, 1.0f);
  ASSERT_EQ(locData->myLeafLodTable.Count(), 4);
  // start, fade-in end, fade-out start, end, fade-in width, fade-out width
  const float locFour[4][6] = {
    {0.0f, 0.0f, 0.25f, 0.375f, 0.0f, 0.125f},
    {0.25f, 0.375f, 0.5f, 0.625f, 0.125f, 0.125f},
    {0.5f, 0.625f, 0.75f, 0.875f, 0.125f, 0.125f},
    {0.75f, 0.78125f, 0.90625f, 1.0f, 0.03125f, 0.09375f},
  };
  for (int i = 0; i < 4; ++i)
  {
    const ZA3D_SpeedTreeLodEntry& e = locData->myLeafLodTable[i];
    const float locGot[6] = {e.myStart, e.myFadeInEnd, e.myFadeOutStart, e.myEnd, e.myFadeInWidth, e.myFadeOutWidth};
    for (int c = 0; c < 6; ++c)
      EXPECT_FLOAT_EQ(locGot[c], locFour[i][c]) << "level " << i << " field " << c;
  }
  // Branch levels switch without cross-fade.
  const int locBranchLevels = myMaster->GetKitTree()->GetNumBranchLodLevels();
  ASSERT_EQ(locData->myBranchLodTable.Count(), locBranchLevels);
  EXPECT_EQ(locData->myBranchLodTable[0].myFadeInEnd, -1.0f);
  EXPECT_FLOAT_EQ(locData->myBranchLodTable[0].myEnd, 1.0f / (float)locBranchLevels);

  auto locSingle = LoadMaster(WriteModel(myDir, "one.ztree", "ztree 1\nleaf_lods 1\n"), nullptr);
  ASSERT_TRUE(locSingle);
  locSingle->SetLodDistances(false, 1.0f);
  ASSERT_EQ(locSingle->GetTemplateData()->myLeafLodTable.Count(), 1);
  const ZA3D_SpeedTreeLodEntry& locOne = locSingle->GetTemplateData()->myLeafLodTable[0];
  // Starts at 0 without fade-in, fades out over the last 0.75.
  EXPECT_EQ(locOne.myStart, 0.0f);
  EXPECT_EQ(locOne.myFadeInWidth, 0.0f);
  EXPECT_FLOAT_EQ(locOne.myFadeOutStart, 0.25f);
  EXPECT_EQ(locOne.myEnd, 1.0f);
}

TEST_F(SpeedTreeLod, LodValueFromTheCamera)
{
  SetBox(10.0f, 6.0f);
  myMaster->myLodNear = 10.0f;
  myMaster->myLodFar = 510.0f;
  ZA3D_SpeedTreeShared& locShared = ZA3D_SpeedTreeShared::Get();
  struct Case
  {
    KC_Vector3f myCamera;
    bool myNewLodFlag;
    float myExpected;
  };
  const Case locCases[] = {
    {KC_Vector3f(5.0f, 0.0f, 0.0f), true, 1.0f},      // nearer than near
    {KC_Vector3f(260.0f, 0.0f, 0.0f), true, 0.5f},    // half way
    {KC_Vector3f(0.0f, 0.0f, 600.0f), true, 0.0f},    // beyond far
    {KC_Vector3f(260.0f, 90.0f, 0.0f), true, 0.125f}, // height + 80 above: a quarter
    {KC_Vector3f(260.0f, 50.0f, 0.0f), true, 0.5f * (1.0f - 0.75f * 0.5f)},
    {KC_Vector3f(260.0f, 90.0f, 0.0f), false, 0.5f},  // the old rule ignores the height
  };
  for (const Case& locCase : locCases)
  {
    locShared.myCameraPosition = locCase.myCamera;
    locShared.myUseNewLodFlag = locCase.myNewLodFlag;
    EXPECT_FLOAT_EQ(myMaster->ComputeLodFromDistance(), locCase.myExpected) << locCase.myCamera.x << " " << locCase.myCamera.y;
  }
  // Shadowed trees drop detail sooner.
  locShared.myCameraPosition = KC_Vector3f(260.0f, 0.0f, 0.0f);
  locShared.myUseNewLodFlag = true;
  locShared.myLodShadowedHarderFlag = true;
  myMaster->SetShadowValues(0);
  EXPECT_FLOAT_EQ(myMaster->ComputeLodFromDistance(), 0.5f * 0.25f);
  myMaster->SetShadowValues(0xFFFF);
  EXPECT_FLOAT_EQ(myMaster->ComputeLodFromDistance(), 0.5f);
  locShared.myLodShadowedHarderFlag = false;
  // The leafless flag on a tall tree pins the value.
  SetBox(20.0f, 6.0f);
  myMaster->myFlags = ZA3D_TREEFLAG_NO_FROND_FADE_IN;
  EXPECT_FLOAT_EQ(myMaster->ComputeLodFromDistance(), 0.4f);

  // The kit keeps what it is given; reflection and static pose override it.
  myMaster->myFlags = 0;
  myMaster->UpdateLod();
  EXPECT_FLOAT_EQ(myMaster->myLod, 0.5f);
  locShared.myRenderingReflectionFlag = true;
  myMaster->UpdateLod();
  EXPECT_EQ(myMaster->myLod, 0.0f);
  EXPECT_EQ(myMaster->ComputeBillboardFade(), 1.0f);
  locShared.myEditorRenderMode = ZA3D_TREERENDER_STATIC_POSE;
  myMaster->UpdateLod();
  EXPECT_EQ(myMaster->myLod, 1.0f);
}

TEST_F(SpeedTreeLod, BranchAndLeafLevelsByLodValue)
{
  myMaster->SetLodDistances(false, 1.0f);
  ZA3D_SpeedTreeTemplateData* locData = myMaster->GetTemplateData();
  ASSERT_EQ(locData->myBranchLodTable.Count(), 3);
  struct BranchCase
  {
    float myLod, myLightFactor;
    int myLevel;
  };
  const BranchCase locBranches[] = {{1.0f, 1.0f, 0}, {0.5f, 1.0f, 1}, {0.2f, 1.0f, 2}, {0.0f, 1.0f, -1}, {1.0f, 0.5f, 1}};
  for (const BranchCase& locCase : locBranches)
  {
    myMaster->myLod = locCase.myLod;
    myMaster->myLightFactor = locCase.myLightFactor;
    EXPECT_EQ(locData->GetBranchLod(myMaster.get()), locCase.myLevel) << locCase.myLod << " " << locCase.myLightFactor;
  }
  myMaster->myLightFactor = 1.0f;

  struct LeafCase
  {
    float myLod;
    int myFirst;
    float myFirstFade;
    int mySecond;
    float mySecondFade;
  };
  const LeafCase locLeaves[] = {
    {1.0f, 0, 1.0f, -1, 1.0f},                                    // full detail
    {0.7f, 0, 0.6f * 0.667f + 0.333f, 1, 0.4f * 0.667f + 0.333f}, // a = 0.3: cross-fade 0 -> 1
    {0.635f, 1, 0.92f * 0.667f + 0.333f, -1, 0.333f},             // a = 0.365: only level 1 is drawn
    {0.05f, 3, 0.5333334f * 0.667f + 0.333f, -1, 1.0f},           // a = 0.95: the last level fading out
  };
  for (const LeafCase& locCase : locLeaves)
  {
    myMaster->myLod = locCase.myLod;
    const ZA3D_SpeedTreeLeafLods locLods = locData->GetLeafLods(myMaster.get());
    SCOPED_TRACE(locCase.myLod);
    EXPECT_EQ(locLods.myFirst, locCase.myFirst);
    EXPECT_NEAR(locLods.myFirstFade, locCase.myFirstFade, 1e-4f);
    EXPECT_EQ(locLods.mySecond, locCase.mySecond);
    EXPECT_NEAR(locLods.mySecondFade, locCase.mySecondFade, 1e-4f);
  }
  // The cheap rule draws one level at full fade unless it is the last.
  ZA3D_SpeedTreeShared::Get().myCheapLeafLodFlag = true;
  myMaster->myLod = 0.7f;
  const ZA3D_SpeedTreeLeafLods locCheap = locData->GetLeafLods(myMaster.get());
  EXPECT_EQ(locCheap.myFirst, 0);
  EXPECT_EQ(locCheap.myFirstFade, 1.0f);
  EXPECT_EQ(locCheap.mySecond, -1);
}

TEST_F(SpeedTreeLod, FadesOfBranchesFrondsAndBillboards)
{
  struct Case
  {
    float myLod;
    uint32_t myFlags;
    float myBranch, myFrond, myBillboard;
  };
  // A leafy type: frond c = 0.5, w = 0.333.
  const Case locCases[] = {
    {1.0f, 0, 1.0f, 1.0f, 0.0f},
    {0.1f, 0, 0.6666667f, 0.0f, 0.6666667f},
    {0.01f, 0, 0.0f, 0.0f, 0.9666667f},   // branches vanish below 0.015
    {0.6f, 0, 1.0f, 0.1f / (0.333f * 0.5f), 0.0f},
    {0.2f, 0, 1.0f, 0.0f, 0.0f},          // a billboard of 0.333 snaps out (below 0.4)
    {0.0f, ZA3D_TREEFLAG_NO_WIND, 0.0f, 0.0f, 0.0f},
    {1.0f, ZA3D_TREEFLAG_NO_FROND_FADE_IN, 1.0f, 0.0f, 0.0f},
  };
  for (const Case& locCase : locCases)
  {
    myMaster->myLod = locCase.myLod;
    myMaster->myFlags = locCase.myFlags;
    SCOPED_TRACE(testing::Message() << locCase.myLod << " " << locCase.myFlags);
    EXPECT_NEAR(myMaster->ComputeBranchFade(), locCase.myBranch, 1e-5f);
    EXPECT_NEAR(myMaster->ComputeFrondFade(), locCase.myFrond, 1e-5f);
    EXPECT_NEAR(myMaster->ComputeBillboardFade(), locCase.myBillboard, 1e-5f);
  }
}

TEST_F(SpeedTreeLod, VisibilityNeedsTheMarkTheCellAndTheView)
{
  myMaster->SetPosition(0.0f, 0.0f, 0.0f, nullptr);
  myMaster->myLod = 0.5f;
  EXPECT_FALSE(myMaster->UpdateVisibility());  // not marked
  myMaster->MarkVisible();
  EXPECT_TRUE(myMaster->UpdateVisibility());
  myHost.myInViewFlag = false;
  EXPECT_FALSE(myMaster->UpdateVisibility());
  EXPECT_EQ(myMaster->myVisibleFlag, 0);
  // A tree at LOD 0 needs no test.
  myMaster->MarkVisible();
  myMaster->myLod = 0.0f;
  EXPECT_TRUE(myMaster->UpdateVisibility());
  myMaster->myRenderEnabledFlag = false;
  EXPECT_FALSE(myMaster->UpdateVisibility());
  myMaster->myRenderEnabledFlag = true;
  ZA3D_SpeedTreeShared::Get().myCurrentViewFlag = false;
  EXPECT_FALSE(myMaster->IsInView());
}

TEST_F(SpeedTreeLod, TheViewTestFollowsMovesAndScales)
{
  // The tree's sphere against two planes, tested by the tree itself and
  // from its transform: x >= 0, and y >= 1.5 times the centre's height plus
  // the radius, which takes the sphere in at scale 2 but not at scale 1.
  const ZA3D_SpeedTreeTemplateData& d = *myMaster->GetTemplateData();
  ASSERT_GT(d.myCentre.y, 0.5f);
  const KC_Vector4f locPlanes[2] = {KC_Vector4f(1.0f, 0.0f, 0.0f, 0.0f),
                                    KC_Vector4f(0.0f, 1.0f, 0.0f, -(1.5f * d.myCentre.y + d.myRadius))};
  struct Step
  {
    bool myMove;  // to myX at scale 1, then the scale
    float myX;
    float myScale;
    bool myInView;
  };
  const Step locSteps[] = {{true, 50.0f, 1.0f, false}, {false, 50.0f, 2.0f, true}, {true, -50.0f, 2.0f, false},
                           {true, 50.0f, 2.0f, true}, {false, 50.0f, 1.0f, false}};
  for (const Step& s : locSteps)
  {
    SCOPED_TRACE(std::to_string(s.myX) + " " + std::to_string(s.myScale));
    if (s.myMove)
    {
      myMaster->myScale = 1.0f;
      myMaster->SetPosition(s.myX, 0.0f, 0.0f, nullptr);
    }
    myMaster->myScale = s.myScale;
    const KC_Vector3f locCentre = myMaster->myTransform.TransformPoint(d.myCentre * s.myScale);
    EXPECT_EQ(s.myInView, ZA3D_SpeedTreeViewTest::IsSphereInView(locPlanes, 2, locCentre, d.myRadius));
    for (int n = 0; n < 2; ++n)
      EXPECT_EQ(s.myInView, myMaster->IsInView(locPlanes, 2)) << n;
  }
}

TEST_F(SpeedTreeLod, TheViewTestFollowsMovesAndScalesWithLaidOutPlanes)
{
  // The tree's own test with the planes laid out four to a lane answers as
  // the plane-by-plane one, through moves and scales.
  const ZA3D_SpeedTreeTemplateData& d = *myMaster->GetTemplateData();
  const KC_Vector4f locPlanes[2] = {KC_Vector4f(1.0f, 0.0f, 0.0f, 0.0f),
                                    KC_Vector4f(0.0f, 1.0f, 0.0f, -(1.5f * d.myCentre.y + d.myRadius))};
  ZA3D_SpeedTreeViewPlanes locLanes;
  ASSERT_TRUE(locLanes.Set(locPlanes, 2));
  for (float x : {50.0f, -50.0f})
    for (float locScale : {1.0f, 2.0f})
    {
      myMaster->myScale = 1.0f;
      myMaster->SetPosition(x, 0.0f, 0.0f, nullptr);
      myMaster->myScale = locScale;
      EXPECT_EQ(myMaster->IsInView(locPlanes, 2), myMaster->IsInView(locLanes)) << x << " " << locScale;
      EXPECT_EQ(x > 0.0f && locScale == 2.0f, myMaster->IsInView(locLanes)) << x << " " << locScale;
    }
}

TEST(SpeedTreeViewPlanes, AnswerAsThePlaneByPlaneTest)
{
  // Spheres from a fixed random sequence and edge cases (touching a plane,
  // zero and infinite radii, NaN and infinite centres, -0) against zero to
  // eight random planes: the laid-out test gives the plane-by-plane answer.
  uint32_t locSeed = 12345u;
  auto locRandom = [&locSeed](float aLow, float aHigh)
  {
    locSeed = locSeed * 1664525u + 1013904223u;
    return aLow + (aHigh - aLow) * float(locSeed >> 8) / float(1u << 24);
  };
  const float locInf = std::numeric_limits<float>::infinity();
  const float locNan = std::numeric_limits<float>::quiet_NaN();
  int locInside = 0, locOutside = 0;
  for (int locRound = 0; locRound < 40; ++locRound)
    for (int n = 0; n <= ZA3D_SpeedTreeViewPlanes::MAX_PLANES; ++n)
    {
      KC_Vector4f locPlanes[ZA3D_SpeedTreeViewPlanes::MAX_PLANES];
      for (int i = 0; i < n; ++i)
      {
        KC_Vector3f locNormal(locRandom(-1.0f, 1.0f), locRandom(-1.0f, 1.0f), locRandom(-1.0f, 1.0f));
        locNormal.NormalizeSafe();
        locPlanes[i] = KC_Vector4f(locNormal.x, locNormal.y, locNormal.z, locRandom(-20.0f, 60.0f));
      }
      ZA3D_SpeedTreeViewPlanes locLanes;
      ASSERT_TRUE(locLanes.Set(locPlanes, n));
      std::vector<std::pair<KC_Vector3f, float>> locSpheres;
      for (int k = 0; k < 50; ++k)
        locSpheres.push_back({KC_Vector3f(locRandom(-80.0f, 80.0f), locRandom(-80.0f, 80.0f), locRandom(-80.0f, 80.0f)),
                              locRandom(0.0f, 15.0f)});
      if (n > 0)
      {
        // Exactly on the first plane's boundary: the sum equals -r.
        const KC_Vector4f& p = locPlanes[0];
        locSpheres.push_back({KC_Vector3f(0.0f, 0.0f, 0.0f), -p.w});
        locSpheres.push_back({KC_Vector3f(-0.0f, -0.0f, -0.0f), -p.w});
      }
      locSpheres.push_back({KC_Vector3f(1.0f, 2.0f, 3.0f), 0.0f});
      locSpheres.push_back({KC_Vector3f(1.0f, 2.0f, 3.0f), locInf});
      locSpheres.push_back({KC_Vector3f(1.0f, 2.0f, 3.0f), locNan});
      locSpheres.push_back({KC_Vector3f(locNan, 2.0f, 3.0f), 1.0f});
      locSpheres.push_back({KC_Vector3f(locInf, 2.0f, -locInf), 1.0f});
      for (const auto& locSphere : locSpheres)
      {
        const bool locExpected =
          ZA3D_SpeedTreeViewTest::IsSphereInView(locPlanes, n, locSphere.first, locSphere.second);
        (locExpected ? locInside : locOutside)++;
        EXPECT_EQ(locExpected, locLanes.IsSphereInView(locSphere.first, locSphere.second))
          << n << " planes, centre " << locSphere.first.x << " " << locSphere.first.y << " " << locSphere.first.z
          << ", radius " << locSphere.second;
      }
    }
  // Both answers come up often enough to mean something.
  EXPECT_GT(locInside, 500);
  EXPECT_GT(locOutside, 500);
  // More planes than the lanes hold are refused.
  KC_Vector4f locMany[ZA3D_SpeedTreeViewPlanes::MAX_PLANES + 1] = {};
  ZA3D_SpeedTreeViewPlanes locLanes;
  EXPECT_FALSE(locLanes.Set(locMany, ZA3D_SpeedTreeViewPlanes::MAX_PLANES + 1));
}

// ---- Animation ---------------------------------------------------------------------------------------

TEST(SpeedTreeFall, CurveValues)
{
  struct Case
  {
    float myElapsed, myDuration, myValue;
  };
  const Case locCases[] = {
    {2.0f, 4.0f, 0.152587890625f},   // x = 0.625: x^4
    {3.6f, 4.0f, 0.94f},             // landing, C = 0.5: the bounce at its deepest
    {3.4f, 4.0f, 0.95757359f},
    {0.2f, 4.0f, 0.0132074f},        // the tremble before the fall
    {-1.0f, 4.0f, 0.0f},
    {8.0f, 4.0f, 1.0f},              // down
    {0.5f, 1.0f, 0.5f},              // a parameter of 1 or less: raw progress
    {0.25f, 0.5f, 0.5f},
  };
  for (const Case& locCase : locCases)
    EXPECT_NEAR(ZA3D_SpeedTreeObject::ComputeFallValue(locCase.myElapsed, locCase.myDuration), locCase.myValue, 2e-5f)
      << locCase.myElapsed << " of " << locCase.myDuration;
}

TEST_F(SpeedTreeLod, AFallThatFadesEndsThreeSecondsLate)
{
  ZA3D_SpeedTreeShared& locShared = ZA3D_SpeedTreeShared::Get();
  myMaster->GetTemplateData()->myPushOverModel = "effects/fall_dust";
  myMaster->SetPosition(0.0f, 0.0f, 0.0f, nullptr);
  myMaster->myFlags = ZA3D_TREEFLAG_FADE_AFTER_FALL;
  myMaster->StartFall(KC_Vector3f(0.0f, 0.0f, 1.0f), 1.5707964f, 10.0f, 4.0f);
  struct Step
  {
    float myTime, myFade;
    bool myFallingFlag;
  };
  const Step locSteps[] = {{12.0f, 1.0f, true}, {14.5f, 1.0f - 0.5f / 3.0f, true}, {15.5f, 0.5f, true}, {16.9f, 1.0f / 30.0f, true},
                           {17.0f, 0.0f, false}};
  for (const Step& locStep : locSteps)
  {
    locShared.myTime = locStep.myTime;
    myMaster->UpdateTransform(0);
    EXPECT_NEAR(myMaster->myFade, locStep.myFade, 1e-4f) << locStep.myTime;
    EXPECT_EQ(myMaster->myFallRotation != nullptr, locStep.myFallingFlag) << locStep.myTime;
  }
  // The dust came once when the tree was almost down; the fall ended.
  ASSERT_EQ(myHost.myEffects.size(), 1u);
  EXPECT_EQ(myHost.myEffects[0], "effects/fall_dust");
  EXPECT_EQ(myHost.myFadeTimes[0], 3.0f);
  EXPECT_EQ(myHost.myEvents, (std::vector<int>{ZA3D_TREEEVENT_FALL_EFFECT_SPAWNED, ZA3D_TREEEVENT_FALL_ENDED}));
  EXPECT_TRUE(myMaster->HasEffectRep(ZA3D_TREEREP_FALL));
}

// The crown's angle from the vertical after a fall about a level axis.
static float locLean(const ZA3D_SpeedTreeObject& aTree)
{
  const KC_Vector3f locUp = aTree.myAnimatedTransform.TransformVector(KC_Vector3f(0.0f, 1.0f, 0.0f));
  return std::acos(std::fmax(-1.0f, std::fmin(1.0f, locUp.y / locUp.Length())));
}

// The blend's angle at share f of a turn by anAngle: the normalised linear
// blend of the two quaternions (1, 0) and (cos a/2, sin a/2).
static float locBlendAngle(float f, float anAngle)
{
  return 2.0f * std::atan2(f * std::sin(anAngle * 0.5f), (1.0f - f) + f * std::cos(anAngle * 0.5f));
}

TEST_F(SpeedTreeLod, ALeaningTreeNeverLiesDown)
{
  ZA3D_SpeedTreeShared& locShared = ZA3D_SpeedTreeShared::Get();
  myMaster->SetPosition(0.0f, 0.0f, 0.0f, nullptr);
  myMaster->myFlags = ZA3D_TREEFLAG_NO_WIND;
  myMaster->StartFall(KC_Vector3f(0.0f, 0.0f, 1.0f), 1.5707964f, 0.0f, 1.5707964f * 2.0f);
  for (float t = 0.0f; t < 30.0f; t += 0.5f)
  {
    locShared.myTime = t;
    myMaster->UpdateTransform(0);
  }
  EXPECT_NE(myMaster->myFallRotation, nullptr);
  EXPECT_EQ(myMaster->myFade, 1.0f);
  // 0.999 of the way to lying down: the crown has almost reached the level.
  EXPECT_NEAR(locLean(*myMaster), locBlendAngle(0.999f, 1.5707964f), 1e-4f);
}

TEST_F(SpeedTreeLod, AFallTurnsToItsEndAngleOverItsDuration)
{
  // The end angle is the turn, the duration only the time: a five-second
  // fall ends lying down, never five radians round.
  ZA3D_SpeedTreeShared& locShared = ZA3D_SpeedTreeShared::Get();
  struct Case
  {
    float myEndAngle, myDuration, myTime;
    bool myFallingFlag;
    float myLean;
  };
  const Case locCases[] = {
    {1.2f, 0.5f, 0.25f, true, locBlendAngle(0.5f, 1.2f)},  // raw progress: half way
    {1.2f, 0.5f, 0.5f, false, 1.2f},                       // the end: the last frame shows it
    {1.5707964f, 5.0f, 2.5f, true, locBlendAngle(ZA3D_SpeedTreeObject::ComputeFallValue(2.5f, 5.0f), 1.5707964f)},
    {1.5707964f, 5.0f, 4.0f, true, locBlendAngle(ZA3D_SpeedTreeObject::ComputeFallValue(4.0f, 5.0f), 1.5707964f)},
    {1.5707964f, 5.0f, 9.0f, false, 1.5707964f},
  };
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.myTime);
    myMaster->SetPosition(0.0f, 0.0f, 0.0f, nullptr);
    myMaster->myFlags = 0;
    myHost.myEvents.clear();
    myMaster->StartFall(KC_Vector3f(1.0f, 0.0f, 0.0f), c.myEndAngle, 0.0f, c.myDuration);
    locShared.myTime = c.myTime;
    myMaster->UpdateTransform(0);
    EXPECT_EQ(myMaster->myFallRotation != nullptr, c.myFallingFlag);
    EXPECT_NEAR(locLean(*myMaster), c.myLean, 1e-4f);
    EXPECT_LE(locLean(*myMaster), c.myEndAngle + 1e-4f);
    EXPECT_EQ(myHost.myEvents, c.myFallingFlag ? std::vector<int>{} : std::vector<int>{ZA3D_TREEEVENT_FALL_ENDED});
  }
  // A turn about +x lays the crown along +z (the push-over's axis for a fall towards +z).
  EXPECT_GT(myMaster->myAnimatedTransform.TransformVector(KC_Vector3f(0.0f, 1.0f, 0.0f)).z, 0.99f);
}

TEST_F(SpeedTreeLod, AFallenTreeStaysDownAfterTheFall)
{
  // Without the lean or fade flags the tree lies where it fell on every
  // later frame, whether or not it could be pushed again, and a new
  // placement stands it up.
  ZA3D_SpeedTreeShared& locShared = ZA3D_SpeedTreeShared::Get();
  for (uint32_t locFlags : {0u, uint32_t(ZA3D_TREEFLAG_PUSHABLE)})
  {
    SCOPED_TRACE(locFlags);
    myMaster->SetPosition(4.0f, 1.0f, -2.0f, nullptr);
    myMaster->myFlags = locFlags;
    myMaster->StartFall(KC_Vector3f(1.0f, 0.0f, 0.0f), 1.5707964f, 0.0f, 2.0f);
    int locFrames = 0;
    for (float t = 0.0f; t < 6.0f; t += 0.25f, ++locFrames)
    {
      locShared.myTime = t;
      myMaster->UpdateTransform(0);
      if (t >= 2.0f)
      {
        EXPECT_EQ(myMaster->myFallRotation, nullptr) << t;
        EXPECT_NEAR(locLean(*myMaster), 1.5707964f, 1e-4f) << t;
      }
    }
    EXPECT_GT(locFrames, 16);
    // The foot stays where it was.
    const KC_Vector3f locFoot = myMaster->myAnimatedTransform.TransformPoint(KC_Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_NEAR((locFoot - KC_Vector3f(4.0f, 1.0f, -2.0f)).Length(), 0.0f, 1e-5f);
    myMaster->SetPosition(4.0f, 1.0f, -2.0f, nullptr);
    myMaster->UpdateTransform(0);
    EXPECT_NEAR(locLean(*myMaster), 0.0f, 1e-4f);
  }
}

namespace
{
  // The identity times aMatrix, each sum started at +0 and taken in order,
  // as a row-vector product rounds it (a -0 entry comes out +0).
  KC_Matrix44 locIdentityProduct(const KC_Matrix44& aMatrix)
  {
    KC_Matrix44 locResult;
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c)
      {
        float locSum = 0.0f;
        for (int k = 0; k < 4; ++k)
          locSum += (r == k ? 1.0f : 0.0f) * aMatrix(k, c);
        locResult(r, c) = locSum;
      }
    return locResult;
  }

  bool locSameBits(const KC_Matrix44& a, const KC_Matrix44& b)
  {
    return std::memcmp(&a, &b, sizeof(KC_Matrix44)) == 0;
  }
}

TEST_F(SpeedTreeLod, AStandingPushableTreeShowsItsBaseTransformEveryFrame)
{
  // Frame after frame, after a move, after a squash and after a still pose,
  // the animated transform of a tree that nothing turns is the product of
  // the identity and its base transform, bit for bit.
  ZA3D_SpeedTreeShared& locShared = ZA3D_SpeedTreeShared::Get();
  const float locNoTurn = 0.0f, locTurn = 0.5f;
  // Heading 0 gives the base transform a -0 entry.
  myMaster->SetPosition(4.0f, 1.0f, -2.0f, &locNoTurn);
  ASSERT_TRUE(std::signbit(myMaster->myTransform(0, 2)));
  myMaster->myFlags = ZA3D_TREEFLAG_PUSHABLE;
  for (int locFrame = 0; locFrame < 3; ++locFrame)
  {
    myMaster->UpdateTransform(0);
    EXPECT_TRUE(locSameBits(myMaster->myAnimatedTransform, locIdentityProduct(myMaster->myTransform))) << locFrame;
    EXPECT_FALSE(std::signbit(myMaster->myAnimatedTransform(0, 2))) << locFrame;
  }
  myMaster->SetPosition(10.0f, 2.0f, 3.0f, &locTurn);
  myMaster->UpdateTransform(0);
  EXPECT_TRUE(locSameBits(myMaster->myAnimatedTransform, locIdentityProduct(myMaster->myTransform)));
  EXPECT_FLOAT_EQ(myMaster->myAnimatedTransform(3, 0), 10.0f);

  // A squash turns the matrix for its frame; the next plain frame shows the
  // base transform again.
  FakeSource locSource;
  locSource.myPosition.Set(11.0f, 2.0f, 3.0f);
  locSource.mySquash = 0.3f;
  locShared.myDefaultCell.myPushSources.Add(&locSource);
  myMaster->myFlags = ZA3D_TREEFLAG_SQUASHABLE;
  myMaster->UpdateTransform(ZA3D_TREEFRAME_NEAR);
  EXPECT_FLOAT_EQ(myMaster->mySquash, 0.3f);
  EXPECT_FALSE(locSameBits(myMaster->myAnimatedTransform, locIdentityProduct(myMaster->myTransform)));
  locShared.myDefaultCell.myPushSources.RemoveAll();
  myMaster->myFlags = ZA3D_TREEFLAG_PUSHABLE;
  myMaster->UpdateTransform(0);
  EXPECT_TRUE(locSameBits(myMaster->myAnimatedTransform, locIdentityProduct(myMaster->myTransform)));

  // The still pose copies the base transform; the plain frame after it
  // shows the product again.
  myMaster->SetPosition(-1.0f, 0.0f, 5.0f, &locNoTurn);
  locShared.myEditorRenderMode = ZA3D_TREERENDER_STATIC_POSE;
  myMaster->UpdateTransform(0);
  EXPECT_TRUE(locSameBits(myMaster->myAnimatedTransform, myMaster->myTransform));
  locShared.myEditorRenderMode = 0;
  myMaster->UpdateTransform(0);
  EXPECT_TRUE(locSameBits(myMaster->myAnimatedTransform, locIdentityProduct(myMaster->myTransform)));
}

TEST_F(SpeedTreeLod, BlastsSquashAndPushOver)
{
  ZA3D_SpeedTreeShared& locShared = ZA3D_SpeedTreeShared::Get();
  FakeSource locSource;
  locSource.myPosition.Set(3.0f, 0.0f, 0.0f);
  locSource.mySquash = 0.3f;
  locShared.myDefaultCell.myPushSources.Add(&locSource);
  myMaster->SetPosition(0.0f, 0.0f, 0.0f, nullptr);
  myMaster->myFlags = ZA3D_TREEFLAG_SQUASHABLE;
  myMaster->UpdateTransform(ZA3D_TREEFRAME_NEAR);
  EXPECT_FLOAT_EQ(myMaster->mySquash, 0.3f);
  EXPECT_FLOAT_EQ(myMaster->myAnimatedTransform(1, 1), 0.3f);
  // The tree straightens at 0.677 per second once the source is gone.
  locShared.myDefaultCell.myPushSources.RemoveAll();
  locShared.myFrameTime = 0.5f;
  myMaster->UpdateTransform(ZA3D_TREEFRAME_NEAR);
  EXPECT_FLOAT_EQ(myMaster->mySquash, 0.3f + 0.5f * 0.677f);

  // Push-over: the source decides; the effect sits half way up, away from it.
  locShared.myDefaultCell.myPushSources.Add(&locSource);
  locSource.myPushFlag = true;
  myMaster->myFlags = ZA3D_TREEFLAG_PUSHABLE;
  myMaster->UpdateTransform(0);
  EXPECT_EQ(locSource.myPushTries, 1);
  ASSERT_TRUE(myMaster->myEffectReps);
  EXPECT_NEAR(myMaster->myEffectReps->myEffectPosition.x, -myMaster->GetHeight(true) * 0.5f, 1e-4f);
  EXPECT_EQ(myHost.myEvents, (std::vector<int>{ZA3D_TREEEVENT_PUSHED_BY_BLAST}));
  // Too tall, or faded out: no try.
  myMaster->myFlags = ZA3D_TREEFLAG_PUSHABLE | ZA3D_TREEFLAG_TOO_TALL_TO_PUSH;
  myMaster->UpdateTransform(0);
  myMaster->myFlags = ZA3D_TREEFLAG_PUSHABLE;
  myMaster->UpdateTransform(ZA3D_TREEFRAME_FADED_OUT);
  EXPECT_EQ(locSource.myPushTries, 1);
}

TEST_F(SpeedTreeLod, BirdsStartOnlyWhenASourceComesNear)
{
  ZA3D_SpeedTreeShared& locShared = ZA3D_SpeedTreeShared::Get();
  myMaster->GetTemplateData()->myBirdFilename = "effects/birds";
  myMaster->SetPosition(0.0f, 0.0f, 0.0f, nullptr);
  myMaster->myFlags = ZA3D_TREEFLAG_BIRDS;
  locShared.myTime = 100.0f;
  FakeSource locSource;
  locShared.myDefaultCell.myPushSources.Add(&locSource);
  // Inside the bird distance before and now: nothing.
  locSource.myPrevious.Set(10.0f, 0.0f, 0.0f);
  locSource.myPosition.Set(8.0f, 0.0f, 0.0f);
  myMaster->UpdateTransform(ZA3D_TREEFRAME_DRAW_3D);
  EXPECT_TRUE(myHost.myEffects.empty());
  // Crossing into it: birds, once, above the tree and towards the source.
  locSource.myPrevious.Set(25.0f, 0.0f, 0.0f);
  myMaster->UpdateTransform(ZA3D_TREEFRAME_DRAW_3D);
  ASSERT_EQ(myHost.myEffects.size(), 1u);
  EXPECT_EQ(myHost.myEffects[0], "effects/birds");
  EXPECT_FLOAT_EQ(myHost.myEffectPositions[0].y, myMaster->GetHeight(true) * 0.75f);
  EXPECT_FLOAT_EQ(myHost.myEffectDirections[0].x, 1.0f);
  EXPECT_EQ(myHost.myFadeTimes[0], 12.0f);
  EXPECT_EQ(locShared.myLastBirdTime, 100.0f);
  EXPECT_GE(locShared.myBirdInterval, 5.0f);
  EXPECT_LE(locShared.myBirdInterval, 60.0f);
  EXPECT_EQ(myHost.myTreesWithReps.size(), 1u);
  EXPECT_TRUE(myMaster->HasEffectRep(ZA3D_TREEREP_BIRD));
  myMaster->UpdateTransform(ZA3D_TREEFRAME_DRAW_3D);
  EXPECT_EQ(myHost.myEffects.size(), 1u);
  // A tree that is not drawn gets none.
  EXPECT_EQ(myHost.myEvents, (std::vector<int>{ZA3D_TREEEVENT_BIRDS_SPAWNED}));
}

TEST_F(SpeedTreeLod, WindBendScalesWithTheLodValue)
{
  ZA3D_SpeedTreeShared& locShared = ZA3D_SpeedTreeShared::Get();
  locShared.myTime = 1.0f;
  myMaster->SetPosition(30.0f, 0.0f, 40.0f, nullptr);
  myMaster->UpdateTransform(0);
  struct Case
  {
    float myLod;
    uint32_t myFlags;
    float myShare;  // of the full bend
  };
  myMaster->myLod = 1.0f;
  myMaster->UpdateWind();
  const float locFull = myMaster->myBend.Length();
  ASSERT_GT(locFull, 0.0f);
  const Case locCases[] = {{0.1f, 0, 0.4f}, {0.25f, 0, 1.0f}, {0.0f, 0, 0.0f}, {1.0f, ZA3D_TREEFLAG_NO_WIND, 0.0f}};
  for (const Case& locCase : locCases)
  {
    myMaster->myLod = locCase.myLod;
    myMaster->myFlags = locCase.myFlags;
    myMaster->UpdateWind();
    EXPECT_NEAR(myMaster->myBend.Length(), locFull * locCase.myShare, 1e-5f) << locCase.myLod;
  }
  // The bent transform moves the crown by the bend; the foot stays in the animated one.
  myMaster->myFlags = 0;
  myMaster->myLod = 1.0f;
  myMaster->UpdateWind();
  const KC_Vector3f locShift = myMaster->myBentTransform.GetTranslation() - myMaster->myAnimatedTransform.GetTranslation();
  EXPECT_NEAR((locShift - myMaster->myBend).Length(), 0.0f, 1e-5f);
  // A source's force adds to it, limited to 50.
  FakeSource locSource;
  locSource.myForce.Set(0.0f, 0.0f, 500.0f);
  locShared.myDefaultCell.myWindSources.Add(&locSource);
  locShared.myWindStrength = 0.0f;
  locShared.myWindDirection.Set(0.0f, 0.0f, 0.0f);
  myMaster->UpdateWind();
  EXPECT_NEAR(myMaster->myBend.z, 50.0f * myMaster->GetTemplateData()->myWindFactor, 1e-3f);
  // Static pose: both transforms are the base one.
  locShared.myEditorRenderMode = ZA3D_TREERENDER_STATIC_POSE;
  myMaster->StartFall(KC_Vector3f(1.0f, 0.0f, 0.0f), 1.5707964f, 0.0f, 2.0f);
  myMaster->UpdateTransform(ZA3D_TREEFRAME_NEAR);
  myMaster->UpdateWind();
  EXPECT_EQ(myMaster->myAnimatedTransform, myMaster->myTransform);
  EXPECT_EQ(myMaster->myBentTransform, myMaster->myTransform);
}
