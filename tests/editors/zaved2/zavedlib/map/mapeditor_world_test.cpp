// The map editor inside the headless editor's world on the record device: a
// texture reload also gives the world's ground its colour data, automatic
// props and grass again, and a failed world step fails the reload with its
// problem; the facade hands edited detail tilings and channel mappings to
// the terrain renderer.
#include "mapeditor.h"

#include "../finalizers/mapsteps_fixture.h"
#include "map_renderer.h"
#include "zavedcommandworld.h"
#include "zavp_gameobject_ground.h"

#include <gtest/gtest.h>

#include <string>

using namespace mapsteps;

namespace
{
  // The map type with the detail tilings and mappings the terrain reads.
  class MapEditorWorldTest : public TerrainStepTest
  {
  protected:
    void PrepareFiles() override
    {
      TerrainStepTest::PrepareFiles();
      ASSERT_TRUE(ZavedWorldFixture::Patch(
        "editordata/zavmap.velmtype", "\tTiles myMapTiles\n",
        "\tTiles myMapTiles\n\tDECIMAL myDetailTexture1TileFactor 8\n\tDECIMAL myDetailTexture2TileFactor 8\n"
        "\tDECIMAL myDetailTexture3TileFactorX 1\n\tDECIMAL myDetailTexture3TileFactorY 1\n"
        "\tDECIMAL myDetailTexture3TileFactorZ 1\n\tDECIMAL myDetailTexture3TileFactorW 1\n"
        "\tNUMBER myHighendDetail3MappingX 0\n\tNUMBER myHighendDetail3MappingY 1\n"
        "\tNUMBER myHighendDetail3MappingZ 2\n\tNUMBER myHighendDetail3MappingW 0\n"));
    }
  };

  void locPython(const std::string& aScript)
  {
    int locStatus = -1;
    const std::string locOut = ZavRunCommand("/usr/bin/python3 -c '" + aScript + "' 2>&1", &locStatus);
    ASSERT_EQ(locStatus, 0) << locOut;
  }
}

TEST_F(MapEditorWorldTest, ATextureReloadGivesTheGroundItsColourMapAgain)
{
  MapEditor* locEditor = MapEditor::GetInstance();
  ASSERT_NE(locEditor, nullptr);
  ASSERT_NE(locEditor->GetMapRenderer(), nullptr);
  ZAVP_GameObject_Ground* locGround = ZAVP_GameObject_Ground::GetInstance();
  ASSERT_NE(locGround, nullptr);
  ASSERT_NE(locGround->GetWidth(), 16);
  // A colour map of 16 x 8 written by Pillow replaces the map's.
  locPython("from PIL import Image; Image.new(\"RGB\", (16, 8), (48, 96, 144)).save(\"maps/Demo/Colors.tga\")");
  ASSERT_TRUE(myWorld->GetMapData()->FindMember("myAutoPropColorMapFile")->Assign("maps/Demo/Colors.tga"));
  // The commands' and tools' way in: the world link.
  ZavedCommandWorld* locLink = ZavedCommandWorld::GetCurrent();
  ASSERT_NE(locLink, nullptr);
  locLink->ReloadMapTextures();
  EXPECT_NE(myWorld->myGroundColorMap, nullptr);
  EXPECT_EQ(locGround->GetWidth(), 16);
  EXPECT_EQ(locGround->GetColor(700.0f, 700.0f), 0xFF306090u);
  EXPECT_TRUE(locEditor->ReloadMapTextures());
  EXPECT_TRUE(Problems(1, 54, 1, 10).empty()) << ZavedWorldFixture::Problems();
}

TEST_F(MapEditorWorldTest, AFailedWorldStepFailsTheReloadWithItsProblem)
{
  struct Case
  {
    const char* myName;
    const char* myMember;
    const char* myValue;  // null: the member is removed
  };
  const Case locCases[] = {
    {"a colour map that cannot be read", "myAutoPropColorMapFile", "maps/Demo/NoSuchColors.tga"},
    {"no grass data", "myGrassData", nullptr},
  };
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.myName);
    ZavedProblemHandler::GetInstance()->ClearProblems(0);
    VelmType* locMember = myWorld->GetMapData()->FindMember(c.myMember);
    ASSERT_NE(locMember, nullptr);
    if (c.myValue)
      ASSERT_TRUE(locMember->Assign(c.myValue));
    else
      ASSERT_TRUE(myWorld->GetMapData()->DeleteMember(locMember));
    EXPECT_FALSE(MapEditor::GetInstance()->ReloadMapTextures());
    EXPECT_EQ(Problems(1, 54, 1, 10).size(), 1u) << ZavedWorldFixture::Problems();
  }
}

// Typing 2.5 as the second detail texture's tiling, then choosing channel
// mappings X 2, Y 0, Z 1, W 5.
TEST_F(MapEditorWorldTest, TheFacadeAppliesEditedTilingsAndMappingsToTheTerrain)
{
  MapRenderer* locRenderer = MapEditor::GetInstance()->GetMapRenderer();
  ASSERT_NE(locRenderer, nullptr);
  VelmType* locMapData = myWorld->GetMapData();
  ASSERT_TRUE(locMapData->FindMember("myDetailTexture2TileFactor")->Assign("2.5"));
  EXPECT_NE(locRenderer->myDetailTileFactors[1], 2.5f);
  EXPECT_TRUE(Facade()->ApplyDetailTextureTiling());
  EXPECT_EQ(locRenderer->myDetailTileFactors[1], 2.5f);

  const char* const locMembers[4] = {"myHighendDetail3MappingX", "myHighendDetail3MappingY",
                                     "myHighendDetail3MappingZ", "myHighendDetail3MappingW"};
  const char* const locValues[4] = {"2", "0", "1", "5"};
  for (int c = 0; c < 4; ++c)
    ASSERT_TRUE(locMapData->FindMember(locMembers[c])->Assign(locValues[c]));
  EXPECT_TRUE(Facade()->ApplyDetailTextureMapping());
  const float locExpected[3][4] = {{0, 1, 0, 0}, {0, 0, 1, 0}, {1, 0, 0, 0}};
  for (int k = 0; k < 3; ++k)
    for (int c = 0; c < 4; ++c)
      EXPECT_EQ(locRenderer->myDetail3Mapping[k][c], locExpected[k][c]) << k << " " << c;
}
