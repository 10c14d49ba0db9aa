// The single-player end pages: the splash's headline, sound and hand-over
// after five seconds; the report's continue rule, difficulty, medals and
// objective groups; the ways out; a medal click without the pop-up page;
// and the statistics lines, with and without tactical aids used.
#include "zavp_spgameendhandlers.h"

#include "kc_commandline.h"
#include "kg_combobox.h"
#include "kg_factory.h"
#include "syco_profile.h"
#include "syco_testsupport.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zavo_medal.h"
#include "zavp_menulink_kit.h"
#include "zavp_singleplayermedalpopuphandler.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace menutest;

namespace
{
  // The schema for locData. SetUp writes it to end.velmtype, and the compiled document includes
  // that file. A Colour channel defaults to 0, so locData can leave out the channels it does not
  // need: the completed colour gives just A 255 and G 200 and is expected as 0xFF00C800.
  const char* const locTypes = R"(CLASS Status
{
LOCTEXT mySPWonHeadline
LOCTEXT mySPLostHeadline
}
CLASS FrontEnd
{
LOCTEXT myDifficultyEasy
LOCTEXT myDifficultyNormal
LOCTEXT myDifficultyHard
}
CLASS SPStats
{
LOCTEXT myMissionTime
LOCTEXT myTotalScoreEarned
LOCTEXT myDamageScore
LOCTEXT myRepairScore
LOCTEXT myTAScore
LOCTEXT myReinforcementPointsSpent
LOCTEXT myUnitsLost
LOCTEXT myUnitsKilled
LOCTEXT myFortificationsDestroyed
LOCTEXT myTAPointsEarned
LOCTEXT myTAPointsSpent
LOCTEXT myTACrits
LOCTEXT myBestTACrit
LOCTEXT myBestTACritEmpty
LOCTEXT myFavoriteTA
LOCTEXT myMaxKillStreak
LOCTEXT myMaxDeathStreak
LOCTEXT myUnitsRank2
LOCTEXT myUnitsRank3
LOCTEXT myUnitsRank4
LOCTEXT myUnitsRank5
LOCTEXT myMostUsedUnit
}
CLASS EndData
{
Status myStatus
FrontEnd myFrontEnd
SPStats mySPStats
}
CLASS Colour
{
NUMBER myA 0
NUMBER myR 0
NUMBER myG 0
NUMBER myB 0
}
CLASS ObjectiveInfo
{
Colour myNewObjectiveColor
Colour myCompletedObjectiveColor
Colour myFailedObjectiveColor
Colour myCanceledObjectiveColor
TEXT myNewObjectiveIcon
TEXT myCompletedObjectiveIcon
TEXT myFailedObjectiveIcon
TEXT myCanceledObjectiveIcon
LOCTEXT myCounterStringFormatting
}
CLASS Global
{
ObjectiveInfo myObjectiveGuiInfo
TEXT myMapWonImage
TEXT myMapLostImage
}
)";

  // The texts the handlers under test read. Each statistics format carries its own word, so a row
  // in the wrong place or with the wrong number shows up in the comparison. The brackets around %s
  // make an empty name visible, as in "Favourite []". The conversions must fit the value the
  // handler passes for that row.
  const char* const locData = R"V(EndData myEnd
{
	myStatus
	{
		mySPWonHeadline "Victory"
		mySPLostHeadline "Defeat"
	}
	myFrontEnd
	{
		myDifficultyEasy "Easy"
		myDifficultyNormal "Normal"
		myDifficultyHard "Hard"
	}
	mySPStats
	{
		myMissionTime "Time %d:%02d:%02d"
		myTotalScoreEarned "Total %d"
		myDamageScore "Damage %d"
		myRepairScore "Repair %d"
		myTAScore "TA score %d"
		myReinforcementPointsSpent "Spent %d"
		myUnitsLost "Lost %d"
		myUnitsKilled "Killed %d"
		myFortificationsDestroyed "Forts %d"
		myTAPointsEarned "TA earned %d"
		myTAPointsSpent "TA spent %d"
		myTACrits "Crits %d"
		myBestTACrit "Best crit %d with %s"
		myBestTACritEmpty "No crit %d"
		myFavoriteTA "Favourite [%s]"
		myMaxKillStreak "Kill streak %d"
		myMaxDeathStreak "Death streak %d"
		myUnitsRank2 "Rank2 %d"
		myUnitsRank3 "Rank3 %d"
		myUnitsRank4 "Rank4 %d"
		myUnitsRank5 "Rank5 %d"
		myMostUsedUnit "Most used [%s]"
	}
}
Global myGlobal
{
	myObjectiveGuiInfo
	{
		myNewObjectiveColor
		{
			myA 255
			myR 1
			myG 2
			myB 3
		}
		myCompletedObjectiveColor
		{
			myA 255
			myG 200
		}
		myFailedObjectiveColor
		{
			myA 128
			myR 200
		}
		myCanceledObjectiveColor
		{
			myA 255
			myR 50
			myG 50
			myB 50
		}
		myNewObjectiveIcon "icons/new.tga"
		myCompletedObjectiveIcon "icons/done.tga"
		myFailedObjectiveIcon "icons/failed.tga"
		myCanceledObjectiveIcon "icons/canceled.tga"
		myCounterStringFormatting "%s (%d/%d)"
	}
	myMapWonImage "pics/won.tga"
	myMapLostImage "pics/lost.tga"
}
)V";

  // What the hooks set in SetUp read and record. The lambdas there capture nothing and reach this
  // through ourState, so a test changes the game's answers by writing to myState before it opens
  // the page.
  struct State
  {
    bool myWon = false;
    bool myLater = true;
    std::vector<std::string> myCalls;
    std::vector<ZAVO_Medal> myMedals;
    // Runs parallel to myMedals: entry i tells whether medal i was earned. AddMedal pushes to
    // both, and a test that clears one must clear the other.
    std::vector<bool> myEarned;
    // When false the medal hook answers -1, which the page must treat differently from a map whose
    // medals are all unearned.
    bool myProfileHasMap = true;
    std::vector<SYP_Objectives::Objective> myObjectives;
    std::unique_ptr<ZAVO_StatsManager::Stats> myStats;
    float myTime = 0.0f;
  };
  // Points at the running fixture's myState. The hooks dereference it without a check, so it is
  // set before they are installed and cleared after they are removed.
  State* ourState = nullptr;

  // The report page's widgets except the drop-down, which needs a full description and is made by
  // itself in MakeReport. That is why the page is created for one widget more than this list
  // holds.
  const std::vector<std::string> locReportWidgets = {
    "myText_Congratulation", "myTextList_MissionReport", "myMultiColumnTextList_Primary",
    "myMultiColumnTextList_Secondary", "myButton_Stats", "myButton_Exit", "myButton_Continue", "myButton_Restart",
    "myButton_Medal_1", "myButton_Medal_2", "myButton_Medal_3", "myText_MedalName_1", "myText_MedalName_2",
    "myText_MedalName_3"};

  class SPGameEndTest : public PagesTest
  {
  protected:
    void SetUp() override
    {
      PagesTest::SetUp();
      // The command line is global, and one test creates it with "benchmark". Without this a
      // leftover from another test would change what leaving the page calls.
      KC_CommandLine::Destroy();
      ourState = &myState;
      myState.myStats = std::make_unique<ZAVO_StatsManager::Stats>();
      myState.myStats->Reset();
      ZAVP_SPGameEnd::Link& l = ZAVP_SPGameEnd::ourLink;
      l.myHasWon = []() { return ourState->myWon; };
      l.myIsLaterCampaignMission = []() { return ourState->myLater; };
      l.myPlayEndSound = [](bool aWon) { ourState->myCalls.push_back(aWon ? "won sound" : "lost sound"); };
      l.myStopScriptCamera = []() { ourState->myCalls.push_back("stop camera"); };
      l.myMissionText = [](bool aWon) -> const KC_LocChar* { return aWon ? u"You held" : u"You fell"; };
      // Returns the number of medals the map has, or -1 when the profile lacks the map. It writes
      // at most aMax entries but still returns the full count. The pointers lead into myMedals, so
      // medals must be added before the page opens: a later push may move them.
      l.myMedals = [](const ZAVO_Medal** someOut, bool* someEarned, int aMax) {
        if (!ourState->myProfileHasMap)
          return -1;
        const int n = int(ourState->myMedals.size());
        for (int i = 0; i < n && i < aMax; ++i)
        {
          someOut[i] = &ourState->myMedals[size_t(i)];
          someEarned[i] = ourState->myEarned[size_t(i)];
        }
        return n;
      };
      l.myNumObjectives = []() { return int(ourState->myObjectives.size()); };
      // No range check here: the index has to be below what myNumObjectives returned.
      l.myObjective = [](int i) -> const SYP_Objectives::Objective* { return &ourState->myObjectives[size_t(i)]; };
      l.myStats = []() -> const ZAVO_StatsManager::Stats* { return ourState->myStats.get(); };
      l.myMissionTime = []() { return ourState->myTime; };
      // Just 7 and 9 resolve. Any other index gives null, which the last statistics test uses with
      // index 2 to reach the error path.
      l.myTacticalAidName = [](unsigned i) -> const KC_LocChar* { return i == 7 ? u"Artillery" : i == 9 ? u"Smoke" : nullptr; };
      l.myUnitTypeName = [](unsigned i) -> const KC_LocChar* { return i == 3 ? u"Tiger tank" : nullptr; };

      // The data text includes the type file by its full path, so the file must be written before
      // the data is compiled. A failed ASSERT here ends SetUp, and the test body is then skipped
      // while TearDown still runs.
      const std::string locTypesPath = myDir.File("end.velmtype");
      ASSERT_TRUE(SycoWriteTextFile(locTypesPath, locTypes));
      const std::string locZek = SycoMakeZek(myDir.Path(), "end", "INCLUDE " + locTypesPath + "\n" + locData);
      ASSERT_FALSE(locZek.empty());
      myDocument.reset(Zek::Create(locZek.c_str(), false));
      ASSERT_NE(myDocument, nullptr);
      // A pointer into myDocument, as is the result of Data(), so the document has to outlive the
      // handlers that are given them.
      myLink.myGlobalData = myDocument->GetMember("myGlobal");
      myProfile = std::make_unique<SYCO_Profile>(nullptr);
      myLink.myProfile = myProfile.get();
    }
    void TearDown() override
    {
      // The handlers go first, while the hooks, the profile and the document they were working
      // with still exist.
      myHandlers.clear();
      // Back to the default hooks before ourState becomes null, so that no later test runs a
      // lambda that would dereference it.
      ZAVP_SPGameEnd::ourLink = ZAVP_SPGameEnd::Link();
      // myLink belongs to the base class and outlives myProfile, which is destroyed with this
      // fixture's members, so the pointer is dropped here.
      myLink.myProfile = nullptr;
      ourState = nullptr;
      KC_CommandLine::Destroy();
      PagesTest::TearDown();
    }
    const Zek* Data() const { return myDocument->GetMember("myEnd"); }
    // The report page (the drop-down is a combo box) and its handler.
    ZAVP_SPGameEndGuiHandler* MakeReport()
    {
      KG_Gui* g = KG_Gui::CreateForManager("MissionEnd_Objectives", myManager.get(), int(locReportWidgets.size() + 1));
      int n = 0;
      for (const std::string& locName : locReportWidgets)
      {
        // Each widget gets its own x position, 0.01 further right than the one before. The
        // positions carry no meaning for the tests.
        KG_Widget* w = MakeWidget(g, locName);
        w->Init(0.01f * float(n++), 0.1f, 0.1f, 0.05f, false, nullptr, nullptr, nullptr, false);
        g->AddWidget(w);
      }
      // The combo box is built from a description with its parent, id and list size, unlike the
      // widgets above that are made by name and then initialised.
      KG_WidgetDescription d;
      d.myParent = g;
      d.myId = Id("myDropDown_Menu");
      d.myXPos = 100;
      d.myYPos = 100;
      d.myWidth = 200;
      d.myHeight = 24;
      d.myListHeight = 100;
      d.myScrollBarWidth = 17;
      KG_ComboBox* locDrop = KG_ComboBox::Create(d);
      EXPECT_NE(locDrop, nullptr);
      if (locDrop)
        g->AddWidget(locDrop);
      myManager->AddGui(g);
      // The handler comes last, when the page and its widgets are already in the manager.
      return Make<ZAVP_SPGameEndGuiHandler>("MissionEnd_Objectives", Data());
    }
    KG_ComboBox* Drop() const { return W<KG_ComboBox>("MissionEnd_Objectives", "myDropDown_Menu"); }
    // The numbers the tests compare with: 0 is a widget in use, 1 a disabled one and 2 a hidden
    // one.
    int Status(const std::string& aName) const { return W("MissionEnd_Objectives", aName)->GetStatus(); }
    std::string Label(const std::string& aPage, const std::string& aName) const
    {
      return Narrow(W<KG_TextLabel>(aPage, aName)->GetText());
    }
    // Reads the rows from top to bottom. It serves the multi-column lists too, where the columns
    // arrive in one string joined by a backslash, such as "icons/done.tga\Land". A separator row
    // reads as an empty string.
    std::vector<std::string> Rows(KG_TextList* aList) const
    {
      std::vector<std::string> locOut;
      for (int i = 0; i < aList->GetNumRows(); ++i)
      {
        KC_Str<KC_LocChar> t;
        aList->GetRowText(i, t);
        locOut.push_back(Narrow(t.GetString()));
      }
      return locOut;
    }
    void AddMedal(const char16_t* aName, bool anEarned)
    {
      ZAVO_Medal m;
      m.myName = aName;
      m.myImage = "medals/m.tga";
      myState.myMedals.push_back(m);
      myState.myEarned.push_back(anEarned);
    }
    // In the tests type 0 lands in the primary list and type 1 in the secondary one. The id is the
    // position counted from 1, so the fifth objective added has id 5. With the default total of 0
    // no counter is appended to the text.
    void AddObjective(int aType, int aState, const char16_t* aText, int aCounter = 0, int aTotal = 0)
    {
      SYP_Objectives::Objective o;
      o.myType = aType;
      o.myState = aState;
      o.myDescription = aText;
      o.myId = uint32_t(myState.myObjectives.size() + 1);
      o.myCounter = aCounter;
      o.myTotalCount = aTotal;
      myState.myObjectives.push_back(o);
    }
    // The calls made through the end-page hooks, in order. Calls() from the base class is a
    // different list, the one kept in myLink.
    std::string SPCalls() const
    {
      std::string s;
      for (const std::string& c : myState.myCalls)
        s += (s.empty() ? "" : "; ") + c;
      return s;
    }

    State myState;
    ZavTempDir myDir;
    std::unique_ptr<Zek> myDocument;
    std::unique_ptr<SYCO_Profile> myProfile;
  };
}

