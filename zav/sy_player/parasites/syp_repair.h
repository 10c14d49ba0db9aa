// A unit's repairer: the unit owns it, though it is not one of the
// parasites the unit updates every frame.
#pragma once

#include "syp_unitparasite.h"

class SYP_Repair : public SYP_UnitParasite
{
public:
  explicit SYP_Repair(SYP_Unit* aUnit) : SYP_UnitParasite(aUnit) {}
};
