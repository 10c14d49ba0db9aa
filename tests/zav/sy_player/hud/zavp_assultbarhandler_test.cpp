// The assault bar on a page of its 44 widgets: the row of slots centred for
// the command points there are, the attacking side by round, the flags of
// owned and neutral points, the flashing arrow that follows the front, round
// two's time to beat ("-m:ss", "-0:00" at and after the front) with the
// instant-win overlay and the disabled slots past it, the round clock, the
// tool tips and a missing widget or data record refusing the activation.
#include "zavp_assultbarhandler.h"

#include "kc_stringutils.h"
#include "kg_event.h"
#include "kg_factory.h"
#include "kg_gui.h"
#include "kg_manager.h"
#include "kg_textlabel.h"
#include "kg_tooltip.h"
#include "kg_widget.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "syp_player.h"
#include "zavo_teams.h"
#include "zavp_commandpoint_fixture.h"
#include "zavp_commandpointcontainer.h"
#include "zavp_matchbars.h"
#include "zavp_root.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
  const char* const locPage = "AssaultBar";
  int Id(const std::string& aName) { return int(KC_Adler32Hash(aName.c_str())); }

  std::string Narrow(const KC_LocChar* aText)
  {
    std::string locOut;
    for (const KC_LocChar* p = aText; p && *p; ++p)
      locOut += *p < 128 ? (char)*p : '#';
    return locOut;
  }

  struct Flash
  {
    KG_Widget* myWidget;
    float myDuration;
    uint32_t myColour;
    float myPeriod;
  };
  struct Match
  {
    int myLocalTeam = 1;
    int myState = 1;
    std::vector<float> myRoundInfo;
    float myCounter = 0.0f;
    std::vector<Flash> myFlashes;
  };
  Match* ourMatch = nullptr;
  ZAVP_CommandPointContainer* ourPoints = nullptr;
  const Zek* ourGameData = nullptr;
  ZAVO_Teams ourTeams;

  // Arrows 20 and flags 40 design pixels wide.
  constexpr float A = 20.0f / 1024.0f, F = 40.0f / 1024.0f;

  class AssultBarTest : public CommandPointWorld
  {
  protected:
    void SetUp() override
    {
      CommandPointWorld::SetUp();
      myOldDir = std::filesystem::current_path();
      std::filesystem::current_path(myDir.Path());
      std::ofstream("bar.velmtype")
          << "CLASS Colour\n{\n\tNUMBER myA\n\tNUMBER myR\n\tNUMBER myG\n\tNUMBER myB\n}\n"
             "CLASS AssultBar\n{\n\tTEXT myInstantWinPrefab\n\tTEXT myDefendArrowPrefab\n\tTEXT myAttackArrowPrefab\n"
             "\tTEXT myDisabledFlagPrefab\n\tDECIMAL myFlashSpeed\n\tLOCTEXT myToolTipTaken\n"
             "\tLOCTEXT myToolTipFallen\n\tLOCTEXT myToolTipContested\n\tLOCTEXT myToolTipFrendlyUncaptured\n"
             "\tLOCTEXT myToolTipEnemyUncaptured\n\tLOCTEXT myToolTipDisabled\n\tLOCTEXT myToolTipTimeToHold\n"
             "\tLOCTEXT myToolTipTimeToWin\n\tLOCTEXT myToolTipInstantLoose\n\tLOCTEXT myToolTipInstantWin\n}\n"
             "CLASS Tui\n{\n\tAssultBar myAssultBar\n}\nCLASS Player\n{\n\tTui myTangibleUI\n}\n"
             "CLASS PlayState\n{\n\tPlayer myPlayer\n}\nCLASS Data\n{\n\tPlayState myPlayState\n\tColour myColour\n}\n";
      std::string locTips;
      for (const char* t : {"Taken", "Fallen", "Contested", "FrendlyUncaptured", "EnemyUncaptured", "Disabled",
                            "TimeToHold", "TimeToWin", "InstantLoose", "InstantWin"})
        locTips += std::string("\t\t\t\t\tmyToolTip") + t + " \"" + t + "\"\n";
      std::ofstream("bar.velm") << "INCLUDE bar.velmtype\nData ZavData\n{\n\tmyPlayState\n\t{\n\t\tmyPlayer\n\t\t{\n"
                                   "\t\t\tmyTangibleUI\n\t\t\t{\n\t\t\t\tmyAssultBar\n\t\t\t\t{\n"
                                   "\t\t\t\t\tmyInstantWinPrefab instant_win\n\t\t\t\t\tmyDefendArrowPrefab arrow_defend\n"
                                   "\t\t\t\t\tmyAttackArrowPrefab arrow_attack\n\t\t\t\t\tmyDisabledFlagPrefab flag_off\n"
                                   "\t\t\t\t\tmyFlashSpeed 0.4\n"
                                << locTips
                                << "\t\t\t\t}\n\t\t\t}\n\t\t}\n\t}\n"
                                   "\tmyColour\n\t{\n\t\tmyA 255\n\t\tmyR 200\n\t\tmyG 100\n\t\tmyB 50\n\t}\n}\n";
      myZek.reset(Zek::Create("bar.zek", true));
      ASSERT_NE(myZek, nullptr);
      ourGameData = myZek->GetMember("ZavData", 2);
      ASSERT_NE(ourGameData, nullptr);


      ourMatch = &myMatch;
      ourPoints = &myPoints;
      myOldServices = ZAVP_MatchBars::ourServices;
      ZAVP_MatchBars::Services& s = ZAVP_MatchBars::ourServices;
      s = ZAVP_MatchBars::Services();
      s.myGameModeType = [] { return int(ZAVP_MatchBars::MODE_ASSAULT); };
      s.myAssaultState = [] { return ourMatch->myState; };
      s.myRoundInfo = [](const float** anOut) {
        *anOut = ourMatch->myRoundInfo.data();
        return int(ourMatch->myRoundInfo.size());
      };
      s.myCounter = [](float* anOut) {
        *anOut = ourMatch->myCounter;
        return true;
      };
      s.myLocalTeam = [] { return ourMatch->myLocalTeam; };
      s.myTeams = []() -> const ZAVO_Teams* { return &ourTeams; };
      s.myCommandPoints = [] { return ourPoints; };
      s.myFlagPrefab = [](int aTeam) { return aTeam == 1 ? "flag_one" : aTeam == 2 ? "flag_two" : "blank"; };
      s.myFlashWidget = [](KG_Widget* w, float d, uint32_t c, float p) { ourMatch->myFlashes.push_back({w, d, c, p}); };
      s.myGameData = [] { return ourGameData; };
      myFactory = std::make_unique<KG_Factory>();
      myManager = std::make_unique<KG_Manager>(myFactory.get());
    }
    void TearDown() override
    {
      myHandler.reset();
      myManager.reset();
      myFactory.reset();
      ZAVP_MatchBars::ourServices = myOldServices;
      ourMatch = nullptr;
      ourPoints = nullptr;
      ourGameData = nullptr;
      std::filesystem::current_path(myOldDir);
      CommandPointWorld::TearDown();
    }

    // The page with every widget, less the one named.
    void AddPage(const std::string& aLeaveOut = "")
    {
      KG_Gui* g = KG_Gui::CreateForManager(locPage, myManager.get(), 48);
      ASSERT_NE(g, nullptr);
      auto locAdd = [&](const std::string& aName, bool aLabelFlag, float aWidth, float aY) {
        if (aName == aLeaveOut)
          return;
        KG_Widget* w = aLabelFlag ? static_cast<KG_Widget*>(new KG_TextLabel(g, Id(aName))) : new KG_Widget(g, Id(aName));
        w->Init(0.0f, aY, aWidth, 20.0f, false, nullptr, nullptr, nullptr, false);
        g->AddWidget(w);
      };
      locAdd("myPlate_Background", false, 500.0f, 2.0f);
      locAdd("myPlate_Border", false, 500.0f, 3.0f);
      locAdd("myPlate_RoundTime", false, 60.0f, 4.0f);
      locAdd("myText_RoundTime", true, 60.0f, 5.0f);
      for (int i = 0; i < ZAVP_AssultBarHandler::NUM_SLOTS; ++i)
      {
        const std::string n = std::to_string(i);
        locAdd("myPlate_Arrow" + n, false, 20.0f, 10.0f);
        locAdd("myPlate_Flag" + n, false, 40.0f, 11.0f);
        locAdd("myPlate_Overlay" + n, false, 40.0f, 12.0f);
        locAdd("myText_Time" + n, true, 40.0f, 13.0f);
      }
      myManager->AddGui(g);
      myHandler.reset(ZAVP_AssultBarHandler::Create(myManager.get(), locPage, nullptr, nullptr));
      myHandler->SetToolTip(&myToolTip);
    }
    bool Open() { return myManager->ActivateGui(Id(locPage), KG_NOTAGUI); }
    KG_Widget* W(const std::string& aName) const
    {
      return myManager->GetGui(Id(locPage))->GetBaseWidget(aName.c_str(), true);
    }
    KG_Widget* Slot(const char* aKind, int i) const { return W(std::string("myPlate_") + aKind + std::to_string(i)); }
    KG_TextLabel* Time(int i) const { return static_cast<KG_TextLabel*>(W("myText_Time" + std::to_string(i))); }
    static std::string Flag(int aSlot, int aSide, bool anAttackingFlag)
    {
      return ZAVP_AssultBarHandler::GetFlagPrefab(ZAVP_AssultBarHandler::FindByOrder(aSlot), aSide, anAttackingFlag);
    }
    // Command points with these capture orders and owners, in list order;
    // visible up to the front given (a capture order).
    void SetPoints(const std::vector<std::pair<int, int>>& someOrdersAndOwners, int aFrontOrder)
    {
      myPoints.DeleteAll();
      int locId = 1;
      for (const auto& p : someOrdersAndOwners)
      {
        ZAVP_CommandPoint::Setup s = MakeSetup(KC_Vector3f(100.0f * float(locId), 0.0f, 0.0f), p.second);
        s.myCaptureOrder = p.first;
        ZAVP_CommandPoint* c = myPoints.Add(locId++, s);
        ASSERT_NE(c, nullptr);
        c->SetVisible(p.first <= aFrontOrder);
      }
    }
    std::string Tip(const char* aKind, int i)
    {
      KG_Event e(myManager.get(), nullptr);
      e.myWidgetId = Slot(aKind, i)->GetId();
      e.myFlags = KG_EVENT_HOVER;
      myToolTip.Clear();
      EXPECT_TRUE(myHandler->HandleEvent(&e));
      if (myToolTip.GetRowCount() != 2)
        return "(none)";
      return Narrow(myToolTip.GetRow(0)) + ": " + Narrow(myToolTip.GetRow(1));
    }

    ZavTempDir myDir;
    std::filesystem::path myOldDir;
    std::unique_ptr<Zek> myZek;
    Match myMatch;
    ZAVP_CommandPointContainer myPoints{nullptr};
    ZAVP_MatchBars::Services myOldServices;
    KG_ToolTip myToolTip{nullptr};
    std::unique_ptr<KG_Factory> myFactory;
    std::unique_ptr<KG_Manager> myManager;
    std::unique_ptr<ZAVP_AssultBarHandler> myHandler;
  };
}

