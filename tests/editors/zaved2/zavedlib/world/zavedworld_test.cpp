// The editor world on the headless editor: a new map's folder as the game
// and the independent readers see it (numpy for the height map, the
// navigation reader for the placeholder meshes, xmllint-free text checks for
// the documents), a second save that copies nothing and leaves the map
// document byte-identical, failures that keep the old files, and the pending
// copy rules.
#include "zavedworld.h"

#include "kf_file.h"
#include "mapeditor.h"
#include "velmtype.h"
#include "zavedmap.h"
#include "zavedworld_fixture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace
{
  class ZavedWorldTest : public testing::Test
  {
  protected:
    void SetUp() override
    {
      ASSERT_TRUE(myFixture.BuildWorld());
      ASSERT_TRUE(myFixture.StartEditor());
    }
    void TearDown() override
    {
      myWorld.reset();
      myFixture.StopEditor();
    }

    std::string MapValue(const char* aMember)
    {
      return VelmType::StripQuotes(myWorld->GetMapData()->GetMemberValue(aMember)).GetString();
    }

    static std::string Python(const std::string& aScript)
    {
      int locStatus = -1;
      const std::string locOut = ZavRunCommand("/usr/bin/python3 -c '" + aScript + "' 2>&1", &locStatus);
      EXPECT_EQ(locStatus, 0) << locOut;
      return locOut;
    }

    ZavedWorldFixture myFixture;
    std::unique_ptr<ZavedWorld> myWorld;
  };

  std::string locNavReader()
  {
    return (std::filesystem::path(__FILE__).parent_path() / "../../../../zav/sy_common/navmesh/navmesh_check.py")
      .lexically_normal()
      .string();
  }
}

TEST_F(ZavedWorldTest, ANewMapWritesItsFolderAndLoads)
{
  myWorld.reset(myFixture.NewWorld("Demo"));
  ASSERT_NE(myWorld, nullptr) << ZavedWorldFixture::Problems();
  for (const char* locFile : {"maps/Demo/Demo.velm", "maps/Demo/Demo.zek", "maps/Demo/Demo_SinglePlayerData.velm",
                              "cinematics/Demo/Demo_CinematicsData.velm", "maps/Demo/WaterMesh.txt",
                              "maps/Demo/python/server.py", "maps/Demo/python/client.py",
                              "maps/Demo/metadata/Demo_zaved_metadata.velm", "maps/Demo/Demo_LodsData.zek"})
    EXPECT_TRUE(std::filesystem::exists(locFile)) << locFile;
  EXPECT_EQ(ZavReadFile("maps/Demo/python/server.py"), "# server\n");
  // The height map reads as the default one, sample for sample.
  EXPECT_EQ(std::filesystem::file_size("maps/Demo/HeightMap.raw"), 526338u);
  EXPECT_EQ(Python("import numpy as n; a=n.fromfile(\"maps/Demo/HeightMap.raw\",\"<u2\").reshape(513,513); "
                   "r,c=n.indices((513,513)); print(a.shape, bool((a==(r*7+c*3)).all()))"),
            "(513, 513) True\n");
  EXPECT_EQ(ZavReadFile("maps/Demo/HeightMap.raw"), ZavReadFile("editordata/zaved/defaultdata/HeightMap.raw"));
  // The members name the map's own files.
  EXPECT_EQ(MapValue("myWaterData.myWaterMeshFile"), "maps/Demo/WaterMesh.txt");
  EXPECT_EQ(MapValue("mySinglePlayerDataFile"), "maps/Demo/Demo_SinglePlayerData.zek");
  EXPECT_EQ(MapValue("myPathFile1"), "maps/Demo/Demo_path1.p3f");
  EXPECT_EQ(MapValue("myPathBlockFile4"), "maps/Demo/Demo_path4.p3b");
  EXPECT_EQ(MapValue("myMissionStats.myName"), "Demo");
  // The prototype's playable area, and the logical map over the heights.
  float locMin[2], locMax[2];
  myWorld->GetPlayableArea(locMin, locMax);
  EXPECT_FLOAT_EQ(locMin[0], 100.0f);
  EXPECT_FLOAT_EQ(locMax[1], 1300.0f);
  // Grid column 0 is file column 512 (rows are stored mirrored): 1536 / 512;
  // the water level (4.5) lifts the ground where it is lower.
  EXPECT_FLOAT_EQ(myWorld->GetHeight(0.0f, 0.0f, false), 3.0f);
  EXPECT_FLOAT_EQ(myWorld->GetHeight(0.0f, 0.0f), 4.5f);
  EXPECT_NE(myWorld->GetMapEditor(), nullptr);
  EXPECT_TRUE(myWorld->IsInitialised());
}

