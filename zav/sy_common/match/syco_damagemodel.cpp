/*
 * Works out how much of a hit gets through armour, along with the accuracy, slope, armour variance
 * and hit side figures. Create builds a model with neutral settings and has Load copy the real
 * ones out of a Zek document, so the calculations afterwards read members and not the document.
 * CalculateDamage and RollArmorVariance take their draws from SYCO_Random, so adding, dropping or
 * reordering a draw shifts the results that follow. The difficulty is the one input read afresh
 * through a pointer, by GetDifficultyMultiplier.
 */
#include "syco_damagemodel.h"

#include "kc_debug.h"
#include "kc_matrix33.h"
#include "kc_staticstring.h"
#include "km_angleutils.h"
#include "syco_random.h"
#include "zek.h"

#include <algorithm>
#include <cmath>

namespace
{
  // Below this (cos 45 degrees, just under) a direction is no longer "mostly"
  // along one axis.
  const float locAxisLimit = 0.7071f;

  const char* const locDifficultyPaths[SYCO_DamageModel1::NUM_DIFFICULTIES * 2] = {
    "DamageModel.myDifficultyEasy.PlayerDamageDealMultiplier",
    "DamageModel.myDifficultyEasy.PlayerDamageReceiveMultiplier",
    "DamageModel.myDifficultyNormal.PlayerDamageDealMultiplier",
    "DamageModel.myDifficultyNormal.PlayerDamageReceiveMultiplier",
    "DamageModel.myDifficultyHard.PlayerDamageDealMultiplier",
    "DamageModel.myDifficultyHard.PlayerDamageReceiveMultiplier",
  };
}

// The caller owns the returned model. A failed Load deletes it here, so no half-filled model gets
// out.
SYCO_DamageModel1* SYCO_DamageModel1::Create(const char* aDocument, const int* aDifficulty)
{
  SYCO_DamageModel1* locModel = new SYCO_DamageModel1(aDifficulty);
  if (!locModel->Load(aDocument))
  {
    delete locModel;
    return nullptr;
  }
  return locModel;
}

// Until Load succeeds, multipliers are 1 and bonuses 0, which leave values unchanged; one dice
// keeps the division in RollArmorVariance defined.
SYCO_DamageModel1::SYCO_DamageModel1(const int* aDifficulty)
  : myDifficulty(aDifficulty), myHighGroundMinAngle(0.0f), myHighGroundMaxAngle(0.0f),
    mySlopeBonusMinMultiplier(0.0f), mySlopeBonusMaxMultiplier(0.0f), myHighGroundAvoidDamageChance(0.0f),
    myBuildingDamageMultiplier(1.0f), myForestDamageMultiplier(1.0f), myArmorVariance(0.0f), myVarianceDices(1.0f),
    myDamageCalcAbortTreshold(0.0f), myDamageCalcRandomMakeUpRange(0.0f),
    myAccuracyPenaltyWhenMovingFastMultiplier(1.0f), myAccuracyPenaltyWhenMovingSlowMultiplier(1.0f),
    myDifficultyMultipliers{1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f}
{
}

SYCO_DamageModel1::~SYCO_DamageModel1() = default;

