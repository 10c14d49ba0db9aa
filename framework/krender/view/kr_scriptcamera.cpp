/*
 * Steers a camera by keeping a current value and a target for position, pitch, heading, bank and
 * field of view. The plain setters change the target, while SetPosition and the Now variants write
 * both and clear the matching velocity. Update draws turbulence, works out the look angles and
 * runs Step over short time slices, where impulses feed the velocities before the springs and Move
 * use them. ApplyToCamera turns the state into a matrix, so it belongs after Update in a frame.
 * Activate has to come first, since Update does nothing while the controller is inactive.
 */
#include "kr_scriptcamera.h"

#include "kc_misc.h"
#include "ki_time.h"
#include "kr_camera.h"

#include <cmath>
#include <cstring>

namespace
{
  const float locPi = 3.1415927f;
  const float locTurn = 6.2831855f;
  // From this elasticity upwards Spring does no integration and puts the value straight on its
  // goal.
  const float locSnapElasticity = 10000.0f;

  float locRandom()
  {
    return float(KC_Rand()) / 32767.0f;
  }

  // Rises over the first fifth of an impulse, then falls to 0.
  float locImpulseWeight(float anX)
  {
    if (anX < 0.2f)
      return 5.0f * anX;
    // Weights by example: 0.5 at 0.1, 0.5 at 0.4, and 0 from about 0.8 to the end of the impulse.
    const float locFalling = 1.0f - 1.25f * anX;
    return locFalling > 0.0f ? locFalling : 0.0f;
  }

  // A random size between aMin and aMax with a random sign.
  float locTurbulenceValue(float aMin, float aMax)
  {
    const float locO = (locRandom() - 0.5f) * 2.0f;
    // With aMin 2 and aMax 5, locO 0.5 gives 3.5 and locO -0.5 gives -3.5, so sizes below aMin do
    // not occur on either side of zero.
    return locO > 0.0f ? (aMax - aMin) * locO + aMin : (aMax - aMin) * locO - aMin;
  }

  void locQueue(KC_GrowingArray<KR_ScriptCamera::Impulse>& someImpulses, float anX, float aY, float aZ, float aTime)
  {
    // The time is stored twice: once as the countdown and once as the total against which the
    // weight is measured.
    someImpulses.Add({anX, aY, aZ, aTime, aTime});
  }

  void locNormalize(KC_Vector3f& aVector)
  {
    // A zero vector has no direction and stays zero instead of being divided by its length.
    if (aVector.Length() > 0.0f)
      aVector.Normalize();
  }
}

KR_ScriptCamera::KR_ScriptCamera()
  : myActive(false),
    myPosition(0.0f, 0.0f, 0.0f),
    myOffset(0.0f, 0.0f, 0.0f),
    myPitch(0.0f),
    myHeading(0.0f),
    myRoll(0.0f),
    myBank(0.0f),
    myFov(locPi / 4.0f),
    myVelocity(0.0f, 0.0f, 0.0f),
    myOffsetVelocity(0.0f, 0.0f, 0.0f),
    myBankVelocity(0.0f),
    myFovVelocity(0.0f),
    myGotoTarget(0.0f, 0.0f, 0.0f),
    myLookTarget(0.0f, 0.0f, 0.0f),
    myBankTarget(0.0f),
    myFovTarget(locPi / 4.0f),
    myLookMode(false),
    myInvertedLookat(false),
    myUseRealTime(false),
    myOverrideFov(true),
    myPositionImpulses(4, 4, true),
    myZoomImpulses(4, 4, true),
    myRotationImpulses(4, 4, true),
    myBankImpulses(4, 4, true)
{
  // Settings() value-initialises the struct, so the turbulence times start at 0 before the limits
  // and springs are filled in.
  mySettings = Settings();
  mySettings.myMaxSpeed = 100.0f;
  mySettings.myMaxAcceleration = 100.0f;
  mySettings.myAngularElasticity = mySettings.myPositionalElasticity = mySettings.myZoomElasticity = 30.0f;
  mySettings.myAngularDrag = mySettings.myPositionalDrag = mySettings.myZoomDrag = 10.0f;
  myAngularVelocity[0] = myAngularVelocity[1] = 0.0f;
  for (int i = 0; i < TURBULENCE_CHANNELS; ++i)
  {
    myPosTurbulence[i] = myRotTurbulence[i] = KC_Vector3f(0.0f, 0.0f, 0.0f);
    myNextTurbulenceTime[i] = myTurbulenceDuration[i] = 0.0;
  }
}

