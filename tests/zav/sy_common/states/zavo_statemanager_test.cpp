/*
 * Checks the state manager from reading a compiled state file to moving objects between states by
 * input, by elapsed time and by the distance to enemies. The tests compile their texts in a
 * temporary folder, create the one global manager from the result and drive stub units through it
 * while sycotest::GameTime sets the clock. Proximity is tested through the candidate list: units
 * are added to it, UpdateConditions fills the distance grids and fires the inputs, and the units'
 * states are compared afterwards. The manager is global, so the fixture destroys it after each
 * test.
 */
#include "zavo_statemanager.h"

#include "kc_stringutils.h"
#include "sycotest.h"
#include "zav_testutil.h"
#include "zavo_collisionobject.h"
#include "zavo_gameobject.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
  // A stub object that gives fixed answers and stands at y 0. Team and position are what the
  // proximity tests vary; the state handling under test comes from the base class.
  class Unit : public ZAVO_GameObject
  {
  public:
    Unit(int aTeam, float anX, float aZ) : myPosition(anX, 0.0f, aZ) { myTeam = aTeam; }
    bool Init() override { return true; }
    uint32_t GetId() const override { return 7; }
    const KC_Vector3f* GetPosition() const override { return &myPosition; }
    const KC_Matrix33* GetOrientation() const override { return &myOrientation; }
    float GetRadius() const override { return 1.0f; }
    bool IsAlive() const override { return true; }
    int GetOwner() const override { return 0; }

    KC_Vector3f myPosition;
    KC_Matrix33 myOrientation = KC_Matrix33::Identity();
  };

  // Transitions name their target by myName, such as InfantryFeared, not by the record's name
  // feared. The text includes cases that must be ignored or refused: a second transition on
  // SELF_UNDER_FIRE with time 9, a target called Nowhere, and a building collision value that is
  // not recognised.
  const char* const locStateFile = R"(INCLUDE types/states.velmtype
State normal
{
	myName InfantryNormal
	myModifiers
	{
		StateModifier_Movement speed
		{
			myMovementSpeedMultiplier 0.5
		}
		StateModifier_Animation pose
		{
			myAnimationState CROUCH
		}
		StateModifier_BuildingCollision building
		{
			myBuildingCollisionState WRECKED
		}
		StateModifier_Collision box
		{
			myPhysFile box.zek
		}
		StateModifier_TargetingFlags targeting
		{
			myShooterName gun
			myCanTargetAirFlag 1
			myCanAutoAcquireFlag 2
		}
	}
	myTransitions
	{
		StateTransition fear
		{
			myInput SELF_UNDER_FIRE
			myTransitionTime 2
			myTargetState InfantryFeared
		}
		StateTransition ignored
		{
			myInput SELF_UNDER_FIRE
			myTransitionTime 9
			myTargetState InfantryLay
		}
		StateTransition near
		{
			myInput ENEMY_NEAR
			myTargetState InfantryCrouch
		}
		StateTransition lost
		{
			myInput ON_USER_ORDER
			myTargetState Nowhere
		}
	}
}
State feared
{
	myName InfantryFeared
	myDuration 5
	myReturnTransitionTime 1
	myIsBlockingStateFlag 1
}
State crouch
{
	myName InfantryCrouch
	myTransitions
	{
		StateTransition calm
		{
			myInput NO_ENEMY_IN_RANGE
			myTargetState InfantryNormal
		}
	}
}
State other
{
	myName SomethingElse
}
)";

  // The box sits at z 2 with extents of 1, so a line along the z axis meets it and a parallel line
  // at x 5 passes beside it.
  const char* const locBoxFile = R"(INCLUDE types/physics.velmtype
