/*
 * Answers both calls through one function that clears the optional result and returns false.
 */
#include "kvoip_microphone.h"

#include <atomic>

#include "kc_debug.h"

bool KVoip_SelectMicrophoneRecordingSource(bool, bool* aSelectedOut)
{
  static std::atomic<bool> locLogged{false};
  if (aSelectedOut)
    *aSelectedOut = false;
  // The atomic exchange lets only one of several racing threads log.
  if (!locLogged.exchange(true))
    KC_DEBUG("KVoip_SelectMicrophoneRecordingSource(): the recording source is not available on this system");
  return false;
}

bool KVoip_IsMicrophoneRecordingSource(bool* aSelectedOut) { return KVoip_SelectMicrophoneRecordingSource(false, aSelectedOut); }
