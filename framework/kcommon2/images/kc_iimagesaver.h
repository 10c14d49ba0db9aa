// The interface every image file writer implements. The factory picks a
// writer by the file's extension and converts the image first when the caller
// asks for another depth or size.
#pragma once

#include "kc_iimageloader.h"

class KC_IImageSaver
{
public:
  virtual ~KC_IImageSaver() {}
  // The extensions served, without the dot; their count through aCount.
  virtual const char* const* GetExtensions(int* aCount) = 0;
  // someOptions, when not NULL, points to a text of format-specific options.
  virtual bool Save(const char* aPath, const KC_Image& anImage, const char** someOptions) = 0;
  virtual int GetLastError() = 0;
};
