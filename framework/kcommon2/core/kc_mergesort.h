// The stable sort of the framework: sorts a pointer range without touching the
// heap, merging through a 131072-byte buffer on the stack. KC_GrowingArray::Sort
// uses it; callers may also sort any contiguous range directly.
#pragma once

#include <algorithm>
#include <new>
#include <type_traits>

// The default order: the < of the item type.
struct KC_MergeSortLess
{
  template <class T>
  bool operator()(const T& aLeft, const T& aRight) const
  {
    return aLeft < aRight;
  }
};

namespace KC_MergeSortDetail
{
  enum { BUFFER_BYTES = 131072, SMALL_RANGE = 9 };

  // Ranges of fewer than SMALL_RANGE items: a two-way bubble sort. A forward
  // pass carries items towards the end past strictly smaller neighbours, a
  // backward pass carries them towards the front past strictly greater ones;
  // equal items never pass each other, so the sort is stable.
  template <class T, class Less>
  void ShakerSort(T* aFirst, T* aLast, Less& aLess)
  {
    T* locLow = aFirst;
    T* locHigh = aLast - 1;
    while (locLow < locHigh)
    {
      bool locMoved = false;
      for (T* p = locLow; p < locHigh; ++p)
      {
        if (aLess(p[1], p[0]))
        {
          std::swap(p[0], p[1]);
          locMoved = true;
        }
      }
      if (!locMoved)
        return;
      --locHigh;
      locMoved = false;
      for (T* p = locHigh; p > locLow; --p)
      {
        if (aLess(p[0], p[-1]))
        {
          std::swap(p[-1], p[0]);
          locMoved = true;
        }
      }
      if (!locMoved)
        return;
      ++locLow;
    }
  }

  // The buffer the merges share; aCapacity items, constructed by the caller.
  template <class T>
  struct Buffer
  {
    T* myItems;
    long myCapacity;
  };

  // Merges [aFirst, aMiddle) and [aMiddle, aLast), both sorted. Right items are
  // taken only when strictly less than the next left item (ties go left).
  // Whichever half fits the buffer is parked there; when neither fits, the
  // halves are cut and rotated into two smaller merges, still stably.
  template <class T, class Less>
  void Merge(T* aFirst, T* aMiddle, T* aLast, Buffer<T>& aBuffer, Less& aLess)
  {
    for (;;)
    {
      const long locLeftCount = aMiddle - aFirst;
      const long locRightCount = aLast - aMiddle;
      if (locLeftCount == 0 || locRightCount == 0)
        return;
      if (!aLess(*aMiddle, aMiddle[-1]))
        return;
      if (locLeftCount == 1 && locRightCount == 1)
      {
        std::swap(*aFirst, *aMiddle);
        return;
      }

      if (locLeftCount <= aBuffer.myCapacity)
      {
        // The left half waits in the buffer as a queue; output runs from the front.
        T* locQueue = aBuffer.myItems;
        for (long i = 0; i < locLeftCount; ++i)
          locQueue[i] = aFirst[i];
        long locNextLeft = 0;
        T* locRight = aMiddle;
        T* locOut = aFirst;
        while (locNextLeft < locLeftCount && locRight < aLast)
        {
          if (aLess(*locRight, locQueue[locNextLeft]))
            *locOut++ = *locRight++;
          else
            *locOut++ = locQueue[locNextLeft++];
        }
        while (locNextLeft < locLeftCount)
          *locOut++ = locQueue[locNextLeft++];
        // Remaining right items are already in place.
        return;
      }

      if (locRightCount <= aBuffer.myCapacity)
      {
        // Mirror image: the right half waits in the buffer; output runs from the back.
        T* locQueue = aBuffer.myItems;
        for (long i = 0; i < locRightCount; ++i)
          locQueue[i] = aMiddle[i];
        long locNextRight = locRightCount - 1;
        T* locLeft = aMiddle - 1;
        T* locOut = aLast - 1;
        while (locNextRight >= 0 && locLeft >= aFirst)
        {
          if (aLess(locQueue[locNextRight], *locLeft))
            *locOut-- = *locLeft--;
          else
            *locOut-- = locQueue[locNextRight--];
        }
        while (locNextRight >= 0)
          *locOut-- = locQueue[locNextRight--];
        return;
      }

      // Neither half fits: split the longer half in the middle, find the
      // matching cut in the other half (equal right items stay behind equal
      // left items), swap the two inner pieces and merge each side.
      T* locLeftCut;
      T* locRightCut;
      if (locLeftCount > locRightCount)
      {
        locLeftCut = aFirst + locLeftCount / 2;
        locRightCut = std::lower_bound(aMiddle, aLast, *locLeftCut,
                                       [&aLess](const T& a, const T& b) { return aLess(a, b); });
      }
      else
      {
        locRightCut = aMiddle + locRightCount / 2;
        locLeftCut = std::upper_bound(aFirst, aMiddle, *locRightCut,
                                      [&aLess](const T& a, const T& b) { return aLess(a, b); });
      }
      T* locNewMiddle = std::rotate(locLeftCut, aMiddle, locRightCut);
      // Recurse on the smaller side, loop on the larger one.
      if ((locNewMiddle - aFirst) < (aLast - locNewMiddle))
      {
        Merge(aFirst, locLeftCut, locNewMiddle, aBuffer, aLess);
        aFirst = locNewMiddle;
        aMiddle = locRightCut;
      }
      else
      {
        Merge(locNewMiddle, locRightCut, aLast, aBuffer, aLess);
        aLast = locNewMiddle;
        aMiddle = locLeftCut;
      }
    }
  }

