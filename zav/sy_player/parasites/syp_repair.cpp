/*
 * Builds a unit's repairer from the three flags of its definition and answers whether it may mend
 * a target, by picking the flag that belongs to the target's unit category.
 */
#include "syp_repair.h"

#include "syco_unittype.h"
#include "syp_unit.h"
#include "zek.h"

SYP_Repair* SYP_Repair::Create(SYP_Unit* aHost, const Zek* aDefinition)
{
  if (!aDefinition)
    return nullptr;
  SYP_Repair* locRepair = new SYP_Repair(aHost);
  locRepair->myCanRepairInfantryFlag = aDefinition->GetMemberValueBool("myCanRepairInfantryFlag", 2);
  locRepair->myCanRepairVehicleFlag = aDefinition->GetMemberValueBool("myCanRepairVehicleFlag", 2);
  locRepair->myCanRepairAirFlag = aDefinition->GetMemberValueBool("myCanRepairAirFlag", 2);
  return locRepair;
}

bool SYP_Repair::CanRepair(const SYP_Unit* aTarget) const
{
  // A missing target and a target without a unit type both give null here, so one test refuses
  // both.
  const SYCO_UnitType* locType = aTarget ? aTarget->GetUnitType() : nullptr;
  if (!locType)
    return false;
  switch (locType->GetUnitCategory())
  {
  case 0:
    return myCanRepairInfantryFlag;
  case 1:
  case 2:
    return myCanRepairVehicleFlag;
  case 3:
    return myCanRepairAirFlag;
  default:
    return false;
  }
}
