/*
 * Checks a map's 513 x 513 height grid, light, playable area, ray hits, tile flags and invisible
 * ground, and how the editor saves and reloads the heights. Each test compiles a small map
 * document into the fixture's name space, creates the map from that instance and, where files or
 * tiles matter, puts an editor on top of it. The map and the editor each register themselves as
 * the current instance, so a test holds one of each and TearDown must delete both. Saved files are
 * read back as raw bytes or by numpy, so the file layout is checked without the map's own loader.
 */
#include "zavedmap.h"

#include "kc_imagefactory.h"
#include "mapeditor.h"
#include "velmcompiler.h"
#include "velmnamespace.h"
#include "velmtype.h"
#include "velmtypemanager.h"
#include "zaveddatabase.h"
#include "zavedheightmapfile.h"
#include "zavedproblemhandler.h"
#include "../data/zaveddatabase_fixture.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
  // Two parallel families of types: MapData holds a ZavedLight, OtherMapData a SunLight with the
  // same members and defaults, so a test can change the light's type without changing its values.
  // Defaults matter here, as most tests compile an empty body and rely on them.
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

CLASS SunLight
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
}

CLASS OtherEnvironment
{
	SunLight myDirectionalLight
	DECIMAL myWaterLevel 4.5
}

CLASS Tile
{
	NUMBER myIsTileWithSubTilesFlag 0
}

SCRIPTCLASS Tiles
{
	Tile
}

CLASS PlacedProp
{
	TEXT myType
}

SCRIPTCLASS PlacedProps
{
	PlacedProp
}

CLASS MapData
{
	Environment myEnvironment
	FILE myHeightMapFile
	Tiles myMapTiles
	PlacedProps myProps
}

CLASS OtherMapData
{
	OtherEnvironment myEnvironment
	FILE myHeightMapFile
}
)";

  class ZavedMapTest : public testing::Test
  {
  protected:
    void SetUp() override
    {
      // The factory is created once and left standing by TearDown, so later tests in the process
      // find it already there.
      if (!KC_ImageFactory::GetInstance())
        KC_ImageFactory::Create();
      // A new handler for each test keeps HasProblem from seeing problems of an earlier one.
      ASSERT_TRUE(ZavedProblemHandler::Create());
      std::ofstream(myDir.File("map.velmtype")) << locTypes;
      // SaveHeightmap("testmap") puts HeightMap.raw in this folder when the editor is given "maps"
      // as its base.
      std::filesystem::create_directories(myDir.File("maps/testmap"));
    }
    void TearDown() override
    {
      // The editor goes before the map it was created with. Either pointer may still be null, when
      // a test made no editor or its creation failed, and deleting null does nothing.
      delete myEditor;
      delete myMap;
      ZavedProblemHandler::Destroy();
    }

    // The map data instance "myMapData" of a document of that body.
    VelmType* MapData(const std::string& aBody, const char* aType = "MapData")
    {
      // The stream is a temporary that closes at the end of this statement, so the document is
      // complete on disk before the compiler reads it.
      std::ofstream(myDir.File("mapdata.velm")) << "INCLUDE map.velmtype\n\n" << aType << " myMapData\n{\n"
                                                 << aBody << "}\n";
      // The document and its INCLUDE are named relative to the temporary folder, so the working
      // directory moves there for the compile and is put back before any check can fail.
      const std::filesystem::path locOld = std::filesystem::current_path();
      std::filesystem::current_path(myDir.Path());
      const bool locCompiled = VelmCompiler::Compile(mySpace, "mapdata.velm", &myTypes, nullptr);
      std::filesystem::current_path(locOld);
      // EXPECT, not ASSERT: a fatal check returns without a value, which a function returning a
      // pointer cannot do.
      EXPECT_TRUE(locCompiled);
      return mySpace.FindInstance("myMapData", true);
    }

    void CreateFlat()
    {
      // An empty body names no height file and leaves every other member at its default.
      myMap = ZavedMap::Create(MapData(""), nullptr);
      ASSERT_NE(myMap, nullptr);
    }

    std::string Numpy(const std::string& aScript)
    {
      // The script is saved as check.py in the temporary folder, so it can derive the paths of its
      // data files from sys.argv[0].
      std::ofstream(myDir.File("check.py")) << "import numpy as np, sys\n" << aScript;
      // Starting at -1 makes the check below fail if no exit status is ever written.
      int locStatus = -1;
      const std::string locOut = ZavRunCommand("/usr/bin/python3 " + myDir.File("check.py") + " 2>&1", &locStatus);
      EXPECT_EQ(locStatus, 0) << locOut;
      return locOut;
    }

    bool HasProblem(int anOperation, int aReason)
    {
      // Both numbers must match in the same problem; an operation from one and a reason from
      // another do not count.
      for (ZavedProblem* locProblem : ZavedProblemHandler::GetInstance()->GetProblems(0))
        if (locProblem->myOperation == anOperation && locProblem->myReason == aReason)
          return true;
      return false;
    }

    ZavTempDir myDir;
    // The name space and types are members, so they are destroyed only after TearDown has deleted
    // the map and editor built from their data.
    VelmNameSpace mySpace;
    VelmTypeManager myTypes;
    ZavedMap* myMap = nullptr;
    MapEditor* myEditor = nullptr;
  };
}

