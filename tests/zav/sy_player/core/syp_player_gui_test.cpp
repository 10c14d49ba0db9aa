// The client player's GUI pages on a real GUI manager, its sounds on the
// silent sound engine, and its camera flights, start views, explosions and
// drop search over the flat camera-test map.
#include "syp_player.h"
#include "syp_orderpalettehandler.h"
#include "sy3d_render.h"
#include "syco_supportthing.h"
#include "syp_soundsourcecontainer.h"

#include "../camera/syp_camerafixture.h"
#include "kc_debug.h"
#include "kc_debuglistener.h"
#include "kc_stringutils.h"
#include "kg_factory.h"
#include "kg_gui.h"
#include "kg_handler.h"
#include "kg_manager.h"
#include "kg_widget.h"
#include "ks2_engine.h"
#include "ks2_sound.h"
#include "ks2_testsupport.h"
#include "ks2_utility.h"
#include "snd_mixer.h"
#include "sy3d_console.h"
#include "sy3d_pausemode.h"
#include "syco_missioninfo.h"
#include "syco_missionstats.h"
#include "kc_systempaths.h"
#include "syp_messageboxhandler.h"
#include "syp_playerdeploymentzones.h"
#include "syp_playermegamap.h"
#include "zavo_deploymentzone.h"
#include "zavo_deploymentzonemanager.h"
#include "zavp_gamemode.h"
#include "kc_image.h"
#include "map.h"
#include "syp_playerminimap.h"
#include "zavp_megamap.h"
#include "zavp_megamaphandler.h"
#include "zavp_minimaphandler.h"
#include "zav_testutil.h"
#include "syp_objectivebrowserhandler.h"
#include "syp_objectivetimerhandler.h"
#include "zavp_tutorialhelperhandler.h"
#include "syp_physics.h"
#include "syp_combatguihandler.h"
#include "syp_uihandler.h"
#include "za3d_springmanager.h"
#include "za3d_warfilter.h"
#include "zavo_splinepath.h"
#include "syp_effectcontainer.h"
#include "ki_time.h"
#include "syco_unittype.h"
#include "zavp_assultbarhandler.h"
#include "zavp_dominationbarhandler.h"
#include "zavp_clientunitfixture.h"
#include "zavp_recordinggame.h"
#include "zavp_recordingworld.h"
#include "zavp_root.h"
#include "kc_commandline.h"
#include "syco_profile.h"
#include "syp_debugmenu.h"
#include "syp_mapdrawercontainer.h"
#include "zavp_camposdebuginfohandler.h"
#include "kg_event.h"
#include "zavp_gameeventshandler.h"
#include "zavp_minimaphandler.h"
#include "syco_testsupport.h"
#include "sycotest.h"
#include "zav_testutil.h"
#include "kg_button.h"
#include "kg_multicolumntextlist.h"
#include "kg_textinput.h"
#include "zavo_savegamemanager.h"
#include "zavp_savegamehandler.h"
#include "kg_checkbox.h"
#include "kg_progressbar.h"
#include "kg_textlabel.h"
#include "kg_textlist.h"
#include "kg_video.h"
#include "syp_demorecorder.h"
#include "syp_gameendguihandler.h"
#include "zavp_assaulthandlers.h"
#include "zavp_replayhandlers.h"
#include "zavp_voipclient.h"
#include "syco_missionfixture.h"
#include "zavo_rolemanager.h"
#include "zavo_supportmanager.h"
#include "syco_directory.h"
#include "syco_playerinfo.h"
#include "zavp_tangibleui.h"
#include "kc_imagefactory.h"
#include "kr_testrender.h"
#include "kr_texture.h"
#include "syco_directory.h"
#include "sycotest.h"

#include "kr_render.h"
#include "syp_building.h"
#include "syp_buildingcontainer.h"
#include "syp_debugmenu.h"
#include "syp_unitservices.h"
#include "zavo_buildingtype.h"
#include "zavo_collisionobject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <mutex>
#include <regex>
#include <cstring>
#include <string>
#include <vector>
#include <unistd.h>

namespace
{
  // The setter sits in a class derived from SYCO_Map and writes the inherited static ourInstance.
  // SetUp points it at the fixture's map and TearDown puts null back, so the static does not keep
  // pointing at a fixture that has ended.
  struct MapAccess : SYCO_Map
  {
    static void Set(SYCO_Map* aMap) { ourInstance = aMap; }
  };

  // What the player handed to the layers it reaches through hooks.
  struct Seen
  {
    // Calls are kept as plain text in the order they came, the kind first: "screen", "gui",
    // "fade", "overlay", "event" or "marker". Tests compare the whole vector when order or the
    // absence of further calls matters, and use Count when just one kind does.
    static inline std::vector<std::string> ourCalls;
    // Filled by the Errors listener and emptied by SetUp. A test that runs several cases empties
    // it itself between them, because ErrorsContaining counts everything gathered so far.
    static inline std::vector<std::string> ourErrors;
    // The draw that the geiger hook hands to the player in place of a random number. A test
    // changes it to force one outcome; SetUp puts it back to 0.5.
    static inline float ourRandom = 0.5f;
    static void Add(const std::string& aCall) { ourCalls.push_back(aCall); }
    // Counts the recorded calls that begin with the prefix: compare gives 0 for a match, and the
    // comparison adds 1 or 0 to the sum. With "screen 0 10 Hold fire!" as the prefix, longer calls
    // that start the same way count too, and an empty prefix counts every call.
    static int Count(const std::string& aPrefix)
    {
      int n = 0;
      for (const std::string& c : ourCalls)
        n += c.compare(0, aPrefix.size(), aPrefix) == 0;
      return n;
    }
  };

  // Registers itself with KC_Debug for as long as it lives, so the constructor and destructor must
  // stay paired. The fixture makes it before the GUI manager, so errors logged while a manager or
  // player is built are caught as well.
  class Errors : public KC_DebugListener
  {
  public:
    Errors() { KC_Debug::AddErrorListener(this); }
    ~Errors() override { KC_Debug::RemoveErrorListener(this); }
    void Print(const char* aText) override
    {
      // The lock keeps two prints from growing the vector at the same time.
      std::lock_guard<std::mutex> locLock(myMutex);
      // A null text is stored as an empty string, because std::string must not be built from a
      // null pointer.
      Seen::ourErrors.push_back(aText ? aText : "");
    }

  private:
    std::mutex myMutex;
  };

  // Counts messages, not occurrences: a message that holds the part twice still counts once. The
  // match may lie anywhere in the message, so tests pass a piece of the text that is distinctive
  // enough to tell one error from another.
  int ErrorsContaining(const std::string& aPart)
  {
    int n = 0;
    for (const std::string& e : Seen::ourErrors)
      n += e.find(aPart) != std::string::npos;
    return n;
  }

  // Each test gets a fresh manager, recording game and HUD controller, while the player itself is
  // made by the test through Create. The usual order is AddPages, then any further widgets, then
  // Create, then SetUpGuis. The controls, the game object, the map and the temporary directory are
  // not declared here; they come from CameraTest.
  class PlayerGuiTest : public syptest::CameraTest
  {
  protected:
    // The base set-up runs first because the lines below use its members. When the ASSERT on the
    // console fails, gtest skips the test body but still runs TearDown, so the resets there have
    // to accept members that were never filled, as those of a unique_ptr do.
    void SetUp() override
    {
      CameraTest::SetUp();
      Seen::ourCalls.clear();
      Seen::ourErrors.clear();
      Seen::ourRandom = 0.5f;
      ZAVP_RecordingWorld::Install();
      SYP_Physics::RegisterConsoleCommands();
      ASSERT_TRUE(SY3D_Console::Create("", "", nullptr));
      MapAccess::Set(&myMap);
      ZAVP_Root::ourMission = &myMission;
      ZAVP_Root::ourGame = &myRecordingGame;
      ZAVP_Root::ourUIHandler = &myUIHandler;
      // The hooks are static and shared by all tests of the process, so they are put back to their
      // defaults before this fixture fills in its own. A test that wants the player's built-in
      // path sets the hook concerned to null again.
      SYP_Player::ourHooks = SYP_Player::Hooks{};
      // No GUI drawer here: the HUD controller is left out of the player.
      SYP_Player::ourHooks.myCreateUIHandler = [](SYP_Player&, const Zek*) { return true; };
      // Reports success without building anything, as the UI handler hook above does, so a player
      // can be created with no visual world behind it.
      SYP_Player::ourHooks.myCreateVisualWorld = [](SYP_Player&) { return true; };
      // Recorded as kind, type, seconds, text. The seconds are cut to a whole number, so a message
      // shown for 10.0 seconds reads "screen 0 10 ...".
      SYP_Player::ourHooks.myPostScreenMessage = [](const char* aText, int aType, float aSeconds) {
        Seen::Add("screen " + std::to_string(aType) + " " + std::to_string(int(aSeconds)) + " " + aText);
      };
      SYP_Player::ourPresentationHooks = SYP_Player::PresentationHooks{};
      SYP_Player::ourPresentationHooks.myPlayGuiSound = [](const char* aName) { Seen::Add(std::string("gui ") + aName); };
      // to_string writes six decimals; the first four characters are kept, so 1.0 becomes "fade
      // 1.00".
      SYP_Player::ourPresentationHooks.myFadeOutMusic = [](float aSeconds) {
        Seen::Add("fade " + std::to_string(aSeconds).substr(0, 4));
      };
      // The data is a block with a length, not a terminated string, so the text is built from at
      // most 16 bytes and the size follows it. "comment" with size 7 gives "overlay 2 comment 7",
      // while a whole MP3 block leaves its first 16 bytes and its full size.
      SYP_Player::ourPresentationHooks.myPlayOverlaySound = [](int aChannel, const void* someData, uint32_t aSize) {
        Seen::Add("overlay " + std::to_string(aChannel) + " " +
                  std::string(static_cast<const char*>(someData), std::min<uint32_t>(aSize, 16)) + " " +
                  std::to_string(aSize));
      };
      SYP_Player::ourPresentationHooks.myGeigerRandom = [] { return Seen::ourRandom; };
      // The recorded order differs from the parameter order: the priority comes before the text,
      // so the text, which may hold spaces, stands last. An event reads "event", id, field,
      // priority, text.
      SYP_Player::ourPresentationHooks.myPostGameEvent = [](uint32_t anId, int aField, const char* aText, int aPriority) {
        Seen::Add("event " + std::to_string(anId) + " " + std::to_string(aField) + " " + std::to_string(aPriority) + " " +
                  aText);
      };
      // From here the order follows the dependencies: the listener is in place before anything can
      // log, and the manager is built on the factory, so the factory must exist first and must
      // outlive it.
      myErrors = std::make_unique<Errors>();
      myFactory = std::make_unique<KG_Factory>();
      myManager = std::make_unique<KG_Manager>(myFactory.get());
    }
    // Takes things down in the reverse of their dependencies. The player goes first because its
    // end takes its handlers off the manager and empties hooks; manager, factory and hooks
    // therefore have to be there still.
    void TearDown() override
    {
      myPlayer.reset();
      // The directory is destroyed here only when the fixture or the test noted that it made one.
      // A test that destroys the directory itself must clear the flag, or it would be destroyed a
      // second time.
      if (myOwnDirectoryFlag)
        SYCO_Directory::Destroy();
      myOwnDirectoryFlag = false;
      // This handler was constructed on the manager, so it goes before the manager does.
      myForeignHandler.reset();
      myManager.reset();
      myFactory.reset();
      myErrors.reset();
      myWarFilter.reset();
      // Reset after the player has ended, because its destruction can still call a hook such as
      // the one that deletes the demo recorder.
      SYP_Player::ourHooks = SYP_Player::Hooks{};
      SYP_Player::ourPresentationHooks = SYP_Player::PresentationHooks{};
      SYP_Player::ourGlobalData = nullptr;
      ZAVP_Root::ourMission = nullptr;
      ZAVP_Root::ourGame = nullptr;
      ZAVP_Root::ourUIHandler = nullptr;
      MapAccess::Set(nullptr);
      SY3D_Console::Destroy();
      KP_World::SetBackEnd(nullptr);
      // The fixture does not create the spring manager itself, so it destroys one only if a test's
      // code has brought it into being.
      if (ZA3D_SpringManager::GetInstance())
        ZA3D_SpringManager::Destroy();
      KC_CommandLine::Destroy();
      CameraTest::TearDown();
    }

    // Writes the types to their own file, compiles a document that includes it and opens the
    // result. The document is owned by myDocuments, so the returned pointer stays good until the
    // fixture goes. The name becomes the file names, so two calls in one test need different
    // names. Failures are reported with EXPECT, since gtest's ASSERT cannot be used in a function
    // that returns a value.
    const Zek* Data(const std::string& aName, const std::string& someTypes, const std::string& aText)
    {
      const std::string locTypes = myDir.File(aName + ".velmtype");
      EXPECT_TRUE(SycoWriteTextFile(locTypes, someTypes));
      const std::string locZek = SycoMakeZek(myDir.Path(), aName, "INCLUDE " + locTypes + "\n" + aText);
      EXPECT_FALSE(locZek.empty());
      // Zek::Create returns a raw pointer; the vector of unique_ptr takes it over at once. Growing
      // the vector moves the owners, not the documents, so pointers handed out earlier stay valid.
      myDocuments.emplace_back(Zek::Create(locZek.c_str(), false));
      return myDocuments.back().get();
    }

    // The game directory this fixture made for the selection.
    bool myOwnDirectoryFlag = false;

    // Builds the record a player is created from: the camera values and the tangible UI in one
    // document. Each call compiles a new file, numbered by myRecords, so several players in one
    // test do not write over each other's data.
    const Zek* PlayerData()
    {
      // The flag is only ever raised here, not lowered: when a test has made a game directory
      // beforehand and this call makes none, the flag keeps what the test set.
      if (ZavpMakeGameDirectory(myDir.Path()))
        myOwnDirectoryFlag = true;
      const std::string locTypes = myDir.File("tangible.velmtype");
      EXPECT_TRUE(SycoWriteTextFile(locTypes, ZAVP_TANGIBLE_UI_TYPES));
      const std::string locText =
          "INCLUDE " + locTypes + "\n" +
          syptest::CameraRecord(syptest::PlainValues(), myDir.File("camera.velmtype")) +
          ZAVP_TANGIBLE_UI_RECORD;
      const std::string locZek = SycoMakeZek(myDir.Path(), "playerdata" + std::to_string(myRecords++), locText);
      EXPECT_FALSE(locZek.empty());
      myDocuments.emplace_back(Zek::Create(locZek.c_str(), false));
      return myDocuments.back().get();
    }

    // The new player is fully built before reset destroys the old one, so for a moment both exist,
    // and the old one's teardown runs after the new one's creation. A test that checks shared
    // statics or replaces the manager therefore calls myPlayer.reset() first. On failure myPlayer
    // is empty and null is returned.
    SYP_Player* Create(bool aMultiplayerFlag = true, const Zek* someClientTexts = nullptr, bool aReplayFlag = false)
    {
      // The camera may go anywhere over the 1536-unit map.
      const_cast<SYCO_MissionInfo::CameraPlayfield&>(myMission.GetCameraPlayfield()) = {0.0f, 0.0f, 1536.0f, 1536.0f};
      myPlayer.reset(SYP_Player::Create(0, nullptr, nullptr, myManager.get(), nullptr, nullptr, someClientTexts,
                                        nullptr, false, &myControls, &myGame, PlayerData(), nullptr, nullptr, false,
                                        aMultiplayerFlag, nullptr, aReplayFlag));
      return myPlayer.get();
    }

    // The pages of the GUI data: every page the player's handlers drive.
    void AddPages(const std::vector<std::string>& someNames)
    {
      for (const std::string& n : someNames)
      {
        // The ASSERT after this ends only this helper; the calling test goes on, and would then
        // fail at its own checks for the missing page.
        KG_Gui* g = KG_Gui::CreateForManager(n.c_str(), myManager.get(), 8);
        ASSERT_NE(g, nullptr) << n;
        // The objective clocks open only with their eight widgets.
        if (n == "Singleplayer_Timer")
          for (int i = 0; i < 2; ++i)
            for (const char* f : {"myText_TimerHeader", "myText_TimerCounter", "myPlate_BG", "myPlate_Clock"})
            {
              // The two clocks differ by a digit at the end, as in "myPlate_Clock0" and
              // "myPlate_Clock1". Names that begin with "myText" become labels and the plates
              // plain widgets: two clocks times four stems makes the eight widgets.
              const std::string w = f + std::to_string(i);
              g->AddWidget(w.rfind("myText", 0) == 0 ? new KG_TextLabel(g, int(KC_Adler32Hash(w.c_str())))
                                                     : new KG_Widget(g, int(KC_Adler32Hash(w.c_str()))));
            }
        // The message box opens only with its texts, plates and portrait.
        if (n == "MessageBox")
        {
          for (const char* w : {"Text", "myText_PortraitText"})
            g->AddWidget(new KG_TextLabel(g, int(KC_Adler32Hash(w))));
          for (const char* w : {"Plate", "Plate01", "Plate02"})
            g->AddWidget(new KG_Widget(g, int(KC_Adler32Hash(w))));
          g->AddWidget(new KG_Video(g, int(KC_Adler32Hash("myVideo_Portrait"))));
        }
        // The combat page opens only with its counters, drop-ship block and picture.
        if (n == "Combat")
        {
          for (const char* w : {"myText_CurrentAP", "myText_MaxAP", "myTextLabel_Penalty", "myText_TacticalAids",
                                "myText_DropShipTime", "MapTime"})
            g->AddWidget(new KG_TextLabel(g, int(KC_Adler32Hash(w))));
          for (const char* w : {"myProgress_TacticalAidProgress", "myProgress_DropShipProgress"})
            g->AddWidget(new KG_ProgressBar(g, int(KC_Adler32Hash(w))));
          for (const char* w : {"myPlate_PenaltyBG", "myButton_TacticalAids", "myPlate_DropShip",
                                "myButton_Reinforcements", "myEEPic"})
            g->AddWidget(new KG_Widget(g, int(KC_Adler32Hash(w))));
        }
        // The order palette opens only with its ability panel.
        if (n == "OrderPalette")
        {
          for (const char* w : {"myPlate_UnitAbility", "myButton_PrevAbility", "myButton_NextAbility",
                                "myButton_OffensiveAbility", "myPlate_OffensiveAbility",
                                "myPlate_OffensiveAbilityState", "myButton_DefensiveAbility",
                                "myPlate_DefensiveAbility", "myPlate_DefensiveAbilityState",
                                "myButton_ResuplyInfantrySquad"})
            g->AddWidget(new KG_Widget(g, int(KC_Adler32Hash(w))));
          for (const char* w : {"myProgressBar_OffensiveRechargableReload", "myProgressBar_DefensiveRechargableReload"})
            g->AddWidget(new KG_ProgressBar(g, int(KC_Adler32Hash(w))));
        }
        myManager->AddGui(g);
      }
    }
    // Adds a plain widget to a page that is already in the manager. Calls that look a widget up by
    // name at the moment of the call, such as FlashWidgetAny, find it even when it is added after
    // SetUpGuis. A page whose choice of handler depends on its widgets needs them before
    // SetUpGuis, or a second SetUpGuis.
    KG_Widget* AddWidget(const char* aPage, const char* aName)
    {
      KG_Gui* g = myManager->GetGui(int(KC_Adler32Hash(aPage)));
      EXPECT_NE(g, nullptr);
      KG_Widget* w = new KG_Widget(g, int(KC_Adler32Hash(aName)));
      g->AddWidget(w);
      return w;
    }
    // Pages, handlers and widgets are all found by the Adler-32 hash of their name, taken as an
    // int. A misspelt name is therefore not an error here; it simply names a page that is not
    // active.
    bool Active(const char* aPage) const { return myManager->IsGuiActive(int(KC_Adler32Hash(aPage))); }

    // The camera's (heading, pitch).
    void Orientation(float anOut[2]) const { myPlayer->GetCameraOrientation(anOut); }

    // The statistics are declared before the mission, whose initialiser takes their address;
    // members are constructed in the order they are declared.
    SYCO_MissionStats myStats;
    SYCO_MissionInfo myMission{&myStats};
    ZAVP_RecordingGame myRecordingGame;
    SYP_UIHandler myUIHandler;
    // Not emptied in TearDown, so the records a player was built from outlive that player.
    std::vector<std::unique_ptr<Zek>> myDocuments;
    std::unique_ptr<Errors> myErrors;
    std::unique_ptr<KG_Factory> myFactory;
    std::unique_ptr<KG_Manager> myManager;
    // A handler that belongs to the test and not to the player, used to occupy a page before the
    // player's own set-up gets to it.
    std::unique_ptr<KG_Handler> myForeignHandler;
    // The player finds the filter through ZA3D_WarFilter::GetInstance, not through this member.
    // Tests that create none show what happens without a filter.
    std::unique_ptr<ZA3D_WarFilter> myWarFilter;
    std::unique_ptr<SYP_Player> myPlayer;
  };

  // SetUpGuis opens these pages for every player, so they have to be in the manager for it to
  // succeed. SetUpFailsWithItsTextWhenAPageIsTakenOrMissing leaves out the last one and gets a
  // failure.
  const std::vector<std::string> locStartPages = {"Combat",  "OrderPalette", "MessageBox", "Singleplayer_Timer",
                                                  "MiniMap", "Reinforcements_Menu"};
  // The end-of-match pages of the two kinds of game. A player makes handlers for one of the two
  // sets, and does so whether or not the pages themselves are in the manager.
  const std::vector<std::string> locMultiplayerPages = {"GameEnd", "GameEndCameraFreedom", "SaveReplay"};
  const std::vector<std::string> locSinglePlayerPages = {"MissionEnd", "MissionEnd_Objectives", "MissionEnd_Stats"};

  // A handler that does nothing but hold a page: it accepts opening and closing, and returns false
  // for events so they count as not handled.
  class FixedHandler : public KG_Handler
  {
  public:
    FixedHandler(KG_Manager* aManager, const char* aName) : KG_Handler(aManager, aName) {}
    bool Activate() override { return true; }
    bool Deactivate() override { return true; }
    bool HandleEvent(KG_Event*) override { return false; }
  };
}

// ---- GUI set-up --------------------------------------------------------------------------------

TEST_F(PlayerGuiTest, EachGameKindMakesItsOwnGameEndPagesAndStartsWithTheSixStartPages)
{
  struct Case
  {
    bool myMultiplayerFlag;
    const std::vector<std::string>* myMade;
    const std::vector<std::string>* myNotMade;
    bool myStartPagesActiveFlag;  // a multiplayer client starts as a spectator: the pages close again
  };
  const Case locCases[] = {{true, &locMultiplayerPages, &locSinglePlayerPages, false},
                           {false, &locSinglePlayerPages, &locMultiplayerPages, true}};
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.myMultiplayerFlag ? "multiplayer" : "single player");
    // The old player has to go while its manager is still alive, because its teardown removes its
    // handlers from that manager. The next line destroys the manager.
    myPlayer.reset();
    myManager = std::make_unique<KG_Manager>(myFactory.get());
    AddPages(locStartPages);
    ASSERT_NE(Create(c.myMultiplayerFlag), nullptr);
    ASSERT_TRUE(myPlayer->SetUpGuis());
    for (const std::string& p : *c.myMade)
      EXPECT_NE(myManager->GetHandler(int(KC_Adler32Hash(p.c_str()))), nullptr) << p;
    for (const std::string& p : *c.myNotMade)
      EXPECT_EQ(myManager->GetHandler(int(KC_Adler32Hash(p.c_str()))), nullptr) << p;
    // 3 pages made with the player, 2 before the game-end set, its 3, then 33.
    EXPECT_EQ(myPlayer->GetNumGuiHandlers(), 41);
    // A sample from the whole list of handlers. Just the six start pages were added, so most of
    // these handlers exist without a page in the manager.
    for (const char* p : {"Combat", "ReplayControl", "BenchmarkResults", "MatchMode_AssaultRound2", "GameEvents"})
      EXPECT_NE(myPlayer->GetGuiHandler(p), nullptr) << p;
    for (const std::string& p : locStartPages)
      EXPECT_EQ(Active(p.c_str()), c.myStartPagesActiveFlag) << p;
    // The HUD's objective arrows keep to the combat page's arrow area.
    EXPECT_EQ(SYP_UIHandler::ourServices.myCombatViewRect, &SYP_CombatGuiHandler::GetCombatViewRect);
    // A second set-up replaces the handlers rather than doubling them.
    ASSERT_TRUE(myPlayer->SetUpGuis());
    EXPECT_EQ(myPlayer->GetNumGuiHandlers(), 41);
  }
  // The player's teardown takes its handlers off the manager, and the
  // HUD's view off the combat page.
  myPlayer.reset();
  // The manager outlives the player here, which is what makes it possible to ask it whether any
  // handler was left behind.
  EXPECT_EQ(myManager->GetHandler(int(KC_Adler32Hash("Combat"))), nullptr);
  EXPECT_EQ(SYP_UIHandler::ourServices.myCombatViewRect, nullptr);
}

// A single-player match starts behind the front end's black screen, which
// the game's fade-in takes away over its time; a multiplayer one has none.
TEST_F(PlayerGuiTest, ASinglePlayerMatchStartsBehindTheBlackScreenThatTheGamesFadeInTakesAway)
{
  // Stands in as the render instance without starting a renderer: the base class keeps the list of
  // fades, and that is all this test reads. The instance pointer is cleared with the object, which
  // lives on the test's stack.
  struct FrontEnd : SY3D_Render
  {
    FrontEnd() { ourInstance = this; }
    ~FrontEnd() override { ourInstance = nullptr; }
  };
  FrontEnd locFrontEnd;
  for (bool locSinglePlayerFlag : {false, true})
  {
    SCOPED_TRACE(locSinglePlayerFlag ? "single player" : "multiplayer");
    myPlayer.reset();
    // The front end is shared by both rounds of the loop, so fades left by the round before are
    // dropped before the count is checked.
    locFrontEnd.ClearFades();
    myManager = std::make_unique<KG_Manager>(myFactory.get());
    AddPages(locStartPages);
    // The player's multiplayer flag and the game's own answer are two separate settings; they are
    // kept in agreement here, as they would be in a real match.
    myRecordingGame.SetSinglePlayer(locSinglePlayerFlag);
    ASSERT_NE(Create(!locSinglePlayerFlag), nullptr);
    ASSERT_TRUE(myPlayer->SetUpGuis());
    ASSERT_EQ(locFrontEnd.GetNumFades(), locSinglePlayerFlag ? 1 : 0);
    // The black screen is already there after SetUpGuis. This call adds no fade of its own: it
    // turns the waiting one into a fade-out that lasts the given 2 seconds, and with none waiting,
    // as in multiplayer, it leaves the list empty.
    myPlayer->FadeInGame(2.0f);
    if (!locSinglePlayerFlag)
    {
      EXPECT_EQ(locFrontEnd.GetNumFades(), 0);
      continue;
    }
    const SY3D_Render::Fade& f = locFrontEnd.GetFade(0);
    EXPECT_EQ((uint32_t)f.myId, 0xABBAABBAu);
    EXPECT_EQ(f.myColor, 0x0A0A10u);
    EXPECT_EQ(f.myLayer, 1);
    EXPECT_EQ(f.myState, 2) << "fading out";
    EXPECT_EQ(f.myFadeOutTime, 2.0f);
  }
  // Ended here and not in TearDown, because the front end goes out of scope with the test body,
  // before TearDown runs.
  myPlayer.reset();
  myRecordingGame.SetSinglePlayer(false);
}

