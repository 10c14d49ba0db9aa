/*
 * Finds the user's folders and offers small file operations on top of plain system calls.
 * OS_GetFolder picks an environment variable, then for user folders the desktop's settings file,
 * then a default below the home folder; the result is trimmed and created before it is handed out.
 * Most operations first copy their path through OS_NativePath into a stack buffer, so separators
 * are uniform before the system sees them.
 */
#include "os_paths.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
  // $HOME wins; the password database is asked only when it is unset or empty. An entry too large
  // for the buffer makes getpwuid_r fail, which counts as having no home.
  bool locGetHome(std::string& anOut)
  {
    const char* locHome = getenv("HOME");
    if (locHome && locHome[0])
    {
      anOut = locHome;
      return true;
    }
    struct passwd locEntry;
    struct passwd* locFound = nullptr;
    char locBuffer[4096];
    if (getpwuid_r(getuid(), &locEntry, locBuffer, sizeof(locBuffer), &locFound) == 0 && locFound && locFound->pw_dir)
    {
      anOut = locFound->pw_dir;
      return !anOut.empty();
    }
    return false;
  }

  void locTrimSeparators(std::string& aPath)
  {
    // Stopping at one character keeps the root folder "/" from becoming an empty path.
    while (aPath.size() > 1 && (aPath.back() == '/' || aPath.back() == '\\'))
      aPath.pop_back();
  }

  // A base folder variable such as XDG_CONFIG_HOME: absolute paths only, else
  // the default below the home folder.
  bool locBaseFolder(const char* aVariable, const char* aDefault, std::string& anOut)
  {
    const char* locValue = getenv(aVariable);
    if (locValue && locValue[0] == '/')
    {
      anOut = locValue;
      return true;
    }
    std::string locHome;
    if (!locGetHome(locHome))
      return false;
    anOut = locHome + "/" + aDefault;
    return true;
  }

  // A user folder such as XDG_DOCUMENTS_DIR: from the environment, else from
  // the desktop's user-dirs.dirs ("$HOME/..." or an absolute path), else the
  // default below the home folder.
  bool locUserFolder(const char* aVariable, const char* aDefault, std::string& anOut)
  {
    const char* locValue = getenv(aVariable);
    if (locValue && locValue[0] == '/')
    {
      anOut = locValue;
      return true;
    }
    // The home folder is needed both to expand "$HOME" in the file and for the default, so without
    // one the file is not even opened.
    std::string locHome;
    if (!locGetHome(locHome))
      return false;
    std::string locConfig;
    if (locBaseFolder("XDG_CONFIG_HOME", ".config", locConfig))
    {
      FILE* locFile = fopen((locConfig + "/user-dirs.dirs").c_str(), "r");
      if (locFile)
      {
        char locLine[4096];
        const size_t locNameLength = strlen(aVariable);
        bool locFound = false;
        while (!locFound && fgets(locLine, sizeof(locLine), locFile))
        {
          const char* locText = locLine;
          while (*locText == ' ' || *locText == '\t')
            ++locText;
          // The "=" check keeps a longer name that merely begins with aVariable from matching.
          // Lines that do not fit are passed over, and the first usable one ends the search.
          if (strncmp(locText, aVariable, locNameLength) != 0 || locText[locNameLength] != '=')
            continue;
          locText += locNameLength + 1;
          if (*locText != '"')
            continue;
          ++locText;
          const char* locEnd = strchr(locText, '"');
          if (!locEnd)
            continue;
          std::string locPath(locText, (size_t)(locEnd - locText));
          // With the home folder /home/u, "$HOME/Docs" becomes "/home/u/Docs": the five characters
          // of "$HOME" are replaced and the rest is kept.
          if (locPath.compare(0, 5, "$HOME") == 0)
            locPath = locHome + locPath.substr(5);
          // A relative or empty entry is ignored and the search goes on, so the default may still
          // apply.
          if (!locPath.empty() && locPath[0] == '/')
          {
            anOut = locPath;
            locFound = true;
          }
        }
        fclose(locFile);
        if (locFound)
          return true;
      }
    }
    anOut = locHome + "/" + aDefault;
    return true;
  }
}

bool OS_GetFolder(OS_Folder aFolder, std::string& anOut)
{
  std::string locPath;
  bool locKnown = false;
  switch (aFolder)
  {
    case OS_FOLDER_USER_DOCUMENTS: locKnown = locUserFolder("XDG_DOCUMENTS_DIR", "Documents", locPath); break;
    case OS_FOLDER_COMMON_DOCUMENTS: locKnown = locUserFolder("XDG_PUBLICSHARE_DIR", "Public", locPath); break;
    case OS_FOLDER_LOCAL_APP_DATA: locKnown = locBaseFolder("XDG_DATA_HOME", ".local/share", locPath); break;
    case OS_FOLDER_COMMON_APP_DATA: locKnown = locBaseFolder("XDG_CACHE_HOME", ".cache", locPath); break;
    case OS_FOLDER_CONFIG: locKnown = locBaseFolder("XDG_CONFIG_HOME", ".config", locPath); break;
  }
  // Also reached for a value outside the enumeration, as no case sets locKnown. anOut is written
  // only once the folder exists, so a failed call leaves it as it was.
  if (!locKnown)
    return false;
  locTrimSeparators(locPath);
  if (!OS_CreateFolders(locPath.c_str()))
    return false;
  anOut = locPath;
  return true;
}

