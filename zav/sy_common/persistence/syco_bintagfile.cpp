/*
 * Keeps named, typed values as a run of chunks in a paged in-memory book, and stores that book on
 * disk as separately zlib-packed pages behind a version string. A chunk is a 13-byte little-endian
 * header (name hash, size, type, extent) and its payload; the root chunk at offset 0 has an extent
 * that covers the whole book. The Add methods append at that end, while the Get methods search
 * forward from a shared cursor, so values are best read in the order they were added or after a
 * rewind. Open may load just the first pages, so readers check both the total and the bytes held.
 */
#include "syco_bintagfile.h"

#include "kc_compression.h"
#include "kc_debug.h"
#include "kc_stringutils.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace
{
  const char locVersion[] = "BinTagFormat2";

  // All or nothing: a request that passes the end of the file fails before anything is read. A
  // count of 0 succeeds without touching the buffer, which may then be null.
  bool ReadExact(KF_File& aFile, void* aBuffer, uint32_t aCount)
  {
    if (aCount == 0)
      return true;
    // The position is compared first because the subtraction is unsigned and would wrap if the
    // position lay past the end.
    if (aFile.GetPos() > aFile.GetSize() || aFile.GetSize() - aFile.GetPos() < aCount)
      return false;
    return aFile.Read(aBuffer, aCount);
  }

  // Built byte by byte, lowest first, so the result does not depend on the host's byte order. On
  // failure anOut keeps its value.
  bool ReadFileU32(KF_File& aFile, uint32_t& anOut)
  {
    uint8_t b[4];
    if (!ReadExact(aFile, b, 4))
      return false;
    anOut = (uint32_t)b[0] | ((uint32_t)b[1] << 8) | ((uint32_t)b[2] << 16) | ((uint32_t)b[3] << 24);
    return true;
  }

  bool WriteU32(KF_File& aFile, uint32_t aValue)
  {
    const uint8_t b[4] = {(uint8_t)aValue, (uint8_t)(aValue >> 8), (uint8_t)(aValue >> 16), (uint8_t)(aValue >> 24)};
    return aFile.Write(b, 4);
  }
}

// ---- Book ---------------------------------------------------------------------------

SYCO_BinTagFile::DataBook::DataBook() : myPages(1, 1, true)
{
  // Page 0 has to exist before Load runs, because Load unpacks into it instead of adding it.
  AddPage();
}

SYCO_BinTagFile::DataBook::~DataBook()
{
  myPages.DeleteAll();
}

// Without aZeroFlag the bytes are left uninitialised and the caller must fill the whole page, as
// Load does.
bool SYCO_BinTagFile::DataBook::AddPage(bool aZeroFlag)
{
  DataPage* locPage = new (std::nothrow) DataPage;
  if (!locPage)
    return false;
  if (aZeroFlag)
    memset(locPage->myBytes, 0, sizeof(locPage->myBytes));
  if (!myPages.Add(locPage))
  {
    // The list takes ownership only when Add succeeds; until then the page has to be freed here.
    delete locPage;
    return false;
  }
  return true;
}

void SYCO_BinTagFile::DataBook::Reset()
{
  myPages.DeleteAll();
  AddPage();
}

// Grows the book as needed, then copies page by page. The pages are added before any byte is
// copied, so a failure leaves the existing contents unchanged.
bool SYCO_BinTagFile::DataBook::Write(uint32_t anOffset, const void* someBytes, uint32_t aLength)
{
  // Summed in 64 bits, since offsets are 32-bit and a 32-bit sum could wrap past the limit test
  // below.
  const uint64_t locEnd = (uint64_t)anOffset + aLength;
  if (locEnd > 0xFFFFFFFFull)
  {
    KC_ERROR("SYCO_BinTagFile::DataBook::Write(): %u bytes at %u pass the 4 GB limit", aLength, anOffset);
    return false;
  }
  // A write that ends exactly on a page boundary adds the next, empty page.
  while (locEnd / PAGE_SIZE >= (uint64_t)myPages.Count())
  {
    if (!AddPage())
      return false;
    KC_DEBUG("numpages: %d  (%d bytes)", myPages.Count(), myPages.Count() * PAGE_SIZE);
  }
  const uint8_t* locBytes = static_cast<const uint8_t*>(someBytes);
  uint32_t locOffset = anOffset;
  while (aLength > 0)
  {
    const uint32_t locInPage = locOffset % PAGE_SIZE;
    // Cuts the copy at the page end: with 10 bytes left in the page, a 25-byte write copies 10
    // here and goes on at the start of the next page.
    const uint32_t n = std::min<uint32_t>(aLength, PAGE_SIZE - locInPage);
    memcpy(myPages[locOffset / PAGE_SIZE]->myBytes + locInPage, locBytes, n);
    locBytes += n;
    locOffset += n;
    aLength -= n;
  }
  return true;
}

