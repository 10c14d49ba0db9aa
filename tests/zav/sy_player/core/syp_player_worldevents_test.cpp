// The client player's events of support weapons, projectiles and world
// effects, and of command points, fortifications, buildings and relations:
// over the client unit fixture, with the layers the client has not got here
// (effects, HUD, mini map, tactical-aid menu, 3D world) as recording hooks.
#include "syp_deployablecontainer.h"
#include "syp_player.h"
#include "syp_uihandler.h"
#include "syco_directory.h"
#include "sycotest.h"
#include "kg_factory.h"
#include "kg_gui.h"
#include "kg_manager.h"
#include "kg_widget.h"
#include "syp_mapmarker.h"
#include "zavp_minimaphandler.h"
#include "zavp_perimeterpoint.h"
#include "zavp_commandpointcontainer.h"
#include "zavp_commandpoint.h"
#include "syp_unitgroupmanager.h"
#include "zavp_deployable.h"

#include "../camera/syp_camerafixture.h"
#include "kc_commandline.h"
#include "kc_debug.h"
#include "kc_debuglistener.h"
#include "zavp_loglines.h"
#include "kc_stringutils.h"
#include "ki_time.h"
#include "kr_mainobject.h"
#include "sy3d_rep.h"
#include "syp_building.h"
#include "syp_buildingcontainer.h"
#include "syp_visualrep.h"
#include "zavo_buildingtype.h"
#include "ks2_engine.h"
#include "ks2_testsupport.h"
#include "sy3d_console.h"
#include "sy3d_environment.h"
#include "za3d_fowmanager.h"
#include "za3d_speedtreeforest.h"
#include "syco_groundeffect.h"
#include "syco_losarea.h"
#include "syco_missioninfo.h"
#include "syco_missionstats.h"
#include "syco_supportthing.h"
#include "syco_testsupport.h"
#include "syco_unittype.h"
#include "syp_physics.h"
#include "syp_predefinedsquad.h"
#include "syp_shooter.h"
#include "syp_unit.h"
#include "syp_mover.h"
#include "syp_orderposition.h"
#include "syp_unitselection.h"
#include "syp_unitservices.h"
#include "zavp_unitfeedbackmanager.h"
#include "za3d_springmanager.h"
#include "zavp_clientunitfixture.h"
#include "zavp_recordinggame.h"
#include "zavp_recordingworld.h"
#include "zavp_root.h"
#include "zek.h"
#include "zavp_tangibleui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace
{
  // Deriving from SYCO_Map lets the static Set assign ourInstance directly, so a test can put its
  // own map in place. The pointer is not owned here: SetUp points it at the fixture's myMap and
  // TearDown must null it again, or the next user of the map would find one that is gone.
  struct WorldMapAccess : SYCO_Map
  {
    static void Set(SYCO_Map* aMap) { ourInstance = aMap; }
  };

  // Everything the player told the log and the hooks, in order.
  struct Calls
  {
    // WorldLines(false) collects into ourLines and WorldLines(true) into ourErrors, so a test that
    // expects a message must count it in the list of the right kind; a refusal may go to either.
    static inline std::vector<std::string> ourLines;
    static inline std::vector<std::string> ourErrors;
    // One text for each hook call, in call order. Several tests compare the whole vector, so a new
    // Calls::Hook in any hook changes what they expect, and so does a changed order of calls in
    // the player.
    static inline std::vector<std::string> ourHooks;
    // These flags are what the hooks return to the player, so a test steers a branch of the player
    // by setting one before the event. They are static because the hook lambdas capture nothing
    // and could not reach fixture members.
    static inline bool ourMarkerAnswer = true;
    static inline bool ourLineAnswer = false;
    static inline bool ourWarningAnswer = false;
    static inline bool ourFadedStart = true;
    // The next number myCreateMarkerEffect hands out. It starts at 100 so that expectations can
    // name an effect outright, as in "smoke gone 100" for the first smoke of a test and "smoke
    // gone 101" for the second.
    static inline int ourNextEffect = 100;
    // The statics outlive each fixture, so SetUp calls this before anything can be recorded;
    // otherwise counts would include the lines of the test before. A call in the middle of a test
    // also restores the answers and the effect number, not just the lists.
    static void Reset()
    {
      ourLines.clear();
      ourErrors.clear();
      ourHooks.clear();
      ourMarkerAnswer = true;
      ourLineAnswer = false;
      ourWarningAnswer = false;
      ourFadedStart = true;
      ourNextEffect = 100;
    }
    static void Hook(const std::string& aText) { ourHooks.push_back(aText); }
    // Counts the lines that contain the part, with case respected, and the tests lean on that:
    // "crater" does not match "record SpawnExplosionWithCrater" and "owner " does not match
    // "record SetCommandPointOwner". A lower-case part can still match inside a longer hook text,
    // as "marker " does in "minimap marker ".
    static int Count(const std::vector<std::string>& someLines, const std::string& aPart)
    {
      return ZAVP_LogLines::CountContaining(someLines, aPart);
    }
  };

  // One flag chooses both the kind of message the base listens for and the static list it fills,
  // so the two cannot be paired wrongly. The fixture holds one object of each kind from SetUp to
  // TearDown.
  class WorldLines : public ZAVP_LogLines
  {
  public:
    explicit WorldLines(bool anErrorFlag) : ZAVP_LogLines(anErrorFlag, anErrorFlag ? Calls::ourErrors : Calls::ourLines) {}
  };

  // A building type without data files.
  class WorldBuildingType : public ZAVO_BuildingType
  {
  public:
    // The health of 100 makes the building tests easy to trace: a building left with 60 has a
    // health bar of 0.6. Buildings keep a pointer to their type, so a test that makes this type as
    // a local must reset the player before the local goes.
    WorldBuildingType() : ZAVO_BuildingType(4321)
    {
      myHealth = 100;
      myHalfExtents = KC_Vector3f(5.0f, 4.0f, 3.0f);
    }
  };

  // Gives a unit's visual representation a model the test owns.
  struct WorldVisualRepAccess : SYP_VisualRep
  {
    // The pointer to member is formed through the derived type, where access is allowed, but its
    // type belongs to the base, so it can be applied to a plain SYP_VisualRep. Nothing is freed
    // and no ownership moves: the caller saves the old model and puts it back.
    static void SetModel(SYP_VisualRep& aRep, SY3D_Rep* aModel) { aRep.*(&WorldVisualRepAccess::myModel) = aModel; }
  };

  // Three decimals keep the expected texts stable. A negated zero prints as "-0.000", which is why
  // reversed directions are expected as "(-1.000 -0.000 -0.000)". Very large values are cut off by
  // snprintf instead of overrunning: three times 1e30 needs about 109 characters and the buffer
  // holds 95 and the terminator.
  std::string Vec(const KC_Vector3f& v)
  {
    char locText[96];
    snprintf(locText, sizeof(locText), "(%.3f %.3f %.3f)", v.x, v.y, v.z);
    return locText;
  }

  // The mission records the events look up, in one document.
  const char* const locMissionTypes = R"(CLASS Direction
{
DECIMAL myX 0
DECIMAL myZ 0
}
CLASS ZavedPerimeterpointInstance
{
TEXT myPerimeterPointType
TEXT myPerimeterPointTypeMegaMap
Direction myDirection
}
CLASS CommandPointInstance
{
TEXT myCommandPointType
NUMBER myAssaultCaptureOrder 0
}
CLASS CommandPointDefinition
{
TEXT myUiName
TEXT myWeLostText
TEXT myTeam1LostSound
}
CLASS Weather
{
DECIMAL myViewRangeFactor 1
DECIMAL myWeaponRangeFactor 1
}
CLASS OtherInstance
{
DECIMAL myRadius 0
}
)";

  // SetUp prepares the globals, the mission and the hooks but makes no player. Each test calls
  // Create() itself, so it can first change a hook, the command line, the clock or the unit world.
  // Make() and every event need that player to exist.
  class WorldEventTest : public syptest::CameraTest
  {
  protected:
    void SetUp() override
    {
      CameraTest::SetUp();
      Calls::Reset();
      ZAVP_RecordingWorld::Install();
      SYP_Physics::RegisterConsoleCommands();
      ASSERT_TRUE(SY3D_Console::Create("", "", nullptr));
      WorldMapAccess::Set(&myMap);
      ZAVP_Root::ourMission = &myMission;
      ZAVP_Root::ourGame = &myRecordingGame;
      myDebugLines = std::make_unique<WorldLines>(false);
      myErrorLines = std::make_unique<WorldLines>(true);
      // The debug system may already be running when the test starts. Only a fixture that started
      // it itself sets the flag, and TearDown shuts it down only then, so a system started
      // elsewhere is left running.
      if (!KC_Debug::IsInited())
      {
        ASSERT_TRUE(KC_Debug::Init(nullptr, nullptr, false, false, false, nullptr));
        myDebugStartedFlag = true;
      }
      myUnitWorld = std::make_unique<ZAVP_ClientUnitFixture>();
      ASSERT_TRUE(myUnitWorld->IsReady());
      // The tests' units and squads live in the player, which makes its own containers. From the
      // unit fixture only the types and the local player's info are used later, so its squads and
      // units are dropped here, squads before units.
      myUnitWorld->mySquads.reset();
      myUnitWorld->myUnits.reset();
      // Set a second time, after the unit fixture has been built, so that the recording game is
      // the one in place whatever that construction left in the global.
      ZAVP_Root::ourGame = &myRecordingGame;
      WriteMission();
      // The hooks are free of captures, so they find the mission and the weapon through these
      // static copies. The members keep the ownership; TearDown nulls the copies.
      ourMission = myMissionData.get();
      ourWeapon = &myWeapon;
      // These two values explain the marker texts. The length of 10 moves a marker from x = 100 to
      // x = 110 along +x, and the 2 of activation time turns a given time of 30 into the 28.00 of
      // the marker hook.
      myWeapon.myTargetAreaLength = 10.0f;
      myWeapon.myTimeBeforeActivation = 2.0f;
      InstallHooks();
    }
    // Takes things down against the order in which they depend on each other: the player first,
    // because it works with the GUI, the HUD, the unit world and the hooks, then those, then the
    // globals, and the debug system last.
    void TearDown() override
    {
      myPlayer.reset();
      ZAVP_CommandPoint::ourHooks.myCreateModel = nullptr;
      // The mini-map test replaces the game data of the unit world with its own. The flag says
      // that the directory in place is that replacement, and it is destroyed here before the unit
      // world itself goes.
      if (myOwnDirectoryFlag)
        SYCO_Directory::Destroy();
      myOwnDirectoryFlag = false;
      ZAVP_Root::ourUIHandler = nullptr;
      myHud.reset();
      // The manager was built on a plain pointer to the factory, so it has to go before the
      // factory does.
      myGuiManager.reset();
      myGuiFactory.reset();
      myUnitWorld.reset();
      myDebugLines.reset();
      myErrorLines.reset();
      // The hooks are static members of the player class. Left in place they would answer for the
      // players of later tests in the same process, so the whole set returns to its defaults here.
      SYP_Player::ourHooks = SYP_Player::Hooks{};
      SYP_Player::ourProgressHook = nullptr;
      ZAVP_Root::ourMission = nullptr;
      ZAVP_Root::ourGame = nullptr;
      WorldMapAccess::Set(nullptr);
      SY3D_Console::Destroy();
      KP_World::SetBackEnd(nullptr);
      if (ZA3D_SpringManager::GetInstance())
        ZA3D_SpringManager::Destroy();
      KC_CommandLine::Destroy();
      ourMission = nullptr;
      ourWeapon = nullptr;
      CameraTest::TearDown();
      if (myDebugStartedFlag)
        KC_Debug::Shutdown();
    }

    // Writes the record classes to one file, includes that file by its path in the mission text,
    // packs the text and loads it into myMissionData. An ASSERT here leaves only this helper, so
    // after a failure SetUp goes on with no mission, and the record hook then finds nothing.
    void WriteMission()
    {
      const std::string locTypes = myDir.File("mission.velmtype");
      ASSERT_TRUE(SycoWriteTextFile(locTypes, locMissionTypes));
      const std::string locText =
        "INCLUDE " + locTypes +
        "\nCommandPointInstance cp_alpha\n{\n\tmyCommandPointType bunker\n\tmyAssaultCaptureOrder 2\n}\n"
        "CommandPointInstance cp_beta\n{\n\tmyCommandPointType bunker\n}\n"
        "OtherInstance cp_typeless\n{\n}\n"
        "CommandPointDefinition bunker\n{\n\tmyUiName Bunker\n\tmyWeLostText Lost\n\tmyTeam1LostSound lost.wav\n}\n"
        "ZavedPerimeterpointInstance pp_up\n{\n\tmyDirection\n\t{\n\t\tmyX 0\n\t\tmyZ 0\n\t}\n}\n"
        "ZavedPerimeterpointInstance pp_slant\n{\n\tmyDirection\n\t{\n\t\tmyX 3\n\t\tmyZ 4\n\t}\n}\n"
        "ZavedPerimeterpointInstance pp_tiny\n{\n\tmyDirection\n\t{\n\t\tmyX 0.001\n\t\tmyZ 0\n\t}\n}\n"
        "OtherInstance pp_wrong\n{\n}\n"
        "Weather foggy\n{\n\tmyViewRangeFactor 0\n\tmyWeaponRangeFactor 0.5\n}\n"
        "Weather clear\n{\n\tmyViewRangeFactor 1.5\n\tmyWeaponRangeFactor -2\n}\n";
      const std::string locZek = SycoMakeZek(myDir.Path(), "missionrecords", locText);
      ASSERT_FALSE(locZek.empty());
      myMissionData.reset(Zek::Create(locZek.c_str(), false));
      ASSERT_TRUE(myMissionData);
    }

    // Replaces the layers around the player with recorders. A hook that is not set stays null, and
    // the player then takes its own path; the tests named "WithoutSeams" null a hook after this
    // call for just that reason. Static, so it can also be called again after the unit world was
    // rebuilt.
    static void InstallHooks()
    {
      SYP_Player::Hooks& h = SYP_Player::ourHooks;
      // Starting from an empty set drops every hook an earlier step installed, so the hooks in
      // place are the ones listed below and no others.
      h = SYP_Player::Hooks{};
      // No GUI drawer here: the HUD controller is left out of the player.
      h.myCreateUIHandler = [](SYP_Player&, const Zek*) { return true; };
      h.myCreateDemoRecorder = [](SYP_Player&, bool) { return true; };
      h.myCreateVisualWorld = [](SYP_Player&) { return true; };
      h.myRecordEvent = [](SYP_Player&, const char* anEvent) { Calls::Hook(std::string("record ") + anEvent); };
      // 77 is the one weapon the player can find. The tests use 78 for a weapon it does not know,
      // so a second known weapon must not take that number.
      h.myFindSupportThing = [](uint32_t anId) -> const SYCO_SupportThing* {
        return anId == 77 ? ourWeapon : nullptr;
      };
      // Answers with a record only if its type fits the kind asked for. It looks up by name when
      // there is one and by hash otherwise, because weather comes as text and command and
      // perimeter points come as hashed numbers.
      h.myFindMissionRecord = [](int aKind, const char* aName, uint32_t aHash) -> const Zek* {
        if (!ourMission)
          return nullptr;
        const Zek* locRecord = aName ? ourMission->GetMember(aName, 0) : ourMission->GetMemberHashed(aHash);
        if (!locRecord)
          return nullptr;
        const bool locWeatherFlag = locRecord->IsType("Weather");
        const bool locDefinitionFlag = locRecord->IsType("CommandPointDefinition");
        if (aKind == SYP_Player::MISSION_WEATHER)
          return locWeatherFlag ? locRecord : nullptr;
        if (aKind == SYP_Player::MISSION_COMMAND_POINT)
          return locDefinitionFlag ? locRecord : nullptr;
        // The condition covers both flags: weather and definition records are refused as
        // instances, everything else is handed out. So "cp_typeless" and "pp_wrong" pass this
        // lookup although their class is wrong, and the player itself has to turn them down.
        return locWeatherFlag || locDefinitionFlag ? nullptr : locRecord;
      };
      h.myCreateMarkerEffect = [](const SYCO_SupportThing&, const KC_Vector3f& aPosition, const KC_Vector3f& aDirection,
                                  int aLevel) {
        // Each smoke gets its own number, which the player gives back to myRemoveMarkerEffect.
        // That makes it visible which of several smokes was taken away.
        const int locEffect = Calls::ourNextEffect++;
        Calls::Hook("smoke " + std::to_string(locEffect) + " " + Vec(aPosition) + " " + Vec(aDirection) + " " +
                    std::to_string(aLevel));
        return locEffect;
      };
      h.myRemoveMarkerEffect = [](int anEffect) { Calls::Hook("smoke gone " + std::to_string(anEffect)); };
      h.myAddSupportMarker = [](const SYCO_SupportThing&, int aTeam, const KC_Vector3f& aPosition,
                                const KC_Vector3f& aDirection, float aTime, int anOwner) {
        char locTime[32];
        snprintf(locTime, sizeof(locTime), "%.2f", aTime);
        Calls::Hook("marker " + std::to_string(aTeam) + " " + Vec(aPosition) + " " + Vec(aDirection) + " " +
                    locTime + " " + std::to_string(anOwner));
      };
      h.myPlayWeaponLine = [](const SYCO_SupportThing&, const char* aLine) {
        Calls::Hook(std::string("line ") + aLine);
        return Calls::ourLineAnswer;
      };
      // The answer says whether the warning was given. With true the player leaves out the
      // weapon's own enemy line, with false it goes on to that line;
      // ASpawnedWeaponSpeaksOnlyForThoseWhoDidNotSpawnIt runs both.
      h.myPlayEnemyWeaponWarning = [](uint32_t anId) {
        Calls::Hook("warning " + std::to_string(anId));
        return Calls::ourWarningAnswer;
      };
      h.myCreateSpawnedEffect = [](const SYCO_SupportThing&, const KC_Vector3f& aPosition, int, const KC_Vector3f&,
                                   float anAge) {
        Calls::Hook("spawned " + Vec(aPosition) + " " + std::to_string((int)anAge));
      };
      h.myShowWeaponOnMiniMap = [](const SYCO_SupportThing&, const KC_Vector3f& aPosition, const KC_Vector3f&) {
        Calls::Hook("minimap weapon " + Vec(aPosition));
      };
      h.myAddMiniMapMarker = [](const char* aName, const char*, float, int aColour) {
        Calls::Hook(std::string("minimap marker ") + aName + " " + std::to_string(aColour));
        return Calls::ourMarkerAnswer;
      };
      h.myApplyExplosion = [](SYP_Player&, const KC_Vector3f& aPosition, float aRadius, float, float, float) {
        Calls::Hook("explosion " + Vec(aPosition) + " " + std::to_string((int)aRadius));
        return true;
      };
      h.myAddCrater = [](const SYCO_GroundEffect&) { Calls::Hook("crater"); };
      h.myShowMapSignal = [](uint8_t aSlot, const KC_Vector3f&) { Calls::Hook("signal " + std::to_string(aSlot)); };
      // One hook stands for the whole menu. The first number is the operation, from 0 for a used
      // weapon to 6 for the removal of all, then comes the weapon and then a value such as the
      // honors or a timer.
      h.myTacticalAid = [](int anOperation, int anId, float aValue) {
        Calls::Hook("aid " + std::to_string(anOperation) + " " + std::to_string(anId) + " " +
                    std::to_string((int)aValue));
        return true;
      };
      h.myFadeOutStartScreen = [](float aTime) { Calls::Hook("fade " + std::to_string((int)aTime)); };
      h.myIsFadedStart = [] { return Calls::ourFadedStart; };
      h.myOwnerFeedback = [](int aName, int aPerimeter, int anOld, int aNew) {
        Calls::Hook("owner " + std::to_string(aName) + " " + std::to_string(aPerimeter) + " " +
                    std::to_string(anOld) + ">" + std::to_string(aNew));
      };
    }

    // Builds a fresh player with its own record file; the counter in the file name keeps a second
    // player in the same test from reusing the first one's file. An earlier player must be reset
    // before the call, because its data is replaced before the player is. EXPECT is used instead
    // of ASSERT since the function returns a value.
    SYP_Player* Create(bool aMultiplayerFlag = true, KG_Manager* aGuiManager = nullptr)
    {
      const std::string locTypes = myDir.File("tangible.velmtype");
      EXPECT_TRUE(SycoWriteTextFile(locTypes, ZAVP_TANGIBLE_UI_TYPES));
      const std::string locText = "INCLUDE " + locTypes + "\n" +
                                  syptest::CameraRecord(syptest::PlainValues(), myDir.File("camera.velmtype")) +
                                  ZAVP_TANGIBLE_UI_RECORD;
      const std::string locZek = SycoMakeZek(myDir.Path(), "playerdata" + std::to_string(myRecords++), locText);
      EXPECT_FALSE(locZek.empty());
      myPlayerData.reset(Zek::Create(locZek.c_str(), false));
      myPlayer.reset(SYP_Player::Create(0, myUnitWorld->myTypes, nullptr, aGuiManager, nullptr, nullptr, nullptr,
                                        nullptr, false, &myControls, &myGame, myPlayerData.get(), nullptr, nullptr,
                                        false, aMultiplayerFlag, nullptr, false));
      // Making the player may already call hooks. Clearing the list here means that a test sees
      // just what its own events caused.
      Calls::ourHooks.clear();
      return myPlayer.get();
    }

    // Sends a unit through the player's own UnitCreate, so it is registered like one announced by
    // a host. Without an owner the local player owns it. The unit stands at x = 10 times its id,
    // so different ids never share a place. The type name must exist, as the result of Type() is
    // used at once.
    bool Make(int anId, const char* aType, const SYCO_PlayerInfo* anOwner = nullptr, int aSquadId = 0)
    {
      SYCO_UnitCreation v{};
      v.myOwner = anOwner ? anOwner : myPlayer->GetPlayerInfo();
      v.myTeam = 1;
      v.myUnitId = (uint16_t)anId;
      v.myUnitType = myUnitWorld->Type(aType)->GetNameHash();
      v.myPosition = KC_Vector3f(10.0f * (float)anId, 0.0f, 0.0f);
      v.myHealth = 10;
      v.mySquadId = aSquadId;
      v.myCreationTagB = -1;
      v.myCreationTagC = 255;
      return myPlayer->UnitCreate(v);
    }

    // The events take names as signed numbers, so the unsigned hash is cast; half of all values
    // turn negative and must be accepted as names all the same. Marker and widget names on the
    // mini map are hashed with ks2test::PythonAdler32 instead.
    static int Id(const char* aName) { return (int)KC_Adler32Hash(aName); }

    static inline const Zek* ourMission = nullptr;
    static inline const SYCO_SupportThing* ourWeapon = nullptr;
    SYCO_SupportThing myWeapon{77};
    SYCO_MissionStats myStats;
    SYCO_MissionInfo myMission{&myStats};
    ZAVP_RecordingGame myRecordingGame;
    std::unique_ptr<Zek> myMissionData;
    // Declared before myPlayer, so even without TearDown the player would be destroyed first:
    // members go in reverse order, and the player was given a plain pointer to this data.
    std::unique_ptr<Zek> myPlayerData;
    // A GUI manager with the mini-map page and its map, the HUD beside it.
    KG_Manager* MiniMapGuis()
    {
      // The factory must exist before the manager and stay until the manager is gone. The HUD is
      // kept by the fixture but found by the player through ZAVP_Root::ourUIHandler, which
      // TearDown clears before it destroys the HUD.
      myGuiFactory = std::make_unique<KG_Factory>();
      myGuiManager = std::make_unique<KG_Manager>(myGuiFactory.get());
      KG_Gui* g = KG_Gui::CreateForManager("MiniMap", myGuiManager.get(), 8);
      EXPECT_NE(g, nullptr);
      g->AddWidget(new KG_Widget(g, int(ks2test::PythonAdler32("myMiniMap"))));
      myGuiManager->AddGui(g);
      myHud = std::make_unique<SYP_UIHandler>();
      ZAVP_Root::ourUIHandler = myHud.get();
      return myGuiManager.get();
    }
    // Set by a test that destroyed the unit world's directory and made its own; it tells TearDown
    // to destroy that one.
    bool myOwnDirectoryFlag = false;
    std::unique_ptr<KG_Factory> myGuiFactory;
    std::unique_ptr<KG_Manager> myGuiManager;
    std::unique_ptr<SYP_UIHandler> myHud;
    std::unique_ptr<SYP_Player> myPlayer;
    std::unique_ptr<ZAVP_ClientUnitFixture> myUnitWorld;
    std::unique_ptr<WorldLines> myDebugLines;
    std::unique_ptr<WorldLines> myErrorLines;
    bool myDebugStartedFlag = false;
  };
}

