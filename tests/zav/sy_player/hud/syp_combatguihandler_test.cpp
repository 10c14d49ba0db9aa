// The combat page on a page of its widgets: squad buttons with one missing,
// the AP counters rolling at 60 frames per second, the drop-ship countdown
// of both halves of a flight, the reinforcement core system hiding its
// block and reopening its menu, and the picture fading in and out.
#include "syp_combatguihandler.h"

#include "kc_stringutils.h"
#include "kf_file.h"
#include "kg_button.h"
#include "kg_event.h"
#include "kg_factory.h"
#include "kg_gui.h"
#include "kg_manager.h"
#include "kg_progressbar.h"
#include "kg_textlabel.h"
#include "kg_widget.h"
#include "ki_time.h"
#include "syco_persistencemanager.h"
#include "syco_persistentmember.h"
#include "syp_honorcounter.h"
#include "syp_pointcounter.h"
#include "syco_missioninfo.h"
#include "syco_missionstats.h"
#include "syco_testplayer.h"
#include "sycotest.h"
#include "zek.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zavp_recordinggame.h"
#include "syp_uihandler.h"
#include "syp_unitselection.h"
#include "syco_playerinfo.h"
#include "zavp_gameeventshandler.h"
#include "zavp_matchbars.h"
#include "zavp_menulink.h"
#include "zavp_root.h"
#include "zavp_voipclient.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
  // Pages and widgets are found by the hash of their name, so a widget made with Id("myEEPic") is
  // the one a lookup by that name returns. The cast is there because widget and page ids are
  // passed as int.
  int Id(const std::string& aName) { return int(KC_Adler32Hash(aName.c_str())); }

  // A null text gives an empty string. Characters from 128 up become '#', so an unexpected one
  // shows up in a failed comparison instead of being cut down to some other byte.
  std::string Narrow(const KC_LocChar* aText)
  {
    std::string locOut;
    for (const KC_LocChar* p = aText; p && *p; ++p)
      locOut += *p < 128 ? (char)*p : '#';
    return locOut;
  }

  // These three lists together with the squad buttons make up the combat page.
  // MissingRequiredWidgetFailsActivation takes names out of each of them, so a widget that the
  // page cannot open without belongs here.
  const char* const locLabels[] = {"myText_CurrentAP", "myText_MaxAP", "myTextLabel_Penalty", "myText_TacticalAids",
                                   "myText_DropShipTime", "MapTime"};
  const char* const locBars[] = {"myProgress_TacticalAidProgress", "myProgress_DropShipProgress"};
  const char* const locPlates[] = {"myPlate_PenaltyBG", "myButton_TacticalAids", "myPlate_DropShip",
                                   "myButton_Reinforcements", "myEEPic", "myPlate_BGTop", "myPlate_TopArrow"};

  // Fixture with an own manager and a clock set by hand. A test adds its page, then calls Make,
  // then Open: the handler takes its widgets when the page is activated, so widgets added after
  // Open are not seen until the page is opened again.
  class CombatGuiTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      // The clock is a static shared with the other tests of the program, so its value is kept
      // here and put back in TearDown. Starting at 100 makes the times in the tests easy to read:
      // 100.5 is half a second after the start.
      myOldTime = KI_Time::ourCurrentTime;
      KI_Time::ourCurrentTime = 100.0f;
      myGame.SetSinglePlayer(false);
      ZAVP_Root::ourGame = &myGame;
      myFactory = std::make_unique<KG_Factory>();
      myManager = std::make_unique<KG_Manager>(myFactory.get());
      // Bare pages are enough, since the tests ask whether a page such as SelectTeam or
      // TacticalAids is active and do not look at its contents.
      for (const char* p : {"Reinforcements_Menu", "SelectTeam", "SelectRole", "MiniMap", "TacticalAids"})
        AddEmptyPage(p);
    }
    void TearDown() override
    {
      // The handler was made with the manager's pointer and the manager with the factory's, so
      // they go in the reverse order of their making, while the game pointer is still set.
      myHandler.reset();
      myManager.reset();
      myFactory.reset();
      ZAVP_Root::ourGame = nullptr;
      KI_Time::ourCurrentTime = myOldTime;
    }
    void AddEmptyPage(const char* aName)
    {
      KG_Gui* g = KG_Gui::CreateForManager(aName, myManager.get(), 1);
      myManager->AddGui(g);
    }
    // Adds one widget of type T under its hashed name. The counter n gives the place on a grid of
    // 40 columns and goes up by one: n = 43 stands at x 0.06, y 0.02. A step of 0.02 with a size
    // of 0.01 keeps neighbours apart.
    template <class T>
    void Add(KG_Gui* g, const std::string& aName, int& n)
    {
      T* w = new T(g, Id(aName));
      // The cast makes the compiler look up Init in KG_Widget, so this one argument list serves
      // for buttons, bars and labels whatever Init functions T itself declares.
      static_cast<KG_Widget*>(w)->Init(0.02f * float(n % 40), 0.02f * float(n / 40), 0.01f, 0.01f, false, nullptr, nullptr, nullptr, false);
      g->AddWidget(w);
      ++n;
    }
    // The combat page with squad buttons 1 to 10 less those left out.
    void AddCombatPage(const std::set<int>& someMissingSquads = {})
    {
      KG_Gui* g = KG_Gui::CreateForManager("Combat", myManager.get(), 32);
      ASSERT_NE(g, nullptr);
      int n = 0;
      // Names are padded to two digits: Squad01 to Squad09, then Squad10.
      for (int i = 1; i <= 10; ++i)
        if (!someMissingSquads.count(i))
          Add<KG_Button>(g, (i < 10 ? "Squad0" : "Squad") + std::to_string(i), n);
      for (const char* p : locLabels)
        Add<KG_TextLabel>(g, p, n);
      for (const char* p : locBars)
        Add<KG_ProgressBar>(g, p, n);
      for (const char* p : locPlates)
        Add<KG_Widget>(g, p, n);
      myManager->AddGui(g);
    }
    // Create runs before reset lets go of the old handler, so a test that makes a second one
    // resets myHandler first, or both would live at once. The result may be null. A key other than
    // 0 ties the new handler to a saved one.
    void Make(uint32_t aKey = 0) { myHandler.reset(SYP_CombatGuiHandler::Create(myManager.get(), "Combat", aKey)); }
    bool Open() { return myManager->ActivateGui(Id("Combat"), KG_NOTAGUI); }
    // Gives null when the widget is missing or is not a T. The combat page itself must already be
    // with the manager, because GetGui's result is used directly; Text likewise needs its label to
    // be there.
    template <class T = KG_Widget>
    T* W(const std::string& aName) const
    {
      return dynamic_cast<T*>(myManager->GetGui(Id("Combat"))->GetBaseWidget(aName.c_str(), false));
    }
    std::string Text(const std::string& aName) const { return Narrow(W<KG_TextLabel>(aName)->GetText()); }
    // Sets an absolute time and updates once, so a jump of many seconds still reaches the handler
    // as a single update.
    void At(float aTime)
    {
      KI_Time::ourCurrentTime = aTime;
      myHandler->Update();
    }

    float myOldTime = 0.0f;
    ZAVP_RecordingGame myGame;
    std::unique_ptr<KG_Factory> myFactory;
    std::unique_ptr<KG_Manager> myManager;
    std::unique_ptr<SYP_CombatGuiHandler> myHandler;
  };
}

