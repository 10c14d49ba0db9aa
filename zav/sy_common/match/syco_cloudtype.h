// The area effects (clouds) that projectiles, deaths and abilities leave
// behind: each type with its time to live, periodic health and energy
// changes, and the multipliers that apply to the units inside. The set
// gathers them from the support weapons and the unit types' parasites; the
// server's cloud container looks a type up by the definition it spawns from.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "syco_named.h"

#include <cstdint>

class SYCO_UnitTypeSet;
class Zek;

class SYCO_CloudType : public SYCO_Named<unsigned int>
{
public:
  // Every value of a "PP_Cloud" definition, in the order of the fields.
  struct Values
  {
    float myTimeToLive;
    bool myBlockLOSFlag, myBlockRadarFlag;
    int myHealthChange;
    float myHealthChangeInterval;
    int myEnergyChange;
    float myEnergyChangeInterval;
    float myDamageMultiplier, myAttackDamageMultiplier, myArmorMultiplier, myMaxSpeedMultiplier,
      myViewRangeMultiplier, myWeaponMaxRangeMultiplier, myWeaponMinRangeMultiplier, myFireRateMultiplier;
    bool myAffectEnemyFlag, myAffectFriendlyFlag;
    float myRadius;
    const char* myModelFile;
    bool myAffectsInfantryFlag, myAffectsVehicleFlag, myAffectsTanksFlag, myAffectsCoptersFlag, myAffectsMiscFlag,
      myAffectsBuildingsFlag;
    float myAirDamageTakenMultiplier, myGroundDamageTakenMultiplier, myInfantryDamageTakenMultiplier,
      myHeavyArmorDamageTakenMultiplier, myBuildingDamageTakenMultiplier;
    bool myIgnoreBuildingDamageReductionFlag;
    int myCloudID;
    bool myDestroyProjectiles;
    float myDestroyProjectilesChangeTimeInterval, myDestroyProjectilesCheckRange, myDestroyProjectilesProbability;
    float myInitialLogicDelay;
    bool myIgnoreForestDamageReductionFlag;
  };

  // Checks the values (a time to live, an interval for a health change and a
  // radius must be above 0) by assertion: they come from compiled game data.
  SYCO_CloudType(unsigned int anId, const Zek* aDefinition, const Values& someValues);
  virtual ~SYCO_CloudType() {}

  // The values of a "PP_Cloud" record.
  static Values Read(const Zek* aDefinition);

  const Zek* myDefinition;  // not owned
  Values myValues;
  KC_Str<char, 0> myModelFile;
};

class SYCO_CloudTypeSet : public KC_GrowingArray<SYCO_CloudType*>
{
public:
  SYCO_CloudTypeSet();
  ~SYCO_CloudTypeSet();
  SYCO_CloudTypeSet(const SYCO_CloudTypeSet&) = delete;
  SYCO_CloudTypeSet& operator=(const SYCO_CloudTypeSet&) = delete;

  // The clouds of every support weapon (by index), then of every unit type
  // (in key order); ids are the order of discovery.
  bool Init(SYCO_UnitTypeSet& aUnitTypes);
  SYCO_CloudType* GetCloudTypeForId(unsigned int anId) const;
  SYCO_CloudType* GetCloudTypeForDefinition(const Zek* aDefinition) const;

  // The "PP_Cloud" members of aNode as new types.
  bool AddCloudTypes(const Zek* aNode);
  // The clouds a parasite list reaches: shooters' ammunition, cloud spawners,
  // deaths and cloud abilities.
  bool WalkParasites(const Zek* aList);

private:
  void DeleteTypes();
};
