/*
 * Converts between blocks of DXT1, DXT3 and DXT5 data and alpha-first 32-bit pixels, keeping no
 * state between calls. On decoding, DecodeImage passes its buffer to DecodeRows, which walks the
 * blocks in bands of four pixel rows: complete blocks go to DecodeWholeBlocks in one run, clipped
 * ones singly to DecodeInto. On encoding, EncodeImage gathers 16 pixels at a time for EncodeBlock,
 * which writes an alpha half where the format has one and then the colour half. The order of the
 * two stored end values selects the palette mode, so encoder and decoder must agree on it.
 */
#include "kc_dxtcodec.h"

#include "kc_assert.h"
#include "kc_image.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace
{
  // The readers and writers here go byte by byte, lowest byte first, so that the result depends
  // neither on the machine's byte order nor on the alignment of the block.
  inline unsigned Read16(const unsigned char* someBytes)
  {
    return (unsigned)someBytes[0] | ((unsigned)someBytes[1] << 8);
  }

  inline uint32_t Read32(const unsigned char* someBytes)
  {
    return (uint32_t)someBytes[0] | ((uint32_t)someBytes[1] << 8) | ((uint32_t)someBytes[2] << 16) |
           ((uint32_t)someBytes[3] << 24);
  }

  inline void Write16(unsigned char* someBytes, unsigned aValue)
  {
    someBytes[0] = (unsigned char)(aValue & 0xFF);
    someBytes[1] = (unsigned char)(aValue >> 8);
  }

  inline void Write32(unsigned char* someBytes, uint32_t aValue)
  {
    someBytes[0] = (unsigned char)(aValue & 0xFF);
    someBytes[1] = (unsigned char)((aValue >> 8) & 0xFF);
    someBytes[2] = (unsigned char)((aValue >> 16) & 0xFF);
    someBytes[3] = (unsigned char)(aValue >> 24);
  }

  // A pixel as it lies in an image: alpha, red, green, blue.
  inline uint32_t Argb(unsigned anA, unsigned anR, unsigned aG, unsigned aB)
  {
    // Going through a byte array fixes the order in memory rather than the order of bits in the
    // word, so that storing the word puts alpha first on any machine.
    const unsigned char locBytes[4] = {(unsigned char)anA, (unsigned char)anR, (unsigned char)aG, (unsigned char)aB};
    uint32_t locWord;
    memcpy(&locWord, locBytes, 4);
    return locWord;
  }

  struct Rgb
  {
    int r;
    int g;
    int b;
  };

  // 565 to 8 bits per channel by repeating the high bits.
  inline Rgb Expand565(unsigned aColor)
  {
    // The repeated bits let the range reach both ends: a five-bit 31 becomes 248 | 7 = 255 and 16
    // becomes 128 | 4 = 132, while 0 stays 0.
    const int locR = (int)((aColor >> 11) & 31), locG = (int)((aColor >> 5) & 63), locB = (int)(aColor & 31);
    return {(locR << 3) | (locR >> 2), (locG << 2) | (locG >> 4), (locB << 3) | (locB >> 2)};
  }

  // Drops the low bits without rounding and expects channels from 0 to 255. Red 255, green 128,
  // blue 0 gives 0xF800 | 0x0400 = 0xFC00.
  inline unsigned Pack565(int anR, int aG, int aB)
  {
    return ((unsigned)(anR & 0xF8) << 8) | ((unsigned)(aG & 0xFC) << 3) | ((unsigned)aB >> 3);
  }

  // The four colours of a colour block, as alpha-first words; alpha 255
  // unless the DXT1 three-colour mode makes index 3 transparent black.
  inline void ColorPalette(const unsigned char* aColorBlock, bool aFourColorOnly, uint32_t* aPalette)
  {
    const unsigned locC0 = Read16(aColorBlock), locC1 = Read16(aColorBlock + 2);
    const Rgb locP0 = Expand565(locC0), locP1 = Expand565(locC1);
    aPalette[0] = Argb(255, (unsigned)locP0.r, (unsigned)locP0.g, (unsigned)locP0.b);
    aPalette[1] = Argb(255, (unsigned)locP1.r, (unsigned)locP1.g, (unsigned)locP1.b);
    // The packed words are compared, not the expanded colours. With 0xF800 before 0x001F, entry 2
    // is (170, 0, 85) and entry 3 is (85, 0, 170); the other way round in DXT1, entry 2 is (127,
    // 0, 127) and entry 3 is transparent.
    if (aFourColorOnly || locC0 > locC1)
    {
      aPalette[2] = Argb(255, (unsigned)(2 * locP0.r + locP1.r) / 3, (unsigned)(2 * locP0.g + locP1.g) / 3,
                         (unsigned)(2 * locP0.b + locP1.b) / 3);
      aPalette[3] = Argb(255, (unsigned)(locP0.r + 2 * locP1.r) / 3, (unsigned)(locP0.g + 2 * locP1.g) / 3,
                         (unsigned)(locP0.b + 2 * locP1.b) / 3);
    }
    else
    {
      aPalette[2] = Argb(255, (unsigned)(locP0.r + locP1.r) / 2, (unsigned)(locP0.g + locP1.g) / 2,
                         (unsigned)(locP0.b + locP1.b) / 2);
      aPalette[3] = Argb(0, 0, 0, 0);
    }
  }

  // The eight alpha values of a DXT5 alpha block.
  inline void AlphaPalette(const unsigned char* anAlphaBlock, unsigned char* aPalette)
  {
    const int locA0 = anAlphaBlock[0], locA1 = anAlphaBlock[1];
    aPalette[0] = (unsigned char)locA0;
    aPalette[1] = (unsigned char)locA1;
    // The order of the two end values picks the mode. With 255 and 0 the steps between them start
    // 219, 183, 146; with 0 and 255 they are 51, 102, 153 and 204, followed by the fixed 0 and
    // 255. Equal values take the second mode.
    if (locA0 > locA1)
    {
      for (int k = 1; k <= 6; ++k)
        aPalette[k + 1] = (unsigned char)(locA0 + k * (locA1 - locA0) / 7);
    }
    else
    {
      for (int k = 1; k <= 4; ++k)
        aPalette[k + 1] = (unsigned char)(locA0 + k * (locA1 - locA0) / 5);
      aPalette[6] = 0;
      aPalette[7] = 255;
    }
  }

  // Joins bytes 2 to 7 into 48 bits, the code of pixel i starting at bit 3 * i. Codes cross byte
  // borders (pixel 2 takes bits 6 to 8), hence the single word.
  inline uint64_t AlphaBits(const unsigned char* anAlphaBlock)
  {
    uint64_t locBits = 0;
    for (int i = 0; i < 6; ++i)
      locBits |= (uint64_t)anAlphaBlock[2 + i] << (8 * i);
    return locBits;
  }

  // Writes one decoded block into rows of aStride bytes, aColumns x aRows of
  // its pixels (fewer at the picture's edges). The 16 pixels are put
  // together first, so that each row is one store.
  inline void DecodeInto(const unsigned char* aBlock, int aFormat, unsigned char* aTarget, size_t aStride,
                         unsigned aColumns, unsigned aRows)
  {
    const unsigned char* locColorBlock = aFormat == KC_DXTCodec::FORMAT_DXT1 ? aBlock : aBlock + 8;
    uint32_t locPalette[4];
    ColorPalette(locColorBlock, aFormat != KC_DXTCodec::FORMAT_DXT1, locPalette);
    const uint32_t locIndices = Read32(locColorBlock + 4);
    uint32_t locPixels[16];
    // The top left pixel sits in the lowest two bits, so a low index byte of 0xE4 gives the first
    // row entries 0, 1, 2, 3.
    for (int i = 0; i < 16; ++i)
      locPixels[i] = locPalette[(locIndices >> (2 * i)) & 3];
    if (aFormat != KC_DXTCodec::FORMAT_DXT1)
    {
      // Alpha is the first byte of each pixel.
      unsigned char locAlpha[16];
      // A four-bit alpha times 17 fills the byte evenly: 15 gives 255 and 8 gives 136. The low
      // half of each byte belongs to the left pixel of a pair. Formats other than DXT1 and DXT3
      // are read as DXT5.
      if (aFormat == KC_DXTCodec::FORMAT_DXT3)
      {
        for (int i = 0; i < 8; ++i)
        {
          locAlpha[2 * i] = (unsigned char)((aBlock[i] & 0x0F) * 17);
          locAlpha[2 * i + 1] = (unsigned char)((aBlock[i] >> 4) * 17);
        }
      }
      else
      {
        unsigned char locValues[8];
        AlphaPalette(aBlock, locValues);
        const uint64_t locBits = AlphaBits(aBlock);
        for (int i = 0; i < 16; ++i)
          locAlpha[i] = locValues[(locBits >> (3 * i)) & 7];
      }
      // This has to follow the colour lookup, which stores whole words and with them an alpha of
      // 255.
      unsigned char* locBytes = reinterpret_cast<unsigned char*>(locPixels);
      for (int i = 0; i < 16; ++i)
        locBytes[4 * i] = locAlpha[i];
    }
    // The constant size lets the compiler turn each row copy into a plain store. Narrower blocks
    // copy just aColumns pixels, so that nothing spills into the next row or past the buffer.
    if (aColumns == 4)
    {
      for (unsigned y = 0; y < aRows; ++y)
        memcpy(aTarget + y * aStride, locPixels + 4 * y, 16);
      return;
    }
    for (unsigned y = 0; y < aRows; ++y)
      memcpy(aTarget + y * aStride, locPixels + 4 * y, 4 * aColumns);
  }

  // A band of four pixel rows of whole blocks, the format fixed at compile
  // time: the palettes and indices of up to 256 blocks first, then each
  // pixel row from left to right, so that the picture is written in one
  // sequential pass instead of four interleaved ones.
  template <int FORMAT>
  void DecodeWholeBlocks(const unsigned char* someBlocks, unsigned aCount, unsigned char* aTarget, size_t aStride)
  {
    // Has to yield the same pixels as DecodeInto, since DecodeRows uses both within one picture; a
    // change to the decoding belongs in both places.
    const unsigned locBlockBytes = FORMAT == KC_DXTCodec::FORMAT_DXT1 ? 8 : 16;
    const unsigned locChunk = 256;
    uint32_t locPixels[locChunk][16];
    // 600 blocks go in rounds of 256, 256 and 88; a count of 0 writes nothing.
    for (unsigned locFirst = 0; locFirst < aCount; locFirst += locChunk)
    {
      const unsigned locCount = std::min(locChunk, aCount - locFirst);
      for (unsigned b = 0; b < locCount; ++b)
      {
        const unsigned char* locBlock = someBlocks + (size_t)(locFirst + b) * locBlockBytes;
        const unsigned char* locColorBlock = FORMAT == KC_DXTCodec::FORMAT_DXT1 ? locBlock : locBlock + 8;
        uint32_t locPalette[4];
        ColorPalette(locColorBlock, FORMAT != KC_DXTCodec::FORMAT_DXT1, locPalette);
        const uint32_t locIndices = Read32(locColorBlock + 4);
        uint32_t* locOut = locPixels[b];
        for (int i = 0; i < 16; ++i)
          locOut[i] = locPalette[(locIndices >> (2 * i)) & 3];
        if (FORMAT != KC_DXTCodec::FORMAT_DXT1)
        {
          unsigned char locAlpha[16];
          if (FORMAT == KC_DXTCodec::FORMAT_DXT3)
          {
            for (int i = 0; i < 8; ++i)
            {
              locAlpha[2 * i] = (unsigned char)((locBlock[i] & 0x0F) * 17);
              locAlpha[2 * i + 1] = (unsigned char)((locBlock[i] >> 4) * 17);
            }
          }
          else
          {
            unsigned char locValues[8];
            AlphaPalette(locBlock, locValues);
            const uint64_t locBits = AlphaBits(locBlock);
            for (int i = 0; i < 16; ++i)
              locAlpha[i] = locValues[(locBits >> (3 * i)) & 7];
          }
          // Alpha is the first byte of each pixel.
          unsigned char* locBytes = reinterpret_cast<unsigned char*>(locOut);
          for (int i = 0; i < 16; ++i)
            locBytes[4 * i] = locAlpha[i];
        }
      }
      for (unsigned y = 0; y < 4; ++y)
      {
        unsigned char* locRow = aTarget + (size_t)y * aStride + (size_t)16 * locFirst;
        for (unsigned b = 0; b < locCount; ++b)
          memcpy(locRow + (size_t)16 * b, locPixels[b] + 4 * y, 16);
      }
    }
  }

  //--------------------------------------------------------------------------
  // Encoding

  inline int Distance(const Rgb& aColor, const unsigned char* anArgb)
  {
    // Alpha, byte 0, is left out. The largest result is 3 * 255 * 255 = 195075, well within an
    // int.
    const int locR = aColor.r - anArgb[1], locG = aColor.g - anArgb[2], locB = aColor.b - anArgb[3];
    return locR * locR + locG * locG + locB * locB;
  }

  // The nearest of aCount palette entries; the lower index wins ties.
  inline unsigned Nearest(const Rgb* aPalette, int aCount, const unsigned char* anArgb)
  {
    unsigned locBest = 0;
    int locBestDistance = Distance(aPalette[0], anArgb);
    for (int i = 1; i < aCount; ++i)
    {
      const int locDistance = Distance(aPalette[i], anArgb);
      if (locDistance < locBestDistance)
      {
        locBest = (unsigned)i;
        locBestDistance = locDistance;
      }
    }
    return locBest;
  }

  // The two endpoints of a colour block as packed 565 words (the larger
  // first) and as the colours they were taken from.
  struct ColorEndpoints
  {
    // The Rgb values are source pixels at full precision, not the packed words expanded again, and
    // the index search measures against them. Words and colours must be swapped together. myOpaque
    // means that all 16 alphas are exactly 255.
    unsigned myColor0, myColor1;
    Rgb myRgb0, myRgb1;
    bool myOpaque;
  };

  // Endpoints: the first darkest and the first brightest pixel by r + g + b.
  inline ColorEndpoints ChooseEndpoints(const unsigned char* somePixels)
  {
    int locMin = 0, locMax = 0;
    // Both start values lie outside the possible sums of 0 to 765, so that pixel 0 sets both. The
    // strict comparisons keep the first of equal pixels.
    int locMinSum = 1 << 30, locMaxSum = -1;
    bool locOpaque = true;
    for (int i = 0; i < 16; ++i)
    {
      const unsigned char* locPixel = somePixels + 4 * i;
      const int locSum = locPixel[1] + locPixel[2] + locPixel[3];
      if (locSum < locMinSum)
      {
        locMinSum = locSum;
        locMin = i;
      }
      if (locSum > locMaxSum)
      {
        locMaxSum = locSum;
        locMax = i;
      }
      if (locPixel[0] != 255)
        locOpaque = false;
    }
    const unsigned char* locMinPixel = somePixels + 4 * locMin;
    const unsigned char* locMaxPixel = somePixels + 4 * locMax;
    const unsigned locPackMin = Pack565(locMinPixel[1], locMinPixel[2], locMinPixel[3]);
    const unsigned locPackMax = Pack565(locMaxPixel[1], locMaxPixel[2], locMaxPixel[3]);
    const Rgb locRgbMin = {locMinPixel[1], locMinPixel[2], locMinPixel[3]};
    const Rgb locRgbMax = {locMaxPixel[1], locMaxPixel[2], locMaxPixel[3]};
    // The brighter pixel need not have the larger word: (0, 255, 0) has a larger sum than (248, 0,
    // 0), yet packs to 0x07E0 against 0xF800.
    if (locPackMax >= locPackMin)
      return {locPackMax, locPackMin, locRgbMax, locRgbMin, locOpaque};
    return {locPackMin, locPackMax, locRgbMin, locRgbMax, locOpaque};
  }

  // One colour: moves an endpoint by one step so that the four-colour mode
  // holds; returns the indices that point every pixel at the unchanged one.
  inline uint32_t SplitOneColor(ColorEndpoints& anEnds)
  {
    unsigned& locColor0 = anEnds.myColor0;
    unsigned& locColor1 = anEnds.myColor1;
    // Expects two equal words. The step comes out of the lowest channel that is not 0, so that
    // nothing is borrowed from a neighbour: 0xF800 becomes 0xF000. Indices of 0 then select the
    // first word, which is unchanged.
    if (locColor1 != 0)
    {
      if (locColor1 & 0x001F)
        locColor1 -= 0x0001;
      else if (locColor1 & 0x07E0)
        locColor1 -= 0x0020;
      else
        locColor1 -= 0x0800;
      return 0;
    }
    // Both words are 0 and cannot go down, so the first goes up to 0x0001. The value returned
    // holds index 1 for each pixel and so selects the second word, still black.
    if ((locColor0 & 0x001F) != 0x001F)
      locColor0 += 0x0001;
    else if ((locColor0 & 0x07E0) != 0x07E0)
      locColor0 += 0x0020;
    else
      locColor0 += 0x0800;
    return 0x55555555u;
  }

  // Three-colour mode: the endpoints and their midpoint, index 3 for the
  // transparent pixels (alpha below 128).
  inline uint32_t ThreeColorIndices(const unsigned char* somePixels, const Rgb& aRgb0, const Rgb& aRgb1)
  {
    const Rgb locPalette[3] = {aRgb0, aRgb1, {(aRgb0.r + aRgb1.r) / 2, (aRgb0.g + aRgb1.g) / 2, (aRgb0.b + aRgb1.b) / 2}};
    uint32_t locIndices = 0;
    for (int i = 0; i < 16; ++i)
    {
      const unsigned char* locPixel = somePixels + 4 * i;
      // Index 3 has no colour to compare, so transparent pixels skip the search. The others come
      // out fully opaque, as this mode has no alpha in between.
      const unsigned locIndex = locPixel[0] < 128 ? 3u : Nearest(locPalette, 3, locPixel);
      locIndices |= locIndex << (2 * i);
    }
    return locIndices;
  }

  // Four-colour mode: the endpoints and the two colours a third and two
  // thirds of the way between them.
  inline uint32_t FourColorIndices(const unsigned char* somePixels, const Rgb& aRgb0, const Rgb& aRgb1)
  {
    // Entry order and integer thirds match ColorPalette, so that an index stands for the same
    // weighting when decoded.
    const Rgb locPalette[4] = {
      aRgb0,
      aRgb1,
      {(2 * aRgb0.r + aRgb1.r) / 3, (2 * aRgb0.g + aRgb1.g) / 3, (2 * aRgb0.b + aRgb1.b) / 3},
      {(aRgb0.r + 2 * aRgb1.r) / 3, (aRgb0.g + 2 * aRgb1.g) / 3, (aRgb0.b + 2 * aRgb1.b) / 3}};
    uint32_t locIndices = 0;
    for (int i = 0; i < 16; ++i)
      locIndices |= Nearest(locPalette, 4, somePixels + 4 * i) << (2 * i);
    return locIndices;
  }

  // Writes the eight bytes of a colour block: two words, then the indices. Without aDxt1Flag the
  // pixels' alpha has no effect here, since DXT3 and DXT5 store it in their own first half.
  void EncodeColor(const unsigned char* somePixels, bool aDxt1Flag, unsigned char* anOut)
  {
    ColorEndpoints locEnds = ChooseEndpoints(somePixels);
    const bool locOneColor = locEnds.myColor0 == locEnds.myColor1;
    uint32_t locIndices = locOneColor ? SplitOneColor(locEnds) : 0;
    // Different words come ordered from ChooseEndpoints and equal ones have been split, so the
    // larger is first and a decoder takes the four-colour mode.
    KC_ASSERT(locEnds.myColor0 > locEnds.myColor1);
    // One alpha below 255 is enough to give up the fourth colour. The smaller word first is how
    // DXT1 marks the three-colour mode. The indices are made after the swap because entries 0 and
    // 1 trade places, and they replace the ones from SplitOneColor.
    if (aDxt1Flag && !locEnds.myOpaque)
    {
      std::swap(locEnds.myColor0, locEnds.myColor1);
      std::swap(locEnds.myRgb0, locEnds.myRgb1);
      KC_ASSERT(locEnds.myColor1 > locEnds.myColor0);
      locIndices = ThreeColorIndices(somePixels, locEnds.myRgb0, locEnds.myRgb1);
    }
    else if (!locOneColor)
      locIndices = FourColorIndices(somePixels, locEnds.myRgb0, locEnds.myRgb1);
    Write16(anOut, locEnds.myColor0);
    Write16(anOut + 2, locEnds.myColor1);
    Write32(anOut + 4, locIndices);
  }

  // Keeps the upper four bits of each alpha, the even pixel in the low half: 200 (0xC8) is stored
  // as 12 and decodes to 204.
  void EncodeAlpha3(const unsigned char* somePixels, unsigned char* anOut)
  {
    for (int k = 0; k < 8; ++k)
      anOut[k] = (unsigned char)((somePixels[4 * (2 * k + 1)] & 0xF0) | (somePixels[4 * (2 * k)] >> 4));
  }

  // Chooses between the two DXT5 modes. A block holding an alpha of 0 or 255 uses the mode with
  // both as fixed entries, so that those pixels stay exact; other blocks spread eight values over
  // their range.
  void EncodeAlpha5(const unsigned char* somePixels, unsigned char* anOut)
  {
    bool locHasExtremes = false;
    int locLargest = 0, locSmallest = 255;
    // This pair leaves out 0 and 255; -1 remains if the block holds nothing else.
    int locInnerLargest = -1, locInnerSmallest = 256;
    for (int i = 0; i < 16; ++i)
    {
      const int locAlpha = somePixels[4 * i];
      locLargest = std::max(locLargest, locAlpha);
      locSmallest = std::min(locSmallest, locAlpha);
      if (locAlpha == 0 || locAlpha == 255)
        locHasExtremes = true;
      else
      {
        locInnerLargest = std::max(locInnerLargest, locAlpha);
        locInnerSmallest = std::min(locInnerSmallest, locAlpha);
      }
    }
    int locA0, locA1;
    uint64_t locBits = 0;
    if (!locHasExtremes)
    {
      // Eight interpolated values between the largest and the smallest.
      static const unsigned char locTable[9] = {1, 7, 6, 5, 4, 3, 2, 0, 0};
      locA0 = locLargest;
      locA1 = locSmallest;
      // Equal ends would divide by zero below and select the other mode. A block of 100 throughout
      // stores 101 and 100, and its quotient of 0 leads to index 1, the exact 100.
      if (locA0 == locA1)
      {
        if (locA0 < 255)
          ++locA0;
        else
          --locA1;
      }
      // The quotient runs from 0 at the smallest alpha to 8 at the largest, and the table turns it
      // into the stored index. With ends of 200 and 40, an alpha of 120 gives 80 * 8 / 160 = 4,
      // index 4, which decodes to 132.
      for (int i = 0; i < 16; ++i)
        locBits |= (uint64_t)locTable[((somePixels[4 * i] - locA1) * 8) / (locA0 - locA1)] << (3 * i);
    }
    else
    {
      // Six interpolated values between the inner extremes, plus 0 and 255.
      static const unsigned char locTable[7] = {0, 2, 3, 4, 5, 1, 1};
      // With nothing but 0 and 255 in the block, codes 6 and 7 suffice and the pair just has to
      // ascend.
      if (locInnerLargest < 0)
      {
        locA0 = 0;
        locA1 = 1;
      }
      else
      {
        // The smaller value first selects the mode with fixed 0 and 255. A single inner value v is
        // stored as v and v + 1, which avoids a division by zero.
        locA0 = locInnerSmallest;
        locA1 = locInnerLargest;
        if (locA0 == locA1)
        {
          if (locA1 < 255)
            ++locA1;
          else
            --locA0;
        }
      }
      for (int i = 0; i < 16; ++i)
      {
        const int locAlpha = somePixels[4 * i];
        unsigned locCode;
        if (locAlpha == 0)
          locCode = 6;
        else if (locAlpha == 255)
          locCode = 7;
        else
        {
          // With ends of 50 and 200, an alpha of 100 gives 50 * 6 / 150 = 2, code 3, which decodes
          // to 110.
          const int locEntry = std::clamp(((locAlpha - locA0) * 6) / (locA1 - locA0), 0, 6);
          locCode = locTable[locEntry];
        }
        locBits |= (uint64_t)locCode << (3 * i);
      }
    }
    anOut[0] = (unsigned char)locA0;
    anOut[1] = (unsigned char)locA1;
    for (int i = 0; i < 6; ++i)
      anOut[2 + i] = (unsigned char)(locBits >> (8 * i));
  }
}

