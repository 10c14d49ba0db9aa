// The tactical-aid menu on support weapons made in the test: cumulative
// prices and which levels the honors buy, a level-2 use placed three times
// and then recharging from the start, deselecting by the selected level,
// the categories hidden in single player, and a category of more than ten.
#include "zavp_tacticalaid.h"

#include "ki_time.h"
#include "syco_supportthing.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
  class TacticalAidTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      myOldTime = KI_Time::ourCurrentTime;
      KI_Time::ourCurrentTime = 50.0f;
    }
    void TearDown() override { KI_Time::ourCurrentTime = myOldTime; }

    SYCO_SupportThing* MakeWeapon(uint32_t anId, float aCost0, float aCost1, float aCost2, float aRecharge = 60.0f)
    {
      myWeapons.push_back(std::make_unique<SYCO_SupportThing>(anId));
      SYCO_SupportThing* w = myWeapons.back().get();
      w->myCosts[0] = aCost0;
      w->myCosts[1] = aCost1;
      w->myCosts[2] = aCost2;
      w->myRechargeTime = aRecharge;
      return w;
    }

    std::vector<std::unique_ptr<SYCO_SupportThing>> myWeapons;
    ZAVP_TacticalAidHandler myMenu;
    float myOldTime = 0.0f;
  };
}

TEST_F(TacticalAidTest, PricesAddUpAndHonorsBuyTheLevelsTheyCover)
{
  ASSERT_TRUE(myMenu.AddItem(MakeWeapon(7, 100, 50, 50), 0));
  myMenu.SupportThingReady(7);
  ASSERT_EQ(myMenu.GetShownCount(), 1);
  const ZAVP_TacticalAidItem* t = myMenu.GetItem(myMenu.GetSlotItem(0));
  ASSERT_NE(t, nullptr);
  EXPECT_FLOAT_EQ(myMenu.GetLevelPrice(*t, 0), 100.0f);
  EXPECT_FLOAT_EQ(myMenu.GetLevelPrice(*t, 1), 150.0f);
  EXPECT_FLOAT_EQ(myMenu.GetLevelPrice(*t, 2), 200.0f);

  myMenu.SetHonors(160.0f);
  EXPECT_TRUE(myMenu.IsLevelAffordable(0, 0));
  EXPECT_TRUE(myMenu.IsLevelAffordable(0, 1));
  EXPECT_FALSE(myMenu.IsLevelAffordable(0, 2));
  // Asking for level 2 gets the highest level the honors cover.
  ASSERT_TRUE(myMenu.SelectLevel(0, 2));
  EXPECT_EQ(t->myLevel, 1);
  EXPECT_FLOAT_EQ(myMenu.GetSelectedPrice(), 150.0f);

  // A recharging item buys nothing, whatever the honors.
  myMenu.CancelTargeting(false);
  myMenu.SetHonors(1000.0f);
  ASSERT_TRUE(myMenu.AddItem(MakeWeapon(8, 10, 10, 10), 0));
  const int locSlot = myMenu.GetItem(myMenu.GetSlotItem(0))->myId == 8 ? 0 : 1;
  EXPECT_FALSE(myMenu.IsLevelAffordable(locSlot, 0));
  EXPECT_FALSE(myMenu.SelectLevel(locSlot, 0));
  EXPECT_EQ(myMenu.CountAffordable(), 1);
}