// Fails without touching the buffer unless the whole range lies in the loaded pages; there are no
// partial reads.
bool SYCO_BinTagFile::DataBook::Read(uint32_t anOffset, void* aBuffer, uint32_t aLength) const
{
  if ((uint64_t)anOffset + aLength > GetLoadedSize())
    return false;
  uint8_t* locBytes = static_cast<uint8_t*>(aBuffer);
  uint32_t locOffset = anOffset;
  while (aLength > 0)
  {
    const uint32_t locInPage = locOffset % PAGE_SIZE;
    const uint32_t n = std::min<uint32_t>(aLength, PAGE_SIZE - locInPage);
    memcpy(locBytes, myPages[locOffset / PAGE_SIZE]->myBytes + locInPage, n);
    locBytes += n;
    locOffset += n;
    aLength -= n;
  }
  return true;
}

// Gives 0 for an offset outside the pages. The chunk walk depends on this: a size of 0 is below
// the header size and stops it.
uint32_t SYCO_BinTagFile::DataBook::ReadU32(uint32_t anOffset) const
{
  uint8_t b[4];
  if (!Read(anOffset, b, 4))
    return 0;
  return (uint32_t)b[0] | ((uint32_t)b[1] << 8) | ((uint32_t)b[2] << 16) | ((uint32_t)b[3] << 24);
}

uint8_t SYCO_BinTagFile::DataBook::ReadU8(uint32_t anOffset) const
{
  uint8_t b = 0;
  Read(anOffset, &b, 1);
  return b;
}

bool SYCO_BinTagFile::DataBook::WriteU32(uint32_t anOffset, uint32_t aValue)
{
  const uint8_t b[4] = {(uint8_t)aValue, (uint8_t)(aValue >> 8), (uint8_t)(aValue >> 16), (uint8_t)(aValue >> 24)};
  return Write(anOffset, b, 4);
}

// Judged by the root's size field at offset 4, not by the page count. A root that is a bare header
// without payload counts as empty too.
bool SYCO_BinTagFile::DataBook::IsEmpty() const
{
  const uint32_t locSize = ReadU32(4);
  return locSize == 0 || locSize == BTH_HEADER_SIZE;
}

// Expects a book fresh from Reset. Each stored page is a 4-byte packed length followed by that
// many bytes. Reading stops quietly at the end of the file or at a damaged page and keeps the
// pages before it, so callers must not take the header's total as proof that the bytes are there.
void SYCO_BinTagFile::DataBook::Load(KF_File& aFile, int aBudget)
{
  std::vector<uint8_t> locPacked;
  int64_t locRead = 0;
  for (int i = 0;; ++i)
  {
    // A negative budget means no limit. The test comes before each page, so the last one may
    // overshoot: with a budget of 10000 and pages of 6000 packed bytes, the count is 6004 after
    // the first page, the second is still read, and the loop ends at 12008.
    if (aBudget >= 0 && locRead >= aBudget)
      break;
    uint32_t z = 0;
    if (!ReadFileU32(aFile, z))
    {
      KC_DEBUG("eof (1)");
      break;
    }
    // Checked before the resize, so a damaged length cannot ask for a huge buffer.
    if (z > MAX_ZIPPED_PAGE_SIZE)
    {
      KC_ERROR("SYCO_BinTagFile::DataBook::Load(): page %d of '%s' claims %u packed bytes, more than %d; the "
               "pages after it are not read",
               i, aFile.GetFileName().GetString(), z, (int)MAX_ZIPPED_PAGE_SIZE);
      break;
    }
    locPacked.resize(z);
    if (!ReadExact(aFile, locPacked.data(), z))
    {
      KC_DEBUG("eof (2)");
      break;
    }
    locRead += 4 + (int64_t)z;
    // Page 0 is the book's first page already; a new page is filled by the
    // unpacking and zeroed behind what it gave.
    if (i > 0 && !AddPage(false))
      break;
    uint8_t* locBytes = myPages[i]->myBytes;
    const uint32_t locUnpacked = KC_ZlibDecompress(locPacked.data(), z, locBytes, PAGE_SIZE);
    memset(locBytes + locUnpacked, 0, PAGE_SIZE - locUnpacked);
    // A page that unpacks to nothing ends the book. It stays in the list, zeroed by the line
    // above.
    if (locUnpacked == 0)
    {
      KC_DEBUG("eof (3)");
      break;
    }
    KC_DEBUG_EXTRA("loaded datapage %d (%u bytes)", i, locUnpacked);
  }
}

