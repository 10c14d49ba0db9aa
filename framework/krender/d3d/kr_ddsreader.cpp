// The checked ".dds" reader shared by the Direct3D back ends.
#include "kr_ddsreader.h"

#include "kc_bytereader.h"
#include "kc_debug.h"

#include <cstring>

namespace
{
  // Header layout of a ".dds" file (offsets from the start of the file).
  enum
  {
    DDS_MAGIC_SIZE = 4,
    DDS_HEADER_SIZE = 124,
    // 4 + 124 = 128, the offset at which the first level begins.
    DDS_FILE_HEADER_SIZE = DDS_MAGIC_SIZE + DDS_HEADER_SIZE,
    DDSD_REQUIRED = 0x1007,          // caps, height, width, pixel format
    DDSD_MIPMAPCOUNT = 0x20000,
    DDSCAPS_TEXTURE = 0x1000,
    DDSCAPS_MIPMAPPED = 0x401008,    // complex, texture, mip-map
    DDPF_ALPHAPIXELS = 0x1,
    DDPF_FOURCC = 0x4,
    DDPF_RGB = 0x40,
    DDPF_BUMPDUDV = 0x80000,
  };

  bool locIsFourTimesPowerOfTwo(uint32_t aSide)
  {
    // The lower bound comes first and rejects 0, which the bit test would accept. 64 passes, as 64
    // / 4 = 16 has a single bit set; 12 fails, as 3 & 2 is not 0.
    return aSide >= 4 && aSide % 4 == 0 && ((aSide / 4) & (aSide / 4 - 1)) == 0;
  }

  // DXT1 packs a block of 4 x 4 pixels into 8 bytes, DXT3 and DXT5 into 16, hence half a byte or
  // one byte per pixel. That is exact only for sides that are multiples of 4, which the header
  // check and the minimum side in locWalkLevels ensure.
  uint32_t locLevelBytes(int aFormat, int aBitCount, uint32_t aWidth, uint32_t aHeight)
  {
    if (aFormat == KR_DDSFORMAT_DXT1)
      return aWidth * aHeight / 2;
    if (KR_DdsIsCompressed(aFormat))
      return aWidth * aHeight;
    return aWidth * aHeight * uint32_t(aBitCount / 8);
  }

  // Returns false in every case, so that a check can log and fail in one return statement.
  bool locReject(const char* aName, const char* aWhy)
  {
    KC_ERROR("TECHTEAM: The texture file %s.dds is not loaded: %s", aName ? aName : "", aWhy);
    return false;
  }

  // The header fields the reader uses.
  struct DdsHeader
  {
    uint32_t myWidth, myHeight, myMipCount;
    uint32_t myPixelFlags, myFourCC, myBitCount;
    uint32_t myRMask, myGMask, myBMask;
  };

  // The magic and the header, checked for the fields every texture needs,
  // caps that fit its levels and sides of 4 times a power of two.
  bool locReadHeader(KC_ByteReader& aReader, const uint8_t* someBytes, const char* aName, DdsHeader& aHeaderOut)
  {
    uint8_t locMagic[4];
    if (!someBytes || !aReader.ReadBytes(locMagic, 4) || memcmp(locMagic, "DDS ", 4) != 0)
      return locReject(aName, "it does not begin with \"DDS \"");
    // Word i of the header lies at file offset 4 + 4 * i; the caps in word 26, for example, are at
    // offset 108.
    uint32_t locHeader[DDS_HEADER_SIZE / 4];
    for (uint32_t& locWord : locHeader)
      if (!aReader.ReadU32(locWord))
        return locReject(aName, "its header is cut short");
    const uint32_t locFlags = locHeader[1], locHeight = locHeader[2], locWidth = locHeader[3];
    // The mip-map count counts only with its flag; writers leave 1 (or junk)
    // there without it.
    const uint32_t locMipCount = (locHeader[1] & DDSD_MIPMAPCOUNT) ? locHeader[6] : 0;
    const uint32_t locCaps = locHeader[26];
    if (locHeader[0] != DDS_HEADER_SIZE || (locFlags & DDSD_REQUIRED) != DDSD_REQUIRED)
      return locReject(aName, "its header lacks the size, pixel format or caps");
    // A file with several levels needs all three caps bits; with one level or no count, the
    // texture bit is enough.
    if (locMipCount > 1 ? (locCaps & DDSCAPS_MIPMAPPED) != DDSCAPS_MIPMAPPED : (locCaps & DDSCAPS_TEXTURE) == 0)
      return locReject(aName, "its caps do not describe a texture of its levels");
    // The upper limit also keeps level sizes within 32 bits: 16384 * 16384 pixels of 4 bytes are
    // 2^30 bytes.
    if (!locIsFourTimesPowerOfTwo(locWidth) || !locIsFourTimesPowerOfTwo(locHeight) || locWidth > 16384 ||
        locHeight > 16384)
      return locReject(aName, "its sides are not 4 times a power of two");
    // Filled by position, so the order here must match the members of DdsHeader.
    aHeaderOut = DdsHeader{locWidth,      locHeight,     locMipCount,   locHeader[19], locHeader[20],
                           locHeader[21], locHeader[22], locHeader[23], locHeader[24]};
    return true;
  }

