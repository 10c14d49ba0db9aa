/*
 * Gives the program one file object over loose disk files and the KF_SDF archives, with helpers
 * for path text, folders, time stamps and searches. A read looks in the class 1 archives, then in
 * the thread's batch of writes or on disk, then in the class 0 archives. Its content sits in
 * memory unless the file is streamed or is a split DDS entry. A write collects its content in
 * memory; Close puts it into a temporary file beside the target, which then replaces the target by
 * a rename or waits in the current KF_WriteBatch. So the result of Close, not that of Write, tells
 * whether a save worked.
 */
#include "kf_file.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kf_diskpath.h"
#include "kf_sdf.h"
#include "kf_writebatch.h"
#include "kt_mutex.h"
#include "os_dir.h"
#include "os_file.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

bool KF_File::ourDisableZipDds = false;
// 0 until the mutex is built, 1 while it can be used, 2 once its destruction has begun. The
// constant initial value is in place before any static constructor runs, so a KF_FileLock made
// that early sees 0 and does not touch the mutex.
int KF_File::ourFileMutexState = 0;

namespace
{
  // The global file mutex; its state word tells KF_FileLock whether it exists.
  struct locFileMutexHolder
  {
    // The body runs after myMutex has been constructed, so the state turns 1 only when there is a
    // mutex to lock. The destructor is the mirror image: its body sets 2 before the member is
    // destroyed.
    locFileMutexHolder() { KF_File::ourFileMutexState = 1; }
    ~locFileMutexHolder() { KF_File::ourFileMutexState = 2; }
    KT_Mutex myMutex;
  };

  locFileMutexHolder ourFileMutex;

  // The missing-file log: its path (empty = off) and the names logged so far.
  KC_String& locMissingLogPath()
  {
    // A function-local static is built on first use, so the log path and the name list work
    // whatever the order of static construction.
    static KC_String ourPath;
    return ourPath;
  }

  KC_GrowingArray<KC_String>& locMissingNames()
  {
    static KC_GrowingArray<KC_String> ourNames(64, 64, true);
    return ourNames;
  }

  inline bool locIsSeparator(char aChar)
  {
    return aChar == '/' || aChar == '\\';
  }

  inline bool locIsWordBlank(unsigned aChar)
  {
    return aChar == ' ' || aChar == '\t' || aChar == '\r' || aChar == '\n';
  }

  // Index of the last separator of aPath, or -1.
  int locLastSeparator(const char* aPath)
  {
    // -1 for a path without separators lets callers add 1 and land on the first character of the
    // last component in both cases: "a/b.c" gives 1 and the component starts at 2, "b.c" gives -1
    // and it starts at 0.
    int locLast = -1;
    for (int i = 0; aPath[i]; ++i)
    {
      if (locIsSeparator(aPath[i]))
        locLast = i;
    }
    return locLast;
  }

  // The path helpers below use this test to tell a file from a folder: a last component without a
  // dot is taken for a folder. Dots in earlier components do not count.
  bool locLastComponentHasDot(const char* aPath)
  {
    return strchr(aPath + locLastSeparator(aPath) + 1, '.') != nullptr;
  }

  // The name with "\" turned into "/".
  KC_String locSlashes(const char* aPath)
  {
    KC_String locResult(aPath);
    locResult.Replace('\\', '/');
    return locResult;
  }

  // What the thread's batch of writes holds for aName: false when there is
  // no batch or it holds nothing of the name. aNativeOut gets the name's disk
  // path either way; aContentOut the file that holds its content now, empty
  // when the batch deletes it.
  bool locInBatch(const char* aName, KC_String& aNativeOut, KC_String& aContentOut)
  {
    // On the early return aNativeOut is left untouched, so callers resolve the path themselves
    // after a false result.
    KF_WriteBatch* locBatch = KF_WriteBatch::GetCurrent();
    if (!locBatch || locBatch->Count() == 0)
      return false;
    KF_DiskPath::Resolve(aName, aNativeOut);
    return locBatch->Find(aNativeOut, aContentOut);
  }

  // A target that the batch's commit could not replace (a folder) fails the
  // write now, and the batch with it.
  bool locBatchCanReplace(KF_WriteBatch& aBatch, const char* aVerb, const char* aFrom, const char* aTo,
                          const char* aNativeTarget)
  {
    // A target whose status cannot be read counts as replaceable: usually it does not exist yet.
    OS_FileStat locStat;
    if (!OS_FileStatPath(aNativeTarget, &locStat) || !locStat.myIsDirectory)
      return true;
    KC_String locText;
    locText.Format("Could not %s %s to %s: the target is a folder", aVerb, aFrom, aTo);
    KC_ERROR("%s", locText.GetString());
    aBatch.NoteFailure(locText);
    return false;
  }

  // The open statistics of the debug output.
  void locReportOpen(const char* aName, uint32_t aSize, uint32_t aMilliseconds, bool aWrite)
  {
    // The statistics take an int, so a size above 0x7FFFFFFF is reported as that maximum instead
    // of turning negative.
    KC_Debug::FileOpened(aName, aSize > 0x7FFFFFFFu ? 0x7FFFFFFF : (int)aSize, aWrite, (int)aMilliseconds);
  }
}

// ---- KF_FileLock ----------------------------------------------------------------

KF_FileLock::KF_FileLock() : myLocked(KF_File::ourFileMutexState == 1)
{
  // myLocked keeps the decision made at construction, so the destructor unlocks just what was
  // locked here. Methods holding this lock call others that take it again (Open calls Close, for
  // example), so the mutex has to allow nested locking by one thread.
  if (myLocked)
    ourFileMutex.myMutex.Lock();
}

KF_FileLock::~KF_FileLock()
{
  if (myLocked)
    ourFileMutex.myMutex.Unlock();
}

// ---- DirList ----------------------------------------------------------------------

KF_File::DirList::~DirList()
{
  while (myFirst)
  {
    Entry* locNext = myFirst->myNext;
    delete myFirst;
    myFirst = locNext;
  }
}

// The first entry of a name wins and later ones are refused, regardless of letter case. GetDir
// relies on this for precedence between its sources. New entries go to the front, so the list runs
// in reverse order of adding, and each Add walks the whole list through Contains.
bool KF_File::DirList::Add(const char* aName, uint32_t aSize, uint32_t aTimeStamp, bool anIsDirectory)
{
  if (!aName || Contains(aName))
    return false;
  Entry* locEntry = new Entry;
  locEntry->myName = aName;
  locEntry->mySize = aSize;
  locEntry->myTimeStamp = aTimeStamp;
  locEntry->myIsDirectory = anIsDirectory;
  locEntry->myNext = myFirst;
  myFirst = locEntry;
  return true;
}

bool KF_File::DirList::Contains(const char* aName) const
{
  for (Entry* locEntry = myFirst; locEntry; locEntry = locEntry->myNext)
  {
    if (KC_StrCmpNoCase(locEntry->myName, aName) == 0)
      return true;
  }
  return false;
}

int KF_File::DirList::Count() const
{
  int locCount = 0;
  for (Entry* locEntry = myFirst; locEntry; locEntry = locEntry->myNext)
    ++locCount;
  return locCount;
}

// ---- Construction -----------------------------------------------------------------

KF_File::KF_File()
  : myFlags(KFILE_NOT_OPEN), myMemoryBuffer(nullptr), myFileSize(0), myFilePos(0), myTimeStamp(0), myBufferSize(0),
    myFileHand(OS_INVALID_FILE_HANDLE), myContinuedLine(false), myStreamBuffer(nullptr), myStreamBufferPos(0),
    myStreamBufferFill(0), myArchive(nullptr), myArchiveEntry(), myDdsHeader(nullptr),
    myDdsHeaderSize(0), myDdsData(nullptr), myDdsDataStart(0), myDdsDataSize(0)
{
}

// A constructor has no result to return: after a failed Open the object is simply not open, with
// myFlags at KFILE_NOT_OPEN.
KF_File::KF_File(const char* aName, uint32_t aMode) : KF_File()
{
  Open(aName, aMode);
}

// A file still open for writing is saved here through Close, but the result is lost. Callers who
// need to know call Close themselves, and those who want to drop the content call Discard first.
KF_File::~KF_File()
{
  KF_FileLock locLock;
  if (myFlags != KFILE_NOT_OPEN)
    Close();
  FreeBuffers();
}

