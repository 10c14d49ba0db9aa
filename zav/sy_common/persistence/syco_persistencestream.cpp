#include "syco_persistencestream.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kf_file.h"
#include "syco_persistentmember.h"

#include <cstring>
#include <new>

namespace
{
  uint32_t Remaining(const KF_File& aFile)
  {
    return aFile.GetSize() > aFile.GetPos() ? aFile.GetSize() - aFile.GetPos() : 0;
  }

  // Reads exactly aCount bytes; false when fewer are left.
  bool ReadExact(KF_File& aFile, void* aBuffer, uint32_t aCount)
  {
    if (aCount == 0)
      return true;
    if (Remaining(aFile) < aCount)
      return false;
    return aFile.Read(aBuffer, aCount);
  }

  bool ReadU16(KF_File& aFile, uint16_t& anOut)
  {
    uint8_t b[2];
    if (!ReadExact(aFile, b, 2))
      return false;
    anOut = (uint16_t)(b[0] | (b[1] << 8));
    return true;
  }

  bool WriteU16(KF_File& aFile, uint16_t aValue)
  {
    const uint8_t b[2] = {(uint8_t)aValue, (uint8_t)(aValue >> 8)};
    return aFile.Write(b, 2);
  }

  bool WriteU32(KF_File& aFile, uint32_t aValue)
  {
    const uint8_t b[4] = {(uint8_t)aValue, (uint8_t)(aValue >> 8), (uint8_t)(aValue >> 16), (uint8_t)(aValue >> 24)};
    return aFile.Write(b, 4);
  }

  // A damaged stream: one logged error naming where reading stopped.
  bool Damaged(const KF_File& aFile, const char* aWhat)
  {
    KC_ERROR("SYCO_PersistenceDirectoryRead::Init(): damaged persistence stream in '%s' at byte %u: %s",
             aFile.GetFileName().GetString(), aFile.GetPos(), aWhat);
    return false;
  }

  template <class T>
  void DeleteAllOf(KC_GrowingArray<T*>& anArray)
  {
    anArray.DeleteAll();
  }
}

// ---- String encodings ---------------------------------------------------------------

bool SYCO_WriteSizedString(KF_File& aFile, const char* aText)
{
  const uint32_t n = aText ? (uint32_t)strlen(aText) : 0;
  return WriteU32(aFile, n) && (n == 0 || aFile.Write(aText, n));
}

bool SYCO_WriteLocString(KF_File& aFile, const KC_LocChar* aText, const char* aWhat)
{
  const size_t locLength = aText ? (size_t)KC_Strlen(aText) : 0;
  size_t n = locLength;
  if (n > SYCO_MAX_SHORT_STRING)
  {
    n = SYCO_MAX_SHORT_STRING;
    // A high surrogate last would leave its pair half-written.
    if (aText[n - 1] >= 0xD800 && aText[n - 1] <= 0xDBFF)
      --n;
    KC_ERROR("SYCO_WriteLocString(): '%s' holds %u characters, only the first %u are saved",
             aWhat ? aWhat : "", (unsigned)locLength, (unsigned)n);
  }
  if (!WriteU16(aFile, (uint16_t)n))
    return false;
  for (size_t i = 0; i < n; ++i)
    if (!WriteU16(aFile, (uint16_t)aText[i]))
      return false;
  return true;
}

bool SYCO_WriteShortString(KF_File& aFile, const char* aText, const char* aWhat)
{
  const size_t locLength = aText ? strlen(aText) : 0;
  size_t n = locLength;
  if (n > SYCO_MAX_SHORT_STRING)
  {
    n = SYCO_MAX_SHORT_STRING;
    KC_ERROR("SYCO_WriteShortString(): '%s' holds %u bytes, only the first %u are saved", aWhat ? aWhat : "",
             (unsigned)locLength, (unsigned)n);
  }
  return WriteU16(aFile, (uint16_t)n) && (n == 0 || aFile.Write(aText, (uint32_t)n));
}

bool SYCO_ReadU32(KF_File& aFile, uint32_t& anOut)
{
  uint8_t b[4];
  if (!ReadExact(aFile, b, 4))
    return false;
  anOut = (uint32_t)b[0] | ((uint32_t)b[1] << 8) | ((uint32_t)b[2] << 16) | ((uint32_t)b[3] << 24);
  return true;
}