  // The layout's format, file bit count and alpha from the pixel format.
  bool locChoosePixelFormat(const DdsHeader& h, const char* aName, KR_DdsLayout& l)
  {
    const bool locRgb = (h.myPixelFlags & DDPF_RGB) != 0;
    // The 16-bit RGB formats differ in nothing but their channel masks, so all three masks must
    // match exactly.
    const auto locMasks = [&h](uint32_t r, uint32_t g, uint32_t b) {
      return h.myBitCount == 16 && h.myRMask == r && h.myGMask == g && h.myBMask == b;
    };
    if (h.myPixelFlags & DDPF_FOURCC)
    {
      if (h.myFourCC != uint32_t(KR_DDSFORMAT_DXT1) && h.myFourCC != uint32_t(KR_DDSFORMAT_DXT3) &&
          h.myFourCC != uint32_t(KR_DDSFORMAT_DXT5))
        return locReject(aName, "its compressed format is not DXT1, DXT3 or DXT5");
      l.myFormat = int(h.myFourCC);
      // DXT3 and DXT5 count as having alpha whatever the flags say; DXT1 only with the alpha flag.
      l.myAlpha = h.myFourCC != uint32_t(KR_DDSFORMAT_DXT1) || (h.myPixelFlags & DDPF_ALPHAPIXELS);
    }
    else if (locRgb && (h.myBitCount == 24 || h.myBitCount == 32))
    {
      // Both sizes share one format; myFileBitCount keeps the difference, so that a 24-bit level
      // is measured at 3 bytes per pixel and not 4.
      l.myFormat = KR_DDSFORMAT_A8R8G8B8;
      l.myFileBitCount = int(h.myBitCount);
      l.myAlpha = (h.myPixelFlags & DDPF_ALPHAPIXELS) != 0;
    }
    else if (locRgb && locMasks(0xF800, 0x07E0, 0x001F))
    {
      l.myFormat = KR_DDSFORMAT_R5G6B5;
      l.myFileBitCount = 16;
    }
    else if (locRgb && locMasks(0x7C00, 0x03E0, 0x001F))
    {
      l.myFormat = KR_DDSFORMAT_A1R5G5B5;
      l.myFileBitCount = 16;
      l.myAlpha = true;
    }
    else if (locRgb && locMasks(0x0F00, 0x00F0, 0x000F))
    {
      l.myFormat = KR_DDSFORMAT_A4R4G4B4;
      l.myFileBitCount = 16;
      l.myAlpha = true;
    }
    else if ((h.myPixelFlags & DDPF_BUMPDUDV) && h.myBitCount == 16)
    {
      l.myFormat = KR_DDSFORMAT_V8U8;
      l.myFileBitCount = 16;
    }
    else
      return locReject(aName, "its pixel format is not one this renderer reads");
    return true;
  }

