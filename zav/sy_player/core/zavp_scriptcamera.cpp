/*
 * Flies a scripted camera for cutscenes and hands its view to the renderer and the RTS camera.
 * With the hand-over flag, Grab saves the player's view and Release puts it back. Moves either act
 * at once or wait in myCommands until their delay has run down in Update, which also refreshes the
 * follow targets and runs the base camera before HandOverView. The RTS camera and map are reached
 * through the hook table, and a null hook is skipped or replaced by the UI handler. DrawBorders
 * slides the black bars on real time.
 */
#include "zavp_scriptcamera.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kf_file.h"
#include "ki_time.h"
#include "kr_camera.h"
#include "kr_render.h"
#include "kr_renderstates.h"
#include "sy3d_render.h"
#include "syp_mover.h"
#include "syp_uihandler.h"
#include "syp_zavcamera.h"
#include "syp_unit.h"
#include "syp_unitcontainer.h"
#include "zavp_root.h"

#include <cmath>
#include <cstring>

ZAVP_ScriptCamera* ZAVP_ScriptCamera::ourInstance = nullptr;
const char* const ZAVP_ScriptCamera::ourStoredViewsFileName = "debug/ScriptCamPos.txt";

ZAVP_ScriptCameraHooks& ZAVP_ScriptCameraHooks::Get()
{
  // Built on first use with all hooks null, which is why callers test each one before the call.
  static ZAVP_ScriptCameraHooks locHooks = {};
  return locHooks;
}

namespace
{
  SYP_ZavCamera* ourRtsCamera = nullptr;

  void locUpdateRts()
  {
    if (ourRtsCamera)
      ourRtsCamera->Update();
  }

  bool locGetRtsView(KC_Vector3f* aPositionOut, float* aPitchOut, float* aHeadingOut, float* aFovDegreesOut)
  {
    // On false the outputs stay untouched, so the caller must not read them unless it has set them
    // itself.
    if (!ourRtsCamera)
      return false;
    *aPositionOut = *ourRtsCamera->GetPosition();
    *aPitchOut = ourRtsCamera->GetOrientation()[0];
    *aHeadingOut = ourRtsCamera->GetOrientation()[1];
    *aFovDegreesOut = ourRtsCamera->GetFov();
    return true;
  }

  void locSetRtsPosition(const KC_Vector3f& aPosition)
  {
    if (ourRtsCamera)
      ourRtsCamera->SetPosition(aPosition, false, false, false);
  }

  void locSetRtsOrientation(float aPitch, float aHeading)
  {
    const float locAngles[2] = {aPitch, aHeading};
    if (ourRtsCamera)
      ourRtsCamera->SetOrientation(locAngles);
  }
}

SYP_ZavCamera* ZAVP_ScriptCameraHooks::GetRtsCamera() { return ourRtsCamera; }

void ZAVP_ScriptCameraHooks::UseRtsCamera(SYP_ZavCamera* aCamera)
{
  // The camera is only borrowed and has to outlive its use here; pass null before it is destroyed.
  // The four hooks are overwritten whatever they held, and null clears them so that callers see no
  // RTS camera. The other hooks are left alone.
  ourRtsCamera = aCamera;
  ZAVP_ScriptCameraHooks& locHooks = Get();
  locHooks.myUpdateRtsCamera = aCamera ? locUpdateRts : nullptr;
  locHooks.myGetRtsView = aCamera ? locGetRtsView : nullptr;
  locHooks.mySetRtsPosition = aCamera ? locSetRtsPosition : nullptr;
  locHooks.mySetRtsOrientation = aCamera ? locSetRtsOrientation : nullptr;
}

namespace
{
  const float locSqrtSmall = 0.0031622776f;  // sqrt(0.00001)

  ZAVP_ScriptCameraHooks& Hooks() { return ZAVP_ScriptCameraHooks::Get(); }

  ZAVP_ScriptCamera::FollowTarget NoFollow()
  {
    // Unit -1 with no object is what locFollowPoint takes as nothing to follow; the offset is not
    // read in that case.
    return ZAVP_ScriptCamera::FollowTarget{-1, KC_Vector3f(-1.0f, -1.0f, -1.0f), nullptr};
  }

  bool locIsFinite(float aValue) { return std::isfinite(aValue); }

  void locSetRendererFov(float aFov)
  {
    SY3D_Render* locRender = SY3D_Render::GetInstance();
    if (locRender)
      locRender->GetMainCamera().SetFovClamped(aFov);
  }