TEST_F(ZavedMapTest, WithoutAHeightFileTheMapIsFlat)
{
  CreateFlat();
  EXPECT_EQ(SYCO_Map::GetInstance(), myMap);
  EXPECT_EQ(myMap->GetHeightMapSize().x, 513);
  EXPECT_EQ(myMap->GetHeightMapSize().z, 513);
  // The area counts samples, not gaps: 513 * 3 = 1539 units, although the last sample lies at 512
  // * 3 = 1536.
  EXPECT_FLOAT_EQ(myMap->GetSampleAreaSize().x, 1539.0f);
  EXPECT_FLOAT_EQ(myMap->GetSampleAreaSize().z, 1539.0f);
  for (int i = 0; i < 513 * 513; ++i)
    ASSERT_EQ(myMap->GetHeightMap()[i], 0) << i;
  // The water level is the default of the Environment type, as the body is empty.
  EXPECT_FLOAT_EQ(myMap->GetWaterLevel(), 4.5f);
  // A second logical map cannot exist beside it.
  EXPECT_EQ(ZavedMap::Create(mySpace.FindInstance("myMapData", true), nullptr), nullptr);
  delete myMap;
  // Cleared so that TearDown does not delete the map a second time.
  myMap = nullptr;
  EXPECT_EQ(SYCO_Map::GetInstance(), nullptr);
}

TEST_F(ZavedMapTest, TheLightComesFromAZavedLight)
{
  // Colours are bytes scaled to 0..1: red 255 gives 1, green 51 gives 51 / 255 = 0.2, and blue,
  // not set, keeps its default 0.
  myMap = ZavedMap::Create(MapData("myEnvironment\n{\nmyDirectionalLight\n{\nmyColor\n{\nmyR 255\nmyG 51\n}\n}\n}\n"),
                           nullptr);
  ASSERT_NE(myMap, nullptr);
  ASSERT_EQ(myMap->GetNumLights(), 1);
  const SYCO_Map::Light* locLight = myMap->GetLight(0);
  EXPECT_FLOAT_EQ(locLight->myColor[0], 1.0f);
  EXPECT_FLOAT_EQ(locLight->myColor[1], 0.2f);
  EXPECT_FLOAT_EQ(locLight->myColor[2], 0.0f);
  // An empty overbright factor is 0.75.
  EXPECT_FLOAT_EQ(locLight->myOverbrightFactor, 0.75f);
  EXPECT_NEAR(locLight->myDirection.Length(), 1.0f, 1e-5f);
}

