// The HUD controller's groups and orders: group keys pressed together, the
// double press that focuses, matching the selection to a group, transports
// too small or taken, the resupply budget, the payload send that takes every
// limited item or none, and the observers' round.
#include "syp_uihandler_kit.h"
#include "syco_unittype.h"
#include "zav_debugcapture.h"

#include <string>
#include <vector>

using namespace hudtest;

namespace
{
  class SYP_UIHandlerOrdersTest : public HudKit
  {
  };

  class Watcher : public SYP_UIHandler::Observer
  {
  public:
    Watcher(std::vector<int>& aLog, int anId, bool anAnswer) : myLog(aLog), myId(anId), myAnswer(anAnswer) {}
    bool HudChanged() override
    {
      myLog.push_back(myId);
      return myAnswer;
    }

  private:
    std::vector<int>& myLog;
    int myId;
    bool myAnswer;
  };
}

TEST_F(SYP_UIHandlerOrdersTest, GroupKeysPressedTogetherActOnTheFirstOnly)
{
  SYP_PredefinedSquad* a = Squad(1, "rifleman", 1, 100.0f);
  SYP_PredefinedSquad* b = Squad(2, "rifleman", 1, 130.0f);
  ASSERT_TRUE(mySelection.SelectSquad(a, true, false));
  ASSERT_TRUE(mySelection.SelectSquad(b, true, false));
  Hold("CREATE_SQUAD_MODIFIER");
  Press("SELECT_SQUAD_1");
  Press("SELECT_SQUAD_0");
  Frame();
  EXPECT_EQ(hud.GetGroupSize(1), 2);
  EXPECT_EQ(hud.GetGroupSize(2), 0);
  EXPECT_EQ(hud.GetCurrentGroup(), 1);

  // Group 2 holds squad 2 only; both keys again select group 1.
  mySelection.ClearSelection(true);
  ASSERT_TRUE(mySelection.SelectSquad(b, true, false));
  hud.StoreGroup(2);
  mySelection.ClearSelection(true);
  Press("SELECT_SQUAD_0");
  Press("SELECT_SQUAD_1");
  Frame();
  EXPECT_EQ(mySelection.GetSelection().Count(), 2);
  EXPECT_EQ(hud.GetCurrentGroup(), 1);
  // Out of range: nothing.
  hud.StoreGroup(11);
  hud.StoreGroup(0);
  EXPECT_EQ(hud.GetGroupSize(11), 0);
  EXPECT_EQ(hud.GetCurrentGroup(), 1);
}

TEST_F(SYP_UIHandlerOrdersTest, ASecondPressWithinHalfASecondFocusesAndAThirdSelects)
{
  SYP_PredefinedSquad* a = Squad(1, "rifleman", 1, 100.0f);
  ASSERT_TRUE(mySelection.SelectSquad(a, true, false));
  hud.StoreGroup(3);
  mySelection.ClearSelection(true);

  struct Step
  {
    float myTime;
    bool mySelects;
    bool myFocuses;
  };
  // 10.0 selects, 10.4 focuses, 10.6 selects, 11.2 (past 11.1) selects again.
  const Step locSteps[] = {{10.0f, true, false}, {10.4f, false, true}, {10.6f, true, false}, {11.2f, true, false}};
  for (const Step& s : locSteps)
  {
    KI_Time::ourCurrentTime = s.myTime;
    mySelection.ClearSelection(true);
    myLink.myCameraMoves.clear();
    Press("SELECT_SQUAD_2");
    Frame();
    EXPECT_EQ(mySelection.GetSelection().Count(), s.mySelects ? 1 : 0) << s.myTime;
    EXPECT_EQ(myLink.myCameraMoves, s.myFocuses ? std::vector<float>{1.5f} : std::vector<float>{}) << s.myTime;
  }
  // An empty group changes nothing, not even the double-press record.
  KI_Time::ourCurrentTime = 11.3f;
  Press("SELECT_SQUAD_5");
  Frame();
  KI_Time::ourCurrentTime = 11.4f;
  mySelection.ClearSelection(true);
  Press("SELECT_SQUAD_2");
  Frame();
  EXPECT_EQ(myLink.myCameraMoves, std::vector<float>{1.5f});
}

