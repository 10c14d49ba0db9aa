// The cover-position grid over files written by a Python struct writer:
// positions in their cells, the radius searches, the holds of moved units,
// counts the file cannot hold, records outside the map and swapped files;
// and the combat grid's cells, marks, ageing and air-defence warnings.
#include "zavp_covergrid.h"

#include "ki_time.h"
#include "syco_testsupport.h"
#include "syp_multipleshooter.h"
#include "syp_unit.h"
#include "syp_unitservices.h"
#include "syp_visualrep.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zavp_clientunitfixture.h"
#include "zavp_unitfeedbackmanager.h"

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
    // The order has to stay quoted, because the shell would take a bare < or > as a redirection.
    // The count goes in as plain text, so a test can pass "auto" or a number that disagrees with
    // the records.
    std::string locCommand = "/usr/bin/python3 '" + std::string(locSource ? locSource : "tests") +
                             "/zav/sy_player/objects/coverfile_writer.py' '" + aPath + "' '" + anOrder + "' " + aCount;
    // std::to_string prints six decimals, so records that are compared exactly later need values
    // that survive this, such as 10.5 or 700.25.
    for (const auto& r : someRecords)
      locCommand += " " + std::to_string(r.first) + " " + std::to_string(r.second);
    // Starts as a failure, so a status that is left untouched does not count as success.
    int locStatus = -1;
    ZavRunCommand(locCommand, &locStatus);
    return locStatus == 0;
  }

  // Pairs compare by x and then by y, which holds the map's z here. Sorting lets a test say what a
  // search finds without relying on the order in which cells are visited.
  std::vector<std::pair<float, float>> locSorted(const KC_GrowingArray<KC_Vector2f>& somePositions)
  {
    std::vector<std::pair<float, float>> locOut;
    for (int i = 0; i < somePositions.Count(); ++i)
      locOut.emplace_back(somePositions[i].x, somePositions[i].y);
    std::sort(locOut.begin(), locOut.end());
    return locOut;
  }

  // Walks the cells themselves, so a record filed twice shows up twice and a lost one is missing.
  // The position count alone would not tell which record went wrong.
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

  // The expected cells fit a cell width of 24: the first two records share cell (0, 0), 30 / 24 =
  // 1.25 and 40 / 24 = 1.67 give (1, 1), and 100 / 24 = 4.17 gives (4, 4). The tests also rely on
  // the order of the first two and on the 5 units between them.
  const std::vector<std::pair<float, float>> locFour = {{10.0f, 10.0f}, {15.0f, 10.0f}, {30.0f, 40.0f}, {100.0f, 100.0f}};

  // Adds the two sides of an air-defence warning to the fixture's types: a ground unit of combined
  // type ANTIAIR and a unit of type AIR.
  ZAVP_ClientUnitFixture::Extras locAirExtras()
  {
    // The last brace in this text closes the enclosing UnitType, so the text must come last in
    // each type that uses it.
    const std::string locLevels = "\t\tmyExperienceLevels\n\t\t{\n\t\t\tExperienceLevel l0\n\t\t\t{\n"
                                  "\t\t\t\tmyExperienceLimit 10\n\t\t\t}\n\t\t}\n\t\tmyParasites\n\t\t{\n\t\t}\n\t}\n";
    ZAVP_ClientUnitFixture::Extras e;
    e.myTypes = "\tUnitType flak\n\t{\n\t\tmyType GROUND\n\t\tmyUnitCategory VEHICLES\n\t\tmyHealth 80\n"
                "\t\tmyCombinedType ANTIAIR\n" + locLevels +
                "\tUnitType gunship\n\t{\n\t\tmyType AIR\n\t\tmyUnitCategory COPTERS\n\t\tmyHealth 80\n"
                "\t\tmyCombinedType ATTACKHELI\n" + locLevels;
    return e;
  }

  // A shooter of a fixed range.
  class RangeShooter : public SYP_MultipleShooter
  {
  public:
    RangeShooter(SYP_Unit* aUnit, float aRange) : SYP_MultipleShooter(aUnit), myRange(aRange) {}
    // Lets the test set how far the flak reaches, independent of any weapon data.
    float GetRange() const override { return myRange; }
    float myRange;
  };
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
  // Records of one cell keep their file order: 10 was written before 15. The hold test further
  // down indexes this cell the same way.
  EXPECT_FLOAT_EQ(g.GetCell(0, 0)[1].myX, 15.0f);
  EXPECT_EQ(g.GetCell(0, 0)[0].myTaken, 0);
  ASSERT_EQ(g.GetCell(1, 1).Count(), 1);
  EXPECT_FLOAT_EQ(g.GetCell(1, 1)[0].myZ, 40.0f);
  ASSERT_EQ(g.GetCell(4, 4).Count(), 1);

  // One array serves all the searches. Each search must replace the old contents, or the second
  // one would still show (15, 10) from the first.
  KC_GrowingArray<KC_Vector2f> locFound(8, 8);
  // The two positions lie 2 and 3 away from (12, 10), so both are inside the radius of 5.
  EXPECT_TRUE(g.GetPositionsInRadius(12.0f, 10.0f, 5.0f, locFound));
  EXPECT_EQ(locSorted(locFound), (std::vector<std::pair<float, float>>{{10.0f, 10.0f}, {15.0f, 10.0f}}));
  // (15, 10) lies exactly 5 from (10, 10): not within.
  EXPECT_TRUE(g.GetPositionsInRadius(10.0f, 10.0f, 5.0f, locFound));
  EXPECT_EQ(locSorted(locFound), (std::vector<std::pair<float, float>>{{10.0f, 10.0f}}));
  // Across cells: (30, 40) from (25, 30) is sqrt(125).
  EXPECT_TRUE(g.GetPositionsInRadius(25.0f, 30.0f, 11.2f, locFound));
  // sqrt(125) is about 11.18, just under 11.2. The next nearest, (15, 10), is about 22.4 away and
  // stays out.
  EXPECT_EQ(locSorted(locFound), (std::vector<std::pair<float, float>>{{30.0f, 40.0f}}));
  EXPECT_FALSE(g.GetPositionsInRadius(500.0f, 500.0f, 30.0f, locFound));
  // A search without a hit also empties the array, so a caller does not see the previous result.
  EXPECT_EQ(locFound.Count(), 0);

  // No file: nothing, and false.
  ZAVP_CoverPositionGrid locEmpty;
  EXPECT_FALSE(locEmpty.Load(locDir.File("none.nnn").c_str()));
  EXPECT_EQ(locEmpty.GetNumPositions(), 0);
}

