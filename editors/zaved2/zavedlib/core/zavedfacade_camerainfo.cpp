// The camera positions with notes that testers record for a map travel
// between the map's metadata folder and the shared upload folder: the shared
// copy is downloaded into the map, and the local copy is submitted over the
// shared one after a time-stamped backup of what it replaces. Both ways join
// the upload folder and the map's metadata folder by one rule.
#include "zavedfacade.h"

#include "kc_debug.h"
#include "kf_file.h"
#include "velmtype.h"
#include "zavedconfig.h"
#include "zavedworld.h"

#include <cctype>
#include <cstring>
#include <ctime>

namespace
{
  const char* const locFileName = "CameraPosDebugInfo.velm";

  KC_String locUploadFolder()
  {
    ZavedConfig* locConfig = ZavedConfig::GetInstance();
    VelmType* locPaths = locConfig ? locConfig->GetZavedPaths() : nullptr;
    VelmType* locMember = locPaths ? locPaths->FindMember("myUploadServerPath") : nullptr;
    return locMember ? VelmType::StripQuotes(locMember->GetValue()) : KC_String();
  }

  // The map's metadata folder as the metadata names it (relative to the
  // working folder); empty without an open map.
  KC_String locMetaDataDir(ZavedWorld* aWorld)
  {
    VelmType* locMeta = aWorld ? aWorld->GetMetadataVelm() : nullptr;
    VelmType* locMember = locMeta ? locMeta->FindMember("myMetaDataDir") : nullptr;
    return locMember ? VelmType::StripQuotes(locMember->GetValue()) : KC_String();
  }

  // The metadata names its folder, and the upload paths are built from it:
  // only "maps/<map name>/metadata" (a name of letters, digits, "-" and "_")
  // is taken, so that no name leads out of the upload folder.
  bool locIsMetaDataDir(const KC_String& aFolder)
  {
    const char* locText = aFolder.GetString();
    if (strncmp(locText, "maps/", 5) != 0)
      return false;
    const char* locName = locText + 5;
    const char* locEnd = locName;
    while (isalnum((unsigned char)*locEnd) || *locEnd == '-' || *locEnd == '_')
      ++locEnd;
    return locEnd > locName && strcmp(locEnd, "/metadata") == 0;
  }

  // The checked folder, or empty (with the error) when it is not one.
  KC_String locCheckedMetaDataDir(ZavedWorld* aWorld)
  {
    const KC_String locFolder = locMetaDataDir(aWorld);
    if (locIsMetaDataDir(locFolder))
      return locFolder;
    KC_ERROR("The map's metadata folder '%s' is not of the form maps/<name>/metadata", locFolder.GetString());
    return KC_String();
  }

  // The folder and every missing parent; an existing folder is fine.
  bool locCreateFolder(const KC_String& aFolder)
  {
    if (KF_File::IsDirectory(aFolder))
      return true;
    KF_File::CreatePath(aFolder + "/");
    return KF_File::IsDirectory(aFolder);
  }
}

KC_String ZavedFacade::JoinUploadPath(const char* anUploadFolder, const char* aRelativePath)
{
  KC_String locPath(anUploadFolder ? anUploadFolder : "");
  const char* locRelative = aRelativePath ? aRelativePath : "";
  while (*locRelative == '/' || *locRelative == '\\')
    ++locRelative;
  const int n = locPath.GetLength();
  if (n > 0 && locPath[n - 1] != '/' && locPath[n - 1] != '\\' && *locRelative)
    locPath += "/";
  locPath += locRelative;
  locPath.Replace('\\', '/');
  return locPath;
}

KC_String ZavedFacade::GetCamPosBackupPath(const char* aBackupFolder, int64_t aUnixTime)
{
  const time_t locTime = (time_t)aUnixTime;
  struct tm locUtc;
  gmtime_r(&locTime, &locUtc);
  // The C library's text form, "Www Mmm dd hh:mm:ss yyyy", in its fixed
  // English names whatever the locale; the first 19 characters leave out
  // the year.
  static const char* const locDays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const locMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  KC_String locText;
  locText.Format("%s %s %2d %02d:%02d:%02d %d", locDays[locUtc.tm_wday % 7], locMonths[locUtc.tm_mon % 12],
                 locUtc.tm_mday, locUtc.tm_hour, locUtc.tm_min, locUtc.tm_sec, locUtc.tm_year + 1900);
  KC_String locName;
  locName.Format("CameraPosDebugInfo %.19s.velm", locText.GetString());
  // Colons are no file-name characters on every file system the upload
  // folder may live on; the folder's own path (a drive letter) is spared.
  locName.Replace(':', '.');
  return KC_String(aBackupFolder) + "/" + locName;
}