TEST_F(ZavedWorldTest, TheSaveWritesPlaceholderNavigationFilesThatTheReaderAccepts)
{
  myWorld.reset(myFixture.NewWorld("Demo"));
  ASSERT_NE(myWorld, nullptr) << ZavedWorldFixture::Problems();
  ASSERT_TRUE(myWorld->Save("Demo"));
  for (int n = 1; n <= 4; ++n)
  {
    const std::string locBase = "maps/Demo/Demo_path" + std::to_string(n);
    // The blocking placeholder is 16 zero bytes: counts of 0 edges and 0
    // polygons and 8 bytes of padding, which the reader is given without.
    const std::string locBlock = ZavReadFile(locBase + ".p3b");
    EXPECT_EQ(locBlock, std::string(16, '\0'));
    ZavedFacadeFixture::Write("counts.p3b", locBlock.substr(0, 8));
    const std::string locReport =
      ZavRunCommand("/usr/bin/python3 " + locNavReader() + " check " + locBase + ".p3f counts.p3b 0 0 4000 4000");
    const std::string locSummary = Python(
      "import json,sys; r=json.loads(sys.argv[1]); w=r[\"walkable\"]; b=r[\"blocking\"]; "
      "print(w[\"edges\"], w[\"polygons\"], w[\"area\"], b[\"edges\"], b[\"polygons\"], r[\"problems\"])' '" +
      locReport);
    EXPECT_EQ(locSummary, "4 1 16000000.0 0 0 []\n") << locReport;
  }
  // The compiled companions are written by the save.
  EXPECT_TRUE(std::filesystem::exists("maps/Demo/Demo_SinglePlayerData.zek"));
  EXPECT_TRUE(std::filesystem::exists("cinematics/Demo/Demo_CinematicsData.zek"));
}

TEST_F(ZavedWorldTest, SavingAgainCopiesNothingAndKeepsTheDocumentByteIdentical)
{
  myWorld.reset(myFixture.NewWorld("Demo"));
  ASSERT_NE(myWorld, nullptr) << ZavedWorldFixture::Problems();
  // A generated file in the temporary content folder becomes the map's.
  ZavedFacadeFixture::Write("temp/content/detail.tga", "detail pixels");
  ZavedFacadeFixture::Write("temp/content/mask.tga", "mask pixels");
  myWorld->GetMapData()->FindMember("myDetailTextureFile")->Assign("temp/content/detail.tga");
  ASSERT_TRUE(myWorld->Save("Demo"));
  EXPECT_EQ(MapValue("myDetailTextureFile"), "maps/Demo/DetailTexture.tga");
  EXPECT_EQ(ZavReadFile("maps/Demo/DetailTexture.tga"), "detail pixels");
  const std::string locFirst = ZavReadFile("maps/Demo/Demo.velm");

  // Loaded again and saved: every member names its target already, so the
  // vanished source costs nothing and the document does not change.
  std::filesystem::remove("temp/content/detail.tga");
  myWorld.reset();
  myWorld.reset(myFixture.LoadWorld("Demo"));
  ASSERT_NE(myWorld, nullptr) << ZavedWorldFixture::Problems();
  ZavedProblemHandler::GetInstance()->ClearProblems(0);
  const auto locStamp = std::filesystem::last_write_time("maps/Demo/DetailTexture.tga");
  ASSERT_TRUE(myWorld->Save("Demo"));
  EXPECT_EQ(ZavedProblemHandler::GetInstance()->GetProblems(0).Count(), 0) << ZavedWorldFixture::Problems();
  EXPECT_EQ(std::filesystem::last_write_time("maps/Demo/DetailTexture.tga"), locStamp);
  EXPECT_EQ(ZavReadFile("maps/Demo/Demo.velm"), locFirst);
}

TEST_F(ZavedWorldTest, AnExistingNavigationFileIsNeverOverwritten)
{
  myWorld.reset(myFixture.NewWorld("Demo"));
  ASSERT_NE(myWorld, nullptr) << ZavedWorldFixture::Problems();
  ZavedFacadeFixture::Write("maps/Demo/Demo_path2.p3f", "built mesh");
  ZavedFacadeFixture::Write("maps/Demo/Demo_path3.p3b", "built block");
  ASSERT_TRUE(myWorld->SaveEmptyPathmaps());
  EXPECT_EQ(ZavReadFile("maps/Demo/Demo_path2.p3f"), "built mesh");
  EXPECT_EQ(ZavReadFile("maps/Demo/Demo_path3.p3b"), "built block");
  EXPECT_EQ(std::filesystem::file_size("maps/Demo/Demo_path1.p3f"), 8u + 4 * 24 + 2 + 16);
}

