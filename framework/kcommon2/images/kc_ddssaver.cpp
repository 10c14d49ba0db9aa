/*
 * Encodes an image as a single-level DDS file in a layout chosen by option words or by the image's
 * depth. Save and Convert settle the layout and pass it to SaveLayout, which opens the output,
 * runs Encode and commits once everything is written. Encode converts the image to the depth the
 * layout needs, then writes a 128-byte header followed by either compressed blocks or plain rows.
 * Save and Convert leave their result in an error code kept per thread.
 */
#include "kc_ddssaver.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_dxtcodec.h"
#include "kc_image.h"
#include "kc_imagestream.h"
#include "kc_stringutils.h"

#include <cctype>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

thread_local int KC_DDSSaver::ourLastError = KC_IMAGE_ERROR_NONE;

namespace
{
  const unsigned locHeaderSize = 128;

  struct LayoutInfo
  {
    const char* myName;
    int myLayout;
  };

  // Option words, with or without their leading dash.
  const LayoutInfo locOptionWords[] = {
    {"dxt1c", KC_DDSSaver::LAYOUT_DXT1},     {"dxt1", KC_DDSSaver::LAYOUT_DXT1},
    {"dxt1a", KC_DDSSaver::LAYOUT_DXT1_ALPHA}, {"dxt3", KC_DDSSaver::LAYOUT_DXT3},
    {"dxt5", KC_DDSSaver::LAYOUT_DXT5},      {"a8", KC_DDSSaver::LAYOUT_A8},
    {"u555", KC_DDSSaver::LAYOUT_X1R5G5B5},  {"u1555", KC_DDSSaver::LAYOUT_A1R5G5B5},
    {"u888", KC_DDSSaver::LAYOUT_R8G8B8},    {"u8888", KC_DDSSaver::LAYOUT_A8R8G8B8},
  };

  bool IsBlockLayout(int aLayout)
  {
    return aLayout == KC_DDSSaver::LAYOUT_DXT1 || aLayout == KC_DDSSaver::LAYOUT_DXT3 ||
           aLayout == KC_DDSSaver::LAYOUT_DXT5 || aLayout == KC_DDSSaver::LAYOUT_DXT1_ALPHA;
  }

  // Both DXT1 layouts share one block format; the difference lies in the alpha given to the
  // encoder and in the header flag. Plain layouts would also end up in the default, so
  // IsBlockLayout has to be asked first.
  int BlockFormat(int aLayout)
  {
    switch (aLayout)
    {
    case KC_DDSSaver::LAYOUT_DXT3:
      return KC_DXTCodec::FORMAT_DXT3;
    case KC_DDSSaver::LAYOUT_DXT5:
      return KC_DXTCodec::FORMAT_DXT5;
    default:
      return KC_DXTCodec::FORMAT_DXT1;
    }
  }

  // The depth an uncompressed layout stores, and its pixel-format fields.
  struct PlainFormat
  {
    int myDepth;
    unsigned myFlags;
    unsigned myMasks[4]; // red, green, blue, alpha
  };

  // The flags are 0x2 for alpha only, 0x40 for RGB and 0x41 for RGB with alpha. KC_DDSLoader
  // recognises a layout by exactly these flags, depths and masks, so a change here needs the
  // matching change in its FindPlainLayout. A layout number without a case is treated as A8R8G8B8.
  PlainFormat GetPlainFormat(int aLayout)
  {
    switch (aLayout)
    {
    case KC_DDSSaver::LAYOUT_A8:
      return {8, 0x2, {0, 0, 0, 0xFF}};
    case KC_DDSSaver::LAYOUT_X1R5G5B5:
      return {16, 0x40, {0x7C00, 0x3E0, 0x1F, 0}};
    case KC_DDSSaver::LAYOUT_A1R5G5B5:
      return {16, 0x41, {0x7C00, 0x3E0, 0x1F, 0x8000}};
    case KC_DDSSaver::LAYOUT_R8G8B8:
      return {24, 0x40, {0xFF0000, 0xFF00, 0xFF, 0}};
    default:
      return {32, 0x41, {0xFF0000, 0xFF00, 0xFF, 0xFF000000u}};
    }
  }

