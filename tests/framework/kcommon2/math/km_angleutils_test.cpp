/*
 * Checks the angle helpers by feeding tables of inputs through them and comparing with values
 * worked out by hand. Most helpers change the angle in place, so the loops copy a table entry into
 * a local before each call. Wrapping results are compared exactly; results of stepping and
 * trigonometry get a tolerance. The last test sends directions to polar angles and back, which
 * ties the sign conventions of both conversions together.
 */
#include "km_angleutils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
  typedef KM_AngleUtils A;

  // Copies the bytes with memcpy, which reads the float's representation without breaking the
  // aliasing rules. Comparing bits catches a constant that is off by a single rounding step.
  unsigned locBits(float aValue)
  {
    unsigned locResult;
    memcpy(&locResult, &aValue, sizeof(locResult));
    return locResult;
  }
}

TEST(KM_AngleUtils, ConstantsHaveTheirExactBitPatterns)
{
  EXPECT_EQ(locBits(A::PIf), 0x40490FDBu);
  EXPECT_EQ(locBits(A::TWO_PIf), 0x40C90FDBu);
  EXPECT_EQ(locBits(A::HALF_PIf), 0x3FC90FDBu);
  EXPECT_EQ(locBits(A::DEG_TO_RADf), 0x3C8EFA35u);
  EXPECT_EQ(locBits(A::RAD_TO_DEGf), 0x42652EE0u);
}

TEST(KM_AngleUtils, WrappingIsOneCorrectionOnly)
{
  struct Case
  {
    float in, crop, cropSigned, clamp;
  };
  // The ranges are half open: CropAngle maps 2 pi to 0, and CropAngleSigned maps pi to -pi but
  // keeps -pi. Since 2 pi is added or taken away once at most, -7 becomes about -0.717 and 13
  // about 6.717, both still outside 0 to 2 pi.
  const Case locCases[] = {
    {-7.0f, -7.0f + A::TWO_PIf, -7.0f + A::TWO_PIf, -A::PIf},  // below -2 pi: still negative
    {A::TWO_PIf, 0.0f, 0.0f, A::PIf},
    {1.0f, 1.0f, 1.0f, 1.0f},
    {A::PIf, A::PIf, A::PIf - A::TWO_PIf, A::PIf},
    {-A::PIf, -A::PIf + A::TWO_PIf, -A::PIf, -A::PIf},
    {13.0f, 13.0f - A::TWO_PIf, 13.0f - A::TWO_PIf, A::PIf},
  };
  for (const Case& c : locCases)
  {
    float a = c.in, b = c.in, d = c.in;
    A::CropAngle(a);
    A::CropAngleSigned(b);
    A::ClampAngle(d);
    EXPECT_EQ(a, c.crop) << c.in;
    EXPECT_EQ(b, c.cropSigned) << c.in;
    EXPECT_EQ(d, c.clamp) << c.in;
  }
  EXPECT_LT(-7.0f + A::TWO_PIf, 0.0f);
}

TEST(KM_AngleUtils, DifferencesTakeTheShorterWay)
{
  // The plain difference is about 6.083; going through 0 it is 0.2, whichever angle comes first.
  EXPECT_NEAR(A::AngleDiff(0.1f, A::TWO_PIf - 0.1f), 0.2f, 1e-6f);
  EXPECT_NEAR(A::AngleDiff(A::TWO_PIf - 0.1f, 0.1f), 0.2f, 1e-6f);
  EXPECT_EQ(A::AngleDiff(2.0f, 2.0f), 0.0f);
  // The vector overload adds up the differences per component, 0.1 + 0.5 + 0 = 0.6, rather than
  // taking a length.
  EXPECT_NEAR(A::AngleDiff(KC_Vector3f(0.1f, 1.0f, 3.0f), KC_Vector3f(0.0f, 1.5f, 3.0f)), 0.6f, 1e-6f);
}

