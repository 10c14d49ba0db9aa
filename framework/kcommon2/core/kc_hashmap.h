// The framework's associative table: open addressing with linear probing over
// one flat array of entries, keyed by word-sized values (integers, enumerations,
// pointers) or by text (the map keeps its own copy). Grows to twice its size
// plus one when more than half full; may shrink when entries are removed.
#pragma once

#include "kc_assert.h"
#include "kc_containerassert.h"
#include "kc_debug.h"
#include "kc_stringutils.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace KC_HashMapDetail
{
  // KC_SuperFastHash with seed 0 over the N bytes of a key, with the length
  // known at compile time so that the hash of a word key is a few inline
  // operations. Gives exactly the values of KC_HashBuffer(key, N, 0).
  template <int N>
  inline uint32_t HashBytes(const unsigned char* someBytes)
  {
    using namespace KC_SuperFastHashDetail;
    uint32_t locHash = 0;
    const unsigned char* locData = someBytes;
    for (int locWords = N >> 2; locWords > 0; --locWords, locData += 4)
      locHash = Word(locHash, Get16(locData), Get16(locData + 2));
    return Finish(Tail(locHash, locData, N & 3));
  }

  // aValue % aDivisor without a division, from the multiplier
  // DivisorMultiplier(aDivisor): exact for every 32-bit value and divisor.
  // The home slot of every lookup needs one; a hardware division would be
  // most of a lookup's time.
  inline uint64_t DivisorMultiplier(uint32_t aDivisor)
  {
    return aDivisor ? UINT64_MAX / aDivisor + 1 : 0;
  }
  inline uint32_t FastModulo(uint32_t aValue, uint64_t aMultiplier, uint32_t aDivisor)
  {
    const uint64_t locLow = aMultiplier * aValue;
    return (uint32_t)(((unsigned __int128)locLow * aDivisor) >> 64);
  }

  // The same hash for keys of four and eight bytes, read as little-endian
  // words: the halves come out of the word directly instead of byte by byte.
  inline uint32_t HashStep(uint32_t aHash, uint32_t aWord)
  {
    return KC_SuperFastHashDetail::Word(aHash, aWord & 0xFFFFu, aWord >> 16);
  }
  inline uint32_t HashFinish(uint32_t aHash) { return KC_SuperFastHashDetail::Finish(aHash); }
  inline uint32_t HashWord(uint32_t aWord) { return HashFinish(HashStep(0, aWord)); }
  inline uint32_t HashWord(uint64_t aWord) { return HashFinish(HashStep(HashStep(0, (uint32_t)aWord), (uint32_t)(aWord >> 32))); }

  // Keys held by value: hashed over their bytes, compared with ==.
  template <class K>
  struct ValueKey
  {
    static constexpr bool ourIsWordKey = true;
    typedef K Stored;
    typedef K Arg;
    static uint32_t Hash(Arg aKey)
    {
      if constexpr (std::endian::native == std::endian::little && sizeof(K) == 4)
      {
        uint32_t locWord;
        memcpy(&locWord, &aKey, 4);
        return HashWord(locWord);
      }
      else if constexpr (std::endian::native == std::endian::little && sizeof(K) == 8)
      {
        uint64_t locWord;
        memcpy(&locWord, &aKey, 8);
        return HashWord(locWord);
      }
      else
      {
        unsigned char locBytes[sizeof(K)];
        memcpy(locBytes, &aKey, sizeof(K));
        return HashBytes<(int)sizeof(K)>(locBytes);
      }
    }
    static bool Equal(const Stored& aStored, Arg aKey) { return aStored == aKey; }
    static void Store(Stored& aStored, Arg aKey) { aStored = aKey; }
    static void Free(Stored&) {}
    static Arg View(const Stored& aStored) { return aStored; }
  };

  // Text keys: the map holds a heap copy of the characters; byte-wise compare.
  struct TextKey
  {
    static constexpr bool ourIsWordKey = false;
    typedef char* Stored;
    typedef const char* Arg;
    static uint32_t Hash(Arg aKey) { return KC_HashString(aKey ? aKey : "", 0); }
    static bool Equal(const Stored& aStored, Arg aKey)
    {
      return strcmp(aStored ? aStored : "", aKey ? aKey : "") == 0;
    }
    static void Store(Stored& aStored, Arg aKey)
    {
      const char* locSource = aKey ? aKey : "";
      KC_StrDuplicate(&aStored, &locSource);
    }
    static void Free(Stored& aStored)
    {
      delete[] aStored;
      aStored = nullptr;
    }
    static Arg View(const Stored& aStored) { return aStored; }
  };

  template <class K>
  struct KeyTraits : ValueKey<K>
  {
    static_assert(std::is_trivially_copyable_v<K>, "hash map keys are words or text");
  };
  template <>
  struct KeyTraits<const char*> : TextKey {};
  template <>
  struct KeyTraits<char*> : TextKey {};
  template <int N, class P>
  struct KeyTraits<KC_Str<char, N, P>> : TextKey {};
}

