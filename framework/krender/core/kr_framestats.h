// What the device work of the current frame amounted to: the draw calls,
// the primitives and vertices drawn, the vertices the device transformed
// (the counted cache misses, or every vertex), the bytes of dynamic buffer
// data the draws read, and the shader constant registers sent. The back ends
// count here where they draw and upload. The renderer's batch path (a
// primitive batch prepared in the dynamic buffers, then drawn) also counts
// its draws and their primitives apart. The 3D layer clears the counters at
// the start of each frame and shows them on its console.
#pragma once

#include "kr_rendertypes.h"

#include <cstdint>

class KR_FrameStats
{
public:
  static void Reset()
  {
    ourDrawCalls = 0;
    ourPrimitives = 0;
    ourVertices = 0;
    ourTransformedVertices = 0;
    ourDynamicBytes = 0;
    ourVertexConstantUploads = 0;
    ourPixelConstantUploads = 0;
    ourBatchDrawCalls = 0;
    ourBatchPrimitives = 0;
  }

  // The index bytes aPrimitiveCount primitives of a draw type read.
  static int64_t IndexBytes(int aDrawType, int aPrimitiveCount)
  {
    switch (aDrawType)
    {
      case KR_DRAWTYPES_TRIANGLELIST: return int64_t(aPrimitiveCount) * 6;
      case KR_DRAWTYPES_TRIANGLESTRIP:
      case KR_DRAWTYPES_TRIANGLEFAN: return int64_t(aPrimitiveCount) * 2 + 4;
      case KR_DRAWTYPES_LINELIST: return int64_t(aPrimitiveCount) * 4;
      case KR_DRAWTYPES_LINESTRIP: return int64_t(aPrimitiveCount) * 2 + 2;
      default: return 0;
    }
  }

  // One draw: its streams (each buffer type has myIsStaticBufferFlag and
  // myVertexSize) and index buffer (may be null); the buffers that are not
  // static count as uploaded.
  template <class VertexBufferType, class IndexBufferType>
  static void CountDraw(const KR_VertexBufferList& someBuffers, const IndexBufferType* anIndexBuffer, int aDrawType,
                        int aVertexCount, int aPrimitiveCount, int aTransformedCount)
  {
    for (int i = 0; i < someBuffers.myCount; ++i)
    {
      const VertexBufferType* b = static_cast<const VertexBufferType*>(someBuffers.myBuffers[i]);
      if (b && !b->myIsStaticBufferFlag)
        ourDynamicBytes += int64_t(b->myVertexSize) * aVertexCount;
    }
    if (anIndexBuffer && !anIndexBuffer->myIsStaticBufferFlag)
      ourDynamicBytes += IndexBytes(aDrawType, aPrimitiveCount);
    ++ourDrawCalls;
    ourPrimitives += aPrimitiveCount;
    ourVertices += aVertexCount;
    ourTransformedVertices += aTransformedCount != 0 ? aTransformedCount : aVertexCount;
  }

  static int32_t ourDrawCalls;
  static int32_t ourPrimitives;
  static int32_t ourVertices;
  static int32_t ourTransformedVertices;
  static int64_t ourDynamicBytes;
  static int32_t ourVertexConstantUploads;
  static int32_t ourPixelConstantUploads;
  static int32_t ourBatchDrawCalls;
  static int32_t ourBatchPrimitives;
};
