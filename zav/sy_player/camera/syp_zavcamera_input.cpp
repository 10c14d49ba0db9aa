// The RTS camera's user input: mouse look, panning and the quick click,
// zooming by keys and wheel, keyboard movement and screen-edge turning.
#include "syp_zavcamera.h"

#include "ki_input.h"
#include "ki_inputdevice.h"
#include "ki_time.h"
#include "km_angleutils.h"
#include "syco_controlleroptions.h"
#include "syco_gameoptions.h"
#include "syco_map.h"
#include "syp_building.h"
#include "syp_cameramanager.h"
#include "syp_uihandler.h"
#include "zavp_root.h"

#include <algorithm>
#include <cmath>

namespace
{
  enum
  {
    // Indexes into the controller options' down flags; Input reads the four move actions in this
    // order.
    ACTION_MOVE_FORWARD = 0,
    ACTION_MOVE_BACKWARD = 1,
    ACTION_MOVE_LEFT = 2,
    ACTION_MOVE_RIGHT = 3,
    // The camera rises on "up" and comes down on "down"; both carry the
    // wheel's bindings as well as keys.
    ACTION_ZOOM_OUT = SYCO_ControllerOptions::ACTION_CONTROL_UP,
    ACTION_ZOOM_IN = SYCO_ControllerOptions::ACTION_CONTROL_DOWN,
  };

  // Index 3 is the neutral setting with factor 1.0; the table runs from 0.6 up to 2.5.
  const float locSpeedMultipliers[10] = {0.6f, 0.7f, 0.85f, 1.0f, 1.2f, 1.4f, 1.6f, 1.9f, 2.2f, 2.5f};

  // The ramp's ease: 0.2 of the speed at rest rising to the full speed.
  float locEase(float aRamp)
  {
    // A quarter sine wave, steep at first and flat near the top. Input and EdgeInput let their
    // ramps decay no lower than 0.1, which gives 0.156 + 0.844 * 0.2, about 0.33 of the speed; a
    // ramp of 0.5 already gives about 0.77.
    const float s = sinf(aRamp * KM_AngleUtils::HALF_PIf);
    return (1.0f - s) * 0.2f + s * 1.0f;
  }
}

// Holding the counter plus one lets 0 mean "not toggled yet", even while the frame counter itself
// is still 0.
uint32_t SYP_ZavCamera::ourFullSpeedFrame = 0;

float SYP_ZavCamera::GetSpeedMultiplier(unsigned int anIndex)
{
  // Anything above 9 takes the last entry. A negative setting turns into a huge unsigned index, so
  // it ends at 2.5 as well.
  return locSpeedMultipliers[anIndex < 10 ? anIndex : 9];
}

void SYP_ZavCamera::SetCursorPosition(float anX, float aY)
{
  if (ourHooks.mySetCursorPosition)
    ourHooks.mySetCursorPosition(myCursor, anX, aY);
}

void SYP_ZavCamera::SetCursorShape(int aShape)
{
  if (ourHooks.mySetCursorShape)
    ourHooks.mySetCursorShape(myCursor, aShape, true, -1);
}

