/*
 * Saves a 32-bit image's buffer unchanged as an R32 file and refuses other depths before a file is
 * opened.
 */
#include "kc_r32saver.h"

#include "kc_debug.h"
#include "kc_image.h"
#include "kc_imagestream.h"

thread_local int KC_R32Saver::ourLastError = KC_IMAGE_ERROR_NONE;

const char* const* KC_R32Saver::GetExtensions(int* aCount)
{
  static const char* const locExtensions[] = {"R32"};
  if (aCount)
    *aCount = 1;
  return locExtensions;
}

bool KC_R32Saver::Save(const char* aPath, const KC_Image& anImage, const char**)
{
  if (anImage.GetBitDepth() != 32)
  {
    KC_ERROR("An R32 file holds 32-bit values, not an image of %u bits: %s", anImage.GetBitDepth(), aPath ? aPath : "");
    ourLastError = KC_IMAGE_ERROR_UNSUPPORTED;
    return false;
  }
  KC_ImageFileOutput locOutput;
  // The chain stops at the first failure, so Commit is reached only after a complete write and an
  // existing file is otherwise left as it was.
  const bool locOk = locOutput.Open(aPath) && locOutput.Write(anImage.GetData(), (size_t)anImage.GetDataSize()) &&
                     locOutput.Commit();
  ourLastError = locOk ? KC_IMAGE_ERROR_NONE : KC_IMAGE_ERROR_FILE;
  return locOk;
}
