/*
 * Keeps the mounted archives in one linked list and serves their entries to KF_File. Loading reads
 * an archive's directory block whole, checks its offsets and builds tables whose names point into
 * that block. A lookup hashes the path, walks the archives of one priority class from the newest
 * mount to the oldest, and confirms a hash hit by comparing the text. A hit fills the KF_File
 * directly: with a whole buffer, with a stream handle of its own, or, for a split texture, with a
 * record from which chunks are unpacked at later reads. Only that last kind refers back to its
 * archive, so it is checked against the list and a load generation first.
 */
#include "kf_sdf.h"

#include "kc_assert.h"
#include "kc_bytereader.h"
#include "kc_compression.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kc_systempaths.h"
#include "kf_diskpath.h"
#include "os_file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

KF_SDF* KF_SDF::ourFirst = nullptr;
// Load takes a new number at each success and closing sets an archive's number to 0, so a number
// remembered by an open file tells whether the archive still holds the same load.
uint32_t KF_SDF::ourNextGeneration = 1;
bool KF_SDF::ourSeekDebug = false;

namespace
{
  // deflate never packs better than 1032 to 1; a zlib entry claiming more is
  // refused before its buffer is allocated.
  const uint64_t locZlibMaxRatio = 1032;

  // True when a zero-terminated string starts at anOffset inside the block.
  bool locIsStringInBlock(const uint8_t* aBlock, uint32_t aSize, uint64_t anOffset)
  {
    // The offset is compared first, so the subtraction cannot wrap. Finding the zero byte here is
    // what lets later code run strlen and text comparisons on the name without leaving the block.
    return anOffset < aSize && memchr(aBlock + anOffset, 0, aSize - (size_t)anOffset) != nullptr;
  }

  // Unpacks one zlib stream into exactly aSize bytes.
  bool locInflateExact(const uint8_t* aSource, uint32_t aPackedSize, uint8_t* aDest, uint32_t aSize)
  {
    // Worked in 64 bits, since a large packed size times 1032 does not fit in 32. The 64 gives
    // very short streams some slack: 10 packed bytes may claim up to 10 * 1032 + 64 = 10384 bytes.
    if ((uint64_t)aSize > (uint64_t)aPackedSize * locZlibMaxRatio + 64)
      return false;
    // Stands in for a null destination of an empty entry, so the decompressor gets a real address.
    static uint8_t locNothing;
    uint32_t locConsumed = 0;
    uint32_t locProduced = KC_ZlibDecompress(aSource, aPackedSize, aDest ? aDest : &locNothing, aSize, &locConsumed);
    // With aSize 0 the size test holds even when nothing was decoded; asking for consumed input as
    // well tells a real empty stream from that.
    return locProduced == aSize && locConsumed > 0;
  }

  bool locUnpack(int aPacking, const uint8_t* aSource, uint32_t aStoredSize, uint8_t* aDest, uint32_t aSize)
  {
    switch (aPacking)
    {
    case KF_SDF::PACKING_STORED:
      // Stored data is copied as it is, so the two sizes have to agree or the copy would run past
      // one of the blocks.
      if (aStoredSize != aSize)
        return false;
      if (aSize)
        memcpy(aDest, aSource, aSize);
      return true;
    case KF_SDF::PACKING_ZLIB:
      return locInflateExact(aSource, aStoredSize, aDest, aSize);
    case KF_SDF::PACKING_LZMA:
    {
      static uint8_t locNothing;
      return KC_LzmaDecompress(aSource, aStoredSize, aDest ? aDest : &locNothing, aSize);
    }
    default:
      // PACKING_CUSTOM ends here too: such an entry is three streams rather than one and goes
      // through LoadChunks.
      return false;
    }
  }

  // Unpacks into a new block (malloc, at least one byte); null on failure.
  // LZMA output that claims far more than usual goes into a block that grows
  // with what the stream produces, since LZMA's packing ratio gives no bound
  // on the size a bad file may claim.
  uint8_t* locUnpackAlloc(int aPacking, const uint8_t* aSource, uint32_t aStoredSize, uint32_t aSize)
  {
    // For 1000 stored bytes the limit is 256000 + 1048576 = 1304576; a larger claim takes the
    // growing block, a smaller one is allocated at once.
    if (aPacking == KF_SDF::PACKING_LZMA && (uint64_t)aSize > (uint64_t)aStoredSize * 256 + (1u << 20))
      return KC_LzmaDecompressAlloc(aSource, aStoredSize, aSize);
    // At least one byte, so that null means a failure and not an empty result.
    uint8_t* locOut = (uint8_t*)malloc(aSize ? aSize : 1);
    if (locOut && !locUnpack(aPacking, aSource, aStoredSize, locOut, aSize))
    {
      free(locOut);
      locOut = nullptr;
    }
    return locOut;
  }

  // The path with backslashes turned into slashes, cut to the archive limit.
  KC_String locNormalise(const char* aPath)
  {
    KC_String locResult(aPath ? aPath : "");
    locResult.Replace('\\', '/');
    // A longer path is looked up by its cut form, since each path that enters this class for
    // mounting or hashing passes through here.
    if (locResult.GetLength() > KF_SDF::MAX_PATH_LENGTH)
      locResult = locResult.Left(KF_SDF::MAX_PATH_LENGTH);
    return locResult;
  }

  // The seek log: its file, kept for the whole run, and where the previous
  // logged entry's stored bytes ended.
  struct locSeekLog
  {
    KF_File myFile;
    KC_String myFolder;
    // Set at the first attempt to open the log, whether it worked or not, so a failure is not
    // repeated for each entry.
    bool myTried = false;
    bool myOpen = false;
    const KF_SDF* myLastArchive = nullptr;
    uint64_t myLastEnd = 0;
    uint64_t myTotal = 0;
    // Starts at 1 because the average divides by it, even on the first line, before a distance has
    // been added.
    uint64_t myCounter = 1;
  };

  locSeekLog& locGetSeekLog()
  {
    // Built at the first call, so the log does not depend on the order in which static objects are
    // constructed.
    static locSeekLog ourLog;
    return ourLog;
  }
}

// ---- Static helpers --------------------------------------------------------------

uint32_t KF_SDF::HashName(const char* aPath, KC_String* anOut)
{
  KC_String locPath = locNormalise(aPath);
  // The hash is taken from the upper-case text, while the caller gets the path in its own case.
  // "Maps\a.dds" and "maps/A.DDS" therefore share a hash. Changing the slash or case handling
  // would break the match with the hashes stored in the archives.
  KC_String locUpper = locPath;
  locUpper.MakeUpper();
  if (anOut)
    *anOut = locPath;
  return KC_Adler32Hash(locUpper);
}

void KF_SDF::SplitDdsSizes(uint32_t aTotalFileSize, uint32_t& aChunk0, uint32_t& aChunk1, uint32_t& aChunk2)
{
  KC_ASSERT(aTotalFileSize >= DDS_HEADER_SIZE);
  const uint32_t locRest = aTotalFileSize >= DDS_HEADER_SIZE ? aTotalFileSize - DDS_HEADER_SIZE : 0;
  // The single-precision 0.65 times the sizes, taken in double so that the
  // result does not depend on the compiler's intermediate precision.
  const double locFactor = (double)0.65f;
  // The chunk sizes are not in the split record, so this has to give exactly the sizes the entry
  // was packed with. The factor lies slightly below 0.65 and the result is truncated: for 1000
  // bytes after the header, chunk 0 is 649 (not 650), chunk 1 is 351 * 0.65 cut to 228, and chunk
  // 2 takes the remaining 123. One byte of difference makes locInflateExact refuse the chunk.
  aChunk0 = (uint32_t)((double)locRest * locFactor);
  aChunk1 = (uint32_t)((double)(locRest - aChunk0) * locFactor);
  aChunk2 = locRest - aChunk0 - aChunk1;
}