// The "MegaMap" filter page edits the player's strategic map whether the map
// is made before or after the pages, and the minimap's button opens and
// closes that map.
TEST_F(PlayerGuiTest, TheMegaMapPageEditsThePlayersMapAndTheMiniMapButtonTogglesIt)
{
  // HOME is replaced before KC_SystemPaths::Init and both are put back, in the same order, at the
  // end. The process-wide paths are thus set up again for the tests that follow.
  ZavTempDir locHome;
  // getenv returns null when the variable is not set, which std::string cannot take; the next line
  // turns that into an empty string.
  const char* h = getenv("HOME");
  const std::string locOldHome = h ? h : "";
  setenv("HOME", locHome.Path().c_str(), 1);
  KC_SystemPaths::Init("ZavTest", "Zav Test");
  AddPages(locStartPages);
  AddPages({"MegaMap"});
  ASSERT_NE(Create(false), nullptr);
  ASSERT_TRUE(myPlayer->SetUpGuis());
  auto* locPage = dynamic_cast<ZAVP_MegaMapHandler*>(myPlayer->GetGuiHandler("MegaMap"));
  ASSERT_NE(locPage, nullptr);
  EXPECT_EQ(locPage->GetMegaMap(), nullptr) << "no map yet";
  // Nothing is passed to the page here. The page learns of the map anyway, since creating the map
  // also hands it to a page handler that already exists.
  ZAVP_MegaMap* locMap = SYP_PlayerMegaMap::Create(*myPlayer, ZAVP_Root::ourUIHandler);
  ASSERT_NE(locMap, nullptr);
  EXPECT_EQ(locPage->GetMegaMap(), locMap);
  // Pages made again after the map get it at once.
  ASSERT_TRUE(myPlayer->SetUpGuis());
  locPage = dynamic_cast<ZAVP_MegaMapHandler*>(myPlayer->GetGuiHandler("MegaMap"));
  ASSERT_NE(locPage, nullptr);
  EXPECT_EQ(locPage->GetMegaMap(), locMap);

  // The services are static. They are saved, blanked and then filled by the call under test, so a
  // toggle found afterwards must come from FillServices and not from an earlier test.
  const ZAVP_MiniMapHandler::Services locOldServices = ZAVP_MiniMapHandler::ourServices;
  ZAVP_MiniMapHandler::ourServices = ZAVP_MiniMapHandler::Services();
  SYP_PlayerMiniMap::FillServices(false);
  ASSERT_NE(ZAVP_MiniMapHandler::ourServices.myToggleMegaMap, nullptr);
  ZAVP_MiniMapHandler::ourServices.myToggleMegaMap();
  // The one press has to change three things together: the map is drawn, it counts as opened by
  // the user, and the HUD controller knows that it is open.
  EXPECT_TRUE(locMap->IsEnabled());
  EXPECT_TRUE(locMap->IsUserOpened());
  EXPECT_TRUE(ZAVP_Root::ourUIHandler->IsMegaMapOpen());
  // The RTS camera, made after the map, moves into its strategic view: a
  // press during the move is waited out.
  ZAVP_MiniMapHandler::ourServices.myToggleMegaMap();
  EXPECT_TRUE(locMap->IsEnabled()) << "the camera is still moving";
  // The clock is moved by hand and its old value restored below, because KI_Time's current time is
  // shared by the whole process.
  const float locOldTime = KI_Time::ourCurrentTime;
  // One second is enough for the camera to finish its move, after which the same press that was
  // waited out before closes the map.
  KI_Time::ourCurrentTime += 1.0f;
  ZAVP_MiniMapHandler::ourServices.myToggleMegaMap();
  EXPECT_FALSE(locMap->IsEnabled());
  EXPECT_FALSE(ZAVP_Root::ourUIHandler->IsMegaMapOpen());
  KI_Time::ourCurrentTime += 1.0f;
  // While a drop zone is chosen the button leaves the map alone.
  if (locMap->OpenForDropZone(false))
  {
    ZAVP_MiniMapHandler::ourServices.myToggleMegaMap();
    EXPECT_TRUE(locMap->IsEnabled());
    locMap->CloseDropZoneMode(false, true);
  }
  // Clears the toggle again. The saved services are restored after the check, in that order,
  // because restoring first would hide whether the clearing worked.
  SYP_PlayerMiniMap::EmptyServices();
  KI_Time::ourCurrentTime = locOldTime;
  EXPECT_EQ(ZAVP_MiniMapHandler::ourServices.myToggleMegaMap, nullptr);
  ZAVP_MiniMapHandler::ourServices = locOldServices;

  // The map was made with a reference to the player, so it is released while the player still
  // exists. The page must drop its pointer at the same time.
  SYP_PlayerMegaMap::Release();
  EXPECT_EQ(locPage->GetMegaMap(), nullptr);
  myPlayer.reset();
  setenv("HOME", locOldHome.c_str(), 1);
  KC_SystemPaths::Init("ZavTest", "Zav Test");
}

TEST_F(PlayerGuiTest, TheGameEventsPageGetsTheEventsOutputAndTheScreenMessagesWithoutAHook)
{
  AddPages(locStartPages);
  AddPages({"GameEvents"});
  KG_Gui* g = myManager->GetGui(int(KC_Adler32Hash("GameEvents")));
  // These have to be labels, not plain widgets: the test reads the message box back as a
  // KG_TextLabel. They are added before SetUpGuis, when the page's handler is made.
  for (const char* l : {"myText_MessageVote", "myText_MessageOutputSystem", "myText_MessageOutputGame",
                        "myText_MessageOutputChat", "myExtendedGameText", "myText_Teambalance", "myText_OutgoingVOIP",
                        "myText_IncomingVOIP0", "myText_IncomingVOIP1", "myText_IncomingVOIP2"})
    g->AddWidget(new KG_TextLabel(g, int(KC_Adler32Hash(l))));
  for (const char* w : {"myPlate_OutgoingVOIP", "myPlate_IncomingVOIP0", "myPlate_IncomingVOIP1", "myPlate_IncomingVOIP2"})
    AddWidget("GameEvents", w);
  // The script events' and POL lines' widgets.
  for (const char* b : {"myButton_ScriptEvent0", "myButton_ScriptEvent1", "myButton_ScriptEvent2",
                        "myButton_ScriptEvent3", "myButton_POL0", "myButton_POL1", "myButton_POL2"})
    g->AddWidget(new KG_Button(g, int(KC_Adler32Hash(b))));
  for (const char* l : {"myText_ScriptEvent0", "myText_ScriptEvent1", "myText_ScriptEvent2", "myText_ScriptEvent3",
                        "myText_POL0", "myText_POL1", "myText_POL2"})
    g->AddWidget(new KG_TextLabel(g, int(KC_Adler32Hash(l))));
  for (const char* w : {"myPlate_ScriptEventButtonStartPos", "myPlate_ScriptEventLabelStartPos"})
    AddWidget("GameEvents", w);
  ASSERT_NE(Create(true), nullptr);
  ASSERT_TRUE(myPlayer->SetUpGuis());
  auto* locEvents = dynamic_cast<ZAVP_GameEventsHandler*>(myPlayer->GetGuiHandler("GameEvents"));
  ASSERT_NE(locEvents, nullptr);
  // The handler announces itself in a static, through which code without a player pointer posts
  // its messages. It must be null again once the player has gone, as the last line checks.
  EXPECT_EQ(ZAVP_GameEventsHandler::ourLocalHandler, locEvents);
  // The notices' clicks reach the player: replays (the client mode) run
  // nothing and never call the server; a request or command point that is
  // not there is not focused.
  {
    // A reference to the static link, so it shows what SetUpGuis put there. Its functions take no
    // player argument.
    ZAVP_GameEventsHandler::ScriptLink& l = ZAVP_GameEventsHandler::ourScriptLink;
    ASSERT_TRUE(l.myFocusRequest && l.myFocusCommandPoint && l.myGetCursor && l.myIsReplayPlayback &&
                l.myMayCallServer);
    // The fixture does not set ZAVP_Root::ourPlayer, so it is set for the calls through the link
    // and cleared again before the player ends.
    ZAVP_Root::ourPlayer = myPlayer.get();
    for (bool locReplay : {false, true})
    {
      ZAVP_Root::ourClientModeFlag = locReplay;
      EXPECT_EQ(l.myIsReplayPlayback(), locReplay);
      EXPECT_EQ(l.myMayCallServer(), !locReplay);
    }
    ZAVP_Root::ourClientModeFlag = false;
    float x = -1.0f, y = -1.0f;
    // The answer has to agree with whether the player owns a cursor at all. The test asks the
    // player instead of assuming one, since this fixture runs without a HUD controller in the
    // player.
    EXPECT_EQ(l.myGetCursor(x, y), myPlayer->GetCursor() != nullptr);
    EXPECT_FALSE(myPlayer->FocusRequest(5));
    EXPECT_FALSE(myPlayer->FocusCommandPoint(5));
    // The same missing request and command point as above, now through the link. There is no
    // result to check: the calls just have to return.
    l.myFocusRequest(5);
    l.myFocusCommandPoint(5);
    ZAVP_Root::ourPlayer = nullptr;
  }
  ASSERT_TRUE(myManager->ActivateGui(int(KC_Adler32Hash("GameEvents")), KG_NOTAGUI));
  KG_TextLabel* locSystem = dynamic_cast<KG_TextLabel*>(g->GetBaseWidget("myText_MessageOutputSystem", false));
  ASSERT_NE(locSystem, nullptr);

  // The hook, when set, takes the message in place of the page.
  myPlayer->PostClientMessage("hooked", false);
  EXPECT_EQ(Seen::Count("screen 0 10 hooked"), 1);
  EXPECT_EQ(locEvents->GetLineCount(ZAVP_GameEventsHandler::BOX_SYSTEM), 0);
  // With the hook gone the message takes the player's own way to the page. "hooked" must not have
  // reached the page earlier, so exactly one line is expected after "hello".
  SYP_Player::ourHooks.myPostScreenMessage = nullptr;
  myPlayer->PostClientMessage("hello", false);
  ASSERT_EQ(locEvents->GetLineCount(ZAVP_GameEventsHandler::BOX_SYSTEM), 1);
  KC_Str<KC_LocChar> locExpected;
  locExpected = "hello";
  EXPECT_TRUE(KC_Str<KC_LocChar>(locSystem->GetRowText(0)) == locExpected);
  // The HUD controller's messages reach the same output.
  const KC_Str<KC_LocChar> locHud(u"hud");
  // Type 8 lands in the box for game messages, while the player's client message went to the
  // system box. The two counts are therefore checked on different boxes.
  ZAVP_GameEventsHandler::PostToLocalPlayer(locHud.GetString(), 8, 10.0f);
  EXPECT_EQ(locEvents->GetLineCount(ZAVP_GameEventsHandler::BOX_GAME), 1);
  myPlayer.reset();
  EXPECT_EQ(ZAVP_GameEventsHandler::ourLocalHandler, nullptr);
}

// Three ways for SetUpGuis to fail, at different depths: before anything is made, while one
// handler takes its page, and when the start pages are opened at the end. The last two log
// different texts, which lets a maintainer tell them apart.
TEST_F(PlayerGuiTest, SetUpFailsWithItsTextWhenAPageIsTakenOrMissing)
{
  // No HUD controller: nothing is made.
  AddPages(locStartPages);
  ASSERT_NE(Create(false), nullptr);
  // Without the HUD controller the call returns before the first handler is made, so the count
  // stays 0 and there is nothing to undo. The controller is put back for the cases that follow.
  ZAVP_Root::ourUIHandler = nullptr;
  EXPECT_FALSE(myPlayer->SetUpGuis());
  EXPECT_EQ(myPlayer->GetNumGuiHandlers(), 0);
  ZAVP_Root::ourUIHandler = &myUIHandler;

  // The mini map's page is driven by someone else already.
  myForeignHandler = std::make_unique<FixedHandler>(myManager.get(), "MiniMap");
  EXPECT_FALSE(myPlayer->SetUpGuis());
  EXPECT_EQ(ErrorsContaining("Failed to init minimap gui."), 1);
  // A failed set-up must leave the other handler in charge of the page and not push it off.
  EXPECT_EQ(myManager->GetHandler(int(KC_Adler32Hash("MiniMap"))), myForeignHandler.get());
  myForeignHandler.reset();

  // A start page missing from the GUI data.
  myPlayer.reset();
  // A new manager, because pages added to the old one cannot be taken out again here; the player
  // was ended just before for the same reason as elsewhere, its handlers being on the old manager.
  myManager = std::make_unique<KG_Manager>(myFactory.get());
  AddPages({"Combat", "OrderPalette", "MessageBox", "Singleplayer_Timer", "MiniMap"});
  ASSERT_NE(Create(false), nullptr);
  EXPECT_FALSE(myPlayer->SetUpGuis());
  EXPECT_EQ(ErrorsContaining("InitGuis failed."), 1);
}

// The game's timer call reaches the objective clocks of the single-player
// page; without that page there is nothing to show it.
TEST_F(PlayerGuiTest, TheTimerCallStartsTheObjectiveClock)
{
  AddPages(locStartPages);
  ASSERT_NE(Create(false), nullptr);
  // Before SetUpGuis there is no handler for the clock page, so the call returns false instead of
  // failing hard.
  EXPECT_FALSE(myPlayer->ShowTimer(0, "Escape", 45.0f));
  ASSERT_TRUE(myPlayer->SetUpGuis());
  auto* locTimers = dynamic_cast<SYP_ObjectiveTimerHandler*>(myPlayer->GetGuiHandler("Singleplayer_Timer"));
  ASSERT_NE(locTimers, nullptr);
  myRecordingGame.SetSinglePlayer(true);
  const float locNow = KI_Time::ourCurrentTime;
  EXPECT_TRUE(myPlayer->ShowTimer(1, "Escape", 45.0f));
  // The clock stores the moment it ends, not the time left: the current time plus the 45 seconds
  // given.
  EXPECT_FLOAT_EQ(locTimers->GetEndTime(1), locNow + 45.0f);
  const std::u16string locEscape = u"Escape";
  // No text for this identifier comes from the fixture's mission, so the header is the identifier
  // itself.
  EXPECT_EQ(std::u16string(locTimers->GetHeader(1)), locEscape);
  // An end time of -1 belongs to a clock that is not running. The call named clock 1, so clock 0
  // must not have been touched.
  EXPECT_EQ(locTimers->GetEndTime(0), -1.0f);
}

// The report page needs the command line option, a type file and its widgets. The test first
// leaves out the type file, so the set-up fails, then supplies everything to the same player and
// sets up again. A failed SetUpGuis can thus be repeated.
TEST_F(PlayerGuiTest, TheCameraReportsPageHasItsOwnHandlerWhoseFailureFailsTheSetUp)
{
  // Stands in for the game's data: one path for the map's metadata file, whose folder decides
  // where the reports are written, and one for the report types.
  struct Services : ZAVP_CamPosDebugInfoHandler::Services
  {
    KC_String GetMetaDataFile() override { return KC_String(myMetaDataFile.c_str()); }
    KC_String GetGameDataText(const char* aName) override
    {
      // Just the one name the handler needs gets a path; any other name gets an empty text.
      return KC_String(std::string(aName) == "myCamPosDebugInfoVelmtypeFile" ? myTypeFile.c_str() : "");
    }
    std::string myTypeFile;
    std::string myMetaDataFile;
  } locServices;
  locServices.myTypeFile = myDir.File("campos.velmtype");
  locServices.myMetaDataFile = myDir.File("maps/Demo/metadata/grounded.zek");
  // A static pointer to an object on this test's stack. It is cleared in the last line, after the
  // player has ended, because the player's end still writes the report through these services.
  ZAVP_CamPosDebugInfoHandler::ourServices = &locServices;
  KC_CommandLine::Destroy();
  ASSERT_TRUE(KC_CommandLine::Create("zav -camposdebuginfo"));
  AddPages(locStartPages);
  ASSERT_NE(Create(false), nullptr);
  // The option without the report types: no handler, no set-up.
  EXPECT_FALSE(myPlayer->SetUpGuis());
  EXPECT_EQ(ErrorsContaining("Failed to open camera debug info velmtype file"), 1);
  ASSERT_TRUE(SycoWriteTextFile(locServices.myTypeFile,
                                "CLASS V\n{\n\tDECIMAL myX 0\n\tDECIMAL myY 0\n\tDECIMAL myZ 0\n}\n"
                                "CLASS O\n{\n\tDECIMAL x 0\n\tDECIMAL z 0\n}\n"
                                "CLASS CameraPosDebugInfo\n{\n\tV myPos\n\tO myOri\n\tTEXT myDescription\n"
                                "\tNUMBER myConsideredToBeFixedFlag 0\n}\n"
                                "SCRIPTCLASS CameraPosDebugInfoList\n{\n\tCameraPosDebugInfo\n}\n"));
  // The page with its fifteen widgets.
  AddPages({"CamPosDebugInfo"});
  // The widget class follows from the name's prefix in the chain below: lists, labels and check
  // boxes by theirs, everything else a button.
  for (const char* n : {"myTextList_Comment", "myTextLabel_ReportNr", "myCheckBox_Fixed", "myCheckBox_ShowFixed",
                        "myCheckBox_ShowPending", "myButton_GotoFirst", "myButton_GotoPrev", "myButton_GotoNext",
                        "myButton_GotoLast", "myButton_New", "myButton_Close", "myButton_ConfirmFixed",
                        "myButton_Upload", "myButton_Download", "myButton_OperationFailed"})
  {
    KG_Gui* g = myManager->GetGui(int(KC_Adler32Hash("CamPosDebugInfo")));
    const int locId = int(KC_Adler32Hash(n));
    const std::string locName = n;
    // The casts give all branches of the conditional one common pointer type; two different
    // derived pointer types would not compile.
    KG_Widget* w = locName.rfind("myTextList", 0) == 0    ? (KG_Widget*)new KG_TextList(g, locId)
                   : locName.rfind("myTextLabel", 0) == 0 ? (KG_Widget*)new KG_TextLabel(g, locId)
                   : locName.rfind("myCheckBox", 0) == 0  ? (KG_Widget*)new KG_CheckBox(g, locId)
                                                          : (KG_Widget*)new KG_Button(g, locId);
    g->AddWidget(w);
  }
  ASSERT_TRUE(myPlayer->SetUpGuis());
  auto* locReports = dynamic_cast<ZAVP_CamPosDebugInfoHandler*>(myPlayer->GetGuiHandler("CamPosDebugInfo"));
  ASSERT_NE(locReports, nullptr);
  // The count is the same as in the test without the option: a page with its own handler does not
  // add one to the list.
  EXPECT_EQ(myPlayer->GetNumGuiHandlers(), 41);
  // A new report opens the page with its comment in hand: the player's own
  // keys rest until the page closes.
  EXPECT_FALSE(myPlayer->IsEditingCameraReport());
  // Adding a report opens the page as a side effect. It is this open page that the player's check
  // reads, so closing it through the manager is enough to release the keys.
  locReports->AddReport();
  EXPECT_TRUE(myPlayer->IsEditingCameraReport());
  ASSERT_TRUE(myManager->DeactivateGui(int(KC_Adler32Hash("CamPosDebugInfo"))));
  EXPECT_FALSE(myPlayer->IsEditingCameraReport());
  // The player's end writes the report beside the map.
  myPlayer.reset();
  // The file is named after the list type and lies in the folder of the metadata file. It appears
  // only when the player ends, so the player must go before this check.
  EXPECT_TRUE(std::filesystem::exists(myDir.File("maps/Demo/metadata/CameraPosDebugInfo.velm")));
  ZAVP_CamPosDebugInfoHandler::ourServices = nullptr;
}

// The stored values go in through the profile before the debug tools are made, and each change
// comes back out as the full block of 57 values.
TEST_F(PlayerGuiTest, TheDebugMenuKeepsItsTogglesInThePlayersProfile)
{
  KC_CommandLine::Destroy();
  ASSERT_TRUE(KC_CommandLine::Create("zav -dev"));
  // A profile from an earlier game: "3D/2D Sound Usage" (28) on and the map
  // mode (31) at 5, which never comes back.
  SYCO_Profile locProfile(nullptr);
  // Starts as all zeros; two toggles and one mode are then set. The mode must not survive, which
  // shows that the menu filters what it loads and does not just copy the block.
  int locStored[57] = {};
  locStored[27] = locStored[28] = 1;
  locStored[31] = 5;
  locProfile.SetDebugViewFlags(locStored);
  // Marks the block as one that really came from storage.
  locProfile.myDebugViewFlagsLoadedFlag = true;
  ASSERT_NE(Create(false), nullptr);
  // The profile has to be known before CreateDebugTools, which is when the menu takes over the
  // stored values.
  myPlayer->SetProfile(&locProfile);
  ASSERT_TRUE(myPlayer->CreateDebugTools());
  SYP_DebugMenu* locMenu = myPlayer->GetDebugMenu();
  ASSERT_NE(locMenu, nullptr);
  EXPECT_TRUE(locMenu->IsOn(28));
  EXPECT_EQ(locMenu->GetValue(31), 0);
  EXPECT_FALSE(locMenu->IsOn(0));
  // A change in play goes back into the profile, the whole block.
  EXPECT_STREQ(locMenu->RunCommand("Effects"), "");
  EXPECT_EQ(locProfile.GetDebugViewFlags()[0], 1);
  EXPECT_EQ(locProfile.GetDebugViewFlags()[28], 1);
  // Writing the block back also replaces the stored mode 5 with the 0 the menu is using.
  EXPECT_EQ(locProfile.GetDebugViewFlags()[31], 0);
  // The player was given a pointer to the profile, which is local to this test, so the player has
  // to go first.
  myPlayer.reset();
}

// The menu's choice does not reach the drawers by itself: UpdateMapDrawers carries it over, so
// each Toggle is followed by that call before the mode is read.
TEST_F(PlayerGuiTest, WithDevTheMapDrawersFollowTheDebugMenusMode)
{
  KC_CommandLine::Destroy();
  ASSERT_TRUE(KC_CommandLine::Create("zav -dev"));
  ASSERT_NE(Create(false), nullptr);
  ASSERT_TRUE(myPlayer->CreateDebugTools());
  ASSERT_NE(myPlayer->GetDebugMenu(), nullptr);
  SYP_MapDrawerContainer* locDrawers = myPlayer->GetMapDrawers();
  ASSERT_NE(locDrawers, nullptr);
  EXPECT_EQ(locDrawers->GetMode(), 0);
  // "Forest" of the menu's path-finding choices: the forest outline.
  myPlayer->GetDebugMenu()->Toggle(40);
  myPlayer->UpdateMapDrawers();
  EXPECT_EQ(locDrawers->GetMode(), SYP_MapDrawerContainer::MODE_FOREST_OUTLINE);
  // No "map.tga" beside the map: the colour map's mode falls back to 0.
  myPlayer->GetDebugMenu()->Toggle(36);
  myPlayer->UpdateMapDrawers();
  EXPECT_EQ(locDrawers->GetMode(), 0);
  // Drawing with no renderer and no drawer draws nothing and does not fail.
  myPlayer->DrawDebugTools();
  myPlayer.reset();
  // Without "dev": none.
  KC_CommandLine::Destroy();
  ASSERT_TRUE(KC_CommandLine::Create("zav"));
  ASSERT_NE(Create(false), nullptr);
  // Leaving out the option is no failure: the call returns true and there are just no tools to
  // find.
  ASSERT_TRUE(myPlayer->CreateDebugTools());
  EXPECT_EQ(myPlayer->GetMapDrawers(), nullptr);
}

namespace
{
  // A building type with a box and a model name.
  class DebugBuildingType : public ZAVO_BuildingType
  {
  public:
    // The box reaches 1, 2 and 3 units from its centre along x, y and z. The type and the
    // collision object get the same half extents, so what is drawn can be traced to one set of
    // numbers.
    DebugBuildingType() : ZAVO_BuildingType(2468)
    {
      myHealth = 100;
      // Spelt with capitals on purpose: the test expects the name in lower case when it is drawn.
      myVisualModel = "Houses/Mill.krb";
      myHalfExtents = KC_Vector3f(1.0f, 2.0f, 3.0f);
      SetCollisionObject(new ZAVO_CollisionObject_AABB(KC_Vector3f(0.0f, 0.0f, 0.0f), myHalfExtents, 1));
    }
  };
  // Keeps the texts and ignores markers and circles, so the test counts names alone. The boxes do
  // not pass through it; they go to the renderer as debug lines.
  struct DebugNames : SYP_UnitDebugDrawer
  {
    void DrawMarker(const KC_Vector3f&, float, uint32_t) override {}
    void DrawCircle(const KC_Vector3f&, float, uint32_t) override {}
    void DrawText(const KC_Vector3f&, const char* aText, uint32_t) override { myTexts.push_back(aText); }
    std::vector<std::string> myTexts;
  };
}

// The debug menu's "Buildings" toggle draws the buildings' collision boxes
// (twelve edges), its "More Info" the names of their models.
TEST_F(PlayerGuiTest, TheBuildingTogglesDrawTheBoxesAndTheModelNames)
{
  KC_CommandLine::Destroy();
  ASSERT_TRUE(KC_CommandLine::Create("zav -dev"));
  ASSERT_NE(Create(false), nullptr);
  ASSERT_TRUE(myPlayer->CreateDebugTools());
  SYP_DebugMenu* locMenu = myPlayer->GetDebugMenu();
  ASSERT_NE(locMenu, nullptr);
  // The debug menu's toggles are tested with drawing switched on for the player as a whole.
  myPlayer->SetDebugDraw(true);
  // The renderer takes the debug lines: the test renderer when no other runs.
  std::unique_ptr<KR_TestEnvironment> locEnvironment;
  // An earlier test may have left a renderer running. One is made only when there is none, and the
  // unique_ptr then ends just the renderer made here.
  if (!KR_Render::GetInstance())
    locEnvironment = std::make_unique<KR_TestEnvironment>();
  KR_Render* locRender = KR_Render::GetInstance();
  ASSERT_NE(locRender, nullptr);
  // Local to the test and pointed to by the creation record, so the player, which holds the
  // building, is ended before this goes out of scope.
  DebugBuildingType locType;
  SYP_BuildingContainer::CreationRecord r{&locType, 12, "mill", KC_Vector3f(100.0f, 0.0f, 100.0f),
                                          KC_Vector3f(0.0f, 0.0f, 0.0f), 1.0f};
  ASSERT_TRUE(myPlayer->GetBuildingContainer().CreateBuilding2(r));
  DebugNames locNames;
  // A static pointer to a local object; it is set back to null before the test ends.
  SYP_UnitServices::ourDebugDrawer = &locNames;
  struct Row
  {
    bool myBuildings, myInfo;
    // A box has twelve edges and each is a line with two ends, which makes 24 vertices.
    int myLineVertices;
    size_t myNames;
  };
  // Both off again at the end: the menu keeps its values for the next player.
  const Row locRows[] = {{false, false, 0, 0}, {true, false, 24, 0}, {false, true, 0, 1}, {true, true, 24, 1},
                         {false, false, 0, 0}};
  for (const Row& w : locRows)
  {
    // The menu offers a toggle and no setter, so it is flipped only when it differs from what the
    // row asks for. The ASSERTs below then confirm the state before anything is drawn.
    if (locMenu->IsOn(SYP_DebugMenu::TOGGLE_BUILDINGS) != w.myBuildings)
      locMenu->Toggle(SYP_DebugMenu::TOGGLE_BUILDINGS);
    if (locMenu->IsOn(SYP_DebugMenu::TOGGLE_BUILDING_INFO) != w.myInfo)
      locMenu->Toggle(SYP_DebugMenu::TOGGLE_BUILDING_INFO);
    ASSERT_EQ(locMenu->IsOn(SYP_DebugMenu::TOGGLE_BUILDINGS), w.myBuildings);
    ASSERT_EQ(locMenu->IsOn(SYP_DebugMenu::TOGGLE_BUILDING_INFO), w.myInfo);
    locNames.myTexts.clear();
    // The renderer keeps its queue from one draw to the next, so the test compares the growth of
    // the count and not the count itself.
    const int locBefore = locRender->GetQueuedDebugLineVertexCount();
    myPlayer->DrawDebugTools();
    EXPECT_EQ(locRender->GetQueuedDebugLineVertexCount() - locBefore, w.myLineVertices) << w.myBuildings << w.myInfo;
    ASSERT_EQ(locNames.myTexts.size(), w.myNames) << w.myBuildings << w.myInfo;
    if (w.myNames) {
      // The model was given as "Houses/Mill.krb"; the name arrives in lower case.
      EXPECT_EQ(locNames.myTexts[0], "houses/mill.krb");
    }
  }
  SYP_UnitServices::ourDebugDrawer = nullptr;
  myPlayer.reset();
}

