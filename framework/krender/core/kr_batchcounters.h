// What the renderer's batch path (a primitive batch prepared in the dynamic
// buffers, then drawn) did since the counters were last reset: the draws of
// prepared batches and the primitives they held. The 3D layer resets them at
// the start of each frame and shows them on its console.
#pragma once

#include <cstdint>

class KR_BatchCounters
{
public:
  static void Reset()
  {
    ourDrawCalls = 0;
    ourPrimitives = 0;
  }

  static int32_t ourDrawCalls;
  static int32_t ourPrimitives;
};
