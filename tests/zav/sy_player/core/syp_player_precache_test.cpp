// Init's precache pass for the unit types: only the types of the match's two
// sides (and the neutral ones) load, into the 3D layer's test world; a type
// whose model does not load fails the pass with its index.
#include "syp_player.h"

#include "kc_debug.h"
#include "ki_time.h"
#include "kr_mainobject.h"
#include "ks2_testsupport.h"
#include "sy3d_rep.h"
#include "sy3d_world.h"
#include "sy3d_worldtestsupport.h"
#include "syco_missioninfo.h"
#include "syco_missionstats.h"
#include "syco_unittype.h"
#include "syp_clientlayer.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zavp_clientunitfixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace
{
  // Returns the text of one unit type, with aTeam written unquoted as a keyword. The type has no
  // myRep block, so it names no model. It ends with an empty myParasites block, whose heading
  // locExtras uses as its insertion point.
  std::string locType(const std::string& aName, const std::string& aTeam)
  {
    return "\tUnitType " + aName + "\n\t{\n\t\tmyTeam " + aTeam +
           "\n\t\tmyType GROUND\n\t\tmyHealth 50\n\t\tmyRadius 1\n"
           "\t\tmyExperienceLevels\n\t\t{\n\t\t\tExperienceLevel l0\n\t\t\t{\n\t\t\t\tmyExperienceLimit 10\n"
           "\t\t\t}\n\t\t}\n\t\tmyParasites\n\t\t{\n\t\t}\n\t}\n";
  }

  // Builds the extra types for the fixture: one for each playing side, one for a side that does
  // not play, and "modelled", the only one given a model. aModelFolder must be the folder where
  // the tests later have unit.krb written.
  ZAVP_ClientUnitFixture::Extras locExtras(const std::string& aModelFolder)
  {
    ZAVP_ClientUnitFixture::Extras e;
    // Factions 1 and 2 play; 3 does not.
    e.myTypes = locType("ally", "US") + locType("enemy", "NATO") + locType("stranger", "USSR");
    // A type of a side with a model and a physics document beside it.
    e.myUnitRepMembers = "\tTEXT myModelName\n";
    std::string locModelled = locType("modelled", "US");
    // This must match locType's text exactly, tabs and newline included. If it did not, find would
    // return npos and the insert would throw std::out_of_range.
    const std::string locParasites = "\t\tmyParasites\n";
    // The myRep block goes in just before myParasites, so it sits inside the type's braces. The
    // model has a full path but the physics file is a bare name, which is why the last test writes
    // modelled.zek into the working folder.
    locModelled.insert(locModelled.find(locParasites), "\t\tmyRep\n\t\t{\n\t\t\tmyModelName \"" + aModelFolder +
                                                         "/unit.krb\"\n\t\t\tmyPhysFile \"modelled.zek\"\n\t\t}\n");
    e.myTypes += locModelled;
    return e;
  }

  // Sets up the map, the unit types and the client layer for each test but no 3D world. A test
  // calls MakeWorld when it wants one, so it can first check what the precache calls do without
  // it.
  class PlayerPrecacheTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      // The environment comes first because its folder's path goes into the text of the types made
      // below.
      myEnv = std::make_unique<Sy3dWorldEnvironment>(true);
      ASSERT_TRUE(myEnv->myMapLoaded);
      myTypes = std::make_unique<ZAVP_ClientUnitFixture>(locExtras(myEnv->myDir.Path()));
      ASSERT_TRUE(myTypes->IsReady());
      SYP_ClientLayer::StartUp();
      ASSERT_NE(SYP_ClientLayer::GetTeams(), nullptr);
    }
    void TearDown() override
    {
      // Undoes SetUp in reverse. The world goes first because it was given the addresses of the
      // map inside myEnv and of myHooks.
      myWorld.reset();
      SYP_ClientLayer::ShutDown();
      myTypes.reset();
      myEnv.reset();
    }
    // The precache calls take no world as an argument; having run this is what changes their
    // results. The map and hooks are set before Init.
    void MakeWorld()
    {
      myWorld = std::make_unique<SY3D_World>();
      myWorld->SetGameMap(&myEnv->myMap);
      myWorld->SetHooks(&myHooks);
      const SY3D_World::WorldInitParams locParams = {0, false, nullptr, nullptr};
      ASSERT_TRUE(myWorld->Init(locParams));
    }

    std::unique_ptr<Sy3dWorldEnvironment> myEnv;
    std::unique_ptr<ZAVP_ClientUnitFixture> myTypes;
    Sy3dFakeHooks myHooks;
    // Declared last, so it would also be destroyed before the members above if TearDown had not
    // already reset it.
    std::unique_ptr<SY3D_World> myWorld;
  };
}

