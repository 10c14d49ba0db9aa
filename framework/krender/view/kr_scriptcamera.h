// A camera controller for scripted camera work: the position moves towards a
// goal within a speed and acceleration limit, the look angles, field of view
// and bank follow damped springs, timed impulses and random turbulence add
// motion, and each frame the result is written into a KR_Camera.
#pragma once

#include "kc_growingarray.h"
#include "kc_vector3f.h"

class KR_Camera;

class KR_ScriptCamera
{
public:
  enum { TURBULENCE_CHANNELS = 5, MAX_SLICES = 4096 };
  // Frames are stepped in slices of at most this many seconds.
  static constexpr float SLICE_SECONDS = 0.05f;

  struct Settings
  {
    KC_Vector3f myMinPosTurbulence[TURBULENCE_CHANNELS];
    KC_Vector3f myMaxPosTurbulence[TURBULENCE_CHANNELS];
    KC_Vector3f myMinRotTurbulence[TURBULENCE_CHANNELS];
    KC_Vector3f myMaxRotTurbulence[TURBULENCE_CHANNELS];
    float myMinTurbulenceTime[TURBULENCE_CHANNELS];
    float myMaxTurbulenceTime[TURBULENCE_CHANNELS];
    float myMaxSpeed;
    float myMaxAcceleration;
    float myAngularElasticity;
    float myAngularDrag;
    float myPositionalElasticity;
    float myPositionalDrag;
    float myZoomElasticity;
    float myZoomDrag;
    KC_Vector3f myCamOffset;
  };

  struct Impulse
  {
    float myX;
    float myY;
    float myZ;
    float myRemaining;
    float myTotal;
  };

  KR_ScriptCamera();
  virtual ~KR_ScriptCamera();
  KR_ScriptCamera(const KR_ScriptCamera&) = delete;
  KR_ScriptCamera& operator=(const KR_ScriptCamera&) = delete;

  virtual bool Init();
  virtual bool Update();
  virtual void Activate(bool aUseRealTime);
  virtual void Deactivate();
  virtual void Reset();
  virtual void SetSettings(const Settings& someSettings);
  virtual void Goto(float anX, float aY, float aZ);
  virtual void SetPosition(float anX, float aY, float aZ);
  virtual void Lookat(float anX, float aY, float aZ);
  virtual void LookAngle(float aPitch, float aHeading, float aRoll);
  virtual void LookatNow(float anX, float aY, float aZ);
  virtual void LookAngleNow(float aPitch, float aHeading, float aRoll);
  virtual void Fov(float aFov);
  virtual void FovNow(float aFov);
  virtual void Bank(float aBank);
  virtual void BankNow(float aBank);
  virtual void VelocityImpulse(float anX, float aY, float aZ, float aTime);
  virtual void ZoomImpulse(float anAmount, float aTime);
  virtual void RotationImpulse(float anX, float aY, float aZ, float aTime);
  virtual void BankImpulse(float anAmount, float aTime);
  virtual void SetOffset(float anX, float aY, float aZ);
  virtual void SetInvertedLookat(bool anOnFlag);
  virtual void ResetTurbulence();
  virtual void ApplyToCamera(KR_Camera* aCamera);
  virtual void SetFromCamera(const KR_Camera& aCamera);

  // The slices a frame of aFrameTime seconds is stepped in (at most aMax).
  static int SplitFrame(float aFrameTime, float* someSlicesOut, int aMax);
  // aGoal moved by whole turns to within pi of aCurrent.
  static float WrapHeadingGoal(float aGoal, float aCurrent);
  static void Spring(float& aValue, float& aVelocity, float aGoal, float anElasticity, float aDrag, float aStep);
  static void Move(KC_Vector3f& aPosition, KC_Vector3f& aVelocity, const KC_Vector3f& aGoal, float aMaxSpeed,
                   float aMaxAcceleration, float aStep);
  // (sin h cos p, -sin p, cos h cos p).
  static KC_Vector3f Forward(float aPitch, float aHeading);
  // Pitch, heading and roll 0 of a direction; 0, 0, 0 for a zero vector.
  static KC_Vector3f AnglesOf(const KC_Vector3f& aDirection);

  bool myActive;
  Settings mySettings;
  KC_Vector3f myPosition;
  KC_Vector3f myOffset;
  float myPitch;
  float myHeading;
  float myRoll;
  float myBank;
  float myFov;
  KC_Vector3f myVelocity;
  KC_Vector3f myOffsetVelocity;
  float myAngularVelocity[2];
  float myBankVelocity;
  float myFovVelocity;
  KC_Vector3f myGotoTarget;
  KC_Vector3f myLookTarget;
  float myBankTarget;
  float myFovTarget;
  bool myLookMode;
  bool myInvertedLookat;
  bool myUseRealTime;
  bool myOverrideFov;
  KC_Vector3f myPosTurbulence[TURBULENCE_CHANNELS];
  KC_Vector3f myRotTurbulence[TURBULENCE_CHANNELS];
  double myNextTurbulenceTime[TURBULENCE_CHANNELS];
  double myTurbulenceDuration[TURBULENCE_CHANNELS];
  KC_GrowingArray<Impulse> myPositionImpulses;
  KC_GrowingArray<Impulse> myZoomImpulses;
  KC_GrowingArray<Impulse> myRotationImpulses;
  KC_GrowingArray<Impulse> myBankImpulses;

private:
  double GetNow() const;
  float GetElapsed() const;
  void UpdateTurbulence(double aNow);
  // Feeds one slice of every impulse of a list into someVelocities.
  static void ApplyImpulses(KC_GrowingArray<Impulse>& someImpulses, float aSlice, float* someVelocities, int aCount);
  void Step(float aSlice, const KC_Vector3f& aGoalAngles);
};
