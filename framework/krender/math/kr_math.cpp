/*
 * Packs colours and vectors into 32-bit words, transforms points, answers geometric questions,
 * converts angles and views, and picks triangles of renderable objects. Matrices act on row
 * vectors, with the translation in row 3, and the inverse helpers rely on that layout. A pick runs
 * from LineVsMainObject through one of the two triangle-list scans to locPickTriangle, which
 * combines the infinite-line test with facing and segment checks. The frustum tests expect planes
 * made by GetFrustumPlanes, because they compare radii with true distances. The pick-ignore mask
 * is the only state kept here.
 */
#include "kr_math.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_growingarray.h"
#include "kc_misc.h"
#include "kc_plane.h"
#include "km_lerputils.h"
#include "kr_camera.h"
#include "kr_mainobject.h"
#include "kr_mesh.h"
#include "kr_vertex.h"
#include "kr_view.h"

#include <atomic>
#include <cmath>
#include <cstring>

namespace
{
  // Shared by all picks. A mesh whose myFlags has any bit in common with this mask is passed over
  // by LineVsMainObject; zero excludes nothing.
  std::atomic<uint32_t> locPickIgnoreFlags{0};

  // 1/255 and 2/255, so a byte of 255 unpacks to about 1 in both the unsigned and the signed
  // mappings.
  const float locInverse255 = 0.003921569f;
  const float locTwoOver255 = 0.007843138f;
  const float locPi = 3.14159265f;

  uint32_t locSignedByte(float aValue)
  {
    // Maps -1..1 to 0..255 with truncation: 0 becomes 127.5 and is stored as 127, which unpacks to
    // about -0.004. The cast goes through int because converting a negative float straight to an
    // unsigned type is undefined. The mask only keeps neighbouring bytes intact; it does not
    // clamp.
    return uint32_t((int)((aValue * 0.5f + 0.5f) * 255.0f)) & 0xFF;
  }

  uint32_t locUnsignedByte(float aValue)
  {
    // Inputs are expected in 0..1. Beyond that the low byte wraps: 1.1 gives 280, which is stored
    // as 24.
    return uint32_t((int)(aValue * 255.0f)) & 0xFF;
  }

  uint32_t locByte(uint32_t aColor, int anIndex)
  {
    return (aColor >> (8 * anIndex)) & 0xFF;
  }

  KC_Vector3f locReadPosition(const uint8_t* someVertices, int aStride, int anIndex)
  {
    // Copied bytewise because a vertex stride need not keep floats aligned. The position must be
    // the first member of the vertex.
    float locValues[3];
    memcpy(locValues, someVertices + (size_t)aStride * (size_t)anIndex, sizeof(locValues));
    return KC_Vector3f(locValues[0], locValues[1], locValues[2]);
  }

  // One triangle of a picking scan: the crossing and whether it counts.
  bool locPickTriangle(const KC_Vector3f& aStart, const KC_Vector3f& anEnd, const KC_Vector3f& aP0,
                       const KC_Vector3f& aP1, const KC_Vector3f& aP2, KC_Vector3f& aHitOut, KC_Vector3f& aNormalOut)
  {
    // This test treats the line as infinite and accepts both faces, so the checks below narrow it
    // down to the front face and the actual segment.
    if (!KR_MathUtil::LineHitsTriangle(aStart, anEnd, aP0, aP1, aP2))
      return false;
    const KC_Vector3f locDelta = anEnd - aStart;
    const KC_Plane locPlane(aP0, aP1, aP2);
    // Only triangles facing against the travel direction count. Written as a negated comparison so
    // that an undefined normal is rejected too.
    if (!(locPlane.myNormal.Dot(locDelta) < 0.0f))
      return false;
    if (!locPlane.IntersectLine(aStart, locDelta, aHitOut))
      return false;
    // The two ends must lie strictly on opposite sides of the plane. Ends at distances 2 and -1
    // give -2 and pass; an end exactly on the plane gives 0 and does not count as a hit.
    if (!(locPlane.GetDistance(aStart) * locPlane.GetDistance(anEnd) < 0.0f))
      return false;
    aNormalOut = locPlane.myNormal;
    return true;
  }
}

// ---- Colours --------------------------------------------------------------------------------

uint32_t KR_MathUtil::PackColor(const KC_Vector4f& aRGBA)
{
  // Alpha goes in the top byte, then red, green and blue: (1, 0, 0, 1) gives 0xFFFF0000.
  return locUnsignedByte(aRGBA.w) << 24 | locUnsignedByte(aRGBA.x) << 16 | locUnsignedByte(aRGBA.y) << 8 |
         locUnsignedByte(aRGBA.z);
}

uint32_t KR_MathUtil::PackColorRGB(const KC_Vector3f& aRGB)
{
  return 0xFF000000u | locUnsignedByte(aRGB.x) << 16 | locUnsignedByte(aRGB.y) << 8 | locUnsignedByte(aRGB.z);
}

uint32_t KR_MathUtil::PackNormal(const KC_Vector3f& aNormal)
{
  // x sits in the lowest byte, unlike the colour packers where the lowest byte holds the third
  // component. UnpackNormal depends on this order, and the top byte is filled with 255.
  return 0xFF000000u | locSignedByte(aNormal.z) << 16 | locSignedByte(aNormal.y) << 8 | locSignedByte(aNormal.x);
}

uint32_t KR_MathUtil::PackVector4(const KC_Vector4f& aVector)
{
  return locSignedByte(aVector.w) << 24 | locSignedByte(aVector.z) << 16 | locSignedByte(aVector.y) << 8 |
         locSignedByte(aVector.x);
}

uint32_t KR_MathUtil::PackVector4BGRA(const KC_Vector4f& aVector)
{
  // Same encoding as PackVector4 with x and z swapped, so it must be paired with
  // UnpackVector4BGRA. Mixing the pairs exchanges those two components.
  return locSignedByte(aVector.w) << 24 | locSignedByte(aVector.x) << 16 | locSignedByte(aVector.y) << 8 |
         locSignedByte(aVector.z);
}

int KR_MathUtil::PackSignedByte(float aValue)
{
  // Unlike the packing helpers, the result is not masked, so an input outside -1..1 gives a number
  // outside 0..255: 2 gives 382.
  return (int)((aValue * 0.5f + 0.5f) * 255.0f);
}

