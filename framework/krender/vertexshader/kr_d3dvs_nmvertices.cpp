/*
 * Describes the packed vertex layouts for normal-mapped meshes and converts source vertices into
 * them. CheckFormat decides whether a mesh can be converted; ConvertVertices calls it first, then
 * either packs each vertex into a fixed layout or, for unpacked configurations, copies it and
 * adjusts weights and bone indices in place. The element tables tell Direct3D what the Layout
 * offsets tell the packer, so the two must change together. Scales and index multipliers must
 * likewise agree with what the shader setup expects, and GetVertexPosition undoes the position
 * scaling.
 */
#include "kr_d3dvs_nmvertices.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kr_d3dvs_layout.h"
#include "kr_vertex.h"

#include <cstring>

// Colour-kind elements are four packed bytes: D3DCOLOR on Direct3D 9 (the
// B8G8R8A8 entry); the Direct3D 10 lists read them in byte order (see
// BuildD3D10Layout).
const KR_VertexElementEntry KR_D3DVS_NMVertices::ourRigid[] = {
  {0, KR_DXGI_R32G32B32_FLOAT, KR_VERTEXUSAGE_POSITION, 0}, {0, KR_DXGI_B8G8R8A8_UNORM, KR_VERTEXUSAGE_NORMAL, 0},
  {0, KR_DXGI_B8G8R8A8_UNORM, KR_VERTEXUSAGE_COLOR, 0},     {0, KR_DXGI_B8G8R8A8_UNORM, KR_VERTEXUSAGE_COLOR, 1},
  {0, KR_DXGI_R16G16_SINT, KR_VERTEXUSAGE_TEXCOORD, 0},     {0, KR_DXGI_R16G16_SINT, KR_VERTEXUSAGE_TEXCOORD, 1},
  {255, 0, 0, 0},
};
// The colour-less variant: the element with colour index 1 holds the tangent and moves up to
// offset 20, which makes the vertex 32 bytes instead of the 36 of ourPackedColor.
const KR_VertexElementEntry KR_D3DVS_NMVertices::ourPacked[] = {
  {0, KR_DXGI_R16G16B16A16_SINT, KR_VERTEXUSAGE_POSITION, 0}, {0, KR_DXGI_R16G16_SINT, KR_VERTEXUSAGE_BLENDWEIGHT, 0},
  {0, KR_DXGI_R16G16_SINT, KR_VERTEXUSAGE_BLENDINDICES, 0},   {0, KR_DXGI_B8G8R8A8_UNORM, KR_VERTEXUSAGE_NORMAL, 0},
  {0, KR_DXGI_B8G8R8A8_UNORM, KR_VERTEXUSAGE_COLOR, 1},       {0, KR_DXGI_R16G16_SINT, KR_VERTEXUSAGE_TEXCOORD, 0},
  {0, KR_DXGI_R16G16_SINT, KR_VERTEXUSAGE_TEXCOORD, 1},       {255, 0, 0, 0},
};
const KR_VertexElementEntry KR_D3DVS_NMVertices::ourPackedColor[] = {
  {0, KR_DXGI_R16G16B16A16_SINT, KR_VERTEXUSAGE_POSITION, 0}, {0, KR_DXGI_R16G16_SINT, KR_VERTEXUSAGE_BLENDWEIGHT, 0},
  {0, KR_DXGI_R16G16_SINT, KR_VERTEXUSAGE_BLENDINDICES, 0},   {0, KR_DXGI_B8G8R8A8_UNORM, KR_VERTEXUSAGE_NORMAL, 0},
  {0, KR_DXGI_B8G8R8A8_UNORM, KR_VERTEXUSAGE_COLOR, 0},       {0, KR_DXGI_B8G8R8A8_UNORM, KR_VERTEXUSAGE_COLOR, 1},
  {0, KR_DXGI_R16G16_SINT, KR_VERTEXUSAGE_TEXCOORD, 0},       {0, KR_DXGI_R16G16_SINT, KR_VERTEXUSAGE_TEXCOORD, 1},
  {255, 0, 0, 0},
};
// The third texture coordinate set occupies bytes 56 to 63. Layout has no offset for it, so the
// packer leaves it at the zeros it starts with.
const KR_VertexElementEntry KR_D3DVS_NMVertices::ourSkinned4[] = {
  {0, KR_DXGI_R32G32B32_FLOAT, KR_VERTEXUSAGE_POSITION, 0},       {0, KR_DXGI_R32G32B32A32_FLOAT, KR_VERTEXUSAGE_BLENDWEIGHT, 0},
  {0, KR_DXGI_R16G16B16A16_SINT, KR_VERTEXUSAGE_BLENDINDICES, 0}, {0, KR_DXGI_B8G8R8A8_UNORM, KR_VERTEXUSAGE_NORMAL, 0},
  {0, KR_DXGI_B8G8R8A8_UNORM, KR_VERTEXUSAGE_COLOR, 0},           {0, KR_DXGI_B8G8R8A8_UNORM, KR_VERTEXUSAGE_COLOR, 1},
  {0, KR_DXGI_R16G16_SINT, KR_VERTEXUSAGE_TEXCOORD, 0},           {0, KR_DXGI_R16G16_SINT, KR_VERTEXUSAGE_TEXCOORD, 1},
  {0, KR_DXGI_R32G32_FLOAT, KR_VERTEXUSAGE_TEXCOORD, 2},          {255, 0, 0, 0},
};

