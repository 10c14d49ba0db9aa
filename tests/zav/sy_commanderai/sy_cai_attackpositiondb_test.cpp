// The attack-position database on crafted fine grids: ring cells and scores
// against a numpy model (ring_model.py), the quadrant spacing, the play
// window, the widening search, the move radius and the candidate filter
// with scripted sight answers.
#include "sy_cai_attackpositiondb.h"

#include "sy_cai_recordinggame.h"
#include "sy_cai_terraindata.h"
#include "sy_cai_unitfixture.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
  using DB = SY_CAI_AttackPositionRelationDBInterface;
  constexpr int N = SY_CAI_FineGridView::CELLS;

  // Synthetic terrain whose cells follow from simple formulas of column c and row r, so a failing
  // cell can be recomputed by hand. Cells are stored row by row, at index r * N + c.
  struct Grids
  {
    Grids() : myPass(N * N), myIds(N * N), myBuildings(N * N, -1), myHeights(N * N)
    {
      for (int r = 0; r < N; ++r)
        for (int c = 0; c < N; ++c)
        {
          const int i = r * N + c;
          // Blocks the cells where the sum is a multiple of 11, such as cell (0, 0). As 7 and 11
          // share no factor, that is one cell in any eleven neighbours of a row, so searches keep
          // meeting obstacles.
          myPass[i] = (c * 7 + r * 13) % 11 != 0 ? 1 : 0;
          myIds[i] = r < 256 ? 1 : 2;
          // The largest value is 96 * 512 + 400 = 49552, which still fits 16 bits, so the cast
          // loses nothing.
          myHeights[i] = (uint16_t)(((c * 31 + r * 17) % 97) * 512 + (c % 5) * 100);
        }
      // A house of 5 x 5 cells.
      for (int r = 300; r < 305; ++r)
        for (int c = 300; c < 305; ++c)
          myBuildings[r * N + c] = 42;
    }
    // The view holds bare pointers into the vectors, so this object must outlive the view and the
    // database built on it. Tests change the grids in place with std::fill or by index, because a
    // reallocation would leave the pointers dangling. The four path types share one passability
    // grid and one terrain id grid.
    SY_CAI_FineGridView View() const
    {
      SY_CAI_FineGridView v;
      for (int t = 0; t < 4; ++t)
      {
        v.myPassability[t] = myPass.data();
        v.myTerrainIds[t] = myIds.data();
      }
      v.myBuildingMap = myBuildings.data();
      v.myHeights = myHeights.data();
      return v;
    }
    // Dumps the grids without a header, so the reader must know the order: one byte of passability
    // per cell, then two of terrain id, four of building and two of height. Numbers go out low
    // byte first whatever the host's byte order.
    void Write(const std::string& aPath) const
    {
      std::ofstream o(aPath, std::ios::binary);
      o.write((const char*)myPass.data(), myPass.size());
      for (uint16_t v : myIds)
        o.put((char)(v & 0xFF)), o.put((char)(v >> 8));
      // Going through uint32_t makes the shifts well defined for -1, which is written as four
      // bytes of 0xFF, while 42 becomes 2A 00 00 00.
      for (int32_t v : myBuildings)
        for (int k = 0; k < 4; ++k)
          o.put((char)((uint32_t)v >> (8 * k)));
      for (uint16_t v : myHeights)
        o.put((char)(v & 0xFF)), o.put((char)(v >> 8));
    }
    std::vector<uint8_t> myPass;
    std::vector<uint16_t> myIds;
    std::vector<int32_t> myBuildings;
    std::vector<uint16_t> myHeights;
  };

  // Replaces the file name in this source's path by the script's, so the script is found from any
  // working directory as long as it stays beside this file.
  std::string ModelScript()
  {
    const std::string locHere = ZAV_SOURCE_FILE;
    return locHere.substr(0, locHere.find_last_of('/')) + "/ring_model.py";
  }

  // The query table below fills this struct by position, so the order of the fields matters. The
  // window is first column, first row, last column, last row, and myCells chooses between cell
  // indices and world points as output.
  struct Query
  {
    float myX, myZ, myMin, myMax;
    int myTerrain, myStep, myMaxCount;
    bool myCells;
    int myWindow[4];
  };
}

