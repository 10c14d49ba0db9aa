// Reads the merged picture of layered-image (PSD) files: RGB with 8-bit
// channels, three or four channels, stored raw or PackBits-packed. Layers,
// resources and colour-mode data are skipped.
#pragma once

#include "kc_iimageloader.h"

class KC_ImageStream;

class KC_PSDLoader : public KC_IImageLoader
{
public:
  const char* const* GetExtensions(int* aCount) override;
  // Only the path is used; three channels give a 24-bit image, four a 32-bit one.
  KC_Image* Load(const char* aPath, int aBitDepth, int aWidth, int aHeight, int anX0, int anY0, int anX1,
                 int anY1) override;
  int GetLastError() override { return ourLastError; }

  static KC_Image* Decode(KC_ImageStream& aStream);
  static int GetLastErrorCode() { return ourLastError; }

private:
  static thread_local int ourLastError;
};