template <class K, class V, class Policy = KC_AssertPolicy>
class KC_HashMap
{
  typedef KC_HashMapDetail::KeyTraits<K> Traits;

public:
  typedef typename Traits::Arg KeyArg;

  struct Entry
  {
    V myValue;
    typename Traits::Stored myKey;
    bool myValidFlag;

    Entry() : myValue(), myKey(), myValidFlag(false) {}
    ~Entry() { Traits::Free(myKey); }
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;

    KeyArg GetKey() const { return Traits::View(myKey); }
  };

  explicit KC_HashMap(unsigned int aSize = 3) : myEntries(nullptr), mySize(0), myCount(0), mySizeMultiplier(0)
  {
    if (aSize < 3)
      aSize = 3;
    myEntries = new (std::nothrow) Entry[aSize];
    if (myEntries)
      SetSize(aSize);
    else
      KC_ERROR("Could not allocate a hash table of %u entries", aSize);
  }

  KC_HashMap(const KC_HashMap&) = delete;
  KC_HashMap& operator=(const KC_HashMap&) = delete;

  ~KC_HashMap() { delete[] myEntries; }

  int Count() const { return myCount; }
  unsigned int GetSize() const { return mySize; }

  // True with the key's slot when present; else false with the free slot
  // where it would go (the home slot again when the table is full).
  bool FindIndex(KeyArg aKey, int& aSlotOut) const
  {
    unsigned int locSlot = 0;
    const bool locFound = Probe(aKey, locSlot);
    aSlotOut = (int)locSlot;
    return locFound;
  }

  // The value of aKey's entry, inserted (with a zero-initialised value) when
  // absent; the table grows first when more than half of it is in use.
  V& operator[](KeyArg aKey)
  {
    int locSlot = 0;
    if (FindIndex(aKey, locSlot))
      return myEntries[locSlot].myValue;
    if (mySize / 2 < (unsigned int)myCount)
    {
      Rehash(2 * mySize + 1);
      FindIndex(aKey, locSlot);
    }
    if (mySize == 0 || myEntries[locSlot].myValidFlag)
    {
      KC_ERROR("The hash table of %u entries is full; the key was not inserted", mySize);
      return KC_ContainerDetail::OutOfRangeItem<V>();
    }
    Entry& locEntry = myEntries[locSlot];
    locEntry.myValidFlag = true;
    Traits::Store(locEntry.myKey, aKey);
    locEntry.myValue = V();
    ++myCount;
    return locEntry.myValue;
  }

  Entry* Find(KeyArg aKey) { return const_cast<Entry*>(FindEntry(aKey)); }
  const Entry* Find(KeyArg aKey) const { return FindEntry(aKey); }

  bool Find(KeyArg aKey, V& aValueOut) const
  {
    const Entry* locEntry = FindEntry(aKey);
    if (!locEntry)
      return false;
    aValueOut = locEntry->myValue;
    return true;
  }

  bool Remove(KeyArg aKey, bool aShrinkFlag = false)
  {
    int locSlot = 0;
    if (!FindIndex(aKey, locSlot))
      return false;
    RemoveAtIndex(locSlot, aShrinkFlag);
    return true;
  }