void SYP_ZavCamera::Input(int)
{
  // Without a cursor hook the cursor counts as resting at the screen's centre, so none of
  // EdgeInput's border tests can hold.
  CursorState locCursor = {0.5f, 0.5f, 0.0f, 0.0f, false, false, false};
  if (ourHooks.myGetCursorState)
    ourHooks.myGetCursorState(myCursor, locCursor);
  // While a right press may still be a quick click the frame ends here, so zoom, move keys and
  // edge turning are skipped and both ramps stay as they are.
  if (!MouseLookInput(locCursor))
    return;

  const SYCO_ControllerOptions& o = myControllerOptions;
  const bool locInvert = o.myInvertMousezoomFlag;
  const bool locZoomInHeld = o.myDownFlags[ACTION_ZOOM_IN] != 0;
  const bool locZoomOutHeld = o.myDownFlags[ACTION_ZOOM_OUT] != 0;
  // The HUD's claim on the input blocks zooming alone; move keys and edges below still work.
  const bool locConsumed = ZAVP_Root::ourUIHandler && ZAVP_Root::ourUIHandler->IsInputConsumed();
  if (!locConsumed)
  {
    // Inversion swaps which binding calls which method, and ZoomIn and ZoomOut swap their analog
    // source to match. With both held, zooming in wins: Zoom sets myHeightChangedFlag, and the
    // second call returns at once.
    if (locInvert ? locZoomOutHeld : locZoomInHeld)
      ZoomIn(1.0f);
    if (locInvert ? locZoomInHeld : locZoomOutHeld)
      ZoomOut(1.0f);
  }

  // Keyboard movement ramps up while a move key is held and down after.
  const float dtr = GetRealFrameTime();
  const bool locHeld[4] = {o.myDownFlags[ACTION_MOVE_FORWARD] != 0, o.myDownFlags[ACTION_MOVE_BACKWARD] != 0,
                           o.myDownFlags[ACTION_MOVE_LEFT] != 0, o.myDownFlags[ACTION_MOVE_RIGHT] != 0};
  // One ramp serves all four keys, so changing direction without letting go keeps the speed
  // gained. It rises at half the acceleration: with 2.0 and a 0.1 s frame it gains 0.1.
  if (locHeld[0] || locHeld[1] || locHeld[2] || locHeld[3])
    myMoveRamp = std::min(1.0f, myMoveRamp + dtr * myMoveAcceleration * 0.5f);
  else
    myMoveRamp = std::max(0.1f, myMoveRamp - dtr * myMoveDecay);
  const float locMoveFactor = locEase(myMoveRamp);
  // Each held key makes its own Move, so against buildings the directions are tested one by one
  // and a blocked one doesn't stop the other.
  if (locHeld[0])
    MoveForward(locMoveFactor);
  if (locHeld[1])
    MoveBackward(locMoveFactor);
  if (locHeld[2])
    MoveLeft(locMoveFactor);
  if (locHeld[3])
    MoveRight(locMoveFactor);

  // This tests the raw button, not whether mouse look is active, so edge turning also rests when
  // the left button or the mega-map keeps mouse look off.
  if (!o.myDownFlags[SYCO_ControllerOptions::ACTION_SWITCH_MOUSELOOK])
    EdgeInput(locCursor);
}

