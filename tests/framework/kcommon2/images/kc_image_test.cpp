/*
 * Checks KC_Image through its public calls, mostly on pictures small enough to work out each
 * expected byte by hand. A typical test builds a picture with Make or MakePattern, runs one
 * operation, and compares the buffer through Bytes, SamePixels or single pixels. Blur is instead
 * compared with ReferenceBlur, a slow version written out here. Calls that should raise an
 * assertion run while a ZavAssertCatcher is in scope, and its count is compared afterwards. The
 * tests build their own pictures, but the wide-vector switch is shared by the process, so the blur
 * test turns it back on when its loops end.
 */
#include "kc_image.h"

#include "kc_imagebitmap.h"
#include "kc_imagetestutil.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <set>
#include <vector>

using kcimagetest::MakePattern;
using kcimagetest::SamePixels;

namespace
{
  // Returns null when CreateImage refuses the size or depth. Tests use the result unchecked, so
  // they must ask for valid pictures.
  std::unique_ptr<KC_Image> Make(int aDepth, unsigned aWidth, unsigned aHeight, std::vector<uint8_t> someBytes = {})
  {
    std::unique_ptr<KC_Image> locImage(KC_Image::CreateImage(aDepth, aWidth, aHeight));
    if (locImage)
    {
      // Many tests expect untouched pixels to read 0, so the buffer is cleared before the given
      // bytes go in. The copy length is capped at the buffer size, which lets one four-byte list
      // serve pixels of one to four bytes.
      locImage->Fill(0);
      // The given bytes fill the first pixels; the rest stays zero.
      if (!someBytes.empty())
        memcpy(locImage->GetData(), someBytes.data(), std::min(someBytes.size(), (size_t)locImage->GetDataSize()));
    }
    return locImage;
  }

  // Takes a copy, so the result stays valid when the picture is later changed or resized.
  // Comparing two such vectors also compares the buffer sizes.
  std::vector<uint8_t> Bytes(const KC_Image& anImage)
  {
    return std::vector<uint8_t>(anImage.GetData(), anImage.GetData() + anImage.GetDataSize());
  }

  // The box blur as the two-buffer algorithm describes it, for checking the
  // in-place implementation.
  void ReferenceBlur(KC_Image& anImage, unsigned anX, unsigned anY, unsigned aW, unsigned aH, int aPasses, int aMode)
  {
    // The sizes are signed because a neighbour coordinate can be -1 before it is clamped. Unsigned
    // arithmetic would wrap there to a huge value.
    const int locW = (int)anImage.GetWidth(), locH = (int)anImage.GetHeight(), locC = anImage.GetChannels();
    if (aPasses <= 0 || anX >= (unsigned)locW || anY >= (unsigned)locH)
      return;
    // The early return above guarantees that the start lies inside the picture, so these
    // subtractions cannot wrap. A 100 x 100 request on a 37 x 23 picture shrinks to 37 x 23.
    aW = std::min(aW, (unsigned)locW - anX);
    aH = std::min(aH, (unsigned)locH - anY);
    // Both buffers start as full copies. The loops write only inside the rectangle, so pixels
    // outside it survive the swaps only because both buffers already hold them.
    std::vector<uint8_t> locA(Bytes(anImage)), locB(locA);
    for (int p = 0; p < aPasses; ++p)
    {
      for (int y = (int)anY; y < (int)(anY + aH); ++y)
        for (int x = (int)anX; x < (int)(anX + aW); ++x)
          for (int k = 0; k < locC; ++k)
          {
            int locSum = 0;
            for (int dy = -1; dy <= 1; ++dy)
              for (int dx = -1; dx <= 1; ++dx)
              {
                // Neighbours are clamped to the picture, not to the rectangle, so pixels just
                // outside the rectangle still add to the sum. At the picture's corner (0, 0) the
                // corner counts four times, its two side neighbours twice each and the diagonal
                // one once, which still makes nine samples.
                const int locX = std::clamp(x + dx, 0, locW - 1), locY = std::clamp(y + dy, 0, locH - 1);
                locSum += locA[((size_t)locY * locW + locX) * locC + k];
              }
            const int locCurrent = locA[((size_t)y * locW + x) * locC + k];
            // The division truncates. A lone 90 among zeros gives 90 / 9 = 10: mode 0 stores 10,
            // mode 1 keeps the brighter 90, and mode 2 takes the darker 10.
            int locValue = locSum / 9;
            if (aMode == 1)
              locValue = std::max(locValue, locCurrent);
            else if (aMode == 2)
              locValue = std::min(locValue, locCurrent);
            locB[((size_t)y * locW + x) * locC + k] = (uint8_t)locValue;
          }
      // The next pass must read the finished output of this one. After the swap the newest picture
      // is in locA, which is why locA is written back at the end.
      std::swap(locA, locB);
    }
    anImage.SetData(locA.data());
  }
}

TEST(KC_Image, CreationChecksTheDepthAndThePixelLimit)
{
  {
    ZavAssertCatcher locCatcher;
    // The two ways to create a picture report a bad depth differently: the factory returns null
    // without an assertion, while Init on an existing object returns false and raises one.
    EXPECT_EQ(KC_Image::CreateImage(12, 4, 4), nullptr);
    EXPECT_EQ(locCatcher.Count(), 0);
    KC_Image locImage;
    EXPECT_FALSE(locImage.Init(12, 4, 4));
    EXPECT_EQ(locCatcher.Count(), 1);
  }
  // 8192 x 8192 is 67,108,864 pixels and is still accepted; one more column is refused. The limit
  // is therefore inclusive.
  std::unique_ptr<KC_Image> locLargest(KC_Image::CreateImage(8, 8192, 8192));
  ASSERT_NE(locLargest, nullptr);
  EXPECT_EQ(locLargest->GetDataSize(), 8192 * 8192);
  EXPECT_EQ(KC_Image::CreateImage(8, 8193, 8192), nullptr);
  // The product is formed without overflow: 2^16 x 2^16 wraps to 0 in 32 bits.
  EXPECT_EQ(KC_Image::CreateImage(8, 65536, 65536), nullptr);

  for (int locDepth : {8, 16, 24, 32})
  {
    std::unique_ptr<KC_Image> locImage(KC_Image::CreateImage(locDepth, 5, 3));
    ASSERT_NE(locImage, nullptr);
    EXPECT_EQ(locImage->GetChannels(), locDepth / 8);
    EXPECT_EQ(locImage->GetDataSize(), 5 * 3 * locDepth / 8);
    // Pixel (2, 1) of a 5-wide picture is pixel number 2 + 5 = 7, so at 24 bits its offset is 7 *
    // 24 / 8 = 21 bytes. Rows follow each other without padding.
    EXPECT_EQ(locImage->GetPixelOffset(2, 1), (2u + 5u) * (unsigned)locDepth / 8);
  }
}