TEST(CoverPositionGridTest, CountsTheFileCannotHoldFailAtOnceAndLoadNothing)
{
  ZavTempDir locDir;
  // The file holds four records, so 5 is the smallest count that is wrong. 4294967295 is the
  // largest 32-bit value and would be -1 in a signed int; the expected message requires it to be
  // treated as unsigned.
  const struct
  {
    const char* myCount;
    const char* myWhat;
  } locCases[] = {{"1000000000", "names 1000000000 positions"}, {"5", "names 5 positions"},
                  {"4294967295", "names 4294967295 positions"}};
  for (const auto& c : locCases)
  {
    const std::string locFile = locDir.File(std::string("bad") + c.myCount + ".nnn");
    ASSERT_TRUE(locWriteCoverFile(locFile, "<", c.myCount, locFour));
    // A new capture for each case, made just before the load, keeps the errors of one count out of
    // the next one's tally.
    ZavDebugCapture locLog;
    ZAVP_CoverPositionGrid g;
    EXPECT_FALSE(g.Load(locFile.c_str())) << c.myCount;
    EXPECT_EQ(g.GetNumPositions(), 0) << c.myCount;
    EXPECT_EQ(locLog.CountErrors(c.myWhat), 1) << c.myCount;
  }
  // A file too short for even its count.
  const std::string locStub = locDir.File("stub.nnn");
  // Two bytes are fewer than the four of a 32-bit count. This must give its own message, not one
  // that names a number of positions.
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
  // Bad records do not fail the load: it returns true and keeps the others.
  ASSERT_TRUE(g.Load(locFile.c_str()));
  EXPECT_EQ(locAll(g), (std::vector<std::pair<float, float>>{
                         {-23.5f, 5.0f}, {20.0f, 20.0f}, {40.0f, 40.0f}, {1535.5f, 1535.5f}}));
  // -23.5 / 24 is -0.98, which truncates to 0, so this record shares the cell with (20, 20).
  EXPECT_EQ(g.GetCell(0, 0).Count(), 2);
  // 1535.5 / 24 is 63.98, the last cell. At 1536 the quotient would be 64, one past the end.
  EXPECT_EQ(g.GetCell(63, 63).Count(), 1);
  // The five are (-30, 5), (1540, 0), (-24, 5), (1536, 10) and (50, -100).
  EXPECT_EQ(locLog.CountErrors("has 5 positions outside the map"), 1);
  // The total proves that there is one summary line and no further message for single records.
  EXPECT_EQ(locLog.Errors().size(), 1u);
}

