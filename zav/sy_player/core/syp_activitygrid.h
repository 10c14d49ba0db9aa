// The player's unit-activity grid: cells of a square of the x-z plane that
// remember until when something happened near them (a unit hit or attacked).
// Marking stamps the cells around a position with the game time + 5 seconds.
#pragma once

#include "kc_growingarray.h"
#include "kc_vector3f.h"

class SYP_ActivityGrid
{
public:
  static constexpr float ACTIVE_SECONDS = 5.0f;

  // The square from (aMinX, aMinZ) with aSize world units a side, in
  // aNumCells cells a side.
  SYP_ActivityGrid(float aMinX, float aMinZ, float aSize, int aNumCells);

  // Stamps the cells around aPosition within aRadius; nothing for a
  // position outside the grid.
  void Mark(const KC_Vector3f& aPosition, float aRadius);
  // The stamp of a cell (0 when never marked or outside).
  float GetStamp(int aColumn, int aRow) const;
  bool IsActive(int aColumn, int aRow, float aNow) const { return GetStamp(aColumn, aRow) > aNow; }
  int GetNumCells() const { return myNumCells; }
  float GetCellSize() const { return myCellSize; }

private:
  KC_GrowingArray<float> myStamps;
  float myMinX;
  float myMinZ;
  float myCellSize;
  int myNumCells;
};