KC_Vector4f KR_MathUtil::UnpackColor(uint32_t aColor)
{
  return KC_Vector4f(locByte(aColor, 2) * locInverse255, locByte(aColor, 1) * locInverse255,
                     locByte(aColor, 0) * locInverse255, locByte(aColor, 3) * locInverse255);
}

KC_Vector3f KR_MathUtil::UnpackColorRGB(uint32_t aColor)
{
  return KC_Vector3f(locByte(aColor, 2) * locInverse255, locByte(aColor, 1) * locInverse255,
                     locByte(aColor, 0) * locInverse255);
}

KC_Vector3f KR_MathUtil::UnpackNormal(uint32_t aColor)
{
  return KC_Vector3f(locByte(aColor, 0) * locTwoOver255 - 1.0f, locByte(aColor, 1) * locTwoOver255 - 1.0f,
                     locByte(aColor, 2) * locTwoOver255 - 1.0f);
}

KC_Vector4f KR_MathUtil::UnpackVector4(uint32_t aColor)
{
  return KC_Vector4f(locByte(aColor, 0) * locInverse255 * 2.0f - 1.0f, locByte(aColor, 1) * locInverse255 * 2.0f - 1.0f,
                     locByte(aColor, 2) * locInverse255 * 2.0f - 1.0f, locByte(aColor, 3) * locInverse255 * 2.0f - 1.0f);
}

KC_Vector4f KR_MathUtil::UnpackVector4BGRA(uint32_t aColor)
{
  return KC_Vector4f(locByte(aColor, 2) * locInverse255 * 2.0f - 1.0f, locByte(aColor, 1) * locInverse255 * 2.0f - 1.0f,
                     locByte(aColor, 0) * locInverse255 * 2.0f - 1.0f, locByte(aColor, 3) * locInverse255 * 2.0f - 1.0f);
}

// ---- Transforms and planes ---------------------------------------------------------------------

void KR_MathUtil::RotateVector(const KC_Matrix44& aMatrix, KC_Vector3f& aVector)
{
  aVector = aMatrix.TransformVector(aVector);
}

void KR_MathUtil::TransformPoint(const KC_Matrix44& aMatrix, KC_Vector3f& aPoint)
{
  aPoint = aMatrix.TransformPoint(aPoint);
}

// Multiplies by the transpose, which undoes RotateVector only for a pure rotation. With a uniform
// scale of 2 in the matrix, a vector rotated and brought back ends up four times as long.
void KR_MathUtil::InverseRotate(const KC_Matrix44& aMatrix, KC_Vector3f& aVector)
{
  // The copy is needed because the source vector is also the destination.
  const KC_Vector3f locV = aVector;
  aVector.Set(aMatrix(0, 0) * locV.x + aMatrix(0, 1) * locV.y + aMatrix(0, 2) * locV.z,
              aMatrix(1, 0) * locV.x + aMatrix(1, 1) * locV.y + aMatrix(1, 2) * locV.z,
              aMatrix(2, 0) * locV.x + aMatrix(2, 1) * locV.y + aMatrix(2, 2) * locV.z);
}

void KR_MathUtil::InverseRotate(const KC_Matrix33& aMatrix, KC_Vector3f& aVector)
{
  const KC_Vector3f locV = aVector;
  aVector.Set(aMatrix[0].Dot(locV), aMatrix[1].Dot(locV), aMatrix[2].Dot(locV));
}

void KR_MathUtil::InverseTransformPoint(const KC_Matrix44& aMatrix, KC_Vector3f& aPoint)
{
  // The translation was applied last going forward, so it has to come off before the rotation is
  // undone.
  aPoint -= aMatrix.GetTranslation();
  InverseRotate(aMatrix, aPoint);
}

void KR_MathUtil::ProjectOnto(KC_Vector3f& anOut, const KC_Vector3f& aVector, const KC_Vector3f& anAxis)
{
  // Dividing by the squared axis length lets the axis have any length except zero: (3, 4, 0) onto
  // (2, 0, 0) gives a factor of 6/4 and the result (3, 0, 0).
  anOut = anAxis * (aVector.Dot(anAxis) / anAxis.Dot(anAxis));
}

void KR_MathUtil::MirrorAboutAxis(KC_Vector3f& anOut, const KC_Vector3f& aVector, const KC_Vector3f& aNormal)
{
  // Keeps the part along aNormal and flips the part across it, so (1, 1, 0) about (0, 1, 0)
  // becomes (-1, 1, 0). This is the negative of a bounce off a surface. aNormal must have unit
  // length.
  anOut = aNormal * (2.0f * aNormal.Dot(aVector)) - aVector;
}

// With row vectors, each clip coordinate is the dot product of the point and a matrix column, so w
// + x >= 0 and its siblings become planes directly in the space the matrix transforms from. The
// positive side is the inside.
void KR_MathUtil::GetFrustumPlanes(float somePlanes[6][4], const KC_Matrix44& aMatrix)
{
  // Plane k = column 3 + sign x column c.
  static const int locColumns[6] = {0, 0, 1, 1, 2, 2};
  static const float locSigns[6] = {-1.0f, 1.0f, 1.0f, -1.0f, -1.0f, 1.0f};
  for (int k = 0; k < 6; ++k)
  {
    for (int i = 0; i < 4; ++i)
      somePlanes[k][i] = aMatrix(i, 3) + locSigns[k] * aMatrix(i, locColumns[k]);
    const float locLength = std::sqrt(somePlanes[k][0] * somePlanes[k][0] + somePlanes[k][1] * somePlanes[k][1] +
                                      somePlanes[k][2] * somePlanes[k][2]);
    // Scales all four terms by the normal's length, so that plugging in a point yields a real
    // distance that can be compared with a radius.
    const float locScale = 1.0f / locLength;
    for (int i = 0; i < 4; ++i)
      somePlanes[k][i] *= locScale;
  }
}

