/*
 * Works out where the normal-map vertex shaders find their wind, fill-light, extra and bone
 * constants, which output register carries which value, and how many weights and bones a
 * configuration allows. The layout functions keep no state of their own: they work on the
 * configuration passed in, and LayOutVariants also writes two derived fields back into it while
 * filling the table that Get reads. CountExtraConstants feeds both the bone start in
 * LayOutVariants and the bone limit in GetMaxNumBones, so changing what it counts moves both.
 */
#include "kr_d3dvs_nmconfig.h"

#include "kc_assert.h"
#include "kr_vertex.h"

#include <cstdio>
#include <cstring>

// Indices from 0 up pick a light variant, -1 the vertex-colour variant and -2 the world-space one.
// LayOutVariants fills the two special entries regardless, so the myHas flags decide whether they
// are handed out, and callers must expect null. The pointer refers into this object and lives no
// longer than it does.
const KR_D3DVS_NM_ShaderVariant* KR_D3DVS_NM_Variants::Get(int aVariant) const
{
  if (aVariant >= 0 && aVariant < KR_NM_NUM_LIGHT_VARIANTS)
    return &myVariants[aVariant];
  if (aVariant == -1)
    return myHasVertexColor ? &myVertexColorVariant : nullptr;
  if (aVariant == -2)
    return myHasWorldSpace ? &myWorldSpaceVariant : nullptr;
  return nullptr;
}

// Sums the registers the optional features take. With a UV0 transform, one world-UV output and one
// reflection output the result is 5 + 4 + 3 = 12. Both out pointers may be null.
int KR_D3DVS_Normalmap_Layout::CountExtraConstants(const uint8_t someOutputs[KR_VS_NUM_OUTPUTS], uint32_t aUVFlags,
                                                   bool aUV1Transform, int* aLastSpecialOut, bool* aNeedsCamToWorldOut)
{
  int locCount = (aUVFlags & KR_NM_UVFLAG_UV0TRANSFORM) ? 5 : 0;
  if (aUV1Transform)
    locCount += 2;
  bool locCamToWorld = false;
  int locLast = -1;
  for (int i = 0; i < KR_VS_NUM_OUTPUTS; ++i)
  {
    const int c = someOutputs[i];
    if (c == KR_NMOUT_WSREFLECTION || (c >= KR_NMOUT_WSCAMERA && c <= KR_NMOUT_TANTOWORLD2))
      locCamToWorld = true;
    if (c == KR_NMOUT_WORLDUV)
      locCount += 4;
    if (c == KR_NMOUT_DISTANCEFADE)
      locCount += 1;
    // Ends up as the highest slot holding one of these three codes, or stays -1 when there is
    // none.
    if (c == KR_NMOUT_SCREENUV || c == KR_NMOUT_WORLDUV || c == KR_NMOUT_DISTANCEFADE)
      locLast = i;
  }
  // The outputs that need camera-to-world share one set of 3 registers, so it is added once after
  // the loop, whereas world UV and distance fade are charged per slot.
  if (locCamToWorld)
    locCount += 3;
  if (aLastSpecialOut)
    *aLastSpecialOut = locLast;
  if (aNeedsCamToWorldOut)
    *aNeedsCamToWorldOut = locCamToWorld;
  return locCount;
}

bool KR_D3DVS_Normalmap_Layout::NeedsVertexColor(uint32_t aFormat, int aColorMode,
                                                 const uint8_t someOutputs[KR_VS_NUM_OUTPUTS], uint32_t aFlags)
{
  if (!(aFormat & KR_VERTEXFLAG_DIFFUSE))
    return false;
  if ((aFlags & KR_VSFLAG_WIND) || aColorMode == 3)
    return true;
  // Slots 0 and 1 are the oD registers in GetOutputRegister; the search covers just the oT slots
  // after them.
  for (int i = 2; i < KR_VS_NUM_OUTPUTS; ++i)
    if (someOutputs[i] == KR_NMOUT_VERTEXCOLOR)
      return true;
  return false;
}

int KR_D3DVS_Normalmap_Layout::GetRegistersPerBone(const KR_D3DVSNMConfigData& aConfig)
{
  for (int i = 0; i < KR_VS_NUM_OUTPUTS; ++i)
    if (aConfig.myOutputs[i] == KR_NMOUT_BONECOLOR)
      return 4;
  return 3;
}

