// The damage rules of a match: how much of a hit gets through armour (with a
// random make-up), the difficulty multipliers of human players, the accuracy
// of moving shooters, the high-ground bonus, the reductions inside buildings
// and forests, the armour variance roll and the side of a unit a hit comes
// from. The settings are the members of a "DamageModel" record; the server's
// weapons and clouds decide when to ask.
#pragma once

#include "kc_vector3f.h"

#include <cstdint>

class KC_Matrix33;

// What the game layers ask of a damage model. Models are never deleted
// through this interface.
class SYCO_DamageModel
{
public:
  // The damage that gets through the armour at anArmorIndex of someArmorValues
  // (a valid index). aRange, aTargetSpeed, anAttackerSpeed and aHitFlags are
  // for models that weigh them; this system's model does not.
  virtual uint32_t CalculateDamage(uint32_t aDamage, float anAttackValue, float aRange, float aTargetSpeed,
                                   float anAttackerSpeed, const int* someArmorValues, int anArmorIndex,
                                   bool aReceivedByPlayerFlag, bool aDealtByPlayerFlag, int aHitFlags) = 0;
  // The mean of CalculateDamage without random draws and difficulty.
  virtual uint32_t GetExpectedDamage(uint32_t aDamage, const int* someArmorValues, int anArmorIndex) = 0;
  // aSpeedFraction 0 standing, 1 at full speed.
  virtual float GetAccuracyMultiplier(float aSpeedFraction) = 0;
  virtual float GetHighGroundMultiplier(const KC_Vector3f& anAttacker, const KC_Vector3f& aTarget) = 0;
  virtual float GetBuildingDamageMultiplier() = 0;
  virtual float GetForestDamageMultiplier() = 0;

protected:
  ~SYCO_DamageModel() = default;
};

class SYCO_DamageModel1 final : public SYCO_DamageModel
{
public:
  enum HitSide
  {
    HIT_FRONT = 0,
    HIT_LEFT = 1,
    HIT_RIGHT = 2,
    HIT_BACK = 3,
    HIT_TOP = 4,
    HIT_BOTTOM = 5,
  };
  enum
  {
    NUM_DIFFICULTIES = 3,
  };

  // A model loaded from the Zek document at aDocument; null when it cannot be
  // opened or has no "DamageModel" record. aDifficulty points at the current
  // difficulty (0 easy, 1 normal, 2 hard) and must outlive the model.
  static SYCO_DamageModel1* Create(const char* aDocument, const int* aDifficulty);

  explicit SYCO_DamageModel1(const int* aDifficulty);
  ~SYCO_DamageModel1();

  // Reads every setting of the document's "DamageModel" record; a missing
  // setting is reported and read as the data system's default.
  bool Load(const char* aDocument);

  uint32_t CalculateDamage(uint32_t aDamage, float anAttackValue, float aRange, float aTargetSpeed,
                           float anAttackerSpeed, const int* someArmorValues, int anArmorIndex,
                           bool aReceivedByPlayerFlag, bool aDealtByPlayerFlag, int aHitFlags) override;
  uint32_t GetExpectedDamage(uint32_t aDamage, const int* someArmorValues, int anArmorIndex) override;
  float GetAccuracyMultiplier(float aSpeedFraction) override;
  float GetHighGroundMultiplier(const KC_Vector3f& anAttacker, const KC_Vector3f& aTarget) override;
  float GetBuildingDamageMultiplier() override { return myBuildingDamageMultiplier; }
  float GetForestDamageMultiplier() override { return myForestDamageMultiplier; }

  // A sum of "myVarianceDices" rolls (a fraction counts as one more roll),
  // within half "myArmorVariance" either side of 0.
  float RollArmorVariance();
  // Which side of a unit oriented by anOrientation (rows: right, up, forward)
  // a hit travelling along aDirection strikes (HitSide).
  static int GetHitSide(const KC_Vector3f& aDirection, const KC_Matrix33& anOrientation);

  const int* myDifficulty;
  float myHighGroundMinAngle;  // radians
  float myHighGroundMaxAngle;  // radians
  float mySlopeBonusMinMultiplier;
  float mySlopeBonusMaxMultiplier;
  float myHighGroundAvoidDamageChance;
  float myBuildingDamageMultiplier;
  float myForestDamageMultiplier;
  float myArmorVariance;
  float myVarianceDices;
  float myDamageCalcAbortTreshold;
  float myDamageCalcRandomMakeUpRange;
  float myAccuracyPenaltyWhenMovingFastMultiplier;
  float myAccuracyPenaltyWhenMovingSlowMultiplier;
  // Deal, then receive, for easy, normal and hard.
  float myDifficultyMultipliers[NUM_DIFFICULTIES * 2];

private:
  SYCO_DamageModel1(const SYCO_DamageModel1&) = delete;
  SYCO_DamageModel1& operator=(const SYCO_DamageModel1&) = delete;

  // The current difficulty's multiplier (1 outside 0 to 2).
  float GetDifficultyMultiplier(bool aReceiveFlag) const;
};
