// The navigation overlay of a hand-made compiled map: its meshes come from
// the navigation mesh manager, the open borders near the camera become
// ground lines (green with one triangle, blue with none, inner edges left
// out), and on the Direct3D 10 renderer over OpenGL 3.3 (off screen through
// EGL) the blocking polygons land in the tile images where Pillow's
// rasterisation puts them. The GPU tests skip where no GL 3.3 device exists.
#include "zavednavpathdrawer.h"

#include "kc_debug.h"
#include "kc_debuglistener.h"
#include "kc_image.h"
#include "kc_imagefactory.h"
#include "kr_renderd3d10.h"
#include "kr_rendersettings.h"
#include "mapeditor.h"
#include "velmcompiler.h"
#include "velmnamespace.h"
#include "velmtypemanager.h"
#include "zav_gl33render.h"
#include "zav_gltest.h"
#include "zav_testutil.h"
#include "zavedmap.h"
#include "zavedproblemhandler.h"
#include "zavo_edge.h"
#include "zavo_edge_container.h"
#include "zavo_edgepolygon.h"
#include "zavo_navmeshmanager.h"
#include "zavo_triangle_container.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
  // A closed outline: the last point joins back to the first. Each point is a ground position,
  // with z held in the vector's y.
  typedef std::vector<KC_Vector2f> Outline;

  // A mesh of the given polygons written to a mesh file.
  bool WriteMesh(const std::string& aPath, const std::vector<Outline>& somePolygons)
  {
    // The mesh is handed a pointer to this container, so the container is declared first and
    // destroyed last.
    ZAVO_Edge_Container locEdges(true, 20);
    ZAVO_Triangle_Container locMesh(&locEdges, true, 5);
    for (const Outline& o : somePolygons)
    {
      std::vector<ZAVO_Edge*> e;
      // The modulo closes the outline: for a triangle, i = 2 joins o[2] to o[0]. The two walkable
      // triangles ask for their common side in opposite directions, (110, 110)-(100, 100) and
      // (100, 100)-(110, 110), and must get one edge, or the side would count as two open borders.
      for (size_t i = 0; i < o.size(); ++i)
        e.push_back(locEdges.GetOrCreateEdge(o[i], o[(i + 1) % o.size()]));
      // The pointer is not kept here: Write can reach the polygon only through the mesh passed to
      // the constructor.
      new ZAVO_EdgePolygon(e.data(), (int)e.size(), &locMesh, true);
    }
    return locMesh.Write(aPath.c_str());
  }

  // Gathers the error text printed during its own lifetime, so a test makes one just before the
  // call whose message it wants to read.
  class ErrorText : public KC_DebugListener
  {
  public:
    ErrorText() { KC_Debug::AddErrorListener(this); }
    ~ErrorText() override { KC_Debug::RemoveErrorListener(this); }
    void Print(const char* aText) override { myText += aText ? aText : ""; }
    std::string myText;
  };

  // Walkable: two triangles sharing the edge (100, 100)-(110, 110). Blocking
  // for path type 0: a triangle and a pentagon inside tile (1, 2); none for
  // path type 1.
  const std::vector<Outline> locWalkable = {{{100, 100}, {110, 100}, {110, 110}}, {{100, 100}, {110, 110}, {100, 110}}};
  // Tiles are 192 units wide, so tile (1, 2) spans x 192 to 384 and z 384 to 576. These points
  // stay within x 200 to 375 and z 400 to 530.
  const std::vector<Outline> locBlocking = {{{200, 400}, {300, 420}, {230, 500}},
                                            {{320, 450}, {360, 440}, {375, 480}, {350, 530}, {315, 500}}};

  // Gives each test a working folder with a small compiled map. File numbers start at 1 and path
  // types at 0, so type 0 uses the test_path1 pair, .p3f walkable and .p3b blocking.
  class NavPathDrawerTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      myOldFolder = std::filesystem::current_path();
      std::filesystem::current_path(myDir.Path());
      std::filesystem::create_directories("maps/test");
      ASSERT_TRUE(WriteMesh("maps/test/test_path1.p3f", locWalkable));
      ASSERT_TRUE(WriteMesh("maps/test/test_path1.p3b", locBlocking));
      ASSERT_TRUE(WriteMesh("maps/test/test_path2.p3f", locWalkable));
      // An empty list still writes a mesh file, so path type 1 counts as compiled but blocks
      // nothing.
      ASSERT_TRUE(WriteMesh("maps/test/test_path2.p3b", {}));
    }
    void TearDown() override
    {
      ZAVO_NavMeshManager::Destroy();
      std::filesystem::current_path(myOldFolder);
    }
    ZavTempDir myDir;
    std::filesystem::path myOldFolder;
  };

  // The Direct3D 10 renderer on an off-screen gl33 device.
  class NavPathDrawerGl33Test : public NavPathDrawerTest
  {
  protected:
    void SetUp() override
    {
      std::string locReason;
      if (!ZavHasGl33Device(&locReason))
        GTEST_SKIP() << "No OpenGL 3.3 device: " << locReason;
      NavPathDrawerTest::SetUp();
      ASSERT_TRUE(KC_ImageFactory::Create());
      // The device kind is static state that outlives the renderer: it is set before CreateD3D
      // makes the device, and TearDown resets it for later tests.
      KR_RenderD3D10::SetDeviceKind("gl33");
      KR_RenderSettings locSettings;
      locSettings.myWidth = 64;
      locSettings.myHeight = 64;
      locSettings.myColorDepth = 32;
      locSettings.myStencilBuffer = true;
      ZavGl33Render* locRender = ZavGl33Render::Make();
      ASSERT_TRUE(locRender->CreateD3D(nullptr));
      ASSERT_TRUE(locRender->Init(locSettings));
      myStartedFlag = true;
    }
    void TearDown() override
    {
      if (myStartedFlag)
      {
        KR_Render::Destroy();
        KR_RenderD3D10::SetDeviceKind(nullptr);
        KC_ImageFactory::Destroy();
      }
      NavPathDrawerTest::TearDown();
    }
    // Pillow's verdict on a tile rendered over the rectangle.
    static std::string Check(const KC_Image& aTile, float anX, float aZ, float aWidth, float aHeight, int* aStatus)
    {
      // The temporary stream closes at the end of the statement, so the bytes are written out
      // before the script opens the file. The same holds for tile.json.
      std::ofstream(std::string("tile.raw"), std::ios::binary)
        .write(reinterpret_cast<const char*>(aTile.GetData()), (std::streamsize)aTile.GetDataSize());
      std::string locJson = "{\"x\": " + std::to_string(anX) + ", \"z\": " + std::to_string(aZ) +
                            ", \"w\": " + std::to_string(aWidth) + ", \"h\": " + std::to_string(aHeight) +
                            ", \"polygons\": [";
      for (size_t p = 0; p < locBlocking.size(); ++p)
      {
        // Each polygon becomes a nested array such as [[200.000000, 400.000000], [300.000000,
        // 420.000000], ...], with z as the second number.
        locJson += p ? ", [" : "[";
        for (size_t i = 0; i < locBlocking[p].size(); ++i)
          locJson += (i ? ", [" : "[") + std::to_string(locBlocking[p][i].x) + ", " +
                     std::to_string(locBlocking[p][i].y) + "]";
        locJson += "]";
      }
      std::ofstream("tile.json") << locJson << "]}";
      // Error output is folded into the returned text, so a failing check prints the script's own
      // message.
      return ZavRunCommand("/usr/bin/python3 " + std::string(getenv("ZAV_TEST_SOURCE_DIR")) +
                             "/editors/zaved2/zavedlib/tools/pathmap/navtile_check.py tile.raw tile.json 2>&1",
                           aStatus);
    }
    bool myStartedFlag = false;
  };
}

