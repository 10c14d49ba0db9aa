// The vertex format flags of the renderer's meshes and the layout they imply:
// elements follow each other in a fixed order (position, blend weights, blend
// indices, normal, diffuse, specular, texture coordinate sets, extra word), so
// a format alone gives every element's offset and the vertex size.
#pragma once

#include <cstdint>

enum KR_VertexFlag : uint32_t
{
  KR_VERTEXFLAG_XYZ = 0x1,           // 3 floats
  KR_VERTEXFLAG_WEIGHT1 = 0x2,       // bits 1-2: 0 to 3 blend weights (floats)
  KR_VERTEXFLAG_WEIGHTMASK = 0x6,
  KR_VERTEXFLAG_NORMAL = 0x8,        // 3 floats
  KR_VERTEXFLAG_DIFFUSE = 0x10,      // 4 bytes
  KR_VERTEXFLAG_SPECULAR = 0x20,     // 4 bytes
  KR_VERTEXFLAG_UV1 = 0x40,          // bits 6-9: 0 to 8 sets of 2 floats
  KR_VERTEXFLAG_UVMASK = 0x3C0,
  KR_VERTEXFLAG_XYZW = 0x400,        // a fourth position float
  KR_VERTEXFLAG_BLENDINDICES = 0x800,// 4 bytes
  KR_VERTEXFLAG_EXTRA = 0x1000,      // 4 bytes
};

class KR_Vertex
{
public:
  // The byte offset of the element aMember (one of the flags above; UV1 means
  // the first set) in a vertex of aFormat, or -1 when the format lacks it.
  static int GetOffsetOfMember(uint32_t aMember, uint32_t aFormat);
  // The offset of texture coordinate set aSet, or -1.
  static int GetOffsetOfUV(int aSet, uint32_t aFormat);
  static int GetVertexSize(uint32_t aFormat);
  static int GetNumUVs(uint32_t aFormat) { return int((aFormat & KR_VERTEXFLAG_UVMASK) >> 6); }
  static int GetNumWeights(uint32_t aFormat) { return int((aFormat & KR_VERTEXFLAG_WEIGHTMASK) >> 1); }
  static bool HasPosition(uint32_t aFormat) { return (aFormat & (KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_XYZW)) != 0; }
};
