// The client player over the recording game and the recording physics world:
// the order of its loading steps, its failures, its teardown and its frame.
#include "syp_player.h"
#include "syco_messagequeue.h"
#include "syp_playerhud.h"
#include "syp_playereffects.h"
#include "syp_tangibleui.h"
#include "syp_playertangibleui.h"
#include "syp_tangibleui_zones.h"
#include "syp_uihandler.h"
#include "syp_unitbar.h"
#include "zavp_supportmarkercontainer.h"
#include "kc_imagefactory.h"
#include "kg_guidrawer.h"
#include "kg_cachedata.h"
#include "os_font.h"
#include "kr_expvariabletable.h"
#include "kr_renderd3d10.h"
#include "kr_rendersettings.h"
#include "kr_testrender.h"
#include "kr_texture.h"
#include "sy3d_gfxoptions.h"
#include "sy3d_decalmanager.h"
#include "sy3d_environment.h"
#include "sy3d_render.h"
#include "sy3d_rep.h"
#include "syp_cachedsmokecontainer.h"
#include "syp_dropanimationlist.h"
#include "syp_unitstatedriver.h"
#include "syco_supportthing.h"
#include "zavp_supportmarkercontainer.h"
#include "syp_hitservices.h"
#include "syp_projectile.h"
#include "syp_predefinedsquad.h"
#include "syp_unitformation.h"
#include "syp_squadcontainer.h"
#include "syp_unitselection.h"
#include "za3d_clouds.h"
#include "za3d_warfilter.h"
#include "sy3d_world.h"
#include "zek.h"
#include "syco_groundeffect.h"

#include "../camera/syp_camerafixture.h"
#include "kc_debug.h"
#include "zav_testutil.h"
#include "zavp_megamap.h"
#include "syp_playermegamap.h"
#include "kc_systempaths.h"
#include "kc_debuglistener.h"
#include "zavp_loglines.h"
#include "kf_file.h"
#include "syco_persistencemanager.h"
#include "kc_commandline.h"
#include "ks2_engine.h"
#include "ks2_testsupport.h"
#include "ki_time.h"
#include "kc_growingarray.h"
#include "zavp_animationtable.h"
#include "zavo_rolemanager.h"
#include "syp_unitservices.h"
#include "syco_missionfixture.h"
#include "syco_directory.h"
#include "sy3d_console.h"
#include "syco_missioninfo.h"
#include "syco_missionstats.h"
#include "syco_testsupport.h"
#include "syp_demorecorder.h"
#include "syp_physics.h"
#include "za3d_fowmanager.h"
#include "za3d_springmanager.h"
#include "syco_unittype.h"
#include "syp_unit.h"
#include "syp_building.h"
#include "syp_buildingcontainer.h"
#include "syp_unitcontainer.h"
#include "syco_playerinfo.h"
#include "zavo_buildingtypeset.h"
#include "kc_stringutils.h"
#include "zavo_state.h"
#include "zavo_statemanager.h"
#include "zavp_clientunitfixture.h"
#include "zavp_recordinggame.h"
#include "zavp_recordingworld.h"
#include "zavp_root.h"
#include "zavp_sceneexport.h"
#include "zavp_specmeshcontainer.h"
#include "zavp_shotcollision.h"  // z95b
#include "kc_systempaths.h"  // z95b
#include "zav_testutil.h"  // z95b
#include "zav_debugcapture.h"  // z95b
#include "zavp_propcontainer.h"  // z95b
#include "zek.h"
#include "zavp_abstractability.h"
#include "zavp_specialability.h"
#include "syp_visualrep.h"
#include "syp_shooter.h"
#include "syp_multipleshooter.h"
#include "zavp_tangibleui.h"
#include "zavp_shooterclasses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace
{
  // Sets the process-wide map the player asks for.
  struct MapAccess : SYCO_Map
  {
    // The process-wide pointer is inherited from SYCO_Map, so no MapAccess object is ever needed.
    // The map handed in stays owned by the caller: SetUp passes a fixture member and TearDown
    // passes null again, or the next test would find a pointer into a destroyed fixture.
    static void Set(SYCO_Map* aMap) { ourInstance = aMap; }
  };

  // What the player told the log, the loading screen and the hooks, in order.
  struct Trace
  {
    // Several sources write here: the debug-output listener, the loading progress and, in the unit
    // event tests, the record hook. Sharing one list is what lets a test check the order between a
    // log line, a percentage and a recorded event.
    static inline std::vector<std::string> ourEvents;
    // Error lines are kept apart from the debug lines, so a test can ask for exactly one error
    // while any amount of debug output passes.
    static inline std::vector<std::string> ourErrors;
    // Each message carries the game time at which it was posted, which is what the connection-lost
    // test measures its two-second spacing from.
    static inline std::vector<std::pair<float, std::string>> ourScreenMessages;
    static inline std::vector<std::string> ourCommonMessages;
    static inline int ourHudInputs = 0;
    static inline int ourTempInputs = 0;
    static inline int ourHudUpdates = 0;
    static inline int ourScriptUpdates = 0;
    // What the fixture's recorder hook answers. A test sets it to false to make Init fail at its
    // first step without building a broken recorder.
    static inline bool ourRecorderAnswer = true;

    // The trace is static and so outlives each test; SetUp clears it for every one. Tests also
    // call it half way through, when the counts that follow should cover one Create or one case
    // alone. Indexes taken into the event list before a reset mean nothing after it.
    static void Reset()
    {
      ourEvents.clear();
      ourErrors.clear();
      ourScreenMessages.clear();
      ourCommonMessages.clear();
      ourHudInputs = ourTempInputs = ourHudUpdates = ourScriptUpdates = 0;
      ourRecorderAnswer = true;
    }
    // Matches the plain function pointer of the player's progress hook. One decimal is printed so
    // that a value has one spelling to search for: 30 becomes "progress 30.0" and 99.5 becomes
    // "progress 99.5", as the expected steps are written.
    static void Progress(float aPercent)
    {
      char locText[32];
      snprintf(locText, sizeof(locText), "progress %.1f", aPercent);
      ourEvents.push_back(locText);
    }
  };

  // A log listener tied to one of the two trace lists by its flag: true takes the error lines,
  // false the others. The lists are static, so they are still there for the checks when a listener
  // has gone.
  class Lines : public ZAVP_LogLines
  {
  public:
    explicit Lines(bool anErrorFlag) : ZAVP_LogLines(anErrorFlag, anErrorFlag ? Trace::ourErrors : Trace::ourEvents) {}
  };

  int CountContaining(const std::vector<std::string>& someLines, const std::string& aPart)
  {
    return ZAVP_LogLines::CountContaining(someLines, aPart);
  }

  // The 3D front end over the fixture's recording renderer, as the client
  // makes it before the player; it takes the console and the renderer with
  // it when it goes.
  class PlayerFrontEnd : public SY3D_Render
  {
  public:
    // Puts itself in as the process-wide 3D front end, which is where the player looks for one.
    // The test holds the object in myFrontEnd, and TearDown drops it after the player and before
    // the fixture's own renderer.
    PlayerFrontEnd() { ourInstance = this; }
  };

  // The renderer over the recording device.
  class RecordingDeviceRender : public KR_RenderD3D10
  {
  public:
    // Puts the window statics back to "own window, none made yet" before it constructs the
    // renderer, as an earlier test may have left them otherwise, then makes it the process-wide
    // instance. The caller must not delete the result, because the front end made afterwards takes
    // it down.
    static RecordingDeviceRender* Make()
    {
      ourExternalWindowFlag = false;
      ourRenderWindow = nullptr;
      RecordingDeviceRender* locRender = new RecordingDeviceRender();
      ourInstance = locRender;
      KR_ExpVariableTable::Create();
      return locRender;
    }
  };

  // The fixture stands in for everything a client sets up before a match: map, mission, game,
  // console, renderer and GUI drawer. A test adjusts hooks or data, calls Create, drives the
  // player and drops it with myPlayer.reset(). Nearly everything set here is a process-wide
  // static, so whatever a test changes beyond what TearDown restores it has to put back itself.
  class PlayerTest : public syptest::CameraTest
  {
  protected:
    // The camera fixture comes first because it provides the map, controls and game used below.
    // The process-wide pointers, the console and the hooks follow, all of which have to stand
    // before a player is created. The log listeners come last, so the output of the set-up itself
    // does not reach the trace.
    void SetUp() override
    {
      CameraTest::SetUp();
      Trace::Reset();
      ZAVP_RecordingWorld::Install();
      SYP_Physics::RegisterConsoleCommands();
      ASSERT_TRUE(SY3D_Console::Create("", "", nullptr));
      MapAccess::Set(&myMap);
      ZAVP_Root::ourMission = &myMission;
      ZAVP_Root::ourGame = &myRecordingGame;
      // A single-player game's HUD refuses a player without a team.
      myMission.GetPlayerInfo(0)->SetTeam(1);
      // A fresh Hooks value clears every hook an earlier test may have left. The ones set below
      // replace steps that would need a replay folder, a 3D world or Python scripts; for a hook
      // left null the player uses its own implementation.
      SYP_Player::ourHooks = SYP_Player::Hooks{};
      SYP_Player::ourHooks.myCreateDemoRecorder = [](SYP_Player&, bool) { return Trace::ourRecorderAnswer; };
      SYP_Player::ourHooks.myCreateVisualWorld = [](SYP_Player&) { return true; };
      // The counters these hooks raise are statics of Trace, because the hooks have no captures
      // and therefore no fixture to refer to.
      SYP_Player::ourHooks.myHudInput = [] { ++Trace::ourHudInputs; };
      // Counts the call and answers true in one expression: the counter is at least 1 after the
      // increment. The HUD and script hooks below do the same, and a false from either of those
      // would end the frame with an error.
      SYP_Player::ourHooks.myTempInput = [](SYP_Player&) { return ++Trace::ourTempInputs > 0; };
      SYP_Player::ourHooks.myHudUpdate = [] { return ++Trace::ourHudUpdates > 0; };
      SYP_Player::ourHooks.myScriptUpdate = [] { return ++Trace::ourScriptUpdates > 0; };
      SYP_Player::ourHooks.myPostScreenMessage = [](const char* aText, int, float) {
        Trace::ourScreenMessages.push_back({KI_Time::ourCurrentTime, aText});
      };
      // The kind goes in front of the text with one space, so a notice of kind 3 is stored as "3 "
      // and its text, and a test can check the kind by the first two characters.
      SYP_Player::ourHooks.myPostCommonMessage = [](const char* aText, int aKind) {
        Trace::ourCommonMessages.push_back(std::to_string(aKind) + " " + aText);
      };
      SYP_Player::ourProgressHook = &Trace::Progress;
      // The HUD controller draws through the process-wide GUI drawer.
      ASSERT_TRUE(KC_ImageFactory::Create());
      // The size matters to tests that check screen fractions: an icon reaching 32 pixels to each
      // side covers 32 / 1024 of the width and one reaching 16 covers 16 / 768 of the height.
      KR_RenderSettings locSettings;
      locSettings.myWidth = 1024;
      locSettings.myHeight = 768;
      // Made before the GUI drawer and taken down after it. A test that replaces the renderer has
      // to destroy the drawer first for the same reason and make a new one afterwards.
      myRender = std::make_unique<KR_TestEnvironment>(&locSettings);
      ASSERT_NE(KG_GuiDrawer::CreateBare(), nullptr);
      myDebugLines = std::make_unique<Lines>(false);
      myErrorLines = std::make_unique<Lines>(true);
    }
    // Takes things down against the order in which they depend on each other. The player goes
    // first, while its hooks, mission, console, renderer and drawer still exist, since its own
    // teardown uses them. The statics that point into this fixture are cleared next, and the
    // camera fixture with the map goes last.
    void TearDown() override
    {
      myPlayer.reset();
      KG_GuiDrawer::Destroy();
      SY3D_Environment::Destroy();
      myFrontEnd.reset();
      myRender.reset();
      KC_ImageFactory::Destroy();
      // Destroys the game directory only when PlayerData made it. Tests that create their own
      // directory also destroy it, and the flag stays false for them so that it is not destroyed
      // twice.
      if (myOwnDirectoryFlag)
        SYCO_Directory::Destroy();
      myOwnDirectoryFlag = false;
      myDebugLines.reset();
      myErrorLines.reset();
      // The hooks are emptied after the player has gone, because its teardown still calls or
      // compares some of them. No hook of this test can reach the next one this way.
      SYP_Player::ourHooks = SYP_Player::Hooks{};
      SYP_Player::ourUnitStateHooks = SYP_Player::UnitStateHooks{};
      SYP_Player::ourProgressHook = nullptr;
      ZAVP_Root::ourMission = nullptr;
      ZAVP_Root::ourGame = nullptr;
      MapAccess::Set(nullptr);
      SY3D_Console::Destroy();
      KP_World::SetBackEnd(nullptr);
      // The spring manager is not made by SetUp; something in the test may have created it, so it
      // is destroyed only if it exists.
      if (ZA3D_SpringManager::GetInstance())
        ZA3D_SpringManager::Destroy();
      KC_CommandLine::Destroy();
      CameraTest::TearDown();
    }

    // The player data: the camera manager's record and, unless told
    // otherwise, the tangible-UI record.
    // The game directory this fixture made for the selection.
    bool myOwnDirectoryFlag = false;
    // A tangible-UI record of other classes in place of the usual one.
    std::string myTangibleTypes;
    // Empty means the usual tangible-UI record. Text here replaces that record completely, while
    // myTangibleTypes is added after the usual types, so a replacement may use both the usual
    // classes and new ones.
    std::string myTangibleRecord;

    // Writes the types to a file, puts the camera record and, if asked for, the tangible-UI record
    // into one text, and compiles that text into a document. The fixture owns the result. The
    // returned pointer is good until the next call, which frees the document before it; a failed
    // compile shows up as a test failure here.
    const Zek* PlayerData(bool aTangibleUIFlag = true)
    {
      // A true answer means the directory was made by this call and is the fixture's to destroy.
      // The flag is never set back to false here, so a later call that finds the directory in
      // place does not lose the duty to destroy it.
      if (ZavpMakeGameDirectory(myDir.Path()))
        myOwnDirectoryFlag = true;
      const std::string locTypes = myDir.File("tangible.velmtype");
      EXPECT_TRUE(SycoWriteTextFile(locTypes, std::string(ZAVP_TANGIBLE_UI_TYPES) + myTangibleTypes));
      std::string locText = "INCLUDE " + locTypes + "\n" + syptest::CameraRecord(syptest::PlainValues(),
                                                                                    myDir.File("camera.velmtype"));
      // With the flag false the document holds the camera record alone, which drives Init into its
      // error about the absent tangible-UI data.
      if (aTangibleUIFlag)
        locText += myTangibleRecord.empty() ? std::string(ZAVP_TANGIBLE_UI_RECORD) : myTangibleRecord;
      // The running number gives each document its own file, "playerdata0", "playerdata1" and so
      // on, because a test may create several players in the same temporary folder.
      const std::string locZek = SycoMakeZek(myDir.Path(), "playerdata" + std::to_string(myRecords++), locText);
      EXPECT_FALSE(locZek.empty());
      myPlayerData.reset(Zek::Create(locZek.c_str(), false));
      return myPlayerData.get();
    }

    // The one way most tests make a player. It compiles fresh player data, runs the whole of Init
    // through SYP_Player::Create and keeps the result in myPlayer; null means that Init failed.
    // The returned pointer is borrowed, and a later Create or myPlayer.reset() ends its life.
    SYP_Player* Create(uint8_t aSlot = 0, bool aTangibleUIFlag = true, bool aMultiplayerFlag = true)
    {
      const Zek* locData = PlayerData(aTangibleUIFlag);
      myPlayer.reset(SYP_Player::Create(aSlot, myUnitTypes, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, false,
                                        &myControls, &myGame, locData, myEffectsData, nullptr, false,
                                        aMultiplayerFlag, nullptr, false));
      return myPlayer.get();
    }

    // Null in the plain player tests, which then run without any unit types. The unit event
    // fixture points it at its own types before it creates a player.
    SYCO_UnitTypeSet* myUnitTypes = nullptr;
    // The hit-effect document handed to Init (none by default).
    const Zek* myEffectsData = nullptr;
    SYCO_MissionStats myStats;
    // Declared after the statistics because its constructor is given their address, and members
    // are constructed in the order of their declaration.
    SYCO_MissionInfo myMission{&myStats};
    ZAVP_RecordingGame myRecordingGame;
    // Stands above the player in the class, so the document would outlive the player even if the
    // members were destroyed without TearDown: destruction runs from the last member to the first.
    std::unique_ptr<Zek> myPlayerData;
    std::unique_ptr<KR_TestEnvironment> myRender;
    // Null in most tests, which run without a 3D front end. Only a test that wants a real visual
    // world fills it.
    std::unique_ptr<SY3D_Render> myFrontEnd;
    std::unique_ptr<SYP_Player> myPlayer;
    std::unique_ptr<Lines> myDebugLines;
    std::unique_ptr<Lines> myErrorLines;
  };
}

// ---- Lifecycle ---------------------------------------------------------------------------------

namespace
{
  // The lines Init logs, in order, with the loading progress between them.
  const std::vector<std::string>& locInitSteps()
  {
    // The expected sequence mixes percentages and log texts. Some percentages follow each other
    // without a text, such as 35 and 45, so a step moved across one of them changes the list and
    // fails the comparison. A new loading step that logs or reports progress does not disturb it
    // unless its line contains one of these texts.
    static const std::vector<std::string> locSteps = {
        "progress 30.0",           "Creating visual world...", "progress 35.0",   "progress 45.0",
        "Preloading dropships...", "Creating props...",        "Creating roads and scenery...",
        "progress 60.0",           "Precaching objects...",    "progress 75.0",   "Initing effects...",
        "progress 90.0",           "Loading sounds...",        "progress 99.5"};
    return locSteps;
  }

  // Those of them the trace holds, in the order it holds them.
  std::vector<std::string> locInitStepsSeen()
  {
    // A log line carries more than the step's text, so each line is searched for each step as a
    // part of it. Lines that match no step are passed over. A step logged twice is listed twice,
    // which makes a repetition fail just as an omission does.
    std::vector<std::string> locSeen;
    for (const std::string& e : Trace::ourEvents)
      for (const std::string& x : locInitSteps())
        if (e.find(x) != std::string::npos)
          locSeen.push_back(x);
    return locSeen;
  }
}

TEST_F(PlayerTest, InitLogsItsStepsInOrderWithTheLoadingProgress)
{
  // Runs with all of the fixture's hooks in place, so this is the plain successful path: the
  // recorder and the visual world are answered by hooks and everything else is the player's own.
  SYP_Player* locPlayer = Create();
  ASSERT_NE(locPlayer, nullptr);
  EXPECT_EQ(ZAVP_Root::ourPlayer, locPlayer);
  EXPECT_EQ(locInitStepsSeen(), locInitSteps());
  // (The unit container and the action camera report the data set this
  // test does not have; the player itself reports nothing.)
  EXPECT_EQ(CountContaining(Trace::ourErrors, "SYP_Player"), 0);
  EXPECT_EQ(CountContaining(Trace::ourErrors, "Failed to"), 0);
  // What Init built and what a player outside a save game starts with.
  EXPECT_NE(locPlayer->GetPhysics(), nullptr);
  // The player's physics is also the process-wide instance. Other tests rely on that when they
  // check for a null instance after a failed or finished player.
  EXPECT_EQ(SYP_Physics::GetInstance(), locPlayer->GetPhysics());
  ASSERT_NE(locPlayer->GetCamera(), nullptr);
  EXPECT_TRUE(locPlayer->GetCamera()->HasCurrentCamera());
  EXPECT_TRUE(locPlayer->IsMultiplayer());
  EXPECT_TRUE(locPlayer->IsSpawnerEnabled());
  // The spawner is enabled from the start but not available: the two are separate states, and the
  // save-game test expects the same pair after a load.
  EXPECT_FALSE(locPlayer->IsSpawnerAvailable());
  EXPECT_EQ(locPlayer->GetElapsedTimeOnMap(), 0.0f);
  EXPECT_EQ(locPlayer->GetNumMembers(), 3);
}

// Runs the longest path through Init, with real parts where other tests use hooks. It needs a
// renderer that loads models, model files written by a Python script and a mission whose data
// names a sky and drop ships. Four lives of the player follow: a full success, its teardown, a
// second player over the same front end, and one whose mission lacks an environment.
TEST_F(PlayerTest, WithoutHooksInitMakesTheRecorderAndTheWorldThroughTheFrontEndAndTeardownDropsThem)
{
  // No seam at all: the player's own recorder and the 3D front end's world,
  // with the decal manager its set-up makes.
  SYP_Player::ourHooks = SYP_Player::Hooks{};
  // The recording device in place of the fixture's fake renderer, so that
  // the sky's model loads; the front end takes it down.
  KG_GuiDrawer::Destroy();
  myRender.reset();
  // The device kind is a process-wide choice read when the device is created. It is set just
  // before the renderer and cleared once the renderer is initialised, so later renderers in this
  // process get the usual device again.
  KR_RenderD3D10::SetDeviceKind("record");
  RecordingDeviceRender* locRender = RecordingDeviceRender::Make();
  ASSERT_TRUE(locRender->CreateD3D(nullptr));
  KR_RenderSettings locSettings;
  locSettings.myWidth = 1024;
  locSettings.myHeight = 768;
  locSettings.myColorDepth = 32;
  ASSERT_TRUE(locRender->Init(locSettings));
  KR_RenderD3D10::SetDeviceKind(nullptr);
  // The drawer destroyed above belonged to the renderer that is gone. A new one is made over the
  // new renderer, before the player's HUD needs it.
  ASSERT_NE(KG_GuiDrawer::CreateBare(), nullptr);
  myFrontEnd = std::make_unique<PlayerFrontEnd>();
  ASSERT_EQ(SY3D_Render::GetInstance(), myFrontEnd.get());
  ASSERT_TRUE(SY3D_DecalManager::Create());
  // Confirms that there is no world yet, so the one found after Create can only have been made
  // during it.
  ASSERT_EQ(myFrontEnd->GetWorld(), nullptr);

  // The fixture's mission with a sky: every step runs.
  const std::string locModels = myDir.File("models");
  std::filesystem::create_directories(locModels);
  // The test runner may name the source folder in the environment. Without that variable the
  // script is looked for under "tests", relative to the working directory.
  const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
  int locStatus = -1;
  // Error output is joined to the normal output so that the assertion below can print why the
  // script failed. The status starts at -1, so a command that never ran is not mistaken for one
  // that succeeded.
  const std::string locOut = ZavRunCommand("/usr/bin/python3 '" + std::string(locSource ? locSource : "tests") +
                                             "/zav/sy_3d/rep_fixtures.py' '" + locModels + "' 2>&1",
                                           &locStatus);
  ASSERT_EQ(locStatus, 0) << locOut;
  SycoMissionFixture locFixture;
  SycoMissionFixture::Options locOptions;
  // The fixture's options come in pairs: one text declares a member in the type and the other
  // gives its value in the data. Setting only one of a pair gives either a member without a value
  // or a value the type does not know.
  locOptions.myEnvironmentTypeMembers = "TEXT mySkyModel\n";
  locOptions.myEnvironmentMembers = "\t\tmySkyModel \"" + locModels + "/prop.krb\"\n";
  // A desert map with the two factions' drop ships in the global data
  // (numbered 1 to 4 by size; the gaps are left out).
  locOptions.myMissionStatsTypeMembers = "TEXT myLandscapeTextureSet\n";
  locOptions.myMissionStatsMembers = "\t\tmyLandscapeTextureSet Desert\n";
  // The global data takes drop ships in a list keyed by faction and size, such as USSR_1 or
  // NATO_2. Three cargo sizes, a sound, a flight spline and two delays stand beside that list,
  // followed by the player marker's model.
  locOptions.myGameDataTypes = "SCRIPTCLASS SpawnerModels\n{\nTEXT\n}\nCLASS DropshipData\n{\n"
                               "SpawnerModels mySpawnerModels\nNUMBER myCargoSpace1 0\nNUMBER myCargoSpace2 0\n"
                               "NUMBER myCargoSpace3 0\nTEXT mySpawnerSoundFile\nTEXT mySpawnerSplineObject\n"
                               "DECIMAL myDelayAfterSpawn 0\nDECIMAL myDelayBeforeSpawn 0\n}\n"
                               "CLASS PlayerMarkerData\n{\nTEXT myModelFile\n}\n";
  locOptions.myGameDataTypeMembers = "DropshipData Dropship\nPlayerMarkerData PlayerMarker\n";
  // USSR has sizes 1 and 3, NATO only size 2, and US_1 is there as well. The checks below expect
  // two models for faction 0 and one for faction 1, so the gaps close up and the US entry ends up
  // in neither list.
  locOptions.myGameDataMembers = "\tDropship\n\t{\n\t\tmySpawnerModels\n\t\t{\n"
                                 "\t\t\tTEXT USSR_1 \"" + locModels + "/edge.krb\"\n"
                                 "\t\t\tTEXT USSR_3 \"" + locModels + "/large.krb\"\n"
                                 "\t\t\tTEXT NATO_2 \"" + locModels + "/clip.krb\"\n"
                                 "\t\t\tTEXT US_1 \"" + locModels + "/prop.krb\"\n\t\t}\n"
                                 "\t\tmyCargoSpace1 4\n\t\tmyCargoSpace2 8\n\t\tmyCargoSpace3 12\n"
                                 "\t\tmySpawnerSoundFile engine.wav\n\t\tmySpawnerSplineObject flight\n"
                                 "\t\tmyDelayAfterSpawn 2.5\n\t\tmyDelayBeforeSpawn 4\n\t}\n"
                                 "\tPlayerMarker\n\t{\n\t\tmyModelFile \"" + locModels + "/addon.krb\"\n\t}\n";
  ASSERT_TRUE(locFixture.Build(myDir.File("world"), locOptions));
  ASSERT_TRUE(SYCO_Directory::Create(locFixture.myGameData.c_str()));
  ASSERT_TRUE(ZAVO_RoleManager::Create());
  SYCO_MissionStats locStats;
  SYCO_MissionInfo locMission(&locStats);
  ASSERT_TRUE(locMission.Init(locFixture.myMission.c_str()));
  // The mission is a local of this test. The pointer has to be set back to the fixture's mission
  // before the function returns, which happens ahead of the last case.
  ZAVP_Root::ourMission = &locMission;
  // With a world the HUD makes its group and building selection markers.
  const std::string locMarker = locModels + "/prop.krb";
  // The usual tangible-UI setup class lacks the two marker members that the HUD reads when there
  // is a world. A class of another name declares them, and the record below is then of that class.
  myTangibleTypes = "CLASS WorldTangibleUISetup\n{\nDECIMAL myScale 0\nVisualComponents myVisualComponents\n"
                    "VisualExperience myVisualExperience\nTEXT myGroupSelectMarkerFile\n"
                    "TEXT myBuildingSelectionModelFile\n}\n";
  myTangibleRecord = "WorldTangibleUISetup myTangibleUI\n{\n\tmyScale 1\n\tmyVisualComponents\n\t{\n"
                     "\t\tmyOrderBuoy buoy\n\t\tmyBuoyFadeoutTime 1.5\n\t}\n\tmyVisualExperience\n\t{\n"
                     "\t\tmyMaxSize 0.01\n\t}\n\tmyGroupSelectMarkerFile \"" + locMarker +
                     "\"\n\tmyBuildingSelectionModelFile \"" + locMarker + "\"\n}\n";

  // Building the data above may have logged; from here the trace covers Create alone, which the
  // comparison with the exact list of steps needs.
  Trace::Reset();
  SYP_Player* locPlayer = Create();
  // If Init fails, the error lines that carry a function prefix ending in "): " become test
  // failures of their own, so the report shows the cause and not just a null player.
  if (!locPlayer)
    for (const std::string& e : Trace::ourErrors)
      if (e.find("): ") != std::string::npos)
        ADD_FAILURE() << e;
  ASSERT_NE(locPlayer, nullptr);
  EXPECT_EQ(ZAVP_Root::ourPlayer, locPlayer);
  EXPECT_EQ(locInitStepsSeen(), locInitSteps());
  EXPECT_EQ(CountContaining(Trace::ourErrors, "Failed to"), 0);
  EXPECT_EQ(CountContaining(Trace::ourErrors, "Speedtrees failed!"), 0);

  // The recorder is the replay layer's, the world and the environment the
  // 3D layer's; the steps after them ran to the end.
  ASSERT_NE(locPlayer->GetDemoRecorder(), nullptr);
  EXPECT_EQ(locPlayer->GetDemoRecorder(), SYP_DemoRecorder::ourPlayerRecorder);
  ASSERT_NE(myFrontEnd->GetWorld(), nullptr);
  ASSERT_NE(SY3D_Environment::GetInstance(), nullptr);
  EXPECT_NE(locPlayer->GetCamera(), nullptr);
  // This command is there only while a player lives: the same call is refused after a failed Init
  // and after teardown.
  EXPECT_TRUE(SY3D_Console::RunCommand("Time.Scale", "1", nullptr));
  // The landscape's suffix and the multiplayer factions' drop ships.
  EXPECT_STREQ(KR_Texture::GetSuffix(1), "_desert");
  const KC_GrowingArray<KC_String>& locUssr = locPlayer->GetDropShipModels(0);
  ASSERT_EQ(locUssr.Count(), 2);
  EXPECT_EQ(std::string(locUssr[0].GetString()), locModels + "/edge.krb");
  EXPECT_EQ(std::string(locUssr[1].GetString()), locModels + "/large.krb");
  const KC_GrowingArray<KC_String>& locNato = locPlayer->GetDropShipModels(1);
  ASSERT_EQ(locNato.Count(), 1);
  EXPECT_EQ(std::string(locNato[0].GetString()), locModels + "/clip.krb");
  EXPECT_EQ(std::string(locPlayer->GetPlayerMarkerModel()), locModels + "/addon.krb");
  EXPECT_EQ(locPlayer->GetCargoSpace(0), 4);
  EXPECT_EQ(locPlayer->GetCargoSpace(1), 8);
  EXPECT_EQ(locPlayer->GetCargoSpace(2), 12);
  EXPECT_STREQ(locPlayer->GetDropShipSound(), "engine.wav");
  EXPECT_STREQ(locPlayer->GetDropShipSpline(), "flight");
  EXPECT_FLOAT_EQ(locPlayer->GetDropShipTotalDelay(), 6.5f);
  EXPECT_EQ(CountContaining(Trace::ourErrors, "drop ship"), 0);

  // Teardown drops what the player made: recorder, world, root.
  myPlayer.reset();
  // The suffix may be null as well as empty once it is cleared. A string comparison treats null
  // and "" as different, so null is turned into "" first.
  const char* locSuffix = KR_Texture::GetSuffix(1);
  EXPECT_STREQ(locSuffix ? locSuffix : "", "");
  EXPECT_EQ(ZAVP_Root::ourPlayer, nullptr);
  EXPECT_EQ(SYP_DemoRecorder::ourPlayerRecorder, nullptr);
  EXPECT_EQ(myFrontEnd->GetWorld(), nullptr);

  // A second player over the same front end makes its world again; a set
  // hook still wins over the player's own recorder.
  Trace::Reset();
  // The hook answers true but makes no recorder. A null ourPlayerRecorder after a successful
  // Create therefore shows that the player's own recorder code was not used at all.
  SYP_Player::ourHooks.myCreateDemoRecorder = [](SYP_Player&, bool) { return true; };
  ASSERT_NE(Create(), nullptr) << ::testing::PrintToString(Trace::ourErrors);
  EXPECT_NE(myFrontEnd->GetWorld(), nullptr);
  EXPECT_EQ(SYP_DemoRecorder::ourPlayerRecorder, nullptr);
  myPlayer.reset();
  EXPECT_EQ(myFrontEnd->GetWorld(), nullptr);

  // A mission without an environment: the world is made, its environment
  // cannot be, and Init stops there.
  SYP_Player::ourHooks.myCreateDemoRecorder = nullptr;
  // Back to the fixture's mission, which was never loaded from a map and so has no environment.
  // This also ends the use of the local mission before it is destroyed.
  ZAVP_Root::ourMission = &myMission;
  Trace::Reset();
  EXPECT_EQ(Create(), nullptr);
  EXPECT_EQ(CountContaining(Trace::ourErrors, "Failed to init environment"), 1);
  // The two counts fence in the failing step: 30 was reported and 35 was not, so Init stopped
  // between them.
  EXPECT_EQ(CountContaining(Trace::ourEvents, "progress 30.0"), 1);
  EXPECT_EQ(CountContaining(Trace::ourEvents, "progress 35.0"), 0);
  EXPECT_EQ(myFrontEnd->GetWorld(), nullptr) << "the failed player dropped its world";
  EXPECT_EQ(SYP_DemoRecorder::ourPlayerRecorder, nullptr);
  EXPECT_EQ(ZAVP_Root::ourPlayer, nullptr);
  // Role manager and directory were created by this test, not by PlayerData, so they are taken
  // down here and not in TearDown.
  ZAVO_RoleManager::Destroy();
  SYCO_Directory::Destroy();
}