uint32_t KF_SDF::GetExtraRecordSize(int aKind)
{
  return aKind == EXTRA_KIND_SPLIT_DDS ? (uint32_t)sizeof(KF_SDFDdsRecord) : 0;
}

// The folder counts only until the first entry is logged, as LogSeek opens its file once and keeps
// it. A null folder leaves the earlier one in place.
void KF_SDF::SetSeekDebug(bool anEnable, const char* aFolder)
{
  KF_FileLock locLock;
  ourSeekDebug = anEnable;
  if (aFolder)
    locGetSeekLog().myFolder = aFolder;
}

// ---- The mounted list ------------------------------------------------------------

KF_SDF* KF_SDF::FindMounted(const char* aNormalisedPath)
{
  // Only case is ignored in the comparison, so the argument has to be normalised already; a path
  // with backslashes would not be found.
  for (KF_SDF* locArchive = ourFirst; locArchive; locArchive = locArchive->myNext)
  {
    if (KC_StrCmpNoCase(locArchive->myPath, aNormalisedPath) == 0)
      return locArchive;
  }
  return nullptr;
}

// Compares addresses and never reads through anArchive, so it may be asked about a pointer whose
// archive has been deleted.
bool KF_SDF::IsMounted(const KF_SDF* anArchive)
{
  for (KF_SDF* locArchive = ourFirst; locArchive; locArchive = locArchive->myNext)
  {
    if (locArchive == anArchive)
      return true;
  }
  return false;
}

// Mounting a path that is in the list already adds a reference and ignores aClass: the archive
// keeps the class of its first mount. A new archive goes to the head of the list, so within a
// class the latest mount is searched first. Each successful Mount needs its own Release or
// Unmount.
KF_SDF* KF_SDF::Mount(const char* aPath, int aClass)
{
  if (!aPath || !*aPath)
    return nullptr;
  KF_FileLock locLock;
  KC_String locPath = locNormalise(aPath);
  if (KF_SDF* locMounted = FindMounted(locPath))
  {
    ++locMounted->myRefCount;
    return locMounted;
  }
  KF_SDF* locArchive = new KF_SDF;
  locArchive->myNext = ourFirst;
  if (ourFirst)
    ourFirst->myPrev = locArchive;
  ourFirst = locArchive;
  // The archive is in the list before it is loaded, so a failure has to take it out again before
  // the delete.
  if (!locArchive->Load(locPath, aClass))
  {
    locArchive->Unlink();
    delete locArchive;
    return nullptr;
  }
  locArchive->myRefCount = 1;
  return locArchive;
}

void KF_SDF::Unlink()
{
  // The test against ourFirst lets this run on an archive that is not in the list without
  // disturbing the head. Both links are cleared below, so a second call changes nothing.
  if (myPrev)
    myPrev->myNext = myNext;
  else if (ourFirst == this)
    ourFirst = myNext;
  if (myNext)
    myNext->myPrev = myPrev;
  myNext = nullptr;
  myPrev = nullptr;
}

// Dropping the last reference deletes the object, so the caller must not touch the pointer
// afterwards. Split textures still open from it are not told; LoadDdsChunks notices at their next
// load.
void KF_SDF::Release()
{
  KF_FileLock locLock;
  if (--myRefCount > 0)
    return;
  Close();
  Unlink();
  delete this;
}

bool KF_SDF::Unmount(const char* aPath)
{
  KF_FileLock locLock;
  if (!aPath || !*aPath)
  {
    // An empty path deletes the archives whatever their reference counts, so no KF_SDF pointer
    // obtained earlier may be used after it.
    while (ourFirst)
    {
      KF_SDF* locArchive = ourFirst;
      locArchive->Close();
      locArchive->Unlink();
      delete locArchive;
    }
    return true;
  }
  KF_SDF* locArchive = FindMounted(locNormalise(aPath));
  if (!locArchive)
    return false;
  // Drops one reference only, so the archive stays mounted while others remain, and the result is
  // true all the same. Release takes the file lock again, so KF_FileLock has to nest within one
  // thread.
  locArchive->Release();
  return true;
}

// Opens each archive's file as a test. One that cannot be opened is closed but stays in the list
// with its path, so a later call can load it again once the file is back. An archive that a read
// error marked invalid is reloaded here too. The result tells only whether the files could be
// opened, not whether each reload worked.
bool KF_SDF::Revalidate()
{
  KF_FileLock locLock;
  bool locAllThere = true;
  for (KF_SDF* locArchive = ourFirst; locArchive; locArchive = locArchive->myNext)
  {
    KC_String locNative;
    OS_FileHandle locTest = OS_INVALID_FILE_HANDLE;
    if (KF_DiskPath::Resolve(locArchive->myPath, locNative))
      locTest = OS_FileOpen(locNative, OS_FILE_OPEN_READ);
    if (locTest == OS_INVALID_FILE_HANDLE)
    {
      locArchive->CloseKeepPath();
      locAllThere = false;
      continue;
    }
    OS_FileClose(locTest);
    if (!locArchive->myIsValid)
      locArchive->Reload();
  }
  return locAllThere;
}

// Applies to entries loaded from now on; buffers already handed out stay as they are. The archive
// has to be mounted, and aPath is compared as given, so it needs forward slashes. The setting
// outlives Reload, as closing does not reset it.
bool KF_SDF::SetDeObfuscate(const char* aPath, bool aFlag, uint8_t aKey)
{
  KF_FileLock locLock;
  for (KF_SDF* locArchive = ourFirst; locArchive; locArchive = locArchive->myNext)
  {
    if (aPath && KC_StrCmpNoCase(locArchive->myPath, aPath) == 0)
    {
      locArchive->myDeObfuscateFlag = aFlag;
      locArchive->myDeObfuscateKey = aKey;
      return true;
    }
  }
  return false;
}

// The list is walked without taking the file lock here, so it must not change during the call. An
// entry that is found but cannot be loaded counts as not found, and the search goes on with the
// next archive of the class.
bool KF_SDF::OpenFile(KF_File* aFile, const char* aPath, int aClass)
{
  if (!ourFirst)
    return false;
  KC_String locPath;
  uint32_t locHash = HashName(aPath, &locPath);
  for (KF_SDF* locArchive = ourFirst; locArchive; locArchive = locArchive->myNext)
  {
    if (!locArchive->myIsValid || locArchive->myPriorityClass != aClass)
      continue;
    const KF_SDFFileRecord* locRecord = nullptr;
    if (locArchive->FindEntry(locHash, locPath, &locRecord, aFile))
    {
      aFile->myFileSize = locRecord->mySize;
      // Read after FindEntry on purpose: LoadEntry clears OPEN_STREAMING when it had to load the
      // entry whole, and the buffer size has to follow what was really done.
      aFile->myBufferSize = (aFile->myFlags & KF_File::OPEN_STREAMING) ? 0 : locRecord->mySize;
      aFile->myTimeStamp = locRecord->myTimeStamp;
      return true;
    }
  }
  return false;
}

