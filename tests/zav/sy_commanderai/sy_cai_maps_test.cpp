// The opponent activity map and the scout map: fading activity, the
// city-block distance field (against scipy's), the edges of the grid, and
// which tiles a sighting resets.
#include "sy_cai_oppenentactivitymap.h"
#include "sy_cai_scoutmap.h"

#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
  // 16 tiles of 10 x 20 world units.
  std::unique_ptr<SY_CAI_OpponentActivityMap> ActivityMap(int aN = 16, float aDecay = 1.0f)
  {
    // The world grows with aN, so tiles keep their 10 x 20 size at any resolution. Unequal sides
    // make a mix-up of x and z visible.
    return std::unique_ptr<SY_CAI_OpponentActivityMap>(
      SY_CAI_OpponentActivityMap::Create(aN, aDecay, nullptr, aN * 10.0f, aN * 20.0f));
  }

  float Sum(const SY_CAI_OpponentActivityMap& aMap)
  {
    float s = 0;
    for (int i = 0; i < aMap.GetNrOfTilesPerRow() * aMap.GetNrOfTilesPerRow(); ++i)
      s += aMap.GetActivityGrid()[i];
    return s;
  }

  std::string Script()
  {
    // The script lies beside this source file, so its path is found from the source path and not
    // from the working directory.
    const std::string locHere = ZAV_SOURCE_FILE;
    return locHere.substr(0, locHere.find_last_of('/')) + "/activity_distance.py";
  }
}

TEST(SY_CAI_OpponentActivityMap, DecayFadesBothSignsToZeroAndNoActivityMeansNoDistance)
{
  auto m = ActivityMap(4, 1.0f);
  ASSERT_NE(m, nullptr);
  // The pointer is read again after each decay, so it must keep pointing at the live grid.
  float* a = m->GetActivityGridForEditing();
  a[5] = 0.5f;
  a[6] = 2.5f;
  a[9] = -0.25f;
  a[10] = -3.0f;
  // Each value moves 1.0 toward zero and stops there: 2.5 becomes 1.5, -3 becomes -2, while 0.5
  // and -0.25 end at 0 and do not change sign.
  m->DecayAndUpdateDistances();
  EXPECT_EQ(a[5], 0.0f);
  EXPECT_EQ(a[6], 1.5f);
  EXPECT_EQ(a[9], 0.0f);
  EXPECT_EQ(a[10], -2.0f);
  // Only tile 6 is still active.
  EXPECT_EQ(m->GetActivityDistances()[6], 0);
  // Tile 5 is next to tile 6 in the same row. Tile 10 still holds -2, but negative activity is no
  // source of distance.
  EXPECT_EQ(m->GetActivityDistances()[5], 1);
  // Two more steps take tile 6 from 1.5 through 0.5 to 0. With no active tile left every distance
  // is 65535, the largest uint16_t.
  m->DecayAndUpdateDistances();
  m->DecayAndUpdateDistances();
  EXPECT_EQ(a[6], 0.0f);
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(m->GetActivityDistances()[i], 65535) << i;
}

TEST(SY_CAI_OpponentActivityMap, OneActiveTileGivesNeighboursOneAndDiagonalsTwo)
{
  auto m = ActivityMap(8, 0.5f);
  // 35 / 10 and 70 / 20 both give 3. The lit tiles start at 1 and keep 0.5 after the decay below,
  // so they still count as active.
  m->AddActivity(35, 70);  // tile column 3, row 3
  m->DecayAndUpdateDistances();
  const uint16_t* d = m->GetActivityDistances();
  // AddActivity lit the tile and its four edge neighbours.
  EXPECT_EQ(d[3 * 8 + 3], 0);
  EXPECT_EQ(d[2 * 8 + 3], 0);
  EXPECT_EQ(d[2 * 8 + 2], 1);
  EXPECT_EQ(d[1 * 8 + 3], 1);
  EXPECT_EQ(d[1 * 8 + 2], 2);
  // The nearest lit tiles are (4, 3) and (3, 4), each 3 steps away on one axis and 4 on the other.
  EXPECT_EQ(d[7 * 8 + 7], 4 + 3);
  EXPECT_EQ(m->GetActivityDistance(35, 70), 0);
  EXPECT_EQ(m->GetActivityDistance(79, 159), 7);
}

