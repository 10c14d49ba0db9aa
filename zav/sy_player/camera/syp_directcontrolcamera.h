// Camera 1: the view while the player steers one unit himself. An RTS camera
// that follows the unit with the unit's direct-fire settings, turns with the
// mouse and the move keys instead of moving, zooms in steps between a
// zoomed-out and a zoomed-in field of view, and draws the crosshair, the aim
// marker and the fill arc over the view.
#pragma once

#include "kc_vector3f.h"
#include "syp_zavcamera.h"

class SYP_DirectControlCamera : public SYP_ZavCamera
{
public:
  enum
  {
    MODE_KEY_LOOK = 0,
    MODE_MOUSE_LOOK = 1,
    MODE_KEY_MOUSE_LOOK = 2,
    NUM_MODES = 3,
    DEFAULT_ZOOM_STEPS = 3,
  };
  // The cursor shapes of the four turns.
  enum
  {
    CURSOR_CAM_LEFT = 14,
    CURSOR_CAM_RIGHT = 15,
    CURSOR_CAM_FORWARD = 16,
    CURSOR_CAM_BACKWARD = 17,
  };
  // The mouse counts as moved beyond this much of the screen in a frame.
  static constexpr float MOUSE_MOVE_THRESHOLD = 0.01f;

  // Null (the camera deleted) when the mode is not 0 to 2.
  static SYP_DirectControlCamera* Create(SYCO_ControllerOptions& someControllerOptions,
                                         SYCO_GameOptions& someGameOptions, SYP_CameraManager* aManager,
                                         SYP_Cursor* aCursor, SYP_UnitContainer* someUnits, const float aBoundsMin[2],
                                         const float aBoundsMax[2], const Zek* aKeyLook, const Zek* aMouseLook,
                                         const Zek* aKeyMouseLook, int aMode);
  // For the camera manager: the three records of the cameras' record,
  // mode 2.
  static SYP_ZavCamera* CreateForManager(SYCO_ControllerOptions& someControllerOptions,
                                         SYCO_GameOptions& someGameOptions, SYP_CameraManager* aManager,
                                         SYP_Cursor* aCursor, const float aBoundsMin[2], const float aBoundsMax[2],
                                         const Zek* aRecord);

  SYP_DirectControlCamera(SYCO_ControllerOptions& someControllerOptions, SYCO_GameOptions& someGameOptions,
                          SYP_CameraManager* aManager, SYP_Cursor* aCursor, SYP_UnitContainer* someUnits,
                          const float aBoundsMin[2], const float aBoundsMax[2], const Zek* aKeyLook,
                          const Zek* aMouseLook, const Zek* aKeyMouseLook);

  static const char* GetClassName() { return "SYP_DirectControlCamera"; }

  bool SetMode(int aMode);
  int GetMode() const { return myMode; }
  void Input(int anIgnored) override;
  void FollowUnit(int aUnitIndex) override;
  void OnActivate() override;
  void OnDeactivate() override;
  void Render() override;

  // Written by the in-world UI each frame.
  void SetAim(const KC_Vector3f& anOrigin, const KC_Vector3f& aPoint, float aFillFraction);
  // The two aim points alone; the target-health display stays as it is.
  void SetAimPoints(const KC_Vector3f& anOrigin, const KC_Vector3f& aPoint);
  // The target-health display: the fraction is kept, the display switched
  // on when it is above 0; clearing empties and switches it off.
  void SetTargetHealth(float aFraction);
  void ClearTargetHealth();
  float GetTargetHealth() const { return myFillFraction; }
  bool IsTargetHealthShown() const { return myAimMarkerFlag; }

  int GetZoomStep() const { return myZoomStep; }
  int GetZoomSteps() const { return myZoomSteps; }
  // step / steps.
  float GetZoomFraction() const;
  float GetRotationSpeed() const { return myRotationSpeed; }
  bool WasMouseMoved() const { return myMouseMovedFlag; }
  float GetStepFov(bool aLastStepFlag) const { return aLastStepFlag ? myLastStepFov : myFirstStepFov; }

  float myHighMouseSensitivity, myLowMouseSensitivity;
  float myHighKeySensitivity, myLowKeySensitivity;
  float myHighAccelerationRotationTime, myLowAccelerationRotationTime;
  float myHighDecayRotationTime, myLowDecayRotationTime;

private:
  float Lerp(float aLow, float aHigh) const { return aLow + GetZoomFraction() * (aHigh - aLow); }
  void MouseRotation(bool anAppliesFlag);
  void KeyRotation();

  const Zek* myRecords[NUM_MODES];
  int myMode;
  bool myTurnLeftFlag, myTurnRightFlag, myTiltUpFlag, myTiltDownFlag;
  bool myMouseMovedFlag;
  int myZoomStep;
  int myZoomSteps;
  float myFirstStepFov, myLastStepFov;
  float myRotationSpeed;
  float myHighestRotationSpeed;
  float myFirstStepLerpSpeed, myLastStepLerpSpeed;
  int myFollowedUnitIndex;
  float mySavedFov, mySavedFirstStepFov, mySavedLastStepFov;
  bool myMouseAnchoredFlag;
  float myMouseAnchor[2];
  KC_Vector3f myAimOrigin;
  KC_Vector3f myAimPoint;
  float myFillFraction;
  bool myAimMarkerFlag;
  float myAimScreen[2];
};
