/*
 * Runs an RTS camera that glides from a current position and angle pair toward a target position
 * and angle pair. Create reads the settings and then registers them as console variables, which
 * work directly on the camera's fields. Update drives each frame: it derives speeds, field of view
 * and pitch limits from the height, lets the collision step act, has either a spline or the
 * position step place the camera, and writes the result to the render camera. Height is stored as
 * a distance above ground, and the target's y is rebuilt from it. Angle 0 is the pitch, positive
 * looking down, and angle 1 the heading, both in radians, while fields of view are kept in
 * degrees.
 */
#include "syp_zavcamera.h"

#include "kc_assert.h"
#include "kc_commandline.h"
#include "kc_debug.h"
#include "ki_time.h"
#include "km_angleutils.h"
#include "kr_camera.h"
#include "kr_consolevariable.h"
#include "ks2_engine.h"
#include "kr_render.h"
#include "kr_view.h"
#include "sy3d_console.h"
#include "sy3d_rep.h"
#include "sy3d_world.h"
#include "sy3d_worldlight.h"
#include "syco_gameoptions.h"
#include "syco_map.h"
#include "syp_building.h"
#include "syp_buildingcontainer.h"
#include "syp_cameramanager.h"
#include "syp_uihandler.h"
#include "zavo_splinepath.h"
#include "zavp_root.h"
#include "zek.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>

SYCO_DEFINE_PERSISTENT(SYP_ZavCamera)

SYP_ZavCamera::Hooks SYP_ZavCamera::ourHooks = {};
// When set, this camera is used in place of the one in the world's view; see GetRenderCamera.
KR_Camera* SYP_ZavCamera::ourRenderCamera = nullptr;
// When set, this map is used in place of the SYCO_Map instance for the ground queries and for
// Update.
const SYCO_Map* SYP_ZavCamera::ourMap = nullptr;
bool SYP_ZavCamera::ourFullSpeedFlag = true;

namespace
{
  const float locPi = KM_AngleUtils::PIf;
  const float locTwoPi = KM_AngleUtils::TWO_PIf;

  float locClamp(float aValue, float aLow, float aHigh) { return aValue < aLow ? aLow : (aValue > aHigh ? aHigh : aValue); }
  float locLerp(float anA, float aB, float aFraction) { return anA + (aB - anA) * aFraction; }

  // The camera whose console variables and commands are registered without
  // a prefix: the collision commands reach the manager's current camera
  // through it.
  SYP_ZavCamera* locConsoleCamera = nullptr;

  // Plain console assignments, so they act on the variables registered without a prefix. A pitch
  // limit of 2 lies beyond straight down (about 1.57), so the view can tip past the vertical.
  const char* const locFreedomLines[] = {
    "CameraLowPitchDownLimit 2", "CameraHighPitchDownLimit 2", "CameraLowPitchUpLimit -2",
    "CameraHighPitchUpLimit -2", "CameraMinimumSurfaceClearance -8", "CameraMaxHeight 400",
    "CameraHighMoveSpeed 1800", "CameraMaxX 2000", "CameraMaxZ 2000", "CameraMinX -500", "CameraMinZ -500",
  };

  bool locFreedomCommand(char*)
  {
    for (const char* locLine : locFreedomLines)
      SY3D_Console::ExecCommand(locLine, false);
    return true;
  }

  // The commands are plain functions without an object, so the target is looked up at the time of
  // the call. It is null while no camera is registered without a prefix, and the commands then do
  // nothing.
  SYP_ZavCamera* locCollisionTarget()
  {
    if (!locConsoleCamera)
      return nullptr;
    return locConsoleCamera->GetManagerCurrentCamera();
  }
  bool locCollisionNone(char*)
  {
    if (SYP_ZavCamera* locCamera = locCollisionTarget())
      locCamera->SetCollisionMode(SYP_ZavCamera::COLLISION_NONE);
    return true;
  }
  bool locCollisionBuildings(char*)
  {
    if (SYP_ZavCamera* locCamera = locCollisionTarget())
      locCamera->SetCollisionMode(SYP_ZavCamera::COLLISION_BUILDINGS);
    return true;
  }
  bool locCollisionFade(char*)
  {
    if (SYP_ZavCamera* locCamera = locCollisionTarget())
      locCamera->SetCollisionMode(SYP_ZavCamera::COLLISION_FADE);
    return true;
  }

  // The focus-orbit sub-record, or the given defaults when it is missing.
  SYP_ZavCamera::FocusOrbit locReadOrbit(const Zek* aRecord, const char* aName, float aMin, float aMax, float aScale)
  {
    const Zek* locOrbit = aRecord ? aRecord->GetMember(aName, 0) : nullptr;
    // Without the sub-record the orbit is switched on with the defaults; with it, the four values
    // are taken as they stand and the defaults play no part.
    if (!locOrbit)
      return SYP_ZavCamera::FocusOrbit{true, aMin, aMax, aScale};
    return SYP_ZavCamera::FocusOrbit{locOrbit->GetMemberValueBool("myFocusEnable"),
                                     locOrbit->GetMemberValueFloat("myFocusMinDist"),
                                     locOrbit->GetMemberValueFloat("myFocusMaxDist"),
                                     locOrbit->GetMemberValueFloat("myFocusDistScale")};
  }
}

// ---- Creation ----------------------------------------------------------------------------------

SYP_ZavCamera* SYP_ZavCamera::Create(SYCO_ControllerOptions& someControllerOptions,
                                     SYCO_GameOptions& someGameOptions, SYP_CameraManager* aManager,
                                     SYP_Cursor* aCursor, SYP_UnitContainer* someUnits, const float aBoundsMin[2],
                                     const float aBoundsMax[2], const Zek* aRecord)
{
  SYP_ZavCamera* locCamera =
    new SYP_ZavCamera(someControllerOptions, someGameOptions, aManager, aCursor, someUnits, aBoundsMin, aBoundsMax);
  // The record is read before anything is registered, so a camera that fails here has put no names
  // into the console.
  if (!locCamera->ReadConfig(aRecord))
  {
    delete locCamera;
    return nullptr;
  }
  locCamera->RegisterConsoleVariables("");
  return locCamera;
}