const char* KF_SDF::FindFile(const char* aPath, int aClass, const KF_SDFFileRecord** aRecord)
{
  if (!ourFirst)
    return nullptr;
  KC_String locPath;
  uint32_t locHash = HashName(aPath, &locPath);
  for (KF_SDF* locArchive = ourFirst; locArchive; locArchive = locArchive->myNext)
  {
    if (!locArchive->myIsValid || locArchive->myPriorityClass != aClass)
      continue;
    const KF_SDFFileRecord* locRecord = nullptr;
    // Without a file the entry is located but not loaded. The path returned and the record both
    // belong to the archive and last only until it is closed or reloaded.
    if (locArchive->FindEntry(locHash, locPath, &locRecord, nullptr))
    {
      if (aRecord)
        *aRecord = locRecord;
      return locArchive->myPath;
    }
  }
  return nullptr;
}

bool KF_SDF::GetDirInClass(const char* aPath, int aClass, KF_File::DirList& anOut)
{
  bool locFound = false;
  for (KF_SDF* locArchive = ourFirst; locArchive; locArchive = locArchive->myNext)
  {
    // Each valid archive of the class adds its names, newest mount first. As DirList keeps the
    // first of equal names, the listing shows the size and time of the entry a lookup would find
    // first.
    if (locArchive->myIsValid && locArchive->myPriorityClass == aClass && locArchive->GetDir(aPath, anOut))
      locFound = true;
  }
  return locFound;
}

// ---- One archive: loading --------------------------------------------------------

KF_SDF::KF_SDF()
  : myHeader(0), myDirectoryFilePos(0), myDirectorySize(0), myDirectoryStoredWord(0), myRefCount(0), myNext(nullptr),
    myPrev(nullptr), myPriorityClass(0), myIsValid(false), myDirectory(nullptr), myExtraInfoTable(nullptr),
    myExtraInfoSize(0), myExtraFileData(nullptr), myExtraFileDataSize(0), myDeObfuscateFlag(false),
    myDeObfuscateKey(0), myFileTable(0, 256, false), myDirTable(0, 64, false), mySubDirNames(0, 64, false),
    myDirFiles(0, 256, false), myGeneration(0), myArchiveHand(OS_INVALID_FILE_HANDLE), myArchiveFileSize(0)
{
}

KF_SDF::~KF_SDF()
{
  Close();
}

// Returns the archive to its unloaded state but keeps the path, class, reference count and place
// in the list, which is what Reload needs. The tables are emptied together with the directory
// block because their names point into it. It also serves a load that stopped half-way, where some
// of the blocks are still null.
void KF_SDF::CloseKeepPath()
{
  if (myArchiveHand != OS_INVALID_FILE_HANDLE)
    OS_FileClose(myArchiveHand);
  myArchiveHand = OS_INVALID_FILE_HANDLE;
  myArchiveFileSize = 0;
  free(myDirectory);
  myDirectory = nullptr;
  free(myExtraInfoTable);
  myExtraInfoTable = nullptr;
  myExtraInfoSize = 0;
  free(myExtraFileData);
  myExtraFileData = nullptr;
  myExtraFileDataSize = 0;
  myFileTable.RemoveAll();
  myDirTable.RemoveAll();
  mySubDirNames.RemoveAll();
  myDirFiles.RemoveAll();
  myHeader = 0;
  myDirectoryFilePos = 0;
  myDirectorySize = 0;
  myDirectoryStoredWord = 0;
  myIsValid = false;
  myGeneration = 0;
}

void KF_SDF::Close()
{
  CloseKeepPath();
  myPath.MakeEmpty();
}

bool KF_SDF::Reload()
{
  // A copy, because Load empties myPath before it sets it again.
  KC_String locPath = myPath;
  return Load(locPath, myPriorityClass);
}

bool KF_SDF::ReadAt(uint64_t anOffset, void* aBuffer, uint32_t aCount)
{
  // Written as a subtraction after the offset test, so that no sum can wrap. With a file of 100
  // bytes, offset 90 and count 10 pass, while count 11 fails.
  if (anOffset > myArchiveFileSize || aCount > myArchiveFileSize - anOffset)
    return false;
  size_t locRead = 0;
  // A short read counts as a failure, so callers never work with a partly filled buffer.
  return OS_FileReadAt(myArchiveHand, anOffset, aBuffer, aCount, &locRead) && locRead == aCount;
}

// Tests what the directory claims about a block before memory is allocated for it. The stored word
// carries the packed size in its low part and the packing in its top bits. PACKING_CUSTOM is
// refused, as such data is not one block. LZMA gets no ratio test here; locUnpackAlloc handles
// large claims for it.
bool KF_SDF::CheckBlock(uint64_t anOffset, uint32_t aStoredWord, uint32_t aSize, const char* aWhat) const
{
  const uint32_t locStored = aStoredWord & KF_SDFLayout::STORED_SIZE_MASK;
  const int locPacking = (int)(aStoredWord >> KF_SDFLayout::PACKING_SHIFT);
  if (locPacking == PACKING_CUSTOM)
  {
    KC_ERROR("Archive %s: %s has packing 3", myPath.GetString(), aWhat);
    return false;
  }
  if (locPacking == PACKING_STORED && locStored != aSize)
  {
    KC_ERROR("Archive %s: %s is stored with %u bytes for %u", myPath.GetString(), aWhat, locStored, aSize);
    return false;
  }
  if (locPacking == PACKING_ZLIB && (uint64_t)aSize > (uint64_t)locStored * locZlibMaxRatio + 64)
  {
    KC_ERROR("Archive %s: %s claims %u bytes from %u packed", myPath.GetString(), aWhat, aSize, locStored);
    return false;
  }
  if (anOffset > myArchiveFileSize || locStored > myArchiveFileSize - anOffset)
  {
    KC_ERROR("Archive %s: %s lies past the end of the file", myPath.GetString(), aWhat);
    return false;
  }
  return true;
}

// On success anOut is a malloc block that the caller owns. When unpacking fails it is set to null,
// and on earlier failures it is left alone, so a member passed here can be freed by CloseKeepPath
// in each case.
bool KF_SDF::ReadBlock(uint64_t anOffset, uint32_t aStoredWord, uint32_t aSize, uint8_t*& anOut, const char* aWhat)
{
  if (!CheckBlock(anOffset, aStoredWord, aSize, aWhat))
    return false;
  const uint32_t locStored = aStoredWord & KF_SDFLayout::STORED_SIZE_MASK;
  const int locPacking = (int)(aStoredWord >> KF_SDFLayout::PACKING_SHIFT);
  uint8_t* locStoredBytes = (uint8_t*)malloc(locStored ? locStored : 1);
  bool locOk = locStoredBytes != nullptr;
  if (!locOk)
    KC_ERROR("Archive %s: no memory for %s (%u bytes)", myPath.GetString(), aWhat, locStored);
  else if (!ReadAt(anOffset, locStoredBytes, locStored))
  {
    KC_ERROR("Archive %s: could not read %s", myPath.GetString(), aWhat);
    locOk = false;
  }
  else if (!(anOut = locUnpackAlloc(locPacking, locStoredBytes, locStored, aSize)))
  {
    KC_ERROR("Archive %s: %s does not unpack", myPath.GetString(), aWhat);
    locOk = false;
  }
  free(locStoredBytes);
  return locOk;
}

