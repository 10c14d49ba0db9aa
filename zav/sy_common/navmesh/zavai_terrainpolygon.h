// One terrain area of the navigation-mesh builder: the cells of equal
// terrain value found by flood fill, the midpoints of its border sides, its
// outline after chaining and simplification, and the outline's triangles.
#pragma once

#include "kc_growingarray.h"
#include "kc_vector2f.h"
#include "kc_vector3f.h"

struct ZAVAI_CellCoordinate
{
  int x;
  int z;
  bool operator==(const ZAVAI_CellCoordinate& anOther) const { return x == anOther.x && z == anOther.z; }
};

class ZAVAI_TerrainPolygon
{
public:
  ZAVAI_TerrainPolygon()
  {
    // The lists filled by appending take their first 10000 slots at the
    // first append; the cell list, which the flood fill writes through its
    // buffer, has them from the start.
    myBorderPoints.Init(0, 10000, false);
    myOutsideCells.Init(0, 10000, false);
    myCells.Init(10000, 10000, false);
    myVertices.Init(0, 10000, false);
    myTriangleIndices.Init(0, 10000, false);
    myTerrainValue = 0;
  }

  KC_GrowingArray<KC_Vector2f> myBorderPoints;
  KC_GrowingArray<ZAVAI_CellCoordinate> myOutsideCells;
  KC_GrowingArray<ZAVAI_CellCoordinate> myCells;
  KC_GrowingArray<KC_Vector3f> myVertices;
  KC_GrowingArray<int> myTriangleIndices;
  int myTerrainValue;
};
