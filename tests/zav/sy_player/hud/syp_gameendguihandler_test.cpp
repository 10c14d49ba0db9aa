// The game-end page and the replay pages beside it, on pages of their real
// widgets: equal totals both shown, players who never scored shown with 0,
// the balance texts, the outcomes and the category rows; the save page's
// default name, an empty name saved without "ReplayName" (read back by the
// replay tools' Python reader), cancel saving nothing, leaving saving, and a
// failed save shown with the game-end save button kept; the playback panel's
// played time stopping at the replay's total and its speed buttons; the free
// camera's way back.
#include "syp_gameendguihandler.h"

#include "kc_stringutils.h"
#include "kf_file.h"
#include "kg_button.h"
#include "kg_event.h"
#include "kg_factory.h"
#include "kg_gui.h"
#include "kg_manager.h"
#include "kg_textinput.h"
#include "kg_textlabel.h"
#include "kg_widget.h"
#include "ki_time.h"
#include "syco_missioninfo.h"
#include "syco_missionstats.h"
#include "syco_playerinfo.h"
#include "syco_testsupport.h"
#include "syp_demorecorder.h"
#include "syp_dominationbar.h"
#include "syp_uihandler.h"
#include "zav_testutil.h"
#include "zavp_recordinggame.h"
#include "zavp_replayhandlers.h"
#include "zavp_root.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
  const char locTool[] = "../../tools/replay_check.py";

  // AddPage() creates widgets under this number while W() looks them up by name, so it has to be
  // the same hash the GUI code uses for names.
  int Id(const std::string& aName) { return int(KC_Adler32Hash(aName.c_str())); }

  // Makes GUI text comparable with plain literals. Null gives an empty string, and each character
  // from 128 up becomes one '#', so two different non-ASCII texts can compare equal here.
  std::string Narrow(const KC_LocChar* aText)
  {
    std::string locOut;
    for (const KC_LocChar* p = aText; p && *p; ++p)
      locOut += *p < 128 ? (char)*p : '#';
    return locOut;
  }
  // Widens char by char without decoding UTF-8, so it is right for ASCII names only, which is all
  // the fixture passes.
  std::u16string Wide(const std::string& aText) { return std::u16string(aText.begin(), aText.end()); }

  // Picks the widget class AddPage() creates; PLATE is the plain KG_Widget that remains when no
  // other kind matches.
  enum Kind
  {
    PLATE,
    LABEL,
    BUTTON,
    INPUT,
    BAR,
  };
  struct WidgetSpec
  {
    std::string myName;
    Kind myKind;
  };

  // The game-end page's widgets with two roles.
  std::vector<WidgetSpec> GameEndWidgets()
  {
    // The names are hashed into ids, so their uneven spelling counts: "TopPlayerRank_01" has an
    // underscore before the number, "TopRoleRank01" has none. The handler refuses to open the page
    // when a widget it needs is missing, as ButtonsAndAMissingWidget shows.
    std::vector<WidgetSpec> w = {
      {"SaveReplayButton", BUTTON},          {"GameEndButton", BUTTON},           {"CameraFreedomButton", BUTTON},
      {"myText_ServerName", LABEL},          {"myText_WinningTeam", LABEL},       {"myPlate_PlayerTeamFlag", PLATE},
      {"myPlate_EnemyTeamFlag", PLATE},      {"myText_PlayerTeamOutcome", LABEL}, {"myText_EnemyTeamOutcome", LABEL},
      {"myText_Team1", LABEL},               {"myText_Team2", LABEL},             {"myDominationBar", BAR},
    };
    // Eight rows for each of the two teams. The fixed "0" in front gives two digits only up to 9,
    // here and in the loops below.
    for (int n = 1; n <= 8; ++n)
    {
      const std::string i = "0" + std::to_string(n);
      for (const char* f : {"myText_PlayerTeam_Position", "myText_TeamMemberName_Position",
                            "myText_TeamMemberScore_Position", "myText_EnemyTeam_Position",
                            "myText_EnemyPlayerName_Position", "myText_EnemyPlayerScore_Position"})
        w.push_back({f + i, LABEL});
      for (const char* f : {"myPlate_TeamMemberRole", "myPlate_TeamMemberRank", "myPlate_EnemyPlayerRole",
                            "myPlate_EnemyPlayerRank"})
        w.push_back({f + i, PLATE});
    }
    for (int n = 1; n <= 3; ++n)
    {
      const std::string i = "0" + std::to_string(n);
      w.push_back({"myText_TopPlayer_Position" + i, LABEL});
      w.push_back({"myPlate_TopPlayerRank_" + i, PLATE});
      w.push_back({"myText_TopPlayers_" + i, LABEL});
      w.push_back({"myText_TopPlayerScore_" + i, LABEL});
    }
    // Two rows because the fixture's myRoleCount service answers 2; the two numbers have to change
    // together.
    for (int n = 1; n <= 2; ++n)
    {
      const std::string i = "0" + std::to_string(n);
      w.push_back({"myPlate_TopRole_" + i, PLATE});
      w.push_back({"myText_TopRole_" + i, LABEL});
      w.push_back({"myPlate_TopRoleRank" + i, PLATE});
      w.push_back({"myText_TopRolePlayerName_Position" + i, LABEL});
      w.push_back({"myText_TopRolePlayerScore_Position" + i, LABEL});
    }
    for (const char* c : {"CommandPoints", "Fortifications", "Transportation", "Repair", "Bridgelaying", "UnitDamage",
                          "TacticalAid"})
    {
      w.push_back({std::string("myPlate_") + c + "_PlayerRank", PLATE});
      w.push_back({std::string("myText_") + c + "_PlayerName", LABEL});
      w.push_back({std::string("myText_") + c + "_PlayerScore", LABEL});
    }
    return w;
  }

  // The match the page reads.
  struct Match
  {
    // -1 stands for no winner: the winning-team text then stays empty.
    int myWinner = -1;
    // Kind 0 shows the balance texts; the tests expect kinds 1 and 3 to hide them.
    int myKind = 0;
    // Seconds. 754 is shown as 12:34.
    float myTime = 0.0f;
    // The share of the first team's text, 1.0 being 100%; the second text shows what is left up to
    // 1.
    float myBalance = 0.5f;
    bool myRecording = true;
    // Counts the calls of myOpenAllVoices, so a test can tell whether an action gave the voices
    // back.
    int myVoices = 0;
  };
  // The service lambdas capture nothing and reach the running test's match through this pointer.
  // It is valid from SetUp() to the end of TearDown().
  Match* ourMatch = nullptr;

  // Kept at namespace scope because ReplayFolder() hands out a pointer into it. Assigning a new
  // path redirects later saves, which AFailedSaveIsShownAndTheButtonStays relies on.
  std::string ourReplayFolder;
  const char* ReplayFolder() { return ourReplayFolder.c_str(); }
  void Header(SYP_DemoRecorder::Header& anOut) { anOut.myMapFile = "maps/testmap/testmap"; }
  std::vector<std::string> ourMessages;
  // The path the playback panel is told to open. It outlives the handlers, since the lambda
  // returns its c_str().
  std::string ourPlayback;

  class GameEndTest : public ::testing::Test
  {
  protected:
    GameEndTest() : myMission(&myStats) {}
    void SetUp() override
    {
      // The clock is a global: it is put back in TearDown(), and starting at a fixed 100 makes
      // every duration in the tests a simple difference.
      myOldTime = KI_Time::ourCurrentTime;
      KI_Time::ourCurrentTime = 100.0f;
      ourMatch = &myMatch;
      ourMessages.clear();
      ZAVP_Root::ourGame = &myGame;
      ZAVP_Root::ourMission = &myMission;
      ZAVP_Root::ourUIHandler = &myHud;
      SYP_UIHandler::ourServices.myPostGameEvent = [](const KC_LocChar* aText, int, float) {
        ourMessages.push_back(Narrow(aText));
      };
      SYP_GameEndGuiHandler::Services& s = SYP_GameEndGuiHandler::ourServices;
      // Starts from the defaults so that a service set by one test, such as myCanVote, cannot
      // reach the next.
      s = SYP_GameEndGuiHandler::Services();
      s.myWinningTeam = [] { return ourMatch->myWinner; };
      s.myGameModeKind = [] { return ourMatch->myKind; };
      s.myMatchTime = [] { return ourMatch->myTime; };
      s.myBalanceFactor = [] { return ourMatch->myBalance; };
      s.myTeamName = [](int aTeam) -> const KC_LocChar* { return aTeam == 0 ? u"Blue" : u"Red"; };
      // Slot 0 is Anna, which makes team 0 the own team and team 1 the enemy column.
      s.myLocalSlot = [] { return 0; };
      s.myGameName = []() -> const KC_LocChar* { return u"Night"; };
      s.myRoleCount = [] { return 2; };
      s.myRecorderActive = [] { return ourMatch->myRecording; };
      s.myOpenAllVoices = [] { ++ourMatch->myVoices; };
      // The bar's models need a renderer; the bar has tests of its own.
      s.mySetUpBar = [](SYP_DominationBar*, const Zek*) { return true; };
      // Players 0 and 1 on the own team 0, 2 and 3 on team 1, 4 watches.
      const char* locNames[] = {"Anna", "Bert", "Cleo", "Dave", "Eve"};
      for (int i = 0; i < 5; ++i)
      {
        SYCO_PlayerInfo* p = myMission.GetPlayerInfo(uint8_t(i));
        const std::u16string locName = Wide(locNames[i]);
        p->Set(i < 2 ? 0 : 1, locName.c_str(), "", SYCO_PlayerInfo::PLAYER_HUMAN, 0, 0, 0, 0);
        p->mySecondFlag = 1;
        p->SetSpectator(false);
      }
      // Eve was put on team 1 above, so without this flag she would be a candidate for the enemy
      // column.
      myMission.GetPlayerInfo(4)->SetSpectator(true);

      // The type file is written first because the data file includes it by its full path.
      const std::string locTypes = myDir.File("end.velmtype");
      ASSERT_TRUE(SycoWriteTextFile(locTypes, "CLASS Status\n{\n\tLOCTEXT myWinningSideText\n"
                                              "\tLOCTEXT myWinningSideTextWithTime\n\tLOCTEXT myWinnerText\n"
                                              "\tLOCTEXT myLoserText\n}\nCLASS End\n{\n\tStatus myStatus\n}\n"));
      // Each text carries its own placeholders: the team name first, then either minutes and
      // seconds or the team's total. The tests' expected strings follow from these formats.
      const std::string locZek = SycoMakeZek(
        myDir.Path(), "end",
        "INCLUDE " + locTypes +
          "\nEnd myEnd\n{\n\tmyStatus\n\t{\n\t\tmyWinningSideText \"%s won\"\n"
          "\t\tmyWinningSideTextWithTime \"%s won in %d:%02d\"\n\t\tmyWinnerText \"%s wins with %d\"\n"
          "\t\tmyLoserText \"%s loses with %d\"\n\t}\n}\n");
      myData.reset(Zek::Create(locZek.c_str(), false));
      // A fatal failure in SetUp() keeps gtest from running the test body, so the tests can use
      // myData without a check.
      ASSERT_NE(myData, nullptr);

      myFactory = std::make_unique<KG_Factory>();
      myManager = std::make_unique<KG_Manager>(myFactory.get());
    }
    void TearDown() override
    {
      // Handlers go first, as they were given the manager, and the manager goes before the factory
      // it was built with. A save handler destroyed while its page is open still saves, so the
      // services and globals below are cleared only afterwards.
      mySave.reset();
      myEnd.reset();
      myManager.reset();
      myFactory.reset();
      SYP_GameEndGuiHandler::ourServices = SYP_GameEndGuiHandler::Services();
      SYP_UIHandler::ourServices.myPostGameEvent = nullptr;
      ZAVP_Root::ourGame = nullptr;
      ZAVP_Root::ourMission = nullptr;
      ZAVP_Root::ourUIHandler = nullptr;
      KI_Time::ourCurrentTime = myOldTime;
      // Comes after the services are reset, because the lambdas dereference this pointer without a
      // check.
      ourMatch = nullptr;
    }
    // Builds a page from real widgets and hands it to the manager. A handler for the page is
    // created after this call. aLeaveOut names one widget to skip, for testing a page that is
    // incomplete.
    void AddPage(const std::string& aName, const std::vector<WidgetSpec>& someWidgets,
                 const std::string& aLeaveOut = "")
    {
      KG_Gui* g = KG_Gui::CreateForManager(aName.c_str(), myManager.get(), int(someWidgets.size()) + 4);
      ASSERT_NE(g, nullptr);
      for (const WidgetSpec& w : someWidgets)
      {
        if (w.myName == aLeaveOut)
          continue;
        const int i = Id(w.myName);
        KG_Widget* locWidget = w.myKind == LABEL    ? static_cast<KG_Widget*>(new KG_TextLabel(g, i))
                               : w.myKind == BUTTON ? new KG_Button(g, i)
                               : w.myKind == INPUT  ? new KG_TextInput(g, i)
                               : w.myKind == BAR    ? new SYP_DominationBar(g, i)
                                                    : new KG_Widget(g, i);
        g->AddWidget(locWidget);
      }
      myManager->AddGui(g);
    }
    // Adds the full page and its handler; Score() needs myEnd, so a test calls this first. With
    // aLeaveAllowed 0 the game-end button is hidden.
    void MakeGameEnd(int aLeaveAllowed = 1)
    {
      AddPage("GameEnd", GameEndWidgets());
      // The placeholder stands in the text twice so that a replacement stopping at the first one
      // would show: the expected result is "Game Night (Night)".
      static_cast<KG_TextLabel*>(W("GameEnd", "myText_ServerName"))->SetText(u"Game _ServerName_ (_ServerName_)");
      myEnd = std::make_unique<SYP_GameEndGuiHandler>(myManager.get(), "GameEnd", myData->GetMember("myEnd", 0),
                                                      aLeaveAllowed, nullptr);
    }
    // False when a handler refuses the page, for example because a widget is missing.
    bool Open(const char* aPage) { return myManager->ActivateGui(Id(aPage), KG_NOTAGUI); }
    // The page has to be with the manager already, since the result of GetGui() is used without a
    // check.
    KG_Widget* W(const char* aPage, const std::string& aName) const
    {
      return myManager->GetGui(Id(aPage))->GetBaseWidget(aName.c_str(), false);
    }
    // Reads a label's first row or an input's text. Anything else, a widget that was not found
    // included, gives "?", so the comparison fails with a readable value instead of a crash.
    std::string Text(const char* aPage, const std::string& aName) const
    {
      const KG_Widget* w = W(aPage, aName);
      if (const KG_TextLabel* l = dynamic_cast<const KG_TextLabel*>(w))
        return Narrow(l->GetRowText(0));
      if (const KG_TextInput* t = dynamic_cast<const KG_TextInput*>(w))
        return Narrow(t->GetText());
      return "?";
    }
    // The tests read 0 as shown and usable, 1 as shown but switched off, and 2 as hidden.
    int Status(const std::string& aName) const { return W("GameEnd", aName)->GetStatus(); }
    // The shown rows of a column: "name score".
    std::vector<std::string> Rows(const char* aName, const char* aScore, int aCount) const
    {
      std::vector<std::string> locOut;
      // Hidden rows are skipped rather than ending the loop, so the result lists what the player
      // sees but does not tell at which position a row stood.
      for (int n = 1; n <= aCount; ++n)
      {
        const std::string i = "0" + std::to_string(n);
        if (Status(aName + i) == 0)
          locOut.push_back(Text("GameEnd", aName + i) + " " + Text("GameEnd", aScore + i));
      }
      return locOut;
    }
    void Score(int aSlot, int aTotal, int aCapturing = 0)
    {
      // The total is entry 0 and capturing entry 1; the initializer sets all remaining scores to
      // 0, which is why the other categories stay hidden.
      int s[SYP_GameEndGuiHandler::NUM_SCORES] = {aTotal, aCapturing};
      myEnd->SetScoreAtGameEnd(aSlot, 0, s);
    }
    // Passes the event straight to the handler, without the manager's routing. The default flag is
    // a click, 0x1 a hover and 0x200000 the page-level key. The handler has to return true even
    // for events it does nothing with.
    void Click(KG_Handler& aHandler, const std::string& aWidget, uint32_t aFlags = 0x20000)
    {
      KG_Event e(myManager.get(), nullptr);
      e.myWidgetId = Id(aWidget);
      e.myFlags = aFlags;
      EXPECT_TRUE(aHandler.HandleEvent(&e));
    }

    float myOldTime = 0.0f;
    Match myMatch;
    ZavTempDir myDir;
    // Declared before myMission, whose constructor receives its address; members are built in this
    // order.
    SYCO_MissionStats myStats;
    SYCO_MissionInfo myMission;
    ZAVP_RecordingGame myGame;
    SYP_UIHandler myHud;
    std::unique_ptr<Zek> myData;
    std::unique_ptr<KG_Factory> myFactory;
    std::unique_ptr<KG_Manager> myManager;
    std::unique_ptr<SYP_GameEndGuiHandler> myEnd;
    std::unique_ptr<ZAVP_SaveReplayHandler> mySave;
  };
}