TEST(CoverPositionGridTest, SwappedAndNativeFilesGiveTheSamePositions)
{
  ZavTempDir locDir;
  const std::string locNative = locDir.File("native.nnn");
  const std::string locSwapped = locDir.File("swapped.nnn");
  // These values are exact in binary and in six decimals, so the comparisons below can use plain
  // equality.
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
  // Comparing the two grids with each other is not enough, since both could be wrong in the same
  // way; this ties them to the input.
  EXPECT_EQ(locAll(locA), locExpected);
  // Read without the flag, the swapped count is far beyond the file.
  ZavDebugCapture locLog;
  // The count 3 is 0x00000003; with its bytes reversed it reads as 0x03000000, which is 50331648.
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
  // The units stand further from the cover than the radius of 6 used below: (0, 0) to (10, 10) is
  // about 14. The search therefore has to start from each unit's target, not from the unit.
  SYP_Unit* locUnits[3] = {f.Make(1, "rifleman", 0, 0), f.Make(2, "rifleman", 5, 0), f.Make(3, "rifleman", 9, 0)};
  ASSERT_TRUE(locUnits[0] && locUnits[1] && locUnits[2]);

  // Two units with one target: the nearest for the first, the next for the
  // second.
  ZAVP_CoverPositionGrid::TargetEntry e[3] = {{KC_Vector3f(12, 7, 10), false}, {KC_Vector3f(12, 7, 10), false},
                                              {KC_Vector3f(12, 7, 10), false}};
  // From (12, 10) the candidates lie at 2 and 3. Entry i belongs to unit i, and the first unit's
  // choice is already marked when the second one looks, so the second gets (15, 10).
  EXPECT_TRUE(g.AssignCoverPositions(locUnits, e, 2, 6.0f));
  EXPECT_TRUE(e[0].myCoverFlag);
  EXPECT_TRUE(e[1].myCoverFlag);
  // The entry is overwritten with the cover position, and its height goes from 7 to 0.
  EXPECT_EQ(e[0].myPosition, KC_Vector3f(10, 0, 10));
  EXPECT_EQ(e[1].myPosition, KC_Vector3f(15, 0, 10));
  ASSERT_NE(locUnits[0]->GetCoverPosition(), nullptr);
  // The unit holds a pointer into the cell's own storage, not a copy. The cells must therefore not
  // be moved or freed while a unit still holds a position.
  EXPECT_EQ(locUnits[0]->GetCoverPosition(), &g.GetCell(0, 0)[0]);
  EXPECT_EQ(g.GetCell(0, 0)[0].myTaken, 1);
  EXPECT_EQ(g.GetCell(0, 0)[1].myTaken, 1);

  // A third unit finds both taken; (30, 40) lies too far.
  EXPECT_FALSE(g.AssignCoverPositions(&locUnits[2], &e[2], 1, 6.0f));
  EXPECT_FALSE(e[2].myCoverFlag);
  // Without a free position the target stays as it was given, including its height of 7.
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
  // The old hold is released even though the unit found no new position.
  EXPECT_EQ(g.GetCell(0, 0)[0].myTaken, 0);
  EXPECT_EQ(g.GetCell(1, 1)[0].myTaken, 0);
  locAt.myPosition = KC_Vector3f(30, 0, 45);
  // (30, 40) is exactly 5 from the target, so the slightly larger radius is enough to take it.
  EXPECT_TRUE(g.AssignCoverPositions(&locUnits[0], &locAt, 1, 5.001f));
  EXPECT_EQ(locAt.myPosition, KC_Vector3f(30, 0, 40));
  // The grid is declared after the fixture and so is destroyed first. Clearing the holds here
  // keeps the units from pointing into cells that no longer exist.
  locUnits[0]->SetCoverPosition(nullptr);
  locUnits[1]->SetCoverPosition(nullptr);
}

