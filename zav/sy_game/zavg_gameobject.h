// What the server's spatial grids and queries ask of every server game
// object (units, buildings, clouds, deployables): its kind, position and
// extent, the swept-sphere and line tests, whether it is globally disabled,
// its exclusion from line tests, and the cell rectangle it was listed under.
#pragma once

#include "kc_vector3f.h"

#include <cstdint>

class ZAVG_GameObject
{
public:
  enum
  {
    // The kinds whose surfaces carry others (GetHighestSurface).
    KIND_PROP = 0,
    KIND_BUILDING = 2,
    KIND_UNIT = 3,
  };

  ZAVG_GameObject();
  virtual ~ZAVG_GameObject();

  virtual int GetObjectKind() const = 0;
  virtual float GetRadius() const = 0;
  virtual KC_Vector3f GetPosition() const = 0;
  // Round objects are listed by their radius, the others by their half size.
  virtual bool IsRound() const { return true; }
  virtual KC_Vector3f GetHalfSize() const;
  // The first point where a sphere of aRadius moving from aFrom to aTo
  // touches the object; false when it does not.
  virtual bool IntersectSweptSphere(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, float aRadius,
                                    KC_Vector3f& anOutHit, KC_Vector3f& anOutNormal) const;
  // 1 when the segment hits the object. aFlag and anAgent are the caller's
  // (2 and the shooting agent for a line of fire, 1 and null otherwise).
  virtual int TestLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, int aFlag,
                       const ZAVG_GameObject* anAgent) const;
  virtual bool IsGloballyDisabled() const { return false; }

  // While pushed, line tests pass over the object (a shooter and its target
  // exclude themselves from their own line of fire). Pushes nest.
  void PushExclude(bool aFlag);
  bool IsExcluded() const { return myExcludedFlag; }

  // Set when the object takes damage that it survives to report; whoever
  // wants to know what was hit since it last looked clears it. It is not
  // saved: a loaded match starts with no object marked.
  void MarkDamaged() { myDamagedFlag = true; }
  bool IsMarkedDamaged() const { return myDamagedFlag; }
  void ClearDamagedMark() { myDamagedFlag = false; }

  // For the grids: disabled objects are passed over by every query.
  bool IsSkippedByGrid() const { return IsGloballyDisabled(); }

  // The cell rectangle the object is listed under in its grid.
  int myGridFirstX;
  int myGridFirstZ;
  int myGridLastX;
  int myGridLastZ;

protected:
  // The pushes left and whether any is (saved by the persistent kinds).
  int myExcludeStack;
  bool myExcludedFlag;

private:
  bool myDamagedFlag = false;
};