TEST_F(PlayerTest, TheLandscapeSetGivesTextureSuffixOneByItsWholeWordUntilTeardown)
{
  struct Case
  {
    const char* mySet;  // null: the map names none
    const char* mySuffix;
  };
  // The match is exact. "desert" fails on the case of its first letter and "Desert2" on the extra
  // character; both then give no suffix, just like a map that names no set.
  const Case locCases[] = {{"Desert", "_desert"}, {"Winter", "_winter"}, {"Easter", "_easter"},
                           {"desert", ""},        {"Desert2", ""},       {nullptr, ""}};
  // Gives every case its own world folder, so a file built for one case cannot be read by the
  // next.
  int locIndex = 0;
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.mySet ? c.mySet : "(none)");
    SycoMissionFixture locFixture;
    SycoMissionFixture::Options locOptions;
    locOptions.myMissionStatsTypeMembers = "TEXT myLandscapeTextureSet\n";
    // For a null set the type still declares the member but the data gives it no value, which is
    // the case of a map that names none.
    if (c.mySet)
      locOptions.myMissionStatsMembers = std::string("\t\tmyLandscapeTextureSet ") + c.mySet + "\n";
    ASSERT_TRUE(locFixture.Build(myDir.File("world" + std::to_string(locIndex++)), locOptions));
    ASSERT_TRUE(SYCO_Directory::Create(locFixture.myGameData.c_str()));
    ASSERT_TRUE(ZAVO_RoleManager::Create());
    SYCO_MissionStats locStats;
    SYCO_MissionInfo locMission(&locStats);
    ASSERT_TRUE(locMission.Init(locFixture.myMission.c_str()));
    ZAVP_Root::ourMission = &locMission;
    // A suffix left from before is replaced, or cleared.
    KR_Texture::SetSuffix(1, "_old");
    ASSERT_NE(Create(), nullptr);
    const char* locSuffix = KR_Texture::GetSuffix(1);
    EXPECT_STREQ(locSuffix ? locSuffix : "", c.mySuffix);
    EXPECT_STREQ(myPlayer->GetLandscapeSuffix(), c.mySuffix);
    myPlayer.reset();
    locSuffix = KR_Texture::GetSuffix(1);
    EXPECT_STREQ(locSuffix ? locSuffix : "", "");
    // The mission of this case ends with the loop body, so the process-wide pointer has to leave
    // it first.
    ZAVP_Root::ourMission = &myMission;
    ZAVO_RoleManager::Destroy();
    SYCO_Directory::Destroy();
  }
}

TEST_F(PlayerTest, InitLoadsTheCoverFileBesideTheMissionTheCombatGridAndTheAnimationTables)
{
  SycoMissionFixture locFixture;
  ASSERT_TRUE(locFixture.Build(myDir.File("world")));
  const std::string locMap = myDir.File("world") + "/maps/testmap";
  // Three cover positions, written as the editor writes them.
  std::string locOut;
  // The writer is given three points as pairs of numbers: (100, 100), (110, 100) and (1000, 1000).
  // The file goes beside the map inside the mission's folder, which is where Init looks for it.
  ASSERT_TRUE(SycoRunPython("../sy_player/objects/coverfile_writer.py",
                            "'" + locMap + "/coverfile.nnn' '<' auto 100 100 110 100 1000 1000", &locOut))
    << locOut;
  ASSERT_TRUE(SYCO_Directory::Create(locFixture.myGameData.c_str()));
  ASSERT_TRUE(ZAVO_RoleManager::Create());
  SYCO_MissionStats locStats;
  SYCO_MissionInfo locMission(&locStats);
  ASSERT_TRUE(locMission.Init(locFixture.myMission.c_str()));
  ZAVP_Root::ourMission = &locMission;

  ASSERT_NE(Create(), nullptr);
  EXPECT_EQ(myPlayer->GetCoverGrids().GetNumPositions(), 3);
  KC_GrowingArray<KC_Vector2f> locNear(8, 8);
  // Around (105, 100) with radius 10 the first two points are each 5 away and the third is far
  // outside, hence two results out of three.
  EXPECT_TRUE(myPlayer->GetCoverGrids().GetPositionsInRadius(105.0f, 100.0f, 10.0f, locNear));
  EXPECT_EQ(locNear.Count(), 2);
  // Formations snap onto the same spots while the player lives.
  EXPECT_EQ(SYP_UnitFormation::ourSpotGrid, &myPlayer->GetCoverGrids());
  // The combat grid: the world square (-270..1806) in 45 cells a side, the one
  // the units mark.
  EXPECT_EQ(SYP_UnitServices::ourCombatGrid, &myPlayer->GetUnitGrid());
  EXPECT_EQ(myPlayer->GetUnitGrid().GetNumCellsPerSide(), 45);
  // The world square is 1806 + 270 = 2076 wide, and 45 cells make each one about 46.13 wide.
  EXPECT_FLOAT_EQ(myPlayer->GetUnitGrid().GetCellWidth(), 2076.0f / 45.0f);
  // Both start at -1, a cell that does not exist, so values left unwritten would fail the checks.
  // The point asked for lies one unit inside a corner: (1805 + 270) / 46.13 is about 44.98, so
  // column 44, and (-269 + 270) / 46.13 is about 0.02, so row 0.
  int locColumn = -1, locRow = -1;
  EXPECT_TRUE(myPlayer->GetUnitGrid().GetCellOf(1805.0f, -269.0f, locColumn, locRow));
  EXPECT_EQ(locColumn, 44);
  EXPECT_EQ(locRow, 0);
  // The game data's tables: the starter data's infantry table.
  const ZAVP_AnimationTable* locTable = myPlayer->GetAnimationManager().GetAnimationTable("AnimationTable");
  ASSERT_NE(locTable, nullptr);
  EXPECT_STREQ(locTable->GetAnimation(ZAVO_State::VisualState::VS_STAND, 0, false), "STND");
  myPlayer.reset();
  EXPECT_EQ(SYP_UnitServices::ourCombatGrid, nullptr);
  EXPECT_EQ(SYP_UnitFormation::ourSpotGrid, nullptr);

  // Tables the game data names but that cannot be read fail Init.
  const std::string locTables = myDir.File("world") + "/data/animationtables.zek";
  // Moves the tables away for one Create and back again. The game data still names the file, so
  // this tests a named but unreadable file, which is an error, and not data that names no tables.
  std::filesystem::rename(locTables, locTables + ".gone");
  EXPECT_EQ(Create(), nullptr);
  EXPECT_EQ(SYP_UnitServices::ourCombatGrid, nullptr);
  std::filesystem::rename(locTables + ".gone", locTables);

  ZAVP_Root::ourMission = &myMission;
  ZAVO_RoleManager::Destroy();
  SYCO_Directory::Destroy();
}

TEST_F(PlayerTest, InitMakesTheMissionsBuildings)
{
  SycoMissionFixture locFixture;
  ASSERT_TRUE(locFixture.Build(myDir.File("world")));
  ASSERT_TRUE(SYCO_Directory::Create(locFixture.myGameData.c_str()));
  ASSERT_TRUE(ZAVO_RoleManager::Create());
  SYCO_MissionStats locStats;
  SYCO_MissionInfo locMission(&locStats);
  ASSERT_TRUE(locMission.Init(locFixture.myMission.c_str()));
  ZAVP_Root::ourMission = &locMission;
  // The fixture's "building" type reads "slots.txt": one door 4 ahead.
  const std::filesystem::path locOldDirectory = std::filesystem::current_path();
  // The building type opens "slots.txt" by a relative name, so the working directory moves to the
  // test's folder for as long as the type is added. It is put back straight afterwards, before the
  // player is created.
  std::filesystem::current_path(myDir.Path());
  ASSERT_TRUE(SycoWriteTextFile(myDir.File("slots.txt"), "AddNullObject Door\r\nKey 0 0 0\r\nKey 0 0 0\r\n"
                                                         "Key 4 0 0\r\nKey 0 0 0\r\nKey 0 0 0\r\nKey 0 0 0\r\n"));
  // Built over the local mission and handed to the player by address. It has to outlive the
  // player, which is dropped explicitly further down.
  ZAVO_BuildingTypeSet locTypes(&locMission);
  const Zek* locType = locMission.GetPropType("building");
  ASSERT_NE(locType, nullptr);
  ASSERT_NE(locTypes.AddType(locType, ZAVO_PropType::Template{KC_Adler32Hash("stone"), 0, 100}), nullptr);
  std::filesystem::current_path(locOldDirectory);
  // Every point counts as being on the infantry mesh, because this test loads no mesh that could
  // answer.
  SYP_BuildingServices::ourIsOnInfantryMesh = [](const KC_Vector3f&) { return true; };

  // Calls SYP_Player::Create directly, since the fixture's helper passes null where this test
  // needs the set of building types.
  myPlayer.reset(SYP_Player::Create(0, myUnitTypes, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, false,
                                    &myControls, &myGame, PlayerData(), nullptr, nullptr, false, true, &locTypes,
                                    false));
  ASSERT_NE(myPlayer, nullptr);
  // The cinematics list's "wreck1" at (300, 300); the bridge has no slot file.
  const SYP_BuildingContainer& locBuildings = myPlayer->GetBuildingContainer();
  ASSERT_EQ(locBuildings.GetNumBuildings(), 1);
  const SYP_Building* locBuilding = locBuildings.FindBuilding((int)KC_Adler32Hash("wreck1"));
  ASSERT_NE(locBuilding, nullptr);
  EXPECT_FLOAT_EQ(locBuilding->GetPosition()->x, 300.0f);
  EXPECT_FLOAT_EQ(locBuilding->GetPosition()->z, 300.0f);
  // Its cell of the destruction map ((300, 300) in the 519-wide cells from
  // -270: cell 1 + 4 x 1) is marked without damage, to tell its observers
  // again at the next update; no other cell is touched.
  const ZAVO_DestructionGrid& locGrid = myPlayer->GetDestructionMap();
  ASSERT_EQ(locGrid.GetNumCells(), 16);
  for (int i = 0; i < locGrid.GetNumCells(); ++i)
  {
    // Cell 5 alone is expected to be dirty: (300 + 270) / 519 is about 1.1 on both axes, so column
    // 1 and row 1, and 1 + 4 x 1 = 5. The comparison with i == 5 checks that cell and all fifteen
    // others in one statement.
    EXPECT_EQ(locGrid.GetCell(i).myDirtyFlag, i == 5) << i;
    EXPECT_EQ(locGrid.GetCell(i).myDamage, 0.0f) << i;
  }
  // The buildings answer for the running player's team and stop the units'
  // lines while the player runs.
  ASSERT_NE(myPlayer->GetPlayerInfo(), nullptr);
  EXPECT_GE(myPlayer->GetPlayerInfo()->GetTeam(), 0);
  // The stored team stays at -1 while GetLocalTeam answers with the player's team. The answer is
  // therefore taken from the running player at the time of asking, and falls back to -1 once that
  // player is gone.
  EXPECT_EQ(SYP_BuildingServices::ourLocalTeam, -1);
  EXPECT_EQ(SYP_BuildingServices::GetLocalTeam(), myPlayer->GetPlayerInfo()->GetTeam());
  EXPECT_EQ(SYP_UnitContainer::ourWorldLineTest, &SYP_BuildingContainer::TestWorldLine);
  // The player's teardown takes them.
  myPlayer.reset();
  EXPECT_EQ(SYP_BuildingServices::GetLocalTeam(), -1);
  EXPECT_EQ(SYP_UnitContainer::ourWorldLineTest, nullptr);
  SYP_BuildingServices::Reset();
  ZAVP_Root::ourMission = &myMission;
  ZAVO_RoleManager::Destroy();
  SYCO_Directory::Destroy();
}

TEST_F(PlayerTest, InitMakesItsOwnSelectionFromTheTangibleUIDataAndTheDirectorysStrategicMap)
{
  ASSERT_NE(Create(), nullptr);
  const SYP_UnitSelection* s = myPlayer->GetUnitSelection();
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s->GetOrderBuoyName().GetString(), "buoy");
  EXPECT_STREQ(s->GetOrderBuoyDirectionName().GetString(), "buoydir");
  EXPECT_STREQ(s->GetOrderDeniedBuoyName().GetString(), "denied");
  EXPECT_FLOAT_EQ(s->GetBuoyFadeoutTime(), 1.5f);
  EXPECT_FLOAT_EQ(s->GetBuoyHeight(), 0.5f);
  EXPECT_FLOAT_EQ(s->GetIconMaxSize(), 0.01f);
  EXPECT_FLOAT_EQ(s->GetIconOffset(), 1.0f);
  EXPECT_STREQ(s->GetExperiencePrefab(0).GetString(), "exp1");
  // The test game data's request text colour: 255, 200, 100, 50.
  EXPECT_EQ(s->GetRequestTextColor(), 0xFFC86432u);
  // A hook, when set, makes it instead.
  myPlayer.reset();
  // The hook answers true without making a selection. Init goes on, and the null selection shows
  // that the player did not make one of its own besides.
  SYP_Player::ourHooks.myCreateUnitSelection = [](SYP_Player&, const Zek*) { return true; };
  ASSERT_NE(Create(), nullptr);
  EXPECT_EQ(myPlayer->GetUnitSelection(), nullptr);
  myPlayer.reset();
  SYP_Player::ourHooks.myCreateUnitSelection = nullptr;

  // A tangible-UI record without one of the two required records: the
  // selection's error, then the player's.
  myTangibleTypes = "CLASS NoComponents\n{\nVisualExperience myVisualExperience\n}\n"
                    "CLASS NoExperience\n{\nVisualComponents myVisualComponents\n}\n";
  // Each pair holds a record whose class lacks one required member and the error naming that
  // member. The classes are declared in the added types above, so the record itself compiles and
  // the failure comes from the selection.
  const char* const locRecords[][2] = {
    {"NoComponents myTangibleUI\n{\n}\n", "the player data has no myVisualComponents"},
    {"NoExperience myTangibleUI\n{\n}\n", "the player data has no myVisualExperience"}};
  for (const auto& r : locRecords)
  {
    Trace::Reset();
    myTangibleRecord = r[0];
    EXPECT_EQ(Create(), nullptr) << r[1];
    // Both errors are expected exactly once: the selection names what it could not find, and the
    // player adds that its step failed. The loading never reaches 99.5.
    EXPECT_EQ(CountContaining(Trace::ourErrors, r[1]), 1) << r[1];
    EXPECT_EQ(CountContaining(Trace::ourErrors, "Failed to create unit selection!"), 1) << r[1];
    EXPECT_EQ(CountContaining(Trace::ourEvents, "progress 99.5"), 0) << r[1];
  }
  myTangibleRecord.clear();

  // No strategic map without a game directory: no selection.
  ASSERT_NE(Create(), nullptr);
  myPlayer.reset();
  // Confirms that the directory is the fixture's own before it is destroyed here. The flag then
  // has to be cleared, or TearDown would destroy it a second time.
  ASSERT_TRUE(myOwnDirectoryFlag);
  SYCO_Directory::Destroy();
  myOwnDirectoryFlag = false;
  Trace::Reset();
  // The document of the last Create is still held by the fixture after that player has gone. The
  // selection can so be made from good tangible-UI data, with the absent directory as the one
  // thing that can fail.
  const Zek* locTangible = myPlayerData->GetMember("myTangibleUI", 0);
  ASSERT_NE(locTangible, nullptr);
  EXPECT_EQ(SYP_UnitSelection::Create(*locTangible), nullptr);
  EXPECT_EQ(CountContaining(Trace::ourErrors, "has no myPlayState.myStrategicMap"), 1);
}

TEST_F(PlayerTest, FailedStepsGiveNoPlayerAndTheirOneError)
{
  // No tangible-UI data: the steps before it ran, the camera was never made.
  EXPECT_EQ(Create(0, false), nullptr);
  EXPECT_EQ(CountContaining(Trace::ourErrors, "Failed to find myTangibleUI data!"), 1);
  EXPECT_EQ(CountContaining(Trace::ourEvents, "progress 90.0"), 1);
  EXPECT_EQ(CountContaining(Trace::ourEvents, "progress 99.5"), 0);
  EXPECT_EQ(ZAVP_Root::ourPlayer, nullptr);
  EXPECT_EQ(SYP_Physics::GetInstance(), nullptr);

  // A recorder that cannot be made fails the first step: nothing after it.
  Trace::Reset();
  Trace::ourRecorderAnswer = false;
  EXPECT_EQ(Create(), nullptr);
  EXPECT_EQ(CountContaining(Trace::ourErrors, "Failed to create demo recorder!"), 1);
  EXPECT_EQ(CountContaining(Trace::ourEvents, "progress"), 0);
  EXPECT_EQ(SYP_Physics::GetInstance(), nullptr);
  // The commands are registered by a step after the recorder. With the first step failed the
  // console knows none of them, and nothing has to be unregistered.
  EXPECT_FALSE(SY3D_Console::RunCommand("Time.Scale", "1", nullptr));
  EXPECT_EQ(ZAVP_Root::ourPlayer, nullptr);

  // Without a 3D front end the visual world cannot be made.
  Trace::Reset();
  // Without the hook the player turns to the process-wide 3D front end. This fixture makes none
  // unless a test asks for it, so the step fails with its own message.
  SYP_Player::ourHooks.myCreateVisualWorld = nullptr;
  EXPECT_EQ(Create(), nullptr);
  EXPECT_EQ(CountContaining(Trace::ourErrors, "Failed to create SY3D_Render instance!"), 1);
}

TEST_F(PlayerTest, TheHudsTangibleUiAsksThePlayersWorldUntilTeardown)
{
  // Both hooks are cleared so that the player's own HUD takes the input and the update; with them
  // set the frame would only raise counters.
  SYP_Player::ourHooks.myHudInput = nullptr;
  SYP_Player::ourHooks.myHudUpdate = nullptr;
  SYP_Player* locPlayer = Create();
  ASSERT_NE(locPlayer, nullptr);
  ASSERT_NE(locPlayer->GetUIHandler(), nullptr);
  // A reference to the static table, not a copy. The same name therefore reads the filled table
  // while the player lives and the emptied one after myPlayer.reset().
  const SYP_TangibleUI::Services& s = SYP_TangibleUI::ourServices;
  // No 3D world: the cursor ray meets nothing; nothing is selected and no
  // command point stands anywhere.
  ASSERT_NE(s.myCastGround, nullptr);
  float locHit[3];
  // Starts as true so that the false expected below proves that the call wrote it. The hit
  // position is not checked, because the ray meets nothing.
  bool locDownward = true;
  EXPECT_FALSE(s.myCastGround(0.5f, 0.5f, locHit, locDownward));
  EXPECT_FALSE(locDownward);
  ASSERT_NE(s.myPickUnit, nullptr);
  EXPECT_EQ(s.myPickUnit(0.5f, 0.5f, false, -1, true), -1);
  ASSERT_NE(s.myHasSelectedSquads, nullptr);
  EXPECT_FALSE(s.myHasSelectedSquads());
  ASSERT_NE(s.myGetCommandPointAt, nullptr);
  const float locPoint[3] = {10.0f, 0.0f, 10.0f};
  EXPECT_EQ(s.myGetCommandPointAt(locPoint), -1);
  EXPECT_NE(s.myPickProp, nullptr);
  EXPECT_NE(s.myGetWaterLevel, nullptr);
  // The order modes ask the selection; an empty one can attack nothing.
  ASSERT_NE(s.mySelectionCanAttackGround, nullptr);
  EXPECT_FALSE(s.mySelectionCanAttackGround(locPoint));
  ASSERT_NE(s.myGetAttackPreview, nullptr);
  EXPECT_EQ(s.myGetAttackPreview(0), 3);
  ASSERT_NE(s.myHasForeignSquadSelected, nullptr);
  EXPECT_FALSE(s.myHasForeignSquadSelected());
  ASSERT_NE(s.mySelectionReaches, nullptr);
  EXPECT_FALSE(s.mySelectionReaches(locPoint));
  // The values given here are only there for the call to overwrite; an empty selection has no
  // ranges, and the service says so by answering false.
  float locMinimum = -1.0f, locMaximum = -1.0f, locCentre[3];
  ASSERT_NE(s.myGetSelectionRanges, nullptr);
  EXPECT_FALSE(s.myGetSelectionRanges(locMinimum, locMaximum, locCentre));
  ASSERT_NE(s.myTellSelectionObservers, nullptr);
  // Called with an empty selection and no observers: this has to run through without touching
  // anything that is not there.
  s.myTellSelectionObservers();
  // The lay-bridge mode asks the player for the selection's bridge layer.
  ASSERT_NE(locPlayer->GetUIHandler()->GetTangibleUI(), nullptr);
  const SYP_TangibleUI::BridgeLayerSource locBridges =
    locPlayer->GetUIHandler()->GetTangibleUI()->GetBridgeLayerSource();
  EXPECT_EQ(locBridges, &SYP_PlayerTangibleUI::FindBridgeLayer);
  SYP_TangibleUI::BridgeLayerTraits locLayer;
  EXPECT_FALSE(locBridges && locBridges(locLayer));
  // Direct fire runs over the player's own hooks.
  EXPECT_EQ(locPlayer->GetUIHandler()->GetTangibleUI()->GetDirectFireHooks(),
            &SYP_PlayerTangibleUI::GetDirectFireHooks());
  // The frame runs the tangible UI over these services.
  EXPECT_EQ(locPlayer->Update(true), 0);

  myPlayer.reset();
  EXPECT_EQ(s.myCastGround, nullptr);
  EXPECT_EQ(s.myPickUnit, nullptr);
  EXPECT_EQ(s.myGetCommandPointAt, nullptr);
  EXPECT_EQ(s.mySelectionCanAttackGround, nullptr);
  EXPECT_EQ(s.myGetAttackPreview, nullptr);
  EXPECT_EQ(s.mySelectionReaches, nullptr);
  EXPECT_EQ(s.myTellSelectionObservers, nullptr);
}

// The player's camera takes no input while its HUD blocks the camera (a
// message box, the side choice, a request being written) until the HUD frees
// it again.
TEST_F(PlayerTest, ThePlayersCameraTakesNoInputWhileItsHudBlocksIt)
{
  SYP_Player::ourHooks.myHudInput = nullptr;
  SYP_Player::ourHooks.myHudUpdate = nullptr;
  SYP_Player* locPlayer = Create();
  ASSERT_NE(locPlayer, nullptr);
  SYP_UIHandler* locHud = locPlayer->GetUIHandler();
  ASSERT_NE(locHud, nullptr);
  EXPECT_TRUE(SYP_PlayerHud::AllowsCameraInput(*locPlayer));
  // A request is only noted. UpdateGuiSwitch carries it out, and the camera is blocked from then
  // on, so both calls are needed before the check.
  locHud->RequestGuiSwitch(SYP_UIHandler::SWITCHTOGUI_MESSAGEBOX);
  locHud->UpdateGuiSwitch();
  EXPECT_FALSE(SYP_PlayerHud::AllowsCameraInput(*locPlayer));
  locHud->RequestGuiSwitch(SYP_UIHandler::SWITCHTOGUI_COMBAT);
  locHud->UpdateGuiSwitch();
  EXPECT_TRUE(SYP_PlayerHud::AllowsCameraInput(*locPlayer));
  // The camera can also be blocked directly, without a page. Setting the text of a request is then
  // what frees it again, without a page switch in between.
  locHud->BlockCamera();
  EXPECT_FALSE(SYP_PlayerHud::AllowsCameraInput(*locPlayer));
  locHud->SetRequestText(u"here");
  EXPECT_TRUE(SYP_PlayerHud::AllowsCameraInput(*locPlayer));
}

