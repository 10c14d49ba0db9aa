/*
 * Decides where a configuration's per-draw constants lie, how many bones fit behind them and how
 * source vertices are rewritten for the GPU. The register blocks follow one another, so a larger
 * block moves those after it and leaves less room for bones. Vertex conversion multiplies bone
 * indices by the registers per bone, so vertices are only valid with a configuration that uses the
 * same number. It either packs into a fixed layout or copies the vertices and adjusts them in
 * place. The planner at the end spreads data over buffer groups of limited size.
 */
#include "kr_d3dvs_layout.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kr_d3dvs_normalmeshgen.h"
#include "kr_vertex.h"

#include <cstring>

// Counts the registers between the wind block and the stage matrices. Unlit configurations take
// none and light configuration 0 takes one; otherwise each light adds two, or three with specular,
// so two specular lights take 1 + 2 * 3 = 7.
int KR_D3DVS_LightBlockSize(const KR_D3DVSConfigData& aConfig, int aLightConfig)
{
  if (aConfig.myDiffuseRGB == 0)
    return 0;
  if (aLightConfig <= 0)
    return 1;
  return 1 + KR_D3DVS_NumLights(aLightConfig) * (aConfig.mySpecularRGB != 0 ? 3 : 2);
}

// Gives each variant its first registers in the order in which the constant table fills them:
// wind, lights, stage matrices, bones. With wind starting at 7, wind on, two lights without
// specular and three texture registers, the blocks start at 7, 10, 15 and 18. The two special
// outputs are written only when their flag is set, and must not be null then.
void KR_D3DVS_LayOutVariants(const KR_D3DVSConfigData& aConfig, KR_D3DVS_ShaderVariant someVariantsOut[KR_MAXLIGHTCONFIGS],
                             int* aNumVariantsOut, KR_D3DVS_ShaderVariant* aVertexColorOut,
                             KR_D3DVS_ShaderVariant* aWorldSpaceOut, int* aSpecialFlagsOut)
{
  const int W = (aConfig.myFlags & KR_VSFLAG_WIND) ? 3 : 0;
  const int T = KR_D3DVS_NormalMeshGen::CountAllTextureConstants(aConfig);
  // Without diffuse the light block is empty for every light configuration, so one variant is
  // enough; the other entries of the array are left untouched.
  const int locCount = aConfig.myDiffuseRGB != 0 ? KR_MAXLIGHTCONFIGS : 1;
  for (int i = 0; i < locCount; ++i)
  {
    KR_D3DVS_ShaderVariant& v = someVariantsOut[i];
    v.myWindFirstConstant = KR_VS_WIND_FIRST_CONSTANT;
    v.myLightFirstConstant = KR_VS_WIND_FIRST_CONSTANT + W;
    v.myTextureMatrixFirstConstant = v.myLightFirstConstant + KR_D3DVS_LightBlockSize(aConfig, i);
    v.myBoneAndAddressRegistryFirstConstant = v.myTextureMatrixFirstConstant + T;
  }
  *aNumVariantsOut = locCount;
  *aSpecialFlagsOut = 0;
  // This variant has no light or stage matrix registers, so its last three blocks start at the
  // same register.
  if (aConfig.myFlags & KR_VSFLAG_SPECIAL_VCOL)
  {
    aVertexColorOut->myWindFirstConstant = KR_VS_WIND_FIRST_CONSTANT;
    aVertexColorOut->myLightFirstConstant = KR_VS_WIND_FIRST_CONSTANT + W;
    aVertexColorOut->myTextureMatrixFirstConstant = KR_VS_WIND_FIRST_CONSTANT + W;
    aVertexColorOut->myBoneAndAddressRegistryFirstConstant = KR_VS_WIND_FIRST_CONSTANT + W;
    *aSpecialFlagsOut |= 1;
  }
  if (aConfig.myFlags & KR_VSFLAG_SPECIAL_WSPOSANDWSNORMAL)
  {
    aWorldSpaceOut->myWindFirstConstant = KR_VS_WIND_FIRST_CONSTANT;
    aWorldSpaceOut->myLightFirstConstant = KR_VS_WIND_FIRST_CONSTANT + W;
    aWorldSpaceOut->myTextureMatrixFirstConstant = KR_VS_WIND_FIRST_CONSTANT + W;
    aWorldSpaceOut->myBoneAndAddressRegistryFirstConstant = 10 + W;
    *aSpecialFlagsOut |= 2;
  }
}

