/*
 * Turns the first level of a DDS stream into a new image that the caller owns. Load opens the file
 * and passes it to Decode, which checks the 128-byte header, settles on either a block format or a
 * plain layout, and compares the announced size with the stream before it allocates anything.
 * ReadBlocks or ReadPlainRows then reads on from where the header ended. Each outcome is recorded
 * in an error code kept per thread, which a success resets.
 */
#include "kc_ddsloader.h"

#include "kc_debug.h"
#include "kc_dxtcodec.h"
#include "kc_image.h"
#include "kc_imagestream.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

thread_local int KC_DDSLoader::ourLastError = KC_IMAGE_ERROR_NONE;

namespace
{
  // The 4-byte magic plus the 124-byte header structure.
  const unsigned locHeaderSize = 128;
  // Caps, height, width and pixel format, plus the linear size of packed files.
  const unsigned locRequiredFlags = 0x1007;
  const unsigned locLinearSizeFlag = 0x80000;
  const unsigned locTextureCaps = 0x1000;
  const unsigned locAlphaPixels = 0x1;
  const unsigned locAlphaOnly = 0x2;
  const unsigned locFourCC = 0x4;
  const unsigned locRgb = 0x40;
  const unsigned locLuminance = 0x20000;

  // Blocks are decoded a band of block rows at a time, so that the packed
  // bytes come into memory in pieces the decoder still finds in the cache.
  const unsigned locBandBytes = 1 << 18;

  enum Plain
  {
    PLAIN_NONE,
    PLAIN_A8,
    PLAIN_L8,
    PLAIN_X1R5G5B5,
    PLAIN_A1R5G5B5,
    PLAIN_R8G8B8,
    PLAIN_X8R8G8B8,
    PLAIN_A8R8G8B8
  };

  // Picks the layout from the header's flags, bit count and channel masks; a combination not
  // listed here, such as red and blue swapped, gives PLAIN_NONE. Alpha counts only when both its
  // flag and its mask are present: 32 bits with flags 0x41 and alpha mask 0xFF000000 is
  // PLAIN_A8R8G8B8, while the same masks with flags 0x40 are PLAIN_X8R8G8B8, which is loaded
  // opaque.
  Plain FindPlainLayout(unsigned aFlags, unsigned aBits, unsigned anR, unsigned aG, unsigned aB, unsigned anA)
  {
    if (aBits == 8 && (aFlags & locAlphaOnly) && !(aFlags & locRgb) && anA == 0xFF)
      return PLAIN_A8;
    if (aBits == 8 && (aFlags & locLuminance) && anR == 0xFF)
      return PLAIN_L8;
    if (!(aFlags & locRgb))
      return PLAIN_NONE;
    const bool locAlpha = (aFlags & locAlphaPixels) != 0;
    if (aBits == 16 && anR == 0x7C00 && aG == 0x3E0 && aB == 0x1F)
      return locAlpha && anA == 0x8000 ? PLAIN_A1R5G5B5 : PLAIN_X1R5G5B5;
    if (aBits == 24 && anR == 0xFF0000 && aG == 0xFF00 && aB == 0xFF)
      return PLAIN_R8G8B8;
    if (aBits == 32 && anR == 0xFF0000 && aG == 0xFF00 && aB == 0xFF)
      return locAlpha && anA == 0xFF000000u ? PLAIN_A8R8G8B8 : PLAIN_X8R8G8B8;
    return PLAIN_NONE;
  }

  // PLAIN_NONE would also come out as 32, so Decode rejects it before asking for a depth.
  int PlainDepth(Plain aLayout)
  {
    switch (aLayout)
    {
    case PLAIN_A8:
    case PLAIN_L8:
      return 8;
    case PLAIN_X1R5G5B5:
    case PLAIN_A1R5G5B5:
      return 16;
    case PLAIN_R8G8B8:
      return 24;
    default:
      return 32;
    }
  }