// Every pointer is nulled after its free, so repeated calls do no harm. myArchive is only
// forgotten, not deleted. The file handle and the temporary and target paths are not handled here;
// Open, Close and Discard look after those.
void KF_File::FreeBuffers()
{
  free(myMemoryBuffer);
  myMemoryBuffer = nullptr;
  myBufferSize = 0;
  free(myStreamBuffer);
  myStreamBuffer = nullptr;
  myStreamBufferPos = 0;
  myStreamBufferFill = 0;
  free(myDdsHeader);
  myDdsHeader = nullptr;
  myDdsHeaderSize = 0;
  free(myDdsData);
  myDdsData = nullptr;
  myDdsDataStart = 0;
  myDdsDataSize = 0;
  myArchive = nullptr;
  myArchiveEntry = SplitEntry();
}

// ---- Open and close ---------------------------------------------------------------

bool KF_File::Open(const char* aName, uint32_t aMode)
{
  if (!aName || !*aName)
    return false;
  KF_FileLock locLock;
  // Contradicting modes assert, and the lines below also correct them for builds or runs that go
  // on: writing drops streaming and compression, and compression wins over streaming.
  KC_ASSERT(!(aMode & OPEN_COMPRESSED) || !(aMode & OPEN_STREAMING));
  // Appending needs the old content in memory, since Close writes the whole file anew; so it
  // implies both writing and keeping the content.
  if (aMode & OPEN_APPEND)
    aMode |= OPEN_APPEND | OPEN_WRITE | OPEN_KEEP_CONTENT;
  if (aMode & OPEN_WRITE)
  {
    KC_ASSERT(!(aMode & OPEN_STREAMING));
    KC_ASSERT(!(aMode & OPEN_COMPRESSED));
    aMode &= ~(uint32_t)(OPEN_STREAMING | OPEN_COMPRESSED);
  }
  if ((aMode & OPEN_COMPRESSED) && (aMode & OPEN_STREAMING))
    aMode &= ~(uint32_t)OPEN_STREAMING;
  // This bit would send reads to ReadSplitDds, which needs the DDS fields filled, so a value
  // passed in by the caller is not let through.
  aMode &= ~(uint32_t)SPLIT_DDS_ENTRY;

  // Reusing an open object first closes it, which saves a pending write. This must come before
  // FreeBuffers and before the name changes, because WriteBack needs the old buffer and uses the
  // old name in its messages.
  if (myFlags != KFILE_NOT_OPEN)
    Close();
  FreeBuffers();
  myFileName = aName;
  myFilePos = 0;
  myFileSize = 0;
  myTimeStamp = 0;
  myContinuedLine = false;
  myFlags = aMode;
  const auto locStart = std::chrono::steady_clock::now();

  bool locOpened = (aMode & OPEN_WRITE) ? OpenForWrite(aMode) : OpenForRead(aMode);
  // Brings the object back to the unopened state. The open helpers may return halfway and leave a
  // handle or a buffer behind for this block to release. The handle is closed before the temporary
  // file is removed.
  if (!locOpened)
  {
    if (myFileHand != OS_INVALID_FILE_HANDLE)
      OS_FileClose(myFileHand);
    myFileHand = OS_INVALID_FILE_HANDLE;
    if (!myTempPath.IsEmpty())
      OS_FileRemove(myTempPath);
    myTempPath.MakeEmpty();
    myTargetPath.MakeEmpty();
    FreeBuffers();
    myFlags = KFILE_NOT_OPEN;
    myFileSize = 0;
    return false;
  }
  // Only appending starts at the end. A file opened with kept content but without OPEN_APPEND
  // starts at 0, and writes replace its bytes in place.
  myFilePos = (myFlags & OPEN_APPEND) ? myFileSize : 0;
  myStreamBufferPos = 0;
  myStreamBufferFill = 0;

  const double locSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - locStart).count();
  // Rounds to the nearest millisecond: 0.0127 s gives 12.7 + 0.5 = 13.2 and so 13. An implausibly
  // long time is reported as 0, which also keeps the conversion in range.
  const uint32_t locMilliseconds = locSeconds >= 100000.0 ? 0 : (uint32_t)(locSeconds * 1000.0 + 0.5);
  locReportOpen(aName, myFileSize, locMilliseconds, (myFlags & OPEN_WRITE) != 0);
  return true;
}

bool KF_File::OpenForWrite(uint32_t aMode)
{
  // The folders have to exist before the path is resolved and the temporary file is created beside
  // the target.
  if (!CreatePath(myFileName))
  {
    KC_ERROR("Could not create the folders of %s", myFileName.GetString());
    return false;
  }
  OS_FileStat locStat;
  // For a new file the result is false, yet myTargetPath is usable: the existing folders as
  // spelled on disk plus the name as given. locStat is filled only when the result is true, so the
  // checks below test locExists first.
  bool locExists = KF_DiskPath::Resolve(myFileName, myTargetPath, &locStat);
  if (locExists && locStat.myIsDirectory)
  {
    KC_ERROR("Could not open %s for writing: it is a folder", myFileName.GetString());
    return false;
  }
  if (locExists)
  {
    // The old file must be writable, as it would be if it were opened for
    // writing here; it is replaced only when Close has the new content.
    OS_FileHandle locProbe = OS_FileOpen(myTargetPath, OS_FILE_OPEN_WRITE_EXISTING);
    if (locProbe == OS_INVALID_FILE_HANDLE)
    {
      KC_ERROR("Could not open %s for writing: %s", myFileName.GetString(), OS_FileLastErrorText());
      return false;
    }
    OS_FileClose(locProbe);
  }

  KC_String locNative, locContent;
  // The batch may hold newer content for this name than the disk does, and kept content has to
  // start from that. When the batch deletes the name, the new file starts out empty even if the
  // old one is still on disk.
  const bool locBatched = (aMode & OPEN_KEEP_CONTENT) && locInBatch(myFileName, locNative, locContent);
  if (locBatched ? !locContent.IsEmpty() : locExists && (aMode & OPEN_KEEP_CONTENT))
  {
    if (!OpenFromDisk(locBatched ? locContent : myTargetPath, false))
      return false;
    myBufferSize = myFileSize;
  }

  // The new content goes to a hidden file beside the old one, named after
  // this process; those of earlier saves whose process was killed go first.
  const int locSlash = myTargetPath.ReverseFind('/');
  if (!myTargetPath.GetString()[locSlash + 1])
  {
    KC_ERROR("Could not open %s for writing: it names a folder", myFileName.GetString());
    return false;
  }
  OS_FileRemoveStaleTemps(myTargetPath);
  char locTemp[4096];
  myFileHand = OS_FileCreateTempBeside(myTargetPath, locTemp, sizeof(locTemp),
                                       locExists ? myTargetPath.GetString() : nullptr);
  if (myFileHand == OS_INVALID_FILE_HANDLE)
  {
    KC_ERROR("Could not create a file beside %s: %s", myFileName.GetString(), OS_FileLastErrorText());
    return false;
  }
  // From here on the temporary file belongs to this object: it goes away through a failed Open,
  // Discard or a failed WriteBack, or becomes the target.
  myTempPath = locTemp;
  // When the old content is dropped, or the target is not on disk yet, the time stamp comes from
  // the new temporary file. Otherwise a stamp that OpenFromDisk took from the file it read stays.
  if (!(aMode & OPEN_KEEP_CONTENT) || !locExists)
  {
    OS_FileStat locTempStat;
    myTimeStamp = OS_FileGetStat(myFileHand, &locTempStat) ? FileTimeToTimeStamp(locTempStat.myModTime) : 0;
  }
  return true;
}

bool KF_File::OpenForRead(uint32_t aMode)
{
  // Class 1 archives take precedence over loose files, class 0 archives serve as the fallback.
  // GetFileInfo and GetDir follow the same order and must change together with this one.
  if (KF_SDF::OpenFile(this, myFileName, 1))
    return true;
  KC_String locNative;
  KC_String locContent;
  OS_FileStat locStat;
  // A name deleted by the batch is not looked up on disk, where it may still exist, but goes on to
  // the class 0 archives. Once a disk file has been chosen its result is final: if it fails to
  // open, neither the archives nor the missing-file log are tried.
  if (locInBatch(myFileName, locNative, locContent))
  {
    // A file of the thread's batch of writes reads as it will be.
    if (!locContent.IsEmpty())
      return OpenFromDisk(locContent, (aMode & OPEN_STREAMING) != 0);
  }
  else if (KF_DiskPath::Resolve(myFileName, locNative, &locStat) && !locStat.myIsDirectory)
    return OpenFromDisk(locNative, (aMode & OPEN_STREAMING) != 0);
  if (KF_SDF::OpenFile(this, myFileName, 0))
    return true;
  LogMissingFile(myFileName);
  return false;
}