// ---- Support weapons ----------------------------------------------------------------------------

TEST_F(WorldEventTest, ARepeatedMarkerEventPlacesOneSmokeAndOneMarker)
{
  // mySmokes is used twice, for the smokes placed and for the smokes removed, since a marker
  // without smoke has nothing to take away at its end.
  struct Case
  {
    const char* myCommandLine;
    int mySmokes;
    int myListed;
  };
  // Without smoke the event is still listed, so that a repeat is known.
  for (const Case& c : {Case{"game", 1, 1}, Case{"game -nosmoke", 0, 1}})
  {
    SCOPED_TRACE(c.myCommandLine);
    // The command line is a global that is made anew for each round and destroyed at its end,
    // after the player that was created under it.
    ASSERT_TRUE(KC_CommandLine::Create(c.myCommandLine));
    ASSERT_NE(Create(), nullptr);
    // Ten units along +x from (100, 0, 50), facing back towards the marker.
    const KC_Vector3f locAt(100.0f, 0.0f, 50.0f), locAlong(1.0f, 0.0f, 0.0f);
    // The smoke and the marker share one place and one direction: 100 + 10 = 110 on x, and the
    // direction turned round. Of the two numbers after the position, the first is the marker's
    // team, 1, and the second the level that ends the smoke text, 2.
    EXPECT_TRUE(myPlayer->SupportThingMarker(5, 77, locAt, 1, 2, locAlong, 30.0f));
    EXPECT_TRUE(myPlayer->SupportThingMarker(5, 77, locAt, 1, 2, locAlong, 30.0f));
    // Both events are recorded, though the second one places nothing. The recording comes before
    // the check for a repeat, so a replay receives the same stream as the player did.
    EXPECT_EQ(Calls::Count(Calls::ourHooks, "record SupportThingMarker 5 77"), 2);
    // The number 100 holds because the smoke case runs first. Create() does not reset the effect
    // counter, so a further case with smoke in this loop would get 101.
    EXPECT_EQ(Calls::Count(Calls::ourHooks, "smoke 100 (110.000 0.000 50.000) (-1.000 -0.000 -0.000) 2"),
              c.mySmokes);
    EXPECT_EQ(Calls::Count(Calls::ourHooks, "marker "), 1);
    EXPECT_EQ(Calls::Count(Calls::ourHooks, "marker 1 (110.000 0.000 50.000) (-1.000 -0.000 -0.000) 28.00 -1"), 1);
    EXPECT_EQ(myPlayer->GetNumSupportMarkers(), c.myListed);
    // An unknown weapon places nothing.
    EXPECT_TRUE(myPlayer->SupportThingMarker(6, 78, locAt, 1, 2, locAlong, 30.0f));
    EXPECT_EQ(Calls::Count(Calls::ourHooks, "marker "), 1);
    // The stop takes the smoke of its event away, once.
    EXPECT_TRUE(myPlayer->SupportThingMarkerStopped(5));
    // The second stop finds no event 5 in the list. That is no failure, and the smoke is not
    // removed again.
    EXPECT_TRUE(myPlayer->SupportThingMarkerStopped(5));
    EXPECT_EQ(Calls::Count(Calls::ourHooks, "smoke gone 100"), c.mySmokes);
    EXPECT_EQ(myPlayer->GetNumSupportMarkers(), 0);
    myPlayer.reset();
    KC_CommandLine::Destroy();
  }
}

