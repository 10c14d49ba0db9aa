/*
 * Tests ZavedDatabase from loading a hub document to looking up, adding, removing and saving
 * types. Every test writes the fixture's documents into a temporary directory, makes that the
 * working directory and creates the problem handler before it opens a database, because paths are
 * relative and failed operations are checked through the handler. Failures are checked twice: by
 * the error text captured during the call and by the codes of the recorded problem. Several tests
 * read files back or load a second database to prove that a change reached the disk.
 */
#include "zaveddatabase.h"

#include "velmcompiler.h"
#include "velmnamespace.h"
#include "velmtype.h"
#include "velmtypemanager.h"
#include "zaveddatabase_fixture.h"
#include "zavedproblemhandler.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <utility>

namespace
{
  // Unlike a fixture that only compiles once, this one stays in the temporary directory for the
  // whole test, since the tests themselves open, touch and remove files by relative path.
  class ZavedDatabaseTest : public testing::Test
  {
  protected:
    void SetUp() override
    {
      for (const ZavedDatabaseFixture::File& locFile : ZavedDatabaseFixture::ourFiles)
      {
        // Several files share a folder; creating a directory that already exists is not an error.
        std::filesystem::create_directories(std::filesystem::path(myDir.File(locFile.myPath)).parent_path());
        // The stream is a temporary, so the file is closed at the end of the statement and
        // complete before any database reads it.
        std::ofstream(myDir.File(locFile.myPath)) << locFile.myText;
      }
      myOld = std::filesystem::current_path();
      std::filesystem::current_path(myDir.Path());
      ASSERT_TRUE(ZavedProblemHandler::Create());
    }
    // Runs after the test body, whose local database is gone by then, so no database outlives the
    // problem handler. The old working directory is restored before myDir is destroyed.
    void TearDown() override
    {
      ZavedProblemHandler::Destroy();
      std::filesystem::current_path(myOld);
    }

    ZavTempDir myDir;
    std::filesystem::path myOld;
  };
}

TEST_F(ZavedDatabaseTest, PropTypesAndTheirAlternatives)
{
  std::unique_ptr<ZavedDatabase> locDatabase(ZavedDatabase::Create("database/hub.velm"));
  ASSERT_NE(locDatabase, nullptr);
  VelmType* locTank = locDatabase->GetPropType("tank");
  ASSERT_NE(locTank, nullptr);
  // The name of an alternative leads back to the prop it was made from.
  EXPECT_EQ(locDatabase->GetPropType("tank_ZAV_Alt_Prop"), locTank);
  // A null name yields the first prop type, which is house inside the buildings list.
  EXPECT_STREQ(locDatabase->GetPropType(nullptr)->GetName(), "house");
  EXPECT_NE(locDatabase->GetPropType("tree"), nullptr);
  // Prop names compare with case, and the name of a list, as in the next check, is not a prop
  // type.
  EXPECT_EQ(locDatabase->GetPropType("Tank"), nullptr);
  EXPECT_EQ(locDatabase->GetPropType("buildings"), nullptr);

  // A prop without slots is its own alternative and nothing is written.
  const std::string locBefore = ZavReadFile("database/altpropsdatabase.velm");
  EXPECT_EQ(locDatabase->AddAltPropTypeFor("house"), locDatabase->GetPropType("house"));
  EXPECT_EQ(ZavReadFile("database/altpropsdatabase.velm"), locBefore);
  EXPECT_EQ(locDatabase->GetAltPropType("house"), nullptr);

  VelmType* locAlternative = locDatabase->AddAltPropTypeFor("tank");
  ASSERT_NE(locAlternative, nullptr);
  EXPECT_STREQ(locAlternative->GetName(), "tank_ZAV_Alt_Prop");
  // The alternative differs from its prop in the slot file, which holds the text <empty> instead
  // of slots\tank.slot.
  EXPECT_STREQ(VelmType::StripQuotes(locAlternative->GetMemberValue("mySlotFile")), "<empty>");
  EXPECT_EQ(locDatabase->GetAltPropType("tank"), locAlternative);
  EXPECT_EQ(locDatabase->GetAltPropType("tank_ZAV_Alt_Prop"), locAlternative);
  // Adding a second time returns the existing alternative rather than another copy.
  EXPECT_EQ(locDatabase->AddAltPropTypeFor("tank"), locAlternative);

  // Written, so a new database finds it from the file.
  locDatabase.reset(ZavedDatabase::Create("database/hub.velm"));
  ASSERT_NE(locDatabase, nullptr);
  // The new database was built before reset deleted the old one, so the alternative must have been
  // on disk since AddAltPropTypeFor, not written on destruction. Pointers taken from the old
  // database are not used from here on.
  VelmType* locLoaded = locDatabase->GetAltPropType("tank");
  ASSERT_NE(locLoaded, nullptr);
  EXPECT_STREQ(VelmType::StripQuotes(locLoaded->GetMemberValue("mySlotFile")), "<empty>");
  EXPECT_TRUE(locDatabase->SaveAltPropsDatabase());
  // Looked up again after saving, to show that a save does not lose the loaded alternatives.
  EXPECT_NE(locDatabase->GetAltPropType("tank"), nullptr);
}

