// What moves the RTS camera without the user: following a unit, timed moves,
// look-at placements, orbiting a pivot, the home view, shaking, spline files
// and the mega-map overview. Scripted motion runs on the game time.
#include "syp_zavcamera.h"

#include "kc_debug.h"
#include "km_angleutils.h"
#include "kr_camera.h"
#include "syco_gameoptions.h"
#include "syco_isfinite.h"
#include "syco_unittype.h"
#include "syp_unit.h"
#include "syp_unitcontainer.h"
#include "zavo_splinepath.h"

#include <algorithm>
#include <cmath>

// Eased cursor position, 0 to 1 on both axes, where 0.5 is the centre and gives no sway. Being
// static, it is shared by all camera objects, and SetMegaMapMode does not reset it when the
// overview is entered again.
float SYP_ZavCamera::ourMegaMapSway[2] = {0.5f, 0.5f};

namespace
{
  bool locFinite(float aValue) { return std::isfinite(aValue); }
  bool locFinite(const float someAngles[2]) { return std::isfinite(someAngles[0]) && std::isfinite(someAngles[1]); }

  // Pitch and heading of a direction, as the RTS camera looks.
  void locLookAngles(const KC_Vector3f& aDirection, float anOut[2])
  {
    // Pitch is positive when looking down, and heading is 0 along +z and grows towards +x.
    // Direction (0, -1, 1) gives pitch 0.785 and heading 0. A direction without a flat part skips
    // the division and gets pitch 0.
    const float locFlat = sqrtf(aDirection.x * aDirection.x + aDirection.z * aDirection.z);
    anOut[0] = locFlat > 0.0f ? -atanf(aDirection.y / locFlat) : 0.0f;
    anOut[1] = atan2f(aDirection.x, aDirection.z);
  }

  // A zero vector comes back unchanged, so two equal points give no direction instead of a
  // division by zero.
  KC_Vector3f locNormalized(const KC_Vector3f& aVector)
  {
    const float locLength = aVector.Length();
    return locLength > 0.0f ? aVector * (1.0f / locLength) : aVector;
  }
}

// Negative indices mean no unit. The camera's own container is asked first, and the global lookup
// serves only when none is set. The result can be null, so callers test it on each use and keep
// the index rather than the pointer.
SYP_Unit* SYP_ZavCamera::FindUnit(int anIndex) const
{
  if (anIndex < 0)
    return nullptr;
  return myUnits ? myUnits->GetUnit(anIndex) : SYP_UnitContainer::LookupUnit(anIndex);
}

// ---- Following ---------------------------------------------------------------------------------

void SYP_ZavCamera::FollowUnit(int aUnitIndex)
{
  SYP_Unit* locUnit = FindUnit(aUnitIndex);
  if (!locUnit)
    return;
  // An unknown unit has already returned, so a failed call leaves the current follow as it was.
  // The reference starts on the unit itself, which means the camera centres on it at once instead
  // of gliding over from elsewhere.
  myFollowedUnit = aUnitIndex;
  myFollowReference = *locUnit->GetPosition();
}

