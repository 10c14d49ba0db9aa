/*
 * Reads images from memory or from a file through the same Seek and Read, and writes them to
 * memory or to a file that replaces its target only at the end. A file output collects its bytes
 * in a temporary beside the target; Commit syncs it and renames it into place, while Abandon,
 * which the destructor also calls, removes it. When a save batch is current on the thread, Commit
 * hands the temporary over instead, and Finish syncs and renames the waiting files together.
 */
#include "kc_imagestream.h"

#include "kc_debug.h"
#include "kf_diskpath.h"
#include "kf_file.h"
#include "os_file.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

//----------------------------------------------------------------------------

KC_ImageMemoryStream::KC_ImageMemoryStream(const void* someData, size_t aSize)
  : myData(static_cast<const unsigned char*>(someData)),
    mySize(aSize > 0xFFFFFFFFu ? 0xFFFFFFFFu : (unsigned)aSize), myPos(0)
{
  // A null pointer counts as empty data, so a later Read of one byte or more fails instead of
  // touching it. Other data is not copied and must outlive the stream.
  if (!myData)
    mySize = 0;
}

bool KC_ImageMemoryStream::Seek(unsigned aPos)
{
  if (aPos > mySize)
    return false;
  myPos = aPos;
  return true;
}

bool KC_ImageMemoryStream::Read(void* aBuffer, unsigned aCount)
{
  // Compares with what is left, since myPos + aCount could wrap; this relies on myPos <= mySize,
  // which Seek keeps. With size 10 and position 8, a read of 4 exceeds 2 and fails without moving
  // the position.
  if (aCount > mySize - myPos)
    return false;
  if (aCount)
    memcpy(aBuffer, myData + myPos, aCount);
  myPos += aCount;
  return true;
}

//----------------------------------------------------------------------------

KC_ImageFileStream::KC_ImageFileStream() : myFile(nullptr)
{
}

KC_ImageFileStream::~KC_ImageFileStream()
{
  Close();
}

bool KC_ImageFileStream::Open(const char* aPath, bool aStreamingFlag)
{
  Close();
  if (!aPath || !*aPath)
    return false;
  myFile = new (std::nothrow) KF_File();
  if (!myFile)
    return false;
  if (!myFile->Open(aPath, KF_File::OPEN_READ | (aStreamingFlag ? KF_File::OPEN_STREAMING : 0)))
  {
    Close();
    return false;
  }
  return true;
}

void KC_ImageFileStream::Close()
{
  delete myFile;
  myFile = nullptr;
}

unsigned KC_ImageFileStream::GetSize() const
{
  return myFile ? myFile->GetSize() : 0;
}

unsigned KC_ImageFileStream::GetPos() const
{
  return myFile ? myFile->GetPos() : 0;
}

bool KC_ImageFileStream::Seek(unsigned aPos)
{
  // The position is passed on as an int, so values above 0x7FFFFFFF are refused before the cast
  // could turn them negative.
  if (!myFile || aPos > myFile->GetSize() || aPos > 0x7FFFFFFFu)
    return false;
  return aPos == myFile->GetPos() || myFile->Seek((int)aPos, 0);
}

bool KC_ImageFileStream::Read(void* aBuffer, unsigned aCount)
{
  if (!myFile || aCount > myFile->GetSize() - myFile->GetPos())
    return false;
  if (aCount == 0)
    return true;
  uint32_t locCount = aCount;
  // ReadUpTo reports the count it delivered; a short read is a failure here.
  return myFile->ReadUpTo(aBuffer, &locCount) && locCount == aCount;
}

//----------------------------------------------------------------------------

bool KC_ImageMemoryOutput::Write(const void* someData, size_t aCount)
{
  const unsigned char* locBytes = static_cast<const unsigned char*>(someData);
  myBytes.insert(myBytes.end(), locBytes, locBytes + aCount);
  return true;
}

//----------------------------------------------------------------------------

KC_ImageFileOutput::KC_ImageFileOutput() : myHandle(OS_INVALID_FILE_HANDLE), myFailedFlag(false)
{
}

KC_ImageFileOutput::~KC_ImageFileOutput()
{
  Abandon();
}

bool KC_ImageFileOutput::Open(const char* aPath)
{
  // Drops an uncommitted save first, so one output can serve several files in turn.
  Abandon();
  if (!aPath || !*aPath)
    return false;
  if (!KF_File::CreateDirectoryForFile(aPath))
  {
    KC_ERROR("Failed to create directory for file %s", aPath);
    return false;
  }
  // Existing folders are found whatever their letter case; a new file keeps
  // the name as given. The leftovers of killed saves of this file go first.
  KF_DiskPath::Resolve(aPath, myPath);
  if (myPath.IsEmpty())
    myPath = aPath;
  OS_FileRemoveStaleTemps(myPath);
  char locTemp[4096];
  OS_FileStat locStat;
  const bool locExists = OS_FileStatPath(myPath, &locStat) && !locStat.myIsDirectory;
  // The temporary lies beside the target so that the final rename stays within one folder and need
  // not copy data between volumes.
  myHandle = OS_FileCreateTempBeside(myPath, locTemp, sizeof(locTemp), locExists ? myPath.GetString() : nullptr);
  if (myHandle == OS_INVALID_FILE_HANDLE)
  {
    KC_ERROR("Could not create a file beside %s to save the image: %s", myPath.GetString(), OS_FileLastErrorText());
    myPath.MakeEmpty();
    return false;
  }
  myTempPath = locTemp;
  myFailedFlag = false;
  return true;
}

