// The commander AI's view of one unit type: its armour, its shooters with the
// strongest one and the best one per targetting kind, what it can target, how
// it moves and what it can carry; and the table of these types by unit name.
// The strength numbers built from them live in
// sy_cai_baseunit_analyzercomponent.h; how a record is filled from the
// unit-type data is in sy_cai_typereader.cpp.
#pragma once

#include "cai_assert.h"

#include <cstdint>

class SYCO_UnitType;
class Zek;

// The targetting kinds a shooter aims at and a unit is aimed at as: flying
// units, ground vehicles and infantry. The numbers index the can-target flags
// and every per-kind table of the commander AI.
namespace SY_CAI_TargettingType
{
  enum Type
  {
    METATYPE_AIR = 0,
    METATYPE_GROUND = 1,
    METATYPE_INFANTRY = 2,
    METATYPE_NUMTYPES = 3,
  };
}

// Gives the cover factor of a type whose units sit inside buildings.
class SY_CAI_TypeModifier
{
public:
  virtual ~SY_CAI_TypeModifier() {}
  virtual float GetCoverFactor() const = 0;
};

struct SY_CAI_Shooter
{
  float myMinRange = 0;
  float myMaxRange = 0;
  float myWord2 = 0;
  float myWord3 = 0;
  // Degrees.
  float mySpread = 0;
  float myWord5 = 0;
  // Seconds between shots.
  float myFiringRate = 0;
  int myBulletsPerMag = 0;
  int myFirstPiercing = 0;
  int mySecondPiercing = 0;
  int myFirstDamage = 0;
  int mySecondDamage = 0;
  float myReloadTime = 0;
  int myTargettingType = 0;
  int myWord14 = 0;

  bool DoesDamage() const { return myFirstDamage != 0 || mySecondDamage != 0; }
};

// The special abilities of a type: the offensive one (kind 2) hits a target,
// the defensive one is used when alerted (kind 3) or as a last resort (kind 4).
struct SY_CAI_SpecialAbilityData
{
  enum
  {
    KIND_OFFENSIVE = 2,
    KIND_ALERT = 3,
    KIND_LAST_RESORT = 4,
    NUM_KIND_BYTES = 16,
  };
  int myKind = 0;
  uint8_t myKindBytes[NUM_KIND_BYTES] = {};
  int myOffensiveAbilityId = -1;
  int myDefensiveAbilityId = -1;
  int myDefensiveKind = 0;
  bool myAlertFlag = false;
  bool mySecondAlertFlag = false;
  int myLastResortFlag = 0;
  // The ability's two damage values and the weights of the ability's and the
  // strongest shooter's damage values in the use decision.
  float myDamage[2] = {};
  float myDamageWeight[2] = {};
  float myShooterDamageWeight[2] = {};
};

class SY_CAI_Type
{
public:
  enum PathType
  {
    SY_CAI_PATH_LAND = 0,
    SY_CAI_PATH_LAND_AND_WOODS = 1,
    SY_CAI_PATH_LAND_AND_WATER = 2,
    SY_CAI_PATH_NONE = 3,
  };
  enum
  {
    NUM_ARMOR_WORDS = 6,
    NUM_TARGET_FLAGS = 4,
  };

  SY_CAI_Type();
  SY_CAI_Type(const SY_CAI_Type& anOther);
  SY_CAI_Type& operator=(const SY_CAI_Type& anOther);
  ~SY_CAI_Type();

  // Adds a shooter; the strongest one and the best one per targetting kind
  // follow from the damage it does.
  bool AddShooter(const SY_CAI_Shooter& aShooter);
  // Picks the strongest shooter (most first + second damage), the best one
  // per targetting kind and the default targetting kind.
  void UpdateBestShooters();

  // The armour values: word 0, word 1 and word 3.
  float GetFirstArmor() const { return (float)myArmorWords[0]; }
  float GetSecondArmor() const { return (float)myArmorWords[1]; }
  float GetThirdArmor() const { return (float)myArmorWords[3]; }
  float GetAverageArmor() const { return (GetFirstArmor() + GetSecondArmor() + GetThirdArmor()) / 3.0f; }
  int GetAverageArmorInt() const { return (myArmorWords[0] + myArmorWords[1] + myArmorWords[3]) / 3; }
  void SetArmorWord(int anIndex, int aValue);
  int GetArmorWord(int anIndex) const;

  // The strongest shooter's values (assertion when the type has none);
  // min and max range are 0 then.
  const SY_CAI_Shooter* GetStrongestShooter() const;
  int GetMaxDamageShooterIndex() const { return myMaxDamageShooterIndex; }
  float GetSpread() const;
  float GetReloadTime() const;
  float GetFiringRate() const;
  int GetBulletsPerMag() const;
  int GetFirstPiercing() const;
  int GetSecondPiercing() const;
  int GetFirstDamage() const;
  int GetSecondDamage() const;
  float GetMinRange() const;
  float GetMaxRange() const;

  // The best shooter for targetting kind t, null when none (or t is not 0-2).
  const SY_CAI_Shooter* GetBestShooter(int aTargettingType) const;
  float GetMaxRange(int aTargettingType) const;
  float GetSpread(int aTargettingType) const;
  float GetReloadTime(int aTargettingType) const;
  int GetBulletsPerMag(int aTargettingType) const;
  float GetFiringRate(int aTargettingType) const;
  int GetFirstPiercing(int aTargettingType) const;
  int GetSecondPiercing(int aTargettingType) const;
  int GetFirstDamage(int aTargettingType) const;
  int GetSecondDamage(int aTargettingType) const;

