/*
 * Checks a grid that lists each object in the cells its x and z extent touches, together with the
 * cell walk behind its line query. The tests place small objects through Add, Move and Remove and
 * compare three views of the result: the cell rectangle that the grid writes back into the object,
 * the cells whose lists hold it, and the arrays that the queries fill. The file's helpers read the
 * first two views separately, so a wrong rectangle can be told from a wrong listing.
 */
#include "km_nonexclusivepgrid.h"

#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
  // Element type for the grid, which stores plain pointers to it and writes the cell rectangle
  // into its four grid fields. A Thing must therefore keep its address while it is listed.
  struct Thing
  {
    Thing(float anX, float aZ, float aHalfX, float aHalfZ)
      : myPosition(anX, 0.0f, aZ), myHalfSize(aHalfX, 0.0f, aHalfZ)
    {
    }
    KC_Vector3f GetPosition() const { return myPosition; }
    // A radius above zero decides the extent and the half size is then ignored; the default of
    // zero leaves the object a box.
    bool IsRound() const { return myRadius > 0.0f; }
    float GetRadius() const { return myRadius; }
    KC_Vector3f GetHalfSize() const { return myHalfSize; }
    bool IsSkippedByGrid() const { return mySkipped; }

    KC_Vector3f myPosition;
    KC_Vector3f myHalfSize;
    float myRadius = 0.0f;
    bool mySkipped = false;
    // Both ends are inclusive, so an object in no cell has a last index below its first. 99 lies
    // beyond the 11 columns used here, so a field that the grid failed to write shows up in the
    // comparison.
    int myGridFirstX = 99, myGridFirstZ = 99, myGridLastX = 99, myGridLastZ = 99;
  };

  // Cells of 10 units over (0, 0) to (100, 100).
  typedef KM_NonExclusivePGrid<Thing*, 1> ThingGrid;

  // Scans the whole grid rather than the object's own rectangle, so a stale listing elsewhere is
  // found too. Find is negative when the object is absent, and a cell counts once however often it
  // lists the object.
  int locCellsListing(const ThingGrid& aGrid, Thing* aThing)
  {
    int locCount = 0;
    for (int x = 0; x < aGrid.GetNrOfSubdivisions(); ++x)
      for (int z = 0; z < aGrid.GetNrOfSubdivisions(); ++z)
        locCount += aGrid.GetCell(x, z).Find(aThing) >= 0 ? 1 : 0;
    return locCount;
  }

  std::vector<int> locRect(const Thing& aThing)
  {
    return {aThing.myGridFirstX, aThing.myGridFirstZ, aThing.myGridLastX, aThing.myGridLastZ};
  }
}

TEST(KM_NonExclusivePGrid, AnObjectIsListedInEveryCellOfItsExtentAndReportedOnce)
{
  ThingGrid locGrid(KC_Vector2f(0.0f, 0.0f), KC_Vector2f(100.0f, 100.0f), 11);
  // x from 22 to 48 (columns 2 to 4), z from 31 to 49 (rows 3 and 4).
  Thing locWide(35.0f, 40.0f, 13.0f, 9.0f);
  locGrid.Add(&locWide);
  EXPECT_EQ(locRect(locWide), (std::vector<int>{2, 3, 4, 4}));
  // Three columns times two rows.
  EXPECT_EQ(locCellsListing(locGrid, &locWide), 6);

  ThingGrid::CellArray locFound(4, 4);
  locGrid.GetObjectsInSphere(30.0f, KC_Vector3f(40.0f, 0.0f, 40.0f), locFound);
  EXPECT_EQ(locFound.Count(), 1);

  locGrid.Remove(&locWide);
  EXPECT_EQ(locCellsListing(locGrid, &locWide), 0);
}

TEST(KM_NonExclusivePGrid, ObjectsLeftOfTheGridAreInNoCellOrInColumnZero)
{
  struct Case
  {
    float x;  // centre; half size 2, so the right edge is x + 2
    std::vector<int> rect;
    int cells;
  };
  // The index is cut towards zero: -11 / 10 becomes -1 in the first case, which puts the last
  // column below column 0. The rectangle is then empty in z as well, although z alone would give
  // row 4.
  const Case locCases[] = {
    {-13.0f, {0, 0, -1, -1}, 0},  // right edge 11 units left of the grid
    {-7.0f, {0, 4, 0, 4}, 1},     // right edge 5 units left: (int)(-0.5) is column 0
    {5.0f, {0, 4, 0, 4}, 1},
  };
  for (const Case& c : locCases)
  {
    ThingGrid locGrid(KC_Vector2f(0.0f, 0.0f), KC_Vector2f(100.0f, 100.0f), 11);
    Thing locThing(c.x, 45.0f, 2.0f, 2.0f);
    locGrid.Add(&locThing);
    EXPECT_EQ(locRect(locThing), c.rect) << c.x;
    EXPECT_EQ(locCellsListing(locGrid, &locThing), c.cells) << c.x;
    ThingGrid::CellArray locFound(4, 4);
    locGrid.GetObjectsInCell(KM_GridCell{0, 4}, locFound);
    EXPECT_EQ(locFound.Count(), c.cells) << c.x;
    locGrid.Remove(&locThing);
    EXPECT_EQ(locCellsListing(locGrid, &locThing), 0);
  }
}

