/*
 * Turns a match's unit types into the type records the commander AI works with. FillContainer
 * walks the set, has ReadType build one record at a time and offers it to the container. ReadType
 * takes category, armour and path data straight from the unit type, then goes through the
 * parasites once, where the hash of a parasite's type decides which fields it fills. The attack
 * range and the attack, escort and anti-air flags depend on the shooters as a whole, so they are
 * worked out after that pass.
 */
#include "sy_cai_typereader.h"

#include "kc_stringutils.h"
#include "syco_unittype.h"
#include "syco_unittypeset.h"
#include "sy_cai_type.h"
#include "zek.h"

#include <algorithm>

namespace
{
  // The shooter parasites and their two entry lists.
  const char* const locShooterTypes[] = {"StraightShooter", "BallisticShooter", "HomingShooter", "PythonShooter",
                                         "MultipleShooter"};
  const char* const locEntryLists[] = {"myPrimaryShooter", "mySecondaryShooter"};
  // The flag of each targetting kind, in kind order (air, ground, infantry).
  const char* const locKindFlags[SY_CAI_TargettingType::METATYPE_NUMTYPES] = {
    "myCanAttackAirFlag", "myCanAttackGroundFlag", "myCanAttackInfantryFlag"};
  // The same number k picks a flag name in locKindFlags and is stored as the shooter's targetting
  // kind, so renumbering the kinds without reordering the table would read the wrong flag.
  static_assert(SY_CAI_TargettingType::METATYPE_AIR == 0 && SY_CAI_TargettingType::METATYPE_GROUND == 1 &&
                  SY_CAI_TargettingType::METATYPE_INFANTRY == 2,
                "the flag table follows the kind numbers");

  // Parasites carry a type hash rather than a name, so the names in the table are hashed with the
  // same function and compared. A new shooter class is recognised once its name is in
  // locShooterTypes.
  bool locIsShooter(uint32_t aTypeHash)
  {
    for (const char* locName : locShooterTypes)
      if (aTypeHash == KC_Adler32Hash(locName))
        return true;
    return false;
  }

  // Reads the weapon values once and adds the shooter again for each kind whose flag is set,
  // changing just the kind. An entry with the ground and infantry flags gives two shooters, of
  // kinds 1 and 2, with equal ranges and damage; an entry with no flag set adds none.
  void locReadEntry(const Zek* anEntry, SY_CAI_Type& aType)
  {
    SY_CAI_Shooter s;
    s.myMinRange = anEntry->GetMemberValueFloat("myMinRange", 2);
    s.myMaxRange = anEntry->GetMemberValueFloat("myMaxRange", 2);
    s.mySpread = anEntry->GetMemberValueFloat("mySpread", 2);
    s.myFiringRate = anEntry->GetMemberValueFloat("myFiringRate", 2);
    s.myBulletsPerMag = anEntry->GetMemberValueInt("myBulletsPerMagazine", 2);
    s.myFirstPiercing = anEntry->GetMemberValueInt("myFirstPiercing", 2);
    s.mySecondPiercing = anEntry->GetMemberValueInt("mySecondPiercing", 2);
    s.myFirstDamage = anEntry->GetMemberValueInt("myFirstDamage", 2);
    s.mySecondDamage = anEntry->GetMemberValueInt("mySecondDamage", 2);
    s.myReloadTime = anEntry->GetMemberValueFloat("myReloadTime", 2);
    for (int k = 0; k < SY_CAI_TargettingType::METATYPE_NUMTYPES; ++k)
    {
      if (anEntry->GetMemberValueInt(locKindFlags[k], 2) == 0)
        continue;
      s.myTargettingType = k;
      aType.myShooters.Add(s);
      // Set together with the added shooter, so a true flag means that the list holds at least one
      // shooter of that kind.
      aType.myCanTargetFlags[k] = true;
    }
  }

  // Both vehicle path types fall together into plain land movement. A path type not listed here
  // ends as SY_CAI_PATH_NONE, so a new one needs its own case.
  int locPathType(int aUnitPathType)
  {
    switch (aUnitPathType)
    {
      case SYCO_UnitType::PATH_INFANTRY:
        return SY_CAI_Type::SY_CAI_PATH_LAND_AND_WOODS;
      case SYCO_UnitType::PATH_VEHICLES:
      case SYCO_UnitType::PATH_STEERING_VEHICLES:
        return SY_CAI_Type::SY_CAI_PATH_LAND;
      case SYCO_UnitType::PATH_AMPHIBIANS:
        return SY_CAI_Type::SY_CAI_PATH_LAND_AND_WATER;
      default:
        return SY_CAI_Type::SY_CAI_PATH_NONE;
    }
  }
}