  void locSetLetterbox(bool anOnFlag, float aSize)
  {
    SY3D_Render* locRender = SY3D_Render::GetInstance();
    if (locRender)
      locRender->SetLetterbox(anOnFlag, aSize);
  }

  void locSetCutsceneMode(bool anOnFlag)
  {
    if (!ZAVP_Root::ourUIHandler)
      return;
    if (anOnFlag)
      ZAVP_Root::ourUIHandler->BeginCutscene();
    else
      ZAVP_Root::ourUIHandler->EndCutscene();
  }
}

ZAVP_ScriptCamera::ZAVP_ScriptCamera()
  : myBorderFraction(0.0f),
    myAspectRatio(DEFAULT_LETTERBOX_ASPECT),
    mySavedPosition(0.0f, 0.0f, 0.0f),
    mySavedPitch(0.0f),
    mySavedHeading(0.0f),
    mySavedFovDegrees(45.0f),
    myBordersOnFlag(false),
    myHandOverFlag(false),
    myEnabledFlag(true),
    myPositionFollow(NoFollow()),
    myLookFollow(NoFollow()),
    myCommands(2, 2, true),
    myMegaMapWasSpecialFlag(false),
    myMegaMapWasOpenFlag(false),
    myConsoleRegisteredFlag(false)
{
  for (StoredView& locView : myStoredViews)
  {
    locView.myPosition = KC_Vector3f(-1.0f, -1.0f, -1.0f);
    locView.myAngles[0] = locView.myAngles[1] = locView.myAngles[2] = -1.0f;
    locView.myValidFlag = false;
  }
  // The first camera made becomes the shared instance; a later one leaves it in place, and the
  // destructor clears it only for that same camera.
  if (!ourInstance)
    ourInstance = this;
}

ZAVP_ScriptCamera::~ZAVP_ScriptCamera()
{
  // The console's variables point into this camera.
  UnregisterConsole();
  if (ourInstance == this)
  {
    if (myBordersOnFlag)
      locSetLetterbox(false, 0.0f);
    ourInstance = nullptr;
  }
}

// ---- Grab and release ---------------------------------------------------------------

void ZAVP_ScriptCamera::Grab(bool aBordersFlag, bool aHandOverFlag, bool aUseRealTimeFlag, bool anEnableFlag)
{
  // Defaults come first, because without hand-over, or when no RTS view can be read, the camera
  // starts from them: the origin, level, with a 45 degree field of view.
  myMegaMapWasSpecialFlag = myMegaMapWasOpenFlag = false;
  mySavedPosition = KC_Vector3f(0.0f, 0.0f, 0.0f);
  mySavedPitch = mySavedHeading = 0.0f;
  mySavedFovDegrees = 45.0f;
  if (aHandOverFlag)
  {
    ZAVP_ScriptCameraHooks& locHooks = Hooks();
    // The special map state is tested first and excludes the plain open one, so at most one of the
    // two flags is set and Release has a single state to bring back. A hook takes precedence over
    // the UI handler.
    if (locHooks.myIsMegaMapSpecial && locHooks.myIsMegaMapSpecial())
    {
      myMegaMapWasSpecialFlag = true;
      if (locHooks.myLeaveMegaMapSpecial)
        locHooks.myLeaveMegaMapSpecial();
    }
    else if (locHooks.myIsMegaMapOpen ? locHooks.myIsMegaMapOpen()
                                      : ZAVP_Root::ourUIHandler && ZAVP_Root::ourUIHandler->IsMegaMapOpen())
    {
      myMegaMapWasOpenFlag = true;
      if (locHooks.myCloseMegaMapNow)
        locHooks.myCloseMegaMapNow();
      else if (ZAVP_Root::ourUIHandler)
        ZAVP_Root::ourUIHandler->SetMegaMapOpen(false, false);
    }
    // The RTS camera is brought up to date before its view is read, so that the saved view is the
    // current one.
    if (locHooks.myUpdateRtsCamera)
      locHooks.myUpdateRtsCamera();
    KC_Vector3f locPosition;
    float locPitch, locHeading, locFov;
    // The locals have no initial value and are read only when the hook reports success.
    if (locHooks.myGetRtsView && locHooks.myGetRtsView(&locPosition, &locPitch, &locHeading, &locFov))
    {
      mySavedPosition = locPosition;
      mySavedPitch = locPitch;
      mySavedHeading = locHeading;
      mySavedFovDegrees = locFov;
    }
    if (locHooks.myFreezeMinimapIndicator)
      locHooks.myFreezeMinimapIndicator(mySavedHeading, mySavedPitch);
  }
  myPitch = mySavedPitch;
  myHeading = mySavedHeading;
  myRoll = 0.0f;
  myPosition = mySavedPosition;
  myFov = mySavedFovDegrees * DEGREES_TO_RADIANS;
  myBank = 0.0f;
  myHandOverFlag = aHandOverFlag;
  // The flag is only ever raised here: a Grab without borders leaves those of an earlier Grab on,
  // and Release takes them down.
  if (aBordersFlag)
    myBordersOnFlag = true;
  myEnabledFlag = anEnableFlag;
  myOverrideFov = true;
  Activate(aUseRealTimeFlag);
  if (Hooks().myStopUnitFeedback)
    Hooks().myStopUnitFeedback();
  if (Hooks().mySetUnitFeedbackEnabled)
    Hooks().mySetUnitFeedbackEnabled(false);
  if (myBordersOnFlag && ZAVP_Root::ourPlayer)
    locSetCutsceneMode(true);
}

