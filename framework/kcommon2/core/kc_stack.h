// The abstract stack interface and the stack kept on a linked list, whose
// first link is the top. Built on KC_List, so its links come from the
// temporary-memory allocator.
#pragma once

#include "kc_assert.h"
#include "kc_list.h"

template <class T>
class KC_Stack
{
public:
  virtual void RemoveAll() = 0;
  virtual bool IsEmpty() = 0;
  virtual bool Push(T anItem) = 0;
  virtual T Pop() = 0;
  virtual T Top() = 0;
  virtual ~KC_Stack() {}
};

template <class T, class Policy = KC_AssertPolicy>
class KC_StackList : public KC_Stack<T>
{
public:
  void RemoveAll() override { myList.RemoveAll(); }
  bool IsEmpty() override { return myList.Count() == 0; }
  bool Push(T anItem) override { return myList.AddFirst(anItem); }
  // Pop and Top on an empty stack are caller errors: they assert.
  T Top() override { return myList.GetFirst(); }
  T Pop() override
  {
    T locItem = myList.GetFirst();
    myList.RemoveFirst();
    return locItem;
  }
  int Count() const { return myList.Count(); }

private:
  KC_List<T, Policy> myList;
};
