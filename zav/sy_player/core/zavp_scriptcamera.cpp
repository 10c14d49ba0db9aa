#include "zavp_scriptcamera.h"

#include "km_angleutils.h"

#include <cmath>
#include <cstdint>
#include <cstring>

ZAVP_ScriptCamera* ZAVP_ScriptCamera::ourInstance = nullptr;

namespace
{
  float Unset()
  {
    const uint32_t locBits = 0xFFFFFFFFu;
    float locValue;
    memcpy(&locValue, &locBits, sizeof(locValue));
    return locValue;
  }

  ZAVP_ScriptCamera::Target Timed(const KC_Vector3f& aValue, float aTime)
  {
    return ZAVP_ScriptCamera::Target{aValue, aTime < 0.0f ? 0.0f : aTime, true};
  }

  ZAVP_ScriptCamera::Target NoTarget()
  {
    return ZAVP_ScriptCamera::Target{KC_Vector3f(0.0f, 0.0f, 0.0f), 0.0f, false};
  }

  ZAVP_ScriptCamera::UnitTarget NoUnit()
  {
    return ZAVP_ScriptCamera::UnitTarget{-1, KC_Vector3f(0.0f, 0.0f, 0.0f), false};
  }
}

ZAVP_ScriptCamera::CameraType::CameraType()
{
  const float locUnset = Unset();
  const KC_Vector3f locUnsetVector(locUnset, locUnset, locUnset);
  for (int i = 0; i < 5; ++i)
  {
    myMinPosTurbulence[i] = myMaxPosTurbulence[i] = locUnsetVector;
    myMinRotTurbulence[i] = myMaxRotTurbulence[i] = locUnsetVector;
    myMinTurbulenceTime[i] = myMaxTurbulenceTime[i] = locUnset;
  }
  myMaxSpeed = myMaxAcceleration = myAngularElasticity = myAngularDrag = locUnset;
  myPositionalElasticity = myPositionalDrag = myZoomElasticity = myZoomDrag = locUnset;
  myCamOffset = locUnsetVector;
}

ZAVP_ScriptCamera::ZAVP_ScriptCamera()
  : myPosition(0.0f, 0.0f, 0.0f), myRotation(0.0f, 0.0f, 0.0f), myFov(1.0f), myHeldFlag(false),
    myLetterboxAmount(0.0f), myLetterboxAspect(DEFAULT_LETTERBOX_ASPECT), myFovOverrideFlag(false),
    myHasCameraTypeFlag(false), myPositionTarget(NoTarget()), myRotationTarget(NoTarget()), myFovTarget(NoTarget()),
    myBankTarget(NoTarget()), myGoToUnit(NoUnit()), myLookAtUnit(NoUnit()), myVelocityImpulse(0.0f, 0.0f, 0.0f), myVelocityImpulseValue(0.0f),
    myRotationImpulse(0.0f, 0.0f, 0.0f), myRotationImpulseValue(0.0f), myZoomImpulse{0.0f, 0.0f},
    myBankImpulse{0.0f, 0.0f}
{
}

void ZAVP_ScriptCamera::Grab(bool aTakeFlag, bool aFromViewFlag, bool aFirstFlag, bool aSecondFlag)
{
  (void)aFromViewFlag;
  (void)aFirstFlag;
  (void)aSecondFlag;
  if (aTakeFlag)
    myHeldFlag = true;
}

void ZAVP_ScriptCamera::Release()
{
  myHeldFlag = false;
  myPositionTarget = myRotationTarget = myFovTarget = myBankTarget = NoTarget();
  myGoToUnit = myLookAtUnit = NoUnit();
}

void ZAVP_ScriptCamera::Purge()
{
  myPositionTarget = myRotationTarget = myFovTarget = myBankTarget = NoTarget();
  myGoToUnit = myLookAtUnit = NoUnit();
  myVelocityImpulse = myRotationImpulse = KC_Vector3f(0.0f, 0.0f, 0.0f);
  myVelocityImpulseValue = myRotationImpulseValue = 0.0f;
  myZoomImpulse[0] = myZoomImpulse[1] = myBankImpulse[0] = myBankImpulse[1] = 0.0f;
  myFovOverrideFlag = false;
  myHasCameraTypeFlag = false;
  myCameraType = CameraType();
}

