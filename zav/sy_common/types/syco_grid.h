// Footprint grids: the ground footprint of a placed building or prop, read
// from a LightWave object of quads whose surface names give the ground kind.
// A grid holds a height field sampled every 3 world units and an occupancy
// grid of the cells between the samples, prepared for the four quarter turns
// so that a placed object takes the rotation nearest to its heading.
#pragma once

#include "kc_vector3f.h"

#include <cstdint>

class SYCO_Grid
{
public:
  enum
  {
    OCCUPANCY_IMPASSABLE = 0,
    OCCUPANCY_WOOD = 1,
    OCCUPANCY_CITY = 2,
    OCCUPANCY_FREE = 255,
    MAX_TAGS = 5,
  };

  struct Size
  {
    int x;
    int z;
  };

  class RotatedRep
  {
  public:
    RotatedRep();
    ~RotatedRep();
    RotatedRep(const RotatedRep&) = delete;
    RotatedRep& operator=(const RotatedRep&) = delete;

    // Rotation 0 from the grid file.
    bool Init(const char* aPath);
    // aSource turned by a quarter.
    bool InitRotated(const RotatedRep& aSource);
    void Free();

    uint16_t* myHeights;    // myHeightmapGridSize.x x .z, row-major by z, 1/512 units
    uint8_t* myOccupancy;   // myOccupancyGridSize.x x .z, row-major by z
    Size myOccupancyGridSize;
    Size myHeightmapGridSize;
    KC_Vector3f myExtents;  // occupancy x * 3, largest height / 512, occupancy z * 3
  };

  // Null (nothing kept) when the file does not load.
  static SYCO_Grid* Create(const char* aPath);
  SYCO_Grid();
  ~SYCO_Grid();
  SYCO_Grid(const SYCO_Grid&) = delete;
  SYCO_Grid& operator=(const SYCO_Grid&) = delete;
  bool Init(const char* aPath);

  // The rotation of a heading in radians: 0 up to pi/4, 3 up to 3pi/4, 2 up
  // to 5pi/4, 1 up to 7pi/4, 0 above.
  static int AngleToQuadrant(float anAngle);

  Size GetOccupancyGridSize(float anAngle) const { return myReps[AngleToQuadrant(anAngle)].myOccupancyGridSize; }
  Size GetHeightmapGridSize(float anAngle) const { return myReps[AngleToQuadrant(anAngle)].myHeightmapGridSize; }
  const KC_Vector3f& GetExtents(float anAngle) const { return myReps[AngleToQuadrant(anAngle)].myExtents; }
  const uint8_t* GetOccupancy(float anAngle) const { return myReps[AngleToQuadrant(anAngle)].myOccupancy; }
  const uint16_t* GetHeights(float anAngle) const { return myReps[AngleToQuadrant(anAngle)].myHeights; }
  const RotatedRep& GetRotation(int aQuadrant) const { return myReps[aQuadrant & 3]; }
  // Any occupancy cell of rotation 0 is wood.
  bool HasWood() const;

private:
  RotatedRep myReps[4];
};
