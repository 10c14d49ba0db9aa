// The configuration of the standard generated vertex shader: the copy of a
// mesh's set-up record that the text generator reads, the register bases of
// one light-configuration variant, and the device facts the text depends on.
// Plain data, shared by the generator, the register layout and the back ends.
#pragma once

#include <cstdint>

// Set-up flags of the standard shader.
enum
{
  KR_VSFLAG_NORMALIZENORMALS = 0x1,
  KR_VSFLAG_OVERBRIGHT = 0x2,
  KR_VSFLAG_NOAMBIENCEINLIGHTCALC = 0x4,
  KR_VSFLAG_SPECIAL_VCOL = 0x8,
  KR_VSFLAG_SPECIAL_WSPOSANDWSNORMAL = 0x10,
  KR_VSFLAG_PACKED = 0x20,
  KR_VSFLAG_ONEWEIGHT = 0x40,
  KR_VSFLAG_CUSTOM01 = 0x80,
  KR_VSFLAG_CUSTOM02 = 0x100,
  KR_VSFLAG_OVERBRIGHTHALF = 0x800,
  KR_VSFLAG_DIFFUSEFULLDOT3RANGE = 0x1000,
  KR_VSFLAG_UNPACKED = 0x4000,
  KR_VSFLAG_SMALLSCALE = 0x10000,
  KR_VSFLAG_WIND = 0x20000,
};

// Position transform modes.
enum
{
  KR_XYZ_TRANSFORM_NORMAL = 0,
  KR_XYZ_TRANSFORM_PACKED2 = 1,
  KR_XYZ_TRANSFORM_SKINNED4 = 2,
};

// Texture-stage generation word:
//   bits 0-15  mode
//   bit  16    the stage has constant registers of its own (a transform)
//   bit  18    projected lookup (Direct3D 9 texture transform flags only)
//   bit  19    mode 8: normalise the position
//   bits 29-31 modes 16-18: the vertex coordinate set that feeds the stage
enum
{
  KR_STAGEGEN_MODE_MASK = 0xFFFF,
  KR_STAGEGEN_TRANSFORM = 0x10000,
  KR_STAGEGEN_PROJECTED = 0x40000,
  KR_STAGEGEN_NORMALIZE = 0x80000,
  KR_STAGEGEN_SET_SHIFT = 29,
};
static_assert((KR_STAGEGEN_MODE_MASK & (KR_STAGEGEN_TRANSFORM | KR_STAGEGEN_PROJECTED | KR_STAGEGEN_NORMALIZE)) == 0,
              "stage word fields overlap");

enum
{
  KR_MAXLIGHTCONFIGS = 6,
  KR_VS_MAX_STREAMS = 4,
  KR_VS_MAX_STAGES = 8,
  KR_VS_NUM_OUTPUTS = 10,
  KR_VS_OUTPUT_BONECOLOR = 27,
  KR_VS_WIND_FIRST_CONSTANT = 7,
};

struct KR_D3DVSConfigData
{
  int myNumStreams = 1;
  uint32_t myVertexFormatList[KR_VS_MAX_STREAMS] = {};
  int myXYZW = KR_XYZ_TRANSFORM_NORMAL;
  int myDiffuseRGB = 0;
  int myDiffuseAlpha = 0;
  int mySpecularRGB = 0;
  int mySpecularAlpha = 0;
  uint32_t myFlags = 0;
  uint8_t myOutputs[KR_VS_NUM_OUTPUTS] = {};
  int myNumTextureStages = 0;
  uint32_t myTextureStageGen[KR_VS_MAX_STAGES] = {};
  uint8_t myFogFlag = 0;
  uint8_t myBoneColorFlag = 0;
};

struct KR_D3DVS_ShaderVariant
{
  int myWindFirstConstant = KR_VS_WIND_FIRST_CONSTANT;
  int myLightFirstConstant = KR_VS_WIND_FIRST_CONSTANT;
  int myTextureMatrixFirstConstant = KR_VS_WIND_FIRST_CONSTANT;
  int myBoneAndAddressRegistryFirstConstant = KR_VS_WIND_FIRST_CONSTANT;
  void* myShaderObject = nullptr;
};

// What the generated text depends on besides the configuration.
struct KR_D3DVSDeviceFacts
{
  int myVSVersion = 0x101;        // 0x101 or 0x200
  int myMaxVSConstants = 96;      // 96 or 256
  bool myUseHLSL = false;
  int myRendererType = 1;         // 1 Direct3D 9, 2 Direct3D 10
  int myD3DMajorVersion = 9;      // 9 or 10
  bool myUByte4Flag = true;       // the device reads 4-byte unsigned bone indices
};

// Lights and directional lights of a light configuration index (0-5).
int KR_D3DVS_NumLights(int aLightConfig);
int KR_D3DVS_NumDirectionalLights(int aLightConfig);
