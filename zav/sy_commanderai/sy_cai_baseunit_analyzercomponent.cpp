/*
 * Turns the scripted numbers of unit types into ratings of firepower, toughness and strength of
 * one type against another. BuildStatistics first takes quartiles and a median over the counted
 * types, then fills one table row per type, because the rating functions read ourStatistics.
 * GetEntry and the lookups built on it read the table by type id. Create builds both when they are
 * not ready, and each component then combines table values with the current health of its unit.
 * The statistics and the table are static, so the components share them until ReleaseStatistics
 * clears them.
 */
#include "sy_cai_baseunit_analyzercomponent.h"

#include "kc_debug.h"
#include "sy_cai_baseunit.h"
#include "sy_cai_type.h"
#include "zek.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

// Set as the last step of a successful BuildStatistics, so a failed build leaves it false and the
// next call tries again.
bool SY_CAI_BaseUnit_AnalyzerComponent::ourStatsCalcedFlag = false;
SY_CAI_BaseUnit_AnalyzerComponent::Statistics SY_CAI_BaseUnit_AnalyzerComponent::ourStatistics = {};
// One row per attacker type, and in each row one Strength per target type. Both are found by
// position, so a type id must equal the type's index in the container.
CAI_GrowingArray<SY_CAI_BaseUnit_AnalyzerComponent::TableEntry*>
  SY_CAI_BaseUnit_AnalyzerComponent::ourUnitVsUnitStrengthMap(0, 16);

namespace
{
  constexpr double locPi = 3.14159265358979323846;

  // Sorted ascending, taken at n/4, n/2 and 3n/4; zeros when there is no value.
  template <class T>
  void locQuartiles(std::vector<T> someValues, T someOut[3])
  {
    // The vector is taken by value, so the sort leaves the caller's order alone. With five values
    // the indices are 1, 2 and 3; with one value all three are 0. (3 * n) / 4 stays below n, so no
    // index runs past the end.
    if (someValues.empty())
    {
      someOut[0] = someOut[1] = someOut[2] = T(0);
      return;
    }
    std::sort(someValues.begin(), someValues.end());
    const size_t n = someValues.size();
    someOut[0] = someValues[n / 4];
    someOut[1] = someValues[n / 2];
    someOut[2] = someValues[(3 * n) / 4];
  }

  // The types the statistics are taken over: analysable, with a strongest
  // shooter that does damage.
  bool locCounts(const SY_CAI_Type* aType)
  {
    // The test for -1 must come before GetShooter below, which takes that index.
    if (!aType || !aType->myAnalysableFlag || aType->GetMaxDamageShooterIndex() == -1)
      return false;
    return aType->GetShooter(aType->GetMaxDamageShooterIndex()).DoesDamage();
  }

  void locLogBadlyScripted(const SY_CAI_Shooter& aShooter)
  {
    KC_DEBUG("****************************************************************************");
    KC_DEBUG("**SY_CAI_BaseUnit_AnalyzerComponent::GetFirePowerWeighted - Unit badly scripted");
    KC_DEBUG("**GetFiringRate, GetBulletsPerMag, GetReloadTime, %f, %i, %f", aShooter.myFiringRate,
             aShooter.myBulletsPerMag, aShooter.myReloadTime);
    KC_DEBUG("****************************************************************************");
  }

  // The time one magazine takes, 0 for a shooter that cannot be rated.
  double locMagazineTime(const SY_CAI_Shooter& aShooter)
  {
    if (aShooter.myBulletsPerMag <= 0)
      return 0.0;
    // The first bullet needs no firing interval, so n bullets have n - 1 gaps. Ten bullets at a
    // rate of 0.5 with a reload of 3 take 3 + 9 * 0.5 = 7.5.
    return (double)aShooter.myReloadTime + (double)(aShooter.myBulletsPerMag - 1) * (double)aShooter.myFiringRate;
  }
}

float SY_CAI_BaseUnit_AnalyzerComponent::Factor(float aValue, float aThreshold)
{
  // Raising both sides to at least 1 avoids dividing by zero and makes 0 against 0 a ratio of 1,
  // which gives 0.9.
  const double r = std::max((double)aValue, 1.0) / std::max((double)aThreshold, 1.0);
  if (r > 1.0)
    return 0.9f;
  if (r < 0.2)
    return 0.0f;
  // A value of 50 against 100 gives 0.5 - 0.1 = 0.4. The curve meets 0.9 at a ratio of 1, but
  // drops from 0.1 straight to 0 below 0.2.
  return (float)(r - 0.1);
}

