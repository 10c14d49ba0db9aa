/*
 * Loads, creates and saves a map's metadata document, hands out names of the form base__number and
 * renames objects whose names collide. A load fills the name counters and a save writes them back,
 * so numbering carries on across loads. The collision pass counts instance and wire names
 * together, seeks names whose text and Adler-32 sum are both new, and lists the changes in a debug
 * file. While it runs, myFixTables, not the lists or the counter tree, answers name and counter
 * lookups. The camera position document is loaded and saved along with the main one.
 */
#include "zavedmapmetadata.h"

#include "edc_iprogress.h"
#include "guidispatcher.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kf_file.h"
#include "velmcompiler.h"
#include "velminstanceignorer.h"
#include "velmtype.h"
#include "zavedconfig.h"
#include "zavedproblemhandler.h"

#include <cfenv>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace
{
  // Codes for ZavedAddError and ZavedAddWarning; the prefix tells which argument a code belongs
  // to: operation, reason or solution.
  enum
  {
    OPERATION_SAVING_METADATA = 14,
    OPERATION_METADATA_INIT = 18,
    REASON_COMPILE_FAILED = 7,
    REASON_MEMBER_MISSING = 8,
    REASON_PERSIST_FAILED = 11,
    REASON_DUPLICATE_ENTRY = 76,
    SOLUTION_BUG = 1,
    SOLUTION_LATEST_VERSION = 3,
    SOLUTION_CHECK_DISK = 4,
    SOLUTION_FILE_EXISTS = 5,
    SOLUTION_CHECK_DETAILS = 15,
  };

  // Columns of the collision fix's debug file.
  constexpr int locNewNameColumn = 50;
  constexpr int locPositionColumn = 100;

  // Blanks up to the column (the text from aColumn on stays as it is).
  void locPadTo(std::string& aText, size_t aColumn)
  {
    // A text already past the column gets no blank at all, so in the debug file a name of 50
    // characters or more runs straight into the next column.
    if (aText.size() < aColumn)
      aText.append(aColumn - aText.size(), ' ');
  }

  // The decimal digits of aValue before anEnd, as "%d" writes them; the
  // first character.
  char* locDecimal(int aValue, char* anEnd)
  {
    // The magnitude is taken in unsigned arithmetic because the lowest int has no positive
    // counterpart: -2147483648 becomes 2147483648 without overflow.
    uint32_t locMagnitude = aValue < 0 ? 0u - uint32_t(aValue) : uint32_t(aValue);
    // Digits come out last first, hence the backward writing. The test at the end makes 0 yield
    // one digit. No terminator is written; the caller takes the length from the two pointers, and
    // needs room for up to 11 characters.
    do
    {
      *--anEnd = char('0' + locMagnitude % 10);
      locMagnitude /= 10;
    } while (locMagnitude);
    if (aValue < 0)
      *--anEnd = '-';
    return anEnd;
  }

  // A float as "%.5f" writes it, appended. The value is an integer M times
  // 2^E; M x 10^5 / 2^-E rounded to the nearest, a tie to the even one, is
  // the printed number in units of 10^-5. Values it cannot hold in 64 bits
  // and a rounding mode other than the nearest (aNearestFlag false) go to the
  // library.
  void locAppendFixed5(std::string& aText, float aValue, bool aNearestFlag)
  {
    uint32_t locBits;
    memcpy(&locBits, &aValue, sizeof(locBits));
    const int locExponent = int((locBits >> 23) & 0xFF);
    // Normal values get their implied leading bit back; subnormals and zero have none and share
    // the exponent of the smallest normal value, which the next line allows for.
    const uint64_t locMantissa = locExponent ? ((locBits & 0x7FFFFFu) | 0x800000u) : (locBits & 0x7FFFFFu);
    // 150 is the exponent bias 127 plus the 23 fraction bits, since the mantissa is read as an
    // integer. 1.5 has exponent field 127 and mantissa 12582912, so E is -23.
    const int E = (locExponent ? locExponent : 1) - 150;
    // Infinities and NaNs have the exponent field 0xFF. With E above 16 a normal value is 2^40 or
    // more.
    if (locExponent == 0xFF || E > 16 || !aNearestFlag)
    {
      char locBuffer[64];
      snprintf(locBuffer, sizeof(locBuffer), "%.5f", (double)aValue);
      aText += locBuffer;
      return;
    }
    // Below 2^40 times 10^5: fits.
    uint64_t locUnits;
    // The mantissa is below 2^24 and 100000 below 2^17, so the product stays below 2^41, and below
    // 2^57 after the largest left shift of 16.
    const uint64_t locScaled = locMantissa * 100000u;
    if (E >= 0)
      locUnits = locScaled << E;
    else if (-E >= 64)
      locUnits = 0;  // under half a unit
    else
    {
      // Here s lies between 1 and 63, so both shifts below are defined. For 1.5 the scaled value
      // 1258291200000 shifted by 23 gives 150000 units with no rest, printed as 1.50000.
      const int s = -E;
      locUnits = locScaled >> s;
      const uint64_t locRest = locScaled & ((uint64_t(1) << s) - 1);
      const uint64_t locHalf = uint64_t(1) << (s - 1);
      // 0.015625 is exactly 1562.5 units and stays at the even 1562, giving 0.01562; 0.046875 is
      // 4687.5 units and goes up to 4688, giving 0.04688.
      if (locRest > locHalf || (locRest == locHalf && (locUnits & 1)))
        ++locUnits;
    }
    char locBuffer[32];
    char* locEnd = locBuffer + sizeof(locBuffer);
    char* p = locEnd;
    uint64_t locWhole = locUnits / 100000u;
    // The fraction is written as exactly five digits, so leading zeros are kept: 7 units become
    // 0.00007.
    uint32_t locFraction = uint32_t(locUnits % 100000u);
    for (int i = 0; i < 5; ++i, locFraction /= 10)
      *--p = char('0' + locFraction % 10);
    *--p = '.';
    do
    {
      *--p = char('0' + locWhole % 10);
      locWhole /= 10;
    } while (locWhole);
    // The sign comes from the bit rather than from a comparison with zero, so negative zero and
    // tiny negative values print as -0.00000, as the library does.
    if (locBits >> 31)
      *--p = '-';
    aText.append(p, size_t(locEnd - p));
  }
}

