// The assault round pages on pages of their labels, with the texts from a
// Velm document: the banner's texts by phase and side and its end on the
// first frame after four seconds; the summary's command points by round
// (round two's time to beat taken from round one), its countdown and where
// it goes when it closes; the wait screen's countdown, its small pair while
// the strategic map is open, and an unknown wait that never closes.
#include "zavp_assaulthandlers.h"

#include "kc_stringutils.h"
#include "kg_event.h"
#include "kg_factory.h"
#include "kg_gui.h"
#include "kg_manager.h"
#include "kg_textlabel.h"
#include "kg_widget.h"
#include "ki_time.h"
#include "syco_testsupport.h"
#include "syp_gameendguihandler.h"
#include "syp_uihandler.h"
#include "zav_testutil.h"
#include "zavp_root.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
  // Pages and labels are both keyed by this hash of their name, so AddPage and the lookups below
  // must go through it with the same spelling, case included.
  int Id(const std::string& aName) { return int(KC_Adler32Hash(aName.c_str())); }

  // Flattens a label's text for comparing with plain literals: a character of 128 or above becomes
  // '#', so a wrong one still shows up in a failed comparison, and a null text gives an empty
  // string.
  std::string Narrow(const KC_LocChar* aText)
  {
    std::string locOut;
    for (const KC_LocChar* p = aText; p && *p; ++p)
      locOut += *p < 128 ? (char)*p : '#';
    return locOut;
  }

  // Each pair is used twice in SetUp: the name becomes a LOCTEXT field of the Assault class, the
  // text its value in the document. The formats with %d:%02d take minutes and seconds. The texts
  // differ from one another, so a label filled from the wrong field fails its check.
  const std::vector<std::pair<std::string, std::string>> locTexts = {
    {"myFullAttackingText", "Attack!"},
    {"myFullDefendingText", "Defend!"},
    {"myPhase1Text", "Round one"},
    {"myPhase2Text", "Round two"},
    {"myRoundLengthAttacking1Text", "Take them all"},
    {"myRoundLengthDefending1Text", "Hold them all"},
    {"myRoundLengthAttacking2Text", "Beat %d:%02d"},
    {"myRoundLengthDefending2Text", "Hold past %d:%02d"},
    {"myAssaultingText", "Assaulting"},
    {"myDefendingText", "Defending"},
    {"myAssaultCapturedText", "We took it"},
    {"myAssaultDefendedText", "They held it"},
    {"myDefendCapturedText", "They took it"},
    {"myDefendDefendedText", "We held it"},
    {"myCapTimeText", "cap %d:%02d"},
    {"myDefTimeText", "def %d:%02d"},
    {"myDisabledTimeText", "--:--"},
    {"myDisabledText", "Not reached"},
    {"myRoundCompletionText", "Done in %d:%02d"},
    {"myRoundStartsInText", "Next round in %d"},
    {"myClickToContinueText", "Click to go on"},
    {"myWaitScreenCountdownText", "Starting in"},
    {"myWaitScreenUnknownTimeText", "Waiting for the host"},
  };

  // The game state behind the services. States 1 and 2 belong to round one, 3 and 4 to round two;
  // side 1 attacks in round one and defends in round two, side 0 the other way round.
  struct Match
  {
    int myState = 1;
    int mySide = 1;
    float myValues[8] = {};
    // Entry 0 is the time the round was completed, entry n the time point n was taken. A list too
    // short for n means that the point was not taken in that round.
    KC_GrowingArray<float> myRound1{8, 8}, myRound2{8, 8};
    // The name service answers null above this number, and the summary then hides the whole row of
    // that point.
    int myPoints = 3;
    bool myMegaMap = false;
  };
  // The service lambdas capture nothing and reach the running test's match through this pointer,
  // so it must be set before a handler calls one of them.
  Match* ourMatch = nullptr;

  class AssaultTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      // The clock is a global shared with other tests: it is saved here, put back in TearDown, and
      // starts at 100 so that the expected times below are fixed.
      myOldTime = KI_Time::ourCurrentTime;
      KI_Time::ourCurrentTime = 100.0f;
      ourMatch = &myMatch;
      ZAVP_Root::ourUIHandler = &myHud;
      ZAVP_AssaultScreens::Services& s = ZAVP_AssaultScreens::ourServices;
      s.myAssaultState = [] { return ourMatch->myState; };
      s.myLocalSide = [] { return ourMatch->mySide; };
      // An index outside the eight values reads as 0 and not past the array.
      s.myGameModeFloat = [](int aType) { return aType >= 0 && aType < 8 ? ourMatch->myValues[aType] : 0.0f; };
      s.myRoundTimes = [](int aRound) -> const KC_GrowingArray<float>* {
        return aRound == 1 ? &ourMatch->myRound1 : &ourMatch->myRound2;
      };
      s.myMegaMapShown = [] { return ourMatch->myMegaMap; };
      s.myCommandPointName = [](int aNumber) -> const KC_LocChar* {
        static const KC_LocChar* const locNames[] = {u"", u"Farm", u"Bridge", u"Hill"};
        // Two upper bounds: myPoints is the match's own count, the 3 keeps the index inside
        // locNames if a test raises that count.
        return aNumber >= 1 && aNumber <= ourMatch->myPoints && aNumber <= 3 ? locNames[aNumber] : nullptr;
      };
      // One pass over locTexts builds both the class declaration and the values, so the two cannot
      // drift apart.
      std::string locTypes = "CLASS Assault\n{\n", locValues = "\tmyGameModeAssault\n\t{\n";
      for (const auto& t : locTexts)
      {
        locTypes += "\tLOCTEXT " + t.first + "\n";
        locValues += "\t\t" + t.first + " \"" + t.second + "\"\n";
      }
      locTypes += "}\nCLASS Page\n{\n\tAssault myGameModeAssault\n}\n";
      // The type file has to be on disk before the document is made, since the document names it
      // in its INCLUDE line.
      ASSERT_TRUE(SycoWriteTextFile(myDir.File("assault.velmtype"), locTypes));
      const std::string locZek = SycoMakeZek(myDir.Path(), "assault",
                                             "INCLUDE " + myDir.File("assault.velmtype") + "\nPage myPage\n{\n" +
                                               locValues + "\t}\n}\n");
      myData.reset(Zek::Create(locZek.c_str(), false));
      ASSERT_NE(myData, nullptr);
      myFactory = std::make_unique<KG_Factory>();
      myManager = std::make_unique<KG_Manager>(myFactory.get());
    }
    void TearDown() override
    {
      // The handlers were created on the manager and the manager on the factory, so they go in the
      // opposite order. Clearing the manager first would leave the handlers with a dangling
      // pointer while they are destroyed.
      myHandlers.clear();
      myManager.reset();
      myFactory.reset();
      // The lambdas dereference ourMatch without a check, so they are replaced before that pointer
      // is cleared below.
      ZAVP_AssaultScreens::ourServices = ZAVP_AssaultScreens::Services();
      ZAVP_Root::ourUIHandler = nullptr;
      KI_Time::ourCurrentTime = myOldTime;
      ourMatch = nullptr;
    }
    // The handlers get this pointer into myData. It stays valid for them because TearDown destroys
    // the handlers while myData, a member of the fixture, is still alive.
    const Zek* Data() const { return myData->GetMember("myPage", 0); }
    void AddPage(const std::string& aName, const std::vector<std::string>& someLabels)
    {
      KG_Gui* g = KG_Gui::CreateForManager(aName.c_str(), myManager.get(), int(someLabels.size()) + 2);
      ASSERT_NE(g, nullptr);
      for (const std::string& l : someLabels)
        g->AddWidget(new KG_TextLabel(g, Id(l)));
      myManager->AddGui(g);
    }
    // Takes ownership of the handler and hands the same pointer back, so a test can create, keep
    // and use it in one expression. A null is stored too, so the caller still has to check the
    // result.
    template <class T>
    T* Keep(T* aHandler)
    {
      myHandlers.emplace_back(aHandler);
      return aHandler;
    }
    // Activates the page through the manager and not through a handler's Show, which is how the
    // summary and the wait screen are opened in these tests.
    bool Open(const std::string& aPage) { return myManager->ActivateGui(Id(aPage), KG_NOTAGUI); }
    bool IsOpen(const std::string& aPage) const { return myManager->IsGuiActive(Id(aPage)); }
    // The cast holds because AddPage puts nothing but text labels on a page. The page and the
    // label must exist: the result is used without a null check.
    KG_TextLabel* L(const std::string& aPage, const std::string& aName) const
    {
      return static_cast<KG_TextLabel*>(myManager->GetGui(Id(aPage))->GetBaseWidget(aName.c_str(), false));
    }
    std::string T(const std::string& aPage, const std::string& aName) const
    {
      return Narrow(L(aPage, aName)->GetRowText(0));
    }
    // The summary's row of command point n: name, round one's status and
    // time, round two's status and time; "-" for a hidden label.
    std::vector<std::string> Point(int n) const
    {
      // The label names have a fixed 0 before the number, so n must be a single digit.
      const std::string i = std::to_string(n);
      std::vector<std::string> locOut;
      for (const std::string& w : {"CPNAME0" + i, "ROUND_ONE_CPSTATUS_0" + i, "ROUND_ONE_CAPTURETIME_0" + i,
                                   "ROUND_TWO_CPSTATUS_0" + i, "ROUND_TWO_CAPTURETIME_0" + i})
        locOut.push_back(L("Summary", w)->GetStatus() == 2 ? "-" : T("Summary", w));
      return locOut;
    }
    // Seven rows although the match has three points: rows 4 to 7 are there to be found hidden.
    void AddSummaryPage()
    {
      std::vector<std::string> w = {"PHASE_ONE_TEAM", "PHASE_TWO_TEAM", "RoundTime01", "RoundTime02", "StatusString"};
      for (int n = 1; n <= 7; ++n)
      {
        const std::string i = std::to_string(n);
        for (const char* f : {"CPNAME0", "ROUND_ONE_CPSTATUS_0", "ROUND_ONE_CAPTURETIME_0", "ROUND_TWO_CPSTATUS_0",
                              "ROUND_TWO_CAPTURETIME_0"})
          w.push_back(f + i);
      }
      AddPage("Summary", w);
    }
    void AddWaitPage()
    {
      AddPage("MatchMode_AssaultRound2",
              {"myText_StatusText", "myText_StatusTextSmall", "myText_Counter", "myText_CounterSmall"});
    }

    float myOldTime = 0.0f;
    Match myMatch;
    ZavTempDir myDir;
    SYP_UIHandler myHud;
    std::unique_ptr<Zek> myData;
    std::unique_ptr<KG_Factory> myFactory;
    std::unique_ptr<KG_Manager> myManager;
    std::vector<std::unique_ptr<KG_Handler>> myHandlers;
  };
}

