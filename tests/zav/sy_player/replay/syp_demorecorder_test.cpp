// The replay recorder: a scripted match saved and read back by the
// independent Python reader (header, trailer, the two streams, the vote's
// bytes, throttled and full unit frames), the replay file names, single
// player and disabled recorders, a missing replay folder, and the writers'
// field layouts.
#include "syp_demorecorder.h"

#include "kc_bitvector.h"
#include "ki_time.h"
#include "syco_bintagfile.h"
#include "syco_missioninfo.h"
#include "syco_missionstats.h"
#include "syco_playerinfo.h"
#include "syco_recordinggame.h"
#include "syco_testsupport.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zavp_root.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace
{
  const char locTool[] = "../../tools/replay_check.py";

  // The recorder's two hooks are plain function pointers without a context argument, so what they
  // answer has to live at namespace scope. The fixture fills both variables before each test, and
  // a test changes them to steer the next Start, Save or file name.
  std::string ourFolder;
  SYP_DemoRecorder::Header ourHeader;

  // An empty ourFolder becomes null, which is how a test plays a match without a replay folder.
  // The pointer is into ourFolder's own buffer, so it is valid only until that string is next
  // changed.
  const char* TestFolder()
  {
    return ourFolder.empty() ? nullptr : ourFolder.c_str();
  }

  // Copies four fields by name and leaves the rest of anOut as the recorder passed it in. A test
  // that sets another field in ourHeader has to add it here too, or the value won't reach the
  // recorder.
  void TestHeader(SYP_DemoRecorder::Header& anOut)
  {
    anOut.myMapFile = ourHeader.myMapFile;
    anOut.myRecordingPlayer = ourHeader.myRecordingPlayer;
    anOut.myMatchModeFlag = ourHeader.myMatchModeFlag;
    anOut.myGameName = ourHeader.myGameName;
  }

  class SypDemoRecorderTest : public ::testing::Test
  {
  protected:
    SypDemoRecorderTest()
      : myMission(&myStats), myOldFolder(SYP_DemoRecorder::ourReplayFolder),
        myOldHeaderSource(SYP_DemoRecorder::ourHeaderSource)
    {
      // The old hooks are already saved by the initialiser list at this point, so overwriting the
      // statics from here on loses nothing.
      ourFolder = myDir.Path();
      ourHeader = SYP_DemoRecorder::Header();
      ourHeader.myMapFile = "maps/testmap/testmap";
      SYP_DemoRecorder::ourReplayFolder = &TestFolder;
      SYP_DemoRecorder::ourHeaderSource = &TestHeader;
      ZAVP_Root::ourMission = &myMission;
      // A start other than zero makes the time bases tell apart: the total time counts from Start
      // at 100, while event times count from a stream's first event.
      KI_Time::ourCurrentTime = 100.0f;
    }
    // The root's pointers are raw and refer to a fixture member or to a test's local game, so they
    // are cleared before the members go away. The hooks go back to their saved values so that
    // later tests in the same process don't read this fixture's folder.
    ~SypDemoRecorderTest() override
    {
      ZAVP_Root::ourMission = nullptr;
      ZAVP_Root::ourGame = nullptr;
      KI_Time::ourCurrentTime = 0.0f;
      ourFolder.clear();
      SYP_DemoRecorder::ourReplayFolder = myOldFolder;
      SYP_DemoRecorder::ourHeaderSource = myOldHeaderSource;
    }

    std::string Read(const std::string& aPath)
    {
      std::string locOut;
      // A failing reader is recorded but doesn't end the test. The output is still returned, so
      // the comparisons in the caller then fail with the reader's text at hand.
      EXPECT_TRUE(SycoRunPython(locTool, "read '" + aPath + "' aUnit,anId,aName,aTeam,aType,aSquadId", &locOut))
        << locOut;
      return locOut;
    }

    // Keeps the lines in the reader's order. The prefix may reach into the line: "event 0" picks
    // stream 0, "trailer ReplayName" a single trailer field. A line shorter than the prefix
    // doesn't match.
    static std::vector<std::string> Lines(const std::string& aText, const std::string& aPrefix)
    {
      std::vector<std::string> locLines;
      std::istringstream locIn(aText);
      std::string locLine;
      while (std::getline(locIn, locLine))
        if (locLine.compare(0, aPrefix.size(), aPrefix) == 0)
          locLines.push_back(locLine);
      return locLines;
    }

    // One unit frame through the recorder's writer.
    static bool Frame(SYP_DemoRecorder& aRecorder, uint16_t aUnit, KC_Vector3f aPosition, float aFirstValue = 0.5f)
    {
      // Apart from what a caller passes as aFirstValue, these are sums of powers of two, which a
      // float holds exactly. A full frame therefore reads back as 0.25, and a difference such as
      // 0.2499 comes from the compact form.
      const float locValues[4] = {aFirstValue, 0.25f, -0.5f, 1.0f};
      const SYP_DemoShooter locShooter = {0.125f, 0.5f, true, 2};
      return aRecorder.UnitFrame(aUnit, aPosition, locValues, 1, &locShooter);
    }

    ZavTempDir myDir;
    // Declared ahead of myMission, whose constructor takes its address; members are built in
    // declaration order.
    SYCO_MissionStats myStats;
    SYCO_MissionInfo myMission;
    const char* (*myOldFolder)();
    void (*myOldHeaderSource)(SYP_DemoRecorder::Header&);
  };
}