// The settings get neutral values here that ReadConfig replaces. The bounds are copied out of the
// caller's arrays, while the options, manager, cursor and units are only referred to and must
// outlive the camera.
SYP_ZavCamera::SYP_ZavCamera(SYCO_ControllerOptions& someControllerOptions, SYCO_GameOptions& someGameOptions,
                             SYP_CameraManager* aManager, SYP_Cursor* aCursor, SYP_UnitContainer* someUnits,
                             const float aBoundsMin[2], const float aBoundsMax[2])
  : SYCO_Persistent<SYP_ZavCamera>(0),
    myLowMoveSpeed(0), myHighMoveSpeed(0), myLowRotateSpeedX(0), myLowRotateSpeedY(0), myHighRotateSpeedX(0),
    myHighRotateSpeedY(0), myLowFov(90), myHighFov(90), myLowPitchDownLimit(1.5f), myLowPitchUpLimit(0),
    myHighPitchDownLimit(1.5f), myHighPitchUpLimit(0), myLowMoveAccelerationSpeed(1), myLowMoveDecaySpeed(1),
    myHighMoveAccelerationSpeed(1), myHighMoveDecaySpeed(1), myRotationAccelerationSpeed(1), myRotationDecaySpeed(1),
    myHeightSpeed(0), myPositionLerpSpeed(0), myOrientationLerpSpeed(0), myMinimumSurfaceClearance(0),
    myFollowCameraMinimumDistanceToUnit(0), myFollowCameraAngleAboveUnit(0), myFollowCameraCameraAngleModifier(0),
    myFloatingLimit(0), myFovLerpSpeed(100), myHeightInterpolationMiddleModifier(0.5f),
    myFocusOrbitNudgeConfig{false, 0, 0, 0}, myFocusOrbitMLookConfig{false, 0, 0, 0},
    myMegaMapMinimumSurfaceClearance(0), myMegaMapMaximumHeight(0), myMegaMapFov(0), myMegaMapLowMoveSpeed(0),
    myMegaMapHighMoveSpeed(0), myMaxHeight(0), myBoundsMin{aBoundsMin[0], aBoundsMin[1]},
    myBoundsMax{aBoundsMax[0], aBoundsMax[1]}, myCollisionFadeStartDistance(4), myCollisionFadeMaxDistance(3),
    myCollisionFadeMaxLevel(0), myCollisionBlobRadius(8), myCollisionFallSpeed(0),
    myControllerOptions(someControllerOptions), myGameOptions(someGameOptions), myManager(aManager),
    myCursor(aCursor), myUnits(someUnits), myPosition(200, 400, 200), myTargetPosition(200, 400, 200),
    myAngles{0, 0}, myTargetAngles{0, 0}, myBank(0), myHeightAboveGround(0), myRenderHeight(0), myHeightBeforeCollision(0),
    myMoveSpeed(0), myTurnSpeed(0), myTiltSpeed(0), myFov(90), myTargetFov(90), myPitchLimits{0, 1.5f},
    myMoveAcceleration(1), myMoveDecay(1), myMoveRamp(0.1f), myRotationRamp(0.1f), myFollowedUnit(-1),
    myFollowReference(0, 0, 0), myCollisionMode(COLLISION_FADE), myNearBuildings(10, 5, true),
    myFadedBuildings(10, 5, true), myHeightChangedFlag(false), myMouseLookFlag(false), mySavedCursor{-1, -1},
    myQuickClickTimer(0), myPanHeight(0), myMoveKind(MOVE_TO_POSITION), myMoveStart(0, 0, 0),
    myMoveTarget(0, 0, 0), myMoveStartAngles{0, 0}, myMoveTargetAngles{0, 0}, myMoveStartTime(0),
    myMoveEndTime(-1), myMoveUnit(-1), myHomePosition(200, 400, 200), myHomeAngles{0, 0}, myShakeFlag(false),
    myShakeMagnitude(0), myShakeEndTime(0), mySplineSavedFov(0), myMegaMapFlag(false),
    myMegaMapEntryPosition(0, 0, 0), myMegaMapEntryAngles{0, 0}, myMegaMapReturnPosition(0, 0, 0),
    myMegaMapSavedHeight(0), myMegaMapSavedFov(0), myMegaMapSavedTargetFov(0), myMegaMapSaved{},
    myMegaMapPosition(768, 0, 768), myMegaMapAngles{KM_AngleUtils::HALF_PIf, locPi}, myHeightUnlimitedFlag(false),
    myConsoleRegisteredFlag(false)
{
  // Empty slots hold a null path, which the destructor can delete without effect.
  for (int i = 0; i < NUM_SPLINE_SLOTS; ++i)
  {
    mySplines[i] = SplineSlot{nullptr, 0.0f, 0.0f};
    mySplineOffset[i] = mySplineDirection[i] = KC_Vector3f(0, 0, 0);
  }
}

SYP_ZavCamera::~SYP_ZavCamera()
{
  // The console was given the addresses of this object's fields, so the names have to go before
  // the fields do.
  UnregisterConsoleVariables();
  for (SplineSlot& locSlot : mySplines)
    delete locSlot.myPath;
}

// ---- Configuration -----------------------------------------------------------------------------

float SYP_ZavCamera::WidenFov(float aFovDegrees, float anAspect, float aScale)
{
  // The tangent of half the angle is scaled by the aspect relative to 4:3, since 0.75 cancels 4/3.
  // 90 degrees at 16:9 gives atan(1.333) = 53.1 degrees for each half, so about 106.3 in all; a
  // scale of 0.9 brings that down to about 95.7. At 4:3 with scale 1 the angle comes back
  // unchanged.
  const float locHalf = tanf(KM_AngleUtils::DegToRad(aFovDegrees) * 0.5f);
  return KM_AngleUtils::RadToDeg(2.0f * aScale * atanf(locHalf * anAspect * 0.75f));
}

