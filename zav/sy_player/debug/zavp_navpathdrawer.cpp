/*
 * Draws navigation mesh edges as camera-facing lines laid over the terrain. The constructor keeps
 * the two edge sets, and Draw walks the free set first and the blocking set second, choosing width
 * and colour by an edge's polygon count and cut mark. Both passes go through one helper, which
 * drops far edges and lifts the rest above the map's height. Nothing is kept between calls, so
 * changed sets show at the next Draw.
 */
#include "zavp_navpathdrawer.h"

#include "kc_vector2f.h"
#include "kc_vector3f.h"
#include "sy3d_render.h"
#include "syco_map.h"
#include "zavo_edge.h"
#include "zavo_edge_container.h"

#include <cmath>

ZAVP_NavPathDrawer::ZAVP_NavPathDrawer(ZAVO_Edge_Container* aFreeEdges, ZAVO_Edge_Container* aBlockingEdges)
  : myFreeEdges(aFreeEdges), myBlockingEdges(aBlockingEdges)
{
}

namespace
{
  // Alpha is fixed at 0x80, about half opaque. Components must lie in 0 to 255, since a larger one
  // would spill into its neighbour's bits.
  uint32_t locColor(int aRed, int aGreen, int aBlue)
  {
    return 0x80000000u | ((uint32_t)aRed << 16) | ((uint32_t)aGreen << 8) | (uint32_t)aBlue;
  }

  // One edge shrunk by 2 % at each end, 5 units above the ground.
  void locDrawEdge(SY3D_Render& aRender, const SYCO_Map* aMap, const ZAVO_Edge& anEdge, const KC_Vector3f& aCamera,
                   float aWidth, uint32_t aColor)
  {
    const KC_Vector2f locStart = anEdge.GetFirstEndPoint(), locEnd = anEdge.GetSecondEndPoint();
    // The 2D point's y is the world's z. The distance is taken from the first end point, and the
    // camera's height does not count.
    const float dx = locStart.x - aCamera.x, dz = locStart.y - aCamera.z;
    if (std::sqrt(dx * dx + dz * dz) >= ZAVP_NavPathDrawer::VIEW_DISTANCE)
      return;
    const KC_Vector2f locStep = (locEnd - locStart) * ZAVP_NavPathDrawer::END_SHRINK;
    const KC_Vector2f a = locStart + locStep, b = locEnd - locStep;
    // Each end gets its own ground height, so the line follows a slope; without a map the ground
    // counts as 0.
    const float ya = (aMap ? aMap->GetY(a.x, a.y, true, true) : 0.0f) + ZAVP_NavPathDrawer::LIFT;
    const float yb = (aMap ? aMap->GetY(b.x, b.y, true, true) : 0.0f) + ZAVP_NavPathDrawer::LIFT;
    aRender.DrawCameraFacingLine(KC_Vector3f(a.x, ya, a.y), KC_Vector3f(b.x, yb, b.y), aWidth, aColor, aColor, false);
  }
}

void ZAVP_NavPathDrawer::Draw(SY3D_Render* aRender, const SYP_MapCell&)
{
  SY3D_Render* locRender = aRender ? aRender : SY3D_Render::GetInstance();
  if (!locRender)
    return;
  const KC_Vector3f locCamera = locRender->GetMainCamera().myMatrix.GetTranslation();
  const SYCO_Map* locMap = SYCO_Map::GetInstance();
  const int locFree = myFreeEdges ? myFreeEdges->GetEdgeCount() : 0;
  for (int i = 0; i < locFree; ++i)
  {
    const ZAVO_Edge* locEdge = myFreeEdges->GetEdge(i);
    if (!locEdge)
      continue;
    const int locTriangles = locEdge->GetPolygonCount();
    if (locTriangles == 2)
      locDrawEdge(*locRender, locMap, *locEdge, locCamera, 0.5f,
                  locEdge->myCutMark ? locColor(255, 255, 255) : locColor(200, 200, 200));
    else
      locDrawEdge(*locRender, locMap, *locEdge, locCamera, 0.3f,
                  locTriangles == 1 ? locColor(0, 255, 0) : locColor(0, 0, 255));
  }
  const int locBlocking = myBlockingEdges ? myBlockingEdges->GetEdgeCount() : 0;
  for (int i = 0; i < locBlocking; ++i)
    if (const ZAVO_Edge* locEdge = myBlockingEdges->GetEdge(i))
      locDrawEdge(*locRender, locMap, *locEdge, locCamera, 0.15f,
                  locEdge->myCutMark ? locColor(255, 0, 0) : locColor(200, 0, 0));
}
