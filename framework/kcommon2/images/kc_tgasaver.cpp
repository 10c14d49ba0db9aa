/*
 * Builds an 18-byte header followed by raw pixel rows and sends both to a KC_ImageOutput. Encode
 * takes an image and reverses its row order and the bytes of its pixels, while WriteFile passes on
 * a buffer already laid out for the file. Save and WriteFile share WriteToPath, which commits the
 * output file only after the writer has succeeded; SaveByteMap paints a temporary image and hands
 * it to Save. Save, WriteFile and SaveByteMap leave their outcome in ourLastError, which each
 * thread has for itself, but Encode does not touch it.
 */
#include "kc_tgasaver.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_image.h"
#include "kc_imagestream.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

thread_local int KC_TGASaver::ourLastError = KC_IMAGE_ERROR_NONE;

namespace
{
  void FillHeader(unsigned char* aHeader, int aBitDepth, unsigned aWidth, unsigned aHeight)
  {
    // The bytes left at zero matter too: a zero descriptor in byte 17 puts the origin at the lower
    // left, which is why rows must follow bottom-up.
    memset(aHeader, 0, 18);
    aHeader[2] = aBitDepth == 8 ? 3 : 2;
    KC_ImageWriteU16(aHeader + 12, aWidth);
    KC_ImageWriteU16(aHeader + 14, aHeight);
    aHeader[16] = (unsigned char)aBitDepth;
  }

  // Has to pass before FillHeader, because the header holds width and height in 16 bits each. A
  // width or height of zero is accepted.
  bool IsWritable(int aBitDepth, unsigned aWidth, unsigned aHeight)
  {
    return (aBitDepth == 8 || aBitDepth == 16 || aBitDepth == 24 || aBitDepth == 32) && aWidth <= 0xFFFF &&
           aHeight <= 0xFFFF;
  }

  // The pixels of one row with each pixel's bytes in the reverse order.
  void ReverseChannels(unsigned char* aTarget, const unsigned char* aSource, size_t aRowBytes, int aBytes)
  {
    // aRowBytes must be a multiple of aBytes, and the two buffers must not overlap.
    switch (aBytes)
    {
    case 1:
      memcpy(aTarget, aSource, aRowBytes);
      break;
    case 4:
      for (size_t i = 0; i < aRowBytes; i += 4)
      {
        uint32_t locWord;
        // Going through memcpy lets the row start at any address, aligned or not.
        memcpy(&locWord, aSource + i, 4);
        // Reverses the four bytes in memory, so A,R,G,B comes out as B,G,R,A.
        locWord = __builtin_bswap32(locWord);
        memcpy(aTarget + i, &locWord, 4);
      }
      break;
    default:
      for (size_t i = 0; i < aRowBytes; i += (size_t)aBytes)
        for (int k = 0; k < aBytes; ++k)
          aTarget[i + k] = aSource[i + aBytes - 1 - k];
      break;
    }
  }

  // The writer is a plain function pointer, so callers pass lambdas that capture nothing and send
  // their data through aContext. It is used only during the call, so a local variable will do.
  bool WriteToPath(const char* aPath, bool (*aWriter)(KC_ImageOutput&, const void*), const void* aContext)
  {
    KC_ImageFileOutput locOutput;
    if (!locOutput.Open(aPath))
      return false;
    if (!aWriter(locOutput, aContext))
      return false;
    return locOutput.Commit();
  }
}

const char* const* KC_TGASaver::GetExtensions(int* aCount)
{
  static const char* const locExtensions[] = {"TGA"};
  if (aCount)
    *aCount = 1;
  return locExtensions;
}

bool KC_TGASaver::Encode(KC_ImageOutput& anOutput, const KC_Image& anImage)
{
  const int locDepth = (int)anImage.GetBitDepth();
  if (!IsWritable(locDepth, anImage.GetWidth(), anImage.GetHeight()))
    return false;
  KC_ASSERT(anImage.GetData() != NULL);
  if (!anImage.GetData())
    return false;
  unsigned char locHeader[18];
  FillHeader(locHeader, locDepth, anImage.GetWidth(), anImage.GetHeight());
  if (!anOutput.Write(locHeader, sizeof(locHeader)))
    return false;
  // Bottom-up rows in blue-green-red(-alpha) order; the image keeps its own.
  // The rows go out in pieces of many rows (a small image in one write).
  const int locBytes = anImage.GetChannels();
  const size_t locRowBytes = (size_t)anImage.GetWidth() * locBytes;
  const unsigned locHeight = anImage.GetHeight();
  // An empty picture is complete with its header alone. Leaving here also keeps the division by
  // locRowBytes below from dividing by zero.
  if (locRowBytes == 0 || locHeight == 0)
    return true;
  // A piece holds as many whole rows as fit in 256 KiB, but at least one and no more than the
  // image has. A 4096 pixel wide 32-bit image has rows of 16384 bytes, so 16 rows go into a piece.
  const size_t locRowsPerPiece = std::min<size_t>(locHeight, std::max<size_t>(1, (256u << 10) / locRowBytes));
  std::unique_ptr<unsigned char[]> locPiece(new (std::nothrow) unsigned char[locRowsPerPiece * locRowBytes]);
  if (!locPiece)
    return false;
  size_t locFill = 0;
  // The test comes before the decrement, so the unsigned y runs from locHeight - 1 down to 0 and
  // the loop ends without using a wrapped value.
  for (unsigned y = locHeight; y-- > 0;)
  {
    const unsigned char* locSource = anImage.GetData() + (size_t)y * locRowBytes;
    unsigned char* locTarget = locPiece.get() + locFill;
    ReverseChannels(locTarget, locSource, locRowBytes, locBytes);
    locFill += locRowBytes;
    // Writes when the piece is full or the last row, y == 0, is in it. With 16 rows a piece, a
    // 20-row image goes out as 16 rows and then 4.
    if ((locFill == locRowsPerPiece * locRowBytes || y == 0) && !anOutput.Write(locPiece.get(), locFill))
      return false;
    if (locFill == locRowsPerPiece * locRowBytes)
      locFill = 0;
  }
  return true;
}