// Loads the whole file into myMemoryBuffer, or with aStreaming just keeps the handle for
// ReadStreaming. OpenForWrite uses it too, to fetch kept content. On failure a buffer may stay
// allocated; the failure path of Open frees it.
bool KF_File::OpenFromDisk(const char* aPath, bool aStreaming)
{
  OS_FileHandle locHandle = OS_FileOpen(aPath, OS_FILE_OPEN_READ);
  if (locHandle == OS_INVALID_FILE_HANDLE)
    return false;
  OS_FileStat locStat;
  // Sizes and positions are 32-bit throughout the class. Without this limit a file of 0x100000000
  // bytes would appear to have size 0.
  if (!OS_FileGetStat(locHandle, &locStat) || locStat.mySize > 0xFFFFFFFFull)
  {
    KC_ERROR("Could not open %s: it is too large for the file layer", aPath);
    OS_FileClose(locHandle);
    return false;
  }
  myFileSize = (uint32_t)locStat.mySize;
  myTimeStamp = FileTimeToTimeStamp(locStat.myModTime);
  if (aStreaming)
  {
    myFileHand = locHandle;
    return true;
  }
  // An empty file gets no buffer at all. Readers compare myFilePos with myFileSize before they
  // touch the null pointer.
  if (myFileSize > 0)
  {
    myMemoryBuffer = (uint8_t*)malloc(myFileSize);
    if (!myMemoryBuffer)
    {
      KC_ERROR("Could not open %s: no memory for %u bytes", aPath, myFileSize);
      OS_FileClose(locHandle);
      return false;
    }
    size_t locRead = 0;
    // A read shorter than the size just queried counts as a failure, so the buffer never holds a
    // tail of unset bytes.
    if (!OS_FileRead(locHandle, myMemoryBuffer, myFileSize, &locRead) || locRead != myFileSize)
    {
      KC_ERROR("Could not read %s", aPath);
      OS_FileClose(locHandle);
      return false;
    }
  }
  myBufferSize = myFileSize;
  OS_FileClose(locHandle);
  return true;
}

// False when the file was not open or when saving failed; closing a file opened for reading gives
// true. In a batch, true can also mean that the new content was merely handed over and waits for
// the commit.
bool KF_File::Close()
{
  KF_FileLock locLock;
  if (myFlags == KFILE_NOT_OPEN)
  {
    FreeBuffers();
    return false;
  }
  bool locResult = true;
  // Must run before the handle is closed and the buffer freed, as it needs both. It leaves
  // myFileHand invalid, so the close below concerns files opened for reading.
  if (myFlags & OPEN_WRITE)
    locResult = WriteBack();
  if (myFileHand != OS_INVALID_FILE_HANDLE)
    OS_FileClose(myFileHand);
  myFileHand = OS_INVALID_FILE_HANDLE;
  FreeBuffers();
  myFlags = KFILE_NOT_OPEN;
  myFileSize = 0;
  myFilePos = 0;
  return locResult;
}

// Closes without saving. The target was never touched while the file was open, so removing the
// temporary file is enough to keep the old content.
void KF_File::Discard()
{
  KF_FileLock locLock;
  if (myFileHand != OS_INVALID_FILE_HANDLE)
    OS_FileClose(myFileHand);
  myFileHand = OS_INVALID_FILE_HANDLE;
  if ((myFlags & OPEN_WRITE) && !myTempPath.IsEmpty())
    OS_FileRemove(myTempPath);
  myTempPath.MakeEmpty();
  myTargetPath.MakeEmpty();
  FreeBuffers();
  myFlags = KFILE_NOT_OPEN;
  myFileSize = 0;
  myFilePos = 0;
}

bool KF_File::WriteBack()
{
  // The whole buffer is written from offset 0 and the file cut to the same length. The steps stop
  // at the first that fails, and the target still has its old content at that point.
  bool locOk = myFileHand != OS_INVALID_FILE_HANDLE && OS_FileSeek(myFileHand, 0, OS_FILE_SEEK_SET, nullptr) &&
               OS_FileWrite(myFileHand, myMemoryBuffer, myFileSize) && OS_FileTruncate(myFileHand, myFileSize);
  // In a batch of writes the complete file waits for the batch's commit. The
  // disk starts on it now and the commit waits for it, so the files of one
  // batch are written out together rather than one sync after another.
  KF_WriteBatch* locBatch = KF_WriteBatch::GetCurrent();
  if (locOk && locBatch && locBatch->CanKeepOpen())
  {
    OS_FileStartSync(myFileHand);
    locBatch->AddTemp(myTargetPath, myTempPath, myFileHand);
    // The batch now owns the handle and the temporary file. Clearing these members keeps Close and
    // Discard from closing or deleting what the commit still needs.
    myFileHand = OS_INVALID_FILE_HANDLE;
    myTempPath.MakeEmpty();
    myTargetPath.MakeEmpty();
    return true;
  }
  // The content has to be on disk before the rename. With the order reversed, a power cut could
  // leave the target's name on an incomplete file.
  locOk = locOk && OS_FileSync(myFileHand);
  if (myFileHand != OS_INVALID_FILE_HANDLE)
    OS_FileClose(myFileHand);
  myFileHand = OS_INVALID_FILE_HANDLE;
  if (locOk && locBatch)
    locBatch->AddTemp(myTargetPath, myTempPath, OS_INVALID_FILE_HANDLE);
  else if (locOk)
    locOk = OS_FileRename(myTempPath, myTargetPath);
  // The failure is also noted in the batch, because its other files would otherwise be committed
  // without this one.
  if (!locOk)
  {
    KC_String locText;
    locText.Format("Could not write %s (%u bytes): %s", myFileName.GetString(), myFileSize, OS_FileLastErrorText());
    KC_ERROR("%s; the old file is unchanged", locText.GetString());
    if (locBatch)
      locBatch->NoteFailure(locText);
    OS_FileRemove(myTempPath);
  }
  myTempPath.MakeEmpty();
  myTargetPath.MakeEmpty();
  return locOk;
}

// ---- Reading and writing ----------------------------------------------------------

bool KF_File::Read(void* aBuffer, uint32_t aCount)
{
  // True does not mean that aCount bytes arrived: with 4 bytes left, a request for 10 copies 4 and
  // returns true. Callers that need the full count compare it with the remaining size first, as
  // the string readers below do, or use ReadUpTo and check its count.
  uint32_t locCount = aCount;
  return ReadUpTo(aBuffer, &locCount);
}

bool KF_File::ReadUpTo(void* aBuffer, uint32_t* aCount)
{
  KC_ASSERT(myFlags != KFILE_NOT_OPEN);
  KC_ASSERT(myFlags & OPEN_READ);
  uint32_t locCount = *aCount;
  *aCount = 0;
  // A request for 0 bytes gives false, just like one at the end of the data. Callers with possibly
  // empty data have to handle that case before reading.
  if (!(myFlags & OPEN_READ) || locCount == 0 || myFilePos >= myFileSize || !aBuffer)
    return false;
  if (locCount > myFileSize - myFilePos)
    locCount = myFileSize - myFilePos;

  bool locOk;
  // Tested before streaming, so an entry that carries both flags is read through the DDS fields.
  // The helpers leave myFilePos where it was; it moves on below only when the whole clipped count
  // was read.
  if (myFlags & SPLIT_DDS_ENTRY)
    locOk = ReadSplitDds((uint8_t*)aBuffer, locCount);
  else if (myFlags & OPEN_STREAMING)
    locOk = ReadStreaming((uint8_t*)aBuffer, locCount);
  else
  {
    memcpy(aBuffer, myMemoryBuffer + myFilePos, locCount);
    locOk = true;
  }
  if (!locOk)
    return false;
  myFilePos += locCount;
  *aCount = locCount;
  return true;
}

// Presents two separate buffers as one file: the header covers [0, myDdsHeaderSize), the unpacked
// data follows. With a 128-byte header, reading 100 bytes at position 100 takes 28 from the header
// and 72 from position 128 on.
bool KF_File::ReadSplitDds(uint8_t* aBuffer, uint32_t aCount)
{
  uint32_t locPos = myFilePos;
  if (locPos < myDdsHeaderSize)
  {
    uint32_t locFromHeader = myDdsHeaderSize - locPos < aCount ? myDdsHeaderSize - locPos : aCount;
    memcpy(aBuffer, myDdsHeader + locPos, locFromHeader);
    aBuffer += locFromHeader;
    aCount -= locFromHeader;
    locPos += locFromHeader;
  }
  if (aCount == 0)
    return true;
  // The archive makes the unpacked data cover [locPos, locPos + aCount).
  uint32_t locSavedPos = myFilePos;
  // LoadDdsChunks is given just a count, so the position it should serve is set in the file for
  // the call. It is put back right after, since ReadUpTo advances myFilePos itself.
  myFilePos = locPos;
  bool locOk = KF_SDF::LoadDdsChunks(this, aCount);
  myFilePos = locSavedPos;
  // myDdsData is a window that starts at file position myDdsDataStart. The request must lie wholly
  // inside it, and the 64-bit sum keeps a large count from wrapping around and passing the test.
  if (!locOk || locPos < myDdsDataStart || locPos - myDdsDataStart + (uint64_t)aCount > myDdsDataSize)
    return false;
  memcpy(aBuffer, myDdsData + (locPos - myDdsDataStart), aCount);
  return true;
}

