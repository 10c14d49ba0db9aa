// The two writers of the standard shader: the same decisions in the same
// order, assembly in one and HLSL in the other.
#include "kr_d3dvs_normalmeshgen.h"

#include "kc_assert.h"
#include "kr_vertex.h"

#include <cstdio>
#include <cstring>

namespace
{
  // Letter of bone k within the weight and index inputs; four letters allow at most four bones per
  // vertex.
  const char locComponents[] = "xyzw";
}

// ---- Assembly ------------------------------------------------------------------

// The version line and one declaration per input the streams carry.
void KR_D3DVS_NormalMeshGen::WriteInputsAsm()
{
  const KR_D3DVSConfigData& c = myConfig;
  if (myFacts.myVSVersion > 511)
    Append("vs_2_0\n");
  else
    Append("vs_1_1\n");
  for (int i = 0; i < c.myNumStreams && i < KR_VS_MAX_STREAMS; ++i)
  {
    const uint32_t f = c.myVertexFormatList[i];
    if (f & KR_VERTEXFLAG_XYZ)
      Append("dcl_position v0\r\n");
    else if (f & KR_VERTEXFLAG_XYZRHW)
      Append("dcl_position v15\r\n");
    if (KR_Vertex::GetNumWeights(f) > 0)
      Append("dcl_blendweight v1\r\n");
    if (f & KR_VERTEXFLAG_BONEINDICES)
      Append("dcl_blendindices v2\r\n");
    if (f & KR_VERTEXFLAG_NORMAL)
      Append("dcl_normal v3\r\n");
    // The format bit alone isn't enough: the colour is declared just when the variant's decisions
    // keep it, which is also what the reading code tests.
    if ((f & KR_VERTEXFLAG_DIFFUSE) && myHasDiffuse)
      Append("dcl_color0 v10\r\n");
    if (f & KR_VERTEXFLAG_SPECULAR)
      Append("dcl_color1 v11\r\n");
    for (int k = 0; k < KR_Vertex::GetNumUVs(f); ++k)
    {
      // Streams after the first may bring one UV set at most. Sets start at v5 and the diffuse
      // colour sits in v10, so there is room for five.
      KC_ASSERT(k == 0 || i == 0);
      Append("dcl_texcoord%d v%d\r\n", k, k + 5);
    }
  }
}

// The registers the body reads position, colours, normal and alpha from,
// unpacking packed positions and normals first.
void KR_D3DVS_NormalMeshGen::WriteSourcesAsm()
{
  const KR_D3DVSConfigData& c = myConfig;
  myPosSrc = myHasPosition ? "v0" : "v15";
  if (myPackedPosition)
  {
    // w is scaled together with xyz, and m4x3 later multiplies the translation by that w.
    Append("mul r11, v0, %s\r\n", (c.myFlags & KR_VSFLAG_SMALLSCALE) ? "c2.w" : "c1.x");
    myPosSrc = "r11";
  }
  myColorSrc = "v10";
  mySpecSrc = "v11";
  myNormalSrc = "v3";
  if (myPackedNormal && myHasNormal)
  {
    // Computes 2n - 1, which spreads 0..1 to -1..1: 0 becomes -1, 0.5 becomes 0 and 1 stays 1.
    Append("mad r10, v3, c0.y, -c0.z\n");
    myNormalSrc = "r10";
  }
  // Without a diffuse colour, a packed normal's spare fourth component supplies the alpha; failing
  // both, it is the constant 1.
  myAlphaSrc = myHasDiffuse ? "v10.w" : myPackedNormal ? "v3.w" : "c0.z";
}

// Begin and Derive come first, since the parts below write through the buffer and read the
// decisions those two set up. Then follow declarations, sources, transform, fog, stages and
// colours. The transform leaves position and normal in r9 and r8 for everything after it.
bool KR_D3DVS_NormalMeshGen::GenerateAsm(int aConfigValue, const KR_D3DVS_ShaderVariant& aVariant, char* aBuffer)
{
  KC_ASSERT(aConfigValue >= -2 && aConfigValue < KR_MAXLIGHTCONFIGS);
  Begin(aBuffer);
  Derive(aConfigValue);
  const KR_D3DVSConfigData& c = myConfig;

  WriteInputsAsm();
  WriteSourcesAsm();

  if (myHasPosition)
    WriteTransformAsm(aVariant);
  else
    Append("mov oPos, v15\r\n");

  // The special variants end here, without fog, stages or lighting, and put out plain white. For
  // -2 both products use the same matrix: m4x3 adds its translation to the position, while m3x3
  // leaves it out for the normal.
  if (aConfigValue < 0)
  {
    if (aConfigValue == -2)
    {
      Append("m4x3 oT0.xyz, %s, c%d\n", "r9", aVariant.myTextureMatrixFirstConstant);
      Append("m3x3 oT1.xyz, %s, c%d\n", "r8", aVariant.myTextureMatrixFirstConstant);
    }
    Append("mov oD0, c0.zzzz\n");
    return !myOverflow;
  }

  // Fog.
  if (c.myFogFlag)
  {
    // The distance gives a linear term, which lit raises to the exponent c2.z, or turns into 0 if
    // it isn't positive. For a term of 0.5, exponent 2, c2.y = 0.8 and c2.x = 0.2, oFog is 0.25 *
    // 0.8 + 0.2 = 0.4. The exponent goes in after the mad, which overwrites r1.w. Already
    // transformed vertices use their z and the linear term alone.
    if (myHasPosition)
    {
      Append("dp3 r1.x, %s.xyz, %s.xyz\n", "r9", "r9");
      Append("rsq r1.x, r1.x\n");
      Append("rcp r1.x, r1.x\n");
      Append("mad r1.xyzw, r1.x, c1.z, c1.w\nmov r1.w, c2.z\nlit r2, r1\nmad oFog, r2.z, c2.y, c2.x\n");
    }
    else
      Append("mad oFog, v15.z, c1.z, c1.w\r\n");
  }

  if (!WriteStagesAsm(aVariant))
    return false;
  WriteColorsAsm(aConfigValue, aVariant);
  return !myOverflow;
}