// A conservative visibility test: it rejects only when both ends lie beyond the same plane. A
// segment passing outside a corner, with each end behind a different plane, is still reported as
// in the frustum.
bool KR_MathUtil::IsSegmentInFrustum(const float somePlanes[6][4], const KC_Vector3f& aP1, const KC_Vector3f& aP2,
                                     float aRadius1, float aRadius2)
{
  // The sum of both radii is applied at each end, so a segment with radii 1 and 2 is tested as if
  // it were 3 thick throughout.
  const float locRadius = aRadius1 + aRadius2;
  for (int k = 0; k < 6; ++k)
  {
    const float* locPlane = somePlanes[k];
    const float locD1 = locPlane[0] * aP1.x + locPlane[1] * aP1.y + locPlane[2] * aP1.z + locPlane[3];
    const float locD2 = locPlane[0] * aP2.x + locPlane[1] * aP2.y + locPlane[2] * aP2.z + locPlane[3];
    if (!(locD1 > -locRadius) && !(locD2 > -locRadius))
      return false;
  }
  return true;
}

bool KR_MathUtil::IsSegmentInsideFrustum(const float somePlanes[6][4], const KC_Vector3f& aP1, const KC_Vector3f& aP2,
                                         float aRadius1, float aRadius2)
{
  const float locRadius = aRadius1 + aRadius2;
  for (int k = 0; k < 6; ++k)
  {
    const float* locPlane = somePlanes[k];
    const float locD1 = locPlane[0] * aP1.x + locPlane[1] * aP1.y + locPlane[2] * aP1.z + locPlane[3];
    const float locD2 = locPlane[0] * aP2.x + locPlane[1] * aP2.y + locPlane[2] * aP2.z + locPlane[3];
    // Both ends must clear every plane by the full radius. The frustum is convex, so everything
    // between the two ends is then inside as well.
    if (!(locD1 > locRadius && locD2 > locRadius))
      return false;
  }
  return true;
}

// ---- Geometric queries ------------------------------------------------------------------------

void KR_MathUtil::GetTriangleNormal(KC_Vector3f& anOut, const KC_Vector3f& anA, const KC_Vector3f& aB,
                                    const KC_Vector3f& aC)
{
  const KC_Vector3f locCross = (anA - aB).Cross(anA - aC);
  // The tiny term keeps the divisor above zero, so a triangle without area yields a zero vector
  // instead of a division by zero. The order of the corners sets the sign: (0,0,0), (1,0,0),
  // (0,1,0) gives +z.
  const float locLength = std::sqrt(locCross.Length2() + 1e-30f);
  anOut = locCross * (1.0f / locLength);
}

void KR_MathUtil::GetTangentFrame(const KC_Vector3f& aP0, const KC_Vector3f& aP1, const KC_Vector3f& aP2, float aU0,
                                  float aV0, float aU1, float aV1, float aU2, float aV2, KC_Vector3f& aTangentOut,
                                  KC_Vector3f& aBinormalOut)
{
  const KC_Vector3f locE1 = aP1 - aP0;
  const KC_Vector3f locE2 = aP2 - aP0;
  const float locDu1 = aU1 - aU0;
  const float locDv1 = aV1 - aV0;
  const float locDu2 = aU2 - aU0;
  const float locDv2 = aV2 - aV0;
  // Solves edge = du * tangent + dv * binormal for both edges at once. The determinant turns
  // negative for mirrored texture coordinates, and its sign must be kept for the tangent to point
  // towards growing u.
  const float locDet = locDv2 * locDu1 - locDu2 * locDv1;
  // Without texture area there is no solution; a factor of 1 avoids dividing by zero and leaves
  // the unscaled edge combinations.
  const float locR = locDet != 0.0f ? 1.0f / locDet : 1.0f;
  aTangentOut = (locE1 * locDv2 - locE2 * locDv1) * locR;
  aBinormalOut = (locE2 * locDu1 - locE1 * locDu2) * locR;
  // Each vector is normalized separately. They are not made perpendicular to each other, so skewed
  // texture coordinates give a skewed frame.
  aTangentOut.NormalizeSafe();
  aBinormalOut.NormalizeSafe();
}

void KR_MathUtil::ClosestPointOnSegment(KC_Vector3f& anOut, const KC_Vector3f& anA, const KC_Vector3f& aB,
                                        const KC_Vector3f& aPoint)
{
  KC_Vector3f locDirection = aB - anA;
  const float locLength = locDirection.Length();
  // With a unit direction, locS below is measured in the same units as locLength. When both ends
  // coincide, the direction stays zero, locS is 0 and the result is anA.
  if (locLength > 0.0f)
    locDirection *= 1.0f / locLength;
  const float locS = locDirection.Dot(aPoint - anA);
  if (locS < 0.0f)
    anOut = anA;
  else if (locS > locLength)
    anOut = aB;
  else
    anOut = anA + locDirection * locS;
}

float KR_MathUtil::DistancePointToSegment(const KC_Vector3f& anA, const KC_Vector3f& aB, const KC_Vector3f& aPoint)
{
  KC_Vector3f locClosest;
  ClosestPointOnSegment(locClosest, anA, aB, aPoint);
  return (aPoint - locClosest).Length();
}

