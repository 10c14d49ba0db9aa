/*
 * Checks the static helpers of KR_MathUtil: colour packing, transforms, frustum and screen
 * mapping, distance and intersection queries, angle conversion, and picking and offsetting the
 * meshes of a KR_MainObject. Where a result is hard to state by hand, a test writes a short numpy
 * script, runs it through KR_RunPython and compares the numbers that KR_ParseNumbers returns, in
 * the order the script prints them. The scripts use row vectors, so a point is multiplied from the
 * left and translation sits in the last row. The picking tests build their objects in memory, and
 * the pick ignore flags they set are shared by later calls.
 */
#include "kr_math.h"

#include "kc_misc.h"
#include "kr_mainobject.h"
#include "kr_mesh.h"
#include "kr_templateobject.h"
#include "kr_testrender.h"
#include "kr_vertex.h"
#include "kr_view.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>

namespace
{
  // Writes the matrix as numpy source. The 16 values go out in storage order, so a stored row
  // becomes a numpy row. Callers set nine digits on their own streams as well, since that is
  // enough to restore a float exactly.
  std::string locMatrixText(const KC_Matrix44& aMatrix)
  {
    std::ostringstream locText;
    locText.precision(9);
    locText << "np.array([";
    for (int i = 0; i < 16; ++i)
      locText << (i ? "," : "") << aMatrix.GetData()[i];
    locText << "], dtype=np.float64).reshape(4, 4)";
    return locText.str();
  }

  // Index 0 is the lowest byte, whatever the byte order of the machine: locByte(0x80FF4000, 1)
  // gives 0x40.
  uint8_t locByte(uint32_t aValue, int anIndex)
  {
    return uint8_t(aValue >> (8 * anIndex));
  }
}

// ---- Colours -----------------------------------------------------------------------------------

TEST(KR_MathUtilTest, PackingTruncatesAndStoresBlueFirst)
{
  struct Case
  {
    uint32_t myValue;
    uint8_t myBytes[4];
  };
  // Signed inputs map from -1..1 to 0..255 and the fraction is dropped: 0 becomes 127.5 and then
  // 127, and 0.5 becomes 191.25 and then 191. Byte order differs by function: the colour calls and
  // PackVector4BGRA put z (blue) in the lowest byte, while PackNormal and PackVector4 put x there.
  // PackNormal and PackColorRGB have no fourth input and fill the top byte with 255.
  const Case locCases[] = {
    {KR_MathUtil::PackNormal(KC_Vector3f(0, 0, 1)), {127, 127, 255, 255}},
    {KR_MathUtil::PackNormal(KC_Vector3f(-1, 1, 0)), {0, 255, 127, 255}},
    {KR_MathUtil::PackColor(KC_Vector4f(1.0f, 0.5f, 0.0f, 1.0f)), {0, 127, 255, 255}},
    {KR_MathUtil::PackColorRGB(KC_Vector3f(0.2f, 0.4f, 0.6f)), {153, 102, 51, 255}},
    {KR_MathUtil::PackVector4(KC_Vector4f(-1.0f, 0.0f, 0.5f, 1.0f)), {0, 127, 191, 255}},
    {KR_MathUtil::PackVector4BGRA(KC_Vector4f(-1.0f, 0.0f, 0.5f, 1.0f)), {191, 127, 0, 255}},
  };
  for (size_t i = 0; i < sizeof(locCases) / sizeof(locCases[0]); ++i)
  {
    for (int b = 0; b < 4; ++b)
      EXPECT_EQ(locByte(locCases[i].myValue, b), locCases[i].myBytes[b]) << "case " << i << " byte " << b;
  }
  EXPECT_EQ(KR_MathUtil::PackSignedByte(0.0f), 127);
  EXPECT_EQ(KR_MathUtil::PackSignedByte(-1.0f), 0);
}

// The constants are chosen so that each byte shows where it lands. In 0x80FF4000 the red byte is
// FF, green is 0x40 = 64, blue is 0 and alpha is 0x80 = 128.
TEST(KR_MathUtilTest, UnpackingUsesTheStoredScaleFactors)
{
  const KC_Vector3f locNormal = KR_MathUtil::UnpackNormal(0x007F00FFu);
  EXPECT_NEAR(locNormal.x, 1.0f, 1e-6f);
  EXPECT_NEAR(locNormal.y, -1.0f, 1e-6f);
  // Byte 127 does not come back as 0: 127 * 2 / 255 - 1 is about -0.0039, the price of truncating
  // when packing.
  EXPECT_NEAR(locNormal.z, -0.0039215f, 1e-6f);
  const KC_Vector4f locColor = KR_MathUtil::UnpackColor(0x80FF4000u);
  EXPECT_NEAR(locColor.x, 1.0f, 1e-6f);
  EXPECT_NEAR(locColor.y, 64 * 0.003921569f, 1e-7f);
  EXPECT_EQ(locColor.z, 0.0f);
  EXPECT_NEAR(locColor.w, 128 * 0.003921569f, 1e-7f);
  const KC_Vector3f locRGB = KR_MathUtil::UnpackColorRGB(0x80FF4000u);
  EXPECT_NEAR(locRGB.x, 1.0f, 1e-6f);
  const KC_Vector4f locVector = KR_MathUtil::UnpackVector4(0xFF0000FFu);
  EXPECT_NEAR(locVector.x, 1.0f, 1e-6f);
  EXPECT_NEAR(locVector.y, -1.0f, 1e-6f);
  EXPECT_NEAR(locVector.w, 1.0f, 1e-6f);
  const KC_Vector4f locBGRA = KR_MathUtil::UnpackVector4BGRA(0xFF0000FFu);
  EXPECT_NEAR(locBGRA.x, -1.0f, 1e-6f);
  EXPECT_NEAR(locBGRA.z, 1.0f, 1e-6f);
  // Round trips of unit normals stay within one step.
  for (float locAngle = 0.0f; locAngle < 6.28f; locAngle += 0.37f)
  {
    // The factors 0.6 and 0.8 keep the vector at unit length, since 0.36 + 0.64 = 1.
    const KC_Vector3f locIn(std::cos(locAngle), std::sin(locAngle) * 0.6f, std::sin(locAngle) * 0.8f);
    const KC_Vector3f locOut = KR_MathUtil::UnpackNormal(KR_MathUtil::PackNormal(locIn));
    // One packed step is 2/255, because 255 steps span the range from -1 to 1.
    EXPECT_NEAR(locOut.x, locIn.x, 2.0f / 255.0f);
    EXPECT_NEAR(locOut.y, locIn.y, 2.0f / 255.0f);
    EXPECT_NEAR(locOut.z, locIn.z, 2.0f / 255.0f);
  }
}

