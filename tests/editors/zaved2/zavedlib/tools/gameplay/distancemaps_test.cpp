// The deployment distance maps against independent models: the chamfer
// passes written out literally in Python, scipy's Euclidean distance
// transform, scipy's Dijkstra for the walking distances, and the path search
// as a sorted open list and a sorted visited list.
#include "distancemaps.h"

#include "kc_image.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
  std::string ModelScript()
  {
    return std::string(getenv("ZAV_TEST_SOURCE_DIR")) + "/editors/zaved2/zavedlib/tools/gameplay/distancemaps_model.py";
  }

  void WriteBytes(const std::string& aPath, const std::vector<uint8_t>& someBytes)
  {
    std::ofstream locOut(aPath, std::ios::binary);
    locOut.write((const char*)someBytes.data(), (std::streamsize)someBytes.size());
  }

  template <class T>
  std::vector<T> ReadValues(const std::string& aPath, size_t aCount)
  {
    std::vector<T> locValues(aCount);
    std::ifstream locIn(aPath, std::ios::binary);
    locIn.read((char*)locValues.data(), (std::streamsize)(aCount * sizeof(T)));
    EXPECT_EQ((size_t)locIn.gcount(), aCount * sizeof(T)) << aPath;
    return locValues;
  }

  // A 32-bit mask whose byte 3 is the coverage; the other bytes carry a
  // pattern that the distance map must leave in byte 0 and 3.
  std::unique_ptr<KC_Image> MakeMask(int aWidth, int aHeight, const std::vector<uint8_t>& aCover)
  {
    std::unique_ptr<KC_Image> locMask(KC_Image::CreateImage(32, (unsigned)aWidth, (unsigned)aHeight));
    for (int i = 0; i < aWidth * aHeight; ++i)
    {
      unsigned char* p = locMask->GetData() + 4 * i;
      p[0] = (unsigned char)(i * 7);
      p[1] = p[2] = 0xAB;
      p[3] = aCover[(size_t)i];
    }
    return locMask;
  }

  // Coverage: a few discs and rectangles from a seeded generator.
  std::vector<uint8_t> RandomBlobs(int aWidth, int aHeight, unsigned aSeed, int aCount)
  {
    std::mt19937 locRandom(aSeed);
    std::vector<uint8_t> locCover((size_t)(aWidth * aHeight), 0);
    for (int n = 0; n < aCount; ++n)
    {
      const int cx = (int)(locRandom() % (unsigned)aWidth), cz = (int)(locRandom() % (unsigned)aHeight);
      const int r = 1 + (int)(locRandom() % 6u);
      const bool locDisc = (locRandom() & 1u) != 0;
      for (int z = std::max(0, cz - r); z < std::min(aHeight, cz + r + 1); ++z)
        for (int x = std::max(0, cx - r); x < std::min(aWidth, cx + r + 1); ++x)
          if (!locDisc || (x - cx) * (x - cx) + (z - cz) * (z - cz) <= r * r)
            locCover[(size_t)(z * aWidth + x)] = (uint8_t)(100 + n);
    }
    return locCover;
  }
}

TEST(DistanceMapsTest, WeightsAndRounding)
{
  // The used weights; the rest read 0.
  EXPECT_EQ(DistanceMaps::GetWeight(0, 1), 128);
  EXPECT_EQ(DistanceMaps::GetWeight(1, 0), 128);
  EXPECT_EQ(DistanceMaps::GetWeight(1, 1), 181);
  EXPECT_EQ(DistanceMaps::GetWeight(1, 2), 286);
  EXPECT_EQ(DistanceMaps::GetWeight(2, 1), 286);
  for (int locUnused : {DistanceMaps::GetWeight(0, 0), DistanceMaps::GetWeight(0, 2), DistanceMaps::GetWeight(2, 0),
                        DistanceMaps::GetWeight(2, 2), DistanceMaps::GetWeight(3, 0)})
    EXPECT_EQ(locUnused, 0);
  const float locIn[] = {0.5f, 1.49f, -0.5f, -1.5f, 2.5f};
  const int locOut[] = {1, 1, -1, -2, 3};
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(DistanceMaps::RoundHalfAway(locIn[i]), locOut[i]) << locIn[i];
}

