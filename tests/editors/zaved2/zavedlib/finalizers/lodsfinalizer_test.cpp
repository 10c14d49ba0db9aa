// The terrain LOD and cube-map compile steps on the headless editor (record
// device): the LOD file as an independent reader walks it, split as the
// map's tiles say, made on the map editor's own renderer, and a folder that
// cannot take it; the cube map's blank
// faces from above the map centre, and every placed model's own visibility
// given back whether the render works or not.
#include "cubemapfinalizer.h"
#include "lodsfinalizer.h"

#include "map_renderer.h"
#include "mapeditor.h"
#include "mapsteps_fixture.h"
#include "zav_testutil.h"

#include <filesystem>

using namespace mapsteps;

namespace
{
  using LodsStepTest = TerrainStepTest;

  std::string locPython(const std::string& aScript)
  {
    int locStatus = -1;
    const std::string locOut = ZavRunCommand("/usr/bin/python3 -c '" + aScript + "' 2>&1", &locStatus);
    EXPECT_EQ(locStatus, 0) << locOut;
    return locOut;
  }

  const char* const locFaces[] = {"PZ", "PX", "NZ", "NX", "PY", "NY"};
}

TEST_F(LodsStepTest, TheLodFileFollowsTheTilesSplitsAndIsRecorded)
{
  VelmType* locTiles = myWorld->GetMapData()->FindMember("myMapTiles");
  ASSERT_NE(locTiles, nullptr);
  // The map's 8 x 8 tiles.
  for (int t = locTiles->GetNumMembers(); t < 64; ++t)
    ASSERT_NE(myWorld->GetVelmTypeManager().AddScriptClassMember(locTiles, "Tile", ("tile" + std::to_string(t)).c_str()),
              nullptr);
  ASSERT_EQ(locTiles->GetNumMembers(), 64);
  for (int t : {5, 36})
    ASSERT_TRUE(locTiles->GetMember(t)->FindMember("myIsTileWithSubTilesFlag")->Assign("1"));
  // A tiling the map data does not hold marks the renderer the step starts on.
  ASSERT_NE(myWorld->GetMapEditor()->GetMapRenderer(), nullptr);
  myWorld->GetMapEditor()->GetMapRenderer()->myDetailTileFactors[0] = 99.0f;
  LodsFinalizer locStep;
  locStep.SetWorld(myWorld);
  ProgressProbe locProgress;
  ASSERT_TRUE(locStep.Finalize("Demo", &locProgress)) << ZavedWorldFixture::Problems() << Errors();
  EXPECT_EQ(Member("myHeightmapLodsFile"), "maps/Demo/heightmaplods.dat");
  ASSERT_FALSE(locProgress.myRanges.empty());
  EXPECT_EQ(locProgress.myRanges[0], 65);
  EXPECT_EQ(locProgress.myTexts[0], "Generating heightmap lods...");
  EXPECT_EQ(locProgress.mySteps, 65);
  // The export used the map editor's own renderer; afterwards the map
  // editor's renderer is made anew from the map data, which names the file.
  ASSERT_NE(MapRenderer::GetInstance(), nullptr);
  EXPECT_EQ(MapRenderer::GetInstance(), myWorld->GetMapEditor()->GetMapRenderer());
  MapRendererLoadSettings locDescription;
  myWorld->GetMapEditor()->FillRendererDescription(locDescription, false);
  EXPECT_NE(locDescription.myDetailTileFactors[0], 99.0f);
  EXPECT_EQ(MapRenderer::GetInstance()->myDetailTileFactors[0], locDescription.myDetailTileFactors[0]);
  // Walked record by record: 64 tiles, four sub-records for the split ones,
  // full grids of 65 or 33 a side, and nothing left over.
  EXPECT_EQ(locPython("import struct\n"
                      "b=open(\"maps/Demo/heightmaplods.dat\",\"rb\").read()\n"
                      "o=20; subs=[]; sides=set()\n"
                      "def u(): \n"
                      " global o; v=struct.unpack_from(\"<I\",b,o)[0]; o+=4; return v\n"
                      "for t in range(64):\n"
                      " s=u(); subs.append(s)\n"
                      " for k in range(s):\n"
                      "  n=u(); u(); o+=2*n; sides.add(round(n**0.5))\n"
                      "  for l in range(2):\n"
                      "   c=u(); u(); o+=2*c\n"
                      "print(struct.unpack_from(\"<I\",b,0)[0], [t for t in range(64) if subs[t]==4],"
                      " sorted(set(subs)), sorted(sides), o==len(b))"),
            "2 [5, 36] [1, 4] [33, 65] True\n");
}

