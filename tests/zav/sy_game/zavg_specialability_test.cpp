// Special abilities on the headless match: the special shooter that fires
// a named weapon of its unit, waits while the weapon is busy, recharges
// after the magazine and goes back to ready when the weapon loses its
// target first or the unit is given another order; damaged records; the
// initial recharge, a cloud ability laying its three clouds 2 s apart while
// it recharges, healing at any distance, targeting rules, cancelling a
// pending use, the squad that escorts a pending special weapon, and the
// support abilities: called in at once, or after placing a deployable.
#include "zavg_specialability.h"

#include "ki_time.h"
#include "navmesh_maps.h"
#include "kc_stringutils.h"
#include "zar_cloud.h"
#include "zar_matchfixtures.h"
#include "zar_mover.h"
#include "zar_multipleshooter.h"
#include "zar_player.h"
#include "zar_playercontainer.h"
#include "zar_serverharness.h"
#include "zar_shooter.h"
#include "zar_shootertarget.h"
#include "zar_support.h"
#include "zar_unit.h"
#include "zar_unitcontainer.h"
#include "zar_weaponfixture.h"
#include "zav_debugcapture.h"
#include "zavg_deployable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
  class ZavgSpecialAbilityTest : public ZarShooterTest
  {
  };
}

TEST_F(ZavgSpecialAbilityTest, ASpecialWeaponAbilityFiresItsMagazineThenRecharges)
{
  ZAR_Unit* locHost = Unit("grenadier", 0, 300.0f, 300.0f);
  ZAR_Unit* locEnemy = Unit("rifleman", 8, 300.0f, 340.0f);
  ASSERT_TRUE(locHost && locEnemy);
  ZAVG_SpecialAbility* c = locHost->GetSpecialAbilityComponent();
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->GetNumAbilities(), 2);
  ZAVG_AbstractAbility* locToss = c->FindAbility(KC_Adler32Hash("toss"));
  ZAVG_AbstractAbility* locDud = c->FindAbility(KC_Adler32Hash("dud"));
  ASSERT_TRUE(locToss && locDud);
  EXPECT_FALSE(locToss->IsDefensive());
  EXPECT_TRUE(locDud->IsDefensive());
  ZAR_MultipleShooter* g = locHost->GetShooterGroup();
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(g->GetNumSpecials(), 1);
  ZAR_Shooter* locGrenade = g->FindShooterByDefinition(KC_Adler32Hash("grenade"));
  ASSERT_NE(locGrenade, nullptr);
  // A fresh unit's abilities recharge first (no initial time here).
  EXPECT_EQ(locToss->GetState(), ZAVG_AbstractAbility::STATE_RECHARGING);
  KI_Time::ourCurrentTime += 0.1f;
  c->ParasiteUpdate();
  ASSERT_TRUE(locToss->IsReady());
  EXPECT_EQ(myHarness->At(0).Count("EnableSpecialAbility"), 2);

  // No such weapon: taken, without effect.
  EXPECT_TRUE(locDud->Activate(KC_Vector3f(300.0f, 0.0f, 330.0f), KC_Vector3f(0.0f, 0.0f, 1.0f)));
  EXPECT_TRUE(locDud->IsReady());
  EXPECT_EQ(myHarness->At(0).Count("SpecialAbilityPending"), 0);
  // Beyond the ability's range of 80, or of a kind it may not target.
  EXPECT_FALSE(locToss->Activate(KC_Vector3f(300.0f, 0.0f, 400.0f), KC_Vector3f(0.0f, 0.0f, 1.0f)));
  ZAR_Unit* locTank = Unit("tank", 8, 320.0f, 320.0f);
  ASSERT_NE(locTank, nullptr);
  EXPECT_FALSE(locToss->Activate(locTank));

  // At the rifleman: pending; the special weapon and the primary take it.
  ASSERT_TRUE(locToss->Activate(locEnemy));
  EXPECT_EQ(locToss->GetState(), ZAVG_AbstractAbility::STATE_PENDING);
  EXPECT_EQ(myHarness->At(0).ValuesOf("SpecialAbilityPending"),
            std::vector<std::string>{std::to_string(locHost->GetId()) + " 75104714"});
  ASSERT_NE(locGrenade->GetCurrentTarget(), nullptr);
  EXPECT_EQ(locGrenade->GetCurrentTarget()->GetTargetId(), locEnemy->GetId());
  ASSERT_NE(g->GetPrimaryShooter()->GetCurrentTarget(), nullptr);
  // Its magazine of two fired, the recharge of 30 starts at once.
  const int locBefore = Shots();
  float locLastShot = 0.0f;
  while (locToss->GetState() == ZAVG_AbstractAbility::STATE_PENDING && KI_Time::ourCurrentTime < 10.0f)
  {
    myHarness->myUnits->UpdateTick(KI_Time::ourCurrentTime, 0.1f);
    if (Shots() > locBefore)
      locLastShot = KI_Time::ourCurrentTime;
    KI_Time::ourCurrentTime += 0.1f;
  }
  ASSERT_EQ(locToss->GetState(), ZAVG_AbstractAbility::STATE_RECHARGING);
  EXPECT_EQ(Shots() - locBefore, 2);
  EXPECT_FALSE(locGrenade->IsArmed());
  EXPECT_FLOAT_EQ(locToss->GetRechargeDuration(), 30.0f);
  EXPECT_NEAR(locToss->GetReadyTime(), locLastShot + 30.0f, 1e-3f);
  EXPECT_EQ(myHarness->At(0).Count("ResetSpecialAbility"), 1);
  // Ready again after the recharge.
  KI_Time::ourCurrentTime = locToss->GetReadyTime() + 0.05f;
  c->ParasiteUpdate();
  ASSERT_TRUE(locToss->IsReady());

  // A target lost before the first shot makes it ready again.
  ASSERT_TRUE(locToss->Activate(locEnemy));
  ASSERT_EQ(locToss->GetState(), ZAVG_AbstractAbility::STATE_PENDING);
  locEnemy->SetLosDisabled(true);
  myHarness->myUnits->UpdateTick(KI_Time::ourCurrentTime, 0.1f);
  EXPECT_TRUE(locToss->IsReady());
  locEnemy->SetLosDisabled(false);
  // The unit's next order cancels a pending use: ready, the weapon idle.
  ASSERT_TRUE(locToss->Activate(KC_Vector3f(300.0f, 0.0f, 330.0f), KC_Vector3f(0.0f, 0.0f, 1.0f)));
  ASSERT_EQ(locToss->GetState(), ZAVG_AbstractAbility::STATE_PENDING);
  ASSERT_TRUE(locHost->Stop());
  EXPECT_TRUE(locToss->IsReady());
  EXPECT_EQ(locGrenade->GetCurrentTarget(), nullptr);
}

