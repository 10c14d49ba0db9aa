// Weapon targets on the headless match: lists of agents that hand over to
// the next when the first goes, points and units followed into range, the
// firing positions beside a unit too close, and the chase of a unit lost
// after an order. The expected places are worked out by hand from the
// range band of the fixture's ammunition (10 to 100, preferred 95.5).
#include "zar_shootertarget.h"

#include "ki_time.h"
#include "kc_stringutils.h"
#include "zar_movementhandler.h"
#include "zar_mover.h"
#include "zar_multipleshooter.h"
#include "zar_serverframe.h"
#include "zar_serverharness.h"
#include "zar_shooter.h"
#include "zar_shootertarget.h"
#include "zar_unit.h"
#include "zar_unitcontainer.h"
#include "zar_unitmovertarget.h"
#include "zar_weaponfixture.h"
#include "zavg_agentcontainer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
  // The targets drive their units: the ground has open navigation.
  class ZarShooterTargetTest : public ZarShooterTest
  {
  protected:
    void SetUp() override
    {
      ZarShooterTest::SetUp();
      ASSERT_TRUE(myHarness->BuildOpenNavigation());
    }
  };

  // What the unit's mover was told by the weapon: whether it has a goal,
  // where that is, and the unit it follows with the range.
  bool Driving(const ZAR_Unit* aUnit)
  {
    return aUnit->GetMover() && aUnit->GetMover()->GetHandler()->HasTarget();
  }
  KC_Vector3f Goal(const ZAR_Unit* aUnit)
  {
    const ZAR_UnitMoverTarget* t = aUnit->GetMover() ? aUnit->GetMover()->GetTarget() : nullptr;
    return t ? t->GetPosition() : KC_Vector3f(NAN, NAN, NAN);
  }
  const ZAR_UnitUnitMoverTarget* Followed(const ZAR_Unit* aUnit)
  {
    return aUnit->GetMover() ? dynamic_cast<const ZAR_UnitUnitMoverTarget*>(aUnit->GetMover()->GetTarget()) : nullptr;
  }

  bool Near(const KC_Vector3f& a, const KC_Vector3f& b, float aTolerance = 1e-3f)
  {
    return std::fabs(a.x - b.x) <= aTolerance && std::fabs(a.y - b.y) <= aTolerance &&
           std::fabs(a.z - b.z) <= aTolerance;
  }
}

TEST_F(ZarShooterTargetTest, AListKeepsEightAgentsAndTheNextTakesOverFromAnInvalidFirst)
{
  ZAR_Unit* locHost = Unit("crate", 0, 300.0f, 300.0f);
  ASSERT_NE(locHost, nullptr);
  // Ten enemies around the weapon at 50, each on its own line of fire.
  std::vector<uint16_t> locIds;
  for (int i = 0; i < 10; ++i)
  {
    const float a = (float)i * 0.6283185f;
    ZAR_Unit* u = Unit("crate", 8, 300.0f + 50.0f * std::sin(a), 300.0f + 50.0f * std::cos(a));
    ASSERT_NE(u, nullptr);
    locIds.push_back(u->GetId());
  }
  ZAR_Shooter* s = StraightOn(locHost, Straight());
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(s->SetTarget(locIds.data(), 10, false, false, false, false));
  ZAVG_MultiAgentShooterTarget& l = s->GetAgentTargets();
  ASSERT_EQ(l.GetNumTargets(), 8);
  for (int i = 0; i < 8; ++i)
  {
    EXPECT_EQ(l.GetTarget(i), locIds[i]);
    EXPECT_EQ(l.GetAgentTarget(i)->GetKey(), 8u * l.GetKey() + (uint32_t)i) << i;
    EXPECT_TRUE(l.GetAgentTarget(i)->IsUnitTarget());
  }
  EXPECT_EQ(l.GetTargetPlayerSlot(), 8);
  EXPECT_EQ(s->GetPositionTarget().GetTargetPlayerSlot(), 16);

  // Three: the first goes out of sight, the second is attacked; the list
  // still names the first id it was given.
  ASSERT_TRUE(s->SetTarget(locIds.data(), 3, false, false, false, false));
  ZAR_Unit* locFirst = myHarness->myUnits->GetUnit(locIds[0]);
  ZAR_Unit* locSecond = myHarness->myUnits->GetUnit(locIds[1]);
  locFirst->SetLosDisabled(true);
  ASSERT_TRUE(s->GetCurrentTarget()->IsValid(false));
  EXPECT_EQ(l.GetNumTargets(), 2);
  EXPECT_EQ(l.GetTarget(0), locIds[1]);
  EXPECT_EQ(s->GetCurrentTarget()->GetTargetId(), locIds[0]);
  EXPECT_TRUE(Near(s->GetCurrentTarget()->GetPosition(), locSecond->GetPosition()));
  RunUntil(s, 2.0f);
  EXPECT_GT(Shots(), 0);
  EXPECT_EQ(s->GetCurrentTarget(), &l);

  // An ally in the middle of a list ends it with the agents before it.
  ZAR_Unit* locAlly = Unit("crate", 1, 330.0f, 330.0f);
  ASSERT_NE(locAlly, nullptr);
  const uint16_t locMixed[3] = {locIds[2], locAlly->GetId(), locIds[3]};
  EXPECT_FALSE(l.SetTargets(locMixed, 3, false, false));
  ASSERT_EQ(l.GetNumTargets(), 1);
  EXPECT_EQ(l.GetTarget(0), locIds[2]);
  // Clearing leaves nothing to resolve.
  l.Clear();
  EXPECT_FALSE(l.Resolve());
  EXPECT_EQ(l.GetTargetId(), 0xFFFF);
}

