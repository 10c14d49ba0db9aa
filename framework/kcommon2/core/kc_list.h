// The framework's doubly linked list with its iterator interface. Links are
// allocated one by one through the temporary-memory allocator with the list
// as owner, so lists (and the stacks built on them) that live on a thread's
// stack can draw from its temp buffer.
#pragma once

#include "kc_assert.h"
#include "kc_containerassert.h"
#include "kc_memory.h"

#include <new>
#include <type_traits>

// The abstract iterator: First, then CurrentItem and Next until IsDone.
template <class T>
class KC_Iterator
{
public:
  virtual bool First() = 0;
  virtual bool IsDone() = 0;
  virtual T CurrentItem() = 0;
  virtual bool Next() = 0;
  virtual void SetCurrentItem(T anItem) {}
  virtual ~KC_Iterator() {}
};

template <class T, class Policy>
class KC_ListIterator;

template <class T, class Policy = KC_AssertPolicy>
class KC_List
{
public:
  KC_List() : myFirstLink(nullptr), myLastLink(nullptr), myCount(0) {}

  KC_List(const KC_List& anOther) : myFirstLink(nullptr), myLastLink(nullptr), myCount(0)
  {
    AppendAll(anOther);
  }

  KC_List& operator=(const KC_List& anOther)
  {
    if (this != &anOther)
    {
      RemoveAll();
      AppendAll(anOther);
    }
    return *this;
  }

  virtual ~KC_List() { RemoveAll(); }

  // Frees every link, first to last; pointer items are not deleted.
  void RemoveAll()
  {
    Link* locLink = myFirstLink;
    while (locLink)
    {
      Link* locNext = locLink->myNext;
      FreeLink(locLink);
      locLink = locNext;
    }
    myFirstLink = nullptr;
    myLastLink = nullptr;
    myCount = 0;
  }

  // Pointer items: deletes each pointed object, then frees its link.
  void DeleteAll()
  {
    static_assert(std::is_pointer_v<T>, "DeleteAll needs pointer items");
    Link* locLink = myFirstLink;
    while (locLink)
    {
      Link* locNext = locLink->myNext;
      delete locLink->myItem;
      FreeLink(locLink);
      locLink = locNext;
    }
    myFirstLink = nullptr;
    myLastLink = nullptr;
    myCount = 0;
  }

  // Appends a copy of anItem; false (after an assertion) when no link could
  // be allocated.
  bool Add(const T& anItem)
  {
    Link* locLink = NewLink(anItem, nullptr, myLastLink);
    KC_ASSERT_POLICY_TEXT(Policy, locLink != nullptr, "myLastLink");
    if (!locLink)
      return false;
    if (myLastLink)
      myLastLink->myNext = locLink;
    else
      myFirstLink = locLink;
    myLastLink = locLink;
    ++myCount;
    return myLastLink != nullptr;
  }

  // Inserts a copy of anItem at the front.
  bool AddFirst(const T& anItem)
  {
    Link* locLink = NewLink(anItem, myFirstLink, nullptr);
    KC_ASSERT_POLICY_TEXT(Policy, locLink != nullptr, "myFirstLink");
    if (!locLink)
      return false;
    if (myFirstLink)
      myFirstLink->myPrevious = locLink;
    else
      myLastLink = locLink;
    myFirstLink = locLink;
    ++myCount;
    return myFirstLink != nullptr;
  }

  int Count() const { return myCount; }

  T GetFirst() const
  {
    KC_ASSERT_POLICY(Policy, myFirstLink);
    if (!myFirstLink)
      return KC_ContainerDetail::OutOfRangeItem<T>();
    return myFirstLink->myItem;
  }

  bool RemoveFirst()
  {
    if (!myFirstLink)
      return false;
    Link* locLink = myFirstLink;
    myFirstLink = locLink->myNext;
    if (myFirstLink)
      myFirstLink->myPrevious = nullptr;
    else
      myLastLink = nullptr;
    --myCount;
    FreeLink(locLink);
    return true;
  }

private:
  friend class KC_ListIterator<T, Policy>;