void ZAVP_ScriptCamera::SetCameraType(const CameraType& aType)
{
  myCameraType = aType;
  myHasCameraTypeFlag = true;
}

void ZAVP_ScriptCamera::SetFovOverride(bool anOnFlag) { myFovOverrideFlag = anOnFlag; }

void ZAVP_ScriptCamera::GoToPosition(const KC_Vector3f& aPosition, float aTime)
{
  myGoToUnit = NoUnit();
  if (aTime <= 0.0f)
    GoToPositionNow(aPosition);
  else
    myPositionTarget = Timed(aPosition, aTime);
}

void ZAVP_ScriptCamera::GoToPositionNow(const KC_Vector3f& aPosition)
{
  myGoToUnit = NoUnit();
  myPosition = aPosition;
  myPositionTarget = NoTarget();
}

void ZAVP_ScriptCamera::LookAtPosition(const KC_Vector3f& aPosition, float aTime)
{
  KC_Vector3f locAngles;
  KM_AngleUtils::PolarAnglesFromVector(locAngles, aPosition - myPosition);
  LookAngle(KC_Vector3f(locAngles.x, locAngles.y, myRotation.z), aTime);
}

void ZAVP_ScriptCamera::LookAtPositionNow(const KC_Vector3f& aPosition)
{
  LookAtPosition(aPosition, 0.0f);
}

void ZAVP_ScriptCamera::LookAngle(const KC_Vector3f& someAngles, float aTime)
{
  myLookAtUnit = NoUnit();
  if (aTime <= 0.0f)
    LookAngleNow(someAngles);
  else
    myRotationTarget = Timed(someAngles, aTime);
}

void ZAVP_ScriptCamera::LookAngleNow(const KC_Vector3f& someAngles)
{
  myLookAtUnit = NoUnit();
  myRotation = someAngles;
  myRotationTarget = NoTarget();
}

void ZAVP_ScriptCamera::ZoomTo(float aFov, float aTime)
{
  if (aTime <= 0.0f)
    ZoomToNow(aFov);
  else
    myFovTarget = Timed(KC_Vector3f(aFov, 0.0f, 0.0f), aTime);
}

void ZAVP_ScriptCamera::ZoomToNow(float aFov)
{
  myFov = aFov;
  myFovTarget = NoTarget();
}

void ZAVP_ScriptCamera::Bank(float anAngle, float aTime)
{
  if (aTime <= 0.0f)
    BankNow(anAngle);
  else
    myBankTarget = Timed(KC_Vector3f(anAngle, 0.0f, 0.0f), aTime);
}

void ZAVP_ScriptCamera::BankNow(float anAngle)
{
  myRotation.z = anAngle;
  myBankTarget = NoTarget();
}

void ZAVP_ScriptCamera::VelocityImpulse(const KC_Vector3f& aVector, float aValue)
{
  myVelocityImpulse = aVector;
  myVelocityImpulseValue = aValue;
}

void ZAVP_ScriptCamera::ZoomImpulse(float aValue, float aTime)
{
  myZoomImpulse[0] = aValue;
  myZoomImpulse[1] = aTime;
}

void ZAVP_ScriptCamera::RotationImpulse(const KC_Vector3f& aVector, float aValue)
{
  myRotationImpulse = aVector;
  myRotationImpulseValue = aValue;
}

void ZAVP_ScriptCamera::BankImpulse(float aValue, float aTime)
{
  myBankImpulse[0] = aValue;
  myBankImpulse[1] = aTime;
}

void ZAVP_ScriptCamera::GoToUnit(int aUnitId, const KC_Vector3f& anOffset, bool aNowFlag)
{
  myGoToUnit = UnitTarget{aUnitId, anOffset, aNowFlag};
  myPositionTarget = NoTarget();
}

void ZAVP_ScriptCamera::LookAtUnit(int aUnitId, const KC_Vector3f& anOffset, bool aNowFlag)
{
  myLookAtUnit = UnitTarget{aUnitId, anOffset, aNowFlag};
  myRotationTarget = NoTarget();
}