TEST(CombatGridTest, CellsRoundTowardsZeroAndMarksLastFiveSeconds)
{
  // The clock is global to the program, so its value is saved here and put back at the end for the
  // tests that follow.
  const float locOldTime = KI_Time::ourCurrentTime;
  KI_Time::ourCurrentTime = 50.0f;
  ZAVP_CombatGrid g(KC_Vector2f(-270.0f, -270.0f), KC_Vector2f(1806.0f, 1806.0f), 45);
  ASSERT_TRUE(g.AllocateCells());
  EXPECT_FLOAT_EQ(g.GetCellWidth(), 2076.0f / 45.0f);
  // -1 is no valid cell, so a match below shows that the call really wrote both values.
  int c = -1, r = -1;
  // A cell is 2076 / 45 = 46.13 wide. x = -300 gives -30 / 46.13 = -0.65, which truncates to 0 and
  // is inside; -320 gives -1.08, so -1 and outside. 1805 gives 44.98, the last column, and 1806
  // gives 45. The column and row of outside cases are not compared.
  const struct
  {
    float myX;
    float myZ;
    bool myInside;
    int myColumn;
    int myRow;
  } locCases[] = {
    {-300.0f, 0.0f, true, 0, 5},   {-320.0f, 0.0f, false, 0, 0}, {0.0f, -300.0f, true, 5, 0},
    {1805.0f, 1805.0f, true, 44, 44}, {1806.0f, 0.0f, false, 0, 0}, {-270.0f, -270.0f, true, 0, 0},
  };
  for (const auto& t : locCases)
  {
    EXPECT_EQ(g.GetCellOf(t.myX, t.myZ, c, r), t.myInside) << t.myX << " " << t.myZ;
    if (t.myInside)
    {
      EXPECT_EQ(c, t.myColumn) << t.myX;
      EXPECT_EQ(r, t.myRow) << t.myZ;
    }
  }

  // A hit at the origin (cell 5, 5) with the units' radius marks columns and
  // rows 4 and 5.
  const float w = g.GetCellWidth();
  // The half cell keeps the probes away from borders, where rounding could move them into a
  // neighbour.
  const auto locCentre = [w](int aColumn, int aRow) {
    return KC_Vector3f(-270.0f + (aColumn + 0.5f) * w, 0.0f, -270.0f + (aRow + 0.5f) * w);
  };
  g.MarkCombat(KC_Vector3f(0, 0, 0), ZAVP_CombatGrid::HIT_RADIUS);
  // The loop covers two cells beyond the marked block on each side, so a mark that spreads too far
  // is caught as well.
  for (int a = 2; a <= 7; ++a)
    for (int b = 2; b <= 7; ++b)
      EXPECT_EQ(g.IsInCombat(locCentre(a, b)), a >= 4 && a <= 5 && b >= 4 && b <= 5) << a << " " << b;
  // Combat and air-defence marks are kept apart: the hit set only the first.
  EXPECT_FALSE(g.IsUnderAirDefence(locCentre(5, 5)));
  // The cell stores the end time, 50 + 5, not the time of the hit.
  EXPECT_FLOAT_EQ(g.GetCell(5, 5)->myCombatUntil, 55.0f);
  // Two cell widths of radius reach two further cells each way (and one more below).
  g.MarkAirDefence(locCentre(20, 20), 2.0f * w + 1.0f);
  EXPECT_TRUE(g.IsUnderAirDefence(locCentre(17, 22)));
  EXPECT_FALSE(g.IsUnderAirDefence(locCentre(16, 20)));
  EXPECT_FALSE(g.IsUnderAirDefence(locCentre(23, 20)));
  // Marks outside the grid and positions outside it: nothing.
  g.MarkCombat(KC_Vector3f(-400, 0, 0), 100.0f);
  EXPECT_FALSE(g.IsInCombat(locCentre(0, 5)));
  EXPECT_FALSE(g.IsInCombat(KC_Vector3f(5000, 0, 5000)));

  KI_Time::ourCurrentTime = 54.9f;
  EXPECT_TRUE(g.IsInCombat(locCentre(4, 4)));
  // The end time itself no longer counts as combat.
  KI_Time::ourCurrentTime = 55.0f;
  EXPECT_FALSE(g.IsInCombat(locCentre(4, 4)));
  KI_Time::ourCurrentTime = locOldTime;
}