// Runs the same steps with a texture that exists and one that does not. Each round needs its own
// game directory, since the name of the texture is part of the game data, so the round also ends
// its player and its directory.
TEST_F(PlayerGuiTest, TheMapDrawersTakeTheForestBorderSurfaceOfTheGameData)
{
  // The recording renderer, and the texture beside the game data.
  sycotest::WorkingFolder locHere(myDir.Path());
  ASSERT_TRUE(KC_ImageFactory::Create());
  auto locRender = std::make_unique<KR_TestEnvironment>();
  // Four by two pixels, hence eight values. The width of 4 is what the check further down uses to
  // tell that this very file was read.
  ASSERT_TRUE(KR_WriteTga(myDir.File("forestedge.tga"), 4, 2, 32, std::vector<uint32_t>(8, 0x80FFFFFFu)));
  KC_CommandLine::Destroy();
  ASSERT_TRUE(KC_CommandLine::Create("zav -dev"));
  for (const char* locTexture : {"forestedge.tga", "nosuchedge.tga"})
  {
    SCOPED_TRACE(locTexture);
    ASSERT_FALSE(SYCO_Directory::Exists());
    sycotest::CopyTypes(myDir.Path());
    const std::string locGameData = sycotest::MakeGameData(
      myDir.Path(), std::string("\tmyForestBorder\n\t{\n\t\tmyTexture ") + locTexture + "\n\t}\n");
    ASSERT_FALSE(locGameData.empty());
    ASSERT_TRUE(SYCO_Directory::Create(locGameData.c_str()));
    // Raised right after the directory is made, so TearDown cleans up when an ASSERT ends the test
    // early; lowered at the end of the round, after the directory has been destroyed here.
    myOwnDirectoryFlag = true;
    sycotest::LogCapture locLog;
    ASSERT_NE(Create(false), nullptr);
    ASSERT_TRUE(myPlayer->CreateDebugTools());
    SYP_MapDrawerContainer* locDrawers = myPlayer->GetMapDrawers();
    ASSERT_NE(locDrawers, nullptr);
    KR_SurfaceInstance* locSurface = locDrawers->GetForestBorderSurface();
    // The first letter tells the two names apart: "forestedge.tga" exists, "nosuchedge.tga" does
    // not.
    if (locTexture[0] == 'f')
    {
      ASSERT_NE(locSurface, nullptr);
      EXPECT_EQ(KR_TestGetSurface(locSurface)->mySurfaceName, "INTERNAL_ALPHA");
      // Asking for the texture by name returns the one already loaded, which lets the pointers be
      // compared. The request takes a reference of its own, so it is released below; without that
      // the count of textures at the end would not be 0.
      KR_Texture* locLoaded = KR_Texture::GetTexture(locTexture, 0, 0, nullptr);
      ASSERT_NE(locLoaded, nullptr);
      EXPECT_EQ(KR_TestGetSurface(locSurface)->myTexture, locLoaded);
      EXPECT_EQ(locLoaded->GetSourceWidth(), 4);
      locLoaded->Release();
      EXPECT_EQ(locLog.CountErrors("forest border"), 0);
    }
    else
    {
      // Said once; the outline is drawn without a surface.
      EXPECT_EQ(locSurface, nullptr);
      EXPECT_EQ(locLog.CountErrors("forest border texture \"nosuchedge.tga\""), 1);
    }
    // The drawers own the surface: the player's end releases it with them.
    myPlayer.reset();
    SYCO_Directory::Destroy();
    myOwnDirectoryFlag = false;
  }
  locRender.reset();
  EXPECT_EQ(KR_Texture::GetNumTextures(), 0) << "the surface's texture went with it";
  KC_ImageFactory::Destroy();
}

// The replay is checked from outside: the player writes it, the Python reader prints it, and the
// test compares the text. An error that writer and reader in the game shared would thus still be
// seen.
TEST_F(PlayerGuiTest, TheStartViewOpensTheReplaysCameraStream)
{
  // Static, because the lambda below captures nothing and returns a pointer into the string; the
  // pointer must stay good after the lambda has returned.
  static std::string locFolder;
  locFolder = myDir.File("replays");
  std::filesystem::create_directories(locFolder);
  const auto locOldFolder = SYP_DemoRecorder::ourReplayFolder;
  SYP_DemoRecorder::ourReplayFolder = [] { return locFolder.c_str(); };
  // Both hooks go in before Create, because the recorder is made with the player. The deleting one
  // is needed when the player ends, so it has to stay in place until then.
  SYP_Player::ourHooks.myCreateDemoRecorder = &SYP_DemoRecorder::CreateForPlayer;
  SYP_Player::ourHooks.myDeleteDemoRecorder = &SYP_DemoRecorder::DeleteForPlayer;
  ASSERT_NE(Create(), nullptr);
  SYP_DemoRecorder* locRecorder = myPlayer->GetDemoRecorder();
  ASSERT_NE(locRecorder, nullptr);
  myPlayer->SetStartCameraView();
  // The first replay saved into the empty folder gets the name "demo01.zavdemo", which the reader
  // is given next.
  ASSERT_TRUE(locRecorder->Save(u"Tester", nullptr));
  std::string locRead;
  ASSERT_TRUE(SycoRunPython("../../tools/replay_check.py", "read '" + locFolder + "/demo01.zavdemo'", &locRead))
    << locRead;
  // 250 back along (1, 1) / sqrt 2 and 200 up; (pitch, heading) =
  // (atan2(200, 250), pi / 4), as the reader prints them.
  EXPECT_NE(locRead.find("stream 1 events 2\n"), std::string::npos) << locRead;
  // Python: -250 * sqrt(0.5) = -176.77669..., atan2(200, 250) = 0.674740...,
  // pi / 4 = 0.785398...; the reader prints the stored single floats.
  const std::regex locPosition("CameraPosition aPosition.x=-176.7767[0-9]* aPosition.y=200.0 "
                               "aPosition.z=-176.7767[0-9]*\n");
  // The digits that a single float cannot keep exactly are left open by the patterns; the leading
  // ones must match.
  const std::regex locOrientation("CameraOrientation anOrientation.x=0.67474[0-9]* anOrientation.y=0.78539[0-9]*\n");
  EXPECT_TRUE(std::regex_search(locRead, locPosition)) << locRead;
  EXPECT_TRUE(std::regex_search(locRead, locOrientation)) << locRead;
  // The player and its recorder end while the folder function still points to this test's folder;
  // only then is the old function put back.
  myPlayer.reset();
  SYP_DemoRecorder::ourReplayFolder = locOldFolder;
}

// Drives frames by hand on a clock set to a round value, then reads the replay back and compares
// its last camera entry with where the camera really stood.
TEST_F(PlayerGuiTest, EveryFrameHandsTheCameraToTheReplay)
{
  static std::string locFolder;
  locFolder = myDir.File("replays");
  std::filesystem::create_directories(locFolder);
  const auto locOldFolder = SYP_DemoRecorder::ourReplayFolder;
  SYP_DemoRecorder::ourReplayFolder = [] { return locFolder.c_str(); };
  SYP_Player::ourHooks.myCreateDemoRecorder = &SYP_DemoRecorder::CreateForPlayer;
  SYP_Player::ourHooks.myDeleteDemoRecorder = &SYP_DemoRecorder::DeleteForPlayer;
  ASSERT_NE(Create(), nullptr);
  SYP_DemoRecorder* locRecorder = myPlayer->GetDemoRecorder();
  ASSERT_NE(locRecorder, nullptr);
  const float locOldTime = KI_Time::ourCurrentTime;
  // With the clock at exactly 100 and steps of 0.25, all frame times are exact in binary, so a
  // frame that falls on the half-second limit is not lost to rounding.
  KI_Time::ourCurrentTime = 100.0f;
  myPlayer->SetStartCameraView();
  // Eight frames 0.25 s apart: the camera is kept at most every 0.5 s, so
  // the frames at 0.5, 1, 1.5 and 2 s after the start view write it.
  for (int i = 1; i <= 8; ++i)
  {
    KI_Time::ourCurrentTime = 100.0f + 0.25f * (float)i;
    EXPECT_EQ(myPlayer->Update(true), 0);
  }
  KI_Time::ourCurrentTime = locOldTime;
  const int locFrames = 4;
  // Where the camera stood after the last frame, read back from the player.
  const KC_Vector3f p = myPlayer->GetCameraPosition();
  float o[2];
  myPlayer->GetCameraOrientation(o);
  ASSERT_TRUE(locRecorder->Save(u"Tester", nullptr));
  std::string locRead;
  ASSERT_TRUE(SycoRunPython("../../tools/replay_check.py", "read '" + locFolder + "/demo01.zavdemo'", &locRead))
    << locRead;
  // The start view's pair, then one pair a frame.
  EXPECT_NE(locRead.find("stream 1 events " + std::to_string(2 + 2 * locFrames) + "\n"), std::string::npos)
    << locRead;
  std::vector<std::string> locCamera;
  // Walks through the text line by line. When the last line has no line break, find returns npos
  // and the min turns that into the end of the text, so the line is still taken and the loop ends.
  for (size_t a = 0, b; a < locRead.size(); a = b + 1)
  {
    b = std::min(locRead.find('\n', a), locRead.size());
    if (locRead.compare(a, 8, "event 1 ") == 0)
      locCamera.push_back(locRead.substr(a, b - a));
  }
  // Two entries from the start view and two for each of the four kept frames: ten lines.
  ASSERT_EQ(locCamera.size(), (size_t)(2 + 2 * locFrames));
  // Entries alternate: even places hold the position and odd places the orientation that belongs
  // to it.
  for (size_t i = 0; i < locCamera.size(); ++i)
    EXPECT_NE(locCamera[i].find(i % 2 ? " CameraOrientation " : " CameraPosition "), std::string::npos)
      << locCamera[i];
  // The last pair is the camera of the last frame, (pitch, heading) in that order.
  auto locValue = [](const std::string& aLine, const std::string& aName) {
    // A missing name gives -1.0e9, so the comparison fails and prints the line, where stod on a
    // wrong place would throw. stod stops by itself at the blank after the number.
    const size_t locAt = aLine.find(aName + "=");
    return locAt == std::string::npos ? -1.0e9 : std::stod(aLine.substr(locAt + aName.size() + 1));
  };
  const std::string& locPosition = locCamera[locCamera.size() - 2];
  EXPECT_NEAR(locValue(locPosition, "aPosition.x"), p.x, 1e-3) << locPosition;
  EXPECT_NEAR(locValue(locPosition, "aPosition.y"), p.y, 1e-3) << locPosition;
  EXPECT_NEAR(locValue(locPosition, "aPosition.z"), p.z, 1e-3) << locPosition;
  // The indices are crossed because the player returns (heading, pitch) while the replay stores
  // (pitch, heading).
  EXPECT_NEAR(locValue(locCamera.back(), "anOrientation.x"), o[1], 1e-5) << locCamera.back();
  EXPECT_NEAR(locValue(locCamera.back(), "anOrientation.y"), o[0], 1e-5) << locCamera.back();
  myPlayer.reset();
  SYP_DemoRecorder::ourReplayFolder = locOldFolder;
}

// Follows one flash through its life. The colour and the status are taken when the flash begins
// and given back when it ends, whatever was done to the widget in between.
TEST_F(PlayerGuiTest, WidgetFlashesAddUpStopAndGiveTheWidgetBack)
{
  AddPages(locStartPages);
  ASSERT_NE(Create(false), nullptr);
  ASSERT_TRUE(myPlayer->SetUpGuis());
  KG_Widget* w = AddWidget("Combat", "myCounter");
  // Opaque black and status 3 are the values that must come back at the end; both differ from what
  // the flash and the test set in the meantime.
  w->SetColor(0xFF000000u);
  w->SetStatus(3);

  ASSERT_TRUE(myPlayer->FlashWidgetAny("myCounter", "Combat", 1.5f, 0xFFFFFFFFu, 0.5f));
  // A second flash while one runs adds its time: 1.5 + 2.
  myPlayer->FlashWidget(w, 2.0f, 0xFFFFFFFFu, 0.5f);
  // The second call found a flash on the same widget and extended it, so there is still one entry.
  EXPECT_EQ(myPlayer->GetNumWidgetFlashes(), 1);
  EXPECT_FLOAT_EQ(myPlayer->GetWidgetFlashRemaining(w), 3.5f);

  // 0.125 s in: remaining 3.375, |sin(3.375 pi / 0.5)| = sin(0.75 pi) = 0.7071 -> k = 180; each byte of
  // black toward white: (0 * 75 + 255 * 180) / 255 = 180 = 0xB4, alpha 255, bit 24 kept.
  myPlayer->UpdateWidgetFlashes(0.125f);
  EXPECT_EQ(w->GetColor(), 0xFFB4B4B4u);
  // Changes the status in the middle of the flash. The 3 expected below therefore shows that the
  // value from the beginning is restored and not the latest one.
  w->SetStatus(1);

  // A flash of 0 seconds ends the running one at the next step.
  myPlayer->FlashWidget(w, 0.0f, 0xFFFFFFFFu, 0.5f);
  myPlayer->UpdateWidgetFlashes(0.01f);
  // The running flash still had more than three seconds to go, so it is the call with 0 seconds
  // that ended it, not the 0.01 s step.
  EXPECT_EQ(myPlayer->GetNumWidgetFlashes(), 0);
  EXPECT_EQ(w->GetColor(), 0xFF000000u);
  EXPECT_EQ(w->GetStatus(), 3);

  // Missing pages and widgets say which.
  EXPECT_FALSE(myPlayer->FlashWidgetAny("myCounter", "NoSuchPage", 1.0f, 0, 0.5f));
  EXPECT_EQ(ErrorsContaining("Failed to find GUI handler NoSuchPage"), 1);
  EXPECT_FALSE(myPlayer->FlashWidgetAny("myNothing", "Combat", 1.0f, 0, 0.5f));
  EXPECT_EQ(ErrorsContaining("Failed to find widget myNothing in GUI handler Combat"), 1);
  // Both failed calls must leave no entry behind.
  EXPECT_EQ(myPlayer->GetNumWidgetFlashes(), 0);
}

// The event interface names a widget but no page: the combat page is meant. The call goes through
// SYCO_IPlayer, as the events of the game do, so the overload with three arguments is the one
// reached.
TEST_F(PlayerGuiTest, TheServersFlashEventFlashesTheCombatPagesWidget)
{
  AddPages(locStartPages);
  ASSERT_NE(Create(false), nullptr);
  ASSERT_TRUE(myPlayer->SetUpGuis());
  KG_Widget* w = AddWidget("Combat", "myCounter");
  SYCO_IPlayer& locEvents = *myPlayer;
  ASSERT_TRUE(locEvents.FlashWidget("myCounter", 1.5f, 0xff808000u));
  EXPECT_EQ(myPlayer->GetNumWidgetFlashes(), 1);
  EXPECT_FLOAT_EQ(myPlayer->GetWidgetFlashRemaining(w), 1.5f);
  // An unknown name and a null name are both answered with false, and the flash already running is
  // not disturbed, as the count afterwards shows.
  EXPECT_FALSE(locEvents.FlashWidget("myNothing", 1.0f, 0xff808000u));
  EXPECT_FALSE(locEvents.FlashWidget(nullptr, 1.0f, 0xff808000u));
  EXPECT_EQ(myPlayer->GetNumWidgetFlashes(), 1);
}

TEST_F(PlayerGuiTest, FlashesStepOnlyWhileTheGameRunsAndOrderButtonsFlashInPairs)
{
  AddPages(locStartPages);
  ASSERT_NE(Create(false), nullptr);
  ASSERT_TRUE(myPlayer->SetUpGuis());
  KG_Widget* locButton = AddWidget("OrderPalette", "myButton_Order7");
  KG_Widget* locPlate = AddWidget("OrderPalette", "myPlate_Order7");
  // The seam adds 4, so order 3 is looked up as number 7. Button and plate were created with that
  // number above.
  SYP_Player::ourPresentationHooks.myOrderButtonIndex = [](int anOrder) { return anOrder + 4; };
  // One call starts two flashes, on the button and on its plate, each with the full second.
  ASSERT_TRUE(myPlayer->FlashOrderButton(3, 1.0f, 0xFFFF0000u));
  EXPECT_FLOAT_EQ(myPlayer->GetWidgetFlashRemaining(locButton), 1.0f);
  EXPECT_FLOAT_EQ(myPlayer->GetWidgetFlashRemaining(locPlate), 1.0f);

  // The clock goes on during the pause but the flash must not. The remaining time is therefore
  // compared after a whole frame has run with the player paused.
  myPlayer->SetPaused(true);
  Step(0.5f);
  EXPECT_EQ(myPlayer->Update(true), 0);
  EXPECT_FLOAT_EQ(myPlayer->GetWidgetFlashRemaining(locButton), 1.0f);
  myPlayer->SetPaused(false);
  Step(0.5f);
  EXPECT_EQ(myPlayer->Update(true), 0);
  // 0.5 and 0.6 make 1.1 seconds of running time, just past the flash's one second. The step made
  // during the pause does not count towards it.
  Step(0.6f);
  EXPECT_EQ(myPlayer->Update(true), 0);
  EXPECT_EQ(myPlayer->GetNumWidgetFlashes(), 0);
  // The colour the button had before the flash, which was never set by the test, so it is the
  // widget's own default.
  EXPECT_EQ(locButton->GetColor(), 0xFFFFFFFFu);
}

// Without the seam the order palette says which button an order has: the
// entry the palette offers it on; an order without a button flashes nothing.
TEST_F(PlayerGuiTest, WithoutTheSeamThePalettesButtonOfTheOrderFlashes)
{
  AddPages(locStartPages);
  KG_Gui* g = myManager->GetGui(int(KC_Adler32Hash("OrderPalette")));
  ASSERT_NE(g, nullptr);
  // A real button this time, added before SetUpGuis, because here the palette's handler has to
  // know it.
  KG_Button* locButton = new KG_Button(g, int(KC_Adler32Hash("myButton_Order4")));
  g->AddWidget(locButton);
  KG_Widget* locPlate = AddWidget("OrderPalette", "myPlate_Order4");
  ASSERT_NE(Create(false), nullptr);
  ASSERT_TRUE(myPlayer->SetUpGuis());
  auto* locPalette = dynamic_cast<SYP_OrderPaletteHandler*>(myPlayer->GetGuiHandler("OrderPalette"));
  ASSERT_NE(locPalette, nullptr);
  ASSERT_EQ(SYP_Player::ourPresentationHooks.myOrderButtonIndex, nullptr);
  // A squad that can take order 3: the palette's fourth entry.
  SYP_OrderPaletteHandler::SquadOrders locSquad;
  // The orders are a bit mask with one bit for each order, so bit 3 stands for order 3.
  locSquad.myOrders = 1u << 3;
  // The palette works out from the squad which entry offers which order. Until it has been
  // refreshed it has nothing to answer for order 3.
  locPalette->RefreshOrderButtons(&locSquad, 1, SYP_OrderPaletteHandler::ORDER_NONE);
  ASSERT_TRUE(myPlayer->FlashOrderButton(3, 1.0f, 0xFFFF0000u));
  EXPECT_FLOAT_EQ(myPlayer->GetWidgetFlashRemaining(locButton), 1.0f);
  EXPECT_FLOAT_EQ(myPlayer->GetWidgetFlashRemaining(locPlate), 1.0f);
  EXPECT_EQ(myPlayer->GetNumWidgetFlashes(), 2);
  // Order 5 has no button on this page.
  EXPECT_FALSE(myPlayer->FlashOrderButton(5, 1.0f, 0xFFFF0000u));
  EXPECT_EQ(myPlayer->GetNumWidgetFlashes(), 2);
  // Nor has a unit type the reinforcement menu does not offer.
  EXPECT_FALSE(myPlayer->FlashBuyButton(nullptr, 1.0f, 0xFFFF0000u));
  EXPECT_EQ(myPlayer->GetNumWidgetFlashes(), 2);
}

TEST_F(PlayerGuiTest, WidgetStatusAndTheDominationBar)
{
  AddPages(locStartPages);
  ASSERT_NE(Create(false), nullptr);
  // The domination bar is the HUD's: no page is needed, not even "Combat".
  EXPECT_TRUE(myPlayer->SetWidgetStatus("DominationBar", "Combat", 1));
  EXPECT_TRUE(myPlayer->IsDominationBarShown());
  EXPECT_TRUE(myUIHandler.IsClockShown()) << "the HUD controller draws its bar";
  EXPECT_TRUE(myPlayer->SetWidgetStatus("DominationBar", "Combat", 2));
  EXPECT_FALSE(myPlayer->IsDominationBarShown());
  EXPECT_FALSE(myUIHandler.IsClockShown());
  EXPECT_TRUE(myPlayer->SetWidgetStatus("DominationBar", "Combat", 0));
  EXPECT_TRUE(myUIHandler.IsClockShown());
  // The name is not the domination bar, so a page would be needed, and before SetUpGuis there is
  // none to look in.
  EXPECT_FALSE(myPlayer->SetWidgetStatus("myTimer", "Combat", 2));

  ASSERT_TRUE(myPlayer->SetUpGuis());
  // The bar pages have their own handlers.
  EXPECT_NE(dynamic_cast<ZAVP_DominationBarHandler*>(myPlayer->GetGuiHandler("DominationBar")), nullptr);
  EXPECT_NE(dynamic_cast<ZAVP_AssultBarHandler*>(myPlayer->GetGuiHandler("AssaultBar")), nullptr);
  KG_Widget* w = AddWidget("MiniMap", "myTimer");
  EXPECT_TRUE(myPlayer->SetWidgetStatus("myTimer", "MiniMap", 2));
  EXPECT_EQ(w->GetStatus(), 2);
  // The widget exists, but on the mini map's page. The search keeps to the page it was given.
  EXPECT_FALSE(myPlayer->SetWidgetStatus("myTimer", "Combat", 2));
  EXPECT_FALSE(myPlayer->SetWidgetStatus("myTimer", "NoPage", 2));
}

TEST_F(PlayerGuiTest, ObjectiveEventsTakeTheirTextsAndNamesFromTheData)
{
  ASSERT_NE(Create(false), nullptr);
  const std::string locTypes =
      "CLASS ObjectiveGuiInfo\n{\nTEXT myNewPrimaryEventStringFormatting\n"
      "TEXT myNewAttackCPEventStringFormatting\nTEXT myCanceledSecondaryEventStringFormatting\n"
      "TEXT myCounterStringFormatting\n}\nCLASS GlobalData\n{\nObjectiveGuiInfo myObjectiveGuiInfo\n}\n";
  // Points into a document owned by the fixture. TearDown sets the pointer back to null before the
  // documents go.
  SYP_Player::ourGlobalData =
      Data("global", locTypes,
           "GlobalData myRoot\n{\n\tmyObjectiveGuiInfo\n\t{\n\t\tmyNewPrimaryEventStringFormatting \"New: %s %n %x\"\n"
           "\t\tmyNewAttackCPEventStringFormatting \"Take %s\"\n\t\tmyCanceledSecondaryEventStringFormatting \"Off: %s\"\n"
           "\t\tmyCounterStringFormatting \" (%d/%d)\"\n\t}\n}\n")
          ->GetMember("myRoot", 0);
  ASSERT_NE(SYP_Player::ourGlobalData, nullptr);
  // Data texts are no formats: only the first "%s" takes the name.
  myPlayer->PostObjectiveEvent(3, 0, "Bridge %s", 7, 2, 5);
  // The arguments are the change (3 new, 1 cancelled, 4 updated), the kind (0 primary, 2 a command
  // point to attack), the name, the event's field and the counter. A counter of 2 out of 5 is
  // added as " (2/5)"; 0 out of 0 adds nothing. The new command point gets priority 3, the other
  // events priority 2.
  myPlayer->PostObjectiveEvent(3, 2, "Hill", 8, 0, 0);
  // A cancelled command-point objective takes the secondary texts.
  myPlayer->PostObjectiveEvent(1, 3, "Depot", 9, 0, 0);
  // Command-point objectives are not updated; a change kind 5 is none.
  myPlayer->PostObjectiveEvent(4, 2, "Hill", 8, 0, 0);
  myPlayer->PostObjectiveEvent(5, 0, "Hill", 8, 0, 0);
  // The event ids are worked out by Python's Adler-32, so the test does not rely on the very hash
  // function the player uses. Three entries for five calls show that the last two calls posted
  // nothing.
  const std::vector<std::string> locExpected = {
      "event " + std::to_string(ks2test::PythonAdler32("myObjectivePrimaryNew") & 0xFFFFFFFFu) + " 7 2 New: Bridge %s %n %x (2/5)",
      "event " + std::to_string(uint32_t(ks2test::PythonAdler32("myObjectiveAttackCpNew"))) + " 8 3 Take Hill",
      "event " + std::to_string(uint32_t(ks2test::PythonAdler32("myObjectiveSecondaryCanceled"))) + " 9 2 Off: Depot"};
  EXPECT_EQ(Seen::ourCalls, locExpected);
  // Of the two refused events just one logs an error.
  EXPECT_EQ(ErrorsContaining("false"), 1);
}

// ---- Sounds ------------------------------------------------------------------------------------

