/*
 * Builds the road's triangle strip from a curve's samples, with two vertices per sample, one on
 * either side of the centre line. BuildRoadStrip first measures the length and finds the sample
 * nearest to each control point, then walks the samples in order. A single locSampleFrame is
 * carried along that walk, holding heading, distance and position between control points, and each
 * vertex pair is placed from it. Near a connector, height and width ease into its mouth so that
 * the road meets the intersection exactly. Normals come last because they need all positions and
 * indices.
 */
#include "roadstrip.h"

#include "kc_debug.h"
#include "kc_vector4f.h"
#include "kr_math.h"
#include "roadconnector.h"
#include "roadsplinecurve.h"

#include <cmath>

namespace
{
  constexpr double locPi = 3.14159265358979323846;

  bool locIsValidFloat(float aValue)
  {
    return aValue == 0.0f || (std::isnormal(aValue) && std::fabs(aValue) < 1.7014118346046923e38f);
  }

  // Measured in x and z only, so slopes do not lengthen the road or stretch its texture.
  float locFlatDistance(float anX0, float aZ0, float anX1, float aZ1)
  {
    const float locDX = anX1 - anX0;
    const float locDZ = aZ1 - aZ0;
    return std::sqrt(locDX * locDX + locDZ * locDZ);
  }

  float locStripLength(const KC_Vector3f* someSamples, int aCount)
  {
    float locLength = 0.0f;
    for (int j = 1; j < aCount; ++j)
    {
      const float locStep =
        locFlatDistance(someSamples[j - 1].x, someSamples[j - 1].z, someSamples[j].x, someSamples[j].z);
      // A step that is NaN, infinite or subnormal is left out, so one bad sample does not spoil
      // the sum.
      if (locIsValidFloat(locStep))
        locLength += locStep;
    }
    // Zero passes as valid, so a road whose samples coincide has length 0 and the caller has to
    // guard its division.
    if (!locIsValidFloat(locLength))
    {
      KC_ERROR("Spline length error. Highres waypoint count: %d", aCount);
      locLength = 1.0f;
    }
    return locLength;
  }

  // For every control point the sample nearest to it, scanning forward.
  void locNearestSamples(RoadSplineCurve& aCurve, const KC_Vector3f* someSamples, int aCount,
                         KC_GrowingArray<int>& anOut)
  {
    const int locPoints = aCurve.GetNrOfControlPoints();
    anOut.RemoveAll();
    // Entries start at 0, and a control point the scan never reaches keeps that. locAdvanceFrame
    // then sees a span below 1 and uses weight 1.
    anOut.Add(0, locPoints);
    int locCurrent = 0;
    float locBest = 10000.0f;
    for (int j = 0; j < aCount && locPoints > 0; ++j)
    {
      const KC_Vector3f& locS = someSamples[j];
      const EDC_SplineControlPoint& locCur = aCurve.GetControlPoint(locCurrent);
      const float locToCurrent = locFlatDistance(locS.x, locS.z, locCur.myX, locCur.myZ);
      if (locCurrent + 1 < locPoints)
      {
        const EDC_SplineControlPoint& locNext = aCurve.GetControlPoint(locCurrent + 1);
        const float locToNext = locFlatDistance(locS.x, locS.z, locNext.myX, locNext.myZ);
        // Moves on as soon as the next point is strictly nearer. With points at x 0 and 10 and
        // samples 1 apart, sample 6 is the first to switch (4 against 6), and later samples refine
        // the entry up to 10. At most one point is passed per sample, so the entries found never
        // run backwards.
        if (locToNext < locToCurrent)
        {
          ++locCurrent;
          anOut[locCurrent] = j;
          locBest = locToNext;
          continue;
        }
      }
      if (locToCurrent < locBest)
      {
        anOut[locCurrent] = j;
        locBest = locToCurrent;
      }
    }
  }

  // What one sample's two vertices need besides its position.
  struct locSampleFrame
  {
    float myAngle = 0.0f;
    float myDistance = 0.0f;
    float myWeight = 1.0f;  // of control point k - 1; k has 1 - weight
    int myControl = 1;
  };

