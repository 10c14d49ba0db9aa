/*
 * Turns mouse input into camera movement for the tools built on it. Button presses set flags,
 * OnMouseMove picks the matching camera action from them, and OnMouseLeave, which the button
 * releases also call, ends the drag. A plain right drag moves the camera, or turns it with Ctrl; a
 * middle drag turns it; Shift with the right button orbits a pivot. The speeds are zero until Init
 * has read them from the configuration.
 */
#include "tool.h"

#include "guidispatcher.h"
#include "instance.h"
#include "instancecollection.h"
#include "kc_debug.h"
#include "kc_misc.h"
#include "kg_guidrawer.h"
#include "kr_camera.h"
#include "velmtype.h"
#include "zavedfacade.h"
#include "zavedgroundpick.h"
#include "zavedrender.h"
#include "zavedworld.h"

#include <cmath>

// Shared by all tools and passed to OnMiddleButtonInView as it stands at the moment of the press.
void* Tool::ourActiveView = nullptr;

namespace
{
  const int locShiftKey = 16;
  const char* const locPivotBitmap = "editordata/zaved/images/toolicons/rotatepoint";
  // Wheel zoom of an orbit: one step brings the camera 1/1.4 closer.
  const float locOrbitZoomIn = 0.71428573f;
  // The inverse of the zoom-in factor, so one step out and one step in cancel out.
  const float locOrbitZoomOut = 1.4f;
  // From this distance on the wheel no longer moves an orbiting camera outwards, see OnMouseWheel.
  const float locOrbitFarDistance = 2000.0f;

  GuiDispatcher* locDispatcher()
  {
    return ZavedFacade::HasInstance() ? ZavedFacade::GetInstance()->GetDispatcher() : nullptr;
  }

  void locSetCursorType(int aType)
  {
    if (GuiDispatcher* locGui = locDispatcher())
      locGui->SetCursorType(aType);
  }

  void locHideCursor(bool aHideFlag)
  {
    if (GuiDispatcher* locGui = locDispatcher())
      locGui->HideCursor(aHideFlag);
  }

  float locClamp(float aValue, float aMin, float aMax)
  {
    return aValue < aMin ? aMin : (aValue > aMax ? aMax : aValue);
  }

  // The mean position of the instances of the facade's selected collections;
  // false when nothing is selected.
  bool locSelectionCentre(KC_Vector3f& aCentreOut)
  {
    if (!ZavedFacade::HasInstance())
      return false;
    // The cast below relies on the list having been asked for by this object type, as the entries
    // are untyped pointers.
    const KC_GrowingArray<void*>& locSelected = ZavedFacade::GetInstance()->GetSelected(OBJECT_INSTANCE_COLLECTION);
    KC_Vector3f locSum(0.0f, 0.0f, 0.0f);
    int locCount = 0;
    for (int c = 0; c < locSelected.Count(); ++c)
    {
      InstanceCollection* locCollection = static_cast<InstanceCollection*>(locSelected[c]);
      if (!locCollection)
        continue;
      InstanceList& locInstances = locCollection->GetInstances();
      for (int i = 0; i < locInstances.Count(); ++i)
      {
        if (!locInstances[i])
          continue;
        locSum += locInstances[i]->GetPosition();
        // Counts instances, not collections, so a collection of three instances weighs three times
        // as much as one with a single instance.
        ++locCount;
      }
    }
    // Also covers selected collections without instances, and keeps the division below from being
    // by zero.
    if (locCount == 0)
      return false;
    aCentreOut = locSum * (1.0f / (float)locCount);
    return true;
  }
}

Tool::Tool(ZavedRender* aRenderer, ZavedWorld* aWorld, EDC_ShortcutConfig* aShortcutConfig)
  : Command(aShortcutConfig)
  , myRenderer(aRenderer)
  , myWorld(aWorld)
  , myRotatePointDirection(0.0f, 0.0f, 1.0f)
  , myCameraMoveFlag(false)
  , myCameraRotateFlag(false)
  , myOrbitFlag(false)
  , myOrbitDragFlag(false)
  , mySkipNextMoveFlag(false)
  , myCameraMoveSpeed(0.0f)
  , myCameraHeightSpeed(0.0f)
  , myCameraRotateSpeed(0.0f)
  , mySlowDownRate(0.0f)
  , mySelectedFlag(false)
{
}

Tool::~Tool() = default;

bool Tool::Init(VelmType* aToolConfig)
{
  if (!aToolConfig)
  {
    KC_ERROR("Could not initialise tool %d: it has no configuration", GetToolId());
    return false;
  }
  VelmType* locCameraSettings = aToolConfig->FindMember("myTool");
  if (!locCameraSettings)
  {
    KC_ERROR("Could not initialise tool %d: its configuration '%s' has no member 'myTool'", GetToolId(),
             aToolConfig->GetName());
    return false;
  }
  return ReadCameraSettings(locCameraSettings);
}

