// The Direct3D 9 form of the normal-map vertex shader: each variant's
// assembly (HLSL with the switch on) kept as the recording device's shader
// object, which assembles nothing; the four shared packed declarations and
// the own declaration of raw-vertex configurations; texture-stage and fog
// states at activation.
#pragma once

#include "kc_string.h"
#include "kr_d3dvs_normalmapshader.h"
#include "kr_vertexdeclarations.h"

// One declaration: its elements.
struct KR_D3D9VS_NMDeclaration
{
  KR_D3D9VertexElement myElements[KR_VertexDeclarations::MAX_ELEMENTS];
  int myCount = 0;
};

class KR_D3D9VS_Normalmap : public KR_D3DVS_NormalmapShader
{
public:
  enum { LAYOUT_PACKED, LAYOUT_PACKEDCOLOR, LAYOUT_SKINNED4, LAYOUT_RIGID, NUM_LAYOUTS };

  static bool Create();
  static void Destroy();
  static KR_D3D9VS_Normalmap* GetInstance() { return ourInstance; }

  ~KR_D3D9VS_Normalmap() override;

  KR_D3DVSDeviceFacts GetDeviceFacts() const override;
  bool CreateDeclarations() override;

  // ---- KR_D3DVS_NMBackEnd ---------------------------------------------------------------
  bool CreateVertexShaders(KR_D3DVS_NMConfiguration& aConfiguration) override;
  void ReleaseVertexShaders(KR_D3DVS_NMConfiguration& aConfiguration) override;
  void SetShaderObject(const KR_D3DVS_NM_ShaderVariant& aVariant) override;
  void SetVertexShaderConstants(int aFirst, const float* someRegisters, int aCount) override;

  // The text a variant's shader was made from (null without one).
  static const KC_String* GetShaderText(const KR_D3DVS_NM_ShaderVariant& aVariant)
  {
    return static_cast<const KC_String*>(aVariant.myShaderObject);
  }
  static const KR_D3D9VS_NMDeclaration* GetDeclaration(const KR_D3DVS_NMConfiguration& aConfiguration)
  {
    return static_cast<const KR_D3D9VS_NMDeclaration*>(aConfiguration.myVertexDeclaration);
  }
  const KR_D3D9VS_NMDeclaration& GetFixedDeclaration(int aLayout) const { return myFixed[aLayout]; }
  bool IsFixedDeclaration(const KR_D3D9VS_NMDeclaration* aDeclaration) const;

  // What the device has bound.
  const KR_D3D9VS_NMDeclaration* GetBoundDeclaration() const { return myBoundDeclaration; }
  const KC_String* GetBoundShader() const { return myBoundShader; }
  int GetDeclarationChanges() const { return myDeclarationChanges; }

  // Generate HLSL (Direct3D 9 profiles) instead of assembly.
  static bool ourUseHLSL;

protected:
  void ActivateDevice(bool aFirstFlag, const KR_D3DVS_NMConfiguration& aConfiguration) override;

private:
  KR_D3D9VS_Normalmap();

  KR_D3D9VS_NMDeclaration myFixed[NUM_LAYOUTS];
  const KR_D3D9VS_NMDeclaration* myBoundDeclaration;
  const KC_String* myBoundShader;
  int myDeclarationChanges;

  static KR_D3D9VS_Normalmap* ourInstance;
};