TEST_F(CombatGuiTest, MissingFourthSquadButtonKeepsThreeAndLogsOncePerActivation)
{
  AddCombatPage({4});
  Make();
  // The capture has to stand before Open, since the line it counts is written during activation.
  ZavDebugCapture locLog;
  ASSERT_TRUE(Open());
  EXPECT_EQ(myHandler->GetNumSquadButtons(), 3);
  for (int i = 0; i < 3; ++i)
  {
    EXPECT_EQ(myHandler->GetSquadButton(i), W<KG_Button>("Squad0" + std::to_string(i + 1)));
    // In these tests status 2 is a hidden widget and 0 a shown one. The buttons start hidden after
    // activation; an update shows those whose group has squads.
    EXPECT_EQ(myHandler->GetSquadButton(i)->GetStatus(), 2);
  }
  // Buttons after the gap are not taken.
  EXPECT_EQ(myHandler->GetSquadButton(3), nullptr);
  const char* locLine = "less squad buttons found than max!";
  EXPECT_EQ(locLog.CountDebug(locLine), 1);
  // Closing and opening again makes the handler look for the buttons anew. The count must stay 3
  // and not grow to 6, while the log line comes a second time.
  myManager->DeactivateGui(Id("Combat"));
  ASSERT_TRUE(Open());
  EXPECT_EQ(locLog.CountDebug(locLine), 2);
  EXPECT_EQ(myHandler->GetNumSquadButtons(), 3);
}

TEST_F(CombatGuiTest, MissingRequiredWidgetFailsActivation)
{
  for (const char* locLeaveOut : {"myText_CurrentAP", "myProgress_DropShipProgress", "myEEPic", "MapTime"})
  {
    SCOPED_TRACE(locLeaveOut);
    // The old handler has to go before its manager is replaced. A new manager for each round makes
    // sure that no complete or differently incomplete page from an earlier round is found.
    myHandler.reset();
    myManager = std::make_unique<KG_Manager>(myFactory.get());
    KG_Gui* g = KG_Gui::CreateForManager("Combat", myManager.get(), 32);
    int n = 0;
    for (const char* p : locLabels)
      if (std::string(p) != locLeaveOut)
        Add<KG_TextLabel>(g, p, n);
    for (const char* p : locBars)
      if (std::string(p) != locLeaveOut)
        Add<KG_ProgressBar>(g, p, n);
    for (const char* p : locPlates)
      if (std::string(p) != locLeaveOut)
        Add<KG_Widget>(g, p, n);
    myManager->AddGui(g);
    Make();
    // Activate is called on the handler directly, so its own answer is tested. Create must still
    // succeed here: a missing widget is noticed at activation and not when the handler is made.
    EXPECT_FALSE(myHandler->Activate());
  }
}

// A page of the counter's four widgets, driven frame by frame at 60 fps.
class PointCounterTest : public CombatGuiTest
{
protected:
  void SetUp() override
  {
    CombatGuiTest::SetUp();
    AddCombatPage();
    // The counter is bound straight to the page's widgets without a handler, so its updates are
    // driven by the test alone.
    myCounter.Bind(W<KG_TextLabel>("myText_CurrentAP"), W<KG_TextLabel>("myText_MaxAP"), W("myPlate_PenaltyBG"),
                   W<KG_TextLabel>("myTextLabel_Penalty"));
  }
  // Frames at 60 fps from now on with the AP target; the frame index at
  // which the label first shows aWanted, or -1.
  int FramesUntil(int aTarget, const std::string& aWanted, int aMaxFrames, std::vector<std::string>* aShown = nullptr)
  {
    // The clock and the frame time move together by 1/60 s. With a match the loop ends at once, so
    // aShown holds as many texts as the returned index and aWanted is its last. An aWanted of ""
    // matches no number, which makes a call with one frame a plain step forward.
    for (int f = 1; f <= aMaxFrames; ++f)
    {
      KI_Time::ourCurrentTime += 1.0f / 60.0f;
      EXPECT_TRUE(myCounter.Update(aTarget, 0, 0, 1.0f / 60.0f));
      const std::string s = Text("myText_CurrentAP");
      if (aShown)
        aShown->push_back(s);
      if (s == aWanted)
        return f;
    }
    return -1;
  }
  SYP_PointCounter myCounter;
};

TEST_F(PointCounterTest, DropOf200RollsThreePerFrameAndSettlesInAboutASecond)
{
  // These frames give the counter its starting value. It is taken over without a roll: at int(500
  // / 60) = 8 a frame, three frames would show no more than 0024.
  for (int i = 0; i < 3; ++i)
    FramesUntil(500, "", 1);
  EXPECT_EQ(Text("myText_CurrentAP"), "0500");
  std::vector<std::string> locShown;
  const int f = FramesUntil(300, "0300", 200, &locShown);
  // int(200 / 60) = 3 a frame: 497, 494, ... and 300 after 67 frames.
  ASSERT_GE(locShown.size(), 2u);
  EXPECT_EQ(locShown[0], "0497");
  EXPECT_EQ(locShown[1], "0494");
  // 200 / 3 is 66.7, so the last step comes in frame 67. The bounds leave some room around it and
  // still rule out an immediate jump or a roll of one point a frame.
  EXPECT_GE(f, 60);
  EXPECT_LE(f, 70);
  EXPECT_GT(myCounter.GetCreditsDownCount(), 60);
}

TEST_F(PointCounterTest, DropOf20WaitsForTheWindowThenJumps)
{
  for (int i = 0; i < 3; ++i)
    FramesUntil(500, "", 1);
  std::vector<std::string> locShown;
  const int f = FramesUntil(480, "0480", 400, &locShown);
  // int(20 / 60) = 0: no roll, the old value stays for the 2.5 s window.
  for (int i = 0; i + 1 < f; ++i)
    ASSERT_EQ(locShown[size_t(i)], "0500") << i;
  // 2.5 s at 60 frames per second are 150 frames. One frame either way is allowed because the
  // clock adds up 1/60 as a float. If the value never came, f would be -1, the loop above would
  // not run and this line would fail.
  EXPECT_GE(f, 149);
  EXPECT_LE(f, 151);
}

TEST_F(PointCounterTest, APInUseRollsUpAndPenaltyShowsItsBlock)
{
  // The first update has no penalty, which proves that the block is hidden for a penalty of 0
  // before the next one shows it for 15.
  myCounter.Update(100, 0, 0, 1.0f / 60.0f);
  EXPECT_EQ(W("myPlate_PenaltyBG")->GetStatus(), 2);
  EXPECT_EQ(W("myTextLabel_Penalty")->GetStatus(), 2);
  KI_Time::ourCurrentTime += 1.0f / 60.0f;
  myCounter.Update(100, 120, 15, 1.0f / 60.0f);
  // int(120 / 60) = 2 a frame upwards.
  EXPECT_EQ(Text("myText_MaxAP"), "0002");
  EXPECT_TRUE(myCounter.IsRolling());
  EXPECT_EQ(Text("myTextLabel_Penalty"), "-15");
  EXPECT_EQ(W("myPlate_PenaltyBG")->GetStatus(), 0);
  EXPECT_EQ(W("myTextLabel_Penalty")->GetStatus(), 0);
  // A counter without bound widgets refuses the update and returns false, so callers can tell that
  // it was not set up.
  EXPECT_FALSE(SYP_PointCounter().Update(1, 1, 0, 0.1f));
}