// Gives the bone limit of a configuration before any variant is chosen, so it reserves room for
// the largest light block. Without a configuration it falls back to a fixed limit by shader
// version.
int KR_D3DVS_GetMaxNumBones(const KR_D3DVSConfigData* aConfig, const KR_D3DVSDeviceFacts& aFacts)
{
  if (!aConfig)
    return aFacts.myVSVersion < 0x200 ? 25 : 75;
  const int B = aConfig->myDiffuseRGB == 0 ? 8 : aConfig->mySpecularRGB == 0 ? 12 : 14;
  const int T = KR_D3DVS_NormalMeshGen::CountAllTextureConstants(*aConfig);
  const int W = (aConfig->myFlags & KR_VSFLAG_WIND) ? 3 : 0;
  const int R = KR_D3DVS_NormalMeshGen::GetRegistersPerBone(*aConfig);
  // The division rounds down, so a bone that fits only in part is not counted: with 96 constants,
  // B = 12, no texture or wind registers and 3 per bone, (96 - 12) / 3 gives 28.
  return (aFacts.myMaxVSConstants - B - T - W) / R;
}

bool KR_D3DVS_BonesFit(const KR_D3DVSConfigData& aConfig, const KR_D3DVS_ShaderVariant& aVariant, int aNumBones,
                       const KR_D3DVSDeviceFacts& aFacts)
{
  const int R = aConfig.myBoneColorFlag ? 4 : 3;
  // The left side is the last register the bones occupy, which has to stay below the number of
  // constants. From register 12 with 3 per bone, 28 bones end at 11 + 84 = 95 and fit in 96; 29
  // end at 98 and do not.
  return (aVariant.myBoneAndAddressRegistryFirstConstant - 1) + R * aNumBones < aFacts.myMaxVSConstants;
}

// Overrides parts of a configuration from output codes: entry 0 is for diffuse, entry 1 for
// specular, the rest for texture stages from 0 on. Codes without a case leave their setting as it
// was.
void KR_D3DVS_TranslateOutputs(const uint8_t someCodes[KR_VS_NUM_OUTPUTS], KR_D3DVSConfigData& aConfig)
{
  if (someCodes[0] == 16)
    aConfig.myDiffuseRGB = aConfig.myDiffuseAlpha = 0;
  if (someCodes[1] == 16)
    aConfig.mySpecularRGB = aConfig.mySpecularAlpha = 0;
  int locLastStage = -1;
  for (int k = 2; k < KR_VS_NUM_OUTPUTS; ++k)
  {
    uint32_t& w = aConfig.myTextureStageGen[k - 2];
    // Read before the switch overwrites the word, since codes 10 and 11 keep a transform the stage
    // already had.
    const bool locHadTransform = (w & KR_STAGEGEN_TRANSFORM) != 0;
    switch (someCodes[k])
    {
    case 10: w = locHadTransform ? 0x10000 : 0; break;
    case 11: w = locHadTransform ? 0x10001 : 1; break;
    case 12: w = 0x1000D; break;
    case 14: w = 0x1000C; break;
    case 15: w = 0x5000C; break;
    case 17: w = 0x5000B; break;
    case 18: w = 0x10015; break;
    case 19: w = 0x10018; break;
    case 27: w = 23; break;
    // Skips the line after the switch, so an unknown code does not count as a used stage.
    default: continue;
    }
    locLastStage = k - 2;
  }
  // The stage count only grows. If the last known code is at k = 4, that is stage 2 and the count
  // becomes at least 3.
  if (locLastStage + 1 > aConfig.myNumTextureStages)
    aConfig.myNumTextureStages = locLastStage + 1;
}

// ---- Packed vertices ---------------------------------------------------------------

