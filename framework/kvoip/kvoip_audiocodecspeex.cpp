/*
 * Encodes and decodes voice frame by frame with a Speex encoder and decoder that Setup creates as
 * a pair. Encoded data is a run of records, each a length byte and that many bytes. Both
 * directions handle as many whole frames as input and output room allow and report what they
 * consumed and produced, so the caller keeps the rest for its next call. Speex carries state from
 * frame to frame, so blocks must arrive in order.
 */
#include "kvoip_audiocodecspeex.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "kc_assert.h"
#include "kc_debug.h"
#include "spx_codec.h"

namespace
{
const int locSpeexQualities[3] = {2, 5, 8};
// What the decoder's output is filled with first, to see whether it wrote.
const float locFillPattern = -1.0e30f;
}

KVoip_AudioCodecSpeex::KVoip_AudioCodecSpeex() : mySpeexData(nullptr) {}

KVoip_AudioCodecSpeex::~KVoip_AudioCodecSpeex() { Free(); }

// Setup also calls this on half-built data, so the destroy functions may be given null handles.
void KVoip_AudioCodecSpeex::Free()
{
  if (!mySpeexData)
    return;
  SPX_DestroyEncoder(mySpeexData->myEncoder);
  SPX_DestroyDecoder(mySpeexData->myDecoder);
  delete mySpeexData;
  mySpeexData = nullptr;
}

bool KVoip_AudioCodecSpeex::Setup(bool aWidebandFlag, int aQualitySetting)
{
  Free();
  mySpeexData = new KVoip_SpeexData;
  memset(mySpeexData, 0, sizeof(*mySpeexData));
  mySpeexData->myWidebandFlag = aWidebandFlag ? 1 : 0;
  mySpeexData->myQualitySetting = aQualitySetting;
  if (aQualitySetting < 0 || aQualitySetting > 2)
  {
    KC_ERROR("Bad quality: %d", aQualitySetting);
    KC_ERROR("Failed to init encoder");
    Free();
    return false;
  }
  mySpeexData->myEncoder = SPX_CreateEncoder(aWidebandFlag, locSpeexQualities[aQualitySetting]);
  if (!mySpeexData->myEncoder)
  {
    KC_ERROR("Failed to init encoder");
    Free();
    return false;
  }
  mySpeexData->myFrameSize = SPX_GetEncoderFrameSize(mySpeexData->myEncoder);
  mySpeexData->myDecoder = SPX_CreateDecoder(aWidebandFlag, true);
  // Encode and Decode share one myFrameSize, so a decoder with another size is refused.
  if (!mySpeexData->myDecoder || SPX_GetDecoderFrameSize(mySpeexData->myDecoder) != mySpeexData->myFrameSize)
  {
    KC_ERROR("Failed to init decoder");
    Free();
    return false;
  }
  return true;
}

// Gain scales what is encoded, while myPeak is taken from the unscaled input. Input shorter than a
// frame is left unconsumed: with 320-sample frames, 1500 bytes give two frames of 640 bytes and
// leave 220. True can also mean that nothing was encoded.
bool KVoip_AudioCodecSpeex::Encode(KVoip_CodecData* aData)
{
  aData->myConsumed = 0;
  aData->myProduced = 0;
  aData->myPeak = 0;
  if (!mySpeexData)
    return false;
  KC_ASSERT_TEXT(mySpeexData->myFrameSize * 2 < MAX_NUM_SAMPLES_IN_FRAME,
                 "mySpeexData->frameSize * 2 < MAX_NUM_SAMPLES_IN_FRAME");
  const int locFrameBytes = 2 * mySpeexData->myFrameSize;
  const uint8_t* locSource = (const uint8_t*)aData->mySource;
  uint8_t* locDestination = (uint8_t*)aData->myDestination;
  float locFrame[MAX_NUM_SAMPLES_IN_FRAME];
  while (aData->mySourceSize - aData->myConsumed >= locFrameBytes && aData->myDestinationSize - aData->myProduced > 59)
  {
    const uint8_t* locIn = locSource + aData->myConsumed;
    for (int i = 0; i < mySpeexData->myFrameSize; ++i)
    {
      int16_t locSample;
      memcpy(&locSample, locIn + 2 * i, 2);
      locFrame[i] = (float)locSample * aData->myGain;
    }
    int locFree = aData->myDestinationSize - aData->myProduced;
    uint8_t* locOut = locDestination + aData->myProduced;
    // The length must fit in one byte, so a frame is limited to 255 bytes, and one byte of the
    // free space is kept for the length: 100 free bytes allow 99.
    int locCount = SPX_EncodeFrame(mySpeexData->myEncoder, locFrame, locOut + 1, locFree - 1 > 255 ? 255 : locFree - 1);
    if (locCount < 1)
      break;
    locOut[0] = (uint8_t)locCount;
    aData->myConsumed += locFrameBytes;
    aData->myProduced += locCount + 1;
    KC_ASSERT_TEXT(aData->myDestinationSize - aData->myProduced >= 0, "dstSize >= 0");
  }
  int locPeak = 0;
  for (int i = 0; i + 1 < aData->myConsumed; i += 2)
  {
    int16_t locSample;
    memcpy(&locSample, locSource + i, 2);
    int locAbs = locSample < 0 ? -(int)locSample : locSample;
    if (locAbs > locPeak)
      locPeak = locAbs;
  }
  aData->myPeak = locPeak;
  return true;
}

