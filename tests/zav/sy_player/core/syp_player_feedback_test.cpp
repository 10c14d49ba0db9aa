// The client player's voices, music and chat commands: what Init makes, what
// a frame steps, what teardown clears, the kill-shot line of a local killer
// and a chat command reaching the game through the player.
#include "syp_player.h"

#include "../camera/syp_camerafixture.h"
#include "kc_commandline.h"
#include "kc_debug.h"
#include "kc_debuglistener.h"
#include "kf_file.h"
#include "ki_time.h"
#include "ks2_engine.h"
#include "ks2_sound.h"
#include "ks2_testsupport.h"
#include "snd_mixer.h"
#include "sy3d_console.h"
#include "syco_missioninfo.h"
#include "zavo_rolemanager.h"
#include "syco_directory.h"
#include "syco_missionfixture.h"
#include "syco_missionstats.h"
#include "syco_persistencemanager.h"
#include "syco_unittype.h"
#include "sycotest.h"
#include "syp_chathistory.h"
#include "syp_chatmanager.h"
#include "syp_generalfeedback.h"
#include "syp_multipleshooter.h"
#include "syp_physics.h"
#include "syp_soundtrack.h"
#include "syp_unit.h"
#include "syp_unitfeedback.h"
#include "syp_unitselection.h"
#include "syp_unitservices.h"
#include "syco_testsupport.h"
#include "zavp_coverpositiongrid.h"
#include "zavp_gamemode.h"
#include "za3d_springmanager.h"
#include "zavp_clientunitfixture.h"
#include "zavp_recordinggame.h"
#include "zavp_recordingworld.h"
#include "zavp_root.h"
#include "zavp_scriptcamera.h"
#include "zavp_unitfeedbackmanager.h"
#include "zek.h"
#include "zavp_tangibleui.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace
{
  // Deriving from SYCO_Map gives access to its static ourInstance, so the fixture can install its
  // own map object. Set is a bare assignment that frees nothing; TearDown therefore has to call it
  // with null, or the static would keep pointing at the map of a finished test.
  struct MapAccess : SYCO_Map
  {
    static void Set(SYCO_Map* aMap) { ourInstance = aMap; }
  };

  // Collects error text for as long as the object lives: the constructor registers it and the
  // destructor takes it out again. The mutex covers each access to the lines, so Print may arrive
  // from another thread while a test is counting.
  class ErrorLines : public KC_DebugListener
  {
  public:
    // KC_Debug has to be up before this runs and must still be up when the destructor runs. SetUp
    // and TearDown keep that order around Init and Shutdown.
    ErrorLines() { KC_Debug::AddErrorListener(this); }
    ~ErrorLines() override { KC_Debug::RemoveErrorListener(this); }
    void Print(const char* aText) override
    {
      // A null text is stored as an empty line, because building a std::string from a null pointer
      // is undefined.
      std::lock_guard<std::mutex> locLock(myMutex);
      myLines.push_back(aText ? aText : "");
    }
    // Returns a joined copy made under the lock, one line feed after each entry, so the caller can
    // stream it into a failure message while further lines arrive.
    std::string All()
    {
      std::lock_guard<std::mutex> locLock(myMutex);
      std::string locOut;
      for (const std::string& l : myLines)
        locOut += l + "\n";
      return locOut;
    }
    // Counts the lines that contain aPart, not its occurrences: each comparison adds 0 or 1, so a
    // line holding the text twice still counts once. The count runs from the creation of the
    // listener, so a test that wants the lines of one step takes the difference of two counts.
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

  // The voices' document: a rifleman's kill-shot lists for every victim kind.
  const char* const locVoiceTypes = R"(
SCRIPTCLASS FileList
{
	TEXT
}
CLASS KillLists
{
	FileList myGenericList
	FileList myTanksSpecificFeedbackList
	FileList myVehicleSpecificFeedbackList
	FileList myMiscellaneousSpecificFeedbackList
	FileList myHelicopterSpecificFeedbackList
	FileList myInfantrySpecificFeedbackList
	FileList myAntiAirSpecificFeedbackList
}
CLASS MoveLists
{
	FileList myResupplyFeedbackList
}
CLASS UnitSet
{
	KillLists myKillShotCombatFeedback
	MoveLists myMoveFeedback
}
SCRIPTCLASS UnitSets
{
	UnitSet
}
CLASS GenericUnitFeedback
{
	UnitSets myNormalFeedback
	UnitSets myInCombatFeedback
}
CLASS ChatCommandTexts
{
	LOCTEXT myOptionalHelpString
	LOCTEXT myNoCommandProvidedString
	LOCTEXT myUsageString
	LOCTEXT myFailedToExecuteCommandString
	LOCTEXT myInvalidCommandString
}
CLASS ChatCommandTriggers
{
	LOCTEXT myChatTrigger
	LOCTEXT myChatHelp
	LOCTEXT myTeamChatTrigger
	LOCTEXT myTeamChatHelp
	LOCTEXT myHelpTrigger
	LOCTEXT myHelpHelp
	LOCTEXT myQuitTrigger
	LOCTEXT myQuitHelp
	LOCTEXT myQuitAdditionalCommandMenu
}
CLASS ClientTexts
{
	ChatCommandTexts myChatCommandTexts
	ChatCommandTriggers myChatCommandTriggers
}
CLASS MusicEvent
{
	TEXT myMusicFile
	TEXT myAction MUSIC_PLAY
	DECIMAL myFadeTime 0
	NUMBER myNumLoops 0
	TEXT myRevertState REVERT_TO_START
	TEXT mySoundChannel CHANNEL_MUSIC
}
CLASS SoundTrack
{
	MusicEvent myMusicEvent
	DECIMAL myPercentageTrigger 0
}
SCRIPTCLASS SoundTrackList
{
	SoundTrack
}
CLASS MatchMusic
{
	DECIMAL myTimeBeforeSoundTrackSwap 0
	DECIMAL myTimeTimeLeftOfMatchForCrescendo 0
	SoundTrackList myTracks
}
)";

  // The order is shared with locKillFiles in SetUp: index i pairs a list with its sound, so index
  // 1 gives myTanksSpecificFeedbackList the file killtank. The names must also match the members
  // of KillLists in the type text above. A new entry means changing both arrays, the type text and
  // the loop bound of 7.
  const char* const locKillLists[] = {"myGenericList",
                                      "myTanksSpecificFeedbackList",
                                      "myVehicleSpecificFeedbackList",
                                      "myMiscellaneousSpecificFeedbackList",
                                      "myHelicopterSpecificFeedbackList",
                                      "myInfantrySpecificFeedbackList",
                                      "myAntiAirSpecificFeedbackList"};

  // Gives each test a world in which a real SYP_Player can be made: recording game and world,
  // stubbed user interface hooks and a compiled document with voices, chat texts and music. SetUp
  // makes no player; a test calls Create once it has set the statics the player is to find.
  class PlayerFeedbackTest : public syptest::CameraTest
  {
  protected:
    // The statics and data set here have to be in place before a test calls Create. A failed
    // ASSERT leaves this method at once and skips the test body, but GoogleTest still calls
    // TearDown, which therefore has to cope with a half-built fixture.
    void SetUp() override
    {
      CameraTest::SetUp();
      ASSERT_TRUE(myEngine.IsUp());
      // The debug system may already be running in this process. The flag remembers whether this
      // fixture started it, so that TearDown shuts down just what was started here.
      if (!KC_Debug::IsInited())
      {
        ASSERT_TRUE(KC_Debug::Init(nullptr, nullptr, false, false, false, nullptr));
        myDebugStartedFlag = true;
      }
      myErrors = std::make_unique<ErrorLines>();
      myUnitWorld = std::make_unique<ZAVP_ClientUnitFixture>();
      ASSERT_TRUE(myUnitWorld->IsReady());
      // The tests take their units and squads from the player's own containers, so the ones in the
      // unit world are dropped, squads before units. Its types and the other player's info stay in
      // use in Create, Make and the tests.
      myUnitWorld->mySquads.reset();
      myUnitWorld->myUnits.reset();
      ZAVP_RecordingWorld::Install();
      SYP_Physics::RegisterConsoleCommands();
      ASSERT_TRUE(SY3D_Console::Create("", "", nullptr));
      MapAccess::Set(&myMap);
      // Mission and game are handed over as plain pointers to fixture members. TearDown sets both
      // back to null before those members are destroyed.
      ZAVP_Root::ourMission = &myMission;
      ZAVP_Root::ourGame = &myRecordingGame;
      // Starting from empty hooks matters twice: nothing set by an earlier test survives, and the
      // sound hooks are null, which is the state in which the player puts in its own answers.
      SYP_Player::ourHooks = SYP_Player::Hooks{};
      // No GUI drawer here: the HUD controller is left out of the player.
      SYP_Player::ourHooks.myCreateUIHandler = [](SYP_Player&, const Zek*) { return true; };
      SYP_Player::ourHooks.myCreateDemoRecorder = [](SYP_Player&, bool) { return true; };
      SYP_Player::ourHooks.myCreateVisualWorld = [](SYP_Player&) { return true; };
      SYP_Player::ourPresentationHooks = SYP_Player::PresentationHooks{};

      // These names are the ones the document text below refers to through File, so each line or
      // track that a test expects has a real sound behind it.
      for (const char* locName : {"music", "battle", "killgeneric", "killtank", "killvehicle", "killmisc", "killheli",
                                  "killinfantry", "killaa", "combatkill", "resupply"})
        ASSERT_TRUE(ks2test::WriteWav(File(locName), 44100, 1, 1.0));
      sycotest::WriteFile(myDir.File("voices.velmtype"), locVoiceTypes);
      const char* const locKillFiles[] = {"killgeneric", "killtank", "killvehicle", "killmisc",
                                          "killheli",    "killinfantry", "killaa"};
      std::string locKills;
      // Each round appends one list block with a single entry f0. For i = 1 that is
      // myTanksSpecificFeedbackList holding the path of killtank.wav. With one file per list, the
      // name of the playing file tells which list was used.
      for (int i = 0; i < 7; ++i)
        locKills += std::string("\t\t\t\t") + locKillLists[i] + "\n\t\t\t\t{\n\t\t\t\t\tTEXT f0 \"" +
                    File(locKillFiles[i]) + "\"\n\t\t\t\t}\n";
      // In combat every kill line is the one combat line.
      std::string locCombatKills;
      for (int i = 0; i < 7; ++i)
        locCombatKills += std::string("\t\t\t\t") + locKillLists[i] + "\n\t\t\t\t{\n\t\t\t\t\tTEXT f0 \"" +
                          File("combatkill") + "\"\n\t\t\t\t}\n";
      // One document carries four records, fetched later by name: Voices, Texts, Music and Match.
      // The rifleman has a resupply line in the normal set alone, while kill lines exist in both
      // sets, with different files so a test can tell normal from combat. The include is a bare
      // file name, which fits because voices.velmtype was written to the folder that CompileText
      // gets.
      const std::string locText =
          "INCLUDE voices.velmtype\nGenericUnitFeedback Voices\n{\n\tmyNormalFeedback\n\t{\n\t\tUnitSet rifleman\n"
          "\t\t{\n\t\t\tmyKillShotCombatFeedback\n\t\t\t{\n" + locKills + "\t\t\t}\n"
          "\t\t\tmyMoveFeedback\n\t\t\t{\n\t\t\t\tmyResupplyFeedbackList\n\t\t\t\t{\n\t\t\t\t\tTEXT f0 \"" +
          File("resupply") + "\"\n\t\t\t\t}\n\t\t\t}\n\t\t}\n\t}\n"
          "\tmyInCombatFeedback\n\t{\n\t\tUnitSet rifleman\n\t\t{\n\t\t\tmyKillShotCombatFeedback\n\t\t\t{\n" +
          locCombatKills + "\t\t\t}\n\t\t}\n\t}\n}\n"
          "ClientTexts Texts\n{\n\tmyChatCommandTexts\n\t{\n\t\tmyOptionalHelpString \"usage\"\n"
          "\t\tmyNoCommandProvidedString \"No command given\"\n\t\tmyUsageString \"Usage: %s\"\n"
          "\t\tmyFailedToExecuteCommandString \"Command %s failed\"\n\t\tmyInvalidCommandString \"Unknown command %s\"\n"
          "\t}\n\tmyChatCommandTriggers\n\t{\n\t\tmyChatTrigger \"say\"\n\t\tmyChatHelp \"/say text\"\n"
          "\t\tmyTeamChatTrigger \"team\"\n\t\tmyTeamChatHelp \"/team text\"\n\t\tmyHelpTrigger \"help\"\n"
          "\t\tmyHelpHelp \"Commands: say team help quit\"\n\t\tmyQuitTrigger \"quit\"\n\t\tmyQuitHelp \"/quit\"\n"
          "\t\tmyQuitAdditionalCommandMenu \"menu\"\n\t}\n}\n"
          "MusicEvent Music\n{\n\tmyMusicFile \"" + File("music") + "\"\n}\n"
          "MatchMusic Match\n{\n\tmyTimeBeforeSoundTrackSwap 30\n\tmyTracks\n\t{\n"
          "\t\tSoundTrack Calm\n\t\t{\n\t\t\tmyMusicEvent\n\t\t\t{\n\t\t\t\tmyMusicFile \"" + File("music") +
          "\"\n\t\t\t}\n\t\t\tmyPercentageTrigger 0.2\n\t\t}\n"
          "\t\tSoundTrack Battle\n\t\t{\n\t\t\tmyMusicEvent\n\t\t\t{\n\t\t\t\tmyMusicFile \"" + File("battle") +
          "\"\n\t\t\t}\n\t\t\tmyPercentageTrigger 1.0\n\t\t}\n\t}\n}\n";
      const std::string locPath = sycotest::CompileText(myDir.Path(), "voices", locText);
      // An empty path is how a failed compile shows, so it is checked before the document is
      // opened.
      ASSERT_FALSE(locPath.empty());
      myData.reset(Zek::Create(locPath.c_str(), false));
      ASSERT_NE(myData, nullptr);
      // This points into myData, so the document must outlive each player that uses it. TearDown
      // clears the static before myData goes with the fixture.
      SYP_Player::ourUnitFeedbackData = myData->GetMember("Voices");
      ASSERT_NE(SYP_Player::ourUnitFeedbackData, nullptr);
      // The clocks start at 100. Later times in the tests are counted from here, for example 131
      // for 31 seconds into a match.
      ks2test::SetTimes(100.0, 100.0f, 0.0f);
    }
    // The player goes first, while the hooks, the console, the mission and the unit world it was
    // built on still exist. After that the statics are cleared, so that no pointer to a member of
    // this fixture is left for the next test.
    void TearDown() override
    {
      myPlayer.reset();
      myUnitWorld.reset();
      SYP_Player::ourUnitFeedbackData = nullptr;
      SYP_Player::ourMatchMusicData = nullptr;
      SYP_Player::ourHooks = SYP_Player::Hooks{};
      SYP_Player::ourPresentationHooks = SYP_Player::PresentationHooks{};
      ZAVP_Root::ourMission = nullptr;
      ZAVP_Root::ourGame = nullptr;
      MapAccess::Set(nullptr);
      SY3D_Console::Destroy();
      KP_World::SetBackEnd(nullptr);
      // A spring manager need not exist at this point, so it is looked up before it is destroyed.
      if (ZA3D_SpringManager::GetInstance())
        ZA3D_SpringManager::Destroy();
      // The listener removes itself from KC_Debug in its destructor, so it has to go before the
      // Shutdown below.
      myErrors.reset();
      CameraTest::TearDown();
      if (myDebugStartedFlag)
        KC_Debug::Shutdown();
    }

    std::string File(const char* aName) { return myDir.File(std::string(aName) + ".wav"); }

    // Builds a player from a freshly written camera and tangible UI record and keeps it in
    // myPlayer; the result is null when creation failed. Reset myPlayer before calling this again:
    // the old player's document is freed first, and the new player would be made before the old
    // one is torn down, whose teardown then clears statics the new one has just filled.
    SYP_Player* Create(bool aMultiplayerFlag, bool aChatFlag = true)
    {
      const std::string locTypes = myDir.File("tangible.velmtype");
      // The ASSERT macros return without a value and so cannot be used in a function with a
      // result. A failure is recorded here and the work goes on.
      EXPECT_TRUE(SycoWriteTextFile(locTypes, ZAVP_TANGIBLE_UI_TYPES));
      const std::string locText =
          "INCLUDE " + locTypes + "\n" + syptest::CameraRecord(syptest::PlainValues(), myDir.File("camera.velmtype")) +
          ZAVP_TANGIBLE_UI_RECORD;
      // The running number gives each record its own file name, since one test may create several
      // players in the same folder.
      const std::string locZek = SycoMakeZek(myDir.Path(), "playerdata" + std::to_string(myRecords++), locText);
      myPlayerData.reset(Zek::Create(locZek.c_str(), false));
      // Without aChatFlag the client texts are null, which makes a player without a chat manager.
      // The control and game objects are passed by address and belong to the fixture.
      myPlayer.reset(SYP_Player::Create(0, myUnitWorld->myTypes, nullptr, nullptr, nullptr, nullptr,
                                        aChatFlag ? myData->GetMember("Texts") : nullptr, nullptr, false, &myControls,
                                        &myGame, myPlayerData.get(), nullptr, nullptr, false, aMultiplayerFlag, nullptr,
                                        false));
      return myPlayer.get();
    }

    // Creates a unit on the x axis through the player's own UnitCreate, the way a message from the
    // game would, and returns null if that is refused. The id is narrowed to 16 bits for the
    // message but looked up in full, so it must lie between 0 and 65535. Each unit gets team 1,
    // also one owned by the other player; ownership is what the tests vary.
    SYP_Unit* Make(int anId, const char* aType, float anX, const SYCO_PlayerInfo* anOwner)
    {
      SYCO_UnitCreation v{};
      v.myOwner = anOwner;
      v.myTeam = 1;
      v.myUnitId = (uint16_t)anId;
      // The type name must be one the unit world knows, since the result of Type is used without a
      // check. The message carries the hash of the name, not the name itself.
      v.myUnitType = myUnitWorld->Type(aType)->GetNameHash();
      v.myPosition = KC_Vector3f(anX, 0.0f, 0.0f);
      v.myHealth = 10;
      v.myCreationTagB = -1;
      v.myCreationTagC = 255;
      return myPlayer->UnitCreate(v) ? myPlayer->GetUnits().GetUnit(anId) : nullptr;
    }

    // The file name of the unit's line without folder and ending.
    std::string Line(const SYP_Unit* aUnit)
    {
      // No playing file gives an empty string, so a silent unit can be compared like a speaking
      // one.
      const char* locFile = myPlayer->GetUnitFeedback()->GetPlayingFile(aUnit);
      if (!locFile)
        return "";
      std::string locName = locFile;
      // A name without a slash stays whole, because npos + 1 wraps to 0. A path ending in
      // "/killtank.wav" becomes "killtank.wav" here and "killtank" after the last four characters
      // are cut off.
      locName = locName.substr(locName.rfind('/') + 1);
      return locName.substr(0, locName.size() - 4);
    }

    ks2test::Engine myEngine;
    SYCO_MissionStats myStats;
    // The mission keeps the address of myStats, so the stats are declared first and destroyed
    // last.
    SYCO_MissionInfo myMission{&myStats};
    ZAVP_RecordingGame myRecordingGame;
    std::unique_ptr<ZAVP_ClientUnitFixture> myUnitWorld;
    // Members are destroyed in reverse order of declaration, so both documents, declared before
    // myPlayer, outlive a player that is still alive at the end.
    std::unique_ptr<Zek> myData;
    std::unique_ptr<Zek> myPlayerData;
    std::unique_ptr<SYP_Player> myPlayer;
    std::unique_ptr<ErrorLines> myErrors;
    bool myDebugStartedFlag = false;
  };
}