TEST_F(ZarShooterTargetTest, APointTargetTakesTheUnitIntoRangeAndStopsItThere)
{
  ZAR_Unit* locHost = Unit("tank", 0, 300.0f, 300.0f);
  ASSERT_NE(locHost, nullptr);
  ZAR_Shooter* s = StraightOn(locHost, Straight("\tmyCanMoveAndFireFlag 1\n"));
  ASSERT_NE(s, nullptr);
  ZAR_PositionShooterTarget& p = s->GetPositionTarget();
  // Out of reach 200 away: the mover is sent to the point itself.
  const KC_Vector3f locFar(300.0f, 0.0f, 500.0f);
  ASSERT_TRUE(s->SetTarget(locFar, true, false, false, nullptr));
  const float t0 = KI_Time::ourCurrentTime;
  s->ParasiteUpdate();
  EXPECT_TRUE(s->IsMovingToFire());
  ASSERT_TRUE(Driving(locHost));
  EXPECT_TRUE(Near(Goal(locHost), locFar));
  EXPECT_FLOAT_EQ(p.GetNextFollowCheck(), t0 + 2.0f);
  // At most one order every 2 seconds.
  locHost->StopMover();
  KI_Time::ourCurrentTime = t0 + 1.9f;
  p.FollowTarget();
  EXPECT_FALSE(Driving(locHost));
  KI_Time::ourCurrentTime = t0 + 2.05f;
  p.FollowTarget();
  EXPECT_TRUE(Driving(locHost));
  // In range, aimed and firing: the mover stops where it stands.
  ASSERT_TRUE(locHost->SetPosition(KC_Vector3f(300.0f, 0.0f, 420.0f)));
  const int locStopped = myHarness->At(0).Count("UnitStopped");
  RunUntil(s, t0 + 4.0f);
  EXPECT_FALSE(s->IsMovingToFire());
  // The mover brakes to the point it stood at, no longer to the target.
  EXPECT_TRUE(Near(Goal(locHost), KC_Vector3f(300.0f, 0.0f, 420.0f), 1e-2f))
    << Goal(locHost).x << " " << Goal(locHost).z;
  EXPECT_EQ(myHarness->At(0).Count("UnitStopped"), locStopped + 1);
  EXPECT_GT(Shots(), 0);

  // Inside the minimum range (5 of 10): the firing position lies
  // (10 + 95.5) / 2 back along the line from the point to the unit.
  ASSERT_TRUE(locHost->SetPosition(KC_Vector3f(300.0f, 0.0f, 495.0f)));
  KI_Time::ourCurrentTime = t0 + 10.0f;
  ASSERT_TRUE(s->SetTarget(locFar, true, false, false, nullptr));
  p.FollowTarget();
  ASSERT_TRUE(Driving(locHost));
  EXPECT_TRUE(Near(Goal(locHost), KC_Vector3f(300.0f, 0.0f, 500.0f - 52.75f)))
    << Goal(locHost).z;
  EXPECT_FLOAT_EQ(p.GetNextFollowCheck(), t0 + 18.0f);
  // Not followed: a point out of reach ends the attack.
  ASSERT_TRUE(s->SetTarget(locFar, false, false, false, nullptr));
  p.FollowTarget();
  EXPECT_EQ(s->GetCurrentTarget(), nullptr);
}