TEST_F(PlayerTest, InitMakesTheHudOverTheEffectsMarkersTheFrameStepsAndDrawsItAndTeardownDeletesIt)
{
  // The fixture's frame hooks stand for the HUD; here the player's own HUD runs.
  SYP_Player::ourHooks.myHudInput = nullptr;
  SYP_Player::ourHooks.myHudUpdate = nullptr;
  SYP_Player* locPlayer = Create();
  ASSERT_NE(locPlayer, nullptr);
  SYP_UIHandler* locHud = locPlayer->GetUIHandler();
  ASSERT_NE(locHud, nullptr);
  EXPECT_EQ(ZAVP_Root::ourUIHandler, locHud);
  // One support-marker container: the effects' own, used by the HUD.
  ASSERT_NE(SYP_PlayerEffects::GetSupportMarkers(), nullptr);
  EXPECT_EQ(locHud->GetSupportMarkers(), SYP_PlayerEffects::GetSupportMarkers());
  // The world services come from the client: no 3D world projects nothing,
  // the objectives are the player's, the team and the multiplayer flag its own.
  const SYP_UIHandler::Services& s = SYP_UIHandler::ourServices;
  ASSERT_NE(s.myProject, nullptr);
  float locScreen[2] = {0.0f, 0.0f};
  // -1 is the answer for a point that cannot be put on the screen. With no 3D world every point is
  // such a point.
  EXPECT_EQ(s.myProject(KC_Vector3f(1, 2, 3), false, locScreen), -1);
  ASSERT_NE(s.myObjectives, nullptr);
  EXPECT_EQ(s.myObjectives(), &locPlayer->GetObjectives());
  ASSERT_NE(s.myIsMultiplayer, nullptr);
  EXPECT_TRUE(s.myIsMultiplayer());
  ASSERT_NE(s.myPlayerTeam, nullptr);
  EXPECT_EQ(s.myPlayerTeam(), 1);
  ASSERT_NE(s.myCursor, nullptr);
  ASSERT_NE(s.myUnitPosition, nullptr);
  KC_Vector3f locPosition;
  EXPECT_FALSE(s.myUnitPosition(12345, locPosition));

  // The frame carries out the HUD's pending page switch; the pre-render
  // step draws it (once the world is shown).
  locHud->RequestGuiSwitch(SYP_UIHandler::SWITCHTOGUI_CLOSETEAM);
  // The frame has to come before the check of the switch: it carries out the pending request and
  // sets it back to NONE.
  EXPECT_EQ(locPlayer->Update(true), 0);
  EXPECT_EQ(locHud->GetGuiSwitch(), SYP_UIHandler::SWITCHTOGUI_NONE);
  ASSERT_NE(locHud->GetUnitBar(), nullptr);
  // A new player starts with the world hidden, and PreRender then draws no HUD. The count stays 0
  // until SetHideWorld(false), after which one call draws once.
  locPlayer->PreRender();
  EXPECT_EQ(locHud->GetUnitBar()->GetDrawCount(), 0);
  locPlayer->SetHideWorld(false);
  locPlayer->PreRender();
  EXPECT_EQ(locHud->GetUnitBar()->GetDrawCount(), 1);

  // The player's end deletes the HUD (the effects' markers go with the
  // effects) and empties the services it set.
  myPlayer.reset();
  EXPECT_EQ(ZAVP_Root::ourUIHandler, nullptr);
  EXPECT_EQ(SYP_UIHandler::ourServices.myProject, nullptr);
  EXPECT_EQ(SYP_UIHandler::ourServices.myCreateSupportMarkers, nullptr);
  EXPECT_EQ(SYP_PlayerEffects::GetSupportMarkers(), nullptr);

  // A hook makes the HUD in the player's place: the player makes none.
  static int ourHookCalls;
  ourHookCalls = 0;
  SYP_Player::ourHooks.myCreateUIHandler = [](SYP_Player&, const Zek* aTangibleUI) {
    ++ourHookCalls;
    return aTangibleUI != nullptr;
  };
  ASSERT_NE(Create(), nullptr);
  EXPECT_EQ(ourHookCalls, 1);
  EXPECT_EQ(myPlayer->GetUIHandler(), nullptr);
  EXPECT_EQ(SYP_UIHandler::ourServices.myProject, nullptr);
  myPlayer.reset();
  SYP_Player::ourHooks.myCreateUIHandler = nullptr;

  // A HUD that cannot be made (no GUI drawer, and the tangible UI names no
  // skin) fails Init without a message of the player's own; nothing is left.
  KG_GuiDrawer::Destroy();
  Trace::ourErrors.clear();
  EXPECT_EQ(Create(), nullptr);
  EXPECT_EQ(CountContaining(Trace::ourErrors, "Failed to"), 0);
  EXPECT_EQ(ZAVP_Root::ourPlayer, nullptr);
  EXPECT_EQ(ZAVP_Root::ourUIHandler, nullptr);
  EXPECT_EQ(SYP_UIHandler::ourServices.myProject, nullptr);
}

// ---- HUD match sources
TEST_F(PlayerTest, HudMatchServicesAnswerFromTheDestructionGridAndTheSides)
{
  SYP_Player* locPlayer = Create();
  ASSERT_NE(locPlayer, nullptr);
  ASSERT_NE(locPlayer->GetUIHandler(), nullptr);
  const SYP_UIHandler::Services& s = SYP_UIHandler::ourServices;
  // The mean level of the 4 x 4 grid (a cell's value over the 1000 that
  // destroy it): four cells at 800 and one at 400 give (3.2 + 0.4) / 16 =
  // 0.225 after the frame's grid update; bad cells and values change nothing.
  ASSERT_NE(s.myDestructionRatio, nullptr);
  EXPECT_FLOAT_EQ(s.myDestructionRatio(), 0.0f);
  // The four cells at 800 give a level of 0.8 each, 3.2 together, and the last cell adds 0.4. The
  // calls only store the values; the ratio stays 0 until a frame has run.
  for (int i = 0; i < 4; ++i)
    locPlayer->SetDestructionCell(i, 800.0f);
  locPlayer->SetDestructionCell(15, 400.0f);
  // The grid has cells 0 to 15, so 16 is one past its end. The next call offers a value that is no
  // number. If either got through, the ratio would no longer be 0.225.
  locPlayer->SetDestructionCell(16, 1000.0f);
  locPlayer->SetDestructionCell(5, std::nanf(""));
  EXPECT_FLOAT_EQ(s.myDestructionRatio(), 0.0f);
  locPlayer->Update(true);
  EXPECT_NEAR(s.myDestructionRatio(), 0.225f, 1e-6f);
  // Team 1 is the first side; the minimap marker without a minimap page
  // draws nothing and the fixture's sides name no domination model.
  ASSERT_NE(s.myLocalTeamIsFirstSide, nullptr);
  EXPECT_TRUE(s.myLocalTeamIsFirstSide());
  ASSERT_NE(s.myDrawMinimapMarker, nullptr);
  // Draws nothing without a minimap page; the call is here to run through without one.
  s.myDrawMinimapMarker("marker.tga", 10.0f, 20.0f, 120.0f);
  ASSERT_NE(s.myDominationModelFile, nullptr);
  EXPECT_EQ(s.myDominationModelFile(0), nullptr);
  myPlayer.reset();
  EXPECT_EQ(SYP_UIHandler::ourServices.myDestructionRatio, nullptr);
  EXPECT_EQ(SYP_UIHandler::ourServices.myLocalTeamIsFirstSide, nullptr);
  EXPECT_EQ(SYP_UIHandler::ourServices.myDrawMinimapMarker, nullptr);
}
// ---- end of the HUD match sources

// The HUD's mega-map key reaches the player's strategic map.
TEST_F(PlayerTest, TheMegaMapKeyOpensThePlayersStrategicMap)
{
  ZavTempDir locHome;
  const char* h = getenv("HOME");
  const std::string locOldHome = h ? h : "";
  // HOME is changed before the system paths are initialised again, so the test works in a
  // temporary folder. The end of the test does the same two steps to go back, after the player has
  // gone.
  setenv("HOME", locHome.Path().c_str(), 1);
  KC_SystemPaths::Init("ZavTest", "Zav Test");
  ASSERT_NE(Create(), nullptr);
  ASSERT_NE(SYP_PlayerMegaMap::Get(), nullptr);
  ASSERT_NE(SYP_UIHandler::ourServices.myToggleMegaMap, nullptr);
  // The service opens the map itself. The state is then read from two sides, the map and the HUD,
  // which have to agree.
  EXPECT_TRUE(SYP_UIHandler::ourServices.myToggleMegaMap());
  EXPECT_TRUE(SYP_PlayerMegaMap::Get()->IsEnabled());
  EXPECT_TRUE(myPlayer->GetUIHandler()->IsMegaMapOpen());
  myPlayer.reset();
  EXPECT_EQ(SYP_UIHandler::ourServices.myToggleMegaMap, nullptr);
  EXPECT_EQ(SYP_PlayerMegaMap::Get(), nullptr);
  setenv("HOME", locOldHome.c_str(), 1);
  KC_SystemPaths::Init("ZavTest", "Zav Test");
}

TEST_F(PlayerTest, TeardownClearsTheRootAndTheConsole)
{
  SYP_Player* locPlayer = Create();
  ASSERT_NE(locPlayer, nullptr);
  EXPECT_TRUE(SY3D_Console::RunCommand("Time.Scale", "1", nullptr));
  EXPECT_TRUE(SY3D_Console::RunCommand("vote", "yes", nullptr));
  // A pause of the game ends with its player.
  KI_Time::SetPaused(true);
  myPlayer.reset();
  EXPECT_FALSE(KI_Time::IsPaused());
  EXPECT_EQ(ZAVP_Root::ourPlayer, nullptr);
  EXPECT_EQ(SYP_Physics::GetInstance(), nullptr);
  // These commands belong to different parts of the client, among them time, voting and the
  // camera. One left behind would call into a player that no longer exists.
  for (const char* locName : {"Time.Scale", "vote", "Ready", "FovChangeSpeed", "Network.TimeBetweenUnitFrames"})
    EXPECT_FALSE(SY3D_Console::RunCommand(locName, "", nullptr)) << locName;
  // A second match in the same process starts clean.
  ASSERT_NE(Create(), nullptr);
  EXPECT_EQ(ZAVP_Root::ourPlayer, myPlayer.get());
}

TEST_F(PlayerTest, TheSceneExportReadsThePlayersPropsAndRoadsUntilTheyGo)
{
  // Clears all five sources first, so that what is found after Create was put there by the player.
  ZAVP_SceneExport::ourSources = {nullptr, nullptr, nullptr, nullptr, nullptr};
  ZAVP_SpecMeshContainer locOtherRoads(nullptr, nullptr);
  SYP_Player* locPlayer = Create();
  ASSERT_NE(locPlayer, nullptr);
  ASSERT_NE(locPlayer->GetProps(), nullptr);
  ASSERT_NE(locPlayer->GetRoads(), nullptr);
  EXPECT_EQ(ZAVP_SceneExport::ourSources.myProps, locPlayer->GetProps());
  EXPECT_EQ(ZAVP_SceneExport::ourSources.myRoads, locPlayer->GetRoads());
  myPlayer.reset();
  EXPECT_EQ(ZAVP_SceneExport::ourSources.myProps, nullptr);
  EXPECT_EQ(ZAVP_SceneExport::ourSources.myRoads, nullptr);
  // Containers another owner handed in meanwhile are not the player's to take.
  ASSERT_NE(Create(), nullptr);
  // Stands for another owner who replaced the roads while the player was alive. Teardown compares
  // before it clears: the props are still the player's and go, the roads are not and stay.
  ZAVP_SceneExport::ourSources.myRoads = &locOtherRoads;
  myPlayer.reset();
  EXPECT_EQ(ZAVP_SceneExport::ourSources.myProps, nullptr);
  EXPECT_EQ(ZAVP_SceneExport::ourSources.myRoads, &locOtherRoads);
  // The container is a local of this test and ends with it, so the static must not keep its
  // address.
  ZAVP_SceneExport::ourSources.myRoads = nullptr;
}

// ---- z95b: the world objects' ends in the player -----------------------------------------------

TEST_F(PlayerTest, ShotsFlyThroughThePlayersGameObjectsWhileItLives)
{
  SYP_Player* locPlayer = Create();
  ASSERT_NE(locPlayer, nullptr);
  EXPECT_EQ(SYP_Projectile::ourCollisionTest, &ZAVP_ShotCollision::Test);
  EXPECT_EQ(ZAVP_ShotCollision::GetContainer(), &locPlayer->GetGameObjects());
  myPlayer.reset();
  // The collision test goes back to the default function and not to null, so a shot can still be
  // tested when no player is there.
  EXPECT_EQ(SYP_Projectile::ourCollisionTest, &SYP_Projectile::DefaultCollisionTest);
  EXPECT_EQ(ZAVP_ShotCollision::GetContainer(), nullptr);
}

TEST_F(PlayerTest, AnExportEndsWithThePlayerThatStartedIt)
{
  ZavTempDir locDocuments;
  // The documents folder is pointed at a temporary one before the paths are initialised, which
  // keeps the export's files out of the user's own folder.
  setenv("XDG_DOCUMENTS_DIR", locDocuments.Path().c_str(), 1);
  KC_SystemPaths::Init("zav", "Zav Docs");
  // The console's entry starts the real exporter (other tests put theirs).
  SYP_Player::ourStartSceneExportHook = &ZAVP_SceneExport::StartForPlayer;
  SYP_Player::ourStepSceneExportHook = &ZAVP_SceneExport::StepForPlayer;
  ASSERT_NE(Create(), nullptr);
  ASSERT_TRUE(SY3D_Console::RunCommand("ExportScene", "stale", nullptr));
  ASSERT_NE(ZAVP_SceneExport::GetRunning(), nullptr);
  // The export is still running at this point and works on the player's objects. Dropping the
  // player has to end it, or its next step would read objects that are gone.
  myPlayer.reset();
  EXPECT_EQ(ZAVP_SceneExport::GetRunning(), nullptr);
  // The next match exports again.
  ASSERT_NE(Create(), nullptr);
  EXPECT_TRUE(SY3D_Console::RunCommand("ExportScene", "again", nullptr));
  EXPECT_NE(ZAVP_SceneExport::GetRunning(), nullptr);
  myPlayer.reset();
  EXPECT_EQ(ZAVP_SceneExport::GetRunning(), nullptr);
  unsetenv("XDG_DOCUMENTS_DIR");
  KC_SystemPaths::Init("", nullptr);
}

TEST_F(PlayerTest, PropsAndBuildingsReloadOnlyFromSinglePlayerDataThatLoads)
{
  // The fixture's mission was never loaded from a map: its single-player
  // data cannot load, and the props stay.
  SYP_Player* locPlayer = Create();
  ASSERT_NE(locPlayer, nullptr);
  ZAVP_PropContainer* locProps = locPlayer->GetProps();
  ASSERT_NE(locProps, nullptr);
  ZavDebugCapture locLog;
  // A refused reload must leave the player as it was. The pointer comparison below shows that the
  // old container was neither replaced nor rebuilt.
  EXPECT_FALSE(locPlayer->ReloadPropsAndBuildings());
  EXPECT_GE(locLog.CountErrors("single-player data"), 1);
  EXPECT_EQ(locPlayer->GetProps(), locProps);
}

// The war filter of the 3D layer is readied for the match: the presets of
// the shipped file (the mission names none), the base look set, and the
// hits, craters and the match's end reach it through the player.
TEST_F(PlayerTest, InitMakesTheEffectServicesReadyTheWarFilterAndTeardownResetsIt)
{
  EXPECT_STREQ(SYP_PlayerEffects::GetWarFilterPresetsFile(nullptr), "effects/bloom/warfilter.ini");
  EXPECT_STREQ(SYP_PlayerEffects::GetWarFilterPresetsFile(&myMission), "effects/bloom/warfilter.ini");
  ZavTempDir locData;
  std::filesystem::create_directories(locData.Path() + "/effects/bloom");
  // Written in binary mode so that the line ends stay exactly as given, carriage return and line
  // feed.
  std::ofstream(locData.Path() + "/effects/bloom/warfilter.ini", std::ios::binary)
    << "[WAR]\r\nstrength 1\r\nradius 100\r\nlifetime 10\r\n"
       "[nuke]\r\nstrength 1\r\nsaturation 0.2\r\nradius 600\r\nlifetime 60\r\n";
  const std::filesystem::path locOldFolder = std::filesystem::current_path();
  // The default presets file has a relative name, so Create has to run with the data folder as the
  // working directory. The old folder is restored directly afterwards, even before the result is
  // checked.
  std::filesystem::current_path(locData.Path());
  const int locSavedMood = ZA3D_WarFilter::ourMoodEnable;
  const float locSavedElapsed = KI_Time::ourElapsedTime;
  // The mood switch and the elapsed time are process-wide and were saved above. With the mood off
  // and a frame of a millionth of a second, the strength checked below comes from the areas alone.
  ZA3D_WarFilter::ourMoodEnable = 0;
  KI_Time::ourElapsedTime = 1e-6f;
  {
    // Has to exist before Create, because the player sets up the filter it finds at that moment.
    // The braces end its life before the last part of the test, which needs a player without one.
    ZA3D_WarFilter locFilter;
    SYP_Player* locPlayer = Create();
    std::filesystem::current_path(locOldFolder);
    ASSERT_NE(locPlayer, nullptr);
    EXPECT_EQ(locFilter.GetNumPresets(), 2);
    ASSERT_NE(locFilter.GetDefaultPreset(), nullptr);
    EXPECT_STREQ(locFilter.GetDefaultPreset()->myName, "WAR");
    ASSERT_NE(SYP_HitServices::ourWarFilter, nullptr);
    ASSERT_NE(SYP_Player::ourHooks.myAddWarFilterNuke, nullptr);
    ASSERT_NE(SYP_Player::ourHooks.myRemoveAllWarFilterAreas, nullptr);

    // A hit's area of radius 100 at 50 from the camera, strength 1, age 0:
    // the strength goes three quarters of the way to 1 in one frame (the
    // filter only updates once its base look is set).
    SYP_HitServices::ourWarFilter->AddArea("WAR", KC_Vector3f(50, 0, 0));
    // Names a preset that the file does not hold. It adds no area, as the count of one below
    // shows.
    SYP_HitServices::ourWarFilter->AddArea("absent", KC_Vector3f(0, 0, 0));
    ASSERT_EQ(locFilter.GetAreas().Count(), 1);
    locFilter.Update(KC_Vector3f(0, 0, 0));
    EXPECT_NEAR(locFilter.GetStrength(), 0.75f, 1e-4f);

    // A nuclear crater places the "nuke" look at the crater.
    SYCO_GroundEffect locCrater{};
    locCrater.myPosition = KC_Vector3f(300, 12, 400);
    EXPECT_TRUE(SYP_Player::ourHooks.myAddWarFilterNuke(locCrater));
    ASSERT_EQ(locFilter.GetAreas().Count(), 2);
    EXPECT_STREQ(locFilter.GetAreas()[1].myName, "nuke");
    EXPECT_EQ(locFilter.GetAreas()[1].myPosition.x, 300.0f);
    EXPECT_EQ(locFilter.GetAreas()[1].myPosition.z, 400.0f);
    // The radius of 600 comes from the preset of that name in the file; the crater itself gives
    // only the place.
    EXPECT_EQ(locFilter.GetAreas()[1].myRadius, 600.0f);

    // The match's end takes every area away; the presets stay.
    EXPECT_TRUE(locPlayer->RemoveAllWarfilters());
    EXPECT_EQ(locFilter.GetAreas().Count(), 0);
    EXPECT_EQ(locFilter.GetNumPresets(), 2);

    // The world's tweak data carries the blur settings: a blur then follows
    // them in place of the defaults 5, 1.5 and 150.
    {
      // The tweak data is a document of its own, with a type file for the blur settings. All three
      // values differ from the defaults, so each one that is read can be told from one that is
      // not.
      const std::string locTypes = locData.Path() + "/tweaks.velmtype";
      ASSERT_TRUE(SycoWriteTextFile(locTypes, "CLASS BlurSettings\n{\nDECIMAL myBlurExponent 5\n"
                                              "DECIMAL myBlurTimeScale 1.5\nDECIMAL myBlurIntensityScale 150\n}\n"
                                              "CLASS Tweaks\n{\nBlurSettings myWarfilterBlurSettings\n}\n"));
      const std::string locTweaks = SycoMakeZek(
        locData.Path(), "tweaks",
        "INCLUDE " + locTypes + "\nTweaks TweakParameters\n{\n\tmyWarfilterBlurSettings\n\t{\n\t\tmyBlurExponent 3\n"
        "\t\tmyBlurTimeScale 2\n\t\tmyBlurIntensityScale 10\n\t}\n}\n");
      ASSERT_FALSE(locTweaks.empty());
      std::unique_ptr<SY3D_World> locWorld(new SY3D_World());
      locWorld->myTweakData = Zek::Create(locTweaks.c_str(), false);
      ASSERT_NE(locWorld->myTweakData, nullptr);
      // Called directly, because the player was created before this world existed. The call reads
      // the same presets file again and this time finds tweak data.
      SYP_PlayerEffects::InitWarFilter((locData.Path() + "/effects/bloom/warfilter.ini").c_str(), nullptr);
      EXPECT_EQ(ZA3D_WarFilter::ourBlurFalloffExponent, 3.0f);
      EXPECT_EQ(ZA3D_WarFilter::ourInputTimeScale, 2.0f);
      EXPECT_EQ(ZA3D_WarFilter::ourInputIntensityScale, 10.0f);
      // The blur settings are statics of the filter, so the defaults are put back for whatever
      // runs after this.
      ZA3D_WarFilter::ourBlurFalloffExponent = 5.0f;
      ZA3D_WarFilter::ourInputTimeScale = 1.5f;
      ZA3D_WarFilter::ourInputIntensityScale = 150.0f;
    }

    // Teardown: the services go and the filter forgets the match.
    myPlayer.reset();
    EXPECT_EQ(SYP_HitServices::ourWarFilter, nullptr);
    EXPECT_EQ(SYP_Player::ourHooks.myAddWarFilterNuke, nullptr);
    EXPECT_EQ(SYP_Player::ourHooks.myRemoveAllWarFilterAreas, nullptr);
    EXPECT_EQ(locFilter.GetNumPresets(), 0);
    EXPECT_EQ(locFilter.GetDefaultPreset(), nullptr);
  }
  // Without a war filter there is no area service (a radiation area then
  // makes no cloud either), and a crater places nothing.
  ASSERT_NE(Create(), nullptr);
  EXPECT_EQ(SYP_HitServices::ourWarFilter, nullptr);
  SYCO_GroundEffect locCrater{};
  // The hook is set even without a filter. It answers false, which tells the caller that nothing
  // was placed.
  EXPECT_FALSE(SYP_Player::ourHooks.myAddWarFilterNuke(locCrater));
  ZA3D_WarFilter::ourMoodEnable = locSavedMood;
  KI_Time::ourElapsedTime = locSavedElapsed;
}

// A mission that names its presets file and its looks: the file is read,
// and without the full post effects (no render front end here) the low-end
// look is the war filter's base, each of its eight values.
TEST_F(PlayerTest, InitMakesTheEffectServicesReadTheMissionsWarFilterFileAndLowEndLook)
{
  const std::string locPresets = myDir.File("mission_warfilter.ini");
  ASSERT_TRUE(SycoWriteTextFile(locPresets, "[WAR]\r\nstrength 1\r\n[Mine]\r\nradius 5\r\n[Third]\r\nnoise 1\r\n"));
  // Builds a look that differs from the other only in name and strength: 0.875 for the high end
  // and 0.5 for the low end. The strength alone therefore tells which look was taken.
  const auto locLook = [](const char* aName, const char* aStrength) {
    return std::string("\t") + aName + "\n\t{\n\t\tmyStrength " + aStrength +
           "\n\t\tmySaturation 0.25\n\t\tmyLevels\n\t\t{\n\t\t\tmyR 1.5\n\t\t\tmyG 1.25\n\t\t\tmyB 0.75\n\t\t}\n"
           "\t\tmyLevelsLow 16\n\t\tmyLevelsHigh 200\n\t\tmyNoise 0.125\n\t}\n";
  };
  SycoMissionFixture::Options o;
  o.myMapTypes = "CLASS WarLevels\n{\nDECIMAL myR 1\nDECIMAL myG 1\nDECIMAL myB 1\n}\n"
                 "CLASS WarLook\n{\nDECIMAL myStrength 0\nDECIMAL mySaturation 1\nWarLevels myLevels\n"
                 "DECIMAL myLevelsLow 0\nDECIMAL myLevelsHigh 255\nDECIMAL myNoise 0\n}\n";
  o.myMapTypeMembers = "TEXT myWarFilterFile\nWarLook myHighendPostEffectData\nWarLook myLowendPostEffectData\n";
  o.myMapMembers = "\tmyWarFilterFile " + locPresets + "\n" + locLook("myHighendPostEffectData", "0.875") +
                   locLook("myLowendPostEffectData", "0.5");
  SycoMissionFixture locFixture;
  ASSERT_TRUE(locFixture.Build(myDir.File("world"), o));
  ASSERT_TRUE(SYCO_Directory::Create(locFixture.myGameData.c_str()));
  ASSERT_TRUE(ZAVO_RoleManager::Create());
  SYCO_MissionStats locStats;
  SYCO_MissionInfo locMission(&locStats);
  ASSERT_TRUE(locMission.Init(locFixture.myMission.c_str()));
  ZAVP_Root::ourMission = &locMission;
  EXPECT_EQ(SYP_PlayerEffects::GetWarFilterPresetsFile(&locMission), locPresets);
  {
    // Made inside the block and before Create, as the player sets up the filter that is there at
    // the time. It also ends before the mission, whose data it was given.
    ZA3D_WarFilter locFilter;
    ASSERT_NE(Create(), nullptr);
    EXPECT_EQ(locFilter.GetNumPresets(), 3);
    // The file spells the name "Mine" and the search "mine", so preset names are found without
    // regard to case.
    ASSERT_NE(locFilter.FindPreset("mine"), nullptr);
    const ZA3D_WarFilterData& d = locFilter.GetBaseData();
    EXPECT_FLOAT_EQ(d.myStrength, 0.5f);
    EXPECT_FLOAT_EQ(d.mySaturation, 0.25f);
    EXPECT_FLOAT_EQ(d.myLevels.myR, 1.5f);
    EXPECT_FLOAT_EQ(d.myLevels.myG, 1.25f);
    EXPECT_FLOAT_EQ(d.myLevels.myB, 0.75f);
    EXPECT_FLOAT_EQ(d.myLevelsLow, 16.0f);
    EXPECT_FLOAT_EQ(d.myLevelsHigh, 200.0f);
    EXPECT_FLOAT_EQ(d.myNoise, 0.125f);
    // The current look starts at the base.
    EXPECT_FLOAT_EQ(locFilter.GetStrength(), 0.5f);

    // Where the front end runs the full post effects, the high-end look.
    struct FullPostEffects : SY3D_Render
    {
      // Becomes the process-wide front end with the options it is given and does nothing else; the
      // choice between the two looks needs no more than the switch in those options.
      explicit FullPostEffects(SY3D_GfxOptions* someOptions)
      {
        ourInstance = this;
        myOptions = someOptions;
      }
      // Clears the process-wide pointer, since the object lives for one pass of the loop and the
      // next pass makes another.
      ~FullPostEffects() override { ourInstance = nullptr; }
    };
    for (const bool locFullFlag : {true, false})
    {
      // Declared before the front end that keeps its address, so it is destroyed after it.
      SY3D_GfxOptions locOptions;
      locOptions.myPostFXFlag = locFullFlag;
      FullPostEffects locFrontEnd(&locOptions);
      // The filter is set up again on each pass. The high-end look of the first pass must not
      // survive into the second, which expects 0.5 once more.
      SYP_PlayerEffects::InitWarFilter(locPresets.c_str(), &locMission);
      EXPECT_FLOAT_EQ(locFilter.GetBaseData().myStrength, locFullFlag ? 0.875f : 0.5f) << locFullFlag;
      EXPECT_FLOAT_EQ(locFilter.GetBaseData().myLevelsHigh, 200.0f);
    }
    myPlayer.reset();
  }
  ZAVP_Root::ourMission = &myMission;
  ZAVO_RoleManager::Destroy();
  SYCO_Directory::Destroy();
}

