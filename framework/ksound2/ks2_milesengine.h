// The concrete sound engine over the mixer layer (platform/sound): starts the
// mixer, opens the 44,100 Hz stereo output, routes the mixer's file reads
// through the file layer (so sounds can come from archives), plays sounds on
// samples (in memory) and streams (from file), and applies the budget groups
// that cap how many positional file channels of a group play at once.
#pragma once

#include "ks2_engine.h"

struct SND_Driver;
struct SND_Sample;
struct SND_Stream;

class KS2_MilesEngine : public KS2_Engine
{
public:
  enum { MIXER_CHANNELS = 256 };
  // Budget entries farther than this (squared) are never restarted.
  static constexpr float BUMPED_RESTART_LIMIT = 9999800320.0f;

  // The mixer the next Create starts: the silent one when asked for it, else
  // the sound device's, unless the environment's ZAV_SOUND_DRIVER chooses
  // (the test programs ask for the silent one through it).
  static void ChooseMixer(bool aSilentFlag);
  static bool Create(const char* aMilesRedistDirectory, int aQuality, const Zek* someSettings);
  static KS2_MilesEngine* GetInstance();
  // The mixer's digital driver (the post-mix capture opens on it).
  SND_Driver* GetDigitalDriver() const { return myDigitalDriver; }
  // Frees a sound that outlived the engine (its channels are closed already).
  static void FreeOrphanSound(KS2_Sound* aSound);

  bool Init(const char* aMilesRedistDirectory, int aQuality, const Zek* someSettings);
  void PlaySample(KS2_Sound* aSound, int aFileIndex);

  KS2_Sound* CreateSound(KS2_SoundTemplate* aTemplate) override;
  void Unmute() override;
  void Mute() override;
  void DestroySound(KS2_Sound* aSound) override;
  void PauseAll() override;
  void ResumeAll() override;
  uint32_t DecompressToPcm(uint8_t** aBufferOut, KS2_File* aFile) override;
  uint32_t GetTimeMs() override;
  ~KS2_MilesEngine() override;
  void PlaySound(KS2_Sound* aSound) override;
  void StopSound(KS2_Sound* aSound) override;
  void PauseSound(KS2_Sound* aSound, bool aPauseFlag) override;
  float GetPlayPosition(KS2_Sound* aSound) override;
  void SetPlayPosition(KS2_Sound* aSound, float aSeconds) override;
  void UpdateSounds(KC_GrowingArray<KS2_Sound*>& someSounds) override;

  float GetMasterGain() const { return myMasterGain; }
  int GetBudgetActiveCount(int aGroup) const;
  int GetBudgetBumpedCount(int aGroup) const;

  // The mixer's file callbacks, through the file layer.
  static bool MilesFileOpenCallback(const char* aName, uint32_t* aHandleOut);
  static void MilesFileCloseCallback(uint32_t aHandle);
  static uint32_t MilesFileSeekCallback(uint32_t aHandle, int32_t anOffset, int anOrigin);
  static uint32_t MilesFileReadCallback(uint32_t aHandle, void* aBuffer, uint32_t aCount);

private:
  KS2_MilesEngine();
  // The two ways PlaySample starts a channel: a stream for a file left on
  // disk, a sample over a loaded file's bytes.
  void PlayStream(KS2_Sound* aSound, int aFileIndex);
  void PlayLoaded(KS2_Sound* aSound, int aFileIndex);
  bool BudgetAcquire(KS2_Sound* aSound, int aFileIndex);
  void BudgetRelease(KS2_Sound* aSound, int aFileIndex);
  void CloseChannel(KS2_Sound* aSound, int aFileIndex);
  void PauseChannels(KS2_Sound* aSound, bool aPauseFlag);
  SND_Sample* GetChannelSample(KS2_Sound* aSound, int aFileIndex);
  float SquaredListenerDistance(const KS2_Sound* aSound) const;

  SND_Driver* myDigitalDriver;
  int myMixerChannels;
  float myMasterGain;
  bool myStartedFlag;
};
