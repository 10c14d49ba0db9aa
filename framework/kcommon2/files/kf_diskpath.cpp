#include "kf_diskpath.h"

#include "os_dir.h"
#include "os_file.h"

#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
  // Listings kept before the cache starts afresh.
  const size_t locMaxCachedFolders = 2048;

  struct locFolderListing
  {
    int64_t myModTimeNs = 0;
    // Lower-cased name -> the names on disk that match it.
    std::unordered_map<std::string, std::vector<std::string>> myNames;
  };

  std::mutex& locCacheMutex()
  {
    static std::mutex ourMutex;
    return ourMutex;
  }

  std::unordered_map<std::string, locFolderListing>& locCache()
  {
    static std::unordered_map<std::string, locFolderListing> ourCache;
    return ourCache;
  }

  std::string locLower(const std::string& aText)
  {
    std::string locResult = aText;
    for (char& locChar : locResult)
    {
      if (locChar >= 'A' && locChar <= 'Z')
        locChar = (char)(locChar - 'A' + 'a');
    }
    return locResult;
  }

  // The on-disk spelling of aName inside aFolder ("" for the working folder),
  // preferring an exact match; false when the folder holds no such name.
  bool locFindInFolder(const std::string& aFolder, const std::string& aName, std::string& anOut)
  {
    const std::string locFolder = aFolder.empty() ? std::string(".") : aFolder;
    OS_FileStat locStat;
    if (!OS_FileStatPath(locFolder.c_str(), &locStat) || !locStat.myIsDirectory)
      return false;

    std::lock_guard<std::mutex> locLock(locCacheMutex());
    auto& locAll = locCache();
    auto locIt = locAll.find(locFolder);
    if (locIt == locAll.end() || locIt->second.myModTimeNs != locStat.myModTimeNs)
    {
      if (locIt == locAll.end() && locAll.size() >= locMaxCachedFolders)
        locAll.clear();
      locFolderListing locListing;
      locListing.myModTimeNs = locStat.myModTimeNs;
      OS_DirHandle locDir = OS_DirOpen(locFolder.c_str());
      if (!locDir)
        return false;
      const char* locEntry;
      while (OS_DirNext(locDir, &locEntry, nullptr))
        locListing.myNames[locLower(locEntry)].push_back(locEntry);
      OS_DirClose(locDir);
      locIt = locAll.insert_or_assign(locFolder, std::move(locListing)).first;
    }
    auto locNames = locIt->second.myNames.find(locLower(aName));
    if (locNames == locIt->second.myNames.end())
      return false;
    const std::vector<std::string>& locCandidates = locNames->second;
    anOut = locCandidates[0];
    for (const std::string& locCandidate : locCandidates)
    {
      if (locCandidate == aName)
        anOut = locCandidate;
      else if (anOut != aName && locCandidate < anOut)
        anOut = locCandidate;
    }
    return true;
  }
}

bool KF_DiskPath::Resolve(const char* aPath, KC_String& anOut, OS_FileStat* aStat)
{
  std::string locPath = aPath ? aPath : "";
  for (char& locChar : locPath)
  {
    if (locChar == '\\')
      locChar = '/';
  }
  OS_FileStat locStat;
  if (!locPath.empty() && OS_FileStatPath(locPath.c_str(), &locStat))
  {
    anOut = locPath.c_str();
    if (aStat)
      *aStat = locStat;
    return true;
  }
  if (locPath.empty())
  {
    anOut.MakeEmpty();
    return false;
  }

  // Component by component from the root or the working folder.
  std::string locBase = locPath[0] == '/' ? "/" : "";
  size_t locPos = 0;
  bool locFound = true;
  while (locPos < locPath.size())
  {
    size_t locSlash = locPath.find('/', locPos);
    size_t locEnd = locSlash == std::string::npos ? locPath.size() : locSlash;
    std::string locName = locPath.substr(locPos, locEnd - locPos);
    locPos = locEnd + 1;
    if (locName.empty())
      continue;
    std::string locFolder = locBase;
    if (!locFolder.empty() && locFolder.back() != '/')
      locFolder += '/';
    // A name spelled as on disk is the one a listing would prefer: it is
    // taken by one status query, without listing the folder (which may be
    // large and change often). Past a missing component the rest is kept as
    // written.
    std::string locOnDisk = locName;
    if (locFound && locName != "." && locName != "..")
      locFound = OS_FileStatPath((locFolder + locName).c_str(), nullptr) ||
                 locFindInFolder(locBase, locName, locOnDisk);
    locBase = locFolder + locOnDisk;
  }
  if (locPath.back() == '/' && !locBase.empty() && locBase.back() != '/')
    locBase += '/';
  anOut = locBase.c_str();
  if (!locFound || !OS_FileStatPath(locBase.c_str(), &locStat))
    return false;
  if (aStat)
    *aStat = locStat;
  return true;
}

void KF_DiskPath::Forget()
{
  std::lock_guard<std::mutex> locLock(locCacheMutex());
  locCache().clear();
}
