/*
 * Converts between rotation matrices and quaternions, interpolates rotations, and computes a
 * bone's transform part-way between two poses. A blend is set up once by InitMatrices or
 * InitSplines, which store its start time and inverse duration; each Evaluate then turns elapsed
 * seconds into a fraction and rebuilds the whole matrix. Matrix blends interpolate stored
 * position, rotation and row lengths, while spline blends sample both splines again at every call.
 * Vectors are rows: translation sits in row 3, and scale is the length of rows 0 to 2, taken out
 * before rotations are handled and multiplied back last.
 */
#include "kr_quaternion.h"

#include "kc_assert.h"
#include "kr_splinepath.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

// Reads only the upper 3x3 part, whose rows must have unit length. The identity has trace 3, so s
// is 2, w is 1 and x, y, z are 0.
void KR_Quaternion::FromMatrix(const KC_Matrix44& m)
{
  const double locTrace = double(m(0, 0)) + m(1, 1) + m(2, 2);
  if (locTrace > 0.0)
  {
    double s = sqrt(locTrace + 1.0);
    w = s / 2.0;
    s = 0.5 / s;
    x = (double(m(1, 2)) - m(2, 1)) * s;
    y = (double(m(2, 0)) - m(0, 2)) * s;
    z = (double(m(0, 1)) - m(1, 0)) * s;
    return;
  }
  // With a trace of zero or less, w may be near 0 and unfit as a divisor, so the largest diagonal
  // element picks the component to solve first. A half turn about x has diagonal (1, -1, -1): i is
  // 0, s is sqrt(4) = 2, giving x = 1 and w = 0.
  static const int locNext[3] = {1, 2, 0};
  int i = 0;
  if (m(1, 1) > m(0, 0))
    i = 1;
  if (m(2, 2) > m(i, i))
    i = 2;
  const int j = locNext[i];
  const int k = locNext[j];
  double q[3];
  double s = sqrt(double(m(i, i)) - (double(m(j, j)) + m(k, k)) + 1.0);
  q[i] = s / 2.0;
  if (s != 0.0)
    s = 0.5 / s;
  w = (double(m(j, k)) - m(k, j)) * s;
  q[j] = (double(m(j, i)) + m(i, j)) * s;
  q[k] = (double(m(k, i)) + m(i, k)) * s;
  x = q[0];
  y = q[1];
  z = q[2];
}

// Expects a unit quaternion. Row 3 is overwritten too, so a caller sets the translation
// afterwards, as Evaluate does.
void KR_Quaternion::ToMatrix(KC_Matrix44& m) const
{
  m(0, 0) = float(1 - 2 * y * y - 2 * z * z);
  m(0, 1) = float(2 * x * y + 2 * z * w);
  m(0, 2) = float(2 * x * z - 2 * y * w);
  m(1, 0) = float(2 * x * y - 2 * z * w);
  m(1, 1) = float(1 - 2 * x * x - 2 * z * z);
  m(1, 2) = float(2 * y * z + 2 * x * w);
  m(2, 0) = float(2 * x * z + 2 * y * w);
  m(2, 1) = float(2 * y * z - 2 * x * w);
  m(2, 2) = float(1 - 2 * x * x - 2 * y * y);
  m(3, 0) = m(3, 1) = m(3, 2) = 0.0f;
  m(0, 3) = m(1, 3) = m(2, 3) = 0.0f;
  m(3, 3) = 1.0f;
}

void KR_Quaternion::SafeNormalize()
{
  // A NaN length also fails this test and ends as the identity.
  const double locLength2 = LengthSquared();
  if (locLength2 > 0.0)
  {
    const double locInv = 1.0 / sqrt(locLength2);
    x *= locInv, y *= locInv, z *= locInv, w *= locInv;
  }
  else
    *this = KR_Quaternion();
}

