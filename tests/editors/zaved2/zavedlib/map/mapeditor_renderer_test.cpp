// The map editor's terrain renderer on the Direct3D 10 back end over the
// record device: the map editor stays the current map while the renderer it
// owns draws its heights, the load description taken from the map data
// ("<empty>" never reaching the renderer), megatexture tiles released and
// reloaded by generator column and row, the detail tiling and channel
// mapping of the third detail map, and the ground area the camera sees.
#include "mapeditor.h"

#include "kc_imagefactory.h"
#include "kr_error.h"
#include "kr_expvariabletable.h"
#include "kr_renderd3d10.h"
#include "kr_testrender.h"
#include "kr_texture.h"
#include "kr_view.h"
#include "map_renderer.h"
#include "velmcompiler.h"
#include "velmnamespace.h"
#include "velmtype.h"
#include "velmtypemanager.h"
#include "zavedmap.h"
#include "zavedproblemhandler.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
  const char* const locTypes = R"(CLASS Color
{
	NUMBER myR 0
	NUMBER myG 0
	NUMBER myB 0
}

CLASS ZavedLight
{
	DECIMAL myDirection 30
	DECIMAL myElevation 45
	Color myColor
	TEXT myOverbrightFactor
}

CLASS Environment
{
	ZavedLight myDirectionalLight
	DECIMAL myWaterLevel 4.5
	DECIMAL myHighendSpecularExponent 12
}

CLASS Tile
{
	NUMBER myIsTileWithSubTilesFlag 0
	FILE myTexture0
	FILE myTexture1
	FILE myTexture2
	FILE myTexture3
}

SCRIPTCLASS Tiles
{
	Tile
}

CLASS MapData
{
	Environment myEnvironment
	FILE myHeightMapFile
	Tiles myMapTiles
	FILE myDetailTextureFile
	FILE myDetailTextureFile2
	FILE myDetailTextureFile3
	FILE myDetailMapFile
	FILE myDetailMapFile2
	FILE myGroundSpecWeightMap
	FILE myGroundLowResTextureFile
	FILE myHighendDetailMapFile1
	FILE myHighendDetailMapFile2
	FILE myHighendDetailMapFile3
	FILE myHeightmapLodsFile
	DECIMAL myDetailTexture1TileFactor 4
	DECIMAL myDetailTexture2TileFactor 8
	DECIMAL myDetailTexture3TileFactorX 1
	DECIMAL myDetailTexture3TileFactorY 2
	DECIMAL myDetailTexture3TileFactorZ 3
	DECIMAL myDetailTexture3TileFactorW 5
	NUMBER myHighendDetail3MappingX 0
	NUMBER myHighendDetail3MappingY 1
	NUMBER myHighendDetail3MappingZ 2
	NUMBER myHighendDetail3MappingW 0
}
)";

  class RecordRender : public KR_RenderD3D10
  {
  public:
    static RecordRender* Make()
    {
      ourExternalWindowFlag = false;
      ourRenderWindow = nullptr;
      RecordRender* locRender = new RecordRender();
      ourInstance = locRender;
      KR_ExpVariableTable::Create();
      return locRender;
    }
  };

  // Tiles 0 (whole), 1 (split, two sub-tile files) and 2 (whole, no file);
  // the rest have no record.
  const char* const locMapData = R"(	myDetailTextureFile ground/detail1.tga
	myDetailTextureFile2 <empty>
	myHighendDetailMapFile1 ground/highend_weights1
	myGroundSpecWeightMap <empty>
	myMapTiles
	{
		Tile t0
		{
			myTexture0 ground/ProcTex0.tga
		}
		Tile t1
		{
			myIsTileWithSubTilesFlag 1
			myTexture0 ground/ProcTex1_0.tga
			myTexture1 <empty>
			myTexture3 ground/ProcTex1_3.tga
		}
		Tile t2
		{
			myTexture0 <empty>
		}
	}
)";

  class MapEditorRendererTest : public testing::Test
  {
  protected:
    void SetUp() override
    {
      myOldFolder = std::filesystem::current_path();
      const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
      const std::filesystem::path locData =
        std::filesystem::path(locSource ? locSource : ".") / ".." / "zav" / "sy_3d" / "data";
      std::filesystem::copy(locData, myDir.Path(), std::filesystem::copy_options::recursive);
      std::filesystem::current_path(myDir.Path());
      std::filesystem::create_directories(myDir.File("surfaces/textures"));
      std::filesystem::create_directories(myDir.File("ground"));
      ASSERT_TRUE(KR_WriteTga(myDir.File("surfaces/dummy.tga"), 4, 4, 32, std::vector<uint32_t>(16, 0xFFFFFFFFu)));
      ASSERT_TRUE(
        KR_WriteTga(myDir.File("surfaces/textures/gray.tga"), 4, 4, 32, std::vector<uint32_t>(16, 0xFF808080u)));
      for (const char* locTile : {"ProcTex0.tga", "ProcTex1_0.tga", "ProcTex1_3.tga"})
        ASSERT_TRUE(KR_WriteTga(myDir.File(std::string("ground/") + locTile), 8, 8, 32,
                                std::vector<uint32_t>(64, 0xFF406080u)));
      ASSERT_TRUE(KC_ImageFactory::Create());
      KR_Error::ResetForTest();
      KR_RenderD3D10::SetDeviceKind("record");
      KR_RenderSettings locSettings;
      locSettings.myWidth = 64;
      locSettings.myHeight = 48;
      locSettings.myColorDepth = 32;
      RecordRender* locRender = RecordRender::Make();
      ASSERT_TRUE(locRender->CreateD3D(nullptr));
      ASSERT_TRUE(locRender->Init(locSettings));
      ASSERT_TRUE(ZavedProblemHandler::Create());

      std::ofstream(myDir.File("map.velmtype")) << locTypes;
      std::ofstream(myDir.File("mapdata.velm")) << "INCLUDE map.velmtype\n\nMapData myMapData\n{\n"
                                                 << locMapData << "}\n";
      ASSERT_TRUE(VelmCompiler::Compile(mySpace, "mapdata.velm", &myTypes, nullptr));
      myData = mySpace.FindInstance("myMapData", true);
      myMap = ZavedMap::Create(myData, nullptr);
      ASSERT_NE(myMap, nullptr);
      myEditor = MapEditor::Create(myData, myMap, myDir.File("maps").c_str());
      ASSERT_NE(myEditor, nullptr);
    }
    void TearDown() override
    {
      delete myEditor;
      delete myMap;
      ZavedProblemHandler::Destroy();
      KR_Render::Destroy();
      KC_ImageFactory::Destroy();
      KR_Error::ResetForTest();
      std::filesystem::current_path(myOldFolder);
    }
    void Set(const char* aMember, const char* aValue) { ASSERT_TRUE(myData->FindMember(aMember)->Assign(aValue)); }

    ZavTempDir myDir;
    std::filesystem::path myOldFolder;
    VelmNameSpace mySpace;
    VelmTypeManager myTypes;
    VelmType* myData = nullptr;
    ZavedMap* myMap = nullptr;
    MapEditor* myEditor = nullptr;
  };
}

