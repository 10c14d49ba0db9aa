// A unit that a player can steer and aim himself: the camera the
// direct-control view uses, its settings, and the accuracy penalty that
// quick shots build up and time cools down.
#pragma once

#include "syp_unitparasite.h"

class Zek;

class ZAVP_DirectFireModeParasite : public SYP_UnitParasite
{
public:
  enum CameraType
  {
    CAMERA_A = 0,
    CAMERA_B,
    CAMERA_C,
  };
  struct AccuracyModel
  {
    float myMinPenalty = 0.0f;
    float myMaxPenalty = 15.0f;
    float myPenaltyRate = 5.0f;
    float myPenaltyCooldownRate = 10.0f;
  };
  struct CameraSettings
  {
    float myZoomedInAccelerationTime = 0.0f;
    float myZoomedOutAccelerationTime = 0.0f;
    float myZoomedInDecayTime = 0.0f;
    float myZoomedOutDecayTime = 0.0f;
    float myCameraAngle = 0.0f;
    float myCameraDistance = 0.0f;
    float myCameraAngleModifier = 0.0f;
    float myZoomedInRotationSpeed = 0.0f;
    float myZoomedOutRotationSpeed = 0.0f;
    float myZoomedInLerpSpeed = 0.0f;
    float myZoomedOutLerpSpeed = 0.0f;
    float myMinimumSurfaceClearance = 0.0f;
    float myZoomedInFov = 0.0f;
    float myZoomedOutFov = 0.0f;
    float myFovLerpSpeed = 0.0f;
    int myZoomSteps = 0;
    float myPitchDownLimit = 0.0f;
    float myPitchUpLimit = 0.0f;
    float myZoomedInMouseSensitivity = 0.0f;
    float myZoomedOutMouseSensitivity = 0.0f;
    float myZoomedInKeySensitivity = 0.0f;
    float myZoomedOutKeySensitivity = 0.0f;
  };

  // Null without a definition.
  static ZAVP_DirectFireModeParasite* Create(SYP_Unit* aHost, const Zek* aDefinition);

  // The penalty cools down over the frame's game time.
  bool Update() override;
  // One shot's penalty, up to the maximum.
  void AddShotPenalty();

  float GetCurrentPenalty() const { return myCurrentPenalty; }
  int GetCameraType() const { return myCameraType; }
  const AccuracyModel& GetAccuracyModel() const { return myAccuracyModel; }
  const CameraSettings& GetCameraSettings() const { return myCameraSettings; }
  // -1 while no player steers the unit.
  int GetControllingPlayerSlot() const { return myControllingPlayerSlot; }
  void SetControllingPlayerSlot(int aSlot) { myControllingPlayerSlot = aSlot; }

private:
  explicit ZAVP_DirectFireModeParasite(SYP_Unit* aHost) : SYP_UnitParasite(aHost) {}
  void Init(const Zek* aDefinition);

  int myControllingPlayerSlot = -1;
  int myCameraType = CAMERA_A;
  AccuracyModel myAccuracyModel;
  CameraSettings myCameraSettings;
  float myCurrentPenalty = 0.0f;
};
