/*
 * Tests the DXT block codec on hand-made blocks and pixels, then the buffer functions of
 * KC_DDSSaver that build on it. Decoding is checked first against worked values, and the encoder
 * tests then use the decoder to read back what they wrote. Pixels are four bytes with alpha first,
 * sixteen to a block, row by row. The last test decodes whole pictures of random blocks and
 * compares every pixel with a decoding of its block alone.
 */
#include "kc_dxtcodec.h"

#include "kc_ddssaver.h"
#include "kc_image.h"
#include "kc_imagetestutil.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

using namespace kcimagetest;

namespace
{
  // The block must hold 8 bytes for DXT1 and 16 for DXT3 or DXT5; its length is not passed on to
  // the decoder.
  std::array<uint8_t, 64> Decode(const std::vector<uint8_t>& aBlock, int aFormat)
  {
    std::array<uint8_t, 64> locOut;
    KC_DXTCodec::DecodeBlock(aBlock.data(), aFormat, locOut.data());
    return locOut;
  }

  // 16 pixels of one colour, alpha first.
  std::array<uint8_t, 64> Solid(uint8_t anA, uint8_t anR, uint8_t aG, uint8_t aB)
  {
    std::array<uint8_t, 64> locPixels;
    for (int i = 0; i < 16; ++i)
    {
      locPixels[4 * i] = anA;
      locPixels[4 * i + 1] = anR;
      locPixels[4 * i + 2] = aG;
      locPixels[4 * i + 3] = aB;
    }
    return locPixels;
  }

  // Endpoints are stored low byte first: 00 F8 is 0xF800.
  unsigned Word(const uint8_t* someBytes)
  {
    return someBytes[0] | (someBytes[1] << 8);
  }
}

TEST(KC_DXTCodec, DecodesColourBlocksInBothModes)
{
  // c0 = pure red, c1 = pure blue; indices 0, 1, 2, 3 in the first row.
  const std::vector<uint8_t> locFour = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0, 0, 0};
  const std::array<uint8_t, 64> locPixels = Decode(locFour, KC_DXTCodec::FORMAT_DXT1);
  const uint8_t locExpected[16] = {255, 255, 0, 0, 255, 0, 0, 255, 255, 170, 0, 85, 255, 85, 0, 170};
  EXPECT_EQ(0, memcmp(locPixels.data(), locExpected, 16));

  // c0 = c1 is the three-colour mode: index 2 the midpoint, 3 transparent black.
  const std::vector<uint8_t> locEqual = {0x10, 0x84, 0x10, 0x84, 0xE4, 0, 0, 0};
  const std::array<uint8_t, 64> locThree = Decode(locEqual, KC_DXTCodec::FORMAT_DXT1);
  // 0x8410: r5 = 16 -> 132, g6 = 32 -> 130, b5 = 16 -> 132
  const uint8_t locExpectedThree[16] = {255, 132, 130, 132, 255, 132, 130, 132, 255, 132, 130, 132, 0, 0, 0, 0};
  EXPECT_EQ(0, memcmp(locThree.data(), locExpectedThree, 16));

  // DXT3 and DXT5 use four colours even when c0 <= c1.
  std::vector<uint8_t> locDxt3(8, 0x00);
  locDxt3[0] = 0x1F; // pixel 0: F -> 255, pixel 1: 1 -> 17
  // The eight alpha bytes come first in the block, then the colour part in the DXT1 layout.
  locDxt3.insert(locDxt3.end(), locEqual.begin(), locEqual.end());
  const std::array<uint8_t, 64> locExplicit = Decode(locDxt3, KC_DXTCodec::FORMAT_DXT3);
  EXPECT_EQ(locExplicit[0], 255);
  EXPECT_EQ(locExplicit[4], 17);
  EXPECT_EQ(locExplicit[12], 0);
  EXPECT_EQ(locExplicit[13], 132); // index 3 is (c0 + 2 c1) / 3, not black
}