// Three points in slots 0 to 2 by capture order (whatever the list order),
// the row centred: total = 3(f + a) + 2a, the first arrow at 0.5 - total/2
// + a, each flag, overlay and time text just right of its arrow, background
// and border from one arrow left of the first over the total; slots 3 to 9
// hidden.
TEST_F(AssultBarTest, ThreePointsAreCentred)
{
  AddPage();
  ASSERT_TRUE(Open());
  SetPoints({{6, 0}, {4, 1}, {5, 0}}, 5);
  EXPECT_EQ(ZAVP_AssultBarHandler::FindByOrder(0), 1);
  EXPECT_EQ(ZAVP_AssultBarHandler::FindByOrder(1), 2);
  EXPECT_EQ(ZAVP_AssultBarHandler::FindByOrder(2), 0);
  EXPECT_EQ(ZAVP_AssultBarHandler::FindByOrder(3), -1);
  ASSERT_TRUE(myHandler->Update());
  const float locTotal = 3.0f * (F + A) + 2.0f * A;
  const float locStart = 0.5f - locTotal / 2.0f + A;
  for (int i = 0; i < 3; ++i)
  {
    const float x = locStart + float(i) * (F + A);
    EXPECT_NEAR(Slot("Arrow", i)->GetX(), x, 1e-6f) << i;
    EXPECT_NEAR(Slot("Flag", i)->GetX(), x + A, 1e-6f) << i;
    EXPECT_NEAR(Slot("Overlay", i)->GetX(), x + A, 1e-6f) << i;
    EXPECT_NEAR(Time(i)->GetX(), x + A, 1e-6f) << i;
    EXPECT_NEAR(Slot("Arrow", i)->GetY(), 10.0f / 768.0f, 1e-6f) << i;
    EXPECT_NE(Slot("Flag", i)->GetStatus(), 2) << i;
  }
  for (const char* p : {"myPlate_Background", "myPlate_Border"})
  {
    EXPECT_NEAR(W(p)->GetX(), locStart - A, 1e-6f) << p;
    EXPECT_NEAR(W(p)->GetWidth(), locTotal, 1e-6f) << p;
  }
  for (int i = 3; i < ZAVP_AssultBarHandler::NUM_SLOTS; ++i)
  {
    for (const char* k : {"Arrow", "Flag", "Overlay"})
      EXPECT_EQ(Slot(k, i)->GetStatus(), 2) << k << i;
    EXPECT_EQ(Time(i)->GetStatus(), 2) << i;
  }
}

