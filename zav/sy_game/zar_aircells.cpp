/*
 * Finds the run of NUM_SLOTS bytes that belongs to the cell under a world point, in one flat
 * vector laid out row after row; until Init has succeeded, GetAirCell gives null.
 */
#include "zar_aircells.h"

#include <cmath>

bool ZAR_AirCells::Init(int aCount, float anOriginX, float anOriginZ, float aCellWidth, float aCellDepth)
{
  if (aCount < 1 || !(aCellWidth > 0.0f) || !(aCellDepth > 0.0f) || !std::isfinite(aCellWidth) ||
      !std::isfinite(aCellDepth) || !std::isfinite(anOriginX) || !std::isfinite(anOriginZ))
    return false;
  myCount = aCount;
  myOriginX = anOriginX;
  myOriginZ = anOriginZ;
  myCellWidth = aCellWidth;
  myCellDepth = aCellDepth;
  // Assigning again frees every slot and may move the storage, so pointers from GetAirCell do not
  // survive another Init.
  mySlots.assign((size_t)aCount * (size_t)aCount * NUM_SLOTS, 0);
  return true;
}

uint8_t* ZAR_AirCells::GetAirCell(const KC_Vector3f& aPoint)
{
  if (myCount < 1)
    return nullptr;
  const float locColumn = (aPoint.x - myOriginX) / myCellWidth;
  const float locRow = (aPoint.z - myOriginZ) / myCellDepth;
  // Cut towards zero: -0.5 is column 0, as the cells are counted.
  if (!(locColumn > -1.0f) || !(locRow > -1.0f) || !(locColumn < (float)myCount) || !(locRow < (float)myCount))
    return nullptr;
  const int c = (int)locColumn;
  const int r = (int)locRow;
  if (c < 0 || r < 0 || c >= myCount || r >= myCount)
    return nullptr;
  // With 4 cells a side, column 1 of row 2 starts at (1 + 2 * 4) * 100 = byte 900.
  return &mySlots[((size_t)c + (size_t)r * (size_t)myCount) * NUM_SLOTS];
}
