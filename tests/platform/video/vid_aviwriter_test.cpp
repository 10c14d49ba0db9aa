// The AVI writer against ffprobe and ffmpeg: frame counts, rate and pixel
// format as ffprobe reads them, frames as ffmpeg decodes them (top row
// first) against what was written, uncompressed and FFV1, and a movie that
// passes its RIFF limit read whole across its "AVIX" continuations.
#include "vid_aviwriter.h"

#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr int W = 10;
constexpr int H = 6;

// Frame k, top row first: every pixel its own value.
std::vector<uint8_t> locTopDown(int k)
{
  std::vector<uint8_t> locPixels(W * H * 4);
  for (int i = 0; i < W * H; ++i)
  {
    locPixels[i * 4 + 0] = uint8_t(i * 3 + k);
    locPixels[i * 4 + 1] = uint8_t(i * 7 + 40 * k);
    locPixels[i * 4 + 2] = uint8_t(255 - i - k);
    locPixels[i * 4 + 3] = uint8_t(200 + k);
  }
  return locPixels;
}

std::vector<uint8_t> locBottomUp(const std::vector<uint8_t>& someTopDown)
{
  std::vector<uint8_t> locOut(someTopDown.size());
  for (int y = 0; y < H; ++y)
    memcpy(&locOut[size_t(y) * W * 4], &someTopDown[size_t(H - 1 - y) * W * 4], W * 4);
  return locOut;
}

std::string locProbe(const std::string& aPath)
{
  return ZavRunCommand("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                       "stream=codec_name,pix_fmt,r_frame_rate,nb_read_frames,width,height -of default=nw=1 '" +
                       aPath + "' 2>&1");
}

// ffmpeg's decode of the whole movie as BGRA, top row first.
std::string locDecode(const std::string& aPath)
{
  return ZavRunCommand("ffmpeg -v error -i '" + aPath + "' -f rawvideo -pix_fmt bgra - 2>/dev/null");
}

std::string locWriteMovie(const ZavTempDir& aFolder, const char* aName, int aCodec, int aFrames, uint64_t aLimit,
                          int* aRiffsOut)
{
  const std::string locPath = aFolder.File(aName);
  std::string locError;
  VID_AviWriter* locWriter = VID_AviCreate(locPath.c_str(), W, H, 30, aCodec, &locError);
  EXPECT_NE(locWriter, nullptr) << locError;
  if (!locWriter)
    return locPath;
  if (aLimit)
    VID_AviSetRiffLimit(locWriter, aLimit);
  for (int k = 0; k < aFrames; ++k)
    EXPECT_TRUE(VID_AviWriteFrame(locWriter, locBottomUp(locTopDown(k)).data(), &locError)) << locError;
  EXPECT_EQ(uint32_t(aFrames), VID_AviGetFrameCount(locWriter));
  *aRiffsOut = VID_AviGetRiffCount(locWriter);
  EXPECT_TRUE(VID_AviClose(locWriter, &locError)) << locError;
  return locPath;
}

std::string locExpectedFrames(int aFrames)
{
  std::string locAll;
  for (int k = 0; k < aFrames; ++k)
  {
    const std::vector<uint8_t> locFrame = locTopDown(k);
    locAll.append(reinterpret_cast<const char*>(locFrame.data()), locFrame.size());
  }
  return locAll;
}
}

TEST(VID_AviWriter, ThreeFramesReadBackAsWritten)
{
  struct Case
  {
    int myCodec;
    const char* myName;
    const char* myCodecName;
  };
  const Case locCases[] = {
    {VID_AVI_CODEC_DIB, "raw.avi", "codec_name=rawvideo"},
    {VID_AVI_CODEC_FFV1, "ffv1.avi", "codec_name=ffv1"},
  };
  ZavTempDir locFolder;
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.myName);
    if (!VID_AviHasCodec(c.myCodec))
      continue;
    int locRiffs = 0;
    const std::string locPath = locWriteMovie(locFolder, c.myName, c.myCodec, 3, 0, &locRiffs);
    EXPECT_EQ(1, locRiffs);
    const std::string locInfo = locProbe(locPath);
    EXPECT_NE(locInfo.find(c.myCodecName), std::string::npos) << locInfo;
    EXPECT_NE(locInfo.find("width=10\nheight=6"), std::string::npos) << locInfo;
    EXPECT_NE(locInfo.find("pix_fmt=bgra"), std::string::npos) << locInfo;  // 32 bits a pixel
    EXPECT_NE(locInfo.find("r_frame_rate=30/1"), std::string::npos) << locInfo;
    EXPECT_NE(locInfo.find("nb_read_frames=3"), std::string::npos) << locInfo;
    EXPECT_TRUE(locDecode(locPath) == locExpectedFrames(3));
  }
}

