/*
 * Owns the gameplay page from InitAfterCreate on and passes loads to it; before that call LoadData
 * does nothing.
 */
#include "cdlggameplaysheet.h"

#include "commandmanager.h"
#include "kc_debug.h"
#include "zavedfacade.h"

#include <new>

namespace
{
  // The object edit tool, through the command manager.
  const int COMMAND_EDIT_OBJECT_TOOL = 50;
}

const char* const CDlgGameplaySheet::CAPTION = "Gameplay Editor";
const char* const CDlgGameplaySheet::PERSIST_NAME = "DlgGameplaySheet";

bool CDlgGameplaySheet::InitAfterCreate()
{
  // With nothrow a failed allocation gives null, so the caller gets false instead of an exception.
  myGameplayPage.reset(new (std::nothrow) CGameplayPage());
  KC_ASSERT_TEXT(myGameplayPage, "myGameplayPage");
  return myGameplayPage != nullptr;
}

void CDlgGameplaySheet::LoadData()
{
  if (myGameplayPage)
    myGameplayPage->LoadData();
}

void CDlgGameplaySheet::OnClosedByUser()
{
  if (!ZavedFacade::HasInstance())
    return;
  if (CommandManager* c = ZavedFacade::GetInstance()->GetCommandManager())
    c->ExecuteCommand(COMMAND_EDIT_OBJECT_TOOL);
}

void CDlgGameplaySheet::SheetOrigin(int aPlaceholderX, int aPlaceholderY, int& anX, int& aY)
{
  // With an offset of 7, a placeholder at (14, 34) gives a sheet at (7, 27).
  anX = aPlaceholderX - SHEET_OFFSET;
  aY = aPlaceholderY - SHEET_OFFSET;
}