TEST_F(ZavedDatabaseTest, TheOtherDatabasesAreFoundByName)
{
  std::unique_ptr<ZavedDatabase> locDatabase(ZavedDatabase::Create("database/hub.velm"));
  ASSERT_NE(locDatabase, nullptr);
  EXPECT_NE(locDatabase->FindAddOnType("lamp"), nullptr);
  // The lamp is found inside its group, but the group's own name is not an add-on type.
  EXPECT_EQ(locDatabase->FindAddOnType("lights"), nullptr);
  EXPECT_NE(locDatabase->FindFortificationType("bunker"), nullptr);
  // The search goes down into sound groups: crows lies in birds, wind at the top. The group birds
  // is itself not a sound.
  EXPECT_NE(locDatabase->FindAmbientSound("crows"), nullptr);
  EXPECT_NE(locDatabase->FindAmbientSound("wind"), nullptr);
  EXPECT_EQ(locDatabase->FindAmbientSound("birds"), nullptr);
  // The hub spells this path with a backslash; the getter returns it with a forward slash.
  EXPECT_STREQ(locDatabase->GetGamePropTypesFile(), "database/gameprops.velm");
  EXPECT_NE(locDatabase->GetAgentTypes(), nullptr);
  EXPECT_NE(locDatabase->GetFortificationTypes()->FindMember("bunker"), nullptr);
  // The hub's game-side file names, kept as they stand.
  const std::pair<const KC_String&, const char*> locPaths[] = {
    {locDatabase->GetGameSupportThingsFile(), "database/gamesupport.zek"},
    {locDatabase->GetGameWeathersFile(), "database/gameweathers.zek"},
    {locDatabase->GetGameCharactersFile(), "database/gamecharacters.zek"},
    {locDatabase->GetGameSoundFile(), "database/gamesounds.zek"},
    {locDatabase->GetAgentSoundsFile(), "database/agentsounds.zek"},
    {locDatabase->GetAgentTypesSinglePlayer(), "database/agentssp.velm"},
    {locDatabase->GetAmbientSoundsZek(), "database/ambient.zek"},
  };
  for (const auto& [locValue, locExpected] : locPaths)
    EXPECT_STREQ(locValue, locExpected);
}

TEST_F(ZavedDatabaseTest, AVanishedAltPropsFileFailsTheLoad)
{
  // The hub does not mention this file, yet loading needs it.
  std::filesystem::remove("database/altpropsdatabase.velm");
  // Has to exist before Create, or the error would be printed before anything is listening.
  ZavDebugCapture locCapture;
  EXPECT_EQ(ZavedDatabase::Create("database/hub.velm"), nullptr);
  EXPECT_EQ(locCapture.CountErrors("Upload server is probably down"), 1);
  const KC_GrowingArray<ZavedProblem*>& locErrors = ZavedProblemHandler::GetInstance()->GetProblems(1);
  // Stops the test when the list is empty, so that the index below stays in range.
  ASSERT_EQ(locErrors.Count(), 1);
  EXPECT_EQ(locErrors[0]->myOperation, 8);
  EXPECT_EQ(locErrors[0]->myReason, 43);
  EXPECT_EQ(locErrors[0]->mySolution, 19);
}