TEST_F(GameEndTest, EqualTotalsAreBothShownAndPlayersWithoutScoreShowZero)
{
  MakeGameEnd();
  Score(0, 500, 30);
  Score(1, 500);
  Score(2, 0);  // scored nothing; Dave (3) never got a score
  Score(16, 9999);  // no such slot: ignored
  // Winner and time are set before the page opens, since opening it fills in the texts.
  myMatch.myWinner = 0;
  myMatch.myTime = 754.0f;
  ASSERT_TRUE(Open("GameEnd"));
  std::vector<std::string> locOwn = Rows("myText_TeamMemberName_Position", "myText_TeamMemberScore_Position", 8);
  // Anna and Bert both have 500, and the order of equal totals is not fixed, so the rows are
  // sorted by name before comparing. The same goes for the two zeros below.
  std::sort(locOwn.begin(), locOwn.end());
  EXPECT_EQ(locOwn, (std::vector<std::string>{"Anna 500", "Bert 500"}));
  std::vector<std::string> locEnemy = Rows("myText_EnemyPlayerName_Position", "myText_EnemyPlayerScore_Position", 8);
  std::sort(locEnemy.begin(), locEnemy.end());
  EXPECT_EQ(locEnemy, (std::vector<std::string>{"Cleo 0", "Dave 0"}));
  // The watcher is in no column; the two 500s lead the top rows.
  std::vector<std::string> locTop = Rows("myText_TopPlayers_", "myText_TopPlayerScore_", 3);
  ASSERT_EQ(locTop.size(), 3u);
  // Only the first two are sorted: the third row has to stay where the page put it, behind the
  // 500s.
  std::sort(locTop.begin(), locTop.begin() + 2);
  EXPECT_EQ(locTop[0], "Anna 500");
  EXPECT_EQ(locTop[1], "Bert 500");
  // Third place is Cleo or Dave, both with 0. Both names have four letters, so the text from index
  // 4 is " 0" either way.
  EXPECT_EQ(locTop[2].substr(4), " 0");
  // 754 seconds are 12 * 60 + 34.
  EXPECT_EQ(Text("GameEnd", "myText_WinningTeam"), "Blue won in 12:34");
  EXPECT_EQ(Text("GameEnd", "myText_ServerName"), "Game Night (Night)");
  // The team total is the sum of its players: 500 + 500.
  EXPECT_EQ(Text("GameEnd", "myText_PlayerTeamOutcome"), "Blue wins with 1000");
  EXPECT_EQ(Text("GameEnd", "myText_EnemyTeamOutcome"), "Red loses with 0");
  // Capturing: Anna's 30; the other categories' best is 0: hidden.
  EXPECT_EQ(Status("myText_CommandPoints_PlayerName"), 0);
  EXPECT_EQ(Text("GameEnd", "myText_CommandPoints_PlayerName") + " " +
              Text("GameEnd", "myText_CommandPoints_PlayerScore"),
            "Anna 30");
  EXPECT_EQ(Status("myText_Repair_PlayerName"), 2);
  EXPECT_EQ(Status("myText_TopRolePlayerName_Position01"), 2) << "no role score: the row stays hidden";

  // New scores while the page is open show at the next frame.
  Score(3, 70);
  EXPECT_TRUE(myEnd->Update());
  locEnemy = Rows("myText_EnemyPlayerName_Position", "myText_EnemyPlayerScore_Position", 8);
  // Not sorted this time: 70 against 0 leaves one right order, so the page has to sort again after
  // a late score.
  EXPECT_EQ(locEnemy, (std::vector<std::string>{"Dave 70", "Cleo 0"}));
  EXPECT_EQ(Text("GameEnd", "myText_EnemyTeamOutcome"), "Red loses with 70");
}

