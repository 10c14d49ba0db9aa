/*
 * Turns pointer moves into brush stamps and tracks the pixels they may have changed. A button
 * press sets the painting flag and replays itself as a move; while the flag is set, a move that
 * hits the ground calls the derived tool's ApplyStroke and then UpdateBrushPosition. The brush,
 * message boxes and options come from the facade, and the helpers fall back to null or false
 * without it.
 */
#include "maskpainttool.h"

#include "griddedbrush.h"
#include "guidispatcher.h"
#include "zavedfacade.h"
#include "zavedgroundpick.h"

#include <algorithm>

MaskPaintTool::GroundPicker MaskPaintTool::ourGroundPicker = nullptr;

MaskPaintTool::MaskPaintTool(ZavedRender* aRenderer, ZavedWorld* aWorld, EDC_ShortcutConfig* aShortcutConfig)
  : Tool(aRenderer, aWorld, aShortcutConfig)
  , myPaintingFlag(false)
  , myWidth(-1)
  , myHeight(-1)
  , myBrushX(-1)
  , myBrushY(-1)
{
}

bool MaskPaintTool::PickGround(const KC_Vector2f& aPosition, KC_Vector3f& anOut) const
{
  if (ourGroundPicker)
    return ourGroundPicker(aPosition, anOut);
  return ZavedGroundPick::Intersect(myRenderer, myWorld, aPosition, anOut) != ZavedGroundPick::HIT_NONE;
}

bool MaskPaintTool::OnMouseMove(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag)
{
  KC_Vector3f locPoint;
  if (PickGround(aPosition, locPoint))
  {
    if (myPaintingFlag)
      ApplyStroke(locPoint, aShiftFlag);
    UpdateBrushPosition(locPoint);
  }
  Tool::OnMouseMove(aPosition, aShiftFlag, aCtrlFlag, anAltFlag);
  return true;
}

bool MaskPaintTool::OnLeftButtonDown(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag)
{
  if (!myPaintingFlag)
  {
    myPaintingFlag = true;
    // The flag must be set before this call: the move then paints a stamp, so a click without any
    // movement still paints.
    OnMouseMove(aPosition, aShiftFlag, aCtrlFlag, anAltFlag);
  }
  return true;
}

GriddedBrush* MaskPaintTool::GetBrush()
{
  return ZavedFacade::HasInstance() ? ZavedFacade::GetInstance()->GetGriddedBrush() : nullptr;
}

void MaskPaintTool::GrowDirtyRect(int anX, int aY, bool aClampFlag)
{
  const GriddedBrush* locBrush = GetBrush();
  // With radius 5, r is 7, so a stamp at x = 100 covers 93 up to but not including 107; without a
  // brush r is 2.
  const int r = (locBrush ? locBrush->GetRadius() : 0) + 2;
  myDirtyRect.myX0 = std::min(myDirtyRect.myX0, anX - r);
  myDirtyRect.myY0 = std::min(myDirtyRect.myY0, aY - r);
  myDirtyRect.myX1 = std::max(myDirtyRect.myX1, anX + r);
  myDirtyRect.myY1 = std::max(myDirtyRect.myY1, aY + r);
  if (!aClampFlag)
    return;
  // A first stamp wholly outside leaves the rectangle empty: at x = 600 with r = 7 and a width of
  // 512, x0 is 593 and x1 is 512.
  myDirtyRect.myX0 = std::max(myDirtyRect.myX0, 0);
  myDirtyRect.myY0 = std::max(myDirtyRect.myY0, 0);
  myDirtyRect.myX1 = std::min(myDirtyRect.myX1, myWidth);
  myDirtyRect.myY1 = std::min(myDirtyRect.myY1, myHeight);
}

bool MaskPaintTool::AskUser(const char* aText, int aKind)
{
  GuiDispatcher* locDispatcher = ZavedFacade::HasInstance() ? ZavedFacade::GetInstance()->GetDispatcher() : nullptr;
  if (!locDispatcher)
    return false;
  // Cancel is preset so that an OK left from an earlier box cannot be read as the answer to this
  // one.
  locDispatcher->SetMessageBoxResult(GuiDispatcher::MESSAGE_BOX_CANCEL);
  if (!locDispatcher->ShowMessageBox(aText, aKind))
    return false;
  return locDispatcher->GetMessageBoxResult() == GuiDispatcher::MESSAGE_BOX_OK;
}

void MaskPaintTool::ShowWarning(const char* aText)
{
  AskUser(aText, GuiDispatcher::MESSAGE_BOX_WARNING);
}

bool MaskPaintTool::IsHighEndMode()
{
  bool locFlag = false;
  return ZavedFacade::HasInstance() && ZavedFacade::GetInstance()->GetOption("myRenderInHighEndFlag", locFlag) &&
         locFlag;
}