// Runs per frame while following. The camera trails a reference point that chases the unit, not
// the unit itself, which smooths out jerky movement. The viewing angles are left alone, so only
// the position follows.
void SYP_ZavCamera::UpdateFollow()
{
  SYP_Unit* locUnit = FindUnit(myFollowedUnit);
  // A carried unit is watched through its transport, but myFollowedUnit keeps the passenger's
  // index, so the view returns to the passenger once it has no transport.
  if (locUnit && locUnit->GetTransport())
    locUnit = locUnit->GetTransport();
  if (!locUnit)
  {
    StopFollowing();
    return;
  }
  const KC_Vector3f locUnitPosition = *locUnit->GetPosition();
  // The chase speed grows with the gap. A gap of 6 gives speed 20, so a 0.05 s frame closes 1 of
  // the 6. From 0.3 s per frame the step covers the whole gap, and the test below snaps to the
  // unit instead of overshooting.
  const float v = (locUnitPosition - myFollowReference).Length() * 3.3333333f;
  // Multiplier on the collision radius. Helicopters get 4 while the reference trails by more than
  // 0.15 (v above 0.5) and 2.6 otherwise. With radius 5 that is a distance of 20 or 13, against 10
  // for other units.
  float f = 2.0f;
  const SYCO_UnitType* locType = locUnit->GetUnitType();
  // A fast helicopter is watched from further away.
  if (locType && locType->GetUnitCategory() == SYCO_UnitType::CATEGORY_COPTERS)
    f = 2.0f * (v > 0.5f ? 2.0f : 1.3f);
  const float locDistance = std::max(4.0f, locUnit->GetCollisionRadius() * f);
  myFollowCameraMinimumDistanceToUnit = locDistance;
  // The distance is only ever raised here, so a view that is already further out keeps its zoom.
  if (myHeightAboveGround < locDistance)
    myHeightAboveGround = locDistance;
  const KC_Vector3f locToUnit = locUnitPosition - myFollowReference;
  const float locGap = locToUnit.Length();
  const float locStep = GetGameFrameTime() * v;
  if (locGap <= locStep || locGap <= 0.0f)
    myFollowReference = locUnitPosition;
  else
    myFollowReference += locToUnit * (locStep / locGap);
  const float p = myAngles[0], h = myAngles[1];
  const KC_Vector3f locForward(sinf(h) * cosf(p), -sinf(p), cosf(h) * cosf(p));
  // While following, myHeightAboveGround acts as the distance along the line of sight, not as a
  // height. At heading 0, pitch 0.785 and distance 40 the camera sits about 28 above the reference
  // and 28 behind it on -z.
  myPosition = myFollowReference - locForward * myHeightAboveGround;
  myTargetPosition = myPosition;
}

// ---- Timed moves -------------------------------------------------------------------------------

bool SYP_ZavCamera::MoveTo(float aDuration, const KC_Vector3f& aPosition, const float someAngles[2])
{
  // Checked before any field is written, so a refused move leaves a running one intact.
  if (!locFinite(aDuration) || !SYCO_IsFinite(aPosition) || !locFinite(someAngles))
  {
    KC_ERROR("SYP_ZavCamera::MoveTo() : refused a move with a value that is not a number (%f; %f %f %f; %f %f)",
             aDuration, aPosition.x, aPosition.y, aPosition.z, someAngles[0], someAngles[1]);
    return false;
  }
  myMoveKind = MOVE_TO_POSITION;
  // The start is the camera's pose at the time of the call, so a caller that wants a different
  // start must set myPosition and myAngles first, as SetMegaMapMode does. Nothing moves until
  // UpdateScriptedMove runs.
  myMoveStart = myPosition;
  myMoveTarget = aPosition;
  myMoveStartAngles[0] = myAngles[0];
  myMoveStartAngles[1] = myAngles[1];
  myMoveTargetAngles[0] = someAngles[0];
  myMoveTargetAngles[1] = someAngles[1];
  myMoveStartTime = GetNow();
  myMoveEndTime = myMoveStartTime + aDuration;
  return true;
}

// Moves the camera to a pose that stays attached to a unit. The move fields are read differently
// from those of MoveTo: myMoveTarget holds an offset from the unit instead of a world position,
// and the start angles also describe the goal, with the heading counted from the unit's own.
bool SYP_ZavCamera::MoveToUnit(float aDuration, int aUnitIndex, const KC_Vector3f& aPosition,
                               const float someAngles[2])
{
  if (!locFinite(aDuration) || !SYCO_IsFinite(aPosition) || !locFinite(someAngles))
  {
    KC_ERROR("SYP_ZavCamera::MoveToUnit() : refused a move with a value that is not a number (%f; %f %f %f; %f %f)",
             aDuration, aPosition.x, aPosition.y, aPosition.z, someAngles[0], someAngles[1]);
    return false;
  }
  myMoveKind = MOVE_TO_UNIT;
  myMoveUnit = aUnitIndex;
  SYP_Unit* locUnit = FindUnit(aUnitIndex);
  if (!locUnit)
    return false;
  myMoveTarget = aPosition - *locUnit->GetPosition();
  myMoveStart = aPosition;
  myMoveStartAngles[0] = someAngles[0];
  myMoveStartAngles[1] = someAngles[1];
  myMoveStartTime = GetNow();
  myMoveEndTime = myMoveStartTime + aDuration;
  return true;
}