TEST_F(GameEndTest, TheSortPutsHighestFirstAndKeepsEveryEntry)
{
  // The same values as the standard library's descending sort, every slot
  // once.
  const std::vector<std::vector<int>> locCases = {
    {5, 5, 5, 5}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, {3, -10000, 7, 7, 0, -2, 7, 100},
    {2, 1}, {9}, {4, 8, 15, 16, 23, 42, 4, 8, 15, 16, 23, 42, 0, 0, 1, 2, 3, 99, -5, 7},
  };
  for (const std::vector<int>& c : locCases)
  {
    std::vector<SYP_GameEndGuiHandler::Entry> e;
    // The slot is the entry's index in the input, which lets the check below identify each entry
    // after sorting.
    for (int i = 0; i < int(c.size()); ++i)
      e.push_back({i, c[i]});
    SYP_GameEndGuiHandler::SortEntries(e.data(), int(e.size()));
    std::vector<int> locValues, locSlots;
    for (const auto& x : e)
    {
      locValues.push_back(x.myValue);
      locSlots.push_back(x.mySlot);
    }
    std::vector<int> locSorted = c;
    std::sort(locSorted.begin(), locSorted.end(), [](int a, int b) { return a > b; });
    // Only the values are compared in order; which of two equal entries comes first is left open.
    EXPECT_EQ(locValues, locSorted);
    // Equal values could hide an entry that was copied over another: with {5, 5, 5, 5} the values
    // would still match. Sorted slots that read 0, 1, 2 and so on prove that each entry is there
    // exactly once.
    std::sort(locSlots.begin(), locSlots.end());
    for (int i = 0; i < int(c.size()); ++i)
      EXPECT_EQ(locSlots[i], i);
  }
}

