/*
 * Keeps a square grid of floats over the world that sinks by one step on each Update and jumps
 * back to the default where Scout is called. The running total is changed together with the tiles,
 * so it can be read without a scan. As the default is never above 0, no tile is either, and the
 * total cannot exceed a single tile apart from rounding; the asserts in Scout depend on that.
 * GetAverageValue only reads the grid.
 */
#include "sy_cai_scoutmap.h"

#include "kc_debug.h"
#include "syco_map.h"

#include <cmath>
#include <new>

SY_CAI_ScoutMap* SY_CAI_ScoutMap::Create(int aNrOfTilesPerRow, float aDefaultAwareness,
                                         SY_CAI_GameWrapper* aGameWrapper)
{
  const SYCO_Map* locMap = SYCO_Map::GetInstance();
  if (!locMap)
  {
    KC_ERROR("no map to lay the scout map over");
    return nullptr;
  }
  const SYCO_Map::SizeF locSize = locMap->GetWorldSize();
  return Create(aNrOfTilesPerRow, aDefaultAwareness, aGameWrapper, locSize.x, locSize.z);
}

SY_CAI_ScoutMap* SY_CAI_ScoutMap::Create(int aNrOfTilesPerRow, float aDefaultAwareness,
                                         SY_CAI_GameWrapper* aGameWrapper, float aWorldSizeX, float aWorldSizeZ)
{
  // The cap of 4096 keeps the tile count at 16777216 or less, which fits an int and is still exact
  // as a float. The negated tests also refuse NaN, and a zero extent would lead to divisions by
  // zero.
  if (aNrOfTilesPerRow < 1 || aNrOfTilesPerRow > 4096 || !(aWorldSizeX > 0) || !(aWorldSizeZ > 0))
  {
    KC_ERROR("scout map of %d tiles per row over %g x %g refused", aNrOfTilesPerRow, aWorldSizeX, aWorldSizeZ);
    return nullptr;
  }
  // The negated form also replaces NaN by 0.
  if (!(aDefaultAwareness <= 0))
  {
    KC_ERROR("Advanced.myDefaultAwareness %g is above 0; the scout map uses 0", aDefaultAwareness);
    aDefaultAwareness = 0;
  }
  SY_CAI_ScoutMap* locMap =
    new (std::nothrow) SY_CAI_ScoutMap(aNrOfTilesPerRow, aDefaultAwareness, aGameWrapper, aWorldSizeX, aWorldSizeZ);
  // A constructor cannot return a failure, so a null grid is the sign that its memory could not be
  // had.
  if (locMap && !locMap->myWorld)
  {
    delete locMap;
    locMap = nullptr;
  }
  return locMap;
}

SY_CAI_ScoutMap::SY_CAI_ScoutMap(int aNrOfTilesPerRow, float aDefaultAwareness, SY_CAI_GameWrapper* aGameWrapper,
                                 float aWorldSizeX, float aWorldSizeZ)
  : myNrOfTilesPerRow(aNrOfTilesPerRow),
    myDefaultAwareness(aDefaultAwareness),
    myAwarenessDecrease(1.0f),
    myTileSizeX(aWorldSizeX / aNrOfTilesPerRow),
    myTileSizeZ(aWorldSizeZ / aNrOfTilesPerRow),
    myValue(0),
    myWorld(nullptr),
    myGameWrapper(aGameWrapper)
{
  const int locCount = aNrOfTilesPerRow * aNrOfTilesPerRow;
  myWorld = new (std::nothrow) float[locCount];
  if (myWorld)
  {
    for (int i = 0; i < locCount; ++i)
      myWorld[i] = aDefaultAwareness;
    // 64 tiles per row with a default of -2 start at 4096 * -2 = -8192.
    myValue = aDefaultAwareness * static_cast<float>(locCount);
  }
}

SY_CAI_ScoutMap::~SY_CAI_ScoutMap()
{
  delete[] myWorld;
}

