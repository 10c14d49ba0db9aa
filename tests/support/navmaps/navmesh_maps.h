// Height maps made by the navigation-mesh tests: flat ground, hills, a lake
// and building footprints, as 16-bit samples (height = sample / 512).
#pragma once

#include "zavai_trianglenavmeshbuilder.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace navtest
{
struct TestMap
{
  int mySamples = 513;
  float myWaterLevel = -100.0f;
  std::vector<uint16_t> myHeights;

  explicit TestMap(int aSamples = 513, float aHeight = 20.0f) : mySamples(aSamples)
  {
    myHeights.assign((size_t)aSamples * aSamples, (uint16_t)(aHeight * 512.0f));
  }
  float WorldSize() const { return (float)(mySamples - 1) * 3.0f; }
  void Set(int x, int z, float aHeight)
  {
    const float h = aHeight < 0.0f ? 0.0f : (aHeight > 127.0f ? 127.0f : aHeight);
    myHeights[(size_t)z * mySamples + x] = (uint16_t)(h * 512.0f);
  }
  float Get(int x, int z) const { return myHeights[(size_t)z * mySamples + x] / 512.0f; }

  // Smooth hills with steep flanks in places.
  void AddHills(int aCount, float aHeight, float aRadius, unsigned aSeed)
  {
    unsigned s = aSeed;
    auto locNext = [&]() {
      s = s * 1103515245u + 12345u;
      return (float)((s >> 8) & 0xFFFF) / 65535.0f;
    };
    for (int k = 0; k < aCount; ++k)
    {
      const float cx = locNext() * (float)(mySamples - 1), cz = locNext() * (float)(mySamples - 1);
      const float r = aRadius * (0.5f + locNext());
      for (int z = 0; z < mySamples; ++z)
      {
        for (int x = 0; x < mySamples; ++x)
        {
          const float d2 = ((float)x - cx) * ((float)x - cx) + ((float)z - cz) * ((float)z - cz);
          const float locAdd = aHeight * std::exp(-d2 / (r * r));
          if (locAdd > 0.01f)
            Set(x, z, Get(x, z) + locAdd);
        }
      }
    }
  }

  // A bowl below the water level; its shore is gentle.
  void AddLake(float aCentreX, float aCentreZ, float aRadius, float aDepth)
  {
    myWaterLevel = Get((int)aCentreX, (int)aCentreZ);
    for (int z = 0; z < mySamples; ++z)
    {
      for (int x = 0; x < mySamples; ++x)
      {
        const float d = std::sqrt(((float)x - aCentreX) * ((float)x - aCentreX) + ((float)z - aCentreZ) * ((float)z - aCentreZ));
        // A wobbly shore, so the outline is not a plain circle.
        const float locAngle = std::atan2((float)z - aCentreZ, (float)x - aCentreX);
        const float locRadius = aRadius * (1.0f + 0.15f * std::sin(3.0f * locAngle) + 0.07f * std::cos(7.0f * locAngle));
        if (d < locRadius)
          Set(x, z, Get(x, z) - aDepth * (1.0f - d / locRadius) - 1.0f);
      }
    }
  }

  ZAVAI_NavMeshTerrain Terrain() const
  {
    ZAVAI_NavMeshTerrain t;
    t.myHeights = myHeights.data();
    t.myInvisibleHeights = nullptr;
    t.mySamplesPerRow = mySamples;
    t.myWaterLevel = myWaterLevel;
    t.myWorldSizeX = WorldSize();
    t.myWorldSizeZ = WorldSize();
    t.myPlayfieldMinX = 0;
    t.myPlayfieldMinZ = 0;
    t.myPlayfieldMaxX = mySamples - 1;
    t.myPlayfieldMaxZ = mySamples - 1;
    return t;
  }
};

// A building footprint: a rotated rectangle that blocks every path type.
inline ZAVAI_ObstacleBox MakeBox(float x, float z, float aHalfX, float aHalfZ, float anAngle, bool aCuttingFlag = false)
{
  ZAVAI_ObstacleBox b;
  const float c = std::cos(anAngle), s = std::sin(anAngle);
  const float locSigns[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
  for (int k = 0; k < 4; ++k)
  {
    const float lx = locSigns[k][0] * aHalfX, lz = locSigns[k][1] * aHalfZ;
    b.myCorners[k] = KC_Vector2f(x + lx * c + lz * s, z + lz * c - lx * s);
  }
  b.myCutting = aCuttingFlag ? 1 : 0;
  for (int k = 0; k < 6; ++k)
    b.myConcerns[k] = 1;
  return b;
}

// Buildings scattered over dry ground, apart from each other.
inline std::vector<ZAVAI_ObstacleBox> MakeBuildings(const TestMap& aMap, int aCount, unsigned aSeed)
{
  std::vector<ZAVAI_ObstacleBox> locBoxes;
  unsigned s = aSeed;
  auto locNext = [&]() {
    s = s * 1103515245u + 12345u;
    return (float)((s >> 8) & 0xFFFF) / 65535.0f;
  };
  std::vector<KC_Vector2f> locCentres;
  int locTries = 0;
  while ((int)locBoxes.size() < aCount && locTries++ < aCount * 50)
  {
    const float w = aMap.WorldSize();
    const float x = 30.0f + locNext() * (w - 60.0f), z = 30.0f + locNext() * (w - 60.0f);
    const float hx = 4.0f + locNext() * 8.0f, hz = 4.0f + locNext() * 8.0f;
    bool locFree = true;
    for (const KC_Vector2f& c : locCentres)
      locFree = locFree && ((c.x - x) * (c.x - x) + (c.y - z) * (c.y - z)) > 40.0f * 40.0f;
    const int sx = (int)(x / 3.0f), sz = (int)(z / 3.0f);
    if (!locFree || aMap.Get(sx, sz) < aMap.myWaterLevel + 2.0f)
      continue;
    locCentres.push_back(KC_Vector2f(x, z));
    locBoxes.push_back(MakeBox(x, z, hx, hz, locNext() * 6.2831853f));
  }
  return locBoxes;
}

// Buildings on flat dry ground: every cell under a footprint (and one cell
// around it) lies at least half a unit above the water level and within 1.5 units
// of the others, and the footprints keep 40 units apart. Tries 50 places per
// building asked for; the caller reports how many were placed.
inline std::vector<ZAVAI_ObstacleBox> MakeBuildingsOnFlatGround(const TestMap& aMap, int aCount, unsigned aSeed)
{
  std::vector<ZAVAI_ObstacleBox> locBoxes;
  unsigned s = aSeed;
  auto locNext = [&]() {
    s = s * 1103515245u + 12345u;
    return (float)((s >> 8) & 0xFFFF) / 65535.0f;
  };
  std::vector<KC_Vector2f> locCentres;
  int locTries = 0;
  while ((int)locBoxes.size() < aCount && locTries++ < aCount * 50)
  {
    const float w = aMap.WorldSize();
    const float x = 30.0f + locNext() * (w - 60.0f), z = 30.0f + locNext() * (w - 60.0f);
    const float hx = 4.0f + locNext() * 8.0f, hz = 4.0f + locNext() * 8.0f;
    const float locAngle = locNext() * 6.2831853f;
    bool locFree = true;
    for (const KC_Vector2f& c : locCentres)
      locFree = locFree && ((c.x - x) * (c.x - x) + (c.y - z) * (c.y - z)) > 40.0f * 40.0f;
    if (!locFree)
      continue;
    // The footprint's bounding cells, one cell wider on every side.
    const float r = std::sqrt(hx * hx + hz * hz);
    const int x0 = (int)((x - r) / 3.0f) - 1, x1 = (int)((x + r) / 3.0f) + 2;
    const int z0 = (int)((z - r) / 3.0f) - 1, z1 = (int)((z + r) / 3.0f) + 2;
    if (x0 < 0 || z0 < 0 || x1 >= aMap.mySamples || z1 >= aMap.mySamples)
      continue;
    float locLow = 1e9f, locHigh = -1e9f;
    for (int cz = z0; cz <= z1; ++cz)
    {
      for (int cx = x0; cx <= x1; ++cx)
      {
        const float h = aMap.Get(cx, cz);
        locLow = h < locLow ? h : locLow;
        locHigh = h > locHigh ? h : locHigh;
      }
    }
    if (locLow < aMap.myWaterLevel + 0.5f || locHigh - locLow > 1.5f)
      continue;
    locCentres.push_back(KC_Vector2f(x, z));
    locBoxes.push_back(MakeBox(x, z, hx, hz, locAngle));
  }
  return locBoxes;
}

// The terrain of the navigation benchmarks at 257, 513 or 1025 samples a
// side: hills and a lake in the same places relative to the map's size
// (hill count growing with the area).
inline void ShapeBenchmarkMap(TestMap& aMap)
{
  const float k = (float)(aMap.mySamples - 1) / 512.0f;
  aMap.AddHills((int)(8.0f * k * k + 0.5f), 25.0f, 20.0f, 11);
  aMap.AddLake(300.0f * k, 200.0f * k, 70.0f * k, 8.0f);
  // The water one unit under the ground around the lake, so that the flat
  // ground lies above it.
  aMap.myWaterLevel -= 1.0f;
}

// The buildings asked for on a benchmark map: 200 on 513 x 513, in
// proportion to the area.
inline int BenchmarkBuildingCount(int aSamples)
{
  const float k = (float)(aSamples - 1) / 512.0f;
  return (int)(200.0f * k * k + 0.5f);
}
}  // namespace navtest
