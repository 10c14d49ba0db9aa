// How the platoon moves units in the arena: the slot grid of a movement
// group, a walled target, the map's low edge, squads in blocks of their own,
// facing orders, walking against riding, a transport from boarding to
// setting down, a transport aborted by damage, the circling offsets and the
// escort point by the map's edge (against numpy).
#include "sy_cai_platoon.h"

#include "sy_cai_platoonarena.h"
#include "sy_cai_unitfixture.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace
{
  struct MoveFixture : SY_CAI_UnitFixture
  {
    MoveFixture() : myArena(&myData), myPlatoon(nullptr, &myWrapper)
    {
      // The ride test works out its times from the speeds 3 and 10. The truck gets no maximum
      // health here, so the tests on damage set their own.
      myTypes.GetType(TYPE_RIFLES)->mySpeed = 3;
      myTypes.GetType(TYPE_RIFLES)->myCategory = 0;
      myTypes.GetType(TYPE_TANK)->mySpeed = 5;
      myTypes.GetType(TYPE_TANK)->myCategory = 1;
      myTypes.GetType(TYPE_TANK)->myMaxHealth = 100;
      myTypes.GetType(TYPE_TRUCK)->mySpeed = 10;
      myTypes.GetType(TYPE_TRUCK)->myCategory = 2;
      myWorld.myTerrainId = 1;
      myPlatoon.myCommanderAiData = &myData;
      myPlatoon.SetGame(&myArena);
    }
    SY_CAI_GameUnit* Own(int anId, int aType, int aSquad, float anX, float aZ, int aHealth = 100)
    {
      // Units enter the platoon in the order of these calls, and tests rely on it: myUnits[1] is
      // the second unit made. Position and terrain are set before the unit is registered.
      SY_CAI_GameUnit* u = Add(anId, aType, 1, 1, aSquad, false, aHealth);
      u->SetPosition(KC_Vector3f(anX, 0, aZ));
      u->UpdateTerrainId();
      myData.RegisterUnit(u, SY_CAI_CommanderAI_Data::STANDING_OWN);
      myPlatoon.AddUnit(u);
      return u;
    }
    // Platoon update and transport step, then the arena's step.
    void Tick(float aSeconds = 1.0f)
    {
      // The order matters: the unit lists are brought up to date, the transport step works on
      // them, and only then does the arena move units and advance its clock. What a tick orders is
      // thus carried out from that same tick on.
      myPlatoon.UpdateUnits();
      myPlatoon.UpdateTransportRelations();
      myArena.Step(aSeconds, myPlatoon.myUnits);
    }

    SY_CAI_PlatoonArena myArena;
    SY_CAI_Platoon myPlatoon;
  };

  std::string Script(const char* aName)
  {
    // The script is looked for in the directory of this source file.
    const std::string locHere = ZAV_SOURCE_FILE;
    return locHere.substr(0, locHere.find_last_of('/')) + "/" + aName;
  }
}