TEST_F(SypDemoRecorderTest, AScriptedMatchReadsBackAsTheFormatSays)
{
  ourHeader.myRecordingPlayer = myMission.GetPlayerInfo(SYCO_MissionInfo::OBSERVER_SLOT);
  ourHeader.myMatchModeFlag = true;
  SYP_DemoRecorder locRecorder(true);
  EXPECT_FALSE(locRecorder.Vote(1, false)) << "nothing records before the start";
  ASSERT_TRUE(locRecorder.Start("quib"));
  EXPECT_TRUE(locRecorder.IsActive());

  KI_Time::ourCurrentTime = 101.0f;  // the streams count from their first event
  EXPECT_TRUE(locRecorder.MatchStarting(0.0f));
  EXPECT_TRUE(locRecorder.CameraPosition(KC_Vector3f(1, 2, 3)));
  // All values fit the compact form, which stores them coarsely: x = 10 reads back as 9.9881 and
  // 0.5 as 0.4999.
  EXPECT_TRUE(Frame(locRecorder, 7, KC_Vector3f(10, 2, 20)));
  KI_Time::ourCurrentTime = 101.25f;
  // The call still returns true although the frame is dropped, so the result doesn't tell whether
  // an event was written. Units 8 and 9 pass at the same clock time because the interval is kept
  // per unit.
  EXPECT_TRUE(Frame(locRecorder, 7, KC_Vector3f(11, 2, 20)));  // within a third of a second: absent
  EXPECT_TRUE(Frame(locRecorder, 8, KC_Vector3f(-1, 2, 20)));  // -1: full
  EXPECT_TRUE(Frame(locRecorder, 9, KC_Vector3f(5, 5, 5), 10.0f));  // frame value 10: full
  EXPECT_TRUE(locRecorder.CameraOrientation(KC_Vector2f(0.5f, 0.25f)));
  KI_Time::ourCurrentTime = 113.5f;
  EXPECT_TRUE(locRecorder.Vote(3, true));
  // Gives the trailer's total time: 130 - 100 = 30.0, measured from Start and not from the first
  // event at 101.
  KI_Time::ourCurrentTime = 130.0f;
  ASSERT_TRUE(locRecorder.Save(u"Tester", nullptr));

  const std::string locPath = myDir.File("demo01.zavdemo");
  EXPECT_EQ(locRecorder.GetLastReplayName(), locPath.c_str());
  const std::string locText = Read(locPath);
  EXPECT_EQ(Lines(locText, "DemoFile"), std::vector<std::string>{"DemoFile 1"});
  const std::vector<std::string> locHeader = {
    "header MapFile=maps/testmap/testmap",
    "header RecordingPlayerSlot=255", "header myVersion=86",
    "header myFPMModeFlag=0",        "header myMatchModeFlag=1",
    "header myIsTournamentMatchFlag=0", "header myIsClanMatchFlag=0",
  };
  EXPECT_EQ(Lines(locText, "header"), locHeader) << locText;
  const std::vector<std::string> locTrailer = Lines(locText, "trailer");
  ASSERT_EQ(locTrailer.size(), 3u) << locText;  // no "ReplayName" without a name
  // The save name carries the wall-clock date and time, so only its shape can be checked.
  EXPECT_TRUE(std::regex_match(locTrailer[0],
                               std::regex("trailer SaveName=Tester - \\d{4}-\\d{2}-\\d{2} - \\d{2}:\\d{2}")))
    << locTrailer[0];
  EXPECT_EQ(locTrailer[1], "trailer TotalTime=30.0");
  EXPECT_EQ(locTrailer[2], "trailer FileVersion=1");

  // After "event" come the stream, the event's number in that stream and the seconds since the
  // stream's first event. The vote at 113.5 gives 113.5 - 101 = 12.5. Camera events go to stream 1
  // with a numbering of their own, and the dropped frame of unit 7 leaves no gap: number 1 is
  // followed by 2.
  const std::vector<std::string> locEvents = {
    "event 0 0 0 MatchStarting anElapsedTime=0.0",
    "event 0 1 0 UnitFrame frame=compact unit=7 pos=9.9881,1.9881,19.9881 values=0.4999,0.2499,-0.5001,0.9999 "
    "shooters=compact:0.1249,0.4999,1,2",
    "event 0 2 0.25 UnitFrame frame=full unit=8 pos=-1,2,20 values=0.5,0.25,-0.5,1 shooters=full:0.125,0.5,1,2",
    "event 0 3 0.25 UnitFrame frame=full unit=9 pos=5,5,5 values=10,0.25,-0.5,1 shooters=full:0.125,0.5,1,2",
    "event 0 4 12.5 Vote aSlot=3 aVoteYesFlag=1",
    "event 1 0 0 CameraPosition aPosition.x=1.0 aPosition.y=2.0 aPosition.z=3.0",
    "event 1 1 0.25 CameraOrientation anOrientation.x=0.5 anOrientation.y=0.25",
  };
  EXPECT_EQ(Lines(locText, "event"), locEvents) << locText;
  EXPECT_EQ(Lines(locText, "stream"), (std::vector<std::string>{"stream 0 events 5", "stream 1 events 2"}));

  std::string locVote;
  EXPECT_TRUE(SycoRunPython(locTool, "vote '" + locPath + "'", &locVote)) << locVote;
  EXPECT_EQ(locVote, "vote example equal 52\n");

  // The next replay takes the next number.
  ASSERT_TRUE(locRecorder.Save(u"Tester", u"My game"));
  const std::string locSecond = Read(myDir.File("demo02.zavdemo"));
  EXPECT_EQ(Lines(locSecond, "trailer ReplayName"), std::vector<std::string>{"trailer ReplayName=My game"});
  EXPECT_EQ(Lines(locSecond, "event").size(), locEvents.size()) << "saving twice keeps one copy of each event";
}

