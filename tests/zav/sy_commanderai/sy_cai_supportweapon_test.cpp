// The AI's support-weapon records: the figures of the support thing, the
// rated effect of each payload kind, one record per name, and the used /
// ready / not-used events.
#include "sy_cai_commanderai_data.h"
#include "sy_cai_supportweapon.h"

#include "kc_stringutils.h"
#include "sycotest.h"
#include "syco_supportthing.h"
#include "zav_testutil.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace
{
  // Numeric members default to 0, so a test payload may leave out what it doesn't need: the
  // mortar's blast below omits myArmorPiercing.
  const char* const ourPayloadTypes = R"(CLASS PP_BlastDamage
{
DECIMAL myDamage 0
DECIMAL myBlastRadius 0
DECIMAL myArmorPiercing 0
}
CLASS PP_DirectDamage
{
DECIMAL myDamage 0
DECIMAL myArmorPiercing 0
}
CLASS PP_UnitSpawner
{
TEXT myUnitType
}
CLASS PP_Cloud
{
DECIMAL myHealthChange 0
DECIMAL myTimeToLive 0
DECIMAL myRadius 0
}
CLASS PP_Smoke
{
DECIMAL myRadius 0
}
SCRIPTCLASS PayloadList
{
PP_BlastDamage
PP_DirectDamage
PP_UnitSpawner
PP_Cloud
PP_Smoke
}
)";

  // Owns the compiled payload document. List() hands out a pointer into it, so a Payloads object
  // has to outlive every support thing whose myParasites points there.
  struct Payloads
  {
    ZavTempDir myDir;
    std::unique_ptr<Zek> myDocument;

    explicit Payloads(const std::string& someMembers)
    {
      // The type file must be on disk before CompileText runs, because the compiled text includes
      // it by name.
      sycotest::WriteFile(myDir.Path() + "/payloads.velmtype", ourPayloadTypes);
      const std::string locPath = sycotest::CompileText(
        myDir.Path(), "payloads", "INCLUDE payloads.velmtype\nPayloadList Payloads\n{\n" + someMembers + "}\n");
      myDocument.reset(Zek::Create(locPath.c_str(), true));
    }
    const Zek* List() const { return myDocument ? myDocument->GetMember("Payloads") : nullptr; }
  };

  // The expected numbers in the tests rest on these figures: the target area is 10 x 10 = 100 and
  // the deviation circle is 25 pi. Changing one means reworking the expectations.
  void Fill(SYCO_SupportThing& t)
  {
    t.myDeviationRadius = 5;
    t.myNumberOfProjectiles = 8;
    t.myStartHeight = 300;
    t.mySpeed = 90;
    t.myRateOfFire = 0.5f;
    t.myCosts[0] = 40;
    t.myRechargeTime = 60;
    t.myMarkerTimeToLive = 4;
    t.myTargetAreaLength = 10;
    t.myTargetAreaWidth = 10;
    t.myProjectileType = 1;
  }
}

TEST(SY_CAI_SupportWeapon, PayloadsAreRatedByKind)
{
  Payloads p("\tPP_BlastDamage a\n\t{\n\t\tmyDamage 101\n\t\tmyBlastRadius 10\n\t\tmyArmorPiercing 3\n\t}\n"
             "\tPP_Smoke s\n\t{\n\t\tmyRadius 4\n\t}\n"
             "\tPP_DirectDamage b\n\t{\n\t\tmyDamage 40\n\t\tmyArmorPiercing 2\n\t}\n"
             "\tPP_UnitSpawner c\n\t{\n\t\tmyUnitType paratroopers\n\t}\n"
             "\tPP_Cloud d\n\t{\n\t\tmyHealthChange 2.5\n\t\tmyTimeToLive 3.3\n\t\tmyRadius 12\n\t}\n");
  ASSERT_NE(p.List(), nullptr);
  SYCO_SupportThing t(KC_Adler32Hash("barrage"));
  Fill(t);
  t.myParasites = p.List();
  // The last argument scales the recharge time: 60 x 1.5 = 90, while the cost stays at 40.
  std::unique_ptr<SY_CAI_SupportWeapon> w(SY_CAI_SupportWeapon::Create(t, "barrage", 0, 1.5f));
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->myName == "barrage");
  EXPECT_EQ(w->myId, KC_Adler32Hash("barrage"));
  EXPECT_EQ(w->myDeviationRadius, 5);
  EXPECT_EQ(w->myNumberOfProjectiles, 8);
  EXPECT_EQ(w->myCost, 40.0f);
  EXPECT_EQ(w->myRechargeTime, 90.0f);
  EXPECT_FALSE(w->myInUse);
  EXPECT_TRUE(w->myIsAvailable);
  EXPECT_FALSE(w->myIsReady);
  EXPECT_EQ(w->myProjectileType, 1);
  // A blast radius of 10 on a target area of 100: 8 x min(1, 25 pi / 100).
  EXPECT_NEAR(w->myBlastEffect, 8 * std::min(1.0, 25 * M_PI / 100), 1e-4);
  // The radius of 10 is recorded because it exceeds the deviation of 5; the mortar test shows the
  // opposite case.
  EXPECT_EQ(w->myGreatestBlastRadius, 10.0f);
  EXPECT_NEAR(w->myDirectEffect, 0.96f, 1e-6);
  EXPECT_TRUE(w->mySpawnedUnitType == "paratroopers");
  // Five payloads go in and four come out: smoke leaves no entry, so the direct damage that
  // follows it sits at index 1.
  ASSERT_EQ(w->myPayloads.Count(), 4);
  EXPECT_EQ(w->myPayloads[0].myDamage, 75);  // trunc(101 x 0.75)
  EXPECT_EQ(w->myPayloads[0].myRadius, 10.0f);
  EXPECT_EQ(w->myPayloads[0].myArmorPiercing, 3.0f);
  EXPECT_EQ(w->myPayloads[1].myDamage, 40);
  EXPECT_EQ(w->myPayloads[1].myRadius, 0.0f);
  EXPECT_EQ(w->myPayloads[2].myRadius, 0.0f);
  // A positive health change heals, so it is kept as negative damage: 8.25 is cut to 8 and then
  // negated.
  EXPECT_EQ(w->myPayloads[3].myDamage, -8);  // -trunc(2.5 x 3.3)
  EXPECT_EQ(w->myPayloads[3].myRadius, 12.0f);
}

