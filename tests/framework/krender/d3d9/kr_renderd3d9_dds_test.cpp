/*
 * Checks how the renderer reads the header of a DDS texture and picks the mip levels to load. Most
 * inputs are built in memory: a small description becomes a 128-byte header plus level data, and
 * the tests patch or shorten those bytes before handing them to the layout reader. Each level is
 * filled with its own number plus one, so a wrong level offset shows up as a wrong byte. The last
 * test reads a file written by ImageMagick and is skipped where that tool cannot make one.
 */
#include "kr_renderd3d9.h"

#include "gpu9_device.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
  // A ".dds" file: the 128 header bytes and zero-filled levels.
  struct DdsSpec
  {
    uint32_t myWidth;
    uint32_t myHeight;
    uint32_t myMipCount;    // 0: no mip count in the header
    uint32_t myFourCC;      // 0: uncompressed
    uint32_t myBitCount;
    uint32_t myFlags = 0x1007 | 0x20000;
    // 0 lets locMakeDds choose: 0x4 when a four-character code is set, otherwise 0x40.
    uint32_t myPixelFlags = 0;
  };

  // Stores the value lowest byte first, the order DDS headers use, whatever the host's own order.
  // The four bytes must already exist, since the vector is not grown here.
  void locPut(std::vector<uint8_t>& aBytes, size_t anOffset, uint32_t aValue)
  {
    for (int i = 0; i < 4; ++i)
      aBytes[anOffset + size_t(i)] = uint8_t(aValue >> (8 * i));
  }

  std::vector<uint8_t> locMakeDds(const DdsSpec& aSpec)
  {
    std::vector<uint8_t> locBytes(128, 0);
    memcpy(locBytes.data(), "DDS ", 4);
    locPut(locBytes, 4, 124);
    locPut(locBytes, 8, aSpec.myFlags);
    locPut(locBytes, 12, aSpec.myHeight);
    locPut(locBytes, 16, aSpec.myWidth);
    locPut(locBytes, 28, aSpec.myMipCount);
    locPut(locBytes, 76, 32);
    const uint32_t locPixelFlags = aSpec.myPixelFlags ? aSpec.myPixelFlags : (aSpec.myFourCC ? 0x4 : 0x40);
    locPut(locBytes, 80, locPixelFlags);
    locPut(locBytes, 84, aSpec.myFourCC);
    locPut(locBytes, 88, aSpec.myBitCount);
    if (aSpec.myBitCount == 16)
    {
      // Channel masks of a 5-6-5 pixel: the top five bits, the middle six and the low five.
      locPut(locBytes, 92, 0xF800);
      locPut(locBytes, 96, 0x07E0);
      locPut(locBytes, 100, 0x001F);
    }
    locPut(locBytes, 108, aSpec.myMipCount ? 0x401008 : 0x1000);
    const int locLevels = aSpec.myMipCount ? int(aSpec.myMipCount) : 1;
    // Compressed sizes stop at 4 because a 4 x 4 block is the smallest unit stored. A 256 chain of
    // nine levels is thus 256, 128, 64, 32, 16, 8, 4, 4, 4.
    const uint32_t locMin = aSpec.myFourCC ? 4 : 1;
    uint32_t w = aSpec.myWidth, h = aSpec.myHeight;
    for (int i = 0; i < locLevels && i < 20; ++i)
    {
      // DXT1 takes 8 bytes per 4 x 4 block, half a byte per pixel; other compressed formats count
      // as one byte per pixel. A 256 x 256 DXT1 level is 32768 bytes.
      uint32_t locBytesOfLevel = aSpec.myFourCC == uint32_t(GPU9_FMT_DXT1) ? w * h / 2
                                 : aSpec.myFourCC                          ? w * h
                                                                           : w * h * (aSpec.myBitCount / 8);
      locBytes.resize(locBytes.size() + locBytesOfLevel, uint8_t(i + 1));
      w = w / 2 < locMin ? locMin : w / 2;
      h = h / 2 < locMin ? locMin : h / 2;
    }
    return locBytes;
  }

  const DdsSpec locDxt1_256 = {256, 256, 9, uint32_t(GPU9_FMT_DXT1), 0};
}