bool Tool::ReadCameraSettings(VelmType* aCameraSettings)
{
  if (!aCameraSettings)
    return false;
  myCameraMoveSpeed = aCameraSettings->GetMemberValueFloat("myCameraMoveSpeed");
  myCameraHeightSpeed = aCameraSettings->GetMemberValueFloat("myCameraHeightSpeed");
  myCameraRotateSpeed = aCameraSettings->GetMemberValueFloat("myCameraRotateSpeed");
  mySlowDownRate = aCameraSettings->GetMemberValueFloat("mySlowDownRate");
  return true;
}

// Marks the pivot while an orbit is active, including the time between two drags, since releasing
// the button leaves myOrbitFlag set.
void Tool::Draw()
{
  if (!myOrbitFlag)
    return;
  float locScreen[4];
  if (!ProjectToScreen(myRotatePoint, locScreen))
    return;
  KG_GuiDrawer* locDrawer = KG_GuiDrawer::GetInstance();
  if (!locDrawer)
    return;
  const int locBitmap = locDrawer->AddBitmap(locPivotBitmap);
  float locSize[2] = {0.0f, 0.0f};
  if (locBitmap < 0 || !locDrawer->GetBitmapSize(locBitmap, locSize))
  {
    KC_ERROR("Could not open bitmap %s", locPivotBitmap);
    return;
  }
  // Centres the bitmap on the pivot at 40% of its size: a width of 0.1 at x = 0.5 spans 0.48 to
  // 0.52.
  const float locRect[4] = {locScreen[0] - 0.2f * locSize[0], locScreen[1] - 0.2f * locSize[1],
                            locScreen[0] + 0.2f * locSize[0], locScreen[1] + 0.2f * locSize[1]};
  locDrawer->DrawBitmap((uint32_t)locBitmap, locRect, 0xffffffffu, false, 0.0f);
}

bool Tool::OnMouseDoubleClick(const KC_Vector2f&, bool, bool, bool)
{
  return false;
}

// Also serves as the end of a right or middle drag. myOrbitFlag is deliberately not cleared here:
// while Shift stays down, the next right press resumes the orbit around the same pivot.
bool Tool::OnMouseLeave()
{
  myCameraMoveFlag = false;
  myOrbitDragFlag = false;
  myCameraRotateFlag = false;
  locHideCursor(false);
  locSetCursorType(0);
  return false;
}

bool Tool::OnMouseMove(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag)
{
  // Checked on each move, so an orbit ends with the first move made without Shift even if OnKeyUp
  // was not called.
  if (myOrbitFlag && !aShiftFlag)
    myOrbitFlag = false;
  if (myOrbitFlag)
  {
    // After an orbit step the cursor is put back in the middle, so a drag never runs into the edge
    // of the view. The next move is swallowed, because the jump back to the middle would otherwise
    // count as a turn in the opposite direction.
    if (myOrbitDragFlag && !mySkipNextMoveFlag)
    {
      OrbitCamera(aPosition, myDragAnchor, anAltFlag);
      if (GuiDispatcher* locGui = locDispatcher())
        locGui->CenterCursor();
      myDragAnchor = KC_Vector2f(0.5f, 0.5f);
      mySkipNextMoveFlag = true;
      return true;
    }
    mySkipNextMoveFlag = false;
    return true;
  }
  // Returns before the code below, so myLastMousePosition and myMouseGroundPosition keep their
  // values from before the rotation.
  if (myCameraRotateFlag)
  {
    RotateCamera(aPosition, myDragAnchor, anAltFlag);
    myDragAnchor = aPosition;
    return true;
  }
  // Needs the previous position, which is why myLastMousePosition is updated after this block and
  // on moves without a drag as well.
  if (myCameraMoveFlag && (aPosition.x != myLastMousePosition.x || aPosition.y != myLastMousePosition.y))
  {
    if (aCtrlFlag)
      RotateCamera(aPosition, myLastMousePosition, anAltFlag);
    else
      MoveCamera(aPosition, myLastMousePosition, anAltFlag);
  }
  myLastMousePosition = aPosition;
  // Picked into a local so that a miss leaves the last known ground position in place.
  KC_Vector3f locGround;
  if (ZavedGroundPick::Intersect(myRenderer, myWorld, aPosition, locGround) != ZavedGroundPick::HIT_NONE)
    myMouseGroundPosition = locGround;
  if (GuiDispatcher* locGui = locDispatcher())
    locGui->NotifyPointerMoved();
  return true;
}