// Minimises |W + s*U - t*V| with s and t each limited to 0..1. Both are held as numerator and
// denominator until the end, so clamping needs no division; whenever one is clamped, the other is
// solved again for that fixed end.
float KR_MathUtil::DistanceSegmentToSegment(const KC_Vector3f& anA0, const KC_Vector3f& anA1, const KC_Vector3f& aB0,
                                            const KC_Vector3f& aB1)
{
  const KC_Vector3f locU = anA1 - anA0;
  const KC_Vector3f locV = aB1 - aB0;
  const KC_Vector3f locW = anA0 - aB0;
  const float locA = locU.Dot(locU);
  const float locB = locU.Dot(locV);
  const float locC = locV.Dot(locV);
  const float locD = locU.Dot(locW);
  const float locE = locV.Dot(locW);
  const float locDenominator = locA * locC - locB * locB;
  float locSN, locSD = locDenominator, locTN, locTD = locDenominator;
  // For nearly parallel lines the general solution would divide by almost nothing, so s is pinned
  // to the first segment's start and t is solved from there.
  if (locDenominator < 1e-8f)
  {
    locSN = 0.0f;
    locSD = 1.0f;
    locTN = locE;
    locTD = locC;
  }
  else
  {
    // Example: (0,0,0)-(1,0,0) against (2,0,1)-(2,0,3) gives s = 8/4, which is clamped to 1, and t
    // = -2/4, which is clamped to 0. The remaining gap is (-1, 0, -1), a distance of about 1.414.
    locSN = locB * locE - locC * locD;
    locTN = locA * locE - locB * locD;
    if (locSN < 0.0f)
    {
      locSN = 0.0f;
      locTN = locE;
      locTD = locC;
    }
    else if (locSN > locSD)
    {
      locSN = locSD;
      locTN = locE + locB;
      locTD = locC;
    }
  }
  if (locTN < 0.0f)
  {
    // t is held at the second segment's start, so s becomes -d/a. Setting locSN to locSD stands
    // for s = 1 whatever the denominator is.
    locTN = 0.0f;
    if (-locD < 0.0f)
      locSN = 0.0f;
    else if (-locD > locA)
      locSN = locSD;
    else
    {
      locSN = -locD;
      locSD = locA;
    }
  }
  else if (locTN > locTD)
  {
    // t is held at the second segment's end, which adds b to the numerator of s compared with the
    // case above.
    locTN = locTD;
    if (-locD + locB < 0.0f)
      locSN = 0.0f;
    else if (-locD + locB > locA)
      locSN = locSD;
    else
    {
      locSN = -locD + locB;
      locSD = locA;
    }
  }
  // A numerator close to zero gives 0 without dividing, which also avoids 0/0.
  const float locSC = std::fabs(locSN) < 1e-8f ? 0.0f : locSN / locSD;
  const float locTC = std::fabs(locTN) < 1e-8f ? 0.0f : locTN / locTD;
  const KC_Vector3f locDifference = locW + locU * locSC - locV * locTC;
  return locDifference.Length();
}

void KR_MathUtil::GetAxisNormal(KC_Vector3f& anOut, const KC_Vector3f& anAxis, const KC_Vector3f& aPoint)
{
  KC_Vector3f locClosest;
  // The axis is taken as the segment from anAxis to its negation, centred on the origin. A point
  // beyond either end therefore gets a direction away from that end, not straight out from the
  // axis.
  ClosestPointOnSegment(locClosest, anAxis, -anAxis, aPoint);
  anOut = aPoint - locClosest;
  anOut.NormalizeSafe();
}

bool KR_MathUtil::LineHitsTriangle(const KC_Vector3f& aP1, const KC_Vector3f& aP2, const KC_Vector3f& anA,
                                   const KC_Vector3f& aB, const KC_Vector3f& aC)
{
  KC_Vector3f locDummy;
  return LineVsTriangle(aP1, aP2, anA, aB, aC, locDummy);
}

// Solves for the two edge weights u and v and the line parameter. The parameter is not limited, so
// crossings before aP1 or past aP2 also return true; callers needing a segment must check that
// themselves, as locPickTriangle does. anOut is written only on success.
bool KR_MathUtil::LineVsTriangle(const KC_Vector3f& aP1, const KC_Vector3f& aP2, const KC_Vector3f& anA,
                                 const KC_Vector3f& aB, const KC_Vector3f& aC, KC_Vector3f& anOut)
{
  const KC_Vector3f locDirection = aP2 - aP1;
  const KC_Vector3f locE1 = aB - anA;
  const KC_Vector3f locE2 = aC - anA;
  const KC_Vector3f locP = locDirection.Cross(locE2);
  const float locDet = locE1.Dot(locP);
  if (std::fabs(locDet) < 1e-6f)
    return false;
  const float locInverse = 1.0f / locDet;
  const KC_Vector3f locT = aP1 - anA;
  const float locU = locT.Dot(locP) * locInverse;
  if (locU < 0.0f || locU > 1.0f)
    return false;
  const KC_Vector3f locQ = locT.Cross(locE1);
  const float locV = locDirection.Dot(locQ) * locInverse;
  if (locV < 0.0f || locU + locV > 1.0f)
    return false;
  const float locParameter = locE2.Dot(locQ) * locInverse;
  anOut = aP1 + locDirection * locParameter;
  return true;
}

bool KR_MathUtil::GetBarycentricCoords(const KC_Vector3f& anA, const KC_Vector3f& aB, const KC_Vector3f& aC,
                                       const KC_Vector3f& aPoint, float& anOutA, float& anOutB, float& anOutC)
{
  const KC_Plane locPlane(anA, aB, aC);
  // A degenerate triangle has no plane (a zero or undefined normal).
  if (!(locPlane.myNormal.Length2() > 0.5f))
    return false;
  // One plane stands on each edge, at right angles to the triangle. A corner's weight is the
  // point's distance from the opposite edge plane divided by the corner's own distance, so the
  // direction each plane faces cancels out.
  const KC_Plane locAB(anA, aB, anA + locPlane.myNormal);
  const KC_Plane locBC(aB, aC, aB + locPlane.myNormal);
  const KC_Plane locCA(aC, anA, aC + locPlane.myNormal);
  KC_Vector3f locProjected;
  // Moves the point along the normal onto the triangle's plane, so its height above the triangle
  // has no effect.
  if (!locPlane.IntersectLine(aPoint, locPlane.myNormal, locProjected))
    return false;
  const float locDivA = locBC.GetDistance(anA);
  const float locDivB = locCA.GetDistance(aB);
  const float locDivC = locAB.GetDistance(aC);
  if (locDivA == 0.0f || locDivB == 0.0f || locDivC == 0.0f)
    return false;
  // For corners (0,0,0), (1,0,0), (0,1,0) and the point (0.25, 0.25, 5), the weights are 0.5, 0.25
  // and 0.25. A point outside the triangle also returns true, with at least one negative weight.
  anOutA = locBC.GetDistance(locProjected) / locDivA;
  anOutB = locCA.GetDistance(locProjected) / locDivB;
  anOutC = locAB.GetDistance(locProjected) / locDivC;
  return true;
}

bool KR_MathUtil::LineVsHeight(const KC_Vector3f& aFrom, const KC_Vector3f& aThrough, float aHeight, KC_Vector3f& anOut)
{
  const KC_Vector3f locDelta = aThrough - aFrom;
  const KC_Vector3f locDirection = KM_LerpUtils::FastInverseSqrtScale(locDelta, locDelta.Length2());
  if (std::fabs(locDirection.y) < 1e-8f)
    return false;
  // The scale of locDirection cancels in this division, so its length need not be exact. The line
  // is infinite: from y = 10 through y = 8 to height 0 lands five deltas away, and a height above
  // 10 gives a point behind aFrom.
  anOut = aFrom + locDirection * ((aHeight - aFrom.y) / locDirection.y);
  return true;
}

