// The balancing numbers that apply to every unit (health and score
// multipliers, turret seeking, unloading, repair and icon tuning), read once
// from their Zek file. Unit types take their health multiplier from here; the
// server reads the rest.
#pragma once

class ZAVO_GlobalUnitValues
{
public:
  // Null when the file cannot be read.
  static ZAVO_GlobalUnitValues* Create(const char* aPath);
  ZAVO_GlobalUnitValues();
  // Missing members read as 0.
  bool Read(const char* aPath);

  float GetFormationRadiusVariation() const { return myFormationRadiusVariation; }
  float GetUnitHealthMultiplier() const { return myUnitHealthMultiplier; }
  float GetUnitScoreMultiplier() const { return myUnitScoreMultiplier; }
  float GetUnitHealingScoreMultiplier() const { return myUnitHealingScoreMultiplier; }
  float GetUnitBridgeLayingScoreMultiplier() const { return myUnitBridgeLayingScoreMultiplier; }
  float GetUnitScoreToBattleHonorMultiplier() const { return myUnitScoreToBattleHonorMultiplier; }
  float GetUnitReloadingDelay() const { return myUnitReloadingDelay; }
  float GetUnitSeekingTurretSector() const { return myUnitSeekingTurretSector; }
  float GetUnitSeekingTurretBaseTime() const { return myUnitSeekingTurretBaseTime; }
  float GetUnitSeekingTurretRandomTime() const { return myUnitSeekingTurretRandomTime; }
  float GetUnitTriggerProneRadius() const { return myUnitTriggerProneRadius; }
  int GetUnitUnloadingMaxScore() const { return myUnitUnloadingMaxScore; }
  int GetUnitUnloadingTime() const { return myUnitUnloadingTime; }
  int GetUnitUnloadingMaxDistance() const { return myUnitUnloadingMaxDistance; }
  float GetUnitIconSpeedCap() const { return myUnitIconSpeedCap; }
  float GetUnitIconLerpTimeModifier() const { return myUnitIconLerpTimeModifier; }

  // Read by whoever holds the record.
  float myRepairRepairerMultiplier;
  float myRepairOwnStandardUnitMultiplier;

  // For tests and tools that build the record without a file.
  void SetUnitHealthMultiplier(float aValue) { myUnitHealthMultiplier = aValue; }

private:
  float myFormationRadiusVariation;
  float myUnitHealthMultiplier;
  float myUnitScoreMultiplier;
  float myUnitHealingScoreMultiplier;
  float myUnitBridgeLayingScoreMultiplier;
  float myUnitScoreToBattleHonorMultiplier;
  float myUnitReloadingDelay;
  float myUnitSeekingTurretSector;
  float myUnitSeekingTurretBaseTime;
  float myUnitSeekingTurretRandomTime;
  float myUnitTriggerProneRadius;
  int myUnitUnloadingMaxScore;
  int myUnitUnloadingTime;
  int myUnitUnloadingMaxDistance;
  float myUnitIconSpeedCap;
  float myUnitIconLerpTimeModifier;
};
