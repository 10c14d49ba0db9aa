// A unit's transport or control-point container: the units it carries.
// Here: what the unit asks of it.
#pragma once

#include "kc_growingarray.h"
#include "syp_unitparasite.h"

class SYP_Container : public SYP_UnitParasite
{
public:
  explicit SYP_Container(SYP_Unit* aUnit) : SYP_UnitParasite(aUnit), myOccupants(6, 6) {}

  // Whether the carried units stay visible (an open transport).
  virtual bool ShowsOccupants() const { return false; }
  const KC_GrowingArray<SYP_Unit*>& GetOccupants() const { return myOccupants; }
  void AddOccupant(SYP_Unit* aUnit) { myOccupants.Add(aUnit); }
  void RemoveOccupant(SYP_Unit* aUnit) { myOccupants.RemoveCyclic(aUnit); }

protected:
  KC_GrowingArray<SYP_Unit*> myOccupants;
};
