/*
 * Checks a 4x4 matrix for row vectors, with the rotation in rows 0 to 2 and the translation in row
 * 3. The tests go from element layout and point transforms to products, then to inverses and
 * determinants. Inverses are verified by multiplying back to identity, and a singular input must
 * be reported without changing the caller's result.
 */
#include "kc_matrix44.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>

namespace
{
  KC_Matrix33 locRotationY(float anAngle)
  {
    float c = std::cos(anAngle), s = std::sin(anAngle);
    return KC_Matrix33(KC_Vector3f(c, 0, -s), KC_Vector3f(0, 1, 0), KC_Vector3f(s, 0, c));
  }

  // Compares element by element so that a failure names its row and column.
  void locExpectNear(const KC_Matrix44& anActual, const KC_Matrix44& anExpected, float aTolerance)
  {
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        EXPECT_NEAR(anActual(i, j), anExpected(i, j), aTolerance) << "[" << i << "][" << j << "]";
  }
}

TEST(KC_Matrix44, DefaultHoldsAllOnesAndRowThreeIsTranslation)
{
  KC_Matrix44 locDefault;
  // An all-ones float is a NaN, so only its bits can be compared.
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(std::bit_cast<uint32_t>(locDefault.GetData()[i]), 0xFFFFFFFFu);

  KC_Matrix44 locMatrix(KC_Matrix33::Identity(), KC_Vector3f(10, 20, 30));
  EXPECT_EQ(locMatrix(3, 0), 10.0f);
  EXPECT_EQ(locMatrix(3, 1), 20.0f);
  EXPECT_EQ(locMatrix(3, 2), 30.0f);
  EXPECT_EQ(locMatrix.GetData()[13], 20.0f);  // element [row][column] at row * 4 + column
  EXPECT_EQ(locMatrix, KC_Matrix44(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1));
  EXPECT_EQ(locMatrix.TransformPoint(KC_Vector3f(1, 2, 3)), KC_Vector3f(11, 22, 33));
  // A direction ignores row 3, whereas the point above is moved by it.
  EXPECT_EQ(locMatrix.TransformVector(KC_Vector3f(1, 2, 3)), KC_Vector3f(1, 2, 3));
  KC_Vector4f locHomogeneous = locMatrix.Transform(KC_Vector4f(1, 2, 3, 1));
  EXPECT_EQ(locHomogeneous, KC_Vector4f(11, 22, 33, 1));
}

TEST(KC_Matrix44, ProductAppliesTheLeftMatrixFirst)
{
  // Together with the move below this gives two transforms that do not commute, so a swapped
  // product order shows in the result.
  KC_Matrix44 locTurn(locRotationY(1.5707963f), KC_Vector3f(0, 0, 0));
  KC_Matrix44 locMove(KC_Matrix33::Identity(), KC_Vector3f(5, 0, 0));
  KC_Vector3f locPoint(1, 0, 0);
  // Turn then move: (1,0,0) -> (0,0,-1) -> (5,0,-1).
  KC_Vector3f locResult = (locTurn * locMove).TransformPoint(locPoint);
  EXPECT_NEAR(locResult.x, 5.0f, 1e-6f);
  EXPECT_NEAR(locResult.z, -1.0f, 1e-6f);
  // Move then turn: (6,0,0) -> (0,0,-6).
  locResult = (locMove * locTurn).TransformPoint(locPoint);
  EXPECT_NEAR(locResult.x, 0.0f, 1e-5f);
  EXPECT_NEAR(locResult.z, -6.0f, 1e-5f);
}

TEST(KC_Matrix44, InverseOfRotationAndTranslation)
{
  KC_Matrix33 locRotation = locRotationY(0.6f);
  KC_Vector3f locTranslation(3, -2, 7);
  KC_Matrix44 locMatrix(locRotation, locTranslation);
  KC_Matrix44 locInverse = KC_Matrix44::Identity();
  ASSERT_TRUE(locMatrix.GetInverse(locInverse));

  // Rows 0 to 2: the transposed rotation; row 3: the negated translation
  // turned back.
  KC_Matrix33 locTransposed = locRotation.GetTransposed();
  // From q = p * R + t follows p = q * R^T - t * R^T, so the translation row of the inverse is -t
  // * R^T.
  KC_Vector3f locBack = -locTranslation * locTransposed;
  KC_Matrix44 locExpected(locTransposed, locBack);
  locExpectNear(locInverse, locExpected, 1e-5f);
  locExpectNear(locMatrix * locInverse, KC_Matrix44::Identity(), 1e-5f);

  KC_Vector3f locPoint(1, 2, 3);
  KC_Vector3f locRoundTrip = locInverse.TransformPoint(locMatrix.TransformPoint(locPoint));
  EXPECT_NEAR(locRoundTrip.x, 1.0f, 1e-5f);
  EXPECT_NEAR(locRoundTrip.y, 2.0f, 1e-5f);
  EXPECT_NEAR(locRoundTrip.z, 3.0f, 1e-5f);
}