bool SYP_ZavCamera::ReadConfig(const Zek* aRecord)
{
  // With no record each value reads as 0, and the checks further down then repair those for which
  // 0 would not do, such as the clearance and the middle modifier.
  auto locRead = [aRecord](const char* aName) { return aRecord ? aRecord->GetMemberValueFloat(aName) : 0.0f; };
  myLowMoveSpeed = locRead("myLowMoveSpeed");
  myHighMoveSpeed = locRead("myHighMoveSpeed");
  myLowRotateSpeedX = locRead("myLowRotateSpeedX");
  myLowRotateSpeedY = locRead("myLowRotateSpeedY");
  myHighRotateSpeedX = locRead("myHighRotateSpeedX");
  myHighRotateSpeedY = locRead("myHighRotateSpeedY");
  myLowFov = locRead("myLowFov");
  myHighFov = locRead("myHighFov");

  // Fields of view are given for 4:3; a wider screen widens them.
  const float locAspect = KR_Render::GetScreenAspectRatio();
  const float locScale = KC_CommandLine::IsPresent("widescreenscale") ? 0.9f : 1.0f;
  // Screens of 4:3 or narrower keep the record's angles. The overview's field of view is widened
  // by the same decision further down, so the two views stay consistent.
  const bool locWiden = !KC_CommandLine::IsPresent("nowidescreenrecalc") && locAspect > 4.0f / 3.0f;
  if (locWiden)
  {
    myLowFov = WidenFov(myLowFov, locAspect, locScale);
    myHighFov = WidenFov(myHighFov, locAspect, locScale);
  }

  myLowPitchDownLimit = locRead("myLowPitchDownLimit");
  myLowPitchUpLimit = locRead("myLowPitchUpLimit");
  myHighPitchDownLimit = locRead("myHighPitchDownLimit");
  myHighPitchUpLimit = locRead("myHighPitchUpLimit");
  myLowMoveAccelerationSpeed = locRead("myLowMoveAccelerationSpeed");
  myLowMoveDecaySpeed = locRead("myLowMoveDecaySpeed");
  myHighMoveAccelerationSpeed = locRead("myHighMoveAccelerationSpeed");
  myHighMoveDecaySpeed = locRead("myHighMoveDecaySpeed");
  myRotationAccelerationSpeed = locRead("myRotationAccelerationSpeed");
  myRotationDecaySpeed = locRead("myRotationDecaySpeed");
  // Starting values for the time before the first Update, which works the three speeds out anew
  // from the height.
  myMoveSpeed = myHighMoveSpeed;
  myTurnSpeed = myHighRotateSpeedX;
  myTiltSpeed = myHighRotateSpeedY;

  myHeightSpeed = locRead("myHeightSpeed");
  myPositionLerpSpeed = locRead("myPositionLerpSpeed");
  myOrientationLerpSpeed = locRead("myOrientationLerpSpeed");
  myMinimumSurfaceClearance = locRead("myMinimumSurfaceClearance");
  // The camera never comes closer to the ground than the near plane.
  const float locNearest = SY3D_WorldLight::GetNearPlane() + 0.25f;
  if (myMinimumSurfaceClearance < locNearest)
    myMinimumSurfaceClearance = locNearest;
  // The height limit comes from the game options, not from the record, so the player's setting
  // decides it.
  myMaxHeight = (float)myGameOptions.myCameraMaxHeight;

  myFollowCameraMinimumDistanceToUnit = locRead("myFollowCameraMinimumDistanceToUnit");
  myFollowCameraAngleAboveUnit = locRead("myFollowCameraAngleAboveUnit");
  myFollowCameraCameraAngleModifier = locRead("myFollowCameraCameraAngleModifier");
  myFloatingLimit = locRead("myFloatingLimit");
  myFovLerpSpeed = locRead("myFovLerpSpeed");
  myHeightInterpolationMiddleModifier = locRead("myHeightInterpolationMiddleModifier");
  // UpdateSpeeds divides by this value and by 1 minus this value, so both 0 and 1 are ruled out.
  // Written as a negated test, it also catches a NaN.
  if (!(myHeightInterpolationMiddleModifier > 0.0f && myHeightInterpolationMiddleModifier < 1.0f))
    myHeightInterpolationMiddleModifier = 0.5f;

  myFocusOrbitNudgeConfig = locReadOrbit(aRecord, "myFocusOrbitNudgeConfig", 2.0f, 60.0f, 0.6f);
  myFocusOrbitMLookConfig = locReadOrbit(aRecord, "myFocusOrbitMLookConfig", 2.0f, 50.0f, 0.5f);

  myMegaMapMinimumSurfaceClearance = locRead("myMegaMapMinimumSurfaceClearance");
  myMegaMapMaximumHeight = locRead("myMegaMapMaximumHeight");
  myMegaMapFov = locRead("myMegaMapFov");
  myMegaMapLowMoveSpeed = locRead("myMegaMapLowMoveSpeed");
  myMegaMapHighMoveSpeed = locRead("myMegaMapHighMoveSpeed");
  if (locWiden)
    myMegaMapFov = WidenFov(myMegaMapFov, locAspect, locScale);
  // The overview starts at its greatest height over (768, 768), looking straight down with a
  // heading of pi.
  myMegaMapPosition = KC_Vector3f(768.0f, myMegaMapMaximumHeight, 768.0f);
  myMegaMapAngles[0] = KM_AngleUtils::HALF_PIf;
  myMegaMapAngles[1] = locPi;
  SaveLimits();
  return true;
}

void SYP_ZavCamera::RegisterConsoleVariables(const char* aPrefix)
{
  // The old names are built from the old prefix, so they have to be removed before the prefix is
  // replaced. This also lets the method be called again with another prefix.
  UnregisterConsoleVariables();
  myConsolePrefix = aPrefix ? aPrefix : "";
  myConsoleRegisteredFlag = true;
  // The visitor gets exactly one non-null pointer, to a float or to a bool, and that pointer
  // decides the type of the variable.
  ForEachConsoleVariable(
    [this](const char* aName, float* aField, bool* aFlag)
    {
      KC_StaticString<128> locName;
      locName.Format("%s%s", myConsolePrefix.GetString(), aName);
      const int locFlags = KR_ConsoleVariable::FLAG_READABLE | KR_ConsoleVariable::FLAG_WRITABLE;
      if (aField)
        SY3D_Console::AddFloatVariable(locName.GetString(), aField, locFlags);
      else
        SY3D_Console::AddBoolVariable(locName.GetString(), aFlag, locFlags);
    });
  // The commands have fixed names, so only a camera without a prefix registers them, and it
  // becomes the one through which they find their target.
  if (myConsolePrefix.GetLength() == 0)
  {
    locConsoleCamera = this;
    SY3D_Console::AddCommand("CameraFreedom", &locFreedomCommand, 0, "Lifts the RTS camera's limits");
    SY3D_Console::AddCommand("SetCameraCollisionNone", &locCollisionNone, 0, "RTS camera: no collision");
    SY3D_Console::AddCommand("SetCameraCollisionBuildings", &locCollisionBuildings, 0,
                             "RTS camera: avoids buildings");
    SY3D_Console::AddCommand("SetCameraCollisionFade", &locCollisionFade, 0, "RTS camera: fades buildings");
  }
}