TEST_F(CombatGuiTest, DropShipShowsArrivalThenReturnCountdownsThenHides)
{
  AddCombatPage();
  Make();
  ASSERT_TRUE(Open());
  // A flight of 60 s with nothing of it used up, started at 100: arrival runs to 130 and return to
  // 160.
  myHandler->StartDropShipTimer(60.0f, 0.0f);
  EXPECT_FALSE(myHandler->myOpenReinforcementsWhenReady);
  struct Case
  {
    float myAt;
    const char* myText;
    const char* myPrefab;
  };
  // Seconds left are rounded up within each half: at 115.5 there are 14.5 s to 130, shown as 15,
  // and at 129.5 the last half second reads 01. Sampling at half seconds keeps the expected text
  // away from the edge where float error could change it.
  const Case locCases[] = {
    {100.5f, "30", "InGame_DropShip_Arrive"}, {115.5f, "15", "InGame_DropShip_Arrive"},
    {129.5f, "01", "InGame_DropShip_Arrive"}, {130.5f, "30", "InGame_DropShip_Return"},
    {145.5f, "15", "InGame_DropShip_Return"}, {159.5f, "01", "InGame_DropShip_Return"},
  };
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.myAt);
    At(c.myAt);
    EXPECT_EQ(Text("myText_DropShipTime"), c.myText);
    EXPECT_STREQ(myHandler->GetDropShipPrefab(), c.myPrefab);
    for (const char* w : {"myText_DropShipTime", "myPlate_DropShip", "myProgress_DropShipProgress"})
      EXPECT_EQ(W(w)->GetStatus(), 0) << w;
  }
  At(160.5f);
  EXPECT_FALSE(myHandler->IsDropShipActive());
  EXPECT_EQ(Text("myText_DropShipTime"), "");
  for (const char* w : {"myText_DropShipTime", "myPlate_DropShip", "myProgress_DropShipProgress"})
    EXPECT_EQ(W(w)->GetStatus(), 2) << w;
  // A flight already over starts nothing.
  myHandler->StartDropShipTimer(10.0f, 10.0f);
  EXPECT_FALSE(myHandler->IsDropShipActive());
}

TEST_F(CombatGuiTest, ReinforcementCoreSystemHidesBlockAndReopensMenuOnlyOverCombat)
{
  AddCombatPage();
  Make();
  ASSERT_TRUE(Open());
  myHandler->StartDropShipTimer(60.0f, 0.0f);
  At(101.0f);
  EXPECT_EQ(W("myPlate_DropShip")->GetStatus(), 0);
  // The menu has to be open before the system goes off, so that its closing can be seen. That
  // happens inside SetCoreSystemState, without an update; the block's widgets are checked after
  // the next one.
  ASSERT_TRUE(myManager->ActivateGui(Id("Reinforcements_Menu"), KG_NOTAGUI));
  myHandler->SetCoreSystemState(1, 2);
  EXPECT_FALSE(myManager->IsGuiActive(Id("Reinforcements_Menu")));
  EXPECT_TRUE(myHandler->IsReinforcementsPaused());
  At(102.0f);
  for (const char* w : {"myPlate_BGTop", "myText_CurrentAP", "myPlate_TopArrow", "myText_MaxAP",
                        "myButton_Reinforcements", "myText_DropShipTime", "myPlate_DropShip",
                        "myProgress_DropShipProgress"})
    EXPECT_EQ(W(w)->GetStatus(), 2) << w;
  // Available again: the menu reopens over the combat page.
  myHandler->SetCoreSystemState(1, 0);
  EXPECT_TRUE(myManager->IsGuiActive(Id("Reinforcements_Menu")));
  EXPECT_FALSE(myHandler->IsReinforcementsPaused());
  // The flight started at 100 kept running while its widgets were hidden. At 103 it is still in
  // its first half, so the drop-ship plate comes back without a new StartDropShipTimer.
  At(103.0f);
  EXPECT_EQ(W("myButton_Reinforcements")->GetStatus(), 0);
  EXPECT_EQ(W("myPlate_DropShip")->GetStatus(), 0);
  // Not while team selection shows, nor without the combat page.
  myHandler->SetCoreSystemState(1, 1);
  ASSERT_TRUE(myManager->ActivateGui(Id("SelectTeam"), KG_NOTAGUI));
  myHandler->SetCoreSystemState(1, 0);
  EXPECT_FALSE(myManager->IsGuiActive(Id("Reinforcements_Menu")));
  // Team selection is closed too, so that the missing combat page is the one thing left that can
  // keep the menu shut.
  myManager->DeactivateGui(Id("SelectTeam"));
  myManager->DeactivateGui(Id("Combat"));
  myHandler->SetCoreSystemState(1, 1);
  myHandler->SetCoreSystemState(1, 0);
  EXPECT_FALSE(myManager->IsGuiActive(Id("Reinforcements_Menu")));
  // The state is taken over even when the menu does not reopen.
  EXPECT_EQ(myHandler->GetCoreSystemState(1), 0);
}

TEST_F(CombatGuiTest, PictureFadesInDuringFirstSecondAndOutDuringFifth)
{
  AddCombatPage();
  Make();
  ASSERT_TRUE(Open());
  KG_Widget* locPic = W("myEEPic");
  // The plate is hidden by hand first, so the check after the call without a file has a known
  // start.
  locPic->SetStatus(2);
  myHandler->ShowEEPicture(true, nullptr);
  EXPECT_EQ(locPic->GetStatus(), 2) << "no file shows nothing";
  myHandler->ShowEEPicture(true, "ee.png");
  EXPECT_EQ(locPic->GetStatus(), 0);
  struct Case
  {
    float myAt;
    int myAlpha;
  };
  // Fractions of 255 over the first and the fifth second.
  const Case locCases[] = {{100.25f, 63}, {100.5f, 127}, {101.5f, 255}, {103.9f, 255}, {104.5f, 128}, {104.75f, 64}};
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.myAt);
    At(c.myAt);
    // The alpha sits in the top byte of the colour. The lower three bytes must stay white, or the
    // fade would tint the picture.
    EXPECT_NEAR(int(locPic->GetColor() >> 24), c.myAlpha, 1);
    EXPECT_EQ(locPic->GetColor() & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_EQ(locPic->GetStatus(), 0);
  }
  // Exactly five seconds after the start the picture is hidden, not merely transparent.
  At(105.0f);
  EXPECT_EQ(locPic->GetStatus(), 2);
  myHandler->ShowEEPicture(true, "ee.png");
  // Taking the picture away hides it at once, without waiting for a fade or an update.
  myHandler->ShowEEPicture(false);
  EXPECT_EQ(locPic->GetStatus(), 2);
}

TEST_F(CombatGuiTest, CoreSystemsAndCountersSurviveASaveAndLoad)
{
  AddCombatPage();
  Make();
  ASSERT_TRUE(Open());
  myHandler->SetCoreSystemState(1, 2);
  myHandler->SetCoreSystemState(3, 1);
  myHandler->GetPointCounter().Set(420, 80);
  myHandler->GetHonorCounter().SetSettled(7);
  // The key must be read while the old handler lives. The load finds the saved values by it, so
  // the new handler has to be made with the same one.
  const uint32_t locKey = myHandler->GetKey();
  ZavTempDir locDir;
  const std::string locPath = locDir.File("combat.sav");
  {
    KF_File locFile;
    ASSERT_TRUE(locFile.Open(locPath.c_str(), KF_File::OPEN_WRITE));
    ASSERT_TRUE(SYCO_PersistenceManager::Save("combat.sav", locFile));
    ASSERT_TRUE(locFile.Close());
  }
  // The old handler goes before the load, so the values checked at the end can come from nowhere
  // but the file.
  myHandler.reset();
  {
    KF_File locFile;
    ASSERT_TRUE(locFile.Open(locPath.c_str(), KF_File::OPEN_READ));
    ASSERT_TRUE(SYCO_PersistenceManager::StartLoad("combat.sav", locFile));
    // The new handler is made between StartLoad and FinishLoad: its saved data must be at hand
    // when it is created, and the load must not be finished before it has taken them.
    Make(locKey);
    ASSERT_TRUE(SYCO_PersistenceManager::FinishLoad());
  }
  EXPECT_EQ(myHandler->GetCoreSystemState(1), 2);
  // System 2 was not set before the save, so it has to come back as 0 and must not pick up a value
  // from its neighbours 1 or 3.
  EXPECT_EQ(myHandler->GetCoreSystemState(2), 0);
  EXPECT_EQ(myHandler->GetCoreSystemState(3), 1);
  EXPECT_TRUE(myHandler->IsReinforcementsPaused());
  EXPECT_EQ(myHandler->GetPointCounter().GetSettledAP(), 420);
  EXPECT_EQ(myHandler->GetPointCounter().GetSettledAPInUse(), 80);
  EXPECT_EQ(myHandler->GetHonorCounter().GetSettled(), 7);
}

