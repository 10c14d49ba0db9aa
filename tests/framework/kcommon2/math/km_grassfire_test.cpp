#include "km_grassfire.h"

#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cstdint>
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

TEST(KM_Grassfire, DistanceMapsOfTheWorkedExamples)
{
  struct Case
  {
    const char* name;
    int resolution;
    std::vector<int> sources;  // tile indices set to 0
    std::vector<int> expected;
  };
  const Case locCases[] = {
    {"one source at (1, 1)", 4, {5},
     {2, 1, 2, F,
      1, 0, 1, F,
      2, 1, 2, F,
      F, F, F, F}},
    // A source in the first row or column reaches its neighbours only
    // through the backward pass.
    {"sources at (0, 0) and (3, 3)", 5, {0, 18},
     {0, 5, 4, 3, F,
      5, 4, 3, 2, F,
      4, 3, 2, 1, F,
      3, 2, 1, 0, F,
      F, F, F, F, F}},
    {"no source", 3, {}, {F, F, F, F, F, F, F, F, F}},
  };
  for (const Case& c : locCases)
  {
    EXPECT_EQ(locRun<uint16_t>(c.resolution, c.sources), c.expected) << c.name;
    EXPECT_EQ(locRun<int32_t>(c.resolution, c.sources), c.expected) << c.name;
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
