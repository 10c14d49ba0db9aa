// The parasite that moves a unit between the match's frames: it follows the
// unit's network position and heading and turns them into the pose of the
// visual representation (a spring-suspended body, a smoothly tilting
// helicopter, turning soldiers or a script's doing). It measures the unit's
// velocity, carries the moving flag the animation tables read and passes
// hits on to the vehicle suspension.
#pragma once

#include "kc_matrix44.h"
#include "kc_vector3f.h"
#include "syp_unitparasite.h"

#include <cstdint>

class SYP_PhysRep;
class Zek;

class SYP_Mover : public SYP_UnitParasite
{
public:
  explicit SYP_Mover(SYP_Unit* aUnit);
  ~SYP_Mover() override;

  // What the unit asks of every mover.
  // A knock-back along the unit vector aDirection with the strength
  // aStrength (the unit's hit reaction): the suspension's push.
  virtual void Push(const KC_Vector3f& aDirection, float aStrength) { ApplyHit(aDirection, aStrength); }
  // The unit's move target changed: the mover starts moving; answers 0.
  virtual int MoveTargetChanged()
  {
    StartMoving();
    return 0;
  }
  // Places the unit's visual representation after a frame; the movers do it
  // in their per-frame step.
  virtual void PlaceVisualRep(const KC_Vector3f& aPosition, float aHeading)
  {
    (void)aPosition;
    (void)aHeading;
  }
  virtual bool IsMoving() const { return myMovingFlag; }
  virtual KC_Vector3f GetVelocity() const { return myReportedVelocity; }

  // The mover's own operations.
  virtual void ApplyHit(const KC_Vector3f& aDirection, float aStrength);
  virtual void ApplyFiringImpulse(const KC_Vector3f& aPosition, const KC_Vector3f& anImpulse);
  virtual void StopMoving() { myMovingFlag = false; }
  virtual void StartMoving() { myMovingFlag = true; }
  virtual void SetStance(int aStance) { (void)aStance; }
  virtual void OnHalted() {}
  virtual bool InitSpringVehicle(int aWheelPairs, int aConfigurationId);

  // Velocity 0, last position and heading from the unit; true.
  bool ResetMotion();
  // The velocity and distance of the frame from the unit's position.
  void UpdateVelocity();
  // The spring vehicle's step of the frame; the body follows it.
  void UpdateSpring();
  void SetModelPosition(const KC_Vector3f& aPosition);
  void SetModelOrientation(float aHeading, float aPitch, float aBank);

  // The physics representation of the unit's visual representation, given
  // by whoever builds it; null without one.
  void SetPhysRep(SYP_PhysRep* aPhysRep) { myPhysRep = aPhysRep; }
  SYP_PhysRep* GetPhysRep() const { return myPhysRep; }

  int GetSpringVehicleId() const { return mySpringVehicleId; }
  // For a vehicle made elsewhere (the mover removes it when deleted).
  void SetSpringVehicleId(int anId) { mySpringVehicleId = anId; }
  float GetSpeed() const { return mySpeed; }
  float GetDistance() const { return myDistance; }
  float GetLastHeading() const { return myLastHeading; }
  const KC_Vector3f& GetLastPosition() const { return myLastPosition; }
  const KC_Vector3f& GetDimensions() const { return myDimensions; }
  float GetSpare(int anIndex) const { return mySpare[anIndex]; }

  // The body matrix of the last spring step and whether it was a reset.
  const KC_Matrix44& GetLastSpringMatrix() const { return myLastSpringMatrix; }
  bool GetLastSpringWasReset() const { return myLastSpringResetFlag; }

  // The rotation of heading, pitch and bank (radians) with a translation.
  static KC_Matrix44 BuildTransform(float aHeading, float aPitch, float aBank, const KC_Vector3f& aPosition);
  // The acceleration of a spring step: a longer one than 3 is cut to 3.
  static KC_Vector3f LimitAcceleration(const KC_Vector3f& anAcceleration);
  // Whether a horizontal move is too long to simulate (more than 8 units).
  static bool IsTeleport(const KC_Vector3f& aMove) { return aMove.x * aMove.x + aMove.z * aMove.z > 64.0f; }
  // The maker of script movers ("PythonMover"): the script layer above
  // installs it (ZAVP_PythonMover::RegisterKind); null until then.
  typedef SYP_Mover* (*ScriptMoverFactory)(SYP_Unit* aUnit, const Zek* aDefinition);
  static ScriptMoverFactory ourScriptMoverFactory;
  // A script mover of aDefinition, or null (logged) without a maker or when
  // the maker fails.
  static SYP_Mover* CreateScriptMover(SYP_Unit* aUnit, const Zek* aDefinition);

  // HUD helpers.
  static float LerpClamped(float anA, float aB, float aT, float aLow, float aHigh);
  static uint32_t PackColour(const KC_Vector3f& aColour);

protected:
  int mySpringVehicleId;
  bool myMovingFlag;
  float mySpare[2];
  float mySpeed;
  float myLastHeading;
  float myDistance;
  KC_Vector3f myLastPosition;
  KC_Vector3f myVelocity;
  KC_Vector3f myReportedVelocity;
  KC_Vector3f myDimensions;
  SYP_PhysRep* myPhysRep;
  KC_Matrix44 myLastSpringMatrix;
  bool myLastSpringResetFlag;
};
