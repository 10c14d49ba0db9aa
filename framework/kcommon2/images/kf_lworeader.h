// The object reader's own pieces, shared by its source files only: a bounded
// big-endian cursor over the file's bytes and the record helpers. A read past
// the cursor's end fails it, and every later read of it yields 0 or null, so
// a chunk's fields are read in sequence and checked once.
#pragma once

#include "kc_bytereader.h"
#include "kc_mergesort.h"
#include "kf_lwoobject.h"

#include <cstdint>
#include <cstdlib>

struct KF_LwoCursor
{
  const uint8_t* myData;
  uint32_t myPos;  // absolute offset into the file
  uint32_t myEnd;  // end of what this cursor may read
  bool myFailed;

  uint32_t Remaining() const { return myFailed ? 0 : myEnd - myPos; }
  // The file's bytes up to this cursor's end, read big-endian.
  KC_ByteReader Bytes() const { return KC_ByteReader(myData, myEnd, "", KC_ByteOrder::BIG); }
  bool Need(uint32_t aCount);
  uint32_t U1();
  uint32_t U2();
  uint32_t U4();
  int I2() { return (int16_t)U2(); }
  float F4();
  void F4s(float* someValues, int aCount);
  int VX();
  // A malloc'd copy of a name; null for an empty name or a failed read.
  char* S0();
  // A malloc'd copy of the rest of the cursor's bytes.
  unsigned char* Rest(int& aSize);
  void Skip(uint32_t aCount);
  // The next chunk: its id, and a cursor over its content. The header has a
  // 4-byte size (aLongSize) or a 2-byte one; odd sizes are followed by a pad
  // byte. A chunk running past this cursor's end fails it.
  bool NextChunk(bool aLongSize, uint32_t& anId, KF_LwoCursor& aContent);
};

template <class T>
T* KF_LwoAlloc(size_t aCount = 1)
{
  return (T*)calloc(aCount ? aCount : 1, sizeof(T));
}

// The last record of a list being built, so that appending does not walk the
// list from its start. Records appended to the list by other means are caught
// up with on the next append, so a list end only ever saves time.
template <class T>
struct KF_LwoListEnd
{
  T* myLast = nullptr;
};

// Appends to a doubly linked record list; anEnd belongs to this list.
template <class T>
void KF_LwoAppend(T*& aList, T* anItem, KF_LwoListEnd<T>& anEnd)
{
  T* locLast = anEnd.myLast ? anEnd.myLast : aList;
  anEnd.myLast = anItem;
  if (!locLast)
  {
    aList = anItem;
    return;
  }
  while (locLast->myNext)
    locLast = locLast->myNext;
  locLast->myNext = anItem;
  anItem->myPrevious = locLast;
}

// Puts a record at the front of a list; a list built this way is turned
// round with KF_LwoReverse once complete.
template <class T>
void KF_LwoPrepend(T*& aList, T* anItem)
{
  anItem->myPrevious = nullptr;
  anItem->myNext = aList;
  if (aList)
    aList->myPrevious = anItem;
  aList = anItem;
}

template <class T>
void KF_LwoReverse(T*& aList)
{
  T* locDone = nullptr;
  for (T* t = aList; t;)
  {
    T* locNext = t->myNext;
    t->myNext = locDone;
    t->myPrevious = locNext;
    locDone = t;
    t = locNext;
  }
  aList = locDone;
}

// Orders a list stably by aLess (records that compare equal keep their
// order), which is the order that inserting each record after those not
// greater than it gives, in n log n steps. False when memory runs out; the
// list is then unchanged.
template <class T, class Less>
bool KF_LwoSortList(T*& aList, Less aLess)
{
  size_t locCount = 0;
  for (T* t = aList; t; t = t->myNext)
    ++locCount;
  if (locCount < 2)
    return true;
  T** locItems = (T**)malloc(locCount * sizeof(T*));
  if (!locItems)
    return false;
  size_t i = 0;
  for (T* t = aList; t; t = t->myNext)
    locItems[i++] = t;
  KC_MergeSort(locItems, locItems + locCount, [&aLess](T* const& a, T* const& b) { return aLess(a, b); });
  for (i = 0; i < locCount; ++i)
  {
    locItems[i]->myPrevious = i > 0 ? locItems[i - 1] : nullptr;
    locItems[i]->myNext = i + 1 < locCount ? locItems[i + 1] : nullptr;
  }
  aList = locItems[0];
  free(locItems);
  return true;
}

// The ends of the object's own lists while it is read.
struct KF_LwoObjectEnds
{
  KF_LwoListEnd<KF_LwoLayer> myLayers;
  KF_LwoListEnd<KF_LwoSurface> mySurfaces;
  KF_LwoListEnd<KF_LwoClip> myClips;
  KF_LwoListEnd<KF_LwoEnvelope> myEnvelopes;
};

KF_LwoSurface* KF_LwoDefaultSurface();
void KF_LwoFreeSurface(KF_LwoSurface* aSurface);
void KF_LwoFreeClip(KF_LwoClip* aClip);
void KF_LwoFreeEnvelope(KF_LwoEnvelope* anEnvelope);
void KF_LwoFreePlugins(KF_LwoPlugin* aList);

// Chunk readers; null when the chunk is bad.
KF_LwoSurface* KF_LwoReadSurface(KF_LwoCursor& aChunk);
KF_LwoSurface* KF_LwoReadOldSurface(KF_LwoCursor& aChunk, KF_LwoObject* anObject, KF_LwoObjectEnds& someEnds);
KF_LwoClip* KF_LwoReadClip(KF_LwoCursor& aChunk);
KF_LwoEnvelope* KF_LwoReadEnvelope(KF_LwoCursor& aChunk);
