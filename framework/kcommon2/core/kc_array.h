// A heap array whose capacity is fixed when it is made: it fills up and then
// refuses more. Indexing is tested against the capacity, not the count.
#pragma once

#include "kc_assert.h"
#include "kc_containerassert.h"

#include <new>

template <class T, class Policy = KC_AssertPolicy>
class KC_Array
{
public:
  explicit KC_Array(int aNumNodes)
    : myNodes(aNumNodes > 0 ? new (std::nothrow) T[aNumNodes] : nullptr), myNumNodes(0), myCount(0)
  {
    KC_ASSERT_POLICY(Policy, myNodes);
    if (myNodes)
      myNumNodes = aNumNodes;
  }

  KC_Array(const KC_Array&) = delete;
  KC_Array& operator=(const KC_Array&) = delete;

  ~KC_Array()
  {
    myCount = 0;
    delete[] myNodes;
  }

  // False when the array is full.
  bool Add(const T& anItem)
  {
    if (myCount >= myNumNodes)
      return false;
    myNodes[myCount++] = anItem;
    return true;
  }

  T& operator[](unsigned int anIndex)
  {
    KC_ASSERT_POLICY_TEXT(Policy, anIndex < (unsigned int)myNumNodes, "anIndex < myNumNodes");
    if (anIndex >= (unsigned int)myNumNodes)
      return KC_ContainerDetail::OutOfRangeItem<T>();
    return myNodes[anIndex];
  }

  const T& operator[](unsigned int anIndex) const
  {
    KC_ASSERT_POLICY_TEXT(Policy, anIndex < (unsigned int)myNumNodes, "anIndex < myNumNodes");
    if (anIndex >= (unsigned int)myNumNodes)
      return KC_ContainerDetail::OutOfRangeItem<T>();
    return myNodes[anIndex];
  }

  // Keeps the capacity.
  void RemoveAll() { myCount = 0; }
  int Count() const { return myCount; }
  int GetCapacity() const { return myNumNodes; }

private:
  T* myNodes;
  int myNumNodes;
  int myCount;
};
