/*
 * Turns a camera that follows one unit by mouse or keys, zooms it in fixed steps and draws the
 * crosshair and target marker over the view. SetMode loads the tuning of one of three mode
 * records, and FollowUnit lays the unit's own settings over it, so that order matters. Input then
 * gathers turn and tilt flags, ramps one shared rotation speed up or down and writes the field of
 * view and speeds for the current zoom step into the base camera's members. Render reads the aim
 * data left by the SetAim family and projects it to the screen. OnActivate and OnDeactivate
 * bracket a session by saving and restoring the zoom range.
 */
#include "syp_directcontrolcamera.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kg_guidrawer.h"
#include "syco_controlleroptions.h"
#include "sy3d_world.h"
#include "syp_clientlayer.h"
#include "syp_unit.h"
#include "zavp_directfiremodeparasite.h"
#include "zavp_visualconfig.h"
#include "zek.h"

#include <algorithm>
#include <cmath>

namespace
{
  // Indices into myDownFlags of the controller options.
  enum
  {
    ACTION_MOVE_FORWARD = 0,
    ACTION_MOVE_BACKWARD = 1,
    ACTION_MOVE_LEFT = 2,
    ACTION_MOVE_RIGHT = 3,
    // The RTS camera rises on "up": here it zooms in one step.
    ACTION_ZOOM_OUT = SYCO_ControllerOptions::ACTION_CONTROL_UP,
    ACTION_ZOOM_IN = SYCO_ControllerOptions::ACTION_CONTROL_DOWN,
  };
  // Pi / 180: the units' rotation speeds are given in degrees, the camera's are kept in radians.
  const float locDegreesToRadians = 0.017453292f;
  // The position in this table is the mode number that SetMode uses to pick a record, so the order
  // must follow the modes.
  const char* const locModeRecords[SYP_DirectControlCamera::NUM_MODES] = {
    "myDirectControlCameraKeyLook", "myDirectControlCameraMouseLook", "myDirectControlCameraKeyMouseLook"};

  // The member replaces the setting when it is not 0.
  void locReplace(float& aSetting, float aValue)
  {
    // Zero means "not set", so a unit cannot use it to force a setting to zero.
    if (aValue != 0.0f)
      aSetting = aValue;
  }
}

// The mode stays -1 until SetMode succeeds. The three records are kept as pointers and read again
// whenever the mode is set, so they must outlive the camera.
SYP_DirectControlCamera::SYP_DirectControlCamera(SYCO_ControllerOptions& someControllerOptions,
                                                 SYCO_GameOptions& someGameOptions, SYP_CameraManager* aManager,
                                                 SYP_Cursor* aCursor, SYP_UnitContainer* someUnits,
                                                 const float aBoundsMin[2], const float aBoundsMax[2],
                                                 const Zek* aKeyLook, const Zek* aMouseLook, const Zek* aKeyMouseLook)
  : SYP_ZavCamera(someControllerOptions, someGameOptions, aManager, aCursor, someUnits, aBoundsMin, aBoundsMax),
    myHighMouseSensitivity(0), myLowMouseSensitivity(0), myHighKeySensitivity(0), myLowKeySensitivity(0),
    myHighAccelerationRotationTime(0), myLowAccelerationRotationTime(0), myHighDecayRotationTime(0),
    myLowDecayRotationTime(0), myRecords{aKeyLook, aMouseLook, aKeyMouseLook}, myMode(-1), myTurnLeftFlag(false),
    myTurnRightFlag(false), myTiltUpFlag(false), myTiltDownFlag(false), myMouseMovedFlag(false), myZoomStep(0),
    myZoomSteps(0), myFirstStepFov(0), myLastStepFov(0), myRotationSpeed(0), myHighestRotationSpeed(0),
    myFirstStepLerpSpeed(0), myLastStepLerpSpeed(0), myFollowedUnitIndex(-1), mySavedFov(0), mySavedFirstStepFov(0),
    mySavedLastStepFov(0), myMouseAnchoredFlag(false), myMouseAnchor{0, 0}, myAimOrigin(0, 0, 0), myAimPoint(0, 0, 0),
    myFillFraction(0), myAimMarkerFlag(false), myAimScreen{0.5f, 0.5f}
{
}