bool KC_TGASaver::Save(const char* aPath, const KC_Image& anImage, const char**)
{
  // Encode makes the same test, but checking here first lets the caller tell an unsupported image
  // from a failure while writing.
  if (!IsWritable((int)anImage.GetBitDepth(), anImage.GetWidth(), anImage.GetHeight()))
  {
    KC_ERROR("A TGA file cannot hold a %ux%u image of %u bits: %s", anImage.GetWidth(), anImage.GetHeight(),
             anImage.GetBitDepth(), aPath ? aPath : "");
    ourLastError = KC_IMAGE_ERROR_UNSUPPORTED;
    return false;
  }
  const bool locOk = WriteToPath(
    aPath, [](KC_ImageOutput& anOutput, const void* aContext) {
      return KC_TGASaver::Encode(anOutput, *static_cast<const KC_Image*>(aContext));
    },
    &anImage);
  ourLastError = locOk ? KC_IMAGE_ERROR_NONE : KC_IMAGE_ERROR_FILE;
  return locOk;
}

bool KC_TGASaver::WriteFile(const char* aPath, int aBitDepth, int aWidth, int aHeight, const void* anImageData)
{
  KC_ASSERT(anImageData != NULL);
  // The signs are tested before the casts, since -1 would turn into a huge unsigned value.
  if (!anImageData || aWidth < 0 || aHeight < 0 || !IsWritable(aBitDepth, (unsigned)aWidth, (unsigned)aHeight))
  {
    ourLastError = KC_IMAGE_ERROR_UNSUPPORTED;
    return false;
  }
  struct Context
  {
    int myDepth;
    unsigned myWidth;
    unsigned myHeight;
    const void* myData;
  } locContext = {aBitDepth, (unsigned)aWidth, (unsigned)aHeight, anImageData};
  const bool locOk = WriteToPath(
    aPath, [](KC_ImageOutput& anOutput, const void* aContext) {
      const Context& locC = *static_cast<const Context*>(aContext);
      unsigned char locHeader[18];
      FillHeader(locHeader, locC.myDepth, locC.myWidth, locC.myHeight);
      // The size_t cast makes the product 64 bits wide where size_t is, as 65535 x 65535 x 4 does
      // not fit in 32 bits.
      return anOutput.Write(locHeader, sizeof(locHeader)) &&
             anOutput.Write(locC.myData, (size_t)locC.myWidth * locC.myHeight * (locC.myDepth / 8));
    },
    &locContext);
  ourLastError = locOk ? KC_IMAGE_ERROR_NONE : KC_IMAGE_ERROR_FILE;
  return locOk;
}

bool KC_TGASaver::SaveByteMap(const char* aPath, int aWidth, int aHeight, const unsigned char* someBytes)
{
  if (!someBytes || aWidth < 0 || aHeight < 0)
  {
    ourLastError = KC_IMAGE_ERROR_ARGUMENTS;
    return false;
  }
  KC_Image* locImage = KC_Image::CreateImage(24, (unsigned)aWidth, (unsigned)aHeight);
  if (!locImage)
  {
    ourLastError = KC_IMAGE_ERROR_MEMORY;
    return false;
  }
  unsigned char* locPixel = locImage->GetData();
  const size_t locCount = (size_t)aWidth * aHeight;
  // Fills the image from its top row in red-green-blue order; Encode later reverses both for the
  // file.
  for (size_t i = 0; i < locCount; ++i, locPixel += 3)
  {
    static const unsigned char locGreen[3] = {0, 255, 0};
    static const unsigned char locBlack[3] = {0, 0, 0};
    static const unsigned char locRed[3] = {255, 0, 0};
    memcpy(locPixel, someBytes[i] == 1 ? locGreen : someBytes[i] == 2 ? locBlack : locRed, 3);
  }
  KC_TGASaver locSaver;
  // Save sets ourLastError, also for a map whose sides exceed the header's 16 bits.
  const bool locOk = locSaver.Save(aPath, *locImage, nullptr);
  delete locImage;
  return locOk;
}