bool KF_File::ReadStreaming(uint8_t* aBuffer, uint32_t aCount)
{
  KC_ASSERT(myFileHand != OS_INVALID_FILE_HANDLE);
  if (myFileHand == OS_INVALID_FILE_HANDLE)
    return false;
  // The buffer is created by the first read, so a streamed file that is opened but not read costs
  // no buffer.
  if (!myStreamBuffer)
  {
    myStreamBuffer = (uint8_t*)malloc(STREAM_BUFFER_SIZE);
    KC_ASSERT(myStreamBuffer);
    if (!myStreamBuffer)
      return false;
    myStreamBufferPos = 0;
    myStreamBufferFill = 0;
  }
  // Bytes already buffered go first. The handle stands behind them: with myFilePos 100,
  // myStreamBufferPos 40 and myStreamBufferFill 64, 24 bytes are unread and the handle is at 124,
  // which is where the next OS_FileRead continues.
  uint32_t locBuffered = myStreamBufferFill - myStreamBufferPos;
  uint32_t locTake = locBuffered < aCount ? locBuffered : aCount;
  memcpy(aBuffer, myStreamBuffer + myStreamBufferPos, locTake);
  myStreamBufferPos += locTake;
  uint32_t locRest = aCount - locTake;
  if (locRest == 0)
    return true;

  uint32_t locPosAfterBuffer = myFilePos + locTake;
  size_t locRead = 0;
  if (locRest <= STREAM_BUFFER_SIZE)
  {
    // The fill ends at the end of the file at the latest. It still covers locRest, because
    // ReadUpTo has already clipped the request to what the file holds.
    uint32_t locFill = myFileSize - locPosAfterBuffer;
    if (locFill > STREAM_BUFFER_SIZE)
      locFill = STREAM_BUFFER_SIZE;
    if (!OS_FileRead(myFileHand, myStreamBuffer, locFill, &locRead) || locRead != locFill)
    {
      // The failed read may have overwritten part of the buffer, so its content is given up.
      myStreamBufferPos = myStreamBufferFill = 0;
      KC_ERROR("Could not read %s", myFileName.GetString());
      return false;
    }
    myStreamBufferFill = locFill;
    memcpy(aBuffer + locTake, myStreamBuffer, locRest);
    myStreamBufferPos = locRest;
    return true;
  }
  if (!OS_FileRead(myFileHand, aBuffer + locTake, locRest, &locRead) || locRead != locRest)
  {
    KC_ERROR("Could not read %s", myFileName.GetString());
    return false;
  }
  return true;
}

// Grows the buffer in steps of WRITE_GROWTH_STEP, so that many small writes do not each
// reallocate. The sum is 64-bit and capped at the 32-bit limit, so it cannot wrap. When realloc
// fails the old block is still valid and stays in myMemoryBuffer, with the content written so far.
bool KF_File::Reserve(uint32_t aSize)
{
  if (aSize <= myBufferSize)
    return true;
  uint64_t locCapacity = myBufferSize;
  while (locCapacity < aSize)
    locCapacity += WRITE_GROWTH_STEP;
  if (locCapacity > 0xFFFFFFFFull)
    locCapacity = 0xFFFFFFFFull;
  uint8_t* locBlock = (uint8_t*)realloc(myMemoryBuffer, (size_t)locCapacity);
  if (!locBlock)
  {
    KC_ERROR("Could not grow %s to %llu bytes", myFileName.GetString(), (unsigned long long)locCapacity);
    return false;
  }
  myMemoryBuffer = locBlock;
  myBufferSize = (uint32_t)locCapacity;
  return true;
}

bool KF_File::Write(const void* someData, uint32_t aCount)
{
  KC_ASSERT(myFlags != KFILE_NOT_OPEN);
  KC_ASSERT(myFlags & OPEN_WRITE);
  if (!(myFlags & OPEN_WRITE))
    return false;
  // Comes before the null check on purpose: WriteLine and WriteSizedString pass a null text with
  // length 0 and expect success.
  if (aCount == 0)
    return true;
  KC_ASSERT(someData != 0);
  if (!someData)
    return false;
  // The end is computed in 64 bits, so a write past the 32-bit limit is refused instead of
  // wrapping. A refused write leaves position and size as they were.
  uint64_t locEnd = (uint64_t)myFilePos + aCount;
  if (locEnd > 0xFFFFFFFFull || !Reserve((uint32_t)locEnd))
    return false;
  memcpy(myMemoryBuffer + myFilePos, someData, aCount);
  myFilePos = (uint32_t)locEnd;
  // Writing inside the content replaces bytes and keeps the size. With size 10, 4 bytes at
  // position 2 leave it at 10, while 4 bytes at position 8 make it 12.
  if (myFilePos > myFileSize)
    myFileSize = myFilePos;
  return true;
}

bool KF_File::Seek(int anOffset, int anOrigin)
{
  KC_ASSERT(myFlags != KFILE_NOT_OPEN);
  if (myFlags == KFILE_NOT_OPEN)
    return false;
  int64_t locNew;
  // Origin 2 counts backwards from the end: Seek(0, 2) goes to the end and Seek(4, 2) to 4 bytes
  // before it. This is the opposite sign of the C library's SEEK_END.
  switch (anOrigin)
  {
  case 0: locNew = anOffset; break;
  case 1: locNew = (int64_t)myFilePos + anOffset; break;
  case 2: locNew = (int64_t)myFileSize - anOffset; break;
  default: return false;
  }
  KC_ASSERT(locNew >= 0 && locNew <= (int64_t)myFileSize && "myFilePos <= myFileSize");
  // The end itself is a valid position, anything beyond it is not; a file cannot be extended by
  // seeking. A refused seek moves nothing.
  if (locNew < 0 || locNew > (int64_t)myFileSize)
    return false;

  if ((myFlags & OPEN_STREAMING) && !(myFlags & SPLIT_DDS_ENTRY) && myFileHand != OS_INVALID_FILE_HANDLE)
  {
    // Inside what the stream buffer holds, only the buffer position moves.
    int64_t locBufferStart = (int64_t)myFilePos - myStreamBufferPos;
    if (locNew >= locBufferStart && locNew <= locBufferStart + myStreamBufferFill)
      myStreamBufferPos = (uint32_t)(locNew - locBufferStart);
    else
    {
      // The handle is ahead of myFilePos by the unread part of the buffer, so the relative move
      // has to subtract that part. With myFilePos 100, buffer position 40 and fill 64 the handle
      // is at 124; going to 200 gives 200 - 100 + 40 - 64 = 76, and 124 + 76 = 200.
      int64_t locDelta = locNew - (int64_t)myFilePos + (int64_t)myStreamBufferPos - (int64_t)myStreamBufferFill;
      if (!OS_FileSeek(myFileHand, locDelta, OS_FILE_SEEK_CUR, nullptr))
        return false;
      myStreamBufferPos = 0;
      myStreamBufferFill = 0;
    }
  }
  myFilePos = (uint32_t)locNew;
  return true;
}

// Reverses a 2-byte value, or each 4-byte group of a larger one on its own: bytes 1 2 3 4 5 6 7 8
// become 4 3 2 1 8 7 6 5. That suits vectors and matrices of 32-bit members. Sizes that are
// neither 2 nor a multiple of 4 are left unchanged.
void KF_File::SwapBytes(void* aValue, size_t aSize)
{
  uint8_t* locBytes = (uint8_t*)aValue;
  if (aSize == 2)
  {
    uint8_t locByte = locBytes[0];
    locBytes[0] = locBytes[1];
    locBytes[1] = locByte;
    return;
  }
  if (aSize % 4 != 0)
    return;
  for (size_t i = 0; i < aSize; i += 4)
  {
    uint8_t locB0 = locBytes[i], locB1 = locBytes[i + 1];
    locBytes[i] = locBytes[i + 3];
    locBytes[i + 1] = locBytes[i + 2];
    locBytes[i + 2] = locB1;
    locBytes[i + 3] = locB0;
  }
}

// ---- Text -----------------------------------------------------------------------------

bool KF_File::GetByte(uint8_t& aByte)
{
  // The text readers fetch one character at a time, so content in memory is taken directly,
  // without the checks of ReadUpTo. Streamed files and split DDS entries go through Read.
  if (!(myFlags & (OPEN_STREAMING | SPLIT_DDS_ENTRY)) && (myFlags & OPEN_READ))
  {
    if (myFilePos >= myFileSize)
      return false;
    aByte = myMemoryBuffer[myFilePos++];
    return true;
  }
  if (myFilePos >= myFileSize)
    return false;
  return Read(&aByte, 1);
}