TEST(RenderD3D9Dds, MipChoices)
{
  struct Row
  {
    const char* myName;
    DdsSpec mySpec;
    int myQuality;
    bool myKeepAll;
    // -1 means the texture sets no skip of its own, so the quality decides.
    int myMipSkip;
    int myMaxSize;
    int myFirst;   // first loaded level
    int myCount;   // loaded levels
    int myWidth;   // size of the first loaded level
  };
  const Row locRows[] = {
    {"quality 1 skips the largest level", locDxt1_256, 1, false, -1, 4096, 1, 8, 128},
    {"quality 0 loads all", locDxt1_256, 0, false, -1, 4096, 0, 9, 256},
    {"keep-all flags ignore the quality", locDxt1_256, 3, true, -1, 4096, 0, 9, 256},
    {"the texture's own mip skip", locDxt1_256, 0, false, 2, 4096, 2, 7, 64},
    {"levels above the maximal size", locDxt1_256, 0, false, -1, 64, 2, 7, 64},
    {"the last level always loads", locDxt1_256, 20, false, -1, 4096, 8, 1, 4},
    {"no mip count: one level whatever the quality", {256, 128, 0, uint32_t(GPU9_FMT_DXT5), 0}, 2, false, -1, 4096,
     0, 1, 256},
    {"32-bit levels halve down to 1", {8, 8, 4, 0, 32}, 1, false, -1, 4096, 1, 3, 4},
    {"16-bit", {16, 4, 3, 0, 16}, 0, false, -1, 4096, 0, 3, 16},
  };
  for (const Row& locRow : locRows)
  {
    const std::vector<uint8_t> locFile = locMakeDds(locRow.mySpec);
    KR_D3D9DdsLayout locLayout;
    ASSERT_TRUE(KR_RenderD3D9::ReadDdsLayout(locFile.data(), uint32_t(locFile.size()), "t", locRow.myQuality,
                                             locRow.myKeepAll, locRow.myMipSkip, locRow.myMaxSize, locLayout))
      << locRow.myName;
    EXPECT_EQ(locLayout.myFirstLevel, locRow.myFirst) << locRow.myName;
    EXPECT_EQ(locLayout.myLevelCount, locRow.myCount) << locRow.myName;
    EXPECT_EQ(locLayout.myWidth, locRow.myWidth) << locRow.myName;
    // The end offset is that of the last level in the file, so skipping leading levels does not
    // change it.
    EXPECT_EQ(locLayout.myEndOffset, locFile.size()) << locRow.myName;
    // The first loaded level's bytes hold its level number + 1.
    EXPECT_EQ(locFile[locLayout.myLevelOffsets[0]], uint8_t(locRow.myFirst + 1)) << locRow.myName;
  }
}

TEST(RenderD3D9Dds, DamagedFilesAreRefused)
{
  struct Row
  {
    const char* myName;
    std::vector<uint8_t> myBytes;
  };
  std::vector<Row> locRows;
  const std::vector<uint8_t> locGood = locMakeDds(locDxt1_256);
  // Patches one header field in a fresh copy of a valid file, so that each such row has a single
  // reason to be refused.
  auto locChanged = [&locGood](size_t anOffset, uint32_t aValue) {
    std::vector<uint8_t> locBytes = locGood;
    locPut(locBytes, anOffset, aValue);
    return locBytes;
  };
  locRows.push_back({"empty", {}});
  // Read lowest byte first, the constant is the magic itself; adding 1 alters just its first
  // letter.
  locRows.push_back({"bad magic", locChanged(0, 0x20534444 + 1)});
  locRows.push_back({"header cut short", std::vector<uint8_t>(locGood.begin(), locGood.begin() + 100)});
  locRows.push_back({"wrong header size", locChanged(4, 120)});
  locRows.push_back({"flags without the pixel format", locChanged(8, 0x7)});
  locRows.push_back({"mip count without mip-map caps", locChanged(108, 0x1000)});
  // 48 divides into whole 4 x 4 blocks but is not a power of two.
  locRows.push_back({"width 48", locMakeDds({48, 64, 1, uint32_t(GPU9_FMT_DXT1), 0})});
  locRows.push_back({"width 0", locChanged(16, 0)});
  // 256 times this height is 2^39, which wraps to 0 in 32 bits, so a size check done in 32 bits
  // would let the file through.
  locRows.push_back({"height near 2^32", locChanged(12, 0x80000000u)});
  locRows.push_back({"unknown compressed format", locChanged(84, 0x32545844)});
  locRows.push_back({"unknown uncompressed format", locMakeDds({16, 16, 1, 0, 8})});
  // Keeps two whole levels and 100 bytes of the third, which needs 2048.
  locRows.push_back({"more levels than the file holds",
                     std::vector<uint8_t>(locGood.begin(), locGood.begin() + 128 + 32768 + 8192 + 100)});
  locRows.push_back({"forty levels", locChanged(28, 40)});
  // As a signed 32-bit number this count is negative, so a test against an upper limit alone would
  // not catch it.
  locRows.push_back({"a level count with the top bit set", locChanged(28, 0xAE000001u)});
  for (const Row& locRow : locRows)
  {
    // A new capture for each row keeps the count of 1 below from including earlier refusals.
    ZavDebugCapture locLog;
    KR_D3D9DdsLayout locLayout;
    EXPECT_FALSE(KR_RenderD3D9::ReadDdsLayout(locRow.myBytes.empty() ? nullptr : locRow.myBytes.data(),
                                              uint32_t(locRow.myBytes.size()), "damaged", 0, false, -1, 4096,
                                              locLayout))
      << locRow.myName;
    EXPECT_EQ(locLog.CountErrors("The texture file damaged.dds is not loaded"), 1) << locRow.myName;
  }
}

