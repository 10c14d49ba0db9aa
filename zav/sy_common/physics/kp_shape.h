// A collision shape handle of the physics interface: counted like every
// handle; what it holds is the installed engine's (none in the empty world,
// whose shape factory makes no shapes).
#pragma once

#include "kp_object.h"

class KP_Shape : public KP_Object
{
public:
  enum Kind
  {
    KIND_BOX,
    KIND_SPHERE,
    KIND_CAPSULE,
    KIND_HULL,
    KIND_MESH,
    KIND_COMPOUND,
    KIND_HEIGHT_FIELD,
  };

  explicit KP_Shape(int aKind) : KP_Object(TYPE_SHAPE), myKind(aKind) {}
  ~KP_Shape() override {}

  int GetKind() const { return myKind; }
  // A size measure of the shape (the volume of its bounds); 0 when unknown.
  virtual float GetSizeValue() const { return 0.0f; }

private:
  int myKind;
};
