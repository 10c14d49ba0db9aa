// The end of the match on the server harness: the win log as Python reads
// it, what the players are told, a script that takes the end over, refused
// sides and teams; the pause state, the weather record and the formation
// keepers.
#include "kc_commandline.h"
#include "zar_matchscript.h"
#include "zar_serverharness.h"
#include "zavg_gamemode.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

namespace
{
  // The fixture gives the game a plain pointer to the mode and keeps the ownership in myMode.
  // Members are destroyed in reverse order, so the mode goes before the harness whose game it was
  // made with.
  class ZavgGameModeTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      h.reset(new ZAR_ServerHarness);
      ASSERT_TRUE(h->IsReady());
      myMode.reset(new ZAVG_GameMode(h->myGame.get(), ZAVO_GameMode::MODE_DOMINATION));
      h->myGame->SetGameMode(myMode.get());
    }
    void TearDown() override
    {
      // Unhooked here, while the mode still exists: the members are destroyed after TearDown. The
      // command line is shared by the whole process, so without Destroy() a -winlog set by one
      // test would still stand in the next.
      h->myGame->SetGameMode(nullptr);
      KC_CommandLine::Destroy();
    }
    // Python's verdict on the win log: "ok <lines>" or what is wrong.
    std::string CheckWinLog(const std::string& aMapName)
    {
      const std::string locScript = h->myDir.File("check_winlog.py");
      // The script works on bytes and eats the file line by line from the start, so a stray byte
      // before, between or after the lines gives "bad" with the rest of the data; an empty log
      // gives "ok 0". The unnamed stream is closed at the end of the statement, so the script is
      // complete on disk before Python runs it.
      std::ofstream(locScript) << "import re, sys\n"
                                  "data = open(sys.argv[1], 'rb').read()\n"
                                  "name = sys.argv[2].encode('utf-8')\n"
                                  "line = re.compile(rb'\\[\\d{8}_\\d{2}h\\d{2}m\\d{2}s\\] ' + re.escape(name) + "
                                  "rb' - No winner\\.\\r\\n')\n"
                                  "rest = data\n"
                                  "n = 0\n"
                                  "while rest:\n"
                                  "    m = line.match(rest)\n"
                                  "    if not m:\n"
                                  "        print('bad', repr(rest)); sys.exit(0)\n"
                                  "    rest = rest[m.end():]\n"
                                  "    n += 1\n"
                                  "print('ok', n)\n";
      int locStatus = -1;
      // The quotes round the map name matter when it is empty: without them the shell would drop
      // the argument and sys.argv[2] would not exist.
      const std::string locOut = ZavRunCommand("/usr/bin/python3 '" + locScript + "' '" + h->myDir.File("WinLog.txt") +
                                                 "' '" + aMapName + "'",
                                               &locStatus);
      // A "bad" verdict leaves with status 0 and comes back as it is; "failed: " marks a Python
      // that did not get through the script.
      return locStatus == 0 ? locOut : "failed: " + locOut;
    }
    std::unique_ptr<ZAR_ServerHarness> h;
    std::unique_ptr<ZAVG_GameMode> myMode;
  };
}

TEST_F(ZavgGameModeTest, NoWinnerIsAppendedToTheWinLogAndEveryPlayerHearsIt)
{
  // Must come before GameOver(): the log is written with this option and left out without it, as
  // the next test shows.
  ASSERT_TRUE(KC_CommandLine::Create("game.exe -winlog"));
  EXPECT_FALSE(myMode->IsGameOver());
  // Sides 0 and 1 stand for the first and second team; side 2 ends the match with team 0, no
  // winner.
  ASSERT_TRUE(myMode->GameOver(2, 0));
  EXPECT_EQ(CheckWinLog(""), "ok 1\n");
  EXPECT_EQ(myMode->GetState(), ZAVG_GameMode::STATE_ENDED);
  EXPECT_EQ(myMode->GetWinningTeam(), 0);
  EXPECT_TRUE(h->myGame->IsMatchOver());
  for (int s : {0, 9, 15})
  {
    // The winning team, then the second argument of GameOver(): side 1 with 4 gives "3 4" further
    // down, where the second team is 3.
    EXPECT_EQ(h->At(s).ValuesOf("TeamWins"), std::vector<std::string>{"0 0"}) << s;
    EXPECT_EQ(h->At(s).ValuesOf("SetGameModeData_Int"), std::vector<std::string>{"2 2"}) << s;
    EXPECT_FALSE(h->At(s).ValuesOf("SetScoreAtGameEnd").empty()) << s;
  }
  // Appended, not overwritten.
  ASSERT_TRUE(myMode->GameOver(2, 0));
  EXPECT_EQ(CheckWinLog(""), "ok 2\n");
}

TEST_F(ZavgGameModeTest, AScriptThatHandlesTheWinEndsTheMatchItself)
{
  ZAR_MatchScript locScript(h->myDir.Path(), {"OnGameWin"});
  if (locScript.RanAlone())
    return;
  ASSERT_TRUE(locScript.IsReady());
  ASSERT_TRUE(myMode->GameOver(0, 7));
  // The script is told the team and not the side: side 0 has already become the first team. The 7
  // is not passed on.
  EXPECT_EQ(locScript.Events(), std::vector<std::string>{"OnGameWin " + std::to_string(h->myTeams.GetFirstTeam())});
  // ENDING, not ENDED: the mode stops halfway and leaves the reports to the script, so the players
  // have heard nothing yet, though IsGameOver() already holds.
  EXPECT_EQ(myMode->GetState(), ZAVG_GameMode::STATE_ENDING);
  EXPECT_TRUE(myMode->IsGameOver());
  EXPECT_TRUE(h->At(0).ValuesOf("SetGameModeData_Int").empty());
  EXPECT_TRUE(h->At(0).ValuesOf("SetScoreAtGameEnd").empty());
  EXPECT_TRUE(h->At(0).ValuesOf("TeamWins").empty());
  // Without the option there is no win log.
  EXPECT_FALSE(std::ifstream(h->myDir.File("WinLog.txt")).good());
}

