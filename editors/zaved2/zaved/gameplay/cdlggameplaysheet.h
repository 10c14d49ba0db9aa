// The "Gameplay Editor" tool window: a sheet holding the "Gameplay" page
// alone, whose refresh it forwards; closing it selects the object edit tool.
#pragma once

#include "cgameplaypage.h"
#include "contextpropertyparent.h"

#include <memory>

class CDlgGameplaySheet : public ContextPropertyParent
{
public:
  static constexpr int DIALOG_ID = 1076;
  static constexpr int TOOL_DIALOG = 15;
  static constexpr int HELP_ID = 301;
  static constexpr int IDC_PLACEHOLDER = 2327;
  static constexpr int SHEET_OFFSET = 7;
  static const char* const CAPTION;
  static const char* const PERSIST_NAME;

  // The page made and made active; false when it could not be made.
  bool InitAfterCreate();
  void LoadData();
  // The close box: the object edit tool is selected.
  void OnClosedByUser();
  // Where the sheet goes for a placeholder at (x, y).
  static void SheetOrigin(int aPlaceholderX, int aPlaceholderY, int& anX, int& aY);

  CGameplayPage* GetPage() const { return myGameplayPage.get(); }

private:
  std::unique_ptr<CGameplayPage> myGameplayPage;
};