TEST_F(SPGameEndTest, TheSplashShowsTheOutcomeForFiveSecondsThenTheReport)
{
  for (bool locWon : {false, true})
  {
    // SetUp runs once for the whole test, so each round builds its own pages. The old handlers are
    // dropped before the manager they were made for is replaced.
    myHandlers.clear();
    myManager = std::make_unique<KG_Manager>(myFactory.get());
    myState.myWon = locWon;
    myState.myCalls.clear();
    AddPage("MissionEnd", {"myText_Congratulation", "myPlate_Picture"});
    // The page the splash hands over to. It needs no widgets here, as the test just asks whether
    // it is open.
    AddBarePage("MissionEnd_Objectives");
    auto* s = Make<ZAVP_SPGameEndSplashScreenHandler>("MissionEnd", Data());
    // Set before opening, because the hide time is worked out from the clock at that moment: 100 +
    // 5 = 105.
    KI_Time::ourCurrentTime = 100.0f;
    ASSERT_TRUE(Open("MissionEnd"));
    EXPECT_EQ(Label("MissionEnd", "myText_Congratulation"), locWon ? "Victory" : "Defeat");
    // The order matters as well as the calls: the script camera stops before the sound starts.
    EXPECT_EQ(SPCalls(), locWon ? "stop camera; won sound" : "stop camera; lost sound");
    EXPECT_FLOAT_EQ(s->GetHideTime(), 105.0f);
    // Just short of the limit the splash stays. At exactly 105.0 it goes, so the limit itself
    // counts as elapsed.
    KI_Time::ourCurrentTime = 104.9f;
    ASSERT_TRUE(s->Update());
    EXPECT_TRUE(IsOpen("MissionEnd"));
    EXPECT_FALSE(IsOpen("MissionEnd_Objectives"));
    KI_Time::ourCurrentTime = 105.0f;
    // Update still returns true in the step that closes its own page and opens the next.
    ASSERT_TRUE(s->Update());
    EXPECT_FALSE(IsOpen("MissionEnd"));
    EXPECT_TRUE(IsOpen("MissionEnd_Objectives"));
  }
}