// Returns null when aMode is out of range; otherwise the caller gets a camera whose mode is
// already loaded.
SYP_DirectControlCamera* SYP_DirectControlCamera::Create(SYCO_ControllerOptions& someControllerOptions,
                                                         SYCO_GameOptions& someGameOptions,
                                                         SYP_CameraManager* aManager, SYP_Cursor* aCursor,
                                                         SYP_UnitContainer* someUnits, const float aBoundsMin[2],
                                                         const float aBoundsMax[2], const Zek* aKeyLook,
                                                         const Zek* aMouseLook, const Zek* aKeyMouseLook, int aMode)
{
  SYP_DirectControlCamera* locCamera =
    new SYP_DirectControlCamera(someControllerOptions, someGameOptions, aManager, aCursor, someUnits, aBoundsMin,
                                aBoundsMax, aKeyLook, aMouseLook, aKeyMouseLook);
  if (!locCamera->SetMode(aMode))
  {
    delete locCamera;
    return nullptr;
  }
  return locCamera;
}

// Starts without a unit container and in the combined mode; FollowUnit later switches to the mode
// the unit asks for. A missing aRecord gives three null records, for which SetMode reads its own
// values as 0.
SYP_ZavCamera* SYP_DirectControlCamera::CreateForManager(SYCO_ControllerOptions& someControllerOptions,
                                                         SYCO_GameOptions& someGameOptions,
                                                         SYP_CameraManager* aManager, SYP_Cursor* aCursor,
                                                         const float aBoundsMin[2], const float aBoundsMax[2],
                                                         const Zek* aRecord)
{
  const Zek* locRecords[NUM_MODES];
  for (int i = 0; i < NUM_MODES; ++i)
    locRecords[i] = aRecord ? aRecord->GetMember(locModeRecords[i], 2) : nullptr;
  return Create(someControllerOptions, someGameOptions, aManager, aCursor, nullptr, aBoundsMin, aBoundsMax,
                locRecords[0], locRecords[1], locRecords[2], MODE_KEY_MOUSE_LOOK);
}

// Reloads the tuning from the mode's record, which discards everything FollowUnit replaced before.
// A mode out of range is logged and leaves the camera as it was.
bool SYP_DirectControlCamera::SetMode(int aMode)
{
  if (aMode < 0 || aMode >= NUM_MODES)
  {
    KC_ERROR("SYP_DirectControlCamera::SetMode: no mode %d", aMode);
    return false;
  }
  const Zek* locRecord = myRecords[aMode];
  ReadConfig(locRecord);
  // The ends of the zoom range are copied out here because Input overwrites myHighFov and myLowFov
  // with the value of the current step. The last step is the fully zoomed-in one.
  myLastStepFov = myHighFov;
  myFirstStepFov = myLowFov;
  myMode = aMode;
  auto locRead = [locRecord](const char* aName) { return locRecord ? locRecord->GetMemberValueFloat(aName, 2) : 0.0f; };
  myHighMouseSensitivity = locRead("myHighMouseSensitivity");
  myLowMouseSensitivity = locRead("myLowMouseSensitivity");
  myHighKeySensitivity = locRead("myHighKeySensitivity");
  myLowKeySensitivity = locRead("myLowKeySensitivity");
  myHighAccelerationRotationTime = locRead("myHighAccelerationRotationTime");
  myLowAccelerationRotationTime = locRead("myLowAccelerationRotationTime");
  myHighDecayRotationTime = locRead("myHighDecayRotationTime");
  myLowDecayRotationTime = locRead("myLowDecayRotationTime");
  myZoomSteps = locRecord ? locRecord->GetMemberValueInt("myZoomSteps", 2) : 0;
  // Input overwrites myOrientationLerpSpeed too, so its value is kept at both ends of the zoom
  // range; it stays constant over the steps until a unit supplies its own pair.
  myFirstStepLerpSpeed = myLastStepLerpSpeed = myOrientationLerpSpeed;
  return true;
}

// Progress from the first zoom step to the last: step 3 of 4 gives 0.75. Without steps it is 0,
// which also avoids the division by zero.
float SYP_DirectControlCamera::GetZoomFraction() const
{
  return myZoomSteps > 0 ? float(myZoomStep) / float(myZoomSteps) : 0.0f;
}