// Runs the full life of a player twice, so the second pass also shows that the first teardown left
// the statics fit for another Init.
TEST_F(PlayerFeedbackTest, InitMakesTheVoicesMusicAndChatAndTeardownClearsThem)
{
  for (bool locMultiplayer : {true, false})
  {
    SCOPED_TRACE(locMultiplayer ? "multiplayer" : "single player");
    // The listener keeps its lines across both passes, so the count before Create is subtracted
    // later. In the first pass it goes from 0 to 1, in the second it stays at 1, which gives the
    // expected 1 and 0.
    const int locErrorsBefore = myErrors->Count("SOUNDTEAM: Failed to create multiplayer sound track files");
    ASSERT_NE(Create(locMultiplayer), nullptr);
    ASSERT_NE(myPlayer->GetVoiceChannel(), nullptr);
    ASSERT_NE(myPlayer->GetUnitFeedback(), nullptr);
    EXPECT_EQ(SYP_UnitServices::ourUnitFeedback, myPlayer->GetUnitFeedback());
    EXPECT_NE(myPlayer->GetGeneralFeedback(), nullptr);
    ASSERT_NE(myPlayer->GetSoundTracks(), nullptr);
    // The sound track list has no track of its own: it drives the player's music track, so a
    // change it makes can be seen there.
    EXPECT_EQ(myPlayer->GetSoundTracks()->GetSoundTrack(), myPlayer->GetMusicTrack());
    EXPECT_NE(myPlayer->GetAmbienceTrack(), nullptr);
    // The mission without match music: in multiplayer that is the sound
    // team's error, and the match goes on.
    EXPECT_EQ(myErrors->Count("SOUNDTEAM: Failed to create multiplayer sound track files") - locErrorsBefore,
              locMultiplayer ? 1 : 0);
    ASSERT_NE(SYP_ChatManager::GetInstance(), nullptr);
    EXPECT_NE(SYP_ChatManager::ourServices, nullptr);
    EXPECT_NE(SYP_ChatHistory::GetInstance(), nullptr);
    // The player's own answers fill the empty sound hooks.
    EXPECT_NE(SYP_Player::ourHooks.myPlayUnitErrorVoice, nullptr);
    EXPECT_NE(SYP_Player::ourPresentationHooks.mySetMusicTrack, nullptr);
    EXPECT_NE(ZAVP_ScriptCameraHooks::Get().myStopUnitFeedback, nullptr);

    // From here on the static pointers into the player are checked. One left behind would be used
    // by the next caller after the object is gone.
    myPlayer.reset();
    EXPECT_EQ(SYP_UnitServices::ourUnitFeedback, nullptr);
    EXPECT_EQ(SYP_ChatManager::GetInstance(), nullptr);
    EXPECT_EQ(SYP_ChatManager::ourServices, nullptr);
    EXPECT_EQ(SYP_ChatHistory::GetInstance(), nullptr);
    EXPECT_EQ(SYP_Player::ourHooks.myPlayUnitErrorVoice, nullptr);
    EXPECT_EQ(SYP_Player::ourHooks.myPlayUnitLostVoice, nullptr);
    EXPECT_EQ(SYP_Player::ourPresentationHooks.mySetMusicTrack, nullptr);
    EXPECT_EQ(SYP_Player::ourPresentationHooks.mySetAmbientTrack, nullptr);
    EXPECT_EQ(ZAVP_ScriptCameraHooks::Get().myStopUnitFeedback, nullptr);
  }
  // Hooks the layers above set are theirs: the player neither takes nor
  // clears them.
  SYP_Player::ourHooks.myPlayUnitLostVoice = [](SYP_Player&) {};
  // The hook is kept for comparison, so both checks below prove that this very function is still
  // in place, not merely that some function is.
  auto locOwn = SYP_Player::ourHooks.myPlayUnitLostVoice;
  ASSERT_NE(Create(true), nullptr);
  EXPECT_EQ(SYP_Player::ourHooks.myPlayUnitLostVoice, locOwn);
  myPlayer.reset();
  EXPECT_EQ(SYP_Player::ourHooks.myPlayUnitLostVoice, locOwn);
  // Client texts without chat commands: no manager, and the player is made.
  ASSERT_NE(Create(true, false), nullptr);
  // The chat history does not depend on the command texts and is made either way.
  EXPECT_EQ(SYP_ChatManager::GetInstance(), nullptr);
  EXPECT_NE(SYP_ChatHistory::GetInstance(), nullptr);
}

