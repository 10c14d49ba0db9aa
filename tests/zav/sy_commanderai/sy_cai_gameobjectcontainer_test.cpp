// The unit table and its game units on the recording game: slots, creation
// reports the table refuses, replacements, re-registration and the step.
#include "sy_cai_gameobjectcontainer.h"
#include "sy_cai_platoon.h"

#include "sy_cai_unitfixture.h"
#include "syco_playerinfo.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
  using Table = SY_CAI_GameObjectContainer;
  using GameUnit = SY_CAI_GameUnit;
}

// The table has 512 slots and a unit's id is its slot number. Both ends are filled here, so the
// null answers below come from the range check and not from an empty slot.
TEST(SY_CAI_GameObjectContainer, SlotsRunFrom0To511)
{
  SY_CAI_UnitFixture f;
  ASSERT_NE(f.Add(511, f.TYPE_RIFLES, 1, 1), nullptr);
  ASSERT_NE(f.Add(0, f.TYPE_RIFLES, 1, 1), nullptr);
  EXPECT_EQ(f.myTable->GetUnit(511)->GetId(), 511);
  EXPECT_EQ(f.myTable->GetUnit(512), nullptr);
  // The wrapper must agree with the table at both sides of the edge, as game units ask through the
  // wrapper.
  EXPECT_EQ(f.myWrapper.GetUnit(512), nullptr);
  EXPECT_EQ(f.myWrapper.GetUnit(511), f.myTable->GetUnit(511));
  EXPECT_EQ(f.myTable->GetUnit(-1), nullptr);
  // An id is taken by its low 16 bits: 0x10000 reads as 0 and finds the unit added above. In the
  // same way -1 reads as 65535, which is past the last slot and gives null.
  EXPECT_EQ(f.myTable->GetUnit(0x10000), f.myTable->GetUnit(0));
}

// Three creation reports are refused: a taken id, an id past the last slot and a negative squad
// id. Each must leave one error in the log and the table as it was.
TEST(SY_CAI_GameObjectContainer, BadCreationReportsAreLoggedAndLoseNothing)
{
  SY_CAI_UnitFixture f;
  GameUnit* locFirst = f.Add(7, f.TYPE_RIFLES, 1, 1, 3);
  ASSERT_NE(locFirst, nullptr);
  ZavDebugCapture locCapture;
  ZavAssertCatcher locCatcher;
  // The same id again: the unit there stays.
  EXPECT_NE(f.Add(7, f.TYPE_TANK, 1, 1, 3), nullptr);
  // Add answers non-null above although the tank was refused, so its answer proves nothing here.
  // Comparing the pointers shows that the rifles unit still holds slot 7.
  EXPECT_EQ(f.myTable->GetUnit(7), locFirst);
  EXPECT_EQ(f.Add(600, f.TYPE_RIFLES, 1, 1), nullptr);
  // Id 8 is free and in range, so the squad id alone causes this refusal.
  EXPECT_EQ(f.Add(8, f.TYPE_RIFLES, 1, 1, -1), nullptr);
  EXPECT_EQ(f.myTable->CountUnits(), 1);
  EXPECT_EQ(locCapture.CountErrors("unit id 7 is created twice"), 1);
  EXPECT_EQ(locCapture.CountErrors("unit id 600 has no slot"), 1);
  EXPECT_EQ(locCapture.CountErrors("squad id -1"), 1);
  // Bad reports are logged as errors and must not raise an assert, since they come from outside
  // the table.
  EXPECT_EQ(locCatcher.Count(), 0);
}

TEST(SY_CAI_GameObjectContainer, DestroyedUnitsAreRecordedAndTheirSlotsFreed)
{
  SY_CAI_UnitFixture f;
  f.Add(3, f.TYPE_RIFLES, 1, 1);
  f.Add(4, f.TYPE_TANK, 3, 2);
  // Slot 5 is empty, so the answer is false. Nothing is recorded for it either, as the count of 2
  // below shows.
  EXPECT_FALSE(f.myTable->AgentDestroyed(5));
  EXPECT_TRUE(f.myTable->AgentDestroyed(4));
  EXPECT_TRUE(f.myTable->AgentDestroyed(3));
  EXPECT_EQ(f.myTable->GetUnit(4), nullptr);
  ASSERT_EQ(f.myTable->GetDestroyedUnits().Count(), 2);
  // The list keeps the order of destruction, not of ids: the tank with id 4 went first and is
  // entry 0. The record holds the type itself, because the unit is gone by now.
  EXPECT_EQ(f.myTable->GetDestroyedUnits()[0].myTypeId, (int)f.TYPE_TANK);
  EXPECT_FALSE(f.myTable->GetDestroyedUnits()[0].myOwnTeamFlag);
  EXPECT_TRUE(f.myTable->GetDestroyedUnits()[1].myOwnTeamFlag);
  f.Add(9, f.TYPE_RIFLES, 1, 1);
  f.myTable->AgentRemove(9);
  // Id 700 has no slot. Removing it must pass without effect.
  f.myTable->AgentRemove(700);
  EXPECT_EQ(f.myTable->CountUnits(), 0);
  // Re-registration empties the destroyed list.
  f.myTable->ReregisterUnits(&f.myData, 1, f.myMission.GetPlayerInfo(1));
  EXPECT_EQ(f.myTable->GetDestroyedUnits().Count(), 0);
}