void SYP_DirectControlCamera::FollowUnit(int aUnitIndex)
{
  SYP_Unit* locUnit = FindUnit(aUnitIndex);
  const ZAVP_DirectFireModeParasite* locData = locUnit ? locUnit->GetDirectFireModeParasite() : nullptr;
  if (locData)
  {
    // Must come before the replacements below, since it rewrites the same members from the mode's
    // record.
    SetMode(locData->GetCameraType());
    myHeightAboveGround = 0.0f;
    const ZAVP_DirectFireModeParasite::CameraSettings& s = locData->GetCameraSettings();
    locReplace(myFollowCameraAngleAboveUnit, s.myCameraAngle);
    locReplace(myFollowCameraCameraAngleModifier, s.myCameraAngleModifier);
    locReplace(myFollowCameraMinimumDistanceToUnit, s.myCameraDistance);
    locReplace(myHighAccelerationRotationTime, s.myZoomedInAccelerationTime);
    locReplace(myLowAccelerationRotationTime, s.myZoomedOutAccelerationTime);
    locReplace(myHighDecayRotationTime, s.myZoomedInDecayTime);
    locReplace(myLowDecayRotationTime, s.myZoomedOutDecayTime);
    // One value serves both axes: 90 degrees per second becomes about 1.571 radians for turning
    // and tilting alike.
    if (s.myZoomedInRotationSpeed != 0.0f)
      myHighRotateSpeedX = myHighRotateSpeedY = s.myZoomedInRotationSpeed * locDegreesToRadians;
    if (s.myZoomedOutRotationSpeed != 0.0f)
      myLowRotateSpeedX = myLowRotateSpeedY = s.myZoomedOutRotationSpeed * locDegreesToRadians;
    locReplace(myLastStepLerpSpeed, s.myZoomedInLerpSpeed);
    locReplace(myFirstStepLerpSpeed, s.myZoomedOutLerpSpeed);
    locReplace(myMinimumSurfaceClearance, s.myMinimumSurfaceClearance);
    myLastStepFov = s.myZoomedInFov != 0.0f ? s.myZoomedInFov : myHighFov;
    myFirstStepFov = s.myZoomedOutFov != 0.0f ? s.myZoomedOutFov : myLowFov;
    locReplace(myFovLerpSpeed, s.myFovLerpSpeed);
    if (s.myPitchDownLimit != 0.0f)
      myLowPitchDownLimit = myHighPitchDownLimit = s.myPitchDownLimit;
    if (s.myPitchUpLimit != 0.0f)
      myLowPitchUpLimit = myHighPitchUpLimit = s.myPitchUpLimit;
    locReplace(myHighMouseSensitivity, s.myZoomedInMouseSensitivity);
    locReplace(myLowMouseSensitivity, s.myZoomedOutMouseSensitivity);
    locReplace(myHighKeySensitivity, s.myZoomedInKeySensitivity);
    locReplace(myLowKeySensitivity, s.myZoomedOutKeySensitivity);
    // Each newly followed unit starts fully zoomed out. A unit that gives no step count gets the
    // default, so zooming still works.
    myZoomStep = 0;
    myZoomSteps = s.myZoomSteps != 0 ? s.myZoomSteps : DEFAULT_ZOOM_STEPS;
    SYP_ZavCamera::FollowUnit(aUnitIndex);
    myFollowedUnitIndex = aUnitIndex;
  }
  // Done even when the unit was not found or has no direct fire data; OnDeactivate shows the
  // pointer again.
  if (ourHooks.mySetSystemCursorVisible)
    ourHooks.mySetSystemCursorVisible(myCursor, false);
}

// Remembers the zoom range so that what FollowUnit puts there during the session does not outlast
// it. The cursor goes to the centre, away from the edges that MouseRotation reads as turn
// requests.
void SYP_DirectControlCamera::OnActivate()
{
  mySavedFov = myFov;
  mySavedFirstStepFov = myFirstStepFov;
  mySavedLastStepFov = myLastStepFov;
  SetCursorPosition(0.5f, 0.5f);
}

// Expects an earlier OnActivate: without one the saved range is still the constructor's zeros.
void SYP_DirectControlCamera::OnDeactivate()
{
  myFirstStepFov = mySavedFirstStepFov;
  myLastStepFov = mySavedLastStepFov;
  if (ourHooks.mySetSystemCursorVisible)
    ourHooks.mySetSystemCursorVisible(myCursor, true);
}

