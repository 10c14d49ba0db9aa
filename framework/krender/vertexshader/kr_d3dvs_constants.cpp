/*
 * Fills the vertex shader's constant registers for one draw and reports which range to send. Build
 * picks the shader variant, refreshes c1 to c6 if their cached keys differ, then writes from c7
 * upward: wind, lights, stage matrices, bones or the object matrix, and addressing registers. A
 * running index r passes from writer to writer and has to land on the bases stored in the variant,
 * which asserts check. The register array and the cached fog and projection values persist between
 * draws.
 */
#include "kr_d3dvs_constants.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kr_d3dvs_normalmeshgen.h"

#include <cmath>

void KR_D3DVS_ConstantTable::ResetCaches()
{
  // Unless its fog range is exactly this, the next draw with a view sees a change and rewrites c1
  // to c6.
  myCachedFogStart = myCachedFogEnd = -10000.0f;
  myCachedProjection22 = myCachedProjection11 = 0.0f;
}

void KR_D3DVS_ConstantTable::Set(int anIndex, float x, float y, float z, float w)
{
  myRegisters[anIndex][0] = x;
  myRegisters[anIndex][1] = y;
  myRegisters[anIndex][2] = z;
  myRegisters[anIndex][3] = w;
}

// Register j receives column j, so with row vectors one four-component dot product yields
// component j of the result. Three registers are enough for an affine matrix, whose fourth column
// is 0, 0, 0, 1.
void KR_D3DVS_ConstantTable::WriteTransposed(int aFirst, int aNumRegisters, const KC_Matrix44& aMatrix)
{
  for (int j = 0; j < aNumRegisters; ++j)
    Set(aFirst + j, aMatrix(0, j), aMatrix(1, j), aMatrix(2, j), aMatrix(3, j));
}

void KR_D3DVS_ConstantTable::WriteProjection(const KC_Matrix44* aProjection)
{
  if (aProjection)
  {
    WriteTransposed(3, 4, *aProjection);
    myCachedProjection22 = (*aProjection)(2, 2);
    myCachedProjection11 = (*aProjection)(1, 1);
  }
  else
  {
    WriteTransposed(3, 4, KC_Matrix44::Identity());
    myCachedProjection22 = myCachedProjection11 = 0.0f;
  }
}

void KR_D3DVS_ConstantTable::WriteStatic(const KR_D3DVSConfigData& aConfig, const KR_D3DVSDrawInputs& anInputs)
{
  // d * s + o falls from 1 at the fog start to 0 at its end: for 100 and 500, s is -0.0025 and o
  // is 1.25. The defaults give 1 at every distance, and the start < end test keeps the divisor
  // above zero.
  float s = 0.0f, o = 1.0f;
  if (aConfig.myFogFlag && anInputs.myFogStart < anInputs.myFogEnd)
  {
    s = -1.0f / (anInputs.myFogEnd - anInputs.myFogStart);
    o = anInputs.myFogEnd / (anInputs.myFogEnd - anInputs.myFogStart);
  }
  myCachedFogStart = anInputs.myFogStart;
  myCachedFogEnd = anInputs.myFogEnd;
  Set(1, 0.005f, 1.0f / 1024.0f, s, o);
  Set(2, anInputs.myFogThreshold, 1.0f - anInputs.myFogThreshold, anInputs.myFogExponent, 0.00083333335f);
  WriteProjection(anInputs.myProjection);
}

namespace
{
  // A row vector times the rotation (and translation when aPoint) of aMatrix.
  void locTransform(const float aVector[3], const KC_Matrix44& aMatrix, bool aPoint, float anOut[3])
  {
    for (int j = 0; j < 3; ++j)
      anOut[j] = aVector[0] * aMatrix(0, j) + aVector[1] * aMatrix(1, j) + aVector[2] * aMatrix(2, j) +
                 (aPoint ? aMatrix(3, j) : 0.0f);
  }

  // The variant of the draw: the special variants of selectors -1 and -2, else
  // the light configuration the draw's lights select.
  const KR_D3DVS_ShaderVariant* locSelectVariant(const KR_D3DVSConfigData& aConfig,
                                                  const KR_D3DVS_ShaderVariant* someVariants, int aNumVariants,
                                                  const KR_D3DVS_ShaderVariant* aVertexColor,
                                                  const KR_D3DVS_ShaderVariant* aWorldSpace,
                                                  const KR_D3DVSDrawInputs& anInputs, int aSelector)
  {
    if (aSelector == -1 || aSelector == -2)
      return aSelector == -1 ? aVertexColor : aWorldSpace;
    int locLightConfig = 0;
    if (aConfig.myDiffuseRGB != 0 && anInputs.myHasMaterial && anInputs.myHasLights)
    {
      KC_ASSERT(anInputs.myLightShaderValue < KR_MAXLIGHTCONFIGS);
      locLightConfig = anInputs.myLightShaderValue;
    }
    // An index without a variant falls back to 0; Build later derives the light count from this
    // position in the array.
    if (locLightConfig < 0 || locLightConfig >= aNumVariants)
      locLightConfig = 0;
    return &someVariants[locLightConfig];
  }
}