// The passes equal the literal model exactly, stay within 3% (or a pixel) of
// the Euclidean distance, and leave bytes 0 and 3 alone.
TEST(DistanceMapsTest, PassesMatchModelAndEuclideanDistance)
{
  struct Case
  {
    const char* myWhat;
    int myWidth, myHeight;
    unsigned mySeed;
    int myBlobs;
  };
  const Case CASES[] = {
    {"one blob, wide", 48, 30, 1u, 1},
    {"scattered blobs", 64, 64, 7u, 6},
    {"tall, many blobs", 23, 57, 11u, 9},
  };
  ZavTempDir locDir;
  for (const Case& c : CASES)
  {
    SCOPED_TRACE(c.myWhat);
    const std::vector<uint8_t> locCover = RandomBlobs(c.myWidth, c.myHeight, c.mySeed, c.myBlobs);
    std::unique_ptr<KC_Image> locMask = MakeMask(c.myWidth, c.myHeight, locCover);
    ASSERT_TRUE(DistanceMaps::PrepareDistMap(locMask.get()));
    WriteBytes(locDir.File("cover.raw"), locCover);
    int locStatus = -1;
    const std::string locOut = ZavRunCommand("python3 '" + ModelScript() + "' dist '" + locDir.File("cover.raw") + "' " +
                                               std::to_string(c.myWidth) + " " + std::to_string(c.myHeight) + " '" +
                                               locDir.File("model.raw") + "' '" + locDir.File("edt.raw") + "' 2>&1",
                                             &locStatus);
    ASSERT_EQ(locStatus, 0) << locOut;
    const size_t locCount = (size_t)(c.myWidth * c.myHeight);
    const std::vector<uint16_t> locModel = ReadValues<uint16_t>(locDir.File("model.raw"), locCount);
    const std::vector<float> locEdt = ReadValues<float>(locDir.File("edt.raw"), locCount);
    int locMismatches = 0;
    for (size_t i = 0; i < locCount; ++i)
    {
      const int x = (int)(i % (size_t)c.myWidth), z = (int)(i / (size_t)c.myWidth);
      const int locValue = DistanceMaps::GetValue(*locMask, x, z);
      locMismatches += locValue != locModel[i];
      const float locPixels = (float)locValue / 128.0f;
      EXPECT_LE(std::fabs(locPixels - locEdt[i]), std::max(0.03f * locEdt[i], 1.0f)) << x << "," << z;
      const unsigned char* p = locMask->GetPixel((unsigned)x, (unsigned)z);
      EXPECT_EQ(p[0], (unsigned char)(i * 7));
      EXPECT_EQ(p[3], locCover[i]);
    }
    EXPECT_EQ(locMismatches, 0);
  }
}

// No covered pixel: everything keeps the far value, and a lookup reads it
// on the (W-1) scale. A wrong image is refused and left alone.
TEST(DistanceMapsTest, EmptyMaskAndWrongImage)
{
  std::unique_ptr<KC_Image> locMask = MakeMask(9, 9, std::vector<uint8_t>(81, 0));
  ASSERT_TRUE(DistanceMaps::PrepareDistMap(locMask.get()));
  for (int z = 0; z < 9; ++z)
    for (int x = 0; x < 9; ++x)
      ASSERT_EQ(DistanceMaps::GetValue(*locMask, x, z), 0x7FFF);
  EXPECT_FLOAT_EQ(DistanceMaps::GetDistance(*locMask, 700.0f, 20.0f), 32767.0f * 1536.0f / 8.0f / 128.0f);

  std::unique_ptr<KC_Image> locGrey(KC_Image::CreateImage(8, 4, 4));
  locGrey->Fill(9);
  EXPECT_FALSE(DistanceMaps::PrepareDistMap(locGrey.get()));
  EXPECT_FALSE(DistanceMaps::PrepareDistMap(nullptr));
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(locGrey->GetData()[i], 9);
}

// The lookup takes the nearest pixel on the (W-1)/1536 scale, rounding half
// away from zero, and clamps points off the map to its edge.
TEST(DistanceMapsTest, LookupScaleAndClamp)
{
  // 13 pixels wide: one pixel per 128 world units; the area is column 0.
  std::vector<uint8_t> locCover(13 * 13, 0);
  for (int z = 0; z < 13; ++z)
    locCover[(size_t)(z * 13)] = 255;
  std::unique_ptr<KC_Image> locMask = MakeMask(13, 13, locCover);
  ASSERT_TRUE(DistanceMaps::PrepareDistMap(locMask.get()));
  struct Case
  {
    float myX, myZ, myExpected;
  };
  const Case CASES[] = {
    {0.0f, 0.0f, 0.0f},          // inside
    {63.9f, 500.0f, 0.0f},       // rounds to column 0
    {64.0f, 500.0f, 128.0f},     // half rounds away: column 1
    {1536.0f, 1536.0f, 1536.0f}, // last column, 12 steps
    {-300.0f, 9000.0f, 0.0f},    // clamped to column 0
    {9000.0f, -1.0f, 1536.0f},   // clamped to column 12
  };
  for (const Case& c : CASES)
    EXPECT_FLOAT_EQ(DistanceMaps::GetDistance(*locMask, c.myX, c.myZ), c.myExpected) << c.myX << "," << c.myZ;
}

