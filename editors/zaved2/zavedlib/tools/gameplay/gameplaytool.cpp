#include "gameplaytool.h"

#include "guidispatcher.h"
#include "zavedfacade.h"

Tool* GameplayTool::Create(ZavedRender* aRenderer, ZavedWorld* aWorld, VelmType* aToolConfig,
                           EDC_ShortcutConfig* aShortcutConfig)
{
  return CreateInitialisedTool<GameplayTool>(aRenderer, aWorld, aToolConfig, aShortcutConfig);
}

GameplayTool::GameplayTool(ZavedRender* aRenderer, ZavedWorld* aWorld, EDC_ShortcutConfig* aShortcutConfig)
  : Tool(aRenderer, aWorld, aShortcutConfig), mySelectedCommandPoint(nullptr)
{
}

GameplayTool::~GameplayTool() {}

namespace
{
  GuiDispatcher* locDispatcher()
  {
    return ZavedFacade::HasInstance() ? ZavedFacade::GetInstance()->GetDispatcher() : nullptr;
  }
}

bool GameplayTool::ToolSelected()
{
  if (GuiDispatcher* locGui = locDispatcher())
  {
    locGui->ShowDialog(GAMEPLAY_SHEET_DIALOG);
    locGui->ShowDialog(GAMEPLAY_MAP_DIALOG);
  }
  return Tool::ToolSelected();
}

bool GameplayTool::ToolDeselected()
{
  if (GuiDispatcher* locGui = locDispatcher())
  {
    locGui->HideDialog(GAMEPLAY_SHEET_DIALOG);
    locGui->HideDialog(GAMEPLAY_MAP_DIALOG);
    locGui->HideDialog(ADVANCED_GAMEPLAY_DIALOG);
  }
  return Tool::ToolDeselected();
}