TEST_F(ZavedDatabaseTest, AHubWithoutAFileNameIsRefused)
{
  // This hub type declares only myPropTypes, so the lookup of mySpeedTrees finds no member and
  // Create gives up.
  std::ofstream("xed/hub2.velmtype") << "CLASS DatabaseFiles\n{\n\tFILE myPropTypes\n}\n";
  std::ofstream("database/hub2.velm") << "INCLUDE xed/hub2.velmtype\n\n"
                                         "DatabaseFiles myDatabase\n{\n\tmyPropTypes database\\propsdatabase.velm\n}\n";
  ZavDebugCapture locCapture;
  EXPECT_EQ(ZavedDatabase::Create("database/hub2.velm"), nullptr);
  EXPECT_EQ(locCapture.CountErrors("has no member 'myDatabase.mySpeedTrees'"), 1);
  // A hub document that does not exist also gives null.
  EXPECT_EQ(ZavedDatabase::Create("database/nohub.velm"), nullptr);
}

TEST_F(ZavedDatabaseTest, ATouchedSpeedTreeDocumentCompilesAgain)
{
  std::unique_ptr<ZavedDatabase> locDatabase(ZavedDatabase::Create("database/hub.velm"));
  ASSERT_NE(locDatabase, nullptr);
  // Creating the database compiles the document once; asking for the forests while the file is
  // unchanged adds no compile.
  EXPECT_EQ(locDatabase->GetSpeedTreeCompileCount(), 1);
  ASSERT_NE(locDatabase->GetSpeedTreeForests(), nullptr);
  EXPECT_EQ(locDatabase->GetSpeedTreeCompileCount(), 1);
  // Same name, same size, a new time stamp: compiled again.
  const auto locTime = std::filesystem::last_write_time("database/speedtrees.velm");
  // Five seconds is well above the resolution of coarse file time stamps, so the change is sure to
  // be visible.
  std::filesystem::last_write_time("database/speedtrees.velm", locTime + std::chrono::seconds(5));
  ASSERT_NE(locDatabase->GetSpeedTreeForests(), nullptr);
  EXPECT_EQ(locDatabase->GetSpeedTreeCompileCount(), 2);
}

TEST_F(ZavedDatabaseTest, SpeedTreeSetsAddAndRemoveTheirPropTypes)
{
  std::unique_ptr<ZavedDatabase> locDatabase(ZavedDatabase::Create("database/hub.velm"));
  ASSERT_NE(locDatabase, nullptr);
  // The flag marks base as the map's base set, which later decides that it cannot be removed.
  ASSERT_TRUE(locDatabase->AddSpeedTreeTypes("base", true));
  ASSERT_TRUE(locDatabase->AddSpeedTreeTypes("autumn", false));
  VelmType* locOak = locDatabase->GetPropType("oak");
  ASSERT_NE(locOak, nullptr);
  // A prop type made from a tree type takes over its forest flag, and the tree's myFilename
  // becomes its myVisualModel.
  EXPECT_STREQ(locOak->GetMemberValue("myCreatesForestFlag"), "1");
  EXPECT_NE(std::string(locOak->GetMemberValue("myVisualModel")).find("oak.spt"), std::string::npos);
  // A tree type named like an existing prop is not made twice.
  EXPECT_NE(std::string(locDatabase->GetPropType("tree")->GetMemberValue("myVisualModel")).find("tree.krb"),
            std::string::npos);
  ASSERT_EQ(locDatabase->GetLoadedSpeedTreeSets().Count(), 2);
  // Sets are listed in the order in which they were added.
  EXPECT_STREQ(locDatabase->GetLoadedSpeedTreeSets()[0], "base");
  EXPECT_STREQ(locDatabase->GetFirstLoadedSpeedTreeSet(), "base");

  // The map's base set stays; another set goes with its prop types.
  EXPECT_FALSE(locDatabase->RemoveSpeedTreeTypes("base"));
  // The refused removal must leave the set's prop types in place as well.
  EXPECT_NE(locDatabase->GetPropType("pine"), nullptr);
  ASSERT_TRUE(locDatabase->RemoveSpeedTreeTypes("autumn"));
  EXPECT_EQ(locDatabase->GetPropType("oak"), nullptr);
  EXPECT_EQ(locDatabase->GetLoadedSpeedTreeSets().Count(), 1);

  ZavDebugCapture locCapture;
  EXPECT_FALSE(locDatabase->AddSpeedTreeTypes("winter", false));
  EXPECT_EQ(locCapture.CountErrors("Could not find a speedtree set named 'winter'"), 1);
  // An unknown set fails without being listed, so the count stays at 1.
  EXPECT_EQ(locDatabase->GetLoadedSpeedTreeSets().Count(), 1);
}

