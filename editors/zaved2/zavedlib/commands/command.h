// The base of every editor command and interactive tool: what it does, how it
// is taken back through a memento, and which shortcut starts it. The undo
// history (undoarray.h) drives the operations; the command manager owns the
// commands and the settings manager the shortcut records.
#pragma once

struct EDC_ShortcutConfig;
class Memento;

class Command
{
public:
  // aShortcutConfig may be null: the command then has no shortcut.
  explicit Command(EDC_ShortcutConfig* aShortcutConfig);
  virtual ~Command();

  // True when the command did its work.
  virtual bool Execute() = 0;
  // Takes back what the memento set last (SetMemento) recorded; commands that
  // cannot be undone return false.
  virtual bool Undo() = 0;
  // A new memento of the state Execute will change, owned by the caller;
  // commands that cannot be undone return null.
  virtual Memento* CreateMemento() = 0;
  // Every command keeps the memento in myMemento; derived classes call this.
  virtual void SetMemento(Memento* aMemento) = 0;
  // True when the last Execute changed nothing; asked only of undoable
  // commands.
  virtual bool WasNoOp();
  // The whole key code, Shift and Ctrl must equal the shortcut record's; a
  // command without a record never matches.
  virtual bool MatchesShortcut(int aKeyCode, bool aShiftFlag, bool aCtrlFlag);
  // Asserts that there is a shortcut record.
  virtual bool MatchesGesture(int aGestureId);
  virtual bool IsUndoable();

  EDC_ShortcutConfig* GetShortcutConfig() const { return myShortcutConfig; }
  Memento* GetMemento() const { return myMemento; }

protected:
  Memento* myMemento;
  EDC_ShortcutConfig* myShortcutConfig;

private:
  Command(const Command&) = delete;
  Command& operator=(const Command&) = delete;
};
