/*
 * Spreads activity over the cells of a square grid by storing, per cell, the game time until which
 * it counts as active. Nothing is cleared later: a stamp simply falls behind the clock, and a new
 * mark overwrites it with a later expiry.
 */
#include "syp_activitygrid.h"

#include "ki_time.h"

#include <cmath>

SYP_ActivityGrid::SYP_ActivityGrid(float aMinX, float aMinZ, float aSize, int aNumCells)
  : myStamps(aNumCells > 0 ? aNumCells * aNumCells : 1, 1)
  , myMinX(aMinX)
  , myMinZ(aMinZ)
  , myCellSize(aNumCells > 0 ? aSize / (float)aNumCells : aSize)
  , myNumCells(aNumCells > 0 ? aNumCells : 0)
{
  // A cell count of zero or less leaves an empty grid, which Mark and GetStamp both turn away
  // before indexing.
  myStamps.SetCount(myNumCells * myNumCells);
  for (float& locStamp : myStamps)
    locStamp = 0.0f;
}

void SYP_ActivityGrid::Mark(const KC_Vector3f& aPosition, float aRadius)
{
  if (myNumCells == 0 || !(myCellSize > 0.0f))
    return;
  const float locX = (aPosition.x - myMinX) / myCellSize;
  const float locZ = (aPosition.z - myMinZ) / myCellSize;
  // Written as a negated test so that a NaN coordinate is rejected as well.
  if (!(locX >= 0.0f && locZ >= 0.0f && locX < (float)myNumCells && locZ < (float)myNumCells))
    return;
  const int locColumn = (int)locX;
  const int locRow = (int)locZ;
  const int locK = (int)(aRadius / myCellSize);
  const int locM = (int)(aRadius / myCellSize);
  const float locStamp = KI_Time::ourCurrentTime + ACTIVE_SECONDS;
  for (int r = locRow - locM - 1; r <= locRow + locM; ++r)
  {
    if (r < 0 || r >= myNumCells)
      continue;
    for (int c = locColumn - locK - 1; c <= locColumn + locK; ++c)
      if (c >= 0 && c < myNumCells)
        myStamps[r * myNumCells + c] = locStamp;
  }
}

float SYP_ActivityGrid::GetStamp(int aColumn, int aRow) const
{
  if (aColumn < 0 || aRow < 0 || aColumn >= myNumCells || aRow >= myNumCells)
    return 0.0f;
  // Cells lie row by row: with 10 cells a side, column 3 of row 2 is index 23.
  return myStamps[aRow * myNumCells + aColumn];
}