TEST(KC_DXTCodec, DecodesInterpolatedAlpha)
{
  struct Case
  {
    uint8_t myA0, myA1;
    std::array<uint8_t, 8> myValues;
  };
  // Codes 0 and 1 are the endpoints themselves. Code 2 of the first case is 255 + (0 - 255) / 7 =
  // 255 - 36 = 219; with only four values between, 30 and 100 give 30 + 70 / 5 = 44.
  const Case locCases[] = {
    // a0 > a1: six values between; a0 + k (a1 - a0) / 7 truncates towards a0.
    {255, 0, {255, 0, 219, 183, 146, 110, 73, 37}},
    {100, 30, {100, 30, 90, 80, 70, 60, 50, 40}},
    // a0 <= a1: four between, then 0 and 255.
    {30, 100, {30, 100, 44, 58, 72, 86, 0, 255}},
    {7, 7, {7, 7, 7, 7, 7, 7, 0, 255}},
  };
  for (const Case& locCase : locCases)
  {
    for (int locCode = 0; locCode < 8; ++locCode)
    {
      std::vector<uint8_t> locBlock = {locCase.myA0, locCase.myA1, 0, 0, 0, 0, 0, 0};
      // A code takes three bits, so values up to 7 stay within pixel 0 and leave its neighbours at
      // code 0.
      locBlock[2] = (uint8_t)locCode; // pixel 0
      // Pads with a zero colour part to the full 16 bytes that the decoder reads.
      locBlock.insert(locBlock.end(), 8, 0);
      EXPECT_EQ(Decode(locBlock, KC_DXTCodec::FORMAT_DXT5)[0], locCase.myValues[locCode])
        << (int)locCase.myA0 << " " << (int)locCase.myA1 << " code " << locCode;
    }
  }
}

TEST(KC_DXTCodec, EncodesAlphaAsSpecified)
{
  unsigned char locBlock[16];
  // No 0 or 255 and one value: a0 is raised by one, every code is 1 (a1).
  std::array<uint8_t, 64> locFlat = Solid(200, 10, 20, 30);
  KC_DXTCodec::EncodeBlock(locFlat.data(), KC_DXTCodec::FORMAT_DXT5, locBlock);
  EXPECT_EQ(locBlock[0], 201);
  EXPECT_EQ(locBlock[1], 200);
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(locBlock[2 + i], i % 3 == 0 ? 0x49 : i % 3 == 1 ? 0x92 : 0x24) << i; // 001 repeated
  std::array<uint8_t, 64> locBack;
  KC_DXTCodec::DecodeBlock(locBlock, KC_DXTCodec::FORMAT_DXT5, locBack.data());
  EXPECT_EQ(locBack[0], 200);

  // With 0 and 255 present: six-value mode between the inner extremes.
  std::array<uint8_t, 64> locMixed = Solid(128, 1, 2, 3);
  // 0 and 255 stay out of the endpoint search. With a0 = 64 below a1 = 128 the block has fixed
  // codes for 0 and 255, so all four alphas survive exactly; taking 0 and 255 as endpoints would
  // only approximate 64 and 128.
  locMixed[0] = 0;
  locMixed[4] = 255;
  locMixed[8] = 64;
  KC_DXTCodec::EncodeBlock(locMixed.data(), KC_DXTCodec::FORMAT_DXT5, locBlock);
  EXPECT_EQ(locBlock[0], 64);
  EXPECT_EQ(locBlock[1], 128);
  KC_DXTCodec::DecodeBlock(locBlock, KC_DXTCodec::FORMAT_DXT5, locBack.data());
  EXPECT_EQ(locBack[0], 0);
  EXPECT_EQ(locBack[4], 255);
  EXPECT_EQ(locBack[8], 64);
  EXPECT_EQ(locBack[12], 128);
  // Only 0 and 255: the endpoints are 0 and 1.
  std::array<uint8_t, 64> locBinary = Solid(255, 1, 2, 3);
  locBinary[0] = 0;
  KC_DXTCodec::EncodeBlock(locBinary.data(), KC_DXTCodec::FORMAT_DXT5, locBlock);
  EXPECT_EQ(locBlock[0], 0);
  EXPECT_EQ(locBlock[1], 1);

  // DXT3: the high nibbles, two pixels per byte, the first in the low nibble.
  std::array<uint8_t, 64> locRamp = Solid(0, 0, 0, 0);
  for (int i = 0; i < 16; ++i)
    locRamp[4 * i] = (uint8_t)(i * 16 + 7);
  KC_DXTCodec::EncodeBlock(locRamp.data(), KC_DXTCodec::FORMAT_DXT3, locBlock);
  EXPECT_EQ(locBlock[0], 0x10);
  EXPECT_EQ(locBlock[7], 0xFE);
}