TEST_F(PlayerTest, InitMakesTheEffectServicesTheFrameStepsThemAndTeardownTakesThemDown)
{
  SYP_Player* locPlayer = Create();
  ASSERT_NE(locPlayer, nullptr);
  // The parts beside the effect container, and the hit services over the
  // 3D world and the sound engine.
  ASSERT_NE(SYP_PlayerEffects::GetSmoke(), nullptr);
  // The smoke container is reachable both through the effects and as a process-wide instance, and
  // both have to be the same object.
  EXPECT_EQ(SYP_CachedSmokeContainer::GetInstance(), SYP_PlayerEffects::GetSmoke());
  EXPECT_NE(SYP_PlayerEffects::GetDrops(), nullptr);
  EXPECT_NE(SYP_PlayerEffects::GetUnitStateDriver(), nullptr);
  EXPECT_NE(SYP_HitServices::ourSound, nullptr);
  EXPECT_NE(SYP_HitServices::ourDecals, nullptr);
  // No fog-of-war manager in this world: no fog of war.
  EXPECT_FALSE(SYP_Projectile::ourFogOfWarFlag);
  EXPECT_EQ(SYP_Projectile::ourPlaybackReplayVersion, -1);
  EXPECT_EQ(SYP_Player::ourHooks.myAddSupportMarker, &SYP_PlayerEffects::AddSupportMarker);
  EXPECT_EQ(SYP_Player::ourHooks.myCreateSupportProjectile, &SYP_PlayerEffects::CreateSupportProjectile);
  EXPECT_EQ(SYP_Player::ourHooks.myDestroyProjectile, &SYP_PlayerEffects::DestroyProjectile);
  EXPECT_EQ(SYP_Player::ourHooks.myCreateSpawnedEffect, &SYP_PlayerEffects::CreateSpawnedEffect);
  // Without a sound engine or decal manager the services play and make
  // nothing, and say nothing.
  const size_t locErrors = Trace::ourErrors.size();
  SYP_HitServices::ourSound->Play(12345u, KC_Vector3f(1, 2, 3));
  SYP_HitServices::ourDecals->CreateGroundDecal(12345u, 2.0f, KC_Vector3f(1, 2, 3), 5.0f);
  SYP_HitServices::ourDecals->RemoveOwnedDecals(7u);
  ASSERT_NE(SYP_HitServices::ourClouds, nullptr);
  SYP_HitServices::ourClouds->AddCloud(KC_Vector3f(1, 2, 3));
  EXPECT_EQ(Trace::ourErrors.size(), locErrors);
  // A radiation area's cloud is the clouds manager's nuclear light there:
  // at rest, 4 s growing to 2000 units, 70 s held, 10 s fading to 200.
  {
    // Exists only inside these braces. The cloud service finds it while it is there, although it
    // was made long after the player, and did nothing in the calls above when there was none.
    ZA3D_CloudsManager locClouds;
    SYP_HitServices::ourClouds->AddCloud(KC_Vector3f(300, 12, 400));
    ASSERT_EQ(locClouds.GetNumLights(), 1);
    const ZA3D_CloudLight& l = locClouds.GetLight(0);
    EXPECT_EQ(300.0f, l.myX);
    EXPECT_EQ(12.0f, l.myY);
    EXPECT_EQ(400.0f, l.myZ);
    EXPECT_EQ(0.0f, l.myVelocityX + l.myVelocityY + l.myVelocityZ);
    EXPECT_EQ(4.0f, l.myGrowTime);
    EXPECT_EQ(70.0f, l.myHoldTime);
    EXPECT_EQ(10.0f, l.myFadeTime);
    EXPECT_EQ(2000.0f, l.myPeakRadius);
    EXPECT_EQ(200.0f, l.myEndRadius);
    EXPECT_EQ(1.0f, l.myPeakBurn);
  }

  // The frame counts the smoke down: an event of 0.5 s is gone after a
  // frame of 1 s, one of 3 s is still there; a paused frame keeps both.
  SYP_CachedSmokeContainer* locSmoke = SYP_PlayerEffects::GetSmoke();
  // The container takes the events over, so the test never deletes them. The second argument is
  // the id asked for below and the third the seconds the event has left.
  locSmoke->Add(new SYP_CachedSmokeEvent(nullptr, 1, 0.5f, nullptr));
  locSmoke->Add(new SYP_CachedSmokeEvent(nullptr, 2, 3.0f, nullptr));
  const float locSavedElapsed = KI_Time::ourElapsedTime;
  // Sets the length of the frame by hand. One Update then takes a whole second off each event: 0.5
  // falls below zero and the event goes, while 3 leaves 2.
  KI_Time::ourElapsedTime = 1.0f;
  EXPECT_EQ(locPlayer->Update(true), 0);
  EXPECT_FALSE(locSmoke->Contains(1));
  EXPECT_TRUE(locSmoke->Contains(2));
  KI_Time::ourElapsedTime = locSavedElapsed;

  // The projectiles' fog of war follows the world's fog-of-war
  // setting from frame to frame.
  ASSERT_TRUE(ZA3D_FOWManager::Create());
  EXPECT_EQ(locPlayer->Update(true), 0);
  EXPECT_TRUE(SYP_Projectile::ourFogOfWarFlag);
  ZA3D_FOWManager::GetInstance()->myEnableFlag = false;
  EXPECT_EQ(locPlayer->Update(true), 0);
  EXPECT_FALSE(SYP_Projectile::ourFogOfWarFlag);
  ZA3D_FOWManager::GetInstance()->myEnableFlag = true;
  EXPECT_EQ(locPlayer->Update(true), 0);
  EXPECT_TRUE(SYP_Projectile::ourFogOfWarFlag);
  ZA3D_FOWManager::Destroy();
  EXPECT_EQ(locPlayer->Update(true), 0);
  EXPECT_FALSE(SYP_Projectile::ourFogOfWarFlag);

  // A squad's resupply drop is one drop entry by squad id, until it lands
  // or is called off; the others keep their order.
  SYP_DropAnimationList* locDrops = SYP_PlayerEffects::GetDrops();
  EXPECT_EQ(SYP_Player::ourHooks.myResupplyMarker, &SYP_PlayerEffects::ResupplyMarker);
  EXPECT_TRUE(locPlayer->ResupplyBegin(0, 5, KC_Vector3f(10, 0, 10)));
  // A second drop for squad 5 while its first is still on the way does not add an entry. Four
  // calls therefore leave three drops.
  EXPECT_TRUE(locPlayer->ResupplyBegin(0, 5, KC_Vector3f(12, 0, 10)));
  EXPECT_TRUE(locPlayer->ResupplyBegin(1, 6, KC_Vector3f(20, 0, 10)));
  EXPECT_TRUE(locPlayer->ResupplyBegin(1, 7, KC_Vector3f(30, 0, 10)));
  ASSERT_EQ(locDrops->GetNumDrops(), 3);
  EXPECT_TRUE(locPlayer->ResupplyFinished(5));
  // Squad 9 has no drop. Calling one off still answers true and removes nothing, so the count of
  // two comes from the finished drop of squad 5.
  EXPECT_TRUE(locPlayer->ResupplyCanceled(1, 9, 1));
  ASSERT_EQ(locDrops->GetNumDrops(), 2);
  EXPECT_EQ(locDrops->GetDrop(0).myKey, 6);
  EXPECT_EQ(locDrops->GetDrop(1).myKey, 7);
  EXPECT_TRUE(locPlayer->ResupplyCanceled(1, 6, 1));
  ASSERT_EQ(locDrops->GetNumDrops(), 1);
  EXPECT_EQ(locDrops->GetDrop(0).myKey, 7);

  // The player's end deletes the events and takes everything down.
  myPlayer.reset();
  EXPECT_EQ(SYP_PlayerEffects::GetSmoke(), nullptr);
  EXPECT_EQ(SYP_CachedSmokeContainer::GetInstance(), nullptr);
  EXPECT_EQ(SYP_PlayerEffects::GetDrops(), nullptr);
  EXPECT_EQ(SYP_PlayerEffects::GetUnitStateDriver(), nullptr);
  EXPECT_EQ(SYP_HitServices::ourSound, nullptr);
  EXPECT_EQ(SYP_HitServices::ourDecals, nullptr);
  EXPECT_EQ(SYP_HitServices::ourClouds, nullptr);
  EXPECT_EQ(SYP_Player::ourHooks.myAddSupportMarker, nullptr);
  EXPECT_EQ(SYP_Player::ourHooks.myResupplyMarker, nullptr);
  EXPECT_EQ(SYP_Player::ourHooks.myCreateSupportProjectile, nullptr);
  EXPECT_EQ(SYP_Player::ourHooks.myDestroyProjectile, nullptr);
  EXPECT_EQ(SYP_Player::ourHooks.myCreateSpawnedEffect, nullptr);

  // Hooks and services of the host's own are left as they are.
  SYP_Player::ourHooks.myAddSupportMarker = [](const SYCO_SupportThing&, int, const KC_Vector3f&,
                                               const KC_Vector3f&, float, int) {};
  // Kept for the comparison. The player fills only hooks that are empty and clears only those that
  // hold its own function, so a host's hook has to be the same before, during and after its life.
  auto locOwnHook = SYP_Player::ourHooks.myAddSupportMarker;
  ASSERT_NE(Create(), nullptr);
  EXPECT_EQ(SYP_Player::ourHooks.myAddSupportMarker, locOwnHook);
  myPlayer.reset();
  EXPECT_EQ(SYP_Player::ourHooks.myAddSupportMarker, locOwnHook);
}

TEST_F(PlayerTest, CreateUnitIsOnTheConsoleOnlyWithDev)
{
  struct Case
  {
    const char* myCommandLine;
    bool myExpected;
  };
  // "-nodev" contains the letters of "dev" but is not the switch, so the command line has to be
  // matched by whole words.
  for (const Case& c : {Case{"game", false}, Case{"game -dev", true}, Case{"game -nodev", false}})
  {
    ASSERT_TRUE(KC_CommandLine::Create(c.myCommandLine));
    ASSERT_NE(Create(), nullptr);
    // A command that is there answers (these arguments name no unit).
    KC_String locReply;
    // The reply tells whether the command ran. An unknown command also does nothing with these
    // arguments, but it does not answer "create unit failed".
    SY3D_Console::RunCommand("CreateUnit", "rifleman", &locReply);
    EXPECT_EQ(std::string(locReply.GetString()) == "create unit failed", c.myExpected) << c.myCommandLine;
    EXPECT_EQ(myPlayer->IsDev(), c.myExpected) << c.myCommandLine;
    // The other spawner commands are there either way.
    locReply = "";
    SY3D_Console::RunCommand("CreateUnitAtMouse", "", &locReply);
    EXPECT_STREQ(locReply.GetString(), "create unit failed") << c.myCommandLine;
    myPlayer.reset();
    EXPECT_FALSE(SY3D_Console::RunCommand("CreateUnit", "rifleman", nullptr)) << c.myCommandLine;
    // Each case creates its own command line, so this one has to go before the next pass.
    KC_CommandLine::Destroy();
  }
}

TEST_F(PlayerTest, ExitAppSetsTheQuitFlagOnSlotZeroUnlessTheGameDefers)
{
  // One case is a slot, the answer the game is scripted to give, and what is then expected: the
  // quit flag and how often the game was asked.
  struct Case
  {
    uint8_t mySlot;
    bool myDeferring;
    uint8_t myQuitFlag;
    int myQueries;
  };
  // Slot 0 asks the game once and sets the flag unless the game defers. Any other slot neither
  // asks nor sets it, which the third case checks with slot 2.
  for (const Case& c : {Case{0, false, 1, 1}, Case{0, true, 0, 1}, Case{2, false, 0, 0}})
  {
    myRecordingGame.myQuitFlag = 0;
    myRecordingGame.ClearCalls();
    // An answer is scripted only for a case that is expected to ask.
    if (c.myQueries > 0)
      myRecordingGame.Script("IsDeferring", {c.myDeferring});
    ASSERT_NE(Create(c.mySlot), nullptr);
    myPlayer->ExitApp();
    EXPECT_EQ(myRecordingGame.myQuitFlag, c.myQuitFlag) << int(c.mySlot) << c.myDeferring;
    EXPECT_EQ(int(myRecordingGame.CallsOf("IsDeferring").size()), c.myQueries) << int(c.mySlot) << c.myDeferring;
    // The player itself ends in all three cases: the frame returns 3 whether or not the quit flag
    // was set.
    EXPECT_EQ(myPlayer->Update(true), 3);
    EXPECT_EQ(CountContaining(Trace::ourEvents, "Exits app."), 1);
    // The next case again expects the exit line exactly once, so the trace starts empty for it.
    Trace::Reset();
    myPlayer.reset();
  }
}

// ---- Frame -------------------------------------------------------------------------------------

TEST_F(PlayerTest, ConnectionLostTextEveryTwoSecondsAndLeavingAfterThirty)
{
  ASSERT_NE(Create(), nullptr);
  const float locLost = KI_Time::ourCurrentTime;
  myPlayer->SetConnectionLost(locLost);
  int locResult = 0;
  int locFrames = 0;
  // Steps half a second a frame until the player reports that it has ended. The limit of 200
  // frames, 100 seconds, stops the loop if it never does.
  while (locResult == 0 && locFrames < 200)
  {
    locResult = myPlayer->Update(true);
    // The clock is not moved on after the reporting frame, so the time read below is the time of
    // that frame.
    if (locResult == 0)
      Step(0.5f);
    ++locFrames;
  }
  EXPECT_EQ(locResult, 1);
  // Leaving is decided on the frame more than 30 s after the loss and
  // reported on the next one.
  EXPECT_FLOAT_EQ(KI_Time::ourCurrentTime - locLost, 31.0f);
  // One message at the loss and one every two seconds up to 30: 0, 2, 4 and so on to 30 makes 16.
  ASSERT_EQ(Trace::ourScreenMessages.size(), 16u);
  for (size_t i = 0; i < Trace::ourScreenMessages.size(); ++i)
    EXPECT_FLOAT_EQ(Trace::ourScreenMessages[i].first - locLost, 2.0f * float(i)) << i;
  EXPECT_EQ(Trace::ourCommonMessages.size(), 1u);
  EXPECT_EQ(Trace::ourCommonMessages[0].substr(0, 2), "3 ");

  // Without the seam the notice is the common message queue's, kind 3, for
  // the menus to show once the match is left.
  SYCO_MessageQueue::Destroy();
  SYP_Player::ourHooks.myPostCommonMessage = nullptr;
  ASSERT_NE(Create(), nullptr);
  myPlayer->SetConnectionLost(KI_Time::ourCurrentTime);
  locResult = 0;
  for (locFrames = 0; locResult == 0 && locFrames < 200; ++locFrames)
  {
    locResult = myPlayer->Update(true);
    if (locResult == 0)
      Step(0.5f);
  }
  EXPECT_EQ(locResult, 1);
  SYCO_MessageQueue* locQueue = SYCO_MessageQueue::GetInstance();
  ASSERT_NE(locQueue, nullptr);
  ASSERT_NE(locQueue->Current(), nullptr);
  EXPECT_EQ(locQueue->Current()->myCode, 3);
  // There is no second message: the notice is queued once, although the loss was announced on the
  // screen many times.
  EXPECT_EQ(locQueue->Next(), nullptr);
  // Still the one entry of the first match, so the second notice did not also go to the trace.
  EXPECT_EQ(Trace::ourCommonMessages.size(), 1u);
  SYCO_MessageQueue::Destroy();
}

TEST_F(PlayerTest, PausedTimeOnTheMapStays)
{
  ASSERT_NE(Create(), nullptr);
  // Each Update counts as a quarter of a second. Four paused frames add nothing, and the four
  // after them add 4 x 0.25 = 1.
  SetFrame(0.25f);
  myPlayer->SetPaused(true);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(myPlayer->Update(true), 0);
  EXPECT_EQ(myPlayer->GetElapsedTimeOnMap(), 0.0f);
  myPlayer->SetPaused(false);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(myPlayer->Update(true), 0);
  EXPECT_FLOAT_EQ(myPlayer->GetElapsedTimeOnMap(), 1.0f);
  // The HUD goes on while paused.
  EXPECT_EQ(Trace::ourHudUpdates, 8);
}

TEST_F(PlayerTest, WithoutInputHandlingOnlyTheInputIsSkipped)
{
  ASSERT_TRUE(KC_CommandLine::Create("game -dev"));
  ASSERT_NE(Create(), nullptr);
  SetFrame(0.1f);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(myPlayer->Update(false), 0);
  EXPECT_EQ(Trace::ourHudInputs, 0);
  EXPECT_EQ(Trace::ourTempInputs, 0);
  EXPECT_EQ(Trace::ourScriptUpdates, 3);
  EXPECT_EQ(Trace::ourHudUpdates, 3);
  // Time runs on without input: three frames of 0.1 give 0.3. The input hooks stay at 0 while the
  // script and HUD hooks are called in each frame.
  EXPECT_FLOAT_EQ(myPlayer->GetElapsedTimeOnMap(), 0.3f);
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(myPlayer->Update(true), 0);
  EXPECT_EQ(Trace::ourHudInputs, 2);
  EXPECT_EQ(Trace::ourTempInputs, 2);
  // Input switched off by the player itself is skipped the same way.
  myPlayer->SetInputEnabled(false);
  EXPECT_EQ(myPlayer->Update(true), 0);
  EXPECT_EQ(Trace::ourHudInputs, 2);
  // Three frames without input, two with it and one with the player's own switch off: the HUD was
  // updated in all six.
  EXPECT_EQ(Trace::ourHudUpdates, 6);
}

TEST_F(PlayerTest, FailingFrameStepsReturnOne)
{
  ASSERT_NE(Create(), nullptr);
  // A failed script step ends the frame with 1 before the HUD is updated, which the count of zero
  // shows.
  SYP_Player::ourHooks.myScriptUpdate = [] { return false; };
  EXPECT_EQ(myPlayer->Update(true), 1);
  EXPECT_EQ(CountContaining(Trace::ourErrors, "Python main update failed."), 1);
  EXPECT_EQ(Trace::ourHudUpdates, 0);
  SYP_Player::ourHooks.myScriptUpdate = nullptr;
  SYP_Player::ourHooks.myHudUpdate = [] { return false; };
  EXPECT_EQ(myPlayer->Update(true), 1);
  EXPECT_EQ(CountContaining(Trace::ourErrors, "myUIHandler->Update() failed"), 1);
  // A failed game-mode step ends the frame early and still keeps running.
  SYP_Player::ourHooks.myGameModeUpdate = [] { return false; };
  // The HUD hook set above still fails, yet the result is 0. The game-mode step thus comes before
  // the HUD and skips the rest of the frame without ending the match.
  EXPECT_EQ(myPlayer->Update(true), 0);
  EXPECT_EQ(CountContaining(Trace::ourEvents, "GameMode update failed"), 1);
}

TEST_F(PlayerTest, SinglePlayerStartsWithTheWorldSoundsSilent)
{
  // A sound engine for this test alone, since the volumes belong to its six channel groups.
  ks2test::Engine locEngine;
  ASSERT_TRUE(locEngine.IsUp());
  // The start value of 0.7 is neither silent nor full, so a group that was set can be told from
  // one that was left alone.
  for (int c = 0; c < 6; ++c)
    KS2_Engine::GetInstance()->SetApplicationVolume(c, 0.7f, 0.0f, false);
  ASSERT_NE(Create(0, true, true), nullptr);
  for (int c = 0; c < 6; ++c)
    EXPECT_FLOAT_EQ(KS2_Engine::GetApplicationVolume(c), 0.7f) << c;
  myPlayer.reset();

  myRecordingGame.SetSinglePlayer(true);
  ASSERT_NE(Create(0, true, false), nullptr);
  // Groups 0, 1, 4 and 5 go silent in a single-player match; 2 and 3 keep the 0.7 set before.
  const float locExpected[6] = {0.0f, 0.0f, 0.7f, 0.7f, 0.0f, 0.0f};
  for (int c = 0; c < 6; ++c)
    EXPECT_FLOAT_EQ(KS2_Engine::GetApplicationVolume(c), locExpected[c]) << c;
  myPlayer.reset();
}

TEST_F(PlayerTest, TheTimeOnTheMapComesBackFromASaveGame)
{
  ASSERT_NE(Create(), nullptr);
  SetFrame(0.25f);
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(myPlayer->Update(true), 0);
  ASSERT_FLOAT_EQ(myPlayer->GetElapsedTimeOnMap(), 1.5f);
  const std::string locPath = myDir.File("player.sav");
  {
    KF_File locFile;
    ASSERT_TRUE(locFile.Open(locPath.c_str(), KF_File::OPEN_WRITE));
    // Saved while the player is still alive, because it is the player that writes its own part of
    // the save.
    ASSERT_TRUE(SYCO_PersistenceManager::Save("player.sav", locFile));
    ASSERT_TRUE(locFile.Close());
  }
  // The old player has to go before the load begins; the state is read back by a new one, not put
  // into the old.
  myPlayer.reset();
  {
    KF_File locFile;
    ASSERT_TRUE(locFile.Open(locPath.c_str(), KF_File::OPEN_READ));
    ASSERT_TRUE(SYCO_PersistenceManager::StartLoad("player.sav", locFile));
    // The new player is created between the start and the end of the load, so that it can take its
    // time from the save. A player created outside these two calls starts at 0.
    ASSERT_NE(Create(), nullptr);
    ASSERT_TRUE(SYCO_PersistenceManager::FinishLoad());
  }
  EXPECT_FLOAT_EQ(myPlayer->GetElapsedTimeOnMap(), 1.5f);
  EXPECT_TRUE(myPlayer->IsSpawnerEnabled());
  EXPECT_FALSE(myPlayer->IsSpawnerAvailable());
  // Outside a load a new player starts at 0 again.
  myPlayer.reset();
  ASSERT_NE(Create(), nullptr);
  EXPECT_EQ(myPlayer->GetElapsedTimeOnMap(), 0.0f);
}

TEST_F(PlayerTest, TheEndOfTheMatchIsHandledOnceAndStopsTheClock)
{
  // Static because the hook has no captures. The assignment below is needed as well, since the
  // initial value is applied only once in a process.
  static bool locEnded = false;
  locEnded = false;
  SYP_Player::ourHooks.myGameModeEnded = [] { return locEnded; };
  ASSERT_NE(Create(), nullptr);
  SetFrame(0.5f);
  EXPECT_EQ(myPlayer->Update(true), 0);
  EXPECT_FALSE(myPlayer->IsGameEndHandled());
  locEnded = true;
  // Several frames after the end: it is handled in the first, and none of the three adds to the
  // clock. The time stays at the 0.5 of the frame before.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(myPlayer->Update(true), 0);
  EXPECT_TRUE(myPlayer->IsGameEndHandled());
  EXPECT_FLOAT_EQ(myPlayer->GetElapsedTimeOnMap(), 0.5f);
}

TEST_F(PlayerTest, AWordTypedOnTheConsoleThatNamesNoCommandIsFiredAsItsActionOneAFrame)
{
  ASSERT_NE(Create(), nullptr);
  // Creating the player may have triggered actions; the counts below start from an empty list.
  myControls.myTriggeredActions.RemoveAll();
  // The console queues the first word of a line that names nothing it
  // knows; each frame fires one of them, upper-cased, as its bound action.
  SY3D_Console::ExecCommand("chat", false);
  SY3D_Console::ExecCommand("Attack now", false);
  SY3D_Console::ExecCommand("no_such_action 3", false);
  // One word is taken per frame. "chat" and "Attack" raise the count to 1 and 2, the third word is
  // used up without an action of that name, and in the fourth frame nothing is queued.
  const int locExpected[] = {1, 2, 2, 2};
  for (int f = 0; f < 4; ++f)
  {
    EXPECT_EQ(myPlayer->Update(true), 0);
    ASSERT_EQ(myControls.myTriggeredActions.Count(), locExpected[f]) << f;
  }
  const char* const locNames[] = {"CHAT", "ATTACK"};
  for (int i = 0; i < 2; ++i)
  {
    // Looks the triggered action up in the controls again, so the check covers which action was
    // fired and not just how many.
    const SYCO_ControllerOptions::NameMapping* locFired = myControls.FindNameMapping(myControls.myTriggeredActions[i]);
    ASSERT_NE(locFired, nullptr);
    EXPECT_STREQ(locFired->myActionName.GetString(), locNames[i]);
  }
  // A frame that the game mode ends early leaves a queued word for later.
  myControls.myTriggeredActions.RemoveAll();
  // Queued while the game mode ends each frame early. The word must survive that frame and be
  // fired in the first one that runs through.
  SY3D_Console::ExecCommand("chat", false);
  SYP_Player::ourHooks.myGameModeUpdate = [] { return false; };
  EXPECT_EQ(myPlayer->Update(true), 0);
  EXPECT_EQ(myControls.myTriggeredActions.Count(), 0);
  SYP_Player::ourHooks.myGameModeUpdate = nullptr;
  EXPECT_EQ(myPlayer->Update(true), 0);
  EXPECT_EQ(myControls.myTriggeredActions.Count(), 1);
}

namespace
{
  // Counts deletions across all markers. It is shared by the test and the destructor, and the test
  // sets it to 0 before use.
  int ourDeletedMarkers = 0;
  struct CountedMarker : SY3D_Rep
  {
    // Reached through the base class pointer that the player keeps, so the count shows that the
    // player really deletes the object and does not just forget it.
    ~CountedMarker() override { ++ourDeletedMarkers; }
  };
}