void SYP_ZavCamera::UnregisterConsoleVariables()
{
  if (!myConsoleRegisteredFlag)
    return;
  // Cleared first, so a second call, such as the destructor's after an explicit one, returns at
  // once.
  myConsoleRegisteredFlag = false;
  ForEachConsoleVariable(
    [this](const char* aName, float*, bool*)
    {
      KC_StaticString<128> locName;
      locName.Format("%s%s", myConsolePrefix.GetString(), aName);
      SY3D_Console::Remove(locName.GetString());
    });
  // The commands are removed only by the camera that holds them now; if another unprefixed camera
  // has taken over since, they stay with that one.
  if (myConsolePrefix.GetLength() == 0 && locConsoleCamera == this)
  {
    locConsoleCamera = nullptr;
    SY3D_Console::Remove("CameraFreedom");
    SY3D_Console::Remove("SetCameraCollisionNone");
    SY3D_Console::Remove("SetCameraCollisionBuildings");
    SY3D_Console::Remove("SetCameraCollisionFade");
  }
}

// The single list of names and fields, shared by registering and unregistering, so a variable
// added here is both put into the console and taken out again.
template <class F>
void SYP_ZavCamera::ForEachConsoleVariable(F aVisit)
{
  const struct
  {
    const char* myName;
    float* myField;
  } locFloats[] = {
    {"CameraLowMoveSpeed", &myLowMoveSpeed},
    {"CameraHighMoveSpeed", &myHighMoveSpeed},
    {"CameraLowRotateSpeedX", &myLowRotateSpeedX},
    {"CameraLowRotateSpeedY", &myLowRotateSpeedY},
    {"CameraHighRotateSpeedX", &myHighRotateSpeedX},
    {"CameraHighRotateSpeedY", &myHighRotateSpeedY},
    {"CameraLowFov", &myLowFov},
    {"CameraHighFov", &myHighFov},
    {"CameraLowPitchDownLimit", &myLowPitchDownLimit},
    {"CameraLowPitchUpLimit", &myLowPitchUpLimit},
    {"CameraHighPitchDownLimit", &myHighPitchDownLimit},
    {"CameraHighPitchUpLimit", &myHighPitchUpLimit},
    {"CameraLowMoveAccelerationSpeed", &myLowMoveAccelerationSpeed},
    {"CameraLowMoveDecaySpeed", &myLowMoveDecaySpeed},
    {"CameraHighMoveAccelerationSpeed", &myHighMoveAccelerationSpeed},
    {"CameraHighMoveDecaySpeed", &myHighMoveDecaySpeed},
    {"CameraRotationAccelerationSpeed", &myRotationAccelerationSpeed},
    {"CameraRotationDecaySpeed", &myRotationDecaySpeed},
    {"CameraHeightSpeed", &myHeightSpeed},
    {"CameraPositionLerpSpeed", &myPositionLerpSpeed},
    {"CameraOrientationLerpSpeed", &myOrientationLerpSpeed},
    {"CameraMinimumSurfaceClearance", &myMinimumSurfaceClearance},
    {"CameraFovLerpSpeed", &myFovLerpSpeed},
    {"CameraHeightInterpolationMiddleModifier", &myHeightInterpolationMiddleModifier},
    {"CameraFocusNudgeMinDist", &myFocusOrbitNudgeConfig.myFocusMinDist},
    {"CameraFocusNudgeMaxDist", &myFocusOrbitNudgeConfig.myFocusMaxDist},
    {"CameraFocusNudgeDistScale", &myFocusOrbitNudgeConfig.myFocusDistScale},
    {"CameraFocusMLookMinDist", &myFocusOrbitMLookConfig.myFocusMinDist},
    {"CameraFocusMLookMaxDist", &myFocusOrbitMLookConfig.myFocusMaxDist},
    {"CameraFocusMLookDistScale", &myFocusOrbitMLookConfig.myFocusDistScale},
    {"CameraMaxHeight", &myMaxHeight},
    {"CameraMinX", &myBoundsMin[0]},
    {"CameraMinZ", &myBoundsMin[1]},
    {"CameraMaxX", &myBoundsMax[0]},
    {"CameraMaxZ", &myBoundsMax[1]},
    {"CameraCollisionFadeStartDistance", &myCollisionFadeStartDistance},
    {"CameraCollisionFadeMaxDistance", &myCollisionFadeMaxDistance},
    {"CameraCollisionFadeMaxLevel", &myCollisionFadeMaxLevel},
    {"CameraCollisionBlobRadius", &myCollisionBlobRadius},
    {"CameraCollisionFallSpeed", &myCollisionFallSpeed},
  };
  for (const auto& locEntry : locFloats)
    aVisit(locEntry.myName, locEntry.myField, nullptr);
  aVisit("CameraFocusNudgeOrbit", nullptr, &myFocusOrbitNudgeConfig.myFocusEnable);
  aVisit("CameraFocusMLookOrbit", nullptr, &myFocusOrbitMLookConfig.myFocusEnable);
}

// ---- Services ----------------------------------------------------------------------------------

KR_Camera* SYP_ZavCamera::GetRenderCamera()
{
  if (ourRenderCamera)
    return ourRenderCamera;
  SY3D_World* locWorld = SY3D_World::GetInstance();
  KR_View* locView = locWorld ? locWorld->GetView() : nullptr;
  return locView ? &locView->myCamera : nullptr;
}

const SYCO_Map* SYP_ZavCamera::GetMap()
{
  return ourMap ? ourMap : SYCO_Map::GetInstance();
}