bool ZavedFacade::DownloadCamPosDebugInfo()
{
  ZavedWorld* locWorld = GetOpenWorld();
  if (!locWorld)
  {
    KC_ERROR("Failed to download camera position debug info: no map is open");
    return false;
  }
  const KC_String locMetaDir = locCheckedMetaDataDir(locWorld);
  if (locMetaDir.IsEmpty())
    return false;
  if (!locCreateFolder(locMetaDir))
  {
    KC_ERROR("Failed to create destination directory '%s' for camera position debug info", locMetaDir.GetString());
    return false;
  }
  const KC_String locShared = JoinUploadPath(locUploadFolder(), locMetaDir + "/" + locFileName);
  const KC_String locLocal = locMetaDir + "/" + locFileName;
  if (!KF_File::FileExists(locShared))
  {
    KC_DEBUG("No camera position debug info file '%s' on server", locShared.GetString());
    return true;
  }
  // The local notes are set aside first: a shared copy that cannot be read
  // must not take their place.
  const KC_String locAside = locLocal + ".previous";
  const bool locHadLocal = KF_File::FileExists(locLocal);
  if (locHadLocal && !KF_File::Copy(locLocal, locAside))
  {
    KC_ERROR("Could not copy camera position debug info file '%s' to '%s'", locLocal.GetString(),
             locAside.GetString());
    return false;
  }
  if (!KF_File::Copy(locShared, locLocal))
  {
    KC_ERROR("Could not copy camera position debug info file '%s' to '%s'", locShared.GetString(),
             locLocal.GetString());
    KF_File::Delete(locAside);
    return false;
  }
  if (!locWorld->InitCamPosDebugInfo())
  {
    KC_ERROR("Could not read camera position debug info file '%s'; the map keeps its own", locShared.GetString());
    if (locHadLocal ? KF_File::Move(locAside, locLocal) : KF_File::Delete(locLocal))
      locWorld->InitCamPosDebugInfo();
    return false;
  }
  KF_File::Delete(locAside);
  KC_DEBUG("Successfully copied camera position debug info file '%s' to '%s'", locShared.GetString(),
           locLocal.GetString());
  return true;
}

bool ZavedFacade::SubmitCamPosDebugInfo()
{
  ZavedWorld* locWorld = GetOpenWorld();
  if (!locWorld)
  {
    KC_ERROR("Failed to submit camera position debug info: no map is open");
    return false;
  }
  const KC_String locMetaDir = locCheckedMetaDataDir(locWorld);
  if (locMetaDir.IsEmpty() || !locWorld->SaveCamPosDebugInfo())
    return false;
  const KC_String locSharedDir = JoinUploadPath(locUploadFolder(), locMetaDir);
  if (!locCreateFolder(locSharedDir))
  {
    KC_ERROR("Failed to create destination directory '%s' for camera position debug info", locSharedDir.GetString());
    return false;
  }
  const KC_String locShared = locSharedDir + "/" + locFileName;
  const KC_String locLocal = locMetaDir + "/" + locFileName;
  if (KF_File::FileExists(locShared))
  {
    const KC_String locBackupDir = locSharedDir + "/Backups";
    if (!locCreateFolder(locBackupDir))
    {
      KC_ERROR("Failed to create backup directory '%s' for camera position debug info", locBackupDir.GetString());
      return false;
    }
    const KC_String locBackup = GetCamPosBackupPath(locBackupDir, (int64_t)time(nullptr));
    if (!KF_File::Copy(locShared, locBackup))
    {
      KC_ERROR("Could not copy camera position debug info file '%s' to '%s'", locShared.GetString(),
               locBackup.GetString());
      return false;
    }
    KC_DEBUG("Successfully backed up camera position debug info file '%s' to '%s'", locShared.GetString(),
             locBackup.GetString());
  }
  if (!KF_File::Copy(locLocal, locShared))
  {
    KC_ERROR("Could not copy camera position debug info file '%s' to '%s'", locLocal.GetString(),
             locShared.GetString());
    return false;
  }
  KC_DEBUG("Successfully copied camera position debug info file '%s' to '%s'", locLocal.GetString(),
           locShared.GetString());
  return true;
}