// The one source of characters for the text readers. One-byte types take a byte; wider ones take
// two bytes with the low one first, so 41 00 gives 0x0041. The remaining size is checked before
// the first byte is taken, so a single odd byte at the end is not consumed.
template <typename C>
bool KF_File::GetChar(C& aChar)
{
  if constexpr (sizeof(C) == 1)
  {
    uint8_t locByte;
    if (!GetByte(locByte))
      return false;
    aChar = (C)locByte;
    return true;
  }
  else
  {
    uint8_t locLow, locHigh;
    if (myFileSize - myFilePos < 2 || !GetByte(locLow) || !GetByte(locHigh))
      return false;
    aChar = (C)(locLow | (locHigh << 8));
    return true;
  }
}

bool KF_File::ReadWord(char* aBuffer, int aSize)
{
  KC_ASSERT(myFlags != KFILE_NOT_OPEN);
  if (!aBuffer || aSize < 1)
    return false;
  int locLength = 0;
  bool locGotAny = false;
  char locChar;
  // The length is tested before GetChar, so a full buffer does not swallow a character; the rest
  // of a long word comes with the next call. A blank right at the start gives an empty word and
  // true. From "12  34" the first call returns "12" and leaves the position at the 3.
  while (locLength < aSize - 1 && GetChar(locChar))
  {
    locGotAny = true;
    if (locIsWordBlank((unsigned char)locChar))
    {
      // Pass over the blanks after the word; the next word's first
      // character stays unread.
      while (GetChar(locChar))
      {
        if (!locIsWordBlank((unsigned char)locChar))
        {
          Seek(-1, 1);
          break;
        }
      }
      break;
    }
    aBuffer[locLength++] = locChar;
  }
  aBuffer[locLength] = 0;
  return locGotAny;
}

bool KF_File::ReadString(char* aBuffer, int aSize)
{
  KC_ASSERT(myFlags != KFILE_NOT_OPEN);
  if (!aBuffer || aSize < 1)
    return false;
  aBuffer[0] = 0;
  // A string asked for at the end of the data is a short file, not misuse:
  // the reader of outside data gets false and decides.
  if (myFilePos >= myFileSize)
    return false;
  int locLength = 0;
  char locChar;
  // Ends at a zero byte, at the end of the data or when the buffer is full. In the last case the
  // rest of the text and its zero stay unread, so the next call continues in the middle of the
  // text.
  while (locLength < aSize - 1 && GetChar(locChar))
  {
    if (locChar == 0)
      break;
    aBuffer[locLength++] = locChar;
  }
  aBuffer[locLength] = 0;
  return true;
}

bool KF_File::ReadString(KC_String& anOut)
{
  // Texts longer than 8191 characters arrive in pieces. The buffer is terminated even when the
  // call fails, so anOut is then empty.
  char locBuffer[8192];
  bool locResult = ReadString(locBuffer, sizeof(locBuffer));
  anOut = locBuffer;
  return locResult;
}

// A line ends at CR LF and nothing else; a lone LF or CR stays in the text. The CR is stored first
// and taken back when the LF follows, so "ab\r\n" gives "ab". Blanks and comments are kept. An
// empty line gives true, and false means that no character could be read.
template <typename C>
bool KF_File::ReadUncleanLine(C* aBuffer, int aSize)
{
  KC_ASSERT(myFlags != KFILE_NOT_OPEN);
  if (!aBuffer || aSize < 1)
    return false;
  int locLength = 0;
  bool locGotAny = false;
  C locChar;
  while (locLength < aSize - 1 && GetChar(locChar))
  {
    locGotAny = true;
    if (locChar == '\n' && locLength > 0 && aBuffer[locLength - 1] == '\r')
    {
      --locLength;
      break;
    }
    aBuffer[locLength++] = locChar;
  }
  aBuffer[locLength] = 0;
  return locGotAny;
}

bool KF_File::ReadRawLine(char* aBuffer, int aSize)
{
  return ReadUncleanLine(aBuffer, aSize);
}

bool KF_File::ReadRawLineW(KC_LocChar* aBuffer, int aSize)
{
  return ReadUncleanLine(aBuffer, aSize);
}

// Returns the next line that has text, without its "//" comment and surrounding blanks. For "  foo
// // bar\r\n" the leading blanks are skipped and "foo /" is stored. The second slash starts the
// comment, and the line end drops the stored slash and the blank, which leaves "foo".
template <typename C>
bool KF_File::ReadCleanLine(C* aBuffer, int aSize)
{
  KC_ASSERT(myFlags != KFILE_NOT_OPEN);
  if (!aBuffer || aSize < 1)
    return false;
  int locLength = 0;
  bool locInComment = false;
  bool locCommentSeen = false;
  bool locEnded = false;
  C locPrevious = 0;
  for (;;)
  {
    if (locLength >= aSize - 1)
    {
      // The buffer is full: the rest of the line comes with the next call.
      myContinuedLine = true;
      break;
    }
    C locChar;
    if (!GetChar(locChar))
    {
      // The text ended without a line end, so the state is the same as after a full buffer: the
      // line counts as unfinished.
      if (locLength > 0)
        myContinuedLine = true;
      locEnded = true;
      break;
    }
    bool locLineEnd = false;
    // Comment characters are not stored, so the CR before an LF has to be remembered in
    // locPrevious; elsewhere the buffer's last character shows it.
    if (locInComment)
      locLineEnd = locChar == '\n' && locPrevious == '\r';
    else if (locLength == 0 && !myContinuedLine && (unsigned)locChar < '!')
    {
      // Leading blanks are skipped at the true start of a line only. When myContinuedLine is set,
      // the blanks belong to the middle of a line that the previous call cut, and they are kept.
      // The cast to unsigned makes a negative char a large number, so accented letters count as
      // text.
      locPrevious = locChar;
      continue;
    }
    else if (locChar == '\n' && locLength > 0 && aBuffer[locLength - 1] == '\r')
      locLineEnd = true;
    else if (locChar == '/' && locLength > 0 && aBuffer[locLength - 1] == '/')
    {
      locInComment = true;
      locCommentSeen = true;
    }
    else
      aBuffer[locLength++] = locChar;
    locPrevious = locChar;
    if (!locLineEnd)
      continue;

    // The line end: drop the last stored character (the CR, or the first
    // slash of a comment) and the trailing characters below '!'.
    if (locLength > 0)
      --locLength;
    while (locLength > 0 && (unsigned)aBuffer[locLength - 1] < '!')
      --locLength;
    myContinuedLine = false;
    locInComment = false;
    locPrevious = 0;
    if (locLength > 0)
      break;
    // Empty or only a comment: go on with the next line.
  }
  // A comment on the last line without a line end leaves just its first slash in the buffer. It is
  // dropped, so the call reports the end of the data rather than a line "/".
  if (locLength == 1 && locCommentSeen && aBuffer[0] == '/')
    locLength = 0;
  aBuffer[locLength] = 0;
  return locLength > 0 || !locEnded;
}

bool KF_File::ReadLine(char* aBuffer, int aSize)
{
  return ReadCleanLine(aBuffer, aSize);
}

bool KF_File::ReadLineW(KC_LocChar* aBuffer, int aSize)
{
  return ReadCleanLine(aBuffer, aSize);
}

bool KF_File::ReadLine(KC_String& anOut)
{
  char locBuffer[8192];
  bool locResult = ReadLine(locBuffer, sizeof(locBuffer));
  anOut = locBuffer;
  return locResult;
}

bool KF_File::PeekLine(char* aBuffer, int aSize)
{
  // ReadLine changes both the position and myContinuedLine. Restoring the position alone would
  // make the next ReadLine treat the leading blanks of this line differently from the peek.
  const uint32_t locPos = myFilePos;
  const bool locContinued = myContinuedLine;
  bool locResult = ReadLine(aBuffer, aSize);
  Seek((int)locPos, 0);
  myContinuedLine = locContinued;
  return locResult;
}

bool KF_File::PeekLine(KC_String& anOut)
{
  char locBuffer[8192];
  bool locResult = PeekLine(locBuffer, sizeof(locBuffer));
  anOut = locBuffer;
  return locResult;
}

// Writes CR LF because the line readers above accept only that pair as a line end. A null text
// gives an empty line.
bool KF_File::WriteLine(const char* aText)
{
  const uint32_t locLength = aText ? (uint32_t)strlen(aText) : 0;
  return Write(aText, locLength) && Write("\r\n", 2);
}

