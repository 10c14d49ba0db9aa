// The player's strategy camera: it hovers over the map at a height above the
// ground, looks down at a pitch, turns about the vertical axis and glides
// toward a target position and orientation, kept out of the terrain and the
// map edges, avoiding or fading buildings. The user steers it (Input), scripts
// move it (MoveTo, splines, shake) and the mega-map overlay lifts it over the
// whole map. The camera manager owns it and updates it once a frame.
#pragma once

#include "kc_growingarray.h"
#include "kc_staticstring.h"
#include "kc_vector3f.h"
#include "syco_persistent.h"

#include <cstdint>

class KR_Camera;
class SYCO_ControllerOptions;
class SYCO_GameOptions;
class SYCO_Map;
class SYP_Building;
class SYP_CameraManager;
class SYP_Cursor;
class SYP_Unit;
class SYP_UnitContainer;
class ZAVO_SplinePath;
class Zek;

class SYP_ZavCamera : public SYCO_Persistent<SYP_ZavCamera>
{
public:
  enum
  {
    COLLISION_NONE = 0,
    COLLISION_BUILDINGS = 1,
    COLLISION_FADE = 2,
  };
  enum
  {
    MOVE_TO_POSITION = 4,
    MOVE_TO_UNIT = 5,
  };
  enum
  {
    SPLINE_POSITION_AND_ANGLES = 0,
    SPLINE_POSITION = 1,
    SPLINE_ANGLES = 2,
    SPLINE_LOOK_AT = 3,
    NUM_SPLINE_SLOTS = 4,
  };
  // Cursor shapes the screen edges ask for.
  enum
  {
    CURSOR_CAM_ROTATE_LEFT = 18,
    CURSOR_CAM_ROTATE_RIGHT = 19,
    CURSOR_CAM_ROTATE_UP = 20,
    CURSOR_CAM_ROTATE_DOWN = 21,
  };
  // "NUMPADDOT" of the first keyboard.
  static constexpr int FULL_SPEED_KEY = 83;
  static constexpr float QUICK_CLICK_SECONDS = 0.25f;
  static constexpr float MAP_SIZE = 1536.0f;

  // The focus orbit used when turning by the edges or keys, or by mouse look.
  struct FocusOrbit
  {
    bool myFocusEnable;
    float myFocusMinDist;
    float myFocusMaxDist;
    float myFocusDistScale;
  };

  // What the camera reads of the cursor this frame: the position in screen
  // fractions, its movement, the left button held, the right button held and
  // released this frame.
  struct CursorState
  {
    float myX, myY;
    float myDeltaX, myDeltaY;
    bool myLeftHeld;
    bool myRightHeld;
    bool myRightReleased;
  };

  // The layers above and beside the camera, filled in by whoever runs the
  // client (the cursor, the player, the 3D world); a missing hook answers
  // "nothing": no cursor movement, no flight, no movie. The HUD's states come
  // from ZAVP_Root::ourUIHandler.
  struct Hooks
  {
    bool (*myGetCursorState)(const SYP_Cursor* aCursor, CursorState& anOut);
    void (*mySetCursorPosition)(SYP_Cursor* aCursor, float anX, float aY);
    void (*mySetSystemCursorVisible)(SYP_Cursor* aCursor, bool aVisibleFlag);
    void (*mySetCursorShape)(SYP_Cursor* aCursor, int aShape, bool aTintedFlag, int anOverrideIndex);
    // The player's camera flight in look-at mode: its end position.
    bool (*myGetCameraGlideTarget)(KC_Vector3f& anOut);
    // The 3D layer plays a scripted movie (fading is off meanwhile).
    bool (*myIsPlayingMovie)();
    // The player's camera sweep script runs (no map-border warning).
    bool (*myIsCameraSweepRunning)();
    // The frame's result for the game interface: position, (pitch,
    // heading), height above the ground.
    void (*myReportCamera)(const KC_Vector3f& aPosition, const float someAngles[2], float aHeight);
  };
  static Hooks ourHooks;

  // The renderer camera the camera writes (null: the 3D world's main view).
  static void SetRenderCamera(KR_Camera* aCamera) { ourRenderCamera = aCamera; }
  static KR_Camera* GetRenderCamera();
  // The map the camera stands on (null: the process-wide map).
  static const SYCO_Map* ourMap;
  static const SYCO_Map* GetMap();
  // Writes a placement into a renderer camera's matrix (rows right, up,
  // forward, position).
  static void WriteRenderCamera(KR_Camera& aCamera, const KC_Vector3f& aPosition, float aPitch, float aHeading,
                                float aBank);