TEST_F(PlayerGuiTest, TheGeigerLoopStartsAboveStrength095AndFadesWhenItDrops)
{
  // Without a sound engine there are no geiger sounds.
  ASSERT_NE(Create(), nullptr);
  EXPECT_EQ(myPlayer->GetGeigerSound(), nullptr);
  EXPECT_EQ(myPlayer->GetGeigerLoopSound(), nullptr);
  EXPECT_EQ(myPlayer->GetSoundSources(), nullptr);
  myPlayer.reset();

  // Local to the test, so the player, whose sounds belong to this engine, is ended in the last
  // line before the engine goes.
  ks2test::Engine locEngine;
  ASSERT_TRUE(locEngine.IsUp());
  const std::filesystem::path locOld = std::filesystem::current_path();
  std::filesystem::create_directories(myDir.File("sound/interface"));
  ASSERT_TRUE(ks2test::WriteWav(myDir.File("sound/interface/geiger_single.wav"), 22050, 1, 0.5));
  ASSERT_TRUE(ks2test::WriteWav(myDir.File("sound/interface/geiger_looped.wav"), 22050, 1, 0.5));
  // The two files are looked for under "sound/interface" relative to the working folder. It is
  // changed only around the creation of the player.
  std::filesystem::current_path(myDir.Path());
  // The result is checked two lines further down and not here: an ASSERT at this point would leave
  // the test in the temporary folder.
  Create();
  std::filesystem::current_path(locOld);
  ASSERT_NE(myPlayer, nullptr);
  KS2_Sound* locClick = myPlayer->GetGeigerSound();
  KS2_Sound* locLoop = myPlayer->GetGeigerLoopSound();
  ASSERT_NE(locClick, nullptr);
  ASSERT_NE(locLoop, nullptr);
  // With sounds, the map's ambient sound sources live on the player's
  // destruction map (the fixture's mission places none).
  ASSERT_NE(myPlayer->GetSoundSources(), nullptr);
  EXPECT_EQ(myPlayer->GetSoundSources()->GetDestructionGrid(), &myPlayer->GetDestructionMap());
  EXPECT_EQ(myPlayer->GetSoundSources()->GetNumSoundSources(), 0);

  // No war filter: nothing ticks.
  myPlayer->UpdateGeiger();
  EXPECT_FALSE(locClick->IsPlaying());

  myWarFilter = std::make_unique<ZA3D_WarFilter>();
  // Just above the limit of 0.95. Click and loop both start; the draw of 0.5 lies below the
  // strength.
  myWarFilter->SetStrength(0.96f);
  myPlayer->UpdateGeiger();
  EXPECT_TRUE(locClick->IsPlaying());
  EXPECT_TRUE(locLoop->IsPlaying());
  EXPECT_TRUE(myPlayer->IsGeigerLoopOn());

  // The next tick at the same strength keeps the loop as it is.
  Step(0.02f);
  myPlayer->UpdateGeiger();
  EXPECT_TRUE(locLoop->IsPlaying());
  EXPECT_TRUE(myPlayer->IsGeigerLoopOn());
  // (It came in over 0.1 s.)
  EXPECT_NEAR(locLoop->myFadeDuration, 0.1f, 1e-6f);

  // Down to 0.5: the loop fades out over 0.1 s.
  myWarFilter->SetStrength(0.5f);
  Step(0.02f);
  myPlayer->UpdateGeiger();
  EXPECT_FALSE(myPlayer->IsGeigerLoopOn());
  EXPECT_TRUE(locLoop->myFadingFlag);
  EXPECT_NEAR(locLoop->myFadeDuration, -0.1f, 1e-6f);
  // While it fades it is left alone.
  Step(0.02f);
  myPlayer->UpdateGeiger();
  // Still playing although the loop no longer counts as on: the sound goes silent through its fade
  // and is not cut off.
  EXPECT_TRUE(locLoop->IsPlaying());
  EXPECT_NEAR(locLoop->myFadeDuration, -0.1f, 1e-6f);

  // Strength 0 with a draw of 0: never a click (s > 0 is needed).
  myWarFilter->SetStrength(0.0f);
  Seen::ourRandom = 0.0f;
  // Stopped by hand, so that a click found playing afterwards could come only from the next tick.
  locClick->Stop();
  Step(0.02f);
  myPlayer->UpdateGeiger();
  EXPECT_FALSE(locClick->IsPlaying());
  myPlayer.reset();
}

TEST_F(PlayerGuiTest, FriendlyFireWarningsComeAtMostOnceInFiveSecondsAndOnlyInMultiplayer)
{
  const Zek* locTexts = Data("texts", "CLASS PlayerTexts\n{\nTEXT myFriendlyFireWarning\n}\n"
                                      "CLASS ClientTexts\n{\nPlayerTexts myPlayer\n}\n",
                             "ClientTexts myTexts\n{\n\tmyPlayer\n\t{\n\t\tmyFriendlyFireWarning \"Hold fire!\"\n\t}\n}\n")
                              ->GetMember("myTexts", 0);
  ASSERT_NE(locTexts, nullptr);
  // The warning text comes from the client texts, so these have to be passed in when the player is
  // made.
  ASSERT_NE(Create(true, locTexts), nullptr);
  myPlayer->FriendlyFireWarning();
  Step(3.0f);
  // Three seconds after the first warning, inside the five: neither text nor sound may come again.
  myPlayer->FriendlyFireWarning();
  EXPECT_EQ(Seen::Count("screen 0 10 Hold fire!"), 1);
  EXPECT_EQ(Seen::Count("gui myPlayState.myPlayer.myGuiSounds.myFriendlyFireWarningSound"), 1);
  // 3.0 and 2.1 make 5.1 seconds since the first warning. The warning refused in between does not
  // start the time anew, or this one would be refused too.
  Step(2.1f);
  myPlayer->FriendlyFireWarning();
  EXPECT_EQ(Seen::Count("screen 0 10 Hold fire!"), 2);

  // A fresh player has no earlier warning that could hold one back, so the silence below is due to
  // the single-player game.
  ASSERT_NE(Create(false, locTexts), nullptr);
  Seen::ourCalls.clear();
  myPlayer->FriendlyFireWarning();
  EXPECT_TRUE(Seen::ourCalls.empty());
}

// Without the seam the warning's sound is the game data's file, played on
// the player's own GUI audio.
TEST_F(PlayerGuiTest, WithoutTheSeamTheFriendlyFireWarningPlaysTheGameDatasSoundOnTheGuiAudio)
{
  ks2test::Engine locEngine;
  ASSERT_TRUE(locEngine.IsUp());
  const std::string locWav = myDir.File("friendlyfire.wav");
  ASSERT_TRUE(ks2test::WriteWav(locWav, 22050, 1, 0.5));
  {
    sycotest::CopyTypes(myDir.Path());
    // The working folder is changed just inside this block and returns to the old one at its end,
    // before the player is made.
    sycotest::WorkingFolder locFolder(myDir.Path());
    const std::string locGameData = sycotest::MakeGameData(
        myDir.Path(), "", "",
        "\t\tmyPlayer\n\t\t{\n\t\t\tmyGuiSounds\n\t\t\t{\n\t\t\t\tmyFriendlyFireWarningSound \"" + locWav +
            "\"\n\t\t\t}\n\t\t}\n");
    ASSERT_FALSE(locGameData.empty());
    ASSERT_FALSE(SYCO_Directory::Exists());
    ASSERT_TRUE(SYCO_Directory::Create(locGameData.c_str()));
    // The directory is made by the test, so the flag tells TearDown to destroy it.
    myOwnDirectoryFlag = true;
  }
  // SetUp fills this hook; without it the player has to find the file named in the game data.
  SYP_Player::ourPresentationHooks.myPlayGuiSound = nullptr;
  ASSERT_NE(Create(true), nullptr);
  EXPECT_EQ(myPlayer->GetGuiAudio().GetSound(), nullptr);
  myPlayer->FriendlyFireWarning();
  KS2_Sound* locSound = myPlayer->GetGuiAudio().GetSound();
  ASSERT_NE(locSound, nullptr);
  EXPECT_TRUE(locSound->IsPlaying());
  // Three seconds on: still the one warning.
  Step(3.0f);
  myPlayer->FriendlyFireWarning();
  // The same sound object as before means that the second call started nothing new.
  EXPECT_EQ(myPlayer->GetGuiAudio().GetSound(), locSound);
  myPlayer.reset();
}

// Channel 2 is the one with the music and commentary. In multiplayer the player's own music fades
// before a block on it; the other channels and single-player games do without.
TEST_F(PlayerGuiTest, CommentaryInMultiplayerFadesTheMusicFirst)
{
  ASSERT_NE(Create(true), nullptr);
  // Without a sound engine the streams play nothing and succeed; the hook
  // still hears of each block with its size.
  EXPECT_TRUE(myPlayer->PlayOverlaySound(2, "comment", 7));
  EXPECT_TRUE(myPlayer->PlayOverlaySound(0, "alarm", 5));
  // An overlay channel past the three is refused.
  EXPECT_FALSE(myPlayer->PlayOverlaySound(3, "bad", 3));
  EXPECT_FALSE(myPlayer->PlayOverlaySound(-1, "bad", 3));
  // The refused channels 3 and -1 appear nowhere in the list, so the range is checked before
  // anything is faded or passed on. The fade stands before its block, because the order counts.
  EXPECT_EQ(Seen::ourCalls, (std::vector<std::string>{"fade 1.00", "overlay 2 comment 7", "overlay 0 alarm 5"}));
  ASSERT_NE(Create(false), nullptr);
  Seen::ourCalls.clear();
  EXPECT_TRUE(myPlayer->PlayOverlaySound(2, "comment", 7));
  EXPECT_TRUE(Seen::ourCalls.empty());
}

TEST_F(PlayerGuiTest, EachOverlayChannelPlaysTheReplaysBlockOnItsOwnPlayer)
{
  ks2test::Engine locEngine;
  ASSERT_TRUE(locEngine.IsUp());
  ASSERT_NE(Create(true), nullptr);
  // A replay's streams are MP3 blocks.
  const std::string locWav = myDir.File("overlay.wav"), locMp3File = myDir.File("overlay.mp3");
  ASSERT_TRUE(ks2test::WriteWav(locWav, 44100, 1, 0.5));
  int locStatus = -1;
  // Needs the lame encoder at this path. Its exit status is checked, so a machine without it fails
  // here and not at the sounds.
  ZavRunCommand("/usr/bin/lame --quiet '" + locWav + "' '" + locMp3File + "'", &locStatus);
  ASSERT_EQ(locStatus, 0);
  // The string holds raw MP3 bytes, zeros included, which is why the size is passed along with the
  // pointer. It stays alive until after the player has ended.
  const std::string locMp3 = sycotest::ReadFile(locMp3File);
  ASSERT_FALSE(locMp3.empty());
  const uint32_t locSize = uint32_t(locMp3.size());

  // Channel 0 plays once; channel 2 (after the music's fade) loops; each
  // channel keeps its own stream, so channel 0 plays on beside channel 2.
  EXPECT_TRUE(myPlayer->PlayOverlaySound(0, locMp3.data(), locSize));
  EXPECT_TRUE(myPlayer->PlayOverlaySound(2, locMp3.data(), locSize));
  EXPECT_TRUE(myPlayer->PlayOverlaySound(1, locMp3.data(), locSize));
  // A loop count of 1 plays once and 0 plays on without end.
  struct Row
  {
    int myChannel;
    int myLoopCount;
  } locRows[] = {{0, 1}, {1, 1}, {2, 0}};
  for (const Row& locRow : locRows)
  {
    const KS2_Sound* locSound = myPlayer->GetOverlayAudio(locRow.myChannel).GetSound();
    ASSERT_NE(locSound, nullptr) << locRow.myChannel;
    EXPECT_TRUE(locSound->IsPlaying()) << locRow.myChannel;
    EXPECT_EQ(locSound->myLoopCount, locRow.myLoopCount) << locRow.myChannel;
  }
  EXPECT_NE(myPlayer->GetOverlayAudio(0).GetSound(), myPlayer->GetOverlayAudio(2).GetSound());
  // The music fades before channel 2 only; the hook hears each block.
  EXPECT_EQ(Seen::ourCalls.size(), 4u);
  ASSERT_GE(Seen::ourCalls.size(), 2u);
  EXPECT_EQ(Seen::ourCalls[1], "fade 1.00");
  EXPECT_EQ(Seen::ourCalls[0].substr(0, 10), "overlay 0 ");
  // The size stands at the end of the recorded text, after up to 16 bytes of MP3 data that cannot
  // be predicted, so it is compared from the end.
  EXPECT_EQ(Seen::ourCalls[0].substr(Seen::ourCalls[0].size() - std::to_string(locSize).size()),
            std::to_string(locSize));
  // A new block on a channel replaces that channel's stream only.
  const KS2_Sound* locMusic = myPlayer->GetOverlayAudio(2).GetSound();
  EXPECT_TRUE(myPlayer->PlayOverlaySound(0, locMp3.data(), locSize));
  EXPECT_EQ(myPlayer->GetOverlayAudio(2).GetSound(), locMusic);
  EXPECT_TRUE(locMusic->IsPlaying());
  myPlayer.reset();
}

TEST_F(PlayerGuiTest, TrackDefinitionsReadTheirChannelLoopsAndActions)
{
  const std::string locTypes = "CLASS Track\n{\nTEXT myMusicFile\nDECIMAL myFadeTime 0\nTEXT myAction\n"
                               "DECIMAL myNumLoops 0\nTEXT myRevertState\nTEXT mySoundChannel\n}\n";
  // The three tracks cover the edges: "myA" has a negative loop count, which reads as 0; "myB" has
  // its action in lower case, which does not count as "MUSIC_PLAY"; "myC" leaves out the action,
  // the loops and the revert state and gets the defaults. The channels for ambience, music and
  // voice read as 1, 2 and 3.
  const Zek* d = Data("tracks", locTypes,
                      "Track myA\n{\n\tmyMusicFile \"a.ogg\"\n\tmyFadeTime 1.5\n\tmyAction \"MUSIC_PLAY\"\n"
                      "\tmyNumLoops -3\n\tmyRevertState \"REVERT_TO_SILENCE\"\n\tmySoundChannel \"CHANNEL_MUSIC\"\n}\n"
                      "Track myB\n{\n\tmyAction \"music_play\"\n\tmyNumLoops 4\n\tmySoundChannel \"CHANNEL_AMBIENCE\"\n}\n"
                      "Track myC\n{\n\tmySoundChannel \"CHANNEL_VOICE\"\n}\n");
  struct Case
  {
    const char* myName;
    bool myPlayFlag;
    int myLoops;
    bool myRevertFlag;
    int myChannel;
  };
  for (const Case& c : {Case{"myA", true, 0, true, 2}, Case{"myB", false, 4, false, 1}, Case{"myC", false, 0, false, 3}})
  {
    // A new definition for each track, so a value missing in the data cannot be left over from the
    // track before.
    SYP_Player::TrackDefinition t;
    ASSERT_TRUE(t.Read(d->GetMember(c.myName, 0))) << c.myName;
    EXPECT_EQ(t.myPlayFlag, c.myPlayFlag) << c.myName;
    EXPECT_EQ(t.myNumLoops, c.myLoops) << c.myName;
    EXPECT_EQ(t.myRevertToSilenceFlag, c.myRevertFlag) << c.myName;
    EXPECT_EQ(t.mySoundChannel, c.myChannel) << c.myName;
  }
}

// ---- Camera views and world events -------------------------------------------------------------

TEST_F(PlayerGuiTest, FlightTimesScaleWithTheSquaredDistance)
{
  ASSERT_NE(Create(), nullptr);
  // The flights are started but not stepped, so the camera stays where it is and this position is
  // right for all cases.
  const KC_Vector3f locFrom = myPlayer->GetCameraPosition();
  struct Case
  {
    float myDistance;
    bool myScaleFlag;
    float myFactor;
  };
  // 1536^2 x 2.1192763e-7 = 0.5; 100 units and less take the least, 0.25.
  for (const Case& c : {Case{1536.0f, true, 0.5f}, Case{100.0f, true, 0.25f}, Case{0.0f, true, 0.25f},
                        Case{1536.0f, false, 1.0f}})
  {
    // The asked time is 4 seconds. Scaled it becomes 2 seconds over 1536 units and 1 second for
    // the two short flights; without scaling the 4 seconds stay.
    myPlayer->FlyCameraTo(KC_Vector3f(locFrom.x + c.myDistance, 0.0f, locFrom.z), 4.0f, c.myScaleFlag);
    EXPECT_NEAR(myPlayer->GetCameraGlide().myDuration, 4.0f * c.myFactor, 1e-4f) << c.myDistance;
    EXPECT_FALSE(myPlayer->GetCameraGlide().myIdleFlag);
  }
}

TEST_F(PlayerGuiTest, AFlightOfNoTimeJumpsToItsEndAndLooksDownAtTheTarget)
{
  ASSERT_NE(Create(), nullptr);
  SYP_ZavCamera* locCamera = myPlayer->GetCamera()->GetCurrentCamera();
  // Height 40 over flat ground at 0, so the zoom that the end of the flight is built from is 40.
  locCamera->SetPosition(KC_Vector3f(300.0f, 40.0f, 200.0f), false, false, false);
  // Given as (pitch, heading), the reverse of what Orientation returns: the heading read back
  // below is the 0.7 from the second place.
  const float locStart[2] = {0.6f, 0.7f};
  locCamera->SetOrientation(locStart);
  float locBefore[2];
  Orientation(locBefore);
  const float h = locBefore[0];
  ASSERT_FLOAT_EQ(h, 0.7f);
  const float z = locCamera->GetHeightAboveGround();
  ASSERT_FLOAT_EQ(z, 40.0f);
  const KC_Vector3f locTarget(600.0f, 0.0f, 500.0f);
  myPlayer->FlyCameraTo(locTarget, 0.0f, false);
  // Any frame will do: a flight of no time is over at its first step, however short the frame is.
  SetFrame(0.016f);
  myPlayer->UpdateCameraGlide();
  EXPECT_TRUE(myPlayer->GetCameraGlide().myIdleFlag);
  const KC_Vector3f p = myPlayer->GetCameraPosition();
  // Back from the target along the heading by 1.9 x the zoom, at the zoom
  // above the flat ground.
  EXPECT_NEAR(p.x, 600.0f - 1.9f * z * std::sin(h), 1e-2f);
  EXPECT_NEAR(p.z, 500.0f - 1.9f * z * std::cos(h), 1e-2f);
  EXPECT_NEAR(p.y, z, 1e-2f);
  // The aim point: the target raised by a third of the distance to it.
  const float d = std::sqrt(1.9f * z * 1.9f * z + z * z);
  const float locAimY = 0.33f * d;
  const float locPitch = -std::atan2(locAimY - z, 1.9f * z);
  float locAfter[2];
  Orientation(locAfter);
  EXPECT_NEAR(locAfter[0], h, 1e-4f);
  EXPECT_NEAR(locAfter[1], locPitch, 1e-4f);
  // An idle flight does nothing.
  EXPECT_EQ(myPlayer->UpdateCameraGlide(), 0);
}

// Stops the game clock and lets the real one run, then checks that a quarter of the time gives a
// quarter of the way.
TEST_F(PlayerGuiTest, AFlightMovesInEqualStepsOfRealTime)
{
  ASSERT_NE(Create(), nullptr);
  myPlayer->GetCamera()->GetCurrentCamera()->SetPosition(KC_Vector3f(300.0f, 40.0f, 200.0f), false, false, false);
  const KC_Vector3f locFrom = myPlayer->GetCameraPosition();
  myPlayer->FlyCameraTo(KC_Vector3f(locFrom.x + 400.0f, 0.0f, locFrom.z + 300.0f), 1.0f, false);
  // The end of the flight is not the target: the camera stops short of it, looking at it. The way
  // flown is therefore measured against this point.
  const KC_Vector3f locEnd = myPlayer->GetCameraGlide().myEndPosition;
  // The game is paused: the flight runs on real time.
  KI_Time::ourElapsedTime = 0.0f;
  KI_Time::ourRealElapsedTime = 0.25f;
  EXPECT_EQ(myPlayer->UpdateCameraGlide(), 1);
  const KC_Vector3f p = myPlayer->GetCameraPosition();
  EXPECT_NEAR(p.x, locFrom.x + (locEnd.x - locFrom.x) * 0.25f, 1e-2f);
  EXPECT_NEAR(p.z, locFrom.z + (locEnd.z - locFrom.z) * 0.25f, 1e-2f);
  EXPECT_FALSE(myPlayer->GetCameraGlide().myIdleFlag);
}

TEST_F(PlayerGuiTest, ExplosionsWithinTwiceTheirRadiusBlurTheView)
{
  ASSERT_NE(Create(), nullptr);
  // Created by the test because the fixture has none by default; the player reaches it as the
  // current instance, which is confirmed below before the explosion is applied.
  myWarFilter = std::make_unique<ZA3D_WarFilter>();
  const KC_Vector3f c = myPlayer->GetCameraPosition();
  struct Case
  {
    float myDistance;
    float myBlur;  // 150 (the filter's input scale) x min(1, 2 d^2 / (4 r^2)) with r = 10
  };
  // With radius 10 the reach is 20. At distance 5 the share is 2 x 25 / 400 = 0.125, at 12 it is 2
  // x 144 / 400 = 0.72, and 25 lies outside.
  for (const Case& k : {Case{5.0f, 150.0f * 0.125f}, Case{12.0f, 150.0f * 0.72f}, Case{25.0f, 0.0f}})
  {
    // The filter is emptied between the cases, so blur from the explosion before does not add to
    // the next.
    myWarFilter->Reset();
    myWarFilter->SetData(static_cast<const Zek*>(nullptr));
    SYP_Player::Explosion e;
    e.myPosition = KC_Vector3f(c.x + k.myDistance, c.y, c.z);
    e.myRadius = 10.0f;
    ASSERT_EQ(ZA3D_WarFilter::GetInstance(), myWarFilter.get());
    // True even for the explosion that is too far away: being out of reach is not a failure.
    EXPECT_TRUE(myPlayer->ApplyExplosion(e));
    myWarFilter->Update(c);
    EXPECT_NEAR(myWarFilter->GetBlurAmount(), k.myBlur, 1e-3f) << k.myDistance;
  }
}

TEST_F(PlayerGuiTest, ADropWithoutPathTypeLandsOnItsCentreAtGroundHeight)
{
  ASSERT_NE(Create(), nullptr);
  KC_Vector3f locOut(-1.0f, -1.0f, -1.0f);
  // No unit type means no path type, so nothing is searched: x and z are taken over and the height
  // of 50 is replaced by that of the ground.
  ASSERT_TRUE(myPlayer->FindFreeDropPosition(nullptr, KC_Vector3f(300.0f, 50.0f, 400.0f), locOut));
  EXPECT_FLOAT_EQ(locOut.x, 300.0f);
  EXPECT_FLOAT_EQ(locOut.y, 0.0f);
  EXPECT_FLOAT_EQ(locOut.z, 400.0f);
}

TEST_F(PlayerGuiTest, ADropSearchGivesUpPastItsLastRingWithoutWritingItsAnswer)
{
  // A walker (its mover gives it the infantry path type); on a map with no
  // playable cell no point is his.
  ZAVP_ClientUnitFixture::Extras e;
  e.myTypes = "\tUnitType walker\n\t{\n\t\tmyType INFANTRY\n\t\tmyUnitCategory INFANTRY\n\t\tmyHealth 30\n"
              "\t\tmyExperienceLevels\n\t\t{\n\t\t\tExperienceLevel l0\n\t\t\t{\n\t\t\t\tmyExperienceLimit 10\n"
              "\t\t\t}\n\t\t}\n\t\tmyParasites\n\t\t{\n\t\t\tInfantryMover legs\n\t\t\t{\n"
              "\t\t\t}\n\t\t}\n\t}\n";
  auto locUnits = std::make_unique<ZAVP_ClientUnitFixture>(e);
  ASSERT_TRUE(locUnits->IsReady());
  // The unit fixture puts up its own environment, so the recording game is set again before the
  // player is made.
  ZAVP_Root::ourGame = &myRecordingGame;
  const SYCO_UnitType* locRifleman = locUnits->Type("walker");
  ASSERT_NE(locRifleman, nullptr);
  ASSERT_NE(locRifleman->GetPathType(), int(SYCO_UnitType::PATH_NONE));
  ASSERT_NE(Create(), nullptr);
  // Three different values that no search would give, so each coordinate shows by itself whether
  // it was written.
  KC_Vector3f locOut(-1.0f, -2.0f, -3.0f);
  EXPECT_FALSE(myPlayer->FindFreeDropPosition(locRifleman, KC_Vector3f(300.0f, 0.0f, 400.0f), locOut));
  EXPECT_EQ(locOut.x, -1.0f);
  EXPECT_EQ(locOut.y, -2.0f);
  EXPECT_EQ(locOut.z, -3.0f);
  // The player goes before the unit fixture, whose types it was asked about.
  myPlayer.reset();
  locUnits.reset();
}