TEST_F(NavPathDrawerTest, AMissingPathTypeIsRefusedWithAReason)
{
  // SetUp writes path types 0 and 1, so these values lie just below the range, just past it and
  // far beyond it.
  for (int locType : {-1, 2, 7})
  {
    ErrorText locErrors;
    ZavedNavPathDrawer locDrawer(locType);
    EXPECT_FALSE(locDrawer.Init("maps/test")) << locType;
    EXPECT_NE(locErrors.myText.find("the map has 2 compiled path types"), std::string::npos) << locErrors.myText;
  }
}

TEST_F(NavPathDrawerTest, OpenBordersNearTheCameraBecomeGroundLines)
{
  ZavedNavPathDrawer locDrawer(0);
  ASSERT_TRUE(locDrawer.Init("maps/test/"));
  // Two lone edges without triangles: the first starts far from the mesh
  // and ends beside it, the second starts beside it.
  ZAVO_Edge_Container* locEdges = ZAVO_NavMeshManager::GetInstance()->GetWalkableMesh(0)->GetEdgeContainer();
  // An edge counts by the distance of its start alone. From the first camera, at (105, 105), this
  // edge ends about 7 units away but starts 495 away and is left out. From (600, 500) it starts
  // 400 away and counts, while the other one starts about 625 away and does not, though its end is
  // only about 412 away.
  locEdges->GetOrCreateEdge(KC_Vector2f(600, 100), KC_Vector2f(110, 100));
  locEdges->GetOrCreateEdge(KC_Vector2f(120, 100), KC_Vector2f(700, 100));
  struct Row
  {
    const char* myName;
    KC_Vector3f myCamera;
    int myGreen, myBlue;
  } locRows[] = {
    {"at the mesh: its four outer edges and the lone edge starting there", {105, 300, 105}, 4, 1},
    {"near the start of the other lone edge only", {600, 50, 500}, 0, 1},
    {"far from everything", {1500, 50, 1500}, 0, 0},
  };
  for (const Row& r : locRows)
  {
    KC_GrowingArray<ZavedNavPathDrawer::EdgeLine> locLines(8, 8, true);
    locDrawer.CollectEdgeLines(r.myCamera, locLines);
    int locGreen = 0, locBlue = 0;
    for (int i = 0; i < locLines.Count(); ++i)
    {
      const ZavedNavPathDrawer::EdgeLine& l = locLines[i];
      locGreen += l.myColor == 0x8000FF00u;
      locBlue += l.myColor == 0x800000FFu;
      // Lifted 5 above the flat ground of no map, pulled in by 2 % at both ends.
      EXPECT_FLOAT_EQ(l.myFrom.y, 5.0f);
      EXPECT_FLOAT_EQ(l.myTo.y, 5.0f);
      const float locLength = (l.myTo - l.myFrom).Length();
      // Losing 2 % at both ends leaves 96 %: a mesh side of 10 becomes 9.6, and the lone edges of
      // 490 and 580 become 470.4 and 556.8. The shared diagonal would come out near 13.6 and match
      // none of them.
      EXPECT_TRUE(std::fabs(locLength - 9.6f) < 1e-3f || std::fabs(locLength - 490.0f * 0.96f) < 1e-2f ||
                  std::fabs(locLength - 580.0f * 0.96f) < 1e-2f)
        << r.myName << ": " << locLength;
    }
    EXPECT_EQ(locGreen, r.myGreen) << r.myName;
    EXPECT_EQ(locBlue, r.myBlue) << r.myName;
    // Catches lines of a third colour, which neither counter sees.
    EXPECT_EQ(locLines.Count(), r.myGreen + r.myBlue) << r.myName;
  }
}