bool KC_ImageFileOutput::Write(const void* someData, size_t aCount)
{
  // One failed write spoils the whole file: later writes are refused and Commit removes the
  // temporary instead of renaming it. Only Open clears the flag, so HasFailed still answers after
  // Commit.
  if (myHandle == OS_INVALID_FILE_HANDLE || myFailedFlag)
    return false;
  if (aCount && !OS_FileWrite(myHandle, someData, aCount))
  {
    KC_ERROR("Could not write the image %s: %s", myPath.GetString(), OS_FileLastErrorText());
    myFailedFlag = true;
  }
  return !myFailedFlag;
}

namespace
{
  // Waits for aHandle's data to reach the disk; a failure is logged for aTarget.
  bool locSync(OS_FileHandle aHandle, const char* aTarget)
  {
    if (OS_FileSync(aHandle))
      return true;
    KC_ERROR("Could not write the image %s: %s", aTarget, OS_FileLastErrorText());
    return false;
  }

  // Closes aHandle and, when aWrittenFlag, renames aTemp over aTarget; the
  // temporary is removed when the image is not put in place.
  bool locPutInPlace(OS_FileHandle aHandle, const char* aTemp, const char* aTarget, bool aWrittenFlag)
  {
    // Closed before the rename or removal, since some platforms refuse either on a file that is
    // still open.
    OS_FileClose(aHandle);
    bool locOk = aWrittenFlag;
    if (locOk && !OS_FileRename(aTemp, aTarget))
    {
      KC_ERROR("Could not replace %s by the saved image: %s", aTarget, OS_FileLastErrorText());
      locOk = false;
    }
    if (!locOk)
      OS_FileRemove(aTemp);
    return locOk;
  }
}

bool KC_ImageFileOutput::Commit()
{
  if (myHandle == OS_INVALID_FILE_HANDLE)
    return false;
  KC_ImageSaveBatch* locBatch = KC_ImageSaveBatch::GetCurrent();
  if (locBatch && !myFailedFlag)
  {
    // Started now so that the disk can work while further images are written. True from this
    // branch means handed over, not yet in place; Finish decides that.
    OS_FileStartSync(myHandle);
    locBatch->Add(myHandle, myTempPath, myPath);
    // The batch is now responsible for the handle; clearing it keeps Abandon from closing it and
    // removing the temporary.
    myHandle = OS_INVALID_FILE_HANDLE;
    myPath.MakeEmpty();
    myTempPath.MakeEmpty();
    return true;
  }
  // The sync is evaluated before the call closes the handle, and is skipped after a failed write.
  // An image whose data did not reach the disk thus never replaces the old one.
  const bool locOk = locPutInPlace(myHandle, myTempPath, myPath, !myFailedFlag && locSync(myHandle, myPath));
  myHandle = OS_INVALID_FILE_HANDLE;
  myPath.MakeEmpty();
  myTempPath.MakeEmpty();
  return locOk;
}

bool KC_ImageFileOutput::HasFailed() const
{
  return myFailedFlag;
}

void KC_ImageFileOutput::Abandon()
{
  if (myHandle != OS_INVALID_FILE_HANDLE)
  {
    OS_FileClose(myHandle);
    myHandle = OS_INVALID_FILE_HANDLE;
    OS_FileRemove(myTempPath);
  }
  myPath.MakeEmpty();
  myTempPath.MakeEmpty();
}

//----------------------------------------------------------------------------

namespace
{
  thread_local KC_ImageSaveBatch* ourCurrentBatch = nullptr;
}

// Only the outermost batch of a thread becomes current. A nested one receives nothing from Commit,
// and those files wait for the outer batch.
KC_ImageSaveBatch::KC_ImageSaveBatch() : myCurrentFlag(ourCurrentBatch == nullptr)
{
  if (myCurrentFlag)
    ourCurrentBatch = this;
}

KC_ImageSaveBatch::~KC_ImageSaveBatch()
{
  // The result is not reported from here, so a caller who needs it calls Finish beforehand.
  Finish();
  if (myCurrentFlag)
    ourCurrentBatch = nullptr;
}

KC_ImageSaveBatch* KC_ImageSaveBatch::GetCurrent()
{
  return ourCurrentBatch;
}

void KC_ImageSaveBatch::Add(intptr_t aHandle, const char* aTemp, const char* aTarget)
{
  myWaiting.push_back({aHandle, KC_String(aTemp), KC_String(aTarget)});
  // Limits how many files are held open: the Add that reaches MAX_WAITING finishes them all.
  if (myWaiting.size() >= MAX_WAITING)
    Finish();
}

bool KC_ImageSaveBatch::Finish()
{
  // Every file's data on the disk first, then the renames: the disk is
  // waited for once, by the first sync, for all that was started.
  std::vector<bool> locSynced(myWaiting.size(), false);
  for (size_t i = 0; i < myWaiting.size(); ++i)
    locSynced[i] = locSync(myWaiting[i].myHandle, myWaiting[i].myTarget);
  bool locOk = true;
  // One failure does not stop the rest. With three files and a failed second sync, the first and
  // third are still renamed, the second's temporary is removed and the result is false. With
  // nothing waiting the result is true.
  for (size_t i = 0; i < myWaiting.size(); ++i)
    if (!locPutInPlace(myWaiting[i].myHandle, myWaiting[i].myTemp, myWaiting[i].myTarget, locSynced[i]))
      locOk = false;
  myWaiting.clear();
  return locOk;
}
