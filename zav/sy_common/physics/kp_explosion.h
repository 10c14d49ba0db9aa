// An explosion handle: its centre, radius and strength, which the world
// applies at its next step.
#pragma once

#include "kc_vector3f.h"
#include "kp_object.h"

class KP_Explosion : public KP_Object
{
public:
  KP_Explosion(const KC_Vector3f& aCentre, float aRadius, float aStrength)
    : KP_Object(TYPE_EXPLOSION), myCentre(aCentre), myRadius(aRadius), myStrength(aStrength), myFlags(0) {}
  ~KP_Explosion() override {}

  const KC_Vector3f& GetCentre() const { return myCentre; }
  float GetRadius() const { return myRadius; }
  float GetStrength() const { return myStrength; }
  int GetFlags() const { return myFlags; }

private:
  KC_Vector3f myCentre;
  float myRadius;
  float myStrength;
  int myFlags;
};
