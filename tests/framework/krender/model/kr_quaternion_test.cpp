/*
 * Checks quaternion arithmetic and the blending between two poses, given either as matrices or as
 * spline paths. Quaternions are built from angles or from raw values and compared with results
 * worked out by hand. The spline tests build short two-point paths and ask the blend whether scale
 * takes part, which is settled once InitSplines has run.
 */
#include "kr_quaternion.h"

#include "kr_splinepath.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(QuaternionParts, AnglesArithmeticAndNormalising)
{
  KR_Quaternion locQ;
  // The angles go into sine and cosine without being halved: 0.5 gives y = sin(0.5) and w =
  // cos(0.5).
  locQ.FromAngles(0.5f, 0.0f, 0.0f);
  EXPECT_NEAR(locQ.y, sin(0.5), 1e-7);
  EXPECT_NEAR(locQ.w, cos(0.5), 1e-7);
  EXPECT_NEAR(locQ.x, 0.0, 1e-12);
  locQ.FromAngles(0.3f, -0.7f, 1.1f);
  EXPECT_NEAR(locQ.Length(), 1.0, 1e-7);

  KR_Quaternion locA(1, 2, 2, 0);
  // (1, 2, 2, 0) has length 3, so x becomes 1/3; adding 1 gives 4/3, scaling by 3 gives 4 and
  // negating gives -4.
  locA.Normalize();
  EXPECT_DOUBLE_EQ(locA.z, 2.0 / 3.0);
  locA.Add(KR_Quaternion(1, 0, 0, 0));
  locA.Scale(3.0);
  locA.Negate();
  EXPECT_DOUBLE_EQ(locA.x, -4.0);
  KR_Quaternion locZero(0, 0, 0, 0);
  // A length of zero cannot be divided by, so the result falls back to w = 1 instead of NaN.
  locZero.SafeNormalize();
  EXPECT_DOUBLE_EQ(locZero.w, 1.0);
}

TEST(QuaternionParts, ScaleOfMatrixBlendsAndCopiesOnOtherSplines)
{
  KC_Matrix44 locFrom = KC_Matrix44::Identity(), locTo = KC_Matrix44::Identity();
  for (int c = 0; c < 3; ++c)
    locTo(0, c) *= 3.0f;
  KR_QuaternionBlend locBlend;
  locBlend.InitMatrices(locFrom, locTo, 2.0f, 0.0f);
  KC_Matrix44 locMatrix = KC_Matrix44::Identity();
  // The 0.5 is the blend fraction: 1 + (3 - 1) * 0.5 = 2 on the first axis, while the second stays
  // at 1.
  locBlend.ApplyScale(locMatrix, 0.5f);
  EXPECT_FLOAT_EQ(locMatrix(0, 0), 2.0f);
  EXPECT_FLOAT_EQ(locMatrix(1, 1), 1.0f);

  KR_SplinePath locA, locB, locC, locD;
  locA.SetConstant(1.0f);
  locB.SetConstant(2.0f);
  KR_QuaternionBlend locSplineBlend;
  locSplineBlend.InitSplines(&locA, &locB, 0.25f, 0.5f, 1.0f, 3.0f);
  const KR_QuaternionBlend locCopy = locSplineBlend.CloneWithSplines(&locC, &locD);
  KR_SplinePath *locFirst = nullptr, *locSecond = nullptr;
  locCopy.GetSplines(locFirst, locSecond);
  EXPECT_EQ(locFirst, &locC);
  EXPECT_EQ(locSecond, &locD);
  EXPECT_FLOAT_EQ(locCopy.mySplineBOffset, 0.5f);
  EXPECT_FLOAT_EQ(locCopy.myStartTime, locSplineBlend.myStartTime);
}

TEST(QuaternionParts, SplineBlendsFindScaleInTheFirstKey)
{
  auto locFillSpline = [](int aChannels, float aScale, bool aMoveScale, KR_SplinePath& aSpline) {
    KR_SplinePoint locPoints[2] = {};
    for (int p = 0; p < 2; ++p)
    {
      locPoints[p].myTime = float(p);
      locPoints[p].myType = 3;
      // Channel 0 moves from 0 to 1 so that the path keeps keys even when its scale in channels 6
      // to 8 stands still.
      locPoints[p].myValues[0] = float(p);
      for (int c = 6; c < 9; ++c)
        locPoints[p].myValues[c] = aScale + (aMoveScale ? float(p) : 0.0f);
    }
    aSpline.BuildFromPoints(locPoints, 2, unsigned(aChannels));
  };
  struct Case
  {
    const char* myName;
    int myChannels;
    float myScale;
    bool myMoveScale;
    bool myExpected;
  };
  const Case locCases[] = {
    {"six channels carry no scale", 6, 2.0f, false, false},
    {"nine channels of unit scale", 9, 1.0f, false, false},
    {"a constant scale of 2 in the first key", 9, 2.0f, false, true},
    {"an animated scale", 9, 1.0f, true, true},
  };
  for (const Case& locCase : locCases)
  {
    KR_SplinePath locFrom, locTo;
    // The source path carries no scale, so the outcome rests on the target path alone.
    locFillSpline(6, 1.0f, false, locFrom);
    locFillSpline(locCase.myChannels, locCase.myScale, locCase.myMoveScale, locTo);
    KR_QuaternionBlend locBlend;
    locBlend.InitSplines(&locFrom, &locTo, 0.0f, 0.0f, 1.0f, 0.0f);
    EXPECT_EQ(locBlend.myHasScale, locCase.myExpected) << locCase.myName;
  }
  // A spline without keys counts as unit scale, whatever its constants.
  KR_SplinePoint locStill[2] = {};
  for (KR_SplinePoint& locPoint : locStill)
    for (int c = 6; c < 9; ++c)
      locPoint.myValues[c] = 3.0f;
  locStill[1].myTime = 1.0f;
  KR_SplinePath locConstant, locOther;
  locConstant.BuildFromPoints(locStill, 2, 9);
  locOther.SetConstant(1.0f);
  KR_QuaternionBlend locBlend;
  locBlend.InitSplines(&locOther, &locConstant, 0.0f, 0.0f, 1.0f, 0.0f);
  EXPECT_FALSE(locBlend.myHasScale);
}
