// How a platoon's units attack a target: for which own unit categories and
// target codes, for which use (offensive, defensive, retreat), and one slot
// per unit giving the slot kind and its distance ring.
#pragma once

#include "cai_assert.h"

class SY_CAI_PlatoonAttackPattern
{
public:
  enum Range
  {
    RANGE_0 = 0,
    RANGE_1,
    RANGE_2,
    RANGE_3,
    NOOFRANGES,
  };
  enum
  {
    ALL_UNIT_CATEGORIES = 7,
    ALL_TARGET_CODES = 8,
  };
  struct Slot
  {
    int myKind;   // 0 flanking, 1 spread-out, 2 lock-down
    int myRange;  // a Range
    bool operator==(const Slot& anOther) const { return myKind == anOther.myKind && myRange == anOther.myRange; }
  };

  SY_CAI_PlatoonAttackPattern()
    : myUnitCategories(5, 5), myTargetCodes(5, 5), myKind(0), myGrouping(0), mySlots(5, 5), myLastValue(4)
  {
  }

  CAI_GrowingArray<int> myUnitCategories;
  CAI_GrowingArray<int> myTargetCodes;
  int myKind;  // 0 offensive, 1 defensive, 2 retreat
  int myGrouping;
  CAI_GrowingArray<Slot> mySlots;
  int myLastValue;
};
