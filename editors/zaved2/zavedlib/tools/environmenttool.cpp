/*
 * Lets the ground texture generation tool do the work while this tool is the selected one. Drawing
 * and mouse events are passed to that tool, the lender, which keeps the state of the interaction;
 * this class stores none of its own. Where no lender is found, most events fall back to the Tool
 * base class. Selecting and deselecting are not forwarded: they show and hide the dialogs and then
 * run the base class's own handling.
 */
#include "environmenttool.h"

#include "groundtexturegenerationtool.h"
#include "guidispatcher.h"
#include "zavedfacade.h"

EnvironmentTool::EnvironmentTool(ZavedRender* aRenderer, ZavedWorld* aWorld, EDC_ShortcutConfig* aShortcutConfig)
  : Tool(aRenderer, aWorld, aShortcutConfig)
{
}

Tool* EnvironmentTool::Create(ZavedRender* aRenderer, ZavedWorld* aWorld, VelmType* aToolConfig,
                              EDC_ShortcutConfig* aShortcutConfig)
{
  return CreateInitialisedTool<EnvironmentTool>(aRenderer, aWorld, aToolConfig, aShortcutConfig);
}

// Looked up anew for each event, so no pointer can outlive the tool it refers to. Null without a
// facade or when the tool is not there.
Tool* EnvironmentTool::Lender()
{
  if (!ZavedFacade::HasInstance())
    return nullptr;
  Tool* locTool = ZavedFacade::GetInstance()->GetToolById(GroundTextureGenerationTool::TOOL_ID);
  // The id is compared again so that a different tool handed back by the lookup is never driven in
  // the lender's place.
  return locTool && locTool->GetToolId() == GroundTextureGenerationTool::TOOL_ID ? locTool : nullptr;
}

void EnvironmentTool::Draw()
{
  if (Tool* locLender = Lender())
    locLender->Draw();
  else
    Tool::Draw();
}

// Leaving the view ends the lender's split drag as it does under the lender
// itself; a drag left running would keep extending the selection on every
// later move with the button up.
bool EnvironmentTool::OnMouseLeave()
{
  Tool* locLender = Lender();
  return locLender ? locLender->OnMouseLeave() : Tool::OnMouseLeave();
}

// The lender gets the position and modifier keys unchanged and its result is returned as it is, so
// the caller sees the same answer as if the lender were selected.
bool EnvironmentTool::OnMouseMove(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag)
{
  Tool* locLender = Lender();
  return locLender ? locLender->OnMouseMove(aPosition, aShiftFlag, aCtrlFlag, anAltFlag)
                   : Tool::OnMouseMove(aPosition, aShiftFlag, aCtrlFlag, anAltFlag);
}

bool EnvironmentTool::OnMouseWheel(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag,
                                   bool anUpFlag)
{
  Tool* locLender = Lender();
  return locLender ? locLender->OnMouseWheel(aPosition, aShiftFlag, aCtrlFlag, anAltFlag, anUpFlag)
                   : Tool::OnMouseWheel(aPosition, aShiftFlag, aCtrlFlag, anAltFlag, anUpFlag);
}

bool EnvironmentTool::OnLeftButtonDown(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag)
{
  Tool* locLender = Lender();
  // Unlike the other buttons, the left one has no base class fallback: without a lender the press
  // is reported as not handled, and the release below behaves the same way.
  return locLender && locLender->OnLeftButtonDown(aPosition, aShiftFlag, aCtrlFlag, anAltFlag);
}

bool EnvironmentTool::OnLeftButtonUp(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag)
{
  Tool* locLender = Lender();
  return locLender && locLender->OnLeftButtonUp(aPosition, aShiftFlag, aCtrlFlag, anAltFlag);
}

bool EnvironmentTool::OnRightButtonDown(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag)
{
  Tool* locLender = Lender();
  return locLender ? locLender->OnRightButtonDown(aPosition, aShiftFlag, aCtrlFlag, anAltFlag)
                   : Tool::OnRightButtonDown(aPosition, aShiftFlag, aCtrlFlag, anAltFlag);
}

bool EnvironmentTool::OnRightButtonUp(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag)
{
  Tool* locLender = Lender();
  return locLender ? locLender->OnRightButtonUp(aPosition, aShiftFlag, aCtrlFlag, anAltFlag)
                   : Tool::OnRightButtonUp(aPosition, aShiftFlag, aCtrlFlag, anAltFlag);
}

bool EnvironmentTool::OnMiddleButtonDown(const KC_Vector2f& aPosition, const ToolPixelPosition& aPixelPosition,
                                         bool aShiftFlag, bool aCtrlFlag, bool anAltFlag)
{
  Tool* locLender = Lender();
  return locLender ? locLender->OnMiddleButtonDown(aPosition, aPixelPosition, aShiftFlag, aCtrlFlag, anAltFlag)
                   : Tool::OnMiddleButtonDown(aPosition, aPixelPosition, aShiftFlag, aCtrlFlag, anAltFlag);
}

bool EnvironmentTool::OnMiddleButtonUp(const KC_Vector2f& aPosition, const ToolPixelPosition& aPixelPosition,
                                       bool aShiftFlag, bool aCtrlFlag, bool anAltFlag)
{
  Tool* locLender = Lender();
  return locLender ? locLender->OnMiddleButtonUp(aPosition, aPixelPosition, aShiftFlag, aCtrlFlag, anAltFlag)
                   : Tool::OnMiddleButtonUp(aPosition, aPixelPosition, aShiftFlag, aCtrlFlag, anAltFlag);
}

// The lender's own ToolSelected is not called, so anything it sets up there does not happen on
// this path. The base class runs last and decides the result, with or without a facade.
bool EnvironmentTool::ToolSelected()
{
  if (ZavedFacade::HasInstance())
  {
    GuiDispatcher* locDispatcher = ZavedFacade::GetInstance()->GetDispatcher();
    locDispatcher->ShowDialog(ENVIRONMENT_DIALOG);
    locDispatcher->ShowDialog(TEXTURE_GENERATOR_DIALOG);
  }
  return Tool::ToolSelected();
}

bool EnvironmentTool::ToolDeselected()
{
  if (ZavedFacade::HasInstance())
  {
    GuiDispatcher* locDispatcher = ZavedFacade::GetInstance()->GetDispatcher();
    locDispatcher->HideDialog(ENVIRONMENT_DIALOG);
    locDispatcher->HideDialog(TEXTURE_GENERATOR_DIALOG);
    // ToolSelected does not open this dialog, but it is hidden here too so that it cannot stay on
    // screen once the tool is left.
    locDispatcher->HideDialog(ENVIRONMENT_EXTRA_DIALOG);
  }
  return Tool::ToolDeselected();
}