  // File pixels are little-endian words; the image wants its own order.
  void ConvertPlainRow(Plain aLayout, const unsigned char* aSource, unsigned char* aTarget, unsigned aWidth)
  {
    switch (aLayout)
    {
    case PLAIN_A8:
    case PLAIN_L8:
      memcpy(aTarget, aSource, aWidth);
      break;
    case PLAIN_X1R5G5B5:
    case PLAIN_A1R5G5B5:
      for (unsigned x = 0; x < aWidth; ++x, aSource += 2, aTarget += 2)
      {
        // The image keeps the high byte first. A pure red X1R5G5B5 pixel 0x7C00 lies in the file
        // as 00 7C and becomes FC 00: the unused top bit is set, so the pixel reads as opaque.
        // A1R5G5B5 keeps its own top bit.
        aTarget[0] = aLayout == PLAIN_X1R5G5B5 ? (unsigned char)(aSource[1] | 0x80) : aSource[1];
        aTarget[1] = aSource[0];
      }
      break;
    case PLAIN_R8G8B8:
      for (unsigned x = 0; x < aWidth; ++x, aSource += 3, aTarget += 3)
      {
        aTarget[0] = aSource[2];
        aTarget[1] = aSource[1];
        aTarget[2] = aSource[0];
      }
      break;
    default:
      for (unsigned x = 0; x < aWidth; ++x, aSource += 4, aTarget += 4)
      {
        // The image order is alpha, red, green, blue, the reverse of the file's bytes.
        aTarget[0] = aLayout == PLAIN_X8R8G8B8 ? 255 : aSource[3];
        aTarget[1] = aSource[2];
        aTarget[2] = aSource[1];
        aTarget[3] = aSource[0];
      }
      break;
    }
  }

  // Records the code and returns null so that a caller can leave in one statement. The error is
  // passed by reference because ourLastError is private to the loader.
  KC_Image* Fail(int& anError, int aCode)
  {
    anError = aCode;
    return nullptr;
  }
}

const char* const* KC_DDSLoader::GetExtensions(int* aCount)
{
  static const char* const locExtensions[] = {"DDS"};
  if (aCount)
    *aCount = 1;
  return locExtensions;
}

KC_Image* KC_DDSLoader::Load(const char* aPath, int, int, int, int, int, int, int)
{
  KC_ImageFileStream locStream;
  if (!locStream.Open(aPath, true))
  {
    ourLastError = KC_IMAGE_ERROR_FILE;
    return nullptr;
  }
  return Decode(locStream);
}

namespace
{
  // The first level's blocks into the image: a band of whole block rows at a
  // time, each band decoded into its own strip of image rows.
  bool ReadBlocks(KC_ImageStream& aStream, int aFormat, uint64_t aLevelBytes, KC_Image& anImage)
  {
    const unsigned locWidth = anImage.GetWidth(), locHeight = anImage.GetHeight();
    // Partial blocks at the right and bottom edges count as whole ones: a width of 5 needs (5 + 3)
    // / 4 = 2 blocks.
    const unsigned locBlocksX = (locWidth + 3) / 4, locBlocksY = (locHeight + 3) / 4;
    const size_t locBlockRowBytes = (size_t)locBlocksX * KC_DXTCodec::GetBlockBytes(aFormat);
    // DXT1 at a width of 1024 has 256 blocks of 8 bytes, 2048 bytes per block row, so a band holds
    // 262144 / 2048 = 128 block rows or 512 pixel rows. A block row larger than the band size
    // would give 0, and the loop would not advance; the outer max keeps it at 1.
    const unsigned locRowsPerBand =
      std::max<unsigned>(1, (unsigned)(locBandBytes / std::max<size_t>(locBlockRowBytes, 1)));
    // A small picture gets a buffer of its own size instead of a full band. The extra byte keeps
    // the vector from being empty.
    std::vector<unsigned char> locBand(std::min<size_t>((size_t)locRowsPerBand * locBlockRowBytes, aLevelBytes) + 1);
    for (unsigned locRow = 0; locRow < locBlocksY; locRow += locRowsPerBand)
    {
      const unsigned locRows = std::min(locRowsPerBand, locBlocksY - locRow);
      if (!aStream.Read(locBand.data(), (unsigned)(locRows * locBlockRowBytes)))
        return false;
      const unsigned locFirstPixelRow = locRow * 4;
      // The last block row may reach below the picture: with a height of 10, three block rows
      // cover 12 pixel rows, but just 10 exist in the image and may be written.
      const unsigned locPixelRows = std::min(locRows * 4, locHeight - locFirstPixelRow);
      KC_DXTCodec::DecodeRows(locBand.data(), aFormat, anImage.GetData() + (size_t)locFirstPixelRow * locWidth * 4,
                              locWidth, locPixelRows);
    }
    return true;
  }

  // The first level's rows of an uncompressed layout into the image.
  bool ReadPlainRows(KC_ImageStream& aStream, Plain aPlain, int aDepth, KC_Image& anImage)
  {
    const unsigned locWidth = anImage.GetWidth();
    const size_t locRowBytes = (size_t)locWidth * (aDepth / 8);
    std::vector<unsigned char> locRow(locRowBytes + 1);
    for (unsigned y = 0; y < (unsigned)anImage.GetHeight(); ++y)
    {
      if (locRowBytes != 0 && !aStream.Read(locRow.data(), (unsigned)locRowBytes))
        return false;
      // The depth of the image equals that of the file here, so one row size serves for both the
      // read buffer and the target offset.
      ConvertPlainRow(aPlain, locRow.data(), anImage.GetData() + y * locRowBytes, locWidth);
    }
    return true;
  }
}