bool OS_SetCurrentFolder(const char* aPath)
{
  return aPath && aPath[0] && chdir(aPath) == 0;
}

std::string OS_NativePath(const char* aPath)
{
  std::string locPath = aPath ? aPath : "";
  for (char& locChar : locPath)
    if (locChar == '\\')
      locChar = '/';
  return locPath;
}

void OS_NativePath(const char* aPath, char* anOut, size_t aSize)
{
  if (!anOut || aSize == 0)
    return;
  size_t i = 0;
  // The i + 1 < aSize test keeps room for the final zero: with aSize 4, "a\bc" gives "a/b". A null
  // path gives an empty text.
  for (; aPath && aPath[i] && i + 1 < aSize; ++i)
    anOut[i] = aPath[i] == '\\' ? '/' : aPath[i];
  anOut[i] = 0;
}

bool OS_CreateFolders(const char* aPath)
{
  char locPath[PATH_MAX];
  OS_NativePath(aPath, locPath, sizeof(locPath));
  size_t locLength = strlen(locPath);
  if (locLength == 0)
    return false;
  while (locLength > 1 && locPath[locLength - 1] == '/')
    locPath[--locLength] = 0;
  // Cuts the path at each separator in turn and makes that part: "/a/b" makes "/a" at i = 2 and
  // "/a/b" at i = 4, where the final zero serves as the last separator. Starting at 1 avoids
  // calling mkdir with an empty path for the leading "/".
  for (size_t i = 1; i <= locLength; ++i)
  {
    if (locPath[i] != '/' && locPath[i] != 0)
      continue;
    char locSaved = locPath[i];
    locPath[i] = 0;
    if (mkdir(locPath, 0755) != 0 && errno != EEXIST)
    {
      locPath[i] = locSaved;
      return false;
    }
    locPath[i] = locSaved;
  }
  // mkdir reports EEXIST for a plain file of that name too, so only this check proves that the
  // path is a folder.
  struct stat locInfo;
  return stat(locPath, &locInfo) == 0 && S_ISDIR(locInfo.st_mode);
}

bool OS_CreateFoldersForFile(const char* aFilePath)
{
  char locPath[PATH_MAX];
  OS_NativePath(aFilePath, locPath, sizeof(locPath));
  char* locSlash = strrchr(locPath, '/');
  // A bare file name lies in the current folder and "/name" in the root folder; neither needs
  // anything created.
  if (!locSlash)
    return true;
  if (locSlash == locPath)
    return true;
  *locSlash = 0;
  return OS_CreateFolders(locPath);
}

bool OS_FileExists(const char* aPath)
{
  char locPath[PATH_MAX];
  OS_NativePath(aPath, locPath, sizeof(locPath));
  struct stat locInfo;
  // stat follows symbolic links, so a link to a regular file counts, while folders and devices do
  // not.
  return stat(locPath, &locInfo) == 0 && S_ISREG(locInfo.st_mode);
}

bool OS_CopyFile(const char* aSource, const char* aTarget)
{
  char locSourcePath[PATH_MAX];
  char locTargetPath[PATH_MAX];
  OS_NativePath(aSource, locSourcePath, sizeof(locSourcePath));
  OS_NativePath(aTarget, locTargetPath, sizeof(locTargetPath));
  int locIn = open(locSourcePath, O_RDONLY | O_CLOEXEC);
  if (locIn < 0)
    return false;
  int locOut = open(locTargetPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (locOut < 0)
  {
    close(locIn);
    return false;
  }
  bool locOk = true;
  char locChunk[8192];
  for (;;)
  {
    ssize_t locRead = read(locIn, locChunk, sizeof(locChunk));
    if (locRead < 0 && errno == EINTR)
      continue;
    if (locRead < 0)
      locOk = false;
    if (locRead <= 0)
      break;
    // write may accept fewer bytes than asked, so the rest is sent again from locAt until the
    // chunk is out.
    for (ssize_t locAt = 0; locAt < locRead && locOk;)
    {
      ssize_t locDone = write(locOut, locChunk + locAt, (size_t)(locRead - locAt));
      if (locDone < 0 && errno == EINTR)
        continue;
      // A write that accepts nothing counts as a failure; otherwise this loop could spin forever.
      if (locDone <= 0)
        locOk = false;
      else
        locAt += locDone;
    }
    if (!locOk)
      break;
  }
  close(locIn);
  // Some file systems report a failed write only at close, so its result decides as well. After a
  // failure the target may be left incomplete.
  if (close(locOut) != 0)
    locOk = false;
  return locOk;
}

bool OS_CommitFile(void* aCFile)
{
  FILE* locFile = (FILE*)aCFile;
  if (!locFile)
    return false;
  // The order matters: fflush hands the C library's buffer to the kernel, and only then can fsync
  // push those bytes to the disk.
  if (fflush(locFile) != 0)
    return false;
  // EINVAL means that the descriptor, such as a pipe, cannot be synchronised at all; this counts
  // as success.
  return fsync(fileno(locFile)) == 0 || errno == EINVAL;
}

bool OS_GetCurrentFolder(std::string& anOut)
{
  char locPath[PATH_MAX];
  if (!getcwd(locPath, sizeof(locPath)))
    return false;
  anOut = locPath;
  return true;
}