void ZAVP_ScriptCamera::Release()
{
  // A second Release does nothing, so the saved view is not forced on the RTS camera after the
  // player has moved it.
  if (!myActive)
    return;
  // Moves still waiting are dropped, or they would run after the next Grab.
  myCommands.RemoveAll();
  if (myBordersOnFlag)
    locSetCutsceneMode(false);
  myBordersOnFlag = false;
  locSetLetterbox(false, 0.0f);
  if (myHandOverFlag)
  {
    ZAVP_ScriptCameraHooks& locHooks = Hooks();
    if (locHooks.mySetRtsPosition)
      locHooks.mySetRtsPosition(mySavedPosition);
    if (locHooks.mySetRtsOrientation)
      locHooks.mySetRtsOrientation(mySavedPitch, mySavedHeading);
    // The saved value is in degrees and the renderer takes radians. After Purge the override is
    // off, and the renderer's field of view is left as it is.
    if (myOverrideFov)
      locSetRendererFov(mySavedFovDegrees * DEGREES_TO_RADIANS);
    if (locHooks.myReleaseMinimapIndicator)
      locHooks.myReleaseMinimapIndicator();
    if (myMegaMapWasSpecialFlag && locHooks.myRestoreMegaMapSpecial)
      locHooks.myRestoreMegaMapSpecial();
    else if (myMegaMapWasOpenFlag)
    {
      bool locReopened = false;
      if (locHooks.myReopenMegaMap)
        locReopened = locHooks.myReopenMegaMap();
      else if (ZAVP_Root::ourUIHandler)
      {
        ZAVP_Root::ourUIHandler->SetMegaMapOpen(true, false);
        locReopened = true;
      }
      if (!locReopened)
        KC_ERROR("b");
    }
    myMegaMapWasSpecialFlag = myMegaMapWasOpenFlag = false;
    // Comes after the position and angles are restored, so the RTS camera's update works from
    // them.
    if (locHooks.myUpdateRtsCamera)
      locHooks.myUpdateRtsCamera();
  }
  Deactivate();
  if (Hooks().mySetUnitFeedbackEnabled)
    Hooks().mySetUnitFeedbackEnabled(true);
}

// ---- Moves ------------------------------------------------------------------------

bool ZAVP_ScriptCamera::Queue(int aType, float aDelay, float anX, float aY, float aZ, float aValue)
{
  // True means the move is dealt with and the caller must not carry it out: it was queued, refused
  // for a value that is not finite, or dropped because the queue was full. False means it is due
  // now. One NaN let through would spread into the camera's position and matrix.
  if (!locIsFinite(anX) || !locIsFinite(aY) || !locIsFinite(aZ) || !locIsFinite(aValue) || !locIsFinite(aDelay))
  {
    KC_ERROR("ZAVP_ScriptCamera: move %d with a value that is not a finite number refused", aType);
    return true;
  }
  // Zero and negative delays both mean now. RunCommand relies on this: it repeats the move with
  // delay 0, which can never be queued again.
  if (!(aDelay > 0.0f))
    return false;
  if (!myCommands.Add(Command{aType, aDelay, anX, aY, aZ, aValue}))
    KC_ERROR("ZAVP_ScriptCamera: command queue full, move %d dropped", aType);
  return true;
}