TEST_F(CombatGuiTest, ALoadWithAStateOutOfRangeFailsWithALoggedError)
{
  AddCombatPage();
  Make();
  // A state no script may set, written as it is.
  myHandler->SetCoreSystemState(2, 7);
  const uint32_t locKey = myHandler->GetKey();
  ZavTempDir locDir;
  const std::string locPath = locDir.File("combat.sav");
  {
    KF_File locFile;
    ASSERT_TRUE(locFile.Open(locPath.c_str(), KF_File::OPEN_WRITE));
    ASSERT_TRUE(SYCO_PersistenceManager::Save("combat.sav", locFile));
    ASSERT_TRUE(locFile.Close());
  }
  myHandler.reset();
  // Started after the save, so it counts errors of the load alone.
  ZavDebugCapture locLog;
  {
    KF_File locFile;
    ASSERT_TRUE(locFile.Open(locPath.c_str(), KF_File::OPEN_READ));
    ASSERT_TRUE(SYCO_PersistenceManager::StartLoad("combat.sav", locFile));
    Make(locKey);
    SYCO_PersistenceManager::FinishLoad();
  }
  // Make got null from Create, so the bad state stops the making of the handler itself. The
  // instance must be null as well, or later callers would reach a handler that was not kept.
  EXPECT_EQ(myHandler, nullptr);
  EXPECT_EQ(SYP_CombatGuiHandler::GetInstance(), nullptr);
  EXPECT_EQ(locLog.CountErrors("core system 2 has no state 7"), 1);
  EXPECT_EQ(locLog.CountErrors("the saved combat page could not be restored"), 1);
}

TEST_F(CombatGuiTest, SavedRecordsPastTheListsAreRefusedWithALoggedError)
{
  AddCombatPage();
  Make();
  ZavDebugCapture locLog;
  struct Case
  {
    const char* myType;
    uint32_t myKey;
    const char* myParameter;
    int myValue;
  };
  // Each record breaks one rule: a key of 0, 4 or far beyond, a state just above 2 or below 0, or
  // a parameter of another name. Each is refused with one error, which makes the nine counted
  // below.
  const Case locCases[] = {
    {"SYP_CombatGuiHandler::CoreSystem", 0, "myState", 0}, {"SYP_CombatGuiHandler::CoreSystem", 4, "myState", 0},
    {"SYP_CombatGuiHandler::CoreSystem", 1000000, "myState", 0}, {"SYP_CombatGuiHandler::CoreSystem", 2, "myState", 3},
    {"SYP_CombatGuiHandler::CoreSystem", 2, "myState", -1},    {"SYP_CombatGuiHandler::CoreSystem", 2, "myOther", 1},
    {"SYP_CombatGuiHandler::Counter", 0, "myValue", 5},        {"SYP_CombatGuiHandler::Counter", 4, "myValue", 5},
    {"SYP_CombatGuiHandler::Counter", 2, "myOther", 5},
  };
  for (const Case& c : locCases)
  {
    SYCO_PersistentDynamicMember locMember(c.myType, c.myKey);
    locMember.AddParameter(c.myParameter, c.myValue);
    EXPECT_FALSE(myHandler->CreateDynamicMember(locMember)) << c.myType << " " << c.myKey;
  }
  EXPECT_EQ(locLog.CountErrors("SYP_CombatGuiHandler::CreateDynamicMember"), 9);
  // Nothing was taken from them.
  for (int s = 1; s <= 3; ++s)
    EXPECT_EQ(myHandler->GetCoreSystemState(s), 0) << s;
  EXPECT_EQ(myHandler->GetPointCounter().GetSettledAPInUse(), 0);
  // A good record is taken; an unknown type is left to others.
  SYCO_PersistentDynamicMember locGood("SYP_CombatGuiHandler::CoreSystem", 3);
  locGood.AddParameter("myState", 2);
  EXPECT_TRUE(myHandler->CreateDynamicMember(locGood));
  EXPECT_EQ(myHandler->GetCoreSystemState(3), 2);
  // A foreign type also returns false but logs nothing, so the count stays at nine. A false result
  // alone therefore does not mean a damaged record.
  EXPECT_FALSE(myHandler->CreateDynamicMember(SYCO_PersistentDynamicMember("SYP_Other", 1)));
  EXPECT_EQ(locLog.CountErrors("SYP_CombatGuiHandler::CreateDynamicMember"), 9);
}

TEST_F(CombatGuiTest, HonorsRollByAThirdAFrameAndTheButtonFollowsTheState)
{
  AddCombatPage();
  SYP_HonorCounter locCounter;
  int locState = 0;
  // The counter gets the address of the state and not a copy, which is why the cases below can
  // change locState without binding again.
  locCounter.Bind(W("myButton_TacticalAids"), W<KG_TextLabel>("myText_TacticalAids"),
                  W<KG_ProgressBar>("myProgress_TacticalAidProgress"), &locState);
  ASSERT_TRUE(locCounter.Update(3.25f, false, true));
  EXPECT_EQ(Text("myText_TacticalAids"), "3");
  for (int i = 0; i < 2; ++i)
    locCounter.Update(3.25f, false, true);
  // 0.3 a frame: 3 for three frames, 4 at the fourth, 5 from the seventh.
  std::vector<std::string> locShown;
  // The roll starts from the 3 that is shown, not from 3.25: 3.3, 3.6, 3.9, 4.2, 4.5, 4.8, 5.1,
  // 5.4, with the fraction cut off for the label. From 3.25 the third frame would already read 4.
  for (int f = 1; f <= 8; ++f)
  {
    KI_Time::ourCurrentTime += 1.0f / 60.0f;
    locCounter.Update(5.5f, false, true);
    locShown.push_back(Text("myText_TacticalAids"));
  }
  EXPECT_EQ(locShown, (std::vector<std::string>{"3", "3", "3", "4", "4", "4", "5", "5"}));
  // The bar shows the fraction of the real value, 0.5 of 5.5, and not that of the rolling number,
  // which stands near 5.4 here.
  EXPECT_EQ(W<KG_ProgressBar>("myProgress_TacticalAidProgress")->GetValue(), 50);
  struct Case
  {
    bool myDirectFire;
    int myState;
    bool myDropZone;
    int myStatus;
  };
  // Direct fire or state 2 hides the button whatever the rest says. Otherwise it gets status 0
  // when the state is 0 and there is a drop zone, and status 1 when either is lacking.
  for (const Case& c : {Case{true, 0, true, 2}, Case{false, 2, true, 2}, Case{false, 0, true, 0},
                        Case{false, 0, false, 1}, Case{false, 1, true, 1}})
  {
    locState = c.myState;
    locCounter.Update(5.5f, c.myDirectFire, c.myDropZone);
    EXPECT_EQ(W("myButton_TacticalAids")->GetStatus(), c.myStatus) << c.myDirectFire << c.myState << c.myDropZone;
  }
  EXPECT_FALSE(SYP_HonorCounter().Update(1.0f, false, false));
}

