/*
 * Builds the table of cloud types from the definitions under support weapons and unit types, and
 * looks entries up by id or by definition. Init empties the set, then gives the support weapons'
 * parasites straight to AddCloudTypes, while WalkParasites searches the nested shooters, spawners
 * and abilities of the units. Each cloud found goes through Read into a SYCO_CloudType whose id is
 * its place in the set. The set owns its types, and DeleteTypes frees them.
 */
#include "syco_cloudtype.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_keytree.h"
#include "syco_supportthing.h"
#include "syco_unittype.h"
#include "syco_unittypeset.h"
#include "zavo_supportmanager.h"
#include "zek.h"

SYCO_CloudType::SYCO_CloudType(unsigned int anId, const Zek* aDefinition, const Values& someValues)
  : SYCO_Named<unsigned int>(anId), myDefinition(aDefinition), myValues(someValues),
    myModelFile(someValues.myModelFile ? someValues.myModelFile : "")
{
  // From here on the model file must be read from the type's own myModelFile, which was set from
  // someValues with a null name turned into an empty one.
  myValues.myModelFile = nullptr;
  KC_ASSERT_TEXT(myValues.myTimeToLive > 0.0f,
                 "myTimeToLive > 0.0f && \"SYCO_CloudType::SYCO_CloudType(): myTimeToLive was <= 0.0f, this is illegal!\"");
  // The interval matters only when there is a positive change: a change of 5 with interval 0 trips
  // the assert, a change of 0 with interval 0 passes.
  KC_ASSERT_TEXT(myValues.myHealthChange <= 0 || myValues.myHealthChangeInterval > 0.0f,
                 "myHealthChangeInterval > 0.0f && \"SYCO_CloudType::SYCO_CloudType(): myHealthChangeInterval was <= "
                 "0.0f when myHealthChange was > 0, this is illegal!\"");
  KC_ASSERT_TEXT(myValues.myRadius > 0.0f,
                 "myRadius > 0.0f && \"SYCO_CloudType::SYCO_CloudType(): myRadius was <= 0.0f, this is illegal!\"");
}

// The member names must match those of the definition, and d must not be null. Flags are stored as
// integers, where anything but 0 means true. myModelFile is passed on as the bare pointer from the
// definition.
SYCO_CloudType::Values SYCO_CloudType::Read(const Zek* d)
{
  Values v{};
  auto f = [d](const char* aName) { return d->GetMemberValueFloat(aName); };
  auto b = [d](const char* aName) { return d->GetMemberValueInt(aName) != 0; };
  v.myTimeToLive = f("myTimeToLive");
  v.myBlockLOSFlag = b("myBlockLOSFlag");
  v.myBlockRadarFlag = b("myBlockRadarFlag");
  v.myHealthChange = d->GetMemberValueInt("myHealthChange");
  v.myHealthChangeInterval = f("myHealthChangeInterval");
  v.myEnergyChange = d->GetMemberValueInt("myEnergyChange");
  v.myEnergyChangeInterval = f("myEnergyChangeInterval");
  v.myDamageMultiplier = f("myDamageMultiplier");
  v.myAttackDamageMultiplier = f("myAttackDamageMultiplier");
  v.myArmorMultiplier = f("myArmorMultiplier");
  v.myMaxSpeedMultiplier = f("myMaxSpeedMultiplier");
  v.myViewRangeMultiplier = f("myViewRangeMultiplier");
  v.myWeaponMaxRangeMultiplier = f("myWeaponMaxRangeMultiplier");
  v.myWeaponMinRangeMultiplier = f("myWeaponMinRangeMultiplier");
  v.myFireRateMultiplier = f("myFireRateMultiplier");
  v.myAffectEnemyFlag = b("myAffectEnemyFlag");
  v.myAffectFriendlyFlag = b("myAffectFriendlyFlag");
  v.myRadius = f("myRadius");
  v.myModelFile = d->GetMemberValue("myModelFile");
  v.myAffectsInfantryFlag = b("myAffectsInfantryFlag");
  v.myAffectsVehicleFlag = b("myAffectsVehicleFlag");
  v.myAffectsTanksFlag = b("myAffectsTanksFlag");
  v.myAffectsCoptersFlag = b("myAffectsCoptersFlag");
  v.myAffectsMiscFlag = b("myAffectsMiscFlag");
  v.myAffectsBuildingsFlag = b("myAffectsBuildingsFlag");
  v.myAirDamageTakenMultiplier = f("myAirDamageTakenMultiplier");
  v.myGroundDamageTakenMultiplier = f("myGroundDamageTakenMultiplier");
  v.myInfantryDamageTakenMultiplier = f("myInfantryDamageTakenMultiplier");
  v.myHeavyArmorDamageTakenMultiplier = f("myHeavyArmorDamageTakenMultiplier");
  v.myBuildingDamageTakenMultiplier = f("myBuildingDamageTakenMultiplier");
  v.myIgnoreBuildingDamageReductionFlag = b("myIgnoreBuildingDamageReductionFlag");
  v.myCloudID = d->GetMemberValueInt("myCloudID");
  v.myDestroyProjectiles = b("myDestroyProjectiles");
  v.myDestroyProjectilesChangeTimeInterval = f("myDestroyProjectilesChangeTimeInterval");
  v.myDestroyProjectilesCheckRange = f("myDestroyProjectilesCheckRange");
  v.myDestroyProjectilesProbability = f("myDestroyProjectilesProbability");
  v.myInitialLogicDelay = f("myInitialLogicDelay");
  v.myIgnoreForestDamageReductionFlag = b("myIgnoreForestDamageReductionFlag");
  return v;
}

