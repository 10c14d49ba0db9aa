/*
 * Saves generated images as DDS with various option texts and checks the result by header fields
 * and file size, by loading it back with KC_DDSLoader, and by decoding it with Pillow and
 * ImageMagick. A fixture creates the image factory before each test, destroys it afterwards and
 * gives the test its own temporary folder. Most tests go through its SaveWith and LoadBack, which
 * take bare file names inside that folder. Uncompressed layouts are held to exact pixels,
 * block-compressed ones to error limits that follow from their precision.
 */
#include "kc_ddssaver.h"

#include "kc_ddsloader.h"
#include "kc_image.h"
#include "kc_imagefactory.h"
#include "kc_imagetestutil.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace kcimagetest;

namespace
{
  // Reads a little-endian field. The top byte is cast first because a byte is promoted to a signed
  // int, where a shift by 24 could reach the sign bit. The offset is not checked, so callers make
  // sure that the file holds a full header.
  unsigned U32(const std::vector<uint8_t>& aFile, size_t anOffset)
  {
    return (unsigned)aFile[anOffset] | aFile[anOffset + 1] << 8 | aFile[anOffset + 2] << 16 |
           (unsigned)aFile[anOffset + 3] << 24;
  }

  std::string FourCC(const std::vector<uint8_t>& aFile)
  {
    return std::string(aFile.begin() + 84, aFile.begin() + 88);
  }

  // GoogleTest builds a new fixture object for each test, so file names need to be unique within
  // one test but not between tests.
  class KC_DDSSaverTest : public ::testing::Test
  {
  protected:
    void SetUp() override { ASSERT_TRUE(KC_ImageFactory::Create()); }
    void TearDown() override { KC_ImageFactory::Destroy(); }

    // Saves through the saver with an option text (NULL for none).
    std::vector<uint8_t> SaveWith(const KC_Image& anImage, const char* someOptions, const std::string& aName)
    {
      KC_DDSSaver locSaver;
      const char* locOptions = someOptions;
      // The saver takes a pointer to the option text, not the text itself; no options means a null
      // outer pointer. A failed save is recorded but does not stop the test, so the bytes returned
      // may then be those of no valid file.
      EXPECT_TRUE(locSaver.Save(myDir.File(aName).c_str(), anImage, someOptions ? &locOptions : nullptr));
      return ReadAll(myDir.File(aName));
    }

    std::unique_ptr<KC_Image> LoadBack(const std::string& aName)
    {
      KC_DDSLoader locLoader;
      return std::unique_ptr<KC_Image>(locLoader.Load(myDir.File(aName).c_str(), -1, -1, -1, -1, -1, -1, -1));
    }

    ZavTempDir myDir;
  };
}