// The number of objects carrying each name: open addressing over a table of
// slots whose names live in one block of text (no allocation per name); the
// name counters by base, a second such table over the same text (the
// counters themselves stay in the metadata's tree); and the Adler-32 sums
// seen, in a table of their own.
class ZavedMapMetaData::FixTables
{
public:
  // The tables start large enough for one entry per object. Renames add new names on top of that,
  // so the name table may still grow during the fix.
  explicit FixTables(int aNameCount)
  {
    myText.reserve((size_t)aNameCount * 24 + 1);
    myObjectSlots.reserve((size_t)aNameCount);
    // This leading byte occupies offset 0, so no stored name can have that offset and a slot with
    // myText 0 is certain to be free.
    myText.push_back('\0');
    Resize(myNames.mySlots, myNames.myBits, (size_t)aNameCount, Slot());
    Resize(myCounters.mySlots, myCounters.myBits, 64, Slot());
    Resize(mySums, mySumBits, (size_t)aNameCount, ourFree);
  }

  int CountOf(const char* aName) const
  {
    size_t locLength = 0;
    const uint32_t locHash = HashOf(aName, locLength);
    // For an unknown name Find returns a free slot, whose count is 0, so no separate test is
    // needed.
    return myNames.mySlots[Find(myNames, aName, locHash)].myCount;
  }

  // A count that drops to 0 leaves its slot and text in place. Freeing the slot would break the
  // probe chains that pass over it.
  void Add(const char* aName, int aDelta) { Enter(myNames, aName)->myCount += aDelta; }

  // Counts a name of the map's objects in their order; CountOfObject then
  // answers CountOf(the object's name) from the slot, as long as the object
  // still has the name it was counted with.
  void AddObjectName(const char* aName)
  {
    Slot* locSlot = Enter(myNames, aName);
    ++locSlot->myCount;
    // The slot is kept as an index, since a pointer would dangle as soon as the table is
    // reallocated. Positions in this vector are the object numbers given to CountOfObject, so the
    // calls must follow the order of the lists.
    myObjectSlots.push_back((uint32_t)(locSlot - myNames.mySlots.data()));
  }

  int CountOfObject(size_t anObject, const char* aName) const
  {
    // Once the name table has grown, the stored indexes point at unrelated slots, so the name is
    // hashed and looked up instead.
    if (myNamesGrown || anObject >= myObjectSlots.size())
      return CountOf(aName);
    return myNames.mySlots[myObjectSlots[anObject]].myCount;
  }

  // The fix's renames in their order, their names in one block of text:
  // the records are made once the count is known, so none is copied while
  // the list grows.
  struct Rename
  {
    // Offsets into myRenameText, not pointers, because appending further names may move the text.
    size_t myOldAt;
    size_t myNewAt;
    KC_Vector3f myPosition;
  };

  void AddRename(const char* anOldName, const char* aNewName, const KC_Vector3f& aPosition)
  {
    const size_t locOldAt = myRenameText.size();
    myRenameText.append(anOldName).push_back('\0');
    const size_t locNewAt = myRenameText.size();
    myRenameText.append(aNewName).push_back('\0');
    myRenames.push_back(Rename{locOldAt, locNewAt, aPosition});
  }

  void MoveRenamesTo(KC_GrowingArray<RenameRecord>& aRecords) const
  {
    // Room is reserved for the whole list first. An element that cannot be added is left out, and
    // the others still go in.
    aRecords.Reserve(aRecords.Count() + (int)myRenames.size());
    for (const Rename& locRename : myRenames)
      if (aRecords.Add(RenameRecord()))
      {
        RenameRecord& locRecord = aRecords[aRecords.Count() - 1];
        locRecord.myNewName = myRenameText.c_str() + locRename.myNewAt;
        locRecord.myOldName = myRenameText.c_str() + locRename.myOldAt;
        locRecord.myPosition = locRename.myPosition;
      }
  }

  // The counter of a base, null when the base has none.
  int* CounterOf(const char* aBase) const
  {
    size_t locLength = 0;
    const uint32_t locHash = HashOf(aBase, locLength);
    // The slot holds the counter's number plus one. The first counter added has number 1 and sits
    // at index 0, while the 0 of a free slot means that the base has no counter.
    const int locNumber = myCounters.mySlots[Find(myCounters, aBase, locHash)].myCount;
    return locNumber > 0 ? myCounterPointers[(size_t)locNumber - 1] : nullptr;
  }

  // Keeps the caller's pointer, not a copy of the value, so increments made through CounterOf
  // change the metadata's own counter at once.
  void AddCounter(const char* aBase, int* aCounter)
  {
    myCounterPointers.push_back(aCounter);
    Enter(myCounters, aBase)->myCount = (int)myCounterPointers.size();
  }

  bool HasSum(uint32_t aSum) const { return mySums[FindSum(aSum)] != ourFree; }