TEST_F(PlayerFeedbackTest, AFrameStepsTheMusicTrackTheMusicEventStarted)
{
  // A single-player music event plays on the player's music track; frames
  // step it, and its end leaves the track silent.
  ASSERT_NE(Create(false), nullptr);
  myPlayer->PlayMusicEvent(myData->GetMember("Music"));
  ASSERT_NE(myPlayer->GetMusicTrack(), nullptr);
  EXPECT_TRUE(myPlayer->GetMusicTrack()->IsPlaying());
  ASSERT_NE(myPlayer->GetMusicTrack()->GetCurrentTrack().mySound, nullptr);
  EXPECT_TRUE(myPlayer->GetMusicTrack()->GetCurrentTrack().mySound->IsPlaying());
  // A result of 0 means that the player goes on; a request to leave comes back from the same call
  // as an exit value, as the chat test shows.
  EXPECT_EQ(myPlayer->Update(true), 0);
  EXPECT_TRUE(myPlayer->GetMusicTrack()->IsPlaying());
  // The ambience of a mission without one fades to silence on the first frame.
  EXPECT_FALSE(myPlayer->GetAmbienceTrack()->IsPlaying());
  // Fading the music out through the player's hook stops it once the frames
  // have carried the fade through.
  SYP_Player::ourPresentationHooks.myFadeOutMusic(0.5f);
  // Ten rounds of 0.1 make 1.0, twice the fade of 0.5, so the fade is over with room to spare. In
  // each round the sound side is stepped before the player, so the player sees the new state of
  // the sound in the same frame.
  for (int i = 0; i < 10; ++i)
  {
    SND_SilentAdvance(100);
    ks2test::SetTimes(100.1 * (i + 1), 100.0f + 0.1f * float(i + 1), 0.1f);
    KS2_Engine::GetInstance()->Update();
    EXPECT_EQ(myPlayer->Update(true), 0);
  }
  EXPECT_FALSE(myPlayer->GetMusicTrack()->IsPlaying());
}

