// The framework's event mechanism: a publisher keeps, per event value, the
// subscribers in the order they subscribed and posts (event, argument) pairs
// to them synchronously on the posting thread. A publisher can be a base
// class of the object that publishes.
#pragma once

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_growingarray.h"
#include "kc_hashmap.h"

#include <cstdint>
#include <new>
#include <type_traits>

template <class E, class A>
class KC_Subscriber
{
public:
  virtual ~KC_Subscriber() {}
  // False reports that the subscriber could not handle the event.
  virtual bool Receive(E anEvent, A anArgument) = 0;
};

template <class E, class A, class Policy = KC_AssertPolicy>
class KC_Publisher
{
public:
  typedef KC_Subscriber<E, A> Subscriber;
  typedef KC_GrowingArray<Subscriber*, Policy> SubscriberList;

  KC_Publisher() : mySubscribers(3), myDirectLists(nullptr), myDirectCount(0) {}
  virtual ~KC_Publisher()
  {
    mySubscribers.DeleteAll(true);
    delete[] myDirectLists;
  }

  KC_Publisher(const KC_Publisher&) = delete;
  KC_Publisher& operator=(const KC_Publisher&) = delete;

  // Adds aSubscriber to anEvent's list unless it is already there.
  bool Subscribe(E anEvent, Subscriber* aSubscriber)
  {
    SubscriberList* locList = nullptr;
    if (!mySubscribers.Find(anEvent, locList) || !locList)
    {
      locList = new (std::nothrow) SubscriberList(4, 8, false);
      if (!locList)
      {
        KC_ERROR("Could not allocate the subscriber list of an event");
        return false;
      }
      // The map owns the list; the direct table only points at it.
      mySubscribers[anEvent] = locList;
      SubscriberList* locStored = nullptr;
      if (!mySubscribers.Find(anEvent, locStored) || locStored != locList)
      {
        delete locList;
        return false;
      }
      if (!IndexList(anEvent, locList))
      {
        mySubscribers.Remove(anEvent);
        delete locList;
        KC_ERROR("Could not allocate the subscriber index of a publisher");
        return false;
      }
    }
    locList->AddUnique(aSubscriber);
    return true;
  }

  // Takes aSubscriber off the list of every event; emptied lists stay.
  void Unsubscribe(Subscriber* aSubscriber)
  {
    for (KC_HashMapIterator<E, SubscriberList*, Policy> locIt(mySubscribers); !locIt.IsDone(); locIt.Next())
    {
      SubscriberList* locList = locIt.GetValue();
      if (!locList)
        continue;
      const int locIndex = locList->Find(aSubscriber);
      if (locIndex >= 0)
        locList->RemoveAtIndex(locIndex);
    }
  }

  // Calls Receive on each subscriber of anEvent in turn. The count is read
  // again after every call: a subscriber added meanwhile is called in this
  // post, and one that takes the place of a subscriber that left is not.
  // A failed Receive is logged and the post goes on. Returns whether the
  // event's list is non-empty afterwards; false when nobody ever subscribed.
  bool Post(E anEvent, A anArgument)
  {
    SubscriberList* const locList = FindList(anEvent);
    if (!locList)
      return false;
    // The list's items are read afresh after every call, since a Receive may
    // grow or shrink it; the index is below the count just read, so the item
    // needs no further check.
    for (int i = 0; i < locList->Count(); ++i)
    {
      Subscriber* const locSubscriber = locList->GetBuffer()[i];
      if (locSubscriber && !locSubscriber->Receive(anEvent, anArgument)) [[unlikely]]
        ReportFailedReceive();
    }
    return locList->Count() > 0;
  }

private:
  // Events that are small non-negative integers (the usual enumerations)
  // also find their list by index, without hashing: the table reaches the
  // highest such event subscribed, null for the others. Posting only reads
  // it, as it only reads the map, so posts from several threads stay as safe
  // as they were.
  enum { DIRECT_LIST_LIMIT = 1024 };
  static constexpr bool ourHasDirectLists = std::is_integral_v<E> || std::is_enum_v<E>;

  // The slot of anEvent in the direct table, or -1 when it has none.
  static int DirectSlot(E anEvent)
  {
    if constexpr (ourHasDirectLists)
    {
      typedef typename std::conditional_t<std::is_enum_v<E>, std::underlying_type<E>, std::type_identity<E>>::type Integer;
      // Negative values wrap to large ones and stay in the map.
      const uint64_t locValue = (uint64_t)static_cast<Integer>(anEvent);
      if (locValue < (uint64_t)DIRECT_LIST_LIMIT)
        return (int)locValue;
    }
    return -1;
  }

  SubscriberList* FindList(E anEvent) const
  {
    const int locSlot = DirectSlot(anEvent);
    if (locSlot >= 0)
      return locSlot < myDirectCount ? myDirectLists[locSlot] : nullptr;
    SubscriberList* locList = nullptr;
    return mySubscribers.Find(anEvent, locList) ? locList : nullptr;
  }

  // Enters a new list of anEvent in the direct table when it has a slot
  // there. False, with the table unchanged, when it cannot grow.
  bool IndexList(E anEvent, SubscriberList* aList)
  {
    const int locSlot = DirectSlot(anEvent);
    if (locSlot < 0)
      return true;
    if (locSlot >= myDirectCount)
    {
      const int locNewCount = locSlot + 1;
      SubscriberList** locNewLists = new (std::nothrow) SubscriberList*[locNewCount];
      if (!locNewLists)
        return false;
      for (int i = 0; i < locNewCount; ++i)
        locNewLists[i] = i < myDirectCount ? myDirectLists[i] : nullptr;
      delete[] myDirectLists;
      myDirectLists = locNewLists;
      myDirectCount = locNewCount;
    }
    myDirectLists[locSlot] = aList;
    return true;
  }

  __attribute__((noinline, cold)) static void ReportFailedReceive()
  {
    KC_ERROR("KC_Publisher::Post(): subscriber indicated that a Receive() failed");
  }

  KC_HashMap<E, SubscriberList*, Policy> mySubscribers;
  SubscriberList** myDirectLists;  // the lists belong to mySubscribers
  int myDirectCount;
};
