// Reads headerless pixel files: RAW files hold an image buffer of a depth and
// size the caller names, R32 files one 32-bit value per pixel (height maps of
// floats), loaded without any conversion.
#pragma once

#include "kc_iimageloader.h"

class KC_ImageStream;

class KC_RAWLoader : public KC_IImageLoader
{
public:
  const char* const* GetExtensions(int* aCount) override;
  // Depth, width and height are required; the rectangle is ignored.
  KC_Image* Load(const char* aPath, int aBitDepth, int aWidth, int aHeight, int anX0, int anY0, int anX1,
                 int anY1) override;
  int GetLastError() override { return ourLastError; }

  // Reads the pixels from aStream; a file shorter than the image is rejected.
  static KC_Image* Decode(KC_ImageStream& aStream, int aBitDepth, int aWidth, int aHeight, int& anError);
  static int GetLastErrorCode() { return ourLastError; }

private:
  static thread_local int ourLastError;
};
