// Special abilities on the harness: the initial recharge, a cloud ability
// laying its three clouds 2 s apart while it recharges, healing at any
// distance, targeting rules, and cancelling a pending use.
#include "zavg_specialability.h"

#include "ki_time.h"
#include "zar_cloud.h"
#include "zar_serverharness.h"
#include "zar_unit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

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
  // Only the owner hears it.
  EXPECT_EQ(h->Receivers("EnableSpecialAbility"), std::vector<int>{0});
  // Facing +x: the clouds lie 10 ahead, at (410, 400).
  u->SetBodyHeading(1.5707964f);
  ASSERT_TRUE(a->Activate());
  EXPECT_EQ(a->GetState(), ZAVG_AbstractAbility::STATE_RECHARGING);
  EXPECT_FLOAT_EQ(a->GetReadyTime(), 25.25f);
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
  EXPECT_FALSE(a->Activate(*locTank));
  EXPECT_TRUE(a->IsReady());
  ASSERT_TRUE(a->Activate(*locFar));
  EXPECT_EQ(locFar->GetHealth(), 22);
  EXPECT_EQ(a->GetState(), ZAVG_AbstractAbility::STATE_RECHARGING);
  EXPECT_FLOAT_EQ(a->GetRechargeDuration(), 8.0f);
  // Not ready: true, nothing happens.
  EXPECT_TRUE(a->Activate(*locFar));
  EXPECT_EQ(locFar->GetHealth(), 22);
  // Cancelling touches only a pending ability.
  Abilities(u)->CancelPendingAll();
  EXPECT_EQ(a->GetState(), ZAVG_AbstractAbility::STATE_RECHARGING);
}