namespace
{
  // Byte offsets of the packed layouts.
  struct PackedLayout
  {
    // An offset of -1 means the layout has no such member. The position is always at offset 0.
    int myWeights, myIndices, myNormal, myColor, myUV0, myUV1, myNumWeights, myNumIndices;
  };
  // The last member, myUV1, takes four bytes, so the three layouts are 32, 36 and 48 bytes long.
  // KR_D3DVS_GetGPUVertexSize and the size check in KR_D3DVS_ConvertVertices repeat these sizes
  // and have to change with them.
  constexpr PackedLayout locPacked2 = {8, 16, 20, -1, 24, 28, 2, 2};
  constexpr PackedLayout locPacked2Color = {8, 16, 20, 24, 28, 32, 2, 2};
  constexpr PackedLayout locSkinned4 = {12, 28, 36, -1, 40, 44, 4, 4};

  // Copies through memcpy because the destination need not be aligned. The value has to fit in 16
  // signed bits to survive the cast.
  void locPut16(uint8_t* aDest, int aValue)
  {
    const int16_t locValue = int16_t(aValue);
    memcpy(aDest, &locValue, 2);
  }
  float locGetFloat(const uint8_t* aSource)
  {
    float locValue;
    memcpy(&locValue, aSource, 4);
    return locValue;
  }
  // Maps -1 to 0, 0 to 127 and 1 to 255; components have to lie within -1 to 1.
  uint8_t locNormalByte(float aComponent) { return uint8_t((aComponent + 1.0f) * 127.5f); }
}

namespace
{
  // Where a source vertex keeps its members (-1: absent).
  struct SourceOffsets
  {
    int myWeights, myNumWeights, myIndices, myNormal, myColor, myUV0, myUV1;
  };

  // One packed layout; the layout is a constant of each instance so that the
  // per-vertex work folds to fixed stores.
  template <bool MODE1, bool COLOR>
  void locPackLoop(const uint8_t* aSource, int aSourceSize, uint8_t* aDest, int aGPUSize, int aCount,
                   const SourceOffsets& o, int R, int locScale)
  {
    constexpr PackedLayout locLayout = !MODE1 ? locSkinned4 : COLOR ? locPacked2Color : locPacked2;
    constexpr bool locMode1 = MODE1;
    constexpr bool locColor = COLOR;
    const int locNumWeights = o.myNumWeights, locOffWeights = o.myWeights, locOffIndices = o.myIndices;
    const int locOffNormal = o.myNormal, locOffColor = o.myColor, locOffUV0 = o.myUV0, locOffUV1 = o.myUV1;
    for (int v = 0; v < aCount; ++v)
    {
      const uint8_t* s = aSource + size_t(v) * size_t(aSourceSize);
      uint8_t* d = aDest + size_t(v) * size_t(aGPUSize);
      // Every byte of the layout is written below.
      const float x = locGetFloat(s), y = locGetFloat(s + 4), z = locGetFloat(s + 8);
      // Positions become 16-bit fixed point with the scale as fourth component, so dividing by it
      // gives the position back. At scale 200 a coordinate of 1.5 is stored as 300 and the range
      // ends near 163.8; at 1200 it ends near 27.3.
      if (locMode1)
      {
        locPut16(d, int(x * float(locScale)));
        locPut16(d + 2, int(y * float(locScale)));
        locPut16(d + 4, int(z * float(locScale)));
        locPut16(d + 6, locScale);
      }
      else
        memcpy(d, s, 12);

      // Holds three stored weights at most; the weight after the last stored one is worked out in
      // KR_D3DVS_NormalizeWeights.
      float locStored[3] = {};
      for (int i = 0; i < locNumWeights; ++i)
        locStored[i] = locGetFloat(s + locOffWeights + 4 * i);
      float locWeights[4];
      KR_D3DVS_NormalizeWeights(locStored, locNumWeights, locWeights, locLayout.myNumWeights);
      memcpy(d + locLayout.myWeights, locWeights, size_t(locLayout.myNumWeights) * 4);

      // A bone index becomes a register offset: bone 5 with 3 registers per bone is stored as 15.
      // Vertices without indices refer to bone 0.
      for (int i = 0; i < locLayout.myNumIndices; ++i)
        locPut16(d + locLayout.myIndices + 2 * i, locOffIndices >= 0 ? int(s[locOffIndices + i]) * R : 0);

      float nx = 0.0f, ny = 0.0f, nz = 1.0f;
      if (locOffNormal >= 0)
        nx = locGetFloat(s + locOffNormal), ny = locGetFloat(s + locOffNormal + 4), nz = locGetFloat(s + locOffNormal + 8);
      // Stored z, y, x, so that the bytes read as a little-endian ARGB word have x in red, y in
      // green and z in blue. A missing normal counts as (0, 0, 1).
      d[locLayout.myNormal] = locNormalByte(nz);
      d[locLayout.myNormal + 1] = locNormalByte(ny);
      d[locLayout.myNormal + 2] = locNormalByte(nx);
      uint32_t locColorWord = 0xFFFFFFFFu;
      if (locOffColor >= 0)
        memcpy(&locColorWord, s + locOffColor, 4);
      // Without a colour member only the alpha of the source colour is kept, in the spare fourth
      // byte of the normal. A source without colour counts as opaque white.
      if (locColor)
      {
        d[locLayout.myNormal + 3] = 255;
        memcpy(d + locLayout.myColor, &locColorWord, 4);
      }
      else
        d[locLayout.myNormal + 3] = uint8_t(locColorWord >> 24);

      const int locUVOffsets[2] = {locOffUV0, locOffUV1};
      const int locUVDest[2] = {locLayout.myUV0, locLayout.myUV1};
      for (int k = 0; k < 2; ++k)
      {
        if (locUVOffsets[k] < 0)
        {
          memset(d + locUVDest[k], 0, 4);
          continue;
        }
        // Texture coordinates are fixed point with 1024 steps per unit: 0.5 is stored as 512, and
        // values have to stay within about -32 to 32.
        locPut16(d + locUVDest[k], int(locGetFloat(s + locUVOffsets[k]) * 1024.0f));
        locPut16(d + locUVDest[k] + 2, int(locGetFloat(s + locUVOffsets[k] + 4) * 1024.0f));
      }
    }
  }
}

