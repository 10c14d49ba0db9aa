// The persistence stream: the in-memory write structure a save gathers and
// writes in one pass, and the read structure a load reads whole before any
// object restores itself. Both have three levels: the directory (one entry
// per persistent class), the database (one lump per object, by key) and the
// lump (member records and dynamic members). Also the string encodings the
// stream and the save-game file share. All numbers are little-endian.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"

#include <cstdint>
#include <unordered_map>

class KF_File;
class SYCO_PersistentDynamicMember;
class SYCO_PersistentMember;

// u32 byte count, then the bytes.
bool SYCO_WriteSizedString(KF_File& aFile, const char* aText);
// The longest text the u16 counts below can hold.
enum
{
  SYCO_MAX_SHORT_STRING = 65535,
};
// u16 count of 16-bit characters, then them. A longer text is cut to its
// first 65535 units (65534 where the last would split a surrogate pair) and
// logged as an error naming aWhat (the member or parameter); the write goes
// on, so the stream stays whole.
bool SYCO_WriteLocString(KF_File& aFile, const KC_LocChar* aText, const char* aWhat = nullptr);
// u16 byte count, then the bytes; longer texts are cut to 65535 bytes and
// logged like the wide ones.
bool SYCO_WriteShortString(KF_File& aFile, const char* aText, const char* aWhat = nullptr);
// The reads check the count against the bytes left in the file; false for
// a string that passes the end.
bool SYCO_ReadSizedString(KF_File& aFile, KC_String& anOut);
bool SYCO_ReadLocString(KF_File& aFile, KC_Str<KC_LocChar, 0>& anOut);
bool SYCO_ReadShortString(KF_File& aFile, KC_String& anOut);
bool SYCO_ReadU32(KF_File& aFile, uint32_t& anOut);
bool SYCO_ReadFloat(KF_File& aFile, float& anOut);

// ---- Write side ---------------------------------------------------------------

class SYCO_PersistenceDatabaseWriteLump
{
public:
  explicit SYCO_PersistenceDatabaseWriteLump(uint32_t aKey);
  ~SYCO_PersistenceDatabaseWriteLump();
  SYCO_PersistenceDatabaseWriteLump(const SYCO_PersistenceDatabaseWriteLump&) = delete;
  SYCO_PersistenceDatabaseWriteLump& operator=(const SYCO_PersistenceDatabaseWriteLump&) = delete;

  bool AddMember(SYCO_PersistentMember* aMember);
  // A new dynamic member owned by the lump; null (after an assertion) for a
  // type name and key the lump already holds.
  SYCO_PersistentDynamicMember* PersistDynamicMember(const char* aTypeName, uint32_t aKey);
  bool ShouldPersist() const { return myMembers.Count() > 0 || myDynamicMembers.Count() > 0; }
  bool Persist(KF_File& aFile) const;

  uint32_t myKey;
  KC_GrowingArray<SYCO_PersistentMember*> myMembers;
  KC_GrowingArray<SYCO_PersistentDynamicMember*> myDynamicMembers;
};

class SYCO_PersistenceDatabaseWrite
{
public:
  explicit SYCO_PersistenceDatabaseWrite(const char* aName);
  ~SYCO_PersistenceDatabaseWrite();
  SYCO_PersistenceDatabaseWrite(const SYCO_PersistenceDatabaseWrite&) = delete;
  SYCO_PersistenceDatabaseWrite& operator=(const SYCO_PersistenceDatabaseWrite&) = delete;

  // The lump of the key, found or appended.
  SYCO_PersistenceDatabaseWriteLump* GetLump(uint32_t aKey);
  bool ShouldPersist() const;
  bool Persist(KF_File& aFile) const;

  KC_String myName;
  KC_GrowingArray<SYCO_PersistenceDatabaseWriteLump*> myLumps;

private:
  // The first lump of each key, for the first myIndexedLumps lumps.
  std::unordered_map<uint32_t, int> myLumpIndex;
  int myIndexedLumps = 0;
};

class SYCO_PersistenceDirectoryWrite
{
public:
  SYCO_PersistenceDirectoryWrite();
  ~SYCO_PersistenceDirectoryWrite();
  SYCO_PersistenceDirectoryWrite(const SYCO_PersistenceDirectoryWrite&) = delete;
  SYCO_PersistenceDirectoryWrite& operator=(const SYCO_PersistenceDirectoryWrite&) = delete;

  // Null when a database of the name exists already.
  SYCO_PersistenceDatabaseWrite* CreateDatabase(const char* aName);
  bool Persist(KF_File& aFile) const;

  KC_GrowingArray<SYCO_PersistenceDatabaseWrite*> myDatabases;
};

// ---- Read side ----------------------------------------------------------------
//
// The read structure lives in a few large blocks of its directory: a copy of
// the stream's bytes, checked whole in one pass when the directory is
// created, the lumps, and their dynamic members. Objects restore their
// members from the stored records in place; a lump's record lists below are
// filled on its first find through FindLump or a Find* function. Records,
// texts and lumps stay valid as long as the directory.

