// The agent table: units listed under their ids as the unit table makes and
// removes them, other agents under higher ids, refused ids and positions,
// and ring queries against a brute-force scan.
#include "zavg_agentcontainer.h"

#include "zar_game.h"
#include "zavg_buildingcontainer.h"

#include "sycotest.h"
#include "zar_serverharness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <set>

namespace
{
  // A bare agent for filling the table without a unit behind it. The table hands back the same
  // pointer it was given, so these objects stay owned by the test that declares them.
  struct TestAgent : ZAVG_Agent
  {
    // The number handed to the base is what FindAgentByKind matches. It is separate from
    // GetObjectKind, which stays KIND_PROP whatever number is passed.
    TestAgent(const KC_Vector3f& aPosition, int aKind) : ZAVG_Agent(aKind), myPosition(aPosition) {}
    int GetObjectKind() const override { return KIND_PROP; }
    float GetRadius() const override { return 1.0f; }
    KC_Vector3f GetPosition() const override { return myPosition; }
    KC_Vector3f myPosition;
  };

  // Differs from TestAgent only in its object kind, which is what lets AddBuilding accept it. The
  // number that serves a prop as its kind serves here as the building id.
  struct TestBuilding : TestAgent
  {
    TestBuilding(const KC_Vector3f& aPosition, int aBuildingId) : TestAgent(aPosition, aBuildingId) {}
    int GetObjectKind() const override { return KIND_BUILDING; }
  };
}

TEST(ZavgAgentContainer, UnitsComeAndGoWithTheUnitTable)
{
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(2));
  ASSERT_TRUE(h->IsReady());
  // Building the table with a unit table ties the two together: units made or removed from here on
  // come and go in both.
  ZAVG_AgentContainer a(h->myUnits.get(), KC_Vector2f(0.0f, 0.0f), KC_Vector2f(1536.0f, 1536.0f), 33);
  ZAR_Unit* locTank = a.CreateUnit(h->Creation("tank", 0, 300.0f, 300.0f));
  ASSERT_NE(locTank, nullptr);
  // A squad leader's members are listed as the unit table makes them.
  ZAR_Unit* locLeader = a.CreateUnit(h->Creation("leader", 1, 900.0f, 900.0f));
  ASSERT_NE(locLeader, nullptr);
  // One tank, the leader and the two members made along with it.
  EXPECT_EQ(a.GetCount(), 4);
  EXPECT_EQ(a.GetAgent(locTank->GetId()), locTank);
  EXPECT_EQ(locTank->GetAgentId(), locTank->GetId());
  ZAVG_AgentContainer::AgentList l(8, 8);
  // The centre lies 5 along x from the tank, well within the outer radius of 10, while the squad
  // near (900, 900) is far outside it.
  a.FindAgentsInRing(KC_Vector3f(305.0f, 0.0f, 300.0f), 0.0f, 10.0f, l);
  ASSERT_EQ(l.Count(), 1);
  EXPECT_EQ(l[0], locTank);
  // An id the table holds already cannot be listed again.
  EXPECT_FALSE(a.AddAgent(locTank, locTank->GetId()));
  ASSERT_TRUE(h->myUnits->RemoveUnit(locTank->GetId(), false));
  EXPECT_EQ(a.GetCount(), 3);
  // The list is emptied so that the count below can come from the second query alone and not from
  // the tank found earlier.
  l.RemoveAll();
  a.FindAgentsInRing(KC_Vector3f(305.0f, 0.0f, 300.0f), 0.0f, 10.0f, l);
  EXPECT_EQ(l.Count(), 0);
}