TEST_F(LodsStepTest, AnUnwritableLodFileFailsAndKeepsTheRecordedFile)
{
  ASSERT_TRUE(myWorld->GetMapData()->FindMember("myHeightmapLodsFile")->Assign("maps/Demo/old.dat"));
  // A folder where the file would go cannot be replaced by it.
  std::filesystem::create_directories("maps/Demo/heightmaplods.dat/keep");
  LodsFinalizer locStep;
  locStep.SetWorld(myWorld);
  EXPECT_FALSE(locStep.Finalize("Demo", nullptr));
  const std::vector<std::string> locErrors = Problems(1, 23, 46, 4);
  ASSERT_EQ(locErrors.size(), 1u) << ZavedWorldFixture::Problems() << Errors();
  EXPECT_NE(locErrors[0].find("Failed to save lods file 'maps/Demo/heightmaplods.dat'"), std::string::npos)
    << locErrors[0];
  EXPECT_EQ(Member("myHeightmapLodsFile"), "maps/Demo/old.dat");
  EXPECT_TRUE(std::filesystem::is_directory("maps/Demo/heightmaplods.dat/keep"));
  EXPECT_EQ(MapRenderer::GetInstance(), myWorld->GetMapEditor()->GetMapRenderer());
}

TEST_F(LodsStepTest, TheCubeMapHasBlankFacesAndGivesEveryModelItsVisibilityBack)
{
  // The eye: 25 above the ground at the exact centre of the 1536-unit map.
  const KC_Vector3f locEye = CubeMapFinalizer::GetEyePosition(*myWorld);
  EXPECT_EQ(locEye.x, 768.0f);
  EXPECT_EQ(locEye.z, 768.0f);
  EXPECT_FLOAT_EQ(locEye.y, myWorld->GetHeight(768.0f, 768.0f) + 25.0f);

  ProbeProp* locShown = AddProp("barn", "barn", KC_Vector3f(700, 0, 700));
  ProbeProp* locHidden = AddProp("shed", "shed", KC_Vector3f(720, 0, 700));
  ASSERT_NE(locShown, nullptr);
  ASSERT_NE(locHidden, nullptr);
  locHidden->SetVisible(false);
  CubeMapFinalizer locStep;
  locStep.SetWorld(myWorld);
  ProgressProbe locProgress;
  ASSERT_TRUE(locStep.Finalize("Demo", &locProgress)) << ZavedWorldFixture::Problems() << Errors();
  EXPECT_EQ(Member("myEnvironment.myMapEnvmap"), "maps/Demo/mapenvmap.cube");
  EXPECT_EQ(locProgress.myRanges, std::vector<int>{1});
  EXPECT_EQ(locProgress.mySteps, 1);
  for (const char* locFace : locFaces)
  {
    const std::string locFile = std::string("maps/Demo/mapenvmap_") + locFace + ".tga";
    ASSERT_TRUE(std::filesystem::exists(locFile)) << locFile;
    // 256 x 256, one colour throughout (the record device draws nothing).
    EXPECT_EQ(locPython("from PIL import Image\n"
                        "i=Image.open(\"" + locFile + "\"); print(i.size, len(set(i.getdata())))"),
              "(256, 256) 1\n")
      << locFile;
  }
  EXPECT_TRUE(locShown->IsVisible());
  EXPECT_FALSE(locHidden->IsVisible());
}

TEST_F(LodsStepTest, AFailedCubeMapRenderIsAnErrorAndTheModelsAreShownAgain)
{
  ProbeProp* locProp = AddProp("barn", "barn", KC_Vector3f(700, 0, 700));
  ASSERT_NE(locProp, nullptr);
  ASSERT_TRUE(myWorld->GetMapData()->FindMember("myEnvironment.myMapEnvmap")->Assign("maps/Demo/old.cube"));
  // A folder in the place of the first face.
  std::filesystem::create_directories("maps/Demo/mapenvmap_PZ.tga");
  CubeMapFinalizer locStep;
  locStep.SetWorld(myWorld);
  EXPECT_FALSE(locStep.Finalize("Demo", nullptr));
  EXPECT_EQ(Problems(1, 24, 85, 1).size(), 1u) << ZavedWorldFixture::Problems() << Errors();
  EXPECT_TRUE(locProp->IsVisible());
  EXPECT_EQ(Member("myEnvironment.myMapEnvmap"), "maps/Demo/old.cube");
}