TEST_F(SYP_UIHandlerOrdersTest, TheSelectionMatchesAGroupOfTheSameSquadsInAnyOrder)
{
  SYP_PredefinedSquad* q[4];
  for (int i = 0; i < 4; ++i)
    q[i] = Squad(9 - i, "rifleman", 1, 100.0f + 20.0f * (float)i);
  for (int i : {0, 1, 2})
    ASSERT_TRUE(mySelection.SelectSquad(q[i], true, false));
  hud.StoreGroup(4);
  mySelection.ClearSelection(true);
  for (int i : {2, 0, 1})
    ASSERT_TRUE(mySelection.SelectSquad(q[i], true, false));
  hud.ClearCurrentGroup();
  EXPECT_TRUE(hud.MatchSelectionToGroup());
  EXPECT_EQ(hud.GetCurrentGroup(), 4);
  EXPECT_EQ(hud.FindGroupOfUnit(*q[1]->GetLeader()), 3);
  EXPECT_EQ(hud.FindGroupOfUnit(*q[3]->GetLeader()), -1);
  EXPECT_FALSE(hud.IsUnitInGroup(*q[1]->GetLeader(), 10));

  ASSERT_TRUE(mySelection.SelectSquad(q[3], true, false));
  EXPECT_FALSE(hud.MatchSelectionToGroup());
  // An empty selection matches the first empty group.
  mySelection.ClearSelection(true);
  EXPECT_TRUE(hud.MatchSelectionToGroup());
  EXPECT_EQ(hud.GetCurrentGroup(), 1);
}

TEST_F(SYP_UIHandlerOrdersTest, ASquadEntersOnlyAnEmptyTransportWithASlotForEachMember)
{
  struct Case
  {
    unsigned myCapacity;
    bool myPassengerFlag;
    bool myEnters;
  };
  const Case locCases[] = {{2, false, false}, {3, true, false}, {3, false, true}, {4, false, true}};
  int locId = 1;
  for (const Case& c : locCases)
  {
    const int locSquadId = locId++;
    const int locTransportId = locId++;
    const int locPassengerId = locId++;
    const float x = 100.0f + 50.0f * (float)locSquadId;
    SYP_PredefinedSquad* q = Squad(locSquadId, "rifleman", 3, x);
    SYP_PredefinedSquad* t = Squad(locTransportId, "jeep", 1, x + 40.0f);
    ASSERT_NE(q, nullptr);
    ASSERT_NE(t, nullptr);
    SYP_Unit* locJeep = t->GetLeader();
    auto* locContainer = new Transport(locJeep, c.myCapacity, q->GetLeader()->GetContainableType());
    locJeep->SetContainer(locContainer);
    if (c.myPassengerFlag)
      locContainer->AddOccupant(Squad(locPassengerId, "rifleman", 1, x, 250.0f)->GetLeader());
    mySelection.ClearSelection(true);
    ASSERT_TRUE(mySelection.SelectSquad(q, true, false));
    ASSERT_TRUE(mySelection.SelectSquad(t, true, false));
    f.myGame.ClearCalls();
    hud.StartOrderMode(SYP_UIHandler::ORDERMODE_ENTER_TRANSPORT);
    const std::vector<std::string> locWanted = {"SquadEnterContainer 3 " + std::to_string(locSquadId) + " " +
                                                std::to_string(10 * locTransportId) + " 0"};
    EXPECT_EQ(f.myGame.CallsOf("SquadEnterContainer"), c.myEnters ? locWanted : std::vector<std::string>{})
      << c.myCapacity << " " << c.myPassengerFlag;
  }
}