  // Empties a slot. With aShrinkFlag, a table less than a fifth full is
  // rehashed to about half its size; otherwise the entries after the slot
  // move back towards their home slots so that every entry stays findable.
  void RemoveAtIndex(int anIndex, bool aShrinkFlag = false)
  {
    const bool locInRange = anIndex >= 0 && (unsigned int)anIndex < mySize;
    KC_ASSERT_POLICY_TEXT(Policy, locInRange && myEntries[anIndex].myValidFlag, "myEntries[anIndex].myValidFlag");
    if (!locInRange || !myEntries[anIndex].myValidFlag)
      return;
    --myCount;
    Traits::Free(myEntries[anIndex].myKey);
    myEntries[anIndex].myValidFlag = false;

    if (aShrinkFlag && (unsigned int)myCount < mySize / 5)
    {
      Rehash((mySize + 1) / 2 - 1);
      return;
    }
    RepairClusterAfter((unsigned int)anIndex);
  }

  void RemoveAll(bool aShrinkFlag = false)
  {
    for (unsigned int i = 0; i < mySize; ++i)
    {
      if (myEntries[i].myValidFlag)
        Traits::Free(myEntries[i].myKey);
      myEntries[i].myValidFlag = false;
    }
    myCount = 0;
    if (aShrinkFlag && mySize > 6)
      ReplaceTable(3);
  }

  // Pointer values: deletes every pointed object, then as RemoveAll.
  void DeleteAll(bool aShrinkFlag = false)
  {
    static_assert(std::is_pointer_v<V>, "DeleteAll needs pointer values");
    for (unsigned int i = 0; i < mySize; ++i)
    {
      Entry& locEntry = myEntries[i];
      if (!locEntry.myValidFlag)
        continue;
      if (locEntry.myValue)
      {
        delete locEntry.myValue;
        locEntry.myValue = nullptr;
      }
      Traits::Free(locEntry.myKey);
    }
    RemoveAll(aShrinkFlag);
  }

  // Removes every entry whose value equals aValue; returns how many.
  int RemoveValue(const V& aValue, bool aShrinkFlag = false)
  {
    const V locValue = aValue;  // aValue may live in an entry that goes
    int locRemoved = 0;
    unsigned int i = 0;
    while (i < mySize)
    {
      if (myEntries[i].myValidFlag && myEntries[i].myValue == locValue)
      {
        RemoveAtIndex((int)i, aShrinkFlag);
        ++locRemoved;
        i = 0;
        continue;
      }
      ++i;
    }
    return locRemoved;
  }

  // Moves every entry into a new table of aNewSize entries (at least 3 and
  // never fewer than the entries held). False when it cannot be allocated.
  bool Rehash(unsigned int aNewSize)
  {
    if (aNewSize < 3)
      aNewSize = 3;
    if (aNewSize < (unsigned int)myCount + 1)
      aNewSize = (unsigned int)myCount + 1;
    Entry* locNewEntries = new (std::nothrow) Entry[aNewSize];
    if (!locNewEntries)
    {
      KC_ERROR("Could not allocate a hash table of %u entries; keeping %u", aNewSize, mySize);
      return false;
    }
    for (unsigned int i = 0; i < mySize; ++i)
    {
      Entry& locOld = myEntries[i];
      if (!locOld.myValidFlag)
        continue;
      unsigned int locSlot = Traits::Hash(Traits::View(locOld.myKey)) % aNewSize;  // rare: a plain division
      while (locNewEntries[locSlot].myValidFlag)
      {
        if (++locSlot == aNewSize)
          locSlot = 0;
      }
      Entry& locNew = locNewEntries[locSlot];
      locNew.myValue = std::move(locOld.myValue);
      locNew.myKey = locOld.myKey;
      locNew.myValidFlag = true;
      locOld.myKey = typename Traits::Stored();  // the new entry owns the text now
      locOld.myValidFlag = false;
    }
    delete[] myEntries;
    myEntries = locNewEntries;
    SetSize(aNewSize);
    return true;
  }

  // The entry at a slot, valid or not; for iterators.
  Entry& GetEntryAt(int aSlot) { return myEntries[aSlot]; }
  const Entry& GetEntryAt(int aSlot) const { return myEntries[aSlot]; }

private:
  Entry* myEntries;
  unsigned int mySize;
  int myCount;
  uint64_t mySizeMultiplier;  // for the home slot: hash modulo mySize

