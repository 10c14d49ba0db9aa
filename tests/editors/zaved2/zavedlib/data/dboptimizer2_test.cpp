// The database optimiser on two compiled maps (written by the independent
// Zek writer): each used prop and ambient sound type written once, the prop
// document against a golden file and its Zek form read back by the
// independent reader, the warnings that come once per missing type, the map
// scans, builders that cannot open, and write faults that leave the old
// databases byte for byte as they were.
#include "dboptimizer2.h"

#include "zaveddatabase.h"
#include "zek.h"
#include "dboptimizer2_fixture.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
  const char* const ourOutputs[] = {"out/props.zek", "out/characters.zek", "out/sounds.zek"};

  class DbOptimizerTest : public testing::Test
  {
  protected:
    void SetUp() override
    {
      std::filesystem::current_path(myDir.Path());
      DbOptimizerFixture::WriteDatabases();
      ASSERT_TRUE(DbOptimizerFixture::WriteMaps());
      myDatabase.reset(ZavedDatabase::Create("database/hub.velm"));
      ASSERT_NE(myDatabase, nullptr);
    }

    bool Optimize(const std::vector<std::string>& someMaps, const char* aPropTypes = "xed/xprop.velmtype",
                  const char* aCharacterTypes = "xed/characters.velmtype")
    {
      KC_GrowingArray<KC_String> locList(8, 8);
      for (const std::string& locMap : someMaps)
        dbOptimizer2::AddMap(locList, locMap.c_str());
      dbOptimizer2 locOptimizer(myDatabase.get(), aPropTypes, aCharacterTypes, "xed/lists.velmtype", ourOutputs[0],
                                ourOutputs[1], ourOutputs[2]);
      return locOptimizer.Optimize(locList, nullptr);
    }

    // Every file in the output folder with its content.
    static std::map<std::string, std::string> Outputs()
    {
      std::map<std::string, std::string> locFiles;
      if (!std::filesystem::exists("out"))
        return locFiles;
      for (const auto& locEntry : std::filesystem::directory_iterator("out"))
        locFiles[locEntry.path().filename().string()] =
          locEntry.is_regular_file() ? ZavReadFile(locEntry.path().string()) : std::string("<folder>");
      return locFiles;
    }

    ZavTempDir myDir;
    std::unique_ptr<ZavedDatabase> myDatabase;
  };

  std::vector<std::string> locEntryNames(const std::vector<std::string>& someLines, const std::string& aList)
  {
    return DbOptimizerFixture::EntryNames(someLines, aList);
  }
}

TEST_F(DbOptimizerTest, TwoMapsWriteEachUsedTypeOnceAsTheGoldenDocument)
{
  ZavDebugCapture locLog;
  ASSERT_TRUE(Optimize({"maps/alpha/alpha.velm", "maps/beta/beta.velm"}));

  const std::string locGolden = ZavReadFile(std::string(getenv("ZAV_TEST_SOURCE_DIR")) +
                                            "/editors/zaved2/zavedlib/data/dboptimizer2_golden_props.velm");
  ASSERT_FALSE(locGolden.empty());
  EXPECT_EQ(ZavReadFile("out/props.velm"), locGolden);

  // The compiled forms as the independent reader sees them: each type once,
  // in the order the maps first use it; the tree of beta's set is there, the
  // unused silo and the missing types are not.
  EXPECT_EQ(locEntryNames(DbOptimizerFixture::Dump("out/props.zek"), "myPropTypes"),
            (std::vector<std::string>{"house", "tower", "bridge", "bridge_repaired", "barn", "tank_ZAV_Alt_Prop",
                                      "oak", "tank"}));
  EXPECT_EQ(locEntryNames(DbOptimizerFixture::Dump("out/sounds.zek"), "mySoundTypes"),
            (std::vector<std::string>{"wind", "crows"}));
  EXPECT_NE(ZavReadFile("out/characters.velm").find("CharacterList myCharacters"), std::string::npos);
  // All three compiled documents load, here and in the independent reader.
  for (const char* locOutput : ourOutputs)
  {
    std::unique_ptr<Zek> locLoaded(Zek::Create(locOutput, false));
    EXPECT_NE(locLoaded, nullptr) << locOutput;
    const std::vector<std::string> locLines = DbOptimizerFixture::Dump(locOutput);
    EXPECT_TRUE(locLines.empty() || locLines[0].rfind("reader failed", 0) != 0) << locOutput << ": " << locLines[0];
  }

  // A type no database has is reported for its first use only; a repair
  // prop the database lacks is named, and the instance's line follows.
  EXPECT_EQ(locLog.CountDebug("Failed to find 'ghostprop' in props database or alt props database"), 1);
  EXPECT_EQ(locLog.CountErrors("Failed to add prop 'ghostprop' to propdatabase2."), 1);
  EXPECT_EQ(locLog.CountDebug("Failed to add repair link for 'ghost'."), 1);
  EXPECT_EQ(locLog.CountErrors("Failed to add prop 'tower' to propdatabase2."), 1);
  // Companion documents that do not exist pass without a message.
  EXPECT_EQ(locLog.CountDebug("Failed to load"), 0);
  EXPECT_EQ(locLog.CountDebug("Database optimization OK"), 1);
  // Nothing of the staging is left beside the outputs.
  for (const auto& locFile : Outputs())
    EXPECT_TRUE(locFile.first.find("_optimizing") == std::string::npos &&
                locFile.first.find("_replaced") == std::string::npos)
      << locFile.first;
}