TEST(SY_CAI_AttackPositionDB, RingCellsAndScoresAgreeWithTheModel)
{
  Grids g;
  SY_CAI_RecordingGame locGame;
  DB db(g.View(), nullptr, &locGame);
  const std::vector<Query> locQueries = {
    {700, 650, 30, 120, -1, 2, 40, false, {0, 0, 512, 512}},
    {700, 650, 30, 120, -1, 2, 40, true, {0, 0, 512, 512}},
    {903.3f, 905.1f, 0, 60, 2, 2, 100, false, {0, 0, 512, 512}},   // terrain 2 from row 256
    {760, 770, 0, 60, 1, 2, 100, false, {0, 0, 512, 512}},         // rows of terrain 1 only
    {903.3f, 905.1f, 10, 200, -1, 4, 40, true, {0, 0, 512, 512}},
    {903.3f, 905.1f, 10, 200, 2, 4, 400, false, {0, 0, 512, 512}}, // fewer than asked
    {100, 100, 20, 90, -1, 2, 40, false, {30, 25, 60, 70}},        // clipped by the window
    {1500, 1510, 5, 300, -1, 3, 60, true, {0, 0, 512, 512}},       // off the map's edge
  };
  ZavTempDir locDir;
  g.Write(locDir.Path() + "/grids.bin");
  {
    // The inner block closes the stream, and so flushes the file, before the script is started.
    // The columns written here are what the script reads, so a change of their order has to be
    // made on both sides.
    std::ofstream q(locDir.Path() + "/query.txt");
    // Nine significant digits are enough to get the same float back. With the default six, 903.3f
    // would reach the model as a slightly different number, and a cell at the edge of the range
    // could fall on the other side.
    q.precision(9);
    for (const Query& r : locQueries)
      q << r.myX << " " << r.myZ << " " << r.myMin << " " << r.myMax << " " << r.myTerrain << " " << r.myStep << " "
        << r.myMaxCount << " " << r.myCells << " " << r.myWindow[0] << " " << r.myWindow[1] << " " << r.myWindow[2]
        << " " << r.myWindow[3] << " " << (r.myCells ? 3 : 0) << "\n";
  }
  // The single quotes keep a path with spaces in one argument. The arguments are the grids, the
  // queries and the file for the answers.
  const std::string locCommand = "/usr/bin/python3 '" + ModelScript() + "' '" + locDir.Path() + "/grids.bin' '" +
                                 locDir.Path() + "/query.txt' '" + locDir.Path() + "/out.txt'";
  ASSERT_EQ(std::system(locCommand.c_str()), 0);
  std::ifstream locExpected(locDir.Path() + "/out.txt");
  // The script answers with one line per query in the same order: first the word for the kind of
  // output, then the cell indices, which are read until the line ends.
  for (const Query& r : locQueries)
  {
    std::string locLine;
    ASSERT_TRUE((bool)std::getline(locExpected, locLine));
    std::istringstream in(locLine);
    std::string locKind;
    in >> locKind;
    std::vector<int> locModel;
    for (int c; in >> c;)
      locModel.push_back(c);
    // The database is shared by all the queries and its window stays set, so it is set anew each
    // time, also for those that want the whole map.
    db.SetWindow(r.myWindow[0], r.myWindow[1], r.myWindow[2], r.myWindow[3]);
    DB::RingQuery q;
    CAI_GrowingArray<int> locCells(8, 8);
    CAI_GrowingArray<KC_Vector2f> locPoints(8, 8);
    q.myX = r.myX;
    q.myZ = r.myZ;
    q.myMinRange = r.myMin;
    q.myMaxRange = r.myMax;
    // Cells with path type 3 (no line test), points with path type 0.
    q.myPathType = r.myCells ? 3 : 0;
    q.myTerrainId = r.myTerrain;
    q.myStep = r.myStep;
    q.myMaxCount = r.myMaxCount;
    if (r.myCells)
      q.myOutCells = &locCells;
    else
      q.myOutPoints = &locPoints;
    // Only one of the two output arrays is set, and the search fills that one.
    db.GenerateRingPositions(q);
    std::vector<int> locOurs;
    if (r.myCells)
      locOurs.assign(locCells.begin(), locCells.end());
    else
      for (const KC_Vector2f& p : locPoints)
        locOurs.push_back(db.GetCell(p));
    EXPECT_EQ(locKind, r.myCells ? "cells" : "points");
    // Vectors compare element by element, so the order of the positions must agree with the model
    // as well as the selection.
    EXPECT_EQ(locOurs, locModel) << "query at (" << r.myX << ", " << r.myZ << ")";
    // Without this, a query for which both sides find nothing would pass and prove nothing.
    EXPECT_FALSE(locOurs.empty());
  }
}

TEST(SY_CAI_AttackPositionDB, CellsOfOneQuadrantKeepTheirDistance)
{
  Grids g;
  std::fill(g.myPass.begin(), g.myPass.end(), 1);
  DB db(g.View(), nullptr, nullptr);
  CAI_GrowingArray<int> locCells(8, 8);
  // The arguments are the target, the range from 20 to 80, path type 3 and terrain -1.
  db.GetRingCells(locCells, 760, 760, 20, 80, 3, -1, false);
  // The pair loops below check nothing on an empty or tiny list, so a fair number of cells is
  // demanded first.
  ASSERT_GT(locCells.Count(), 8);
  const int c0 = (int)(760 / db.GetCellSizeX());
  // Splits the ring so that a cell on an axis belongs to exactly one quadrant. A cell straight
  // below the target's row index (dc 0, dr -5) is in quadrant 2, one straight above it (dc 0, dr
  // 5) is in quadrant 0. One centre index serves for both axes because the target's x and z are
  // both 760.
  auto locQuadrant = [&](int aCell) {
    const int dc = aCell % N - c0;
    const int dr = aCell / N - c0;
    return dr >= 0 ? (dc >= 0 ? 0 : 1) : (dc <= 0 ? 2 : 3);
  };
  bool locCrossNear = false;
  for (int a = 0; a < locCells.Count(); ++a)
    for (int b = a + 1; b < locCells.Count(); ++b)
    {
      // Near means within 3 cells on both axes at once: an offset of (3, 3) is near, (4, 0) is
      // not. The spacing is only demanded inside a quadrant, as neighbours across a border may
      // come closer.
      const bool locNear = std::abs(locCells[a] % N - locCells[b] % N) <= 3 &&
                           std::abs(locCells[a] / N - locCells[b] / N) <= 3;
      if (locQuadrant(locCells[a]) == locQuadrant(locCells[b]))
        EXPECT_FALSE(locNear) << locCells[a] << " and " << locCells[b];
      else
        locCrossNear = locCrossNear || locNear;
    }
  // At most 40 / 4 per quadrant.
  EXPECT_LE(locCells.Count(), 40);
  (void)locCrossNear;
}

