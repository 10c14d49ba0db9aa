// The commander AI's failure path and its copies of the core containers: the
// AI compiles the same templates with CAI_AssertPolicy, so a failed check in
// AI code logs the call stack, shows the fatal-error box and exits with -602
// instead of going through KC_Assert and the crash handler.
#pragma once

#include "kc_array.h"
#include "kc_assert.h"
#include "kc_circulararray.h"
#include "kc_growingarray.h"
#include "kc_hashmap.h"
#include "kc_hybridarray.h"
#include "kc_keytree.h"
#include "kc_list.h"
#include "kc_publisher.h"
#include "kc_scopedptr.h"
#include "kc_sortedgrowingarray.h"
#include "kc_stack.h"
#include "kc_staticarray.h"
#include "kc_staticcirculararray.h"
#include "kc_string.h"
#include "km_grid.h"

// The exit code of a failed AI assertion.
enum { CAI_ASSERT_EXIT_CODE = -602 };

// Called by an assertion site whose condition failed and whose ignore flag is
// clear. Logs "Callstack:" with the call stack and "Assertion (%s) failed in
// %s, line %d", shows that text in the fatal-error box and ends the process.
// Returns (false) only while a test hook of kc_assert.h catches assertions.
bool CAI_Assert(const char* aFile, int aLine, const char* anExpression, bool* anIgnoreFlag);

struct CAI_AssertPolicy
{
  static bool Fail(const char* aFile, int aLine, const char* anExpression, bool* anIgnoreFlag)
  {
    return CAI_Assert(aFile, aLine, anExpression, anIgnoreFlag);
  }
};

#define CAI_ASSERT(anExpression) KC_ASSERT_POLICY(CAI_AssertPolicy, anExpression)
// The same with the text the log shows.
#define CAI_ASSERT_TEXT(anExpression, aText) KC_ASSERT_POLICY_TEXT(CAI_AssertPolicy, anExpression, aText)

// The AI's copies of the containers, strings and the exclusive grid.
template <class T>
using CAI_GrowingArray = KC_GrowingArray<T, CAI_AssertPolicy>;
template <class T>
using CAI_SortedGrowingArray = KC_SortedGrowingArray<T, CAI_AssertPolicy>;
template <class T, int StaticSize>
using CAI_HybridArray = KC_HybridArray<T, StaticSize, CAI_AssertPolicy>;
template <class T, int Size>
using CAI_StaticArray = KC_StaticArray<T, Size, CAI_AssertPolicy>;
template <class T>
using CAI_Array = KC_Array<T, CAI_AssertPolicy>;
template <class T>
using CAI_CircularArray = KC_CircularArray<T, CAI_AssertPolicy>;
template <class T, int N>
using CAI_StaticCircularArray = KC_StaticCircularArray<T, N, CAI_AssertPolicy>;
template <class T>
using CAI_List = KC_List<T, CAI_AssertPolicy>;
template <class T>
using CAI_ListIterator = KC_ListIterator<T, CAI_AssertPolicy>;
template <class T>
using CAI_StackList = KC_StackList<T, CAI_AssertPolicy>;
template <class T, class K>
using CAI_KeyTree = KC_KeyTree<T, K, CAI_AssertPolicy>;
template <class T, class K>
using CAI_KeyTreeInorderIterator = KC_KeyTreeInorderIterator<T, K, CAI_AssertPolicy>;
template <class T>
using CAI_ScopedPtr = KC_ScopedPtr<T, CAI_AssertPolicy>;
template <class K, class V>
using CAI_HashMap = KC_HashMap<K, V, CAI_AssertPolicy>;
template <class K, class V>
using CAI_HashMapIterator = KC_HashMapIterator<K, V, CAI_AssertPolicy>;
template <class E, class A>
using CAI_Publisher = KC_Publisher<E, A, CAI_AssertPolicy>;
using CAI_String = KC_Str<char, 0, CAI_AssertPolicy>;
using CAI_LocString = KC_Str<KC_LocChar, 0, CAI_AssertPolicy>;
template <class T>
using CAI_Grid = KM_Grid<T, CAI_AssertPolicy>;