namespace
{
  // The names of the prop types a Velm document holds, depth-first with
  // their lists, as "list/prop".
  std::string locPropTree(VelmType* aList, const std::string& aPrefix = "")
  {
    // Each prop adds its path and a trailing space; a list adds only what it holds, with its name
    // and a slash as the prefix. For the fixture this gives "buildings/house buildings/tank tree
    // ". An empty list leaves no trace in the result, so a comparison cannot tell whether one is
    // there.
    std::string locOut;
    for (int i = 0; i < aList->GetNumMembers(); ++i)
    {
      VelmType* locMember = aList->GetMember(i);
      const std::string locName = aPrefix + locMember->GetName();
      // Lists are told apart by their type name; any other member counts as a prop.
      if (std::string(locMember->GetTypeName()) == "XPropTypeList")
        locOut += locPropTree(locMember, locName + "/");
      else
        locOut += locName + " ";
    }
    return locOut;
  }
}

TEST_F(ZavedDatabaseTest, TheCleanedPropDatabaseKeepsOnlyTheOptimisedProps)
{
  std::unique_ptr<ZavedDatabase> locDatabase(ZavedDatabase::Create("database/hub.velm"));
  ASSERT_NE(locDatabase, nullptr);
  // A reference to the handler's own list, so it grows as the test goes on: each of the three
  // failures below adds one entry, at index 0, 1 and 2.
  const KC_GrowingArray<ZavedProblem*>& locErrors = ZavedProblemHandler::GetInstance()->GetProblems(1);
  {
    // No optimised database yet.
    ZavDebugCapture locCapture;
    EXPECT_FALSE(locDatabase->CleanDatabase("database/clean.velm"));
    EXPECT_EQ(locCapture.CountErrors("Failed to find database/gameprops.velm. Run DBOptimize before doing a "
                                     "cleanup!"),
              1);
    ASSERT_EQ(locErrors.Count(), 1);
    EXPECT_EQ(std::make_tuple(locErrors[0]->myOperation, locErrors[0]->myReason, locErrors[0]->mySolution),
              std::make_tuple(8, 43, 19));
  }
  {
    // One that does not compile.
    std::ofstream("database/gameprops.velm") << "INCLUDE xed/xprop.velmtype\n\nXPropTypeList myPropTypes\n{\n"
                                                "\tXPropType house\n\t{\n";
    // The document just written lacks its last two closing braces, so the file is found but
    // compiling it fails.
    ZavDebugCapture locCapture;
    EXPECT_FALSE(locDatabase->CleanDatabase("database/clean.velm"));
    EXPECT_EQ(locCapture.CountErrors("Failed to compile optimized props db: 'database/gameprops.velm'"), 1);
    ASSERT_EQ(locErrors.Count(), 2);
    EXPECT_EQ(locErrors[1]->myReason, 7);
    // A failed cleanup must not leave an output file behind.
    EXPECT_FALSE(std::filesystem::exists("database/clean.velm"));
  }

  // The optimised database has the house and a prop the editor lacks.
  std::ofstream("database/gameprops.velm") << "INCLUDE xed/xprop.velmtype\n\nXPropTypeList myPropTypes\n{\n"
                                              "\tXPropType house\n\t{\n\t}\n\tXPropType well\n\t{\n\t}\n}\n";
  const std::string locEditorProps = locPropTree(locDatabase->GetPropTypes());
  EXPECT_EQ(locEditorProps, "buildings/house buildings/tank tree ");
  // Only house is in both databases. Tank and tree are dropped, and well is not added, since
  // cleaning only takes props away. The optimised house lies at the top level and the editor's in
  // buildings, so props are matched by name and keep the editor's place.
  ASSERT_TRUE(locDatabase->CleanDatabase("database/clean.velm"));
  // The editor's own list is untouched.
  EXPECT_EQ(locPropTree(locDatabase->GetPropTypes()), locEditorProps);
  const std::string locClean = ZavReadFile("database/clean.velm");
  // With a start position of 0, rfind can match only at the very beginning, so this checks that
  // the file opens with its include line.
  EXPECT_EQ(locClean.rfind("INCLUDE xed/xprop.velmtype", 0), 0u) << locClean;
  // A fresh name space and type manager prove that the cleaned file compiles on its own, without
  // types already loaded by the database.
  VelmNameSpace locSpace;
  VelmTypeManager locTypes;
  ASSERT_TRUE(VelmCompiler::Compile(locSpace, "database/clean.velm", &locTypes, nullptr));
  VelmType* locCleanProps = locSpace.FindInstance("myPropTypes", false);
  ASSERT_NE(locCleanProps, nullptr);
  EXPECT_EQ(locPropTree(locCleanProps), "buildings/house ");
  // The optimised house sets no model, so this value can only have come from the editor's entry.
  EXPECT_NE(std::string(locCleanProps->FindMember("buildings")->FindMember("house")->GetMemberValue("myVisualModel"))
              .find("house.krb"),
            std::string::npos);

  // An output that cannot be written keeps what is there.
  std::filesystem::create_directories("database/folder.velm");
  ZavDebugCapture locCapture;
  // The target is a directory, so it cannot be opened as a file for writing.
  EXPECT_FALSE(locDatabase->CleanDatabase("database/folder.velm"));
  EXPECT_EQ(locCapture.CountErrors("Failed to persist cleaned db to: 'database/folder.velm'"), 1);
  ASSERT_EQ(locErrors.Count(), 3);
  EXPECT_EQ(std::make_tuple(locErrors[2]->myOperation, locErrors[2]->myReason, locErrors[2]->mySolution),
            std::make_tuple(8, 11, 4));
  EXPECT_TRUE(std::filesystem::is_directory("database/folder.velm"));
}