TEST_F(ZavgGameModeTest, SidesAndTeamsBeyondTheTablesAreRefused)
{
  ZavDebugCapture locLog;
  EXPECT_FALSE(myMode->GameOver(3, 0));
  EXPECT_FALSE(myMode->GameOver(-1, 0));
  // Side 0 is in range here; it is the team behind it, 9, that is refused.
  h->myTeams.SetTeams(9, 2);
  EXPECT_FALSE(myMode->GameOver(0, 0));
  EXPECT_EQ(locLog.CountErrors("ZAVG_GameMode::GameOver(): refused winning"), 3);
  // A refused end leaves the match running, which is why the same mode can still be won below.
  EXPECT_EQ(myMode->GetState(), ZAVO_GameMode::STATE_RUNNING);
  EXPECT_TRUE(h->At(0).ValuesOf("TeamWins").empty());
  // The second side wins.
  h->myTeams.SetTeams(1, 3);
  ASSERT_TRUE(myMode->GameOver(1, 4));
  EXPECT_EQ(h->At(4).ValuesOf("TeamWins"), std::vector<std::string>{"3 4"});
}

TEST(ZavgWinLog, TheLineIsUtf8AsPythonEncodesIt)
{
  ZavTempDir locDir;
  // 0xD83D 0xDDFA is one character in two units: 0x10000 + (0x3D << 10) + 0x1FA = 0x1F5FA. It has
  // to come out as a single four-byte sequence, not as two of three bytes.
  const KC_LocChar locName[] = {u'\u00d6', u'l', u'a', u'n', u'd', u' ', 0xD83D, 0xDDFA, u' ', u'\u0416', 0};
  const KC_String locLine = ZAVG_GameMode::MakeWinLogLine("20260101_12h00m00s", locName, 3);
  std::ofstream(locDir.File("line.bin"), std::ios::binary).write(locLine.GetString(), locLine.GetLength());
  int locStatus = -1;
  // The doubled backslashes reach Python as its own escapes, so the expected bytes are made by
  // Python's encoder and owe nothing to the C++ side.
  const std::string locOut = ZavRunCommand(
    "/usr/bin/python3 -c \"import sys; want = ('[20260101_12h00m00s] \\u00d6land \\U0001F5FA \\u0416 - USSR won.\\r\\n')"
    ".encode('utf-8'); print(open(sys.argv[1], 'rb').read() == want)\" '" +
      locDir.File("line.bin") + "'",
    &locStatus);
  EXPECT_EQ(locStatus, 0);
  EXPECT_EQ(locOut, "True\n");
  // A null map name leaves its place empty, hence two spaces after the bracket. Team 8 has no name
  // of its own and gets TEAM and its number.
  struct
  {
    int myTeam;
    const char* myEnd;
  } locCases[] = {{0, " - No winner.\r\n"}, {1, " - US won.\r\n"}, {2, " - NATO won.\r\n"}, {8, " - TEAM8 won.\r\n"}};
  for (const auto& c : locCases)
    EXPECT_EQ(std::string(ZAVG_GameMode::MakeWinLogLine("s", nullptr, c.myTeam).GetString()),
              std::string("[s] ") + c.myEnd);
}

TEST_F(ZavgGameModeTest, PauseWeatherAndFormationKeepers)
{
  myMode->SetGameModePauseState(1);
  EXPECT_EQ(myMode->GetPauseState(), 1);
  EXPECT_EQ(h->At(5).ValuesOf("SetGameModeData_Int"), std::vector<std::string>{"6 1"});

  ZAR_Weather w;
  w.SetViewRangeFactor(0.5f, "fog");
  w.SetWeaponRangeFactor(0.75f, "fog");
  EXPECT_FLOAT_EQ(w.GetViewRangeFactor(), 0.5f);
  EXPECT_FLOAT_EQ(w.GetWeaponRangeFactor(), 0.75f);
  EXPECT_STREQ(w.GetWeatherName(), "fog");

  ZAR_FormationKeeperContainer c;
  ZAR_FormationKeeper* a = new ZAR_FormationKeeper;
  a->AddUnit(4);
  ZAR_FormationKeeper* b = new ZAR_FormationKeeper;
  for (uint16_t u : {5, 4, 6, 4})
    b->AddUnit(u);
  ZAR_FormationKeeper* d = new ZAR_FormationKeeper;
  d->AddUnit(9);
  c.AddKeeper(a);
  c.AddKeeper(b);
  c.AddKeeper(d);
  // Unit 4 was a's last: a goes and the last keeper takes its place; b
  // loses its first 4 only.
  c.RemoveUnit(4);
  ASSERT_EQ(c.GetNumKeepers(), 2);
  EXPECT_EQ(c.GetKeeper(0), d);
  EXPECT_EQ(c.GetKeeper(1), b);
  // Unlike the keepers, the members close up in order: 5 4 6 4 becomes 5 6 4, where moving the
  // last into the gap would give 5 4 6.
  ASSERT_EQ(b->GetNumMembers(), 3);
  EXPECT_EQ(b->GetMembers()[0], 5);
  EXPECT_EQ(b->GetMembers()[1], 6);
  EXPECT_EQ(b->GetMembers()[2], 4);
  c.RemoveUnit(77);
  EXPECT_EQ(c.GetNumKeepers(), 2);
}
