// The base unit's orders reach the recording game as the bot, only for the
// bot's own units; abilities, positions and distances.
#include "sy_cai_baseunit.h"

#include "sy_cai_type.h"
#include "sy_cai_unitfixture.h"
#include "syco_testplayer.h"
#include "zavo_teams.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

namespace
{
  using Unit = SY_CAI_BaseUnit;
}

TEST(SY_CAI_BaseUnit, OrdersGoAsTheBotForItsOwnUnitsOnly)
{
  SY_CAI_UnitFixture f;
  Unit locOwn(f.Data(5, f.TYPE_RIFLES, 1, 1, 0, 100));
  Unit locAllied(f.Data(6, f.TYPE_RIFLES, 2, 1, 0, 100));
  EXPECT_EQ(locOwn.GetOrderResponse(), Unit::ORDER_REFUSED);

  ZavDebugCapture locCapture;
  EXPECT_FALSE(locAllied.AttackUnit(9));
  EXPECT_FALSE(locAllied.ClearOrders());
  EXPECT_FALSE(locAllied.CeaseFire());
  EXPECT_FALSE(locAllied.AttackPosition(KC_Vector3f(1, 2, 3)));
  EXPECT_EQ(locCapture.CountDebug("SY_CAI_BaseUnit::Attack(): tried to give order to non-owned unit"), 2);
  EXPECT_EQ(locCapture.CountDebug("SY_CAI_BaseUnit::ClearOrders(): tried to give order to non-owned unit"), 1);
  EXPECT_EQ(locCapture.CountDebug("SY_CAI_BaseUnit::CeaseFire(): tried to give order to non-owned unit"), 1);
  // A foreign unit's response is left as it was and nothing reached the game.
  EXPECT_EQ(locAllied.GetOrderResponse(), Unit::ORDER_REFUSED);
  EXPECT_TRUE(f.myGame.Calls().empty());

  EXPECT_TRUE(locOwn.AttackUnit(9));
  EXPECT_EQ(locOwn.GetOrderResponse(), Unit::ORDER_ISSUING);
  EXPECT_TRUE(locOwn.AttackPosition(KC_Vector3f(10, 2, 30)));
  locOwn.SetPosition(KC_Vector3f(40, 1, 50));
  EXPECT_TRUE(locOwn.ClearOrders());
  const std::vector<std::string> locExpected = {"AttackUnits 1 5 [9]", "AttackPosition 1 5 10 7 30",
                                                "ClearUnitOrders 1 5"};
  EXPECT_EQ(f.myGame.Calls(), locExpected);
  // Clearing makes the current position the last order position.
  EXPECT_EQ(locOwn.GetLastOrderPosition().x, 40.0f);
  EXPECT_EQ(locOwn.GetLastOrderPosition().z, 50.0f);

  // A refusal leaves the response at 1.
  f.myGame.Script("CeaseFire", {false});
  EXPECT_FALSE(locOwn.CeaseFire());
  EXPECT_EQ(locOwn.GetOrderResponse(), Unit::ORDER_REFUSED);
}

TEST(SY_CAI_BaseUnit, LastOrderPositionsStayOnTheMap)
{
  SY_CAI_UnitFixture f;
  Unit u(f.Data(5, f.TYPE_RIFLES, 1, 1, 0, 100));
  ZavAssertCatcher locCatcher;
  u.SetLastOrderPosition(KC_Vector3f(0, 0, 0));
  EXPECT_EQ(locCatcher.Count(), 0);
  u.SetLastOrderPosition(KC_Vector3f(-1, 0, 4));
  ASSERT_EQ(locCatcher.Count(), 1);
  EXPECT_EQ(locCatcher.Expressions()[0], "aPosition.x>=0 && aPosition.z>=0");
}