TEST_F(ZavgSpecialAbilityTest, DamagedAbilityRecordsAreRefused)
{
  ZAR_Unit* locHost = Unit("crate", 0, 300.0f, 300.0f);
  ASSERT_NE(locHost, nullptr);
  // Abilities: no visual record or a negative time is refused; a whole
  // record waits out its initial recharge.
  const struct
  {
    const char* myWhat;
    const char* myText;
    bool myTaken;
  } locCases[] = {
    {"no visual record", "BareAbility w\n{\n}\n", false},
    {"a negative recharge", "AbilityRecord w\n{\n\tmyRechargeTime -2\n\tmyVisualRep\n\t{\n\t}\n}\n", false},
    {"a negative range", "AbilityRecord w\n{\n\tmyRange -1\n\tmyVisualRep\n\t{\n\t}\n}\n", false},
    {"a whole record", "AbilityRecord w\n{\n\tmyInitRechargeTime 2\n\tmyShooterName gun\n\tmyVisualRep\n\t{\n\t}\n}\n",
     true},
  };
  for (const auto& c : locCases)
  {
    const Zek* locRecord = Record(c.myText);
    ASSERT_NE(locRecord, nullptr) << c.myWhat;
    std::unique_ptr<ZAVG_SpecialShooter> a(ZAVG_SpecialShooter::Create(locHost, locRecord));
    EXPECT_EQ(a != nullptr, c.myTaken) << c.myWhat;
    if (!a)
      continue;
    EXPECT_EQ(a->GetShooterHash(), KC_Adler32Hash("gun"));
    EXPECT_EQ(a->GetState(), ZAVG_AbstractAbility::STATE_RECHARGING);
    EXPECT_FLOAT_EQ(a->GetReadyTime(), KI_Time::ourCurrentTime + 2.0f);
    a->Update();
    EXPECT_FALSE(a->IsReady());
    KI_Time::ourCurrentTime += 2.05f;
    a->Update();
    EXPECT_TRUE(a->IsReady());
    // The unit has no weapon group: a use is taken without effect.
    EXPECT_TRUE(a->Activate());
    EXPECT_FALSE(a->Activate(KC_Vector3f(300.0f, 0.0f, 320.0f), KC_Vector3f(0.0f, 0.0f, 1.0f)));
    EXPECT_TRUE(a->IsReady());
  }
}