// Leaves the blended position in r9.xyz and, if wanted, the normal in r8.xyz. Bone indices are
// added to the constant number as they stand, so they must already count registers, not bones.
void KR_D3DVS_NormalMeshGen::WriteBonesAsm(int aFirstConstant)
{
  const KR_D3DVSConfigData& c = myConfig;
  const int b = aFirstConstant;
  // With a centre stage the bones don't transform the normal, because WriteOffsetsAsm derives r8
  // from the position instead.
  const bool locNormalWanted = myHasNormal && myNeedsNormal && myCenterStage < 0;
  const bool locCustom01 = (c.myFlags & KR_VSFLAG_CUSTOM01) != 0;
  if (myNumXYZWeights > 0)
  {
    for (int k = 0; k < myNumXYZWeights; ++k)
    {
      const char locC[2] = {locComponents[k], 0};
      Append("%s a0.x, %s.%s\n", myMovA, "v2", locC);
      // Normals may follow fewer bones than the position. With three position and two normal
      // weights, bone 0 starts the sum in r3, bone 1 finishes it in r8 and bone 2 adds nothing.
      // This comes before the position product because both use r0 for their intermediate result.
      if (k < myNumNormalWeights && locNormalWanted)
      {
        const bool locLast = k == myNumNormalWeights - 1;
        Append("m3x3 %s.xyz, %s, c[a0.x + %d]\r\n", myNumNormalWeights == 1 ? "r8" : "r0", myNormalSrc, b);
        if (myNumNormalWeights > 1)
        {
          if (k == 0)
            Append("mul r3.xyz, r0.xyz, %s.%s\r\n", "v1", locC);
          else
            Append("mad %s.xyz, r0.xyz, %s.%s, r3.xyz\r\n", locLast ? "r8" : "r3", "v1", locC);
        }
      }
      // The colour lies in the register after the bone's three matrix rows, hence four registers
      // per bone. Partial results stay in r4, since an output register can't be read back; just
      // the last bone writes the output.
      if (myBoneColorOutput[0])
      {
        const bool locLast = k == myNumXYZWeights - 1;
        if (myNumXYZWeights == 1)
          Append("mov %s.xyz, c[a0.x + %d]\n", myBoneColorOutput, b + 3);
        else if (locCustom01)
        {
          // This flag takes the component-wise minimum over the bones instead of the weighted sum,
          // so the weights play no part and w is carried along.
          if (k == 0)
            Append("mov r4.xyzw, c[a0.x + %d]\n", b + 3);
          else
            Append("min %s.xyzw, c[a0.x + %d], r4\n", locLast ? myBoneColorOutput : "r4", b + 3);
        }
        else if (k == 0)
          Append("mul r4.xyz, c[a0.x + %d], %s.%s\n", b + 3, "v1", locC);
        else
          Append("mad %s.xyz, c[a0.x + %d], %s.%s, r4\n", locLast ? myBoneColorOutput : "r4", b + 3, "v1", locC);
      }
      // A single bone writes r9 at once and its weight is ignored. Otherwise r2 gathers the sum:
      // weights 0.75 and 0.25 give r2 = 0.75 * p0, then r9 = 0.25 * p1 + r2. The last weight is
      // read from the vertex, so the stored weights must add up to 1.
      Append("m4x3 %s.xyz, %s, c[a0.x + %d]\r\n", myNumXYZWeights == 1 ? "r9" : "r0", myPosSrc, b);
      if (myNumXYZWeights > 1)
      {
        if (k == 0)
          Append("mul r2.xyz, r0.xyz, %s.%s\r\n", "v1", locC);
        else
          Append("mad %s.xyz, r0.xyz, %s.%s, r2.xyz\r\n", k == myNumXYZWeights - 1 ? "r9" : "r2", "v1", locC);
      }
    }
  }
  else
  {
    // Without weights, the first matrix at b serves the whole object and no address register is
    // needed.
    Append("m4x3 %s.xyz, %s, c%d\n", "r9", myPosSrc, b);
    if (locNormalWanted)
      Append("m3x3 %s.xyz, %s, c%d\n", "r8", myNormalSrc, b);
    if (myBoneColorOutput[0])
      Append("mov %s, c%d\n", myBoneColorOutput, b + 3);
  }
}

// Moves the position in r9 by a register the vertex addresses, so it has to follow the bones. x of
// the UV set chosen in the stage word is the register offset and y the strength.
void KR_D3DVS_NormalMeshGen::WriteOffsetsAsm(int aFirstConstant)
{
  const KR_D3DVSConfigData& c = myConfig;
  const int b = aFirstConstant;
  if (myOffsetStage >= 0)
  {
    const int k = (int)(c.myTextureStageGen[myOffsetStage] >> KR_STAGEGEN_SET_SHIFT);
    Append("%s a0.x, v%d.x\n", myMovA, k + 5);
    Append("mul r1.xyz, c[a0.x + %d], v%d.y\n", b, k + 5);
    if (myGatedOffset)
    {
      // Squares 0.5 three times: 0.25, 0.0625, 0.00390625, which is 1/256. An alpha byte of 0
      // fails the sge and cancels the offset; a byte of 1, about 0.00392, already passes.
      Append("mul r2.w, c0.x, c0.x\n");
      Append("mul r2.w, r2.w, r2.w\n");
      Append("mul r2.w, r2.w, r2.w\n");
      Append("sge r1.w, v10.w, r2.w\n");
      Append("mul r1.xyz, r1.xyz, r1.w\n");
    }
    Append("add %s.xyz, %s.xyz, r1.xyz\n", "r9", "r9");
  }
  if (myCenterStage >= 0)
  {
    const int k = (int)(c.myTextureStageGen[myCenterStage] >> KR_STAGEGEN_SET_SHIFT);
    Append("%s a0.x, v%d.x\n", myMovA, k + 5);
    // The normal is the direction from the addressed centre to the vertex. It is taken after the
    // offset so that the moved position counts, and WriteTransformAsm normalizes it later.
    Append("sub %s.xyz, %s.xyz, c[a0.x + %d]\n", "r8", "r9", b);
  }
}

