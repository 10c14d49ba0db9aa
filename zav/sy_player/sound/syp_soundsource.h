// The looping ambient sounds placed on a map. A single source plays one
// positioned sound for as long as it exists; a multi source watches one
// cell of the destruction grid and moves on to the next sound of its list
// whenever the cell's destruction passes the threshold of the one it plays.
#pragma once

#include "kc_growingarray.h"
#include "kc_vector3f.h"
#include "syco_named.h"
#include "syco_persistent.h"
#include "zavo_destructiongrid.h"

class KS2_Sound;

class SYP_SoundSource : public SYCO_Named<int>, public SYCO_Persistent<SYP_SoundSource>
{
public:
  static constexpr float FADE_IN_TIME = 0.3f;

  // A key of 0 asks the persistence layer for a new one. Starts the sound.
  SYP_SoundSource(uint32_t aKey, int aName, int aSoundId, const KC_Vector3f& aPosition, int aPlaybackRate);
  ~SYP_SoundSource() override;
  SYP_SoundSource(const SYP_SoundSource&) = delete;
  SYP_SoundSource& operator=(const SYP_SoundSource&) = delete;

  // A yellow vertical line of 50 units on the renderer's debug lines.
  void DebugDraw();
  KS2_Sound* GetSound() const { return mySound; }
  int GetSoundId() const { return mySoundId; }
  const KC_Vector3f& GetSourcePosition() const { return myPosition; }

protected:
  // A new instance of the managed sound aSoundId at aPosition, played
  // looping with the fade-in when asked; null without an engine or sound.
  static KS2_Sound* StartSound(int aSoundId, int aPlaybackRate, const KC_Vector3f& aPosition, bool aPlayFlag);

  int mySoundId;
  KC_Vector3f myPosition;
  int myPlaybackRate;
  KS2_Sound* mySound;
};

class SYP_MultiSoundSource : public SYP_SoundSource, public ZAVO_IDestructionGridObservable
{
public:
  static constexpr float FADE_OUT_TIME = 2.5f;
  static constexpr float SWAP_FADE_IN_TIME = 3.0f;

  struct TransitionSound
  {
    float myThreshold;
    KS2_Sound* mySound;
  };

  SYP_MultiSoundSource(uint32_t aKey, int aName, const KC_Vector3f& aPosition);
  ~SYP_MultiSoundSource() override;
  bool Init();
  // A stopped instance of the managed sound; false (nothing added) without
  // an engine, the sound or an instance.
  bool AddSound(int aSoundId, int aPlaybackRate, float aThreshold);
  void OnDestructionChanged(float aRatio) override;
  KC_Vector3f* GetPosition(KC_Vector3f& anOut) override;
  void SelectSound(float aRatio);

  int GetNumSounds() const { return myTransitionSounds.Count(); }
  const TransitionSound& GetTransitionSound(int anIndex) const { return myTransitionSounds[anIndex]; }
  float GetCurrentThreshold() const { return myCurrentThreshold; }

private:
  KC_GrowingArray<TransitionSound> myTransitionSounds;
  float myCurrentThreshold;
};

SYCO_DECLARE_PERSISTENT(SYP_SoundSource)
