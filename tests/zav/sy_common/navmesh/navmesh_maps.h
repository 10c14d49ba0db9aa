// Height maps made by the navigation-mesh tests: flat ground, hills, a lake
// and building footprints, as 16-bit samples (height = sample / 512).
#pragma once

#include "zavai_trianglenavmeshbuilder.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace navtest
{
// Builds repeatable test terrain in memory and hands it to the mesh builder. Heights start flat,
// and hills and a lake are then written into the same sample array, so the order of shaping calls
// changes the result. Shaping works in sample indices, while buildings and the terrain's world
// size use world units, three to a sample step. Buildings are placed last, because they read the
// finished heights and water level.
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
    // The upper limit keeps the scaled value within 16 bits: 127 * 512 = 65024, while 128 * 512
    // would be 65536.
    const float h = aHeight < 0.0f ? 0.0f : (aHeight > 127.0f ? 127.0f : aHeight);
    myHeights[(size_t)z * mySamples + x] = (uint16_t)(h * 512.0f);
  }
  float Get(int x, int z) const { return myHeights[(size_t)z * mySamples + x] / 512.0f; }

  // Smooth hills with steep flanks in places.
  void AddHills(int aCount, float aHeight, float aRadius, unsigned aSeed)
  {
    unsigned s = aSeed;
    auto locNext = [&]() {
      // Unsigned wrap-around makes the sequence depend on the seed alone; an added or reordered
      // draw changes every later hill.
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
          // At distance r about 37% of the height is left: a hill of 25 adds 25 at its centre and
          // about 9.2 there.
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
    // Read before the bowl is dug, since the loop lowers this very sample.
    myWaterLevel = Get((int)aCentreX, (int)aCentreZ);
    for (int z = 0; z < mySamples; ++z)
    {
      for (int x = 0; x < mySamples; ++x)
      {
        const float d = std::sqrt(((float)x - aCentreX) * ((float)x - aCentreX) + ((float)z - aCentreZ) * ((float)z - aCentreZ));
        // A wobbly shore, so the outline is not a plain circle.
        const float locAngle = std::atan2((float)z - aCentreZ, (float)x - aCentreX);
        // The two waves keep the radius within 0.78 and 1.22 of aRadius, so 70 gives 54.6 to 85.4
        // samples.
        const float locRadius = aRadius * (1.0f + 0.15f * std::sin(3.0f * locAngle) + 0.07f * std::cos(7.0f * locAngle));
        if (d < locRadius)
          Set(x, z, Get(x, z) - aDepth * (1.0f - d / locRadius) - 1.0f);
      }
    }
  }

  ZAVAI_NavMeshTerrain Terrain() const
  {
    ZAVAI_NavMeshTerrain t;
    // Points into this map's own vector, so the map must outlive the use of the terrain.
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
  // The signs walk round the rectangle, so successive corners share a side.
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
  // The try limit ends the loop on crowded or wet maps, so fewer than aCount boxes may come back.
  while ((int)locBoxes.size() < aCount && locTries++ < aCount * 50)
  {
    const float w = aMap.WorldSize();
    const float x = 30.0f + locNext() * (w - 60.0f), z = 30.0f + locNext() * (w - 60.0f);
    const float hx = 4.0f + locNext() * 8.0f, hz = 4.0f + locNext() * 8.0f;
    bool locFree = true;
    // Half sides stay within 12, so a corner lies at most about 17 from its centre and centres
    // over 40 apart cannot overlap.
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
}  // namespace navtest