bool SYCO_ReadFloat(KF_File& aFile, float& anOut)
{
  uint32_t locBits;
  if (!SYCO_ReadU32(aFile, locBits))
    return false;
  memcpy(&anOut, &locBits, sizeof(anOut));
  return true;
}

bool SYCO_ReadSizedString(KF_File& aFile, KC_String& anOut)
{
  uint32_t n;
  if (!SYCO_ReadU32(aFile, n) || n > Remaining(aFile))
    return false;
  anOut.Clear();
  if (n == 0)
    return true;
  anOut.ClearAndReserve((int)n);
  if (!ReadExact(aFile, const_cast<char*>(anOut.GetString()), n))
    return false;
  anOut.SetLength((int)strnlen(anOut.GetString(), n));
  return true;
}

bool SYCO_ReadShortString(KF_File& aFile, KC_String& anOut)
{
  uint16_t n;
  if (!ReadU16(aFile, n) || n > Remaining(aFile))
    return false;
  anOut.Clear();
  if (n == 0)
    return true;
  anOut.ClearAndReserve(n);
  if (!ReadExact(aFile, const_cast<char*>(anOut.GetString()), n))
    return false;
  anOut.SetLength((int)strnlen(anOut.GetString(), n));
  return true;
}

bool SYCO_ReadLocString(KF_File& aFile, KC_Str<KC_LocChar, 0>& anOut)
{
  uint16_t n;
  if (!ReadU16(aFile, n) || (uint32_t)n * 2 > Remaining(aFile))
    return false;
  anOut.Clear();
  if (n == 0)
    return true;
  anOut.ClearAndReserve(n);
  KC_LocChar* locText = const_cast<KC_LocChar*>(anOut.GetString());
  for (uint16_t i = 0; i < n; ++i)
  {
    uint16_t c;
    if (!ReadU16(aFile, c))
      return false;
    locText[i] = (KC_LocChar)c;
  }
  locText[n] = 0;
  return true;
}

// ---- Write side -------------------------------------------------------------------------

SYCO_PersistenceDatabaseWriteLump::SYCO_PersistenceDatabaseWriteLump(uint32_t aKey)
  : myKey(aKey), myMembers(16, 16, true), myDynamicMembers(4, 4, true)
{
}

SYCO_PersistenceDatabaseWriteLump::~SYCO_PersistenceDatabaseWriteLump()
{
  // The members belong to their objects; the dynamic members to the lump.
  myMembers.RemoveAll();
  myDynamicMembers.DeleteAll();
}

bool SYCO_PersistenceDatabaseWriteLump::AddMember(SYCO_PersistentMember* aMember)
{
  return aMember && myMembers.Add(aMember);
}

SYCO_PersistentDynamicMember* SYCO_PersistenceDatabaseWriteLump::PersistDynamicMember(const char* aTypeName,
                                                                                      uint32_t aKey)
{
  for (int i = 0; i < myDynamicMembers.Count(); ++i)
  {
    if (myDynamicMembers[i]->myKey == aKey && aTypeName && myDynamicMembers[i]->myTypeName == aTypeName)
    {
      KC_ASSERT(0);
      KC_ERROR("SYCO_PersistenceDatabaseWriteLump::PersistDynamicMember(): tried to add duplicate dynamic member, "
               "%s(%d)",
               aTypeName, (int)aKey);
      return nullptr;
    }
  }
  SYCO_PersistentDynamicMember* dm = new (std::nothrow) SYCO_PersistentDynamicMember(aTypeName, aKey);
  KC_ASSERT(dm);
  if (!dm)
    return nullptr;
  if (!myDynamicMembers.Add(dm))
  {
    delete dm;
    return nullptr;
  }
  return dm;
}