SYCO_CloudTypeSet::SYCO_CloudTypeSet() : KC_GrowingArray<SYCO_CloudType*>(16, 16, false)
{
}

SYCO_CloudTypeSet::~SYCO_CloudTypeSet()
{
  DeleteTypes();
}

void SYCO_CloudTypeSet::DeleteTypes()
{
  for (int i = 0; i < Count(); ++i)
    delete (*this)[i];
  RemoveAll();
}

// Looks only at the direct members of aNode and passes over those of another type. A null node
// adds nothing and still counts as success, so callers can hand over an optional list unchecked.
bool SYCO_CloudTypeSet::AddCloudTypes(const Zek* aNode)
{
  for (int i = 0; aNode && i < aNode->GetNumMembers(); ++i)
  {
    const Zek* locMember = aNode->GetMember((unsigned int)i);
    if (!locMember->IsType("PP_Cloud"))
      continue;
    // The id is the count before adding, so the first type gets 0. Ids therefore follow the order
    // of the walk, and a change to that order in Init or WalkParasites renumbers the types.
    SYCO_CloudType* locType = new SYCO_CloudType((unsigned int)Count(), locMember, SYCO_CloudType::Read(locMember));
    if (!Add(locType))
    {
      // A type that was not added is out of reach of DeleteTypes, so it is freed here.
      delete locType;
      return false;
    }
  }
  return true;
}

// Where the clouds sit depends on the parasite: in the myParasites list of each ammo type for
// shooters, directly below an AutoCloudSpawner or Death, and below each CloudAbility for special
// abilities. A MultipleShooter holds further lists, which are walked by recursion.
bool SYCO_CloudTypeSet::WalkParasites(const Zek* aList)
{
  for (int i = 0; aList && i < aList->GetNumMembers(); ++i)
  {
    const Zek* p = aList->GetMember((unsigned int)i);
    if (p->IsType("MultipleShooter"))
    {
      // Each part is walked whatever the other parts give.
      (void)WalkParasites(p->GetMember("myPrimaryShooter"));
      (void)WalkParasites(p->GetMember("mySecondaryShooter"));
      (void)WalkParasites(p->GetMember("mySpecialAbilityShooter"));
    }
    else if (p->IsType("StraightShooter") || p->IsType("BallisticShooter") || p->IsType("HomingShooter"))
    {
      const Zek* locAmmoTypes = p->GetMember("myAmmoTypes");
      KC_ASSERT_TEXT(locAmmoTypes, "ammoTypes && \"Missing ammo types in parasite\"");
      for (int a = 0; locAmmoTypes && a < locAmmoTypes->GetNumMembers(); ++a)
      {
        if (!AddCloudTypes(locAmmoTypes->GetMember((unsigned int)a)->GetMember("myParasites")))
          return false;
      }
    }
    else if (p->IsType("AutoCloudSpawner") || p->IsType("Death"))
    {
      if (!AddCloudTypes(p))
        return false;
    }
    else if (p->IsType("SpecialAbility"))
    {
      const Zek* locAbilities = p->GetMember("mySpecialAbilities");
      for (int a = 0; locAbilities && a < locAbilities->GetNumMembers(); ++a)
      {
        const Zek* locAbility = locAbilities->GetMember((unsigned int)a);
        if (locAbility->IsType("CloudAbility") && !AddCloudTypes(locAbility))
          return false;
      }
    }
  }
  return true;
}

// Support weapons come first: if they give 3 clouds, those of the units start at id 3. Without a
// support manager only the units are read. A false result leaves the types added so far in the
// set.
bool SYCO_CloudTypeSet::Init(SYCO_UnitTypeSet& aUnitTypes)
{
  DeleteTypes();
  ZAVO_SupportManager* locSupport = ZAVO_SupportManager::GetInstance();
  for (int i = 0; locSupport && i < locSupport->GetNumSupportThings(); ++i)
  {
    const SYCO_SupportThing* st = locSupport->GetSupportWeaponForIndex(i);
    KC_ASSERT_TEXT(st, "st");
    if (st && !AddCloudTypes(st->GetParasites()))
      return false;
  }
  KC_KeyTreeInorderIterator<SYCO_UnitType*, int> locTypes(aUnitTypes.GetTypes());
  for (locTypes.First(); !locTypes.IsDone(); locTypes.Next())
  {
    const SYCO_UnitType* locType = locTypes.CurrentItem();
    if (locType && !WalkParasites(locType->GetParasites()))
      return false;
  }
  return true;
}

SYCO_CloudType* SYCO_CloudTypeSet::GetCloudTypeForId(unsigned int anId) const
{
  for (int i = 0; i < Count(); ++i)
  {
    if ((*this)[i]->IsId(anId))
      return (*this)[i];
  }
  return nullptr;
}

// Compares addresses, not contents, so the pointer must come from the same definition tree that
// Init read. A definition reached twice has two entries, and the one added first is returned.
SYCO_CloudType* SYCO_CloudTypeSet::GetCloudTypeForDefinition(const Zek* aDefinition) const
{
  for (int i = 0; i < Count(); ++i)
  {
    if ((*this)[i]->myDefinition == aDefinition)
      return (*this)[i];
  }
  return nullptr;
}