float SYP_ZavCamera::GetGroundY(float anX, float aZ, float aCameraY) const
{
  const SYCO_Map* locMap = GetMap();
  // The ground depends on the camera's own height as well as on x and z, because the map query
  // also takes the camera's y, the height limit and the clearance. Without a map the ground counts
  // as 0.
  return locMap ? locMap->GetCameraY(anX, aZ, aCameraY, myMaxHeight, myMinimumSurfaceClearance) : 0.0f;
}

float SYP_ZavCamera::GetGroundY(const KC_Vector3f& aPosition) const
{
  return GetGroundY(aPosition.x, aPosition.z, aPosition.y);
}

// Position and angles glide on real time, whereas the field of view and the collision drop run on
// game time. The two can differ, so pick the clock on purpose when adding a motion.
float SYP_ZavCamera::GetRealFrameTime() const { return (float)KI_Time::ourRealElapsedTime; }
float SYP_ZavCamera::GetGameFrameTime() const { return KI_Time::ourElapsedTime; }
float SYP_ZavCamera::GetNow() const { return KI_Time::ourCurrentTime; }

SYP_ZavCamera* SYP_ZavCamera::GetManagerCurrentCamera()
{
  if (myManager && myManager->HasCurrentCamera())
    return myManager->GetCurrentCamera();
  // Without a manager, or while the manager has no current camera, the camera stands in for
  // itself, so the result is never null as long as the manager returns a camera after saying that
  // it has one.
  return this;
}

// ---- Angles ------------------------------------------------------------------------------------

float SYP_ZavCamera::WrapAngle(float anAngle)
{
  KM_AngleUtils::CropAngle(anAngle);
  return anAngle;
}

float SYP_ZavCamera::LerpAngle(float anA, float aB, float aFraction)
{
  // Takes the short way round when the plain difference exceeds half a turn. From 3.0 to -3.0 the
  // target becomes 3.283, so a fraction of 0.25 gives 3.071 instead of sweeping back through 0.
  // Only these shifted cases need wrapping; otherwise the result lies between the two inputs.
  if (anA < aB && aB - anA > locPi)
  {
    aB -= locTwoPi;
    return WrapAngle((aB - anA) * aFraction + anA);
  }
  if (anA > aB && anA - aB > locPi)
  {
    aB += locTwoPi;
    return WrapAngle((aB - anA) * aFraction + anA);
  }
  return anA + (aB - anA) * aFraction;
}

void SYP_ZavCamera::LerpAngles(const float someTargets[2], float someCurrent[2], float aSpeed) const
{
  float locFraction = GetRealFrameTime() * aSpeed;
  // Capped so that a long frame lands on the target instead of swinging past it.
  if (locFraction > 1.0f)
    locFraction = 1.0f;
  // With a fraction of 0.5 the pitch closes half of its gap, while the heading, stepped twice,
  // closes three quarters.
  someCurrent[0] = LerpAngle(someCurrent[0], someTargets[0], locFraction);
  someCurrent[1] = LerpAngle(someCurrent[1], someTargets[1], locFraction);
  // The heading takes its step twice: the turn glides faster than the tilt.
  someCurrent[1] = LerpAngle(someCurrent[1], someTargets[1], locFraction);
}

namespace
{
  // Brings an angle into [-pi, pi] by whole turns.
  float locWholeTurns(float anAngle)
  {
    // An infinite angle would stay infinite however many turns are taken off, and the loops below
    // would never end; a NaN is turned into 0 here as well.
    if (!std::isfinite(anAngle))
      return 0.0f;
    while (anAngle > locPi)
      anAngle -= locTwoPi;
    while (anAngle < -locPi)
      anAngle += locTwoPi;
    return anAngle;
  }
}

float SYP_ZavCamera::WrapHeading(float anAngle) { return locWholeTurns(anAngle); }

// ---- Placement ---------------------------------------------------------------------------------

const float* SYP_ZavCamera::SetOrientation(const float someAngles[2])
{
  // Current and target are set alike, so the view jumps instead of gliding. The pitch is held to
  // the limits of the last Update. The returned pointer refers to the camera's own angles and
  // shows later changes.
  myTargetAngles[0] = locClamp(someAngles[0], myPitchLimits[0], myPitchLimits[1]);
  myTargetAngles[1] = WrapHeading(someAngles[1]);
  myAngles[0] = myTargetAngles[0];
  myAngles[1] = myTargetAngles[1];
  return myAngles;
}

void SYP_ZavCamera::SetPosition(const KC_Vector3f& aPosition, bool aKeepHeightFlag, bool aTargetOnlyFlag,
                                bool anIgnoreLimitsFlag)
{
  // With the keep flag the present height above ground is carried over and the given y serves only
  // for the ground query. A camera at 50 over ground at 20 keeps its 30, so over ground at 35 it
  // ends up at 65.
  float locHeight = aKeepHeightFlag ? myPosition.y - GetGroundY(myPosition) : aPosition.y - GetGroundY(aPosition);
  if (!anIgnoreLimitsFlag)
  {
    if (locHeight < myMinimumSurfaceClearance)
      locHeight = myMinimumSurfaceClearance;
    // A cutscene or the unlimited flag lifts only the upper limit; the clearance below still holds
    // unless the caller asked to ignore the limits.
    const bool locCutscene = ZAVP_Root::ourUIHandler && ZAVP_Root::ourUIHandler->IsInCutsceneMode();
    if (locHeight > myMaxHeight && !myHeightUnlimitedFlag && !locCutscene)
      locHeight = myMaxHeight;
  }
  myHeightAboveGround = locHeight;
  const float locY = locHeight + GetGroundY(aPosition);
  if (!aTargetOnlyFlag)
  {
    myPosition = KC_Vector3f(aPosition.x, locY, aPosition.z);
    myTargetPosition = myPosition;
  }
  else
  {
    // Only the target moves, so UpdatePosition glides the camera there over the next frames.
    myTargetPosition.x = aPosition.x;
    myTargetPosition.z = aPosition.z;
  }
  myTargetPosition.y = locY;
  // While a unit is followed, UpdatePosition takes its other branch and would not glide to the
  // target set here.
  StopFollowing();
  ClampToBounds();
  // Both heights are made equal, so the collision step does not take the new height for one that
  // buildings had forced and begin to lower it.
  myHeightBeforeCollision = myHeightAboveGround;
}

