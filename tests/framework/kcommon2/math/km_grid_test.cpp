/*
 * Exercises the uniform ground grid that sorts objects into cells by x and z and answers radius,
 * ring, sphere and line queries. Objects are held by pointer and carry their own cell indices,
 * which Add and Move write and Remove relies on to find the right cell. An extra list beside the
 * cells holds objects without a cell, and it is reported by the area queries too. Failed checks
 * are observed through a catcher or through a policy class given as a template argument.
 */
#include "km_grid.h"

#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
  // Supplies what the grid asks of its elements: a position, a skip flag and two writable cell
  // indices.
  struct Unit
  {
    explicit Unit(float anX, float aY, float aZ) : myPosition(anX, aY, aZ) {}
    KC_Vector3f GetPosition() const { return myPosition; }
    bool IsSkippedByGrid() const { return mySkipped; }

    KC_Vector3f myPosition;
    // No cell has index -7, so a test can tell that a failed Add left the indices alone.
    int myGridCellX = -7;
    int myGridCellZ = -7;
    bool mySkipped = false;
  };

  typedef KM_Grid<Unit*> UnitGrid;

  // Stands for another subsystem's assertion handler: it records instead of
  // ending the process, so the test sees where the grid's checks go.
  std::vector<std::string> locPolicyFailures;
  // Passed as the grid's second template argument. It stores the text of the failed expression in
  // a global list, so a test using it has to clear that list first.
  struct RecordingPolicy
  {
    static bool Fail(const char*, int, const char* anExpression, bool*)
    {
      locPolicyFailures.push_back(anExpression);
      return false;
    }
  };

  // The commander AI's building grid: 48 cells of about 73.957 units.
  UnitGrid* locMakeBuildingGrid()
  {
    // The span is divided by the cell count less one: 3476 / 47 = 73.957. That is why the maximum
    // corner still has a cell of its own, number 47. The caller deletes the grid.
    return new UnitGrid(KC_Vector2f(-970.0f, -970.0f), KC_Vector2f(2506.0f, 2506.0f), 48);
  }

  // Copies the result into a std::vector, so that comparisons cover the order of the elements as
  // well as their presence.
  std::vector<Unit*> locItems(const UnitGrid::CellArray& anArray)
  {
    return std::vector<Unit*>(anArray.begin(), anArray.end());
  }
}

TEST(KM_Grid, PositionsGoToTheCellsOfTheWorkedExample)
{
  struct Case
  {
    float x, z;
    int cellX, cellZ;
  };
  // The index is the offset from the minimum corner divided by the cell size: 970 / 73.957 = 13.1
  // gives 13, and 74 / 73.957 = 1.0006 gives 1.
  const Case locCases[] = {
    {-970.0f, -970.0f, 0, 0},
    {2506.0f, 2506.0f, 47, 47},  // the maximum corner falls into cell n - 1
    {0.0f, 0.0f, 13, 13},
    {-896.0f, 2506.0f, 1, 47},  // just beyond one cell size
  };
  UnitGrid* locGrid = locMakeBuildingGrid();
  EXPECT_NEAR(locGrid->GetCellSize().x, 73.957f, 0.001f);
  std::vector<Unit> locUnits;
  // The grid keeps pointers to these elements. Without the reservation a growing vector would move
  // them and leave the grid with dangling pointers.
  locUnits.reserve(4);
  for (const Case& c : locCases)
  {
    locUnits.emplace_back(c.x, 5.0f, c.z);
    Unit& locUnit = locUnits.back();
    ASSERT_TRUE(locGrid->Add(&locUnit));
    EXPECT_EQ(locUnit.myGridCellX, c.cellX) << c.x;
    EXPECT_EQ(locUnit.myGridCellZ, c.cellZ) << c.z;
    EXPECT_EQ(locGrid->GetCell(c.cellX, c.cellZ).Find(&locUnit), 0);
  }
  for (Unit& locUnit : locUnits)
    EXPECT_TRUE(locGrid->Remove(&locUnit));
  EXPECT_EQ(locGrid->GetCell(13, 13).Count(), 0);
  delete locGrid;
}

TEST(KM_Grid, AddOutsideTheGridFailsItsCheckAndStoresNothing)
{
  ZavAssertCatcher locCatcher;
  // Eleven subdivisions over 100 units make cells of 10 units, indexed 0 to 10.
  UnitGrid locGrid(KC_Vector2f(0.0f, 0.0f), KC_Vector2f(100.0f, 100.0f), 11);
  Unit locUnit(-20.0f, 0.0f, 50.0f);
  EXPECT_FALSE(locGrid.Add(&locUnit));
  ASSERT_EQ(locCatcher.Count(), 1);
  EXPECT_EQ(locCatcher.Expressions()[0], "gridPos.x >= 0");
  EXPECT_EQ(locUnit.myGridCellX, -7);

  Unit locFar(50.0f, 0.0f, 200.0f);
  EXPECT_FALSE(locGrid.Add(&locFar));
  // The grid position is two-dimensional, so its y comes from the world z: 200 / 10 = 20 is not
  // below 11.
  EXPECT_EQ(locCatcher.Expressions().back(), "gridPos.y < myNrOfSubdivisions");
}