TEST(SY_CAI_OpponentActivityMap, DistancesEqualScipyOnGridsWithBorderActivity)
{
  const int locN = 24;
  const int locGrids = 12;
  // A fixed seed gives the same grids in every run, so a failing grid number can be reproduced.
  std::mt19937 locRandom(81);
  std::vector<std::vector<uint8_t>> locActive;
  for (int g = 0; g < locGrids; ++g)
  {
    std::vector<uint8_t> a(locN * locN, 0);
    // Grid 0 stays empty to cover the 65535 case, grids 1 to 3 draw one tile and the rest 2 to 13,
    // fewer if a tile is drawn twice.
    const int locCount = g == 0 ? 0 : (g < 4 ? 1 : 2 + static_cast<int>(locRandom() % 12));
    for (int k = 0; k < locCount; ++k)
      a[locRandom() % a.size()] = 1;
    // Activity on every border of most grids, corners included.
    if (g >= 1 && g < 9)
    {
      const int locEdge = static_cast<int>(locRandom() % locN);
      // The side follows the grid number: 0 the first row, 1 the last row, 2 the first column, 3
      // the last column.
      const int locSide = g % 4;
      const int locTile = locSide == 0 ? locEdge : (locSide == 1 ? (locN - 1) * locN + locEdge
                                                  : (locSide == 2 ? locEdge * locN : locEdge * locN + locN - 1));
      a[locTile] = 1;
    }
    // Grids 9 and 10 light the two pairs of opposite corners: tiles 0 and 575, then 23 and 552.
    if (g == 9)
      a[0] = a[locN * locN - 1] = 1;
    if (g == 10)
      a[locN - 1] = a[(locN - 1) * locN] = 1;
    locActive.push_back(a);
  }
  ZavTempDir locDir;
  {
    // The block closes the stream, so the whole file is on disk before the script reads it.
    std::ofstream f(locDir.Path() + "/grids.bin", std::ios::binary);
    // Layout of the file: the row length and the number of grids as int32 in native byte order,
    // then one byte per tile, grid after grid.
    const int32_t locHead[2] = {locN, locGrids};
    f.write(reinterpret_cast<const char*>(locHead), sizeof(locHead));
    for (const auto& a : locActive)
      f.write(reinterpret_cast<const char*>(a.data()), static_cast<std::streamsize>(a.size()));
  }
  const std::string locCommand =
    "/usr/bin/python3 '" + Script() + "' '" + locDir.Path() + "/grids.bin' '" + locDir.Path() + "/dist.bin'";
  // A failing script stops the test here, before its output is read.
  ASSERT_EQ(std::system(locCommand.c_str()), 0);
  std::ifstream locIn(locDir.Path() + "/dist.bin", std::ios::binary);
  // One map takes all the grids in turn, so distances left over from the grid before would show as
  // a mismatch.
  auto m = ActivityMap(locN, 0.5f);
  for (int g = 0; g < locGrids; ++g)
  {
    std::vector<uint16_t> locExpected(locN * locN);
    // The script answers with two bytes per tile, in the order the grids were written.
    locIn.read(reinterpret_cast<char*>(locExpected.data()), static_cast<std::streamsize>(locExpected.size() * 2));
    ASSERT_TRUE(locIn.good());
    float* a = m->GetActivityGridForEditing();
    // Values that survive one decay step of 0.5.
    for (int i = 0; i < locN * locN; ++i)
      a[i] = locActive[g][i] ? 0.75f : (i % 7 == 0 ? -0.4f : 0.0f);
    // Active tiles fall from 0.75 to 0.25 and stay sources; the -0.4 on every seventh idle tile
    // rises to 0 and must not become one.
    m->DecayAndUpdateDistances();
    const std::vector<uint16_t> locGot(m->GetActivityDistances(), m->GetActivityDistances() + locN * locN);
    EXPECT_EQ(locGot, locExpected) << "grid " << g;
  }
}