SY_CAI_Type* SY_CAI_TypeReader::ReadType(const SYCO_UnitType& aUnitType)
{
  SY_CAI_Type* type = new SY_CAI_Type;
  // The record keeps the address of the unit type, so the unit type has to outlive it.
  type->myUnitType = &aUnitType;
  // Stops at the smaller of the two sizes, so neither the armour words nor the faces are read or
  // written past their end.
  for (int f = 0; f < SY_CAI_Type::NUM_ARMOR_WORDS && f < SYCO_UnitType::NUM_FACES; ++f)
    type->SetArmorWord(f, aUnitType.GetArmor(f));
  const int locCategory = aUnitType.GetUnitCategory();
  // Copters are aimed at as air, infantry as infantry, and every other category as ground, the
  // non-targetable one included. The aircraft block at the end tests this value again.
  type->myTargettingTypeAsTarget = locCategory == SYCO_UnitType::CATEGORY_COPTERS     ? SY_CAI_TargettingType::METATYPE_AIR
                                   : locCategory == SYCO_UnitType::CATEGORY_INFANTRY ? SY_CAI_TargettingType::METATYPE_INFANTRY
                                                                                      : SY_CAI_TargettingType::METATYPE_GROUND;
  type->myAnalysableFlag = locCategory != SYCO_UnitType::CATEGORY_NONTARGETABLE;
  type->myCanEnterBuildingsFlag = locCategory == SYCO_UnitType::CATEGORY_INFANTRY ? 1 : 0;
  type->myPathType = locPathType(aUnitType.GetPathType());
  // A unit type without parasites gives n = 0, and the record is still built and returned from the
  // category, armour and path data alone.
  const Zek* locParasites = aUnitType.GetParasites();
  const int n = locParasites ? locParasites->GetNumMembers() : 0;
  // The branches exclude one another, so a parasite handled by an earlier one is not asked for a
  // speed. The last branch takes mySpeed while the record's speed is still 0, which means the
  // first non-zero speed wins and later ones are ignored.
  for (int i = 0; i < n; ++i)
  {
    const Zek* p = locParasites->GetMember((unsigned)i);
    if (!p)
      continue;
    const uint32_t locType = p->GetTypeHash();
    if (locIsShooter(locType))
    {
      for (const char* locList : locEntryLists)
      {
        // A shooter need not have both lists: an absent one counts as empty and the other is still
        // read.
        const Zek* locEntries = p->GetMember(locList, 2);
        const int m = locEntries ? locEntries->GetNumMembers() : 0;
        for (int e = 0; e < m; ++e)
          if (const Zek* locEntry = locEntries->GetMember((unsigned)e))
            locReadEntry(locEntry, *type);
      }
    }
    else if (locType == KC_Adler32Hash("ZoneCapturer"))
      type->myCanCaptureFlag = true;
    else if (locType == KC_Adler32Hash("Repairer"))
    {
      // A repairer mends the units around it: the type heals.
      type->myCanHealFlag = true;
      // Raised to at least 1 because the next step divides by it; a missing or zero interval must
      // not end in a division by zero.
      const int locInterval = std::max(p->GetMemberValueInt("myTimeIntervalInSeconds", 2), 1);
      // Whole-number division: 10 damage every 4 seconds adds 2 to the rating, and 3 every 4
      // seconds adds 0 while the heal flag stays set. Several repairers and healing abilities add
      // up in the same rating.
      type->myHealerRating += std::max(p->GetMemberValueInt("myRepairedDamagePerTimeInterval", 2), 0) / locInterval;
    }
    else if (locType == KC_Adler32Hash("SpecialAbility"))
    {
      const Zek* locAbilities = p->GetMember("mySpecialAbilities", 2);
      const int m = locAbilities ? locAbilities->GetNumMembers() : 0;
      for (int a = 0; a < m; ++a)
      {
        const Zek* locAbility = locAbilities->GetMember((unsigned)a);
        // Abilities other than healing leave no trace in the record.
        if (!locAbility || locAbility->GetTypeHash() != KC_Adler32Hash("HealingAbility"))
          continue;
        type->myCanHealFlag = true;
        // A negative healing value counts as 0, so it can't lower what other parasites have added.
        type->myHealerRating += std::max(locAbility->GetMemberValueInt("myHealingValue", 2), 0);
      }
    }
    else if (locType == KC_Adler32Hash("Container"))
    {
      type->myTransportFlag = 1;
      // Assigned, not summed: with two containers the slots of the later one stand.
      type->myTransportCapacity = p->GetMemberValueInt("mySlots", 2);
    }
    else if (type->mySpeed == 0.0f && p->GetMember("mySpeed", 2))
      type->mySpeed = p->GetMemberValueFloat("mySpeed", 2);
  }
  // Has to wait until the parasite loop is over, when no more shooters are added.
  type->UpdateBestShooters();
  for (const SY_CAI_Shooter& s : type->myShooters)
  {
    // The range is the longest of all shooters, even of one that does no damage, whereas the
    // attack flag needs at least one that does. Ranges of 40 and 65 give 65.
    type->myAttackRange = std::max(type->myAttackRange, s.myMaxRange);
    type->myAttackFlag = type->myAttackFlag || s.DoesDamage();
  }
  // Aircraft (aimed at as air) are kind 2; the ones that fight escort the
  // team's aircraft, and every type with a weapon against aircraft fights
  // them.
  type->myAntiAirFlag = type->CanTarget(SY_CAI_TargettingType::METATYPE_AIR);
  // They fly: their distances are straight lines, not path lengths.
  if (type->myTargettingTypeAsTarget == SY_CAI_TargettingType::METATYPE_AIR)
  {
    type->myKindValue = 2;
    // Copies the attack flag, so this must stay below the shooter loop that sets it. An unarmed
    // aircraft therefore does not escort.
    type->myEscortFlag = type->myAttackFlag;
    type->myDirectDistanceFlag = true;
  }
  return type;
}

int SY_CAI_TypeReader::FillContainer(const SYCO_UnitTypeSet& aSet, SY_CAI_BaseTypeContainer& aContainer)
{
  int locAdded = 0;
  for (int i = 0; i < aSet.GetNumTypes(); ++i)
  {
    const SYCO_UnitType* locUnitType = aSet.GetUnitTypeByIndex(i);
    if (!locUnitType)
      continue;
    SY_CAI_Type* type = ReadType(*locUnitType);
    // When the container takes the record it is left to the container; when it refuses, the record
    // still belongs to this function and is deleted. Refused records and empty places in the set
    // are not counted in the result.
    if (aContainer.AddType(type))
      ++locAdded;
    else
      delete type;
  }
  return locAdded;
}
