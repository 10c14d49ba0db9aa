// The client player's console commands, start-up script, network statistics,
// debug keys and service operations, over the recording game.
#include "syp_player.h"

#include "../camera/syp_camerafixture.h"
#include "kc_commandline.h"
#include "kc_debug.h"
#include "kc_debuglistener.h"
#include "kc_systempaths.h"
#include "kc_image.h"
#include "kf_file.h"
#include "kg_gui.h"
#include "kg_manager.h"
#include "ki_input.h"
#include "ki_inputdevice.h"
#include "ki_time.h"
#include "kr_console.h"
#include "ks2_engine.h"
#include "ks2_testsupport.h"
#include "sy3d_console.h"
#include "syco_missioninfo.h"
#include "syco_missionstats.h"
#include "syco_playerinfo.h"
#include "syco_unittype.h"
#include "syco_unittypeset.h"
#include "syp_physics.h"
#include "za3d_springmanager.h"
#include "zavo_deploymentzonemanager.h"
#include "syco_controlleroptions.h"
#include "zavp_clientunitfixture.h"
#include "zavp_recordinggame.h"
#include "zavp_recordingworld.h"
#include "zavp_root.h"
#include "zavp_tangibleui.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
  // Deriving from SYCO_Map is what lets Set write the inherited static ourInstance; the tests
  // create no object of this type.
  struct MapAccess : SYCO_Map
  {
    // Stores the pointer without taking ownership. SetUp installs the fixture's myMap and TearDown
    // puts null back before the fixture's members are destroyed.
    static void Set(SYCO_Map* aMap) { ourInstance = aMap; }
  };

  // The hook lambdas in SetUp capture nothing, so what they record goes into statics. Statics
  // outlive a test, and that is why SetUp empties all four vectors before a test creates its
  // player.
  struct Seen
  {
    static inline std::vector<std::string> ourScreenMessages;
    static inline std::vector<float> ourFades;
    static inline std::vector<std::string> ourExports;
    static inline std::vector<bool> ourMoodLoads;
  };

  // Collects the debug output for as long as the object is in scope: the constructor registers it
  // as a listener and the destructor removes it. Print and Count take the same lock, so lines may
  // arrive from another thread while a test counts.
  class DebugLines : public KC_DebugListener
  {
  public:
    DebugLines() { KC_Debug::AddDebugListener(this); }
    ~DebugLines() override { KC_Debug::RemoveDebugListener(this); }
    void Print(const char* aText) override
    {
      std::lock_guard<std::mutex> locLock(myMutex);
      // A null text is kept as an empty line, because building a std::string from a null pointer
      // is undefined.
      myLines.push_back(aText ? aText : "");
    }
    // Counts lines, not occurrences: each line adds 0 or 1, so a line that holds aPart twice still
    // counts once.
    int Count(const std::string& aPart)
    {
      std::lock_guard<std::mutex> locLock(myMutex);
      int n = 0;
      for (const std::string& l : myLines)
        n += l.find(aPart) != std::string::npos;
      return n;
    }

  private:
    std::mutex myMutex;
    std::vector<std::string> myLines;
  };

  // A keyboard the test presses: the next frame's keys down.
  class TestKeyboard : public KI_InputDevice
  {
  public:
    TestKeyboard() : KI_InputDevice(TYPE_KEYBOARD, 0, KI_Input::NUM_KEYBOARD_BUTTONS, KI_Input::NUM_KEYBOARD_BUTTONS) {}
    // The keys down from now on; the others up.
    void Hold(const std::vector<int>& someKeys)
    {
      // BeginFrame has to come before the buttons are rewritten, since it separates the last state
      // from the new one. A key held over two Hold calls then counts as held, and one that only
      // the second call names counts as newly pressed. Several tests call Hold twice in a row to
      // get exactly such a press. The codes index myButtons directly, so each must be below
      // myNumButtons.
      BeginFrame();
      for (uint32_t i = 0; i < myNumButtons; ++i)
        myButtons[i].myIsDown = false;
      for (int k : someKeys)
        myButtons[k].myIsDown = true;
    }
  };

  class TestInput : public KI_Input
  {
  public:
    // Installs the object as the KI_Input singleton first, then adds the keyboard once the common
    // set-up has worked. It returns null if either step fails, so callers assert on the result.
    // The object's life ends with KI_Input::Destroy in TearDown, and the returned pointer must not
    // be deleted.
    static TestInput* Create()
    {
      TestInput* locInput = new TestInput();
      if (!Install(locInput) || !locInput->InitCommon())
        return nullptr;
      locInput->myKeyboard = new TestKeyboard();
      locInput->AddDevice(locInput->myKeyboard);
      return locInput;
    }
    // Typed text is not simulated; the tests' key input comes from TestKeyboard::Hold alone.
    void TakeTypedText() override {}
    TestKeyboard* myKeyboard = nullptr;
  };

  // Puts a recording game, a mission, a map and hooks in place of the real surroundings. A test
  // calls Create, drives the player through Run, Update or a direct call, and then compares the
  // strings in myRecordingGame.Calls() or the vectors in Seen. Create is left to the test, because
  // some tests must first set up input, a command line, unit types or GUIs.
  class PlayerConsoleTest : public syptest::CameraTest
  {
  protected:
    void SetUp() override
    {
      CameraTest::SetUp();
      ZAVP_RecordingWorld::Install();
      SYP_Physics::RegisterConsoleCommands();
      ASSERT_TRUE(SY3D_Console::Create("", "", nullptr));
      MapAccess::Set(&myMap);
      ZAVP_Root::ourMission = &myMission;
      ZAVP_Root::ourGame = &myRecordingGame;
      // The hooks are static, so they go back to their defaults before this test's own are set;
      // otherwise one from an earlier test could stay in force.
      SYP_Player::ourHooks = SYP_Player::Hooks{};
      // No GUI drawer here: the HUD controller is left out of the player.
      SYP_Player::ourHooks.myCreateUIHandler = [](SYP_Player&, const Zek*) { return true; };
      SYP_Player::ourHooks.myCreateVisualWorld = [](SYP_Player&) { return true; };
      SYP_Player::ourHooks.myPostScreenMessage = [](const char* aText, int, float) {
        Seen::ourScreenMessages.push_back(aText);
      };
      SYP_Player::ourHideInWorldUIHook = [](float aFade) { Seen::ourFades.push_back(aFade); };
      SYP_Player::ourStartSceneExportHook = [](const char* aFolder) {
        Seen::ourExports.push_back(aFolder);
        return true;
      };
      SYP_Player::ourLoadMoodsHook = [](bool aFlag) {
        Seen::ourMoodLoads.push_back(aFlag);
        return true;
      };
      Seen::ourScreenMessages.clear();
      Seen::ourFades.clear();
      Seen::ourExports.clear();
      Seen::ourMoodLoads.clear();
      ASSERT_TRUE(KI_Time::Create());
      // A fixed start time makes elapsed times predictable: the network statistics test moves the
      // clock to 112.5 and expects 12.50 seconds in the dump.
      KI_Time::ourCurrentTime = 100.0f;
    }
    void TearDown() override
    {
      // The player goes first, while the console, the clock, the input and the game pointer still
      // exist. Its end has work to do on them, such as restoring the time scale and taking its
      // console commands away.
      myPlayer.reset();
      // Destroyed only if PlayerData made it; a directory that something else set up is left
      // alone.
      if (myOwnDirectoryFlag)
        SYCO_Directory::Destroy();
      myOwnDirectoryFlag = false;
      KI_Input::Destroy();
      myInput = nullptr;
      KI_Time::Destroy();
      SYP_Player::ourHooks = SYP_Player::Hooks{};
      SYP_Player::ourHideInWorldUIHook = nullptr;
      SYP_Player::ourStartSceneExportHook = nullptr;
      SYP_Player::ourStepSceneExportHook = nullptr;
      SYP_Player::ourMatchHooks = SYP_Player::MatchHooks{};
      // Only the zone test brings this manager up, and it destroys it itself at its end. The check
      // covers the case where a failed assertion leaves that test early.
      if (ZAVO_DeploymentZoneManager::Exists())
        ZAVO_DeploymentZoneManager::Destroy();
      SYP_Player::ourLoadMoodsHook = nullptr;
      SYP_Player::ourMouseWorldPointHook = nullptr;
      ZAVP_Root::ourMission = nullptr;
      ZAVP_Root::ourGame = nullptr;
      MapAccess::Set(nullptr);
      SY3D_Console::Destroy();
      KP_World::SetBackEnd(nullptr);
      if (ZA3D_SpringManager::GetInstance())
        ZA3D_SpringManager::Destroy();
      // Drops the "-dev" that some tests set, so that the next test starts without the debug keys.
      KC_CommandLine::Destroy();
      CameraTest::TearDown();
    }

    // The game directory this fixture made for the selection.
    bool myOwnDirectoryFlag = false;

    // Writes the tangible UI types to a file, joins an include of it with a camera record of plain
    // values and the UI record, and turns the text into a Zek. The fixture owns the result, which
    // stays valid until the next call replaces it.
    const Zek* PlayerData()
    {
      // The flag is only ever raised here. On a second call in the same test the directory may
      // already be there, and a false answer must not make TearDown forget that the fixture made
      // it.
      if (ZavpMakeGameDirectory(myDir.Path()))
        myOwnDirectoryFlag = true;
      const std::string locTypes = myDir.File("tangible.velmtype");
      EXPECT_TRUE(SycoWriteTextFile(locTypes, ZAVP_TANGIBLE_UI_TYPES));
      std::string locText = "INCLUDE " + locTypes + "\n" +
                            syptest::CameraRecord(syptest::PlainValues(), myDir.File("camera.velmtype")) +
                            ZAVP_TANGIBLE_UI_RECORD;
      // The counter gives each call its own file name, because a test may create more than one
      // player.
      const std::string locZek = SycoMakeZek(myDir.Path(), "playerdata" + std::to_string(myRecords++), locText);
      EXPECT_FALSE(locZek.empty());
      myPlayerData.reset(Zek::Create(locZek.c_str(), false));
      return myPlayerData.get();
    }

    // Creates the player as slot 3, which is the 3 seen in recorded calls such as "Vote 3 1". The
    // fixture keeps ownership, and the returned pointer is null if the creation fails. A test that
    // creates a second player resets myPlayer first, because PlayerData replaces the data the old
    // one was made from.
    SYP_Player* Create(bool aMultiplayerFlag = true, SYCO_UnitTypeSet* someTypes = nullptr,
                       KG_Manager* someGuis = nullptr)
    {
      const Zek* locData = PlayerData();
      myPlayer.reset(SYP_Player::Create(3, someTypes, nullptr, someGuis, nullptr, nullptr, nullptr, nullptr, false,
                                        &myControls, &myGame, locData, nullptr, nullptr, false, aMultiplayerFlag,
                                        nullptr, false));
      return myPlayer.get();
    }

    // The command's reply; aResultOut its result.
    static std::string Run(const char* aName, const char* anArguments, bool* aResultOut = nullptr)
    {
      KC_String locReply;
      const bool locResult = SY3D_Console::RunCommand(aName, anArguments, &locReply);
      if (aResultOut)
        *aResultOut = locResult;
      return locReply.GetString();
    }

    // The console's printed lines from line aFirst on, joined with newlines.
    static std::string ConsoleText(int aFirst)
    {
      const KR_ConsoleTextBuffer& locText = SY3D_Console::GetConsole()->GetText();
      std::string locOut;
      for (int i = aFirst; i < locText.Count(); ++i)
        locOut += std::string(locText.GetLine(i).GetString()) + "\n";
      return locOut;
    }
    static int ConsoleLines() { return SY3D_Console::GetConsole()->GetText().Count(); }

    // aSlot counts from 0, while the playerId a user types counts from 1: Occupy(4, ...) is the
    // player listed as "5.".
    void Occupy(int aSlot, const char16_t* aName)
    {
      SYCO_PlayerInfo* locInfo = myMission.GetPlayerInfo(uint8_t(aSlot));
      locInfo->SetName(aName);
      locInfo->mySecondFlag = 1;
    }

    SYCO_MissionStats myStats;
    // Holds the address of myStats, so it must stay declared after it: members are destroyed in
    // reverse order, and the mission then goes before its statistics.
    SYCO_MissionInfo myMission{&myStats};
    ZAVP_RecordingGame myRecordingGame;
    std::unique_ptr<Zek> myPlayerData;
    // Declared after myPlayerData so that, even without the reset in TearDown, the player would be
    // destroyed before its data.
    std::unique_ptr<SYP_Player> myPlayer;
    // Not owned; it stays null unless a test calls TestInput::Create, and it dangles once
    // KI_Input::Destroy has run.
    TestInput* myInput = nullptr;
  };
}