void ZAVP_ScriptCamera::GoTo(float anX, float aY, float aZ, float aDelay)
{
  if (Queue(CMD_GOTO, aDelay, anX, aY, aZ, 0.0f))
    return;
  // A direct move ends the following of a unit or object, otherwise Update would overwrite the new
  // target in the next frame. A queued move ends it only when it runs.
  myPositionFollow = NoFollow();
  Goto(anX, aY, aZ);
}

void ZAVP_ScriptCamera::GoToNow(float anX, float aY, float aZ, float aDelay)
{
  if (Queue(CMD_GOTO_NOW, aDelay, anX, aY, aZ, 0.0f))
    return;
  myPositionFollow = NoFollow();
  SetPosition(anX, aY, aZ);
}

void ZAVP_ScriptCamera::LookAt(float anX, float aY, float aZ, float aDelay)
{
  if (Queue(CMD_LOOK_AT, aDelay, anX, aY, aZ, 0.0f))
    return;
  myLookFollow = NoFollow();
  Lookat(anX, aY, aZ);
}

void ZAVP_ScriptCamera::LookAtNow(float anX, float aY, float aZ, float aDelay)
{
  if (Queue(CMD_LOOK_AT_NOW, aDelay, anX, aY, aZ, 0.0f))
    return;
  myLookFollow = NoFollow();
  LookatNow(anX, aY, aZ);
}

void ZAVP_ScriptCamera::LookAngle(float aPitch, float aHeading, float aRoll, float aDelay)
{
  // The three angles travel in the command's x, y and z, in the order pitch, heading, roll, and
  // RunCommand unpacks them the same way.
  if (Queue(CMD_LOOK_ANGLE, aDelay, aPitch, aHeading, aRoll, 0.0f))
    return;
  myLookFollow = NoFollow();
  KR_ScriptCamera::LookAngle(aPitch, aHeading, aRoll);
}

void ZAVP_ScriptCamera::LookAngleNow(float aPitch, float aHeading, float aRoll, float aDelay)
{
  if (Queue(CMD_LOOK_ANGLE_NOW, aDelay, aPitch, aHeading, aRoll, 0.0f))
    return;
  myLookFollow = NoFollow();
  KR_ScriptCamera::LookAngleNow(aPitch, aHeading, aRoll);
}

void ZAVP_ScriptCamera::ZoomTo(float aFovDegrees, float aDelay)
{
  // Degrees are what gets queued; the conversion to radians happens once, when the move runs with
  // delay 0.
  if (!Queue(CMD_ZOOM_TO, aDelay, 0.0f, 0.0f, 0.0f, aFovDegrees))
    Fov(aFovDegrees * DEGREES_TO_RADIANS);
}

void ZAVP_ScriptCamera::ZoomToNow(float aFovDegrees, float aDelay)
{
  if (!Queue(CMD_ZOOM_TO_NOW, aDelay, 0.0f, 0.0f, 0.0f, aFovDegrees))
    FovNow(aFovDegrees * DEGREES_TO_RADIANS);
}

void ZAVP_ScriptCamera::BankTo(float aBank, float aDelay)
{
  if (!Queue(CMD_BANK_TO, aDelay, 0.0f, 0.0f, 0.0f, aBank))
    Bank(aBank);
}

void ZAVP_ScriptCamera::BankNow(float aBank, float aDelay)
{
  if (!Queue(CMD_BANK_NOW, aDelay, 0.0f, 0.0f, 0.0f, aBank))
    KR_ScriptCamera::BankNow(aBank);
}

void ZAVP_ScriptCamera::RunCommand(const Command& aCommand)
{
  const float x = aCommand.myX, y = aCommand.myY, z = aCommand.myZ, v = aCommand.myValue;
  switch (aCommand.myType)
  {
  case CMD_GOTO: GoTo(x, y, z, 0.0f); break;
  case CMD_GOTO_NOW: GoToNow(x, y, z, 0.0f); break;
  case CMD_LOOK_AT: LookAt(x, y, z, 0.0f); break;
  case CMD_LOOK_AT_NOW: LookAtNow(x, y, z, 0.0f); break;
  case CMD_LOOK_ANGLE: LookAngle(x, y, z, 0.0f); break;
  case CMD_LOOK_ANGLE_NOW: LookAngleNow(x, y, z, 0.0f); break;
  case CMD_ZOOM_TO: ZoomTo(v, 0.0f); break;
  case CMD_ZOOM_TO_NOW: ZoomToNow(v, 0.0f); break;
  case CMD_BANK_TO: BankTo(v, 0.0f); break;
  case CMD_BANK_NOW: BankNow(v, 0.0f); break;
  default: KC_ERROR("ZAVP_ScriptCamera: unknown command %d", aCommand.myType);
  }
}