void SYP_ZavCamera::SetPositionAndAngles(const KC_Vector3f& aPosition, const float someAngles[2])
{
  // The angles jump but the position is only a target, so the camera turns at once and then
  // glides. The pitch is stored without a limit check; the next Update clamps the target pitch,
  // and the current one glides after it.
  myTargetPosition = aPosition;
  const float locGround = GetGroundY(aPosition);
  myHeightAboveGround = locClamp(aPosition.y - locGround, myMinimumSurfaceClearance, myMaxHeight);
  myTargetPosition.y = locGround + myHeightAboveGround;
  myAngles[0] = myTargetAngles[0] = someAngles[0];
  myAngles[1] = myTargetAngles[1] = someAngles[1];
}

void SYP_ZavCamera::ClampAboveTerrain(KC_Vector3f& aPosition) const
{
  const float locLowest = GetGroundY(aPosition) + myMinimumSurfaceClearance;
  if (aPosition.y < locLowest)
    aPosition.y = locLowest;
}

void SYP_ZavCamera::GetBounds(float aMin[2], float aMax[2]) const
{
  aMin[0] = myBoundsMin[0];
  aMin[1] = myBoundsMin[1];
  aMax[0] = myBoundsMax[0];
  aMax[1] = myBoundsMax[1];
  if (!myMegaMapFlag)
    return;
  // The overview keeps the whole map in sight: the bounds follow from the
  // height and the field of view.
  const float d = myPosition.y / tanf(KM_AngleUtils::DegToRad(myFov) * 0.5f);
  float locAspect = 4.0f / 3.0f;
  // A viewport without height would divide by zero, so the 4:3 ratio stays in that case and when
  // there is no render camera.
  if (const KR_Camera* locCamera = GetRenderCamera())
    if (locCamera->myViewportHeight > 0)
      locAspect = (float)locCamera->myViewportWidth / (float)locCamera->myViewportHeight;
  aMin[1] = 0.58f * d;
  aMin[0] = locAspect * 0.58f * d;
  for (int i = 0; i < 2; ++i)
  {
    // When the margins meet or cross, no room is left to move, and both bounds collapse to 768,
    // which holds the camera at the point where the overview starts.
    aMax[i] = MAP_SIZE - aMin[i];
    if (aMax[i] <= aMin[i])
      aMin[i] = aMax[i] = 768.0f;
  }
}

void SYP_ZavCamera::ClampToBounds()
{
  float locMin[2], locMax[2];
  GetBounds(locMin, locMax);
  // Index 0 is x and index 1 is z, as in the bounds arrays; the height is not touched here.
  float* const locTargets[2] = {&myTargetPosition.x, &myTargetPosition.z};
  float* const locCurrents[2] = {&myPosition.x, &myPosition.z};
  for (int i = 0; i < 2; ++i)
  {
    float& t = *locTargets[i];
    float& c = *locCurrents[i];
    // Near a bound the target is pushed back toward the camera, the harder
    // the closer it comes.
    if (t < locMin[i] + 50.0f && t < c)
    {
      // The push is 0 at 50 units from the bound and grows toward it. With the bound at 0 and the
      // camera at 40, a target at 25 moves by 4 to 29 and one at 10 moves by 16 to 26. The floor
      // of 0.01 avoids a division by zero on the bound itself, and the target is never pushed past
      // the camera, so leaving the edge is not hindered.
      t += 4.0f * (50.0f / std::max(0.01f, fabsf(locMin[i] - t)) - 1.0f);
      if (t > c)
        t = c;
    }
    if (t > locMax[i] - 50.0f && t > c)
    {
      t -= 4.0f * (50.0f / std::max(0.01f, fabsf(locMax[i] - t)) - 1.0f);
      if (t < c)
        t = c;
    }
    // The hard stop tests the camera, not the target. Both are set to the bound, or the next glide
    // would pull the camera out again.
    if (c < locMin[i])
      c = t = locMin[i];
    else if (c > locMax[i])
      c = t = locMax[i];
  }
}

void SYP_ZavCamera::SetCollisionMode(int aMode)
{
  // UpdateCollision restores faded buildings only in fade mode, so without this a change of mode
  // would leave them transparent.
  RestoreFadedBuildings();
  myCollisionMode = aMode;
}

// ---- The frame ---------------------------------------------------------------------------------

void SYP_ZavCamera::UpdateSpeeds(float aRelative)
{
  // The move speed runs along two straight pieces that meet at half the high speed where the
  // relative height equals m. With m = 0.5, low 100 and high 400, relative heights of 0, 0.25,
  // 0.5, 0.75 and 1 give 100, 150, 200, 300 and 400. Turn, tilt and field of view use one straight
  // line.
  const float m = myHeightInterpolationMiddleModifier;
  const float locHeight = myRenderHeight;
  if (locHeight > m * myMaxHeight)
    myMoveSpeed = ((aRelative - m) / (1.0f - m) + 1.0f) * myHighMoveSpeed * 0.5f;
  else
    myMoveSpeed = (myHighMoveSpeed * 0.5f - myLowMoveSpeed) * (aRelative / m) + myLowMoveSpeed;
  myTurnSpeed = locLerp(myLowRotateSpeedX, myHighRotateSpeedX, aRelative);
  myTiltSpeed = locLerp(myLowRotateSpeedY, myHighRotateSpeedY, aRelative);
  myTargetFov = locLerp(myLowFov, myHighFov, aRelative);
}

float SYP_ZavCamera::GetRelativeHeight(float aHeight) const
{
  // Gives 0 at the clearance or below and 1 at the height limit or above: with a limit of 210 and
  // a clearance of 10, a height of 60 gives 0.25. If both are equal the range is 0, and the result
  // is 1 instead of a division by zero.
  const float locRange = myMaxHeight - myMinimumSurfaceClearance;
  const float locFraction = locRange != 0.0f ? (myMaxHeight - aHeight) / locRange : 0.0f;
  return 1.0f - locClamp(locFraction, 0.0f, 1.0f);
}