TEST_F(ZarShooterTargetTest, AUnitTargetIsFollowedAtThePreferredRange)
{
  ZAR_Unit* locHost = Unit("tank", 0, 300.0f, 300.0f);
  ZAR_Unit* locEnemy = Unit("crate", 8, 300.0f, 500.0f);
  ASSERT_TRUE(locHost && locEnemy);
  ZAR_Shooter* s = StraightOn(locHost, Straight("\tmyCanMoveAndFireFlag 1\n"));
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(s->SetTarget(locEnemy->GetId(), true, false, false, nullptr));
  const float t0 = KI_Time::ourCurrentTime;
  s->ParasiteUpdate();
  const ZAR_UnitUnitMoverTarget* o = Followed(locHost);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->GetAgentId(), locEnemy->GetId());
  // 10 + 0.95 of the band to 100.
  EXPECT_FLOAT_EQ(o->GetRange(), 95.5f);
  EXPECT_TRUE(s->IsMovingToFire());
  const ZAVG_AgentShooterTarget* a = s->GetAgentTargets().GetAgentTarget(0);
  ASSERT_NE(a, nullptr);
  EXPECT_FLOAT_EQ(a->GetNextFollowCheck(), t0 + 2.0f);
  // Nearer than the preferred range: the minimum range (10) beats the two
  // radii (2 + 1).
  ASSERT_TRUE(locEnemy->SetPosition(KC_Vector3f(300.0f, 0.0f, 350.0f)));
  KI_Time::ourCurrentTime = t0 + 2.05f;
  s->GetAgentTargets().FollowTarget();
  ASSERT_NE(Followed(locHost), nullptr);
  EXPECT_FLOAT_EQ(Followed(locHost)->GetRange(), 10.0f);
  // A weapon that cannot fire on the move gives the attack up instead.
  ZAR_Shooter* f = StraightOn(locHost, Straight(), 1);
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(f->SetTarget(locEnemy->GetId(), true, false, false, nullptr));
  f->GetAgentTargets().FollowTarget();
  EXPECT_EQ(f->GetCurrentTarget(), nullptr);
}

TEST_F(ZarShooterTargetTest, ATargetLostAfterAnOrderIsChasedAndTakenBackWhenSeen)
{
  ZAR_Unit* locHost = Unit("tank", 0, 300.0f, 300.0f);
  ZAR_Unit* locEnemy = Unit("crate", 8, 300.0f, 360.0f);
  ASSERT_TRUE(locHost && locEnemy);
  ZAR_Shooter* s = StraightOn(locHost, Straight());
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(s->SetTarget(locEnemy->GetId(), true, false, false, nullptr));
  s->ParasiteUpdate();
  EXPECT_EQ(s->GetLastTarget(), locEnemy->GetId());
  // Out of sight of every player: dropped, and the unit drives to where
  // the enemy stands.
  for (int i = 0; i < 16; ++i)
    myHarness->myGame->SetUnitSeen(i, locEnemy->GetId(), false);
  s->ParasiteUpdate();
  EXPECT_EQ(s->GetCurrentTarget(), nullptr);
  EXPECT_TRUE(s->IsFollowIssued());
  ASSERT_TRUE(Driving(locHost));
  EXPECT_TRUE(Near(Goal(locHost), locEnemy->GetPosition()));
  // Still moving: the chase goes on.
  s->ParasiteUpdate();
  EXPECT_TRUE(s->IsPursuing());
  // Seen again: the weapon takes it back and keeps pursuing.
  for (int i = 0; i < 16; ++i)
    myHarness->myGame->SetUnitSeen(i, locEnemy->GetId(), true);
  s->ParasiteUpdate();
  ASSERT_NE(s->GetCurrentTarget(), nullptr);
  EXPECT_EQ(s->GetCurrentTarget()->GetTargetId(), locEnemy->GetId());
  EXPECT_TRUE(s->IsPursuing());
  EXPECT_FALSE(s->IsFollowIssued());
  // Lost while the unit stands: the pursuit ends.
  for (int i = 0; i < 16; ++i)
    myHarness->myGame->SetUnitSeen(i, locEnemy->GetId(), false);
  s->ParasiteUpdate();
  locHost->StopMover();
  s->ParasiteUpdate();
  EXPECT_FALSE(s->IsPursuing());
  EXPECT_EQ(s->GetLastTarget(), 0xFFFF);
}

