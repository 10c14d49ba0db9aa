/*
 * Edits keyboard shortcuts directly in the settings manager's records, while myRows holds the
 * texts shown for them. OnClick puts a row into a waiting state, OnKeyDown ends it with an
 * accepted key, and OnItemStateChanged cancels it. No flag marks that state: a row waits while
 * myEditRow points at it and its key cell holds the placeholder text.
 */
#include "ccommandspage.h"

#include "edc_settingsmanager.h"
#include "guidispatcher.h"
#include "zavedcontrolsbox.h"
#include "zavedfacade.h"

#include "ui_dialogs.h"

#include <cstring>

const char* const CCommandsPage::ourModifierTexts[NUM_MODIFIERS] = {"None", "Shift", "Ctrl", "Shift + Ctrl"};
const char* const CCommandsPage::ourPressKeyText = "<press key>";

namespace
{
  void locPostShortcutsChanged()
  {
    if (ZavedFacade::HasInstance())
      ZavedFacade::GetInstance()->Post(ZE_SHORTCUTS_CHANGED, 0);
  }

  // Keys that never become a shortcut on their own.
  bool locIsRefusedKey(int aVirtualKey)
  {
    // Tab, Enter, Shift, Ctrl, Alt and the two Windows keys, as virtual-key numbers.
    const int locRefused[] = {9, 13, 16, 17, 18, 91, 92};
    for (int locKey : locRefused)
      if (locKey == aVirtualKey)
        return true;
    return false;
  }
}

CCommandsPage::ChangedFunction CCommandsPage::ourChangedFunction = &locPostShortcutsChanged;

CCommandsPage::CCommandsPage() : myRows(32, 32) {}

const char* CCommandsPage::ModifierText(bool aShiftFlag, bool aCtrlFlag)
{
  // Shift counts 1 and Ctrl 2, so Ctrl alone gives entry 2 and both give entry 3; the order of
  // ourModifierTexts depends on this.
  return ourModifierTexts[(aShiftFlag ? 1 : 0) + (aCtrlFlag ? 2 : 0)];
}

void CCommandsPage::OnInitDialog()
{
  myRows.RemoveAll();
  myEditRow = -1;
  if (!EDC_SettingsManager::HasInstance())
    return;
  const KC_GrowingArray<EDC_ShortcutConfig*> locConfigs = EDC_SettingsManager::GetInstance()->GetConfigs();
  for (int i = 0; i < locConfigs.Count(); ++i)
  {
    Row locRow;
    // The row points at the manager's record and does not own it, so the record has to outlive the
    // row.
    locRow.myConfig = locConfigs[i];
    locRow.myAction = locConfigs[i]->myCommandGUIName;
    locRow.myModifier = ModifierText(locConfigs[i]->myShiftFlag, locConfigs[i]->myCtrlFlag);
    locRow.myKey = locConfigs[i]->myKeyText;
    myRows.Add(locRow);
  }
}

bool CCommandsPage::IsWaiting() const
{
  return myEditRow >= 0 && myEditRow < myRows.Count() && myRows[myEditRow].myKey == ourPressKeyText;
}

void CCommandsPage::RestoreWaitingRow()
{
  // myEditRow stays set afterwards, but with the placeholder gone IsWaiting returns false.
  if (IsWaiting())
    myRows[myEditRow].myKey = mySavedKeyText;
}

void CCommandsPage::OnClick(int aRow, int aColumn)
{
  // Must run before the key text is saved below: on a second click on the waiting row, the
  // placeholder itself would otherwise be saved as its key.
  RestoreWaitingRow();
  if (aColumn != KEY_COLUMN || aRow < 0 || aRow >= myRows.Count())
    return;
  myEditRow = aRow;
  mySavedKeyText = myRows[aRow].myKey;
  myRows[aRow].myKey = ourPressKeyText;
}

void CCommandsPage::OnItemStateChanged()
{
  RestoreWaitingRow();
}

void CCommandsPage::Changed()
{
  if (ourChangedFunction)
    ourChangedFunction();
}

void CCommandsPage::OnKeyDown(int aVirtualKey)
{
  if (!IsWaiting() || !EDC_SettingsManager::HasInstance())
    return;
  Row& locRow = myRows[myEditRow];
  EDC_SettingsManager* locSettings = EDC_SettingsManager::GetInstance();
  // The row's text decides the modifiers; "Shift + Ctrl" matches both searches, "None" neither.
  const bool locShift = strstr(locRow.myModifier, "Shift") != nullptr;
  const bool locCtrl = strstr(locRow.myModifier, "Ctrl") != nullptr;
  // A refused key changes neither record nor row, and this method leaves the row waiting for
  // another key.
  if (locIsRefusedKey(aVirtualKey) || locSettings->IsShortcutUsed(aVirtualKey, locShift, locCtrl))
  {
    ZavedControlsBox::Show("Shortcut key already used with current modifier!", "ZAVEd", UI_BOX_OK);
    return;
  }
  const char* locName = EDC_SettingsManager::GetKeyName(aVirtualKey);
  locRow.myKey = locName;
  locRow.myConfig->myShortcutKey = aVirtualKey;
  locRow.myConfig->myKeyText = locName;
  myEditRow = -1;
  Changed();
}

void CCommandsPage::OnModifierChosen(int aRow, const char* aText)
{
  if (aRow < 0 || aRow >= myRows.Count() || !aText || !EDC_SettingsManager::HasInstance())
    return;
  Row& locRow = myRows[aRow];
  EDC_ShortcutConfig* locConfig = locRow.myConfig;
  const bool locShift = strstr(aText, "Shift") != nullptr;
  const bool locCtrl = strstr(aText, "Ctrl") != nullptr;
  // On a clash the record keeps its flags and the row's text is rebuilt from them, undoing the
  // choice in the combo box.
  if (EDC_SettingsManager::GetInstance()->IsShortcutUsed(locConfig->myShortcutKey, locShift, locCtrl))
    locRow.myModifier = ModifierText(locConfig->myShiftFlag, locConfig->myCtrlFlag);
  else
  {
    locConfig->myShiftFlag = locShift;
    locConfig->myCtrlFlag = locCtrl;
    locRow.myModifier = aText;
  }
  Changed();
}
