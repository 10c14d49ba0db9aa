// The path-map calculator on small hand-made terrains: the blocked frame of a
// flat dry map, the slope threshold and the water margin per path type, the
// three clean-up passes, the map's own border rows and columns, refused
// input, and a random terrain against a Python model of the same rules.
#include "syco_tilepathmapterraincalculator.h"

#include "kc_debug.h"
#include "kc_debuglistener.h"
#include "syco_map.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace
{
  const int N = 513;
  const unsigned char X = 255;

  // A game-common map of 513 x 513 samples, all at one height.
  class TestMap : public SYCO_Map
  {
  public:
    explicit TestMap(uint16_t aSample = 10 * 512)
    {
      myHeightMapSize = SizeI{N, N};
      myHeightMap = new uint16_t[(size_t)N * N];
      for (size_t i = 0; i < (size_t)N * N; ++i)
        myHeightMap[i] = aSample;
    }
    uint16_t& Sample(int anX, int aZ) { return myHeightMap[(size_t)aZ * N + anX]; }
  };

  class ErrorLines : public KC_DebugListener
  {
  public:
    ErrorLines() { KC_Debug::AddErrorListener(this); }
    ~ErrorLines() override { KC_Debug::RemoveErrorListener(this); }
    void Print(const char* aText) override { myText += aText ? aText : ""; }
    std::string myText;
  };

  struct PathMap
  {
    std::vector<unsigned char> myBytes = std::vector<unsigned char>((size_t)N * N, 7);
    unsigned char& At(int anX, int aZ) { return myBytes[(size_t)aZ * N + anX]; }
  };

  bool Compute(TestMap& aMap, PathMap& aPath, int aType, float aFromX, float aFromZ, float aToX, float aToZ,
               float aWater, bool aCleanupFlag = true)
  {
    SYCO_TilePathMapTerrainCalculator c(aPath.myBytes.data(), &aMap);
    const float locFrom[2] = {aFromX, aFromZ};
    const float locTo[2] = {aToX, aToZ};
    return aCleanupFlag ? c.Calculate(aType, locFrom, locTo, aWater)
                        : c.CalculateTerrain(aType, locFrom, locTo, aWater);
  }
}

TEST(SYCO_TilePathMapTerrainCalculator, FlatDryMapIsOpenInsideAndBlockedOutside)
{
  // World (30, 60) to (300, 450): cells (10, 20) to (100, 150).
  TestMap locMap;
  PathMap locPath;
  ASSERT_TRUE(Compute(locMap, locPath, 0, 30.0f, 60.0f, 300.0f, 450.0f, 0.0f));
  int locWrong = 0;
  for (int z = 0; z < N; ++z)
    for (int x = 0; x < N; ++x)
    {
      const bool locInside = x >= 10 && x < 100 && z >= 20 && z < 150;
      locWrong += locPath.At(x, z) != (locInside ? 0 : X);
    }
  EXPECT_EQ(locWrong, 0);
  // The row and column of the far corner stay blocked.
  EXPECT_EQ(locPath.At(100, 30), X);
  EXPECT_EQ(locPath.At(30, 150), X);
  EXPECT_EQ(locPath.At(99, 149), 0);
}

TEST(SYCO_TilePathMapTerrainCalculator, SlopeAndWaterDecidePerPathType)
{
  EXPECT_NEAR(SYCO_TilePathMapTerrainCalculator::ourSlopeThreshold, 2.1006f, 1e-4f);
  const int locBelow = (int)std::floor(SYCO_TilePathMapTerrainCalculator::ourSlopeThreshold * 512.0f);
  const int locAbove = (int)std::ceil(SYCO_TilePathMapTerrainCalculator::ourSlopeThreshold * 512.0f);
  struct Row
  {
    const char* myName;
    int myRaise;        // samples added to corner (41, 41) of cell (40, 40)
    float myWaterAbove; // water level above the cell's highest corner
    unsigned char myExpected[3];
  } locRows[] = {
    {"flat and dry", 0, -5.0f, {0, 0, 0}},
    {"just below the slope threshold", locBelow, -5.0f, {0, 0, 0}},
    {"at the slope threshold", locAbove, -5.0f, {X, X, X}},
    {"1.0 under water", 0, 1.0f, {X, X, 0}},
    {"1.0 under water and steep", locAbove, 1.0f, {X, X, 0}},
    {"0.5 under water: the slope alone", 0, 0.5f, {0, 0, 0}},
    {"0.5 under water and steep", locAbove, 0.5f, {X, X, X}},
  };
  for (const Row& r : locRows)
    for (int locType = 0; locType < 3; ++locType)
    {
      TestMap locMap;
      locMap.Sample(41, 41) += (uint16_t)r.myRaise;
      const float locHighest = (10 * 512 + r.myRaise) / 512.0f;
      PathMap locPath;
      ASSERT_TRUE(Compute(locMap, locPath, locType, 0.0f, 0.0f, 300.0f, 300.0f, locHighest + r.myWaterAbove, false));
      EXPECT_EQ(locPath.At(40, 40), r.myExpected[locType]) << r.myName << ", path type " << locType;
      // The raised corner is shared by the three other cells around it.
      EXPECT_EQ(locPath.At(41, 41), locPath.At(40, 40)) << r.myName;
    }
}

