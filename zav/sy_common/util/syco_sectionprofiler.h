// Times numbered code sections within a frame: each section's share of the
// last frame and, over a window of frames, its average share and average time
// per frame. One process-wide set of counters; callers keep Begin and End of
// a section on one thread.
#pragma once

#include <cstdint>

class SYCO_SectionProfiler
{
public:
  enum
  {
    NUM_SECTIONS = 22,
    WINDOW_LENGTH = 30
  };

  static void BeginSection(int aSection);
  static void EndSection(int aSection);
  static void BeginFrame();
  static void EndFrame();

  // Share of the last frame in percent.
  static uint32_t GetShare(int aSection);
  // Averages of the last completed window.
  static uint32_t GetAverageShare(int aSection);
  static float GetAverageTime(int aSection);

  // The tick source; tests install their own clock (null restores the
  // frame timer's).
  typedef uint64_t (*TickSource)();
  static void SetTickSource(TickSource aSource);
  // Forgets every count.
  static void Reset();
};