// Also true when no move is pending, since the end time is then -1. A move to a unit reports
// finished here while UpdateScriptedMove goes on holding the camera to that unit.
bool SYP_ZavCamera::IsMoveFinished() const { return GetNow() >= myMoveEndTime; }

void SYP_ZavCamera::UpdateScriptedMove()
{
  // A negative end time is the mark for no move.
  if (myMoveEndTime < 0.0f)
    return;
  const float locNow = GetNow();
  // Fraction of the move that has passed: a move of 4 s begun at 10 gives 0.25 at 11. A zero or
  // negative duration counts as complete, which also avoids dividing by zero.
  const float k =
    myMoveEndTime > myMoveStartTime ? (locNow - myMoveStartTime) / (myMoveEndTime - myMoveStartTime) : 1.0f;
  if (myMoveKind == MOVE_TO_UNIT)
  {
    SYP_Unit* locUnit = FindUnit(myMoveUnit);
    if (!locUnit)
    {
      myMoveKind = MOVE_TO_POSITION;
      return;
    }
    // The goal rides with the unit: its offset turns with the unit.
    const float locGoal[2] = {myMoveStartAngles[0], locUnit->GetHeading() + myMoveStartAngles[1]};
    const float cp = cosf(locGoal[0]), sp = sinf(locGoal[0]);
    const float ch = cosf(locGoal[1]), sh = sinf(locGoal[1]);
    const KC_Vector3f& o = myMoveTarget;
    // Tilts the offset by the pitch, then turns it by the heading; the order matters. With pitch 0
    // and a goal heading of 1.571, offset (0, 0, -10) becomes (-10, 0, 0), which is still behind a
    // camera that now looks along +x.
    const KC_Vector3f locPitched(o.x, o.y * cp - o.z * sp, o.y * sp + o.z * cp);
    const KC_Vector3f locTurned(locPitched.x * ch + locPitched.z * sh, locPitched.y,
                                locPitched.z * ch - locPitched.x * sh);
    const KC_Vector3f locGoalPosition = *locUnit->GetPosition() + locTurned;
    if (k < 1.0f)
    {
      myPosition = myMoveStart + (locGoalPosition - myMoveStart) * k;
      myAngles[0] = LerpAngle(myMoveStartAngles[0], locGoal[0], k);
      myAngles[1] = LerpAngle(myMoveStartAngles[1], locGoal[1], k);
    }
    else
    {
      // The end time is not cleared here, so this branch runs on every later update and keeps the
      // camera on the unit until another move or a cancel replaces it. The targets are written
      // too, leaving no difference for them to close.
      myPosition = myTargetPosition = locGoalPosition;
      myAngles[0] = myTargetAngles[0] = locGoal[0];
      myAngles[1] = myTargetAngles[1] = locGoal[1];
    }
    return;
  }
  if (k < 1.0f)
  {
    myPosition = myMoveStart + (myMoveTarget - myMoveStart) * k;
    myAngles[0] = LerpAngle(myMoveStartAngles[0], myMoveTargetAngles[0], k);
    myAngles[1] = LerpAngle(myMoveStartAngles[1], myMoveTargetAngles[1], k);
    return;
  }
  // Unlike a move to a unit, this one ends for good: clearing the end time makes the next update
  // return at the top, so the final placement happens once and the camera is free again.
  myMoveEndTime = -1.0f;
  SetPosition(myMoveTarget, false, false, false);
  myAngles[0] = myMoveTargetAngles[0];
  myAngles[1] = myMoveTargetAngles[1];
  SetOrientation(myAngles);
  // A completed move also ends following, otherwise UpdateFollow could pull the camera away from
  // the place just reached.
  StopFollowing();
}

