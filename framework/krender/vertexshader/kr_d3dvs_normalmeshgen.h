// The text generator of the standard vertex shader: one variant of a
// configuration as vertex-shader assembly (vs_1_1 / vs_2_0, Direct3D 9) or as
// HLSL (Direct3D 9 profiles or vs_4_0), character for character, because the
// text is the key of the shader cache. Compiling the text is the back ends'.
#pragma once

#include "kr_d3dvs_config.h"

#include <cstddef>

class KR_D3DVS_NormalMeshGen
{
public:
  enum { TEXT_BUFFER_SIZE = 16384 };

  KR_D3DVS_NormalMeshGen(const KR_D3DVSConfigData& aConfig, const KR_D3DVSDeviceFacts& aFacts);

  // Variant index 0-5 (light configuration) or -1 / -2 (special variants).
  // The text goes into aBuffer (TEXT_BUFFER_SIZE characters); false when a
  // matrix product of an unknown form was asked for or the text overflowed.
  bool GenerateAsm(int aConfigValue, const KR_D3DVS_ShaderVariant& aVariant, char* aBuffer);
  bool GenerateHLSL(int aConfigValue, const KR_D3DVS_ShaderVariant& aVariant, char* aBuffer);

  // The rows of a matrix product as HLSL dot products: forms "m3x2", "m3x3",
  // "m4x3", "m4x4"; false for any other.
  bool WriteMatrixLines(const char* aForm, const char* anIndent, const char* aDest, const char* aSource,
                        const char* anArray, const char* anIndex);

  // Prepends the output structure aStructName declaring every vsout member the
  // text writes.
  static void BuildOutputStruct(char* aText, size_t aCapacity, const char* aStructName, const char* aVarName);

  // Registers per bone: 4 when some output carries the bone colour, else 3.
  static int GetRegistersPerBone(const KR_D3DVSConfigData& aConfig);
  // Constant registers of one stage word, and of the whole stage list.
  static int CountTextureConstants(uint32_t aStageWord);
  static int CountAllTextureConstants(const KR_D3DVSConfigData& aConfig);
  static bool NeedsVertexColor(const KR_D3DVSConfigData& aConfig);

private:
  void Append(const char* aFormat, ...) __attribute__((format(printf, 2, 3)));
  void Begin(char* aBuffer);
  void Derive(int aConfigValue);
  void WriteStageDeclarations(const char* aKeyword, const KR_D3DVS_ShaderVariant& aVariant);
  // The parts of GenerateAsm before the body.
  void WriteInputsAsm();
  void WriteSourcesAsm();
  bool WriteStagesAsm(const KR_D3DVS_ShaderVariant& aVariant);
  bool WriteStagesHLSL(const KR_D3DVS_ShaderVariant& aVariant);
  // One texture stage of modes 8 to 15 (from the eye-space position and
  // normal) or 16 to 25 (the rest); aFirstReg is the stage's first texture
  // constant, aBoneConstant the first bone and addressing constant.
  void WriteEyeStageAsm(int aStage, uint32_t aWord, int aFirstReg);
  void WriteSpecialStageAsm(int aStage, uint32_t aWord, int aFirstReg, int aBoneConstant);
  void WriteEyeStageHLSL(int aStage, uint32_t aWord);
  void WriteSpecialStageHLSL(int aStage, uint32_t aWord);
  void WriteVertexSetAsm(int aStage, uint32_t aWord, int aFirstReg);
  void WriteVertexSetHLSL(int aStage, uint32_t aWord);
  void WriteTransformAsm(const KR_D3DVS_ShaderVariant& aVariant);
  bool WriteTransformHLSL(const KR_D3DVS_ShaderVariant& aVariant);
  // The parts of the transform, in both languages in the same order: the
  // bone (or object) transform of position, normal and bone colour; the
  // per-vertex offsets and centre; the wind sway.
  void WriteBonesAsm(int aFirstConstant);
  bool WriteBonesHLSL();
  void WriteOffsetsAsm(int aFirstConstant);
  void WriteOffsetsHLSL();
  void WriteWindAsm(const KR_D3DVS_ShaderVariant& aVariant);
  bool WriteWindHLSL();
  void WriteColorsAsm(int aConfigValue, const KR_D3DVS_ShaderVariant& aVariant);
  void WriteColorsHLSL(int aConfigValue, const KR_D3DVS_ShaderVariant& aVariant);
  // The parts of the lit colours, in both languages: one light's diffuse
  // (and specular) term added to the sums, and the colour outputs made of the
  // sums; the latter say whether they wrote the second colour.
  void WriteLightAsm(int k, int a, int L, bool aSpecular);
  void WriteLightHLSL(int k, bool aSpecular);
  bool WriteLitColorsAsm(int a);
  bool WriteLitColorsHLSL();
  // The parts of GenerateHLSL before the body, in the order they are written.
  void WriteConstantBlockHLSL(int aConfigValue, const KR_D3DVS_ShaderVariant& aVariant, const char* aKeyword);
  void WriteInputStructHLSL();
  void WriteMainStartHLSL();
  void WriteSourcesHLSL();

  const KR_D3DVSConfigData& myConfig;
  KR_D3DVSDeviceFacts myFacts;

  char* myBuffer = nullptr;
  size_t myLength = 0;
  bool myOverflow = false;

  // Decisions of the variant being written.
  uint32_t myFormat0 = 0;
  uint32_t myAllFormats = 0;
  bool myHasPosition = false;
  bool myHasNormal = false;
  bool myPackedPosition = false;
  bool myPackedNormal = false;
  bool myPackedUV = false;
  bool myHasDiffuse = false;
  bool myHasSpecular = false;
  bool myNeedsNormal = false;
  bool myGatedOffset = false;
  bool myD3D10 = false;
  int myOffsetStage = -1;
  int myCenterStage = -1;
  int myNumXYZWeights = 0;
  int myNumNormalWeights = 0;
  int myNumLights = 0;
  int myNumDirLights = 0;
  const char* myMovA = "mov";
  char myBoneColorOutput[16] = {};
  const char* myPosSrc = "v0";
  const char* myNormalSrc = "v3";
  const char* myColorSrc = "v10";
  const char* mySpecSrc = "v11";
  const char* myAlphaSrc = "c0.z";
};
