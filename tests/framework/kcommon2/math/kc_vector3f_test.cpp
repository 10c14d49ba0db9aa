/*
 * Pins down the arithmetic of the 3D and 4D float vectors with small whole-number inputs whose
 * results can be worked out by hand. Exact results are compared with ==, while normalised and
 * rotated ones get a tolerance because roots and sines round. Each test builds its own vectors, so
 * none depends on another.
 */
#include "kc_vector3f.h"
#include "kc_vector4f.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>

TEST(KC_Vector3f, DefaultHoldsAllOnes)
{
  KC_Vector3f locVector;
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(std::bit_cast<uint32_t>(locVector[i]), 0xFFFFFFFFu);
  // All bits set is a NaN, which never equals itself, so the default value can be recognised by
  // its bits but not with ==.
  EXPECT_NE(locVector, locVector);
  KC_Vector4f locFour;
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(std::bit_cast<uint32_t>(locFour[i]), 0xFFFFFFFFu);
}

TEST(KC_Vector3f, CrossDotAndScaling)
{
  KC_Vector3f locX(1, 0, 0), locY(0, 1, 0), locZ(0, 0, 1);
  KC_Vector3f locOut;
  locX.Cross(locY, locOut);
  EXPECT_EQ(locOut, locZ);
  locY.Cross(locZ, locOut);
  EXPECT_EQ(locOut, locX);
  EXPECT_EQ(KC_Vector3f(1, 2, 3).Cross(KC_Vector3f(4, 5, 6)), KC_Vector3f(-3, 6, -3));
  // The output may alias an input.
  KC_Vector3f locA(1, 2, 3);
  // Each component needs the old values of the others: y is 3*4 - 1*6 = 6, but would be 3*4 -
  // (-3)*6 = 30 had x already been overwritten with -3.
  locA.Cross(KC_Vector3f(4, 5, 6), locA);
  EXPECT_EQ(locA, KC_Vector3f(-3, 6, -3));

  EXPECT_FLOAT_EQ(KC_Vector3f(1, 2, 3).Dot(KC_Vector3f(4, 5, 6)), 32.0f);
  EXPECT_EQ(KC_Vector3f(1, 2, 3) * 2.0f, KC_Vector3f(2, 4, 6));
  EXPECT_EQ(KC_Vector3f(2, 4, 6) / 2.0f, KC_Vector3f(1, 2, 3));
  EXPECT_EQ(KC_Vector3f(1, 2, 3) - KC_Vector3f(1, 1, 1), KC_Vector3f(0, 1, 2));
  // The 7 in y is ignored: sqrt(9 + 16) = 5.
  EXPECT_FLOAT_EQ(KC_Vector3f(3, 7, 4).Length2D(), 5.0f);
  EXPECT_FLOAT_EQ(KC_Vector3f(2, 3, 6).Length(), 7.0f);
}

TEST(KC_Vector3f, NormalizeAndRotateAroundY)
{
  KC_Vector3f locVector(2, 3, 6);
  locVector.Normalize();
  EXPECT_NEAR(locVector.x, 2.0f / 7.0f, 1e-7f);
  EXPECT_NEAR(locVector.z, 6.0f / 7.0f, 1e-7f);

  KC_Vector3f locTurned(0, 5, 1);
  // A positive angle turns +z towards +x and leaves y as it is.
  locTurned.RotateAroundY(1.5707963f);
  EXPECT_NEAR(locTurned.x, 1.0f, 1e-6f);
  EXPECT_EQ(locTurned.y, 5.0f);
  EXPECT_NEAR(locTurned.z, 0.0f, 1e-6f);

  KC_Vector3f locAngle = KC_Vector3f(0, 0, 1).RotateAroundY(0.25f);
  EXPECT_NEAR(std::atan2(locAngle.x, locAngle.z), 0.25f, 1e-6f);
}

TEST(KC_Vector4f, NormalizeSafeUsesAllFourComponents)
{
  struct Case { KC_Vector4f in, out; };
  const Case locCases[] = {
    {KC_Vector4f(0, 0, 0, 0), KC_Vector4f(0, 0, 0, 0)},
    {KC_Vector4f(3, 0, 0, 4), KC_Vector4f(0.6f, 0, 0, 0.8f)},
    {KC_Vector4f(1, 0, 0, 1), KC_Vector4f(0.70710678f, 0, 0, 0.70710678f)},
  };
  for (const Case& locCase : locCases)
  {
    KC_Vector4f locVector = locCase.in;
    locVector.NormalizeSafe();
    for (int i = 0; i < 4; ++i)
      EXPECT_NEAR(locVector[i], locCase.out[i], 1e-6f) << i;
  }
  EXPECT_EQ(KC_Vector4f(1, 2, 3, 4) * 2.0f, KC_Vector4f(2, 4, 6, 8));
}