bool KVoip_AudioCodecSpeex::Decode(KVoip_CodecData* aData)
{
  aData->myConsumed = 0;
  aData->myProduced = 0;
  if (!mySpeexData || 2 * mySpeexData->myFrameSize >= 1023 || aData->mySourceSize > 99999 ||
      aData->myDestinationSize > 99999 || aData->mySourceSize < 0 || aData->myDestinationSize < 0)
  {
    KC_ERROR("KVoip_AudioCodecSpeex::Decode() error");
    return false;
  }
  const int locFrameSize = mySpeexData->myFrameSize;
  const int locFrameBytes = 2 * locFrameSize;
  const uint8_t* locSource = (const uint8_t*)aData->mySource;
  uint8_t* locDestination = (uint8_t*)aData->myDestination;
  float locFrame[MAX_NUM_SAMPLES_IN_FRAME];
  while (aData->mySourceSize - aData->myConsumed > 0)
  {
    int locLength = locSource[aData->myConsumed];
    // A cut-off frame is not an error: with a length byte of 40 and 30 bytes after it, none of it
    // is consumed, length byte included, and the caller must offer it again with more data.
    if (aData->mySourceSize - aData->myConsumed - 1 < locLength)
      return true;
    if (aData->myDestinationSize - aData->myProduced < locFrameBytes)
    {
      KC_DEBUG("Dest buffer full, bailing.");
      return true;
    }
    const uint8_t* locBits = locSource + aData->myConsumed + 1;
    // Counted before decoding, so a frame that fails is skipped rather than retried.
    aData->myConsumed += locLength + 1;
    for (int i = 0; i < locFrameSize; ++i)
      locFrame[i] = locFillPattern;
    int locResult = SPX_DecodeFrame(mySpeexData->myDecoder, locBits, locLength, locFrame);
    uint8_t* locOut = locDestination + aData->myProduced;
    if (locResult == 0)
    {
      // Success with the pattern still in place means the decoder wrote nothing.
      if (locFrame[0] == locFillPattern)
      {
        KC_ERROR("KVoip_AudioCodecSpeex::Decode() error");
        return false;
      }
      // The negated test also catches a value that is not a number.
      if (!(std::fabs(locFrame[0]) < 1048576.0f))
      {
        KC_DEBUG("Invalid output frame produced by libspeex. Dropping it!");
        memset(locOut, 0, (size_t)locFrameBytes);
      }
      else
        for (int i = 0; i < locFrameSize; ++i)
        {
          float locValue = std::trunc(locFrame[i] * aData->myGain);
          // 40000 becomes 32767; anything not above -32768, including a value that is not a
          // number, becomes -32768.
          int locSample = !(locValue > -32768.0f) ? -32768 : locValue > 32767.0f ? 32767 : (int)locValue;
          int16_t locOut16 = (int16_t)locSample;
          memcpy(locOut + 2 * i, &locOut16, 2);
        }
    }
    else
      memset(locOut, 0, (size_t)locFrameBytes);
    // Dropped and undecodable frames count in full too, as silence, which keeps the output in step
    // with the input.
    aData->myProduced += locFrameBytes;
  }
  return true;
}