TEST(KM_NonExclusivePGrid, MoveRelistsOnlyWhenTheRectangleChanges)
{
  ZavAssertCatcher locCatcher;
  ThingGrid locGrid(KC_Vector2f(0.0f, 0.0f), KC_Vector2f(100.0f, 100.0f), 11);
  Thing locThing(15.0f, 15.0f, 1.0f, 1.0f);
  locThing.myRadius = 3.0f;  // round: the radius decides, not the half size
  locGrid.Add(&locThing);
  EXPECT_EQ(locRect(locThing), (std::vector<int>{1, 1, 1, 1}));
  locThing.myPosition.Set(16.0f, 0.0f, 16.0f);
  locGrid.Move(&locThing);
  EXPECT_EQ(locRect(locThing), (std::vector<int>{1, 1, 1, 1}));
  // x now runs from 15 to 21, columns 1 and 2, and z from 52 to 58, row 5. The half size of 1
  // would have kept it in column 1.
  locThing.myPosition.Set(18.0f, 0.0f, 55.0f);
  locGrid.Move(&locThing);
  EXPECT_EQ(locRect(locThing), (std::vector<int>{1, 5, 2, 5}));
  EXPECT_EQ(locGrid.GetCell(1, 1).Count(), 0);
  EXPECT_EQ(locCellsListing(locGrid, &locThing), 2);
  EXPECT_EQ(locCatcher.Count(), 0);
}

TEST(KM_NonExclusivePGrid, RingAndSkippedElements)
{
  ThingGrid locGrid(KC_Vector2f(0.0f, 0.0f), KC_Vector2f(100.0f, 100.0f), 11);
  Thing locNear(50.0f, 55.0f, 1.0f, 1.0f), locMid(50.0f, 65.0f, 1.0f, 1.0f), locSkipped(50.0f, 62.0f, 1.0f, 1.0f);
  locSkipped.mySkipped = true;
  Thing locExtra(0.0f, 0.0f, 1.0f, 1.0f), locExtraSkipped(0.0f, 0.0f, 1.0f, 1.0f);
  locExtraSkipped.mySkipped = true;
  locGrid.Add(&locNear);
  locGrid.Add(&locMid);
  locGrid.Add(&locSkipped);
  locGrid.GetExtraList().Add(&locExtra);
  locGrid.GetExtraList().Add(&locExtraSkipped);
  ThingGrid::CellArray locFound(4, 4);
  locGrid.GetObjectsInRing(10.0f, 15.0f, KC_Vector3f(50.0f, 0.0f, 50.0f), locFound);
  // The nearest object, 5 units from the centre, is left out, while the extra one is reported from
  // about 71 units away: the extra list is tested for the skip flag but not for distance.
  EXPECT_EQ(std::vector<Thing*>(locFound.begin(), locFound.end()), (std::vector<Thing*>{&locMid, &locExtra}));
}

TEST(KM_NonExclusivePGrid, CellWalkVisitsAFourConnectedPathInOrder)
{
  struct Case
  {
    int x1, z1;
    std::vector<std::pair<int, int>> cells;
  };
  const Case locCases[] = {
    {2, 1, {{0, 0}, {1, 0}, {1, 1}, {2, 0}, {2, 1}}},
    {1, 2, {{0, 0}, {0, 1}, {1, 1}, {0, 2}, {1, 2}}},
    {0, 0, {{0, 0}}},
    {-2, 0, {{0, 0}, {-1, 0}, {-2, 0}}},
    {2, 2, {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {1, 2}, {2, 1}, {2, 2}}},
  };
  for (const Case& c : locCases)
  {
    std::vector<std::pair<int, int>> locVisited;
    KM_GridWalkCells(0, 0, c.x1, c.z1, [&](int x, int z) { locVisited.emplace_back(x, z); });
    EXPECT_EQ(locVisited, c.cells) << c.x1 << "," << c.z1;
  }

  // The line query reports the objects of the walk's cells in walk order,
  // each once, then the extra list.
  ThingGrid locGrid(KC_Vector2f(0.0f, 0.0f), KC_Vector2f(100.0f, 100.0f), 11);
  std::vector<Thing> locThings;
  locThings.reserve(9);
  for (int x = 0; x < 3; ++x)
    for (int z = 0; z < 3; ++z)
      locThings.emplace_back(x * 10.0f + 5.0f, z * 10.0f + 5.0f, 1.0f, 1.0f);
  // Pointers are taken only once the vector is full, since growth would move the elements. Index x
  // * 3 + z sits alone in cell (x, z), so index 7 is cell (2, 1).
  for (Thing& t : locThings)
    locGrid.Add(&t);
  Thing locExtra(0.0f, 0.0f, 1.0f, 1.0f);
  locGrid.GetExtraList().Add(&locExtra);
  ThingGrid::CellArray locFound(4, 4);
  locGrid.GetObjectsAlongLine(KC_Vector3f(5.0f, 0.0f, 5.0f), KC_Vector3f(25.0f, 0.0f, 15.0f), locFound, 1);
  std::vector<Thing*> locExpected = {&locThings[0], &locThings[3], &locThings[4], &locThings[6], &locThings[7],
                                     &locExtra};
  EXPECT_EQ(std::vector<Thing*>(locFound.begin(), locFound.end()), locExpected);
}
