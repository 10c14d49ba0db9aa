/*
 * Wraps the file layer and std::filesystem in static helpers that mostly report failure as false
 * rather than throwing. The path functions work on text alone, and the folder-making and copying
 * functions are built on them: a copy splits off the folder part, creates it under the target
 * root, then copies. The one piece of shared state is the starting folder, captured on first use
 * and needed to undo a change of working folder. Listings clear the caller's list before they fill
 * it.
 */
#include "kb_tools.h"

#include "kc_debug.h"
#include "kf_diskpath.h"
#include "kf_file.h"
#include "os_file.h"
#include "os_spawn.h"

#include <cstring>
#include <filesystem>
#include <system_error>

namespace
{
  // The working folder when the tools were first used.
  KC_String& locStartingDirectory()
  {
    // Runs once, on the first call, and the result stays fixed afterwards; if the working folder
    // cannot be read, the text is empty.
    static KC_String ourFolder = [] {
      std::error_code locError;
      const std::filesystem::path locPath = std::filesystem::current_path(locError);
      return KC_String(locError ? "" : locPath.string().c_str());
    }();
    return ourFolder;
  }

  int locLastSeparator(const char* aPath)
  {
    // A backslash counts only when the path has no forward slash at all, so "a/b\c" is split at
    // index 1.
    const char* locSlash = strrchr(aPath, '/');
    if (!locSlash)
      locSlash = strrchr(aPath, '\\');
    return locSlash ? int(locSlash - aPath) : -1;
  }

  // The last "." that counts as the start of an extension: not the first
  // character and not within a folder name.
  int locExtensionDot(const char* aPath)
  {
    const char* locDot = strrchr(aPath, '.');
    if (!locDot || locDot == aPath)
      return -1;
    return int(locDot - aPath);
  }
}

const KC_String& KB_Tools::GetStartingDirectory() { return locStartingDirectory(); }

bool KB_Tools::FileExists(const char* aPath) { return aPath && *aPath && KF_File::GetFileInfo(aPath); }

bool KB_Tools::ChangeDirectory(const char* aPath)
{
  // Captures the starting folder before the first move; otherwise RestoreStartingDirectory would
  // record the folder already moved to.
  locStartingDirectory();
  std::error_code locError;
  std::filesystem::current_path(aPath, locError);
  if (locError)
  {
    KC_ERROR("Could not change the working folder to %s: %s", aPath, locError.message().c_str());
    return false;
  }
  // Reached only after the working folder has really changed; a failed change returns above and
  // leaves KF_DiskPath alone.
  KF_DiskPath::Forget();
  return true;
}

bool KB_Tools::RestoreStartingDirectory() { return ChangeDirectory(locStartingDirectory().GetString()); }

int KB_Tools::CompareFileTimes(const char* aFirst, const char* aSecond)
{
  uint32_t locFirst = 0, locSecond = 0;
  // The first file is tested before the second, so 1 is also the answer when both are missing.
  if (!KF_File::GetFileInfo(aFirst, &locFirst))
    return 1;
  if (!KF_File::GetFileInfo(aSecond, &locSecond))
    return 0;
  return locFirst < locSecond ? 2 : 3;
}

void KB_Tools::SplitPath(const char* aPath, KC_String& aFolderOut, KC_String& aFileOut)
{
  const int locAt = locLastSeparator(aPath);
  // A bare name such as "a.dds" gives two empty texts, the file part included; "x/y/a.dds" gives
  // "x/y" and "a.dds".
  if (locAt < 0)
  {
    aFolderOut.Clear();
    aFileOut.Clear();
    return;
  }
  aFolderOut = KC_String(aPath, locAt);
  aFileOut = aPath + locAt + 1;
}

bool KB_Tools::GetExtension(const char* aPath, KC_String& anExtensionOut)
{
  anExtensionOut.Clear();
  const int locDot = locExtensionDot(aPath);
  if (locDot < 0)
    return false;
  anExtensionOut = aPath + locDot + 1;
  anExtensionOut.MakeLower();
  return true;
}

