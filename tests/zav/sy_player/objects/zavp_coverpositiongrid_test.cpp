// The cover-position grid over files written by a Python struct writer:
// positions in their cells, the radius searches, the holds of moved units,
// counts the file cannot hold, records outside the map and swapped files.
#include "zavp_coverpositiongrid.h"

#include "syco_testsupport.h"
#include "syp_unit.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zavp_clientunitfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace
{
  // Writes the file through the writer script; false when it failed.
  bool locWriteCoverFile(const std::string& aPath, const char* anOrder, const std::string& aCount,
                         const std::vector<std::pair<float, float>>& someRecords)
  {
    const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
    // Both the path and the order are quoted for the shell; a bare > would send the script's
    // output to a file instead of naming the byte order.
    std::string locCommand = "/usr/bin/python3 '" + std::string(locSource ? locSource : "tests") +
                             "/zav/sy_player/objects/coverfile_writer.py' '" + aPath + "' '" + anOrder + "' " + aCount;
    // Each value is passed with six decimals, which is exact for the coordinates used here but
    // would round finer ones.
    for (const auto& r : someRecords)
      locCommand += " " + std::to_string(r.first) + " " + std::to_string(r.second);
    int locStatus = -1;
    ZavRunCommand(locCommand, &locStatus);
    return locStatus == 0;
  }

  // A search may return its hits in any order; sorted pairs, x before z, can be compared directly
  // with a literal list.
  std::vector<std::pair<float, float>> locSorted(const KC_GrowingArray<KC_Vector2f>& somePositions)
  {
    std::vector<std::pair<float, float>> locOut;
    for (int i = 0; i < somePositions.Count(); ++i)
      locOut.emplace_back(somePositions[i].x, somePositions[i].y);
    std::sort(locOut.begin(), locOut.end());
    return locOut;
  }

  // Collects what the cells really hold, so the tests can check which records were kept and not
  // just how many.
  std::vector<std::pair<float, float>> locAll(const ZAVP_CoverPositionGrid& aGrid)
  {
    std::vector<std::pair<float, float>> locOut;
    for (int a = 0; a < ZAVP_CoverPositionGrid::NUM_CELLS_PER_SIDE; ++a)
      for (int b = 0; b < ZAVP_CoverPositionGrid::NUM_CELLS_PER_SIDE; ++b)
        for (int k = 0; k < aGrid.GetCell(a, b).Count(); ++k)
          locOut.emplace_back(aGrid.GetCell(a, b)[k].myX, aGrid.GetCell(a, b)[k].myZ);
    std::sort(locOut.begin(), locOut.end());
    return locOut;
  }

  // Two records share a cell and lie 5 apart, which the radius and hold tests use for their
  // limits; the other two each have a cell of their own.
  const std::vector<std::pair<float, float>> locFour = {{10.0f, 10.0f}, {15.0f, 10.0f}, {30.0f, 40.0f}, {100.0f, 100.0f}};
}

TEST(CoverPositionGridTest, PositionsLandInTheirCellsAndRadiusSearchesExcludeTheRadius)
{
  ZavTempDir locDir;
  const std::string locFile = locDir.File("coverfile.nnn");
  ASSERT_TRUE(locWriteCoverFile(locFile, "<", "auto", locFour));
  ZAVP_CoverPositionGrid g;
  ASSERT_TRUE(g.Load(locFile.c_str()));
  EXPECT_EQ(g.GetNumPositions(), 4);
  ASSERT_EQ(g.GetCell(0, 0).Count(), 2);
  EXPECT_FLOAT_EQ(g.GetCell(0, 0)[0].myX, 10.0f);
  EXPECT_FLOAT_EQ(g.GetCell(0, 0)[1].myX, 15.0f);
  EXPECT_EQ(g.GetCell(0, 0)[0].myTaken, 0);
  // With a width of 24, x gives 30 / 24 = 1.25 and z gives 40 / 24 = 1.67, both truncated to 1.
  ASSERT_EQ(g.GetCell(1, 1).Count(), 1);
  EXPECT_FLOAT_EQ(g.GetCell(1, 1)[0].myZ, 40.0f);
  ASSERT_EQ(g.GetCell(4, 4).Count(), 1);

  // The array is reused without being emptied, so the checks also prove that a search discards the
  // previous hits.
  KC_GrowingArray<KC_Vector2f> locFound(8, 8);
  EXPECT_TRUE(g.GetPositionsInRadius(12.0f, 10.0f, 5.0f, locFound));
  EXPECT_EQ(locSorted(locFound), (std::vector<std::pair<float, float>>{{10.0f, 10.0f}, {15.0f, 10.0f}}));
  // (15, 10) lies exactly 5 from (10, 10): not within.
  EXPECT_TRUE(g.GetPositionsInRadius(10.0f, 10.0f, 5.0f, locFound));
  EXPECT_EQ(locSorted(locFound), (std::vector<std::pair<float, float>>{{10.0f, 10.0f}}));
  // Across cells: (30, 40) from (25, 30) is sqrt(125).
  EXPECT_TRUE(g.GetPositionsInRadius(25.0f, 30.0f, 11.2f, locFound));
  // The distance is about 11.18 against a radius of 11.2, and the hit lies in cell (1, 1), the
  // same as the centre; the neighbouring cells add nothing.
  EXPECT_EQ(locSorted(locFound), (std::vector<std::pair<float, float>>{{30.0f, 40.0f}}));
  EXPECT_FALSE(g.GetPositionsInRadius(500.0f, 500.0f, 30.0f, locFound));
  EXPECT_EQ(locFound.Count(), 0);

  // No file: nothing, and false.
  ZAVP_CoverPositionGrid locEmpty;
  EXPECT_FALSE(locEmpty.Load(locDir.File("none.nnn").c_str()));
  EXPECT_EQ(locEmpty.GetNumPositions(), 0);
}

