// The client's debug overlays on the terrain drawn through the 3D front end
// on the OpenGL 3.3 device (off-screen through EGL), seen from straight
// above a flat map: the colour map of "map.tga" around a cell, the forest
// outline and the navigation edges. Each picture is kept as a PNG file;
// debugdrawpixels.py works out from the same input where every cell, edge
// and line must lie and in which colour, and probes the picture there, one
// pixel either way. Skipped with the reason where the device cannot be had.
#include "kr_render.h"
#include "kr_renderlock.h"
#include "kr_view.h"
#include "kc_imagefactory.h"
#include "sy3d_gl33front.h"
#include "sy3d_render.h"
#include "syco_map.h"
#include "syp_mapdrawercontainer.h"
#include "zavo_edge.h"
#include "zavo_edge_container.h"
#include "zavp_gl33picture.h"
#include "zavp_navpathdrawer.h"
#include "zav_testutil.h"
#include "zav_gltest.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace
{
  enum { W = 640, H = 480 };

  class FlatMap : public SYCO_Map
  {
  public:
    FlatMap()
    {
      myHeightMapSize = SizeI{513, 513};
      ourInstance = this;
    }
    ~FlatMap() override { ourInstance = nullptr; }
  };

  float locFlatGround(float, float) { return 0.0f; }

  class DebugDrawersGl33 : public ::testing::Test
  {
  protected:
    static void SetUpTestSuite() { KC_ImageFactory::Create(); }
    void TearDown() override
    {
      SY3D_Render::SetGroundHeightSource(nullptr);
      KR_View::ourCurrentView = nullptr;
    }

    // Draws one frame seen from aHeight above (x, z) with aDraw, keeps it as
    // <name>.png in the test's temporary folder and runs the check of aMode
    // over it with the case's own lines of JSON (without braces).
    void DrawAndCheck(const char* aName, const char* aMode, float anX, float aHeight, float aZ,
                      const std::function<void(SY3D_Render*)>& aDraw, const std::string& aCase)
    {
      SY3D_Render* locFront = myGl33.Front();
      SY3D_Render::SetGroundHeightSource(&locFlatGround);
      KR_Render* locRender = KR_Render::GetInstance();
      KR_Camera locCamera;
      ZavpLookDown(locCamera, anX, aHeight, aZ, W, H);
      locFront->GetMainCamera() = locCamera;
      KR_View locView(nullptr);
      locView.myCamera = locCamera;
      std::vector<uint32_t> locPixels(size_t(W) * H);
      {
        KR_RenderLock locLock;
        ASSERT_TRUE(locRender->BeginDraw(true));
        locRender->Clear(nullptr, 7, 0xFF000000, 1.0f, 0);
        locView.MakeCurrent();
        locView.BeginFrame(false, 0);
        aDraw(locFront);
        locFront->RenderDebugBatches();
        ASSERT_TRUE(locRender->DumpScreenTemp(locPixels.data(), true));
        locView.EndFrame(false);
        locRender->EndDraw();
      }
      const std::string locPicture = myDir.File(std::string(aName) + ".ppm");
      ZavpWritePpm(locPicture, locPixels, W, H);
      const std::string locCase = myDir.File(std::string(aName) + ".json");
      std::ofstream(locCase) << "{\"view\": " << ZavpMatrixJson(locView.myViewMatrix)
                             << ", \"projection\": " << ZavpMatrixJson(locView.myCamera.myRenderProjection) << ", "
                             << aCase << "}";
      std::string locOutput;
      const int locStatus =
        ZavpRunPictureCheck("debug/debugdrawpixels.py",
                            {aMode, locCase, locPicture, testing::TempDir() + "debugdrawers_" + aName + ".png"},
                            &locOutput);
      EXPECT_EQ(0, locStatus) << locOutput;
    }

    ZavTempDir myDir;
    FlatMap myMap;
    Sy3dGl33Front myGl33;
  };
}

TEST_F(DebugDrawersGl33, TheColorMapCoversThe32By32CellsAroundTheCell)
{
  SY3D_START_GL33(myGl33, W, H, true);
  const std::string locMapPath = myDir.File("map.tga");
  std::string locOutput;
  ASSERT_EQ(0, ZavpRunPictureCheck("debug/debugdrawpixels.py", {"colormap", locMapPath, "513", "513"}, &locOutput))
    << locOutput;
  SYP_MapDrawerContainer locContainer;
  ASSERT_TRUE(locContainer.Init(locMapPath.c_str()));
  ASSERT_TRUE(locContainer.HasAIMapDrawer());
  locContainer.SetMode(SYP_MapDrawerContainer::MODE_AI_MAP);
  // x 300.5, z 150.2 lies in cell (100, 50).
  const float locPosition[3] = {300.5f, 0.0f, 150.2f};
  locContainer.SetPosition(locPosition);
  DrawAndCheck("aimap", "aimap", 300.0f, 140.0f, 150.0f, [&](SY3D_Render* r) { locContainer.Draw(r); },
               "\"map\": \"" + locMapPath + "\", \"position\": [300.5, 0.0, 150.2]");
}

