// The Direct3D 10 form of the normal-map vertex shader: each variant's HLSL
// rewritten for the shared constant buffer and compiled through the
// renderer's translation cache, one input layout per configuration made from
// its first variant, and the shader and layout handed to the device-state record.
#pragma once

#include "gpu_device.h"
#include "kr_d3dvs_normalmapshader.h"
#include "kr_vertexdeclarations.h"

class KR_D3D10VS_Normalmap : public KR_D3DVS_NormalmapShader
{
public:
  // The one instance, made when the device is set up.
  static bool Create();
  static void Destroy();
  static KR_D3D10VS_Normalmap* GetInstance() { return ourInstance; }

  ~KR_D3D10VS_Normalmap() override;

  KR_D3DVSDeviceFacts GetDeviceFacts() const override;
  bool CreateDeclarations() override;

  // ---- KR_D3DVS_NMBackEnd ---------------------------------------------------------------
  bool CreateVertexShaders(KR_D3DVS_NMConfiguration& aConfiguration) override;
  void ReleaseVertexShaders(KR_D3DVS_NMConfiguration& aConfiguration) override;
  void SetShaderObject(const KR_D3DVS_NM_ShaderVariant& aVariant) override;
  void SetVertexShaderConstants(int aFirst, const float* someRegisters, int aCount) override;

  // The source name the compile reports and the cache use.
  static const char* GetSourceName() { return "NormalMap"; }
  // The input layout a configuration owns (0 before its first variant).
  static GPU_Handle GetInputLayout(const KR_D3DVS_NMConfiguration& aConfiguration);

protected:
  void ActivateDevice(bool aFirstFlag, const KR_D3DVS_NMConfiguration& aConfiguration) override;
  void AfterConstants() override;

private:
  KR_D3D10VS_Normalmap();
  bool CreateVariantShader(KR_D3DVS_NMConfiguration& aConfiguration, KR_D3DVS_NM_ShaderVariant& aVariant,
                           int aVariantIndex, const KR_D3D10InputElement* someElements, int aNumElements);

  GPU_Handle myBoundShader;
  GPU_Handle myBoundLayout;

  static KR_D3D10VS_Normalmap* ourInstance;
};
