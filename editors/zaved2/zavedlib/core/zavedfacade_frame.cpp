// The view's frame and the routing of its pointer and key events to the
// current tool: a consumed event, or any event while the view is not redrawn
// continuously, draws a frame at once; blocked input is refused.
#include "zavedfacade.h"

#include "commandmanager.h"
#include "editobjecttool.h"
#include "zavedgroundpick.h"
#include "guidispatcher.h"
#include "ki_input.h"
#include "kr_renderlock.h"
#include "ks2_engine.h"
#include "tool.h"
#include "zavedrender.h"
#include "zavedworld.h"

namespace
{
  enum
  {
    OBJECT_EDIT_DIALOG = 26,
    KEY_S = 83,
  };

  // The middle-button handlers also take the pointer in the view's pixels.
  ToolPixelPosition locPixelPosition(const ZavedRender* aRenderer, float anX, float aY)
  {
    ToolPixelPosition locPixel;
    if (aRenderer)
    {
      locPixel.myX = (int)(anX * (float)aRenderer->GetWidth());
      locPixel.myY = (int)(aY * (float)aRenderer->GetHeight());
    }
    return locPixel;
  }
}

void ZavedFacade::RenderFrame()
{
  if (!IsMapOpen())
    return;
  KR_RenderLock locLock;
  // The listener stands at the camera, looking along its heading
  // (the sound engine's heading turns the other way); the engine's frame.
  if (KS2_Engine* locSound = mySoundEngineFlag ? KS2_Engine::GetInstance() : nullptr)
  {
    if (myRenderer)
      locSound->SetListener(*myRenderer->GetCameraPosition(), -myRenderer->GetCameraAngles()[1]);
    locSound->Update();
  }
  if (KI_Input* locInput = KI_Input::GetInstance())
    locInput->Update();
  if (myViewActiveFlag && myRenderer)
    myRenderer->Update();
  if (myCurrentTool)
    myCurrentTool->Draw();
  if (myRenderer && myRenderer->HasZavedWorld())
  {
    ZavedWorld* locWorld = myRenderer->GetWorld();
    locWorld->Update();
    locWorld->DrawOverlays();
  }
  if (myRenderer)
    myRenderer->RenderFrame();
  ++myFrameCount;
}

bool ZavedFacade::FinishInput(bool aConsumedFlag)
{
  // The next continuous frame shows any change.
  if (!aConsumedFlag && GetContinuousRenderingFlag())
    return false;
  // No frame while the render size changes.
  if (myResizingFlag)
    return aConsumedFlag;
  RenderFrame();
  return true;
}

bool ZavedFacade::OnMouseDoubleClick(float anX, float aY, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag)
{
  if (myInputBlockedFlag)
    return false;
  return FinishInput(myCurrentTool && myCurrentTool->OnMouseDoubleClick(KC_Vector2f(anX, aY), aShiftFlag, aCtrlFlag, anAltFlag));
}

bool ZavedFacade::OnMouseLeave(float anX, float aY, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag)
{
  myViewActiveFlag = true;
  return FinishInput(myCurrentTool && myCurrentTool->OnMouseLeave());
}

bool ZavedFacade::OnMouseHover(float, float, bool, bool, bool)
{
  if (myInputBlockedFlag)
    return false;
  myViewActiveFlag = true;
  return true;
}

bool ZavedFacade::OnMouseMove(float anX, float aY, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag)
{
  if (myInputBlockedFlag)
    return false;
  if (myDispatcher)
    myDispatcher->HideDialog(OBJECT_EDIT_DIALOG);
  const bool locConsumed = myCurrentTool && myCurrentTool->OnMouseMove(KC_Vector2f(anX, aY), aShiftFlag, aCtrlFlag, anAltFlag);
  // The path-map drawer that would follow the pointer is not there yet.
  return FinishInput(locConsumed);
}

