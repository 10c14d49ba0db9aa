/*
 * Creates and selects default vertex shader variants for full-screen quads, and computes nine-tap
 * corner coordinates on the CPU; a null variant passes harmlessly from creation to selection.
 */
#include "za3d_screenpass.h"

#include "kr_vertexshader.h"

KR_VertexShaderVariant* ZA3D_MakeScreenShader(uint32_t aFormat, int aSets)
{
  KR_VertexShader* locShader = KR_VertexShader::GetDefaultShader();
  if (!locShader)
    return nullptr;
  KR_VertexShaderSetupData locSetup;
  locSetup.Reset();
  locSetup.myVertexFormat = aFormat;
  locSetup.myNumTextureStages = aSets;
  for (int i = 0; i < aSets; ++i)
    locSetup.myTextureStageGen[i] = uint32_t(i);
  return locShader->CreateVariant(locSetup);
}

void ZA3D_SelectScreenShader(KR_VertexShaderVariant* aVariant, bool aClearProjectionFlag)
{
  KR_VertexShader* locShader = KR_VertexShader::GetDefaultShader();
  if (!locShader || !aVariant)
    return;
  locShader->SelectVariant(aVariant);
  // These are static members, so values left by an earlier draw persist until overwritten; they
  // are cleared before Prepare.
  KR_VertexShader::ourNumBones = 0;
  KR_VertexShader::ourCurrentTransform = nullptr;
  if (aClearProjectionFlag)
    KR_VertexShader::ourCurrentProjection = nullptr;
  KR_VertexShader::ourCurrentObject = nullptr;
  locShader->Prepare(nullptr);
}

void ZA3D_SetKernelCorner(float (&aPosition)[4], float (&someSets)[5][4], const float (&aCorner)[4],
                          const float (&someTaps)[9][2])
{
  aPosition[0] = aCorner[0];
  aPosition[1] = aCorner[1];
  aPosition[2] = 0.5f;
  aPosition[3] = 1.0f;
  float T[9][2];
  for (int k = 0; k < 9; ++k)
  {
    T[k][0] = aCorner[2] + someTaps[k][0];
    T[k][1] = aCorner[3] + someTaps[k][1];
  }
  // Taps in pairs, the second of a pair as (v, u).
  for (int s = 0; s < 4; ++s)
  {
    // For s = 1, taps 2 and 3 become (u2, v2, v3, u3).
    someSets[s][0] = T[2 * s][0];
    someSets[s][1] = T[2 * s][1];
    someSets[s][2] = T[2 * s + 1][1];
    someSets[s][3] = T[2 * s + 1][0];
  }
  // Only two components are written here; the fifth set's last two keep whatever the caller had in
  // them.
  someSets[4][0] = T[8][0];
  someSets[4][1] = T[8][1];
}