  int GetDefaultTargettingType() const;
  int GetKindByte(int anIndex) const;

  int GetNumShooters() const { return myShooters.Count(); }
  const SY_CAI_Shooter& GetShooter(int anIndex) const { return myShooters[anIndex]; }

  const SYCO_UnitType* GetUnitType() const { return myUnitType; }
  void SetUnitType(const SYCO_UnitType* aType) { myUnitType = aType; }
  // Read through the unit type; 0 without one.
  float GetRadius() const;
  int GetCategory() const;
  const char* GetName() const;
  unsigned GetMaxHealth() const;
  // The unit type's wide name in UTF-8 for log lines; "" without one.
  CAI_String GetLogName() const;
  // UTF-16 to UTF-8 for log lines; a text that does not convert is logged
  // with the system's error code and gives "".
  static CAI_String ToLogText(const char16_t* aText);

  int myArmorWords[NUM_ARMOR_WORDS];
  const SY_CAI_TypeModifier* myModifier;
  CAI_GrowingArray<CAI_String> myNames;
  const SYCO_UnitType* myUnitType;
  int myTypeId;
  SY_CAI_SpecialAbilityData mySpecialAbility;
  int myExtraWord;
  bool myAttackFlag;
  bool myAnalysableFlag;
  bool myCanTargetFlags[NUM_TARGET_FLAGS];
  int myBestShooter[SY_CAI_TargettingType::METATYPE_NUMTYPES];
  CAI_GrowingArray<SY_CAI_Shooter> myShooters;
  int myDefaultTargettingType;
  int myMaxDamageShooterIndex;
  bool myParkedFlag;
  bool myDirectDistanceFlag;
  int myPathType;
  float mySpeed;
  float myAttackRange;
  bool myFlagA;
  // 0: cannot enter buildings; 1: enters them and takes their cover; other
  // values enter without cover.
  uint8_t myCanEnterBuildingsFlag;
  bool myFlagC;
  bool myFlagD;
  // The type takes perimeter points (its unit type has a zone capturer).
  bool myCanCaptureFlag = false;
  // Heals other units; its moves feed the enemy-activity map (with the
  // attack flag); kept out of every platoon; fights aircraft; escorts them.
  bool myCanHealFlag = false;
  // How much a healer mends: the damage its repairer mends per second plus
  // the value of each of its healing abilities; 0 for the others.
  int myHealerRating = 0;
  bool myActivityFlag = true;
  bool myUnownableFlag = false;
  bool myAntiAirFlag = false;
  bool myEscortFlag = false;
  // 2 for the aircraft that escort and fight aircraft.
  int myKindValue = 0;
  int myTransportFlag;
  int myTransportCapacity;
  int myTargettingTypeAsTarget;
  // For tests and types without a unit type.
  float myRadius;
  int myCategory;
  unsigned myMaxHealth;
  CAI_String myName;

  bool CanAttack() const { return myAttackFlag; }
  bool IsThreat() const { return myAttackFlag; }
  bool CanTarget(int aKind) const { return aKind >= 0 && aKind < NUM_TARGET_FLAGS && myCanTargetFlags[aKind]; }
  bool CanTransport() const { return myTransportFlag == 1; }
  bool CanEnterBuildings() const { return myCanEnterBuildingsFlag != 0; }

private:
  void CopyFrom(const SY_CAI_Type& anOther);
};

// One entry of the AI type table: the index, the unit type and the AI type.
class SY_CAI_TypeEntry
{
public:
  int myTypeId;
  const SYCO_UnitType* myUnitType;
  SY_CAI_Type* myAIType;

  const SYCO_UnitType* GetUnitType() const { return myUnitType; }
  bool IsOfUnitType(const SYCO_UnitType* aType) const { return myUnitType == aType; }
  float GetRadius() const { return myAIType ? myAIType->GetRadius() : 0.0f; }
  SY_CAI_Type* GetAIType() const { return myAIType; }
};

class SY_CAI_BaseTypeContainer
{
public:
  SY_CAI_BaseTypeContainer();
  ~SY_CAI_BaseTypeContainer();
  SY_CAI_BaseTypeContainer(const SY_CAI_BaseTypeContainer&) = delete;
  SY_CAI_BaseTypeContainer& operator=(const SY_CAI_BaseTypeContainer&) = delete;

  // Takes the type; its type id becomes its index. The entry, or null.
  SY_CAI_TypeEntry* AddType(SY_CAI_Type* aType);
  int Count() const { return myEntries.Count(); }
  // Null beyond the count.
  SY_CAI_TypeEntry* GetEntry(int anIndex) const;
  const SYCO_UnitType* GetUnitType(int anIndex) const;
  SY_CAI_Type* GetType(int anIndex) const;
  SY_CAI_TypeEntry* FindEntry(const SYCO_UnitType* aType) const;
  // The index of the first type of that unit name, else -1 (logged).
  int GetTypeIdForString(const char* aName) const;
  void DeleteAll();

private:
  CAI_GrowingArray<SY_CAI_TypeEntry*> myEntries;
};