TEST_F(WorldEventTest, MarkerSmokeEndsWhenItsTimeIsUp)
{
  ASSERT_NE(Create(), nullptr);
  KI_Time::ourCurrentTime = 10.0f;
  const KC_Vector3f locAt(0.0f, 0.0f, 0.0f), locAlong(0.0f, 0.0f, 1.0f);
  // The last argument is a point in time, not a duration. With the clock at 10, the marker given
  // 12 is gone once the clock shows 12, while the one given 20 stays. Read as a duration, 12 would
  // have lasted well beyond that.
  EXPECT_TRUE(myPlayer->SupportThingMarker(1, 77, locAt, 1, 0, locAlong, 12.0f));
  EXPECT_TRUE(myPlayer->SupportThingMarker(2, 77, locAt, 1, 0, locAlong, 20.0f));
  KI_Time::ourCurrentTime = 12.0f;
  myPlayer->UpdateSupportMarkers();
  EXPECT_EQ(myPlayer->GetNumSupportMarkers(), 1);
  EXPECT_EQ(Calls::Count(Calls::ourHooks, "smoke gone 100"), 1);
  EXPECT_EQ(Calls::Count(Calls::ourHooks, "smoke gone 101"), 0);
  // The frame ends it too, unless paused.
  KI_Time::ourCurrentTime = 25.0f;
  myPlayer->SetPaused(true);
  EXPECT_EQ(myPlayer->Update(false), 0);
  // The clock is at 25, past the end of the second marker at 20, so it is the pause alone that
  // keeps it in the list. The first update after the pause removes it.
  EXPECT_EQ(myPlayer->GetNumSupportMarkers(), 1);
  myPlayer->SetPaused(false);
  EXPECT_EQ(myPlayer->Update(false), 0);
  EXPECT_EQ(myPlayer->GetNumSupportMarkers(), 0);
  EXPECT_EQ(Calls::Count(Calls::ourHooks, "smoke gone 101"), 1);
}

TEST_F(WorldEventTest, ASpawnedWeaponSpeaksOnlyForThoseWhoDidNotSpawnIt)
{
  ASSERT_NE(Create(), nullptr);
  const int locOwnTeam = myPlayer->GetPlayerInfo()->GetTeam();
  struct Case
  {
    bool mySpawnerFlag;
    int myTeam;
    bool myWarning;
    std::vector<std::string> myExpected;
  };
  // The expected texts are compared in order: speech first, then the effect, then the map icon.
  // The icon appears for the own team, whether or not the local player is the spawner, and never
  // for an enemy weapon; the effect appears in every case.
  const std::vector<Case> locCases = {
    // The spawning player hears nothing, but sees the effect and its map icon.
    {true, locOwnTeam, false, {"spawned (300.000 0.000 400.000) 0", "minimap weapon (300.000 0.000 400.000)"}},
    {false, locOwnTeam, false,
     {"line myFriendlyDeployedFeedback", "spawned (300.000 0.000 400.000) 0",
      "minimap weapon (300.000 0.000 400.000)"}},
    // An enemy weapon: the HQ's own warning takes the place of the line.
    {false, locOwnTeam + 1, true, {"warning 77", "spawned (300.000 0.000 400.000) 0"}},
    {false, locOwnTeam + 1, false,
     {"warning 77", "line myEnemyDeployedFeedback", "spawned (300.000 0.000 400.000) 0"}},
  };
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(std::to_string(c.mySpawnerFlag) + " team " + std::to_string(c.myTeam));
    Calls::ourHooks.clear();
    Calls::ourWarningAnswer = c.myWarning;
    EXPECT_TRUE(myPlayer->SupportThingSpawned(77, 300.0f, 400.0f, c.myTeam, 0.0f, 1.0f, 1, c.mySpawnerFlag));
    std::vector<std::string> locSeen;
    // Searching backwards from position 0 can match only at the very start, so this drops the
    // lines that begin with "record" and keeps those that merely contain the word.
    for (const std::string& h : Calls::ourHooks)
      if (h.rfind("record", 0) != 0)
        locSeen.push_back(h);
    EXPECT_EQ(locSeen, c.myExpected);
  }
}

TEST_F(WorldEventTest, HitFeedbackLinesByKind)
{
  ASSERT_NE(Create(), nullptr);
  const char* const locLines[] = {"line myEnemyKilledFeedback", "line myFriendlyKilledFeedback",
                                  "line myGenericHitFeedback", "line myNothingHitFeedback"};
  // Kinds 0 to 3 index the table of lines; -1 and 4 lie just outside it on either side. They must
  // say nothing, yet the event still counts as applied. Comparing the whole list also shows that
  // no record line is written.
  for (int locKind = -1; locKind <= 4; ++locKind)
  {
    Calls::ourHooks.clear();
    EXPECT_TRUE(myPlayer->SupportThingHitFeedback(77, locKind));
    const std::vector<std::string> locExpected =
      locKind >= 0 && locKind < 4 ? std::vector<std::string>{locLines[locKind]} : std::vector<std::string>{};
    EXPECT_EQ(Calls::ourHooks, locExpected) << locKind;
  }
  // Unknown weapons say nothing, and none of it is recorded.
  Calls::ourHooks.clear();
  EXPECT_TRUE(myPlayer->SupportThingHitFeedback(78, 0));
  EXPECT_TRUE(Calls::ourHooks.empty());
}

TEST_F(WorldEventTest, TheTacticalAidMenuHearsOfItsWeapons)
{
  ASSERT_NE(Create(), nullptr);
  // The honors come back in the expected list: "aid 2 77 40" shows that a weapon which was not
  // used hands the menu the player's current honors. The clear that follows keeps the change
  // itself out of the comparison.
  myPlayer->ChangeHonors(40.0f);
  Calls::ourHooks.clear();
  EXPECT_TRUE(myPlayer->SupportThingUsed(77));
  EXPECT_TRUE(myPlayer->SupportThingReady(77));
  EXPECT_TRUE(myPlayer->SupportThingNotUsed(77));
  EXPECT_TRUE(myPlayer->SetSupportThingTimer(77, 12.0f));
  EXPECT_TRUE(myPlayer->AddSupportThing(78));
  EXPECT_TRUE(myPlayer->RemoveSupportThing(78));
  EXPECT_TRUE(myPlayer->RemoveAllSupportThings());
  // Used, ready and not used are recorded, while the timer, adding and removing are not. Weapon 78
  // reaches the menu even though the weapon lookup does not know it, so these events pass the id
  // on without looking it up.
  const std::vector<std::string> locExpected = {
    "record SupportThingUsed 77", "line myDeployedFeedback", "aid 0 77 0", "record SupportThingReady 77",
    "aid 1 77 0", "record SupportThingNotUsed 77", "aid 2 77 40", "aid 3 77 12", "aid 4 78 0", "aid 5 78 0",
    "aid 6 0 0"};
  EXPECT_EQ(Calls::ourHooks, locExpected);
}

// ---- Projectiles, explosions, weather -------------------------------------------------------------

TEST_F(WorldEventTest, ProjectilesAreRecordedOnlyInMultiplayerAndNeedAShooter)
{
  for (const bool locMultiplayerFlag : {false, true})
  {
    SCOPED_TRACE(locMultiplayerFlag ? "multiplayer" : "single player");
    ASSERT_NE(Create(locMultiplayerFlag), nullptr);
    ASSERT_TRUE(Make(4, "jeep"));
    Calls::ourHooks.clear();
    // The errors gather over both rounds of the loop. Remembering the size lets the round look at
    // its own messages only.
    const size_t locErrors = Calls::ourErrors.size();
    const KC_Vector3f p(0.0f, 1.0f, 0.0f), v(0.0f, 0.0f, 5.0f);
    // No unit 900, and the jeep has no shooter.
    EXPECT_FALSE(myPlayer->ProjectileStraightCreate(1, p, v, 0, 900));
    EXPECT_FALSE(myPlayer->ProjectileBallisticCreate(2, p, v, 0, 4));
    EXPECT_FALSE(myPlayer->ProjectileHomingUnitCreate(3, p, v, 0, 0.5f, 4, 4));
    EXPECT_FALSE(myPlayer->ProjectileHomingTargetCreate(4, p, v, 0, 0.5f, p, 65535));
    EXPECT_TRUE(myPlayer->DestroyAllProjectiles());
    // All four shots fail, and in multiplayer all four are recorded nevertheless. In single player
    // the same failures leave no record at all, so the mode alone decides.
    EXPECT_EQ(Calls::Count(Calls::ourHooks, "record Projectile"), locMultiplayerFlag ? 4 : 0);
    EXPECT_EQ(Calls::Count(Calls::ourHooks, "record DestroyAllProjectiles"), locMultiplayerFlag ? 1 : 0);
    const std::vector<std::string> locNew(Calls::ourErrors.begin() + (long)locErrors, Calls::ourErrors.end());
    // Jeep 4 is found but has no shooter, which the ballistic and the unit-homing shot each
    // report: two messages. The straight shot names unit 900, which is not there, and fails
    // earlier with a message of its own.
    EXPECT_EQ(Calls::Count(locNew, "unit->GetShooter()"), 2);
    EXPECT_EQ(Calls::Count(locNew, "ProjectileStraightCreate"), 1);
    // Interceptions are recorded in both.
    EXPECT_TRUE(myPlayer->AntiProjectile(9));
    EXPECT_EQ(Calls::Count(Calls::ourHooks, "record AntiProjectile 9"), 1);
    myPlayer.reset();
  }
}

TEST_F(WorldEventTest, ACraterWithoutAHitEffectStillExplodes)
{
  ASSERT_NE(Create(), nullptr);
  // The test map has no hit effects: no crater, the explosion all the same.
  EXPECT_TRUE(myPlayer->SpawnExplosionWithCrater(KC_Vector3f(5.0f, 0.0f, 6.0f), 8.0f, 1.0f, 2.0f, 3.0f, 2));
  EXPECT_EQ(Calls::Count(Calls::ourHooks, "crater"), 0);
  EXPECT_EQ(Calls::Count(Calls::ourHooks, "explosion (5.000 0.000 6.000) 8"), 1);
  // The record line must be the first hook of all, before the explosion, as the position 0 in the
  // backwards search demands.
  EXPECT_EQ(Calls::ourHooks.front().rfind("record SpawnExplosionWithCrater 5.000 0.000 6.000", 0), 0u);
  EXPECT_TRUE(myPlayer->SpawnExplosion(KC_Vector3f(1.0f, 0.0f, 1.0f), 4.0f, 1.0f, 2.0f, 3.0f));
  EXPECT_EQ(Calls::Count(Calls::ourHooks, "explosion (1.000 0.000 1.000) 4"), 1);
  // A nuke's crater goes to the world; a hit effect the map does not have
  // gives no war-filter area.
  SYP_Player::ourHooks.myAddWarFilterNuke = [](const SYCO_GroundEffect&) {
    Calls::Hook("nuke");
    return true;
  };
  // An index below the range, one at its start and one far above it. Each crater still reaches the
  // world, hence three of them, but none becomes a war-filter area, and each call answers false.
  for (int locIndex : {-1, 0, 5000})
  {
    SYCO_GroundEffect locCrater{};
    locCrater.myHitEffectIndex = locIndex;
    EXPECT_FALSE(myPlayer->NukeGroundEffectBeforeJoin(locCrater)) << locIndex;
  }
  EXPECT_EQ(Calls::Count(Calls::ourHooks, "crater"), 3);
  EXPECT_EQ(Calls::Count(Calls::ourHooks, "nuke"), 0);
  EXPECT_EQ(Calls::Count(Calls::ourLines, "hit effect 5000 refused."), 1);
}

TEST_F(WorldEventTest, WeatherFactorsThatAreNotAboveZeroBecomeOne)
{
  ASSERT_NE(Create(), nullptr);
  // No environment: the message names the weather, nothing changes.
  EXPECT_FALSE(myPlayer->SetWeatherEffect("foggy"));
  EXPECT_EQ(Calls::Count(Calls::ourErrors, "No SY3D_Environment! (foggy)"), 1);
  EXPECT_EQ(myPlayer->GetViewRangeFactor(), 1.0f);
  // Static because the hook lambda cannot capture a local. It is cleared right after, since a
  // static keeps its contents when the test runs again in the same process.
  static std::vector<std::string> locSwitched;
  locSwitched.clear();
  SYP_Player::ourHooks.mySetWeather = [](const char* aName) {
    locSwitched.push_back(aName);
    return true;
  };
  struct Case
  {
    const char* myWeather;
    float myView;
    float myWeapon;
  };
  // For foggy the view factor 0 is replaced by 1 and the weapon factor 0.5 is kept. For clear 1.5
  // is kept and -2 becomes 1. An unknown name has no record, and both factors return to 1 instead
  // of keeping those of clear.
  for (const Case& c : {Case{"foggy", 1.0f, 0.5f}, Case{"clear", 1.5f, 1.0f}, Case{"unknown", 1.0f, 1.0f}})
  {
    EXPECT_TRUE(myPlayer->SetWeatherEffect(c.myWeather)) << c.myWeather;
    EXPECT_EQ(myPlayer->GetViewRangeFactor(), c.myView) << c.myWeather;
    EXPECT_EQ(myPlayer->GetWeaponRangeFactor(), c.myWeapon) << c.myWeather;
    // The player also writes the factors into statics that units and shooters read. They outlive
    // the player, which is why the test sets both back to 1 at its end.
    EXPECT_EQ(SYP_UnitServices::ourViewRangeFactor, c.myView) << c.myWeather;
    EXPECT_EQ(SYP_Shooter::ourWeaponRangeFactor, c.myWeapon) << c.myWeather;
  }
  // An empty name changes nothing and is no failure.
  EXPECT_TRUE(myPlayer->SetWeatherEffect(""));
  EXPECT_TRUE(myPlayer->SetWeatherEffect(nullptr));
  // Three entries: neither the empty nor the null name got as far as the hook.
  EXPECT_EQ(locSwitched, (std::vector<std::string>{"foggy", "clear", "unknown"}));
  SYP_UnitServices::ourViewRangeFactor = 1.0f;
  SYP_Shooter::ourWeaponRangeFactor = 1.0f;
}