TEST_F(DbOptimizerTest, RunningTwiceGivesIdenticalFiles)
{
  ASSERT_TRUE(Optimize({"maps/alpha/alpha.velm", "maps/beta/beta.velm"}));
  const auto locFirst = Outputs();
  ASSERT_EQ(locFirst.size(), 9u);  // .velm, .zek and .hash of three documents
  myDatabase.reset(ZavedDatabase::Create("database/hub.velm"));
  ASSERT_TRUE(Optimize({"maps/alpha/alpha.velm", "maps/beta/beta.velm"}));
  EXPECT_EQ(Outputs(), locFirst);
}

TEST_F(DbOptimizerTest, AddMapListsTheDocumentAndItsCompanions)
{
  KC_GrowingArray<KC_String> locList(4, 4);
  dbOptimizer2::AddMap(locList, "Maps\\Beta\\Beta.velm");
  ASSERT_EQ(locList.Count(), 3);
  EXPECT_STREQ(locList[0], "maps/beta/beta.velm");
  EXPECT_STREQ(locList[1], "maps/beta/beta_SinglePlayerData.velm");
  EXPECT_STREQ(locList[2], "cutscenes/maps/beta/beta_CinematicsData.velm");
}

TEST_F(DbOptimizerTest, ScansFindTheMapsOfTheFolderOrOfTheMultiplayerFile)
{
  DbOptimizerFixture::Write("xed/mp.velmtype", "SCRIPTCLASS MapFiles\n{\n\tFILE\n}\n");
  DbOptimizerFixture::Write("mp/good.velm", "INCLUDE xed/mp.velmtype\n\nMapFiles MultiplayerMaps\n{\n"
                                            "\tFILE one maps/beta/beta.zek\n\tFILE two maps/delta/delta.zek\n}\n");
  DbOptimizerFixture::Write("mp/nolist.velm", "INCLUDE xed/mp.velmtype\n\nMapFiles OtherMaps\n{\n}\n");
  DbOptimizerFixture::Write("mp/broken.velm", "INCLUDE xed/mp.velmtype\n\nMapFiles MultiplayerMaps\n{\n");
  struct Case
  {
    const char* myMultiplayerFile;
    bool myResult;
    std::vector<std::string> myMaps;
    const char* myError;
  } const locCases[] = {
    // Every folder's own document, never the other document of gamma.
    {nullptr, true, {"maps/alpha/alpha.velm", "maps/beta/beta.velm", "maps/gamma/gamma.velm"}, nullptr},
    {"mp/good.velm", true, {"maps/beta/beta.velm", "maps/delta/delta.velm"}, nullptr},
    {"mp/nolist.velm", false, {}, "Failed to find 'MultiplayerMaps' in multiplayer file"},
    {"mp/broken.velm", false, {}, "Failed to compile multiplayer file"},
    {"mp/missing.velm", false, {}, "Failed to compile multiplayer file"},
  };
  for (const Case& locCase : locCases)
  {
    SCOPED_TRACE(locCase.myMultiplayerFile ? locCase.myMultiplayerFile : "folder");
    ZavDebugCapture locLog;
    KC_GrowingArray<KC_String> locList(8, 8);
    EXPECT_EQ(dbOptimizer2::Scan(locList, locCase.myMultiplayerFile, "maps"), locCase.myResult);
    std::vector<std::string> locMaps;
    for (int i = 0; i < locList.Count(); i += 3)
      locMaps.push_back(locList[i].GetString());
    EXPECT_EQ(locMaps, locCase.myMaps);
    EXPECT_EQ(locLog.CountErrors(locCase.myError ? locCase.myError : "multiplayer file"), locCase.myError ? 1 : 0);
  }
}