TEST_F(SPGameEndTest, ContinueNeedsAWonMissionWithALaterCampaignMission)
{
  // All four combinations of the two conditions. Continue has status 0 in the last alone, while
  // the headline and the report text follow the outcome and ignore whether a later mission exists.
  const struct
  {
    bool myWon;
    bool myLater;
    int myStatus;
    const char* myHeadline;
    const char* myReport;
  } locCases[] = {{false, true, 1, "Defeat", "You fell"},
                  {false, false, 1, "Defeat", "You fell"},
                  {true, false, 1, "Victory", "You held"},
                  {true, true, 0, "Victory", "You held"}};
  for (const auto& c : locCases)
  {
    myHandlers.clear();
    myManager = std::make_unique<KG_Manager>(myFactory.get());
    myState.myWon = c.myWon;
    myState.myLater = c.myLater;
    MakeReport();
    ASSERT_TRUE(Open("MissionEnd_Objectives"));
    EXPECT_EQ(Status("myButton_Continue"), c.myStatus) << c.myWon << c.myLater;
    EXPECT_EQ(Label("MissionEnd_Objectives", "myText_Congratulation"), c.myHeadline);
    // Comparing the whole list also proves that the report is a single row.
    EXPECT_EQ(Rows(W<KG_TextList>("MissionEnd_Objectives", "myTextList_MissionReport")),
              std::vector<std::string>{c.myReport});
  }
}