// A unit created with the replacement flag looks for a squad mate in the table and copies its
// order, target and target building. It also joins the mate's platoon. The mate must therefore be
// in a platoon and have its order before the replacement is added.
TEST(SY_CAI_GameObjectContainer, AReplacementTakesOverItsSquadsOrderAndTarget)
{
  SY_CAI_UnitFixture f;
  SY_CAI_Platoon* locPlatoon = new SY_CAI_Platoon(&f.myData);
  f.myData.AddPlatoon(locPlatoon);
  GameUnit* locLeader = f.Add(10, f.TYPE_RIFLES, 1, 1, 4);
  ASSERT_TRUE(locPlatoon->AddUnit(locLeader));
  GameUnit* locTarget = f.Add(20, f.TYPE_TANK, 3, 2);
  f.myData.RegisterUnit(locTarget, SY_CAI_CommanderAI_Data::STANDING_ENEMY);
  ASSERT_TRUE(locLeader->Attack(locTarget));
  // The building is set apart from the attack target, so that the checks below can tell that both
  // values are carried over.
  locLeader->SetTargetBuilding(33);
  ZavDebugCapture locCapture;
  GameUnit* locReplacement = f.Add(11, f.TYPE_RIFLES, 1, 1, 4, true);
  ASSERT_NE(locReplacement, nullptr);
  // Nobody calls Attack on the new unit. The order comes from the leader, which shares squad 4
  // with it.
  EXPECT_EQ(locReplacement->GetCurrentOrder(), (int)GameUnit::ORDER_ATTACKING);
  EXPECT_EQ(locReplacement->GetTargetId(), 20);
  EXPECT_EQ(locReplacement->GetTargetBuilding(), 33);
  EXPECT_STREQ(locReplacement->GetStatus(), "REPLACMENT UNIT");
  EXPECT_EQ(locCapture.CountDebug("Case 1"), 1);
  // The replacement joins the platoon; its squad keeps its commanded unit.
  ASSERT_EQ(locPlatoon->myUnits.Count(), 2);
  EXPECT_EQ(locPlatoon->myUnits[1], locReplacement);
  ASSERT_EQ(locPlatoon->myUnitsToCommand.Count(), 1);
  EXPECT_EQ(locPlatoon->myUnitsToCommand[0], locLeader);
  // A unit of another player with the flag is no replacement of ours.
  GameUnit* locAllied = f.Add(12, f.TYPE_RIFLES, 2, 1, 4, true);
  // The allied unit has the same team, the same squad number and the flag, but sits in player slot
  // 2. Squad numbers are matched within our own player, so it starts idle.
  EXPECT_EQ(locAllied->GetCurrentOrder(), (int)GameUnit::ORDER_IDLE);
}

// With no squad mate in the table there is no order to copy. What happens then depends on whether
// a transport relation names the squad, and on whether the data still lists a unit of that squad.
// The debug texts tell which way was taken.
TEST(SY_CAI_GameObjectContainer, AReplacementWithoutSquadMatesMarksItsTransport)
{
  SY_CAI_UnitFixture f;
  SY_CAI_Platoon* locPlatoon = new SY_CAI_Platoon(&f.myData);
  SY_CAI_TransportRelation locRelation;
  locRelation.myTransporterId = 40;
  // The relation names squad 6, the squad of the replacement added below. No unit 40 is needed, as
  // the relation is found by the transported squad.
  locRelation.myTransportedSquadId = 6;
  locRelation.myTransportState = SY_CAI_TransportRelation::DRIVING;
  locPlatoon->myTransportRelations.Add(locRelation);
  f.myData.AddPlatoon(locPlatoon);
  ZavDebugCapture locCapture;
  ASSERT_NE(f.Add(13, f.TYPE_RIFLES, 1, 1, 6, true), nullptr);
  EXPECT_EQ(locCapture.CountDebug("Case 2"), 1);
  // One arrival logs both case 2 and case 3, and the relation goes from DRIVING to ABORTED.
  EXPECT_EQ(locCapture.CountDebug("Case 3"), 1);
  EXPECT_EQ(locPlatoon->myTransportRelations[0].myTransportState, (int)SY_CAI_TransportRelation::ABORTED);
  // Squad 8 is in no transport relation and has no other unit, which leaves case 4.
  ASSERT_NE(f.Add(14, f.TYPE_RIFLES, 1, 1, 8, true), nullptr);
  EXPECT_EQ(locCapture.CountDebug("Case 4"), 1);
  // Squad 8 has a unit in the data but none in the table: case 5.
  GameUnit* locOutside = f.myTable->GetUnit(14);
  f.myData.RegisterUnit(locOutside, SY_CAI_CommanderAI_Data::STANDING_OWN);
  f.myTable->AgentRemove(14);
  f.myData.ClearUnitLists();
  // This unit is built directly and not through Add, so it gets no slot. Registering it below
  // gives the data a unit of squad 8 that the table cannot find.
  SY_CAI_GameUnit locElsewhere(0, f.Data(15, f.TYPE_RIFLES, 1, 1, 8, 100), &f.myWrapper, &f.myTypes,
                               &f.myBuildingRelations);
  f.myData.RegisterUnit(&locElsewhere, SY_CAI_CommanderAI_Data::STANDING_OWN);
  ASSERT_NE(f.Add(16, f.TYPE_RIFLES, 1, 1, 8, true), nullptr);
  EXPECT_EQ(locCapture.CountDebug("Case 5"), 1);
}

