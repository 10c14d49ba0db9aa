// The voice audio device over the mixer: the microphone captured at 16 kHz
// mono into a 32 KB ring by the mixer's capture callback, and received voice
// played through a double-buffered sample fed from a ring of eight buffers,
// whose rate is nudged up while the ring runs full.
#pragma once

#include <atomic>
#include <cstdint>

#include "kt_mutex.h"
#include "kvoip_audio.h"

struct SND_Driver;
struct SND_Sample;
struct SND_Input;

class KVoip_AudioDeviceMiles : public KVoip_AudioDevice
{
public:
  enum { NUM_PLAYBACK_BUFFERS = 8, CAPTURE_RING_SIZE = 32768, RATE = 16000, FAST_RATE = 17600 };

  KVoip_AudioDeviceMiles();
  ~KVoip_AudioDeviceMiles() override;
  // aDeviceName is ignored (the default devices are used).
  bool Setup(const char* aDeviceName, SND_Driver* aDriver);
  bool Update() override;
  bool Write(KVoip_PlaybackChunk* aChunk) override;
  bool FetchRecordedData(KVoip_RecordRequest* aRequest) override;
  bool SetCapturing(bool anOnFlag) override;
  virtual void SetInputLevel(int aPeak);
  virtual float GetInputLevel();

  // The capture callback's work (the mixer's thread).
  void Captured(const void* someData, uint32_t aBytes);

  int GetPlaybackBufferSize() const { return myPlaybackBufferSize; }
  int GetPlaybackRate() const { return myPlaybackRate; }
  // Bytes waiting in the ring of playback buffers.
  int GetBufferedBytes() const;
  bool IsIdle() const { return myIdleFlag; }

private:
  static void CaptureCallback(const void* someData, uint32_t aBytes, void* aContext);

  uint32_t mySetupTime;
  SND_Driver* myDigitalDriver;
  SND_Sample* myOutputStream;
  SND_Input* myInputStream;
  int myPlaybackBufferSize;
  int myReadIndex;
  int myWriteIndex;
  uint8_t* myPlaybackBuffers[NUM_PLAYBACK_BUFFERS];
  int myPlaybackFill[NUM_PLAYBACK_BUFFERS];
  int myPlaybackRate;
  std::atomic<int> myInputLevel;
  uint8_t* myDoubleBuffers[2];
  bool myCapturingFlag;
  bool myIdleFlag;
  uint8_t myCaptureRing[CAPTURE_RING_SIZE];
  std::atomic<uint32_t> myReadTotal;
  std::atomic<uint32_t> myWriteTotal;
  KT_Mutex myMutex;
};