TEST_F(GameEndTest, TheBalanceTextsFollowTheFactor)
{
  MakeGameEnd();
  // A side is shown only while its share is above zero. 0.25 gives 25% and 75%; 1.0 leaves nothing
  // for the second side; 1.5 is not capped and shows 150%, with the second side hidden. The last
  // two rows use kinds that hide both texts whatever the factor, even 1.0.
  const struct
  {
    int myKind;
    float myFactor;
    int myStatus1, myStatus2;
    const char* myText1;
    const char* myText2;
  } locCases[] = {
    {0, 1.0f, 0, 2, "100.00%", nullptr}, {0, 0.0f, 2, 0, nullptr, "100.00%"},
    {0, 0.25f, 0, 0, "25.00%", "75.00%"}, {0, 1.5f, 0, 2, "150.00%", nullptr},
    {1, 0.5f, 2, 2, nullptr, nullptr},   {3, 1.0f, 2, 2, nullptr, nullptr},
  };
  bool locFirst = true;
  for (const auto& c : locCases)
  {
    myMatch.myKind = c.myKind;
    myMatch.myBalance = c.myFactor;
    // A score arriving while the page is open is shown by the next Update(); the later cases use
    // this to have the page filled again with the new kind and factor.
    Score(0, 10);
    // The page is opened once and then kept, so later cases also check that a text hidden by one
    // case comes back in the next, and the reverse.
    if (locFirst)
      ASSERT_TRUE(Open("GameEnd"));
    else
      myEnd->Update();
    locFirst = false;
    EXPECT_EQ(Status("myText_Team1"), c.myStatus1) << c.myFactor;
    EXPECT_EQ(Status("myText_Team2"), c.myStatus2) << c.myFactor;
    // A null text marks a side that is hidden, where the label's content does not matter.
    if (c.myText1)
    {
      EXPECT_EQ(Text("GameEnd", "myText_Team1"), c.myText1);
    }
    if (c.myText2)
    {
      EXPECT_EQ(Text("GameEnd", "myText_Team2"), c.myText2);
    }
  }
}

