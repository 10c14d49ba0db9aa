// Fills the AI's type records from the match's unit types: armour from the
// unit type's faces, shooters from its shooter parasites (one AI shooter per
// targetting kind a shooter entry can attack), movement, transport and
// targetting from its mover, container and category.
#pragma once

class SYCO_UnitType;
class SYCO_UnitTypeSet;
class SY_CAI_BaseTypeContainer;
class SY_CAI_Type;

namespace SY_CAI_TypeReader
{
  // A new AI type of the unit type (the caller owns it).
  SY_CAI_Type* ReadType(const SYCO_UnitType& aUnitType);
  // One AI type per unit type of the set, in the set's order; the number added.
  int FillContainer(const SYCO_UnitTypeSet& aSet, SY_CAI_BaseTypeContainer& aContainer);
}