TEST(SY_CAI_SupportWeapon, AreaFromTheDeviationAndBridgeRepairers)
{
  Payloads p("\tPP_BlastDamage a\n\t{\n\t\tmyDamage 10\n\t\tmyBlastRadius 4\n\t}\n");
  SYCO_SupportThing t(KC_Adler32Hash("mortar"));
  Fill(t);
  // A length of 0 is enough to make the area zero, though the width is still 10.
  t.myTargetAreaLength = 0;
  t.myParasites = p.List();
  // No target area: the deviation circle, 25 pi; a radius of 4 does not
  // exceed the deviation of 5.
  std::unique_ptr<SY_CAI_SupportWeapon> w(SY_CAI_SupportWeapon::Create(t, "mortar", 0, 1));
  // Half the radius of 4 gives 4 pi, so the effect is 8 x 4 / 25 = 1.28.
  EXPECT_NEAR(w->myBlastEffect, 8 * (4 * M_PI) / (25 * M_PI), 1e-5);
  EXPECT_EQ(w->myGreatestBlastRadius, 0.0f);
  // The payload list is still set here, so the empty result shows that a bridge repairer ignores
  // it.
  t.myIsBridgeRepairerFlag = true;
  std::unique_ptr<SY_CAI_SupportWeapon> r(SY_CAI_SupportWeapon::Create(t, "mortar", 0, 1));
  EXPECT_TRUE(r->myIsBridgeRepairer);
  EXPECT_EQ(r->myPayloads.Count(), 0);
  EXPECT_EQ(r->myBlastEffect, 0.0f);
  // The flag is cleared first so that the empty list below comes from the null payloads and not
  // from the repairer case.
  t.myIsBridgeRepairerFlag = false;
  t.myParasites = nullptr;
  std::unique_ptr<SY_CAI_SupportWeapon> n(SY_CAI_SupportWeapon::Create(t, "mortar", 0, 1));
  EXPECT_EQ(n->myPayloads.Count(), 0);
}

TEST(SY_CAI_SupportWeapon, OneRecordPerNameAndTheEvents)
{
  SY_CAI_CommanderAI_Data d;
  SYCO_SupportThing t(KC_Adler32Hash("barrage"));
  Fill(t);
  SYCO_SupportThing other(KC_Adler32Hash("smoke"));
  EXPECT_TRUE(d.AddSupportWeapon("barrage", t));
  // A second add under the same name is refused and the list keeps its single record.
  EXPECT_FALSE(d.AddSupportWeapon("barrage", t));
  EXPECT_EQ(d.GetSupportWeapons().Count(), 1);
  EXPECT_TRUE(d.HasSupportWeapon("barrage"));
  EXPECT_FALSE(d.HasSupportWeapon("Barrage"));
  // Without a support manager no thing is known by name.
  EXPECT_FALSE(d.AddSupportWeapon("smoke"));
  SY_CAI_SupportWeapon* w = d.GetSupportWeapons()[0];
  d.SupportThingReady(t);
  EXPECT_TRUE(w->myIsReady);
  d.SupportThingUsed(t);
  EXPECT_TRUE(w->myInUse);
  EXPECT_FALSE(w->myIsReady);
  // This thing was never recorded, so its event must leave the barrage in use.
  d.SupportThingNotUsed(other);
  EXPECT_TRUE(w->myInUse);
  d.SupportThingNotUsed(t);
  EXPECT_FALSE(w->myInUse);

  d.myOrderedTypes.Add(3);
  d.myOrderedTypes.Add(5);
  d.myOrderedTypes.Add(3);
  d.myOrderedTypes.Add(8);
  // Only the first 3 goes, and the last element fills its place: 3, 5, 3, 8 becomes 8, 5, 3. The
  // order of the list is not kept.
  d.RemoveOrderedType(3);
  ASSERT_EQ(d.myOrderedTypes.Count(), 3);
  EXPECT_EQ(d.myOrderedTypes[0], 8u);
  d.RemoveOrderedType(42);
  EXPECT_EQ(d.myOrderedTypes.Count(), 3);
}
