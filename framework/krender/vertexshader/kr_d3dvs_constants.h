// The per-draw constant registers of the standard shader: the static block
// (c1-c6, rebuilt only when fog or projection change), then wind, camera to
// world, lights, stage matrices, bones and addressing from c7, and the first
// register that has to be uploaded. The back ends send the range to the device.
#pragma once

#include "kr_d3dvs_config.h"

#include "kc_matrix44.h"

#include <cstdint>

struct KR_D3DVSDrawLight
{
  int myType = 0;                 // 0 directional, else point
  float myWorldPosition[3] = {};
  float myWorldDirection[3] = {0, 0, 1};
  float myRange = 0.0f;
  float myOverbright = 0.0f;
  float myColor[3] = {1, 1, 1};
};

// Everything one draw's registers are made of.
struct KR_D3DVSDrawInputs
{
  // View: fog distances, special-variant selector (0, -1, -2), world to camera.
  bool myHasView = true;
  float myFogStart = 0.0f;
  float myFogEnd = 0.0f;
  int mySelector = 0;
  KC_Matrix44 myViewMatrix = KC_Matrix44::Identity();
  const KC_Matrix44* myProjection = nullptr;
  const KC_Matrix44* myObjectMatrix = nullptr;   // object to camera, or null
  KC_Matrix44 myWorldMatrix = KC_Matrix44::Identity();
  const KC_Matrix44* myBoneMatrices = nullptr;
  int myNumBones = 0;
  const uint32_t* myBoneColors = nullptr;        // 0x00RRGGBB per bone
  uint32_t myObjectColor = 0xFFFFFF;
  const float* myAddressing = nullptr;           // float4 registers
  int myNumAddressing = 0;
  float myFogThreshold = 0.0f;
  float myFogExponent = 1.0f;
  float myWindOrigin[3] = {};
  // Material and light data; without material data a lit configuration takes
  // light configuration 0 and stage matrices are the identity.
  bool myHasMaterial = false;
  float myWindFrequency = 0.25f;
  float myWindAmplitude = 0.25f;
  uint8_t myMaterialColor[4] = {255, 255, 255, 255};   // red, green, blue, alpha
  const KC_Matrix44* myTextureMatrix[KR_VS_MAX_STAGES] = {};
  uint8_t mySpecularColor[3] = {255, 255, 255};         // red, green, blue
  float mySpecularPower = 0.0f;
  bool myHasLights = false;
  uint32_t myAmbientColor = 0;                          // bytes blue, green, red
  int myNumLights = 0;
  KR_D3DVSDrawLight myLights[2];
  int myLightShaderValue = 0;
  float myDistanceFadeStart = 0.0f;
  float myDistanceFadeEnd = 1.0f;
  float myWorldMapSizeX = 1.0f;
  float myWorldMapSizeZ = 1.0f;
};

class KR_D3DVS_ConstantTable
{
public:
  enum { MAX_REGISTERS = 256, NUM_CONSTANTS_STATIC = 1 };

  // Forget the caches: the next build rewrites the static registers.
  void ResetCaches();

  // Fills the registers of one draw. aVariants are the six light variants
  // (aNumVariants of them), the specials may be null. False when the
  // selector asks for a special variant the configuration lacks or the bones
  // do not fit; nothing is then to be uploaded. On success the registers
  // *aFirstOut to *anEndOut - 1 are to be uploaded, *aVariantOut is the one
  // to bind.
  bool Build(const KR_D3DVSConfigData& aConfig, const KR_D3DVS_ShaderVariant* someVariants, int aNumVariants,
             const KR_D3DVS_ShaderVariant* aVertexColor, const KR_D3DVS_ShaderVariant* aWorldSpace,
             const KR_D3DVSDrawInputs& anInputs, int aMaxConstants, int* aFirstOut, int* anEndOut,
             const KR_D3DVS_ShaderVariant** aVariantOut);

  const float* GetRegister(int anIndex) const { return myRegisters[anIndex]; }

private:
  void WriteStatic(const KR_D3DVSConfigData& aConfig, const KR_D3DVSDrawInputs& anInputs);
  // Build's steps: the fog and projection registers when they changed (the
  // first register written), then from register r on the wind, lights,
  // stage matrices and bones; each gives the register after its own.
  int WriteChangedStatics(const KR_D3DVSDrawInputs& anInputs, const KR_D3DVSConfigData& aConfig);
  int WriteWind(int r, const KR_D3DVSDrawInputs& anInputs);
  int WriteLights(int r, const KR_D3DVSConfigData& aConfig, const KR_D3DVSDrawInputs& anInputs, int aShaderLights);
  int WriteStageMatrices(int r, const KR_D3DVSConfigData& aConfig, const KR_D3DVSDrawInputs& anInputs,
                         const KC_Matrix44& anInverseView);
  bool WriteBones(int* aRegister, const KR_D3DVSConfigData& aConfig, const KR_D3DVSDrawInputs& anInputs,
                  int aFirstBoneConstant, int aMaxConstants);
  void WriteProjection(const KC_Matrix44* aProjection);
  void WriteTransposed(int aFirst, int aNumRegisters, const KC_Matrix44& aMatrix);
  void Set(int anIndex, float x, float y, float z, float w);

  float myRegisters[MAX_REGISTERS][4] = {};
  float myCachedFogStart = -10000.0f;
  float myCachedFogEnd = -10000.0f;
  float myCachedProjection22 = 0.0f;
  float myCachedProjection11 = 0.0f;
};