// ---- Time and network --------------------------------------------------------------------------

TEST_F(PlayerConsoleTest, TimeScaleCommandsClampAtZeroAndAnswer)
{
  ASSERT_NE(Create(), nullptr);
  struct Step
  {
    const char* myCommand;
    const char* myArguments;
    const char* myReply;
    float myScale;
  };
  // The rows work on one running scale, so their order matters. From 2, taking away 5 would give
  // -3 and is held at 0. An empty argument means a step of 1. Increasing by -3 leaves the scale at
  // 1, so a negative amount does not turn an increase into a decrease. Then 1 + 0.5 = 1.5, and 1.5
  // - 1 = 0.5.
  const Step locSteps[] = {
      {"Time.Scale", "-1", "setting time scaler to 0.00.", 0.0f},
      {"Time.Scale", "", "time scale: 0.00", 0.0f},
      {"Time.Scale", "2", "setting time scaler to 2.00.", 2.0f},
      {"Time.ScaleDecr", "5", "setting time scaler to 0.00", 0.0f},
      {"Time.ScaleIncr", "", "setting time scaler to 1.00", 1.0f},
      {"Time.ScaleIncr", "-3", "setting time scaler to 1.00", 1.0f},
      {"Time.ScaleIncr", "0.5", "setting time scaler to 1.50", 1.5f},
      {"Time.ScaleDecr", "", "setting time scaler to 0.50", 0.5f},
      {"Time.ScaleRestore", "", "setting time scaler to 1.00", 1.0f},
  };
  for (const Step& s : locSteps)
  {
    EXPECT_EQ(Run(s.myCommand, s.myArguments), s.myReply) << s.myCommand << " " << s.myArguments;
    EXPECT_FLOAT_EQ(KI_Time::GetTimeScale(), s.myScale) << s.myCommand << " " << s.myArguments;
  }
  // The step commands also show their answer as a screen message.
  EXPECT_EQ(Seen::ourScreenMessages.size(), 6u);

  EXPECT_EQ(Run("Time.FixedStep", ""), "fixed time step: off");
  EXPECT_EQ(Run("Time.FixedStep", "20"), "setting time step to 20.00 Hz.");
  EXPECT_EQ(Run("Time.FixedStep", ""), "time step: 20.00 Hz");

  // The switches start on and toggle.
  EXPECT_EQ(Run("Network.Extrapolate", ""), "Extrapolation Disabled");
  EXPECT_EQ(Run("Network.Extrapolate", ""), "Extrapolation Enabled");
  EXPECT_EQ(Run("Network.EnableExtrapolationTweaks", ""), "EnableExtrapolationTweaks Disabled");
  EXPECT_FALSE(myPlayer->AreExtrapolationTweaksOn());

  // The player's end puts the time scale back.
  KI_Time::SetTimeScale(3.0f);
  // The steps above ended at 1, so the scale is moved to 3 first; a value of 1 afterwards can only
  // come from the player's destruction.
  myPlayer.reset();
  EXPECT_FLOAT_EQ(KI_Time::GetTimeScale(), 1.0f);
}