void SYP_DirectControlCamera::SetAim(const KC_Vector3f& anOrigin, const KC_Vector3f& aPoint, float aFillFraction)
{
  myAimOrigin = anOrigin;
  myAimPoint = aPoint;
  myFillFraction = aFillFraction;
  // The marker is only switched on here. A fraction of 0 leaves it as it was, and
  // ClearTargetHealth is what takes it away.
  if (aFillFraction > 0.0f)
    myAimMarkerFlag = true;
}

// Moves the aim without touching the health fraction or the marker, so both can be updated at
// different rates.
void SYP_DirectControlCamera::SetAimPoints(const KC_Vector3f& anOrigin, const KC_Vector3f& aPoint)
{
  myAimOrigin = anOrigin;
  myAimPoint = aPoint;
}

void SYP_DirectControlCamera::SetTargetHealth(float aFraction)
{
  myFillFraction = aFraction;
  if (aFraction > 0.0f)
    myAimMarkerFlag = true;
}

void SYP_DirectControlCamera::ClearTargetHealth()
{
  myFillFraction = 0.0f;
  myAimMarkerFlag = false;
}

// ---- Input ------------------------------------------------------------------------------------------

void SYP_DirectControlCamera::MouseRotation(bool anAppliesFlag)
{
  // Without a hook the cursor counts as resting at the centre, which gives neither movement nor an
  // edge turn.
  CursorState locCursor = {0.5f, 0.5f, 0.0f, 0.0f, false, false, false};
  if (ourHooks.myGetCursorState)
    ourHooks.myGetCursorState(myCursor, locCursor);
  // The first call with the flag only records the anchor, so the view does not jump. Later calls
  // take the offset from it as movement and put the cursor back, so the mouse never runs out of
  // room. With the anchor at 0.50, the cursor at 0.53 and k = 2, the second angle grows by 0.06.
  if (anAppliesFlag)
  {
    float dx = 0.0f, dy = 0.0f;
    if (!myMouseAnchoredFlag)
    {
      myMouseAnchoredFlag = true;
      myMouseAnchor[0] = locCursor.myX;
      myMouseAnchor[1] = locCursor.myY;
    }
    else
    {
      dx = locCursor.myX - myMouseAnchor[0];
      dy = locCursor.myY - myMouseAnchor[1];
      SetCursorPosition(myMouseAnchor[0], myMouseAnchor[1]);
      locCursor.myX = myMouseAnchor[0];
      locCursor.myY = myMouseAnchor[1];
    }
    // Makes Input choose the mouse sensitivities instead of the key ones for its rotation speed.
    if (fabsf(dx) > MOUSE_MOVE_THRESHOLD || fabsf(dy) > MOUSE_MOVE_THRESHOLD)
      myMouseMovedFlag = true;
    const float k = Lerp(myLowMouseSensitivity, myHighMouseSensitivity) * myControllerOptions.myMouselookSensitivity;
    float locAngles[2] = {myTargetAngles[0], myTargetAngles[1]};
    locAngles[1] += k * dx;
    locAngles[0] += myControllerOptions.myInvertMouselookFlag ? -k * dy : k * dy;
    SetOrientation(locAngles);
  }
  else if (myMouseAnchoredFlag)
  {
    // Mouselook has just ended: the cursor returns to where it began, and the next start takes a
    // new anchor.
    SetCursorPosition(myMouseAnchor[0], myMouseAnchor[1]);
    locCursor.myX = myMouseAnchor[0];
    locCursor.myY = myMouseAnchor[1];
    myMouseAnchoredFlag = false;
  }
  // The edge tests see the position after it was put back on the anchor, so a long mouse movement
  // does not also count as pushing against an edge.
  if (locCursor.myX < 0.001f)
    myMouseMovedFlag = myTurnLeftFlag = true;
  if (locCursor.myX > 0.999f)
    myTurnRightFlag = true;
  if (locCursor.myY < 0.001f)
    myTiltUpFlag = true;
  if (locCursor.myY > 0.999f)
    myTiltDownFlag = true;
}

void SYP_DirectControlCamera::KeyRotation()
{
  const SYCO_ControllerOptions& o = myControllerOptions;
  if (o.myDownFlags[ACTION_MOVE_LEFT])
    myTurnLeftFlag = true;
  if (o.myDownFlags[ACTION_MOVE_RIGHT])
    myTurnRightFlag = true;
  if (o.myDownFlags[ACTION_MOVE_FORWARD])
    myTiltUpFlag = true;
  if (o.myDownFlags[ACTION_MOVE_BACKWARD])
    myTiltDownFlag = true;
}