void SYP_ZavCamera::Update()
{
  KR_Camera* locCamera = GetRenderCamera();
  const SYCO_Map* locMap = GetMap();
  if (!locCamera || !locMap)
  {
    KC_ERROR("SYP_ZavCamera::Update() : %s", !locCamera ? "cam" : "map");
    return;
  }
  const KC_Vector3f locCameraPosition(locCamera->myMatrix(3, 0), locCamera->myMatrix(3, 1),
                                      locCamera->myMatrix(3, 2));
  // Measured from the matrix as it stands before this frame's write, so speeds and target field of
  // view follow the camera last drawn, not the target it is heading for.
  myRenderHeight = locCameraPosition.y - GetGroundY(locCameraPosition);
  const float z = GetRelativeHeight(myRenderHeight);
  UpdateSpeeds(z);
  locCamera->SetFovClamped(KM_AngleUtils::DegToRad(myFov));

  // The pitch limits follow the intended height above ground, not the drawn one. The target pitch
  // is clamped again each frame because a change of height can narrow the limits under an
  // unchanged angle.
  const float s = myMaxHeight != 0.0f ? locClamp(myHeightAboveGround / myMaxHeight, 0.0f, 1.0f) : 0.0f;
  myPitchLimits[0] = locLerp(myLowPitchUpLimit, myHighPitchUpLimit, s);
  myPitchLimits[1] = locLerp(myLowPitchDownLimit, myHighPitchDownLimit, s);
  myTargetAngles[0] = locClamp(myTargetAngles[0], myPitchLimits[0], myPitchLimits[1]);
  myMoveAcceleration = locLerp(myLowMoveAccelerationSpeed, myHighMoveAccelerationSpeed, z);
  myMoveDecay = locLerp(myLowMoveDecaySpeed, myHighMoveDecaySpeed, z);

  // Has to run before UpdatePosition, which turns the height changed here into the target's y in
  // the same frame.
  UpdateCollision();
  // While a spline drives the camera, the glide and the scripted move are left out, so they do not
  // compete for the position.
  if (!UpdateSplines())
  {
    UpdatePosition();
    UpdateScriptedMove();
  }
  ApplyToRenderCamera();
  if (KS2_Engine* locSound = KS2_Engine::GetInstance())
    locSound->SetListener(myPosition, -myAngles[1]);
  // The flag holds for one frame: it keeps the building collision from lowering a height that was
  // just changed.
  myHeightChangedFlag = false;
  if (ourHooks.myReportCamera)
    ourHooks.myReportCamera(myPosition, myAngles, myHeightAboveGround);

  // Near the edge of the playfield the HUD warns.
  const bool locSweep = ourHooks.myIsCameraSweepRunning && ourHooks.myIsCameraSweepRunning();
  SYP_UIHandler* locHud = ZAVP_Root::ourUIHandler;
  if (!myMegaMapFlag && !locSweep && locHud)
  {
    // The warning strip widens with the cube of the pitch plus 1: 15 units when level, 120 at a
    // pitch of 1, about 234 at 1.5. The floor of 0.1 keeps the width positive for pitches of -1
    // and below.
    const float locBase = std::max(0.1f, myTargetAngles[0] + 1.0f);
    const float e = locBase * locBase * locBase * 15.0f;
    if (myPosition.x < myBoundsMin[0] + e || myPosition.x > myBoundsMax[0] - e || myPosition.z < myBoundsMin[1] + e ||
        myPosition.z > myBoundsMax[1] - e)
      locHud->FlashMapBorderWarning();
  }
}

void SYP_ZavCamera::UpdatePosition()
{
  // The field of view approaches its target at a fixed rate.
  const float locStep = myFovLerpSpeed * GetGameFrameTime();
  // Within one step of the target the value snaps to it; otherwise it would hop back and forth
  // around it. A rate of 100 at 0.02 seconds moves 2 degrees a frame.
  if (fabsf(myTargetFov - myFov) <= locStep)
    myFov = myTargetFov;
  else
    myFov += myTargetFov > myFov ? locStep : -locStep;

  if (myFollowedUnit >= 0)
  {
    LerpAngles(myTargetAngles, myAngles, myOrientationLerpSpeed);
    UpdateFollow();
  }
  else
  {
    // Rebuilt each frame from the ground under the target, so the camera rises and sinks with the
    // terrain as it pans.
    myTargetPosition.y = GetGroundY(myTargetPosition) + myHeightAboveGround;
    if (!(myTargetPosition == myPosition))
    {
      // Closes a share of the remaining gap, so the glide slows down near the end: a speed of 5 at
      // 0.02 seconds covers a tenth of it. The cap at 1 prevents overshooting in a long frame.
      float f = GetRealFrameTime() * myPositionLerpSpeed;
      if (f > 1.0f)
        f = 1.0f;
      myPosition += (myTargetPosition - myPosition) * f;
    }
    LerpAngles(myTargetAngles, myAngles, myOrientationLerpSpeed);
  }
  // The bounds may shift x and z, so the terrain check comes last and tests the ground at the
  // final spot. It is needed because a straight glide between two points can cut through a ridge.
  ClampToBounds();
  ClampAboveTerrain(myPosition);
}

void SYP_ZavCamera::ApplyToRenderCamera()
{
  KR_Camera* locCamera = GetRenderCamera();
  if (!locCamera)
    return;
  float locBank = myBank;
  // The shake works on copies, so the stored position and bank do not drift while it lasts.
  KC_Vector3f locPosition = myPosition;
  if (myShakeFlag)
  {
    if (GetNow() <= myShakeEndTime)
    {
      const int r1 = rand();
      const int r2 = rand();
      // The remainder is scaled to 0 to 1 and then to -2.5 to 2.5 degrees, times the magnitude, in
      // radians; the height below moves by up to 0.25 units times the magnitude. A magnitude of 2
      // gives at most 5 degrees and half a unit.
      locBank = ((float)(r1 % 1024) * 0.0009775171f * 5.0f - 2.5f) * myShakeMagnitude * 0.017453289f;
      locPosition.y += ((float)(r2 % 1024) * 0.0009775171f * 0.5f - 0.25f) * myShakeMagnitude;
    }
    else
    {
      myShakeFlag = false;
      locBank = 0.0f;
    }
  }
  WriteRenderCamera(*locCamera, locPosition, myAngles[0], myAngles[1], locBank);
}

