// The voice codec over Speex: every encoded frame travels as one length byte
// followed by Speex's own bits; decoding waits for whole frames.
#pragma once

#include "kvoip_audio.h"

struct SPX_Encoder;
struct SPX_Decoder;

struct KVoip_SpeexData
{
  SPX_Encoder* myEncoder;
  SPX_Decoder* myDecoder;
  int myFrameSize;
  int myWidebandFlag;
  int myQualitySetting;
};

class KVoip_AudioCodecSpeex : public KVoip_AudioCodec
{
public:
  enum { MAX_NUM_SAMPLES_IN_FRAME = 1024 };
  KVoip_AudioCodecSpeex();
  ~KVoip_AudioCodecSpeex() override;
  // aQualitySetting 0, 1 or 2 (Speex quality 2, 5 or 8); the game uses wideband, 1.
  bool Setup(bool aWidebandFlag, int aQualitySetting);
  bool Encode(KVoip_CodecData* aData) override;
  bool Decode(KVoip_CodecData* aData) override;
  int GetFrameSize() const { return mySpeexData ? mySpeexData->myFrameSize : 0; }

private:
  void Free();
  KVoip_SpeexData* mySpeexData;
};
