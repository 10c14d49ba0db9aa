/*
 * Keeps a square grid of activity values and a second grid of tile distances derived from it.
 * Adding activity changes only the values; the distances stay as they were until
 * DecayAndUpdateDistances or UpdateDistances runs, so readers see the state of the last pass. A
 * tile's index is its row times the tiles per row plus its column, with x giving the column and z
 * the row. Maps are made through the static Create functions, which return null rather than a map
 * that lacks a grid.
 */
#include "sy_cai_oppenentactivitymap.h"

#include "kc_debug.h"
#include "syco_map.h"

#include <algorithm>
#include <cmath>
#include <new>

SY_CAI_OpponentActivityMap* SY_CAI_OpponentActivityMap::Create(int aNrOfTilesPerRow, float aDecayRate,
                                                               SY_CAI_CommanderAI_Data* aData)
{
  const SYCO_Map* locMap = SYCO_Map::GetInstance();
  if (!locMap)
  {
    KC_ERROR("no map to lay the opponent activity map over");
    return nullptr;
  }
  const SYCO_Map::SizeF locSize = locMap->GetWorldSize();
  return Create(aNrOfTilesPerRow, aDecayRate, aData, locSize.x, locSize.z);
}

SY_CAI_OpponentActivityMap* SY_CAI_OpponentActivityMap::Create(int aNrOfTilesPerRow, float aDecayRate,
                                                               SY_CAI_CommanderAI_Data* aData, float aWorldSizeX,
                                                               float aWorldSizeZ)
{
  // The cap keeps the tile count at 4096 * 4096 = 16777216, well inside an int, and the longest
  // distance on the grid at 8190, below the 65535 marker. Written as !(size > 0), the size tests
  // refuse NaN along with zero and negative extents.
  if (aNrOfTilesPerRow < 1 || aNrOfTilesPerRow > 4096 || !(aWorldSizeX > 0) || !(aWorldSizeZ > 0))
  {
    KC_ERROR("opponent activity map of %d tiles per row over %g x %g refused", aNrOfTilesPerRow, aWorldSizeX,
             aWorldSizeZ);
    return nullptr;
  }
  SY_CAI_OpponentActivityMap* locMap = new (std::nothrow)
    SY_CAI_OpponentActivityMap(aNrOfTilesPerRow, aDecayRate, aData, aWorldSizeX, aWorldSizeZ);
  // The constructor cannot report a failed allocation, so the grids are checked here. The
  // destructor copes with a half-built map because delete[] ignores null.
  if (locMap && (!locMap->myActivity || !locMap->myActivityDistances))
  {
    delete locMap;
    locMap = nullptr;
  }
  return locMap;
}

SY_CAI_OpponentActivityMap::SY_CAI_OpponentActivityMap(int aNrOfTilesPerRow, float aDecayRate,
                                                       SY_CAI_CommanderAI_Data* aData, float aWorldSizeX,
                                                       float aWorldSizeZ)
  : myNrOfTilesPerRow(aNrOfTilesPerRow),
    myTileSizeX(aWorldSizeX / aNrOfTilesPerRow),
    myTileSizeZ(aWorldSizeZ / aNrOfTilesPerRow),
    myOpponentActivityMapDecayRate(aDecayRate),
    myActivity(nullptr),
    myActivityDistances(nullptr),
    myData(aData)
{
  // The trailing parentheses zero both grids. Distances therefore read 0 until the first distance
  // pass, so run one before relying on them.
  const int locCount = aNrOfTilesPerRow * aNrOfTilesPerRow;
  myActivity = new (std::nothrow) float[locCount]();
  myActivityDistances = new (std::nothrow) uint16_t[locCount]();
}

SY_CAI_OpponentActivityMap::~SY_CAI_OpponentActivityMap()
{
  delete[] myActivity;
  delete[] myActivityDistances;
}

int SY_CAI_OpponentActivityMap::GetClampedTile(float anX, float aZ) const
{
  // Truncation toward zero, as for every grid of the AI; NaN lands on 0.
  const float locColumnF = anX * (1.0f / myTileSizeX);
  const float locRowF = aZ * (1.0f / myTileSizeZ);
  // The comparison with the last tile comes before the cast, so a huge coordinate is clamped while
  // still a float. With 4 tiles of size 10 per row, x = 25 and z = 100 give column 2 and row 3,
  // index 14.
  const int locLast = myNrOfTilesPerRow - 1;
  const int locColumn = locColumnF >= static_cast<float>(locLast) ? locLast : (locColumnF > 0 ? static_cast<int>(locColumnF) : 0);
  const int locRow = locRowF >= static_cast<float>(locLast) ? locLast : (locRowF > 0 ? static_cast<int>(locRowF) : 0);
  return locRow * myNrOfTilesPerRow + locColumn;
}

void SY_CAI_OpponentActivityMap::AddActivity(float anX, float aZ)
{
  const int locN = myNrOfTilesPerRow;
  const int locTile = GetClampedTile(anX, aZ);
  const int locColumn = locTile % locN;
  const int locRow = locTile / locN;
  myActivity[locTile] += 1.0f;
  // The edge tests keep a neighbour from wrapping into another row: with 4 tiles per row, tile 4
  // starts row 1 while tile 3 is the far end of row 0.
  if (locColumn > 0)
    myActivity[locTile - 1] += 1.0f;
  if (locColumn < locN - 1)
    myActivity[locTile + 1] += 1.0f;
  if (locRow > 0)
    myActivity[locTile - locN] += 1.0f;
  if (locRow < locN - 1)
    myActivity[locTile + locN] += 1.0f;
}