TEST_F(GameEndTest, ButtonsAndAMissingWidget)
{
  myMatch.myRecording = false;
  AddPage("GameEnd", GameEndWidgets(), "myText_Team2");
  // Built by hand because MakeGameEnd() would add the complete page.
  myEnd = std::make_unique<SYP_GameEndGuiHandler>(myManager.get(), "GameEnd", myData->GetMember("myEnd", 0), 0,
                                                  nullptr);
  EXPECT_FALSE(Open("GameEnd")) << "a missing widget refuses the page";
  // The handler goes before the manager it was built with. A fresh manager then drops the
  // incomplete page, so that MakeGameEnd() can add a full one under the same name.
  myEnd.reset();
  myManager = std::make_unique<KG_Manager>(myFactory.get());
  MakeGameEnd(0);
  ASSERT_TRUE(Open("GameEnd"));
  EXPECT_EQ(Status("GameEndButton"), 2) << "leaving not allowed";
  EXPECT_EQ(Status("SaveReplayButton"), 1) << "nothing recorded";
  EXPECT_EQ(Text("GameEnd", "myText_WinningTeam"), "");
  Click(*myEnd, "CameraFreedomButton");
  // The click only asks the HUD to switch pages and marks the voices as not to be returned; the
  // page itself is closed by the call further down.
  EXPECT_EQ(myHud.GetGuiSwitch(), SYP_UIHandler::SWITCHTOGUI_GAMEENDCAMERAFREEDOM);
  EXPECT_FALSE(myEnd->GetReturnVoice());
  EXPECT_TRUE(myManager->DeactivateGui(Id("GameEnd")));
  EXPECT_EQ(myMatch.myVoices, 0) << "the free camera keeps the voices as they are";
}

namespace
{
  // At namespace scope because the service lambdas capture nothing. Each case sets both flags
  // before its click.
  bool ourLeavesAtEnd = false;
  bool ourCanVote = false;
}

TEST_F(GameEndTest, TheGameEndButtonLeavesOrVotesOnce)
{
  // Set after SetUp(), which replaces all services; TearDown() removes them again.
  SYP_GameEndGuiHandler::ourServices.myLeavesAtEnd = [] { return ourLeavesAtEnd; };
  SYP_GameEndGuiHandler::ourServices.myCanVote = [] { return ourCanVote; };
  MakeGameEnd();
  ASSERT_TRUE(Open("GameEnd"));
  EXPECT_EQ(Status("GameEndButton"), 0);
  // Calls and votes are running totals, so the last row still expects the one LeaveGame of the
  // second. The vote comes last because it switches the button off.
  const struct
  {
    bool myLeaves, myCanVote;
    int myLeft;
    size_t myVotes;
    int myStatus;
  } locCases[] = {
    {false, false, 0, 0, 0},  // a vote runs: nothing but the voices
    {true, true, 1, 0, 0},    // a clan or tournament match, or a replay: leave
    {false, true, 1, 1, 1},   // otherwise a yes vote, and the button goes off
  };
  int locVoices = 0;
  for (const auto& c : locCases)
  {
    ourLeavesAtEnd = c.myLeaves;
    ourCanVote = c.myCanVote;
    Click(*myEnd, "GameEndButton");
    // Every click opens the voices, whatever else it does, so the count goes 1, 2, 3.
    EXPECT_EQ(myMatch.myVoices, ++locVoices);
    EXPECT_EQ(int(myGame.CallsOf("LeaveGame").size()), c.myLeft);
    EXPECT_EQ(myGame.CallsOf("Vote").size(), c.myVotes);
    EXPECT_EQ(Status("GameEndButton"), c.myStatus);
  }
  // Guards the index in the next check. The recorded call is text, and its last argument is the
  // vote.
  ASSERT_EQ(myGame.CallsOf("Vote").size(), 1u);
  EXPECT_EQ(myGame.CallsOf("Vote")[0].substr(myGame.CallsOf("Vote")[0].size() - 2), " 1") << "a yes vote";
  // Only clicks count.
  Click(*myEnd, "GameEndButton", 0x1);
  EXPECT_EQ(myMatch.myVoices, locVoices);
  // Leaving the page gives the voices back.
  EXPECT_TRUE(myManager->DeactivateGui(Id("GameEnd")));
  EXPECT_EQ(myMatch.myVoices, locVoices + 1);
}

