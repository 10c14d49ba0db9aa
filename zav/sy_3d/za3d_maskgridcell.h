// One cell of the coarse grid into which the mask passes file objects by
// position, so that a ray only meets the objects around it: the cell's own
// square, the bounds grown by the circles of the objects filed in it, its
// objects and its neighbours. Objects stay their owners'.
#pragma once

#include "kc_growingarray.h"

class KR_MainObject;

struct ZA3D_MaskGridCell
{
  ZA3D_MaskGridCell();

  // Sets the fixed square and starts the bounds on it.
  void SetSquare(float aMinX, float aMinZ, float aMaxX, float aMaxZ);
  // Extends the bounds by the circle of aRadius around (anX, aZ); aY is not
  // used by a ground grid.
  void GrowBounds(float anX, float aY, float aZ, float aRadius);

  // Bounds and fixed square as min x, min z, max x, max z.
  float myBounds[4];
  float mySquare[4];
  KC_GrowingArray<KR_MainObject*> myObjects;
  KC_GrowingArray<KR_MainObject*> mySecondObjects;
  // The cells of the 3 x 3 block around this one inside the grid, itself
  // included (column offset outer, row offset inner).
  KC_GrowingArray<ZA3D_MaskGridCell*> myNeighbours;
};