// Runs as a small state machine over myMouseLookFlag: entering hides and saves the cursor, then
// the right button pans or clicks, and without it mouse movement turns the view. Releasing the
// button restores the cursor.
bool SYP_ZavCamera::MouseLookInput(const CursorState& aCursor)
{
  const SYCO_ControllerOptions& o = myControllerOptions;
  const bool locWanted =
    o.myDownFlags[SYCO_ControllerOptions::ACTION_SWITCH_MOUSELOOK] != 0 && !myMegaMapFlag && !aCursor.myLeftHeld;
  if (!locWanted)
  {
    if (myMouseLookFlag)
    {
      myMouseLookFlag = false;
      SetCursorPosition(mySavedCursor[0], mySavedCursor[1]);
      // In a cutscene the system cursor stays hidden after mouse look ends.
      const bool locCutscene = ZAVP_Root::ourUIHandler && ZAVP_Root::ourUIHandler->IsInCutsceneMode();
      if (!locCutscene && ourHooks.mySetSystemCursorVisible)
        ourHooks.mySetSystemCursorVisible(myCursor, true);
    }
    return true;
  }
  SYP_ZavCamera* locCurrent = GetManagerCurrentCamera();
  const SYCO_Map* locMap = GetMap();
  if (!myMouseLookFlag)
  {
    myMouseLookFlag = true;
    if (ourHooks.mySetSystemCursorVisible)
      ourHooks.mySetSystemCursorVisible(myCursor, false);
    // Saved once on entry; panning and orbiting put the cursor back here each frame so that it
    // doesn't run into the screen border.
    mySavedCursor[0] = aCursor.myX;
    mySavedCursor[1] = aCursor.myY;
    myQuickClickTimer = 0.0f;
    const KC_Vector3f& p = *locCurrent->GetPosition();
    // Panning holds this height above the ground, so the camera rises and falls with the terrain
    // it crosses. Without a map the ground counts as 0.
    myPanHeight = p.y - (locMap ? locMap->GetY(p.x, p.z, true, false) : 0.0f);
  }
  const float locSensitivity = o.myMouselookSensitivity;
  if (aCursor.myRightHeld)
  {
    // A short press is a click: nothing else moves until it is decided.
    if (myQuickClickTimer < QUICK_CLICK_SECONDS)
    {
      // With 0.1 s frames the timer reads 0, 0.1 and 0.2 on three waiting frames, and panning
      // starts on the fourth.
      myQuickClickTimer += GetGameFrameTime();
      return false;
    }
    const float h = locCurrent->GetOrientation()[1];
    // At sensitivity 1, a tenth of the screen width pans 16 units. The y factor is negative
    // because screen y grows downward: pushing the mouse up moves the camera forward.
    const float dx = aCursor.myDeltaX * locSensitivity * 160.0f;
    const float dy = aCursor.myDeltaY * locSensitivity * -160.0f;
    const KC_Vector3f& p = *locCurrent->GetPosition();
    // Turns the mouse offset into the map by the heading: right is (cos h, -sin h) and forward is
    // (sin h, cos h). The height is filled in afterwards, since it depends on the new x and z.
    KC_Vector3f locNew(p.x + dx * cosf(h) + dy * sinf(h), 0.0f, p.z + dy * cosf(h) - dx * sinf(h));
    locNew.y = (locMap ? locMap->GetY(locNew.x, locNew.z, true, false) : 0.0f) + myPanHeight;
    locCurrent->SetPosition(locNew, false, false, false);
    SetCursorPosition(mySavedCursor[0], mySavedCursor[1]);
    return true;
  }
  // A release before the waiting time ran out is a click: the camera goes to the ground point
  // under the cursor. If ScreenToWorld finds none, nothing moves.
  if (aCursor.myRightReleased && myQuickClickTimer < QUICK_CLICK_SECONDS && myManager)
  {
    const float locPoint[2] = {aCursor.myX, aCursor.myY};
    KC_Vector3f locGround;
    if (myManager->ScreenToWorld(locPoint, locGround))
      FocusOnPoint(locGround);
  }
  // Must follow the click test, which needs the old value; the next press then gets its full
  // waiting time.
  myQuickClickTimer = 0.0f;
  // Copied before SetOrientation changes the targets, because Orbit needs the angles from both
  // before and after the turn.
  const float locOld[2] = {myTargetAngles[0], myTargetAngles[1]};
  const float locDy = aCursor.myDeltaY * locSensitivity;
  const float locNew[2] = {locOld[0] + (o.myInvertMouselookFlag ? -locDy : locDy),
                           locOld[1] + aCursor.myDeltaX * locSensitivity};
  SetOrientation(locNew);
  if (myFocusOrbitMLookConfig.myFocusEnable)
  {
    // Takes myTargetAngles back from the camera rather than locNew, so the position fits the
    // angles really in force.
    const KC_Vector3f locOrbit =
      Orbit(locOld[0], locOld[1], myTargetAngles[0], myTargetAngles[1], myTargetPosition, myFocusOrbitMLookConfig);
    locCurrent->SetPosition(locOrbit, false, false, false);
    SetCursorPosition(mySavedCursor[0], mySavedCursor[1]);
  }
  return true;
}

void SYP_ZavCamera::EdgeInput(const CursorState& aCursor)
{
  const float x = aCursor.myX, y = aCursor.myY;
  // Each border has a thin band that reaches slightly past the screen: x = 0.0005 or -0.005 counts
  // as left, while -0.02 is too far outside.
  const bool locLeft = x < 0.001f && x > -0.01f;
  const bool locRight = x > 0.999f && x < 1.01f;
  const bool locTop = y < 0.001f && y > -0.01f;
  const bool locBottom = y > 0.999f && y < 1.01f;
  const float dtr = GetRealFrameTime();
  if (!locLeft && !locRight && !locTop && !locBottom)
  {
    // The ramp falls gradually, so coming back to an edge soon resumes at some of the earlier
    // speed.
    myRotationRamp = std::max(0.1f, myRotationRamp - dtr * myRotationDecaySpeed);
    return;
  }
  myRotationRamp = std::min(1.0f, myRotationRamp + dtr * myRotationAccelerationSpeed);
  const float f = locEase(myRotationRamp);
  // The four tests are independent: in a corner the camera turns and tilts together, and the
  // vertical shape, asked for last, is the one the hook receives last.
  if (locLeft)
  {
    SetCursorShape(CURSOR_CAM_ROTATE_LEFT);
    RotateLeft(f);
  }
  if (locRight)
  {
    SetCursorShape(CURSOR_CAM_ROTATE_RIGHT);
    RotateRight(f);
  }
  if (locTop)
  {
    SetCursorShape(CURSOR_CAM_ROTATE_UP);
    PitchUp(f);
  }
  if (locBottom)
  {
    SetCursorShape(CURSOR_CAM_ROTATE_DOWN);
    PitchDown(f);
  }
}

// ---- Movement ----------------------------------------------------------------------------------

