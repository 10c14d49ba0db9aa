/*
 * Keeps two rectangles per cell, a fixed square and bounds that only grow from it, so SetSquare
 * must run before GrowBounds.
 */
#include "za3d_maskgridcell.h"

ZA3D_MaskGridCell::ZA3D_MaskGridCell()
  : myBounds{0.0f, 0.0f, 0.0f, 0.0f}, mySquare{0.0f, 0.0f, 0.0f, 0.0f}, myObjects(64, 32), mySecondObjects(64, 32),
    myNeighbours(8, 8)
{
}

void ZA3D_MaskGridCell::SetSquare(float aMinX, float aMinZ, float aMaxX, float aMaxZ)
{
  mySquare[0] = myBounds[0] = aMinX;
  mySquare[1] = myBounds[1] = aMinZ;
  mySquare[2] = myBounds[2] = aMaxX;
  mySquare[3] = myBounds[3] = aMaxZ;
}

void ZA3D_MaskGridCell::GrowBounds(float anX, float, float aZ, float aRadius)
{
  // A circle of radius 10 at x = 5 moves a minimum of 0 to -5; one wholly inside changes nothing.
  if (anX - aRadius < myBounds[0])
    myBounds[0] = anX - aRadius;
  if (aZ - aRadius < myBounds[1])
    myBounds[1] = aZ - aRadius;
  if (anX + aRadius > myBounds[2])
    myBounds[2] = anX + aRadius;
  if (aZ + aRadius > myBounds[3])
    myBounds[3] = aZ + aRadius;
}