namespace
{
  class ZavgSpecialAbility : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      KI_Time::ourCurrentTime = 0.0f;
      h.reset(new ZAR_ServerHarness);
      ASSERT_TRUE(h->IsReady());
    }
    void TearDown() override
    {
      h.reset();
      KI_Time::ourCurrentTime = 0.0f;
    }
    ZAVG_SpecialAbility* Abilities(ZAR_Unit* u)
    {
      for (ZAR_UnitParasite* c : u->GetParasites())
        if (ZAVG_SpecialAbility* a = dynamic_cast<ZAVG_SpecialAbility*>(c))
          return a;
      return nullptr;
    }
    void RunUntil(float anEnd, float aStep = 0.25f)
    {
      while (KI_Time::ourCurrentTime + 1e-4f < anEnd)
      {
        KI_Time::ourCurrentTime += aStep;
        h->myUnits->UpdateTick(KI_Time::ourCurrentTime, aStep);
      }
    }
    std::unique_ptr<ZAR_ServerHarness> h;
  };
}

TEST_F(ZavgSpecialAbility, ACloudAbilityLaysThreeCloudsTwoSecondsApartWhileRecharging)
{
  ZAR_Unit* u = h->myUnits->CreateUnit(h->Creation("smokelayer", 0, 400.0f, 400.0f));
  ASSERT_NE(u, nullptr);
  ZAVG_SpecialAbility* s = Abilities(u);
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->GetNumAbilities(), 2);
  ZAVG_AbstractAbility* a = s->GetAbility(0);
  // Not ready for the first 5 s.
  EXPECT_EQ(a->GetState(), ZAVG_AbstractAbility::STATE_RECHARGING);
  EXPECT_TRUE(a->Activate());
  EXPECT_EQ(h->myClouds->GetCount(), 0);
  RunUntil(5.0f);
  EXPECT_FALSE(a->IsReady());
  h->myLog.clear();
  RunUntil(5.25f);
  ASSERT_TRUE(a->IsReady());
  // Only the owner hears it, with the unit and the ability: the healing
  // ability ("mend", no initial time) was ready at once, the clouds
  // ("screen") after their 5 s.
  EXPECT_EQ(h->Receivers("EnableSpecialAbility"), std::vector<int>{0});
  const std::string locUnit = std::to_string(u->GetId());
  EXPECT_EQ(h->At(0).ValuesOf("EnableSpecialAbility"),
            (std::vector<std::string>{locUnit + " 69665189", locUnit + " 148243073"}));
  // Facing +x: the clouds lie 10 ahead, at (410, 400).
  u->SetBodyHeading(1.5707964f);
  ASSERT_TRUE(a->Activate());
  EXPECT_EQ(a->GetState(), ZAVG_AbstractAbility::STATE_RECHARGING);
  EXPECT_FLOAT_EQ(a->GetReadyTime(), 25.25f);
  EXPECT_EQ(h->At(0).ValuesOf("ResetSpecialAbility"), std::vector<std::string>{locUnit + " 148243073"});
  ASSERT_EQ(h->myClouds->GetCount(), 1);
  EXPECT_NEAR(h->myClouds->GetCloud(0)->GetPosition().x, 410.0f, 1e-3f);
  EXPECT_NEAR(h->myClouds->GetCloud(0)->GetPosition().z, 400.0f, 1e-3f);
  std::vector<float> locTimes = {KI_Time::ourCurrentTime};
  while (KI_Time::ourCurrentTime < 20.0f)
  {
    const int locBefore = h->myClouds->GetCount();
    RunUntil(KI_Time::ourCurrentTime + 0.25f);
    if (h->myClouds->GetCount() > locBefore)
      locTimes.push_back(KI_Time::ourCurrentTime);
  }
  ASSERT_EQ(locTimes.size(), 3u);
  EXPECT_FLOAT_EQ(locTimes[1] - locTimes[0], 2.0f);
  EXPECT_FLOAT_EQ(locTimes[2] - locTimes[1], 2.0f);
  // Each cloud is announced, and its model made for everyone.
  EXPECT_EQ(h->At(7).Count("CreateCloud"), 3);
  EXPECT_EQ(h->myClouds->GetCount(), 3);
  RunUntil(25.5f);
  EXPECT_TRUE(a->IsReady());
}

