// The unit state machine's inputs on the headless match: hits, healing to
// full health and moves switch a unit's state and every entered player
// hears it; infantry hit makes idle infantry of its team nearby lie down.
// State ids are the Adler-32 of the names (Python's zlib.adler32).
#include "zar_unit.h"

#include "syco_damagemodel.h"
#include "sycotest.h"
#include "zar_serverharness.h"
#include "zar_unitparasite.h"
#include "zavo_statemanager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
  const uint32_t locNormal = 705693109u;
  const uint32_t locFeared = 695797139u;
  const uint32_t locLay = 437191794u;
  const uint32_t locMoving = 706938300u;
  const uint32_t locAiming = 697894305u;
  const uint32_t locHalted = 698549662u;
  const KC_Vector3f locAhead(0.0f, 0.0f, 1.0f);

  // Infantry fears hits, lies down, moves, aims when told to attack, and
  // calms down at full health; a halted unit stops.
  const char* const locStates = R"(INCLUDE types/states.velmtype
State unit
{
	myName UnitNormal
}
State infantry
{
	myName InfantryNormal
	myTransitions
	{
		StateTransition fear
		{
			myInput SELF_UNDER_FIRE
			myTransitionTime 2
			myTargetState InfantryFeared
		}
		StateTransition down
		{
			myInput GAME_LAY
			myTransitionTime 1.5
			myTargetState InfantryLay
		}
		StateTransition go
		{
			myInput ON_USER_ORDER
			myTransitionTime 0.5
			myTargetState InfantryMoving
		}
		StateTransition aim
		{
			myInput ON_USER_ATTACKORDER
			myTransitionTime 0.25
			myTargetState InfantryAiming
		}
	}
}
State aiming
{
	myName InfantryAiming
	myTransitions
	{
		StateTransition halt
		{
			myInput GAME_CROUCH
			myTargetState InfantryHalted
		}
	}
}
State halted
{
	myName InfantryHalted
	myStopUnitFlag 1
}
State feared
{
	myName InfantryFeared
	myTransitions
	{
		StateTransition calm
		{
			myInput FULL_HEALTH
			myTransitionTime 3
			myTargetState InfantryNormal
		}
	}
}
State lay
{
	myName InfantryLay
}
State moving
{
	myName InfantryMoving
	myTransitions
	{
		StateTransition again
		{
			myInput ON_USER_ORDER
			myTargetState InfantryMoving
		}
	}
}
)";

  class ZarUnitState : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      h.reset(new ZAR_ServerHarness);
      ASSERT_TRUE(h->IsReady());
      ASSERT_TRUE(h->BuildOpenNavigation());
      // The harness's states know no transitions: these replace them
      // before any unit takes a state.
      const std::string locFile = sycotest::CompileText(h->myDir.Path(), "transitions", locStates);
      ASSERT_FALSE(locFile.empty());
      ZAVO_StateManager::Destroy();
      ASSERT_TRUE(ZAVO_StateManager::Create(locFile.c_str()));
    }

    static uint32_t StateOf(const ZAR_Unit* aUnit)
    {
      return aUnit->GetCurrentState() ? aUnit->GetCurrentState()->GetId() : 0u;
    }

    std::unique_ptr<ZAR_ServerHarness> h;
  };
}