// Constants are stacked as wind, fill light, light data, extras, bones, so a block that grows
// pushes the later ones up. Besides the variants, this sets myLastSpecialOutput and
// myNeedsCamToWorld in aConfig.
void KR_D3DVS_Normalmap_Layout::LayOutVariants(KR_D3DVSNMConfigData& aConfig, KR_D3DVS_NM_Variants* aVariantsOut)
{
  const int X = CountExtraConstants(aConfig.myOutputs, aConfig.myUVFlags, aConfig.myUV1TransformFlag != 0,
                                    &aConfig.myLastSpecialOutput, &aConfig.myNeedsCamToWorld);
  const int F = KR_VS_WIND_FIRST_CONSTANT + GetNumWindConstants(aConfig.myFlags);
  const bool locFillColor = (aConfig.myFlags & KR_VSFLAG_FILLLIGHTINAMBPASS) != 0;
  const int G = locFillColor ? 2 : 1;
  const int locLightTypes[KR_NM_NUM_LIGHT_VARIANTS] = {KR_NM_LIGHT_NONE, KR_NM_LIGHT_DIRECTIONAL, KR_NM_LIGHT_POINT,
                                                       KR_NM_LIGHT_PROJECTED};
  for (int i = 0; i < KR_NM_NUM_LIGHT_VARIANTS; ++i)
  {
    KR_D3DVS_NM_ShaderVariant& v = aVariantsOut->myVariants[i];
    v.myWindFirstConstant = KR_VS_WIND_FIRST_CONSTANT;
    v.myFillLightFirstConstant = F;
    // Without fill colour G is 1: the unlit variant starts its extras at F, directional and point
    // at F + 3, projected at F + 6. With fill colour these become F + 2, F + 4 and F + 7.
    if (i == 0)
      v.myExtraFirstConstant = locFillColor ? F + 2 : F;
    else if (i == 3)
      v.myExtraFirstConstant = F + G + 5;
    else
      v.myExtraFirstConstant = F + G + 2;
    v.myBoneFirstConstant = v.myExtraFirstConstant + X;
    v.myLightType = locLightTypes[i];
  }
  KR_D3DVS_NM_ShaderVariant& c = aVariantsOut->myVertexColorVariant;
  c.myWindFirstConstant = KR_VS_WIND_FIRST_CONSTANT;
  // This variant has no fill-light or extra registers, so the three blocks start at the same place
  // and the bones follow the wind directly.
  c.myFillLightFirstConstant = c.myExtraFirstConstant = c.myBoneFirstConstant = F;
  c.myLightType = KR_NM_LIGHT_NONE;
  aVariantsOut->myHasVertexColor = (aConfig.myFlags & KR_VSFLAG_SPECIAL_VCOL) != 0;
  KR_D3DVS_NM_ShaderVariant& w = aVariantsOut->myWorldSpaceVariant;
  w.myWindFirstConstant = KR_VS_WIND_FIRST_CONSTANT;
  w.myFillLightFirstConstant = w.myExtraFirstConstant = F;
  // Three registers stay reserved for the extras here, whatever CountExtraConstants returned.
  w.myBoneFirstConstant = F + 3;
  w.myLightType = KR_NM_LIGHT_NONE;
  aVariantsOut->myHasWorldSpace = (aConfig.myFlags & KR_VSFLAG_SPECIAL_WSPOSANDWSNORMAL) != 0;
}