TEST(KM_AngleUtils, MoveToAngleStepsTowardsTheTarget)
{
  struct Case
  {
    float angle, target, step;
    float expectedAngle, expectedStep;
  };
  // The returned step carries the direction of the turn, except that an angle already at its
  // target gives the step back unchanged. In the last row 0.1 - 0.15 = -0.05 is wrapped to 2 pi -
  // 0.05.
  const Case locCases[] = {
    {1.0f, 1.0f, 0.3f, 1.0f, 0.3f},          // already there: step returned, nothing changed
    {-1.0f, -1.0f, 0.3f, -1.0f, 0.3f},       // not even cropped
    {1.0f, 2.0f, 0.25f, 1.25f, 0.25f},
    {1.0f, 1.5f, 2.0f, 1.5f, 0.5f},          // lands on the target, signed remainder
    {1.0f, 0.5f, 0.25f, 0.75f, -0.25f},
    {0.1f, A::TWO_PIf - 0.1f, 0.15f, A::TWO_PIf - 0.05f, -0.15f},  // the short way, through 0
  };
  for (const Case& c : locCases)
  {
    float locAngle = c.angle;
    const float locStep = A::MoveToAngle(locAngle, c.target, c.step);
    EXPECT_NEAR(locAngle, c.expectedAngle, 1e-6f) << c.angle << " -> " << c.target;
    EXPECT_NEAR(locStep, c.expectedStep, 1e-6f) << c.angle << " -> " << c.target;
  }
  float locAngle = 1.0f;
  // This overload takes the target first and the angle by pointer.
  A::MoveToAngle(2.0f, &locAngle, 0.5f);
  EXPECT_EQ(locAngle, 1.5f);
}

TEST(KM_AngleUtils, TurnToAngleSlowsDownNearTheTarget)
{
  struct Case
  {
    float angle, target, maxStep, slowRange, expected;
  };
  // Inside the slow range the step shrinks with the remaining difference: 0.5 / 1.0 * 0.4 = 0.2.
  // In the last row the difference of 1.1 is outside the range but below the maximum step of 2, so
  // half of it, 0.55, is taken: 3 - 0.55 = 2.45.
  const Case locCases[] = {
    {0.0f, 2.0f, 0.5f, 1.0f, 0.5f},    // outside the slow range: full speed
    {0.0f, 0.5f, 0.4f, 1.0f, 0.2f},    // half the range away: half speed
    {1.0f, 0.5f, 0.4f, 1.0f, 0.8f},    // the same turning down
    {3.0f, 1.0f, 0.5f, 1.0f, 2.5f},
    {3.0f, 1.9f, 2.0f, 1.0f, 2.45f},   // max step beyond the difference: half of it
  };
  for (const Case& c : locCases)
  {
    float locAngle = c.angle;
    A::TurnToAngle(c.target, locAngle, c.maxStep, c.slowRange);
    EXPECT_NEAR(locAngle, c.expected, 1e-6f) << c.angle << " -> " << c.target;
  }
}

TEST(KM_AngleUtils, DirectionsAndPolarAnglesConvertBothWays)
{
  EXPECT_FLOAT_EQ(A::VectorToAngle(KC_Vector3f(1, 0, 0)), A::HALF_PIf);
  EXPECT_FLOAT_EQ(A::VectorToAngle(KC_Vector2f(0, -1)), A::PIf);
  EXPECT_FLOAT_EQ(A::VectorToAngle(1.0f, 1.0f), A::PIf / 4);
  EXPECT_FLOAT_EQ(A::RadToDeg(A::DegToRad(30.0f)), 30.0f);

  KC_Vector3f locAngles;
  A::PolarAnglesFromVector(locAngles, KC_Vector3f(0, 1, 0));
  EXPECT_EQ(locAngles, KC_Vector3f(0, 0, 0));  // vertical: pitch 0

  const KC_Vector3f locDirections[] = {KC_Vector3f(1, 0, 0), KC_Vector3f(0, 0, -1), KC_Vector3f(0.6f, 0.8f, 0),
                                       KC_Vector3f(-0.48f, 0.6f, 0.64f)};
  for (const KC_Vector3f& d : locDirections)
  {
    A::PolarAnglesFromVector(locAngles, d);
    EXPECT_EQ(locAngles.z, 0.0f);
    // The polar heading is the negated atan2, so +x has heading -pi/2.
    EXPECT_NEAR(locAngles.y, -std::atan2(d.x, d.z), 1e-6f);
    KC_Vector3f locBack;
    A::VectorFromPolarAngles(locBack, locAngles);
    EXPECT_NEAR(locBack.x, d.x, 1e-6f);
    EXPECT_NEAR(locBack.y, d.y, 1e-6f);
    EXPECT_NEAR(locBack.z, d.z, 1e-6f);

    KC_Vector2f locDirection;
    A::DirectionAnglesFromVector(locDirection, d);
    EXPECT_NEAR(locDirection.x, locAngles.x, 1e-6f);
    // The two conversions differ when x is 0: for (0, 0, -1) the polar heading is -pi, while the
    // direction angle is +pi.
    EXPECT_NEAR(locDirection.y, d.x != 0.0f ? locAngles.y : (d.z < 0 ? A::PIf : 0.0f), 1e-6f);
  }
  KC_Vector3f locInvert(0.5f, 1.0f, 2.0f);
  A::InvertPolarAngles(locInvert);
  EXPECT_EQ(locInvert, KC_Vector3f(-0.5f, -1.0f, 2.0f));
}