TEST(KC_Image, CopiesAndSubImages)
{
  std::unique_ptr<KC_Image> locSource(MakePattern(24, 7, 5));
  std::unique_ptr<KC_Image> locCopy(KC_Image::CreateImage(*locSource));
  EXPECT_TRUE(SamePixels(*locSource, *locCopy));

  // The request is clipped to the source: from (5, 3) in a 7 x 5 picture only 7 - 5 = 2 columns
  // and 5 - 3 = 2 rows remain. Pixel (1, 1) of the result is then source pixel (6, 4).
  std::unique_ptr<KC_Image> locSub(locSource->CreateSubImage(5, 3, 10, 10));
  ASSERT_EQ(locSub->GetWidth(), 2u);
  ASSERT_EQ(locSub->GetHeight(), 2u);
  EXPECT_EQ(0, memcmp(locSub->GetPixel(1, 1), locSource->GetPixel(6, 4), 3));
  // A start at x = 7 is already outside a 7-wide picture. The call still returns an object, with
  // both sizes 0, and not null.
  std::unique_ptr<KC_Image> locOutside(locSource->CreateSubImage(7, 0, 2, 2));
  EXPECT_EQ(locOutside->GetWidth(), 0u);
  EXPECT_EQ(locOutside->GetHeight(), 0u);

  {
    ZavAssertCatcher locCatcher; // the warning is a debug line, not an assertion
    // Null data must leave the pixels as they were; the comparison after this block relies on it.
    locCopy->SetData(nullptr);
    EXPECT_EQ(locCatcher.Count(), 0);
  }
  EXPECT_TRUE(SamePixels(*locSource, *locCopy));
}

TEST(KC_Image, ConvertsBetweenEveryPairOfDepths)
{
  struct Case
  {
    int myFrom;
    std::vector<uint8_t> myPixel;
    int myTo;
    std::vector<uint8_t> myExpected;
  };
  // Bytes are stored in channel order, with alpha first at 32 bits. A 16-bit pixel packs one alpha
  // bit and three 5-bit fields, high byte first: {10, 20, 30} becomes fields 1, 2, 3, so 0x80 | 1
  // << 2 = 0x84 and 2 << 5 | 3 = 0x43. Going back multiplies by 8 and gives 8, 16, 24, so the low
  // three bits are lost. Grey is the truncated mean of the colours without alpha, as (10 + 20 +
  // 31) / 3 = 20.
  const Case locCases[] = {
    {24, {10, 20, 30}, 16, {0x84, 0x43}},
    {16, {0x84, 0x43}, 24, {8, 16, 24}},
    {32, {7, 30, 60, 90}, 8, {60}},
    {32, {7, 30, 60, 90}, 24, {30, 60, 90}},
    {32, {7, 30, 60, 90}, 16, {0x80 | (3 << 2) | (7 >> 3), ((7 & 7) << 5) | 11}},
    {8, {200}, 16, {0x80 | (25 << 2) | (25 >> 3), ((25 & 7) << 5) | 25}},
    {8, {200}, 24, {200, 200, 200}},
    {8, {200}, 32, {255, 200, 200, 200}},
    {16, {0x04, 0x43}, 32, {255, 8, 16, 24}}, // the alpha bit is ignored
    {16, {0x84, 0x43}, 8, {16}},
    {24, {10, 20, 31}, 8, {20}},
    {24, {10, 20, 30}, 32, {255, 10, 20, 30}},
  };
  for (const Case& locCase : locCases)
  {
    std::unique_ptr<KC_Image> locImage = Make(locCase.myFrom, 1, 1, locCase.myPixel);
    ASSERT_TRUE(locImage->ConvertBitDepth(locCase.myTo));
    EXPECT_EQ(locImage->GetBitDepth(), (unsigned)locCase.myTo);
    EXPECT_EQ(Bytes(*locImage), locCase.myExpected) << locCase.myFrom << " -> " << locCase.myTo;
  }
  std::unique_ptr<KC_Image> locImage = Make(24, 2, 2);
  // Converting to the depth already in use counts as success. An unsupported depth returns false
  // and leaves the picture at its old depth.
  EXPECT_TRUE(locImage->ConvertBitDepth(24));
  EXPECT_FALSE(locImage->ConvertBitDepth(12));
  EXPECT_EQ(locImage->GetBitDepth(), 24u);
}

TEST(KC_Image, ResizeSamplesAsSpecified)
{
  // A 4 x 4 picture whose pixel (x, y) holds 10 x + 40 y.
  std::unique_ptr<KC_Image> locSource = Make(8, 4, 4);
  for (unsigned y = 0; y < 4; ++y)
    for (unsigned x = 0; x < 4; ++x)
      locSource->GetPixel(x, y)[0] = (uint8_t)(10 * x + 40 * y);
  // When both sizes are halved, output pixel (x, y) equals source pixel (2x + 1, 2y + 1). The
  // filtered and the nearest mode must agree on this here.
  const std::vector<uint8_t> locExpected = {10 + 40, 30 + 40, 10 + 120, 30 + 120};

  std::unique_ptr<KC_Image> locFiltered(locSource->CreateResizedImage(2, 2, true, false));
  EXPECT_EQ(Bytes(*locFiltered), locExpected);
  std::unique_ptr<KC_Image> locNearest(locSource->CreateResizedImage(2, 2, false, false));
  EXPECT_EQ(Bytes(*locNearest), locExpected);

  // Multi-sampling: 2 x 2 bilinear sub-samples at 0.5 and 1.5 for output
  // pixel (0, 0). A bright source pixel (0, 0) reaches only the first of
  // them, with weight 1/4; a bright pixel (1, 1) reaches all four.
  for (unsigned locSpotAt : {0u, 1u})
  {
    std::unique_ptr<KC_Image> locSpot = Make(8, 4, 4);
    locSpot->GetPixel(locSpotAt, locSpotAt)[0] = 160;
    std::unique_ptr<KC_Image> locMulti(locSpot->CreateResizedImage(2, 2, true, true));
    // For the spot at (0, 0) one sub-sample reads 160 / 4 = 40 and the other three read 0, so the
    // mean is 10. For the spot at (1, 1) all four read 40, so the mean stays 40. The other output
    // pixels see nothing of either spot.
    EXPECT_EQ(Bytes(*locMulti), (std::vector<uint8_t>{(uint8_t)(locSpotAt ? 40 : 10), 0, 0, 0}));
  }

  // Unchanged size keeps the buffer; zero sizes fail.
  const uint8_t* locData = locSource->GetData();
  EXPECT_TRUE(locSource->Resize(4, 4, true, true));
  // Comparing the pointers, not the contents, shows that no new buffer was allocated.
  EXPECT_EQ(locSource->GetData(), locData);
  EXPECT_FALSE(locSource->Resize(0, 4, true, false));
  EXPECT_FALSE(locSource->Resize(4, 0, false, false));

  // Enlarging a constant picture keeps it constant with every mode, up to
  // the truncation of the float weights.
  std::unique_ptr<KC_Image> locFlat = Make(32, 3, 3);
  locFlat->Fill(77);
  // Mode 0 is unfiltered, mode 1 is filtered, and mode 2 is filtered with multi-sampling. Only the
  // filtered modes may lose one step to rounding, so mode 0 must give exactly 77.
  for (int locMode = 0; locMode < 3; ++locMode)
  {
    std::unique_ptr<KC_Image> locBig(locFlat->CreateResizedImage(8, 5, locMode > 0, locMode > 1));
    for (uint8_t locByte : Bytes(*locBig))
      ASSERT_TRUE(locByte == 77 || (locMode > 0 && locByte == 76)) << "mode " << locMode << ": " << (int)locByte;
  }
  ZavAssertCatcher locCatcher;
  // Multi-sampling without filtering raises one assertion, yet a picture is still returned.
  std::unique_ptr<KC_Image> locBad(locFlat->CreateResizedImage(6, 6, false, true));
  EXPECT_EQ(locCatcher.Count(), 1);
  EXPECT_NE(locBad, nullptr);
}