TEST(ZavgAgentContainer, OtherAgentsRefusalsAndKinds)
{
  // With no unit table the container still works, and agents enter it through AddAgent only. The
  // grid runs from 0 to 500 on x and z.
  ZAVG_AgentContainer a(nullptr, KC_Vector2f(0.0f, 0.0f), KC_Vector2f(500.0f, 500.0f), 11);
  TestAgent locDepot(KC_Vector3f(100.0f, 0.0f, 100.0f), 7);
  TestAgent locOther(KC_Vector3f(200.0f, 0.0f, 100.0f), 7);
  // Comparisons with a NaN are false, so a bounds check that only asks whether x is too small or
  // too large would let this position through.
  TestAgent locLost(KC_Vector3f(std::nanf(""), 0.0f, 100.0f), 3);
  TestAgent locFar(KC_Vector3f(900.0f, 0.0f, 100.0f), 3);
  // The higher id goes in first, so the kind lookup below can tell order by id from order of
  // insertion.
  EXPECT_TRUE(a.AddAgent(&locOther, 900));
  EXPECT_TRUE(a.AddAgent(&locDepot, 600));
  const struct
  {
    const char* myWhat;
    ZAVG_Agent* myAgent;
    unsigned myId;
  } locRefused[] = {
    {"no agent", nullptr, 700}, {"the id of none", &locFar, 0xFFFF}, {"a taken id", &locFar, 600},
    {"a position that is no number", &locLost, 701}, {"a position off the grid", &locFar, 702},
  };
  for (const auto& c : locRefused)
    EXPECT_FALSE(a.AddAgent(c.myAgent, c.myId)) << c.myWhat;
  // Refused calls leave nothing behind: the count is still 2, and id 600 still answers with its
  // first holder.
  EXPECT_EQ(a.GetCount(), 2);
  EXPECT_EQ(a.GetAgent(600), &locDepot);
  EXPECT_EQ(a.GetAgent(0xFFFF), nullptr);
  EXPECT_EQ(a.GetAgent(3), nullptr);
  // The first of the kind by id.
  EXPECT_EQ(a.FindAgentByKind(7), &locDepot);
  // Both agents of kind 3 were refused, so the kind has no one listed.
  EXPECT_EQ(a.FindAgentByKind(3), nullptr);
  EXPECT_TRUE(a.RemoveAgent(600));
  EXPECT_FALSE(a.RemoveAgent(600));
  EXPECT_FALSE(a.RemoveAgent(0xFFFF));
  // Removal also resets the id stored in the agent itself, not just the table's entry.
  EXPECT_EQ(locDepot.GetAgentId(), ZAVG_Agent::NO_AGENT);
  EXPECT_EQ(a.FindAgentByKind(7), &locOther);
  // locOther was declared after the table and so is destroyed before it. Removing it here leaves
  // the table without a pointer to it by then.
  EXPECT_TRUE(a.RemoveAgent(900));
}

TEST(ZavgAgentContainer, RingQueriesEqualABruteForceScan)
{
  ZAVG_AgentContainer a(nullptr, KC_Vector2f(0.0f, 0.0f), KC_Vector2f(1000.0f, 1000.0f), 21);
  // A fixed seed repeats the same draws on each run, so a failing query number can be reproduced
  // with the same build.
  std::mt19937 r(114);
  std::uniform_real_distribution<float> locPlace(0.0f, 1000.0f);
  std::vector<std::unique_ptr<TestAgent>> locAgents;
  for (int i = 0; i < 400; ++i)
  {
    // Heights are spread from -500 to 500 to show that a ring ignores y. The order in which the
    // three draws are evaluated is up to the compiler, so layouts may differ between compilers.
    // Ids run from 512 to 911, clear of the unit ids.
    locAgents.emplace_back(new TestAgent(KC_Vector3f(locPlace(r), locPlace(r) - 500.0f, locPlace(r)), i % 5));
    ASSERT_TRUE(a.AddAgent(locAgents.back().get(), 512u + (unsigned)i));
  }
  std::uniform_real_distribution<float> locRadius(0.0f, 150.0f);
  for (int q = 0; q < 200; ++q)
  {
    const KC_Vector3f p(locPlace(r), 0.0f, locPlace(r));
    float locInner = locRadius(r), locOuter = locRadius(r);
    // The radii are drawn independently. Unswapped, an inner radius above the outer one would
    // describe an empty ring and test nothing.
    if (locInner > locOuter)
      std::swap(locInner, locOuter);
    ZAVG_AgentContainer::AgentList l(16, 16);
    a.FindAgentsInRing(p, locInner, locOuter, l);
    // Sets make the comparison independent of the order in which the grid yields its agents.
    std::set<const ZAVG_Agent*> locGrid(l.begin(), l.end()), locScan;
    for (const auto& t : locAgents)
    {
      const float dx = t->myPosition.x - p.x, dz = t->myPosition.z - p.z;
      const float d2 = dx * dx + dz * dz;
      // Both edges belong to the ring, and squared distances avoid a root. With radii 30 and 50,
      // an offset of (30, 40) gives 2500, equal to 50 squared, so that agent counts.
      if (d2 >= locInner * locInner && d2 <= locOuter * locOuter)
        locScan.insert(t.get());
    }
    EXPECT_EQ(locGrid, locScan) << "query " << q;
    // A set hides duplicates, so the raw count is compared too: an agent listed twice would make
    // the list longer than the set.
    EXPECT_EQ(l.Count(), (int)locGrid.size()) << "query " << q;
  }
  for (int i = 0; i < 400; ++i)
    EXPECT_TRUE(a.RemoveAgent(512u + (unsigned)i));
}

