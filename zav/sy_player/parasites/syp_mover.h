// The parasite that moves a unit between the match's frames: it places the
// visual representation, takes knock-backs and hears of new move targets.
// Here: what the unit asks of every mover.
#pragma once

#include "kc_vector3f.h"
#include "syp_unitparasite.h"

class SYP_Mover : public SYP_UnitParasite
{
public:
  explicit SYP_Mover(SYP_Unit* aUnit) : SYP_UnitParasite(aUnit) {}

  // A knock-back along the unit vector aDirection with the strength aStrength.
  virtual void Push(const KC_Vector3f& aDirection, float aStrength)
  {
    (void)aDirection;
    (void)aStrength;
  }
  // The unit's move target changed; the mover's answer.
  virtual int MoveTargetChanged() { return 0; }
  // Places the unit's visual representation after a frame.
  virtual void PlaceVisualRep(const KC_Vector3f& aPosition, float aHeading)
  {
    (void)aPosition;
    (void)aHeading;
  }
  // A shot's recoil: the impulse (already scaled) at the fire position.
  virtual void ApplyFiringImpulse(const KC_Vector3f& anImpulse, const KC_Vector3f& aPosition)
  {
    (void)anImpulse;
    (void)aPosition;
  }
  virtual bool IsMoving() const { return false; }
  virtual KC_Vector3f GetVelocity() const { return KC_Vector3f(0.0f, 0.0f, 0.0f); }
};
