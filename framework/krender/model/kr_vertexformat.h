// The vertex-format word of model meshes: which members a vertex carries, in
// a fixed order, so that size and member offsets follow from the word alone.
// Skinned vertices always reserve the bone-index word after their weights.
#pragma once

#include <cstdint>

class KR_VertexFormat
{
public:
  enum : uint32_t
  {
    XYZ = 0x1,
    WEIGHT1 = 0x2,
    WEIGHT2 = 0x4,
    WEIGHT3 = 0x6,
    NORMAL = 0x8,
    DIFFUSE = 0x10,
    TANGENT = 0x20,
    UV1 = 0x40,
    UV2 = 0x80,
    UV8 = 0x200,
    XYZRHW = 0x400,
    BONEINDICES = 0x800,
    SPECULAR = 0x1000,
    UVS_3D = 0x2000,
    UVS_4D = 0x4000,
    WEIGHTMASK = 0x6,
    UVMASK = 0x3C0,
    STANDARD = XYZ | NORMAL | UV1,
  };

  static int GetNumUVs(uint32_t aFormat) { return int((aFormat & UVMASK) >> 6); }
  static int GetNumUVDimensions(uint32_t aFormat) { return (aFormat & UVS_4D) ? 4 : (aFormat & UVS_3D) ? 3 : 2; }
  static int GetNumWeights(uint32_t aFormat) { return int((aFormat & WEIGHTMASK) >> 1); }
  static int CalcVertexSize(uint32_t aFormat);
  // Byte offset of one member (a single value of the enum) or -1 when the
  // format lacks it; a combination of bits asserts.
  static int GetOffsetOfMember(uint32_t aMember, uint32_t aFormat);
  static int GetSizeOfMember(uint32_t aMember, uint32_t aFormat);
  // Reverses the byte order of every 32-bit word of one vertex.
  static void SwapEndian(void* aVertex, uint32_t aFormat);
};
