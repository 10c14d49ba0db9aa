// How strong the AI's units are: once per game the statistics over all AI
// types (quartiles of armour and piercing, the median range, averages) and
// the unit-versus-unit strength table are built from the type container;
// each AI unit then carries one component that rates it alone and against
// another unit. Nothing here changes the game.
#pragma once

#include "cai_assert.h"

class SY_CAI_BaseTypeContainer;
class SY_CAI_BaseUnit;
class SY_CAI_Type;
class Zek;

class SY_CAI_BaseUnit_AnalyzerComponent
{
public:
  struct Strength
  {
    int myTargetTypeId;
    float myStrength;
    // Against a target inside a building.
    float myStrengthInside;
  };
  struct TableEntry
  {
    CAI_GrowingArray<Strength> myStrengths;
    int myId;
    float myFirePower;
    float myToughness;
  };
  struct Statistics
  {
    int myAverageArmorQuartiles[3];
    int mySecondArmorQuartiles[3];
    int myFirstPiercingQuartiles[3];
    int mySecondPiercingQuartiles[3];
    float myMedianMaxRange;
    float myAverageRangeSpan;
    float myAverageSpeed;
    float myAverageFirePower;
    float myAverageHealthToughness;
    int myNumTypes;
  };

  // Builds the statistics and the table on first use; null when the unit is.
  static SY_CAI_BaseUnit_AnalyzerComponent* Create(const SY_CAI_BaseTypeContainer* aTypeContainer,
                                                   SY_CAI_BaseUnit* aUnit, const Zek* anAIDefinition);
  ~SY_CAI_BaseUnit_AnalyzerComponent() = default;

  // The statistics and the table from the container's types, once per game;
  // ReleaseStatistics makes the next game build them again.
  static bool BuildStatistics(const SY_CAI_BaseTypeContainer& aTypeContainer);
  static void ReleaseStatistics();
  static bool AreStatisticsReady() { return ourStatsCalcedFlag; }
  static const Statistics& GetStatistics() { return ourStatistics; }
  static const CAI_GrowingArray<TableEntry*>& GetTable() { return ourUnitVsUnitStrengthMap; }

  // r = max(v, 1) / max(t, 1); 0.9 above 1, 0 below 0.2, else r - 0.1.
  static float Factor(float aValue, float aThreshold);
  static float GetFirePowerWeightedPrecalc(const SY_CAI_Type* aType);
  static float GetToughness(const SY_CAI_Type* aType);
  // The strength of anAttacker against aTarget; aVariantFlag: the target is
  // inside a building.
  static float ComputeStrength(const SY_CAI_Type* anAttacker, const SY_CAI_Type* aTarget, bool aVariantFlag);
  static float GetUnitVsUnitStrength(int aTargetTypeId, int anAttackerTypeId, bool aVariantFlag);
  static float GetFirePower(int aTypeId);
  static float GetToughnessForType(int aTypeId);
  static float GetScaledToughness(float aValue, const SY_CAI_Type* aType);

  float GetStrength() const;
  float GetStrengthVs(const SY_CAI_BaseUnit* anOther) const;
  float GetHealthFraction() const;
  float GetStoredStrength() const { return myStrength; }
  float GetInfluenceMovementFadeOutBase() const { return myInfluenceMovementFadeOutBase; }
  float GetAverageArmor() const { return myAverageArmor; }
  SY_CAI_BaseUnit* GetUnit() const { return myUnit; }
  void SetUnit(SY_CAI_BaseUnit* aUnit) { myUnit = aUnit; }

private:
  SY_CAI_BaseUnit_AnalyzerComponent() = default;
  static const TableEntry* GetEntry(int aTypeId);

  float myStrength = 0;
  float myInfluenceMovementFadeOutBase = 0;
  float myAverageArmor = 0;
  const SY_CAI_BaseTypeContainer* myTypeContainer = nullptr;
  SY_CAI_BaseUnit* myUnit = nullptr;

  static bool ourStatsCalcedFlag;
  static Statistics ourStatistics;
  static CAI_GrowingArray<TableEntry*> ourUnitVsUnitStrengthMap;
};
