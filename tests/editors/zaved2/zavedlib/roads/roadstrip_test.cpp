#include "roadstrip.h"

#include "road_fixture.h"
#include "roadconnector.h"
#include "roadsplinecurve.h"

#include <cmath>
#include <memory>

using namespace roadtest;

namespace
{
  float FlatDistance(const KC_Vector3f& a, const KC_Vector3f& b)
  {
    return std::hypot(a.x - b.x, a.z - b.z);
  }
}

TEST(RoadStrip, RepeatCountsAlongTheRoad)
{
  struct Case
  {
    float myLength;
    float myWidth;
    float myAspect;
    int myRepeats;
  };
  const Case locCases[] = {
    {600.0f, 10.0f, 4.0f, 15},  // round(600 / 10 / 4)
    {620.0f, 10.0f, 4.0f, 16},  // 15.5 rounds away from zero
    {3.0f, 10.0f, 1.0f, 1},     // a very short road still repeats once
    {600.0f, 0.0f, 1.0f, 0},    // no width
    {600.0f, 10.0f, -1.0f, 0},  // negative aspect
  };
  for (const Case& c : locCases)
    EXPECT_EQ(RoadRepeatCount(c.myLength, c.myWidth, c.myAspect), c.myRepeats) << c.myLength << " " << c.myWidth;
}

// Counts of vertices and indices by sample count, the quads' triangles, and
// a road with no samples.
TEST(RoadStrip, TwoVerticesPerSampleAndTwoTrianglesPerQuad)
{
  TestMap locMap(0);
  RoadDocuments locDocs;
  for (int locWayPoints : {1, 2, 4, 9})
  {
    std::vector<WayPoint> locPoints;
    for (int i = 0; i < locWayPoints; ++i)
      locPoints.push_back(WayPoint{200.0f + 40.0f * (float)i, 500.0f});
    std::unique_ptr<RoadSplineCurve> locCurve(RoadSplineCurve::Create(locDocs.RoadVelm(locPoints)));
    RoadStrip locStrip;
    ASSERT_TRUE(BuildRoadStrip(*locCurve, 1.0f, 1.0f, false, false, locStrip));
    const int s = locCurve->GetNrOfSamples();
    EXPECT_EQ(locStrip.myVertices.Count(), 2 * s);
    EXPECT_EQ(locStrip.myIndices.Count(), s >= 2 ? 3 * (2 * s - 2) : 0);
    if (s < 2)
      continue;
    const uint16_t locFirstQuad[6] = {0, 1, 3, 0, 3, 2};
    for (int i = 0; i < 6; ++i)
      EXPECT_EQ(locStrip.myIndices[i], locFirstQuad[i]);
    EXPECT_EQ(locStrip.myIndices[locStrip.myIndices.Count() - 2], 2 * s - 1);
  }
}

// A 4-waypoint road of width 10 from a connector: its first two vertices
// are the connector's points, the width and heights ease to the road's own
// over 50 units with a cosine, and beyond that the road is level across,
// as wide as set, centred on the sample, with one colour per sample.
TEST(RoadStrip, RoadLeavesTheConnectorAndEasesToItsOwnWidth)
{
  TestMap locMap(6 * 512);
  RoadDocuments locDocs;
  std::vector<WayPoint> locPoints = {{300.0f, 200.0f, 1.0f, 0.5f}, {300.0f, 280.0f, 0.5f, 1.0f},
                                     {330.0f, 360.0f}, {330.0f, 440.0f}};
  std::unique_ptr<RoadSplineCurve> locCurve(RoadSplineCurve::Create(locDocs.RoadVelm(locPoints)));
  RoadConnector locStart(KC_Vector3f(310.0f, 8.0f, 170.0f), KC_Vector3f(290.0f, 7.0f, 170.0f));
  ASSERT_TRUE(locCurve->SetConnector(true, &locStart));
  RoadStrip locStrip;
  ASSERT_TRUE(BuildRoadStrip(*locCurve, 2.0f, 1.0f, false, false, locStrip));
  const int s = locCurve->GetNrOfSamples();
  ASSERT_EQ(locStrip.myVertices.Count(), 2 * s);
  ASSERT_EQ(locStrip.myIndices.Count(), 3 * (2 * s - 2));
  const KC_Vector3f& locV0 = locStrip.myVertices[0].myPosition;
  const KC_Vector3f& locV1 = locStrip.myVertices[1].myPosition;
  EXPECT_EQ(locV0.x, 310.0f);
  EXPECT_EQ(locV0.y, 8.0f);
  EXPECT_EQ(locV1.x, 290.0f);
  EXPECT_EQ(locV1.y, 7.0f);
  float d = 0.0f;
  const KC_Vector3f* locSamples = locCurve->GetSamples();
  for (int j = 1; j < s; ++j)
  {
    d += FlatDistance(locSamples[j - 1], locSamples[j]);
    const RoadStripVertex& a = locStrip.myVertices[2 * j];
    const RoadStripVertex& b = locStrip.myVertices[2 * j + 1];
    EXPECT_EQ(a.myColour, b.myColour) << j;
    const float e = (float)((1.0 - std::cos(0.02 * M_PI * d)) / 2.0);
    const float locWidth = d < 50.0f ? 20.0f * (1.0f - e) + 10.0f * e : 10.0f;
    const float locFirst = d < 50.0f ? 8.0f * (1.0f - e) + 6.0f * e : 6.0f;
    const float locSecond = d < 50.0f ? 7.0f * (1.0f - e) + 6.0f * e : 6.0f;
    EXPECT_NEAR(FlatDistance(a.myPosition, b.myPosition), locWidth, 1e-3f) << j;
    EXPECT_NEAR(a.myPosition.y, locFirst, 1e-4f) << j;
    EXPECT_NEAR(b.myPosition.y, locSecond, 1e-4f) << j;
    EXPECT_NEAR((a.myPosition.x + b.myPosition.x) / 2.0f, locSamples[j].x, 1e-3f) << j;
    EXPECT_NEAR((a.myPosition.z + b.myPosition.z) / 2.0f, locSamples[j].z, 1e-3f) << j;
    EXPECT_NEAR(a.myUV[0][0], d / locStrip.myLength * (float)locStrip.myTextureRepeats, 1e-3f) << j;
    EXPECT_EQ(a.myUV[0][1], 1.0f);
    EXPECT_EQ(b.myUV[0][1], 0.0f);
  }
  EXPECT_NEAR(locStrip.myLength, d, 1e-3f);
  EXPECT_EQ(locStrip.myTextureRepeats, RoadRepeatCount(d, 10.0f, 2.0f));
  // The last sample carries the last waypoint's own brightness and opacity;
  // every normal of a level road points up.
  EXPECT_EQ(locStrip.myVertices[2 * s - 1].myColour, 0xFFFFFFFFu);
  EXPECT_NEAR(locStrip.myVertices[2 * s - 1].myNormal.y, 1.0f, 1e-3f);
  EXPECT_NEAR(locStrip.myVertices[2 * s - 1].myNormal.Length(), 1.0f, 1e-4f);
  // Geometry only: no colours, no normals.
  RoadStrip locBare;
  ASSERT_TRUE(BuildRoadStrip(*locCurve, 1.0f, 1.0f, true, true, locBare));
  EXPECT_EQ(locBare.myVertices[6].myColour, 0xFFFFFFFFu);
  EXPECT_EQ(locBare.myVertices[6].myNormal.Length(), 0.0f);
}
