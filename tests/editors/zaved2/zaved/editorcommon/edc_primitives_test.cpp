/*
 * Tests for shapes that follow the ground (splines, planes and a list of primitives) and for the
 * height lookup beneath them. Where heights matter, a test first puts up a TestMap, which makes
 * itself the current map, and then compares heights, samples or recorded vertices with known
 * numbers. The spline and surround tests write their input and results to a temporary folder,
 * where a Python script recomputes the values and prints ok if they agree. The map, the surround
 * table and the renderer are global state, so their set-up and removal order matters.
 */
#include "edc_primitives.h"

#include "sy3d_gfxoptions.h"
#include "sy3d_render.h"
#include "syco_map.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
  // A 513 x 513 game-common map of the test's own heights.
  class TestMap : public SYCO_Map
  {
  public:
    // All samples get the same raw height, so the ground is flat and any x and z give the same
    // result. 512 raw steps make one world unit: aHeight 1024 is ground at 2. Neighbouring samples
    // lie 3 units apart (1536 / 512).
    explicit TestMap(uint16_t aHeight)
    {
      myHeightMap = new uint16_t[513 * 513];
      for (int i = 0; i < 513 * 513; ++i)
        myHeightMap[i] = aHeight;
      myHeightMapSize = SizeI{513, 513};
      mySampleAreaSize = SizeF{1539.0f, 1539.0f};
      myWorldSize = SizeF{1536.0f, 1536.0f};
      myHierarchicalHeightMap.Init(myHeightMap, 513, 513, 1536.0f, 1536.0f);
      // The height functions take no map argument, so the object has to publish itself as the
      // current map.
      ourInstance = this;
    }
  };

  std::string locRunPython(const ZavTempDir& aDir, const std::string& aScript)
  {
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // script before Python opens it.
    std::ofstream(aDir.File("check.py")) << aScript;
    int locStatus = -1;
    // Error output is merged into the result, so a Python traceback shows up in the failure
    // message below.
    const std::string locOut = ZavRunCommand("cd '" + aDir.Path() + "' && /usr/bin/python3 check.py 2>&1", &locStatus);
    // An ASSERT macro would not compile here because the function returns a value. After a failure
    // the output still goes back, and the caller's comparison fails as well.
    EXPECT_EQ(locStatus, 0) << locOut;
    return locOut;
  }

  // Draw counts without looking at the visible flag, so a hidden primitive that stays uncounted
  // was skipped by the list. The counter is a reference to the test's variable and can still be
  // read after the primitive is deleted.
  class CountingPrimitive : public EDC_IDrawingPrimitive
  {
  public:
    explicit CountingPrimitive(int& aDraws) : myDraws(aDraws) {}
    void Draw() override { ++myDraws; }
    bool Update() override { return true; }
    int& myDraws;
  };
}

// Samples of clamped splines of orders 2 to 4 over 3 to 10 points, beside
// scipy's BSpline on the same knots and control polygon.
TEST(EDC_PrimitiveSpline, SamplesEqualScipysBSpline)
{
  TestMap locMap(0);
  ZavTempDir locDir;
  std::ostringstream locCases;
  // Nine significant digits are enough to carry a float through text and back unchanged.
  locCases.precision(9);
  uint32_t locSeed = 12345;
  // A linear congruential generator with a fixed seed, so a failing case comes back on the next
  // run. The unsigned product wraps by definition. Results run from 0 to 1499.99 and so stay
  // inside the 1536 unit map.
  auto locRandom = [&locSeed]() {
    locSeed = locSeed * 1103515245u + 12345u;
    return (float)((locSeed >> 8) % 150000) / 100.0f;
  };
  int locNrOfCases = 0;
  for (int locOrder = 2; locOrder <= 4; ++locOrder)
  {
    for (int locPoints = 3; locPoints <= 10; ++locPoints)
    {
      EDC_PrimitiveSpline locSpline(locOrder, 7, 1.0f, 1.0f, true);
      for (int i = 0; i < locPoints; ++i)
      {
        EDC_SplineControlPoint locPoint;
        locPoint.myX = locRandom();
        locPoint.myZ = locRandom();
        // The second argument is true for all points but the last; the samples are looked at only
        // after that last call.
        ASSERT_TRUE(locSpline.AddControlPoint(locPoint, i + 1 < locPoints));
      }
      // Seven samples per control point: 21 for three points, 70 for ten.
      ASSERT_EQ(locSpline.GetNrOfSamples(), 7 * locPoints);
      // order, the control points, then the samples (the last is the last
      // control point itself and is not compared).
      locCases << locOrder << "\n";
      for (int i = 0; i < locPoints; ++i)
        locCases << locSpline.GetControlPoint(i).myX << " " << locSpline.GetControlPoint(i).myZ << " ";
      locCases << "\n";
      for (int k = 0; k + 1 < locSpline.GetNrOfSamples(); ++k)
        locCases << locSpline.GetSamples()[k].x << " " << locSpline.GetSamples()[k].z << " ";
      locCases << "\n";
      ++locNrOfCases;
    }
  }
  std::ofstream(locDir.File("cases.txt")) << locCases.str();
  // The model appends the last control point once more and clamps the knots at both ends. For
  // three points of order 3 the knots are 0 0 0 1 2 2 2, and the 21 samples divide the range 0 to
  // 2 into 20 steps of 0.1. A case takes three lines of the file, which is why the loop advances
  // by three. BSpline takes the degree, hence order - 1.
  const std::string locOut = locRunPython(locDir, R"(import numpy as np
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
    step = (n - order + 2.0) / (count - 1)
    t = np.arange(count - 1) * step
    expected = BSpline(knots, poly, order - 1)(t)
    worst = max(worst, float(np.abs(expected - samples).max()))
    cases += 1
print(cases, 'ok' if worst < 1e-4 else 'worst %g' % worst)
)");
  // Three orders times eight point counts make 24 cases. Comparing the count too catches a script
  // that read fewer cases than were written.
  EXPECT_EQ(locOut, std::to_string(locNrOfCases) + " ok\n");
}