namespace
{
  // Offsets of the members in a converted layout; -1 where it has none.
  struct Layout
  {
    // Byte offsets from the start of the vertex; position is at 0 in the four layouts and has no
    // entry.
    int mySize, myWeights, myIndices, myNormal, myColor, myTangent, myUV0, myUV1;
  };
  // Follows from the element sizes in ourRigid: 12 bytes of position put the normal at 12, then
  // four bytes each for colour, tangent and the two UV sets give 32.
  constexpr Layout locRigid = {32, -1, -1, 12, 16, 20, 24, 28};
  constexpr Layout locPackedColor = {36, 8, 12, 16, 20, 24, 28, 32};
  constexpr Layout locPacked = {32, 8, 12, 16, -1, 20, 24, 28};
  constexpr Layout locSkinned4 = {64, 12, 28, 36, 40, 44, 48, 52};

  // Looks at the format of stream 0 only. GetFixedLayout and locLayoutOf both ask this, which
  // keeps the declared elements and the written bytes on the same choice between the packed
  // layouts.
  bool locNeedsColor(const KR_D3DVSNMConfigData& c)
  {
    return KR_D3DVS_Normalmap_Layout::NeedsVertexColor(c.myVertexFormatList[0], c.myDiffuseRGB, c.myOutputs, c.myFlags);
  }

  // Must choose by the same rules as GetFixedLayout. Unlike that function it ignores
  // KR_VSFLAG_UNPACKED, so callers test the flag beforehand.
  const Layout* locLayoutOf(const KR_D3DVSNMConfigData& c)
  {
    switch (c.myXYZW)
    {
    case KR_XYZ_TRANSFORM_NORMAL: return &locRigid;
    case KR_XYZ_TRANSFORM_PACKED2: return locNeedsColor(c) ? &locPackedColor : &locPacked;
    case KR_XYZ_TRANSFORM_SKINNED4: return &locSkinned4;
    default: return nullptr;
    }
  }

  // Copies the bytes because members in a vertex stream need not be aligned for a float access.
  float locGetFloat(const uint8_t* p)
  {
    float f;
    memcpy(&f, p, 4);
    return f;
  }
  // Keeps 16 bits, so callers have to stay within -32768 to 32767 after scaling.
  void locPut16(uint8_t* p, int aValue)
  {
    const int16_t v = int16_t(aValue);
    memcpy(p, &v, 2);
  }
  // Maps -1..1 to 0..255 and cuts off the fraction: -1 gives 0, 0 gives 127 and 1 gives 255. The
  // clamp keeps slightly overlong normals from leaving the byte range.
  uint8_t locNormalByte(float aValue)
  {
    float f = (aValue * 0.5f + 0.5f) * 255.0f;
    f = f < 0.0f ? 0.0f : f > 255.0f ? 255.0f : f;
    return uint8_t(f);
  }