  // Null (the camera deleted) when the configuration fails.
  static SYP_ZavCamera* Create(SYCO_ControllerOptions& someControllerOptions, SYCO_GameOptions& someGameOptions,
                               SYP_CameraManager* aManager, SYP_Cursor* aCursor, SYP_UnitContainer* someUnits,
                               const float aBoundsMin[2], const float aBoundsMax[2], const Zek* aRecord);

  SYP_ZavCamera(SYCO_ControllerOptions& someControllerOptions, SYCO_GameOptions& someGameOptions,
                SYP_CameraManager* aManager, SYP_Cursor* aCursor, SYP_UnitContainer* someUnits,
                const float aBoundsMin[2], const float aBoundsMax[2]);
  ~SYP_ZavCamera() override;
  SYP_ZavCamera(const SYP_ZavCamera&) = delete;
  SYP_ZavCamera& operator=(const SYP_ZavCamera&) = delete;

  static const char* GetClassName() { return "SYP_ZavCamera"; }

  // ---- Overridable steps --------------------------------------------------------------------
  virtual void SetPosition(const KC_Vector3f& aPosition, bool aKeepHeightFlag, bool aTargetOnlyFlag,
                           bool anIgnoreLimitsFlag);
  virtual void Input(int anIgnored);
  virtual void FollowUnit(int aUnitIndex);
  virtual void OnActivate() {}
  virtual void OnDeactivate() {}
  virtual void Render() {}
  virtual void UpdatePosition();
  virtual bool ReadConfig(const Zek* aRecord);
  // aOffset in the camera's heading frame.
  virtual void Move(const KC_Vector3f& anOffset);

  // ---- Configuration and frame --------------------------------------------------------------
  void RegisterConsoleVariables(const char* aPrefix);
  void UnregisterConsoleVariables();
  void Update();
  // (pitch, heading); returns the current angles.
  const float* SetOrientation(const float someAngles[2]);
  void SetPositionAndAngles(const KC_Vector3f& aPosition, const float someAngles[2]);
  void SetCollisionMode(int aMode);
  int GetCollisionMode() const { return myCollisionMode; }
  void ClampToBounds();
  void ClampAboveTerrain(KC_Vector3f& aPosition) const;
  void ApplyToRenderCamera();
  void LerpAngles(const float someTargets[2], float someCurrent[2], float aSpeed) const;
  static float LerpAngle(float anA, float aB, float aFraction);
  static float WrapAngle(float anAngle);
  // Into [-pi, pi] by whole turns (0 for a value that is not finite).
  static float WrapHeading(float anAngle);
  // The widened field of view of an aspect above 4/3 (aScale 0.9 with
  // "widescreenscale", else 1).
  static float WidenFov(float aFovDegrees, float anAspect, float aScale);

  // ---- Input and movement -------------------------------------------------------------------
  void MoveForward(float aFactor);
  void MoveBackward(float aFactor);
  void MoveLeft(float aFactor);
  void MoveRight(float aFactor);
  void RotateLeft(float aFactor);
  void RotateRight(float aFactor);
  void PitchUp(float aFactor);
  void PitchDown(float aFactor);
  void ZoomIn(float aFactor);
  void ZoomOut(float aFactor);
  void Zoom(float anAmount, float aDirection);
  float GetZoomSpeed(float aHeight) const;
  float GetMoveSpeed();
  KC_Vector3f Orbit(float anOldPitch, float anOldHeading, float aNewPitch, float aNewHeading,
                    const KC_Vector3f& aPosition, const FocusOrbit& someSettings) const;
  void FocusOnPoint(const KC_Vector3f& aPoint);
  // The speed multiplier of a game-options index 0..9.
  static float GetSpeedMultiplier(unsigned int anIndex);
  static bool ourFullSpeedFlag;
  // The frame (frame counter + 1) in which the full-speed key last toggled.
  static uint32_t ourFullSpeedFrame;

