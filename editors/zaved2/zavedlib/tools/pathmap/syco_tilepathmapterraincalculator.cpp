/*
 * Judges a rectangle of terrain cell by cell and writes 255 or 0 for each cell into a byte map the
 * caller supplies. The classifying pass first blocks the whole map, then copies the heights it
 * needs into a scratch array and marks cells by water and by the height spread of their four
 * corners. The cleanup pass edits those bytes in place, so it needs a byte map that has already
 * been filled. Both passes turn their world corners into cells the same way and index the map as z
 * * width + x.
 */
#include "syco_tilepathmapterraincalculator.h"

#include "kc_debug.h"
#include "syco_map.h"

#include <cmath>
#include <cstring>
#include <new>

namespace
{
  const double locSlopeDegrees = 35.0;
  const double locPi = 3.14159265358979323846;
}

// tan(35 degrees) is about 0.700, so over the 3 units of a cell the threshold is about 2.10 units
// of height. It is held against the spread of all four corners: a cell that rises 1.5 along x and
// 1.5 along z has a spread of 3 and is blocked.
const float SYCO_TilePathMapTerrainCalculator::ourSlopeThreshold =
  (float)(std::tan(locSlopeDegrees * locPi / 180.0) * (double)SYCO_Map::SAMPLE_SPACING);

SYCO_TilePathMapTerrainCalculator::SYCO_TilePathMapTerrainCalculator(unsigned char* aByteMap, const SYCO_Map* aMap)
  : myByteMap(aByteMap), myMap(aMap), myWidth(0), myHeight(0)
{
  // Without a map the size stays 0 x 0, which CalculateTerrain refuses.
  if (aMap)
  {
    myWidth = aMap->GetHeightMapSize().x;
    myHeight = aMap->GetHeightMapSize().z;
  }
}

bool SYCO_TilePathMapTerrainCalculator::WorldToCell(const SYCO_Map& aMap, const KC_Vector3f& aPoint, int aCellOut[2])
{
  const SYCO_Map::SizeI locSize = aMap.GetHeightMapSize();
  // The negated comparisons also reject NaN, which a plain x < 0 test would let through to the int
  // conversion.
  if (!(aPoint.x >= 0.0f) || !(aPoint.z >= 0.0f) || aPoint.x >= SYCO_Map::SAMPLE_SPACING * (float)locSize.x ||
      aPoint.z >= SYCO_Map::SAMPLE_SPACING * (float)locSize.z)
    return false;
  const float locToCells = 0.33333334f;
  // The cast drops the fraction: x = 7.5 gives 2.5 and so cell 2, which covers 6 up to 9.
  aCellOut[0] = (int)(aPoint.x * locToCells);
  aCellOut[1] = (int)(aPoint.z * locToCells);
  // The rounded factor may carry a point just below the last edge over it.
  if (aCellOut[0] >= locSize.x)
    aCellOut[0] = locSize.x - 1;
  if (aCellOut[1] >= locSize.z)
    aCellOut[1] = locSize.z - 1;
  return true;
}

bool SYCO_TilePathMapTerrainCalculator::CornersToCells(const KC_Vector3f& aFrom, const KC_Vector3f& aTo,
                                                       CellRect& aRectOut) const
{
  int locFrom[2] = {0, 0};
  int locTo[2] = {0, 0};
  if (!myMap || !WorldToCell(*myMap, aFrom, locFrom) || !WorldToCell(*myMap, aTo, locTo))
  {
    KC_ERROR("The path-map rectangle (%.1f, %.1f) to (%.1f, %.1f) does not lie on the map", aFrom.x, aFrom.z, aTo.x,
             aTo.z);
    return false;
  }
  aRectOut = CellRect{locFrom[0], locFrom[1], locTo[0], locTo[1]};
  return true;
}

