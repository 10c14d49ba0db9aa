// The world-to-grid link over the blocked-area holder: a platoon empties the
// holder's blocked circles through it at the start of its update and adds the
// circles it lays around the enemy groups. The holder is the attack-position
// database's zone lists (the blocked circles are its first kind of zones; the
// avoid areas the data update keeps are the second kind and are not touched).
#pragma once

#include "kc_vector3f.h"

class SY_CAI_AttackPositionRelationDBInterface;

class SY_CAI_GridMapper
{
public:
  // Null without a positive resolution or when the allocation fails. The
  // holder is not owned and may be null (then the circles go nowhere).
  static SY_CAI_GridMapper* Create(SY_CAI_AttackPositionRelationDBInterface* aHolder, int aResolution,
                                   float aWorldSizeX, float aWorldSizeZ);
  // The same grid over another holder; null when the allocation fails.
  SY_CAI_GridMapper* CreateOver(SY_CAI_AttackPositionRelationDBInterface* aHolder) const;
  // The default form: no holder, cell sizes unset.
  SY_CAI_GridMapper() = default;
  ~SY_CAI_GridMapper() { myHolder = nullptr; }

  // Appends (x, z) and the radius to the holder's blocked circles of the
  // category (0 to 2; others are logged and refused by the holder).
  bool AddBlockedCircle(const KC_Vector3f& aPosition, int aCategory, float aRadius);
  // Empties the blocked circles of all three categories.
  void ClearBlockedCircles();

  SY_CAI_AttackPositionRelationDBInterface* GetHolder() const { return myHolder; }
  int GetResolution() const { return myResolution; }
  const float* GetCellSize() const { return myCellSize; }

private:
  SY_CAI_AttackPositionRelationDBInterface* myHolder = nullptr;
  int myResolution = 0;
  float myCellSize[2] = {0, 0};
};