// The first pass runs without an enemy and the second with enemy and neutral units. Own and allied
// units are handed on without being seen, while an enemy has to be visible. The strength fractions
// also count enemies that are not seen.
TEST(SY_CAI_GameObjectContainer, ReregistrationHandsUnitsOnByStanding)
{
  SY_CAI_UnitFixture f;
  f.Add(1, f.TYPE_RIFLES, 1, 1);
  f.Add(2, f.TYPE_RIFLES, 2, 1);
  // Without an enemy unit the fractions are 0.33 each.
  f.myTable->ReregisterUnits(&f.myData, 1, f.myMission.GetPlayerInfo(1));
  for (float locFraction : f.myData.myStrengthFractions)
    EXPECT_FLOAT_EQ(locFraction, 0.33f);
  EXPECT_EQ(f.myData.GetUnits(SY_CAI_CommanderAI_Data::STANDING_OWN).Count(), 1);
  EXPECT_EQ(f.myData.GetUnits(SY_CAI_CommanderAI_Data::STANDING_ALLY).Count(), 1);

  f.myData.ClearUnitLists();
  f.Add(3, f.TYPE_RIFLES, 3, 2)->SetVisible(true);
  f.Add(4, f.TYPE_RIFLES, 3, 2);  // not seen: not handed on, but counted
  f.Add(5, f.TYPE_TRUCK, 3, 0)->SetVisible(true);
  // Unit 4 is left out of the seen ids, which is why it is not visible further down. The sight
  // update has to come before the units are handed on.
  const int locSeen[] = {3, 5, 1};
  f.myTable->UpdateLOS(locSeen, 3);
  f.myTable->ReregisterUnits(&f.myData, 1, f.myMission.GetPlayerInfo(1));
  EXPECT_EQ(f.myData.GetUnits(SY_CAI_CommanderAI_Data::STANDING_ENEMY).Count(), 1);
  // The neutral truck is of no threatening type: not listed.
  EXPECT_EQ(f.myData.GetUnits(SY_CAI_CommanderAI_Data::STANDING_NEUTRAL).Count(), 0);
  EXPECT_FALSE(f.myTable->GetUnit(4)->IsVisible());
  // Every other-team strength is infantry kind (2) here but the truck's: it
  // is aimed at as ground (1) but cannot attack, so it is rated by its
  // toughness only. Nothing is air (0).
  const float* fr = f.myData.myStrengthFractions;
  // Once there is an enemy the fractions are true shares. The fixed values of the first pass would
  // fail here, since 3 x 0.33 is 0.99.
  EXPECT_FLOAT_EQ(fr[0] + fr[1] + fr[2], 1.0f);
  EXPECT_EQ(fr[0], 0.0f);
  EXPECT_GT(fr[1], 0.0f);
  // Index 2 gathers the rifles 3 and 4, seen or not, and index 1 holds the truck alone.
  EXPECT_GT(fr[2], fr[1]);
}