TEST_F(SYP_UIHandlerOrdersTest, ResupplyTakesTheDearestSquadsThatTheBudgetStillCovers)
{
  // Squads of two soldiers that lost one each; costs 60, 50, 30 (listed in
  // another order), budget 100: 60 < 100, then 50 >= 40, then 30 < 40.
  const int locCosts[] = {50, 30, 60};
  for (int i = 0; i < 3; ++i)
  {
    SYP_PredefinedSquad* q = Squad(i + 1, "soldier", 2, 100.0f + 30.0f * (float)i);
    ASSERT_NE(q, nullptr);
    q->RemoveIndex(1);
    myLink.myCosts[i + 1] = locCosts[i];
    ASSERT_TRUE(mySelection.SelectSquad(q, true, false));
  }
  // A full squad is left out whatever it would cost.
  SYP_PredefinedSquad* locFull = Squad(4, "soldier", 2, 250.0f);
  myLink.myCosts[4] = 1;
  ASSERT_TRUE(mySelection.SelectSquad(locFull, true, false));
  myLink.myActionPoints = 100;
  Press("RESUPPLY_SQUAD");
  Frame();
  EXPECT_EQ(myLink.myResupplied, (std::vector<int>{30, 20}));

  // A budget equal to a cost does not cover it.
  myLink.myResupplied.clear();
  myLink.myActionPoints = 60;
  hud.ResupplySquads();
  EXPECT_EQ(myLink.myResupplied, (std::vector<int>{10}));
}

TEST_F(SYP_UIHandlerOrdersTest, APayloadIsSentWholeOrNotAtAllAndARefusalKeepsEveryStock)
{
  SYCO_UnitType* locRifleman = f.Type("rifleman");
  SYCO_UnitType* locTank = f.Type("tank");
  SYCO_UnitType* locJeep = f.Type("jeep");
  ASSERT_TRUE(locRifleman && locTank && locJeep);
  locRifleman->SetSinglePlayerRoleCost(100, SYCO_UnitType::REBATE_LIMITED);
  locTank->SetSinglePlayerRoleCost(300, SYCO_UnitType::REBATE_LIMITED);
  auto locStock = [&]() { return std::vector<int>{locRifleman->GetLimitedPurchasesLeft(), locTank->GetLimitedPurchasesLeft()}; };
  auto locSet = [&](int aRifleman, int aTank) {
    locRifleman->AddLimitedPurchases(aRifleman - locRifleman->GetLimitedPurchasesLeft());
    locTank->AddLimitedPurchases(aTank - locTank->GetLimitedPurchasesLeft());
  };
  auto locPayload = [&](std::vector<SYCO_UnitType*> someTypes) {
    hud.GetPayload().RemoveAll();
    for (SYCO_UnitType* t : someTypes)
      hud.GetPayload().Add(t);
  };
  const KC_Vector3f locPoint(10.0f, 0.0f, 10.0f);
  ZavDebugCapture locLog;

  struct Case
  {
    std::vector<SYCO_UnitType*> myPayload;
    int myRifleman, myTank;
    bool myGameAccepts;
  };
  const std::vector<Case> locRefused = {
    {{locRifleman, locJeep, locTank}, 1, 0, true},   // the later limited type has none left
    {{locRifleman, locRifleman}, 1, 5, true},        // two of a type with one left
    {{locTank, locRifleman, locJeep}, 2, 2, false},  // the game refuses the payload
  };
  for (const Case& c : locRefused)
  {
    locSet(c.myRifleman, c.myTank);
    locPayload(c.myPayload);
    f.myGame.ClearCalls();
    if (!c.myGameAccepts)
      f.myGame.Script("PlaceReinforcementOrder", {false});
    EXPECT_FALSE(hud.ConfigureAndSendSpawnerToLandingZone(locPoint));
    EXPECT_EQ(locStock(), (std::vector<int>{c.myRifleman, c.myTank}));
    EXPECT_EQ(hud.GetPayload().Count(), (int)c.myPayload.size());
    EXPECT_EQ(hud.GetSentPayload().Count(), 0);
    EXPECT_EQ(hud.GetGuiSwitch(), SYP_UIHandler::SWITCHTOGUI_NONE);
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(f.myGame.CallsOf("PlaceReinforcementOrder").size(), c.myGameAccepts ? 0u : 1u);
  }
  EXPECT_EQ(locLog.CountErrors("Trying to purchase invalid limited unit"), 2);
  EXPECT_EQ(locLog.CountErrors("Failed to set payload"), 1);

  locSet(2, 1);
  locPayload({locRifleman, locJeep, locTank, locRifleman});
  f.myGame.ClearCalls();
  EXPECT_TRUE(hud.ConfigureAndSendSpawnerToLandingZone(locPoint));
  EXPECT_EQ(locStock(), (std::vector<int>{0, 0}));
  EXPECT_EQ(hud.GetPayload().Count(), 0);
  ASSERT_EQ(hud.GetSentPayload().Count(), 4);
  EXPECT_EQ(hud.GetSentPayload()[1], locJeep);
  EXPECT_EQ(hud.GetGuiSwitch(), SYP_UIHandler::SWITCHTOGUI_CLOSEREINFORCEMENTS);
  EXPECT_EQ(Events(), std::vector<std::string>{"PlayerEvent 3 4"});

  // No spawning now, or nothing chosen: nothing happens.
  locPayload({locJeep});
  myLink.myCanSpawnFlag = false;
  EXPECT_FALSE(hud.ConfigureAndSendSpawnerToLandingZone(locPoint));
  myLink.myCanSpawnFlag = true;
  locPayload({});
  EXPECT_FALSE(hud.ConfigureAndSendSpawnerToLandingZone(locPoint));
}