TEST_F(SPGameEndTest, TheDifficultyListFollowsTheProfileAndTheExitKeepsTheChoice)
{
  // The stored value picks the entry directly, and one beyond the list falls on the last: 7
  // selects index 2.
  const struct
  {
    int myProfile;
    int mySelected;
  } locCases[] = {{0, 0}, {1, 1}, {2, 2}, {7, 2}};
  for (const auto& c : locCases)
  {
    myHandlers.clear();
    myManager = std::make_unique<KG_Manager>(myFactory.get());
    myProfile->myLastSelectedDifficulty = c.myProfile;
    MakeReport();
    ASSERT_TRUE(Open("MissionEnd_Objectives"));
    EXPECT_EQ(Drop()->GetSelectedIndex(), c.mySelected) << c.myProfile;
  }
  // The loop empties the list each round, so the last entry is the handler of the page still open,
  // whose stored difficulty is 7.
  auto* h = dynamic_cast<ZAVP_SPGameEndGuiHandler*>(myHandlers.back().get());
  ASSERT_NE(h, nullptr);
  ASSERT_TRUE(Drop()->Select(0));
  ASSERT_TRUE(Send(h, "myButton_Exit", 0x20000));
  // The stored 7 has become 0, so leaving writes the list's choice to the profile.
  EXPECT_EQ(myProfile->myLastSelectedDifficulty, 0);
  EXPECT_EQ(Calls(), "leave");
  // Restart asks first; only the confirming answer restarts, at the chosen level.
  myLink.myCalls.clear();
  ASSERT_TRUE(Drop()->Select(1));
  ASSERT_TRUE(Send(h, "myButton_Restart", 0x20000));
  h->OnQuestionResponse(1);
  // The list already stands at 1 while the profile still holds 0, so neither the question nor the
  // answer 1 stores the choice. Answer 2 is then accepted without asking again, which is why the
  // calls below show one "ask".
  EXPECT_EQ(myProfile->myLastSelectedDifficulty, 0);
  h->OnQuestionResponse(2);
  EXPECT_EQ(myProfile->myLastSelectedDifficulty, 1);
  EXPECT_EQ(Calls(), "ask myRestartMission; restart");
  // With "benchmark" the program is asked to quit first.
  myLink.myCalls.clear();
  // Created after the page was opened, so the option has to be looked up at the click.
  ASSERT_TRUE(KC_CommandLine::Create("game.exe -benchmark"));
  ASSERT_TRUE(Send(h, "myButton_Continue", 0x20000));
  EXPECT_EQ(Calls(), "exitapp; leave");
  // A press (not a click) does nothing.
  myLink.myCalls.clear();
  // An ignored press still returns true, so the return value alone does not tell whether anything
  // happened.
  ASSERT_TRUE(Send(h, "myButton_Exit", 0x40));
  EXPECT_EQ(Calls(), "");
}

