// The client player's coarse grid over the map that remembers per cell until
// when it counts as a combat area (units that take hits mark the cells
// around them) and until when it lies under enemy air defence; each mark
// lasts five seconds. The unit voices choose their combat lines by it, and
// its frame step warns the local player once when one of his aircraft
// enters air-defence cover.
#pragma once

#include "kc_vector2f.h"
#include "kc_vector3f.h"

class SYP_UnitContainer;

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