  // Fills the fields that block and plain files share. It clears the whole header first, so it
  // must run before the caller sets the size at 20 and the pixel format from 80 on; whatever
  // nobody sets stays zero.
  void WriteCommonHeader(unsigned char* aHeader, unsigned aWidth, unsigned aHeight, unsigned aFlags)
  {
    memset(aHeader, 0, locHeaderSize);
    memcpy(aHeader, "DDS ", 4);
    // The structure size leaves out the 4-byte magic, so it is 124 and not 128.
    KC_ImageWriteU32(aHeader + 4, 124);
    KC_ImageWriteU32(aHeader + 8, aFlags);
    KC_ImageWriteU32(aHeader + 12, aHeight);
    KC_ImageWriteU32(aHeader + 16, aWidth);
    // Size of the pixel-format structure that starts here.
    KC_ImageWriteU32(aHeader + 76, 32);
    // The texture capability bit, without which KC_DDSLoader rejects the file.
    KC_ImageWriteU32(aHeader + 108, 0x1000);
  }

  // One row of the image in the little-endian order of a plain layout.
  void PlainRow(int aLayout, const unsigned char* aSource, unsigned char* aTarget, unsigned aWidth)
  {
    switch (aLayout)
    {
    case KC_DDSSaver::LAYOUT_A8:
      memcpy(aTarget, aSource, aWidth);
      break;
    case KC_DDSSaver::LAYOUT_X1R5G5B5:
    case KC_DDSSaver::LAYOUT_A1R5G5B5:
      for (unsigned x = 0; x < aWidth; ++x, aSource += 2, aTarget += 2)
      {
        // The unused top bit of X1R5G5B5 is written set.
        aTarget[0] = aSource[1];
        // The image holds the high byte first, the file the low byte first: image bytes 7C 00 are
        // written as 00 FC for X1R5G5B5 and as 00 7C for A1R5G5B5.
        aTarget[1] = aLayout == KC_DDSSaver::LAYOUT_X1R5G5B5 ? (unsigned char)(aSource[0] | 0x80) : aSource[0];
      }
      break;
    case KC_DDSSaver::LAYOUT_R8G8B8:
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
        aTarget[0] = aSource[3];
        aTarget[1] = aSource[2];
        aTarget[2] = aSource[1];
        aTarget[3] = aSource[0];
      }
      break;
    }
  }
}

const char* const* KC_DDSSaver::GetExtensions(int* aCount)
{
  static const char* const locExtensions[] = {"DDS"};
  if (aCount)
    *aCount = 1;
  return locExtensions;
}

int KC_DDSSaver::GetDefaultLayout(int aBitDepth)
{
  switch (aBitDepth)
  {
  case 8:
    return LAYOUT_A8;
  case 16:
    return LAYOUT_X1R5G5B5;
  case 24:
    return LAYOUT_DXT1;
  case 32:
    return LAYOUT_DXT5;
  default:
    KC_ASSERT(0);
    return LAYOUT_DXT3;
  }
}

// Splits the text at white space and compares each word, without its leading dashes, with the
// table regardless of case. In "-32 dxt5" the word "32" matches nothing and "dxt5" selects
// LAYOUT_DXT5.
int KC_DDSSaver::ParseOptions(const char* someOptions, int aDefault)
{
  int locLayout = aDefault;
  if (!someOptions)
    return locLayout;
  const char* locText = someOptions;
  while (*locText)
  {
    while (*locText && isspace((unsigned char)*locText))
      ++locText;
    const char* locWord = locText;
    while (*locText && !isspace((unsigned char)*locText))
      ++locText;
    const char* locStart = locWord;
    while (locStart < locText && *locStart == '-')
      ++locStart;
    const size_t locLength = (size_t)(locText - locStart);
    // Words that name no layout (sizes, profiles, quality settings) are left
    // to the default; the last layout named wins.
    for (const LayoutInfo& locInfo : locOptionWords)
    {
      // The lengths must agree as well, or "dxt1" would also match the start of "dxt1a". A word
      // made of dashes alone has length 0 and matches nothing.
      if (strlen(locInfo.myName) == locLength && KC_StrnCmpNoCase(locInfo.myName, locStart, (int)locLength) == 0)
        locLayout = locInfo.myLayout;
    }
  }
  return locLayout;
}