// Rates the strongest shooter as damage per time against the typical armour in the game: piercing
// is weighed against each armour quartile, and the result is lowered for spread. The armour
// quartiles and the median range must be in ourStatistics before the call.
float SY_CAI_BaseUnit_AnalyzerComponent::GetFirePowerWeightedPrecalc(const SY_CAI_Type* aType)
{
  if (!aType || aType->GetMaxDamageShooterIndex() == -1)
    return 0.0f;
  const SY_CAI_Shooter& s = aType->GetShooter(aType->GetMaxDamageShooterIndex());
  const double locTime = locMagazineTime(s);
  // An empty magazine or a magazine that takes no time cannot be rated: the
  // formula would divide by zero.
  if (((s.myFiringRate == 0 || s.myBulletsPerMag == 0) && s.myReloadTime == 0) || s.myBulletsPerMag <= 0 ||
      !(locTime > 0.0))
  {
    locLogBadlyScripted(s);
    return 0.0f;
  }
  const Statistics& st = ourStatistics;
  // The small start value keeps the sum above 0 even when every piercing factor is 0.
  double locSum = 0.0001;
  for (int q = 0; q < 3; ++q)
    locSum += (double)Factor((float)s.myFirstPiercing, (float)st.myAverageArmorQuartiles[q]) * s.myFirstDamage *
              s.myBulletsPerMag / locTime;
  for (int q = 0; q < 3; ++q)
    locSum += (double)Factor((float)s.mySecondPiercing, (float)st.mySecondArmorQuartiles[q]) * s.mySecondDamage *
              s.myBulletsPerMag / locTime;
  // Six terms are divided by three, not six: first and second damage are each averaged over their
  // quartiles, then added. If each first factor is 0.4, with damage 10, 10 bullets and a time of
  // 7.5, the first part averages 0.4 * 10 * 10 / 7.5 = 5.33.
  locSum *= 1.0 / 3.0;
  double locAccuracy = 1.0;
  if (s.mySpread != 0)
  {
    // A range beyond the median counts as the median, so long range does not lower the accuracy
    // further.
    const double locRange = std::min((double)s.myMaxRange, (double)st.myMedianMaxRange);
    // Dividing by 360 instead of 180 takes half the spread angle, in degrees, to radians. The
    // accuracy becomes k * k / 2 while k is below 2, capped at 1: k = 0.5 gives 0.125, and k = 1.5
    // gives 1.125, so 1. A range of 0 makes k infinite, which also ends at 1.
    const double k = 2.0 / (2.0 * std::tan(s.mySpread * locPi / 360.0) * locRange);
    const double h = 0.5 * k;
    const double a = std::min(h, 1.0) * k;
    locAccuracy = a < 1.0 ? a : 1.0;
  }
  return (float)(locAccuracy * locSum);
}

// Weighs the piercing quartiles of the game against this type's armour and inverts the average, so
// the less that gets through, the higher the result. It needs the quartiles to be built first.
float SY_CAI_BaseUnit_AnalyzerComponent::GetToughness(const SY_CAI_Type* aType)
{
  if (!aType)
    return 0.0f;
  const Statistics& st = ourStatistics;
  const float a = aType->GetAverageArmor();
  const float p1 = aType->GetSecondArmor();
  double s = 0;
  for (int q = 0; q < 3; ++q)
    s += Factor((float)st.myFirstPiercingQuartiles[q], a);
  for (int q = 0; q < 3; ++q)
    s += Factor((float)st.mySecondPiercingQuartiles[q], p1);
  // The floor of 0.01 limits toughness to 100 when no quartile gets through. Factors of 0.9
  // throughout give the lowest value, about 1.11, and factors of 0.4 give 2.5.
  s = std::max(s / 6.0, 0.01);
  return (float)(1.0 / s);
}