bool Tool::OnMouseWheel(const KC_Vector2f&, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag, bool anUpFlag)
{
  if (!myRenderer)
    return false;
  const KC_Vector3f locCamera = *myRenderer->GetCameraPosition();
  if (myOrbitFlag)
  {
    KC_Vector3f v = locCamera - myRotatePoint;
    // Nearer than the limit both directions scale the distance. At 1900 a step out gives 2660;
    // further steps out then do nothing, while a step in returns to about 1900.
    if (v.Length() < locOrbitFarDistance)
      v *= anUpFlag ? locOrbitZoomIn : locOrbitZoomOut;
    else if (anUpFlag)
      v *= locOrbitZoomIn;
    myRenderer->SetCameraPosition(myRotatePoint + v);
    return true;
  }
  if (aShiftFlag || aCtrlFlag)
    return false;
  const float locGround = myWorld ? myWorld->GetHeight(locCamera.x, locCamera.z, false) : 0.0f;
  // The step is a fifth of the distance to the ground, so 100 above it moves by 20. The lower
  // limit keeps the camera from getting stuck near the ground: at 0.5 above, the step is still
  // 0.4. The absolute value gives a camera below the ground the same treatment.
  const float h = locClamp(std::fabs(locCamera.y - locGround), 2.0f, 1000.0f);
  const float locStep = (anUpFlag ? 1.0f : -1.0f) * (anAltFlag ? mySlowDownRate : 1.0f) * 0.2f * h;
  myRenderer->SetCameraPosition(KC_Vector3f(locCamera.x, locCamera.y + locStep, locCamera.z));
  return true;
}

// Without Shift this starts a plain camera drag and drops any orbit. With Shift it resumes the
// active orbit or, if there is none, chooses a pivot and starts one.
bool Tool::OnRightButtonDown(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag)
{
  if (!aShiftFlag)
  {
    myOrbitFlag = false;
    myCameraMoveFlag = true;
    locSetCursorType(1);
    return false;
  }
  // During an orbit drag the anchor is managed by OnMouseMove, so a further press must not shift
  // it.
  if (!myOrbitDragFlag)
    myDragAnchor = aPosition;
  if (myOrbitFlag)
  {
    myOrbitDragFlag = true;
    locHideCursor(true);
    return false;
  }
  // The centre of the selection takes precedence; the ground under the cursor is picked only when
  // nothing is selected. With neither, no orbit starts.
  KC_Vector3f locPivot;
  if (!locSelectionCentre(locPivot) &&
      ZavedGroundPick::Intersect(myRenderer, myWorld, aPosition, locPivot) == ZavedGroundPick::HIT_NONE)
    return false;
  if (!myRenderer)
    return false;
  myRotatePoint = locPivot;
  myOrbitFlag = true;
  myOrbitDragFlag = true;
  mySkipNextMoveFlag = false;
  KC_Vector3f u = myRotatePoint - *myRenderer->GetCameraPosition();
  const float locLength = u.Length();
  // A camera sitting exactly on the pivot has no direction to it, so a fixed one avoids dividing
  // by zero.
  u = locLength > 0.0f ? u * (1.0f / locLength) : KC_Vector3f(0.0f, 0.0f, 1.0f);
  const KC_Matrix44& m = myRenderer->GetMainCamera().myMatrix;
  // Stores the direction to the pivot as seen from the camera, by multiplying with the rows of the
  // matrix. OrbitCamera uses it to find where the pivot must lie after a turn, so it stays fixed
  // for the whole orbit.
  myRotatePointDirection = KC_Vector3f(m(0, 0) * u.x + m(0, 1) * u.y + m(0, 2) * u.z,
                                       m(1, 0) * u.x + m(1, 1) * u.y + m(1, 2) * u.z,
                                       m(2, 0) * u.x + m(2, 1) * u.y + m(2, 2) * u.z);
  // Must come after the flags are set. In a fresh drag the anchor equals aPosition, so nothing
  // turns, but the cursor is centred and the following move is set to be skipped.
  OnMouseMove(aPosition, aShiftFlag, aCtrlFlag, anAltFlag);
  locHideCursor(true);
  return false;
}

bool Tool::OnRightButtonUp(const KC_Vector2f&, bool, bool, bool)
{
  return OnMouseLeave();
}

bool Tool::OnMiddleButtonDown(const KC_Vector2f& aPosition, const ToolPixelPosition& aPixelPosition, bool aShiftFlag,
                              bool, bool)
{
  // The first press without Shift starts a rotation; a press with Shift, or one during a rotation,
  // goes to OnMiddleButtonInView instead.
  if (!aShiftFlag && !myCameraRotateFlag)
  {
    myCameraRotateFlag = true;
    myDragAnchor = aPosition;
    return false;
  }
  return OnMiddleButtonInView(aPixelPosition, ourActiveView);
}