  void AddSum(uint32_t aSum)
  {
    // FindSum gives either the slot already holding the sum or the free slot where it belongs; a
    // sum seen before is therefore not counted twice.
    uint32_t& locSlot = mySums[FindSum(aSum)];
    if (locSlot != ourFree)
      return;
    locSlot = aSum;
    // At most half of the slots stay in use. FindSum relies on this: with no free slot, a search
    // for an absent sum would never end.
    if (2 * ++mySumCount > mySums.size())
      GrowSums();
  }

private:
  struct Slot
  {
    // The full hash is kept so that a lookup can skip most text comparisons and Grow can place the
    // slot again without reading the name.
    uint32_t myHash = 0;
    uint32_t myText = 0;  // offset of the name in myText; 0 for a free slot
    int myCount = 0;  // of the names; of the counters, the counter's number in myCounterPointers plus one
  };
  struct Table
  {
    std::vector<Slot> mySlots;
    // The base-2 logarithm of the number of slots, which Home uses to take that many top bits.
    int myBits = 0;
    // Counts occupied slots, including names whose count has fallen back to 0.
    size_t myUsed = 0;
  };
  // No Adler-32 sum: its low half is a remainder of 65521.
  static constexpr uint32_t ourFree = 0xFFFFFFFFu;

  // A power of two at least twice the number of entries expected.
  template <class T>
  static void Resize(std::vector<T>& aTable, int& aBits, size_t anEntries, const T& aFree)
  {
    // There are at least 16 slots, so Home never shifts by the full 32 bits. For 100 entries the
    // loop looks for 202 or more and stops at 256. The power of two lets the searches wrap round
    // with a mask.
    aBits = 4;
    while (((size_t)1 << aBits) < 2 * anEntries + 2)
      ++aBits;
    aTable.assign((size_t)1 << aBits, aFree);
  }

  // FNV-1a over the bytes, read as unsigned char so that the sign of plain char has no influence.
  // The length falls out of the same pass and saves Enter a strlen.
  static uint32_t HashOf(const char* aName, size_t& aLength)
  {
    uint32_t locHash = 2166136261u;
    const unsigned char* locAt = (const unsigned char*)aName;
    for (; *locAt; ++locAt)
      locHash = (locHash ^ *locAt) * 16777619u;
    aLength = (size_t)(locAt - (const unsigned char*)aName);
    return locHash;
  }

  // Fibonacci hashing: the top bits of the product, so that sums and hashes
  // crowded into a narrow range still spread over the table.
  static size_t Home(uint32_t aHash, int aBits) { return (size_t)((aHash * 2654435769u) >> (32 - aBits)); }

  // Linear probing from the home slot. Returns the slot of the name or the first free one after
  // its home, where Enter may put it. The search ends because Enter keeps at least half of the
  // slots free.
  size_t Find(const Table& aTable, const char* aName, uint32_t aHash) const
  {
    const size_t locMask = aTable.mySlots.size() - 1;
    for (size_t i = Home(aHash, aTable.myBits);; i = (i + 1) & locMask)
    {
      const Slot& locSlot = aTable.mySlots[i];
      if (locSlot.myText == 0 ||
          (locSlot.myHash == aHash && strcmp(&myText[locSlot.myText], aName) == 0))
        return i;
    }
  }

  // The slot of the text, made when it has none.
  Slot* Enter(Table& aTable, const char* aName)
  {
    size_t locLength = 0;
    const uint32_t locHash = HashOf(aName, locLength);
    Slot* locSlot = &aTable.mySlots[Find(aTable, aName, locHash)];
    if (locSlot->myText == 0)
    {
      // The table grows before the new entry goes in. The slot found above lies in the old storage
      // by then, so the place is searched again.
      if (2 * (aTable.myUsed + 1) > aTable.mySlots.size())
      {
        // The places of the objects' names move.
        myNamesGrown = myNamesGrown || &aTable == &myNames;
        Grow(aTable);
        locSlot = &aTable.mySlots[Find(aTable, aName, locHash)];
      }
      locSlot->myHash = locHash;
      locSlot->myText = (uint32_t)myText.size();
      // The terminator is copied too, since strcmp in Find reads the name straight from the block.
      // A new slot's count stays 0; the caller sets it.
      myText.insert(myText.end(), aName, aName + locLength + 1);
      ++aTable.myUsed;
    }
    return locSlot;
  }

  size_t FindSum(uint32_t aSum) const
  {
    const size_t locMask = mySums.size() - 1;
    for (size_t i = Home(aSum, mySumBits);; i = (i + 1) & locMask)
      if (mySums[i] == ourFree || mySums[i] == aSum)
        return i;
  }

  // Asking for as many entries as there were slots makes the table four times as large: 16 slots
  // lead to a minimum of 34 and so to 64.
  static void Grow(Table& aTable)
  {
    std::vector<Slot> locOld;
    locOld.swap(aTable.mySlots);
    Resize(aTable.mySlots, aTable.myBits, locOld.size(), Slot());
    const size_t locMask = aTable.mySlots.size() - 1;
    for (const Slot& locSlot : locOld)
      if (locSlot.myText != 0)
      {
        // The entries are known to differ, so the first free slot will do and no names are
        // compared.
        size_t i = Home(locSlot.myHash, aTable.myBits);
        while (aTable.mySlots[i].myText != 0)
          i = (i + 1) & locMask;
        aTable.mySlots[i] = locSlot;
      }
  }

  void GrowSums()
  {
    std::vector<uint32_t> locOld;
    locOld.swap(mySums);
    Resize(mySums, mySumBits, locOld.size(), ourFree);
    for (uint32_t locSum : locOld)
      if (locSum != ourFree)
        mySums[FindSum(locSum)] = locSum;
  }

  // Number of objects per name, instances and wires together; a count above 1 is a collision.
  Table myNames;
  std::vector<Rename> myRenames;
  std::string myRenameText;
  // For each object, in list order, the index of its slot in myNames; valid as long as
  // myNamesGrown is false.
  std::vector<uint32_t> myObjectSlots;
  bool myNamesGrown = false;
  Table myCounters;
  // Pointers into the metadata's counter pool, in the order in which they were added. The pool
  // must outlive this table and must not move its elements.
  std::vector<int*> myCounterPointers;
  std::vector<char> myText;
  std::vector<uint32_t> mySums;
  int mySumBits = 0;
  size_t mySumCount = 0;
};