TEST_F(AssaultTest, WithoutDataThereIsNoPage)
{
  // A null document must give no handler, and the last check makes sure that nothing was left
  // registered under the page's name either.
  EXPECT_EQ(ZAVP_AssaultRoundStartHandler::Create(myManager.get(), "A", nullptr), nullptr);
  EXPECT_EQ(ZAVP_AssaultSummaryHandler::Create(myManager.get(), "B", nullptr), nullptr);
  EXPECT_EQ(ZAVP_AssaultWaitHandler::Create(myManager.get(), "C", nullptr), nullptr);
  EXPECT_EQ(myManager->GetHandler(Id("A")), nullptr);
}

TEST_F(AssaultTest, TheBannerShowsThePhaseAndSideAndGoesAfterFourSeconds)
{
  AddPage("MatchMode_AssaultRound1", {"Heading", "title", "info"});
  ZAVP_AssaultRoundStartHandler* h =
    Keep(ZAVP_AssaultRoundStartHandler::Create(myManager.get(), "MatchMode_AssaultRound1", Data()));
  ASSERT_NE(h, nullptr);
  // 125.7 seconds is cut to 125, which is 2 * 60 + 5 and so shows as 2:05.
  myMatch.myValues[1] = 125.7f;
  const struct
  {
    int myState, mySide;
    bool myRound1Times;
    const char* myHeading;
    const char* myTitle;
    const char* myInfo;
  } locCases[] = {
    {1, 1, false, "Round one", "Attack!", "Take them all"},
    {2, 0, false, "Round one", "Defend!", "Hold them all"},
    {3, 0, true, "Round two", "Attack!", "Beat 2:05"},
    {3, 1, true, "Round two", "Defend!", "Hold past 2:05"},
    {4, 0, false, "Round two", "Attack!", "Beat 0:00"},  // no round-one times: 0
  };
  // A value from the game that is not a number shows 0:00.
  for (const auto& c : locCases)
  {
    // The page stays open from case to case, so this also checks that Show refills all three
    // labels of a page already shown.
    myMatch.myState = c.myState;
    myMatch.mySide = c.mySide;
    myMatch.myRound1.RemoveAll();
    if (c.myRound1Times)
      myMatch.myRound1.Add(125.7f);
    h->Show();
    ASSERT_TRUE(IsOpen("MatchMode_AssaultRound1"));
    EXPECT_EQ(T("MatchMode_AssaultRound1", "Heading"), c.myHeading);
    EXPECT_EQ(T("MatchMode_AssaultRound1", "title"), c.myTitle);
    EXPECT_EQ(T("MatchMode_AssaultRound1", "info"), c.myInfo);
  }
  // One entry so that the list is not empty, which alone would give 0:00. Its 1.0 never shows as
  // 0:01: the time comes from game-mode value 1, the list just decides whether there is one.
  myMatch.myRound1.Add(1.0f);
  myMatch.myValues[1] = std::nanf("");
  h->Show();
  EXPECT_EQ(T("MatchMode_AssaultRound1", "info"), "Beat 0:00");
  myMatch.myValues[1] = 1.0e30f;
  h->Show();
  // 166666 * 60 + 40 is 10000000 seconds, the limit a huge value is cut to before it is split into
  // minutes and seconds.
  EXPECT_EQ(T("MatchMode_AssaultRound1", "info"), "Beat 166666:40") << "the longest time shown";
  // Shown again at 102: four seconds from then.
  KI_Time::ourCurrentTime = 102.0f;
  h->Show();
  // 106.0 is exactly four seconds after 102 and the banner is still open: it closes when more than
  // four seconds have passed, as the 106.01 below shows.
  for (float t : {103.0f, 105.9f, 106.0f})
  {
    KI_Time::ourCurrentTime = t;
    h->Update();
    EXPECT_TRUE(IsOpen("MatchMode_AssaultRound1")) << t;
  }
  KI_Time::ourCurrentTime = 106.01f;
  h->Update();
  EXPECT_FALSE(IsOpen("MatchMode_AssaultRound1"));
}

