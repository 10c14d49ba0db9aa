/*
 * Decides whether a project dialog may use a map name and clears away the folders of an older map
 * that holds it. ClaimName ties the steps together: it checks the spelling, looks for existing
 * folders, asks for consent and only then calls DeleteMap. A map is a pair of folders, one below
 * the maps folder and one below the cinematics folder, and both are tested, deleted and remade
 * together. ListMaps works separately and reads the maps folder for the open dialog.
 */
#include "zavedmapfolders.h"

#include "kc_debug.h"
#include "kc_staticstring.h"
#include "kf_file.h"

#include <unistd.h>

namespace ZavedMapFolders
{
  const char* const INVALID_NAME_TEXT =
    "Map name is not valid, please enter a name containing only letters, numbers, '-' and '_'.";
  const char* const DELETE_FAILED_TEXT = "Deletion of old map failed, try to exit ZavED and delete it manually";

  bool IsValidMapName(const char* aName)
  {
    if (!aName || !aName[0])
      return false;
    // Separators and dots are refused along with the rest, so an accepted name is a single path
    // part and cannot lead out of the base folder.
    for (const char* c = aName; *c; ++c)
    {
      const bool locOk = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') ||
                         *c == '_' || *c == '-';
      if (!locOk)
        return false;
    }
    return true;
  }

  KC_String MapFolder(const char* aMapsFolder, const char* aName)
  {
    return KC_String(KC_StaticString<512>("%s/%s", aMapsFolder ? aMapsFolder : "", aName).GetString());
  }

  KC_String CinematicsFolder(const char* aCinematicsFolder, const char* aName)
  {
    return KC_String(KC_StaticString<512>("%s/%s", aCinematicsFolder ? aCinematicsFolder : "", aName).GetString());
  }

  bool IsNameUsed(const char* aMapsFolder, const char* aCinematicsFolder, const char* aName)
  {
    // One folder is enough, so a name whose map folder is gone but whose cinematics folder remains
    // still counts as used.
    return KF_File::IsDirectory(MapFolder(aMapsFolder, aName)) ||
           KF_File::IsDirectory(CinematicsFolder(aCinematicsFolder, aName));
  }

  namespace
  {
    // A folder that is absent, or a folder that can be removed.
    bool locCanDelete(const char* aFolder)
    {
      if (access(aFolder, F_OK) != 0)
        return true;
      if (!KF_File::IsDirectory(aFolder))
        return false;
      // Removing a folder needs write and search rights on its parent, and emptying it needs read,
      // write and search rights on the folder itself. A path without a parent part is judged by
      // the working folder.
      const KC_String locParent = KF_File::GetParentPath(aFolder);
      const char* locParentPath = locParent.IsEmpty() ? "." : locParent.GetString();
      return access(locParentPath, W_OK | X_OK) == 0 && access(aFolder, R_OK | W_OK | X_OK) == 0;
    }

    bool locDelete(const char* aFolder)
    {
      if (access(aFolder, F_OK) != 0)
        return true;
      // The second access call confirms that the folder has really gone, whatever DeleteDirectory
      // reported.
      return KF_File::DeleteDirectory(aFolder) && access(aFolder, F_OK) != 0;
    }

    bool locMake(const char* aFolder, const char* aError)
    {
      // CreateDirectoryForFile takes a file path, so a last part "x" is added to have aFolder
      // itself made; the file is not created here.
      KC_StaticString<520> locProbe("%s/x", aFolder);
      if (KF_File::CreateDirectoryForFile(locProbe.GetString()) && KF_File::IsDirectory(aFolder))
        return true;
      KC_ERROR("CDlgSaveMapAs::DeleteOldMap: %s", aError);
      return false;
    }
  }

  bool DeleteMap(const char* aMapsFolder, const char* aCinematicsFolder, const char* aName, bool aRecreateFlag)
  {
    // The name is not checked here. Callers must have passed it through IsValidMapName, as
    // ClaimName does, because an empty name would make both paths the base folders.
    const KC_String locMap = MapFolder(aMapsFolder, aName);
    const KC_String locCinematics = CinematicsFolder(aCinematicsFolder, aName);
    if (!locCanDelete(locMap) || !locCanDelete(locCinematics))
    {
      KC_ERROR("the old map %s cannot be deleted: its folders %s and %s are not both removable", aName,
               locMap.GetString(), locCinematics.GetString());
      return false;
    }
    // The earlier test covers the two folders and their parents but not their contents, so
    // deletion can still fail here, possibly with the map folder already gone.
    if (!locDelete(locMap) || !locDelete(locCinematics))
    {
      KC_ERROR("the old map %s could not be deleted completely", aName);
      return false;
    }
    if (!aRecreateFlag)
      return true;
    const KC_String locMeta = KC_String(KC_StaticString<520>("%s/metadata", locMap.GetString()).GetString());
    // For "foo" this makes "<maps>/foo", "<maps>/foo/metadata" and "<cinematics>/foo" in that
    // order, stopping at the first failure.
    return locMake(locMap, "Failed create map directory.") && locMake(locMeta, "Failed create map metadata directory.") &&
           locMake(locCinematics, "Failed create map cinematics directory.");
  }

  KC_String FormatEditTime(uint32_t aTimeStamp)
  {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    KF_File::TimeStampToDate(aTimeStamp, y, mo, d, h, mi, s);
    // The seconds are dropped: 5 March 2024, 9:07:42 becomes "2024-03-05  09:07".
    return KC_String(KC_StaticString<64>("%.4d-%.2d-%.2d  %.2d:%.2d", y, mo, d, h, mi).GetString());
  }

  void ListMaps(const char* aMapsFolder, KC_GrowingArray<MapEntry>& anOut)
  {
    // Entries are appended to anOut without clearing it, and a folder that cannot be listed leaves
    // it unchanged.
    KF_File::DirList locList;
    if (!KF_File::GetDir(aMapsFolder, locList))
      return;
    for (KF_File::DirList::Entry* e = locList.GetFirst(); e; e = e->myNext)
    {
      if (!e->myIsDirectory)
        continue;
      const char* locName = e->myName.GetString();
      KC_StaticString<520> locVelm("%s/%s/%s.velm", aMapsFolder, locName, locName);
      uint32_t locTime = 0;
      // One call serves two purposes: it fails for a folder without its Velm file, which is then
      // skipped, and otherwise supplies the edit time.
      if (!KF_File::GetFileInfo(locVelm.GetString(), &locTime))
        continue;
      MapEntry locEntry;
      locEntry.myName = locName;
      locEntry.myEdited = FormatEditTime(locTime);
      anOut.Add(locEntry);
    }
  }
}

KC_String ZavedMapFolders::ClaimName(const char* aMapsFolder, const char* aCinematicsFolder, const char* aName,
                                     const char* aKeptName, bool aRecreateFlag,
                                     const std::function<bool()>& aMayReplace, const char* aRefusal)
{
  if (!IsValidMapName(aName))
    return KC_String(INVALID_NAME_TEXT);
  if (!IsNameUsed(aMapsFolder, aCinematicsFolder, aName))
    return KC_String();
  if (!aMayReplace())
    return KC_String(aRefusal);
  // The open map's own name is compared after the question, so the user is still asked, but the
  // folders of the open map are kept.
  if (KC_String(aName) == (aKeptName ? aKeptName : ""))
    return KC_String();
  if (!DeleteMap(aMapsFolder, aCinematicsFolder, aName, aRecreateFlag))
    return KC_String(DELETE_FAILED_TEXT);
  return KC_String();
}
