// One group of an order to the selection: squads that lie close together and
// share a navigation path type, which move (or attack) as one. The
// selection builds the groups from a working copy of its squads, calling
// Create on the same pool until it gives null, sends each group's order and
// deletes the groups again.
#pragma once

#include "kc_growingarray.h"

#include <cstdint>

class SYP_PredefinedSquad;

class SYP_UnitSelectionSubGroup
{
public:
  enum
  {
    // No path type that every member may be routed on.
    NO_PATH_TYPE = 6,
    NUM_PATH_TYPES = 6,
  };

  // Null (nothing made) when the pool is empty. Joining squads leave the
  // pool; the pool's last entry takes the place of a removed one.
  static SYP_UnitSelectionSubGroup* Create(KC_GrowingArray<SYP_PredefinedSquad*>& aPool, float aSpacing,
                                           bool aSameTypeOnlyFlag);

  SYP_UnitSelectionSubGroup();
  bool Init(KC_GrowingArray<SYP_PredefinedSquad*>& aPool, float aSpacing, bool aSameTypeOnlyFlag);

  bool CanJoin(const SYP_PredefinedSquad& aSquad, bool aSameTypeOnlyFlag) const;
  // The first preferred path type that every member's leader accepts; 6
  // (reported) when there is none.
  int FindCommonPathType() const;
  // The slowest member squad's speed (3.4028235e38 without members).
  float GetMinSpeed() const;
  void RemoveDeadSquads();
  void UnloadPartlyLoadedTransports();

  // Individually: each squad moves unit by unit; else one group order with
  // every unit's order position and heading.
  void Move(bool anIndividuallyFlag, int anArg, float aSpeed);
  // True when some member unit has a weapon component.
  bool Attack(const KC_GrowingArray<uint16_t>& someTargets, bool anIndividuallyFlag, int anArg);

  const KC_GrowingArray<int>& GetSquadIds() const { return mySquadIds; }
  int GetPathType() const { return myPathType; }
  float GetGroupMinSpeed() const { return myMinSpeed; }

  // Whether a unit of path type aUnitPathType may be routed on aPathType.
  static bool Accepts(int aUnitPathType, int aPathType);
  static const KC_GrowingArray<int>& GetPathTypeOrder();

private:
  static void BuildTables();

  KC_GrowingArray<int> mySquadIds;
  int myPathType;
  float myMinSpeed;

  static KC_GrowingArray<int> ourPathTypeCompatibility[NUM_PATH_TYPES];
  static KC_GrowingArray<int> ourPathTypeOrder;
};