TEST(EDC_PrimitiveSpline, ThreePointsOfOrderThreeGiveSixtySamples)
{
  TestMap locMap(1024);  // 2 world units of ground
  EDC_PrimitiveSpline locSpline(3, 20, 1.0f, 1.0f, true);
  const float locPoints[3][2] = {{10, 20}, {100, 50}, {200, 20}};
  for (const auto& locXZ : locPoints)
  {
    EDC_SplineControlPoint locPoint;
    locPoint.myX = locXZ[0];
    locPoint.myZ = locXZ[1];
    ASSERT_TRUE(locSpline.AddControlPoint(locPoint));
  }
  // 20 samples for each of 3 points; the first and last of them coincide with the end control
  // points.
  ASSERT_EQ(locSpline.GetNrOfSamples(), 60);
  EXPECT_FLOAT_EQ(locSpline.GetSamples()[0].x, 10.0f);
  EXPECT_FLOAT_EQ(locSpline.GetSamples()[0].z, 20.0f);
  EXPECT_FLOAT_EQ(locSpline.GetSamples()[59].x, 200.0f);
  EXPECT_FLOAT_EQ(locSpline.GetSamples()[59].z, 20.0f);
  // Samples and control points lie at the ground plus the offset.
  EXPECT_FLOAT_EQ(locSpline.GetSamples()[30].y, 4.0f);
  EXPECT_FLOAT_EQ(locSpline.GetControlPoint(1).myY, 4.0f);
  // Removing from the back keeps index 1 valid for the second call. One point is left, which is
  // too few for a curve, so the samples are gone.
  locSpline.RemoveControlPoint(2);
  locSpline.RemoveControlPoint(1);
  EXPECT_EQ(locSpline.GetNrOfSamples(), 0);
  // Without a renderer nothing is drawn and nothing fails.
  locSpline.Draw();
}