bool SYCO_PersistenceDatabaseWriteLump::Persist(KF_File& aFile) const
{
  KC_ASSERT(ShouldPersist());
  KC_ASSERT(myKey);
  if (!WriteU32(aFile, myKey) || !WriteU32(aFile, (uint32_t)myMembers.Count()))
    return false;
  for (int i = 0; i < myMembers.Count(); ++i)
    if (!myMembers[i]->Save(aFile))
      return false;
  if (!WriteU32(aFile, (uint32_t)myDynamicMembers.Count()))
    return false;
  for (int i = 0; i < myDynamicMembers.Count(); ++i)
    if (!myDynamicMembers[i]->Persist(aFile))
      return false;
  return true;
}

SYCO_PersistenceDatabaseWrite::SYCO_PersistenceDatabaseWrite(const char* aName) : myName(aName), myLumps(16, 16, true)
{
}

SYCO_PersistenceDatabaseWrite::~SYCO_PersistenceDatabaseWrite()
{
  DeleteAllOf(myLumps);
}

SYCO_PersistenceDatabaseWriteLump* SYCO_PersistenceDatabaseWrite::GetLump(uint32_t aKey)
{
  // The first lump of each key; rebuilt when the lumps changed elsewhere.
  if (myIndexedLumps != myLumps.Count())
  {
    myLumpIndex.clear();
    for (int i = 0; i < myLumps.Count(); ++i)
      myLumpIndex.emplace(myLumps[i]->myKey, i);
    myIndexedLumps = myLumps.Count();
  }
  auto locFound = myLumpIndex.find(aKey);
  if (locFound != myLumpIndex.end())
    return myLumps[locFound->second];
  SYCO_PersistenceDatabaseWriteLump* locLump = new (std::nothrow) SYCO_PersistenceDatabaseWriteLump(aKey);
  if (locLump && !myLumps.Add(locLump))
  {
    delete locLump;
    return nullptr;
  }
  if (locLump)
  {
    myLumpIndex.emplace(aKey, myLumps.Count() - 1);
    myIndexedLumps = myLumps.Count();
  }
  return locLump;
}

bool SYCO_PersistenceDatabaseWrite::ShouldPersist() const
{
  for (int i = 0; i < myLumps.Count(); ++i)
    if (myLumps[i]->ShouldPersist())
      return true;
  return false;
}

bool SYCO_PersistenceDatabaseWrite::Persist(KF_File& aFile) const
{
  KC_ASSERT(ShouldPersist());
  uint32_t locCount = 0;
  for (int i = 0; i < myLumps.Count(); ++i)
    if (myLumps[i]->ShouldPersist())
      ++locCount;
  if (!SYCO_WriteSizedString(aFile, myName) || !WriteU32(aFile, locCount))
    return false;
  for (int i = 0; i < myLumps.Count(); ++i)
    if (myLumps[i]->ShouldPersist() && !myLumps[i]->Persist(aFile))
      return false;
  return true;
}

SYCO_PersistenceDirectoryWrite::SYCO_PersistenceDirectoryWrite() : myDatabases(16, 16, true) {}

SYCO_PersistenceDirectoryWrite::~SYCO_PersistenceDirectoryWrite()
{
  DeleteAllOf(myDatabases);
}

SYCO_PersistenceDatabaseWrite* SYCO_PersistenceDirectoryWrite::CreateDatabase(const char* aName)
{
  for (int i = 0; i < myDatabases.Count(); ++i)
    if (aName && myDatabases[i]->myName == aName)
      return nullptr;
  SYCO_PersistenceDatabaseWrite* locDatabase = new (std::nothrow) SYCO_PersistenceDatabaseWrite(aName);
  if (locDatabase && !myDatabases.Add(locDatabase))
  {
    delete locDatabase;
    return nullptr;
  }
  return locDatabase;
}

bool SYCO_PersistenceDirectoryWrite::Persist(KF_File& aFile) const
{
  uint32_t shouldPersistCount = 0;
  for (int i = 0; i < myDatabases.Count(); ++i)
    if (myDatabases[i]->ShouldPersist())
      ++shouldPersistCount;
  KC_ASSERT(shouldPersistCount);
  if (!WriteU32(aFile, shouldPersistCount))
    return false;
  uint32_t persistedCount = 0;
  for (int i = 0; i < myDatabases.Count(); ++i)
  {
    if (!myDatabases[i]->ShouldPersist())
      continue;
    if (!myDatabases[i]->Persist(aFile))
      return false;
    ++persistedCount;
  }
  KC_ASSERT(persistedCount == shouldPersistCount);
  return true;
}