TEST(KC_Image, RotateKeepsEveryPixel)
{
  std::unique_ptr<KC_Image> locSource(MakePattern(24, 5, 3));
  for (int i = 0; i < locSource->GetDataSize(); ++i)
    locSource->GetData()[i] |= 1; // no zero pixels, so the rotated picture can be found
  std::unique_ptr<KC_Image> locSame(KC_Image::CreateImage(*locSource));
  ASSERT_TRUE(locSame->Rotate(0));
  EXPECT_TRUE(SamePixels(*locSource, *locSame));

  std::unique_ptr<KC_Image> locTurned(KC_Image::CreateImage(*locSource));
  ASSERT_TRUE(locTurned->Rotate(180));
  // The canvas may be one pixel larger; the extra row or column stays zero.
  ASSERT_GE(locTurned->GetWidth(), 5u);
  ASSERT_LE(locTurned->GetWidth(), 6u);
  ASSERT_GE(locTurned->GetHeight(), 3u);
  ASSERT_LE(locTurned->GetHeight(), 4u);
  // Positions are not compared, because the larger canvas may shift the picture by a pixel. A
  // multiset also keeps duplicates, so a pixel lost or drawn twice changes the result.
  std::multiset<uint32_t> locBefore, locAfter;
  for (unsigned y = 0; y < 3; ++y)
    for (unsigned x = 0; x < 5; ++x)
    {
      const uint8_t* locP = locSource->GetPixel(x, y);
      locBefore.insert((uint32_t)locP[0] << 16 | locP[1] << 8 | locP[2]);
    }
  for (unsigned y = 0; y < locTurned->GetHeight(); ++y)
    for (unsigned x = 0; x < locTurned->GetWidth(); ++x)
    {
      const uint8_t* locP = locTurned->GetPixel(x, y);
      const uint32_t locValue = (uint32_t)locP[0] << 16 | locP[1] << 8 | locP[2];
      // Every source byte was made odd above, so a zero value can only be unfilled canvas.
      if (locValue)
        locAfter.insert(locValue);
    }
  EXPECT_EQ(locBefore, locAfter);
}

TEST(KC_Image, CropAndCanvas)
{
  std::unique_ptr<KC_Image> locImage(MakePattern(32, 6, 4));
  std::unique_ptr<KC_Image> locCopy(KC_Image::CreateImage(*locImage));
  // The width is clipped to 6 - 2 = 4 while the height of 2 fits. The last pixel (3, 1) therefore
  // comes from source pixel (5, 2).
  ASSERT_TRUE(locCopy->Crop(2, 1, 10, 2));
  ASSERT_EQ(locCopy->GetWidth(), 4u);
  ASSERT_EQ(locCopy->GetHeight(), 2u);
  EXPECT_EQ(0, memcmp(locCopy->GetPixel(0, 0), locImage->GetPixel(2, 1), 4));
  EXPECT_EQ(0, memcmp(locCopy->GetPixel(3, 1), locImage->GetPixel(5, 2), 4));
  // Cropping from a start beyond the right edge succeeds and leaves an empty 0 x 0 picture.
  ASSERT_TRUE(locCopy->Crop(9, 0, 1, 1));
  EXPECT_EQ(locCopy->GetWidth(), 0u);
  EXPECT_EQ(locCopy->GetHeight(), 0u);

  std::unique_ptr<KC_Image> locCanvas(KC_Image::CreateImage(*locImage));
  // The canvas gains two columns and loses one row here. Kept pixels stay at their coordinates
  // without scaling, and the new columns are zero.
  ASSERT_TRUE(locCanvas->ResizeCanvas(8, 3));
  EXPECT_EQ(0, memcmp(locCanvas->GetPixel(5, 2), locImage->GetPixel(5, 2), 4));
  EXPECT_EQ(locCanvas->GetPixel(6, 0)[0] | locCanvas->GetPixel(7, 2)[3], 0);
  EXPECT_FALSE(locCanvas->ResizeCanvas(0, 3));
}

TEST(KC_Image, FlipsAndByteOrders)
{
  std::unique_ptr<KC_Image> locImage = Make(24, 2, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18});
  ASSERT_TRUE(locImage->FlipVertical());
  EXPECT_EQ(Bytes(*locImage), (std::vector<uint8_t>{13, 14, 15, 16, 17, 18, 7, 8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6}));
  // This works on the picture already flipped vertically, so the two together put the six pixels
  // in reverse order. The three bytes inside each pixel keep their order.
  ASSERT_TRUE(locImage->FlipHorizontal());
  EXPECT_EQ(Bytes(*locImage), (std::vector<uint8_t>{16, 17, 18, 13, 14, 15, 10, 11, 12, 7, 8, 9, 4, 5, 6, 1, 2, 3}));

  struct Case
  {
    int myDepth;
    // A pointer to a member function lets one table drive all the operations that take no argument
    // and return nothing.
    void (KC_Image::*myOperation)();
    std::vector<uint8_t> myExpected;
  };
  // Green is the third byte at 32 bits, giving 255 - 3 = 252, and the second at 24 bits, giving
  // 255 - 2 = 253. The 24-bit AlphaFirstToLast row and the 16-bit InvertGreen row expect no
  // change, as those operations do not apply at that depth.
  const Case locCases[] = {
    {8, &KC_Image::ReverseChannelOrder, {1}},
    {16, &KC_Image::ReverseChannelOrder, {2, 1}},
    {24, &KC_Image::ReverseChannelOrder, {3, 2, 1}},
    {32, &KC_Image::ReverseChannelOrder, {4, 3, 2, 1}},
    {32, &KC_Image::AlphaFirstToLast, {2, 3, 4, 1}},
    {32, &KC_Image::AlphaLastToFirst, {4, 1, 2, 3}},
    {32, &KC_Image::SwapFirstAndLastByte, {4, 2, 3, 1}},
    {24, &KC_Image::AlphaFirstToLast, {1, 2, 3}},
    {32, &KC_Image::InvertGreen, {1, 2, 252, 4}},
    {24, &KC_Image::InvertGreen, {1, 253, 3}},
    {16, &KC_Image::InvertGreen, {1, 2}},
  };
  for (const Case& locCase : locCases)
  {
    std::unique_ptr<KC_Image> locPixel = Make(locCase.myDepth, 1, 1, {1, 2, 3, 4});
    ((*locPixel).*(locCase.myOperation))();
    EXPECT_EQ(Bytes(*locPixel), locCase.myExpected) << locCase.myDepth;
  }
}

