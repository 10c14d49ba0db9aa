/*
 * Turns presses and pointer moves into calls on the current ground brush. The press handlers let
 * the base class accept the press first, then run the tool through the command manager, which
 * leads back to Execute. ExecuteStrokeStep adds an entry to the running stroke, while
 * ExecuteWithCount(1) makes one application an undo of its own. Pinching differs: its press only
 * prepares the stroke, and the moves that follow apply it.
 */
#include "heighttools.h"

#include "groundbrush.h"
#include "zavedworld.h"

Tool* PaintPlusMinusTool::Create(ZavedRender* aRenderer, ZavedWorld* aWorld, VelmType* aToolConfig,
                                 EDC_ShortcutConfig* aShortcutConfig)
{
  return CreateInitialisedTool<PaintPlusMinusTool>(aRenderer, aWorld, aToolConfig, aShortcutConfig);
}

Tool* PaintToHeightTool::Create(ZavedRender* aRenderer, ZavedWorld* aWorld, VelmType* aToolConfig,
                                EDC_ShortcutConfig* aShortcutConfig)
{
  return CreateInitialisedTool<PaintToHeightTool>(aRenderer, aWorld, aToolConfig, aShortcutConfig);
}

Tool* SmoothTool::Create(ZavedRender* aRenderer, ZavedWorld* aWorld, VelmType* aToolConfig,
                         EDC_ShortcutConfig* aShortcutConfig)
{
  return CreateInitialisedTool<SmoothTool>(aRenderer, aWorld, aToolConfig, aShortcutConfig);
}

Tool* PinchTool::Create(ZavedRender* aRenderer, ZavedWorld* aWorld, VelmType* aToolConfig,
                        EDC_ShortcutConfig* aShortcutConfig)
{
  return CreateInitialisedTool<PinchTool>(aRenderer, aWorld, aToolConfig, aShortcutConfig);
}

bool PaintPlusMinusTool::Execute()
{
  GroundBrush* locBrush = GetBrush();
  return locBrush && locBrush->Apply(myWorld, myBrushPosition,
                                     myShiftFlag ? GroundBrush::KIND_LOWER : GroundBrush::KIND_RAISE, 0.0f);
}

// PaintToHeightTool inherits this handler, so its presses join the running stroke in the same way,
// with its own Execute doing the work.
bool PaintPlusMinusTool::OnLeftButtonDown(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag,
                                          bool anAltFlag)
{
  if (!GeneralBrushTool::OnLeftButtonDown(aPosition, aShiftFlag, aCtrlFlag, anAltFlag))
    return false;
  return ExecuteStrokeStep();
}

bool PaintToHeightTool::Execute()
{
  GroundBrush* locBrush = GetBrush();
  return locBrush && locBrush->Apply(myWorld, myBrushPosition, GroundBrush::KIND_PAINT_TO_HEIGHT, 0.0f);
}

bool SmoothTool::Execute()
{
  GroundBrush* locBrush = GetBrush();
  return locBrush && locBrush->Smooth(myWorld, myBrushPosition);
}

bool SmoothTool::OnLeftButtonDown(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag)
{
  if (!GeneralBrushTool::OnLeftButtonDown(aPosition, aShiftFlag, aCtrlFlag, anAltFlag))
    return false;
  return ExecuteWithCount(1);
}

bool PinchTool::Execute()
{
  GroundBrush* locBrush = GetBrush();
  if (!locBrush || !locBrush->Pinch(myWorld, myBrushPosition, myPointerPosition))
    return false;
  // Only the pinch decides the result; what the extra smoothing returns is not looked at.
  if (myShiftFlag)
    locBrush->Smooth(myWorld, myBrushPosition);
  return true;
}

bool PinchTool::OnLeftButtonDown(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag)
{
  // The stroke test comes first so that a second press during a stroke cannot replace the snapshot
  // that stroke works from.
  if (myStrokeFlag || !GeneralBrushTool::OnLeftButtonDown(aPosition, aShiftFlag, aCtrlFlag, anAltFlag))
    return false;
  myPointerPosition = aPosition;
  GroundBrush* locBrush = GetBrush();
  if (myShiftFlag)
    locBrush->Smooth(myWorld, myBrushPosition);
  // The snapshot is taken after the optional smoothing, so it holds the smoothed heights.
  int w = 0, h = 0;
  const uint16_t* locHeights = GroundBrush::GetHeights(myWorld, w, h);
  return locBrush->TakeHeightSnapshot(locHeights, w, h);
}

bool PinchTool::OnMouseMove(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag)
{
  // During a stroke the base handler is left out, so it cannot move the brush: only the pointer
  // position travels on.
  if (!myStrokeFlag)
    return GeneralBrushTool::OnMouseMove(aPosition, aShiftFlag, aCtrlFlag, anAltFlag);
  myShiftFlag = aShiftFlag;
  myPointerPosition = aPosition;
  ExecuteStrokeStep();
  return true;
}