size_t KC_DXTCodec::GetImageBytes(unsigned aWidth, unsigned aHeight, int aFormat)
{
  // The sides are widened before 3 is added, since one close to the 32-bit limit would wrap. A 5 x
  // 5 picture takes 2 x 2 blocks, 32 bytes in DXT1. A picture without pixels gives 0 too, so the
  // result alone does not tell it from an overflow.
  const uint64_t locBlocks = ((uint64_t)aWidth + 3) / 4 * (((uint64_t)aHeight + 3) / 4);
  const uint64_t locBytes = locBlocks * GetBlockBytes(aFormat);
  return locBytes > SIZE_MAX / 2 ? 0 : (size_t)locBytes;
}

void KC_DXTCodec::DecodeBlock(const unsigned char* aBlock, int aFormat, unsigned char* anArgbOut)
{
  DecodeInto(aBlock, aFormat, anArgbOut, 16, 4, 4);
}

void KC_DXTCodec::EncodeBlock(const unsigned char* someArgbPixels, int aFormat, unsigned char* aBlockOut)
{
  switch (aFormat)
  {
  case FORMAT_DXT1:
    EncodeColor(someArgbPixels, true, aBlockOut);
    break;
  case FORMAT_DXT3:
    EncodeAlpha3(someArgbPixels, aBlockOut);
    EncodeColor(someArgbPixels, false, aBlockOut + 8);
    break;
  // Takes any remaining format value as DXT5, as the decoder does.
  default:
    EncodeAlpha5(someArgbPixels, aBlockOut);
    EncodeColor(someArgbPixels, false, aBlockOut + 8);
    break;
  }
}