TEST(KM_Grid, MoveFollowsThePositionAndHoldsStraysAtTheBorder)
{
  UnitGrid* locGrid = locMakeBuildingGrid();
  Unit locUnit(0.0f, 0.0f, 0.0f);
  ASSERT_TRUE(locGrid->Add(&locUnit));

  locUnit.myPosition.Set(10.0f, 0.0f, 20.0f);  // same cell
  locGrid->Move(&locUnit);
  EXPECT_EQ(locUnit.myGridCellX, 13);
  EXPECT_EQ(locGrid->GetCell(13, 13).Count(), 1);

  locUnit.myPosition.Set(12506.0f, 0.0f, 12506.0f);
  // Where Add refuses a position outside the grid, Move holds the object in the nearest border
  // cell: 13476 / 73.957 is about 182, held at 47.
  locGrid->Move(&locUnit);
  EXPECT_EQ(locUnit.myGridCellX, 47);
  EXPECT_EQ(locUnit.myGridCellZ, 47);
  EXPECT_EQ(locGrid->GetCell(13, 13).Count(), 0);
  EXPECT_EQ(locGrid->GetCell(47, 47).Count(), 1);
  delete locGrid;
}

TEST(KM_Grid, RemovingAnObjectThatIsNotInItsCellFailsAndChangesNothing)
{
  ZavAssertCatcher locCatcher;
  UnitGrid locGrid(KC_Vector2f(0.0f, 0.0f), KC_Vector2f(100.0f, 100.0f), 11);
  Unit locListed(15.0f, 0.0f, 15.0f);
  ASSERT_TRUE(locGrid.Add(&locListed));
  Unit locStranger(15.0f, 0.0f, 15.0f);
  // The indices are set by hand to the cell of locListed, so Remove searches a cell that has an
  // object in it, but not this one.
  locStranger.myGridCellX = 1;
  locStranger.myGridCellZ = 1;
  EXPECT_FALSE(locGrid.Remove(&locStranger));
  ASSERT_EQ(locCatcher.Count(), 1);
  EXPECT_EQ(locCatcher.Expressions()[0], "0");
  EXPECT_EQ(locItems(locGrid.GetCell(1, 1)), std::vector<Unit*>{&locListed});
}

TEST(KM_Grid, RadiusRingAndSphereQueries)
{
  UnitGrid locGrid(KC_Vector2f(0.0f, 0.0f), KC_Vector2f(100.0f, 100.0f), 11);
  // Around (50, 0, 50): at ground distances 0, 10 (exactly the inner radius),
  // 20 (exactly the outer radius) and 30; the third one is 15 units up.
  Unit locCentre(50.0f, 0.0f, 50.0f), locInner(60.0f, 0.0f, 50.0f), locOuter(50.0f, 15.0f, 70.0f),
    locBeyond(20.0f, 0.0f, 50.0f);
  Unit* locAll[] = {&locCentre, &locInner, &locOuter, &locBeyond};
  for (Unit* u : locAll)
    ASSERT_TRUE(locGrid.Add(u));
  // Extra objects are reported without a distance test: this one is about 778 units from the query
  // point, yet it turns up in results for a radius of 20.
  Unit locExtra(-500.0f, 0.0f, -500.0f);
  locGrid.GetExtraList().Add(&locExtra);
  const KC_Vector3f locQuery(50.0f, 0.0f, 50.0f);

  UnitGrid::CellArray locRadius(8, 8), locRing(8, 8), locRing0(8, 8), locSphere(8, 8);
  locGrid.GetObjectsInRadius(20.0f, locQuery, locRadius);
  // Both limits belong to the ring, so the units at exactly 10 and 20 are found and the centre is
  // not.
  locGrid.GetObjectsInRing(10.0f, 20.0f, locQuery, locRing);
  locGrid.GetObjectsInRing(0.0f, 20.0f, locQuery, locRing0);
  locGrid.GetObjectsInSphere(20.0f, locQuery, locSphere);

  // The extra list comes first; cell objects follow column by column.
  EXPECT_EQ(locItems(locRadius), (std::vector<Unit*>{&locExtra, &locCentre, &locOuter, &locInner}));
  // locOuter is in column 5 and locInner in column 6, hence this order although locInner is
  // nearer.
  EXPECT_EQ(locItems(locRing), (std::vector<Unit*>{&locExtra, &locOuter, &locInner}));
  EXPECT_EQ(locItems(locRing0), locItems(locRadius));
  // In 3D the raised object is sqrt(625) = 25 away.
  EXPECT_EQ(locItems(locSphere), (std::vector<Unit*>{&locExtra, &locCentre, &locInner}));

  // A skipped extra element is left out of the sphere query only.
  locExtra.mySkipped = true;
  UnitGrid::CellArray locSphere2(8, 8), locRadius2(8, 8);
  locGrid.GetObjectsInSphere(20.0f, locQuery, locSphere2);
  locGrid.GetObjectsInRadius(20.0f, locQuery, locRadius2);
  EXPECT_EQ(locSphere2.Find(&locExtra), -1);
  EXPECT_EQ(locRadius2.Find(&locExtra), 0);

  // Far outside the grid, farther than the radius: only the extra list.
  UnitGrid::CellArray locOutside(8, 8);
  locGrid.GetObjectsInRadius(100.0f, KC_Vector3f(-1e9f, 0.0f, 5e8f), locOutside);
  EXPECT_EQ(locItems(locOutside), std::vector<Unit*>{&locExtra});
}

