// A colour map of one 32-bit colour per cell ("map.tga" of the map folder)
// as quads on the terrain in the 32 x 32 cells around a cell.
#pragma once

#include "syp_mapdrawer.h"

#include <cstdint>

class SYP_AIMapDrawer : public SYP_MapDrawer
{
public:
  enum { RADIUS = 16 };
  static constexpr float LIFT = 1.0f;

  // W x H colours in rows of W (0xAARRGGBB), not owned.
  SYP_AIMapDrawer(const uint32_t* someColors, int aWidth, int aHeight);
  void Draw(SY3D_Render* aRender, const SYP_MapCell& aCell) override;

private:
  const uint32_t* myColors;
  int myWidth;
  int myHeight;
};
