// The framework's event mechanism: a publisher keeps, per event value, the
// subscribers in the order they subscribed and posts (event, argument) pairs
// to them synchronously on the posting thread. A publisher can be a base
// class of the object that publishes.
#pragma once

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_growingarray.h"
#include "kc_hashmap.h"

#include <new>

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

  KC_Publisher() : mySubscribers(3) {}
  virtual ~KC_Publisher() { mySubscribers.DeleteAll(true); }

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
      mySubscribers[anEvent] = locList;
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
    SubscriberList* locList = nullptr;
    if (!mySubscribers.Find(anEvent, locList) || !locList)
      return false;
    for (int i = 0; i < locList->Count(); ++i)
    {
      Subscriber* locSubscriber = (*locList)[i];
      if (locSubscriber && !locSubscriber->Receive(anEvent, anArgument))
        KC_ERROR("KC_Publisher::Post(): subscriber indicated that a Receive() failed");
    }
    return locList->Count() > 0;
  }

private:
  KC_HashMap<E, SubscriberList*, Policy> mySubscribers;
};