float SYP_ZavCamera::GetMoveSpeed()
{
  const KI_Input* locInput = KI_Input::GetInstance();
  const KI_InputDevice* locKeys = locInput ? locInput->GetDevice(KI_InputDevice::TYPE_KEYBOARD, 0) : nullptr;
  // Several move keys ask in one frame; the key toggles once.
  if (locKeys && locKeys->WasPressed(FULL_SPEED_KEY) && ourFullSpeedFrame != KI_Time::ourFrameCounter + 1)
  {
    // Asking for the speed has this side effect, so the key takes effect in frames where something
    // calls GetMoveSpeed.
    ourFullSpeedFlag = !ourFullSpeedFlag;
    ourFullSpeedFrame = KI_Time::ourFrameCounter + 1;
  }
  const float locSpeed = GetSpeedMultiplier(myGameOptions.myCameraMoveSpeedModifier) * myMoveSpeed;
  // Normal travel is half speed: with a move speed of 100 and index 3 this gives 50, or 100 with
  // the full-speed flag set.
  return ourFullSpeedFlag ? locSpeed : locSpeed * 0.5f;
}

// Offsets are in the heading frame, z forward and x to the right. Real frame time makes the
// distance independent of the frame rate.
void SYP_ZavCamera::MoveForward(float aFactor) { Move(KC_Vector3f(0, 0, GetMoveSpeed() * GetRealFrameTime() * aFactor)); }
void SYP_ZavCamera::MoveBackward(float aFactor) { Move(KC_Vector3f(0, 0, -GetMoveSpeed() * GetRealFrameTime() * aFactor)); }
void SYP_ZavCamera::MoveLeft(float aFactor) { Move(KC_Vector3f(-GetMoveSpeed() * GetRealFrameTime() * aFactor, 0, 0)); }
void SYP_ZavCamera::MoveRight(float aFactor) { Move(KC_Vector3f(GetMoveSpeed() * GetRealFrameTime() * aFactor, 0, 0)); }

void SYP_ZavCamera::Move(const KC_Vector3f& anOffset)
{
  myGameOptions.myDisableFirstTimeTipFlags[0] = true;
  const float h = myTargetAngles[1];
  // Uses the target heading, not the one still gliding toward it. At a heading of 90 degrees a
  // forward step of 10 becomes (10, 0, 0).
  const KC_Vector3f locOffset(anOffset.x * cosf(h) + anOffset.z * sinf(h), anOffset.y,
                              anOffset.z * cosf(h) - anOffset.x * sinf(h));
  if (myCollisionMode == COLLISION_NONE || myCollisionMode == COLLISION_FADE)
  {
    myTargetPosition += locOffset;
    ClampAboveTerrain(myTargetPosition);
  }
  else if (myCollisionMode == COLLISION_BUILDINGS)
  {
    GatherNearBuildings(100.0f);
    const KC_Vector3f locCandidate = myTargetPosition + locOffset;
    bool locHit = false;
    // Start and end are the same point, so this asks whether the blob overlaps a building at the
    // new place, not whether it crosses one on the way.
    for (int i = 0; i < myNearBuildings.Count() && !locHit; ++i)
      locHit = myNearBuildings[i]->GetCollisionObject().TestSweptSphere(locCandidate, locCandidate,
                                                                        myCollisionBlobRadius);
    if (locHit)
    {
      // Against a wall the camera climbs instead.
      myHeightChangedFlag = true;
      // The climb equals the length of the refused step, while x and z stay; holding the key lifts
      // the camera until the blob clears the roof.
      myHeightAboveGround += anOffset.Length();
    }
    else
    {
      myTargetPosition = locCandidate;
      ClampAboveTerrain(myTargetPosition);
    }
  }
  else
    return;
  // A move by the user ends unit following, even when a wall turned it into a climb.
  StopFollowing();
}

void SYP_ZavCamera::RotateLeft(float aFactor)
{
  const float locOld[2] = {myTargetAngles[0], myTargetAngles[1]};
  const float w = GetSpeedMultiplier(myGameOptions.myCameraRotateSpeedModifier) * myTurnSpeed * GetRealFrameTime();
  // Wrapping keeps the target within half a turn either way: -3.1 less 0.1 becomes about 3.08.
  myTargetAngles[1] = WrapHeading(myTargetAngles[1] - w * aFactor);
  // Moves the target alone, so the camera glides around the focus point instead of jumping.
  if (myFocusOrbitNudgeConfig.myFocusEnable)
    myTargetPosition = Orbit(locOld[0], locOld[1], myTargetAngles[0], myTargetAngles[1], myTargetPosition,
                             myFocusOrbitNudgeConfig);
}