// ---- Read side -----------------------------------------------------------------------------

// The lists take memory with their first member: most lumps fill one or two
// of the six.
SYCO_PersistenceDatabaseReadLump::SYCO_PersistenceDatabaseReadLump()
  : myDynamicMembers(0, 4, true), myInstanceKey(0), myMemoryMembers(0, 4, true), myStringMembers(0, 4, true),
    myLocStringMembers(0, 4, true), myPointerMembers(0, 4, true), myTimeMembers(0, 4, true)
{
}

namespace
{
  // The records live in the lump's blocks: only their own members (names,
  // strings) are freed one by one.
  template <class R>
  void DestroyAllOf(KC_GrowingArray<R*>& anArray)
  {
    for (int i = anArray.Count() - 1; i >= 0; --i)
      anArray[i]->~R();
    anArray.RemoveAll();
  }

  // What a record and its bytes take in a lump's block, kept to 8 bytes.
  size_t RoundUp(size_t aSize)
  {
    return (aSize + 7) & ~(size_t)7;
  }

  // A lump's first block fits this many bytes per member record (the largest
  // record and a few bytes of data); bytes larger than a block get one of
  // their own.
  const size_t PER_MEMBER_BYTES = 40;
  const size_t MIN_BLOCK_BYTES = 256;
  const size_t MAX_BLOCK_BYTES = 64 * 1024;
}

SYCO_PersistenceDatabaseReadLump::~SYCO_PersistenceDatabaseReadLump()
{
  DeleteAllOf(myDynamicMembers);
  DestroyAllOf(myMemoryMembers);
  DestroyAllOf(myStringMembers);
  DestroyAllOf(myLocStringMembers);
  DestroyAllOf(myPointerMembers);
  DestroyAllOf(myTimeMembers);
  while (myBlocks)
  {
    Block* locNext = myBlocks->myNext;
    delete[] reinterpret_cast<uint8_t*>(myBlocks);
    myBlocks = locNext;
  }
}

void* SYCO_PersistenceDatabaseReadLump::Take(size_t aSize, uint32_t aMembersLeft)
{
  aSize = RoundUp(aSize);
  if (myBlocks && myBlocks->mySize - myBlocks->myUsed >= aSize)
  {
    uint8_t* locTaken = reinterpret_cast<uint8_t*>(myBlocks + 1) + myBlocks->myUsed;
    myBlocks->myUsed += aSize;
    return locTaken;
  }
  size_t locSize = myBlocks ? myBlocks->mySize * 2 : (size_t)aMembersLeft * PER_MEMBER_BYTES;
  locSize = locSize < MIN_BLOCK_BYTES ? MIN_BLOCK_BYTES : locSize > MAX_BLOCK_BYTES ? MAX_BLOCK_BYTES : locSize;
  // Bytes that need most of a block of their own go behind the current
  // block, which stays open for the records after them.
  const bool locAlone = aSize > locSize / 2;
  if (locAlone)
    locSize = aSize;
  uint8_t* locBytes = new (std::nothrow) uint8_t[sizeof(Block) + locSize];
  if (!locBytes)
    return nullptr;
  Block* locBlock = new (locBytes) Block{nullptr, locSize, aSize};
  if (locAlone && myBlocks)
  {
    locBlock->myNext = myBlocks->myNext;
    myBlocks->myNext = locBlock;
  }
  else
  {
    locBlock->myNext = myBlocks;
    myBlocks = locBlock;
  }
  return locBlock + 1;
}

// A new empty record at the end of its kind's list; the list takes room for
// the members still to come with its first record.
template <class R>
R* SYCO_PersistenceDatabaseReadLump::NewRecord(KC_GrowingArray<R*>& anArray, uint32_t aMembersLeft)
{
  void* locPlace = Take(sizeof(R), aMembersLeft);
  if (!locPlace)
    return nullptr;
  R* locRecord = new (locPlace) R();
  if (anArray.Count() == 0)
    anArray.Reserve((int)(aMembersLeft < 1024 ? aMembersLeft : 1024));
  if (!anArray.Add(locRecord))
  {
    locRecord->~R();
    return nullptr;
  }
  return locRecord;
}