TEST_F(PlayerFeedbackTest, TheMatchMusicComesBackFromASaveGame)
{
  // The match music has to be set before Create, since the player made there is expected to hold
  // both tracks already.
  SYP_Player::ourMatchMusicData = myData->GetMember("Match");
  ASSERT_NE(SYP_Player::ourMatchMusicData, nullptr);
  ASSERT_NE(Create(true), nullptr);
  ASSERT_EQ(myPlayer->GetSoundTracks()->GetNumTracks(), 2);
  // An index of -1 means that no track has been chosen yet; the two tracks are loaded but wait for
  // the hook below.
  EXPECT_EQ(myPlayer->GetSoundTracks()->GetSoundTrackIndex(), -1);
  ASSERT_NE(SYP_Player::ourPresentationHooks.myStartFirstTrack, nullptr);
  SYP_Player::ourPresentationHooks.myStartFirstTrack();
  EXPECT_EQ(myPlayer->GetSoundTracks()->GetSoundTrackIndex(), 0);
  // The match tips: the track above the calm one's trigger of 0.2.
  ASSERT_EQ(myPlayer->GetSoundTracks()->FindTrack(0.9f), 1);
  EXPECT_STREQ(myPlayer->GetMusicTrack()->GetCurrentTrack().myDefinition.myFileName.GetString(),
               File("battle").c_str());
  const std::string locPath = myDir.File("music.sav");
  {
    KF_File locFile;
    ASSERT_TRUE(locFile.Open(locPath.c_str(), KF_File::OPEN_WRITE));
    // The save has to happen while the player is alive, as the chosen track is part of its state.
    // The file is closed before the next block opens it for reading.
    ASSERT_TRUE(SYCO_PersistenceManager::Save("music.sav", locFile));
    ASSERT_TRUE(locFile.Close());
  }
  myPlayer.reset();
  {
    KF_File locFile;
    ASSERT_TRUE(locFile.Open(locPath.c_str(), KF_File::OPEN_READ));
    // The order carries the test: the new player is created between StartLoad and FinishLoad, so
    // that it comes up inside the load and takes over the saved track. A player made after
    // FinishLoad starts with -1, as the end of the test shows.
    ASSERT_TRUE(SYCO_PersistenceManager::StartLoad("music.sav", locFile));
    ASSERT_NE(Create(true), nullptr);
    ASSERT_TRUE(SYCO_PersistenceManager::FinishLoad());
  }
  // The loaded player plays the track chosen last again, without waiting
  // for the first track of a new match.
  EXPECT_EQ(myPlayer->GetSoundTracks()->GetSoundTrackIndex(), 1);
  ASSERT_TRUE(myPlayer->GetMusicTrack()->IsPlaying());
  EXPECT_STREQ(myPlayer->GetMusicTrack()->GetCurrentTrack().myDefinition.myFileName.GetString(),
               File("battle").c_str());
  ASSERT_NE(myPlayer->GetMusicTrack()->GetCurrentTrack().mySound, nullptr);
  EXPECT_TRUE(myPlayer->GetMusicTrack()->GetCurrentTrack().mySound->IsPlaying());
  // Outside a load a new player's music stays off until its first track.
  myPlayer.reset();
  // The match music data is still set here, so the silence comes from the missing load and not
  // from missing tracks.
  ASSERT_NE(Create(true), nullptr);
  EXPECT_EQ(myPlayer->GetSoundTracks()->GetSoundTrackIndex(), -1);
  EXPECT_FALSE(myPlayer->GetMusicTrack()->IsPlaying());
}

