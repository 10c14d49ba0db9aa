// The Speex voice codec: its frames against libspeex driven from Python,
// the framing limits of one encode and decode, and what a round trip keeps
// of a phrase's loudness envelope.
#include "kvoip_audiocodecspeex.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "zav_debugcapture.h"
#include "zav_testutil.h"

namespace
{
// The script lies in the same folder as this source file, so the path does not depend on the
// working directory.
std::string Oracle() { return ZAV_SOURCE_FILE.substr(0, ZAV_SOURCE_FILE.rfind('/')) + "/voip_speex_oracle.py"; }

std::vector<int16_t> MakePhrase(const ZavTempDir& aDir)
{
  int locStatus = -1;
  ZavRunCommand("/usr/bin/python3 '" + Oracle() + "' make '" + aDir.File("phrase.raw") + "'", &locStatus);
  // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
  // value. Callers that need the length check it themselves.
  EXPECT_EQ(0, locStatus);
  std::string locBytes = ZavReadFile(aDir.File("phrase.raw"));
  std::vector<int16_t> locSamples(locBytes.size() / 2);
  // The raw file is read as 16-bit samples in the host's byte order. Dividing by 2 leaves out an
  // odd last byte.
  memcpy(locSamples.data(), locBytes.data(), locSamples.size() * 2);
  return locSamples;
}

std::string Hex(const uint8_t* someBytes, int aCount)
{
  std::string locOut;
  // Two digits and the terminator.
  char locPair[3];
  for (int i = 0; i < aCount; ++i)
  {
    snprintf(locPair, sizeof(locPair), "%02x", someBytes[i]);
    locOut += locPair;
  }
  return locOut;
}
}

TEST(KVoip_AudioCodecSpeex, FramesEqualLibspeexDrivenFromOutside)
{
  ZavTempDir locDir;
  std::vector<int16_t> locSamples = MakePhrase(locDir);
  // 32,000 samples in frames of 320 make exactly 100 frames, with no remainder left unconsumed.
  ASSERT_EQ(32000u, locSamples.size());
  KVoip_AudioCodecSpeex locCodec;
  // The 1 given here matches quality 5 in the script's encode call below.
  ASSERT_TRUE(locCodec.Setup(true, 1));
  ASSERT_EQ(320, locCodec.GetFrameSize());

  std::vector<uint8_t> locEncoded(65536);
  // Sizes are in bytes while the vector counts samples, hence the factor 2: 64,000 bytes of input.
  KVoip_CodecData locData = {locSamples.data(), locEncoded.data(), (int)locSamples.size() * 2,
                             (int)locEncoded.size(), 1.0f, 0, 0, 0};
  ASSERT_TRUE(locCodec.Encode(&locData));
  EXPECT_EQ(64000, locData.myConsumed);

  int locStatus = -1;
  std::string locExpected =
    ZavRunCommand("/usr/bin/python3 '" + Oracle() + "' encode '" + locDir.File("phrase.raw") + "' 5", &locStatus);
  ASSERT_EQ(0, locStatus);
  std::istringstream locLines(locExpected);
  std::string locLine;
  int locOffset = 0;
  int locFrames = 0;
  // Each encoded frame is one length byte followed by that many bytes. The script prints one frame
  // per line without the length, so the walk skips it before comparing.
  while (std::getline(locLines, locLine))
  {
    // Stops before a length is read beyond the produced bytes when the script has more frames than
    // the codec.
    ASSERT_LT(locOffset, locData.myProduced);
    int locLength = locEncoded[(size_t)locOffset];
    EXPECT_EQ(locLine, Hex(&locEncoded[(size_t)locOffset + 1], locLength)) << "frame " << locFrames;
    locOffset += locLength + 1;
    ++locFrames;
  }
  EXPECT_EQ(100, locFrames);
  // The walk must end exactly at the produced size, so no bytes trail the last frame.
  EXPECT_EQ(locOffset, locData.myProduced);

  // The round trip keeps the spoken phrase's loudness envelope.
  std::vector<int16_t> locDecoded(32000);
  KVoip_CodecData locBack = {locEncoded.data(), locDecoded.data(), locData.myProduced, 64000, 1.0f, 0, 0, 0};
  ASSERT_TRUE(locCodec.Decode(&locBack));
  EXPECT_EQ(locData.myProduced, locBack.myConsumed);
  EXPECT_EQ(64000, locBack.myProduced);
  std::ofstream(locDir.File("decoded.raw"), std::ios::binary).write((const char*)locDecoded.data(), 64000);
  std::string locCorrelation = ZavRunCommand("/usr/bin/python3 '" + Oracle() + "' envelope '" + locDir.File("phrase.raw") +
                                             "' '" + locDir.File("decoded.raw") + "'", &locStatus);
  ASSERT_EQ(0, locStatus);
  // The codec is lossy, so the loudness envelopes are correlated instead of comparing samples.
  EXPECT_GT(std::stod(locCorrelation), 0.9) << locCorrelation;
}