TEST_F(ZavedWorldTest, PendingCopies)
{
  myWorld.reset(myFixture.NewWorld("Demo"));
  ASSERT_NE(myWorld, nullptr) << ZavedWorldFixture::Problems();
  ZavedFacadeFixture::Write("temp/content/a.dds", "A");
  VelmType* locMember = myWorld->GetMapData()->FindMember("myDetailTextureFile");
  struct Case
  {
    const char* myName;
    const char* myStart;
    const char* mySource;
    const char* myTarget;
    bool myReport;
    bool myResult;
    const char* myMemberAfter;
    bool myWarning;
  };
  const Case locCases[] = {
    {"an empty value does nothing", "x", "<empty>", "maps/Demo/DetailTexture.dds", true, true, "x", false},
    {"the target itself, in other case, is not copied", "x", "MAPS/demo/detailtexture.dds",
     "maps/Demo/DetailTexture.dds", true, true, "x", false},
    {"a copy points the member at it", "x", "temp/content/a.dds", "maps/Demo/DetailTexture.dds", true, true,
     "maps/Demo/DetailTexture.dds", false},
    {"a failed copy keeps the member and warns", "x", "temp/content/none.dds", "maps/Demo/Other.dds", true, false,
     "x", true},
    {"a failed silent copy keeps the member too", "x", "temp/content/none.dds", "maps/Demo/Other.dds", false, false,
     "x", false},
  };
  for (const Case& c : locCases)
  {
    ZavedProblemHandler::GetInstance()->ClearProblems(0);
    locMember->Assign(c.myStart);
    EXPECT_EQ(myWorld->CopyPendingFile(c.mySource, c.myTarget, locMember, c.myReport), c.myResult) << c.myName;
    EXPECT_STREQ(locMember->GetValue(), c.myMemberAfter) << c.myName;
    EXPECT_EQ(ZavedWorldFixture::HasProblem(15, 44, 5), c.myWarning) << c.myName;
  }
  EXPECT_EQ(ZavReadFile("maps/Demo/DetailTexture.dds"), "A");
  EXPECT_FALSE(std::filesystem::exists("maps/Demo/Other.dds"));
}

TEST_F(ZavedWorldTest, NamesFromMapDataStayInsideTheMapFolder)
{
  myWorld.reset(myFixture.NewWorld("Demo"));
  ASSERT_NE(myWorld, nullptr) << ZavedWorldFixture::Problems();
  // The layer "../../up here" has a mask; its copy is named with a plain name.
  ZavedFacadeFixture::Write("temp/content/mask.tga", "mask");
  ZavedFacadeFixture::Write("temp/content/spec.tga", "spec");
  myWorld->GetMapData()->FindMember("myGroundSpecWeightMap")->Assign("temp/content/spec.tga");
  ASSERT_TRUE(myWorld->SavePendingFiles());
  const std::string locMask = "maps/Demo/metadata/MaskOverride_____up_here.tga";
  EXPECT_EQ(ZavReadFile(locMask), "mask");
  EXPECT_EQ(VelmType::StripQuotes(myWorld->GetMetadataVelm()->GetMemberValue("myLayers.climber.myMaskOverride")),
            locMask.c_str());
  for (const auto& locEntry : std::filesystem::recursive_directory_iterator("."))
  {
    if (locEntry.path().filename() == "MaskOverride_____up_here.tga")
    {
      EXPECT_EQ(locEntry.path().lexically_normal().string(), locMask);
    }
  }
  // Copied into the DDS member, which the other member then names.
  EXPECT_EQ(MapValue("myGroundSpecWeightMapDDS"), "maps/Demo/GroundSpecWeightMapDDS.tga");
  EXPECT_EQ(MapValue("myGroundSpecWeightMap"), "maps/Demo/GroundSpecWeightMapDDS.tga");
  // Named without a copy, even when empty before.
  EXPECT_EQ(MapValue("myOverViewMapFile"), "maps/Demo/OverviewMap.dds");
  EXPECT_EQ(MapValue("myBloomConfigFile"), "maps/Demo/BloomConfig.ini");
}

TEST_F(ZavedWorldTest, AFailedHeightMapSaveFailsTheSaveAndKeepsTheOldFile)
{
  const std::string locDisk = myFixture.myDir.File("small");
  std::filesystem::create_directories(locDisk);
  ZavSmallDisk locSmall(locDisk, 900 * 1024);
  if (!locSmall.IsMounted())
    GTEST_SKIP() << "this process may not mount a small file system";
  // The maps folder on a disk that holds one height map but not two.
  ASSERT_TRUE(ZavedWorldFixture::Patch("editordata/zaved/zaved.velm", "\tmyMapBaseDir maps\n",
                                       "\tmyMapBaseDir " + locDisk + "\n"));
  myFixture.StopEditor();
  ASSERT_TRUE(myFixture.StartEditor());
  myWorld.reset(myFixture.NewWorld("Demo"));
  ASSERT_NE(myWorld, nullptr) << ZavedWorldFixture::Problems();
  const std::string locHeights = locDisk + "/Demo/HeightMap.raw";
  const std::string locOld = ZavReadFile(locHeights);
  ASSERT_EQ(locOld.size(), 526338u);
  myWorld->GetLogicalMap()->GetHeightMapForEditing()[5] = 4321;
  ZavedProblemHandler::GetInstance()->ClearProblems(0);
  EXPECT_FALSE(myWorld->Save("Demo"));
  EXPECT_EQ(ZavReadFile(locHeights), locOld);
  EXPECT_TRUE(ZavedWorldFixture::HasProblem(13, 42, 4));
}

TEST_F(ZavedWorldTest, ALoadOfAMissingMapFailsWithItsPath)
{
  myWorld.reset(myFixture.LoadWorld("Nowhere"));
  EXPECT_EQ(myWorld, nullptr);
  EXPECT_TRUE(ZavedWorldFixture::HasProblem(6, 7, 3));
}
