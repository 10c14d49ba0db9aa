// The undo history: the mementos of the undoable commands that changed
// something, oldest first, each with the number of entries one undo takes
// back from it. Capacity 15 keeps up to 16 entries (the oldest goes only when
// a 17th comes); undone entries stay until the next recorded command discards
// them. There is no redo. The command manager derives from it.
#pragma once

class Command;
class Memento;

class UndoArray
{
public:
  explicit UndoArray(unsigned int aCapacity);
  virtual ~UndoArray();

  // Executes the command and records it when it is undoable and changed
  // something; aNrOfSteps is how many entries one undo takes back from it.
  bool Add(Command* aCommand, int aNrOfSteps);
  // Takes back the current entry's number of steps of entries; false when the
  // history runs out or a command's undo fails.
  bool Undo();
  void Clear();

  unsigned int GetNrOfEntries() const { return myNrOfEntries; }
  // Entries that can still be undone.
  unsigned int GetNrOfUndoableEntries() const;
  unsigned int GetCapacity() const { return myCapacity; }

private:
  struct Entry
  {
    Memento* myMemento;  // owned; null only in the end marker
    int myNrOfSteps;
    Entry* myNext;       // towards the end marker
    Entry* myPrevious;   // towards the oldest
  };

  UndoArray(const UndoArray&) = delete;
  UndoArray& operator=(const UndoArray&) = delete;

  void DiscardUndoneEntries();
  void DropOldestEntry();
  void DeleteEntry(Entry* anEntry);

  Entry myEnd;
  Entry* myTail;     // the oldest entry, or &myEnd
  Entry* myCurrent;  // the entry the next undo starts from, or &myEnd
  unsigned int myCapacity;
  unsigned int myNrOfEntries;
};
