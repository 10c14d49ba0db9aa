// Formation move positions: the block and line layouts, the search for a
// centre that fits, the spreading of a formation that fits nowhere, and the
// rows of the column formation, on a ground whose answers the test decides.
#include "sy_ai_formation.h"

#include "zav_debugcapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace
{
  class TestGround : public SY_AIFormationGround
  {
  public:
    bool IsFreeInPlayArea(const KC_Vector3f& p, int aPathType) override
    {
      myFitTests.push_back(p);
      return myFree ? myFree(p) : true;
    }
    bool IsInBlockingTriangle(const KC_Vector3f& p, int) override { return myBlocked ? myBlocked(p) : false; }
    bool IsWayClear(const KC_Vector3f&, const KC_Vector3f&, int) override { return myWayClear; }
    bool IsPassable(const KC_Vector3f& p, int) override { return myPassable ? myPassable(p) : true; }
    bool IsStraightWayBlocked(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, int) override
    {
      return myStraightBlocked ? myStraightBlocked(aFrom, aTo) : false;
    }
    int GetNumBlockingSets() override { return 3; }

    std::function<bool(const KC_Vector3f&)> myFree;
    std::function<bool(const KC_Vector3f&)> myBlocked;
    std::function<bool(const KC_Vector3f&)> myPassable;
    std::function<bool(const KC_Vector3f&, const KC_Vector3f&)> myStraightBlocked;
    bool myWayClear = true;
    std::vector<KC_Vector3f> myFitTests;
  };

  void ExpectAt(const KC_Vector3f& p, float x, float z, const char* aWhat, int anIndex)
  {
    EXPECT_NEAR(p.x, x, 1e-4f) << aWhat << " " << anIndex;
    EXPECT_NEAR(p.z, z, 1e-4f) << aWhat << " " << anIndex;
  }
}

TEST(SY_AIFormation, ABlockOfTenHasLinesOfFourFourAndTwo)
{
  KC_Vector3f o[SY_AIFormation::WORK_POSITIONS];
  // Direction +x, spacing 2: places run along z (across), lines step in x.
  ASSERT_TRUE(SY_AIFormation::BlockFormation(10, KC_Vector2f(1, 0), 2.0f, o));
  const float locExpected[10][2] = {{0, 0}, {0, 2}, {0, 4}, {0, 6}, {2, 0}, {2, 2}, {2, 4}, {2, 6}, {4, 0}, {4, 2}};
  for (int i = 0; i < 10; ++i)
    ExpectAt(o[i], locExpected[i][0], locExpected[i][1], "block", i);
  // Direction +z: places across run along -x.
  ASSERT_TRUE(SY_AIFormation::BlockFormation(4, KC_Vector2f(0, 1), 3.0f, o));
  ExpectAt(o[1], -3, 0, "block z", 1);
  ExpectAt(o[2], 0, 3, "block z", 2);
  ExpectAt(o[3], -3, 3, "block z", 3);
}

TEST(SY_AIFormation, ALineOfFiveAlternatesSides)
{
  KC_Vector3f o[SY_AIFormation::WORK_POSITIONS];
  // Direction +z: the side (dz, -dx) is +x.
  ASSERT_TRUE(SY_AIFormation::LineFormation(5, KC_Vector2f(0, 1), 2.5f, o));
  const float locX[5] = {0, 2.5f, -2.5f, 5, -5};
  for (int i = 0; i < 5; ++i)
    ExpectAt(o[i], locX[i], 0, "line", i);
}

TEST(SY_AIFormation, GroupsOfOneTo99AreLaidOutAndLargerOnesRefused)
{
  KC_Vector3f o[SY_AIFormation::WORK_POSITIONS];
  EXPECT_TRUE(SY_AIFormation::BlockFormation(99, KC_Vector2f(1, 0), 2.0f, o));
  // 99: 10 lines of 10, the last with 9; its last unit at line 9, place 8.
  ExpectAt(o[98], 18, 16, "block 99", 98);
  EXPECT_TRUE(SY_AIFormation::LineFormation(99, KC_Vector2f(1, 0), 2.0f, o));
  ZavDebugCapture locCapture;
  EXPECT_FALSE(SY_AIFormation::BlockFormation(100, KC_Vector2f(1, 0), 2.0f, o));
  EXPECT_FALSE(SY_AIFormation::LineFormation(100, KC_Vector2f(1, 0), 2.0f, o));
  EXPECT_FALSE(SY_AIFormation::BlockFormation(0, KC_Vector2f(1, 0), 2.0f, o));
  TestGround g;
  std::vector<int> locTypes(200, 0);
  std::vector<KC_Vector3f> locOut(200, KC_Vector3f(-1, -1, -1));
  EXPECT_EQ(SY_AIFormation::PlaceBlock(g, 150, KC_Vector3f(0, 0, 0), KC_Vector2f(1, 0), 2, locTypes.data(),
                                       locOut.data()),
            SY_AIFormation::REFUSED);
  EXPECT_FALSE(SY_AIFormation::ColumnFormation(g, KC_Vector3f(0, 0, 0), KC_Vector3f(9, 0, 0), KC_Vector3f(1, 0, 0),
                                               100, locOut.data(), locTypes.data(), 2));
  // Nothing written.
  EXPECT_FLOAT_EQ(locOut[0].x, -1.0f);
  EXPECT_EQ(locCapture.CountErrors("a formation takes 1 to 99"), 5);
}