TEST(SY_CAI_AttackPositionDB, TheWindowKeepsItsRowsAndDropsItsColumns)
{
  Grids g;
  std::fill(g.myPass.begin(), g.myPass.end(), 1);
  DB db(g.View(), nullptr, nullptr);
  db.SetWindow(100, 100, 110, 110);
  const float c = db.GetCellSizeX();
  DB::RingQuery q;
  CAI_GrowingArray<KC_Vector2f> locPoints(8, 8);
  q.myOutPoints = &locPoints;
  // The half cell puts the target in the centre of cell 105, the middle of the window. The
  // farthest cell kept is 5 rows and 4 columns away, about 6.4 cells, so the range of 40 cells
  // does not cut anything and the window alone decides.
  q.myX = 105.5f * c;
  q.myZ = 105.5f * c;
  q.myMaxRange = 40 * c;
  q.myStep = 1;
  // Well above the 98 positions expected, so that the count limit does not hide an error in the
  // window.
  q.myMaxCount = 1000;
  q.myPathType = 3;
  db.GenerateRingPositions(q);
  // The sets are ordered, so their first and last elements are the lowest and highest row and
  // column found.
  std::set<int> locRows, locColumns;
  for (const KC_Vector2f& p : locPoints)
  {
    locRows.insert(db.GetCell(p) / N);
    locColumns.insert(db.GetCell(p) % N);
  }
  EXPECT_EQ(*locRows.begin(), 100);
  EXPECT_EQ(*locRows.rbegin(), 110);
  EXPECT_EQ(*locColumns.begin(), 101);
  EXPECT_EQ(*locColumns.rbegin(), 109);
  // 11 rows x 9 columns, each once; the target's own cell is at distance 0,
  // which is not above the minimum range 0.
  EXPECT_EQ(locPoints.Count(), 98);
}

TEST(SY_CAI_AttackPositionDB, TheWideningSearchGivesUpAfter200Steps)
{
  Grids g;
  std::fill(g.myPass.begin(), g.myPass.end(), 0);
  DB db(g.View(), nullptr, nullptr);
  const float c = db.GetCellSizeX();
  const KC_Vector2f locStart(700.2f, 700.2f);
  // With no passable cell on the map the search ends and reports failure as (-1, -1), which a
  // caller must test for before using the point.
  const KC_Vector2f locNone = db.FindValidPositionNear(locStart, 1, 0);
  EXPECT_EQ(locNone.x, -1.0f);
  EXPECT_EQ(locNone.y, -1.0f);
  // Ring 40 is reached in the 200 steps (phases of 5), ring 41 is not.
  auto locOpen = [&](float dx, float dz) {
    std::fill(g.myPass.begin(), g.myPass.end(), 0);
    g.myPass[db.GetCell(KC_Vector2f(locStart.x + dx, locStart.y + dz))] = 1;
    // The terrain id has to be set too: the start is in row 233, so 80 rows further is row 313,
    // which the grid gives id 2, and the search asks for id 1.
    g.myIds[db.GetCell(KC_Vector2f(locStart.x + dx, locStart.y + dz))] = 1;
  };
  // Ring k lies 2 * k cells away on both axes, so ring 40 is 80 cells out, and 40 rings of 5
  // phases use up exactly the 200 steps.
  locOpen(-2 * 40 * c, 2 * 40 * c);
  KC_Vector2f p = db.FindValidPositionNear(locStart, 1, 0);
  // The answer is the start moved by whole cells and not the centre of the cell found, so the 0.2
  // in the start's coordinates is still there.
  EXPECT_NEAR(p.x, locStart.x - 80 * c, 1e-3);
  EXPECT_NEAR(p.y, locStart.y + 80 * c, 1e-3);
  locOpen(2 * 41 * c, 2 * 41 * c);
  p = db.FindValidPositionNear(locStart, 1, 0);
  EXPECT_EQ(p.x, -1.0f);
  // A point already valid is its own answer; another terrain id is not valid.
  locOpen(0, 0);
  EXPECT_EQ(db.FindValidPositionNear(locStart, 1, 0).x, locStart.x);
  EXPECT_EQ(db.FindValidPositionNear(locStart, 2, 0).x, -1.0f);
}