TEST_F(ZavedMapTest, ALightOfAnotherTypeFailsTheMap)
{
  // The capture must exist before the call whose errors it counts.
  ZavDebugCapture locCapture;
  EXPECT_EQ(ZavedMap::Create(MapData("", "OtherMapData"), nullptr), nullptr);
  EXPECT_EQ(SYCO_Map::GetInstance(), nullptr);
  EXPECT_EQ(locCapture.CountErrors("Failed to add directional light"), 1);
  EXPECT_TRUE(HasProblem(7, 51));
}

// One changed sample, read back by numpy from the file alone.
TEST_F(ZavedMapTest, HeightMapRawHasTheMirroredLayout)
{
  CreateFlat();
  myEditor = MapEditor::Create(mySpace.FindInstance("myMapData", true), myMap, myDir.File("maps").c_str());
  ASSERT_NE(myEditor, nullptr);
  // The grid is indexed row * 513 + column, so this is row 10, column 20; the next line sets the
  // very last sample.
  myMap->GetHeightMapForEditing()[10 * 513 + 20] = 65535;
  myMap->GetHeightMapForEditing()[512 * 513 + 512] = 512;
  ASSERT_TRUE(myEditor->SaveHeightmap("testmap"));
  const std::string locPath = myDir.File("maps/testmap/HeightMap.raw");
  // 513 * 513 samples of two bytes each make 526338 bytes, with no room for a header.
  EXPECT_EQ(std::filesystem::file_size(locPath), 526338u);
  // Rows keep their order but each is mirrored: column k is stored at 512 - k, so column 20 lands
  // at 492 and column 512 at 0. The count of 2 shows that no other sample was written.
  const std::string locOut = Numpy("a = np.fromfile(sys.argv[0].replace('check.py', 'maps/testmap/HeightMap.raw'), "
                                   "dtype='<u2').reshape(513, 513)\n"
                                   "print(a[10, 512 - 20], a[512, 0], int((a != 0).sum()))\n");
  EXPECT_EQ(locOut, "65535 512 2\n");

  // Reloading gives the same grid; 65535 is 127.998 world units, 512 one.
  ASSERT_TRUE(myEditor->ReloadHeightmap(myMap, locPath.c_str()));
  EXPECT_EQ(myMap->GetHeightMap()[10 * 513 + 20], 65535);
  EXPECT_EQ(myMap->GetHeightMap()[512 * 513 + 512], 512);
  // World positions are sample indices times 3, x from the column and z from the row. The height
  // is the sample divided by 512: 65535 / 512 = 127.998.
  EXPECT_NEAR(myMap->GetY(20 * 3.0f, 10 * 3.0f, false, false), 127.998f, 1e-3f);
  EXPECT_NEAR(myMap->GetY(512 * 3.0f, 512 * 3.0f, false, false), 1.0f, 1e-5f);
}

TEST_F(ZavedMapTest, ARampRisingWithXFallsAlongTheFileRow)
{
  CreateFlat();
  // The highest value, 512 * 100 = 51200, still fits in 16 bits, so the ramp does not wrap.
  for (int r = 0; r < 513; ++r)
    for (int k = 0; k < 513; ++k)
      myMap->GetHeightMapForEditing()[r * 513 + k] = (uint16_t)(k * 100);
  const uint16_t* locExport = myMap->GetExportHeightmap();
  ASSERT_NE(locExport, nullptr);
  // The export is mirrored like the file: its first value is column 512 and its last is column 0.
  EXPECT_EQ(locExport[0], 51200);
  EXPECT_EQ(locExport[512], 0);
  ASSERT_TRUE(myMap->BuildInvisibleHeightmap(false));
  ASSERT_TRUE(myMap->SaveInvisibleHeightmap(myDir.File("invisible.raw").c_str()));
  myEditor = MapEditor::Create(mySpace.FindInstance("myMapData", true), myMap, myDir.File("maps").c_str());
  ASSERT_NE(myEditor, nullptr);
  ASSERT_TRUE(myEditor->SaveHeightmap("testmap"));
  // Without overrides the invisible map is the visible one, byte for byte.
  const std::string locVisible = ZavReadFile(myDir.File("maps/testmap/HeightMap.raw"));
  EXPECT_EQ(locVisible.size(), 526338u);
  EXPECT_TRUE(locVisible == ZavReadFile(myDir.File("invisible.raw")));
  // The low byte comes first: 51200 is 0xC800, stored as 00 C8. Without the casts a signed char
  // would turn C8 into a negative number and spoil the sum.
  EXPECT_EQ((uint8_t)locVisible[0] | ((uint8_t)locVisible[1] << 8), 51200);
}