int KR_D3DVS_GetGPUVertexSize(const KR_D3DVSConfigData& aConfig, int aSourceVertexSize)
{
  if ((aConfig.myFlags & KR_VSFLAG_UNPACKED) || aConfig.myXYZW == KR_XYZ_TRANSFORM_NORMAL)
    return aSourceVertexSize;
  if (aConfig.myXYZW == KR_XYZ_TRANSFORM_PACKED2)
    return KR_D3DVS_NormalMeshGen::NeedsVertexColor(aConfig) ? 36 : 32;
  if (aConfig.myXYZW == KR_XYZ_TRANSFORM_SKINNED4)
    return 48;
  KC_ASSERT(0);
  return 0;
}

void KR_D3DVS_NormalizeWeights(const float* someWeights, int aNumStored, float* anOut, int aCount)
{
  // No stored weights means a rigid vertex, which follows its first bone entirely.
  if (aNumStored <= 0)
  {
    for (int i = 0; i < aCount; ++i)
      anOut[i] = i == 0 ? 1.0f : 0.0f;
    return;
  }
  float locAll[8] = {};
  float locStoredSum = 0.0f;
  for (int i = 0; i < aNumStored && i < 7; ++i)
  {
    locAll[i] = someWeights[i];
    locStoredSum += someWeights[i];
  }
  locAll[aNumStored] = 1.0f - locStoredSum;
  float locSum = 0.0f;
  for (int i = 0; i < aCount; ++i)
    locSum += locAll[i];
  // If the kept weights add up to zero they are left unscaled, which avoids a division by zero.
  const float locScale = locSum != 0.0f ? 1.0f / locSum : 1.0f;
  for (int i = 0; i < aCount; ++i)
    anOut[i] = locAll[i] * locScale;
}