  // ---- Scripted control ---------------------------------------------------------------------
  void StopFollowing() { myFollowedUnit = -1; }
  int GetFollowedUnit() const { return myFollowedUnit; }
  // False (nothing changed) for a position or angles that are not finite.
  bool MoveTo(float aDuration, const KC_Vector3f& aPosition, const float someAngles[2]);
  bool MoveToUnit(float aDuration, int aUnitIndex, const KC_Vector3f& aPosition, const float someAngles[2]);
  bool IsMoveFinished() const;
  void StoreHome();
  void ReturnHome();
  void LookAt(const KC_Vector3f& aPoint);
  void LookAtFrom(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, bool anIgnoreLimitsFlag);
  void LookAtKeepHeading(const KC_Vector3f& aPoint);
  void LookAtFromMapEdge(const KC_Vector3f& aPoint);
  void OrbitPointLeft(const KC_Vector3f& aPivot);
  void OrbitPointRight(const KC_Vector3f& aPivot);
  bool Shake(float aMagnitude, float aDuration);
  bool IsShaking() const { return myShakeFlag; }
  bool SplineFromFile(const char* aPath, int aType, float aDuration, float aFov, const KC_Vector3f& anOffset,
                      const KC_Vector3f& aDirection);
  bool IsSplineActive(int aSlot) const;
  // False when every slot is empty.
  bool UpdateSplines();
  void UpdateScriptedMove();
  bool SetMegaMapMode(bool anOnFlag, float aDuration);
  bool IsMegaMapMode() const { return myMegaMapFlag; }
  void UpdateMegaMapSway();
  void SetMegaMapReturnPosition(const KC_Vector3f& aPosition) { myMegaMapReturnPosition = aPosition; }
  const KC_Vector3f& GetMegaMapEntryPosition() const { return myMegaMapEntryPosition; }
  const float* GetMegaMapEntryAngles() const { return myMegaMapEntryAngles; }
  float GetSavedFov() const { return myMegaMapSavedTargetFov; }
  // Set while the HUD is in cutscene mode: SetPosition keeps heights above
  // the maximum.
  void SetHeightUnlimited(bool anOnFlag) { myHeightUnlimitedFlag = anOnFlag; }
  bool IsHeightUnlimited() const { return myHeightUnlimitedFlag; }

  // ---- Accessors ----------------------------------------------------------------------------
  const KC_Vector3f* GetPosition() const { return &myPosition; }
  const KC_Vector3f& GetTargetPosition() const { return myTargetPosition; }
  // The target (pitch, heading).
  const float* GetOrientation() const { return myTargetAngles; }
  const float* GetCurrentAngles() const { return myAngles; }
  float GetPositionY() const { return myPosition.y; }
  float GetFov() const { return myFov; }
  float GetTargetFov() const { return myTargetFov; }
  float GetHeightAboveGround() const { return myHeightAboveGround; }
  float GetBank() const { return myBank; }
  void SetBank(float aBank) { myBank = aBank; }
  float GetCurrentMoveSpeed() const { return myMoveSpeed; }
  float GetMaxHeight() const { return myMaxHeight; }
  float GetMinimumClearance() const { return myMinimumSurfaceClearance; }
  // The camera ground height under a camera at (x, y, z) (the map's camera
  // height), 0 without a map.
  float GetGroundY(float anX, float aZ, float aCameraY) const;
  float GetGroundY(const KC_Vector3f& aPosition) const;
  // 0 at the minimum clearance, 1 at the maximum height.
  float GetRelativeHeight(float aHeight) const;
  void GetBounds(float aMin[2], float aMax[2]) const;
  // The alpha of a building whose nearest hit lies aDistance from the
  // camera; -1 when it stays opaque.
  int GetFadeAlpha(float aDistance) const;
  float GetTurnSpeed() const { return myTurnSpeed; }
  float GetTiltSpeed() const { return myTiltSpeed; }
  const float* GetPitchLimits() const { return myPitchLimits; }
  int GetNumFadedBuildings() const { return myFadedBuildings.Count(); }
  // The camera manager's current camera (this one without a manager).
  SYP_ZavCamera* GetManagerCurrentCamera();

  // ---- Configuration (the camera's Zek record and its console variables) --------------------
  float myLowMoveSpeed, myHighMoveSpeed;
  float myLowRotateSpeedX, myLowRotateSpeedY, myHighRotateSpeedX, myHighRotateSpeedY;
  float myLowFov, myHighFov;
  float myLowPitchDownLimit, myLowPitchUpLimit, myHighPitchDownLimit, myHighPitchUpLimit;
  float myLowMoveAccelerationSpeed, myLowMoveDecaySpeed, myHighMoveAccelerationSpeed, myHighMoveDecaySpeed;
  float myRotationAccelerationSpeed, myRotationDecaySpeed;
  float myHeightSpeed;
  float myPositionLerpSpeed, myOrientationLerpSpeed;
  float myMinimumSurfaceClearance;
  float myFollowCameraMinimumDistanceToUnit, myFollowCameraAngleAboveUnit, myFollowCameraCameraAngleModifier;
  float myFloatingLimit;
  float myFovLerpSpeed;
  float myHeightInterpolationMiddleModifier;
  FocusOrbit myFocusOrbitNudgeConfig;
  FocusOrbit myFocusOrbitMLookConfig;
  float myMegaMapMinimumSurfaceClearance, myMegaMapMaximumHeight, myMegaMapFov, myMegaMapLowMoveSpeed,
    myMegaMapHighMoveSpeed;
  float myMaxHeight;
  float myBoundsMin[2];
  float myBoundsMax[2];
  float myCollisionFadeStartDistance, myCollisionFadeMaxDistance, myCollisionFadeMaxLevel;
  float myCollisionBlobRadius, myCollisionFallSpeed;

protected:
  struct SplineSlot
  {
    ZAVO_SplinePath* myPath;
    float myStartTime;
    float myDuration;
  };