// Writes the name of the register holding the n-th output (from 0) with code aCode and returns its
// length, or an empty text and 0 if there is none. aText needs room for 16 characters. If a code
// sits in slots 2 and 4, n = 1 gives slot 4, hence oT2.
int KR_D3DVS_Normalmap_Layout::GetOutputRegister(const KR_D3DVSNMConfigData& aConfig, bool aUseHLSL, char* aText,
                                                 int aCode, int n)
{
  const char* locPrefix = aUseHLSL ? "vsout." : "";
  bool locAnySet = false;
  for (int i = 0; i < KR_VS_NUM_OUTPUTS; ++i)
    locAnySet = locAnySet || aConfig.myOutputs[i] != 0;
  int locSlot = -1;
  if (locAnySet)
  {
    int locCount = 0;
    for (int i = 0; i < KR_VS_NUM_OUTPUTS && locSlot < 0; ++i)
      if (aConfig.myOutputs[i] == aCode && locCount++ == n)
        locSlot = i;
  }
  else
  {
    // With no output set, a fixed assignment applies; the third UV0 and the half vector exist
    // there only for specular modes 1 to 3.
    const bool locSpecular = aConfig.mySpecularRGB >= 1 && aConfig.mySpecularRGB <= 3;
    if (aCode == KR_NMOUT_LIGHTRGB && n == 0)
      locSlot = 0;
    else if (aCode == KR_NMOUT_TSLIGHTBXHALF && n == 0)
      locSlot = 1;
    else if (aCode == KR_NMOUT_UV0 && (n == 0 || n == 1))
      locSlot = 2 + n;
    else if (aCode == KR_NMOUT_UV0 && n == 2 && locSpecular)
      locSlot = 4;
    else if (aCode == KR_NMOUT_HALFVECTOR && n == 0 && locSpecular)
      locSlot = 5;
  }
  if (locSlot < 0)
  {
    aText[0] = 0;
    return 0;
  }
  if (locSlot < 2)
    return snprintf(aText, 16, "%soD%d", locPrefix, locSlot);
  return snprintf(aText, 16, "%soT%d", locPrefix, locSlot - 2);
}

// The fields derived by LayOutVariants are not compared, so a laid-out configuration still matches
// a fresh setup. Of the UV1 transform flag just the lowest bit counts, and formats are compared
// for the used streams.
bool KR_D3DVS_Normalmap_Layout::Matches(const KR_D3DVSNMConfigData& aConfig, const KR_D3DVSNMConfigData& aSetup)
{
  if (aConfig.myNumStreams != aSetup.myNumStreams || aConfig.myXYZW != aSetup.myXYZW ||
      aConfig.myUVFlags != aSetup.myUVFlags || aConfig.myFogFlag != aSetup.myFogFlag ||
      aConfig.mySpecularRGB != aSetup.mySpecularRGB || aConfig.myDiffuseRGB != aSetup.myDiffuseRGB ||
      aConfig.myFlags != aSetup.myFlags || (aConfig.myUV1TransformFlag & 1) != (aSetup.myUV1TransformFlag & 1) ||
      memcmp(aConfig.myOutputs, aSetup.myOutputs, sizeof(aConfig.myOutputs)) != 0)
    return false;
  for (int i = 0; i < aConfig.myNumStreams && i < KR_NM_MAX_STREAMS; ++i)
    if (aConfig.myVertexFormatList[i] != aSetup.myVertexFormatList[i])
      return false;
  return true;
}

void KR_D3DVS_Normalmap_Layout::GetNumWeights(const KR_D3DVSNMConfigData& aConfig, bool aUByte4Flag,
                                              int* aPositionWeightsOut, int* aNormalWeightsOut)
{
  int W = 0, N = 0;
  if (aConfig.myXYZW == KR_XYZ_TRANSFORM_PACKED2)
    W = 2, N = 1;
  else if (aConfig.myXYZW == KR_XYZ_TRANSFORM_SKINNED4)
    W = N = !(aConfig.myFlags & KR_VSFLAG_UNPACKED) ? 4 : aUByte4Flag ? 3 : 2;
  // Applies to skinned modes alone; a rigid configuration keeps its zero weights.
  if (W > 0 && (aConfig.myFlags & KR_VSFLAG_ONEWEIGHT))
    W = N = 1;
  *aPositionWeightsOut = W;
  *aNormalWeightsOut = N;
}

int KR_D3DVS_Normalmap_Layout::GetMaxNumBones(const KR_D3DVSNMConfigData* aConfig, bool aHasLightProjection,
                                              int aMaxVSConstants, int aVSVersion)
{
  if (!aConfig)
    return aVSVersion < 0x200 ? 27 : 75;
  // The 13 includes 3 registers for light projection, given back when there is none. With 96
  // constants, projection and no fill light, extras or wind, 83 remain, which makes 27 bones.
  int locRegisters = aMaxVSConstants - 13;
  if (!aHasLightProjection)
    locRegisters += 3;
  if (aConfig->myFlags & KR_VSFLAG_FILLLIGHTINAMBPASS)
    locRegisters -= 1;
  locRegisters -= CountExtraConstants(aConfig->myOutputs, aConfig->myUVFlags, aConfig->myUV1TransformFlag != 0,
                                      nullptr, nullptr);
  locRegisters -= GetNumWindConstants(aConfig->myFlags);
  return locRegisters > 0 ? locRegisters / 3 : 0;
}