TEST_F(WorldEventTest, WithoutSeamsTheFogOfWarTheEnvironmentAndTheForestsTakeTheirEvents)
{
  // Fog of war: a multiplayer client's zones become mini zones that go five
  // seconds after the end the host gives; a single-player client adds none.
  ASSERT_TRUE(ZA3D_FOWManager::Create(nullptr));
  ZA3D_FOWManager& locFog = *ZA3D_FOWManager::GetInstance();
  ASSERT_NE(Create(false), nullptr);
  // A single-player client accepts the event and answers true, but the fog gets no zone. The
  // count, not the answer, tells the two kinds of client apart.
  EXPECT_TRUE(myPlayer->AddLOSArea(SYCO_LOSArea(6, 100.0f, 100.0f, 20.0f, 1)));
  EXPECT_EQ(locFog.GetNumMinizones(), 0);
  myPlayer.reset();
  ASSERT_NE(Create(true), nullptr);
  EXPECT_TRUE(myPlayer->AddLOSArea(SYCO_LOSArea(7, 100.0f, 100.0f, 20.0f, 1)));
  EXPECT_TRUE(myPlayer->AddLOSArea(SYCO_LOSArea(8, 300.0f, 300.0f, 20.0f, 1)));
  EXPECT_EQ(locFog.GetNumMinizones(), 2);
  const float locStart = KI_Time::ourCurrentTime;
  // The end is given as 3 seconds and the zone lasts 5 more, so it goes at 8: both zones are there
  // at 7.9, and one is left at 8.1. Zone 99 does not exist, and its removal is no failure.
  EXPECT_TRUE(myPlayer->RemoveLOSArea(7, 3.0f));
  EXPECT_TRUE(myPlayer->RemoveLOSArea(99, 3.0f));
  KI_Time::ourCurrentTime = locStart + 7.9f;
  locFog.Update(false);
  EXPECT_EQ(locFog.GetNumMinizones(), 2);
  KI_Time::ourCurrentTime = locStart + 8.1f;
  locFog.Update(false);
  EXPECT_EQ(locFog.GetNumMinizones(), 1) << "zone 8 has no end";
  // The clock is a global, so it is put back before the rest of the test and before later tests
  // read it.
  KI_Time::ourCurrentTime = locStart;
  ZA3D_FOWManager::Destroy();

  // Weather: the environment is asked for the weather; one with no weather
  // types refuses every name, in its own words, and there is no "No
  // SY3D_Environment!" while it exists. The factors still follow the mission.
  ASSERT_TRUE(SY3D_Environment::Create());
  Calls::Reset();
  EXPECT_FALSE(myPlayer->SetWeatherEffect("foggy"));
  EXPECT_EQ(Calls::Count(Calls::ourErrors, "Invalid weathertype requested: " + std::to_string(Id("foggy"))), 1);
  EXPECT_EQ(Calls::Count(Calls::ourErrors, "No SY3D_Environment!"), 0);
  // The call before answered false, but the factor 0.5 of foggy is in force. The answer tells
  // whether the environment took the weather, not whether the factors were applied.
  EXPECT_EQ(myPlayer->GetWeaponRangeFactor(), 0.5f);
  SY3D_Environment::Destroy();
  SYP_UnitServices::ourViewRangeFactor = 1.0f;
  SYP_Shooter::ourWeaponRangeFactor = 1.0f;

  // Forests: with the forest manager a tree it does not have is refused;
  // without it the change is no failure.
  SYCO_TreeStateChange locChange{};
  locChange.myForestIndex = 3;
  locChange.myTreeIndexInForest = 4;
  locChange.myChangeFlags = 1;
  EXPECT_TRUE(myPlayer->SpeedTreeStateChange(locChange));
  ASSERT_TRUE(ZA3D_SpeedTree::Create());
  EXPECT_FALSE(myPlayer->SpeedTreeStateChange(locChange));
  ZA3D_SpeedTree::Destroy();
}

TEST_F(WorldEventTest, TheStartFadeOnlyAfterAFadedStart)
{
  ASSERT_NE(Create(), nullptr);
  // The flag changes after the player was made and takes effect at once, so the player asks the
  // hook at each FadeInGame and does not remember an answer from its creation.
  Calls::ourFadedStart = false;
  myPlayer->FadeInGame(3.0f);
  EXPECT_TRUE(Calls::ourHooks.empty());
  Calls::ourFadedStart = true;
  myPlayer->FadeInGame(3.0f);
  EXPECT_EQ(Calls::ourHooks, (std::vector<std::string>{"fade 3"}));
  // A time from the host that is no time fades at once.
  myPlayer->FadeInGame(std::nanf(""));
  EXPECT_EQ(Calls::ourHooks.back(), "fade 0");
}

// ---- Hostile host -------------------------------------------------------------------------------

TEST_F(WorldEventTest, ScriptModelsOnlyFromInsideTheDataSet)
{
  ASSERT_NE(Create(), nullptr);
  struct Case
  {
    const char* myModel;
    const char* mySound;
    const char* mySpline;
    bool myMade;
  };
  const Case locCases[] = {
    {"models/crate.krb", "", "", true},
    {"models/crate.krb", "sounds/crate.zek", "splines/path.txt", true},
    // A named sound source is no path.
    {"models/crate.krb", "../crate", "", true},
    {"/etc/passwd", "", "", false},
    {"../x", "", "", false},
    {"models/../../x.krb", "", "", false},
    {"models\\..\\x.krb", "", "", false},
    {"c:/x.krb", "", "", false},
    {"", "", "", false},
    {"models/crate.krb", "../secret.ZEK", "", false},
    {"models/crate.krb", "", "/etc/shadow", false},
    {"models/crate.krb", "", "splines/../../x", false},
  };
  int locMade = 0;
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(std::string(c.myModel) + " " + c.mySound + " " + c.mySpline);
    // Remembered so that each refused case must bring exactly one new message, and each accepted
    // one none. A case with a bad sound or spline must not leave a model behind either.
    const size_t locErrors = Calls::ourErrors.size();
    EXPECT_EQ(myPlayer->CreateGenericModelFromScript(c.myModel, KC_Vector3f(1.0f, 2.0f, 3.0f), 5.0f,
                                                     KC_Vector3f(0.0f, 0.0f, 1.0f), c.mySound, c.mySpline, 40),
              c.myMade);
    // Three cases are accepted, all under the script id 40, and each adds a model of its own, so
    // the count runs to 3. The single delete after the loop takes all three away.
    locMade += c.myMade;
    EXPECT_EQ(myPlayer->GetEffects().GetNumGenericModels(), locMade);
    // The cases show what makes a sound a path: "../crate" is accepted as a name, while
    // "../secret.ZEK" is refused, so the ending decides, and its case does not matter.
    const std::vector<std::string> locNew(Calls::ourErrors.begin() + (long)locErrors, Calls::ourErrors.end());
    EXPECT_EQ(Calls::Count(locNew, "refused the path"), c.myMade ? 0 : 1);
  }
  EXPECT_TRUE(myPlayer->DeleteGenericModel(40));
  EXPECT_EQ(myPlayer->GetEffects().GetNumGenericModels(), 0);
}

TEST_F(WorldEventTest, IdsSlotsAndCellsOutOfRangeChangeNothing)
{
  ASSERT_NE(Create(), nullptr);
  ASSERT_TRUE(Make(3, "rifleman"));
  // Unit 900 names no unit: no relation, no slot, no crash.
  EXPECT_FALSE(myPlayer->CreateUnitRelation(4, 3, 900));
  EXPECT_FALSE(myPlayer->CreateUnitRelation(4, 65535, 3));
  EXPECT_FALSE(myPlayer->DestroyUnitRelations_Unit(900));
  EXPECT_TRUE(myPlayer->DestroyUnitRelations(4, 900, 3));
  EXPECT_FALSE(myPlayer->DestroyBuildingRelations_Unit(900));
  EXPECT_FALSE(myPlayer->CreateBuildingRelation(1, 3, 12345u));
  // The answers differ by event. A relation with a missing building fails and says so, a slot
  // change for a missing building counts as applied, and damage to it fails. The host's events are
  // told apart this way, so a changed return value is a changed rule.
  EXPECT_EQ(Calls::Count(Calls::ourLines, "Failed to create relation. Building(12345) does not exist..."), 1);
  EXPECT_TRUE(myPlayer->BuildingSetSlotState(12345u, 2, true, 900));
  EXPECT_FALSE(myPlayer->BuildingDamaged(12345u, 10, 1, 0));
  EXPECT_EQ(myPlayer->GetUnitRelations().GetCount(4), 0);
  // A map signal for slot 200 names no player.
  EXPECT_FALSE(myPlayer->MapSignal(200, KC_Vector3f(0.0f, 0.0f, 0.0f)));
  EXPECT_EQ(Calls::Count(Calls::ourLines, "player slot 200 refused."), 1);
  // Slot 3 and slot 255 both pass, unlike 200, so 255 is accepted as a special value and not as
  // the end of a range.
  EXPECT_TRUE(myPlayer->MapSignal(3, KC_Vector3f(0.0f, 0.0f, 0.0f)));
  EXPECT_TRUE(myPlayer->MapSignal(255, KC_Vector3f(0.0f, 0.0f, 0.0f)));
  EXPECT_EQ(Calls::Count(Calls::ourHooks, "signal "), 2);
  // The destruction grid: 4 x 4 cells, the rest ignored. A cell's level is
  // its value over the 1000 that destroy it, at most 1.
  for (int locCell : {-1, 16, 5000})
    EXPECT_TRUE(myPlayer->SetDestructionCell(locCell, 900.0f));
  // A value that is no number is taken without a failure but must not enter the sum; a single one
  // would make the whole level NaN. The 0.0 expected after the update covers it together with the
  // three cells outside the grid.
  EXPECT_TRUE(myPlayer->SetDestructionCell(3, std::nanf("")));
  myPlayer->Update(true);
  EXPECT_EQ(myPlayer->GetGlobalDestruction(), 0.0f);
  EXPECT_TRUE(myPlayer->SetDestructionCell(0, 500.0f));
  EXPECT_TRUE(myPlayer->SetDestructionCell(15, 250.0f));
  EXPECT_TRUE(myPlayer->SetDestructionCell(3, 5000.0f));
  // The level is worked out in Update(true), not when a cell is set, so the test has to run a
  // frame before it reads the result.
  myPlayer->Update(true);
  // 500 gives 0.5, 250 gives 0.25 and 5000 is held at 1. The sum of 1.75 over 16 cells is
  // 0.109375; empty cells count in the divisor.
  EXPECT_FLOAT_EQ(myPlayer->GetGlobalDestruction(), (0.5f + 0.25f + 1.0f) / 16.0f);
  // The cell keeps the value it was sent, 250, and not its share of 1000. Reading a cell outside
  // the grid gives 0.
  EXPECT_EQ(myPlayer->GetDestructionCell(15), 250.0f);
  EXPECT_EQ(myPlayer->GetDestructionCell(16), 0.0f);
}

