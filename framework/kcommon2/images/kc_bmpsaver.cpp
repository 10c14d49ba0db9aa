/*
 * Builds a 24-bit bitmap as one block of memory and, when a path is given, writes that block out
 * in one go. Save checks the depth, lets SaveToBuffer allocate and fill the block, and hands it to
 * a file output that it commits last. The constructor sets the header fields that stay fixed;
 * SaveToBuffer fills in size, width and height for each image. The error code is per thread and
 * shared by every saver on it; Save sets it, SaveToBuffer leaves it alone.
 */
#include "kc_bmpsaver.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_image.h"
#include "kc_imagestream.h"

#include <cstdint>
#include <cstring>
#include <new>

thread_local int KC_BMPSaver::ourLastError = KC_IMAGE_ERROR_NONE;

namespace
{
  const unsigned locHeadersSize = 54;
}

KC_BMPSaver::KC_BMPSaver()
{
  myFileHeader.myType = 0x4D42; // "BM"
  myFileHeader.mySize = 0;
  myFileHeader.myReserved1 = 0;
  myFileHeader.myReserved2 = 0;
  // The pixels follow the 14-byte file header and the 40-byte info header directly, hence 54.
  myFileHeader.myOffset = locHeadersSize;
  myInfoHeader.mySize = 40;
  myInfoHeader.myWidth = 0;
  myInfoHeader.myHeight = 0;
  myInfoHeader.myPlanes = 1;
  myInfoHeader.myBitCount = 24;
  myInfoHeader.myCompression = 0;
  // The format allows 0 here for uncompressed bitmaps.
  myInfoHeader.myImageSize = 0;
  myInfoHeader.myXPelsPerMeter = 0;
  myInfoHeader.myYPelsPerMeter = 0;
  myInfoHeader.myColorsUsed = 0;
  myInfoHeader.myColorsImportant = 0;
}

const char* const* KC_BMPSaver::GetExtensions(int* aCount)
{
  static const char* const locExtensions[] = {"BMP"};
  if (aCount)
    *aCount = 1;
  return locExtensions;
}

unsigned KC_BMPSaver::GetRowSize(unsigned aWidth)
{
  // A width of 5 gives 15 bytes, 15 + 3 = 18, and clearing the low two bits leaves 16.
  return (aWidth * 3 + 3) & ~3u;
}

unsigned KC_BMPSaver::GetFileSize(unsigned aWidth, unsigned aHeight)
{
  // This is 32-bit arithmetic, so the caller keeps the total below 4 GiB; SaveToBuffer does the
  // same sum in 64 bits to detect a larger one. 5 x 2 pixels give 16 * 2 + 54 = 86.
  return GetRowSize(aWidth) * aHeight + locHeadersSize;
}

bool KC_BMPSaver::SaveToBuffer(const KC_Image& anImage, unsigned char** aBuffer, unsigned* aSize)
{
  if (!aBuffer || anImage.GetBitDepth() != 24)
    return false;
  KC_ASSERT(anImage.GetData() != NULL);
  if (!anImage.GetData())
    return false;
  const unsigned locWidth = anImage.GetWidth(), locHeight = anImage.GetHeight();
  // Images are limited to 0x4000000 pixels, so the size fits 32 bits.
  const uint64_t locFileSize = (uint64_t)GetRowSize(locWidth) * locHeight + locHeadersSize;
  if (locFileSize > 0xFFFFFFFFu || locWidth > 0x7FFFFFFF || locHeight > 0x7FFFFFFF)
    return false;
  myFileHeader.mySize = (unsigned)locFileSize;
  myInfoHeader.myWidth = (int)locWidth;
  // A positive height marks the rows as stored bottom-up.
  myInfoHeader.myHeight = (int)locHeight;
  unsigned char* locBuffer = new (std::nothrow) unsigned char[(size_t)locFileSize];
  if (!locBuffer)
    return false;
  *aBuffer = locBuffer;
  unsigned char* locDest = locBuffer;
  // The fields are written one by one because the compiler may pad the structs: the file needs 14
  // bytes, while FileHeader usually takes 16 in memory.
  KC_ImageWriteU16(locDest, myFileHeader.myType);
  KC_ImageWriteU32(locDest + 2, myFileHeader.mySize);
  KC_ImageWriteU16(locDest + 6, myFileHeader.myReserved1);
  KC_ImageWriteU16(locDest + 8, myFileHeader.myReserved2);
  KC_ImageWriteU32(locDest + 10, myFileHeader.myOffset);
  locDest += 14;
  KC_ImageWriteU32(locDest, myInfoHeader.mySize);
  KC_ImageWriteU32(locDest + 4, (unsigned)myInfoHeader.myWidth);
  KC_ImageWriteU32(locDest + 8, (unsigned)myInfoHeader.myHeight);
  KC_ImageWriteU16(locDest + 12, myInfoHeader.myPlanes);
  KC_ImageWriteU16(locDest + 14, myInfoHeader.myBitCount);
  KC_ImageWriteU32(locDest + 16, myInfoHeader.myCompression);
  KC_ImageWriteU32(locDest + 20, myInfoHeader.myImageSize);
  KC_ImageWriteU32(locDest + 24, (unsigned)myInfoHeader.myXPelsPerMeter);
  KC_ImageWriteU32(locDest + 28, (unsigned)myInfoHeader.myYPelsPerMeter);
  KC_ImageWriteU32(locDest + 32, myInfoHeader.myColorsUsed);
  KC_ImageWriteU32(locDest + 36, myInfoHeader.myColorsImportant);
  locDest += 40;
  KC_ASSERT(locDest - *aBuffer == myFileHeader.myOffset);
  const unsigned locRowBytes = locWidth * 3;
  // Between 0 and 3 bytes; they are zeroed below so that no uninitialised heap memory reaches the
  // file.
  const unsigned locPadding = GetRowSize(locWidth) - locRowBytes;
  for (unsigned y = 0; y < locHeight; ++y)
  {
    memcpy(locDest, anImage.GetData() + (size_t)y * locRowBytes, locRowBytes);
    locDest += locRowBytes;
    memset(locDest, 0, locPadding);
    locDest += locPadding;
  }
  if (aSize)
    *aSize = (unsigned)locFileSize;
  return true;
}

bool KC_BMPSaver::Save(const char* aPath, const KC_Image& anImage, const char**)
{
  if (anImage.GetBitDepth() != 24)
  {
    ourLastError = KC_IMAGE_ERROR_UNSUPPORTED;
    return false;
  }
  unsigned char* locBuffer = nullptr;
  unsigned locSize = 0;
  if (!SaveToBuffer(anImage, &locBuffer, &locSize))
  {
    // The depth was checked above, so what remains is missing pixel data, an oversized file or a
    // failed allocation.
    ourLastError = KC_IMAGE_ERROR_INTERNAL;
    return false;
  }
  KC_ImageFileOutput locOutput;
  const bool locOk = locOutput.Open(aPath) && locOutput.Write(locBuffer, locSize) && locOutput.Commit();
  delete[] locBuffer;
  ourLastError = locOk ? KC_IMAGE_ERROR_NONE : KC_IMAGE_ERROR_FILE;
  return locOk;
}