TEST_F(MapEditorRendererTest, TheEditorStaysTheCurrentMapWhileItsRendererDrawsItsHeights)
{
  MapRenderer* r = myEditor->GetMapRenderer();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(Map::ourInstance, myEditor);
  EXPECT_EQ(MapRenderer::GetInstance(), r);
  EXPECT_EQ(r->myMode, MapRenderer::MODE_EDITOR_LOWEND);
  EXPECT_EQ(r->myHeights, myMap->GetHeightMap());
  // Grid sample (row 70, column 130) is vertex (6, 2) of tile (column 2, row 1).
  myMap->GetHeightMapForEditing()[70 * 513 + 130] = 5120;
  const MapRendererVertex& v = r->myTiles[1 * 8 + 2].myLodVerts[0][6 * 65 + 2];
  const MapRendererVertex& locSlope = r->myTiles[1 * 8 + 2].myLodVerts[0][6 * 65 + 3];
  const uint32_t locFlatNormal = locSlope.myNormal;
  EXPECT_FLOAT_EQ(v.myY, 0.0f);
  myEditor->PushHeightmapToRenderer();
  EXPECT_FLOAT_EQ(v.myX, 390.0f);
  EXPECT_FLOAT_EQ(v.myZ, 210.0f);
  EXPECT_FLOAT_EQ(v.myY, 10.0f);
  EXPECT_FLOAT_EQ(r->myTiles[1 * 8 + 2].myMaxY, 10.0f);
  // Texture shading alone keeps the normals; with Gouraud shading shown the
  // next push rebuilds them (the bump's flank tilts).
  EXPECT_EQ(locSlope.myNormal, locFlatNormal);
  myEditor->SetGouraudShown(true);
  myEditor->PushHeightmapToRenderer();
  EXPECT_NE(locSlope.myNormal, locFlatNormal);

  // A new renderer in the high-end editor mode replaces the old one and
  // draws the same heights; the map editor is still the current map.
  ASSERT_TRUE(myEditor->CreateRenderer(true));
  r = myEditor->GetMapRenderer();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(MapRenderer::GetInstance(), r);
  EXPECT_EQ(Map::ourInstance, myEditor);
  EXPECT_EQ(r->myMode, MapRenderer::MODE_EDITOR_HIGHEND);
  EXPECT_FLOAT_EQ(r->myTiles[1 * 8 + 2].myLodVerts[0][6 * 65 + 2].myY, 10.0f);
  // Megatexture tiles of the map data came with it.
  EXPECT_NE(r->myMegaTextureTiles[0][0], nullptr);
  EXPECT_NE(r->myMegaTextureTiles[1][0], nullptr);
  EXPECT_NE(r->myMegaTextureTiles[1][3], nullptr);
  EXPECT_TRUE(r->myTiles[1].myHasSubTiles);
}