bool KF_SDF::Load(const char* aPath, int aClass)
{
  // Normalised into a copy before Close empties myPath, since the argument may be that very text.
  KC_String locPath = locNormalise(aPath);
  Close();
  myPath = locPath;
  myPriorityClass = (uint8_t)aClass;

  KC_String locNative;
  OS_FileStat locStat;
  // A missing file fails without a message, unlike the errors below. The path and class are set by
  // now, so Revalidate can load the archive later if it is still in the list.
  if (!KF_DiskPath::Resolve(locPath, locNative, &locStat) || locStat.myIsDirectory)
    return false;
  // What a killed write of this archive left beside it goes.
  OS_FileRemoveStaleTemps(locNative);
  myArchiveHand = OS_FileOpen(locNative, OS_FILE_OPEN_READ);
  if (myArchiveHand == OS_INVALID_FILE_HANDLE || !OS_FileGetStat(myArchiveHand, &locStat))
  {
    KC_ERROR("Archive %s: could not open the file: %s", myPath.GetString(), OS_FileLastErrorText());
    CloseKeepPath();
    return false;
  }
  myArchiveFileSize = locStat.mySize;

  uint8_t locHeader[HEADER_SIZE];
  if (!ReadAt(0, locHeader, HEADER_SIZE))
  {
    KC_ERROR("Archive %s: shorter than its header", myPath.GetString());
    CloseKeepPath();
    return false;
  }
  const KC_ByteReader locHeaderBytes(locHeader, HEADER_SIZE, myPath.GetString());
  myHeader = locHeaderBytes.U32At(0);
  const int locVersion = locHeader[KF_SDFLayout::HEADER_VERSION_AT];
  if (memcmp(locHeader, "JUX", 3) != 0 && locVersion != 9 && locVersion != 10)
  {
    KC_ERROR("Archive %s: not an archive", myPath.GetString());
    CloseKeepPath();
    return false;
  }
  myDirectoryFilePos = locHeaderBytes.U32At(KF_SDFLayout::HEADER_DIRECTORY_AT);

  uint8_t locDirHeader[KF_SDFLayout::DIRECTORY_HEADER_SIZE];
  if (!ReadAt(myDirectoryFilePos, locDirHeader, sizeof(locDirHeader)))
  {
    KC_ERROR("Archive %s: the directory offset %u lies past the end", myPath.GetString(), myDirectoryFilePos);
    CloseKeepPath();
    return false;
  }
  const KC_ByteReader locDirHeaderBytes(locDirHeader, sizeof(locDirHeader), myPath.GetString());
  myDirectorySize = locDirHeaderBytes.U32At(KF_SDFLayout::DIRECTORY_SIZE_AT);
  myDirectoryStoredWord = locDirHeaderBytes.U32At(KF_SDFLayout::DIRECTORY_STORED_AT);
  const uint64_t locBlockStart = (uint64_t)myDirectoryFilePos + KF_SDFLayout::DIRECTORY_HEADER_SIZE;
  // The order matters: LinkDirectory reads the unpacked block, and LoadExtraData below needs the
  // number of files it finds.
  if (!ReadBlock(locBlockStart, myDirectoryStoredWord, myDirectorySize, myDirectory, "the directory") || !LinkDirectory())
  {
    CloseKeepPath();
    return false;
  }
  // From version 10 on, the extra data header follows the stored bytes of the directory, so its
  // place comes from the packed size, not the unpacked one.
  if (locVersion >= 10 && !LoadExtraData(locBlockStart + (myDirectoryStoredWord & KF_SDFLayout::STORED_SIZE_MASK)))
  {
    CloseKeepPath();
    return false;
  }
  // Set last: lookups pass over an archive that is not valid, so a half-loaded one is never
  // searched although Mount has put it in the list already.
  myGeneration = ourNextGeneration++;
  myIsValid = true;
  return true;
}

bool KF_SDF::LinkDirectory()
{
  const uint32_t locSize = myDirectorySize;
  // Eight bytes are the least a directory can have: the file count and the folder count, both 0.
  if (locSize < 8)
  {
    KC_ERROR("Archive %s: the directory block is %u bytes", myPath.GetString(), locSize);
    return false;
  }
  const KC_ByteReader locBytes(myDirectory, locSize, myPath.GetString());
  const uint32_t locNumFiles = locBytes.U32At(0);
  // Three files need at least 4 + 3 * 8 + 4 = 32 bytes. The product is taken in 64 bits because
  // 0x20000000 files times 8 would wrap to 0 in 32 and pass. Checking before the tables are sized
  // also bounds their memory by the size of the block.
  if (4 + (uint64_t)locNumFiles * 8 + 4 > locSize)
  {
    KC_ERROR("Archive %s: %u files do not fit the directory block", myPath.GetString(), locNumFiles);
    return false;
  }
  const uint64_t locDirTableStart = 4 + (uint64_t)locNumFiles * 8;
  const uint32_t locNumDirs = locBytes.U32At(locDirTableStart);
  if (locDirTableStart + 4 + (uint64_t)locNumDirs * 8 > locSize)
  {
    KC_ERROR("Archive %s: %u folders do not fit the directory block", myPath.GetString(), locNumDirs);
    return false;
  }
  // The files come first, since the folder records are resolved to indices into the finished file
  // table.
  return LinkFileTable(locNumFiles) && LinkDirTable(locDirTableStart, locNumDirs);
}

bool KF_SDF::LinkFileTable(uint32_t aNumFiles)
{
  const uint8_t* locBlock = myDirectory;
  const uint32_t locSize = myDirectorySize;
  const KC_ByteReader locBytes(locBlock, locSize, myPath.GetString());
  // The archive's order is kept. FindEntry relies on ascending hashes, and the extra info is
  // indexed by the same position, so the table must not be sorted or thinned out.
  myFileTable.SetCount((int)aNumFiles);
  for (uint32_t i = 0; i < aNumFiles; ++i)
  {
    KF_SDFFileRecord& locRecord = myFileTable[(int)i];
    locRecord.myHash = locBytes.U32At(4 + i * KF_SDFLayout::TABLE_PAIR_SIZE);
    const uint32_t locOffset = locBytes.U32At(8 + i * KF_SDFLayout::TABLE_PAIR_SIZE);
    // Covers the fixed fields in front of the name and the name up to its zero byte, so the reads
    // below stay inside the block.
    if ((locOffset & 3) || (uint64_t)locOffset + KF_SDFLayout::FILE_NAME_AT > locSize ||
        !locIsStringInBlock(locBlock, locSize, (uint64_t)locOffset + KF_SDFLayout::FILE_NAME_AT))
    {
      KC_ERROR("Archive %s: file record %u at %u lies outside the directory block", myPath.GetString(), i, locOffset);
      return false;
    }
    locRecord.myTimeStamp = locBytes.U32At(locOffset + KF_SDFLayout::FILE_TIME_STAMP_AT);
    locRecord.mySize = locBytes.U32At(locOffset + KF_SDFLayout::FILE_SIZE_AT);
    locRecord.myStoredWord = locBytes.U32At(locOffset + KF_SDFLayout::FILE_STORED_AT);
    locRecord.myDataOffset = locBytes.U32At(locOffset + KF_SDFLayout::FILE_DATA_AT);
    const uint32_t locDirPath = locBytes.U32At(locOffset + KF_SDFLayout::FILE_DIR_PATH_AT);
    if ((locDirPath & 3) || !locIsStringInBlock(locBlock, locSize, locDirPath))
    {
      KC_ERROR("Archive %s: the folder path of file record %u lies outside the directory block", myPath.GetString(), i);
      return false;
    }
    // Kept because the folder records name their files by this offset; FindFileRecord turns it
    // back into an index.
    locRecord.myBlockOffset = locOffset;
    // The names are not copied: they live in myDirectory and end with it.
    locRecord.myName = (const char*)locBlock + locOffset + KF_SDFLayout::FILE_NAME_AT;
    locRecord.myDirPath = (const char*)locBlock + locDirPath;
  }
  return true;
}