TEST(SY_CAI_PlatoonMoves, FourUnitsTakeTheSlotsInGridOrder)
{
  MoveFixture f;
  // The platoon stands south of the target (smaller z), so it travels along
  // +z: the side step C is (-10, 0, 0), the row step D is (0, 0, 10).
  f.Own(1, f.TYPE_TANK, 1, 500, 400);
  // The x values 500, 510, 490 and 500 average 500, so the middle of the platoon lies exactly
  // south of the target and the grid is not turned.
  f.Own(2, f.TYPE_TANK, 2, 510, 400);
  f.Own(3, f.TYPE_TANK, 3, 490, 400);
  f.Own(4, f.TYPE_TANK, 4, 500, 400);
  const KC_Vector3f p(500, 0, 500);
  f.myPlatoon.MoveUnitGroup(p, f.myPlatoon.myUnitsToCommand);
  // With the target p the slots are p, p + C, p - D and p + C - D: the second row lies behind the
  // first. Slots go by place in the list and not by distance, so unit 3, standing at x 490, gets
  // (500, 490) while unit 2 crosses over to x 490.
  const float locExpected[4][2] = {{500, 500}, {490, 500}, {500, 490}, {490, 490}};
  for (int i = 0; i < 4; ++i)
  {
    const KC_Vector3f& d = f.myPlatoon.myUnitsToCommand[i]->GetMoveTarget();
    EXPECT_FLOAT_EQ(d.x, locExpected[i][0]) << i;
    EXPECT_FLOAT_EQ(d.z, locExpected[i][1]) << i;
    // The target was given with y 0, so the height was filled in on the way.
    EXPECT_FLOAT_EQ(d.y, 7.0f) << i;
  }
  ASSERT_EQ(f.myArena.myGroupOrders.size(), 1u);
  const SY_CAI_PlatoonArena::GroupOrder& o = f.myArena.myGroupOrders[0];
  EXPECT_EQ(o.myUnitIds, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_FLOAT_EQ(o.myDestinations[3].x, 490);
  // The arena's clock stands at 0, so the order starts at 2.375 s. A group move carries a start
  // time and the heading -1, while a facing order outside single player carries a heading and the
  // start time -1.
  EXPECT_FLOAT_EQ(o.myStartTime, 4.75f * 0.5f);
  EXPECT_EQ(o.myHeading, -1.0f);
  // The units drive there at their type's speed.
  for (int t = 0; t < 40; ++t)
    f.myArena.Step(1, f.myPlatoon.myUnits);
  EXPECT_FLOAT_EQ(f.myPlatoon.myUnitsToCommand[3]->GetPosition().z, 490);
}

TEST(SY_CAI_PlatoonMoves, AWalledTargetEndsAfterFiftyRoundsAndTheLowEdgeIsNeverTaken)
{
  MoveFixture f;
  f.Own(1, f.TYPE_TANK, 1, 500, 300);
  f.Own(2, f.TYPE_TANK, 2, 500, 300);
  f.Own(3, f.TYPE_TANK, 3, 500, 300);
  // Reaches from z 380 to 700 and from x 300 to 700. The target is 120 or more away from its
  // edges, while the units stand outside at z 300.
  f.myArena.myBlocked.push_back({300, 380, 700, 700});
  const KC_Vector3f p(500, 0, 500);
  f.myPlatoon.MoveUnitGroup(p, f.myPlatoon.myUnitsToCommand);
  // With no open slot found, the search has to give up, and the units get the target itself
  // instead of a slot or nothing.
  for (SY_CAI_GameUnit* u : f.myPlatoon.myUnitsToCommand)
    EXPECT_EQ(u->GetMoveTarget(), p);
  // A grid at the map's low edge: no slot with x at or below 0.
  f.myArena.myBlocked.clear();
  // The playable area is stretched below 0 so that the arena accepts negative places. Only the
  // platoon's own check can then keep the slots above 0.
  f.myArena.myPlayable = {-500, -500, 1536, 1536};
  // Five from the edge, which is less than the slot spacing of 10, so the grid reaches past 0.
  const KC_Vector3f q(5, 0, 500);
  f.myPlatoon.MoveUnitGroup(q, f.myPlatoon.myUnitsToCommand);
  for (SY_CAI_GameUnit* u : f.myPlatoon.myUnitsToCommand)
  {
    EXPECT_GT(u->GetMoveTarget().x, 0.0f);
    EXPECT_GT(u->GetMoveTarget().z, 0.0f);
  }
}

TEST(SY_CAI_PlatoonMoves, SquadsFormBlocksOfTheirOwnAndLoneUnitsOneGroup)
{
  MoveFixture f;
  f.Own(1, f.TYPE_TANK, 1, 500, 400);
  f.Own(2, f.TYPE_TANK, 1, 505, 400);
  f.Own(3, f.TYPE_TANK, 1, 510, 400);
  f.Own(4, f.TYPE_TANK, 2, 495, 400);
  f.Own(5, f.TYPE_TANK, 2, 490, 400);
  f.Own(6, f.TYPE_TANK, 2, 485, 400);
  // Six tanks but two entries: the list of units to command holds one unit for each squad.
  ASSERT_EQ(f.myPlatoon.myUnitsToCommand.Count(), 2);
  f.myPlatoon.MoveUnitsTo(f.myPlatoon.myUnitsToCommand, KC_Vector3f(500, 0, 600));
  // Squads of several units are moved without a group order, so their targets are read from the
  // units below.
  EXPECT_EQ(f.myArena.myGroupOrders.size(), 0u);
  // Each squad's block at spacing 5 around the target.
  for (SY_CAI_GameUnit* u : f.myPlatoon.myUnits)
  {
    // Three units at spacing 5 need at most one step to each side or back. Both squads share the
    // target, so their blocks may overlap.
    const KC_Vector3f& d = u->GetMoveTarget();
    EXPECT_LE(std::fabs(d.x - 500), 5.0f) << u->GetId();
    EXPECT_LE(std::fabs(d.z - 600), 5.0f) << u->GetId();
  }
  // A lone tank and lone infantry: the tank goes in a group order, the
  // infantry on its own (a group of one).
  MoveFixture g;
  g.Own(1, g.TYPE_TANK, 1, 500, 400);
  g.Own(2, g.TYPE_RIFLES, 2, 505, 400);
  g.myPlatoon.MoveUnitsTo(g.myPlatoon.myUnitsToCommand, KC_Vector3f(500, 0, 430));
  ASSERT_EQ(g.myArena.myGroupOrders.size(), 2u);
  // The infantry's order comes first although the tank was added first.
  EXPECT_EQ(g.myArena.myGroupOrders[0].myUnitIds, (std::vector<int>{2}));
  EXPECT_EQ(g.myArena.myGroupOrders[1].myUnitIds, (std::vector<int>{1}));
}

TEST(SY_CAI_PlatoonMoves, FacingOrdersTurnTheSquadInPlace)
{
  MoveFixture f;
  SY_CAI_GameUnit* u = f.Own(1, f.TYPE_TANK, 1, 500, 500);
  f.Own(2, f.TYPE_TANK, 1, 505, 500);
  struct Case
  {
    KC_Vector3f myTarget;
    float myHeading;
  } locCases[] = {
    {{400, 0, 500}, 3.0f * 3.14159265f / 2.0f},
    {{500, 0, 400}, 3.14159265f},
    {{500, 0, 600}, 0.0f},
    {{600, 0, 500}, 3.14159265f / 2.0f},
  };
  for (const Case& c : locCases)
  {
    // Emptied for each case, so that entry 0 is the order just given.
    f.myArena.myGroupOrders.clear();
    f.myPlatoon.FaceSquadTowards(c.myTarget, u);
    ASSERT_EQ(f.myArena.myGroupOrders.size(), 1u);
    const SY_CAI_PlatoonArena::GroupOrder& o = f.myArena.myGroupOrders[0];
    EXPECT_NEAR(o.myHeading, c.myHeading, 1e-5f);
    EXPECT_EQ(o.myStartTime, -1.0f);
    // The order was given through unit 1 alone but covers its whole squad.
    EXPECT_EQ(o.myUnitIds, (std::vector<int>{1, 2}));
    // The destination is the place where the unit already stands, so that it turns without leaving
    // it.
    EXPECT_EQ(o.myDestinations[1], KC_Vector3f(505, 0, 500));
  }
  // In a single player game the facing order gets a real start time: at arena time 10 it is 10 +
  // 2.5 = 12.5.
  f.myData.myIsSinglePlayerGame = true;
  f.myArena.myTime = 10;
  f.myArena.myGroupOrders.clear();
  f.myPlatoon.FaceSquadTowards(KC_Vector3f(400, 0, 500), u);
  EXPECT_FLOAT_EQ(f.myArena.myGroupOrders[0].myStartTime, 10 + 5 * 0.5f);
}

TEST(SY_CAI_PlatoonMoves, AWalkIsWeighedAgainstARide)
{
  struct Case
  {
    float myTruckZ;     // truck at (500, z); the rifles at (500, 500)
    float myTargetX;    // the target at (x, 500)
    bool myRides;
  } locCases[] = {
    {600, 800, true},    // walk 300 / 3 = 100 s; ride (100 + 300) / 10 + 10 = 50 s
    {1400, 800, false},  // ride (900 + 300) / 10 + 10 = 130 s
    {501, 549, false},   // within 50: no transporter is asked for
  };
  for (const Case& c : locCases)
  {
    // A fresh platoon for each case, since a relation left from the last one would change how the
    // next order is handled.
    MoveFixture f;
    f.Own(20, f.TYPE_TRUCK, 2, 500, c.myTruckZ);
    SY_CAI_GameUnit* r = f.Own(30, f.TYPE_RIFLES, 3, 500, 500);
    f.myPlatoon.MoveUnitTo(r, KC_Vector3f(c.myTargetX, 0, 500));
    // The trace names the truck by its unit id and the passengers by their squad id.
    EXPECT_EQ(f.myArena.Count("LoadSquad 20 3"), c.myRides ? 1 : 0) << c.myTruckZ;
    EXPECT_EQ(f.myPlatoon.myTransportRelations.Count(), c.myRides ? 1 : 0);
    if (c.myTargetX < 550)
    {
      // The cargo question belongs to the search for a free truck. No such line shows that the
      // search was not even begun.
      EXPECT_EQ(f.myArena.Count("HasCargo"), 0);
    }
    if (!c.myRides)
      EXPECT_FLOAT_EQ(r->GetMoveTarget().x, c.myTargetX);
    else
      EXPECT_STREQ(r->GetStatus(), "UNDER TRANSPORT");
  }
}

TEST(SY_CAI_PlatoonMoves, ATransportBoardsDrivesAndSetsDown)
{
  MoveFixture f;
  SY_CAI_GameUnit* t = f.Own(20, f.TYPE_TRUCK, 2, 500, 520);
  f.Own(30, f.TYPE_RIFLES, 3, 500, 500);
  f.Own(31, f.TYPE_RIFLES, 3, 504, 500);
  // Index 1 is the first rifleman, as the truck was added before him. Walking takes about 133 s
  // and riding 20 / 10 + 400 / 10 + 10 = 52 s, so the squad rides.
  f.myPlatoon.MoveUnitTo(f.myPlatoon.myUnits[1], KC_Vector3f(900, 0, 520));
  ASSERT_EQ(f.myPlatoon.myTransportRelations.Count(), 1);
  std::vector<int> locStates;
  // The limit of 200 ticks makes a transport that hangs fail the checks below instead of looping
  // forever.
  for (int locTick = 0; locTick < 200 && f.myPlatoon.myTransportRelations.Count() > 0; ++locTick)
  {
    // Read before the tick, while the relation is sure to exist. State 0 lasts while the squad
    // boards, 1 during the drive and 2 while it gets out.
    const int s = f.myPlatoon.myTransportRelations[0].myTransportState;
    if (locStates.empty() || locStates.back() != s)
      locStates.push_back(s);
    f.Tick();
  }
  // 3 is reached and the relation removed in the same step.
  EXPECT_EQ(locStates, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(f.myPlatoon.myTransportRelations.Count(), 0);
  EXPECT_EQ(f.myArena.Count("LoadSquad 20 3"), 1);
  EXPECT_EQ(f.myArena.Count("UnloadAll 20"), 1);
  EXPECT_EQ(t->GetTransporting(), 0);
  EXPECT_EQ(t->GetCurrentOrder(), (int)SY_CAI_GameUnit::ORDER_IDLE);
  // The truck is in this list too, so it has to end near the drop point as well.
  for (SY_CAI_GameUnit* u : f.myPlatoon.myUnits)
  {
    EXPECT_NEAR(u->GetPosition().x, 900, 10) << u->GetId();
    EXPECT_EQ(u->GetCurrentOrder(), (int)SY_CAI_GameUnit::ORDER_IDLE) << u->GetId();
  }
}

TEST(SY_CAI_PlatoonMoves, ATransporterThatPicksNobodyUpIsToldAgainEveryFifteenSeconds)
{
  MoveFixture f;
  f.Own(20, f.TYPE_TRUCK, 2, 500, 600);
  f.Own(30, f.TYPE_RIFLES, 3, 500, 500);
  f.myPlatoon.MoveUnitTo(f.myPlatoon.myUnits[1], KC_Vector3f(800, 0, 500));
  ASSERT_EQ(f.myPlatoon.myTransportRelations.Count(), 1);
  ASSERT_EQ(f.myArena.Count("LoadSquad 20 3"), 1);
  // The squad never gets aboard: the orders come again once 15 seconds have
  // passed since the last ones (strictly), unload first, then load.
  std::vector<float> locRetries;
  // Covers the times 0 to 40. A third retry would be due at 48.
  for (int i = 0; i <= 40; ++i)
  {
    // Wiped before each tick, so that the boarding begun by the last order never completes.
    f.myArena.myBoarding.clear();
    const int locBefore = f.myArena.Count("LoadSquad 20 3");
    // Taken before the tick, because the arena's step moves the clock on.
    const float locNow = f.myArena.myTime;
    f.Tick();
    if (f.myArena.Count("LoadSquad 20 3") != locBefore)
      locRetries.push_back(locNow);
  }
  // The first order came at 0. At 15 exactly 15 s have passed, which is not enough, so the retry
  // comes at 16. From there 31 is again exactly 15 s on, and 32 is the next.
  EXPECT_EQ(locRetries, (std::vector<float>{16, 32}));
  // One for each retry: the first load order had no unload before it.
  EXPECT_EQ(f.myArena.Count("UnloadAll 20"), 2);
  ASSERT_EQ(f.myPlatoon.myTransportRelations.Count(), 1);
  EXPECT_EQ(f.myPlatoon.myTransportRelations[0].myTransportState, 0);
}

TEST(SY_CAI_PlatoonMoves, ASquadThatStepsOutWhileDrivingEndsTheRelationInOneTick)
{
  MoveFixture f;
  SY_CAI_GameUnit* t = f.Own(20, f.TYPE_TRUCK, 2, 500, 520);
  SY_CAI_GameUnit* r = f.Own(30, f.TYPE_RIFLES, 3, 500, 500);
  f.myPlatoon.MoveUnitTo(r, KC_Vector3f(900, 0, 520));
  ASSERT_EQ(f.myPlatoon.myTransportRelations.Count(), 1);
  // The condition reads entry 0 before each tick, so the relation must still be there. The limit
  // of 50 ends the wait, and the check after it tells which way it ended.
  for (int i = 0; i < 50 && f.myPlatoon.myTransportRelations[0].myTransportState != 1; ++i)
    f.Tick();
  ASSERT_EQ(f.myPlatoon.myTransportRelations[0].myTransportState, 1);
  // Everybody is out again before the truck arrives: state 3 and removal in
  // the same step.
  f.myArena.myCarrier.clear();
  f.myArena.myBoarding.clear();
  // The two platoon steps of Tick() without the arena's step, so the truck cannot drive on or
  // arrive in the meantime.
  f.myPlatoon.UpdateUnits();
  f.myPlatoon.UpdateTransportRelations();
  EXPECT_EQ(f.myPlatoon.myTransportRelations.Count(), 0);
  EXPECT_EQ(t->GetTransporting(), 0);
  EXPECT_EQ(t->GetCurrentOrder(), (int)SY_CAI_GameUnit::ORDER_IDLE);
  EXPECT_EQ(r->GetCurrentOrder(), (int)SY_CAI_GameUnit::ORDER_IDLE);
}

TEST(SY_CAI_PlatoonMoves, TheFreeTransporterIsTheNearestIdleEmptyOneOfAnotherSquad)
{
  MoveFixture f;
  // The trucks stand 5, 20, 30, 300 and 400 from the unit. The three nearest are each ruled out
  // for a different reason, so dropping any one of these checks would change the result.
  f.Own(24, f.TYPE_TRUCK, 3, 500, 505);  // the unit's own squad
  SY_CAI_GameUnit* x = f.Own(30, f.TYPE_RIFLES, 3, 500, 500);
  f.Own(21, f.TYPE_TRUCK, 4, 500, 520)->SetTransporting(1);  // already transporting
  f.Own(22, f.TYPE_TRUCK, 5, 500, 530);                      // still carries a unit
  // No unit 77 is made: an entry naming truck 22 is enough for it to count as loaded.
  f.myArena.myCarrier[77] = 22;
  SY_CAI_GameUnit* locFree = f.Own(23, f.TYPE_TRUCK, 6, 500, 800);
  f.Own(25, f.TYPE_TRUCK, 7, 500, 900);  // free but farther
  EXPECT_EQ(f.myPlatoon.FindFreeTransporter(x), locFree);
  f.myArena.myCarrier.clear();
  // With its cargo gone, truck 22 at distance 30 comes before truck 23 at 300.
  EXPECT_EQ(f.myPlatoon.FindFreeTransporter(x)->GetId(), 22);
}

TEST(SY_CAI_PlatoonMoves, ARiderSentElsewhereMovesTheDropPointOrAbortsWithoutOne)
{
  MoveFixture f;
  f.Own(20, f.TYPE_TRUCK, 2, 500, 600);
  SY_CAI_GameUnit* r = f.Own(30, f.TYPE_RIFLES, 3, 500, 500);
  f.myPlatoon.MoveUnitTo(r, KC_Vector3f(800, 0, 500));
  ASSERT_EQ(f.myPlatoon.myTransportRelations.Count(), 1);
  // While the relation lasts a new target only moves the drop point.
  f.myPlatoon.MoveUnitTo(r, KC_Vector3f(700, 0, 400));
  ASSERT_EQ(f.myPlatoon.myTransportRelations.Count(), 1);
  EXPECT_EQ(f.myPlatoon.myTransportRelations[0].myTransportPosition, KC_Vector3f(700, 0, 400));
  EXPECT_EQ(f.myPlatoon.myTransportRelations[0].myTransportState, 0);
  // Still the one order from the first call: the truck is not sent to pick the squad up again.
  EXPECT_EQ(f.myArena.Count("LoadSquad"), 1);
  // No ground for the truck anywhere near the new target: the transport is
  // aborted, logged, and the drop point reads (-1, 0, -1).
  f.myArena.myPlayable = {0, 0, 1, 1};
  // Set up just before the call, so that the message counted comes from this abort.
  ZavDebugCapture locLog;
  f.myPlatoon.MoveUnitTo(r, KC_Vector3f(900, 0, 900));
  // MoveUnitTo only marks the relation as aborted. It is still in the list afterwards.
  EXPECT_EQ(f.myPlatoon.myTransportRelations[0].myTransportState, 4);
  EXPECT_EQ(f.myPlatoon.myTransportRelations[0].myTransportPosition, KC_Vector3f(-1, 0, -1));
  EXPECT_EQ(locLog.CountDebug("Aborting transport. Transporting unit: 20, transported squad: 3"), 1);
}

TEST(SY_CAI_PlatoonMoves, ATransporterHitWhileLoadingAborts)
{
  MoveFixture f;
  // A maximum of 50 tells per cent from points: 40 points are 80 %, yet they would already fall
  // below a limit of 60 points.
  f.myTypes.GetType(f.TYPE_TRUCK)->myMaxHealth = 50;
  SY_CAI_GameUnit* t = f.Own(20, f.TYPE_TRUCK, 2, 500, 520, 40);  // 80 %
  // The truck is 120 away, 12 s at speed 10, so loading cannot be finished during the two ticks
  // below.
  f.Own(30, f.TYPE_RIFLES, 3, 500, 400);
  f.myPlatoon.MoveUnitTo(f.myPlatoon.myUnits[1], KC_Vector3f(900, 0, 520));
  ASSERT_EQ(f.myPlatoon.myTransportRelations.Count(), 1);
  f.Tick();
  EXPECT_EQ(f.myPlatoon.myTransportRelations[0].myTransportState, 0);
  t->SetHealth(25);  // 50 %
  f.Tick();
  ASSERT_EQ(f.myPlatoon.myTransportRelations.Count(), 1);
  // The hit moves the relation straight from loading to setting down, with an unload order. The
  // next tick removes it.
  EXPECT_EQ(f.myPlatoon.myTransportRelations[0].myTransportState, 2);
  EXPECT_EQ(f.myArena.Count("UnloadAll 20"), 1);
  f.Tick();
  EXPECT_EQ(f.myPlatoon.myTransportRelations.Count(), 0);
  EXPECT_EQ(t->GetTransporting(), 0);
  // A hit that leaves 60 % or more does not abort.
  MoveFixture g;
  g.myTypes.GetType(g.TYPE_TRUCK)->myMaxHealth = 50;
  SY_CAI_GameUnit* s = g.Own(20, g.TYPE_TRUCK, 2, 500, 520, 40);
  g.Own(30, g.TYPE_RIFLES, 3, 500, 400);
  g.myPlatoon.MoveUnitTo(g.myPlatoon.myUnits[1], KC_Vector3f(900, 0, 520));
  g.Tick();
  // Exactly the limit: 30 of 50 is 60 %, which must not abort yet.
  s->SetHealth(30);
  g.Tick();
  EXPECT_EQ(g.myPlatoon.myTransportRelations[0].myTransportState, 0);
}

TEST(SY_CAI_PlatoonMoves, SupportPlatoonsCircleTheTarget)
{
  MoveFixture f;
  f.Own(1, f.TYPE_TANK, 1, 510, 500);
  f.myPlatoon.myMission.myMissionType = SY_CAI_AIR_ESCORT;
  f.myPlatoon.myMission.myTargetType = SY_CAI_AREA;
  f.myPlatoon.myMission.myTarget.myAreaPosition.myX = 500;
  f.myPlatoon.myMission.myTarget.myAreaPosition.myZ = 500;
  for (int k = 0; k < 5; ++k)
  {
    // The counter picks the place on the circle, a fifth of a turn for each step. For k = 1 the
    // angle is 72 degrees from +z towards +x, about (557.1, 518.5).
    f.myPlatoon.myFastUpdateCounter = k;
    CAI_GrowingArray<KC_Vector2f> p = f.myPlatoon.GetSupportPositions();
    ASSERT_EQ(p.Count(), 1);
    const float locRadius = std::hypot(p[0].x - 500, p[0].y - 500);
    EXPECT_NEAR(locRadius, 60, 1e-3);
    // The y of a 2D position holds the world's z, so this is the angle from +z.
    float locDegrees = std::atan2(p[0].x - 500, p[0].y - 500) * 180.0f / 3.14159265f;
    // For k = 0 rounding may leave the angle a hair below 0. Without the margin it would become
    // nearly 360 and miss the expected 0.
    if (locDegrees < -1e-3f)
      locDegrees += 360;
    EXPECT_NEAR(locDegrees, 72.0f * k, 1e-3) << k;
  }
  // Other missions: the target itself.
  f.myPlatoon.myMission.myMissionType = SY_CAI_ATTACK;
  CAI_GrowingArray<KC_Vector2f> q = f.myPlatoon.GetSupportPositions();
  ASSERT_EQ(q.Count(), 1);
  EXPECT_EQ(q[0], KC_Vector2f(500, 500));
}

TEST(SY_CAI_PlatoonMoves, TheEscortPointStaysInsideThePlayableAreaInWorldUnits)
{
  struct Case
  {
    float myX, myZ, myHeading;
    int myCounter;
  } locCases[] = {
    {15, 700, 4.71238898f, 3},  // by the low x edge, heading -x
    {1520, 700, 1.5707963f, 1}, // by the high x edge
    {700, 1530, 0.0f, 0},       // by the high z edge
    {700, 5, 3.14159265f, 2},   // by the low z edge
    {900, 900, 0.7f, 4},        // inside: nothing held
    {1200, 400, 2.0f, 1},       // in the map's last two thirds
  };
  ZavTempDir locDir;
  {
    std::ofstream o(locDir.Path() + "/cases.txt");
    // Nine significant digits carry a float through text without loss, so the script works on the
    // same values as the platoon.
    o.precision(9);
    // One line for each case: position, heading, counter and then the playable area. The results
    // are read back in this same order.
    for (const Case& c : locCases)
      o << c.myX << " " << c.myZ << " " << c.myHeading << " " << c.myCounter << " 0 0 1536 1536\n";
  }
  const std::string locCommand = "/usr/bin/python3 '" + Script("escort_model.py") + "' '" + locDir.Path() +
                                 "/cases.txt' '" + locDir.Path() + "/out.txt'";
  ASSERT_EQ(std::system(locCommand.c_str()), 0);
  std::ifstream in(locDir.Path() + "/out.txt");
  for (const Case& c : locCases)
  {
    MoveFixture f;
    f.Own(1, f.TYPE_TANK, 1, 100, 100);  // the escort, far from the target
    // Registered as an ally's unit and not added to the platoon, so the tank far away remains the
    // sole escort.
    SY_CAI_GameUnit* locGuarded = f.Add(50, f.TYPE_TANK, 2, 1);
    locGuarded->SetPosition(KC_Vector3f(c.myX, 0, c.myZ));
    locGuarded->SetHeading(c.myHeading);
    f.myData.RegisterUnit(locGuarded, SY_CAI_CommanderAI_Data::STANDING_ALLY);
    f.myPlatoon.myMission.myMissionType = SY_CAI_AIR_ESCORT;
    f.myPlatoon.myMission.myTargetType = SY_CAI_AREA;
    // The mission's area lies away from the guarded unit, so a point taken around it would not
    // match the model.
    f.myPlatoon.myMission.myTarget.myAreaPosition.myX = 1000;
    f.myPlatoon.myMission.myTarget.myAreaPosition.myZ = 1000;
    // The id of the guarded unit made above.
    f.myPlatoon.myMission.myHelpPostValue = 50;
    f.myPlatoon.myFastUpdateCounter = c.myCounter;
    CAI_GrowingArray<KC_Vector2f> p = f.myPlatoon.GetSupportPositions();
    float x = 0, z = 0;
    // Stops the test if the script wrote fewer results than there are cases, instead of comparing
    // with zeros.
    ASSERT_TRUE((bool)(in >> x >> z));
    ASSERT_EQ(p.Count(), 1);
    EXPECT_NEAR(p[0].x, x, 1e-3) << c.myX << " " << c.myZ;
    EXPECT_NEAR(p[0].y, z, 1e-3) << c.myX << " " << c.myZ;
    // The point keeps 10 from each edge: 1536 - 10 = 1526.
    EXPECT_GE(p[0].x, 10.0f);
    EXPECT_LE(p[0].x, 1526.0f);
    EXPECT_GE(p[0].y, 10.0f);
    EXPECT_LE(p[0].y, 1526.0f);
  }
}

TEST(SY_CAI_PlatoonMoves, ATargetInABuildingSendsTheWholeSquadIn)
{
  MoveFixture f;
  SY_CAI_GameUnit* r = f.Own(30, f.TYPE_RIFLES, 3, 560, 500);
  f.Own(31, f.TYPE_RIFLES, 3, 562, 500);
  // The target (600, 505) lies in this area but is not the building's own position, which is what
  // the units must be sent to.
  f.myArena.myBuildingAreas[7] = {590, 490, 610, 510};
  f.myArena.myBuildings[7] = KC_Vector3f(600, 0, 500);
  f.myPlatoon.MoveUnitTo(r, KC_Vector3f(600, 0, 505));
  EXPECT_EQ(f.myArena.Count("EnterBuilding 30 7 -> 1"), 1);
  EXPECT_EQ(f.myArena.Count("EnterBuilding 31 7 -> 1"), 1);
  for (SY_CAI_GameUnit* u : f.myPlatoon.myUnits)
    EXPECT_EQ(u->GetMoveTarget(), KC_Vector3f(600, 0, 500));
  // A building the terrain analysis does not place: a plain move.
  f.myArena.myBuildingAreas[8] = {690, 490, 710, 510};
  EXPECT_FALSE(f.myPlatoon.OrderSquadIntoBuilding(r, 8));
  f.myPlatoon.MoveUnitTo(r, KC_Vector3f(700, 0, 500));
  // Still the two orders for building 7: the refused attempt and the plain move added none.
  EXPECT_EQ(f.myArena.Count("EnterBuilding"), 2);
  EXPECT_NEAR(r->GetMoveTarget().x, 700, 5.0f);  // in its squad's block
}

TEST(SY_CAI_PlatoonMoves, ReleasingAllTransportsSetsEveryoneDownAndIdle)
{
  MoveFixture f;
  SY_CAI_GameUnit* t = f.Own(20, f.TYPE_TRUCK, 2, 500, 520);
  f.Own(30, f.TYPE_RIFLES, 3, 500, 500);
  f.myPlatoon.MoveUnitTo(f.myPlatoon.myUnits[1], KC_Vector3f(900, 0, 520));
  ASSERT_EQ(f.myPlatoon.myTransportRelations.Count(), 1);
  // The truck is marked as soon as the ride is ordered, before a single tick, so a second search
  // in the same tick passes it over.
  EXPECT_EQ(t->GetTransporting(), 1);
  f.myPlatoon.ReleaseAllTransports();
  EXPECT_EQ(f.myPlatoon.myTransportRelations.Count(), 0);
  // The unload order is given although nobody has boarded yet.
  EXPECT_EQ(f.myArena.Count("UnloadAll 20"), 1);
  for (SY_CAI_GameUnit* u : f.myPlatoon.myUnits)
  {
    EXPECT_EQ(u->GetTransporting(), 0);
    EXPECT_EQ(u->GetCurrentOrder(), (int)SY_CAI_GameUnit::ORDER_IDLE);
  }
  // A free transporter again: the next long walk rides.
  f.myPlatoon.MoveUnitTo(f.myPlatoon.myUnits[1], KC_Vector3f(900, 0, 520));
  // One order from each ride. The second can only come if the release cleared the truck's mark,
  // since a truck that is transporting is not offered.
  EXPECT_EQ(f.myArena.Count("LoadSquad 20 3"), 2);
}