// Damage per time of the attacker's best shooter for this kind of target, using the target's own
// armour instead of quartiles. It returns 0 when a type is null, the target cannot be aimed at or
// the shooter cannot be rated.
float SY_CAI_BaseUnit_AnalyzerComponent::ComputeStrength(const SY_CAI_Type* anAttacker, const SY_CAI_Type* aTarget,
                                                         bool aVariantFlag)
{
  if (!anAttacker || !aTarget)
    return 0.0f;
  const int b = aTarget->myTargettingTypeAsTarget;
  if (!anAttacker->CanTarget(b))
    return 0.0f;
  const SY_CAI_Shooter* s = anAttacker->GetBestShooter(b);
  if (!s)
    return 0.0f;
  const double locTime = locMagazineTime(*s);
  if (!(locTime > 0.0))
    return 0.0f;
  const float a = aTarget->GetAverageArmor();
  const float p1 = aTarget->GetSecondArmor();
  // Half the target's radius, at least 1, stands for its size in the spread formula, so a larger
  // target is hit more often.
  const double f = std::max((double)aTarget->GetRadius() * 0.5, 1.0);
  double locStrength = ((double)Factor((float)s->myFirstPiercing, a) * s->myFirstDamage * s->myBulletsPerMag +
                        (double)Factor((float)s->mySecondPiercing, p1) * s->mySecondDamage * s->myBulletsPerMag) /
                       locTime;
  const SY_CAI_Shooter* locStrongest =
    anAttacker->GetMaxDamageShooterIndex() != -1 ? &anAttacker->GetShooter(anAttacker->GetMaxDamageShooterIndex()) : s;
  if (locStrongest->mySpread != 0 && !aVariantFlag)
  {
    const double u = std::min((double)s->myMaxRange, (double)ourStatistics.myMedianMaxRange);
    // 0.008726646 is pi / 360, the same half-angle conversion as in GetFirePowerWeightedPrecalc.
    // With f = 2 and tan * u = 4, w is 2 / 8 = 0.25, x is 0.5 and the accuracy is 0.125.
    const double w = f / (std::tan(s->mySpread * 0.008726646) * u * 2.0);
    const double x = w * f;
    const double locAccuracy = std::min(x, 1.0) * w;
    if (locAccuracy < 1.0)
      locStrength *= locAccuracy;
  }
  // For a target in a building, cover takes the place of spread. A flag of 0 gives no strength, 1
  // scales by the cover factor, or by 0.1 without a positive one, and other values leave the
  // strength as it is.
  if (aVariantFlag)
  {
    if (aTarget->myCanEnterBuildingsFlag == 0)
      return 0.0f;
    if (aTarget->myCanEnterBuildingsFlag == 1)
    {
      const float locCover = aTarget->myModifier ? aTarget->myModifier->GetCoverFactor() : 0.0f;
      locStrength *= locCover > 0.0f ? locCover : 0.1f;
    }
  }
  return (float)locStrength;
}

