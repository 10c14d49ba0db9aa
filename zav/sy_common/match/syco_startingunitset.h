// The units each faction starts a match with, by unit-type name, read from
// "startingunits.zek".
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"

class SYCO_UnitType;
class SYCO_UnitTypeSet;

class SYCO_StartingUnitSet
{
public:
  enum
  {
    NUM_FACTIONS = 9,
  };

  // Reads "startingunits.zek"; a missing file leaves every list empty.
  SYCO_StartingUnitSet();
  // The same from a named document.
  explicit SYCO_StartingUnitSet(const char* aPath);

  // The unit types of a faction's list, in order; unknown names are logged
  // and skipped.
  void GetStartingUnits(int aFaction, KC_GrowingArray<const SYCO_UnitType*>& anOut,
                        const SYCO_UnitTypeSet& aSet) const;
  const KC_GrowingArray<KC_String>& GetNames(int aFaction) const { return myUnits[aFaction]; }

private:
  void Read(const char* aPath);

  KC_GrowingArray<KC_String> myUnits[NUM_FACTIONS];
};