TEST_F(DebugDrawersGl33, TheForestOutlineRunsRedAlongEveryForestBorder)
{
  SY3D_START_GL33(myGl33, W, H, true);
  // Forest (65 and more) in a 4 x 3 block, an L and a single cell; 64 is
  // open. Rows of 512 bytes.
  std::vector<uint8_t> locForest(512 * 512, 0);
  auto locSet = [&](int i, int j, uint8_t v) { locForest[size_t(j) * 512 + size_t(i)] = v; };
  for (int j = 4; j <= 6; ++j)
    for (int i = 4; i <= 7; ++i)
      locSet(i, j, 65);
  for (int i = 12; i <= 15; ++i)
    locSet(i, 12, 200);
  for (int j = 9; j <= 11; ++j)
    locSet(15, j, 255);
  locSet(6, 14, 90);
  locSet(9, 8, 64);
  SYP_MapDrawerContainer locContainer;
  locContainer.SetForestMap(locForest.data(), 512);
  locContainer.SetMode(SYP_MapDrawerContainer::MODE_FOREST_OUTLINE);
  std::string locCells;
  for (int j = 0; j < 20; ++j)
    for (int i = 0; i < 20; ++i)
      locCells += std::string(locCells.empty() ? "" : ", ") + std::to_string(locForest[size_t(j) * 512 + size_t(i)]);
  DrawAndCheck("outline", "outline", 28.5f, 70.0f, 28.5f, [&](SY3D_Render* r) { locContainer.Draw(r); },
               "\"forest\": [" + locCells + "], \"side\": 20");
}

namespace
{
  // Stands in for the triangles beside an edge: only their number counts.
  int locSomeTriangle = 0;
}

TEST_F(DebugDrawersGl33, NavigationEdgesShowTheirKindInColourAndWidth)
{
  SY3D_START_GL33(myGl33, W, H, true);
  ZAVO_Edge_Container locFree(false, 20), locBlocking(false, 20);
  struct Edge
  {
    bool myBlocking;
    float myX0, myZ0, myX1, myZ1;
    int myTriangles;
    bool myCut;
  } locEdges[] = {
    {false, 0, 0, 10, 0, 2, true},      {false, 0, 1.5f, 10, 1.5f, 2, false}, {false, 0, 3, 10, 3, 1, false},
    {false, 10, 4.5f, 0, 4.5f, 0, false}, {true, 0, 6, 10, 6, 2, true},       {true, 0, 7.5f, 10, 7.5f, 0, false},
  };
  std::vector<ZAVO_Edge*> locMade;
  std::string locCase;
  for (const Edge& e : locEdges)
  {
    ZAVO_Edge* locEdge = new ZAVO_Edge(KC_Vector2f(e.myX0, e.myZ0), KC_Vector2f(e.myX1, e.myZ1),
                                       e.myBlocking ? &locBlocking : &locFree, true);
    for (int t = 0; t < e.myTriangles; ++t)
      locEdge->myPolygons[t] = reinterpret_cast<ZAVO_EdgeTriangle*>(&locSomeTriangle);
    locEdge->myCutMark = e.myCut;
    locMade.push_back(locEdge);
    char locLine[160];
    snprintf(locLine, sizeof(locLine), "%s{\"blocking\": %s, \"from\": [%g, %g], \"to\": [%g, %g], \"triangles\": %d, \"cut\": %s}",
             locCase.empty() ? "" : ", ", e.myBlocking ? "true" : "false", e.myX0, e.myZ0, e.myX1, e.myZ1,
             e.myTriangles, e.myCut ? "true" : "false");
    locCase += locLine;
  }
  ASSERT_EQ(4, locFree.GetEdgeCount());
  ZAVP_NavPathDrawer locDrawer(&locFree, &locBlocking);
  DrawAndCheck("navpaths", "navpaths", 5.0f, 20.0f, 3.75f,
               [&](SY3D_Render* r) { locDrawer.Draw(r, SYP_MapCell{0, 0}); }, "\"edges\": [" + locCase + "]");
  for (ZAVO_Edge* locEdge : locMade)
    locEdge->myPolygons[0] = locEdge->myPolygons[1] = nullptr;
}