void SYP_ZavCamera::RotateRight(float aFactor)
{
  const float locOld[2] = {myTargetAngles[0], myTargetAngles[1]};
  const float w = GetSpeedMultiplier(myGameOptions.myCameraRotateSpeedModifier) * myTurnSpeed * GetRealFrameTime();
  myTargetAngles[1] = WrapHeading(myTargetAngles[1] + w * aFactor);
  if (myFocusOrbitNudgeConfig.myFocusEnable)
    myTargetPosition = Orbit(locOld[0], locOld[1], myTargetAngles[0], myTargetAngles[1], myTargetPosition,
                             myFocusOrbitNudgeConfig);
}

void SYP_ZavCamera::PitchUp(float aFactor)
{
  const float w = GetSpeedMultiplier(myGameOptions.myCameraRotateSpeedModifier) * myTiltSpeed * GetRealFrameTime();
  // A smaller pitch looks further up, so the lower limit is the one that applies here. Tilting by
  // the edges changes no position, unlike turning.
  myTargetAngles[0] = std::max(myTargetAngles[0] - w * aFactor, myPitchLimits[0]);
}

void SYP_ZavCamera::PitchDown(float aFactor)
{
  const float w = GetSpeedMultiplier(myGameOptions.myCameraRotateSpeedModifier) * myTiltSpeed * GetRealFrameTime();
  myTargetAngles[0] = std::min(myTargetAngles[0] + w * aFactor, myPitchLimits[1]);
}

// ---- Zoom --------------------------------------------------------------------------------------

float SYP_ZavCamera::GetZoomSpeed(float aHeight) const
{
  // Zooming is faster from high up: height 99 gives 1.5 times myHeightSpeed, height 0 gives 0.015
  // times. Heights at or below 0 use that same floor, so the camera can still leave them.
  return aHeight > 0.0f ? myHeightSpeed * (aHeight + 1.0f) * 0.015f : myHeightSpeed * 0.015f;
}

void SYP_ZavCamera::ZoomIn(float aFactor)
{
  const SYCO_ControllerOptions& o = myControllerOptions;
  float locAmount = 0.1f * aFactor;
  // A wheel or other axis supplies its own amount and aFactor is ignored. When inverted, the
  // zoom-out binding is what led here, so its value is read.
  if (!o.myInvertMousezoomFlag && o.myAxisFlags[ACTION_ZOOM_IN])
    locAmount = o.myAnalogValues[ACTION_ZOOM_IN];
  else if (o.myInvertMousezoomFlag && o.myAxisFlags[ACTION_ZOOM_OUT])
    locAmount = o.myAnalogValues[ACTION_ZOOM_OUT];
  Zoom(locAmount, -1.0f);
}

void SYP_ZavCamera::ZoomOut(float aFactor)
{
  const SYCO_ControllerOptions& o = myControllerOptions;
  float locAmount = 0.1f * aFactor;
  if (!o.myInvertMousezoomFlag && o.myAxisFlags[ACTION_ZOOM_OUT])
    locAmount = o.myAnalogValues[ACTION_ZOOM_OUT];
  else if (o.myInvertMousezoomFlag && o.myAxisFlags[ACTION_ZOOM_IN])
    locAmount = o.myAnalogValues[ACTION_ZOOM_IN];
  // Rising gets 8 percent more than the same input downward: a key's 0.1 becomes 0.108.
  Zoom(locAmount * 1.08f, 1.0f);
}