void SYP_ZavCamera::WriteRenderCamera(KR_Camera& aCamera, const KC_Vector3f& aPosition, float aPitch, float aHeading,
                                      float aBank)
{
  // Rows: right, up, forward, position.
  const KC_Vector3f f(sinf(aHeading) * cosf(aPitch), -sinf(aPitch), cosf(aHeading) * cosf(aPitch));
  // Taken from the heading alone, so it stays valid when the camera looks straight down, where a
  // cross product of the forward direction with the world's up would vanish.
  const KC_Vector3f locFlatRight(cosf(aHeading), 0.0f, -sinf(aHeading));
  // The order of the factors matters: with pitch and heading 0, forward (0, 0, 1) crossed with
  // right (1, 0, 0) gives up as (0, 1, 0); swapped, the picture would be upside down.
  const KC_Vector3f locFlatUp = f.Cross(locFlatRight);
  const KC_Vector3f u = locFlatUp * cosf(aBank) + locFlatRight * sinf(aBank);
  // Right is derived again from the banked up, which keeps the three rows at right angles to each
  // other.
  const KC_Vector3f r = u.Cross(f);
  const KC_Vector3f locRows[4] = {r, u, f, aPosition};
  for (int i = 0; i < 4; ++i)
  {
    for (int c = 0; c < 3; ++c)
      aCamera.myMatrix(i, c) = locRows[i][c];
    aCamera.myMatrix(i, 3) = i == 3 ? 1.0f : 0.0f;
  }
}

// ---- Collision ---------------------------------------------------------------------------------

void SYP_ZavCamera::GatherNearBuildings(float aRadius)
{
  // The list is emptied first, so it holds only this call's buildings, and stays empty when there
  // is no container.
  myNearBuildings.RemoveAll();
  if (SYP_BuildingContainer* locBuildings = SYP_BuildingContainer::ourBuildingContainer)
    locBuildings->GetBuildingsInRadius(myPosition.x, myPosition.z, aRadius, myNearBuildings);
}

void SYP_ZavCamera::RestoreFadedBuildings()
{
  // Sets full alpha and colour 0, the counterpart of the values that the fade in UpdateCollision
  // sets. The list is emptied afterwards, so a second call changes nothing.
  for (int i = 0; i < myFadedBuildings.Count(); ++i)
  {
    SYP_Building* locBuilding = myFadedBuildings[i];
    if (SY3D_Rep* locRep = locBuilding->GetModel())
    {
      locRep->SetAlpha(255);
      locRep->SetColor(0);
    }
  }
  myFadedBuildings.RemoveAll();
}

int SYP_ZavCamera::GetFadeAlpha(float aDistance) const
{
  // Answers -1 for no fade. With a start distance of 4, a maximum distance of 3 and a level of 0,
  // a hit at 3 or nearer gives 0, one at 5 gives 127, and one at 7 or farther gives -1. A start
  // distance of 0 also ends in -1, before the division by it.
  const float d = std::max(0.0f, aDistance - myCollisionFadeMaxDistance);
  if (!(d < myCollisionFadeStartDistance))
    return -1;
  const int locAlpha = (int)(myCollisionFadeMaxLevel * 255.0f) + (int)(d / myCollisionFadeStartDistance * 255.0f);
  return locAlpha > 255 ? 255 : locAlpha;
}

void SYP_ZavCamera::UpdateCollision()
{
  if (myCollisionMode == COLLISION_BUILDINGS)
  {
    // Lowers the camera only if the height was not changed this frame, a fall speed is set, and
    // the camera is above the height it had before the collision.
    if (myHeightChangedFlag || !(myCollisionFallSpeed > 0.0f) || !(myHeightAboveGround > myHeightBeforeCollision))
      return;
    GatherNearBuildings(100.0f);
    // The drop is limited by the height still to lose, so it eases out: with a speed of 20 and 5
    // units left, a frame of 0.1 seconds lowers by 0.5.
    const float f = std::min(myCollisionFallSpeed, myHeightAboveGround - myHeightBeforeCollision) * GetGameFrameTime();
    const KC_Vector3f locLowered(myTargetPosition.x, myTargetPosition.y - f, myTargetPosition.z);
    // A sphere is swept along the whole drop; if it touches one building the height is kept for
    // this frame, and the next frame tries again.
    for (int i = 0; i < myNearBuildings.Count(); ++i)
      if (myNearBuildings[i]->GetCollisionObject().TestSweptSphere(myTargetPosition, locLowered,
                                                                     myCollisionBlobRadius))
        return;
    myHeightAboveGround -= f;
  }
  else if (myCollisionMode == COLLISION_FADE)
  {
    // Restoring comes before the new search, so a building that no longer stands close in front of
    // the camera turns solid again.
    RestoreFadedBuildings();
    // The console can write these three at any time, so they are brought into range each frame
    // before GetFadeAlpha uses them.
    myCollisionFadeStartDistance = std::max(0.0f, myCollisionFadeStartDistance);
    myCollisionFadeMaxDistance = std::max(0.0f, myCollisionFadeMaxDistance);
    myCollisionFadeMaxLevel = locClamp(myCollisionFadeMaxLevel, 0.0f, 1.0f);
    GatherNearBuildings(80.0f);
    // The check comes after the restore, so during a movie the buildings stay solid.
    if (ourHooks.myIsPlayingMovie && ourHooks.myIsPlayingMovie())
      return;
    for (int i = 0; i < myNearBuildings.Count(); ++i)
    {
      SYP_Building* locBuilding = myNearBuildings[i];
      KC_Vector3f locHit, locNormal;
      if (!locBuilding->GetCollisionObject().IntersectLine(myPosition, *locBuilding->GetPosition(), locHit,
                                                            locNormal))
        continue;
      // The distance runs to the point where the line toward the building's position meets its
      // surface, not to that position, so a large building fades as its wall comes near.
      const int locAlpha = GetFadeAlpha((myPosition - locHit).Length());
      if (locAlpha < 0)
        continue;
      if (SY3D_Rep* locRep = locBuilding->GetModel())
      {
        locRep->SetAlpha(locAlpha);
        locRep->SetColor(0xffffff);
        // Only buildings that were really changed enter the list, which is what the next restore
        // works through.
        myFadedBuildings.Add(locBuilding);
      }
    }
  }
}
