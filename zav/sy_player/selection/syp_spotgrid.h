// The spot grid of the player: the places infantry can be sent to (cover
// spots), filed in 64 x 64 cells of 24 world units from the origin. A move
// order snaps its positions onto the nearest free spot within a radius; the
// unit holds the spot until its next snap. Who fills the grid is left to the
// map's loader.
#pragma once

#include "kc_growingarray.h"
#include "kc_vector3f.h"
#include "syp_orderposition.h"

#include <cstdint>

class SYP_Unit;

class SYP_SpotGrid
{
public:
  enum
  {
    CELLS_PER_SIDE = 64,
    MAX_HOLDERS = 512,
  };
  static constexpr float CELL_SIZE = 24.0f;

  SYP_SpotGrid();

  // Files a free spot at the position's x and z; false (and logged) for a
  // position outside the grid. Answers the spot's index through anIndex.
  bool AddSpot(const KC_Vector3f& aPosition, int* anIndex = nullptr);
  void Clear();

  int GetSpotCount() const { return mySpots.Count(); }
  KC_Vector3f GetSpotPosition(int anIndex) const;
  bool IsTaken(int anIndex) const;
  // The spot the unit holds, -1 for none.
  int GetHeldSpot(uint16_t aUnitId) const;
  // Frees the spot the unit holds (a unit that leaves).
  void Release(uint16_t aUnitId);

  // For each of the first aCount positions (unit i for position i): the
  // spot unit i held is released and the snapped flag cleared; then the
  // nearest free spot closer than aRadius in x and z is taken, the position
  // becomes (spot x, 0, spot z) and is flagged snapped. True when any
  // position was snapped. A position without a unit (or with no unit id) is
  // left as it is.
  bool Snap(const KC_GrowingArray<SYP_Unit*>& someUnits, SYP_OrderPositionList& somePositions, int aCount,
            float aRadius);

  // The grid of the local player; null while there is none (nothing snaps).
  static SYP_SpotGrid* ourPlayerGrid;

private:
  struct Spot
  {
    float myX;
    float myZ;
    // The unit id of the holder, -1 while free.
    int myHolder;
  };

  // The cell index of a coordinate, -1 outside the grid.
  static int CellOf(float aCoordinate);
  int FindNearestFree(float anX, float aZ, float aRadius) const;

  KC_GrowingArray<Spot> mySpots;
  // Per cell the indices of its spots, in the order they were added.
  KC_GrowingArray<int> myCells[CELLS_PER_SIDE * CELLS_PER_SIDE];
  // Per unit id the spot it holds, -1 for none.
  int myHeld[MAX_HOLDERS];
};
