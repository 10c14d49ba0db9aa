// Computes the path map of a rectangle of the map: one byte per height-map
// cell (3 x 3 world units), 255 where ground units cannot go because the
// ground is too steep or under water, 0 where they can. The byte map and the
// map belong to the caller; the calculator lives only for one computation.
#pragma once

#include "kc_vector3f.h"

class SYCO_Map;

class SYCO_TilePathMapTerrainCalculator
{
public:
  enum
  {
    BLOCKED = 255,
    OPEN = 0,
    // Path types 0 and 1 keep out of water, 2 crosses it.
    AMPHIBIOUS_PATH_TYPE = 2,
    NUM_PATH_TYPES = 3,
  };
  // A cell whose corners differ in height by this much or more is blocked:
  // a 35 degree slope over one cell of 3 world units.
  static const float ourSlopeThreshold;
  // A cell is under water when the water level less this lies above its
  // highest corner.
  static constexpr float WATER_MARGIN = 0.8f;

  // aByteMap holds width x height bytes of the map's height-map size.
  SYCO_TilePathMapTerrainCalculator(unsigned char* aByteMap, const SYCO_Map* aMap);

  // CalculateTerrain, then on success CleanupTerrain over the same corners.
  bool Calculate(int aPathType, const float aFrom[2], const float aTo[2], float aWaterLevel);
  // The whole byte map blocked, then the cells from..to (world x, z) judged
  // by slope and water. False, with the byte map untouched, for an unknown
  // path type or a corner outside the map.
  bool CalculateTerrain(int aPathType, const float aFrom[2], const float aTo[2], float aWaterLevel);
  // Closes diagonal gaps, opens lone blocked cells and blocks lone open
  // cells of the rectangle; cells outside the byte map count as blocked.
  void CleanupTerrain(const KC_Vector3f& aFrom, const KC_Vector3f& aTo);

  // The cell of a world point; false when x or z is negative or lies past
  // the map's last cell.
  static bool WorldToCell(const SYCO_Map& aMap, const KC_Vector3f& aPoint, int aCellOut[2]);

private:
  struct CellRect
  {
    int myX0, myZ0, myX1, myZ1;
  };
  bool CornersToCells(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, CellRect& aRectOut) const;
  void CopyHeights(const CellRect& aRect, float* someHeights) const;
  void ClassifyCells(int aPathType, const CellRect& aRect, const float* someHeights, float aWaterLevel);
  void CloseDiagonalGaps(const CellRect& aRect);
  // Sets every cell of value aLone whose eight neighbours all hold the other
  // value to that value.
  void FlipLoneCells(const CellRect& aRect, unsigned char aLone);
  unsigned char CellOrBlocked(int aCellX, int aCellZ) const;

  unsigned char* myByteMap;
  const SYCO_Map* myMap;
  int myWidth;
  int myHeight;
};