TEST(SY_CAI_AttackPositionDB, TheMoveRadiusIsClampedTo50To150)
{
  // The cases fit |wanted - distance| + 10, clamped. For 100 and 0 that is 110, for 0 and 300 it
  // is 310 and is cut to 150, for 120 and 120 it is 10 and is raised to 50, and 80 against 120
  // gives exactly the lower limit of 50.
  const struct
  {
    float myWanted, myDistance, myRadius;
  } locCases[] = {{120, 120, 50}, {100, 0, 110}, {0, 300, 150}, {80, 120, 50}, {300, 200, 110}};
  for (const auto& c : locCases)
    EXPECT_FLOAT_EQ(DB::MoveSearchRadius(c.myWanted, c.myDistance), c.myRadius) << c.myWanted << " " << c.myDistance;
}

TEST(SY_CAI_AttackPositionDB, FilterCodesFollowAreasAndScriptedSight)
{
  Grids g;
  std::fill(g.myPass.begin(), g.myPass.end(), 1);
  SY_CAI_RecordingGame locGame;
  DB db(g.View(), nullptr, &locGame);
  CAI_GrowingArray<KC_Vector2f> locCandidates(4, 4);
  locCandidates.Add(KC_Vector2f(600, 500));
  locCandidates.Add(KC_Vector2f(600, 520));
  locCandidates.Add(KC_Vector2f(400, 500));  // behind the attacker
  const KC_Vector2f locAttacker(500, 500);
  const KC_Vector2f locNoReference(-1, 0);
  // Receives indices into the candidate list, not points. The list is emptied between the cases
  // whose contents are checked.
  CAI_GrowingArray<int> locKept(4, 4);

  // Clear sight from all three: code 3, all kept.
  EXPECT_EQ(db.FilterCandidates(locNoReference, locCandidates, 700, 500, 1, 0, locAttacker, 0, 0, locKept), 3);
  EXPECT_EQ(locKept.Count(), 3);
  // They are tested from the last to the first: the script's second answer
  // is the middle candidate's.
  locKept.RemoveAll();
  // Read from the last candidate to the first: candidate 2 sees, candidate 1 does not, candidate 0
  // sees. Some are left, so the code is still 3, and the kept indices come out in ascending order.
  locGame.Script("HasLineOfSight", {true, false, true});
  EXPECT_EQ(db.FilterCandidates(locNoReference, locCandidates, 700, 500, 1, 0, locAttacker, 0, 0, locKept), 3);
  EXPECT_EQ(std::vector<int>(locKept.begin(), locKept.end()), (std::vector<int>{0, 2}));
  // No sight at all: code 0; mode 1 wants the opposite, mode 2 asks nothing.
  locKept.RemoveAll();
  locGame.Script("HasLineOfSight", {false, false, false});
  EXPECT_EQ(db.FilterCandidates(locNoReference, locCandidates, 700, 500, 1, 0, locAttacker, 0, 0, locKept), 0);
  // The answers are scripted anew for the three line tests of this call. Mode 1 accepts a
  // candidate just because its sight is blocked, so the same answers that gave 0 now give 3.
  locGame.Script("HasLineOfSight", {false, false, false});
  EXPECT_EQ(db.FilterCandidates(locNoReference, locCandidates, 700, 500, 1, 0, locAttacker, 0, 1, locKept), 3);
  locKept.RemoveAll();
  // Forgets the calls of the earlier cases, so that the check below speaks only of the mode 2
  // call.
  locGame.ClearCalls();
  EXPECT_EQ(db.FilterCandidates(locNoReference, locCandidates, 700, 500, 1, 0, locAttacker, 0, 2, locKept), 3);
  EXPECT_TRUE(locGame.CallsOf("HasLineOfSight").empty());

  // A blocked area of side 1 in front of the attacker hides the two ahead;
  // a zone of side 1 takes the one behind: code 2.
  CAI_GrowingArray<SY_CAI_BlockedArea> locAreas(1, 1);
  // Centre (550, 510) and radius 30. The line from the attacker to (600, 500) passes 10 from the
  // centre and the one to (600, 520) goes right through it. The line to (400, 500) leads away,
  // nearest at the attacker itself, about 51 off, so this candidate needs the zone below to be
  // refused.
  locAreas.Add(SY_CAI_BlockedArea{550, 0, 510, 30, 1, {}});
  db.SetBlockedAreas(locAreas);
  // The candidate at (400, 500) is 5 from the centre of this zone of radius 20.
  db.AddFirstKindZone(20, KC_Vector2f(400, 505), 1);
  locKept.RemoveAll();
  EXPECT_EQ(db.FilterCandidates(locNoReference, locCandidates, 700, 500, 1, 0, locAttacker, 0, 2, locKept), 2);
  // The same area does not hide anything from side 2.
  locKept.RemoveAll();
  EXPECT_EQ(db.FilterCandidates(locNoReference, locCandidates, 700, 500, 2, 0, locAttacker, 0, 2, locKept), 3);
  EXPECT_EQ(locKept.Count(), 3);
}