void SY_CAI_ScoutMap::ResetTile(int aTile)
{
  // The total needs the old tile value, so it changes first. With a default of 0, a tile at -7
  // raises it by 7; a second reset adds 0, so Scout may hit a tile twice.
  myValue += myDefaultAwareness - myWorld[aTile];
  myWorld[aTile] = myDefaultAwareness;
}

void SY_CAI_ScoutMap::Scout(const KC_Vector3f& aPosition, float aRadius)
{
  const int locN = myNrOfTilesPerRow;
  const int locCount = locN * locN;
  const int locTile = static_cast<int>(aPosition.z / myTileSizeZ) * locN + static_cast<int>(aPosition.x / myTileSizeX);
  CAI_ASSERT_TEXT(locTile >= 0, "tile>=0");
  CAI_ASSERT_TEXT(locTile < locCount, "tile<myNrOfTilesPerRow*myNrOfTilesPerRow");
  if (locTile < 0 || locTile >= locCount)
    return;
  CAI_ASSERT_TEXT(myValue <= myWorld[locTile], "myValue<=myWorld[tile]");
  ResetTile(locTile);
  // Radius 100 over tiles of 20 gives 2.5, cut to 2, so the columns run from -3 to 2.
  const int locHx = static_cast<int>(aRadius / myTileSizeX * 0.5f);
  const int locHz = static_cast<int>(aRadius / myTileSizeZ * 0.5f);
  for (int r = -(locHz + 1); r <= locHz; ++r)
  {
    for (int c = -(locHx + 1); c <= locHx; ++c)
    {
      const int locTempTile = locTile + r * locN + c;
      if (locTempTile < 0 || locTempTile >= locCount)
        continue;
      CAI_ASSERT_TEXT(myValue <= myWorld[locTempTile], "myValue<=myWorld[tempTile]");
      ResetTile(locTempTile);
    }
  }
}

void SY_CAI_ScoutMap::Update()
{
  const int locCount = myNrOfTilesPerRow * myNrOfTilesPerRow;
  for (int i = 0; i < locCount; ++i)
    myWorld[i] -= myAwarenessDecrease;
  // Takes off the same amount as the loop did, which keeps the total equal to the sum of the
  // tiles.
  myValue -= static_cast<float>(locCount) * myAwarenessDecrease;
}

float SY_CAI_ScoutMap::GetAverageValue(const KC_Vector3f& aPosition, float aRadius) const
{
  const int locN = myNrOfTilesPerRow;
  const int locCount = locN * locN;
  const int locColumn = static_cast<int>(aPosition.x / myTileSizeX);
  const int locRow = static_cast<int>(aPosition.z / myTileSizeZ);
  const int locCentre = locRow * locN + locColumn;
  if (locCentre < 0 || locCentre >= locCount)
    return 0;
  // Unlike Scout, this uses the full radius for the box and then filters by distance. At x = z =
  // 50 with tiles of 20 and radius 15, only the tile centred on 50 counts; the one centred on 30
  // is 20 away.
  const int locRz = static_cast<int>(aRadius / myTileSizeZ);
  const int locRx = static_cast<int>(aRadius / myTileSizeX);
  float locSum = 0;
  int locCounted = 0;
  for (int i = -(locRz + 1); i <= locRz; ++i)
  {
    for (int j = -(locRx + 1); j <= locRx; ++j)
    {
      const int locTile = locCentre + i * locN + j;
      if (locTile < 0 || locTile >= locCount)
        continue;
      const float locCx = (j + locColumn) * myTileSizeX + myTileSizeX * 0.5f;
      const float locCz = (i + locRow) * myTileSizeZ + myTileSizeZ * 0.5f;
      const float locDx = locCx - aPosition.x;
      const float locDz = locCz - aPosition.z;
      if (aRadius >= std::sqrt(locDx * locDx + locDz * locDz))
      {
        locSum += myWorld[locTile];
        ++locCounted;
      }
    }
  }
  // A small radius near a tile's corner can reach no centre at all, and then there is nothing to
  // divide by.
  return locCounted ? locSum / static_cast<float>(locCounted) : 0;
}
