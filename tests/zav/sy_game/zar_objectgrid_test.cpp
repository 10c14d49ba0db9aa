// The server's object grid: cells along a segment (against an independent
// Python model), ring queries against a brute-force scan, the segment test
// and the highest surface.
#include "zar_objectgrid.h"

#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
  struct TestObject : ZAVG_GameObject
  {
    TestObject(const KC_Vector3f& aPosition, float aRadius, int aKind = KIND_UNIT)
      : myPosition(aPosition), myRadius(aRadius), myKind(aKind)
    {
    }
    int GetObjectKind() const override { return myKind; }
    float GetRadius() const override { return myRadius; }
    KC_Vector3f GetPosition() const override { return myPosition; }
    bool IsGloballyDisabled() const override { return myDisabled; }
    int TestLine(const KC_Vector3f&, const KC_Vector3f&, int aFlag, const ZAVG_GameObject*) const override
    {
      myLastFlag = aFlag;
      return myHit;
    }
    // A flat top at myTop over the object's radius in x-z.
    bool IntersectSweptSphere(const KC_Vector3f& aFrom, const KC_Vector3f&, float aRadius, KC_Vector3f& anOutHit,
                              KC_Vector3f& anOutNormal) const override
    {
      // Only the start point's x-z distance decides, with the rim counted as inside; the sweep's
      // second vector is ignored.
      const float dx = aFrom.x - myPosition.x, dz = aFrom.z - myPosition.z;
      if (dx * dx + dz * dz > myRadius * myRadius)
        return false;
      // The hit is the sphere's centre at contact, not the surface. A top of 12 is reported as 12
      // plus the radius, and the highest surface test expects plain 12 back.
      anOutHit = KC_Vector3f(aFrom.x, myTop + aRadius, aFrom.z);
      anOutNormal = KC_Vector3f(0.0f, 1.0f, 0.0f);
      return true;
    }

    KC_Vector3f myPosition;
    float myRadius;
    int myKind;
    bool myDisabled = false;
    int myHit = 0;
    float myTop = 0.0f;
    // Mutable because TestLine is const. It stays -1 until TestLine is called, so -1 afterwards
    // proves the grid never asked this object.
    mutable int myLastFlag = -1;
  };

  // One small object at the centre of every cell of an n x n grid of
  // 10-unit cells from (0, 0).
  struct CellGrid
  {
    // The far corner passed in is where the last cell starts, not where it ends: for n = 8 it is
    // 70, and 70 / 7 gives cells of 10 that cover 0 to 80.
    explicit CellGrid(int n) : myN(n), myGrid(KC_Vector2f(0.0f, 0.0f), KC_Vector2f(10.0f * (n - 1), 10.0f * (n - 1)), n)
    {
      for (int x = 0; x < n; ++x)
        for (int z = 0; z < n; ++z)
        {
          // With radius 1 at a cell's centre the extent, 4 to 6 in cell 0, stays clear of the
          // borders, so each object stands for exactly one cell. Each is allocated on its own, so
          // the grid's pointers survive the vector's growth.
          myObjects.emplace_back(new TestObject(KC_Vector3f(10.0f * x + 5.0f, 0.0f, 10.0f * z + 5.0f), 1.0f));
          myGrid.Add(myObjects.back().get());
        }
    }
    // The cells of the listed objects, in list order.
    std::string Cells(const ZAR_ObjectGrid::CellArray& aList) const
    {
      std::string locText;
      for (int i = 0; i < aList.Count(); ++i)
      {
        const KC_Vector3f p = aList[i]->GetPosition();
        char locCell[32];
        // The cast cuts the centre down to its cell: 35 / 10 = 3.5 gives 3. The space goes only
        // between entries, because the text is compared whole with the expected line.
        snprintf(locCell, sizeof(locCell), "%s%d,%d", locText.empty() ? "" : " ", (int)(p.x / 10.0f),
                 (int)(p.z / 10.0f));
        locText += locCell;
      }
      return locText;
    }
    int myN;
    ZAR_ObjectGrid myGrid;
    std::vector<std::unique_ptr<TestObject>> myObjects;
  };
}

std::string ModelScript()
{
  const std::string locHere = ZAV_SOURCE_FILE;
  return locHere.substr(0, locHere.find_last_of('/')) + "/grid_walk_model.py";
}