void KC_DXTCodec::DecodeImage(const unsigned char* someBlocks, int aFormat, KC_Image& anImage)
{
  KC_ASSERT(anImage.GetChannels() == 4);
  // DecodeRows writes four bytes per pixel, so an image with smaller pixels would be overrun; it
  // is left untouched instead.
  if (anImage.GetChannels() != 4)
    return;
  DecodeRows(someBlocks, aFormat, anImage.GetData(), anImage.GetWidth(), anImage.GetHeight());
}

void KC_DXTCodec::DecodeRows(const unsigned char* someBlocks, int aFormat, unsigned char* aTarget, unsigned aWidth,
                             unsigned aRows)
{
  // A 10 x 6 picture has 3 x 2 blocks: in the first band two go through DecodeWholeBlocks and the
  // third is cut to two columns; in the second band all three are cut to two rows.
  const unsigned locBlocksX = (aWidth + 3) / 4, locBlocksY = (aRows + 3) / 4;
  const unsigned locBlockBytes = GetBlockBytes(aFormat);
  const size_t locStride = (size_t)aWidth * 4;
  const unsigned char* locBlock = someBlocks;
  for (unsigned by = 0; by < locBlocksY; ++by)
  {
    const unsigned locRows = std::min(4u, aRows - 4 * by);
    unsigned char* locRowStart = aTarget + (size_t)4 * by * locStride;
    unsigned bx = 0;
    if (locRows == 4)
    {
      const unsigned locWhole = aWidth / 4;
      switch (aFormat)
      {
      case FORMAT_DXT1:
        DecodeWholeBlocks<FORMAT_DXT1>(locBlock, locWhole, locRowStart, locStride);
        break;
      case FORMAT_DXT3:
        DecodeWholeBlocks<FORMAT_DXT3>(locBlock, locWhole, locRowStart, locStride);
        break;
      default:
        DecodeWholeBlocks<FORMAT_DXT5>(locBlock, locWhole, locRowStart, locStride);
        break;
      }
      // bx and locBlock move on together, so that the loop below resumes at the clipped block on
      // the right edge, if there is one.
      bx = locWhole;
      locBlock += (size_t)locWhole * locBlockBytes;
    }
    // The source advances by a full block even where pixels are clipped, because edge blocks are
    // stored whole.
    for (; bx < locBlocksX; ++bx, locBlock += locBlockBytes)
      DecodeInto(locBlock, aFormat, locRowStart + (size_t)16 * bx, locStride, std::min(4u, aWidth - 4 * bx),
                 locRows);
  }
}