TEST_F(NavPathDrawerGl33Test, TilesShowTheBlockingPolygonsWherePillowPutsThem)
{
  ZavedNavPathDrawer locDrawer(0);
  ASSERT_TRUE(locDrawer.Init("maps/test/"));
  // The tile holding both polygons, and a rectangle of another shape.
  struct Row
  {
    // The scale follows the rectangle: 512 pixels over 192 units give about 2.67 pixels per unit,
    // over 300 units about 1.71. Both rectangles contain both polygons whole.
    float x, z, w, h;
  } locRows[] = {{192, 384, 192, 192}, {150, 380, 300, 300}};
  for (const Row& r : locRows)
  {
    // The caller owns the returned image, unlike those from GetTileImage, which stay with the
    // drawer.
    KC_Image* locTile = locDrawer.RenderTile(r.x, r.z, r.w, r.h);
    ASSERT_NE(locTile, nullptr);
    EXPECT_EQ(locTile->GetWidth(), 512u);
    EXPECT_EQ(locTile->GetHeight(), 512u);
    EXPECT_EQ(locTile->GetBitDepth(), 32u);
    // Starts as a failure, so a command that never reports a status cannot pass.
    int locStatus = -1;
    const std::string locOutput = Check(*locTile, r.x, r.z, r.w, r.h, &locStatus);
    EXPECT_EQ(locStatus, 0) << locOutput;
    delete locTile;
  }
}