TEST_F(PlayerGuiTest, PositionedSoundsAreNewInstancesOfTheManagedSound)
{
  // Describes a sound by the hash of its managed name, not by a file. It can be filled in before
  // the sound exists.
  SYP_Player::PositionedSound locShot;
  locShot.mySoundId = int(KC_Adler32Hash("Shot"));
  locShot.mySpeedShiftFlag = 1;
  ASSERT_NE(Create(), nullptr);
  // No sound engine: nothing plays.
  EXPECT_FALSE(myPlayer->PlayPositionedSound(&locShot, KC_Vector3f(1.0f, 2.0f, 3.0f)));

  ks2test::Engine locEngine;
  ASSERT_TRUE(locEngine.IsUp());
  const std::string locWav = myDir.File("shot.wav");
  ASSERT_TRUE(ks2test::WriteWav(locWav, 22050, 1, 1.0));
  ks2test::Spec locSpec;
  locSpec.myName = "File";
  locSpec.myFile = locWav;
  locSpec.myEnvelope = {{0, 1}, {200, 0}};
  // Room for two at once.
  std::unique_ptr<Zek> locDocument(
      ks2test::MakeSoundList(myDir.Path(), "shots", ks2test::SoundRecord("Shot", 2, {locSpec})));
  ASSERT_NE(locDocument, nullptr);
  const Zek* locList = ks2test::SoundTypes(locDocument.get());
  ASSERT_NE(locList, nullptr);
  // From here the name "Shot" can be resolved. The managed sound serves as the pattern from which
  // instances are made, and its template counts the channels in use.
  ASSERT_TRUE(KS2_Utility::AddManagedSound(locList->GetMember("Shot", 0), 0));
  KS2_Sound* locManaged = KS2_Utility::GetSound(locShot.mySoundId);
  ASSERT_NE(locManaged, nullptr);
  // The checks below compare with this count, so it does not matter what the engine had running
  // already.
  const uint32_t locBefore = locManaged->myTemplate->myCurrentNumActiveChannels;

  EXPECT_TRUE(myPlayer->PlayPositionedSound(&locShot, KC_Vector3f(1.0f, 2.0f, 3.0f)));
  EXPECT_TRUE(myPlayer->PlayPositionedSound(&locShot, KC_Vector3f(4.0f, 5.0f, 6.0f)));
  // The engine is updated before the count is read, here and after every later change.
  KS2_Engine::GetInstance()->Update();
  EXPECT_EQ(locManaged->myTemplate->myCurrentNumActiveChannels, locBefore + 2);
  // The managed sound itself is not the one that played.
  EXPECT_FALSE(locManaged->IsPlaying());

  SYP_Player::PositionedSound locUnknown;
  locUnknown.mySoundId = int(KC_Adler32Hash("Thunder"));
  EXPECT_FALSE(myPlayer->PlayPositionedSound(&locUnknown, KC_Vector3f(0.0f, 0.0f, 0.0f)));
  EXPECT_FALSE(myPlayer->PlayPositionedSound(nullptr, KC_Vector3f(0.0f, 0.0f, 0.0f)));
  // Played out, the one-shots let their channels go.
  SND_SilentAdvance(1500);
  KS2_Engine::GetInstance()->Update();
  EXPECT_EQ(locManaged->myTemplate->myCurrentNumActiveChannels, locBefore);
  // A support weapon's projectile fires with the weapon's firing sound at
  // its launch point, one more instance of the managed sound.
  {
    // Static, because the lambda that returns its address captures nothing. The firing sound is
    // given by the same hash as the managed sound above.
    static SYCO_SupportThing locWeapon{31};
    locWeapon.myFiringSound.mySound = KC_Adler32Hash("Shot");
    // A copy of all hooks, so the three changes below are undone by one assignment.
    const SYP_Player::Hooks locOldHooks = SYP_Player::ourHooks;
    SYP_Player::ourHooks.myFindSupportThing = [](uint32_t anId) -> const SYCO_SupportThing* {
      return anId == 31 ? &locWeapon : nullptr;
    };
    // Claims success without making a projectile. The test is about the sound, which goes with a
    // projectile that was created.
    SYP_Player::ourHooks.myCreateSupportProjectile = [](int, uint32_t, const SYCO_SupportThing&, const KC_Vector3f&,
                                                        const KC_Vector3f&, float, const KC_Vector3f&, int, int) {
      return true;
    };
    // With no hook the player uses its own PlayPositionedSound, so the shot shows up in the
    // channel count.
    SYP_Player::ourHooks.myPlayPositionedSound = nullptr;
    KS2_Engine::GetInstance()->Update();
    // Taken after an update and just before the shot; the difference of one belongs to the
    // projectile alone.
    const uint32_t locPlaying = locManaged->myTemplate->myCurrentNumActiveChannels;
    EXPECT_TRUE(myPlayer->ProjectileStraightSupportCreate(5, 31, KC_Vector3f(1.0f, 0.0f, 1.0f),
                                                          KC_Vector3f(0.0f, 1.0f, 0.0f), 0));
    KS2_Engine::GetInstance()->Update();
    EXPECT_EQ(locManaged->myTemplate->myCurrentNumActiveChannels, locPlaying + 1);
    SYP_Player::ourHooks = locOldHooks;
    SND_SilentAdvance(1500);
    KS2_Engine::GetInstance()->Update();
    EXPECT_EQ(locManaged->myTemplate->myCurrentNumActiveChannels, locBefore);
  }
  myPlayer.reset();
}

TEST_F(PlayerGuiTest, TheStartViewLooksFromBehindTheStartTowardTheMiddleOfThePlayArea)
{
  // Without teams the start of every side is the origin; the middle of the
  // play area lies at (768, 768), so the view runs along (1, 1) / sqrt 2.
  std::vector<std::string> locRecorded;
  // The hooks capture nothing, so they reach the test's local list through this static pointer.
  static std::vector<std::string>* ourRecorded = nullptr;
  ourRecorded = &locRecorded;
  // Reports a recorder as made without making one, so the events go to the record hook as text.
  SYP_Player::ourHooks.myCreateDemoRecorder = [](SYP_Player&, bool) { return true; };
  SYP_Player::ourHooks.myRecordEvent = [](SYP_Player&, const char* anEvent) { ourRecorded->push_back(anEvent); };
  ASSERT_NE(Create(), nullptr);
  const float r = std::sqrt(0.5f);

  myPlayer->FocusOnStartView(2.0f, false);
  const SYP_Player::CameraGlide& g = myPlayer->GetCameraGlide();
  EXPECT_FALSE(g.myIdleFlag);
  EXPECT_TRUE(g.myLookAtFlag);
  EXPECT_TRUE(g.myCameraFlag);
  EXPECT_FLOAT_EQ(g.myDuration, 2.0f);
  // 75 units back along the view: -75 x 0.7071 = -53.03 in x and in z. This is the short distance
  // of the flight; the immediate view further down uses its own, larger one.
  EXPECT_NEAR(g.myEndPosition.x, -75.0f * r, 1e-3f);
  EXPECT_NEAR(g.myEndPosition.z, -75.0f * r, 1e-3f);
  EXPECT_NEAR(g.myLookAt.x, 768.0f, 1e-2f);
  EXPECT_NEAR(g.myLookAt.z, 768.0f, 1e-2f);
  EXPECT_EQ(g.myLookAt.y, 0.0f);

  // At once: 250 back and 200 up, looking at the start on the flat ground.
  locRecorded.clear();
  myPlayer->SetStartCameraView();
  float locAngles[2];
  Orientation(locAngles);
  EXPECT_NEAR(locAngles[0], 0.25f * 3.14159265f, 1e-4f);
  EXPECT_NEAR(locAngles[1], std::atan2(200.0f, 250.0f), 1e-4f);
  // One entry in all: with this hook the whole view goes out as a single event, "CameraView" with
  // its values.
  ASSERT_EQ(locRecorded.size(), 1u);
  EXPECT_EQ(locRecorded[0].rfind("CameraView ", 0), 0u);
}

// ---- Objective view fade and the tactical-aid menu -----------------------------------------------

TEST_F(PlayerGuiTest, TheObjectiveFadeStartsThePauseEffectOnceWithItsSixValues)
{
  ASSERT_NE(Create(false), nullptr);
  // Without the effect there is no fade.
  ASSERT_EQ(SY3D_PauseMode::GetInstance(), nullptr);
  // Without a pause mode object there is nothing that could fade, so the call answers false, also
  // when data is there.
  EXPECT_FALSE(myPlayer->StartObjectiveFade(nullptr));

  struct Case
  {
    bool myDataFlag;
    float myValues[6];  // fade, fade time, blur, blur time, GUI fade, GUI fade time
  };
  const Case locCases[] = {
      {false, {0.5f, 1.0f, 4.0f, 1.0f, 1.0f, 1.0f}},  // no "myObjectiveGuiInfo": the defaults
      {true, {0.25f, 2.0f, 3.0f, 0.5f, 0.75f, 1.5f}},
  };
  const std::string locTypes =
      "CLASS ObjectiveGuiInfo\n{\nDECIMAL myTargetFadeLevel 0\nDECIMAL myFadeDownTime 0\nDECIMAL myTargetBlurLevel 0\n"
      "DECIMAL myBlurDownTime 0\nDECIMAL myGuiFade 0\nDECIMAL myGuiFadeTime 0\n}\n"
      "CLASS GlobalData\n{\nObjectiveGuiInfo myObjectiveGuiInfo\n}\n";
  const Zek* locData =
      Data("fadeglobal", locTypes,
           "GlobalData myRoot\n{\n\tmyObjectiveGuiInfo\n\t{\n\t\tmyTargetFadeLevel 0.25\n\t\tmyFadeDownTime 2\n"
           "\t\tmyTargetBlurLevel 3\n\t\tmyBlurDownTime 0.5\n\t\tmyGuiFade 0.75\n\t\tmyGuiFadeTime 1.5\n\t}\n}\n")
          ->GetMember("myRoot", 0);
  ASSERT_NE(locData, nullptr);
  for (const Case& c : locCases)
  {
    // The data is switched between the rounds; the pointer is null in the first, so the values
    // must come from the player itself.
    SYP_Player::ourGlobalData = c.myDataFlag ? locData : nullptr;
    // Made anew for each case and found by the player as the current instance. It ends with the
    // round, so no pending fade is carried into the next one.
    SY3D_PauseMode locFade;
    ASSERT_TRUE(myPlayer->StartObjectiveFade(nullptr)) << c.myDataFlag;
    EXPECT_TRUE(locFade.IsActivationPending());
    // Transitions start at 1 (fade) and 0 (blur, GUI fade).
    EXPECT_FLOAT_EQ(locFade.GetFade().myCurrent, 1.0f);
    EXPECT_FLOAT_EQ(locFade.GetFade().myTarget, c.myValues[0]) << c.myDataFlag;
    EXPECT_FLOAT_EQ(locFade.GetFade().myTime, c.myValues[1]) << c.myDataFlag;
    EXPECT_FLOAT_EQ(locFade.GetBlur().myTarget, c.myValues[2]) << c.myDataFlag;
    EXPECT_FLOAT_EQ(locFade.GetBlur().myTime, c.myValues[3]) << c.myDataFlag;
    EXPECT_FLOAT_EQ(locFade.GetGuiFade().myTarget, c.myValues[4]) << c.myDataFlag;
    EXPECT_FLOAT_EQ(locFade.GetGuiFade().myTime, c.myValues[5]) << c.myDataFlag;
    // A fade already under way is not started again: its values stay.
    locFade.SetTarget(SY3D_PauseMode::TRANSITION_FADE, 0.9f, 7.0f);
    EXPECT_TRUE(myPlayer->StartObjectiveFade(nullptr));
    EXPECT_FLOAT_EQ(locFade.GetFade().myTarget, 0.9f);
  }
}

TEST_F(PlayerGuiTest, ClosingTheTacticalAidMenuAsksTheMenu)
{
  ASSERT_NE(Create(false), nullptr);
  // Static, because the hook below captures nothing; emptied explicitly, since a static keeps its
  // content when the test is repeated in one run.
  static std::vector<int> ourOperations;
  ourOperations.clear();
  // With no hook there is no menu to close, which counts as success.
  EXPECT_TRUE(myPlayer->CloseTacticalAidMenu());
  // The hook answers false and the call still returns true: the player asks the menu to close but
  // does not depend on the answer.
  SYP_Player::ourHooks.myTacticalAid = [](int anOperation, int, float) {
    ourOperations.push_back(anOperation);
    return false;
  };
  EXPECT_TRUE(myPlayer->CloseTacticalAidMenu());
  EXPECT_EQ(ourOperations, std::vector<int>({SYP_Player::TACTICAL_CLOSE}));
}

// ---- Script models ------------------------------------------------------------------------------

TEST_F(PlayerGuiTest, ScriptModelsKeepTheirSoundPathAndLifeTime)
{
  ASSERT_NE(Create(), nullptr);
  SYP_EffectContainer& locEffects = myPlayer->GetEffects();
  const float locOldTime = KI_Time::ourCurrentTime;
  const KC_Vector3f locAhead(0.0f, 0.0f, 1.0f);
  // A fixed start makes the limits easy to follow: a model made at 100 with 2 seconds to live is
  // still there at 102.0 and gone at 102.1. The end moment itself belongs to its life.
  KI_Time::ourCurrentTime = 100.0f;
  // Two seconds to live; 0: until deleted.
  ASSERT_TRUE(myPlayer->CreateGenericModelFromScript("models/a.krb", KC_Vector3f(1, 0, 1), 2.0f, locAhead, "", "", 1));
  ASSERT_TRUE(myPlayer->CreateGenericModelFromScript("models/b.krb", KC_Vector3f(2, 0, 2), 0.0f, locAhead, "", "", 2));
  for (float t : {100.5f, 101.9f, 102.0f})
  {
    KI_Time::ourCurrentTime = t;
    locEffects.Update();
    EXPECT_EQ(locEffects.GetNumGenericModels(), 2) << t;
  }
  KI_Time::ourCurrentTime = 102.1f;
  locEffects.Update();
  EXPECT_EQ(locEffects.FindGenericModel(1), nullptr);
  KI_Time::ourCurrentTime = 5000.0f;
  locEffects.Update();
  EXPECT_NE(locEffects.FindGenericModel(2), nullptr);

  // A sound-source document and a path, both in the data folder.
  ks2test::Engine locEngine;
  ASSERT_TRUE(locEngine.IsUp());
  const std::string locWav = myDir.File("crate.wav");
  ASSERT_TRUE(ks2test::WriteWav(locWav, 22050, 1, 1.0));
  ks2test::Spec locSpec;
  locSpec.myName = "File";
  locSpec.myFile = locWav;
  locSpec.myEnvelope = {{0, 1}, {200, 0}};
  std::unique_ptr<Zek> locList(
      ks2test::MakeSoundList(myDir.Path(), "crates", ks2test::SoundRecord("CrateHum", 2, {locSpec})));
  ASSERT_NE(locList, nullptr);
  // The model's document names its sound by "CrateHum", so that name must be managed before the
  // model is created.
  ASSERT_TRUE(KS2_Utility::AddManagedSound(ks2test::SoundTypes(locList.get())->GetMember("CrateHum", 0), 0));
  const Zek* locSourceTypes = Data("cratesound", "CLASS SoundSourceDesc\n{\nTEXT mySound\nDECIMAL myBaseFrequency 0\n"
                                                 "TEXT mySpeedShiftFlag FALSE\nTEXT myDopplerShiftFlag FALSE\n}\n",
                                   "SoundSourceDesc crate\n{\n\tmySound CrateHum\n\tmyBaseFrequency 11025\n"
                                   "\tmySpeedShiftFlag TRUE\n}\n");
  ASSERT_NE(locSourceTypes, nullptr);
  // x from 0 to 10 over the first second, y and z 0.
  ASSERT_TRUE(SycoWriteTextFile(myDir.File("hum.mot"),
                                "LWMO\r\n3\r\n\r\nNumChannels 3\r\n"
                                "Channel 0\r\n{ Envelope\r\n  2\r\n  Key 0 0 3 0.5 0 0 0 0\r\n"
                                "  Key 10 1 3 0.5 0 0 0 0\r\n  Behaviors 1 1\r\n}\r\n"
                                "Channel 1\r\n{ Envelope\r\n  1\r\n  Key 0 0 3 0.5 0 0 0 0\r\n  Behaviors 1 1\r\n}\r\n"
                                "Channel 2\r\n{ Envelope\r\n  1\r\n  Key 0 0 3 0.5 0 0 0 0\r\n  Behaviors 1 1\r\n}\r\n"));
  // The sound document and the path are given without a folder, so the working folder is changed
  // for the two creations and then restored.
  char locOld[4096];
  ASSERT_NE(getcwd(locOld, sizeof(locOld)), nullptr);
  ASSERT_EQ(chdir(myDir.Path().c_str()), 0);
  KI_Time::ourCurrentTime = 200.0f;
  // The result is kept and checked after the folder has been restored; an ASSERT here would leave
  // the following tests in the wrong folder.
  const bool locMade = myPlayer->CreateGenericModelFromScript("models/c.krb", KC_Vector3f(100, 0, 50), 10.0f, locAhead,
                                                              "cratesound.zek", "hum.mot", 3);
  // A path that is not there is none; the model is still made.
  const bool locPathless = myPlayer->CreateGenericModelFromScript("models/d.krb", KC_Vector3f(0, 0, 0), 10.0f,
                                                                  locAhead, "", "nosuch.mot", 4);
  EXPECT_EQ(chdir(locOld), 0);
  ASSERT_TRUE(locMade);
  ASSERT_TRUE(locPathless);
  SYP_GenericModel* locModel = locEffects.FindGenericModel(3);
  ASSERT_NE(locModel, nullptr);
  // The four values come from the document: the hashed name, the base frequency as a whole number,
  // the speed shift switched on and the Doppler shift off by the types' default.
  EXPECT_EQ(locModel->GetSoundDescription().mySoundId, uint32_t(ks2test::PythonAdler32("CrateHum")));
  EXPECT_EQ(locModel->GetSoundDescription().myChannelValue, 11025);
  EXPECT_EQ(locModel->GetSoundDescription().myOptions[0], 1);
  EXPECT_EQ(locModel->GetSoundDescription().myOptions[1], 0);
  ASSERT_NE(locModel->GetSound(), nullptr);
  EXPECT_TRUE(locModel->GetSound()->myPitchBySpeedFlag);
  ASSERT_NE(locModel->GetPath(), nullptr);
  EXPECT_EQ(locEffects.FindGenericModel(4)->GetPath(), nullptr);
  // Facing +z the path turns by -pi: its x runs backwards from the model.
  KI_Time::ourCurrentTime = 201.0f;
  locEffects.Update();
  // The model stands at x = 100 and the path has run for one second, so it is 10 units along.
  // Turned round, that makes 100 - 10 = 90. Both the model's own value and the playing sound have
  // to follow.
  EXPECT_NEAR(locModel->GetSoundPosition().x, 90.0f, 1e-3f);
  EXPECT_NEAR(locModel->GetSoundPosition().z, 50.0f, 1e-3f);
  EXPECT_NEAR(locModel->GetSound()->myPosition.x, 90.0f, 1e-3f);
  // Its time over, the model goes with its sound and its path.
  KI_Time::ourCurrentTime = 210.5f;
  locEffects.Update();
  EXPECT_EQ(locEffects.FindGenericModel(3), nullptr);
  // Paths are shared and counted. 0 shows that the removed model gave back the last use of
  // "hum.mot".
  EXPECT_EQ(ZAVO_SplinePath::GetNumSharedPaths(), 0);
  KI_Time::ourCurrentTime = locOldTime;
  myPlayer.reset();
}

// -- Message box, objective browser, tutorial helper
TEST_F(PlayerGuiTest, TheMissionPagesGetTheirHandlersAndTheMessageBoxCallsReachTheQueue)
{
  AddPages(locStartPages);
  // The match hooks are static and TearDown does not reset them, so the test saves them and
  // restores them itself.
  const SYP_Player::MatchHooks locOldHooks = SYP_Player::ourMatchHooks;
  // Emptied so that SetUpGuis can put the player's own functions there; what is called below is
  // then the way to the real page.
  SYP_Player::ourMatchHooks.myShowMessageBox = nullptr;
  SYP_Player::ourMatchHooks.myHideMessageBox = nullptr;
  SYP_Player::ourMatchHooks.myPurgeMessageBoxQueue = nullptr;
  SYP_Player::ourMatchHooks.myRefreshObjectiveBrowser = nullptr;
  ASSERT_NE(Create(false), nullptr);
  ASSERT_TRUE(myPlayer->SetUpGuis());
  auto* locBox = dynamic_cast<SYP_MessageBoxHandler*>(myPlayer->GetGuiHandler("MessageBox"));
  ASSERT_NE(locBox, nullptr);
  EXPECT_NE(dynamic_cast<SYP_ObjectiveBrowserHandler*>(myPlayer->GetGuiHandler("ObjectiveBrowser")), nullptr);
  EXPECT_NE(dynamic_cast<ZAVP_TutorialHelperHandler*>(myPlayer->GetGuiHandler("TutorialHelper")), nullptr);
  // The message box is a start page; the game's calls reach its queue.
  EXPECT_TRUE(Active("MessageBox"));
  ASSERT_NE(SYP_Player::ourMatchHooks.myShowMessageBox, nullptr);
  ZavTempDir locDir;
  const std::string locTypes = locDir.File("box.velmtype");
  ASSERT_TRUE(SycoWriteTextFile(locTypes, "CLASS Box\n{\n\tLOCTEXT myText\n\tDECIMAL myTimeToShow 0\n\tTEXT myType\n}\n"));
  const std::string locZek = SycoMakeZek(locDir.Path(), "box",
                                         "INCLUDE " + locTypes +
                                           "\nBox myBox\n{\n\tmyText \"Hi\"\n\tmyTimeToShow 3\n\tmyType MB_TIMED\n}\n");
  std::unique_ptr<Zek> locDocument(Zek::Create(locZek.c_str(), false));
  ASSERT_NE(locDocument, nullptr);
  // The call is made through the hook, as the game would, and not on the handler. The count of the
  // queue on the handler shows that both are connected.
  ASSERT_TRUE(SYP_Player::ourMatchHooks.myShowMessageBox(locDocument->GetMember("myBox", 0), 7, 0,
                                                         KC_Vector3f(0, 0, 0), false));
  EXPECT_EQ(locBox->GetQueuedCount(), 1);
  SYP_Player::ourMatchHooks.myPurgeMessageBoxQueue();
  EXPECT_EQ(locBox->GetQueuedCount(), 0);
  // The hooks go with the pages.
  myPlayer.reset();
  EXPECT_EQ(SYP_Player::ourMatchHooks.myShowMessageBox, nullptr);
  EXPECT_EQ(SYP_Player::ourMatchHooks.myRefreshObjectiveBrowser, nullptr);
  SYP_Player::ourMatchHooks = locOldHooks;
}
// -- end message box, objective browser, tutorial helper
// ---- Chat, votes and team requests -------------------------------------------------------------
#include "zavp_gamechathandler.h"
#include "zavp_requesthandler.h"
#include "zavp_votehandler.h"

TEST_F(PlayerGuiTest, TheChatAndRequestPagesHaveTheirHandlersAndTheVoteEventsReachTheVoteHandler)
{
  AddPages(locStartPages);
  ASSERT_NE(Create(true), nullptr);
  // Without a handler the vote events answer false.
  EXPECT_FALSE(myPlayer->VoteEnded(11, 0.0f, 0, 0, "", false));
  ASSERT_TRUE(myPlayer->SetUpGuis());
  EXPECT_NE(dynamic_cast<ZAVP_GameChatHandler*>(myPlayer->GetGuiHandler("GameChat")), nullptr);
  EXPECT_NE(dynamic_cast<ZAVP_RequestHandler*>(myPlayer->GetGuiHandler("Request")), nullptr);
  ZAVP_VoteHandler* locVotes = myPlayer->GetVoteHandler();
  ASSERT_NE(locVotes, nullptr);

  // The second argument is the type of the vote, as the handler reports it afterwards. The vote
  // starts with no yes, so the one counted below comes from the Vote call.
  ASSERT_TRUE(myPlayer->MakeVote(0, 11, 0.0f, 1, 0, ""));
  EXPECT_TRUE(locVotes->IsVoteActive());
  EXPECT_EQ(locVotes->GetVoteType(), 11);
  ASSERT_TRUE(myPlayer->Vote(1, true));
  EXPECT_EQ(locVotes->GetYesCount(), 1);
  // The vote-yes key of the frame votes for the local player, once.
  myControls.myPressedFlags[ZAVP_VoteHandler::COMMAND_VOTE_YES] = 1;
  myPlayer->UpdateTalk();
  myPlayer->UpdateTalk();
  myControls.myPressedFlags[ZAVP_VoteHandler::COMMAND_VOTE_YES] = 0;
  EXPECT_EQ(myRecordingGame.CallsOf("Vote"), (std::vector<std::string>{"Vote 0 1"}));
  ASSERT_TRUE(myPlayer->VoteEnded(11, 0.0f, 0, 0, "", true));
  EXPECT_FALSE(locVotes->IsVoteActive());
  // Without the game data's request types there are no team requests.
  EXPECT_EQ(myPlayer->GetRequests(), nullptr);
  EXPECT_FALSE(myPlayer->RequestSent(7, 1, 10.0f, 20.0f, 5));
  // The minimap reads the requests and the HUD's written request.
  ZAVP_MiniMapHandler::Services& m = ZAVP_MiniMapHandler::ourServices;
  // Checked together before any of them is called, because calling an empty one would end the
  // whole test program.
  ASSERT_TRUE(m.myRequestMenuActive && m.myRequestType && m.myRequestTypePersists && m.myRequestText &&
              m.myRequestTextShown && m.myCloseRequestMenu && m.myReplayPlaying);
  EXPECT_FALSE(m.myRequestMenuActive());
  EXPECT_EQ(m.myRequestType(), -1);
  EXPECT_FALSE(m.myRequestTypePersists(14));
  myUIHandler.SetRequestText(u"Here");
  EXPECT_EQ(std::u16string(m.myRequestText()), u"Here");
  EXPECT_NE(SYP_UIHandler::ourServices.myShowRequestTextInput, nullptr);

  // The pages go with the player, and the hooks with them.
  myPlayer.reset();
  EXPECT_EQ(SYP_Player::ourMatchHooks.myMakeVote, nullptr);
  EXPECT_EQ(SYP_Player::ourMatchHooks.myAddRequest, nullptr);
  EXPECT_EQ(m.myRequestMenuActive, nullptr);
  EXPECT_EQ(SYP_UIHandler::ourServices.myShowRequestTextInput, nullptr);
}
// ---- end of chat, votes and team requests ------------------------------------------------------
TEST_F(PlayerGuiTest, EachFrameTheOpenSavePageListsTheSavesThatCameAndKeepsTheTypedName)
{
  AddPages(locStartPages);
  KG_Gui* g = KG_Gui::CreateForManager("Ingame_SavePopup", myManager.get(), 5);
  ASSERT_NE(g, nullptr);
  for (const char* b : {"myButton_Save", "myButton_Delete", "myButton_Cancel"})
    g->AddWidget(new KG_Button(g, int(KC_Adler32Hash(b))));
  auto* locList = new KG_MultiColumnTextList(g, int(KC_Adler32Hash("myMultiColumn_SavedGames")));
  auto* locInput = new KG_TextInput(g, int(KC_Adler32Hash("myTextInput_SaveGame")));
  g->AddWidget(locList);
  g->AddWidget(locInput);
  myManager->AddGui(g);
  // The manager, the campaign and the profile are local to the test. The player reaches the saves
  // through the profile, so it is ended in the last line before they go.
  ZAVO_SaveGameManager locSaves;
  ASSERT_TRUE(locSaves.Init(myDir.File("saves").c_str()));
  locSaves.SetCurrentCampaign(u"East");
  SYCO_Profile locProfile(&locSaves);
  ASSERT_NE(Create(false), nullptr);
  myPlayer->SetProfile(&locProfile);
  ASSERT_TRUE(myPlayer->SetUpGuis());
  ASSERT_NE(dynamic_cast<ZAVP_SaveGameHandler*>(myPlayer->GetGuiHandler("Ingame_SavePopup")), nullptr);
  // Written before the page opens, so the first count of one row comes from the opening and the
  // second row from the frame's update.
  ASSERT_TRUE(locSaves.Save(u"Alpha", nullptr, 1, nullptr, nullptr, nullptr));
  ASSERT_TRUE(myManager->ActivateGui(int(KC_Adler32Hash("Ingame_SavePopup")), KG_NOTAGUI));
  EXPECT_EQ(locList->GetNumRows(), 1);
  // Typed before the list is refreshed. Rebuilding the rows must not touch the input field.
  locInput->SetText(u"Typed");
  // A save written while the page is open is listed by the next frame.
  ASSERT_TRUE(locSaves.Save(u"Bravo", nullptr, 1, nullptr, nullptr, nullptr));
  EXPECT_EQ(myPlayer->Update(true), 0);
  EXPECT_EQ(locList->GetNumRows(), 2);
  std::string locTyped;
  // Copies the wide text character by character; the cast is enough because the typed name is
  // plain ASCII. The null check covers a field without text.
  for (const KC_LocChar* c = locInput->GetText(); c && *c; ++c)
    locTyped += char(*c);
  EXPECT_EQ(locTyped, "Typed");
  myPlayer.reset();
}
// ---- Game end, replays and assault rounds -----------------------------------------------------
TEST_F(PlayerGuiTest, TheEndOfMatchPagesHaveTheirHandlersAndTheEndScoresReachTheGameEndPage)
{
  AddPages(locStartPages);
  const SYP_Player::MatchHooks locOldHooks = SYP_Player::ourMatchHooks;
  // Emptied so that the score takes the way SetUpGuis connects, from the player to the game-end
  // page.
  SYP_Player::ourMatchHooks.myGameEndScore = nullptr;
  // Without client texts the assault pages keep plain handlers.
  ASSERT_NE(Create(true), nullptr);
  ASSERT_TRUE(myPlayer->SetUpGuis());
  EXPECT_EQ(dynamic_cast<ZAVP_AssaultSummaryHandler*>(myPlayer->GetGuiHandler("Summary")), nullptr);
  const Zek* locTexts = Data("texts", "CLASS Assault\n{\n\tLOCTEXT myPhase1Text\n}\nCLASS Texts\n{\n"
                                      "\tAssault myGameModeAssault\n}\n",
                             "Texts myTexts\n{\n\tmyGameModeAssault\n\t{\n\t\tmyPhase1Text \"One\"\n\t}\n}\n");
  ASSERT_NE(locTexts, nullptr);
  myPlayer.reset();
  ASSERT_NE(Create(true, locTexts->GetMember("myTexts", 0)), nullptr);
  ASSERT_TRUE(myPlayer->SetUpGuis());
  auto* locEnd = dynamic_cast<SYP_GameEndGuiHandler*>(myPlayer->GetGuiHandler("GameEnd"));
  ASSERT_NE(locEnd, nullptr);
  EXPECT_NE(dynamic_cast<SYP_ScoreSheetHandler*>(myPlayer->GetGuiHandler("ScoreSheet")), nullptr);
  EXPECT_NE(dynamic_cast<ZAVP_SaveReplayHandler*>(myPlayer->GetGuiHandler("SaveReplay")), nullptr);
  EXPECT_NE(dynamic_cast<ZAVP_ReplayControlHandler*>(myPlayer->GetGuiHandler("ReplayControl")), nullptr);
  EXPECT_NE(dynamic_cast<ZAVP_GameEndCameraFreedomGuiHandler*>(myPlayer->GetGuiHandler("GameEndCameraFreedom")),
            nullptr);
  EXPECT_NE(dynamic_cast<ZAVP_AssaultRoundStartHandler*>(myPlayer->GetGuiHandler("MatchMode_AssaultRound1")),
            nullptr);
  EXPECT_NE(dynamic_cast<ZAVP_AssaultSummaryHandler*>(myPlayer->GetGuiHandler("Summary")), nullptr);
  EXPECT_NE(dynamic_cast<ZAVP_AssaultWaitHandler*>(myPlayer->GetGuiHandler("MatchMode_AssaultRound2")), nullptr);
  // The game's end score of slot 3 lands in the page's columns.
  SYCO_GameEndScore locScore = {3, 2, 450, 1, 2, 3, 4, 5, 6, 7, {8, 9, 10, 11}};
  EXPECT_TRUE(myPlayer->SetScoreAtGameEnd(locScore));
  EXPECT_EQ(locEnd->GetRoleId(3), 2);
  for (int c = 0; c < SYP_GameEndGuiHandler::NUM_SCORES; ++c)
    EXPECT_EQ(locEnd->GetScore(3, c), c == 0 ? 450 : c) << c;
  // Leaving the free camera opens voice chat to everyone on the client's
  // voice link.
  const ZAVP_VoipClient::SlotSource locOldSource = ZAVP_VoipClient::ourSlotSource;
  ZAVP_VoipClient::ourSlotSource.myLocalSlot = [] { return 0; };
  ZAVP_VoipClient::ourSlotSource.myVoiceId = [](int aSlot) { return aSlot < 2 ? aSlot + 7 : 0; };
  {
    ZAVP_VoipClient locVoice;
    locVoice.ResetPlayer(0);
    ASSERT_FALSE(locVoice.IsAllOpen());
    // Points to a local object for the length of this block and is cleared before the object goes.
    ZAVP_GameEventsHandler::ourVoipClient = &locVoice;
    KG_Handler* locFree = myPlayer->GetGuiHandler("GameEndCameraFreedom");
    ASSERT_NE(locFree, nullptr);
    // Called on the handler directly, without the page being open, because the closing step alone
    // is what opens the voice chat.
    EXPECT_TRUE(locFree->Deactivate());
    EXPECT_TRUE(locVoice.IsAllOpen());
    ZAVP_GameEventsHandler::ourVoipClient = nullptr;
  }
  ZAVP_VoipClient::ourSlotSource = locOldSource;
  // The page goes with the player; a later score reaches nothing.
  myPlayer.reset();
  EXPECT_EQ(SYP_GameEndGuiHandler::GetInstance(), nullptr);
  SYP_Player::ourMatchHooks = locOldHooks;
  // The pages' services are static and may hold functions of the player that has just gone, so
  // they are put back to empty ones.
  SYP_GameEndGuiHandler::ourServices = SYP_GameEndGuiHandler::Services();
  ZAVP_AssaultScreens::ourServices = ZAVP_AssaultScreens::Services();
}