// The kill-shot line needs two things at once, a killer owned by the local player and a shooter on
// it. Each of the other cases takes one of them away and must stay silent.
TEST_F(PlayerFeedbackTest, ALocalKillerSpeaksItsKillShotLine)
{
  ASSERT_NE(Create(true), nullptr);
  struct Case
  {
    const char* myName;
    bool myLocalFlag;
    bool myShooterFlag;
    bool myLineFlag;
  };
  const Case locCases[] = {{"local killer with a shooter", true, true, true},
                           {"local killer without a shooter", true, false, false},
                           {"killer of another player", false, true, false}};
  // Each case uses two fresh ids, the killer's and the next one for its victim: 1 and 2, then 3
  // and 4, then 5 and 6. The killers are not destroyed, so reusing an id would meet a unit that
  // still exists.
  int locId = 1;
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.myName);
    // Far apart in time: no cooldown of the last case holds.
    KI_Time::ourCurrentTime += 100.0f;
    // Killer and victim have different owners in each case; the flag swaps the two sides.
    const SYCO_PlayerInfo* locKillerOwner = c.myLocalFlag ? myPlayer->GetPlayerInfo() : myUnitWorld->OtherInfo();
    const SYCO_PlayerInfo* locVictimOwner = c.myLocalFlag ? myUnitWorld->OtherInfo() : myPlayer->GetPlayerInfo();
    SYP_Unit* locKiller = Make(locId, "rifleman", 0.0f, locKillerOwner);
    SYP_Unit* locVictim = Make(locId + 1, "rifleman", 30.0f, locVictimOwner);
    ASSERT_NE(locKiller, nullptr) << myErrors->All();
    ASSERT_NE(locVictim, nullptr) << myErrors->All();
    if (c.myShooterFlag)
      locKiller->SetShooter(new SYP_MultipleShooter(locKiller));
    SYCO_UnitDestruction v{};
    v.myUnitId = (uint16_t)(locId + 1);
    v.myKillerId = (uint16_t)locId;
    EXPECT_TRUE(myPlayer->UnitDestroy(v));
    const std::string locLine = Line(locKiller);
    // Searching backwards from position 0 can match at the start alone, so this asks whether the
    // name begins with "kill". The silent case gives an empty string, which does not match, and
    // neither does "combatkill". Which of the normal kill lists spoke is left open.
    EXPECT_EQ(locLine.rfind("kill", 0) == 0, c.myLineFlag) << locLine;
    locId += 2;
  }
}

// A resupply the local player started speaks the squad leader's resupply
// line through the player's own unit voices; another player's is silent.
TEST_F(PlayerFeedbackTest, TheLocalPlayersResupplySpeaksTheLeadersResupplyLine)
{
  ASSERT_NE(Create(true), nullptr);
  // The hook stays empty, so a line heard below comes from the player's own voices and not from a
  // function set outside.
  ASSERT_EQ(SYP_Player::ourHooks.myPlayResupplyVoice, nullptr);
  SYCO_UnitCreation v{};
  v.myOwner = myPlayer->GetPlayerInfo();
  v.myTeam = 1;
  v.myUnitId = 4;
  v.myUnitType = myUnitWorld->Type("rifleman")->GetNameHash();
  v.myPosition = KC_Vector3f(20.0f, 0.0f, 0.0f);
  v.myHealth = 10;
  // The squad is what a resupply refers to, and Make sets none, so this creation is filled in by
  // hand. Creating the unit also brings squad 6 into being, as the lookup below checks.
  v.mySquadId = 6;
  v.myCreationTagB = -1;
  v.myCreationTagC = 255;
  ASSERT_TRUE(myPlayer->UnitCreate(v)) << myErrors->All();
  SYP_Unit* locLeader = myPlayer->GetUnits().GetUnit(4);
  ASSERT_NE(locLeader, nullptr);
  ASSERT_NE(myPlayer->GetSquads().FindSquad(6), nullptr);
  // Any slot other than the local one stands for another player. The call succeeds all the same;
  // just the voice is left out.
  EXPECT_TRUE(myPlayer->ResupplyBegin(uint8_t(myPlayer->GetSlot() + 1), 6, KC_Vector3f(1.0f, 0.0f, 1.0f)));
  EXPECT_EQ(Line(locLeader), "");
  // The first resupply is ended so that the second starts anew and the sole difference between the
  // two is the slot.
  EXPECT_TRUE(myPlayer->ResupplyFinished(6));
  EXPECT_TRUE(myPlayer->ResupplyBegin(myPlayer->GetSlot(), 6, KC_Vector3f(1.0f, 0.0f, 1.0f)));
  EXPECT_EQ(Line(locLeader), "resupply");
}