TEST_F(ZavgSpecialAbility, HealingWithoutMovingInReachesAnyDistanceAndTargetsInfantryOnly)
{
  ZAR_Unit* u = h->myUnits->CreateUnit(h->Creation("smokelayer", 0, 400.0f, 400.0f));
  ZAR_Unit* locFar = h->myUnits->CreateUnit(h->Creation("rifleman", 0, 900.0f, 900.0f));
  ZAR_Unit* locTank = h->myUnits->CreateUnit(h->Creation("tank", 0, 420.0f, 400.0f));
  ASSERT_TRUE(u && locFar && locTank);
  ZAVG_AbstractAbility* a = Abilities(u)->GetAbility(1);
  ASSERT_NE(a, nullptr);
  RunUntil(0.25f);
  ASSERT_TRUE(a->IsReady());
  locFar->Damage(20, nullptr, 0, nullptr);
  ASSERT_EQ(locFar->GetHealth(), 10);
  EXPECT_FALSE(a->Activate(locTank));
  EXPECT_TRUE(a->IsReady());
  ASSERT_TRUE(a->Activate(locFar));
  EXPECT_EQ(locFar->GetHealth(), 22);
  EXPECT_EQ(a->GetState(), ZAVG_AbstractAbility::STATE_RECHARGING);
  EXPECT_FLOAT_EQ(a->GetRechargeDuration(), 8.0f);
  // Not ready: true, nothing happens.
  EXPECT_TRUE(a->Activate(locFar));
  EXPECT_EQ(locFar->GetHealth(), 22);
  // Cancelling touches only a pending ability.
  Abilities(u)->CancelPendingAll();
  EXPECT_EQ(a->GetState(), ZAVG_AbstractAbility::STATE_RECHARGING);
}

