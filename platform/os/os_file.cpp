#include "os_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <atomic>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
  // The errno of the last failed call of this layer on this thread.
  thread_local int ourLastErrno = 0;

  // A test's hook in front of every write of file data.
  std::atomic<OS_FileWriteHook> ourWriteHook{nullptr};
  std::atomic<OS_FileWriteHook> ourSyncHook{nullptr};

  bool locFailed()
  {
    ourLastErrno = errno;
    return false;
  }

  OS_FileHandle locFailedHandle()
  {
    ourLastErrno = errno;
    return OS_INVALID_FILE_HANDLE;
  }

  // Splits a native path into its folder ("." when there is none) and name.
  void locSplitPath(const char* aPath, std::string& aFolder, std::string& aName)
  {
    const std::string locPath = aPath ? aPath : "";
    const size_t locSlash = locPath.find_last_of('/');
    aFolder = locSlash == std::string::npos ? std::string(".") : locPath.substr(0, locSlash ? locSlash : 1);
    aName = locSlash == std::string::npos ? locPath : locPath.substr(locSlash + 1);
  }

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
    return locFailedHandle();
  // A folder opens for reading on POSIX; for the file layer it is no file.
  struct stat locStat;
  const bool locStatOk = fstat(locFd, &locStat) == 0;
  if (!locStatOk || S_ISDIR(locStat.st_mode))
  {
    if (locStatOk)
      errno = EISDIR;
    locFailed();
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
      return locFailed();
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
      return locFailed();
    }
    if (locGot == 0)
      break;
    locDone += (size_t)locGot;
  }
  if (aRead)
    *aRead = locDone;
  return true;
}

void OS_FileSetWriteHook(OS_FileWriteHook aHook)
{
  ourWriteHook.store(aHook);
}

void OS_FileSetSyncHook(OS_FileWriteHook aHook)
{
  ourSyncHook.store(aHook);
}

bool OS_FileWrite(OS_FileHandle aHandle, const void* aData, size_t aCount)
{
  if (OS_FileWriteHook locHook = ourWriteHook.load())
    if (const int locRefusal = locHook(aHandle, aCount))
    {
      errno = locRefusal;
      return locFailed();
    }
  size_t locDone = 0;
  while (locDone < aCount)
  {
    ssize_t locPut = write((int)aHandle, (const char*)aData + locDone, aCount - locDone);
    if (locPut < 0)
    {
      if (errno == EINTR)
        continue;
      return locFailed();
    }
    if (locPut == 0)
    {
      errno = ENOSPC;
      return locFailed();
    }
    locDone += (size_t)locPut;
  }
  return true;
}

bool OS_FileSeek(OS_FileHandle aHandle, int64_t anOffset, OS_FileSeekOrigin anOrigin, int64_t* aNewPosition)
{
  int locWhence = anOrigin == OS_FILE_SEEK_SET ? SEEK_SET : anOrigin == OS_FILE_SEEK_CUR ? SEEK_CUR : SEEK_END;
  off_t locPos = lseek((int)aHandle, (off_t)anOffset, locWhence);
  if (locPos < 0)
    return locFailed();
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
  return locResult == 0 || locFailed();
}

bool OS_FileSync(OS_FileHandle aHandle)
{
  if (OS_FileWriteHook locHook = ourSyncHook.load())
    if (const int locRefusal = locHook(aHandle, 0))
    {
      errno = locRefusal;
      return locFailed();
    }
  int locResult;
  do
    locResult = fsync((int)aHandle);
  while (locResult != 0 && errno == EINTR);
  return locResult == 0 || locFailed();
}

void OS_FileStartSync(OS_FileHandle aHandle)
{
  sync_file_range((int)aHandle, 0, 0, SYNC_FILE_RANGE_WRITE);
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
  return rename(aSource, aTarget) == 0 || locFailed();
}

