/*
 * Builds folder paths by asking OS_GetFolder for a shell folder, then appending the
 * documents-folder name and the caller's sub-path. Init stores both names in buffers shared by the
 * whole program, and the path functions read them on each call, so Init belongs before the first
 * path request. Until then both names are empty and paths lead straight into the shell folder.
 */
#include "kc_systempaths.h"

#include "kc_assert.h"
#include "os_paths.h"

#include <cstring>
#include <string>

namespace
{
  char locAppName[KC_SystemPaths::APPNAMESIZE];
  char locDocumentsName[KC_SystemPaths::APPNAMESIZE];
  bool locDocumentsNameSet = false;

  bool locEndsWithSeparator(const std::string& aText)
  {
    return !aText.empty() && (aText.back() == '/' || aText.back() == '\\');
  }

  // With shell folder "/home/u/Documents", name "Game" and sub-path "a.txt" this gives
  // "/home/u/Documents/Game/a.txt". anOut is assigned only at the end, so a false return leaves
  // its old text.
  bool locBuild(OS_Folder aFolder, KC_String& anOut, const char* aSubPath)
  {
    std::string locPath;
    if (!OS_GetFolder(aFolder, locPath))
      return false;
    const char* locName = KC_SystemPaths::GetDocumentsFolderName();
    if (locName[0])
    {
      if (!locEndsWithSeparator(locPath))
        locPath += '/';
      locPath += locName;
    }
    // A null sub-path adds nothing, while an empty one still leaves a trailing separator.
    if (aSubPath)
    {
      if (!locEndsWithSeparator(locPath))
        locPath += '/';
      locPath += aSubPath;
    }
    anOut = locPath.c_str();
    return true;
  }
}

void KC_SystemPaths::Init(const char* anAppName, const char* aDocumentsPathName)
{
  if (!anAppName)
    anAppName = "";
  KC_ASSERT(strlen(anAppName) < APPNAMESIZE);
  snprintf(locAppName, sizeof(locAppName), "%s", anAppName);
  // Relies on locAppName being filled above, since a null name falls back to it.
  if (!aDocumentsPathName)
    aDocumentsPathName = locAppName;
  KC_ASSERT(strlen(aDocumentsPathName) < APPNAMESIZE);
  snprintf(locDocumentsName, sizeof(locDocumentsName), "%s", aDocumentsPathName);
  locDocumentsNameSet = true;
}

const char* KC_SystemPaths::GetAppName()
{
  return locAppName;
}

const char* KC_SystemPaths::GetDocumentsFolderName()
{
  return locDocumentsNameSet ? locDocumentsName : locAppName;
}

bool KC_SystemPaths::GetUserDocumentsPath(KC_String& anOut, const char* aSubPath)
{
  return locBuild(OS_FOLDER_USER_DOCUMENTS, anOut, aSubPath);
}

bool KC_SystemPaths::GetCommonDocumentsPath(KC_String& anOut, const char* aSubPath)
{
  return locBuild(OS_FOLDER_COMMON_DOCUMENTS, anOut, aSubPath);
}

bool KC_SystemPaths::GetLocalAppDataPath(KC_String& anOut, const char* aSubPath)
{
  return locBuild(OS_FOLDER_LOCAL_APP_DATA, anOut, aSubPath);
}

bool KC_SystemPaths::GetCommonAppDataPath(KC_String& anOut, const char* aSubPath)
{
  return locBuild(OS_FOLDER_COMMON_APP_DATA, anOut, aSubPath);
}

KC_StaticString<260> KC_SystemPaths::GetUserDocumentsPath(const char* aSubPath)
{
  KC_StaticString<260> locResult;
  std::string locPath;
  if (!OS_GetFolder(OS_FOLDER_USER_DOCUMENTS, locPath))
    return locResult;
  const char* locName = GetDocumentsFolderName();
  if (locName[0])
  {
    if (!locEndsWithSeparator(locPath))
      locPath += '/';
    locPath += locName;
  }
  // Unlike locBuild, the separator is added without a test, so a null sub-path gives a path ending
  // in "/".
  locPath += '/';
  locPath += aSubPath ? aSubPath : "";
  // Cut without the static string's overflow assertion: a long path here is
  // not a programming error.
  if (locPath.size() > 259)
    locPath.resize(259);
  locResult = locPath.c_str();
  return locResult;
}
