#include "roadsplinecurve.h"

#include "road_fixture.h"
#include "roadconnector.h"

#include <cmath>
#include <memory>

using namespace roadtest;

namespace
{
  std::vector<WayPoint> Straight(int aCount, float aStep)
  {
    std::vector<WayPoint> locPoints;
    for (int i = 0; i < aCount; ++i)
      locPoints.push_back(WayPoint{100.0f + aStep * (float)i, 300.0f + 0.5f * aStep * (float)i});
    return locPoints;
  }
}

// Sample x and z of roads of orders 2 to 5, with and without connectors,
// beside scipy's BSpline on the same clamped knots; every height in range
// and the last sample on the last control point.
TEST(RoadSplineCurve, SamplesEqualScipysBSpline)
{
  TestMap locMap(20 * 512);
  RoadDocuments locDocs;
  RoadConnector locStart(KC_Vector3f(80.0f, 22.0f, 310.0f), KC_Vector3f(90.0f, 21.0f, 290.0f));
  RoadConnector locEnd(KC_Vector3f(620.0f, 19.0f, 700.0f), KC_Vector3f(640.0f, 18.0f, 690.0f));
  std::ostringstream locCases;
  locCases.precision(9);
  int locNrOfCases = 0;
  uint32_t locSeed = 99;
  for (int locOrder = 2; locOrder <= 5; ++locOrder)
  {
    for (int locConnectors = 0; locConnectors < 3; ++locConnectors)
    {
      std::vector<WayPoint> locPoints;
      for (int i = 0; i < 4 + locOrder; ++i)
      {
        locSeed = locSeed * 1103515245u + 12345u;
        locPoints.push_back(WayPoint{100.0f + 80.0f * (float)i, 300.0f + (float)((locSeed >> 8) % 40000) / 100.0f});
      }
      RoadSettings locSettings;
      locSettings.mySmoothness = locOrder;
      locSettings.mySegmentation = 6 + locOrder;
      std::unique_ptr<RoadSplineCurve> locCurve(RoadSplineCurve::Create(locDocs.RoadVelm(locPoints, locSettings)));
      if (locConnectors > 0)
        locCurve->SetConnector(true, &locStart);
      if (locConnectors > 1)
        locCurve->SetConnector(false, &locEnd);
      const int n = locCurve->GetNrOfControlPoints();
      ASSERT_EQ(n, (int)locPoints.size() + 2 * locConnectors);
      ASSERT_EQ(locCurve->GetNrOfSamples(), n * locSettings.mySegmentation);
      const KC_Vector3f* locSamples = locCurve->GetSamples();
      const int locLast = locCurve->GetNrOfSamples() - 1;
      EXPECT_EQ(locSamples[locLast].x, locCurve->GetControlPoint(n - 1).myX);
      EXPECT_EQ(locSamples[locLast].z, locCurve->GetControlPoint(n - 1).myZ);
      locCases << locOrder << "\n";
      for (int i = 0; i < n; ++i)
        locCases << locCurve->GetControlPoint(i).myX << " " << locCurve->GetControlPoint(i).myZ << " ";
      locCases << "\n";
      for (int k = 0; k < locLast; ++k)
      {
        EXPECT_GE(locSamples[k].y, 0.0f);
        EXPECT_LE(locSamples[k].y, RoadSplineCurve::MAX_HEIGHT);
        locCases << locSamples[k].x << " " << locSamples[k].z << " ";
      }
      locCases << "\n";
      ++locNrOfCases;
    }
  }
  std::ofstream(locDocs.Dir().File("cases.txt")) << locCases.str();
  const std::string locOut = RunPython(locDocs.Dir(), R"(import numpy as np
from scipy.interpolate import BSpline
lines = open('cases.txt').read().split('\n')
worst = 0.0
cases = 0
for i in range(0, len(lines) - 2, 3):
    order = int(lines[i])
    pts = np.array([float(v) for v in lines[i + 1].split()]).reshape(-1, 2)
    samples = np.array([float(v) for v in lines[i + 2].split()]).reshape(-1, 2)
    n = len(pts)
    poly = np.vstack([pts, pts[-1:]])
    knots = np.array([0.0 if j < order else (j - order + 1.0 if j <= n else n - order + 2.0)
                      for j in range(n + order + 1)])
    count = len(samples) + 1
    t = np.arange(count - 1) * (n - order + 2.0) / (count - 1)
    worst = max(worst, float(np.abs(BSpline(knots, poly, order - 1)(t) - samples).max()))
    cases += 1
print(cases, 'ok' if worst < 1e-4 else 'worst %g' % worst)
)");
  EXPECT_EQ(locOut, std::to_string(locNrOfCases) + " ok\n");
}

