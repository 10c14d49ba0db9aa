// The places around a building where units can stand, grouped by the side of
// the building they face, with the building's box and marker height, read
// from a LightWave scene of null objects ("Z+", "X-", "Z-", "X+", "MIN",
// "MAX", "MARKER") and prepared for the four quarter turns of the building.
#pragma once

#include "kc_vector3f.h"

class SYCO_Slot
{
public:
  // The sides, by the names of the null objects that put a slot on them.
  enum Side
  {
    SIDE_Z_PLUS = 0,
    SIDE_X_MINUS = 1,
    SIDE_Z_MINUS = 2,
    SIDE_X_PLUS = 3,
    NUM_SIDES = 4,
  };

  class RotatedRep
  {
  public:
    struct Quadrant
    {
      Quadrant() : mySlotCount(0), myPoints(nullptr) {}
      ~Quadrant() { delete[] myPoints; }
      Quadrant(const Quadrant&) = delete;
      Quadrant& operator=(const Quadrant&) = delete;

      // Copies the count and the points; false when they cannot be had.
      bool CopyFrom(const Quadrant& anOther);
      bool SetPoints(const KC_Vector3f* somePoints, int aCount);

      int mySlotCount;
      KC_Vector3f* myPoints;
    };

    RotatedRep();
    RotatedRep(const RotatedRep&) = delete;
    RotatedRep& operator=(const RotatedRep&) = delete;

    // Rotation 0 from the slot file.
    bool Init(const char* aPath);
    // aSource turned by a quarter: side k moves to side k + 1.
    bool InitRotated(const RotatedRep& aSource);

    Quadrant myQuadrants[NUM_SIDES];
    int mySlotCount;
    KC_Vector3f mySize;
    float myMarkerHeight;
  };

  // Null (nothing kept) when the file does not load.
  static SYCO_Slot* Create(const char* aPath);
  SYCO_Slot();
  SYCO_Slot(const SYCO_Slot&) = delete;
  SYCO_Slot& operator=(const SYCO_Slot&) = delete;

  // Keeps the pointer to the name, which must outlive the slot.
  bool Init(const char* aPath);
  // The rotation for a heading in radians.
  const RotatedRep* GetRep(float anAngle) const;
  const RotatedRep* GetRotation(int aQuadrant) const { return &myReps[aQuadrant & 3]; }
  // Exact, case-sensitive comparison with the file name.
  bool HasPath(const char* aPath) const;
  const char* GetPath() const { return myPath; }

  // 0 up to pi/4, 3 up to 3pi/4, 2 up to 5pi/4, 1 up to 7pi/4, 0 above, for
  // the angle wrapped into [0, 2pi].
  static int AngleToQuadrant(float anAngle);

private:
  RotatedRep myReps[4];
  const char* myPath;
};