TEST(CoverPositionGridTest, CountsTheFileCannotHoldFailAtOnceAndLoadNothing)
{
  ZavTempDir locDir;
  // Four records are written whatever the count says, so 5 is just one too many. The largest
  // 32-bit value must be reported as it is, not as -1.
  const struct
  {
    const char* myCount;
    const char* myWhat;
  } locCases[] = {{"1000000000", "names 1000000000 positions"}, {"5", "names 5 positions"},
                  {"4294967295", "names 4294967295 positions"}};
  for (const auto& c : locCases)
  {
    // Each count gets a file of its own, named after it.
    const std::string locFile = locDir.File(std::string("bad") + c.myCount + ".nnn");
    ASSERT_TRUE(locWriteCoverFile(locFile, "<", c.myCount, locFour));
    ZavDebugCapture locLog;
    ZAVP_CoverPositionGrid g;
    EXPECT_FALSE(g.Load(locFile.c_str())) << c.myCount;
    // The refusal must come before anything is stored: not even the four readable records may
    // remain.
    EXPECT_EQ(g.GetNumPositions(), 0) << c.myCount;
    EXPECT_EQ(locLog.CountErrors(c.myWhat), 1) << c.myCount;
  }
  // A file too short for even its count.
  const std::string locStub = locDir.File("stub.nnn");
  // The text is two bytes long, too short for a 32-bit count.
  ASSERT_TRUE(SycoWriteTextFile(locStub, "ab"));
  ZavDebugCapture locLog;
  ZAVP_CoverPositionGrid g;
  EXPECT_FALSE(g.Load(locStub.c_str()));
  EXPECT_EQ(locLog.CountErrors("has no count"), 1);
}

TEST(CoverPositionGridTest, RecordsOutsideTheMapAreSkippedWithOneWarning)
{
  ZavTempDir locDir;
  const std::string locFile = locDir.File("coverfile.nnn");
  // Just inside below 0 (the integer part rounds towards zero), outside at
  // -24 and beyond, inside below 1536, outside from 1536; a z outside.
  ASSERT_TRUE(locWriteCoverFile(locFile, "<", "auto",
                                {{-30.0f, 5.0f}, {1540.0f, 0.0f}, {20.0f, 20.0f}, {-23.5f, 5.0f}, {-24.0f, 5.0f},
                                 {1535.5f, 1535.5f}, {1536.0f, 10.0f}, {50.0f, -100.0f}, {40.0f, 40.0f}}));
  ZavDebugCapture locLog;
  ZAVP_CoverPositionGrid g;
  ASSERT_TRUE(g.Load(locFile.c_str()));
  // Four of the nine records remain, in sorted order; the load still succeeds.
  EXPECT_EQ(locAll(g), (std::vector<std::pair<float, float>>{
                         {-23.5f, 5.0f}, {20.0f, 20.0f}, {40.0f, 40.0f}, {1535.5f, 1535.5f}}));
  // -23.5 / 24 truncates to 0, so the record joins (20, 20) here instead of being dropped.
  EXPECT_EQ(g.GetCell(0, 0).Count(), 2);
  EXPECT_EQ(g.GetCell(63, 63).Count(), 1);
  // Four records fail on x (-30, 1540, -24 and 1536) and one on z (-100).
  EXPECT_EQ(locLog.CountErrors("has 5 positions outside the map"), 1);
  EXPECT_EQ(locLog.Errors().size(), 1u);
}

TEST(CoverPositionGridTest, SwappedAndNativeFilesGiveTheSamePositions)
{
  ZavTempDir locDir;
  const std::string locNative = locDir.File("native.nnn");
  const std::string locSwapped = locDir.File("swapped.nnn");
  // The negative x also checks that the sign survives the byte swap; -1 still truncates into cell
  // 0.
  const std::vector<std::pair<float, float>> locRecords = {{10.5f, 700.25f}, {1000.0f, 3.0f}, {-1.0f, 0.0f}};
  ASSERT_TRUE(locWriteCoverFile(locNative, "<", "auto", locRecords));
  ASSERT_TRUE(locWriteCoverFile(locSwapped, ">", "auto", locRecords));
  ZAVP_CoverPositionGrid locA;
  ZAVP_CoverPositionGrid locB;
  ASSERT_TRUE(locA.Load(locNative.c_str(), false));
  ASSERT_TRUE(locB.Load(locSwapped.c_str(), true));
  EXPECT_EQ(locAll(locA), locAll(locB));
  std::vector<std::pair<float, float>> locExpected = locRecords;
  std::sort(locExpected.begin(), locExpected.end());
  // Checked against the input too, because two equal grids could share the same mistake.
  EXPECT_EQ(locAll(locA), locExpected);
  // Read without the flag, the swapped count is far beyond the file.
  ZavDebugCapture locLog;
  // Three records make the count 3, which reads as 0x03000000 = 50331648 when its bytes are not
  // swapped.
  ZAVP_CoverPositionGrid locC;
  EXPECT_FALSE(locC.Load(locSwapped.c_str(), false));
  EXPECT_EQ(locC.GetNumPositions(), 0);
}

