// Two fixed spatial grids of the client player. The cover-position grid
// holds the map's cover positions (points where infantry can take cover,
// from the map folder's "coverfile.nnn") in 64 x 64 cells of 24 world
// units; the formation code hands the nearest free ones to the units of a
// group it moves and marks them taken. The combat grid remembers per coarse
// cell until when it counts as a combat area and until when it lies under
// enemy air defence; each mark lasts five seconds.
#pragma once

#include "kc_growingarray.h"
#include "kc_vector2f.h"
#include "kc_vector3f.h"

#include <cstdint>

class SYP_Unit;
class SYP_UnitContainer;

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

class ZAVP_CombatGrid
{
public:
  struct Cell
  {
    float myCombatUntil;
    float myAirDefenceUntil;
  };
  static constexpr float MARK_TIME = 5.0f;
  // What the units' own marks cover when they are hit.
  static constexpr float HIT_RADIUS = 25.0f;

  ZAVP_CombatGrid(const KC_Vector2f& aNearCorner, const KC_Vector2f& aFarCorner, int aNumCellsPerSide);
  ~ZAVP_CombatGrid();
  ZAVP_CombatGrid(const ZAVP_CombatGrid&) = delete;
  ZAVP_CombatGrid& operator=(const ZAVP_CombatGrid&) = delete;

  // Every cell with both times 0.
  bool AllocateCells();
  Cell* GetCell(int anIndex);
  Cell* GetCell(int aColumn, int aRow);
  // False outside the grid (columns and rows round towards zero).
  bool GetCellOf(float anX, float aZ, int& aColumnOut, int& aRowOut) const;

  void MarkCombat(const KC_Vector3f& aPosition, float aRadius);
  void MarkAirDefence(const KC_Vector3f& aPosition, float aRadius);
  bool IsInCombat(const KC_Vector3f& aPosition) const;
  bool IsUnderAirDefence(const KC_Vector3f& aPosition) const;

  // Once a frame: enemy air defence that the local team sees marks its
  // range (1.2 times its shooter's); the local player's aircraft are warned
  // once on entering it.
  void Update(const SYP_UnitContainer& someUnits);

  int GetNumCellsPerSide() const { return myNumCells; }
  float GetCellWidth() const { return myCellWidth; }
  float GetCellDepth() const { return myCellDepth; }

private:
  enum Mark { MARK_COMBAT, MARK_AIR_DEFENCE };
  void MarkArea(const KC_Vector3f& aPosition, float aRadius, Mark aMark);
  const Cell* CellAt(const KC_Vector3f& aPosition) const;

  Cell* myCells;
  KC_Vector2f myNearCorner;
  KC_Vector2f myFarCorner;
  float myCellWidth;
  float myCellDepth;
  int myNumCells;
  float myReserved0;
  float myReserved1;
};