// Heights outside the map from the surround height map, beside a numpy
// model of the same rule.
TEST(EDC_GroundHeight, SurroundHeightsMatchTheModel)
{
  TestMap locMap(512);
  ZavTempDir locDir;
  // 1539 is 3 x 513: a block of 3 x 3 maps with the playable map in the middle. Rows and columns
  // have different weights in the pattern, so swapped or shifted indices give other heights.
  std::vector<uint16_t> locSurround((size_t)1539 * 1539);
  for (int r = 0; r < 1539; ++r)
    for (int c = 0; c < 1539; ++c)
      locSurround[(size_t)r * 1539 + c] = (uint16_t)((r * 37 + c * 101 + (r * c) % 977) % 65536);
  {
    // The block ends the stream's life, so the file is complete before the script reads it.
    std::ofstream locOut(locDir.File("surround.raw"), std::ios::binary);
    locOut.write((const char*)locSurround.data(), (std::streamsize)(locSurround.size() * 2));
  }
  EDC_SetSurroundHeightmap(locSurround.data());
  std::ostringstream locPoints;
  locPoints.precision(9);
  // The values fall left of, inside and right of the map, and likewise for z, including points
  // close to its borders. Where both coordinates are inside, the lookup must report that it found
  // nothing.
  const float locXs[] = {-1.0f, -700.25f, -1535.5f, 10.0f, 1535.9f, 2000.4f, 3071.0f};
  const float locZs[] = {-1.0f, -1200.7f, 10.0f, 1000.5f, 1537.0f, 2900.2f};
  for (float locX : locXs)
    for (float locZ : locZs)
    {
      float locHeight = -1.0f;
      const bool locFound = EDC_GetSurroundHeight(locX, locZ, locHeight);
      locPoints << locX << " " << locZ << " " << (locFound ? 1 : 0) << " " << locHeight << "\n";
    }
  // The table is global, so it is taken out again before later tests ask for heights.
  EDC_SetSurroundHeightmap(nullptr);
  std::ofstream(locDir.File("points.txt")) << locPoints.str();
  // Columns run against x while rows run with z: x = -1 falls in column 1026, z = -1 in row 511.
  // The larger of the two cell fractions picks the triangle to interpolate in. The float32 steps
  // keep single precision where a coordinate is cut to a cell index, since double precision could
  // choose the neighbouring cell.
  const std::string locOut = locRunPython(locDir, R"(import numpy as np
S = np.fromfile('surround.raw', dtype='<u2').reshape(1539, 1539).astype(np.float64)
third = np.float32(0.33333334)
D = E = 1536.0
def at(r, c):
    return S[min(r, 1538), min(c, 1538)]
def model(x, z):
    x = np.float32(x); z = np.float32(z)
    if -D < x < 0: t = 1536.0
    elif 0 <= x < D: t = 0.0
    elif D <= x < 2 * D: t = -1536.0
    else: return None
    if E <= z < 2 * E: u = -1536.0
    elif 0 <= z < E: u = 0.0
    elif -E < z < 0: u = 1536.0
    else: return None
    if t == 0 and u == 0: return None
    c = int(np.float32((1 + t / D) * 513) + np.float32(np.float32(D - (t + x)) * third))
    r = int(np.float32((1 - u / E) * 513) + np.float32(np.float32(u + z) * third))
    fx = abs(np.float32(x * third) - int(np.float32(x * third)))
    fz = abs(np.float32(z * third) - int(np.float32(z * third)))
    if fz > fx:
        h = at(r, c) + (at(r + 1, c) - at(r, c)) * fz + (at(r + 1, c + 1) - at(r + 1, c)) * fx
    else:
        h = at(r, c) + (at(r, c + 1) - at(r, c)) * fx + (at(r + 1, c + 1) - at(r, c + 1)) * fz
    return h * 0.001953125
bad = []
for line in open('points.txt'):
    x, z, found, h = line.split()
    m = model(float(x), float(z))
    if (m is None) != (found == '0') or (m is not None and abs(m - float(h)) > 1e-2):
        bad.append((x, z, found, h, m))
print('ok' if not bad else bad)
)");
  EXPECT_EQ(locOut, "ok\n");
}

TEST(EDC_GroundHeight, InsideTheMapOnlyTheMapCounts)
{
  std::vector<uint16_t> locSurround((size_t)1539 * 1539, 60000);
  {
    // The map lives in its own block so that the last height query runs after it is gone.
    TestMap locMap(2048);
    EDC_SetSurroundHeightmap(locSurround.data());
    // 2048 / 512 is 4, plus the offset 0.5. The surround's 60000 would give about 117, so a mix-up
    // of the two sources is plain to see.
    EXPECT_FLOAT_EQ(EDC_GetGroundHeight2D(100.0f, 200.0f, 0.5f, false), 4.5f);
    // One unit left of the map and ten into it: the left surround block.
    float locHeight = 0.0f;
    ASSERT_TRUE(EDC_GetSurroundHeight(-1.0f, 10.0f, locHeight));
    EXPECT_NEAR(EDC_GetGroundHeight2D(-1.0f, 10.0f, 0.0f, false), 60000.0f / 512.0f, 1e-3f);
    // Beyond the 3 x 3 area only the offset is left.
    EXPECT_FLOAT_EQ(EDC_GetGroundHeight2D(-5000.0f, 10.0f, 0.5f, false), 0.5f);
  }
  // Without a map object every height is 0, offset or not.
  EXPECT_FLOAT_EQ(EDC_GetGroundHeight2D(100.0f, 200.0f, 3.0f, false), 0.0f);
  EDC_SetSurroundHeightmap(nullptr);
}