  template <class T, class Less>
  void Sort(T* aFirst, T* aLast, Buffer<T>& aBuffer, Less& aLess)
  {
    const long locCount = aLast - aFirst;
    if (locCount < 2)
      return;
    if (locCount < SMALL_RANGE)
    {
      ShakerSort(aFirst, aLast, aLess);
      return;
    }
    T* locMiddle = aFirst + (locCount - 1) / 2;
    Sort(aFirst, locMiddle, aBuffer, aLess);
    Sort(locMiddle, aLast, aBuffer, aLess);
    Merge(aFirst, locMiddle, aLast, aBuffer, aLess);
  }
}

// Sorts [aFirst, aLast) stably by aLess (a strict weak order). Items are moved
// by assignment and swap; the buffer's items are default-constructed for the
// sort and destroyed after it.
template <class T, class Less>
void KC_MergeSort(T* aFirst, T* aLast, Less aLess)
{
  if (!aFirst || aLast - aFirst < 2)
    return;
  const long locCount = aLast - aFirst;
  if (locCount < KC_MergeSortDetail::SMALL_RANGE)
  {
    KC_MergeSortDetail::ShakerSort(aFirst, aLast, aLess);
    return;
  }

  alignas(T) unsigned char locStorage[KC_MergeSortDetail::BUFFER_BYTES];
  const long locMaxItems = (long)(sizeof(locStorage) / sizeof(T));
  KC_MergeSortDetail::Buffer<T> locBuffer;
  locBuffer.myItems = reinterpret_cast<T*>(locStorage);
  locBuffer.myCapacity = std::min(locCount / 2, locMaxItems);
  for (long i = 0; i < locBuffer.myCapacity; ++i)
    new (&locBuffer.myItems[i]) T();

  KC_MergeSortDetail::Sort(aFirst, aLast, locBuffer, aLess);

  if constexpr (!std::is_trivially_destructible_v<T>)
  {
    for (long i = 0; i < locBuffer.myCapacity; ++i)
      locBuffer.myItems[i].~T();
  }
}

template <class T>
void KC_MergeSort(T* aFirst, T* aLast)
{
  KC_MergeSort(aFirst, aLast, KC_MergeSortLess());
}