TEST_F(ZavgSpecialAbilityTest, TheSquadEscortsAPendingSpecialWeaponAndIsReleasedAfterIt)
{
  ASSERT_TRUE(myHarness->BuildOpenNavigation());
  // The grenadier's squad: a trooper, a second grenadier (it carries the
  // same ability and stays put), another trooper; and a trooper of no squad.
  const auto Member = [&](const char* aType, float anX) {
    ZAR_Unit::Creation c = myHarness->Creation(aType, 0, anX, 300.0f);
    c.mySquadId = 42;
    ZAR_Unit* u = myHarness->myUnits->CreateUnit(c);
    EXPECT_NE(u, nullptr) << aType;
    return u;
  };
  ZAR_Unit* locHost = Member("grenadier", 300.0f);
  ZAR_Unit* locFirst = Member("trooper", 310.0f);
  ZAR_Unit* locTwin = Member("grenadier", 320.0f);
  ZAR_Unit* locSecond = Member("trooper", 330.0f);
  ZAR_Unit* locOutsider = Unit("trooper", 0, 340.0f, 300.0f);
  ZAR_Unit* locEnemy = Unit("rifleman", 8, 300.0f, 340.0f);
  ASSERT_TRUE(locHost && locFirst && locTwin && locSecond && locOutsider && locEnemy);
  ASSERT_EQ(locHost->GetRadius(), 0.5f);
  ZAVG_SpecialAbility* c = locHost->GetSpecialAbilityComponent();
  ASSERT_NE(c, nullptr);
  ZAVG_AbstractAbility* locToss = c->FindAbility(KC_Adler32Hash("toss"));
  ASSERT_NE(locToss, nullptr);
  KI_Time::ourCurrentTime += 0.1f;
  c->ParasiteUpdate();
  ASSERT_TRUE(locToss->IsReady());

  ASSERT_TRUE(locToss->Activate(locEnemy));
  ASSERT_EQ(locToss->GetState(), ZAVG_AbstractAbility::STATE_PENDING);
  // The members without the ability follow at 4 radii (2), then 8 radii
  // (4) farther: 6; the twin and a unit of no squad do not.
  EXPECT_EQ(locFirst->GetMoveOrder().myFollowUnit, locHost->GetId());
  EXPECT_FLOAT_EQ(locFirst->GetMoveOrder().myFollowDistance, 2.0f);
  EXPECT_EQ(locSecond->GetMoveOrder().myFollowUnit, locHost->GetId());
  EXPECT_FLOAT_EQ(locSecond->GetMoveOrder().myFollowDistance, 6.0f);
  EXPECT_EQ(locTwin->GetMoveOrder().myFollowUnit, ZAR_Unit::NO_UNIT);
  EXPECT_EQ(locOutsider->GetMoveOrder().myFollowUnit, ZAR_Unit::NO_UNIT);
  ASSERT_NE(locFirst->GetMover()->GetTarget(), nullptr);

  // The magazine fired, the ability recharges and the escort stops.
  while (locToss->GetState() == ZAVG_AbstractAbility::STATE_PENDING && KI_Time::ourCurrentTime < 10.0f)
  {
    myHarness->myUnits->UpdateTick(KI_Time::ourCurrentTime, 0.1f);
    KI_Time::ourCurrentTime += 0.1f;
  }
  ASSERT_EQ(locToss->GetState(), ZAVG_AbstractAbility::STATE_RECHARGING);
  for (ZAR_Unit* u : {locFirst, locSecond})
  {
    EXPECT_EQ(u->GetMoveOrder().myFollowUnit, ZAR_Unit::NO_UNIT);
    EXPECT_EQ(u->GetMover()->GetTarget(), nullptr);
  }
}

namespace
{
  // The owner's support knows the aid "strike".
  struct StrikeThings : ZarTestSupportThings
  {
    StrikeThings() { Add("strike", 0); }
  };

  // Ready after the first tick (no initial recharge).
  ZAVG_AbstractAbility* ReadyAbility(ZAR_Unit* aUnit, const char* aName)
  {
    ZAVG_SpecialAbility* c = aUnit ? aUnit->GetSpecialAbilityComponent() : nullptr;
    ZAVG_AbstractAbility* a = c ? c->FindAbility(KC_Adler32Hash(aName)) : nullptr;
    if (!a)
      return nullptr;
    KI_Time::ourCurrentTime += 0.1f;
    c->ParasiteUpdate();
    return a->IsReady() ? a : nullptr;
  }
}