TEST_F(PlayerPrecacheTest, OnlyTheSidesOfTheMatchLoadAndAFailedModelNamesItsType)
{
  struct Case
  {
    int myTeam;
    bool myInGame;
  };
  // Team 0 is not in the game by this test, so the neutral types that still load further down are
  // let in by something other than a true answer here.
  for (const Case& c : {Case{0, false}, Case{1, true}, Case{2, true}, Case{3, false}, Case{8, false}})
    EXPECT_EQ(SYP_Player::IsTeamInGame(c.myTeam), c.myInGame) << c.myTeam;

  const SYCO_UnitType* locAlly = myTypes->Type("ally");
  const SYCO_UnitType* locStranger = myTypes->Type("stranger");
  // locExtras defines no "tank"; this type comes from the fixture's own set.
  const SYCO_UnitType* locNeutral = myTypes->Type("tank");
  ASSERT_NE(locAlly, nullptr);
  ASSERT_NE(locStranger, nullptr);
  ASSERT_NE(locNeutral, nullptr);
  // Pins "USSR" to team 3, which the table above shows is not playing. Otherwise the skipped load
  // below would prove nothing about sides.
  ASSERT_EQ(locStranger->GetTeam(), 3);
  // Without a 3D world there is nothing to load ahead.
  EXPECT_TRUE(SYP_Player::PrecacheUnitType(*locAlly));

  MakeWorld();
  ZavDebugCapture locLog;
  // The fixture's models name no file: a type of the match fails with its
  // index, one of neither side is not loaded at all.
  EXPECT_TRUE(SYP_Player::PrecacheUnitType(*locStranger));
  // The stranger names no model either, so an attempt to load it would have failed just as the
  // ally's does. Success with no logged error shows it was passed over.
  EXPECT_EQ(locLog.CountErrors("Failed to precache type"), 0);
  EXPECT_FALSE(SYP_Player::PrecacheUnitType(*locAlly));
  EXPECT_EQ(locLog.CountErrors("Failed to precache type " + std::to_string(locAlly->GetIndex())), 1);
  // Neutral types always count.
  EXPECT_FALSE(SYP_Player::PrecacheUnitType(*locNeutral));
  EXPECT_EQ(locLog.CountErrors("Failed to precache type " + std::to_string(locNeutral->GetIndex())), 1);
}