TEST_F(PlayerTest, TimedMarkersAndExplosionMarksGoOnceTheirTimeIsPast)
{
  ASSERT_NE(Create(), nullptr);
  ourDeletedMarkers = 0;
  SetFrame(0.5f);
  const float t0 = KI_Time::ourCurrentTime;
  // No object, nothing to keep: the call answers false and the number of markers stays as it was.
  EXPECT_FALSE(myPlayer->AddTimedRep(nullptr, t0 + 1.0f));
  // From here the marker belongs to the player, which deletes it once its time is past or at its
  // own end.
  ASSERT_TRUE(myPlayer->AddTimedRep(new CountedMarker, t0 + 1.0f));
  ASSERT_TRUE(myPlayer->AddTimedRep(new CountedMarker, t0 + 3.0f));
  // An end time of 0 (or less) is no end: only teardown takes it.
  ASSERT_TRUE(myPlayer->AddTimedRep(new CountedMarker, 0.0f));
  // An explosion is remembered for 10 s of game time.
  EXPECT_TRUE(myPlayer->SpawnExplosion(KC_Vector3f(100.0f, 0.0f, 200.0f), 6.0f, 1.0f, 1.0f, 0.0f));
  ASSERT_EQ(myPlayer->GetExplosionMarks().Count(), 1);
  EXPECT_FLOAT_EQ(myPlayer->GetExplosionMarks()[0].myEndTime, t0 + 10.0f);
  EXPECT_FLOAT_EQ(myPlayer->GetExplosionMarks()[0].myRadius, 6.0f);
  EXPECT_FLOAT_EQ(myPlayer->GetExplosionMarks()[0].myPosition.z, 200.0f);
  struct Case
  {
    float myTime;  // after t0
    bool myPausedFlag;
    int myReps;
    int myDeleted;
    int myMarks;
  };
  const Case locCases[] = {
      {1.0f, false, 3, 0, 1},   // at its end time a marker still shows
      {1.5f, false, 2, 1, 1},   // past it: gone and deleted
      {9.5f, false, 1, 2, 1},
      {10.5f, true, 1, 2, 1},   // paused: the explosion marks wait
      {10.5f, false, 1, 2, 0},
  };
  for (const Case& c : locCases)
  {
    // The clock is set straight to each case's time. Markers and marks go by the absolute time, so
    // nothing depends on how long the frames were in between.
    KI_Time::ourCurrentTime = t0 + c.myTime;
    myPlayer->SetPaused(c.myPausedFlag);
    EXPECT_EQ(myPlayer->Update(true), 0);
    EXPECT_EQ(myPlayer->GetNumTimedReps(), c.myReps) << c.myTime;
    EXPECT_EQ(ourDeletedMarkers, c.myDeleted) << c.myTime;
    EXPECT_EQ(myPlayer->GetExplosionMarks().Count(), c.myMarks) << c.myTime << " " << c.myPausedFlag;
  }
  myPlayer.reset();
  // The marker without an end time is the third; it was still there after the last case and went
  // with the player.
  EXPECT_EQ(ourDeletedMarkers, 3);
}

TEST_F(PlayerTest, EachFrameStepsTheFrontEndsViewportAtFullHeightAndMarksTheExtraView)
{
  struct FrontEnd : SY3D_Render
  {
    // Becomes the process-wide front end with a known screen size and its mark cleared, so that a
    // mark found later was set by the player's frame.
    FrontEnd()
    {
      ourInstance = this;
      myScreenWidth = 640;
      myScreenHeight = 480;
      myViewportChangedFlag = false;
    }
    ~FrontEnd() override { ourInstance = nullptr; }
    // The flag is not accessible from outside the front end; this lets the test read it.
    bool IsMarked() const { return myViewportChangedFlag; }
  };
  ASSERT_NE(Create(), nullptr);
  // Made after the player, so Init ran without a front end, and each frame has to look it up anew.
  FrontEnd locFrontEnd;
  ASSERT_FALSE(locFrontEnd.IsMarked());
  EXPECT_EQ(myPlayer->Update(true), 0);
  EXPECT_TRUE(locFrontEnd.IsMarked());
  const KR_Camera& c = locFrontEnd.GetMainCamera();
  EXPECT_EQ(c.myViewportWidth, 640);
  EXPECT_EQ(c.myViewportHeight, 480);
  // The player goes while the local front end is still there, as it would otherwise be destroyed
  // first at the end of the test.
  myPlayer.reset();
}

TEST_F(PlayerTest, TheMissionsDestructionMultiplierWeighsTheMoodAndNoneOrLessThanZeroIsOne)
{
  struct Case
  {
    const char* myMember;  // "" for none
    float myExpected;
  };
  // Zero counts as "none" here, just like a negative value or an absent member; all three give 1.
  // Any positive value is taken as it stands, below 1 as well.
  const Case locCases[] = {{"", 1.0f}, {"2.5", 2.5f}, {"0", 1.0f}, {"-3", 1.0f}, {"0.25", 0.25f}};
  int n = 0;
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.myMember);
    SycoMissionFixture locFixture;
    SycoMissionFixture::Options o;
    o.myMapTypeMembers = "DECIMAL myGlobalDestructionMultiplier\n";
    if (*c.myMember)
      o.myMapMembers = std::string("\tmyGlobalDestructionMultiplier ") + c.myMember + "\n";
    ASSERT_TRUE(locFixture.Build(myDir.File("multiplier" + std::to_string(n++)), o));
    ASSERT_TRUE(SYCO_Directory::Create(locFixture.myGameData.c_str()));
    ASSERT_TRUE(ZAVO_RoleManager::Create());
    {
      // The inner block ends the mission before the role manager and the directory are destroyed
      // below it.
      SYCO_MissionStats locStats;
      SYCO_MissionInfo locMission(&locStats);
      ASSERT_TRUE(locMission.Init(locFixture.myMission.c_str()));
      ZAVP_Root::ourMission = &locMission;
      ASSERT_NE(Create(), nullptr);
      EXPECT_FLOAT_EQ(myPlayer->GetGlobalDestructionMultiplier(), c.myExpected);
      myPlayer.reset();
      ZAVP_Root::ourMission = &myMission;
    }
    ZAVO_RoleManager::Destroy();
    SYCO_Directory::Destroy();
  }
}

// ---- Unit events -------------------------------------------------------------------------------

namespace
{
  // The player over the client unit fixture's types and states, with its own
  // unit container as the process-wide one and the replay recorder's copies
  // of the events in the trace as "record <event>".
  class UnitEventTest : public PlayerTest
  {
  protected:
    // Builds the player fixture first, then a world of unit types and states beside it. Its own
    // unit and squad containers are dropped, because the player makes its own and these have to be
    // the process-wide ones. No player is created here; each test calls Create.
    void SetUp() override
    {
      PlayerTest::SetUp();
      // The debug system may already be running. Only when it is started here does TearDown shut
      // it down again, which the flag remembers.
      if (!KC_Debug::IsInited())
      {
        ASSERT_TRUE(KC_Debug::Init(nullptr, nullptr, false, false, false, nullptr));
        myDebugStartedFlag = true;
      }
      // A virtual call, so a derived fixture can add unit types before the unit world is built
      // from them. The "beacon" type is then added to whatever came back.
      ZAVP_ClientUnitFixture::Extras locExtras = MoreTypeData();
      locExtras.myTypes += "\tUnitType beacon\n\t{\n\t\tmyType GROUND\n\t\tmyUnitCategory NONTARGETABLE\n"
                          "\t\tmyHealth 10\n\t\tmyRadius 1\n\t\tmyExperienceLevels\n\t\t{\n\t\t\tExperienceLevel l0\n"
                          "\t\t\t{\n\t\t\t\tmyExperienceLimit 10\n\t\t\t}\n\t\t}\n\t\tmyParasites\n\t\t{\n\t\t}\n\t}\n";
      myUnitWorld = std::make_unique<ZAVP_ClientUnitFixture>(locExtras);
      ASSERT_TRUE(myUnitWorld->IsReady());
      // Squads go before units.
      myUnitWorld->mySquads.reset();
      myUnitWorld->myUnits.reset();
      // Set again after the unit world has been made, so that the player asks the recording game
      // and not whatever that world put in place.
      ZAVP_Root::ourGame = &myRecordingGame;
      myUnitTypes = myUnitWorld->myTypes;
      ourVoices = 0;
      // Takes the place of the text copy of each event. The prefix "record " separates these
      // entries from the log lines in the same list, and their place in it shows whether the
      // record came before the effect.
      SYP_Player::ourHooks.myRecordEvent = [](SYP_Player&, const char* anEvent) {
        Trace::ourEvents.push_back(std::string("record ") + anEvent);
      };
      SYP_Player::ourHooks.myPlayUnitLostVoice = [](SYP_Player&) { ++ourVoices; };
    }
    // The player uses the unit world's types and states and has to go before them. The player
    // fixture's own TearDown follows, and the debug system stops last.
    void TearDown() override
    {
      myPlayer.reset();
      myUnitWorld.reset();
      PlayerTest::TearDown();
      if (myDebugStartedFlag)
        KC_Debug::Shutdown();
    }

    // Type data beyond the fixture's own (classes, parasites, types).
    virtual ZAVP_ClientUnitFixture::Extras MoreTypeData() const { return {}; }

    // A unit of the local player (or of anOwner) made through the event.
    bool Make(int anId, const char* aType, float anX, float aZ, const SYCO_PlayerInfo* anOwner = nullptr,
              int aSquadId = 0)
    {
      // Starts with every field at zero and sets only what matters. Unit ids are 16 bits wide, and
      // the type is named by the hash of its name. The health is 10 for every type, and the team
      // is 1 even when another owner is given.
      SYCO_UnitCreation v{};
      v.myOwner = anOwner ? anOwner : myPlayer->GetPlayerInfo();
      v.myTeam = 1;
      v.myUnitId = (uint16_t)anId;
      v.myUnitType = myUnitWorld->Type(aType)->GetNameHash();
      v.myPosition = KC_Vector3f(anX, 0.0f, aZ);
      // Tests that watch the health change count from this value, whatever maximum the type has.
      v.myHealth = 10;
      v.mySquadId = aSquadId;
      v.myCreationTagB = -1;
      v.myCreationTagC = 255;
      return myPlayer->UnitCreate(v);
    }
    // Describes a death by victim and killer. Tests pass 512 or 65535 as a killer that is no unit:
    // the unit table ends at 511.
    static SYCO_UnitDestruction Kill(int anId, int aKillerId)
    {
      SYCO_UnitDestruction v{};
      v.myUnitId = (uint16_t)anId;
      v.myKillerId = (uint16_t)aKillerId;
      return v;
    }
    // Copies the lines added after a size noted earlier, so a test can look at what one call
    // produced. The noted size is good only until the trace is reset.
    static std::vector<std::string> Since(size_t aStart)
    {
      return std::vector<std::string>(Trace::ourEvents.begin() + (long)aStart, Trace::ourEvents.end());
    }

    static inline int ourVoices = 0;
    std::unique_ptr<ZAVP_ClientUnitFixture> myUnitWorld;
    bool myDebugStartedFlag = false;
  };
}

TEST_F(UnitEventTest, OwnUnitsLostTenSecondsApartGiveTwoVoices)
{
  struct Case
  {
    const char* mySecondType;
    float myPause;
    int myVoices;
  };
  // The interval is ten seconds and its end counts: 9.9 later gives no second voice, exactly 10
  // does. A lost "beacon" gives none even after 30 seconds.
  const Case locCases[] = {{"rifleman", 9.9f, 1}, {"rifleman", 10.0f, 2}, {"tank", 30.0f, 2}, {"beacon", 30.0f, 1}};
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(std::string(c.mySecondType) + " after " + std::to_string(c.myPause));
    ASSERT_NE(Create(), nullptr);
    ourVoices = 0;
    // A fixed start time well away from zero; the first loss has to be voiced although no earlier
    // one exists to measure from.
    KI_Time::ourCurrentTime = 100.0f;
    ASSERT_TRUE(Make(1, "rifleman", 10.0f, 10.0f));
    ASSERT_TRUE(Make(2, c.mySecondType, 20.0f, 20.0f));
    // A unit of another player is no loss of ours.
    ASSERT_TRUE(Make(3, "rifleman", 30.0f, 30.0f, myUnitWorld->OtherInfo()));
    EXPECT_TRUE(myPlayer->UnitDestroy(Kill(1, 512)));
    EXPECT_EQ(ourVoices, 1);
    KI_Time::ourCurrentTime = 100.0f + c.myPause;
    // The other player's unit dies first, at the later time. Had it been counted, it would have
    // given a voice and started a new interval, and the check after the second own loss would
    // fail.
    EXPECT_TRUE(myPlayer->UnitDestroy(Kill(3, 512)));
    EXPECT_TRUE(myPlayer->UnitDestroy(Kill(2, 512)));
    EXPECT_EQ(ourVoices, c.myVoices);
    EXPECT_EQ(myPlayer->GetUnits().GetUnit(1), nullptr);
    EXPECT_EQ(myPlayer->GetUnits().GetUnit(2), nullptr);
    // The position of the unit destroyed last, number 2 at x = 20, and not of number 3 at 30.
    EXPECT_EQ(myPlayer->GetLastEventPosition().x, 20.0f);
    myPlayer.reset();
  }
}

TEST_F(UnitEventTest, AHitEffectDocumentWithUnitsThatNeitherShootNorSupportFailsTheEffectsStep)
{
  const std::string locTypes = myDir.File("hiteffects.velmtype");
  ASSERT_TRUE(SycoWriteTextFile(locTypes, "CLASS HitEffectSet\n{\n\tTEXT myName\n}\n"
                                          "SCRIPTCLASS HitEffectSetList\n{\n\tHitEffectSet\n}\n"
                                          "CLASS HitEffectDocument\n{\n\tHitEffectSetList myHitEffects\n}\n"));
  const std::string locZek =
    SycoMakeZek(myDir.Path(), "hiteffects",
                "INCLUDE " + locTypes + "\nHitEffectDocument hits\n{\n\tmyHitEffects\n\t{\n\t}\n}\n");
  ASSERT_FALSE(locZek.empty());
  std::unique_ptr<Zek> locDocument(Zek::Create(locZek.c_str(), false));
  ASSERT_NE(locDocument, nullptr);
  // Points into the document held by the local above. It is handed to Init by the next Create and
  // set back to null before the document goes.
  myEffectsData = locDocument->GetMember("hits", 0);
  ASSERT_NE(myEffectsData, nullptr);
  // The fixture's unit types carry no ammunition and there are no support
  // weapons: the container cannot be readied and the player is not made.
  EXPECT_EQ(Create(), nullptr);
  EXPECT_EQ(CountContaining(Trace::ourErrors, "Failed to init effects!"), 1);
  // The step before this percentage is the one that failed, so it must not be reported.
  EXPECT_EQ(CountContaining(Trace::ourEvents, "progress 90.0"), 0);
  EXPECT_EQ(ZAVP_Root::ourPlayer, nullptr);
  // What the step had made went with the player.
  EXPECT_EQ(SYP_PlayerEffects::GetSmoke(), nullptr);
  EXPECT_EQ(SYP_HitServices::ourSound, nullptr);
  myEffectsData = nullptr;
}

TEST_F(UnitEventTest, AnExplosionMakesOnlyTheUnitsWithinItsRadiusCower)
{
  ASSERT_NE(Create(), nullptr);
  // Three units in a row at distances 0, 4 and 7 from the first, which is where the explosion
  // takes place.
  ASSERT_TRUE(Make(1, "rifleman", 100.0f, 100.0f));
  ASSERT_TRUE(Make(2, "rifleman", 104.0f, 100.0f));
  ASSERT_TRUE(Make(3, "rifleman", 107.0f, 100.0f));
  SYP_UnitStateDriver* locDriver = SYP_PlayerEffects::GetUnitStateDriver();
  ASSERT_NE(locDriver, nullptr);
  const SYP_Unit* locCentre = myPlayer->GetUnits().GetUnit(1);
  ASSERT_NE(locCentre, nullptr);
  // Radius 5: the unit 7 away is inside the 10 of the distance limit but
  // outside the radius the units are gathered in.
  EXPECT_TRUE(myPlayer->SpawnExplosion(*locCentre->GetPosition(), 5.0f, 1.0f, 1.0f, 0.0f));
  EXPECT_TRUE(locDriver->IsCowering(1));
  EXPECT_TRUE(locDriver->IsCowering(2));
  EXPECT_FALSE(locDriver->IsCowering(3));
  // The destruction map takes the blast over the forest radius (10) in the
  // cell under the point: (100, 100) lies in cell 0 of the 519-wide cells
  // from -270. A blast of 2000 more gives 200.1, a level of 0.2001 once the
  // frame updates the grid; a point off the grid adds nothing.
  EXPECT_FLOAT_EQ(myPlayer->GetDestructionCell(0), 0.1f);
  EXPECT_TRUE(myPlayer->SpawnExplosion(KC_Vector3f(120.0f, 0.0f, 90.0f), 5.0f, 1.0f, 2000.0f, 0.0f));
  EXPECT_TRUE(myPlayer->SpawnExplosion(KC_Vector3f(-900.0f, 0.0f, 90.0f), 5.0f, 1.0f, 2000.0f, 0.0f));
  EXPECT_FLOAT_EQ(myPlayer->GetDestructionCell(0), 200.1f);
  // The cells change at once but the overall level is worked out only in the frame, so it is still
  // zero before Update.
  EXPECT_FLOAT_EQ(myPlayer->GetGlobalDestruction(), 0.0f);
  myPlayer->Update(true);
  EXPECT_NEAR(myPlayer->GetGlobalDestruction(), 0.2001f / 16.0f, 1e-7f);
}

TEST_F(UnitEventTest, ASupportMarkerOfTheOwnTeamGoesToTheLocalSlotAndOneOfAnotherTeamIsNotPlaced)
{
  ASSERT_NE(Create(), nullptr);
  ZAVP_SupportMarkerContainer* locMarkers = SYP_PlayerEffects::GetSupportMarkers();
  ASSERT_NE(locMarkers, nullptr);
  // A weapon described by hand with just the fields a marker needs. The id is arbitrary and no
  // weapon data is loaded for it.
  SYCO_SupportThing locWeapon(0x5151u);
  locWeapon.myMarkerModel = "markers/barrage.krb";
  locWeapon.myTargetAreaLength = 10.0f;
  const int locTeam = myPlayer->GetPlayerInfo()->GetTeam();
  const float locNow = KI_Time::ourCurrentTime;
  // The event's time is absolute: the marker lasts until then.
  SYP_Player::ourHooks.myAddSupportMarker(locWeapon, locTeam, KC_Vector3f(100, 0, 100), KC_Vector3f(0, 0, 1),
                                          locNow + 7.0f, -1);
  ASSERT_EQ(locMarkers->GetNumMarkers(), 1);
  // The event names a team, but the marker belongs to a player slot. For the own team this is the
  // local player's slot.
  EXPECT_EQ(locMarkers->GetMarker(0).myOwner, myPlayer->GetSlot());
  EXPECT_NEAR(locMarkers->GetMarker(0).myEndTime, locNow + 7.0f, 1e-3f);
  EXPECT_EQ(locMarkers->GetMarker(0).myFixedCountdown, -1.0f);
  // A time already past ends the marker at once.
  SYP_Player::ourHooks.myAddSupportMarker(locWeapon, locTeam, KC_Vector3f(100, 0, 100), KC_Vector3f(0, 0, 1),
                                          locNow - 3.0f, -1);
  ASSERT_EQ(locMarkers->GetNumMarkers(), 2);
  // The time left cannot be negative: an end three seconds ago is moved up to the present, and the
  // marker is still added to the list.
  EXPECT_NEAR(locMarkers->GetMarker(1).myEndTime, locNow, 1e-3f);
  // Another team's weapon: no owner slot to give, nothing placed.
  SYP_Player::ourHooks.myAddSupportMarker(locWeapon, locTeam + 1, KC_Vector3f(100, 0, 100), KC_Vector3f(0, 0, 1),
                                          locNow + 7.0f, -1);
  EXPECT_EQ(locMarkers->GetNumMarkers(), 2);
}

TEST_F(UnitEventTest, AKillerOutsideTheUnitTableIsTheGame)
{
  ASSERT_NE(Create(), nullptr);
  ASSERT_TRUE(Make(5, "tank", 0.0f, 0.0f));
  ASSERT_TRUE(Make(6, "tank", 5.0f, 0.0f));
  ASSERT_TRUE(Make(7, "jeep", 9.0f, 0.0f));
  EXPECT_TRUE(myPlayer->UnitDestroy(Kill(5, 512)));
  EXPECT_TRUE(myPlayer->UnitDestroy(Kill(6, 65535)));
  // Id 8 lies inside the unit table although no such unit was made, so it is reported by its
  // number. The other two killers lie outside the table and are reported as the game.
  EXPECT_TRUE(myPlayer->UnitDestroy(Kill(7, 8)));
  EXPECT_EQ(CountContaining(Trace::ourEvents, "unit 5 killed by game"), 1);
  EXPECT_EQ(CountContaining(Trace::ourEvents, "unit 6 killed by game"), 1);
  EXPECT_EQ(CountContaining(Trace::ourEvents, "unit 7 killed by 8"), 1);
  EXPECT_EQ(CountContaining(Trace::ourEvents, "killed by 512"), 0);
}

TEST_F(UnitEventTest, EveryEventIsRecordedBeforeItIsAppliedEvenWhenItFails)
{
  ASSERT_NE(Create(), nullptr);
  ASSERT_TRUE(Make(4, "jeep", 0.0f, 0.0f));
  struct Case
  {
    // One event that cannot succeed: the record expected first, the message expected after it and
    // the call itself. The call is a std::function because some cases capture a position or the
    // fixture.
    const char* myRecord;
    const char* myMessage;
    std::function<bool(SYP_Player&)> myEvent;
  };
  const KC_Vector3f locHere(1.0f, 0.0f, 2.0f);
  const std::vector<Case> locCases = {
    {"record UnitHealth 900 5 0", "unit '900' did not exist.", [](SYP_Player& p) { return p.UnitHealth(900, 5, 0); }},
    {"record UnitDestroy 900 512", "unit '900' did not exist.",
     [](SYP_Player& p) { return p.UnitDestroy(Kill(900, 512)); }},
    {"record UnitRemove 512 0", "unit '512' did not exist.", [](SYP_Player& p) { return p.UnitRemove(512, 0); }},
    {"record UnitSetTeam 65535 1", "unit '65535' did not exist.",
     [](SYP_Player& p) { return p.UnitSetTeam(65535, 1); }},
    {"record MoverHalted 900", "unit '900' did not exist.", [](SYP_Player& p) { return p.MoverHalted(900); }},
    {"record MoverIsMoving 600", "aMover '600' did not exist.",
     [locHere](SYP_Player& p) { return p.MoverIsMoving(600, locHere, 0.0f, 1); }},
    {"record UnitCantStop 900", "failed to find unit 900", [](SYP_Player& p) { return p.UnitCantStop(900); }},
    {"record BlinkUnit 900 1", "unit '900' did not exist.",
     [](SYP_Player& p) { return p.BlinkUnit(900, 1, 1.0f, 0.5f); }},
    {"record UnitFrame 900", "failed to find unit 900",
     [locHere](SYP_Player& p) { return p.UnitFrame(900, locHere, 0.0f, 0, nullptr); }},
    {"record SetState_Unit 4 12345", "Failed to find state with id #12345",
     [](SYP_Player& p) { return p.SetState_Unit(4, 12345u, 0.5f); }},
    {"record UnitCreate 700", "Failed to create unit 700", [this](SYP_Player&) { return Make(700, "jeep", 0, 0); }},
  };
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.myRecord);
    // Both sizes are noted before the event, so the search covers only what this one event added
    // to each output.
    const size_t locStart = Trace::ourEvents.size();
    const size_t locErrors = Trace::ourErrors.size();
    EXPECT_FALSE(c.myEvent(*myPlayer));
    const std::vector<std::string> locLines = Since(locStart);
    ASSERT_FALSE(locLines.empty());
    // The record must be the very first line and begin with the expected text; searching backwards
    // from position 0 is a test for a prefix. Values after the prefix are left open.
    EXPECT_EQ(locLines[0].rfind(c.myRecord, 0), 0u) << locLines[0];
    // The message comes after the record, on the debug or the error output.
    const int locMessages = CountContaining(locLines, c.myMessage) +
                            CountContaining(std::vector<std::string>(Trace::ourErrors.begin() + (long)locErrors,
                                                                     Trace::ourErrors.end()),
                                            c.myMessage);
    EXPECT_EQ(locMessages, 1);
  }
  // The one unit is untouched by all of it.
  ASSERT_NE(myPlayer->GetUnits().GetUnit(4), nullptr);
  // Twelve failed events later there is still one unit: none of them created, removed or replaced
  // anything.
  EXPECT_EQ(myPlayer->GetUnits().GetCount(), 1);
}

TEST_F(UnitEventTest, UnitFramesAreRecordedOnlyInMultiplayer)
{
  for (const bool locMultiplayerFlag : {false, true})
  {
    SCOPED_TRACE(locMultiplayerFlag ? "multiplayer" : "single player");
    // Both kinds of match are run with the same events, so the record of the unit frame is the one
    // difference expected between them.
    ASSERT_NE(Create(0, true, locMultiplayerFlag), nullptr);
    ASSERT_TRUE(Make(9, "jeep", 0.0f, 0.0f));
    const size_t locStart = Trace::ourEvents.size();
    EXPECT_TRUE(myPlayer->UnitFrame(9, KC_Vector3f(40.0f, 0.0f, 50.0f), 1.0f, 0, nullptr));
    EXPECT_EQ(CountContaining(Since(locStart), "record UnitFrame 9"), locMultiplayerFlag ? 1 : 0);
    // Other events are recorded in both.
    EXPECT_TRUE(myPlayer->UnitSetTeam(9, 2));
    // Searches from the same start as above; the team change must have been recorded in this match
    // whichever kind it is.
    EXPECT_EQ(CountContaining(Since(locStart), "record UnitSetTeam 9 2"), 1);
    EXPECT_EQ(myPlayer->GetUnits().GetUnit(9)->GetTeam(), 2);
    // Eight shooters or more are more than a frame carries.
    EXPECT_FALSE(myPlayer->UnitFrame(9, KC_Vector3f(0.0f, 0.0f, 0.0f), 1.0f, 8, nullptr));
    myPlayer.reset();
  }
}

namespace
{
  // Lives outside the tests because the recorder asks for its folder through a plain function
  // pointer, which cannot carry a path of its own.
  std::string ourReplayFolder;
  // The pointer it returns is into the string above and goes out of date when the string is
  // assigned again.
  const char* ReplayFolder() { return ourReplayFolder.c_str(); }

  // The replay's lines of one kind ("event", "header") as the independent
  // reader prints them.
  std::vector<std::string> ReplayLines(const std::string& aPath, const std::string& aKind)
  {
    // Runs a separate reader written in Python over the replay, so the file is not judged by the
    // code that wrote it. The long argument names the events and fields to print, and the result
    // is kept to lines of one kind.
    std::string locText;
    EXPECT_TRUE(SycoRunPython("../../tools/replay_check.py",
                              "read '" + aPath + "' UnitCreate,UnitSetTeam,UnitHealth,SpawnExplosion,aPersistenceKey,aType,"
                                                 "aHeading,aCurrentHealth,aCurrentFireBehaviour,aCurrentExperience,"
                                                 "aNumShooters,aSquadId,aFortificationId,aDirectFirePlayerSlot,"
                                                 "anIsReplacementUnitFlag,aSpawnSource,aUnit,aTeam,aHealth,aDirection,aRadius,aStrength,"
                                                 "anExplosionForce,aForestDestroyRadius",
                              &locText))
      << locText;
    std::vector<std::string> locLines;
    size_t locStart = 0;
    while (locStart < locText.size())
    {
      // Without another line end the search gives the largest value of its type, which is cut to
      // the length of the text, so a last line without one is still read.
      const size_t locEnd = std::min(locText.find('\n', locStart), locText.size());
      const std::string locLine = locText.substr(locStart, locEnd - locStart);
      // The blank after the kind is part of the comparison; a longer word that begins the same way
      // does not match.
      if (locLine.compare(0, aKind.size() + 1, aKind + " ") == 0)
        locLines.push_back(locLine);
      locStart = locEnd + 1;
    }
    return locLines;
  }
}

