#include "kr_vertex.h"

namespace
{
  // Bytes of each element of aFormat in layout order; the last entry sums
  // them. Texture coordinates are one element per set.
  int locPositionSize(uint32_t aFormat)
  {
    if (!KR_Vertex::HasPosition(aFormat))
      return 0;
    return (aFormat & KR_VERTEXFLAG_XYZW) ? 16 : 12;
  }

  // The offset just after all elements that come before aMember.
  int locOffsetBefore(uint32_t aMember, uint32_t aFormat)
  {
    int locOffset = 0;
    if (aMember == KR_VERTEXFLAG_XYZ || aMember == KR_VERTEXFLAG_XYZW)
      return locOffset;
    locOffset += locPositionSize(aFormat);
    if (aMember == KR_VERTEXFLAG_WEIGHT1)
      return locOffset;
    locOffset += 4 * KR_Vertex::GetNumWeights(aFormat);
    if (aMember == KR_VERTEXFLAG_BLENDINDICES)
      return locOffset;
    locOffset += (aFormat & KR_VERTEXFLAG_BLENDINDICES) ? 4 : 0;
    if (aMember == KR_VERTEXFLAG_NORMAL)
      return locOffset;
    locOffset += (aFormat & KR_VERTEXFLAG_NORMAL) ? 12 : 0;
    if (aMember == KR_VERTEXFLAG_DIFFUSE)
      return locOffset;
    locOffset += (aFormat & KR_VERTEXFLAG_DIFFUSE) ? 4 : 0;
    if (aMember == KR_VERTEXFLAG_SPECULAR)
      return locOffset;
    locOffset += (aFormat & KR_VERTEXFLAG_SPECULAR) ? 4 : 0;
    if (aMember == KR_VERTEXFLAG_UV1)
      return locOffset;
    locOffset += 8 * KR_Vertex::GetNumUVs(aFormat);
    if (aMember == KR_VERTEXFLAG_EXTRA)
      return locOffset;
    locOffset += (aFormat & KR_VERTEXFLAG_EXTRA) ? 4 : 0;
    return locOffset;
  }
}

int KR_Vertex::GetOffsetOfMember(uint32_t aMember, uint32_t aFormat)
{
  switch (aMember)
  {
    case KR_VERTEXFLAG_XYZ:
    case KR_VERTEXFLAG_XYZW:
      return HasPosition(aFormat) ? 0 : -1;
    case KR_VERTEXFLAG_WEIGHT1:
      return GetNumWeights(aFormat) > 0 ? locOffsetBefore(aMember, aFormat) : -1;
    case KR_VERTEXFLAG_UV1:
      return GetNumUVs(aFormat) > 0 ? locOffsetBefore(aMember, aFormat) : -1;
    case KR_VERTEXFLAG_BLENDINDICES:
    case KR_VERTEXFLAG_NORMAL:
    case KR_VERTEXFLAG_DIFFUSE:
    case KR_VERTEXFLAG_SPECULAR:
    case KR_VERTEXFLAG_EXTRA:
      return (aFormat & aMember) ? locOffsetBefore(aMember, aFormat) : -1;
    default:
      return -1;
  }
}

int KR_Vertex::GetOffsetOfUV(int aSet, uint32_t aFormat)
{
  if (aSet < 0 || aSet >= GetNumUVs(aFormat))
    return -1;
  return locOffsetBefore(KR_VERTEXFLAG_UV1, aFormat) + 8 * aSet;
}

int KR_Vertex::GetVertexSize(uint32_t aFormat)
{
  return locOffsetBefore(0, aFormat);
}