TEST_F(KC_DDSSaverTest, LayoutsFollowTheOptionsOrTheDepth)
{
  struct Case
  {
    int myDepth;
    const char* myOptions;
    const char* myFourCC; // "" for uncompressed
    unsigned myFormatFlags;
    unsigned myBits;
  };
  // The format flags combine 0x1 for alpha, 0x2 for alpha alone, 0x4 for a FourCC and 0x40 for
  // RGB: DXT5 has 4 + 1 = 5, and A1R5G5B5 has 0x40 + 0x1 = 0x41. The cases also show that options
  // override the image depth, that a layout may be named in capitals or without its own dash, and
  // that unrelated words are passed over.
  const Case locCases[] = {
    {8, nullptr, "", 0x2, 8},               // "-a8"
    {16, nullptr, "", 0x40, 16},            // "-u555"
    {24, nullptr, "DXT1", 4, 0},            // "-24 dxt1c"
    {32, nullptr, "DXT5", 5, 0},            // "-32 dxt5"
    {32, "-dxt3", "DXT3", 5, 0},
    {32, "-24 dxt1c", "DXT1", 4, 0},
    {32, "-dxt1a", "DXT1", 5, 0},
    {24, "-32 dxt5", "DXT5", 5, 0},
    {32, "-u8888", "", 0x41, 32},
    {32, "-u888", "", 0x40, 24},
    {24, "-U1555", "", 0x41, 16},
    {32, "-a8", "", 0x2, 8},
    {32, "-profile DDSTools/profiles_for_tools/groundtextures.dpf -quality_production", "DXT5", 5, 0},
    {24, "-nomipmap dxt3 -dxt5", "DXT5", 5, 0}, // the last layout named wins
  };
  int locIndex = 0;
  for (const Case& locCase : locCases)
  {
    SCOPED_TRACE(std::to_string(locCase.myDepth) + " " + (locCase.myOptions ? locCase.myOptions : "none"));
    // The index seeds the pattern here and is raised in the next statement, after it has also gone
    // into the file name. Each case thus gets its own picture and file.
    std::unique_ptr<KC_Image> locImage(MakePattern(locCase.myDepth, 12, 8, (uint32_t)locIndex));
    const std::string locName = "layout" + std::to_string(locIndex++) + ".dds";
    const std::vector<uint8_t> locFile = SaveWith(*locImage, locCase.myOptions, locName);
    // Guards the fixed-offset reads below, which would run past the end of a shorter file.
    ASSERT_GE(locFile.size(), 128u);
    EXPECT_EQ(U32(locFile, 80), locCase.myFormatFlags);
    EXPECT_EQ(U32(locFile, 12), 8u);
    EXPECT_EQ(U32(locFile, 16), 12u);
    if (*locCase.myFourCC)
    {
      EXPECT_EQ(FourCC(locFile), locCase.myFourCC);
      EXPECT_EQ(U32(locFile, 8), 0x81007u);
      // 12 x 8 pixels are 3 x 2 blocks, so the file has 128 + 48 = 176 bytes in DXT1 and 128 + 96
      // = 224 in DXT3 or DXT5; any further mip level would make it longer.
      EXPECT_EQ(locFile.size(), 128u + 3 * 2 * (std::string(locCase.myFourCC) == "DXT1" ? 8 : 16));
    }
    else
    {
      // The flags differ from the compressed ones in 0x8, which marks offset 20 as a row pitch,
      // where 0x80000 marks it as a linear size. At 16 bits the pitch is 12 * 16 / 8 = 24.
      EXPECT_EQ(U32(locFile, 8), 0x100Fu);
      EXPECT_EQ(U32(locFile, 88), locCase.myBits);
      EXPECT_EQ(U32(locFile, 20), 12u * locCase.myBits / 8); // the pitch
      EXPECT_EQ(locFile.size(), 128u + 12 * 8 * locCase.myBits / 8);
    }
    // Whatever the layout, the file reads back.
    std::unique_ptr<KC_Image> locBack = LoadBack(locName);
    ASSERT_NE(locBack, nullptr);
    EXPECT_EQ(locBack->GetWidth(), 12u);
  }
}

TEST_F(KC_DDSSaverTest, UncompressedLayoutsKeepEveryPixel)
{
  for (int locDepth : {8, 16, 24, 32})
  {
    SCOPED_TRACE(locDepth);
    std::unique_ptr<KC_Image> locImage(MakePattern(locDepth, 7, 5, 40u + locDepth));
    // Depth 16 has to ask for -u1555, since its default layout drops the alpha bit and could not
    // return every pixel.
    const char* locOptions = locDepth == 8 ? "-a8" : locDepth == 16 ? "-u1555" : locDepth == 24 ? "-u888" : "-u8888";
    const std::string locName = "plain" + std::to_string(locDepth) + ".dds";
    SaveWith(*locImage, locOptions, locName);
    std::unique_ptr<KC_Image> locBack = LoadBack(locName);
    ASSERT_NE(locBack, nullptr);
    EXPECT_TRUE(SamePixels(*locBack, *locImage));
  }
  // X1R5G5B5 has no alpha bit: it reads back set.
  std::unique_ptr<KC_Image> locShort(MakePattern(16, 7, 5, 3));
  SaveWith(*locShort, nullptr, "x555.dds");
  std::unique_ptr<KC_Image> locBack = LoadBack("x555.dds");
  ASSERT_NE(locBack, nullptr);
  for (int i = 0; i < locShort->GetDataSize(); i += 2)
  {
    // The image holds a 16-bit pixel high byte first, so the alpha bit is in the even byte: 0x12
    // comes back as 0x92.
    EXPECT_EQ(locBack->GetData()[i], locShort->GetData()[i] | 0x80);
    EXPECT_EQ(locBack->GetData()[i + 1], locShort->GetData()[i + 1]);
  }
}