RigidBodyList myRigidBodies
{
	RigidBody body
	{
		myName hull
		myElements
		{
			CollisionElement front
			{
				myPos
				{
					myZ 2
				}
				myExtents
				{
					myX 1
					myY 1
					myZ 1
				}
				myMaterial metal
			}
		}
	}
}
)";

  class StateManagerTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      // The type files are copied under the same relative names, so that the INCLUDE lines of the
      // texts resolve inside the temporary folder.
      for (const char* locName : {"types/common.velmtype", "types/states.velmtype", "types/physics.velmtype"})
        sycotest::WriteFile(myDir.File(locName), sycotest::ReadFile(sycotest::TestRoot() + "/data/" + locName));
    }

    // Writes the text as aName.velm, compiles it and returns the full path of the .zek file. The
    // path does not depend on the working folder, which this fixture leaves unchanged. A failed
    // compile is recorded, but the path is returned all the same.
    std::string Compile(const std::string& aName, const std::string& aText)
    {
      sycotest::WriteFile(myDir.File(aName + ".velm"), aText);
      EXPECT_TRUE(sycotest::CompileVelm(myDir.Path(), aName + ".velm", aName + ".zek"));
      return myDir.File(aName + ".zek");
    }

    // Also runs after tests that created no manager or whose Create failed.
    void TearDown() override { ZAVO_StateManager::Destroy(); }

    ZavTempDir myDir;
  };
}

TEST_F(StateManagerTest, ReadsStatesAndSwitchesObjects)
{
  Compile("box", locBoxFile);
  // The physics file is named relative to the working folder.
  const std::string locStates = Compile("states", locStateFile);
  sycotest::GameTime locTime(10.0f);
  {
    ZavAssertCatcher locNoAssertions;
    std::filesystem::path locOld = std::filesystem::current_path();
    // The state file refers to box.zek by its bare name, so the temporary folder has to be current
    // while Create reads it. The old folder is put back right afterwards.
    std::filesystem::current_path(myDir.Path());
    ASSERT_TRUE(ZAVO_StateManager::Create(locStates.c_str()));
    std::filesystem::current_path(locOld);
    EXPECT_EQ(locNoAssertions.Count(), 0);
  }
  ZAVO_StateManager* locManager = ZAVO_StateManager::GetInstance();
  ASSERT_EQ(locManager->GetStates().Count(), 4);
  {
    ZavAssertCatcher locSecond;
    // A second Create is refused with an assertion, and the existing manager stays in use.
    EXPECT_FALSE(ZAVO_StateManager::Create(locStates.c_str()));
    EXPECT_EQ(locSecond.Count(), 1);
  }

  ZAVO_State* locNormal = locManager->GetState(KC_Adler32Hash("InfantryNormal"));
  ZAVO_State* locFeared = locManager->GetState(KC_Adler32Hash("InfantryFeared"));
  ZAVO_State* locCrouch = locManager->GetState(KC_Adler32Hash("InfantryCrouch"));
  ZAVO_State* locOther = locManager->GetState(KC_Adler32Hash("SomethingElse"));
  ASSERT_TRUE(locNormal && locFeared && locCrouch && locOther);
  EXPECT_EQ(locManager->GetState(KC_Adler32Hash("Missing")), nullptr);

  // Modifiers.
  EXPECT_FLOAT_EQ(locNormal->GetMovementSpeedMultiplier(), 0.5f);
  EXPECT_EQ(locNormal->GetAnimationState(), ZAVO_State::ANIMATION_CROUCH);
  // The text says WRECKED, which yields the invalid value; as the count above shows, this happens
  // without an assertion.
  EXPECT_EQ(locNormal->GetBuildingCollisionState(), ZAVO_State::BUILDING_COLLISION_INVALID);
  EXPECT_EQ(locFeared->GetAnimationState(), ZAVO_State::ANIMATION_NONE);
  EXPECT_TRUE(locNormal->HasTargetingOverride());
  EXPECT_TRUE(locNormal->CanTargetAir());
  // The flag is 2 in the text and counts as set, like the 1 of myCanTargetAirFlag. The ground flag
  // is not given and stays off.
  EXPECT_TRUE(locNormal->CanAutoAcquire());
  EXPECT_FALSE(locNormal->CanTargetGround());
  EXPECT_STREQ(locNormal->GetTargetingShooterName(), "gun");
  EXPECT_TRUE(locNormal->HasCollision());
  ASSERT_NE(locNormal->GetCollision().GetObject(), nullptr);
  EXPECT_TRUE(locNormal->GetCollision().TestLine(KC_Vector3f(0, 0, -10), KC_Vector3f(0, 0, 10)));
  EXPECT_FALSE(locNormal->GetCollision().TestLine(KC_Vector3f(5, 0, -10), KC_Vector3f(5, 0, 10)));
  // Debug looks by name.
  EXPECT_STREQ(locFeared->GetDebugName(), "InfantryFeared");
  EXPECT_EQ(locFeared->GetDebugColor(), 0x0FFFF000u);
  // The debug name depends on the state's name: InfantryFeared is known, SomethingElse is not.
  EXPECT_STREQ(locOther->GetDebugName(), "UNDEF");
  EXPECT_TRUE(locFeared->IsBlockingState());
  // The per-input lists.
  EXPECT_EQ(locManager->GetStatesForInput(ZAVO_State::SELF_UNDER_FIRE).Count(), 1);
  EXPECT_EQ(locManager->GetStatesForInput(ZAVO_State::NO_ENEMY_IN_RANGE).Count(), 1);

  Unit locUnit(1, 100, 100);
  locUnit.SetState(locNormal, 0.0f);
  // Of two transitions on one input the first counts.
  const ZAVO_State::Transition* locTaken = locManager->DoInput(&locUnit, ZAVO_State::SELF_UNDER_FIRE);
  ASSERT_NE(locTaken, nullptr);
  EXPECT_FLOAT_EQ(locTaken->myTransitionTime, 2.0f);
  EXPECT_EQ(locUnit.GetCurrentState(), locFeared);
  // Locked for 2 seconds; at the exact end input is accepted again.
  locTime.Set(11.0f);
  EXPECT_TRUE(locUnit.IsStateLocked());
  EXPECT_EQ(locManager->DoInput(&locUnit, ZAVO_State::SELF_UNDER_FIRE), nullptr);
  // The timed state returns the unit once its 5 seconds are over.
  locManager->UpdateTimedStates();
  EXPECT_EQ(locUnit.GetCurrentState(), locFeared);
  // The duration counts from the switch at 10, not from the end of the transition at 12: 10 + 5 =
  // 15, and the exact end already returns the unit.
  locTime.Set(15.0f);
  locManager->UpdateTimedStates();
  EXPECT_EQ(locUnit.GetCurrentState(), locNormal);
  EXPECT_EQ(locUnit.GetPreviousState(), nullptr);
  // Long after the return nothing may be pending for the unit. The return transition of 1 second
  // has ended as well, so the input below is not refused because of a lock.
  locTime.Set(30.0f);
  locManager->UpdateTimedStates();
  EXPECT_EQ(locUnit.GetCurrentState(), locNormal);

  // A transition to a missing state logs its target and leaves the unit.
  sycotest::LogCapture locLog;
  EXPECT_EQ(locManager->DoInput(&locUnit, ZAVO_State::ON_USER_ORDER), nullptr);
  EXPECT_EQ(locLog.CountErrors("Invalid target state for state transition"), 1);
  EXPECT_EQ(locUnit.GetCurrentState(), locNormal);
  // The normal state has no transition on this input, so nothing happens.
  EXPECT_EQ(locManager->DoInput(&locUnit, ZAVO_State::GAME_LAY), nullptr);
}

