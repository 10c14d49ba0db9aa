#include "tool.h"

void* Tool::ourActiveView = nullptr;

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

bool Tool::Init(VelmType*)
{
  return true;
}

bool Tool::ReadCameraSettings(VelmType*)
{
  return true;
}

void Tool::Draw()
{
}

bool Tool::OnMouseDoubleClick(const KC_Vector2f&, bool, bool, bool)
{
  return false;
}

bool Tool::OnMouseLeave()
{
  myCameraMoveFlag = false;
  myOrbitDragFlag = false;
  myCameraRotateFlag = false;
  return false;
}

bool Tool::OnMouseMove(const KC_Vector2f& aPosition, bool, bool, bool)
{
  myLastMousePosition = aPosition;
  return true;
}

bool Tool::OnMouseWheel(const KC_Vector2f&, bool, bool, bool, bool)
{
  return false;
}

bool Tool::OnRightButtonDown(const KC_Vector2f&, bool, bool, bool)
{
  return false;
}

bool Tool::OnRightButtonUp(const KC_Vector2f&, bool, bool, bool)
{
  return OnMouseLeave();
}

bool Tool::OnMiddleButtonDown(const KC_Vector2f&, const ToolPixelPosition&, bool, bool, bool)
{
  return false;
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
  if (aKeyCode == 16)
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

bool Tool::ProjectToScreen(const KC_Vector3f&, float[4]) const
{
  return false;
}

void Tool::MoveCamera(const KC_Vector2f&, const KC_Vector2f&, bool)
{
}

void Tool::RotateCamera(const KC_Vector2f&, const KC_Vector2f&, bool)
{
}

void Tool::OrbitCamera(const KC_Vector2f&, const KC_Vector2f&, bool)
{
}