// Adds a sway to r9 and, if wanted, to r8. The phase comes from the untransformed position, so it
// differs along the mesh but not with the bone pose. The text uses mova and abs, which exist from
// vs_2_0 on.
void KR_D3DVS_NormalMeshGen::WriteWindAsm(const KR_D3DVS_ShaderVariant& aVariant)
{
  const int b = aVariant.myBoneAndAddressRegistryFirstConstant;
  const int w = aVariant.myWindFirstConstant;
  Append("dp3 r1.x, c%d.xyz, c%d.xyz\n", w, w);
  Append("rsq r1.x, r1.x\n");
  Append("rcp r1.x, r1.x\n");
  Append("dp3 r1.y, %s.xyz, c%d.xyz\n", myPosSrc, w + 1);
  Append("add r1.x, r1.x, r1.y\n");
  Append("mul r1.x, r1.x, c%d.w\n", w);
  // frc, then 2f - 1, then abs makes a triangle wave: f = 0 gives 1, 0.25 gives 0.5, 0.5 gives 0
  // and 0.75 gives 0.5 again. The amplitude is multiplied in afterwards.
  Append("frc r1.y, r1.x\n");
  Append("mad r1.z, r1.y, c0.y, -c0.z\n");
  Append("abs r1.y, r1.z\n");
  Append("mul r1.y, r1.y, c%d.w\n", w + 1);
  // The vertex colour is read as the sway direction, spread to -1..1. If its length in r0.w is
  // below 0.5, all of r0 becomes 0 and the vertex stands still; a mid-grey vertex is such a case.
  // Without a colour, the direction is (0,1,0) with length 1.
  if (myHasDiffuse)
  {
    Append("mad r0.xyz, v10.xyz, c0.y, -c0.z\n");
    Append("dp3 r0.w, r0.xyz, r0.xyz\n");
    Append("rsq r0.w, r0.w\n");
    Append("rcp r0.w, r0.w\n");
    Append("sge r2.x, r0.w, c0.x\n");
    Append("mul r0.xyzw, r0.xyzw, r2.x\n");
  }
  else
    Append("mov r0.xyzw, c0.wzwz\n");
  if (myNumXYZWeights > 0)
  {
    // The direction follows the first bone alone, without blending. a0.x is loaded again because
    // the bone loop and the offsets have left other values in it.
    Append("mova a0.x, %s.x\n", "v2");
    Append("m3x3 r2.xyz, r0.xyz, c[a0.x + %d]\n", b);
  }
  else
    Append("m3x3 r2.xyz, r0.xyz, c%d\n", b);
  Append("mul r2.xyz, r2.xyz, r1.y\n");
  Append("add %s.xyz, %s.xyz, r2.xyz\n", "r9", "r9");
  // r0.w scales the bend by the direction's length, so a vertex that stands still keeps its
  // normal.
  if (myNeedsNormal)
  {
    Append("mul r1.y, r1.y, r0.w\n");
    Append("mul r2.xyz, c%d.xyz, r1.y\n", w + 2);
    Append("add %s.xyz, %s.xyz, r2.xyz\n", "r8", "r8");
  }
}

// The order matters: bones set r8 and r9, offsets and wind change them, normalizing follows the
// last change to the normal, and the projection follows the last change to the position.
void KR_D3DVS_NormalMeshGen::WriteTransformAsm(const KR_D3DVS_ShaderVariant& aVariant)
{
  const KR_D3DVSConfigData& c = myConfig;
  WriteBonesAsm(aVariant.myBoneAndAddressRegistryFirstConstant);
  WriteOffsetsAsm(aVariant.myBoneAndAddressRegistryFirstConstant);
  // Wind text is written just for vertices that have a normal, even where no output needs one.
  const bool locWind = (c.myFlags & KR_VSFLAG_WIND) && myHasNormal;
  if (locWind)
    WriteWindAsm(aVariant);

  // An output wants a normal but the vertex has none, so r8 gets zeros instead of being read
  // unwritten.
  if (!myHasNormal && myNeedsNormal && myCenterStage < 0)
    Append("mov %s, c0.wwww\n", "r8");
  // A centre direction has arbitrary length and the wind adds to the normal, so both need
  // normalizing regardless of the flag.
  const bool locNormalize = myCenterStage >= 0 ||
                            (myHasNormal && myNeedsNormal && (c.myFlags & KR_VSFLAG_NORMALIZENORMALS)) ||
                            (locWind && myNeedsNormal);
  if (locNormalize)
  {
    Append("dp3 %s.w, %s, %s\r\n", "r8", "r8", "r8");
    Append("rsq %s.w, %s.w\r\n", "r8", "r8");
    Append("mul %s.xyz, %s.xyz, %s.w\r\n", "r8", "r8", "r8");
  }

  // The matrix products and sums above write xyz alone. w must be 1 for the projection in c3 to c6
  // and for the stages that later take four-component products of r9.
  Append("mov %s.w, c0.z\n", "r9");
  Append("m4x4 oPos, %s, c3\n", "r9");
}

// Adds light k to the sums r3 (diffuse) and r4 (specular). The constants start with the ambience
// at a, followed by L registers per light: with a = 20 and L = 3, light 1 has its direction or
// position in c24, its colour in c25 and its specular in c26. The first d lights are directional.
void KR_D3DVS_NormalMeshGen::WriteLightAsm(int k, int a, int L, bool aSpecular)
{
  const KR_D3DVSConfigData& c = myConfig;
  const int d = myNumDirLights;
  const int locDirPos = a + 1 + k * L;
  // Copies w as well, because the specular part scales the eye direction by r0.w.
  if (k < d)
    Append("mov r0, c%d\n", locDirPos);
  else
  {
    Append("sub r1.xyz, c%d.xyz, %s.xyz\n", locDirPos, "r9");
    Append("dp3 r0.w, r1, r1\n");
    Append("rsq r0.w, r0.w\n");
    Append("mul r0.xyz, r1, r0.w\n");
    // Attenuation is 1 - (distance * inverse range) squared, not below 0: distance 5 with inverse
    // range 0.1 gives 1 - 0.25 = 0.75. r0.w holds the reciprocal length until the direction is
    // normalized and the attenuation after that, so these lines can't change places.
    Append("mul r1.xyz, r1.xyz, c%d.w\n", locDirPos);
    Append("dp3 r1.w, r1.xyz, r1.xyz\n");
    Append("sub r0.w, c0.z, r1.w\n");
    Append("max r0.w, r0.w, c0.w\n");
    Append("mul r0.xyz, r0.xyz, r0.w\n");
  }
  Append("dp3 r5.x, %s.xyz, r0.xyz\n", "r8");
  // Maps the directional term from -1..1 to 0..1, so a surface at right angles to the light still
  // gets 0.5. Point lights keep the plain dot product.
  if (k < d && (c.myFlags & KR_VSFLAG_DIFFUSEFULLDOT3RANGE))
    Append("mad r5.x, r5.x, c0.x, c0.x\n");
  if (aSpecular)
  {
    // The eye direction is scaled by r0.w like a point light's direction. Both then have equal
    // length, so their sum points halfway between them before it is normalized.
    Append("dp3 r1.w, -%s, -%s\n", "r9", "r9");
    Append("rsq r1.w, r1.w\n");
    Append("mul r1.xyz, -%s, r1.w\r\n", "r9");
    Append("mul r1.xyz, r1.xyz, r0.w\r\n");
    Append("add r2.xyz, r1.xyz, r0.xyz\r\n");
    Append("dp3 r2.w, r2, r2\r\n");
    Append("rsq r2.w, r2.w\r\n");
    Append("mul r2.xyz, r2, r2.w\r\n");
    Append("dp3 r5.y, %s.xyz, r2.xyz\r\n", "r8");
  }
  // lit takes the diffuse dot product from r5.x, the specular one from r5.y and the exponent from
  // r5.w. It gives y = max(x, 0) and a z that is 0 whenever x isn't positive, so a face turned
  // away gets no highlight.
  Append("lit r2, r5\n");
  // The first light starts the sums and later ones add to them, so the lights must be written in
  // order from 0.
  if (k == 0)
    Append("mul r3.xyz, r2.y, c%d.xyz\r\n", a + 2 + k * L);
  else
    Append("mad r3.xyz, r2.y, c%d.xyz, r3.xyz\r\n", a + 2 + k * L);
  if (aSpecular)
  {
    if (k == 0)
      Append("mul r4.xyz, r2.z, c%d.xyz\r\n", a + 3 + k * L);
    else
      Append("mad r4.xyz, r2.z, c%d.xyz, r4.xyz\r\n", a + 3 + k * L);
  }
  // Only light 0 feeds the overbright value. It waits in r4.w, which the specular sums leave
  // alone, and ends up in oD1.w.
  if (k == 0 && (c.myFlags & (KR_VSFLAG_OVERBRIGHT | KR_VSFLAG_OVERBRIGHTHALF)))
    Append("mul r4.w, c%d.w, r2.y\n", a + 2);
}