TEST(ZarObjectGrid, SegmentVisitsBothCellsBesideADiagonalStep)
{
  // The text comparison fixes the order as well as the set of cells. Swapping the ends is no mere
  // reversal: the first segment lists 2,0 and 3,0, its reverse 1,1 and 0,1 instead. The last case
  // is the first with x and z exchanged, and so are its cells.
  CellGrid g(8);
  const struct
  {
    KC_Vector3f myFrom, myTo;
    const char* myCells;
  } locCases[] = {
    {KC_Vector3f(5, 0, 5), KC_Vector3f(35, 0, 15), "0,0 1,0 2,0 2,1 3,0 3,1"},
    {KC_Vector3f(1, 0, 1), KC_Vector3f(9, 0, 9), "0,0"},  // one cell
    {KC_Vector3f(5, 0, 5), KC_Vector3f(15, 0, 15), "0,0 0,1 1,0 1,1"},
    {KC_Vector3f(35, 0, 15), KC_Vector3f(5, 0, 5), "3,1 2,1 1,1 1,0 0,1 0,0"},
    {KC_Vector3f(5, 0, 5), KC_Vector3f(15, 0, 35), "0,0 0,1 0,2 1,2 0,3 1,3"},
  };
  for (const auto& c : locCases)
  {
    ZAR_ObjectGrid::CellArray locList;
    locList.Init(8, 8, true);
    g.myGrid.CollectAlongLine(c.myFrom, c.myTo, locList);
    EXPECT_EQ(g.Cells(locList), c.myCells);
  }
}

TEST(ZarObjectGrid, SegmentWalkAgreesWithTheModel)
{
  CellGrid g(16);
  ZavTempDir locDir;
  const std::string locPath = locDir.File("segments.txt");
  std::mt19937 locRandom(76);
  // The 16 cells cover 0 to 160, so either end may lie up to 25 units outside on any side.
  std::uniform_real_distribution<float> locCoordinate(-25.0f, 185.0f);
  std::vector<std::string> locOurs;
  {
    FILE* locFile = fopen(locPath.c_str(), "w");
    ASSERT_NE(locFile, nullptr);
    // Nine significant digits are enough for a float to read back exactly, so the model works on
    // the same segments as the grid.
    for (int i = 0; i < 1000; ++i)
    {
      KC_Vector3f locFrom(locCoordinate(locRandom), 0.0f, locCoordinate(locRandom));
      KC_Vector3f locTo(locCoordinate(locRandom), 0.0f, locCoordinate(locRandom));
      // Segments starting outside the grid too: their cells outside are skipped.
      fprintf(locFile, "%.9g %.9g %.9g %.9g\n", locFrom.x, locFrom.z, locTo.x, locTo.z);
      ZAR_ObjectGrid::CellArray locList;
      locList.Init(32, 32, true);
      g.myGrid.CollectAlongLine(locFrom, locTo, locList);
      locOurs.push_back(g.Cells(locList));
    }
    // Closing flushes the buffered lines; the script run below would otherwise read a file cut
    // short.
    fclose(locFile);
  }
  // The cell size the grid derived from its extent must be the model's 10.
  ASSERT_FLOAT_EQ(g.myGrid.GetCellSize().x, 10.0f);
  int locStatus = -1;
  // The script gets the segment file, the cell size and the cells per side, and must print one
  // line per segment in the format of Cells, in the same order.
  const std::string locOutput = ZavRunCommand("/usr/bin/python3 '" + ModelScript() + "' '" +
                                                locPath + "' 10 16",
                                              &locStatus);
  ASSERT_EQ(locStatus, 0) << locOutput;
  std::istringstream locLines(locOutput);
  std::string locLine;
  int locIndex = 0;
  while (std::getline(locLines, locLine) && locIndex < (int)locOurs.size())
  {
    EXPECT_EQ(locOurs[locIndex], locLine) << "segment " << locIndex;
    ++locIndex;
  }
  // Catches a model that printed too few lines, since the loop above ends quietly when the output
  // runs out.
  EXPECT_EQ(locIndex, 1000);
}