TEST(KC_DXTCodec, OneColourBlocksDecodeExactly)
{
  struct Case
  {
    uint8_t myR, myG, myB;
    unsigned myColor0, myColor1;
  };
  // The two endpoints must differ with color0 the larger, or DXT1 would switch to three colours.
  // The encoder therefore lowers color1 by one step in a non-zero field: blue for white, green for
  // 0x0020, red for 0xF800. Black has nothing to lower. Each colour here has an exact 5:6:5 form,
  // which is why the decoded values can be compared without a tolerance.
  const Case locCases[] = {
    {255, 0, 0, 0xF800, 0xF000},   // color1 lowered in red, its only non-zero field
    {0, 0, 0, 0x0001, 0x0000},     // black: color0 raised in blue, indices 1
    {255, 255, 255, 0xFFFF, 0xFFFE},
    {0, 0, 255, 0x001F, 0x001E},
    {0, 4, 0, 0x0020, 0x0000},
  };
  for (const Case& locCase : locCases)
  {
    unsigned char locBlock[8];
    const std::array<uint8_t, 64> locPixels = Solid(255, locCase.myR, locCase.myG, locCase.myB);
    KC_DXTCodec::EncodeBlock(locPixels.data(), KC_DXTCodec::FORMAT_DXT1, locBlock);
    EXPECT_EQ(Word(locBlock), locCase.myColor0) << (int)locCase.myR << "," << (int)locCase.myG;
    EXPECT_EQ(Word(locBlock + 2), locCase.myColor1);
    std::array<uint8_t, 64> locBack;
    KC_DXTCodec::DecodeBlock(locBlock, KC_DXTCodec::FORMAT_DXT1, locBack.data());
    EXPECT_EQ(locBack[1], locCase.myR);
    EXPECT_EQ(locBack[2], locCase.myG);
    EXPECT_EQ(locBack[3], locCase.myB);
  }
}

TEST(KC_DXTCodec, ColourEndpointsAndIndices)
{
  // Half the pixels dark grey, half light grey: four-colour mode with the
  // brighter endpoint first and every pixel on an endpoint.
  std::array<uint8_t, 64> locPixels = Solid(255, 40, 40, 40);
  for (int i = 8; i < 16; ++i)
    locPixels[4 * i + 1] = locPixels[4 * i + 2] = locPixels[4 * i + 3] = 200;
  unsigned char locBlock[8];
  KC_DXTCodec::EncodeBlock(locPixels.data(), KC_DXTCodec::FORMAT_DXT1, locBlock);
  // The order of the endpoints selects the mode, so it matters as much as their values.
  EXPECT_GT(Word(locBlock), Word(locBlock + 2));
  std::array<uint8_t, 64> locBack;
  KC_DXTCodec::DecodeBlock(locBlock, KC_DXTCodec::FORMAT_DXT1, locBack.data());
  for (int i = 0; i < 16; ++i)
    EXPECT_NEAR(locBack[4 * i + 1], i < 8 ? 40 : 200, 8) << i;

  // DXT1 with transparent pixels: three-colour mode, alpha below 128 -> index 3.
  locPixels[0] = 0;
  locPixels[4] = 127;
  locPixels[8] = 128;
  KC_DXTCodec::EncodeBlock(locPixels.data(), KC_DXTCodec::FORMAT_DXT1, locBlock);
  EXPECT_LT(Word(locBlock), Word(locBlock + 2));
  KC_DXTCodec::DecodeBlock(locBlock, KC_DXTCodec::FORMAT_DXT1, locBack.data());
  EXPECT_EQ(locBack[0], 0);
  EXPECT_EQ(locBack[4], 0);
  EXPECT_EQ(locBack[8], 255);
  EXPECT_NEAR(locBack[9], 40, 4);
  EXPECT_NEAR(locBack[61], 200, 8);
}

