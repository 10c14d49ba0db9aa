// The role manager over the fixture's roles document.
#include "zavo_rolemanager.h"

#include "kc_stringutils.h"
#include "syco_directory.h"
#include "syco_missionfixture.h"
#include "syco_testsupport.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

namespace
{
  class ZavoRoleManagerTest : public ::testing::Test
  {
  protected:
    // Builds the data on disk and opens the directory over it, which has to happen before the
    // manager is created. It returns void because the ASSERT macros leave the function with a
    // plain return.
    void Load(bool aValidFlag)
    {
      SycoMissionFixture::Options locOptions;
      locOptions.myRolesValid = aValidFlag;
      ASSERT_TRUE(myFixture.Build(myDir.Path(), locOptions));
      ASSERT_TRUE(SYCO_Directory::Create(myFixture.myGameData.c_str()));
    }
    void TearDown() override
    {
      // The manager goes before the directory it was loaded through. This also runs after the test
      // in which creation fails, so there may be no manager to destroy.
      ZAVO_RoleManager::Destroy();
      SYCO_Directory::Destroy();
    }
    ZavTempDir myDir;
    SycoMissionFixture myFixture;
  };
}

TEST_F(ZavoRoleManagerTest, RolesIndicesSelectionAndColours)
{
  Load(true);
  ASSERT_TRUE(ZAVO_RoleManager::Create());
  const ZAVO_RoleManager* m = ZAVO_RoleManager::GetInstance();
  ASSERT_TRUE(m);
  // Seven roles; the single-player and FPM roles are special.
  EXPECT_EQ(m->GetNumRoles(), 7);
  // Seven roles less the two special ones leave five. One of those five is not offered for
  // selection, which gives the count of four below.
  EXPECT_EQ(m->GetNumNormalRoles(), 5);
  ASSERT_EQ(m->GetSelectableRoles().Count(), 4);
  const char* const locSelectable[4] = {"ARMOR_ROLE", "INFANTRY_ROLE", "SUPPORT_ROLE", "AIR_ROLE"};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(m->GetSelectableRoles()[i]->myId, KC_Adler32Hash(locSelectable[i])) << i;
  // Index order is list order, whatever the id order.
  for (int i = 0; i < 7; ++i)
    EXPECT_EQ(m->GetRoleIndex(m->GetRoleIdForIndex(i)), i);
  EXPECT_EQ(m->GetRoleIdForIndex(2), KC_Adler32Hash("INFANTRY_ROLE"));
  const ZAVO_RoleManager::PlayerRole* locSp = m->GetRole(KC_Adler32Hash("SINGLEPLAYER_ROLE"));
  ASSERT_TRUE(locSp);
  EXPECT_TRUE(locSp->myIsSinglePlayerRole);
  EXPECT_TRUE(m->GetRole(KC_Adler32Hash("FPM_ROLE"))->myIsFPMRole);
  const ZAVO_RoleManager::PlayerRole* locArmor = m->GetRole(KC_Adler32Hash("ARMOR_ROLE"));
  ASSERT_TRUE(locArmor);
  EXPECT_EQ(KC_StrCmpW(locArmor->myName, u"armor role"), 0);
  EXPECT_STREQ(locArmor->myUIIcon, "icons/armor.tga");
  // The names are kept in separate lists by index: list 3 holds two names, while list 1 exists but
  // is empty.
  ASSERT_EQ(locArmor->myAINames[3].Count(), 2);
  EXPECT_STREQ(locArmor->myAINames[3][1], "Boris");
  EXPECT_EQ(locArmor->myAINames[1].Count(), 0);
  EXPECT_EQ(locArmor->myAIRoleType, ZAVO_RoleManager::AIROLE_ARMOR);
  EXPECT_STREQ(m->GetMarkerModelFile(KC_Adler32Hash("AIR_ROLE")), "markers/air.krb");
  // An unknown id gives an empty file name and not an error.
  EXPECT_TRUE(m->GetMarkerModelFile(12345).IsEmpty());
  EXPECT_EQ(m->GetDefaultSelectableRoleIndex(), 0);
  // The value reads as alpha FF, red FF, green 80, blue 00, which fits the entry's name.
  EXPECT_EQ(m->GetRebateColor(0), 0xFFFF8000u);
  EXPECT_EQ(KC_StrCmpW(m->GetRebateColorEntry(0)->myName, u"Orange"), 0);
  EXPECT_EQ(m->GetAIRoleDescriptions().Count(), 2);
  EXPECT_FLOAT_EQ(m->GetRoleSelectWaitTime(), 12.5f);

  // Looking up an unknown id is a quiet miss: null for the role and -1 for its index.
  EXPECT_EQ(m->GetRole(12345), nullptr);
  EXPECT_EQ(m->GetRoleIndex(12345), -1);
  // The catcher counts asserts from here on. IsValidRole with an unknown id and GetRebateColor
  // with an index out of range raise one each, which makes two.
  ZavAssertCatcher locCatcher;
  EXPECT_FALSE(m->IsValidRole(12345));
  EXPECT_EQ(m->GetRebateColor(5), 0u);
  EXPECT_EQ(locCatcher.Count(), 2);
  // A second creation asserts and replaces the manager.
  EXPECT_TRUE(ZAVO_RoleManager::Create());
  EXPECT_EQ(locCatcher.Count(), 3);
  // The instance is fetched again because m still points at the manager that was replaced.
  EXPECT_NE(ZAVO_RoleManager::GetInstance(), nullptr);
}

TEST_F(ZavoRoleManagerTest, ARoleTwiceFailsTheManager)
{
  Load(false);
  EXPECT_FALSE(ZAVO_RoleManager::Create());
  EXPECT_EQ(ZAVO_RoleManager::GetInstance(), nullptr);
}

// A plain TEST without the fixture, so no directory is created. It relies on the TearDown of the
// other tests to have removed theirs, since both singletons are shared by the whole process.
TEST(ZavoRoleManagerNoData, WithoutGameDataThereAreNoRoles)
{
  EXPECT_FALSE(ZAVO_RoleManager::Create());
  EXPECT_EQ(ZAVO_RoleManager::GetInstance(), nullptr);
}