TEST_F(SYP_UIHandlerOrdersTest, ObserversAreToldInOrderAndTheFirstFailureStopsTheRound)
{
  std::vector<int> locLog;
  Watcher a(locLog, 1, true), b(locLog, 2, false), c(locLog, 3, true);
  hud.AddObserver(&a);
  hud.AddObserver(&b);
  hud.AddObserver(&c);
  ZavDebugCapture locCapture;
  EXPECT_FALSE(hud.UpdateObservers());
  EXPECT_EQ(locLog, (std::vector<int>{1, 2}));
  EXPECT_EQ(locCapture.CountErrors("SY_UIHandler::UpdateObservers failed."), 1);
  hud.RemoveObserver(&b);
  locLog.clear();
  EXPECT_TRUE(hud.UpdateObservers());
  EXPECT_EQ(locLog, (std::vector<int>{1, 3}));
}

TEST_F(SYP_UIHandlerOrdersTest, FormationsPostTheirMessageAndTheThirdStaysSilent)
{
  SYP_PredefinedSquad* a = Squad(1, "rifleman", 1, 100.0f);
  ASSERT_TRUE(mySelection.SelectSquad(a, true, false));
  hud.StoreGroup(2);
  hud.SetFormation(2);
  EXPECT_EQ(hud.GetScreenMessages().Count(), 0);
  EXPECT_EQ(mySelection.GetFormationType(), 2);
  // The cycling key leaves the third value alone.
  Press("CYCLE_FORMATION");
  Frame();
  EXPECT_EQ(mySelection.GetFormationType(), 2);
  hud.SetFormation(0);
  Press("CYCLE_FORMATION");
  Frame();
  EXPECT_EQ(mySelection.GetFormationType(), 1);
  EXPECT_EQ(mySelection.GetStoredSelection(1).myFormation, 1);
  ASSERT_EQ(hud.GetScreenMessages().Count(), 2);
  EXPECT_TRUE(hud.GetScreenMessages()[0].myText == u"myTUIText.myBoxFormation");
  EXPECT_TRUE(hud.GetScreenMessages()[1].myText == u"myTUIText.myLineFormation");
  EXPECT_EQ(hud.GetScreenMessages()[1].myType, 1);
  EXPECT_EQ(hud.GetScreenMessages()[1].mySeconds, 10.0f);
}