void SYP_ZavCamera::StoreHome()
{
  myHomePosition = myPosition;
  myHomeAngles[0] = myAngles[0];
  myHomeAngles[1] = myAngles[1];
}

void SYP_ZavCamera::ReturnHome()
{
  StopFollowing();
  // Cancels a running move by itself, so that it stays cancelled even if MoveTo refuses the stored
  // pose. The move of length 0 then puts the camera home on the next UpdateScriptedMove.
  myMoveEndTime = -1.0f;
  MoveTo(0.0f, myHomePosition, myHomeAngles);
}

// ---- Looking -----------------------------------------------------------------------------------

void SYP_ZavCamera::LookAt(const KC_Vector3f& aPoint)
{
  if (!SYCO_IsFinite(aPoint))
  {
    KC_ERROR("SYP_ZavCamera::LookAt() : refused a point that is not a number");
    return;
  }
  // Only the target angles change; myAngles keeps its value here. The direction is taken from
  // myPosition, so any new placement has to come before this call.
  locLookAngles(locNormalized(aPoint - myPosition), myTargetAngles);
}

void SYP_ZavCamera::LookAtKeepHeading(const KC_Vector3f& aPoint)
{
  const float h = myAngles[1];
  // A flat forward vector made from the current heading puts the camera on the side it already
  // looks from.
  LookAtAlong(aPoint, KC_Vector3f(sinf(h), 0.0f, cosf(h)));
}

void SYP_ZavCamera::LookAtFromMapEdge(const KC_Vector3f& aPoint)
{
  // Forward runs from the point towards (768, 768), so the camera lands on the far side of the
  // point and looks inwards. For point (768, 0, 268) forward is +z, and the camera goes to a
  // smaller z.
  LookAtAlong(aPoint, locNormalized(KC_Vector3f(768.0f, 0.0f, 768.0f) - aPoint));
}

void SYP_ZavCamera::LookAtAlong(const KC_Vector3f& aPoint, const KC_Vector3f& aForward)
{
  if (!SYCO_IsFinite(aPoint))
  {
    KC_ERROR("SYP_ZavCamera::LookAt() : refused a point that is not a number");
    return;
  }
  // Keeps the present height above ground, but at least 10, and steps back 1.8 times that. At
  // height 100 the camera stands 180 behind the point, which on level ground is a pitch of about
  // 0.51.
  const float hg = std::max(10.0f, myPosition.y - GetGroundY(myPosition));
  KC_Vector3f locNew = aPoint - aForward * (hg * 1.8f);
  // The ground is sampled at the new place, not under the point, because the two can differ in
  // height.
  locNew.y = GetGroundY(locNew) + hg;
  KC_Vector3f locPoint = aPoint;
  locPoint.y = GetGroundY(aPoint);
  SetPosition(locNew, true, false, false);
  LookAt(locPoint);
}

void SYP_ZavCamera::LookAtFrom(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, bool anIgnoreLimitsFlag)
{
  if (!SYCO_IsFinite(aFrom) || !SYCO_IsFinite(aTo))
  {
    KC_ERROR("SYP_ZavCamera::LookAtFrom() : refused a point that is not a number");
    return;
  }
  // Stands one unit behind aFrom on the line away from aTo: from (0, 0, 0) towards (0, 0, 50)
  // gives z = -1. Only the camera's y is replaced by the ground height; aTo is aimed at with its
  // own y.
  KC_Vector3f locNew = aFrom - locNormalized(aTo - aFrom);
  locNew.y = GetGroundY(locNew);
  SetPosition(locNew, true, true, anIgnoreLimitsFlag);
  LookAt(aTo);
}

