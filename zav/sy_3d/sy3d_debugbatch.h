// The coloured vertex and the fixed-size batch into which the 3D layer's
// debug and editor overlays are collected during a frame; the render front
// end owns the batches, hands out room in them and draws them once a frame.
#pragma once

#include <cstdint>

class KR_SurfaceInstance;

// 24 bytes: position in world units, ARGB colour (alpha in the top byte), u, v.
struct SY3D_DebugVertex
{
  float x;
  float y;
  float z;
  uint32_t myColor;
  float u;
  float v;
};
static_assert(sizeof(SY3D_DebugVertex) == 24, "the debug vertex is drawn as 24-byte records");

struct SY3D_DebugBatch
{
  enum
  {
    MAX_VERTICES = 4096,
    MAX_INDICES = 6144,
  };

  // Every coordinate word of a fresh batch has all bits set.
  SY3D_DebugBatch();

  bool IsEmpty() const { return myNumVertices == 0 && myNumIndices == 0; }
  void Empty(KR_SurfaceInstance* aDefaultSurface)
  {
    myNumVertices = 0;
    myNumIndices = 0;
    mySurface = aDefaultSurface;
  }

  uint32_t myNumVertices;
  uint32_t myNumIndices;
  SY3D_DebugVertex myVertices[MAX_VERTICES];
  // Three per triangle, relative to the batch's first vertex.
  uint16_t myIndices[MAX_INDICES];
  KR_SurfaceInstance* mySurface;
};