TEST_F(NavPathDrawerGl33Test, TheOverlayHasOneMirroredImagePerTile)
{
  ZavedNavPathDrawer locDrawer(0);
  ASSERT_TRUE(locDrawer.Init("maps/test/"));
  locDrawer.BuildOverlay();
  int locPainted = 0;
  for (int t = 0; t < ZavedNavPathDrawer::NUM_TILES; ++t)
  {
    const KC_Image* locImage = locDrawer.GetTileImage(t, 0);
    ASSERT_NE(locImage, nullptr) << t;
    EXPECT_EQ(locImage->GetWidth(), 512u);
    for (int q = 1; q < ZavedNavPathDrawer::NUM_QUARTERS; ++q)
      EXPECT_EQ(locDrawer.GetTileImage(t, q), nullptr);
    const unsigned char* p = locImage->GetData();
    bool locAny = false;
    for (int i = 0; i < locImage->GetDataSize() && !locAny; ++i)
      locAny = p[i] != 0;
    locPainted += locAny;
  }
  // Only tile (1, 2) holds blocking polygons.
  EXPECT_EQ(locPainted, 1);
  // Tiles are numbered row by row, eight to a row, so (1, 2) is 1 + 8 * 2 = 17. The overlay image
  // is mirrored left to right; a copy is flipped back because the check expects the unmirrored
  // layout and the drawer's own image is const.
  KC_Image* locFlipped = KC_Image::CreateImage(*locDrawer.GetTileImage(1 + 8 * 2, 0));
  ASSERT_NE(locFlipped, nullptr);
  ASSERT_TRUE(locFlipped->FlipHorizontal());
  int locStatus = -1;
  const std::string locOutput = Check(*locFlipped, 192, 384, 192, 192, &locStatus);
  EXPECT_EQ(locStatus, 0) << locOutput;
  delete locFlipped;
}

TEST_F(NavPathDrawerGl33Test, AnEmptyBlockingMeshGivesTransparentTiles)
{
  ZavedNavPathDrawer locDrawer(1);
  ASSERT_TRUE(locDrawer.Init("maps/test/"));
  // The same rectangle shows polygons for path type 0, so zero bytes here come from the empty mesh
  // and not from the place.
  KC_Image* locTile = locDrawer.RenderTile(192, 384, 192, 192);
  ASSERT_NE(locTile, nullptr);
  int locNonZero = 0;
  for (int i = 0; i < locTile->GetDataSize(); ++i)
    locNonZero += locTile->GetData()[i] != 0;
  EXPECT_EQ(locNonZero, 0);
  delete locTile;
}

