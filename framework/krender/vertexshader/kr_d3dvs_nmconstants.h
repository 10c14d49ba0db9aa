// The per-draw constant registers of the normal-map shader: the static block
// c1-c6 (rebuilt only when the fog range or the projection change), then
// wind, fill light, the one light of the pass, the extra block (coordinate
// transforms, camera to world, world-position and fade outputs) and bones.
// The back ends upload the range the builder reports.
#pragma once

#include "kr_d3dvs_nmconfig.h"

#include "kc_matrix44.h"

struct KR_D3DVSNMLight
{
  int myType = KR_NM_LIGHT_DIRECTIONAL;   // 0 directional, 1 point, 4 projected; others have no variant
  float myPosition[3] = {};
  float myDirection[3] = {0, 0, 1};
  float myRange = 0.0f;
  float myFactor = 1.0f;
  // The light's projection (made by the light-projection helper from its
  // orientation and position); columns x, y and w feed a projected light.
  KC_Matrix44 myProjection = KC_Matrix44::Identity();
};

// A texture stage's evaluated transform (scroll, rotation, pulse).
struct KR_D3DVSNMStageTransform
{
  bool myAnimated = false;
  float myOffsetU = 0.0f, myOffsetV = 0.0f;
  float myAngle = 0.0f;
  float myScaleU = 1.0f, myScaleV = 1.0f;
  float myCenter[2] = {};
};

struct KR_D3DVSNMDrawInputs
{
  bool myHasView = true;
  int mySpecialPass = 0;                   // 0, -1 or -2
  float myFogStart = 0.0f, myFogEnd = 0.0f;
  KC_Matrix44 myViewMatrix = KC_Matrix44::Identity();   // world to camera
  float myCameraPosition[3] = {};
  const KC_Matrix44* myProjection = nullptr;
  const KC_Matrix44* myObjectMatrix = nullptr;
  const KC_Matrix44* myBoneMatrices = nullptr;
  int myNumBones = 0;
  bool myHasFillLight = false;
  float myFillDirection[3] = {0, -1, 0};
  float myFillColor[3] = {};
  // Material data.
  float myWindFrequency = 0.0f, myWindAmplitude = 0.0f;
  uint8_t myMaterialColor[4] = {255, 255, 255, 255};
  const KC_Matrix44* myTextureMatrix = nullptr;         // stage 0's fixed matrix (unexpected)
  KR_D3DVSNMStageTransform myStages[2];
  // Light data: the light drawn is myLightShaderValue (none when not below the count).
  int myNumLights = 0;
  KR_D3DVSNMLight myLights[4];
  float myLightColors[4][3] = {};
  int myLightShaderValue = 0;
  // Renderer statics.
  float myFogThreshold = 0.0f, myFogExponent = 1.0f;
  float myDistanceFadeStart = 0.0f, myDistanceFadeEnd = 1.0f;
  float myWorldMapSizeX = 1.0f, myWorldMapSizeZ = 1.0f;
  float myWindOrigin[3] = {};
};

class KR_D3DVS_NMConstantTable
{
public:
  enum { MAX_REGISTERS = 256 };

  // Forget the caches: the next build rewrites c1-c6.
  void ResetCaches();

  // The registers of one draw. False (nothing to upload) when the pass has no
  // variant (a special pass without its record, a light of a kind without
  // one) or the bones do not fit. On success registers *aFirstOut to
  // *anEndOut - 1 are to be uploaded and *aVariantOut is to be bound.
  bool Build(const KR_D3DVSNMConfigData& aConfig, const KR_D3DVS_NM_Variants& aVariants,
             const KR_D3DVSNMDrawInputs& anInputs, int aMaxConstants, int* aFirstOut, int* anEndOut,
             const KR_D3DVS_NM_ShaderVariant** aVariantOut);

  const float* GetRegister(int anIndex) const { return myRegisters[anIndex]; }

private:
  void Set(int anIndex, float x, float y, float z, float w);
  void WriteColumns(int aFirst, int aNumColumns, const KC_Matrix44& aMatrix);
  int WriteStage(int k, const KR_D3DVSNMStageTransform& aStage, const KC_Matrix44* aFixed, bool aWithRotation);
  // Build's steps. The variant of the pass and light (null with an error
  // for a light type without one); the fog and projection registers when they
  // changed (the first register written: 0, else 6); then each block from its
  // variant's first register. WriteBones gives the last register written and
  // false when the bones do not fit.
  static const KR_D3DVS_NM_ShaderVariant* SelectVariant(const KR_D3DVS_NM_Variants& aVariants,
                                                        const KR_D3DVSNMDrawInputs& anInputs, int aPass, int aLight);
  int WriteStatics(const KR_D3DVSNMConfigData& aConfig, const KR_D3DVSNMDrawInputs& anInputs,
                   const KC_Matrix44& aProjection);
  void WriteWind(int w, const KR_D3DVSNMDrawInputs& anInputs);
  void WriteLights(int F, const KR_D3DVSNMConfigData& aConfig, const KR_D3DVSNMDrawInputs& anInputs, int aPass,
                   int aLight);
  void WriteExtraBlock(int k, const KR_D3DVSNMConfigData& aConfig, const KR_D3DVSNMDrawInputs& anInputs);
  bool WriteBones(int B, const KR_D3DVSNMConfigData& aConfig, const KR_D3DVSNMDrawInputs& anInputs, int aMaxConstants,
                  int* aLastOut);

  float myRegisters[MAX_REGISTERS][4] = {};
  float myCachedFogStart = -10000.0f;
  float myCachedFogEnd = -10000.0f;
  float myCachedProjection10 = 0.0f;
  float myCachedProjection5 = 0.0f;
};
