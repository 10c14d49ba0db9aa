// The HUD controller's groups and orders: group keys pressed together, the
// double press that focuses, matching the selection to a group, transports
// too small or taken, the resupply budget, the payload send that takes every
// limited item or none, and the observers' round.
#include "syp_uihandler_kit.h"
#include "syp_building.h"
#include "syp_buildingcontainer.h"
#include "syp_mover.h"
#include "syp_unitrelation.h"
#include "zavo_buildingtype.h"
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

namespace
{
  struct ResidentPoke : SYP_Unit
  {
    static bool SYP_Unit::*Resident() { return &ResidentPoke::myIsResidentFlag; }
  };
  void Walking(SYP_Unit& aUnit)
  {
    aUnit.SetMover(new SYP_Mover(&aUnit));
    aUnit.*ResidentPoke::Resident() = true;
  }

  // A building type of one squad's room (the type's default).
  class OneSquadHouse : public ZAVO_BuildingType
  {
  public:
    OneSquadHouse() : ZAVO_BuildingType(4711)
    {
      myHealth = 100;
      myHalfExtents = KC_Vector3f(5.0f, 4.0f, 3.0f);
    }
  };
}

// Order mode 10 with infantry sends each squad into the nearest building
// within 85 units that still has room after the dearer squads chose; another
// player's building and one past 85 units are never entered, and the mode
// does not change.
TEST_F(SYP_UIHandlerOrdersTest, InfantryEntersTheNearestBuildingWithRoomTheDearestSquadFirst)
{
  SYCO_UnitType* locRifleman = f.Type("rifleman");
  SYCO_UnitType* locSoldier = f.Type("soldier");
  ASSERT_TRUE(locRifleman && locSoldier);
  locRifleman->SetSinglePlayerRoleCost(500, SYCO_UnitType::REBATE_NORMAL);
  locSoldier->SetSinglePlayerRoleCost(300, SYCO_UnitType::REBATE_NORMAL);
  OneSquadHouse locType;
  SYP_BuildingContainer locBuildings(&f.myBuildingRelations, nullptr, nullptr);
  struct Place
  {
    int myId;
    float myX;
  } locPlaces[] = {{70, 110.0f}, {71, 140.0f}, {72, 101.0f}, {73, 300.0f}};
  for (const Place& p : locPlaces)
  {
    SYP_BuildingContainer::CreationRecord r{&locType, p.myId, "house", KC_Vector3f(p.myX, 0.0f, 100.0f),
                                            KC_Vector3f(0.0f, 0.0f, 0.0f), 1.0f};
    ASSERT_TRUE(locBuildings.CreateBuilding2(r)) << p.myId;
  }
  // House 72, the nearest to both, holds another player's squad.
  ASSERT_NE(f.Make(90, "rifleman", 101.0f, 100.0f, 9, f.OtherInfo(), 2), nullptr);
  const int locResident = 90;
  locBuildings.FindBuilding(72)->AddResidents(&locResident, 1);
  ASSERT_EQ(locBuildings.FindBuilding(72)->GetOwnerInfo(), f.OtherInfo());
  // The cheaper squad is selected first and stands nearer to house 70; the
  // dearer one still takes it, the cheaper goes on to 71.
  SYP_PredefinedSquad* locCheap = Squad(1, "soldier", 2, 105.0f);
  SYP_PredefinedSquad* locDear = Squad(2, "rifleman", 2, 100.0f);
  ASSERT_TRUE(locCheap && locDear);
  // Units that walk and are of the game's (as spawned ones are).
  for (SYP_PredefinedSquad* q : {locCheap, locDear})
    for (int m = 0; m < q->Count(); ++m)
      Walking(*q->GetUnit(m));
  ASSERT_TRUE(mySelection.SelectSquad(locCheap, true, false));
  ASSERT_TRUE(mySelection.SelectSquad(locDear, true, false));
  f.myGame.ClearCalls();
  hud.StartOrderMode(SYP_UIHandler::ORDERMODE_ENTER_BUILDING);
  // Each member of a squad is loaded into the building of its squad's pair
  // (unit index, building id).
  const std::vector<std::string> locWanted = {"ContainerLoad 3 20 70 0 0", "ContainerLoad 3 21 70 0 0",
                                              "ContainerLoad 3 10 71 0 0", "ContainerLoad 3 11 71 0 0"};
  EXPECT_EQ(f.myGame.CallsOf("ContainerLoad"), locWanted);
  EXPECT_EQ(hud.GetOrderMode(), SYP_UIHandler::ORDERMODE_NONE);

  // A squad far from every house finds nothing.
  f.myGame.ClearCalls();
  mySelection.ClearSelection(true);
  SYP_PredefinedSquad* locFar = Squad(3, "rifleman", 1, 600.0f);
  Walking(*locFar->GetLeader());
  ASSERT_TRUE(mySelection.SelectSquad(locFar, true, false));
  hud.EnterNearbyBuildings();
  EXPECT_TRUE(f.myGame.CallsOf("ContainerLoad").empty());
}