SYCO_PersistenceDatabaseReadLump* SYCO_PersistenceDatabaseReadLump::Create(KF_File& aFile)
{
  SYCO_PersistenceDatabaseReadLump* locLump = new (std::nothrow) SYCO_PersistenceDatabaseReadLump();
  if (locLump && !locLump->Init(aFile))
  {
    delete locLump;
    return nullptr;
  }
  return locLump;
}

bool SYCO_PersistenceDatabaseReadLump::Init(KF_File& aFile)
{
  uint32_t locMembers = 0, locDynamic = 0;
  if (!SYCO_ReadU32(aFile, myInstanceKey))
    return Damaged(aFile, "truncated lump");
  if (myInstanceKey == 0)
    return Damaged(aFile, "a lump with key 0");
  // Each member record takes at least 8 bytes (kind and name length).
  if (!SYCO_ReadU32(aFile, locMembers) || locMembers > Remaining(aFile) / 8)
    return Damaged(aFile, "member count past the end");
  for (uint32_t i = 0; i < locMembers; ++i)
  {
    if (!ReadMember(aFile, locMembers - i))
      return false;
  }
  // A dynamic member takes at least 20 bytes.
  if (!SYCO_ReadU32(aFile, locDynamic) || locDynamic > Remaining(aFile) / 20)
    return Damaged(aFile, "dynamic member count past the end");
  for (uint32_t i = 0; i < locDynamic; ++i)
  {
    if (!ReadDynamicMember(aFile))
      return false;
  }
  if (locMembers == 0 && locDynamic == 0)
    return Damaged(aFile, "a lump with neither members nor dynamic members");
  return true;
}

// One member record: its kind, its name and the value of that kind, read
// straight into a record of the lump; aMembersLeft counts this one too.
bool SYCO_PersistenceDatabaseReadLump::ReadMember(KF_File& aFile, uint32_t aMembersLeft)
{
  uint32_t locKind;
  if (!SYCO_ReadU32(aFile, locKind))
    return Damaged(aFile, "truncated member");
  if (locKind > SYCO_MEMBER_TIME)
  {
    KC_ERROR("SYCO_PersistenceDatabaseReadLump::Init(): invalid member type encountered (%d)", (int)locKind);
    return false;
  }
  // The record is listed before its name and value are read, so a partial
  // one goes with the lump.
  auto locNamed = [&](auto* aRecord) {
    if (!aRecord)
      return false;
    if (!SYCO_ReadSizedString(aFile, aRecord->myName))
    {
      Damaged(aFile, "member name past the end");
      return false;
    }
    return true;
  };
  bool r = false;
  switch (locKind)
  {
  case SYCO_MEMBER_LOCSTRING:
  {
    LocStringMember* m = NewRecord(myLocStringMembers, aMembersLeft);
    if (!locNamed(m))
      return false;
    r = SYCO_ReadLocString(aFile, m->myValue);
    break;
  }
  case SYCO_MEMBER_MEMORY:
  {
    MemoryMember* m = NewRecord(myMemoryMembers, aMembersLeft);
    if (!locNamed(m))
      return false;
    uint32_t locSize;
    if (!SYCO_ReadU32(aFile, locSize) || locSize > Remaining(aFile))
      return Damaged(aFile, "memory record past the end");
    if (locSize > 0)
    {
      m->myData = static_cast<uint8_t*>(Take(locSize, aMembersLeft));
      if (!m->myData)
        return false;
    }
    m->mySize = locSize;
    r = ReadExact(aFile, m->myData, locSize);
    break;
  }
  case SYCO_MEMBER_POINTER:
  {
    PointerMember* m = NewRecord(myPointerMembers, aMembersLeft);
    if (!locNamed(m))
      return false;
    r = SYCO_ReadSizedString(aFile, m->myClassName) && SYCO_ReadU32(aFile, m->myKey);
    break;
  }
  case SYCO_MEMBER_STRING:
  {
    StringMember* m = NewRecord(myStringMembers, aMembersLeft);
    if (!locNamed(m))
      return false;
    r = SYCO_ReadSizedString(aFile, m->myValue);
    break;
  }
  case SYCO_MEMBER_TIME:
  {
    TimeMember* m = NewRecord(myTimeMembers, aMembersLeft);
    if (!locNamed(m))
      return false;
    r = SYCO_ReadFloat(aFile, m->myValue);
    break;
  }
  }
  if (!r)
    return Damaged(aFile, "member record past the end");
  return true;
}