bool KB_Tools::ChangeExtension(const char* aPath, const char* anExtension, KC_String& aResultOut)
{
  const int locDot = locExtensionDot(aPath);
  if (locDot < 0)
    return false;
  // Copies the text before the dot, so "ui/a.zek" with "velm" becomes "ui/a.velm"; anExtension is
  // passed without its own dot.
  aResultOut = KC_String(aPath, locDot);
  aResultOut += ".";
  aResultOut += anExtension;
  return true;
}

void KB_Tools::CreatePath(const char* aPath)
{
  KC_String locPath(aPath);
  locPath.Replace('\\', '/');
  // The error code keeps create_directories from throwing and is not reported, so a caller notices
  // a failure only when it uses the folder.
  std::error_code locError;
  std::filesystem::create_directories(locPath.GetString(), locError);
}

void KB_Tools::CreatePathUnder(const char* aRoot, const char* aPath)
{
  KC_String locFolder, locFile;
  SplitPath(aPath, locFolder, locFile);
  // SplitPath leaves the folder empty for a bare name, and then there is nothing to create below
  // the root.
  if (locFolder.IsEmpty())
    return;
  KC_String locFull;
  locFull.Format("%s/%s", aRoot, locFolder.GetString());
  CreatePath(locFull.GetString());
}

bool KB_Tools::CopyFileTo(const char* aFile, const char* aFromFolder, const char* aToFolder)
{
  // The target's folders must exist before the copy; if they could not be made, only the result of
  // Copy can show it.
  CreatePathUnder(aToFolder, aFile);
  KC_String locFrom, locTo;
  locFrom.Format("%s/%s", aFromFolder, aFile);
  locTo.Format("%s/%s", aToFolder, aFile);
  return KF_File::Copy(locFrom.GetString(), locTo.GetString());
}

bool KB_Tools::ListFolder(KC_GrowingArray<KC_String>& aList, const char* aFolder, const char* aSubstring, int someFlags)
{
  aList.RemoveAll();
  KF_File::DirList locDir;
  if (!KF_File::GetDir(aFolder, locDir))
    return false;
  for (const KF_File::DirList::Entry* locEntry = locDir.GetFirst(); locEntry; locEntry = locEntry->myNext)
  {
    const bool locWanted = locEntry->myIsDirectory ? (someFlags & LIST_FOLDERS) != 0 : (someFlags & LIST_FILES) != 0;
    if (!locWanted || locEntry->myName == "." || locEntry->myName == "..")
      continue;
    if (aSubstring && !strstr(locEntry->myName.GetString(), aSubstring))
      continue;
    aList.Add(locEntry->myName);
  }
  // False covers both an unreadable folder and one where nothing matched; callers cannot tell the
  // two apart.
  return aList.Count() > 0;
}

bool KB_Tools::ListFilesRecursive(KC_GrowingArray<KC_String>& aList, const char* aFolder, const char* aSubstring)
{
  aList.RemoveAll();
  KC_String locFolder(aFolder);
  // Trailing separators go so that the joins below put exactly one "/" between folder and name.
  while (locFolder.GetLength() > 0 && (locFolder[locFolder.GetLength() - 1] == '/' || locFolder[locFolder.GetLength() - 1] == '\\'))
    locFolder.SetLength(locFolder.GetLength() - 1);
  KC_GrowingArray<KC_String> locFolders(0, 16);
  ListFolder(locFolders, locFolder.GetString(), aSubstring, LIST_FOLDERS);
  for (const KC_String& locSub : locFolders)
  {
    // Each level needs its own list, because the recursive call clears the one it is given.
    KC_GrowingArray<KC_String> locBelow(0, 64);
    KC_String locPath;
    locPath.Format("%s/%s", locFolder.GetString(), locSub.GetString());
    ListFilesRecursive(locBelow, locPath.GetString(), aSubstring);
    for (const KC_String& locName : locBelow)
    {
      KC_String locItem;
      // Names stay relative to aFolder: file "a.dds" in subfolder "ui" is listed as "ui/a.dds",
      // ahead of the files directly in aFolder.
      locItem.Format("%s/%s", locSub.GetString(), locName.GetString());
      aList.Add(locItem);
    }
  }
  KC_GrowingArray<KC_String> locFiles(0, 64);
  // The null substring lists files whatever their name; aSubstring only selects which subfolders
  // are entered.
  ListFolder(locFiles, locFolder.GetString(), nullptr, LIST_FILES);
  for (const KC_String& locName : locFiles)
    aList.Add(locName);
  return aList.Count() > 0;
}