TEST_F(PlayerPrecacheTest, AModelStateNamedByItsHashFindsTheModelsOwnTag)
{
  MakeWorld();
  const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
  int locStatus = -1;
  const std::string locDir = myEnv->myDir.Path();
  // The script writes the model files into the test's folder. 2>&1 puts its error output into
  // locOut, so a failed status is reported with the reason. Without the environment variable the
  // path starts at "tests", relative to the working folder.
  const std::string locOut = ZavRunCommand("/usr/bin/python3 '" + std::string(locSource ? locSource : "tests") +
                                             "/zav/sy_3d/rep_fixtures.py' '" + locDir + "' 2>&1",
                                           &locStatus);
  ASSERT_EQ(locStatus, 0) << locOut;
  // A box with the states STND, HUR0 to HUR3, CLOS and OPEN.
  SY3D_Rep* locModel = myWorld->CreateProjectile((locDir + "/unit.krb").c_str(), KC_Vector3f(10.0f, 0.0f, 10.0f));
  ASSERT_NE(locModel, nullptr);
  ASSERT_NE(locModel->myMainObject, nullptr);
  // The tag's first character is its lowest byte.
  const auto locTag = [](const char* t) {
    return uint32_t(uint8_t(t[0])) | uint32_t(uint8_t(t[1])) << 8 | uint32_t(uint8_t(t[2])) << 16 |
           uint32_t(uint8_t(t[3])) << 24;
  };
  struct Case
  {
    const char* myScriptName;
    bool myFound;
    const char* myTag;  // the state played afterwards
  };
  // The order matters, since the cases share one model and each starts from the state the last one
  // left. A name wholly in capitals or wholly in small letters is found; the mixed "Open" is not.
  const Case locCases[] = {{"OPEN", true, "OPEN"}, {"clos", true, "CLOS"}, {"Open", false, "CLOS"},
                           {"NOPE", false, "CLOS"}, {"", false, "CLOS"}};
  for (const Case& c : locCases)
  {
    EXPECT_EQ(SYP_Player::SetRepStateByHash(*locModel, uint32_t(ks2test::PythonAdler32(c.myScriptName))), c.myFound)
        << c.myScriptName;
    // Checked for the failed lookups too: they must leave the playing state alone, so CLOS stays
    // on after the second case.
    EXPECT_EQ(locModel->myMainObject->GetCurrentStateTag(0), locTag(c.myTag)) << c.myScriptName;
  }
}

TEST_F(PlayerPrecacheTest, ScriptModelsLoadOnlyInSinglePlayerAndNeedTheMissionsList)
{
  SYCO_MissionStats locStats;
  SYCO_MissionInfo locMission(&locStats);
  // Without a world nothing loads, in either kind of game.
  myTypes->myGame.SetSinglePlayer(true);
  EXPECT_TRUE(SYP_Player::PrecacheScriptModels(&locMission));
  MakeWorld();
  myTypes->myGame.SetSinglePlayer(false);
  EXPECT_TRUE(SYP_Player::PrecacheScriptModels(&locMission));
  // A single-player mission without its list fails the pass.
  myTypes->myGame.SetSinglePlayer(true);
  ZavDebugCapture locLog;
  EXPECT_FALSE(SYP_Player::PrecacheScriptModels(&locMission));
  EXPECT_FALSE(SYP_Player::PrecacheScriptModels(nullptr));
  // A mission without the list and a null mission log the same message, one for each call.
  EXPECT_EQ(locLog.CountErrors("no myScriptModelsToPreload"), 2);
}

#include "syco_testsupport.h"
#include "zek.h"