bool SYCO_DamageModel1::Load(const char* aDocument)
{
  Zek* locDocument = Zek::Create(aDocument, false);
  if (!locDocument)
  {
    KC_ERROR("SYCO_DamageModel1::Load(): could not open '%s'", aDocument ? aDocument : "<null>");
    return false;
  }
  if (!locDocument->GetMember("DamageModel"))
  {
    KC_ERROR("SYCO_DamageModel1::Load(): '%s' has no DamageModel", aDocument);
    delete locDocument;
    return false;
  }
  auto locRead = [locDocument](const char* aName) {
    const KC_StaticString<256> locPath("DamageModel.%s", aName);
    return locDocument->GetMemberValueFloat(locPath);
  };
  // The document gives the two angles in degrees; they are converted once because
  // GetHighGroundMultiplier compares them with the radians of atan2.
  myHighGroundMinAngle = KM_AngleUtils::DegToRad(locRead("myHighGroundMinAngle"));
  myHighGroundMaxAngle = KM_AngleUtils::DegToRad(locRead("myHighGroundMaxAngle"));
  mySlopeBonusMinMultiplier = locRead("mySlopeBonusMinMultiplier");
  mySlopeBonusMaxMultiplier = locRead("mySlopeBonusMaxMultiplier");
  myHighGroundAvoidDamageChance = locRead("myHighGroundAvoidDamageChance");
  myBuildingDamageMultiplier = locRead("myBuildingDamageMultiplier");
  myForestDamageMultiplier = locRead("myForestDamageMultiplier");
  myArmorVariance = locRead("myArmorVariance");
  myVarianceDices = locRead("myVarianceDices");
  myDamageCalcAbortTreshold = locRead("myDamageCalcAbortTreshold");
  myDamageCalcRandomMakeUpRange = locRead("myDamageCalcRandomMakeUpRange");
  myAccuracyPenaltyWhenMovingFastMultiplier = locRead("myAccuracyPenaltyWhenMovingFastMultiplier");
  myAccuracyPenaltyWhenMovingSlowMultiplier = locRead("myAccuracyPenaltyWhenMovingSlowMultiplier");
  for (int i = 0; i < NUM_DIFFICULTIES * 2; ++i)
    myDifficultyMultipliers[i] = locDocument->GetMemberValueFloat(locDifficultyPaths[i]);
  // RollArmorVariance divides by this count and loops up to it, so it must not fall below 1.
  if (myVarianceDices < 1.0f)
    myVarianceDices = 1.0f;
  delete locDocument;
  return true;
}

float SYCO_DamageModel1::GetDifficultyMultiplier(bool aReceiveFlag) const
{
  // A negative difficulty counts as a large unsigned one: no multiplier.
  const uint32_t locDifficulty = myDifficulty ? (uint32_t)*myDifficulty : (uint32_t)NUM_DIFFICULTIES;
  if (locDifficulty >= (uint32_t)NUM_DIFFICULTIES)
    return 1.0f;
  // Index example: receiving on hard is 2 * 2 + 1 = 5, the last entry. The order of
  // locDifficultyPaths has to match.
  return myDifficultyMultipliers[locDifficulty * 2 + (aReceiveFlag ? 1 : 0)];
}

uint32_t SYCO_DamageModel1::CalculateDamage(uint32_t aDamage, float anAttackValue, float, float, float,
                                            const int* someArmorValues, int anArmorIndex, bool aReceivedByPlayerFlag,
                                            bool aDealtByPlayerFlag, int)
{
  // The first draw keeps the sequence of every caller in step whether or not
  // the hit gets through.
  (void)SYCO_Random::GetFloat();
  const float locArmor = (float)someArmorValues[anArmorIndex];
  // Both sides are raised to at least 1, so armour of 0 or less acts as 1 and cannot cause a
  // division by zero.
  float locRatio = std::max(anAttackValue, 1.0f) / std::max(locArmor, 1.0f);
  // The threshold is compared before the random make-up is taken off, and a ratio equal to it is
  // stopped too.
  if (locRatio <= myDamageCalcAbortTreshold)
    return 0;
  locRatio -= myDamageCalcRandomMakeUpRange * SYCO_Random::GetFloat();
  // A make-up range above the threshold can take the ratio below 0: such a
  // hit does nothing rather than a wrapped-around amount.
  locRatio = std::max(std::min(locRatio, 1.0f), 0.0f);
  // With damage 200, attack 50, armour 100, a make-up range of 0.5 and a draw of 0.5, the ratio is
  // 0.5 - 0.25 = 0.25 and 50 gets through. The cast drops fractions.
  uint32_t locResult = (uint32_t)((float)aDamage * locRatio);
  // Receiving takes precedence: when both flags are set, only the receive multiplier applies.
  if (aReceivedByPlayerFlag)
    locResult = (uint32_t)((float)locResult * GetDifficultyMultiplier(true));
  else if (aDealtByPlayerFlag)
    locResult = (uint32_t)((float)locResult * GetDifficultyMultiplier(false));
  return locResult;
}