TEST(KC_Image, GreyAlphaFillAndThreshold)
{
  std::unique_ptr<KC_Image> locImage = Make(32, 1, 1, {7, 30, 60, 91});
  // The grey value is (30 + 60 + 91) / 3 = 60 after truncation. The alpha byte 7 stays out of the
  // mean and is left as it was.
  locImage->ConvertToGrayscale();
  EXPECT_EQ(Bytes(*locImage), (std::vector<uint8_t>{7, 60, 60, 60}));
  locImage->SetAlpha(200);
  EXPECT_EQ(Bytes(*locImage), (std::vector<uint8_t>{200, 60, 60, 60}));
  std::unique_ptr<KC_Image> locTrue = Make(24, 1, 1, {10, 20, 31});
  locTrue->ConvertToGrayscale();
  EXPECT_EQ(Bytes(*locTrue), (std::vector<uint8_t>{20, 20, 20}));
  std::unique_ptr<KC_Image> locShort = Make(16, 1, 1, {0x04, 0x43});
  locShort->ConvertToGrayscale(); // (8 + 16 + 24) / 3 = 16 -> 2 in every field, alpha set
  EXPECT_EQ(Bytes(*locShort), (std::vector<uint8_t>{0x80 | (2 << 2), (2 << 5) | 2}));

  std::unique_ptr<KC_Image> locMask = Make(8, 4, 1, {0, 127, 128, 255});
  // The limit itself counts as set: 127 becomes 0 and 128 becomes 255.
  locMask->Threshold(128);
  EXPECT_EQ(Bytes(*locMask), (std::vector<uint8_t>{0, 0, 255, 255}));
  ZavAssertCatcher locCatcher;
  // Threshold and CloseMask work on 8-bit pictures. On this 24-bit one each raises an assertion,
  // and Threshold must leave the bytes alone.
  locTrue->Threshold(10);
  EXPECT_EQ(locCatcher.Count(), 1);
  EXPECT_EQ(Bytes(*locTrue), (std::vector<uint8_t>{20, 20, 20}));
  EXPECT_FALSE(locTrue->CloseMask(1));
  EXPECT_EQ(locCatcher.Count(), 2);
}

TEST(KC_Image, PixelAccessMapsColoursPerDepth)
{
  std::unique_ptr<KC_Image> locArgb = Make(32, 2, 2, {7, 1, 2, 3});
  KC_ImageColor locColor = {9, 9, 9, 9};
  // The buffer holds alpha first, while the colour record lists red, green, blue, alpha. The pixel
  // bytes {7, 1, 2, 3} therefore read as r = 1, g = 2, b = 3, a = 7.
  locArgb->GetPixelColor(0, 0, locColor);
  EXPECT_EQ(locColor.r, 1);
  EXPECT_EQ(locColor.g, 2);
  EXPECT_EQ(locColor.b, 3);
  EXPECT_EQ(locColor.a, 7);
  // SetPixel stores an opaque 0xFF whatever alpha the record carries; here the given 7 is dropped.
  locArgb->SetPixel(1, 1, {1, 2, 3, 7});
  EXPECT_EQ(0, memcmp(locArgb->GetPixel(1, 1), "\xFF\x01\x02\x03", 4));
  locArgb->SetPixel(-1, 0, {5, 5, 5, 5});
  locArgb->SetPixel(2, 0, {5, 5, 5, 5});

  std::unique_ptr<KC_Image> locGrey = Make(8, 1, 1, {51});
  locGrey->GetPixelColor(0, 0, locColor);
  EXPECT_EQ(locColor.r, 51);
  EXPECT_EQ(locColor.b, 51);
  EXPECT_EQ(locColor.a, 255);
  KC_ImageColorF locFloat = {0, 0, 0, 0};
  // 51 / 255 = 0.2. A picture without an alpha channel reports full alpha.
  locGrey->GetPixelFloat(0, 0, locFloat);
  EXPECT_NEAR(locFloat.r, 0.2f, 1e-5);
  EXPECT_EQ(locFloat.a, 1.0f);

  std::unique_ptr<KC_Image> locShort = Make(16, 1, 1, {1, 2});
  locColor = {9, 8, 7, 6};
  locShort->GetPixelColor(0, 0, locColor);
  EXPECT_EQ(locColor.r, 9); // 16-bit pixels leave the record alone
  // At 16 bits the record's r and g are stored unchanged as the pixel's two raw bytes; no colour
  // is packed.
  locShort->SetPixel(0, 0, {0xAB, 0xCD, 0, 0});
  EXPECT_EQ(Bytes(*locShort), (std::vector<uint8_t>{0xAB, 0xCD}));

  std::unique_ptr<KC_Image> locRgb = Make(24, 1, 1, {100, 200, 50});
  // Each byte moves a quarter of the way to the new value: 100 + (200 - 100) / 4 = 125, 200 - 200
  // / 4 = 150, and 50 + (250 - 50) / 4 = 100.
  locRgb->BlendPixel(0, 0, {200, 0, 250, 0}, 0.25f);
  EXPECT_EQ(Bytes(*locRgb), (std::vector<uint8_t>{125, 150, 100}));
  std::unique_ptr<KC_Image> locBlend32 = Make(32, 1, 1, {100, 0, 0, 0});
  locBlend32->DrawPixel(0, 0, {0, 0, 0, 200}, 0.5f);
  EXPECT_EQ(locBlend32->GetPixel(0, 0)[0], 150); // byte 0 blends towards the record's alpha

  // Unlike SetPixel, the float form stores the given alpha. Values are scaled by 255 and
  // truncated: 0.25 gives 63 (0x3F) and 0.5 gives 127 (0x7F).
  locArgb->SetPixelFloat(0, 1, {1.0f, 0.5f, 0.0f, 0.25f});
  EXPECT_EQ(0, memcmp(locArgb->GetPixel(0, 1), "\x3F\xFF\x7F\x00", 4));
}