// Round one and its pause: the second side attacks; round two and the end:
// the first; before the match nobody does.
TEST_F(AssultBarTest, TheAttackerFollowsTheRound)
{
  struct Case
  {
    int myState;
    bool myFirstAttacks;
    bool mySecondAttacks;
  };
  const Case locCases[] = {{0, false, false}, {1, false, true}, {2, false, true}, {3, true, false}, {4, true, false}};
  for (const Case& c : locCases)
  {
    myMatch.myState = c.myState;
    EXPECT_EQ(ZAVP_AssultBarHandler::IsAttacker(1), c.myFirstAttacks) << c.myState;
    EXPECT_EQ(ZAVP_AssultBarHandler::IsAttacker(2), c.mySecondAttacks) << c.myState;
    EXPECT_FALSE(ZAVP_AssultBarHandler::IsAttacker(5)) << c.myState;
  }
  const Zek* locColour = ourGameData->GetMember("myColour", 2);
  EXPECT_EQ(ZAVP_AssultBarHandler::ReadColor(locColour), 0xFFC86432u);
}

// Taken points show their owner's flag and a disabled arrow, the front an
// enabled arrow, later points none; a neutral point the defending side's
// flag (the first side in round one, the second in round two), whichever
// side looks.
TEST_F(AssultBarTest, FlagsAndArrowsShowThePointsState)
{
  AddPage();
  ASSERT_TRUE(Open());
  struct Case
  {
    int myState;
    int myLocalTeam;
    const char* myNeutralFlag;
  };
  const Case locCases[] = {{1, 1, "flag_one"}, {1, 2, "flag_one"}, {3, 1, "flag_two"}, {3, 2, "flag_two"}};
  for (const Case& c : locCases)
  {
    const std::string w = "state " + std::to_string(c.myState) + " team " + std::to_string(c.myLocalTeam);
    myMatch.myState = c.myState;
    myMatch.myLocalTeam = c.myLocalTeam;
    SetPoints({{0, 2}, {1, 0}, {2, 0}, {3, 1}}, 1);
    ASSERT_TRUE(myHandler->Update());
    const int locSide = c.myLocalTeam - 1;
    const bool locAttacking = ZAVP_AssultBarHandler::IsAttacker(c.myLocalTeam);
    EXPECT_EQ(Flag(0, locSide, locAttacking), "flag_two") << w;
    EXPECT_EQ(Flag(1, locSide, locAttacking), c.myNeutralFlag) << w;
    EXPECT_EQ(Flag(2, locSide, locAttacking), c.myNeutralFlag) << w;
    EXPECT_EQ(Flag(3, locSide, locAttacking), "flag_one") << w;
    EXPECT_EQ(Slot("Flag", 0)->GetStatus(), 0) << w;
    EXPECT_EQ(Slot("Arrow", 0)->GetStatus(), 1) << w;
    EXPECT_EQ(Slot("Arrow", 1)->GetStatus(), 0) << w;
    EXPECT_EQ(Slot("Arrow", 2)->GetStatus(), 2) << w;
    EXPECT_EQ(Slot("Arrow", 3)->GetStatus(), 2) << w;
    for (int i = 0; i < 4; ++i)
    {
      EXPECT_EQ(Slot("Flag", i)->GetStatus(), 0) << w << " " << i;
      EXPECT_EQ(Slot("Overlay", i)->GetStatus(), 2) << w << " " << i;
      EXPECT_EQ(Time(i)->GetStatus(), 2) << w << " " << i;
    }
  }
}