KR_Quaternion KR_Quaternion::Slerp(const KR_Quaternion& aFrom, KR_Quaternion aTo, double aT)
{
  double d = aFrom.Dot(aTo);
  // q and -q are the same rotation; flipping one end makes the path take the shorter arc.
  if (d < 0.0)
  {
    aTo = KR_Quaternion(-aTo.x, -aTo.y, -aTo.z, -aTo.w);
    d = -d;
  }
  double k0 = 1.0 - aT, k1 = aT;
  // For nearly equal rotations sin(angle) approaches 0, so the linear weights stay. This also
  // keeps a dot product rounded above 1 away from acos. At d = 0 and aT = 0.5 both weights are
  // about 0.707.
  if (1.0 - d > 0.001)
  {
    const double locAngle = acos(d);
    k0 = sin((1.0 - aT) * locAngle) / sin(locAngle);
    k1 = sin(aT * locAngle) / sin(locAngle);
  }
  return KR_Quaternion(k0 * aFrom.x + k1 * aTo.x, k0 * aFrom.y + k1 * aTo.y, k0 * aFrom.z + k1 * aTo.z,
                       k0 * aFrom.w + k1 * aTo.w);
}

KR_Quaternion KR_Quaternion::Nlerp(const KR_Quaternion& aFrom, KR_Quaternion aTo, double aT)
{
  // After the flip the dot product is not negative, so for unit inputs and aT from 0 to 1 the sum
  // cannot vanish before it is normalized.
  if (aFrom.Dot(aTo) < 0.0)
    aTo = KR_Quaternion(-aTo.x, -aTo.y, -aTo.z, -aTo.w);
  KR_Quaternion locResult((1 - aT) * aFrom.x + aT * aTo.x, (1 - aT) * aFrom.y + aT * aTo.y,
                          (1 - aT) * aFrom.z + aT * aTo.z, (1 - aT) * aFrom.w + aT * aTo.w);
  locResult.SafeNormalize();
  return locResult;
}

// ---- Blends --------------------------------------------------------------------------------------

namespace
{
  float locRowLength(const KC_Matrix44& m, int aRow)
  {
    return sqrtf(m(aRow, 0) * m(aRow, 0) + m(aRow, 1) * m(aRow, 1) + m(aRow, 2) * m(aRow, 2));
  }

  // Approximates 1 / sqrt(aValue) for a positive value: the integer step halves and negates the
  // exponent for a first guess, and two Newton steps refine it. memcpy moves the bits without
  // breaking aliasing rules.
  float locFastInvSqrt(float aValue)
  {
    uint32_t locBits;
    memcpy(&locBits, &aValue, 4);
    locBits = 0x5F3759DF - (locBits >> 1);
    float y;
    memcpy(&y, &locBits, 4);
    y = y * (1.5f - 0.5f * aValue * y * y);
    y = y * (1.5f - 0.5f * aValue * y * y);
    return y;
  }

  void locCross(const KC_Matrix44& m, int anA, int aB, int anOut, KC_Matrix44& aResult)
  {
    // Both rows are copied first, so aResult may be the same matrix as m.
    const float ax = m(anA, 0), ay = m(anA, 1), az = m(anA, 2);
    const float bx = m(aB, 0), by = m(aB, 1), bz = m(aB, 2);
    aResult(anOut, 0) = ay * bz - az * by;
    aResult(anOut, 1) = az * bx - ax * bz;
    aResult(anOut, 2) = ax * by - ay * bx;
  }
}

KR_QuaternionBlend::KR_QuaternionBlend()
  : myType(MATRIXA_TO_MATRIXB),
    myStartPosition{},
    myPositionDelta{},
    myStartScale{1, 1, 1},
    myScaleDelta{},
    myStartTime(0),
    myInvDuration(1),
    myHasScale(false),
    mySplineA(nullptr),
    mySplineB(nullptr),
    mySplineAOffset(0),
    mySplineBOffset(0),
    mySplineATimeScale(1),
    mySplineBTimeScale(1)
{
}

// Angles are in radians and apply to a row vector as bank, then pitch, then heading. A heading of
// pi/2 alone turns row 2 into (1, 0, 0).
void KR_QuaternionBlend::MatrixFromChannels(const float* v, KC_Matrix44& aMatrix)
{
  const float ch = cosf(v[3]), sh = sinf(v[3]), cp = cosf(v[4]), sp = sinf(v[4]), cb = cosf(v[5]), sb = sinf(v[5]);
  aMatrix = KC_Matrix44::Identity();
  aMatrix(0, 0) = sp * sh * sb + cb * ch, aMatrix(0, 1) = cp * sb, aMatrix(0, 2) = sp * ch * sb - cb * sh;
  aMatrix(1, 0) = sp * cb * sh - ch * sb, aMatrix(1, 1) = cp * cb, aMatrix(1, 2) = sp * cb * ch + sh * sb;
  aMatrix(2, 0) = cp * sh, aMatrix(2, 1) = -sp, aMatrix(2, 2) = cp * ch;
  aMatrix(3, 0) = v[0], aMatrix(3, 1) = v[1], aMatrix(3, 2) = v[2];
}

