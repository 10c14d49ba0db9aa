/*
 * Writes and reads the little-endian persistence stream: databases hold lumps, and a lump holds
 * one object's member records and dynamic members. On the write side the structures are filled
 * first, and Persist then writes them from the top down, with a count ahead of each list. On the
 * read side the rest of the file is copied into a block of the directory, and
 * SYCO_PersistenceStreamParser checks each record there once. Later lookups decode those same
 * bytes without bounds checks, so they depend on that pass having succeeded. Lumps, their texts
 * and their values point into the directory's blocks and must not outlive it.
 */
#include "syco_persistencestream.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kf_file.h"
#include "syco_persistentmember.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <type_traits>
#include <vector>

namespace
{
  // Gives 0 instead of a huge wrapped number when the position lies behind the end.
  uint32_t Remaining(const KF_File& aFile)
  {
    return aFile.GetSize() > aFile.GetPos() ? aFile.GetSize() - aFile.GetPos() : 0;
  }

  // Reads exactly aCount bytes; false when fewer are left.
  bool ReadExact(KF_File& aFile, void* aBuffer, uint32_t aCount)
  {
    if (aCount == 0)
      return true;
    // Tested before reading, so a failed read leaves the file position where it was.
    if (Remaining(aFile) < aCount)
      return false;
    return aFile.Read(aBuffer, aCount);
  }

  bool ReadU16(KF_File& aFile, uint16_t& anOut)
  {
    uint8_t b[2];
    if (!ReadExact(aFile, b, 2))
      return false;
    // Low byte first, whatever the host's byte order: the bytes 34 12 (hex) give 0x1234. anOut is
    // left alone when the read fails.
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

  template <class T>
  void DeleteAllOf(KC_GrowingArray<T*>& anArray)
  {
    anArray.DeleteAll();
  }
}

// ---- String encodings ---------------------------------------------------------------

bool SYCO_WriteSizedString(KF_File& aFile, const char* aText)
{
  // A null text is written like an empty one, as four zero bytes. No terminator is stored; the
  // count alone marks the end.
  const uint32_t n = aText ? (uint32_t)strlen(aText) : 0;
  return WriteU32(aFile, n) && (n == 0 || aFile.Write(aText, n));
}

bool SYCO_WriteLocString(KF_File& aFile, const KC_LocChar* aText, const char* aWhat)
{
  const size_t locLength = aText ? (size_t)KC_Strlen(aText) : 0;
  size_t n = locLength;
  if (n > SYCO_MAX_SHORT_STRING)
  {
    // The count field has 16 bits, so a longer text is cut instead of failing the save. If the
    // last unit kept were 0xD83D, the first half of a pair, one unit less is written.
    n = SYCO_MAX_SHORT_STRING;
    // A high surrogate last would leave its pair half-written.
    if (aText[n - 1] >= 0xD800 && aText[n - 1] <= 0xDBFF)
      --n;
    KC_ERROR("SYCO_WriteLocString(): '%s' holds %u characters, only the first %u are saved",
             aWhat ? aWhat : "", (unsigned)locLength, (unsigned)n);
  }
  if (!WriteU16(aFile, (uint16_t)n))
    return false;
  // Counted in 16-bit units and written one by one, low byte first, as SYCO_ReadLocString expects.
  for (size_t i = 0; i < n; ++i)
    if (!WriteU16(aFile, (uint16_t)aText[i]))
      return false;
  return true;
}

// A text over the limit is cut and logged, yet the result is still true: the stream stays well
// formed with the shortened text.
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
  // Each byte is widened before it is shifted; as a plain int, a top byte of 0x80 or more would
  // overflow when shifted by 24.
  anOut = (uint32_t)b[0] | ((uint32_t)b[1] << 8) | ((uint32_t)b[2] << 16) | ((uint32_t)b[3] << 24);
  return true;
}

bool SYCO_ReadFloat(KF_File& aFile, float& anOut)
{
  uint32_t locBits;
  if (!SYCO_ReadU32(aFile, locBits))
    return false;
  // The stream holds the float's bit pattern; memcpy carries it over unchanged, where a cast would
  // convert the number.
  memcpy(&anOut, &locBits, sizeof(anOut));
  return true;
}

