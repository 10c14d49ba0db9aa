/*
 * Supplies the default answers that concrete commands override: the work was no no-op, and there
 * is nothing to undo.
 */
#include "command.h"

#include "edc_settingsmanager.h"
#include "kc_assert.h"

Command::Command(EDC_ShortcutConfig* aShortcutConfig) : myMemento(nullptr), myShortcutConfig(aShortcutConfig)
{
}

Command::~Command()
{
  // The memento belongs to the undo history, the record to the settings
  // manager.
}

void Command::SetMemento(Memento* aMemento)
{
  // Pure virtual yet with a body: a derived class must override it and can call this one to store
  // the pointer.
  myMemento = aMemento;
}

bool Command::WasNoOp()
{
  return false;
}

bool Command::MatchesShortcut(int aKeyCode, bool aShiftFlag, bool aCtrlFlag)
{
  // A missing record is normal here, so no assert.
  if (!myShortcutConfig)
    return false;
  return aKeyCode == myShortcutConfig->myShortcutKey && aShiftFlag == myShortcutConfig->myShiftFlag &&
         aCtrlFlag == myShortcutConfig->myCtrlFlag;
}

bool Command::MatchesGesture(int aGestureId)
{
  KC_ASSERT(myShortcutConfig);
  if (!myShortcutConfig)
    return false;
  return aGestureId == myShortcutConfig->myGestureId;
}

bool Command::IsUndoable()
{
  return false;
}