void SYP_ZavCamera::Zoom(float anAmount, float aDirection)
{
  // One height change at a time: an earlier zoom or a climb against a wall has already set the
  // flag.
  if (myHeightChangedFlag)
    return;
  const float locTop = GetGroundY(myTargetPosition) + myMaxHeight;
  // A target above the ceiling is brought down to it first, so that the zoom starts from the
  // maximum height.
  if (myTargetPosition.y > locTop)
  {
    myTargetPosition.y = locTop;
    myHeightAboveGround = myMaxHeight;
  }
  if (myCollisionMode == COLLISION_BUILDINGS)
    GatherNearBuildings(100.0f);
  float locY = myTargetPosition.y;
  // In slices, so that a roof stops the camera where it is met.
  while (anAmount > 0.0001f)
  {
    // An amount of 0.108 makes five slices of 0.02 and one of 0.008. The speed is worked out anew
    // per slice, so a descent slows as the ground comes nearer.
    const float locStep = std::min(anAmount, 0.02f);
    const float locDelta = locStep * GetZoomSpeed(myHeightAboveGround) * aDirection;
    // Applied on trial; a blocked slice takes it back below.
    myHeightAboveGround += locDelta;
    const float locNewY = locY + locDelta;
    bool locBlocked = false;
    if (myCollisionMode == COLLISION_BUILDINGS)
    {
      const KC_Vector3f locFrom(myTargetPosition.x, locY, myTargetPosition.z);
      const KC_Vector3f locTo(myTargetPosition.x, locNewY, myTargetPosition.z);
      for (int i = 0; i < myNearBuildings.Count() && !locBlocked; ++i)
      {
        KC_Vector3f locHit, locNormal;
        // Blocks downward slices alone, and those that would bring the blob's centre closer to the
        // hit than its radius: with a roof at 10 and radius 2, 11.5 is refused and 12.5 passes.
        if (myNearBuildings[i]->GetCollisionObject().IntersectSweptSphere(locFrom, locTo, myCollisionBlobRadius,
                                                                          locHit, locNormal) &&
            locNewY < locHit.y + myCollisionBlobRadius && locNewY < locY)
          locBlocked = true;
      }
    }
    if (locBlocked)
      myHeightAboveGround -= locDelta;
    else
      locY = locNewY;
    anAmount -= 0.02f;
  }
  // The limits are applied after the slices, so terrain clearance and ceiling hold whatever the
  // amount was.
  myHeightAboveGround = std::min(std::max(myHeightAboveGround, myMinimumSurfaceClearance), myMaxHeight);
  myHeightChangedFlag = true;
  myHeightBeforeCollision = myHeightAboveGround;
}

// ---- Orbit and focus ---------------------------------------------------------------------------

KC_Vector3f SYP_ZavCamera::Orbit(float anOldPitch, float anOldHeading, float aNewPitch, float aNewHeading,
                                 const KC_Vector3f& aPosition, const FocusOrbit& someSettings) const
{
  const float hg = aPosition.y - GetGroundY(aPosition);
  const float fx = cosf(anOldPitch) * sinf(anOldHeading);
  const float fz = cosf(anOldPitch) * cosf(anOldHeading);
  // Keeps the division finite when the camera looks level or upward.
  const float s = std::max(0.001f, sinf(anOldPitch));
  const float ax = myMaxHeight / s * fx, az = myMaxHeight / s * fz;
  // The horizontal distance at which the view ray from maximum height meets flat ground, scaled:
  // at 45 degrees, height 100 and scale 1 it is 100.
  float r = sqrtf(ax * ax + az * az) * someSettings.myFocusDistScale;
  r = std::min(std::max(r, someSettings.myFocusMinDist), someSettings.myFocusMaxDist);
  // Brings the focus closer as the camera descends: at half the maximum height the 100 becomes 50,
  // and near the ground it stops at the minimum distance. Turning from heading 0 to 90 degrees at
  // that 45 degree pitch then shifts the camera by about (-35, 0, 35).
  const float k = std::min(std::max(hg / std::max(0.001f, myMaxHeight), 0.0f), 1.0f);
  r = std::max(someSettings.myFocusMinDist, std::min(r, r * k));
  // The point r ahead stays where it is while the angles change.
  return KC_Vector3f(aPosition.x + r * fx - r * cosf(aNewPitch) * sinf(aNewHeading), aPosition.y,
                     aPosition.z + r * fz - r * cosf(aNewPitch) * cosf(aNewHeading));
}

void SYP_ZavCamera::FocusOnPoint(const KC_Vector3f& aPoint)
{
  SYP_ZavCamera* locCurrent = GetManagerCurrentCamera();
  const float h = locCurrent->GetOrientation()[1];
  KC_Vector3f locForward(sinf(h), 0.0f, cosf(h));
  const float locLength = locForward.Length();
  if (locLength > 0.0f)
    locForward = locForward * (1.0f / locLength);
  // Stands back as far as the camera is high and keeps the heading, which centres the point for a
  // 45 degree view over ground at 0. With y = 60 and heading 0, a point at z = 200 puts the camera
  // at z = 140.
  const float c = locCurrent->GetPosition()->y;
  locCurrent->SetPosition(KC_Vector3f(aPoint.x - locForward.x * c, 0.0f, aPoint.z - locForward.z * c), true, true,
                          false);
}
