// The shooter component of a unit: its shooters, one of them primary. Here:
// what the unit asks of it.
#pragma once

#include "kc_vector3f.h"
#include "syp_unitparasite.h"

#include <cstdint>

struct SYCO_ShooterFrameState;

class SYP_MultipleShooter : public SYP_UnitParasite
{
public:
  explicit SYP_MultipleShooter(SYP_Unit* aUnit) : SYP_UnitParasite(aUnit) {}

  // The aims of a unit frame; true when one of them has a target.
  virtual bool SetAimAll(uint8_t aNumShooters, const SYCO_ShooterFrameState* someAims)
  {
    (void)aNumShooters;
    (void)someAims;
    return false;
  }
  virtual bool SelectPrimaryShooter(uint8_t aShooterNumber)
  {
    (void)aShooterNumber;
    return true;
  }
  virtual bool HasPrimaryShooter() const { return false; }
  // The primary shooter's weapon range times the global range factor.
  virtual float GetRange() const { return 0.0f; }
  virtual bool GetWeaponPosition(KC_Vector3f& anOut) const
  {
    (void)anOut;
    return false;
  }
  virtual KC_Vector3f GetAimVector() const { return KC_Vector3f(0.0f, 0.0f, 0.0f); }
  virtual float GetAimingAngle(const KC_Vector3f& aTarget) const
  {
    (void)aTarget;
    return 0.0f;
  }
  // Starts the primary shooter's reload clock when it has not started.
  virtual void UpdateReloadProgress() {}
};
