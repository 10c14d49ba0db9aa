// The free and blocking navigation meshes of one path type as lines on the
// ground near the camera: free edges between two triangles grey (white where
// an obstacle cut the mesh), border edges green, loose edges blue; blocking
// edges red.
#pragma once

class SY3D_Render;
class ZAVO_Edge_Container;
struct SYP_MapCell;

class ZAVP_NavPathDrawer
{
public:
  static constexpr float VIEW_DISTANCE = 450.0f;
  static constexpr float END_SHRINK = 0.02f;
  static constexpr float LIFT = 5.0f;

  // Neither edge set is owned.
  ZAVP_NavPathDrawer(ZAVO_Edge_Container* aFreeEdges, ZAVO_Edge_Container* aBlockingEdges);
  virtual ~ZAVP_NavPathDrawer() {}
  virtual void Draw(SY3D_Render* aRender, const SYP_MapCell& aCell);

private:
  ZAVO_Edge_Container* myFreeEdges;
  ZAVO_Edge_Container* myBlockingEdges;
};