TEST(KM_Grid, LineQueryReportsTheBandOfCellsAroundTheSegment)
{
  UnitGrid locGrid(KC_Vector2f(0.0f, 0.0f), KC_Vector2f(100.0f, 100.0f), 11);
  // Their cells are (5, 5), (9, 9) and (8, 1). The segment runs along the diagonal, so the last
  // one lies 7 cells off it, which is the margin used for the wide query below.
  Unit locOnLine(55.0f, 0.0f, 55.0f), locNearEnd(92.0f, 0.0f, 95.0f), locOffLine(85.0f, 0.0f, 15.0f);
  ASSERT_TRUE(locGrid.Add(&locOnLine));
  ASSERT_TRUE(locGrid.Add(&locNearEnd));
  ASSERT_TRUE(locGrid.Add(&locOffLine));
  UnitGrid::CellArray locResult(8, 8);
  locGrid.GetObjectsAlongLine(KC_Vector3f(5.0f, 0.0f, 5.0f), KC_Vector3f(95.0f, 0.0f, 95.0f), locResult, 0);
  EXPECT_NE(locResult.Find(&locOnLine), -1);
  EXPECT_NE(locResult.Find(&locNearEnd), -1);
  EXPECT_EQ(locResult.Find(&locOffLine), -1);
  // A wide enough margin reaches it.
  UnitGrid::CellArray locWide(8, 8);
  locGrid.GetObjectsAlongLine(KC_Vector3f(5.0f, 0.0f, 5.0f), KC_Vector3f(95.0f, 0.0f, 95.0f), locWide, 7);
  EXPECT_NE(locWide.Find(&locOffLine), -1);
}

TEST(KM_Grid, ChecksGoToTheGridsAssertionPolicy)
{
  locPolicyFailures.clear();
  ZavAssertCatcher locCatcher;  // the core handler must not be reached
  KM_Grid<Unit*, RecordingPolicy> locGrid(KC_Vector2f(-970.0f, -970.0f), KC_Vector2f(2506.0f, 2506.0f), 48);
  Unit locUnit(0.0f, 0.0f, 0.0f);
  ASSERT_TRUE(locGrid.Add(&locUnit));
  EXPECT_EQ(locUnit.myGridCellX, 13);
  // (3000 + 970) / 73.957 is about 53.7, past the last index of 47.
  Unit locStray(3000.0f, 0.0f, 0.0f);
  EXPECT_FALSE(locGrid.Add(&locStray));
  EXPECT_EQ(locPolicyFailures, std::vector<std::string>{"gridPos.x < myNrOfSubdivisions"});
  EXPECT_EQ(locCatcher.Count(), 0);
}

TEST(KM_Grid, DeleteAllDeletesEveryObjectOnce)
{
  UnitGrid locGrid(KC_Vector2f(0.0f, 0.0f), KC_Vector2f(100.0f, 100.0f), 11);
  // The positions run along a diagonal, so the objects are spread over many cells. At i = 0 z is
  // 100, which still falls into the last row, 10.
  for (int i = 0; i < 20; ++i)
    ASSERT_TRUE(locGrid.Add(new Unit(i * 5.0f, 0.0f, 100.0f - i * 5.0f)));
  locGrid.GetExtraList().Add(new Unit(0.0f, 0.0f, 0.0f));
  locGrid.DeleteAll();  // the sanitizer build reports leaks and double frees
  UnitGrid::CellArray locResult(8, 8);
  // The radius covers the whole grid and the extra list would be reported anyway, so an empty
  // result shows that both were emptied.
  locGrid.GetObjectsInRadius(1000.0f, KC_Vector3f(50.0f, 0.0f, 50.0f), locResult);
  EXPECT_EQ(locResult.Count(), 0);
}
