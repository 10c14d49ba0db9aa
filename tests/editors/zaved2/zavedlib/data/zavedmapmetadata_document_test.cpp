/*
 * Takes the metadata document through its life on disk: made from a prototype, saved, read back,
 * refused when broken, and kept when a save fails. The fixture makes a temporary directory the
 * working directory, writes the type file there and compiles a prototype, so the tests' relative
 * paths resolve inside it. A test gives a ZavedMapMetaData its base directory and type file before
 * making or loading a document, then judges the outcome by the object, the file's text, the
 * captured errors or the problem handler. Working directory and problem handler are process-wide,
 * so SetUp and TearDown must stay paired.
 */
#include "zavedmapmetadata.h"

#include "velmcompiler.h"
#include "velmnamespace.h"
#include "velmtype.h"
#include "velmtypemanager.h"
#include "zavedconfig.h"
#include "zavedmapmetadata_fixture.h"
#include "zavedproblemhandler.h"
#include "zav_debugcapture.h"
#include "zav_silentprogress.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
  // The path is relative, so it resolves only after SetUp has changed directory.
  const char* const locTypeFile = "editordata/zaved/velmtype/zavedmetadata.velmtype";
  // Both mask flags default to FALSE, so the TRUE that the read-back test finds after a load
  // cannot be the type's own default.
  const char* const locTypes = R"(TYPE Flag
{
TRUE
FALSE
}

SCRIPTCLASS NameBases
{
	NUMBER
}

CLASS Layer
{
	Flag myGeneratedMaskDirtyFlag FALSE
	Flag myGeneratedSurroundMaskDirtyFlag FALSE
}

SCRIPTCLASS Layers
{
	Layer
}

CLASS ZavedMetaData
{
	TEXT myName
	TEXT myMapDir
	TEXT myMetaDataDir
	NUMBER myGlobalDropZonePattern 0
	NUMBER myTeam1DropZonePattern 0
	NUMBER myTeam2DropZonePattern 0
	Layers myLayers
}
)";

  using ZavedMapMetaDataFixture::NoObjects;

  class ZavedMapMetaDataDocumentTest : public testing::Test
  {
  protected:
    void SetUp() override
    {
      myOld = std::filesystem::current_path();
      std::filesystem::current_path(myDir.Path());
      std::filesystem::create_directories("editordata/zaved/velmtype");
      std::filesystem::create_directories("maps/testmap/metadata");
      // The unnamed stream closes at the end of its statement, so the type file is complete on
      // disk before the compiler follows the prototype's INCLUDE to it.
      std::ofstream(locTypeFile) << locTypes;
      std::ofstream("prototype.velm") << "INCLUDE " << locTypeFile << "\n\nZavedMetaData myZavedMetaDataPrototype\n{\n"
                                      << "\tmyLayers\n\t{\n\t\tLayer grass\n\t\t{\n\t\t}\n\t}\n}\n";
      ASSERT_TRUE(VelmCompiler::Compile(myConfig, "prototype.velm", &myConfigTypes, nullptr));
      myPrototype = myConfig.FindInstance("myZavedMetaDataPrototype", true);
      ASSERT_NE(myPrototype, nullptr);
      ASSERT_TRUE(ZavedProblemHandler::Create());
    }
    // Runs even when an assertion in SetUp failed. The old directory is restored before the
    // fixture's members are destroyed, so myDir is no longer the working directory when its
    // destructor runs.
    void TearDown() override
    {
      ZavedProblemHandler::Destroy();
      std::filesystem::current_path(myOld);
    }

    void Prepare(ZavedMapMetaData& aMetaData, const char* aBaseDir = "maps")
    {
      aMetaData.SetMapBaseDir(aBaseDir);
      aMetaData.SetMetadataTypeFile(locTypeFile);
    }

    // Looks in list 0 only, and all three numbers must match in one and the same problem; the list
    // may hold others from earlier steps of the test.
    bool HasProblem(int anOperation, int aReason, int aSolution)
    {
      for (ZavedProblem* locProblem : ZavedProblemHandler::GetInstance()->GetProblems(0))
        if (locProblem->myOperation == anOperation && locProblem->myReason == aReason &&
            locProblem->mySolution == aSolution)
          return true;
      return false;
    }

    ZavTempDir myDir;
    std::filesystem::path myOld;
    VelmNameSpace myConfig;
    VelmTypeManager myConfigTypes;
    VelmType* myPrototype = nullptr;
    NoObjects myObjects;
  };
}