KR_ScriptCamera::~KR_ScriptCamera() {}

bool KR_ScriptCamera::Init()
{
  return true;
}

double KR_ScriptCamera::GetNow() const
{
  return myUseRealTime ? KI_Time::ourRealCurrentTime : double(KI_Time::ourCurrentTime);
}

float KR_ScriptCamera::GetElapsed() const
{
  return myUseRealTime ? float(KI_Time::ourRealElapsedTime) : KI_Time::ourElapsedTime;
}

KC_Vector3f KR_ScriptCamera::Forward(float aPitch, float aHeading)
{
  return KC_Vector3f(sinf(aHeading) * cosf(aPitch), -sinf(aPitch), cosf(aHeading) * cosf(aPitch));
}

KC_Vector3f KR_ScriptCamera::AnglesOf(const KC_Vector3f& aDirection)
{
  if (aDirection.Length() <= 0.0f)
    return KC_Vector3f(0.0f, 0.0f, 0.0f);
  KC_Vector3f locDir = aDirection;
  locDir.Normalize();
  // Rounding can leave a unit vector's y just outside -1 to 1, where asinf returns NaN.
  const float locY = locDir.y < -1.0f ? -1.0f : (locDir.y > 1.0f ? 1.0f : locDir.y);
  // Inverse of Forward for unit directions: (1, 0, 0) gives pitch 0 and heading pi / 2, and (0,
  // -1, 0) gives pitch pi / 2 and heading 0.
  return KC_Vector3f(-asinf(locY), atan2f(locDir.x, locDir.z), 0.0f);
}

void KR_ScriptCamera::Activate(bool aUseRealTime)
{
  // The clock is chosen before Reset, because Reset stamps the turbulence channels with GetNow. A
  // stamp from the other clock would start turbulence far too early or too late.
  myUseRealTime = aUseRealTime;
  Reset();
  myActive = true;
}

void KR_ScriptCamera::Deactivate()
{
  myActive = false;
}

void KR_ScriptCamera::Reset()
{
  myOffset = myVelocity = myOffsetVelocity = KC_Vector3f(0.0f, 0.0f, 0.0f);
  myBank = myBankVelocity = myFovVelocity = 0.0f;
  myAngularVelocity[0] = myAngularVelocity[1] = 0.0f;
  // The targets are taken from the current pose, so the camera holds still after a reset. The look
  // target is a point one unit ahead, which fits the point mode set below.
  myGotoTarget = myPosition;
  myLookTarget = myPosition + Forward(myPitch, myHeading);
  myLookMode = false;
  myInvertedLookat = false;
  myBankTarget = myBank;
  myFovTarget = myFov;
  const double locNow = GetNow();
  for (int i = 0; i < TURBULENCE_CHANNELS; ++i)
  {
    // Turbulence is silenced by zero ranges. Since the speed limits and springs are also put back
    // to defaults here, SetSettings has to follow Activate, Reset or SetFromCamera, or its values
    // are lost.
    mySettings.myMinTurbulenceTime[i] = mySettings.myMaxTurbulenceTime[i] = 10.0f;
    mySettings.myMinPosTurbulence[i] = mySettings.myMaxPosTurbulence[i] = KC_Vector3f(0.0f, 0.0f, 0.0f);
    mySettings.myMinRotTurbulence[i] = mySettings.myMaxRotTurbulence[i] = KC_Vector3f(0.0f, 0.0f, 0.0f);
    myPosTurbulence[i] = myRotTurbulence[i] = KC_Vector3f(0.0f, 0.0f, 0.0f);
    myNextTurbulenceTime[i] = locNow;
    myTurbulenceDuration[i] = 10.0;
  }
  mySettings.myMaxSpeed = 200.0f;
  mySettings.myMaxAcceleration = 100.0f;
  mySettings.myAngularElasticity = mySettings.myPositionalElasticity = mySettings.myZoomElasticity = 30.0f;
  mySettings.myAngularDrag = mySettings.myPositionalDrag = mySettings.myZoomDrag = 10.0f;
  mySettings.myCamOffset = KC_Vector3f(0.0f, 0.0f, 0.0f);
}