bool SYCO_TilePathMapTerrainCalculator::Calculate(int aPathType, const float aFrom[2], const float aTo[2],
                                                  float aWaterLevel)
{
  if (!CalculateTerrain(aPathType, aFrom, aTo, aWaterLevel))
    return false;
  CleanupTerrain(KC_Vector3f(aFrom[0], 0.0f, aFrom[1]), KC_Vector3f(aTo[0], 0.0f, aTo[1]));
  return true;
}

bool SYCO_TilePathMapTerrainCalculator::CalculateTerrain(int aPathType, const float aFrom[2], const float aTo[2],
                                                         float aWaterLevel)
{
  if (aPathType < 0 || aPathType >= NUM_PATH_TYPES)
  {
    KC_ERROR("SYCO_TilePathMapTerrainCalculator::CalculateTerrain(): invalid path type %d", aPathType);
    return false;
  }
  KC_DEBUG("SYCO_TilePathMapTerrainCalculator::CalculateTerrain()...");
  if (!myByteMap || !myMap || myWidth <= 0 || myHeight <= 0 || !myMap->GetCollisionHeightMap())
  {
    KC_ERROR("The path map cannot be computed: there is no byte map or no height map");
    return false;
  }
  CellRect locRect;
  if (!CornersToCells(KC_Vector3f(aFrom[0], 0.0f, aFrom[1]), KC_Vector3f(aTo[0], 0.0f, aTo[1]), locRect))
    return false;
  // Allocated before the memset, so running out of memory also leaves the byte map as it was. The
  // array spans the whole map although just the rectangle is filled, so that heights and cells
  // share one index.
  float* locHeights = new (std::nothrow) float[(size_t)myWidth * (size_t)myHeight];
  if (!locHeights)
  {
    KC_ERROR("The path map cannot be computed: no memory for %d x %d heights", myWidth, myHeight);
    return false;
  }
  // Cells outside the rectangle end up blocked too, so a second call for another rectangle
  // discards the first result.
  memset(myByteMap, BLOCKED, (size_t)myWidth * (size_t)myHeight);
  CopyHeights(locRect, locHeights);
  ClassifyCells(aPathType, locRect, locHeights, aWaterLevel);
  delete[] locHeights;
  return true;
}

void SYCO_TilePathMapTerrainCalculator::CopyHeights(const CellRect& aRect, float* someHeights) const
{
  // The invisible heights, with the props' footprints, where the map has them.
  const uint16_t* locSamples = myMap->GetCollisionHeightMap();
  // The far row and column are included because a cell also reads the samples at x + 1 and z + 1:
  // cells 4 to 9 need heights 4 to 10.
  for (int z = aRect.myZ0; z <= aRect.myZ1; ++z)
    for (int x = aRect.myX0; x <= aRect.myX1; ++x)
    {
      const size_t i = (size_t)z * (size_t)myWidth + (size_t)x;
      someHeights[i] = (float)locSamples[i] * SYCO_Map::HEIGHT_SCALE;
    }
}

void SYCO_TilePathMapTerrainCalculator::ClassifyCells(int aPathType, const CellRect& aRect, const float* someHeights,
                                                      float aWaterLevel)
{
  const unsigned char locWater = aPathType == AMPHIBIOUS_PATH_TYPE ? OPEN : BLOCKED;
  // The far row and column are left out and keep their blocked value, which holds the corner reads
  // within the heights CopyHeights filled. Corners given in reverse order classify no cell at all.
  for (int z = aRect.myZ0; z < aRect.myZ1; ++z)
    for (int x = aRect.myX0; x < aRect.myX1; ++x)
    {
      const float* locRow = someHeights + (size_t)z * (size_t)myWidth + (size_t)x;
      const float locCorners[4] = {locRow[0], locRow[1], locRow[myWidth], locRow[myWidth + 1]};
      float lo = locCorners[0], hi = locCorners[0];
      for (float c : locCorners)
      {
        lo = c < lo ? c : lo;
        hi = c > hi ? c : hi;
      }
      unsigned char& locCell = myByteMap[(size_t)z * (size_t)myWidth + (size_t)x];
      // Water is tested before slope, so a steep lake bed is open to path type 2. At water level
      // 10 a cell is water when its highest corner is below about 9.2; a shore cell with one
      // corner at 9.5 is judged by slope.
      if (aWaterLevel - WATER_MARGIN > hi)
        locCell = locWater;
      else
        locCell = hi - lo >= ourSlopeThreshold ? BLOCKED : OPEN;
    }
}