int KF_SDF::FindFileRecord(uint32_t aBlockOffset) const
{
  // The file records lie in file-table order, so the record is found by a
  // halving search on the block offset; a table out of order is searched
  // through.
  int locLow = 0, locHigh = myFileTable.Count() - 1;
  while (locLow <= locHigh)
  {
    const int locMid = (locLow + locHigh) / 2;
    const uint32_t locAt = myFileTable[locMid].myBlockOffset;
    if (locAt == aBlockOffset)
      return locMid;
    if (locAt < aBlockOffset)
      locLow = locMid + 1;
    else
      locHigh = locMid - 1;
  }
  // Reached for an out-of-order table, but also for an offset that no record has. That costs one
  // pass through the table, after which LinkDirTable gives up the load.
  for (int k = 0; k < myFileTable.Count(); ++k)
  {
    if (myFileTable[k].myBlockOffset == aBlockOffset)
      return k;
  }
  return -1;
}

bool KF_SDF::LinkDirTable(uint64_t aTableStart, uint32_t aNumDirs)
{
  const uint8_t* locBlock = myDirectory;
  const uint32_t locSize = myDirectorySize;
  const KC_ByteReader locBytes(locBlock, locSize, myPath.GetString());
  myDirTable.SetCount((int)aNumDirs);
  mySubDirNames.RemoveAll();
  myDirFiles.RemoveAll();
  for (uint32_t i = 0; i < aNumDirs; ++i)
  {
    KF_SDFDirRecord& locDir = myDirTable[(int)i];
    locDir.myHash = locBytes.U32At(aTableStart + 4 + i * KF_SDFLayout::TABLE_PAIR_SIZE);
    const uint32_t locOffset = locBytes.U32At(aTableStart + 8 + i * KF_SDFLayout::TABLE_PAIR_SIZE);
    if ((locOffset & 3) || (uint64_t)locOffset + 4 > locSize)
    {
      KC_ERROR("Archive %s: folder record %u at %u lies outside the directory block", myPath.GetString(), i, locOffset);
      return false;
    }
    const uint32_t locNumSubDirs = locBytes.U32At(locOffset);
    // A folder record is a subfolder count, that many name offsets, a file count, that many file
    // record offsets, then the path text. For a record at 100 with 2 subfolders and 3 files, the
    // file count lies at 100 + 4 + 8 = 112 and the path at 112 + 4 + 12 = 128.
    const uint64_t locFilesAt = (uint64_t)locOffset + 4 + (uint64_t)locNumSubDirs * 4;
    if (locFilesAt + 4 > locSize)
    {
      KC_ERROR("Archive %s: %u subfolders of folder record %u do not fit", myPath.GetString(), locNumSubDirs, i);
      return false;
    }
    const uint32_t locNumDirFiles = locBytes.U32At(locFilesAt);
    const uint64_t locPathAt = locFilesAt + 4 + (uint64_t)locNumDirFiles * 4;
    // The path lies behind both lists, so finding it inside the block proves that the lists fit as
    // well, and the loops below need no range test for reading their offsets.
    if (!locIsStringInBlock(locBlock, locSize, locPathAt))
    {
      KC_ERROR("Archive %s: %u files of folder record %u do not fit", myPath.GetString(), locNumDirFiles, i);
      return false;
    }
    locDir.myPath = (const char*)locBlock + locPathAt;
    // The names of all folders share one array, and each folder keeps its start and count in it.
    // The file indices are kept the same way in myDirFiles.
    locDir.myFirstSubDir = mySubDirNames.Count();
    locDir.myNumSubDirs = (int)locNumSubDirs;
    for (uint32_t j = 0; j < locNumSubDirs; ++j)
    {
      const uint32_t locName = locBytes.U32At(locOffset + 4 + j * 4);
      if (!locIsStringInBlock(locBlock, locSize, locName))
      {
        KC_ERROR("Archive %s: a subfolder name of folder record %u lies outside the block", myPath.GetString(), i);
        return false;
      }
      mySubDirNames.Add((const char*)locBlock + locName);
    }
    locDir.myFirstFile = myDirFiles.Count();
    locDir.myNumFiles = (int)locNumDirFiles;
    for (uint32_t j = 0; j < locNumDirFiles; ++j)
    {
      const uint32_t locFile = locBytes.U32At(locFilesAt + 4 + j * 4);
      const int locIndex = FindFileRecord(locFile);
      if ((locFile & 3) || locIndex < 0)
      {
        KC_ERROR("Archive %s: folder record %u names no file record at %u", myPath.GetString(), i, locFile);
        return false;
      }
      myDirFiles.Add(locIndex);
    }
  }
  return true;
}

bool KF_SDF::LoadExtraData(uint64_t anOffset)
{
  uint8_t locHeader[EXTRA_HEADER_SIZE];
  if (!ReadAt(anOffset, locHeader, EXTRA_HEADER_SIZE))
  {
    KC_ERROR("Archive %s: the extra data header lies past the end", myPath.GetString());
    return false;
  }
  const KC_ByteReader locHeaderBytes(locHeader, EXTRA_HEADER_SIZE, myPath.GetString());
  const uint32_t locDataOffset = locHeaderBytes.U32At(KF_SDFLayout::EXTRA_DATA_AT);
  myExtraFileDataSize = locHeaderBytes.U32At(KF_SDFLayout::EXTRA_DATA_SIZE_AT);
  const uint32_t locDataWord = locHeaderBytes.U32At(KF_SDFLayout::EXTRA_DATA_STORED_AT);
  const uint32_t locInfoOffset = locHeaderBytes.U32At(KF_SDFLayout::EXTRA_INFO_AT);
  myExtraInfoSize = locHeaderBytes.U32At(KF_SDFLayout::EXTRA_INFO_SIZE_AT);
  const uint32_t locInfoWord = locHeaderBytes.U32At(KF_SDFLayout::EXTRA_INFO_STORED_AT);
  // One entry of 8 bytes is needed for each file, at the file's position in the file table; more
  // is accepted.
  if ((uint64_t)myExtraInfoSize < (uint64_t)myFileTable.Count() * 8)
  {
    KC_ERROR("Archive %s: the extra info of %u bytes does not cover %d files", myPath.GetString(), myExtraInfoSize,
             myFileTable.Count());
    return false;
  }
  if (!ReadBlock(locDataOffset, locDataWord, myExtraFileDataSize, myExtraFileData, "the extra file data") ||
      !ReadBlock(locInfoOffset, locInfoWord, myExtraInfoSize, myExtraInfoTable, "the extra info"))
    return false;
  // An empty data block is swapped for four zero bytes, while the size stays 0, so GetDdsRecord
  // still refuses to read a record from it.
  if (myExtraFileDataSize == 0)
  {
    free(myExtraFileData);
    myExtraFileData = (uint8_t*)calloc(1, 4);
  }
  return true;
}