namespace
{
  // The search as first described: the open list sorted by f, largest first,
  // a new node behind every node of greater or equal f, the last node taken;
  // the visited cells as a sorted list searched by halving.
  struct LiteralResult
  {
    float myDistance;
    int myExpanded;
  };

  LiteralResult LiteralSearch(const KC_Image& aPath, const KC_Image& aDist, float anX, float aZ)
  {
    struct Node
    {
      float f, g, h;
      int x, z;
    };
    const int w = (int)aPath.GetWidth(), h = (int)aPath.GetHeight();
    const float locStep = 1536.0f / (float)w, locDiagonal = locStep * std::sqrt(2.0f);
    Node locCur{0.0f, 0.0f, DistanceMaps::GetDistance(aDist, anX, aZ), (int)(anX * (float)w / 1536.0f),
                (int)(aZ * (float)h / 1536.0f)};
    if (locCur.h <= 0.0f)
      return {0.0f, 0};
    std::vector<Node> locOpen;
    std::vector<int> locVisited;
    int locExpanded = 0;
    while (locCur.h > 0.0f)
    {
      for (int dx = -1; dx <= 1; ++dx)
        for (int dz = -1; dz <= 1; ++dz)
        {
          const int x = locCur.x + dx, z = locCur.z + dz;
          if ((dx == 0 && dz == 0) || x < 0 || z < 0 || x >= w || z >= h)
            continue;
          const int locCell = z * w + x;
          auto locAt = std::lower_bound(locVisited.begin(), locVisited.end(), locCell);
          if ((locAt != locVisited.end() && *locAt == locCell) || aPath.GetPixelByte((unsigned)x, (unsigned)z) == 0)
            continue;
          Node n;
          n.x = x;
          n.z = z;
          n.h = DistanceMaps::GetDistance(aDist, (float)x / (float)w * 1536.0f, (float)z / (float)h * 1536.0f);
          n.g = locCur.g + (dx != 0 && dz != 0 ? locDiagonal : locStep);
          n.f = n.g + n.h;
          locVisited.insert(locAt, locCell);
          auto locPos = std::find_if(locOpen.begin(), locOpen.end(), [&](const Node& o) { return o.f < n.f; });
          locOpen.insert(locPos, n);
        }
      if (locOpen.empty())
        return {-1.0f, locExpanded};
      locCur = locOpen.back();
      locOpen.pop_back();
      ++locExpanded;
    }
    return {locCur.g, locExpanded};
  }

  // A path map of aSize cells: random blocked cells, a few walls with gaps,
  // and a walled-off pocket in the middle: cells aSize/2 ± 1 blocked around
  // the centre cell, which stays passable.
  std::unique_ptr<KC_Image> MakePathMap(int aSize, unsigned aSeed)
  {
    std::mt19937 locRandom(aSeed);
    std::unique_ptr<KC_Image> locMap(KC_Image::CreateImage(8, (unsigned)aSize, (unsigned)aSize));
    unsigned char* p = locMap->GetData();
    for (int i = 0; i < aSize * aSize; ++i)
      p[i] = (locRandom() % 100u) < 18u ? 0 : 255;
    for (int n = 0; n < 4; ++n)
    {
      const int locX = 4 + (int)(locRandom() % (unsigned)(aSize - 8));
      for (int z = 0; z < aSize; ++z)
        if (z % 13 != 5)
          p[z * aSize + locX] = 0;
    }
    const int c = aSize / 2;
    for (int z = c - 1; z <= c + 1; ++z)
      for (int x = c - 1; x <= c + 1; ++x)
        p[z * aSize + x] = (x == c && z == c) ? 255 : 0;
    return locMap;
  }

  // The area: the band of the first aRows rows, as the starting zones are.
  std::unique_ptr<KC_Image> MakeBandDistMap(int aSize, int aRows)
  {
    std::vector<uint8_t> locCover((size_t)(aSize * aSize), 0);
    std::fill(locCover.begin(), locCover.begin() + aRows * aSize, 255);
    std::unique_ptr<KC_Image> locMap = MakeMask(aSize, aSize, locCover);
    EXPECT_TRUE(DistanceMaps::PrepareDistMap(locMap.get()));
    return locMap;
  }
}

