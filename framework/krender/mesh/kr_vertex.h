// The vertex-format word of every vertex stream: which members a vertex
// carries, in a fixed order (position, weights, bone indices, normal, diffuse,
// tangent, texture coordinates, specular), so that the vertex size and every
// member's offset follow from the word alone. Skinned vertices always reserve
// the bone-index word after their weights.
#pragma once

#include <cstdint>

enum KR_VertexFlag : uint32_t
{
  KR_VERTEXFLAG_XYZ = 0x1,           // 3 floats
  KR_VERTEXFLAG_WEIGHT1 = 0x2,       // bits 1-2: the number of weight floats;
  KR_VERTEXFLAG_WEIGHT2 = 0x4,       // as a member, WEIGHTn is the n-th one
  KR_VERTEXFLAG_WEIGHT3 = 0x6,
  KR_VERTEXFLAG_NORMAL = 0x8,        // 3 floats
  KR_VERTEXFLAG_DIFFUSE = 0x10,      // one 32-bit colour
  KR_VERTEXFLAG_TANGENT = 0x20,      // a second colour right after the diffuse one
  KR_VERTEXFLAG_UV1 = 0x40,          // bits 6-9: the number of coordinate sets;
  KR_VERTEXFLAG_UV2 = 0x80,          // as a member, UVn (n << 6) is the n-th set
  KR_VERTEXFLAG_UV3 = 0xC0,
  KR_VERTEXFLAG_UV4 = 0x100,
  KR_VERTEXFLAG_UV5 = 0x140,
  KR_VERTEXFLAG_UV6 = 0x180,
  KR_VERTEXFLAG_UV7 = 0x1C0,
  KR_VERTEXFLAG_UV8 = 0x200,
  KR_VERTEXFLAG_XYZRHW = 0x400,      // pre-transformed position, 4 floats
  KR_VERTEXFLAG_BONEINDICES = 0x800, // four bytes
  KR_VERTEXFLAG_SPECULAR = 0x1000,   // one colour after the coordinate sets
  KR_VERTEXFLAG_3D_UVS = 0x2000,     // every set has 3 components
  KR_VERTEXFLAG_4D_UVS = 0x4000,     // every set has 4 (wins over 3)
  KR_VERTEXFLAG_WEIGHTMASK = 0x6,
  KR_VERTEXFLAG_UVMASK = 0x3C0,
  KR_VERTEXFLAG_STANDARD = KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_NORMAL | KR_VERTEXFLAG_UV1,
};

class KR_Vertex
{
public:
  static int GetNumUVs(uint32_t aFormat) { return int((aFormat & KR_VERTEXFLAG_UVMASK) >> 6); }
  static int GetNumUVDimensions(uint32_t aFormat)
  {
    return (aFormat & KR_VERTEXFLAG_4D_UVS) ? 4 : (aFormat & KR_VERTEXFLAG_3D_UVS) ? 3 : 2;
  }
  static int GetNumWeights(uint32_t aFormat) { return int((aFormat & KR_VERTEXFLAG_WEIGHTMASK) >> 1); }
  static bool HasPosition(uint32_t aFormat) { return (aFormat & (KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_XYZRHW)) != 0; }
  static int CalcVertexSize(uint32_t aFormat);
  // Byte offset of one member (a single value of the enum) or -1 when the
  // format lacks it; a combination of bits asserts.
  static int GetOffsetOfMember(uint32_t aMember, uint32_t aFormat);
  // The member's size whether or not the format has it; 0 for a non-member.
  static int GetSizeOfMember(uint32_t aMember, uint32_t aFormat);
  // Reverses the byte order of every 32-bit word of one vertex.
  static void SwapEndian(void* aVertex, uint32_t aFormat);
};
