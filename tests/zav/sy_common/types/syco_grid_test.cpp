// Footprint grids read from LightWave fixtures written by lwo_fixture.py.
#include "syco_grid.h"

#include "syco_testsupport.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
  // SetUp writes the LightWave fixtures into a fresh temporary directory for every test, and Load
  // turns one of them into a grid. Tests that need a grid check the pointer first, because a
  // rejected file comes back as an empty pointer.
  class SycoGridTest : public ::testing::Test
  {
  protected:
    // A fatal failure in SetUp makes gtest skip the test body, so no test goes on to report
    // missing files when the Python script itself failed.
    void SetUp() override { ASSERT_TRUE(SycoRunPython("lwo_fixture.py", myDir.Path())); }
    // Create returns a raw pointer that the unique_ptr takes over, so a test that stops at a
    // failed ASSERT does not leak its grid.
    std::unique_ptr<SYCO_Grid> Load(const char* aName) { return std::unique_ptr<SYCO_Grid>(SYCO_Grid::Create(myDir.File(aName).c_str())); }
    ZavTempDir myDir;
  };
}

// Heights are stored at the corners of occupancy cells, so a grid of n by m cells has n + 1 by m +
// 1 heights. One cell 3 units wide gives 2 by 2.
TEST_F(SycoGridTest, SingleCityQuadGivesTwoByTwoHeightsAndOneCityCell)
{
  auto locGrid = Load("city3.lwo");
  ASSERT_TRUE(locGrid);
  const SYCO_Grid::RotatedRep& r = locGrid->GetRotation(0);
  EXPECT_EQ(r.myHeightmapGridSize.x, 2);
  EXPECT_EQ(r.myHeightmapGridSize.z, 2);
  EXPECT_EQ(r.myOccupancyGridSize.x, 1);
  EXPECT_EQ(r.myOccupancyGridSize.z, 1);
  EXPECT_EQ(r.myOccupancy[0], SYCO_Grid::OCCUPANCY_CITY);
  EXPECT_FLOAT_EQ(r.myExtents.x, 3.0f);
  EXPECT_FLOAT_EQ(r.myExtents.z, 3.0f);
  EXPECT_FALSE(locGrid->HasWood());
}

TEST_F(SycoGridTest, LargeQuadsGetMidpointAndCentreSamples)
{
  // Corners 9 units apart: edge midpoints (4.5 units = 1.5 steps, rounded to
  // 2) and the centre are written; a 3-unit quad gets only its corners.
  auto locBig = Load("big9.lwo");
  ASSERT_TRUE(locBig);
  const SYCO_Grid::RotatedRep& b = locBig->GetRotation(0);
  ASSERT_EQ(b.myHeightmapGridSize.x, 4);
  ASSERT_EQ(b.myHeightmapGridSize.z, 4);
  // Corner (0, 3) has height 2 units = 1024; the midpoint of the edge from
  // (0, 0) to (0, 9) lies at grid (0, 2) with height 512; the centre at (2, 2).
  EXPECT_EQ(b.myHeights[3 * 4 + 0], 1024);
  EXPECT_EQ(b.myHeights[2 * 4 + 0], 512);
  EXPECT_EQ(b.myHeights[2 * 4 + 2], 512);
  // No corner, rounded midpoint or centre lands on (1, 1), so this sample keeps the value 0.
  EXPECT_EQ(b.myHeights[1 * 4 + 1], 0);
  // Extents are in world units while heights are in steps of 1/512 unit: 2.0 here matches the 1024
  // above.
  EXPECT_FLOAT_EQ(b.myExtents.y, 2.0f);

  auto locSmall = Load("small3.lwo");
  ASSERT_TRUE(locSmall);
  const SYCO_Grid::RotatedRep& s = locSmall->GetRotation(0);
  ASSERT_EQ(s.myHeightmapGridSize.x, 2);
  EXPECT_EQ(s.myHeights[0], 0);
  EXPECT_EQ(s.myHeights[1], 0);
  EXPECT_EQ(s.myHeights[2], 512);
  EXPECT_EQ(s.myHeights[3], 512);
}

