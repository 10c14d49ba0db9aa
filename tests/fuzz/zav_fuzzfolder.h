// A folder of the fuzz target's own for the files its readers are given: in
// memory where the system has a memory-backed folder (on disk, a file
// written again or saved by a writer that flushes it costs milliseconds,
// most of a run's time), else in TMPDIR or /tmp. Removed when the run ends.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace zavfuzz
{
  inline std::string& FolderPath()
  {
    static std::string* ourPath = new std::string;
    return *ourPath;
  }

  inline void RemoveFolder()
  {
    std::error_code locIgnored;
    if (!FolderPath().empty())
      std::filesystem::remove_all(FolderPath(), locIgnored);
  }

  // Made once; aborts when no folder can be made.
  inline const std::string& MakeFolder(const char* aName)
  {
    if (!FolderPath().empty())
      return FolderPath();
    const char* locTemp = getenv("TMPDIR");
    const std::string locBases[] = {"/dev/shm", locTemp && *locTemp ? locTemp : "/tmp"};
    for (const std::string& locBase : locBases)
    {
      if (access(locBase.c_str(), W_OK) != 0)
        continue;
      const std::string locPath = locBase + "/" + aName + "_" + std::to_string(getpid());
      std::error_code locError;
      std::filesystem::create_directories(locPath, locError);
      if (locError)
        continue;
      FolderPath() = locPath;
      atexit(&RemoveFolder);
      return FolderPath();
    }
    abort();
  }
}