ZavedMapMetaData::ZavedMapMetaData(NamedObjects* someInstances, NamedObjects* someWires)
  : myMetaData(nullptr), myInstances(someInstances), myWires(someWires), myFixTables(nullptr), myRenamedNames(50, 10, true)
{
  // The folders and the type file come from the editor's configuration;
  // the setters replace them (tools and tests without one).
  myMapBaseDir = ZavedConfig::GetZavedPath("myMapBaseDir");
  myMetadataTypeFile = ZavedConfig::GetZavedPath("myMetadataTypeFile");
}

ZavedMapMetaData::~ZavedMapMetaData()
{
  // The counters are the pool's.
  myNameCounters.RemoveAll();
}

// Returns the length without the number suffixes. "tree__3__12" is cut to 7 characters and then to
// 4, leaving "tree". "tree__x" stays whole because x is no digit, and "tree_5" because it has a
// single underscore. Null counts as empty.
int ZavedMapMetaData::GetNameBaseLength(const char* aName)
{
  // The end moves back over each "__<digits>" (or a bare "__") at the end of
  // what is left; a name that is nothing but one keeps it.
  const char* locText = aName ? aName : "";
  int locEnd = (int)strlen(locText);
  for (;;)
  {
    int locLast = locEnd - 1;
    while (locLast >= 0 && locText[locLast] != '_')
      --locLast;
    if (locLast <= 0 || locText[locLast - 1] != '_')
      break;
    bool locDigitsOnly = true;
    for (int i = locLast + 1; i < locEnd; ++i)
      locDigitsOnly = locDigitsOnly && locText[i] >= '0' && locText[i] <= '9';
    if (!locDigitsOnly)
      break;
    locEnd = locLast - 1;
  }
  return locEnd;
}

KC_String ZavedMapMetaData::GetNameBase(const char* aName)
{
  KC_String locName;
  locName.Append(aName ? aName : "", GetNameBaseLength(aName));
  return locName;
}

// Returns a pointer to the live counter, so callers change the stored value through it, or null
// for an unknown base.
int* ZavedMapMetaData::FindCounter(const char* aBaseName) const
{
  // While the fix runs, its table holds every counter.
  if (myFixTables)
    return myFixTables->CounterOf(aBaseName ? aBaseName : "");
  int* locCounter = nullptr;
  NameKey locKey;
  locKey.myView = aBaseName ? aBaseName : "";
  if (!myNameCounters.Find(locKey, &locCounter))
    return nullptr;
  return locCounter;
}

// -1 tells an unknown base from a counter standing at 0.
int ZavedMapMetaData::GetNameCounter(const char* aBaseName) const
{
  const int* locCounter = FindCounter(aBaseName);
  return locCounter ? *locCounter : -1;
}

void ZavedMapMetaData::SetNameCounter(const char* aBaseName, int aCounter)
{
  if (int* locCounter = FindCounter(aBaseName))
  {
    *locCounter = aCounter;
    return;
  }
  AddCounter(aBaseName, aCounter);
}

const char* ZavedMapMetaData::KeepKeyText(const char* aText)
{
  const size_t locSize = strlen(aText) + 1;
  // A block's leftover room is abandoned when the next text does not fit. A text above 4096 bytes
  // gets a block of its own, which it fills, so the text after it starts another block.
  if (myKeyBlocks.empty() || myKeyBlockFree < locSize)
  {
    const size_t locBlockSize = locSize > 4096 ? locSize : 4096;
    std::unique_ptr<char[]> locBlock(new (std::nothrow) char[locBlockSize]);
    if (!locBlock)
      return nullptr;
    myKeyBlocks.push_back(std::move(locBlock));
    myKeyBlockFree = locBlockSize;
  }
  // The blocks fill from their ends down: the last block's free room is its
  // first myKeyBlockFree bytes.
  myKeyBlockFree -= locSize;
  // In a fresh block "tree" needs 5 bytes, leaves 4091 free and is copied to offset 4091. When
  // myKeyBlocks grows, only its owning pointers move, not the characters, so returned addresses
  // stay valid.
  char* locCopy = myKeyBlocks.back().get() + myKeyBlockFree;
  memcpy(locCopy, aText, locSize);
  return locCopy;
}

int* ZavedMapMetaData::AddCounter(const char* aBaseName, int aCounter)
{
  const char* locText = KeepKeyText(aBaseName ? aBaseName : "");
  // The tree and the fix table both keep the address of this element, so the pool must be a
  // container that leaves its elements in place as it grows.
  myCounterPool.push_back(aCounter);
  int* locCounter = &myCounterPool.back();
  if (!locText || !myNameCounters.Insert(locCounter, NameKey{locText}))
  {
    myCounterPool.pop_back();
    KC_ERROR("Cannot keep the name counter of '%s': out of memory", aBaseName);
    return nullptr;
  }
  // During the fix FindCounter asks the table alone, so a counter made meanwhile has to be entered
  // there as well.
  if (myFixTables)
    myFixTables->AddCounter(aBaseName, locCounter);
  return locCounter;
}

bool ZavedMapMetaData::IsNameTaken(const char* aName) const
{
  // Avoids walking both lists for each candidate of the collision fix. The table is right only if
  // renames go through Rename, which keeps its counts up to date.
  if (myFixTables)
    return myFixTables->CountOf(aName) > 0;
  for (const NamedObjects* locList : {myInstances, myWires})
  {
    if (!locList)
      continue;
    for (int i = 0; i < locList->GetCount(); ++i)
      if (strcmp(locList->GetName(i), aName) == 0)
        return true;
  }
  return false;
}