TEST_F(WorldEventTest, EveryRecordedEventIsRecordedFirstEvenWhenItFails)
{
  ASSERT_NE(Create(), nullptr);
  const KC_Vector3f o(0.0f, 0.0f, 0.0f);
  struct Case
  {
    const char* myRecord;
    std::function<bool(SYP_Player&)> myEvent;
  };
  // Each lambda answers true when the event behaved as expected. A "!" therefore marks an event
  // that must fail, and the rest succeed without changing anything, because the ids name nothing
  // that exists.
  const std::vector<Case> locCases = {
    {"record SupportThingFeedback 78 1", [](SYP_Player& p) { return p.SupportThingFeedback(78, 1); }},
    {"record SupportThingSpawnedDelayed 78", [](SYP_Player& p) { return p.SupportThingSpawnedDelayed(78, 0, 0, 1, 0, 1, 0); }},
    {"record ResupplyBegin 0 9", [o](SYP_Player& p) { return p.ResupplyBegin(0, 9, o); }},
    {"record ResupplyCanceled 0 9", [](SYP_Player& p) { return p.ResupplyCanceled(0, 9, 1); }},
    {"record ResupplyFinished 9", [](SYP_Player& p) { return p.ResupplyFinished(9); }},
    {"record CreateCloud 2", [o](SYP_Player& p) { return !p.CreateCloud(2, o, 0.0f, 5.0f, 1); }},
    {"record AddCommandPoint", [o](SYP_Player& p) { return !p.AddCommandPoint(1, 2u, o, 1, true); }},
    {"record SetCommandPointOwner 1 2", [](SYP_Player& p) { return !p.SetCommandPointOwner(1, 2); }},
    {"record SetPerimeterPointOwner 1 2", [](SYP_Player& p) { return !p.SetPerimeterPointOwner(1, 2); }},
    {"record AddCNMH_Zone 1 2 3", [](SYP_Player& p) { return p.AddCNMH_Zone(1, 2, 3); }},
    {"record AbortCNMH 1 2", [](SYP_Player& p) { return p.AbortCNMH(1, 2); }},
    {"record BuildingCreate 7", [o](SYP_Player& p) { return !p.BuildingCreate(7, 8, o, o, 0, 1, 50, 0); }},
    {"record PropDamaged 7 3 1", [](SYP_Player& p) { return p.PropDamaged(7, 3, true); }},
    {"record RepairablePropDamaged 7 0", [](SYP_Player& p) { return !p.RepairablePropDamaged(7, 0, 10, 1, true); }},
    {"record DeployableDamaged 7 20", [](SYP_Player& p) { return p.DeployableDamaged(7, 20, 0); }},
    {"record CreateUnitRelation 2 900 901", [](SYP_Player& p) { return !p.CreateUnitRelation(2, 900, 901); }},
    {"record RemoveAllWarfilters", [](SYP_Player& p) { return p.RemoveAllWarfilters(); }},
    {"record SpeedTreeStateChange 1 2", [](SYP_Player& p) { return p.SpeedTreeStateChange({1, 2, 0.5f, 3u, 4u}); }},
  };
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.myRecord);
    // Cleared for each case, so that entry 0 is the first thing this event did. An event that
    // calls another hook before it records itself fails the check below.
    Calls::ourHooks.clear();
    EXPECT_TRUE(c.myEvent(*myPlayer));
    ASSERT_FALSE(Calls::ourHooks.empty());
    EXPECT_EQ(Calls::ourHooks[0].rfind(c.myRecord, 0), 0u) << Calls::ourHooks[0];
  }
  // The ones the replay does not keep.
  Calls::ourHooks.clear();
  EXPECT_TRUE(myPlayer->SupportThingHitFeedback(78, 0));
  EXPECT_TRUE(myPlayer->SetDestructionCell(1, 1.0f));
  EXPECT_TRUE(myPlayer->Unnamed145(3));
  EXPECT_FALSE(myPlayer->CreatePathingHull(1, 2, 3, 4.0f));
  EXPECT_EQ(Calls::Count(Calls::ourHooks, "record"), 0);
}

// ---- Command points and perimeter points ----------------------------------------------------------

TEST_F(WorldEventTest, ARepeatedCommandPointNameMakesOnePoint)
{
  ASSERT_NE(Create(), nullptr);
  const KC_Vector3f locAt(20.0f, 0.0f, 30.0f);
  EXPECT_TRUE(myPlayer->AddCommandPoint(Id("cp_alpha"), (uint32_t)Id("bunker"), locAt, 1, true));
  EXPECT_TRUE(myPlayer->AddCommandPoint(Id("cp_alpha"), (uint32_t)Id("bunker"), KC_Vector3f(), 2, false));
  // The repeat answers true but is dropped as a whole: its team 2, its place and its flag are
  // ignored, and the point keeps team 1 and stays capturable.
  EXPECT_EQ(myPlayer->GetNumCommandPoints(), 1);
  SYP_Player::CommandPoint* p = myPlayer->GetCommandPoint(Id("cp_alpha"));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->myTeam, 1);
  EXPECT_TRUE(p->myCapturableFlag);
  EXPECT_EQ(p->myCaptureOrder, 2);
  EXPECT_EQ(p->myType, KC_Adler32Hash("bunker"));
  EXPECT_STREQ(p->myTexts[0].GetString(), "Bunker");
  EXPECT_EQ(p->mySounds[0], KC_Adler32Hash("lost.wav"));
  EXPECT_EQ(p->mySounds[1], 1u);
  // What cannot be made is said so and leaves nothing.
  EXPECT_FALSE(myPlayer->AddCommandPoint(Id("cp_beta"), (uint32_t)Id("nosuch"), locAt, 1, true));
  // The two failures come from different lookups. For cp_beta the instance exists, but there is no
  // definition "nosuch"; cp_typeless is found as an instance, but has no myCommandPointType to
  // lead to a definition.
  EXPECT_EQ(Calls::Count(Calls::ourLines, "failed to find Command Point"), 1);
  EXPECT_FALSE(myPlayer->AddCommandPoint(Id("cp_typeless"), (uint32_t)Id("bunker"), locAt, 1, true));
  EXPECT_EQ(Calls::Count(Calls::ourLines, "Could not retrieve prop definition from Command Point file."), 1);
  EXPECT_EQ(myPlayer->GetNumCommandPoints(), 1);
  EXPECT_TRUE(myPlayer->AddCommandPoint(Id("cp_beta"), (uint32_t)Id("bunker"), locAt, 2, true));
  // cp_beta does not state an order, so it gets the default 0 of its class. It also shows that the
  // failed attempt before did not block the name.
  EXPECT_EQ(myPlayer->GetCommandPoint(Id("cp_beta"))->myCaptureOrder, 0);

  // Owners: a changed owner is the last event's place; inactive points count
  // for nobody, and a missing point is no failure for the active flag.
  EXPECT_TRUE(myPlayer->SetCommandPointOwner(Id("cp_alpha"), 2));
  EXPECT_EQ(myPlayer->GetLastEventPosition().z, 30.0f);
  // Alpha has just gone to team 2 and beta was added for it, which makes two. Once beta is
  // inactive it is left out, though its owner has not changed.
  EXPECT_EQ(myPlayer->CountCommandPointsOfTeam(2), 2);
  EXPECT_TRUE(myPlayer->SetCommandPointActive(Id("cp_beta"), false));
  EXPECT_EQ(myPlayer->CountCommandPointsOfTeam(2), 1);
  EXPECT_FALSE(myPlayer->GetCommandPoint(Id("cp_beta"))->myCapturableFlag);
  EXPECT_TRUE(myPlayer->SetCommandPointActive(12345, true));
  EXPECT_FALSE(myPlayer->SetCommandPointCapturable(12345, true));
  // One feedback for one changed owner; switching a point's active flag gives none.
  EXPECT_EQ(Calls::Count(Calls::ourHooks, "owner "), 1);
  // The HUD's quiet mode keeps the feedback back.
  SYP_Player::ourHooks.myIsHudQuiet = [] { return true; };
  EXPECT_TRUE(myPlayer->SetCommandPointOwner(Id("cp_alpha"), 1));
  EXPECT_EQ(Calls::Count(Calls::ourHooks, "owner "), 1);
  myPlayer->UpdateCommandPoints(0.25f);
  // The update also reaches beta, which is inactive by now.
  EXPECT_EQ(myPlayer->GetCommandPoint(Id("cp_beta"))->myUpdateValue, 0.25f);
}

// Without the seam the quiet mode is the HUD's hide flag (the one that also
// keeps units from blinking): while it is set owners change in silence.
TEST_F(WorldEventTest, WithoutTheSeamTheHudsHideFlagKeepsTheOwnerFeedbackBack)
{
  ASSERT_NE(Create(), nullptr);
  ASSERT_EQ(SYP_Player::ourHooks.myIsHudQuiet, nullptr);
  ASSERT_TRUE(myPlayer->AddCommandPoint(Id("cp_alpha"), (uint32_t)Id("bunker"), KC_Vector3f(), 1, true));
  SYP_UIHandler locHud;
  // The global points at a local, so it has to be cleared before the test ends. The player goes
  // first, as it may still ask the HUD while it exists.
  ZAVP_Root::ourUIHandler = &locHud;
  locHud.SetHideFlag(true);
  EXPECT_TRUE(myPlayer->SetCommandPointOwner(Id("cp_alpha"), 2));
  EXPECT_EQ(Calls::Count(Calls::ourHooks, "owner "), 0);
  // The hide flag holds back the feedback alone. The owner has changed all the same, so nothing
  // has to be caught up when the HUD is shown again.
  EXPECT_EQ(myPlayer->GetCommandPoint(Id("cp_alpha"))->myOwner, 2);
  locHud.SetHideFlag(false);
  EXPECT_TRUE(myPlayer->SetCommandPointOwner(Id("cp_alpha"), 1));
  EXPECT_EQ(Calls::Count(Calls::ourHooks, "owner "), 1);
  myPlayer.reset();
  ZAVP_Root::ourUIHandler = nullptr;
}

TEST_F(WorldEventTest, PerimeterPointDirectionsAreFlatUnitVectors)
{
  ASSERT_NE(Create(), nullptr);
  ASSERT_TRUE(myPlayer->AddCommandPoint(Id("cp_alpha"), (uint32_t)Id("bunker"), KC_Vector3f(), 1, true));
  struct Case
  {
    const char* myName;
    KC_Vector3f myDirection;
  };
  // (x, z) of the instance, normalised; too short to say a way: +z.
  const Case locCases[] = {{"pp_up", KC_Vector3f(0.0f, 0.0f, 1.0f)},
                           {"pp_slant", KC_Vector3f(0.6f, 0.0f, 0.8f)},
                           {"pp_tiny", KC_Vector3f(1.0f, 0.0f, 0.0f)}};
  // pp_slant is (3, 4) with length 5, which gives (0.6, 0.8). pp_up is (0, 0) and gets +z. pp_tiny
  // is just 0.001 long, but that is enough: it is normalised to (1, 0, 0) and does not fall back.
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.myName);
    Calls::ourHooks.clear();
    EXPECT_TRUE(myPlayer->AddPerimeterPoint(Id(c.myName), Id("cp_alpha"), KC_Vector3f(1.0f, 0.0f, 2.0f), 5.0f, 1));
    SYP_Player::PerimeterPoint* p = myPlayer->GetPerimeterPoint(Id(c.myName));
    ASSERT_NE(p, nullptr);
    EXPECT_NEAR(p->myDirection.x, c.myDirection.x, 1e-6f);
    EXPECT_EQ(p->myDirection.y, 0.0f);
    EXPECT_NEAR(p->myDirection.z, c.myDirection.z, 1e-6f);
    const std::string n = std::to_string(Id(c.myName));
    // The names are built from the point's hashed number, not its text, and the suffixes come in a
    // fixed order. The last number is the colour: 1 for the own side, 2 for the enemy, 0 for the
    // other three.
    const std::vector<std::string> locMarkers = {
      "minimap marker pp_" + n + "_neutral 0", "minimap marker pp_" + n + "_ours 1",
      "minimap marker pp_" + n + "_enemy 2", "minimap marker pp_" + n + "_contested 0",
      "minimap marker pp_" + n + "_assaultenemynext 0"};
    // The first hook is the record line, so the comparison starts behind it. All five markers must
    // follow in this order and nothing may come after them.
    EXPECT_EQ(std::vector<std::string>(Calls::ourHooks.begin() + 1, Calls::ourHooks.end()), locMarkers);
  }
  EXPECT_EQ(myPlayer->GetCommandPoint(Id("cp_alpha"))->myPerimeterPoints.Count(), 3);

  // Fortification zones find the perimeter point across the command points.
  EXPECT_TRUE(myPlayer->AddCNMH_Zone(Id("pp_slant"), 7, 2));
  EXPECT_EQ(myPlayer->GetPerimeterPoint(Id("pp_slant"))->myZoneId, 7);
  EXPECT_EQ(myPlayer->GetPerimeterPoint(Id("pp_slant"))->myZoneLevel, 2);
  EXPECT_TRUE(myPlayer->SetPerimeterPointOwner(Id("pp_slant"), 2));
  EXPECT_EQ(myPlayer->GetPerimeterPoint(Id("pp_slant"))->myOwner, 2);
  EXPECT_FALSE(myPlayer->SetPerimeterPointOwner(Id("pp_none"), 2));
  EXPECT_EQ(Calls::Count(Calls::ourLines, "Failed to find perimeter point for name(" + std::to_string(Id("pp_none"))),
            1);
}