TEST(SY_AIFormation, ABlockThatFitsKeepsTheTargetAndOneFittingAt51AlongIsUsedThere)
{
  TestGround g;
  const KC_Vector3f t(500, 7, 500);
  const int locTypes[4] = {0, 0, 1, 1};
  KC_Vector3f locOut[4];
  KC_Vector3f locCentre;
  EXPECT_EQ(SY_AIFormation::PlaceBlock(g, 4, t, KC_Vector2f(1, 0), 2, locTypes, locOut, &locCentre),
            SY_AIFormation::FITTED);
  ExpectAt(locCentre, 500, 500, "centre", 0);
  ExpectAt(locOut[3], 502, 502, "unit", 3);
  EXPECT_FLOAT_EQ(locOut[3].y, 7.0f);

  // Free ground only from x = 550.5 on: the first centre that fits is +51.
  g.myFree = [](const KC_Vector3f& p) { return p.x >= 550.5f; };
  EXPECT_EQ(SY_AIFormation::PlaceBlock(g, 4, t, KC_Vector2f(1, 0), 2, locTypes, locOut, &locCentre),
            SY_AIFormation::FITTED);
  ExpectAt(locCentre, 551, 500, "centre", 1);
  ExpectAt(locOut[0], 551, 500, "unit", 0);
  ExpectAt(locOut[2], 553, 500, "unit", 2);
}

TEST(SY_AIFormation, ABlockThatFitsNowhereIsSpreadAroundTheLastCentreAcross)
{
  TestGround g;
  const KC_Vector3f t(500, 0, 500);
  g.myFree = [](const KC_Vector3f&) { return false; };
  // Direction +x: across p = (dz, -dx) = (0, -1); the last centre is
  // (500, 449). Unit 1 stands at (500, 453) and spreads from unit 0's
  // place: base direction (0, 1), radius 4. Only the place of its fourth
  // try (6 sixteenths of a turn on: (-sin, cos) of 135 degrees) is free.
  const float s = std::sqrt(0.5f);
  const KC_Vector3f locFreePlace(500 - 4 * s, 0, 453 - 4 * s);
  g.myBlocked = [&](const KC_Vector3f& p) {
    return std::fabs(p.x - locFreePlace.x) > 0.01f || std::fabs(p.z - locFreePlace.z) > 0.01f;
  };
  const int locTypes[2] = {0, 0};
  KC_Vector3f locOut[2];
  KC_Vector3f locCentre;
  EXPECT_EQ(SY_AIFormation::PlaceBlock(g, 2, t, KC_Vector2f(1, 0), 4, locTypes, locOut, &locCentre),
            SY_AIFormation::SPREAD);
  ExpectAt(locCentre, 500, 449, "centre", 0);
  ExpectAt(locOut[1], locFreePlace.x, locFreePlace.z, "spread", 1);
  // Unit 0 finds no free place and keeps its own.
  ExpectAt(locOut[0], 500, 449, "kept", 0);

  // The centres tried, in order (unit 0's test is the centre itself): the
  // target, +-3 .. +-48 along, +51 along, +-3 .. +-48 across.
  std::vector<KC_Vector3f> locExpected = {t};
  for (int k = 3; k <= 48; k += 3)
  {
    locExpected.push_back(KC_Vector3f(500.0f + (float)k, 0, 500));
    locExpected.push_back(KC_Vector3f(500.0f - (float)k, 0, 500));
  }
  locExpected.push_back(KC_Vector3f(551, 0, 500));
  for (int k = 3; k <= 48; k += 3)
  {
    locExpected.push_back(KC_Vector3f(500, 0, 500.0f - (float)k));
    locExpected.push_back(KC_Vector3f(500, 0, 500.0f + (float)k));
  }
  ASSERT_EQ(g.myFitTests.size(), locExpected.size());
  for (size_t i = 0; i < locExpected.size(); ++i)
    ExpectAt(g.myFitTests[i], locExpected[i].x, locExpected[i].z, "tried", (int)i);
}

