/*
 * Fills a newly created image straight from a headerless stream, with the depth and size taken
 * from the caller. Load opens the file and passes its own error code to Decode, which other
 * loaders can call with theirs.
 */
#include "kc_rawloader.h"

#include "kc_debug.h"
#include "kc_image.h"
#include "kc_imagestream.h"

#include <cstdint>

thread_local int KC_RAWLoader::ourLastError = KC_IMAGE_ERROR_NONE;

const char* const* KC_RAWLoader::GetExtensions(int* aCount)
{
  static const char* const locExtensions[] = {"RAW"};
  if (aCount)
    *aCount = 1;
  return locExtensions;
}

// Reading starts at the stream's current position, so the stream must be handed over at its
// beginning.
KC_Image* KC_RAWLoader::Decode(KC_ImageStream& aStream, int aBitDepth, int aWidth, int aHeight, int& anError)
{
  if (aBitDepth < 0 || aWidth < 0 || aHeight < 0)
  {
    anError = KC_IMAGE_ERROR_ARGUMENTS;
    return nullptr;
  }
  if ((uint64_t)aWidth * (uint64_t)aHeight > KC_Image::MAX_PIXELS)
  {
    anError = KC_IMAGE_ERROR_TOO_LARGE;
    return nullptr;
  }
  KC_Image* locImage = KC_Image::CreateImage(aBitDepth, (unsigned)aWidth, (unsigned)aHeight);
  if (!locImage)
  {
    anError = KC_IMAGE_ERROR_INTERNAL;
    return nullptr;
  }
  const unsigned locBytes = (unsigned)locImage->GetDataSize();
  // Only a file that is too short is refused; extra bytes at its end are ignored. An image without
  // data skips the read.
  if (aStream.GetSize() < locBytes || (locBytes && !aStream.Read(locImage->GetData(), locBytes)))
  {
    KC_ERROR("The headerless image file holds %u bytes, a %dx%d image of %d bits needs %u", aStream.GetSize(), aWidth,
             aHeight, aBitDepth, locBytes);
    delete locImage;
    anError = KC_IMAGE_ERROR_CORRUPT;
    return nullptr;
  }
  anError = KC_IMAGE_ERROR_NONE;
  return locImage;
}

KC_Image* KC_RAWLoader::Load(const char* aPath, int aBitDepth, int aWidth, int aHeight, int, int, int, int)
{
  // Checked again before opening, so bad arguments are not reported as a file error.
  if (aBitDepth < 0 || aWidth < 0 || aHeight < 0)
  {
    ourLastError = KC_IMAGE_ERROR_ARGUMENTS;
    return nullptr;
  }
  KC_ImageFileStream locStream;
  if (!locStream.Open(aPath, true))
  {
    ourLastError = KC_IMAGE_ERROR_FILE;
    return nullptr;
  }
  return Decode(locStream, aBitDepth, aWidth, aHeight, ourLastError);
}