// ---- Lobby, votes and admin --------------------------------------------------------------------

TEST_F(PlayerConsoleTest, VoteIsCaseSensitiveAndRequestsCarryTheirIds)
{
  ASSERT_NE(Create(), nullptr);
  struct Case
  {
    const char* myCommand;
    const char* myArguments;
    // A list, because one command may lead to no call, one call or two.
    std::vector<std::string> myCalls;
  };
  // Votes are found as upper-case words anywhere in the argument, so "say NO" counts and "no" does
  // not. Numbers are read from the front and the rest is ignored, as in "4 more". For "spec" the
  // game receives 0 for ALL and -1 for NONE, yet typing "-1" makes no call: only the words are
  // taken.
  const Case locCases[] = {
      {"vote", "yes", {}},
      {"vote", "no", {}},
      {"vote", "maybe", {}},
      {"vote", "YES", {"Vote 3 1"}},
      {"vote", "say NO", {"Vote 3 0"}},
      {"VoteChangeMap", "4 more", {"AdminRequest 3 12 4 0 0.00"}},
      {"VoteLockChatFromSpec", "1", {"AdminRequest 3 13 1 0 0.00"}},
      {"VoteTimeLimit", "30", {"AdminRequest 3 15 30 0 0.00"}},
      {"Vote_Lock_Teams", "", {"AdminRequest 3 8 0 0 0.00"}},
      {"Vote_Unlock_Teams", "", {"AdminRequest 3 9 0 0 0.00"}},
      {"Vote_Invite_Player_To_Team", "5 2", {"AdminRequest 3 16 5 2 0.00"}},
      {"Ready", "", {"SetReady 3"}},
      {"AddTA", "7", {"GiveTacticalAidPoints 3 7"}},
      {"AddTAAll", "9", {"GiveTacticalAidPointsToAll 9"}},
      {"spec", "ALL and NONE", {"SetSpectatorLos 3 0", "SetSpectatorLos 3 -1"}},
      {"spec", "nothing", {}},
      {"spec", "5", {}},
      {"spec", "-1", {}},
  };
  for (const Case& c : locCases)
  {
    // Cleared for every row, so that calls made while the player was created, or by the row
    // before, are not counted.
    myRecordingGame.ClearCalls();
    Run(c.myCommand, c.myArguments);
    EXPECT_EQ(myRecordingGame.Calls(), c.myCalls) << c.myCommand << " " << c.myArguments;
  }
  // "spec" with both words: two console lines, the UI hidden twice over 0.2 s.
  EXPECT_EQ(Seen::ourFades, std::vector<float>({0.2f, 0.2f}));
  // This second run fades the UI again, and so the check of ourFades has to stand before it.
  const int locFirst = ConsoleLines();
  Run("spec", "ALL NONE");
  EXPECT_EQ(ConsoleText(locFirst), "Spectating LOS set to ALL\nSpectator LOS set to NONE\n");

  // "join 2": the second side's faction, then the role chosen before.
  myRecordingGame.ClearCalls();
  // The role is set before joining because the command sends it again after the team: role 4 comes
  // back as "SetRole 3 4 0".
  myMission.GetPlayerInfo(3)->SetRole(4);
  bool locResult = false;
  Run("join", "2", &locResult);
  EXPECT_TRUE(locResult);
  ASSERT_EQ(myRecordingGame.Calls().size(), 2u);
  // rfind with position 0 can match only at the start, so this is a prefix test. The faction
  // number that follows is left open, since it depends on the mission's sides.
  EXPECT_EQ(myRecordingGame.Calls()[0].rfind("JoinTeam 3 ", 0), 0u);
  EXPECT_EQ(myRecordingGame.Calls()[1], "SetRole 3 4 0");
  // A side that is not in the match is refused.
  myRecordingGame.ClearCalls();
  Run("join", "7", &locResult);
  EXPECT_FALSE(locResult);
  EXPECT_TRUE(myRecordingGame.Calls().empty());
}

TEST_F(PlayerConsoleTest, KickBanTakesOnlyOccupiedSlotsOneToSixteen)
{
  ASSERT_NE(Create(), nullptr);
  bool locResult = true;
  // Not an administrator: no admin commands.
  EXPECT_FALSE(SY3D_Console::RunCommand("AdminKickBanPlayer", "1", nullptr));
  myPlayer->SetAdminCommands(true);
  // Slots 0 and 4 are listed as players 1 and 5; the usage text below names these two and skips
  // the empty slots.
  Occupy(0, u"Anna");
  Occupy(4, u"Bo");

  const std::string locUsage =
      "Usage: AdminKickBanPlayer playerId banTime[optional] reason[optional].\nplayerId: 1-16, pick from list "
      "below\ntime: -1: perm ban, 0: kick only, >0: ban time in minutes\n--------------------------------\n"
      "1. Anna\n5. Bo\n";
  // 17 and 0 lie outside 1 to 16, "2 10" is in range but names an empty slot, and the last two
  // contain no number at all. Each must give the usage text and no request.
  for (const char* locBad : {"17", "2 10", "0", "", "x"})
  {
    myRecordingGame.ClearCalls();
    const int locFirst = ConsoleLines();
    Run("AdminKickBanPlayer", locBad, &locResult);
    EXPECT_FALSE(locResult) << locBad;
    EXPECT_TRUE(myRecordingGame.Calls().empty()) << locBad;
    // The console splits the text at its line breaks.
    std::string locSeen = ConsoleText(locFirst);
    // Only the beginning is compared, so anything printed after the player list does not matter.
    EXPECT_EQ(locSeen.substr(0, locUsage.size()), locUsage) << locBad;
  }
  struct Case
  {
    const char* myArguments;
    const char* myCall;
  };
  // The typed id is lowered by one for the request, so 5 becomes slot 4. A missing ban time is
  // sent as 0, which the usage text calls a kick only, and -1 passes through unchanged. The reason
  // is everything after the time, without the spaces in front of it but with those between its
  // words.
  for (const Case& c : {Case{"5", "AdminRequest 3 10 4 0 0.00"}, Case{"1 -1", "AdminRequest 3 10 0 -1 0.00"},
                        Case{"5 60   team killing", "AdminRequest 3 10 4 60 0.00 team killing"}})
  {
    myRecordingGame.ClearCalls();
    Run("AdminKickBanPlayer", c.myArguments, &locResult);
    EXPECT_TRUE(locResult) << c.myArguments;
    EXPECT_EQ(myRecordingGame.Calls(), std::vector<std::string>({c.myCall})) << c.myArguments;
  }

  // The team commands take side 1 or 2.
  myRecordingGame.ClearCalls();
  // Side 3 must not reach the game. The list compared below covers all three commands and holds
  // only two requests. Unlike a player id, the side is sent as typed: 2 stays 2.
  Run("AdminDisallowTeamSpec", "3", &locResult);
  EXPECT_FALSE(locResult);
  Run("AdminAllowTeamSpec", "2", &locResult);
  Run("AdminLockTeams", "", &locResult);
  EXPECT_EQ(myRecordingGame.Calls(),
            std::vector<std::string>({"AdminRequest 3 5 2 0 0.00", "AdminRequest 3 8 0 0 0.00"}));

  // Leaving the admin role takes the commands away again.
  myPlayer->SetAdminCommands(false);
  EXPECT_FALSE(SY3D_Console::RunCommand("AdminLockTeams", "", nullptr));
}

// ---- The start-up script -----------------------------------------------------------------------