void KR_ScriptCamera::SetSettings(const Settings& someSettings)
{
  mySettings = someSettings;
  // Makes the channels due at once, so that the new ranges take effect in the next Update whose
  // clock has moved on, and not when the old period runs out.
  ResetTurbulence();
}

void KR_ScriptCamera::Goto(float anX, float aY, float aZ)
{
  myGotoTarget = KC_Vector3f(anX, aY, aZ);
}

void KR_ScriptCamera::SetPosition(float anX, float aY, float aZ)
{
  myPosition = myGotoTarget = KC_Vector3f(anX, aY, aZ);
  // Without this the old speed would carry the camera off the point it was just placed on.
  myVelocity = KC_Vector3f(0.0f, 0.0f, 0.0f);
}

void KR_ScriptCamera::Lookat(float anX, float aY, float aZ)
{
  myLookTarget = KC_Vector3f(anX, aY, aZ);
  myLookMode = false;
}

void KR_ScriptCamera::LookAngle(float aPitch, float aHeading, float aRoll)
{
  // myLookTarget holds angles here but a world point after Lookat; myLookMode tells Update which,
  // so the two are changed together.
  myLookTarget = KC_Vector3f(aPitch, aHeading, aRoll);
  myLookMode = true;
}

void KR_ScriptCamera::LookatNow(float anX, float aY, float aZ)
{
  myLookTarget = KC_Vector3f(anX, aY, aZ);
  // The angles are measured from the current position, so SetPosition has to come before LookatNow
  // when both change.
  const KC_Vector3f locAngles = AnglesOf(myLookTarget - myPosition);
  myPitch = locAngles.x;
  myHeading = locAngles.y;
  myRoll = 0.0f;
  myAngularVelocity[0] = myAngularVelocity[1] = 0.0f;
  myLookMode = false;
}

void KR_ScriptCamera::LookAngleNow(float aPitch, float aHeading, float aRoll)
{
  myPitch = aPitch;
  myHeading = aHeading;
  myRoll = aRoll;
  myLookTarget = KC_Vector3f(aPitch, aHeading, aRoll);
  myAngularVelocity[0] = myAngularVelocity[1] = 0.0f;
  myLookMode = true;
}

void KR_ScriptCamera::Fov(float aFov)
{
  myFovTarget = aFov;
}

void KR_ScriptCamera::FovNow(float aFov)
{
  myFov = myFovTarget = aFov;
  myFovVelocity = 0.0f;
}

void KR_ScriptCamera::Bank(float aBank)
{
  myBankTarget = aBank;
}

void KR_ScriptCamera::BankNow(float aBank)
{
  myBank = myBankTarget = aBank;
  myBankVelocity = 0.0f;
}

void KR_ScriptCamera::VelocityImpulse(float anX, float aY, float aZ, float aTime)
{
  // A timed impulse is spread over aTime by ApplyImpulses. With a time of 0 or less the whole
  // amount goes into the velocity now, and the springs damp it from there.
  if (aTime > 0.0f)
    locQueue(myPositionImpulses, anX, aY, aZ, aTime);
  else
    myOffsetVelocity += KC_Vector3f(anX, aY, aZ);
}

void KR_ScriptCamera::ZoomImpulse(float anAmount, float aTime)
{
  if (aTime > 0.0f)
    locQueue(myZoomImpulses, anAmount, 0.0f, 0.0f, aTime);
  else
    myFovVelocity += anAmount;
}

void KR_ScriptCamera::RotationImpulse(float anX, float aY, float aZ, float aTime)
{
  if (aTime > 0.0f)
    locQueue(myRotationImpulses, anX, aY, aZ, aTime);
  else
  {
    // Just pitch and heading have an angular velocity; aZ has no effect here, and UpdateTurbulence
    // passes its z value on to BankImpulse.
    myAngularVelocity[0] += anX;
    myAngularVelocity[1] += aY;
  }
}

void KR_ScriptCamera::BankImpulse(float anAmount, float aTime)
{
  if (aTime > 0.0f)
    locQueue(myBankImpulses, anAmount, 0.0f, 0.0f, aTime);
  else
    myBankVelocity += anAmount;
}