// Own units are listed whatever they are, others by threat. Allied and enemy units in a
// fortification are also kept in lists of their own, and a neutral fortification is in none.
TEST(SY_CAI_GameObjectContainer, OnlyThreateningUnitsAreListedAndFortificationsApart)
{
  SY_CAI_UnitFixture f;
  // A unit standing in fortification aFortification.
  auto locFortified = [&f](int anId, int aSlot, int aTeam, int aFortification) {
    // The creation report is filled by hand, because the fortification id has to be in the unit
    // data before the table creates the unit.
    SY_CAI_GameObjectContainer::Creation c;
    c.myUnit = f.Data(anId, f.TYPE_RIFLES, aSlot, aTeam, 0, 100);
    c.myUnit.myFortificationId = aFortification;
    c.myTypeTable = &f.myTypes;
    c.myBuildingRelations = &f.myBuildingRelations;
    EXPECT_TRUE(f.myTable->AgentCreated(c));
    return f.myTable->GetUnit(anId);
  };
  f.Add(1, f.TYPE_TRUCK, 1, 1);  // own: listed whatever its type
  f.Add(2, f.TYPE_TRUCK, 2, 1);  // allied truck: no threat
  locFortified(3, 2, 1, 7);      // allied fortification
  locFortified(4, 3, 2, 8)->SetVisible(true);
  f.Add(5, f.TYPE_RIFLES, 3, 2)->SetVisible(true);
  f.Add(6, f.TYPE_RIFLES, 3, 0)->SetVisible(true);  // neutral rifles
  locFortified(7, 3, 0, 9)->SetVisible(true);       // neutral fortification: not listed
  // Units 1 to 3 are not among the seen ids. Own and allied units do not need to be.
  const int locSeen[] = {4, 5, 6, 7};
  f.myTable->UpdateLOS(locSeen, 4);
  // The second pass must give the same counts as the first. A fortification list that was not
  // emptied between the passes would hold two entries then.
  for (int locPass = 0; locPass < 2; ++locPass)
  {
    SCOPED_TRACE(locPass);
    // The refill of every tick starts from empty lists.
    f.myData.ClearUnitLists();
    f.myTable->ReregisterUnits(&f.myData, 1, f.myMission.GetPlayerInfo(1));
    EXPECT_EQ(f.myData.GetUnits(SY_CAI_CommanderAI_Data::STANDING_OWN).Count(), 1);
    ASSERT_EQ(f.myData.GetUnits(SY_CAI_CommanderAI_Data::STANDING_ALLY).Count(), 1);
    EXPECT_EQ(f.myData.GetUnits(SY_CAI_CommanderAI_Data::STANDING_ALLY)[0]->GetId(), 3);
    // Both 4 and 5 count as enemies: standing in a fortification does not take unit 4 out of the
    // ordinary list.
    EXPECT_EQ(f.myData.GetUnits(SY_CAI_CommanderAI_Data::STANDING_ENEMY).Count(), 2);
    ASSERT_EQ(f.myData.GetUnits(SY_CAI_CommanderAI_Data::STANDING_NEUTRAL).Count(), 1);
    EXPECT_EQ(f.myData.GetUnits(SY_CAI_CommanderAI_Data::STANDING_NEUTRAL)[0]->GetId(), 6);
    ASSERT_EQ(f.myData.myAlliedFortifications.Count(), 1);
    EXPECT_EQ(f.myData.myAlliedFortifications[0]->GetId(), 3);
    ASSERT_EQ(f.myData.myEnemyFortifications.Count(), 1);
    EXPECT_EQ(f.myData.myEnemyFortifications[0]->GetId(), 4);
  }
  // A unit that goes leaves the fortification lists too.
  f.myData.ForgetUnit(f.myTable->GetUnit(4));
  EXPECT_EQ(f.myData.myEnemyFortifications.Count(), 0);
}

// Ordered types are a list of purchases still to arrive. An arriving unit strikes out one entry of
// its type, provided that it is ours and no replacement.
TEST(SY_CAI_GameObjectContainer, AnArrivingOwnUnitTakesOneEntryOfItsTypeFromTheOrderedTypes)
{
  SY_CAI_UnitFixture f;
  auto locOrdered = [&f]() {
    std::vector<unsigned int> v;
    for (unsigned int t : f.myData.myOrderedTypes)
      v.push_back(t);
    return v;
  };
  const unsigned int locTruck = f.TYPE_TRUCK, locRifles = f.TYPE_RIFLES;
  // This order shows how an entry is removed. Moving the last entry into the gap leaves truck,
  // rifles, while shifting the rest down would leave rifles, truck.
  for (unsigned int t : {locTruck, locRifles, locTruck})
    f.myData.myOrderedTypes.Add(t);
  // This truck is on our team but in another player's slot, so the match goes by player and not by
  // team.
  f.Add(2, f.TYPE_TRUCK, 2, 1);  // an allied truck
  f.Add(3, f.TYPE_TRUCK, 3, 2);  // an enemy truck
  EXPECT_EQ(locOrdered(), (std::vector<unsigned int>{locTruck, locRifles, locTruck}));
  // The first truck goes and the last entry takes its place.
  f.Add(1, f.TYPE_TRUCK, 1, 1);
  EXPECT_EQ(locOrdered(), (std::vector<unsigned int>{locTruck, locRifles}));
  f.Add(4, f.TYPE_RIFLES, 1, 1);
  EXPECT_EQ(locOrdered(), (std::vector<unsigned int>{locTruck}));
  // A type not ordered changes nothing, and a replacement was never bought.
  f.Add(5, f.TYPE_RIFLES, 1, 1);
  // A truck is still on order at this point, so the flag alone keeps the entry in the list.
  f.Add(6, f.TYPE_TRUCK, 1, 1, 4, true);
  EXPECT_EQ(locOrdered(), (std::vector<unsigned int>{locTruck}));
}

