// The Direct3D 10 form of a custom vertex shader: HLSL only, rewritten for the
// shared constant buffer and the layout's integer inputs, compiled as vs_4_0
// through the translation cache, with its own input layout.
#pragma once

#include "gpu_device.h"
#include "kr_customshader.h"
#include "kr_vertexdeclarations.h"

class KR_D3D10VS_CustomShader : public KR_CustomShader
{
public:
  ~KR_D3D10VS_CustomShader() override;
  bool Init(const char* aName, const char* aSource, const KR_VertexElementEntry* someEntries, int aUnused,
            bool aFogFlag) override;
  void Activate() override;
  void Deactivate() override;
  void SetConstants(int aFirst, int aCount, const float* someData) override;

  GPU_Handle GetShader() const { return myShader; }
  GPU_Handle GetInputLayout() const { return myInputLayout; }
  // The text as compiled (header gone, registers moved).
  const KC_String& GetProgram() const { return myProgram; }
  const KC_String& GetEntry() const { return myEntry; }

private:
  bool CreateD3DShaders();
  void ReleaseD3DShaders();
  static bool RestoreCallback(bool aReloadFlag, void* aUserData);

  KC_String myProgram;
  KC_String myEntry;
  KR_D3D10InputElement myElements[KR_VertexDeclarations::MAX_ELEMENTS];
  int myElementCount = 0;
  GPU_Handle myShader = 0;
  GPU_Handle myInputLayout = 0;
};