// ---- The squad buttons, the page's other buttons, the clock and the mega-map widgets ----
namespace
{
  // The service functions below capture nothing, so what they read and write has to live outside
  // the fixture. It outlasts a test for that reason, and SetUp puts each value back to its start.
  std::vector<std::string> locGroupCalls;
  std::set<int> locHitGroups;
  bool locMegaMapOn = false;
  bool locModifiers[2] = {false, false};
  bool locForeign = false;
  int locMegaMapCloses = 0;
  float locCounterSeconds = -1.0f;
  bool locSinglePlayer = false;
  int locGameMode = 0;

  class CombatButtonsTest : public CombatGuiTest
  {
  protected:
    void SetUp() override
    {
      CombatGuiTest::SetUp();
      locGroupCalls.clear();
      locHitGroups.clear();
      locMegaMapOn = false;
      locModifiers[0] = locModifiers[1] = false;
      locForeign = false;
      locMegaMapCloses = 0;
      locCounterSeconds = -1.0f;
      locSinglePlayer = false;
      locGameMode = 0;
      // The services are statics, so the former ones are kept before they are overwritten.
      mySavedServices = SYP_CombatGuiHandler::ourServices;
      mySavedBars = ZAVP_MatchBars::ourServices;
      SYP_CombatGuiHandler::Services& s = SYP_CombatGuiHandler::ourServices;
      // Groups 1, 2 and 4 hold squads.
      s.myGroupSize = [](int g) { return g == 1 || g == 2 || g == 4 ? 2 : 0; };
      s.myGroupHit = [](int g) { return locHitGroups.count(g) > 0; };
      s.mySelectGroup = [](int g, bool a) { locGroupCalls.push_back("select " + std::to_string(g) + (a ? " add" : "")); };
      s.myFocusGroup = [](int g) { locGroupCalls.push_back("focus " + std::to_string(g)); };
      s.myStoreGroup = [](int g) { locGroupCalls.push_back("store " + std::to_string(g)); };
      // Index 0 is the create modifier and 1 the stack modifier, as the squad button test sets
      // them.
      s.myModifierHeld = [](int m) { return locModifiers[m]; };
      s.myForeignUnitsSelected = [] { return locForeign; };
      s.myMegaMapOn = [] { return locMegaMapOn; };
      s.myCloseMegaMap = [] { ++locMegaMapCloses; };
      // A negative time stands for no running clock: the value is still written, but the result is
      // false.
      ZAVP_MatchBars::ourServices.myCounter = [](float* aSeconds) {
        *aSeconds = locCounterSeconds;
        return locCounterSeconds >= 0.0f;
      };
      ZAVP_MatchBars::ourServices.myIsSinglePlayer = [] { return locSinglePlayer; };
      ZAVP_MatchBars::ourServices.myGameModeType = [] { return locGameMode; };
      for (const char* p : {"MegaMap", "AssaultBar", "GameEnd", "MissionEnd", "MissionEnd_Objectives"})
        AddEmptyPage(p);
    }
    void TearDown() override
    {
      // The base class destroys the handler first, so the test's services are still in place while
      // it goes.
      CombatGuiTest::TearDown();
      SYP_CombatGuiHandler::ourServices = mySavedServices;
      ZAVP_MatchBars::ourServices = mySavedBars;
    }
    // The combat page with the mega-map widgets, the spectator button and
    // the domination bar as well.
    void AddFullPage()
    {
      AddCombatPage();
      KG_Gui* g = myManager->GetGui(Id("Combat"));
      // Starting at 100 puts these widgets at row 2, column 20 of the grid, clear of the 25 that
      // AddCombatPage placed from 0 to 24. They can all be buttons, because the tests reach them
      // as plain KG_Widget.
      int n = 100;
      for (const char* p : {"myPlate_MegaMapFilterBG", "myPlate_MegaMapFilterBorder", "myButton_MegaMapFilterEnable",
                            "myPlate_MegaMapButtonBG", "myButton_MegaMap", "myButton_SpectatorChangeTeam",
                            "DominationBar"})
        Add<KG_Button>(g, p, n);
    }
    // Hands the event straight to the handler, past the manager. Only the widget's id and the
    // flags are filled in, so nothing depends on where the widget lies or whether it is shown.
    void Press(const std::string& aWidget, uint32_t someFlags = KG_EVENT_BUTTON_PRESSED)
    {
      KG_Event e(myManager.get(), nullptr);
      e.myWidgetId = Id(aWidget);
      e.myFlags = someFlags;
      myHandler->HandleEvent(&e);
    }
    SYP_CombatGuiHandler::Services mySavedServices;
    ZAVP_MatchBars::Services mySavedBars;
  };
}

TEST_F(CombatButtonsTest, SquadButtonClicksSelectFocusAndStoreGroups)
{
  AddFullPage();
  Make();
  ASSERT_TRUE(Open());
  struct Case
  {
    const char* myName;
    std::vector<std::pair<float, std::string>> myClicks;  // time, "L01" left or "R02" right on a squad button
    bool myCreate, myStack, myForeign;
    std::vector<std::string> myExpected;
  };
  // A second press on the same button within 0.5 s focuses, so 0.3 s does and 0.6 s does not.
  // After a focus the next press counts as a first one. Foreign units in the selection switch off
  // both modifiers: with create and stack held the result is a plain select.
  const Case locCases[] = {
    {"double click on one button", {{100.0f, "L01"}, {100.3f, "L01"}}, false, false, false, {"select 1", "focus 1"}},
    {"the window closes after 0.5 s", {{100.0f, "L01"}, {100.6f, "L01"}}, false, false, false, {"select 1", "select 1"}},
    {"two buttons in the window", {{100.0f, "L01"}, {100.2f, "L02"}}, false, false, false, {"select 1", "select 2"}},
    {"a focus closes the window", {{100.0f, "L02"}, {100.1f, "L02"}, {100.2f, "L02"}}, false, false, false,
     {"select 2", "focus 2", "select 2"}},
    {"right press focuses", {{100.0f, "R04"}}, false, false, false, {"focus 4"}},
    {"create modifier stores", {{100.0f, "L02"}}, true, false, false, {"store 2"}},
    {"create modifier with foreign units selects", {{100.0f, "L02"}}, true, true, true, {"select 2"}},
    {"stack modifier adds", {{100.0f, "L01"}}, false, true, false, {"select 1 add"}},
  };
  float locBase = 0.0f;
  for (const Case& c : locCases)
  {
    // Each case well after the last one's double-click window.
    locBase += 10.0f;
    locGroupCalls.clear();
    locModifiers[0] = c.myCreate;
    locModifiers[1] = c.myStack;
    locForeign = c.myForeign;
    for (const auto& click : c.myClicks)
    {
      // The click times are shifted by the case's base: the first case presses at 110.0 and 110.3.
      KI_Time::ourCurrentTime = click.first + locBase;
      // "L01" without its first letter gives Squad01; that letter picks the mouse button.
      const std::string b = "Squad" + click.second.substr(1);
      Press(b, click.second[0] == 'L' ? KG_EVENT_BUTTON_PRESSED : KG_EVENT_BUTTON_PRESSED << 1);
    }
    EXPECT_EQ(locGroupCalls, c.myExpected) << c.myName;
  }
  // A hover sets the squad tool tip with the button's number and highlights its row.
  Press("Squad04", KG_EVENT_HOVER);
  EXPECT_STREQ(myHandler->GetToolTipBox(), "myInformationBoxes.mySelectSquad");
  EXPECT_EQ(myHandler->GetToolTipArgument(), 4);
  // Rows count from 0, so button 4 is row 3, while the tool tip's argument keeps the number 4.
  EXPECT_EQ(myHandler->GetHighlightedSquadRow(), 3);
}