bool SYCO_ReadSizedString(KF_File& aFile, KC_String& anOut)
{
  uint32_t n;
  // The length is compared with the bytes left before anything is reserved, so a damaged count
  // such as 0xFFFFFFFF cannot ask for a huge buffer.
  if (!SYCO_ReadU32(aFile, n) || n > Remaining(aFile))
    return false;
  anOut.Clear();
  if (n == 0)
    return true;
  anOut.ClearAndReserve((int)n);
  if (!ReadExact(aFile, const_cast<char*>(anOut.GetString()), n))
    return false;
  // The text ends at the first zero among its bytes, but the file has moved past all n of them, so
  // the next field is still read from its right place.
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
  // n counts characters of two bytes. It is widened before doubling, so the largest count, 65535,
  // gives 131070 and does not wrap.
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
  // The terminator goes behind the n characters, so the buffer must have room for n + 1.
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

// Only the pointer is kept. The member, and so the object it belongs to, must live until Persist
// has written it.
bool SYCO_PersistenceDatabaseWriteLump::AddMember(SYCO_PersistentMember* aMember)
{
  return aMember && myMembers.Add(aMember);
}

// Type name and key together identify a dynamic member, and a second one of the same pair is
// refused with null. The returned object belongs to the lump; the caller fills it but must not
// delete it.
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
  // ReadLump treats a key of 0 as damage, so a lump written with it would make the whole stream
  // unreadable.
  KC_ASSERT(myKey);
  if (!WriteU32(aFile, myKey) || !WriteU32(aFile, (uint32_t)myMembers.Count()))
    return false;
  for (int i = 0; i < myMembers.Count(); ++i)
    if (!myMembers[i]->Save(aFile))
      return false;
  // This count is written even when it is 0, because the reader expects it behind every lump's
  // members.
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

// Finds the lump of a key or creates an empty one, so several calls with one key gather into the
// same lump. Null means that no memory was left.
SYCO_PersistenceDatabaseWriteLump* SYCO_PersistenceDatabaseWrite::GetLump(uint32_t aKey)
{
  // The first lump of each key; rebuilt when the lumps changed elsewhere.
  if (myIndexedLumps != myLumps.Count())
  {
    myLumpIndex.clear();
    // emplace keeps an entry that is already there, which is what makes the first lump of a key
    // win.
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
    // The new lump is last, so its position is the count less one. Updating the count along with
    // the index spares a rebuild on the next call.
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
  // The number of lumps stands before them in the stream, so it is counted first. It must use the
  // same test as the loop below, or the reader would look for too many or too few lumps.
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

// Returns null for a name already in the directory as well as for lack of memory; callers cannot
// tell the two apart. The directory owns the result.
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
  // Databases with nothing to store are left out of the count and of the stream, since the reader
  // takes a database without lumps for damage.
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

namespace
{
  // Limits for the blocks that Take picks by itself; a single request larger than the upper limit
  // still gets a block of its own size.
  const size_t MIN_BLOCK_BYTES = 64 * 1024;
  const size_t MAX_BLOCK_BYTES = 64 * 1024 * 1024;

  // Equal for equal names; two names with the same value are taken as the
  // same (which only costs a search).
  uint64_t NameKey(const char* aName, uint32_t aLength)
  {
    // Mixes the first 8 bytes, the last 8 bytes and the length. For a name of 20 bytes, bytes 8 to
    // 11 do not count, so two names that differ only there share a value.
    uint64_t a = 0, b = 0;
    if (aLength >= 8)
    {
      memcpy(&a, aName, 8);
      memcpy(&b, aName + aLength - 8, 8);
    }
    else
      memcpy(&a, aName, aLength);
    return (a * 0x9E3779B97F4A7C15ull) ^ ((b ^ aLength) * 0xC2B2AE3D27D4EB4Full);
  }

  // May reorder someKeys, so callers must not rely on their order afterwards.
  bool AllDistinct(uint64_t* someKeys, size_t aCount)
  {
    // Up to 16 keys need at most 120 comparisons in pairs, without sorting; longer lists are
    // sorted so that equal keys become neighbours.
    if (aCount <= 16)
    {
      for (size_t i = 1; i < aCount; ++i)
        for (size_t j = 0; j < i; ++j)
          if (someKeys[i] == someKeys[j])
            return false;
      return true;
    }
    std::sort(someKeys, someKeys + aCount);
    return std::adjacent_find(someKeys, someKeys + aCount) == someKeys + aCount;
  }
}

namespace
{
  uint32_t StoredU32(const uint8_t* p)
  {
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
  }

  // One checked member record of the stream's copy: its kind, its name's
  // bytes (the name is what comes before the first zero among them), its
  // value and the record after it.
  struct StoredRecord
  {
    uint32_t myKind;
    uint32_t myNameBytes;
    uint8_t* myName;
    uint8_t* myValue;
    uint8_t* myNext;
  };

  // Works out where a record's parts lie without any bounds check, so it may only be given records
  // that CheckMember has passed. A memory record with a 2-byte name and 4 bytes of content has its
  // name at 8, its value at 10 and the next record at 10 + 4 + 4 = 18.
  __attribute__((always_inline)) inline StoredRecord Decode(uint8_t* aRecord)
  {
    StoredRecord r;
    r.myKind = StoredU32(aRecord);
    r.myNameBytes = StoredU32(aRecord + 4);
    r.myName = aRecord + 8;
    r.myValue = r.myName + r.myNameBytes;
    // Memory records first: most members are.
    if (r.myKind == SYCO_MEMBER_MEMORY)
    {
      r.myNext = r.myValue + 4 + StoredU32(r.myValue);
      return r;
    }
    switch (r.myKind)
    {
    // Each kind has its own length rule, and it must agree with CheckMember, or the walk would
    // land in the middle of a record. A pointer with a 5-byte class name takes 4 + 5 + 4 = 13
    // bytes of value; a kind not listed takes 4.
    case SYCO_MEMBER_LOCSTRING: r.myNext = r.myValue + 2 + 2 * (uint32_t)(r.myValue[0] | (r.myValue[1] << 8)); break;
    case SYCO_MEMBER_MEMORY: r.myNext = r.myValue + 4 + StoredU32(r.myValue); break;
    case SYCO_MEMBER_POINTER: r.myNext = r.myValue + 4 + StoredU32(r.myValue) + 4; break;
    case SYCO_MEMBER_STRING: r.myNext = r.myValue + 4 + StoredU32(r.myValue); break;
    default: r.myNext = r.myValue + 4; break;
    }
    return r;
  }

  // Gives aCount when there is no zero, so it never reads behind the bytes it was handed.
  uint32_t TextLength(const uint8_t* someBytes, uint32_t aCount)
  {
    uint32_t n = 0;
    while (n < aCount && someBytes[n] != 0)
      ++n;
    return n;
  }

  // Whether bytes 8 to aCount of a and b are equal, aCount over 8 (their
  // first 8 bytes already compared).
  inline bool TailIs(const void* a, const void* b, uint32_t aCount)
  {
    if (aCount > 16)
      return memcmp(static_cast<const uint8_t*>(a) + 8, static_cast<const uint8_t*>(b) + 8, aCount - 8) == 0;
    // For 9 to 16 bytes the last 8 are compared in one step, overlapping the first 8: with 11
    // bytes this covers bytes 3 to 10, and bytes 0 to 7 are already known to be equal.
    uint64_t x, y;
    memcpy(&x, static_cast<const uint8_t*>(a) + aCount - 8, 8);
    memcpy(&y, static_cast<const uint8_t*>(b) + aCount - 8, 8);
    return x == y;
  }

  // Whether the stored name is aName.
  bool NameIs(const StoredRecord& aRecord, const char* aName)
  {
    const uint8_t* locName = aRecord.myName;
    for (uint32_t i = 0;; ++i)
    {
      // Where the stored name ends, aName must end too. If aName is the shorter one, its
      // terminator differs from the stored byte and the loop stops there, so it is not read past
      // its end.
      if (i == aRecord.myNameBytes || locName[i] == 0)
        return aName[i] == 0;
      if ((uint8_t)aName[i] != locName[i])
        return false;
    }
  }

  // Equal for records of one kind and name. The stream's copy has 8 bytes
  // behind its end, so that 8 bytes can be read at any name.
  uint64_t RecordKey(uint32_t aKind, const uint8_t* aName, uint32_t aBytes)
  {
    uint64_t a, b = 0;
    memcpy(&a, aName, 8);
    // The name's length: its bytes up to the first zero.
    const uint64_t locZeros = (a - 0x0101010101010101ull) & ~a & 0x8080808080808080ull;
    // locZeros has the top bit set in the lowest zero byte of the name, and the trailing zero bits
    // divided by 8 give that byte's index. For "hp" followed by a zero, the lowest set bit is 23,
    // and 23 / 8 = 2.
    const uint32_t locFirstZero = locZeros ? (uint32_t)__builtin_ctzll(locZeros) / 8 : 8;
    uint32_t n = aBytes < locFirstZero ? aBytes : locFirstZero;
    if (n == 8 && aBytes > 8)
      n = 8 + TextLength(aName + 8, aBytes - 8);
    // Clears the bytes behind a short name, which may belong to the record's value: for n = 3 the
    // mask is 0xFFFFFF. n = 0 is handled apart because shifting a 64-bit value by 64 is undefined.
    if (n < 8)
      a &= n ? ~0ull >> (64 - 8 * n) : 0;
    else
      memcpy(&b, aName + n - 8, 8);
    // The kind is mixed in so that a memory member and a string member of one name count as
    // different records.
    return (a * 0x9E3779B97F4A7C15ull) ^ ((b ^ n) * 0xC2B2AE3D27D4EB4Full) ^
           ((uint64_t)(aKind + 1) * 0xD6E8FEB86659FD93ull);
  }
}

// One pass over the stream's bytes into a directory. Every read checks the
// bytes left first and moves nothing when it fails, and every count is
// checked as the records it promises would need; a damage is logged once,
// naming the byte where reading stopped. Member records are checked and
// left in place.
class SYCO_PersistenceStreamParser
{
public:
  using Lump = SYCO_PersistenceDatabaseReadLump;

  SYCO_PersistenceStreamParser(KF_File& aFile, SYCO_PersistenceDirectoryRead& aDirectory)
    : myFile(aFile), myDirectory(aDirectory)
  {
    myBase = aFile.GetPos();
    const uint32_t locSize = aFile.GetSize() > myBase ? aFile.GetSize() - myBase : 0;
    const uint32_t locFlags = aFile.GetFlags();
    // The rest of the file, copied once into the directory's first block,
    // with room for the lumps behind it.
    myDirectory.myNextBlockSize = (size_t)locSize + locSize / 2 + 4096;
    // The 8 extra bytes let the name comparisons load 8 bytes at once, even for a short name at
    // the very end. A stream of 100000 bytes asks for a first block of 100000 + 50000 + 4096 =
    // 154096 bytes.
    myData = static_cast<uint8_t*>(myDirectory.Take((size_t)locSize + 8, 8));
    uint32_t locRead = 0;
    if (myData)
      memset(myData + locSize, 0, 8);
    if (myData && locSize > 0)
    {
      // A file already held in memory for reading is copied from its buffer, which does not move
      // the file's position; Init sets it after the parse.
      if (aFile.GetBuffer() && (locFlags & KF_File::OPEN_READ) &&
          !(locFlags & (KF_File::OPEN_STREAMING | KF_File::SPLIT_DDS_ENTRY)))
      {
        memcpy(myData, aFile.GetBuffer() + myBase, locSize);
        locRead = locSize;
      }
      else
      {
        // A file read in pieces: the file is put back where reading
        // stopped once it is done.
        locRead = locSize;
        // locRead goes in as the number of bytes wanted and comes back as the number read. After a
        // failure it is 0, so the first count read reports the damage.
        if (!aFile.ReadUpTo(myData, &locRead))
          locRead = 0;
      }
    }
    // Without a block all three pointers are null and no bytes remain, so the parse fails at its
    // first read without touching memory.
    myCur = myData;
    myEnd = myData ? myData + locRead : myData;
  }

  // Turns the place in the copy back into a place in the file, for the damage messages and for the
  // final seek.
  uint32_t GetFilePos() const { return myBase + (uint32_t)(myCur - myData); }

  // Checks the count against the smallest size of a block before the loop: with 100 bytes left, 12
  // databases are possible and a count of 13 is refused at once.
  bool ReadDirectory()
  {
    uint32_t locCount = 0;
    // A database block takes at least 8 bytes.
    if (!U32(locCount) || locCount > Remaining() / 8)
      return Damaged("database count past the end");
    for (uint32_t i = 0; i < locCount; ++i)
      if (!ReadDatabase())
        return false;
    return true;
  }

private:
  uint32_t Remaining() const { return (uint32_t)(myEnd - myCur); }

  bool U32(uint32_t& anOut)
  {
    if (Remaining() < 4)
      return false;
    anOut = StoredU32(myCur);
    myCur += 4;
    return true;
  }

  // u32 byte count, then the bytes; false (after the count) when they pass
  // the end.
  bool SkipText()
  {
    uint32_t n;
    // Compares lengths and not pointers, so a damaged count cannot push myCur past myEnd.
    if (!U32(n) || n > Remaining())
      return false;
    myCur += n;
    return true;
  }

  // The same, into a text of its own: what comes before the first zero.
  bool ReadText(Lump::Text& anOut)
  {
    // Where the bytes will start once the count is read. The address is used only after SkipText
    // has shown that they are all there.
    uint8_t* locBytes = myCur + 4;
    if (!SkipText())
      return false;
    const uint32_t locLength = TextLength(locBytes, (uint32_t)(myCur - locBytes));
    if (locLength == 0)
    {
      anOut = Lump::Text();
      return true;
    }
    // Copied because the stored bytes carry no terminator; the copy lives in the directory's
    // blocks and is never freed on its own.
    char* locText = static_cast<char*>(myDirectory.Take(locLength + 1, 1));
    if (!locText)
      return false;
    memcpy(locText, locBytes, locLength);
    locText[locLength] = 0;
    anOut = Lump::Text(locText, locLength);
    return true;
  }

  // u16 count of 16-bit characters, then them.
  bool SkipLocText()
  {
    if (Remaining() < 2)
      return false;
    const uint32_t n = (uint32_t)myCur[0] | ((uint32_t)myCur[1] << 8);
    myCur += 2;
    if (n * 2 > Remaining())
      return false;
    myCur += 2 * n;
    return true;
  }

  bool ReadLocText(SYCO_ReadText<KC_LocChar>& anOut)
  {
    // Points behind the 2-byte count; SkipLocText must succeed before it is read. The distance it
    // moved, halved, is the number of characters.
    uint8_t* locUnits = myCur + 2;
    if (!SkipLocText())
      return false;
    anOut = SYCO_PersistenceDatabaseReadLump::CopyLocText(myDirectory, locUnits, (uint32_t)(myCur - locUnits) / 2);
    return true;
  }

  // Returns false in every case, so that a reader can log and fail in one statement.
  bool Damaged(const char* aWhat)
  {
    KC_ERROR("SYCO_PersistenceDirectoryRead::Init(): damaged persistence stream in '%s' at byte %u: %s",
             myFile.GetFileName().GetString(), GetFilePos(), aWhat);
    return false;
  }

  bool ReadDatabase()
  {
    SYCO_PersistenceDatabaseRead* locDatabase = new (std::nothrow) SYCO_PersistenceDatabaseRead();
    if (!locDatabase)
      return false;
    // The directory owns the database only once it has been added. Until then a failure deletes it
    // here, and its destructor also releases the dynamic members read so far.
    if (!ReadDatabase(*locDatabase) || !myDirectory.myDatabases.Add(locDatabase))
    {
      delete locDatabase;
      return false;
    }
    return true;
  }

  bool ReadDatabase(SYCO_PersistenceDatabaseRead& aDatabase)
  {
    Lump::Text locName;
    uint32_t locCount = 0;
    if (!ReadText(locName))
      return Damaged("database name past the end");
    aDatabase.myName = locName.GetString();
    // A lump takes at least 12 bytes.
    if (!U32(locCount) || locCount > Remaining() / 12)
      return Damaged("lump count past the end");
    if (locCount == 0)
      return Damaged("a database without lumps");
    // The count is bounded by the bytes left, and so is the room taken.
    aDatabase.myLumps.Reserve((int)locCount);
    for (uint32_t i = 0; i < locCount; ++i)
      if (!ReadLump(aDatabase))
        return false;
    return true;
  }

  // Checks one lump's records where they lie, finds out whether their kinds and names are all
  // distinct, and creates a lump that points at them. Records are not turned into lists here;
  // FillListsOnce does that when a caller needs them.
  bool ReadLump(SYCO_PersistenceDatabaseRead& aDatabase)
  {
    uint32_t locKey = 0, locMembers = 0, locDynamic = 0;
    if (!U32(locKey))
      return Damaged("truncated lump");
    if (locKey == 0)
      return Damaged("a lump with key 0");
    // Each member record takes at least 8 bytes (kind and name length).
    if (!U32(locMembers) || locMembers > Remaining() / 8)
      return Damaged("member count past the end");
    uint8_t* locRecords = myCur;
    // Lumps of one class mostly hold the same kinds and names in the same
    // order as the lump before: then their names are as distinct as its.
    const uint8_t* locPrevious = myPreviousCount == locMembers ? myPreviousRecords : nullptr;
    for (uint32_t i = 0; i < locMembers; ++i)
    {
      uint8_t* locRecord = myCur;
      if (!CheckMember())
        return false;
      // Steps through the previous lump's records in parallel. The first difference makes the
      // pointer null, and it stays null for the rest of this lump.
      if (locPrevious)
        locPrevious = SameKindAndName(locRecord, locPrevious);
    }
    uint8_t locDistinct = 1;
    if (locMembers > 0)
    {
      // All records matched the previous lump's in kind and name, so its answer holds here too and
      // no key has to be computed.
      if (locPrevious)
        locDistinct = myPreviousDistinct;
      else
      {
        myKeys.clear();
        uint8_t* p = locRecords;
        for (uint32_t i = 0; i < locMembers; ++i)
        {
          const StoredRecord r = Decode(p);
          myKeys.push_back(RecordKey(r.myKind, r.myName, r.myNameBytes));
          p = r.myNext;
        }
        // 1 stands for distinct and 2 for a possible repeat. Two different names with the same key
        // also give 2, which costs searches later but never yields a wrong member.
        locDistinct = AllDistinct(myKeys.data(), myKeys.size()) ? 1 : 2;
      }
      // Remembered across databases as well. A lump without member records leaves the older one in
      // place for the next comparison.
      myPreviousRecords = locRecords;
      myPreviousCount = locMembers;
      myPreviousDistinct = locDistinct;
    }
    void* locPlace = myDirectory.Take(sizeof(Lump), alignof(Lump));
    if (!locPlace)
      return false;
    // Built inside the directory's block, so it is never deleted like an ordinary object; the
    // block's release takes its memory with it.
    Lump* locLump = new (locPlace) Lump(locKey, myDirectory, locMembers ? locRecords : nullptr, locMembers);
    locLump->myStoredDistinct = locDistinct;
    if (!aDatabase.myLumps.Add(locLump))
      return false;
    // Counts the lumps at the start of the database whose keys strictly rise. Keys 5, 9, 9, 12
    // give 2: the second 9 does not rise, and after it the count no longer matches the position,
    // so 12 is not counted either. The first lump is counted whatever key the database before
    // ended with.
    if (aDatabase.myRisingLumps == aDatabase.myLumps.Count() - 1 &&
        (aDatabase.myRisingLumps == 0 || locKey > myPreviousKey))
      ++aDatabase.myRisingLumps;
    myPreviousKey = locKey;
    // A dynamic member takes at least 20 bytes.
    if (!U32(locDynamic) || locDynamic > Remaining() / 20)
      return Damaged("dynamic member count past the end");
    for (uint32_t i = 0; i < locDynamic; ++i)
      if (!ReadDynamicMember(aDatabase, *locLump))
        return false;
    if (locMembers == 0 && locDynamic == 0)
      return Damaged("a lump with neither members nor dynamic members");
    return true;
  }

  // One member record: its kind, its name and the value of that kind.
  bool CheckMember()
  {
    // A whole memory record in the bytes left, the common case, in one
    // step; anything else (or a damage) goes the checked way below.
    const uint64_t locLeft = Remaining();
    // Needs at least 12 bytes: kind, name length and value size, 4 each.
    if (locLeft >= 12 && StoredU32(myCur) == SYCO_MEMBER_MEMORY)
    {
      // The sums are 64 bits wide, so lengths close to 4 GB cannot wrap round and pass the test.
      const uint64_t locName = StoredU32(myCur + 4);
      if (12 + locName <= locLeft)
      {
        // The value size lies behind the name, and the test above made sure that its 4 bytes are
        // in the stream.
        const uint64_t locRecord = 12 + locName + StoredU32(myCur + 8 + locName);
        if (locRecord <= locLeft)
        {
          myCur += locRecord;
          return true;
        }
      }
    }
    uint32_t locKind;
    if (!U32(locKind))
      return Damaged("truncated member");
    // The kind is later used as an index into arrays of SYCO_MEMBER_TIME + 1 entries, so a larger
    // one must not get past this point.
    if (locKind > SYCO_MEMBER_TIME)
    {
      KC_ERROR("SYCO_PersistenceDatabaseReadLump::Init(): invalid member type encountered (%d)", (int)locKind);
      return false;
    }
    if (!SkipText())
      return Damaged("member name past the end");
    uint32_t locValue;
    switch (locKind)
    {
    case SYCO_MEMBER_LOCSTRING:
      if (!SkipLocText())
        return Damaged("member record past the end");
      return true;
    case SYCO_MEMBER_MEMORY:
      // A memory record that fits was accepted above. One that arrives here is cut short, and
      // these steps only find the byte at which to report it.
      if (!U32(locValue) || locValue > Remaining())
        return Damaged("memory record past the end");
      myCur += locValue;
      return true;
    case SYCO_MEMBER_POINTER:
      // The class name of the target comes first, then its 4-byte key.
      if (!SkipText() || !U32(locValue))
        return Damaged("member record past the end");
      return true;
    case SYCO_MEMBER_STRING:
      if (!SkipText())
        return Damaged("member record past the end");
      return true;
    default:
      if (!U32(locValue))
        return Damaged("member record past the end");
      return true;
    }
  }

  // The record after aPrevious when the checked record aRecord has the
  // same kind and name bytes as the checked record aPrevious, else null.
  // Both lie in the stream's copy, which has 8 bytes behind its end.
  static const uint8_t* SameKindAndName(const uint8_t* aRecord, const uint8_t* aPrevious)
  {
    // The first 8 bytes hold the kind and the name's length, so one comparison settles both before
    // any name is looked at.
    uint64_t a, b;
    memcpy(&a, aRecord, 8);
    memcpy(&b, aPrevious, 8);
    if (a != b)
      return nullptr;
    const uint32_t n = StoredU32(aRecord + 4);
    memcpy(&a, aRecord + 8, 8);
    memcpy(&b, aPrevious + 8, 8);
    if (n <= 8)
    {
      // Keeps only the name's own bytes; what follows them belongs to the value and may differ
      // between objects.
      const uint64_t locMask = n ? ~0ull >> (64 - 8 * n) : 0;
      if ((a ^ b) & locMask)
        return nullptr;
    }
    else if (a != b || !TailIs(aRecord + 8, aPrevious + 8, n))
      return nullptr;
    // Decode takes a writable pointer but writes nothing, so the cast does not change the record.
    return Decode(const_cast<uint8_t*>(aPrevious)).myNext;
  }

  // One dynamic member: its type and key, then its parameters, wide
  // parameters and pointers, each list with its count first.
  bool ReadDynamicMember(SYCO_PersistenceDatabaseRead& aDatabase, Lump& aLump)
  {
    Lump::Text locType;
    uint32_t locKey = 0, locCount = 0;
    if (!ReadText(locType) || !U32(locKey))
      return Damaged("truncated dynamic member");
    // The lump owns memory from its first dynamic member on.
    if (aLump.myDynamicMembers.Count() == 0 && !aDatabase.myOwningLumps.Add(&aLump))
      return false;
    // Given to the lump before its lists are read: if one of them turns out damaged, the lump
    // still owns the member and deletes it.
    SYCO_PersistentDynamicMember* dm = new (std::nothrow) SYCO_PersistentDynamicMember(locType, locKey);
    if (!dm || !aLump.myDynamicMembers.Add(dm))
    {
      delete dm;
      return false;
    }
    // A parameter takes at least 8 bytes, the lengths of two texts that may both be empty.
    if (!U32(locCount) || locCount > Remaining() / 8)
      return Damaged("parameter count past the end");
    for (uint32_t k = 0; k < locCount; ++k)
    {
      Lump::Text locName, locValue;
      if (!ReadText(locName) || !ReadText(locValue))
        return Damaged("truncated parameter");
      dm->AddParameter(locName.GetString(), locValue.GetString());
    }
    // At least 6 bytes each here: a 4-byte name length and a 2-byte character count.
    if (!U32(locCount) || locCount > Remaining() / 6)
      return Damaged("wide parameter count past the end");
    for (uint32_t k = 0; k < locCount; ++k)
    {
      Lump::Text locName;
      SYCO_ReadText<KC_LocChar> locValue;
      if (!ReadText(locName) || !ReadLocText(locValue))
        return Damaged("truncated wide parameter");
      dm->AddLocStringParameter(locName.GetString(), locValue.GetString());
    }
    // At least 12 bytes each: two text lengths and the key.
    if (!U32(locCount) || locCount > Remaining() / 12)
      return Damaged("pointer count past the end");
    for (uint32_t k = 0; k < locCount; ++k)
    {
      Lump::Text locName, locClass;
      uint32_t locPointerKey;
      if (!ReadText(locName) || !ReadText(locClass) || !U32(locPointerKey))
        return Damaged("truncated pointer");
      dm->AddPointer(locName.GetString(), locClass.GetString(), locPointerKey);
    }
    return true;
  }

  KF_File& myFile;
  SYCO_PersistenceDirectoryRead& myDirectory;
  // The file position at which the copied bytes start.
  uint32_t myBase = 0;
  uint8_t* myData = nullptr;
  // The next byte to read; it stays between myData and myEnd.
  uint8_t* myCur = nullptr;
  uint8_t* myEnd = nullptr;
  // The keys of the kinds and names of the lump being read.
  std::vector<uint64_t> myKeys;
  // The records of the last lump read with member records, how many, and
  // whether their kinds and names are distinct (1 yes, 2 no).
  const uint8_t* myPreviousRecords = nullptr;
  uint32_t myPreviousCount = 0;
  uint8_t myPreviousDistinct = 1;
  // The key of the lump read last.
  uint32_t myPreviousKey = 0;
};

SYCO_ReadText<KC_LocChar> SYCO_PersistenceDatabaseReadLump::CopyLocText(SYCO_PersistenceDirectoryRead& aDirectory,
                                                                      const uint8_t* someUnits, uint32_t aCount)
{
  // One unit more than stored, for the terminator. Without memory for it the result is an empty
  // text.
  KC_LocChar* locText =
    static_cast<KC_LocChar*>(aDirectory.Take((aCount + 1) * sizeof(KC_LocChar), alignof(KC_LocChar)));
  if (!locText)
    return SYCO_ReadText<KC_LocChar>();
  // Starts as the full count and drops to the place of the first zero: the units 'a', 0, 'b' give
  // a length of 1, although all three are copied.
  uint32_t locLength = aCount;
  for (uint32_t i = 0; i < aCount; ++i)
  {
    locText[i] = (KC_LocChar)(someUnits[2 * i] | (someUnits[2 * i + 1] << 8));
    if (locText[i] == 0 && locLength == aCount)
      locLength = i;
  }
  locText[aCount] = 0;
  return SYCO_ReadText<KC_LocChar>(locText, locLength);
}

// Finds a member's value for a lump whose members are asked for in saved order: the expected
// record is tried first, and anything else falls back to the search by name. The result points at
// the stored value, which for a memory member is its size followed by its bytes.
const uint8_t* SYCO_PersistenceDatabaseReadLump::FindStoredValue(uint32_t aKind,
                                                                 const SYCO_PersistentMember& aMember) const
{
  // The shortcut is allowed only with distinct records. With a repeated name the expected record
  // could be a later one, while the search returns the first.
  if (myStoredDistinct == 1 && myStoredNextIndex < myStoredCount)
  {
    const StoredRecord r = Decode(const_cast<uint8_t*>(myStoredNext));
    const uint32_t n = aMember.myNameLength;
    if (r.myKind == aKind && r.myNameBytes == n)
    {
      // Bytes equal to the name's hold no zero: the stored name is the
      // member's (the stream's copy has 8 bytes behind its end).
      uint64_t locHead;
      memcpy(&locHead, r.myName, 8);
      if (n < 8)
        locHead &= n ? ~0ull >> (64 - 8 * n) : 0;
      // myNameHead is compared with the first 8 stored bytes, filled up with zeros for a short
      // name, so it has to be built in the same way. Only names longer than 8 bytes need their
      // tail compared.
      if (locHead == aMember.myNameHead && (n <= 8 || TailIs(r.myName, aMember.myName.GetString(), n)))
      {
        // Moves on to the following record, so reading all members in saved order takes one
        // comparison each.
        myStoredNext = r.myNext;
        ++myStoredNextIndex;
        return r.myValue;
      }
    }
  }
  return FindStoredValue(aKind, aMember.myName);
}

const uint8_t* SYCO_PersistenceDatabaseReadLump::FindStoredValue(uint32_t aKind, const char* aName) const
{
  if (!aName || myStoredCount == 0)
    return nullptr;
  if (myStoredDistinct == 1 && myStoredNextIndex < myStoredCount)
  {
    const StoredRecord r = Decode(const_cast<uint8_t*>(myStoredNext));
    // A stored name of as many bytes as aName's characters, all equal,
    // holds no zero: it is aName.
    if (r.myKind == aKind && r.myNameBytes == (uint32_t)strlen(aName) && memcmp(r.myName, aName, r.myNameBytes) == 0)
    {
      myStoredNext = r.myNext;
      ++myStoredNextIndex;
      return r.myValue;
    }
  }
  // Starts from the first record whatever was read last, so a repeated name gives its first
  // record.
  uint8_t* p = myStored;
  for (uint32_t i = 0; i < myStoredCount; ++i)
  {
    const StoredRecord r = Decode(p);
    if (r.myKind == aKind && NameIs(r, aName))
    {
      // The shortcut resumes behind the record found, so one member read out of order costs one
      // search and not one for each member after it. A search that finds nothing leaves the place
      // as it was.
      myStoredNext = r.myNext;
      myStoredNextIndex = i + 1;
      return r.myValue;
    }
    p = r.myNext;
  }
  return nullptr;
}

namespace
{
  template <class R>
  bool MakeList(SYCO_PersistenceDirectoryRead& aDirectory, uint32_t aCount, R*& anOut)
  {
    static_assert(std::is_trivially_copyable_v<R>, "records live in raw blocks");
    // A count of 0 succeeds with a null list; false means only that no memory was left.
    anOut = nullptr;
    if (aCount == 0)
      return true;
    anOut = static_cast<R*>(aDirectory.Take(aCount * sizeof(R), alignof(R)));
    return anOut != nullptr;
  }
}

// Turns the stored records into one typed list for each kind. It walks them twice, first to count
// each kind and then to fill arrays of exactly that size.
void SYCO_PersistenceDatabaseReadLump::FillListsOnce() const
{
  SYCO_PersistenceDatabaseReadLump& l = const_cast<SYCO_PersistenceDatabaseReadLump&>(*this);
  // Set before any work, so if memory runs out the lists stay empty and the attempt is not
  // repeated.
  l.myListsFilled = true;
  if (myStoredCount == 0)
    return;
  uint32_t locCounts[SYCO_MEMBER_TIME + 1] = {};
  uint8_t* p = myStored;
  for (uint32_t i = 0; i < myStoredCount; ++i)
  {
    const StoredRecord r = Decode(p);
    ++locCounts[r.myKind];
    p = r.myNext;
  }
  MemoryMember* locMemory;
  StringMember* locStrings;
  LocStringMember* locLocStrings;
  PointerMember* locPointers;
  TimeMember* locTimes;
  if (!MakeList(myDirectory, locCounts[SYCO_MEMBER_MEMORY], locMemory) ||
      !MakeList(myDirectory, locCounts[SYCO_MEMBER_STRING], locStrings) ||
      !MakeList(myDirectory, locCounts[SYCO_MEMBER_LOCSTRING], locLocStrings) ||
      !MakeList(myDirectory, locCounts[SYCO_MEMBER_POINTER], locPointers) ||
      !MakeList(myDirectory, locCounts[SYCO_MEMBER_TIME], locTimes))
    return;
  // A text of its own, up to the first zero.
  auto locText = [this](const uint8_t* someBytes, uint32_t aCount) {
    const uint32_t n = TextLength(someBytes, aCount);
    // An empty text needs no memory and shares its result with a failed allocation: both give an
    // empty Text.
    char* t = n ? static_cast<char*>(myDirectory.Take(n + 1, 1)) : nullptr;
    if (!t)
      return Text();
    memcpy(t, someBytes, n);
    t[n] = 0;
    return Text(t, n);
  };
  // One set of name keys for each kind, since a name need only be unique within its own list.
  std::vector<uint64_t> locKeys[SYCO_MEMBER_TIME + 1];
  p = myStored;
  for (uint32_t i = 0; i < myStoredCount; ++i)
  {
    const StoredRecord r = Decode(p);
    p = r.myNext;
    const Text locName = locText(r.myName, r.myNameBytes);
    locKeys[r.myKind].push_back(NameKey(locName.GetString(), (uint32_t)locName.GetLength()));
    switch (r.myKind)
    {
    case SYCO_MEMBER_LOCSTRING:
      // The count serves as the write position and ends up as the list's length.
      locLocStrings[l.myLocStringMembers.myCount++] =
        LocStringMember{locName, CopyLocText(myDirectory, r.myValue + 2, (uint32_t)(r.myValue[0] | (r.myValue[1] << 8)))};
      break;
    case SYCO_MEMBER_MEMORY:
    {
      const uint32_t locSize = StoredU32(r.myValue);
      // Points straight at the bytes in the stream's copy without copying them. They have no
      // particular alignment there, so they should be copied out, not read through a typed
      // pointer.
      locMemory[l.myMemoryMembers.myCount++] = MemoryMember{locName, locSize, locSize ? r.myValue + 4 : nullptr};
      break;
    }
    case SYCO_MEMBER_POINTER:
    {
      const uint32_t n = StoredU32(r.myValue);
      locPointers[l.myPointerMembers.myCount++] =
        PointerMember{locName, locText(r.myValue + 4, n), StoredU32(r.myValue + 4 + n)};
      break;
    }
    case SYCO_MEMBER_STRING:
      locStrings[l.myStringMembers.myCount++] = StringMember{locName, locText(r.myValue + 4, StoredU32(r.myValue))};
      break;
    default:
    {
      float locValue;
      const uint32_t locBits = StoredU32(r.myValue);
      memcpy(&locValue, &locBits, sizeof(locValue));
      locTimes[l.myTimeMembers.myCount++] = TimeMember{locName, locValue};
      break;
    }
    }
  }
  l.myMemoryMembers.myRecords = locMemory;
  l.myStringMembers.myRecords = locStrings;
  l.myLocStringMembers.myRecords = locLocStrings;
  l.myPointerMembers.myRecords = locPointers;
  l.myTimeMembers.myRecords = locTimes;
  // 0 marks a list whose names are all distinct and -1 one that may repeat a name.
  l.myMemoryMembers.myNext = AllDistinct(locKeys[SYCO_MEMBER_MEMORY].data(), locKeys[SYCO_MEMBER_MEMORY].size()) ? 0 : -1;
  l.myStringMembers.myNext = AllDistinct(locKeys[SYCO_MEMBER_STRING].data(), locKeys[SYCO_MEMBER_STRING].size()) ? 0 : -1;
  l.myLocStringMembers.myNext =
    AllDistinct(locKeys[SYCO_MEMBER_LOCSTRING].data(), locKeys[SYCO_MEMBER_LOCSTRING].size()) ? 0 : -1;
  l.myPointerMembers.myNext =
    AllDistinct(locKeys[SYCO_MEMBER_POINTER].data(), locKeys[SYCO_MEMBER_POINTER].size()) ? 0 : -1;
  l.myTimeMembers.myNext = AllDistinct(locKeys[SYCO_MEMBER_TIME].data(), locKeys[SYCO_MEMBER_TIME].size()) ? 0 : -1;
}

SYCO_PersistenceDatabaseReadLump::~SYCO_PersistenceDatabaseReadLump()
{
  myDynamicMembers.DeleteAll();
}

SYCO_PersistenceDatabaseRead::SYCO_PersistenceDatabaseRead()
  : myLumps(0, 16, true), myLumpSlots(0, 16, true), myOwningLumps(0, 4, true)
{
}

// Has to run while the directory's blocks still exist, because the lumps destroyed here lie inside
// them.
SYCO_PersistenceDatabaseRead::~SYCO_PersistenceDatabaseRead()
{
  // The lumps live in the directory's blocks; only those with dynamic
  // members own memory of their own.
  for (int i = 0; i < myOwningLumps.Count(); ++i)
    myOwningLumps[i]->~SYCO_PersistenceDatabaseReadLump();
  myOwningLumps.RemoveAll();
  myLumps.RemoveAll();
}

// Builds a hash table of slots with two numbers each, a lump's key and its position plus one. The
// plus one lets 0 stand for a free slot, even though the first lump has position 0.
void SYCO_PersistenceDatabaseRead::IndexLumps() const
{
  const uint32_t locCount = (uint32_t)myLumps.Count();
  uint32_t locSlots = 16;
  // At least twice as many slots as lumps, so a search always meets a free slot and ends. 20 lumps
  // give 64 slots: 32 is still below 40.
  while (locSlots < locCount * 2)
    locSlots *= 2;
  myLumpSlots.RemoveAll();
  myLumpSlots.SetCount((int)locSlots * 2);
  // The array did not reach its size, so no memory was left; -1 never equals a lump count, which
  // sends FindStoredLump to its plain scan.
  if (myLumpSlots.Count() != (int)locSlots * 2)
  {
    myIndexedLumps = -1;
    return;
  }
  memset(myLumpSlots.begin(), 0, sizeof(uint32_t) * locSlots * 2);
  // The number of slots is a power of two, so the mask wraps a position round the table's end.
  const uint32_t locMask = locSlots - 1;
  uint32_t* locSlotsOf = myLumpSlots.begin();
  for (uint32_t i = 0; i < locCount; ++i)
  {
    const uint32_t locKey = myLumps[(int)i]->myInstanceKey;
    uint32_t s = (locKey * 0x9E3779B1u) & locMask;
    // The first lump of a key keeps its slot.
    while (locSlotsOf[2 * s + 1] != 0 && locSlotsOf[2 * s] != locKey)
      s = (s + 1) & locMask;
    if (locSlotsOf[2 * s + 1] == 0)
    {
      locSlotsOf[2 * s] = locKey;
      locSlotsOf[2 * s + 1] = i + 1;
    }
  }
  myIndexedLumps = (int)locCount;
}

// Also fills the typed lists on the way out; FindStoredLump leaves them alone for callers that
// read the stored records directly.
const SYCO_PersistenceDatabaseReadLump* SYCO_PersistenceDatabaseRead::FindLump(uint32_t aKey) const
{
  const SYCO_PersistenceDatabaseReadLump* locLump = FindStoredLump(aKey);
  if (locLump)
    locLump->FillLists();
  return locLump;
}

const SYCO_PersistenceDatabaseReadLump* SYCO_PersistenceDatabaseRead::FindStoredLump(uint32_t aKey) const
{
  // The next lump in saved order, when it is the first of its key: no
  // index is built or read for a load that restores in saved order.
  const int locNext = myNextLump;
  // Within the rising part no earlier lump can have the same key, so a match here is the same lump
  // the index would give.
  if (locNext < myRisingLumps && locNext < myLumps.Count() && myLumps[locNext]->myInstanceKey == aKey)
  {
    myNextLump = locNext + 1;
    return myLumps[locNext];
  }
  // Rebuilt when the lumps changed since.
  if (myIndexedLumps != myLumps.Count() || myLumpSlots.Count() == 0)
    IndexLumps();
  // Without room for the index: the scan it stands for.
  if (myIndexedLumps != myLumps.Count())
  {
    // Runs from the front, so it picks the first lump of a key just as the index does.
    for (int i = 0; i < myLumps.Count(); ++i)
      if (myLumps[i]->myInstanceKey == aKey)
      {
        myNextLump = i + 1;
        return myLumps[i];
      }
    return nullptr;
  }
  const uint32_t locMask = (uint32_t)myLumpSlots.Count() / 2 - 1;
  const uint32_t* locSlots = myLumpSlots.begin();
  for (uint32_t s = (aKey * 0x9E3779B1u) & locMask;; s = (s + 1) & locMask)
  {
    // A free slot ends the run in which the key would have been placed, so the key is not in the
    // database.
    if (locSlots[2 * s + 1] == 0)
      return nullptr;
    if (locSlots[2 * s] == aKey)
    {
      // The stored number is the position plus one, which is already the position of the next
      // lump: a 4 means lump 3 was found and lump 4 is expected next.
      myNextLump = (int)locSlots[2 * s + 1];
      return myLumps[(int)locSlots[2 * s + 1] - 1];
    }
  }
}

SYCO_PersistenceDirectoryRead::SYCO_PersistenceDirectoryRead() : myDatabases(16, 16, true), myNextBlockSize(0) {}

SYCO_PersistenceDirectoryRead::~SYCO_PersistenceDirectoryRead()
{
  // The databases go first, since their destructors still reach into lumps inside the blocks freed
  // below.
  DeleteAllOf(myDatabases);
  while (myBlocks)
  {
    Block* locNext = myBlocks->myNext;
    // The header and its bytes were allocated together as one byte array, so they must be released
    // as one.
    delete[] reinterpret_cast<uint8_t*>(myBlocks);
    myBlocks = locNext;
  }
}

// Hands out memory that is released only together with the directory. Nothing is initialised, and
// anAlignment must be a power of two.
void* SYCO_PersistenceDirectoryRead::Take(size_t aSize, size_t anAlignment)
{
  if (myBlocks)
  {
    // Rounds the used size up to the alignment: 13 bytes used with an alignment of 8 start the
    // next piece at (13 + 7) & ~7 = 16.
    const size_t locStart = (myBlocks->myUsed + anAlignment - 1) & ~(anAlignment - 1);
    // Subtracts instead of adding aSize, which could overflow for a very large request.
    if (locStart <= myBlocks->mySize && myBlocks->mySize - locStart >= aSize)
    {
      myBlocks->myUsed = locStart + aSize;
      return reinterpret_cast<uint8_t*>(myBlocks + 1) + locStart;
    }
  }
  // The first block is sized for the stream; each later one doubles.
  size_t locSize = myBlocks ? myBlocks->mySize * 2 : myNextBlockSize;
  // A stream of 1000 bytes asks for 5596 and gets 65536. Doubling stops at the upper limit.
  locSize = locSize < MIN_BLOCK_BYTES ? MIN_BLOCK_BYTES : locSize > MAX_BLOCK_BYTES ? MAX_BLOCK_BYTES : locSize;
  if (locSize < aSize)
    locSize = aSize;
  uint8_t* locBytes = new (std::nothrow) uint8_t[sizeof(Block) + locSize];
  if (!locBytes)
    return nullptr;
  // The new block becomes the head of the chain, and what was left in the one before is not used
  // again.
  myBlocks = new (locBytes) Block{myBlocks, locSize, aSize};
  return myBlocks + 1;
}

// Gives null both for a damaged stream and for lack of memory; whatever was parsed until then is
// deleted with the directory.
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
  SYCO_PersistenceStreamParser locParser(aFile, *this);
  const bool locResult = locParser.ReadDirectory();
  // Puts the file behind the last byte parsed, so data that follows the persistence stream can be
  // read next. After damage it stands where parsing stopped.
  if (aFile.IsOpen())
    aFile.Seek((int)locParser.GetFilePos(), 0);
  return locResult;
}

const SYCO_PersistenceDatabaseRead* SYCO_PersistenceDirectoryRead::FindDatabase(const char* aName) const
{
  if (!aName)
    return nullptr;
  // Objects of one class mostly restore one after the other.
  if (myLastFound < myDatabases.Count() && myDatabases[myLastFound]->myName == aName)
    return myDatabases[myLastFound];
  for (int i = 0; i < myDatabases.Count(); ++i)
  {
    if (myDatabases[i]->myName == aName)
    {
      // Remembered even though the method is const; it only speeds up the next call for the same
      // name and never changes which database is found.
      myLastFound = i;
      return myDatabases[i];
    }
  }
  return nullptr;
}