TEST_F(SypDemoRecorderTest, ReplayNumbersGoOnPastNinetyNine)
{
  struct Case
  {
    int myPresent;
    const char* myName;
  };
  // The number is padded to at least two digits, not cut to two: with 99 files present the next
  // name has three digits.
  const Case locCases[] = {
    {0, "demo01.zavdemo"}, {1, "demo02.zavdemo"}, {9, "demo10.zavdemo"}, {99, "demo100.zavdemo"}};
  for (const Case& c : locCases)
  {
    // A new folder for each case, so files made for an earlier one don't raise the number.
    ZavTempDir locDir;
    ourFolder = locDir.Path() + "/";  // a folder given with its separator
    for (int n = 1; n <= c.myPresent; ++n)
    {
      char locName[32];
      snprintf(locName, sizeof(locName), "demo%02d.zavdemo", n);
      // The temporary stream closes at the end of this statement, so the file exists before
      // MakeFileName looks for a free number.
      std::ofstream(locDir.File(locName)) << "x";
    }
    KC_String locFile;
    ASSERT_TRUE(SYP_DemoRecorder::MakeFileName(locFile));
    EXPECT_EQ(std::string(locFile.GetString()), locDir.File(c.myName));
  }
}

TEST_F(SypDemoRecorderTest, SinglePlayerAndDisabledRecordersWriteNothing)
{
  SYCO_RecordingGame locGame;
  locGame.SetSinglePlayer(true);
  ZAVP_Root::ourGame = &locGame;
  {
    SYP_DemoRecorder locRecorder(true);
    // Start and Save report success even though nothing is recorded, so a caller has to ask
    // IsActive to learn whether a recording runs. The event writers are what return false here.
    EXPECT_TRUE(locRecorder.Start("quib"));
    EXPECT_FALSE(locRecorder.IsActive());
    EXPECT_FALSE(locRecorder.Vote(1, true));
    EXPECT_FALSE(locRecorder.CameraPosition(KC_Vector3f(0, 0, 0)));
    EXPECT_TRUE(locRecorder.Save(u"Tester", nullptr));
  }
  ZAVP_Root::ourGame = nullptr;
  {
    SYP_DemoRecorder locRecorder(false);
    EXPECT_TRUE(locRecorder.Start("quib"));
    EXPECT_FALSE(locRecorder.Vote(1, true));
    // Made after the vote, so the count below covers HostShuttingDown alone.
    ZavDebugCapture locLog;
    EXPECT_FALSE(locRecorder.HostShuttingDown());
    EXPECT_EQ(locLog.CountDebug("Error"), 1);
    EXPECT_TRUE(locRecorder.Save(u"Tester", nullptr));
  }
  // Both recorders returned true from Save, and the empty folder is the proof that neither wrote a
  // file.
  EXPECT_TRUE(ZavListFolder(myDir.Path()).empty());
}

