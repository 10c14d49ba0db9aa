// An explosion handle: its centre and the two parameters given at creation,
// kept for a physics back end to apply.
#pragma once

#include "kc_vector3f.h"
#include "kp_object.h"

class KP_Explosion : public KP_Object
{
public:
  KP_Explosion(const KC_Vector3f& aCentre, float aStrength, int aFlags)
    : KP_Object(TYPE_EXPLOSION), myCentre(aCentre), myStrength(aStrength), myFlags(aFlags) {}
  ~KP_Explosion() override {}

  const KC_Vector3f& GetCentre() const { return myCentre; }
  float GetStrength() const { return myStrength; }
  int GetFlags() const { return myFlags; }

private:
  KC_Vector3f myCentre;
  float myStrength;
  int myFlags;
};