// ---- Saving the replay ----------------------------------------------------------------------

namespace
{
  class SaveReplayTest : public GameEndTest
  {
  protected:
    void SetUp() override
    {
      GameEndTest::SetUp();
      // The recorder takes its folder and header from static function pointers, so the old ones
      // are kept and put back in TearDown().
      myOldFolder = SYP_DemoRecorder::ourReplayFolder;
      myOldHeader = SYP_DemoRecorder::ourHeaderSource;
      ourReplayFolder = myReplays.Path();
      SYP_DemoRecorder::ourReplayFolder = &ReplayFolder;
      SYP_DemoRecorder::ourHeaderSource = &Header;
      myRecorder = std::make_unique<SYP_DemoRecorder>(true);
      // Recording starts at time 100, the clock set by the base fixture; a replay's total counts
      // from here.
      ASSERT_TRUE(myRecorder->Start("quib"));
      MakeGameEnd();
      // The game-end page is opened first, because the tests check how saving changes its save
      // button.
      ASSERT_TRUE(Open("GameEnd"));
      AddPage("SaveReplay", {{"myTextInput_ReplayName", INPUT}, {"myButton_SaveReplay", BUTTON},
                             {"myButton_Cancel", BUTTON}});
      mySave = std::make_unique<ZAVP_SaveReplayHandler>(myManager.get(), "SaveReplay", myRecorder.get(), u"Tester");
    }
    void TearDown() override
    {
      // The base goes first: it destroys mySave, which saves if its page is still open and needs
      // the recorder and the replay folder for that.
      GameEndTest::TearDown();
      myRecorder.reset();
      SYP_DemoRecorder::ourReplayFolder = myOldFolder;
      SYP_DemoRecorder::ourHeaderSource = myOldHeader;
    }
    // Returns the names of the replay's trailer entries in file order, without their values. The
    // read is checked with EXPECT_TRUE because gtest's fatal assertions cannot be used in a
    // function that returns a value.
    std::vector<std::string> Trailer(const std::string& aFile)
    {
      std::string locOut;
      EXPECT_TRUE(SycoRunPython(locTool, "read '" + myReplays.File(aFile) + "'", &locOut)) << locOut;
      std::vector<std::string> locLines;
      std::istringstream locIn(locOut);
      std::string l;
      while (std::getline(locIn, l))
        if (l.rfind("trailer ", 0) == 0)
          locLines.push_back(l.substr(8, l.find('=') - 8));
      return locLines;
    }
    ZavTempDir myReplays;
    std::unique_ptr<SYP_DemoRecorder> myRecorder;
    const char* (*myOldFolder)() = nullptr;
    void (*myOldHeader)(SYP_DemoRecorder::Header&) = nullptr;
  };
}

TEST_F(SaveReplayTest, AnEmptyNameSavesWithoutReplayNameAndTheGameEndButtonGoesOff)
{
  // Two files with the default names are in place, so the first free number the page can offer is
  // 3.
  ASSERT_TRUE(SycoWriteTextFile(myReplays.File("demo01.zavdemo"), "x"));
  ASSERT_TRUE(SycoWriteTextFile(myReplays.File("demo02.zavdemo"), "x"));
  ASSERT_EQ(Status("SaveReplayButton"), 0);
  // The game-end page's button opens the save page.
  Click(*myEnd, "SaveReplayButton");
  ASSERT_TRUE(myManager->IsGuiActive(Id("SaveReplay")));
  EXPECT_EQ(Text("SaveReplay", "myTextInput_ReplayName"), "demo03");
  EXPECT_FALSE(mySave->IsSaved());
  static_cast<KG_TextInput*>(W("SaveReplay", "myTextInput_ReplayName"))->SetText(u"");
  KI_Time::ourCurrentTime = 130.0f;
  Click(*mySave, "myButton_SaveReplay");
  EXPECT_TRUE(mySave->IsSaved());
  EXPECT_FALSE(myManager->IsGuiActive(Id("SaveReplay")));
  EXPECT_EQ(Trailer("demo03.zavdemo"), (std::vector<std::string>{"SaveName", "TotalTime", "FileVersion"}));
  // Once the replay is saved the game-end page's button is switched off, though the page can still
  // be opened directly, as below.
  EXPECT_EQ(Status("SaveReplayButton"), 1);
  EXPECT_TRUE(ourMessages.empty());

  // A typed name goes into the next replay (the page-level key saves too).
  ASSERT_TRUE(Open("SaveReplay"));
  EXPECT_EQ(Text("SaveReplay", "myTextInput_ReplayName"), "demo04");
  static_cast<KG_TextInput*>(W("SaveReplay", "myTextInput_ReplayName"))->SetText(u"Final");
  // The widget name does not matter for the page-level key, so one that is not on the page is
  // used.
  Click(*mySave, "anything", 0x200000);
  EXPECT_EQ(Trailer("demo04.zavdemo"),
            (std::vector<std::string>{"SaveName", "ReplayName", "TotalTime", "FileVersion"}));
}

