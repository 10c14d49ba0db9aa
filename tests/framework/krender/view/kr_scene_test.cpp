/*
 * Checks how a scene orders, refuses and removes lights, and that its Update passes the global
 * game time to them. Directional lights enter at the front and the others at the end, and a
 * nonzero use count blocks both adding and removing.
 */
#include "kr_scene.h"

#include "ki_time.h"
#include "kr_light.h"
#include "kr_splinepath.h"
#include "kr_testrender.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
  std::vector<KR_Light*> locList(const KR_Scene& aScene)
  {
    // An empty scene has a null array and a count of 0, which gives an empty vector.
    return std::vector<KR_Light*>(aScene.myLights, aScene.myLights + aScene.myNumLights);
  }
}

TEST(Scene, DirectionalLightsGoFirstAndTheListIsFrozenWhileInUse)
{
  KR_Light locPoint, locSun, locProjected, locSpot, locSecondSun;
  locPoint.myType = KR_LIGHTTYPE_POINT;
  locProjected.myType = KR_LIGHTTYPE_PROJECTED;
  locSpot.myType = KR_LIGHTTYPE_SPOT;
  // Declared after the lights, so the scene is destroyed before them.
  KR_Scene locScene;
  EXPECT_TRUE(locScene.AddLight(&locPoint));
  // This light keeps its default type, which is directional.
  EXPECT_TRUE(locScene.AddLight(&locSun));
  EXPECT_TRUE(locScene.AddLight(&locProjected));
  EXPECT_TRUE(locScene.AddLight(&locSecondSun));
  EXPECT_FALSE(locScene.AddLight(&locPoint));
  {
    KR_TestLogCapture locLog;
    EXPECT_FALSE(locScene.AddLight(&locSpot));
    EXPECT_EQ(locLog.CountErrors("type 3"), 1);
  }
  EXPECT_EQ(locList(locScene), (std::vector<KR_Light*>{&locSecondSun, &locSun, &locPoint, &locProjected}));

  locScene.myUseCount = 1;
  EXPECT_FALSE(locScene.AddLight(&locSpot));
  EXPECT_FALSE(locScene.RemoveLight(&locSun));
  locScene.myUseCount = 0;

  EXPECT_TRUE(locScene.RemoveLight(&locSun));
  EXPECT_FALSE(locScene.RemoveLight(&locSun));
  EXPECT_EQ(locList(locScene), (std::vector<KR_Light*>{&locSecondSun, &locPoint, &locProjected}));
  EXPECT_TRUE(locScene.RemoveLight(&locSecondSun));
  EXPECT_TRUE(locScene.RemoveLight(&locPoint));
  EXPECT_TRUE(locScene.RemoveLight(&locProjected));
  EXPECT_EQ(locScene.myNumLights, 0);
  EXPECT_EQ(locScene.myLights, nullptr);
  EXPECT_FALSE(locScene.RemoveLight(&locProjected));
}

TEST(Scene, UpdateAnimatesTheLightsAtTheGameTime)
{
  KR_Light locLight;
  locLight.myType = KR_LIGHTTYPE_POINT;
  const float locRange[] = {0, 10, 4, 30};
  locLight.myRangeSpline = new KR_SplinePath();
  locLight.myRangeSpline->BuildLinear(locRange, 2, 2);
  KR_Scene locScene;
  ASSERT_TRUE(locScene.AddLight(&locLight));
  // The clock is a global, so its value is put back for the tests that follow.
  const float locSaved = KI_Time::ourCurrentTime;
  KI_Time::ourCurrentTime = 1.0f;
  locScene.Update();
  KI_Time::ourCurrentTime = locSaved;
  // A quarter of the way from 10 to 30 is 15.
  EXPECT_FLOAT_EQ(locLight.myRange, 15.0f);
}
