// Fuzz target of the sound decoders: each input is read as a WAV or an MP3
// image. An accepted file must give whole frames of 1 or 2 channels at a
// sane rate, and every decoded value is read.
#include "snd_decode.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* someData, size_t aSize)
{
  if (aSize < 1 || aSize > (1u << 22))
    return 0;
  SND_Pcm locPcm;
  std::string locError;
  const bool locMp3 = (someData[0] & 1) != 0;
  const bool locOk = locMp3 ? SND_DecodeMp3(someData + 1, uint32_t(aSize - 1), locPcm, &locError)
                            : SND_DecodeWav(someData + 1, uint32_t(aSize - 1), locPcm, &locError);
  if (!locOk)
  {
    if (locError.empty())
      abort();
    return 0;
  }
  if (locPcm.myChannels < 1 || locPcm.myChannels > 2 || locPcm.myRate < 1 || locPcm.myRate > 192000 ||
      locPcm.FrameCount() == 0 || locPcm.myFrames.size() % (size_t)locPcm.myChannels != 0)
    abort();
  unsigned locSum = 0;
  for (int16_t locValue : locPcm.myFrames)
    locSum += (uint16_t)locValue;
  return locSum == 0xFFFFFFFFu ? 1 : 0;
}
