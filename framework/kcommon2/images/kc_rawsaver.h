// Writes headerless pixel files: the image buffer exactly as the image holds
// it, in its own depth.
#pragma once

#include "kc_iimagesaver.h"

class KC_RAWSaver : public KC_IImageSaver
{
public:
  const char* const* GetExtensions(int* aCount) override;
  // Options are ignored.
  bool Save(const char* aPath, const KC_Image& anImage, const char** someOptions) override;
  int GetLastError() override { return ourLastError; }
  static int GetLastErrorCode() { return ourLastError; }

private:
  static thread_local int ourLastError;
};