TEST_F(StateManagerTest, ProximityConditions)
{
  const std::string locStates = Compile("states", locStateFile);
  sycotest::GameTime locTime(50.0f);
  // box.zek is not compiled in this test and the working folder is not switched, yet Create has to
  // succeed: a physics file that cannot be found does not reject the state file.
  ASSERT_TRUE(ZAVO_StateManager::Create(locStates.c_str()));
  ZAVO_StateManager* locManager = ZAVO_StateManager::GetInstance();
  ZAVO_State* locNormal = locManager->GetState(KC_Adler32Hash("InfantryNormal"));
  ZAVO_State* locCrouch = locManager->GetState(KC_Adler32Hash("InfantryCrouch"));

  // With both team ids unset every unit seeds the second grid, and a unit of
  // a non-zero team in a seeded tile is near.
  Unit locAlone(1, 300, 300);
  // A tile is 6 units wide, so 300 falls in tile 50 and 600 in tile 100. The x of -6 lies before
  // the grid, and that unit must be left out.
  Unit locNeutral(0, 600, 600);
  Unit locOutside(1, -6, 10);
  locAlone.SetState(locNormal, 0.0f);
  locNeutral.SetState(locNormal, 0.0f);
  locOutside.SetState(locNormal, 0.0f);
  // The list belongs to the manager and is filled through the reference. It holds plain pointers
  // to units on the stack, which have to exist while UpdateConditions runs.
  KC_GrowingArray<ZAVO_GameObject*>& locCandidates = locManager->GetCandidates();
  locCandidates.RemoveAll();
  locCandidates.Add(&locAlone);
  locCandidates.Add(&locNeutral);
  locCandidates.Add(&locOutside);
  locManager->UpdateConditions();
  EXPECT_EQ(locAlone.GetCurrentState(), locCrouch);
  // A unit of team 0 is not near, although it stands in a seeded tile.
  EXPECT_EQ(locNeutral.GetCurrentState(), locNormal);
  EXPECT_EQ(locOutside.GetCurrentState(), locNormal);

  // Team ids set: team 2's units seed the first grid, which team 1 reads.
  locManager->SetTeams(1, 2);
  // Positions are written as tile * 6 + 1 to fall inside the tile: 61 is in tile 10, 79 in tile 13
  // and 85 in tile 14. The distances to the enemy are thus 3 and 4 tiles, one on each side of the
  // limit.
  Unit locEnemy(2, 10 * 6 + 1, 10 * 6 + 1);
  Unit locNear(1, 13 * 6 + 1, 10 * 6 + 1);
  Unit locFar(1, 14 * 6 + 1, 10 * 6 + 1);
  locNear.SetState(locNormal, 0.0f);
  locFar.SetState(locNormal, 0.0f);
  // The crouching state has the transition on NO_ENEMY_IN_RANGE. This unit is in tile (50, 50), 80
  // steps from the enemy in (10, 10), so it must fire.
  locAlone.SetState(locCrouch, 0.0f);
  locCandidates.RemoveAll();
  for (ZAVO_GameObject* locObject : {(ZAVO_GameObject*)&locEnemy, (ZAVO_GameObject*)&locNear,
                                     (ZAVO_GameObject*)&locFar, (ZAVO_GameObject*)&locAlone})
    locCandidates.Add(locObject);
  locManager->UpdateConditions();
  EXPECT_EQ(locNear.GetCurrentState(), locCrouch);
  EXPECT_EQ(locFar.GetCurrentState(), locNormal);
  // No enemy within reach of the crouching unit: back to normal.
  EXPECT_EQ(locAlone.GetCurrentState(), locNormal);
  const KM_Grassfire<int>& locGrid = locManager->GetTeamBGrid();
  // The index of a tile is x + 256 * z. Distances add up along both axes: tile (12, 11) is 2 + 1 =
  // 3 steps from the enemy.
  EXPECT_EQ(locGrid.GetTile(10 + 256 * 10), 0);
  EXPECT_EQ(locGrid.GetTile(13 + 256 * 10), 3);
  EXPECT_EQ(locGrid.GetTile(7 + 256 * 10), 3);
  EXPECT_EQ(locGrid.GetTile(12 + 256 * 11), 3);
  EXPECT_EQ(locGrid.GetTile(14 + 256 * 10), 4);
}

