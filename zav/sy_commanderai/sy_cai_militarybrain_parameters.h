// The per-AI settings that mission scripts may change during a match and that
// save games keep: tactical-aid and special-ability use, buying, strength.
#pragma once

#include "cai_assert.h"
#include "syco_persistent.h"

struct SY_CAI_Simple_Zone
{
  SY_CAI_Simple_Zone() : myX(0), myZ(0), myRadius(0) {}
  SY_CAI_Simple_Zone(float anX, float aZ, float aRadius) : myX(anX), myZ(aZ), myRadius(aRadius) {}
  virtual ~SY_CAI_Simple_Zone() {}
  SY_CAI_Simple_Zone(const SY_CAI_Simple_Zone&) = default;
  SY_CAI_Simple_Zone& operator=(const SY_CAI_Simple_Zone&) = default;

  float myX;
  float myZ;  // saved as "myY"
  float myRadius;
};

struct SY_CAI_MilitaryBrain_Parameters : public SYCO_Persistent<SY_CAI_MilitaryBrain_Parameters>
{
  // A key of 0 takes the next free key.
  explicit SY_CAI_MilitaryBrain_Parameters(uint32_t aKey = 0);
  ~SY_CAI_MilitaryBrain_Parameters() override;

  bool PersistDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump) override;
  bool CreateDynamicMember(const SYCO_PersistentDynamicMember& aMember) override;

  // Writes both zone lists as dynamic members numbered key x 100 + index;
  // false at the first member the lump refuses or for an index past 99.
  bool WriteDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump);

  // True when a save game being loaded held values out of range; the
  // defaults are then kept.
  bool WasLoadRefused() const { return myLoadRefused; }

  // Setters that keep the values the definition document may give in range.
  void SetSpecialAbilityDefensiveFactor(float aValue);
  void SetLeadSkillSuckageFactor(float aValue);
  void SetAttackBehavior(int aValue);

  bool myFireTaOnlyOnRequest;
  int myArtilleryBarrageTimeInSeconds;
  int myHoldAreaTimeInSeconds;
  int myAntiAirTimeInSeconds;
  int myHealingTimeInSeconds;
  bool myArtilleryTargetBlindEnemyPerimiterPoints;
  bool myArtilleryTargetSlowTargets;
  bool myArtilleryTargetFastTargets;
  float myArtilleryBarrageAreaRadius;
  bool myAICanBuy;
  int myAIScriptStance;
  bool myAICanUseOffensiveSpecialAbility;
  bool myAICanUseDefensiveSpecialAbility;
  CAI_GrowingArray<SY_CAI_Simple_Zone> myAllowedTAZones;
  CAI_GrowingArray<SY_CAI_Simple_Zone> myAllowedArtilleryZones;
  float mySpecialAbilityOffensiveFactor;
  float mySpecialAbilityDefensiveFactor;
  float myLeadSkillSuckageFactor;
  bool myGoIntoHousesWithInf;
  float myBaseObedienceFactor;
  int myAttackBehavior;
  bool myShouldBlock;
  float myStrengthFactorCap;

private:
  void SetDefaults();
  bool HoldsSoundValues() const;

  bool myLoadRefused;
};
SYCO_DECLARE_PERSISTENT(SY_CAI_MilitaryBrain_Parameters)