size_t KC_DDSSaver::GetCompressedSize(unsigned aWidth, unsigned aHeight, int aFormat)
{
  // The format is a KC_DXTCodec one, not a Layout: LAYOUT_DXT1_ALPHA has to go through BlockFormat
  // first.
  return KC_DXTCodec::GetImageBytes(aWidth, aHeight, aFormat);
}

bool KC_DDSSaver::CompressDXT(const KC_Image& anImage, unsigned char* anOutput, int aFormat)
{
  KC_ASSERT(anImage.GetChannels() == 4);
  KC_ASSERT((anImage.GetWidth()&3) == 0);
  KC_ASSERT((anImage.GetHeight()&3) == 0);
  // Repeats the asserted conditions so that a bad image is still refused where an assert lets
  // execution go on.
  if (anImage.GetChannels() != 4 || (anImage.GetWidth() & 3) || (anImage.GetHeight() & 3) || !anOutput ||
      aFormat < KC_DXTCodec::FORMAT_DXT1 || aFormat > KC_DXTCodec::FORMAT_DXT5)
    return false;
  KC_DXTCodec::EncodeImage(anImage, aFormat, anOutput);
  return true;
}

int KC_DDSSaver::WriteHeader(unsigned char* aHeader, unsigned aWidth, unsigned aHeight, int aFormat, bool anAlphaFlag)
{
  // 0x1007 marks caps, height, width and pixel format as valid; 0x80000 adds the linear size,
  // stored next at offset 20.
  WriteCommonHeader(aHeader, aWidth, aHeight, 0x81007);
  KC_ImageWriteU32(aHeader + 20, (unsigned)KC_DXTCodec::GetImageBytes(aWidth, aHeight, aFormat));
  // 4 says that a four-character code follows at offset 84, and 1 adds the alpha flag. The alpha
  // flag is what tells the two DXT1 layouts apart in the header.
  KC_ImageWriteU32(aHeader + 80, anAlphaFlag ? 5 : 4);
  memcpy(aHeader + 84, aFormat == KC_DXTCodec::FORMAT_DXT1 ? "DXT1" : aFormat == KC_DXTCodec::FORMAT_DXT3 ? "DXT3" : "DXT5",
         4);
  return (int)locHeaderSize;
}

// Returns false both for a failed write and for a conversion or allocation that gave nothing;
// SaveLayout tells them apart by asking the output.
bool KC_DDSSaver::Encode(KC_ImageOutput& anOutput, const KC_Image& anImage, int aLayout)
{
  const unsigned locWidth = anImage.GetWidth(), locHeight = anImage.GetHeight();
  unsigned char locHeader[locHeaderSize];
  if (IsBlockLayout(aLayout))
  {
    // The encoder reads 32-bit pixels; opaque DXT1 ignores the image's alpha.
    std::unique_ptr<KC_Image> locCopy;
    const KC_Image* locSource = &anImage;
    // Opaque DXT1 takes a copy even of a 32-bit image, because SetAlpha below must not change the
    // caller's picture.
    if (anImage.GetBitDepth() != 32 || aLayout == LAYOUT_DXT1)
    {
      locCopy.reset(anImage.CreateConvertedImage(32));
      if (!locCopy)
        return false;
      if (aLayout == LAYOUT_DXT1)
        locCopy->SetAlpha(255);
      locSource = locCopy.get();
    }
    const int locFormat = BlockFormat(aLayout);
    const size_t locBytes = KC_DXTCodec::GetImageBytes(locWidth, locHeight, locFormat);
    // The extra byte keeps the allocation from having length zero.
    std::unique_ptr<unsigned char[]> locBlocks(new (std::nothrow) unsigned char[locBytes + 1]);
    if (!locBlocks)
      return false;
    KC_DXTCodec::EncodeImage(*locSource, locFormat, locBlocks.get());
    WriteHeader(locHeader, locWidth, locHeight, locFormat, aLayout != LAYOUT_DXT1);
    return anOutput.Write(locHeader, sizeof(locHeader)) && anOutput.Write(locBlocks.get(), locBytes);
  }

  const PlainFormat locPlain = GetPlainFormat(aLayout);
  std::unique_ptr<KC_Image> locCopy;
  const KC_Image* locSource = &anImage;
  if ((int)anImage.GetBitDepth() != locPlain.myDepth)
  {
    locCopy.reset(anImage.CreateConvertedImage(locPlain.myDepth));
    if (!locCopy)
      return false;
    locSource = locCopy.get();
  }
  const size_t locRowBytes = (size_t)locWidth * (locPlain.myDepth / 8);
  // 0x8 is set in place of the linear size flag: the field at offset 20 then holds the bytes of
  // one row, for instance 100 * 3 = 300 for 100 pixels of R8G8B8.
  WriteCommonHeader(locHeader, locWidth, locHeight, 0x100F);
  KC_ImageWriteU32(locHeader + 20, (unsigned)locRowBytes);
  KC_ImageWriteU32(locHeader + 80, locPlain.myFlags);
  KC_ImageWriteU32(locHeader + 88, (unsigned)locPlain.myDepth);
  for (int i = 0; i < 4; ++i)
    KC_ImageWriteU32(locHeader + 92 + 4 * i, locPlain.myMasks[i]);
  if (!anOutput.Write(locHeader, sizeof(locHeader)))
    return false;
  std::vector<unsigned char> locRow(locRowBytes + 1);
  for (unsigned y = 0; y < locHeight; ++y)
  {
    // Rows are taken as lying back to back in the image, without padding between them.
    PlainRow(aLayout, locSource->GetData() + y * locRowBytes, locRow.data(), locWidth);
    if (!anOutput.Write(locRow.data(), locRowBytes))
      return false;
  }
  return true;
}