TEST(SYCO_TilePathMapTerrainCalculator, CleanupClosesDiagonalsAndFlipsLoneCells)
{
  struct Cell
  {
    int x, z;
  };
  struct Row
  {
    const char* myName;
    bool myBlockAll;                // start from a blocked rectangle instead of an open one
    std::vector<Cell> myFlipped;    // cells set to the other value before the clean-up
    std::vector<Cell> myBlocked;    // cells blocked after it
    std::vector<Cell> myOpen;       // cells open after it
  } locRows[] = {
    {"a diagonal pair becomes a block", false, {{10, 10}, {11, 11}}, {{10, 10}, {11, 10}, {10, 11}, {11, 11}}, {}},
    {"an anti-diagonal pair becomes a block", false, {{11, 10}, {10, 11}}, {{10, 10}, {11, 10}, {10, 11}, {11, 11}},
     {}},
    {"a lone blocked cell opens", false, {{20, 20}}, {}, {{20, 20}}},
    {"two blocked neighbours stay", false, {{20, 20}, {21, 20}}, {{20, 20}, {21, 20}}, {}},
    {"a lone open cell closes", true, {{20, 20}}, {{20, 20}}, {}},
    {"two open neighbours stay", true, {{20, 20}, {20, 21}}, {}, {{20, 20}, {20, 21}}},
  };
  for (const Row& r : locRows)
  {
    TestMap locMap;
    PathMap locPath;
    ASSERT_TRUE(Compute(locMap, locPath, 0, 0.0f, 0.0f, 120.0f, 120.0f, 0.0f, false));
    for (int z = 0; z < 40; ++z)
      for (int x = 0; x < 40; ++x)
        locPath.At(x, z) = r.myBlockAll ? X : 0;
    for (const Cell& c : r.myFlipped)
      locPath.At(c.x, c.z) = r.myBlockAll ? 0 : X;
    SYCO_TilePathMapTerrainCalculator(locPath.myBytes.data(), &locMap)
      .CleanupTerrain(KC_Vector3f(0.0f, 0.0f, 0.0f), KC_Vector3f(120.0f, 0.0f, 120.0f));
    for (const Cell& c : r.myBlocked)
      EXPECT_EQ(locPath.At(c.x, c.z), X) << r.myName << " at " << c.x << ", " << c.z;
    for (const Cell& c : r.myOpen)
      EXPECT_EQ(locPath.At(c.x, c.z), 0) << r.myName << " at " << c.x << ", " << c.z;
  }
}

TEST(SYCO_TilePathMapTerrainCalculator, CellsOutsideTheMapCountAsBlocked)
{
  // The whole map: the clean-up reaches row and column 0, whose outer
  // neighbours are not in the byte map (the sanitizers watch the reads).
  struct Row
  {
    const char* myName;
    int x, z;
    unsigned char myInside; // the cell's neighbours on the map
    unsigned char myCell;
    unsigned char myExpected;
  } locRows[] = {
    {"an open corner among blocked cells closes", 0, 0, X, 0, X},
    {"a blocked corner among open cells stays", 0, 0, 0, X, X},
    {"an open cell of column 0 among blocked cells closes", 0, 200, X, 0, X},
    {"a blocked cell of row 0 among open cells stays", 300, 0, 0, X, X},
  };
  for (const Row& r : locRows)
  {
    TestMap locMap;
    // The byte map alone on the heap, so that a read past it is caught.
    std::vector<unsigned char> locBytes((size_t)N * N, r.myInside);
    locBytes[(size_t)r.z * N + r.x] = r.myCell;
    SYCO_TilePathMapTerrainCalculator(locBytes.data(), &locMap)
      .CleanupTerrain(KC_Vector3f(0.0f, 0.0f, 0.0f), KC_Vector3f(1536.0f, 0.0f, 1536.0f));
    EXPECT_EQ(locBytes[(size_t)r.z * N + r.x], r.myExpected) << r.myName;
  }
  // And the whole computation over the whole map of a flat dry ground.
  TestMap locMap;
  PathMap locPath;
  ASSERT_TRUE(Compute(locMap, locPath, 1, 0.0f, 0.0f, 1536.0f, 1536.0f, 0.0f));
  EXPECT_EQ(locPath.At(0, 0), 0);
  EXPECT_EQ(locPath.At(511, 511), 0);
  EXPECT_EQ(locPath.At(512, 0), X);
}