TEST(KC_DXTCodec, CompressDXTChecksItsImage)
{
  std::unique_ptr<KC_Image> locImage(MakeSmooth(64, 64));
  // Formats are numbered 0, 1, 2 for DXT1, DXT3, DXT5. 64 x 64 is 256 blocks of 16 bytes, one byte
  // per pixel; partial blocks count whole, so 6 x 5 needs four.
  std::vector<uint8_t> locOut(KC_DDSSaver::GetCompressedSize(64, 64, 2));
  EXPECT_EQ(locOut.size(), 64u * 64);
  EXPECT_EQ(KC_DDSSaver::GetCompressedSize(8, 8, 0), 32u);
  EXPECT_EQ(KC_DDSSaver::GetCompressedSize(6, 5, 1), 64u);
  ASSERT_TRUE(KC_DDSSaver::CompressDXT(*locImage, locOut.data(), 2));
  std::unique_ptr<KC_Image> locBack(KC_Image::CreateImage(32, 64, 64));
  KC_DXTCodec::DecodeImage(locOut.data(), 2, *locBack);
  EXPECT_LT(MaxDifference(ToRgba(*locBack), ToRgba(*locImage)), 24);

  // Has to be in place before the two bad calls so that it can collect their assertions. One image
  // has three channels, the other a width of 6, where 6 & 3 is 2.
  ZavAssertCatcher locCatcher;
  std::unique_ptr<KC_Image> locRgb(MakePattern(24, 8, 8));
  EXPECT_FALSE(KC_DDSSaver::CompressDXT(*locRgb, locOut.data(), 0));
  std::unique_ptr<KC_Image> locOdd(MakePattern(32, 6, 8));
  EXPECT_FALSE(KC_DDSSaver::CompressDXT(*locOdd, locOut.data(), 0));
  EXPECT_EQ(locCatcher.Count(), 2);
  ASSERT_GE(locCatcher.Expressions().size(), 2u);
  // Compares the assertion's source text, spacing included, so rewording the check in CompressDXT
  // breaks this test as well.
  EXPECT_EQ(locCatcher.Expressions()[0], "anImage.GetChannels() == 4");
  EXPECT_EQ(locCatcher.Expressions()[1], "(anImage.GetWidth()&3) == 0");
}

TEST(KC_DXTCodec, HeaderForBlockBuffers)
{
  unsigned char locHeader[128];
  ASSERT_EQ(KC_DDSSaver::WriteHeader(locHeader, 64, 32, 0, false), 128);
  // Captures the header by reference, so the same helper reads the new bytes after the second
  // WriteHeader.
  auto locU32 = [&](int anOffset) {
    return (unsigned)locHeader[anOffset] | locHeader[anOffset + 1] << 8 | locHeader[anOffset + 2] << 16 |
           (unsigned)locHeader[anOffset + 3] << 24;
  };
  EXPECT_EQ(0, memcmp(locHeader, "DDS ", 4));
  EXPECT_EQ(locU32(4), 124u);
  EXPECT_EQ(locU32(8), 0x81007u);
  EXPECT_EQ(locU32(12), 32u);
  EXPECT_EQ(locU32(16), 64u);
  EXPECT_EQ(locU32(20), 64u * 32 / 2);
  EXPECT_EQ(locU32(76), 32u);
  EXPECT_EQ(locU32(80), 4u);
  EXPECT_EQ(0, memcmp(locHeader + 84, "DXT1", 4));
  EXPECT_EQ(locU32(108), 0x1000u);
  // The last argument adds the alpha flag, turning the format flags from 4 into 5. The linear size
  // doubles to 2048 because a DXT5 block has 16 bytes where DXT1 has 8.
  KC_DDSSaver::WriteHeader(locHeader, 64, 32, 2, true);
  EXPECT_EQ(locU32(20), 64u * 32);
  EXPECT_EQ(locU32(80), 5u);
  EXPECT_EQ(0, memcmp(locHeader + 84, "DXT5", 4));
}