// Turns the target position around a vertical axis through the pivot, keeping distance, height and
// pitch, then faces the pivot. From 10 behind it on -z, an angle of 1.571 leads to x = -10 and
// heading 1.571. Current and target values are set together, so the orbit is immediate.
void SYP_ZavCamera::OrbitPoint(const KC_Vector3f& aPivot, float anAngle)
{
  const float c = cosf(anAngle), s = sinf(anAngle);
  const float x = myTargetPosition.x - aPivot.x, z = myTargetPosition.z - aPivot.z;
  myTargetPosition.x = x * c + z * s + aPivot.x;
  myTargetPosition.z = z * c - x * s + aPivot.z;
  myPosition = myTargetPosition;
  const KC_Vector3f locToPivot = locNormalized(KC_Vector3f(aPivot.x - myPosition.x, 0.0f, aPivot.z - myPosition.z));
  myTargetAngles[1] = myAngles[1] = atan2f(locToPivot.x, locToPivot.z);
}

void SYP_ZavCamera::OrbitPointLeft(const KC_Vector3f& aPivot)
{
  // The angle is a rate times the real frame time, whereas UpdateFollow steps by the game frame
  // time. The sign is the only difference from OrbitPointRight.
  OrbitPoint(aPivot, -GetSpeedMultiplier(myGameOptions.myCameraRotateSpeedModifier) * myTurnSpeed * GetRealFrameTime());
}

void SYP_ZavCamera::OrbitPointRight(const KC_Vector3f& aPivot)
{
  OrbitPoint(aPivot, GetSpeedMultiplier(myGameOptions.myCameraRotateSpeedModifier) * myTurnSpeed * GetRealFrameTime());
}

bool SYP_ZavCamera::Shake(float aMagnitude, float aDuration)
{
  if (!locFinite(aMagnitude) || !locFinite(aDuration))
  {
    KC_ERROR("SYP_ZavCamera::Shake() : refused a shake with a value that is not a number");
    return false;
  }
  // A new shake replaces the magnitude and end time of one still running; they do not add up.
  myShakeMagnitude = aMagnitude;
  myShakeFlag = true;
  myShakeEndTime = GetNow() + aDuration;
  return true;
}

// ---- Splines -----------------------------------------------------------------------------------

bool SYP_ZavCamera::IsSplineActive(int aSlot) const
{
  // The range test comes first, so any integer may be passed in. A slot is in use exactly while it
  // holds a path.
  return aSlot >= 0 && aSlot < NUM_SPLINE_SLOTS && mySplines[aSlot].myPath != nullptr;
}