void ZAVP_ScriptCamera::Purge()
{
  myCommands.RemoveAll();
  // The follow targets have to go too, or the next Update would set the goto and look targets from
  // them again.
  myPositionFollow = myLookFollow = NoFollow();
  Reset();
  myPositionImpulses.RemoveAll();
  myZoomImpulses.RemoveAll();
  myRotationImpulses.RemoveAll();
  myBankImpulses.RemoveAll();
  // With the override off HandOverView stops writing the field of view; Grab turns it on again.
  myOverrideFov = false;
}

// ---- Following units and objects ---------------------------------------------------

void ZAVP_ScriptCamera::GoToUnit(int aUnit, float anX, float aY, float aZ)
{
  // Only noted here: the unit is looked up on each Update, so it need not exist yet.
  myPositionFollow = FollowTarget{aUnit, KC_Vector3f(anX, aY, aZ), nullptr};
}

void ZAVP_ScriptCamera::GoToUnitNow(int aUnit, float anX, float aY, float aZ)
{
  SYP_Unit* locUnit = SYP_UnitContainer::LookupUnit(aUnit);
  // An unknown unit changes nothing, and a follow already in progress goes on.
  if (!locUnit)
    return;
  myPosition = myGotoTarget = locUnit->GetPositionCopy() + KC_Vector3f(anX, aY, aZ);
  // The camera takes over the unit's velocity, or zero for a unit without a mover, so that it does
  // not keep the speed of its earlier flight.
  myVelocity = locUnit->GetMover() ? locUnit->GetMover()->GetVelocity() : KC_Vector3f(0.0f, 0.0f, 0.0f);
  myPositionFollow = NoFollow();
}

void ZAVP_ScriptCamera::LookAtUnit(int aUnit, float anX, float aY, float aZ)
{
  myLookFollow = FollowTarget{aUnit, KC_Vector3f(anX, aY, aZ), nullptr};
  myLookMode = false;
}

void ZAVP_ScriptCamera::LookAtUnitNow(int aUnit, float anX, float aY, float aZ)
{
  SYP_Unit* locUnit = SYP_UnitContainer::LookupUnit(aUnit);
  if (!locUnit)
    return;
  LookatNow(locUnit->GetPositionCopy().x + anX, locUnit->GetPositionCopy().y + aY, locUnit->GetPositionCopy().z + aZ);
  myLookFollow = NoFollow();
}

void ZAVP_ScriptCamera::GoToObject(const void* anObject, float anX, float aY, float aZ)
{
  // The pointer is kept and its first three floats are read as x, y and z on each Update. The
  // object must begin with its position and stay alive until another position move or Purge
  // replaces the follow.
  myPositionFollow = FollowTarget{-1, KC_Vector3f(anX, aY, aZ), anObject};
}

void ZAVP_ScriptCamera::LookAtObject(const void* anObject, float anX, float aY, float aZ)
{
  myLookFollow = FollowTarget{-1, KC_Vector3f(anX, aY, aZ), anObject};
  myLookMode = false;
}

namespace
{
  // Where a follow target is this frame; false when it names nothing.
  bool locFollowPoint(const ZAVP_ScriptCamera::FollowTarget& aTarget, KC_Vector3f* aPointOut)
  {
    if (aTarget.myObject)
    {
      const float* locPosition = static_cast<const float*>(aTarget.myObject);
      *aPointOut = KC_Vector3f(locPosition[0], locPosition[1], locPosition[2]) + aTarget.myOffset;
      return true;
    }
    SYP_Unit* locUnit = aTarget.myUnit >= 0 ? SYP_UnitContainer::LookupUnit(aTarget.myUnit) : nullptr;
    // The caller keeps its last target when a unit is not found, so the camera goes on towards the
    // point where the unit was last seen.
    if (!locUnit)
      return false;
    *aPointOut = locUnit->GetPositionCopy() + aTarget.myOffset;
    return true;
  }
}

// ---- The frame ---------------------------------------------------------------------