TEST_F(PlayerFeedbackTest, AKillerWhereTheCombatGridHasFightingSpeaksItsCombatLine)
{
  ASSERT_NE(Create(true), nullptr);
  int locId = 1;
  struct Case
  {
    const char* myName;
    bool myHitFirstFlag;
    const char* myLine;
  };
  // A hit marks the cells around the killer for five seconds.
  const Case locCases[] = {{"killer just hit", true, "combatkill"}, {"killer left alone", false, "killgeneric"}};
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.myName);
    // A step of 100 is far beyond the five seconds a hit marks the grid. Without it the second
    // killer, placed at the same spot, would still stand in the first one's combat area.
    KI_Time::ourCurrentTime += 100.0f;
    SYP_Unit* locKiller = Make(locId, "rifleman", 0.0f, myPlayer->GetPlayerInfo());
    SYP_Unit* locVictim = Make(locId + 1, "rifleman", 30.0f, myUnitWorld->OtherInfo());
    ASSERT_TRUE(locKiller && locVictim) << myErrors->All();
    locKiller->SetShooter(new SYP_MultipleShooter(locKiller));
    if (c.myHitFirstFlag)
    {
      // Lowering the health from 10 to 9 is the hit that marks the grid. The check after it makes
      // sure that the premise holds before the kill is judged.
      locKiller->SetHealth(locKiller->GetHealth() - 1, 0, true);
      ASSERT_TRUE(myPlayer->GetUnitGrid().IsInCombat(*locKiller->GetPosition()));
    }
    else
      ASSERT_FALSE(myPlayer->GetUnitGrid().IsInCombat(*locKiller->GetPosition()));
    SYCO_UnitDestruction v{};
    v.myUnitId = (uint16_t)(locId + 1);
    v.myKillerId = (uint16_t)locId;
    EXPECT_TRUE(myPlayer->UnitDestroy(v));
    const std::string locLine = Line(locKiller);
    // In combat each list holds the same file, so the exact name can be expected. Outside it the
    // generic or the infantry list may answer, so the start of the name is compared; "combatkill"
    // would fail that check.
    if (c.myHitFirstFlag)
      EXPECT_EQ(locLine, c.myLine);
    else
      EXPECT_TRUE(locLine.rfind("kill", 0) == 0) << locLine;
    locId += 2;
  }
}

TEST_F(PlayerFeedbackTest, TheSelectionSpeaksWithThePlayersVoices)
{
  ASSERT_NE(Create(true), nullptr);
  // The selection is a local of the test and outlives the player reset at the end, so the last
  // check reads a live object whose pointer the player had to clear itself.
  SYP_UnitSelection locSelection;
  EXPECT_EQ(locSelection.GetUnitFeedback(), nullptr);
  myPlayer->SetUnitSelection(&locSelection);
  EXPECT_EQ(locSelection.GetUnitFeedback(), myPlayer->GetUnitFeedback());
  // A selection handed back keeps none; one still held loses them with the
  // player.
  myPlayer->SetUnitSelection(nullptr);
  EXPECT_EQ(locSelection.GetUnitFeedback(), nullptr);
  myPlayer->SetUnitSelection(&locSelection);
  myPlayer.reset();
  EXPECT_EQ(locSelection.GetUnitFeedback(), nullptr);
}

TEST_F(PlayerFeedbackTest, AUnitThatLeavesTheMatchGivesItsCoverPositionBack)
{
  ASSERT_NE(Create(true), nullptr);
  const std::string locFile = myDir.File("coverfile.nnn");
  std::string locOut;
  ASSERT_TRUE(SycoRunPython("../sy_player/objects/coverfile_writer.py",
                            "'" + locFile + "' '<' auto 100 100 104 100", &locOut))
    << locOut;
  ZAVP_CoverPositionGrid& locGrid = myPlayer->GetCoverGrids();
  ASSERT_TRUE(locGrid.Load(locFile.c_str()));
  ASSERT_EQ(locGrid.GetNumPositions(), 2);
  SYP_Unit* locUnits[2] = {Make(1, "rifleman", 90.0f, myPlayer->GetPlayerInfo()),
                           Make(2, "rifleman", 92.0f, myPlayer->GetPlayerInfo())};
  ASSERT_TRUE(locUnits[0] && locUnits[1]) << myErrors->All();
  // Both units ask for the same point, yet the file has one position there and one at x = 104.
  // Both positions are taken afterwards, so the second unit was given the other one.
  ZAVP_CoverPositionGrid::TargetEntry e[2] = {{KC_Vector3f(100, 0, 100), false}, {KC_Vector3f(100, 0, 100), false}};
  ASSERT_TRUE(locGrid.AssignCoverPositions(locUnits, e, 2, 10.0f));
  ASSERT_EQ(locGrid.GetCell(4, 4).Count(), 2);
  EXPECT_EQ(locGrid.GetCell(4, 4)[0].myTaken, 1);
  EXPECT_EQ(locGrid.GetCell(4, 4)[1].myTaken, 1);
  // One removed, one killed: both spots are free for the next group.
  EXPECT_TRUE(myPlayer->UnitRemove(1, 0));
  // Checking right after the first unit has gone ties each spot to its unit: unit 1 held entry 0,
  // and entry 1 is freed by the death of unit 2.
  EXPECT_EQ(locGrid.GetCell(4, 4)[0].myTaken, 0);
  SYCO_UnitDestruction v{};
  v.myUnitId = 2;
  // No unit with this id was created here, so the unit dies without a killer and the cover
  // position must still come back.
  v.myKillerId = 65535;
  EXPECT_TRUE(myPlayer->UnitDestroy(v));
  EXPECT_EQ(locGrid.GetCell(4, 4)[1].myTaken, 0);
  SYP_Unit* locNext = Make(3, "rifleman", 95.0f, myPlayer->GetPlayerInfo());
  ASSERT_NE(locNext, nullptr);
  // The target x of 103 is 1 away from the position at 104 and 3 away from the one at 100. With
  // both free again the nearer one wins, and the call writes it back into the entry.
  ZAVP_CoverPositionGrid::TargetEntry f = {KC_Vector3f(103, 0, 100), false};
  EXPECT_TRUE(locGrid.AssignCoverPositions(&locNext, &f, 1, 10.0f));
  EXPECT_EQ(f.myPosition, KC_Vector3f(104, 0, 100));
}