class SYCO_PersistenceDirectoryRead;
class SYCO_PersistenceStreamParser;

// A text of a read record: the stored characters up to the first zero.
template <class C>
class SYCO_ReadText
{
public:
  SYCO_ReadText() : myText(Empty()), myLength(0) {}
  SYCO_ReadText(const C* aText, uint32_t aLength) : myText(aText), myLength(aLength) {}

  operator const C*() const { return myText; }
  const C* GetString() const { return myText; }
  int GetLength() const { return (int)myLength; }
  bool IsEmpty() const { return myLength == 0; }
  // Null reads as the empty text.
  bool operator==(const C* aText) const
  {
    const C* a = myText;
    const C* b = aText ? aText : Empty();
    while (*a && *a == *b)
      ++a, ++b;
    return *a == *b;
  }
  bool operator!=(const C* aText) const { return !(*this == aText); }

private:
  static const C* Empty()
  {
    static const C locEmpty[1] = {0};
    return locEmpty;
  }
  const C* myText;
  uint32_t myLength;
};

// The records of one kind in a lump, in saved order; [i] is the record's
// address.
template <class R>
class SYCO_ReadRecords
{
public:
  int Count() const { return myCount; }
  const R* operator[](int anIndex) const { return myRecords + anIndex; }
  // The first record of the name, or null. Objects mostly ask for their
  // members in the order they were saved: the record after the last one
  // found is tried first, when the list holds no name twice.
  const R* Find(const char* aName) const
  {
    if (!aName)
      return nullptr;
    if (myNext >= 0 && myNext < myCount && myRecords[myNext].myName == aName)
      return myRecords + myNext++;
    for (int i = 0; i < myCount; ++i)
    {
      if (myRecords[i].myName == aName)
      {
        if (myNext >= 0)
          myNext = i + 1;
        return myRecords + i;
      }
    }
    return nullptr;
  }

private:
  friend class SYCO_PersistenceStreamParser;
  friend class SYCO_PersistenceDatabaseReadLump;
  R* myRecords = nullptr;
  int myCount = 0;
  // The record to try first; -1 when a name is there twice.
  mutable int myNext = 0;
};

class SYCO_PersistenceDatabaseReadLump
{
public:
  using Text = SYCO_ReadText<char>;
  // The value of the first stored record of the kind (SYCO_MEMBER_...) and
  // name, as the stream holds it (the bytes after the name), or null; what
  // a member restores itself from. The record after the last one found is
  // tried first, when the lump holds no kind and name twice.
  const uint8_t* FindStoredValue(uint32_t aKind, const char* aName) const;
  // The same for a member's kind and name.
  const uint8_t* FindStoredValue(uint32_t aKind, const SYCO_PersistentMember& aMember) const;

  struct MemoryMember
  {
    Text myName;
    uint32_t mySize;
    uint8_t* myData;
  };
  struct StringMember
  {
    Text myName;
    Text myValue;
  };
  struct LocStringMember
  {
    Text myName;
    SYCO_ReadText<KC_LocChar> myValue;
  };
  struct PointerMember
  {
    Text myName;
    Text myClassName;
    uint32_t myKey;
  };
  struct TimeMember
  {
    Text myName;
    float myValue;
  };

  SYCO_PersistenceDatabaseReadLump(const SYCO_PersistenceDatabaseReadLump&) = delete;
  SYCO_PersistenceDatabaseReadLump& operator=(const SYCO_PersistenceDatabaseReadLump&) = delete;

  const MemoryMember* FindMemoryMember(const char* aName) const
  {
    FillLists();
    return myMemoryMembers.Find(aName);
  }
  const StringMember* FindStringMember(const char* aName) const
  {
    FillLists();
    return myStringMembers.Find(aName);
  }
  const LocStringMember* FindLocStringMember(const char* aName) const
  {
    FillLists();
    return myLocStringMembers.Find(aName);
  }
  const PointerMember* FindPointerMember(const char* aName) const
  {
    FillLists();
    return myPointerMembers.Find(aName);
  }
  const TimeMember* FindTimeMember(const char* aName) const
  {
    FillLists();
    return myTimeMembers.Find(aName);
  }
  // Fills the record lists from the stored records, once.
  void FillLists() const
  {
    if (!myListsFilled)
      FillListsOnce();
  }

  // Every memory or pointer record in saved order (the lists are filled
  // on their first use, so they are read only through these and the finds).
  const SYCO_ReadRecords<MemoryMember>& GetMemoryMembers() const
  {
    FillLists();
    return myMemoryMembers;
  }
  const SYCO_ReadRecords<PointerMember>& GetPointerMembers() const
  {
    FillLists();
    return myPointerMembers;
  }