void KR_ScriptCamera::SetOffset(float anX, float aY, float aZ)
{
  myOffset = KC_Vector3f(anX, aY, aZ);
}

void KR_ScriptCamera::SetInvertedLookat(bool anOnFlag)
{
  myInvertedLookat = anOnFlag;
}

void KR_ScriptCamera::ResetTurbulence()
{
  const double locNow = GetNow();
  for (int i = 0; i < TURBULENCE_CHANNELS; ++i)
    myNextTurbulenceTime[i] = locNow;
}

int KR_ScriptCamera::SplitFrame(float aFrameTime, float* someSlicesOut, int aMax)
{
  int locCount = 0;
  float locLeft = aFrameTime;
  while (locLeft > 0.0f && locCount < aMax)
  {
    // A frame of 0.12 seconds gives slices of 0.05, 0.05 and about 0.02. When aMax slices are used
    // up the rest of the frame is dropped: 4096 slices cover 204.8 seconds.
    const float locSlice = locLeft > SLICE_SECONDS ? SLICE_SECONDS : locLeft;
    someSlicesOut[locCount++] = locSlice;
    locLeft -= locSlice;
    // A remainder below float noise is no slice of its own.
    if (locLeft < 1e-6f)
      break;
  }
  return locCount;
}

float KR_ScriptCamera::WrapHeadingGoal(float aGoal, float aCurrent)
{
  // An infinite goal would keep the loops below running for ever, so such values are handed back
  // unchanged.
  if (!std::isfinite(aGoal) || !std::isfinite(aCurrent))
    return aGoal;
  // Whole turns at once for far goals, then single turns to settle.
  const float locTurns = floorf((aGoal - aCurrent) / locTurn + 0.5f);
  // Leaves one turn for the loops. Goal 20 with current 0 is 3 turns away: two are taken off here,
  // giving 7.43, and the first loop takes off the third, giving 1.15.
  if (fabsf(locTurns) > 1.0f)
    aGoal -= (locTurns - (locTurns > 0.0f ? 1.0f : -1.0f)) * locTurn;
  while (aGoal - aCurrent > locPi)
    aGoal -= locTurn;
  while (aCurrent - aGoal > locPi)
    aGoal += locTurn;
  return aGoal;
}

void KR_ScriptCamera::Spring(float& aValue, float& aVelocity, float aGoal, float anElasticity, float aDrag,
                             float aStep)
{
  if (anElasticity >= locSnapElasticity)
  {
    aValue = aGoal;
    aVelocity = 0.0f;
    return;
  }
  // The drag divides instead of being subtracted, so a large drag slows the value without
  // reversing it. From rest at 0 towards 1 with elasticity 30, drag 10 and a step of 0.05, the
  // velocity becomes 1.5 / 1.5 = 1 and the value 0.05; the next step gives about 1.59 and 0.13.
  aVelocity = ((aGoal - aValue - aVelocity * aStep * 0.5f) * anElasticity * aStep + aVelocity) / (aDrag * aStep + 1.0f);
  aValue += aVelocity * aStep;
}

void KR_ScriptCamera::Move(KC_Vector3f& aPosition, KC_Vector3f& aVelocity, const KC_Vector3f& aGoal, float aMaxSpeed,
                           float aMaxAcceleration, float aStep)
{
  const KC_Vector3f locDelta = aGoal - aPosition;
  const float locDistance = locDelta.Length();
  const KC_Vector3f locDir = locDistance > 0.0f ? locDelta * (1.0f / locDistance) : locDelta;
  // The braking distance is measured from where the present speed will have brought the camera by
  // the end of this step.
  float locRemaining = locDistance - aVelocity.Length() * aStep;
  if (locRemaining < 0.0f)
    locRemaining = 0.0f;
  // A speed from which the camera can still stop within the remaining distance: stopping at
  // constant deceleration needs v * v = 2 * a * d, and 1.9 keeps a little in reserve.
  float locSpeed = sqrtf(locRemaining * aMaxAcceleration * 1.9f);
  // Keeps one step from passing the goal.
  if (aStep > 0.0f && locSpeed > locDistance / aStep)
    locSpeed = locDistance / aStep;
  if (locSpeed > aMaxSpeed)
    locSpeed = aMaxSpeed;
  const KC_Vector3f locChange = locDir * locSpeed - aVelocity;
  const float locChangeLength = locChange.Length();
  // From rest, 10 units away, with acceleration 100 and a step of 0.05, the wanted speed is about
  // 43.6 but the velocity may change by 5, so the camera moves 0.25 in this step.
  if (aMaxAcceleration * aStep > locChangeLength)
    aVelocity = locDir * locSpeed;
  else
    aVelocity += locChange * (aMaxAcceleration * aStep / locChangeLength);
  aPosition += aVelocity * aStep;
}