// Returns false in the case without lights, although oD1 is set to zero there. The caller may then
// still overwrite it with the vertex's own specular colour.
bool KR_D3DVS_NormalMeshGen::WriteLitColorsAsm(int a)
{
  const KR_D3DVSConfigData& c = myConfig;
  const int n = myNumLights;
  bool locOD1Written = false;
  if (n > 0)
  {
    const bool locAmbience = !(c.myFlags & KR_VSFLAG_NOAMBIENCEINLIGHTCALC);
    const bool locTimesColor = c.myDiffuseRGB == 3 && myHasDiffuse;
    // The ambience is added before the vertex colour is multiplied in: light 0.4 plus ambience 0.2
    // times colour 0.5 gives 0.3.
    if (locTimesColor && !locAmbience)
      Append("mul oD0.xyz, r3.xyz, v10.xyz\n");
    else if (locTimesColor)
    {
      Append("add r0.xyz, r3.xyz, c%d.xyz\n", a);
      Append("mul oD0.xyz, r0.xyz, v10.xyz\n");
    }
    else if (!locAmbience)
      Append("mov oD0.xyz, r3.xyz\n");
    else
      Append("add oD0.xyz, r3.xyz, c%d.xyz\n", a);
    // With no light specular to show, the vertex's own specular colour passes through and just w
    // comes from the lighting.
    if (myHasSpecular && c.mySpecularRGB == 0)
    {
      Append("mov oD1.xyz, v11\n");
      Append("mov oD1.w, r4.w\n");
    }
    else if (c.mySpecularRGB == 3 && myHasDiffuse)
      Append("mul oD1, r4.xyzw, v10.xyzw\n");
    else
      Append("mov oD1, r4.xyzw\n");
    locOD1Written = true;
  }
  else
  {
    Append("mov oD1, c0.wwww\n");
    if (myHasDiffuse && c.myDiffuseRGB == 3)
      Append("mul oD0.xyz, c%d.xyz, v10\n", a);
    else
      Append("mov oD0.xyz, c%d.xyz\n", a);
  }
  return locOD1Written;
}

// Vertices that have neither normal nor centre, and configurations without diffuse light, pass
// their colour through. The others sum up their lights. The second colour comes last, because it
// depends on whether the lighting has already filled it.
void KR_D3DVS_NormalMeshGen::WriteColorsAsm(int aConfigValue, const KR_D3DVS_ShaderVariant& aVariant)
{
  const KR_D3DVSConfigData& c = myConfig;
  bool locOD1Written = false;
  if ((!myHasNormal && myCenterStage < 0) || c.myDiffuseRGB == 0)
  {
    // The unlit path ignores lights, so it may be asked for the lightless variant alone.
    KC_ASSERT(aConfigValue <= 0);
    if (myHasDiffuse)
    {
      // Under wind the colour's rgb is a sway direction, not a colour, so white goes out and just
      // the alpha is kept.
      if (c.myFlags & KR_VSFLAG_WIND)
      {
        Append("mov oD0.rgb, c0.zzz\n");
        Append("mov oD0.a, v10.a\n");
      }
      else
        Append("mov oD0, v10\n");
    }
    else
      Append("mov oD0, c0.zzzz\r\n");
  }
  else
  {
    const int n = myNumLights;
    const int a = aVariant.myLightFirstConstant;
    const bool locSpecular = c.mySpecularRGB >= 1 && c.mySpecularRGB <= 3;
    // Register spacing depends on mySpecularRGB being non-zero, while the specular term needs 1 to
    // 3. The HLSL declarations use the same non-zero test, and the two have to agree.
    const int L = c.mySpecularRGB != 0 ? 3 : 2;
    // One exponent, from the first light's specular register, serves all lights. Without specular
    // the whole of r5 is cleared, since lit also reads y and w.
    if (locSpecular)
      Append("mov r5.w, c%d.w\n", a + 3);
    else
      Append("mov r5.xyzw, c0.w\n");
    // Gives r4 defined values for variants in which no light writes its xyz or w.
    Append("mov r4, c0.wwww\n");
    for (int k = 0; k < n; ++k)
      WriteLightAsm(k, a, L, locSpecular);
    locOD1Written = WriteLitColorsAsm(a);
    Append("mov oD0.w, %s\n", myAlphaSrc);
  }
  if (myHasSpecular && !locOD1Written)
  {
    KC_ASSERT(c.mySpecularRGB == 0);
    Append("mov oD1, v11\r\n");
  }
}

// ---- HLSL ------------------------------------------------------------------------