TEST_F(SypDemoRecorderTest, AMissingReplayFolderKeepsTheRecording)
{
  SYP_DemoRecorder locRecorder(true);
  ASSERT_TRUE(locRecorder.Start("quib"));
  EXPECT_TRUE(locRecorder.Vote(3, true));
  const std::string locFolder = ourFolder;
  // TestFolder now answers null, so the next Save has nowhere to write.
  ourFolder.clear();
  {
    ZavDebugCapture locLog;
    EXPECT_FALSE(locRecorder.Save(u"Tester", nullptr));
    EXPECT_EQ(locLog.CountErrors("Unable to find/create directory for replays"), 1);
  }
  // A failed Save neither stops the recording nor drops its events: vote 3 from before it and vote
  // 4 from after it both end up in the later file. It uses up no number either, as that file is
  // still demo01.
  EXPECT_TRUE(locRecorder.IsActive());
  EXPECT_TRUE(locRecorder.Vote(4, false));
  ourFolder = locFolder;
  ASSERT_TRUE(locRecorder.Save(u"Tester", nullptr));
  const std::vector<std::string> locVotes = Lines(Read(myDir.File("demo01.zavdemo")), "event 0");
  ASSERT_EQ(locVotes.size(), 2u);
  EXPECT_NE(locVotes[0].find("aSlot=3"), std::string::npos);
  EXPECT_NE(locVotes[1].find("aSlot=4"), std::string::npos);
}