TEST_F(DbOptimizerTest, AMultiplayerMapWithoutDocumentsIsSkippedSilently)
{
  ZavDebugCapture locLog;
  ASSERT_TRUE(Optimize({"maps/delta/delta.velm", "maps/gamma/gamma.velm"}));
  EXPECT_EQ(locEntryNames(DbOptimizerFixture::Dump("out/props.zek"), "myPropTypes"),
            std::vector<std::string>{"house"});
  EXPECT_EQ(locLog.CountDebug("delta"), 0);
}

TEST_F(DbOptimizerTest, BuildersThatCannotOpenFailBeforeAnythingIsWritten)
{
  DbOptimizerFixture::Write("xed/nolist.velmtype", "CLASS Character\n{\n\tTEXT myName\n}\n");
  struct Case
  {
    const char* myPropTypes;
    const char* myCharacterTypes;
    const char* myError;
  } const locCases[] = {
    {"xed/missing.velmtype", "xed/characters.velmtype", "Failed to open prop type persister"},
    {"xed/characters.velmtype", "xed/characters.velmtype", "Failed to instantiate prop list"},
    {"xed/xprop.velmtype", "xed/missing.velmtype", "Failed to open character type persister"},
    {"xed/xprop.velmtype", "xed/nolist.velmtype", "Failed to instantiate character list"},
  };
  for (const Case& locCase : locCases)
  {
    SCOPED_TRACE(locCase.myError);
    ZavDebugCapture locLog;
    EXPECT_FALSE(Optimize({"maps/alpha/alpha.velm"}, locCase.myPropTypes, locCase.myCharacterTypes));
    EXPECT_EQ(locLog.CountErrors(locCase.myError), 1);
    EXPECT_TRUE(Outputs().empty());
  }
}

TEST_F(DbOptimizerTest, AWriteFaultLeavesTheOldDatabasesIntact)
{
  ASSERT_TRUE(Optimize({"maps/alpha/alpha.velm"}));
  const auto locOld = Outputs();
  ASSERT_EQ(locOld.size(), 9u);
  // A folder where a new file is to go: a file that cannot be written, first
  // for the first document written, then for the last.
  const char* const locBlocked[] = {"out/props_optimizing.velm", "out/sounds_optimizing.zek",
                                    "out/characters_optimizing.hash"};
  for (const char* locBlock : locBlocked)
  {
    SCOPED_TRACE(locBlock);
    std::filesystem::create_directories(locBlock);
    ZavDebugCapture locLog;
    const bool locResult = Optimize({"maps/alpha/alpha.velm", "maps/beta/beta.velm"});
    std::filesystem::remove(locBlock);
    auto locNow = Outputs();
    if (std::string(locBlock).find(".hash") != std::string::npos)
    {
      // The listing is for people: the documents are complete without it,
      // so the run succeeds and the old listing stays.
      EXPECT_TRUE(locResult);
      EXPECT_EQ(locNow["characters.hash"], locOld.at("characters.hash"));
      EXPECT_NE(locNow["props.velm"], locOld.at("props.velm"));
      continue;
    }
    EXPECT_FALSE(locResult);
    EXPECT_GE(locLog.CountErrors("Failed to persist"), 1);
    EXPECT_EQ(locNow, locOld);
  }
}

TEST_F(DbOptimizerTest, AFailedMoveIntoPlaceBringsTheOldFilesBack)
{
  ASSERT_TRUE(Optimize({"maps/alpha/alpha.velm"}));
  const auto locOld = Outputs();
  // The sounds' old Zek file cannot step aside (a folder of that name holds
  // a file, so it cannot be replaced), after the props have been moved.
  std::filesystem::create_directories("out/sounds.zek_replaced/keep");
  ZavDebugCapture locLog;
  EXPECT_FALSE(Optimize({"maps/alpha/alpha.velm", "maps/beta/beta.velm"}));
  std::filesystem::remove_all("out/sounds.zek_replaced");
  EXPECT_EQ(Outputs(), locOld);
  EXPECT_EQ(locLog.CountErrors("Could not put the new databases in place"), 1);
}