TEST_F(MapEditorRendererTest, TheDescriptionTakesTheMapDataAndNoEmptyFiles)
{
  for (const bool locHighEnd : {false, true})
  {
    SCOPED_TRACE(locHighEnd ? "high end" : "low end");
    MapRendererLoadSettings s;
    myEditor->FillRendererDescription(s, locHighEnd);
    EXPECT_EQ(s.myMode, locHighEnd ? 3 : 0);
    EXPECT_STREQ(s.myDetailTextureFiles[0].GetString(), "ground/detail1.tga");
    EXPECT_TRUE(s.myDetailTextureFiles[1].IsEmpty());
    EXPECT_TRUE(s.myDetailTextureFiles[2].IsEmpty());
    EXPECT_TRUE(s.mySpecularWeightMapFile.IsEmpty());
    EXPECT_STREQ(s.myHighendDetailMapFiles[0].GetString(), "ground/highend_weights1");
    const float locFactors[6] = {4, 8, 1, 2, 3, 5};
    for (int i = 0; i < 6; ++i)
      EXPECT_FLOAT_EQ(s.myDetailTileFactors[i], locFactors[i]) << i;
    const int locMappings[4] = {0, 1, 2, 0};
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(s.myDetail3Mappings[i], locMappings[i]) << i;
    EXPECT_FLOAT_EQ(s.myHighendSpecularExponent, 12.0f);
    // Whole tiles give their file, split tiles theirs, "<empty>" none.
    std::vector<std::string> locNames;
    for (const KC_String& n : s.myMegaTextureTileNames)
      locNames.push_back(n.GetString());
    EXPECT_EQ(locNames, (std::vector<std::string>{"ground/ProcTex0.tga", "ground/ProcTex1_0.tga",
                                                   "ground/ProcTex1_3.tga"}));
    ASSERT_EQ(s.myTilesWithSubTiles.Count(), 1);
    EXPECT_EQ(s.myTilesWithSubTiles[0], 1);
  }
}

// Generator column x, row y is tile 8 y + 7 - x.
TEST_F(MapEditorRendererTest, TilesAreReleasedAndReloadedByGeneratorColumnAndRow)
{
  MapRenderer* r = myEditor->GetMapRenderer();
  ASSERT_NE(r, nullptr);
  ASSERT_NE(r->myMegaTextureTiles[0][0], nullptr);
  ASSERT_NE(r->myMegaTextureTiles[1][3], nullptr);
  // Columns 6 and 7 of row 0 are tiles 1 and 0.
  myEditor->ReleaseTileTextures(6, 0, 2, 1);
  EXPECT_EQ(r->myMegaTextureTiles[0][0], nullptr);
  for (int s = 0; s < 4; ++s)
    EXPECT_EQ(r->myMegaTextureTiles[1][s], nullptr) << s;
  // Column 7 alone comes back; tile 1 stays released.
  myEditor->ReloadTiles(7, 0, 1, 1);
  EXPECT_NE(r->myMegaTextureTiles[0][0], nullptr);
  EXPECT_EQ(r->myMegaTextureTiles[1][0], nullptr);
  myEditor->ReloadTiles(6, 0, 1, 1);
  EXPECT_NE(r->myMegaTextureTiles[1][0], nullptr);
  EXPECT_EQ(r->myMegaTextureTiles[1][1], nullptr);
  EXPECT_NE(r->myMegaTextureTiles[1][3], nullptr);
  EXPECT_TRUE(r->myTiles[1].myHasSubTiles);
  // Tile 1 made whole in the map data drops its sub-tiles on reload.
  myData->FindMember("myMapTiles")->GetMember(1)->FindMember("myIsTileWithSubTilesFlag")->Assign("0");
  myEditor->ReloadTiles(6, 0, 1, 1);
  EXPECT_FALSE(r->myTiles[1].myHasSubTiles);
  // Tile 2 (no file), tile 63 (beyond the records) and rectangles off the
  // grid reload nothing and break nothing.
  myEditor->ReloadTiles(5, 0, 1, 1);
  myEditor->ReloadTiles(0, 7, 1, 1);
  myEditor->ReloadTiles(-2, -2, 20, 20);
  EXPECT_EQ(r->myMegaTextureTiles[2][0], nullptr);
  EXPECT_EQ(r->myMegaTextureTiles[63][0], nullptr);
  EXPECT_NE(r->myMegaTextureTiles[0][0], nullptr);
}