TEST_F(SypDemoRecorderTest, WritersLayTheirFieldsOutInTheTablesOrder)
{
  SYCO_PlayerInfo* locSlot5 = myMission.GetPlayerInfo(5);
  ASSERT_TRUE(locSlot5);
  locSlot5->SetTeam(2);
  locSlot5->SetName(u"Ann");
  SYP_DemoRecorder locRecorder(true);
  ASSERT_TRUE(locRecorder.Start("quib"));
  // locRound2 stays empty on purpose: its field is still written, with nothing after the equals
  // sign.
  KC_GrowingArray<uint32_t> locRound1(2, 2), locRound2(2, 2);
  // Array elements are laid out low byte first: 0x01020304 reads back as 04030201 and 7 as
  // 07000000. The 16-bit targets below follow the same order, 0x1FF becoming ff01.
  locRound1.Add(0x01020304u);
  locRound1.Add(7u);
  const uint16_t locTargets[3] = {5, 6, 0x1FF};
  // 512 bits make 64 bytes, or 128 hex digits. Bit 3 sets the first byte to 08, and the other 63
  // bytes give the 126 zeros expected below.
  KC_BitVector locLos(512);
  locLos[3] = true;
  // The player is written as a slot number, 5, and the unit number 300 needs more than one byte.
  EXPECT_TRUE(locRecorder.UnitSetOwner(300, locSlot5));
  EXPECT_TRUE(locRecorder.SetRoundInfo(locRound1, locRound2));
  EXPECT_TRUE(locRecorder.ShooterIsAttacking_UnitList(12, locTargets, 3));
  EXPECT_TRUE(locRecorder.UpdateLOS(locLos));
  EXPECT_TRUE(locRecorder.PlayerEntersGame(5, *locSlot5, 1, 0));
  EXPECT_TRUE(locRecorder.PlayerReceiveChat(myMission.GetPlayerInfo(255), u"hi", true));
  // The negative last argument shows that the field keeps its sign on the way back.
  EXPECT_TRUE(locRecorder.BuildingDamaged(44, 90, 2, -3));
  EXPECT_TRUE(locRecorder.PlayerReceiveSystemMessage(u"", false));
  ASSERT_TRUE(locRecorder.Save(u"Tester", nullptr));

  std::string locOut;
  ASSERT_TRUE(SycoRunPython(locTool,
                            "read '" + myDir.File("demo01.zavdemo") +
                              "' UnitSetOwner,aUnit,playerId,team,name,readyFlag,myType,role,isAdmin,PlayerEntersGame,"
                              "aHealth,aState,aFlag,BuildingDamaged,PlayerReceiveSystemMessage,anAppendClientFlag,"
                              "aName",
                            &locOut))
    << locOut;
  // The clock stays at 100 throughout this test, so each event has time 0 and the order of the
  // calls shows only in the event numbers.
  const std::vector<std::string> locExpected = {
    "event 0 0 0 UnitSetOwner aUnit=300 playerId=5",
    "event 0 1 0 SetRoundInfo myRound1Times=0403020107000000 myRound2Times=",
    "event 0 2 0 ShooterIsAttacking_UnitList aShooter=12 aTargetList=05000600ff01",
    "event 0 3 0 UpdateLOS aLOSSet=08" + std::string(126, '0'),
    "event 0 4 0 PlayerEntersGame aSlot=5 team=2 name=Ann readyFlag=1 myType=0 role=0 isAdmin=0",
    "event 0 5 0 PlayerReceiveChat aPlayer=255 aMessage=hi aTeamChat=1",
    "event 0 6 0 BuildingDamaged aName=44 aHealth=90 aState=2 aFlag=-3",
    // An empty wide text is left out.
    "event 0 7 0 PlayerReceiveSystemMessage anAppendClientFlag=0",
  };
  EXPECT_EQ(Lines(locOut, "event"), locExpected) << locOut;
}