// The distance grids leave their last row and column far: a unit there is
// never near an enemy, however close; the first column still is.
TEST_F(StateManagerTest, TheLastRowAndColumnOfTheGridsAreNeverNear)
{
  const std::string locStates = Compile("states", locStateFile);
  sycotest::GameTime locTime(50.0f);
  ASSERT_TRUE(ZAVO_StateManager::Create(locStates.c_str()));
  ZAVO_StateManager* locManager = ZAVO_StateManager::GetInstance();
  ZAVO_State* locNormal = locManager->GetState(KC_Adler32Hash("InfantryNormal"));
  ZAVO_State* locCrouch = locManager->GetState(KC_Adler32Hash("InfantryCrouch"));
  locManager->SetTeams(1, 2);
  // The enemy is in column 254 with one unit on each side, in columns 255 and 253. Both are one
  // tile away, so a different result can come from the edge alone. The second enemy in column 1
  // tests the first column in the same way.
  Unit locEnemy(2, 254 * 6 + 1, 100 * 6 + 1);
  Unit locInLastColumn(1, 255 * 6 + 1, 100 * 6 + 1);
  Unit locBeside(1, 253 * 6 + 1, 100 * 6 + 1);
  Unit locEnemyAtTheStart(2, 1 * 6 + 1, 50 * 6 + 1);
  Unit locInFirstColumn(1, 0 * 6 + 1, 50 * 6 + 1);
  Unit* locWatched[] = {&locInLastColumn, &locBeside, &locInFirstColumn};
  for (Unit* locUnit : locWatched)
    locUnit->SetState(locNormal, 0.0f);
  KC_GrowingArray<ZAVO_GameObject*>& locCandidates = locManager->GetCandidates();
  locCandidates.RemoveAll();
  for (ZAVO_GameObject* locObject : {(ZAVO_GameObject*)&locEnemy, (ZAVO_GameObject*)&locInLastColumn,
                                     (ZAVO_GameObject*)&locBeside, (ZAVO_GameObject*)&locEnemyAtTheStart,
                                     (ZAVO_GameObject*)&locInFirstColumn})
    locCandidates.Add(locObject);
  locManager->UpdateConditions();
  EXPECT_EQ(locInLastColumn.GetCurrentState(), locNormal);
  EXPECT_EQ(locBeside.GetCurrentState(), locCrouch);
  EXPECT_EQ(locInFirstColumn.GetCurrentState(), locCrouch);
  const KM_Grassfire<int>& locGrid = locManager->GetTeamBGrid();
  EXPECT_EQ(locGrid.GetTile(254 + 256 * 100), 0);
  // 0xFFFF marks a tile that no distance has reached. Tile (254, 255) would otherwise hold 155,
  // the number of rows from the enemy in row 100.
  EXPECT_EQ(locGrid.GetTile(255 + 256 * 100), 0xFFFF);
  EXPECT_EQ(locGrid.GetTile(254 + 256 * 255), 0xFFFF);
  EXPECT_EQ(locGrid.GetTile(0 + 256 * 50), 1);
}