TEST_F(PlayerConsoleTest, StartUpScriptsOfBothFoldersRunTheirCommandLines)
{
  // The working folder's script and the documents folder's one.
  const std::string locDocuments = myDir.File("docs");
  // The text mixes lines that must be skipped (two comment styles, an empty line, one of blanks
  // only) with commands that have a carriage return or spaces around them. The line that begins
  // with a single slash gives no call either: no entry with 6 appears in the expected list.
  ASSERT_TRUE(SycoWriteTextFile(myDir.File("zavautoexec.txt"),
                                "// a comment\n; another\n\n   \t\nAddTA 5\r\n  vote YES  \n/AddTA 6\nAdmin s3cret\n"));
  ASSERT_EQ(system(("mkdir -p '" + locDocuments + "/Zav Docs'").c_str()), 0);
  ASSERT_TRUE(SycoWriteTextFile(locDocuments + "/Zav Docs/zavautoexec.txt", "AddTAAll 2\n;AddTAAll 3\n"));
  // The variable is set before KC_SystemPaths::Init and before the player is created, so that the
  // documents folder is the temporary one and not the user's own.
  setenv("XDG_DOCUMENTS_DIR", locDocuments.c_str(), 1);
  KC_SystemPaths::Init("zav", "Zav Docs");
  char locOld[4096];
  ASSERT_NE(getcwd(locOld, sizeof(locOld)), nullptr);
  ASSERT_EQ(chdir(myDir.Path().c_str()), 0);
  // Listening starts before Create, because the scripts run while the player is being created.
  DebugLines locLog;

  SYP_Player* locPlayer = Create();

  // The working folder, the environment and the paths are put back before the first assertion that
  // could leave the test. This check is an EXPECT for the same reason: on failure the lines after
  // it still run.
  EXPECT_EQ(chdir(locOld), 0);
  unsetenv("XDG_DOCUMENTS_DIR");
  KC_SystemPaths::Init("", nullptr);
  ASSERT_NE(locPlayer, nullptr);
  std::vector<std::string> locCalls;
  // The recorder also notes calls that begin with IsDeferring. They are left out, so that the list
  // holds just what the script lines caused.
  for (const std::string& c : myRecordingGame.Calls())
    if (c.rfind("IsDeferring", 0) != 0)
      locCalls.push_back(c);
  // The order shows that the working folder's script runs completely before the one in the
  // documents folder.
  EXPECT_EQ(locCalls, std::vector<std::string>({"GiveTacticalAidPoints 3 5", "Vote 3 1", "AdminLogin 3 s3cret",
                                                "GiveTacticalAidPointsToAll 2"}));
  // The password never reaches the log.
  EXPECT_EQ(locLog.Count("s3cret"), 0);
  // The command's name is logged without its argument, unlike AddTA below, which is logged with
  // its number.
  EXPECT_EQ(locLog.Count("ExecCommand: Admin"), 1);
  EXPECT_EQ(locLog.Count("ExecCommand: AddTA 5"), 1);
}

// ---- Network statistics ------------------------------------------------------------------------

TEST_F(PlayerConsoleTest, NetStatsRowsEqualAnIndependentRecount)
{
  ASSERT_NE(Create(), nullptr);
  // Random messages, some outside the dumped range and some outside the table.
  std::mt19937 locRandom(90);
  // Every random message goes both to the player's counters and to this file, from which a
  // separate script recounts them.
  const std::string locEvents = myDir.File("events.txt");
  std::ofstream locOut(locEvents);
  int locRefused = 0;
  for (int i = 0; i < 2000; ++i)
  {
    // Ids run from -10 to 329, so both ends of the table are passed. Every seventh message is
    // instead drawn from 0 to 19, which piles up several calls on the low ids and gives their sums
    // something to add.
    int locId = int(locRandom() % 340) - 10;
    if (i % 7 == 0)
      locId = int(locRandom() % 20);
    const int locBytes = int(locRandom() % 1500);
    locOut << locId << " " << locBytes << "\n";
    // The table takes ids 0 to 317, while the dump covers only 0 to 303. Ids in between are
    // accepted here but must not show up in the dump.
    const bool locInside = locId >= 0 && locId < 318;
    EXPECT_EQ(SYP_Player::CountNetMessage(locId, locBytes), locInside) << locId;
    locRefused += !locInside;
  }
  // Closing flushes the file; the script opens it by name and would otherwise miss the last
  // messages.
  locOut.close();
  // Proves that the random sequence really included ids outside the table, without which the
  // refusals above would test nothing.
  EXPECT_GT(locRefused, 0);
  EXPECT_FALSE(SYP_Player::CountNetMessage(5000, 1));

  KI_Time::ourCurrentTime = 112.5f;
  const std::string locDump = myDir.File("netstats.txt");
  ASSERT_TRUE(SYP_Player::DumpNetStats(locDump.c_str()));
  // Binary mode keeps the \r\n line ends as written, because they are part of the comparison.
  std::ifstream locIn(locDump, std::ios::binary);
  std::stringstream locText;
  locText << locIn.rdbuf();

  const std::string locScript = myDir.File("recount.py");
  // The recount keeps a row only for ids that had a message, so the dump must leave out unused ids
  // as well. Rows come in rising order of id, with columns 3, 6 and 7 characters wide.
  ASSERT_TRUE(SycoWriteTextFile(locScript,
                                "import sys\n"
                                "calls = {}\nbytes_ = {}\n"
                                "for line in open(sys.argv[1]):\n"
                                "    i, b = map(int, line.split())\n"
                                "    if 0 <= i < 304:\n"
                                "        calls[i] = calls.get(i, 0) + 1\n"
                                "        bytes_[i] = bytes_.get(i, 0) + b\n"
                                "out = 'Time since last dump: 12.50\\r\\nCmd  Calls   Bytes\\r\\n'\n"
                                "for i in sorted(calls):\n"
                                "    out += '%3d %6d %7d\\r\\n' % (i, calls[i], bytes_[i])\n"
                                "sys.stdout.write(out)\n"));
  FILE* locPipe = popen(("/usr/bin/python3 '" + locScript + "' '" + locEvents + "'").c_str(), "r");
  ASSERT_NE(locPipe, nullptr);
  std::string locExpected;
  char locBuffer[4096];
  size_t n;
  while ((n = fread(locBuffer, 1, sizeof(locBuffer), locPipe)) > 0)
    locExpected.append(locBuffer, n);
  // An exit status of 0 shows that the script ran to its end. If it failed, the output would be
  // cut short and the comparison below would mislead.
  ASSERT_EQ(pclose(locPipe), 0);
  EXPECT_EQ(locText.str(), locExpected);

  // The dump clears the dumped range; ids 304 to 317 keep counting.
  EXPECT_EQ(SYP_Player::GetNetMessageCalls(12), 0);
  EXPECT_TRUE(SYP_Player::CountNetMessage(310, 4));
  // At least 1 and not exactly 1: random messages with id 310 may have been counted before, and
  // the dump did not clear them.
  EXPECT_GE(SYP_Player::GetNetMessageCalls(310), 1);
}

// ---- Scene export ------------------------------------------------------------------------------