TEST(CoverPositionGridTest, MovedUnitsTakeTheNearestFreePositionsAndGiveThemBackOnTheNextMove)
{
  ZAVP_ClientUnitFixture f;
  ASSERT_TRUE(f.IsReady());
  ZavTempDir locDir;
  const std::string locFile = locDir.File("coverfile.nnn");
  ASSERT_TRUE(locWriteCoverFile(locFile, "<", "auto", locFour));
  ZAVP_CoverPositionGrid g;
  ASSERT_TRUE(g.Load(locFile.c_str()));
  // All three stand at z = 0, well away from the target, so the result depends on the target entry
  // and not on where the unit is.
  SYP_Unit* locUnits[3] = {f.Make(1, "rifleman", 0, 0), f.Make(2, "rifleman", 5, 0), f.Make(3, "rifleman", 9, 0)};
  ASSERT_TRUE(locUnits[0] && locUnits[1] && locUnits[2]);

  // Two units with one target: the nearest for the first, the next for the
  // second.
  ZAVP_CoverPositionGrid::TargetEntry e[3] = {{KC_Vector3f(12, 7, 10), false}, {KC_Vector3f(12, 7, 10), false},
                                              {KC_Vector3f(12, 7, 10), false}};
  // The units are served in array order: the first takes (10, 10) at distance 2, which leaves (15,
  // 10) at distance 3 for the second.
  EXPECT_TRUE(g.AssignCoverPositions(locUnits, e, 2, 6.0f));
  EXPECT_TRUE(e[0].myCoverFlag);
  EXPECT_TRUE(e[1].myCoverFlag);
  EXPECT_EQ(e[0].myPosition, KC_Vector3f(10, 0, 10));
  EXPECT_EQ(e[1].myPosition, KC_Vector3f(15, 0, 10));
  ASSERT_NE(locUnits[0]->GetCoverPosition(), nullptr);
  // The hold is a pointer to the grid's own entry, so the grid must outlive it.
  EXPECT_EQ(locUnits[0]->GetCoverPosition(), &g.GetCell(0, 0)[0]);
  EXPECT_EQ(g.GetCell(0, 0)[0].myTaken, 1);
  EXPECT_EQ(g.GetCell(0, 0)[1].myTaken, 1);

  // A third unit finds both taken; (30, 40) lies too far.
  EXPECT_FALSE(g.AssignCoverPositions(&locUnits[2], &e[2], 1, 6.0f));
  EXPECT_FALSE(e[2].myCoverFlag);
  EXPECT_EQ(e[2].myPosition, KC_Vector3f(12, 7, 10));
  EXPECT_EQ(locUnits[2]->GetCoverPosition(), nullptr);

  // The same group moved again gives its positions back first: each gets
  // its old one again.
  EXPECT_TRUE(g.AssignCoverPositions(locUnits, e, 2, 6.0f));
  EXPECT_EQ(e[0].myPosition, KC_Vector3f(10, 0, 10));
  EXPECT_EQ(e[1].myPosition, KC_Vector3f(15, 0, 10));

  // A position exactly at the radius is not taken; the unit gives up its old one.
  ZAVP_CoverPositionGrid::TargetEntry locAt = {KC_Vector3f(30, 0, 45), true};
  EXPECT_FALSE(g.AssignCoverPositions(&locUnits[0], &locAt, 1, 5.0f));
  EXPECT_FALSE(locAt.myCoverFlag);
  EXPECT_EQ(locUnits[0]->GetCoverPosition(), nullptr);
  // Giving up the old position does not depend on finding a new one.
  EXPECT_EQ(g.GetCell(0, 0)[0].myTaken, 0);
  EXPECT_EQ(g.GetCell(1, 1)[0].myTaken, 0);
  // Sets the target again, so the second attempt does not rely on what the failed one left in the
  // entry.
  locAt.myPosition = KC_Vector3f(30, 0, 45);
  EXPECT_TRUE(g.AssignCoverPositions(&locUnits[0], &locAt, 1, 5.001f));
  EXPECT_EQ(locAt.myPosition, KC_Vector3f(30, 0, 40));
  // The units belong to the fixture, which outlives the grid, so their pointers into it are
  // dropped before the grid goes.
  locUnits[0]->SetCoverPosition(nullptr);
  locUnits[1]->SetCoverPosition(nullptr);
}

