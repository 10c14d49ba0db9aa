/*
 * Checks how SYP_UnitStateDriver makes the units near a blast cower and how it passes units to the
 * state manager at intervals of game time. A blast is judged by the driver's own record and, in
 * the first test, also by the unit's action and its state, which have to agree. The state manager
 * is a single shared instance, so the fixture replaces it with one loaded from the states above
 * before it builds the driver and before a test makes its units. The refresh test moves the game
 * clock by hand and reads the result from the manager's grid.
 */
#include "syp_unitstatedriver.h"

#include "kc_stringutils.h"
#include "sycotest.h"
#include "syp_unit.h"
#include "zavo_state.h"
#include "zavo_statemanager.h"
#include "zavp_animationtable.h"
#include "zavp_clientunitfixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
  // Both default states turn to "Cowering" on SELF_UNDER_FIRE.
  const char* const locStates = R"(INCLUDE types/states.velmtype
State unit
{
	myName UnitNormal
	myTransitions
	{
		StateTransition fear
		{
			myInput SELF_UNDER_FIRE
			myTargetState Cowering
		}
	}
}
State infantry
{
	myName InfantryNormal
	myTransitions
	{
		StateTransition fear
		{
			myInput SELF_UNDER_FIRE
			myTargetState Cowering
		}
	}
}
State cowering
{
	myName Cowering
}
)";

  class UnitStateDriverTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      ASSERT_TRUE(f.IsReady());
      // Create must follow Destroy, so that the units made later run on the states of this test's
      // text and not on a manager that already exists.
      ZAVO_StateManager::Destroy();
      const std::string locFile = sycotest::CompileText(f.myDir.Path(), "cowerstates", locStates);
      ASSERT_FALSE(locFile.empty());
      ASSERT_TRUE(ZAVO_StateManager::Create(locFile.c_str()));
      myDriver = std::make_unique<SYP_UnitStateDriver>(f.myUnits.get());
    }
    // A rifleman aDistance east of the blast at (600, 600).
    SYP_Unit* At(int anId, float aDistance) { return f.Make(anId, "rifleman", 600.0f + aDistance, 600.0f); }
    // A unit without a state counts as not cowering instead of being dereferenced.
    static bool InCoweringState(const SYP_Unit& aUnit)
    {
      return aUnit.GetCurrentState() && aUnit.GetCurrentState()->GetId() == KC_Adler32Hash("Cowering");
    }

    // Declared first, so the clock already stands at 40 when the fixture and the driver are built;
    // the first refresh at 50 is counted from there.
    sycotest::GameTime myTime{40.0f};
    ZAVP_ClientUnitFixture f;
    // Holds a raw pointer to the units of f, so it is declared after f and destroyed before it.
    std::unique_ptr<SYP_UnitStateDriver> myDriver;
  };
}

TEST_F(UnitStateDriverTest, ABlastOfRadiusFiveCowersOnlyTheUnitsWithinFive)
{
  // Distances 3 and 4.9 lie within the query; 5.5 and 7 lie within the
  // 3D limit of 10 but outside the query's radius.
  SYP_Unit* locNear = At(1, 3.0f);
  SYP_Unit* locEdge = At(2, 4.9f);
  SYP_Unit* locOutside = At(3, 5.5f);
  SYP_Unit* locFar = At(4, 7.0f);
  ASSERT_TRUE(locNear && locEdge && locOutside && locFar);
  ASSERT_TRUE(locNear->GetCurrentState());
  // The blast takes the height of a unit, so that a difference in height does not add to that
  // unit's distance.
  myDriver->MakeUnitsCower(KC_Vector3f(600.0f, locNear->GetPosition()->y, 600.0f), 5.0f);
  for (SYP_Unit* u : {locNear, locEdge})
  {
    EXPECT_TRUE(myDriver->IsCowering(u->GetUnitId())) << u->GetUnitId();
    EXPECT_EQ(u->GetAction(), (int)ZAVP_AnimationTable::AM_COWER) << u->GetUnitId();
    EXPECT_TRUE(InCoweringState(*u)) << u->GetUnitId();
  }
  for (SYP_Unit* u : {locOutside, locFar})
  {
    EXPECT_FALSE(myDriver->IsCowering(u->GetUnitId())) << u->GetUnitId();
    EXPECT_NE(u->GetAction(), (int)ZAVP_AnimationTable::AM_COWER) << u->GetUnitId();
    EXPECT_FALSE(InCoweringState(*u)) << u->GetUnitId();
  }
}

TEST_F(UnitStateDriverTest, AWideBlastReachesAsFarAsItsRadiusAndNoFurther)
{
  SYP_Unit* locInside = At(1, 19.0f);
  // 600 + 20 is exact in float, so the horizontal distance is exactly the radius and not slightly
  // to one side of it.
  SYP_Unit* locOnTheEdge = At(2, 20.0f);
  ASSERT_TRUE(locInside && locOnTheEdge);
  // The query takes the edge (at most the radius), the distance test does
  // not (strictly below).
  myDriver->MakeUnitsCower(KC_Vector3f(600.0f, locInside->GetPosition()->y, 600.0f), 20.0f);
  EXPECT_TRUE(myDriver->IsCowering(1));
  EXPECT_FALSE(myDriver->IsCowering(2));
}

TEST_F(UnitStateDriverTest, TheStateManagerGetsEveryUnitOnceASecondFromTenSecondsOn)
{
  // Ids far apart: the container's count (2) is below both of the higher ids.
  SYP_Unit* a = f.Make(5, "rifleman", 300.0f, 300.0f);
  // A loop that used the count as its upper bound for ids would reach neither 5 nor 300.
  SYP_Unit* b = f.Make(300, "tank", 900.0f, 900.0f);
  ASSERT_TRUE(a && b);
  ZAVO_StateManager* m = ZAVO_StateManager::GetInstance();
  const KM_Grassfire<int>& g = m->GetOthersGrid();
  // Tile value 0 marks a tile that holds a unit. The grid is captured by reference, so each call
  // sees what the last Update left.
  auto locMarked = [&g](const SYP_Unit& u) { return g.GetTile(g.GetTileAtPosition(*u.GetPosition())) == 0; };

  // Just before 40 + 10 = 50: nothing is marked and the refresh time stays put.
  myTime.Set(49.9f);
  myDriver->Update();
  EXPECT_FALSE(locMarked(*a));
  EXPECT_FLOAT_EQ(myDriver->GetNextRefreshTime(), 50.0f);

  // Exactly at the due time the refresh runs, and the next one is due a second later, at 51.
  myTime.Set(50.0f);
  myDriver->Update();
  EXPECT_TRUE(locMarked(*a));
  EXPECT_TRUE(locMarked(*b));
  EXPECT_FLOAT_EQ(myDriver->GetNextRefreshTime(), 51.0f);

  // Between refreshes the manager's list stays empty.
  myTime.Set(50.5f);
  // Added by hand so that the list has something to lose: Update has to empty it even though 50.5
  // is before the next refresh.
  m->GetCandidates().Add(a);
  myDriver->Update();
  EXPECT_EQ(m->GetCandidates().Count(), 0);
}