TEST_F(SPGameEndTest, MedalsShowTheEarnedOnesAndDisableTheMapsOthers)
{
  // The number of earned flags is also the number of medals the map has. With {false, false} there
  // are two medals, so slots 1 and 2 are disabled and slot 3, having no medal behind it, is
  // hidden. Without the map in the profile all three are hidden, although the flags say earned.
  const struct
  {
    std::vector<bool> myEarned;
    bool myProfileHasMap;
    std::vector<int> myStatuses;
    std::vector<std::string> myNames;
  } locCases[] = {
    {{true, true, true}, true, {0, 0, 0}, {"Gold", "Silver", "Bronze"}},
    // Earned ones take the first slots in the map's order.
    {{false, true, false}, true, {0, 1, 1}, {"Silver", "", ""}},
    {{false, false}, true, {1, 1, 2}, {"", "", ""}},
    {{true, true, true}, false, {2, 2, 2}, {"", "", ""}},
  };
  for (const auto& c : locCases)
  {
    myHandlers.clear();
    myManager = std::make_unique<KG_Manager>(myFactory.get());
    myState.myMedals.clear();
    myState.myEarned.clear();
    const char16_t* const locNames[] = {u"Gold", u"Silver", u"Bronze"};
    for (size_t i = 0; i < c.myEarned.size(); ++i)
      AddMedal(locNames[i], c.myEarned[i]);
    myState.myProfileHasMap = c.myProfileHasMap;
    ZAVP_SPGameEndGuiHandler* h = MakeReport();
    ASSERT_TRUE(Open("MissionEnd_Objectives"));
    for (int i = 0; i < 3; ++i)
    {
      const std::string n = std::to_string(i + 1);
      EXPECT_EQ(Status("myButton_Medal_" + n), c.myStatuses[size_t(i)]) << i;
      EXPECT_EQ(Status("myText_MedalName_" + n), c.myStatuses[size_t(i)]) << i;
      EXPECT_EQ(Label("MissionEnd_Objectives", "myText_MedalName_" + n), c.myNames[size_t(i)]) << i;
      // A slot hands out a medal exactly when it shows an earned one; disabled and hidden slots
      // give null.
      EXPECT_EQ(h->GetButtonMedal(i) != nullptr, c.myStatuses[size_t(i)] == 0) << i;
    }
  }
}