TEST(ZavgAgentContainer, BuildingsAreFoundByBuildingIdAndByAgentId)
{
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(1));
  ASSERT_TRUE(h->IsReady());
  ZAVG_AgentContainer a(h->myUnits.get(), KC_Vector2f(0.0f, 0.0f), KC_Vector2f(1536.0f, 1536.0f), 33);
  // Building ids 7, 7 and 9 under agent ids 600, 601 and 602; a prop of kind 7.
  TestBuilding locFirst(KC_Vector3f(100, 0, 100), 7), locSecond(KC_Vector3f(200, 0, 100), 7),
    locThird(KC_Vector3f(300, 0, 100), 9);
  TestAgent locProp(KC_Vector3f(400, 0, 100), 7);
  // AddAgent gives each building its agent id, which FindBuildingByAgentId relies on below.
  ASSERT_TRUE(a.AddAgent(&locFirst, 600) && a.AddAgent(&locSecond, 601) && a.AddAgent(&locThird, 602));
  ZAVG_BuildingContainer& b = h->myGame->GetBuildings();
  EXPECT_TRUE(b.AddBuilding(&locFirst));
  // Sharing building id 7 with locFirst is allowed. What is refused below is listing the same
  // object again.
  EXPECT_TRUE(b.AddBuilding(&locSecond));
  EXPECT_TRUE(b.AddBuilding(&locThird));
  EXPECT_FALSE(b.AddBuilding(&locSecond));  // listed once
  EXPECT_FALSE(b.AddBuilding(&locProp));    // no building
  EXPECT_FALSE(b.AddBuilding(nullptr));
  EXPECT_EQ(b.GetCount(), 3);
  // Each number is tried in both lookups to show that the two id ranges do not mix: 7 is found
  // only as a building id, 601 only as an agent id.
  const struct
  {
    int myId;
    ZAVG_Agent* myById;
    ZAVG_Agent* myByAgentId;
  } locCases[] = {
    {7, &locFirst, nullptr},  // the first of two with the id
    {9, &locThird, nullptr},
    {601, nullptr, &locSecond},
    {602, nullptr, &locThird},
    {0, nullptr, nullptr},  // a unit's id finds no building
    {8, nullptr, nullptr},
  };
  for (const auto& c : locCases)
  {
    EXPECT_EQ(b.FindBuildingById(c.myId), c.myById) << c.myId;
    EXPECT_EQ(b.FindBuildingByAgentId((uint16_t)c.myId), c.myByAgentId) << c.myId;
  }
  EXPECT_TRUE(b.RemoveBuilding(&locFirst));
  EXPECT_FALSE(b.RemoveBuilding(&locFirst));
  // With the first holder of id 7 gone, the lookup moves on to the next one.
  EXPECT_EQ(b.FindBuildingById(7), &locSecond);
  // The building container belongs to the harness's game, which outlives these local buildings, so
  // they are taken out before the scope ends.
  b.RemoveBuilding(&locSecond);
  b.RemoveBuilding(&locThird);
  a.RemoveAgent(600);
  a.RemoveAgent(601);
  a.RemoveAgent(602);
}