TEST_F(MapEditorRendererTest, DetailTilingAndTheThirdDetailMapsChannelsFollowTheMapData)
{
  MapRenderer* r = myEditor->GetMapRenderer();
  ASSERT_NE(r, nullptr);
  Set("myDetailTexture1TileFactor", "6.5");
  Set("myDetailTexture3TileFactorW", "0.25");
  EXPECT_TRUE(myEditor->SetDetailTextureTileFactors());
  const float locFactors[6] = {6.5f, 8, 1, 2, 3, 0.25f};
  for (int i = 0; i < 6; ++i)
    EXPECT_FLOAT_EQ(r->myDetailTileFactors[i], locFactors[i]) << i;
  struct Case
  {
    const char* myMappings[4];  // X, Y, Z, W
    float myExpected[3][4];     // source channel 0, 1, 2; components X, Y, Z, W
  };
  const Case locCases[] = {
    {{"0", "1", "2", "0"}, {{1, 0, 0, 1}, {0, 1, 0, 0}, {0, 0, 1, 0}}},
    {{"2", "2", "1", "1"}, {{0, 0, 0, 0}, {0, 0, 1, 1}, {1, 1, 0, 0}}},
    {{"3", "-1", "0", "2"}, {{0, 0, 1, 0}, {0, 0, 0, 0}, {0, 0, 0, 1}}},  // outside 0..2: no channel
  };
  static const char* const locMembers[4] = {"myHighendDetail3MappingX", "myHighendDetail3MappingY",
                                            "myHighendDetail3MappingZ", "myHighendDetail3MappingW"};
  for (const Case& c : locCases)
  {
    for (int i = 0; i < 4; ++i)
      Set(locMembers[i], c.myMappings[i]);
    EXPECT_TRUE(myEditor->SetHighendDetail3Mapping());
    for (int k = 0; k < 3; ++k)
      for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(r->myDetail3Mapping[k][i], c.myExpected[k][i]) << c.myMappings[0] << " " << k << " " << i;
  }
}

// A camera at (100, 50, 200) looking along +x, field of view 1.2, far 2000,
// 64 x 48 pixels: the far corners lie 2000 tan(0.6) = 1368.27 to either side.
TEST_F(MapEditorRendererTest, TheVisibleAreaSpansTheCameraAndItsFarCorners)
{
  KR_View locView(nullptr);
  KR_Camera& c = locView.myCamera;
  c.myMatrix = KC_Matrix44::Identity();
  const float locRows[4][3] = {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {100, 50, 200}};  // right, up, forward, position
  for (int r = 0; r < 4; ++r)
    for (int k = 0; k < 3; ++k)
      c.myMatrix(r, k) = locRows[r][k];
  c.myFov = 1.2f;
  c.SetNearFar(1.0f, 2000.0f);
  c.SetViewport(0, 0, 64, 48, 0.0f);
  KR_View* locOld = KR_View::ourCurrentView;
  KR_View::ourCurrentView = &locView;
  myEditor->UpdateVisibleBounds();
  KR_View::ourCurrentView = locOld;
  EXPECT_NEAR(myEditor->myVisibleMinX, 100.0f, 0.01f);
  EXPECT_NEAR(myEditor->myVisibleMaxX, 2100.0f, 0.01f);
  EXPECT_NEAR(myEditor->myVisibleMinZ, 200.0f - 1368.27f, 0.05f);
  EXPECT_NEAR(myEditor->myVisibleMaxZ, 200.0f + 1368.27f, 0.05f);
}
