// The built starter data set copied for a test.
#pragma once

#include "zav_testutil.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>

// Every file of the built starter set (its list of contents names them)
// copied into aFolder, with the empty maps, textures and cinematics folders:
// maps a person made in the built folder stay out. False without the built
// set, when a file cannot be copied or when the list names none.
inline bool ZavedCopyStarterData(const std::string& aFolder)
{
  const char* locData = getenv("ZAV_STARTER_DATA_DIR");
  if (!locData || !std::filesystem::is_regular_file(std::string(locData) + "/starterdata.txt"))
    return false;
  std::istringstream locList(ZavReadFile(std::string(locData) + "/starterdata.txt"));
  std::string locLine;
  int locCopied = 0;
  while (std::getline(locList, locLine))
  {
    if (locLine.empty() || locLine[0] == '#')
      continue;
    const std::string locName = locLine.substr(0, locLine.rfind(' '));
    const std::filesystem::path locTarget = std::filesystem::path(aFolder) / locName;
    std::filesystem::create_directories(locTarget.parent_path());
    std::error_code locError;
    std::filesystem::copy_file(std::string(locData) + "/" + locName, locTarget,
                               std::filesystem::copy_options::overwrite_existing, locError);
    if (locError)
      return false;
    ++locCopied;
  }
  for (const char* locFolder : {"maps", "textures", "cinematics"})
    std::filesystem::create_directories(std::filesystem::path(aFolder) / locFolder);
  return locCopied > 0;
}