void SYCO_TilePathMapTerrainCalculator::CleanupTerrain(const KC_Vector3f& aFrom, const KC_Vector3f& aTo)
{
  KC_DEBUG("SYCO_TilePathMapTerrainCalculator::CleanupTerrain()...");
  CellRect locRect;
  if (!myByteMap || !CornersToCells(aFrom, aTo, locRect))
    return;
  // The passes stop one cell short of the far corner.
  locRect.myX1 -= 1;
  // For a rectangle from cell 0 to 10, cells 0 to 9 were classified. The end becomes 9, so the 2 x
  // 2 windows start at cells 0 to 8 and reach cell 9 but not the unclassified border.
  locRect.myZ1 -= 1;
  // Closing gaps comes first because it adds blocked cells and may leave an open cell fully
  // enclosed, which the last pass then blocks.
  CloseDiagonalGaps(locRect);
  FlipLoneCells(locRect, BLOCKED);
  FlipLoneCells(locRect, OPEN);
}

void SYCO_TilePathMapTerrainCalculator::CloseDiagonalGaps(const CellRect& aRect)
{
  for (int z = aRect.myZ0; z < aRect.myZ1; ++z)
    for (int x = aRect.myX0; x < aRect.myX1; ++x)
    {
      // p and q form one diagonal of a 2 x 2 window, r and d the other. When one pair is blocked
      // and the other open, the open cells touch only at a corner, so they are blocked and the
      // whole window becomes 255.
      unsigned char* p = myByteMap + (size_t)z * (size_t)myWidth + (size_t)x;
      unsigned char* r = p + 1;
      unsigned char* d = p + myWidth;
      unsigned char* q = d + 1;
      if (*p == BLOCKED && *r != BLOCKED && *d != BLOCKED && *q == BLOCKED)
        *r = *d = BLOCKED;
      else if (*p != BLOCKED && *r == BLOCKED && *d == BLOCKED && *q != BLOCKED)
        *p = *q = BLOCKED;
    }
}

unsigned char SYCO_TilePathMapTerrainCalculator::CellOrBlocked(int aCellX, int aCellZ) const
{
  // At the map's edge this makes the two flips differ: a lone blocked cell there stays blocked, as
  // its outside neighbours do not count as open, while a lone open cell can still be closed.
  if (aCellX < 0 || aCellZ < 0 || aCellX >= myWidth || aCellZ >= myHeight)
    return BLOCKED;
  return myByteMap[(size_t)aCellZ * (size_t)myWidth + (size_t)aCellX];
}

void SYCO_TilePathMapTerrainCalculator::FlipLoneCells(const CellRect& aRect, unsigned char aLone)
{
  const unsigned char locOther = aLone == BLOCKED ? OPEN : BLOCKED;
  for (int z = aRect.myZ0; z < aRect.myZ1; ++z)
    for (int x = aRect.myX0; x < aRect.myX1; ++x)
    {
      unsigned char& locCell = myByteMap[(size_t)z * (size_t)myWidth + (size_t)x];
      if (locCell != aLone)
        continue;
      bool locLone = true;
      for (int dz = -1; dz <= 1 && locLone; ++dz)
        for (int dx = -1; dx <= 1 && locLone; ++dx)
          if ((dx != 0 || dz != 0) && CellOrBlocked(x + dx, z + dz) != locOther)
            locLone = false;
      if (locLone)
        locCell = locOther;
    }
}