TEST_F(SPGameEndTest, AMedalClickWithoutThePopupPageIsALoggedErrorAndTheEndScreenGoesOn)
{
  AddMedal(u"Gold", true);
  ZAVP_SPGameEndGuiHandler* h = MakeReport();
  ASSERT_TRUE(Open("MissionEnd_Objectives"));
  {
    ZavDebugCapture locLog;
    ZavAssertCatcher locAsserts;
    // The missing page makes the click return false and logs one error naming it, but raises no
    // assert. The block ends both captures before the second half of the test.
    EXPECT_FALSE(Send(h, "myButton_Medal_1", 0x20000));
    EXPECT_EQ(locLog.CountErrors("Medal_Popup"), 1);
    EXPECT_EQ(locAsserts.Count(), 0);
  }
  EXPECT_TRUE(IsOpen("MissionEnd_Objectives"));
  // With the pop-up it opens on the medal.
  AddPage("Medal_Popup", {"myButton_Close", "myPlate_Medal", "myText_MedalName", "myText_MedalInfo"});
  // The pop-up was added after the report page had opened, so the same handler has to look for it
  // at each click.
  auto* locPopup = Make<ZAVP_SinglePlayerMedalPopupHandler>("Medal_Popup");
  EXPECT_TRUE(Send(h, "myButton_Medal_1", 0x20000));
  EXPECT_EQ(locPopup->GetMedal(), h->GetButtonMedal(0));
}