// Returns the first register that has to be sent: 1 when the fog range changed, 3 when only the
// projection did, 7 otherwise. Fog is tested first because WriteStatic writes the projection too.
// A projection counts as changed by its (1,1) and (2,2) elements alone.
int KR_D3DVS_ConstantTable::WriteChangedStatics(const KR_D3DVSDrawInputs& anInputs, const KR_D3DVSConfigData& aConfig)
{
  if (anInputs.myHasView && (anInputs.myFogStart != myCachedFogStart || anInputs.myFogEnd != myCachedFogEnd))
  {
    WriteStatic(aConfig, anInputs);
    return 1;
  }
  if ((anInputs.myProjection && ((*anInputs.myProjection)(2, 2) != myCachedProjection22 ||
                                 (*anInputs.myProjection)(1, 1) != myCachedProjection11)) ||
      (!anInputs.myProjection && (myCachedProjection22 != 0.0f || myCachedProjection11 != 0.0f)))
  {
    WriteProjection(anInputs.myProjection);
    return 3;
  }
  return 7;
}

int KR_D3DVS_ConstantTable::WriteWind(int r, const KR_D3DVSDrawInputs& anInputs)
{
  const KC_Matrix44& V = anInputs.myViewMatrix;
  Set(r++, anInputs.myWindOrigin[0] - anInputs.myWorldMatrix(3, 0), anInputs.myWindOrigin[1] - anInputs.myWorldMatrix(3, 1),
      anInputs.myWindOrigin[2] - anInputs.myWorldMatrix(3, 2), anInputs.myWindFrequency);
  Set(r++, anInputs.myMaterialColor[0] / 255.0f, anInputs.myMaterialColor[1] / 255.0f,
      anInputs.myMaterialColor[2] / 255.0f, anInputs.myWindAmplitude);
  const float a = anInputs.myMaterialColor[3] / 255.0f;
  // Row 1 of the view matrix is the world Y axis in view space, scaled here by the material's
  // alpha: 51 gives 0.2.
  Set(r++, a * V(1, 0), a * V(1, 1), a * V(1, 2), 0.0f);
  return r;
}

// Writes one ambient register, then two per light, or three with specular, so two specular lights
// take 7 in all. Unlit draws get black ambient and no lights. The loop stops at the smallest of
// the draw's lights, the shader's lights and 2.
int KR_D3DVS_ConstantTable::WriteLights(int r, const KR_D3DVSConfigData& aConfig, const KR_D3DVSDrawInputs& anInputs,
                                        int aShaderLights)
{
  const KC_Matrix44& V = anInputs.myViewMatrix;
  const bool locLit = anInputs.myHasMaterial && anInputs.myHasLights;
  const uint32_t locAmbient = locLit ? anInputs.myAmbientColor : 0;
  Set(r++, ((locAmbient >> 16) & 0xFF) / 255.0f, ((locAmbient >> 8) & 0xFF) / 255.0f, (locAmbient & 0xFF) / 255.0f,
      0.0f);
  const int locNumLights = locLit ? anInputs.myNumLights : 0;
  for (int k = 0; k < locNumLights && k < aShaderLights && k < 2; ++k)
  {
    const KR_D3DVSDrawLight& l = anInputs.myLights[k];
    float locDirPos[3];
    if (l.myType != 0)
    {
      locTransform(l.myWorldPosition, V, true, locDirPos);
      // w holds the reciprocal of the range, 0.02 for a range of 50; a range of zero or less takes
      // the fixed value, avoiding the division.
      Set(r++, locDirPos[0], locDirPos[1], locDirPos[2], l.myRange > 0.0f ? 1.0f / l.myRange : 999.99994f);
    }
    else
    {
      // Negated so that the vector points towards the light.
      const float locNegated[3] = {-l.myWorldDirection[0], -l.myWorldDirection[1], -l.myWorldDirection[2]};
      locTransform(locNegated, V, false, locDirPos);
      Set(r++, locDirPos[0], locDirPos[1], locDirPos[2], 1.0f);
    }
    float locOverbright = 0.0f;
    // Overbright applies to the first light alone, and only if it is directional. The half flag
    // wins when both are set, turning 0.8 into 0.4.
    if (k == 0 && l.myType == 0 && (aConfig.myFlags & (KR_VSFLAG_OVERBRIGHT | KR_VSFLAG_OVERBRIGHTHALF)))
      locOverbright = (aConfig.myFlags & KR_VSFLAG_OVERBRIGHTHALF) ? l.myOverbright * 0.5f : l.myOverbright;
    Set(r++, l.myColor[0], l.myColor[1], l.myColor[2], locOverbright);
    if (aConfig.mySpecularRGB != 0)
    {
      if (aConfig.mySpecularRGB == 2)
        Set(r++, anInputs.mySpecularColor[0] / 255.0f, anInputs.mySpecularColor[1] / 255.0f,
            anInputs.mySpecularColor[2] / 255.0f, anInputs.mySpecularPower);
      else
        Set(r++, l.myColor[0], l.myColor[1], l.myColor[2], anInputs.mySpecularPower);
    }
  }
  return r;
}