void KR_ScriptCamera::UpdateTurbulence(double aNow)
{
  for (int i = 0; i < TURBULENCE_CHANNELS; ++i)
  {
    if (!(aNow > myNextTurbulenceTime[i]))
      continue;
    const float locMin = mySettings.myMinTurbulenceTime[i];
    const float locD = locMin + locRandom() * (mySettings.myMaxTurbulenceTime[i] - locMin);
    // The next time is counted from the last due time and not from aNow, so late frames do not
    // shift the schedule. A channel draws at most once per call and catches up over later frames.
    myNextTurbulenceTime[i] += locD;
    myTurbulenceDuration[i] = locD > 0.001f ? locD : 0.001f;
    for (int a = 0; a < 3; ++a)
      myPosTurbulence[i][a] = locTurbulenceValue(mySettings.myMinPosTurbulence[i][a], mySettings.myMaxPosTurbulence[i][a]);
    for (int a = 0; a < 3; ++a)
      myRotTurbulence[i][a] = locTurbulenceValue(mySettings.myMinRotTurbulence[i][a], mySettings.myMaxRotTurbulence[i][a]);
    VelocityImpulse(myPosTurbulence[i].x, myPosTurbulence[i].y, myPosTurbulence[i].z, locD);
    RotationImpulse(myRotTurbulence[i].x, myRotTurbulence[i].y, myRotTurbulence[i].z, locD);
    // The z value turns into bank, as the rotation impulse feeds just pitch and heading.
    BankImpulse(myRotTurbulence[i].z, locD);
  }
}

void KR_ScriptCamera::ApplyImpulses(KC_GrowingArray<Impulse>& someImpulses, float aSlice, float* someVelocities,
                                    int aCount)
{
  // Walks backwards so that removing an ended impulse does not disturb the indices still to be
  // visited.
  for (int i = someImpulses.Count() - 1; i >= 0; --i)
  {
    Impulse& locImpulse = someImpulses[i];
    const float locWeight = locImpulseWeight(1.0f - (aSlice / 2.0f + locImpulse.myRemaining) / locImpulse.myTotal);
    const float locValues[3] = {locImpulse.myX, locImpulse.myY, locImpulse.myZ};
    const bool locEnds = aSlice > locImpulse.myRemaining;
    // An impulse that ends inside the slice counts for its remaining time, not for the whole
    // slice.
    const float locPart = locEnds ? locImpulse.myRemaining : aSlice;
    for (int a = 0; a < aCount; ++a)
      someVelocities[a] += locValues[a] * locPart * locWeight;
    if (locEnds)
      someImpulses.RemoveItemAtIndex(i);
    else
      locImpulse.myRemaining -= aSlice;
  }
}

void KR_ScriptCamera::Step(float aSlice, const KC_Vector3f& aGoalAngles)
{
  // The impulses come first so that the springs below damp and integrate them in the same slice.
  // Passing the address of x with a count of 3 relies on x, y and z lying side by side.
  ApplyImpulses(myPositionImpulses, aSlice, &myOffsetVelocity.x, 3);
  ApplyImpulses(myRotationImpulses, aSlice, myAngularVelocity, 2);
  ApplyImpulses(myZoomImpulses, aSlice, &myFovVelocity, 1);
  ApplyImpulses(myBankImpulses, aSlice, &myBankVelocity, 1);
  const Settings& locS = mySettings;
  Spring(myPitch, myAngularVelocity[0], aGoalAngles.x, locS.myAngularElasticity, locS.myAngularDrag, aSlice);
  Spring(myHeading, myAngularVelocity[1], aGoalAngles.y, locS.myAngularElasticity, locS.myAngularDrag, aSlice);
  // The offset is pulled back to zero, so a shake dies away without moving myPosition, which Move
  // steers on its own.
  for (int a = 0; a < 3; ++a)
    Spring(myOffset[a], myOffsetVelocity[a], 0.0f, locS.myPositionalElasticity, locS.myPositionalDrag, aSlice);
  Spring(myFov, myFovVelocity, myFovTarget, locS.myZoomElasticity, locS.myZoomDrag, aSlice);
  Spring(myBank, myBankVelocity, myBankTarget, locS.myAngularElasticity, locS.myAngularDrag, aSlice);
  Move(myPosition, myVelocity, myGotoTarget, locS.myMaxSpeed, locS.myMaxAcceleration, aSlice);
}