bool ZavedFacade::OnMouseWheel(float anX, float aY, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag,
                               bool aForwardFlag)
{
  if (myInputBlockedFlag)
    return false;
  return FinishInput(myCurrentTool &&
                     myCurrentTool->OnMouseWheel(KC_Vector2f(anX, aY), aShiftFlag, aCtrlFlag, anAltFlag, aForwardFlag));
}

bool ZavedFacade::OnLeftButtonDown(float anX, float aY, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag)
{
  if (myInputBlockedFlag)
    return false;
  return FinishInput(myCurrentTool && myCurrentTool->OnLeftButtonDown(KC_Vector2f(anX, aY), aShiftFlag, aCtrlFlag, anAltFlag));
}

bool ZavedFacade::OnLeftButtonUp(float anX, float aY, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag)
{
  if (myInputBlockedFlag)
    return false;
  return FinishInput(myCurrentTool && myCurrentTool->OnLeftButtonUp(KC_Vector2f(anX, aY), aShiftFlag, aCtrlFlag, anAltFlag));
}

bool ZavedFacade::OnRightButtonDown(float anX, float aY, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag)
{
  if (myInputBlockedFlag)
    return false;
  return FinishInput(myCurrentTool && myCurrentTool->OnRightButtonDown(KC_Vector2f(anX, aY), aShiftFlag, aCtrlFlag, anAltFlag));
}

bool ZavedFacade::OnRightButtonUp(float anX, float aY, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag)
{
  if (myInputBlockedFlag)
    return false;
  return FinishInput(myCurrentTool && myCurrentTool->OnRightButtonUp(KC_Vector2f(anX, aY), aShiftFlag, aCtrlFlag, anAltFlag));
}

bool ZavedFacade::OnEditToolRightButtonUp(float anX, float aY)
{
  // With the edit tool a right click picks what lies under the pointer afresh
  // and opens the editing floater on it.
  ZavedWorld* locWorld = GetOpenWorld();
  if (myInputBlockedFlag || !myCurrentTool || myCurrentTool != GetToolSlot(EditObjectTool::TOOL_ID) || !locWorld)
    return false;
  KC_Vector3f locGround(0.0f, 0.0f, 0.0f);
  if (ZavedGroundPick::Intersect(myRenderer, locWorld, KC_Vector2f(anX, aY), locGround) == ZavedGroundPick::HIT_NONE)
    return false;
  SelectAtPoint(locGround, false, false, OBJECT_ALL, -3);
  myDispatcher->ShowDialog(OBJECT_EDIT_DIALOG);
  return false;
}

bool ZavedFacade::OnMiddleButtonDown(float anX, float aY, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag)
{
  if (myInputBlockedFlag)
    return false;
  return FinishInput(myCurrentTool && myCurrentTool->OnMiddleButtonDown(KC_Vector2f(anX, aY), locPixelPosition(myRenderer, anX, aY), aShiftFlag, aCtrlFlag, anAltFlag));
}

bool ZavedFacade::OnMiddleButtonUp(float anX, float aY, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag)
{
  if (myInputBlockedFlag)
    return false;
  return FinishInput(myCurrentTool && myCurrentTool->OnMiddleButtonUp(KC_Vector2f(anX, aY), locPixelPosition(myRenderer, anX, aY), aShiftFlag, aCtrlFlag, anAltFlag));
}

bool ZavedFacade::OnKeyDown(int aKeyCode, bool aShiftFlag, bool aCtrlFlag, bool)
{
  if (myInputBlockedFlag)
    return false;
  // A key the tool took, or any key while the view is not redrawn
  // continuously, only draws a frame.
  if ((myCurrentTool && myCurrentTool->OnKeyDown(aKeyCode)) || !GetContinuousRenderingFlag())
  {
    RenderFrame();
    return true;
  }
  if (aKeyCode == KEY_S && aCtrlFlag)
  {
    if (myDispatcher)
      myDispatcher->SaveMap(true);
    return true;
  }
  return myCommandManager && myCommandManager->ExecuteShortcut(aKeyCode, aShiftFlag, aCtrlFlag);
}
