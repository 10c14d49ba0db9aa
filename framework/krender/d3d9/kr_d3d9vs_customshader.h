// The Direct3D 9 form of a custom vertex shader: the declaration made from
// the element table and the program text (assembly or HLSL with its profile
// and entry) kept as the recording device's shader, which assembles nothing.
#pragma once

#include "kr_customshader.h"
#include "kr_vertexdeclarations.h"

class KR_D3D9VS_CustomShader : public KR_CustomShader
{
public:
  ~KR_D3D9VS_CustomShader() override;
  bool Init(const char* aName, const char* aSource, const KR_VertexElementEntry* someEntries, int aUnused,
            bool aFogFlag) override;
  void Activate() override;
  void Deactivate() override;
  void SetConstants(int aFirst, int aCount, const float* someData) override;

  bool IsHLSL() const { return myHLSLFlag; }
  const KC_String& GetProfile() const { return myProfile; }
  const KC_String& GetEntry() const { return myEntry; }
  // The program text of the device shader (header gone); empty without one.
  const KC_String& GetProgram() const { return myProgram; }
  int GetDeclarationCount() const { return myDeclarationCount; }
  // The custom shader bound last, or null.
  static const KR_D3D9VS_CustomShader* GetBound() { return ourBound; }

private:
  bool CreateD3DShaders();
  void ReleaseD3DShaders();
  static bool RestoreCallback(bool aReloadFlag, void* aUserData);

  KR_D3D9VertexElement myDeclaration[KR_VertexDeclarations::MAX_ELEMENTS];
  int myDeclarationCount = 0;
  bool myHLSLFlag = false;
  bool myShaderMadeFlag = false;
  KC_String myProfile;
  KC_String myEntry;
  KC_String myProgram;
  static const KR_D3D9VS_CustomShader* ourBound;
};