void KR_QuaternionBlend::InitMatrices(const KC_Matrix44& aFrom, const KC_Matrix44& aTo, float aDuration, float aNow)
{
  myType = MATRIXA_TO_MATRIXB;
  myStartTime = aNow;
  // Without a positive duration the huge finite factor ends the blend at practically the first
  // positive elapsed time, while zero elapsed still gives 0 rather than NaN.
  myInvDuration = aDuration > 0.0f ? 1.0f / aDuration : 1e30f;
  float locEndScale[3];
  myHasScale = false;
  for (int i = 0; i < 3; ++i)
  {
    myStartPosition[i] = aFrom(3, i);
    myPositionDelta[i] = aTo(3, i) - aFrom(3, i);
    myStartScale[i] = locRowLength(aFrom, i);
    locEndScale[i] = locRowLength(aTo, i);
    myHasScale = myHasScale || fabsf(myStartScale[i] - 1.0f) > 0.0001f || fabsf(locEndScale[i] - 1.0f) > 0.0001f;
  }
  // Dividing copies leaves the caller's matrices intact. FromMatrix needs unit rows; a zero-length
  // row is left undivided.
  KC_Matrix44 locFrom = aFrom, locTo = aTo;
  if (myHasScale)
  {
    for (int i = 0; i < 3; ++i)
    {
      myScaleDelta[i] = locEndScale[i] - myStartScale[i];
      for (int c = 0; c < 3; ++c)
      {
        if (myStartScale[i] > 0.0f)
          locFrom(i, c) /= myStartScale[i];
        if (locEndScale[i] > 0.0f)
          locTo(i, c) /= locEndScale[i];
      }
    }
  }
  myStartRotation.FromMatrix(locFrom);
  myEndRotation.FromMatrix(locTo);
}

void KR_QuaternionBlend::InitSplines(KR_SplinePath* aFrom, KR_SplinePath* aTo, float aFromOffset, float aToOffset,
                                     float aDuration, float aNow)
{
  myType = SPLINEA_TO_SPLINEB;
  myStartTime = aNow;
  myInvDuration = aDuration > 0.0f ? 1.0f / aDuration : 1e30f;
  mySplineA = aFrom;
  mySplineB = aTo;
  mySplineAOffset = aFromOffset;
  mySplineBOffset = aToOffset;
  // Evaluate writes these values back into the splines before sampling, so a later change to a
  // spline's time scale does not alter a running blend.
  mySplineATimeScale = aFrom->myTimeScaleValue;
  mySplineBTimeScale = aTo->myTimeScaleValue;
  myHasScale = false;
  // Scale counts when a spline animates it or its first key holds a scale
  // other than 1 (a spline without keys gives unit scale).
  for (KR_SplinePath* locSpline : {aFrom, aTo})
  {
    float locValues[9] = {0, 0, 0, 0, 0, 0, 1, 1, 1};
    locSpline->GetKeyValues(0, locValues);
    // 0x1C0 is bits 6 to 8, the three scale channels.
    myHasScale = myHasScale || (locSpline->GetAnimatedChannels() & 0x1C0) || locValues[6] != 1.0f ||
                 locValues[7] != 1.0f || locValues[8] != 1.0f;
  }
}

