// The two small interfaces through which the voice chat client reaches the
// sound hardware and the compression: an audio device that captures the
// microphone and plays received voice, and a codec that encodes and decodes
// blocks of 16-bit mono voice. The Speex codec is in kvoip_audiocodecspeex.h.
#pragma once

#include <cstdint>

struct KVoip_PlaybackChunk
{
  const void* myData;
  int myLength;
  int myWritten;
};

struct KVoip_RecordRequest
{
  void* myDestination;
  int myCapacity;
  int myFetched;
};

class KVoip_AudioDevice
{
public:
  virtual ~KVoip_AudioDevice() {}
  virtual bool Update() = 0;
  // A null chunk marks playback idle.
  virtual bool Write(KVoip_PlaybackChunk* aChunk) = 0;
  virtual bool FetchRecordedData(KVoip_RecordRequest* aRequest) = 0;
  virtual bool SetCapturing(bool anOnFlag) = 0;
};

struct KVoip_CodecData
{
  const void* mySource;
  void* myDestination;
  int mySourceSize;
  int myDestinationSize;
  float myGain;
  int myConsumed;
  int myProduced;
  // Encode: the largest absolute 16-bit sample of the consumed input.
  int myPeak;
};

class KVoip_AudioCodec
{
public:
  virtual ~KVoip_AudioCodec() {}
  virtual bool Encode(KVoip_CodecData* aData) = 0;
  virtual bool Decode(KVoip_CodecData* aData) = 0;
};