TEST(SY_CAI_BaseUnit, HealthRatioOfATypeWithoutMaximumIsZero)
{
  SY_CAI_UnitFixture f;
  Unit locTank(f.Data(5, f.TYPE_TANK, 1, 1, 0, 40));
  EXPECT_EQ(locTank.GetHealthRatio(), 0.0f);
  Unit locRifles(f.Data(6, f.TYPE_RIFLES, 1, 1, 0, 25));
  EXPECT_FLOAT_EQ(locRifles.GetHealthRatio(), 0.25f);
  EXPECT_TRUE(locRifles.IsDamaged());
}

TEST(SY_CAI_BaseUnit, AbilityStatesFollowTheirIdsAndGateTheOrders)
{
  SY_CAI_UnitFixture f;
  Unit u(f.Data(5, f.TYPE_TANK, 1, 1, 0, 100));
  // Both start reset.
  EXPECT_FALSE(u.UseOffensiveAbility(9));
  EXPECT_FALSE(u.UseAlertAbility());
  u.SetAbilityReady(12);  // neither ability: nothing changes
  EXPECT_FALSE(u.IsOffensiveAbilityReady());
  u.SetAbilityReady(77);
  EXPECT_TRUE(u.IsOffensiveAbilityReady());
  EXPECT_EQ(u.GetDefensiveAbilityState(), Unit::ABILITY_RESET);
  f.myWorld.myTime = 12.5f;
  EXPECT_TRUE(u.UseOffensiveAbility(9));
  EXPECT_EQ(u.GetAbilityFallbackTime(), 12.5f);
  u.SetAbilityReady(78);
  EXPECT_TRUE(u.UseAlertAbility());
  // The tank's type has no second alert flag and no last-resort ability.
  EXPECT_FALSE(u.UseHurtAbility());
  EXPECT_FALSE(u.UseLastResortAbility());
  u.SetAbilityPending(77);
  EXPECT_FALSE(u.UseOffensiveAbility(9));
  const std::vector<std::string> locExpected = {"UseSpecialAbilityOnTarget 1 5 77 9", "UseSpecialAbility 1 5 78"};
  EXPECT_EQ(f.myGame.Calls(), locExpected);
  EXPECT_TRUE(u.IsSpecialAbilityWeapon(78));
  EXPECT_FALSE(u.IsSpecialAbilityWeapon(-2));
}

TEST(SY_CAI_BaseUnit, TargetDistancesStraightOrAlongThePath)
{
  SY_CAI_UnitFixture f;
  Unit u(f.Data(5, f.TYPE_RIFLES, 1, 1, 0, 100));
  u.SetPathClass(1);
  CAI_GrowingArray<KC_Vector3f> locTargets(2, 2);
  locTargets.Add(KC_Vector3f(103, 50, 104));  // 3-4-5 from (100, 100)
  locTargets.Add(KC_Vector3f(100, 0, 112));
  SY_CAI_DistanceRequest locStraight;
  u.ComputeTargetDistances(locTargets, locStraight);
  EXPECT_FLOAT_EQ(u.GetDistance(0), 5.0f);
  EXPECT_FLOAT_EQ(u.GetDistance(1), 12.0f);
  SY_CAI_DistanceRequest locByPath;
  locByPath.myUsePathDistancesFlag = true;
  f.myWorld.myPathLength = 20;
  u.ComputeTargetDistances(locTargets, locByPath);
  // The distance to the path's last point (the target here) plus its length.
  EXPECT_FLOAT_EQ(u.GetDistance(0), 25.0f);
  EXPECT_EQ(f.myWorld.myPathClasses, (std::vector<int>{1, 1}));
  f.myWorld.myHasPath = false;
  u.ComputeTargetDistances(locTargets, locByPath);
  EXPECT_FLOAT_EQ(u.GetDistance(1), 1e30f);
  // Path class 3 measures straight.
  u.SetPathClass(3);
  u.ComputeTargetDistances(locTargets, locByPath);
  EXPECT_FLOAT_EQ(u.GetDistance(1), 12.0f);
  ZavDebugCapture locCapture;
  EXPECT_EQ(u.GetDistance(2), 1e30f);
  EXPECT_EQ(locCapture.CountErrors("no distance 2"), 1);
}