TEST_F(SaveReplayTest, CancelSavesNothingAndLeavingOtherwiseSaves)
{
  ASSERT_TRUE(Open("SaveReplay"));
  Click(*mySave, "myButton_SaveReplay", 0x1);  // a hover saves nothing
  Click(*mySave, "myButton_Cancel");
  EXPECT_FALSE(myManager->IsGuiActive(Id("SaveReplay")));
  // In an empty folder the default name is demo01, so its absence shows that neither the hover nor
  // the cancel wrote a file.
  EXPECT_FALSE(KF_File::FileExists(myReplays.File("demo01.zavdemo").c_str()));
  EXPECT_EQ(Status("SaveReplayButton"), 0);

  // Closed by someone else: saved without a name.
  ASSERT_TRUE(Open("SaveReplay"));
  // Closing the page without its buttons counts as saving, so that a recording is not lost; only
  // cancel throws the save away.
  EXPECT_TRUE(myManager->DeactivateGui(Id("SaveReplay")));
  EXPECT_EQ(Trailer("demo01.zavdemo"), (std::vector<std::string>{"SaveName", "TotalTime", "FileVersion"}));
  // Destroyed while open: saved too.
  ASSERT_TRUE(Open("SaveReplay"));
  mySave.reset();
  // The file saved just before took demo01, so this one gets the next number.
  EXPECT_TRUE(KF_File::FileExists(myReplays.File("demo02.zavdemo").c_str()));
}

TEST_F(SaveReplayTest, AFailedSaveIsShownAndTheButtonStays)
{
  ASSERT_TRUE(Open("SaveReplay"));
  // The folder becomes unusable under the page (a file where its parent
  // folder should be): the replay cannot be written.
  ASSERT_TRUE(SycoWriteTextFile(myReplays.File("blocker"), "x"));
  // Changed after the page has opened, so the default name demo01 was still chosen from the good
  // folder and the failure comes from the write alone.
  ourReplayFolder = myReplays.File("blocker/replays");
  Click(*mySave, "myButton_SaveReplay");
  EXPECT_TRUE(mySave->HasFailed());
  EXPECT_FALSE(myManager->IsGuiActive(Id("SaveReplay")));
  EXPECT_EQ(Status("SaveReplayButton"), 0) << "the player may try again";
  ASSERT_EQ(ourMessages.size(), 1u);
  EXPECT_EQ(ourMessages[0], "Could not save replay: demo01");
  EXPECT_TRUE(myRecorder->IsActive()) << "the recording stays";
  // Again once the folder is back.
  ourReplayFolder = myReplays.Path();
  // Opening the page again starts a new attempt from the same recording; the failure is forgotten
  // and demo01 is still free.
  ASSERT_TRUE(Open("SaveReplay"));
  Click(*mySave, "myButton_SaveReplay");
  EXPECT_FALSE(mySave->HasFailed());
  EXPECT_TRUE(KF_File::FileExists(myReplays.File("demo01.zavdemo").c_str()));
  EXPECT_EQ(Status("SaveReplayButton"), 1);
}

TEST_F(SaveReplayTest, ThePlaybackPanelReadsTheTotalFromTheStartOfALongReplay)
{
  // Enough events for several pages; the total is in the first.
  for (int i = 0; i < 3000; ++i)
  {
    // The 3000 votes end at about 129.99, before the save time set below, so time never runs
    // backwards in the recording.
    KI_Time::ourCurrentTime = 100.0f + 0.01f * float(i);
    ASSERT_TRUE(myRecorder->Vote(uint8_t(i % 16), (i & 1) != 0));
  }
  // Recording began at 100, which gives a total of 127.75. That value is exact in binary, so the
  // printed text can be compared literally.
  KI_Time::ourCurrentTime = 227.75f;
  ASSERT_TRUE(Open("SaveReplay"));
  Click(*mySave, "myButton_SaveReplay");
  ASSERT_FALSE(mySave->HasFailed());
  std::string locOut;
  ASSERT_TRUE(SycoRunPython(locTool, "read '" + myReplays.File("demo01.zavdemo") + "'", &locOut)) << locOut;
  EXPECT_NE(locOut.find("trailer TotalTime=127.75"), std::string::npos) << locOut.substr(0, 400);
  const size_t at = locOut.find("pages ");
  ASSERT_NE(at, std::string::npos);
  // Guards the test itself: with a single page, the first page would also be the last, and reading
  // the total from the start would prove nothing.
  EXPECT_GT(std::stoi(locOut.substr(at + 6)), 1) << "a replay of one page shows nothing here";

  ourPlayback = myReplays.File("demo01.zavdemo");
  ZAVP_ReplayControlHandler::ourReplayFile = [] { return ourPlayback.c_str(); };
  AddPage("ReplayControl", {{"myButton_Stop", BUTTON}, {"myButton_Play", BUTTON}, {"myButton_FF", BUTTON},
                            {"myButton_FFF", BUTTON}, {"myTextLabel_Time", LABEL}});
  // A local handler, so it is gone before TearDown() destroys the manager.
  ZAVP_ReplayControlHandler h(myManager.get(), "ReplayControl", nullptr, 0);
  ASSERT_TRUE(Open("ReplayControl"));
  // Cleared right after opening: the total has been read by then, and the later Update() has to
  // work without asking for the file again.
  ZAVP_ReplayControlHandler::ourReplayFile = nullptr;
  // Whole seconds, with the fraction of 127.75 cut off.
  EXPECT_EQ(h.GetTotalTime(), 127);
  KI_Time::ourCurrentTime += 61.5f;
  h.Update();
  // 61.5 seconds after opening are shown as 1:01, and 127 seconds as 2:07; both are rounded down.
  EXPECT_EQ(Text("ReplayControl", "myTextLabel_Time"), "1:01 / 2:07");
}

// ---- Playback control and the free camera ---------------------------------------------------

