/*
 * Finds a preview by a name derived from its source, or makes one and stores it under that name.
 * GetThumbnail reads the source's time stamp and size, lets BuildThumbnailPath form the name, and
 * tries that file before the source itself. Both methods share ourFolder, which Init allocates and
 * Shutdown frees; without it previews are still made, but not cached.
 */
#include "kc_thumbnailcache.h"

#include "kc_debug.h"
#include "kc_image.h"
#include "kc_imagefactory.h"
#include "kc_stringutils.h"
#include "kc_systempaths.h"
#include "kf_file.h"

#include <cstring>
#include <new>
#include <string>

char* KC_ThumbnailCache::ourFolder = nullptr;

// May be called again, as it drops the old folder first. After a failure ourFolder is null, which
// turns caching off.
bool KC_ThumbnailCache::Init()
{
  Shutdown();
  KC_String locFolder;
  if (!KC_SystemPaths::GetCommonAppDataPath(locFolder, "KsvThumbs/") || locFolder.GetLength() >= PATH_SIZE)
    return false;
  ourFolder = new (std::nothrow) char[PATH_SIZE];
  if (!ourFolder)
    return false;
  KC_SFormat(ourFolder, PATH_SIZE, "%s", locFolder.GetString());
  return true;
}

void KC_ThumbnailCache::Shutdown()
{
  delete[] ourFolder;
  ourFolder = nullptr;
}

// The pointer is good until the next Init or Shutdown.
const char* KC_ThumbnailCache::GetFolder()
{
  return ourFolder;
}

bool KC_ThumbnailCache::BuildThumbnailPath(KC_String& anOut, const char* aSourcePath, uint32_t aTimeStamp,
                                           uint32_t aSize, int aWidth, int aHeight, int aBitDepth)
{
  // Cleared first, so a false return leaves an empty name.
  anOut = "";
  if (!ourFolder || !aSourcePath || strlen(aSourcePath) >= PATH_SIZE)
    return false;
  // Separators become one kind; doubled ones and colons become underscores.
  std::string locPath;
  for (const char* locChar = aSourcePath; *locChar; ++locChar)
  {
    // For example, "C:/tex//a.png" becomes "C_\tex_a.png" here and "C_/tex_a.png" once the
    // components are joined again.
    const char locC = *locChar == '/' ? '\\' : *locChar;
    if (locC == '\\' && !locPath.empty() && locPath.back() == '\\')
      locPath.back() = '_';
    else
      locPath += locC == ':' ? '_' : locC;
  }
  // The leading separators, so that an absolute source lands inside too.
  for (char& locC : locPath)
  {
    if (locC != '\\')
      break;
    locC = '_';
  }
  // No component may lead out of the cache folder or stay in place.
  std::string locSafe;
  size_t locStart = 0;
  while (locStart <= locPath.size())
  {
    size_t locEnd = locPath.find('\\', locStart);
    if (locEnd == std::string::npos)
      locEnd = locPath.size();
    std::string locPart = locPath.substr(locStart, locEnd - locStart);
    // Keeps the length, so "a/../b" becomes "a/__/b".
    if (locPart == "." || locPart == "..")
      locPart.assign(locPart.size(), '_');
    if (!locSafe.empty())
      locSafe += '/';
    locSafe += locPart;
    locStart = locEnd + 1;
  }
  // The longest tail, with ten digits per unsigned and eleven characters per signed value, takes
  // 68 characters.
  char locTail[96];
  KC_SFormat(locTail, sizeof(locTail), ".thumb.%u_%u_%dx%dx%d.tga", aTimeStamp, aSize, aWidth, aHeight, aBitDepth);
  const std::string locName = std::string(ourFolder) + locSafe + locTail;
  if (locName.size() >= PATH_SIZE)
    return false;
  anOut = locName.c_str();
  return true;
}

KC_Image* KC_ThumbnailCache::GetThumbnail(const char* aSourcePath, int aWidth, int aHeight, int aBitDepth)
{
  uint32_t locTimeStamp = 0, locSize = 0;
  if (!aSourcePath || !KF_File::GetFileInfo(aSourcePath, &locTimeStamp, &locSize) || locSize == 0)
    return nullptr;
  KC_String locThumbnail;
  const bool locCached =
    BuildThumbnailPath(locThumbnail, aSourcePath, locTimeStamp, locSize, aWidth, aHeight, aBitDepth);
  if (locCached && KF_File::FileExists(locThumbnail))
  {
    // A cached file that does not load is no error: the source is loaded instead and saved over
    // the same name.
    if (KC_Image* locImage = KC_Image::Load(locThumbnail))
      return locImage;
  }
  KC_Image* locImage = KC_Image::Load(aSourcePath, aBitDepth, aWidth, aHeight, false, false);
  if (locImage)
  {
    // A failed save only costs the next caller a load.
    if (locCached)
      locImage->Save(locThumbnail);
    return locImage;
  }
  // The factory's last error belongs to the load just above, so nothing that loads images may come
  // between them.
  if (KC_ImageFactory::GetInstance() && KC_ImageFactory::GetInstance()->GetLastError() == KC_IMAGE_ERROR_TOO_LARGE)
  {
    locImage = KC_Image::CreateImage(32, 128, 128);
    if (locImage)
      locImage->Fill(0);
    return locImage;
  }
  return nullptr;
}
