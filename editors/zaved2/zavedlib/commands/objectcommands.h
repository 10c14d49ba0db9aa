// The undoable commands on the objects placed on the map: lock, unlock and
// unlock all, snap to the ground, delete the selection, and replace (which
// only opens its dialog). Each keeps copies of the affected objects' Velm
// data and finds the live objects again by name on undo. The objects are
// reached through the world's command interface (zavedcommandworld.h).
#pragma once

#include "command.h"
#include "memento.h"

#include "zavedcommandworld.h"

class VelmType;

// Copies of collections with what undo needs to put each back as it was:
// its lock state before the command, and the division it lived in.
class ObjectListMemento : public ListMemento<VelmType*>
{
public:
  // Both out of line, where the copies' type is complete.
  ObjectListMemento(Command* aCommand, int aNrOfCandidates);
  ~ObjectListMemento() override;
  // A clone of aVelm with its state; false (and nothing kept) when the clone
  // or the lists cannot be had.
  bool Keep(const VelmType* aVelm, bool aLockedFlag, int aDivision);

  KC_GrowingArray<bool> myLockedFlags;
  KC_GrowingArray<int> myDivisions;
  // The deleted objects of the other kinds, with their copies (owned).
  KC_GrowingArray<ZavedDeletedObject> myObjects;
};

// The part all object commands share: the memento pointer, undoable, and the
// changed flag that WasNoOp negates.
class ObjectCommand : public Command
{
public:
  explicit ObjectCommand(EDC_ShortcutConfig* aShortcutConfig) : Command(aShortcutConfig), myChangedFlag(false) {}
  void SetMemento(Memento* aMemento) override { myMemento = aMemento; }
  bool WasNoOp() override { return !myChangedFlag; }
  bool IsUndoable() override { return true; }

protected:
  // The world of the open map; null (and the missing world reported under
  // aName) when there is none.
  static ZavedCommandWorld* World(const char* aName);
  // The first collection of all collections whose Velm instance has that
  // name, or null.
  static void* FindCollectionByName(ZavedCommandWorld* aWorld, const char* aName);
  static void LogMementoFailure(const char* aMethod, int aLine);

  bool myChangedFlag;
};

// Lock, Unlock and Unlock All: set each collection of their set to the
// target state. Undo puts every kept collection back into the state it had
// before, so a collection that already had the target state keeps it.
class LockStateCommand : public ObjectCommand
{
public:
  LockStateCommand(EDC_ShortcutConfig* aShortcutConfig, const char* aName, bool aTargetLockedFlag, bool anAllFlag)
    : ObjectCommand(aShortcutConfig), myName(aName), myTargetLockedFlag(aTargetLockedFlag), myAllFlag(anAllFlag)
  {
  }
  bool Execute() override;
  bool Undo() override;
  Memento* CreateMemento() override;

private:
  // The selected collections, or with myAllFlag every collection.
  void GetCollections(ZavedCommandWorld* aWorld, KC_GrowingArray<void*>& anOut) const;

  const char* myName;
  bool myTargetLockedFlag;
  bool myAllFlag;
};

class LockCommand : public LockStateCommand
{
public:
  explicit LockCommand(EDC_ShortcutConfig* aShortcutConfig)
    : LockStateCommand(aShortcutConfig, "LockCommand", true, false) {}
};

class UnlockCommand : public LockStateCommand
{
public:
  explicit UnlockCommand(EDC_ShortcutConfig* aShortcutConfig)
    : LockStateCommand(aShortcutConfig, "UnlockCommand", false, false) {}
};

// Keeps only the collections that are locked, the ones it changes.
class UnlockAllCommand : public LockStateCommand
{
public:
  explicit UnlockAllCommand(EDC_ShortcutConfig* aShortcutConfig)
    : LockStateCommand(aShortcutConfig, "UnlockAllCommand", false, true) {}
};

// Snaps the active division's instances inside the map to the ground; undo
// copies the kept values back into each instance found by name.
class SnapToGroundCommand : public ObjectCommand
{
public:
  using ObjectCommand::ObjectCommand;
  bool Execute() override;
  bool Undo() override;
  Memento* CreateMemento() override;
};

// Deletes every selected object of every kind where allowed, with what hangs
// from it. Undo re-creates the kept collections, each in the division it was
// deleted from; perimeter points and fortifications come last, so that the
// parents their names refer to exist when they are linked again; then the
// add-ons, wires, roads, intersections and terrain extensions.
class DeleteCommand : public ObjectCommand
{
public:
  using ObjectCommand::ObjectCommand;
  bool Execute() override;
  bool Undo() override;
  Memento* CreateMemento() override;

private:
  static void LinkParents(ZavedCommandWorld* aWorld, void* aCollection, bool aGrandParentFlag);
  // One collection (and a perimeter point's fortifications) into the
  // memento unless it is there already; false when it cannot be kept.
  static bool KeepCollection(ZavedCommandWorld* aWorld, ObjectListMemento& aMemento, void* aCollection,
                             KC_GrowingArray<void*>& someKept);
};

// Opens the replace dialog, which replaces the objects itself; it reports
// false, so its memento is never recorded.
class ReplaceCommand : public ObjectCommand
{
public:
  using ObjectCommand::ObjectCommand;
  bool Execute() override;
  bool Undo() override { return false; }
  Memento* CreateMemento() override;
  bool WasNoOp() override { return false; }
};