TEST_F(UnitEventTest, AMultiplayerMatchIsWrittenToTheReplayAndSinglePlayerWritesNothing)
{
  // The fixture's recorder hook only answers true. Here the real recorder is made and deleted
  // through the hooks, so that a file is written.
  SYP_Player::ourHooks.myCreateDemoRecorder = &SYP_DemoRecorder::CreateForPlayer;
  SYP_Player::ourHooks.myDeleteDemoRecorder = &SYP_DemoRecorder::DeleteForPlayer;
  // The folder function is a process-wide static; the old one is kept and put back at the end.
  const char* (*locOldFolder)() = SYP_DemoRecorder::ourReplayFolder;
  ourReplayFolder = myDir.File("replays");
  ASSERT_TRUE(std::filesystem::create_directories(ourReplayFolder));
  SYP_DemoRecorder::ourReplayFolder = &ReplayFolder;

  for (const bool locMultiplayerFlag : {true, false})
  {
    SCOPED_TRACE(locMultiplayerFlag ? "multiplayer" : "single player");
    // The game's own idea of the mode has to agree with the flag given to Create.
    myRecordingGame.SetSinglePlayer(!locMultiplayerFlag);
    ASSERT_NE(Create(0, true, locMultiplayerFlag), nullptr);
    SYP_DemoRecorder* locRecorder = myPlayer->GetDemoRecorder();
    ASSERT_NE(locRecorder, nullptr);
    EXPECT_EQ(locRecorder, SYP_DemoRecorder::ourPlayerRecorder);
    EXPECT_EQ(locRecorder->IsActive(), locMultiplayerFlag) << "started as \"quib\" after the start-up script";

    // Everything after this point belongs to the five events below; the start-up lines stay out of
    // the count.
    const size_t locStart = Trace::ourEvents.size();
    ASSERT_TRUE(Make(9, "jeep", 0.0f, 0.0f));
    EXPECT_TRUE(myPlayer->UnitSetTeam(9, 2));
    EXPECT_TRUE(myPlayer->UnitHealth(9, 7, 3));
    EXPECT_TRUE(myPlayer->UnitFrame(9, KC_Vector3f(40.0f, 0.0f, 50.0f), 1.0f, 0, nullptr));
    myPlayer->SpawnExplosion(KC_Vector3f(1.0f, 2.0f, 3.0f), 5.0f, 2.0f, 1.5f, 0.0f);
    // The recording hook still sees the events' text.
    EXPECT_EQ(CountContaining(Since(locStart), "record UnitSetTeam 9 2"), 1);

    // Saving answers true in both modes. In single player there is simply nothing to write, which
    // the check of the file shows.
    EXPECT_TRUE(locRecorder->Save(u"Tester", nullptr));
    const std::string locPath = ourReplayFolder + "/demo01.zavdemo";
    if (!locMultiplayerFlag)
    {
      EXPECT_FALSE(std::filesystem::exists(locPath)) << "single player writes no replay";
      myPlayer.reset();
      EXPECT_EQ(SYP_DemoRecorder::ourPlayerRecorder, nullptr);
      continue;
    }
    ASSERT_TRUE(std::filesystem::exists(locPath));
    const std::vector<std::string> locHeader = ReplayLines(locPath, "header");
    EXPECT_NE(std::find(locHeader.begin(), locHeader.end(), "header RecordingPlayerSlot=0"), locHeader.end())
      << "the local player's slot";
    const std::vector<std::string> locEvents = ReplayLines(locPath, "event");
    // Five events, numbered from 0 in the order they were sent. For the type hash of "jeep" the
    // two sums of Adler-32 end at 421 and 1045, and 1045 x 65536 + 421 = 68485541, the value in
    // the first line.
    ASSERT_EQ(locEvents.size(), 5u);
    // The jeep's type is its name's Adler-32 (Python's zlib.adler32(b"jeep")).
    EXPECT_EQ(locEvents[0], "event 0 0 0 UnitCreate aPersistenceKey=0 aPlayer=0 aTeam=1 aUnit=9 aType=68485541 "
                            "aPosition.x=0.0 aPosition.y=0.0 aPosition.z=0.0 aHeading=0.0 aCurrentHealth=10 "
                            "aCurrentFireBehaviour=0 aCurrentExperience=0.0 aNumShooters=0 aSquadId=0 "
                            "aFortificationId=-1 aDirectFirePlayerSlot=255 anIsReplacementUnitFlag=0 aSpawnSource=0");
    EXPECT_EQ(locEvents[1], "event 0 1 0 UnitSetTeam aUnit=9 aTeam=2");
    EXPECT_EQ(locEvents[2], "event 0 2 0 UnitHealth aUnit=9 aHealth=7 aDirection=3");
    // A unit frame is compared only by its beginning and its unit, because the position travels in
    // a packed form and not as the plain fields of the other events.
    EXPECT_EQ(locEvents[3].rfind("event 0 3 0 UnitFrame frame=", 0), 0u) << locEvents[3];
    EXPECT_NE(locEvents[3].find(" unit=9 "), std::string::npos) << locEvents[3];
    EXPECT_EQ(locEvents[4], "event 0 4 0 SpawnExplosion aPosition.x=1.0 aPosition.y=2.0 aPosition.z=3.0 aRadius=5.0 "
                            "aStrength=2.0 anExplosionForce=1.5 aForestDestroyRadius=0.0");
    // Removes the file so that the single-player pass finds an empty folder and can prove that it
    // writes none.
    ASSERT_TRUE(std::filesystem::remove(locPath));
    myPlayer.reset();
    EXPECT_EQ(SYP_DemoRecorder::ourPlayerRecorder, nullptr) << "the player's teardown drops its recorder";
  }
  SYP_DemoRecorder::ourReplayFolder = locOldFolder;
}

TEST_F(UnitEventTest, UnitSupportAndMatchEventsReachTheReplayWithTheirFields)
{
  SYP_Player::ourHooks.myCreateDemoRecorder = &SYP_DemoRecorder::CreateForPlayer;
  SYP_Player::ourHooks.myDeleteDemoRecorder = &SYP_DemoRecorder::DeleteForPlayer;
  const char* (*locOldFolder)() = SYP_DemoRecorder::ourReplayFolder;
  ourReplayFolder = myDir.File("replays");
  ASSERT_TRUE(std::filesystem::create_directories(ourReplayFolder));
  SYP_DemoRecorder::ourReplayFolder = &ReplayFolder;
  myRecordingGame.SetSinglePlayer(false);
  ASSERT_NE(Create(0, true, true), nullptr);
  SYP_DemoRecorder* locRecorder = myPlayer->GetDemoRecorder();
  ASSERT_NE(locRecorder, nullptr);
  // This creation is the first event of the replay, which is why the cases below are expected from
  // number 1 on.
  ASSERT_TRUE(Make(9, "jeep", 0.0f, 0.0f));

  // Each event and the line the independent reader prints for it (lists as
  // their little-endian bytes, Python struct.pack("<3I", 4, 8, 12)): the
  // event's own values, and no unit (65535) and the origin for what the
  // slot does not carry.
  struct Case
  {
    const char* myLine;
    std::function<void(SYP_Player&)> myEvent;
  };
  const std::vector<Case> locCases = {
    {"MoverCantMove aMover=9 aPosition.x=0.0 aPosition.y=0.0 aPosition.z=0.0 aHeading=0.0",
     [](SYP_Player& p) { p.MoverCantMove(9, KC_Vector3f(0.0f, 0.0f, 0.0f), 0.0f); }},
    {"MoverIsFollowing aMover=9 aUnit=65535", [](SYP_Player& p) { p.MoverIsFollowing(9); }},
    {"MoverCantFollow aMover=9 aUnit=65535", [](SYP_Player& p) { p.MoverCantFollow(9); }},
    {"ShooterIsAttacking_Pos aShooter=9 aPosition.x=0.0 aPosition.y=0.0 aPosition.z=0.0",
     [](SYP_Player& p) { p.ShooterIsAttacking_Pos(9); }},
    {"ShooterCantAttack_Unit aShooter=9 aTargetUnit=65535", [](SYP_Player& p) { p.ShooterCantAttack_Unit(9); }},
    {"ContainerWillLoad aContainer=9 aSquadId=3 aPosition.x=0.0 aPosition.y=0.0 aPosition.z=0.0",
     [](SYP_Player& p) { p.ContainerWillLoad(9, 3, KC_Vector3f(0.0f, 0.0f, 0.0f)); }},
    {"ResidentCantEnterBuilding aResident=9 aBuilding=0", [](SYP_Player& p) { p.ResidentCantEnterBuilding(9); }},
    {"UnitSetOwner aUnit=9 playerId=0", [](SYP_Player& p) { p.UnitSetOwner(9, p.GetPlayerInfo()); }},
    {"SupportThingUsed anId=5 aPosition.x=0.0 aPosition.y=0.0 aPosition.z=0.0",
     [](SYP_Player& p) { p.SupportThingUsed(5); }},
    {"SupportThingSpawnedDelayed anId=5 aPosition.x=10.0 aPosition.y=0.0 aPosition.z=20.0 aTeam=1 "
     "aSupportUppgradeLevel=0 aDirection.x=0.5 aDirection.y=0.0 aDirection.z=-0.5 aTimeSinceCreation=1.25",
     [](SYP_Player& p) { p.SupportThingSpawnedDelayed(5, 10.0f, 20.0f, 1, 0.5f, -0.5f, 1.25f); }},
    {"ProjectileHomingSupportCreate_Unit aProjectile=77 aSupportThing=5 aSource.x=1.0 aSource.y=2.0 aSource.z=3.0 "
     "aVector.x=0.0 aVector.y=-4.0 aVector.z=0.5 aTrackFactor=0.75 aUnit=9 anUpgradeLevel=2",
     [](SYP_Player& p) {
       // Each argument differs from the others, so two fields written in the wrong order would
       // show up in the line.
       p.ProjectileHomingSupportCreate_Unit(77, 5, KC_Vector3f(1.0f, 2.0f, 3.0f), KC_Vector3f(0.0f, -4.0f, 0.5f),
                                            0.75f, 9, 2);
     }},
    {"AddCommandPoint aName=12 aDefinition=3000000000 aPosition.x=4.0 aPosition.y=0.0 aPosition.z=8.0 aTeam=1 "
     "anIsCapturable=1",
     [](SYP_Player& p) { p.AddCommandPoint(12, 3000000000u, KC_Vector3f(4.0f, 0.0f, 8.0f), 1, true); }},
    {"SetScoreAtGameEnd aPos=2 aRoleId=1 aTotalScore=900 aCapturingScore=10 aFortificationScore=20 "
     "aTransportationScore=30 aRepairScore=40 aBridgeLayingScore=50 aUnitDamageScore=60 aTacticalAidScore=70 "
     "aScoreRole0=1 aScoreRole1=2 aScoreRole2=3 aScoreRole3=4",
     [](SYP_Player& p) {
       // The values climb in steps from field to field for the same reason: every score has its
       // own number, and the last four belong to the roles.
       const SYCO_GameEndScore locScore = {2, 1, 900, 10, 20, 30, 40, 50, 60, 70, {1, 2, 3, 4}};
       p.SetScoreAtGameEnd(locScore);
     }},
    {"SpawnerDeployed aPlayerID=1 aTeam=2 aPosition.x=30.0 aPosition.y=0.0 aPosition.z=40.0 aPayload=04000000080000000c000000 "
     "aTimeToDeployment=7.5",
     [](SYP_Player& p) {
       // Three numbers of four bytes each. The reader prints them as raw bytes, lowest byte first,
       // so 12 comes out as 0c000000.
       const uint32_t locPayload[] = {4, 8, 12};
       p.SpawnerDeployed(1, 2, KC_Vector3f(30.0f, 0.0f, 40.0f), locPayload, 3, 7.5f, true);
     }},
    {"RequestSent aRequestType=2 anId=6 aCreator=1 aTimeToLive=0.0 anOptionalUnitId=-1 anOptionalPos.x=10.0 "
     "anOptionalPos.y=20.0 anOptionalTacAidName=0",
     [](SYP_Player& p) { p.RequestSent(2, 1, 10.0f, 20.0f, 6); }},
  };
  const size_t locStart = Trace::ourEvents.size();
  // Sends all events first and saves once. Their order in the file is therefore checked along with
  // their contents.
  for (const Case& c : locCases)
    c.myEvent(*myPlayer);
  // The text hook sees the owner's slot as well.
  EXPECT_EQ(CountContaining(Since(locStart), "record UnitSetOwner 9 0"), 1);
  ASSERT_TRUE(locRecorder->Save(u"Tester", nullptr));
  const std::string locPath = ourReplayFolder + "/demo01.zavdemo";
  std::string locText;
  ASSERT_TRUE(SycoRunPython("../../tools/replay_check.py",
                            "read '" + locPath +
                              "' MoverCantMove,aMover,aHeading,MoverIsFollowing,MoverCantFollow,aUnit,"
                              "ShooterIsAttacking_Pos,ShooterCantAttack_Unit,aTargetUnit,ContainerWillLoad,"
                              "aContainer,aSquadId,ResidentCantEnterBuilding,aResident,aBuilding,UnitSetOwner,"
                              "playerId,SupportThingUsed,anId,SupportThingSpawnedDelayed,aTeam,"
                              "aSupportUppgradeLevel,aDirection.x,aDirection.y,aDirection.z,aTimeSinceCreation,"
                              "ProjectileHomingSupportCreate_Unit,aProjectile,aSupportThing,aSource.x,aSource.y,"
                              "aSource.z,aVector.x,aVector.y,aVector.z,aTrackFactor,anUpgradeLevel,"
                              "AddCommandPoint,aName,aDefinition,anIsCapturable,SetScoreAtGameEnd,aPos,aRoleId,"
                              "aTotalScore,aCapturingScore,aFortificationScore,aTransportationScore,aRepairScore,"
                              "aBridgeLayingScore,aUnitDamageScore,aTacticalAidScore,aScoreRole0,aScoreRole1,"
                              "aScoreRole2,aScoreRole3,SpawnerDeployed,aPlayerID,aPayload,aTimeToDeployment,"
                              "RequestSent,aRequestType,aCreator,aTimeToLive,anOptionalUnitId,anOptionalPos.x,"
                              "anOptionalPos.y,anOptionalTacAidName,UnitCreate",
                            &locText))
    << locText;
  std::vector<std::string> locEvents;
  // Cuts the text into lines: a is the start and b the end of the current one, set at the top of
  // the body and used by the loop's step. Lines that are not events are left out.
  for (size_t a = 0, b; a < locText.size(); a = b + 1)
  {
    b = std::min(locText.find('\n', a), locText.size());
    if (locText.compare(a, 8, "event 0 ") == 0)
      locEvents.push_back(locText.substr(a, b - a));
  }
  // The jeep's creation first, then one event each, in order.
  ASSERT_EQ(locEvents.size(), locCases.size() + 1) << locText;
  // Puts the running number in front of each expected line. It is one more than the case's index
  // because the jeep's creation came first.
  for (size_t i = 0; i < locCases.size(); ++i)
    EXPECT_EQ(locEvents[i + 1], "event 0 " + std::to_string(i + 1) + " 0 " + locCases[i].myLine);
  std::filesystem::remove(locPath);
  myPlayer.reset();
  SYP_DemoRecorder::ourReplayFolder = locOldFolder;
}

TEST_F(UnitEventTest, InfantryTakesTheGameDatasAnimationTableAndVehiclesNone)
{
  ASSERT_NE(Create(), nullptr);
  const ZAVP_AnimationTable* locTable = myPlayer->GetAnimationManager().GetAnimationTable("AnimationTable");
  ASSERT_NE(locTable, nullptr);
  ASSERT_TRUE(Make(3, "rifleman", 10.0f, 10.0f));
  ASSERT_TRUE(Make(4, "jeep", 20.0f, 10.0f));
  EXPECT_EQ(myPlayer->GetUnits().GetUnit(3)->GetAnimationTable(), locTable);
  EXPECT_EQ(myPlayer->GetUnits().GetUnit(4)->GetAnimationTable(), nullptr);
  // A unit that loses health marks its surroundings in the player's grid.
  EXPECT_FALSE(myPlayer->GetUnitGrid().IsInCombat(KC_Vector3f(10.0f, 0.0f, 10.0f)));
  // From 10 down to 5 is a loss, and that marks the ground around the unit as in combat. A point
  // about a thousand away stays unmarked.
  EXPECT_TRUE(myPlayer->UnitHealth(3, 5, 0));  // made with 10
  EXPECT_TRUE(myPlayer->GetUnitGrid().IsInCombat(KC_Vector3f(10.0f, 0.0f, 10.0f)));
  EXPECT_FALSE(myPlayer->GetUnitGrid().IsInCombat(KC_Vector3f(1000.0f, 0.0f, 1000.0f)));
}

TEST_F(UnitEventTest, OnlyTheRefusalsOfAUnitPlayItsCannotVoice)
{
  // Static for the hook, which has no captures; cleared at once in case the test is run again in
  // this process.
  static std::vector<int> locVoices;
  locVoices.clear();
  SYP_Player::ourHooks.myPlayUnitErrorVoice = [](SYP_Unit& aUnit) { locVoices.push_back(aUnit.GetUnitId()); };
  ASSERT_NE(Create(), nullptr);
  ASSERT_TRUE(Make(11, "tank", 0.0f, 0.0f));
  struct Case
  {
    const char* myName;
    std::function<bool(SYP_Player&)> myEvent;
    bool myVoiceFlag;
  };
  // Refusals for a single target unit, a move and a repair play the voice. The ones for a
  // position, a list, a stop or an unloading do not, though all of them answer true.
  const std::vector<Case> locCases = {
    {"ShooterCantAttack_Unit", [](SYP_Player& p) { return p.ShooterCantAttack_Unit(11); }, true},
    {"ShooterCantAttack_Pos", [](SYP_Player& p) { return p.ShooterCantAttack_Pos(11); }, false},
    {"ShooterCantAttack_UnitList", [](SYP_Player& p) { return p.ShooterCantAttack_UnitList(11); }, false},
    {"MoverCantMove", [](SYP_Player& p) { return p.MoverCantMove(11, KC_Vector3f(0.0f, 0.0f, 0.0f), 0.0f); }, true},
    {"RepairerCantRepair", [](SYP_Player& p) { return p.RepairerCantRepair(11, 12); }, true},
    {"UnitCantStop", [](SYP_Player& p) { return p.UnitCantStop(11); }, false},
    {"ContainerCantUnloadAll", [](SYP_Player& p) { return p.ContainerCantUnloadAll(11); }, false},
  };
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.myName);
    locVoices.clear();
    EXPECT_TRUE(c.myEvent(*myPlayer));
    // Compares the whole list, so a voice played twice or for another unit fails as well.
    EXPECT_EQ(locVoices, c.myVoiceFlag ? std::vector<int>{11} : std::vector<int>{});
  }
  // A missing unit has no voice to play; the refusals that need no unit still answer true.
  locVoices.clear();
  EXPECT_TRUE(myPlayer->ShooterCantAttack_Unit(900));
  EXPECT_TRUE(myPlayer->RepairerCantRepair(900, 11));
  // Unlike the two refusals above it, a refused move has to find its unit and answers false
  // without it.
  EXPECT_FALSE(myPlayer->MoverCantMove(900, KC_Vector3f(0.0f, 0.0f, 0.0f), 0.0f));
  EXPECT_TRUE(locVoices.empty());
}

TEST_F(UnitEventTest, TheUnitThatAnOrderEventAcknowledgesMustExist)
{
  ASSERT_NE(Create(), nullptr);
  ASSERT_TRUE(Make(20, "jeep", 0.0f, 0.0f));
  // The refused containable is told, the container is not looked at.
  EXPECT_FALSE(myPlayer->ContainerCantLoad(20, 300));
  // Container 300 does not exist, but the unit to be told does, and that is enough for a true.
  EXPECT_TRUE(myPlayer->ContainerCantLoad(300, 20));
  // Refused unloading and queued loading are told to the container.
  EXPECT_TRUE(myPlayer->ContainerCantUnload(20, 300));
  EXPECT_FALSE(myPlayer->ContainerCantUnload(300, 20));
  EXPECT_TRUE(myPlayer->UnitWillLoadQueued(300, 20));
  EXPECT_FALSE(myPlayer->UnitWillLoadQueued(20, 300));
  EXPECT_TRUE(myPlayer->ResidentWillEnterBuilding(20));
  EXPECT_FALSE(myPlayer->ResidentCantEnterBuilding(512));
  // Of the failures above exactly three were about unit 300: one refused loading, one refused
  // unloading and one queued loading.
  EXPECT_EQ(CountContaining(Trace::ourEvents, "failed to find unit 300"), 3);
  // Ids past 16 bits do not wrap onto a unit of the table.
  EXPECT_FALSE(myPlayer->ContainerCantLoad(20, 65536 + 20));
  EXPECT_FALSE(myPlayer->UnitWillLoadQueued(20, -65536 + 20));
  EXPECT_FALSE(myPlayer->BlinkUnit(65536 + 20, 1, 1.0f, 0.5f));
  EXPECT_FALSE(myPlayer->BridgeLayerWillRemoveBridge(65536 + 20));
}

TEST_F(UnitEventTest, ATransportPickingUpAnAlliedSquadSaysSo)
{
  ASSERT_NE(Create(), nullptr);
  ASSERT_TRUE(Make(20, "jeep", 0.0f, 0.0f));
  ASSERT_TRUE(Make(21, "rifleman", 5.0f, 0.0f, myUnitWorld->OtherInfo(), 7));
  // The own squad 8 is the counterpart to the ally's squad 7; only the owner makes the difference
  // to the message.
  ASSERT_TRUE(Make(22, "rifleman", 6.0f, 0.0f, nullptr, 8));
  SYP_Unit* locAlly = myPlayer->GetUnits().GetUnit(21);
  SYP_Unit* locOwn = myPlayer->GetUnits().GetUnit(22);
  ASSERT_NE(locAlly, nullptr);
  ASSERT_NE(locOwn, nullptr);
  Trace::ourScreenMessages.clear();
  ASSERT_EQ(locAlly->GetSquadId(), 7);
  EXPECT_TRUE(myPlayer->ContainerWillLoad(20, locOwn->GetSquadId(), KC_Vector3f(6.0f, 0.0f, 0.0f)));
  EXPECT_TRUE(Trace::ourScreenMessages.empty());
  EXPECT_TRUE(myPlayer->ContainerWillLoad(20, locAlly->GetSquadId(), KC_Vector3f(5.0f, 0.0f, 0.0f)));
  ASSERT_EQ(Trace::ourScreenMessages.size(), 1u);
  EXPECT_EQ(Trace::ourScreenMessages[0].second, "Picking up allies for transport");
  // An unknown squad or a missing transport says nothing.
  EXPECT_TRUE(myPlayer->ContainerWillLoad(20, 99, KC_Vector3f(0.0f, 0.0f, 0.0f)));
  // The transport is looked up first: without it the event fails, whereas an unknown squad is
  // accepted without a word.
  EXPECT_FALSE(myPlayer->ContainerWillLoad(400, locAlly->GetSquadId(), KC_Vector3f(0.0f, 0.0f, 0.0f)));
  EXPECT_EQ(Trace::ourScreenMessages.size(), 1u);
}

TEST_F(UnitEventTest, MoverAndServiceEventsReachTheUnit)
{
  ASSERT_NE(Create(), nullptr);
  ASSERT_TRUE(Make(30, "tank", 0.0f, 0.0f));
  SYP_Unit* locUnit = myPlayer->GetUnits().GetUnit(30);
  ASSERT_NE(locUnit, nullptr);
  EXPECT_TRUE(myPlayer->MoverIsMoving(30, KC_Vector3f(12.0f, 0.0f, 34.0f), 0.5f, 0));
  EXPECT_EQ(locUnit->GetMoveTarget().x, 12.0f);
  EXPECT_EQ(locUnit->GetMoveTarget().z, 34.0f);
  EXPECT_TRUE(myPlayer->UnitSetMaxSpeedModifier(30, 0.25f));
  EXPECT_EQ(locUnit->GetSpeedModifier(), 0.25f);
  EXPECT_FALSE(myPlayer->UnitSetMaxSpeedModifier(512, 0.5f));
  EXPECT_TRUE(myPlayer->UnitSetFireBehaviour(30, 2));
  EXPECT_FALSE(myPlayer->UnitSetFireBehaviour(900, 2));
  EXPECT_TRUE(myPlayer->MoverHalted(30));
  // The expected mode depends on the state the unit happens to be in: 8 where that state is a
  // hurried one, 0 otherwise.
  EXPECT_EQ(locUnit->GetMotionMode(), locUnit->IsStateHurried() ? 8 : 0);
  EXPECT_TRUE(myPlayer->UnitSetOwner(30, myUnitWorld->OtherInfo()));
  EXPECT_EQ(locUnit->GetOwnerRecord(), myUnitWorld->OtherInfo());
  // A unit without a bridge layer lays no bridge.
  EXPECT_FALSE(myPlayer->BridgeLayerWillLayBridge(30));
  EXPECT_FALSE(myPlayer->BridgeLayerWillRemoveBridge(30));
  EXPECT_FALSE(myPlayer->BridgeLayerWillRemoveBridge(-1));
  // The second removal below fails, as the unit has already left the table.
  EXPECT_TRUE(myPlayer->UnitRemove(30, 0));
  EXPECT_EQ(myPlayer->GetUnits().GetUnit(30), nullptr);
  EXPECT_FALSE(myPlayer->UnitRemove(30, 0));
}

TEST_F(UnitEventTest, DamageNumbersTakeTurnsBesideTheUnitAndOnlyForDevelopers)
{
  struct Shown
  {
    std::string myText;
    float myX;
    uint32_t myColour;
  };
  // Static because the hook that fills it has no captures. It is cleared for each pass, so the two
  // passes do not add up.
  static std::vector<Shown> locShown;
  locShown.clear();
  SYP_Player::ourHooks.myShowHealthNumber = [](const char* aText, const KC_Vector3f& aPosition, uint32_t aColour) {
    locShown.push_back({aText, aPosition.x, aColour});
    return true;
  };
  for (const bool locDevFlag : {false, true})
  {
    SCOPED_TRACE(locDevFlag ? "dev" : "no dev");
    locShown.clear();
    ASSERT_TRUE(KC_CommandLine::Create(locDevFlag ? "game -dev" : "game"));
    ASSERT_NE(Create(), nullptr);
    // Debug drawing alone is not enough: it is on in both passes, and without the developer switch
    // no number is shown.
    myPlayer->SetDebugDraw(true);
    ASSERT_TRUE(Make(40, "tank", 100.0f, 0.0f));
    // The unit starts at 10.
    EXPECT_TRUE(myPlayer->UnitHealth(40, 4, 0));
    EXPECT_TRUE(myPlayer->UnitHealth(40, 9, 3));
    EXPECT_TRUE(myPlayer->UnitHealth(40, 9, 5));
    EXPECT_TRUE(myPlayer->UnitHealth(40, 2, 7));
    myPlayer.reset();
    KC_CommandLine::Destroy();
    if (!locDevFlag)
    {
      EXPECT_TRUE(locShown.empty());
      continue;
    }
    // The changes are 10 to 4, 4 to 9, 9 to 9 and 9 to 2. The first shows "6 FRONT" in red, the
    // second "5 BACK" in green, since it is a gain. The third counts as damage of 0, and the last
    // has a direction without a name.
    ASSERT_EQ(locShown.size(), 4u);
    EXPECT_EQ(locShown[0].myText, "6 FRONT");
    EXPECT_EQ(locShown[0].myColour, 0xFFFF5050u);
    EXPECT_EQ(locShown[1].myText, "5 BACK");
    EXPECT_EQ(locShown[1].myColour, 0xFF20FF20u);
    // Unchanged health counts as damage; an unknown direction gives no words.
    EXPECT_EQ(locShown[2].myText, "0 BOTTOM");
    EXPECT_EQ(locShown[2].myColour, 0xFFFF5050u);
    EXPECT_EQ(locShown[3].myText, "");
    for (int i = 0; i < 4; ++i)
      EXPECT_TRUE(locShown[i].myX == 100.0f || locShown[i].myX == 115.0f) << locShown[i].myX;
    // Each number stands 15 to one side of the one before it, which keeps two in a row from
    // covering each other. Which side comes first is left open.
    for (int i = 1; i < 4; ++i)
      EXPECT_EQ(std::abs(locShown[i].myX - locShown[i - 1].myX), 15.0f) << i;
  }
}

