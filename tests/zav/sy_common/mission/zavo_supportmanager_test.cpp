// The support-weapon database and its definitions over the fixture.
#include "zavo_supportmanager.h"

#include "kc_stringutils.h"
#include "syco_directory.h"
#include "syco_missionfixture.h"
#include "syco_supportthing.h"
#include "syco_testsupport.h"
#include "syco_unittype.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

namespace
{
  class ZavoSupportManagerTest : public ::testing::Test
  {
  protected:
    // With aValidFlag false the fixture writes support data that the manager must refuse; the rest
    // of the game data is built the same way.
    void Load(bool aValidFlag)
    {
      SycoMissionFixture::Options locOptions;
      locOptions.mySupportValid = aValidFlag;
      ASSERT_TRUE(myFixture.Build(myDir.Path(), locOptions));
      ASSERT_TRUE(SYCO_Directory::Create(myFixture.myGameData.c_str()));
    }
    void TearDown() override
    {
      // Both are process-wide singletons, so they are removed after each test to keep one test's
      // data out of the next. The manager goes first.
      ZAVO_SupportManager::Destroy();
      SYCO_Directory::Destroy();
    }
    ZavTempDir myDir;
    SycoMissionFixture myFixture;
  };
}

TEST_F(ZavoSupportManagerTest, TwoGroupsOfThree)
{
  Load(true);
  ASSERT_TRUE(ZAVO_SupportManager::Create());
  ZAVO_SupportManager* m = ZAVO_SupportManager::GetInstance();
  ASSERT_EQ(m->GetNumSupportThings(), 6);
  // This is list order across both teams, and the position here is the index used by
  // GetSupportWeaponForIndex.
  const char* const locOrder[6] = {"barrage", "smoke", "flare", "strike", "napalm", "drop"};
  for (int i = 0; i < 6; ++i)
  {
    SYCO_SupportThing* t = m->GetSupportWeaponForIndex(i);
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->IsNamed(locOrder[i])) << i;
    EXPECT_EQ(m->GetIndexOfSupportThing(t), i);
    // A weapon's id is the Adler-32 hash of its name, so lookup by id and by index must reach the
    // same object.
    EXPECT_EQ(m->GetSupportThingForId(KC_Adler32Hash(locOrder[i])), t);
  }
  // Six is one past the last index. Both ends of the range give null.
  EXPECT_EQ(m->GetSupportWeaponForIndex(6), nullptr);
  EXPECT_EQ(m->GetSupportWeaponForIndex(-1), nullptr);
  EXPECT_EQ(m->GetIndexOfSupportThing(nullptr), -1);
  // The second thing of team 3 skips the things of team 1.
  EXPECT_TRUE(m->GetSupportThingForTeam(3, 1)->IsNamed("strike"));
  // The second argument counts within the team: napalm is at index 4 in the whole list but is
  // number 2 for team 1.
  EXPECT_TRUE(m->GetSupportThingForTeam(1, 2)->IsNamed("napalm"));
  // Each team has three things, numbered 0 to 2, so number 3 does not exist.
  EXPECT_EQ(m->GetSupportThingForTeam(3, 3), nullptr);

  const SYCO_SupportThing* b = m->GetSupportWeaponForIndex(0);
  const uint32_t locArmor = KC_Adler32Hash("ARMOR_ROLE"), locAir = KC_Adler32Hash("AIR_ROLE");
  EXPECT_EQ(b->GetTeam(), 1);
  EXPECT_EQ(b->myProjectileType, SYCO_SupportThing::PROJECTILE_STRAIGHT);
  EXPECT_STREQ(b->myHitEffect, "fx/boom");
  // The role's own costs: level 1 (index 1) is 2 while the weapon's is 50;
  // levels are clamped to 0..2.
  EXPECT_FLOAT_EQ(b->GetCostForRole(locArmor, 1), 2.0f);
  // Level 7 is read as 2 and costs 3, and level -1 is read as 0 and costs 1.
  EXPECT_FLOAT_EQ(b->GetCostForRole(locArmor, 7), 3.0f);
  EXPECT_FLOAT_EQ(b->GetCostForRole(locArmor, -1), 1.0f);
  // The air role has no costs of its own here, so it gets the weapon's 50.
  EXPECT_FLOAT_EQ(b->GetCostForRole(locAir, 1), 50.0f);
  EXPECT_EQ(b->GetCostTypeForRole(locArmor), SYCO_UnitType::REBATE_UNIQUE);
  EXPECT_EQ(b->GetCostTypeForRole(locAir), SYCO_UnitType::REBATE_NORMAL);
  // Permission and price are separate questions: the air role may not use the weapon, yet the
  // calls above still return a cost for it.
  EXPECT_FALSE(b->IsAllowedForRole(locAir));
  EXPECT_TRUE(b->IsAllowedForRole(locArmor));
  // 10 by 10.05 is square enough; 10 by 10.2 is a rectangle.
  EXPECT_FALSE(b->myRectangularAreaFlag);
  EXPECT_TRUE(m->GetSupportWeaponForIndex(1)->myRectangularAreaFlag);
  // An empty preview marker takes the ground marker.
  EXPECT_STREQ(b->myMarker.myGroundPreviewMarker, "marker.tga");
  EXPECT_EQ(m->GetSupportWeaponForIndex(3)->myProjectileType, SYCO_SupportThing::PROJECTILE_BALLISTIC);
  EXPECT_EQ(m->GetSupportWeaponForIndex(4)->myProjectileType, SYCO_SupportThing::PROJECTILE_HOMING);
  EXPECT_FLOAT_EQ(b->GetSplinePosition(1.0f).x, 0.0f);
  EXPECT_TRUE(m->Reload());
  // The count stays at 6, since a reload that added to the old list would give 12. Pointers
  // fetched before the reload are not used after it.
  EXPECT_EQ(m->GetNumSupportThings(), 6);
}

TEST_F(ZavoSupportManagerTest, ABrokenEntryFailsTheManager)
{
  Load(false);
  // One bad entry is enough to refuse the whole database, and no instance is left behind.
  EXPECT_FALSE(ZAVO_SupportManager::Create());
  EXPECT_EQ(ZAVO_SupportManager::GetInstance(), nullptr);
}

TEST(SycoSupportThing, NullEntryGivesNothing)
{
  EXPECT_EQ(SYCO_SupportThing::Create(nullptr), nullptr);
}