// ---- File ---------------------------------------------------------------------------

SYCO_BinTagFile* SYCO_BinTagFile::Create(const char* aPath)
{
  SYCO_BinTagFile* locFile = new (std::nothrow) SYCO_BinTagFile();
  if (locFile && aPath)
    locFile->SetFileName(aPath);
  return locFile;
}

SYCO_BinTagFile::SYCO_BinTagFile() : myCurrentPos(0) {}

SYCO_BinTagFile::~SYCO_BinTagFile()
{
  if (myFile.IsOpen())
    myFile.Discard();
}

// Zeroes just the root header, which sets both the size at offset 4 and the total at offset 9 to
// 0. The pages stay allocated and bytes behind the header remain until they are overwritten.
void SYCO_BinTagFile::Clear()
{
  const uint8_t locZero[BTH_HEADER_SIZE] = {};
  myBook.Write(0, locZero, BTH_HEADER_SIZE);
  Rewind();
}

// Appends one chunk at the end of the book. The name itself is not stored, just its hash, and a
// null name is hashed as an empty one. Two AddInt calls on an empty book give chunks at 0 and 17,
// each of size 13 + 4 = 17; the second call raises the root's extent at offset 9 from 17 to 34,
// while the root's size at offset 4 stays 17.
bool SYCO_BinTagFile::AddChunk(const char* aName, uint8_t aType, const void* someBytes, uint32_t aLength)
{
  const uint32_t e = GetTotalSize();
  // This test also guarantees that the 32-bit sums below cannot wrap.
  if ((uint64_t)e + aLength + BTH_HEADER_SIZE > 0xFFFFFFFFull)
  {
    KC_ERROR("SYCO_BinTagFile::AddChunk(): '%s' of %u bytes does not fit", aName ? aName : "", aLength);
    return false;
  }
  const uint32_t locSize = aLength + BTH_HEADER_SIZE;
  uint8_t locHeader[BTH_HEADER_SIZE];
  const uint32_t locTag = KC_Adler32Hash(aName ? aName : "");
  for (int k = 0; k < 4; ++k)
  {
    locHeader[k] = (uint8_t)(locTag >> (8 * k));
    locHeader[4 + k] = (uint8_t)(locSize >> (8 * k));
    // Size and extent start out equal. The extent differs once something is appended behind a
    // root.
    locHeader[9 + k] = (uint8_t)(locSize >> (8 * k));
  }
  locHeader[8] = aType;
  // The root's extent grows first; on an empty book this is the header
  // about to be written.
  return myBook.WriteU32(9, e + locSize) && myBook.Write(e, locHeader, BTH_HEADER_SIZE) &&
         myBook.Write(e + BTH_HEADER_SIZE, someBytes, aLength);
}

bool SYCO_BinTagFile::AddInt(const char* aName, int aValue)
{
  const uint32_t v = (uint32_t)aValue;
  const uint8_t b[4] = {(uint8_t)v, (uint8_t)(v >> 8), (uint8_t)(v >> 16), (uint8_t)(v >> 24)};
  return AddChunk(aName, TYPE_INT, b, 4);
}

bool SYCO_BinTagFile::AddUInt(const char* aName, unsigned aValue)
{
  const uint8_t b[4] = {(uint8_t)aValue, (uint8_t)(aValue >> 8), (uint8_t)(aValue >> 16), (uint8_t)(aValue >> 24)};
  return AddChunk(aName, TYPE_UINT, b, 4);
}

bool SYCO_BinTagFile::AddFloat(const char* aName, float aValue)
{
  uint32_t v;
  // Stores the bit pattern, so the value comes back exactly, without rounding.
  memcpy(&v, &aValue, 4);
  const uint8_t b[4] = {(uint8_t)v, (uint8_t)(v >> 8), (uint8_t)(v >> 16), (uint8_t)(v >> 24)};
  return AddChunk(aName, TYPE_FLOAT, b, 4);
}

bool SYCO_BinTagFile::AddBool(const char* aName, bool aValue)
{
  const uint8_t b = aValue ? 1 : 0;
  return AddChunk(aName, TYPE_BOOL, &b, 1);
}

bool SYCO_BinTagFile::AddString(const char* aName, const KC_String& aValue)
{
  const char* locText = aValue.GetString() ? aValue.GetString() : "";
  // The terminator is stored as well. An empty string therefore has a payload of 1 byte, passes
  // the zero-size test in FindTagTyped and is read back as empty rather than as the default.
  return AddChunk(aName, TYPE_STRING, locText, (uint32_t)strlen(locText) + 1);
}