// The name is handed out but not entered in a list. The advanced counter is what keeps the next
// call from returning it again.
KC_String ZavedMapMetaData::GetUniqueInstanceName(const char* aBaseName)
{
  std::string locCandidate;
  return KC_String(MakeUniqueName(aBaseName, locCandidate));
}

// The returned text lives in aCandidate and is valid until that string changes. aName must not
// point into aCandidate, which is overwritten first.
const char* ZavedMapMetaData::MakeUniqueName(const char* aName, std::string& aCandidate)
{
  // The base is written first, looked up as it stands, then followed by
  // "__<counter>" as "%s__%d" writes it.
  const int locBaseLength = GetNameBaseLength(aName);
  // An empty or null name, or one made of a suffix alone such as "__5", leaves length 0 and is
  // numbered under "instance".
  if (locBaseLength > 0)
    aCandidate.assign(aName, (size_t)locBaseLength);
  else
    aCandidate.assign("instance");
  int* locCounter = FindCounter(aCandidate.c_str());
  if (!locCounter)
    locCounter = AddCounter(aCandidate.c_str(), 0);
  // If no counter could be stored, a local one starting at 0 takes its place. The name is still
  // unique, but the next call searches from 0 again.
  int locFallback = 0;
  if (!locCounter)
    locCounter = &locFallback;
  aCandidate += "__";
  const size_t locNumberAt = aCandidate.size();
  char locDigits[12];
  char* const locEnd = locDigits + sizeof(locDigits);
  for (;;)
  {
    const char* locFirst = locDecimal(*locCounter, locEnd);
    aCandidate.resize(locNumberAt);
    aCandidate.append(locFirst, (size_t)(locEnd - locFirst));
    // The counter moves on for taken candidates too. With the counter at 3 and "tree__3" in use,
    // the result is "tree__4" and the counter ends at 5.
    ++*locCounter;
    if (!IsNameTaken(aCandidate.c_str()))
      return aCandidate.c_str();
  }
}

void ZavedMapMetaData::ReleaseInstanceName(const char* aBaseName, int aNumber)
{
  int* locCounter = FindCounter(aBaseName ? aBaseName : "");
  // Just the number handed out last can be taken back. With the counter at 5, releasing 4 sets it
  // to 4, while releasing 2 changes nothing, as higher numbers may be in use.
  if (locCounter && *locCounter == aNumber + 1)
    --*locCounter;
}

bool ZavedMapMetaData::IsNameShared(const NamedObjects* aList, int anIndex, const char* aName) const
{
  // The table counts the object itself as well, hence more than one. The scan below leaves out
  // that object, so there a single match is enough.
  if (myFixTables)
    return myFixTables->CountOf(aName) > 1;
  for (const NamedObjects* locList : {myInstances, myWires})
  {
    if (!locList)
      continue;
    for (int i = 0; i < locList->GetCount(); ++i)
      if (!(locList == aList && i == anIndex) && strcmp(locList->GetName(i), aName) == 0)
        return true;
  }
  return false;
}

bool ZavedMapMetaData::Rename(NamedObjects* aList, int anIndex, const char* aNewName)
{
  // The old name leaves the count before the list's text changes; a name
  // the list keeps (or makes itself) comes back.
  if (myFixTables)
    myFixTables->Add(aList->GetName(anIndex), -1);
  // The list may refuse or alter the name, so the result is read back and the name found there is
  // the one counted.
  aList->SetName(anIndex, aNewName);
  const char* locNow = aList->GetName(anIndex);
  if (strcmp(locNow, aNewName) != 0)
  {
    if (myFixTables)
      myFixTables->Add(locNow, 1);
    KC_ERROR("The object '%s' could not be renamed '%s'", locNow, aNewName);
    return false;
  }
  if (myFixTables)
    myFixTables->Add(aNewName, 1);
  return true;
}

// Must run while myFixTables is set and after the object's last rename, because the new name is
// read from the list. Wires get a zero position.
void ZavedMapMetaData::AddRenameRecord(const char* anOldName, NamedObjects* aList, int anIndex, bool anInstancesFlag)
{
  myFixTables->AddRename(anOldName, aList->GetName(anIndex),
                         anInstancesFlag ? aList->GetPosition(anIndex) : KC_Vector3f(0.0f, 0.0f, 0.0f));
  // The object tree shows the new name.
  if (myDispatcher && anInstancesFlag)
    myDispatcher->NotifyInstanceCollectionChanged(aList->GetEventObject(anIndex));
  else if (myDispatcher)
    myDispatcher->NotifyWireRenamed(aList->GetName(anIndex));
}

void ZavedMapMetaData::FixNamesOf(NamedObjects* aList, bool anInstancesFlag, size_t aFirstObject)
{
  if (!aList)
    return;
  // The old name and the candidate live in buffers kept over the whole
  // list: a rename allocates only the record's two names.
  std::string locOldName;
  std::string locCandidate;
  for (int i = 0; i < aList->GetCount(); ++i)
  {
    // The old name is copied only when the object is renamed; until then
    // the list's own text is read.
    const char* locName = aList->GetName(i);
    bool locRenamed = false;
    // Renaming lowers the count, so the last holder of a name keeps it: of three objects called
    // "a" the first two are renamed. As instances come first, an instance sharing a name with a
    // wire is the one that changes.
    if (myFixTables->CountOfObject(aFirstObject + (size_t)i, locName) > 1)
    {
      locOldName.assign(locName);
      locRenamed = Rename(aList, i, MakeUniqueName(locOldName.c_str(), locCandidate));
      locName = aList->GetName(i);
    }
    // Names of one Adler-32 sum are one id to the game: rename until the sum
    // is new.
    uint32_t locHash = KC_Adler32Hash(locName);
    // Here the earlier object keeps its name, as its sum was entered first. A new name can hit a
    // known sum too, hence a loop rather than a single test.
    while (myFixTables->HasSum(locHash))
    {
      // The original name is saved before the first rename only, so an object renamed several
      // times yields one record leading from its original name to its final one.
      if (!locRenamed)
        locOldName.assign(locName);
      if (!Rename(aList, i, MakeUniqueName(locName, locCandidate)))
        break;
      locRenamed = true;
      locName = aList->GetName(i);
      locHash = KC_Adler32Hash(locName);
    }
    // If the loop stopped on a failed rename, the sum is already present and this call changes
    // nothing.
    myFixTables->AddSum(locHash);
    if (locRenamed)
      AddRenameRecord(locOldName.c_str(), aList, i, anInstancesFlag);
  }
}

