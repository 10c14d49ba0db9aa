/*
 * Checks that a light's visibility depends on its type, colour and range, and that one call to
 * Update turns it or animates it from its splines. Each spline is a flat array of keys, the time
 * first and then the channels, and drives position and direction, colour or range. The last part
 * checks that a copied or assigned light keeps working after its source has been reset.
 */
#include "kr_light.h"

#include "kr_splinepath.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(Light, VisibilityAndTheTurningOfProjectedLights)
{
  KR_Light locLight;
  EXPECT_EQ(locLight.myType, int(KR_LIGHTTYPE_DIRECTIONAL));
  EXPECT_FALSE(locLight.IsVisible());  // dark by default
  locLight.myType = KR_LIGHTTYPE_POINT;
  locLight.myColor = KC_Vector3f(0.001f, 0.001f, 0.001f);
  locLight.myRange = 5.0f;
  EXPECT_FALSE(locLight.IsVisible());
  locLight.myColor = KC_Vector3f(1, 1, 1);
  locLight.myRange = 0.05f;
  EXPECT_FALSE(locLight.IsVisible());
  locLight.myType = KR_LIGHTTYPE_DIRECTIONAL;
  locLight.myRange = 0.0f;
  EXPECT_TRUE(locLight.IsVisible());
  // A projected light without splines turns at its rotation speed.
  locLight.myType = KR_LIGHTTYPE_PROJECTED;
  locLight.myRotationSpeed = KC_Vector3f(0, 1, 0);
  locLight.Update(0.5f);
  // The y speed of 1 over 0.5 gives an angle of 0.5, which appears in the lower right block; the
  // first row stays as it was.
  const float locExpected[3][3] = {{1, 0, 0}, {0, cosf(0.5f), sinf(0.5f)}, {0, -sinf(0.5f), cosf(0.5f)}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      EXPECT_NEAR(locLight.myProjectionMatrix[r][c], locExpected[r][c], 1e-6) << r << c;
}

TEST(Light, SplinesMoveTurnColourAndReachTheLight)
{
  KR_Light locLight;
  locLight.myType = KR_LIGHTTYPE_SPOT;
  // Four channels: position and heading only; the direction stays.
  const float locFour[] = {0, 0, 0, 0, 0, 2, 4, 6, 8, 1.0f};
  locLight.myPositionSpline = new KR_SplinePath();
  locLight.myPositionSpline->BuildLinear(locFour, 2, 5);
  // Time 1 is halfway between the keys at 0 and 2, so y is half of 6.
  locLight.Update(1.0f);
  EXPECT_FLOAT_EQ(locLight.myPosition.y, 3.0f);
  EXPECT_FLOAT_EQ(locLight.myDirection.z, 1.0f);
  // Five channels: heading and pitch give the direction.
  const float locFive[] = {0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 1.0f, 0.5f};
  locLight.myPositionSpline->BuildLinear(locFive, 2, 6);
  locLight.myPositionSpline->myIsLooping = 0;
  locLight.Update(2.0f);
  EXPECT_NEAR(locLight.myDirection.x, cosf(0.5f) * sinf(1.0f), 1e-6);
  EXPECT_NEAR(locLight.myDirection.y, -sinf(0.5f), 1e-6);
  const float locColor[] = {0, 0, 0, 0, 1, 1, 0.5f, 0.25f};
  locLight.myColorSpline = new KR_SplinePath();
  locLight.myColorSpline->BuildLinear(locColor, 2, 4);
  locLight.myColorSpline->myIsLooping = 0;
  const float locRange[] = {0, 10, 2, 20};
  locLight.myRangeSpline = new KR_SplinePath();
  locLight.myRangeSpline->BuildLinear(locRange, 2, 2);
  locLight.myRangeSpline->myIsLooping = 0;
  // Time 1 is the last colour key but only the middle of the range keys: (10 + 20) / 2 = 15.
  locLight.Update(1.0f);
  EXPECT_FLOAT_EQ(locLight.myColor.x, 1.0f);
  EXPECT_FLOAT_EQ(locLight.myColor.z, 0.25f);
  EXPECT_FLOAT_EQ(locLight.myRange, 15.0f);

  // Copies animate on their own splines.
  KR_Light locCopy(locLight);
  EXPECT_NE(locCopy.myColorSpline, locLight.myColorSpline);
  KR_Light locAssigned;
  locAssigned = locLight;
  // Resetting the source first shows that neither copy reads its splines.
  locLight = KR_Light();
  EXPECT_EQ(locLight.myRangeSpline, nullptr);
  locCopy.Update(2.0f);
  locAssigned.Update(0.0f);
  EXPECT_FLOAT_EQ(locCopy.myRange, 20.0f);
  EXPECT_FLOAT_EQ(locAssigned.myRange, 10.0f);
}
