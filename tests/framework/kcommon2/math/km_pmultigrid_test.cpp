/*
 * Checks a grid whose elements report a bounding box, using the dimensions of a map that starts at
 * negative coordinates. Each test builds the grid on the heap, adds boxes, and compares the cell
 * indices written into them with the contents of single cells or the result of a line query. A
 * position becomes an index by subtracting the minimum and dividing by 62.5, so x = 0 is column
 * 16.
 */
#include "km_pmultigrid.h"

#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
  // The grid asks this element for its box and writes the inclusive cell rectangle into it.
  struct Bridge
  {
    Bridge(float aMinX, float aMinZ, float aMaxX, float aMaxZ)
      : myMin(aMinX, 0.0f, aMinZ), myMax(aMaxX, 10.0f, aMaxZ)
    {
    }
    void GetBoundingBox(KC_Vector3f& aMin, KC_Vector3f& aMax) const
    {
      aMin = myMin;
      aMax = myMax;
    }
    KC_Vector3f myMin, myMax;
    int myGridFirstX = 99, myGridFirstZ = 99, myGridLastX = 99, myGridLastZ = 99;
  };

  typedef KM_PmultiGrid<Bridge*> MapGrid;

  // The map's grid: (-1000, -1000) to (3000, 3000) in 64 cells of 62.5 units.
  MapGrid* locMakeMapGrid()
  {
    // The caller owns the grid and deletes it.
    return new MapGrid(KC_Vector2f(-1000.0f, -1000.0f), KC_Vector2f(3000.0f, 3000.0f), 64);
  }
}

TEST(KM_PmultiGrid, BoxesAreListedInTheCellsTheyOverlap)
{
  MapGrid* locGrid = locMakeMapGrid();
  EXPECT_EQ(locGrid->GetCellSize().x, 62.5f);
  // x from 0 to 130 (columns 16 to 18), z from -1000 to -937.5 (rows 0, 1).
  Bridge locBridge(0.0f, -1000.0f, 130.0f, -937.5f);
  locGrid->Add(&locBridge);
  EXPECT_EQ(locBridge.myGridFirstX, 16);
  EXPECT_EQ(locBridge.myGridFirstZ, 0);
  EXPECT_EQ(locBridge.myGridLastX, 18);
  EXPECT_EQ(locBridge.myGridLastZ, 1);

  const MapGrid::CellArray* locCell = nullptr;
  locGrid->GetCell(KC_Vector3f(70.0f, 0.0f, -950.0f), locCell);
  ASSERT_NE(locCell, nullptr);
  EXPECT_EQ(locCell->Find(&locBridge), 0);
  // Outside the grid the output is left alone.
  const MapGrid::CellArray* locUntouched = nullptr;
  // The maximum itself is already outside: 4000 / 62.5 is column 64, one past the last.
  locGrid->GetCell(KC_Vector3f(3000.0f, 0.0f, 0.0f), locUntouched);
  locGrid->GetCell(KC_Vector3f(-1100.0f, 0.0f, 0.0f), locUntouched);
  EXPECT_EQ(locUntouched, nullptr);

  locGrid->Remove(&locBridge);
  EXPECT_EQ(locCell->Count(), 0);
  delete locGrid;
}

TEST(KM_PmultiGrid, ABoxReachingTheMaximumFailsItsCheckAndKeepsTheCellsInside)
{
  ZavAssertCatcher locCatcher;
  MapGrid* locGrid = locMakeMapGrid();
  Bridge locBridge(2900.0f, 0.0f, 3000.0f, 10.0f);
  locGrid->Add(&locBridge);
  ASSERT_EQ(locCatcher.Count(), 1);
  // The text of the failed check is compared literally, so rewording that check in the grid breaks
  // this line.
  EXPECT_EQ(locCatcher.Expressions()[0], "gridPos.z < myNrOfSubdivisions");
  EXPECT_EQ(locBridge.myGridFirstX, 62);
  EXPECT_EQ(locBridge.myGridLastX, 63);
  EXPECT_EQ(locGrid->GetCellAt(63, 16).Find(&locBridge), 0);
  locGrid->Remove(&locBridge);
  EXPECT_EQ(locCatcher.Count(), 1);
  delete locGrid;
}

TEST(KM_PmultiGrid, LineWalkReportsEachObjectOnce)
{
  MapGrid* locGrid = locMakeMapGrid();
  Bridge locLong(-1000.0f, -1000.0f, 200.0f, -950.0f);  // columns 0 to 19 of row 0
  Bridge locAside(-1000.0f, 500.0f, -950.0f, 550.0f);
  locGrid->Add(&locLong);
  locGrid->Add(&locAside);
  MapGrid::CellArray locResult(4, 4);
  // The line runs through columns 0 to 18 of row 0, and all 19 cells list the long box.
  locGrid->GetObjectsAlongLine(KC_Vector3f(-990.0f, 0.0f, -990.0f), KC_Vector3f(150.0f, 0.0f, -960.0f), locResult);
  EXPECT_EQ(std::vector<Bridge*>(locResult.begin(), locResult.end()), std::vector<Bridge*>{&locLong});
  // A walk that leaves the grid visits only the cells inside it.
  MapGrid::CellArray locOutside(4, 4);
  // The start is 8 columns left of the grid; only column 0 of row 24 is inside, where the second
  // box lies.
  locGrid->GetObjectsAlongLine(KC_Vector3f(-1500.0f, 0.0f, 520.0f), KC_Vector3f(-975.0f, 0.0f, 520.0f), locOutside);
  EXPECT_EQ(std::vector<Bridge*>(locOutside.begin(), locOutside.end()), std::vector<Bridge*>{&locAside});
  delete locGrid;
}
