// The "Controls" page of the preferences: one row per shortcut record with
// its action, modifier ("None", "Shift", "Ctrl", "Shift + Ctrl") and key.
// A click on a row's key column makes the row wait for a key ("<press
// key>"); the key pressed then becomes the record's shortcut unless it is
// a modifier, Tab or Enter, or already used with the row's modifiers.
// Every change takes effect at once and is announced (editor event 110).
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"

struct EDC_ShortcutConfig;

class CCommandsPage
{
public:
  enum { DIALOG_ID = 1019, LIST_ID = 1760, KEY_COLUMN = 2, NUM_MODIFIERS = 4 };

  struct Row
  {
    EDC_ShortcutConfig* myConfig = nullptr;
    KC_String myAction;
    KC_String myModifier;
    KC_String myKey;
  };

  // Announces a shortcut change; the facade's publisher by default.
  typedef void (*ChangedFunction)();

  CCommandsPage();

  // One row per record of the settings manager, in its order.
  void OnInitDialog();
  // A click (single or double) on a row and column.
  void OnClick(int aRow, int aColumn);
  // The list's item state changed: a waiting row gets its text back.
  void OnItemStateChanged();
  // A key went down in the list (the editor's virtual-key number).
  void OnKeyDown(int aVirtualKey);
  // The row's modifier combo box shows aText now.
  void OnModifierChosen(int aRow, const char* aText);

  int GetNumRows() const { return myRows.Count(); }
  const Row& GetRow(int anIndex) const { return myRows[anIndex]; }
  int GetEditRow() const { return myEditRow; }
  static const char* ModifierText(bool aShiftFlag, bool aCtrlFlag);
  static const char* const ourModifierTexts[NUM_MODIFIERS];
  static const char* const ourPressKeyText;
  static void SetChangedFunction(ChangedFunction aFunction) { ourChangedFunction = aFunction; }

private:
  // The waiting row shows its saved key text again.
  void RestoreWaitingRow();
  bool IsWaiting() const;
  void Changed();

  KC_GrowingArray<Row> myRows;
  int myEditRow = -1;
  KC_String mySavedKeyText;
  static ChangedFunction ourChangedFunction;
};
