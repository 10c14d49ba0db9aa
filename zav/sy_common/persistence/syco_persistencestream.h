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

class SYCO_PersistenceDatabaseReadLump
{
public:
  struct MemoryMember
  {
    KC_String myName;
    uint32_t mySize;
    uint8_t* myData;
  };
  struct StringMember
  {
    KC_String myName;
    KC_String myValue;
  };
  struct LocStringMember
  {
    KC_String myName;
    KC_Str<KC_LocChar, 0> myValue;
  };
  struct PointerMember
  {
    KC_String myName;
    KC_String myClassName;
    uint32_t myKey;
  };
  struct TimeMember
  {
    KC_String myName;
    float myValue;
  };

  static SYCO_PersistenceDatabaseReadLump* Create(KF_File& aFile);
  SYCO_PersistenceDatabaseReadLump();
  ~SYCO_PersistenceDatabaseReadLump();
  SYCO_PersistenceDatabaseReadLump(const SYCO_PersistenceDatabaseReadLump&) = delete;
  SYCO_PersistenceDatabaseReadLump& operator=(const SYCO_PersistenceDatabaseReadLump&) = delete;
  bool Init(KF_File& aFile);

  const MemoryMember* FindMemoryMember(const char* aName) const;
  const StringMember* FindStringMember(const char* aName) const;
  const LocStringMember* FindLocStringMember(const char* aName) const;
  const PointerMember* FindPointerMember(const char* aName) const;
  const TimeMember* FindTimeMember(const char* aName) const;

  KC_GrowingArray<SYCO_PersistentDynamicMember*> myDynamicMembers;
  uint32_t myInstanceKey;
  KC_GrowingArray<MemoryMember*> myMemoryMembers;
  KC_GrowingArray<StringMember*> myStringMembers;
  KC_GrowingArray<LocStringMember*> myLocStringMembers;
  KC_GrowingArray<PointerMember*> myPointerMembers;
  KC_GrowingArray<TimeMember*> myTimeMembers;

private:
  // Steps of Init: one record each.
  bool ReadMember(KF_File& aFile, uint32_t aMembersLeft);
  bool ReadDynamicMember(KF_File& aFile);
  // The records and the memory members' bytes live in a few blocks of the
  // lump's own, taken in order and freed with the lump, instead of one heap
  // block each; a record's pointer stays valid as long as the lump.
  struct Block
  {
    Block* myNext;
    size_t mySize;
    size_t myUsed;
  };
  void* Take(size_t aSize, uint32_t aMembersLeft);
  template <class R>
  R* NewRecord(KC_GrowingArray<R*>& anArray, uint32_t aMembersLeft);
  Block* myBlocks = nullptr;
};

class SYCO_PersistenceDatabaseRead
{
public:
  static SYCO_PersistenceDatabaseRead* Create(KF_File& aFile);
  SYCO_PersistenceDatabaseRead();
  ~SYCO_PersistenceDatabaseRead();
  SYCO_PersistenceDatabaseRead(const SYCO_PersistenceDatabaseRead&) = delete;
  SYCO_PersistenceDatabaseRead& operator=(const SYCO_PersistenceDatabaseRead&) = delete;
  bool Init(KF_File& aFile);
  const SYCO_PersistenceDatabaseReadLump* FindLump(uint32_t aKey) const;

  KC_String myName;
  KC_GrowingArray<SYCO_PersistenceDatabaseReadLump*> myLumps;

private:
  // The first lump of each key, for the first myIndexedLumps lumps.
  mutable std::unordered_map<uint32_t, int> myLumpIndex;
  mutable int myIndexedLumps = 0;
};

class SYCO_PersistenceDirectoryRead
{
public:
  // Null (nothing kept) when the stream is damaged.
  static SYCO_PersistenceDirectoryRead* Create(KF_File& aFile);
  SYCO_PersistenceDirectoryRead();
  ~SYCO_PersistenceDirectoryRead();
  SYCO_PersistenceDirectoryRead(const SYCO_PersistenceDirectoryRead&) = delete;
  SYCO_PersistenceDirectoryRead& operator=(const SYCO_PersistenceDirectoryRead&) = delete;
  bool Init(KF_File& aFile);
  const SYCO_PersistenceDatabaseRead* FindDatabase(const char* aName) const;

  KC_GrowingArray<SYCO_PersistenceDatabaseRead*> myDatabases;
};