TEST_F(PlayerConsoleTest, ExportSceneTakesOneFolderName)
{
  ASSERT_NE(Create(), nullptr);
  const std::string locUsage = "Usage: ExportScene <target_directory_name>";
  // Nothing, blanks, parent folders, either kind of slash and a drive letter are all refused
  // before the exporter's hook is reached, which is why ourExports is still empty after the loop.
  for (const char* locBad : {"", "   ", "../x", "a/b", "..", "c:\\temp", "/etc"})
  {
    bool locResult = true;
    EXPECT_EQ(Run("ExportScene", locBad, &locResult), locUsage) << locBad;
    EXPECT_FALSE(locResult) << locBad;
  }
  EXPECT_TRUE(Seen::ourExports.empty());
  const int locFirst = ConsoleLines();
  bool locResult = false;
  // The blanks around the name are trimmed before it is used, both in the console line and in what
  // the hook receives.
  Run("ExportScene", "  shots ", &locResult);
  EXPECT_TRUE(locResult);
  EXPECT_EQ(ConsoleText(locFirst), "Exporting scene to shots\n");
  EXPECT_EQ(Seen::ourExports, std::vector<std::string>({"shots"}));
  EXPECT_EQ(Run("ExportScene", "more"), "Error: already exporting");
  // No frame is rendered in this test, so the export stays open until it is ended by hand; only
  // then is another one accepted.
  myPlayer->EndSceneExport();
  Run("ExportScene", "more", &locResult);
  EXPECT_TRUE(locResult);

  // A colour profile is a name, not a path.
  for (const char* locBad : {"../etc/passwd", "/etc/passwd", "a\\b"})
  {
    EXPECT_EQ(Run("SetColorProfile", locBad, &locResult), "Usage: SetColorProfile <profile name>") << locBad;
    EXPECT_FALSE(locResult) << locBad;
  }
}

// ---- Debug keys --------------------------------------------------------------------------------

TEST_F(PlayerConsoleTest, ZoomKeysOnlyWithDevAndStopAtTheirLimits)
{
  myInput = TestInput::Create();
  ASSERT_NE(myInput, nullptr);
  SYP_Player::ourHooks.myTempInput = nullptr;
  // Without "dev" the keys do nothing.
  ASSERT_NE(Create(), nullptr);
  // With frames of one second, a speed in degrees per second is also the number of degrees per
  // frame.
  KI_Time::ourElapsedTime = 1.0f;
  // Code 42 is Left Shift. Key 74 widens the view and 78, used further down, narrows it. Ten
  // frames at 15 degrees would be plainly visible, so an unchanged 60 shows that the keys were
  // ignored.
  myInput->myKeyboard->Hold({42, 74});
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(myPlayer->Update(true), 0);
  EXPECT_FLOAT_EQ(myPlayer->GetDebugFov(), 60.0f);
  myPlayer.reset();

  // The new player starts at 60 again, and the keys from the last Hold are still down, so no new
  // one is needed before the loop.
  ASSERT_TRUE(KC_CommandLine::Create("game -dev"));
  ASSERT_NE(Create(), nullptr);
  // 15 degrees a second (the default speed) for 1 s frames: 60 + 6 x 15 = 150, held at 140.
  for (int i = 0; i < 6; ++i)
    myPlayer->Update(true);
  EXPECT_FLOAT_EQ(myPlayer->GetDebugFov(), 140.0f);
  // Numpad plus shrinks it, never below 3.
  myInput->myKeyboard->Hold({42, 78});
  // From 140 to 3 are 137 degrees, which at 15 a frame takes ten frames. The other ten press
  // against the limit.
  for (int i = 0; i < 20; ++i)
    myPlayer->Update(true);
  EXPECT_FLOAT_EQ(myPlayer->GetDebugFov(), 3.0f);
  // Without Left Shift nothing moves.
  myInput->myKeyboard->Hold({74});
  myPlayer->Update(true);
  EXPECT_FLOAT_EQ(myPlayer->GetDebugFov(), 3.0f);
  // Right Shift held with Right Ctrl pressed toggles the draw-all switch once.
  myInput->myKeyboard->Hold({54, 157});
  myPlayer->Update(true);
  EXPECT_TRUE(myPlayer->IsDebugDrawAll());
  // The same keys again: the new frame turns the press into a hold, and a hold must not toggle.
  // Right Ctrl has to be let go for a frame, as done next, before it can switch back.
  myInput->myKeyboard->Hold({54, 157});
  myPlayer->Update(true);
  EXPECT_TRUE(myPlayer->IsDebugDrawAll());
  myInput->myKeyboard->Hold({54});
  myPlayer->Update(true);
  myInput->myKeyboard->Hold({54, 157});
  myPlayer->Update(true);
  EXPECT_FALSE(myPlayer->IsDebugDrawAll());
}

TEST_F(PlayerConsoleTest, SpawnerListWrapsAndRepeatsHeldKeys)
{
  ZAVP_ClientUnitFixture locKit;
  ASSERT_TRUE(locKit.IsReady());
  // Set again after the kit has been built, so that calls go to this test's recording game.
  ZAVP_Root::ourGame = &myRecordingGame;
  myInput = TestInput::Create();
  ASSERT_NE(myInput, nullptr);
  ASSERT_TRUE(KC_CommandLine::Create("game -dev"));
  ASSERT_NE(Create(true, locKit.myTypes), nullptr);
  const int locCount = locKit.myTypes->GetNumTypes();
  // The walk below goes back as far as position count - 3, which has to be a valid one.
  ASSERT_GE(locCount, 3);
  // One frame at a chosen time: it sets the clock, holds the keys, updates the player and returns
  // the list position. Naming the same keys in the next call means they stay held.
  auto locFrame = [&](float aTime, const std::vector<int>& someKeys) {
    KI_Time::ourCurrentTime = aTime;
    myInput->myKeyboard->Hold(someKeys);
    EXPECT_EQ(myPlayer->Update(true), 0);
    return myPlayer->GetSpawnerPosition();
  };
  const int LSHIFT = 42, LALT = 56, UP = 200, DOWN = 208, PGDN = 209;
  // Up pressed at position 0 wraps to the last type.
  EXPECT_EQ(locFrame(10.0f, {LSHIFT}), 0);
  EXPECT_EQ(locFrame(10.1f, {LSHIFT, LALT, UP}), locCount - 1);
  // Held: the first repeat waits half a second, then one every 0.02 s.
  EXPECT_EQ(locFrame(10.4f, {LSHIFT, LALT, UP}), locCount - 1);
  // The press was at 10.1, so 10.4 is too early for a repeat and 10.65 is past the half second.
  // The next repeat counts from there: 10.66 is only 0.01 s later and does nothing, 10.68 is 0.03
  // s later and moves one on.
  EXPECT_EQ(locFrame(10.65f, {LSHIFT, LALT, UP}), locCount - 2);
  EXPECT_EQ(locFrame(10.66f, {LSHIFT, LALT, UP}), locCount - 2);
  EXPECT_EQ(locFrame(10.68f, {LSHIFT, LALT, UP}), locCount - 3);
  // Without Left Alt the keys do not move it.
  EXPECT_EQ(locFrame(11.0f, {LSHIFT, DOWN}), locCount - 3);
  // Page Down fewer than 16 before the end wraps to 0.
  EXPECT_EQ(locFrame(12.0f, {LSHIFT, LALT, PGDN}), 0);
  EXPECT_EQ(locFrame(13.0f, {LSHIFT, LALT, DOWN}), 1);

  // The overlay: seven header lines, then every type (fewer than 17), the
  // current one with its team and model.
  const KC_GrowingArray<KC_String>& locLines = myPlayer->GetDebugTextLines();
  ASSERT_EQ(locLines.Count(), 7 + locCount);
  EXPECT_STREQ(locLines[2].GetString(), "Use arrow keys to navigate. Page Up/Down to jump.");
  EXPECT_STREQ(locLines[3].GetString(), "Press 'Numpad 0' to spawn at mouse position.");
  EXPECT_EQ(std::string(locLines[7].GetString()).rfind("0    ", 0), 0u);
  EXPECT_NE(std::string(locLines[8].GetString()).find("    Team: "), std::string::npos);
  EXPECT_EQ(std::string(locLines[9].GetString()).find("    Team: "), std::string::npos);
  EXPECT_EQ(myPlayer->GetDebugTextColour(8), 0xFFFFFFFFu);
  EXPECT_EQ(myPlayer->GetDebugTextColour(7), 0xBFFFFFFFu);
  EXPECT_EQ(myPlayer->GetDebugTextColour(10), 0x8FFFFFFFu);
  // The player was given the kit's types, so it must go before locKit leaves scope; TearDown would
  // be too late.
  myPlayer.reset();
}

