// The configuration of the normal-map vertex shader ("NORMAL_MAP"): the copy
// of a mesh's set-up that its text generator reads, the register bases of its
// variants (ambience pass, one light kind each, two special passes) and the
// register layout rules both the generator and the per-draw constants follow.
#pragma once

#include "kr_d3dvs_config.h"

#include <cstdint>

// The set-up flag of a fill light with colour and the coordinate flag of the
// UV0 transform (plain words: they combine with the standard shader's flags).
constexpr uint32_t KR_VSFLAG_FILLLIGHTINAMBPASS = 0x8000;
constexpr uint32_t KR_NM_UVFLAG_UV0TRANSFORM = 0x10000;

enum
{
  KR_NM_MAX_STREAMS = 2,
  KR_NM_NUM_LIGHT_VARIANTS = 4,
};

// Output codes of the normal-map shader's output table.
enum
{
  KR_NMOUT_LIGHTRGB = 1,
  KR_NMOUT_TSLIGHTBXHALF = 2,
  KR_NMOUT_HALFVECTOR = 3,
  KR_NMOUT_EYEVECTOR = 4,
  KR_NMOUT_LIGHTPROJECTION = 5,
  KR_NMOUT_PIXELATTEN = 6,
  KR_NMOUT_TANGENTROW0 = 7,
  KR_NMOUT_TANGENTROW1 = 8,
  KR_NMOUT_TANGENTROW2 = 9,
  KR_NMOUT_UV0 = 10,
  KR_NMOUT_UV1 = 11,
  KR_NMOUT_WSREFLECTION = 12,
  KR_NMOUT_TSLIGHT = 13,
  KR_NMOUT_SCREENUV = 17,
  KR_NMOUT_WORLDUV = 18,
  KR_NMOUT_DISTANCEFADE = 19,
  KR_NMOUT_WSCAMERA = 20,
  KR_NMOUT_TANTOWORLD0 = 21,
  KR_NMOUT_TANTOWORLD1 = 22,
  KR_NMOUT_TANTOWORLD2 = 23,
  KR_NMOUT_FRESNEL = 24,
  KR_NMOUT_VERTEXLIGHT = 25,
  KR_NMOUT_VERTEXCOLOR = 26,
  KR_NMOUT_BONECOLOR = 27,
  KR_NMOUT_UV01 = 28,
};

// Light types a lighting variant serves (-1: the ambience pass).
enum
{
  KR_NM_LIGHT_NONE = -1,
  KR_NM_LIGHT_DIRECTIONAL = 0,
  KR_NM_LIGHT_POINT = 1,
  KR_NM_LIGHT_PROJECTED = 4,
};

struct KR_D3DVSNMConfigData
{
  int myXYZW = KR_XYZ_TRANSFORM_NORMAL;
  int myDiffuseRGB = 0;
  int mySpecularRGB = 0;
  uint32_t myFlags = 0;
  uint32_t myUVFlags = 0;
  int myNumStreams = 1;
  uint32_t myVertexFormatList[KR_NM_MAX_STREAMS] = {};
  uint8_t myOutputs[KR_VS_NUM_OUTPUTS] = {};
  uint8_t myFogFlag = 0;
  uint8_t myUV1TransformFlag = 0;
  // Computed by KR_D3DVS_NM_LayOutVariants.
  int myLastSpecialOutput = -1;
  bool myNeedsCamToWorld = false;
};

struct KR_D3DVS_NM_ShaderVariant
{
  int myWindFirstConstant = KR_VS_WIND_FIRST_CONSTANT;
  int myFillLightFirstConstant = KR_VS_WIND_FIRST_CONSTANT;
  int myExtraFirstConstant = KR_VS_WIND_FIRST_CONSTANT;
  int myBoneFirstConstant = KR_VS_WIND_FIRST_CONSTANT;
  int myLightType = KR_NM_LIGHT_NONE;
  void* myShaderObject = nullptr;
};

// The variants of one configuration: four light variants always, the
// specials -1 / -2 when their flags ask (myHasVertexColor / myHasWorldSpace).
struct KR_D3DVS_NM_Variants
{
  KR_D3DVS_NM_ShaderVariant myVariants[KR_NM_NUM_LIGHT_VARIANTS];
  KR_D3DVS_NM_ShaderVariant myVertexColorVariant;
  KR_D3DVS_NM_ShaderVariant myWorldSpaceVariant;
  bool myHasVertexColor = false;
  bool myHasWorldSpace = false;

  // The record of variant index 0-3, -1 or -2; null when not built.
  const KR_D3DVS_NM_ShaderVariant* Get(int aVariant) const;
};

class KR_D3DVS_Normalmap_Layout
{
public:
  // Extra registers of an output table (step of the register layout): 5 for
  // the UV0 transform, 2 for the UV1 transform, 3 once for the camera-to-world
  // matrix, 4 per world-position output and 1 per distance fade.
  static int CountExtraConstants(const uint8_t someOutputs[KR_VS_NUM_OUTPUTS], uint32_t aUVFlags, bool aUV1Transform,
                                 int* aLastSpecialOut, bool* aNeedsCamToWorldOut);
  static int GetNumWindConstants(uint32_t aFlags) { return (aFlags & KR_VSFLAG_WIND) ? 3 : 0; }
  static bool NeedsVertexColor(uint32_t aFormat, int aColorMode, const uint8_t someOutputs[KR_VS_NUM_OUTPUTS],
                               uint32_t aFlags);
  // Registers per bone in the bone budget and the index multiplier: 4 when
  // some output carries code 27, else 3.
  static int GetRegistersPerBone(const KR_D3DVSNMConfigData& aConfig);

  // Fills the computed fields of aConfig and the register bases of every variant.
  static void LayOutVariants(KR_D3DVSNMConfigData& aConfig, KR_D3DVS_NM_Variants* aVariantsOut);

  // The register of the n-th use of an output code: "vsout." and the name in
  // HLSL, the bare name otherwise; empty when there is none. Returns the length.
  static int GetOutputRegister(const KR_D3DVSNMConfigData& aConfig, bool aUseHLSL, char* aText, int aCode, int n);

  // Equality as configurations are shared.
  static bool Matches(const KR_D3DVSNMConfigData& aConfig, const KR_D3DVSNMConfigData& aSetup);

  // Position and normal weights the shader blends (0, 0 without skinning).
  static void GetNumWeights(const KR_D3DVSNMConfigData& aConfig, bool aUByte4Flag, int* aPositionWeightsOut,
                            int* aNormalWeightsOut);

  // Bones one draw can upload: without a mesh 27 below shader version 2.0,
  // else 75; with one, the register budget of its surface terms.
  static int GetMaxNumBones(const KR_D3DVSNMConfigData* aConfig, bool aHasLightProjection, int aMaxVSConstants,
                            int aVSVersion);
};