// ---- Transforms, frusta and views ----------------------------------------------------------------

TEST(KR_MathUtilTest, FrustumPlanesAndScreenPointsMatchNumpy)
{
  KR_View locView(nullptr);
  const float locC = std::cos(0.4f), locS = std::sin(0.4f);
  // The camera is turned by 0.4 about the y axis and stands at (2, 1, -3). The matrix and the near
  // and far distances are set before BeginFrame, and the view projection is read after it.
  locView.myCamera.myMatrix = KC_Matrix44(locC, 0, -locS, 0, 0, 1, 0, 0, locS, 0, locC, 0, 2, 1, -3, 1);
  locView.myCamera.SetNearFar(0.5f, 200.0f);
  locView.BeginFrame(false, 0);
  float locPlanes[6][4];
  KR_MathUtil::GetFrustumPlanes(locPlanes, locView.myViewProjection);
  // The fourth point lies behind the camera, so it is the one for the script's w <= 0 branch,
  // which divides by 1 instead. The second and third lie far to the side and above, where the
  // result is clamped to 0..1.
  const float locPoints[][3] = {{2, 1, 10}, {-50, 3, 20}, {10, 80, 5}, {3, 0, -30}, {2.5f, 1.2f, 1.0f}};
  std::ostringstream locScript;
  locScript.precision(9);
  // With row vectors, clip x, y, z and w are the products with columns 0 to 3. The condition x <=
  // w therefore gives the plane c3 - c0, and x >= -w gives c3 + c0. Dividing by the length of the
  // first three numbers makes the plane value a distance in world units. Screen y is flipped, so 0
  // is the top edge.
  locScript << "import numpy as np\nm = " << locMatrixText(locView.myViewProjection) << "\n"
            << "c = [m[:, j] for j in range(4)]\n"
               "planes = [c[3] - c[0], c[3] + c[0], c[3] + c[1], c[3] - c[1], c[3] - c[2], c[3] + c[2]]\n"
               "for p in planes:\n"
               "    print(' '.join('%.9g' % v for v in p / np.linalg.norm(p[:3])))\n"
               "for q in [";
  for (const auto& locPoint : locPoints)
    locScript << "(" << locPoint[0] << "," << locPoint[1] << "," << locPoint[2] << "),";
  locScript << "]:\n"
               "    x, y, z, w = np.array([q[0], q[1], q[2], 1.0]) @ m\n"
               "    if w <= 0: w = 1.0\n"
               "    print('%.9g %.9g' % (min(max(x / w * 0.5 + 0.5, 0), 1), min(max(1 - (y / w * 0.5 + 0.5), 0), 1)))\n";
  const std::vector<double> locExpected = KR_ParseNumbers(KR_RunPython(locScript.str()));
  // Six planes of four numbers come first, then five points of two, so the point results start at
  // index 24.
  ASSERT_EQ(locExpected.size(), 24u + 10u);
  for (int k = 0; k < 6; ++k)
    for (int i = 0; i < 4; ++i)
      EXPECT_NEAR(locPlanes[k][i], locExpected[(size_t)(4 * k + i)], 1e-4 * (1 + std::fabs(locExpected[(size_t)(4 * k + i)])))
        << "plane " << k;
  for (size_t p = 0; p < 5; ++p)
  {
    KC_Vector2f locScreen;
    KR_MathUtil::WorldToScreen(locScreen, KC_Vector3f(locPoints[p][0], locPoints[p][1], locPoints[p][2]), locView);
    EXPECT_NEAR(locScreen.x, locExpected[24 + 2 * p], 1e-5) << p;
    EXPECT_NEAR(locScreen.y, locExpected[25 + 2 * p], 1e-5) << p;
  }
  // Segment tests against the planes: one inside, one crossing, one behind.
  const KC_Vector3f locInside(2.0f, 1.0f, 10.0f);
  // The camera's view direction is its local z axis turned into world space. A point 20 units
  // along it lies between the near distance 0.5 and the far distance 200, and one 20 units back is
  // outside.
  KC_Vector3f locForward(0, 0, 1);
  KR_MathUtil::RotateVector(locView.myCamera.myMatrix, locForward);
  const KC_Vector3f locCamera = locView.myCamera.myMatrix.GetTranslation();
  const KC_Vector3f locAhead = locCamera + locForward * 20.0f;
  const KC_Vector3f locBehind = locCamera - locForward * 20.0f;
  EXPECT_TRUE(KR_MathUtil::IsSegmentInFrustum(locPlanes, locAhead, locAhead + KC_Vector3f(0.1f, 0, 0), 0, 0));
  EXPECT_TRUE(KR_MathUtil::IsSegmentInsideFrustum(locPlanes, locAhead, locAhead + KC_Vector3f(0.1f, 0, 0), 0.1f, 0));
  EXPECT_FALSE(KR_MathUtil::IsSegmentInFrustum(locPlanes, locBehind, locBehind - locForward, 0.1f, 0.1f));
  // The same crossing segment separates the two tests: IsSegmentInFrustum accepts a segment that
  // is partly inside, IsSegmentInsideFrustum wants all of it.
  EXPECT_TRUE(KR_MathUtil::IsSegmentInFrustum(locPlanes, locBehind, locAhead, 0, 0));
  EXPECT_FALSE(KR_MathUtil::IsSegmentInsideFrustum(locPlanes, locBehind, locAhead, 0, 0));
  (void)locInside;
  locView.EndFrame(false);
}

