/*
 * Checks the float 2D vector, and its double counterpart for the default value and safe
 * normalization. Equality is exact, so computed roots and angles are compared with a tolerance
 * instead. The tests also fix how the two normalizing calls differ on tiny input and which way
 * Rotate turns.
 */
#include "kc_vector2f.h"
#include "kc_vector2d.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>

TEST(KC_Vector2f, DefaultHoldsAllOnesAndIsUnequalToItself)
{
  KC_Vector2f locVector;
  EXPECT_EQ(std::bit_cast<uint32_t>(locVector.x), 0xFFFFFFFFu);
  EXPECT_EQ(std::bit_cast<uint32_t>(locVector.y), 0xFFFFFFFFu);
  // All bits set is a NaN, and a NaN compares unequal to itself, so a default vector never equals
  // anything.
  EXPECT_FALSE(locVector == locVector);
  EXPECT_TRUE(locVector != locVector);

  KC_Vector2d locDouble;
  EXPECT_EQ(std::bit_cast<uint64_t>(locDouble.x), 0xFFFFFFFFFFFFFFFFull);
  EXPECT_EQ(std::bit_cast<uint64_t>(locDouble.y), 0xFFFFFFFFFFFFFFFFull);
}

TEST(KC_Vector2f, ArithmeticAndExactEquality)
{
  KC_Vector2f locA(1.0f, 2.0f);
  KC_Vector2f locB(3.0f, -4.0f);
  EXPECT_EQ(locA + locB, KC_Vector2f(4.0f, -2.0f));
  EXPECT_EQ(locA - locB, KC_Vector2f(-2.0f, 6.0f));
  EXPECT_EQ(-locA, KC_Vector2f(-1.0f, -2.0f));
  EXPECT_EQ(locA * 3.0f, KC_Vector2f(3.0f, 6.0f));
  EXPECT_EQ(locB / 2.0f, KC_Vector2f(1.5f, -2.0f));
  EXPECT_FLOAT_EQ(locA.Dot(locB), -5.0f);
  EXPECT_FLOAT_EQ(locB.Length(), 5.0f);
  // No tolerance: the next float up is a different vector.
  EXPECT_NE(locA, KC_Vector2f(std::nextafter(1.0f, 2.0f), 2.0f));
}

TEST(KC_Vector2f, NormalizeSafeThreshold)
{
  struct Case { float x, y; bool unit; };
  // The limit applies to the squared length: 0.003 and 0.002 give 1.3e-5, just above 1e-5. Vectors
  // at or below it become zero.
  const Case locCases[] = {
    {0.001f, 0.002f, false},  // squared length 5e-6 is not above 1e-5
    {0.003f, 0.002f, true},
    {0.0f, 0.0f, false},
    {3.0f, 4.0f, true},
  };
  for (const Case& locCase : locCases)
  {
    KC_Vector2f locVector(locCase.x, locCase.y);
    locVector.NormalizeSafe();
    if (locCase.unit)
      EXPECT_NEAR(locVector.Length(), 1.0f, 1e-6f) << locCase.x << ", " << locCase.y;
    else
      EXPECT_EQ(locVector, KC_Vector2f(0.0f, 0.0f)) << locCase.x << ", " << locCase.y;

    // The double version has to make the same choice for the same input.
    KC_Vector2d locDouble(locCase.x, locCase.y);
    locDouble.NormalizeSafe();
    if (locCase.unit)
      EXPECT_NEAR(locDouble.Length(), 1.0, 1e-12);
    else
      EXPECT_EQ(locDouble, KC_Vector2d(0.0, 0.0));
  }
  KC_Vector2f locThree(3.0f, 4.0f);
  locThree.Normalize();
  EXPECT_FLOAT_EQ(locThree.x, 0.6f);
  EXPECT_FLOAT_EQ(locThree.y, 0.8f);
  KC_Vector2f locZero(0.0f, 0.0f);
  locZero.Normalize();
  // Normalize has no guard for zero length, so callers that may pass a zero vector need
  // NormalizeSafe.
  EXPECT_FALSE(std::isfinite(locZero.x));
}

TEST(KC_Vector2f, RotateRaisesTheDirectionAngle)
{
  const float locHalfPi = 1.5707963f;
  KC_Vector2f locVector(0.0f, 1.0f);
  locVector.Rotate(locHalfPi);
  // The angle is measured from +y towards +x, so a quarter turn takes (0, 1) to (1, 0).
  EXPECT_NEAR(locVector.x, 1.0f, 1e-6f);
  EXPECT_NEAR(locVector.y, 0.0f, 1e-6f);

  KC_Vector2f locTurned = KC_Vector2f(0.0f, 1.0f).Rotate(0.5f);
  EXPECT_NEAR(locTurned.x, std::sin(0.5f), 1e-6f);
  EXPECT_NEAR(locTurned.y, std::cos(0.5f), 1e-6f);
  // Hence x comes first in atan2, the reverse of the usual order.
  EXPECT_NEAR(std::atan2(locTurned.x, locTurned.y), 0.5f, 1e-6f);
}