bool ZavedMapMetaData::AutoFixNameCollisions()
{
  myRenamedNames.RemoveAll();
  FixTables locTables((myInstances ? myInstances->GetCount() : 0) + (myWires ? myWires->GetCount() : 0));
  for (const NamedObjects* locList : {myInstances, myWires})
    if (locList)
      for (int i = 0; i < locList->GetCount(); ++i)
        locTables.AddObjectName(locList->GetName(i));
  // The counters are entered before myFixTables is set, because from then on FindCounter no longer
  // looks in the tree.
  KC_KeyTreeInorderIterator<int*, NameKey> locWalk(myNameCounters);
  for (locWalk.First(); !locWalk.IsDone(); locWalk.Next())
    locTables.AddCounter(locWalk.CurrentKey().GetText(), locWalk.CurrentItem());
  myFixTables = &locTables;
  FixNamesOf(myInstances, true, 0);
  // The wires were counted after the instances, so their object numbers start at the number of
  // instances.
  FixNamesOf(myWires, false, myInstances ? (size_t)myInstances->GetCount() : 0);
  locTables.MoveRenamesTo(myRenamedNames);
  // locTables is a local object, so the pointer is cleared before the method returns; later
  // lookups use the lists and the tree again.
  myFixTables = nullptr;
  for (NamedObjects* locList : {myInstances, myWires})
    if (locList)
      locList->NamesFixed();
  return ReportRenames();
}

// Returns true when nothing was renamed. The former debug file is deleted first, so a run without
// renames leaves no outdated list behind.
bool ZavedMapMetaData::ReportRenames()
{
  KC_String locPath;
  locPath.Format("maps/%s/AutoFixNameCollsions_Debug_%s.txt", myMapName.GetString(), myMapName.GetString());
  if (KF_File::FileExists(locPath))
    KF_File::Delete(locPath);
  if (myRenamedNames.Count() == 0)
    return true;
  WriteDebugFile(locPath);
  KC_String locText;
  locText.Format("Duplicate names or hash entries were found and fixed! This might cause problems when using the "
                 "instance names in scripts etc. Check : %s for details of which names that were fixed and change "
                 "single player scripts accordingly!",
                 locPath.GetString());
  KC_ERROR("%s", locText.GetString());
  ZavedAddWarning(0, OPERATION_SAVING_METADATA, REASON_DUPLICATE_ENTRY, SOLUTION_CHECK_DETAILS, locText);
  return false;
}

bool ZavedMapMetaData::WriteDebugFile(const char* aPath) const
{
  KF_File locFile;
  if (!locFile.Open(aPath, KF_File::OPEN_WRITE))
  {
    KC_ERROR("Failed to open file: %s", aPath);
    return false;
  }
  // The whole file is made in memory and written at once.
  std::string locText = "_Duplicate Instance Name_\t\t\t_Changed to unique Instance Name_\t\t\t"
                        "_Instance at position_\r\n";
  locText.reserve((size_t)myRenamedNames.Count() * 140 + 200);
  char locPosition[200];
  // The rounding mode is asked for once per file instead of three times per record.
  const bool locNearest = fegetround() == FE_TONEAREST;
  for (const RenameRecord& locRecord : myRenamedNames)
  {
    // Columns are measured from the start of the row. A 12-character old name is followed by 38
    // blanks, and the new name starts at column 50.
    const size_t locStart = locText.size();
    locText += locRecord.myOldName.GetString();
    locPadTo(locText, locStart + locNewNameColumn);
    locText += locRecord.myNewName.GetString();
    locPadTo(locText, locStart + locPositionColumn);
    locText += "(x=";
    locAppendFixed5(locText, locRecord.myPosition.x, locNearest);
    locText += ", y=";
    locAppendFixed5(locText, locRecord.myPosition.y, locNearest);
    locText += ", z=";
    locAppendFixed5(locText, locRecord.myPosition.z, locNearest);
    locText += ")\r\n";
  }
  snprintf(locPosition, sizeof(locPosition), "\r\nFound and fixed %d duplicate names and/or hash entries.\r\n",
           myRenamedNames.Count());
  locText += locPosition;
  const bool locWritten = locFile.Write(locText.data(), (uint32_t)locText.size());
  // Close stands first in the condition so that it is also called after a failed write.
  if (!locFile.Close() || !locWritten)
  {
    KC_ERROR("Failed to write to file: %s", aPath);
    return false;
  }
  return true;
}

// ---- The document -----------------------------------------------------------------------

namespace
{
  const char* const locMetadataInclude = "editordata/zaved/velmtype/zavedmetadata.velmtype";
  const char* const locPatternNames[3] = {"myGlobalDropZonePattern", "myTeam1DropZonePattern",
                                          "myTeam2DropZonePattern"};

  bool locSetText(VelmType* anInstance, const char* aName, const char* aText)
  {
    // A null instance is treated like a missing member: logged, with false returned.
    VelmType* locMember = anInstance ? anInstance->FindMember(aName) : nullptr;
    if (!locMember)
    {
      KC_ERROR("The metadata has no member '%s'", aName);
      return false;
    }
    // The value is passed on as quoted text, so a map named harbor gives "maps/harbor" with the
    // quotes included.
    KC_String locQuoted;
    locQuoted.Format("\"%s\"", aText);
    return locMember->Assign(locQuoted);
  }