bool KR_D3DVS_NormalMeshGen::GenerateHLSL(int aConfigValue, const KR_D3DVS_ShaderVariant& aVariant, char* aBuffer)
{
  KC_ASSERT(aConfigValue >= -2 && aConfigValue < KR_MAXLIGHTCONFIGS);
  Begin(aBuffer);
  Derive(aConfigValue);
  const KR_D3DVSConfigData& c = myConfig;
  const char* locKeyword = myFacts.myD3DMajorVersion == 10 ? "packoffset" : "register";

  WriteConstantBlockHLSL(aConfigValue, aVariant, locKeyword);
  WriteInputStructHLSL();
  WriteMainStartHLSL();
  WriteSourcesHLSL();

  bool locOk = true;
  if (myHasPosition)
    locOk = WriteTransformHLSL(aVariant);
  else if (myD3D10)
    Append("\tvsout.oPos = float4((vsin.myPos.xy + float2(0.5, 0.5)) * ourD3D10ClipProjection.xy - float2(0.5, -0.5), "
           "vsin.myPos.z, 0.5f); \n");
  else
    Append("\tvsout.oPos = vsin.myPos; \n");

  if (aConfigValue < 0)
  {
    if (aConfigValue == -2)
    {
      Append("\t// Special config (worldspace pos and normal) \n");
      Append("\tvsout.oT0.xyz = mul(%s.xyzw, myCamToWorldMatrix); \n", "transfXYZ");
      // A three-component vector uses just the upper three rows, so the normal is rotated but not
      // moved.
      Append("\tvsout.oT1.xyz = mul(%s.xyz,  myCamToWorldMatrix); \n", "transfNormal");
    }
    Append("\tvsout.oD0 = float4(1,1,1,1); \n");
  }
  else
  {
    if (c.myFogFlag)
    {
      Append("\t// Fog \n");
      if (myHasPosition)
      {
        Append("\tr0.x = length(%s.xyz); \n", "transfXYZ");
        Append("\tvsout.oFog = fog(r0.x, ourScaleAndFog1.zw, ourScaleSmallAndFog2.xyz); \n");
      }
      else
        Append("\tvsout.oFog = 1; \n");
    }
    // The call stands left of && so that the stages are written even if an earlier part has
    // failed.
    locOk = WriteStagesHLSL(aVariant) && locOk;
    WriteColorsHLSL(aConfigValue, aVariant);
  }
  Append("\treturn vsout; \n}\t// end of main() \n");
  // Stops before the structure is built, because a cut-off text would not show every output.
  if (myOverflow)
    return false;
  BuildOutputStruct(myBuffer, TEXT_BUFFER_SIZE, "VSOUT", "vsout");
  return locOk;
}

// The constants at their registers: in the buffer cb0 for Direct3D 10.
void KR_D3DVS_NormalMeshGen::WriteConstantBlockHLSL(int aConfigValue, const KR_D3DVS_ShaderVariant& aVariant,
                                                    const char* aKeyword)
{
  const KR_D3DVSConfigData& c = myConfig;
  Append(myD3D10 ? "cbuffer cb0\n{ \n" : "// cb0 \n");
  Append("\tfloat4 ourD3D10ClipProjection : %s(c0); \n", aKeyword);
  Append("\tfloat4 ourScaleAndFog1 : %s(c1); \n", aKeyword);
  Append("\tfloat4 ourScaleSmallAndFog2 : %s(c2); \n", aKeyword);
  Append("\tfloat4x4 ourProjection : %s(c3); \n", aKeyword);
  if (c.myFlags & KR_VSFLAG_WIND)
  {
    Append("\tfloat4 myWindConst1 : %s(c%d); \n", aKeyword, aVariant.myWindFirstConstant);
    Append("\tfloat4 myWindConst2 : %s(c%d); \n", aKeyword, aVariant.myWindFirstConstant + 1);
    Append("\tfloat4 myWindConst3 : %s(c%d); \n", aKeyword, aVariant.myWindFirstConstant + 2);
  }
  Append("\tfloat4 myAmbience : %s(c%d); \n", aKeyword, aVariant.myLightFirstConstant);
  if (aConfigValue > 0 && c.myDiffuseRGB != 0)
  {
    // Counting up gives the same places as the assembly's a + 1 + k * L. With the ambience in c20
    // and specular on, light 0 takes c21 to c23 and light 1 starts at c24.
    int locReg = aVariant.myLightFirstConstant + 1;
    for (int k = 0; k < myNumLights; ++k)
    {
      Append("\tfloat4 myLight%dDirPosAndInvRange : %s(c%d); \n", k, aKeyword, locReg++);
      Append("\tfloat4 myLight%dRGBAndOverbright : %s(c%d); \n", k, aKeyword, locReg++);
      if (c.mySpecularRGB != 0)
        Append("\tfloat4 myLight%dSpecularRGBAndPower : %s(c%d); \n", k, aKeyword, locReg++);
    }
  }
  // The special variant reuses the first texture constant for its matrix. That works because the
  // stage declarations below are left out for negative values.
  if (aConfigValue == -2)
    Append("\tfloat4x3 myCamToWorldMatrix : %s(c%d); \n", aKeyword, aVariant.myTextureMatrixFirstConstant);
  if (aConfigValue >= 0)
    WriteStageDeclarations(aKeyword, aVariant);
  const int R = GetRegistersPerBone(c);
  // Integer division cuts the array to whole bones. With 256 constants and the bones from c40 on,
  // 213 registers remain after keeping three back: 213 entries at three per bone, but 53 * 4 = 212
  // at four.
  const int locBoneEntries = (myFacts.myMaxVSConstants - aVariant.myBoneAndAddressRegistryFirstConstant - 3) / R * R;
  Append("\tfloat4 myBonesAndAddressing[%d] : %s(c%d); \n", locBoneEntries, aKeyword,
         aVariant.myBoneAndAddressRegistryFirstConstant);
  if (myD3D10)
    Append("}; \n");
}

// The vertex input structure over every stream's format.
void KR_D3DVS_NormalMeshGen::WriteInputStructHLSL()
{
  const KR_D3DVSConfigData& c = myConfig;
  Append("struct VSINPUT \n{ \n");
  for (int i = 0; i < c.myNumStreams && i < KR_VS_MAX_STREAMS; ++i)
  {
    const uint32_t f = c.myVertexFormatList[i];
    if (f & (KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_XYZRHW))
      Append("\tfloat4 myPos : POSITION; \n");
    if (KR_Vertex::GetNumWeights(f) > 0)
      Append("\tfloat4 myWeights : BLENDWEIGHT; \n");
    if (f & KR_VERTEXFLAG_BONEINDICES)
      Append("\tfloat4 myBoneIndices : BLENDINDICES; \n");
    // A packed normal is declared with four components because its w may serve as the alpha.
    if (f & KR_VERTEXFLAG_NORMAL)
      Append(myPackedNormal ? "\tfloat4 myNormal : NORMAL; \n" : "\tfloat3 myNormal : NORMAL; \n");
    if ((f & KR_VERTEXFLAG_DIFFUSE) && myHasDiffuse)
      Append("\tfloat4 myDiffuse : COLOR0; \n");
    if (f & KR_VERTEXFLAG_SPECULAR)
      Append("\tfloat4 mySpecular : COLOR1; \n");
    for (int k = 0; k < KR_Vertex::GetNumUVs(f); ++k)
    {
      KC_ASSERT(k == 0 || i == 0);
      Append("\tfloat%d myTexcoord%d : TEXCOORD%d; \n", KR_Vertex::GetNumUVDimensions(f), k, k);
    }
  }
  Append("}; \n");
}