  // Weights the raw layout writes back for a mode (0: it leaves them alone).
  int locRawWeights(const KR_D3DVSNMConfigData& c, bool aUByte4Flag)
  {
    if (c.myXYZW == KR_XYZ_TRANSFORM_PACKED2)
      return 2;
    if (c.myXYZW == KR_XYZ_TRANSFORM_SKINNED4)
      return aUByte4Flag ? 3 : 2;
    return 0;
  }
}

// Null means there is no fixed table, either because the vertices stay unpacked or because the
// mode is unknown; BuildD3D10Layout then builds from the stream formats.
const KR_VertexElementEntry* KR_D3DVS_NMVertices::GetFixedLayout(const KR_D3DVSNMConfigData& aConfig)
{
  if (aConfig.myFlags & KR_VSFLAG_UNPACKED)
    return nullptr;
  switch (aConfig.myXYZW)
  {
  case KR_XYZ_TRANSFORM_NORMAL: return ourRigid;
  case KR_XYZ_TRANSFORM_PACKED2: return locNeedsColor(aConfig) ? ourPackedColor : ourPacked;
  case KR_XYZ_TRANSFORM_SKINNED4: return ourSkinned4;
  default: return nullptr;
  }
}

bool KR_D3DVS_NMVertices::BuildD3D10Layout(const KR_D3DVSNMConfigData& aConfig, bool aUByte4Flag,
                                           KR_D3D10InputElement* anOut, int* aCountOut)
{
  const KR_VertexElementEntry* locTable = GetFixedLayout(aConfig);
  const bool locOk = locTable ? KR_VertexDeclarations::BuildD3D10FromEntries(locTable, anOut, aCountOut)
                              : KR_VertexDeclarations::BuildD3D10FromFormats(aConfig.myNumStreams, aConfig.myVertexFormatList,
                                                                           aUByte4Flag, anOut, aCountOut);
  if (!locOk || !locTable)
    return locOk;
  // The packer stores normal x in byte 0. Read as B8G8R8A8 that byte would arrive in the third
  // component; as R8G8B8A8 it arrives in the first. Layouts built from stream formats have
  // returned above and keep their formats.
  for (int i = 0; i < *aCountOut; ++i)
    if (anOut[i].myFormat == KR_DXGI_B8G8R8A8_UNORM)
      anOut[i].myFormat = KR_DXGI_R8G8B8A8_UNORM;
  return true;
}

// Gives the smallest destination stride ConvertVertices can work with. Unpacked vertices keep
// their source size; an unknown mode asserts and yields 0.
int KR_D3DVS_NMVertices::GetConvertedVertexSize(const KR_D3DVSNMConfigData& aConfig, int aSourceStride)
{
  if (aConfig.myFlags & KR_VSFLAG_UNPACKED)
    return aSourceStride;
  const Layout* l = locLayoutOf(aConfig);
  KC_ASSERT(l);
  return l ? l->mySize : 0;
}

// Factor from bone index to the value stored in the vertex. HLSL keeps the plain index, while
// otherwise the vertex holds a register offset: bone 5 becomes 15 at 3 registers per bone, or 20
// at 4. Rigid vertices have no indices, hence 0.
int KR_D3DVS_NMVertices::GetIndexMultiplier(const KR_D3DVSNMConfigData& aConfig, bool aUseHLSL)
{
  if (aConfig.myXYZW == KR_XYZ_TRANSFORM_NORMAL)
    return 0;
  return aUseHLSL ? 1 : KR_D3DVS_Normalmap_Layout::GetRegistersPerBone(aConfig);
}