TEST(SY_CAI_BaseUnit, FiringAndReloadingFollowTheStrongestShooter)
{
  SY_CAI_UnitFixture f;
  Unit u(f.Data(5, f.TYPE_RIFLES, 1, 1, 0, 100));
  // Reload 2 s, 0.5 s between shots, 4 per magazine: fired recently for
  // 2 + 0.5 x 4 = 4 s, reloading for 2 s.
  f.myWorld.myTime = 10;
  u.MarkOrdinaryShot();
  const struct
  {
    float myTime;
    bool myFired, myReloading;
  } locCases[] = {{10, true, true}, {12, true, true}, {12.5f, true, false}, {14, true, false}, {14.5f, false, false}};
  for (const auto& c : locCases)
  {
    f.myWorld.myTime = c.myTime;
    EXPECT_EQ(u.FiredRecently(), c.myFired) << c.myTime;
    EXPECT_EQ(u.IsReloading(), c.myReloading) << c.myTime;
  }
}

// Each flag of the unit's type is answered as the type holds it, each alone.
TEST(SY_CAI_BaseUnit, TypeFlagsAreTheTypesOwn)
{
  SY_CAI_UnitFixture f;
  SY_CAI_Type* locType = f.myTypes.GetType(f.TYPE_TRUCK);
  bool SY_CAI_Type::*const locFlags[] = {&SY_CAI_Type::myParkedFlag, &SY_CAI_Type::myAnalysableFlag,
                                         &SY_CAI_Type::myDirectDistanceFlag, &SY_CAI_Type::myFlagA,
                                         &SY_CAI_Type::myFlagC, &SY_CAI_Type::myFlagD};
  const int locNumFlags = (int)(sizeof(locFlags) / sizeof(locFlags[0]));
  for (int set = -1; set < locNumFlags; ++set)
  {
    for (int i = 0; i < locNumFlags; ++i)
      locType->*locFlags[i] = i == set;
    Unit u(f.Data(5, f.TYPE_TRUCK, 1, 1, 0, 50));
    const bool locAnswers[] = {u.IsParkedType(),   u.IsAnalysableType(), u.IsDirectDistanceType(),
                               u.GetTypeFlagA(),   u.GetTypeFlagC(),     u.GetTypeFlagD()};
    for (int i = 0; i < locNumFlags; ++i)
      EXPECT_EQ(locAnswers[i], i == set) << "flag " << i << " with flag " << set << " set";
  }
  // The can-enter-buildings byte between them stays its own answer.
  locType->myCanEnterBuildingsFlag = 2;
  Unit u(f.Data(6, f.TYPE_TRUCK, 1, 1, 0, 50));
  EXPECT_TRUE(u.CanEnterBuildings());
  EXPECT_FALSE(u.GetTypeFlagA() || u.GetTypeFlagC());
}

// The team index comes from the owner's team table: the first side 0, the
// second 1, any other team 2; an owner without a table knows no side.
TEST(SY_CAI_BaseUnit, TeamIndexFollowsTheOwnersTeamTable)
{
  SY_CAI_UnitFixture f;
  ZAVO_Teams locTeams;
  locTeams.SetTeams(2, 3);
  SYCO_TestPlayer locOwner(&f.myMission, 1, &locTeams);
  SY_CAI_BaseUnit::CreationData d = f.Data(5, f.TYPE_RIFLES, 1, 1, 0, 100);
  d.myOwner = &locOwner;
  Unit u(d);
  const int locCases[][2] = {{2, 0}, {3, 1}, {1, 2}, {0, 2}, {-1, 2}, {4, 2}};
  for (const auto& c : locCases)
    EXPECT_EQ(u.GetTeamIndex(c[0]), c[1]) << "team " << c[0];
  SYCO_TestPlayer locNoTable(&f.myMission, 1, nullptr);
  SY_CAI_BaseUnit::CreationData e = f.Data(6, f.TYPE_RIFLES, 1, 1, 0, 100);
  e.myOwner = &locNoTable;
  Unit locWithout(e);
  EXPECT_EQ(locWithout.GetTeamIndex(2), 2);
}