TEST_F(ZarShooterTargetTest, TheMatchTickShowsATeamWhatItsAlliesSeeAndTheChaseFollowsIt)
{
  ZAR_ServerFrame locFrame(*myHarness->myGame, *myHarness->myUnits, myHarness->myMarkers.get());
  (void)locFrame.StartMatch(nullptr, nullptr, 0);
  // The weapon's unit has no eyes of its own; an allied spotter (slot 1,
  // the same side as slot 0; sight 100) stands 60 beyond the enemy.
  ZAR_Unit* locHost = Unit("tank", 0, 300.0f, 300.0f);
  ZAR_Unit* locEnemy = Unit("crate", 8, 300.0f, 360.0f);
  ZAR_Unit* locSpotter = Unit("spotter", 1, 300.0f, 420.0f);
  ASSERT_TRUE(locHost && locEnemy && locSpotter);
  ASSERT_NE(locSpotter->GetSeer(), nullptr);
  const KC_Vector3f locNear = locSpotter->GetPosition();
  const KC_Vector3f locFar(300.0f, 0.0f, 800.0f);
  ZAR_Shooter* s = StraightOn(locHost, Straight());
  ASSERT_NE(s, nullptr);
  auto Tick = [&]() {
    ASSERT_TRUE(locFrame.Tick(0.1f));
    KI_Time::ourCurrentTime += 0.1f;
  };
  Tick();
  for (int r = 0; r < 16; ++r)
  {
    // Each side sees its own; the first side sees the enemy through the
    // spotter; the second side has no eyes.
    EXPECT_EQ(myHarness->myGame->IsUnitSeen(r, locEnemy->GetId()), true) << r;
    EXPECT_EQ(myHarness->myGame->IsUnitSeen(r, locHost->GetId()), r < 8) << r;
    EXPECT_EQ(myHarness->myGame->IsUnitSeen(r, locSpotter->GetId()), r < 8) << r;
  }
  ASSERT_TRUE(s->SetTarget(locEnemy->GetId(), true, false, false, nullptr));
  s->ParasiteUpdate();
  ASSERT_NE(s->GetCurrentTarget(), nullptr);
  // The spotter walks off: the next tick hides the enemy from the first
  // side, the weapon loses it and its unit drives to where it stood.
  locSpotter->SetPosition(locFar);
  Tick();
  EXPECT_FALSE(myHarness->myGame->IsUnitSeen(0, locEnemy->GetId()));
  EXPECT_TRUE(myHarness->myGame->IsUnitSeen(8, locEnemy->GetId()));
  s->ParasiteUpdate();
  EXPECT_EQ(s->GetCurrentTarget(), nullptr);
  EXPECT_TRUE(s->IsFollowIssued());
  ASSERT_TRUE(Driving(locHost));
  // Back in sight of the ally: the chase takes the enemy again.
  locSpotter->SetPosition(locNear);
  Tick();
  EXPECT_TRUE(myHarness->myGame->IsUnitSeen(0, locEnemy->GetId()));
  s->ParasiteUpdate();
  ASSERT_NE(s->GetCurrentTarget(), nullptr);
  EXPECT_EQ(s->GetCurrentTarget()->GetTargetId(), locEnemy->GetId());
  EXPECT_TRUE(s->IsPursuing());
  // A spotter whose line of sight is off shows nothing.
  locSpotter->SetLosDisabled(true);
  Tick();
  EXPECT_FALSE(myHarness->myGame->IsUnitSeen(0, locEnemy->GetId()));
  locSpotter->SetLosDisabled(false);
}