// Logs the reason and returns false for a mesh the conversion cannot handle. A missing normal,
// colour, tangent or second UV set is no reason to refuse, since locPackVertex has defaults for
// them.
bool KR_D3DVS_NMVertices::CheckFormat(const KR_D3DVSNMConfigData& aConfig, uint32_t aFormat, bool aUByte4Flag,
                                      const char* aMeshName)
{
  const char* locName = aMeshName ? aMeshName : "(unnamed)";
  if (aConfig.myFlags & KR_VSFLAG_UNPACKED)
  {
    const int locStored = KR_Vertex::GetNumWeights(aFormat);
    const int locWritten = locRawWeights(aConfig, aUByte4Flag);
    // Raw conversion writes weights over the stored ones, so there must be enough room: 3 written
    // into 2 stored would run into the next member. A mesh without weights passes, because
    // ConvertRawVertex leaves it alone.
    if (locStored > 0 && locWritten > locStored)
    {
      KC_ERROR("TECHTEAM: Mesh %s cannot be normal-mapped: it stores %d weights where the shader writes %d", locName,
               locStored, locWritten);
      return false;
    }
    return true;
  }
  if (!locLayoutOf(aConfig))
  {
    KC_ERROR("TECHTEAM: Mesh %s cannot be normal-mapped: transform mode %d is unknown", locName, aConfig.myXYZW);
    return false;
  }
  // The packer reads two floats of the first UV set without testing its offset, and relies on this
  // check.
  if (KR_Vertex::GetNumUVs(aFormat) < 1 || KR_Vertex::GetNumUVDimensions(aFormat) != 2)
  {
    KC_ERROR("TECHTEAM: Mesh %s cannot be normal-mapped: the packed layouts need two-dimensional texture "
             "coordinates (it has %d sets of %d)", locName, KR_Vertex::GetNumUVs(aFormat),
             KR_Vertex::GetNumUVDimensions(aFormat));
    return false;
  }
  if (!(aFormat & KR_VERTEXFLAG_XYZ))
  {
    KC_ERROR("TECHTEAM: Mesh %s cannot be normal-mapped: it has no position", locName);
    return false;
  }
  return true;
}

namespace
{
  // How one conversion reads its source vertices and packs them.
  struct PackPlan
  {
    const Layout* myLayout;
    int myMode;         // KR_XYZ_TRANSFORM_*
    int myMultiplier;   // bone index to constant register
    int myScale;        // 16-bit position scale
    int myWeightCount;  // packed weights (2 or 4)
    int myNumWeights;   // source members, -1 offsets for missing ones
    int myWeights;
    int myIndices;
    int myNormal;
    int myColor;
    int myTangent;
    int myUV0;
    int myUV1;
  };

  // One source vertex into its packed form at aDest.
  void locPackVertex(const uint8_t* src, uint8_t* d, const PackPlan& aPlan)
  {
    const Layout& l = *aPlan.myLayout;
    const int locMode = aPlan.myMode;
    const int s = aPlan.myScale;
    const int W = aPlan.myWeightCount;
    // Clearing first gives zeros for a missing second UV set and for bytes no member covers. It
    // also means source and destination must not overlap.
    memset(d, 0, size_t(l.mySize));
    if (locMode == KR_XYZ_TRANSFORM_PACKED2)
    {
      // At scale 200 a coordinate of 1.5 is stored as 300, and the reach is about 163.8 units
      // either way; at 1200 it is about 27.3, with finer steps. The fraction is cut off towards
      // zero.
      for (int k = 0; k < 3; ++k)
        locPut16(d + 2 * k, int(locGetFloat(src + 4 * k) * float(s)));
      // The fourth component carries the scale itself, next to the coordinates it applies to.
      locPut16(d + 6, s);
    }
    else
      memcpy(d, src, 12);

    if (locMode != KR_XYZ_TRANSFORM_NORMAL)
    {
      float locStored[3] = {};
      for (int i = 0; i < aPlan.myNumWeights && i < 3 && aPlan.myWeights >= 0; ++i)
        locStored[i] = locGetFloat(src + aPlan.myWeights + 4 * i);
      float locWeights[4];
      // Without stored weights the count passed is 0, so the zeros in locStored are not presented
      // as real weights.
      KR_D3DVS_NormalizeWeights(locStored, aPlan.myWeights >= 0 ? aPlan.myNumWeights : 0, locWeights, W);
      for (int i = 0; i < W; ++i)
      {
        // Two-weight vertices hold fixed point with 1024 for 1.0, so 0.75 becomes 768; the
        // four-weight layout keeps floats.
        if (locMode == KR_XYZ_TRANSFORM_PACKED2)
          locPut16(d + l.myWeights + 2 * i, int(locWeights[i] * 1024.0f));
        else
          memcpy(d + l.myWeights + 4 * i, &locWeights[i], 4);
      }
      const int locNumIndices = locMode == KR_XYZ_TRANSFORM_PACKED2 ? 2 : 4;
      // Source indices are bytes but are stored as 16 bits, which leaves room for the multiplier:
      // bone 70 at 4 registers is 280. Without stored indices they refer to bone 0.
      for (int i = 0; i < locNumIndices; ++i)
        locPut16(d + l.myIndices + 2 * i, aPlan.myIndices >= 0 ? int(src[aPlan.myIndices + i]) * aPlan.myMultiplier : 0);
    }

    // A mesh without normals gets one along the z axis.
    float n[3] = {0.0f, 0.0f, 1.0f};
    if (aPlan.myNormal >= 0)
      for (int k = 0; k < 3; ++k)
        n[k] = locGetFloat(src + aPlan.myNormal + 4 * k);
    d[l.myNormal] = locNormalByte(n[0]);
    d[l.myNormal + 1] = locNormalByte(n[1]);
    d[l.myNormal + 2] = locNormalByte(n[2]);
    d[l.myNormal + 3] = 255;
    if (l.myColor >= 0)
    {
      // Opaque white stands in for a missing colour, in layouts that have a colour at all.
      uint32_t locColor = 0xFFFFFFFFu;
      if (aPlan.myColor >= 0)
        memcpy(&locColor, src + aPlan.myColor, 4);
      memcpy(d + l.myColor, &locColor, 4);
    }
    // Without a stored tangent: the x axis with a positive sign.
    static const uint8_t locDefaultTangent[4] = {255, 128, 128, 255};
    memcpy(d + l.myTangent, aPlan.myTangent >= 0 ? src + aPlan.myTangent : locDefaultTangent, 4);
    // Texture coordinates use 1024 steps per unit, so 0.5 becomes 512 and the 16 bits hold just
    // under 32 repeats in either direction.
    locPut16(d + l.myUV0, int(locGetFloat(src + aPlan.myUV0) * 1024.0f));
    locPut16(d + l.myUV0 + 2, int(locGetFloat(src + aPlan.myUV0 + 4) * 1024.0f));
    if (aPlan.myUV1 >= 0)
    {
      locPut16(d + l.myUV1, int(locGetFloat(src + aPlan.myUV1) * 1024.0f));
      locPut16(d + l.myUV1 + 2, int(locGetFloat(src + aPlan.myUV1 + 4) * 1024.0f));
    }
  }
}