// One dynamic member: its type and key, then its parameters, wide
// parameters and pointers, each list with its count first.
bool SYCO_PersistenceDatabaseReadLump::ReadDynamicMember(KF_File& aFile)
{
  KC_String locType;
  uint32_t locKey = 0, locCount = 0;
  if (!SYCO_ReadSizedString(aFile, locType) || !SYCO_ReadU32(aFile, locKey))
    return Damaged(aFile, "truncated dynamic member");
  SYCO_PersistentDynamicMember* dm = new (std::nothrow) SYCO_PersistentDynamicMember(locType, locKey);
  if (!dm || !myDynamicMembers.Add(dm))
  {
    delete dm;
    return false;
  }
  if (!SYCO_ReadU32(aFile, locCount) || locCount > Remaining(aFile) / 8)
    return Damaged(aFile, "parameter count past the end");
  for (uint32_t k = 0; k < locCount; ++k)
  {
    KC_String locName, locValue;
    if (!SYCO_ReadSizedString(aFile, locName) || !SYCO_ReadSizedString(aFile, locValue))
      return Damaged(aFile, "truncated parameter");
    dm->AddParameter(locName, locValue.GetString());
  }
  if (!SYCO_ReadU32(aFile, locCount) || locCount > Remaining(aFile) / 6)
    return Damaged(aFile, "wide parameter count past the end");
  for (uint32_t k = 0; k < locCount; ++k)
  {
    KC_String locName;
    KC_Str<KC_LocChar, 0> locValue;
    if (!SYCO_ReadSizedString(aFile, locName) || !SYCO_ReadLocString(aFile, locValue))
      return Damaged(aFile, "truncated wide parameter");
    dm->AddLocStringParameter(locName, locValue);
  }
  if (!SYCO_ReadU32(aFile, locCount) || locCount > Remaining(aFile) / 12)
    return Damaged(aFile, "pointer count past the end");
  for (uint32_t k = 0; k < locCount; ++k)
  {
    KC_String locName, locClass;
    uint32_t locPointerKey;
    if (!SYCO_ReadSizedString(aFile, locName) || !SYCO_ReadSizedString(aFile, locClass) ||
        !SYCO_ReadU32(aFile, locPointerKey))
      return Damaged(aFile, "truncated pointer");
    dm->AddPointer(locName, locClass, locPointerKey);
  }
  return true;
}

namespace
{
  template <class T>
  const T* FindNamed(const KC_GrowingArray<T*>& anArray, const char* aName)
  {
    for (int i = 0; aName && i < anArray.Count(); ++i)
      if (anArray[i]->myName == aName)
        return anArray[i];
    return nullptr;
  }
}

const SYCO_PersistenceDatabaseReadLump::MemoryMember* SYCO_PersistenceDatabaseReadLump::FindMemoryMember(
  const char* aName) const
{
  return FindNamed(myMemoryMembers, aName);
}

const SYCO_PersistenceDatabaseReadLump::StringMember* SYCO_PersistenceDatabaseReadLump::FindStringMember(
  const char* aName) const
{
  return FindNamed(myStringMembers, aName);
}

const SYCO_PersistenceDatabaseReadLump::LocStringMember* SYCO_PersistenceDatabaseReadLump::FindLocStringMember(
  const char* aName) const
{
  return FindNamed(myLocStringMembers, aName);
}

const SYCO_PersistenceDatabaseReadLump::PointerMember* SYCO_PersistenceDatabaseReadLump::FindPointerMember(
  const char* aName) const
{
  return FindNamed(myPointerMembers, aName);
}

const SYCO_PersistenceDatabaseReadLump::TimeMember* SYCO_PersistenceDatabaseReadLump::FindTimeMember(
  const char* aName) const
{
  return FindNamed(myTimeMembers, aName);
}