bool SYCO_BinTagFile::AddLocString(const char* aName, const KC_Str<KC_LocChar, 0>& aValue)
{
  const KC_LocChar* locText = aValue.GetString();
  // Unlike AddString, an empty text adds no chunk and still reports success; reading the name
  // later gives the caller's default.
  if (!locText || !locText[0])
    return true;
  // Counts the terminator: a text of two characters gives n = 3 and a payload of 6 bytes, low byte
  // first.
  const uint32_t n = (uint32_t)KC_Strlen(locText) + 1;
  std::vector<uint8_t> locBytes(2 * (size_t)n);
  for (uint32_t i = 0; i < n; ++i)
  {
    locBytes[2 * i] = (uint8_t)locText[i];
    locBytes[2 * i + 1] = (uint8_t)(locText[i] >> 8);
  }
  return AddChunk(aName, TYPE_LOCSTRING, locBytes.data(), 2 * n);
}

bool SYCO_BinTagFile::AddData(const char* aName, const void* someBytes, uint32_t aLength)
{
  return AddChunk(aName, TYPE_DATA, someBytes, aLength);
}

// Copies the other book as it is behind this one. Extents are lengths, not offsets, so the copied
// root keeps a valid one: appending a book of 51 bytes to one of 34 sets this root's extent to 85,
// and the chunk at 34 still says 51. That is how GetChunkForTag can later take the nested book out
// whole.
bool SYCO_BinTagFile::AppendFile(const SYCO_BinTagFile& anOther)
{
  // Only the bytes the other file really holds.
  const uint32_t locOther =
    (uint32_t)std::min<uint64_t>(anOther.GetTotalSize(), anOther.myBook.GetLoadedSize());
  // The bytes go through a buffer of their own, so they are complete before this book is changed.
  std::vector<uint8_t> locBytes(locOther);
  if (locOther > 0 && !anOther.myBook.Read(0, locBytes.data(), locOther))
    return false;
  if (myBook.IsEmpty())
  {
    if (!myBook.Write(0, locBytes.data(), locOther))
      return false;
    // A copy of a file whose total passed its pages ends where they did.
    return locOther < BTH_HEADER_SIZE || myBook.WriteU32(9, locOther);
  }
  const uint32_t e = GetTotalSize();
  if ((uint64_t)e + locOther > 0xFFFFFFFFull)
    return false;
  return myBook.Write(e, locBytes.data(), locOther) && myBook.WriteU32(9, e + locOther);
}

bool SYCO_BinTagFile::CopyFrom(const SYCO_BinTagFile& anOther)
{
  // Without this test Clear would wipe the source before it is copied.
  if (&anOther == this)
    return true;
  Clear();
  if (!AppendFile(anOther))
  {
    Clear();
    return false;
  }
  myCurrentPos = std::min(anOther.myCurrentPos, GetTotalSize());
  return true;
}

// Moves the cursor by the chunk's size, not its extent, so the walk enters nested chunks one by
// one. False means that no chunk follows, and the cursor then stands at the total.
bool SYCO_BinTagFile::NextChunk()
{
  const uint32_t locTotal = GetTotalSize();
  if (myCurrentPos >= locTotal)
    return false;
  const uint32_t locSize = myBook.ReadU32(myCurrentPos + 4);
  // Every chunk holds at least its header; a smaller size would never move
  // the walk on.
  if (locSize < BTH_HEADER_SIZE)
  {
    KC_ERROR("SYCO_BinTagFile::NextChunk(): damaged chunk at %u in '%s' (size %u); the walk stops", myCurrentPos,
             myFileName.GetString(), locSize);
    myCurrentPos = locTotal;
    return false;
  }
  // 64 bits keep a damaged, huge size from wrapping to an earlier offset and looping; the result
  // is then cut to the total.
  const uint64_t locNext = (uint64_t)myCurrentPos + locSize;
  myCurrentPos = (uint32_t)std::min<uint64_t>(locNext, locTotal);
  return locNext < locTotal;
}

// Searches from the chunk under the cursor, that one included, and never wraps round. A hit leaves
// the cursor on the chunk, so asking again finds the same one. After a miss that reached the end,
// even names passed earlier are not found until Rewind.
bool SYCO_BinTagFile::FindTag(const char* aName)
{
  const uint32_t h = KC_Adler32Hash(aName ? aName : "");
  while ((uint64_t)myCurrentPos + BTH_HEADER_SIZE < GetTotalSize())
  {
    // Pages beyond those loaded (a file opened with a small budget).
    if (!myBook.HasByte((uint64_t)myCurrentPos + BTH_HEADER_SIZE))
      return false;
    if (myBook.ReadU32(myCurrentPos) == h)
      return true;
    if (!NextChunk())
      return false;
  }
  return false;
}