// Returns false before writing anything if CheckFormat refuses the format. aDest needs aCount
// times aDestStride bytes, with a stride no smaller than GetConvertedVertexSize, and must not
// overlap aSource.
bool KR_D3DVS_NMVertices::ConvertVertices(const uint8_t* aSource, int aSourceStride, uint32_t aSourceFormat,
                                          const KR_D3DVSNMConfigData& aConfig, uint8_t* aDest, int aDestStride,
                                          int aCount, bool aUseHLSL, bool aUByte4Flag)
{
  if (!CheckFormat(aConfig, aSourceFormat, aUByte4Flag, nullptr))
    return false;
  if (aConfig.myFlags & KR_VSFLAG_UNPACKED)
  {
    for (int v = 0; v < aCount; ++v)
    {
      uint8_t* d = aDest + size_t(v) * size_t(aDestStride);
      // The copy comes first because ConvertRawVertex edits the destination in place; the source
      // stays as it was. Rigid vertices need nothing further.
      memcpy(d, aSource + size_t(v) * size_t(aSourceStride), size_t(aSourceStride));
      if (aConfig.myXYZW != KR_XYZ_TRANSFORM_NORMAL)
        ConvertRawVertex(d, aSourceFormat, aConfig, aUseHLSL, aUByte4Flag);
    }
    return true;
  }
  PackPlan locPlan;
  // Cannot be null here, as CheckFormat has already refused unknown modes. The plan is built once,
  // so the offsets are not looked up again for each vertex.
  locPlan.myLayout = locLayoutOf(aConfig);
  locPlan.myMode = aConfig.myXYZW;
  locPlan.myMultiplier = GetIndexMultiplier(aConfig, aUseHLSL);
  // GetVertexPosition repeats these two scales and has to be changed along with them.
  locPlan.myScale = (aConfig.myFlags & KR_VSFLAG_SMALLSCALE) ? 1200 : 200;
  locPlan.myWeightCount = locPlan.myMode == KR_XYZ_TRANSFORM_PACKED2 ? 2 : 4;
  locPlan.myNumWeights = KR_Vertex::GetNumWeights(aSourceFormat);
  locPlan.myWeights = KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_WEIGHT1, aSourceFormat);
  locPlan.myIndices = KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_BONEINDICES, aSourceFormat);
  locPlan.myNormal = KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_NORMAL, aSourceFormat);
  locPlan.myColor = KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_DIFFUSE, aSourceFormat);
  // The packed tangent is its own member, right after the diffuse colour.
  locPlan.myTangent = KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_TANGENT, aSourceFormat);
  locPlan.myUV0 = KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_UV1, aSourceFormat);
  locPlan.myUV1 = KR_Vertex::GetNumUVs(aSourceFormat) >= 2 ? KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_UV2, aSourceFormat) : -1;
  for (int v = 0; v < aCount; ++v)
    locPackVertex(aSource + size_t(v) * size_t(aSourceStride), aDest + size_t(v) * size_t(aDestStride), locPlan);
  return true;
}