TEST(RenderD3D9Dds, EveryTruncationOfAFileFailsCleanly)
{
  // The levels take 256, 64 and 16 bytes; with the header the file has 464, and the loop tries
  // lengths 0 to 463.
  const std::vector<uint8_t> locGood = locMakeDds({16, 16, 3, uint32_t(GPU9_FMT_DXT5), 0});
  KR_D3D9DdsLayout locLayout;
  ZavDebugCapture locLog;
  for (size_t locSize = 0; locSize < locGood.size(); ++locSize)
  {
    // A copy of exactly locSize bytes, so that ASan sees any read past it.
    std::vector<uint8_t> locCut(locGood.begin(), locGood.begin() + long(locSize));
    EXPECT_FALSE(KR_RenderD3D9::ReadDdsLayout(locCut.data(), uint32_t(locSize), "cut", 0, false, -1, 4096, locLayout))
      << locSize;
  }
  // The uncut file must pass with the same arguments, which shows that the refusals above came
  // from the missing bytes.
  EXPECT_TRUE(KR_RenderD3D9::ReadDdsLayout(locGood.data(), uint32_t(locGood.size()), "cut", 0, false, -1, 4096,
                                           locLayout));
}

TEST(RenderD3D9Dds, ImageMagickFileIsRead)
{
  ZavTempDir locDir;
  const std::string locPath = locDir.File("magick.dds");
  // Starts as a failure, so the test is skipped unless the command reports success.
  int locStatus = -1;
  ZavRunCommand("convert -size 64x32 xc:'#3366cc' -define dds:compression=dxt1 -define dds:mipmaps=6 '" + locPath +
                  "' 2>&1",
                &locStatus);
  if (locStatus != 0)
    GTEST_SKIP() << "ImageMagick cannot write DDS files here";
  const std::string locBytes = ZavReadFile(locPath);
  KR_D3D9DdsLayout locLayout;
  ASSERT_TRUE(KR_RenderD3D9::ReadDdsLayout(reinterpret_cast<const uint8_t*>(locBytes.data()),
                                           uint32_t(locBytes.size()), "magick", 1, false, -1, 4096, locLayout));
  EXPECT_EQ(locLayout.myFormat, int(GPU9_FMT_DXT1));
  EXPECT_EQ(locLayout.mySourceWidth, 64);
  EXPECT_EQ(locLayout.mySourceHeight, 32);
  EXPECT_EQ(locLayout.myFileLevels, 7);  // the base level and six mip-maps
  // Quality 1 drops the 64-wide level, while the source size above still describes the whole file.
  EXPECT_EQ(locLayout.myWidth, 32);
  EXPECT_EQ(locLayout.myEndOffset, locBytes.size());
}