TEST(SYCO_TilePathMapTerrainCalculator, RefusedInputLeavesTheByteMapAlone)
{
  struct Row
  {
    const char* myName;
    int myType;
    float myFrom[2];
    float myTo[2];
    const char* myError;
  } locRows[] = {
    {"path type 3", 3, {0.0f, 0.0f}, {90.0f, 90.0f},
     "SYCO_TilePathMapTerrainCalculator::CalculateTerrain(): invalid path type 3"},
    {"path type -1", -1, {0.0f, 0.0f}, {90.0f, 90.0f},
     "SYCO_TilePathMapTerrainCalculator::CalculateTerrain(): invalid path type -1"},
    {"negative corner", 0, {-1.0f, 0.0f}, {90.0f, 90.0f}, "does not lie on the map"},
    {"corner past the map", 0, {0.0f, 0.0f}, {90.0f, 1539.0f}, "does not lie on the map"},
  };
  for (const Row& r : locRows)
  {
    TestMap locMap;
    PathMap locPath;
    ErrorLines locErrors;
    EXPECT_FALSE(Compute(locMap, locPath, r.myType, r.myFrom[0], r.myFrom[1], r.myTo[0], r.myTo[1], 0.0f))
      << r.myName;
    EXPECT_EQ(locPath.myBytes, PathMap().myBytes) << r.myName;
    EXPECT_NE(locErrors.myText.find(r.myError), std::string::npos) << r.myName << ": " << locErrors.myText;
  }
}

TEST(SYCO_TilePathMapTerrainCalculator, RandomTerrainMatchesAPythonModel)
{
  // Rough hills and a lake over cells 5..65; the model applies the rules
  // cell by cell in the same order, in place.
  ZavTempDir locDir;
  TestMap locMap;
  std::mt19937 locRandom(36);
  std::uniform_int_distribution<int> locStep(-900, 900);
  for (int z = 0; z < 80; ++z)
    for (int x = 0; x < 80; ++x)
      locMap.Sample(x, z) = (uint16_t)(12 * 512 + locStep(locRandom) + (x < 30 && z < 30 ? -4 * 512 : 0));
  PathMap locPath;
  ASSERT_TRUE(Compute(locMap, locPath, 0, 15.0f, 15.0f, 195.5f, 195.5f, 11.5f));
  {
    std::ofstream locOut(locDir.Path() + "/heights.raw", std::ios::binary);
    locOut.write(reinterpret_cast<const char*>(locMap.GetHeightMap()), (std::streamsize)N * N * 2);
  }
  const std::string locScript = locDir.Path() + "/model.py";
  std::ofstream(locScript) << R"(import math, sys
import numpy as np
d = sys.argv[1]
h = np.fromfile(d + '/heights.raw', '<u2').reshape(513, 513).astype(np.float64) / 512.0
m = np.full((513, 513), 255, np.uint8)
a, b, water = 5, 65, 11.5
thr = np.float32(math.tan(math.radians(35.0)) * 3.0)
for z in range(a, b):
    for x in range(a, b):
        c = h[z:z + 2, x:x + 2]
        if water - 0.8 > c.max():
            m[z, x] = 255
        else:
            m[z, x] = 255 if np.float32(c.max() - c.min()) >= thr else 0
for z in range(a, b - 1):
    for x in range(a, b - 1):
        p, r, q, s = m[z, x], m[z, x + 1], m[z + 1, x], m[z + 1, x + 1]
        if p == 255 and r != 255 and q != 255 and s == 255:
            m[z, x + 1] = m[z + 1, x] = 255
        elif p != 255 and r == 255 and q == 255 and s != 255:
            m[z, x] = m[z + 1, x + 1] = 255
for lone, other in ((255, 0), (0, 255)):
    for z in range(a, b - 1):
        for x in range(a, b - 1):
            if m[z, x] != lone:
                continue
            n = [m[z + dz, x + dx] for dz in (-1, 0, 1) for dx in (-1, 0, 1) if dz or dx]
            if all(v == other for v in n):
                m[z, x] = other
m.tofile(d + '/model.raw')
print(int((m[a:b, a:b] == 255).sum()))
)";
  int locStatus = -1;
  const std::string locOutput = ZavRunCommand("/usr/bin/python3 " + locScript + " " + locDir.Path() + " 2>&1", &locStatus);
  ASSERT_EQ(locStatus, 0) << locOutput;
  const std::string locModel = ZavReadFile(locDir.Path() + "/model.raw");
  ASSERT_EQ(locModel.size(), (size_t)N * N);
  int locDifferent = 0;
  for (size_t i = 0; i < locModel.size(); ++i)
    locDifferent += (unsigned char)locModel[i] != locPath.myBytes[i];
  EXPECT_EQ(locDifferent, 0);
  // The terrain is neither all open nor all blocked.
  const int locBlocked = std::stoi(locOutput);
  EXPECT_GT(locBlocked, 300);
  EXPECT_LT(locBlocked, 60 * 60 - 300);
}