TEST_F(ZavedMapTest, AFailedSaveKeepsTheOldFile)
{
  const std::string locDiskPath = myDir.File("small");
  // 800 * 1024 = 819200 bytes hold one height file of 526338 but not two, which would need
  // 1052676.
  ZavSmallDisk locDisk(locDiskPath, 800 * 1024);
  if (!locDisk.IsMounted())
    GTEST_SKIP() << "this process may not mount a small file system";
  // Made after the mount, so that the folder lies on the small disk and is not hidden beneath it.
  std::filesystem::create_directories(locDiskPath + "/testmap");
  CreateFlat();
  myEditor = MapEditor::Create(mySpace.FindInstance("myMapData", true), myMap, locDiskPath.c_str());
  ASSERT_NE(myEditor, nullptr);
  myMap->GetHeightMapForEditing()[0] = 1234;
  ASSERT_TRUE(myEditor->SaveHeightmap("testmap"));
  const std::string locOld = ZavReadFile(locDiskPath + "/testmap/HeightMap.raw");
  ASSERT_EQ(locOld.size(), 526338u);
  // The new file does not fit beside the old one.
  myMap->GetHeightMapForEditing()[0] = 4321;
  ZavDebugCapture locCapture;
  EXPECT_FALSE(myEditor->SaveHeightmap("testmap"));
  // The old bytes must survive whole: neither cut short nor mixed with the new height 4321.
  EXPECT_TRUE(ZavReadFile(locDiskPath + "/testmap/HeightMap.raw") == locOld);
  EXPECT_EQ(locCapture.CountErrors("Failed to write to file: "), 1);
  EXPECT_TRUE(HasProblem(13, 42));
}

TEST_F(ZavedMapTest, ASecondMapEditorIsRefused)
{
  CreateFlat();
  myEditor = MapEditor::Create(mySpace.FindInstance("myMapData", true), myMap, myDir.File("maps").c_str());
  ASSERT_NE(myEditor, nullptr);
  ZavDebugCapture locCapture;
  EXPECT_EQ(MapEditor::Create(mySpace.FindInstance("myMapData", true), myMap, myDir.File("maps").c_str()), nullptr);
  EXPECT_EQ(locCapture.CountErrors("Already instantiated."), 1);
  EXPECT_TRUE(HasProblem(6, 38));
  // The refused attempt must not replace or clear the registered editor.
  EXPECT_EQ(MapEditor::GetInstance(), myEditor);
}

TEST_F(ZavedMapTest, AHeightTgaOfAnotherSizeIsRefusedAndTheHeightsStay)
{
  CreateFlat();
  // A marker that differs from both the flat 0 and the image's 200, so any overwriting of the grid
  // would show.
  myMap->GetHeightMapForEditing()[7] = 99;
  const std::string locTga = myDir.File("small.tga");
  int locStatus = -1;
  ZavRunCommand("/usr/bin/python3 -c \"from PIL import Image; Image.new('L', (100, 100), 200).save('" + locTga +
                  "')\"",
                &locStatus);
  ASSERT_EQ(locStatus, 0);
  ZavDebugCapture locCapture;
  EXPECT_FALSE(myMap->LoadHeightmap(locTga.c_str()));
  EXPECT_EQ(locCapture.CountErrors("100 x 100 samples"), 1);
  EXPECT_EQ(myMap->GetHeightMapSize().x, 513);
  EXPECT_EQ(myMap->GetHeightMap()[7], 99);
  EXPECT_FALSE(myMap->LoadHeightmap(myDir.File("missing.raw").c_str()));
  EXPECT_EQ(myMap->GetHeightMap()[7], 99);
}