TEST(ZarObjectGrid, RingQueriesEqualABruteForceScan)
{
  // 500 / 25 gives cells of 20, so an object of radius 30 spans several cells.
  ZAR_ObjectGrid locGrid(KC_Vector2f(0.0f, 0.0f), KC_Vector2f(500.0f, 500.0f), 26);
  std::mt19937 locRandom(512);
  std::uniform_real_distribution<float> locPlace(-20.0f, 520.0f);
  std::uniform_real_distribution<float> locHeight(-50.0f, 50.0f);
  std::uniform_real_distribution<float> locRadius(0.5f, 30.0f);
  std::vector<std::unique_ptr<TestObject>> locObjects;
  for (int i = 0; i < 512; ++i)
  {
    locObjects.emplace_back(new TestObject(
      KC_Vector3f(locPlace(locRandom), locHeight(locRandom), locPlace(locRandom)), locRadius(locRandom)));
    // Disables objects 0, 17, ... 510, which no query may return.
    locObjects.back()->myDisabled = i % 17 == 0;
    locGrid.Add(locObjects.back().get());
  }
  // Unplaced objects come with every answer unless disabled, however far.
  TestObject locFar(KC_Vector3f(9000.0f, 0.0f, 9000.0f), 1.0f), locFarOff(KC_Vector3f(0, 0, 0), 1.0f);
  locFarOff.myDisabled = true;
  locGrid.GetExtraList().Add(&locFar);
  locGrid.GetExtraList().Add(&locFarOff);
  for (int q = 0; q < 300; ++q)
  {
    const KC_Vector3f c(locPlace(locRandom), locHeight(locRandom), locPlace(locRandom));
    const float locOuter = locRadius(locRandom) * 3.0f;
    // Every third query is a full disc; the others leave out the inner 40 percent, so an outer
    // radius of 60 has an inner one of 24.
    const float locInner = q % 3 == 0 ? 0.0f : locOuter * 0.4f;
    std::set<const ZAVG_GameObject*> locExpected{&locFar};
    for (const auto& o : locObjects)
    {
      // Distance is measured in x-z only. The random heights are there to show that they make no
      // difference.
      const float dx = o->myPosition.x - c.x, dz = o->myPosition.z - c.z;
      const float d2 = dx * dx + dz * dz;
      // The grid lists objects by their extent, so a centre inside the ring
      // lies in a cell of the ring's rectangle.
      if (!o->myDisabled && locInner * locInner <= d2 && d2 <= locOuter * locOuter)
        locExpected.insert(o.get());
    }
    ZAR_ObjectGrid::CellArray locList;
    locList.Init(32, 32, true);
    locGrid.GetObjectsInRing(locInner, locOuter, c, locList);
    std::set<const ZAVG_GameObject*> locGot;
    for (int i = 0; i < locList.Count(); ++i)
      locGot.insert(locList[i]);
    // The set drops repeats, so a size below the list's count means an object was listed once for
    // more than one of its cells.
    EXPECT_EQ((int)locGot.size(), locList.Count()) << "listed twice, query " << q;
    EXPECT_EQ(locGot, locExpected) << "query " << q;
  }
}

TEST(ZarObjectGrid, SegmentTestSkipsExcludedObjectsAndPassesTheFlag)
{
  ZAR_ObjectGrid locGrid(KC_Vector2f(0.0f, 0.0f), KC_Vector2f(70.0f, 70.0f), 8);
  TestObject locShooter(KC_Vector3f(5, 0, 5), 1.0f), locWall(KC_Vector3f(25, 0, 5), 2.0f);
  TestObject locAside(KC_Vector3f(25, 0, 55), 2.0f);
  locGrid.Add(&locShooter);
  locGrid.Add(&locWall);
  locGrid.Add(&locAside);
  locShooter.myHit = 1;
  locWall.myHit = 1;
  locAside.myHit = 1;  // not along the segment
  const KC_Vector3f locFrom(5, 0, 5), locTo(45, 0, 5);
  // Both the shooter and the wall would answer 1 here; the exclusions below take them away one by
  // one.
  EXPECT_TRUE(locGrid.TestSegment(locFrom, locTo, 2, &locShooter));
  locShooter.PushExclude(true);
  EXPECT_TRUE(locGrid.TestSegment(locFrom, locTo, 2, &locShooter));
  EXPECT_EQ(locWall.myLastFlag, 2);
  locWall.PushExclude(true);
  // With both objects on the row excluded, nothing is left to hit, although their answers are
  // still 1.
  EXPECT_FALSE(locGrid.TestSegment(locFrom, locTo, 2, &locShooter));
  locWall.PushExclude(false);
  // Only an answer of exactly 1 is a hit.
  locWall.myHit = 2;
  // The shooter is still excluded, so the wall's answer of 2 alone decides the result.
  EXPECT_FALSE(locGrid.TestSegment(locFrom, locTo, 1, nullptr));
  EXPECT_EQ(locAside.myLastFlag, -1);
}

