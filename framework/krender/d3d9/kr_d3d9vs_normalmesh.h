// The Direct3D 9 form of the standard generated vertex shader: each variant's
// assembly text (HLSL with the switch on) kept as the device shader of the
// recording device, which assembles nothing; declarations from the vertex
// formats or the packed layouts; texture-stage and fog states at activation.
#pragma once

#include "kc_string.h"
#include "kr_d3dvs_normalmesh.h"
#include "kr_vertexdeclarations.h"

class KR_D3D9VS_CompiledVertexShaderData : public KR_D3DVS_CompiledVertexShaderData
{
public:
  explicit KR_D3D9VS_CompiledVertexShaderData(KR_D3DVS_NormalMesh& anOwner);
  ~KR_D3D9VS_CompiledVertexShaderData() override;

  bool CreateVertexShader(KR_D3DVS_ShaderVariant& aVariant, int aLightConfig) override;
  void ReleaseVertexShaders() override;

  // The text a variant's shader was made from (null without one).
  static const KC_String* GetShaderText(const KR_D3DVS_ShaderVariant& aVariant)
  {
    return static_cast<const KC_String*>(aVariant.myShaderObject);
  }

  KR_D3D9VertexElement myDeclaration[KR_VertexDeclarations::MAX_ELEMENTS];
  int myDeclarationCount;
  // Whether the declaration is one of the shader's packed layouts.
  bool myFixedDeclarationFlag;

protected:
  bool PrepareLayout() override;
  void ReleaseShaderObject(void* aShader) override;
};

class KR_D3D9VS_NormalMesh : public KR_D3DVS_NormalMesh
{
public:
  static bool Create();
  static void Destroy();
  static KR_D3D9VS_NormalMesh* GetInstance() { return ourInstance; }

  ~KR_D3D9VS_NormalMesh() override;

  KR_D3DVSDeviceFacts GetDeviceFacts() const override;
  bool CreateDeclarations() override;

  // What the device has bound: the configuration's declaration and the
  // variant's text (null while none).
  const KR_D3D9VS_CompiledVertexShaderData* GetBoundDeclaration() const { return myBoundDeclaration; }
  const KC_String* GetBoundShader() const { return myBoundShader; }
  int GetDeclarationChanges() const { return myDeclarationChanges; }

  // Generate HLSL (Direct3D 9 profiles) instead of assembly.
  static bool ourUseHLSL;

protected:
  KR_D3DVS_CompiledVertexShaderData* NewCompiledShader() override;
  void SetShaderObject(const KR_D3DVS_ShaderVariant& aVariant, KR_D3DVS_CompiledVertexShaderData& aConfig) override;
  void ActivateDevice(bool aFirstFlag, KR_D3DVS_CompiledVertexShaderData* aConfig,
                      const KR_D3DVS_CompiledVertexShaderData* aPrevious) override;
  void UploadConstants(int aFirst, const float* someValues, int aCount) override;

private:
  KR_D3D9VS_NormalMesh();

  const KR_D3D9VS_CompiledVertexShaderData* myBoundDeclaration;
  const KC_String* myBoundShader;
  int myDeclarationChanges;

  static KR_D3D9VS_NormalMesh* ourInstance;
};