// The flashing arrow follows the front: the old one is stopped with a
// tenth of a second, the new one started without end; a front that stays
// flashes nothing new.
TEST_F(AssultBarTest, TheFrontsArrowFlashes)
{
  AddPage();
  ASSERT_TRUE(Open());
  EXPECT_EQ(myHandler->GetFlashingSlot(), -1);
  SetPoints({{0, 2}, {1, 0}, {2, 0}}, 1);
  ASSERT_TRUE(myHandler->Update());
  ASSERT_EQ(myMatch.myFlashes.size(), 1u);
  EXPECT_EQ(myMatch.myFlashes[0].myWidget, Slot("Arrow", 1));
  EXPECT_EQ(myMatch.myFlashes[0].myDuration, 0.0f);
  EXPECT_EQ(myMatch.myFlashes[0].myColour, 0x00FFFFFFu);
  EXPECT_FLOAT_EQ(myMatch.myFlashes[0].myPeriod, 0.4f);
  ASSERT_TRUE(myHandler->Update());
  EXPECT_EQ(myMatch.myFlashes.size(), 1u);
  SetPoints({{0, 2}, {1, 2}, {2, 0}}, 2);
  ASSERT_TRUE(myHandler->Update());
  ASSERT_EQ(myMatch.myFlashes.size(), 3u);
  EXPECT_EQ(myMatch.myFlashes[1].myWidget, Slot("Arrow", 1));
  EXPECT_FLOAT_EQ(myMatch.myFlashes[1].myDuration, 0.1f);
  EXPECT_EQ(myMatch.myFlashes[2].myWidget, Slot("Arrow", 2));
  EXPECT_EQ(myMatch.myFlashes[2].myDuration, 0.0f);
  EXPECT_EQ(myHandler->GetFlashingSlot(), 2);
}