  float GetRealFrameTime() const;
  float GetGameFrameTime() const;
  float GetNow() const;
  void UpdateSpeeds(float aRelativeHeight);
  void UpdateCollision();
  void UpdateFollow();
  SYP_Unit* FindUnit(int anIndex) const;
  // Stands back from the point along aForward and looks at it.
  void LookAtAlong(const KC_Vector3f& aPoint, const KC_Vector3f& aForward);
  void OrbitPoint(const KC_Vector3f& aPivot, float anAngle);
  KC_Vector3f GetSplinePoint(int aSlot, float anElapsed) const;
  void RestoreFadedBuildings();
  void GatherNearBuildings(float aRadius);
  // Mouse look; false when the frame's input ends there.
  bool MouseLookInput(const CursorState& aCursor);
  void EdgeInput(const CursorState& aCursor);
  void SetCursorPosition(float anX, float aY);
  void SetCursorShape(int aShape);
  void SaveLimits();
  void SwapMegaMapLimits(bool anEnterFlag);
  template <class F>
  void ForEachConsoleVariable(F aVisit);

  SYCO_ControllerOptions& myControllerOptions;
  SYCO_GameOptions& myGameOptions;
  SYP_CameraManager* myManager;
  SYP_Cursor* myCursor;
  SYP_UnitContainer* myUnits;

  KC_Vector3f myPosition;
  KC_Vector3f myTargetPosition;
  float myAngles[2];
  float myTargetAngles[2];
  float myBank;
  float myHeightAboveGround;
  // The renderer camera's height above the ground at the start of the frame.
  float myRenderHeight;
  float myHeightBeforeCollision;
  float myMoveSpeed;
  float myTurnSpeed, myTiltSpeed;
  float myFov, myTargetFov;
  float myPitchLimits[2];
  float myMoveAcceleration, myMoveDecay;
  float myMoveRamp, myRotationRamp;
  int myFollowedUnit;
  KC_Vector3f myFollowReference;
  int myCollisionMode;
  KC_GrowingArray<SYP_Building*> myNearBuildings;
  KC_GrowingArray<SYP_Building*> myFadedBuildings;
  bool myHeightChangedFlag;

  bool myMouseLookFlag;
  float mySavedCursor[2];
  float myQuickClickTimer;
  float myPanHeight;

  int myMoveKind;
  KC_Vector3f myMoveStart;
  KC_Vector3f myMoveTarget;
  float myMoveStartAngles[2];
  float myMoveTargetAngles[2];
  float myMoveStartTime, myMoveEndTime;
  int myMoveUnit;
  KC_Vector3f myHomePosition;
  float myHomeAngles[2];
  bool myShakeFlag;
  float myShakeMagnitude, myShakeEndTime;
  SplineSlot mySplines[NUM_SPLINE_SLOTS];
  KC_Vector3f mySplineOffset[NUM_SPLINE_SLOTS];
  KC_Vector3f mySplineDirection[NUM_SPLINE_SLOTS];
  float mySplineSavedFov;

  bool myMegaMapFlag;
  KC_Vector3f myMegaMapEntryPosition;
  float myMegaMapEntryAngles[2];
  KC_Vector3f myMegaMapReturnPosition;
  float myMegaMapSavedHeight;
  float myMegaMapSavedFov, myMegaMapSavedTargetFov;
  // Saved on entry: the four pitch limits, four rotate speeds, two move
  // speeds, clearance, maximum height, two fields of view.
  float myMegaMapSaved[14];
  KC_Vector3f myMegaMapPosition;
  float myMegaMapAngles[2];
  bool myHeightUnlimitedFlag;
  bool myConsoleRegisteredFlag;
  KC_StaticString<64> myConsolePrefix;

  static KR_Camera* ourRenderCamera;
  // The mega-map's smoothed cursor position.
  static float ourMegaMapSway[2];
};

SYCO_DECLARE_PERSISTENT(SYP_ZavCamera)
