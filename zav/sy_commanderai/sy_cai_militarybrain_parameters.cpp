/*
 * Holds one AI's settings under a persistent key and restores them while the object is being
 * constructed. The constructor sets defaults, registers the plain settings by name, address and
 * byte size, loads them, and returns to the defaults if the loaded set fails the range check. The
 * two zone lists vary in length and take another path: they are written as numbered dynamic
 * members and come back one zone at a time, sorted by type name.
 */
#include "sy_cai_militarybrain_parameters.h"

#include "kc_debug.h"
#include "syco_persistencestream.h"
#include "syco_persistentmember.h"

#include <cstring>

SYCO_DEFINE_PERSISTENT(SY_CAI_MilitaryBrain_Parameters)

namespace
{
  // Each name is both written with a zone and compared when it comes back, so zones saved under a
  // changed name would no longer be recognised.
  const char* const locTAZonesName = "SY_CAI_AI_AllowedTAZones";
  const char* const locArtilleryZonesName = "SY_CAI_AI_AllowedArtilleryZones";
}

SY_CAI_MilitaryBrain_Parameters::SY_CAI_MilitaryBrain_Parameters(uint32_t aKey)
  : SYCO_Persistent<SY_CAI_MilitaryBrain_Parameters>(aKey), myAllowedTAZones(1, 5), myAllowedArtilleryZones(1, 5),
    myLoadRefused(false)
{
  // Runs before the load so that every registered member already has a defined value, whatever the
  // load fills in.
  SetDefaults();
  AddMemoryMember("myFireTaOnlyOnRequest", &myFireTaOnlyOnRequest, 1);
  AddMemoryMember("myArtilleryBarrageTimeInSeconds", &myArtilleryBarrageTimeInSeconds, 4);
  AddMemoryMember("myHoldAreaTimeInSeconds", &myHoldAreaTimeInSeconds, 4);
  AddMemoryMember("myAntiAirTimeInSeconds", &myAntiAirTimeInSeconds, 4);
  AddMemoryMember("myHealingTimeInSeconds", &myHealingTimeInSeconds, 4);
  AddMemoryMember("myArtilleryTargetBlindEnemyPerimiterPoints", &myArtilleryTargetBlindEnemyPerimiterPoints, 1);
  AddMemoryMember("myArtilleryTargetSlowTargets", &myArtilleryTargetSlowTargets, 1);
  AddMemoryMember("myArtilleryTargetFastTargets", &myArtilleryTargetFastTargets, 1);
  AddMemoryMember("myArtilleryBarrageAreaRadius", &myArtilleryBarrageAreaRadius, 4);
  AddMemoryMember("myAICanBuy", &myAICanBuy, 1);
  AddMemoryMember("myAIScriptStance", &myAIScriptStance, 4);
  AddMemoryMember("myAICanUseOffensiveSpecialAbility", &myAICanUseOffensiveSpecialAbility, 1);
  AddMemoryMember("myAICanUseDefensiveSpecialAbility", &myAICanUseDefensiveSpecialAbility, 1);
  AddMemoryMember("mySpecialAbilityOffensiveFactor", &mySpecialAbilityOffensiveFactor, 4);
  AddMemoryMember("mySpecialAbilityDefensiveFactor", &mySpecialAbilityDefensiveFactor, 4);
  AddMemoryMember("myLeadSkillSuckageFactor", &myLeadSkillSuckageFactor, 4);
  AddMemoryMember("myGoIntoHousesWithInf", &myGoIntoHousesWithInf, 1);
  AddMemoryMember("myBaseObedienceFactor", &myBaseObedienceFactor, 4);
  AddMemoryMember("myAttackBehavior", &myAttackBehavior, 4);
  AddMemoryMember("myShouldBlock", &myShouldBlock, 1);
  AddMemoryMember("myStrengthFactorCap", &myStrengthFactorCap, 4);
  LoadMembers();
  // One bad value rejects the whole set, so loaded and default settings are never mixed. A saved
  // stance of 3, for instance, also discards a valid barrage time.
  if (!HoldsSoundValues())
  {
    KC_ERROR("SY_CAI_MilitaryBrain_Parameters %u: the saved values are out of range, the defaults are kept", GetKey());
    SetDefaults();
    myLoadRefused = true;
  }
}

void SY_CAI_MilitaryBrain_Parameters::SetDefaults()
{
  myFireTaOnlyOnRequest = false;
  myArtilleryBarrageTimeInSeconds = 120;
  myHoldAreaTimeInSeconds = 180;
  myAntiAirTimeInSeconds = 120;
  myHealingTimeInSeconds = 120;
  myArtilleryTargetBlindEnemyPerimiterPoints = true;
  myArtilleryTargetSlowTargets = true;
  myArtilleryTargetFastTargets = true;
  myArtilleryBarrageAreaRadius = 100.0f;
  myAICanBuy = true;
  myAIScriptStance = 2;
  myAICanUseOffensiveSpecialAbility = true;
  myAICanUseDefensiveSpecialAbility = true;
  mySpecialAbilityOffensiveFactor = 0.0f;
  mySpecialAbilityDefensiveFactor = 0.3f;
  myLeadSkillSuckageFactor = 0.0f;
  myGoIntoHousesWithInf = true;
  myBaseObedienceFactor = 1.0f;
  myAttackBehavior = 1;
  myShouldBlock = true;
  myStrengthFactorCap = 10.0f;
}