  // The attribute makes the compiler check the arguments against the format string, as it does for
  // printf.
  __attribute__((format(printf, 1, 2))) KC_String locFormat(const char* aFormat, ...)
  {
    KC_String locText;
    va_list locArgs;
    va_start(locArgs, aFormat);
    locText.FormatV(aFormat, locArgs);
    va_end(locArgs);
    return locText;
  }

  void locReport(int anOperation, int aReason, int aSolution, const KC_String& locText)
  {
    KC_ERROR("%s", locText.GetString());
    ZavedAddError(0, anOperation, aReason, aSolution, locText, aReason == REASON_COMPILE_FAILED);
  }
}

void ZavedMapMetaData::SetNamesAndPath(const char* aMapName)
{
  myMapName = aMapName ? aMapName : "";
  KC_String locText;
  locText.Format("maps/%s", myMapName.GetString());
  locSetText(myMetaData, "myMapDir", locText);
  locText.Format("maps/%s/metadata", myMapName.GetString());
  locSetText(myMetaData, "myMetaDataDir", locText);
  locSetText(myMetaData, "myName", myMapName);
  // With the base folder "maps" and the map "harbor" this is
  // maps/harbor/metadata/harbor_zaved_metadata.velm. The path is set even when there is no
  // metadata instance to take the texts.
  myPath.Format("%s/%s/metadata/%s_zaved_metadata.velm", myMapBaseDir.GetString(), myMapName.GetString(),
                myMapName.GetString());
}

bool ZavedMapMetaData::InitNewMetaData(const char* aMapName)
{
  VelmType* locPrototypes = ZavedConfig::IsCreated() ? ZavedConfig::GetInstance()->GetMetaDataPrototypes() : nullptr;
  VelmType* locPrototype = locPrototypes ? locPrototypes->FindMember("myZavedMetaDataPrototype") : nullptr;
  if (!locPrototype)
    KC_ERROR("The configuration has no metadata prototype 'myZavedMetaDataPrototype'");
  // A missing prototype is passed on as null, and the other overload then logs the failure and
  // returns false.
  return InitNewMetaData(aMapName, locPrototype);
}

bool ZavedMapMetaData::InitNewMetaData(const char* aMapName, VelmType* aPrototype)
{
  myNameSpace.Clear();
  myCamPosNameSpace.Clear();
  myMetaData = aPrototype ? aPrototype->Clone() : nullptr;
  if (!myMetaData)
  {
    KC_ERROR("Cannot create the metadata of '%s': no prototype", aMapName ? aMapName : "");
    return false;
  }
  myMetaData->SetName("myZavedMetaData");
  if (!myNameSpace.AddInstance(myMetaData))
  {
    // The clone was not accepted by the namespace, so it still belongs to this method and is
    // deleted here.
    delete myMetaData;
    myMetaData = nullptr;
    return false;
  }
  SetNamesAndPath(aMapName);
  return true;
}

// Changes the document in memory and the path; no file is moved. If nothing exists at the new
// path, the next SaveMetaData takes its branch for a new document, without the collision fix.
bool ZavedMapMetaData::RenameMap(const char* aMapName)
{
  SetNamesAndPath(aMapName);
  return true;
}

bool ZavedMapMetaData::InitMetaDataFromPath(const char* aPath)
{
  if (myProgress)
  {
    myProgress->SetSubTaskRange(2);
    myProgress->SetSubTaskText("Initializing meta data...");
  }
  myNameSpace.Clear();
  myCamPosNameSpace.Clear();
  // The pointer refers to an instance of the namespace just cleared. Resetting it here keeps the
  // early returns below from leaving it dangling.
  myMetaData = nullptr;
  if (!aPath || !KF_File::FileExists(aPath))
  {
    locReport(OPERATION_METADATA_INIT, REASON_COMPILE_FAILED, SOLUTION_FILE_EXISTS,
              locFormat("Failed to find metadata file: %s for map.", aPath ? aPath : ""));
    return false;
  }
  EverythingIgnorer locIgnorer;
  if (!VelmCompiler::Compile(myNameSpace, aPath, &myTypeManager, &locIgnorer))
  {
    locReport(OPERATION_METADATA_INIT, REASON_COMPILE_FAILED, SOLUTION_LATEST_VERSION,
              locFormat("Failed to compile zaved metadata file: %s", aPath));
    return false;
  }
  VelmType* locBases = myNameSpace.FindInstance("myNameBases", false);
  if (!locBases)
  {
    locReport(OPERATION_METADATA_INIT, REASON_MEMBER_MISSING, SOLUTION_LATEST_VERSION,
              locFormat("No nameBaseList was found in metadata velm file: %s", aPath));
    return false;
  }
  // Each member's name is a base and its value the next number to try, the layout that
  // FillNameBases writes.
  for (int i = 0; i < locBases->GetNumMembers(); ++i)
    if (VelmType* locBase = locBases->GetMember(i))
      SetNameCounter(locBase->GetName(), locBase->GetValueInt());
  myMetaData = myNameSpace.FindInstance("myZavedMetaData", false);
  // A document without this instance still loads; the drop zone patterns then keep their present
  // values.
  if (myMetaData)
  {
    for (int i = 0; i < 3; ++i)
      if (VelmType* locPattern = myMetaData->FindMember(locPatternNames[i]))
        myDropZonePatterns[i] = locPattern->GetValueInt();
    // Generated masks are made again after every load.
    if (VelmType* locLayers = myMetaData->FindMember("myLayers"))
      for (int i = 0; i < locLayers->GetNumMembers(); ++i)
        for (const char* locFlag : {"myGeneratedMaskDirtyFlag", "myGeneratedSurroundMaskDirtyFlag"})
          if (VelmType* locMember = locLayers->GetMember(i)->FindMember(locFlag))
            locMember->Assign("TRUE");
  }
  if (!FindCounter("instance"))
    SetNameCounter("instance", 0);
  // Must precede InitCamPosDebugInfo, which derives its file name from myPath. A load that failed
  // earlier leaves the old path in place.
  myPath = aPath;
  if (myProgress)
    myProgress->StepSubTask();
  if (!InitCamPosDebugInfo())
    return false;
  if (myProgress)
    myProgress->StepSubTask();
  return true;
}

