// Writes 24-bit Windows bitmap (BMP) files and file images in memory, for the
// places that embed a small picture in other files. Rows are copied as the
// image holds them: the first image row becomes the bottom row of the bitmap
// and bytes are not reordered, so callers flip and reorder first when needed.
#pragma once

#include "kc_iimagesaver.h"

class KC_BMPSaver : public KC_IImageSaver
{
public:
  KC_BMPSaver();

  const char* const* GetExtensions(int* aCount) override;
  // 24-bit images only; options are ignored.
  bool Save(const char* aPath, const KC_Image& anImage, const char** someOptions) override;
  int GetLastError() override { return ourLastError; }

  // The complete file in a new byte array owned by the caller (array delete).
  bool SaveToBuffer(const KC_Image& anImage, unsigned char** aBuffer, unsigned* aSize);

  // Width x 3 rounded up to a multiple of 4.
  static unsigned GetRowSize(unsigned aWidth);
  // Row size x height + 54.
  static unsigned GetFileSize(unsigned aWidth, unsigned aHeight);
  static int GetLastErrorCode() { return ourLastError; }

private:
  struct FileHeader
  {
    unsigned short myType;
    unsigned mySize;
    unsigned short myReserved1;
    unsigned short myReserved2;
    unsigned myOffset;
  };
  struct InfoHeader
  {
    unsigned mySize;
    int myWidth;
    int myHeight;
    unsigned short myPlanes;
    unsigned short myBitCount;
    unsigned myCompression;
    unsigned myImageSize;
    int myXPelsPerMeter;
    int myYPelsPerMeter;
    unsigned myColorsUsed;
    unsigned myColorsImportant;
  };

  FileHeader myFileHeader;
  InfoHeader myInfoHeader;
  static thread_local int ourLastError;
};