// Converts aCount vertices by one of two routes: a plain copy, adjusted in place if skinned, or
// packing into a fixed layout. The checks come before the first write, so on false the destination
// is unchanged.
bool KR_D3DVS_ConvertVertices(const uint8_t* aSource, int aSourceSize, uint8_t* aDest, int aGPUSize, int aCount,
                              const KR_D3DVSConfigData& aConfig, uint32_t aFormat, bool aUByte4Flag)
{
  const bool locUnpacked = (aConfig.myFlags & KR_VSFLAG_UNPACKED) != 0;
  if (aConfig.myXYZW == KR_XYZ_TRANSFORM_NORMAL || locUnpacked)
  {
    if (aSourceSize != aGPUSize)
    {
      KC_ERROR("Cannot copy vertices of %d bytes into a GPU layout of %d bytes", aSourceSize, aGPUSize);
      return false;
    }
    memcpy(aDest, aSource, size_t(aSourceSize) * size_t(aCount));
    if (aConfig.myXYZW != KR_XYZ_TRANSFORM_NORMAL)
      for (int v = 0; v < aCount; ++v)
        KR_D3DVS_ConvertRawVertex(aDest + size_t(v) * size_t(aGPUSize), aConfig, aFormat, aUByte4Flag);
    return true;
  }
  if (KR_Vertex::GetNumUVDimensions(aFormat) != 2)
  {
    KC_ERROR("Cannot pack vertices whose texture coordinates have %d components (packed layouts hold two)",
             KR_Vertex::GetNumUVDimensions(aFormat));
    return false;
  }
  const bool locMode1 = aConfig.myXYZW == KR_XYZ_TRANSFORM_PACKED2;
  const bool locColor = locMode1 && KR_D3DVS_NormalMeshGen::NeedsVertexColor(aConfig);
  const int locExpected = !locMode1 ? 48 : locColor ? 36 : 32;
  if (aGPUSize != locExpected)
  {
    KC_ERROR("Cannot pack vertices into %d bytes: the layout takes %d", aGPUSize, locExpected);
    return false;
  }
  const int R = KR_D3DVS_NormalMeshGen::GetRegistersPerBone(aConfig);
  // The same flag has to be used for the range of the mesh's positions: the larger scale is finer
  // but reaches less far.
  const int locScale = (aConfig.myFlags & KR_VSFLAG_SMALLSCALE) ? 1200 : 200;
  const int locNumWeights = KR_Vertex::GetNumWeights(aFormat);
  const int locOffWeights = KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_WEIGHT1, aFormat);
  const int locOffIndices = KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_BONEINDICES, aFormat);
  const int locOffNormal = KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_NORMAL, aFormat);
  const int locOffColor = KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_DIFFUSE, aFormat);
  const int locOffUV0 = KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_UV1, aFormat);
  const int locOffUV1 = KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_UV2, aFormat);
  const SourceOffsets locOffsets = {locOffWeights, locNumWeights, locOffIndices, locOffNormal,
                                   locOffColor,   locOffUV0,     locOffUV1};
  // The layout is picked once here rather than for each vertex.
  if (!locMode1)
    locPackLoop<false, false>(aSource, aSourceSize, aDest, aGPUSize, aCount, locOffsets, R, locScale);
  else if (locColor)
    locPackLoop<true, true>(aSource, aSourceSize, aDest, aGPUSize, aCount, locOffsets, R, locScale);
  else
    locPackLoop<true, false>(aSource, aSourceSize, aDest, aGPUSize, aCount, locOffsets, R, locScale);
  return true;
}

namespace
{
  // Gives how many weights the in-place conversion writes, which is also the least number a vertex
  // must store.
  int locRawWeightCount(const KR_D3DVSConfigData& aConfig, bool aUByte4Flag)
  {
    if (aConfig.myXYZW == KR_XYZ_TRANSFORM_PACKED2)
      return 2;
    return aUByte4Flag ? 3 : 2;
  }
}

