// Records the sound engine's final mix into numbered WAV files: a post-mix
// capture on the mixer's thread turns the mix into 16-bit samples under a
// mutex, and the camera's frame hooks write them out on the main thread.
// While it records, the 3D world's drawing is off so that the main thread
// keeps up with the mixer.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "kc_wavesaver.h"
#include "ks2_postmixprocess.h"
#include "kt_mutex.h"

#include <cstdint>

class ZA3D_AudioRecorder
{
public:
  // The post-mix capture: hands the mix to Process as 32-bit samples.
  class AudioCapture : public KS2_PostmixProcess
  {
  public:
    explicit AudioCapture(ZA3D_AudioRecorder* aRecorder) : myRecorder(aRecorder), myWide(4096, 4096) {}
    ~AudioCapture() override;
    // The mix as 32-bit samples (the 16-bit mix << 11), on the mixing thread.
    virtual void Process(const int32_t* someSamples, uint32_t aCount);
    void ProcessMixedBuffer(int16_t* aBuffer, uint32_t aFrameCount) override;
    // The sound engine's digital output as this capture hears it.
    virtual int GetOutputRate() const { return KS2_PostmixProcess::GetOutputRate(); }
    virtual int GetOutputBits() const { return GetBitsPerSample(); }
    virtual int GetOutputChannels() const { return GetChannels(); }

  private:
    ZA3D_AudioRecorder* myRecorder;
    KC_GrowingArray<int32_t> myWide;
  };

  ZA3D_AudioRecorder();
  ~ZA3D_AudioRecorder();
  ZA3D_AudioRecorder(const ZA3D_AudioRecorder&) = delete;
  ZA3D_AudioRecorder& operator=(const ZA3D_AudioRecorder&) = delete;

  bool Start(const char* aFileName);
  void Stop();
  // Writes the samples collected so far (main thread).
  void Flush();
  bool IsRecording() const { return myRecordingFlag; }
  const KC_String& GetFileName() const { return myFileName; }
  AudioCapture* GetCapture() { return myAudioCapture; }
  const KC_WaveFormat& GetFormat() const { return myFormat; }

  // One mix sample as the file's 16-bit sample.
  static int16_t ToSample(int32_t aMixSample);

  // Makes a recording's capture (null: the plain one on the engine's output).
  static AudioCapture* (*ourCreateCapture)(ZA3D_AudioRecorder* aRecorder);

private:
  friend class AudioCapture;
  void SetWorldDrawing(bool anOnFlag);
  void Append(const int32_t* someSamples, uint32_t aCount);

  static bool StartCommand(char* aBuffer, void* aRecorder);
  static bool StopCommand(char* aBuffer, void* aRecorder);
  static bool AmbienceCommand(char* aBuffer, void* aRecorder);

  KT_Mutex myMutex;
  bool myRecordingFlag;
  KC_WaveFormat myFormat;
  KC_WaveSaver myWaveSaver;
  AudioCapture* myAudioCapture;
  KC_GrowingArray<int16_t> mySamples;
  KC_String myFileName;
};