TEST(ZavgAgentContainer, UnitsMadeStraightThroughTheUnitTableAreAgentsTooAndOnlyUnitsTakeUnitIds)
{
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(2));
  ASSERT_TRUE(h->IsReady());
  // An agent grid over the first third of the ground only.
  ZAVG_AgentContainer a(h->myUnits.get(), KC_Vector2f(0.0f, 0.0f), KC_Vector2f(512.0f, 512.0f), 16);
  ZAR_Unit* locTank = h->myUnits->CreateUnit(h->Creation("tank", 0, 300.0f, 300.0f));
  ASSERT_NE(locTank, nullptr);
  // The unit was made through the unit table alone, yet it is listed, because constructing the
  // agent table attached it.
  EXPECT_EQ(a.GetCount(), 1);
  EXPECT_EQ(locTank->GetAgentId(), locTank->GetId());
  ZAVG_AgentContainer::AgentList l(8, 8);
  a.FindAgentsInRing(KC_Vector3f(305.0f, 0.0f, 300.0f), 0.0f, 10.0f, l);
  ASSERT_EQ(l.Count(), 1);
  EXPECT_EQ(l[0], locTank);
  // Through the agent table, a unit listed already is not listed twice.
  ZAR_Unit* locCrate = a.CreateUnit(h->Creation("crate", 1, 320.0f, 300.0f));
  ASSERT_NE(locCrate, nullptr);
  // The unit table has already listed the crate by the time the agent table's CreateUnit returns,
  // so the count is 2 and not 3.
  EXPECT_EQ(a.GetCount(), 2);

  // Another agent cannot take a unit's id, taken or free; above 511 it can.
  TestAgent locDepot(KC_Vector3f(100.0f, 0.0f, 100.0f), 7);
  sycotest::LogCapture locLog;
  EXPECT_FALSE(a.AddAgent(&locDepot, locTank->GetId()));
  EXPECT_FALSE(a.AddAgent(&locDepot, 400));
  EXPECT_TRUE(a.AddAgent(&locDepot, 512));
  EXPECT_EQ(a.GetAgent(400), nullptr);

  // A unit off the agent grid is not made, and no player hears of it.
  h->myLog.clear();
  // Taken before the attempt, to show that a refused creation leaves the unit table as it was. The
  // crate's 900 is beyond the agent grid's edge at 512.
  const int locUnits = h->myUnits->GetCount();
  EXPECT_EQ(h->myUnits->CreateUnit(h->Creation("crate", 1, 900.0f, 900.0f)), nullptr);
  EXPECT_EQ(locLog.CountErrors("the agent table refused unit"), 1);
  EXPECT_EQ(h->myUnits->GetCount(), locUnits);
  EXPECT_TRUE(h->Receivers("UnitCreate").empty());

  // Removing a unit takes it out of the agent table and leaves the depot.
  ASSERT_TRUE(h->myUnits->RemoveUnit(locTank->GetId(), false));
  EXPECT_EQ(a.GetCount(), 2);
  l.RemoveAll();
  // The radius is 30 this time because the crate at x 320 is 15 from the centre. The tank would be
  // only 5 away if it were still listed.
  a.FindAgentsInRing(KC_Vector3f(305.0f, 0.0f, 300.0f), 0.0f, 30.0f, l);
  ASSERT_EQ(l.Count(), 1);
  EXPECT_EQ(l[0], locCrate);
  EXPECT_EQ(a.GetAgent(512), &locDepot);
  EXPECT_EQ(locLog.CountErrors("which no agent table holds"), 0);
}

TEST(ZavgAgentContainer, AUnitOutlivingItsAgentTableNamesItNoLonger)
{
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(2));
  ASSERT_TRUE(h->IsReady());
  ZAR_Unit* locTank = nullptr;
  {
    ZAVG_AgentContainer a(h->myUnits.get(), KC_Vector2f(0.0f, 0.0f), KC_Vector2f(1536.0f, 1536.0f), 33);
    locTank = a.CreateUnit(h->Creation("tank", 0, 300.0f, 300.0f));
    ASSERT_NE(locTank, nullptr);
  }
  // Destroying the agent table detaches it from the unit table and clears the agent id of the unit
  // that lives on.
  EXPECT_EQ(h->myUnits->GetAgents(), nullptr);
  EXPECT_EQ(locTank->GetAgentId(), ZAVG_Agent::NO_AGENT);
  sycotest::LogCapture locLog;
  // The id is read before the removal, so the lookup afterwards needs nothing from locTank.
  const unsigned locId = locTank->GetId();
  ASSERT_TRUE(h->myUnits->RemoveUnit(locId, false));
  EXPECT_EQ(h->myUnits->GetUnit(locId), nullptr);
  EXPECT_EQ(locLog.CountErrors("which no agent table holds"), 0);
}

