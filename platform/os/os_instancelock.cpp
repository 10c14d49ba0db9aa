#include "os_instancelock.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
  int ourLockFile = -1;
  // The process that took the lock: a child made by fork shares the parent's
  // lock file and so holds nothing of its own.
  pid_t ourLockProcess = 0;

  // In a forked child, drops the inherited copy of the parent's lock file
  // without unlocking it (the lock is the parent's).
  void locForgetInheritedLock()
  {
    if (ourLockFile >= 0 && ourLockProcess != getpid())
    {
      close(ourLockFile);
      ourLockFile = -1;
    }
  }

  bool locIsFolder(const char* aPath)
  {
    struct stat locStat;
    return aPath && aPath[0] == '/' && stat(aPath, &locStat) == 0 && S_ISDIR(locStat.st_mode);
  }

  // $XDG_RUNTIME_DIR when it names a folder; without one (no session
  // manager) the user's cache folder, else a folder of this user's own below
  // the system's temporary folder.
  std::string locRuntimeFolder(const char* aName)
  {
    const char* locRuntime = getenv("XDG_RUNTIME_DIR");
    if (locIsFolder(locRuntime))
      return locRuntime;
    const char* locCache = getenv("XDG_CACHE_HOME");
    if (locIsFolder(locCache))
      return locCache;
    const char* locHome = getenv("HOME");
    if (locIsFolder(locHome))
    {
      const std::string locFolder = std::string(locHome) + "/.cache";
      mkdir(locFolder.c_str(), 0700);
      if (locIsFolder(locFolder.c_str()))
        return locFolder;
    }
    const char* locTemp = getenv("TMPDIR");
    std::string locFolder = locIsFolder(locTemp) ? locTemp : "/tmp";
    locFolder += "/" + std::string(aName) + "-runtime-" + std::to_string((unsigned long)getuid());
    mkdir(locFolder.c_str(), 0700);
    return locFolder;
  }
}

std::string OS_GetInstanceLockPath(const char* aName)
{
  const char* locName = aName && aName[0] ? aName : "instance";
  return locRuntimeFolder(locName) + "/" + locName + ".lock";
}

bool OS_AcquireInstanceLock(const char* aName)
{
  locForgetInheritedLock();
  if (ourLockFile >= 0)
    return true;
  const std::string locPath = OS_GetInstanceLockPath(aName);
  const int locFile = open(locPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (locFile < 0)
  {
    fprintf(stderr, "The instance lock %s cannot be made (%s); starting without it\n", locPath.c_str(),
            strerror(errno));
    return true;
  }
  int locResult;
  do
    locResult = flock(locFile, LOCK_EX | LOCK_NB);
  while (locResult != 0 && errno == EINTR);
  if (locResult != 0)
  {
    const int locError = errno;
    close(locFile);
    if (locError == EWOULDBLOCK)
      return false;
    fprintf(stderr, "The instance lock %s cannot be taken (%s); starting without it\n", locPath.c_str(),
            strerror(locError));
    return true;
  }
  // The holder's PID, for whoever looks; nothing reads it back.
  char locText[32];
  const int locLength = snprintf(locText, sizeof(locText), "%ld\n", (long)getpid());
  if (ftruncate(locFile, 0) != 0 || write(locFile, locText, (size_t)locLength) != locLength)
    fprintf(stderr, "The instance lock %s does not name its holder (%s)\n", locPath.c_str(), strerror(errno));
  ourLockFile = locFile;
  ourLockProcess = getpid();
  return true;
}

void OS_ReleaseInstanceLock()
{
  locForgetInheritedLock();
  if (ourLockFile < 0)
    return;
  flock(ourLockFile, LOCK_UN);
  close(ourLockFile);
  ourLockFile = -1;
}