TEST_F(CombatButtonsTest, SquadButtonsShowOnlyFilledGroupsAndFlashRedForASecondWhenHit)
{
  AddFullPage();
  Make();
  ASSERT_TRUE(Open());
  At(100.0f);
  for (int k = 1; k <= 10; ++k)
  {
    const bool locFilled = k == 1 || k == 2 || k == 4;
    EXPECT_EQ(myHandler->GetSquadButton(k - 1)->GetStatus(), locFilled ? 0 : 2) << k;
  }
  EXPECT_EQ(myHandler->GetSquadButton(0)->GetColor(), 0xFFFFFFFFu);
  // The hit is reported in the single update at 100.5 and then cleared. The button must remember
  // it: still red at 101.4, 0.9 s later, and white again at 101.6, after 1.1 s.
  locHitGroups = {2};
  At(100.5f);
  locHitGroups.clear();
  At(101.4f);
  EXPECT_EQ(myHandler->GetSquadButton(1)->GetColor(), 0xFFFF0000u);
  EXPECT_EQ(myHandler->GetSquadButton(0)->GetColor(), 0xFFFFFFFFu);
  At(101.6f);
  EXPECT_EQ(myHandler->GetSquadButton(1)->GetColor(), 0xFFFFFFFFu);
  // Hidden with the mega map on and over the end screens.
  locMegaMapOn = true;
  At(102.0f);
  EXPECT_EQ(myHandler->GetSquadButton(0)->GetStatus(), 2);
  locMegaMapOn = false;
  ASSERT_TRUE(myManager->ActivateGui(Id("GameEnd"), KG_NOTAGUI));
  At(102.1f);
  EXPECT_EQ(myHandler->GetSquadButton(0)->GetStatus(), 2);
  myManager->DeactivateGui(Id("GameEnd"));
  At(102.2f);
  EXPECT_EQ(myHandler->GetSquadButton(0)->GetStatus(), 0);
}

TEST_F(CombatButtonsTest, MegaMapWidgetsFollowTheMegaMapAndTheDominationBarStaysHidden)
{
  AddFullPage();
  Make();
  ASSERT_TRUE(Open());
  const char* const locWidgets[] = {"myPlate_MegaMapFilterBG", "myPlate_MegaMapFilterBorder",
                                    "myButton_MegaMapFilterEnable", "myPlate_MegaMapButtonBG", "myButton_MegaMap"};
  for (bool on : {false, true, false})
  {
    locMegaMapOn = on;
    // The bar is shown by hand in each round, so its hidden state afterwards is the work of the
    // update and not left over from before.
    W("DominationBar")->SetStatus(0);
    At(KI_Time::ourCurrentTime + 0.1f);
    for (const char* w : locWidgets)
      EXPECT_EQ(W(w)->GetStatus(), on ? 0 : 2) << w << " mega map " << on;
    EXPECT_EQ(W("DominationBar")->GetStatus(), 2);
  }
  // The filter button toggles the filter page; the mega-map button closes the map.
  Press("myButton_MegaMapFilterEnable");
  EXPECT_TRUE(myManager->IsGuiActive(Id("MegaMap")));
  Press("myButton_MegaMapFilterEnable");
  EXPECT_FALSE(myManager->IsGuiActive(Id("MegaMap")));
  // The hover goes first to prove that the map closes on a press and not when the pointer merely
  // passes over the button.
  Press("myButton_MegaMap", KG_EVENT_HOVER);
  EXPECT_EQ(locMegaMapCloses, 0);
  Press("myButton_MegaMap");
  EXPECT_EQ(locMegaMapCloses, 1);
}

TEST_F(CombatButtonsTest, TacticalAidsButtonOpensThePageOverTheReinforcementsMenuAndClosesIt)
{
  AddFullPage();
  Make();
  ASSERT_TRUE(Open());
  ASSERT_TRUE(myManager->ActivateGui(Id("Reinforcements_Menu"), KG_NOTAGUI));
  // Events recorded while the pages were opened are dropped, so the count below covers the button
  // alone.
  myGame.ClearCalls();
  Press("myButton_TacticalAids");
  EXPECT_TRUE(myManager->IsGuiActive(Id("TacticalAids")));
  EXPECT_FALSE(myManager->IsGuiActive(Id("Reinforcements_Menu")));
  const std::vector<std::string> locEvents = myGame.CallsOf("PlayerEvent");
  ASSERT_EQ(locEvents.size(), 1u);
  // The space before the 9 matters: without it a last argument of 19 would pass too.
  EXPECT_EQ(locEvents[0].substr(locEvents[0].size() - 2), " 9");
  Press("myButton_TacticalAids");
  EXPECT_FALSE(myManager->IsGuiActive(Id("TacticalAids")));
  // Closing the page sends no second event.
  EXPECT_EQ(myGame.CallsOf("PlayerEvent").size(), 1u);
  // A hover only changes nothing.
  Press("myButton_TacticalAids", KG_EVENT_HOVER);
  EXPECT_FALSE(myManager->IsGuiActive(Id("TacticalAids")));
}

TEST_F(CombatButtonsTest, MatchClockShowsMinutesAndZeroOnlyInMultiplayer)
{
  AddFullPage();
  Make();
  ASSERT_TRUE(Open());
  struct Case
  {
    float mySeconds;
    bool mySingle;
    const char* myText;
  };
  // Seconds are cut, not rounded: 89.7 gives 1:29. Below one second multiplayer shows 0:00 and
  // single player an empty label. Minutes are not padded, and the last case shows that the label
  // is emptied when no clock runs.
  const Case locCases[] = {{89.7f, false, "1:29"}, {61.0f, false, "1:01"}, {1.0f, false, "0:01"},
                           {0.9f, false, "0:00"},  {0.9f, true, ""},      {600.0f, true, "10:00"},
                           {-1.0f, false, ""}};
  for (const Case& c : locCases)
  {
    locCounterSeconds = c.mySeconds;
    locSinglePlayer = c.mySingle;
    At(KI_Time::ourCurrentTime + 0.01f);
    EXPECT_EQ(Text("MapTime"), c.myText) << c.mySeconds << (c.mySingle ? " single" : " multi");
  }
}

TEST_F(CombatButtonsTest, AssaultMatchOpensTheAssaultBarWithTheCombatPageAndClosesIt)
{
  AddFullPage();
  // The mode is set before Open because the assault bar opens along with the combat page.
  locGameMode = 1;
  Make();
  ASSERT_TRUE(Open());
  EXPECT_TRUE(myManager->IsGuiActive(Id("AssaultBar")));
  myManager->DeactivateGui(Id("Combat"));
  EXPECT_FALSE(myManager->IsGuiActive(Id("AssaultBar")));
  // Not in a domination match.
  locGameMode = 0;
  ASSERT_TRUE(Open());
  EXPECT_FALSE(myManager->IsGuiActive(Id("AssaultBar")));
}