bool KF_File::WriteShortString(const char* aText)
{
  // The layout is a 16-bit byte count followed by the bytes, without a terminating zero. A longer
  // text is cut to 65535 bytes with a logged error, and the write still counts as successful, so
  // the file stays readable.
  const size_t locLength = aText ? strlen(aText) : 0;
  size_t locCount = locLength;
  if (locCount > 0xFFFF)
  {
    locCount = 0xFFFF;
    KC_ERROR("KF_File::WriteShortString(): a text of %u bytes in %s is cut to its first %u", (unsigned)locLength,
             myFileName.GetString(), (unsigned)locCount);
  }
  return Write((unsigned short)locCount) && (locCount == 0 || Write(aText, (uint32_t)locCount));
}

bool KF_File::ReadShortString(KC_String& anOut)
{
  unsigned short locCount = 0;
  anOut.MakeEmpty();
  // The count comes from the file and is compared with what is left before anything is allocated.
  // Read alone would accept a short text: a count of 10 with 4 bytes left must fail here.
  if (!Read(locCount) || locCount > myFileSize - myFilePos)
    return false;
  // Read returns false for 0 bytes, so an empty text has to succeed before that call.
  if (locCount == 0)
    return true;
  std::vector<char> locText(locCount);
  if (!Read(locText.data(), locCount))
    return false;
  anOut = KC_String(locText.data(), locCount);
  return true;
}

bool KF_File::WriteSizedString(const char* aText)
{
  // As WriteShortString, but with a 32-bit count, so no text is cut.
  const uint32_t locCount = aText ? (uint32_t)strlen(aText) : 0;
  return Write(locCount) && Write(aText, locCount);
}

bool KF_File::ReadSizedString(KC_String& anOut)
{
  unsigned int locCount = 0;
  anOut.MakeEmpty();
  // The upper limit keeps the count inside the int that KC_String takes for its length.
  if (!Read(locCount) || locCount > myFileSize - myFilePos || locCount > 0x7FFFFFFEu)
    return false;
  if (locCount == 0)
    return true;
  std::vector<char> locText(locCount);
  if (!Read(locText.data(), locCount))
    return false;
  anOut = KC_String(locText.data(), (int)locCount);
  return true;
}

bool KF_File::WriteLocString(const KC_LocChar* aText)
{
  // The stored count is in 16-bit units, not bytes: a text of 2 units is written as the count 2
  // and then 4 bytes. ReadLocString doubles the count in the same way.
  size_t locLength = 0;
  while (aText && aText[locLength])
    ++locLength;
  size_t locCount = locLength;
  if (locCount > 0xFFFF)
  {
    // When unit 65535 is the first half of a surrogate pair it is dropped as well, and 65534 units
    // are written.
    locCount = 0xFFFF;
    // Never half of a surrogate pair.
    if (aText[locCount - 1] >= 0xD800 && aText[locCount - 1] <= 0xDBFF)
      --locCount;
    KC_ERROR("KF_File::WriteLocString(): a text of %u characters in %s is cut to its first %u", (unsigned)locLength,
             myFileName.GetString(), (unsigned)locCount);
  }
  return Write((unsigned short)locCount) && (locCount == 0 || Write(aText, (uint32_t)locCount * 2));
}

bool KF_File::ReadLocString(KC_Str<KC_LocChar>& anOut)
{
  unsigned short locCount = 0;
  anOut.MakeEmpty();
  if (!Read(locCount) || (uint32_t)locCount * 2 > myFileSize - myFilePos)
    return false;
  if (locCount == 0)
    return true;
  std::vector<KC_LocChar> locText(locCount);
  if (!Read(locText.data(), (uint32_t)locCount * 2))
    return false;
  anOut = KC_Str<KC_LocChar>(locText.data(), locCount);
  return true;
}

// ---- Files and folders ------------------------------------------------------------

bool KF_File::GetFileInfo(const char* aPath, uint32_t* aTimeStamp, uint32_t* aSize, KC_String* anArchivePath)
{
  if (!aPath || !*aPath)
    return false;
  KF_FileLock locLock;
  const KF_SDFFileRecord* locRecord = nullptr;
  // Runs class 1, then batch or disk, then class 0, the order in which OpenForRead looks.
  for (int locClass = 1; locClass >= 0; --locClass)
  {
    const char* locArchive = KF_SDF::FindFile(aPath, locClass, &locRecord);
    if (locArchive)
    {
      if (aTimeStamp)
        *aTimeStamp = locRecord->myTimeStamp;
      if (aSize)
        *aSize = locRecord->mySize;
      if (anArchivePath)
        *anArchivePath = locArchive;
      return true;
    }
    if (locClass == 1)
    {
      KC_String locNative, locContent;
      OS_FileStat locStat;
      const bool locBatched = locInBatch(aPath, locNative, locContent);
      // locStat is filled by whichever branch is taken. A name the batch deletes makes the
      // condition false, and the loop goes on to class 0.
      if (locBatched ? !locContent.IsEmpty() && OS_FileStatPath(locContent, &locStat)
                     : KF_DiskPath::Resolve(aPath, locNative, &locStat))
      {
        if (locStat.mySize > 0xFFFFFFFFull)
          return false;
        if (aTimeStamp)
          *aTimeStamp = FileTimeToTimeStamp(locStat.myModTime);
        // A folder on disk is also found here, with size 0, so FileExists is true for folders.
        // IsDirectory tells the two apart.
        if (aSize)
          *aSize = locStat.myIsDirectory ? 0 : (uint32_t)locStat.mySize;
        // An empty archive path tells the caller that the name was found outside the archives.
        if (anArchivePath)
          anArchivePath->MakeEmpty();
        return true;
      }
    }
  }
  return false;
}

bool KF_File::FileExists(const char* aPath)
{
  return GetFileInfo(aPath);
}

bool KF_File::GetDir(const char* aPath, DirList& anOut)
{
  const char* locPath = aPath ? aPath : "";
  KF_FileLock locLock;
  // The order of the three sources is the precedence: DirList::Add refuses a name it already has,
  // so a class 1 entry hides a disk file and that hides a class 0 entry. The batch is not
  // consulted, so the list shows the disk as it is before the commit.
  bool locFound = KF_SDF::GetDirInClass(locPath, 1, anOut);

  KC_String locNative;
  OS_FileStat locStat;
  if (KF_DiskPath::Resolve(*locPath ? locPath : ".", locNative, &locStat) && locStat.myIsDirectory)
  {
    OS_DirHandle locDir = OS_DirOpen(locNative);
    if (locDir)
    {
      locFound = true;
      const char* locName;
      bool locIsDir;
      while (OS_DirNext(locDir, &locName, &locIsDir))
      {
        KC_String locFull = locNative;
        if (!locFull.IsEmpty() && locFull[locFull.GetLength() - 1] != '/')
          locFull += "/";
        locFull += locName;
        OS_FileStat locEntryStat;
        uint32_t locSize = 0, locStamp = 0;
        // An entry whose status cannot be read is still listed, with size and time stamp 0.
        if (OS_FileStatPath(locFull, &locEntryStat))
        {
          locSize = locIsDir ? 0 : locEntryStat.mySize > 0xFFFFFFFFull ? 0xFFFFFFFFu : (uint32_t)locEntryStat.mySize;
          locStamp = FileTimeToTimeStamp(locEntryStat.myModTime);
        }
        anOut.Add(locName, locSize, locStamp, locIsDir);
      }
      OS_DirClose(locDir);
    }
  }

  if (KF_SDF::GetDirInClass(locPath, 0, anOut))
    locFound = true;
  return locFound;
}

bool KF_File::IsDirectory(const char* aPath)
{
  // Asks the disk only; a folder that exists just inside an archive gives false here, although
  // GetDir can list it.
  KC_String locNative;
  OS_FileStat locStat;
  return aPath && *aPath && KF_DiskPath::Resolve(aPath, locNative, &locStat) && locStat.myIsDirectory;
}

bool KF_File::CreatePath(const char* aPath)
{
  if (!aPath)
  {
    KC_ASSERT(false);
    return false;
  }
  KC_String locPath = locSlashes(aPath);
  const int locLength = locPath.GetLength();
  if (locLength >= 4096)
  {
    KC_ERROR("Could not create the folders of a path of %d characters", locLength);
    return false;
  }
  // Creates the folder before each separator, so the last component is taken for a file name and
  // not created: "a/b/c.txt" handles "a" and then "a/b", while "a/b" creates only "a". Starting at
  // 1 leaves out the root's slash, and a drive such as "C:" is skipped.
  for (int i = 1; i < locLength; ++i)
  {
    if (locPath[i] != '/')
      continue;
    KC_String locFolder = locPath.Left(i);
    if (locFolder.GetLength() == 2 && locFolder[1] == ':')
      continue;
    KC_String locNative;
    OS_FileStat locStat;
    if (KF_DiskPath::Resolve(locFolder, locNative, &locStat))
    {
      if (!locStat.myIsDirectory)
        return false;
      continue;
    }
    // After a failed Resolve locNative holds the existing parents as spelled on disk plus the new
    // name, so the folder is created inside them rather than beside them in another letter case.
    if (!OS_DirCreate(locNative))
      return false;
  }
  return true;
}

