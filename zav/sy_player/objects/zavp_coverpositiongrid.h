// The map's cover positions (points where infantry can take cover, from the
// map folder's "coverfile.nnn") in the client player's fixed grid of 64 x 64
// cells of 24 world units. The formation code hands the nearest free ones to
// the units of a group it moves and marks them taken; each unit remembers
// the one it holds.
#pragma once

#include "kc_growingarray.h"
#include "kc_vector2f.h"
#include "kc_vector3f.h"

#include <cstdint>

class SYP_Unit;

// One cover position of the map.
struct ZAVP_CoverPosition
{
  float myX;
  float myZ;
  uint8_t myTaken;
  bool operator==(const ZAVP_CoverPosition& anOther) const
  {
    return myX == anOther.myX && myZ == anOther.myZ && myTaken == anOther.myTaken;
  }
};

class ZAVP_CoverPositionGrid
{
public:
  enum
  {
    NUM_CELLS_PER_SIDE = 64,
    NUM_CELLS = NUM_CELLS_PER_SIDE * NUM_CELLS_PER_SIDE,
  };
  static constexpr float CELL_SIZE = 24.0f;

  // Where a moved unit goes: its target, and whether that is a cover
  // position.
  struct TargetEntry
  {
    KC_Vector3f myPosition;
    bool myCoverFlag;
  };

  ZAVP_CoverPositionGrid();
  ~ZAVP_CoverPositionGrid();
  ZAVP_CoverPositionGrid(const ZAVP_CoverPositionGrid&) = delete;
  ZAVP_CoverPositionGrid& operator=(const ZAVP_CoverPositionGrid&) = delete;

  // Reads the file's count and its (x, z) records (32-bit values, swapped
  // for a file flagged so). A count the file's size cannot hold fails the
  // load at once (logged) and leaves the grid empty; records outside the
  // grid are skipped with one warning. False without a file.
  bool Load(const char* aFileName, bool aSwapBytesFlag = false);
  // For each unit in order: gives back the position it holds, then takes
  // the nearest free position closer than the radius to its entry's target
  // (the target moves there). True when at least one unit got one.
  bool AssignCoverPositions(SYP_Unit* const* someUnits, TargetEntry* someEntries, int aCount, float aRadius);
  // Every position closer than the radius to the point; true when any.
  bool GetPositionsInRadius(float anX, float aZ, float aRadius, KC_GrowingArray<KC_Vector2f>& someOutPositions) const;

  int GetNumPositions() const;
  const KC_GrowingArray<ZAVP_CoverPosition>& GetCell(int aColumn, int aRow) const
  {
    return myCells[aColumn * NUM_CELLS_PER_SIDE + aRow];
  }

private:
  void Clear();
  // The first and the last column (or row) around a coordinate.
  static void CellRange(float aValue, float aRadius, int& aFirstOut, int& aLastOut);

  KC_GrowingArray<ZAVP_CoverPosition> myCells[NUM_CELLS];
};
