// The small shared vocabulary of the renderer: draw types, compare modes,
// rectangles, vertex-buffer lists and the primitive-batch record that the
// renderer's operations take. Kept apart so that resource headers need not
// pull in the whole renderer.
#pragma once

#include <cstdint>

class KR_VertexBuffer;

// First argument of every draw operation.
enum KR_DrawType
{
  KR_DRAWTYPES_TRIANGLELIST = 0,
  KR_DRAWTYPES_TRIANGLESTRIP = 1,
  KR_DRAWTYPES_TRIANGLEFAN = 2,
  KR_DRAWTYPES_LINELIST = 3,
  KR_DRAWTYPES_LINESTRIP = 4,
};

// Depth, stencil and alpha test functions.
enum KR_CompareMode
{
  KR_COMPAREMODE_NEVER = 0,
  KR_COMPAREMODE_LESS = 1,
  KR_COMPAREMODE_EQUAL = 2,
  KR_COMPAREMODE_LESSEQUAL = 3,
  KR_COMPAREMODE_GREATER = 4,
  KR_COMPAREMODE_NOTEQUAL = 5,
  KR_COMPAREMODE_GREATEREQUAL = 6,
  KR_COMPAREMODE_ALWAYS = 7,
};

// The primitive count of anIndexOrVertexCount indices or vertices drawn as
// aDrawType; aDefault for a type outside 0 to 4.
inline int KR_GetPrimitiveCount(int aDrawType, int anIndexOrVertexCount, int aDefault)
{
  switch (aDrawType)
  {
    case KR_DRAWTYPES_TRIANGLELIST: return anIndexOrVertexCount / 3;
    case KR_DRAWTYPES_TRIANGLESTRIP:
    case KR_DRAWTYPES_TRIANGLEFAN: return anIndexOrVertexCount - 2;
    case KR_DRAWTYPES_LINELIST: return anIndexOrVertexCount / 2;
    case KR_DRAWTYPES_LINESTRIP: return anIndexOrVertexCount - 1;
    default: return aDefault;
  }
}

// The reverse: the indices (or vertices) that aPrimitiveCount primitives of
// aDrawType read; -1 for a type outside 0 to 4.
inline int64_t KR_GetIndexCount(int aDrawType, int aPrimitiveCount)
{
  switch (aDrawType)
  {
    case KR_DRAWTYPES_TRIANGLELIST: return int64_t(aPrimitiveCount) * 3;
    case KR_DRAWTYPES_TRIANGLESTRIP:
    case KR_DRAWTYPES_TRIANGLEFAN: return int64_t(aPrimitiveCount) + 2;
    case KR_DRAWTYPES_LINELIST: return int64_t(aPrimitiveCount) * 2;
    case KR_DRAWTYPES_LINESTRIP: return int64_t(aPrimitiveCount) + 1;
    default: return -1;
  }
}

// A pixel rectangle of the back buffer or of a render target.
struct KR_Rect
{
  int myX;
  int myY;
  int myWidth;
  int myHeight;
};

// The vertex streams of one draw call.
struct KR_VertexBufferList
{
  enum { MAX_STREAMS = 4 };
  KR_VertexBuffer* myBuffers[MAX_STREAMS];
  int myCount;
};

// The argument of PreparePrimitivesIndexed.
struct KR_PrimitiveBatch
{
  int myDrawType;
  int myVertexCount;
  int myVertexSize;
  const void* myVertices;
  int myIndexCount;
  const uint16_t* myIndices;
};

// One vertex of the debug-primitive queues: 16 bytes.
struct KR_DebugVertex
{
  float myX;
  float myY;
  float myZ;
  uint32_t myColor;
};