TEST(SY_CAI_GameObjectContainer, ReservationIsTakenOnce)
{
  SY_CAI_UnitFixture f;
  f.Add(1, f.TYPE_RIFLES, 1, 1);
  EXPECT_TRUE(f.myTable->ReserveUnit(1, 5));
  // The second claim is refused and must not overwrite the first: the objective stays 5.
  EXPECT_FALSE(f.myTable->ReserveUnit(1, 6));
  EXPECT_EQ(f.myTable->GetUnit(1)->GetReservedObjective(), 5);
  // There is no unit 2, so there is nothing to reserve.
  EXPECT_FALSE(f.myTable->ReserveUnit(2, 6));
}

TEST(SY_CAI_GameUnit, AMovingUnitNearItsTargetIdlesAfterMoreThanSixSteps)
{
  SY_CAI_UnitFixture f;
  GameUnit* u = f.Add(1, f.TYPE_RIFLES, 1, 1);
  // The unit stands at (100, 100), so the target is about 1.41 away, under the limit of 2.
  u->Move(KC_Vector3f(101, 0, 101));  // within 2 x radius 1
  // The unit has to count as moving, since one that stands still would idle at the first update
  // and the steps would not be tested.
  u->SetMoving(true);
  u->SetOrderResponse(SY_CAI_BaseUnit::ORDER_ACCEPTED);
  for (int locStep = 1; locStep <= 7; ++locStep)
  {
    ASSERT_TRUE(u->Update());
    EXPECT_EQ(u->GetCurrentOrder(), (int)GameUnit::ORDER_MOVING) << locStep;
  }
  // Seven updates left the order in place. The eighth ends it, although the unit still reports
  // that it is moving.
  ASSERT_TRUE(u->Update());
  EXPECT_EQ(u->GetCurrentOrder(), (int)GameUnit::ORDER_IDLE);
  EXPECT_FALSE(u->IsNew());
  // A unit that stopped moving idles at once.
  u->Move(KC_Vector3f(300, 0, 300));
  // The target is now about 283 away, so nearness cannot end the order and the stop alone does.
  u->SetMoving(false);
  u->Update();
  EXPECT_EQ(u->GetCurrentOrder(), (int)GameUnit::ORDER_IDLE);
}

// When an order is refused, the unit's squad normally goes on the failed list and the status tells
// why it idles. Holding, being transported and being kept are not reported as failures.
TEST(SY_CAI_GameUnit, RefusedOrdersFailExceptHoldingAndTransport)
{
  SY_CAI_UnitFixture f;
  GameUnit* u = f.Add(1, f.TYPE_RIFLES, 1, 1, 9);
  const struct
  {
    int myOrder;
    bool myFails;
  } locCases[] = {{GameUnit::ORDER_MOVING, true},          {GameUnit::ORDER_ATTACKING, true},
                  {GameUnit::ORDER_HOLDING, false},        {GameUnit::ORDER_UNDER_TRANSPORT, false},
                  {GameUnit::ORDER_KEPT, false},           {GameUnit::ORDER_ENTERING_BUILDING, true}};
  for (const auto& c : locCases)
  {
    // The failed list and the status are reset for each order, or the result of the case before
    // would be read again.
    f.myData.myFailedSquads.RemoveAll();
    u->SetCurrentOrder(c.myOrder);
    u->SetStatus("");
    u->SetOrderResponse(SY_CAI_BaseUnit::ORDER_REFUSED);
    u->Update();
    EXPECT_EQ(f.myData.myFailedSquads.Count(), c.myFails ? 1 : 0) << c.myOrder;
    EXPECT_EQ(std::string(u->GetStatus()) == "IDLE DUE TO ORDER FAIL", c.myFails) << c.myOrder;
  }
  u->SetCurrentOrder(GameUnit::ORDER_HOLDING);
  u->Update();
  EXPECT_EQ(u->GetCurrentOrder(), (int)GameUnit::ORDER_HOLDING);
  EXPECT_STREQ(u->GetStatus(), "HOLDING");
}