TEST_F(KC_DDSSaverTest, OtherReadersDecodeTheUncompressedLayouts)
{
  if (!HavePillow() || !HaveImageMagick())
    GTEST_SKIP() << "Pillow and ImageMagick are not installed (scripts/setup.sh)";
  // 24 and 32 bits: both readers.
  std::unique_ptr<KC_Image> locArgb(MakePattern(32, 9, 6, 1));
  std::unique_ptr<KC_Image> locRgb(MakePattern(24, 9, 6, 2));
  SaveWith(*locArgb, "-u8888", "argb.dds");
  SaveWith(*locRgb, "-u888", "rgb.dds");
  for (const char* locName : {"argb.dds", "rgb.dds"})
  {
    SCOPED_TRACE(locName);
    const std::string locPath = myDir.File(locName);
    const std::vector<uint8_t> locExpected = ToRgba(std::string(locName) == "argb.dds" ? *locArgb : *locRgb);
    ASSERT_EQ(RunPython(myDir.Path(), PillowDumpScript(), locPath + " " + locPath + ".pil"), 0);
    EXPECT_EQ(ReadAll(locPath + ".pil"), locExpected);
    // The namespace is needed: inside a fixture a plain Run would find the member of
    // ::testing::Test first.
    ASSERT_EQ(kcimagetest::Run(Convert() + " " + locPath + " -depth 8 rgba:" + locPath + ".im"), 0);
    EXPECT_EQ(ReadAll(locPath + ".im"), locExpected);
  }

  // A1R5G5B5: ImageMagick, which widens the 5-bit fields by 255 / 31.
  std::unique_ptr<KC_Image> locShort(MakePattern(16, 9, 6, 3));
  std::vector<uint8_t> locWithAlpha = SaveWith(*locShort, "-u1555", "a1555.dds");
  const std::string locPath = myDir.File("a1555.dds");
  ASSERT_EQ(kcimagetest::Run(Convert() + " " + locPath + " -depth 8 rgba:" + locPath + ".im"), 0);
  // The shift by 3 below recovers the 5-bit field, and adding 15 before the division by 31 rounds
  // to nearest: a field of 3 gives (765 + 15) / 31 = 25. Alpha, at offset 3 of each pixel, is left
  // alone.
  std::vector<uint8_t> locExpected = ToRgba(*locShort);
  for (size_t i = 0; i < locExpected.size(); i += 4)
    for (int k = 0; k < 3; ++k)
      locExpected[i + k] = (uint8_t)(((locExpected[i + k] >> 3) * 255 + 15) / 31);
  EXPECT_LE(MaxDifference(ReadAll(locPath + ".im"), locExpected), 1);

  // Neither reader knows X1R5G5B5 or A8: their pixels are those of the
  // A1R5G5B5 file with the alpha bit set, and of an L8 file, which they read.
  std::vector<uint8_t> locNoAlpha = SaveWith(*locShort, "-u555", "x1555.dds");
  ASSERT_EQ(locNoAlpha.size(), locWithAlpha.size());
  // Starts after the headers, which differ by design. In the file the low byte comes first, so the
  // alpha bit is in the odd byte, unlike in the image.
  for (size_t i = 128; i < locNoAlpha.size(); i += 2)
  {
    EXPECT_EQ(locNoAlpha[i], locWithAlpha[i]);
    EXPECT_EQ(locNoAlpha[i + 1], locWithAlpha[i + 1] | 0x80);
  }
  std::unique_ptr<KC_Image> locGrey(MakePattern(8, 9, 6, 4));
  std::vector<uint8_t> locAlphaFile = SaveWith(*locGrey, "-a8", "a8.dds");
  std::vector<uint8_t> locLuminance = locAlphaFile;
  // Clears the pixel format after its size field, then describes the same data as 8-bit grey: flag
  // 0x20000, 8 bits, mask 0xFF. The pixels from byte 128 on stay untouched, so Pillow's reading of
  // them tells what the A8 file holds.
  for (size_t i = 80; i < 108; ++i)
    locLuminance[i] = 0;
  locLuminance[80 + 2] = 0x02; // DDPF_LUMINANCE
  locLuminance[88] = 8;
  locLuminance[92] = 0xFF;
  ASSERT_TRUE(WriteAll(myDir.File("l8.dds"), locLuminance));
  ASSERT_EQ(RunPython(myDir.Path(), PillowDumpScript(), myDir.File("l8.dds") + " " + myDir.File("l8.pil")), 0);
  EXPECT_EQ(ReadAll(myDir.File("l8.pil")), ToRgba(*locGrey));
}