  // Blends heights and width between the connector's mouth and the road's own values: ease 0 gives
  // the mouth, ease 1 leaves the road unchanged.
  void locEaseToConnector(const RoadConnector& aConnector, float anEase, bool aStartFlag, float& aFirstHeight,
                          float& aSecondHeight, float& aWidth)
  {
    const KC_Vector3f& locL = aConnector.GetLeft();
    const KC_Vector3f& locR = aConnector.GetRight();
    const float locMouth = locFlatDistance(locL.x, locL.z, locR.x, locR.z);
    // The road runs out of its start mouth but into its end mouth, so the connector's left is the
    // first vertex at the start and the second at the end.
    float& locNearL = aStartFlag ? aFirstHeight : aSecondHeight;
    float& locNearR = aStartFlag ? aSecondHeight : aFirstHeight;
    locNearL = locL.y * (1.0f - anEase) + anEase * locNearL;
    locNearR = locR.y * (1.0f - anEase) + anEase * locNearR;
    aWidth = locMouth * (1.0f - anEase) + anEase * aWidth;
  }

  uint32_t locBlendColour(RoadSplineCurve& aCurve, const locSampleFrame& aFrame)
  {
    const int locCount = aCurve.GetNumExtraData();
    if (locCount == 0)
      return 0xFFFFFFFFu;
    // Clamped so that both indices stay inside the extra data, even with a single entry, where
    // both are 0.
    const int locK = aFrame.myControl < locCount ? aFrame.myControl : locCount - 1;
    const int locK0 = locK > 0 ? locK - 1 : 0;
    const ExtraWayPointData& locA = aCurve.GetExtraData(locK0);
    const ExtraWayPointData& locB = aCurve.GetExtraData(locK);
    const float locF = aFrame.myWeight;
    // The weight belongs to the earlier point: 0.75 between brightness 1.0 and 0.5 gives 0.875.
    const float locBright = locF * locA.myBrightness + (1.0f - locF) * locB.myBrightness;
    const float locOpacity = locF * locA.myOpacity + (1.0f - locF) * locB.myOpacity;
    return KR_MathUtil::PackColor(KC_Vector4f(locBright, locBright, locBright, locOpacity));
  }

  struct locStripContext
  {
    RoadSplineCurve* myCurve;
    const KC_Vector3f* mySamples;
    int myCount;
    float myLength;
    bool myNoColoursFlag;
  };

  void locPlaceSampleVertices(const locStripContext& aContext, int j, const locSampleFrame& aFrame,
                              RoadStripVertex& aFirst, RoadStripVertex& aSecond)
  {
    RoadSplineCurve& locCurve = *aContext.myCurve;
    const KC_Vector3f& locS = aContext.mySamples[j];
    // Takes off the offset the curve adds to lift its line above the ground, so the strip lies on
    // the ground with the height modifiers still in.
    float locGround = locS.y - locCurve.myHeightOffset;
    locGround = locGround > 0.0f ? locGround : 0.0f;
    float locFirstHeight = locGround;
    float locSecondHeight = locGround;
    float locWidth = locCurve.myWidth;
    const float locD = aFrame.myDistance;
    RoadConnector* locStart = locCurve.GetConnector(true);
    RoadConnector* locEnd = locCurve.GetConnector(false);
    // The cosine gives a smooth start and finish: the ease is 0 at the mouth, 0.5 at distance 25
    // and 1 at 50. On a short road both blends can apply, and the end's then works on the result
    // of the start's.
    if (locD < ROAD_CONNECTOR_BLEND && locStart)
      locEaseToConnector(*locStart, (float)((1.0 - std::cos(0.02 * locPi * locD)) * 0.5), true, locFirstHeight,
                         locSecondHeight, locWidth);
    if (locD > aContext.myLength - ROAD_CONNECTOR_BLEND && locEnd)
      locEaseToConnector(*locEnd, (float)((1.0 - std::cos(0.02 * locPi * (aContext.myLength - locD))) * 0.5), false,
                         locFirstHeight, locSecondHeight, locWidth);
    const float locHalf = locWidth * 0.5f;
    const float locCos = std::cos(aFrame.myAngle);
    const float locSin = std::sin(aFrame.myAngle);
    // The heading is (sin, cos) in x and z, so (cos, -sin) is at right angles to it. A road of
    // width 8 heading along +z has angle 0 and puts the first vertex at x + 4 and the second at x
    // - 4.
    aFirst.myPosition = KC_Vector3f(locS.x + locCos * locHalf, locFirstHeight, locS.z - locSin * locHalf);
    aSecond.myPosition = KC_Vector3f(locS.x - locCos * locHalf, locSecondHeight, locS.z + locSin * locHalf);
    // The corners are copied rather than computed, so no rounding or difference in heading can
    // open a gap to the intersection. The end swaps left and right for the same reason as
    // locEaseToConnector.
    if (j == 0 && locStart)
    {
      aFirst.myPosition = locStart->GetLeft();
      aSecond.myPosition = locStart->GetRight();
    }
    if (j == aContext.myCount - 1 && locEnd)
    {
      aSecond.myPosition = locEnd->GetLeft();
      aFirst.myPosition = locEnd->GetRight();
    }
    if (!aContext.myNoColoursFlag)
      aFirst.myColour = aSecond.myColour = locBlendColour(locCurve, aFrame);
  }