void SY_CAI_OpponentActivityMap::AddActivityInRadius(const KC_Vector3f& aPosition, float aRadius)
{
  const int locN = myNrOfTilesPerRow;
  const float locInvX = 1.0f / myTileSizeX;
  const float locInvZ = 1.0f / myTileSizeZ;
  const int locColumn = static_cast<int>(aPosition.x * locInvX);
  const int locRow = static_cast<int>(aPosition.z * locInvZ);
  const int locCentre = locRow * locN + locColumn;
  const int locRz = static_cast<int>(aRadius / myTileSizeZ);
  const int locRx = static_cast<int>(aRadius / myTileSizeX);
  const int locCount = locN * locN;
  for (int i = -(locRz + 1); i <= locRz; ++i)
  {
    for (int j = -(locRx + 1); j <= locRx; ++j)
    {
      const int locTile = locCentre + i * locN + j;
      if (locTile < 0 || locTile >= locCount)
        continue;
      // Distance is measured to the tile's centre, and the rim counts as inside. With tiles of 10,
      // a point at (25, 25) and radius 10, the edge neighbours at exactly 10 gain activity and the
      // diagonal ones at about 14.1 do not.
      const float locCx = (j + locColumn) * myTileSizeX + myTileSizeX * 0.5f;
      const float locCz = (i + locRow) * myTileSizeZ + myTileSizeZ * 0.5f;
      const float locDx = locCx - aPosition.x;
      const float locDz = locCz - aPosition.z;
      if (aRadius >= std::sqrt(locDx * locDx + locDz * locDz))
        myActivity[locTile] += 0.85f;
    }
  }
}

void SY_CAI_OpponentActivityMap::DecayAndUpdateDistances()
{
  const int locCount = myNrOfTilesPerRow * myNrOfTilesPerRow;
  const float locRate = myOpponentActivityMapDecayRate;
  for (int i = 0; i < locCount; ++i)
  {
    float locValue = myActivity[i];
    // Values move toward zero from either side and stop there. At a rate of 0.5, 1.2 becomes 0.7,
    // 0.3 becomes 0 and -0.8 becomes -0.3.
    if (locValue > 0)
    {
      locValue -= locRate;
      if (locValue <= 0)
        locValue = 0;
    }
    if (locValue < 0)
    {
      locValue += locRate;
      if (locValue >= 0)
        locValue = 0;
    }
    myActivity[i] = locValue;
  }
  UpdateDistances();
}

void SY_CAI_OpponentActivityMap::UpdateDistances()
{
  // Two raster passes of the city-block distance. Tiles on the grid's edge
  // take what their neighbours inside the grid give them, so activity next to
  // the border reaches the border tiles too.
  const int locN = myNrOfTilesPerRow;
  const int locCount = locN * locN;
  const float* locActivity = myActivity;
  uint16_t* locDist = myActivityDistances;
  // Only values above 0 are sources; a negative tile is treated like an empty one.
  for (int i = 0; i < locCount; ++i)
    locDist[i] = locActivity[i] > 0 ? 0 : NO_ACTIVITY_DISTANCE;

  // Each pass first takes the row beside it (a step across the rows, which
  // the compiler can do many tiles at a time) and then runs along the row;
  // the minimum of the three is the same whichever comes first. The sums are
  // done in int, so 65535 + 1 never wraps.
  for (int r = 0; r < locN; ++r)
  {
    uint16_t* locRowPtr = locDist + r * locN;
    if (r > 0)
    {
      const uint16_t* locUpper = locRowPtr - locN;
      for (int c = 0; c < locN; ++c)
      {
        locRowPtr[c] = static_cast<uint16_t>(std::min<int>(locRowPtr[c], locUpper[c] + 1));
      }
    }
    int locPrevious = locRowPtr[0];
    for (int c = 1; c < locN; ++c)
    {
      locPrevious = std::min<int>(locRowPtr[c], locPrevious + 1);
      locRowPtr[c] = static_cast<uint16_t>(locPrevious);
    }
  }
  // This pass starts from the first one's results and brings in distances from below and from the
  // right. With 3 tiles per row and only the centre active, the first pass leaves the middle row
  // as 65535, 0, 1; this one makes the rows 2 1 2, 1 0 1 and 2 1 2.
  for (int r = locN - 1; r >= 0; --r)
  {
    uint16_t* locRowPtr = locDist + r * locN;
    if (r < locN - 1)
    {
      const uint16_t* locLower = locRowPtr + locN;
      for (int c = 0; c < locN; ++c)
      {
        locRowPtr[c] = static_cast<uint16_t>(std::min<int>(locRowPtr[c], locLower[c] + 1));
      }
    }
    int locPrevious = locRowPtr[locN - 1];
    for (int c = locN - 2; c >= 0; --c)
    {
      locPrevious = std::min<int>(locRowPtr[c], locPrevious + 1);
      locRowPtr[c] = static_cast<uint16_t>(locPrevious);
    }
  }
}

float SY_CAI_OpponentActivityMap::GetActivity(const KC_Vector3f& aPosition) const
{
  return myActivity[GetClampedTile(aPosition.x, aPosition.z)];
}

uint16_t SY_CAI_OpponentActivityMap::GetActivityDistance(float anX, float aZ) const
{
  return myActivityDistances[GetClampedTile(anX, aZ)];
}