TEST(ZavgAgentContainer, TeamsOfAgentsAreFriendsEnemiesOrNeutral)
{
  // Ten players are needed for slot 9, the one used here for team 2, to be filled.
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(10));
  ASSERT_TRUE(h->IsReady());
  // Slot 0 is on team 1, slot 9 on team 2.
  ZAR_Unit* locFirst = h->myUnits->CreateUnit(h->Creation("crate", 0, 100.0f, 100.0f));
  ZAR_Unit* locSecond = h->myUnits->CreateUnit(h->Creation("crate", 9, 200.0f, 100.0f));
  ZAR_Unit* locNeutral = h->myUnits->CreateUnit(h->Creation("crate", 0, 300.0f, 100.0f));
  ASSERT_TRUE(locFirst && locSecond && locNeutral);
  ASSERT_TRUE(locNeutral->SetTeam(0));
  ASSERT_EQ(locFirst->GetTeam(), 1);
  ASSERT_EQ(locSecond->GetTeam(), 2);
  // Team 0 on either side makes a friend, and two different teams other than 0 make enemies. In
  // each row exactly one of the two answers is true.
  const struct
  {
    const ZAR_Unit* myUnit;
    int myTeam;
    bool myFriendly, myEnemy;
  } locTeams[] = {
    {locFirst, 1, true, false},   {locFirst, 2, false, true},   {locFirst, 0, true, false},
    {locNeutral, 2, true, false}, {locNeutral, 0, true, false}, {locSecond, 1, false, true},
  };
  for (const auto& c : locTeams)
  {
    EXPECT_EQ(c.myUnit->IsFriendlyTeam(c.myTeam), c.myFriendly) << c.myUnit->GetTeam() << " " << c.myTeam;
    EXPECT_EQ(c.myUnit->IsEnemyTeam(c.myTeam), c.myEnemy) << c.myUnit->GetTeam() << " " << c.myTeam;
  }
  EXPECT_TRUE(locNeutral->IsNeutral());
  EXPECT_FALSE(locFirst->IsNeutral());
  EXPECT_FALSE(locFirst->IsAlly(*locSecond));
  EXPECT_TRUE(locFirst->IsAlly(*locNeutral));
  EXPECT_TRUE(locSecond->IsAlly(*locNeutral));
  // A player is a friend of its team's agents and of agents of no team.
  EXPECT_TRUE(locFirst->IsFriendlyPlayer(&h->At(1)));
  EXPECT_FALSE(locFirst->IsFriendlyPlayer(&h->At(9)));
  EXPECT_TRUE(locNeutral->IsFriendlyPlayer(&h->At(9)));
  // No player at all counts as friendly.
  EXPECT_TRUE(locFirst->IsFriendlyPlayer(nullptr));
  // So a unit of no team killed by a player books no kill for him.
  locNeutral->Damage(500, &h->At(9), 0, nullptr);
  locSecond->Damage(500, &h->At(1), 0, nullptr);
  ASSERT_TRUE(h->myUnits->RemoveUnit(locNeutral->GetId(), true));
  ASSERT_TRUE(h->myUnits->RemoveUnit(locSecond->GetId(), true));
  // The two kills are checked as a pair: slot 1 gets its kill for the enemy crate, so the 0 for
  // slot 9 is due to the victim having no team.
  EXPECT_EQ(h->Players().GetServerPlayer(9)->GetKills(), 0);
  EXPECT_EQ(h->Players().GetServerPlayer(1)->GetKills(), 1);
}

TEST(ZavgAgentContainer, AnAgentTableOutlivingTheUnitTableKeepsNoneOfItsUnits)
{
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(2));
  ASSERT_TRUE(h->IsReady());
  ZAVG_AgentContainer a(h->myUnits.get(), KC_Vector2f(0.0f, 0.0f), KC_Vector2f(1536.0f, 1536.0f), 33);
  TestAgent locDepot(KC_Vector3f(300.0f, 0.0f, 305.0f), 7);
  ASSERT_TRUE(a.AddAgent(&locDepot, 600));
  ASSERT_NE(a.CreateUnit(h->Creation("tank", 0, 300.0f, 300.0f)), nullptr);
  ASSERT_EQ(a.GetCount(), 2);
  // The game lets go of the unit table before it is destroyed, so it keeps no pointer to it.
  h->myGame->SetUnits(nullptr);
  h->myUnits.reset();
  // Only the depot is left: the ring finds it and no unit, ids below 512 answer none.
  EXPECT_EQ(a.GetCount(), 1);
  ZAVG_AgentContainer::AgentList l(8, 8);
  // The tank stood at the very centre, at distance 0, which an inner radius of 0 includes. It
  // would show up here if its entry had survived, next to the depot 5 away.
  a.FindAgentsInRing(KC_Vector3f(300.0f, 0.0f, 300.0f), 0.0f, 20.0f, l);
  ASSERT_EQ(l.Count(), 1);
  EXPECT_EQ(l[0], &locDepot);
  EXPECT_EQ(a.GetAgent(0), nullptr);
  EXPECT_TRUE(a.RemoveAgent(600));
}