TEST_F(ZavedDatabaseTest, TreeTypeFlagsMatchModelNamesWithoutRegardToCase)
{
  std::unique_ptr<ZavedDatabase> locDatabase(ZavedDatabase::Create("database/hub.velm"));
  ASSERT_NE(locDatabase, nullptr);
  // No flag has been set for this model yet, and the answer is false.
  EXPECT_FALSE(locDatabase->GetTreeTypeFlag("trees\\pine.spt"));
  locDatabase->SetTreeTypeFlag("Trees\\Pine.SPT", true);
  EXPECT_TRUE(locDatabase->GetTreeTypeFlag("trees\\pine.spt"));
  EXPECT_TRUE(locDatabase->GetTreeTypeFlag("TREES\\PINE.SPT"));
  // Setting pine leaves other models alone. Oak has myCreatesForestFlag 1 in the fixture, so this
  // flag is not read from that member.
  EXPECT_FALSE(locDatabase->GetTreeTypeFlag("trees\\oak.spt"));
  // Clearing uses a third spelling of the name and must reach the same entry that was set above.
  locDatabase->SetTreeTypeFlag("trees\\PINE.spt", false);
  EXPECT_FALSE(locDatabase->GetTreeTypeFlag("Trees\\Pine.SPT"));
  // A null model name is accepted and counts as not flagged.
  EXPECT_FALSE(locDatabase->GetTreeTypeFlag(nullptr));
}