  // Advances the frame to sample j: control point, weights, distance, angle.
  void locAdvanceFrame(const locStripContext& aContext, const KC_GrowingArray<int>& someNear, int j,
                       locSampleFrame& aFrame)
  {
    const KC_Vector3f* locS = aContext.mySamples;
    const int locPoints = someNear.Count();
    // With nearest samples 0, 10 and 20, sample 10 moves the index from 1 to 2 and gets weight 1,
    // wholly the middle point. Sample 13 gets 0.7 and sample 20 gets 0.
    if (aFrame.myControl + 1 < locPoints && j >= someNear[aFrame.myControl])
      ++aFrame.myControl;
    if (aFrame.myControl < locPoints)
    {
      const int locSpan = someNear[aFrame.myControl] - someNear[aFrame.myControl - 1];
      aFrame.myWeight = locSpan < 1 ? 1.0f : (float)(someNear[aFrame.myControl] - j) / (float)locSpan;
    }
    // The first sample has no predecessor, so it takes its heading from the step to the second;
    // later ones look back.
    const int locFrom = j == 0 ? 0 : j - 1;
    const int locTo = j == 0 ? 1 : j;
    float locDX = locS[locTo].x - locS[locFrom].x;
    float locDZ = locS[locTo].z - locS[locFrom].z;
    if (j > 0)
      aFrame.myDistance += locFlatDistance(locS[j - 1].x, locS[j - 1].z, locS[j].x, locS[j].z);
    const float locSquared = locDX * locDX + locDZ * locDZ;
    if (locSquared > 1e-5f)
    {
      const float locLen = std::sqrt(locSquared);
      locDX /= locLen;
      locDZ /= locLen;
    }
    else
      locDX = locDZ = 0.0f;
    // A step too short to give a direction was zeroed above, so the angle of the sample before is
    // kept and the strip does not twist.
    if (std::sqrt(locDX * locDX + locDZ * locDZ) > 1e-5f)
      aFrame.myAngle = std::atan2(locDX, locDZ);
  }

  void locFillIndices(RoadStrip& anOut, int aTriangles)
  {
    for (int q = 0; q < aTriangles / 2; ++q)
    {
      // Even vertices are the first side and odd ones the second. Quad 1 starts at vertex 2 and
      // gives the triangles 2, 3, 5 and 2, 5, 4, both wound the same way.
      const uint16_t locD = (uint16_t)(2 * q);
      const uint16_t locQuad[6] = {locD, (uint16_t)(locD + 1), (uint16_t)(locD + 3),
                                   locD, (uint16_t)(locD + 3), (uint16_t)(locD + 2)};
      anOut.myIndices.Add(locQuad, 6);
    }
  }