bool KR_QuaternionBlend::Evaluate(KC_Matrix44& aMatrix, float anElapsed) const
{
  if (myType == MATRIXA_TO_MATRIXB)
  {
    const float f = myInvDuration * anElapsed;
    const bool locDone = f >= 1.0f;
    const float locF = locDone ? 1.0f : f;
    (locDone ? myEndRotation : KR_Quaternion::Nlerp(myStartRotation, myEndRotation, locF)).ToMatrix(aMatrix);
    for (int i = 0; i < 3; ++i)
      aMatrix(3, i) = myStartPosition[i] + myPositionDelta[i] * locF;
    if (myHasScale)
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
          aMatrix(r, c) *= myStartScale[r] + myScaleDelta[r] * locF;
    return locDone;
  }
  KC_ASSERT(myType == SPLINEA_TO_SPLINEB);
  float f = myInvDuration * anElapsed;
  f = f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
  mySplineA->myTimeScaleValue = mySplineATimeScale;
  mySplineB->myTimeScaleValue = mySplineBTimeScale;
  float locTo[9] = {0, 0, 0, 0, 0, 0, 1, 1, 1};
  // The target keeps playing during the blend and past its end, since the elapsed time is not
  // clamped here, only the fraction f.
  mySplineB->Evaluate(mySplineBOffset + anElapsed, locTo);
  KC_Matrix44 locMatrixTo;
  MatrixFromChannels(locTo, locMatrixTo);
  float locFrom[9] = {0, 0, 0, 0, 0, 0, 1, 1, 1};
  if (f < 1.0f)
  {
    mySplineA->Evaluate(mySplineAOffset + anElapsed, locFrom);
    KC_Matrix44 locMatrixFrom;
    MatrixFromChannels(locFrom, locMatrixFrom);
    KC_Matrix44 locBlend = KC_Matrix44::Identity();
    // Row 3 is included, so translation blends as well: from 0 to 8 at f = 0.25 gives 2.
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 3; ++c)
        locBlend(r, c) = f * locMatrixTo(r, c) + (1.0f - f) * locMatrixFrom(r, c);
    // Mixing matrices element by element leaves rows that are neither perpendicular nor unit
    // length. Row 1 keeps its direction, row 2 is rebuilt from rows 0 and 1, then row 0 from rows
    // 1 and 2; this order matters.
    locCross(locBlend, 0, 1, 2, locBlend);
    locCross(locBlend, 1, 2, 0, locBlend);
    for (int r = 0; r < 3; ++r)
    {
      const float locLength2 = locBlend(r, 0) * locBlend(r, 0) + locBlend(r, 1) * locBlend(r, 1) + locBlend(r, 2) * locBlend(r, 2);
      if (locLength2 > 0.0f)
      {
        const float locInv = locFastInvSqrt(locLength2);
        for (int c = 0; c < 3; ++c)
          locBlend(r, c) *= locInv;
      }
    }
    aMatrix = locBlend;
  }
  else
    aMatrix = locMatrixTo;
  if (myHasScale)
    for (int r = 0; r < 3; ++r)
    {
      // Applied after the rows are normalized, which would otherwise erase it. From 1 to 3 at f =
      // 0.25 the scale is 0.75 + 0.75 = 1.5.
      const float locScale = f * locTo[6 + r] + (1.0f - f) * (f < 1.0f ? locFrom[6 + r] : 1.0f);
      for (int c = 0; c < 3; ++c)
        aMatrix(r, c) *= locScale;
    }
  return f >= 1.0f;
}

double KR_Quaternion::Length() const
{
  return sqrt(LengthSquared());
}

void KR_Quaternion::Normalize()
{
  Scale(1.0 / Length());
}

// Each angle therefore turns by twice its value: (pi/4, 0, 0) gives y = w = 0.707, a quarter turn
// about y.
void KR_Quaternion::FromAngles(float anA1, float anA2, float anA3)
{
  const double s1 = sin(double(anA1)), c1 = cos(double(anA1));
  const double s2 = sin(double(anA2)), c2 = cos(double(anA2));
  const double s3 = sin(double(anA3)), c3 = cos(double(anA3));
  x = c1 * s2 * c3 + s1 * c2 * s3;
  y = s1 * c2 * c3 - c1 * s2 * s3;
  z = c1 * c2 * s3 - s1 * s2 * c3;
  w = s1 * s2 * s3 + c1 * c2 * c3;
}

void KR_QuaternionBlend::ApplyScale(KC_Matrix44& aMatrix, float aFraction) const
{
  KC_ASSERT(myType == MATRIXA_TO_MATRIXB && "myType == MATRIXA_TO_MATRIXB");
  if (myType != MATRIXA_TO_MATRIXB)
    return;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      aMatrix(r, c) *= myStartScale[r] + myScaleDelta[r] * aFraction;
}

// Start time, offsets, time scales and the scale flag are carried over, not derived again from the
// new splines.
KR_QuaternionBlend KR_QuaternionBlend::CloneWithSplines(KR_SplinePath* aFrom, KR_SplinePath* aTo) const
{
  KR_QuaternionBlend locCopy = *this;
  locCopy.mySplineA = aFrom;
  locCopy.mySplineB = aTo;
  return locCopy;
}
