// A unit's repairer: which kinds of unit it mends. The unit owns it, though
// it is not one of the parasites the unit updates every frame.
#pragma once

#include "syp_unitparasite.h"

class Zek;

class SYP_Repair : public SYP_UnitParasite
{
public:
  explicit SYP_Repair(SYP_Unit* aUnit)
    : SYP_UnitParasite(aUnit), myCanRepairInfantryFlag(false), myCanRepairVehicleFlag(false), myCanRepairAirFlag(false)
  {
  }
  // Null when the definition is missing.
  static SYP_Repair* Create(SYP_Unit* aHost, const Zek* aDefinition);

  // By the target's unit category: infantry, vehicles and tanks, copters;
  // any other category (or no target) cannot be repaired.
  bool CanRepair(const SYP_Unit* aTarget) const;

private:
  bool myCanRepairInfantryFlag;
  bool myCanRepairVehicleFlag;
  bool myCanRepairAirFlag;
};