TEST_F(ZarUnitState, HitsHealingAndMovesSwitchTheStateAndEveryPlayerHearsIt)
{
  ZAR_Unit* locRifleman = h->myUnits->CreateUnit(h->Creation("rifleman", 0, 100, 100));
  ZAR_Unit* locCrate = h->myUnits->CreateUnit(h->Creation("crate", 0, 200, 200));
  ASSERT_TRUE(locRifleman && locCrate);
  ASSERT_EQ(StateOf(locRifleman), locNormal);
  const std::string locId = std::to_string(locRifleman->GetId());

  locRifleman->TakeDamage(10, 0.0f, ZAR_Unit::NO_UNIT, locAhead, 0, &h->At(9), -1);
  EXPECT_EQ(StateOf(locRifleman), locFeared);
  // Healing short of full health changes no state; full health calms.
  locRifleman->Heal(5);
  EXPECT_EQ(StateOf(locRifleman), locFeared);
  locRifleman->Heal(50);
  EXPECT_EQ(locRifleman->GetHealth(), 30);
  EXPECT_EQ(StateOf(locRifleman), locNormal);
  EXPECT_TRUE(locRifleman->MoveToPosition(KC_Vector3f(150, 0, 150), 0.0f, 0.0f, 0, -1, true));
  EXPECT_EQ(StateOf(locRifleman), locMoving);
  // A transition into the current state is none: nothing is told.
  EXPECT_TRUE(locRifleman->MoveToPosition(KC_Vector3f(160, 0, 150), 0.0f, 0.0f, 0, -1, true));
  // The mover that took an order announces the state it moves in again,
  // with the duration of that state's own move transition (0 here).
  const std::vector<std::string> locHeard = {locId + " " + std::to_string(locFeared) + " 2",
                                             locId + " " + std::to_string(locNormal) + " 3",
                                             locId + " " + std::to_string(locMoving) + " 0.5",
                                             locId + " " + std::to_string(locMoving) + " 0",
                                             locId + " " + std::to_string(locMoving) + " 0"};
  for (int s : {0, 7, 15})
    EXPECT_EQ(h->At(s).ValuesOf("SetState_Unit"), locHeard) << "slot " << s;
  // The owner hears each order, and each mover's waypoint.
  EXPECT_EQ(h->At(0).Count("MoverIsMoving"), 4);

  // Without a mover, or to a point that is not finite, nothing moves.
  EXPECT_FALSE(locCrate->MoveToPosition(KC_Vector3f(150, 0, 150), 0.0f, 0.0f, 0, -1, true));
  EXPECT_FALSE(locRifleman->MoveToPosition(KC_Vector3f(NAN, 0, 150), 0.0f, 0.0f, 0, -1, true));
  EXPECT_FLOAT_EQ(locRifleman->GetMoveOrder().myPosition.x, 160.0f);
  EXPECT_EQ(h->At(0).Count("MoverIsMoving"), 4);

  // The helpers: an input the state does not know, unknown and default states.
  EXPECT_EQ(GetStateTransition(locRifleman, ZAVO_State::GAME_LAY), nullptr);
  EXPECT_FALSE(ApplyStateInput(locRifleman, ZAVO_State::GAME_LAY));
  EXPECT_FALSE(ApplyStateInput(locRifleman, ZAVO_State::NUM_INPUTS));
  EXPECT_FALSE(SetUnitState(locRifleman, 12345u, 0.0f));
  EXPECT_TRUE(SetUnitDefaultState(locRifleman, 0.25f));
  EXPECT_EQ(StateOf(locRifleman), locNormal);
  EXPECT_EQ(h->At(3).ValuesOf("SetState_Unit").back(), locId + " " + std::to_string(locNormal) + " 0.25");
  EXPECT_EQ(h->At(3).ValuesOf("SetState_Unit").size(), 6u);
}