// Rewrites weights and bone indices inside an already copied vertex. Run it once per vertex: with
// a multiplier above 1, a second pass would scale the indices again.
void KR_D3DVS_NMVertices::ConvertRawVertex(uint8_t* aVertex, uint32_t aFormat, const KR_D3DVSNMConfigData& aConfig,
                                           bool aUseHLSL, bool aUByte4Flag)
{
  const int k = KR_Vertex::GetNumWeights(aFormat);
  const int locOffWeights = KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_WEIGHT1, aFormat);
  const int W = locRawWeights(aConfig, aUByte4Flag);
  if (k == 0 || locOffWeights < 0 || W == 0)
    return;
  // Never write past the stored weights (CheckFormat refuses such meshes).
  const int locWrite = W < k ? W : k;
  float locStored[3] = {};
  for (int i = 0; i < k && i < 3; ++i)
    locStored[i] = locGetFloat(aVertex + locOffWeights + 4 * i);
  float locWeights[4];
  KR_D3DVS_NormalizeWeights(locStored, k, locWeights, W);
  // With 3 stored weights and W = 2 just the first two are replaced, and the third keeps its old
  // value.
  memcpy(aVertex + locOffWeights, locWeights, size_t(locWrite) * 4);
  const int locOffIndices = KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_BONEINDICES, aFormat);
  KC_ASSERT(locOffIndices != -1);
  if (locOffIndices < 0)
    return;
  const int M = GetIndexMultiplier(aConfig, aUseHLSL);
  uint8_t* b = aVertex + locOffIndices;
  if (aUByte4Flag)
  {
    // The scaled index has to fit a byte again: with a multiplier of 3, bone 85 gives 255 and is
    // the last that does.
    for (int i = 0; i < 4; ++i)
      b[i] = uint8_t(b[i] * M);
    return;
  }
  // The four index bytes have room for two 16-bit values. locRawWeights returns 3 only with
  // aUByte4Flag, which has been dealt with above.
  KC_ASSERT(W <= 2);
  // Both products are taken before the first write, since that write covers b[0] and b[1] and
  // would destroy the second index.
  const int b0 = b[0] * M, b1 = b[1] * M;
  locPut16(b, b0);
  locPut16(b + 2, b1);
}

// Reads a converted vertex, so aConfig must be the one it was converted with. Packed coordinates
// come back with the precision lost in truncation, up to 1/200 or 1/1200 of a unit; the other
// layouts begin with three plain floats.
void KR_D3DVS_NMVertices::GetVertexPosition(const uint8_t* aVertex, const KR_D3DVSNMConfigData& aConfig,
                                            float aPositionOut[3])
{
  if (aConfig.myXYZW == KR_XYZ_TRANSFORM_PACKED2 && !(aConfig.myFlags & KR_VSFLAG_UNPACKED))
  {
    const float locScale = (aConfig.myFlags & KR_VSFLAG_SMALLSCALE) ? 1.0f / 1200.0f : 1.0f / 200.0f;
    for (int k = 0; k < 3; ++k)
    {
      int16_t v;
      memcpy(&v, aVertex + 2 * k, 2);
      aPositionOut[k] = float(v) * locScale;
    }
    return;
  }
  memcpy(aPositionOut, aVertex, 12);
}