TEST(CombatGridTest, VisibleEnemyAirDefenceWarnsOwnAircraftOncePerEntry)
{
  ZAVP_ClientUnitFixture f(locAirExtras());
  ASSERT_TRUE(f.IsReady());
  const float locOldTime = KI_Time::ourCurrentTime;
  KI_Time::ourCurrentTime = 10.0f;
  ZAVP_UnitFeedbackManager locFeedback;
  ZAVP_UnitFeedbackManager* locOldFeedback = SYP_UnitServices::ourUnitFeedback;
  SYP_UnitServices::ourUnitFeedback = &locFeedback;
  ZAVP_CombatGrid g(KC_Vector2f(-270.0f, -270.0f), KC_Vector2f(1806.0f, 1806.0f), 45);
  ASSERT_TRUE(g.AllocateCells());

  SYP_Unit* locFlak = f.Make(1, "flak", 500.0f, 500.0f, 0, f.OtherInfo(), 2);
  // The gunship is in column 17, (520 + 270) / 46.13 = 17.1, and the flak in column 16. A warning
  // thus needs marks that reach past the flak's own cell.
  SYP_Unit* locGunship = f.Make(2, "gunship", 520.0f, 500.0f);
  ASSERT_TRUE(locFlak && locGunship);
  locFlak->SetShooter(new RangeShooter(locFlak, 40.0f));
  // Not visible: marks nothing.
  locFlak->GetVisualRep()->Show(false, 1.0f);
  ASSERT_FALSE(locFlak->IsVisible());
  g.Update(*f.myUnits);
  EXPECT_FALSE(g.IsUnderAirDefence(KC_Vector3f(500, 0, 500)));
  EXPECT_EQ(locFeedback.GetNumAAWarnings(), 0);

  locFlak->GetVisualRep()->Show(true, 1.0f);
  // A single update both sets the marks and warns the aircraft under them.
  g.Update(*f.myUnits);
  EXPECT_TRUE(g.IsUnderAirDefence(KC_Vector3f(500, 0, 500)));
  EXPECT_EQ(locFeedback.GetNumAAWarnings(), 1);
  EXPECT_EQ(locFeedback.GetLastAAWarningUnit(), locGunship);
  EXPECT_TRUE(locGunship->GetAAWarnedFlag());
  // Staying under it: no second warning.
  for (int i = 0; i < 3; ++i)
    g.Update(*f.myUnits);
  EXPECT_EQ(locFeedback.GetNumAAWarnings(), 1);
  // Out of cover (the marks run out once the flak is hidden), then in again.
  locFlak->GetVisualRep()->Show(false, 1.0f);
  KI_Time::ourCurrentTime = 20.0f;
  g.Update(*f.myUnits);
  // Leaving the covered area clears the flag, which is what allows another warning on the next
  // entry.
  EXPECT_FALSE(locGunship->GetAAWarnedFlag());
  locFlak->GetVisualRep()->Show(true, 1.0f);
  g.Update(*f.myUnits);
  EXPECT_EQ(locFeedback.GetNumAAWarnings(), 2);

  // An own flak marks nothing; an enemy gunship is not warned.
  SYP_Unit* locOwnFlak = f.Make(3, "flak", 1500.0f, 1500.0f);
  // This gunship is inside the visible flak's area but on the flak's own side.
  SYP_Unit* locEnemyGunship = f.Make(4, "gunship", 520.0f, 520.0f, 0, f.OtherInfo(), 2);
  ASSERT_TRUE(locOwnFlak && locEnemyGunship);
  locOwnFlak->SetShooter(new RangeShooter(locOwnFlak, 40.0f));
  g.Update(*f.myUnits);
  EXPECT_FALSE(g.IsUnderAirDefence(KC_Vector3f(1500, 0, 1500)));
  EXPECT_FALSE(locEnemyGunship->GetAAWarnedFlag());
  EXPECT_EQ(locFeedback.GetNumAAWarnings(), 2);

  // Put back before the local manager goes out of scope, or the global pointer would dangle.
  SYP_UnitServices::ourUnitFeedback = locOldFeedback;
  KI_Time::ourCurrentTime = locOldTime;
}