TEST_F(ZarShooterTargetTest, AUnitTooCloseIsAttackedFromBesideItWhereNothingIsInTheWay)
{
  ZAR_Unit* locHost = Unit("tank", 0, 300.0f, 300.0f);
  ZAR_Unit* locEnemy = Unit("crate", 8, 300.0f, 305.0f);
  ASSERT_TRUE(locHost && locEnemy);
  ZAR_Shooter* s = StraightOn(locHost, Straight("\tmyCanMoveAndFireFlag 1\n"));
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(s->SetTarget(locEnemy->GetId(), true, false, false, nullptr));
  ZAVG_MultiAgentShooterTarget& l = s->GetAgentTargets();
  // The first planning has nothing to remember: one step back along the
  // line, (10 + 95.5) / 2 from the enemy.
  l.FollowTarget();
  ASSERT_TRUE(Driving(locHost));
  EXPECT_TRUE(Near(Goal(locHost), KC_Vector3f(300.0f, 0.0f, 305.0f - 52.75f), 1e-2f))
    << Goal(locHost).x << " " << Goal(locHost).z;
  EXPECT_FLOAT_EQ(l.GetAgentTarget(0)->GetNextFollowCheck(), KI_Time::ourCurrentTime + 8.0f);
  // Planned again 8 s later: beside the enemy at the preferred range, the
  // quarter turn back (-90 degrees) first on a tie.
  KI_Time::ourCurrentTime += 8.05f;
  l.FollowTarget();
  EXPECT_TRUE(Near(Goal(locHost), KC_Vector3f(395.5f, 0.0f, 305.0f), 1e-2f))
    << Goal(locHost).x << " " << Goal(locHost).z;
  // Out of the remembered place by more than the maximum range: planned
  // afresh, back along the new line.
  ASSERT_TRUE(locEnemy->SetPosition(KC_Vector3f(300.0f, 0.0f, 420.0f)));
  ASSERT_TRUE(locHost->SetPosition(KC_Vector3f(300.0f, 0.0f, 425.0f)));
  KI_Time::ourCurrentTime += 8.05f;
  l.FollowTarget();
  EXPECT_TRUE(Near(Goal(locHost), KC_Vector3f(300.0f, 0.0f, 420.0f + 52.75f), 1e-2f))
    << Goal(locHost).x << " " << Goal(locHost).z;
}

namespace
{
  // A building of the match: an agent that is no unit.
  struct TestBuilding : ZarOwnedAgent
  {
    explicit TestBuilding(const KC_Vector3f& aPosition) : myPosition(aPosition) {}
    int GetObjectKind() const override { return KIND_BUILDING; }
    float GetRadius() const override { return 3.0f; }
    KC_Vector3f GetPosition() const override { return myPosition; }
    KC_Vector3f myPosition;
  };
}

TEST_F(ZarShooterTargetTest, ABuildingIsHeldByIdAndApproachedOnTheGround)
{
  ZAVG_AgentContainer locAgents(myHarness->myUnits.get(), KC_Vector2f(0.0f, 0.0f), KC_Vector2f(1536.0f, 1536.0f),
                                32);
  myHarness->myGame->SetAgents(&locAgents);
  ZAR_Unit* locHost = Unit("tank", 0, 300.0f, 300.0f);
  ASSERT_NE(locHost, nullptr);
  TestBuilding locBuilding(KC_Vector3f(300.0f, 4.0f, 500.0f));
  locBuilding.myOwner = Enemy();
  ASSERT_TRUE(locAgents.AddAgent(&locBuilding, 600));
  ZAR_Shooter* s = StraightOn(locHost, Straight("\tmyCanMoveAndFireFlag 1\n"));
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(s->SetTarget((uint16_t)600, true, false, false, nullptr));
  ZAVG_MultiAgentShooterTarget& l = s->GetAgentTargets();
  ASSERT_EQ(l.GetNumTargets(), 1);
  const ZAVG_AgentShooterTarget* a = l.GetAgentTarget(0);
  EXPECT_FALSE(a->IsUnitTarget());
  EXPECT_EQ(l.GetTargetId(), 600);
  EXPECT_EQ(l.GetTargetPlayerSlot(), 16);
  EXPECT_FLOAT_EQ(l.GetRadius(), 3.0f);
  EXPECT_TRUE(Near(l.GetPosition(), locBuilding.myPosition));
  // 200 away: the unit drives to the building's foot, checked again in 8 s.
  const float t0 = KI_Time::ourCurrentTime;
  s->ParasiteUpdate();
  ASSERT_TRUE(Driving(locHost));
  EXPECT_TRUE(Near(Goal(locHost), KC_Vector3f(300.0f, 0.0f, 500.0f)));
  EXPECT_FLOAT_EQ(a->GetNextFollowCheck(), t0 + 8.0f);
  // A building that is gone leaves nothing to attack.
  locAgents.RemoveAgent(600);
  EXPECT_FALSE(l.Resolve());
  EXPECT_FALSE(l.IsValid(false));
  EXPECT_EQ(l.GetNumTargets(), 0);
  myHarness->myGame->SetAgents(nullptr);
}

