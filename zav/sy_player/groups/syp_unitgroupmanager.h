// The visible units of every player slot clustered into groups of units that
// stand close together, rebuilt once a frame: the mega map and the extra
// views draw one marker a group instead of one a unit.
#pragma once

#include "kc_growingarray.h"

class SYP_Unit;

// One cluster of units of one team: at most 64 units, their mean position,
// the mean of their far move targets and how far they spread.
class SYP_UnitGroup
{
public:
  enum
  {
    MAX_UNITS = 64,
  };

  SYP_UnitGroup();

  // False when the group is full (logged once a group); otherwise appends
  // the unit and recomputes.
  bool AddUnit(SYP_Unit* aUnit);
  // Appends the other group's units as far as there is room, then
  // recomputes.
  void AddUnits(const SYP_UnitGroup& anOther);
  // The others keep their order; nothing is recomputed.
  void RemoveUnitAt(int anIndex);
  void Recompute();

  int GetNumUnits() const { return myNumUnits; }
  SYP_Unit* GetUnit(int anIndex) const { return myUnits[anIndex]; }

  float myCenterX;
  float myCenterZ;
  float myRadius;
  float myHeading;
  float myMoveTargetX;
  float myMoveTargetZ;
  bool myMoveTargetValidFlag;
  SYP_Unit* myUnits[MAX_UNITS];
  int myNumUnits;
  int myTeam;

private:
  bool myOverflowReportedFlag;
};

class SYP_UnitGroupManager
{
public:
  enum
  {
    // The mission's slots 0-15 and, last, the observer slot 255.
    NUM_SLOTS = 17,
    OBSERVER_INDEX = 16,
  };
  // Groups whose centres lie within the two radii (each at least this) and
  // this gap merge.
  static constexpr float MIN_RADIUS = 15.0f;
  static constexpr float MERGE_GAP = 30.0f;

  // Null when the lists cannot be made.
  static SYP_UnitGroupManager* Create();
  ~SYP_UnitGroupManager();
  SYP_UnitGroupManager(const SYP_UnitGroupManager&) = delete;
  SYP_UnitGroupManager& operator=(const SYP_UnitGroupManager&) = delete;

  void Clear();
  // The units of the process-wide unit container, grouped per slot: every
  // visible unit with an owner, or with anAllUnitsFlag clear only the local
  // player's. The slots' owners come from the client's mission.
  void Rebuild(bool anAllUnitsFlag);

  // aSlotIndex 0-16.
  const KC_GrowingArray<SYP_UnitGroup>& GetGroups(int aSlotIndex) const { return myGroups[aSlotIndex]; }
  const KC_GrowingArray<SYP_Unit*>& GetUnits(int aSlotIndex) const { return myUnits[aSlotIndex]; }

  static bool IsNear(float anAX, float anAZ, float aBX, float aBZ, float aRadiusA, float aRadiusB);

private:
  SYP_UnitGroupManager();
  bool Init();
  void BuildSlot(int aSlotIndex, bool aFriendlyFlag);
  void MergeSlot(int aSlotIndex, bool aFriendlyFlag);

  struct MergeKey
  {
    float myX;
    float myZ;
    float myTargetX;
    float myTargetZ;
    float myRadius;
    int myTeam;
  };
  static MergeKey MakeMergeKey(const SYP_UnitGroup& aGroup, bool aFriendlyFlag);

  KC_GrowingArray<SYP_UnitGroup> myGroups[NUM_SLOTS];
  KC_GrowingArray<MergeKey> myMergeKeys;
  KC_GrowingArray<SYP_Unit*> myUnits[NUM_SLOTS];
};