// Tests just the first chunk with the name. If its type differs or it has no payload, the search
// fails with the cursor left on it; a later chunk of the same name is not tried.
bool SYCO_BinTagFile::FindTagTyped(const char* aName, uint8_t aType)
{
  if (!FindTag(aName))
  {
    KC_DEBUG("Error - Failed to find CHUNK - %s", aName ? aName : "");
    return false;
  }
  const uint8_t locType = myBook.ReadU8(myCurrentPos + 8);
  if (locType != aType)
  {
    KC_DEBUG("Error - Wrong Type - Wanted %d for tag %s", (int)aType, aName ? aName : "");
    return false;
  }
  if (myBook.ReadU32(myCurrentPos + 4) <= BTH_HEADER_SIZE)
  {
    KC_DEBUG("Error - Zero size for tag %s with type %d", aName ? aName : "", (int)aType);
    return false;
  }
  // A value only partly loaded (a file opened with a small budget) is not
  // read at all.
  const uint64_t locEnd = std::min<uint64_t>((uint64_t)myCurrentPos + myBook.ReadU32(myCurrentPos + 4), GetTotalSize());
  if (locEnd > myBook.GetLoadedSize())
  {
    KC_ERROR("SYCO_BinTagFile::FindTagTyped(): '%s' at %u in '%s' lies beyond the loaded pages", aName ? aName : "",
             myCurrentPos, myFileName.GetString());
    return false;
  }
  return true;
}

// The number of payload bytes that can really be read. For a chunk at 17 in a book of 34, the
// payload starts at 30, so even a damaged size of 1000 gives min(987, 4) = 4.
uint32_t SYCO_BinTagFile::PayloadOf(uint32_t anOffset) const
{
  // The size field, bounded by T and the pages held.
  const uint32_t locSize = myBook.ReadU32(anOffset + 4);
  if (locSize <= BTH_HEADER_SIZE)
    return 0;
  const uint64_t locStart = (uint64_t)anOffset + BTH_HEADER_SIZE;
  const uint64_t locLimit = std::min<uint64_t>(GetTotalSize(), myBook.GetLoadedSize());
  if (locStart >= locLimit)
    return 0;
  return (uint32_t)std::min<uint64_t>(locSize - BTH_HEADER_SIZE, locLimit - locStart);
}

KC_String SYCO_BinTagFile::ReadStringAt(uint32_t anOffset) const
{
  const uint32_t n = PayloadOf(anOffset);
  // One zero more than the payload, so the text is terminated even when the stored bytes are not.
  std::vector<char> locText(n + 1, 0);
  if (n > 0 && !myBook.Read(anOffset + BTH_HEADER_SIZE, locText.data(), n))
    return KC_String();
  return KC_String(locText.data(), (int)strnlen(locText.data(), n));
}

KC_Str<KC_LocChar, 0> SYCO_BinTagFile::ReadLocStringAt(uint32_t anOffset) const
{
  // Two bytes to a character; an odd last byte is dropped.
  const uint32_t n = PayloadOf(anOffset) / 2;
  std::vector<uint8_t> locBytes(2 * (size_t)n);
  if (n > 0 && !myBook.Read(anOffset + BTH_HEADER_SIZE, locBytes.data(), 2 * n))
    return KC_Str<KC_LocChar, 0>();
  std::vector<KC_LocChar> locText(n + 1, 0);
  uint32_t locLength = 0;
  for (; locLength < n; ++locLength)
  {
    locText[locLength] = (KC_LocChar)(locBytes[2 * locLength] | (locBytes[2 * locLength + 1] << 8));
    if (!locText[locLength])
      break;
  }
  return KC_Str<KC_LocChar, 0>(locText.data(), (int)locLength);
}

// The types must match exactly: a value stored with AddUInt gives the default here. The cursor
// stays on the chunk found, as with the other single-value getters.
int SYCO_BinTagFile::GetInt(const char* aName, int aDefault)
{
  return FindTagTyped(aName, TYPE_INT) ? (int)myBook.ReadU32(myCurrentPos + BTH_HEADER_SIZE) : aDefault;
}

unsigned SYCO_BinTagFile::GetUInt(const char* aName, unsigned aDefault)
{
  return FindTagTyped(aName, TYPE_UINT) ? myBook.ReadU32(myCurrentPos + BTH_HEADER_SIZE) : aDefault;
}

