// The client's script camera: the camera a map's client script drives
// (cutscenes, fly-throughs). It holds where the camera is and where the
// script sent it; the client's camera manager moves it towards its targets
// each frame and hands the view over while it is held.
#pragma once

#include "kc_vector3f.h"

class ZAVP_ScriptCamera
{
public:
  // The five-stage turbulence, speeds, springs and offset a script's camera
  // type sets (all NaN until set).
  struct CameraType
  {
    KC_Vector3f myMinPosTurbulence[5];
    KC_Vector3f myMaxPosTurbulence[5];
    KC_Vector3f myMinRotTurbulence[5];
    KC_Vector3f myMaxRotTurbulence[5];
    float myMinTurbulenceTime[5];
    float myMaxTurbulenceTime[5];
    float myMaxSpeed;
    float myMaxAcceleration;
    float myAngularElasticity;
    float myAngularDrag;
    float myPositionalElasticity;
    float myPositionalDrag;
    float myZoomElasticity;
    float myZoomDrag;
    KC_Vector3f myCamOffset;

    CameraType();
  };

  // A target the camera moves to over a time (0: reached at once).
  struct Target
  {
    KC_Vector3f myValue;
    float myTime;
    bool myActiveFlag;
  };

  // A unit the camera follows or turns towards, with an offset from it; the
  // camera manager reads the unit's position each frame. -1: none.
  struct UnitTarget
  {
    int myUnitId;
    KC_Vector3f myOffset;
    bool myNowFlag;
  };

  static constexpr float DEFAULT_LETTERBOX_ASPECT = 1.7777778f;

  ZAVP_ScriptCamera();
  static ZAVP_ScriptCamera* GetInstance() { return ourInstance; }
  // The client start-up makes the one script camera.
  static void SetInstance(ZAVP_ScriptCamera* aCamera) { ourInstance = aCamera; }

  // Takes the view (aTakeFlag), starting from the current view when asked.
  void Grab(bool aTakeFlag, bool aFromViewFlag, bool aFirstFlag, bool aSecondFlag);
  void Release();
  // Forgets targets, impulses, the camera type and the overrides.
  void Purge();
  void SetCameraType(const CameraType& aType);
  void SetFovOverride(bool anOnFlag);
  void GoToPosition(const KC_Vector3f& aPosition, float aTime);
  void GoToPositionNow(const KC_Vector3f& aPosition);
  void LookAtPosition(const KC_Vector3f& aPosition, float aTime);
  void LookAtPositionNow(const KC_Vector3f& aPosition);
  // Angles are (pitch, heading, bank).
  void LookAngle(const KC_Vector3f& someAngles, float aTime);
  void LookAngleNow(const KC_Vector3f& someAngles);
  void ZoomTo(float aFov, float aTime);
  void ZoomToNow(float aFov);
  void Bank(float anAngle, float aTime);
  void BankNow(float anAngle);
  void VelocityImpulse(const KC_Vector3f& aVector, float aValue);
  void ZoomImpulse(float aValue, float aTime);
  void RotationImpulse(const KC_Vector3f& aVector, float aValue);
  void BankImpulse(float aValue, float aTime);
  // Following a unit replaces a position target, and the other way round.
  void GoToUnit(int aUnitId, const KC_Vector3f& anOffset, bool aNowFlag);
  void LookAtUnit(int aUnitId, const KC_Vector3f& anOffset, bool aNowFlag);

  const KC_Vector3f& GetPosition() const { return myPosition; }
  const KC_Vector3f& GetRotation() const { return myRotation; }
  float GetFov() const { return myFov; }
  bool IsHeld() const { return myHeldFlag; }

  KC_Vector3f myPosition;
  // (pitch, heading, bank).
  KC_Vector3f myRotation;
  float myFov;
  bool myHeldFlag;
  float myLetterboxAmount;
  float myLetterboxAspect;
  bool myFovOverrideFlag;
  bool myHasCameraTypeFlag;
  CameraType myCameraType;
  Target myPositionTarget;
  Target myRotationTarget;
  Target myFovTarget;
  Target myBankTarget;
  UnitTarget myGoToUnit;
  UnitTarget myLookAtUnit;
  // The last impulses as the script gave them, for the camera manager to
  // apply: (vector, value) and (value, time).
  KC_Vector3f myVelocityImpulse;
  float myVelocityImpulseValue;
  KC_Vector3f myRotationImpulse;
  float myRotationImpulseValue;
  float myZoomImpulse[2];
  float myBankImpulse[2];

private:
  static ZAVP_ScriptCamera* ourInstance;
};
