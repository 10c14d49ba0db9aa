// One road mouth of an intersection model: the two edge points a road end
// snaps to (its first point L and its second point R, in world units) and
// whether a road is attached. The intersection that owns the connector
// places its points; a road curve only reads them and marks the use.
#pragma once

#include "kc_vector3f.h"

class RoadConnector
{
public:
  RoadConnector(const KC_Vector3f& aLeft, const KC_Vector3f& aRight) : myLeft(aLeft), myRight(aRight) {}
  virtual ~RoadConnector() {}
  virtual const KC_Vector3f& GetLeft() const { return myLeft; }
  virtual const KC_Vector3f& GetRight() const { return myRight; }
  virtual void SetInUse(bool anInUseFlag) { myInUseFlag = anInUseFlag; }
  bool IsInUse() const { return myInUseFlag; }
  void SetPoints(const KC_Vector3f& aLeft, const KC_Vector3f& aRight)
  {
    myLeft = aLeft;
    myRight = aRight;
  }

private:
  KC_Vector3f myLeft;
  KC_Vector3f myRight;
  bool myInUseFlag = false;
};