TEST_F(ZavgSpecialAbilityTest, ASupportAbilityCallsItsAidInAtOnceAndThenRecharges)
{
  StrikeThings locThings;
  ZAR_Unit* u = Unit("caller", 0, 300.0f, 300.0f);
  ASSERT_NE(u, nullptr);
  ZAR_Support& locSupport = u->GetOwner()->GetSupport();
  locSupport.SetSupportThings(&locThings);
  auto* a = dynamic_cast<ZAVG_SupportAbility*>(ReadyAbility(u, "callin"));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->GetSupportHash(), KC_Adler32Hash("strike"));
  EXPECT_FALSE(a->IsDeployable());
  // Beyond its range of 100, or a unit (it targets areas only): refused.
  EXPECT_FALSE(a->Activate(KC_Vector3f(300.0f, 0.0f, 420.0f), KC_Vector3f(0.0f, 0.0f, 1.0f)));
  EXPECT_EQ(locSupport.GetBarrages().Count(), 0);

  ASSERT_TRUE(a->Activate(KC_Vector3f(320.0f, 0.0f, 300.0f), KC_Vector3f(1.0f, 0.0f, 0.0f)));
  ASSERT_EQ(locSupport.GetBarrages().Count(), 1);
  EXPECT_FLOAT_EQ(locSupport.GetBarrages()[0]->GetTargetPos().x, 320.0f);
  EXPECT_EQ(a->GetState(), ZAVG_AbstractAbility::STATE_RECHARGING);
  EXPECT_FLOAT_EQ(a->GetRechargeDuration(), 20.0f);
  // Recharging: taken without effect.
  EXPECT_TRUE(a->Activate(KC_Vector3f(320.0f, 0.0f, 300.0f), KC_Vector3f(1.0f, 0.0f, 0.0f)));
  EXPECT_EQ(locSupport.GetBarrages().Count(), 1);
  locSupport.SetSupportThings(nullptr);
}