// Round two with k round-info entries: slot k - 2 the time to beat, slot
// k - 1 the instant-win overlay, slots above disabled. The time is the
// counter when k - 1 is the number of points, else trunc(last) - (first -
// counter); 0 or less shows "-0:00" at or after the front and nothing
// before it. The round clock shows the counter.
TEST_F(AssultBarTest, RoundTwoShowsTheTimeToBeat)
{
  AddPage();
  ASSERT_TRUE(Open());
  myMatch.myState = 3;
  myMatch.myRoundInfo = {100.0f, 50.0f, 70.7f};
  struct Case
  {
    float myCounter;
    int myFront;  // capture order of the front
    int myTimeStatus;
    const char* myText;
    const char* myClock;
  };
  const Case locCases[] = {{90.0f, 0, 0, "-1:00", "1:30"},  {90.0f, 3, 0, "-1:00", "1:30"},
                           {30.0f, 1, 0, "-0:00", "0:30"},  {30.0f, 0, 0, "-0:00", "0:30"},
                           {30.0f, 2, 2, nullptr, "0:30"},  {30.5f, 3, 0, "-0:00", "0:30"},
                           {605.5f, 1, 0, "-9:35", "10:05"}};
  for (const Case& c : locCases)
  {
    const std::string w = "counter " + std::to_string(c.myCounter) + " front " + std::to_string(c.myFront);
    myMatch.myCounter = c.myCounter;
    SetPoints({{0, 1}, {1, 0}, {2, 0}, {3, 0}}, c.myFront);
    ASSERT_TRUE(myHandler->Update());
    EXPECT_EQ(Time(1)->GetStatus(), c.myTimeStatus) << w;
    if (c.myText)
    {
      EXPECT_EQ(Narrow(Time(1)->GetText()), c.myText) << w;
    }
    for (int i : {0, 2, 3})
      EXPECT_EQ(Time(i)->GetStatus(), 2) << w << " slot " << i;
    EXPECT_EQ(Slot("Overlay", 2)->GetStatus(), 0) << w;
    EXPECT_EQ(Slot("Overlay", 1)->GetStatus(), 2) << w;
    EXPECT_EQ(Slot("Flag", 3)->GetStatus(), 1) << w;
    EXPECT_EQ(Slot("Arrow", 3)->GetStatus(), 2) << w;
    EXPECT_EQ(Narrow(static_cast<KG_TextLabel*>(W("myText_RoundTime"))->GetText()), c.myClock) << w;
  }
  // k - 1 = n: the counter itself is the time to beat, at slot k - 2 = 3.
  myMatch.myRoundInfo = {100.0f, 50.0f, 70.0f, 20.0f, 10.0f};
  myMatch.myCounter = 61.0f;
  SetPoints({{0, 1}, {1, 0}, {2, 0}, {3, 0}}, 1);
  ASSERT_TRUE(myHandler->Update());
  EXPECT_EQ(Time(3)->GetStatus(), 0);
  EXPECT_EQ(Narrow(Time(3)->GetText()), "-1:01");
  // No list in round two: no time, no overlay, nothing disabled.
  myMatch.myRoundInfo.clear();
  ASSERT_TRUE(myHandler->Update());
  for (int i = 0; i < 4; ++i)
  {
    EXPECT_EQ(Time(i)->GetStatus(), 2) << i;
    EXPECT_EQ(Slot("Overlay", i)->GetStatus(), 2) << i;
    EXPECT_EQ(Slot("Flag", i)->GetStatus(), 0) << i;
  }
}