TEST(SY_CAI_AttackPositionDB, SightPointsStandOnTheGroundWithEyeHeights)
{
  Grids g;
  SY_CAI_RecordingGame locGame;
  DB db(g.View(), nullptr, &locGame);
  // Cell indices are row * N + column, so the first cell has column and row 302 and the second has
  // column 20 and row 10. In world terms the column gives x and the row gives z.
  const int a = 302 * N + 302;  // in the house
  const int b = 10 * N + 20;
  db.HasLineOfSight(a, b, 3, 1);
  const float c = db.GetCellSizeX();
  char locExpected[256];
  // Both points are cell centres, hence the added halves, and stored heights count 512 to the
  // unit. For the second cell the grid gives 14 * 512, so its height is 14 + 0.5 + 1.5 = 16. For
  // the first it gives 43 * 512 + 200, about 43.39, and 20.5 on top. The last two numbers are the
  // building map's entries at the two cells, 42 for the house and -1 for open ground.
  std::snprintf(locExpected, sizeof(locExpected), "HasLineOfSight %g %g %g %g %g %g 42 -1", 302.5f * c,
                g.myHeights[a] / 512.0f + 18.0f + 1.5f + 1.0f, 302.5f * c, 20.5f * c,
                g.myHeights[b] / 512.0f + 0.5f + 1.5f, 10.5f * c);
  ASSERT_EQ(locGame.Calls().size(), 1u);
  EXPECT_EQ(locGame.Calls()[0], locExpected);
}

TEST(SY_CAI_AttackPositionDB, ZonesAndTheBestZone)
{
  Grids g;
  DB db(g.View(), nullptr, nullptr);
  db.AddFirstKindZone(50, KC_Vector2f(100, 100), 0);
  db.AddSecondKindZone(80, 1.0f, KC_Vector2f(130, 100), 0);
  db.AddSecondKindZone(10, 1.0f, KC_Vector2f(500, 500), 1);
  const KC_Vector2f p(140, 100);
  EXPECT_TRUE(db.IsInFirstKindZone(0, p));  // distance 40 of 50
  // This point is 100 from the first zone's centre, outside its radius of 50, but 70 from the
  // second's, inside 80. It therefore tells the test for both kinds from the test for the first
  // kind alone.
  EXPECT_TRUE(db.IsInAnyZone(KC_Vector2f(200, 100), 0));
  EXPECT_FALSE(db.IsInFirstKindZone(0, KC_Vector2f(200, 100)));
  EXPECT_TRUE(db.IsInSecondKindZoneOfSide1(KC_Vector2f(505, 500)));
  KC_Vector2f locCentre;
  float locRadius = 0;
  // Margins: 10 in the first zone, 70 in the second.
  ASSERT_TRUE(db.FindBestZone(p, 0, locCentre, locRadius));
  EXPECT_EQ(locRadius, 80.0f);
  EXPECT_FALSE(db.FindBestZone(KC_Vector2f(900, 900), 0, locCentre, locRadius));
  ZavDebugCapture locCapture;
  // Side 3 and side -1 are both turned down with false and one logged error, so a bad side costs a
  // message and not an access outside the zone lists.
  EXPECT_FALSE(db.AddFirstKindZone(5, p, 3));
  EXPECT_FALSE(db.IsInAnyZone(p, -1));
  EXPECT_EQ(locCapture.CountErrors("no side"), 2);
  // Only the second kind is cleared. The point tested was covered by that kind alone, so it is now
  // in no zone of side 0.
  db.ClearSecondKindZones();
  EXPECT_FALSE(db.IsInAnyZone(KC_Vector2f(200, 100), 0));
}

TEST(SY_CAI_AttackPositionDB, CirclePositionsAreAboutAHundred)
{
  Grids g;
  std::fill(g.myPass.begin(), g.myPass.end(), 1);
  std::fill(g.myBuildings.begin(), g.myBuildings.end(), -1);
  DB db(g.View(), nullptr, nullptr);
  // With cells about 3 wide, the smallest circle covers some 314 cells and the largest some 56000.
  // The count can only stay between 60 and 100 if the spacing grows with the radius.
  for (float locRadius : {30.0f, 60.0f, 150.0f, 400.0f})
  {
    CAI_GrowingArray<KC_Vector2f> locOut(8, 8);
    db.GetPositionsInCircle(KC_Vector2f(768, 768), locRadius, locOut);
    EXPECT_GE(locOut.Count(), 60) << locRadius;
    EXPECT_LE(locOut.Count(), 100) << locRadius;
    for (const KC_Vector2f& p : locOut)
      EXPECT_LT(std::hypot(p.x - 768, p.y - 768), locRadius);
  }
}

