/*
 * Copies the global unit numbers out of a Zek document into plain fields. Create allocates a
 * record and has Read fill it, so its caller gets either a completely read record or null. The
 * document is needed only during Read; afterwards the getters work from the copies.
 */
#include "zavo_globalunitvalues.h"

#include "kc_debug.h"
#include "zek.h"

#include <new>

// The caller owns the returned record; nothing here keeps a pointer to it.
ZAVO_GlobalUnitValues* ZAVO_GlobalUnitValues::Create(const char* aPath)
{
  ZAVO_GlobalUnitValues* locValues = new (std::nothrow) ZAVO_GlobalUnitValues();
  if (!locValues)
    return nullptr;
  if (!locValues->Read(aPath))
  {
    delete locValues;
    return nullptr;
  }
  return locValues;
}

// Everything starts at 0, multipliers included. A record built without Read therefore has a health
// multiplier of 0, not 1, until SetUnitHealthMultiplier is called.
ZAVO_GlobalUnitValues::ZAVO_GlobalUnitValues()
  : myRepairRepairerMultiplier(0.0f), myRepairOwnStandardUnitMultiplier(0.0f), myFormationRadiusVariation(0.0f),
    myUnitHealthMultiplier(0.0f), myUnitScoreMultiplier(0.0f), myUnitHealingScoreMultiplier(0.0f),
    myUnitBridgeLayingScoreMultiplier(0.0f), myUnitScoreToBattleHonorMultiplier(0.0f), myUnitReloadingDelay(0.0f),
    myUnitSeekingTurretSector(0.0f), myUnitSeekingTurretBaseTime(0.0f), myUnitSeekingTurretRandomTime(0.0f),
    myUnitTriggerProneRadius(0.0f), myUnitUnloadingMaxScore(0), myUnitUnloadingTime(0),
    myUnitUnloadingMaxDistance(0), myUnitIconSpeedCap(0.0f), myUnitIconLerpTimeModifier(0.0f)
{
}

// A document that fails to load returns before the first assignment, so the fields keep their
// earlier values. A successful read overwrites every field; a field added to the class needs a
// line here as well as its start value in the constructor.
bool ZAVO_GlobalUnitValues::Read(const char* aPath)
{
  Zek* locDocument = Zek::Create(aPath, false);
  if (!locDocument)
  {
    KC_ERROR("Could not read the global unit values from '%s'", aPath ? aPath : "");
    return false;
  }
  const Zek* d = locDocument;
  // The dotted names are paths: the part before the dot is the enclosing member, the part after it
  // the value inside.
  myFormationRadiusVariation = d->GetMemberValueFloat("GlobalUnitValues.GLOBAL_FormationRadiusVariation");
  myUnitHealthMultiplier = d->GetMemberValueFloat("GlobalUnitValues.GLOBAL_UnitHealthMultiplier");
  myUnitScoreMultiplier = d->GetMemberValueFloat("GlobalUnitValues.GLOBAL_UnitScoreMultiplier");
  myUnitHealingScoreMultiplier = d->GetMemberValueFloat("GlobalUnitValues.GLOBAL_UnitHealingScoreMultiplier");
  myUnitBridgeLayingScoreMultiplier =
    d->GetMemberValueFloat("GlobalUnitValues.GLOBAL_UnitBridgeLayingScoreMultiplier");
  myUnitScoreToBattleHonorMultiplier =
    d->GetMemberValueFloat("GlobalUnitValues.GLOBAL_UnitScoreToBattleHonorMultiplier");
  myUnitReloadingDelay = d->GetMemberValueFloat("GlobalUnitValues.GLOBAL_UnitReloadingDelay");
  myUnitSeekingTurretSector = d->GetMemberValueFloat("GlobalUnitValues.GLOBAL_UnitSeekingTurretSector");
  myUnitSeekingTurretBaseTime = d->GetMemberValueFloat("GlobalUnitValues.GLOBAL_UnitSeekingTurretBaseTime");
  myUnitSeekingTurretRandomTime = d->GetMemberValueFloat("GlobalUnitValues.GLOBAL_UnitSeekingTurretRandomTime");
  myUnitTriggerProneRadius = d->GetMemberValueFloat("GlobalUnitValues.GLOBAL_UnitTriggerProneRadius");
  // These three are whole numbers and are read with the integer getter, unlike the float values
  // around them.
  myUnitUnloadingMaxScore = d->GetMemberValueInt("GlobalUnitValues.GLOBAL_UnitUnloadingMaxScore");
  myUnitUnloadingTime = d->GetMemberValueInt("GlobalUnitValues.GLOBAL_UnitUnloadingTime");
  myUnitUnloadingMaxDistance = d->GetMemberValueInt("GlobalUnitValues.GLOBAL_UnitUnloadingMaxDistance");
  myUnitIconSpeedCap = d->GetMemberValueFloat("GlobalUnitValues.GLOBAL_UnitIconSpeedCap");
  myUnitIconLerpTimeModifier = d->GetMemberValueFloat("GlobalUnitValues.GLOBAL_UnitIconLerpTimeModifier");
  myRepairRepairerMultiplier = d->GetMemberValueFloat("GlobalUnitValues.GLOBAL_RepairRepairerMultiplier");
  myRepairOwnStandardUnitMultiplier =
    d->GetMemberValueFloat("GlobalUnitValues.GLOBAL_RepairOwnStandardUnitMultiplier");
  // Only numbers were copied, so nothing in the record points into the document.
  delete locDocument;
  return true;
}
