#include "km_grassfire.h"

#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
  const int F = 0xFFFF;

  template <class T>
  std::vector<int> locRun(int aResolution, const std::vector<int>& someSources)
  {
    KM_Grassfire<T> locMap;
    EXPECT_TRUE(locMap.Init(aResolution, 1.0f));
    for (int locTile : someSources)
      locMap.SetTile(0, locTile);
    locMap.ForwardPass();
    locMap.BackwardPass();
    std::vector<int> locTiles;
    for (int i = 0; i < aResolution * aResolution; ++i)
      locTiles.push_back((int)locMap.GetTile(i));
    return locTiles;
  }
}

TEST(KM_Grassfire, FourByFourMapWithOneSourceAtOneOne)
{
  // Both passes leave the last row and the last column far.
  const std::vector<int> locExpected = {
    2, 1, 2, F,
    1, 0, 1, F,
    2, 1, 2, F,
    F, F, F, F,
  };
  EXPECT_EQ(locRun<uint16_t>(4, {1 + 1 * 4}), locExpected);
  EXPECT_EQ(locRun<int32_t>(4, {1 + 1 * 4}), locExpected);
}

TEST(KM_Grassfire, SourcesOnTheEdgesSpreadOnlyAsThePassesReachThem)
{
  struct Case
  {
    const char* name;
    int resolution;
    std::vector<int> sources;  // tile indices set to 0
    std::vector<int> expected;
  };
  const Case locCases[] = {
    // The first row and column take values only from their right and lower
    // neighbours, so a corner source reaches nothing; the one at (3, 3)
    // spreads up and left through the backward pass.
    {"sources at (0, 0) and (3, 3)", 5, {0, 18},
     {0, 5, 4, 3, F,
      5, 4, 3, 2, F,
      4, 3, 2, 1, F,
      3, 2, 1, 0, F,
      F, F, F, F, F}},
    // A source in the first column spreads right and down in the forward
    // pass and up in the backward pass, but not down its own column.
    {"source at (0, 2)", 5, {10},
     {2, 3, 4, 5, F,
      1, 2, 3, 4, F,
      0, 1, 2, 3, F,
      3, 2, 3, 4, F,
      F, F, F, F, F}},
    // Sources in the last row and column stay 0 and spread only up and left.
    {"sources at (2, 0) and (0, 2)", 3, {2, 6},
     {2, 1, 0,
      1, F, F,
      0, F, F}},
    {"source in the last column", 4, {7},
     {4, 3, 2, F,
      3, 2, 1, 0,
      F, F, F, F,
      F, F, F, F}},
    {"a single tile", 1, {0}, {0}},
    {"no source", 3, {}, {F, F, F, F, F, F, F, F, F}},
  };
  for (const Case& c : locCases)
  {
    EXPECT_EQ(locRun<uint16_t>(c.resolution, c.sources), c.expected) << c.name;
    EXPECT_EQ(locRun<int32_t>(c.resolution, c.sources), c.expected) << c.name;
  }
}

// With every source inside the border, each tile but those of the last row
// and column gets its city-block distance; those stay far.
TEST(KM_Grassfire, InnerSourcesGiveTheDistancesOfABruteForceSearch)
{
  uint32_t locSeed = 12345;
  const auto locNext = [&locSeed](int aRange) {
    locSeed = locSeed * 1664525u + 1013904223u;
    return int((locSeed >> 8) % uint32_t(aRange));
  };
  for (int locRound = 0; locRound < 40; ++locRound)
  {
    const int n = 3 + locNext(11);
    std::vector<int> locSources;
    for (int i = locNext(4); i > 0; --i)
      locSources.push_back(1 + locNext(n - 2) + (1 + locNext(n - 2)) * n);
    std::vector<int> locExpected(n * n, F);
    for (int locTile = 0; locTile < n * n; ++locTile)
    {
      if (locTile % n == n - 1 || locTile / n == n - 1)
        continue;
      for (int locSource : locSources)
      {
        const int d = std::abs(locTile % n - locSource % n) + std::abs(locTile / n - locSource / n);
        locExpected[locTile] = std::min(locExpected[locTile], d);
      }
    }
    EXPECT_EQ(locRun<uint16_t>(n, locSources), locExpected) << "round " << locRound;
    EXPECT_EQ(locRun<int32_t>(n, locSources), locExpected) << "round " << locRound;
  }
}

TEST(KM_Grassfire, PositionsMapToTilesByConversionTowardZero)
{
  KM_Grassfire<uint16_t> locMap;
  ASSERT_TRUE(locMap.Init(8, 0.75f));
  struct Case
  {
    float x, z;
    int tile;
  };
  const Case locCases[] = {
    {0.0f, 0.0f, 0},
    {-0.375f, 0.0f, 0},  // half a tile below 0 is still column 0
    {-0.75f, 0.0f, -1},
    {-100.0f, 0.0f, -1},
    {1.5f, 2.3f, 2 + 3 * 8},
    {5.99f, 5.99f, 63},
    {6.0f, 0.0f, -1},
    {1e30f, 0.0f, -1},
  };
  for (const Case& c : locCases)
    EXPECT_EQ(locMap.GetTileAtPosition(KC_Vector3f(c.x, 0.0f, c.z)), c.tile) << c.x << "," << c.z;

  locMap.SetTileAtPosition(7, KC_Vector3f(1.5f, 0.0f, 2.3f));
  EXPECT_EQ(locMap.GetTile(26), 7);
}

TEST(KM_Grassfire, TilesOutsideTheMapFailTheirChecksAndAreNotWritten)
{
  ZavAssertCatcher locCatcher;
  KM_Grassfire<int32_t> locMap;
  ASSERT_TRUE(locMap.Init(4, 1.0f));
  volatile int locPastTheEnd = 16;  // keeps the compiler from folding the index
  locMap.SetTile(3, locPastTheEnd);
  locMap.SetTile(3, -1);
  EXPECT_EQ(locMap.GetTile(locPastTheEnd), 0xFFFF);
  locMap.SetTileAtPosition(3, KC_Vector3f(4.5f, 0.0f, 1.0f));
  EXPECT_EQ(locCatcher.Expressions(), (std::vector<std::string>{"aTile < myResolution*myResolution", "aTile >= 0",
                                                                "aTile < myResolution*myResolution",
                                                                "xPos < myResolution"}));
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(locMap.GetTile(i), 0xFFFF);
}