TEST_F(WorldEventTest, AMoveOntoAnActiveCommandPointOrItsCaptureAreaHasItsOwnVoice)
{
  ASSERT_NE(Create(), nullptr);
  SYP_UnitSelection* s = myPlayer->GetUnitSelection();
  ASSERT_NE(s, nullptr);
  ZAVP_UnitFeedbackManager* v = myPlayer->GetUnitFeedback();
  ASSERT_NE(v, nullptr);
  ASSERT_TRUE(myPlayer->AddCommandPoint(Id("cp_alpha"), (uint32_t)Id("bunker"), KC_Vector3f(300, 0, 300), 1, true));
  ASSERT_TRUE(myPlayer->AddCommandPoint(Id("cp_beta"), (uint32_t)Id("bunker"), KC_Vector3f(600, 0, 600), 2, true));
  ASSERT_TRUE(myPlayer->AddPerimeterPoint(Id("pp_up"), Id("cp_alpha"), KC_Vector3f(400, 0, 300), 5.0f, 1));
  ASSERT_TRUE(Make(2, "rifleman", nullptr, 6));
  SYP_Unit* u = myPlayer->GetUnits().GetUnit(2);
  ASSERT_NE(u, nullptr);
  // The unit gets a mover and its squad is selected, because Move gives its order to the
  // selection. The counters below then show which voice answered.
  u->SetMover(new SYP_Mover(u));
  SYP_PredefinedSquad* q = myPlayer->GetSquads().FindSquad(6);
  ASSERT_NE(q, nullptr);
  ASSERT_TRUE(s->SelectSquad(q, false, false));
  struct Case
  {
    KC_Vector3f myTarget;
    bool myAtPointFlag;
  };
  // The pick radius is 10 (squared 100, strictly below) on the ground; a
  // capture area its own radius; any owner counts.
  const Case locCases[] = {{KC_Vector3f(306, 0, 300), true},   {KC_Vector3f(300, 40, 309.9f), true},
                           {KC_Vector3f(300, 0, 310), false},  {KC_Vector3f(403, 0, 300), true},
                           {KC_Vector3f(406, 0, 300), false},  {KC_Vector3f(600, 0, 595), true},
                           {KC_Vector3f(500, 0, 500), false}};
  // Gives the squad one order position, moves it and tells from the counters which voice spoke.
  // The counters keep growing, so both are read before and after. The check inside demands exactly
  // one voice for each move: the special one takes the place of the plain one.
  auto locMove = [&](const KC_Vector3f& aTarget) {
    SYP_OrderPositionList p(1);
    SYP_OrderPosition o;
    o.myPosition = aTarget;
    o.myRadius = 1.0f;
    o.myHeading = 0.0f;
    o.myIsSnapped = false;
    p.Add(o);
    q->SetOrderPositions(p);
    const int locBefore = v->GetNumOrderVoices(ZAVP_UnitFeedbackManager::VOICE_MOVE_TO_COMMAND_POINT);
    const int locPlain = v->GetNumOrderVoices(ZAVP_UnitFeedbackManager::VOICE_MOVE);
    s->Move(false, 0, 5.0f, aTarget);
    const int locAt = v->GetNumOrderVoices(ZAVP_UnitFeedbackManager::VOICE_MOVE_TO_COMMAND_POINT) - locBefore;
    EXPECT_EQ(locAt + v->GetNumOrderVoices(ZAVP_UnitFeedbackManager::VOICE_MOVE) - locPlain, 1);
    return locAt == 1;
  };
  // From alpha at (300, 300): 6 away gives 36, below 100. 9.9 away gives 98.01 and still counts,
  // with the height of 40 ignored. 10 away gives exactly 100 and does not. The capture area at
  // (400, 300) has radius 5, so 3 is inside and 6 outside. The point at (600, 600) belongs to team
  // 2 and counts too.
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(testing::Message() << c.myTarget.x << " " << c.myTarget.y << " " << c.myTarget.z);
    EXPECT_EQ(locMove(c.myTarget), c.myAtPointFlag);
  }
  // An inactive point and its capture areas are no destination of their own.
  ASSERT_TRUE(myPlayer->SetCommandPointActive(Id("cp_alpha"), false));
  EXPECT_FALSE(locMove(KC_Vector3f(300, 0, 300)));
  // The area keeps its own place and radius, but it stands or falls with its command point.
  EXPECT_FALSE(locMove(KC_Vector3f(400, 0, 300)));
  // Without a player nothing is a command point.
  myPlayer.reset();
  // The selection holds a static callback that outlives the player. After the player is gone it
  // must be either empty or answer false; reaching into the destroyed player would be the mistake
  // this line catches.
  EXPECT_TRUE(SYP_UnitSelection::ourIsAtCommandPoint == nullptr ||
              !SYP_UnitSelection::ourIsAtCommandPoint(KC_Vector3f(600, 0, 600)));
}

TEST_F(WorldEventTest, PerimeterPointsThatCannotBeMadeLeaveNoPoint)
{
  ASSERT_NE(Create(), nullptr);
  ASSERT_TRUE(myPlayer->AddCommandPoint(Id("cp_alpha"), (uint32_t)Id("bunker"), KC_Vector3f(), 1, true));
  const KC_Vector3f o(0.0f, 0.0f, 0.0f);
  // No parent: dropped with a message, yet applied.
  EXPECT_TRUE(myPlayer->AddPerimeterPoint(Id("pp_up"), 999, o, 5.0f, 1));
  // A missing parent goes to the plain lines, whereas the two refusals below count as errors. Only
  // those two answer false.
  EXPECT_EQ(Calls::Count(Calls::ourLines, "Could not find parent Command Point ('999')"), 1);
  // An instance of another type.
  EXPECT_FALSE(myPlayer->AddPerimeterPoint(Id("pp_wrong"), Id("cp_alpha"), o, 5.0f, 1));
  EXPECT_EQ(Calls::Count(Calls::ourErrors, "ARTTEAM: Invalid perimeter point instance"), 1);
  // A mini-map marker that cannot be made.
  Calls::ourMarkerAnswer = false;
  EXPECT_FALSE(myPlayer->AddPerimeterPoint(Id("pp_slant"), Id("cp_alpha"), o, 5.0f, 1));
  EXPECT_EQ(Calls::Count(Calls::ourErrors, " myMiniMapGui->AddMarker() for neutral failed"), 1);
  // None of the three attempts leaves a point that can be found later, not even the last one,
  // which had passed the checks of its instance and failed at its first marker.
  EXPECT_EQ(myPlayer->GetPerimeterPoint(Id("pp_up")), nullptr);
  EXPECT_EQ(myPlayer->GetPerimeterPoint(Id("pp_wrong")), nullptr);
  EXPECT_EQ(myPlayer->GetPerimeterPoint(Id("pp_slant")), nullptr);
}

// Without the seams a perimeter point's five markers and a player's map
// signal go on the mini-map handler: the markers hidden at first, named by
// the point, at its place; what cannot be made takes its markers along.
TEST_F(WorldEventTest, WithoutSeamsPerimeterPointsAndMapSignalsMarkTheMiniMap)
{
  SYP_Player::ourHooks.myAddMiniMapMarker = nullptr;
  SYP_Player::ourHooks.myShowMapSignal = nullptr;
  // The game data's command-point markers: their icon and radius.
  {
    sycotest::CopyTypes(myDir.Path());
    sycotest::WorkingFolder locFolder(myDir.Path());
    const std::string locGameData = sycotest::MakeGameData(
        myDir.Path(), "", "",
        "\t\tmyGlobalCommandPointDefinitions\n\t\t{\n\t\t\tmyMinimapIconFile \"icons/pp.tga\"\n"
        "\t\t\tmyPerimeterPointIconRadius 12\n\t\t}\n");
    ASSERT_FALSE(locGameData.empty());
    // No unit is made here: the unit world's game data gives way.
    SYCO_Directory::Destroy();
    // The icon name and the radius of 12 that the markers must show come from this replacement
    // data.
    ASSERT_TRUE(SYCO_Directory::Create(locGameData.c_str()));
    myOwnDirectoryFlag = true;
  }
  // The command point's flag is a stand-in: no 3D world here.
  struct Flag : ZAVP_CommandPoint::Model
  {
    void SetSurface(const char*) override {}
    void SetVisible(bool) override {}
    void SetValue(int) override {}
  };
  ZAVP_CommandPoint::ourHooks.myCreateModel = [](const Zek*, const KC_Vector3f&) -> ZAVP_CommandPoint::Model* {
    return new Flag();
  };
  // MiniMapGuis() runs before the player is made, so the GUI manager and the HUD are in place when
  // it starts. The handler the test looks up is available after SetUpGuis().
  ASSERT_NE(Create(false, MiniMapGuis()), nullptr);
  myHud->SetMinimapSignal("icons/signal.tga", 30.0f, 4);
  myPlayer->SetUpGuis();
  auto* locMap = dynamic_cast<ZAVP_MiniMapHandler*>(myPlayer->GetGuiHandler("MiniMap"));
  ASSERT_NE(locMap, nullptr);
  // The map may already hold markers, so all later counts are relative to this one.
  const int locBefore = locMap->GetNumMarkers();
  ASSERT_TRUE(myPlayer->AddCommandPoint(Id("cp_alpha"), (uint32_t)Id("bunker"), KC_Vector3f(), 1, true));
  const KC_Vector3f locAt(40.0f, 0.0f, 50.0f);
  ASSERT_TRUE(myPlayer->AddPerimeterPoint(Id("pp_up"), Id("cp_alpha"), locAt, 5.0f, 1));
  EXPECT_EQ(locMap->GetNumMarkers(), locBefore + 5);
  const std::string n = std::to_string(Id("pp_up"));
  // The order of the suffixes matters: the places in this array are the indices locShown returns,
  // so 0 stands for the neutral marker.
  SYP_MapMarker* locMarkers[5] = {};
  const char* const locSuffixes[5] = {"neutral", "ours", "enemy", "contested", "assaultenemynext"};
  for (int i = 0; i < 5; ++i)
  {
    SCOPED_TRACE(locSuffixes[i]);
    locMarkers[i] = locMap->FindMarker(int(ks2test::PythonAdler32("pp_" + n + "_" + locSuffixes[i])));
    ASSERT_NE(locMarkers[i], nullptr);
    EXPECT_EQ(locMarkers[i]->GetPosition().x, 40.0f);
    EXPECT_EQ(locMarkers[i]->GetPosition().z, 50.0f);
    EXPECT_STREQ(locMarkers[i]->GetIconName(), "icons/pp.tga");
    EXPECT_EQ(locMarkers[i]->GetRadius(), 12.0f);
  }
  // The client's perimeter point holds them and shows only its owner's.
  ZAVP_PerimeterPoint* locClient = myPlayer->GetCommandPointContainer().FindPerimeterPoint(Id("pp_up"));
  ASSERT_NE(locClient, nullptr);
  // Lists the markers that are switched on. A perimeter point must show exactly one at a time, and
  // it must be the one GetCurrentMarker() names; a change of owner hides the old one and shows the
  // new one.
  auto locShown = [&] {
    std::vector<int> locOut;
    for (int i = 0; i < 5; ++i)
      if (locMarkers[i]->IsEnabled())
        locOut.push_back(i);
    return locOut;
  };
  ASSERT_EQ(locShown().size(), 1u);
  EXPECT_EQ(locClient->GetCurrentMarker(), locMarkers[locShown()[0]]);
  EXPECT_TRUE(myPlayer->SetPerimeterPointOwner(Id("pp_up"), 0));
  // Owner 0 is nobody, so the neutral marker at index 0 is the one left on.
  EXPECT_EQ(locShown(), std::vector<int>{0});
  EXPECT_EQ(locClient->GetCurrentMarker(), locMarkers[0]);
  // An instance of another type: refused, and no marker of it stays.
  EXPECT_FALSE(myPlayer->AddPerimeterPoint(Id("pp_wrong"), Id("cp_alpha"), locAt, 5.0f, 1));
  EXPECT_EQ(locMap->GetNumMarkers(), locBefore + 5);
  EXPECT_EQ(locMap->FindMarker(int(ks2test::PythonAdler32("pp_" + std::to_string(Id("pp_wrong")) + "_neutral"))),
            nullptr);

  // A map signal: one flashing marker where the player pointed.
  EXPECT_TRUE(myPlayer->MapSignal(3, KC_Vector3f(7.0f, 0.0f, 9.0f)));
  ASSERT_EQ(locMap->GetNumMarkers(), locBefore + 6);
  // The signal was added last, so it is the last marker of the map. It is found by its place in
  // the list, since the test does not know a name for it.
  const SYP_MapMarker* locSignal = locMap->GetMarker(locMap->GetNumMarkers() - 1);
  EXPECT_EQ(locSignal->GetPosition().x, 7.0f);
  EXPECT_EQ(locSignal->GetPosition().z, 9.0f);
  EXPECT_STREQ(locSignal->GetIconName(), "icons/signal.tga");
  EXPECT_EQ(locSignal->GetRadius(), 30.0f);
  EXPECT_EQ(locSignal->GetNumFlashes(), 4);
  EXPECT_TRUE(locSignal->GetDeleteWhenFlashFinished());
  // HUD settings without flashes show no signal (a marker flashes at least
  // once).
  myHud->SetMinimapSignal("icons/signal.tga", 30.0f, 0);
  EXPECT_TRUE(myPlayer->MapSignal(3, KC_Vector3f(7.0f, 0.0f, 9.0f)));
  EXPECT_EQ(locMap->GetNumMarkers(), locBefore + 6);
  // A slot that names no player places nothing.
  EXPECT_FALSE(myPlayer->MapSignal(40, KC_Vector3f(7.0f, 0.0f, 9.0f)));
  EXPECT_EQ(locMap->GetNumMarkers(), locBefore + 6);
}