TEST_F(ZarUnitState, InfantryHitMakesIdleInfantryOfItsTeamNearbyLieDown)
{
  const int locDifficulty = 1;
  std::unique_ptr<SYCO_DamageModel1> locModel(
    SYCO_DamageModel1::Create(ZarDamageModelDocument(h->myDir.Path()).c_str(), &locDifficulty));
  ASSERT_TRUE(locModel);
  h->myUnits->SetDamageModel(locModel.get());
  h->myGame->myProneRadius = 30.0f;

  ZAR_Unit* locHit = h->myUnits->CreateUnit(h->Creation("rifleman", 0, 100, 100));
  const struct
  {
    const char* myType;
    int mySlot;
    float myX, myZ;
    bool myLiesDownFlag;
  } locCases[] = {
    {"rifleman", 1, 110, 100, true},   // same team, within the radius
    {"leader", 7, 100, 125, true},     // any infantry of the team
    {"rifleman", 9, 105, 100, false},  // the other team
    {"rifleman", 2, 140, 100, false},  // outside the radius
    {"tank", 3, 100, 110, false},      // not infantry
  };
  std::vector<ZAR_Unit*> locOthers;
  for (const auto& c : locCases)
  {
    locOthers.push_back(h->myUnits->CreateUnit(h->Creation(c.myType, c.mySlot, c.myX, c.myZ)));
    ASSERT_NE(locOthers.back(), nullptr);
    ASSERT_FLOAT_EQ(locOthers.back()->GetPosition().x, c.myX);
    ASSERT_FLOAT_EQ(locOthers.back()->GetPosition().z, c.myZ);
  }
  ZAR_Unit* locTank = h->myUnits->CreateUnit(h->Creation("tank", 4, 300, 300));
  ZAR_Unit* locTankMate = h->myUnits->CreateUnit(h->Creation("rifleman", 4, 305, 300));
  ASSERT_TRUE(locHit && locTank && locTankMate);

  // A hit of base damage 0 does no damage and still makes the team lie down.
  EXPECT_TRUE(locHit->TakeHit(locOthers[2]->GetId(), &h->At(9), 0, 0.0f, 5.0f, 0, locAhead, 0, 0, -1, false, 0.0f));
  EXPECT_EQ(locHit->GetHealth(), 30);
  // The hit unit is idle infantry of its team too: it lies down.
  EXPECT_EQ(StateOf(locHit), locLay);
  for (size_t i = 0; i < locOthers.size(); ++i)
    EXPECT_EQ(StateOf(locOthers[i]) == locLay, locCases[i].myLiesDownFlag) << locCases[i].myType << " " << i;
  // A real hit: the unit is under fire first, then lying (no transition
  // from lying): it stays lying.
  EXPECT_TRUE(locHit->TakeHit(locOthers[2]->GetId(), &h->At(9), 10, 0.0f, 5.0f, 0, locAhead, 0, 0, -1, false, 0.0f));
  EXPECT_EQ(locHit->GetHealth(), 20);
  EXPECT_EQ(StateOf(locHit), locLay);

  // A tank hit makes no one lie down; neither does a radius of 0.
  EXPECT_TRUE(locTank->TakeHit(locOthers[2]->GetId(), &h->At(9), 0, 0.0f, 5.0f, 0, locAhead, 0, 0, -1, false, 0.0f));
  EXPECT_EQ(StateOf(locTankMate), locNormal);
  h->myGame->myProneRadius = 0.0f;
  ZAR_Unit* locLoner = h->myUnits->CreateUnit(h->Creation("rifleman", 4, 400, 400));
  ZAR_Unit* locLonerMate = h->myUnits->CreateUnit(h->Creation("rifleman", 4, 405, 400));
  ASSERT_TRUE(locLoner && locLonerMate);
  EXPECT_TRUE(locLoner->TakeHit(locOthers[2]->GetId(), &h->At(9), 0, 0.0f, 5.0f, 0, locAhead, 0, 0, -1, false, 0.0f));
  EXPECT_EQ(StateOf(locLonerMate), locNormal);
  EXPECT_EQ(StateOf(locLoner), locNormal);
}

TEST_F(ZarUnitState, AttackOrdersSwitchTheStateAndAStoppingStateStopsTheUnit)
{
  ZAR_Unit* locGunner = h->myUnits->CreateUnit(h->Creation("gunner", 0, 100, 100));
  ZAR_Unit* locEnemy = h->myUnits->CreateUnit(h->Creation("tank", 9, 200, 100));
  ASSERT_TRUE(locGunner && locEnemy);
  ASSERT_EQ(StateOf(locGunner), locNormal);
  const std::string locId = std::to_string(locGunner->GetId());
  EXPECT_TRUE(locGunner->AttackUnit(locEnemy));
  EXPECT_EQ(StateOf(locGunner), locAiming);
  EXPECT_EQ(h->At(12).ValuesOf("SetState_Unit"),
            std::vector<std::string>{locId + " " + std::to_string(locAiming) + " 0.25"});
  // A ground attack from the normal state aims too.
  ASSERT_TRUE(SetUnitDefaultState(locGunner, 0.0f));
  EXPECT_TRUE(locGunner->AttackPosition(KC_Vector3f(150, 0, 150)));
  EXPECT_EQ(StateOf(locGunner), locAiming);

  // Entering a state that stops units clears the orders and stops the
  // mover and the attack; every player hears the unit stop.
  ASSERT_TRUE(locGunner->QueueMove(KC_Vector3f(10, 0, 10), 0.0f, 3.0f, 0, 0));
  ASSERT_TRUE(locGunner->GetAttackOrder().myActiveFlag);
  EXPECT_TRUE(ApplyStateInput(locGunner, ZAVO_State::GAME_CROUCH));
  EXPECT_EQ(StateOf(locGunner), locHalted);
  EXPECT_EQ(locGunner->GetQueuedOrders().Count(), 0);
  EXPECT_FALSE(locGunner->GetAttackOrder().myActiveFlag);
  EXPECT_EQ(h->At(12).ValuesOf("UnitStopped"), std::vector<std::string>{locId});
}