namespace
{
  bool SaveLayout(const char* aPath, const KC_Image& anImage, int aLayout, int& anError)
  {
    KC_ImageFileOutput locOutput;
    if (!locOutput.Open(aPath))
    {
      anError = KC_IMAGE_ERROR_FILE;
      return false;
    }
    // Leaving here skips the commit, so an incomplete file is not committed.
    if (!KC_DDSSaver::Encode(locOutput, anImage, aLayout))
    {
      // A write that failed has logged its reason; anything else was the encoder's.
      anError = locOutput.HasFailed() ? KC_IMAGE_ERROR_FILE : KC_IMAGE_ERROR_MEMORY;
      if (!locOutput.HasFailed())
        KC_ERROR("Could not encode the %ux%u image of %u bits for %s", anImage.GetWidth(), anImage.GetHeight(),
                 anImage.GetBitDepth(), aPath);
      return false;
    }
    if (!locOutput.Commit())
    {
      anError = KC_IMAGE_ERROR_FILE;
      return false;
    }
    anError = KC_IMAGE_ERROR_NONE;
    return true;
  }
}

bool KC_DDSSaver::Save(const char* aPath, const KC_Image& anImage, const char** someOptions)
{
  const int locDefault = GetDefaultLayout((int)anImage.GetBitDepth());
  // A null option list and a null first entry both mean the layout that follows the depth; just
  // the first entry is read.
  const int locLayout = someOptions && *someOptions ? ParseOptions(*someOptions, locDefault) : locDefault;
  return SaveLayout(aPath, anImage, locLayout, ourLastError);
}

bool KC_DDSSaver::Convert(const char* aSourcePath, const char* aDestinationPath, const char** someOptions)
{
  if (!aSourcePath || !aDestinationPath)
  {
    ourLastError = KC_IMAGE_ERROR_FILE;
    return false;
  }
  KC_Image* locImage = KC_Image::Load(aSourcePath);
  if (!locImage)
  {
    KC_ERROR("Failed to load %s for DDS file creation", aSourcePath);
    ourLastError = KC_IMAGE_ERROR_INTERNAL;
    return false;
  }
  // Missing options mean DXT3 here, unlike in Save. Options that are present but name no layout
  // still fall back to the one for the loaded image's depth.
  const char* locOptions = someOptions && *someOptions ? *someOptions : "-dxt3";
  const int locLayout = ParseOptions(locOptions, GetDefaultLayout((int)locImage->GetBitDepth()));
  const bool locOk = SaveLayout(aDestinationPath, *locImage, locLayout, ourLastError);
  if (!locOk)
    KC_ERROR("Failed to create DDS file %s from %s", aDestinationPath, aSourcePath);
  // The image from KC_Image::Load is owned here and freed whether or not the save succeeded.
  delete locImage;
  return locOk;
}