// Meant to run before the conversion, because KR_D3DVS_ConvertRawVertex has no result and leaves a
// vertex with too few weights unconverted without a message. Vertices without weights pass, as
// there is nothing to rewrite.
bool KR_D3DVS_CheckRawVertexFormat(const KR_D3DVSConfigData& aConfig, uint32_t aFormat, bool aUByte4Flag,
                                   const char* aMeshName)
{
  if (aConfig.myXYZW == KR_XYZ_TRANSFORM_NORMAL || !(aConfig.myFlags & KR_VSFLAG_UNPACKED))
    return true;
  const int locStored = KR_Vertex::GetNumWeights(aFormat);
  if (locStored == 0)
    return true;
  const int locWritten = locRawWeightCount(aConfig, aUByte4Flag);
  if (locStored < locWritten)
  {
    KC_ERROR("TECHTEAM: Mesh %s cannot be skinned: its vertices store %d weights and the shader writes %d", aMeshName,
             locStored, locWritten);
    return false;
  }
  if (!(aFormat & KR_VERTEXFLAG_BONEINDICES))
  {
    KC_ERROR("TECHTEAM: Mesh %s cannot be skinned: its vertices have weights but no bone indices", aMeshName);
    return false;
  }
  return true;
}

// Normalizes the weights and scales the bone indices inside the vertex itself. It must run once
// per vertex: a second pass would multiply the indices again.
void KR_D3DVS_ConvertRawVertex(uint8_t* aVertex, const KR_D3DVSConfigData& aConfig, uint32_t aFormat, bool aUByte4Flag)
{
  const int locStored = KR_Vertex::GetNumWeights(aFormat);
  if (locStored == 0)
    return;
  const int locCount = locRawWeightCount(aConfig, aUByte4Flag);
  if (locStored < locCount)
    return; // refused by KR_D3DVS_CheckRawVertexFormat: writing would run over the bone indices
  const int locOffWeights = KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_WEIGHT1, aFormat);
  float locStoredWeights[3];
  memcpy(locStoredWeights, aVertex + locOffWeights, size_t(locStored) * 4);
  float locWeights[4];
  KR_D3DVS_NormalizeWeights(locStoredWeights, locStored, locWeights, locCount);
  memcpy(aVertex + locOffWeights, locWeights, size_t(locCount) * 4);
  const int locOffIndices = KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_BONEINDICES, aFormat);
  KC_ASSERT(locOffIndices != -1);
  if (locOffIndices < 0)
    return;
  const int R = KR_D3DVS_NormalMeshGen::GetRegistersPerBone(aConfig);
  uint8_t* locIndices = aVertex + locOffIndices;
  // The scaled index has to fit in a byte, so with 3 registers per bone the highest usable bone is
  // 85, and with 4 it is 63.
  if (aUByte4Flag)
  {
    for (int i = 0; i < 4; ++i)
      locIndices[i] = uint8_t(locIndices[i] * R);
  }
  else
  {
    KC_ASSERT(locCount <= 2);
    // Both indices are read before either is written, since the first 16-bit value covers the
    // bytes of both. Two such values fill the four index bytes, hence the limit of two weights.
    const int locFirst = locIndices[0] * R, locSecond = locIndices[1] * R;
    locPut16(locIndices, locFirst);
    locPut16(locIndices + 2, locSecond);
  }
}

// ---- Buffer groups ------------------------------------------------------------------------

int KR_D3DVS_GroupPlanner::Place(const void* aHandle, size_t aBytes)
{
  for (int i = 0; i < myGroups.Count(); ++i)
  {
    Group& g = myGroups[i];
    // The sum has to stay below the limit, not reach it: with a limit of 1000 and 600 used, a
    // request for 400 opens a new group.
    if ((g.myUsedBytes == 0 || g.myHandle == aHandle) && aBytes + g.myUsedBytes < myByteLimit)
    {
      g.myHandle = aHandle;
      g.myUsedBytes += aBytes;
      return i;
    }
  }
  // The limit is not tested here, so a request larger than the limit gets a group of its own,
  // which then takes nothing more.
  Group locGroup = {aHandle, aBytes, myNextGroupId};
  myNextGroupId = uint8_t(myNextGroupId + 1);
  myGroups.Add(locGroup);
  return myGroups.Count() - 1;
}
