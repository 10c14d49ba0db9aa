/*
 * Fills a CPU-side table of four-float registers for one draw and reports which part of it must be
 * uploaded. Build picks the pass and light, takes the matching variant, and lets each writer fill
 * its block from that variant's base register, with the bones last because they end the upload
 * range. The register table and the four cached fog and projection values persist between draws,
 * so the static block can be left out of an upload when it has not changed. Matrices are stored by
 * column, so a dot product of a row vector with a register gives one component of the result.
 */
#include "kr_d3dvs_nmconstants.h"

#include "kc_assert.h"
#include "kc_debug.h"

#include <cmath>

// WriteStatics skips its block only when all four cached values match, so after this any draw
// whose fog range is not -10000 to -10000 writes the block again.
void KR_D3DVS_NMConstantTable::ResetCaches()
{
  myCachedFogStart = myCachedFogEnd = -10000.0f;
  myCachedProjection10 = myCachedProjection5 = 0.0f;
}

void KR_D3DVS_NMConstantTable::Set(int anIndex, float x, float y, float z, float w)
{
  KC_ASSERT(anIndex >= 0 && anIndex < MAX_REGISTERS);
  // The range test stands beside the assertion so that a bad index is dropped instead of writing
  // outside the table, even where the assertion does not stop the program.
  if (anIndex < 0 || anIndex >= MAX_REGISTERS)
    return;
  myRegisters[anIndex][0] = x;
  myRegisters[anIndex][1] = y;
  myRegisters[anIndex][2] = z;
  myRegisters[anIndex][3] = w;
}

void KR_D3DVS_NMConstantTable::WriteColumns(int aFirst, int aNumColumns, const KC_Matrix44& aMatrix)
{
  for (int j = 0; j < aNumColumns; ++j)
    Set(aFirst + j, aMatrix(0, j), aMatrix(1, j), aMatrix(2, j), aMatrix(3, j));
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
}