  void locComputeNormals(RoadStrip& anOut)
  {
    RoadStripVertex* locV = anOut.myVertices.GetBuffer();
    for (int i = 0; i + 2 < anOut.myIndices.Count(); i += 3)
    {
      const uint16_t* locTri = &anOut.myIndices[i];
      KC_Vector3f locNormal;
      KR_MathUtil::GetTriangleNormal(locNormal, locV[locTri[0]].myPosition, locV[locTri[1]].myPosition,
                                     locV[locTri[2]].myPosition);
      // Vertices are shared by neighbouring triangles, so the sums smooth the shading along the
      // road; the loop below brings them to unit length and skips zero sums to avoid dividing by
      // 0.
      for (int c = 0; c < 3; ++c)
        locV[locTri[c]].myNormal = locV[locTri[c]].myNormal + locNormal;
    }
    for (RoadStripVertex& locVertex : anOut.myVertices)
    {
      const float locLen = locVertex.myNormal.Length();
      if (locLen > 0.0f)
        locVertex.myNormal = locVertex.myNormal * (1.0f / locLen);
    }
  }
}

// Rounds to whole repeats so that the texture ends on a full tile: length 100, width 8 and aspect
// 4 give 3.125, so 3. A width that is not positive or a negative aspect gives 0.
int RoadRepeatCount(float aLength, float aWidth, float anAspect)
{
  if (!(aWidth > 0.0f) || anAspect < 0.0f)
    return 0;
  const double locRepeats = std::round((double)aLength / aWidth / anAspect);
  // Short roads still get one repeat, and the negated test catches NaN as well. The cap below
  // keeps the conversion to int in range.
  if (!(locRepeats >= 1.0))
    return 1;
  return locRepeats > 1e9 ? 1000000000 : (int)locRepeats;
}

bool BuildRoadStrip(RoadSplineCurve& aCurve, float aTextureAspect, float aVariationAspect, bool aNoColoursFlag,
                    bool aGeometryOnlyFlag, RoadStrip& anOut)
{
  // Two vertices per sample; a 16-bit index reaches 65536 vertices.
  const int locCount = aCurve.GetNrOfSamples();
  const int locTriangles = locCount >= 2 ? 2 * locCount - 2 : 0;
  // Cleared before the size check, so a refused road leaves no old geometry in the strip.
  anOut.myVertices.RemoveAll();
  anOut.myIndices.RemoveAll();
  // At 32768 samples the last index is 65535, the highest that fits.
  if (2 * locCount > 65536)
  {
    KC_ERROR("Cannot build a road of %d samples: a strip holds at most 32768", locCount);
    return false;
  }
  anOut.myVertices.Reserve(2 * locCount);
  locFillIndices(anOut, locTriangles);
  const KC_Vector3f* locSamples = aCurve.GetSamples();
  anOut.myLength = locStripLength(locSamples, locCount);
  anOut.myTextureRepeats = RoadRepeatCount(anOut.myLength, aCurve.myWidth, aTextureAspect);
  anOut.myVariationRepeats = RoadRepeatCount(anOut.myLength, aCurve.myWidth, aVariationAspect);
  KC_GrowingArray<int> locNear(8, 8, false);
  locNearestSamples(aCurve, locSamples, locCount, locNear);
  const locStripContext locContext = {&aCurve, locSamples, locCount, anOut.myLength, aNoColoursFlag};
  locSampleFrame locFrame;
  for (int j = 0; j < locCount; ++j)
  {
    locAdvanceFrame(locContext, locNear, j, locFrame);
    RoadStripVertex locFirst;
    RoadStripVertex locSecond;
    locPlaceSampleVertices(locContext, j, locFrame, locFirst, locSecond);
    // Runs from 0 to 1 along the road; halfway with 3 repeats gives a coordinate of 1.5. A road of
    // length 0 uses 0 throughout.
    const float locAlong = anOut.myLength > 0.0f ? locFrame.myDistance / anOut.myLength : 0.0f;
    locFirst.myUV[0][0] = locSecond.myUV[0][0] = locAlong * (float)anOut.myTextureRepeats;
    locFirst.myUV[1][0] = locSecond.myUV[1][0] = locAlong * (float)anOut.myVariationRepeats;
    locFirst.myUV[0][1] = locFirst.myUV[1][1] = 1.0f;
    anOut.myVertices.Add(locFirst);
    anOut.myVertices.Add(locSecond);
  }
  // The flag skips only the normals; colours and texture coordinates are filled in either way.
  if (!aGeometryOnlyFlag)
    locComputeNormals(anOut);
  return true;
}
