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
#include "zavp_camposdebuginfohandler.h"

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
  return ZAVP_CamPosDebugInfoHandler::UploadWithBackup(locMetaDir + "/" + locFileName, locSharedDir, locFileName,
                                                       (int64_t)time(nullptr));
}