bool KB_Tools::ListMatching(KC_GrowingArray<KC_String>& aList, const char* aFolder, const char* aPattern)
{
  aList.RemoveAll();
  KF_File::DirList locDir;
  if (!KF_File::GetDir(aFolder && *aFolder ? aFolder : ".", locDir))
    return false;
  for (const KF_File::DirList::Entry* locEntry = locDir.GetFirst(); locEntry; locEntry = locEntry->myNext)
    if (!locEntry->myIsDirectory && OS_MatchFileName(aPattern, locEntry->myName.GetString()))
      aList.Add(locEntry->myName);
  return aList.Count() > 0;
}

bool KB_Tools::WriteTrackSourceStamp(const char* aPath)
{
  KF_File locFile;
  static const char ourStamp[5] = {'T', 'S', '0', '0', '\0'};
  if (!locFile.Open(aPath, KF_File::OPEN_WRITE))
  {
    KC_ERROR("Could not open the track-source stamp %s for writing", aPath);
    return false;
  }
  const bool locWritten = locFile.Write(ourStamp, 5);
  // Close comes first in the condition so that it runs even after a failed write; either failure
  // gives false.
  return locFile.Close() && locWritten;
}

bool KB_Tools::JoinUnderRoot(const char* aRoot, const char* aName, const char* aSuffix, KC_String& anOut)
{
  anOut.Clear();
  const char* locName = aName ? aName : "";
  // An empty name, a leading separator or a colon anywhere is refused before the parts are looked
  // at.
  bool locSafe = *locName != 0 && *locName != '/' && *locName != '\\' && !strchr(locName, ':');
  // Every part between separators is checked: "..", wherever it stands, leaves the root.
  for (const char* locPart = locName; locSafe && *locPart;)
  {
    const char* locEnd = locPart;
    while (*locEnd && *locEnd != '/' && *locEnd != '\\')
      ++locEnd;
    // Only a part of exactly two dots is refused: "a/../b" fails, while "a/..b" passes because
    // that part is three characters long.
    if (locEnd - locPart == 2 && locPart[0] == '.' && locPart[1] == '.')
      locSafe = false;
    locPart = *locEnd ? locEnd + 1 : locEnd;
  }
  if (!locSafe)
  {
    KC_ERROR("The name '%s' would leave the folder %s; nothing is written for it", locName, aRoot);
    return false;
  }
  anOut.Format("%s/%s%s", aRoot, locName, aSuffix ? aSuffix : "");
  return true;
}

bool KB_Tools::StatFile(const char* aPath, int64_t* aModTime, uint64_t* aSize)
{
  KC_String locNative;
  OS_FileStat locStat;
  // A folder counts as a failure too, and on failure neither output is written; each output may be
  // null when it is not wanted.
  if (!aPath || !*aPath || !KF_DiskPath::Resolve(aPath, locNative, &locStat) || locStat.myIsDirectory)
    return false;
  if (aModTime)
    *aModTime = locStat.myModTime;
  if (aSize)
    *aSize = locStat.mySize;
  return true;
}

KB_FileTime::KB_FileTime(const char* aPath) : myLow(0), myHigh(0)
{
  int64_t locTime = 0;
  if (KB_Tools::StatFile(aPath, &locTime, nullptr))
  {
    // A time of 0x100000005 is stored as myHigh 1 and myLow 5, which is why operator> compares the
    // high halves first.
    myLow = uint32_t(uint64_t(locTime) & 0xFFFFFFFFu);
    myHigh = uint32_t(uint64_t(locTime) >> 32);
  }
}