// The fog helper when fog is on, then main's opening and its temporaries.
void KR_D3DVS_NormalMeshGen::WriteMainStartHLSL()
{
  const KR_D3DVSConfigData& c = myConfig;
  if (c.myFogFlag)
    Append("float fog(float dist, float2 fogC1, float3 thresInvThresExp) \n{ \n\tfloat temp = dist * fogC1.x + fogC1.y; "
           "\n\ttemp = lit(temp, temp, thresInvThresExp.z).z; \n\treturn temp * thresInvThresExp.y + "
           "thresInvThresExp.x; \n} \n");
  Append("// Code start \n");
  Append("VSOUT main(VSINPUT vsin) \n");
  Append("{ \n");
  // Starts all outputs at zero, so a stage that writes some components, or none, still leaves
  // defined values.
  Append("\tVSOUT vsout = (VSOUT) 0; \n");
  Append("\tfloat4 r0, r1, r2, r3, r4;\t\t// temp float4s \n");
  Append("\tfloat4 %s; \n", "transfXYZ");
  Append("\tfloat4 %s; \n", "transfNormal");
}

// The names the body reads its position, colours, normal and alpha from,
// unpacked or swizzled first where the vertex needs it.
void KR_D3DVS_NormalMeshGen::WriteSourcesHLSL()
{
  const KR_D3DVSConfigData& c = myConfig;
  myPosSrc = "vsin.myPos";
  if (myPackedPosition)
  {
    Append("\tfloat4 pos = vsin.myPos * %s; \n",
           (c.myFlags & KR_VSFLAG_SMALLSCALE) ? "ourScaleSmallAndFog2.w" : "ourScaleAndFog1.x");
    myPosSrc = "pos";
  }
  myColorSrc = "vsin.myDiffuse";
  // Direct3D 10 delivers these colours with red and blue exchanged, so they are swapped once here.
  // w keeps its place, which is why the alpha below can read the input directly.
  if (myD3D10 && myHasDiffuse)
  {
    Append("\tfloat4 colorReg = vsin.myDiffuse.zyxw; \n");
    myColorSrc = "colorReg";
  }
  mySpecSrc = "vsin.mySpecular";
  if (myD3D10 && myHasSpecular)
  {
    Append("\tfloat4 specularReg = vsin.mySpecular.zyxw; \n");
    mySpecSrc = "specularReg";
  }
  myNormalSrc = "vsin.myNormal";
  if (myPackedNormal && myHasNormal)
  {
    Append(myD3D10 ? "\tfloat3 normal = vsin.myNormal.zyx * 2 - 1; \n" : "\tfloat3 normal = vsin.myNormal.xyz * 2 - 1; \n");
    myNormalSrc = "normal";
  }
  myAlphaSrc = myHasDiffuse ? "vsin.myDiffuse.w" : myPackedNormal ? "vsin.myNormal.w" : "1";
}

// Same steps and temporaries as WriteBonesAsm, with the matrix rows written as dot products. The
// result is false if a matrix form is refused; the rest of the text is written all the same.
bool KR_D3DVS_NormalMeshGen::WriteBonesHLSL()
{
  const KR_D3DVSConfigData& c = myConfig;
  const bool locNormalWanted = myHasNormal && myNeedsNormal && myCenterStage < 0;
  const bool locCustom01 = (c.myFlags & KR_VSFLAG_CUSTOM01) != 0;
  bool locOk = true;

  if (myNumXYZWeights > 0)
  {
    Append("\t// Transform skinned(numBoneWeights: %d, numNormalWeights: %d) \n", myNumXYZWeights, myNumNormalWeights);
    // WriteWindHLSL assigns this variable again for skinned vertices, so the bones must be written
    // before the wind.
    Append("\tfloat boneIndex; \n");
    for (int k = 0; k < myNumXYZWeights; ++k)
    {
      const char locC[2] = {locComponents[k], 0};
      char locWeight[32];
      snprintf(locWeight, sizeof(locWeight), "%s.%s", "vsin.myWeights", locC);
      Append("\tboneIndex = %s.%s; \n", "vsin.myBoneIndices", locC);
      if (k < myNumNormalWeights && locNormalWanted)
      {
        locOk = WriteMatrixLines("m3x3", "\t", myNumNormalWeights == 1 ? "transfNormal" : "r0", myNormalSrc,
                                 "myBonesAndAddressing", "boneIndex") && locOk;
        if (myNumNormalWeights > 1)
        {
          if (k == 0)
            Append("\tr3.xyz = r0.xyz * %s; \n", locWeight);
          else
            Append("\t%s.xyz = r0.xyz * %s + r3.xyz; \n", k == myNumNormalWeights - 1 ? "transfNormal" : "r3",
                   locWeight);
        }
      }
      if (myBoneColorOutput[0])
      {
        const bool locLast = k == myNumXYZWeights - 1;
        // Entry 3 after the index is the register behind the three matrix rows, as in the
        // assembly.
        if (myNumXYZWeights == 1)
          Append("\t%s.xyz = myBonesAndAddressing[boneIndex+3]; \n", myBoneColorOutput);
        else if (locCustom01)
        {
          if (k == 0)
            Append("\tr4.xyzw = myBonesAndAddressing[boneIndex+3]; \n");
          else
            Append("\t%s.xyzw = min(myBonesAndAddressing[boneIndex+3], r4); \n", locLast ? myBoneColorOutput : "r4");
        }
        else if (k == 0)
          Append("\tr4.xyzw = myBonesAndAddressing[boneIndex+3] * %s; \n", locWeight);
        else
          Append("\t%s.xyzw = myBonesAndAddressing[boneIndex+3] * %s + r4; \n", locLast ? myBoneColorOutput : "r4",
                 locWeight);
      }
      locOk = WriteMatrixLines("m4x3", "\t", myNumXYZWeights == 1 ? "transfXYZ" : "r0", myPosSrc,
                               "myBonesAndAddressing", "boneIndex") && locOk;
      if (myNumXYZWeights > 1)
      {
        if (k == 0)
          Append("\tr2.xyz = r0.xyz * %s; \n", locWeight);
        else
          Append("\t%s.xyz = r0.xyz * %s + r2.xyz; \n", k == myNumXYZWeights - 1 ? "transfXYZ" : "r2", locWeight);
      }
    }
  }
  else
  {
    Append("\t// Transform normal\n");
    // Index 0 addresses the start of the array, the first matrix at the bone constant.
    locOk = WriteMatrixLines("m4x3", "\t", "transfXYZ", myPosSrc, "myBonesAndAddressing", "0") && locOk;
    if (locNormalWanted)
      locOk = WriteMatrixLines("m3x3", "\t", "transfNormal", myNormalSrc, "myBonesAndAddressing", "0") && locOk;
    if (myBoneColorOutput[0])
      Append("\t%s = myBonesAndAddressing[3]; \n", myBoneColorOutput);
  }
  return locOk;
}