TEST(SY_CAI_AttackPositionDB, StripPositionsLieInTheRectangleBestGroundFirst)
{
  Grids g;
  std::fill(g.myPass.begin(), g.myPass.end(), 1);
  DB db(g.View(), nullptr, nullptr);
  const float c = db.GetCellSizeX();
  CAI_GrowingArray<SY_CAI_AttackPositionEntry> locEntries(8, 8);
  CAI_GrowingArray<KC_Vector2f> locPoints(8, 8);
  // From x = 600 back to x = 300 along z = 600, 30 wide.
  const int n = db.GenerateStripPositions(KC_Vector2f(600, 600), KC_Vector2f(300, 600), 30, 40, &locEntries, &locPoints);
  ASSERT_GT(n, 30);
  EXPECT_LE(n, 40);
  ASSERT_EQ(locPoints.Count(), n);
  for (int i = 0; i < n; ++i)
  {
    EXPECT_GE(locPoints[i].x, 300 - c);
    EXPECT_LE(locPoints[i].x, 600 + c);
    EXPECT_GE(locPoints[i].y, 600 - 15 - 2 * c);
    EXPECT_LE(locPoints[i].y, 600 + 15 + 2 * c);
    if (i > 0)
    {
      // Entries and points are parallel lists, sorted with the best score first, though equal
      // scores may follow each other.
      EXPECT_GE(locEntries[i - 1].myScore, locEntries[i].myScore);
    }
  }
  // The window's edges are outside on both axes.
  const int locRow = (int)(600 / c);
  // Puts the window's first row on the strip's own middle line. The positions must then lie
  // strictly beyond that row, unlike in the ring search, which keeps the rows on the window's
  // edge.
  db.SetWindow(0, locRow, 512, 512);
  // The earlier points come from both sides of the line, so they must go before the rows are
  // checked. The scored entries are not needed here and their output is null.
  locPoints.RemoveAll();
  db.GenerateStripPositions(KC_Vector2f(600, 600), KC_Vector2f(300, 600), 30, 40, nullptr, &locPoints);
  for (const KC_Vector2f& p : locPoints)
    EXPECT_GT(db.GetCell(p) / N, locRow);
  // A strip without length is refused, logged, and gives nothing.
  ZavDebugCapture locCapture;
  // Bad input has to be answered by a logged error and a count of 0, and must not raise an
  // assertion. The first call has equal end points, the second a width of 0.
  ZavAssertCatcher locCatcher;
  EXPECT_EQ(db.GenerateStripPositions(KC_Vector2f(300, 600), KC_Vector2f(300, 600), 30, 40, nullptr, &locPoints), 0);
  EXPECT_EQ(db.GenerateStripPositions(KC_Vector2f(600, 600), KC_Vector2f(300, 600), 0, 40, nullptr, &locPoints), 0);
  EXPECT_EQ(locCapture.CountErrors("no strip of length"), 2);
  EXPECT_EQ(locCatcher.Count(), 0);
}

TEST(SY_CAI_AttackPositionDB, PositionsFromStripesShareTheForty)
{
  Grids g;
  DB db(g.View(), nullptr, nullptr);
  std::vector<SY_CAI_Stripe> locStripes(3);
  CAI_GrowingArray<const SY_CAI_Stripe*> locList(3, 3);
  for (int s = 0; s < 3; ++s)
  {
    // The x coordinate carries the stripe's number and y the index within it, so a selected
    // position shows where it came from.
    for (int i = 0; i < 20; ++i)
      locStripes[s].myPositions.Add(KC_Vector2f((float)s, (float)i));
    // The list holds pointers into locStripes, which got its full size at the start and must not
    // grow while they are in use.
    locList.Add(&locStripes[s]);
  }
  CAI_GrowingArray<KC_Vector2f> all(8, 8);
  CAI_GrowingArray<KC_Vector2f> locOut(8, 8);
  // 40 / 3 = 13 of each stripe, in stripe order.
  db.SelectPositionsFromStripes(locOut, true, true, all, locList);
  ASSERT_EQ(locOut.Count(), 39);
  // The first stripe fills places 0 to 12, so place 13 is position 0 of the second stripe.
  EXPECT_EQ(locOut[13].x, 1.0f);
  EXPECT_EQ(locOut[13].y, 0.0f);
  // Drawn at random: the same 39, in another order.
  struct Seq
  {
    static float Next(void* aContext)
    {
      float& f = *static_cast<float*>(aContext);
      f = std::fmod(f + 0.37f, 1.0f);
      return f;
    }
  };
  float locState = 0.1f;
  // The database is handed the address of locState, so that variable has to live as long as draws
  // are made.
  db.SetRandom(&Seq::Next, &locState);
  CAI_GrowingArray<KC_Vector2f> locRandom(8, 8);
  db.SelectPositionsFromStripes(locRandom, true, false, all, locList);
  ASSERT_EQ(locRandom.Count(), 39);
  // Multisets drop the order but keep the number of copies, so a position drawn twice in place of
  // another would show up.
  std::multiset<std::pair<float, float>> a, b;
  for (int i = 0; i < 39; ++i)
  {
    a.insert({locOut[i].x, locOut[i].y});
    b.insert({locRandom[i].x, locRandom[i].y});
  }
  EXPECT_EQ(a, b);
  // More stripes than positions: one of each of the first 40, no assertion.
  std::vector<SY_CAI_Stripe> locMany(50);
  CAI_GrowingArray<const SY_CAI_Stripe*> locManyList(50, 8);
  for (SY_CAI_Stripe& s : locMany)
  {
    s.myPositions.Add(KC_Vector2f(1, 1));
    locManyList.Add(&s);
  }
  ZavAssertCatcher locCatcher;
  ZavDebugCapture locCapture;
  CAI_GrowingArray<KC_Vector2f> locFew(8, 8);
  db.SelectPositionsFromStripes(locFew, true, true, all, locManyList);
  EXPECT_EQ(locFew.Count(), 40);
  EXPECT_EQ(locCatcher.Count(), 0);
  // Without stripes: the first 40 of all positions.
  for (int i = 0; i < 50; ++i)
    all.Add(KC_Vector2f((float)i, 0));
  locOut.RemoveAll();
  // The first flag is off, so the stripes are ignored although the list is passed.
  db.SelectPositionsFromStripes(locOut, false, true, all, locList);
  ASSERT_EQ(locOut.Count(), 40);
  EXPECT_EQ(locOut[39].x, 39.0f);
}

