// Writes uncompressed TGA files (type 3 for 8-bit images, type 2 otherwise,
// bottom-up rows, no alpha bits declared), and the byte-map preview the map
// tools write.
#pragma once

#include "kc_iimagesaver.h"

class KC_ImageOutput;

class KC_TGASaver : public KC_IImageSaver
{
public:
  const char* const* GetExtensions(int* aCount) override;
  // Options are ignored. The image is not changed.
  bool Save(const char* aPath, const KC_Image& anImage, const char** someOptions) override;
  int GetLastError() override { return ourLastError; }

  // Writes the file bytes of anImage; false for an unsupported depth or size.
  static bool Encode(KC_ImageOutput& anOutput, const KC_Image& anImage);
  // Writes a TGA file from a buffer that is already bottom-up and in
  // blue-green-red(-alpha) order.
  static bool WriteFile(const char* aPath, int aBitDepth, int aWidth, int aHeight, const void* anImageData);
  // Writes a byte map as a 24-bit picture, first map row at the top: 1 is
  // green, 2 black, every other value red.
  static bool SaveByteMap(const char* aPath, int aWidth, int aHeight, const unsigned char* someBytes);
  static int GetLastErrorCode() { return ourLastError; }

private:
  static thread_local int ourLastError;
};