bool SY_CAI_BaseUnit_AnalyzerComponent::BuildStatistics(const SY_CAI_BaseTypeContainer& aTypeContainer)
{
  if (ourStatsCalcedFlag)
    return true;
  ReleaseStatistics();
  std::vector<int> locArmor, locSecondArmor, locFirstPiercing, locSecondPiercing;
  std::vector<float> locMaxRanges;
  std::vector<const SY_CAI_Type*> locCounted;
  for (int i = 0; i < aTypeContainer.Count(); ++i)
  {
    const SY_CAI_Type* type = aTypeContainer.GetType(i);
    if (!locCounts(type))
      continue;
    locCounted.push_back(type);
    const SY_CAI_Shooter& s = type->GetShooter(type->GetMaxDamageShooterIndex());
    locArmor.push_back(type->GetAverageArmorInt());
    locSecondArmor.push_back(type->GetArmorWord(1));
    // Shooters without piercing are left out, so zeros do not pull the piercing quartiles down.
    // Armour of 0 does count.
    if (s.myFirstPiercing != 0)
      locFirstPiercing.push_back(s.myFirstPiercing);
    if (s.mySecondPiercing != 0)
      locSecondPiercing.push_back(s.mySecondPiercing);
    locMaxRanges.push_back(s.myMaxRange);
  }
  Statistics& st = ourStatistics;
  st = Statistics();
  locQuartiles(locArmor, st.myAverageArmorQuartiles);
  locQuartiles(locSecondArmor, st.mySecondArmorQuartiles);
  locQuartiles(locFirstPiercing, st.myFirstPiercingQuartiles);
  locQuartiles(locSecondPiercing, st.mySecondPiercingQuartiles);
  float locRangeQuartiles[3];
  locQuartiles(locMaxRanges, locRangeQuartiles);
  // The middle quartile is the median; for an even count it is the upper of the two middle values.
  st.myMedianMaxRange = locRangeQuartiles[1];
  st.myNumTypes = (int)locCounted.size();

  // Runs over the whole container, uncounted and null types included, because a skipped type would
  // shift the rows and break lookup by id. Null types get ratings of 0. The quartiles above must
  // be final by now.
  for (int i = 0; i < aTypeContainer.Count(); ++i)
  {
    const SY_CAI_Type* locAttacker = aTypeContainer.GetType(i);
    TableEntry* locEntry = new (std::nothrow) TableEntry;
    if (!locEntry)
    {
      KC_ERROR("SY_CAI_BaseUnit_AnalyzerComponent: no memory for the strength table");
      ReleaseStatistics();
      return false;
    }
    locEntry->myStrengths.Init(aTypeContainer.Count(), 16);
    for (int j = 0; j < aTypeContainer.Count(); ++j)
    {
      const SY_CAI_Type* locTarget = aTypeContainer.GetType(j);
      locEntry->myStrengths.Add(
        Strength{j, ComputeStrength(locAttacker, locTarget, false), ComputeStrength(locAttacker, locTarget, true)});
    }
    locEntry->myId = i;
    locEntry->myFirePower = GetFirePowerWeightedPrecalc(locAttacker);
    locEntry->myToughness = GetToughness(locAttacker);
    ourUnitVsUnitStrengthMap.Add(locEntry);
  }

  // Without counted types the averages stay 0, which avoids dividing by zero here; GetStrength
  // tests for that case.
  if (!locCounted.empty())
  {
    double locSpan = 0, locSpeed = 0, locFire = 0, locHealth = 0;
    for (const SY_CAI_Type* type : locCounted)
    {
      locSpan += (double)type->GetMaxRange() - (double)type->GetMinRange();
      locSpeed += type->mySpeed;
      locFire += GetFirePowerWeightedPrecalc(type);
      locHealth += (double)type->GetMaxHealth() * GetToughness(type);
    }
    const double n = (double)locCounted.size();
    st.myAverageRangeSpan = (float)(locSpan / n);
    st.myAverageSpeed = (float)(locSpeed / n);
    st.myAverageFirePower = (float)(locFire / n);
    st.myAverageHealthToughness = (float)(locHealth / n);
  }
  ourStatsCalcedFlag = true;
  return true;
}

void SY_CAI_BaseUnit_AnalyzerComponent::ReleaseStatistics()
{
  ourUnitVsUnitStrengthMap.DeleteAll();
  ourStatistics = Statistics();
  // Cleared together with the data, so the flag does not report statistics that are gone.
  ourStatsCalcedFlag = false;
}

const SY_CAI_BaseUnit_AnalyzerComponent::TableEntry* SY_CAI_BaseUnit_AnalyzerComponent::GetEntry(int aTypeId)
{
  if (aTypeId < 0 || aTypeId >= ourUnitVsUnitStrengthMap.Count())
  {
    KC_ERROR("SY_CAI_BaseUnit_AnalyzerComponent: no strength entry for type id %d (%d types)", aTypeId,
             ourUnitVsUnitStrengthMap.Count());
    return nullptr;
  }
  return ourUnitVsUnitStrengthMap[aTypeId];
}

// The target id comes first here, while ComputeStrength takes the attacker first. The attacker
// picks the row and the target the position in it.
float SY_CAI_BaseUnit_AnalyzerComponent::GetUnitVsUnitStrength(int aTargetTypeId, int anAttackerTypeId,
                                                               bool aVariantFlag)
{
  const TableEntry* e = GetEntry(anAttackerTypeId);
  if (!e)
    return 0.0f;
  if (aTargetTypeId < 0 || aTargetTypeId >= e->myStrengths.Count())
  {
    KC_ERROR("SY_CAI_BaseUnit_AnalyzerComponent: no strength against type id %d", aTargetTypeId);
    return 0.0f;
  }
  const Strength& s = e->myStrengths[aTargetTypeId];
  return aVariantFlag ? s.myStrengthInside : s.myStrength;
}

