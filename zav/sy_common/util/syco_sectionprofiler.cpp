/*
 * Adds up clock ticks per section and turns them into shares when a frame ends. The expected order
 * is BeginFrame, any number of BeginSection and EndSection pairs, then EndFrame, which publishes
 * the frame's shares and adds its times to the window. The averages change only when a window is
 * full, so between windows the getters return the previous one's.
 */
#include "syco_sectionprofiler.h"

#include "kc_assert.h"
#include "ki_time.h"

namespace
{
  struct ProfilerState
  {
    uint64_t mySectionStart[SYCO_SectionProfiler::NUM_SECTIONS];
    uint64_t mySectionTime[SYCO_SectionProfiler::NUM_SECTIONS];
    uint32_t mySectionShare[SYCO_SectionProfiler::NUM_SECTIONS];
    uint64_t myWindowSectionTime[SYCO_SectionProfiler::NUM_SECTIONS];
    uint64_t myFrameStart;
    uint64_t myWindowFrameTime;
    int myWindowFrames;
    uint32_t myAverageShare[SYCO_SectionProfiler::NUM_SECTIONS];
    float myAverageTime[SYCO_SectionProfiler::NUM_SECTIONS];
  };

  ProfilerState locState = {};
  SYCO_SectionProfiler::TickSource locTickSource = nullptr;

  uint64_t locNow()
  {
    if (locTickSource)
      return locTickSource();
    uint64_t locTicks = 0;
    KI_Time::GetTicks(&locTicks);
    return locTicks;
  }

  // An out-of-range section asserts; the callers then ignore it or return 0.
  bool locValid(int aSection)
  {
    const bool locOk = aSection >= 0 && aSection < SYCO_SectionProfiler::NUM_SECTIONS;
    KC_ASSERT(locOk);
    return locOk;
  }
}

void SYCO_SectionProfiler::BeginSection(int aSection)
{
  if (locValid(aSection))
    locState.mySectionStart[aSection] = locNow();
}

void SYCO_SectionProfiler::EndSection(int aSection)
{
  // Adds rather than assigns, so a section entered several times in a frame reports its total.
  if (locValid(aSection))
    locState.mySectionTime[aSection] += locNow() - locState.mySectionStart[aSection];
}

void SYCO_SectionProfiler::BeginFrame()
{
  locState.myFrameStart = locNow();
}

void SYCO_SectionProfiler::EndFrame()
{
  ProfilerState& s = locState;
  // A frame of no ticks counts as one, so that no share divides by zero.
  uint64_t locFrame = locNow() - s.myFrameStart;
  if (locFrame == 0)
    locFrame = 1;
  s.myWindowFrameTime += locFrame;
  if (s.myWindowFrameTime == 0)
    s.myWindowFrameTime = 1;
  s.myFrameStart = locFrame;
  for (int i = 0; i < NUM_SECTIONS; ++i)
  {
    // Multiplied before dividing to keep the integer result: 250 ticks of a 1000-tick frame give
    // 25.
    s.mySectionShare[i] = uint32_t(s.mySectionTime[i] * 100u / locFrame);
    s.myWindowSectionTime[i] += s.mySectionTime[i];
    s.mySectionTime[i] = 0;
  }
  if (++s.myWindowFrames < WINDOW_LENGTH)
    return;
  for (int i = 0; i < NUM_SECTIONS; ++i)
  {
    // Total over total, so long frames weigh more than short ones.
    s.myAverageShare[i] = uint32_t(s.myWindowSectionTime[i] * 100u / s.myWindowFrameTime);
    const uint64_t locPerFrame = s.myWindowSectionTime[i] / uint64_t(s.myWindowFrames);
    // The conversion is KI_Time's even with an installed tick source, whose ticks must have the
    // same length for this to mean seconds.
    s.myAverageTime[i] = float(KI_Time::TicksToSeconds(&locPerFrame));
    s.myWindowSectionTime[i] = 0;
  }
  s.myWindowFrameTime = 0;
  s.myWindowFrames = 0;
}

uint32_t SYCO_SectionProfiler::GetShare(int aSection)
{
  return locValid(aSection) ? locState.mySectionShare[aSection] : 0;
}

uint32_t SYCO_SectionProfiler::GetAverageShare(int aSection)
{
  return locValid(aSection) ? locState.myAverageShare[aSection] : 0;
}

float SYCO_SectionProfiler::GetAverageTime(int aSection)
{
  return locValid(aSection) ? locState.myAverageTime[aSection] : 0.0f;
}

void SYCO_SectionProfiler::SetTickSource(TickSource aSource)
{
  locTickSource = aSource;
}

// The installed tick source is kept.
void SYCO_SectionProfiler::Reset()
{
  locState = ProfilerState{};
}