// The tool tip of a slot's flag or arrow: the point's name and the text of
// its state, time to hold or win and instant loss or win overriding.
TEST_F(AssultBarTest, ToolTipsExplainTheSlot)
{
  AddPage();
  ASSERT_TRUE(Open());
  myMatch.myState = 1;
  SetPoints({{0, 1}, {1, 2}, {2, 0}, {3, 1}, {4, 2}}, 2);
  EXPECT_EQ(Tip("Flag", 0), "Bridge: Taken");
  EXPECT_EQ(Tip("Arrow", 1), "Bridge: Fallen");
  EXPECT_EQ(Tip("Flag", 2), "Bridge: Contested");
  EXPECT_EQ(Tip("Arrow", 3), "Bridge: FrendlyUncaptured");
  EXPECT_EQ(Tip("Flag", 4), "Bridge: EnemyUncaptured");
  myMatch.myState = 3;
  myMatch.myRoundInfo = {100.0f, 50.0f, 70.0f, 60.0f};  // hold 2, instant 3
  EXPECT_EQ(Tip("Flag", 2), "Bridge: TimeToWin");
  EXPECT_EQ(Tip("Flag", 3), "Bridge: InstantLoose");
  EXPECT_EQ(Tip("Flag", 4), "Bridge: Disabled");
  myMatch.myLocalTeam = 2;
  EXPECT_EQ(Tip("Arrow", 3), "Bridge: InstantWin");
  SetPoints({{0, 1}, {1, 2}, {2, 2}, {3, 1}, {4, 2}}, 3);
  EXPECT_EQ(Tip("Flag", 2), "Bridge: Taken") << "the hold slot behind the front keeps its state";
  SetPoints({{0, 1}, {1, 2}, {2, 2}, {3, 1}, {4, 2}}, 1);
  EXPECT_EQ(Tip("Flag", 2), "Bridge: TimeToHold");
  // Other widgets and slots past the points set nothing.
  EXPECT_EQ(Tip("Overlay", 1), "(none)");
  EXPECT_EQ(Tip("Flag", 7), "(none)");
}