// Control points, samples and spline settings as loaded from the road's
// members, including values a map file may hold that the base refuses.
TEST(RoadSplineCurve, LoadClampsSettingsAndCountsSamples)
{
  TestMap locMap(0);
  RoadDocuments locDocs;
  struct Case
  {
    int myWayPoints;
    int mySmoothness;
    int mySegmentation;
    int myOrder;         // as kept by the curve
    int mySamples;       // per control point
    int myNrOfSamples;
  };
  const Case locCases[] = {
    {1, 3, 10, 3, 10, 0},        // one waypoint: one control point, no samples
    {4, 3, 10, 3, 10, 40},       // 4 x 10
    {4, 0, 0, 1, 1, 4},          // 0 in the file becomes 1, no assertion
    {3, -2, 2000, 1000, 1000, 3000},  // out of range becomes 1000
    {4, 1000, 5, 1000, 5, 20},   // evaluated at most at order 5
  };
  for (const Case& c : locCases)
  {
    RoadSettings locSettings;
    locSettings.mySmoothness = c.mySmoothness;
    locSettings.mySegmentation = c.mySegmentation;
    ZavAssertCatcher locAsserts;
    std::unique_ptr<RoadSplineCurve> locCurve(
      RoadSplineCurve::Create(locDocs.RoadVelm(Straight(c.myWayPoints, 30.0f), locSettings)));
    EXPECT_EQ(locAsserts.Count(), 0) << c.mySmoothness;
    EXPECT_EQ(locCurve->GetNrOfControlPoints(), c.myWayPoints);
    EXPECT_EQ(locCurve->GetSplineOrder(), c.myOrder);
    EXPECT_EQ(locCurve->GetSamplesPerPoint(), c.mySamples);
    EXPECT_EQ(locCurve->GetNrOfSamples(), c.myNrOfSamples);
    EXPECT_EQ(locCurve->GetNumWayPoints(), (unsigned)c.myWayPoints);
    // Every sample is a finite point between the first and last waypoints.
    for (int k = 0; k < locCurve->GetNrOfSamples(); ++k)
    {
      EXPECT_TRUE(std::isfinite(locCurve->GetSamples()[k].x)) << k;
      EXPECT_GE(locCurve->GetSamples()[k].x, 100.0f - 1e-3f) << k;
    }
  }
  // No instance: nothing to load, the curve stays as it was.
  RoadSplineCurve locEmpty;
  EXPECT_EQ(locEmpty.LoadFromVelm(nullptr), 0);
  EXPECT_EQ(locEmpty.GetNrOfControlPoints(), 0);
}

// Heights: the ground under each sample plus the offset plus the road's and
// the waypoints' height modifiers, blended along the road, clamped to the
// height range.
TEST(RoadSplineCurve, SampleHeightsAddModifiersAndClamp)
{
  RoadDocuments locDocs;
  struct Case
  {
    uint16_t myGround;   // height-map value everywhere
    float myRoadModifier;
    float myModifiers[4];
  };
  const Case locCases[] = {
    {10 * 512, 0.0f, {0.0f, 4.0f, -2.0f, 8.0f}},
    {10 * 512, 1.5f, {1.0f, 1.0f, 1.0f, 1.0f}},
    {127 * 512, 5.0f, {0.0f, 0.0f, 0.0f, 0.0f}},   // above the top: clamped
    {1 * 512, -50.0f, {0.0f, 0.0f, 0.0f, 0.0f}},   // below 0: clamped
  };
  for (const Case& c : locCases)
  {
    TestMap locMap(c.myGround);
    std::vector<WayPoint> locPoints = Straight(4, 40.0f);
    for (int i = 0; i < 4; ++i)
      locPoints[i].myHeightModifier = c.myModifiers[i];
    RoadSettings locSettings;
    locSettings.myHeightModifier = c.myRoadModifier;
    std::unique_ptr<RoadSplineCurve> locCurve(RoadSplineCurve::Create(locDocs.RoadVelm(locPoints, locSettings)));
    ASSERT_EQ(locCurve->GetNrOfSamples(), 40);
    const float locGround = (float)c.myGround / 512.0f + locCurve->myHeightOffset;
    for (int i = 0; i < 40; ++i)
    {
      // Sample 35 and later blend control point 3 with itself.
      const int a = i / 10;
      const int b = i == 39 ? 3 : (i < 30 ? a + 1 : a);
      const float f = i == 39 ? 0.0f : (float)(i % 10) / 10.0f;
      float locExpected = locGround + c.myRoadModifier + (1.0f - f) * c.myModifiers[a] + f * c.myModifiers[b];
      locExpected = std::fmin(std::fmax(locExpected, 0.0f), RoadSplineCurve::MAX_HEIGHT);
      EXPECT_NEAR(locCurve->GetSamples()[i].y, locExpected, 1e-4f) << "ground " << c.myGround << " sample " << i;
    }
  }
}