  // Walks the file's levels, choosing the ones to load; every level must lie
  // inside the file of aSize bytes.
  bool locWalkLevels(KR_DdsLayout& l, uint32_t aSize, const char* aName, int aQuality, bool aKeepAllFlag, int aMipSkip,
                     int aMaxSize)
  {
    const bool locCompressed = KR_DdsIsCompressed(l.myFormat);
    // A compressed level never takes less than one block, so its sides stop at 4 where others go
    // down to 1.
    const int locMinimum = locCompressed ? 4 : 1;
    // 64 bits wide, so that adding a level's size cannot wrap around and slip past the check
    // against the file size.
    uint64_t locOffset = DDS_FILE_HEADER_SIZE;
    int w = l.mySourceWidth, h = l.mySourceHeight;
    l.myFirstLevel = -1;
    for (int i = 0; i < l.myFileLevels; ++i)
    {
      const uint32_t locBytes = locLevelBytes(l.myFormat, l.myFileBitCount, uint32_t(w), uint32_t(h));
      // Skipped levels are checked too, because the offsets of later ones build on their sizes.
      if (locOffset + locBytes > aSize)
        return locReject(aName, "its levels run past the end of the file");
      const bool locLast = i == l.myFileLevels - 1;
      const bool locFits = w <= aMaxSize && h <= aMaxSize;
      const bool locWanted = aMipSkip == -1 ? (i >= aQuality || aKeepAllFlag) : i >= aMipSkip;
      // Sides only shrink and i only grows, so the loaded levels are one unbroken run up to the
      // last. With 11 levels from 1024 x 1024, aMaxSize 512, aQuality 0 and aMipSkip -1, level 0
      // is too large and levels 1 to 10 load: myFirstLevel is 1, myWidth 512 and myLevelCount 10.
      if (locLast || (locFits && locWanted))
      {
        if (l.myFirstLevel < 0)
        {
          l.myFirstLevel = i;
          l.myWidth = w;
          l.myHeight = h;
        }
        l.myLevelOffsets[l.myLevelCount] = uint32_t(locOffset);
        l.myLevelBytes[l.myLevelCount] = locBytes;
        ++l.myLevelCount;
      }
      locOffset += locBytes;
      // Each side stops on its own: a compressed 16 x 4 file goes on with 8 x 4, 4 x 4 and again 4
      // x 4.
      w = w / 2 < locMinimum ? locMinimum : w / 2;
      h = h / 2 < locMinimum ? locMinimum : h / 2;
    }
    l.myEndOffset = uint32_t(locOffset);
    return true;
  }
}

bool KR_ReadDdsLayout(const uint8_t* someBytes, uint32_t aSize, const char* aName, int aQuality, bool aKeepAllFlag,
                      int aMipSkip, int aMaxSize, KR_DdsLayout& aLayoutOut)
{
  KC_ByteReader locReader(someBytes, aSize, aName);
  DdsHeader locHeader;
  if (!locReadHeader(locReader, someBytes, aName, locHeader))
    return false;
  KR_DdsLayout& l = aLayoutOut;
  // locWalkLevels appends at myLevelCount, so the count has to start at 0. A bad header leaves
  // aLayoutOut untouched, while a later failure leaves it partly filled; use it only after true.
  l = KR_DdsLayout{};
  l.myFileBitCount = 0;
  if (!locChoosePixelFormat(locHeader, aName, l))
    return false;
  l.mySourceWidth = int(locHeader.myWidth);
  l.mySourceHeight = int(locHeader.myHeight);
  // Counted unsigned: a count with the top bit set is no small negative one.
  if (locHeader.myMipCount > uint32_t(KR_DdsLayout::MAX_LEVELS))
    return locReject(aName, "it claims more than 16 levels");
  // A count of 0 still means the one level every file has, so the walk runs at least once and sets
  // myFirstLevel.
  l.myFileLevels = locHeader.myMipCount > 0 ? int(locHeader.myMipCount) : 1;
  return locWalkLevels(l, aSize, aName, aQuality, aKeepAllFlag, aMipSkip, aMaxSize);
}