  KC_GrowingArray<SYCO_PersistentDynamicMember*> myDynamicMembers;
  uint32_t myInstanceKey;

private:
  // Made and destroyed by the directory's reading only.
  friend class SYCO_PersistenceStreamParser;
  friend class SYCO_PersistenceDatabaseRead;
  SYCO_PersistenceDatabaseReadLump(uint32_t aKey, SYCO_PersistenceDirectoryRead& aDirectory, uint8_t* someRecords,
                                   uint32_t aCount)
    : myDynamicMembers(0, 4, true), myInstanceKey(aKey), myStoredCount(aCount), myStored(someRecords),
      myStoredNext(someRecords), myDirectory(aDirectory)
  {
  }
  ~SYCO_PersistenceDatabaseReadLump();
  void FillListsOnce() const;
  static SYCO_ReadText<KC_LocChar> CopyLocText(SYCO_PersistenceDirectoryRead& aDirectory, const uint8_t* someUnits,
                                               uint32_t aCount);

  // What an object restoring from the stored records reads comes first,
  // beside the key and the dynamic members, so that it shares their cache
  // line; the record lists of the finds by name come last.
  // How many member records, and where they are in the stream's copy,
  // checked.
  uint32_t myStoredCount;
  uint8_t* myStored;
  // FindStoredValue's next record to try and its index; whether the kinds
  // and names are all distinct (1 yes, 2 no).
  mutable const uint8_t* myStoredNext;
  mutable uint32_t myStoredNextIndex = 0;
  uint8_t myStoredDistinct = 2;
  mutable bool myListsFilled = false;

  SYCO_PersistenceDirectoryRead& myDirectory;
  SYCO_ReadRecords<MemoryMember> myMemoryMembers;
  SYCO_ReadRecords<StringMember> myStringMembers;
  SYCO_ReadRecords<LocStringMember> myLocStringMembers;
  SYCO_ReadRecords<PointerMember> myPointerMembers;
  SYCO_ReadRecords<TimeMember> myTimeMembers;
};

class SYCO_PersistenceDatabaseRead
{
public:
  SYCO_PersistenceDatabaseRead();
  ~SYCO_PersistenceDatabaseRead();
  SYCO_PersistenceDatabaseRead(const SYCO_PersistenceDatabaseRead&) = delete;
  SYCO_PersistenceDatabaseRead& operator=(const SYCO_PersistenceDatabaseRead&) = delete;
  // The first lump of the key, as a scan in saved order finds it, with its
  // record lists filled.
  const SYCO_PersistenceDatabaseReadLump* FindLump(uint32_t aKey) const;
  // The same, leaving the lists as they are: for objects that restore
  // from the stored records.
  const SYCO_PersistenceDatabaseReadLump* FindStoredLump(uint32_t aKey) const;

  KC_String myName;
  KC_GrowingArray<SYCO_PersistenceDatabaseReadLump*> myLumps;

private:
  friend class SYCO_PersistenceStreamParser;
  void IndexLumps() const;
  // Open addressing over the keys of the first myIndexedLumps lumps.
  // Each slot is two numbers: the key, and the lump's index plus one (0
  // when free). -1 lumps indexed: no room for the index.
  mutable KC_GrowingArray<uint32_t> myLumpSlots;
  mutable int myIndexedLumps = 0;
  // Objects mostly restore in the order their lumps were saved. The first
  // myRisingLumps lumps, as read, have rising keys (so each is the first
  // lump of its key), and the lump after the last one found is tried
  // first when it is among them; anything else goes through the index.
  int myRisingLumps = 0;
  mutable int myNextLump = 0;
  // The lumps that own dynamic members (the others own no memory).
  KC_GrowingArray<SYCO_PersistenceDatabaseReadLump*> myOwningLumps;
};

class SYCO_PersistenceDirectoryRead
{
public:
  // Null (nothing kept) when the stream is damaged; the file is left where
  // reading stopped.
  static SYCO_PersistenceDirectoryRead* Create(KF_File& aFile);
  SYCO_PersistenceDirectoryRead();
  ~SYCO_PersistenceDirectoryRead();
  SYCO_PersistenceDirectoryRead(const SYCO_PersistenceDirectoryRead&) = delete;
  SYCO_PersistenceDirectoryRead& operator=(const SYCO_PersistenceDirectoryRead&) = delete;
  bool Init(KF_File& aFile);
  const SYCO_PersistenceDatabaseRead* FindDatabase(const char* aName) const;

  KC_GrowingArray<SYCO_PersistenceDatabaseRead*> myDatabases;

  // aSize bytes of the directory's blocks, kept as long as the directory,
  // from the newest block or a new one; null when out of memory.
  void* Take(size_t aSize, size_t anAlignment);

private:
  friend class SYCO_PersistenceStreamParser;
  // The blocks the read structure lives in, newest first.
  struct Block
  {
    Block* myNext;
    size_t mySize;
    size_t myUsed;
  };
  Block* myBlocks = nullptr;
  size_t myNextBlockSize;
  // The index of the database the last FindDatabase found.
  mutable int myLastFound = 0;
};
