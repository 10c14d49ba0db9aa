// Small previews of image files, kept as TGA files in a folder of the shared
// application-data folder and named after the source's path, time stamp and
// size and the preview's size, so that texture browsers do not load large
// images twice. A changed source gets a new name; old previews stay.
#pragma once

#include "kc_string.h"

#include <cstdint>

class KC_Image;

class KC_ThumbnailCache
{
public:
  enum { PATH_SIZE = 1024 };

  // Finds the cache folder ("KsvThumbs" in the shared application-data
  // folder); the folder itself is made by the first preview saved.
  static bool Init();
  static void Shutdown();
  // The cache folder with a trailing separator, or NULL before Init.
  static const char* GetFolder();

  // A preview of aSourcePath at the size and depth asked for (-1: the
  // source's own), from the cache or made and cached now; the caller owns it.
  // NULL when the source is missing, empty or cannot be loaded; a source
  // beyond the pixel limit gives a transparent black 128 x 128 32-bit image.
  // A preview made while a KC_ImageSaveBatch is open on the thread is in the
  // cache once the batch ends.
  static KC_Image* GetThumbnail(const char* aSourcePath, int aWidth, int aHeight, int aBitDepth);

  // The preview's file name: the cache folder, then the source path with
  // separators kept (so previews mirror the source folders), with colons,
  // doubled and leading separators and the components "." and ".." made
  // into underscores, then ".thumb.<time>_<size>_<w>x<h>x<depth>.tga".
  // False when there is no cache folder or the name would not fit PATH_SIZE.
  static bool BuildThumbnailPath(KC_String& anOut, const char* aSourcePath, uint32_t aTimeStamp, uint32_t aSize,
                                 int aWidth, int aHeight, int aBitDepth);

private:
  static char* ourFolder;
};