bool ZAVP_ScriptCamera::Update()
{
  // The delays stand still as well while the camera is inactive or disabled; queued moves wait for
  // it.
  if (!myEnabledFlag || !myActive)
    return true;
  const float locStep = myUseRealTime ? float(KI_Time::ourRealElapsedTime) : KI_Time::ourElapsedTime;
  // Last to first: a command that runs is taken out before it runs.
  for (int i = myCommands.Count() - 1; i >= 0; --i)
  {
    // A delay of 1.0 with steps of 0.4 goes 0.6, 0.2, -0.2 and runs in the third update. When two
    // commands fall due in the same frame the one with the higher index runs first, so for the
    // same kind of move the lower one has the last word.
    myCommands[i].myDelay -= locStep;
    if (myCommands[i].myDelay <= 0.0f)
    {
      // Copied, because the reference into the queue is no longer valid once the entry is removed.
      const Command locCommand = myCommands[i];
      myCommands.RemoveAtIndex(i);
      RunCommand(locCommand);
    }
  }
  KC_Vector3f locPoint;
  // Set before the base camera's update, so that it moves towards this frame's point and not the
  // previous one.
  if (locFollowPoint(myPositionFollow, &locPoint))
    myGotoTarget = locPoint;
  if (locFollowPoint(myLookFollow, &locPoint))
    myLookTarget = locPoint;
  KR_ScriptCamera::Update();
  // Called again on each update while the camera stays this close, so the hook has to cope with
  // repeated calls.
  if ((myGotoTarget - myPosition).Length() < AT_TARGET_DISTANCE && Hooks().myOnCameraAtTarget)
    Hooks().myOnCameraAtTarget(myGotoTarget);
  if (myHandOverFlag)
    HandOverView();
  return true;
}

bool ZAVP_ScriptCamera::GetViewAxes(float aPitch, float aHeading, float aBank, KC_Vector3f (&someAxesOut)[3])
{
  const KC_Vector3f locF = Forward(aPitch, aHeading);
  // This is forward turned a quarter about y: forward (0, 0, 1) gives right (1, 0, 0). Its length
  // is the cosine of the pitch, so the limit below is met within about 0.18 degrees of straight up
  // or down. The negated comparison also catches NaN.
  KC_Vector3f locRight(locF.z, 0.0f, -locF.x);
  // Looking straight up or down: no right vector, the identity.
  if (!(locRight.Length() >= locSqrtSmall))
  {
    someAxesOut[0] = KC_Vector3f(1.0f, 0.0f, 0.0f);
    someAxesOut[1] = KC_Vector3f(0.0f, 1.0f, 0.0f);
    someAxesOut[2] = KC_Vector3f(0.0f, 0.0f, 1.0f);
    return false;
  }
  locRight.Normalize();
  // Up at bank 0 (forward x right: +y for a level view), turned about the
  // forward axis by the bank as the renderer's script camera turns it.
  const KC_Vector3f locUp0 = locF.Cross(locRight);
  // For a level view along +z, up is (0, 1, 0) at bank 0 and turns to (1, 0, 0) at a quarter turn.
  const KC_Vector3f locUp = locUp0 * cosf(aBank) + locRight * sinf(aBank);
  // Right is rebuilt from the banked up vector, as the unbanked one would no longer be at right
  // angles to it.
  someAxesOut[0] = locUp.Cross(locF);
  someAxesOut[1] = locUp;
  someAxesOut[2] = locF;
  return true;
}

void ZAVP_ScriptCamera::HandOverView()
{
  KC_Vector3f locAxes[3];
  GetViewAxes(myPitch, myHeading, myBank, locAxes);
  // The camera offset is applied along the view's own axes, so an offset of (0, 2, 0) lifts the
  // eye by 2 along the banked up vector.
  const KC_Vector3f locEye = myPosition + myOffset + locAxes[0] * mySettings.myCamOffset.x +
                             locAxes[1] * mySettings.myCamOffset.y + locAxes[2] * mySettings.myCamOffset.z;
  SY3D_Render* locRender = SY3D_Render::GetInstance();
  if (locRender)
  {
    KR_Camera& locCamera = locRender->GetMainCamera();
    // The axes are the first three rows and the eye position is the fourth, with 0, 0, 0, 1 in the
    // last column.
    for (int r = 0; r < 3; ++r)
    {
      for (int c = 0; c < 3; ++c)
        locCamera.myMatrix(r, c) = locAxes[r][c];
      locCamera.myMatrix(r, 3) = 0.0f;
    }
    for (int c = 0; c < 3; ++c)
      locCamera.myMatrix(3, c) = locEye[c];
    locCamera.myMatrix(3, 3) = 1.0f;
    if (myOverrideFov)
      locCamera.SetFovClamped(myFov);
  }
  ZAVP_ScriptCameraHooks& locHooks = Hooks();
  if (locHooks.mySetRtsPosition)
    locHooks.mySetRtsPosition(locEye);
  // The angles read back from the matrix's forward row.
  const float locFy = locAxes[2].y, locFx = locAxes[2].x, locFz = locAxes[2].z;
  // Rounding can push the forward y slightly past 1, where asinf gives NaN, hence the clamp.
  // Looking down is a positive pitch, because y = -0.5 gives +30 degrees; heading is 0 along +z
  // and +90 degrees along +x. Bank is not passed on to the RTS camera.
  if (locHooks.mySetRtsOrientation)
    locHooks.mySetRtsOrientation(-asinf(locFy < -1.0f ? -1.0f : (locFy > 1.0f ? 1.0f : locFy)), atan2f(locFx, locFz));
}

