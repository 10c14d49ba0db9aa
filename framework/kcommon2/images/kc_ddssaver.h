// Writes DDS textures in-process: DXT1, DXT3 and DXT5 through the block
// encoder, or the uncompressed layouts A8, X1R5G5B5, A1R5G5B5, R8G8B8 and
// A8R8G8B8, chosen by an option text or by the image's depth.
#pragma once

#include "kc_iimagesaver.h"

#include <cstddef>

class KC_ImageOutput;

class KC_DDSSaver : public KC_IImageSaver
{
public:
  // The layouts an option text can ask for.
  enum Layout
  {
    LAYOUT_DXT1 = 0,        // "dxt1c", "dxt1": opaque
    LAYOUT_DXT3 = 1,        // "dxt3"
    LAYOUT_DXT5 = 2,        // "dxt5"
    LAYOUT_DXT1_ALPHA = 3,  // "dxt1a": alpha below 128 becomes transparent
    LAYOUT_A8 = 4,          // "a8": the grey value as alpha
    LAYOUT_X1R5G5B5 = 5,    // "u555"
    LAYOUT_A1R5G5B5 = 6,    // "u1555"
    LAYOUT_R8G8B8 = 7,      // "u888"
    LAYOUT_A8R8G8B8 = 8     // "u8888"
  };

  const char* const* GetExtensions(int* aCount) override;
  // someOptions points to an option text such as "-32 dxt5"; without one the
  // layout follows the depth: 8 "-a8", 16 "-u555", 24 "-24 dxt1c", 32 "-32 dxt5".
  bool Save(const char* aPath, const KC_Image& anImage, const char** someOptions) override;
  int GetLastError() override { return ourLastError; }

  // Loads an image file through the image factory and writes it as a DDS
  // file with the options (NULL for "-dxt3"). The destination folder is created.
  static bool Convert(const char* aSourcePath, const char* aDestinationPath, const char** someOptions);

  // Compresses a 32-bit image whose sides are multiples of 4 into the blocks
  // of format 0 (DXT1), 1 (DXT3) or 2 (DXT5); anOutput holds
  // GetCompressedSize bytes.
  static bool CompressDXT(const KC_Image& anImage, unsigned char* anOutput, int aFormat);
  static size_t GetCompressedSize(unsigned aWidth, unsigned aHeight, int aFormat);
  // Fills a 128-byte DDS header for such a block buffer; returns 128.
  static int WriteHeader(unsigned char* aHeader, unsigned aWidth, unsigned aHeight, int aFormat, bool anAlphaFlag);

  // The layout an option text selects; aDefault when it names none.
  static int ParseOptions(const char* someOptions, int aDefault);
  static int GetDefaultLayout(int aBitDepth);
  // Writes the whole file of anImage in aLayout.
  static bool Encode(KC_ImageOutput& anOutput, const KC_Image& anImage, int aLayout);
  static int GetLastErrorCode() { return ourLastError; }

private:
  static thread_local int ourLastError;
};