TEST(SY_CAI_GameUnit, AHurtUnitStopsHoldingForTenSeconds)
{
  SY_CAI_UnitFixture f;
  GameUnit* u = f.Add(1, f.TYPE_RIFLES, 1, 1, 0, false, 100);
  u->SetOrderResponse(SY_CAI_BaseUnit::ORDER_ACCEPTED);
  u->SetCurrentOrder(GameUnit::ORDER_HOLDING);
  f.myWorld.myTime = 5;
  // The unit was created with health 100. The update compares the present health with the recorded
  // one and takes the drop to 80 as a hit at time 5.
  u->SetHealth(80);
  u->Update();
  EXPECT_TRUE(u->IsHurt());
  // The recorded health follows the present one, so the same loss is not counted as a new hit at
  // the next update.
  EXPECT_EQ(u->GetRecordedHealth(), 80);
  EXPECT_EQ(u->GetCurrentOrder(), (int)GameUnit::ORDER_IDLE);
  // Exactly ten seconds have passed, 15 - 5, and the unit is still hurt. It takes more than ten,
  // as 15.5 - 5 = 10.5 shows below.
  f.myWorld.myTime = 15;
  u->Update();
  EXPECT_TRUE(u->IsHurt());
  f.myWorld.myTime = 15.5f;
  u->Update();
  EXPECT_FALSE(u->IsHurt());
  // The order is given anew because the hit had turned it to idle. This time it survives the
  // update.
  u->SetCurrentOrder(GameUnit::ORDER_HOLDING);
  u->Update();
  EXPECT_EQ(u->GetCurrentOrder(), (int)GameUnit::ORDER_HOLDING);
}

TEST(SY_CAI_GameUnit, AHurtUnitUsesItsDefensiveAbilityUnderTheDefensiveFactor)
{
  // The script parameters' defensive factor (0.3 unless set) is the health
  // ratio under which a hurt unit uses its defensive ability.
  struct Case
  {
    float myFactor;  // below 0: the default
    int myHealth;
    bool myUsed;
  } locCases[] = {{-1, 40, false}, {-1, 29, true}, {0.5f, 40, true}, {0.5f, 50, false}, {0, 1, false}};
  for (const Case& c : locCases)
  {
    SY_CAI_UnitFixture f;
    SY_CAI_Type* locTank = f.myTypes.GetType(f.TYPE_TANK);
    // With a maximum of 100 the health reads as a percentage: 29 gives 0.29, which is under 0.3,
    // and 40 gives 0.4, which is not. At factor 0.5 a health of 50 is equal and not under, so the
    // ability is not used.
    locTank->myMaxHealth = 100;
    locTank->mySpecialAbility.mySecondAlertFlag = true;
    f.myData.myDefensiveAbilitiesFlag = true;
    // Zero is a real setting and not a stand for the default. No health ratio is below 0, so even
    // a unit with health 1 keeps its ability.
    if (c.myFactor >= 0)
      f.myData.myParameters.mySpecialAbilityDefensiveFactor = c.myFactor;
    EXPECT_FLOAT_EQ(f.myData.myParameters.mySpecialAbilityDefensiveFactor, c.myFactor >= 0 ? c.myFactor : 0.3f);
    GameUnit* u = f.Add(1, f.TYPE_TANK, 1, 1, 0, false, 100);
    ASSERT_NE(u, nullptr);
    u->SetAbilityReady(78);
    // One update at full health comes first, and its calls are cleared, so that the count below
    // belongs to the hit alone.
    u->Update();
    f.myGame.ClearCalls();
    u->SetHealth(c.myHealth);
    u->Update();
    // The space at the end of the name keeps UseSpecialAbilityOnTarget calls out of the count.
    EXPECT_EQ(f.myGame.CallsOf("UseSpecialAbility ").size(), c.myUsed ? 1u : 0u)
        << "factor " << c.myFactor << " health " << c.myHealth;
  }
}

TEST(SY_CAI_GameUnit, TheStepAnswersFalseForAUnitTheTableDoesNotHold)
{
  SY_CAI_UnitFixture f;
  GameUnit locLoose(0, f.Data(30, f.TYPE_RIFLES, 1, 1, 0, 100), &f.myWrapper, &f.myTypes, &f.myBuildingRelations);
  locLoose.SetCurrentOrder(GameUnit::ORDER_MOVING);
  // The unit was built without the table, so id 30 has no slot entry there. The false answer tells
  // the caller so.
  EXPECT_FALSE(locLoose.Update());
  // Steps 1-5 ran all the same.
  EXPECT_FALSE(locLoose.IsNew());
}

