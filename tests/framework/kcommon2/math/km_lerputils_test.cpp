/*
 * Checks the helpers that step positions, directions and angles towards a target, the easing
 * curves, and the clipping of a segment to a ground box. The stepping helpers update their second
 * argument in place, so the position is set again before each new case. The cases centre on what
 * happens when the step reaches or passes the target, which is where the variants part ways.
 */
#include "km_lerputils.h"

#include "km_angleutils.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
  typedef KC_Vector3f V3;
  typedef KM_LerpUtils L;

  void locExpectNear(const V3& anActual, const V3& anExpected, float aTolerance = 1e-5f)
  {
    EXPECT_NEAR(anActual.x, anExpected.x, aTolerance);
    EXPECT_NEAR(anActual.y, anExpected.y, aTolerance);
    EXPECT_NEAR(anActual.z, anExpected.z, aTolerance);
  }
}

TEST(KM_LerpUtils, PositionsStepTowardsTheirTargets)
{
  // Exactly at the distance: LinearPosition2D snaps, y included.
  V3 locPosition(0, 7, 0);
  // The distance is measured on the ground, sqrt(9 + 16) = 5. A shorter step moves x and z alone:
  // 2.5 / 5 gives half the way, and y stays 7.
  L::LinearPosition2D(V3(3, 1, 4), locPosition, 5.0f);
  EXPECT_EQ(locPosition, V3(3, 1, 4));
  locPosition.Set(0, 7, 0);
  L::LinearPosition2D(V3(3, 1, 4), locPosition, 2.5f);
  locExpectNear(locPosition, V3(1.5f, 7, 2));

  locPosition.Set(0, 0, 0);
  L::MoveTowards(V3(0, 3, 4), locPosition, 5.0f);
  EXPECT_EQ(locPosition, V3(0, 3, 4));
  locPosition.Set(0, 0, 0);
  L::MoveTowards(V3(0, 3, 4), locPosition, 1.0f);
  locExpectNear(locPosition, V3(0, 0.6f, 0.8f));

  // Exactly at the distance: no snap, but a full step that lands on it.
  locPosition.Set(0, 0, 0);
  L::MoveTowardsStrict(V3(0, 3, 4), locPosition, 5.0f);
  locExpectNear(locPosition, V3(0, 3, 4));

  locPosition.Set(0, 0, 0);
  // Nothing stops this variant at the target: a step of 10 over a distance of 5 goes twice as far.
  L::MoveTowardsUnclamped(V3(0, 3, 4), locPosition, 10.0f);
  locExpectNear(locPosition, V3(0, 6, 8));

  float locValue = 1.0f;
  L::MoveTowards(2.0f, locValue, 0.25f);
  EXPECT_EQ(locValue, 1.25f);
  L::MoveTowards(0.0f, locValue, 0.25f);
  EXPECT_EQ(locValue, 1.0f);
  // The 0.1 left is less than the step, so the value becomes the target exactly and does not
  // overshoot.
  L::MoveTowards(1.1f, locValue, 0.25f);
  EXPECT_EQ(locValue, 1.1f);
}

TEST(KM_LerpUtils, DirectionsAndAnglesTurn)
{
  // The second argument is the squared length, 9 + 16 = 25, which the caller supplies.
  const V3 locScaled = L::FastInverseSqrtScale(V3(3, 0, 4), 25.0f);
  locExpectNear(locScaled, V3(0.6f, 0, 0.8f), 1e-5f);
  locExpectNear(L::FastInverseSqrtScale(V3(0, 0, 0), 0.0f), V3(0, 0, 0), 0.0f);

  V3 locDirection(1, 0, 0);
  L::MoveDirectionTowards(V3(0, 0, 1), locDirection, 0.5f);
  EXPECT_NEAR(locDirection.Length(), 1.0f, 1e-5f);
  EXPECT_GT(locDirection.z, 0.0f);

  // The three angles arrive together: each moves by its share of the speed.
  V3 locAngles(0, 0, 0);
  L::TurnAnglesTowards(V3(0.3f, 0.4f, 0), locAngles, 0.5f);
  locExpectNear(locAngles, V3(0.3f, 0.4f, 0));
  locAngles.Set(0, 0, 0);
  // The combined difference is 0.5, so a speed of 0.1 covers a fifth of each angle: 0.06 and 0.08.
  L::TurnAnglesTowards(V3(0.3f, 0.4f, 0), locAngles, 0.1f);
  locExpectNear(locAngles, V3(0.06f, 0.08f, 0));

  V3 locHeading(0, 0, 1);
  L::TurnDirectionTowards(V3(1, 0, 0), locHeading, 0.25f);
  // Polar heading of +x is -pi/2; a quarter-radian step turns towards it.
  locExpectNear(locHeading, V3(std::sin(0.25f), 0, std::cos(0.25f)));
}

TEST(KM_LerpUtils, EasingCurves)
{
  EXPECT_FLOAT_EQ(L::CosineBlend(2.0f, 4.0f, 0.0f), 2.0f);
  EXPECT_FLOAT_EQ(L::CosineBlend(2.0f, 4.0f, 0.5f), 3.0f);
  EXPECT_FLOAT_EQ(L::CosineBlend(2.0f, 4.0f, 1.0f), 4.0f);
  EXPECT_FLOAT_EQ(L::SineBlend(2.0f, 4.0f, 1.0f), 4.0f);
  EXPECT_GT(L::SineBlend(0.0f, 1.0f, 0.5f), 0.5f);  // fast start
}

TEST(KM_ClipSegmentToBox, EndsAreClippedOncePerAxis)
{
  // The second axis of the box is the world z; y is not limited, but is interpolated along with
  // the cut.
  const KC_AABB2f locBox(KC_Vector2f(0, 0), KC_Vector2f(10, 10));
  struct Case
  {
    const char* name;
    V3 start, end;
    bool result;
    V3 clippedStart, clippedEnd;
  };
  // Across in x, the segment spans 30 units and meets x = 0 after a third of them, so y is 3 / 3 =
  // 1. The diagonal meets x = 0 at 1/7 and x = 10 at 6/7, giving z = 2 and z = 7. Merely touching
  // the minimum x from outside counts as a miss.
  const Case locCases[] = {
    {"inside", V3(1, 0, 1), V3(9, 5, 9), true, V3(1, 0, 1), V3(9, 5, 9)},
    {"across in x", V3(-10, 0, 5), V3(20, 3, 5), true, V3(0, 1, 5), V3(10, 2, 5)},
    {"wholly left", V3(-5, 0, 1), V3(-1, 0, 9), false, V3(), V3()},
    {"ending on min x", V3(-5, 0, 5), V3(0, 0, 5), false, V3(), V3()},
    {"across in z", V3(5, 0, -5), V3(5, 10, 15), true, V3(5, 2.5f, 0), V3(5, 7.5f, 10)},
    {"diagonal through both axes", V3(-2, 0, 1), V3(12, 0, 8), true, V3(0, 0, 2), V3(10, 0, 7)},
  };
  for (const Case& c : locCases)
  {
    V3 locStart = c.start, locEnd = c.end;
    EXPECT_EQ(KM_ClipSegmentToBox(locStart, locEnd, locBox), c.result) << c.name;
    if (!c.result)
      continue;
    locExpectNear(locStart, c.clippedStart);
    locExpectNear(locEnd, c.clippedEnd);
  }
}