float SYCO_BinTagFile::GetFloat(const char* aName, float aDefault)
{
  if (!FindTagTyped(aName, TYPE_FLOAT))
    return aDefault;
  const uint32_t v = myBook.ReadU32(myCurrentPos + BTH_HEADER_SIZE);
  float f;
  memcpy(&f, &v, 4);
  return f;
}

bool SYCO_BinTagFile::GetBool(const char* aName, bool aDefault)
{
  return FindTagTyped(aName, TYPE_BOOL) ? myBook.ReadU8(myCurrentPos + BTH_HEADER_SIZE) != 0 : aDefault;
}

KC_String SYCO_BinTagFile::GetString(const char* aName, const char* aDefault)
{
  return FindTagTyped(aName, TYPE_STRING) ? ReadStringAt(myCurrentPos) : KC_String(aDefault ? aDefault : "");
}

KC_Str<KC_LocChar, 0> SYCO_BinTagFile::GetLocString(const char* aName, const KC_LocChar* aDefault)
{
  return FindTagTyped(aName, TYPE_LOCSTRING) ? ReadLocStringAt(myCurrentPos)
                                             : KC_Str<KC_LocChar, 0>(aDefault ? aDefault : u"");
}

// Copies at most aCapacity bytes; the rest of a longer payload is skipped. Returns the number
// copied, with 0 also standing for every failure.
uint32_t SYCO_BinTagFile::GetData(const char* aName, void* aBuffer, uint32_t aCapacity)
{
  if (!FindTagTyped(aName, TYPE_DATA))
    return 0;
  const uint32_t n = std::min(aCapacity, PayloadOf(myCurrentPos));
  if (n > 0 && (!aBuffer || !myBook.Read(myCurrentPos + BTH_HEADER_SIZE, aBuffer, n)))
    return 0;
  // Unlike the other getters this steps past the chunk, so repeated calls with one name deliver
  // successive chunks of that name.
  NextChunk();
  return n;
}

// Starting from the root makes the result independent of earlier reads, at the price of a walk
// from the beginning for each call.
int SYCO_BinTagFile::RewindAndGetInt(const char* aName, int aDefault)
{
  Rewind();
  return GetInt(aName, aDefault);
}

unsigned SYCO_BinTagFile::RewindAndGetUInt(const char* aName, unsigned aDefault)
{
  Rewind();
  return GetUInt(aName, aDefault);
}

float SYCO_BinTagFile::RewindAndGetFloat(const char* aName, float aDefault)
{
  Rewind();
  return GetFloat(aName, aDefault);
}

bool SYCO_BinTagFile::RewindAndGetBool(const char* aName, bool aDefault)
{
  Rewind();
  return GetBool(aName, aDefault);
}

KC_String SYCO_BinTagFile::RewindAndGetString(const char* aName, const char* aDefault)
{
  Rewind();
  return GetString(aName, aDefault);
}

KC_Str<KC_LocChar, 0> SYCO_BinTagFile::RewindAndGetLocString(const char* aName, const KC_LocChar* aDefault)
{
  Rewind();
  return GetLocString(aName, aDefault);
}

// Fetches the first chunk of that name; plain GetData calls can then go on with the later ones.
uint32_t SYCO_BinTagFile::RewindAndGetData(const char* aName, void* aBuffer, uint32_t aCapacity)
{
  Rewind();
  return GetData(aName, aBuffer, aCapacity);
}

// Copies the chunk with its whole extent into anOut, where it becomes the root. Asking for this
// book's own root thus yields the entire book. anOut must be another object, as it is cleared
// before the search.
bool SYCO_BinTagFile::GetChunkForTag(const char* aName, SYCO_BinTagFile& anOut)
{
  anOut.Clear();
  if (myBook.IsEmpty())
  {
    KC_DEBUG(myFile.IsOpen() ? "Error! No Data!" : "Error! No file open and zero data in chunk");
    return false;
  }
  if (!FindTag(aName))
    return false;
  const uint32_t locExtent = myBook.ReadU32(myCurrentPos + 9);
  // The chunk and what is nested in it, never past T or the pages held.
  const uint64_t locLimit = std::min<uint64_t>(GetTotalSize(), myBook.GetLoadedSize());
  // FindTag has already checked the cursor against the total and the loaded pages, so the
  // subtraction does not wrap.
  const uint32_t n = (uint32_t)std::min<uint64_t>(locExtent, locLimit - myCurrentPos);
  if (n < BTH_HEADER_SIZE || locExtent < myBook.ReadU32(myCurrentPos + 4))
  {
    KC_ERROR("SYCO_BinTagFile::GetChunkForTag(): damaged chunk '%s' at %u in '%s' (extent %u)", aName ? aName : "",
             myCurrentPos, myFileName.GetString(), locExtent);
    myCurrentPos = GetTotalSize();
    return false;
  }
  std::vector<uint8_t> locBytes(n);
  // The copy may be shorter than the stored extent, so its root gets the length actually copied.
  if (!myBook.Read(myCurrentPos, locBytes.data(), n) || !anOut.myBook.Write(0, locBytes.data(), n) ||
      !anOut.myBook.WriteU32(9, n))
    return false;
  // Steps over the nested chunks too, whereas NextChunk would go into them.
  myCurrentPos += n;
  return true;
}