TEST_F(NavPathDrawerGl33Test, ATileWithSubTilesGetsFourQuarters)
{
  // Map data whose tile (1, 2), index 17, has sub-tiles.
  std::string locTiles;
  // Tiles take their index from their order, so 18 entries are needed to reach index 17. The
  // others keep the class default of 0 and stay whole.
  for (int t = 0; t < 18; ++t)
    locTiles += "\tTile t" + std::to_string(t) + "\n\t{\n" + (t == 17 ? "\t\tmyIsTileWithSubTilesFlag 1\n" : "") +
                "\t}\n";
  std::ofstream("map.velmtype")
    << "CLASS Color\n{\n\tNUMBER myR 0\n\tNUMBER myG 0\n\tNUMBER myB 0\n}\n"
    << "CLASS ZavedLight\n{\n\tDECIMAL myDirection 30\n\tDECIMAL myElevation 45\n\tColor myColor\n"
    << "\tTEXT myOverbrightFactor\n}\n"
    << "CLASS Environment\n{\n\tZavedLight myDirectionalLight\n\tDECIMAL myWaterLevel 4.5\n}\n"
    << "CLASS Tile\n{\n\tNUMBER myIsTileWithSubTilesFlag 0\n}\nSCRIPTCLASS Tiles\n{\n\tTile\n}\n"
    << "CLASS MapData\n{\n\tEnvironment myEnvironment\n\tFILE myHeightMapFile\n\tTiles myMapTiles\n}\n";
  std::ofstream("map.velm") << "INCLUDE map.velmtype\n\nMapData myMapData\n{\nmyMapTiles\n{\n" << locTiles << "}\n}\n";
  // The map and the editor are built from instances found in this name space, so it is declared
  // before them and outlives both deletes at the end.
  VelmNameSpace locSpace;
  VelmTypeManager locTypes;
  ASSERT_TRUE(VelmCompiler::Compile(locSpace, "map.velm", &locTypes, nullptr));
  ASSERT_TRUE(ZavedProblemHandler::Create());
  ZavedMap* locMap = ZavedMap::Create(locSpace.FindInstance("myMapData", true), nullptr);
  ASSERT_NE(locMap, nullptr);
  MapEditor* locEditor = MapEditor::Create(locSpace.FindInstance("myMapData", true), locMap, "maps");
  ASSERT_NE(locEditor, nullptr);
  {
    // The inner block ends the drawer's life before the editor and the map are deleted.
    ZavedNavPathDrawer locDrawer(0);
    ASSERT_TRUE(locDrawer.Init("maps/test/"));
    locDrawer.BuildOverlay();
    // RenderTile gives the unmirrored picture, so it is flipped before it is compared with the
    // overlay's quarters.
    KC_Image* locWhole = locDrawer.RenderTile(192, 384, 192, 192);
    ASSERT_NE(locWhole, nullptr);
    ASSERT_TRUE(locWhole->FlipHorizontal());
    // Quarter q starts at column q % 2 and row q / 2 of the mirrored image, in steps of 256
    // pixels: q = 1 is at (256, 0), q = 2 at (0, 256).
    const unsigned locOrigins[4][2] = {{0, 0}, {256, 0}, {0, 256}, {256, 256}};
    for (int q = 0; q < 4; ++q)
    {
      const KC_Image* locQuarter = locDrawer.GetTileImage(17, q);
      ASSERT_NE(locQuarter, nullptr) << q;
      EXPECT_EQ(locQuarter->GetWidth(), 256u);
      EXPECT_EQ(locQuarter->GetHeight(), 256u);
      KC_Image* locExpected = locWhole->CreateSubImage(locOrigins[q][0], locOrigins[q][1], 256, 256);
      ASSERT_NE(locExpected, nullptr);
      // The match is byte for byte, so a quarter keeps the scale of the whole tile: its 256 pixels
      // cover 96 units.
      EXPECT_EQ(0, memcmp(locQuarter->GetData(), locExpected->GetData(), (size_t)locExpected->GetDataSize())) << q;
      delete locExpected;
    }
    delete locWhole;
    // The tile beside it is whole.
    ASSERT_NE(locDrawer.GetTileImage(16, 0), nullptr);
    EXPECT_EQ(locDrawer.GetTileImage(16, 0)->GetWidth(), 512u);
    EXPECT_EQ(locDrawer.GetTileImage(16, 1), nullptr);
  }
  // The editor was created with the map, so it goes first.
  delete locEditor;
  delete locMap;
  ZavedProblemHandler::Destroy();
}