// The told assault state and the game mode's values reach the assault pages
TEST_F(PlayerGuiTest, TheToldAssaultStateDrivesTheRoundPagesAndTheirValuesComeFromTheGameMode)
{
  AddPages(locStartPages);
  const SYP_Player::MatchHooks locOldHooks = SYP_Player::ourMatchHooks;
  const Zek* locTexts = Data("texts", "CLASS Assault\n{\n\tLOCTEXT myPhase1Text\n}\nCLASS Texts\n{\n"
                                      "\tAssault myGameModeAssault\n}\n",
                             "Texts myTexts\n{\n\tmyGameModeAssault\n\t{\n\t\tmyPhase1Text \"One\"\n\t}\n}\n");
  ASSERT_NE(locTexts, nullptr);
  // Started empty, so the functions found below were put there by the set-up.
  ZAVP_AssaultScreens::ourServices = ZAVP_AssaultScreens::Services();
  for (bool locReplay : {false, true})
  {
    SCOPED_TRACE(locReplay ? "replay" : "live");
    myPlayer.reset();
    myPlayer.reset(SYP_Player::Create(0, nullptr, nullptr, myManager.get(), nullptr, nullptr,
                                      locTexts->GetMember("myTexts", 0), nullptr, false, &myControls, &myGame,
                                      PlayerData(), nullptr, nullptr, false, true, nullptr, locReplay));
    ASSERT_NE(myPlayer, nullptr);
    ASSERT_TRUE(myPlayer->SetUpGuis());
    auto* locSummary = dynamic_cast<ZAVP_AssaultSummaryHandler*>(myPlayer->GetGuiHandler("Summary"));
    auto* locWait = dynamic_cast<ZAVP_AssaultWaitHandler*>(myPlayer->GetGuiHandler("MatchMode_AssaultRound2"));
    ASSERT_NE(locSummary, nullptr);
    ASSERT_NE(locWait, nullptr);
    KI_Time::ourCurrentTime = 50.0f;
    // Clears any switch left over from the round before, so that the request read next belongs to
    // this round.
    myUIHandler.RequestGuiSwitch(0);
    // The first round's beginning asks for no page; the switch comes only with state 2, between
    // the rounds.
    myPlayer->SetAssaultRoundState(1);
    EXPECT_EQ(myUIHandler.GetGuiSwitch(), 0);
    myPlayer->SetAssaultRoundState(2);
    if (!locReplay)
    {
      // Live: the state is kept; between the rounds the wait page waits for
      // a time the summary has not given yet.
      EXPECT_EQ(myPlayer->GetAssaultRoundState(), 2);
      EXPECT_TRUE(locWait->IsTimeUnknown());
      EXPECT_EQ(locSummary->GetNextRoundTime(), 0.0f);
      EXPECT_EQ(myUIHandler.GetGuiSwitch(), int(SYP_UIHandler::SWITCHTOGUI_ASSAULTROUND2));
    }
    else
    {
      // A replay: the round's end starts the summary's 20 s to the next round.
      EXPECT_EQ(myPlayer->GetAssaultRoundState(), 0);
      EXPECT_FALSE(locWait->IsTimeUnknown());
      EXPECT_FLOAT_EQ(locSummary->GetNextRoundTime(), 70.0f);
      EXPECT_EQ(myUIHandler.GetGuiSwitch(), int(SYP_UIHandler::SWITCHTOGUI_ASSAULTSUMMARY));
    }
    // Without a client game mode the pages read waiting, no values and no
    // round times; the strategic map is the HUD controller's.
    const ZAVP_AssaultScreens::Services& s = ZAVP_AssaultScreens::ourServices;
    // Checked before the calls that follow, as an empty function must not be called.
    ASSERT_TRUE(s.myAssaultState && s.myGameModeFloat && s.myRoundTimes && s.myMegaMapShown);
    EXPECT_EQ(s.myAssaultState(), 0);
    EXPECT_EQ(s.myGameModeFloat(1), 0.0f);
    EXPECT_EQ(s.myRoundTimes(1), nullptr);
    // Sets the HUD controller's state directly; the pages read it from there at the time of the
    // call, so both values are tried.
    ZAVP_Root::ourUIHandler->SetMegaMapOpen(true, false);
    EXPECT_TRUE(s.myMegaMapShown());
    ZAVP_Root::ourUIHandler->SetMegaMapOpen(false, false);
    EXPECT_FALSE(s.myMegaMapShown());
  }
  myPlayer.reset();
  SYP_Player::ourMatchHooks = locOldHooks;
  SYP_GameEndGuiHandler::ourServices = SYP_GameEndGuiHandler::Services();
  ZAVP_AssaultScreens::ourServices = ZAVP_AssaultScreens::Services();
}
// ---- end of game end, replays and assault rounds -----------------------------------------------


// ---- Match screens -----------------------------------------------------------------------------
#include "syp_teamhandler.h"
#include "zavp_chosteamhandler.h"
#include "zavp_matchmodescreens.h"
#include "zavp_reinforcementhandler.h"

TEST_F(PlayerGuiTest, PagesWithTheirWidgetsGetTheMatchScreensAndTheCartStartsOpen)
{
  AddPages(locStartPages);
  AddPages({"SelectTeam", "Team"});
  KG_Gui* locCart = myManager->GetGui(int(KC_Adler32Hash("Reinforcements_Menu")));
  ASSERT_NE(locCart, nullptr);
  // The names that have no number. The loops below add ten entries for each of six stems and nine
  // for each of three.
  std::vector<std::string> locNames = {"myButton_SetDropzone", "myButton_Deploy",    "myButton_ChangeRole",
                                       "myButton_Faction",     "myPlate_ChangeRole", "myPlate_Faction"};
  char locName[64];
  // Each stem with the number, the last of the first list in three digits.
  for (int i = 0; i < 10; ++i)
    for (const char* f : {"myButton_Tab", "myPlate_Tab", "myButton_Buy", "myPlate_Buy", "myText_AllUnitsPrices",
                          "myTextLabel_LimitedUnitAmountLeft"})
    {
      // The star takes the width from the arguments: strcmp gives 0 for the one stem written in
      // three digits, so i = 3 becomes "003" there and plain "3" after the others.
      snprintf(locName, sizeof(locName), "%s%0*d", f, strcmp(f, "myTextLabel_LimitedUnitAmountLeft") ? 0 : 3, i);
      locNames.push_back(locName);
    }
  for (int i = 0; i < 9; ++i)
    for (const char* f : {"myButton_Ordered", "myPlate_Ordered", "myTextLabel_OrderedUnitCount"})
    {
      snprintf(locName, sizeof(locName), "%s%d", f, i);
      locNames.push_back(locName);
    }
  for (const std::string& n : locNames)
  {
    const int locId = int(KC_Adler32Hash(n.c_str()));
    // The order of the tests matters: labels come under two prefixes, "myText_" and
    // "myTextLabel_", so "Text" is looked for anywhere, and only then are the buttons told from
    // the plates. The cast gives the branches a common type.
    locCart->AddWidget(n.find("Text") != std::string::npos ? static_cast<KG_Widget*>(new KG_TextLabel(locCart, locId))
                       : n.rfind("myButton", 0) == 0       ? new KG_Button(locCart, locId)
                                                           : new KG_Widget(locCart, locId));
  }
  KG_Gui* locTeam = myManager->GetGui(int(KC_Adler32Hash("SelectTeam")));
  locTeam->AddWidget(new KG_Button(locTeam, int(KC_Adler32Hash("myButton_AutoTeam"))));
  ASSERT_NE(Create(false), nullptr);
  ASSERT_TRUE(myPlayer->SetUpGuis());
  EXPECT_EQ(myPlayer->GetNumGuiHandlers(), 41);
  EXPECT_NE(dynamic_cast<ZAVP_ReinforcementHandler*>(myPlayer->GetGuiHandler("Reinforcements_Menu")), nullptr);
  EXPECT_TRUE(Active("Reinforcements_Menu"));
  // The side page's handler refuses a single-player game; the team list's
  // page without its rows keeps the plain handler.
  ASSERT_NE(dynamic_cast<ZAVP_ChoseTeamHandler*>(myPlayer->GetGuiHandler("SelectTeam")), nullptr);
  // The handler is in place, but it refuses to open its page outside multiplayer, so the manager
  // reports failure.
  EXPECT_FALSE(myManager->ActivateGui(int(KC_Adler32Hash("SelectTeam")), KG_NOTAGUI));
  EXPECT_EQ(dynamic_cast<SYP_TeamHandler*>(myPlayer->GetGuiHandler("Team")), nullptr);
  EXPECT_NE(myPlayer->GetGuiHandler("Team"), nullptr);
}

TEST_F(PlayerGuiTest, TheMatchStartStartsTheCountdownPage)
{
  AddPages(locStartPages);
  AddPages({"MatchMode_Timer"});
  KG_Gui* g = myManager->GetGui(int(KC_Adler32Hash("MatchMode_Timer")));
  for (const char* w : {"myText_StatusText", "myText_Counter"})
    g->AddWidget(new KG_TextLabel(g, int(KC_Adler32Hash(w))));
  g->AddWidget(new KG_Button(g, int(KC_Adler32Hash("myButton_PlayNow"))));
  ASSERT_NE(Create(true), nullptr);
  ASSERT_TRUE(myPlayer->SetUpGuis());
  auto* h = dynamic_cast<ZAVP_MatchMode_StartingScreenHandler*>(myPlayer->GetGuiHandler("MatchMode_Timer"));
  ASSERT_NE(h, nullptr);
  // The page counts down from its own delay. The time the match start reports is taken off it: 10
  // - 4 leaves 6 seconds.
  h->SetStartDelay(10.0f);
  EXPECT_FALSE(h->IsStarted());
  ASSERT_TRUE(myPlayer->MatchStarting(4.0f));
  EXPECT_TRUE(h->IsStarted());
  EXPECT_NEAR(h->GetRemainingTime(), 6.0f, 1e-4f);
  // The request hook goes with the pages.
  myPlayer.reset();
  EXPECT_EQ(SYP_Player::ourMatchHooks.myRequest, nullptr);
}
// ---- end of match screens ----------------------------------------------------------------------

// ---- The single-player end pages and the benchmark page ------------------------------------
#include "zavp_benchmarkguihandler.h"
#include "zavp_gamemode.h"
#include "zavp_spgameendhandlers.h"

TEST_F(PlayerGuiTest, TheEndPagesAndTheBenchmarkPageHaveTheirOwnHandlers)
{
  for (bool locMultiplayer : {false, true})
  {
    SCOPED_TRACE(locMultiplayer ? "multiplayer" : "single player");
    myPlayer.reset();
    myManager = std::make_unique<KG_Manager>(myFactory.get());
    AddPages(locStartPages);
    ASSERT_NE(Create(locMultiplayer), nullptr);
    ASSERT_TRUE(myPlayer->SetUpGuis());
    // Compares "has the special handler" with the kind of game in one line, so both rounds check
    // presence and absence alike.
    EXPECT_EQ(dynamic_cast<ZAVP_SPGameEndSplashScreenHandler*>(myPlayer->GetGuiHandler("MissionEnd")) != nullptr,
              !locMultiplayer);
    EXPECT_EQ(dynamic_cast<ZAVP_SPGameEndGuiHandler*>(myPlayer->GetGuiHandler("MissionEnd_Objectives")) != nullptr,
              !locMultiplayer);
    EXPECT_EQ(dynamic_cast<ZAVP_SPStatsHandler*>(myPlayer->GetGuiHandler("MissionEnd_Stats")) != nullptr,
              !locMultiplayer);
    auto* locBenchmark = dynamic_cast<ZAVP_BenchmarkGuiHandler*>(myPlayer->GetGuiHandler("BenchmarkResults"));
    EXPECT_NE(locBenchmark, nullptr);
    // The handler can be reached through a static, which must be empty again after the last player
    // has gone.
    EXPECT_EQ(ZAVP_BenchmarkGuiHandler::GetInstance(), locBenchmark);
    // Without a loaded mission there is no client game mode and its hooks stay free.
    EXPECT_EQ(ZAVP_GameMode::GetLocal(), nullptr);
    EXPECT_EQ(SYP_Player::ourMatchHooks.myGameModeData, nullptr);
  }
  myPlayer.reset();
  EXPECT_EQ(ZAVP_BenchmarkGuiHandler::GetInstance(), nullptr);
}

// ---- The replay played back and the benchmark run -----------------------------------------

namespace
{
  // Stands outside the test because the hook that reads it captures nothing.
  bool ourBenchmarkEnded = false;
}

TEST_F(PlayerGuiTest, ThePlaybackPanelReadsTheTotalOfTheReplayThePlayerPlaysBack)
{
  // A replay written by the replay tools' Python writer, its total as the
  // reader prints it; a text file beside it is no replay.
  const std::string locTool = "../../tools/replay_check.py";
  const std::string locFile = myDir.File("watched.zavdemo");
  std::string locOut;
  // The path of the tool is relative, so the test depends on being started from its usual working
  // folder.
  ASSERT_TRUE(SycoRunPython(locTool, "write '" + locFile + "'", &locOut)) << locOut;
  ASSERT_TRUE(SycoRunPython(locTool, "read '" + locFile + "'", &locOut)) << locOut;
  const size_t at = locOut.find("trailer TotalTime=");
  ASSERT_NE(at, std::string::npos) << locOut;
  // The 18 skips "trailer TotalTime=". The total is cut to whole seconds, as the panel shows it.
  const int locTotal = int(std::stof(locOut.substr(at + 18)));
  ASSERT_GT(locTotal, 0);
  ASSERT_TRUE(SycoWriteTextFile(myDir.File("notes.zavdemo"), "not a replay\n"));

  struct
  {
    bool myReplayFlag;
    std::string myFile;
    bool myAccepted;
    int myShownTotal;
  } locCases[] = {
    {true, locFile, true, locTotal},
    {true, myDir.File("notes.zavdemo"), false, 0},
    {true, myDir.File("missing.zavdemo"), false, 0},
    // A client that plays nothing back shows no replay's time.
    {false, locFile, true, 0},
  };
  for (const auto& c : locCases)
  {
    SCOPED_TRACE(c.myFile + (c.myReplayFlag ? " played back" : " live"));
    myPlayer.reset();
    // The flag may have been raised by the replay player of the round before, so each round starts
    // from a live client.
    ZAVP_Root::ourClientModeFlag = false;
    Seen::ourErrors.clear();
    myManager = std::make_unique<KG_Manager>(myFactory.get());
    AddPages(locStartPages);
    AddPages({"ReplayControl"});
    for (const char* w : {"myButton_Stop", "myButton_Play", "myButton_FF", "myButton_FFF"})
    {
      KG_Gui* g = myManager->GetGui(int(KC_Adler32Hash("ReplayControl")));
      g->AddWidget(new KG_Button(g, int(KC_Adler32Hash(w))));
    }
    KG_Gui* g = myManager->GetGui(int(KC_Adler32Hash("ReplayControl")));
    g->AddWidget(new KG_TextLabel(g, int(KC_Adler32Hash("myTextLabel_Time"))));
    ASSERT_NE(Create(true, nullptr, c.myReplayFlag), nullptr);
    // The name is set before the page opens, since the panel shows the total as soon as it is
    // active.
    EXPECT_EQ(myPlayer->SetReplayName(c.myFile.c_str()), c.myAccepted);
    // A refused file leaves the name empty and not half set, and logs one error.
    EXPECT_EQ(std::string(myPlayer->GetReplayName().GetString()), c.myAccepted ? c.myFile : "");
    EXPECT_EQ(ErrorsContaining("SYP_Player::SetReplayName()"), c.myAccepted ? 0 : 1);
    ASSERT_TRUE(myPlayer->SetUpGuis());
    auto* h = dynamic_cast<ZAVP_ReplayControlHandler*>(myPlayer->GetGuiHandler("ReplayControl"));
    ASSERT_NE(h, nullptr);
    ASSERT_TRUE(myManager->ActivateGui(int(KC_Adler32Hash("ReplayControl")), KG_NOTAGUI));
    EXPECT_EQ(h->GetTotalTime(), c.myShownTotal);
  }
  myPlayer.reset();
  ZAVP_Root::ourClientModeFlag = false;
}

TEST_F(PlayerGuiTest, ABenchmarkRunHandsItsRealFrameTimesToTheResultsPageWhenTheMatchEnds)
{
  const SYP_Player::Hooks locOld = SYP_Player::ourHooks;
  const ZAVP_BenchmarkGuiHandler::Services locOldServices = ZAVP_BenchmarkGuiHandler::ourServices;
  // The results page would hide the combat HUD and set a screen effect; both are replaced by
  // functions that do nothing.
  ZAVP_BenchmarkGuiHandler::ourServices.myHideCombatHud = [](KG_Manager*) {};
  ZAVP_BenchmarkGuiHandler::ourServices.myScreenEffect = [](bool) {};
  const char* const locOldScale = ZAVP_BenchmarkGuiHandler::ourScaleDocument;
  ZAVP_BenchmarkGuiHandler::ourScaleDocument = "";
  for (const char* locLine : {"zav -benchmark", "zav"})
  {
    SCOPED_TRACE(locLine);
    myPlayer.reset();
    KC_CommandLine::Destroy();
    ASSERT_TRUE(KC_CommandLine::Create(locLine));
    myManager = std::make_unique<KG_Manager>(myFactory.get());
    AddPages(locStartPages);
    AddPages({"BenchmarkResults"});
    KG_Gui* g = myManager->GetGui(int(KC_Adler32Hash("BenchmarkResults")));
    for (const char* w : {"saveButton", "exitButton"})
      g->AddWidget(new KG_Button(g, int(KC_Adler32Hash(w))));
    for (const char* w : {"AvgFps", "MinFps", "MaxFps"})
      g->AddWidget(new KG_TextLabel(g, int(KC_Adler32Hash(w))));
    g->AddWidget(new KG_Widget(g, int(KC_Adler32Hash("DiagramPlate"))));
    ASSERT_NE(Create(false), nullptr);
    ASSERT_TRUE(myPlayer->SetUpGuis());
    // The benchmark asks this hook whether the match is over, so the test decides when the results
    // are due.
    SYP_Player::ourHooks.myGameModeEnded = [] { return ourBenchmarkEnded; };
    ourBenchmarkEnded = false;
    // Frames 0.25 s apart on the real clock for 2.5 s, with a paused
    // stretch of 5 s between that counts nothing; then the match ends.
    double locReal = 100.0;
    // Moves the real clock and runs one frame. The game clock is left alone, since the frame times
    // come from the real one.
    auto locFrame = [&](double aStep) {
      locReal += aStep;
      KI_Time::ourRealCurrentTime = locReal;
      EXPECT_EQ(myPlayer->Update(false), 0);
    };
    // A frame without a step gives the measurement its starting time; otherwise the first
    // difference would be taken from an unknown moment.
    locFrame(0.0);
    for (int i = 0; i < 6; ++i)
      locFrame(0.25);
    myPlayer->SetPaused(true);
    locFrame(5.0);
    myPlayer->SetPaused(false);
    for (int i = 0; i < 4; ++i)
      locFrame(0.25);
    ourBenchmarkEnded = true;
    locFrame(0.25);
    // A second frame after the end. The count of ten below shows that neither frame after the end
    // was added.
    locFrame(0.25);
    ZAVP_BenchmarkGuiHandler* b = ZAVP_BenchmarkGuiHandler::GetInstance();
    ASSERT_NE(b, nullptr);
    if (std::string(locLine) == "zav")
    {
      // Without the option nothing is measured and no page is opened, although the match ended
      // here as well.
      EXPECT_EQ(myPlayer->GetBenchmarkFrameTimes().Count(), 0);
      EXPECT_FALSE(b->IsShown());
      continue;
    }
    // Ten frames of 0.25 s: 10 / 2.5 s = 4 fps; the sums pass 1.0 at the
    // fifth frame (1.25), then at the ninth (1.25 - 1.0 + 1.0), four each.
    ASSERT_EQ(myPlayer->GetBenchmarkFrameTimes().Count(), 10);
    // Every entry is 0.25, so the paused 5 seconds have not slipped into the first frame after the
    // pause either.
    for (int i = 0; i < 10; ++i)
      EXPECT_NEAR(myPlayer->GetBenchmarkFrameTimes()[i], 0.25f, 1e-5f) << i;
    EXPECT_TRUE(b->IsShown());
    EXPECT_TRUE(Active("BenchmarkResults"));
    EXPECT_FALSE(Active("Combat")) << "the results page is shown alone";
    EXPECT_EQ(b->GetAverage(), 4);
    // The fourth frame brings the sum to exactly 1.0, which is not past it, so the first entry
    // counts five frames. The 0.25 left over means four more are enough for the second. The tenth
    // frame leaves 0.5, too little for a third entry.
    ASSERT_EQ(b->GetRates().Count(), 2);
    EXPECT_EQ(b->GetRates()[0], 5);
    EXPECT_EQ(b->GetRates()[1], 4);
  }
  myPlayer.reset();
  SYP_Player::ourHooks = locOld;
  ZAVP_BenchmarkGuiHandler::ourServices = locOldServices;
  ZAVP_BenchmarkGuiHandler::ourScaleDocument = locOldScale;
  KC_CommandLine::Destroy();
}