// Takes aDamage as the attack value too, and half the make-up range in place of a draw. Damage 50
// against armour 100 with a range of 0.5 gives 50 * 0.25 = 12.5, returned as 12.
uint32_t SYCO_DamageModel1::GetExpectedDamage(uint32_t aDamage, const int* someArmorValues, int anArmorIndex)
{
  const float locArmor = (float)someArmorValues[anArmorIndex];
  float locRatio = std::max((float)aDamage, 1.0f) / std::max(locArmor, 1.0f);
  if (locRatio <= myDamageCalcAbortTreshold)
    return 0;
  locRatio = std::max(std::min(locRatio - 0.5f * myDamageCalcRandomMakeUpRange, 1.0f), 0.0f);
  return (uint32_t)((float)aDamage * locRatio);
}

// A linear blend without clamping: a slow value of 1 and a fast one of 0.5 give 0.75 at half
// speed.
float SYCO_DamageModel1::GetAccuracyMultiplier(float aSpeedFraction)
{
  return (1.0f - aSpeedFraction) * myAccuracyPenaltyWhenMovingSlowMultiplier +
         aSpeedFraction * myAccuracyPenaltyWhenMovingFastMultiplier;
}

float SYCO_DamageModel1::GetHighGroundMultiplier(const KC_Vector3f& anAttacker, const KC_Vector3f& aTarget)
{
  const float locDy = aTarget.y - anAttacker.y;
  if (locDy <= 0.0f)
    return 1.0f;
  const float locDx = aTarget.x - anAttacker.x;
  const float locDz = aTarget.z - anAttacker.z;
  const float locAngle = std::atan2(locDy, std::sqrt(locDx * locDx + locDz * locDz));
  if (locAngle < myHighGroundMinAngle)
    return 1.0f;
  // Testing the maximum first means that the division below is reached only when the maximum
  // exceeds the minimum, so it cannot divide by zero.
  if (locAngle >= myHighGroundMaxAngle)
    return 1.0f - mySlopeBonusMaxMultiplier;
  const float locT = (locAngle - myHighGroundMinAngle) / (myHighGroundMaxAngle - myHighGroundMinAngle);
  // With limits of 10 and 30 degrees and bonuses of 0.1 and 0.3, a 20 degree climb gives 0.9 * 0.5
  // + 0.5 * 0.7 = 0.8.
  return (1.0f - mySlopeBonusMinMultiplier) * (1.0f - locT) + locT * (1.0f - mySlopeBonusMaxMultiplier);
}

float SYCO_DamageModel1::RollArmorVariance()
{
  // Each roll is centred on 0 by taking off half a step. For a variance of 10 and two dices the
  // step is 5, so draws of 0.75 and 0.5 add 1.25 and 0.
  const float locStep = myArmorVariance / myVarianceDices;
  float locSum = 0.0f;
  for (int n = 0; (float)n < myVarianceDices; ++n)
    locSum += locStep * SYCO_Random::GetFloat() - locStep * 0.5f;
  return locSum;
}

int SYCO_DamageModel1::GetHitSide(const KC_Vector3f& aDirection, const KC_Matrix33& anOrientation)
{
  // The dot products with the rows express the direction in the unit's own axes.
  KC_Vector3f locLocal(anOrientation[0].Dot(aDirection), anOrientation[1].Dot(aDirection),
                       anOrientation[2].Dot(aDirection));
  locLocal.NormalizeSafe();
  if (locLocal.y > locAxisLimit)
    return HIT_TOP;
  if (locLocal.y < -locAxisLimit)
    return HIT_BOTTOM;
  float locRight = locLocal.x;
  float locForward = locLocal.z;
  // Rescaling to the horizontal part keeps sloping hits comparable with the limit: right 0.48, up
  // 0.6, forward 0.64 has length 0.8, so forward becomes 0.8 and passes.
  const float locLength = std::sqrt(locRight * locRight + locForward * locForward);
  if (locLength > 0.0f)
  {
    locRight /= locLength;
    locForward /= locLength;
  }
  if (locForward > locAxisLimit)
    return HIT_FRONT;
  if (locForward < -locAxisLimit)
    return HIT_BACK;
  // A direction with no horizontal part that reaches this point has locRight 0 and counts as
  // right.
  return locRight >= 0.0f ? HIT_RIGHT : HIT_LEFT;
}