// ---- Lookup ------------------------------------------------------------------------

bool KF_SDF::FindEntry(uint32_t aHash, const char* aPath, const KF_SDFFileRecord** aRecord, KF_File* aFile)
{
  const int locCount = myFileTable.Count();
  if (locCount == 0 || !aPath)
    return false;
  int locLow = 0;
  int locStep = locCount;
  // Halves the step and moves forward only past entries with a smaller hash. locLow therefore
  // stays at 0 or at an entry below aHash, and no entry with an equal hash is skipped. For hashes
  // 5, 7, 7, 9 and a search for 7, the steps 2 and 1 both stay put, and the scan below starts at 0
  // and reaches the first 7. The steps add up to less than the count, so the index stays in range.
  while ((locStep /= 2) > 0)
  {
    if (myFileTable[locLow + locStep].myHash < aHash)
      locLow += locStep;
  }
  const int locPathLength = (int)strlen(aPath);
  for (int i = locLow; i < locCount; ++i)
  {
    const KF_SDFFileRecord& locRecord = myFileTable[i];
    // The hashes ascend, so the first larger one ends the search.
    if (locRecord.myHash > aHash)
      return false;
    if (locRecord.myHash < aHash)
      continue;
    const int locDirLength = (int)strlen(locRecord.myDirPath);
    bool locMatch;
    // Compares folder, slash and name in place instead of joining them. For "maps/a.txt" and the
    // folder "maps", character 4 has to be the slash and the rest has to equal "a.txt". An entry
    // without a folder is compared by its name alone.
    if (locDirLength == 0)
      locMatch = KC_StrCmpNoCase(aPath, locRecord.myName) == 0;
    else
      locMatch = locPathLength > locDirLength && KC_StrnCmpNoCase(aPath, locRecord.myDirPath, locDirLength) == 0 &&
                 aPath[locDirLength] == '/' && KC_StrCmpNoCase(aPath + locDirLength + 1, locRecord.myName) == 0;
    // Different paths can share a hash, so a mismatch goes on to the next entry rather than ending
    // the search.
    if (!locMatch)
      continue;
    if (ourSeekDebug)
      LogSeek(locRecord, aPath);
    if (aRecord)
      *aRecord = &locRecord;
    // Without a file, finding the entry is enough. With one, the result is that of the loading, so
    // an entry that does not load looks like a missing one to OpenFile.
    return !aFile || LoadEntry(locRecord, i, aFile);
  }
  return false;
}

bool KF_SDF::GetDir(const char* aPath, KF_File::DirList& anOut) const
{
  KC_String locPath;
  const uint32_t locHash = HashName(aPath, &locPath);
  for (int i = 0; i < myDirTable.Count(); ++i)
  {
    const KF_SDFDirRecord& locDir = myDirTable[i];
    // The hash is a cheap first test and the text decides. The folder table is searched from the
    // start, so it needs no order.
    if (locDir.myHash != locHash || KC_StrCmpNoCase(locDir.myPath, locPath) != 0)
      continue;
    for (int j = 0; j < locDir.myNumSubDirs; ++j)
      anOut.Add(mySubDirNames[locDir.myFirstSubDir + j], 0, 0, true);
    for (int j = 0; j < locDir.myNumFiles; ++j)
    {
      const KF_SDFFileRecord& locFile = myFileTable[myDirFiles[locDir.myFirstFile + j]];
      anOut.Add(locFile.myName, locFile.mySize, locFile.myTimeStamp, false);
    }
    return true;
  }
  return false;
}

void KF_SDF::GetFullPath(const KF_SDFFileRecord& aRecord, KC_String& anOut) const
{
  if (aRecord.myDirPath[0])
  {
    anOut = aRecord.myDirPath;
    anOut += "/";
    anOut += aRecord.myName;
  }
  else
    anOut = aRecord.myName;
}

bool KF_SDF::GetExtraInfo(int anIndex, KF_SDFExtraInfo& anOut) const
{
  // An archive older than version 10 has no such table and ends here, which makes any packing 3
  // entry in it fail in PrepareSplitDds.
  if (!myExtraInfoTable || anIndex < 0 || (uint64_t)(anIndex + 1) * 8 > myExtraInfoSize)
    return false;
  const KC_ByteReader locBytes(myExtraInfoTable, myExtraInfoSize, myPath.GetString());
  const uint64_t locAt = (uint64_t)anIndex * KF_SDFLayout::INFO_ENTRY_SIZE;
  anOut.myKind = locBytes.U16At(locAt + KF_SDFLayout::INFO_KIND_AT);
  anOut.mySize = locBytes.U16At(locAt + KF_SDFLayout::INFO_SIZE_AT);
  anOut.myOffset = locBytes.U32At(locAt + KF_SDFLayout::INFO_OFFSET_AT);
  return true;
}

bool KF_SDF::GetDdsRecord(int anIndex, KF_SDFDdsRecord& aRecord, const uint8_t** aHeader) const
{
  KF_SDFExtraInfo locInfo;
  if (!GetExtraInfo(anIndex, locInfo) || locInfo.myKind != EXTRA_KIND_SPLIT_DDS || !myExtraFileData)
    return false;
  // The record's offset and the header offset inside it both count from the start of the extra
  // data block, and both are checked in 64 bits so that a large offset cannot wrap.
  if ((uint64_t)locInfo.myOffset + sizeof(KF_SDFDdsRecord) > myExtraFileDataSize)
    return false;
  const KC_ByteReader locBytes(myExtraFileData, myExtraFileDataSize, myPath.GetString());
  aRecord.myOffsetToDdsHeader = locBytes.U32At(locInfo.myOffset);
  aRecord.myZipChunk0Size = locBytes.U32At((uint64_t)locInfo.myOffset + 4);
  aRecord.myZipChunk1Size = locBytes.U32At((uint64_t)locInfo.myOffset + 8);
  if ((uint64_t)aRecord.myOffsetToDdsHeader + DDS_HEADER_SIZE > myExtraFileDataSize)
    return false;
  // Points into the archive's own block; a caller that keeps the header longer than the archive's
  // load has to copy it.
  if (aHeader)
    *aHeader = myExtraFileData + aRecord.myOffsetToDdsHeader;
  return true;
}

// Delivers the entry's bytes as they lie in the archive, still packed and without the key applied.
// aBuffer has to hold GetStoredSize() bytes, not mySize.
bool KF_SDF::ReadStored(const KF_SDFFileRecord& aRecord, void* aBuffer)
{
  KF_FileLock locLock;
  if (!ReadAt(aRecord.myDataOffset, aBuffer, aRecord.GetStoredSize()))
  {
    KC_ERROR("Archive %s: could not read the entry %s", myPath.GetString(), aRecord.myName);
    return false;
  }
  return true;
}

// ---- Loading entries ---------------------------------------------------------------