bool KF_File::CreateDirectoryForFile(const char* aPath)
{
  KC_String locFolder = GetPath(aPath);
  if (locFolder.IsEmpty())
    return true;
  // The added slash makes CreatePath create the last folder too. The result comes from looking at
  // the disk afterwards, so a folder that was already there counts as success.
  KC_String locWithSlash = locFolder + "/";
  CreatePath(locWithSlash);
  return IsDirectory(locFolder);
}

bool KF_File::DeleteDirectory(const char* aPath)
{
  KC_String locNative;
  if (!aPath || !KF_DiskPath::Resolve(aPath, locNative))
    return false;
  OS_DirHandle locDir = OS_DirOpen(locNative);
  if (!locDir)
    return false;
  const char* locName;
  bool locIsDir;
  // Contents go first, depth first, because a folder must be empty to be removed. This works on
  // the disk at once, even while a batch is open. True means that the folder was found and could
  // be opened.
  while (OS_DirNext(locDir, &locName, &locIsDir))
  {
    KC_String locEntry = locNative + "/" + locName;
    if (locIsDir)
      DeleteDirectory(locEntry);
    else
      OS_FileRemove(locEntry);
  }
  OS_DirClose(locDir);
  OS_DirRemove(locNative);
  return true;
}

bool KF_File::Delete(const char* aPath)
{
  KC_String locNative, locContent;
  OS_FileStat locStat;
  if (!aPath)
    return false;
  const bool locBatched = locInBatch(aPath, locNative, locContent);
  const bool locExists = locBatched ? !locContent.IsEmpty() : KF_DiskPath::Resolve(aPath, locNative, &locStat);
  // locStat is filled only when the batch does not know the name, hence the test of locBatched
  // first. Folders are refused; DeleteDirectory is for those.
  if (!locExists || (!locBatched && locStat.myIsDirectory))
    return false;
  if (KF_WriteBatch* locBatch = KF_WriteBatch::GetCurrent())
  {
    locBatch->AddDelete(locNative);
    return true;
  }
  return OS_FileRemove(locNative);
}

bool KF_File::Move(const char* aFrom, const char* aTo)
{
  KC_String locFrom, locTo, locContent;
  if (!aFrom || !aTo)
    return false;
  const bool locBatched = locInBatch(aFrom, locFrom, locContent);
  if (locBatched ? locContent.IsEmpty() : !KF_DiskPath::Resolve(aFrom, locFrom))
    return false;
  // The target need not exist, so the result is ignored: locTo is the path to use either way.
  // Unlike Copy, this does not create the target's folders.
  KF_DiskPath::Resolve(aTo, locTo);
  if (KF_WriteBatch* locBatch = KF_WriteBatch::GetCurrent())
  {
    if (!locBatchCanReplace(*locBatch, "move", aFrom, aTo, locTo))
      return false;
    locBatch->AddMove(locFrom, locTo);
    return true;
  }
  return OS_FileRename(locFrom, locTo);
}

bool KF_File::Copy(const char* aFrom, const char* aTo)
{
  if (!aFrom || !aTo)
    return false;
  CreateDirectoryForFile(aTo);
  KC_String locFrom, locTo, locContent;
  // A source written earlier in the same batch is copied from the file that holds its content now,
  // not from the old one on disk. An empty path means that the batch deletes the source, and the
  // copy fails below.
  if (locInBatch(aFrom, locFrom, locContent))
    locFrom = locContent;
  else if (!KF_DiskPath::Resolve(aFrom, locFrom))
    return false;
  if (locFrom.IsEmpty())
    return false;
  KF_DiskPath::Resolve(aTo, locTo);
  KF_WriteBatch* locBatch = KF_WriteBatch::GetCurrent();
  if (!locBatch)
    return OS_FileCopyReplace(locFrom, locTo);
  // In a batch the copy waits beside its target for the batch's commit.
  if (!locBatchCanReplace(*locBatch, "copy", aFrom, aTo, locTo))
    return false;
  char locTemp[4096];
  const OS_FileHandle locHandle = OS_FileCopyToTempBeside(locFrom, locTo, locTemp, sizeof(locTemp));
  // Past the handles a batch keeps open, the copy is synced now.
  const bool locKeepOpen = locHandle != OS_INVALID_FILE_HANDLE && locBatch->CanKeepOpen();
  bool locOk = locHandle != OS_INVALID_FILE_HANDLE;
  // A copy whose handle is not handed over must be on disk before the batch gets it, since the
  // commit has no handle left to wait on.
  if (locOk && !locKeepOpen)
  {
    locOk = OS_FileSync(locHandle);
    OS_FileClose(locHandle);
    if (!locOk)
      OS_FileRemove(locTemp);
  }
  if (!locOk)
  {
    KC_String locText;
    locText.Format("Could not copy %s to %s: %s", aFrom, aTo, OS_FileLastErrorText());
    KC_ERROR("%s", locText.GetString());
    // A source that cannot be read is the caller's concern; a target that
    // cannot be written makes the batch incomplete.
    if (OS_FileStatPath(locFrom, nullptr))
      locBatch->NoteFailure(locText);
    return false;
  }
  // The batch now owns the temporary file, and the handle if one is passed.
  locBatch->AddTemp(locTo, locTemp, locKeepOpen ? locHandle : OS_INVALID_FILE_HANDLE);
  return true;
}

// ---- Path text ----------------------------------------------------------------------

KC_String KF_File::GetExtension(const char* aPath)
{
  if (!aPath)
  {
    KC_ASSERT(false);
    return KC_String();
  }
  // Searches backwards and stops at a separator, so "a.b/c" has no extension and "x.tar.gz" gives
  // "gz".
  for (int i = (int)strlen(aPath) - 1; i >= 0 && !locIsSeparator(aPath[i]); --i)
  {
    if (aPath[i] == '.')
      return KC_String(aPath + i + 1);
  }
  return KC_String();
}

KC_String KF_File::GetFileName(const char* aPath)
{
  if (!aPath)
  {
    KC_ASSERT(false);
    return KC_String();
  }
  // A last component without a dot counts as a folder and gives an empty name: "a/b.c" returns
  // "b.c", "a/b" returns nothing.
  if (!locLastComponentHasDot(aPath))
    return KC_String();
  return KC_String(aPath + locLastSeparator(aPath) + 1);
}

KC_String KF_File::RemoveExtension(const char* aPath)
{
  if (!aPath)
  {
    KC_ASSERT(false);
    return KC_String();
  }
  // Without a dot, or with the last one at the very start, the result is empty and not the path
  // itself. ChangeExtension passes that empty text on.
  const char* locDot = strrchr(aPath, '.');
  if (!locDot || locDot == aPath)
    return KC_String();
  return KC_String(aPath, (int)(locDot - aPath));
}

KC_String KF_File::ChangeExtension(const char* aPath, const char* anExtension)
{
  KC_String locResult = RemoveExtension(aPath);
  // A null extension just strips the old one. The dot of the new one is optional: "a/b.tga" with
  // "dds" or ".dds" gives "a/b.dds".
  if (locResult.IsEmpty() || !anExtension)
    return locResult;
  if (anExtension[0] != '.')
    locResult += ".";
  locResult += anExtension;
  return locResult;
}

KC_String KF_File::GetPath(const char* aPath)
{
  if (!aPath)
  {
    KC_ASSERT(false);
    return KC_String();
  }
  KC_String locResult;
  // A path without a dot in its last component is a folder already and is returned whole, less one
  // trailing separator: "a/b.c" gives "a", "a/b" and "a/b/" both give "a/b", and "b.c" gives an
  // empty text.
  if (locLastComponentHasDot(aPath))
  {
    int locSlash = locLastSeparator(aPath);
    if (locSlash > 0)
      locResult = KC_String(aPath, locSlash + 1);
  }
  else
    locResult = aPath;
  int locLength = locResult.GetLength();
  if (locLength > 0 && locIsSeparator(locResult[locLength - 1]))
    locResult = locResult.Left(locLength - 1);
  return locResult;
}