TEST(KR_MathUtilTest, ScreenCentreLooksAlongTheCamera)
{
  KR_View locView(nullptr);
  const float locC = std::cos(0.9f), locS = std::sin(0.9f);
  // The third row of the matrix is the view direction, (sin 0.9, 0, cos 0.9), which is what the
  // centre of the screen must map to.
  locView.myCamera.myMatrix = KC_Matrix44(locC, 0, -locS, 0, 0, 1, 0, 0, locS, 0, locC, 0, 0, 0, 0, 1);
  locView.BeginFrame(false, 0);
  // The pixel offsets move the centre by 5 and 4 pixels; take them back out.
  const float locW = float(locView.myCamera.myViewportWidth), locH = float(locView.myCamera.myViewportHeight);
  KC_Vector3f locDirection;
  KR_MathUtil::ScreenToWorldDirection(locDirection, KC_Vector2f(0.5f - 5.0f / locW, 0.5f - 4.0f / locH), locView);
  EXPECT_NEAR(locDirection.x, locS, 1e-4f);
  EXPECT_NEAR(locDirection.y, 0.0f, 1e-4f);
  EXPECT_NEAR(locDirection.z, locC, 1e-4f);
  locView.EndFrame(false);
}

TEST(KR_MathUtilTest, RigidInversesAndSmallVectorHelpers)
{
  const float locC = std::cos(1.1f), locS = std::sin(1.1f);
  // A rotation about z with a translation and no scale, so going forward and back must restore the
  // point.
  const KC_Matrix44 locMatrix(locC, locS, 0, 0, -locS, locC, 0, 0, 0, 0, 1, 0, 4, -2, 7, 1);
  KC_Vector3f locPoint(1.5f, -3.0f, 2.0f);
  const KC_Vector3f locOriginal = locPoint;
  KR_MathUtil::TransformPoint(locMatrix, locPoint);
  KR_MathUtil::InverseTransformPoint(locMatrix, locPoint);
  EXPECT_NEAR(locPoint.x, locOriginal.x, 1e-5f);
  EXPECT_NEAR(locPoint.y, locOriginal.y, 1e-5f);
  EXPECT_NEAR(locPoint.z, locOriginal.z, 1e-5f);
  // Directions ignore the translation of (4, -2, 7); had it been added on the way out, the 3x3
  // inverse could not take it off again.
  KC_Vector3f locVector(1, 0, 0);
  KR_MathUtil::RotateVector(locMatrix, locVector);
  KR_MathUtil::InverseRotate(locMatrix.GetMatrix33(), locVector);
  EXPECT_NEAR(locVector.x, 1.0f, 1e-6f);
  KC_Vector3f locOut;
  // The axis need not have unit length: the dot product 8 is divided by the squared length 4, and
  // 2 * (0, 2, 0) gives (0, 4, 0).
  KR_MathUtil::ProjectOnto(locOut, KC_Vector3f(3, 4, 5), KC_Vector3f(0, 2, 0));
  EXPECT_EQ(locOut, KC_Vector3f(0, 4, 0));
  // The part along the axis stays and the rest changes sign: 2 * (0, 1, 0) - (1, 1, 0) = (-1, 1,
  // 0).
  KR_MathUtil::MirrorAboutAxis(locOut, KC_Vector3f(1, 1, 0), KC_Vector3f(0, 1, 0));
  EXPECT_EQ(locOut, KC_Vector3f(-1, 1, 0));
}

// ---- Geometric queries --------------------------------------------------------------------

TEST(KR_MathUtilTest, TriangleNormalsAndTangentFrames)
{
  KC_Vector3f locNormal;
  // Three equal corners have no normal; the result must be the zero vector and not a division by
  // zero.
  KR_MathUtil::GetTriangleNormal(locNormal, KC_Vector3f(1, 1, 1), KC_Vector3f(1, 1, 1), KC_Vector3f(1, 1, 1));
  EXPECT_EQ(locNormal, KC_Vector3f(0, 0, 0));
  // (a - b) x (a - c): this winding gives -y.
  KR_MathUtil::GetTriangleNormal(locNormal, KC_Vector3f(0, 0, 0), KC_Vector3f(1, 0, 0), KC_Vector3f(0, 0, 1));
  EXPECT_NEAR(locNormal.y, -1.0f, 1e-6f);
  KC_Vector3f locTangent, locBinormal;
  // After the three corners come their texture coordinates in pairs: (0, 0), (1, 0), (0, 1). The
  // first coordinate grows along the edge to (2, 0, 0), so the tangent is +x, and the second grows
  // along z. Both results have unit length although the edges are 2 and 3 long.
  KR_MathUtil::GetTangentFrame(KC_Vector3f(0, 0, 0), KC_Vector3f(2, 0, 0), KC_Vector3f(0, 0, 3), 0, 0, 1, 0, 0, 1,
                               locTangent, locBinormal);
  EXPECT_NEAR(locTangent.x, 1.0f, 1e-6f);
  EXPECT_NEAR(locBinormal.z, 1.0f, 1e-6f);
  // Mirrored texture coordinates flip the tangent.
  KR_MathUtil::GetTangentFrame(KC_Vector3f(0, 0, 0), KC_Vector3f(2, 0, 0), KC_Vector3f(0, 0, 3), 0, 0, -1, 0, 0, 1,
                               locTangent, locBinormal);
  // The second corner now has -1 as its first coordinate, so that coordinate grows towards -x.
  EXPECT_NEAR(locTangent.x, -1.0f, 1e-6f);
}

