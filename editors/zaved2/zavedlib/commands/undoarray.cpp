#include "undoarray.h"

#include "command.h"
#include "kc_assert.h"
#include "kc_debug.h"
#include "memento.h"

#include <new>

UndoArray::UndoArray(unsigned int aCapacity)
  : myEnd{nullptr, 1, nullptr, nullptr}, myTail(&myEnd), myCurrent(&myEnd), myCapacity(aCapacity), myNrOfEntries(0)
{
}

UndoArray::~UndoArray()
{
  Clear();
}

void UndoArray::DeleteEntry(Entry* anEntry)
{
  delete anEntry->myMemento;
  delete anEntry;
}

void UndoArray::Clear()
{
  Entry* locEntry = myTail;
  while (locEntry != &myEnd)
  {
    Entry* locNext = locEntry->myNext;
    DeleteEntry(locEntry);
    locEntry = locNext;
  }
  myEnd.myPrevious = nullptr;
  myEnd.myNext = nullptr;
  myTail = &myEnd;
  myCurrent = &myEnd;
  myNrOfEntries = 0;
  KC_ASSERT(myCurrent->myPrevious == nullptr && myCurrent->myNext == nullptr);
}

unsigned int UndoArray::GetNrOfUndoableEntries() const
{
  if (myCurrent == &myEnd)
    return 0;
  unsigned int locCount = 0;
  for (const Entry* locEntry = myCurrent; locEntry; locEntry = locEntry->myPrevious)
    ++locCount;
  return locCount;
}

// The entries after the current one were undone; a new command ends them.
void UndoArray::DiscardUndoneEntries()
{
  if (myCurrent == &myEnd)
  {
    Clear();
    return;
  }
  Entry* locEntry = myCurrent->myNext;
  while (locEntry != &myEnd)
  {
    Entry* locNext = locEntry->myNext;
    DeleteEntry(locEntry);
    --myNrOfEntries;
    locEntry = locNext;
  }
  myCurrent->myNext = &myEnd;
  myEnd.myPrevious = myCurrent;
}

void UndoArray::DropOldestEntry()
{
  Entry* locOldest = myTail;
  KC_ASSERT(locOldest != &myEnd && locOldest != myCurrent);
  if (locOldest == &myEnd || locOldest == myCurrent)
    return;
  myTail = locOldest->myNext;
  myTail->myPrevious = nullptr;
  DeleteEntry(locOldest);
  --myNrOfEntries;
}

bool UndoArray::Add(Command* aCommand, int aNrOfSteps)
{
  if (!aCommand->IsUndoable())
    return aCommand->Execute();
  Memento* locMemento = aCommand->CreateMemento();
  if (!locMemento)
    return false;
  // The entry is made first, so that a change is never made that could not
  // be recorded.
  Entry* locEntry = new (std::nothrow) Entry{locMemento, aNrOfSteps, nullptr, nullptr};
  if (!locEntry)
  {
    KC_ERROR("Cannot record the command for undo: out of memory");
    delete locMemento;
    return false;
  }
  if (!aCommand->Execute() || aCommand->WasNoOp())
  {
    DeleteEntry(locEntry);
    return false;
  }
  // Undone entries go before the oldest is dropped, so that the drop never
  // meets an entry that was already freed and a full history of undone
  // entries does not lose the ones still undoable.
  DiscardUndoneEntries();
  if (myNrOfEntries > myCapacity)
    DropOldestEntry();

  locEntry->myPrevious = myEnd.myPrevious;
  locEntry->myNext = &myEnd;
  if (myEnd.myPrevious)
    myEnd.myPrevious->myNext = locEntry;
  else
    myTail = locEntry;
  myEnd.myPrevious = locEntry;
  myCurrent = locEntry;
  ++myNrOfEntries;
  return true;
}

bool UndoArray::Undo()
{
  const int locNrOfSteps = myCurrent->myNrOfSteps;
  for (int i = 0; i < locNrOfSteps; ++i)
  {
    if (!myCurrent->myMemento)
      return false;
    Memento* locMemento = myCurrent->myMemento;
    myCurrent = myCurrent->myPrevious ? myCurrent->myPrevious : &myEnd;
    Command* locCommand = locMemento->myCommand;
    locCommand->SetMemento(locMemento);
    if (!locCommand->Undo())
      return false;
  }
  return true;
}
