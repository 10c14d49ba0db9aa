// One terrain area of the navigation-mesh builder: the cells of equal
// terrain value found by flood fill, the midpoints of its border sides, its
// outline after chaining and simplification, and the outline's triangles.
#pragma once

#include "kc_growingarray.h"
#include "kc_vector2f.h"
#include "kc_vector3f.h"
#include "zavo_navpool.h"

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
    // buffer, has them from the start. A list that dies goes onto a shelf
    // of its kind, from which the thread's next area takes it.
    myBorderPoints.Init(0, 10000, false);
    myOutsideCells.Init(0, 10000, false);
    myCells.InitShelved(10000, 10000, 10000);
    myVertices.Init(0, 10000, false);
    myTriangleIndices.Init(0, 10000, false);
    myTerrainValue = 0;
  }
  ZAVAI_TerrainPolygon(const ZAVAI_TerrainPolygon&) = delete;
  ZAVAI_TerrainPolygon& operator=(const ZAVAI_TerrainPolygon&) = delete;

  // The lists of the areas that die with a builder wait for the next
  // builder's areas, a few of each kind (the cell lists, which grow with the
  // area, on a shelf of their own).
  static constexpr int LIST_SHELF = 8;
  static constexpr int CELL_LIST_SHELF = 4;
  ZAVO_ShelvedArray<KC_Vector2f, LIST_SHELF> myBorderPoints;
  ZAVO_ShelvedArray<ZAVAI_CellCoordinate, LIST_SHELF> myOutsideCells;
  ZAVO_ShelvedArray<ZAVAI_CellCoordinate, CELL_LIST_SHELF> myCells;
  ZAVO_ShelvedArray<KC_Vector3f, LIST_SHELF> myVertices;
  ZAVO_ShelvedArray<int, LIST_SHELF> myTriangleIndices;
  int myTerrainValue;
};
