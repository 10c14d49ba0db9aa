// What loading one model added to the renderer's memory: a stack object of
// the world's factories that reads the renderer's mesh and texture counters
// when it starts and adds their growth to the caller's two totals when it
// ends (at the latest when it goes out of scope).
#pragma once

#include <cstdint>

class SY3D_MemoryScope
{
public:
  // Either total may be null (that figure is then only measured).
  SY3D_MemoryScope(int64_t* aMeshTotal, int64_t* aTextureTotal);
  ~SY3D_MemoryScope() { End(); }
  SY3D_MemoryScope(const SY3D_MemoryScope&) = delete;
  SY3D_MemoryScope& operator=(const SY3D_MemoryScope&) = delete;

  // Adds the growth of both counters since construction to the totals and
  // returns the texture growth; later calls add nothing and return 0.
  int64_t End();

private:
  int64_t myMeshAtStart;
  int64_t myTextureAtStart;
  int64_t* myMeshTotal;
  int64_t* myTextureTotal;
  bool myEnded;
};