TEST_F(AssaultTest, TheSummaryShowsEachPointByRoundAndTheTimeToBeat)
{
  AddSummaryPage();
  AddWaitPage();
  ZAVP_AssaultSummaryHandler* h = Keep(ZAVP_AssaultSummaryHandler::Create(myManager.get(), "Summary", Data()));
  ZAVP_AssaultWaitHandler* w =
    Keep(ZAVP_AssaultWaitHandler::Create(myManager.get(), "MatchMode_AssaultRound2", Data()));
  ASSERT_TRUE(h && w);
  // Round one: done at 5:00, points 1 and 2 taken at 1:00 and 2:30; the
  // third held (the time from game-mode value 4).
  for (float t : {300.0f, 60.0f, 150.5f})
    myMatch.myRound1.Add(t);
  // 421 seconds is 7:01, the time shown for a point that was held.
  myMatch.myValues[4] = 421.0f;
  myMatch.myState = 2;
  // Before the timer runs (it is in the past): 0, not a negative count.
  ASSERT_TRUE(Open("Summary"));
  EXPECT_EQ(T("Summary", "StatusString"), "Next round in 0");
  // Leaves the pause before closing, because a close in state 2 passes the time on to the wait
  // screen, which is checked further down.
  myMatch.myState = 1;
  myManager->DeactivateGui(Id("Summary"));
  myMatch.myState = 2;
  h->StartNextRoundTimer();
  // The pause lasts 20 seconds from the current time: 100 + 20.
  EXPECT_EQ(h->GetNextRoundTime(), 120.0f);
  ASSERT_TRUE(Open("Summary"));
  EXPECT_EQ(T("Summary", "PHASE_ONE_TEAM"), "Assaulting");
  EXPECT_EQ(T("Summary", "PHASE_TWO_TEAM"), "Defending");
  EXPECT_EQ(Point(1), (std::vector<std::string>{"Farm", "We took it", "cap 1:00", "-", "-"}));
  EXPECT_EQ(Point(2), (std::vector<std::string>{"Bridge", "We took it", "cap 2:30", "-", "-"}));
  // The list ends at entry 2, so point 3 counts as held and takes its time from value 4.
  EXPECT_EQ(Point(3), (std::vector<std::string>{"Hill", "They held it", "def 7:01", "-", "-"}));
  EXPECT_EQ(Point(4), (std::vector<std::string>(5, "-")));
  EXPECT_EQ(Point(7), (std::vector<std::string>(5, "-")));
  EXPECT_EQ(T("Summary", "RoundTime01"), "Done in 5:00");
  EXPECT_EQ(L("Summary", "RoundTime02")->GetStatus(), 2);
  EXPECT_EQ(T("Summary", "StatusString"), "Next round in 20");
  // The countdown by whole seconds, rounded up, down to 0.
  const struct
  {
    float myTime;
    const char* myShown;
  } locFrames[] = {{100.5f, "Next round in 20"}, {110.2f, "Next round in 10"}, {119.9f, "Next round in 1"},
                   {125.0f, "Next round in 0"}};
  for (const auto& f : locFrames)
  {
    KI_Time::ourCurrentTime = f.myTime;
    h->Update();
    EXPECT_EQ(T("Summary", "StatusString"), f.myShown) << f.myTime;
  }
  // Closing in the pause hands the time to the wait screen.
  KI_Time::ourCurrentTime = 105.0f;
  KG_Event e(myManager.get(), nullptr);
  e.myFlags = 0x40;
  EXPECT_TRUE(h->HandleEvent(&e));
  EXPECT_FALSE(IsOpen("Summary"));
  // The end time itself is handed over, not the 15 seconds left, so the wait screen goes on with
  // the same countdown.
  EXPECT_EQ(w->GetNextRoundTime(), 120.0f);
  EXPECT_FALSE(w->IsTimeUnknown());
  EXPECT_EQ(myHud.GetGuiSwitch(), SYP_UIHandler::SWITCHTOGUI_ASSAULTROUND2);

  // Round two, the other side attacking for the local side 0 view: point 1
  // taken at 0:45, point 2 not reached in round two but in round one: the
  // time to beat is round one's 5:00; point 3 beyond both.
  myMatch.mySide = 0;
  // Entry 0 again is the round's completion: 280 seconds, shown below as 4:40. The 45 after it
  // belongs to point 1.
  myMatch.myRound2.Add(280.0f);
  myMatch.myRound2.Add(45.0f);
  myMatch.myState = 4;
  ASSERT_TRUE(Open("Summary"));
  EXPECT_EQ(T("Summary", "PHASE_ONE_TEAM"), "Defending");
  EXPECT_EQ(Point(1), (std::vector<std::string>{"Farm", "They took it", "def 1:00", "They took it", "def 0:45"}));
  EXPECT_EQ(Point(2), (std::vector<std::string>{"Bridge", "They took it", "def 2:30", "We held it", "cap 5:00"}));
  EXPECT_EQ(Point(3), (std::vector<std::string>{"Hill", "We held it", "cap 7:01", "Not reached", "--:--"}));
  EXPECT_EQ(T("Summary", "RoundTime02"), "Done in 4:40");
  // This label was hidden in the pause, so filling the page has to show it again and not just set
  // its text.
  EXPECT_EQ(L("Summary", "RoundTime02")->GetStatus(), 0);
  EXPECT_EQ(T("Summary", "StatusString"), "Click to go on");
  h->Update();
  EXPECT_EQ(T("Summary", "StatusString"), "Click to go on") << "the match is over: no countdown";
  // Closing at the end opens the game-end page.
  AddPage("GameEnd", {});
  Keep(new SYP_ScoreSheetHandler(myManager.get(), "GameEnd"));
  // Closed through the manager this time, without an event: the step to the game-end page hangs on
  // the page's closing, not on the click.
  EXPECT_TRUE(myManager->DeactivateGui(Id("Summary")));
  EXPECT_TRUE(IsOpen("GameEnd"));
}