  struct Link
  {
    T myItem;
    Link* myNext;
    Link* myPrevious;
  };

  Link* myFirstLink;
  Link* myLastLink;
  int myCount;

  Link* NewLink(const T& anItem, Link* aNext, Link* aPrevious)
  {
    void* locMemory = KC_TempAllocIfOnStack(this, (int)sizeof(Link));
    if (!locMemory)
      return nullptr;
    return new (locMemory) Link{anItem, aNext, aPrevious};
  }

  static void FreeLink(Link* aLink)
  {
    aLink->~Link();
    KC_TempFree(aLink);
  }

  void AppendAll(const KC_List& anOther)
  {
    for (Link* locLink = anOther.myFirstLink; locLink; locLink = locLink->myNext)
    {
      if (!Add(locLink->myItem))
        return;
    }
  }

  // The last link goes; its predecessor becomes last (for iterators).
  void RemoveLastLink()
  {
    Link* locLink = myLastLink;
    myLastLink = locLink->myPrevious;
    if (myLastLink)
      myLastLink->myNext = nullptr;
    else
      myFirstLink = nullptr;
    --myCount;
    FreeLink(locLink);
  }
};

template <class T, class Policy = KC_AssertPolicy>
class KC_ListIterator : public KC_Iterator<T>
{
  typedef KC_List<T, Policy> List;
  typedef typename List::Link Link;

public:
  explicit KC_ListIterator(List* aList) : myCurrentLink(nullptr), myList(nullptr) { SetList(aList); }
  explicit KC_ListIterator(List& aList) : myCurrentLink(nullptr), myList(nullptr) { SetList(&aList); }

  void SetList(List* aList)
  {
    KC_ASSERT_POLICY(Policy, aList);
    myList = aList;
    myCurrentLink = nullptr;
  }

  bool First() override
  {
    KC_ASSERT_POLICY(Policy, myList);
    myCurrentLink = myList ? myList->myFirstLink : nullptr;
    return myCurrentLink != nullptr;
  }

  bool IsDone() override
  {
    KC_ASSERT_POLICY(Policy, myList);
    return myCurrentLink == nullptr;
  }

  T CurrentItem() override
  {
    KC_ASSERT_POLICY(Policy, myList && myCurrentLink);
    if (!myList || !myCurrentLink)
      return KC_ContainerDetail::OutOfRangeItem<T>();
    return myCurrentLink->myItem;
  }

  bool Next() override
  {
    KC_ASSERT_POLICY(Policy, myList);
    if (!myCurrentLink)
      return false;
    myCurrentLink = myCurrentLink->myNext;
    return true;
  }

  void SetCurrentItem(T anItem) override
  {
    KC_ASSERT_POLICY(Policy, myList && myCurrentLink);
    if (myList && myCurrentLink)
      myCurrentLink->myItem = anItem;
  }

  // Removes the current item; the iterator moves to the item that followed
  // it (done when it was the last), so a loop of RemoveCurrent or Next visits
  // every item once.
  void RemoveCurrent()
  {
    KC_ASSERT_POLICY(Policy, myList && myCurrentLink);
    if (!myList || !myCurrentLink)
      return;
    Link* locLink = myCurrentLink;
    if (!locLink->myPrevious)
    {
      myList->RemoveFirst();
      First();
    }
    else if (locLink->myNext)
    {
      locLink->myPrevious->myNext = locLink->myNext;
      locLink->myNext->myPrevious = locLink->myPrevious;
      myCurrentLink = locLink->myNext;
      --myList->myCount;
      List::FreeLink(locLink);
    }
    else
    {
      myCurrentLink = nullptr;
      myList->RemoveLastLink();
    }
  }

private:
  Link* myCurrentLink;
  List* myList;
};