KC_Image* KC_DDSLoader::Decode(KC_ImageStream& aStream)
{
  unsigned char locHeader[locHeaderSize];
  if (!aStream.Seek(0) || !aStream.Read(locHeader, locHeaderSize))
  {
    KC_ERROR("Bad DDS header");
    return Fail(ourLastError, KC_IMAGE_ERROR_CORRUPT);
  }
  const unsigned locFlags = KC_ImageReadU32(locHeader + 8);
  unsigned locHeight = KC_ImageReadU32(locHeader + 12);
  unsigned locWidth = KC_ImageReadU32(locHeader + 16);
  // A picture without pixels has neither side.
  if (locWidth == 0 || locHeight == 0)
    locWidth = locHeight = 0;
  const unsigned locFormatFlags = KC_ImageReadU32(locHeader + 80);
  const unsigned locCaps = KC_ImageReadU32(locHeader + 108);
  const bool locPacked = (locFormatFlags & locFourCC) != 0;
  // Every one of these bits must be set; for a block-compressed file that makes 0x81007.
  const unsigned locNeeded = locRequiredFlags | (locPacked ? locLinearSizeFlag : 0);
  if ((locFlags & locNeeded) != locNeeded || !(locCaps & locTextureCaps))
  {
    KC_ERROR("Unsupported DDS format");
    return Fail(ourLastError, KC_IMAGE_ERROR_UNSUPPORTED);
  }

  // At most one of these two is set below; if both keep their initial value, the format is
  // unknown.
  int locFormat = -1;
  Plain locPlain = PLAIN_NONE;
  if (locPacked)
  {
    if (!memcmp(locHeader + 84, "DXT1", 4))
      locFormat = KC_DXTCodec::FORMAT_DXT1;
    else if (!memcmp(locHeader + 84, "DXT3", 4))
      locFormat = KC_DXTCodec::FORMAT_DXT3;
    else if (!memcmp(locHeader + 84, "DXT5", 4))
      locFormat = KC_DXTCodec::FORMAT_DXT5;
  }
  else
    locPlain = FindPlainLayout(locFormatFlags, KC_ImageReadU32(locHeader + 88), KC_ImageReadU32(locHeader + 92),
                               KC_ImageReadU32(locHeader + 96), KC_ImageReadU32(locHeader + 100),
                               KC_ImageReadU32(locHeader + 104));
  if (locFormat < 0 && locPlain == PLAIN_NONE)
  {
    KC_ERROR("Unsupported DDS format");
    return Fail(ourLastError, KC_IMAGE_ERROR_UNSUPPORTED);
  }
  // The product is taken in 64 bits, since 65536 x 65536 would wrap to 0 in 32 bits and pass the
  // test.
  if ((uint64_t)locWidth * locHeight > KC_Image::MAX_PIXELS)
  {
    KC_ERROR("DDS image of %ux%u pixels is too large", locWidth, locHeight);
    return Fail(ourLastError, KC_IMAGE_ERROR_TOO_LARGE);
  }

  // The file must hold the first level that its header announces.
  const int locDepth = locFormat >= 0 ? 32 : PlainDepth(locPlain);
  const uint64_t locLevelBytes = locFormat >= 0 ? KC_DXTCodec::GetImageBytes(locWidth, locHeight, locFormat)
                                                : (uint64_t)locWidth * locHeight * (locDepth / 8);
  // The subtraction relies on the header having been read successfully; with a stream shorter than
  // 128 bytes it would wrap to a huge value.
  if (locLevelBytes > aStream.GetSize() - locHeaderSize)
  {
    KC_ERROR("DDS file is too short: %ux%u pixels need %llu bytes of data, the file has %u", locWidth, locHeight,
             (unsigned long long)locLevelBytes, aStream.GetSize() - locHeaderSize);
    return Fail(ourLastError, KC_IMAGE_ERROR_CORRUPT);
  }

  KC_Image* locImage = KC_Image::CreateImage(locDepth, locWidth, locHeight);
  if (!locImage)
    return Fail(ourLastError, KC_IMAGE_ERROR_MEMORY);

  // Neither reader seeks: both expect the stream to stand on the first byte after the header, so
  // no other read may come in between.
  const bool locOk = locFormat >= 0 ? ReadBlocks(aStream, locFormat, locLevelBytes, *locImage)
                                    : ReadPlainRows(aStream, locPlain, locDepth, *locImage);
  if (!locOk)
  {
    // The image is partly filled at this point and still belongs to this function.
    delete locImage;
    return Fail(ourLastError, KC_IMAGE_ERROR_CORRUPT);
  }
  ourLastError = KC_IMAGE_ERROR_NONE;
  return locImage;
}