// Without the seam a cloud is the effect container's, of the game's cloud
// type: the player numbers the types as the game does (the support weapons',
// then the unit types' in their order) and knows no other.
TEST_F(WorldEventTest, WithoutTheSeamACloudOfTheGamesTypeGoesToTheEffects)
{
  ZAVP_ClientUnitFixture::Extras e;
  e.myClasses = "CLASS PP_Cloud\n{\n\tDECIMAL myTimeToLive 1\n\tDECIMAL myRadius 1\n\tTEXT myModelFile\n}\n"
                "CLASS Death\n{\n\tPP_Cloud mySmoke\n\tPP_Cloud myGas\n}\n";
  e.myParasiteNames = "\tDeath\n";
  e.myTypes = "\tUnitType gasser\n\t{\n\t\tmyType INFANTRY\n\t\tmyUnitCategory INFANTRY\n\t\tmyHealth 30\n"
              "\t\tmyRadius 1\n\t\tmyExperienceLevels\n\t\t{\n\t\t\tExperienceLevel l0\n\t\t\t{\n"
              "\t\t\t\tmyExperienceLimit 10\n\t\t\t}\n\t\t}\n\t\tmyParasites\n\t\t{\n"
              "\t\t\tDeath dying\n\t\t\t{\n\t\t\t\tmySmoke\n\t\t\t\t{\n\t\t\t\t\tmyTimeToLive 30\n"
              "\t\t\t\t\tmyRadius 6\n\t\t\t\t}\n\t\t\t\tmyGas\n\t\t\t\t{\n\t\t\t\t\tmyTimeToLive 8\n"
              "\t\t\t\t\tmyRadius 4\n\t\t\t\t\tmyModelFile clouds/nosuch.krb\n\t\t\t\t}\n\t\t\t}\n"
              "\t\t}\n\t}\n";
  // Reset first, as assigning alone would build the new unit world while the old one still exists,
  // and both set up the same globals. The added unit type supplies the two clouds, which become
  // types 0 and 1 in the order they are written.
  myUnitWorld.reset();
  myUnitWorld = std::make_unique<ZAVP_ClientUnitFixture>(e);
  ASSERT_TRUE(myUnitWorld->IsReady());
  myUnitWorld->mySquads.reset();
  myUnitWorld->myUnits.reset();
  ZAVP_Root::ourGame = &myRecordingGame;
  // Installed anew after the rebuild, so the set of hooks is known whatever the construction of
  // the unit world did to it.
  InstallHooks();
  SYP_Player::ourHooks.myCreateCloud = nullptr;
  ASSERT_NE(Create(), nullptr);
  const int locEffects = myPlayer->GetEffects().GetNumEffects();
  // Type 0, the smoke, has no model: nothing to show, and no failure.
  EXPECT_TRUE(myPlayer->CreateCloud(0, KC_Vector3f(10.0f, 0.0f, 10.0f), 0.0f, 30.0f, 1));
  EXPECT_EQ(myPlayer->GetEffects().GetNumEffects(), locEffects);
  // Type 1's model cannot be made: the container's error, false.
  EXPECT_FALSE(myPlayer->CreateCloud(1, KC_Vector3f(10.0f, 0.0f, 10.0f), 0.0f, 8.0f, 1));
  EXPECT_EQ(Calls::Count(Calls::ourErrors, "SYP_EffectContainer::CreateCloud() - failed to create effect."), 1);
  // No type 2, no negative type.
  EXPECT_FALSE(myPlayer->CreateCloud(2, KC_Vector3f(10.0f, 0.0f, 10.0f), 0.0f, 8.0f, 1));
  EXPECT_FALSE(myPlayer->CreateCloud(-1, KC_Vector3f(10.0f, 0.0f, 10.0f), 0.0f, 8.0f, 1));
  EXPECT_EQ(myPlayer->GetEffects().GetNumEffects(), locEffects);
}

// ---- Resupply and relations ---------------------------------------------------------------------

TEST_F(WorldEventTest, ResupplyMarksTheSquadAndOnlyTheLocalPlayerHearsIt)
{
  ASSERT_NE(Create(), nullptr);
  // Static, because the hook lambda cannot capture a local; set to 0 again on the next line for
  // the case that the test runs more than once in a process.
  static int locVoices = 0;
  locVoices = 0;
  SYP_Player::ourHooks.myPlayResupplyVoice = [](SYP_Unit&) { ++locVoices; };
  ASSERT_TRUE(Make(2, "rifleman", nullptr, 6));
  SYP_PredefinedSquad* locSquad = myPlayer->GetSquads().FindSquad(6);
  ASSERT_NE(locSquad, nullptr);
  // Slot 3 is another player. The squad is marked as resupplying for everyone, but the voice is
  // kept for the slot of the local player, as the second begin shows.
  EXPECT_TRUE(myPlayer->ResupplyBegin(3, 6, KC_Vector3f(1.0f, 0.0f, 1.0f)));
  EXPECT_TRUE(locSquad->IsResupplying());
  EXPECT_EQ(locVoices, 0);
  EXPECT_TRUE(myPlayer->ResupplyCanceled(3, 6, 1));
  EXPECT_FALSE(locSquad->IsResupplying());
  EXPECT_TRUE(myPlayer->ResupplyBegin(myPlayer->GetSlot(), 6, KC_Vector3f(1.0f, 0.0f, 1.0f)));
  EXPECT_EQ(locVoices, 1);
  EXPECT_TRUE(myPlayer->ResupplyFinished(6));
  EXPECT_FALSE(locSquad->IsResupplying());
  // A squad that is not there changes nothing.
  EXPECT_TRUE(myPlayer->ResupplyBegin(myPlayer->GetSlot(), 60, KC_Vector3f()));
  EXPECT_EQ(locVoices, 1);
}

TEST_F(WorldEventTest, UnitRelationsNeedBothUnits)
{
  ASSERT_NE(Create(), nullptr);
  ASSERT_TRUE(Make(1, "rifleman"));
  ASSERT_TRUE(Make(2, "rifleman"));
  ASSERT_TRUE(Make(3, "jeep"));
  EXPECT_TRUE(myPlayer->CreateUnitRelation(4, 1, 2));
  // Both relations lead to unit 2, from different first units. The destruction with 512 as the
  // first unit therefore has to remove two at once, which a plain match on the number could not
  // do.
  EXPECT_TRUE(myPlayer->CreateUnitRelation(4, 3, 2));
  EXPECT_EQ(myPlayer->GetUnitRelations().GetCount(4), 2);
  // 512 is no unit: the destruction matches any first unit.
  EXPECT_TRUE(myPlayer->DestroyUnitRelations(4, 512, 2));
  EXPECT_EQ(myPlayer->GetUnitRelations().GetCount(4), 0);
  EXPECT_TRUE(myPlayer->CreateUnitRelation(4, 1, 2));
  // The building relations of a unit leave its unit relations alone.
  EXPECT_TRUE(myPlayer->DestroyBuildingRelations_Unit(1));
  EXPECT_EQ(myPlayer->GetUnitRelations().GetCount(4), 1);
  EXPECT_TRUE(myPlayer->DestroyUnitRelations_Unit(1));
  EXPECT_EQ(myPlayer->GetUnitRelations().GetCount(4), 0);
}

// ---- Sounds -------------------------------------------------------------------------------------

TEST_F(WorldEventTest, TheStartFadeGivesTheWorldItsVolumeBackAndLandingWeaponsMuteIt)
{
  ks2test::Engine locEngine;
  ASSERT_TRUE(locEngine.IsUp());
  ASSERT_NE(Create(), nullptr);
  // All six are silenced first, so the expected values show which ones the fade touches: 0, 1, 4
  // and 5 go to 0.5, while 2 and 3 stay at 0.
  for (int c = 0; c < 6; ++c)
    KS2_Engine::GetInstance()->SetApplicationVolume(c, 0.0f, 0.0f, false);
  // The options' sound-effects volume of 5 is a volume of 0.5.
  myGame.mySoundEffectsVolume = 5;
  myPlayer->FadeInGame(0.0f);
  const float locExpected[6] = {0.5f, 0.5f, 0.0f, 0.0f, 0.5f, 0.5f};
  for (int c = 0; c < 6; ++c)
    EXPECT_FLOAT_EQ(KS2_Engine::GetApplicationVolume(c), locExpected[c]) << c;

  // A weapon without a mute percentage mutes nothing; one with it mutes once.
  EXPECT_TRUE(myPlayer->SupportThingFeedback(77, 1));
  // The same feedback event is sent before and after the weapon gets its mute values. The counts 0
  // and 1 show that the weapon's data decides, and that one landing gives one mute.
  EXPECT_EQ(KS2_Engine::GetInstance()->GetNumTimedMutes(), 0);
  myWeapon.myMuteSound = {60, 0.5f, 1.0f, 2.0f, 1.0f};
  EXPECT_TRUE(myPlayer->SupportThingFeedback(77, 1));
  EXPECT_EQ(KS2_Engine::GetInstance()->GetNumTimedMutes(), 1);
  // The engine is a local and goes at the end of this body, before TearDown runs. The player has
  // to be gone by then, so it is reset here.
  myPlayer.reset();
}

// ---- Buildings ----------------------------------------------------------------------------------

namespace
{
  // The HUD's part in the buildings' markers, recording the health bars.
  struct RecordedBars : SYP_BuildingMarkerDrawer
  {
    struct Bar
    {
      KC_Vector3f myPosition;
      float myFraction;
      bool myOwnFlag;
      int myTeam;
    };
    bool IsHidden() const override { return false; }
    float GetIconSize() const override { return 1.0f; }
    // Puts every building in the middle of the screen at a fixed depth and reports it as visible.
    // So whether a bar is drawn depends on the building alone and not on a camera.
    bool Project(const KC_Vector3f&, float& anX, float& aY, float& aDepth) const override
    {
      anX = aY = 0.5f;
      aDepth = 10.0f;
      return true;
    }
    float GetScale(float) const override { return 1.0f; }
    float GetIconWidth() const override { return 0.01f; }
    void DrawEmptySlot(float, float) override { ++myEmptySlots; }
    void DrawHealthBar(const KC_Vector3f& aPosition, float aFraction, bool anOwnFlag, int aTeam) override
    {
      myBars.push_back({aPosition, aFraction, anOwnFlag, aTeam});
    }
    std::vector<Bar> myBars;
    int myEmptySlots = 0;
  };
}

// Each frame's pre-render step draws the buildings' markers: the health bar
// of a building the local player holds, and nothing over an empty one.
TEST_F(WorldEventTest, ThePreRenderStepShowsTheHealthOfTheBuildingsTheLocalPlayerHolds)
{
  ASSERT_NE(Create(), nullptr);
  myPlayer->SetHideWorld(false);
  RecordedBars locBars;
  // The drawer and the local team are globals. The old drawer is kept and put back before locBars
  // goes out of scope, or the next drawing step would call a dead object.
  SYP_BuildingMarkerDrawer* locOldDrawer = SYP_BuildingServices::ourMarkerDrawer;
  SYP_BuildingServices::ourMarkerDrawer = &locBars;
  SYP_BuildingServices::ourLocalTeam = 1;
  WorldBuildingType locType;
  SYP_BuildingContainer& c = myPlayer->GetBuildingContainer();
  SYP_BuildingContainer::CreationRecord r{&locType, 41, "house", KC_Vector3f(100.0f, 0.0f, 120.0f),
                                          KC_Vector3f(0.0f, 0.0f, 0.0f), 1.0f};
  ASSERT_TRUE(c.CreateBuilding2(r));
  SYP_BuildingContainer::CreationRecord e{&locType, 42, "barn", KC_Vector3f(300.0f, 0.0f, 120.0f),
                                          KC_Vector3f(0.0f, 0.0f, 0.0f), 1.0f};
  ASSERT_TRUE(c.CreateBuilding2(e));
  SYP_Building* b = c.FindBuilding(41);
  ASSERT_NE(b, nullptr);
  ASSERT_TRUE(Make(5, "rifleman"));
  const int locIds[] = {5};
  b->AddResidents(locIds, 1);
  // "HUR1" keeps 60 of 100 (between a half and three quarters).
  ASSERT_TRUE(myPlayer->BuildingDamaged(41, 60, 1, 0));

  myPlayer->PreRender();
  // Two buildings stand there, but just the house has a resident. The single bar shows that the
  // empty barn gets none. Its fraction is the 60 that was sent over the type's health of 100, so
  // the number in BuildingDamaged is the health left and not the loss.
  ASSERT_EQ(locBars.myBars.size(), 1u);
  EXPECT_FLOAT_EQ(locBars.myBars[0].myFraction, 0.6f);
  EXPECT_TRUE(locBars.myBars[0].myOwnFlag);
  EXPECT_EQ(locBars.myBars[0].myTeam, 1);
  EXPECT_FLOAT_EQ(locBars.myBars[0].myPosition.x, 100.0f);
  EXPECT_FLOAT_EQ(locBars.myBars[0].myPosition.z, 120.0f);
  EXPECT_EQ(locBars.myEmptySlots, 0);
  // Out again: no bar.
  b->EvictAll();
  locBars.myBars.clear();
  myPlayer->PreRender();
  EXPECT_TRUE(locBars.myBars.empty());

  SYP_BuildingServices::ourMarkerDrawer = locOldDrawer;
  SYP_BuildingServices::ourLocalTeam = -1;
  // The buildings point at locType, a local of this test. Waiting for TearDown would leave them
  // with a type that no longer exists, so the player goes here.
  myPlayer.reset();
}