bool KF_SDF::LoadEntry(const KF_SDFFileRecord& aRecord, int anIndex, KF_File* aFile)
{
  const int locPacking = (int)aRecord.GetPacking();
  const uint32_t locStored = aRecord.GetStoredSize();
  // Only stored data can be read straight from the archive file. Clearing the flag tells the
  // caller that a packed entry comes whole.
  if (locPacking != PACKING_STORED)
    aFile->myFlags &= ~(uint32_t)KF_File::OPEN_STREAMING;

  // Has to come before CheckBlock, which refuses this packing.
  if (locPacking == PACKING_CUSTOM)
    return PrepareSplitDds(aRecord, anIndex, aFile);

  if (!CheckBlock(aRecord.myDataOffset, aRecord.myStoredWord, aRecord.mySize, aRecord.myName))
    return false;

  // A scrambled entry is read whole and unscrambled: a stream would hand
  // out the archive's bytes as they are.
  if (locPacking == PACKING_STORED && myDeObfuscateFlag)
    aFile->myFlags &= ~(uint32_t)KF_File::OPEN_STREAMING;
  if (locPacking == PACKING_STORED && (aFile->myFlags & KF_File::OPEN_STREAMING))
  {
    KC_ASSERT(aFile->myFileHand == OS_INVALID_FILE_HANDLE);
    // A handle of its own, placed at the entry's data, to stream from.
    KC_String locNative;
    KF_DiskPath::Resolve(myPath, locNative);
    OS_FileHandle locHandle = OS_FileOpen(locNative, OS_FILE_OPEN_READ);
    if (locHandle != OS_INVALID_FILE_HANDLE && OS_FileSeek(locHandle, aRecord.myDataOffset, OS_FILE_SEEK_SET, nullptr))
    {
      // The handle belongs to aFile from here on, so reading through it does not depend on the
      // archive's own handle.
      aFile->myFileHand = locHandle;
      return true;
    }
    if (locHandle != OS_INVALID_FILE_HANDLE)
      OS_FileClose(locHandle);
    // A handle that could not be opened or placed is not an error: the entry is loaded whole
    // instead.
    aFile->myFlags &= ~(uint32_t)KF_File::OPEN_STREAMING;
  }

  uint8_t* locContent = nullptr;
  bool locOk;
  if (locPacking == PACKING_STORED)
  {
    // An empty stored entry gets a null buffer, so null means a failed allocation only when the
    // size is not 0.
    locContent = aRecord.mySize ? (uint8_t*)malloc(aRecord.mySize) : nullptr;
    if (aRecord.mySize && !locContent)
    {
      KC_ERROR("Archive %s: no memory for %s (%u bytes)", myPath.GetString(), aRecord.myName, aRecord.mySize);
      return false;
    }
    locOk = ReadAt(aRecord.myDataOffset, locContent, aRecord.mySize);
    if (!locOk)
    {
      // A failed read puts the whole archive out of use: lookups pass it by until Revalidate loads
      // it again. Running out of memory, or an entry that does not unpack, leaves it valid, as the
      // file itself could still be read.
      myIsValid = false;
      KC_ERROR("Archive %s: could not read %s", myPath.GetString(), aRecord.myName);
    }
  }
  else
  {
    uint8_t* locPacked = (uint8_t*)malloc(locStored ? locStored : 1);
    locOk = locPacked && ReadAt(aRecord.myDataOffset, locPacked, locStored);
    if (!locOk)
    {
      if (locPacked)
        myIsValid = false;
      KC_ERROR("Archive %s: could not read %s", myPath.GetString(), aRecord.myName);
    }
    else if (!(locContent = locUnpackAlloc(locPacking, locPacked, locStored, aRecord.mySize)))
    {
      KC_ERROR("Archive %s: %s does not unpack", myPath.GetString(), aRecord.myName);
      locOk = false;
    }
    free(locPacked);
  }
  if (!locOk)
  {
    free(locContent);
    return false;
  }
  if (myDeObfuscateFlag)
  {
    // The key is applied after unpacking, to the entry's final bytes. With a key of 0x0F, a byte
    // 0x4E becomes 0x41, and a key of 0 changes nothing.
    for (uint32_t i = 0; i < aRecord.mySize; ++i)
      locContent[i] ^= myDeObfuscateKey;
  }
  // aFile owns the block now; it comes from malloc and has to go back through free.
  aFile->myMemoryBuffer = locContent;
  return true;
}

// Unpacks no texture data: it checks the record, copies the header and notes where the chunks lie.
// LoadDdsChunks does the rest when data is asked for, so opening a large texture stays cheap.
bool KF_SDF::PrepareSplitDds(const KF_SDFFileRecord& aRecord, int anIndex, KF_File* aFile)
{
  KF_SDFDdsRecord locDds;
  const uint8_t* locHeader = nullptr;
  if (!GetDdsRecord(anIndex, locDds, &locHeader))
  {
    KC_ERROR("Archive %s: %s has packing 3 without a split record", myPath.GetString(), aRecord.myName);
    return false;
  }
  KC_ASSERT(!myDeObfuscateFlag);
  if (myDeObfuscateFlag)
  {
    KC_ERROR("Archive %s: %s is split in an obfuscated archive", myPath.GetString(), aRecord.myName);
    return false;
  }
  const uint32_t locStored = aRecord.GetStoredSize();
  // LoadChunks takes the third packed size as the stored size less the first two, so their sum
  // must not exceed it. The total size has to cover the header because SplitDdsSizes subtracts it.
  if (aRecord.mySize < DDS_HEADER_SIZE || (uint64_t)locDds.myZipChunk0Size + locDds.myZipChunk1Size > locStored ||
      (uint64_t)aRecord.myDataOffset + locStored > myArchiveFileSize)
  {
    KC_ERROR("Archive %s: the split record of %s does not fit the entry", myPath.GetString(), aRecord.myName);
    return false;
  }
  aFile->myFlags |= KF_File::SPLIT_DDS_ENTRY;
  aFile->myFlags &= ~(uint32_t)KF_File::OPEN_STREAMING;
  aFile->myDdsHeader = (uint8_t*)malloc(DDS_HEADER_SIZE);
  if (!aFile->myDdsHeader)
  {
    KC_ERROR("Archive %s: no memory for the header of %s", myPath.GetString(), aRecord.myName);
    return false;
  }
  // A copy, so the header stays readable after the archive's extra data has been freed.
  memcpy(aFile->myDdsHeader, locHeader, DDS_HEADER_SIZE);
  aFile->myDdsHeaderSize = DDS_HEADER_SIZE;
  aFile->myArchive = this;
  // Notes which load of the archive these values belong to. myName still points into the archive's
  // directory, so it may be used only after this number has been found unchanged.
  aFile->myArchiveEntry.myGeneration = myGeneration;
  aFile->myArchiveEntry.mySize = aRecord.mySize;
  aFile->myArchiveEntry.myStoredSize = locStored;
  aFile->myArchiveEntry.myDataOffset = aRecord.myDataOffset;
  aFile->myArchiveEntry.myZipChunk0Size = locDds.myZipChunk0Size;
  aFile->myArchiveEntry.myZipChunk1Size = locDds.myZipChunk1Size;
  aFile->myArchiveEntry.myName = aRecord.myName;
  aFile->myDdsData = nullptr;
  aFile->myDdsDataStart = 0;
  aFile->myDdsDataSize = 0;
  return true;
}

bool KF_SDF::LoadDdsChunks(KF_File* aFile, uint32_t aCount)
{
  KF_FileLock locLock;
  KF_SDF* locArchive = aFile->myArchive;
  // The order of the tests matters: the address is looked up in the list before anything is read
  // through it. The generation then catches an archive that was reloaded, or a new one that got
  // the address of a deleted one.
  if (!locArchive || !IsMounted(locArchive) || !locArchive->myIsValid ||
      locArchive->myGeneration != aFile->myArchiveEntry.myGeneration)
  {
    KC_ERROR("Could not read %s: its archive is no longer mounted", aFile->myFileName.GetString());
    return false;
  }
  return locArchive->LoadChunks(aFile, aCount);
}