// Stages without the transform bit take no registers. r advances by CountTextureConstants, not by
// what a case wrote, so a case must stay within that count or the next stage overwrites its tail.
int KR_D3DVS_ConstantTable::WriteStageMatrices(int r, const KR_D3DVSConfigData& aConfig,
                                               const KR_D3DVSDrawInputs& anInputs, const KC_Matrix44& anInverseView)
{
  const KC_Matrix44& V = anInputs.myViewMatrix;
  for (int s = 0; s < aConfig.myNumTextureStages && s < KR_VS_MAX_STAGES; ++s)
  {
    const uint32_t w = aConfig.myTextureStageGen[s];
    if (!(w & KR_STAGEGEN_TRANSFORM))
      continue;
    const KC_Matrix44 locStage =
      anInputs.myHasMaterial && anInputs.myTextureMatrix[s] ? *anInputs.myTextureMatrix[s] : KC_Matrix44::Identity();
    switch (w & KR_STAGEGEN_MODE_MASK)
    {
    case 11: break;
    case 12: case 14: WriteTransposed(r, KR_D3DVS_NormalMeshGen::CountTextureConstants(w), locStage); break;
    case 13:
      // The rows go in untransposed: for a pure rotation that is the inverse, so dot products take
      // a view-space vector back to world space.
      for (int j = 0; j < 3; ++j)
        Set(r + j, V(j, 0), V(j, 1), V(j, 2), 0.0f);
      break;
    case 15:
      for (int j = 0; j < 3; ++j)
        Set(r + j, locStage(j, 0), locStage(j, 1), locStage(j, 2), locStage(j, 3));
      break;
    case 20: case 25: WriteTransposed(r, 3, anInverseView); break;
    case 21:
    {
      KC_Matrix44 locMap = anInverseView;
      // The fourth column, 0, 0, 0, 1 in an affine inverse, becomes the fourth register once
      // transposed, so the map scales travel there: a size of 2000 gives 0.0005. The first three
      // registers still take view space to world space.
      locMap(0, 3) = 1.0f / anInputs.myWorldMapSizeX;
      locMap(1, 3) = 1.0f / anInputs.myWorldMapSizeZ;
      WriteTransposed(r, 4, locMap);
      break;
    }
    case 22:
      for (int j = 0; j < 2; ++j)
        Set(r + j, locStage(j, 0), locStage(j, 1), locStage(j, 2), locStage(j, 3));
      break;
    case 24:
    {
      // The same linear form as fog: a fade from 50 to 100 gives -0.02 and 2, which is 1 at 50 and
      // 0 at 100.
      const float locSpan = anInputs.myDistanceFadeEnd - anInputs.myDistanceFadeStart;
      Set(r, -1.0f / locSpan, anInputs.myDistanceFadeEnd / locSpan, 0.0f, 0.0f);
      break;
    }
    default: WriteTransposed(r, 2, locStage); break;
    }
    r += KR_D3DVS_NormalMeshGen::CountTextureConstants(w);
  }
  return r;
}

