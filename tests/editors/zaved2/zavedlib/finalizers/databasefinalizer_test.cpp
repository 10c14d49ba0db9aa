// The database step on the headless editor: a compile writes the per-map
// databases under the names the compiled map refers to; without a map name
// the game-wide databases come from every map of the map folder, or from the
// multiplayer maps only; a hub that does not compile stops the step before
// anything is written, and a write fault leaves the old databases intact.
#include "databasefinalizer.h"

#include "velmtype.h"
#include "zavedfacade.h"
#include "zavedrender.h"
#include "zavedworld.h"
#include "../data/dboptimizer2_fixture.h"
#include "databasestep_fixture.h"
#include "../world/zavedworld_fixture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
  ZavedInstanceHost* locMakeHost(ZavedDatabase*, VelmType*)
  {
    return new TestInstanceHost;
  }

  // The shell's part: a save request (48) saves the open map under its name.
  struct Shell : ZavedEventSubscriber
  {
    bool Receive(ZavedEventType anEvent, intptr_t) override
    {
      if (anEvent != ZE_SAVE_MAP)
        return true;
      ZavedFacade* locFacade = ZavedFacade::GetInstance();
      const std::string locName(locFacade->GetMapName());
      locFacade->SaveMission(("maps/" + locName + "/" + locName + ".velm").c_str());
      return true;
    }
  };

  // The map prototype places one house, whose type carries a constant sound.
  const char* const ourPlacedHouse = "\tmyInstanceData\n\t{\n\t\tmyPropInstances\n\t\t{\n"
                                     "\t\t\tZavedPropInstance farm\n\t\t\t{\n\t\t\t\tmyType house\n\t\t\t}\n"
                                     "\t\t}\n\t}\n";

  class DatabaseFinalizerTest : public testing::Test
  {
  protected:
    void SetUp() override
    {
      ASSERT_TRUE(myFixture.BuildWorld(ourPlacedHouse));
      ASSERT_TRUE(databasestep::Configure("maps/beta/beta.zek"));
      ASSERT_TRUE(myFixture.StartEditor());
      ASSERT_TRUE(ZavedFacade::GetInstance()->CreateCommandManager());
      ZavedWorld::SetInstanceHostFactory(locMakeHost);
      ZavedFacade::GetInstance()->Subscribe(ZE_SAVE_MAP, &myShell);
    }
    void TearDown() override
    {
      if (ZavedFacade::HasInstance())
        ZavedFacade::GetInstance()->Unsubscribe(&myShell);
      myFixture.StopEditor();
    }

    static DatabaseFinalizer* Step()
    {
      return static_cast<DatabaseFinalizer*>(ZavedFacade::GetInstance()->GetDatabaseFinalizer());
    }
    static std::vector<std::string> Props(const std::string& aZek)
    {
      return DbOptimizerFixture::EntryNames(DbOptimizerFixture::Dump(aZek), "myPropTypes");
    }
    static bool Has(const std::vector<std::string>& someNames, const char* aName)
    {
      return std::find(someNames.begin(), someNames.end(), aName) != someNames.end();
    }

    ZavedWorldFixture myFixture;
    Shell myShell;
  };
}

TEST_F(DatabaseFinalizerTest, ACompileWritesThePerMapDatabasesItsMapNames)
{
  ASSERT_TRUE(ZavedFacade::GetInstance()->CreateNewMission("Demo", "<DEFAULT>", "", "", false, false))
    << ZavedWorldFixture::Problems();
  ZavedFacade::GetInstance()->CompileMission("maps/Demo/Demo.velm");
  EXPECT_FALSE(ZavedWorldFixture::HasProblem(DatabaseFinalizer::ourOperation, 62, 10)) << ZavedWorldFixture::Problems();

  VelmType* locMap = ZavedFacade::GetInstance()->GetRenderer()->GetWorld()->GetMapData();
  const std::string locProps = locMap->GetMemberValue("myPropTypeDatabase");
  const std::string locSounds = locMap->GetMemberValue("mySoundDatabase");
  EXPECT_EQ(locProps, "maps/Demo/gameprops_Demo.zek");
  EXPECT_EQ(locSounds, "maps/Demo/gamesounds_Demo.zek");
  EXPECT_TRUE(std::filesystem::exists("maps/Demo/gameprops_Demo.velm"));
  EXPECT_TRUE(std::filesystem::exists("maps/Demo/gamecharacters_Demo.zek"));
  EXPECT_EQ(Props(locProps), std::vector<std::string>{"house"});
  EXPECT_EQ(DbOptimizerFixture::EntryNames(DbOptimizerFixture::Dump(locSounds), "mySoundTypes"),
            std::vector<std::string>{"wind"});
  // The game-wide databases are not touched by a map's compile.
  EXPECT_FALSE(std::filesystem::exists("database/gameprops.zek"));
}

