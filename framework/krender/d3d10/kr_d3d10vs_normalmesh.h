// The Direct3D 10 form of the standard generated vertex shader: the HLSL of
// each variant rewritten for the shared constant buffer (registers from c18)
// and compiled through the renderer's translation cache, one input layout per
// configuration, and the shader and layout handed to the device-state record.
#pragma once

#include "gpu_device.h"
#include "kr_d3dvs_normalmesh.h"
#include "kr_vertexdeclarations.h"

class KR_D3D10VS_NormalMesh;

class KR_D3D10VS_CompiledVertexShaderData : public KR_D3DVS_CompiledVertexShaderData
{
public:
  explicit KR_D3D10VS_CompiledVertexShaderData(KR_D3DVS_NormalMesh& anOwner);
  ~KR_D3D10VS_CompiledVertexShaderData() override;

  bool CreateVertexShader(KR_D3DVS_ShaderVariant& aVariant, int aLightConfig) override;
  void ReleaseVertexShaders() override;

  GPU_Handle myInputLayout;
  KR_D3D10InputElement myElements[KR_VertexDeclarations::MAX_ELEMENTS];
  int myElementCount;

protected:
  bool PrepareLayout() override;
  void ReleaseShaderObject(void* aShader) override;
};

class KR_D3D10VS_NormalMesh : public KR_D3DVS_NormalMesh
{
public:
  // The one instance, made when the device is set up; false (and nothing
  // made) when its layouts cannot be.
  static bool Create();
  static void Destroy();
  static KR_D3D10VS_NormalMesh* GetInstance() { return ourInstance; }

  ~KR_D3D10VS_NormalMesh() override;

  KR_D3DVSDeviceFacts GetDeviceFacts() const override;
  bool CreateDeclarations() override;

  // The source name the compile reports use, and the generated text of the
  // last variant compiled (for the reports and the tests).
  static const char* GetSourceName() { return "StandardShader"; }
  // The errors of a generated text that did not compile: the message, the
  // text, and the numbered listing from "// Code start" on ("Shader ERROR:").
  static void ReportCompileError(const char* aText, const char* anError);

protected:
  KR_D3DVS_CompiledVertexShaderData* NewCompiledShader() override;
  void SetShaderObject(const KR_D3DVS_ShaderVariant& aVariant, KR_D3DVS_CompiledVertexShaderData& aConfig) override;
  void ActivateDevice(bool aFirstFlag, KR_D3DVS_CompiledVertexShaderData* aConfig,
                      const KR_D3DVS_CompiledVertexShaderData* aPrevious) override;
  void UploadConstants(int aFirst, const float* someValues, int aCount) override;
  void UpdateClipProjection() override;

private:
  KR_D3D10VS_NormalMesh();

  GPU_Handle myBoundShader;
  // The end of the register range the bound variant declares: OpenGL reads
  // a constant block only from a buffer that covers all of it.
  int myDeclaredEnd;

  static KR_D3D10VS_NormalMesh* ourInstance;
};