TEST_F(SPGameEndTest, ObjectivesGoInFourGroupsLastFirstWithSeparatorsBetween)
{
  // The groups come as new, completed, failed, canceled, and within a group the latest added is on
  // top. Primary gives guns and bridge, then Land and hill, then Scout. The empty failed group
  // adds neither a row nor a second separator.
  AddObjective(0, SYP_Objectives::STATE_COMPLETED, u"Take the hill");
  AddObjective(0, SYP_Objectives::STATE_NEW, u"Hold the bridge");
  AddObjective(1, SYP_Objectives::STATE_FAILED, u"Save the tanks");
  AddObjective(0, SYP_Objectives::STATE_CANCELED, u"Scout");
  // An updated objective shares the group and icon of the new ones. Its counter 2 of 5 goes
  // through "%s (%d/%d)" and gives "Destroy guns (2/5)".
  AddObjective(0, SYP_Objectives::STATE_UPDATED, u"Destroy guns", 2, 5);
  AddObjective(0, SYP_Objectives::STATE_COMPLETED, u"Land");
  AddObjective(1, SYP_Objectives::STATE_COMPLETED, u"Find the map");
  AddObjective(1, SYP_Objectives::STATE_COMPLETED, u"Find the key");
  ZAVP_SPGameEndGuiHandler* h = MakeReport();
  ASSERT_TRUE(Open("MissionEnd_Objectives"));
  auto* p = W<KG_MultiColumnTextList>("MissionEnd_Objectives", "myMultiColumnTextList_Primary");
  EXPECT_EQ(Rows(p), (std::vector<std::string>{"icons/new.tga\\Destroy guns (2/5)", "icons/new.tga\\Hold the bridge",
                                               "", "icons/done.tga\\Land", "icons/done.tga\\Take the hill", "",
                                               "icons/canceled.tga\\Scout"}));
  auto* s = W<KG_MultiColumnTextList>("MissionEnd_Objectives", "myMultiColumnTextList_Secondary");
  EXPECT_EQ(Rows(s), (std::vector<std::string>{"icons/done.tga\\Find the key", "icons/done.tga\\Find the map", "",
                                               "icons/failed.tga\\Save the tanks"}));
  // Packed as alpha, red, green, blue from the top byte down: 255, 1, 2, 3 becomes 0xFF010203, and
  // the failed colour's 128 and 200 become 0x80 and 0xC8. The index runs in the order of the
  // groups.
  EXPECT_EQ(h->GetObjectiveColor(0), 0xFF010203u);
  EXPECT_EQ(h->GetObjectiveColor(1), 0xFF00C800u);
  EXPECT_EQ(h->GetObjectiveColor(2), 0x80C80000u);
  EXPECT_EQ(h->GetObjectiveColor(3), 0xFF323232u);
  // A row carries the id of its objective, not its position: the top row is "Destroy guns", the
  // fifth one added.
  EXPECT_EQ(p->GetRowData(0), 5);

  // Only completed objectives: no separator.
  myHandlers.clear();
  myManager = std::make_unique<KG_Manager>(myFactory.get());
  myState.myObjectives.clear();
  AddObjective(0, SYP_Objectives::STATE_COMPLETED, u"A");
  AddObjective(0, SYP_Objectives::STATE_COMPLETED, u"B");
  MakeReport();
  ASSERT_TRUE(Open("MissionEnd_Objectives"));
  EXPECT_EQ(Rows(W<KG_MultiColumnTextList>("MissionEnd_Objectives", "myMultiColumnTextList_Primary")),
            (std::vector<std::string>{"icons/done.tga\\B", "icons/done.tga\\A"}));
}

