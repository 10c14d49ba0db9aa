#include "kc_imagestream.h"

#include "kc_debug.h"
#include "kf_diskpath.h"
#include "kf_file.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

//----------------------------------------------------------------------------

KC_ImageMemoryStream::KC_ImageMemoryStream(const void* someData, size_t aSize)
  : myData(static_cast<const unsigned char*>(someData)),
    mySize(aSize > 0xFFFFFFFFu ? 0xFFFFFFFFu : (unsigned)aSize), myPos(0)
{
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

namespace
{
  char* CopyText(const char* aText, const char* aSuffix)
  {
    const size_t locLength = strlen(aText), locSuffix = strlen(aSuffix);
    char* locCopy = new (std::nothrow) char[locLength + locSuffix + 1];
    if (locCopy)
    {
      memcpy(locCopy, aText, locLength);
      memcpy(locCopy + locLength, aSuffix, locSuffix + 1);
    }
    return locCopy;
  }
}

KC_ImageFileOutput::KC_ImageFileOutput() : myHandle(nullptr), myFailedFlag(false), myPath(nullptr), myTempPath(nullptr)
{
}

KC_ImageFileOutput::~KC_ImageFileOutput()
{
  Abandon();
}

bool KC_ImageFileOutput::Open(const char* aPath)
{
  Abandon();
  if (!aPath || !*aPath)
    return false;
  if (!KF_File::CreateDirectoryForFile(aPath))
  {
    KC_ERROR("Failed to create directory for file %s", aPath);
    return false;
  }
  // Existing folders are found whatever their letter case; a new file keeps
  // the name as given.
  KC_String locTarget;
  KF_DiskPath::Resolve(aPath, locTarget);
  if (locTarget.IsEmpty())
    locTarget = aPath;
  myPath = CopyText(locTarget.GetString(), "");
  myTempPath = CopyText(locTarget.GetString(), ".writing~");
  if (!myPath || !myTempPath)
  {
    Abandon();
    return false;
  }
  FILE* locFile = fopen(myTempPath, "wb");
  if (!locFile)
  {
    KC_DEBUG("Could not create %s", myTempPath);
    Abandon();
    return false;
  }
  myHandle = locFile;
  myFailedFlag = false;
  return true;
}

bool KC_ImageFileOutput::Write(const void* someData, size_t aCount)
{
  if (!myHandle || myFailedFlag)
    return false;
  if (aCount && fwrite(someData, 1, aCount, static_cast<FILE*>(myHandle)) != aCount)
    myFailedFlag = true;
  return !myFailedFlag;
}

bool KC_ImageFileOutput::Commit()
{
  if (!myHandle)
    return false;
  FILE* locFile = static_cast<FILE*>(myHandle);
  myHandle = nullptr;
  bool locOk = !myFailedFlag && fflush(locFile) == 0 && !ferror(locFile);
  locOk = fclose(locFile) == 0 && locOk;
  if (locOk)
    locOk = rename(myTempPath, myPath) == 0;
  if (!locOk)
    remove(myTempPath);
  delete[] myPath;
  delete[] myTempPath;
  myPath = myTempPath = nullptr;
  return locOk;
}

void KC_ImageFileOutput::Abandon()
{
  if (myHandle)
  {
    fclose(static_cast<FILE*>(myHandle));
    myHandle = nullptr;
    if (myTempPath)
      remove(myTempPath);
  }
  delete[] myPath;
  delete[] myTempPath;
  myPath = myTempPath = nullptr;
  myFailedFlag = false;
}