bool OS_FileRenameNoReplace(const char* aSource, const char* aTarget)
{
  // A hard link never replaces; the source name then goes. Where links are
  // not supported the rename checks first (not atomic, but never replaces a
  // file that existed before).
  if (link(aSource, aTarget) == 0)
  {
    unlink(aSource);
    return true;
  }
  if (errno == EEXIST)
    return locFailed();
  struct stat locStat;
  if (lstat(aTarget, &locStat) == 0)
  {
    errno = EEXIST;
    return locFailed();
  }
  return rename(aSource, aTarget) == 0 || locFailed();
}

bool OS_FileRemove(const char* aPath)
{
  return unlink(aPath) == 0 || locFailed();
}

namespace
{
  // Copies what is left of anIn from its position to anOut, by reading and
  // writing.
  bool locCopyByReadWrite(int anIn, int anOut)
  {
    char locBuffer[1 << 16];
    for (;;)
    {
      size_t locGot = 0;
      if (!OS_FileRead(anIn, locBuffer, sizeof(locBuffer), &locGot))
        return false;
      if (locGot == 0)
        return true;
      if (!OS_FileWrite(anOut, locBuffer, locGot))
        return false;
    }
  }

  // Copies anIn to anOut inside the kernel where the file systems allow it,
  // by reading and writing from where the kernel stopped otherwise. The
  // kernel reports 0 bytes for files whose size it cannot tell (those of
  // /proc), so the read loop always runs to the real end.
  bool locCopyData(int anIn, int anOut)
  {
    // A test's write hook sees every write: no copying inside the kernel.
    for (; !ourWriteHook.load();)
    {
      const ssize_t locCopied = copy_file_range(anIn, nullptr, anOut, nullptr, size_t(1) << 30, 0);
      if (locCopied > 0)
        continue;
      if (locCopied == 0)
        break;
      if (errno == EINTR)
        continue;
      if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP && errno != EBADF &&
          errno != EPERM)
        return locFailed();
      break;
    }
    return locCopyByReadWrite(anIn, anOut);
  }

  // A copy keeps the source's modification time, as the system's file copy
  // always has: a file copied to a shared folder and back must not look
  // changed since. The data is what counts, so a refusal here fails nothing.
  void locKeepTimes(int anIn, int anOut)
  {
    struct stat locSourceInfo;
    if (fstat(anIn, &locSourceInfo) == 0)
    {
      const struct timespec locTimes[2] = {locSourceInfo.st_atim, locSourceInfo.st_mtim};
      futimens(anOut, locTimes);
    }
  }

  // Closes and removes a temporary that did not become its target, keeping
  // the reason of the failure.
  void locDropTemp(OS_FileHandle aHandle, const char* aTemp)
  {
    const int locReason = ourLastErrno;
    if (aHandle != OS_INVALID_FILE_HANDLE)
      close((int)aHandle);
    unlink(aTemp);
    ourLastErrno = locReason;
  }
}

OS_FileHandle OS_FileCopyToTempBeside(const char* aSource, const char* aTarget, char* anOut, size_t aSize)
{
  OS_FileHandle locIn = OS_FileOpen(aSource, OS_FILE_OPEN_READ);
  if (locIn == OS_INVALID_FILE_HANDLE)
    return OS_INVALID_FILE_HANDLE;
  OS_FileRemoveStaleTemps(aTarget);
  OS_FileHandle locOut = OS_FileCreateTempBeside(aTarget, anOut, aSize, aSource);
  if (locOut == OS_INVALID_FILE_HANDLE)
  {
    OS_FileClose(locIn);
    return OS_INVALID_FILE_HANDLE;
  }
  const bool locOk = locCopyData((int)locIn, (int)locOut);
  if (locOk)
  {
    locKeepTimes((int)locIn, (int)locOut);
    // The disk starts on this copy now; the caller's sync only waits for
    // what is still under way.
    sync_file_range((int)locOut, 0, 0, SYNC_FILE_RANGE_WRITE);
  }
  OS_FileClose(locIn);
  if (!locOk)
  {
    locDropTemp(locOut, anOut);
    return OS_INVALID_FILE_HANDLE;
  }
  return locOut;
}

bool OS_FileCommitTemp(OS_FileHandle aHandle, const char* aTemp, const char* aTarget)
{
  bool locOk = OS_FileSync(aHandle);
  if (close((int)aHandle) != 0)
    locOk = locOk && locFailed();
  locOk = locOk && OS_FileRename(aTemp, aTarget);
  if (!locOk)
    locDropTemp(OS_INVALID_FILE_HANDLE, aTemp);
  return locOk;
}