// The heap-based search gives the literal search's distances and expands the
// same number of cells (ties taken newest first) from many starts.
TEST(DistanceMapsTest, SearchEqualsLiteralSearch)
{
  std::unique_ptr<KC_Image> locPath = MakePathMap(48, 3u);
  std::unique_ptr<KC_Image> locDist = MakeBandDistMap(33, 3);
  DeployZonePathSearch locSearch;
  std::mt19937 locRandom(5u);
  for (int n = 0; n < 40; ++n)
  {
    const float x = (float)(locRandom() % 1536u), z = (float)(locRandom() % 1536u);
    const LiteralResult locExpected = LiteralSearch(*locPath, *locDist, x, z);
    EXPECT_EQ(locSearch.Search(*locPath, *locDist, x, z), locExpected.myDistance) << x << "," << z;
    EXPECT_EQ(locSearch.GetExpandedCount(), locExpected.myExpanded) << x << "," << z;
  }
}

// Walking distances are never shorter than scipy's Dijkstra optimum; a start
// inside the area reads 0 and the walled-off centre reads -1, as does every
// start where Dijkstra finds no way.
TEST(DistanceMapsTest, SearchAgainstDijkstra)
{
  const int locSize = 40;
  std::unique_ptr<KC_Image> locPath = MakePathMap(locSize, 9u);
  std::unique_ptr<KC_Image> locDist = MakeBandDistMap(locSize, 4);
  std::vector<uint8_t> locPassable(locPath->GetData(), locPath->GetData() + locSize * locSize);
  std::vector<uint8_t> locTarget((size_t)(locSize * locSize), 0);
  for (int z = 0; z < locSize; ++z)
    for (int x = 0; x < locSize; ++x)
      locTarget[(size_t)(z * locSize + x)] =
        DistanceMaps::GetDistance(*locDist, (float)x / locSize * 1536.0f, (float)z / locSize * 1536.0f) <= 0.0f;
  // World points at cell corners, so that the start cell is exact.
  std::vector<std::pair<int, int>> locStarts = {{20, 20}, {3, 1}, {0, 39}, {39, 39}, {25, 30}};
  std::mt19937 locRandom(2u);
  for (int n = 0; n < 15; ++n)
    locStarts.emplace_back((int)(locRandom() % (unsigned)locSize), (int)(locRandom() % (unsigned)locSize));
  ZavTempDir locDir;
  WriteBytes(locDir.File("pass.raw"), locPassable);
  WriteBytes(locDir.File("target.raw"), locTarget);
  {
    std::ofstream locOut(locDir.File("starts.txt"));
    for (const auto& s : locStarts)
      locOut << s.first << " " << s.second << "\n";
  }
  int locStatus = -1;
  const std::string locOut = ZavRunCommand("python3 '" + ModelScript() + "' paths '" + locDir.File("pass.raw") + "' " +
                                             std::to_string(locSize) + " " + std::to_string(locSize) + " '" +
                                             locDir.File("target.raw") + "' '" + locDir.File("starts.txt") + "' '" +
                                             locDir.File("optimum.txt") + "' 2>&1",
                                           &locStatus);
  ASSERT_EQ(locStatus, 0) << locOut;
  std::ifstream locIn(locDir.File("optimum.txt"));
  DeployZonePathSearch locSearch;
  int locUnreachable = 0;
  for (const auto& s : locStarts)
  {
    double locOptimum = 0.0;
    ASSERT_TRUE(bool(locIn >> locOptimum));
    const float x = (float)s.first * 1536.0f / locSize, z = (float)s.second * 1536.0f / locSize;
    const float locDistance = locSearch.Search(*locPath, *locDist, x, z);
    SCOPED_TRACE(std::to_string(s.first) + "," + std::to_string(s.second));
    if (locOptimum < 0.0)
    {
      EXPECT_EQ(locDistance, -1.0f);
      ++locUnreachable;
      continue;
    }
    EXPECT_GE(locDistance, locOptimum - 1e-3);
    // A real path, never absurdly long.
    EXPECT_LE(locDistance, 2.0 * locOptimum + 1e-3);
    if (locTarget[(size_t)(s.second * locSize + s.first)])
    {
      EXPECT_EQ(locDistance, 0.0f);
    }
  }
  // The walled-off centre is among them.
  EXPECT_GE(locUnreachable, 1);
  EXPECT_EQ(locSearch.Search(*locPath, *locDist, 768.0f, 768.0f), -1.0f);
}