// An attack order spreads to the infantry of the same squad. Before firing, a unit weighs its
// special ability against its gun, using the armour on the side it would hit, and uses the ability
// if it comes out clearly ahead.
TEST(SY_CAI_GameUnit, SquadAttacksAndTheSpecialAbilityDecision)
{
  SY_CAI_UnitFixture f;
  GameUnit* a = f.Add(1, f.TYPE_RIFLES, 1, 1, 5);
  GameUnit* b = f.Add(2, f.TYPE_RIFLES, 1, 1, 5);
  GameUnit* c = f.Add(3, f.TYPE_RIFLES, 1, 1, 6);
  GameUnit* locEnemy = f.Add(9, f.TYPE_TANK, 3, 2);
  f.myTable->ReregisterUnits(&f.myData, 1, f.myMission.GetPlayerInfo(1));
  f.myGame.ClearCalls();
  ASSERT_TRUE(a->Attack(locEnemy));
  // The infantry squad mate attacks too; the other squad does not.
  EXPECT_EQ(b->GetTargetId(), 9);
  EXPECT_EQ(c->GetTargetId(), (int)GameUnit::NO_TARGET);
  // One call is for the unit that got the order and one for its squad mate.
  EXPECT_EQ(f.myGame.CallsOf("AttackUnits").size(), 2u);
  EXPECT_STREQ(a->GetStatus(), "Attacking Enemy");

  // A tank whose ability hits far harder than its gun uses it.
  GameUnit* t = f.Add(4, f.TYPE_TANK, 1, 1, 7);
  SY_CAI_Type* locTankType = f.myTypes.GetType(f.TYPE_TANK);
  // This is a reference into the shared type, so the later change of the damage is seen by the
  // next decision without setting anything again.
  SY_CAI_SpecialAbilityData& s = locTankType->mySpecialAbility;
  s.myDamage[0] = 400;  // against armour 10 at the back: x = 40
  s.myDamageWeight[0] = 5;
  s.myShooterDamageWeight[0] = 1;
  f.myData.myOffensiveAbilitiesFlag = true;
  t->SetAbilityReady(77);
  locEnemy->SetPosition(KC_Vector3f(100, 0, 200));
  locEnemy->SetHeading(0);  // facing +z, away from the tank at (100, 100)
  // Ability: 5 x (1 - 0.3) = 3.5; gun: 200 / 10 = 20 -> 1 x 0.7 = 0.7; 3.5 > 1 x max(1, 0.7).
  EXPECT_TRUE(t->ShouldUseOffensiveAbility(locEnemy));
  f.myGame.ClearCalls();
  ASSERT_TRUE(t->Attack(locEnemy));
  EXPECT_STREQ(t->GetStatus(), "Special ability attack");
  // The whole list of calls is compared: the ability, with player 1, unit 4, ability 77 and target
  // 9, takes the place of the gun attack and does not come on top of it.
  EXPECT_EQ(f.myGame.Calls(), (std::vector<std::string>{"UseSpecialAbilityOnTarget 1 4 77 9"}));
  // With an offensive factor of 3 the ability must beat 4 x 1.
  f.myData.myParameters.mySpecialAbilityOffensiveFactor = 3;
  // The bar is (1 + 3) x max(1, 0.7) = 4, and the ability's 3.5 no longer reaches it.
  EXPECT_FALSE(t->ShouldUseOffensiveAbility(locEnemy));
  // Against the front (enemy facing the tank) the first armour 60 counts:
  // x = 400 / 60 = 6.67 -> the same term, but the gun's x = 3.33 -> 0.7.
  f.myData.myParameters.mySpecialAbilityOffensiveFactor = 0;
  locEnemy->SetHeading(3.14159265f);
  EXPECT_TRUE(t->ShouldUseOffensiveAbility(locEnemy));
  // The ability's value is now 5 x (0.2 - 0.3) = -0.5, below the bar of 1, so the gun is used.
  s.myDamage[0] = 30;  // 30 / 60 = 0.5 -> 5 x (0.2 - 0.3) < 0
  EXPECT_FALSE(t->ShouldUseOffensiveAbility(locEnemy));

  // A truck cannot attack.
  GameUnit* locTruck = f.Add(5, f.TYPE_TRUCK, 1, 1, 8);
  ZavDebugCapture locCapture;
  EXPECT_FALSE(locTruck->Attack(locEnemy));
  EXPECT_EQ(locCapture.CountDebug("Unable to attack in current mode."), 1);
}