void OS_FileDiscardTemp(OS_FileHandle aHandle, const char* aTemp)
{
  locDropTemp(aHandle, aTemp);
}

bool OS_FileCopyReplace(const char* aSource, const char* aTarget)
{
  char locTemp[4096];
  OS_FileHandle locOut = OS_FileCopyToTempBeside(aSource, aTarget, locTemp, sizeof(locTemp));
  return locOut != OS_INVALID_FILE_HANDLE && OS_FileCommitTemp(locOut, locTemp, aTarget);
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
  {
    errno = ENAMETOOLONG;
    return locFailedHandle();
  }
  memcpy(anOut, locTemplate.c_str(), locTemplate.size() + 1);
  int locFd = mkostemp(anOut, O_CLOEXEC);
  if (locFd < 0)
    return locFailedHandle();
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

const char* OS_FileLastErrorText()
{
  if (ourLastErrno == 0)
    return "no error";
  thread_local char ourText[256];
  // The GNU strerror_r returns its text, which need not be in the buffer.
  return strerror_r(ourLastErrno, ourText, sizeof(ourText));
}

namespace
{
  const size_t locTempRandomLength = 6; // the "XXXXXX" of mkostemp

  // The owner's process id when aName is a temporary of aTargetName, else 0.
  long locTempOwner(const std::string& aName, const std::string& aTargetName)
  {
    const std::string locPrefix = "." + aTargetName + ".";
    if (aName.size() <= locPrefix.size() || aName.compare(0, locPrefix.size(), locPrefix) != 0)
      return 0;
    const std::string locRest = aName.substr(locPrefix.size());
    const size_t locDot = locRest.find('.');
    if (locDot == 0 || locDot == std::string::npos || locDot > 10 ||
        locRest.size() - locDot - 1 != locTempRandomLength)
      return 0;
    long locPid = 0;
    for (size_t i = 0; i < locDot; ++i)
    {
      if (locRest[i] < '0' || locRest[i] > '9')
        return 0;
      locPid = locPid * 10 + (locRest[i] - '0');
    }
    for (size_t i = locDot + 1; i < locRest.size(); ++i)
    {
      const char c = locRest[i];
      if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
        return 0;
    }
    return locPid;
  }

  bool locProcessRuns(long aPid)
  {
    if (aPid <= 0 || aPid > 0x7FFFFFFF)
      return false;
    return kill((pid_t)aPid, 0) == 0 || errno != ESRCH;
  }
}

OS_FileHandle OS_FileCreateTempBeside(const char* aTarget, char* anOut, size_t aSize, const char* aModeOf)
{
  std::string locFolder, locName;
  locSplitPath(aTarget, locFolder, locName);
  if (locName.empty())
  {
    errno = EISDIR;
    return locFailedHandle();
  }
  const std::string locPrefix = "." + locName + "." + std::to_string((long)getpid()) + ".";
  return OS_FileCreateUnique(locFolder.c_str(), locPrefix.c_str(), anOut, aSize, aModeOf);
}

int OS_FileRemoveStaleTemps(const char* aTarget)
{
  std::string locFolder, locName;
  locSplitPath(aTarget, locFolder, locName);
  if (locName.empty())
    return 0;
  DIR* locDir = opendir(locFolder.c_str());
  if (!locDir)
    return 0;
  int locRemoved = 0;
  while (struct dirent* locEntry = readdir(locDir))
  {
    const long locOwner = locTempOwner(locEntry->d_name, locName);
    if (locOwner == 0 || locProcessRuns(locOwner))
      continue;
    const std::string locPath = (locFolder == "/" ? std::string() : locFolder) + "/" + locEntry->d_name;
    struct stat locStat;
    if (lstat(locPath.c_str(), &locStat) == 0 && S_ISREG(locStat.st_mode) && unlink(locPath.c_str()) == 0)
      ++locRemoved;
  }
  closedir(locDir);
  return locRemoved;
}