TEST_F(ZavedMapTest, PlayableAreaDropsTheFraction)
{
  CreateFlat();
  // Units become samples by dividing by 3 and cutting off: 10 / 3 gives 3, and 1535.9 / 3 = 511.97
  // gives 511, while 1536 gives exactly 512.
  myMap->SetPlayableArea(3.0f, 10.0f, 1535.9f, 1536.0f);
  EXPECT_EQ(myMap->GetPlayfield().x0, 1);
  EXPECT_EQ(myMap->GetPlayfield().z0, 3);
  EXPECT_EQ(myMap->GetPlayfield().x1, 511);
  EXPECT_EQ(myMap->GetPlayfield().z1, 512);
}

// Segments over the flat ground: where they hit and which hits count.
TEST_F(ZavedMapTest, SegmentsHitTheGroundInsideTheGrid)
{
  CreateFlat();
  // The last sample lies at 1536, so 1537.5 and 1538 miss although they are within the 1539 of the
  // sample area; 1536 itself still hits. The slanted segment falls from 20 to -20 and crosses the
  // ground halfway, near x = 120.
  struct Case
  {
    const char* myWhat;
    KC_Vector3f myStart;
    KC_Vector3f myEnd;
    bool myHit;
  } const locCases[] = {
    {"too short", {300, 0, 300}, {300, 0.0000001f, 300}, false},
    {"ends at the ground", {300, 10, 300}, {300, 0, 300}, true},
    {"stays above", {300, 10, 300}, {600, 5, 300}, false},
    {"slanted down", {100, 20, 100}, {140, -20, 100}, true},
    {"past the last sample in x", {1537.5f, 10, 100}, {1537.5f, -10, 100}, false},
    {"past the last sample in z", {100, 10, 1538}, {100, -10, 1538}, false},
    {"at the last sample", {1536, 10, 1536}, {1536, -10, 1536}, true},
  };
  for (const Case& locCase : locCases)
  {
    SCOPED_TRACE(locCase.myWhat);
    KC_Vector3f locHit(-1, -1, -1);
    const bool locFound = myMap->IntersectSegment(locCase.myStart, locCase.myEnd, locHit, 0, 100000);
    EXPECT_EQ(locFound, locCase.myHit);
    if (locFound)
    {
      // The hit is found by stepping along the segment, so it may lie slightly off the exact
      // ground height.
      EXPECT_NEAR(locHit.y, 0.0f, 0.16f);
    }
  }
  KC_Vector3f locHit;
  // A vertical segment must keep its x and z exactly. 100 steps are enough for this drop of 10
  // units; the 3 allowed below are not.
  ASSERT_TRUE(myMap->IntersectSegment({300, 10, 300}, {300, 0, 300}, locHit, 0, 100));
  EXPECT_FLOAT_EQ(locHit.x, 300.0f);
  EXPECT_FLOAT_EQ(locHit.z, 300.0f);
  // Too few steps never reach the ground.
  EXPECT_FALSE(myMap->IntersectSegment({300, 10, 300}, {300, 0, 300}, locHit, 0, 3));
}

TEST_F(ZavedMapTest, TilesWithSubTilesFollowTheirFlag)
{
  // Tile a keeps the default flag 0 and tile b sets it, so records 0 and 1 differ only in that.
  myMap = ZavedMap::Create(MapData("myMapTiles\n{\nTile a\n{\n}\nTile b\n{\nmyIsTileWithSubTilesFlag 1\n}\n}\n"),
                           nullptr);
  ASSERT_NE(myMap, nullptr);
  myEditor = MapEditor::Create(mySpace.FindInstance("myMapData", true), myMap, myDir.File("maps").c_str());
  ASSERT_NE(myEditor, nullptr);
  EXPECT_FALSE(myEditor->IsTileWithSubTiles(0, 0));
  EXPECT_TRUE(myEditor->IsTileWithSubTiles(1, 0));
  // Beyond the array a tile is whole.
  EXPECT_FALSE(myEditor->IsTileWithSubTiles(7, 7));
  EXPECT_FALSE(myEditor->IsTileWithSubTiles(-1, 0));
}