TEST_F(ZarUnitState, AResidentInsideABuildingIsNotHitNorLiesDownAndLeavesWhenItMoves)
{
  const int locDifficulty = 1;
  std::unique_ptr<SYCO_DamageModel1> locModel(
    SYCO_DamageModel1::Create(ZarDamageModelDocument(h->myDir.Path()).c_str(), &locDifficulty));
  ASSERT_TRUE(locModel);
  h->myUnits->SetDamageModel(locModel.get());
  h->myGame->myProneRadius = 30.0f;
  ZAR_Unit* locInside = h->myUnits->CreateUnit(h->Creation("dweller", 0, 100, 100));
  ZAR_Unit* locOutside = h->myUnits->CreateUnit(h->Creation("dweller", 1, 110, 100));
  ZAR_Unit* locHit = h->myUnits->CreateUnit(h->Creation("rifleman", 2, 100, 110));
  ZAR_Unit* locRifleman = h->myUnits->CreateUnit(h->Creation("rifleman", 3, 300, 300));
  ASSERT_TRUE(locInside && locOutside && locHit && locRifleman);
  ASSERT_NE(locInside->GetResident(), nullptr);
  EXPECT_EQ(locRifleman->GetResident(), nullptr);
  EXPECT_FALSE(locRifleman->IsInsideBuilding());
  // A resident is outside until its building takes it in.
  EXPECT_FALSE(locInside->IsInsideBuilding());
  EXPECT_TRUE(locInside->IsTargetable());
  locInside->GetResident()->SetInBuilding(true);
  EXPECT_TRUE(locInside->IsInsideBuilding());
  EXPECT_FALSE(locInside->IsTargetable());

  // A hit nearby makes the team lie down, the resident inside excepted.
  EXPECT_TRUE(locHit->TakeHit(locRifleman->GetId(), &h->At(9), 0, 0.0f, 5.0f, 0, locAhead, 0, 0, -1, false, 0.0f));
  EXPECT_EQ(StateOf(locOutside), locLay);
  EXPECT_EQ(StateOf(locInside), locNormal);
  // Weapons do not reach it; damage that reaches it (a building passes its
  // share on) still puts it under fire, as it is not carried.
  const size_t locHealths = h->At(0).ValuesOf("UnitHealth").size();
  EXPECT_FALSE(locInside->TakeHit(locRifleman->GetId(), &h->At(9), 10, 0.0f, 5.0f, 0, locAhead, 0, 0, -1, false, 0.0f));
  EXPECT_EQ(locInside->GetHealth(), 30);
  EXPECT_EQ(h->At(0).ValuesOf("UnitHealth").size(), locHealths);
  locInside->TakeDamage(10, 0.0f, ZAR_Unit::NO_UNIT, locAhead, 0, &h->At(9), -1);
  EXPECT_EQ(locInside->GetHealth(), 20);
  EXPECT_EQ(StateOf(locInside), locFeared);

  // A move takes it out of the building first; then it can be hit.
  EXPECT_TRUE(locInside->MoveToPosition(KC_Vector3f(150, 0, 150), 0.0f, 0.0f, 0, -1, true));
  EXPECT_FALSE(locInside->IsInsideBuilding());
  EXPECT_TRUE(locInside->IsTargetable());
  EXPECT_TRUE(locInside->GetMoveOrder().myActiveFlag);
  EXPECT_TRUE(locInside->TakeHit(locRifleman->GetId(), &h->At(9), 5, 0.0f, 5.0f, 0, locAhead, 0, 0, -1, false, 0.0f));
  EXPECT_EQ(locInside->GetHealth(), 15);

  // One resident component a unit: a second record fails the creation.
  EXPECT_EQ(h->myUnits->CreateUnit(h->Creation("squatter", 4, 200, 200)), nullptr);
}