TEST_F(UnitEventTest, LineOfSightKeepsOnlyTheListedUnitsActive)
{
  ASSERT_NE(Create(), nullptr);
  // The three ids lie at the first place, in the middle and at the last place of the table of 512.
  ASSERT_TRUE(Make(0, "jeep", 0.0f, 0.0f));
  ASSERT_TRUE(Make(33, "jeep", 5.0f, 0.0f));
  ASSERT_TRUE(Make(511, "jeep", 9.0f, 0.0f));
  // Ids outside the table are the host's error and are left out.
  const int locIds[] = {511, -1, 900, 65535, 33};
  EXPECT_TRUE(myPlayer->UpdateLOS(locIds, 5));
  EXPECT_FALSE(myPlayer->GetUnits().GetUnit(0)->IsActive());
  EXPECT_TRUE(myPlayer->GetUnits().GetUnit(33)->IsActive());
  EXPECT_TRUE(myPlayer->GetUnits().GetUnit(511)->IsActive());
  EXPECT_EQ(CountContaining(Trace::ourEvents, "3 unit ids outside the unit table ignored."), 1);
  // An empty list is valid and means that no unit is seen, so even the units from the last list
  // become inactive.
  EXPECT_TRUE(myPlayer->UpdateLOS(nullptr, 0));
  EXPECT_FALSE(myPlayer->GetUnits().GetUnit(511)->IsActive());
}

TEST_F(UnitEventTest, StatesAndExperienceComeFromTheirOwnLists)
{
  ASSERT_NE(Create(), nullptr);
  ASSERT_TRUE(Make(50, "jeep", 0.0f, 0.0f));
  SYP_Unit* locUnit = myPlayer->GetUnits().GetUnit(50);
  ASSERT_NE(locUnit, nullptr);
  ZAVO_State* locState = nullptr;
  // The state is found by a part of its debug name, since its id is a value this test does not
  // know in advance.
  for (ZAVO_State* s : ZAVO_StateManager::GetInstance()->GetStates())
    if (s && std::string(s->GetDebugName()).find("InfantryNormal") != std::string::npos)
      locState = s;
  ASSERT_NE(locState, nullptr);
  EXPECT_TRUE(myPlayer->SetState_Unit(50, locState->GetId(), 0.5f));
  EXPECT_EQ(locUnit->GetCurrentState(), locState);
  // An unknown state changes nothing.
  EXPECT_FALSE(myPlayer->SetState_Unit(50, locState->GetId() + 1234567u, 0.5f));
  EXPECT_EQ(locUnit->GetCurrentState(), locState);
  EXPECT_FALSE(myPlayer->SetState_Unit(600, locState->GetId(), 0.5f));
  EXPECT_EQ(CountContaining(Trace::ourEvents, "Failed to find unit 600"), 1);
  // Experience of a missing unit is ignored.
  EXPECT_TRUE(myPlayer->SetExperienceLevel(50, 2));
  EXPECT_TRUE(myPlayer->SetExperienceLevel(900, 2));
}

namespace
{
  struct CountingObserver : SYP_UnitSelection::Observer
  {
    // Counts how often the selection told its observers and answers true, so the chain goes on.
    bool SelectionChanged() override
    {
      ++myCalls;
      return true;
    }
    int myCalls = 0;
  };
}

TEST_F(UnitEventTest, ASquadThatTheContainerDropsLeavesTheCurrentAndStoredSelections)
{
  ASSERT_NE(Create(), nullptr);
  SYP_UnitSelection* s = myPlayer->GetUnitSelection();
  ASSERT_NE(s, nullptr);
  const float locOldTime = KI_Time::ourCurrentTime;
  ASSERT_TRUE(Make(5, "beacon", 100.0f, 100.0f, nullptr, 3));
  ASSERT_TRUE(Make(6, "beacon", 200.0f, 200.0f, nullptr, 4));
  SYP_SquadContainer& q = myPlayer->GetSquads();
  // Squad 3, then squad 4: squad 3 is the previous selection.
  KI_Time::ourCurrentTime = 1.0f;
  ASSERT_TRUE(s->SelectSquad(q.FindSquad(3), false, false));
  KI_Time::ourCurrentTime = 2.0f;
  // Clearing first makes squad 4 replace squad 3 instead of joining it.
  s->GetSelection().Clear();
  ASSERT_TRUE(s->SelectSquad(q.FindSquad(4), false, false));
  // A unit replaced by a specialist leaves its squad behind, empty.
  EXPECT_TRUE(myPlayer->UnitRemove(5, 1));
  ASSERT_NE(q.FindSquad(3), nullptr);
  EXPECT_EQ(q.FindSquad(3)->Count(), 0);
  // Going back lists the empty squad again, and a stored selection keeps it.
  s->RestorePreviousSelection();
  ASSERT_EQ(s->GetSelection().Count(), 1);
  ASSERT_EQ(s->GetSelection().GetSquad(0), q.FindSquad(3));
  // Slot 0 now holds the empty squad as well, so both the current and a stored list have something
  // to lose.
  s->StoreSelection(0);
  ASSERT_EQ(s->GetStoredSelection(0).mySelection.Count(), 1);
  CountingObserver locObserver;
  s->AddObserver(&locObserver);

  // The next removal drops both empty squads: neither list keeps their ids,
  // and the observers hear of it.
  EXPECT_TRUE(myPlayer->UnitDestroy(Kill(6, 65535)));
  EXPECT_EQ(q.FindSquad(3), nullptr);
  EXPECT_EQ(q.FindSquad(4), nullptr);
  EXPECT_EQ(s->GetSelection().Count(), 0);
  EXPECT_EQ(s->GetStoredSelection(0).mySelection.Count(), 0);
  EXPECT_GE(locObserver.myCalls, 1);
  EXPECT_EQ(s->GetCurrentType(), nullptr);
  // A later squad with the same id is in neither.
  ASSERT_TRUE(Make(7, "beacon", 300.0f, 300.0f, nullptr, 3));
  ASSERT_NE(q.FindSquad(3), nullptr);
  EXPECT_FALSE(s->GetSelection().ContainsSquad(q.FindSquad(3)));
  EXPECT_FALSE(s->GetStoredSelection(0).mySelection.ContainsSquad(q.FindSquad(3)));
  // The observer is a local and has to be taken out before it goes.
  s->RemoveObserver(&locObserver);
  KI_Time::ourCurrentTime = locOldTime;
}

TEST_F(UnitEventTest, ASelectedUnitsNewFireBehaviourIsShownToTheObservers)
{
  ASSERT_NE(Create(), nullptr);
  SYP_UnitSelection* s = myPlayer->GetUnitSelection();
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(Make(5, "beacon", 100.0f, 100.0f, nullptr, 3));
  ASSERT_TRUE(Make(6, "beacon", 200.0f, 100.0f, nullptr, 4));
  ASSERT_TRUE(s->SelectSquad(myPlayer->GetSquads().FindSquad(3), false, false));
  CountingObserver locObserver;
  s->AddObserver(&locObserver);
  // A unit that is not selected: nobody is told.
  EXPECT_TRUE(myPlayer->UnitSetFireBehaviour(6, 2));
  EXPECT_EQ(myPlayer->GetUnits().GetUnit(6)->GetFireBehaviour(), 2);
  EXPECT_EQ(locObserver.myCalls, 0);
  EXPECT_TRUE(myPlayer->UnitSetFireBehaviour(5, 2));
  EXPECT_EQ(myPlayer->GetUnits().GetUnit(5)->GetFireBehaviour(), 2);
  EXPECT_EQ(locObserver.myCalls, 1);
  // An observer that fails makes the event fail; the behaviour is set.
  struct Failing : SYP_UnitSelection::Observer
  {
    bool SelectionChanged() override { return false; }
  } locFailing;
  s->AddObserver(&locFailing);
  // The behaviour is written before the observers are told, so the event can answer false and
  // still have changed the unit.
  EXPECT_FALSE(myPlayer->UnitSetFireBehaviour(5, 0));
  EXPECT_EQ(CountContaining(Trace::ourErrors, "SY_UnitSelection::UpdateObservers failed."), 1);
  EXPECT_EQ(myPlayer->GetUnits().GetUnit(5)->GetFireBehaviour(), 0);
  // The counting observer heard of this change too: the failure of the other one did not keep the
  // news from it.
  EXPECT_EQ(locObserver.myCalls, 2);
  EXPECT_FALSE(myPlayer->UnitSetFireBehaviour(77, 0));
  // Both observers are locals and have to be removed while they still exist.
  s->RemoveObserver(&locFailing);
  s->RemoveObserver(&locObserver);
}

TEST_F(UnitEventTest, ACompletedSpawnMakesTheNewUnitsSquadsTheArrivalsEachOnce)
{
  ASSERT_NE(Create(), nullptr);
  SYP_UnitSelection* s = myPlayer->GetUnitSelection();
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(Make(5, "beacon", 100.0f, 100.0f, nullptr, 3));
  ASSERT_TRUE(Make(6, "beacon", 104.0f, 100.0f, nullptr, 3));
  ASSERT_TRUE(Make(7, "beacon", 200.0f, 100.0f, nullptr, 4));
  ASSERT_TRUE(Make(8, "beacon", 300.0f, 100.0f, nullptr, 9));
  SYP_SquadContainer& q = myPlayer->GetSquads();
  // Unknown ids are passed over; squad 3 comes once, in the order of its units.
  const int locFirst[] = {6, 900, 7, 5, -1};
  EXPECT_TRUE(myPlayer->SpawnerSpawningDone(locFirst, 5));
  const SYP_UnitSelection::Selection& a = s->GetArrivedSquads();
  ASSERT_EQ(a.Count(), 2);
  EXPECT_EQ(a.GetSquad(0), q.FindSquad(3));
  EXPECT_EQ(a.GetSquad(1), q.FindSquad(4));
  // The arrivals wait for the player: the selection is not changed.
  EXPECT_EQ(s->GetSelection().Count(), 0);
  s->SelectArrivedSquads();
  ASSERT_EQ(s->GetSelection().Count(), 2);
  EXPECT_TRUE(s->GetSelection().ContainsSquad(q.FindSquad(4)));
  // The next spawn replaces them.
  const int locSecond[] = {8};
  EXPECT_TRUE(myPlayer->SpawnerSpawningDone(locSecond, 1));
  ASSERT_EQ(s->GetArrivedSquads().Count(), 1);
  EXPECT_EQ(s->GetArrivedSquads().GetSquad(0), q.FindSquad(9));
  // A null list is taken as empty whatever the count says, and it replaces the arrivals like any
  // other spawn.
  EXPECT_TRUE(myPlayer->SpawnerSpawningDone(nullptr, 3));
  EXPECT_EQ(s->GetArrivedSquads().Count(), 0);
}

TEST_F(UnitEventTest, ARemovedOrDestroyedUnitLeavesTheSelectionAndItsSquads)
{
  ASSERT_NE(Create(), nullptr);
  // A selection of the test's own, handed to the player by address. It has to be taken away again
  // at the end, because it is destroyed when the test returns.
  SYP_UnitSelection locSelection;
  myPlayer->SetUnitSelection(&locSelection);
  ASSERT_TRUE(Make(5, "beacon", 100.0f, 100.0f, nullptr, 3));
  ASSERT_TRUE(Make(6, "beacon", 104.0f, 100.0f, nullptr, 3));
  ASSERT_TRUE(Make(7, "beacon", 108.0f, 100.0f, nullptr, 3));
  SYP_PredefinedSquad* locSquad = myPlayer->GetSquads().FindSquad(3);
  ASSERT_NE(locSquad, nullptr);
  ASSERT_TRUE(locSelection.SelectSquad(locSquad, false, false));
  SYP_Unit* locFive = myPlayer->GetUnits().GetUnit(5);
  ASSERT_NE(locFive, nullptr);
  EXPECT_TRUE(locSelection.GetSelection().ContainsUnit(*locFive));

  // One unit leaves by removal and the next by destruction, so both ways out are covered with the
  // same squad.
  EXPECT_TRUE(myPlayer->UnitRemove(5, 0));
  EXPECT_TRUE(myPlayer->UnitDestroy(Kill(6, 65535)));
  // The squad stays selected with its one unit left.
  ASSERT_EQ(locSelection.GetSelection().Count(), 1);
  const SYP_PredefinedSquad* locLeft = locSelection.GetSelection().GetSquad(0);
  ASSERT_NE(locLeft, nullptr);
  ASSERT_EQ(locLeft->Count(), 1);
  EXPECT_EQ(locLeft->GetUnitIndex(0), 7);
  myPlayer->SetUnitSelection(nullptr);
}


// ---- Special abilities, saved unit states and shooters ------------------------------------------

namespace
{
  // An ability list of its own document, as a unit type's data would hold it.
  const char* const locAbilityClasses = R"(CLASS AbilityVisual
{
	TEXT myType
	TEXT myCursor
	DECIMAL myRadius 0
}
CLASS ModeAbility
{
	DECIMAL myRechargeTime 0
	DECIMAL myInitRechargeTime 0
	DECIMAL myRange 0
	AbilityVisual myVisualRep
}
SCRIPTCLASS ModeAbilityList
{
	ModeAbility
}
CLASS AbilitySet
{
	ModeAbilityList mySpecialAbilities
}
)";

  // A gun with two kinds of shell in a magazine of five, on the local
  // player's units and on another player's.
  class UnitStateTest : public UnitEventTest
  {
  protected:
    // Called by the unit event fixture while it builds its world. It adds the weapon classes, the
    // component name and a type "gunner", whose first weapon has the ammunition "shell" at index 0
    // and "heat" at index 1.
    ZAVP_ClientUnitFixture::Extras MoreTypeData() const override
    {
      ZAVP_ClientUnitFixture::Extras e;
      e.myClasses = zavptest::ourBallisticShooterClasses;
      e.myParasiteNames = "\tMultipleShooter\n";
      e.myTypes = "\tUnitType gunner\n\t{\n\t\tmyType GROUND\n\t\tmyUnitCategory VEHICLES\n\t\tmyHealth 80\n"
                  "\t\tmyExperienceLevels\n\t\t{\n\t\t\tExperienceLevel l0\n\t\t\t{\n\t\t\t\tmyExperienceLimit 10\n"
                  "\t\t\t}\n\t\t}\n\t\tmyParasites\n\t\t{\n"
                  "\t\t\tMultipleShooter weapons\n\t\t\t{\n\t\t\t\tmyPrimaryShooter\n\t\t\t\t{\n"
                  "\t\t\t\t\tBallisticShooter gun\n\t\t\t\t\t{\n\t\t\t\t\t\tmyAmmoTypes\n\t\t\t\t\t\t{\n"
                  "\t\t\t\t\t\t\tAmmoType shell\n\t\t\t\t\t\t\t{\n\t\t\t\t\t\t\t\tmyMaxRange 200\n"
                  "\t\t\t\t\t\t\t\tmyMagazineCapacity 5\n\t\t\t\t\t\t\t}\n"
                  "\t\t\t\t\t\t\tAmmoType heat\n\t\t\t\t\t\t\t{\n\t\t\t\t\t\t\t\tmyMaxRange 150\n"
                  "\t\t\t\t\t\t\t\tmyMagazineCapacity 5\n\t\t\t\t\t\t\t}\n"
                  "\t\t\t\t\t\t}\n\t\t\t\t\t}\n\t\t\t\t}\n\t\t\t}\n\t\t}\n\t}\n";
      return e;
    }
    // The abilities document: one mode ability "mode" recharging in 30 s.
    const Zek* AbilityData()
    {
      // Written into the unit world's folder. The document is kept by the fixture, and the
      // returned pointer is into it; a second call would free what the first returned.
      const std::string locTypes = myUnitWorld->myDir.File("abilityset.velmtype");
      EXPECT_TRUE(SycoWriteTextFile(locTypes, locAbilityClasses));
      const std::string locZek = SycoMakeZek(
          myUnitWorld->myDir.Path(), "abilityset",
          "INCLUDE " + locTypes +
              "\nAbilitySet abilities\n{\n\tmySpecialAbilities\n\t{\n\t\tModeAbility mode\n\t\t{\n"
              "\t\t\tmyRechargeTime 30\n\t\t\tmyVisualRep\n\t\t\t{\n\t\t\t\tmyType OFFENSIVE\n\t\t\t}\n\t\t}\n\t}\n}\n");
      EXPECT_FALSE(locZek.empty());
      myAbilityData.reset(Zek::Create(locZek.c_str(), false));
      return myAbilityData ? myAbilityData->GetMember("abilities", 0) : nullptr;
    }
    // The first primary weapon of a unit, or null if the unit or its weapons are not there. The
    // result belongs to the unit.
    SYP_Shooter* Gun(int anId) const
    {
      SYP_Unit* locUnit = myPlayer->GetUnits().GetUnit(anId);
      return locUnit && locUnit->GetShooter() ? locUnit->GetShooter()->GetShooterAt(0) : nullptr;
    }
    // Has to outlive the abilities made from it. As a member of the fixture it is destroyed after
    // TearDown, when the player and its units have already gone.
    std::unique_ptr<Zek> myAbilityData;
  };
}

TEST_F(UnitStateTest, AbilityEventsMoveTheUnitsOwnAbility)
{
  ASSERT_NE(Create(), nullptr);
  ASSERT_TRUE(Make(40, "tank", 0.0f, 0.0f));
  ASSERT_TRUE(Make(41, "tank", 10.0f, 0.0f));
  SYP_Unit* locUnit = myPlayer->GetUnits().GetUnit(40);
  ASSERT_NE(locUnit, nullptr);
  const Zek* locData = AbilityData();
  ASSERT_NE(locData, nullptr);
  // Makes the ability component by hand, since the "tank" type has none. It is then attached to
  // unit 40, while unit 41 stays without one for comparison.
  ZAVP_SpecialAbility* locAbilities = ZAVP_SpecialAbility::Create(locUnit, locData);
  ASSERT_NE(locAbilities, nullptr);
  ZAVP_ClientUnitFixture::SetSpecialAbility(*locUnit, locAbilities);
  // Abilities are named by the hash of their name. The same value from another implementation
  // checks the hash along the way.
  const int locId = ks2test::PythonAdler32("mode");
  ZAVP_AbstractAbility* locMode = locAbilities->FindAbility((uint32_t)locId);
  ASSERT_NE(locMode, nullptr);
  const float locOldTime = KI_Time::ourCurrentTime;
  // A round time to count from: a recharge of 30 seconds started now has to end at 230.
  KI_Time::ourCurrentTime = 200.0f;

  EXPECT_TRUE(myPlayer->SpecialAbilityPending(40, locId));
  EXPECT_EQ(locMode->GetState(), ZAVP_AbstractAbility::STATE_PENDING);
  EXPECT_TRUE(myPlayer->EnableSpecialAbility(40, locId));
  EXPECT_EQ(locMode->GetState(), ZAVP_AbstractAbility::STATE_READY);
  // The host sends no time left: the ability's own 30 s.
  EXPECT_TRUE(myPlayer->ResetSpecialAbility(40, locId));
  EXPECT_EQ(locMode->GetState(), ZAVP_AbstractAbility::STATE_RECHARGING);
  EXPECT_FLOAT_EQ(locMode->GetRechargeDuration(), 30.0f);
  EXPECT_FLOAT_EQ(locMode->GetRechargeEndTime(), 230.0f);
  // An id the unit does not have changes nothing; a unit without the
  // component takes the events; an unknown unit answers false.
  EXPECT_TRUE(myPlayer->EnableSpecialAbility(40, ks2test::PythonAdler32("nosuch")));
  EXPECT_EQ(locMode->GetState(), ZAVP_AbstractAbility::STATE_RECHARGING);
  EXPECT_TRUE(myPlayer->EnableSpecialAbility(41, locId));
  EXPECT_TRUE(myPlayer->SpecialAbilityPending(41, locId));
  EXPECT_TRUE(myPlayer->ResetSpecialAbility(41, locId));
  EXPECT_EQ(locMode->GetState(), ZAVP_AbstractAbility::STATE_RECHARGING);
  EXPECT_FALSE(myPlayer->EnableSpecialAbility(511, locId));
  EXPECT_FALSE(myPlayer->ResetSpecialAbility(511, locId));
  EXPECT_FALSE(myPlayer->SpecialAbilityPending(511, locId));
  KI_Time::ourCurrentTime = locOldTime;
}

TEST_F(UnitStateTest, ASavedStateServesOneReplacement)
{
  ASSERT_NE(Create(), nullptr);
  ASSERT_TRUE(Make(50, "tank", 0.0f, 0.0f));
  SYP_Unit* locOld = myPlayer->GetUnits().GetUnit(50);
  ASSERT_NE(locOld, nullptr);
  ASSERT_NE(locOld->GetVisualRep(), nullptr);
  // Health, fire behaviour and model state are all moved away from what a new tank starts with, so
  // each one found on the replacement must have been carried over.
  ASSERT_TRUE(myPlayer->UnitHealth(50, 120, 0));
  ASSERT_TRUE(myPlayer->UnitSetFireBehaviour(50, 2));
  locOld->GetVisualRep()->SetState(2);
  const size_t locStart = Trace::ourEvents.size();
  EXPECT_TRUE(myPlayer->SaveClientStateForUnit(50));
  EXPECT_EQ(myPlayer->GetNumSavedUnitStates(), 1);
  // The saved state has to survive its unit; it is kept by the player under the old unit's id.
  ASSERT_TRUE(myPlayer->UnitRemove(50, 0));

  // The replacement takes the model state, the health and the fire behaviour.
  ASSERT_TRUE(Make(51, "tank", 0.0f, 0.0f));
  SYP_Unit* locNew = myPlayer->GetUnits().GetUnit(51);
  ASSERT_NE(locNew, nullptr);
  EXPECT_TRUE(myPlayer->RestoreClientStateForUnit(50, 51));
  EXPECT_EQ(locNew->GetVisualRep()->GetStateIndex(), 2);
  EXPECT_EQ(locNew->GetHealth(), 120);
  EXPECT_EQ(locNew->GetFireBehaviour(), 2);
  EXPECT_EQ(myPlayer->GetNumSavedUnitStates(), 0);
  // Used once: a second restore finds nothing and changes nothing.
  ASSERT_TRUE(myPlayer->UnitHealth(51, 60, 0));
  EXPECT_FALSE(myPlayer->RestoreClientStateForUnit(50, 51));
  EXPECT_EQ(locNew->GetHealth(), 60);
  EXPECT_EQ(CountContaining(Since(locStart), "record SaveClientStateForUnit 50"), 1);
  // Two records for two restores: the one that failed was recorded as well.
  EXPECT_EQ(CountContaining(Since(locStart), "record RestoreClientStateForUnit 50 51"), 2);

  // Two states of one id: the first is used first.
  EXPECT_TRUE(myPlayer->SaveClientStateForUnit(51));
  ASSERT_TRUE(myPlayer->UnitHealth(51, 45, 0));
  EXPECT_TRUE(myPlayer->SaveClientStateForUnit(51));
  EXPECT_TRUE(myPlayer->RestoreClientStateForUnit(51, 51));
  EXPECT_EQ(locNew->GetHealth(), 60);
  EXPECT_EQ(myPlayer->GetNumSavedUnitStates(), 1);
  // A missing new unit still uses the entry up.
  EXPECT_FALSE(myPlayer->RestoreClientStateForUnit(51, 300));
  EXPECT_EQ(myPlayer->GetNumSavedUnitStates(), 0);
  // No unit, no state; ids outside the table name none.
  EXPECT_FALSE(myPlayer->SaveClientStateForUnit(300));
  EXPECT_FALSE(myPlayer->SaveClientStateForUnit(900));
  EXPECT_FALSE(myPlayer->SaveClientStateForUnit(-1));
  EXPECT_FALSE(myPlayer->RestoreClientStateForUnit(-1, 51));
  EXPECT_EQ(myPlayer->GetNumSavedUnitStates(), 0);
  // States still saved when the player goes are freed with it (ASan).
  EXPECT_TRUE(myPlayer->SaveClientStateForUnit(51));
}

TEST_F(UnitStateTest, RoundsAndAmmunitionReachOnlyTheLocalPlayersGuns)
{
  ASSERT_NE(Create(), nullptr);
  ASSERT_TRUE(Make(60, "gunner", 0.0f, 0.0f));
  ASSERT_TRUE(Make(61, "gunner", 20.0f, 0.0f, myUnitWorld->OtherInfo()));
  SYP_Shooter* locOwn = Gun(60);
  SYP_Shooter* locOther = Gun(61);
  ASSERT_NE(locOwn, nullptr);
  ASSERT_NE(locOther, nullptr);
  // The other player's gun keeps whatever it had, so its count is read and not assumed.
  const int locOtherRounds = locOther->GetRoundsLeft();
  EXPECT_TRUE(myPlayer->SetShooterNumRounds(60, 0, 3));
  EXPECT_EQ(locOwn->GetRoundsLeft(), 3);
  EXPECT_TRUE(myPlayer->SetShooterNumRounds(61, 0, 3));
  EXPECT_EQ(locOther->GetRoundsLeft(), locOtherRounds);
  // A shooter or unit that is not there: true, nothing changes.
  EXPECT_TRUE(myPlayer->SetShooterNumRounds(60, 4, 1));
  EXPECT_TRUE(myPlayer->SetShooterNumRounds(700, 0, 1));
  EXPECT_EQ(locOwn->GetRoundsLeft(), 3);

  const int locHeat = ks2test::PythonAdler32("heat");
  const int locOtherAmmo = locOther->GetCurrentAmmoIndex();
  EXPECT_TRUE(myPlayer->SetShooterAmmoType(60, 0, locHeat));
  // "heat" is the second entry in the gun's data. An unknown name below leaves that choice as it
  // is.
  EXPECT_EQ(locOwn->GetCurrentAmmoIndex(), 1);
  EXPECT_TRUE(myPlayer->SetShooterAmmoType(61, 0, locHeat));
  EXPECT_EQ(locOther->GetCurrentAmmoIndex(), locOtherAmmo);
  EXPECT_TRUE(myPlayer->SetShooterAmmoType(60, 0, ks2test::PythonAdler32("nosuch")));
  EXPECT_EQ(locOwn->GetCurrentAmmoIndex(), 1);
  EXPECT_TRUE(myPlayer->SetShooterAmmoType(60, 0, ks2test::PythonAdler32("shell")));
  EXPECT_EQ(locOwn->GetCurrentAmmoIndex(), 0);
}

TEST_F(UnitStateTest, LeavingDirectControlClearsTheInWorldUIsFlag)
{
  ASSERT_NE(Create(), nullptr);
  static int ourResets;
  ourResets = 0;
  // Without a hook the event has nothing to reset and still answers true.
  EXPECT_TRUE(myPlayer->ResetDirectControlMode(0));
  SYP_Player::ourUnitStateHooks.myResetDirectControl = [] { ++ourResets; };
  EXPECT_TRUE(myPlayer->ResetDirectControlMode(0));
  EXPECT_EQ(ourResets, 1);
  SYP_Player::ourUnitStateHooks = SYP_Player::UnitStateHooks{};
}

TEST_F(UnitStateTest, AModelStateForNoModelOfThatNameIsRecordedAndRefused)
{
  ASSERT_NE(Create(), nullptr);
  static std::vector<uint32_t> ourAsked;
  ourAsked.clear();
  // Notes what was asked for and finds nothing, which stands for a map without a model of that
  // name.
  SYP_Player::ourHooks.myFindPropModel = [](uint32_t aName) -> SY3D_Rep* {
    ourAsked.push_back(aName);
    return nullptr;
  };
  const size_t locStart = Trace::ourEvents.size();
  const int locGate = ks2test::PythonAdler32("gate");
  EXPECT_FALSE(myPlayer->SetKRBState(locGate, ks2test::PythonAdler32("OPEN")));
  EXPECT_EQ(ourAsked, std::vector<uint32_t>({uint32_t(locGate)}));
  // The event is recorded although it fails, and the hash is printed without a sign, so the test
  // converts it the same way.
  EXPECT_EQ(CountContaining(Since(locStart), "record SetKRBState " + std::to_string(uint32_t(locGate))), 1);
}

// ---- Support markers on the HUD --------------------------------------------------------

namespace
{
  // The HUD's projection of the test: every point at (0.5, 0.4) on screen.
  int locHudProjectAll(const KC_Vector3f&, bool, float (&aScreenOut)[2])
  {
    // A fixed place on the screen takes the camera out of the test. The result 0 means the point
    // can be drawn, unlike the -1 that the HUD's own projection gives without a world.
    aScreenOut[0] = 0.5f;
    aScreenOut[1] = 0.4f;
    return 0;
  }