void SYP_DirectControlCamera::Input(int)
{
  // MouseRotation and KeyRotation only ever set these flags, so they must be cleared before each
  // call.
  myTurnLeftFlag = myTurnRightFlag = myTiltUpFlag = myTiltDownFlag = false;
  myMouseMovedFlag = false;
  const SYCO_ControllerOptions& o = myControllerOptions;
  switch (myMode)
  {
  case MODE_KEY_LOOK: MouseRotation(true); break;
  case MODE_MOUSE_LOOK: KeyRotation(); break;
  case MODE_KEY_MOUSE_LOOK:
    MouseRotation(o.myDownFlags[SYCO_ControllerOptions::ACTION_SWITCH_MOUSELOOK] != 0);
    KeyRotation();
    break;
  default: KC_ASSERT_TEXT(false, "SYP_DirectControlCamera::Input : Undefined Mode"); return;
  }

  const float dtr = GetRealFrameTime();
  const bool locAny = myTurnLeftFlag || myTurnRightFlag || myTiltUpFlag || myTiltDownFlag;
  if (locAny)
  {
    const float s = myMouseMovedFlag ? Lerp(myLowMouseSensitivity, myHighMouseSensitivity)
                                     : Lerp(myLowKeySensitivity, myHighKeySensitivity);
    // Uses the turn and tilt speeds that the end of the previous call set for its zoom step,
    // averaged because both axes share one rotation speed.
    const float m = s * (myTurnSpeed + myTiltSpeed) * 0.5f;
    // The peak feeds the decay below, so slowing down from it takes the configured time whatever
    // the current sensitivity is.
    myHighestRotationSpeed = std::max(myHighestRotationSpeed, m);
    const float locTime = std::max(0.1f, Lerp(myLowAccelerationRotationTime, myHighAccelerationRotationTime));
    // Linear ramp, capped at m: with m = 2, a time of 0.5 s and frames of 0.1 s, the speed gains
    // 0.4 a frame and is full after five. The 0.1 s minimum keeps an unset time from dividing by
    // zero.
    myRotationSpeed = std::min(m, myRotationSpeed + m / locTime * dtr);
  }
  else
  {
    const float locTime = std::max(0.1f, Lerp(myLowDecayRotationTime, myHighDecayRotationTime));
    // Falls no lower than 0.1, so the next turn starts from there and not from a standstill.
    myRotationSpeed = std::max(0.1f, myRotationSpeed - dtr * myHighestRotationSpeed / locTime);
  }
  if (myTurnLeftFlag)
  {
    SetCursorShape(CURSOR_CAM_LEFT);
    RotateLeft(myRotationSpeed);
  }
  if (myTurnRightFlag)
  {
    SetCursorShape(CURSOR_CAM_RIGHT);
    RotateRight(myRotationSpeed);
  }
  if (myTiltUpFlag)
  {
    SetCursorShape(CURSOR_CAM_FORWARD);
    PitchUp(myRotationSpeed);
  }
  if (myTiltDownFlag)
  {
    SetCursorShape(CURSOR_CAM_BACKWARD);
    PitchDown(myRotationSpeed);
  }

  // The key that raises the RTS camera zooms in one step.
  const int locRaise = o.myInvertMousezoomFlag ? ACTION_ZOOM_IN : ACTION_ZOOM_OUT;
  const int locLower = o.myInvertMousezoomFlag ? ACTION_ZOOM_OUT : ACTION_ZOOM_IN;
  // One step for each call that finds the flag set, held between 0 and myZoomSteps. Raising wins
  // when both flags are set.
  if (o.myDownFlags[locRaise])
    myZoomStep = std::min(myZoomStep + 1, myZoomSteps);
  else if (o.myDownFlags[locLower])
    myZoomStep = std::max(myZoomStep - 1, 0);

  // Both ends get the same value, so any blend between them yields exactly this step's field of
  // view.
  myLowFov = myHighFov = Lerp(myFirstStepFov, myLastStepFov);
  myTurnSpeed = Lerp(myLowRotateSpeedX, myHighRotateSpeedX);
  myTiltSpeed = Lerp(myLowRotateSpeedY, myHighRotateSpeedY);
  myOrientationLerpSpeed = Lerp(myFirstStepLerpSpeed, myLastStepLerpSpeed);
}

// ---- Drawing ------------------------------------------------------------------------------------