TEST(SY_CAI_OpponentActivityMap, ActivityOnTheEdgeStaysInsideTheGrid)
{
  // myTiles starts with the tile hit, numbered row * 4 + column, followed by its edge neighbours
  // inside the grid. Point (35, 75) is column 3, row 3, so tile 15 with 14 and 11; nothing may
  // wrap round to another row.
  struct Case
  {
    float myX, myZ;
    std::vector<int> myTiles;
  };
  // 4 x 4 tiles of 10 x 20: the last tile spans x 30-40, z 60-80.
  const std::vector<Case> locCases = {
    {5, 5, {0, 1, 4}},
    {35, 75, {15, 14, 11}},
    {35, 5, {3, 2, 7}},
    {5, 75, {12, 13, 8}},
    {15, 5, {1, 0, 2, 5}},
    {-100, -100, {0, 1, 4}},   // off the grid: the nearest border tile
    {1e9f, 75, {15, 14, 11}},
  };
  for (const Case& c : locCases)
  {
    // A new map for each case, since activity from an earlier point would stay in the grid.
    auto m = ActivityMap(4);
    m->AddActivity(c.myX, c.myZ);
    std::vector<float> locExpected(16, 0.0f);
    for (int t : c.myTiles)
      locExpected[t] = 1.0f;
    const std::vector<float> locGot(m->GetActivityGrid(), m->GetActivityGrid() + 16);
    EXPECT_EQ(locGot, locExpected) << c.myX << " " << c.myZ;
  }
}

TEST(SY_CAI_OpponentActivityMap, QueriesOffTheGridReadTheNearestBorderTile)
{
  auto m = ActivityMap(4);
  float* a = m->GetActivityGridForEditing();
  for (int i = 0; i < 16; ++i)
    a[i] = 10.0f + i;
  // The grid was edited directly, so the distances have to be brought up to date by hand. Every
  // tile is positive and thus its own source, which is why the last query expects 0.
  m->UpdateDistances();
  EXPECT_EQ(m->GetActivity(KC_Vector3f(-5, 0, -5)), 10.0f);
  EXPECT_EQ(m->GetActivity(KC_Vector3f(1000, 0, 1000)), 25.0f);
  // Only the axis that is off the grid is moved to the border: x -1 gives column 0 while z 45
  // stays in row 2, so tile 8.
  EXPECT_EQ(m->GetActivity(KC_Vector3f(-1, 0, 45)), 10.0f + 8);
  EXPECT_EQ(m->GetActivity(KC_Vector3f(25, 0, 999)), 10.0f + 14);
  EXPECT_EQ(m->GetActivityDistance(-1e9f, 1e9f), 0);
}

TEST(SY_CAI_OpponentActivityMap, ActivityInRadiusCountsTilesWhoseCentreIsWithinReach)
{
  // Square tiles of 10: on tile (4, 4)'s centre, radius 10 reaches the four
  // edge neighbours' centres (distance 10) and not the diagonals (14.1).
  auto m = std::unique_ptr<SY_CAI_OpponentActivityMap>(SY_CAI_OpponentActivityMap::Create(10, 1, nullptr, 100, 100));
  m->AddActivityInRadius(KC_Vector3f(45, 0, 45), 10);
  EXPECT_NEAR(Sum(*m), 5 * 0.85f, 1e-5);
  for (int t : {44, 43, 45, 34, 54})
    EXPECT_FLOAT_EQ(m->GetActivityGrid()[t], 0.85f) << t;
  // Radius 0 counts only a tile centre right on the point.
  m->AddActivityInRadius(KC_Vector3f(41, 0, 41), 0);
  EXPECT_NEAR(Sum(*m), 5 * 0.85f, 1e-5);
  // Now the diagonals at 14.14 are reached as well, so nine tiles gain 0.85 on top of the five
  // from before: 14 in all.
  m->AddActivityInRadius(KC_Vector3f(45, 0, 45), 14.2f);
  EXPECT_NEAR(Sum(*m), 14 * 0.85f, 1e-4);
}

TEST(SY_CAI_ScoutMap, RadiusZeroResetsTheTileAndThreeBeforeIt)
{
  std::unique_ptr<SY_CAI_ScoutMap> s(SY_CAI_ScoutMap::Create(8, -2.0f, nullptr, 80, 80));
  ASSERT_NE(s, nullptr);
  EXPECT_FLOAT_EQ(s->GetValue(), -2.0f * 64);
  // Each update lowers every tile by 1, so three take the whole map from -2 to -5.
  for (int i = 0; i < 3; ++i)
    s->Update();
  EXPECT_FLOAT_EQ(s->GetValue(), -5.0f * 64);
  s->Scout(KC_Vector3f(35, 0, 35), 0);  // tile 27
  for (int t = 0; t < 64; ++t)
  {
    // Even at radius 0 the offsets run from -1 to 0 on both axes: column 3 and 2 of row 3 (27, 26)
    // and of row 2 (19, 18).
    const bool locReset = t == 27 || t == 26 || t == 19 || t == 18;
    EXPECT_EQ(s->GetTileValue(t), locReset ? -2.0f : -5.0f) << t;
  }
  EXPECT_FLOAT_EQ(s->GetValue(), -5.0f * 60 - 2.0f * 4);
  // Radius 40 on tiles of 10: half extent 2, offsets -3 to 2 (36 tiles).
  s->Update();
  // The update just before took the four tiles reset earlier to -3, so only tiles reset by this
  // call read -2. From column and row 4 the offsets cover 1 to 6, wholly inside the grid.
  s->Scout(KC_Vector3f(45, 0, 45), 40);
  int locFresh = 0;
  for (int t = 0; t < 64; ++t)
    locFresh += s->GetTileValue(t) == -2.0f;
  EXPECT_EQ(locFresh, 36);
}