bool KR_MathUtil::IsPointInRect(float anX, float aY, float aRectX, float aRectY, float aWidth, float aHeight)
{
  // All four edges are inclusive, so a point on the border shared by two adjacent rectangles
  // belongs to both.
  return aRectX <= anX && anX <= aRectX + aWidth && aRectY <= aY && aY <= aRectY + aHeight;
}

bool KR_MathUtil::RectsOverlap(const KC_Vector4f& aRectAXYWH, const KC_Vector4f& aRectBXYWH)
{
  KC_ASSERT(aRectAXYWH.z >= 0.0f && aRectAXYWH.w >= 0.0f);
  KC_ASSERT(aRectBXYWH.z >= 0.0f && aRectBXYWH.w >= 0.0f);
  // The shared extent on this axis: the smaller right edge minus the larger left edge. It is
  // negative when there is a gap and zero when the edges touch, which counts as overlap.
  const float locX = std::fmin(aRectAXYWH.x + aRectAXYWH.z, aRectBXYWH.x + aRectBXYWH.z) -
                     std::fmax(aRectAXYWH.x, aRectBXYWH.x);
  const float locY = std::fmin(aRectAXYWH.y + aRectAXYWH.w, aRectBXYWH.y + aRectBXYWH.w) -
                     std::fmax(aRectAXYWH.y, aRectBXYWH.y);
  return locX >= 0.0f && locY >= 0.0f;
}

// ---- Angles and views -------------------------------------------------------------------------

float KR_MathUtil::WrapDegrees(float aDegrees)
{
  // Exactly 360 is left as it is, so the result covers 0 to 360 with both ends included. -90
  // becomes 270.
  while (aDegrees > 360.0f)
    aDegrees -= 360.0f;
  while (aDegrees < 0.0f)
    aDegrees += 360.0f;
  return aDegrees;
}

void KR_MathUtil::GetDirectionFromAngles(KC_Vector3f& anOut, float aHeadingDegrees, float aPitchDegrees)
{
  // The half turn here and the minus signs below cancel for the heading: heading 0 looks along +z
  // and 90 along +x. A positive pitch points down.
  const float locHeading = WrapDegrees(aHeadingDegrees + 180.0f) * 0.017453292f;
  const float locPitch = aPitchDegrees * 0.017453292f;
  anOut.Set(-std::sin(locHeading) * std::cos(locPitch), -std::sin(locPitch),
            -std::cos(locHeading) * std::cos(locPitch));
  anOut.NormalizeSafe();
}

// Returns radians from 0 to two pi, whereas GetDirectionFromAngles takes degrees. The zero
// direction and sense agree: +z is 0 and +x is half pi.
float KR_MathUtil::GetHeading(const KC_Vector3f& aVector)
{
  KC_Vector3f locFlat(aVector.x, 0.0f, aVector.z);
  locFlat.NormalizeSafe();
  // Rounding can push a normalized component slightly past 1, for which acos has no result.
  const float locZ = std::fmax(-1.0f, std::fmin(1.0f, locFlat.z));
  const float locAngle = std::acos(locZ);
  // acos covers only half a turn, so directions with negative x take the other half: -x gives
  // three halves of pi.
  return locFlat.x >= 0.0f ? locAngle : 2.0f * locPi - locAngle;
}

float KR_MathUtil::GetPitch(const KC_Vector3f& aVector)
{
  KC_Vector3f locUnit = aVector;
  locUnit.NormalizeSafe();
  KC_Vector3f locFlat(locUnit.x, 0.0f, locUnit.z);
  // Directions steeper than about 75.5 degrees, straight up and down included, report a pitch of 0
  // because too little horizontal part is left to measure against.
  if (locFlat.Length() < 0.25f)
    return 0.0f;
  locFlat.Normalize();
  const float locDot = std::fmax(-1.0f, std::fmin(1.0f, locUnit.Dot(locFlat)));
  // Upward is negative, matching GetDirectionFromAngles: (0, 1, 1) gives minus a quarter pi.
  float locPitch = locUnit.y >= 0.0f ? -std::acos(locDot) : std::acos(locDot);
  const float locHalfPi = locPi * 0.5f;
  if (locPitch < -locHalfPi)
    locPitch = -locHalfPi;
  if (locPitch > locHalfPi)
    locPitch = locHalfPi;
  return locPitch;
}

void KR_MathUtil::WorldToScreen(KC_Vector2f& anOut, const KC_Vector3f& aPoint, const KR_View& aView)
{
  const KC_Vector4f locClip = aView.myViewProjection.Transform(KC_Vector4f(aPoint.x, aPoint.y, aPoint.z, 1.0f));
  // A point at or behind the eye plane is divided by 1, since a zero or negative w would blow up
  // or mirror its position.
  const float locW = locClip.w <= 0.0f ? 1.0f : locClip.w;
  float locX = locClip.x / locW * 0.5f + 0.5f;
  // Screen y runs downwards while clip y runs upwards: clip (1, 1) with w = 2 lands at (0.75,
  // 0.25). Because of the clamping below, an off-screen point comes out on the border and cannot
  // be told from one that really lies there.
  float locY = 1.0f - (locClip.y / locW * 0.5f + 0.5f);
  locX = std::fmax(0.0f, std::fmin(1.0f, locX));
  locY = std::fmax(0.0f, std::fmin(1.0f, locY));
  anOut.Set(locX, locY);
}

