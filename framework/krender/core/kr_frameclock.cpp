/*
 * Answers time and frame number from an installed source function, or from the built-in defaults
 * when none is set.
 */
#include "kr_frameclock.h"

#include "kr_render.h"

#include <atomic>
#include <chrono>

namespace
{
  std::atomic<KR_FrameClock::Source> locTimeSource{nullptr};
  std::atomic<KR_FrameClock::Source> locFrameSource{nullptr};

  int locDefaultTime()
  {
    // Time counts from the first call, so that call returns about 0.
    static const std::chrono::steady_clock::time_point locStart = std::chrono::steady_clock::now();
    auto locElapsed = std::chrono::steady_clock::now() - locStart;
    return (int)std::chrono::duration_cast<std::chrono::milliseconds>(locElapsed).count();
  }
}

int KR_FrameClock::GetTimeMs()
{
  // The pointer is loaded once, so a source removed by another thread between test and call cannot
  // lead to a call through null.
  Source locSource = locTimeSource.load();
  return locSource ? locSource() : locDefaultTime();
}

int KR_FrameClock::GetFrameNumber()
{
  Source locSource = locFrameSource.load();
  return locSource ? locSource() : KR_Render::ourFrameCount;
}

void KR_FrameClock::SetTimeSource(Source aSource)
{
  locTimeSource.store(aSource);
}

void KR_FrameClock::SetFrameNumberSource(Source aSource)
{
  locFrameSource.store(aSource);
}