bool SYP_ZavCamera::SplineFromFile(const char* aPath, int aType, float aDuration, float aFov,
                                   const KC_Vector3f& anOffset, const KC_Vector3f& aDirection)
{
  if (aType < 0 || aType >= NUM_SPLINE_SLOTS)
  {
    KC_DEBUG("SYP_ZavCamera::SplineFormFile() : Unknown splinetype");
    return false;
  }
  const bool locBusy[NUM_SPLINE_SLOTS] = {IsSplineActive(0), IsSplineActive(1), IsSplineActive(2),
                                          IsSplineActive(3)};
  // Two curves may run together only if they drive different things. A position curve can be
  // joined by one look-at or angles curve, while the combined type needs every slot free.
  const bool locConflict = aType == SPLINE_POSITION_AND_ANGLES ? locBusy[0] || locBusy[1] || locBusy[2] || locBusy[3]
                           : aType == SPLINE_POSITION          ? locBusy[0] || locBusy[1]
                                                               : locBusy[0] || locBusy[2] || locBusy[3];
  if (locConflict)
  {
    KC_DEBUG("SYP_ZavCamera::SplineFormFile() : A conflicting spline was already started");
    return false;
  }
  if (!locFinite(aDuration) || !locFinite(aFov) || !SYCO_IsFinite(anOffset) || !SYCO_IsFinite(aDirection))
  {
    KC_ERROR("SYP_ZavCamera::SplineFormFile() : refused '%s' with a value that is not a number",
             aPath ? aPath : "");
    return false;
  }
  ZAVO_SplinePath* locPath = aPath ? ZAVO_SplinePath::Create(aPath) : nullptr;
  if (!locPath)
  {
    KC_DEBUG("SYP_ZavCamera::SplineFormFile() : Failed to create spline from file '%s'", aPath ? aPath : "");
    return false;
  }
  // A duration of 0 or less becomes 1.
  const float locDuration = aDuration > 0.0f ? aDuration : 1.0f;
  locPath->SetDuration(locDuration);
  // A curve that yields no number at its ends would throw the camera away.
  for (float locTime : {0.0f, locDuration})
    if (!SYCO_IsFinite(locPath->GetPosition(locTime)) || !SYCO_IsFinite(locPath->GetRotation(locTime)))
    {
      KC_ERROR("SYP_ZavCamera::SplineFormFile() : refused '%s': its values are not numbers", aPath);
      delete locPath;
      return false;
    }
  // From here the slot owns the path, and UpdateSplines deletes it when the time is up. Every
  // failure above returns before the slot is touched.
  SplineSlot& locSlot = mySplines[aType];
  locSlot.myPath = locPath;
  locSlot.myStartTime = GetNow();
  locSlot.myDuration = locDuration;
  if (aType != SPLINE_ANGLES)
  {
    mySplineOffset[aType] = anOffset;
    mySplineDirection[aType] = aDirection;
  }
  if (aType == SPLINE_POSITION_AND_ANGLES || aType == SPLINE_POSITION)
  {
    KR_Camera* locCamera = GetRenderCamera();
    // One saved value is enough, because the conflict test lets only one curve that moves the
    // position run at a time. Without a render camera myFov is converted to radians for storage.
    mySplineSavedFov = locCamera ? locCamera->myFov : KM_AngleUtils::DegToRad(myFov);
    if (locCamera)
      locCamera->SetFovClamped(aFov);
  }
  return true;
}

// The slot must hold a path. A zero direction leaves the curve unrotated; otherwise its +z axis is
// turned to the heading of the direction. With direction (1, 0, 0), point (0, 5, 10) becomes (10,
// 5, 0) before the offset is added.
KC_Vector3f SYP_ZavCamera::GetSplinePoint(int aSlot, float anElapsed) const
{
  const KC_Vector3f p = mySplines[aSlot].myPath->GetPosition(anElapsed);
  const KC_Vector3f& d = mySplineDirection[aSlot];
  if (d.x == 0.0f && d.y == 0.0f && d.z == 0.0f)
    return mySplineOffset[aSlot] + p;
  const float a = atan2f(d.x, d.z);
  return mySplineOffset[aSlot] + KC_Vector3f(p.x * cosf(a) + p.z * sinf(a), p.y, p.z * cosf(a) - p.x * sinf(a));
}

bool SYP_ZavCamera::UpdateSplines()
{
  bool locAny = false;
  const float locNow = GetNow();
  for (int i = 0; i < NUM_SPLINE_SLOTS; ++i)
  {
    SplineSlot& locSlot = mySplines[i];
    if (!locSlot.myPath)
      continue;
    locAny = true;
    const float e = locNow - locSlot.myStartTime;
    if (i != SPLINE_ANGLES)
    {
      const KC_Vector3f locPoint = GetSplinePoint(i, e);
      // A curve that yields no number leaves the camera where it is.
      if (SYCO_IsFinite(locPoint))
      {
        // The aim is taken from myPosition as it stands now, so a position curve in a lower slot
        // has already moved the camera this frame.
        if (i == SPLINE_LOOK_AT)
          locLookAngles(locNormalized(locPoint - myPosition), myAngles);
        else
          myPosition = locPoint;
      }
    }
    if (i == SPLINE_POSITION_AND_ANGLES || i == SPLINE_ANGLES)
    {
      const KC_Vector3f locRotation = locSlot.myPath->GetRotation(e);
      if (SYCO_IsFinite(locRotation))
      {
        // The rotation is stored the other way round from myAngles: its y is the pitch and its x
        // the heading.
        myAngles[0] = locRotation.y;
        myAngles[1] = locRotation.x;
      }
    }
    // Tested after the pose is applied, so the frame that passes the end still moves the camera.
    // For the same reason the method returns true once more on the frame that frees the last
    // curve.
    if (e > locSlot.myDuration)
    {
      delete locSlot.myPath;
      locSlot.myPath = nullptr;
      if (i == SPLINE_POSITION_AND_ANGLES || i == SPLINE_POSITION)
        if (KR_Camera* locCamera = GetRenderCamera())
          locCamera->SetFovClamped(mySplineSavedFov);
    }
  }
  return locAny;
}