TEST_F(SYP_UIHandlerOrdersTest, AGroupIsHitWhenAMemberOfItsSquadsWasHit)
{
  SYP_PredefinedSquad* a = Squad(1, "rifleman", 2, 100.0f);
  SYP_PredefinedSquad* b = Squad(2, "rifleman", 1, 150.0f);
  ASSERT_TRUE(mySelection.SelectSquad(a, true, false));
  ASSERT_TRUE(mySelection.SelectSquad(b, true, false));
  hud.StoreGroup(5);
  EXPECT_FALSE(hud.IsGroupHit(5));
  b->GetUnit(0)->SetHealth(20, 0, false);
  EXPECT_TRUE(b->GetUnit(0)->WasHit());
  EXPECT_TRUE(hud.IsGroupHit(5));
  EXPECT_FALSE(hud.IsGroupHit(6));
  EXPECT_FALSE(hud.IsGroupHit(0));
  EXPECT_FALSE(hud.IsGroupHit(11));
}

TEST_F(SYP_UIHandlerOrdersTest, ASquadGoingIntoABuildingLeavesTheSelectionAndTheLastSelectsTheBuilding)
{
  SYP_PredefinedSquad* a = Squad(1, "rifleman", 1, 100.0f);
  SYP_PredefinedSquad* b = Squad(2, "rifleman", 1, 150.0f);
  ASSERT_TRUE(mySelection.SelectSquad(a, true, false));
  ASSERT_TRUE(mySelection.SelectSquad(b, true, false));
  SYP_Building* locBuilding = reinterpret_cast<SYP_Building*>(&myLink);  // only compared, never used
  hud.DeselectSquadForBuilding(*a->GetLeader(), locBuilding);
  EXPECT_EQ(mySelection.GetSelection().Count(), 1);
  EXPECT_EQ(hud.GetSelectedBuilding(), nullptr);
  hud.DeselectSquadForBuilding(*b->GetLeader(), locBuilding);
  EXPECT_EQ(mySelection.GetSelection().Count(), 0);
  EXPECT_EQ(hud.GetSelectedBuilding(), locBuilding);
  // An empty selection stays empty and the building is not chosen again.
  hud.SetSelectedBuilding(nullptr);
  hud.DeselectSquadForBuilding(*b->GetLeader(), locBuilding);
  EXPECT_EQ(hud.GetSelectedBuilding(), nullptr);
}

TEST_F(SYP_UIHandlerOrdersTest, UnloadSendsEveryContainerAndUsesTheQueueFlagOnce)
{
  SYP_PredefinedSquad* t = Squad(1, "jeep", 2, 100.0f);
  ASSERT_NE(t, nullptr);
  t->GetUnit(0)->SetContainer(new Transport(t->GetUnit(0), 4, 1));
  t->GetUnit(1)->SetContainer(new Transport(t->GetUnit(1), 4, 1));
  ASSERT_TRUE(mySelection.SelectSquad(t, true, false));
  f.myGame.ClearCalls();
  hud.SetQueueOrders(true);
  hud.UnloadSelection();
  EXPECT_EQ(f.myGame.CallsOf("ContainerUnloadAll"),
            (std::vector<std::string>{"ContainerUnloadAll 3 10 1", "ContainerUnloadAll 3 11 1"}));
  EXPECT_FALSE(hud.GetQueueOrders());
  hud.UnloadSelection();
  EXPECT_EQ(f.myGame.CallsOf("ContainerUnloadAll").size(), 4u);
  EXPECT_EQ(f.myGame.CallsOf("ContainerUnloadAll").back(), "ContainerUnloadAll 3 11 0");
}
