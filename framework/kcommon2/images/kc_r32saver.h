// Writes R32 files: the buffer of a 32-bit image (one 32-bit value per pixel,
// in practice a float height) without a header, as the R32 reader takes it.
#pragma once

#include "kc_iimagesaver.h"

class KC_R32Saver : public KC_IImageSaver
{
public:
  const char* const* GetExtensions(int* aCount) override;
  // 32-bit images only (error 3 otherwise); options are ignored.
  bool Save(const char* aPath, const KC_Image& anImage, const char** someOptions) override;
  int GetLastError() override { return ourLastError; }
  static int GetLastErrorCode() { return ourLastError; }

private:
  static thread_local int ourLastError;
};