// The expected distance is the smallest one between 1201 sample points on each segment. It can
// only be too large, and by very little, because the longest segment here is about 6.2 units and
// its samples lie about 0.005 apart; hence the tolerance of 5e-3.
TEST(KR_MathUtilTest, SegmentDistancesAgainstABruteForceSearch)
{
  struct Case
  {
    KC_Vector3f myA0, myA1, myB0, myB1;
  };
  // In order: parallel segments, two that cross at right angles 3 apart, a pair whose nearest
  // points are end points, a general skew pair, and one segment shrunk to a point, which must not
  // divide by its zero length.
  const Case locCases[] = {
    {KC_Vector3f(0, 0, 0), KC_Vector3f(1, 0, 0), KC_Vector3f(0, 1, 1), KC_Vector3f(1, 1, 1)},
    {KC_Vector3f(0, 0, 0), KC_Vector3f(4, 0, 0), KC_Vector3f(2, -1, 3), KC_Vector3f(2, 1, 3)},
    {KC_Vector3f(0, 0, 0), KC_Vector3f(1, 1, 0), KC_Vector3f(3, 3, 0), KC_Vector3f(5, 2, 1)},
    {KC_Vector3f(-1, 2, 0), KC_Vector3f(3, -1, 2), KC_Vector3f(0, 0, -2), KC_Vector3f(1, 1, 4)},
    {KC_Vector3f(1, 1, 1), KC_Vector3f(1, 1, 1), KC_Vector3f(0, 0, 0), KC_Vector3f(2, 0, 0)},
  };
  std::ostringstream locScript;
  locScript << "import numpy as np\nt = np.linspace(0, 1, 1201)\n";
  for (const Case& c : locCases)
  {
    locScript << "a0, a1, b0, b1 = [np.array(v, dtype=float) for v in [(" << c.myA0.x << "," << c.myA0.y << ","
              << c.myA0.z << "),(" << c.myA1.x << "," << c.myA1.y << "," << c.myA1.z << "),(" << c.myB0.x << ","
              << c.myB0.y << "," << c.myB0.z << "),(" << c.myB1.x << "," << c.myB1.y << "," << c.myB1.z << ")]]\n"
              << "pa = a0 + np.outer(t, a1 - a0)\npb = b0 + np.outer(t, b1 - b0)\n"
                 "d = np.linalg.norm(pa[:, None, :] - pb[None, :, :], axis=2)\nprint('%.9g' % d.min())\n";
  }
  // One Python run answers for all cases and prints one number per case.
  const std::vector<double> locExpected = KR_ParseNumbers(KR_RunPython(locScript.str()));
  ASSERT_EQ(locExpected.size(), sizeof(locCases) / sizeof(locCases[0]));
  for (size_t i = 0; i < locExpected.size(); ++i)
  {
    const Case& c = locCases[i];
    EXPECT_NEAR(KR_MathUtil::DistanceSegmentToSegment(c.myA0, c.myA1, c.myB0, c.myB1), locExpected[i], 5e-3) << i;
  }
  // Point to segment: before, on and past the ends, and a zero-length segment.
  EXPECT_FLOAT_EQ(KR_MathUtil::DistancePointToSegment(KC_Vector3f(0, 0, 0), KC_Vector3f(2, 0, 0), KC_Vector3f(-3, 4, 0)), 5.0f);
  EXPECT_FLOAT_EQ(KR_MathUtil::DistancePointToSegment(KC_Vector3f(0, 0, 0), KC_Vector3f(2, 0, 0), KC_Vector3f(1, 3, 0)), 3.0f);
  EXPECT_FLOAT_EQ(KR_MathUtil::DistancePointToSegment(KC_Vector3f(1, 1, 1), KC_Vector3f(1, 1, 1), KC_Vector3f(1, 1, 3)), 2.0f);
  KC_Vector3f locNormal;
  // Takes away the part of the vector along the axis and normalises the rest: (2, 0.5, 0) becomes
  // (2, 0, 0) and then (1, 0, 0).
  KR_MathUtil::GetAxisNormal(locNormal, KC_Vector3f(0, 1, 0), KC_Vector3f(2, 0.5f, 0));
  EXPECT_EQ(locNormal, KC_Vector3f(1, 0, 0));
}