SYCO_PersistenceDatabaseRead::SYCO_PersistenceDatabaseRead() : myLumps(16, 16, true) {}

SYCO_PersistenceDatabaseRead::~SYCO_PersistenceDatabaseRead()
{
  DeleteAllOf(myLumps);
}

SYCO_PersistenceDatabaseRead* SYCO_PersistenceDatabaseRead::Create(KF_File& aFile)
{
  SYCO_PersistenceDatabaseRead* locDatabase = new (std::nothrow) SYCO_PersistenceDatabaseRead();
  if (locDatabase && !locDatabase->Init(aFile))
  {
    delete locDatabase;
    return nullptr;
  }
  return locDatabase;
}

bool SYCO_PersistenceDatabaseRead::Init(KF_File& aFile)
{
  uint32_t locCount = 0;
  if (!SYCO_ReadSizedString(aFile, myName))
    return Damaged(aFile, "database name past the end");
  // A lump takes at least 12 bytes.
  if (!SYCO_ReadU32(aFile, locCount) || locCount > Remaining(aFile) / 12)
    return Damaged(aFile, "lump count past the end");
  if (locCount == 0)
    return Damaged(aFile, "a database without lumps");
  // The count is bounded by the bytes left, and so is the room taken.
  myLumps.Reserve((int)locCount);
  for (uint32_t i = 0; i < locCount; ++i)
  {
    SYCO_PersistenceDatabaseReadLump* locLump = SYCO_PersistenceDatabaseReadLump::Create(aFile);
    if (!locLump)
      return false;
    if (!myLumps.Add(locLump))
    {
      delete locLump;
      return false;
    }
  }
  return true;
}

const SYCO_PersistenceDatabaseReadLump* SYCO_PersistenceDatabaseRead::FindLump(uint32_t aKey) const
{
  // The first lump of the key, as a scan in file order finds it.
  if (myIndexedLumps != myLumps.Count())
  {
    myLumpIndex.clear();
    myLumpIndex.reserve((size_t)myLumps.Count());
    for (int i = 0; i < myLumps.Count(); ++i)
      myLumpIndex.emplace(myLumps[i]->myInstanceKey, i);
    myIndexedLumps = myLumps.Count();
  }
  auto locFound = myLumpIndex.find(aKey);
  return locFound == myLumpIndex.end() ? nullptr : myLumps[locFound->second];
}

SYCO_PersistenceDirectoryRead::SYCO_PersistenceDirectoryRead() : myDatabases(16, 16, true) {}

SYCO_PersistenceDirectoryRead::~SYCO_PersistenceDirectoryRead()
{
  DeleteAllOf(myDatabases);
}

SYCO_PersistenceDirectoryRead* SYCO_PersistenceDirectoryRead::Create(KF_File& aFile)
{
  SYCO_PersistenceDirectoryRead* locDirectory = new (std::nothrow) SYCO_PersistenceDirectoryRead();
  if (locDirectory && !locDirectory->Init(aFile))
  {
    delete locDirectory;
    return nullptr;
  }
  return locDirectory;
}

bool SYCO_PersistenceDirectoryRead::Init(KF_File& aFile)
{
  uint32_t locCount = 0;
  // A database block takes at least 8 bytes.
  if (!SYCO_ReadU32(aFile, locCount) || locCount > Remaining(aFile) / 8)
    return Damaged(aFile, "database count past the end");
  for (uint32_t i = 0; i < locCount; ++i)
  {
    SYCO_PersistenceDatabaseRead* locDatabase = SYCO_PersistenceDatabaseRead::Create(aFile);
    if (!locDatabase)
      return false;
    if (!myDatabases.Add(locDatabase))
    {
      delete locDatabase;
      return false;
    }
  }
  return true;
}

const SYCO_PersistenceDatabaseRead* SYCO_PersistenceDirectoryRead::FindDatabase(const char* aName) const
{
  for (int i = 0; aName && i < myDatabases.Count(); ++i)
    if (myDatabases[i]->myName == aName)
      return myDatabases[i];
  return nullptr;
}