namespace
{
  // An object whose own answers can be switched: hurt, in line of sight,
  // targetable.
  struct SwitchedBuilding : ZarOwnedAgent
  {
    explicit SwitchedBuilding(const KC_Vector3f& aPosition) : myPosition(aPosition) {}
    int GetObjectKind() const override { return KIND_BUILDING; }
    float GetRadius() const override { return 3.0f; }
    KC_Vector3f GetPosition() const override { return myPosition; }
    bool IsInvulnerable() const override { return myInvulnerableFlag; }
    bool IsLosDisabled() const override { return myLosDisabledFlag; }
    bool IsTargetable() const override { return myTargetableFlag; }
    KC_Vector3f myPosition;
    bool myInvulnerableFlag = false;
    bool myLosDisabledFlag = false;
    bool myTargetableFlag = true;
  };
}

TEST_F(ZarShooterTargetTest, AnObjectIsAttackedOnlyWhenItsOwnerAndItsOwnAnswersAllowIt)
{
  ZAVG_AgentContainer locAgents(myHarness->myUnits.get(), KC_Vector2f(0.0f, 0.0f), KC_Vector2f(1536.0f, 1536.0f),
                                32);
  myHarness->myGame->SetAgents(&locAgents);
  ZAR_Unit* locHost = Unit("tank", 0, 300.0f, 300.0f);
  ASSERT_NE(locHost, nullptr);
  SwitchedBuilding locBuilding(KC_Vector3f(300.0f, 0.0f, 350.0f));
  ASSERT_TRUE(locAgents.AddAgent(&locBuilding, 600));
  ZAR_Shooter* s = StraightOn(locHost, Straight());
  ASSERT_NE(s, nullptr);
  ZAR_Player* const locEnemy = Enemy();
  ZAR_Player* const locAlly = myHarness->Players().GetServerPlayer(1);
  ASSERT_TRUE(locEnemy && locAlly);
  enum Answer
  {
    PLAIN,
    INVULNERABLE,
    NO_LINE_OF_SIGHT,
    NOT_TARGETABLE,
  };
  struct Case
  {
    const char* myName;
    ZAR_Player* myOwner;
    bool myForcedFlag;
    bool myDirectFireFlag;
    Answer myAnswer;
    bool myValidFlag;
  };
  const Case locCases[] = {
    {"an enemy's", locEnemy, false, false, PLAIN, true},
    {"an enemy's, forced", locEnemy, true, false, PLAIN, true},
    {"nobody's", nullptr, false, false, PLAIN, false},
    {"nobody's, by hand but not forced", nullptr, false, true, PLAIN, false},
    // Forced: the owner check passes, but an object of no team is every
    // team's ally, attacked only by hand.
    {"nobody's, forced", nullptr, true, false, PLAIN, false},
    {"nobody's, forced, by hand", nullptr, true, true, PLAIN, true},
    {"an ally's", locAlly, false, false, PLAIN, false},
    {"an ally's, by hand", locAlly, false, true, PLAIN, true},
    {"an enemy's, invulnerable", locEnemy, false, false, INVULNERABLE, false},
    {"an enemy's, out of line of sight", locEnemy, false, false, NO_LINE_OF_SIGHT, false},
    {"an enemy's, not targetable", locEnemy, false, true, NOT_TARGETABLE, false},
  };
  uint32_t locKey = 900;
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.myName);
    locBuilding.myOwner = c.myOwner;
    locBuilding.myInvulnerableFlag = c.myAnswer == INVULNERABLE;
    locBuilding.myLosDisabledFlag = c.myAnswer == NO_LINE_OF_SIGHT;
    locBuilding.myTargetableFlag = c.myAnswer != NOT_TARGETABLE;
    locHost->SetDirectFireMode(c.myDirectFireFlag);
    ZAVG_AgentShooterTarget t(s, &myHarness->myGame->GetProjectiles(), locKey++, false, c.myForcedFlag);
    EXPECT_EQ(t.SetBuildingTarget(600, false), c.myValidFlag);
    EXPECT_EQ(t.IsValid(false), c.myValidFlag);
  }
  // The weapon's own order takes an enemy's object and drops it when it
  // changes hands to nobody.
  locHost->SetDirectFireMode(false);
  locBuilding.myOwner = locEnemy;
  locBuilding.myTargetableFlag = true;
  ASSERT_TRUE(s->SetTarget((uint16_t)600, false, false, false, nullptr));
  locBuilding.myOwner = nullptr;
  s->ParasiteUpdate();
  EXPECT_FALSE(s->HaveTarget());
  locAgents.RemoveAgent(600);
  myHarness->myGame->SetAgents(nullptr);
}

