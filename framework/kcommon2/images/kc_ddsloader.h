// Reads DDS textures: the first level of DXT1, DXT3 and DXT5 files, and the
// uncompressed layouts the DDS writer produces (A8, L8, X1R5G5B5, A1R5G5B5,
// R8G8B8, X8R8G8B8, A8R8G8B8) into images of their natural depth.
#pragma once

#include "kc_iimageloader.h"

class KC_ImageStream;

class KC_DDSLoader : public KC_IImageLoader
{
public:
  const char* const* GetExtensions(int* aCount) override;
  // Only the path is used. DXT files give 32-bit images.
  KC_Image* Load(const char* aPath, int aBitDepth, int aWidth, int aHeight, int anX0, int anY0, int anX1,
                 int anY1) override;
  int GetLastError() override { return ourLastError; }

  static KC_Image* Decode(KC_ImageStream& aStream);
  static int GetLastErrorCode() { return ourLastError; }

private:
  static thread_local int ourLastError;
};