TEST_F(PlayerConsoleTest, DebugInfoWithoutMouseOrSound)
{
  ASSERT_NE(Create(), nullptr);
  // This test sets no mouse hook and starts no sound engine, so each line of the text shows its
  // fallback.
  myPlayer->DrawDebugInfo();
  EXPECT_STREQ(myPlayer->GetDebugInfoText().GetString(), "outside world\nEffects: 0\nSound disabled.");
}

TEST_F(PlayerConsoleTest, SpawnerOverlayColoursFadeWithTheDistance)
{
  ASSERT_NE(Create(), nullptr);
  // Before any list the current line is 0: the title green, header grey,
  // then by distance from line 0.
  struct Case
  {
    int myLine;
    uint32_t myColour;
  };
  for (const Case& c : {Case{0, 0xFF40FF40u}, Case{3, 0x8FFFFFFFu}, Case{6, 0x8FFFFFFFu}, Case{7, 0x2DFFFFFFu},
                        Case{8, 0x01FFFFFFu}, Case{40, 0x01FFFFFFu}})
    EXPECT_EQ(myPlayer->GetDebugTextColour(c.myLine), c.myColour) << c.myLine;
}

// ---- Services ----------------------------------------------------------------------------------

TEST_F(PlayerConsoleTest, SoundVolumesAreCutAtOneAndNegativeLeavesThem)
{
  ks2test::Engine locEngine;
  ASSERT_TRUE(locEngine.IsUp());
  ASSERT_NE(Create(), nullptr);
  // Every channel starts at 0.3, a value that no argument below sets, so an untouched channel can
  // be told apart.
  for (int c = 0; c < 6; ++c)
    KS2_Engine::GetInstance()->SetApplicationVolume(c, 0.3f, 0.0f, false);
  // first -> 0, fourth -> 1, second -> 2, third -> 3, 4, 5.
  myPlayer->SetSoundVolumes(2.0f, -1.0f, 0.5f, 0.25f, 0.0f);
  // 2.0 is cut to 1.0 in channel 0, the fourth value 0.25 goes to channel 1, the negative second
  // value leaves channel 2 at 0.3, and 0.5 fills channels 3 to 5.
  const float locExpected[6] = {1.0f, 0.25f, 0.3f, 0.5f, 0.5f, 0.5f};
  for (int c = 0; c < 6; ++c)
    EXPECT_FLOAT_EQ(KS2_Engine::GetApplicationVolume(c), locExpected[c]) << c;
  // Restoring goes back to a tenth of the profile's values.
  myPlayer->SetProfileVolumes(8, 6, 4);
  myPlayer->RestoreSoundVolumes(false, true, false, true, 0.0f);
  // The flags follow the order of the volumes above. The second restores channel 2 to 6 / 10 = 0.6
  // and the fourth restores channel 1 to 0.8, taken from the profile's first value 8. The others
  // keep what SetSoundVolumes gave them.
  const float locRestored[6] = {1.0f, 0.8f, 0.6f, 0.5f, 0.5f, 0.5f};
  for (int c = 0; c < 6; ++c)
    EXPECT_FLOAT_EQ(KS2_Engine::GetApplicationVolume(c), locRestored[c]) << c;
  myPlayer->RestoreAllSoundVolumes(0.0f);
  // The profile has three values for four groups: channels 0 and 1 share the 8, channel 2 has the
  // 6, and channels 3 to 5 have the 4.
  const float locAll[6] = {0.8f, 0.8f, 0.6f, 0.4f, 0.4f, 0.4f};
  for (int c = 0; c < 6; ++c)
    EXPECT_FLOAT_EQ(KS2_Engine::GetApplicationVolume(c), locAll[c]) << c;
}

TEST_F(PlayerConsoleTest, SmallServices)
{
  ASSERT_NE(Create(), nullptr);
  struct Extension
  {
    const char* myFile;
    const char* myExtension;
    bool myExpected;
  };
  // Case is ignored on both sides, the whole extension must match and not just its beginning, and
  // a dot in a folder's name does not count as the start of an extension.
  for (const Extension& e : {Extension{"models/tank.KRB", "krb", true}, Extension{"a.zek", "ZEK", true},
                             Extension{"a.zek", "zekx", false}, Extension{"noext", "zek", false},
                             Extension{"dir.v/file", "v", false}})
    EXPECT_EQ(SYP_Player::HasExtension(e.myFile, e.myExtension), e.myExpected) << e.myFile << " " << e.myExtension;

  // The leave is scheduled once, 1.25 s on.
  KI_Time::ourCurrentTime = 50.0f;
  myPlayer->ScheduleLeave();
  KI_Time::ourCurrentTime = 51.0f;
  myPlayer->ScheduleLeave();
  // 50 + 1.25 from the first call. Had the second call at 51 scheduled anew, the time would be
  // 52.25.
  EXPECT_FLOAT_EQ(myPlayer->GetPendingLeaveTime(), 51.25f);

  // The mood set-up loads only when the flag changes (multiplayer starts set).
  EXPECT_TRUE(myPlayer->GetMoodBlend());
  myPlayer->SetMoodBlend(true);
  // Also shows that creating the player did not go through the load hook, since SetUp had emptied
  // the list before.
  EXPECT_TRUE(Seen::ourMoodLoads.empty());
  myPlayer->SetMoodBlend(false);
  myPlayer->SetMoodBlend(false);
  EXPECT_EQ(Seen::ourMoodLoads, std::vector<bool>({false}));

  // An empty upkeep table: level 0, factor 1.
  EXPECT_EQ(myPlayer->GetUpkeepLevelCount(), 0);
  EXPECT_EQ(myPlayer->GetUpkeepLevel(), 0);
  EXPECT_FLOAT_EQ(myPlayer->GetUpkeepFactor(), 1.0f);

  // Deploying needs the spawner to be there.
  EXPECT_FALSE(myPlayer->IsSpawnerAvailable());
  EXPECT_FALSE(myPlayer->CanDeploy(true));
}

TEST_F(PlayerConsoleTest, IngameMenusOpenAndCloseWithTheirBackgrounds)
{
  KG_Manager locGuis(nullptr);
  for (const char* locName : {"Ingame_Main", "Ingame_BackgroundOpen", "Ingame_Background", "Options", "Help", "Map"})
  {
    KG_Gui* locGui = KG_Gui::CreateForManager(locName, &locGuis, 0);
    ASSERT_NE(locGui, nullptr);
    locGuis.AddGui(locGui);
  }
  ASSERT_NE(Create(true, nullptr, &locGuis), nullptr);
  // Menus are looked up by the hash of their name. The result follows the order of this table and
  // not the order of opening, so the expected strings must keep that order too.
  auto locActive = [&]() {
    std::string locOut;
    for (const char* locName : {"Ingame_Main", "Ingame_BackgroundOpen", "Ingame_Background", "Options", "Help", "Map"})
      if (locGuis.IsGuiActive(int(KC_Adler32Hash(locName))))
        locOut += std::string(locOut.empty() ? "" : " ") + locName;
    return locOut;
  };
  // Two menus: both, the open background and the background.
  EXPECT_TRUE(myPlayer->ShowIngameMenus("Options", "Help"));
  EXPECT_EQ(locActive(), "Ingame_BackgroundOpen Ingame_Background Options Help");
  // The second changes: the old one closes.
  myPlayer->ShowIngameMenus("Options", "Map");
  EXPECT_EQ(locActive(), "Ingame_BackgroundOpen Ingame_Background Options Map");
  // The main menu closes the open background and the second menu.
  myPlayer->ShowIngameMenus("Ingame_Main", "");
  EXPECT_EQ(locActive(), "Ingame_Main Ingame_Background");
  // A slot without a menu reads 1 here, not 0, so a test for zero would not recognise a closed
  // menu.
  EXPECT_EQ(myPlayer->GetIngameMenuId(1), 1u);
  // Two empty names close both menus and the background.
  myPlayer->ShowIngameMenus("", "");
  EXPECT_EQ(locActive(), "");
  EXPECT_EQ(myPlayer->GetIngameMenuId(0), 1u);
  // The player works on locGuis, which is local to the test, so it is destroyed first; only then
  // are the GUIs removed.
  myPlayer.reset();
  locGuis.RemoveAllGuis();
}