// Shows that each side's voice comes from its own document in a multiplayer match. The two
// documents have the same layout and differ in the file named, so the file returned tells which
// one was read.
TEST_F(PlayerFeedbackTest, InAMatchEachSidesHeadquartersSpeakFromTheMapsHQFiles)
{
  // Two HQ documents, one line each, written beside the map.
  const std::string locHQTypes = myDir.File("hq.velmtype");
  sycotest::WriteFile(locHQTypes, "SCRIPTCLASS FileList\n{\n\tTEXT\n}\nCLASS HQ\n{\n\tFileList myYouWonSounds\n}\n");
  std::string locHQ[2];
  for (int t = 0; t < 2; ++t)
  {
    // File numbers start at 1 while the side index starts at 0, so side 0 owns won1 and side 1
    // owns won2.
    const std::string locName = "won" + std::to_string(t + 1);
    ASSERT_TRUE(ks2test::WriteWav(File(locName.c_str()), 44100, 1, 0.2));
    locHQ[t] = sycotest::CompileText(myDir.Path(), "hq" + std::to_string(t + 1),
                                     "INCLUDE " + locHQTypes + "\nHQ FeedbackData\n{\n\tmyYouWonSounds\n\t{\n\t\tTEXT f0 \"" +
                                       File(locName.c_str()) + "\"\n\t}\n}\n");
    ASSERT_FALSE(locHQ[t].empty());
  }
  SycoMissionFixture::Options o;
  // The extra members have to be declared in the map's type as well as filled in the map's record,
  // or the document would name members that its type lacks.
  o.myMapTypeMembers = "TEXT myFaction1HQFile\nTEXT myFaction2HQFile\n";
  o.myMapMembers = "\tmyFaction1HQFile " + locHQ[0] + "\n\tmyFaction2HQFile " + locHQ[1] + "\n";
  SycoMissionFixture locFixture;
  ASSERT_TRUE(locFixture.Build(myDir.File("world"), o));
  // The mission's game data in place of the unit world's (whose types are
  // loaded already).
  SYCO_Directory::Destroy();
  ASSERT_TRUE(SYCO_Directory::Create(locFixture.myGameData.c_str()));
  ASSERT_TRUE(ZAVO_RoleManager::Create());
  SYCO_MissionStats locStats;
  SYCO_MissionInfo locMission(&locStats);
  ASSERT_TRUE(locMission.Init(locFixture.myMission.c_str()));
  ASSERT_NE(locMission.GetFactionHQ(false), nullptr);
  // The static now points at a local object. It is set back to the fixture's mission at the end of
  // the test, before locMission leaves scope.
  ZAVP_Root::ourMission = &locMission;

  struct Case
  {
    bool myMultiplayerFlag;
    const char* myTeam1Line; // "" when the side has no such list
    const char* myTeam2Line;
  };
  // In single player both sides read the game's general document, which has
  // no winning lines.
  const Case locCases[] = {{true, "won1", "won2"}, {false, "", ""}};
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.myMultiplayerFlag ? "multiplayer" : "single player");
    ASSERT_NE(Create(c.myMultiplayerFlag), nullptr) << myErrors->All();
    const SYP_GeneralFeedback* locHQVoice = myPlayer->GetGeneralFeedback();
    ASSERT_NE(locHQVoice, nullptr);
    const char* const locExpected[2] = {c.myTeam1Line, c.myTeam2Line};
    for (int t = 0; t < 2; ++t)
    {
      const SYP_UnitFeedback::Set* locSet = locHQVoice->GetSet(SYP_GeneralFeedback::YOU_WON, t);
      // An empty expected name means that the side must have no set at all. The loop goes on from
      // there, because the checks below would use the null set.
      if (!locExpected[t][0])
      {
        EXPECT_EQ(locSet, nullptr) << t;
        continue;
      }
      ASSERT_NE(locSet, nullptr) << t;
      // With exactly one entry the random pick has one possible result, which makes the file
      // comparison repeatable.
      ASSERT_EQ(locSet->GetCount(), 1);
      EXPECT_EQ(std::string(locSet->GetRandom()), File(locExpected[t])) << t;
    }
    myPlayer.reset();
  }
  ZAVP_Root::ourMission = &myMission;
  ZAVO_RoleManager::Destroy();
  SYCO_Directory::Destroy();
}