// ---- The mega-map view -------------------------------------------------------------------------

void SYP_ZavCamera::SaveLimits()
{
  // The order of this list must match both lists in SwapMegaMapLimits, since values are saved and
  // restored by index alone. A new limit needs an entry in all three, a larger count and room in
  // myMegaMapSaved.
  const float* const locFields[14] = {&myLowPitchDownLimit, &myLowPitchUpLimit, &myHighPitchDownLimit,
                                      &myHighPitchUpLimit,  &myLowRotateSpeedX, &myLowRotateSpeedY,
                                      &myHighRotateSpeedX,  &myHighRotateSpeedY, &myLowMoveSpeed,
                                      &myHighMoveSpeed,     &myMinimumSurfaceClearance, &myMaxHeight,
                                      &myLowFov,            &myHighFov};
  for (int i = 0; i < 14; ++i)
    myMegaMapSaved[i] = *locFields[i];
}

void SYP_ZavCamera::SwapMegaMapLimits(bool anEnterFlag)
{
  float* const locFields[14] = {&myLowPitchDownLimit, &myLowPitchUpLimit, &myHighPitchDownLimit,
                                &myHighPitchUpLimit,  &myLowRotateSpeedX, &myLowRotateSpeedY,
                                &myHighRotateSpeedX,  &myHighRotateSpeedY, &myLowMoveSpeed,
                                &myHighMoveSpeed,     &myMinimumSurfaceClearance, &myMaxHeight,
                                &myLowFov,            &myHighFov};
  // Leaving relies on the copy made on entry. There is room for one set only, so enter and leave
  // have to come in pairs.
  if (!anEnterFlag)
  {
    for (int i = 0; i < 14; ++i)
      *locFields[i] = myMegaMapSaved[i];
    return;
  }
  SaveLimits();
  const float h = KM_AngleUtils::HALF_PIf;
  // All four pitch limits get the same value, which leaves no range and holds the view straight
  // down; the zero rotate speeds stop turning as well.
  const float locOverview[14] = {h,
                                 h,
                                 h,
                                 h,
                                 0.0f,
                                 0.0f,
                                 0.0f,
                                 0.0f,
                                 myMegaMapLowMoveSpeed,
                                 myMegaMapHighMoveSpeed,
                                 myMegaMapMinimumSurfaceClearance,
                                 myMegaMapMaximumHeight,
                                 myMegaMapFov,
                                 myMegaMapFov};
  for (int i = 0; i < 14; ++i)
    *locFields[i] = locOverview[i];
}