TEST_F(ZavgSpecialAbilityTest, ADeployableSupportWalksToItsSitePlacesItsBeaconAndStrikesOnceTheBeaconIsDone)
{
  ASSERT_TRUE(myHarness->BuildOpenNavigation());
  StrikeThings locThings;
  ZAR_Unit* u = Unit("caller", 0, 300.0f, 300.0f);
  ASSERT_NE(u, nullptr);
  ZAR_Support& locSupport = u->GetOwner()->GetSupport();
  locSupport.SetSupportThings(&locThings);
  auto* a = dynamic_cast<ZAVG_SupportAbility*>(ReadyAbility(u, "beacon"));
  ASSERT_NE(a, nullptr);
  ASSERT_TRUE(a->IsDeployable() && a->IsMoveNeeded());
  ZAVG_DeployableList& locList = myHarness->Players().GetDeployables();
  const KC_Vector3f locSite(330.0f, 0.0f, 300.0f);

  ASSERT_TRUE(a->Activate(locSite, KC_Vector3f(0.0f, 0.0f, 1.0f)));
  EXPECT_EQ(a->GetState(), ZAVG_AbstractAbility::STATE_PENDING);
  EXPECT_EQ(myHarness->At(0).Count("SpecialAbilityPending"), 1);
  EXPECT_TRUE(u->IsMoving());
  for (int i = 0; i < 3000 && a->GetState() == ZAVG_AbstractAbility::STATE_PENDING; ++i)
  {
    myHarness->myUnits->UpdateTick(KI_Time::ourCurrentTime, 0.1f);
    KI_Time::ourCurrentTime += 0.1f;
  }
  // Stopped within 4 of the site, it places the beacon where it stands.
  ASSERT_EQ(a->GetState(), ZAVG_AbstractAbility::STATE_PROCESSING);
  const KC_Vector3f p = u->GetPosition();
  EXPECT_LE((p.x - locSite.x) * (p.x - locSite.x) + (p.z - locSite.z) * (p.z - locSite.z), 16.0f);
  EXPECT_EQ(myHarness->At(0).Count("SpecialAbilityStartProcessing"), 1);
  ASSERT_EQ(locList.GetCount(), 1);
  ZAVG_Deployable* d = locList.Get(0);
  EXPECT_EQ(d->GetIndex(), a->GetDeployableIndex());
  EXPECT_FLOAT_EQ(d->GetPosition().x, p.x);
  EXPECT_FLOAT_EQ(d->GetDeployableHealth(), 40.0f);
  EXPECT_EQ(d->GetOwner(), u->GetOwner());
  EXPECT_EQ(myHarness->At(5).Count("DeployableCreate"), 1);
  EXPECT_EQ(locSupport.GetBarrages().Count(), 0);

  // Damage only lowers its health; at 0 it is done: gone, and the strike
  // falls on the site.
  d->TakeDeployableDamage(25.0f);
  EXPECT_EQ(locList.GetCount(), 1);
  EXPECT_FLOAT_EQ(d->GetDeployableHealth(), 15.0f);
  d->TakeDeployableDamage(15.0f);
  d = nullptr;
  EXPECT_EQ(locList.GetCount(), 0);
  EXPECT_EQ(a->GetDeployableIndex(), -1);
  EXPECT_EQ(myHarness->At(5).Count("DeployableDamaged"), 1);
  ASSERT_EQ(locSupport.GetBarrages().Count(), 1);
  EXPECT_FLOAT_EQ(locSupport.GetBarrages()[0]->GetTargetPos().x, 330.0f);
  EXPECT_EQ(a->GetState(), ZAVG_AbstractAbility::STATE_RECHARGING);
  EXPECT_FLOAT_EQ(a->GetRechargeDuration(), 30.0f);

  // A second beacon goes with its unit.
  KI_Time::ourCurrentTime = a->GetReadyTime() + 0.1f;
  u->GetSpecialAbilityComponent()->ParasiteUpdate();
  ASSERT_TRUE(a->IsReady());
  ASSERT_TRUE(a->Activate(u->GetPosition(), KC_Vector3f(0.0f, 0.0f, 1.0f)));
  myHarness->myUnits->UpdateTick(KI_Time::ourCurrentTime, 0.1f);
  ASSERT_EQ(locList.GetCount(), 1);
  u->GetOwner()->GetSupport().SetSupportThings(nullptr);
  ASSERT_TRUE(myHarness->myUnits->RemoveUnit(u->GetId(), false));
  EXPECT_EQ(locList.GetCount(), 0);
}

TEST_F(ZavgSpecialAbilityTest, AVehicleThatMustWalkToABuildingToDeployIsReadAsNotWalking)
{
  ZavDebugCapture locLog;
  ZAR_Unit* u = Unit("demolisher", 0, 300.0f, 300.0f);
  ASSERT_NE(u, nullptr);
  auto* a = dynamic_cast<ZAVG_SupportAbility*>(u->GetSpecialAbilityComponent()->FindAbility(KC_Adler32Hash("charge")));
  ASSERT_NE(a, nullptr);
  EXPECT_FALSE(a->IsMoveNeeded());
  EXPECT_EQ(locLog.CountErrors("Only infantry can target buildings"), 1);
}