TEST_F(ZavedMapMetaDataDocumentTest, ANewMapsDocumentIsWrittenAndReadBack)
{
  const std::string locPath = "maps/testmap/metadata/testmap_zaved_metadata.velm";
  {
    // The writing object dies at the end of this block, so what the second object reports can only
    // have come from the file.
    ZavedMapMetaData locMetaData(&myObjects, nullptr);
    Prepare(locMetaData);
    ASSERT_TRUE(locMetaData.InitNewMetaData("testmap", myPrototype));
    EXPECT_STREQ(locMetaData.GetPath(), locPath.c_str());
    EXPECT_STREQ(VelmType::StripQuotes(locMetaData.GetMetadataVelm()->GetMemberValue("myMapDir")), "maps/testmap");
    // Two names issued leave the counter of "tank" at 2, and the saved document must carry that:
    // after the load, asking with "tank__5" gives tank__2, the 5 being dropped.
    EXPECT_STREQ(locMetaData.GetUniqueInstanceName("tank"), "tank__0");
    EXPECT_STREQ(locMetaData.GetUniqueInstanceName("tank"), "tank__1");
    locMetaData.myDropZonePatterns[1] = 7;
    ASSERT_TRUE(locMetaData.SaveMetaData());
  }
  const std::string locText = ZavReadFile(locPath);
  // A backward search from position 0 can match only at the very start, so the INCLUDE line must
  // open the file.
  EXPECT_EQ(locText.rfind("INCLUDE editordata/zaved/velmtype/zavedmetadata.velmtype", 0), 0u) << locText;
  // Saving never creates the camera-position document.
  EXPECT_FALSE(std::filesystem::exists("maps/testmap/metadata/CameraPosDebugInfo.velm"));

  ZavedMapMetaData locLoaded(&myObjects, nullptr);
  Prepare(locLoaded);
  ASSERT_TRUE(locLoaded.InitMetaDataFromPath(locPath.c_str()));
  EXPECT_EQ(locLoaded.GetNameCounter("tank"), 2);
  // No "instance" name was asked for, yet the counter is 0 and not the -1 of an unknown base: the
  // base is there after the load.
  EXPECT_EQ(locLoaded.GetNameCounter("instance"), 0);
  EXPECT_EQ(locLoaded.myDropZonePatterns[1], 7);
  VelmType* locLoadedData = locLoaded.GetMetadataVelm();
  ASSERT_NE(locLoadedData, nullptr);
  EXPECT_STREQ(VelmType::StripQuotes(locLoadedData->GetMemberValue("myName")), "testmap");
  // Generated masks are flagged for regeneration after a load.
  EXPECT_STREQ(locLoadedData->GetMemberValue("myLayers.grass.myGeneratedMaskDirtyFlag"), "TRUE");
  EXPECT_STREQ(locLoadedData->GetMemberValue("myLayers.grass.myGeneratedSurroundMaskDirtyFlag"), "TRUE");
  // Numbers issued stay taken from one run to the next.
  EXPECT_STREQ(locLoaded.GetUniqueInstanceName("tank__5"), "tank__2");
  ASSERT_TRUE(locLoaded.SaveMetaData());
}

TEST_F(ZavedMapMetaDataDocumentTest, BrokenDocumentsFailTheLoad)
{
  // One object goes through all three loads, so a failed load must leave it able to take the next
  // document. The two problems differ in reason and solution, so the first cannot satisfy the
  // second check.
  ZavedMapMetaData locMetaData(&myObjects, nullptr);
  Prepare(locMetaData);
  ZavDebugCapture locCapture;
  EXPECT_FALSE(locMetaData.InitMetaDataFromPath("maps/testmap/metadata/missing.velm"));
  EXPECT_TRUE(HasProblem(18, 7, 5));
  std::ofstream("maps/testmap/metadata/nobases.velm") << "INCLUDE " << locTypeFile
                                                      << "\n\nZavedMetaData myZavedMetaData\n{\n}\n";
  EXPECT_FALSE(locMetaData.InitMetaDataFromPath("maps/testmap/metadata/nobases.velm"));
  EXPECT_TRUE(HasProblem(18, 8, 3));
  EXPECT_EQ(locCapture.CountErrors("No nameBaseList was found in metadata velm file"), 1);
  // A document whose bases lack "instance" gets it at 0.
  std::ofstream("maps/testmap/metadata/bases.velm") << "INCLUDE " << locTypeFile
                                                    << "\n\nNameBases myNameBases\n{\n\tNUMBER tank 4\n}\n";
  // This document has name bases but no ZavedMetaData instance, and the load still succeeds.
  ASSERT_TRUE(locMetaData.InitMetaDataFromPath("maps/testmap/metadata/bases.velm"));
  EXPECT_EQ(locMetaData.GetNameCounter("tank"), 4);
  EXPECT_EQ(locMetaData.GetNameCounter("instance"), 0);
}

