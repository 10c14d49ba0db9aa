// Where the renderer reads the frame timer's current time and frame number:
// texture last-use stamps, the streaming update and the sorting dump. The
// sources are replaceable (the frame timer installs its own; tests install a
// fake clock); by default the time is a monotonic millisecond count and the
// frame number is the renderer's own frame counter.
#pragma once

class KR_FrameClock
{
public:
  typedef int (*Source)();

  // Milliseconds of the current frame.
  static int GetTimeMs();
  static int GetFrameNumber();

  // Null restores the default.
  static void SetTimeSource(Source aSource);
  static void SetFrameNumberSource(Source aSource);
};
