/*
 * Creates, removes and walks folders through POSIX calls. A walk opens a handle, pulls entries
 * until false, then closes it. The handle owns the directory stream, so each successful open needs
 * one close.
 */
#include "os_dir.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

struct OS_DirListing
{
  DIR* myDir;
};

bool OS_DirCreate(const char* aPath)
{
  if (!aPath || !*aPath)
    return false;
  if (mkdir(aPath, 0777) == 0)
    return true;
  struct stat locStat;
  // EEXIST also comes when a plain file holds the name, so stat must confirm a folder. errno is
  // tested first because stat may overwrite it.
  return errno == EEXIST && stat(aPath, &locStat) == 0 && S_ISDIR(locStat.st_mode);
}

bool OS_DirRemove(const char* aPath)
{
  return aPath && rmdir(aPath) == 0;
}

OS_DirHandle OS_DirOpen(const char* aPath)
{
  DIR* locDir = opendir(aPath && *aPath ? aPath : ".");
  if (!locDir)
    return nullptr;
  OS_DirListing* locListing = new OS_DirListing;
  locListing->myDir = locDir;
  return locListing;
}

bool OS_DirNext(OS_DirHandle aHandle, const char** aName, bool* anIsDirectory)
{
  if (!aHandle)
    return false;
  for (;;)
  {
    struct dirent* locEntry = readdir(aHandle->myDir);
    if (!locEntry)
      return false;
    const char* locName = locEntry->d_name;
    if (strcmp(locName, ".") == 0 || strcmp(locName, "..") == 0)
      continue;
    bool locIsDir = locEntry->d_type == DT_DIR;
    // Some file systems report no type, and a link's type says nothing of its target. A dangling
    // link fails fstatat and counts as no folder.
    if (locEntry->d_type == DT_UNKNOWN || locEntry->d_type == DT_LNK)
    {
      struct stat locStat;
      locIsDir = fstatat(dirfd(aHandle->myDir), locName, &locStat, 0) == 0 && S_ISDIR(locStat.st_mode);
    }
    *aName = locName;
    if (anIsDirectory)
      *anIsDirectory = locIsDir;
    return true;
  }
}

void OS_DirClose(OS_DirHandle aHandle)
{
  if (!aHandle)
    return;
  closedir(aHandle->myDir);
  delete aHandle;
}
