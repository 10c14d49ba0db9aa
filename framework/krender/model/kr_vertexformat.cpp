/*
 * Derives a vertex's size, member offsets and member sizes from the format word alone. Sizing and
 * offset lookup walk one layout: position, weights, bone indices, normal, diffuse, tangent, UV
 * sets, specular. A change to that order or to a member's size has to be made in both, or offsets
 * stop matching the stride.
 */
#include "kr_vertexformat.h"

#include "kc_assert.h"

namespace
{
  int locPositionSize(uint32_t aFormat)
  {
    // XYZ takes precedence when both position bits are set; with neither, the next member starts
    // at 0.
    return (aFormat & KR_VertexFormat::XYZ) ? 12 : (aFormat & KR_VertexFormat::XYZRHW) ? 16 : 0;
  }
}

int KR_VertexFormat::CalcVertexSize(uint32_t aFormat)
{
  int locSize = locPositionSize(aFormat);
  locSize += (aFormat & NORMAL) ? 12 : 0;
  locSize += 4 * (((aFormat & DIFFUSE) ? 1 : 0) + ((aFormat & TANGENT) ? 1 : 0) +
                  GetNumUVs(aFormat) * GetNumUVDimensions(aFormat));
  const int locWeights = GetNumWeights(aFormat);
  // Two weights cost 2 * 4 + 4 = 12 bytes whether or not BONEINDICES is set, so that bit adds its
  // word only when there are no weights.
  locSize += locWeights > 0 ? locWeights * 4 + 4 : ((aFormat & BONEINDICES) ? 4 : 0);
  locSize += (aFormat & SPECULAR) ? 4 : 0;
  return locSize;
}

int KR_VertexFormat::GetOffsetOfMember(uint32_t aMember, uint32_t aFormat)
{
  const bool locIsUV = aMember >= UV1 && aMember <= UVMASK && (aMember & ~UVMASK) == 0;
  const bool locIsWeight = aMember >= WEIGHT1 && aMember <= WEIGHT3 && (aMember & ~WEIGHTMASK) == 0;
  const bool locIsPlain = aMember == XYZ || aMember == NORMAL || aMember == DIFFUSE || aMember == TANGENT ||
                          aMember == XYZRHW || aMember == BONEINDICES || aMember == SPECULAR;
  if (!locIsUV && !locIsWeight && !locIsPlain)
  {
    KC_ASSERT(0);
    return -1;
  }
  // The UV bits hold a count, not flags: a format with three sets (0xC0) contains UV2 (0x80)
  // because 0x80 is not above 0xC0.
  if (locIsUV && aMember > (aFormat & UVMASK))
    return -1;
  if (locIsWeight && aMember > (aFormat & WEIGHTMASK))
    return -1;
  if (locIsPlain && !(aFormat & aMember))
    return -1;
  if (aMember == XYZ || aMember == XYZRHW)
    return 0;
  const int locPosition = locPositionSize(aFormat);
  // WEIGHT2 is 0x4, so (4 >> 1) - 1 = 1 puts it 4 bytes after the position.
  if (locIsWeight)
    return locPosition + 4 * int((aMember >> 1) - 1);
  int locOffset = locPosition + GetNumWeights(aFormat) * 4;
  if (aMember == BONEINDICES)
    return locOffset;
  if (GetNumWeights(aFormat) > 0 || (aFormat & BONEINDICES))
    locOffset += 4;
  if (aMember == NORMAL)
    return locOffset;
  locOffset += (aFormat & NORMAL) ? 12 : 0;
  if (aMember == DIFFUSE)
    return locOffset;
  locOffset += (aFormat & DIFFUSE) ? 4 : 0;
  if (aMember == TANGENT)
    return locOffset;
  locOffset += (aFormat & TANGENT) ? 4 : 0;
  const int locUVSize = GetNumUVDimensions(aFormat) * 4;
  if (locIsUV)
    return locOffset + int((aMember >> 6) - 1) * locUVSize;
  // Only SPECULAR gets this far; it sits behind the last UV set.
  return locOffset + GetNumUVs(aFormat) * locUVSize;
}

int KR_VertexFormat::GetSizeOfMember(uint32_t aMember, uint32_t aFormat)
{
  if (aMember == XYZ || aMember == NORMAL)
    return 12;
  if (aMember == XYZRHW)
    return 16;
  if (aMember == WEIGHT1 || aMember == WEIGHT2 || aMember == WEIGHT3 || aMember == DIFFUSE || aMember == TANGENT ||
      aMember == BONEINDICES || aMember == SPECULAR)
    return 4;
  if (aMember >= UV1 && aMember <= UVMASK && (aMember & ~UVMASK) == 0 && aMember <= UV8)
    return GetNumUVDimensions(aFormat) * 4;
  return 0;
}

void KR_VertexFormat::SwapEndian(void* aVertex, uint32_t aFormat)
{
  uint8_t* locBytes = static_cast<uint8_t*>(aVertex);
  // Members are whole 32-bit words, so the size divides by 4 without a remainder.
  const int locWords = CalcVertexSize(aFormat) / 4;
  for (int i = 0; i < locWords; ++i)
  {
    uint8_t* locWord = locBytes + i * 4;
    uint8_t locA = locWord[0], locB = locWord[1];
    locWord[0] = locWord[3];
    locWord[1] = locWord[2];
    locWord[2] = locB;
    locWord[3] = locA;
  }
}