void KR_MathUtil::ScreenToWorldDirection(KC_Vector3f& anOut, const KC_Vector2f& aScreen, const KR_View& aView)
{
  const KR_Camera& locCamera = aView.myCamera;
  KC_Matrix44 locInverse;
  // Both diagonal terms are divisors below. Failure is reported as a zero vector, so callers have
  // to test the length before using the direction.
  if (!locCamera.myRenderProjection.GetInverse(locInverse) || std::fabs(locInverse(0, 0)) < 0.001f ||
      std::fabs(locInverse(1, 1)) < 0.001f)
  {
    anOut.Set(0.0f, 0.0f, 0.0f);
    return;
  }
  const float locLeft = float(locCamera.myViewportX);
  const float locTop = float(locCamera.myViewportY);
  const float locWidth = float(locCamera.myViewportWidth);
  const float locHeight = float(locCamera.myViewportHeight);
  const float locVX = ((locWidth * aScreen.x - locLeft + 5.0f) / locWidth - 0.5f) / locInverse(0, 0) * 2.0f;
  const float locVY =
    (1.0f / locWidth) * locHeight / locInverse(1, 1) * ((locHeight * aScreen.y - locTop + 4.0f) / locHeight - 0.5f) * -2.0f;
  const KC_Vector4f locView = locInverse.Transform(KC_Vector4f(locVX, locVY, 0.0f, 1.0f));
  anOut.Set(locView.x, locView.y, locView.z);
  // The view rotation takes world to view, so applying its transpose brings the direction back to
  // world space.
  InverseRotate(aView.myViewMatrix, anOut);
  if (anOut.Length() > 0.0f)
    anOut.Normalize();
}

float KR_MathUtil::Random()
{
  // The factor is 1/32767, so a KC_Rand value of 32767 comes out as about 1.
  return float(KC_Rand()) * 0.00003051851f;
}

void KR_MathUtil::UppercaseFourCC(char aCode[4])
{
  for (int i = 0; i < 4; ++i)
  {
    // The signed comparison leaves bytes from 0x80 up alone, because they are negative. Digits lie
    // below the limit, so "dxt1" becomes "DXT1".
    if ((signed char)aCode[i] > 0x60)
      aCode[i] = char(aCode[i] - 0x20);
  }
}

// ---- Projector and angles -----------------------------------------------------------------------

void KR_MathUtil::BuildProjectorMatrix(KC_Matrix44& aMatrix, const KC_Matrix44& anOther, float aFovX, float aFovY)
{
  // aMatrix is both input and output, so the combined placement is taken before anything is
  // written back. It must contain no scale, or the transposed inverse below does not hold.
  const KC_Matrix44 locPlaced = aMatrix * anOther;
  // The rigid inverse: transposed rotation, translation -(t . row j).
  KC_Matrix44 locInverse = KC_Matrix44::Identity();
  for (int i = 0; i < 3; ++i)
  {
    for (int j = 0; j < 3; ++j)
      locInverse(i, j) = locPlaced(j, i);
  }
  const KC_Vector3f locT = locPlaced.GetTranslation();
  for (int j = 0; j < 3; ++j)
    locInverse(3, j) = -(locT.x * locPlaced(j, 0) + locT.y * locPlaced(j, 1) + locT.z * locPlaced(j, 2));
  // The field of view is given in units of 90 degrees: 1 means a full angle of 90 and a factor of
  // 1. It must lie strictly between 0 and 2 for the factor to be finite and positive.
  const float locKX = 1.0f / std::tan(aFovX * 90.0f * 0.017453292f * 0.5f);
  const float locKY = 1.0f / std::tan(aFovY * 90.0f * 0.017453292f * 0.5f);
  // Projects and shifts into texture range in one step. w receives the local z, so at a field of
  // view of 1 the point (1, 0, 1) reaches u = 0.5 + 0.5 = 1 after the divide. The v scale is
  // negative because texture rows run downwards.
  const KC_Matrix44 locBias(0.5f * locKX, 0.0f, 0.0f, 0.0f,
                            0.0f, -0.5f * locKY, 0.0f, 0.0f,
                            0.5f, 0.5f, 1.501001f, 1.0f,
                            0.0f, 0.0f, -1.001001f, 0.0f);
  aMatrix = locInverse * locBias;
}

// Fills a 3x3 rotation row by row from radians. FitAnglesToMatrix reads single elements back by
// position (6 and 8, 7, 1 and 4), so the two must change together.
void KR_MathUtil::GetRotationFromAngles(const KC_Vector3f& someAngles, float someElementsOut[9])
{
  const float locCH = std::cos(someAngles.x), locSH = std::sin(someAngles.x);
  const float locCP = std::cos(someAngles.y), locSP = std::sin(someAngles.y);
  const float locCB = std::cos(someAngles.z), locSB = std::sin(someAngles.z);
  someElementsOut[0] = locCB * locCH + locSB * locSP * locSH;
  someElementsOut[1] = locSB * locCP;
  someElementsOut[2] = -locCB * locSH + locSB * locSP * locCH;
  someElementsOut[3] = -locSB * locCH + locCB * locSP * locSH;
  someElementsOut[4] = locCB * locCP;
  someElementsOut[5] = locSB * locSH + locCB * locSP * locCH;
  someElementsOut[6] = locCP * locSH;
  someElementsOut[7] = -locSP;
  someElementsOut[8] = locCP * locCH;
}

void KR_MathUtil::FitAnglesToMatrix(const KC_Vector3f* aPrevious, KC_Vector3f& anOut, const float someElements[9])
{
  // Keeps asin defined when rounding takes the element past 1 or -1.
  const float locClamped = std::fmax(-1.0f, std::fmin(1.0f, someElements[7]));
  const KC_Vector3f locDirect(std::atan2(someElements[6], someElements[8]), -std::asin(locClamped),
                              std::atan2(someElements[1], someElements[4]));
  // The direct solution is taken when there is no previous value or when each angle lies within 3
  // radians of it. Otherwise the same rotation may be described by angles nearer to the previous
  // ones, and the search below looks for them.
  if (!aPrevious || (std::fabs(locDirect.x - aPrevious->x) <= 3.0f && std::fabs(locDirect.y - aPrevious->y) <= 3.0f &&
                     std::fabs(locDirect.z - aPrevious->z) <= 3.0f))
  {
    anOut = locDirect;
    return;
  }
  KC_Vector3f locCenter = *aPrevious;
  float locStep = 0.8f;
  // Tries the 27 neighbours of the centre, moves to the best and shrinks the step by a quarter.
  // The steps add up to about 3.2 radians per axis, a little over half a turn, and the last one is
  // near 0.00001.
  for (int locRound = 0; locRound < 40; ++locRound, locStep *= 0.75f)
  {
    float locBestScore = -10.0f;
    KC_Vector3f locBest = locCenter;
    for (int i = -1; i <= 1; ++i)
    {
      for (int j = -1; j <= 1; ++j)
      {
        for (int k = -1; k <= 1; ++k)
        {
          const KC_Vector3f locCandidate(locCenter.x + i * locStep, locCenter.y + j * locStep,
                                         locCenter.z + k * locStep);
          float locElements[9];
          GetRotationFromAngles(locCandidate, locElements);
          float locScore = 0.0f;
          // The sum of products of two rotations is 3 when they are equal and never below -1, so
          // the starting score of -10 is always beaten. The unmoved centre is a candidate as well,
          // so a round does not lose ground.
          for (int e = 0; e < 9; ++e)
            locScore += locElements[e] * someElements[e];
          if (locScore > locBestScore)
          {
            locBestScore = locScore;
            locBest = locCandidate;
          }
        }
      }
    }
    locCenter = locBest;
  }
  anOut = locCenter;
}