// Covers the whole path from the messages of the game to the sound: balance, game time and assault
// state go in through the player, and one frame has to turn them into a track and a number of
// seconds for the headquarters voice.
TEST_F(PlayerFeedbackTest, InAnAssaultMatchTheMusicFollowsTheRoundAndTheSideAndTheHQHearsTheClock)
{
  SycoMissionFixture::Options o;
  o.myMissionStatsMembers = "\t\tmyGameMode Assault\n";
  SycoMissionFixture locFixture;
  ASSERT_TRUE(locFixture.Build(myDir.File("assault"), o));
  SYCO_Directory::Destroy();
  ASSERT_TRUE(SYCO_Directory::Create(locFixture.myGameData.c_str()));
  ASSERT_TRUE(ZAVO_RoleManager::Create());
  SYCO_MissionStats locStats;
  SYCO_MissionInfo locMission(&locStats);
  ASSERT_TRUE(locMission.Init(locFixture.myMission.c_str()));
  ASSERT_STREQ(locMission.GetGameMode(), "Assault");
  ZAVP_Root::ourMission = &locMission;
  // The match music: "Calm" up to 0.2, "Battle" at 1.0, 30 s between swaps.
  SYP_Player::ourMatchMusicData = myData->GetMember("Match");

  struct Case
  {
    const char* myName;
    int myRound;  // the assault state the game sends
    int myTeam;   // 1: the first side (index 0), 2: the second (index 1)
    int myTrack;  // after the frame 31 s into the match
  };
  // The music value is the balance (1.0) for the second side in round one,
  // 1 - balance in round two, and the other way round for the first side;
  // a domination value would be |1.0 - 0.5| x 2 = 1 in every case.
  const Case locCases[] = {
      {"second side, round one", 1, 2, 1},
      {"second side, round two", 3, 2, 0},
      {"first side, round one", 1, 1, 0},
      {"first side, round two", 3, 1, 1},
  };
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.myName);
    // The case before left the clock at 131. Going back to 100 gives each new player the same
    // start for its match time and its swap time.
    ks2test::SetTimes(100.0, 100.0f, 0.0f);
    ASSERT_NE(Create(true), nullptr);
    ZAVP_GameMode* m = ZAVP_GameMode::Connect(*myPlayer);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->GetMode(), int(ZAVO_GameMode::MODE_ASSAULT));
    // The side is set after Create and before the frame, which works because the frame reads the
    // team when it works out the music value.
    myPlayer->GetPlayerInfo()->SetTeam(c.myTeam);
    ASSERT_NE(SYP_Player::ourPresentationHooks.myStartFirstTrack, nullptr);
    SYP_Player::ourPresentationHooks.myStartFirstTrack();
    ASSERT_EQ(myPlayer->GetSoundTracks()->GetSoundTrackIndex(), 0);
    EXPECT_TRUE(myPlayer->UpdateBalanceFactor(1.0f));
    EXPECT_TRUE(myPlayer->StartGameTime());
    // The assault state arrives as a game mode value, the way the game sends it, and the check
    // below proves that the connected game mode took it. State 1 is used for round one and state 3
    // for round two.
    EXPECT_TRUE(myPlayer->SetGameModeData_Int(10, c.myRound));
    ASSERT_EQ(m->GetAssaultState(), c.myRound);
    // The game mode's 60 s clock started at 100: 29 s are left at 131.
    ks2test::SetTimes(131.0, 131.0f, 0.1f);
    EXPECT_FLOAT_EQ(myPlayer->GetMatchSecondsLeft(), 29.0f);
    EXPECT_EQ(myPlayer->Update(true), 0);
    // The frame comes 31 s after the first track, past the 30 s between swaps, so a change is
    // allowed. A music value of 1.0 is above Calm's 0.2 and picks Battle, index 1; a value of 1 -
    // 1.0 = 0 stays with Calm, index 0.
    EXPECT_EQ(myPlayer->GetSoundTracks()->GetSoundTrackIndex(), c.myTrack);
    EXPECT_EQ(myPlayer->GetGeneralFeedback()->GetLastSecondsRemaining(), 29);
    myPlayer.reset();
    // The test never frees the connected game mode. It has to go with the player, otherwise the
    // next case would start with a stale local one.
    EXPECT_EQ(ZAVP_GameMode::GetLocal(), nullptr);
  }
  // Without a client game mode the music keeps its track and the HQ hears
  // no clock.
  ks2test::SetTimes(100.0, 100.0f, 0.0f);
  ASSERT_NE(Create(true), nullptr);
  SYP_Player::ourPresentationHooks.myStartFirstTrack();
  EXPECT_TRUE(myPlayer->UpdateBalanceFactor(1.0f));
  ks2test::SetTimes(131.0, 131.0f, 0.1f);
  // The same 31 seconds have passed as in the cases above, but with no game mode there is no clock
  // to read and the result is 0.
  EXPECT_EQ(myPlayer->GetMatchSecondsLeft(), 0.0f);
  EXPECT_EQ(myPlayer->Update(true), 0);
  // Balance and time alone would be enough for a swap here, so the unchanged index shows that the
  // frame skips the music choice without a game mode.
  EXPECT_EQ(myPlayer->GetSoundTracks()->GetSoundTrackIndex(), 0);
  myPlayer.reset();
  SYP_Player::ourMatchMusicData = nullptr;
  ZAVP_Root::ourMission = &myMission;
  ZAVO_RoleManager::Destroy();
  SYCO_Directory::Destroy();
}

TEST_F(PlayerFeedbackTest, AChatCommandReachesTheGameThroughThePlayer)
{
  ASSERT_NE(Create(true), nullptr);
  SYP_ChatManager* locChat = SYP_ChatManager::GetInstance();
  ASSERT_NE(locChat, nullptr);
  // Creating the player may already have made calls on the recording game. Clearing them lets the
  // count below cover just the commands of this test.
  myRecordingGame.ClearCalls();
  // The trigger words come from the Texts record. The second command is written in capitals while
  // its trigger is "team", so letter case must not matter.
  EXPECT_TRUE(locChat->HandleCommand(u"/say hello all"));
  EXPECT_TRUE(locChat->HandleCommand(u"/TEAM hold the bridge"));
  // A line that is no command is left to be sent as a message.
  EXPECT_FALSE(locChat->HandleCommand(u"plain words"));
  const std::vector<std::string> locSent = myRecordingGame.CallsOf("SendChat");
  ASSERT_EQ(locSent.size(), 2u);
  // The number before the text tells the audience, 0 for everyone and 1 for the team. The trigger
  // word itself is cut off before the text is sent.
  EXPECT_NE(locSent[0].find(" 0 hello all"), std::string::npos) << locSent[0];
  EXPECT_NE(locSent[1].find(" 1 hold the bridge"), std::string::npos) << locSent[1];
  // The help answer is printed through the player into the chat history.
  SYP_ChatHistory* locHistory = SYP_ChatHistory::GetInstance();
  ASSERT_NE(locHistory, nullptr);
  // The history may hold lines already, so growth is checked and not a fixed count.
  const int locBefore = locHistory->GetCount();
  EXPECT_TRUE(locChat->HandleCommand(u"/help"));
  EXPECT_GT(locHistory->GetCount(), locBefore);
  // "/quit menu" leaves the match through the player, "/quit" the application.
  EXPECT_TRUE(locChat->HandleCommand(u"/quit menu"));
  // The command just leaves a request with the player; the next Update reports it as its result.
  // The second request gives its own value, so the first one does not stick.
  EXPECT_EQ(myPlayer->Update(true), int(SYP_Player::EXIT_LEAVE_MATCH));
  EXPECT_TRUE(locChat->HandleCommand(u"/quit"));
  EXPECT_EQ(myPlayer->Update(true), int(SYP_Player::EXIT_QUIT_APP));
}

TEST_F(PlayerFeedbackTest, TheDebugMenuIsOnTheConsoleOnlyWithDev)
{
  for (bool locDev : {false, true})
  {
    SCOPED_TRACE(locDev ? "dev" : "no dev");
    // The command line has to exist before the player is made, because the debug menu is expected
    // right after Create.
    ASSERT_TRUE(KC_CommandLine::Create(locDev ? "game -dev" : "game"));
    ASSERT_NE(Create(true), nullptr);
    EXPECT_EQ(myPlayer->GetDebugMenu() != nullptr, locDev);
    KC_String locReply;
    // The result tells whether the console knows the command, so it doubles as a check that the
    // menu registered it. Without -dev the same call has to fail.
    EXPECT_EQ(SY3D_Console::RunCommand("DebugToggle", "Forest", &locReply), locDev);
    // A frame steps the menu without a cursor or keyboard.
    EXPECT_EQ(myPlayer->Update(false), 0);
    myPlayer.reset();
    // The command must leave the console together with the player, or it would call into a menu
    // that no longer exists.
    EXPECT_FALSE(SY3D_Console::RunCommand("DebugToggle", "Forest", nullptr));
    // The command line is removed at the end of each pass, so the next one can create its own with
    // the other arguments.
    KC_CommandLine::Destroy();
  }
}