TEST_F(KC_DDSSaverTest, PillowDecodesOurBlocksCloseToTheSource)
{
  if (!HavePillow())
    GTEST_SKIP() << "Pillow is not installed (scripts/setup.sh)";
  struct Case
  {
    const char* myOptions;
    bool myOpaque;
  };
  const Case locCases[] = {{"-dxt1c", true}, {"-dxt3", false}, {"-dxt5", false}, {"-dxt1a", false}};
  // A smooth picture whose sides are not multiples of 4.
  std::unique_ptr<KC_Image> locSource(MakeSmooth(130, 66));
  for (const Case& locCase : locCases)
  {
    SCOPED_TRACE(locCase.myOptions);
    // Skips the dash of the option: -dxt3 is saved as smoothdxt3.dds.
    const std::string locName = std::string("smooth") + (locCase.myOptions + 1) + ".dds";
    SaveWith(*locSource, locCase.myOptions, locName);
    const std::string locPath = myDir.File(locName);
    ASSERT_EQ(RunPython(myDir.Path(), PillowDumpScript(), locPath + " " + locPath + ".pil"), 0);
    const std::vector<uint8_t> locPillow = ReadAll(locPath + ".pil");
    std::unique_ptr<KC_Image> locOurs = LoadBack(locName);
    ASSERT_NE(locOurs, nullptr);
    // Both decoders agree up to their rounding.
    EXPECT_LE(MaxDifference(locPillow, ToRgba(*locOurs)), 1);

    std::vector<uint8_t> locExpected = ToRgba(*locSource);
    if (locCase.myOpaque)
      for (size_t i = 3; i < locExpected.size(); i += 4)
        locExpected[i] = 255;
    // One-bit alpha splits at 128: 127 is expected as 0, and 128 as 255.
    if (std::string(locCase.myOptions) == "-dxt1a")
      for (size_t i = 3; i < locExpected.size(); i += 4)
        locExpected[i] = locExpected[i] < 128 ? 0 : 255;
    // Colour: 565 endpoints and four levels; alpha: 4 bits, or eight levels.
    std::vector<uint8_t> locColours, locColoursExpected, locAlphas, locAlphasExpected;
    for (size_t i = 0; i < locExpected.size(); i += 4)
    {
      // Transparent DXT1 pixels are black; their colour is not kept.
      if (std::string(locCase.myOptions) == "-dxt1a" && locExpected[i + 3] == 0)
        continue;
      locColours.insert(locColours.end(), locPillow.begin() + (long)i, locPillow.begin() + (long)i + 3);
      locColoursExpected.insert(locColoursExpected.end(), locExpected.begin() + (long)i,
                                locExpected.begin() + (long)i + 3);
      locAlphas.push_back(locPillow[i + 3]);
      locAlphasExpected.push_back(locExpected[i + 3]);
    }
    // Colour and alpha are judged apart because their precision differs. The limit of 17 is one
    // step of 4-bit alpha, 255 / 15; an alpha of 15, for instance, has a high nibble of 0 and
    // reads back as 0.
    EXPECT_LE(MaxDifference(locColours, locColoursExpected), 16);
    EXPECT_LE(MeanDifference(locColours, locColoursExpected), 3.0);
    EXPECT_LE(MaxDifference(locAlphas, locAlphasExpected), 17);
    EXPECT_LE(MeanDifference(locAlphas, locAlphasExpected), 8.0);
  }
}

TEST_F(KC_DDSSaverTest, ConvertReadsAnyImageFile)
{
  std::unique_ptr<KC_Image> locImage(MakeSmooth(16, 16));
  const std::string locSource = myDir.File("in.tga");
  ASSERT_TRUE(locImage->Save(locSource.c_str()));
  const std::string locTarget = myDir.File("out/sub/converted.dds");
  ASSERT_TRUE(KC_DDSSaver::Convert(locSource.c_str(), locTarget.c_str(), nullptr));
  // With no options Convert picks DXT3, whereas saving a 32-bit image directly picks DXT5, as the
  // last check of this test shows. Passing any options, even ones that name no layout, leads to
  // DXT5 here too.
  EXPECT_EQ(FourCC(ReadAll(locTarget)), "DXT3");
  const char* locOptions = "-profile DDSTools/profiles_for_tools/groundtextures.dpf";
  ASSERT_TRUE(KC_DDSSaver::Convert(locSource.c_str(), locTarget.c_str(), &locOptions));
  EXPECT_EQ(FourCC(ReadAll(locTarget)), "DXT5");
  EXPECT_FALSE(KC_DDSSaver::Convert(myDir.File("missing.tga").c_str(), locTarget.c_str(), nullptr));
  EXPECT_EQ(KC_DDSSaver::GetLastErrorCode(), 6);
  // The factory saves DDS through the same writer.
  ASSERT_TRUE(locImage->Save(myDir.File("factory.dds").c_str()));
  EXPECT_EQ(FourCC(ReadAll(myDir.File("factory.dds"))), "DXT5");
}