TEST_F(CombatButtonsTest, HoveringTheAPLabelsShowsThePenaltyToolTipOnlyWithAPenalty)
{
  AddFullPage();
  Make();
  ASSERT_TRUE(Open());
  SYCO_MissionStats locStats;
  SYCO_MissionInfo locMission{&locStats};
  SYCO_TestPlayer locPlayer{&locMission, 0, nullptr};
  // The player is a local of this test, so the pointer is set back to null at the end, before the
  // object goes out of scope.
  ZAVP_Root::ourPlayer = &locPlayer;
  Press("myText_CurrentAP", KG_EVENT_HOVER);
  EXPECT_STREQ(myHandler->GetToolTipBox(), "");
  locPlayer.SetAPReductionLevel(15, false);
  for (const char* w : {"myText_CurrentAP", "myText_MaxAP"})
  {
    Press(w, KG_EVENT_HOVER);
    EXPECT_STREQ(myHandler->GetToolTipBox(), "myInformationBoxes.myReinforcementPointsPenalty") << w;
  }
  // Another widget leaves it as it was.
  Press("myPlate_PenaltyBG", KG_EVENT_HOVER);
  EXPECT_STREQ(myHandler->GetToolTipBox(), "myInformationBoxes.myReinforcementPointsPenalty");
  ZAVP_Root::ourPlayer = nullptr;
}

TEST_F(CombatButtonsTest, SpectatorButtonShowsOnlyForASpectatorWithReinforcementsHiddenInMultiplayer)
{
  AddFullPage();
  Make();
  ASSERT_TRUE(Open());
  SYCO_MissionStats locStats;
  SYCO_MissionInfo locMission{&locStats};
  SYCO_TestPlayer locPlayer{&locMission, 0, nullptr};
  ZAVP_Root::ourPlayer = &locPlayer;
  struct Case
  {
    bool mySpectator, mySingle;
    // The button needs three things at once: a spectator, multiplayer and core system 1 in state
    // 2. The first row has them all, and each other row lacks one.
    int myState, myStatus;
  } const locCases[] = {{true, false, 2, 0}, {true, false, 1, 2}, {true, false, 0, 2},
                        {false, false, 2, 2}, {true, true, 2, 2}};
  for (const Case& c : locCases)
  {
    locPlayer.SetSpectator(c.mySpectator);
    ASSERT_EQ(locPlayer.IsSpectator(), c.mySpectator);
    myGame.SetSinglePlayer(c.mySingle);
    myHandler->SetCoreSystemState(1, c.myState);
    At(KI_Time::ourCurrentTime + 0.1f);
    EXPECT_EQ(W("myButton_SpectatorChangeTeam")->GetStatus(), c.myStatus)
      << c.mySpectator << " " << c.mySingle << " " << c.myState;
  }
  // A press on it asks for the team selection.
  SYP_UIHandler locUI;
  ZAVP_Root::ourUIHandler = &locUI;
  // This button reacts to the value-changed flag, unlike the squad buttons, which take a press.
  Press("myButton_SpectatorChangeTeam", KG_EVENT_VALUE_CHANGED);
  EXPECT_EQ(locUI.GetGuiSwitch(), SYP_UIHandler::SWITCHTOGUI_SELECTTEAM);
  ZAVP_Root::ourUIHandler = nullptr;
  ZAVP_Root::ourPlayer = nullptr;
}

namespace
{
  // Slot 0 the local player and slot 1 a team mate, both with voice; the
  // selection's squads are owned by the listed slots.
  struct VoiceWorld
  {
    // Static data, because the links take plain functions, which have no object to look into.
    static inline SYCO_PlayerInfo ourRecords[2];
    static inline std::vector<int> ourOwners;
    static inline std::map<int, bool> ourTalkTargets;
    static inline int ourGameModeState = 0;
    static bool Connected() { return true; }
    static bool Get(int aVoiceId, int) { return ourTalkTargets[aVoiceId]; }
    static bool Set(int aVoiceId, int aSetting, bool aValue)
    {
      // Other settings are accepted with true but not stored, so the map holds talk targets alone.
      if (aSetting == ZAVP_VoipClient::SETTING_TALK_TARGET)
        ourTalkTargets[aVoiceId] = aValue;
      return true;
    }
    static bool Silent() { return true; }
    static const SYCO_PlayerInfo* Record(int aSlot) { return aSlot >= 0 && aSlot < 2 ? &ourRecords[aSlot] : nullptr; }
    static int Local() { return 0; }
    // Slot 1 gets the voice id 11. The ids start at 10 so that they cannot be mistaken for slots,
    // and 0 is the answer for a slot that does not exist.
    static int VoiceId(int aSlot) { return aSlot >= 0 && aSlot < 2 ? 10 + aSlot : 0; }
    // Writes at most aMax owners and returns how many were written, so a longer list is cut and
    // the buffer is not overrun.
    static int Owners(int* someSlotsOut, int aMax)
    {
      int n = 0;
      for (int o : ourOwners)
        if (n < aMax)
          someSlotsOut[n++] = o;
      return n;
    }
  };
  class MatchStateLink : public ZAVP_MenuLink
  {
  public:
    int GetGameModeState() const override { return VoiceWorld::ourGameModeState; }
  };
}

TEST_F(CombatGuiTest, TheVoiceTargetFollowsTheSelectedTeamMateUntilTheMatchIsOver)
{
  // All of these links are statics. They are kept here and put back after the inner block, when
  // the objects that use them are gone.
  const ZAVP_GameEventsHandler::VoiceLink locOldLink = ZAVP_GameEventsHandler::ourVoiceLink;
  const ZAVP_VoipClient::SlotSource locOldSlots = ZAVP_VoipClient::ourSlotSource;
  int (*locOldOwners)(int*, int) = ZAVP_GameEventsHandler::ourSelectedSquadOwners;
  ZAVP_GameEventsHandler* locOldEvents = ZAVP_GameEventsHandler::ourLocalHandler;
  ZAVP_GameEventsHandler::ourVoiceLink = {&VoiceWorld::Connected, &VoiceWorld::Get, &VoiceWorld::Set,
                                          &VoiceWorld::Silent};
  ZAVP_VoipClient::ourSlotSource = {&VoiceWorld::Record, &VoiceWorld::Local, &VoiceWorld::VoiceId};
  ZAVP_GameEventsHandler::ourSelectedSquadOwners = &VoiceWorld::Owners;
  for (SYCO_PlayerInfo& r : VoiceWorld::ourRecords)
  {
    r.SetTeam(1);
    r.mySecondFlag = 1;
  }
  VoiceWorld::ourTalkTargets.clear();
  VoiceWorld::ourGameModeState = 0;
  MatchStateLink locLink;
  ZAVP_MenuLink::Set(&locLink);
  {
    AddEmptyPage("GameEvents");
    ZAVP_GameEventsHandler locEvents(myManager.get(), "GameEvents", nullptr, 0);
    ZAVP_GameEventsHandler::ourLocalHandler = &locEvents;
    SYP_UnitSelection locSelection;
    AddCombatPage();
    Make();
    // The selection is handed over before the page opens, since opening is what starts the
    // observing.
    myHandler->SetSelection(&locSelection);
    // Not observing before the page opens.
    VoiceWorld::ourOwners = {1};
    locSelection.UpdateObservers();
    EXPECT_EQ(locEvents.GetVoiceTarget(), 0u);
    ASSERT_TRUE(Open());
    locSelection.UpdateObservers();
    EXPECT_EQ(locEvents.GetVoiceTarget(), 11u) << "the team mate's units are selected";
    EXPECT_TRUE(VoiceWorld::ourTalkTargets[11]);
    // The match is over: the target is released.
    VoiceWorld::ourGameModeState = 2;
    locSelection.UpdateObservers();
    EXPECT_EQ(locEvents.GetVoiceTarget(), 0u);
    EXPECT_FALSE(VoiceWorld::ourTalkTargets[11]);
    // A closed page no longer follows the selection.
    VoiceWorld::ourGameModeState = 0;
    myManager->DeactivateGui(Id("Combat"));
    locSelection.UpdateObservers();
    EXPECT_EQ(locEvents.GetVoiceTarget(), 0u);
    // The handler knows the selection and the local events handler, which both end with this
    // block, so it goes first.
    myHandler.reset();
    ZAVP_GameEventsHandler::ourLocalHandler = locOldEvents;
  }
  ZAVP_MenuLink::Set(nullptr);
  ZAVP_GameEventsHandler::ourVoiceLink = locOldLink;
  ZAVP_VoipClient::ourSlotSource = locOldSlots;
  ZAVP_GameEventsHandler::ourSelectedSquadOwners = locOldOwners;
}

