// The text generator of the normal-map vertex shader: one variant of a
// configuration (ambience pass 0, light variants 1-3, specials -1 / -2) as
// vs_1_1 / vs_2_0 assembly or as HLSL, character for character, since the
// text is the shader cache's key. Lighting is left to the pixel shader: the
// program delivers tangent-space vectors routed by the output table.
#pragma once

#include "kr_d3dvs_nmconfig.h"

#include <cstddef>

class KR_D3DVS_NMGen
{
public:
  enum { TEXT_BUFFER_SIZE = 20480 };

  // aVariants must have been laid out for aConfig (KR_D3DVS_Normalmap_Layout).
  KR_D3DVS_NMGen(const KR_D3DVSNMConfigData& aConfig, const KR_D3DVS_NM_Variants& aVariants,
                 const KR_D3DVSDeviceFacts& aFacts);

  // The whole program of one variant into aBuffer (TEXT_BUFFER_SIZE
  // characters). False when the variant is not built or the text overflowed.
  bool GenerateAsm(int aVariant, char* aBuffer);
  bool GenerateHLSL(int aVariant, char* aBuffer);

private:
  bool Generate(int aVariant, char* aBuffer, bool aHLSL);
  void Append(const char* aFormat, ...) __attribute__((format(printf, 2, 3)));
  void Derive(int aVariant);
  const char* Out(int aCode, int n);
  void WriteHead(const KR_D3DVS_NM_ShaderVariant& aVariant, int aVariantIndex);
  void WriteInputs();
  void WriteUnpacking();
  void WriteTransform(const KR_D3DVS_NM_ShaderVariant& aVariant);
  void WriteSkinnedBone(const KR_D3DVS_NM_ShaderVariant& aVariant, int i);
  // The two halves of a bone's skinning lines, both languages side by side.
  void WriteSkinnedNormal(int i, int B, const char* aWeight);
  void WriteSkinnedPosition(int i, int B, const char* aWeight);
  void WriteBitangent();
  void WriteWind(const KR_D3DVS_NM_ShaderVariant& aVariant);
  void WriteSpecialVariant(int aVariantIndex, const KR_D3DVS_NM_ShaderVariant& aVariant);
  void WriteFog();
  void WriteVertexColor();
  void WriteTextureCoordinates(const KR_D3DVS_NM_ShaderVariant& aVariant);
  void WriteWorldSpace(const KR_D3DVS_NM_ShaderVariant& aVariant);
  void WriteSpecialOutputs(const KR_D3DVS_NM_ShaderVariant& aVariant);
  void WriteFillLight(const KR_D3DVS_NM_ShaderVariant& aVariant);
  void WriteAmbience();
  void WriteLighting(const KR_D3DVS_NM_ShaderVariant& aVariant);
  void WriteLightVectors(const KR_D3DVS_NM_ShaderVariant& aVariant, int L);
  void WriteLightOutputs(const KR_D3DVS_NM_ShaderVariant& aVariant, int L);
  // The parts of WriteLightOutputs, in the order the outputs are written.
  void WriteLightColorOutputs(int L);
  void WriteTangentLightOutputs(const KR_D3DVS_NM_ShaderVariant& aVariant);
  void WriteEyeOutputs(const KR_D3DVS_NM_ShaderVariant& aVariant);
  void WriteFrameOutputs(const KR_D3DVS_NM_ShaderVariant& aVariant);

  const KR_D3DVSNMConfigData& myConfig;
  const KR_D3DVS_NM_Variants& myVariants;
  KR_D3DVSDeviceFacts myFacts;

  char* myBuffer = nullptr;
  size_t myLength = 0;
  bool myOverflow = false;
  bool myHLSL = false;
  char myOutName[8][16] = {};
  int myOutNext = 0;

  // Decisions of the variant being written.
  uint32_t myFormat0 = 0;
  uint32_t myAllFormats = 0;
  bool myConverted = false;
  bool myHasPosition = false;
  bool myHasNormal = false;
  bool myHasTangent = false;
  bool myHasDiffuse = false;
  bool myD3D10 = false;
  bool myScaleWeights = false;
  bool myUV0Transform = false;
  int myNumUVs = 0;
  int myNumXYZWeights = 0;
  int myNumNormalWeights = 0;
  int myLightType = KR_NM_LIGHT_NONE;
  const char* myMovA = "mov";
  const char* myPos = "v0";        // object-space position (float4)
  const char* myNormal = "r10";    // object-space normal
  const char* myColor = "v10";     // vertex colour
};
