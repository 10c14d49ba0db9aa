// An owning pointer: deletes what it holds when it goes. Access through the
// pointer operators asserts that it holds something.
#pragma once

#include "kc_assert.h"

template <class T, class Policy = KC_AssertPolicy>
class KC_ScopedPtr
{
public:
  explicit KC_ScopedPtr(T* aData = nullptr) : myData(aData) {}
  ~KC_ScopedPtr() { delete myData; }

  KC_ScopedPtr(const KC_ScopedPtr&) = delete;
  KC_ScopedPtr& operator=(const KC_ScopedPtr&) = delete;

  T* operator->() const
  {
    KC_ASSERT_POLICY(Policy, myData);
    return myData;
  }

  T& operator*() const
  {
    KC_ASSERT_POLICY(Policy, myData);
    return *myData;
  }

  T* Get() const { return myData; }

  // Deletes the held object and takes aData.
  void Reset(T* aData = nullptr)
  {
    if (aData != myData)
    {
      delete myData;
      myData = aData;
    }
  }

  // Gives up ownership without deleting.
  T* Release()
  {
    T* locData = myData;
    myData = nullptr;
    return locData;
  }

private:
  T* myData;
};