TEST_F(StateManagerTest, BadFilesLeaveNoManager)
{
  sycotest::LogCapture locLog;
  EXPECT_FALSE(ZAVO_StateManager::Create(myDir.File("missing.zek").c_str()));
  EXPECT_EQ(ZAVO_StateManager::GetInstance(), nullptr);
  EXPECT_EQ(locLog.CountErrors("Could not read state file"), 1);

  // The text compiles, so the record of the wrong type is found when the manager reads it. The
  // number in the message counts from 0: a is 0 and b is 1. The name zav_states.velm is a fixed
  // part of the message, since the file read here is wrong.zek. The valid first state does not
  // save the manager.
  const std::string locWrong = Compile("wrong", "INCLUDE types/states.velmtype\nState a\n{\n\tmyName A\n}\n"
                                                "NotAState b\n{\n\tmyName B\n}\n");
  EXPECT_FALSE(ZAVO_StateManager::Create(locWrong.c_str()));
  EXPECT_EQ(ZAVO_StateManager::GetInstance(), nullptr);
  EXPECT_EQ(locLog.CountErrors("Invalid state type in instance number 1 in zav_states.velm"), 1);
}

TEST_F(StateManagerTest, UnknownInputNameAssertsAndNeverFires)
{
  ZavAssertCatcher locCatcher;
  // Names are matched with exact case, and the result is the input's number, from 0 for the first.
  // An unknown name asserts and gives NUM_INPUTS, which is one past the valid inputs.
  EXPECT_EQ(ZAVO_State::GetInputFromName("SELF_UNDER_FIRE"), 0);
  EXPECT_EQ(ZAVO_State::GetInputFromName("GAME_LAY"), 11);
  EXPECT_EQ(locCatcher.Count(), 0);
  EXPECT_EQ(ZAVO_State::GetInputFromName("self_under_fire"), ZAVO_State::NUM_INPUTS);
  EXPECT_EQ(locCatcher.Count(), 1);
}