TEST_F(WorldEventTest, BuildingSlotsHideTheirOccupantsAndRelationsNeedTheBuilding)
{
  ASSERT_NE(Create(), nullptr);
  WorldBuildingType locType;
  SYP_BuildingContainer::CreationRecord r{&locType, 31, "house", KC_Vector3f(100.0f, 0.0f, 100.0f),
                                          KC_Vector3f(0.0f, 0.0f, 0.0f), 1.0f};
  ASSERT_TRUE(myPlayer->GetBuildingContainer().CreateBuilding2(r));
  SYP_Building* b = myPlayer->GetBuildingContainer().FindBuilding(31);
  ASSERT_NE(b, nullptr);
  // A model on the stack, lent to the building. It is taken away again with SetModel(nullptr)
  // before the player is destroyed.
  SY3D_Rep locHouse;
  b->SetModel(&locHouse);
  ASSERT_TRUE(Make(5, "rifleman"));
  SYP_Unit* u = myPlayer->GetUnits().GetUnit(5);
  ASSERT_NE(u, nullptr);
  ASSERT_NE(u->GetVisualRep(), nullptr);
  auto locModel = std::make_unique<SY3D_Rep>();
  locModel->myMainObject = new KR_MainObject();
  // The unit's own model is kept aside and put back at the end. Without that, the unit would be
  // destroyed with a pointer to a model that the test owns, and its real one would be lost.
  SY3D_Rep* locSaved = u->GetVisualRep()->GetModel();
  WorldVisualRepAccess::SetModel(*u->GetVisualRep(), locModel.get());
  // The flags as they are before any slot changes. Comparing against this value shows that 0x10 is
  // the one bit that is touched, set when the unit takes a slot and cleared when it leaves.
  const uint32_t locFlags = locModel->myFlags;

  // A slot that closes touches only the building's model.
  EXPECT_TRUE(myPlayer->BuildingSetSlotState(31, 2, false, 5));
  EXPECT_EQ(u->GetBuildingSlot(), -1);
  EXPECT_EQ(locModel->myFlags, locFlags);
  // Taking a slot: the unit sits in it and is not drawn; slot -1 draws it.
  EXPECT_TRUE(myPlayer->BuildingSetSlotState(31, 2, true, 5));
  EXPECT_EQ(u->GetBuildingSlot(), 2);
  EXPECT_EQ(locModel->myFlags, locFlags | 0x10u);
  EXPECT_TRUE(myPlayer->BuildingSetSlotState(31, -1, true, 5));
  EXPECT_EQ(u->GetBuildingSlot(), -1);
  EXPECT_EQ(locModel->myFlags, locFlags & ~0x10u);
  // Another building's name changes nothing.
  EXPECT_TRUE(myPlayer->BuildingSetSlotState(32, 1, true, 5));
  EXPECT_EQ(u->GetBuildingSlot(), -1);

  // Damage reaches the building; states outside the four do not.
  EXPECT_TRUE(myPlayer->BuildingDamaged(31, 40, 2, 0));
  // The last valid state is below 7. The refusal comes although the building exists, so it is the
  // state that is checked here.
  EXPECT_FALSE(myPlayer->BuildingDamaged(31, 40, 7, 0));

  // Building relations: their end for a unit leaves its unit relations.
  ASSERT_TRUE(Make(6, "rifleman"));
  EXPECT_TRUE(myPlayer->CreateUnitRelation(4, 5, 6));
  EXPECT_TRUE(myPlayer->CreateBuildingRelation(1, 5, 31));
  EXPECT_EQ(myPlayer->GetBuildingRelations().GetCount(1), 1);
  EXPECT_TRUE(myPlayer->DestroyBuildingRelations_Unit(5));
  EXPECT_EQ(myPlayer->GetBuildingRelations().GetCount(1), 0);
  // Unit 5 had a relation of each kind. Ending the building relations must leave this one, since
  // the two kinds are kept in separate containers.
  EXPECT_EQ(myPlayer->GetUnitRelations().GetCount(4), 1);
  EXPECT_TRUE(myPlayer->CreateBuildingRelation(1, 6, 31));
  // Unit 512 and building 0 are "any".
  EXPECT_TRUE(myPlayer->DestroyBuildingRelations(1, 512, 0));
  EXPECT_EQ(myPlayer->GetBuildingRelations().GetCount(1), 0);

  WorldVisualRepAccess::SetModel(*u->GetVisualRep(), locSaved);
  b->SetModel(nullptr);
  myPlayer.reset();
}

// ---- A hostile host's mix -----------------------------------------------------------------------

TEST_F(WorldEventTest, RandomEventsWithHostileValuesKeepThePlayerWhole)
{
  ASSERT_NE(Create(), nullptr);
  ASSERT_TRUE(Make(1, "rifleman", nullptr, 4));
  ASSERT_TRUE(Make(2, "jeep"));
  // Values a host may send: valid ones, edges, and nonsense.
  const int locInts[] = {0, 1, 2, 4, 77, 255, 511, 512, 900, 65535, -1, 1 << 30, Id("cp_alpha"), Id("pp_slant")};
  const float locFloats[] = {0.0f, 1.0f, -5.0f, 1e30f, std::nanf(""), INFINITY};
  const char* const locTexts[] = {"", "foggy", "../x", "/etc/passwd", "models/a.krb", "a.zek", "%s%n%s"};
  // A fixed seed, so a failing run can be repeated with the same events.
  unsigned locSeed = 12345u;
  auto locNext = [&locSeed](unsigned aCount) {
    locSeed = locSeed * 1103515245u + 12345u;
    // The lowest bits of such a generator repeat after very few steps, so they are shifted away
    // before the remainder is taken. The multiplication wraps, which is well defined for unsigned
    // numbers.
    return (locSeed >> 8) % aCount;
  };
  auto I = [&] { return locInts[locNext(sizeof(locInts) / sizeof(locInts[0]))]; };
  auto F = [&] { return locFloats[locNext(sizeof(locFloats) / sizeof(locFloats[0]))]; };
  auto T = [&] { return locTexts[locNext(sizeof(locTexts) / sizeof(locTexts[0]))]; };
  // The order in which the three arguments are evaluated is up to the compiler, so the same seed
  // may put the drawn values on other axes elsewhere. Within one build the sequence is fixed.
  auto V = [&] { return KC_Vector3f(F(), F(), F()); };
  SYP_Player& p = *myPlayer;
  SYP_Player::ourHooks.mySetWeather = [](const char*) { return true; };
  for (int i = 0; i < 4000; ++i)
  {
    // 26 draws for the cases 0 to 24 and the default, so each event is as likely as the others. A
    // new case needs a higher number here, or it takes the place of the default.
    switch (locNext(26))
    {
      case 0: p.SupportThingMarker(I(), I(), V(), I(), I(), V(), F()); break;
      case 1: p.SupportThingMarkerStopped(I()); break;
      case 2: p.SupportThingSpawned(I(), F(), F(), I(), F(), F(), I(), locNext(2) != 0); break;
      case 3: p.SupportThingHitFeedback(I(), I()); break;
      case 4: p.ProjectileStraightCreate((uint32_t)I(), V(), V(), I(), (uint16_t)I()); break;
      case 5: p.ProjectileHomingUnitCreate((uint32_t)I(), V(), V(), I(), F(), (uint16_t)I(), (uint16_t)I()); break;
      case 6: p.CreateGenericModelFromScript(T(), V(), F(), V(), T(), T(), I()); break;
      case 7: p.DeleteGenericModel(I()); break;
      case 8: p.SpawnExplosionWithCrater(V(), F(), F(), F(), F(), I()); break;
      // The definition is always a real one, so what varies is the name. Most names have no
      // instance and must make nothing; a cp_alpha that comes twice must stay one point.
      case 9: p.AddCommandPoint(I(), (uint32_t)Id("bunker"), V(), I(), locNext(2) != 0); break;
      case 10: p.AddPerimeterPoint(I(), I(), V(), F(), I()); break;
      case 11: p.SetCommandPointOwner(I(), I()); break;
      case 12: p.SetPerimeterPointOwner(I(), I()); break;
      case 13: p.AddCNMH_Zone(I(), I(), I()); break;
      case 14: p.BuildingSetSlotState((uint32_t)I(), I(), locNext(2) != 0, (uint16_t)I()); break;
      case 15: p.CreateUnitRelation(I(), (uint16_t)I(), (uint16_t)I()); break;
      case 16: p.DestroyUnitRelations(I(), I(), I()); break;
      case 17: p.CreateBuildingRelation(I(), (uint16_t)I(), (uint32_t)I()); break;
      case 18: p.DestroyBuildingRelations(I(), I(), (uint32_t)I()); break;
      case 19: p.ResupplyBegin((uint8_t)I(), (uint16_t)I(), V()); break;
      case 20: p.ResupplyFinished((uint16_t)I()); break;
      // The casts narrow the drawn numbers just as the event's own types do: 900 becomes slot 132
      // and both 65535 and -1 become 255. So refused and accepted slots both occur.
      case 21: p.MapSignal((uint8_t)I(), V()); break;
      case 22: p.SetWeatherEffect(T()); break;
      case 23: p.SetDestructionCell(I(), F()); break;
      case 24: {
        SYCO_GroundEffect locCrater{};
        locCrater.myHitEffectIndex = I();
        p.NukeGroundEffectBeforeJoin(locCrater);
        break;
      }
      default: p.FadeInGame(F()); break;
    }
    // Once in 500 events the clock moves on by a second, so markers that were placed with odd
    // times also pass through the removal of ended ones.
    if (i % 500 == 0)
    {
      KI_Time::ourCurrentTime += 1.0f;
      p.UpdateSupportMarkers();
    }
  }
  // Nothing made from nonsense: the command points are the mission's, the
  // destruction stays a number, the units are the two made.
  EXPECT_LE(p.GetNumCommandPoints(), 2);
  // The cells were fed NaN, infinity and 1e30. The limit of 1 for each cell and the refusal of NaN
  // keep the sum finite.
  EXPECT_TRUE(std::isfinite(p.GetGlobalDestruction()));
  EXPECT_EQ(p.GetUnits().GetCount(), 2);
  myPlayer.reset();
}

// ---- Unit groups and deployables ------------------------------------------------------------------

namespace
{
  // A sapper who lays mines (type 0, 35 health) and sandbags (type 1).
  const char* const locSapper =
    "\tUnitType sapper\n\t{\n\t\tmyType INFANTRY\n\t\tmyHealth 30\n\t\tmyRadius 1\n"
    "\t\tmyExperienceLevels\n\t\t{\n\t\t\tExperienceLevel l0\n\t\t\t{\n\t\t\t\tmyExperienceLimit 10\n\t\t\t}\n\t\t}\n"
    "\t\tmyParasites\n\t\t{\n"
    "\t\t\tSpecialAbility special\n\t\t\t{\n\t\t\t\tmySpecialAbilities\n\t\t\t\t{\n"
    "\t\t\t\t\tSupportAbility mine\n\t\t\t\t\t{\n\t\t\t\t\t\tmyDeployable\n\t\t\t\t\t\t{\n"
    "\t\t\t\t\t\t\tmyHealth 35\n\t\t\t\t\t\t\tmyRadius 1.5\n\t\t\t\t\t\t\tmyModelFile mine.krb\n"
    "\t\t\t\t\t\t}\n\t\t\t\t\t}\n\t\t\t\t\tSupportAbility sandbag\n\t\t\t\t\t{\n\t\t\t\t\t}\n\t\t\t\t}\n\t\t\t}\n"
    "\t\t}\n\t}\n";
}

TEST_F(WorldEventTest, InitMakesTheUnitGroupsAndTheDeployablesThatTheEventsFeed)
{
  ZAVP_ClientUnitFixture::Extras locExtras;
  locExtras.myTypes = locSapper;
  // The old unit world goes before the new one is built, so the two never exist side by side. This
  // one knows the sapper, whose two abilities make the deployable types 0 and 1 used below.
  myUnitWorld.reset();
  myUnitWorld = std::make_unique<ZAVP_ClientUnitFixture>(locExtras);
  ASSERT_TRUE(myUnitWorld->IsReady());
  myUnitWorld->mySquads.reset();
  myUnitWorld->myUnits.reset();
  ASSERT_NE(Create(), nullptr);
  ASSERT_NE(myPlayer->GetUnitGroupManager(), nullptr);
  ASSERT_NE(myPlayer->GetDeployables(), nullptr);
  const SYP_DeployableContainer& d = *myPlayer->GetDeployables();
  EXPECT_EQ(d.Count(), 0);
  // The pre-render step rebuilds the groups: nothing to group yet.
  myPlayer->PreRender();
  EXPECT_EQ(myPlayer->GetUnitGroupManager()->GetGroups(0).Count(), 0);

  // Without hooks the events reach the list; an unknown type is refused.
  const KC_Vector3f locAt(10.0f, 0.0f, 20.0f);
  EXPECT_TRUE(myPlayer->DeployableCreate(7, myUnitWorld->LocalInfo(), 0, locAt, 0.5f, 35));
  EXPECT_TRUE(myPlayer->DeployableCreate(8, myUnitWorld->LocalInfo(), 1, locAt, 0.5f, 20));
  EXPECT_FALSE(myPlayer->DeployableCreate(9, myUnitWorld->LocalInfo(), 5, locAt, 0.5f, 35));
  ASSERT_EQ(d.Count(), 2);
  // The number is the damage taken, unlike that of BuildingDamaged. The mine starts with 35: 34
  // leaves it one point and it stays in the list, and the next 1 brings it to zero and removes it.
  // The sandbags with 20 are not touched.
  EXPECT_TRUE(myPlayer->DeployableDamaged(7, 34, 0));
  EXPECT_EQ(d.Count(), 2);
  EXPECT_TRUE(myPlayer->DeployableDamaged(7, 1, 0));
  ASSERT_EQ(d.Count(), 1);
  EXPECT_EQ(d.Get(0)->GetHealth(), 20);

  // A hook answers for itself, and the list is left alone.
  SYP_Player::ourHooks.myCreateDeployable = [](uint32_t, const SYCO_PlayerInfo*, uint32_t, const KC_Vector3f&, float,
                                               int) { return false; };
  // With a hook in place its answer is the event's answer, here false for a type that was accepted
  // before, and the player's own list does not grow.
  EXPECT_FALSE(myPlayer->DeployableCreate(10, myUnitWorld->LocalInfo(), 0, locAt, 0.5f, 35));
  EXPECT_EQ(d.Count(), 1);
  SYP_Player::ourHooks.myCreateDeployable = nullptr;
  // The player takes its groups and deployables with it.
  myPlayer.reset();
}

TEST_F(WorldEventTest, AUnitGroupManagerHandedInIsKept)
{
  // Owned by the test and declared before the player is made. The player made a manager of its
  // own, and the one set later takes its place.
  std::unique_ptr<SYP_UnitGroupManager> locManager(SYP_UnitGroupManager::Create());
  ASSERT_TRUE(locManager);
  ASSERT_NE(Create(), nullptr);
  ASSERT_NE(myPlayer->GetUnitGroupManager(), nullptr);
  myPlayer->SetUnitGroupManager(locManager.get());
  EXPECT_EQ(myPlayer->GetUnitGroupManager(), locManager.get());
  myPlayer->PreRender();
  // The player does not delete a manager it did not make.
  myPlayer.reset();
  // Reading the manager after the player is gone works only if the player left it alone; had it
  // deleted the manager, this line and the unique_ptr would both touch freed memory.
  EXPECT_EQ(locManager->GetGroups(0).Count(), 0);
}