TEST_F(SycoGridTest, WithoutImpassableAmongFirstFourTheFifthTagIsImpassable)
{
  ZavAssertCatcher locCatcher;
  auto locGrid = Load("fifth.lwo");
  ASSERT_TRUE(locGrid);
  const SYCO_Grid::RotatedRep& r = locGrid->GetRotation(0);
  ASSERT_EQ(r.myOccupancyGridSize.x, 2);
  ASSERT_EQ(r.myOccupancyGridSize.z, 1);
  EXPECT_EQ(r.myOccupancy[0], SYCO_Grid::OCCUPANCY_WOOD);
  EXPECT_EQ(r.myOccupancy[1], SYCO_Grid::OCCUPANCY_IMPASSABLE);
  EXPECT_TRUE(locGrid->HasWood());
}

TEST_F(SycoGridTest, QuarterTurnsSwapSizesAndFourReproduceTheGrid)
{
  auto locGrid = Load("rect4x2.lwo");
  ASSERT_TRUE(locGrid);
  const SYCO_Grid::RotatedRep& r0 = locGrid->GetRotation(0);
  ASSERT_EQ(r0.myHeightmapGridSize.x, 4);
  ASSERT_EQ(r0.myHeightmapGridSize.z, 2);
  // The eight samples hold distinct values from 0 to 56, so a mirrored or transposed turn cannot
  // pass by coincidence.
  for (int z = 0; z < 2; ++z)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(r0.myHeights[z * 4 + x], 8 * (x + 4 * z));
  // A quarter turn swaps width and depth. With depth 2, source sample (3, 0) of height 24 goes to
  // (1, 3), which is index 3 * 2 + 1 = 7 in the turned grid.
  const SYCO_Grid::RotatedRep& r1 = locGrid->GetRotation(1);
  EXPECT_EQ(r1.myHeightmapGridSize.x, 2);
  EXPECT_EQ(r1.myHeightmapGridSize.z, 4);
  EXPECT_EQ(r1.myOccupancyGridSize.x, 1);
  EXPECT_EQ(r1.myOccupancyGridSize.z, 3);
  // Source (x, z) goes to (depth - 1 - z, x).
  for (int z = 0; z < 2; ++z)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(r1.myHeights[x * 2 + (1 - z)], r0.myHeights[z * 4 + x]);
  // A fifth turn of rotation 3 is rotation 0 again.
  SYCO_Grid::RotatedRep locAgain;
  ASSERT_TRUE(locAgain.InitRotated(locGrid->GetRotation(3)));
  ASSERT_EQ(locAgain.myHeightmapGridSize.x, 4);
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(locAgain.myHeights[i], r0.myHeights[i]);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(locAgain.myOccupancy[i], r0.myOccupancy[i]);
  EXPECT_EQ(r0.myOccupancy[0], SYCO_Grid::OCCUPANCY_WOOD);
}

// Quadrants count down as the angle grows, and the angle is rounded to the nearest quarter turn
// and wrapped. 2.5 pi is five quarter turns, the same as one, so it gives 3; -pi / 2 gives 1. The
// tie at pi / 4 goes to 0.
TEST(SycoGridAngles, AngleToQuadrant)
{
  const float pi = 3.14159265f;
  const struct
  {
    float myAngle;
    int myQuadrant;
  } locCases[] = {{0.0f, 0}, {pi / 4, 0}, {pi / 2, 3}, {pi, 2}, {1.5f * pi, 1}, {1.9f * pi, 0},
                  {-pi / 2, 1}, {2.5f * pi, 3}, {-0.1f, 0}};
  for (const auto& c : locCases)
    EXPECT_EQ(SYCO_Grid::AngleToQuadrant(c.myAngle), c.myQuadrant) << c.myAngle;
}

TEST_F(SycoGridTest, BadFilesAreRejected)
{
  ZavAssertCatcher locCatcher;
  for (const char* locName : {"triangle.lwo", "truncated.lwo", "notlwo.lwo", "sixtags.lwo", "badptag.lwo",
                              "badindex.lwo", "missing.lwo"})
    EXPECT_FALSE(Load(locName)) << locName;
  // A bad surface name is only reported.
  EXPECT_TRUE(Load("badname.lwo"));
}