TEST(SY_AIFormation, SpreadingVisitsTheSixteenDirectionsInItsOrder)
{
  // The k-th try turns the direction by k sixteenths more: the order of
  // directions is 0, 1, 3, 6, 10, 15, 5, 12, 4, 13, 7, 2, 14, 11, 9, 8.
  const int locOrder[16] = {0, 1, 3, 6, 10, 15, 5, 12, 4, 13, 7, 2, 14, 11, 9, 8};
  for (int n = 0; n < 16; ++n)
  {
    TestGround g;
    // Unit 1 at (10, 0) from unit 0 at the origin: base direction +x,
    // radius 10; only direction locOrder[n] is free.
    const float a = (float)locOrder[n] * 3.14159265f / 8.0f;
    const KC_Vector3f locFree(10 + 10 * std::cos(a), 0, 10 * std::sin(a));
    int locTries = 0;
    g.myBlocked = [&](const KC_Vector3f& p) {
      if (std::fabs(p.x - 10) < 1e-3f && std::fabs(p.z) < 1e-3f)
        return true;
      ++locTries;
      return std::fabs(p.x - locFree.x) > 0.01f || std::fabs(p.z - locFree.z) > 0.01f;
    };
    KC_Vector3f p[2] = {KC_Vector3f(0, 0, 0), KC_Vector3f(10, 0, 0)};
    // Unit 0 has a path type without blocking set: it keeps its place
    // (logged) and takes none of unit 1's.
    const int locTypes[2] = {9, 0};
    ZavDebugCapture locCapture;
    SY_AIFormation::SpreadPositions(g, p, 0, 2, locTypes);
    EXPECT_EQ(locTries, n + 1);
    ExpectAt(p[1], locFree.x, locFree.z, "direction", locOrder[n]);
  }
}

TEST(SY_AIFormation, SpreadUnitsKeepEightApartAndABadPathTypeKeepsItsPlace)
{
  TestGround g;
  // Everything free: unit 0 stays; units on one spot move apart.
  KC_Vector3f p[3] = {KC_Vector3f(100, 0, 100), KC_Vector3f(100, 0, 100), KC_Vector3f(100, 0, 100)};
  const int locTypes[3] = {0, 0, 0};
  SY_AIFormation::SpreadPositions(g, p, 0, 3, locTypes);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < i; ++j)
    {
      const float dx = p[i].x - p[j].x;
      const float dz = p[i].z - p[j].z;
      EXPECT_GE(std::sqrt(dx * dx + dz * dz), 8.0f) << i << " " << j;
    }
  ExpectAt(p[0], 100, 100, "first", 0);
  ZavDebugCapture locCapture;
  KC_Vector3f q[2] = {KC_Vector3f(0, 0, 0), KC_Vector3f(5, 0, 0)};
  const int locBad[2] = {0, 7};
  g.myBlocked = [](const KC_Vector3f&) { return true; };
  SY_AIFormation::SpreadPositions(g, q, 0, 2, locBad);
  ExpectAt(q[1], 5, 0, "bad", 1);
  EXPECT_EQ(locCapture.CountErrors("path type 7 of unit 1"), 1);
}

TEST(SY_AIFormation, ColumnRowsStepEightBackAndSidesStopAtTheirFirstFailure)
{
  TestGround g;
  // Passable only within 6.01 of the line z = 0.
  g.myPassable = [](const KC_Vector3f& p) { return std::fabs(p.z) <= 6.01f; };
  const KC_Vector3f locStart(0, 0, 0);
  const KC_Vector3f locTarget(100, 0, 0);
  int locTypes[8] = {};
  KC_Vector3f locOut[8];
  ASSERT_TRUE(SY_AIFormation::ColumnFormation(g, locStart, locTarget, KC_Vector3f(1, 0, 0), 8, locOut, locTypes, 3));
  // Row 0: centre, then (a.z, -a.x) = (0, -1) and (0, +1) sides at 3, 6.
  const float locExpected[8][2] = {{100, 0}, {100, -3}, {100, 3}, {100, -6}, {100, 6}, {92, 0}, {92, -3}, {92, 3}};
  for (int i = 0; i < 8; ++i)
    ExpectAt(locOut[i], locExpected[i][0], locExpected[i][1], "column", i);

  // A way blocked beyond x = 85: rows at 100 and 92 are unreachable, the
  // third (84) is used; the units the rows cannot take spread from the
  // target, reachable from the start.
  g.myStraightBlocked = [](const KC_Vector3f&, const KC_Vector3f& aTo) { return aTo.x > 85.0f; };
  g.myPassable = [](const KC_Vector3f& p) { return std::fabs(p.z) <= 0.01f; };
  KC_Vector3f locRest[6];
  ASSERT_TRUE(SY_AIFormation::ColumnFormation(g, locStart, locTarget, KC_Vector3f(1, 0, 0), 6, locRest, locTypes, 3));
  ExpectAt(locRest[0], 84, 0, "row", 0);
  ExpectAt(locRest[1], 76, 0, "row", 1);
  ExpectAt(locRest[2], 68, 0, "row", 2);
  for (int i = 3; i < 6; ++i)
  {
    EXPECT_LE(locRest[i].x, 85.0f) << i;
    EXPECT_NEAR(locRest[i].z, 0.0f, 0.01f) << i;
  }
}
