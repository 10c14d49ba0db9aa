/*
 * Draws the part of the colour map around a cell as one terrain-following quad per map cell, using
 * the global renderer when none is passed.
 */
#include "syp_aimapdrawer.h"

#include "kc_vector3f.h"
#include "sy3d_render.h"
#include "syco_map.h"

SYP_AIMapDrawer::SYP_AIMapDrawer(const uint32_t* someColors, int aWidth, int aHeight)
  : myColors(someColors), myWidth(aWidth), myHeight(aHeight)
{
}

void SYP_AIMapDrawer::Draw(SY3D_Render* aRender, const SYP_MapCell& aCell)
{
  SY3D_Render* locRender = aRender ? aRender : SY3D_Render::GetInstance();
  const SYCO_Map* locMap = SYCO_Map::GetInstance();
  if (!locRender || !locMap || !myColors)
    return;
  const int c0 = aCell.myColumn - RADIUS, r0 = aCell.myRow - RADIUS;
  // Near an edge nothing is drawn, not a clipped part: with width 64, columns 16 to 47 pass.
  if (c0 < 0 || r0 < 0 || aCell.myColumn + RADIUS >= myWidth || aCell.myRow + RADIUS >= myHeight)
    return;
  // Neighbouring quads compute shared corners identically, so they meet without gaps.
  auto locCorner = [locMap](int aColumn, int aRow) {
    const float x = (float)(CELL_SIZE * aColumn), z = (float)(CELL_SIZE * aRow);
    return KC_Vector3f(x, locMap->GetInvisibleY(x, z, true, true) + LIFT, z);
  };
  for (int r = r0; r < r0 + 2 * RADIUS; ++r)
    for (int c = c0; c < c0 + 2 * RADIUS; ++c)
      locRender->DrawQuad(locCorner(c, r), locCorner(c + 1, r), locCorner(c + 1, r + 1), locCorner(c, r + 1),
                          myColors[(size_t)r * myWidth + c], false);
}
