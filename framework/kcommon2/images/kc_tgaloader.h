// Reads Truevision TGA files: colour-mapped (as their raw 8-bit indices),
// true-colour and grey, uncompressed or run-length encoded, in either row
// order and either column order, whole or as a rectangle of the picture.
#pragma once

#include "kc_iimageloader.h"

class KC_ImageStream;

class KC_TGALoader : public KC_IImageLoader
{
public:
  const char* const* GetExtensions(int* aCount) override;
  // Depth and size wishes are ignored; the rectangle, when all four values
  // are >= 0, is given in top-down, left-to-right picture coordinates.
  KC_Image* Load(const char* aPath, int aBitDepth, int aWidth, int aHeight, int anX0, int anY0, int anX1,
                 int anY1) override;
  int GetLastError() override { return ourLastError; }

  // Decodes a TGA file from aStream and sets the last error.
  static KC_Image* Decode(KC_ImageStream& aStream, int anX0 = -1, int anY0 = -1, int anX1 = -1, int anY1 = -1);
  static int GetLastErrorCode() { return ourLastError; }

private:
  static thread_local int ourLastError;
};