TEST(EDC_PrimitiveList, DrawsTheVisiblePrimitivesOfAnEnabledList)
{
  int locDraws = 0;
  EDC_PrimitiveList locList;
  ASSERT_TRUE(locList.Init(4, 4));
  EXPECT_EQ(locList.Add(new CountingPrimitive(locDraws)), 0);
  CountingPrimitive* locHidden = new CountingPrimitive(locDraws);
  // The hidden primitive still takes index 1; visibility matters when drawing, not when adding.
  locHidden->myVisibleFlag = false;
  EXPECT_EQ(locList.Add(locHidden), 1);
  EXPECT_EQ(locList.Add(new CountingPrimitive(locDraws)), 2);
  locList.Draw();
  EXPECT_EQ(locDraws, 2);
  locList.myEnabledFlag = false;
  locList.Draw();
  EXPECT_EQ(locDraws, 2);
  locList.DeleteAll();
  EXPECT_EQ(locList.Count(), 0);
}

TEST(EDC_PrimitivePlane, CornersTakeTheGroundHeight)
{
  TestMap locMap(1536);  // 3 world units
  EDC_PrimitivePlane locPlane(2.0f);
  locPlane.myCorners[2] = KC_Vector3f(100.0f, 0.0f, 100.0f);
  // Corner heights are worked out by Update from the ground below the corner; the y given above is
  // 0.
  ASSERT_TRUE(locPlane.Update());
  EXPECT_FLOAT_EQ(locPlane.myCornerHeights[2], 6.0f);
  EXPECT_EQ(locPlane.myColour, 0xA000FF00u);
  locPlane.Draw();
}

namespace
{
  uint32_t locDebugVertices(const SY3D_Render& aRender)
  {
    // Adds up all batches, so the result does not depend on how the renderer groups the lines.
    uint32_t locSum = 0;
    for (int i = 0; i < aRender.GetNumDebugBatches(false); ++i)
      locSum += aRender.GetDebugBatch(false, i).myNumVertices;
    return locSum;
  }
}

// On the device-less renderer the primitives leave debug shapes behind: a
// camera-facing line is four vertices.
TEST(EDC_PrimitiveDrawing, ShapesAreRecordedAsDebugLines)
{
  TestMap locMap(0);
  SY3D_GfxOptions locOptions;
  ASSERT_TRUE(SY3D_Render::CreateEngine(nullptr, &locOptions, nullptr, nullptr, nullptr, 0));
  SY3D_Render* locRender = SY3D_Render::GetInstance();
  ASSERT_NE(locRender, nullptr);

  EDC_PrimitivePlane locPlane(1.0f);
  locPlane.myCorners[1] = KC_Vector3f(30, 0, 0);
  locPlane.myCorners[2] = KC_Vector3f(30, 0, 30);
  locPlane.myCorners[3] = KC_Vector3f(0, 0, 30);
  // Recorded shapes pile up until they are cleared, so a clear comes before each counted draw.
  locRender->ClearDebugBatches();
  locPlane.Draw();
  EXPECT_EQ(locDebugVertices(*locRender), 4u * 20u * 4u);  // four edges of 20 pieces
  locRender->ClearDebugBatches();
  // Without terrain following an edge is one straight line: 4 edges of 4 vertices make 16, against
  // 320 before.
  locPlane.myFollowTerrainFlag = false;
  locPlane.Draw();
  EXPECT_EQ(locDebugVertices(*locRender), 4u * 4u);
  locRender->ClearDebugBatches();
  // Here the plane is drawn directly, without a list, so it has to honour the flag itself.
  locPlane.myVisibleFlag = false;
  locPlane.Draw();
  EXPECT_EQ(locDebugVertices(*locRender), 0u);

  // A spline of one control point draws only that point.
  EDC_PrimitiveSpline locSpline(3, 4, 1.0f, 2.0f, true);
  EDC_SplineControlPoint locPoint;
  locPoint.myX = 10;
  locPoint.myZ = 10;
  ASSERT_TRUE(locSpline.AddControlPoint(locPoint));
  locRender->ClearDebugBatches();
  locSpline.Draw();
  const uint32_t locOnePoint = locDebugVertices(*locRender);
  EXPECT_GT(locOnePoint, 0u);
  // With the points switched off, a single point leaves nothing to draw. The second point added
  // below gives the curve something to show.
  locSpline.myDrawControlPointsFlag = false;
  locRender->ClearDebugBatches();
  locSpline.Draw();
  EXPECT_EQ(locDebugVertices(*locRender), 0u);
  locPoint.myX = 20;
  ASSERT_TRUE(locSpline.AddControlPoint(locPoint));
  locRender->ClearDebugBatches();
  locSpline.Draw();
  EXPECT_GT(locDebugVertices(*locRender), 0u);
  locRender->ClearDebugBatches();
  // Deleting the renderer also clears the instance pointer, so tests that expect to run without
  // one still can.
  delete locRender;
  EXPECT_EQ(SY3D_Render::GetInstance(), nullptr);
}