// ---- Borders -------------------------------------------------------------------------

float ZAVP_ScriptCamera::GetBarFraction(float aWidth, float aHeight) const
{
  if (!(aHeight > 0.0f) || !(myAspectRatio > 0.0f))
    return 0.0f;
  // The height of one bar as a share of the screen: 1600 by 1000 is 1.6, and for a target of 2.0
  // that gives (1 - 1.6 / 2.0) / 2 = 0.1. A screen already wider than the target gives a negative
  // value and so no bars.
  const float locE = (1.0f - (aWidth / aHeight) / myAspectRatio) * 0.5f;
  return locE > 0.0f ? locE : 0.0f;
}

bool ZAVP_ScriptCamera::DrawBorders()
{
  const float locRealStep = float(KI_Time::ourRealElapsedTime);
  // The fraction gains or loses 1 per real second, so the bars take one second to slide fully in
  // or out, whatever the game speed. The clamp assigns exactly 1.0, which the comparison further
  // down depends on.
  if (myBordersOnFlag)
    myBorderFraction = myBorderFraction + locRealStep > 1.0f ? 1.0f : myBorderFraction + locRealStep;
  else
    myBorderFraction = myBorderFraction - locRealStep < 0.0f ? 0.0f : myBorderFraction - locRealStep;
  KR_Render* locRender = KR_Render::GetInstance();
  float locE = 0.0f;
  if (locRender)
    locE = GetBarFraction(float(locRender->GetSettings().myWidth), float(locRender->GetSettings().myHeight));
  if (myBorderFraction > 0.0f && locRender)
  {
    const float locW = float(locRender->GetSettings().myWidth) - 0.5f;
    const float locH = float(locRender->GetSettings().myHeight) - 0.5f;
    // With a height of 1000 and a share of 0.1, each bar is 99.95 high when fully in and half of
    // that at fraction 0.5.
    const float locBar = locE * locH * myBorderFraction;
    struct BorderVertex
    {
      float x, y, z, w;
      uint32_t myColor;
    };
    const uint32_t locBlack = 0xff000000u;
    const float locTop = locBar, locBottom = locH - locBar;
    // Four triangles, two for the top bar and two for the bottom one. From -0.5 to the width less
    // 0.5, they span exactly the screen's width.
    const BorderVertex locVertices[12] = {
      {-0.5f, -0.5f, 0.5f, 1.0f, locBlack}, {locW, -0.5f, 0.5f, 1.0f, locBlack}, {-0.5f, locTop, 0.5f, 1.0f, locBlack},
      {locW, -0.5f, 0.5f, 1.0f, locBlack}, {locW, locTop, 0.5f, 1.0f, locBlack}, {-0.5f, locTop, 0.5f, 1.0f, locBlack},
      {-0.5f, locBottom, 0.5f, 1.0f, locBlack}, {locW, locBottom, 0.5f, 1.0f, locBlack}, {-0.5f, locH, 0.5f, 1.0f, locBlack},
      {locW, locBottom, 0.5f, 1.0f, locBlack}, {locW, locH, 0.5f, 1.0f, locBlack}, {-0.5f, locH, 0.5f, 1.0f, locBlack},
    };
    locRender->SetViewport(0, 0, locRender->GetSettings().myWidth, locRender->GetSettings().myHeight, 0.0f, 1.0f);
    locRender->BeginInternalDraw(false);
    locRender->SetSurface(nullptr, locBlack, -1.0f, -1);
    KR_RenderStates locStates;
    locStates.myCullMode = KR_RenderStates::CULL_NONE;
    locStates.myDepthTest = false;
    locStates.myDepthWrite = false;
    locStates.myBlending = false;
    locRender->ApplyRenderStates(locStates, uint32_t(~KR_RenderStates::GROUP_STENCIL));
    int locStart = 0;
    if (locRender->FillDynamicVertexBuffer(locVertices, 12, int(sizeof(BorderVertex)), &locStart))
      locRender->DrawDynamicVertexBuffer(KR_DRAWTYPES_TRIANGLELIST, 12);
  }
  SY3D_Render* locFront = SY3D_Render::GetInstance();
  if (locFront)
  {
    // The front end's own letterbox takes over only once the bars are fully in, and at 99 percent
    // of their share, 0.099 for 0.1. During the slide or a full screen movie it is off.
    if (myBorderFraction == 1.0f && !locFront->HasFullScreenMovie())
      locFront->SetLetterbox(true, locE * myBorderFraction * 0.99f);
    else
      locFront->SetLetterbox(false, 0.0f);
  }
  return true;
}

