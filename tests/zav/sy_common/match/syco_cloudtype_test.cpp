// Cloud types gathered from parasite lists compiled from Velm text: which
// parasites lead to clouds, and the ids in the order of discovery.
#include "syco_cloudtype.h"

#include "syco_testsupport.h"
#include "zav_testutil.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
  // The clouds sit at different depths: directly in a list, in a shooter's ammunition, in a
  // shooter inside another shooter, or in a plain field. OtherAbility and Gadget also hold a
  // PP_Cloud, which shows that having such a field is not enough for the walk to collect it.
  const char* const locTypes = R"(CLASS PP_Cloud
{
DECIMAL myTimeToLive 1
NUMBER myBlockLOSFlag 0
NUMBER myHealthChange 0
DECIMAL myHealthChangeInterval 0
DECIMAL myRadius 1
TEXT myModelFile
NUMBER myAffectsTanksFlag 0
NUMBER myCloudID 0
DECIMAL myDestroyProjectilesProbability 0
}
CLASS Other
{
NUMBER myValue 0
}
SCRIPTCLASS CloudList
{
PP_Cloud
Other
}
CLASS Ammo
{
CloudList myParasites
}
SCRIPTCLASS AmmoList
{
Ammo
}
CLASS StraightShooter
{
AmmoList myAmmoTypes
}
CLASS HomingShooter
{
AmmoList myAmmoTypes
}
SCRIPTCLASS StraightShooterList
{
StraightShooter
HomingShooter
}
CLASS MultipleShooter
{
StraightShooterList myPrimaryShooter
StraightShooterList mySecondaryShooter
StraightShooterList mySpecialAbilityShooter
}
CLASS AutoCloudSpawner
{
PP_Cloud myCloud
}
CLASS Death
{
PP_Cloud myDeathCloud
NUMBER myValue 0
}
CLASS CloudAbility
{
PP_Cloud myAbilityCloud
}
CLASS OtherAbility
{
PP_Cloud myUnusedCloud
}
SCRIPTCLASS AbilityList
{
CloudAbility
OtherAbility
}
CLASS SpecialAbility
{
AbilityList mySpecialAbilities
}
CLASS Gadget
{
PP_Cloud myIgnoredCloud
}
SCRIPTCLASS ParasiteList
{
StraightShooter
HomingShooter
MultipleShooter
AutoCloudSpawner
Death
SpecialAbility
Gadget
}
)";

  // All clouds made here live 5 seconds, so only myCloudID and the model path tell them apart:
  // "smoke" gives fx/smoke.krb.
  std::string Cloud(const char* aName, int anId)
  {
    return std::string("PP_Cloud ") + aName + "\n{\nmyTimeToLive 5\nmyRadius 2\nmyBlockLOSFlag 1\nmyModelFile fx/" +
           aName + ".krb\nmyCloudID " + std::to_string(anId) + "\n}\n";
  }
  // Wraps the clouds in a single Ammo and ends its parasite list with an Other, an entry the walk
  // has to pass over without adding anything.
  std::string Shooter(const char* aType, const char* aName, const std::string& someClouds)
  {
    return std::string(aType) + " " + aName + "\n{\nmyAmmoTypes\n{\nAmmo a\n{\nmyParasites\n{\n" + someClouds +
           "Other o\n{\nmyValue 1\n}\n}\n}\n}\n}\n";
  }
}