TEST_F(GameEndTest, ThePlayedTimeStopsAtTheReplaysTotal)
{
  // A replay written by the replay tools' Python writer; its total as the
  // reader prints it.
  const std::string locFile = myDir.File("played.zavdemo");
  std::string locOut;
  ASSERT_TRUE(SycoRunPython(locTool, "write '" + locFile + "'", &locOut)) << locOut;
  ASSERT_TRUE(SycoRunPython(locTool, "read '" + locFile + "'", &locOut)) << locOut;
  const size_t at = locOut.find("trailer TotalTime=");
  ASSERT_NE(at, std::string::npos) << locOut;
  // 18 is the length of "trailer TotalTime=". The total is cut to whole seconds, as the panel
  // does.
  const int locTotal = int(std::stof(locOut.substr(at + 18)));
  ourPlayback = locFile;
  ZAVP_ReplayControlHandler::ourReplayFile = [] { return ourPlayback.c_str(); };
  // This test uses the speed buttons and reads the time scale, so it creates KI_Time for them; the
  // other tests only set the clock value.
  ASSERT_TRUE(KI_Time::Create());
  AddPage("ReplayControl", {{"myButton_Stop", BUTTON}, {"myButton_Play", BUTTON}, {"myButton_FF", BUTTON},
                            {"myButton_FFF", BUTTON}, {"myTextLabel_Time", LABEL}});
  ZAVP_ReplayControlHandler h(myManager.get(), "ReplayControl", nullptr, 0);
  KI_Time::ourCurrentTime = 200.0f;
  ASSERT_TRUE(Open("ReplayControl"));
  EXPECT_EQ(h.GetTotalTime(), locTotal);
  // Sets the clock to an absolute time, runs one frame and returns the label. Played time is
  // therefore aTime minus 200, the moment the page first opened.
  auto locShown = [&](float aTime) {
    KI_Time::ourCurrentTime = aTime;
    h.Update();
    return Text("ReplayControl", "myTextLabel_Time");
  };
  char locTotalText[16];
  snprintf(locTotalText, sizeof(locTotalText), "%d:%02d", locTotal / 60, locTotal % 60);
  EXPECT_EQ(locShown(200.0f), std::string("0:00 / ") + locTotalText);
  EXPECT_EQ(locShown(215.9f), std::string("0:15 / ") + locTotalText);
  // 50 seconds past the end, the played time stays at the total.
  EXPECT_EQ(locShown(200.0f + float(locTotal) + 50.0f), std::string(locTotalText) + " / " + locTotalText);
  // A second activation keeps counting from the first.
  myManager->DeactivateGui(Id("ReplayControl"));
  ASSERT_TRUE(Open("ReplayControl"));
  // The clock is set back to 210 here. The result is 0:10 because the start is still 200 from the
  // first opening and was not taken again.
  EXPECT_EQ(locShown(210.0f), std::string("0:10 / ") + locTotalText);
  const struct
  {
    // Play comes last, so the loop ends at normal speed and the next click starts from there.
    const char* myButton;
    float myScale;
  } locSpeeds[] = {{"myButton_Stop", 0.0f}, {"myButton_FF", 2.0f}, {"myButton_FFF", 6.0f}, {"myButton_Play", 1.0f}};
  for (const auto& s : locSpeeds)
  {
    Click(h, s.myButton);
    EXPECT_EQ(KI_Time::GetTimeScale(), s.myScale) << s.myButton;
  }
  Click(h, "myButton_FFF");
  myManager->DeactivateGui(Id("ReplayControl"));
  // Closing the panel at sixfold speed has to restore normal time, or the game would go on running
  // fast without a panel to slow it down.
  EXPECT_EQ(KI_Time::GetTimeScale(), 1.0f);
  KI_Time::Destroy();

  // No replay file: 0:00 as the total.
  ourPlayback = myDir.File("none.zavdemo");
  // A second page name, because h still exists and handles the first one.
  AddPage("ReplayControl2", {{"myButton_Stop", BUTTON}, {"myButton_Play", BUTTON}, {"myButton_FF", BUTTON},
                             {"myButton_FFF", BUTTON}, {"myTextLabel_Time", LABEL}});
  ZAVP_ReplayControlHandler h2(myManager.get(), "ReplayControl2", nullptr, 0);
  ASSERT_TRUE(Open("ReplayControl2"));
  KI_Time::ourCurrentTime = 500.0f;
  h2.Update();
  // With no file the total is 0, and the cap on the played time holds it at 0:00 although the
  // clock has moved on.
  EXPECT_EQ(Text("ReplayControl2", "myTextLabel_Time"), "0:00 / 0:00");
  // TearDown() does not reset this static, so the test does it itself.
  ZAVP_ReplayControlHandler::ourReplayFile = nullptr;
}

TEST_F(GameEndTest, TheFreeCameraGoesBackToTheGameEnd)
{
  // A page without any widgets, to show that the handler refuses to open when its exit button is
  // missing.
  AddPage("GameEndCameraFreedom", {});
  ZAVP_GameEndCameraFreedomGuiHandler h0(myManager.get(), "GameEndCameraFreedom", nullptr);
  EXPECT_FALSE(Open("GameEndCameraFreedom")) << "no exit button";
  AddPage("FreeCam", {{"myButton_Exit", BUTTON}});
  ZAVP_GameEndCameraFreedomGuiHandler h(myManager.get(), "FreeCam", nullptr);
  ASSERT_TRUE(Open("FreeCam"));
  EXPECT_TRUE(myManager->DeactivateGui(Id("FreeCam")));
  EXPECT_EQ(myMatch.myVoices, 1) << "leaving by another way opens the voices";
  ASSERT_TRUE(Open("FreeCam"));
  Click(h, "myButton_Exit");
  EXPECT_EQ(myHud.GetGuiSwitch(), SYP_UIHandler::SWITCHTOGUI_GAMEEND);
  EXPECT_TRUE(myManager->DeactivateGui(Id("FreeCam")));
  // Still 1 from the first closing: after the exit button the player returns to the game-end page,
  // so closing the free camera leaves the voices alone.
  EXPECT_EQ(myMatch.myVoices, 1);
}