TEST(KC_Matrix44, InverseOfGeneralAndPermutedMatrices)
{
  struct Case { const char* name; KC_Matrix44 matrix; };
  const Case locCases[] = {
    {"general", KC_Matrix44(2, 0, 1, 3, 1, 4, 0, 2, 0, 1, 5, 1, 3, 2, 1, 6)},
    // Pivots off the diagonal exercise the row and column swaps.
    {"permutation", KC_Matrix44(0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0)},
    {"projective", KC_Matrix44(1.5f, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1.001f, 1, 0, 0, -0.1f, 0)},
  };
  for (const Case& locCase : locCases)
  {
    SCOPED_TRACE(locCase.name);
    // Starts as all NaN, so an element that GetInverse failed to write would fail the comparisons
    // below.
    KC_Matrix44 locInverse;
    ASSERT_TRUE(locCase.matrix.GetInverse(locInverse));
    locExpectNear(locCase.matrix * locInverse, KC_Matrix44::Identity(), 1e-5f);
    // Multiplies from the other side as well, since the inverse has to work both ways.
    locExpectNear(locInverse * locCase.matrix, KC_Matrix44::Identity(), 1e-5f);
  }
  KC_Matrix44 locPermutation = locCases[1].matrix;
  KC_Matrix44 locInverse;
  ASSERT_TRUE(locPermutation.GetInverse(locInverse));
  // The inverse of a permutation is its transpose, and with elements of just 0 and 1 no rounding
  // occurs, so exact equality holds.
  EXPECT_EQ(locInverse, locPermutation.GetTransposed());
}

TEST(KC_Matrix44, SingularMatrixLeavesTheResultUntouched)
{
  const KC_Matrix44 locSingular[] = {
    KC_Matrix44(1, 2, 3, 4, 0, 0, 0, 0, 5, 6, 7, 8, 9, 1, 2, 3),  // zero row
    KC_Matrix44(1, 0, 3, 4, 5, 0, 7, 8, 9, 0, 2, 3, 4, 0, 6, 1),  // zero column
    KC_Matrix44(0, 1, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1),  // equal rows
    KC_Matrix44(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0),
  };
  for (const KC_Matrix44& locMatrix : locSingular)
  {
    // Sevens rather than the default constructor: NaN elements would make the comparison with the
    // saved copy fail even when nothing had changed.
    KC_Matrix44 locResult(7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7);
    const KC_Matrix44 locBefore = locResult;
    // GetInverse may not use the result as its workspace, because elimination can meet good pivots
    // before it finds that the matrix is singular.
    EXPECT_FALSE(locMatrix.GetInverse(locResult));
    EXPECT_EQ(locResult, locBefore);
    EXPECT_FLOAT_EQ(locMatrix.Determinant(), 0.0f);
  }
}

TEST(KC_Matrix44, Determinant)
{
  EXPECT_FLOAT_EQ(KC_Matrix44::Identity().Determinant(), 1.0f);
  // Expanding along row 0: 2 * 98 + 1 * 10 - 3 * 51 = 53.
  EXPECT_FLOAT_EQ(KC_Matrix44(2, 0, 1, 3, 1, 4, 0, 2, 0, 1, 5, 1, 3, 2, 1, 6).Determinant(), 53.0f);
  // Swapping two rows flips the sign; translation does not change it.
  EXPECT_FLOAT_EQ(KC_Matrix44(0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1).Determinant(), 1.0f);
  // One swap of rows gives -1; the matrix above cycles three rows, which equals two swaps and
  // gives 1.
  EXPECT_FLOAT_EQ(KC_Matrix44(0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1).Determinant(), -1.0f);
  // Column 3 is (0, 0, 0, 1), so the determinant is that of the rotation alone.
  EXPECT_NEAR(KC_Matrix44(locRotationY(0.3f), KC_Vector3f(4, 5, 6)).Determinant(), 1.0f, 1e-6f);
}