TEST(SycoCloudTypeTest, DiscoveryOrder)
{
  // The document includes the type file by its full path, so the types have to be written before
  // the text is compiled.
  ZavTempDir locDir;
  ASSERT_TRUE(SycoWriteTextFile(locDir.File("clouds.velmtype"), locTypes));
  const std::string locText =
    "INCLUDE " + locDir.File("clouds.velmtype") +
    // A support weapon's own list: its clouds directly.
    "\nCloudList support\n{\n" + Cloud("smoke", 10) + "Other x\n{\nmyValue 2\n}\n" + Cloud("gas", 11) + "}\n" +
    "ParasiteList unit\n{\n" + Shooter("StraightShooter", "gun", Cloud("shell", 20)) +
    "MultipleShooter multi\n{\nmyPrimaryShooter\n{\n" + Shooter("HomingShooter", "rocket", Cloud("rocketcloud", 21)) +
    "}\nmySecondaryShooter\n{\n}\nmySpecialAbilityShooter\n{\n" +
    Shooter("StraightShooter", "mortar", Cloud("mortarcloud", 22)) + "}\n}\n" +
    "AutoCloudSpawner spawner\n{\nmyCloud\n{\nmyTimeToLive 3\nmyRadius 1\n}\n}\n" +
    "Death death\n{\nmyDeathCloud\n{\nmyTimeToLive 4\nmyRadius 1\n}\nmyValue 3\n}\n" +
    "SpecialAbility ability\n{\nmySpecialAbilities\n{\nCloudAbility c\n{\nmyAbilityCloud\n{\nmyTimeToLive 6\n"
    "myRadius 1\n}\n}\nOtherAbility o\n{\nmyUnusedCloud\n{\nmyTimeToLive 7\nmyRadius 1\n}\n}\n}\n}\n" +
    "Gadget gadget\n{\nmyIgnoredCloud\n{\nmyTimeToLive 8\nmyRadius 1\n}\n}\n}\n";
  const std::string locPath = SycoMakeZek(locDir.Path(), "clouds", locText);
  ASSERT_FALSE(locPath.empty());
  // Declared before the set, so the document outlives the entries whose myDefinition is looked up
  // in it.
  std::unique_ptr<Zek> locDocument(Zek::Create(locPath.c_str(), false));
  ASSERT_TRUE(locDocument);

  SYCO_CloudTypeSet locSet;
  // "support" is itself a list of clouds and goes straight to AddCloudTypes, while "unit" holds
  // parasites of mixed types and needs the walk. The order of these two calls decides the ids.
  ASSERT_TRUE(locSet.AddCloudTypes(locDocument->GetMember("support")));
  ASSERT_TRUE(locSet.WalkParasites(locDocument->GetMember("unit")));
  // The support weapon's two, the shooters' ammunition in order, then the
  // spawner, the death and the cloud ability (not the other ability, not
  // the gadget).
  const float locLives[] = {5, 5, 5, 5, 5, 3, 4, 6};
  // The lives 7 and 8 belong to the two clouds that must be left out, so a wrongly collected one
  // shows up in the values as well as in the count.
  ASSERT_EQ(locSet.Count(), 8);
  for (int i = 0; i < locSet.Count(); ++i)
  {
    // An id is the entry's index in the set, unrelated to myCloudID: entry 0 has myCloudID 10.
    EXPECT_EQ(locSet[i]->GetId(), (unsigned int)i);
    EXPECT_EQ(locSet.GetCloudTypeForId((unsigned int)i), locSet[i]);
    EXPECT_EQ(locSet[i]->myValues.myTimeToLive, locLives[i]) << i;
    EXPECT_EQ(locSet.GetCloudTypeForDefinition(locSet[i]->myDefinition), locSet[i]);
  }
  EXPECT_EQ(locSet[0]->myValues.myCloudID, 10);
  EXPECT_TRUE(locSet[0]->myValues.myBlockLOSFlag);
  EXPECT_TRUE(locSet[0]->myModelFile == "fx/smoke.krb");
  // Entries 0 to 2 are smoke, gas and shell, so the rocket of the primary list is 3 and the mortar
  // of the special ability list is 4. The empty secondary list between them adds nothing.
  EXPECT_EQ(locSet[3]->myValues.myCloudID, 21);
  EXPECT_EQ(locSet[4]->myValues.myCloudID, 22);
  // Eight entries have the ids 0 to 7, so 8 is the first one out of range.
  EXPECT_EQ(locSet.GetCloudTypeForId(8), nullptr);
  EXPECT_EQ(locSet.GetCloudTypeForDefinition(nullptr), nullptr);
  // A definition reached twice gets two entries; both look-ups give the first.
  ASSERT_TRUE(locSet.AddCloudTypes(locDocument->GetMember("support")));
  EXPECT_EQ(locSet.Count(), 10);
  // Entries 8 and 9 are smoke and gas again. Entry 8 shares its definition with entry 0, and the
  // search from the front finds entry 0.
  EXPECT_EQ(locSet.GetCloudTypeForDefinition(locSet[8]->myDefinition), locSet[0]);
}