TEST_F(TacticalAidTest, LevelTwoPlacesThreeTimesThenRechargesFromTheStart)
{
  ASSERT_TRUE(myMenu.AddItem(MakeWeapon(7, 100, 50, 50, 60.0f), 0));
  myMenu.SupportThingReady(7);
  myMenu.SetHonors(200.0f);
  ASSERT_TRUE(myMenu.SelectLevel(0, 2));
  const ZAVP_TacticalAidItem* t = myMenu.FindItem(7);
  EXPECT_EQ(t->myLevel, 2);
  EXPECT_TRUE(myMenu.IsTargeting());

  const KC_Vector3f p(10, 0, 10), d(0, -1, 0);
  // Each placement pays its level's cost: 100, then 50, then 50.
  const float locHonorsAfter[3] = {100.0f, 50.0f, 0.0f};
  for (int n = 0; n < 3; ++n)
  {
    myMenu.UseSupportThing(7, p, d);
    EXPECT_TRUE(myMenu.IsMarkerPending());
    EXPECT_FLOAT_EQ(myMenu.GetHonors(), locHonorsAfter[n]) << "placement " << n;
    if (n < 2)
    {
      EXPECT_EQ(t->myLevel, 1 - n) << "placement " << n;
      EXPECT_TRUE(t->myInUseFlag);
      EXPECT_TRUE(myMenu.IsTargeting());
      EXPECT_EQ(myMenu.GetSelectedSlot(), 0);
      // The game's answer to a placement keeps the use going.
      myMenu.SupportThingUsed(7);
      EXPECT_FALSE(myMenu.IsMarkerPending());
      EXPECT_TRUE(t->myAvailableFlag);
    }
  }
  EXPECT_FALSE(t->myAvailableFlag);
  EXPECT_FALSE(myMenu.IsTargeting());
  EXPECT_EQ(myMenu.GetSelectedSlot(), -1);
  myMenu.SupportThingUsed(7);
  EXPECT_NEAR(myMenu.GetRechargeProgress(0), 0.0f, 0.002f);
  KI_Time::ourCurrentTime += 30.0f;
  EXPECT_NEAR(myMenu.GetRechargeProgress(0), 0.5f, 1e-4f);
  KI_Time::ourCurrentTime += 40.0f;
  EXPECT_FLOAT_EQ(myMenu.GetRechargeProgress(0), 1.0f);
  myMenu.SupportThingReady(7);
  EXPECT_LT(myMenu.GetRechargeProgress(0), 0.0f);
}

TEST_F(TacticalAidTest, TheSelectedLevelPressedAgainDeselects)
{
  ASSERT_TRUE(myMenu.AddItem(MakeWeapon(7, 100, 50, 50), 0));
  myMenu.SupportThingReady(7);
  myMenu.SetHonors(500.0f);
  ASSERT_TRUE(myMenu.SelectLevel(0, 1));
  EXPECT_FALSE(myMenu.SelectLevel(0, 1));
  EXPECT_EQ(myMenu.GetSelectedSlot(), -1);
  EXPECT_FALSE(myMenu.IsTargeting());
  EXPECT_EQ(myMenu.FindItem(7)->myLevel, 0);
  EXPECT_TRUE(myMenu.FindItem(7)->myAvailableFlag);
}

TEST_F(TacticalAidTest, CategoriesShowOnlyInMultiplayerAndWithRecords)
{
  ASSERT_TRUE(myMenu.AddItem(MakeWeapon(1, 10, 10, 10), 0));
  ASSERT_TRUE(myMenu.AddItem(MakeWeapon(2, 10, 10, 10), 2));
  EXPECT_TRUE(myMenu.IsCategoryShown(0));
  EXPECT_FALSE(myMenu.IsCategoryShown(1));
  EXPECT_TRUE(myMenu.IsCategoryShown(2));
  myMenu.SetSinglePlayer(true);
  for (int c = 0; c < ZAVP_TacticalAidHandler::NUM_CATEGORIES; ++c)
    EXPECT_FALSE(myMenu.IsCategoryShown(c)) << c;
  myMenu.SetCategory(2);
  EXPECT_EQ(myMenu.GetShownCount(), 1);
  EXPECT_EQ(myMenu.GetItem(myMenu.GetSlotItem(0))->myId, 2u);
  myMenu.SetCategory(4);
  EXPECT_EQ(myMenu.GetCategory(), 2);
}

TEST_F(TacticalAidTest, ACategoryShowsTenAndTheRestStayInTheRecords)
{
  for (uint32_t i = 0; i < 12; ++i)
    ASSERT_TRUE(myMenu.AddItem(MakeWeapon(100 + i, 10, 10, 10), 1));
  myMenu.SetCategory(1);
  EXPECT_EQ(myMenu.GetShownCount(), 10);
  EXPECT_EQ(myMenu.GetItem(myMenu.GetSlotItem(9))->myId, 109u);
  EXPECT_NE(myMenu.FindItem(111), nullptr);
  // A placement of a weapon without a shown slot changes nothing.
  myMenu.SupportThingReady(111);
  myMenu.SetHonors(100.0f);
  myMenu.UseSupportThing(111, KC_Vector3f(0, 0, 0), KC_Vector3f(0, -1, 0));
  EXPECT_FLOAT_EQ(myMenu.GetHonors(), 100.0f);
  EXPECT_TRUE(myMenu.FindItem(111)->myAvailableFlag);
  // Known weapons are not added twice, and removal frees the record.
  EXPECT_FALSE(myMenu.AddItem(myWeapons[0].get(), 1));
  myMenu.RemoveItem(100);
  EXPECT_EQ(myMenu.FindItem(100), nullptr);
  myMenu.SetCategory(1);
  EXPECT_EQ(myMenu.GetShownCount(), 10);
}