TEST_F(CombatButtonsTest, AReloadPassesTheMovedDominationBarAgain)
{
  SYP_UIHandler locHud;
  SYP_UIHandler* locOld = ZAVP_Root::ourUIHandler;
  // Set before Open, because the page passes the bar's rectangle to the HUD when it opens.
  ZAVP_Root::ourUIHandler = &locHud;
  AddFullPage();
  Make();
  ASSERT_TRUE(Open());
  KG_Widget* b = W("DominationBar");
  ASSERT_NE(b, nullptr);
  EXPECT_FLOAT_EQ(locHud.GetDominationBarRect()[0], b->GetX());
  // Moving the widget does not reach the HUD by itself; OnReload reads the place again. The
  // rectangle is left, top, right and bottom, so the size is added to the new position.
  b->SetPosition(0.25f, 0.5f);
  myHandler->OnReload();
  const float* r = locHud.GetDominationBarRect();
  EXPECT_FLOAT_EQ(r[0], 0.25f);
  EXPECT_FLOAT_EQ(r[1], 0.5f);
  EXPECT_FLOAT_EQ(r[2], 0.25f + b->GetWidth());
  EXPECT_FLOAT_EQ(r[3], 0.5f + b->GetHeight());
  myHandler.reset();
  ZAVP_Root::ourUIHandler = locOld;
}

TEST_F(CombatButtonsTest, TheSquadButtonsToolTipWritesTheSquadNumberIntoItsTexts)
{
  ZavTempDir locDir;
  sycotest::WriteFile(locDir.File("combat_texts.velmtype"),
                      "CLASS Box\n{\n\tLOCTEXT myHeadline\n\tLOCTEXT myDescription\n}\n"
                      "CLASS Boxes\n{\n\tBox mySelectSquad\n\tBox myReinforcementPointsPenalty\n}\n"
                      "CLASS Data\n{\n\tBoxes myInformationBoxes\n}\n");
  // The texts carry %d for the squad number and %% for a percent sign. The expected "100% ready"
  // proves that the description is formatted and not merely searched for %d.
  const std::string locDoc = sycotest::CompileText(
    locDir.Path(), "combat_texts",
    "INCLUDE combat_texts.velmtype\nData myRoot\n{\n\tmyInformationBoxes\n\t{\n\t\tmySelectSquad\n\t\t{\n"
    "\t\t\tmyHeadline \"Squad %d\"\n\t\t\tmyDescription \"Selects group %d (100%% ready)\"\n\t\t}\n"
    "\t\tmyReinforcementPointsPenalty\n\t\t{\n\t\t\tmyHeadline \"Penalty\"\n\t\t}\n\t}\n}\n");
  ASSERT_FALSE(locDoc.empty());
  std::unique_ptr<Zek> locData(Zek::Create(locDoc.c_str(), false));
  ASSERT_NE(locData, nullptr);
  AddFullPage();
  Make();
  myHandler->SetToolTipSources(locData->GetMember("myRoot"), nullptr);
  ASSERT_TRUE(Open());
  KC_Str<KC_LocChar> l[SYP_CombatGuiHandler::MAX_TOOL_TIP_LINES];
  EXPECT_EQ(myHandler->GetToolTipLines(l), 0) << "nothing hovered yet";
  Press("Squad04", KG_EVENT_HOVER);
  // No key bindings here: the two texts only.
  ASSERT_EQ(myHandler->GetToolTipLines(l), 2);
  EXPECT_EQ(Narrow(l[0].GetString()), "Squad 4");
  EXPECT_EQ(Narrow(l[1].GetString()), "Selects group 4 (100% ready)");
  // A number of two digits, on the same array: the lines of the earlier hover must be replaced.
  Press("Squad10", KG_EVENT_HOVER);
  ASSERT_EQ(myHandler->GetToolTipLines(l), 2);
  EXPECT_EQ(Narrow(l[0].GetString()), "Squad 10");

  SYCO_MissionStats locStats;
  SYCO_MissionInfo locMission{&locStats};
  SYCO_TestPlayer locPlayer{&locMission, 0, nullptr};
  ZAVP_Root::ourPlayer = &locPlayer;
  locPlayer.SetAPReductionLevel(15, false);
  Press("myText_CurrentAP", KG_EVENT_HOVER);
  ASSERT_EQ(myHandler->GetToolTipLines(l), 1) << "the penalty box has a headline only";
  EXPECT_EQ(Narrow(l[0].GetString()), "Penalty");
  ZAVP_Root::ourPlayer = nullptr;
}

// The page's objective-arrow plate is the HUD's combat view: its rectangle
// (left, top, left + width, top + height; the page lays out on 1024 x 768)
// once the page is open, the full screen the HUD starts from while there is
// no plate or no page.
TEST_F(CombatGuiTest, TheObjectiveArrowPlateIsTheHudsCombatView)
{
  AddCombatPage();
  Make();
  float v[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  ASSERT_TRUE(Open());
  EXPECT_FALSE(myHandler->GetObjectiveArrowArea(v));
  SYP_CombatGuiHandler::GetCombatViewRect(v);
  EXPECT_EQ(std::vector<float>(v, v + 4), (std::vector<float>{0.0f, 0.0f, 1.0f, 1.0f}));
  // The page is closed so that the next Open looks for its widgets again and finds the plate added
  // in between.
  myManager->DeactivateGui(Id("Combat"));

  KG_Gui* g = myManager->GetGui(Id("Combat"));
  ASSERT_NE(g, nullptr);
  KG_Widget* locPlate = new KG_Widget(g, Id("myPlate_ObjectiveArrowArea"));
  // In page pixels: 128 / 1024 = 0.125 and 48 / 768 = 0.0625 for the left top, (128 + 768) / 1024
  // = 0.875 and (48 + 480) / 768 = 0.6875 for the right bottom.
  locPlate->Init(128.0f, 48.0f, 768.0f, 480.0f, false, nullptr, nullptr, nullptr, false);
  g->AddWidget(locPlate);
  ASSERT_TRUE(Open());
  SYP_CombatGuiHandler::GetCombatViewRect(v);
  EXPECT_FLOAT_EQ(v[0], 0.125f);
  EXPECT_FLOAT_EQ(v[1], 0.0625f);
  EXPECT_FLOAT_EQ(v[2], 0.875f);
  EXPECT_FLOAT_EQ(v[3], 0.6875f);

  // Without the page's handler the view is left as it was.
  myHandler.reset();
  // A fresh array, since v now holds the plate's rectangle and could not show that the call left
  // the full screen alone.
  float w[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  SYP_CombatGuiHandler::GetCombatViewRect(w);
  EXPECT_EQ(std::vector<float>(w, w + 4), (std::vector<float>{0.0f, 0.0f, 1.0f, 1.0f}));
}