  // What one drawing pass left in the GUI queue: how many icons of one colour, the place of the
  // last of them, and every text joined by "|".
  struct locQueueCount
  {
    int myIcons = 0;
    std::u16string myTexts;
    float myIconRect[4] = {0, 0, 0, 0};
  };

  // Reads the queue and then empties it, so the next call sees only what was drawn since. The
  // colour picks out the marker's icon among the HUD's other bitmaps.
  locQueueCount locTakeQueue(KG_GuiDrawer* aDrawer, uint32_t anIconColor)
  {
    locQueueCount c;
    for (const KG_CacheData& d : aDrawer->GetQueue())
    {
      if (d.myType == KG_CacheData::BITMAP && d.myColor == anIconColor)
      {
        ++c.myIcons;
        for (int k = 0; k < 4; ++k)
          c.myIconRect[k] = d.myRect[k];
      }
      else if (d.myType == KG_CacheData::TEXT)
      {
        if (!c.myTexts.empty())
          c.myTexts += u"|";
        // A queued text is a start and a length within one shared buffer and has no end mark of
        // its own, so the length has to be used.
        c.myTexts.append(reinterpret_cast<const char16_t*>(aDrawer->GetTextBuffer() + d.myTextStart), d.myTextLength);
      }
    }
    aDrawer->DiscardQueued();
    return c;
  }
}

TEST_F(UnitEventTest, AMarkerOfThePlayersHookIsDrawnOnTheHudThroughItsViewAndHidesWithTheHud)
{
  // The countdown needs a real font. The test is skipped, not failed, where the system does not
  // have it.
  char locFont[1024];
  if (!OS_FontFindFile("DejaVu Sans:bold", locFont, int(sizeof(locFont))))
    GTEST_SKIP() << "DejaVu Sans Bold is not installed";
  SYP_Player::ourHooks.myHudInput = nullptr;
  SYP_Player::ourHooks.myHudUpdate = nullptr;
  ASSERT_NE(Create(), nullptr);
  SYP_UIHandler* locHud = myPlayer->GetUIHandler();
  ASSERT_NE(locHud, nullptr);
  ZAVP_SupportMarkerContainer* locMarkers = SYP_PlayerEffects::GetSupportMarkers();
  ASSERT_NE(locMarkers, nullptr);
  // The markers' view comes from the HUD: its projection, cursor and text measure.
  const ZAVP_SupportMarkerContainer::View& v = ZAVP_SupportMarkerContainer::ourView;
  ASSERT_NE(v.myProject, nullptr);
  ASSERT_NE(v.myCursor, nullptr);
  ASSERT_NE(v.myMeasureTextBox, nullptr);
  KG_GuiDrawer* locDrawer = KG_GuiDrawer::GetInstance();
  ASSERT_EQ(locHud->GetDrawer(), locDrawer);
  ASSERT_TRUE(locDrawer->InitSkinlessFont(locFont, 64, 255, 255, 255));

  const std::filesystem::path locOldFolder = std::filesystem::current_path();
  // The marker names its picture by a relative path, so the working directory has to be the folder
  // in which the picture is written.
  std::filesystem::current_path(myDir.Path());
  std::filesystem::create_directories(myDir.File("gui"));
  // A white picture of 32 x 16, which makes 512 pixels. Its size decides the icon's rectangle
  // checked below.
  ASSERT_TRUE(KR_WriteTga(myDir.File("gui/airmarker.tga"), 32, 16, 32, std::vector<uint32_t>(512, 0xFFFFFFFFu)));
  // Only the HUD's projection stands in for the 3D world.
  auto locOldProject = SYP_UIHandler::ourServices.myProject;
  SYP_UIHandler::ourServices.myProject = &locHudProjectAll;

  SYCO_SupportThing locWeapon(0x5151u);
  locWeapon.myMarkerModel = "markers/barrage.krb";
  locWeapon.myTargetAreaLength = 10.0f;
  locWeapon.myMarker.myAirMarker = "gui/airmarker.tga";
  locWeapon.myMarker.myVisibleDistance = 100000.0f;
  // The plain and the highlighted colour are the same, so the icon is counted whether or not the
  // cursor happens to be over it.
  locWeapon.myMarker.myAirMarkerDiscreteColor = 0x80204060u;
  locWeapon.myMarker.myAirMarkerHighlightColor = 0x80204060u;
  const float locNow = KI_Time::ourCurrentTime;
  SYP_Player::ourHooks.myAddSupportMarker(locWeapon, myPlayer->GetPlayerInfo()->GetTeam(), KC_Vector3f(100, 0, 100),
                                          KC_Vector3f(0, 0, 1), locNow + 75.0f, -1);
  ASSERT_EQ(locMarkers->GetNumMarkers(), 1);

  // The pre-render step draws the marker: the icon (the bitmap's 32 x 16 of
  // 1024 x 768 on each side of the point) and its countdown, 75 s showing 15.
  locDrawer->DiscardQueued();
  myPlayer->SetHideWorld(false);
  myPlayer->PreRender();
  locQueueCount c = locTakeQueue(locDrawer, 0x80204060u);
  EXPECT_EQ(c.myIcons, 1);
  // The left edge is 0.5 - 0.03125 = 0.46875 and the upper edge about 0.4 - 0.02083 = 0.37917: the
  // picture's full size is taken to each side of the point.
  EXPECT_NEAR(c.myIconRect[0], 0.5f - 32.0f / 1024.0f, 1e-5f);
  EXPECT_NEAR(c.myIconRect[1], 0.4f - 16.0f / 768.0f, 1e-5f);
  // 75 seconds are a minute and 15, so "15" has to be part of the countdown. Searching for just
  // that part leaves the form of the minutes open.
  EXPECT_NE(c.myTexts.find(u"15"), std::u16string::npos) << std::string(c.myTexts.begin(), c.myTexts.end());

  // The HUD's drawing switch hides the markers, and shows them again.
  locHud->ToggleHudDrawing();
  EXPECT_FALSE(locMarkers->AreMarkersVisible());
  myPlayer->PreRender();
  EXPECT_EQ(locTakeQueue(locDrawer, 0x80204060u).myIcons, 0);
  locHud->ToggleHudDrawing();
  EXPECT_TRUE(locMarkers->AreMarkersVisible());
  myPlayer->PreRender();
  EXPECT_EQ(locTakeQueue(locDrawer, 0x80204060u).myIcons, 1);

  // The HUD's own projection is put back before the player goes, so its teardown finds the
  // services as it left them.
  SYP_UIHandler::ourServices.myProject = locOldProject;
  std::filesystem::current_path(locOldFolder);
  // The player's end takes the view and the preview down with the markers.
  myPlayer.reset();
  EXPECT_EQ(ZAVP_SupportMarkerContainer::ourView.myProject, nullptr);
  EXPECT_EQ(SYP_TangibleUI::ourZoneServices.myPreviewSupportMarker, nullptr);
}

TEST_F(UnitEventTest, TheTangibleUIsPreviewGoesToTheMarkersOnlyWhereTheHostLeftItUnset)
{
  ASSERT_NE(Create(), nullptr);
  ZAVP_SupportMarkerContainer* locMarkers = SYP_PlayerEffects::GetSupportMarkers();
  ASSERT_NE(locMarkers, nullptr);
  auto locPreview = SYP_TangibleUI::ourZoneServices.myPreviewSupportMarker;
  ASSERT_NE(locPreview, nullptr);
  // No support weapon chosen on the HUD: nothing previewed, the straight
  // direction given back.
  SYP_SupportPlacement locPlacement;
  const float locTarget[3] = {100.0f, 0.0f, 100.0f};
  // Filled with 7 so that the straight direction (0, 0, 1) found afterwards must have been written
  // by the call.
  float locSecond[3] = {7.0f, 7.0f, 7.0f};
  locPreview(locPlacement, locTarget, locSecond);
  EXPECT_FALSE(locMarkers->IsPreviewActive());
  EXPECT_EQ(locSecond[0], 0.0f);
  EXPECT_EQ(locSecond[1], 0.0f);
  EXPECT_EQ(locSecond[2], 1.0f);
  myPlayer.reset();
  EXPECT_EQ(SYP_TangibleUI::ourZoneServices.myPreviewSupportMarker, nullptr);

  // A host's own preview stays through the player's life and end.
  static int ourHostPreviews;
  ourHostPreviews = 0;
  SYP_TangibleUI::ourZoneServices.myPreviewSupportMarker = [](const SYP_SupportPlacement&, const float (&)[3],
                                                              float (&)[3]) { ++ourHostPreviews; };
  // Kept to compare with. The player must find the place taken, leave it alone and not clear it at
  // its end either.
  auto locHost = SYP_TangibleUI::ourZoneServices.myPreviewSupportMarker;
  ASSERT_NE(Create(), nullptr);
  EXPECT_EQ(SYP_TangibleUI::ourZoneServices.myPreviewSupportMarker, locHost);
  myPlayer.reset();
  EXPECT_EQ(SYP_TangibleUI::ourZoneServices.myPreviewSupportMarker, locHost);
  SYP_TangibleUI::ourZoneServices.myPreviewSupportMarker = nullptr;
}

// ---- Mood blend ----------------------------------------------------------------------------------

#include "sy3d_envfixture.h"
#include "za3d_moodmanager.h"

TEST_F(PlayerTest, TheMoodFollowsTheGlobalDestructionOnlyInMultiplayer)
{
  using sy3dtest::MoodVariable;
  // Builds a list of three mood files that differ in name only, since the test looks at the frame
  // number and the blend and not at the values in them.
  std::string locList = "MoodFiles myMoodFiles\n{\n";
  for (const char* locName : {"Dawn", "Noon", "Dusk"})
    locList += std::string("\t") + locName + " \"" +
               sy3dtest::MoodFile(myDir.Path(), locName,
                                  MoodVariable("A", "myFog.myFogStart", "MOOD_DATATYPE_DECIMAL", true, false, 1.0f)) +
               "\"\n";
  std::unique_ptr<Zek> locDocument(sy3dtest::MakeDocument(myDir.Path(), "moodlist", locList + "}\n"));
  ASSERT_NE(locDocument, nullptr);
  ASSERT_TRUE(ZA3D_MoodManager::Create(locDocument->GetMember("myMoodFiles")));
  ZA3D_MoodManager& m = *ZA3D_MoodManager::GetInstance();
  ASSERT_EQ(m.GetNumFrames(), 3);
  // Starts at frame 2 with nothing to do with the expected results, so a mood that was never
  // touched cannot pass for a followed one.
  ASSERT_TRUE(m.SetFrame(2, -1.0f));

  // Every cell at c x 1000 gives the level c; d = 4c, at most 1; with three frames
  // the frame is the integer part of 3d and the blend what d lies past it
  // (worked out with Python's math.fmod).
  struct Case
  {
    float myCell;
    int myFrame;
    float myBlend;
  };
  ASSERT_NE(Create(0, true, true), nullptr);
  // 0.05 gives d = 0.2 and 3d = 0.6: frame 0, blend 0.6. 0.1 gives 1.2: frame 1, blend 0.2. 0.3
  // would give d = 1.2, cut to 1, so 3d = 3; the frame stops at 1, with its blend full at 1.
  for (const Case& c : {Case{0.05f, 0, 0.6f}, Case{0.1f, 1, 0.2f}, Case{0.3f, 1, 1.0f}, Case{0.0f, 0, 0.0f}})
  {
    for (int i = 0; i < 16; ++i)
      myPlayer->SetDestructionCell(i, c.myCell * 1000.0f);
    EXPECT_EQ(myPlayer->Update(true), 0);
    EXPECT_EQ(m.myCurrentFrame, c.myFrame) << c.myCell;
    EXPECT_NEAR(m.myInterpolation, c.myBlend, 1e-5f) << c.myCell;
  }
  myPlayer.reset();

  // A single-player match leaves the mood alone.
  ASSERT_TRUE(m.SetFrame(2, -1.0f));
  m.SetInterpolation(0.25f);
  myRecordingGame.SetSinglePlayer(true);
  ASSERT_NE(Create(0, true, false), nullptr);
  // The same destruction as in the second case above, which would give frame 1 and blend 0.2.
  // Frame 2 and 0.25 have to stay.
  for (int i = 0; i < 16; ++i)
    myPlayer->SetDestructionCell(i, 100.0f);
  EXPECT_EQ(myPlayer->Update(true), 0);
  EXPECT_EQ(m.myCurrentFrame, 2);
  EXPECT_FLOAT_EQ(m.myInterpolation, 0.25f);
  myPlayer.reset();
  ZA3D_MoodManager::Destroy();
}

// ---- The own team's line of sight ------------------------------------------------------------------

#include "syp_clientlayer.h"
#include "zavo_teams.h"

TEST_F(UnitEventTest, TheOwnTeamsSightIsWhatTheHostSentAndDecidesWhichDeathsShow)
{
  // The client layer may already be up from elsewhere in this process. It is started and shut down
  // here only when it was not.
  const bool locStartedFlag = !SYP_ClientLayer::GetTeams();
  if (locStartedFlag)
    SYP_ClientLayer::StartUp();
  ZAVO_Teams* locTeams = SYP_ClientLayer::GetTeams();
  ASSERT_NE(locTeams, nullptr);
  const std::string locTypes = myDir.File("teams.velmtype");
  ASSERT_TRUE(SycoWriteTextFile(locTypes, "CLASS Team\n{\nTEXT myIconPrefab <empty>\n}\n"
                                          "SCRIPTCLASS TeamList\n{\nTeam\n}\n"));
  // The order in the list gives the team numbers: neutral is 0, the first side 1 and the second 2.
  // The player is on team 1.
  const std::string locZek = SycoMakeZek(myDir.Path(), "teams",
                                         "INCLUDE " + locTypes +
                                           "\nTeamList myTeams\n{\n\tTeam neutral\n\t{\n\t}\n\tTeam first\n\t{\n\t}\n"
                                           "\tTeam second\n\t{\n\t}\n}\n");
  ASSERT_FALSE(locZek.empty());
  std::unique_ptr<Zek> locDocument(Zek::Create(locZek.c_str(), false));
  ASSERT_TRUE(locDocument);
  ASSERT_TRUE(locTeams->Init(locDocument->GetMember("myTeams")));

  ASSERT_NE(Create(), nullptr);
  ASSERT_EQ(myPlayer->GetPlayerInfo()->GetTeam(), 1);
  for (int locId : {3, 4, 5})
    ASSERT_TRUE(Make(locId, "rifleman", 10.0f * float(locId), 10.0f));
  // The cheat shows every unit, but the team keeps what the host sent.
  myPlayer->SetLosCheat(true);
  const int locSeen[] = {3, 5};
  ASSERT_TRUE(myPlayer->UpdateLOS(locSeen, 2));
  const KC_BitVector* locSight = myPlayer->GetOwnTeamLosSet();
  ASSERT_NE(locSight, nullptr);
  EXPECT_TRUE(locSight->IsSet(3));
  EXPECT_FALSE(locSight->IsSet(4));
  EXPECT_TRUE(locSight->IsSet(5));
  EXPECT_FALSE(locSight->IsSet(6));
  EXPECT_TRUE(myPlayer->GetUnits().GetUnit(4)->IsActive());
  // The other side's record is untouched.
  EXPECT_FALSE(locTeams->GetDescription(2)->myUnitBits.IsSet(3));

  // Compared with the number before, so records from the start-up do not matter. Unit 4 leaves
  // none, as its team did not see it, and unit 3 leaves one.
  const int locBefore = myPlayer->GetEffects().GetNumUnitDeathRecords();
  ASSERT_TRUE(myPlayer->UnitDestroy(Kill(4, 512)));
  EXPECT_EQ(myPlayer->GetEffects().GetNumUnitDeathRecords(), locBefore) << "unseen by the team";
  ASSERT_TRUE(myPlayer->UnitDestroy(Kill(3, 512)));
  EXPECT_EQ(myPlayer->GetEffects().GetNumUnitDeathRecords(), locBefore + 1);
  myPlayer.reset();
  // The teams were filled from a document that is a local here, so they are emptied before it
  // goes.
  locTeams->Init(nullptr);
  if (locStartedFlag)
    SYP_ClientLayer::ShutDown();
}

TEST_F(PlayerTest, TheFirstFrameOfTheEndSendsTheHudToItsEndPagesOnce)
{
  static bool locEnded = false;
  locEnded = false;
  SYP_Player::ourHooks.myGameModeEnded = [] { return locEnded; };
  for (bool locMultiplayer : {false, true})
  {
    myRecordingGame.SetSinglePlayer(!locMultiplayer);
    ASSERT_NE(Create(0, true, locMultiplayer), nullptr);
    SYP_UIHandler* locHud = myPlayer->GetUIHandler();
    ASSERT_NE(locHud, nullptr);
    // Set back at the start of each pass, since the pass before left it true.
    locEnded = false;
    EXPECT_EQ(myPlayer->Update(true), 0);
    EXPECT_EQ(locHud->GetGuiSwitch(), SYP_UIHandler::SWITCHTOGUI_NONE) << locMultiplayer;
    locEnded = true;
    EXPECT_EQ(myPlayer->Update(true), 0);
    // Without an assault game mode both kinds of match end on the end pages.
    EXPECT_EQ(locHud->GetGuiSwitch(), SYP_UIHandler::SWITCHTOGUI_GAMEEND) << locMultiplayer;
    // Stands for the HUD having dealt with the request. If the player sent it again in the next
    // frame, the switch would be back at GAMEEND.
    locHud->RequestGuiSwitch(SYP_UIHandler::SWITCHTOGUI_NONE);
    EXPECT_EQ(myPlayer->Update(true), 0);
    EXPECT_EQ(locHud->GetGuiSwitch(), SYP_UIHandler::SWITCHTOGUI_NONE) << "once, " << locMultiplayer;
    myPlayer.reset();
  }
}

// ---- Queued orders, far moves and an ability's work ---------------------------------------------------

TEST_F(UnitEventTest, QueuedOrdersReachTheUnitsQueueWithTheirPlacesAndTheClearEmptiesIt)
{
  ASSERT_NE(Create(), nullptr);
  ASSERT_TRUE(Make(7, "rifleman", 10.0f, 10.0f));
  SYP_Unit* locUnit = myPlayer->GetUnits().GetUnit(7);
  ASSERT_NE(locUnit, nullptr);
  // A reference into the unit, so the counts follow each event without asking again. It is good
  // only as long as the unit lives.
  const auto& locQueue = *locUnit->GetQueuedOrders();
  EXPECT_TRUE(myPlayer->MoverQueued(7, KC_Vector3f(20.0f, 0.0f, 30.0f), 1.5f, 4.0f));
  EXPECT_TRUE(myPlayer->ShooterQueuedAttack(7, KC_Vector3f(40.0f, 1.0f, 50.0f)));
  ASSERT_EQ(locQueue.Count(), 2);
  // Type 0 is the queued move and type 1 the queued attack, kept in the order in which the events
  // came.
  EXPECT_EQ(locQueue[0]->myType, 0);
  EXPECT_EQ(locQueue[0]->myPosition, KC_Vector3f(20.0f, 0.0f, 30.0f));
  EXPECT_EQ(locQueue[1]->myType, 1);
  EXPECT_EQ(locQueue[1]->myPosition, KC_Vector3f(40.0f, 1.0f, 50.0f));
  // An unknown unit or a place that is no number queues nothing.
  EXPECT_FALSE(myPlayer->MoverQueued(9, KC_Vector3f(1.0f, 0.0f, 1.0f), 0.0f, 1.0f));
  EXPECT_FALSE(myPlayer->ShooterQueuedAttack(600, KC_Vector3f(1.0f, 0.0f, 1.0f)));
  // The unit exists, so this refusal is for the place alone. The count of two shows that none of
  // the three bad orders got in.
  EXPECT_FALSE(myPlayer->MoverQueued(7, KC_Vector3f(std::nanf(""), 0.0f, 1.0f), 0.0f, 1.0f));
  EXPECT_EQ(locQueue.Count(), 2);
  // The clear empties the queue; for a missing unit it still answers true.
  EXPECT_TRUE(myPlayer->ClearOrderQueue(7));
  EXPECT_EQ(locQueue.Count(), 0);
  EXPECT_TRUE(myPlayer->ClearOrderQueue(9));
  // The far move target is the unit's long move.
  EXPECT_TRUE(myPlayer->BroadcastLongMove(7, KC_Vector2f(300.0f, 400.0f)));
  ASSERT_NE(locUnit->GetLongMoveTarget(), nullptr);
  EXPECT_FLOAT_EQ(locUnit->GetLongMoveTarget()[0], 300.0f);
  EXPECT_FLOAT_EQ(locUnit->GetLongMoveTarget()[1], 400.0f);
  EXPECT_FALSE(myPlayer->BroadcastLongMove(9, KC_Vector2f(1.0f, 1.0f)));
  EXPECT_FALSE(myPlayer->BroadcastLongMove(7, KC_Vector2f(std::nanf(""), 1.0f)));
  // Still the target of the good event: the one with a place that is no number was refused without
  // touching it.
  EXPECT_FLOAT_EQ(locUnit->GetLongMoveTarget()[0], 300.0f);
  // Each event reached the replay recorder's copy first, with its values.
  EXPECT_EQ(CountContaining(Trace::ourEvents, "record MoverQueued 7 20 0 30 1.5 4"), 1);
  EXPECT_EQ(CountContaining(Trace::ourEvents, "record ShooterQueuedAttack 7 40 1 50"), 1);
  EXPECT_EQ(CountContaining(Trace::ourEvents, "record ClearOrderQueue 9"), 1);
  EXPECT_EQ(CountContaining(Trace::ourEvents, "record BroadcastLongMove 7 300 400"), 1);
}

TEST_F(UnitStateTest, AnAbilitysWorkRunsForTheHostsTimeAndANonsenseTimeIsNone)
{
  ASSERT_NE(Create(), nullptr);
  ASSERT_TRUE(Make(40, "tank", 0.0f, 0.0f));
  SYP_Unit* locUnit = myPlayer->GetUnits().GetUnit(40);
  ASSERT_NE(locUnit, nullptr);
  const Zek* locData = AbilityData();
  ASSERT_NE(locData, nullptr);
  ZAVP_SpecialAbility* locAbilities = ZAVP_SpecialAbility::Create(locUnit, locData);
  ASSERT_NE(locAbilities, nullptr);
  ZAVP_ClientUnitFixture::SetSpecialAbility(*locUnit, locAbilities);
  const int locId = ks2test::PythonAdler32("mode");
  ZAVP_AbstractAbility* locMode = locAbilities->FindAbility((uint32_t)locId);
  ASSERT_NE(locMode, nullptr);
  const float locOldTime = KI_Time::ourCurrentTime;
  KI_Time::ourCurrentTime = 200.0f;
  EXPECT_TRUE(myPlayer->SpecialAbilityStartProcessing(40, locId, 12.5f));
  EXPECT_EQ(locMode->GetState(), ZAVP_AbstractAbility::STATE_PROCESSING);
  EXPECT_FLOAT_EQ(locMode->GetProcessingDuration(), 12.5f);
  EXPECT_FLOAT_EQ(locMode->GetProcessingEndTime(), 212.5f);
  // A value that is no number, a negative one and an infinite one: each is taken as no time at
  // all. The event still answers true, as the ability itself is there.
  for (float locBad : {std::nanf(""), -3.0f, std::numeric_limits<float>::infinity()})
  {
    EXPECT_TRUE(myPlayer->SpecialAbilityStartProcessing(40, locId, locBad));
    EXPECT_EQ(locMode->GetProcessingDuration(), 0.0f) << locBad;
  }
  EXPECT_FALSE(myPlayer->SpecialAbilityStartProcessing(511, locId, 1.0f));
  KI_Time::ourCurrentTime = locOldTime;
}

TEST_F(UnitStateTest, AnAcquiredTargetTellsTheGunsWhoseUnitTheyAimAt)
{
  ASSERT_NE(Create(), nullptr);
  ASSERT_TRUE(Make(60, "gunner", 0.0f, 0.0f));
  // Owned by the player of slot 3, the number the gun has to report for its target below.
  ASSERT_TRUE(Make(61, "gunner", 20.0f, 0.0f, myMission.GetPlayerInfo(3)));
  ASSERT_TRUE(Make(62, "beacon", 40.0f, 0.0f));
  SYP_Shooter* locGun = Gun(60);
  ASSERT_NE(locGun, nullptr);
  EXPECT_TRUE(myPlayer->ShooterAcquiredTarget(60, 61));
  EXPECT_TRUE(locGun->HasTarget());
  EXPECT_EQ(locGun->GetTargetOwnerSlot(), 3);
  // A missing shooter or target, or a unit without guns: false.
  EXPECT_FALSE(myPlayer->ShooterAcquiredTarget(300, 61));
  EXPECT_FALSE(myPlayer->ShooterAcquiredTarget(60, 300));
  EXPECT_FALSE(myPlayer->ShooterAcquiredTarget(62, 61));
  EXPECT_EQ(CountContaining(Trace::ourEvents, "record ShooterAcquiredTarget 60 61"), 1);
}

#include "zavp_feedbackmarkercontainer.h"

TEST_F(UnitEventTest, TheWheresOfARefusedMoveAndAFarMeetingPointAreMarked)
{
  ASSERT_NE(Create(), nullptr);
  SYP_UnitSelection* s = myPlayer->GetUnitSelection();
  ASSERT_NE(s, nullptr);
  ZAVP_FeedbackMarkerContainer& m = s->GetFeedbackMarkers();
  ASSERT_TRUE(Make(20, "jeep", 0.0f, 0.0f));
  ASSERT_TRUE(Make(21, "rifleman", 10.0f, 0.0f, nullptr, 7));
  ASSERT_TRUE(Make(22, "rifleman", 14.0f, 0.0f, nullptr, 7));
  // A refused move marks where the unit could not go; a missing unit or a
  // place that is no number marks nothing.
  EXPECT_TRUE(myPlayer->MoverCantMove(21, KC_Vector3f(50.0f, 0.0f, 60.0f), 0.5f));
  EXPECT_EQ(m.Count(ZAVP_FeedbackMarkerContainer::KIND_DENIED), 1);
  // The results of these two calls are not checked; what matters is that the count of denied
  // markers stays at one.
  myPlayer->MoverCantMove(300, KC_Vector3f(1.0f, 0.0f, 1.0f), 0.0f);
  myPlayer->MoverCantMove(21, KC_Vector3f(std::nanf(""), 0.0f, 1.0f), 0.0f);
  EXPECT_EQ(m.Count(ZAVP_FeedbackMarkerContainer::KIND_DENIED), 1);
  EXPECT_EQ(CountContaining(Trace::ourEvents, "record MoverCantMove 21 50 0 60 0.5"), 1);
  // The squad stands around (12, 0): a meeting point 20 away on the ground
  // is near, 20.5 away is marked.
  const int locBefore = m.Count(ZAVP_FeedbackMarkerContainer::KIND_PICK_UP);
  // The squad's units at x = 10 and 14 have their middle at 12. This point is 20 away along z and
  // 30 up, and the height is left out, so it just counts as near.
  EXPECT_TRUE(myPlayer->ContainerWillLoad(20, 7, KC_Vector3f(12.0f, 30.0f, 20.0f)));
  EXPECT_EQ(m.Count(ZAVP_FeedbackMarkerContainer::KIND_PICK_UP), locBefore);
  // 32.5 - 12 = 20.5 along x, just past the limit of 20, and one marker is added.
  EXPECT_TRUE(myPlayer->ContainerWillLoad(20, 7, KC_Vector3f(32.5f, 0.0f, 0.0f)));
  EXPECT_EQ(m.Count(ZAVP_FeedbackMarkerContainer::KIND_PICK_UP), locBefore + 1);
  EXPECT_EQ(CountContaining(Trace::ourEvents, "record ContainerWillLoad 20 7 32.5 0 0"), 1);
  // Only a unit with a bridge layer can become the bridge.
  EXPECT_FALSE(myPlayer->BridgeLayerIsBridge(21));
  EXPECT_FALSE(myPlayer->BridgeLayerIsBridge(300));
}
