/*
 * Saves an image's buffer as it stands, without recording its depth or size, which the reader must
 * therefore supply.
 */
#include "kc_rawsaver.h"

#include "kc_image.h"
#include "kc_imagestream.h"

thread_local int KC_RAWSaver::ourLastError = KC_IMAGE_ERROR_NONE;

const char* const* KC_RAWSaver::GetExtensions(int* aCount)
{
  static const char* const locExtensions[] = {"RAW"};
  if (aCount)
    *aCount = 1;
  return locExtensions;
}

bool KC_RAWSaver::Save(const char* aPath, const KC_Image& anImage, const char**)
{
  KC_ImageFileOutput locOutput;
  // Commit runs only after a complete write; otherwise the old file stays.
  const bool locOk = locOutput.Open(aPath) && locOutput.Write(anImage.GetData(), (size_t)anImage.GetDataSize()) &&
                     locOutput.Commit();
  ourLastError = locOk ? KC_IMAGE_ERROR_NONE : KC_IMAGE_ERROR_FILE;
  return locOk;
}