// Connectors: two handles at each attached end (the mouth's middle and a
// third of its width out), visible indices unchanged, a connector attached
// at one end refused at the other, and detaching reloads without handles.
TEST(RoadSplineCurve, ConnectorsAddHandlesAtTheMouth)
{
  TestMap locMap(0);
  RoadDocuments locDocs;
  std::vector<WayPoint> locPoints = Straight(3, 50.0f);
  locPoints[1].myOpacity = 0.25f;
  std::unique_ptr<RoadSplineCurve> locCurve(RoadSplineCurve::Create(locDocs.RoadVelm(locPoints)));
  RoadConnector locStart(KC_Vector3f(40.0f, 0.0f, 300.0f), KC_Vector3f(70.0f, 0.0f, 300.0f));
  RoadConnector locEnd(KC_Vector3f(300.0f, 0.0f, 420.0f), KC_Vector3f(300.0f, 0.0f, 390.0f));
  EXPECT_TRUE(locCurve->SetConnector(true, &locStart));
  EXPECT_TRUE(locStart.IsInUse());
  EXPECT_FALSE(locCurve->SetConnector(false, &locStart));  // already at the start
  EXPECT_TRUE(locCurve->SetConnector(false, &locEnd));
  ASSERT_EQ(locCurve->GetNrOfControlPoints(), 7);
  EXPECT_EQ(locCurve->GetNumWayPoints(), 3u);
  struct Expected
  {
    int myControl;
    float myX;
    float myZ;
  };
  const Expected locHandles[] = {
    {0, 55.0f, 300.0f},   // start: the middle
    {1, 55.0f, 290.0f},   // then (R.z - L.z, L.x - R.x) / 3 out
    {5, 290.0f, 405.0f},  // end: out first
    {6, 300.0f, 405.0f},  // the road ends on the middle
  };
  for (const Expected& e : locHandles)
  {
    EXPECT_FLOAT_EQ(locCurve->GetControlPoint(e.myControl).myX, e.myX) << e.myControl;
    EXPECT_FLOAT_EQ(locCurve->GetControlPoint(e.myControl).myZ, e.myZ) << e.myControl;
  }
  for (int w = 0; w < 3; ++w)
    EXPECT_FLOAT_EQ(locCurve->GetWayPoint(w).myX, locPoints[w].myX) << w;
  EXPECT_FLOAT_EQ(locCurve->GetExtraData(1 + locCurve->GetNumStartHandles()).myOpacity, 0.25f);
  EXPECT_FLOAT_EQ(locCurve->GetExtraData(0).myOpacity, 1.0f);
  locCurve->DetachConnector(&locStart);
  EXPECT_FALSE(locStart.IsInUse());
  EXPECT_EQ(locCurve->GetConnector(true), nullptr);
  EXPECT_EQ(locCurve->GetNrOfControlPoints(), 5);
  EXPECT_FLOAT_EQ(locCurve->GetWayPoint(0).myX, locPoints[0].myX);
}

// Colours: blue and transparent unless selected; the selected road red and
// opaque, its selected waypoint red; handles keep their colour.
TEST(RoadSplineCurve, ColoursFollowSelection)
{
  TestMap locMap(0);
  RoadDocuments locDocs;
  std::unique_ptr<RoadSplineCurve> locCurve(RoadSplineCurve::Create(locDocs.RoadVelm(Straight(3, 50.0f))));
  RoadConnector locStart(KC_Vector3f(40.0f, 0.0f, 300.0f), KC_Vector3f(70.0f, 0.0f, 300.0f));
  locCurve->SetConnector(true, &locStart);
  struct Case
  {
    bool mySelected;
    int myWayPoint;
    uint32_t myLine;
    uint32_t myPoints[3];
  };
  const Case locCases[] = {
    {false, -1, 0x000000FFu, {0x000000FFu, 0x000000FFu, 0x000000FFu}},
    {false, 1, 0x000000FFu, {0x000000FFu, 0x00FF0000u, 0x000000FFu}},
    {true, -1, 0xFFFF0000u, {0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu}},
    {true, 2, 0xFFFF0000u, {0xFF0000FFu, 0xFF0000FFu, 0xFFFF0000u}},
  };
  for (const Case& c : locCases)
  {
    locCurve->SetSelected(c.mySelected);
    locCurve->SetSelectedWayPoint(c.myWayPoint);
    EXPECT_EQ(locCurve->myColour, c.myLine);
    for (int w = 0; w < 3; ++w)
      EXPECT_EQ(locCurve->GetWayPoint(w).myColour, c.myPoints[w]) << w;
    EXPECT_EQ(locCurve->GetControlPoint(0).myColour, RoadSplineCurve::WAYPOINT_COLOUR);
  }
}
