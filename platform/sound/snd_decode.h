// The decoders behind the mixer: our own RIFF/WAV reader, which checks every
// chunk length against the image before it trusts it, and MP3 through
// libmpg123. Both give one PCM record of interleaved 16-bit frames.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SND_Pcm
{
  int myRate = 0;
  int myChannels = 0;
  std::vector<int16_t> myFrames; // interleaved, myChannels values per frame
  uint32_t FrameCount() const { return myChannels > 0 ? (uint32_t)(myFrames.size() / (size_t)myChannels) : 0; }
};

// Layout of a RIFF/WAVE image (little-endian).
struct SND_WavLayout
{
  static constexpr uint32_t RIFF_HEADER_SIZE = 12; // "RIFF", u32 size, "WAVE"
  static constexpr uint32_t CHUNK_HEADER_SIZE = 8; // id, u32 length
  static constexpr uint32_t FMT_MIN_SIZE = 16;
  static constexpr uint16_t FORMAT_PCM = 1;
  static constexpr uint16_t FORMAT_EXTENSIBLE = 0xFFFE;
  static constexpr int MIN_RATE = 1000;
  static constexpr int MAX_RATE = 192000;
};

// Decoded frames are limited to this many (about 25 minutes of 44,100 Hz).
constexpr uint32_t SND_MAX_DECODED_FRAMES = 64u * 1024u * 1024u;

// False with the reason in *anError.
bool SND_DecodeWav(const uint8_t* someData, uint32_t aSize, SND_Pcm& aPcmOut, std::string* anError);
bool SND_DecodeMp3(const uint8_t* someData, uint32_t aSize, SND_Pcm& aPcmOut, std::string* anError);
// By type name or file name ending (".wav", ".mp3", case ignored).
bool SND_DecodeByName(const char* aName, const uint8_t* someData, uint32_t aSize, SND_Pcm& aPcmOut,
                      std::string* anError);
