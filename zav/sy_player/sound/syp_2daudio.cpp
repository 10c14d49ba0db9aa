/*
 * Holds a single engine sound that both play calls replace: each checks its input, drops the old
 * sound, creates the new one and starts it. Speed changes go to whichever sound is held at that
 * moment.
 */
#include "syp_2daudio.h"

#include "kc_debug.h"
#include "ks2_engine.h"
#include "ks2_sound.h"

#include <cstring>
#include <new>

SYP_2DAudio::~SYP_2DAudio() { DestroySound(); }

void SYP_2DAudio::DestroySound()
{
  // The pointer is cleared even when the engine is already gone, so a second call does nothing.
  if (mySound)
    if (KS2_Engine* locEngine = KS2_Engine::GetInstance())
      locEngine->DestroySound(mySound);
  mySound = nullptr;
}

bool SYP_2DAudio::PlaySound(const char* aPath)
{
  // Leaves before the old sound is dropped, so a null or empty path does not interrupt what is
  // playing.
  if (!KS2_Engine::GetInstance() || !aPath || !*aPath)
    return true;
  DestroySound();
  mySound = KS2_Engine::CreateSoundFromFile(aPath, 0, nullptr, 0);
  if (!mySound)
  {
    KC_ERROR("SYP_2DAudio::PlaySound(): failed to load %s", aPath);
    return false;
  }
  mySound->Play(false, 0.0f, 1);
  return true;
}

bool SYP_2DAudio::PlayOverlaySound(int aType, const void* someData, uint32_t aSize)
{
  if (!KS2_Engine::GetInstance() || !someData || aSize == 0)
    return true;
  static const char* const locNames[] = {"overlay::commentary.mp3", "overlay::voip.mp3", "overlay::music.mp3"};
  static const int locApplicationIds[] = {0, 3, 3};
  // Must come before the type is used as an index into the two tables.
  if (aType < OVERLAY_COMMENTARY || aType > OVERLAY_MUSIC)
  {
    KC_ERROR("SYP_2DAudio::PlayOverlaySound(): unknown overlay type %d", aType);
    return false;
  }
  DestroySound();
  uint8_t* locCopy = new (std::nothrow) uint8_t[aSize];
  // A failed allocation skips the load and ends in the same error path as a failed load.
  if (locCopy)
    memcpy(locCopy, someData, aSize);
  mySound = locCopy ? KS2_Engine::CreateSoundFromFile(locNames[aType], locApplicationIds[aType], locCopy, aSize)
                    : nullptr;
  if (!mySound)
  {
    KC_ERROR("SYP_2DAudio::PlayOverlaySound(): failed to load '%s' from replay file", locNames[aType]);
    return false;
  }
  const bool locLoop = aType == OVERLAY_MUSIC;
  mySound->Play(locLoop, 0.0f, locLoop ? 0 : 1);
  return true;
}

void SYP_2DAudio::SetSpeed(float aFactor)
{
  // The factor is not stored, so a sound started later does not inherit it.
  if (mySound && aFactor > 0.0f)
    mySound->SetSpeed(aFactor);
}