TEST(VID_AviWriter, UncompressedHeaderIsTheFortyByteBitmapHeader)
{
  ZavTempDir locFolder;
  int locRiffs = 0;
  const std::string locFile = ZavReadFile(locWriteMovie(locFolder, "h.avi", VID_AVI_CODEC_DIB, 1, 0, &locRiffs));
  ASSERT_GT(locFile.size(), 212u);
  uint32_t v[10];
  // strf at 164: its size, then the header's size, width, height, planes and bits, compression.
  EXPECT_EQ(0, memcmp(locFile.data() + 164, "strf", 4));
  memcpy(v, locFile.data() + 168, 4 * 6);
  EXPECT_EQ(40u, v[0]);
  EXPECT_EQ(40u, v[1]);
  EXPECT_EQ(uint32_t(W), v[2]);
  EXPECT_EQ(uint32_t(H), v[3]);
  EXPECT_EQ(1u | 32u << 16, v[4]);
  EXPECT_EQ(0u, v[5]);
  EXPECT_EQ(0, memcmp(locFile.data() + 112, "DIB ", 4));
  EXPECT_NE(locFile.find("idx1"), std::string::npos);
}

TEST(VID_AviWriter, PastTheRiffLimitTheMovieGoesOnInAvix)
{
  ZavTempDir locFolder;
  // The first RIFF's headers (its 1,024-entry super index) and room for
  // about two frames with their index entries; the rest goes on in "AVIX".
  const uint64_t locLimit = 17100 + 2 * (W * H * 4 + 8 + 8 + 16);
  int locRiffs = 0;
  const std::string locPath = locWriteMovie(locFolder, "long.avi", VID_AVI_CODEC_DIB, 7, locLimit, &locRiffs);
  EXPECT_EQ(locRiffs, 2);
  // The top level is a chain of RIFFs: "AVI " first, "AVIX" after, each
  // within the limit, together the whole file.
  const std::string locFile = ZavReadFile(locPath);
  size_t locAt = 0;
  int locCount = 0;
  while (locAt + 12 <= locFile.size())
  {
    uint32_t locSize = 0;
    memcpy(&locSize, locFile.data() + locAt + 4, 4);
    EXPECT_EQ(0, memcmp(locFile.data() + locAt, "RIFF", 4));
    EXPECT_EQ(0, memcmp(locFile.data() + locAt + 8, locCount == 0 ? "AVI " : "AVIX", 4));
    EXPECT_LE(uint64_t(locSize) + 8, locLimit);
    locAt += 8 + locSize;
    ++locCount;
  }
  EXPECT_EQ(locFile.size(), locAt);
  EXPECT_EQ(locRiffs, locCount);
  const std::string locInfo = locProbe(locPath);
  EXPECT_NE(locInfo.find("nb_read_frames=7"), std::string::npos) << locInfo;
  EXPECT_TRUE(locDecode(locPath) == locExpectedFrames(7));
}

TEST(VID_AviWriter, BadArgumentsAreRefusedWithAReason)
{
  ZavTempDir locFolder;
  const std::string locPath = locFolder.File("x.avi");
  struct Case
  {
    const char* myPath;
    int myWidth, myHeight, myRate, myCodec;
  };
  const Case locCases[] = {
    {"", 4, 4, 30, VID_AVI_CODEC_DIB},                // no name
    {locPath.c_str(), 0, 4, 30, VID_AVI_CODEC_DIB},   // no width
    {locPath.c_str(), 4, 4, 0, VID_AVI_CODEC_DIB},    // no rate
    {locPath.c_str(), 4, 4, 30, 7},                   // no such codec
    {"/nonexistent/dir/x.avi", 4, 4, 30, VID_AVI_CODEC_DIB},
  };
  for (const Case& c : locCases)
  {
    std::string locError;
    EXPECT_EQ(nullptr, VID_AviCreate(c.myPath, c.myWidth, c.myHeight, c.myRate, c.myCodec, &locError));
    EXPECT_FALSE(locError.empty());
  }
}