void KR_D3DVS_NormalMeshGen::WriteOffsetsHLSL()
{
  const KR_D3DVSConfigData& c = myConfig;
  if (myOffsetStage >= 0)
  {
    const int k = (int)(c.myTextureStageGen[myOffsetStage] >> KR_STAGEGEN_SET_SHIFT);
    Append("\tr0.w = vsin.myTexcoord%d.x; \n", k);
    Append("\tr1.xyz = myBonesAndAddressing[r0.w] * vsin.myTexcoord%d.y; \n", k);
    if (myGatedOffset)
    {
      // step gives 1 from 1/255 on, so alpha byte 0 cancels the offset and byte 1 keeps it, the
      // same outcome as the assembly's 1/256 limit.
      Append("\tr1.w = step((1.0/255.0), %s.a);\n", myColorSrc);
      Append("\tr1.xyz *= r1.w; \n");
    }
    Append("\t%s.xyz = %s.xyz + r1.xyz; \n", "transfXYZ", "transfXYZ");
  }
  if (myCenterStage >= 0)
  {
    const int k = (int)(c.myTextureStageGen[myCenterStage] >> KR_STAGEGEN_SET_SHIFT);
    // Depends on the offset above having been applied to transfXYZ already.
    Append("\t%s.xyz = %s.xyz - myBonesAndAddressing[vsin.myTexcoord%d.x]; \n", "transfNormal", "transfXYZ", k);
  }
}

// The same triangle wave and direction rule as in WriteWindAsm. The constants w to w + 2 there are
// myWindConst1 to 3 here.
bool KR_D3DVS_NormalMeshGen::WriteWindHLSL()
{
  bool locOk = true;
  Append("\tr1.x = length(myWindConst1.xyz); \n");
  Append("\tr1.x += dot(%s.xyz, myWindConst2.xyz); \n", myPosSrc);
  Append("\tr1.x = r1.x * myWindConst1.w; \n");
  Append("\tr1.y = frac(r1.x); \n");
  Append("\tr1.z = r1.y * 2.0 - 1.0; \n");
  Append("\tr1.y = abs(r1.z); \n");
  Append("\tr1.y = r1.y * myWindConst2.w; \n");
  if (myHasDiffuse)
  {
    Append("\tr0.xyz = %s.xyz * 2.0 - 1.0; \n", myColorSrc);
    Append("\tr0.w = length(r0.xyz); \n");
    // step multiplies w too, so the length is cleared with the direction and the normal below gets
    // no bend either.
    Append("\tr0.xyzw *= step(0.5, r0.w); \n");
  }
  else
    Append("\tr0.xyzw = float4(0,1,0,1); \n");
  if (myNumXYZWeights > 0)
  {
    Append("\tboneIndex = %s.x; \n", "vsin.myBoneIndices");
    locOk = WriteMatrixLines("m3x3", "\t", "r2", "r0", "myBonesAndAddressing", "boneIndex") && locOk;
  }
  else
    locOk = WriteMatrixLines("m3x3", "\t", "r2", "r0", "myBonesAndAddressing", "0") && locOk;
  Append("\tr2.xyz = r2.xyz * r1.y; \n");
  Append("\t%s.xyz = %s.xyz + r2.xyz; \n", "transfXYZ", "transfXYZ");
  if (myNeedsNormal)
  {
    Append("\tr2.xyz = myWindConst3.xyz * r1.y * r0.w; \n");
    Append("\t%s.xyz = %s.xyz + r2.xyz; \n", "transfNormal", "transfNormal");
  }
  return locOk;
}

// Follows the order of WriteTransformAsm. Each writer is called before its result is combined with
// locOk, so a failure doesn't leave later text out.
bool KR_D3DVS_NormalMeshGen::WriteTransformHLSL(const KR_D3DVS_ShaderVariant& aVariant)
{
  const KR_D3DVSConfigData& c = myConfig;
  bool locOk = WriteBonesHLSL();
  WriteOffsetsHLSL();
  const bool locWind = (c.myFlags & KR_VSFLAG_WIND) && myHasNormal;
  if (locWind)
    locOk = WriteWindHLSL() && locOk;

  if (!myHasNormal && myNeedsNormal && myCenterStage < 0)
    Append("\t%s = float4(0,0,0,0); \n", "transfNormal");
  const bool locNormalize = myCenterStage >= 0 ||
                            (myHasNormal && myNeedsNormal && (c.myFlags & KR_VSFLAG_NORMALIZENORMALS)) ||
                            (locWind && myNeedsNormal);
  if (locNormalize)
    Append("\t%s.xyz = normalize(%s.xyz); \n", "transfNormal", "transfNormal");

  // Set last, because the lines above fill xyz alone while the projection and several stages use
  // all four components.
  Append("\t%s.w = 1; \n", "transfXYZ");
  Append("\tvsout.oPos = mul(%s, ourProjection); \n", "transfXYZ");
  return locOk;
}

