// The interface of the overlays that draw per-cell information of the map
// on top of the terrain (path maps, height maps, debug maps). A map cell
// (column, row) covers world x 3c..3c+3 and z 3r..3r+3.
#pragma once

class SY3D_Render;

struct SYP_MapCell
{
  int myColumn;
  int myRow;
};

class SYP_MapDrawer
{
public:
  enum { CELL_SIZE = 3 };
  virtual ~SYP_MapDrawer() {}
  // aRender is the 3D render front end; drawers here do not use it.
  virtual void Draw(SY3D_Render* aRender, const SYP_MapCell& aCell) = 0;
};
