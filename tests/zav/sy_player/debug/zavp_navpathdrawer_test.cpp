/*
 * Draws a set of hand-made edges through the path drawer and compares the debug vertices that
 * reach the renderer. The edges sit in two containers, free and blocking, and differ in triangle
 * count, cut mark and distance. The drawer fills the debug batches of a render double, which joins
 * them into one list of four vertices per drawn edge. The map and render doubles register
 * themselves as the global instances, so they must exist before the drawing.
 */
#include "zavp_navpathdrawer.h"

#include "kr_renderdummy.h"
#include "kr_rendersettings.h"
#include "sy3d_render.h"
#include "syco_map.h"
#include "syp_mapdrawer.h"
#include "zavo_edge.h"
#include "zavo_edge_container.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
  class TestMap : public SYCO_Map
  {
  public:
    TestMap()
    {
      myHeightMapSize = SizeI{513, 513};
      ourInstance = this;
    }
    ~TestMap() override { ourInstance = nullptr; }
  };

  struct DebugRender : SY3D_Render
  {
    DebugRender() { ourInstance = this; }
    ~DebugRender() override { ourInstance = nullptr; }
    std::vector<SY3D_DebugVertex> Vertices() const
    {
      std::vector<SY3D_DebugVertex> locOut;
      // Joins the batches in their order, so the test can find edge i at vertex 4 * i however the
      // batches were split.
      for (int b = 0; b < GetNumDebugBatches(false); ++b)
      {
        const SY3D_DebugBatch& locBatch = GetDebugBatch(false, b);
        locOut.insert(locOut.end(), locBatch.myVertices, locBatch.myVertices + locBatch.myNumVertices);
      }
      return locOut;
    }
  };

  // Stands in for the triangles beside an edge: only their number counts here.
  int locSomeTriangle = 0;
}

TEST(ZAVP_NavPathDrawerTest, EdgesAreColouredByTheirTrianglesAndMarks)
{
  KR_RenderSettings locSettings;
  ASSERT_TRUE(KR_RenderDummy::Create(locSettings));
  TestMap locMap;
  {
    // The inner block ends the render double and the containers before KR_Render::Destroy is
    // called.
    DebugRender locRender;
    ZAVO_Edge_Container locFree(false, 20), locBlocking(false, 20);
    struct Edge
    {
      ZAVO_Edge_Container* myContainer;
      KC_Vector2f myStart, myEnd;
      int myTriangles;
      bool myCut;
    } locEdges[] = {
      {&locFree, {0, 0}, {100, 0}, 2, true},       // white, 0.5
      {&locFree, {0, 10}, {100, 10}, 2, false},    // grey, 0.5
      {&locFree, {0, 20}, {100, 20}, 1, false},    // green, 0.3
      {&locFree, {0, 30}, {100, 30}, 0, false},    // blue, 0.3
      {&locFree, {450, 0}, {0, 40}, 2, false},     // starts 450 away: not drawn
      {&locBlocking, {0, 50}, {100, 50}, 2, true},   // red
      {&locBlocking, {0, 60}, {100, 60}, 0, false},  // dark red
      {&locBlocking, {0, 449}, {0, 460}, 0, false},  // starts just inside
    };
    std::vector<ZAVO_Edge*> locMade;
    for (const Edge& e : locEdges)
    {
      ZAVO_Edge* locEdge = new ZAVO_Edge(e.myStart, e.myEnd, e.myContainer, true);
      for (int t = 0; t < e.myTriangles; ++t)
        locEdge->myPolygons[t] = reinterpret_cast<ZAVO_EdgeTriangle*>(&locSomeTriangle);
      // The mark counts together with two triangles: of the free edges having both, the marked one
      // is white and the other grey.
      locEdge->myCutMark = e.myCut;
      locMade.push_back(locEdge);
    }
    // The constructor entered the edges into their container; the far one is counted too, as
    // distance matters just for drawing.
    ASSERT_EQ(locFree.GetEdgeCount(), 5);
    ZAVP_NavPathDrawer locDrawer(&locFree, &locBlocking);
    locDrawer.Draw(&locRender, SYP_MapCell{0, 0});
    const std::vector<SY3D_DebugVertex> locVertices = locRender.Vertices();
    // In drawing order, free edges before blocking ones, without the edge that starts 450 away.
    // Its other end is near, so it is the start that decides.
    const uint32_t locColors[] = {0x80FFFFFFu, 0x80C8C8C8u, 0x8000FF00u, 0x800000FFu, 0x80FF0000u, 0x80C80000u,
                                  0x80C80000u};
    ASSERT_EQ(locVertices.size(), 7u * 4u);
    for (size_t i = 0; i < 7; ++i)
    {
      float locMinX = 1e9f, locMaxX = -1e9f;
      for (size_t k = 0; k < 4; ++k)
      {
        const SY3D_DebugVertex& v = locVertices[4 * i + k];
        EXPECT_EQ(v.myColor, locColors[i]) << i;
        EXPECT_NEAR(v.y, 5.0f, 0.6f) << i;
        locMinX = std::min(locMinX, v.x);
        locMaxX = std::max(locMaxX, v.x);
      }
      // Both ends pulled in by 2 % of the edge.
      if (i < 6)
      {
        // For an edge of length 100, 2 % is 2 units, so x runs from 2 to 98. The seventh edge runs
        // along the other axis and is left out.
        EXPECT_NEAR(locMinX, 2.0f, 0.6f) << i;
        EXPECT_NEAR(locMaxX, 98.0f, 0.6f) << i;
      }
    }
    // The made-up triangle addresses are taken out before the containers go, so that no clean-up
    // can follow them.
    for (ZAVO_Edge* locEdge : locMade)
      locEdge->myPolygons[0] = locEdge->myPolygons[1] = nullptr;
  }
  KR_Render::Destroy();
}