TEST(KC_Image, TextureSpaceAccessWraps)
{
  std::unique_ptr<KC_Image> locImage(MakePattern(24, 4, 4));
  struct Case
  {
    float myU, myV;
    unsigned myX, myY;
  };
  // The coordinate is wrapped into 0 to 1, multiplied by the size and truncated. For v = -0.4 this
  // is 0.6 * 4 = 2.4, so row 2; for u = -2.75 it is 0.25 * 4 = 1, so column 1.
  const Case locCases[] = {{0.0f, 0.0f, 0, 0}, {0.3f, 0.6f, 1, 2}, {1.3f, -0.4f, 1, 2},
                           {1.0f, 1.0f, 0, 0}, // 1 maps past the last pixel, which gives 0
                           {-2.75f, 0.99f, 1, 3}};
  for (const Case& locCase : locCases)
  {
    KC_ImageColor locColor;
    locImage->GetPixelAtUV(locCase.myU, locCase.myV, locColor, false);
    // Comparing raw bytes works because the record begins with r, g, b in the same order as a
    // 24-bit pixel.
    EXPECT_EQ(0, memcmp(&locColor, locImage->GetPixel(locCase.myX, locCase.myY), 3)) << locCase.myU << " " << locCase.myV;
  }
  // Filtered sampling of a constant picture is that constant.
  std::unique_ptr<KC_Image> locFlat = Make(32, 5, 3);
  locFlat->Fill(128);
  KC_ImageColorF locSample = {0, 0, 0, 0};
  locFlat->SampleAtUV(0.37f, 0.81f, locSample, true);
  EXPECT_NEAR(locSample.r, 128 / 255.0f, 1e-4);
  EXPECT_NEAR(locSample.a, 128 / 255.0f, 1e-4);
  // An 8-bit picture fills only red.
  std::unique_ptr<KC_Image> locGrey = Make(8, 2, 2);
  locGrey->Fill(255);
  // The 0.5 values are markers: a channel that still reads 0.5 afterwards was not written.
  locSample = {0, 0.5f, 0.5f, 0.5f};
  locGrey->SampleAtUV(0.25f, 0.25f, locSample, true);
  EXPECT_NEAR(locSample.r, 1.0f, 1e-4);
  EXPECT_EQ(locSample.g, 0.5f);
  // On a 2 x 2 picture 0.9 * 2 = 1.8 gives column 1 and 0.1 * 2 = 0.2 gives row 0.
  locGrey->SetPixelAtUV(0.9f, 0.1f, {0.0f, 0, 0, 0});
  EXPECT_EQ(locGrey->GetPixel(1, 0)[0], 0);
}

