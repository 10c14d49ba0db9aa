#include "os_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
  void locFillStat(const struct stat& aStat, OS_FileStat* anOut)
  {
    anOut->myIsDirectory = S_ISDIR(aStat.st_mode);
    anOut->mySize = (uint64_t)aStat.st_size;
    anOut->myModTime = (int64_t)aStat.st_mtim.tv_sec;
    anOut->myModTimeNs = (int64_t)aStat.st_mtim.tv_sec * 1000000000 + aStat.st_mtim.tv_nsec;
  }

  // The access rights a newly created file gets under the process's umask.
  mode_t locNewFileMode()
  {
    mode_t locMask = umask(0);
    umask(locMask);
    return 0666 & ~locMask;
  }
}

OS_FileHandle OS_FileOpen(const char* aPath, OS_FileOpenMode aMode)
{
  if (!aPath || !*aPath)
    return OS_INVALID_FILE_HANDLE;
  int locFlags = O_CLOEXEC;
  switch (aMode)
  {
  case OS_FILE_OPEN_READ: locFlags |= O_RDONLY; break;
  case OS_FILE_OPEN_WRITE_EXISTING: locFlags |= O_WRONLY; break;
  case OS_FILE_CREATE_NEW: locFlags |= O_RDWR | O_CREAT | O_EXCL; break;
  default: return OS_INVALID_FILE_HANDLE;
  }
  int locFd;
  do
    locFd = open(aPath, locFlags, 0666);
  while (locFd < 0 && errno == EINTR);
  if (locFd < 0)
    return OS_INVALID_FILE_HANDLE;
  // A folder opens for reading on POSIX; for the file layer it is no file.
  struct stat locStat;
  if (fstat(locFd, &locStat) != 0 || S_ISDIR(locStat.st_mode))
  {
    close(locFd);
    return OS_INVALID_FILE_HANDLE;
  }
  return (OS_FileHandle)locFd;
}

void OS_FileClose(OS_FileHandle aHandle)
{
  if (aHandle != OS_INVALID_FILE_HANDLE)
    close((int)aHandle);
}

bool OS_FileRead(OS_FileHandle aHandle, void* aBuffer, size_t aCount, size_t* aRead)
{
  size_t locDone = 0;
  while (locDone < aCount)
  {
    ssize_t locGot = read((int)aHandle, (char*)aBuffer + locDone, aCount - locDone);
    if (locGot < 0)
    {
      if (errno == EINTR)
        continue;
      if (aRead)
        *aRead = locDone;
      return false;
    }
    if (locGot == 0)
      break;
    locDone += (size_t)locGot;
  }
  if (aRead)
    *aRead = locDone;
  return true;
}

bool OS_FileReadAt(OS_FileHandle aHandle, uint64_t anOffset, void* aBuffer, size_t aCount, size_t* aRead)
{
  size_t locDone = 0;
  while (locDone < aCount)
  {
    ssize_t locGot = pread((int)aHandle, (char*)aBuffer + locDone, aCount - locDone, (off_t)(anOffset + locDone));
    if (locGot < 0)
    {
      if (errno == EINTR)
        continue;
      if (aRead)
        *aRead = locDone;
      return false;
    }
    if (locGot == 0)
      break;
    locDone += (size_t)locGot;
  }
  if (aRead)
    *aRead = locDone;
  return true;
}

bool OS_FileWrite(OS_FileHandle aHandle, const void* aData, size_t aCount)
{
  size_t locDone = 0;
  while (locDone < aCount)
  {
    ssize_t locPut = write((int)aHandle, (const char*)aData + locDone, aCount - locDone);
    if (locPut < 0)
    {
      if (errno == EINTR)
        continue;
      return false;
    }
    if (locPut == 0)
      return false;
    locDone += (size_t)locPut;
  }
  return true;
}

bool OS_FileSeek(OS_FileHandle aHandle, int64_t anOffset, OS_FileSeekOrigin anOrigin, int64_t* aNewPosition)
{
  int locWhence = anOrigin == OS_FILE_SEEK_SET ? SEEK_SET : anOrigin == OS_FILE_SEEK_CUR ? SEEK_CUR : SEEK_END;
  off_t locPos = lseek((int)aHandle, (off_t)anOffset, locWhence);
  if (locPos < 0)
    return false;
  if (aNewPosition)
    *aNewPosition = (int64_t)locPos;
  return true;
}