TEST_F(SPGameEndTest, StatisticsWithoutAidsShowTheEmptyCritAndNoFavourite)
{
  ZAVO_StatsManager::Stats& st = *myState.myStats;
  // Damage is 100.4 + 50.3 = 150.7, shown as 151, and repair is 10.5, shown as 11. The raw total
  // of 161.2 is shown as 162, which is also what the two shown rows add up to; rounding it to the
  // nearest whole would give 161.
  st.AddScore(3, 0, 0, 100.4f);
  st.AddScore(4, 2, 0, 50.3f);
  st.AddScore(3, 1, 1, 10.5f);
  st.AddUnitKilled();
  st.AddUnitKilled();
  st.AddUnitLost();
  st.AddReinforcementPointsSpent(250);
  // The three calls with 0 appear in no rank row, and the one with 2 is counted under Rank3. Type
  // 3 has the most calls and the highest score, so it is the most used unit, and its name is shown
  // in capitals.
  st.AddNumLevelUps(3, 0);
  st.AddNumLevelUps(3, 0);
  st.AddNumLevelUps(5, 0);
  st.AddNumLevelUps(3, 2);
  // 3725 s is 1 h, 2 min and 5 s. The two-digit fields of the format turn that into "1:02:05".
  myState.myTime = 3725.0f;
  AddPage("MissionEnd_Stats", {"myButton_Close", "myTextList_Stats"});
  auto* h = Make<ZAVP_SPStatsHandler>("MissionEnd_Stats", Data());
  ASSERT_TRUE(Open("MissionEnd_Stats"));
  const std::vector<std::string> locExpected = {
    "Time 1:02:05", "Total 162", "Damage 151", "Repair 11", "TA score 0", "Spent 250", "Lost 1", "Killed 2",
    "Forts 0", "TA earned 0", "TA spent 0", "Crits 0", "No crit 0", "Favourite []", "Kill streak 0",
    "Death streak 0", "Rank2 0", "Rank3 1", "Rank4 0", "Rank5 0", "Most used [TIGER TANK]"};
  EXPECT_EQ(Rows(W<KG_TextList>("MissionEnd_Stats", "myTextList_Stats")), locExpected);
  ASSERT_TRUE(Send(h, "myButton_Close", 0x20000));
  EXPECT_FALSE(IsOpen("MissionEnd_Stats"));
}

TEST_F(SPGameEndTest, StatisticsWithAidsNameTheBestAndTheFavouriteAndLogAnUnknownIndex)
{
  ZAVO_StatsManager::Stats& st = *myState.myStats;
  // Both aids reach the same 12.75. The value is cut to 12 in the text and not rounded up as the
  // scores are.
  st.SetBestTACrit(7, 12.75f);
  st.SetBestTACrit(9, 12.75f);
  st.AddTACrit(7);
  st.AddTACrit(9);
  st.AddTACrit(9);
  // The favourite goes by drops: aid 9 has two and aid 7 has one, so it is Smoke, although the
  // best crit stays with 7.
  st.AddTADrop(9, 0, 5.0f);
  st.AddTADrop(9, 2, 5.0f);
  st.AddTADrop(7, 1, 5.0f);
  AddPage("MissionEnd_Stats", {"myButton_Close", "myTextList_Stats"});
  Make<ZAVP_SPStatsHandler>("MissionEnd_Stats", Data());
  ASSERT_TRUE(Open("MissionEnd_Stats"));
  std::vector<std::string> r = Rows(W<KG_TextList>("MissionEnd_Stats", "myTextList_Stats"));
  // Fatal, because the fixed row numbers below would otherwise read past the end of the vector.
  ASSERT_EQ(r.size(), 21u);
  EXPECT_EQ(r[11], "Crits 3");
  // Tied best crits keep the lower index (7).
  EXPECT_EQ(r[12], "Best crit 12 with ARTILLERY");
  EXPECT_EQ(r[13], "Favourite [SMOKE]");
  EXPECT_EQ(r[20], "Most used []");

  // An index the aids do not resolve: logged, the empty crit line.
  myHandlers.clear();
  myManager = std::make_unique<KG_Manager>(myFactory.get());
  // 20 beats the earlier 12.75, so index 2 becomes the best. The name hook gives null for it, and
  // the line falls back to the empty text but keeps the value: "No crit 20".
  st.SetBestTACrit(2, 20.0f);
  AddPage("MissionEnd_Stats", {"myButton_Close", "myTextList_Stats"});
  Make<ZAVP_SPStatsHandler>("MissionEnd_Stats", Data());
  // The capture has to be in place before the page opens, since the error is logged while the page
  // is being filled.
  ZavDebugCapture locLog;
  ASSERT_TRUE(Open("MissionEnd_Stats"));
  r = Rows(W<KG_TextList>("MissionEnd_Stats", "myTextList_Stats"));
  EXPECT_EQ(r[12], "No crit 20");
  EXPECT_EQ(locLog.CountErrors("Could not fetch TA with index 2"), 1);
}