bool Tool::OnMiddleButtonUp(const KC_Vector2f&, const ToolPixelPosition&, bool, bool, bool)
{
  return OnMouseLeave();
}

bool Tool::OnKeyDown(int)
{
  return false;
}

bool Tool::OnKeyUp(int aKeyCode)
{
  if (aKeyCode == locShiftKey)
    myOrbitFlag = false;
  return false;
}

bool Tool::ToolSelected()
{
  mySelectedFlag = true;
  return false;
}

bool Tool::ToolDeselected()
{
  mySelectedFlag = false;
  return false;
}

bool Tool::OnMiddleButtonInView(const ToolPixelPosition&, void*)
{
  return false;
}

bool Tool::OnCommand(int, int)
{
  return false;
}

// Only the first two values are a position; the other two are set to 1. On failure the array is
// left as it was.
bool Tool::ProjectToScreen(const KC_Vector3f& aPoint, float anOutRect[4]) const
{
  float x = 0.0f, y = 0.0f;
  if (!ZavedGroundPick::WorldToScreen(myRenderer, myWorld, aPoint, x, y))
    return false;
  anOutRect[0] = x;
  anOutRect[1] = y;
  anOutRect[2] = 1.0f;
  anOutRect[3] = 1.0f;
  return true;
}

void Tool::MoveCamera(const KC_Vector2f& aPosition, const KC_Vector2f& aLastPosition, bool anAltFlag)
{
  // Positions that fail the check are dropped here, before they can reach the camera position.
  if (!KC_Misc::SanityCheckFloat(aPosition.x) || !KC_Misc::SanityCheckFloat(aPosition.y) ||
      !KC_Misc::SanityCheckFloat(aLastPosition.x) || !KC_Misc::SanityCheckFloat(aLastPosition.y))
    return;
  if (!myRenderer)
    return;
  const float dx = aLastPosition.x - aPosition.x;
  const float dy = aLastPosition.y - aPosition.y;
  const KC_Vector3f& c = *myRenderer->GetCameraPosition();
  const float locGround = myWorld ? myWorld->GetHeight(c.x, c.z, false) : 0.0f;
  // The speed grows with the distance to the ground, with 100 added so that a drag still works
  // close to it. At 140 above, h is 240 and s is twice the move speed; from 900 upwards h stays at
  // 1000.
  const float h = locClamp(std::fabs(c.y - locGround) + 100.0f, 1.0f, 1000.0f);
  const float s = h * (1.0f / 120.0f) * (anAltFlag ? mySlowDownRate * myCameraMoveSpeed : myCameraMoveSpeed);
  myRenderer->MoveCamera(dx * s, -(dy * s));
}

void Tool::RotateCamera(const KC_Vector2f& aPosition, const KC_Vector2f& aLastPosition, bool anAltFlag)
{
  if (!myRenderer)
    return;
  const float r = anAltFlag ? mySlowDownRate * myCameraRotateSpeed : myCameraRotateSpeed;
  myRenderer->Yaw((aPosition.x - aLastPosition.x) * r);
  myRenderer->Pitch((aPosition.y - aLastPosition.y) * r);
}

// Turns the camera first and then moves it, so that the pivot keeps its distance and its place in
// the view.
void Tool::OrbitCamera(const KC_Vector2f& aPosition, const KC_Vector2f& anAnchor, bool anAltFlag)
{
  if (!myRenderer)
    return;
  // Measured before the turn and reused below, so the distance does not depend on what the
  // rotation does to the camera.
  const float locDistance = (*myRenderer->GetCameraPosition() - myRotatePoint).Length();
  RotateCamera(aPosition, anAnchor, anAltFlag);
  const KC_Matrix44& m = myRenderer->GetMainCamera().myMatrix;
  const KC_Vector3f& d = myRotatePointDirection;
  // Multiplies with the columns, the transpose of the step in OnRightButtonDown, which takes the
  // stored direction back into the world. This is its inverse as long as that part of the matrix
  // is a pure rotation. The matrix must be read after RotateCamera, or the old view would be used.
  const KC_Vector3f w(m(0, 0) * d.x + m(1, 0) * d.y + m(2, 0) * d.z, m(0, 1) * d.x + m(1, 1) * d.y + m(2, 1) * d.z,
                      m(0, 2) * d.x + m(1, 2) * d.y + m(2, 2) * d.z);
  myRenderer->SetCameraPosition(myRotatePoint - w * locDistance);
}