TEST_F(ZarShooterTargetTest, InfantryLooksForAStanceAtMostEveryFiveSeconds)
{
  ZAR_Unit* locHost = Unit("gunner", 0, 300.0f, 300.0f);
  ZAR_Unit* locEnemy = Unit("rifleman", 8, 300.0f, 340.0f);
  // Halfway: too high to shoot past lying, low enough crouching.
  ZAR_Unit* locCrate = Unit("crate", 1, 300.0f, 320.0f);
  ASSERT_TRUE(locHost && locEnemy && locCrate);
  const Zek* locRecord = Straight(
    "\tmyShooterOffsetPerStanceList\n\t{\n\t\tmyShooterOffset_Stand\n\t\t{\n\t\t\ty 4\n\t\t}\n"
    "\t\tmyShooterOffset_Crouch\n\t\t{\n\t\t\ty 2.5\n\t\t}\n\t\tmyShooterOffset_Lay\n\t\t{\n"
    "\t\t\ty 0.5\n\t\t}\n\t}\n");
  ZAR_Shooter* s = StraightOn(locHost, locRecord);
  ASSERT_NE(s, nullptr);
  const float t0 = KI_Time::ourCurrentTime;
  ASSERT_TRUE(s->SetTarget(locEnemy->GetId(), false, false, false, nullptr));
  const ZAR_UnitShooterTarget* u = dynamic_cast<const ZAR_UnitShooterTarget*>(s->GetAgentTargets().GetAgentTarget(0));
  ASSERT_NE(u, nullptr);
  EXPECT_FLOAT_EQ(u->GetNextStanceCheck(), t0 + 5.0f);
  // Not due: the standing line of fire is enough, no search.
  EXPECT_TRUE(s->GetCurrentTarget()->IsValid(false));
  EXPECT_EQ(s->GetStance(), 0);
  // Due: lying is blocked by the crate, crouching is taken.
  KI_Time::ourCurrentTime = t0 + 5.1f;
  EXPECT_TRUE(s->GetCurrentTarget()->IsValid(false));
  EXPECT_EQ(s->GetStance(), 1);
  EXPECT_FLOAT_EQ(u->GetNextStanceCheck(), t0 + 10.1f);
  // The crate gone: no new search before the next check ...
  locCrate->PushExclude(true);
  KI_Time::ourCurrentTime = t0 + 9.0f;
  EXPECT_TRUE(s->GetCurrentTarget()->IsValid(false));
  EXPECT_EQ(s->GetStance(), 1);
  // ... then lying, tried first, is free.
  KI_Time::ourCurrentTime = t0 + 10.2f;
  EXPECT_TRUE(s->GetCurrentTarget()->IsValid(false));
  EXPECT_EQ(s->GetStance(), 2);
  locCrate->PushExclude(false);
}