TEST(KC_Image, LinesClipAtTheEdges)
{
  struct Case
  {
    int myX, myY, myLength;
    std::vector<uint8_t> myRow; // row 1 of a 5-wide picture afterwards
  };
  // A line from x = -2 with length 4 covers -2 to 1, so only columns 0 and 1 are drawn. The second
  // row of cases lies wholly outside: past the right edge, ending at -1, and below the last row.
  const Case locCases[] = {
    {1, 1, 3, {0, 9, 9, 9, 0}}, {-2, 1, 4, {9, 9, 0, 0, 0}}, {3, 1, 10, {0, 0, 0, 9, 9}},
    {5, 1, 2, {0, 0, 0, 0, 0}}, {-3, 1, 3, {0, 0, 0, 0, 0}}, {0, 5, 3, {0, 0, 0, 0, 0}},
  };
  const uint8_t locValue = 9;
  for (const Case& locCase : locCases)
  {
    std::unique_ptr<KC_Image> locImage = Make(8, 5, 3);
    locImage->DrawHorizontalLine(locCase.myX, locCase.myY, locCase.myLength, &locValue);
    EXPECT_EQ(std::vector<uint8_t>(locImage->GetPixel(0, 1), locImage->GetPixel(0, 1) + 5), locCase.myRow)
      << locCase.myX << " " << locCase.myLength;
  }
  std::unique_ptr<KC_Image> locImage = Make(8, 3, 3);
  const uint8_t locGrey = 200;
  locImage->Fill(100);
  // Starting at y = -1 with length 3 leaves rows 0 and 1. Half weight gives (100 + 200) / 2 = 150.
  locImage->DrawVerticalLine(1, -1, 3, &locGrey, 0.5f);
  EXPECT_EQ(Bytes(*locImage), (std::vector<uint8_t>{100, 150, 100, 100, 150, 100, 100, 100, 100}));

  std::unique_ptr<KC_Image> locFrame = Make(8, 4, 4);
  locFrame->DrawRectangle(0, 0, 4, 4, &locValue);
  EXPECT_EQ(Bytes(*locFrame), (std::vector<uint8_t>{9, 9, 9, 9, 9, 0, 0, 9, 9, 0, 0, 9, 9, 9, 9, 9}));
  std::unique_ptr<KC_Image> locBox = Make(8, 4, 4);
  // Columns 2 to 6 are clipped to 2 and 3, and rows -1 to 1 to 0 and 1.
  locBox->FillRectangle(2, -1, 5, 3, &locValue);
  EXPECT_EQ(Bytes(*locBox), (std::vector<uint8_t>{0, 0, 9, 9, 0, 0, 9, 9, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(KC_Image, DrawLineCoversBothEndsOnTheMajorAxis)
{
  std::unique_ptr<KC_Image> locImage = Make(8, 8, 8);
  locImage->DrawLine(1, 1, 6, 3, {255, 0, 0, 0});
  // Six pixels, one per column; the 16.16 minor coordinate starts at the
  // pixel's middle (1.5) and steps by 2/5: 1.5, 1.9, 2.3, 2.7, 3.1, 3.5.
  const unsigned locExpectedRows[] = {1, 1, 2, 2, 3, 3};
  int locCount = 0;
  for (unsigned y = 0; y < 8; ++y)
    for (unsigned x = 0; x < 8; ++x)
      locCount += locImage->GetPixel(x, y)[0] != 0;
  // The total catches stray pixels, and the loop below then checks that each of the six is in its
  // expected row.
  EXPECT_EQ(locCount, 6);
  for (unsigned i = 0; i < 6; ++i)
    EXPECT_EQ(locImage->GetPixel(1 + i, locExpectedRows[i])[0], 255) << i;

  std::unique_ptr<KC_Image> locSteep = Make(8, 8, 8);
  // Drawn upwards and with no change in x, so this covers the reversed direction and a minor step
  // of zero.
  locSteep->DrawLine(3, 7, 3, 0, {255, 0, 0, 0});
  for (unsigned y = 0; y < 8; ++y)
    EXPECT_EQ(locSteep->GetPixel(3, y)[0], 255);
  locSteep->DrawLine(-10, -10, 20, 20, {1, 0, 0, 0}); // clipped, no writes outside
  EXPECT_EQ(locSteep->GetPixel(7, 7)[0], 1);
}

TEST(KC_Image, CirclesAreSymmetric)
{
  for (int locRadius : {0, 1, 3, 6, 11})
  {
    // This leaves two free pixels on each side. Radius 3 gives size 11 and centre 5, so the circle
    // spans 2 to 8 and is never clipped.
    const int locSize = 2 * locRadius + 5, locCentre = locRadius + 2;
    std::unique_ptr<KC_Image> locDisc = Make(8, (unsigned)locSize, (unsigned)locSize);
    const uint8_t locValue = 1;
    locDisc->FillCircle(locCentre, locCentre, locRadius, &locValue, 0.5f);
    std::unique_ptr<KC_Image> locRing = Make(8, (unsigned)locSize, (unsigned)locSize);
    locRing->DrawCircle(locCentre, locCentre, locRadius, 0, {255, 0, 0, 0});
    for (int y = 0; y < locSize; ++y)
      for (int x = 0; x < locSize; ++x)
      {
        const int locDx = x - locCentre, locDy = y - locCentre;
        const int locD2 = locDx * locDx + locDy * locDy;
        for (const KC_Image* locImage : {locDisc.get(), locRing.get()})
        {
          const uint8_t locV = locImage->GetPixel((unsigned)x, (unsigned)y)[0];
          // The three comparisons mirror left to right, top to bottom, and across the diagonal.
          // Swapping x and y is a valid mirror only because the centre has equal coordinates.
          EXPECT_EQ(locV, locImage->GetPixel((unsigned)(2 * locCentre - x), (unsigned)y)[0]);
          EXPECT_EQ(locV, locImage->GetPixel((unsigned)x, (unsigned)(2 * locCentre - y))[0]);
          EXPECT_EQ(locV, locImage->GetPixel((unsigned)y, (unsigned)x)[0]);
        }
        if (locD2 > (locRadius + 1) * (locRadius + 1))
        {
          EXPECT_EQ(locRing->GetPixel((unsigned)x, (unsigned)y)[0], 0);
        }
        const bool locOnRing = locRing->GetPixel((unsigned)x, (unsigned)y)[0] != 0;
        if (locOnRing)
        {
          // A ring pixel may lie at most one pixel nearer to or farther from the centre than the
          // exact radius.
          EXPECT_LE(std::abs(std::sqrt((double)locD2) - locRadius), 1.0) << x << "," << y;
        }
      }
  }
}

TEST(KC_Image, FilledDiscCoversItsRadiusOnce)
{
  const int locRadius = 9, locSize = 23, locCentre = 11;
  std::unique_ptr<KC_Image> locDisc = Make(8, locSize, locSize);
  locDisc->Fill(100);
  const uint8_t locValue = 200;
  // Blending 200 over 100 at half weight gives 150, and a second blend would give 175. A pixel
  // covered twice therefore shows up as a value other than 100 or 150.
  locDisc->FillCircle(locCentre, locCentre, locRadius, &locValue, 0.5f);
  for (int y = 0; y < locSize; ++y)
    for (int x = 0; x < locSize; ++x)
    {
      const double locDistance = std::hypot(x - locCentre, y - locCentre);
      const uint8_t locV = locDisc->GetPixel((unsigned)x, (unsigned)y)[0];
      ASSERT_TRUE(locV == 100 || locV == 150) << "a pixel was blended twice at " << x << "," << y;
      // Pixels within half a pixel of the exact edge may go either way, so only those clearly
      // inside or outside are checked.
      if (locDistance <= locRadius - 0.5)
      {
        EXPECT_EQ(locV, 150) << x << "," << y;
      }
      if (locDistance >= locRadius + 0.5)
      {
        EXPECT_EQ(locV, 100) << x << "," << y;
      }
    }
  // Clipped at the edges without writing outside.
  locDisc->FillCircle(0, 0, 30, &locValue);
  // From the corner, (15, 15) is about 21.2 away and inside radius 30, while (22, 22) is about
  // 31.1 away and outside.
  EXPECT_EQ(locDisc->GetPixel(15, 15)[0], 200);
  EXPECT_NE(locDisc->GetPixel(22, 22)[0], 200);
}

TEST(KC_Image, TriangleSkipsTheTopRowAndTheLeftmostPixels)
{
  std::unique_ptr<KC_Image> locImage = Make(8, 8, 8);
  const uint8_t locValue = 1;
  locImage->FillTriangle(0, 0, 6, 6, 0, 6, &locValue);
  // Rows 1 to 6; row y runs from x = 1 to x = y (the left edge x = 0 is not drawn).
  for (unsigned y = 0; y < 8; ++y)
    for (unsigned x = 0; x < 8; ++x)
    {
      const bool locExpected = y >= 1 && y <= 6 && x >= 1 && x <= y;
      EXPECT_EQ(locImage->GetPixel(x, y)[0] != 0, locExpected) << x << "," << y;
    }
  // Vertex order does not matter.
  std::unique_ptr<KC_Image> locOther = Make(8, 8, 8);
  // The same three corners in reverse order must give the same pixels.
  locOther->FillTriangle(0, 6, 6, 6, 0, 0, &locValue);
  EXPECT_TRUE(SamePixels(*locImage, *locOther));
  locOther->FillTriangle(-100, -50, 300, 4, -20, 200, &locValue); // clipped
}

TEST(KC_Image, FloodFillStaysInsideItsRegion)
{
  // A ring of 5s around a hole of 0s, with 0s outside as well.
  std::unique_ptr<KC_Image> locImage = Make(8, 7, 7);
  const uint8_t locWall = 5, locFill = 9;
  locImage->DrawRectangle(1, 1, 5, 5, &locWall);
  // A snapshot taken before the fill lets the loop check that the wall and the outer zeros, which
  // have the seed's value but are cut off by the wall, are unchanged.
  std::unique_ptr<KC_Image> locBefore(KC_Image::CreateImage(*locImage));
  locImage->FloodFill(3, 3, &locFill);
  for (unsigned y = 0; y < 7; ++y)
    for (unsigned x = 0; x < 7; ++x)
    {
      const bool locInside = x >= 2 && x <= 4 && y >= 2 && y <= 4;
      EXPECT_EQ(locImage->GetPixel(x, y)[0], locInside ? 9 : locBefore->GetPixel(x, y)[0]) << x << "," << y;
    }
  // Filling with the colour already there does nothing; outside seeds too.
  locImage->FloodFill(0, 0, &locBefore->GetPixel(0, 0)[0]);
  locImage->FloodFill(-1, 3, &locFill);
  EXPECT_EQ(locImage->GetPixel(0, 0)[0], 0);

  // A spiral that needs runs above and below to be followed.
  std::unique_ptr<KC_Image> locMaze = Make(8, 9, 9);
  const char* locRows[9] = {"#########", "#.......#", "#.#####.#", "#.#...#.#", "#.#.#.#.#",
                            "#.#.###.#", "#.#.....#", "#.#######", "#########"};
  for (unsigned y = 0; y < 9; ++y)
    for (unsigned x = 0; x < 9; ++x)
      locMaze->GetPixel(x, y)[0] = locRows[y][x] == '#' ? 5 : 0;
  // All open cells form one corridor that winds inwards and ends at (5, 4). Reaching it means
  // going right, down, left, up, right and down again.
  locMaze->FloodFill(1, 1, &locFill);
  for (unsigned y = 0; y < 9; ++y)
    for (unsigned x = 0; x < 9; ++x)
      EXPECT_EQ(locMaze->GetPixel(x, y)[0], locRows[y][x] == '#' ? 5 : 9) << x << "," << y;
}

TEST(KC_Image, BlitClipsAndMasks)
{
  std::unique_ptr<KC_Image> locSource(MakePattern(24, 10, 10));
  std::unique_ptr<KC_Image> locTarget = Make(24, 8, 8);
  // Target pixel (x, y) receives source pixel (x + 4, y + 4). The source's last column 9 lands on
  // 5, so columns and rows 6 and 7 stay zero.
  ASSERT_TRUE(locTarget->Blit(-4, -4, *locSource));
  for (unsigned y = 0; y < 8; ++y)
    for (unsigned x = 0; x < 8; ++x)
    {
      if (x < 6 && y < 6)
        EXPECT_EQ(0, memcmp(locTarget->GetPixel(x, y), locSource->GetPixel(x + 4, y + 4), 3));
      else
        EXPECT_EQ(locTarget->GetPixel(x, y)[0], 0);
    }
  std::unique_ptr<KC_Image> locOther = Make(32, 2, 2);
  // Pictures of different depths are refused, whereas a blit that misses the target entirely
  // counts as success.
  EXPECT_FALSE(locTarget->Blit(0, 0, *locOther));
  EXPECT_TRUE(locTarget->Blit(8, 0, *locSource)); // nothing overlaps

  // Masks apply per byte; the blend weight of a 32-bit source is the mask's
  // fourth byte and the source pixel's fourth byte.
  std::unique_ptr<KC_Image> locTop = Make(32, 1, 1, {255, 200, 100, 128});
  std::unique_ptr<KC_Image> locBottom = Make(32, 1, 1, {0, 0, 0, 0});
  // The lowest eight bits of the mask belong to the pixel's first byte. 0xFFFF00FF therefore
  // blocks the second byte, and the 200 does not arrive.
  ASSERT_TRUE(locBottom->Blit(0, 0, *locTop, 0xFFFF00FF, false));
  EXPECT_EQ(Bytes(*locBottom), (std::vector<uint8_t>{255, 0, 100, 128}));
  locBottom->Fill(50);
  ASSERT_TRUE(locBottom->Blit(0, 0, *locTop, 0xFFFFFFFF, true));
  // a = 255 & 128 = 128: (s * 128 + 50 * 127) / 255
  EXPECT_EQ(Bytes(*locBottom), (std::vector<uint8_t>{(255 * 128 + 50 * 127) / 255, (200 * 128 + 50 * 127) / 255,
                                                     (100 * 128 + 50 * 127) / 255, (128 * 128 + 50 * 127) / 255}));
  std::unique_ptr<KC_Image> locRgb = Make(24, 1, 1, {10, 20, 30});
  std::unique_ptr<KC_Image> locRgbTop = Make(24, 1, 1, {200, 100, 250});
  // A 24-bit source has no fourth byte, so the mask's top byte 0x80 = 128 is the whole weight. The
  // first byte becomes (200 * 128 + 10 * 127) / 255 = 105.
  ASSERT_TRUE(locRgb->Blit(0, 0, *locRgbTop, 0x80FFFFFF, true));
  EXPECT_EQ(Bytes(*locRgb), (std::vector<uint8_t>{(200 * 128 + 10 * 127) / 255, (100 * 128 + 20 * 127) / 255,
                                                  (250 * 128 + 30 * 127) / 255}));
}

TEST(KC_Image, BlurMatchesTheTwoBufferAlgorithm)
{
  struct Case
  {
    int myDepth;
    unsigned myW, myH;
    unsigned myX, myY, myRectW, myRectH;
    int myPasses;
    int myMode;
  };
  // Besides whole pictures, the cases cover rectangles that stick out and get trimmed, pictures of
  // one pixel, one row or one column, and all three modes at several depths.
  const Case locCases[] = {
    {32, 37, 23, 0, 0, 37, 23, 1, 0},   {32, 37, 23, 0, 0, 100, 100, 2, 0}, {24, 19, 17, 3, 5, 9, 7, 3, 0},
    {8, 16, 16, 0, 0, 16, 16, 4, 1},    {8, 16, 16, 0, 0, 16, 16, 1, 2},    {16, 9, 9, 1, 1, 7, 7, 1, 0},
    {32, 1, 1, 0, 0, 1, 1, 2, 0},       {24, 1, 9, 0, 2, 1, 5, 1, 1},       {32, 9, 1, 2, 0, 5, 1, 5, 2},
    {8, 2, 2, 1, 1, 1, 1, 1, 0},        {32, 64, 48, 60, 40, 20, 20, 3, 0}, {32, 101, 7, 3, 1, 90, 5, 2, 1},
  };
  for (bool locWide : {true, false})
  for (const Case& locCase : locCases)
  {
    // Each case runs with wide vectors allowed and then not allowed, and both settings must match
    // the reference byte for byte.
    KC_ImageAllowWideVectors(locWide);
    std::unique_ptr<KC_Image> locImage(MakePattern(locCase.myDepth, locCase.myW, locCase.myH, locCase.myW));
    std::unique_ptr<KC_Image> locExpected(KC_Image::CreateImage(*locImage));
    ReferenceBlur(*locExpected, locCase.myX, locCase.myY, locCase.myRectW, locCase.myRectH, locCase.myPasses,
                  locCase.myMode);
    ASSERT_TRUE(locImage->Blur(locCase.myX, locCase.myY, locCase.myRectW, locCase.myRectH, locCase.myPasses,
                               locCase.myMode));
    EXPECT_TRUE(SamePixels(*locImage, *locExpected))
      << locCase.myDepth << " bits " << locCase.myW << "x" << locCase.myH << " mode " << locCase.myMode
      << (locWide ? " wide" : " narrow");
  }
  // The switch outlives this test, so it is turned on again for whatever runs next in the process.
  KC_ImageAllowWideVectors(true);
  // Nothing happens for no passes or a rectangle outside.
  std::unique_ptr<KC_Image> locImage(MakePattern(24, 5, 5));
  std::unique_ptr<KC_Image> locCopy(KC_Image::CreateImage(*locImage));
  EXPECT_TRUE(locImage->Blur(0));
  EXPECT_TRUE(locImage->Blur(5, 0, 3, 3, 2));
  EXPECT_TRUE(SamePixels(*locImage, *locCopy));
  // The whole-image form is the full rectangle.
  ASSERT_TRUE(locImage->Blur(2));
  ReferenceBlur(*locCopy, 0, 0, 5, 5, 2, 0);
  EXPECT_TRUE(SamePixels(*locImage, *locCopy));
}

TEST(KC_Image, GrowColorKeyFillsAndSpreads)
{
  // Key 0 in the middle of a 3 x 3 picture.
  std::unique_ptr<KC_Image> locImage = Make(8, 3, 3, {10, 20, 30, 40, 0, 60, 70, 80, 90});
  const uint8_t locKey = 0;
  std::unique_ptr<KC_Image> locFour(KC_Image::CreateImage(*locImage));
  // The first argument chooses between filling key pixels from their neighbours (true) and
  // spreading the key (false). The last one adds the diagonal neighbours, and the number before it
  // is the pass count.
  ASSERT_TRUE(locFour->GrowColorKey(true, &locKey, -1, -1, -1, -1, 1, false));
  EXPECT_EQ(locFour->GetPixel(1, 1)[0], (20 + 40 + 60 + 80) / 4);
  std::unique_ptr<KC_Image> locEight(KC_Image::CreateImage(*locImage));
  ASSERT_TRUE(locEight->GrowColorKey(true, &locKey, -1, -1, -1, -1, 1, true));
  EXPECT_EQ(locEight->GetPixel(1, 1)[0], (10 + 20 + 30 + 40 + 60 + 70 + 80 + 90) / 8);
  EXPECT_EQ(locEight->GetPixel(0, 0)[0], 10);

  std::unique_ptr<KC_Image> locSpread(KC_Image::CreateImage(*locImage));
  ASSERT_TRUE(locSpread->GrowColorKey(false, &locKey, -1, -1, -1, -1, 1, false));
  // One pass spreads the key from the centre to its four side neighbours. The corners touch no key
  // until the next call, which then covers the whole picture.
  EXPECT_EQ(Bytes(*locSpread), (std::vector<uint8_t>{10, 0, 30, 0, 0, 0, 70, 0, 90}));
  ASSERT_TRUE(locSpread->GrowColorKey(false, &locKey, -1, -1, -1, -1, 1, false));
  EXPECT_EQ(Bytes(*locSpread), std::vector<uint8_t>(9, 0));

  // A wider key of three bytes, two passes of filling in a strip.
  std::unique_ptr<KC_Image> locRgb = Make(24, 4, 1, {90, 90, 90, 1, 2, 3, 1, 2, 3, 30, 30, 30});
  const uint8_t locRgbKey[3] = {1, 2, 3};
  // Each pass must read the state from before it began. If the second key pixel already saw the
  // first one filled with 90, it would become (90 + 30) / 2 = 60 and not 30. After the first pass
  // no key is left, so the second changes nothing.
  ASSERT_TRUE(locRgb->GrowColorKey(true, locRgbKey, -1, -1, -1, -1, 2, false));
  // Each key pixel takes its one non-key neighbour in the first pass.
  EXPECT_EQ(Bytes(*locRgb), (std::vector<uint8_t>{90, 90, 90, 90, 90, 90, 30, 30, 30, 30, 30, 30}));
}

TEST(KC_Image, CloseMaskFillsSmallHoles)
{
  const char* locRows[7] = {".......", ".......", "..###..", "..#.#..", "..###..", ".......", "......."};
  std::unique_ptr<KC_Image> locMask = Make(8, 7, 7);
  for (unsigned y = 0; y < 7; ++y)
    for (unsigned x = 0; x < 7; ++x)
      locMask->GetPixel(x, y)[0] = locRows[y][x] == '#' ? 255 : 0;
  // The hole is one pixel wide, so growing the mask by one fills it. Shrinking then works inwards
  // from the outer edge and does not open it again.
  ASSERT_TRUE(locMask->CloseMask(1));
  // The hole closes; dilation then erosion leaves the outline where it was.
  for (unsigned y = 0; y < 7; ++y)
    for (unsigned x = 0; x < 7; ++x)
      EXPECT_EQ(locMask->GetPixel(x, y)[0], (x >= 2 && x <= 4 && y >= 2 && y <= 4) ? 255 : 0) << x << "," << y;
  std::unique_ptr<KC_Image> locCopy(KC_Image::CreateImage(*locMask));
  // Zero passes and a rectangle that starts outside the 7 x 7 mask both succeed without changing
  // it.
  EXPECT_TRUE(locMask->CloseMask(0));
  EXPECT_TRUE(locMask->CloseMask(9, 9, 2, 2, 1));
  EXPECT_TRUE(SamePixels(*locMask, *locCopy));
}

TEST(KC_Image, BitmapsExchangeBlueGreenRed)
{
  KC_ImageBitmap locBitmap;
  ASSERT_TRUE(locBitmap.Init(2, 1, 24));
  const uint8_t locBits[6] = {1, 2, 3, 4, 5, 6};
  // The 100 bytes asked for are cut to the bitmap's size, 2 * 1 * 3 = 6, and that count is
  // returned.
  EXPECT_EQ(locBitmap.SetBits(locBits, 100), 6);
  std::unique_ptr<KC_Image> locImage(KC_Image::CreateImage(locBitmap));
  ASSERT_NE(locImage, nullptr);
  EXPECT_EQ(Bytes(*locImage), (std::vector<uint8_t>{3, 2, 1, 6, 5, 4}));

  // The picture is doubled in both directions, so the first row holds each source pixel twice. 4 x
  // 2 pixels of four bytes make the 32 bytes checked below.
  std::unique_ptr<KC_ImageBitmap> locBack(locImage->CreateBitmap(32, 4, 2));
  ASSERT_NE(locBack, nullptr);
  ASSERT_EQ(locBack->GetByteCount(), 32);
  // Converted to 32 bits, scaled without filter, blue-green-red-alpha.
  EXPECT_EQ(0, memcmp(locBack->GetBits(), "\x01\x02\x03\xFF\x01\x02\x03\xFF\x04\x05\x06\xFF", 12));

  KC_ImageBitmap locCanvas;
  ASSERT_TRUE(locCanvas.Init(3, 1, 24));
  // With false the pixels are copied unscaled, so the third pixel of the wider bitmap reads zero.
  EXPECT_TRUE(locImage->CopyToBitmap(locCanvas, false));
  EXPECT_EQ(0, memcmp(locCanvas.GetBits(), "\x01\x02\x03\x04\x05\x06\x00\x00\x00", 9));

  KC_ImageBitmap locEmpty;
  EXPECT_EQ(KC_Image::CreateImage(locEmpty), nullptr);
}

TEST(KC_Image, HelpersReverseAndWrap)
{
  uint8_t locBytes[5] = {1, 2, 3, 4, 5};
  // With an odd length the middle byte stays in place.
  KC_ReverseBytes(locBytes, 5);
  EXPECT_EQ(std::vector<uint8_t>(locBytes, locBytes + 5), (std::vector<uint8_t>{5, 4, 3, 2, 1}));
  EXPECT_FLOAT_EQ(KC_WrapToRange(1.25f, 0, 1), 0.25f);
  EXPECT_FLOAT_EQ(KC_WrapToRange(-0.25f, 0, 1), 0.75f);
  // The upper bound is kept and does not wrap to 0. This is why a texture coordinate of exactly 1
  // lands one past the last pixel in the texture test.
  EXPECT_FLOAT_EQ(KC_WrapToRange(1.0f, 0, 1), 1.0f);
  EXPECT_FLOAT_EQ(KC_WrapToRange(370.0f, 0, 360), 10.0f);
  // Floats near ten million are a whole 1 apart, so the added 0.5 is lost before the call. The
  // wide tolerance only asks for a result in or near the range.
  EXPECT_NEAR(KC_WrapToRange(1e7f + 0.5f, 0, 1), 0.5f, 1.0f);
}