bool ZavedMapMetaData::FillNameBases(VelmType* aNameBases)
{
  // The list is rebuilt from the counters, so bases that no longer have one disappear. After a
  // failure it may be filled in part, and SaveMetaData then stops before writing.
  aNameBases->ClearMembers();
  KC_KeyTreeInorderIterator<int*, NameKey> locWalk(myNameCounters);
  for (locWalk.First(); !locWalk.IsDone(); locWalk.Next())
  {
    VelmType* locNumber = myTypeManager.AddScriptClassMember(aNameBases, "NUMBER", locWalk.CurrentKey().GetText());
    if (!locNumber || !locNumber->SetValueInt(*locWalk.CurrentItem()))
    {
      KC_ERROR("Cannot keep the name base '%s' in the metadata", locWalk.CurrentKey().GetText());
      return false;
    }
  }
  return true;
}

bool ZavedMapMetaData::SaveMetaData()
{
  const bool locExists = KF_File::FileExists(myPath);
  // The fix has to come before FillNameBases, because renames advance the counters to be stored:
  // if "tree" becomes "tree__7", 8 must be written. Its result is not tested, as renames are
  // reported but do not stop the save.
  if (locExists)
    AutoFixNameCollisions();
  else
  {
    // A new document: its name bases come from the metadata type file.
    if (myMetadataTypeFile.IsEmpty() || !myTypeManager.Compile(myMetadataTypeFile))
    {
      KC_ERROR("Failed to open velm persister to create new metadata file");
      ZavedAddError(0, OPERATION_SAVING_METADATA, REASON_COMPILE_FAILED, SOLUTION_BUG, myMetadataTypeFile);
      return false;
    }
    myNameSpace.AddInclude(locMetadataInclude);
  }
  VelmType* locBases = myNameSpace.FindInstance("myNameBases", false);
  if (!locBases)
    locBases = myNameSpace.CreateInstance(myTypeManager, "NameBases", "myNameBases");
  if (!locBases || !FillNameBases(locBases))
  {
    KC_ERROR("The metadata '%s' cannot hold its name bases", myPath.GetString());
    ZavedAddError(0, OPERATION_SAVING_METADATA, REASON_MEMBER_MISSING, SOLUTION_BUG, myPath);
    return false;
  }
  // The existing instance is used again and a missing one is created, so the drop zone values held
  // in this object have a place to go.
  myMetaData = myNameSpace.FindInstance("myZavedMetaData", false);
  if (!myMetaData)
    myMetaData = myNameSpace.CreateInstance(myTypeManager, "ZavedMetaData", "myZavedMetaData");
  if (myMetaData)
    for (int i = 0; i < 3; ++i)
      if (VelmType* locPattern = myMetaData->FindMember(locPatternNames[i]))
        locPattern->SetValueInt(myDropZonePatterns[i]);
  // The main document is written first; if that fails, the camera position file is left untouched.
  if (!myNameSpace.Save(myPath))
  {
    locReport(OPERATION_SAVING_METADATA, REASON_PERSIST_FAILED, SOLUTION_CHECK_DISK,
              locFormat("Failed to persist metadata to path: %s", myPath.GetString()));
    return false;
  }
  return SaveCamPosDebugInfo();
}

KC_String ZavedMapMetaData::GetCamPosPath() const
{
  KC_String locPath = myPath;
  const char* locText = locPath.GetString();
  const char* locSlash = strrchr(locText, '/');
  const char* locBackslash = strrchr(locText, '\\');
  // Paths may mix both separators, so the later one ends the folder: "maps/a\b.velm" gives
  // "maps/a".
  if (locBackslash && (!locSlash || locBackslash > locSlash))
    locSlash = locBackslash;
  KC_String locFolder = locSlash ? locPath.Left((int)(locSlash - locText)) : KC_String();
  locFolder += "/CameraPosDebugInfo.velm";
  return locFolder;
}

bool ZavedMapMetaData::InitCamPosDebugInfo()
{
  const KC_String locPath = GetCamPosPath();
  // The file is optional, so its absence counts as success. A file that exists but does not
  // compile makes the whole load fail.
  if (!KF_File::FileExists(locPath))
    return true;
  myCamPosNameSpace.Clear();
  if (!VelmCompiler::Compile(myCamPosNameSpace, locPath, nullptr, nullptr))
  {
    locReport(OPERATION_METADATA_INIT, REASON_COMPILE_FAILED, SOLUTION_LATEST_VERSION,
              locFormat("Failed to compile bug reports file: %s", locPath.GetString()));
    return false;
  }
  return true;
}

bool ZavedMapMetaData::SaveCamPosDebugInfo()
{
  const KC_String locPath = GetCamPosPath();
  // The file is never created here: it is rewritten if it already exists and a list is loaded, and
  // otherwise the save counts as done.
  if (!KF_File::FileExists(locPath) || !GetCamPosDebugInfoList())
    return true;
  if (!myCamPosNameSpace.Save(locPath))
  {
    locReport(OPERATION_SAVING_METADATA, REASON_PERSIST_FAILED, SOLUTION_CHECK_DISK,
              locFormat("Failed to persist metadata to path: %s", locPath.GetString()));
    return false;
  }
  return true;
}