// ---- Stored views ----------------------------------------------------------------------

bool ZAVP_ScriptCamera::StoreView(int aSlot)
{
  if (aSlot < 0 || aSlot >= NUM_STORED_VIEWS)
    return false;
  KC_Vector3f locPosition(0.0f, 0.0f, 0.0f);
  float locPitch = 0.0f, locHeading = 0.0f, locFov = 0.0f;
  // The field of view is read because the hook delivers it, but a stored view keeps only position,
  // pitch and heading.
  if (!Hooks().myGetRtsView || !Hooks().myGetRtsView(&locPosition, &locPitch, &locHeading, &locFov))
  {
    KC_ERROR("ZAVP_ScriptCamera::StoreView: no RTS camera to store");
    return false;
  }
  StoredView& locView = myStoredViews[aSlot];
  locView.myPosition = locPosition;
  locView.myAngles[0] = std::isnan(locPitch) ? 0.0f : locPitch;
  locView.myAngles[1] = std::isnan(locHeading) ? 0.0f : locHeading;
  locView.myAngles[2] = 0.0f;
  locView.myValidFlag = true;
  // Each store rewrites the whole file from all valid slots. If writing fails the answer is false,
  // but the view stays stored in memory.
  return WriteStoredViews();
}

bool ZAVP_ScriptCamera::WriteStoredViews() const
{
  KC_String locText;
  char locLine[256];
  for (int i = 0; i < NUM_STORED_VIEWS; ++i)
  {
    const StoredView& locView = myStoredViews[i];
    if (!locView.myValidFlag)
      continue;
    const char* locSuffix = i == 0 ? "Now" : "";
    // Each slot becomes two script lines placed three seconds apart: slot 0 is written at 0 with
    // GoToNow and LookAngleNow, slot 2 at 6 with GoTo and LookAngle. The first view is thus a cut
    // and the later ones are flights.
    KC_SFormat(locLine, int(sizeof(locLine)), "At (%d, GoTo%s, %.1f, %.1f, %.1f )\r\n", 3 * i, locSuffix,
               double(locView.myPosition.x), double(locView.myPosition.y), double(locView.myPosition.z));
    locText += locLine;
    KC_SFormat(locLine, int(sizeof(locLine)), "At (%d, LookAngle%s, %.3f, %.3f, %.3f )\r\n\r\n", 3 * i, locSuffix,
               double(locView.myAngles[0]), double(locView.myAngles[1]), double(locView.myAngles[2]));
    locText += locLine;
  }
  if (!KF_File::CreateDirectoryForFile(ourStoredViewsFileName))
  {
    KC_ERROR("Could not create the folder of %s", ourStoredViewsFileName);
    return false;
  }
  KF_File locFile;
  if (!locFile.Open(ourStoredViewsFileName, KF_File::OPEN_WRITE) ||
      !locFile.Write(locText.c_str(), uint32_t(locText.GetLength())))
  {
    KC_ERROR("Could not write %s", ourStoredViewsFileName);
    return false;
  }
  // The result of closing is part of the answer, so a failure at that point is reported too.
  return locFile.Close();
}

bool ZAVP_ScriptCamera::RestoreView(int aSlot)
{
  if (aSlot < 0 || aSlot >= NUM_STORED_VIEWS)
    return false;
  const StoredView& locView = myStoredViews[aSlot];
  // Delay 0 goes past the queue, so the camera heads for the view at once and any follow target
  // ends; moves already queued still run later.
  GoTo(locView.myPosition.x, locView.myPosition.y, locView.myPosition.z, 0.0f);
  LookAngle(locView.myAngles[0], locView.myAngles[1], locView.myAngles[2], 0.0f);
  return true;
}