TEST(SY_CAI_AttackPositionDB, MovePositionsBringTheUnitToItsRange)
{
  Grids g;
  SY_CAI_UnitFixture f;
  SY_CAI_GameUnit* u = f.Add(1, f.TYPE_RIFLES, 1, 1);
  u->SetPosition(KC_Vector3f(500, 0, 500));
  DB db(g.View(), nullptr, &f.myGame);
  CAI_GrowingArray<KC_Vector2f> locPresets(8, 8);
  for (const KC_Vector2f& p : {KC_Vector2f(560, 500), KC_Vector2f(650, 500), KC_Vector2f(600, 560),
                               KC_Vector2f(400, 500), KC_Vector2f(500, 700)})
    locPresets.Add(p);
  // The presets are handed over by pointer. The list is refilled further down without another
  // call, and the next search already uses the new points.
  db.SetPresetPositions(&locPresets);
  // Distance 200, wanted 120: r = 90. Nearer candidates beyond 90 of the
  // target: (560, 500) costs 140 - 90 + 60, (600, 560) 116.6 - 90 + 116.6.
  KC_Vector2f locOut;
  // The radius is |120 - 200| + 10 = 90. The costs are 110 for (560, 500) and about 143 for (600,
  // 560), so the first wins. (650, 500) is only 50 from the target, inside the radius, and is
  // passed over while others qualify.
  ASSERT_TRUE(db.FindMovePosition(*u, 700, 500, 120, false, locOut));
  EXPECT_EQ(locOut.x, 560.0f);
  // Away: (400, 500) costs 300 - 90 + 100, (500, 700) 282.8 - 90 + 200.
  ASSERT_TRUE(db.FindMovePosition(*u, 700, 500, 120, true, locOut));
  EXPECT_EQ(locOut.x, 400.0f);
  // Only candidates within r: the first one is taken.
  locPresets.RemoveAll();
  locPresets.Add(KC_Vector2f(650, 500));
  locPresets.Add(KC_Vector2f(660, 500));
  // The two points are 50 and 40 from the target, both inside the 90, so neither has a cost to
  // compare and the order in the list decides.
  ASSERT_TRUE(db.FindMovePosition(*u, 700, 500, 120, false, locOut));
  EXPECT_EQ(locOut.x, 650.0f);
  // Neither point is farther from the target than the unit is, and for moving away there is no
  // fallback, so the search fails.
  EXPECT_FALSE(db.FindMovePosition(*u, 700, 500, 120, true, locOut));
}