KC_String KF_File::GetParentPath(const char* aPath)
{
  // Goes one level above what GetPath returns: "a/b/c.txt" becomes "a/b" and then "a"; "a/c.txt"
  // has no parent left and gives an empty text.
  KC_String locPath = GetPath(aPath);
  int locSlash = locLastSeparator(locPath);
  if (locSlash <= 0)
    return KC_String();
  return locPath.Left(locSlash);
}

bool KF_File::CompareFileNames(const char* anA, const char* aB)
{
  if (!anA || !aB)
    return false;
  return strlen(anA) == strlen(aB) && KC_StrCmpNoCase(anA, aB) == 0;
}

// ---- Time stamps ----------------------------------------------------------------------

uint32_t KF_File::DateToTimeStamp(int aYear, int aMonth, int aDay, int anHour, int aMinute, int aSecond)
{
  if (aYear < 2000 || aYear > 2133 || aMonth < 1 || aMonth > 12 || aDay < 1 || aDay > 31 || anHour < 0 ||
      anHour > 23 || aMinute < 0 || aMinute > 59 || aSecond < 0 || aSecond > 59)
    return 0;
  // Every month counts 31 days and every year 372, so stamps keep the order of dates, but their
  // differences are not elapsed seconds across months. 2001-02-03 04:05:06 gives 372 + 31 + 2 =
  // 405 days and the stamp 35006706.
  uint64_t locDays = (uint64_t)(aYear - 2000) * 372 + (uint64_t)(aMonth - 1) * 31 + (uint64_t)(aDay - 1);
  uint64_t locStamp = ((locDays * 24 + anHour) * 60 + aMinute) * 60 + aSecond;
  // The 32 bits run out during August 2133; later dates give 0, as invalid ones do. The first
  // second of 2000 also has the stamp 0.
  return locStamp > 0xFFFFFFFFull ? 0 : (uint32_t)locStamp;
}

void KF_File::TimeStampToDate(uint32_t aTimeStamp, int& aYear, int& aMonth, int& aDay, int& anHour, int& aMinute,
                              int& aSecond)
{
  // The exact inverse of DateToTimeStamp: 86400 seconds make a day, 2678400 a month of 31 days and
  // 32140800 a year of 372 days. Real calendar arithmetic would give wrong dates here.
  aSecond = (int)(aTimeStamp % 60);
  aMinute = (int)(aTimeStamp / 60 % 60);
  anHour = (int)(aTimeStamp / 3600 % 24);
  aDay = (int)(aTimeStamp / 86400 % 31 + 1);
  aMonth = (int)(aTimeStamp / 2678400 % 12 + 1);
  aYear = (int)(aTimeStamp / 32140800 + 2000);
}

uint32_t KF_File::FileTimeToTimeStamp(int64_t aUnixTime)
{
  using namespace std::chrono;
  // The date is taken in UTC. floor rounds down for times before 1970 too, so the second of the
  // day stays in 0 to 86399. Dates before 2000 end up as stamp 0; the Unix time 946771200, which
  // is 2000-01-02, gives 86400.
  const sys_seconds locTime{ seconds(aUnixTime) };
  const sys_days locDay = floor<days>(locTime);
  const year_month_day locDate(locDay);
  const int64_t locSecondOfDay = (locTime - locDay).count();
  return DateToTimeStamp((int)locDate.year(), (int)(unsigned)locDate.month(), (int)(unsigned)locDate.day(),
                         (int)(locSecondOfDay / 3600), (int)(locSecondOfDay / 60 % 60), (int)(locSecondOfDay % 60));
}

// ---- Temporary names and the missing-file log ---------------------------------------

bool KF_File::GetTempFileName(KC_String& anOut, const char* anExtension, const char* aFolder)
{
  KC_String locFolder;
  if (aFolder && *aFolder)
    KF_DiskPath::Resolve(aFolder, locFolder);
  else
    locFolder = OS_GetTempFolder();
  if (anExtension && anExtension[0] == '.')
    ++anExtension;
  for (int locTry = 0; locTry < 100; ++locTry)
  {
    char locName[4096];
    // The file is created just to get an unused name and is removed again, so the caller receives
    // a name and no file.
    OS_FileHandle locHandle = OS_FileCreateUnique(locFolder.IsEmpty() ? "." : locFolder.GetString(), "", locName,
                                                  sizeof(locName), nullptr);
    if (locHandle == OS_INVALID_FILE_HANDLE)
    {
      KC_ERROR("Could not make a temporary file name in %s", locFolder.GetString());
      return false;
    }
    OS_FileClose(locHandle);
    OS_FileRemove(locName);
    // Dots of the generated name become 't', so that only the extension has one.
    for (char* locChar = locName + locLastSeparator(locName) + 1; *locChar; ++locChar)
    {
      if (*locChar == '.')
        *locChar = 't';
    }
    anOut = locName;
    if (anExtension && *anExtension)
    {
      anOut += ".";
      anOut += anExtension;
    }
    // Changing the dots and adding the extension made a new name that the system did not check, so
    // it is looked up here. A name already in use leads to another try, up to 100 in all.
    if (!FileExists(anOut))
      return true;
  }
  KC_ERROR("Could not find a free temporary file name in %s", locFolder.GetString());
  return false;
}

bool KF_File::SetLogMissingFiles(bool anEnable, const char* aLogPath)
{
  KF_FileLock locLock;
  if (!anEnable)
  {
    locMissingLogPath().MakeEmpty();
    return true;
  }
  KF_File locLog;
  // Opening for writing and closing empties the log and shows that it can be written. Close has to
  // be part of the test because that is where the content is saved. The path is set last, so after
  // a failure logging stays off.
  if (!aLogPath || !locLog.Open(aLogPath, OPEN_WRITE) || !locLog.Close())
  {
    KC_DEBUG("Couldn't activate missing file logging.");
    locMissingLogPath().MakeEmpty();
    return false;
  }
  locMissingLogPath() = aLogPath;
  return true;
}

void KF_File::LogMissingFile(const char* aName)
{
  KF_FileLock locLock;
  KC_String& locPath = locMissingLogPath();
  if (locPath.IsEmpty() || !aName)
    return;
  KC_GrowingArray<KC_String>& locNames = locMissingNames();
  // A name is logged once in the life of the process. The comparison is exact, so two spellings
  // that differ in letter case are logged separately.
  for (int i = 0; i < locNames.Count(); ++i)
  {
    if (strcmp(locNames[i], aName) == 0)
      return;
  }
  locNames.Add(KC_String(aName));
  KF_File locLog;
  // This open cannot lead back here: OpenForWrite does not go through OpenForRead, the caller that
  // reports missing files. Appending loads the log and Close writes it out whole.
  if (locLog.Open(locPath, OPEN_APPEND))
  {
    locLog.WriteLine(aName);
    locLog.Close();
  }
}

// ---- Finding files ------------------------------------------------------------------

void KF_File::FindFiles(const char* aPattern, bool aRecursive, KC_GrowingArray<KC_String>& anOut)
{
  if (anOut.GetCapacity() == 0)
    anOut.Reinit(128, 128, true);
  KC_String locPattern = locSlashes(aPattern ? aPattern : "");
  // Only the folder and the extension of the pattern count; the name before the dot is not
  // compared, so "maps/a*.dds" finds every dds file in maps. A dot before the last slash belongs
  // to a folder, and without an extension all files match.
  int locSlash = locPattern.ReverseFind('/');
  KC_String locFolder = locSlash >= 0 ? locPattern.Left(locSlash) : KC_String();
  KC_String locExtension;
  int locDot = locPattern.ReverseFind('.');
  if (locDot > locSlash)
    locExtension = locPattern.Mid(locDot + 1);
  FindFilesIn(locFolder, locExtension, aRecursive, anOut);
}

void KF_File::FindFilesIn(const char* aFolder, const char* anExtension, bool aRecursive,
                          KC_GrowingArray<KC_String>& anOut)
{
  // An array that has no capacity yet gets its first block; one in use keeps its entries, and the
  // results are added after them.
  if (anOut.GetCapacity() == 0)
    anOut.Reinit(128, 128, true);
  DirList locList;
  // GetDir merges archives and disk, so files from both are found, each name once per folder.
  // Results carry aFolder in front, and the recursion passes the joined path on, so a file in a
  // subfolder comes out as "maps/sub/x.dds".
  GetDir(aFolder, locList);
  for (DirList::Entry* locEntry = locList.GetFirst(); locEntry; locEntry = locEntry->myNext)
  {
    KC_String locPath = (aFolder && *aFolder) ? KC_String(aFolder) + "/" + locEntry->myName : locEntry->myName;
    if (locEntry->myIsDirectory)
    {
      if (aRecursive)
        FindFilesIn(locPath, anExtension, true, anOut);
    }
    else if (!anExtension || !*anExtension || GetExtension(locEntry->myName) == anExtension)
      anOut.Add(locPath);
  }
}