TEST_F(AssaultTest, TheWaitScreenCountsDownAndAnUnknownWaitNeverCloses)
{
  AddWaitPage();
  ZAVP_AssaultWaitHandler* w =
    Keep(ZAVP_AssaultWaitHandler::Create(myManager.get(), "MatchMode_AssaultRound2", Data()));
  ASSERT_NE(w, nullptr);
  const char* p = "MatchMode_AssaultRound2";
  w->SetUnknownTime();
  ASSERT_TRUE(Open(p));
  // Times far beyond any countdown: with the time unknown, Update must not compare the clock with
  // an end time left from before.
  for (float t : {100.0f, 5000.0f, 1.0e6f})
  {
    KI_Time::ourCurrentTime = t;
    w->Update();
    EXPECT_TRUE(IsOpen(p)) << t;
    EXPECT_EQ(T(p, "myText_StatusText"), "Waiting for the host");
    EXPECT_EQ(T(p, "myText_Counter"), "");
  }
  KI_Time::ourCurrentTime = 100.0f;
  // Giving a time ends the unknown wait while the page stays open; the next Update has to replace
  // both the status text and the empty counter.
  w->SetNextRoundTime(110.0f);
  // Time left until 110: 10, then 9.5 and 0.8, both rounded up. The map opens in the second frame
  // and closes in the third, so the switch between the label pairs is checked in both directions.
  const struct
  {
    float myTime;
    bool myMegaMap;
    const char* myCounter;
  } locFrames[] = {{100.0f, false, "10"}, {100.5f, true, "10"}, {109.2f, false, "1"}};
  for (const auto& f : locFrames)
  {
    KI_Time::ourCurrentTime = f.myTime;
    myMatch.myMegaMap = f.myMegaMap;
    w->Update();
    const char* locCounter = f.myMegaMap ? "myText_CounterSmall" : "myText_Counter";
    const char* locStatus = f.myMegaMap ? "myText_StatusTextSmall" : "myText_StatusText";
    EXPECT_EQ(T(p, locCounter), f.myCounter) << f.myTime;
    EXPECT_EQ(T(p, locStatus), "Starting in") << f.myTime;
    EXPECT_EQ(L(p, locCounter)->GetStatus(), 0);
    EXPECT_EQ(L(p, f.myMegaMap ? "myText_Counter" : "myText_CounterSmall")->GetStatus(), 2);
    EXPECT_EQ(L(p, f.myMegaMap ? "myText_StatusText" : "myText_StatusTextSmall")->GetStatus(), 2);
    EXPECT_TRUE(IsOpen(p));
  }
  // Here reaching the end time is enough to close, unlike the banner, which outlasts its exact
  // limit. The same Update still writes the 0 before the page goes.
  KI_Time::ourCurrentTime = 110.0f;
  w->Update();
  EXPECT_EQ(T(p, "myText_Counter"), "0");
  EXPECT_FALSE(IsOpen(p));
}