TEST_F(DatabaseFinalizerTest, WithoutAMapNameEveryMapOrOnlyTheMultiplayerMapsAreRead)
{
  ASSERT_TRUE(DbOptimizerFixture::WriteMaps());
  struct Case
  {
    bool myMultiplayerBuild;
    bool myWithAlpha;
  } const locCases[] = {{false, true}, {true, false}};
  for (const Case& locCase : locCases)
  {
    SCOPED_TRACE(locCase.myMultiplayerBuild ? "MP build" : "all maps");
    (*Step()->GetFlags())[0]->myValue = locCase.myMultiplayerBuild;
    EXPECT_TRUE(Step()->Finalize(nullptr, nullptr)) << ZavedWorldFixture::Problems();
    const std::vector<std::string> locProps = Props("database/gameprops.zek");
    // tower is alpha's only, barn beta's, tank beta's single-player data's.
    EXPECT_EQ(Has(locProps, "tower"), locCase.myWithAlpha);
    EXPECT_TRUE(Has(locProps, "barn"));
    EXPECT_TRUE(Has(locProps, "tank"));
    EXPECT_TRUE(std::filesystem::exists("database/gamesounds.zek"));
    EXPECT_TRUE(std::filesystem::exists("database/gamecharacters.velm"));
  }
}

TEST_F(DatabaseFinalizerTest, AHubThatDoesNotCompileStopsTheStepBeforeAnythingIsWritten)
{
  ASSERT_TRUE(DbOptimizerFixture::WriteMaps());
  ZavedWorldFixture::Write(DatabaseFinalizer::ourHubFile, "INCLUDE xed/hub.velmtype\n\nDatabaseFiles myDatabase\n{\n");
  EXPECT_FALSE(Step()->Finalize(nullptr, nullptr));
  EXPECT_TRUE(ZavedWorldFixture::HasProblem(DatabaseFinalizer::ourOperation, 7, 3)) << ZavedWorldFixture::Problems();
  EXPECT_FALSE(std::filesystem::exists("database/gameprops.velm"));
  EXPECT_FALSE(std::filesystem::exists("database/gameprops.zek"));
}

TEST_F(DatabaseFinalizerTest, AWriteFaultLeavesTheOldDatabasesIntact)
{
  ASSERT_TRUE(DbOptimizerFixture::WriteMaps());
  (*Step()->GetFlags())[0]->myValue = true;
  ASSERT_TRUE(Step()->Finalize(nullptr, nullptr)) << ZavedWorldFixture::Problems();
  const char* const locFiles[] = {"gameprops.velm",      "gameprops.zek",  "gamecharacters.velm",
                                  "gamecharacters.zek", "gamesounds.velm", "gamesounds.zek"};
  std::filesystem::create_directories("old");
  for (const char* locFile : locFiles)
    std::filesystem::copy_file(std::string("database/") + locFile, std::string("old/") + locFile);

  // Every map now (more types), but the last new file cannot be written.
  (*Step()->GetFlags())[0]->myValue = false;
  std::filesystem::create_directories("database/gamesounds_optimizing.zek");
  EXPECT_FALSE(Step()->Finalize(nullptr, nullptr));
  EXPECT_TRUE(ZavedWorldFixture::HasProblem(DatabaseFinalizer::ourOperation, 62, 10)) << ZavedWorldFixture::Problems();
  for (const char* locFile : locFiles)
  {
    int locStatus = -1;
    const std::string locOut =
      ZavRunCommand(std::string("cmp 'old/") + locFile + "' 'database/" + locFile + "' 2>&1", &locStatus);
    EXPECT_EQ(locStatus, 0) << locFile << ": " << locOut;
  }
}
