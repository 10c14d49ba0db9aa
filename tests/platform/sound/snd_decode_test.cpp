/*
 * Checks the sound decoders on images built in memory, then plays such an image through the silent
 * back end. locWav assembles a WAV file whose header fields can be made to disagree with its
 * contents, and the decoder tests expect either a correct frame count or a refusal with a message.
 * The mixer test moves a manual clock, so its positions and end callbacks are exact. It sets
 * global sound state and must put it back at the end.
 */
#include "snd_decode.h"

#include "snd_mixer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
  // Low byte first, as RIFF requires: 0x1234 is stored as 34 12. locPut32 builds on this by
  // writing its low half first.
  void locPut16(std::vector<uint8_t>& anOut, uint32_t aValue)
  {
    anOut.push_back((uint8_t)aValue);
    anOut.push_back((uint8_t)(aValue >> 8));
  }
  void locPut32(std::vector<uint8_t>& anOut, uint32_t aValue)
  {
    locPut16(anOut, aValue & 0xFFFF);
    locPut16(anOut, aValue >> 16);
  }
  // Always copies four bytes, so the argument needs at least three characters plus its terminating
  // zero.
  void locTag(std::vector<uint8_t>& anOut, const char* aTag)
  {
    for (int i = 0; i < 4; ++i)
      anOut.push_back((uint8_t)aTag[i]);
  }

  // A RIFF/WAVE image with a fmt chunk and a data chunk of aFrames frames;
  // the data length field can be given apart from the bytes that follow.
  std::vector<uint8_t> locWav(int aChannels, int aBits, int aRate, uint32_t aFrames, int64_t aDataLength = -1,
                              uint16_t aTag = 1, uint32_t aFmtLength = 16)
  {
    std::vector<uint8_t> locOut;
    // The real size of the data, whatever the length field claims: 100 mono frames of 16 bits take
    // 200 bytes.
    const uint32_t locBytes = aFrames * (uint32_t)aChannels * (uint32_t)aBits / 8;
    locTag(locOut, "RIFF");
    // Placeholder, overwritten once the total size is known.
    locPut32(locOut, 0);
    locTag(locOut, "WAVE");
    locTag(locOut, "LIST"); // an unknown chunk with an odd length and its pad byte
    locPut32(locOut, 3);
    // The fourth byte copied is the string's terminating zero, which serves as the pad byte after
    // the three counted ones.
    locTag(locOut, "abc");
    locTag(locOut, "fmt ");
    locPut32(locOut, aFmtLength);
    locPut16(locOut, aTag);
    locPut16(locOut, (uint32_t)aChannels);
    locPut32(locOut, (uint32_t)aRate);
    locPut32(locOut, (uint32_t)(aRate * aChannels * aBits / 8));
    locPut16(locOut, (uint32_t)(aChannels * aBits / 8));
    locPut16(locOut, (uint32_t)aBits);
    // Pads a longer fmt chunk. For a length below 16 nothing is taken away: the field says 14, but
    // all 16 bytes are present.
    for (uint32_t i = 16; i < aFmtLength; ++i)
      locOut.push_back(0);
    locTag(locOut, "data");
    locPut32(locOut, aDataLength < 0 ? locBytes : (uint32_t)aDataLength);
    for (uint32_t i = 0; i < locBytes; ++i)
      locOut.push_back((uint8_t)(i * 7));
    // The RIFF length leaves out the tag and the length field itself, 8 bytes. The copy is in host
    // byte order, so it matches the file on a little-endian machine.
    const uint32_t locRiff = (uint32_t)locOut.size() - 8;
    memcpy(&locOut[4], &locRiff, 4);
    return locOut;
  }
}

TEST(SND_Decode, WavFilesAreCheckedBeforeTheyAreTrusted)
{
  // One image with its expected outcome. The 4 GB row aims at 32-bit arithmetic: an offset of 56
  // plus 0xFFFFFFFF wraps to 55 and would seem to fit the file.
  struct Row
  {
    const char* myCase;
    std::vector<uint8_t> myImage;
    bool myOk;
    uint32_t myFrames;
    // A fragment that must occur in the message, so a refusal for a different reason fails the
    // row.
    const char* myError;
  } locRows[] = {
    {"mono 16-bit", locWav(1, 16, 22050, 100), true, 100, ""},
    {"stereo 8-bit", locWav(2, 8, 44100, 50), true, 50, ""},
    {"data longer than the file", locWav(1, 16, 22050, 100, 100000), false, 0, "runs past the end"},
    {"data length at 4 GB", locWav(1, 16, 22050, 100, 0xFFFFFFFF), false, 0, "runs past the end"},
    {"compressed format", locWav(1, 16, 22050, 100, -1, 2), false, 0, "only PCM"},
    {"short fmt chunk", locWav(1, 16, 22050, 100, -1, 1, 14), false, 0, "shorter than 16"},
    {"three channels", locWav(3, 16, 22050, 100), false, 0, "1 or 2 channels"},
    {"24 bits", locWav(1, 24, 22050, 100), false, 0, "8 or 16 bits"},
    {"rate 0", locWav(1, 16, 0, 100), false, 0, "rate is out of range"},
    {"no frames", locWav(1, 16, 22050, 0), false, 0, "no frames"},
  };
  for (const Row& locRow : locRows)
  {
    SND_Pcm locPcm;
    std::string locError;
    EXPECT_EQ(SND_DecodeWav(locRow.myImage.data(), (uint32_t)locRow.myImage.size(), locPcm, &locError), locRow.myOk)
      << locRow.myCase;
    if (locRow.myOk)
      EXPECT_EQ(locPcm.FrameCount(), locRow.myFrames) << locRow.myCase;
    else
      EXPECT_NE(locError.find(locRow.myError), std::string::npos) << locRow.myCase << ": " << locError;
  }
  // Every cut of a good file is refused or read within its bytes.
  const std::vector<uint8_t> locGood = locWav(2, 16, 22050, 64);
  for (size_t locCut = 0; locCut < locGood.size(); ++locCut)
  {
    // Each cut gets a vector of its own length, so a read past the cut leaves the vector instead
    // of landing in the rest of the good file.
    std::vector<uint8_t> locPart(locGood.begin(), locGood.begin() + (long)locCut);
    SND_Pcm locPcm;
    std::string locError;
    if (SND_DecodeWav(locPart.data(), (uint32_t)locPart.size(), locPcm, &locError))
      EXPECT_LE(locPcm.myFrames.size() * 2, locPart.size());
    else
      EXPECT_FALSE(locError.empty());
  }
}