TEST_F(PlayerPrecacheTest, EveryWeathersNamedModelsLoadAndTheFirstThatDoesNotFailsThePass)
{
  const std::string locDir = myEnv->myDir.Path();
  const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
  int locStatus = -1;
  const std::string locOut = ZavRunCommand("/usr/bin/python3 '" + std::string(locSource ? locSource : "tests") +
                                             "/zav/sy_3d/rep_fixtures.py' '" + locDir + "' 2>&1",
                                           &locStatus);
  ASSERT_EQ(locStatus, 0) << locOut;
  const std::string locTypes = locDir + "/weather.velmtype";
  // The four model members default to <empty>, so a weather may name just some of them; the good
  // list relies on this.
  ASSERT_TRUE(SycoWriteTextFile(locTypes, "CLASS Weather\n{\nTEXT myFogBorderKRB <empty>\nTEXT myCloudKRB <empty>\n"
                                          "TEXT myCameraEffectKRB <empty>\nTEXT myWorldSpawnKRB <empty>\n}\n"
                                          "SCRIPTCLASS WeatherList\n{\nWeather\n}\n"));
  const std::string locUnit = locDir + "/unit.krb", locProp = locDir + "/prop.krb";
  // The good list names three of the four members across two weathers, and the bad list covers the
  // fourth with a file that does not exist.
  const std::string locZek = SycoMakeZek(
    locDir, "weathers",
    "INCLUDE " + locTypes + "\nWeatherList myGood\n{\n\tWeather rain\n\t{\n\t\tmyCloudKRB \"" + locUnit +
      "\"\n\t}\n\tWeather storm\n\t{\n\t\tmyFogBorderKRB \"" + locProp + "\"\n\t\tmyWorldSpawnKRB \"" + locUnit +
      "\"\n\t}\n}\nWeatherList myBad\n{\n\tWeather rain\n\t{\n\t\tmyCameraEffectKRB \"" + locDir +
      "/none.krb\"\n\t}\n}\n");
  ASSERT_FALSE(locZek.empty());
  // locGood and locBad are found through this document and are not freed here, so it has to
  // outlive their use.
  std::unique_ptr<Zek> locDocument(Zek::Create(locZek.c_str(), false));
  ASSERT_TRUE(locDocument);
  const Zek* locGood = locDocument->GetMember("myGood");
  const Zek* locBad = locDocument->GetMember("myBad");
  ASSERT_TRUE(locGood && locBad);
  // Without a world nothing loads and nothing fails.
  EXPECT_TRUE(SYP_Player::PrecacheCloudTypes(locBad));
  MakeWorld();
  ZavDebugCapture locLog;
  EXPECT_TRUE(SYP_Player::PrecacheCloudTypes(nullptr));
  EXPECT_TRUE(SYP_Player::PrecacheCloudTypes(locGood));
  EXPECT_EQ(locLog.CountErrors("Failed to precache"), 0);
  EXPECT_FALSE(SYP_Player::PrecacheCloudTypes(locBad));
  EXPECT_EQ(locLog.CountErrors("Failed to precache myCameraEffectKRB"), 1);
}

#include "kr_templateobject.h"
#include "syco_supportthing.h"

TEST_F(PlayerPrecacheTest, ASupportWeaponsAnimationMarkerAndProjectileModelsLoadAndAMissingOneOnlyLogs)
{
  const std::string locDir = myEnv->myDir.Path();
  const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
  int locStatus = -1;
  const std::string locOut = ZavRunCommand("/usr/bin/python3 '" + std::string(locSource ? locSource : "tests") +
                                             "/zav/sy_3d/rep_fixtures.py' '" + locDir + "' 2>&1",
                                           &locStatus);
  ASSERT_EQ(locStatus, 0) << locOut;
  const std::string locTypes = locDir + "/projectile.velmtype";
  ASSERT_TRUE(SycoWriteTextFile(locTypes, "CLASS Projectile\n{\nTEXT myModelFile <empty>\n}\n"));
  const std::string locUnit = locDir + "/unit.krb", locProp = locDir + "/prop.krb";
  const std::string locZek = SycoMakeZek(locDir, "projectile",
                                         "INCLUDE " + locTypes + "\nProjectile myShell\n{\n\tmyModelFile \"" + locProp +
                                           "\"\n}\n");
  ASSERT_FALSE(locZek.empty());
  std::unique_ptr<Zek> locDocument(Zek::Create(locZek.c_str(), false));
  ASSERT_TRUE(locDocument);
  SYCO_SupportThing locWeapon(7);
  locWeapon.mySupportAnimation = locUnit.c_str();
  locWeapon.myMarkerModel = (locDir + "/none.krb").c_str();
  locWeapon.myProjectile = locDocument->GetMember("myShell");
  ASSERT_NE(locWeapon.myProjectile, nullptr);
  // Without a world nothing loads.
  SYP_Player::PrecacheSupportWeapon(locWeapon);
  EXPECT_TRUE(SYP_Player::PrecacheSupportWeapons());
  MakeWorld();
  // Asks the world whether it holds the file's template as precached; merely getting a template
  // would not show that. The flag is read before Release gives back the reference that GetTemplate
  // returned.
  const auto locLoaded = [this](const std::string& aFile) {
    KR_TemplateObject* t = KR_TemplateObject::GetTemplate(aFile.c_str());
    const bool locFlag = t && myWorld->IsPrecached(t);
    if (t)
      t->Release();
    return locFlag;
  };
  // Both must start out false, or the checks after the call would not show that the call did the
  // loading.
  ASSERT_FALSE(locLoaded(locUnit));
  ASSERT_FALSE(locLoaded(locProp));
  // No result is checked here, so the effect is read from the world: unit.krb comes from the
  // support animation and prop.krb from the projectile's myModelFile.
  SYP_Player::PrecacheSupportWeapon(locWeapon);
  EXPECT_TRUE(locLoaded(locUnit));
  EXPECT_TRUE(locLoaded(locProp));
  // Without the support weapons' manager there is nothing to load.
  EXPECT_TRUE(SYP_Player::PrecacheSupportWeapons());
}