// A missing widget refuses the activation after one logged look-up and is
// tried again; so is a missing data record, with a logged error.
TEST_F(AssultBarTest, AMissingWidgetOrRecordRefusesTheActivation)
{
  {
    ZavDebugCapture locLog;
    AddPage("myPlate_Flag4");
    EXPECT_FALSE(Open());
    int locMissing = 0;
    for (const std::string& e : locLog.Debug())
      if (e.find("Failed to find widget") != std::string::npos)
        ++locMissing;
    EXPECT_EQ(locMissing, 1) << ::testing::PrintToString(locLog.Debug());
    KG_Gui* g = myManager->GetGui(Id(locPage));
    KG_Widget* w = new KG_Widget(g, Id("myPlate_Flag4"));
    w->Init(0.0f, 11.0f, 40.0f, 20.0f, false, nullptr, nullptr, nullptr, false);
    g->AddWidget(w);
    EXPECT_TRUE(Open());
  }
  myHandler.reset();
  myManager = std::make_unique<KG_Manager>(myFactory.get());
  const Zek* locData = ourGameData;
  ourGameData = locData->GetMember("myColour", 2);
  AddPage();
  {
    ZavDebugCapture locLog;
    EXPECT_FALSE(Open());
    EXPECT_FALSE(locLog.Errors().empty());
  }
  ourGameData = locData;
  EXPECT_TRUE(Open());
}

// Left empty, the services answer from the match as the client keeps it:
// the command points' game mode, the player's match clock, the game's
// single-player flag; given, they take over.
TEST_F(AssultBarTest, TheMatchServicesDefaultToTheClient)
{
  ZAVP_MatchBars::ourServices = ZAVP_MatchBars::Services();
  for (int m : {0, 1, 2})
  {
    ZAVP_CommandPoint::ourMatch.myGameMode = m;
    EXPECT_EQ(ZAVP_MatchBars::GetGameModeType(), m);
  }
  float (*locOldClock)() = SYP_Player::ourMatchSecondsLeftHook;
  float s = -1.0f;
  SYP_Player::ourMatchSecondsLeftHook = nullptr;
  EXPECT_FALSE(ZAVP_MatchBars::GetCounter(&s));
  EXPECT_EQ(s, 0.0f);
  SYP_Player::ourMatchSecondsLeftHook = [] { return 42.5f; };
  EXPECT_TRUE(ZAVP_MatchBars::GetCounter(&s));
  EXPECT_EQ(s, 42.5f);
  SYP_Player::ourMatchSecondsLeftHook = locOldClock;
  const float* e = nullptr;
  EXPECT_EQ(ZAVP_MatchBars::GetRoundInfo(&e), 0);
  EXPECT_EQ(e, nullptr);
  ZAVP_MatchBars::ourServices.myRoundInfo = [](const float** anOut) {
    *anOut = nullptr;
    return 3;
  };
  EXPECT_EQ(ZAVP_MatchBars::GetRoundInfo(&e), 0) << "a count without entries is no list";
  SYCO_IGame* locOldGame = ZAVP_Root::ourGame;
  ZAVP_Root::ourGame = nullptr;
  EXPECT_FALSE(ZAVP_MatchBars::IsSinglePlayer());
  ZAVP_Root::ourGame = locOldGame;
}