void SYP_DirectControlCamera::Render()
{
  SYP_Unit* locUnit = FindUnit(myFollowedUnitIndex);
  const ZAVP_DirectFireModeParasite* locData = locUnit ? locUnit->GetDirectFireModeParasite() : nullptr;
  KG_GuiDrawer* locDrawer = KG_GuiDrawer::GetInstance();
  // Nothing is drawn, not even the crosshair, unless the followed unit exists and has both a
  // shooter and direct fire data.
  if (!locUnit || !locUnit->GetShooter() || !locData || !locDrawer)
    return;
  const float c = locData->GetCurrentPenalty();
  // Guards the divisions by the field of view below.
  const float locFov = myFov > 0.0f ? myFov : 1.0f;
  const ZAVP_VisualConfig& locColors = SYP_ClientLayer::GetVisualConfig();

  bool locOnScreen = false;
  if (const SY3D_World* locWorld = SY3D_World::GetInstance())
    locOnScreen = locWorld->WorldToScreen(myAimPoint, &myAimScreen[0], &myAimScreen[1]);
  const float locDx = myAimScreen[0] - 0.5f, locDy = myAimScreen[1] - 0.5f;
  // The marker shows only within a quarter of the screen from the centre: an aim point at (0.7,
  // 0.6) is about 0.224 away and drawn, one at (0.7, 0.7) is about 0.283 away and not.
  if (myAimMarkerFlag && locOnScreen && sqrtf(locDx * locDx + locDy * locDy) <= 0.25f)
  {
    const uint32_t locColor = locColors.GetHealthColor(myFillFraction, 1.0f);
    const float x = myAimScreen[0], y = myAimScreen[1];
    const float locTriangle[3][4] = {{x, y + 0.0125f, x - 0.0125f, y - 0.0125f},
                                     {x, y + 0.0125f, x + 0.0125f, y - 0.0125f},
                                     {x - 0.0125f, y - 0.0125f, x + 0.0125f, y - 0.0125f}};
    for (const auto& locLine : locTriangle)
      locDrawer->DrawLine(locLine, 2.0f, locColor);
    if (myFillFraction != 0.0f)
    {
      const float locCentre[2] = {0.5f, 0.5f};
      // Stays inside the crosshair's arcs, whose radius is c / locFov + 0.025. At c / locFov =
      // 0.05 the two are 0.046 and 0.075; at 0.01 the minimum of 0.021 applies against 0.035.
      const float locRadius = std::max(0.021f, c / locFov - 0.004f);
      // The arc's length shows the health: a fraction of 0.5 spans half a circle. The top byte of
      // the colour is replaced by 0x7F and the rest kept.
      locDrawer->DrawArc(locCentre, locRadius, 0.006f, 0.0f, myFillFraction * 6.2831855f,
                         (0x7Fu << 24) | (locColor & 0x00FFFFFFu));
    }
  }

  const uint32_t locCross = locColors.GetSelfHighlightCopy();
  // Scales the vertical strokes so that they cover as many pixels as the horizontal ones. At 1600
  // by 800, a is 2 and both are 20 pixels long. The minimum height of 1 prevents a division by
  // zero.
  const float a = float(KG_GuiDrawer::GetScreenWidth()) / float(std::max(1, KG_GuiDrawer::GetScreenHeight()));
  const float locStrokes[4][4] = {{0.5025f, 0.5f, 0.515f, 0.5f},
                                  {0.4975f, 0.5f, 0.485f, 0.5f},
                                  {0.5f, 0.5f + a * 0.0025f, 0.5f, 0.5f + a * 0.015f},
                                  {0.5f, 0.5f - a * 0.0025f, 0.5f, 0.5f - a * 0.015f}};
  for (const auto& locStroke : locStrokes)
    locDrawer->DrawLine(locStroke, 1.0f, locCross);
  const float locCentre[2] = {0.5f, 0.5f};
  // The ring widens with the current penalty and, for the same penalty, also as zooming in narrows
  // the field of view.
  const float locRadius = c / locFov + 0.025f;
  // Two arcs of 135 degrees, from 22.5 to 157.5 and from 202.5 to 337.5, leave gaps of 45 degrees
  // where the horizontal strokes point.
  locDrawer->DrawArc(locCentre, locRadius, 0.002f, 0.3926991f, 2.7488937f, locCross);
  locDrawer->DrawArc(locCentre, locRadius, 0.002f, 3.5342917f, 5.8904862f, locCross);
}