bool SYP_ZavCamera::SetMegaMapMode(bool anOnFlag, float aDuration)
{
  StopFollowing();
  myMegaMapFlag = anOnFlag;
  if (anOnFlag)
  {
    const float locNow = GetNow();
    KC_Vector3f locBack = myPosition;
    float locAngles[2] = {myAngles[0], myAngles[1]};
    KC_Vector3f locGlide;
    // Picks the pose to come back to. During a timed move that is the move's goal, not the point
    // passed on the way. Moves to a unit are left out because their myMoveTarget is an offset, not
    // a place on the map.
    if (myMoveEndTime >= 0.0f && locNow > myMoveStartTime && locNow < myMoveEndTime &&
        myMoveKind == MOVE_TO_POSITION)
    {
      locBack = myMoveTarget;
      locAngles[0] = myMoveTargetAngles[0];
      locAngles[1] = myMoveTargetAngles[1];
    }
    else if (ourHooks.myGetCameraGlideTarget && ourHooks.myGetCameraGlideTarget(locGlide))
    {
      // The hook supplies only a position, so the heading stays as it is and the pitch becomes
      // 0.5, about 29 degrees down.
      locBack = locGlide;
      locAngles[0] = 0.5f;
    }
    myMegaMapEntryPosition = myMegaMapReturnPosition = locBack;
    myMegaMapEntryAngles[0] = locAngles[0];
    myMegaMapEntryAngles[1] = locAngles[1];
    // Height and field of view are not among the limits swapped below, so they are kept
    // separately.
    myMegaMapSavedHeight = myHeightAboveGround;
    myMegaMapSavedFov = myFov;
    myMegaMapSavedTargetFov = myTargetFov;
    SwapMegaMapLimits(true);
    if (aDuration >= 0.0f)
    {
      // Jumps halfway and lets MoveTo glide over the rest, since a move starts from the current
      // pose. Going from x = 100 to 500, the camera appears at 300. A negative duration switches
      // the limits without moving the camera.
      myPosition = locBack + (myMegaMapPosition - locBack) * 0.5f;
      myAngles[0] = LerpAngle(locAngles[0], myMegaMapAngles[0], 0.5f);
      myAngles[1] = LerpAngle(locAngles[1], myMegaMapAngles[1], 0.5f);
      MoveTo(aDuration, myMegaMapPosition, myMegaMapAngles);
    }
    return true;
  }
  SwapMegaMapLimits(false);
  myFov = myMegaMapSavedFov;
  myTargetFov = myMegaMapSavedTargetFov;
  myHeightAboveGround = myMegaMapSavedHeight;
  if (aDuration >= 0.0f)
  {
    myPosition = myPosition + (myMegaMapReturnPosition - myPosition) * 0.5f;
    myAngles[0] = LerpAngle(myAngles[0], myMegaMapEntryAngles[0], 0.5f);
    myAngles[1] = LerpAngle(myAngles[1], myMegaMapEntryAngles[1], 0.5f);
    MoveTo(aDuration, myMegaMapReturnPosition, myMegaMapEntryAngles);
  }
  return true;
}

void SYP_ZavCamera::UpdateMegaMapSway()
{
  if (!myMegaMapFlag)
    return;
  // The centre is the default, so without a hook the view eases back to the middle.
  CursorState locCursor = {0.5f, 0.5f, 0.0f, 0.0f, false, false, false};
  if (ourHooks.myGetCursorState)
    ourHooks.myGetCursorState(myCursor, locCursor);
  const float c[2] = {std::min(std::max(locCursor.myX, 0.0f), 1.0f), std::min(std::max(locCursor.myY, 0.0f), 1.0f)};
  for (int i = 0; i < 2; ++i)
  {
    // Each call closes a tenth of the remaining gap: with the cursor at 1, the sway goes 0.5,
    // 0.55, 0.595. The step depends on the number of calls, not on time.
    ourMegaMapSway[i] += (c[i] - ourMegaMapSway[i]) * 0.1f;
    ourMegaMapSway[i] = std::min(std::max(ourMegaMapSway[i], 0.0f), 1.0f);
  }
  // The sway shifts the overview by up to 100 on x and z and tilts it by up to 0.157, about 9
  // degrees. Offsets are taken from the fixed overview pose, so they cannot build up from frame to
  // frame.
  const KC_Vector3f& m = myMegaMapPosition;
  SetPosition(KC_Vector3f(m.x + (0.5f - ourMegaMapSway[0]) * 200.0f, m.y, m.z + (ourMegaMapSway[1] - 0.5f) * 200.0f),
              false, false, false);
  const float locAngles[2] = {myMegaMapAngles[0] + (ourMegaMapSway[1] - 0.5f) * -0.31415927f, myMegaMapAngles[1]};
  SetOrientation(locAngles);
}