// One coordinate stage's registers at k: columns 0 and 1 of its 4x4 (which
// reads (u, v, 1), so elements [2][0] and [2][1] carry the translation) and,
// for stage 0, the rows of the rotation that undoes it. Returns the registers.
int KR_D3DVS_NMConstantTable::WriteStage(int k, const KR_D3DVSNMStageTransform& aStage, const KC_Matrix44* aFixed,
                                         bool aWithRotation)
{
  KC_Matrix44 A = KC_Matrix44::Identity();
  float R[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  if (aFixed)
  {
    KC_ASSERT(!aFixed);
    A = *aFixed;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        R[i][j] = A(i, j);
  }
  else if (aStage.myAnimated)
  {
    // The order is scale about the centre, rotation about the centre, then offset, so scrolling is
    // neither scaled nor turned. With centre 0.5 and scale 2 the translation is -0.5 * 2 + 0.5 =
    // -0.5: u = 0.5 stays in place and u = 1 goes to 1.5.
    const float cu = aStage.myCenter[0], cv = aStage.myCenter[1];
    if (aStage.myScaleU != 1.0f || aStage.myScaleV != 1.0f)
    {
      KC_Matrix44 T = KC_Matrix44::Identity();
      T(2, 0) = -cu, T(2, 1) = -cv;
      KC_Matrix44 S = KC_Matrix44::Identity();
      S(0, 0) = aStage.myScaleU, S(1, 1) = aStage.myScaleV;
      A = T * S;
      A(2, 0) += cu, A(2, 1) += cv;
    }
    if (aStage.myAngle != 0.0f)
    {
      const float c = std::cos(aStage.myAngle), s = std::sin(aStage.myAngle);
      A(2, 0) -= cu, A(2, 1) -= cv;
      KC_Matrix44 locRotation = KC_Matrix44::Identity();
      locRotation(0, 0) = c, locRotation(0, 1) = s;
      locRotation(1, 0) = -s, locRotation(1, 1) = c;
      A = A * locRotation;
      A(2, 0) += cu, A(2, 1) += cv;
      // R is the transpose of locRotation, which is its inverse. The scale is not part of it.
      R[0][0] = c, R[0][1] = -s, R[1][0] = s, R[1][1] = c;
    }
    A(2, 0) += aStage.myOffsetU;
    A(2, 1) += aStage.myOffsetV;
  }
  WriteColumns(k, 2, A);
  if (!aWithRotation)
    return 2;
  for (int i = 0; i < 3; ++i)
    Set(k + 2 + i, R[i][0], R[i][1], R[i][2], 0.0f);
  // The returned count moves the caller's running register, so it must agree with the 5 and 2
  // registers that the layout reserves for the two transforms.
  return 5;
}

const KR_D3DVS_NM_ShaderVariant* KR_D3DVS_NMConstantTable::SelectVariant(const KR_D3DVS_NM_Variants& aVariants,
                                                                        const KR_D3DVSNMDrawInputs& anInputs, int aPass,
                                                                        int aLight)
{
  if (aPass == -1 || aPass == -2)
    return aVariants.Get(aPass);
  if (aPass != 0)
    return nullptr;
  // Variant 0 is the ambience pass. The light types do not equal the variant indices: type 0 takes
  // variant 1, type 1 variant 2 and type 4 variant 3.
  if (aLight < 0)
    return aVariants.Get(0);
  switch (anInputs.myLights[aLight].myType)
  {
  case KR_NM_LIGHT_DIRECTIONAL: return aVariants.Get(1);
  case KR_NM_LIGHT_POINT: return aVariants.Get(2);
  case KR_NM_LIGHT_PROJECTED: return aVariants.Get(3);
  default:
    KC_ERROR("Cannot draw with the normal-map shader under a light of type %d: only directional, point and "
             "projected lights have a variant", anInputs.myLights[aLight].myType);
    return nullptr;
  }
}

int KR_D3DVS_NMConstantTable::WriteStatics(const KR_D3DVSNMConfigData& aConfig, const KR_D3DVSNMDrawInputs& anInputs,
                                           const KC_Matrix44& aProjection)
{
  // Returning 6 makes Build start the upload at register 7, while returning 0 makes it start at
  // register 1.
  if (anInputs.myFogStart == myCachedFogStart && anInputs.myFogEnd == myCachedFogEnd &&
      aProjection(2, 2) == myCachedProjection10 && aProjection(1, 1) == myCachedProjection5)
    return 6;
  float fs = 0.0f, fo = 1.0f;
  // The two terms form a linear factor, distance * fs + fo, that is 1 at the fog start and 0 at
  // its end. A range of 100 to 300 gives fs = -0.005 and fo = 1.5. Without fog, or with an empty
  // range, 0 and 1 keep it at 1 and avoid a division by zero.
  if (aConfig.myFogFlag && anInputs.myFogStart < anInputs.myFogEnd)
  {
    fs = -1.0f / (anInputs.myFogEnd - anInputs.myFogStart);
    fo = -fs * anInputs.myFogEnd;
  }
  Set(1, 0.005f, 1.0f / 1024.0f, fs, fo);
  Set(2, anInputs.myFogThreshold, 1.0f - anInputs.myFogThreshold, anInputs.myFogExponent, 1.0f / 1200.0f);
  WriteColumns(3, 4, aProjection);
  return 0;
}

void KR_D3DVS_NMConstantTable::WriteWind(int w, const KR_D3DVSNMDrawInputs& anInputs)
{
  const KC_Matrix44& V = anInputs.myViewMatrix;
  Set(w, anInputs.myWindOrigin[0] - anInputs.myCameraPosition[0], anInputs.myWindOrigin[1] - anInputs.myCameraPosition[1],
      anInputs.myWindOrigin[2] - anInputs.myCameraPosition[2], anInputs.myWindFrequency);
  Set(w + 1, anInputs.myMaterialColor[0] / 255.0f, anInputs.myMaterialColor[1] / 255.0f,
      anInputs.myMaterialColor[2] / 255.0f, anInputs.myWindAmplitude);
  const float a = anInputs.myMaterialColor[3] / 255.0f;
  // Row 1 of the view matrix is the world's Y axis in camera space, here scaled by the material's
  // alpha.
  Set(w + 2, a * V(1, 0), a * V(1, 1), a * V(1, 2), 1.0f);
}

void KR_D3DVS_NMConstantTable::WriteLights(int F, const KR_D3DVSNMConfigData& aConfig,
                                           const KR_D3DVSNMDrawInputs& anInputs, int aPass, int aLight)
{
  const KC_Matrix44& V = anInputs.myViewMatrix;
  const bool locFillColor = (aConfig.myFlags & KR_VSFLAG_FILLLIGHTINAMBPASS) != 0;
  // G is the number of registers the fill light takes, and the light block starts behind them.
  // With F = 10 and the colour flag set, the light goes to 12, its colour to 13 and a projection
  // to 14-16; without the flag each moves down by one.
  const int G = locFillColor ? 2 : 1;
  float locFillDir[3] = {}, locFill[4] = {};
  if (locFillColor && anInputs.myHasFillLight)
  {
    const float d[3] = {-anInputs.myFillDirection[0], -anInputs.myFillDirection[1], -anInputs.myFillDirection[2]};
    locTransform(d, V, false, locFillDir);
    locFill[0] = anInputs.myFillColor[0], locFill[1] = anInputs.myFillColor[1], locFill[2] = anInputs.myFillColor[2];
    locFill[3] = 1.0f;
  }
  if (aPass != 0)
    return;
  float w = 1.0f;
  if (aLight >= 0 && (aConfig.myFlags & KR_VSFLAG_OVERBRIGHT))
    w = anInputs.myLights[aLight].myFactor;
  else if (aLight >= 0 && (aConfig.myFlags & KR_VSFLAG_OVERBRIGHTHALF))
    w = anInputs.myLights[aLight].myFactor * 0.5f;
  // This register is written even without a fill light, because its w carries the overbright
  // factor of the pass's light.
  Set(F, locFillDir[0], locFillDir[1], locFillDir[2], w);
  if (locFillColor)
    Set(F + 1, locFill[0], locFill[1], locFill[2], locFill[3]);
  if (aLight < 0)
    return;
  const KR_D3DVSNMLight& l = anInputs.myLights[aLight];
  float L[3];
  if (l.myType == KR_NM_LIGHT_DIRECTIONAL)
  {
    // The direction is negated to point towards the light, and transformed without translation
    // because it is not a position.
    const float d[3] = {-l.myDirection[0], -l.myDirection[1], -l.myDirection[2]};
    locTransform(d, V, false, L);
    Set(F + G, L[0], L[1], L[2], 0.0f);
  }
  else
  {
    locTransform(l.myPosition, V, true, L);
    // The reciprocal range lets the shader scale distances by multiplying. A range of 50 stores
    // 0.02, and a range of zero or less takes the fixed value instead of dividing by zero.
    Set(F + G, L[0], L[1], L[2], l.myRange > 0.0f ? 1.0f / l.myRange : 999.99994f);
  }
  Set(F + G + 1, anInputs.myLightColors[aLight][0], anInputs.myLightColors[aLight][1], anInputs.myLightColors[aLight][2],
      1.0f);
  if (l.myType == KR_NM_LIGHT_PROJECTED)
  {
    const int P = F + G + 2;
    for (int r = 0; r < 3; ++r)
    {
      // Column 2, the depth, is skipped: the three registers hold columns 0, 1 and 3.
      const int j = r == 2 ? 3 : r;
      Set(P + r, l.myProjection(0, j), l.myProjection(1, j), l.myProjection(2, j), l.myProjection(3, j));
    }
  }
}

void KR_D3DVS_NMConstantTable::WriteExtraBlock(int k, const KR_D3DVSNMConfigData& aConfig,
                                               const KR_D3DVSNMDrawInputs& anInputs)
{
  const KC_Matrix44& V = anInputs.myViewMatrix;
  // k runs through the optional parts, so their order and sizes must follow the register layout; a
  // part that is off takes no registers. With all parts on from register 20, stage 0 takes 20-24,
  // stage 1 25-26, the camera rotation 27-29, and the first output 30 onwards.
  if (aConfig.myUVFlags & KR_NM_UVFLAG_UV0TRANSFORM)
    k += WriteStage(k, anInputs.myStages[0], anInputs.myTextureMatrix, true);
  if (aConfig.myUV1TransformFlag)
    k += WriteStage(k, anInputs.myStages[1], anInputs.myTextureMatrix, false);
  if (aConfig.myNeedsCamToWorld)
  {
    // The rows of a pure rotation are the columns of its inverse, so camera to world needs no
    // inversion here. This holds only for a view matrix without scale.
    for (int j = 0; j < 3; ++j)
      Set(k + j, V(j, 0), V(j, 1), V(j, 2), 1.0f);
    k += 3;
  }
  // Each matching slot takes its own registers, even when a code occurs twice. A last special
  // output of -1 skips the loop.
  for (int slot = 0; slot <= aConfig.myLastSpecialOutput && slot < KR_VS_NUM_OUTPUTS; ++slot)
  {
    if (aConfig.myOutputs[slot] == KR_NMOUT_WORLDUV)
    {
      KC_Matrix44 locInverse;
      if (!V.GetInverse(locInverse))
        locInverse = KC_Matrix44::Identity();
      WriteColumns(k, 3, locInverse);
      Set(k + 3, 1.0f / anInputs.myWorldMapSizeX, 1.0f / anInputs.myWorldMapSizeZ, locInverse(2, 3), locInverse(3, 3));
      k += 4;
    }
    else if (aConfig.myOutputs[slot] == KR_NMOUT_DISTANCEFADE)
    {
      const float locRange = anInputs.myDistanceFadeEnd - anInputs.myDistanceFadeStart;
      // Fading from 50 to 150 stores -0.01 and 1.5, which gives 1 at the start and 0 at the end.
      // Equal distances would divide by zero, so the slope becomes 0.
      const float fx = locRange != 0.0f ? -1.0f / locRange : 0.0f;
      Set(k, fx, -fx * anInputs.myDistanceFadeEnd, 0.0f, 0.0f);
      k += 1;
    }
  }
}

bool KR_D3DVS_NMConstantTable::WriteBones(int B, const KR_D3DVSNMConfigData& aConfig,
                                          const KR_D3DVSNMDrawInputs& anInputs, int aMaxConstants, int* aLastOut)
{
  int n = B - 1;
  if (aConfig.myXYZW == KR_XYZ_TRANSFORM_NORMAL)
  {
    KC_ASSERT(anInputs.myNumBones == 0);
    WriteColumns(B, 3, anInputs.myObjectMatrix ? *anInputs.myObjectMatrix : KC_Matrix44::Identity());
    n += 3;
  }
  else
  {
    // The budget is tested before any bone is written, and comes down to B + 3 * bones <=
    // aMaxConstants. With B = 40 and a limit of 256, 72 bones just fit and 73 are refused.
    if (aMaxConstants < anInputs.myNumBones * 3 + 1 + n || (anInputs.myNumBones > 0 && !anInputs.myBoneMatrices))
      return false;
    for (int b = 0; b < anInputs.myNumBones; ++b)
    {
      const KC_Matrix44 m = anInputs.myObjectMatrix ? anInputs.myBoneMatrices[b] * *anInputs.myObjectMatrix
                                                    : anInputs.myBoneMatrices[b];
      WriteColumns(B + 3 * b, 3, m);
      n += 3;
    }
  }
  *aLastOut = n;
  // The single-matrix branch has no earlier budget test, so this one covers it. It also refuses a
  // range that runs past the table, where Set would have dropped the writes.
  return n + 1 <= aMaxConstants && n + 1 <= MAX_REGISTERS;
}

bool KR_D3DVS_NMConstantTable::Build(const KR_D3DVSNMConfigData& aConfig, const KR_D3DVS_NM_Variants& aVariants,
                                     const KR_D3DVSNMDrawInputs& anInputs, int aMaxConstants, int* aFirstOut,
                                     int* anEndOut, const KR_D3DVS_NM_ShaderVariant** aVariantOut)
{
  // 1-2. The pass and its variant.
  const int s = anInputs.myHasView ? anInputs.mySpecialPass : 0;
  // Any value outside both the light count and the four-entry array becomes -1, the ambience pass;
  // value 2 with two lights is one such case. Later code can then index myLights with i whenever
  // it is not negative.
  const int i = anInputs.myLightShaderValue >= 0 && anInputs.myLightShaderValue < anInputs.myNumLights &&
                        anInputs.myLightShaderValue < 4
                  ? anInputs.myLightShaderValue
                  : -1;
  const KR_D3DVS_NM_ShaderVariant* v = SelectVariant(aVariants, anInputs, s, i);
  if (!v)
    return false;
  KC_ASSERT(anInputs.myProjection);

  // 3. The static registers.
  const KC_Matrix44 locProjection = anInputs.myProjection ? *anInputs.myProjection : KC_Matrix44::Identity();
  const int locFirst = WriteStatics(aConfig, anInputs, locProjection);

  // 4. Wind.
  if (aConfig.myFlags & KR_VSFLAG_WIND)
    WriteWind(v->myWindFirstConstant, anInputs);

  // 5. The world-space pass: camera to world.
  if (s == -2)
  {
    // A view matrix that cannot be inverted falls back to identity, so the draw still goes ahead.
    KC_Matrix44 locInverse;
    if (!anInputs.myViewMatrix.GetInverse(locInverse))
      locInverse = KC_Matrix44::Identity();
    WriteColumns(v->myExtraFirstConstant, 3, locInverse);
  }

  // 6-8. Fill light and the pass's light; 9. the extra block.
  WriteLights(v->myFillLightFirstConstant, aConfig, anInputs, s, i);
  // The world-space pass has already put its matrix at this same base register, so the extra block
  // must stay limited to pass 0 or it would overwrite it.
  if (s == 0)
    WriteExtraBlock(v->myExtraFirstConstant, aConfig, anInputs);

  // 10. Bones.
  int n = 0;
  if (!WriteBones(v->myBoneFirstConstant, aConfig, anInputs, aMaxConstants, &n))
    return false;

  // 11. The upload range. The caches count only what is uploaded, so a
  // refused draw leaves the next one rewriting c1-c6.
  myCachedFogStart = anInputs.myFogStart;
  myCachedFogEnd = anInputs.myFogEnd;
  myCachedProjection10 = locProjection(2, 2);
  myCachedProjection5 = locProjection(1, 1);
  *aFirstOut = locFirst + 1;
  *anEndOut = n + 1;
  *aVariantOut = v;
  return true;
}