int SYCO_BinTagFile::GetType() const
{
  return myBook.IsEmpty() ? 0 : myBook.ReadU8(8);
}

uint32_t SYCO_BinTagFile::GetChunkDataSize() const
{
  const uint32_t locSize = myBook.ReadU32(4);
  return locSize > BTH_HEADER_SIZE ? locSize - BTH_HEADER_SIZE : 0;
}

// Checks the chunk under the cursor by type alone, with no search by name. The GetChunk methods
// built on it do not move the cursor, so they can be combined with NextChunk to visit the chunks
// in turn.
bool SYCO_BinTagFile::Priv_Validate(uint8_t aType) const
{
  if (myBook.IsEmpty())
  {
    KC_DEBUG("Error - NULL DATA - Wanted type %d", (int)aType);
    return false;
  }
  const uint8_t locType = myBook.ReadU8(myCurrentPos + 8);
  if (locType != aType)
  {
    KC_DEBUG("Error - Wrong Type - Wanted type %d but found %d", (int)aType, (int)locType);
    return false;
  }
  return true;
}

int SYCO_BinTagFile::GetChunkInt(int aDefault) const
{
  return Priv_Validate(TYPE_INT) ? (int)myBook.ReadU32(myCurrentPos + BTH_HEADER_SIZE) : aDefault;
}

unsigned SYCO_BinTagFile::GetChunkUInt(unsigned aDefault) const
{
  return Priv_Validate(TYPE_UINT) ? myBook.ReadU32(myCurrentPos + BTH_HEADER_SIZE) : aDefault;
}

float SYCO_BinTagFile::GetChunkFloat(float aDefault) const
{
  if (!Priv_Validate(TYPE_FLOAT))
    return aDefault;
  const uint32_t v = myBook.ReadU32(myCurrentPos + BTH_HEADER_SIZE);
  float f;
  memcpy(&f, &v, 4);
  return f;
}

bool SYCO_BinTagFile::GetChunkBool(bool aDefault) const
{
  return Priv_Validate(TYPE_BOOL) ? myBook.ReadU8(myCurrentPos + BTH_HEADER_SIZE) != 0 : aDefault;
}

KC_String SYCO_BinTagFile::GetChunkString(const char* aDefault) const
{
  return Priv_Validate(TYPE_STRING) ? ReadStringAt(myCurrentPos) : KC_String(aDefault ? aDefault : "");
}

KC_Str<KC_LocChar, 0> SYCO_BinTagFile::GetChunkLocString(const KC_LocChar* aDefault) const
{
  return Priv_Validate(TYPE_LOCSTRING) ? ReadLocStringAt(myCurrentPos)
                                       : KC_Str<KC_LocChar, 0>(aDefault ? aDefault : u"");
}

// The type is not checked, so this returns the raw payload of whatever chunk the cursor is on.
uint32_t SYCO_BinTagFile::GetChunkData(void* aBuffer, uint32_t aCapacity) const
{
  if (myBook.IsEmpty())
    return 0;
  const uint32_t n = std::min(aCapacity, PayloadOf(myCurrentPos));
  if (n > 0 && (!aBuffer || !myBook.Read(myCurrentPos + BTH_HEADER_SIZE, aBuffer, n)))
    return 0;
  return n;
}

// The offset counts from the start of the book, headers included.
bool SYCO_BinTagFile::ReadRaw(void* aBuffer, uint32_t anOffset, uint32_t aLength) const
{
  return aBuffer && myBook.Read(anOffset, aBuffer, aLength);
}