// A squad boarding a transport that hides its passengers gives its place in
// the selection to the transport; leaving it while the transport is
// selected gives the squad its place back.
TEST_F(SYP_UIHandlerOrdersTest, TheSelectionFollowsASquadIntoItsTransportAndOutAgain)
{
  SYP_PredefinedSquad* q = Squad(1, "rifleman", 1, 100.0f);
  SYP_PredefinedSquad* t = Squad(2, "jeep", 1, 104.0f);
  ASSERT_TRUE(q && t);
  SYP_Unit* locJeep = t->GetLeader();
  locJeep->SetContainer(new Transport(locJeep, 2, q->GetLeader()->GetContainableType()));
  ASSERT_TRUE(mySelection.SelectSquad(q, true, false));
  f.myUnitRelations.SetUIHandler(&hud);
  f.myUnitRelations.CreateRelation(SYP_UnitRelation::TYPE_TRANSPORT, locJeep, q->GetLeader());
  ASSERT_EQ(mySelection.GetSelection().Count(), 1);
  EXPECT_EQ(mySelection.GetSelection().GetSquad(0), t);
  f.myUnitRelations.DestroyRelations(SYP_UnitRelation::TYPE_TRANSPORT, locJeep, q->GetLeader());
  ASSERT_EQ(mySelection.GetSelection().Count(), 1);
  EXPECT_EQ(mySelection.GetSelection().GetSquad(0), q);
  // Another player's squad boarding leaves the selection alone.
  SYP_PredefinedSquad* o = Squad(3, "rifleman", 1, 102.0f, 100.0f, f.OtherInfo());
  ASSERT_NE(o, nullptr);
  f.myUnitRelations.CreateRelation(SYP_UnitRelation::TYPE_TRANSPORT, locJeep, o->GetLeader());
  ASSERT_EQ(mySelection.GetSelection().Count(), 1);
  EXPECT_EQ(mySelection.GetSelection().GetSquad(0), q);
  f.myUnitRelations.SetUIHandler(nullptr);
}

// The drop zone goes only where the local side may deploy (order cursor 7,
// else 1), and a deployment whose starting position lies outside the side's
// zones opens the mega map's drop-zone placement instead.
TEST_F(SYP_UIHandlerOrdersTest, DropZonesAndDeploymentsKeepToTheLocalSidesZones)
{
  static int ourAnswer = 1;
  SYP_UIHandler::ourServices.myDeploymentZoneAt = [](float anX, float) { return anX < 0.0f ? -1 : anX < 50.0f ? ourAnswer : 0; };
  EXPECT_TRUE(hud.PlaceDropZoneAt(10.0f, 10.0f));
  EXPECT_EQ(hud.GetOrderCursor(), 7);
  EXPECT_FALSE(hud.PlaceDropZoneAt(60.0f, 10.0f));
  EXPECT_EQ(hud.GetOrderCursor(), 1);
  EXPECT_FALSE(hud.PlaceDropZoneAt(-5.0f, 10.0f));
  EXPECT_EQ(hud.GetOrderCursor(), 1);

  hud.AddToPayload(f.Type("jeep"));
  myLink.myStart = KC_Vector3f(60.0f, 0.0f, 10.0f);
  EXPECT_FALSE(hud.DeployOrder());
  EXPECT_TRUE(myLink.myPlacingFlag);
  EXPECT_TRUE(hud.IsMegaMapOpen());
  EXPECT_EQ(hud.GetPayload().Count(), 1);
  EXPECT_TRUE(f.myGame.CallsOf("DeployReinforcements").empty());
  // Inside, or on a map without zones for the side, the deployment goes on.
  myLink.myPlacingFlag = false;
  hud.SetMegaMapOpen(false, false);
  myLink.myStart = KC_Vector3f(-5.0f, 0.0f, 10.0f);
  EXPECT_TRUE(hud.DeployOrder());
  EXPECT_FALSE(myLink.myPlacingFlag);
  EXPECT_EQ(f.myGame.CallsOf("DeployReinforcements").size(), 1u);
  SYP_UIHandler::ourServices.myDeploymentZoneAt = nullptr;
}