TEST(KC_DXTCodec, WholePicturesDecodeAsTheirBlocks)
{
  // Widths past the decoder's batch of 256 blocks and sides that are not
  // multiples of four: every pixel is the one its block decodes to alone.
  const unsigned locSizes[][2] = {{1032, 8}, {1030, 9}, {4, 4}, {5, 3}, {2052, 5}};
  uint32_t locSeed = 12345;
  for (int locFormat : {KC_DXTCodec::FORMAT_DXT1, KC_DXTCodec::FORMAT_DXT3, KC_DXTCodec::FORMAT_DXT5})
  {
    for (const auto& locSize : locSizes)
    {
      SCOPED_TRACE(std::to_string(locFormat) + ": " + std::to_string(locSize[0]) + "x" + std::to_string(locSize[1]));
      const unsigned locWidth = locSize[0], locHeight = locSize[1];
      std::vector<uint8_t> locBlocks(KC_DXTCodec::GetImageBytes(locWidth, locHeight, locFormat));
      for (uint8_t& locByte : locBlocks)
      {
        // A fixed seed and wrapping 32-bit arithmetic make the blocks the same on each run. The
        // seed is not reset between pictures, so they get different data.
        locSeed = locSeed * 214013 + 2531011;
        locByte = (uint8_t)(locSeed >> 16);
      }
      // Filled with 0xCD so that a pixel the decoder skips does not pass for a decoded zero.
      std::vector<uint8_t> locPicture((size_t)locWidth * locHeight * 4, 0xCD);
      KC_DXTCodec::DecodeRows(locBlocks.data(), locFormat, locPicture.data(), locWidth, locHeight);
      const unsigned locBlocksX = (locWidth + 3) / 4;
      const unsigned locBlockBytes = KC_DXTCodec::GetBlockBytes(locFormat);
      // Ends both loops at the first wrong pixel, so a broken picture reports one position and not
      // thousands.
      bool locSame = true;
      for (unsigned y = 0; y < locHeight && locSame; ++y)
      {
        for (unsigned x = 0; x < locWidth && locSame; ++x)
        {
          const std::array<uint8_t, 64> locBlock =
            Decode(std::vector<uint8_t>(locBlocks.begin() + (size_t)((y / 4) * locBlocksX + x / 4) * locBlockBytes,
                                        locBlocks.begin() + (size_t)((y / 4) * locBlocksX + x / 4 + 1) * locBlockBytes),
                   locFormat);
          // Finds the pixel within its 4 x 4 block. In the 1030 x 9 picture, pixel (1029, 8)
          // belongs to block 2 * 258 + 257 = 773 and is number 1 there, at byte 4; in the picture
          // it is at 4 * (8 * 1030 + 1029) = 37076, as rows follow each other without padding.
          const uint8_t* locExpected = locBlock.data() + 4 * (4 * (y % 4) + x % 4);
          locSame = std::equal(locExpected, locExpected + 4, locPicture.data() + 4 * ((size_t)y * locWidth + x));
          EXPECT_TRUE(locSame) << x << "," << y;
        }
      }
    }
  }
}