TEST(SY_CAI_AttackPositionDB, AttackPositionsForInfantryFillUpToTheUnitCount)
{
  Grids g;
  std::fill(g.myPass.begin(), g.myPass.end(), 1);
  std::fill(g.myBuildings.begin(), g.myBuildings.end(), -1);
  std::vector<uint8_t> locForest(N * N, 0);
  SY_CAI_UnitFixture f;
  SY_CAI_GameUnit* u = f.Add(1, f.TYPE_RIFLES, 1, 1);
  u->SetPosition(KC_Vector3f(300, 0, 300));
  SY_CAI_FineGridView v = g.View();
  // The forest grid is optional in the view and is set only in this test. The vector is changed in
  // place later, so it must outlive the database.
  v.myForest = locForest.data();
  DB db(v, nullptr, &f.myGame);
  CAI_GrowingArray<SY_CAI_BuildingPosition> locBuildings(4, 4);
  CAI_GrowingArray<KC_Vector2f> locPoints(4, 4);
  const KC_Vector2f locNoReference(-1, 0);
  // Open ground all round: the ring gives up to 40, no fill needed.
  EXPECT_EQ(db.GetAttackPositions(locBuildings, locPoints, KC_Vector3f(400, 0, 400), 20, 60, 1, 0,
                                  KC_Vector3f(300, 0, 300), 5, *u, 0, 2, locNoReference),
            3);
  EXPECT_GE(locPoints.Count(), 5);
  for (const KC_Vector2f& p : locPoints)
  {
    const float d = std::hypot(p.x - 400, p.y - 400);
    EXPECT_GT(d, 20.0f);
    EXPECT_LT(d, 60.0f);
  }
  // A single passable cell in range: its point is repeated for every unit.
  std::fill(g.myPass.begin(), g.myPass.end(), 0);
  // This cell is about 30 from the target, between the limits of 20 and 60.
  const int locCell = db.GetCell(KC_Vector2f(430, 400));
  g.myPass[locCell] = 1;
  locPoints.RemoveAll();
  EXPECT_EQ(db.GetAttackPositions(locBuildings, locPoints, KC_Vector3f(400, 0, 400), 20, 60, 1, 0,
                                  KC_Vector3f(300, 0, 300), 4, *u, 0, 2, locNoReference),
            3);
  ASSERT_EQ(locPoints.Count(), 4);
  EXPECT_EQ(db.GetCell(locPoints[3]), locCell);
  // Forest cells come first; the forest ring visits every fourth cell: 16
  // rows above the target's cell (133, 133).
  const int locWood = (133 + 16) * N + 133;
  locForest[locWood] = 1;
  locPoints.RemoveAll();
  db.GetAttackPositions(locBuildings, locPoints, KC_Vector3f(400, 0, 400), 20, 60, 1, 0, KC_Vector3f(300, 0, 300), 3,
                        *u, 0, 2, locNoReference);
  ASSERT_EQ(locPoints.Count(), 3);
  EXPECT_EQ(db.GetCell(locPoints[0]), locWood);
  EXPECT_EQ(db.GetCell(locPoints[1]), locCell);
  // Nothing anywhere: 1.
  std::fill(g.myPass.begin(), g.myPass.end(), 0);
  std::fill(locForest.begin(), locForest.end(), 0);
  locPoints.RemoveAll();
  // Filling up repeats a point already found. With none found there is nothing to repeat, so the
  // list stays empty and the caller has only the code 1 to go by.
  EXPECT_EQ(db.GetAttackPositions(locBuildings, locPoints, KC_Vector3f(400, 0, 400), 20, 60, 1, 0,
                                  KC_Vector3f(300, 0, 300), 4, *u, 0, 2, locNoReference),
            1);
  EXPECT_EQ(locPoints.Count(), 0);
}

TEST(SY_CAI_AttackPositionDB, TheQueryLogHoldsOutsideQueriesOnceAndReplaysThem)
{
  Grids g;
  std::fill(g.myPass.begin(), g.myPass.end(), 1);
  std::fill(g.myBuildings.begin(), g.myBuildings.end(), -1);
  SY_CAI_UnitFixture f;
  SY_CAI_GameUnit* u = f.Add(1, f.TYPE_RIFLES, 1, 1);
  u->SetPosition(KC_Vector3f(300, 0, 300));
  DB db(g.View(), nullptr, &f.myGame);
  std::vector<DB::QueryRecord> locLog;
  // The database appends to this vector through the pointer until the log is detached below.
  db.SetQueryLog(&locLog);
  CAI_GrowingArray<SY_CAI_BuildingPosition> locBuildings(4, 4);
  CAI_GrowingArray<KC_Vector2f> locPoints(4, 4);
  // The attack-position search asks two ring searches of its own and, with
  // sight asked, line tests: one record all the same.
  db.GetAttackPositions(locBuildings, locPoints, KC_Vector3f(400, 0, 400), 20, 60, 1, 0, KC_Vector3f(300, 0, 300), 5,
                        *u, 0, 0, KC_Vector2f(-1, 0));
  ASSERT_EQ(locLog.size(), 1u);
  EXPECT_EQ(locLog[0].myKind, DB::QueryRecord::ATTACK_POSITIONS);
  // A ring search inside a circle restriction, then a line test.
  CAI_GrowingArray<KC_Vector2f> locRing(40, 16);
  // The circle of radius 50 is narrower than the range of 80 asked for next. It is state of the
  // database and not an argument, so the record has to carry it for a replay to give the same
  // places.
  db.SetCircleRestriction(KC_Vector2f(400, 400), 50, true);
  db.GetPositionsForTarget(locRing, KC_Vector2f(400, 400), 20, 80, 1, 0, -1, KC_Vector2f(300, 300), 0, 2,
                           KC_Vector2f(-1, -1), false);
  db.SetCircleRestriction(KC_Vector2f(-1, -1), 0, false);
  db.HasLineOfSight(db.GetCell(KC_Vector2f(300, 300)), db.GetCell(KC_Vector2f(400, 400)), 0, 0);
  // Detached before the replays, so the three records checked here are all there will be.
  db.SetQueryLog(nullptr);
  ASSERT_EQ(locLog.size(), 3u);
  EXPECT_EQ(locLog[1].myKind, DB::QueryRecord::POSITIONS_FOR_TARGET);
  EXPECT_TRUE(locLog[1].myRestrictedFlag);
  EXPECT_EQ(locLog[2].myKind, DB::QueryRecord::LINE_OF_SIGHT);
  // Asked again, the search gives as many places, inside the same circle,
  // and the database is left unrestricted.
  EXPECT_EQ(db.Replay(locLog[0]), locBuildings.Count() + locPoints.Count());
  EXPECT_EQ(db.Replay(locLog[1]), locRing.Count());
  // The replay needs the recorded circle while it runs but has to take it off again, or later
  // searches would be silently narrowed.
  EXPECT_FALSE(db.IsCircleRestricted());
}
