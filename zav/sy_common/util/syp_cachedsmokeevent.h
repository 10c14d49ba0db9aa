// A smoke effect that a support weapon laid, as the client's cached smoke
// container keeps it: only its remaining time lives here, with the step that
// counts it down once per frame. The container deletes an event whose time is
// no longer above 0; the client layer adds what else it keeps per event.
#pragma once

#include "ki_time.h"

struct SYP_CachedSmokeEvent
{
  explicit SYP_CachedSmokeEvent(float aRemainingTime) : myRemainingTime(aRemainingTime) {}

  // One frame of game time off; not clamped at 0.
  void Update() { myRemainingTime -= KI_Time::ourElapsedTime; }

  float myRemainingTime;  // seconds of game time
};
