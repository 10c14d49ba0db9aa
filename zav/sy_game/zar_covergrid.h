// The match's cover points for infantry: 64 x 64 cells of 24 world units,
// each a list of points a unit can reserve. The cover search finds the
// nearest free point within a radius of a destination whose surroundings
// no standing unit holds.
#pragma once

#include "kc_growingarray.h"
#include "kc_vector3f.h"

#include <cstdint>

class ZAR_Unit;
class ZAR_UnitContainer;

struct ZAR_CoverPoint
{
  float myX;
  float myZ;
  uint8_t myOccupiedFlag;
};

class ZAR_CoverGrid
{
public:
  enum
  {
    NUM_CELLS = 64,
  };
  static constexpr float CELL_SIZE = 24.0f;

  explicit ZAR_CoverGrid(const ZAR_UnitContainer* someUnits);
  ~ZAR_CoverGrid();
  ZAR_CoverGrid(const ZAR_CoverGrid&) = delete;
  ZAR_CoverGrid& operator=(const ZAR_CoverGrid&) = delete;

  // False (logged) for a point outside the cells or not a number.
  bool AddCoverPoint(float anX, float aZ);
  // Releases the unit's reserved point, then reserves the nearest free one
  // within aRadius of (anX, aY, aZ) and gives its position at height 0;
  // anOutPosition stays as it was when none qualifies. Always true.
  bool MoveToCover(ZAR_Unit* aUnit, KC_Vector3f& anOutPosition, float anX, float aY, float aZ, float aRadius);
  int GetNumPoints() const;

private:
  const ZAR_UnitContainer* myUnits;
  KC_GrowingArray<ZAR_CoverPoint*> myCells[NUM_CELLS][NUM_CELLS];
};
