// One playable instance of a sound template: its position, volumes, play
// state, fades and the flags that decide its fate when it ends. Owners write
// position, volume, speed and flags directly; every operation goes through
// the engine singleton and does nothing without one.
#pragma once

#include "kc_vector3f.h"

#include <atomic>
#include <cstdint>

class KS2_SoundTemplate;

// One mixer channel of a sound's file, kept by the engine implementation.
// The done flag is set by the mixer's thread and read on the frame thread.
struct KS2_Channel
{
  void* mySample = nullptr;
  bool myStreamFlag = false;
  std::atomic<bool> myDoneFlag{false};
};

struct KS2_FileParams
{
  float myVolume;
  int myRate;
};

class KS2_Sound
{
public:
  KS2_Sound();
  ~KS2_Sound();
  KS2_Sound(const KS2_Sound&) = delete;
  KS2_Sound& operator=(const KS2_Sound&) = delete;

  // False (and the sound destroyed) when a destroy-when-stopped sound finds
  // its template full; true otherwise.
  bool Play(bool aLoopFlag, float aFadeInTime, int aLoopCount);
  void Stop();
  void FadeIn(float aSeconds);
  void FadeOut(float aSeconds, bool aReleaseFlag);
  void Pause(bool aPauseFlag);
  void SetRate(int aHz);
  void SetSpeed(float aFactor);
  float GetLength() const;
  float GetPlayPosition();
  void SetPlayPosition(float aSeconds, bool aRememberFlag);
  float GetPlayedTime() const;
  int GetNumPlayedLoops() const;
  float GetLoopPosition() const;
  bool IsPlaying() const { return myStartPlayingTime >= 0.0f; }
  static void Destroy(KS2_Sound* aSound);

  KS2_Channel* mySamples;
  KS2_SoundTemplate* myTemplate;
  KC_Vector3f myPosition;
  float mySpeedValue;
  KS2_FileParams* myFileParams;
  float myPan;
  float myVolume;
  float myStartPlayingTime;
  float myPlayedTime;
  bool myDestroyWhenStoppedFlag;
  bool myFadingFlag;
  bool myReleaseAtFadeEndFlag;
  bool myPitchBySpeedFlag;
  bool myDopplerFlag;
  bool myHoldingChannelsFlag;
  float myFadeDuration;
  float myFadeStart;
  float myLastDistance;
  float myStartOffset;
  int myLoopCount;
};
