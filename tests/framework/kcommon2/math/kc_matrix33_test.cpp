/*
 * Checks a 3x3 matrix whose rows are the axes and which multiplies row vectors from the right.
 * That convention fixes the order of products, so the left factor acts first. Small integer
 * matrices allow exact comparison, while rotations built with sine and cosine are compared within
 * a tolerance.
 */
#include "kc_matrix33.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>

namespace
{
  // A turn about y by anAngle in the row convention: the rows are the turned axes.
  KC_Matrix33 locRotationY(float anAngle)
  {
    float c = std::cos(anAngle), s = std::sin(anAngle);
    return KC_Matrix33(KC_Vector3f(c, 0, -s), KC_Vector3f(0, 1, 0), KC_Vector3f(s, 0, c));
  }
}

TEST(KC_Matrix33, DefaultHoldsAllOnesAndIdentityIsExact)
{
  KC_Matrix33 locMatrix;
  // Compares bits because an all-ones float is a NaN, which is unequal even to itself.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      EXPECT_EQ(std::bit_cast<uint32_t>(locMatrix(i, j)), 0xFFFFFFFFu);
  KC_Matrix33 locIdentity = KC_Matrix33::Identity();
  EXPECT_EQ(locIdentity.myXAxis, KC_Vector3f(1, 0, 0));
  EXPECT_EQ(locIdentity.myYAxis, KC_Vector3f(0, 1, 0));
  EXPECT_EQ(locIdentity.myZAxis, KC_Vector3f(0, 0, 1));
}

TEST(KC_Matrix33, RowVectorTimesMatrixCombinesTheAxes)
{
  KC_Matrix33 locMatrix(KC_Vector3f(1, 2, 3), KC_Vector3f(4, 5, 6), KC_Vector3f(7, 8, 10));
  KC_Vector3f locVector(1, 10, 100);
  // v.x * X + v.y * Y + v.z * Z
  KC_Vector3f locExpected(1 + 40 + 700, 2 + 50 + 800, 3 + 60 + 1000);
  EXPECT_EQ(locVector * locMatrix, locExpected);
  EXPECT_EQ(locVector, KC_Vector3f(1, 10, 100));
  // The in-place form must give the same result, which fails if x is overwritten before y and z
  // have been computed from it.
  locVector *= locMatrix;
  EXPECT_EQ(locVector, locExpected);

  // A turn about y built from its axes agrees with RotateAroundY.
  KC_Vector3f locTurned = KC_Vector3f(0.3f, 2, 1) * locRotationY(0.7f);
  KC_Vector3f locReference = KC_Vector3f(0.3f, 2, 1).RotateAroundY(0.7f);
  EXPECT_NEAR(locTurned.x, locReference.x, 1e-6f);
  EXPECT_NEAR(locTurned.z, locReference.z, 1e-6f);
}

TEST(KC_Matrix33, ProductAppliesTheLeftMatrixFirst)
{
  KC_Matrix33 locScale(KC_Vector3f(2, 0, 0), KC_Vector3f(0, 1, 0), KC_Vector3f(0, 0, 1));
  KC_Matrix33 locTurn = locRotationY(1.5707963f);
  KC_Vector3f locVector(1, 0, 0);
  KC_Vector3f locStepwise = (locVector * locScale) * locTurn;
  KC_Vector3f locCombined = locVector * (locScale * locTurn);
  EXPECT_NEAR(locCombined.x, locStepwise.x, 1e-6f);
  EXPECT_NEAR(locCombined.z, locStepwise.z, 1e-6f);
  // Scaling first gives (2, 0, 0), which turns into (0, 0, -2). Turning first would give (0, 0,
  // -1), which the x scale leaves alone.
  EXPECT_NEAR(locCombined.z, -2.0f, 1e-6f);
}

TEST(KC_Matrix33, DeterminantTransposeAndInverseRotate)
{
  KC_Matrix33 locMatrix(KC_Vector3f(1, 2, 3), KC_Vector3f(4, 5, 6), KC_Vector3f(7, 8, 10));
  // 1 * (50 - 48) - 2 * (40 - 42) + 3 * (32 - 35) = -3.
  EXPECT_FLOAT_EQ(locMatrix.Determinant(), -3.0f);
  EXPECT_FLOAT_EQ(locRotationY(0.4f).Determinant(), 1.0f);
  KC_Matrix33 locTransposed = locMatrix.GetTransposed();
  EXPECT_EQ(locTransposed.myXAxis, KC_Vector3f(1, 4, 7));
  EXPECT_EQ(locTransposed.myZAxis, KC_Vector3f(3, 6, 10));

  KC_Matrix33 locTurn = locRotationY(0.9f);
  // Undoing the turn brings back the vector from before the product.
  KC_Vector3f locBack = locTurn.InverseRotate(KC_Vector3f(1, 2, 3) * locTurn);
  EXPECT_NEAR(locBack.x, 1.0f, 1e-6f);
  EXPECT_NEAR(locBack.y, 2.0f, 1e-6f);
  EXPECT_NEAR(locBack.z, 3.0f, 1e-6f);
}