TEST_F(PlayerConsoleTest, PlacementToolIndexNeverReachesTheFirstType)
{
  ZAVP_ClientUnitFixture locKit;
  ASSERT_TRUE(locKit.IsReady());
  ZAVP_Root::ourGame = &myRecordingGame;
  myInput = TestInput::Create();
  ASSERT_NE(myInput, nullptr);
  ASSERT_NE(Create(true, locKit.myTypes), nullptr);
  const int locCount = locKit.myTypes->GetNumTypes();
  ASSERT_GE(locCount, 3);
  const int LSHIFT = 42, NUMPAD7 = 71, NUMPAD9 = 73;
  // Makes one press: the numpad key is already down in the first state, and Left Shift is new in
  // the second. It is Shift going down that moves the index, with the held key choosing the
  // direction. HackPlaceUnits is called directly, so no "-dev" is needed.
  auto locPress = [&](int aKey) {
    myInput->myKeyboard->Hold({aKey});
    myInput->myKeyboard->Hold({aKey, LSHIFT});
    myPlayer->HackPlaceUnits();
    return myPlayer->GetPlacementTypeIndex();
  };
  EXPECT_EQ(myPlayer->GetPlacementTypeIndex(), 1);
  // Down from 1 wraps to the count - 1, up from there wraps to 1.
  EXPECT_EQ(locPress(NUMPAD7), locCount - 1);
  EXPECT_EQ(locPress(NUMPAD9), 1);
  // Climbs from 2 to the last index, and one more press must then land on 1: index 0 is skipped in
  // this direction as well.
  for (int i = 2; i < locCount; ++i)
    EXPECT_EQ(locPress(NUMPAD9), i);
  EXPECT_EQ(locPress(NUMPAD9), 1);
  // Shift held from before is no press: nothing moves.
  myInput->myKeyboard->Hold({NUMPAD9, LSHIFT});
  myPlayer->HackPlaceUnits();
  EXPECT_EQ(myPlayer->GetPlacementTypeIndex(), 1);
  myPlayer.reset();
}

TEST_F(PlayerConsoleTest, CommandsGoWithThePlayerAndTheDumpReportsAFileItCannotWrite)
{
  ASSERT_NE(Create(), nullptr);
  // Turned on so that the last loop also covers the admin commands, which must disappear with the
  // player although nobody switched them off.
  myPlayer->SetAdminCommands(true);
  EXPECT_EQ(Run("UnitCount", ""), "UnitCount: 0");
  myRecordingGame.ClearCalls();
  Run("WinGame", "");
  Run("debugspecialoutput", "");
  EXPECT_EQ(myRecordingGame.Calls(), std::vector<std::string>({"WinGame", "SpecialDebugOutput"}));

  // "netstats.txt" in the working folder: a folder of that name cannot be
  // written.
  ASSERT_EQ(system(("mkdir -p '" + myDir.File("busy") + "/netstats.txt'").c_str()), 0);
  char locOld[4096];
  ASSERT_NE(getcwd(locOld, sizeof(locOld)), nullptr);
  ASSERT_EQ(chdir(myDir.File("busy").c_str()), 0);
  bool locResult = true;
  Run("netstat_dumpstats", "", &locResult);
  // Kept aside because the next Run overwrites locResult. The checks wait until the working folder
  // has been put back.
  const bool locBusyResult = locResult;
  ASSERT_EQ(chdir(myDir.Path().c_str()), 0);
  Run("netstat_dumpstats", "", &locResult);
  std::ifstream locWritten(myDir.File("netstats.txt"));
  EXPECT_EQ(chdir(locOld), 0);
  EXPECT_FALSE(locBusyResult);
  EXPECT_TRUE(locResult);
  std::string locFirst;
  std::getline(locWritten, locFirst);
  EXPECT_EQ(locFirst.rfind("Time since last dump: ", 0), 0u);

  myPlayer.reset();
  for (const char* locName : {"WinGame", "Admin", "UnitCount", "netstat_dumpstats", "ExportScene", "SetColorProfile",
                              "AdminKickBanPlayer", "AdminLockTeams", "AdminWhatIsThis", "spec", "join"})
    EXPECT_FALSE(SY3D_Console::RunCommand(locName, "", nullptr)) << locName;
}

TEST_F(PlayerConsoleTest, DebugSpawnsAtTheMouseAnnounceThemselves)
{
  ZAVP_ClientUnitFixture locKit;
  ASSERT_TRUE(locKit.IsReady());
  ZAVP_Root::ourGame = &myRecordingGame;
  myInput = TestInput::Create();
  ASSERT_NE(myInput, nullptr);
  ASSERT_TRUE(KC_CommandLine::Create("game -dev"));
  ASSERT_NE(Create(true, locKit.myTypes), nullptr);
  static bool ourOverWorld = false;
  // The variable is static because the hook captures nothing. Its initialiser runs only once per
  // process, so a repeated run of the test needs this assignment.
  ourOverWorld = false;
  SYP_Player::ourMouseWorldPointHook = [](KC_Vector3f& anOut) {
    anOut = KC_Vector3f(120.0f, 0.0f, 340.0f);
    return ourOverWorld;
  };
  const int LSHIFT = 42, LCTRL = 29, LALT = 56, NUMPAD0 = 82, PGUP = 201, END = 207;
  // A key in both lists counts as held, and one only in someKeys as newly pressed. The calls are
  // cleared after the keys are set, so that the returned list holds only what this Update caused,
  // without the IsDeferring entries.
  auto locFrame = [&](const std::vector<int>& someBefore, const std::vector<int>& someKeys) {
    myInput->myKeyboard->Hold(someBefore);
    myInput->myKeyboard->Hold(someKeys);
    myRecordingGame.ClearCalls();
    EXPECT_EQ(myPlayer->Update(true), 0);
    std::vector<std::string> locCalls;
    for (const std::string& c : myRecordingGame.Calls())
      if (c.rfind("IsDeferring", 0) != 0)
        locCalls.push_back(c);
    return locCalls;
  };
  // Off the world nothing is made.
  EXPECT_TRUE(locFrame({LSHIFT}, {LSHIFT, NUMPAD0}).empty());
  ourOverWorld = true;
  // The spawner's current type (the first of the list) at the mouse, then
  // the cheat text.
  const std::vector<std::string> locOne = locFrame({LSHIFT}, {LSHIFT, LALT, NUMPAD0});
  // Slot 3 and the point from the mouse hook, 120 0 340, appear in the recorded call, and the chat
  // line follows the unit.
  EXPECT_EQ(locOne, std::vector<std::string>({"CreateUnit 3 120 0 340 0", "SendChat 3 0 I cheated ;(="}));
  // A whole faction: 22 names, none of them a type of the kit, so no unit
  // is made, and every try announces itself.
  for (int locKey : {PGUP, END})
  {
    // The faction key is down first, and both modifiers arrive in the new frame. In the case after
    // the loop Shift was already down and nothing happens, so Ctrl's press alone is not enough.
    const std::vector<std::string> locCalls = locFrame({locKey}, {LSHIFT, LCTRL, locKey});
    ASSERT_EQ(locCalls.size(), 22u) << locKey;
    for (const std::string& c : locCalls)
      EXPECT_EQ(c, "SendChat 3 0 I cheated ;(=") << locKey;
  }
  // Shift already held, Ctrl pressed: no faction.
  EXPECT_TRUE(locFrame({LSHIFT, PGUP}, {LSHIFT, LCTRL, PGUP}).empty());
  myPlayer.reset();
}