bool KF_SDF::LoadChunks(KF_File* aFile, uint32_t aCount)
{
  const uint64_t locPos = aFile->myFilePos;
  // The unpacked data is kept between reads and used again when the whole request lies in it.
  // Positions count from the start of the texture file, header included.
  if (aFile->myDdsData && locPos >= aFile->myDdsDataStart &&
      locPos + aCount <= (uint64_t)aFile->myDdsDataStart + aFile->myDdsDataSize)
    return true;

  const KF_File::SplitEntry& locEntry = aFile->myArchiveEntry;

  free(aFile->myDdsData);
  aFile->myDdsData = nullptr;
  aFile->myDdsDataStart = 0;
  aFile->myDdsDataSize = 0;

  uint32_t locChunks[3];
  SplitDdsSizes(locEntry.mySize, locChunks[0], locChunks[1], locChunks[2]);
  const uint32_t locStored = locEntry.myStoredSize;
  const uint32_t locPacked[3] = { locEntry.myZipChunk0Size, locEntry.myZipChunk1Size,
                                  locStored - locEntry.myZipChunk0Size - locEntry.myZipChunk1Size };
  // Starts with the chunk that holds the position and unpacks from there to the end. With chunks
  // of 649, 228 and 123 bytes, a read 700 bytes after the header starts at chunk 1 and unpacks 351
  // bytes. Reading on is then served from memory, while going back into chunk 0 unpacks all three.
  int locFirst = 2;
  if (KF_File::ourDisableZipDds || locPos < DDS_HEADER_SIZE + (uint64_t)locChunks[0])
    locFirst = 0;
  else if (locPos < DDS_HEADER_SIZE + (uint64_t)locChunks[0] + locChunks[1])
    locFirst = 1;

  uint32_t locStart = DDS_HEADER_SIZE;
  uint32_t locSkipPacked = 0;
  for (int i = 0; i < locFirst; ++i)
  {
    locStart += locChunks[i];
    locSkipPacked += locPacked[i];
  }
  const uint32_t locDataSize = locEntry.mySize - locStart;
  const uint32_t locPackedSize = locStored - locSkipPacked;
  // locInflateExact makes the same test, but by then the buffers would be allocated at the claimed
  // size.
  for (int i = locFirst; i < 3; ++i)
  {
    if ((uint64_t)locChunks[i] > (uint64_t)locPacked[i] * locZlibMaxRatio + 64)
    {
      KC_ERROR("Archive %s: a chunk of %s claims more than its packed size allows", myPath.GetString(), locEntry.myName);
      return false;
    }
  }

  uint8_t* locPackedBytes = (uint8_t*)malloc(locPackedSize ? locPackedSize : 1);
  uint8_t* locData = (uint8_t*)malloc(locDataSize ? locDataSize : 1);
  bool locOk = locPackedBytes && locData;
  if (!locOk)
    KC_ERROR("Archive %s: no memory for the chunks of %s", myPath.GetString(), locEntry.myName);
  else if (!ReadAt((uint64_t)locEntry.myDataOffset + locSkipPacked, locPackedBytes, locPackedSize))
  {
    myIsValid = false;
    KC_ERROR("Archive %s: could not read the chunks of %s", myPath.GetString(), locEntry.myName);
    locOk = false;
  }
  else
  {
    uint32_t locInPacked = 0, locInData = 0;
    for (int i = locFirst; i < 3 && locOk; ++i)
    {
      // Each chunk is a zlib stream of its own, which is what allows starting at a later one. The
      // packed and unpacked positions advance separately.
      locOk = locInflateExact(locPackedBytes + locInPacked, locPacked[i], locData + locInData, locChunks[i]);
      locInPacked += locPacked[i];
      locInData += locChunks[i];
    }
    if (!locOk)
      KC_ERROR("Archive %s: a chunk of %s does not unpack", myPath.GetString(), locEntry.myName);
  }
  free(locPackedBytes);
  if (!locOk)
  {
    free(locData);
    return false;
  }
  // Handed over only when the chunks have all been unpacked. The old data was dropped at the
  // start, so after a failure the file holds none and the next read tries again.
  aFile->myDdsData = locData;
  aFile->myDdsDataStart = locStart;
  aFile->myDdsDataSize = locDataSize;
  // False for a request that starts inside the header or runs past the end, even though the data
  // is kept. The header's bytes have to be taken from myDdsHeader, and the count cut to the file's
  // size beforehand.
  return locPos >= locStart && locPos + aCount <= (uint64_t)locStart + locDataSize;
}

// ---- The seek log ------------------------------------------------------------------

void KF_SDF::LogSeek(const KF_SDFFileRecord& aRecord, const char* aPath)
{
  locSeekLog& locLog = locGetSeekLog();
  if (!locLog.myTried)
  {
    locLog.myTried = true;
    KC_String locPath;
    bool locKnown;
    if (locLog.myFolder.IsEmpty())
      locKnown = KC_SystemPaths::GetUserDocumentsPath(locPath, "debug/SDFSeeks.txt");
    else
    {
      locPath = locLog.myFolder + "/debug/SDFSeeks.txt";
      locKnown = true;
    }
    if (locKnown)
      locLog.myOpen = locLog.myFile.Open(locPath, KF_File::OPEN_WRITE);
  }
  if (!locLog.myOpen)
    return;

  const uint64_t locOffset = aRecord.myDataOffset;
  char locLine[1024];
  if (locLog.myLastArchive == this)
  {
    // The distance is added without its sign, while the line shows it signed, so a step back
    // appears negative. From an end at 4096 to an offset of 10240 the total grows by 6144 and the
    // line shows 6k.
    const uint64_t locDistance = locOffset > locLog.myLastEnd ? locOffset - locLog.myLastEnd : locLog.myLastEnd - locOffset;
    locLog.myTotal += locDistance;
    ++locLog.myCounter;
    snprintf(locLine, sizeof(locLine),
             "%9s  seek: %8dk  (tot seek: %8dM)  (avg seek: %8dk)  offset: %8dk  file: %s\r\n", myPath.GetString(),
             (int)((int64_t)(locOffset >> 10) - (int64_t)(locLog.myLastEnd >> 10)), (int)(locLog.myTotal >> 20),
             (int)((locLog.myTotal >> 10) / locLog.myCounter), (int)(locOffset >> 10), aPath);
  }
  else
  {
    // Changing to another archive gives no meaningful distance, so the line shows X and neither
    // the total nor the counter grows.
    locLog.myLastArchive = this;
    snprintf(locLine, sizeof(locLine),
             "%9s  seek:        Xk  (tot seek: %8dM)  (avg seek: %8dk)  offset: %8dk  file: %s\r\n",
             myPath.GetString(), (int)(locLog.myTotal >> 20), (int)((locLog.myTotal >> 10) / locLog.myCounter),
             (int)(locOffset >> 10), aPath);
  }
  locLog.myFile.Write(locLine, (uint32_t)strlen(locLine));
  // Uses the packed size, as that is what lies in the archive. FindEntry logs each hit, so an
  // entry that was only located moves this position as well.
  locLog.myLastEnd = locOffset + aRecord.GetStoredSize();
}