TEST(KVoip_AudioCodecSpeex, OneEncodeFillsAtMostItsDestinationAndReportsThePeak)
{
  ZavTempDir locDir;
  std::vector<int16_t> locSamples = MakePhrase(locDir);
  locSamples[700] = -2751;
  KVoip_AudioCodecSpeex locCodec;
  ASSERT_TRUE(locCodec.Setup(true, 1));
  uint8_t locOut[128];
  // Offers four frames from sample 6,400 on, but only 128 bytes to put them in.
  KVoip_CodecData locData = {locSamples.data() + 320 * 20, locOut, 640 * 4, 128, 1.0f, 0, 0, 0};
  ASSERT_TRUE(locCodec.Encode(&locData));
  // Two wideband frames at quality 5 leave fewer than 60 bytes free.
  EXPECT_EQ(2 * 640, locData.myConsumed);
  EXPECT_LE(locData.myProduced, 128);
  // The second length byte sits right after the first frame. With two lengths of 42, for example,
  // the total would be 43 + 43 = 86.
  EXPECT_EQ(locOut[0] + 1 + locOut[locOut[0] + 1] + 1, locData.myProduced);

  // The peak is the largest magnitude of the consumed samples.
  std::vector<int16_t> locQuiet(640, 10);
  // Sample 400 lies in the second frame (320 to 639) and is negative, so the peak has to cover
  // both frames and use the magnitude.
  locQuiet[400] = -2751;
  KVoip_CodecData locPeak = {locQuiet.data(), locOut, 1280, 128, 1.0f, 0, 0, 0};
  ASSERT_TRUE(locCodec.Encode(&locPeak));
  EXPECT_EQ(2751, locPeak.myPeak);
  // Less than a frame consumes nothing.
  KVoip_CodecData locShort = {locQuiet.data(), locOut, 639, 128, 1.0f, 0, 0, 0};
  // 639 bytes is one short of a frame. That is no error: the call succeeds and the caller can
  // offer the bytes again with more behind them.
  ASSERT_TRUE(locCodec.Encode(&locShort));
  EXPECT_EQ(0, locShort.myConsumed);
  EXPECT_EQ(0, locShort.myProduced);
}

TEST(KVoip_AudioCodecSpeex, DecodeWaitsForWholeFramesAndRoom)
{
  ZavTempDir locDir;
  std::vector<int16_t> locSamples = MakePhrase(locDir);
  KVoip_AudioCodecSpeex locCodec;
  ASSERT_TRUE(locCodec.Setup(true, 1));
  uint8_t locEncoded[512];
  KVoip_CodecData locData = {locSamples.data() + 3200, locEncoded, 640 * 2, 512, 1.0f, 0, 0, 0};
  ASSERT_TRUE(locCodec.Encode(&locData));
  // Size of the first frame with its length byte, which is the only amount both decodes below may
  // consume.
  int locFirst = locEncoded[0] + 1;
  std::vector<int16_t> locOut(640);
  // A frame and a half: the second frame's bytes stay unconsumed.
  KVoip_CodecData locBack = {locEncoded, locOut.data(), locFirst + 10, 1280, 1.0f, 0, 0, 0};
  ASSERT_TRUE(locCodec.Decode(&locBack));
  EXPECT_EQ(locFirst, locBack.myConsumed);
  EXPECT_EQ(640, locBack.myProduced);
  // Room for one frame only.
  ZavDebugCapture locCapture;
  KVoip_CodecData locRoom = {locEncoded, locOut.data(), locData.myProduced, 640, 1.0f, 0, 0, 0};
  // Both encoded frames are offered in full, so here the 640 bytes of room are the limit and not
  // the input.
  ASSERT_TRUE(locCodec.Decode(&locRoom));
  EXPECT_EQ(locFirst, locRoom.myConsumed);
  EXPECT_EQ(1, locCapture.CountDebug("Dest buffer full, bailing."));
}

TEST(KVoip_AudioCodecSpeex, SetupRefusesAnUnknownQuality)
{
  ZavDebugCapture locCapture;
  KVoip_AudioCodecSpeex locCodec;
  EXPECT_FALSE(locCodec.Setup(true, 3));
  EXPECT_EQ(1, locCapture.CountErrors("Bad quality: 3"));
  // A refused setup leaves no frame size behind, and the same object can still be set up
  // afterwards.
  EXPECT_EQ(0, locCodec.GetFrameSize());
  EXPECT_TRUE(locCodec.Setup(false, 0));
  // Passing false halves the frame from 320 to 160 samples.
  EXPECT_EQ(160, locCodec.GetFrameSize());
}