// Takes angles rather than a matrix: it rebuilds the rotation and picks an equivalent description
// close to aPrevious. aPrevious is read again after anOut is written, so the two must be separate
// objects.
void KR_MathUtil::GetAnglesFromMatrix(const KC_Vector3f& someAngles, const KC_Vector3f& aPrevious, KC_Vector3f& anOut)
{
  float locElements[9];
  GetRotationFromAngles(someAngles, locElements);
  FitAnglesToMatrix(&aPrevious, anOut, locElements);
  const float locTwoPi = 2.0f * locPi;
  for (int i = 0; i < 3; ++i)
  {
    // Whole turns leave the rotation unchanged. With a previous angle of 0, a fitted 3.18 becomes
    // about -3.10, keeping each step within half a turn.
    while (anOut[i] - aPrevious[i] > locPi)
      anOut[i] -= locTwoPi;
    while (anOut[i] - aPrevious[i] < -locPi)
      anOut[i] += locTwoPi;
  }
}

// ---- Picking ------------------------------------------------------------------------------

void KR_MathUtil::SetPickIgnoreFlags(uint32_t aMask)
{
  locPickIgnoreFlags.store(aMask);
}

uint32_t KR_MathUtil::GetPickIgnoreFlags()
{
  return locPickIgnoreFlags.load();
}

// Returns the nearest front-facing crossing, or the first in index order when aStopAtFirstFlag is
// set. The outputs stay untouched on a miss. aMatrix may be null, in which case vertices are used
// as stored and the segment must be in their space.
bool KR_MathUtil::LineVsTriangleList(const KC_Vector3f& aStart, const KC_Vector3f& anEnd, const uint8_t* someVertices,
                                     int aStride, const uint16_t* someIndices, int anIndexCount,
                                     const KC_Matrix44* aMatrix, bool aStopAtFirstFlag, KC_Vector3f& aPointOut,
                                     KC_Vector3f& aNormalOut)
{
  float locBest = 1e15f;
  bool locAnyHit = false;
  // Leftover indices that do not fill a triangle are ignored.
  for (int t = 0; t + 2 < anIndexCount; t += 3)
  {
    KC_Vector3f locP[3];
    for (int c = 0; c < 3; ++c)
    {
      locP[c] = locReadPosition(someVertices, aStride, someIndices[t + c]);
      if (aMatrix)
        locP[c] = aMatrix->TransformPoint(locP[c]);
    }
    KC_Vector3f locHit, locNormal;
    if (!locPickTriangle(aStart, anEnd, locP[0], locP[1], locP[2], locHit, locNormal))
      continue;
    const float locDistance = (locHit - aStart).Length();
    // A triangle at exactly the same distance replaces the earlier one.
    if (locDistance > locBest)
      continue;
    locBest = locDistance;
    aPointOut = locHit;
    aNormalOut = locNormal;
    locAnyHit = true;
    if (aStopAtFirstFlag)
      break;
  }
  return locAnyHit;
}

bool KR_MathUtil::LineVsSkinnedTriangleList(const KC_Vector3f& aStart, const KC_Vector3f& anEnd,
                                            const uint8_t* someVertices, int aStride, uint32_t aFormat,
                                            const uint16_t* someIndices, int anIndexCount,
                                            const KC_Matrix44* someBones, int aNumBones, bool aStopAtFirstFlag,
                                            KC_Vector3f& aPointOut, KC_Vector3f& aNormalOut)
{
  const int locIndexOffset = KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_BONEINDICES, aFormat);
  if (KR_Vertex::GetNumWeights(aFormat) > 0 || locIndexOffset < 0)
  {
    // Only one bone per vertex is supported.
    KC_ASSERT(false);
    return false;
  }
  float locBest = 1e15f;
  bool locAnyHit = false;
  for (int t = 0; t + 2 < anIndexCount; t += 3)
  {
    KC_Vector3f locP[3];
    bool locValid = true;
    for (int c = 0; c < 3; ++c)
    {
      const int locVertex = someIndices[t + c];
      // The first byte of the bone-index member selects the matrix. It counts from the start of
      // someBones, not from the object's first part.
      const int locBone = someVertices[(size_t)aStride * (size_t)locVertex + (size_t)locIndexOffset];
      // One corner with an index beyond the supplied matrices drops the whole triangle, since its
      // position could not be computed.
      if (locBone >= aNumBones)
      {
        locValid = false;
        break;
      }
      locP[c] = someBones[locBone].TransformPoint(locReadPosition(someVertices, aStride, locVertex));
    }
    KC_Vector3f locHit, locNormal;
    if (!locValid || !locPickTriangle(aStart, anEnd, locP[0], locP[1], locP[2], locHit, locNormal))
      continue;
    const float locDistance = (locHit - aStart).Length();
    if (locDistance > locBest)
      continue;
    locBest = locDistance;
    aPointOut = locHit;
    aNormalOut = locNormal;
    locAnyHit = true;
    if (aStopAtFirstFlag)
      break;
  }
  return locAnyHit;
}

