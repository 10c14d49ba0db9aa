// Sub-groups: units that spread around a common target. When one member's
// shooter closes on a target unit, the sub-group sends every member to its
// own place of a formation around the target (the bot players' formation
// placement) and has it queue an attack on the target.
#pragma once

#include "kc_growingarray.h"
#include "kc_vector3f.h"

#include <cstdint>

class ZAR_Unit;
class ZAR_UnitContainer;
class ZAVG_SubGroupManager;

// The bot players' formation placement: one position per unit, written over
// somePositions (which hold the units' own positions on entry).
class ZAVG_FormationPlacement
{
public:
  enum
  {
    MAX_UNITS = 100,
  };
  virtual ~ZAVG_FormationPlacement() {}
  virtual void PlaceFormation(int aCount, const KC_Vector3f& aCentre, const KC_Vector3f& aTargetPosition,
                              float aDirectionX, float aDirectionZ, KC_Vector3f* somePositions,
                              const int* somePathTypes, float aSpacing) = 0;
};

// The server's own placement: a line across the direction through the
// target position, aSpacing between neighbours, centred on that position
// (entry i at (i - (count - 1) / 2) x spacing along (-z, x) of the
// normalised direction; (1, 0, 0) for a zero direction), at its height.
class ZAVG_LineFormation : public ZAVG_FormationPlacement
{
public:
  void PlaceFormation(int aCount, const KC_Vector3f& aCentre, const KC_Vector3f& aTargetPosition, float aDirectionX,
                      float aDirectionZ, KC_Vector3f* somePositions, const int* somePathTypes,
                      float aSpacing) override;
};

class ZAVG_SubGroup
{
public:
  ZAVG_SubGroup(ZAVG_SubGroupManager* aManager, bool aFollowOnTargetFlag);
  // Must be empty (logged otherwise; the members are let go).
  ~ZAVG_SubGroup();
  ZAVG_SubGroup(const ZAVG_SubGroup&) = delete;
  ZAVG_SubGroup& operator=(const ZAVG_SubGroup&) = delete;

  // 1 when the id was a member (the others keep their order), else 0.
  int RemoveUnit(uint16_t aUnitId);
  // Sends every member to its own place around the target unit, nearest
  // places to the target first, each to the nearest member not yet sent;
  // false (logged) when no spread is pending, the sub-group is empty, the
  // target is gone, there is no formation placement or a member (or its
  // mover) is missing. The spread is then no longer pending.
  bool Spread(const KC_Vector3f& aTargetPosition, const KC_Vector3f& aDirection, uint16_t aTargetId);
  // The unit moves to the position (orders cleared) and queues an attack
  // on the target; false (logged) when either is gone.
  bool AttackWithUnit(uint16_t aUnitId, uint16_t aTargetId, const KC_Vector3f& aPosition);

  // The first reaction to the target only, and only with follow-on-target
  // set and the target there: every member whose shooter group can target
  // the target's unit type aims its primary shooter at the target and the
  // last of them leads; every member that cannot follows the leader at 4.
  void OnTargetType(uint16_t aTargetId);
  bool IsDone() const { return myDoneFlag; }

  const KC_GrowingArray<uint16_t>& GetUnits() const { return myUnits; }
  bool IsSpreadPending() const { return mySpreadPendingFlag; }
  void SetSpreadPending(bool aFlag) { mySpreadPendingFlag = aFlag; }
  bool IsFollowOnTarget() const { return myFollowOnTargetFlag; }
  ZAVG_SubGroupManager* GetManager() const { return myManager; }

private:
  friend class ZAVG_SubGroupManager;
  ZAVG_SubGroupManager* myManager;
  KC_GrowingArray<uint16_t> myUnits;
  uint8_t mySpreadPendingFlag;
  uint8_t myFollowOnTargetFlag;
  uint8_t myDoneFlag;
};

// The sub-groups of the match (kept by the unit table).
class ZAVG_SubGroupManager
{
public:
  explicit ZAVG_SubGroupManager(ZAR_UnitContainer* someUnits);
  ~ZAVG_SubGroupManager();
  ZAVG_SubGroupManager(const ZAVG_SubGroupManager&) = delete;
  ZAVG_SubGroupManager& operator=(const ZAVG_SubGroupManager&) = delete;

  // A sub-group of the listed units, a spread pending; each unit leaves its
  // former sub-group first. Unknown ids and repeats are passed over; null
  // (nothing changed) when no listed unit exists.
  ZAVG_SubGroup* CreateSubGroup(const uint16_t* someUnitIds, int aCount, bool aFollowOnTargetFlag);
  // The unit's sub-group spreads (above); false without a unit (logged) or
  // without a sub-group.
  bool RequestSpread(uint16_t aUnitId, uint16_t aTargetId, const KC_Vector3f& aTargetPosition,
                     const KC_Vector3f& aDirection);
  // The unit's sub-group reacts to the target (above); nothing without a
  // unit (logged) or without a sub-group.
  void OnTargetType(uint16_t aUnitId, uint16_t aTargetId);
  // Deletes an empty sub-group (a unit left it last).
  void DeleteSubGroup(ZAVG_SubGroup* aGroup);
  int GetNumSubGroups() const { return myGroups.Count(); }

  // The bot players' formation placement; without one no sub-group spreads.
  void SetFormationPlacement(ZAVG_FormationPlacement* aPlacement) { myPlacement = aPlacement; }
  ZAVG_FormationPlacement* GetFormationPlacement() const { return myPlacement; }
  ZAR_UnitContainer* GetUnits() const { return myUnitContainer; }

private:
  ZAR_UnitContainer* myUnitContainer;
  ZAVG_FormationPlacement* myPlacement;
  KC_GrowingArray<ZAVG_SubGroup*> myGroups;
};