// The player's own deployment zones on a loaded mission: a team change gives
// each side its starting area from the mission, and the client game mode's
// assault rounds swap them through the player, the HUD going back to its
// combat pages and forgetting the drop zone between the rounds; the console's
// reload reads the areas' images again.
TEST_F(PlayerGuiTest, AssaultRoundsResetTheMissionsStartingAreasThroughThePlayersZones)
{
  // The factory may exist already. Only one made here is destroyed at the end.
  const bool locOwnFactory = !KC_ImageFactory::GetInstance();
  if (locOwnFactory)
  {
    ASSERT_TRUE(KC_ImageFactory::Create());
  }
  const std::string locFiles[2] = {myDir.File("north.tga"), myDir.File("south.tga")};
  for (const std::string& f : locFiles)
  {
    std::unique_ptr<KC_Image> locImage(KC_Image::CreateImage(32, 256, 256));
    locImage->Fill(0);
    ASSERT_TRUE(locImage->Save(f.c_str())) << f;
  }
  // Builds a whole mission on disk with game data of its own. The two members name the area
  // images, one for each team.
  SycoMissionFixture locFixture;
  SycoMissionFixture::Options o;
  o.myMissionStatsMembers = "\t\tmyGameMode Domination\n"
                            "\t\tmyStartingDeploymentAreaMaskTeam1 \"" + locFiles[0] + "\"\n"
                            "\t\tmyStartingDeploymentAreaMaskTeam2 \"" + locFiles[1] + "\"\n";
  ASSERT_TRUE(locFixture.Build(myDir.File("mission"), o));
  ASSERT_FALSE(SYCO_Directory::Exists());
  ASSERT_TRUE(SYCO_Directory::Create(locFixture.myGameData.c_str()));
  myOwnDirectoryFlag = true;
  // Loaded into the fixture's mission object, the one ZAVP_Root already points to, and before
  // Create, because the player's game mode and zones depend on it.
  ASSERT_TRUE(myMission.Init(locFixture.myMission.c_str()));
  ASSERT_TRUE(myMission.IsLoaded());
  ZAVO_DeploymentZoneManager* locCommon = ZAVO_DeploymentZoneManager::GetInstance();
  // A team's zones by their image files.
  const auto locTeam = [locCommon](unsigned aTeam) {
    KC_GrowingArray<ZAVO_DeploymentZone*> l(0, 5);
    locCommon->GetTeamZones(aTeam, l);
    std::vector<std::string> v;
    for (int i = 0; i < l.Count(); ++i)
      v.push_back(l[i]->GetImageName());
    return v;
  };
  using Names = std::vector<std::string>;
  const Names locNorth{locFiles[0]}, locSouth{locFiles[1]};

  AddPages(locStartPages);
  AddPages(locMultiplayerPages);
  ASSERT_NE(Create(true), nullptr);
  ASSERT_TRUE(myPlayer->SetUpGuis());
  ASSERT_NE(SYP_PlayerDeploymentZones::Get(), nullptr);
  ASSERT_NE(ZAVP_GameMode::GetLocal(), nullptr);

  // A spectator joining a team gives the first side the first area and
  // sets the ground's three deployment-mask colours.
  struct Ground : Map
  {
    void Render() override {}
  } locGround;
  Map::ourInstance = &locGround;
  // Needed to give out the areas: before a team is joined the player watches and the zones have no
  // owner.
  EXPECT_TRUE(myPlayer->SpectatorJoinedTeam(3, 1, 0));
  Map::ourInstance = nullptr;
  EXPECT_EQ(locTeam(0), locNorth);
  EXPECT_EQ(locTeam(1), locSouth);
  EXPECT_EQ(locCommon->GetNumZones(), 2);
  EXPECT_EQ(locGround.myTileColorTable[0], 0xFFFF00FFu);
  EXPECT_EQ(locGround.myTileColorTable[1], 0xFF60FF60u);
  EXPECT_EQ(locGround.myTileColorTable[2], 0xFFFF00FFu);

  // The game makes it an assault match (type 0 is the mode type).
  ASSERT_TRUE(myPlayer->SetGameModeData_Int(0, ZAVO_GameMode::MODE_ASSAULT));
  // Set on purpose just before round one, so that the check below sees a change.
  myUIHandler.SetPreGameDropZone(true);
  ASSERT_TRUE(myPlayer->SetGameModeData_Int(10, 1));
  EXPECT_EQ(myPlayer->GetAssaultRoundState(), 1);
  EXPECT_FALSE(myUIHandler.IsPreGameDropZone()) << "round one ends the pre-game phase";
  EXPECT_EQ(locTeam(0), locNorth);
  EXPECT_EQ(locTeam(1), locSouth);

  // Between the rounds the areas change sides; the HUD switches to its
  // combat pages and asks for a new drop zone.
  myUIHandler.SetHasSetDZFlag(true);
  // Both values are set to the opposite of what is expected, so the switch and the forgotten drop
  // zone must come from state 2.
  myUIHandler.RequestGuiSwitch(SYP_UIHandler::SWITCHTOGUI_NONE);
  ASSERT_TRUE(myPlayer->SetGameModeData_Int(10, 2));
  EXPECT_EQ(locTeam(0), locSouth);
  EXPECT_EQ(locTeam(1), locNorth);
  EXPECT_EQ(myUIHandler.GetGuiSwitch(), int(SYP_UIHandler::SWITCHTOGUI_COMBAT));
  EXPECT_FALSE(myUIHandler.GetHasSetDZFlag());

  // Round two (twice) after the match started leaves the areas as they are.
  locCommon->ClearTeamZones();
  ASSERT_TRUE(myPlayer->SetGameModeData_Int(10, 3));
  ASSERT_TRUE(myPlayer->SetGameModeData_Int(10, 3));
  EXPECT_TRUE(locTeam(0).empty());
  EXPECT_TRUE(locTeam(1).empty());

  // The console's reload reads both images again and gives the areas out
  // for round two; a missing image is logged and fails the command.
  KC_String locReply;
  // Only the address is kept and compared later; the old zone itself is not used again after the
  // reload.
  const ZAVO_DeploymentZone* locOld = locCommon->GetZoneByIndex(0);
  EXPECT_TRUE(SY3D_Console::RunCommand("ReloadDeploymentZones", "", &locReply)) << locReply.GetString();
  EXPECT_EQ(locCommon->GetNumZones(), 2);
  EXPECT_EQ(locTeam(0), locSouth);
  EXPECT_EQ(locTeam(1), locNorth);
  EXPECT_NE(locCommon->GetZoneByIndex(0), locOld) << "read again";
  std::filesystem::remove(locFiles[0]);
  Seen::ourErrors.clear();
  EXPECT_FALSE(SY3D_Console::RunCommand("ReloadDeploymentZones", "", &locReply));
  // The failed reload does not take the areas away: the second team's image is still assigned to
  // the first team.
  EXPECT_EQ(locTeam(0), locSouth);
  EXPECT_EQ(ErrorsContaining("could not be read again"), 1);
  Seen::ourErrors.clear();

  // The zones and their hooks go with the player.
  myPlayer.reset();
  // The zones, their hooks in the player and those in the game mode have to go together, since
  // each would otherwise call into a player that no longer exists.
  EXPECT_EQ(SYP_PlayerDeploymentZones::Get(), nullptr);
  EXPECT_EQ(SYP_Player::ourMatchHooks.myRebuildDeploymentZones, nullptr);
  EXPECT_EQ(SYP_Player::ourHooks.myAddCommandPointZone, nullptr);
  EXPECT_EQ(ZAVP_GameMode::ourServices.myResetStartingZones, nullptr);
  EXPECT_EQ(ZAVP_GameMode::ourServices.myHudStateSwitch, nullptr);
  // The shared manager is not part of the player, so the test destroys it, after the player that
  // used it.
  ZAVO_DeploymentZoneManager::Destroy();
  if (locOwnFactory)
    KC_ImageFactory::Destroy();
}

TEST_F(PlayerGuiTest, OnALoadedMissionTheClientGameModeTakesTheMissionsModeAndTheMatchEventsReachIt)
{
  SycoMissionFixture locFixture;
  SycoMissionFixture::Options o;
  o.myMissionStatsMembers = "\t\tmyGameMode Domination\n";
  ASSERT_TRUE(locFixture.Build(myDir.File("mission"), o));
  ASSERT_FALSE(SYCO_Directory::Exists());
  ASSERT_TRUE(SYCO_Directory::Create(locFixture.myGameData.c_str()));
  myOwnDirectoryFlag = true;
  ASSERT_TRUE(myMission.Init(locFixture.myMission.c_str()));
  ASSERT_TRUE(myMission.IsLoaded());
  // Guards the rest of the test: the client's game mode is chosen by this name.
  ASSERT_STREQ(myMission.GetGameMode(), "Domination");
  const Zek* locTexts = Data("modetexts",
                             "CLASS ModeTexts\n{\nLOCTEXT myDominatingWin\nLOCTEXT myDominatingLose\n}\n"
                             "CLASS Texts\n{\nModeTexts myGameMode\n}\n",
                             "Texts myTexts\n{\n\tmyGameMode\n\t{\n\t\tmyDominatingWin \"We hold\"\n"
                             "\t\tmyDominatingLose \"They hold\"\n\t}\n}\n");
  ASSERT_NE(locTexts, nullptr);
  AddPages(locStartPages);
  AddPages(locMultiplayerPages);
  ASSERT_NE(Create(true, locTexts->GetMember("myTexts", 0)), nullptr);
  ASSERT_TRUE(myPlayer->SetUpGuis());
  static std::vector<std::string> locPosted;
  locPosted.clear();
  // Saved and put back at the end, because this service is static and TearDown leaves it alone.
  const auto locOldPost = SYP_UIHandler::ourServices.myPostGameEvent;
  SYP_UIHandler::ourServices.myPostGameEvent = [](const KC_LocChar* aText, int aType, float aSeconds) {
    std::string t;
    for (const KC_LocChar* c = aText; c && *c; ++c)
      t += char(*c);
    locPosted.push_back(t + " " + std::to_string(aType) + " " + std::to_string(int(aSeconds)));
  };
  ZAVP_GameMode* m = ZAVP_GameMode::GetLocal();
  ASSERT_NE(m, nullptr) << "the mission names a mode of the game data";
  EXPECT_EQ(m->GetMode(), 0);
  EXPECT_NE(SYP_Player::ourMatchHooks.myGameModeData, nullptr);
  EXPECT_NE(ZAVP_GameMode::ourServices.myLocalTeam, nullptr);
  EXPECT_FALSE(m->IsMatchRunning());

  // The game's domination events reach the mode: the local team's message,
  // then the other's; 0 only stops the track.
  myPlayer->GetPlayerInfo()->SetTeam(1);
  EXPECT_TRUE(myPlayer->SetGameModeData_Int(8, 1));
  EXPECT_TRUE(myPlayer->SetGameModeData_Int(8, 2));
  EXPECT_TRUE(myPlayer->SetGameModeData_Int(8, 0));
  // Two messages for three events: the value 0 posts none.
  EXPECT_EQ(locPosted, (std::vector<std::string>{"We hold 1 10", "They hold 1 10"}));
  m->StartMatch();
  EXPECT_TRUE(m->IsMatchRunning());
  // The game's clock start and its end reach the mode; the end page reads
  // the time between them.
  const auto locMatchTime = SYP_GameEndGuiHandler::ourServices.myMatchTime;
  ASSERT_NE(locMatchTime, nullptr);
  EXPECT_EQ(locMatchTime(), 0.0f);
  KI_Time::ourCurrentTime = 100.0f;
  EXPECT_TRUE(myPlayer->StartGameTime());
  KI_Time::ourCurrentTime = 163.5f;
  // Value 6 set to 1 ends the match and stops the time: 163.5 - 100 = 63.5 seconds. The clock is
  // then moved to 400 to show that the result no longer grows.
  EXPECT_TRUE(myPlayer->SetGameModeData_Int(6, 1));
  EXPECT_FALSE(m->IsMatchRunning());
  KI_Time::ourCurrentTime = 400.0f;
  EXPECT_FLOAT_EQ(locMatchTime(), 63.5f);

  // The mode and what it put behind the hooks go with the player.
  myPlayer.reset();
  EXPECT_EQ(ZAVP_GameMode::GetLocal(), nullptr);
  EXPECT_EQ(SYP_Player::ourMatchHooks.myGameModeData, nullptr);
  EXPECT_EQ(ZAVP_GameMode::ourServices.myLocalTeam, nullptr);
  EXPECT_EQ(ZAVP_GameMode::ourServices.myScreenFade, nullptr);
  EXPECT_EQ(locMatchTime(), 0.0f) << "no game mode, no match time";
  SYP_UIHandler::ourServices.myPostGameEvent = locOldPost;
  SYP_GameEndGuiHandler::ourServices = SYP_GameEndGuiHandler::Services();
}

TEST_F(PlayerGuiTest, TheOverlayStreamsPlayAtTheTimeScaleOfTheFrame)
{
  ks2test::Engine locEngine;
  ASSERT_TRUE(locEngine.IsUp());
  // The time scale needs the KI_Time object itself, which the other tests do without. It is
  // destroyed after the player.
  ASSERT_TRUE(KI_Time::Create());
  ASSERT_NE(Create(true), nullptr);
  const std::string locWav = myDir.File("speed.wav"), locMp3File = myDir.File("speed.mp3");
  ASSERT_TRUE(ks2test::WriteWav(locWav, 44100, 1, 0.5));
  int locStatus = -1;
  ZavRunCommand("/usr/bin/lame --quiet '" + locWav + "' '" + locMp3File + "'", &locStatus);
  ASSERT_EQ(locStatus, 0);
  const std::string locMp3 = sycotest::ReadFile(locMp3File);
  ASSERT_FALSE(locMp3.empty());
  for (int c = 0; c < 3; ++c)
    ASSERT_TRUE(myPlayer->PlayOverlaySound(c, locMp3.data(), uint32_t(locMp3.size()))) << c;
  // The file plays at 44100 Hz; at a time scale s each channel asks for s
  // times that, and a frozen clock leaves the rate as it was.
  for (float s : {0.5f, 2.0f, 0.0f})
  {
    KI_Time::SetTimeScale(s);
    EXPECT_EQ(myPlayer->Update(true), 0);
    const int locRate = s > 0.0f ? int(44100 * s) : 88200;
    for (int c = 0; c < 3; ++c)
    {
      const KS2_Sound* locSound = myPlayer->GetOverlayAudio(c).GetSound();
      ASSERT_NE(locSound, nullptr) << c;
      ASSERT_NE(locSound->myFileParams, nullptr) << c;
      EXPECT_EQ(locSound->myFileParams[0].myRate, locRate) << c << " at " << s;
    }
  }
  myPlayer.reset();
  KI_Time::Destroy();
}

TEST_F(PlayerGuiTest, AnOpenOnlineServicePageKeepsTheKeysFromTheCamera)
{
  AddPages({"KorlinkAbuseReport"});
  ASSERT_NE(Create(true), nullptr);
  ASSERT_NE(myPlayer->GetCamera(), nullptr);
  // The camera's input step asks whether the world is paused first.
  static int locInputs = 0;
  locInputs = 0;
  const auto locOld = SYP_CameraManager::ourHooks.myIsPaused;
  // Always answers that the world is paused, since the counter is above 0 after the increment. The
  // camera thus asks, is counted and does not move.
  SYP_CameraManager::ourHooks.myIsPaused = [] { return ++locInputs > 0; };
  const int locPage = int(KC_Adler32Hash("KorlinkAbuseReport"));
  // The first frame takes no camera input; the next does.
  EXPECT_EQ(myPlayer->Update(true), 0);
  EXPECT_EQ(locInputs, 0);
  EXPECT_EQ(myPlayer->Update(true), 0);
  EXPECT_EQ(locInputs, 1);
  ASSERT_TRUE(myManager->ActivateGui(locPage, KG_NOTAGUI));
  EXPECT_EQ(myPlayer->Update(true), 0);
  EXPECT_EQ(locInputs, 1) << "the page holds the keys";
  ASSERT_TRUE(myManager->DeactivateGui(locPage));
  EXPECT_EQ(myPlayer->Update(true), 0);
  EXPECT_EQ(locInputs, 2);
  // The hook belongs to the camera manager and not to the player, so the fixture does not reset
  // it.
  SYP_CameraManager::ourHooks.myIsPaused = locOld;
  myPlayer.reset();
}

// ---- Services -------------------------------------------------------------------------------------

#include "syp_cameramanager.h"
#include "sy3d_rep.h"
#include "syp_mapmarker.h"
#include "zavp_deploymentzonemanager.h"
#include "syp_zavcamera.h"
#include "za3d_fowmanager.h"
#include "zavo_proptype.h"
#include "zavp_customcolorhandler.h"
#include "zavp_matchscreenlink.h"
#include "zavp_prop.h"
#include "zavp_propcontainer.h"
#include "zavp_selectrolehandler.h"


TEST_F(PlayerGuiTest, FlightRecordsStartScaleAndEndInTheBlendOfTheHudsSkipKeys)
{
  // The record's own set-ups.
  SYP_Player::CameraGlide g;
  // The values are start position, heading and pitch, then the same for the end, then the time.
  // The look-at point is unused in this form and marked with -1.
  g.SetFlight(KC_Vector3f(1.0f, 2.0f, 3.0f), 0.1f, 0.2f, KC_Vector3f(4.0f, 5.0f, 6.0f), 0.3f, 0.4f, 2.0f, true);
  EXPECT_FALSE(g.myIdleFlag);
  EXPECT_FALSE(g.myLookAtFlag);
  EXPECT_TRUE(g.myCameraFlag);
  EXPECT_FLOAT_EQ(g.myDuration, 2.0f);
  EXPECT_FLOAT_EQ(g.myElapsed, 0.0f);
  EXPECT_FLOAT_EQ(g.myEndPitch, 0.4f);
  EXPECT_FLOAT_EQ(g.myLookAt.y, -1.0f);
  g.myElapsed = 0.5f;
  // Both times grow by the same factor, so the share already flown stays the same: 0.5 of 2 is 1.5
  // of 6.
  g.ScaleTimes(3.0f);
  EXPECT_FLOAT_EQ(g.myDuration, 6.0f);
  EXPECT_FLOAT_EQ(g.myElapsed, 1.5f);
  // A look-at flight of no time lands on its end at the next step.
  g.SetLookAtFlight(KC_Vector3f(1.0f, 2.0f, 3.0f), KC_Vector3f(7.0f, 8.0f, 9.0f), KC_Vector3f(10.0f, 0.0f, 12.0f), 0.0f,
                    false);
  EXPECT_TRUE(g.myLookAtFlag);
  EXPECT_FALSE(g.myCameraFlag);
  EXPECT_FLOAT_EQ(g.myStartHeading, -1.0f);
  EXPECT_FLOAT_EQ(g.myEndPitch, -1.0f);
  // A time of 0 is replaced by a thousandth for both the duration and the elapsed time. The share
  // of the way is then 1 without a division by zero.
  EXPECT_FLOAT_EQ(g.myDuration, 0.001f);
  EXPECT_FLOAT_EQ(g.myElapsed, 0.001f);
  EXPECT_FLOAT_EQ(g.myLookAt.z, 12.0f);
  EXPECT_FLOAT_EQ(g.myEndPosition.x, 7.0f);
  g.Reset();
  EXPECT_TRUE(g.myIdleFlag);
  EXPECT_FLOAT_EQ(g.myStartPosition.x, -1.0f);
  EXPECT_FLOAT_EQ(g.myDuration, -1.0f);

  // The HUD's skip keys end the player's flight through the HUD's link.
  ASSERT_NE(Create(), nullptr);
  SYP_UIHandler::Link locHud;
  EXPECT_FALSE(locHud.IsCameraFlightRunning());
  myPlayer->GetCamera()->GetCurrentCamera()->SetPosition(KC_Vector3f(300.0f, 40.0f, 200.0f), false, false, false);
  myPlayer->FlyCameraTo(KC_Vector3f(700.0f, 0.0f, 500.0f), 4.0f, false);
  // One second of a flight of four: a quarter of the way.
  SetFrame(1.0f);
  myPlayer->UpdateCameraGlide();
  ASSERT_TRUE(locHud.IsCameraFlightRunning());
  // Copied, because the positions are needed after the flight has ended.
  const KC_Vector3f a = myPlayer->GetCameraGlide().myStartPosition, b = myPlayer->GetCameraGlide().myEndPosition;
  locHud.EndCameraFlight(0.2f);
  // A reference to the player's own record, so the later checks see its current values and not
  // those of this moment.
  const SYP_Player::CameraGlide& f = myPlayer->GetCameraGlide();
  // A quarter of the way flown; the other three quarters take 0.2 s.
  EXPECT_NEAR(f.myDuration - f.myElapsed, 0.2f, 1e-5f);
  EXPECT_NEAR(f.myElapsed / f.myDuration, 0.25f, 1e-5f);
  SetFrame(0.1f);
  myPlayer->UpdateCameraGlide();
  KC_Vector3f p = myPlayer->GetCameraPosition();
  // 0.1 seconds later the elapsed time is 0.167 of 0.267, which is 0.625 of the way. The same step
  // once more reaches the end.
  EXPECT_NEAR(p.x, a.x + (b.x - a.x) * 0.625f, 1e-2f);
  EXPECT_NEAR(p.z, a.z + (b.z - a.z) * 0.625f, 1e-2f);
  myPlayer->UpdateCameraGlide();
  EXPECT_FALSE(locHud.IsCameraFlightRunning());
  p = myPlayer->GetCameraPosition();
  EXPECT_NEAR(p.x, b.x, 1e-2f);
  EXPECT_NEAR(p.z, b.z, 1e-2f);
  // A flight with less than the blend to go keeps its pace; factors that
  // are not positive numbers change nothing.
  myPlayer->FlyCameraTo(KC_Vector3f(300.0f, 0.0f, 200.0f), 1.0f, false);
  SetFrame(0.9f);
  myPlayer->UpdateCameraGlide();
  // Just 0.1 seconds are left, less than the blend of 0.2, so pressing the key must not make the
  // flight slower.
  locHud.EndCameraFlight(0.2f);
  EXPECT_NEAR(f.myDuration, 1.0f, 1e-6f);
  for (float locFactor : {0.0f, -2.0f, std::nanf(""), INFINITY})
    myPlayer->ScaleCameraGlideTimes(locFactor);
  EXPECT_NEAR(f.myDuration, 1.0f, 1e-6f);
  EXPECT_NEAR(f.myElapsed, 0.9f, 1e-6f);
}

namespace
{
  // Stands in for the script that moves the camera: it notes each request as 1 or 0 and gives the
  // answer the test has chosen. True accepts the change, false refuses it.
  struct SweepScript
  {
    static inline std::vector<int> ourCalls;
    static inline bool ourAnswer = true;
    static bool Run(bool anOnFlag)
    {
      ourCalls.push_back(anOnFlag ? 1 : 0);
      return ourAnswer;
    }
  };
}

TEST_F(PlayerGuiTest, TheCameraSweepIsTheScriptsAndTheScreensAndTheCameraReadThePlayersFlag)
{
  SweepScript::ourCalls.clear();
  SweepScript::ourAnswer = true;
  AddPages(locStartPages);
  ASSERT_NE(Create(true), nullptr);
  // Without a script binding there is no sweep.
  EXPECT_FALSE(myPlayer->SetCameraSweep(true));
  EXPECT_FALSE(myPlayer->IsCameraSweepRunning());
  SYP_Player::ourHooks.myCameraSweepScript = &SweepScript::Run;
  // A multiplayer client starts watching: the sweep runs behind the pages.
  ASSERT_TRUE(myPlayer->SetUpGuis());
  EXPECT_EQ(SweepScript::ourCalls, std::vector<int>({1}));
  EXPECT_TRUE(myPlayer->IsCameraSweepRunning());
  ASSERT_NE(SYP_ZavCamera::ourHooks.myIsCameraSweepRunning, nullptr);
  EXPECT_TRUE(SYP_ZavCamera::ourHooks.myIsCameraSweepRunning());
  // The side and role screens start and stop it through their link; the
  // script hears changes only, and a refusal keeps the sweep.
  ZAVP_MatchScreenLink& l = ZAVP_MatchScreenLink::ourDefault;
  EXPECT_TRUE(l.IsCameraSweepRunning());
  l.StartCameraSweep();
  // The sweep was already running, so the second start did not reach the script.
  EXPECT_EQ(SweepScript::ourCalls.size(), 1u);
  SweepScript::ourAnswer = false;
  l.StopCameraSweep();
  EXPECT_EQ(SweepScript::ourCalls, std::vector<int>({1, 0}));
  // The script refused to stop, so the flag still says that the sweep runs. That is also why the
  // next stop is sent to the script again.
  EXPECT_TRUE(l.IsCameraSweepRunning());
  SweepScript::ourAnswer = true;
  l.StopCameraSweep();
  EXPECT_EQ(SweepScript::ourCalls, std::vector<int>({1, 0, 0}));
  EXPECT_FALSE(l.IsCameraSweepRunning());
  EXPECT_FALSE(SYP_ZavCamera::ourHooks.myIsCameraSweepRunning());
  // A replay's viewer keeps the replay's camera.
  SweepScript::ourCalls.clear();
  myPlayer.reset();
  // The camera's hook refers to the player and has to go with it.
  EXPECT_EQ(SYP_ZavCamera::ourHooks.myIsCameraSweepRunning, nullptr);
  myManager = std::make_unique<KG_Manager>(myFactory.get());
  AddPages(locStartPages);
  ASSERT_NE(Create(true, nullptr, true), nullptr);
  myPlayer->SetUpGuis();
  EXPECT_TRUE(SweepScript::ourCalls.empty());
  EXPECT_FALSE(myPlayer->IsCameraSweepRunning());
}

TEST_F(PlayerGuiTest, TheCustomColourAndTeamScreenServicesReachTheirPages)
{
  AddPages(locStartPages);
  AddPages({"CustomColorPicker", "SelectTeam", "SelectRole"});
  AddWidget("CustomColorPicker", "myButton_ColorPickerOK");
  AddWidget("SelectTeam", "myButton_AutoTeam");
  ASSERT_NE(Create(false), nullptr);
  EXPECT_EQ(myPlayer->GetCustomColorGui(), nullptr);
  ASSERT_TRUE(myPlayer->SetUpGuis());
  ASSERT_NE(myPlayer->GetCustomColorGui(), nullptr);
  // The cast brings both sides to the handler base class, so the two pointers can be compared.
  EXPECT_EQ(static_cast<KG_Handler*>(myPlayer->GetCustomColorGui()), myPlayer->GetGuiHandler("CustomColorPicker"));
  // The role page without its widgets has the plain handler: the header
  // goes to neither page.
  auto* locTeam = dynamic_cast<ZAVP_ChoseTeamHandler*>(myPlayer->GetGuiHandler("SelectTeam"));
  ASSERT_NE(locTeam, nullptr);
  ASSERT_EQ(dynamic_cast<ZAVP_SelectRoleHandler*>(myPlayer->GetGuiHandler("SelectRole")), nullptr);
  // True although no page showed the text: setting the header is not a failure when a page lacks
  // its handler.
  EXPECT_TRUE(myPlayer->SetTeamScreenTexts(u"Choose your side"));
  EXPECT_EQ(std::u16string(locTeam->GetHeaderText()), u"");
  // The widget makes the role page eligible for its own handler, but the choice is made in
  // SetUpGuis, so the set-up runs again. That replaces the handlers, and both pointers are
  // therefore fetched anew.
  AddWidget("SelectRole", "myButton_SelectTeam");
  ASSERT_TRUE(myPlayer->SetUpGuis());
  locTeam = dynamic_cast<ZAVP_ChoseTeamHandler*>(myPlayer->GetGuiHandler("SelectTeam"));
  auto* locRole = dynamic_cast<ZAVP_SelectRoleHandler*>(myPlayer->GetGuiHandler("SelectRole"));
  ASSERT_TRUE(locTeam && locRole);
  EXPECT_TRUE(myPlayer->SetTeamScreenTexts(u"Choose your side"));
  EXPECT_EQ(std::u16string(locTeam->GetHeaderText()), u"Choose your side");
  EXPECT_EQ(std::u16string(locRole->GetHeaderText()), u"Choose your side");
}

