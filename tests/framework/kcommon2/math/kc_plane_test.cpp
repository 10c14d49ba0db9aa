#include "kc_plane.h"

#include <gtest/gtest.h>

TEST(KC_Plane, ThroughThreePoints)
{
  // Points on y = 2: (c - a) x (c - b) points down for this winding.
  KC_Plane locPlane(KC_Vector3f(0, 2, 0), KC_Vector3f(1, 2, 0), KC_Vector3f(0, 2, 1));
  EXPECT_NEAR(locPlane.myNormal.x, 0.0f, 1e-7f);
  EXPECT_NEAR(locPlane.myNormal.y, -1.0f, 1e-7f);
  EXPECT_NEAR(locPlane.myNormal.z, 0.0f, 1e-7f);
  EXPECT_NEAR(locPlane.myDistance, 2.0f, 1e-6f);
  for (const KC_Vector3f& locPoint : {KC_Vector3f(0, 2, 0), KC_Vector3f(5, 2, -3)})
    EXPECT_NEAR(locPlane.GetDistance(locPoint), 0.0f, 1e-6f);
  EXPECT_GT(locPlane.GetDistance(KC_Vector3f(0, 1, 0)), 0.0f);

  // A sloped plane through unequal edges: every corner lies on it and the normal is unit.
  KC_Vector3f locA(1, 0, 0), locB(0, 3, 0), locC(0, 0, 2);
  KC_Plane locSloped(locA, locB, locC);
  EXPECT_NEAR(locSloped.myNormal.Length(), 1.0f, 1e-6f);
  for (const KC_Vector3f& locPoint : {locA, locB, locC})
    EXPECT_NEAR(locSloped.GetDistance(locPoint), 0.0f, 1e-6f);
}

TEST(KC_Plane, CoincidentPointsGiveAllZero)
{
  KC_Vector3f locP(1, 2, 3), locQ(4, 5, 6);
  const KC_Plane locPlanes[] = {KC_Plane(locP, locQ, locP), KC_Plane(locQ, locP, locP)};
  for (const KC_Plane& locPlane : locPlanes)
  {
    EXPECT_EQ(locPlane.myNormal, KC_Vector3f(0, 0, 0));
    EXPECT_EQ(locPlane.myDistance, 0.0f);
  }
}

TEST(KC_Plane, IntersectLine)
{
  KC_Plane locGround(KC_Vector3f(0, 1, 0), -2.0f);  // y = 2
  KC_Vector3f locOut(9, 9, 9);
  ASSERT_TRUE(locGround.IntersectLine(KC_Vector3f(1, 10, 1), KC_Vector3f(0, -1, 0), locOut));
  EXPECT_EQ(locOut, KC_Vector3f(1, 2, 1));
  // The line is infinite: the direction's sign does not matter.
  ASSERT_TRUE(locGround.IntersectLine(KC_Vector3f(1, 10, 1), KC_Vector3f(1, 2, 0), locOut));
  EXPECT_EQ(locOut, KC_Vector3f(-3, 2, 1));
  ASSERT_TRUE(locGround.IntersectLine(KC_Vector3f(0, -4, 0), KC_Vector3f(0, 3, 0), locOut));
  EXPECT_EQ(locOut, KC_Vector3f(0, 2, 0));

  // Parallel: false and the output untouched.
  locOut.Set(9, 9, 9);
  EXPECT_FALSE(locGround.IntersectLine(KC_Vector3f(0, 5, 0), KC_Vector3f(1, 0, 1), locOut));
  EXPECT_EQ(locOut, KC_Vector3f(9, 9, 9));
}