TEST(ZavgSupportDeployPoint, TheFirstEdgeCrossingTowardsTheCentreMovedOnByATenth)
{
  const KC_Vector2f locCorners[3] = {KC_Vector2f(0.0f, 0.0f), KC_Vector2f(10.0f, 0.0f), KC_Vector2f(0.0f, 10.0f)};
  const KC_Vector2f locCentre(10.0f / 3.0f, 10.0f / 3.0f);
  struct Case
  {
    KC_Vector2f myObject;
    float myX, myZ;
  };
  // Worked out apart from the code: below the triangle the way crosses
  // z = 0 at (4, 0); left of it x = 0 at (0, 10/3); an object inside
  // crosses nothing and takes the centre.
  const Case locCases[] = {
    {KC_Vector2f(5.0f, -5.0f), 3.9803884f, 0.0980581f},
    {KC_Vector2f(-6.0f, 10.0f / 3.0f), 0.1f, 3.3333333f},
    {KC_Vector2f(1.0f, 1.0f), 3.3333333f, 3.3333333f},
  };
  for (const Case& c : locCases)
  {
    const KC_Vector2f p = ZAVG_SupportAbility::DeployPointOnTriangle(c.myObject, locCorners, locCentre);
    EXPECT_NEAR(p.x, c.myX, 1e-4f) << c.myObject.x << "," << c.myObject.y;
    EXPECT_NEAR(p.y, c.myZ, 1e-4f) << c.myObject.x << "," << c.myObject.y;
  }
  // A crossing within a tenth of the centre gives the centre.
  const KC_Vector2f locThin[3] = {KC_Vector2f(0.0f, 0.0f), KC_Vector2f(10.0f, 0.0f), KC_Vector2f(5.0f, 0.15f)};
  const KC_Vector2f p = ZAVG_SupportAbility::DeployPointOnTriangle(KC_Vector2f(5.0f, -3.0f), locThin,
                                                                   KC_Vector2f(5.0f, 0.05f));
  EXPECT_FLOAT_EQ(p.x, 5.0f);
  EXPECT_FLOAT_EQ(p.y, 0.05f);
}

TEST_F(ZavgSpecialAbilityTest, AnObjectInBlockedGroundIsDeployedAtFromItsNearestWalkableTriangle)
{
  const std::vector<ZAVAI_ObstacleBox> locBoxes[3] = {{navtest::MakeBox(500.0f, 510.0f, 3.0f, 3.0f, 0.0f)},
                                                      {navtest::MakeBox(500.0f, 510.0f, 3.0f, 3.0f, 0.0f)},
                                                      {navtest::MakeBox(500.0f, 510.0f, 3.0f, 3.0f, 0.0f)}};
  ASSERT_TRUE(myHarness->BuildNavigation(locBoxes));
  ZAR_Unit* u = Unit("demolisher", 0, 500.0f, 540.0f);
  ASSERT_NE(u, nullptr);
  auto* a = dynamic_cast<ZAVG_SupportAbility*>(ReadyAbility(u, "charge"));
  ASSERT_NE(a, nullptr);
  ZAVG_GameObject_Destroyable locCrate(1.0f, 0, 50, 50, KC_Vector3f(500.0f, 0.0f, 510.0f),
                                       KC_Vector3f(0.0f, 0.0f, 0.0f), 77, &myHarness->Players());
  ASSERT_FALSE(u->GetMover()->IsPassable(locCrate.GetPosition()));
  ASSERT_TRUE(a->Activate(&locCrate));
  EXPECT_EQ(a->GetState(), ZAVG_AbstractAbility::STATE_PENDING);
  // The deploy point is walkable ground just outside the blocked box.
  const KC_Vector3f p = a->GetTargetPosition();
  EXPECT_TRUE(u->GetMover()->IsPassable(p)) << p.x << "," << p.z;
  EXPECT_GT(std::max(std::fabs(p.x - 500.0f), std::fabs(p.z - 510.0f)), 3.0f - 1e-3f) << p.x << "," << p.z;
  EXPECT_LT((KC_Vector2f(p.x, p.z) - KC_Vector2f(500.0f, 510.0f)).Length(), 20.0f) << p.x << "," << p.z;
  EXPECT_TRUE(u->IsMoving());
}