TEST(KR_MathUtilTest, LinesAgainstTrianglesAndBarycentricCoordinates)
{
  // The triangle lies in the plane y = 0, and a point there is inside when x and z are not
  // negative and x + z <= 4. So (1, 1) hits, while (3, 3) has the sum 6 and misses.
  const KC_Vector3f locA(0, 0, 0), locB(4, 0, 0), locC(0, 0, 4);
  struct Case
  {
    KC_Vector3f myP1, myP2;
    bool myHit;
  };
  const Case locCases[] = {
    {KC_Vector3f(1, 5, 1), KC_Vector3f(1, 4, 1), true},     // the line, not the segment, counts
    {KC_Vector3f(1, -5, 1), KC_Vector3f(1, -6, 1), true},
    {KC_Vector3f(3, 5, 3), KC_Vector3f(3, -5, 3), false},   // outside the hypotenuse
    {KC_Vector3f(0, 1, 0), KC_Vector3f(4, 1, 0), false},    // parallel
  };
  // Lines from above and from below both hit: this test does not look at the facing, unlike
  // picking on a main object.
  for (const Case& locCase : locCases)
    EXPECT_EQ(KR_MathUtil::LineHitsTriangle(locCase.myP1, locCase.myP2, locA, locB, locC), locCase.myHit);
  KC_Vector3f locCrossing;
  ASSERT_TRUE(KR_MathUtil::LineVsTriangle(KC_Vector3f(1, 5, 1), KC_Vector3f(1, 4, 1), locA, locB, locC, locCrossing));
  EXPECT_NEAR(locCrossing.y, 0.0f, 1e-6f);

  const KC_Vector3f locTa(1, 2, 0), locTb(5, 1, 1), locTc(2, 6, -1);
  // The point lies off the plane of the triangle, so the weights belong to its projection.
  const KC_Vector3f locP(2.5f, 3.0f, 2.0f);
  float locU, locV, locW;
  ASSERT_TRUE(KR_MathUtil::GetBarycentricCoords(locTa, locTb, locTc, locP, locU, locV, locW));
  // numpy: the projection of p onto the plane expressed in the corners.
  const std::vector<double> locExpected = KR_ParseNumbers(KR_RunPython(
    "import numpy as np\n"
    "a, b, c, p = [np.array(v, dtype=float) for v in [(1,2,0),(5,1,1),(2,6,-1),(2.5,3.0,2.0)]]\n"
    "n = np.cross(b - a, c - a); n /= np.linalg.norm(n)\n"
    "q = p - np.dot(p - a, n) * n\n"
    "m = np.column_stack([a, b, c]); m = np.vstack([m, np.ones(3)])\n"
    "w = np.linalg.lstsq(m, np.append(q, 1.0), rcond=None)[0]\n"
    "print(' '.join('%.9g' % v for v in w))\n"));
  ASSERT_EQ(locExpected.size(), 3u);
  EXPECT_NEAR(locU, locExpected[0], 1e-4);
  EXPECT_NEAR(locV, locExpected[1], 1e-4);
  EXPECT_NEAR(locW, locExpected[2], 1e-4);
  // Degenerate triangles have no coordinates.
  EXPECT_FALSE(KR_MathUtil::GetBarycentricCoords(locTa, locTa, locTc, locP, locU, locV, locW));
  // The third corner is on the line through the first two, so the triangle has no area even though
  // its corners differ.
  EXPECT_FALSE(KR_MathUtil::GetBarycentricCoords(locTa, locTb, locTa + (locTb - locTa) * 2.0f, locP, locU, locV, locW));
}

TEST(KR_MathUtilTest, HeightsRectsAnglesAndCodes)
{
  KC_Vector3f locOut;
  // The line falls by 1 for each unit of x, so it gets from 10 down to 2 at x = 8, far past its
  // second point.
  ASSERT_TRUE(KR_MathUtil::LineVsHeight(KC_Vector3f(0, 10, 0), KC_Vector3f(1, 9, 0), 2.0f, locOut));
  EXPECT_NEAR(locOut.x, 8.0f, 1e-2f);
  EXPECT_NEAR(locOut.y, 2.0f, 1e-2f);
  // A level line never reaches another height, which must be reported and not divided out.
  EXPECT_FALSE(KR_MathUtil::LineVsHeight(KC_Vector3f(0, 10, 0), KC_Vector3f(1, 10, 0), 2.0f, locOut));

  // Rectangles are x, y, width and height. The first ends at x = 10 where the second begins, and a
  // shared edge counts as overlap; a start at 10.5 does not.
  EXPECT_TRUE(KR_MathUtil::RectsOverlap(KC_Vector4f(0, 0, 10, 10), KC_Vector4f(10, 0, 5, 5)));
  EXPECT_FALSE(KR_MathUtil::RectsOverlap(KC_Vector4f(0, 0, 10, 10), KC_Vector4f(10.5f, 0, 5, 5)));
  EXPECT_TRUE(KR_MathUtil::IsPointInRect(10, 5, 0, 0, 10, 10));
  {
    // The catcher records the assertion that the negative width raises, and the block limits it to
    // this one call.
    ZavAssertCatcher locCatcher;
    KR_MathUtil::RectsOverlap(KC_Vector4f(0, 0, -1, 10), KC_Vector4f(0, 0, 1, 1));
    ASSERT_EQ(locCatcher.Count(), 1);
    // Compares the text of the asserted expression, so renaming the parameter in RectsOverlap
    // means changing this string too.
    EXPECT_EQ(locCatcher.Expressions()[0], "aRectAXYWH.z >= 0.0f && aRectAXYWH.w >= 0.0f");
  }
  struct Wrap
  {
    float myIn, myOut;
  };
  // Whole turns are added or removed until the angle is in 0..360 with both ends kept: 725 becomes
  // 5 and -10 becomes 350, but 360 stays 360.
  for (const Wrap& locCase : {Wrap{725, 5}, Wrap{-10, 350}, Wrap{360, 360}, Wrap{0, 0}, Wrap{-720, 0}})
    EXPECT_FLOAT_EQ(KR_MathUtil::WrapDegrees(locCase.myIn), locCase.myOut);

  KC_Vector3f locDirection;
  // These angles are in degrees. The first turns from +z towards +x, and a positive second one
  // points down.
  KR_MathUtil::GetDirectionFromAngles(locDirection, 0.0f, 0.0f);
  EXPECT_NEAR(locDirection.z, 1.0f, 1e-5f);
  KR_MathUtil::GetDirectionFromAngles(locDirection, 90.0f, 0.0f);
  EXPECT_NEAR(locDirection.x, 1.0f, 1e-5f);
  KR_MathUtil::GetDirectionFromAngles(locDirection, 0.0f, 90.0f);
  EXPECT_NEAR(locDirection.y, -1.0f, 1e-5f);
  // Heading and pitch come back in radians. The heading ignores y and runs from 0 to 2 pi, so -x
  // gives 3 pi / 2 and not -pi / 2.
  EXPECT_NEAR(KR_MathUtil::GetHeading(KC_Vector3f(1, 5, 0)), 3.14159265f / 2, 1e-5f);
  EXPECT_NEAR(KR_MathUtil::GetHeading(KC_Vector3f(-1, 0, 0)), 3 * 3.14159265f / 2, 1e-5f);
  EXPECT_NEAR(KR_MathUtil::GetPitch(KC_Vector3f(1, 1, 0)), -3.14159265f / 4, 1e-5f);
  // For an almost vertical vector the pitch is given as 0, not as a value near -pi / 2.
  EXPECT_EQ(KR_MathUtil::GetPitch(KC_Vector3f(0.01f, 1, 0)), 0.0f);

  // Four bytes without a terminator, so the comparison below gives the length. The byte above 127
  // must pass unchanged; only the ASCII letters change.
  char locCode[4] = {'d', 'X', 't', char(0xE1)};
  KR_MathUtil::UppercaseFourCC(locCode);
  EXPECT_EQ(std::string(locCode, 4), std::string("DXT\xE1", 4));

  KC_SRand(1);
  const float locFirst = KR_MathUtil::Random();
  EXPECT_GE(locFirst, 0.0f);
  EXPECT_LE(locFirst, 1.0f);
  // The same seed must repeat the same value, which ties Random to the KC_SRand generator.
  KC_SRand(1);
  EXPECT_EQ(KR_MathUtil::Random(), locFirst);
}

