// The undo states that commands and tools record: the base names the command
// that will take it back; the height memento keeps raw height samples and the
// list memento cloned Velm instances (copies, never references, so undo finds
// the live objects again by name).
#pragma once

#include "kc_growingarray.h"

#include <cstdint>

class Command;

class Memento
{
public:
  explicit Memento(Command* aCommand) : myCommand(aCommand) {}
  virtual ~Memento() {}

  // The command (or tool) that made the memento and will undo it; not owned.
  Command* myCommand;

private:
  Memento(const Memento&) = delete;
  Memento& operator=(const Memento&) = delete;
};

// Height samples of the height tools; the creator allocates and fills them.
class HeightmapMemento : public Memento
{
public:
  HeightmapMemento(Command* aCommand, int aNrOfHeights);
  ~HeightmapMemento() override;

  // Room for myNrOfHeights samples; false (and none) when it cannot be had.
  bool AllocateHeights();

  int myNrOfHeights;
  uint16_t* myHeights;
};

// Copies of Velm instances (or other owned pointers) of the object commands
// and tools; with myOwnsItemsFlag the memento deletes them, last first.
template <class T>
class ListMemento : public Memento
{
public:
  ListMemento(Command* aCommand, int aNrOfCandidates)
    : Memento(aCommand), myList(aNrOfCandidates > 0 ? aNrOfCandidates : 0, 100, true), myOwnsItemsFlag(true)
  {
  }
  ~ListMemento() override
  {
    if (myOwnsItemsFlag)
      for (int i = myList.Count() - 1; i >= 0; --i)
        delete myList[i];
  }

  KC_GrowingArray<T> myList;
  bool myOwnsItemsFlag;
};