// A negative offset writes the file anew; otherwise it is opened for appending, and a positive
// offset must lie within it. Success rewinds the cursor.
bool SYCO_BinTagFile::Save(int anOffset)
{
  if (myFileName.IsEmpty())
  {
    KC_DEBUG("Error! No File associated with chunk");
    return false;
  }
  if (myFile.IsOpen() && !myFile.Close())
    return false;
  if (!myFile.Open(myFileName, anOffset < 0 ? KF_File::OPEN_WRITE : KF_File::OPEN_APPEND))
    return false;
  if (anOffset > 0 && ((uint32_t)anOffset > myFile.GetSize() || !myFile.Seek(anOffset, 0)))
  {
    KC_ERROR("SYCO_BinTagFile::Save(): '%s' holds no byte %d", myFileName.GetString(), anOffset);
    myFile.Discard();
    return false;
  }
  bool r = myFile.WriteShortString(locVersion);
  const uint32_t locTotal = GetTotalSize();
  std::vector<uint8_t> locPacked(KC_ZlibCompressBound(PAGE_SIZE));
  const int locPages = myBook.myPages.Count();
  for (int i = 0; r && i < locPages; ++i)
  {
    // Write always keeps the page that holds the end offset. With P bytes to a page, a total of 2P
    // + 100 packs two full pages and one of 100 bytes; a total of exactly 2P packs a third page of
    // 0 bytes, which Load takes as the end.
    const uint32_t locBytes = i + 1 < locPages ? (uint32_t)PAGE_SIZE : locTotal % PAGE_SIZE;
    const uint32_t locZipped = KC_ZlibCompress(myBook.myPages[i]->myBytes, locPacked.data(), locBytes);
    if (!locZipped)
    {
      KC_ERROR("SYCO_BinTagFile::Save(): could not pack page %d of '%s'", i, myFileName.GetString());
      r = false;
      break;
    }
    KC_DEBUG("Saving %u bytes to %u zipped bytes", locBytes, locZipped);
    r = WriteU32(myFile, locZipped) && myFile.Write(locPacked.data(), locZipped);
  }
  if (!r)
  {
    // The old file stays as it was.
    myFile.Discard();
    return false;
  }
  KC_DEBUG("save book at(%08x), num pages(%d)", (unsigned)(uintptr_t)&myBook, locPages);
  if (!myFile.Close())
    return false;
  Rewind();
  return true;
}

// The book is replaced only once the version string has matched; before that, a failure leaves the
// old contents and cursor alone. Success does not promise that all pages were read, since Load may
// stop early.
bool SYCO_BinTagFile::Open(int anOffset, int aBudget)
{
  if (myFile.IsOpen())
    myFile.Discard();
  if (myFileName.IsEmpty() || !KF_File::FileExists(myFileName))
    return false;
  // Budgets below 16000 use streaming, and so does a negative one, which reads the whole book.
  const uint32_t locMode = KF_File::OPEN_READ | (aBudget >= 16000 ? 0u : (uint32_t)KF_File::OPEN_STREAMING);
  if (!myFile.Open(myFileName, locMode))
    return false;
  if (myFile.GetSize() < BTH_HEADER_SIZE + sizeof(locVersion) - 1 || !Priv_Load(anOffset, aBudget))
  {
    if (myFile.IsOpen())
      myFile.Close();
    return false;
  }
  myFile.Close();
  Rewind();
  return true;
}

bool SYCO_BinTagFile::Priv_Load(int anOffset, int aBudget)
{
  if (anOffset > 0 && ((uint32_t)anOffset > myFile.GetSize() || !myFile.Seek(anOffset, 0)))
    return false;
  const uint32_t locStart = myFile.GetPos();
  uint8_t locCount[2];
  if (!ReadExact(myFile, locCount, 2))
    return false;
  const uint32_t n = locCount[0] | (locCount[1] << 8);
  // Leaves room for the terminator: at most 255 characters go into the 256 zeroed bytes, as strcmp
  // needs.
  if (n >= 256)
  {
    KC_ERROR("SYCO_BinTagFile::Open(): '%s' is not a tagged file (a version of %u characters)",
             myFileName.GetString(), n);
    return false;
  }
  char locText[256] = {};
  if (!ReadExact(myFile, locText, n))
    return false;
  // The version string counts against the budget: its 2 + 13 bytes turn a budget of 100 into 85. A
  // budget of 10 is held at 0, because a negative result would mean no limit to Load.
  if (aBudget >= 1)
    aBudget = std::max<int>(0, aBudget - (int)(myFile.GetPos() - locStart));
  if (strcmp(locText, locVersion) != 0)
  {
    KC_DEBUG("Incompatible bintag version! (got %s expected %s)", locText, locVersion);
    return false;
  }
  myBook.Reset();
  myBook.Load(myFile, aBudget);
  return true;
}