TEST(KR_MathUtilTest, ProjectorMatrixMatchesNumpy)
{
  const float locC = std::cos(0.3f), locS = std::sin(0.3f);
  KC_Matrix44 locMatrix(locC, 0, -locS, 0, 0, 1, 0, 0, locS, 0, locC, 0, 1, 2, 3, 1);
  const KC_Matrix44 locOther(1, 0, 0, 0, 0, locC, locS, 0, 0, -locS, locC, 0, -4, 0, 2, 1);
  // BuildProjectorMatrix overwrites its first argument, so the input is copied for the script
  // beforehand.
  const KC_Matrix44 locInput = locMatrix;
  KR_MathUtil::BuildProjectorMatrix(locMatrix, locOther, 1.0f, 0.5f);
  std::ostringstream locScript;
  locScript.precision(9);
  // The two last arguments are fields of view in units of 90 degrees: 1.0 gives a half angle of 45
  // degrees and kx = 1, 0.5 gives 22.5 degrees and ky of about 2.414. The factors and offsets of
  // 0.5 in b move x and y from -1..1 to 0..1 after the division by w, with y flipped.
  locScript << "import numpy as np\nm = " << locMatrixText(locInput) << " @ " << locMatrixText(locOther) << "\n"
            << "kx = 1 / np.tan(1.0 * 90 * np.pi / 180 * 0.5); ky = 1 / np.tan(0.5 * 90 * np.pi / 180 * 0.5)\n"
               "b = np.array([[0.5 * kx, 0, 0, 0], [0, -0.5 * ky, 0, 0], [0.5, 0.5, 1.501001, 1], [0, 0, -1.001001, 0]])\n"
               "print(' '.join('%.9g' % v for v in (np.linalg.inv(m) @ b).ravel()))\n";
  const std::vector<double> locExpected = KR_ParseNumbers(KR_RunPython(locScript.str()));
  ASSERT_EQ(locExpected.size(), 16u);
  for (int i = 0; i < 16; ++i)
    EXPECT_NEAR(locMatrix.GetData()[i], locExpected[(size_t)i], 2e-5 * (1 + std::fabs(locExpected[(size_t)i]))) << i;
}

TEST(KR_MathUtilTest, AnglesComeBackFromTheirRotation)
{
  // The rotation of (heading, pitch, bank) is Rz(bank) Rx(pitch) Ry(heading)
  // for row vectors; numpy builds it independently.
  const KC_Vector3f locAngles(0.7f, -0.4f, 1.2f);
  float locElements[9];
  KR_MathUtil::GetRotationFromAngles(locAngles, locElements);
  const std::vector<double> locExpected = KR_ParseNumbers(KR_RunPython(
    "import numpy as np\n"
    "h, p, b = 0.7, -0.4, 1.2\n"
    "rx = np.array([[1, 0, 0], [0, np.cos(p), np.sin(p)], [0, -np.sin(p), np.cos(p)]])\n"
    "ry = np.array([[np.cos(h), 0, -np.sin(h)], [0, 1, 0], [np.sin(h), 0, np.cos(h)]])\n"
    "rz = np.array([[np.cos(b), np.sin(b), 0], [-np.sin(b), np.cos(b), 0], [0, 0, 1]])\n"
    "print(' '.join('%.9g' % v for v in (rz @ rx @ ry).ravel()))\n"));
  ASSERT_EQ(locExpected.size(), 9u);
  for (int i = 0; i < 9; ++i)
    EXPECT_NEAR(locElements[i], locExpected[(size_t)i], 1e-6) << i;
  KC_Vector3f locOut;
  // With null for the previous angles, the fit must give back the original three.
  KR_MathUtil::FitAnglesToMatrix(nullptr, locOut, locElements);
  EXPECT_NEAR(locOut.x, 0.7f, 1e-5f);
  EXPECT_NEAR(locOut.y, -0.4f, 1e-5f);
  EXPECT_NEAR(locOut.z, 1.2f, 1e-5f);
  // Far from the previous angles the search converges to an equivalent set
  // near them, and the result is brought within pi of them.
  const KC_Vector3f locPrevious(0.7f + 6.2831853f, -0.4f, 1.2f - 6.2831853f);
  // The previous heading is one full turn above and the bank one full turn below the true angles.
  // Both sets describe the same rotation, so the answer must equal the previous set. The tolerance
  // is wider because this result comes from a search.
  KR_MathUtil::GetAnglesFromMatrix(locAngles, locPrevious, locOut);
  EXPECT_NEAR(locOut.x, locPrevious.x, 1e-3f);
  EXPECT_NEAR(locOut.y, locPrevious.y, 1e-3f);
  EXPECT_NEAR(locOut.z, locPrevious.z, 1e-3f);
}