float SY_CAI_BaseUnit_AnalyzerComponent::GetFirePower(int aTypeId)
{
  const TableEntry* e = GetEntry(aTypeId);
  return e ? e->myFirePower : 0.0f;
}

float SY_CAI_BaseUnit_AnalyzerComponent::GetToughnessForType(int aTypeId)
{
  const TableEntry* e = GetEntry(aTypeId);
  return e ? e->myToughness : 0.0f;
}

float SY_CAI_BaseUnit_AnalyzerComponent::GetScaledToughness(float aValue, const SY_CAI_Type* aType)
{
  // GetToughness reads the quartiles directly, so they must be built before this call.
  CAI_ASSERT_TEXT(ourStatsCalcedFlag, "ourStatsCalcedFlag==true");
  return GetToughness(aType) * std::max(aValue, 0.1f);
}

// ---- Per unit -----------------------------------------------------------------------------

SY_CAI_BaseUnit_AnalyzerComponent* SY_CAI_BaseUnit_AnalyzerComponent::Create(
  const SY_CAI_BaseTypeContainer* aTypeContainer, SY_CAI_BaseUnit* aUnit, const Zek* anAIDefinition)
{
  if (!aUnit || !aTypeContainer)
    return nullptr;
  // A failed build yields no component, so one that exists started out with a complete table.
  if (!ourStatsCalcedFlag && !BuildStatistics(*aTypeContainer))
    return nullptr;
  SY_CAI_BaseUnit_AnalyzerComponent* c = new (std::nothrow) SY_CAI_BaseUnit_AnalyzerComponent;
  if (!c)
    return nullptr;
  c->myTypeContainer = aTypeContainer;
  c->myUnit = aUnit;
  c->myInfluenceMovementFadeOutBase =
    anAIDefinition ? anAIDefinition->GetMemberValueFloat("Advanced.myInfluenceMovementFadeOutBase") : 0.0f;
  const SY_CAI_Type* type = aUnit->GetType();
  c->myAverageArmor = type ? type->GetAverageArmor() : 0.0f;
  // GetStrength reads myUnit and the table, so this must follow both. The stored value is a
  // snapshot from creation; calling GetStrength again uses the health of that moment.
  c->myStrength = aUnit->CanAttack() ? c->GetStrength() : 0.0f;
  return c;
}

float SY_CAI_BaseUnit_AnalyzerComponent::GetStrength() const
{
  if (!myUnit)
    return 0.0f;
  const int locTypeId = myUnit->GetTypeId();
  // Toughness 2.5 and health 400 give 1000; an average firepower of 20 makes that 50, and a threat
  // with firepower 40 ends at 2000. A unit that is no threat stays at 50.
  double s = (double)GetToughnessForType(locTypeId) * std::max((double)myUnit->GetHealth(), 0.1);
  // Without a rated type in the game there is no average to compare with.
  if (ourStatistics.myAverageFirePower > 0.0f)
    s /= ourStatistics.myAverageFirePower;
  const float locFirePower = GetFirePower(locTypeId);
  if (myUnit->IsThreat() && locFirePower != 0.0f)
    s *= locFirePower;
  return (float)s;
}

// Multiplies the time this unit would last under the other's fire by the damage it deals per time.
// It is 0 when this unit cannot target the other.
float SY_CAI_BaseUnit_AnalyzerComponent::GetStrengthVs(const SY_CAI_BaseUnit* anOther) const
{
  if (!myUnit || !anOther)
    return 0.0f;
  if (!myUnit->CanTarget(anOther->GetTargettingType()))
    return 0.0f;
  // d is this unit's strength against the other and e the reverse. In both, the building flag
  // belongs to whichever unit is the target.
  const float d = GetUnitVsUnitStrength(anOther->GetTypeId(), myUnit->GetTypeId(), anOther->GetBuildingId() != -1);
  const float e = GetUnitVsUnitStrength(myUnit->GetTypeId(), anOther->GetTypeId(), myUnit->GetBuildingId() != -1);
  if (anOther->CanTarget(myUnit->GetTargettingType()) && e != 0.0f)
    return std::min((float)myUnit->GetHealth() / std::max(e, 0.1f), 100.0f) * d;
  return d * 100.0f;
}

float SY_CAI_BaseUnit_AnalyzerComponent::GetHealthFraction() const
{
  return myUnit ? myUnit->GetHealthRatio() : 0.0f;
}