// ---- Commands that do their steps or say why not --------------------------------------------------

TEST_F(PlayerConsoleTest, AnExportEndsAtItsLastStepAndTheNextOneRuns)
{
  ASSERT_NE(Create(), nullptr);
  static int ourSteps;
  ourSteps = 0;
  // The exporter takes three frames for the scene.
  SYP_Player::ourStepSceneExportHook = [](const char*) { return ++ourSteps >= 3; };
  bool locResult = false;
  Run("ExportScene", "first", &locResult);
  ASSERT_TRUE(locResult);
  myPlayer->PreRender();
  myPlayer->PreRender();
  EXPECT_EQ(myPlayer->GetSceneExportFolder(), KC_String("first"));
  // The refusal leaves the running export as it is: the third step still ends "first", and the
  // list of started exports holds "second" only once.
  EXPECT_EQ(Run("ExportScene", "second"), "Error: already exporting");
  myPlayer->PreRender();
  EXPECT_EQ(ourSteps, 3);
  EXPECT_EQ(myPlayer->GetSceneExportFolder().GetLength(), 0);
  Run("ExportScene", "second", &locResult);
  EXPECT_TRUE(locResult);
  EXPECT_EQ(Seen::ourExports, std::vector<std::string>({"first", "second"}));
  // Without an exporter's step the export is over at the next frame.
  SYP_Player::ourStepSceneExportHook = nullptr;
  myPlayer->PreRender();
  EXPECT_EQ(myPlayer->GetSceneExportFolder().GetLength(), 0);
  // No export running: nothing is stepped.
  SYP_Player::ourStepSceneExportHook = [](const char*) { return ++ourSteps > 0; };
  myPlayer->PreRender();
  // The hook would raise the counter whenever it was called, so a count that is still 3 shows it
  // was not.
  EXPECT_EQ(ourSteps, 3);
  SYP_Player::ourStepSceneExportHook = nullptr;
}

TEST_F(PlayerConsoleTest, MapDestructionAndZoneCommandsDoTheirStepsOrAnswerFalse)
{
  ASSERT_NE(Create(), nullptr);
  bool locResult = false;
  // Two of the sixteen cells at 800 of the 1000 that destroy a cell: after
  // the frame's grid update a mean of 0.1.
  myPlayer->SetDestructionCell(0, 800.0f);
  myPlayer->SetDestructionCell(5, 800.0f);
  // Needed before the question, because the mean comes from the update of the grid: 2 x 800 / 1000
  // = 1.6 cells, spread over 16 cells, gives 0.1.
  myPlayer->Update(true);
  EXPECT_EQ(Run("Destruction.Global", "", &locResult), "global destruction: 0.100000");
  EXPECT_TRUE(locResult);

  // The map's 513 x 513 heights as the high bytes of "client.tga".
  uint16_t* locHeights = myMap.GetHeightMapForEditing();
  ASSERT_NE(locHeights, nullptr);
  // The values tell the high byte from the low one and cutting from rounding: 0x1234 gives 0x12,
  // 0xFF01 gives 0xFF, and 0x00FF gives 0x00 where rounding would give 1. An index is 513 x row +
  // column, and the image is read at the same indices, so a flipped picture would fail too.
  locHeights[0] = 0x1234;
  locHeights[513 * 7 + 3] = 0xFF01;
  locHeights[513 * 513 - 1] = 0x00FF;
  char locOld[4096];
  ASSERT_NE(getcwd(locOld, sizeof(locOld)), nullptr);
  ASSERT_EQ(chdir(myDir.Path().c_str()), 0);
  Run("ExportMap", "", &locResult);
  // Loaded while the good file is at hand, but checked only after the working folder is back, as
  // an assertion may leave the test.
  std::unique_ptr<KC_Image> locImage(KC_Image::Load(myDir.File("client.tga").c_str(), 8));
  // A folder of that name cannot be written: the command says so.
  ASSERT_EQ(system(("mkdir -p '" + myDir.File("busy") + "/client.tga'").c_str()), 0);
  ASSERT_EQ(chdir(myDir.File("busy").c_str()), 0);
  // Starts as true, so the false expected later must come from the command itself.
  bool locBusyResult = true;
  const std::string locBusyReply = Run("ExportMap", "", &locBusyResult);
  EXPECT_EQ(chdir(locOld), 0);
  EXPECT_TRUE(locResult);
  ASSERT_NE(locImage, nullptr);
  ASSERT_EQ(locImage->GetWidth(), 513u);
  ASSERT_EQ(locImage->GetHeight(), 513u);
  EXPECT_EQ(locImage->GetData()[0], 0x12);
  EXPECT_EQ(locImage->GetData()[513 * 7 + 3], 0xFF);
  EXPECT_EQ(locImage->GetData()[513 * 513 - 1], 0x00);
  EXPECT_EQ(locImage->GetData()[1], 0x00);
  EXPECT_FALSE(locBusyResult);
  EXPECT_EQ(locBusyReply, "ExportMap: failed to write client.tga");

  // Zones are reloaded only where there are zones to reload.
  static int ourRebuilds;
  ourRebuilds = 0;
  SYP_Player::ourMatchHooks.myRebuildDeploymentZones = [](int) { return ++ourRebuilds > 0; };
  EXPECT_EQ(Run("ReloadDeploymentZones", "", &locResult), "ReloadDeploymentZones: no deployment zones to reload");
  EXPECT_FALSE(locResult);
  EXPECT_EQ(ourRebuilds, 0);
  // Asking for the instance brings the manager into being, and that alone turns the refusal above
  // into a reload.
  ASSERT_NE(ZAVO_DeploymentZoneManager::GetInstance(), nullptr);
  EXPECT_EQ(Run("ReloadDeploymentZones", "", &locResult), "");
  EXPECT_TRUE(locResult);
  EXPECT_EQ(ourRebuilds, 1);
  // A rebuild that fails must show in the command's result, not only a missing manager.
  SYP_Player::ourMatchHooks.myRebuildDeploymentZones = [](int) { return false; };
  Run("ReloadDeploymentZones", "", &locResult);
  EXPECT_FALSE(locResult);
  SYP_Player::ourMatchHooks.myRebuildDeploymentZones = nullptr;
  ZAVO_DeploymentZoneManager::Destroy();
}

TEST_F(PlayerConsoleTest, FakeActionPressFiresTheBoundActionByItsName)
{
  ASSERT_NE(Create(), nullptr);
  // Emptied after Create, so that the counts below are of this test's presses alone.
  myControls.myTriggeredActions.RemoveAll();
  bool locResult = false;
  // The blanks are trimmed and the case is ignored: " chat " finds the action whose stored name is
  // "CHAT".
  Run("FakeActionPress", " chat ", &locResult);
  EXPECT_TRUE(locResult);
  ASSERT_EQ(myControls.myTriggeredActions.Count(), 1);
  const SYCO_ControllerOptions::NameMapping* locFired = myControls.FindNameMapping(myControls.myTriggeredActions[0]);
  ASSERT_NE(locFired, nullptr);
  EXPECT_STREQ(locFired->myActionName.GetString(), "CHAT");
  // An unknown name fires nothing; the command still empties its buffer.
  EXPECT_EQ(Run("FakeActionPress", "NO_SUCH_ACTION", &locResult), "");
  EXPECT_TRUE(locResult);
  // The command answers true even for an unknown name, so a caller who needs to know whether
  // something fired has to use the player's method, which answers false.
  EXPECT_FALSE(myPlayer->FakeActionPress("NO_SUCH_ACTION"));
  EXPECT_TRUE(myPlayer->FakeActionPress("Attack"));
  // "chat" and "Attack" make two; neither attempt with the unknown name added an entry.
  EXPECT_EQ(myControls.myTriggeredActions.Count(), 2);
}