bool KR_ScriptCamera::Update()
{
  if (!myActive)
    return true;
  const double locNow = GetNow();
  const float locElapsed = GetElapsed();
  UpdateTurbulence(locNow);
  // The goal angles are worked out once, from the position before this frame's movement, and serve
  // all slices of the frame.
  KC_Vector3f locGoal = myLookMode ? myLookTarget : AnglesOf(myLookTarget - myPosition);
  if (myInvertedLookat)
    locGoal = locGoal * -1.0f;
  // Takes the short way round: from heading 3 to a goal of -3 the spring heads for 3.28 and not
  // back through 0.
  locGoal.y = WrapHeadingGoal(locGoal.y, myHeading);
  if (!(locElapsed > 0.0f))
    return true;
  float locSlices[MAX_SLICES];
  const int locCount = SplitFrame(locElapsed, locSlices, MAX_SLICES);
  for (int i = 0; i < locCount; ++i)
    Step(locSlices[i], locGoal);
  return true;
}

void KR_ScriptCamera::ApplyToCamera(KR_Camera* aCamera)
{
  if (!aCamera)
    return;
  const KC_Vector3f locF = Forward(myPitch, myHeading);
  // A horizontal vector at right angles to the view direction. For pitch 0 and heading 0 the
  // direction is (0, 0, 1), this is (1, 0, 0), and locV becomes (0, 1, 0).
  KC_Vector3f locS(locF.z, 0.0f, -locF.x);
  locNormalize(locS);
  const KC_Vector3f locV = locF.Cross(locS);
  // Bank tilts the up vector towards the side vector; locX and locY are rebuilt from it so that
  // the rows stay at right angles.
  const KC_Vector3f locU = locV * cosf(myBank) + locS * sinf(myBank);
  KC_Vector3f locFn = locF;
  locNormalize(locFn);
  KC_Vector3f locX = locU.Cross(locFn);
  locNormalize(locX);
  KC_Vector3f locY = locFn.Cross(locX);
  locNormalize(locY);
  const KC_Vector3f locRows[3] = {locX, locY, locFn};
  for (int r = 0; r < 3; ++r)
  {
    for (int c = 0; c < 3; ++c)
      aCamera->myMatrix(r, c) = locRows[r][c];
    aCamera->myMatrix(r, 3) = 0.0f;
  }
  const KC_Vector3f locPosition = myPosition + myOffset;
  for (int c = 0; c < 3; ++c)
    aCamera->myMatrix(3, c) = locPosition[c];
  aCamera->myMatrix(3, 3) = 1.0f;
  if (myOverrideFov)
    aCamera->SetFovClamped(myFov);
  aCamera->UpdateProjection(-1.0f);
}

void KR_ScriptCamera::SetFromCamera(const KR_Camera& aCamera)
{
  // Reads the layout that ApplyToCamera writes: position in row 3, view direction in row 2. The
  // camera's bank is not read, and Reset sets it to 0.
  myPosition = KC_Vector3f(aCamera.myMatrix(3, 0), aCamera.myMatrix(3, 1), aCamera.myMatrix(3, 2));
  const float locFy = aCamera.myMatrix(2, 1);
  myHeading = atan2f(aCamera.myMatrix(2, 0), aCamera.myMatrix(2, 2));
  myPitch = -asinf(locFy < -1.0f ? -1.0f : (locFy > 1.0f ? 1.0f : locFy));
  myFov = aCamera.myFov;
  // Comes last, because Reset derives the targets from the pose and field of view just read.
  Reset();
}