namespace
{
  // The placed props the test hands the map.
  class TestProps : public ZavedMap::PropSource
  {
  public:
    void GetProps(KC_GrowingArray<ZavedMap::Prop>& anOut) override
    {
      // Props are added from the current list on each call, so replacing myProps changes what the
      // next build sees.
      for (const ZavedMap::Prop& locProp : myProps)
        anOut.Add(locProp);
    }
    std::vector<ZavedMap::Prop> myProps;
  };
}

TEST_F(ZavedMapTest, PropsWithGetYModelsRaiseTheInvisibleGroundAsTheNumpyModelSays)
{
  // The ramp model, its heights placed at (600, 10, 700) turned by 0.6
  // radians as the independent numpy reference computes them, and a
  // database whose types name it, a broken model or none.
  const std::string locSource = getenv("ZAV_TEST_SOURCE_DIR");
  int locStatus = -1;
  std::string locOut = ZavRunCommand("/usr/bin/python3 " + locSource + "/zav/sy_common/lwo_fixture.py " +
                                       myDir.Path() + " 2>&1", &locStatus);
  ASSERT_EQ(locStatus, 0) << locOut;
  // The first script leaves ramp.lwo in the temporary folder; this one reads it and writes
  // gety_heights.txt there, the table compared further down.
  locOut = ZavRunCommand("/usr/bin/python3 " + locSource + "/zav/sy_common/map/map_reference.py gety " +
                           myDir.Path() + " " + myDir.File("ramp.lwo") + " 600 10 700 0.6 2>&1",
                         &locStatus);
  ASSERT_EQ(locStatus, 0) << locOut;
  for (const ZavedDatabaseFixture::File& locFile : ZavedDatabaseFixture::ourFiles)
  {
    std::filesystem::create_directories(std::filesystem::path(myDir.File(locFile.myPath)).parent_path());
    std::string locText = locFile.myText;
    // Replacing zero characters inserts the text. If the searched line were absent, the position
    // would be out of range and replace would throw, so the patch cannot be skipped silently.
    if (std::string(locFile.myPath) == "xed/xprop.velmtype")
      locText.replace(locText.find("\tFILE mySlotFile\n"), 0, "\tFILE myGetYModel\n");
    // The last closing brace ends the list of types, so the two new ones are inserted just inside
    // it.
    if (std::string(locFile.myPath) == "database/propsdatabase.velm")
      locText.replace(locText.rfind('}'), 0,
                      "\tXPropType ramp\n\t{\n\t\tmyGetYModel \"" + myDir.File("ramp.lwo") +
                        "\"\n\t}\n\tXPropType broken\n\t{\n\t\tmyGetYModel \"" + myDir.File("nothing.lwo") +
                        "\"\n\t}\n");
    std::ofstream(myDir.File(locFile.myPath)) << locText;
  }
  const std::filesystem::path locOld = std::filesystem::current_path();
  std::filesystem::current_path(myDir.Path());
  std::unique_ptr<ZavedDatabase> locDatabase(ZavedDatabase::Create("database/hub.velm"));
  std::filesystem::current_path(locOld);
  ASSERT_NE(locDatabase, nullptr);
  // Four records for four cases: ramp has a readable model, house has none, ghost is no type in
  // the database, and broken names a file that does not exist. The tests below pick them by index
  // 0 to 3.
  VelmType* locData = MapData("\tmyProps\n\t{\n\t\tPlacedProp a\n\t\t{\n\t\t\tmyType ramp\n\t\t}\n"
                              "\t\tPlacedProp b\n\t\t{\n\t\t\tmyType house\n\t\t}\n"
                              "\t\tPlacedProp c\n\t\t{\n\t\t\tmyType ghost\n\t\t}\n"
                              "\t\tPlacedProp d\n\t\t{\n\t\t\tmyType broken\n\t\t}\n\t}\n");
  myMap = ZavedMap::Create(locData, locDatabase.get());
  ASSERT_NE(myMap, nullptr);
  VelmType* locProps = locData->FindMember("myProps");
  TestProps locPlaced;
  myMap->SetPropSource(&locPlaced);
  // The record supplies only the type; position and heading are passed beside it, as the document
  // holds neither.
  auto locProp = [&](int anIndex, const KC_Vector3f& aPosition, float aHeading) {
    ZavedMap::Prop locResult;
    locResult.myData = locProps->GetMember(anIndex);
    locResult.myPosition = aPosition;
    locResult.myHeading = aHeading;
    return locResult;
  };
  // The ramp, and a house whose type has no GetY model.
  locPlaced.myProps = {locProp(0, KC_Vector3f(600, 10, 700), 0.6f), locProp(1, KC_Vector3f(50, 0, 50), 0.0f)};
  ASSERT_TRUE(myMap->BuildInvisibleHeightmap(true));
  // Built again: the overrides are replaced, not doubled.
  ASSERT_TRUE(myMap->BuildInvisibleHeightmap(true));
  // Two props and two builds still give one override: the house adds nothing and the second build
  // starts afresh.
  EXPECT_EQ(myMap->GetNumHeightOverrides(), 1);
  EXPECT_EQ(myMap->GetNumGetYObjects(), 1);
  std::ifstream locTable(myDir.File("gety_heights.txt"));
  float x, z, locFound, locHeight;
  int locInside = 0, locRows = 0;
  while (locTable >> x >> z >> locFound >> locHeight)
  {
    ++locRows;
    // The flat ground is at 0: the ramp shows where it lies above it.
    const float locExpected = locFound != 0.0f && locHeight > 0.0f ? locHeight : 0.0f;
    // The last argument decides whether overrides count: with true the ramp raises the height,
    // with false the same point stays on the flat ground.
    EXPECT_NEAR(myMap->GetInvisibleY(x, z, false, true), locExpected, 1e-3f) << x << " " << z;
    EXPECT_FLOAT_EQ(myMap->GetInvisibleY(x, z, false, false), 0.0f);
    locInside += locExpected > 0.0f ? 1 : 0;
  }
  // Without this a missing or empty table would run the loop zero times and the test would pass
  // having compared nothing.
  EXPECT_EQ(locRows, 600);
  // Enough points must lie on the ramp, or the comparison would mostly be of zeros with zeros.
  EXPECT_GT(locInside, 50);
  // The samples stay the visible ones.
  for (int i = 0; i < 513 * 513; ++i)
    ASSERT_EQ(myMap->GetInvisibleHeightMapForEditing()[i], myMap->GetHeightMap()[i]) << i;

  // An unknown type or a model that cannot be read fails the build and
  // leaves no override behind.
  struct Case
  {
    const char* myName;
    int myProp;
    const char* myError;
  };
  const Case locCases[] = {
    {"an unknown type", 2, "ZavedMap::AddHeightOverrides(): missing type information for ghost"},
    {"a missing model", 3, "ZavedMap::AddHeightOverrides: error in script for myGetYModel ("},
  };
  for (const Case& c : locCases)
  {
    ZavDebugCapture locCapture;
    // The good ramp comes first, so an override can already have been added when the second prop
    // fails. The zero counts below therefore show that a failed build also discards what it had
    // gathered.
    locPlaced.myProps = {locProp(0, KC_Vector3f(600, 10, 700), 0.6f), locProp(c.myProp, KC_Vector3f(), 0.0f)};
    EXPECT_FALSE(myMap->BuildInvisibleHeightmap(true)) << c.myName;
    EXPECT_EQ(locCapture.CountErrors(c.myError), 1) << c.myName;
    EXPECT_EQ(myMap->GetNumHeightOverrides(), 0) << c.myName;
    EXPECT_EQ(myMap->GetNumGetYObjects(), 0) << c.myName;
  }
}
