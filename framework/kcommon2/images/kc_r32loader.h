// Reads R32 files: headerless 32-bit values, one per pixel (float heights),
// into a 32-bit image without conversion. The caller names the size.
#pragma once

#include "kc_iimageloader.h"

class KC_R32Loader : public KC_IImageLoader
{
public:
  const char* const* GetExtensions(int* aCount) override;
  // Width and height are required; the depth is always 32.
  KC_Image* Load(const char* aPath, int aBitDepth, int aWidth, int aHeight, int anX0, int anY0, int anX1,
                 int anY1) override;
  int GetLastError() override { return ourLastError; }
  static int GetLastErrorCode() { return ourLastError; }

private:
  static thread_local int ourLastError;
};