// ---- Picking and offsets ----------------------------------------------------------------------

namespace
{
  // A unit quad in the x-z plane at height 0 (two triangles facing up).
  std::unique_ptr<KR_Mesh> locQuadMesh(uint32_t aFlags)
  {
    std::unique_ptr<KR_Mesh> locMesh(new KR_Mesh());
    locMesh->myVertexFormat = KR_VERTEXFLAG_XYZ;
    // Three floats of 4 bytes each; the size has to agree with the format flags, as the vertex
    // buffer is plain bytes.
    locMesh->myVertexSize = 12;
    const float locPositions[4][3] = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
    locMesh->myVerts = new uint8_t[sizeof(locPositions)];
    memcpy(locMesh->myVerts, locPositions, sizeof(locPositions));
    locMesh->myNumTotalVerts = 4;
    // The order of the corners decides the facing. For 0, 2, 1 the product (a - b) x (a - c) is
    // (0, 4, 0), so the triangle faces up.
    locMesh->myIndices = new uint16_t[6]{0, 2, 1, 0, 3, 2};
    locMesh->myNumTotalIndices = 6;
    // Covers the corners, which are about 1.414 from the centre.
    locMesh->myRadius = 1.5f;
    locMesh->myFlags = aFlags;
    return locMesh;
  }

  struct PickPart
  {
    KR_Mesh* myMesh;
    // The tests pass -1 for a rigid part; parts that share a number from 0 up are skinned
    // together.
    int myBoneGroupId;
    float myHeight;
  };

  // A main object over a template made in memory: one bone per part, each at
  // its height by a position override.
  std::unique_ptr<KR_MainObject> locPickObject(const char* aName, std::initializer_list<PickPart> someParts,
                                               float aRadius)
  {
    KR_TemplateObject* locTemplate = KR_TemplateObject::CreateInMemory(aName);
    locTemplate->myRadius = aRadius;
    for (const PickPart& locPart : someParts)
    {
      KR_TemplateBone* locBone = new KR_TemplateBone();
      // The size is read before Add, so the names are part0, part1 and so on.
      locBone->myName = ("part" + std::to_string(locTemplate->myBones.size())).c_str();
      locBone->myBoneGroupId = locPart.myBoneGroupId;
      locBone->myMesh = locPart.myMesh;
      // The bone holds its own reference, next to the test's unique_ptr. Tests declare the meshes
      // before the object, so the object and its template go first when the locals are destroyed.
      locPart.myMesh->AddRef();
      locBone->myStates.Add(new KR_BoneState());
      locTemplate->myBones.Add(locBone);
    }
    std::unique_ptr<KR_MainObject> locObject(new KR_MainObject(locTemplate));
    // Drops the creator's reference. The object keeps the template alive from here on, and the
    // tests still reach it through GetTemplate.
    locTemplate->Release();
    int b = 0;
    for (const PickPart& locPart : someParts)
      locObject->SetChildPositionOverride(KC_Vector3f(0, locPart.myHeight, 0), b++);
    return locObject;
  }
}

TEST(KR_MathUtilTest, PickingFindsTheNearestVisiblePart)
{
  std::unique_ptr<KR_Mesh> locLow = locQuadMesh(0);
  std::unique_ptr<KR_Mesh> locHigh = locQuadMesh(0);
  std::unique_ptr<KR_Mesh> locIgnored = locQuadMesh(4);
  std::unique_ptr<KR_MainObject> locHolder =
    locPickObject("pick_nearest", {{locLow.get(), -1, 0.0f}, {locHigh.get(), -1, 2.0f}, {locIgnored.get(), -1, 4.0f}},
                  10.0f);
  KR_MainObject& locObject = *locHolder;
  // The setting is static and outlives this test, so it goes back to 0 at the end. It matches the
  // flags given to locIgnored.
  KR_MathUtil::SetPickIgnoreFlags(4);

  KC_Vector3f locPosition, locNormal;
  // From above, downwards: the part at height 4 is ignored, 2 is nearest.
  ASSERT_TRUE(KR_MathUtil::LineVsMainObject(locObject, KC_Vector3f(0.2f, 5, 0.3f), KC_Vector3f(0, -10, 0), false,
                                            locPosition, locNormal));
  EXPECT_NEAR(locPosition.y, 2.0f, 1e-5f);
  // Only faces turned towards the start of the line count, and the normal points back up at it.
  EXPECT_NEAR(locNormal.y, 1.0f, 1e-5f);
  // From below, the triangles face away: nothing counts.
  EXPECT_FALSE(KR_MathUtil::LineVsMainObject(locObject, KC_Vector3f(0.2f, -5, 0.3f), KC_Vector3f(0, 10, 0), false,
                                             locPosition, locNormal));
  // A segment that ends before the surface does not hit it.
  EXPECT_FALSE(KR_MathUtil::LineVsMainObject(locObject, KC_Vector3f(0.2f, 5, 0.3f), KC_Vector3f(0, -2.5f, 0), false,
                                             locPosition, locNormal));
  // Hidden parts are skipped.
  locObject.GetTemplate()->myBones[1]->myStates[0]->myVisible = false;
  // The part at height 2 is now hidden and the one at 4 still ignored, which leaves the part at 0.
  ASSERT_TRUE(KR_MathUtil::LineVsMainObject(locObject, KC_Vector3f(0.2f, 5, 0.3f), KC_Vector3f(0, -10, 0), false,
                                            locPosition, locNormal));
  EXPECT_NEAR(locPosition.y, 0.0f, 1e-5f);
  // Out of the bounding sphere: false at once.
  EXPECT_FALSE(KR_MathUtil::LineVsMainObject(locObject, KC_Vector3f(50, 5, 0), KC_Vector3f(0, -10, 0), false,
                                             locPosition, locNormal));
  KR_MathUtil::SetPickIgnoreFlags(0);
}

