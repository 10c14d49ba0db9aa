// A square map of tile values with the two-pass city-block distance
// transform ("grassfire"): after Clear, seeding sources with 0 (and marking
// the tiles to measure with a value no smaller than their distance),
// ForwardPass then BackwardPass leave in each tile its distance in tiles to
// the nearest source; the non-zero tiles of the last row and column stay far.
// T is a 16-bit unsigned or 32-bit signed integer; 0xFFFF marks far.
#pragma once

#include "kc_assert.h"
#include "kc_growingarray.h"
#include "kc_vector3f.h"

#include <new>

template <class T, class Policy = KC_AssertPolicy>
class KM_Grassfire
{
public:
  static constexpr T ourFar = (T)0xFFFF;

  KM_Grassfire() : myTiles(nullptr), myResolution(0), myTileSize(1.0f) {}
  ~KM_Grassfire() { delete[] myTiles; }

  KM_Grassfire(const KM_Grassfire&) = delete;
  KM_Grassfire& operator=(const KM_Grassfire&) = delete;

  // Allocates aResolution x aResolution tiles of aTileSize world units (tile
  // (0, 0) starts at the origin) and clears them; false when they cannot be
  // had (the map is then empty).
  bool Init(int aResolution, float aTileSize)
  {
    delete[] myTiles;
    myTiles = nullptr;
    myResolution = 0;
    myTileSize = aTileSize;
    if (aResolution <= 0 || aResolution > 46340)
      return false;
    myTiles = new (std::nothrow) T[(size_t)aResolution * (size_t)aResolution];
    if (!myTiles)
      return false;
    myResolution = aResolution;
    Clear();
    return true;
  }

  void Clear()
  {
    const int locCount = myResolution * myResolution;
    for (int i = 0; i < locCount; ++i)
      myTiles[i] = ourFar;
  }

  void SetTile(T aValue, int aTile)
  {
    const int locCount = myResolution * myResolution;
    KC_ASSERT_POLICY(Policy, aTile >= 0);
    KC_ASSERT_POLICY_TEXT(Policy, aTile < locCount, "aTile < myResolution*myResolution");
    if ((unsigned)aTile < (unsigned)locCount)
      myTiles[aTile] = aValue;
  }

  void SetTileAtPosition(T aValue, const KC_Vector3f& aPosition)
  {
    const int xPos = TileCoordinate(aPosition.x);
    const int zPos = TileCoordinate(aPosition.z);
    const int locResolution = myResolution;
    KC_ASSERT_POLICY(Policy, xPos >= 0);
    KC_ASSERT_POLICY(Policy, xPos < myResolution);
    KC_ASSERT_POLICY(Policy, zPos >= 0);
    KC_ASSERT_POLICY(Policy, zPos < myResolution);
    if (xPos >= 0 && xPos < locResolution && zPos >= 0 && zPos < locResolution)
      myTiles[xPos + zPos * locResolution] = aValue;
  }

  // After a failed check the answer is the far value.
  T GetTile(int aTile) const
  {
    const int locCount = myResolution * myResolution;
    KC_ASSERT_POLICY(Policy, aTile >= 0);
    KC_ASSERT_POLICY_TEXT(Policy, aTile < locCount, "aTile < myResolution*myResolution");
    if ((unsigned)aTile >= (unsigned)locCount)
      return ourFar;
    return myTiles[aTile];
  }

  // The tile index of a position, or -1 outside the map.
  int GetTileAtPosition(const KC_Vector3f& aPosition) const
  {
    const int x = TileCoordinate(aPosition.x);
    const int z = TileCoordinate(aPosition.z);
    if (x < 0 || x >= myResolution || z < 0 || z >= myResolution)
      return -1;
    return x + z * myResolution;
  }

  // Top-left to bottom-right: each tile takes one more than the smaller of
  // its left and upper neighbours. The first row and column have no such
  // neighbours: their non-zero tiles start as far and take their values from
  // the backward pass.
  void ForwardPass()
  {
    const int n = myResolution;
    for (int x = 0; x < n; ++x)
      MarkFar(x);
    for (int z = 1; z < n; ++z)
      MarkFar(z * n);
    for (int z = 1; z < n; ++z)
      for (int x = 1; x < n; ++x)
        Relax(x + z * n, x - 1 + z * n, x + (z - 1) * n);
  }

  // Bottom-right to top-left with the right and lower neighbours. The
  // non-zero tiles of the last row and column end as far: the measured area
  // stops one tile short of the map's far edges.
  void BackwardPass()
  {
    const int n = myResolution;
    for (int x = 0; x < n; ++x)
      MarkFar(x + (n - 1) * n);
    for (int z = 0; z < n - 1; ++z)
      MarkFar(n - 1 + z * n);
    for (int z = n - 2; z >= 0; --z)
      for (int x = n - 2; x >= 0; --x)
        Relax(x + z * n, x + 1 + z * n, x + (z + 1) * n);
  }

  int GetResolution() const { return myResolution; }
  float GetTileSize() const { return myTileSize; }
  const T* GetTiles() const { return myTiles; }

private:
  int TileCoordinate(float aWorld) const
  {
    const float locTile = aWorld * (1.0f / myTileSize);
    // Beyond any map: held where the conversion is defined.
    if (!(locTile > -1e9f))
      return -1000000000;
    if (locTile > 1e9f)
      return 1000000000;
    return (int)locTile;
  }

  void MarkFar(int aTile)
  {
    if (myTiles[aTile] != 0)
      myTiles[aTile] = ourFar;
  }

  void Relax(int aTile, int aFirst, int aSecond)
  {
    if (myTiles[aTile] == 0)
      return;
    const T locMin = myTiles[aFirst] < myTiles[aSecond] ? myTiles[aFirst] : myTiles[aSecond];
    if (locMin < myTiles[aTile])
      myTiles[aTile] = (T)(locMin + 1);
  }

  T* myTiles;  // tile index = x + z * myResolution
  int myResolution;
  float myTileSize;
};
