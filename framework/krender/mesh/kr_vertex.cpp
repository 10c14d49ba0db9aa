/*
 * Turns a vertex-format word into the byte layout of one vertex: its total size, where a member
 * starts and how large that member is. Nothing is stored; each function works from the format it
 * is given. CalcVertexSize and GetOffsetOfMember add up the member sizes separately, so a new
 * member or a changed size has to go into both, and into GetSizeOfMember. SwapEndian takes its
 * word count from CalcVertexSize.
 */
#include "kr_vertex.h"

#include "kc_assert.h"

namespace
{
  int locPositionSize(uint32_t aFormat)
  {
    // XYZ wins when a format has both position flags.
    return (aFormat & KR_VERTEXFLAG_XYZ) ? 12 : (aFormat & KR_VERTEXFLAG_XYZRHW) ? 16 : 0;
  }
}

int KR_Vertex::CalcVertexSize(uint32_t aFormat)
{
  // XYZ, WEIGHT2, BONEINDICES, NORMAL and UV1 give 12 + 12 + 4 * 2 + (2 * 4 + 4) = 44 bytes.
  int locSize = locPositionSize(aFormat);
  locSize += (aFormat & KR_VERTEXFLAG_NORMAL) ? 12 : 0;
  locSize += 4 * (((aFormat & KR_VERTEXFLAG_DIFFUSE) ? 1 : 0) + ((aFormat & KR_VERTEXFLAG_TANGENT) ? 1 : 0) +
                  GetNumUVs(aFormat) * GetNumUVDimensions(aFormat));
  const int locWeights = GetNumWeights(aFormat);
  locSize += locWeights > 0 ? locWeights * 4 + 4 : ((aFormat & KR_VERTEXFLAG_BONEINDICES) ? 4 : 0);
  locSize += (aFormat & KR_VERTEXFLAG_SPECULAR) ? 4 : 0;
  return locSize;
}

int KR_Vertex::GetOffsetOfMember(uint32_t aMember, uint32_t aFormat)
{
  const bool locIsUV = aMember >= KR_VERTEXFLAG_UV1 && aMember <= KR_VERTEXFLAG_UVMASK && (aMember & ~KR_VERTEXFLAG_UVMASK) == 0;
  const bool locIsWeight = aMember >= KR_VERTEXFLAG_WEIGHT1 && aMember <= KR_VERTEXFLAG_WEIGHT3 && (aMember & ~KR_VERTEXFLAG_WEIGHTMASK) == 0;
  const bool locIsPlain = aMember == KR_VERTEXFLAG_XYZ || aMember == KR_VERTEXFLAG_NORMAL || aMember == KR_VERTEXFLAG_DIFFUSE || aMember == KR_VERTEXFLAG_TANGENT ||
                          aMember == KR_VERTEXFLAG_XYZRHW || aMember == KR_VERTEXFLAG_BONEINDICES || aMember == KR_VERTEXFLAG_SPECULAR;
  if (!locIsUV && !locIsWeight && !locIsPlain)
  {
    KC_ASSERT(0);
    return -1;
  }
  // The field holds a count, so sets are compared by number, not by bit: UV1 (0x40) exists in a
  // format with UV2 (0x80) although the two share no bit.
  if (locIsUV && aMember > (aFormat & KR_VERTEXFLAG_UVMASK))
    return -1;
  if (locIsWeight && aMember > (aFormat & KR_VERTEXFLAG_WEIGHTMASK))
    return -1;
  // BONEINDICES needs its own flag here, even where weights already reserve the word.
  if (locIsPlain && !(aFormat & aMember))
    return -1;
  if (aMember == KR_VERTEXFLAG_XYZ || aMember == KR_VERTEXFLAG_XYZRHW)
    return 0;
  const int locPosition = locPositionSize(aFormat);
  if (locIsWeight)
    return locPosition + 4 * int((aMember >> 1) - 1);
  int locOffset = locPosition + GetNumWeights(aFormat) * 4;
  if (aMember == KR_VERTEXFLAG_BONEINDICES)
    return locOffset;
  // The same condition as in CalcVertexSize; if the two differed, every later member would be off
  // by 4.
  if (GetNumWeights(aFormat) > 0 || (aFormat & KR_VERTEXFLAG_BONEINDICES))
    locOffset += 4;
  if (aMember == KR_VERTEXFLAG_NORMAL)
    return locOffset;
  locOffset += (aFormat & KR_VERTEXFLAG_NORMAL) ? 12 : 0;
  if (aMember == KR_VERTEXFLAG_DIFFUSE)
    return locOffset;
  locOffset += (aFormat & KR_VERTEXFLAG_DIFFUSE) ? 4 : 0;
  if (aMember == KR_VERTEXFLAG_TANGENT)
    return locOffset;
  locOffset += (aFormat & KR_VERTEXFLAG_TANGENT) ? 4 : 0;
  const int locUVSize = GetNumUVDimensions(aFormat) * 4;
  if (locIsUV)
    return locOffset + int((aMember >> 6) - 1) * locUVSize;
  return locOffset + GetNumUVs(aFormat) * locUVSize;
}

int KR_Vertex::GetSizeOfMember(uint32_t aMember, uint32_t aFormat)
{
  if (aMember == KR_VERTEXFLAG_XYZ || aMember == KR_VERTEXFLAG_NORMAL)
    return 12;
  if (aMember == KR_VERTEXFLAG_XYZRHW)
    return 16;
  if (aMember == KR_VERTEXFLAG_WEIGHT1 || aMember == KR_VERTEXFLAG_WEIGHT2 || aMember == KR_VERTEXFLAG_WEIGHT3 || aMember == KR_VERTEXFLAG_DIFFUSE || aMember == KR_VERTEXFLAG_TANGENT ||
      aMember == KR_VERTEXFLAG_BONEINDICES || aMember == KR_VERTEXFLAG_SPECULAR)
    return 4;
  // Set numbers above 8 fit the mask but get size 0.
  if (aMember >= KR_VERTEXFLAG_UV1 && aMember <= KR_VERTEXFLAG_UVMASK && (aMember & ~KR_VERTEXFLAG_UVMASK) == 0 && aMember <= KR_VERTEXFLAG_UV8)
    return GetNumUVDimensions(aFormat) * 4;
  return 0;
}

void KR_Vertex::SwapEndian(void* aVertex, uint32_t aFormat)
{
  uint8_t* locBytes = static_cast<uint8_t*>(aVertex);
  // Exact, as every member is a multiple of 4 bytes. The bone-index word is reversed like the
  // others, so its four indices change places.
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