TEST(KR_MathUtilTest, SkinnedPartsArePickedWithTheirBoneMatrices)
{
  // Two skinned parts of one mesh; each vertex follows bone 0 or 1 of the run.
  std::unique_ptr<KR_Mesh> locMesh(new KR_Mesh());
  locMesh->myVertexFormat = KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_BONEINDICES;
  // Twelve bytes of position and four of bone indices, the exact layout of the Vertex struct
  // below.
  locMesh->myVertexSize = 16;
  struct Vertex
  {
    float myPosition[3];
    uint8_t myBones[4];
  };
  // All four vertices carry 1 as their first index, so the whole quad follows the second part of
  // the run, the one at height 3.
  const Vertex locVertices[4] = {{{-1, 0, -1}, {1, 0, 0, 0}}, {{1, 0, -1}, {1, 0, 0, 0}}, {{1, 0, 1}, {1, 0, 0, 0}},
                                 {{-1, 0, 1}, {1, 0, 0, 0}}};
  locMesh->myVerts = new uint8_t[sizeof(locVertices)];
  memcpy(locMesh->myVerts, locVertices, sizeof(locVertices));
  locMesh->myNumTotalVerts = 4;
  locMesh->myIndices = new uint16_t[6]{0, 2, 1, 0, 3, 2};
  locMesh->myNumTotalIndices = 6;
  std::unique_ptr<KR_MainObject> locHolder =
    locPickObject("pick_skinned", {{locMesh.get(), 3, 0.0f}, {locMesh.get(), 3, 3.0f}}, 20.0f);
  KR_MainObject& locObject = *locHolder;
  KC_Vector3f locPosition, locNormal;
  ASSERT_TRUE(KR_MathUtil::LineVsMainObject(locObject, KC_Vector3f(0.1f, 10, 0.1f), KC_Vector3f(0, -20, 0), true,
                                            locPosition, locNormal));
  EXPECT_NEAR(locPosition.y, 3.0f, 1e-5f);
}

TEST(KR_MathUtilTest, OffsetMeshVertsMovesRigidPartsOnly)
{
  std::unique_ptr<KR_Mesh> locRigid = locQuadMesh(0);
  std::unique_ptr<KR_Mesh> locSkinned = locQuadMesh(0);
  std::unique_ptr<KR_Mesh> locEmpty(new KR_Mesh());
  locEmpty->myVertexFormat = KR_VERTEXFLAG_XYZ;
  locEmpty->myName = "empty";
  // One part for each path: a rigid mesh that is moved, two skinned parts that share a group, and
  // a rigid one without vertices.
  std::unique_ptr<KR_MainObject> locHolder = locPickObject(
    "pick_offset", {{locRigid.get(), -1, 0.0f}, {locSkinned.get(), 0, 0.0f}, {locSkinned.get(), 0, 0.0f}, {locEmpty.get(), -1, 0.0f}},
    1.0f);
  KR_MainObject& locObject = *locHolder;
  locObject.myMatrix.SetTranslation(KC_Vector3f(1, 1, 1));
  KR_TestLogCapture locLog;
  ZavAssertCatcher locCatcher;
  // The result is true although three of the four parts are skipped; those show up in the log
  // only.
  EXPECT_TRUE(KR_MathUtil::OffsetMeshVerts(locObject, KC_Vector3f(0, 2, 0)));
  float locFirst[3];
  // The buffer holds raw bytes, so the first position is copied out and not read through a float
  // pointer.
  memcpy(locFirst, locRigid->myVerts, sizeof(locFirst));
  EXPECT_EQ(locFirst[1], 2.0f);
  memcpy(locFirst, locSkinned->myVerts, sizeof(locFirst));
  EXPECT_EQ(locFirst[1], 0.0f);
  // The object moves by the same offset as its rigid vertices, from (1, 1, 1) to (1, 3, 1).
  EXPECT_EQ(locObject.GetPosition(), KC_Vector3f(1, 3, 1));
  // One message per skinned part, even though both use the same mesh.
  EXPECT_EQ(locLog.CountErrors("TECHTEAM: OffsetMeshVerts in skinned mesh, will not offset."), 2);
  EXPECT_EQ(locLog.CountErrors("TECHTEAM: OffsetMeshVerts called and myVerts==NULL. Mesh: empty"), 1);
  EXPECT_EQ(locCatcher.Count(), 1);
}