TEST(SY_CAI_ScoutMap, AverageOverACircleAndOffTheGrid)
{
  std::unique_ptr<SY_CAI_ScoutMap> s(SY_CAI_ScoutMap::Create(10, 0, nullptr, 100, 100));
  s->Update();
  s->Update();
  // Tiles 45 and 54, the other two neighbours in the average below, keep their -2, which makes it
  // -4 / 5 = -0.8.
  s->Scout(KC_Vector3f(45, 0, 45), 0);  // tiles 44, 43, 34, 33 back to 0
  // Radius 10 on tile 44's centre: 44 and its four edge neighbours, of which
  // 43 and 34 were reset.
  EXPECT_FLOAT_EQ(s->GetAverageValue(KC_Vector3f(45, 0, 45), 10), (0 + 0 + 0 - 2 - 2) / 5.0f);
  // The circle spans z -30 to -10 and touches no tile; the answer is then 0 and not a division by
  // a count of zero.
  EXPECT_EQ(s->GetAverageValue(KC_Vector3f(45, 0, -20), 10), 0.0f);
  EXPECT_EQ(s->GetAverageValue(KC_Vector3f(45, 0, 120), 10), 0.0f);
}

TEST(SY_CAI_ScoutMap, APositiveDefaultAwarenessIsTakenAsZeroWithAWarning)
{
  ZavDebugCapture locLog;
  std::unique_ptr<SY_CAI_ScoutMap> s(SY_CAI_ScoutMap::Create(4, 3.5f, nullptr, 40, 40));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetDefaultAwareness(), 0.0f);
  EXPECT_EQ(locLog.CountErrors("myDefaultAwareness"), 1);
  // Scouting right away must not break the sum-below-tile rule.
  ZavAssertCatcher locAsserts;
  // The sum of values that are all zero or less cannot exceed any one of them. A default of 3.5
  // would break that, so taking it as 0 keeps the assertion quiet.
  s->Scout(KC_Vector3f(15, 0, 15), 20);
  s->Update();
  s->Scout(KC_Vector3f(15, 0, 15), 20);
  EXPECT_TRUE(locAsserts.Expressions().empty());
}

TEST(SY_CAI_ScoutMap, ScoutingOffTheGridBreaksTheTileRule)
{
  std::unique_ptr<SY_CAI_ScoutMap> s(SY_CAI_ScoutMap::Create(4, 0, nullptr, 40, 40));
  ZavAssertCatcher locAsserts;
  // z 500 on tiles of 10 is row 50, so the tile would be 201 where only 16 exist. The assertion
  // catches it, and the total checked below stays 0.
  s->Scout(KC_Vector3f(15, 0, 500), 0);
  const std::vector<std::string> locExpected = {"tile<myNrOfTilesPerRow*myNrOfTilesPerRow"};
  EXPECT_EQ(locAsserts.Expressions(), locExpected);
  EXPECT_EQ(s->GetValue(), 0.0f);
}

TEST(SY_CAI_Maps, BadSizesAreRefused)
{
  ZavDebugCapture locLog;
  // No tiles, no world width and a negative tile count: each is answered with null and one logged
  // error, three together.
  EXPECT_EQ(SY_CAI_OpponentActivityMap::Create(0, 1, nullptr, 100, 100), nullptr);
  EXPECT_EQ(SY_CAI_OpponentActivityMap::Create(8, 1, nullptr, 0, 100), nullptr);
  EXPECT_EQ(SY_CAI_ScoutMap::Create(-3, 0, nullptr, 100, 100), nullptr);
  EXPECT_EQ(locLog.Errors().size(), 3u);
}
