// What a platoon's target-area wrapper reads of the commander AI's data: the
// terrain data's target-area map and the list of groups with their
// positions. The AI data implements it; the wrapper knows nothing else of it.
#pragma once

#include "kc_vector3f.h"

class SY_CAI_PlatoonTargetAreaMap;

class SY_CAI_GroupSource
{
public:
  virtual ~SY_CAI_GroupSource() {}

  // The map computed with the terrain data; null while there is none.
  virtual const SY_CAI_PlatoonTargetAreaMap* GetTargetAreaMap() const = 0;
  virtual int GetNumGroups() const = 0;
  // A group's fixed position when it has one, else the centre of its members.
  virtual KC_Vector3f GetGroupPosition(int anIndex) const = 0;
};