// Reads its light by name, so k must stay below the number of lights WriteConstantBlockHLSL
// declares. r5.w and the start values of r4 come from WriteColorsHLSL.
void KR_D3DVS_NormalMeshGen::WriteLightHLSL(int k, bool aSpecular)
{
  const KR_D3DVSConfigData& c = myConfig;
  const int d = myNumDirLights;
  if (k < d)
    Append("\tr0 = myLight%dDirPosAndInvRange; \n", k);
  else
  {
    Append("\tr1.xyz = myLight%dDirPosAndInvRange.xyz - %s.xyz; \n", k, "transfXYZ");
    Append("\tr0.xyz = normalize(r1.xyz); \n");
    Append("\tr1.xyz = r1.xyz * myLight%dDirPosAndInvRange.w; \n", k);
    Append("\tr1.w = dot(r1.xyz, r1.xyz); \n");
    // r0.w becomes the attenuation here; for directional lights it is the w copied from the
    // constant. The specular part scales the eye direction by whichever it is.
    Append("\tr0.w = 1 - r1.w; \n");
    Append("\tr0.w = max(r0.w, 0); \n");
    Append("\tr0.xyz = r0.xyz * r0.w; \n");
  }
  Append("\tr5.x = dot(%s.xyz, r0.xyz); \n", "transfNormal");
  if (k < d && (c.myFlags & KR_VSFLAG_DIFFUSEFULLDOT3RANGE))
    Append("\tr5.x = r5.x * 0.5 + 0.5; \n");
  if (aSpecular)
  {
    Append("\tr1.xyz = normalize(-%s.xyz); \n", "transfXYZ");
    Append("\tr1.xyz = r1.xyz * r0.w; \n");
    Append("\tr2.xyz = r1.xyz + r0.xyz; \n");
    Append("\tr2.xyz = normalize(r2.xyz); \n");
    Append("\tr5.y = dot(%s.xyz, r2.xyz); \n", "transfNormal");
  }
  Append("\tr2 = lit(r5.x, r5.y, r5.w); \n");
  if (k == 0)
    Append("\tr3.xyz = r2.y * myLight%dRGBAndOverbright.xyz; \n", k);
  else
    Append("\tr3.xyz = r2.y * myLight%dRGBAndOverbright.xyz + r3.xyz; \n", k);
  if (aSpecular)
  {
    if (k == 0)
      Append("\tr4.xyz = r2.z * myLight%dSpecularRGBAndPower.xyz; \n", k);
    else
      Append("\tr4.xyz = r2.z * myLight%dSpecularRGBAndPower.xyz + r4.xyz; \n", k);
  }
  if (k == 0 && (c.myFlags & (KR_VSFLAG_OVERBRIGHT | KR_VSFLAG_OVERBRIGHTHALF)))
    Append("\tr4.w = myLight%dRGBAndOverbright.w * r2.y; \n", 0);
}

// Makes the same choices as WriteLitColorsAsm, including the false result without lights. The
// colours come through myColorSrc and mySpecSrc, so the Direct3D 10 swap is already in them.
bool KR_D3DVS_NormalMeshGen::WriteLitColorsHLSL()
{
  const KR_D3DVSConfigData& c = myConfig;
  const int n = myNumLights;
  bool locOD1Written = false;
  if (n > 0)
  {
    const bool locAmbience = !(c.myFlags & KR_VSFLAG_NOAMBIENCEINLIGHTCALC);
    const bool locTimesColor = c.myDiffuseRGB == 3 && myHasDiffuse;
    if (locTimesColor && !locAmbience)
      Append("\tvsout.oD0.xyz = r3.xyz * %s.xyz; \n", myColorSrc);
    else if (locTimesColor)
    {
      Append("\tr0.xyz = r3.xyz + myAmbience.xyz; \n");
      Append("\tvsout.oD0.xyz = r0.xyz * %s.xyz; \n", myColorSrc);
    }
    else if (!locAmbience)
      Append("\tvsout.oD0.xyz = r3.xyz; \n");
    else
      Append("\tvsout.oD0.xyz = r3.xyz + myAmbience.xyz; \n");
    if (myHasSpecular && c.mySpecularRGB == 0)
    {
      Append("\tvsout.oD1.xyz = %s; \n", mySpecSrc);
      Append("\tvsout.oD1.w = r4.w; \n");
    }
    else if (c.mySpecularRGB == 3 && myHasDiffuse)
      Append("\tvsout.oD1 = r4.xyzw * %s.xyzw; \n", myColorSrc);
    else
      Append("\tvsout.oD1 = r4.xyzw; \n");
    locOD1Written = true;
  }
  else
  {
    Append("\tvsout.oD1 = float4(0,0,0,0); \n");
    if (myHasDiffuse && c.myDiffuseRGB == 3)
      Append("\tvsout.oD0.xyz = myAmbience.xyz * %s; \n", myColorSrc);
    else
      Append("\tvsout.oD0.xyz = myAmbience.xyz; \n");
  }
  return locOD1Written;
}

void KR_D3DVS_NormalMeshGen::WriteColorsHLSL(int aConfigValue, const KR_D3DVS_ShaderVariant& aVariant)
{
  (void)aVariant;
  const KR_D3DVSConfigData& c = myConfig;
  bool locOD1Written = false;
  // The same test as in WriteColorsAsm; the two must agree, or a configuration would be lit in one
  // language and unlit in the other.
  if ((!myHasNormal && myCenterStage < 0) || c.myDiffuseRGB == 0)
  {
    KC_ASSERT(aConfigValue <= 0);
    if (myHasDiffuse)
    {
      if (c.myFlags & KR_VSFLAG_WIND)
      {
        Append("\tvsout.oD0.rgb = float3(1,1,1); \n");
        Append("\tvsout.oD0.a = %s.a; \n", myColorSrc);
      }
      else
        Append("\tvsout.oD0 = %s; \n", myColorSrc);
    }
    else
      Append("\tvsout.oD0 = float4(1,1,1,1); \n");
  }
  else
  {
    const int n = myNumLights;
    const bool locSpecular = c.mySpecularRGB >= 1 && c.mySpecularRGB <= 3;
    Append("\tfloat4 r5; \n");
    // The light's name is declared only if there are lights, so the exponent is read just then.
    // The assembly can load its register by number in either case.
    if (n > 0 && locSpecular)
      Append("\tr5.w = myLight0SpecularRGBAndPower.w; \n");
    else
      Append("\tr5.xyzw = 0; \n");
    Append("\tr4 = float4(0,0,0,0); \n");
    for (int k = 0; k < n; ++k)
      WriteLightHLSL(k, locSpecular);
    locOD1Written = WriteLitColorsHLSL();
    // The lit colour above writes xyz alone, so alpha gets its own line and is untouched by the
    // light.
    Append("\tvsout.oD0.w = %s; \n", myAlphaSrc);
  }
  // Reached with a vertex specular colour when the unlit path ran or there were no lights. In the
  // second case this replaces the zeros written before.
  if (myHasSpecular && !locOD1Written)
  {
    KC_ASSERT(c.mySpecularRGB == 0);
    Append("\tvsout.oD1 = %s; \n", mySpecSrc);
  }
}