#include "syp_physrep.h"

#include <filesystem>

TEST_F(PlayerPrecacheTest, AModelledTypesPhysicsGoesIntoTheRepresentationsCacheUnlessNothingIsPrecached)
{
  const std::string locDir = myEnv->myDir.Path();
  const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
  int locStatus = -1;
  const std::string locOut = ZavRunCommand("/usr/bin/python3 '" + std::string(locSource ? locSource : "tests") +
                                             "/zav/sy_3d/rep_fixtures.py' '" + locDir + "' 2>&1",
                                           &locStatus);
  ASSERT_EQ(locStatus, 0) << locOut;
  // The physics document the type names, in the working folder (no bodies:
  // an entry that builds no parts, still one read ahead).
  const std::string locHere = std::filesystem::current_path().string();
  const std::string locTypes = locHere + "/physics_doc.velmtype";
  ASSERT_TRUE(SycoWriteTextFile(locTypes, "CLASS PhysicsDoc\n{\n\tDECIMAL myVersion 0\n}\n"));
  // Comparing the whole path confirms that the document landed in the working folder under the
  // bare name the type uses.
  ASSERT_EQ(SycoMakeZek(locHere, "modelled", "INCLUDE " + locTypes + "\nPhysicsDoc myPhysics\n{\n}\n"),
            locHere + "/modelled.zek");
  const SYCO_UnitType* locType = myTypes->Type("modelled");
  ASSERT_NE(locType, nullptr);
  // The cache is reached through static calls and outlives a single test. Clearing it here makes
  // the counts of 0 and 1 below belong to this test, and clearing it at the end leaves nothing for
  // the next.
  SYP_PhysRep::ClearCache();
  MakeWorld();
  // The switch is static as well, so its old value is kept and put back for later tests.
  const int locSavedNoPrecache = SY3D_World::ourNoPrecache;
  // With "noprecache" the world makes no model: no physics either.
  SY3D_World::ourNoPrecache = 1;
  EXPECT_TRUE(SYP_Player::PrecacheUnitType(*locType));
  EXPECT_EQ(SYP_PhysRep::GetNumCacheEntries(), 0);
  SY3D_World::ourNoPrecache = 0;
  // The same call on the same type, with only the switch changed, takes the cache from 0 entries
  // to 1.
  EXPECT_TRUE(SYP_Player::PrecacheUnitType(*locType));
  EXPECT_EQ(SYP_PhysRep::GetNumCacheEntries(), 1);
  SY3D_World::ourNoPrecache = locSavedNoPrecache;
  SYP_PhysRep::ClearCache();
}