// Skinned meshes get R registers per bone, three for the matrix and a fourth for the colour if
// bone colours are on; other meshes get one object matrix laid out the same way. On failure
// *aRegister is unchanged.
bool KR_D3DVS_ConstantTable::WriteBones(int* aRegister, const KR_D3DVSConfigData& aConfig,
                                        const KR_D3DVSDrawInputs& anInputs, int aFirstBoneConstant, int aMaxConstants)
{
  int r = *aRegister;
  const int R = aConfig.myBoneColorFlag ? 4 : 3;
  if (aConfig.myXYZW != KR_XYZ_TRANSFORM_NORMAL)
  {
    // The last register used must lie below aMaxConstants. From c20 with 3 per bone and 96
    // registers, 25 bones end at c94 and fit; 26 would end at c97.
    if ((aFirstBoneConstant - 1) + R * anInputs.myNumBones >= aMaxConstants)
    {
      KC_ERROR("Cannot draw a mesh with %d bones: %d registers per bone from c%d do not fit in %d registers",
               anInputs.myNumBones, R, aFirstBoneConstant, aMaxConstants);
      return false;
    }
    for (int k = 0; k < anInputs.myNumBones; ++k)
    {
      // With row vectors the bone transform applies first, then the object's.
      const KC_Matrix44 locBone = anInputs.myObjectMatrix ? anInputs.myBoneMatrices[k] * *anInputs.myObjectMatrix
                                                          : anInputs.myBoneMatrices[k];
      WriteTransposed(r + k * R, 3, locBone);
      if (R == 4)
      {
        const uint32_t c = anInputs.myBoneColors ? anInputs.myBoneColors[k] : 0xFFFFFF;
        Set(r + k * R + 3, ((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, (c & 0xFF) / 255.0f, 1.0f);
      }
    }
    r += R * anInputs.myNumBones;
  }
  else
  {
    KC_ASSERT(anInputs.myNumBones == 0);
    WriteTransposed(r, 3, anInputs.myObjectMatrix ? *anInputs.myObjectMatrix : KC_Matrix44::Identity());
    r += 3;
    if (R == 4)
    {
      const uint32_t c = anInputs.myObjectColor;
      Set(r++, ((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, (c & 0xFF) / 255.0f, 1.0f);
    }
  }
  *aRegister = r;
  return true;
}

bool KR_D3DVS_ConstantTable::Build(const KR_D3DVSConfigData& aConfig, const KR_D3DVS_ShaderVariant* someVariants,
                                   int aNumVariants, const KR_D3DVS_ShaderVariant* aVertexColor,
                                   const KR_D3DVS_ShaderVariant* aWorldSpace, const KR_D3DVSDrawInputs& anInputs,
                                   int aMaxConstants, int* aFirstOut, int* anEndOut,
                                   const KR_D3DVS_ShaderVariant** aVariantOut)
{
  const int locSelector = anInputs.myHasView ? anInputs.mySelector : 0;
  const KR_D3DVS_ShaderVariant* locVariant =
    locSelectVariant(aConfig, someVariants, aNumVariants, aVertexColor, aWorldSpace, anInputs, locSelector);
  // Tested before WriteChangedStatics, so a draw without a variant leaves the caches as they were.
  if (!locVariant)
    return false;
  const int locFirst = WriteChangedStatics(anInputs, aConfig);

  int r = 7;
  if (locVariant->myLightFirstConstant != locVariant->myWindFirstConstant && (aConfig.myFlags & KR_VSFLAG_WIND))
    r = WriteWind(r, anInputs);
  KC_Matrix44 locInverseView = KC_Matrix44::Identity();
  anInputs.myViewMatrix.GetInverse(locInverseView);
  // Selector -2 gets the view-to-world matrix here; the else branch below then takes r from the
  // variant's bone base.
  if (locSelector == -2)
  {
    WriteTransposed(r, 3, locInverseView);
    r += 3;
  }
  if (locSelector == 0)
  {
    if (aConfig.myDiffuseRGB != 0)
    {
      WriteLights(r, aConfig, anInputs, KR_D3DVS_NumLights(int(locVariant - someVariants)));
      // Lights the data lacks keep the registers the variant reserves.
      r = locVariant->myTextureMatrixFirstConstant;
    }
    KC_ASSERT(r == locVariant->myTextureMatrixFirstConstant);
    r = WriteStageMatrices(r, aConfig, anInputs, locInverseView);
  }
  else
    r = locVariant->myBoneAndAddressRegistryFirstConstant;
  KC_ASSERT(r == locVariant->myBoneAndAddressRegistryFirstConstant);

  if (!WriteBones(&r, aConfig, anInputs, locVariant->myBoneAndAddressRegistryFirstConstant, aMaxConstants))
    return false;
  // r plus the count is one past the last register, so a sum equal to the limit still fits. The
  // array's own size is checked as well as the device limit.
  if (r + anInputs.myNumAddressing > aMaxConstants || r + anInputs.myNumAddressing > MAX_REGISTERS)
  {
    KC_ERROR("Cannot draw a mesh with %d addressing registers from c%d: the register file has %d", anInputs.myNumAddressing,
             r, aMaxConstants);
    return false;
  }
  for (int k = 0; k < anInputs.myNumAddressing; ++k)
    Set(r + k, anInputs.myAddressing[4 * k], anInputs.myAddressing[4 * k + 1], anInputs.myAddressing[4 * k + 2],
        anInputs.myAddressing[4 * k + 3]);
  r += anInputs.myNumAddressing;

  *aFirstOut = locFirst;
  *anEndOut = r;
  *aVariantOut = locVariant;
  return true;
}