TEST(SND_Decode, Mp3GarbageIsRefused)
{
  std::vector<uint8_t> locNoise(4000);
  // The step of 37 puts 0x24 after every 0xFF, so the eleven set bits that start an MP3 frame
  // never occur.
  for (size_t i = 0; i < locNoise.size(); ++i)
    locNoise[i] = (uint8_t)(i * 37 + 11);
  SND_Pcm locPcm;
  std::string locError;
  EXPECT_FALSE(SND_DecodeMp3(locNoise.data(), (uint32_t)locNoise.size(), locPcm, &locError));
  EXPECT_FALSE(locError.empty());
  EXPECT_FALSE(SND_DecodeByName("x.ogg", locNoise.data(), 10, locPcm, &locError));
}

TEST(SND_Mixer, SilentMixerRunsItsClockAndEndsOneShots)
{
  SND_SetDriverKind("silent");
  ASSERT_TRUE(SND_Startup());
  SND_SilentUseManualClock(true);
  SND_Driver* locDriver = SND_OpenDigitalDriver(44100, 16, 2, 1);
  ASSERT_NE(locDriver, nullptr);
  // A second open is refused while the first driver is still open.
  EXPECT_EQ(SND_OpenDigitalDriver(44100, 16, 2, 1), nullptr);
  const std::vector<uint8_t> locImage = locWav(1, 16, 1000, 500); // half a second
  SND_Sample* locSample = SND_AllocateSample(locDriver);
  ASSERT_EQ(SND_SetNamedSampleFile(locSample, ".WAV", locImage.data(), (uint32_t)locImage.size()), 1);
  EXPECT_EQ(SND_GetSamplePlaybackRate(locSample), 1000);
  // A lambda converts to a plain function pointer only without captures, so the counter is static.
  // It is reset because it survives a repeated run of the test.
  static int locEnded = 0;
  locEnded = 0;
  SND_RegisterEndOfSampleCallback(locSample, [](SND_Sample*) { ++locEnded; });
  SND_SetSampleLoopCount(locSample, 2);
  SND_StartSample(locSample);
  // Two passes of 500 ms make 1000 ms. At 900 the second pass stands at 400, and the next 200 ms
  // carry it over the end, with one callback for both passes.
  SND_SilentAdvance(900);
  EXPECT_EQ(locEnded, 0);
  EXPECT_EQ(SND_GetSampleMsPosition(locSample), 400);
  SND_SilentAdvance(200);
  EXPECT_EQ(locEnded, 1);
  EXPECT_FALSE(SND_IsSamplePlaying(locSample));
  // Twice the rate ends a pass in half the time.
  SND_SetSampleLoopCount(locSample, 1);
  SND_SetSamplePlaybackRate(locSample, 2000);
  SND_StartSample(locSample);
  // 500 frames at 2000 per second last 250 ms, so 260 is just enough.
  SND_SilentAdvance(260);
  EXPECT_EQ(locEnded, 2);
  EXPECT_EQ(SND_SilentCallCount("StartSample"), 2);
  // The sum of all advances: 900 + 200 + 260.
  EXPECT_EQ(SND_GetMilliseconds(), 1360u);
  // Twenty bytes end right after the LIST chunk's header, before any fmt or data chunk.
  EXPECT_EQ(SND_SetNamedSampleFile(locSample, ".wav", locImage.data(), 20), 0);
  EXPECT_EQ(SND_OpenInput(-1, 16000, nullptr, nullptr), nullptr);
  // Filters go only at the post-mix stage, and only registered ones.
  EXPECT_FALSE(SND_InstallPipelineFilter(locDriver, 0, 1));
  EXPECT_FALSE(SND_InstallPipelineFilter(locDriver, SND_STAGE_POSTMIX, 12345));
  SND_ReleaseSample(locSample);
  SND_CloseDigitalDriver(locDriver);
  SND_Shutdown();
  // Clock mode and driver kind are global and would otherwise carry over into later tests in the
  // same process.
  SND_SilentUseManualClock(false);
  SND_SetDriverKind(nullptr);
}