  // The probe walk from the key's home slot: true with the key's slot, else
  // false with the first free slot (the home slot when the table is full).
  bool Probe(KeyArg aKey, unsigned int& aSlotOut) const
  {
    if (mySize == 0)
    {
      aSlotOut = 0;
      return false;
    }
    const unsigned int locHome = HomeSlot(Traits::Hash(aKey));
    unsigned int locSlot = locHome;
    for (;;)
    {
      const Entry& locEntry = myEntries[locSlot];
      if (!locEntry.myValidFlag)
      {
        aSlotOut = locSlot;
        return false;
      }
      if (Traits::Equal(locEntry.myKey, aKey))
      {
        aSlotOut = locSlot;
        return true;
      }
      if (++locSlot == mySize)
        locSlot = 0;
      if (locSlot == locHome)
      {
        aSlotOut = locHome;
        return false;
      }
    }
  }

  // Lookups that only want the entry: the walk without reporting free slots.
  const Entry* FindEntry(KeyArg aKey) const
  {
    if (mySize == 0)
      return nullptr;
    const unsigned int locHome = HomeSlot(Traits::Hash(aKey));
    const Entry* locEntry = myEntries + locHome;
    const Entry* const locEnd = myEntries + mySize;
    do
    {
      if (!locEntry->myValidFlag)
        return nullptr;
      if (Traits::Equal(locEntry->myKey, aKey))
        return locEntry;
      if (++locEntry == locEnd)
        locEntry = myEntries;
    } while (locEntry != myEntries + locHome);
    return nullptr;
  }

  void SetSize(unsigned int aSize)
  {
    mySize = aSize;
    mySizeMultiplier = KC_HashMapDetail::DivisorMultiplier(aSize);
  }

  unsigned int HomeSlot(uint32_t aHash) const { return KC_HashMapDetail::FastModulo(aHash, mySizeMultiplier, mySize); }
  unsigned int HomeSlot(const Entry& anEntry) const { return HomeSlot(Traits::Hash(Traits::View(anEntry.myKey))); }

  // After slot anEmptied was cleared: each following entry of the run moves
  // to the first free slot between its home slot and where it stands.
  void RepairClusterAfter(unsigned int anEmptied)
  {
    unsigned int i = anEmptied;
    for (;;)
    {
      if (++i == mySize)
        i = 0;
      if (!myEntries[i].myValidFlag)
        return;
      unsigned int locSlot = HomeSlot(myEntries[i]);
      if (locSlot == i)
        continue;
      while (locSlot != i && myEntries[locSlot].myValidFlag)
      {
        if (++locSlot == mySize)
          locSlot = 0;
      }
      if (locSlot == i)
        continue;
      Entry& locFrom = myEntries[i];
      Entry& locTo = myEntries[locSlot];
      Traits::Free(locTo.myKey);
      locTo.myKey = locFrom.myKey;
      locFrom.myKey = typename Traits::Stored();
      locTo.myValue = std::move(locFrom.myValue);
      locTo.myValidFlag = true;
      locFrom.myValidFlag = false;
    }
  }

  void ReplaceTable(unsigned int aNewSize)
  {
    Entry* locNewEntries = new (std::nothrow) Entry[aNewSize];
    if (!locNewEntries)
    {
      KC_ERROR("Could not allocate a hash table of %u entries; keeping %u", aNewSize, mySize);
      return;
    }
    delete[] myEntries;
    myEntries = locNewEntries;
    SetSize(aNewSize);
  }
};

// Walks the valid entries of a map in table order. The map must not gain or
// lose entries meanwhile.
template <class K, class V, class Policy = KC_AssertPolicy>
class KC_HashMapIterator
{
public:
  typedef KC_HashMap<K, V, Policy> Map;

  explicit KC_HashMapIterator(Map& aMap) : myMap(&aMap), mySlot(-1) { Next(); }

  bool IsDone() const { return (unsigned int)mySlot >= myMap->GetSize(); }

  // Moves to the next valid entry; false when the walk is done.
  bool Next()
  {
    if (IsDone() && mySlot >= 0)
      return false;
    for (++mySlot; (unsigned int)mySlot < myMap->GetSize(); ++mySlot)
    {
      if (myMap->GetEntryAt(mySlot).myValidFlag)
        return true;
    }
    return false;
  }

  typename Map::Entry& GetEntry() { return myMap->GetEntryAt(mySlot); }
  typename Map::KeyArg GetKey() { return GetEntry().GetKey(); }
  V& GetValue() { return GetEntry().myValue; }
  int GetSlot() const { return mySlot; }

private:
  Map* myMap;
  int mySlot;
};