void KC_DXTCodec::EncodeImage(const KC_Image& anImage, int aFormat, unsigned char* anOutput)
{
  KC_ASSERT(anImage.GetChannels() == 4);
  if (anImage.GetChannels() != 4)
    return;
  const unsigned locWidth = anImage.GetWidth(), locHeight = anImage.GetHeight();
  const unsigned locBlocksX = (locWidth + 3) / 4, locBlocksY = (locHeight + 3) / 4;
  const unsigned locBlockBytes = GetBlockBytes(aFormat);
  unsigned char* locOut = anOutput;
  unsigned char locPixels[64];
  for (unsigned by = 0; by < locBlocksY; ++by)
  {
    for (unsigned bx = 0; bx < locBlocksX; ++bx, locOut += locBlockBytes)
    {
      for (unsigned y = 0; y < 4; ++y)
      {
        // At a width of 5, the second block reads column 4 four times. A side of 0 yields no
        // blocks, so the subtraction of 1 cannot wrap here.
        const unsigned locY = std::min(4 * by + y, locHeight - 1);
        for (unsigned x = 0; x < 4; ++x)
          memcpy(locPixels + 16 * y + 4 * x, anImage.GetPixel(std::min(4 * bx + x, locWidth - 1), locY), 4);
      }
      EncodeBlock(locPixels, aFormat, locOut);
    }
  }
}