TEST_F(PlayerGuiTest, AZoneHasOneFixedMarkerOverTheMapAndLosesItWhenTheZonesHideIt)
{
  AddPages(locStartPages);
  AddWidget("MiniMap", "myMiniMap");
  ASSERT_NE(Create(false), nullptr);
  // The start pages cannot open the mini map without its map image; the
  // handlers made before stay.
  EXPECT_FALSE(myPlayer->SetUpGuis());
  auto* locMap = dynamic_cast<ZAVP_MiniMapHandler*>(myPlayer->GetGuiHandler("MiniMap"));
  ASSERT_NE(locMap, nullptr);
  std::unique_ptr<ZAVO_DeploymentZone> locZone(
      ZAVO_DeploymentZone::CreateFromImage("zones/north.tga", KC_Image::CreateImage(32, 4, 4)));
  ASSERT_NE(locZone, nullptr);
  // The marker is found by the Adler-32 of the zone's image name. The same zone gives the same id,
  // which is why adding it twice leaves one marker.
  const int locId = int(ks2test::PythonAdler32("zones/north.tga"));
  ASSERT_TRUE(myPlayer->AddZoneMiniMapMarker(*locZone, true));
  ASSERT_TRUE(myPlayer->AddZoneMiniMapMarker(*locZone, true));
  EXPECT_EQ(locMap->GetNumMarkers(), 1);
  const SYP_MapMarker* m = locMap->FindMarker(locId);
  ASSERT_NE(m, nullptr);
  EXPECT_FLOAT_EQ(m->GetPosition().x, 769.5f);
  EXPECT_FLOAT_EQ(m->GetPosition().y, 0.0f);
  EXPECT_FLOAT_EQ(m->GetPosition().z, 769.5f);
  EXPECT_FLOAT_EQ(m->GetRadius(), 769.5f);
  EXPECT_STREQ(m->GetIconName(), "zones/north.tga");
  EXPECT_EQ(m->GetNumFlashes(), 10);
  EXPECT_EQ(m->GetCreatorFlag(), 1);
  EXPECT_TRUE(m->GetToolTip().GetLength() == 0);
  // It flashes ten times and stays.
  const float locNow = KI_Time::ourCurrentTime;
  // Thirty updates, well beyond the ten flashes. True means that the marker wants to stay, so it
  // must not end with its flashing.
  for (int i = 0; i < 30; ++i)
  {
    KI_Time::ourCurrentTime += 1.0f;
    EXPECT_TRUE(locMap->FindMarker(locId)->Update()) << i;
  }
  KI_Time::ourCurrentTime = locNow;
  EXPECT_EQ(locMap->FindMarker(locId)->GetNumFlashes(), 0);
  // The player's deployment zones hide the zone: its marker goes.
  ZAVP_DeploymentZoneManager* locZones = SYP_PlayerDeploymentZones::Connect(*myPlayer);
  ASSERT_NE(locZones, nullptr);
  EXPECT_TRUE(locZones->RemoveZone(locZone.get()));
  EXPECT_EQ(locMap->FindMarker(locId), nullptr);
  // Removing it again removes nothing else.
  EXPECT_TRUE(myPlayer->AddZoneMiniMapMarker(*locZone, false));
  std::unique_ptr<ZAVO_DeploymentZone> locOther(
      ZAVO_DeploymentZone::CreateFromImage("zones/south.tga", KC_Image::CreateImage(32, 4, 4)));
  // Removes a zone with another image name and so another id; the marker of the first zone must
  // not be taken for it.
  myPlayer->RemoveZoneMiniMapMarker(*locOther);
  EXPECT_NE(locMap->FindMarker(locId), nullptr);
  SYP_PlayerDeploymentZones::Disconnect(myPlayer.get());
}

TEST_F(PlayerGuiTest, ThePauseModeIsReleasedOnlyWhenItIsOnAndTheFogRefreshesUnlessTold)
{
  ASSERT_NE(Create(false), nullptr);
  ASSERT_EQ(SY3D_PauseMode::GetInstance(), nullptr);
  EXPECT_FALSE(myPlayer->ReleasePauseMode());
  {
    // Lives for this block only and is the current pause mode while it does.
    SY3D_PauseMode locPause;
    // Not on (a start asked for is not on yet): nothing to end.
    EXPECT_TRUE(myPlayer->ReleasePauseMode());
    ASSERT_TRUE(locPause.Activate(1.0f, 1.0f, 4.0f, 1.0f, 1.0f, 1.0f));
    // A start that is pending is left pending: releasing acts on a pause that is on and does not
    // cancel one that is still to come.
    EXPECT_TRUE(myPlayer->ReleasePauseMode());
    EXPECT_TRUE(locPause.IsActivationPending());
    // On: it is asked to end at once, at its next frame.
    const float locScale = KI_Time::GetTimeScale();
    // The pause mode changes state at the end of a rendered frame, so one call carries out the
    // pending start and a later one the pending end.
    locPause.PostRender();
    ASSERT_TRUE(locPause.IsActive());
    EXPECT_TRUE(myPlayer->ReleasePauseMode());
    EXPECT_TRUE(locPause.IsDeactivationPending());
    locPause.PostRender();
    EXPECT_FALSE(locPause.IsActive());
    // The pause changes the time scale; after its end the scale from before must be back.
    EXPECT_FLOAT_EQ(KI_Time::GetTimeScale(), locScale);
  }
  // Without the fog of war nothing happens.
  myPlayer->ForceFogOfWarRefresh(false);
  ASSERT_TRUE(ZA3D_FOWManager::Create(nullptr));
  ZA3D_FOWManager* locFog = ZA3D_FOWManager::GetInstance();
  ASSERT_NE(locFog, nullptr);
  ASSERT_FALSE(locFog->IsClearRequested());
  // True tells the player to leave the fog alone, so no clearing is requested; false requests it.
  myPlayer->ForceFogOfWarRefresh(true);
  EXPECT_FALSE(locFog->IsClearRequested());
  myPlayer->ForceFogOfWarRefresh(false);
  EXPECT_TRUE(locFog->IsClearRequested());
  ZA3D_FOWManager::Destroy();
}

TEST_F(PlayerGuiTest, TheCameraManagerComesWithItsCameraAndEveryPropOfBothListsFalls)
{
  const float locMin[2] = {0.0f, 0.0f}, locMax[2] = {1536.0f, 1536.0f};
  // The record is used without a player here: the camera manager can be made from its member
  // alone.
  const Zek* locData = PlayerData()->GetMember("myCameraManager", 0);
  ASSERT_NE(locData, nullptr);
  std::unique_ptr<SYP_CameraManager> locCamera(
      SYP_Player::CreateCameraManager(myControls, myGame, locMin, locMax, nullptr, locData));
  ASSERT_NE(locCamera, nullptr);
  EXPECT_NE(locCamera->GetCamera(SYP_CameraManager::RTS_CAMERA), nullptr);
  locCamera.reset();

  // Every prop of both lists, also a second one of an id, is destroyed
  // with its death effect.
  ASSERT_NE(Create(false), nullptr);
  ZAVP_PropContainer* locProps = myPlayer->GetProps();
  ASSERT_NE(locProps, nullptr);
  static std::vector<std::string> ourStates;
  ourStates.clear();
  // Returns a bare model with a position and a radius, so the props exist without any graphics
  // being loaded.
  ZAVP_PropServices::ourCreateVisual = [](const SY3D_ModelParamList&, const KC_Vector3f& aPosition, const KC_Matrix33&,
                                          const Zek*) {
    SY3D_Rep* r = new SY3D_Rep();
    r->myPosition = aPosition;
    r->myRadius = 4.0f;
    return r;
  };
  // Notes the name of the state and whether its effect was asked for, once per call.
  ZAVP_PropServices::ourSetState = [](SY3D_Rep&, const char* aName, float, bool anEffectFlag) {
    ourStates.push_back(std::string(aName) + (anEffectFlag ? " effect" : ""));
  };
  ZAVO_PropType locType(KC_Adler32Hash("crate"));
  // All three props get the id 7. Two go to the fixed list and one to the destroyable list, so a
  // walk that went by id would miss at least one.
  for (bool locDestroyableFlag : {false, false, true})
    ASSERT_TRUE(locProps->AddProp(&locType, nullptr, KC_Vector3f(100.0f, 0.0f, 100.0f), KC_Vector3f(0.0f, 0.0f, 0.0f),
                                  7, "crate", locDestroyableFlag, KC_Vector3f(0.0f, 0.0f, 0.0f), 0));
  ASSERT_EQ(locProps->GetNumFixedProps(), 2);
  ASSERT_EQ(locProps->GetNumDestroyableProps(), 1);
  myPlayer->SetAllPropsState();
  EXPECT_EQ(locProps->GetFixedProp(0)->GetDamageState(), ZAVP_Prop::STATE_DESTROYED);
  EXPECT_EQ(locProps->GetFixedProp(1)->GetDamageState(), ZAVP_Prop::STATE_DESTROYED);
  EXPECT_EQ(locProps->GetDestroyableProp(0)->GetDamageState(), ZAVP_Prop::STATE_DESTROYED);
  // Three entries, one for each prop, each with the effect.
  EXPECT_EQ(ourStates, std::vector<std::string>(3, "HUR3 effect"));
  ZAVP_PropServices::Reset();
}

#include "syp_cinematics.h"
#include "za3d_kmovieplayer.h"

TEST_F(PlayerGuiTest, OnlyASinglePlayerGameLoadsTheMissionsCinematicAheadOnTheCinematicsPlayer)
{
  ASSERT_NE(Create(false), nullptr);
  ASSERT_NE(SYP_Cinematics::GetInstance(), nullptr);
  ZA3D_KMoviePlayer& locMovies = SYP_Cinematics::GetInstance()->GetMoviePlayer();
  const std::string locFile = myDir.File("intro.mmb");
  // The game's own answer decides here, not the flag the player was created with, which is single
  // player throughout this test.
  myRecordingGame.SetSinglePlayer(false);
  EXPECT_FALSE(myPlayer->PreloadCinematic(locFile.c_str()));
  EXPECT_EQ(locMovies.GetPreload(), nullptr);
  myRecordingGame.SetSinglePlayer(true);
  EXPECT_FALSE(myPlayer->PreloadCinematic(""));
  EXPECT_FALSE(myPlayer->PreloadCinematic(nullptr));
  EXPECT_EQ(locMovies.GetPreload(), nullptr);
  // The file itself is never written: the preload is recorded by its name.
  EXPECT_TRUE(myPlayer->PreloadCinematic(locFile.c_str()));
  ASSERT_NE(locMovies.GetPreload(), nullptr);
  EXPECT_STREQ(locMovies.GetPreload()->myMovieFile.GetString(), locFile.c_str());
}

// ---- The combat page's events without their hooks ----------------------------------------------

TEST_F(PlayerGuiTest, WithoutHooksTheCoreSystemAndWidgetEventsReachTheCombatPage)
{
  const SYP_Player::MatchHooks locOldHooks = SYP_Player::ourMatchHooks;
  // All match hooks empty, so SetUpGuis connects the player's own functions and the events take
  // the built-in way.
  SYP_Player::ourMatchHooks = SYP_Player::MatchHooks{};
  AddPages(locStartPages);
  ASSERT_NE(Create(true), nullptr);
  ASSERT_TRUE(myPlayer->SetUpGuis());
  const SYP_CombatGuiHandler* locCombat = SYP_CombatGuiHandler::GetInstance();
  ASSERT_NE(locCombat, nullptr);
  SYCO_IPlayer& locEvents = *myPlayer;

  // One core system by its number; the game mode's value 6 sets systems 0 to
  // 3 (0 is the HUD's domination display, not a stored state).
  locEvents.SetCoreSystemState(2, 1);
  EXPECT_EQ(locCombat->GetCoreSystemState(2), 1);
  // A neighbouring system stays at 0, so the number really selects one system.
  EXPECT_EQ(locCombat->GetCoreSystemState(1), 0);
  // Value 6 with 1 puts the systems 1 to 3 into state 2 and pauses the reinforcements; with 0 it
  // takes the states back.
  locEvents.SetGameModeData_Int(6, 1);
  for (int s = 1; s <= 3; ++s)
    EXPECT_EQ(locCombat->GetCoreSystemState(s), 2) << s;
  EXPECT_TRUE(locCombat->IsReinforcementsPaused());
  locEvents.SetGameModeData_Int(6, 0);
  for (int s = 1; s <= 3; ++s)
    EXPECT_EQ(locCombat->GetCoreSystemState(s), 0) << s;

  // A widget of the combat page takes the status; a missing one is false;
  // the domination bar is the HUD's (hidden only by status 2).
  KG_Widget* w = AddWidget("Combat", "myCounter");
  EXPECT_TRUE(locEvents.SetWidgetStatus("myCounter", 2));
  EXPECT_EQ(w->GetStatus(), 2);
  EXPECT_FALSE(locEvents.SetWidgetStatus("myNothing", 1));
  EXPECT_FALSE(locEvents.SetWidgetStatus(nullptr, 1));
  // The statuses alternate between hidden and shown, so no row passes just because the bar was
  // already in the wanted state.
  const struct
  {
    int myStatus;
    bool myShownFlag;
  } locBar[] = {{2, false}, {0, true}, {2, false}, {1, true}};
  for (const auto& c : locBar)
  {
    EXPECT_TRUE(locEvents.SetWidgetStatus("DominationBar", c.myStatus));
    EXPECT_EQ(myPlayer->IsDominationBarShown(), c.myShownFlag) << c.myStatus;
    EXPECT_EQ(myUIHandler.IsClockShown(), c.myShownFlag) << c.myStatus;
  }
  myPlayer.reset();
  SYP_Player::ourMatchHooks = locOldHooks;
}

TEST_F(PlayerGuiTest, WithoutHooksTimerTextsTauntsAndMarkersComeFromTheMissionAndTheGameData)
{
  const SYP_Player::MatchHooks locOldHooks = SYP_Player::ourMatchHooks;
  SYP_Player::ourMatchHooks = SYP_Player::MatchHooks{};
  // The mission fixture's game data (its roles and support weapons) and a
  // map with one localised text.
  SycoMissionFixture::Options o;
  o.myMapTypeMembers = "LocTextList myLocStrings\n";
  o.myMapMembers = "\tmyLocStrings\n\t{\n\t\tLOCTEXT myEscapeTimer \"Time to escape\"\n\t}\n";
  SycoMissionFixture locFixture;
  ASSERT_TRUE(locFixture.Build(myDir.File("world"), o));
  // Another directory may be standing from the fixture; this test needs the one built with its own
  // roles and support weapons.
  if (SYCO_Directory::Exists())
    SYCO_Directory::Destroy();
  ASSERT_TRUE(SYCO_Directory::Create(locFixture.myGameData.c_str()));
  myOwnDirectoryFlag = true;
  SYCO_MissionStats locStats;
  SYCO_MissionInfo locMission(&locStats);
  ASSERT_TRUE(locMission.Init(locFixture.myMission.c_str()));
  // Its destructor runs on every way out of the test, also when an ASSERT returns early. It is
  // declared after the mission and so ends before it: first the player, then the two managers,
  // then the old mission pointer and the hooks.
  struct Cleanup
  {
    SYP_Player::MatchHooks myHooks;
    SYCO_MissionInfo* myMission;
    // A reference, so the cleanup ends whichever player the fixture holds at that moment.
    std::unique_ptr<SYP_Player>& myPlayer;
    ~Cleanup()
    {
      myPlayer.reset();
      ZAVO_SupportManager::Destroy();
      ZAVO_RoleManager::Destroy();
      ZAVP_Root::ourMission = myMission;
      SYP_Player::ourMatchHooks = myHooks;
    }
  } locCleanup{locOldHooks, ZAVP_Root::ourMission, myPlayer};
  // Both managers are created after the directory they read from and before the player that asks
  // them.
  ASSERT_TRUE(ZAVO_RoleManager::Create());
  ASSERT_TRUE(ZAVO_SupportManager::Create());
  ZAVP_Root::ourMission = &locMission;
  AddPages(locStartPages);
  ASSERT_NE(Create(false), nullptr);
  ASSERT_TRUE(myPlayer->SetUpGuis());
  myRecordingGame.SetSinglePlayer(true);

  // The timer's header is the mission's text of the identifier, or the
  // identifier itself when the mission has none.
  auto* locTimers = dynamic_cast<SYP_ObjectiveTimerHandler*>(myPlayer->GetGuiHandler("Singleplayer_Timer"));
  ASSERT_NE(locTimers, nullptr);
  EXPECT_TRUE(myPlayer->ShowTimer(1, "myEscapeTimer", 45.0f));
  EXPECT_EQ(std::u16string(locTimers->GetHeader(1)), u"Time to escape");
  EXPECT_TRUE(myPlayer->ShowTimer(0, "myOtherTimer", 5.0f));
  EXPECT_EQ(std::u16string(locTimers->GetHeader(0)), u"myOtherTimer");

  // A taunt shows the support weapon's own text for who hit whom.
  const int locLocal = myPlayer->GetSlot();
  ASSERT_GE(locLocal, 0);
  SYCO_SupportThing* locWeapon = ZAVO_SupportManager::GetInstance()->GetSupportWeaponForIndex(0);
  ASSERT_NE(locWeapon, nullptr);
  locWeapon->myTauntTextYouHitPlayer = u"You hit them";
  locWeapon->myTauntText = u"They hit you";
  locWeapon->myTauntTextPlayerHitPlayer = u"They hit each other";
  // Two further slots different from the local one, wrapped round at 16 so they stay in range.
  const int locOther = (locLocal + 1) % 16, locThird = (locLocal + 2) % 16;
  Seen::ourCalls.clear();
  // The arguments are who fired, who was hit and the index of the weapon. The three calls cover
  // the local player as the one who hits, as the one who is hit, and as neither.
  EXPECT_TRUE(myPlayer->SendTATaunt((uint8_t)locLocal, (uint8_t)locOther, 0, 1));
  EXPECT_TRUE(myPlayer->SendTATaunt((uint8_t)locOther, (uint8_t)locLocal, 0, 1));
  EXPECT_TRUE(myPlayer->SendTATaunt((uint8_t)locOther, (uint8_t)locThird, 0, 1));
  // An index the game data does not hold shows nothing (the manager logs it).
  EXPECT_TRUE(myPlayer->SendTATaunt((uint8_t)locOther, (uint8_t)locLocal, 999, 1));
  EXPECT_EQ(Seen::ourCalls, (std::vector<std::string>{"screen 4 10 You hit them", "screen 4 10 They hit you",
                                                      "screen 4 10 They hit each other"}));
  EXPECT_EQ(ErrorsContaining("invalid support thing index '999'"), 1);

  // The spawner's marker is the role manager's model of the own role.
  SYP_Player::ourMatchHooks.myPlaceDropZoneMarker = [](uint8_t aSlot, const char* aModel) {
    Seen::Add("marker " + std::to_string(aSlot) + " " + aModel);
  };
  // The role is stored as the hash of its name, and from it the role manager finds the marker's
  // model.
  myPlayer->GetPlayerInfo()->SetRole((int)KC_Adler32Hash("AIR_ROLE"));
  Seen::ourCalls.clear();
  myPlayer->EnableSpawner(1);
  EXPECT_EQ(Seen::ourCalls, (std::vector<std::string>{"marker " + std::to_string(locLocal) + " markers/air.krb"}));
  // A number that is no role of the game data: there is no model, so no marker may be placed.
  myPlayer->GetPlayerInfo()->SetRole(12345);
  Seen::ourCalls.clear();
  myPlayer->EnableSpawner(1);
  EXPECT_TRUE(Seen::ourCalls.empty());
}

TEST_F(PlayerGuiTest, WithoutHooksTheObjectivesOwnChangesPostTheirGameEvents)
{
  const SYP_Player::MatchHooks locOldHooks = SYP_Player::ourMatchHooks;
  SYP_Player::ourMatchHooks = SYP_Player::MatchHooks{};
  // A single-player mission with the primary objective "bridge" and the
  // secondary "mill".
  const auto locEntry = [](const std::string& aName, const std::string& aText) {
    return "\t\t\tObjectiveEntry " + aName + "\n\t\t\t{\n\t\t\t\tmyDescription \"" + aText +
           "\"\n\t\t\t\tmyLongDescription \"\"\n\t\t\t\tmyVisualisationText \"\"\n\t\t\t\tmyOptionalImage \"\"\n"
           "\t\t\t\tmyDontShowInPOLFlag 0\n\t\t\t\tmyOnClickPythonClientFunction \"\"\n"
           "\t\t\t\tmyOnClickPythonServerFunction \"\"\n\t\t\t}\n";
  };
  SycoMissionFixture::Options o;
  o.myMapTypes = "CLASS ObjectiveEntry\n{\n\tLOCTEXT myDescription\n\tLOCTEXT myLongDescription\n"
                 "\tLOCTEXT myVisualisationText\n\tTEXT myOptionalImage\n\tNUMBER myDontShowInPOLFlag 0\n"
                 "\tTEXT myOnClickPythonClientFunction\n\tTEXT myOnClickPythonServerFunction\n}\n"
                 "SCRIPTCLASS ObjectiveEntryList\n{\n\tObjectiveEntry\n}\n";
  o.mySinglePlayerStatsTypeMembers = "ObjectiveEntryList myPrimaryObjectives\nObjectiveEntryList mySecondaryObjectives\n";
  o.mySinglePlayerStatsMembers = "\t\tmyPrimaryObjectives\n\t\t{\n" + locEntry("bridge", "Take the bridge") +
                                 locEntry("bridge2", "Hold the bridge") + "\t\t}\n\t\tmySecondaryObjectives\n\t\t{\n" +
                                 locEntry("mill", "Burn the mill") + "\t\t}\n";
  SycoMissionFixture locFixture;
  ASSERT_TRUE(locFixture.Build(myDir.File("world"), o));
  if (SYCO_Directory::Exists())
    SYCO_Directory::Destroy();
  ASSERT_TRUE(SYCO_Directory::Create(locFixture.myGameData.c_str()));
  myOwnDirectoryFlag = true;
  SYCO_MissionStats locStats;
  SYCO_MissionInfo locMission(&locStats);
  ASSERT_TRUE(locMission.Init(locFixture.myMission.c_str()));
  // The same kind of cleanup as in the test above, here also for the global data, which the test
  // sets itself.
  struct Cleanup
  {
    SYP_Player::MatchHooks myHooks;
    SYCO_MissionInfo* myMission;
    std::unique_ptr<SYP_Player>& myPlayer;
    ~Cleanup()
    {
      myPlayer.reset();
      ZAVP_Root::ourMission = myMission;
      SYP_Player::ourMatchHooks = myHooks;
      SYP_Player::ourGlobalData = nullptr;
    }
  } locCleanup{locOldHooks, ZAVP_Root::ourMission, myPlayer};
  ZAVP_Root::ourMission = &locMission;
  ASSERT_NE(Create(false), nullptr);
  const std::string locTypes =
      "CLASS ObjectiveGuiInfo\n{\nTEXT myNewPrimaryEventStringFormatting\nTEXT myUpdatedPrimaryEventStringFormatting\n"
      "TEXT myCompletedPrimaryEventStringFormatting\nTEXT myNewSecondaryEventStringFormatting\n"
      "TEXT myFailedSecondaryEventStringFormatting\n"
      "TEXT myCounterStringFormatting\n}\nCLASS GlobalData\n{\nObjectiveGuiInfo myObjectiveGuiInfo\n}\n";
  SYP_Player::ourGlobalData =
      Data("objectiveglobal", locTypes,
           "GlobalData myRoot\n{\n\tmyObjectiveGuiInfo\n\t{\n\t\tmyNewPrimaryEventStringFormatting \"New: %s\"\n"
           "\t\tmyUpdatedPrimaryEventStringFormatting \"Now: %s\"\n"
           "\t\tmyCompletedPrimaryEventStringFormatting \"Done: %s\"\n"
           "\t\tmyNewSecondaryEventStringFormatting \"Also: %s\"\n"
           "\t\tmyFailedSecondaryEventStringFormatting \"Lost: %s\"\n"
           "\t\tmyCounterStringFormatting \" (%d/%d)\"\n\t}\n}\n")
          ->GetMember("myRoot", 0);
  ASSERT_NE(SYP_Player::ourGlobalData, nullptr);
  // Builds the expected line for one event. The field is the objective's hash as a signed number,
  // unlike the event id, and the priority is 2 for all events in this test.
  const auto locEvent = [](const char* anEvent, const char* anObjective, const std::string& aText) {
    return "event " + std::to_string(uint32_t(ks2test::PythonAdler32(anEvent))) + " " +
           std::to_string(int(uint32_t(ks2test::PythonAdler32(anObjective)))) + " 2 " + aText;
  };
  const uint32_t locBridge = uint32_t(ks2test::PythonAdler32("bridge"));
  const uint32_t locBridge2 = uint32_t(ks2test::PythonAdler32("bridge2"));
  const uint32_t locMill = uint32_t(ks2test::PythonAdler32("mill"));
  const KC_Vector3f locAt(1, 2, 3);
  Seen::ourCalls.clear();
  // The second argument is the counter's total and the sixth the change: 3 new, 0 completed, 2
  // failed. The last one says whether the objective is secondary.
  EXPECT_TRUE(myPlayer->SetObjective(locBridge, 3, false, -1, locAt, 3, false));
  // Replaces "bridge" by "bridge2" and sets the count to 2. The total of 3 is taken over from the
  // old objective, which gives "(2/3)".
  EXPECT_TRUE(myPlayer->UpdateObjective(locBridge, locBridge2, 2, false, -1, locAt, false));
  EXPECT_TRUE(myPlayer->SetObjective(locBridge2, 3, false, -1, locAt, 0, false));
  EXPECT_TRUE(myPlayer->SetObjective(locMill, 0, false, -1, locAt, 3, true));
  EXPECT_TRUE(myPlayer->SetObjective(locMill, 0, false, -1, locAt, 2, true));
  // An objective the mission does not have posts nothing.
  EXPECT_TRUE(myPlayer->SetObjective(12345u, 0, false, -1, locAt, 3, false));
  // One line for each call that should post, in the order of the calls. Completed and failed
  // objectives show no counter, and the unknown id leaves no line.
  const std::vector<std::string> locExpected = {
      locEvent("myObjectivePrimaryNew", "bridge", "New: Take the bridge (0/3)"),
      locEvent("myObjectivePrimaryUpdated", "bridge2", "Now: Hold the bridge (2/3)"),
      locEvent("myObjectivePrimaryCompleted", "bridge2", "Done: Hold the bridge"),
      locEvent("myObjectiveSecondaryNew", "mill", "Also: Burn the mill"),
      locEvent("myObjectiveSecondaryFailed", "mill", "Lost: Burn the mill")};
  EXPECT_EQ(Seen::ourCalls, locExpected);
  // "bridge2" has taken the place of "bridge" and "mill" is the second. Completed and failed
  // objectives stay in the list, and the unknown id was not added.
  EXPECT_EQ(myPlayer->GetObjectives().GetNumObjectives(), 2);
}