// Carrying, being carried and being repaired are not stored in the units. They are read from the
// relation list, so adding a relation changes the answers on both sides at once.
TEST(SY_CAI_GameUnit, TransportQueriesComeFromTheRelations)
{
  SY_CAI_UnitFixture f;
  GameUnit* locTruck = f.Add(1, f.TYPE_TRUCK, 1, 1);
  GameUnit* locRifles = f.Add(2, f.TYPE_RIFLES, 1, 1);
  EXPECT_EQ(locTruck->GetFreeTransportSlots(), 3);
  EXPECT_FALSE(locTruck->IsCarrying());
  f.myRelations.AddRelation(SY_CAI_UnitRelation::RELATION_TRANSPORT, locTruck, locRifles);
  EXPECT_TRUE(locRifles->IsTransported());
  EXPECT_EQ(locRifles->GetTransporter(), locTruck);
  EXPECT_EQ(locTruck->GetFreeTransportSlots(), 2);
  EXPECT_TRUE(locTruck->IsCarrying());
  // The two are already related, but by transport, and that does not count as a repair.
  EXPECT_FALSE(locRifles->IsBeingRepaired());
  f.myRelations.AddRelation(SY_CAI_UnitRelation::RELATION_REPAIR, locTruck, locRifles);
  EXPECT_TRUE(locRifles->IsBeingRepaired());
  // Unloading: only a carrier of our own; a refusal answers false.
  EXPECT_TRUE(locTruck->Unload());
  EXPECT_STREQ(locTruck->GetStatus(), "UNLOADING");
  // The next UnloadAll is made to answer false, as the game does when it refuses the order.
  f.myGame.Script("UnloadAll", {false});
  EXPECT_FALSE(locTruck->Unload());
  EXPECT_EQ(locTruck->GetOrderResponse(), (int)SY_CAI_BaseUnit::ORDER_REFUSED);
  EXPECT_FALSE(locRifles->Unload());
  // The rifles carry nobody, so their Unload ends before the game is called. The two calls are the
  // truck's accepted and refused ones.
  EXPECT_EQ(f.myGame.CallsOf("UnloadAll").size(), 2u);
  f.myRelations.RemoveUnit(locTruck);
}

TEST(SY_CAI_GameUnit, InitSetsPathClassAndPreferredDistance)
{
  SY_CAI_UnitFixture f;
  const struct
  {
    int myType, myPathClass;
    float myPreferred;
  } locCases[] = {
    {SY_CAI_UnitFixture::TYPE_RIFLES, 0, 57.0f},  // path type 1; 0 + 60 x 0.95
    {SY_CAI_UnitFixture::TYPE_TANK, 1, 210.0f},   // path type 0; 20 + 200 x 0.95
    {SY_CAI_UnitFixture::TYPE_TRUCK, 3, 0.0f},    // path type 3, no gun
  };
  // Each case needs an id of its own, because a taken id would be refused and the unit of the case
  // before would be read.
  int locId = 1;
  for (const auto& c : locCases)
  {
    GameUnit* u = f.Add(locId++, c.myType, 1, 1);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->GetPathClass(), c.myPathClass);
    EXPECT_FLOAT_EQ(u->GetPreferredAttackDistance(), c.myPreferred);
    EXPECT_TRUE(u->IsNew());
    // A new unit has no target. 0xFFFF is 65535, which lies beyond the 512 slots and so cannot be
    // a unit's id.
    EXPECT_EQ(u->GetTargetId(), 0xFFFF);
    EXPECT_EQ(u->GetLastValidTerrainId(), -1);
  }
}

TEST(SY_CAI_GameUnit, WorldToCellUsesIntegerDivision)
{
  int x = 0, z = 0;
  // 1536 across 48 cells makes 32 to a cell. 1535.9 / 32 is just under 48 and gives cell 47, and
  // 767.9 / 32 is just under 24 and gives 23: the fraction is dropped, not rounded.
  GameUnit::WorldToCell(KC_Vector3f(1535.9f, 0, 767.9f), 48, 1536, 1536, x, z);
  EXPECT_EQ(x, 47);
  EXPECT_EQ(z, 23);
  // A cell begins at its lower edge: 31.9 is still in cell 0, while 32.0 is the first position of
  // cell 1.
  GameUnit::WorldToCell(KC_Vector3f(31.9f, 0, 32.0f), 48, 1536, 1536, x, z);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(z, 1);
}

TEST(SY_CAI_GameObjectContainer, AKeyGivenTwiceTakesTheNextFreeKey)
{
  SY_CAI_UnitFixture f;
  SY_CAI_GameObjectContainer::Creation c;
  c.myKey = 777001;
  c.myUnit = f.Data(1, f.TYPE_RIFLES, 1, 1, 0, 100);
  c.myTypeTable = &f.myTypes;
  c.myBuildingRelations = &f.myBuildingRelations;
  ASSERT_TRUE(f.myTable->AgentCreated(c));
  EXPECT_EQ(f.myTable->GetUnit(1)->GetKey(), 777001u);
  ZavDebugCapture locCapture;
  ZavAssertCatcher locCatcher;
  // The same report is used again with a new id alone, so the second unit asks for the key that
  // unit 1 holds.
  c.myUnit.myId = 2;
  ASSERT_TRUE(f.myTable->AgentCreated(c));
  // Unlike a taken id, a taken key does not refuse the unit. It is created under another key,
  // which is neither the taken one nor 0, and the clash is logged as an error.
  EXPECT_NE(f.myTable->GetUnit(2)->GetKey(), 777001u);
  EXPECT_NE(f.myTable->GetUnit(2)->GetKey(), 0u);
  EXPECT_EQ(locCatcher.Count(), 0);
  EXPECT_EQ(locCapture.CountErrors("the key 777001 of unit 2 is taken"), 1);
}