bool KR_MathUtil::LineVsMainObject(KR_MainObject& anObject, const KC_Vector3f& aStart, const KC_Vector3f& aDelta,
                                   bool aStopAtFirstFlag, KC_Vector3f& aPositionOut, KC_Vector3f& aNormalOut)
{
  const KC_Vector3f locEnd = aStart + aDelta;
  // Cheap rejection first: if the segment stays farther from the object's position than its
  // radius, no part is examined and Update is not called.
  if (anObject.GetRadius(true) < DistancePointToSegment(aStart, locEnd, anObject.GetPosition()))
    return false;
  anObject.Update(1);
  // Read once, so that a change of the mask during the scan cannot treat the parts of one pick
  // differently.
  const uint32_t locIgnore = locPickIgnoreFlags.load();
  const int locNumParts = anObject.GetNumBones();
  float locBest = 1e15f;
  bool locAnyHit = false;
  KC_GrowingArray<KC_Matrix44> locRun(0, 32, false);
  for (int b = 0; b < locNumParts; ++b)
  {
    KR_Mesh* locMesh = anObject.GetChildMesh(b);
    const int locGroup = anObject.GetChildBoneGroupId(b);
    if (!locMesh || !locMesh->myVerts || !locMesh->myIndices || locMesh->myNumTotalIndices < 3 ||
        (locMesh->myFlags & locIgnore) || !anObject.IsChildVisible(b))
      continue;
    // Parts of one bone group must be neighbours and at least two in number, because the run
    // search below walks back only over adjacent parts.
    KC_ASSERT_TEXT(locGroup < 0 || ((b > 0 && locGroup == anObject.GetChildBoneGroupId(b - 1)) ||
                                    (b < locNumParts - 1 && locGroup == anObject.GetChildBoneGroupId(b + 1))),
                   "tbon->myBoneGroupId<0 || ((b>0 && tbon->myBoneGroupId == tbon[-1].myBoneGroupId) || "
                   "(b<tobj->myNumBones - 1 && tbon->myBoneGroupId == tbon[1].myBoneGroupId))");
    KC_Vector3f locHit, locNormal;
    bool locHitFlag = false;
    if (locGroup >= 0)
    {
      // A group is tested once, at its last part and with that part's mesh. With group ids -1, 4,
      // 4, 4, -1, parts 1 and 2 are skipped here, and part 3 walks back to part 1 and gathers
      // three matrices.
      if (b < locNumParts - 1 && anObject.GetChildBoneGroupId(b + 1) == locGroup)
        continue;
      int locFirst = b;
      while (locFirst > 0 && anObject.GetChildBoneGroupId(locFirst - 1) == locGroup)
        --locFirst;
      locRun.RemoveAll();
      // The matrices are added in part order, so bone byte 0 in a vertex refers to the first part
      // of the run.
      for (int i = locFirst; i <= b; ++i)
        locRun.Add(anObject.GetBoneMatrix(i));
      locHitFlag = LineVsSkinnedTriangleList(aStart, locEnd, locMesh->myVerts, locMesh->myVertexSize,
                                             locMesh->myVertexFormat, locMesh->myIndices, locMesh->myNumTotalIndices,
                                             locRun.GetBuffer(), b - locFirst + 1, aStopAtFirstFlag, locHit, locNormal);
    }
    else
    {
      const KC_Matrix44& locWorld = anObject.GetBoneMatrix(b);
      // The sphere is centred on the part's origin and the radius is used unscaled.
      if (DistancePointToSegment(aStart, locEnd, locWorld.GetTranslation()) > locMesh->myRadius)
        continue;
      locHitFlag = LineVsTriangleList(aStart, locEnd, locMesh->myVerts, locMesh->myVertexSize, locMesh->myIndices,
                                      locMesh->myNumTotalIndices, &locWorld, aStopAtFirstFlag, locHit, locNormal);
    }
    if (!locHitFlag)
      continue;
    const float locDistance = (locHit - aStart).Length();
    // Distances are measured in world space, so results of different parts compare directly. On a
    // tie the earlier part is kept.
    if (locDistance < locBest)
    {
      locBest = locDistance;
      aPositionOut = locHit;
      aNormalOut = locNormal;
      locAnyHit = true;
    }
    if (aStopAtFirstFlag)
      return true;
  }
  return locAnyHit;
}

// Changes the vertex data in place, so repeated calls add up. The result is true even when parts
// were skipped.
bool KR_MathUtil::OffsetMeshVerts(KR_MainObject& anObject, const KC_Vector3f& anOffset)
{
  for (int b = 0; b < anObject.GetNumBones(); ++b)
  {
    KR_Mesh* locMesh = anObject.GetChildMesh(b);
    if (!locMesh)
      continue;
    if (anObject.GetChildBoneGroupId(b) >= 0)
    {
      KC_Debug::InternalPosTracer(2, __FILE__, "KR_MathUtil::OffsetMeshVerts", __LINE__)(
        "TECHTEAM: OffsetMeshVerts in skinned mesh, will not offset.");
      continue;
    }
    // The first twelve bytes of each vertex are rewritten as a position below; without this check,
    // a format lacking one would have other data overwritten.
    if (!KR_Vertex::HasPosition(locMesh->myVertexFormat))
    {
      KC_Debug::InternalPosTracer(2, __FILE__, "KR_MathUtil::OffsetMeshVerts", __LINE__)(
        "TECHTEAM: OffsetMeshVerts, no position data to offset.");
      continue;
    }
    uint8_t* locVertices = locMesh->GetVerts();
    if (!locVertices)
    {
      KC_ASSERT(0);
      KC_Debug::InternalPosTracer(2, __FILE__, "KR_MathUtil::OffsetMeshVerts", __LINE__)(
        "TECHTEAM: OffsetMeshVerts called and myVerts==NULL. Mesh: %s", locMesh->myName.GetString());
      continue;
    }
    for (int i = 0; i < locMesh->myNumTotalVerts; ++i)
    {
      float locPosition[3];
      uint8_t* locVertex = locVertices + (size_t)locMesh->myVertexSize * (size_t)i;
      memcpy(locPosition, locVertex, sizeof(locPosition));
      locPosition[0] += anOffset.x;
      locPosition[1] += anOffset.y;
      locPosition[2] += anOffset.z;
      memcpy(locVertex, locPosition, sizeof(locPosition));
    }
  }
  // Runs once after the loop, whichever parts were changed.
  anObject.myMatrix.SetTranslation(anObject.GetPosition() + anOffset);
  return true;
}
