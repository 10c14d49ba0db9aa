#include "shadingmath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
void ExpectVector(const KC_Vector3f& aVector, float anX, float aY, float aZ, float aTolerance)
{
  EXPECT_NEAR(aVector.x, anX, aTolerance);
  EXPECT_NEAR(aVector.y, aY, aTolerance);
  EXPECT_NEAR(aVector.z, aZ, aTolerance);
}
}

TEST(ShadingMath, ClampAndAcosKeepToTheirRanges)
{
  struct Case
  {
    float myValue;
    float myClamped;
    float myAcos;
  } locCases[] = {
    {1.5f, 1.0f, 0.0f},                  // above: both clamp to 1
    {-2.0f, -1.0f, float(M_PI)},         // below: acos of -1 is pi
    {0.5f, 0.5f, float(std::acos(0.5))}, // inside: unchanged
  };
  for (const Case& locCase : locCases)
  {
    EXPECT_EQ(ClampFloat(locCase.myValue, -1.0f, 1.0f), locCase.myClamped) << locCase.myValue;
    EXPECT_NEAR(ClampedAcos(locCase.myValue), locCase.myAcos, 1e-6f) << locCase.myValue;
  }
}

TEST(ShadingMath, NormalColoursDecodeByteByByte)
{
  // Bytes (128, 128, 255) are about straight up; 0 is -1 and 255 is +1.
  ExpectVector(DecodeNormalColor(128u | (128u << 8) | (255u << 16)), 0.00392f, 0.00392f, 1.0f, 1e-4f);
  ExpectVector(DecodeNormalColor(0u), -1.0f, -1.0f, -1.0f, 1e-6f);
  // The top byte plays no part.
  ExpectVector(DecodeNormalColor(0xAB0000FFu), 1.0f, -1.0f, -1.0f, 1e-6f);
}

TEST(ShadingMath, TriangleNormalsPointUpOnTheGridAndForDegenerateTriangles)
{
  const KC_Vector3f locOrigin(0.0f, 0.0f, 0.0f);
  ExpectVector(TriangleNormal(locOrigin, KC_Vector3f(0, 0, 1), KC_Vector3f(1, 0, 0)), 0.0f, 1.0f, 0.0f, 1e-6f);
  ExpectVector(TriangleNormal(locOrigin, KC_Vector3f(1, 1, 1), KC_Vector3f(2, 2, 2)), 0.0f, 1.0f, 0.0f, 0.0f);
  // A slope rising along x leans its normal towards -x.
  const KC_Vector3f locSlope = TriangleNormal(locOrigin, KC_Vector3f(0, 0, 1), KC_Vector3f(1, 1, 0));
  ExpectVector(locSlope, -float(M_SQRT1_2), float(M_SQRT1_2), 0.0f, 1e-6f);
}

TEST(ShadingMath, TangentFramesFollowTheTextureAndFallBackWhenItIsFlat)
{
  KC_Vector3f locT;
  KC_Vector3f locB;
  // s grows along x, t along z: the frame is the axes.
  TangentFrame(KC_Vector3f(0, 0, 0), KC_Vector3f(0, 0, 2), KC_Vector3f(2, 0, 2), 0, 0, 0, 1, 1, 1, locT, locB);
  ExpectVector(locT, 1.0f, 0.0f, 0.0f, 1e-6f);
  ExpectVector(locB, 0.0f, 0.0f, 1.0f, 1e-6f);
  // A slope: the tangent climbs with the ground and stays of unit length.
  TangentFrame(KC_Vector3f(0, 0, 0), KC_Vector3f(0, 0, 1), KC_Vector3f(1, 1, 1), 0, 0, 0, 1, 1, 1, locT, locB);
  ExpectVector(locT, float(M_SQRT1_2), float(M_SQRT1_2), 0.0f, 1e-6f);
  // All coordinates equal: the fallback frame.
  TangentFrame(KC_Vector3f(0, 0, 0), KC_Vector3f(0, 3, 1), KC_Vector3f(1, 0, 5), 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f,
               locT, locB);
  ExpectVector(locT, 1.0f, 0.0f, 0.0f, 0.0f);
  ExpectVector(locB, 0.0f, 0.0f, 1.0f, 0.0f);
}
