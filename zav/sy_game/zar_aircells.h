// The match's air cells: the ground is cut into n x n cells, each with 100
// height slots of 5 units that helicopters reserve (a slot byte is 1 while
// a copter holds it), so that copters over one cell spread out in height.
#pragma once

#include "kc_vector3f.h"

#include <cstdint>
#include <vector>

class ZAR_AirCells
{
public:
  static constexpr int NUM_SLOTS = 100;
  static constexpr float SLOT_HEIGHT = 5.0f;

  ZAR_AirCells() : myCount(0), myOriginX(0.0f), myOriginZ(0.0f), myCellWidth(1.0f), myCellDepth(1.0f) {}
  // False (nothing changes) for a count below 1 or a cell size that is not
  // a positive number.
  bool Init(int aCount, float anOriginX, float anOriginZ, float aCellWidth, float aCellDepth);
  // The slot bytes of the cell under the point; null outside the grid.
  uint8_t* GetAirCell(const KC_Vector3f& aPoint);
  int GetCount() const { return myCount; }

private:
  int myCount;
  float myOriginX;
  float myOriginZ;
  float myCellWidth;
  float myCellDepth;
  std::vector<uint8_t> mySlots;
};