TEST(CombatGridTest, AUnitThatLosesHealthMarksTheCellsAroundItAsCombat)
{
  ZAVP_ClientUnitFixture f;
  ASSERT_TRUE(f.IsReady());
  const float locOldTime = KI_Time::ourCurrentTime;
  KI_Time::ourCurrentTime = 30.0f;
  ZAVP_CombatGrid g(KC_Vector2f(-270.0f, -270.0f), KC_Vector2f(1806.0f, 1806.0f), 45);
  ASSERT_TRUE(g.AllocateCells());
  // SetHealth is given no grid; it finds this one through the service pointer.
  SYP_UnitServices::ourCombatGrid = &g;
  SYP_Unit* u = f.Make(1, "tank", 400.0f, 400.0f);
  ASSERT_NE(u, nullptr);
  // Healing marks nothing; a hit marks the unit's cell and its neighbours
  // below, for five seconds.
  u->SetHealth(200, 0, false);
  EXPECT_FALSE(g.IsInCombat(KC_Vector3f(400, 0, 400)));
  u->SetHealth(150, 0, false);
  EXPECT_TRUE(g.IsInCombat(KC_Vector3f(400, 0, 400)));
  const float w = g.GetCellWidth();
  // The tank is in cell 14, 670 / 46.13 = 14.5. One width lower is cell 13, which is marked; two
  // widths higher is cell 16, which is not.
  EXPECT_TRUE(g.IsInCombat(KC_Vector3f(400 - w, 0, 400 - w)));
  EXPECT_FALSE(g.IsInCombat(KC_Vector3f(400 + 2 * w, 0, 400)));
  KI_Time::ourCurrentTime = 35.0f;
  EXPECT_FALSE(g.IsInCombat(KC_Vector3f(400, 0, 400)));
  // The grid is destroyed before the fixture and its units, so the global pointer has to be
  // cleared first.
  SYP_UnitServices::ourCombatGrid = nullptr;
  KI_Time::ourCurrentTime = locOldTime;
}
