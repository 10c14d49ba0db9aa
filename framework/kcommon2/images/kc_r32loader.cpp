/*
 * Loads an R32 file by handing the opened stream to the RAW decoder with a fixed depth of 32.
 */
#include "kc_r32loader.h"

#include "kc_imagestream.h"
#include "kc_rawloader.h"

thread_local int KC_R32Loader::ourLastError = KC_IMAGE_ERROR_NONE;

const char* const* KC_R32Loader::GetExtensions(int* aCount)
{
  static const char* const locExtensions[] = {"R32"};
  if (aCount)
    *aCount = 1;
  return locExtensions;
}

KC_Image* KC_R32Loader::Load(const char* aPath, int, int aWidth, int aHeight, int, int, int, int)
{
  if (aWidth < 0 || aHeight < 0)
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
  // The decoder reports through the reference, so the result lands in this loader's own error
  // code, including the reset on success.
  return KC_RAWLoader::Decode(locStream, 32, aWidth, aHeight, ourLastError);
}
