// One unpositioned sound file at a time, and the overlay streams of a
// replay (commentary, voice chat, music) played from memory. Without a
// sound engine every call does nothing and succeeds.
#pragma once

#include <cstdint>

class KS2_Sound;

class SYP_2DAudio
{
public:
  enum OverlayType
  {
    OVERLAY_COMMENTARY = 0,
    OVERLAY_VOIP = 1,
    OVERLAY_MUSIC = 2,
  };

  SYP_2DAudio() {}
  ~SYP_2DAudio();
  SYP_2DAudio(const SYP_2DAudio&) = delete;
  SYP_2DAudio& operator=(const SYP_2DAudio&) = delete;

  bool PlaySound(const char* aPath);
  // The block is copied; the music overlay loops.
  bool PlayOverlaySound(int aType, const void* someData, uint32_t aSize);
  KS2_Sound* GetSound() const { return mySound; }
  // The playing sound's speed factor (nothing while none plays).
  void SetSpeed(float aFactor);

private:
  void DestroySound();

  KS2_Sound* mySound = nullptr;
};