bool OS_FileTruncate(OS_FileHandle aHandle, uint64_t aSize)
{
  int locResult;
  do
    locResult = ftruncate((int)aHandle, (off_t)aSize);
  while (locResult != 0 && errno == EINTR);
  return locResult == 0;
}

bool OS_FileSync(OS_FileHandle aHandle)
{
  int locResult;
  do
    locResult = fsync((int)aHandle);
  while (locResult != 0 && errno == EINTR);
  return locResult == 0;
}

bool OS_FileGetStat(OS_FileHandle aHandle, OS_FileStat* aStat)
{
  struct stat locStat;
  if (fstat((int)aHandle, &locStat) != 0)
    return false;
  locFillStat(locStat, aStat);
  return true;
}

bool OS_FileStatPath(const char* aPath, OS_FileStat* aStat)
{
  struct stat locStat;
  if (!aPath || stat(*aPath ? aPath : ".", &locStat) != 0)
    return false;
  if (aStat)
    locFillStat(locStat, aStat);
  return true;
}

bool OS_FileRename(const char* aSource, const char* aTarget)
{
  return rename(aSource, aTarget) == 0;
}

bool OS_FileRemove(const char* aPath)
{
  return unlink(aPath) == 0;
}

bool OS_FileCopyReplace(const char* aSource, const char* aTarget)
{
  OS_FileHandle locIn = OS_FileOpen(aSource, OS_FILE_OPEN_READ);
  if (locIn == OS_INVALID_FILE_HANDLE)
    return false;
  std::string locFolder = aTarget;
  size_t locSlash = locFolder.find_last_of('/');
  locFolder = locSlash == std::string::npos ? std::string(".") : locFolder.substr(0, locSlash ? locSlash : 1);
  std::string locBase = aTarget;
  locBase = locSlash == std::string::npos ? locBase : locBase.substr(locSlash + 1);
  char locTemp[4096];
  OS_FileHandle locOut = OS_FileCreateUnique(locFolder.c_str(), ("." + locBase + ".").c_str(), locTemp,
                                             sizeof(locTemp), aSource);
  if (locOut == OS_INVALID_FILE_HANDLE)
  {
    OS_FileClose(locIn);
    return false;
  }
  bool locOk = true;
  char locBuffer[65536];
  for (;;)
  {
    size_t locGot = 0;
    if (!OS_FileRead(locIn, locBuffer, sizeof(locBuffer), &locGot))
    {
      locOk = false;
      break;
    }
    if (locGot == 0)
      break;
    if (!OS_FileWrite(locOut, locBuffer, locGot))
    {
      locOk = false;
      break;
    }
  }
  locOk = locOk && OS_FileSync(locOut);
  OS_FileClose(locIn);
  if (close((int)locOut) != 0)
    locOk = false;
  if (locOk)
    locOk = OS_FileRename(locTemp, aTarget);
  if (!locOk)
    unlink(locTemp);
  return locOk;
}

OS_FileHandle OS_FileCreateUnique(const char* aFolder, const char* aPrefix, char* anOut, size_t aSize,
                                  const char* aModeOf)
{
  std::string locTemplate = (aFolder && *aFolder) ? aFolder : ".";
  if (locTemplate.back() != '/')
    locTemplate += '/';
  locTemplate += aPrefix ? aPrefix : "";
  locTemplate += "XXXXXX";
  if (locTemplate.size() + 1 > aSize)
    return OS_INVALID_FILE_HANDLE;
  memcpy(anOut, locTemplate.c_str(), locTemplate.size() + 1);
  int locFd = mkostemp(anOut, O_CLOEXEC);
  if (locFd < 0)
    return OS_INVALID_FILE_HANDLE;
  mode_t locMode = locNewFileMode();
  struct stat locStat;
  if (aModeOf && stat(aModeOf, &locStat) == 0)
    locMode = locStat.st_mode & 07777;
  fchmod(locFd, locMode);
  return (OS_FileHandle)locFd;
}

const char* OS_GetTempFolder()
{
  static std::string ourFolder = [] {
    const char* locDir = getenv("TMPDIR");
    std::string locResult = (locDir && *locDir) ? locDir : "/tmp";
    while (locResult.size() > 1 && locResult.back() == '/')
      locResult.pop_back();
    return locResult;
  }();
  return ourFolder.c_str();
}