TEST(ZarObjectGrid, HighestSurfaceCountsPropsAndBuildingsOnly)
{
  ZAR_ObjectGrid locGrid(KC_Vector2f(0.0f, 0.0f), KC_Vector2f(70.0f, 70.0f), 8);
  TestObject locUnit(KC_Vector3f(30, 0, 30), 5.0f, ZAVG_GameObject::KIND_UNIT);
  locUnit.myTop = 50.0f;
  locGrid.Add(&locUnit);
  const KC_Vector3f p(30.0f, 3.0f, 30.0f);
  // The unit's top of 50 is passed over, and with no other surface the point's own height of 3
  // comes back.
  EXPECT_FLOAT_EQ(locGrid.GetHighestSurface(p, 1.0f), 3.0f);
  TestObject locRoof(KC_Vector3f(31, 0, 30), 5.0f, ZAVG_GameObject::KIND_BUILDING);
  locRoof.myTop = 12.0f;
  TestObject locCrate(KC_Vector3f(29, 0, 30), 5.0f, ZAVG_GameObject::KIND_PROP);
  locCrate.myTop = 8.0f;
  TestObject locBelow(KC_Vector3f(30, 0, 31), 5.0f, ZAVG_GameObject::KIND_PROP);
  locBelow.myTop = -4.0f;  // under the point: no higher
  locGrid.Add(&locRoof);
  locGrid.Add(&locCrate);
  locGrid.Add(&locBelow);
  // All three tops lie under or over the point within their radius; 12 wins over 8, -4 and the
  // point's 3.
  EXPECT_FLOAT_EQ(locGrid.GetHighestSurface(p, 1.0f), 12.0f);
}

TEST(ZarObjectGrid, ObjectsEnterTheCellsOfTheirRangeAndAreFoundThere)
{
  // 10-unit cells from (0, 0), 8 x 8 of them.
  ZAR_ObjectGrid locGrid(KC_Vector2f(0.0f, 0.0f), KC_Vector2f(70.0f, 70.0f), 8);
  TestObject locWide(KC_Vector3f(25.0f, 0.0f, 25.0f), 6.0f);
  TestObject locSmall(KC_Vector3f(55.0f, 0.0f, 5.0f), 1.0f);
  TestObject locOff(KC_Vector3f(500.0f, 0.0f, 500.0f), 1.0f);
  // (25 - 6) / 10 = 1.9 and (25 + 6) / 10 = 3.1: cells 1 to 3 both ways.
  KM_GridCell locLow, locHigh;
  ASSERT_TRUE(locGrid.GetObjectCellRange(&locWide, locLow, locHigh));
  EXPECT_EQ(locLow.x, 1);
  EXPECT_EQ(locLow.z, 1);
  EXPECT_EQ(locHigh.x, 3);
  EXPECT_EQ(locHigh.z, 3);
  // A rectangle reaching past the grid is clamped; one wholly outside has no cells.
  ASSERT_TRUE(locGrid.GetCellRange(KC_Vector2f(-5.0f, 75.0f), KC_Vector2f(10.0f, 10.0f), locLow, locHigh));
  // The second vector is the half size: x runs from -15 to 5, which leaves cell 0 alone, and z
  // from 65 to 85, where 8 is cut to the last cell, 7.
  EXPECT_EQ(locLow.x, 0);
  EXPECT_EQ(locHigh.x, 0);
  EXPECT_EQ(locLow.z, 6);
  EXPECT_EQ(locHigh.z, 7);
  EXPECT_FALSE(locGrid.GetObjectCellRange(&locOff, locLow, locHigh));
  locGrid.AddObject(&locWide);
  locGrid.AddObject(&locSmall);
  locGrid.AddObject(&locOff);
  for (int x = 0; x < 8; ++x)
    for (int z = 0; z < 8; ++z)
    {
      ZAR_ObjectGrid::CellArray locCell;
      locCell.Init(4, 4, true);
      locGrid.CollectCell(KM_GridCell{x, z}, locCell);
      // The wide object fills nine cells, while the small one covers x 54 to 56 and z 4 to 6, cell
      // 5,0 alone. The one at 500 must show up nowhere.
      const bool locWideHere = x >= 1 && x <= 3 && z >= 1 && z <= 3;
      const bool locSmallHere = x == 5 && z == 0;
      EXPECT_EQ(locCell.Count(), (locWideHere ? 1 : 0) + (locSmallHere ? 1 : 0)) << x << "," << z;
    }
  // The ring from (25, 5): the small object lies 30 away, the wide one 20.
  ZAR_ObjectGrid::CellArray locRing;
  locRing.Init(4, 4, true);
  // The centre decides, not the extent: the wide object reaches 26 away, past the inner radius of
  // 25, yet its centre at 20 keeps it out.
  locGrid.FindObjectsInRing(25.0f, 35.0f, KC_Vector3f(25.0f, 0.0f, 5.0f), locRing);
  ASSERT_EQ(locRing.Count(), 1);
  EXPECT_EQ(locRing[0], &locSmall);
  // Emptied so that the next count belongs to the second query alone.
  locRing.RemoveAll();
  locGrid.FindObjectsInRing(0.0f, 35.0f, KC_Vector3f(25.0f, 0.0f, 5.0f), locRing);
  // The wide object lies in nine cells of the searched area but counts once.
  EXPECT_EQ(locRing.Count(), 2);
}