TEST_F(ZavedMapMetaDataDocumentTest, AFailedSaveKeepsTheOldDocument)
{
  const std::string locDisk = myDir.File("small");
  ZavSmallDisk locSmall(locDisk, 64 * 1024);
  if (!locSmall.IsMounted())
    GTEST_SKIP() << "this process may not mount a small file system";
  std::filesystem::create_directories(locDisk + "/testmap/metadata");
  ZavedMapMetaData locMetaData(&myObjects, nullptr);
  Prepare(locMetaData, locDisk.c_str());
  ASSERT_TRUE(locMetaData.InitNewMetaData("testmap", myPrototype));
  ASSERT_TRUE(locMetaData.SaveMetaData());
  const std::string locPath = locMetaData.GetPath().GetString();
  const std::string locOld = ZavReadFile(locPath);
  ASSERT_FALSE(locOld.empty());
  // Fill the disk, then save a changed document.
  {
    std::ofstream locFiller(locDisk + "/filler", std::ios::binary);
    const std::string locBlock(4096, 'x');
    // 64 blocks of 4096 bytes are 256 KiB, four times the size asked for the disk; the loop ends
    // early once the stream reports a failed write.
    for (int i = 0; i < 64 && locFiller; ++i)
      locFiller << locBlock;
  }
  // Fifty new bases change the counters, so a save that got through, even in part, would no longer
  // match locOld.
  for (int i = 0; i < 50; ++i)
    locMetaData.GetUniqueInstanceName(("base" + std::to_string(i)).c_str());
  ZavDebugCapture locCapture;
  EXPECT_FALSE(locMetaData.SaveMetaData());
  EXPECT_EQ(ZavReadFile(locPath), locOld);
  EXPECT_TRUE(HasProblem(14, 11, 4));
}

// A new map's document comes from the configuration's prototype: with no
// configuration there is none and nothing is made.
TEST_F(ZavedMapMetaDataDocumentTest, WithoutAConfigurationANewMapHasNoPrototype)
{
  ASSERT_FALSE(ZavedConfig::IsCreated());
  ZavedMapMetaData locMetaData(&myObjects, nullptr);
  Prepare(locMetaData);
  ZavDebugCapture locCapture;
  EXPECT_FALSE(locMetaData.InitNewMetaData("testmap"));
  EXPECT_EQ(locCapture.CountErrors("no metadata prototype 'myZavedMetaDataPrototype'"), 1);
  EXPECT_EQ(locMetaData.GetMetadataVelm(), nullptr);
}

// A load reports on the sub-task bar: two steps, the second only once the
// camera positions are read too.
TEST_F(ZavedMapMetaDataDocumentTest, ALoadStepsTheSubTaskBarTwice)
{
  struct Case
  {
    const char* myCamPosText;  // null: no camera-position document
    bool myLoaded;
    int mySteps;
  } const locCases[] = {{nullptr, true, 2}, {"broken {", false, 1}};
  std::ofstream("maps/testmap/metadata/bases.velm") << "INCLUDE " << locTypeFile
                                                    << "\n\nNameBases myNameBases\n{\n\tNUMBER tank 4\n}\n";
  // The camera file stays on disk from one case to the next, so the case without it must come
  // first.
  for (const Case& locCase : locCases)
  {
    if (locCase.myCamPosText)
      std::ofstream("maps/testmap/metadata/CameraPosDebugInfo.velm") << locCase.myCamPosText;
    ZavedMapMetaData locMetaData(&myObjects, nullptr);
    Prepare(locMetaData);
    ZavDetailProgress locProgress;
    locMetaData.SetProgress(&locProgress);
    ZavDebugCapture locCapture;
    EXPECT_EQ(locMetaData.InitMetaDataFromPath("maps/testmap/metadata/bases.velm"), locCase.myLoaded);
    EXPECT_EQ(locProgress.myRanges, std::vector<int>{2});
    EXPECT_EQ(locProgress.myTexts, std::vector<std::string>{"Initializing meta data..."});
    EXPECT_EQ(locProgress.mySteps, locCase.mySteps);
  }
}