namespace
{
  // Looks at the raw byte, because reading a bool whose byte is neither 0 nor 1 is undefined
  // behaviour. A loaded byte of 7 gives false.
  bool locIsBool(const bool& aFlag)
  {
    uint8_t b;
    std::memcpy(&b, &aFlag, 1);
    return b <= 1;
  }
  // NaN differs from itself and fails the first test. For either infinity the subtraction gives
  // NaN, which fails the second.
  bool locIsFinite(float aValue)
  {
    return aValue == aValue && aValue - aValue == 0;
  }
}

bool SY_CAI_MilitaryBrain_Parameters::HoldsSoundValues() const
{
  const bool* const locFlags[] = {&myFireTaOnlyOnRequest, &myArtilleryTargetBlindEnemyPerimiterPoints,
                                  &myArtilleryTargetSlowTargets, &myArtilleryTargetFastTargets, &myAICanBuy,
                                  &myAICanUseOffensiveSpecialAbility, &myAICanUseDefensiveSpecialAbility,
                                  &myGoIntoHousesWithInf, &myShouldBlock};
  for (const bool* f : locFlags)
  {
    if (!locIsBool(*f))
      return false;
  }
  const float locFloats[] = {myArtilleryBarrageAreaRadius, mySpecialAbilityOffensiveFactor,
                             mySpecialAbilityDefensiveFactor, myLeadSkillSuckageFactor, myBaseObedienceFactor,
                             myStrengthFactorCap};
  for (float f : locFloats)
  {
    if (!locIsFinite(f))
      return false;
  }
  // The limit of 1500 is also the one SetLeadSkillSuckageFactor clamps to. Keep the two in step,
  // or a value clamped there could be refused on the next load.
  return myAIScriptStance >= 0 && myAIScriptStance <= 2 && myArtilleryBarrageTimeInSeconds >= 0 &&
         myHoldAreaTimeInSeconds >= 0 && myAntiAirTimeInSeconds >= 0 && myHealingTimeInSeconds >= 0 &&
         myLeadSkillSuckageFactor >= 0 && myLeadSkillSuckageFactor <= 1500;
}

SY_CAI_MilitaryBrain_Parameters::~SY_CAI_MilitaryBrain_Parameters()
{
}

bool SY_CAI_MilitaryBrain_Parameters::PersistDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump)
{
  return WriteDynamicMembers(aLump);
}

bool SY_CAI_MilitaryBrain_Parameters::WriteDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump)
{
  const CAI_GrowingArray<SY_CAI_Simple_Zone>* locLists[2] = {&myAllowedTAZones, &myAllowedArtilleryZones};
  const char* locNames[2] = {locTAZonesName, locArtilleryZonesName};
  // Worked out in 64 bits so that a large key cannot wrap before the range test. For key 7 the
  // base is 700 and zone 3 becomes member 703, in both lists alike.
  const uint64_t locBase = static_cast<uint64_t>(GetKey()) * 100u;
  for (int l = 0; l < 2; ++l)
  {
    const CAI_GrowingArray<SY_CAI_Simple_Zone>& locList = *locLists[l];
    // A hundred zones fill indexes 0 to 99; one more would run into the next key's numbers. The
    // key is tested even for an empty list: 42949671 ends at 4294967199 and fits, while 42949672
    // would need 4294967299, past the 32-bit maximum.
    if (locList.Count() > 100 || locBase + 99u > UINT32_MAX)
    {
      KC_ERROR("%d zones of %s for key %u do not fit their numbers", locList.Count(), locNames[l], GetKey());
      return false;
    }
    for (int i = 0; i < locList.Count(); ++i)
    {
      SYCO_PersistentDynamicMember* locMember =
        aLump.PersistDynamicMember(locNames[l], static_cast<uint32_t>(locBase + static_cast<uint32_t>(i)));
      if (!locMember)
        return false;
      locMember->AddParameter("myX", locList[i].myX);
      locMember->AddParameter("myY", locList[i].myZ);
      locMember->AddParameter("radius", locList[i].myRadius);
    }
  }
  return true;
}

// Reverses WriteDynamicMembers for a single zone. The parameter names must stay the same on both
// sides, and an unknown type name adds nothing and returns false.
bool SY_CAI_MilitaryBrain_Parameters::CreateDynamicMember(const SYCO_PersistentDynamicMember& aMember)
{
  CAI_GrowingArray<SY_CAI_Simple_Zone>* locList = nullptr;
  if (aMember.myTypeName == locTAZonesName)
    locList = &myAllowedTAZones;
  else if (aMember.myTypeName == locArtilleryZonesName)
    locList = &myAllowedArtilleryZones;
  if (!locList)
    return false;
  const SY_CAI_Simple_Zone locZone(aMember.GetParameterValueFloat("myX"), aMember.GetParameterValueFloat("myY"),
                                   aMember.GetParameterValueFloat("radius"));
  return locList->Add(locZone);
}

// Clamps to the range 0 to 1: 1.4 is stored as 1 and -0.2 as 0.
void SY_CAI_MilitaryBrain_Parameters::SetSpecialAbilityDefensiveFactor(float aValue)
{
  mySpecialAbilityDefensiveFactor = aValue < 0 ? 0 : (aValue > 1 ? 1 : aValue);
}

void SY_CAI_MilitaryBrain_Parameters::SetLeadSkillSuckageFactor(float aValue)
{
  myLeadSkillSuckageFactor = aValue < 0 ? 0 : (aValue > 1500 ? 1500 : aValue);
}

void SY_CAI_MilitaryBrain_Parameters::SetAttackBehavior(int aValue)
{
  myAttackBehavior = aValue < 3 ? 3 : aValue;
}
