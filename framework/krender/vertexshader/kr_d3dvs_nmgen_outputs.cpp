// The output sections of the normal-map shader: special passes, fog, vertex
// colour, coordinates, world-space vectors, screen/world/fade outputs, the
// fill light, the ambience pass and the per-light tangent-space vectors.
#include "kr_d3dvs_nmgen.h"

#include "kc_assert.h"
#include "kr_vertex.h"

#include <cstdio>
#include <cstring>

namespace
{
  // Counts the extra constants in the order of locExtraLayout and returns the register where the
  // slot constants begin. With aFirst 30, a UV1 transform and the world matrix, the matrix is at
  // 32 and the slots begin at 35. The out value is set even when the matrix is absent, and then
  // equals the returned register.
  int locExtraAfterTransforms(const KR_D3DVSNMConfigData& c, int aFirst, int* aCamToWorldOut)
  {
    int k = aFirst;
    if (c.myUVFlags & KR_NM_UVFLAG_UV0TRANSFORM)
      k += 5;
    if (c.myUV1TransformFlag)
      k += 2;
    *aCamToWorldOut = k;
    if (c.myNeedsCamToWorld)
      k += 3;
    return k;
  }
}

// Variant -1 hands on the colour and the first coordinates. The other path, for -2, delivers
// position and normal in world space and relies on the w of one that Generate wrote, without which
// the translation would be lost.
void KR_D3DVS_NMGen::WriteSpecialVariant(int aVariantIndex, const KR_D3DVS_NM_ShaderVariant& aVariant)
{
  if (aVariantIndex == -1)
  {
    if (myHLSL)
    {
      Append("\t// Special config (vertex.color and texcoord0) \n");
      // myColor is passed in both cases; the format without a placeholder ignores it.
      Append(myHasDiffuse ? "\tvsout.oD0 = %s; \n" : "\tvsout.oD0 = ourZeroTwoOneHalf.z; \n", myColor);
      // Converted coordinates are stored scaled, and c1.y brings them back to their range.
      if (myNumUVs > 0)
        Append(myConverted ? "\tvsout.oT0.xy = vsin.myTexcoord0.xy * ourScaleAndFog1.yy; \n"
                           : "\tvsout.oT0.xy = vsin.myTexcoord0.xy; \n");
    }
    else
    {
      Append(myHasDiffuse ? "mov oD0, v10\n" : "mov oD0, c0.z\n");
      if (myNumUVs > 0)
        Append(myConverted ? "mul oT0.xy, v5.xy, c1.yy\n" : "mov oT0.xy, v5.xy\n");
    }
    return;
  }
  const int M = aVariant.myExtraFirstConstant;
  if (myHLSL)
  {
    Append("\t// Special config (worldspace pos and normal) \n");
    Append("\tvsout.oT0.xyz = mul(transfXYZReg, myCamToWorldMatrix); \n");
    Append("\tvsout.oT1.xyz = mul(transfNormalReg, (float3x3)myCamToWorldMatrix); \n");
    Append("\tvsout.oD0 = ourZeroTwoOneHalf.z; \n");
  }
  else
  {
    Append("m4x3 oT0.xyz, r9, c%d\n", M);
    // The 3x3 product turns the normal without moving it.
    Append("m3x3 oT1.xyz, r8, c%d\n", M);
    Append("mov oD0, c0.z\n");
  }
}

// Fog follows the length of the transformed position, which is the distance from the origin of
// camera space. With c1.zw of (-0.01, 1.5) and c2.xyz of (0.2, 0.8, 2), distance 100 gives 0.5,
// the exponent makes it 0.25, and 0.25 * 0.8 + 0.2 gives 0.4.
void KR_D3DVS_NMGen::WriteFog()
{
  if (myHLSL)
  {
    Append("\t// Fog \n");
    Append("\tvsout.oFog = fog(length(transfXYZReg.xyz), ourScaleAndFog1.zw, ourScaleSmallAndFog2.xyz); \n");
    return;
  }
  Append("dp3 r1.x, r9, r9\nrsq r1.x, r1.x\nrcp r1.x, r1.x\n");
  // lit takes its inputs from x and y and the exponent from w, hence the result spread over all
  // components and the w overwritten afterwards.
  Append("mad r1.xyzw, r1.x, c1.z, c1.w\nmov r1.w, c2.z\nlit r2, r1\nmad oFog, r2.z, c2.y, c2.x\n");
}

// Serves each register routed for the vertex colour, up to the first empty name. One stands in for
// all components when the shader has no colour input.
void KR_D3DVS_NMGen::WriteVertexColor()
{
  const bool locWind = (myConfig.myFlags & KR_VSFLAG_WIND) != 0;
  if (myHLSL)
    Append("\t// Vertex color \n");
  for (int n = 0; n < KR_VS_NUM_OUTPUTS; ++n)
  {
    const char* o = Out(KR_NMOUT_VERTEXCOLOR, n);
    if (!o[0])
      break;
    if (!myHasDiffuse)
      Append(myHLSL ? "\t%s = ourZeroTwoOneHalf.z; \n" : "mov %s, c0.z\n", o);
    else if (locWind)
    {
      // Under wind the rgb part holds the direction of movement, so one is written in its place
      // and only alpha is passed on.
      if (myHLSL)
        Append("\t%s.xyz = ourZeroTwoOneHalf.z; \n\t%s.w = %s.w; \n", o, o, myColor);
      else
        Append("mov %s.xyz, c0.z\nmov %s.w, v10.w\n", o, o);
    }
    else
      Append(myHLSL ? "\t%s = %s; \n" : "mov %s, %s\n", o, myColor);
  }
}

// Fills the coordinate outputs from one or two stored sets. Without a set it returns at once, and
// in HLSL the routed outputs then keep the zero from the start of main.
void KR_D3DVS_NMGen::WriteTextureCoordinates(const KR_D3DVS_NM_ShaderVariant& aVariant)
{
  if (myNumUVs == 0)
    return;
  const KR_D3DVSNMConfigData& c = myConfig;
  // The factor for stored coordinates: the unpacking scale for converted streams, else one, so the
  // lines below need no second form.
  const char* S = myHLSL ? (myConverted ? "ourScaleAndFog1.y" : "ourZeroTwoOneHalf.z") : (myConverted ? "c1.y" : "c0.z");
  int k = aVariant.myExtraFirstConstant;
  const int locUV0Reg = k;
  // UV0 takes five registers, of which only the first two are read here; the UV1 matrix follows
  // all five.
  if (myUV0Transform)
    k += 5;
  const int locUV1Reg = k;
  if (myHLSL)
    Append("\t// Texture coordinates \n");

  // Set 0: the three uses of code 10, the first replaced by the code-28 register.
  const char* locTargets[3];
  char locUV01[16];
  // Copied out of the name ring, since set 1 uses the name again further down.
  snprintf(locUV01, sizeof(locUV01), "%s", Out(KR_NMOUT_UV01, 0));
  locTargets[0] = locUV01[0] ? locUV01 : Out(KR_NMOUT_UV0, 0);
  locTargets[1] = Out(KR_NMOUT_UV0, 1);
  locTargets[2] = Out(KR_NMOUT_UV0, 2);
  bool locAnySet0 = false;
  for (const char* t : locTargets)
    locAnySet0 = locAnySet0 || t[0];
  // The transform is written once and shared by all targets. The third component of one makes z of
  // each matrix register the offset: coordinates (0.5, 0.25) with a register of (2, 0, 0.1) give 2
  // * 0.5 + 0.1 = 1.1.
  if (locAnySet0 && myUV0Transform)
  {
    if (myHLSL)
      Append("\ttemp4f0.xy = vsin.myTexcoord0.xy * %s; \n\ttemp4f0.z = ourZeroTwoOneHalf.z; \n"
             "\ttemp4f1.xy = mul(temp4f0.xyz, (float3x2)myUV0Transform); \n", S);
    else
      Append("mul r0.xy, v5.xy, %s\nmov r0.z, c0.z\nm3x2 r1.xy, r0.xyz, c%d\n", S, locUV0Reg);
  }
  for (const char* t : locTargets)
  {
    if (!t[0])
      continue;
    if (myUV0Transform)
      Append(myHLSL ? "\t%s.xy = temp4f1.xy; \n" : "mov %s.xy, r1.xy\n", t);
    else if (myHLSL)
      Append("\t%s.xy = vsin.myTexcoord0.xy * %s; \n", t, S);
    else
      Append("mul %s.xy, v5.xy, %s\n", t, S);
  }

  // Set 1: the code-28 register's zw, else the code-11 register's xy.
  const bool locZW = locUV01[0] != 0;
  const char* locTarget1 = locZW ? locUV01 : Out(KR_NMOUT_UV1, 0);
  if (!locTarget1[0])
    return;
  // With a single stored set, the second output repeats set 0 instead of reading an input that is
  // not declared.
  const int locSet = myNumUVs >= 2 ? 1 : 0;
  // This reuses the scratch registers of set 0, which is possible because the outputs of set 0 are
  // already written.
  if (c.myUV1TransformFlag)
  {
    if (myHLSL)
      Append("\ttemp4f0.xy = vsin.myTexcoord%d.xy * %s; \n\ttemp4f0.z = ourZeroTwoOneHalf.z; \n"
             "\ttemp4f1.xy = mul(temp4f0.xyz, (float3x2)myUV1Transform); \n", locSet, S);
    else
      Append("mul r0.xy, v%d.xy, %s\nmov r0.z, c0.z\nm3x2 r1.xy, r0.xyz, c%d\n", 5 + locSet, S, locUV1Reg);
    // The result is in the first two components, so for a zw target the assembly reads it as xyxy,
    // which puts x into z and y into w.
    if (myHLSL)
      Append(locZW ? "\t%s.zw = temp4f1.xy; \n" : "\t%s.xy = temp4f1.xy; \n", locTarget1);
    else
      Append(locZW ? "mov %s.zw, r1.xyxy\n" : "mov %s.xy, r1.xy\n", locTarget1);
  }
  else if (myHLSL)
    Append(locZW ? "\t%s.zw = vsin.myTexcoord%d.xy * %s; \n" : "\t%s.xy = vsin.myTexcoord%d.xy * %s; \n", locTarget1,
           locSet, S);
  else
    Append(locZW ? "mul %s.zw, v%d.xyxy, %s\n" : "mul %s.xy, v%d.xy, %s\n", locTarget1, 5 + locSet, S);
}

// Writes the outputs that need the camera-to-world rotation. The caller must have checked
// myNeedsCamToWorld, because without it register M is not reserved for the matrix.
void KR_D3DVS_NMGen::WriteWorldSpace(const KR_D3DVS_NM_ShaderVariant& aVariant)
{
  int M = 0;
  locExtraAfterTransforms(myConfig, aVariant.myExtraFirstConstant, &M);
  // Camera space has the eye at its origin, so the negated position is the vector from the vertex
  // to the eye; the 3x3 product then turns it into world space.
  const char* locCamera = Out(KR_NMOUT_WSCAMERA, 0);
  if (locCamera[0])
  {
    if (myHLSL)
      Append("\t// Worldspace camera vector \n"
             "\t%s.xyz = -mul(transfXYZReg.xyz, (float3x3)myCamToWorldSpace); \n", locCamera);
    else
      Append("m3x3 r0.xyz, r9, c%d\nmov %s.xyz, -r0\n", M, locCamera);
  }
  const char* t0 = Out(KR_NMOUT_TANTOWORLD0, 0);
  const char* t1 = Out(KR_NMOUT_TANTOWORLD1, 0);
  const char* t2 = Out(KR_NMOUT_TANTOWORLD2, 0);
  // The three rows form one matrix, so nothing is written unless all of them are routed.
  if (t0[0] && t1[0] && t2[0])
  {
    const char* locRows[3] = {t0, t1, t2};
    if (myHLSL)
    {
      Append("\t// Tanspace to worldspace 33 \n");
      Append("\ttemp4f0.xyz = mul(transfTanXReg, (float3x3)myCamToWorldSpace); \n");
      Append("\ttemp4f1.xyz = mul(transfTanYReg, (float3x3)myCamToWorldSpace); \n");
      Append("\ttemp4f2.xyz = mul(transfNormalReg, (float3x3)myCamToWorldSpace); \n");
      for (int j = 0; j < 3; ++j)
      {
        // Row j gathers component j of the world-space tangent, bitangent and normal. A dot
        // product of that row with a tangent-space vector therefore gives the vector's world
        // component j.
        const char c = "xyz"[j];
        Append("\t%s.xyz = float3(temp4f0.%c, temp4f1.%c, temp4f2.%c); \n", locRows[j], c, c, c);
      }
    }
    else
      for (int j = 0; j < 3; ++j)
        Append("dp3 %s.x, r6, c%d\ndp3 %s.y, r5, c%d\ndp3 %s.z, r8, c%d\n", locRows[j], M + j, locRows[j], M + j,
               locRows[j], M + j);
  }
  const char* locReflection = Out(KR_NMOUT_WSREFLECTION, 0);
  if (locReflection[0])
  {
    // The reflection is v - 2 (v . n) n, where the assembly doubles the dot product by adding it
    // to itself. Position (1,-1,0) and normal (0,1,0) give (1,1,0). The w component repeats z.
    if (myHLSL)
      Append("\t// Worldspace reflection vector \n"
             "\ttemp4f0.xyz = mul(reflect(transfXYZReg.xyz, transfNormalReg), (float3x3)myCamToWorldSpace); \n"
             "\t%s = temp4f0.xyzz; \n", locReflection);
    else
      Append("dp3 r0.w, r9, r8\nadd r0.w, r0.w, r0.w\nmad r0.xyz, r8, -r0.w, r9\nm3x3 r1.xyz, r0, c%d\n"
             "mov %s.xy, r1.xy\nmov %s.zw, r1.zz\n", M, locReflection, locReflection);
  }
}

// Writes the outputs that are tied to a slot instead of being looked up by code. The register
// count k advances before a slot is skipped or written, which keeps it in step with
// locExtraLayout.
void KR_D3DVS_NMGen::WriteSpecialOutputs(const KR_D3DVS_NM_ShaderVariant& aVariant)
{
  const KR_D3DVSNMConfigData& c = myConfig;
  int locCamToWorld = 0;
  int k = locExtraAfterTransforms(c, aVariant.myExtraFirstConstant, &locCamToWorld);
  for (int i = 0; i <= c.myLastSpecialOutput && i < KR_VS_NUM_OUTPUTS; ++i)
  {
    const int locCode = c.myOutputs[i];
    const int locReg = k;
    if (locCode == KR_NMOUT_WORLDUV)
      k += 4;
    else if (locCode == KR_NMOUT_DISTANCEFADE)
      k += 1;
    // Texture registers begin at slot 2, so slot 5 is oT3.
    if (i < 2)
      continue;
    char o[16];
    snprintf(o, sizeof(o), "%soT%d", myHLSL ? "vsout." : "", i - 2);
    char s[8] = "";
    // A repeated code takes its slot number as suffix, matching the constant names that WriteHead
    // declared.
    for (int j = 0; j < i; ++j)
      if (c.myOutputs[j] == locCode)
        snprintf(s, sizeof(s), "_%d", i);
    if (locCode == KR_NMOUT_SCREENUV)
    {
      // The output's w is twice the projected w, so a projective lookup yields (x + w) / 2w: x =
      // -w maps to 0 and x = w maps to 1.
      if (myHLSL)
        Append("\t// Screenspace UV [0,1] \n\ttemp4f0 = mul(transfXYZReg, ourProjection); \n"
               "\t%s = float4(temp4f0.xy + temp4f0.ww, temp4f0.w, temp4f0.w * ourZeroTwoOneHalf.y); \n", o);
      else
        Append("m4x4 r0, r9, c3\nadd %s.xy, r0.xy, r0.ww\nmov %s.z, r0.w\nadd %s.w, r0.w, r0.w\n", o, o, o);
    }
    else if (locCode == KR_NMOUT_WORLDUV)
    {
      // The map lies in the x and z of the transformed position, and the register behind the
      // matrix scales them by the inverse map size.
      if (myHLSL)
        Append("\t// Worlpos UV [0,1] \n\ttemp4f0.xyz = mul(transfXYZReg, myWorldUV01Matrix%s); \n"
               "\t%s.xy = temp4f0.xz * myWorldUV01InvMapSize%s.xy; \n", s, o, s);
      else
        Append("m4x3 r0.xyz, r9, c%d\nmul %s.xy, r0.xz, c%d.xy\n", locReg, o, locReg + 3);
    }
    else if (locCode == KR_NMOUT_DISTANCEFADE)
    {
      // A linear ramp over the distance, clamped to 0..1 and spread over all components. With a
      // slope of -0.01 and an offset of 2, distance 150 gives 0.5 and distances from 200 on give
      // 0.
      if (myHLSL)
        Append("\t// Distance fade \n\t%s.xyzw = min(max(length(transfXYZReg.xyz) * myDistanceFade%s.x + "
               "myDistanceFade%s.y, ourZeroTwoOneHalf.x), ourZeroTwoOneHalf.z); \n", o, s, s);
      else
        Append("dp3 r0.x, r9, r9\nrsq r0.x, r0.x\nrcp r0.x, r0.x\nmad r0.x, r0.x, c%d.x, c%d.y\n"
               "max r0.x, r0.x, c0.x\nmin %s.xyzw, r0.x, c0.z\n", locReg, locReg, o);
    }
    else if (myHLSL)
      Append("    vsout.oT%d.xyzw = vsout.oT%d.xyzw; \n", i - 2, i - 2);
  }
}

// The fill light's diffuse term, clamped to zero for normals that face away. Register F + 1 holds
// the light's colour only under the flag that Generate tests before this call.
void KR_D3DVS_NMGen::WriteFillLight(const KR_D3DVS_NM_ShaderVariant& aVariant)
{
  const int F = aVariant.myFillLightFirstConstant;
  if (myHLSL)
    Append("\t// Fill light (always to oT1) \n"
           "\tvsout.oT1 = myFillLightColor * max(dot(myFillLightDirAndOverbright.xyz, transfNormalReg), "
           "ourZeroTwoOneHalf.x); \n");
  else
    Append("dp3 r0.x, c%d, r8\nmax r0.x, r0.x, c0.x\nmul oT1, c%d, r0.x\n", F, F + 1);
}

void KR_D3DVS_NMGen::WriteAmbience()
{
  // The vertex colour is used only when myDiffuseRGB is 3 and the shader has a colour input; in
  // the other cases the pass outputs one.
  const bool locColor = myConfig.myDiffuseRGB == 3 && myHasDiffuse;
  if (myHLSL)
  {
    Append("\t// Ambience pass color output \n");
    Append(locColor ? "\tvsout.oD0 = %s; \n" : "\tvsout.oD0 = ourZeroTwoOneHalf.z; \n", myColor);
    Append("\tvsout.oD1 = ourZeroTwoOneHalf.x; \n");
  }
  else
  {
    Append(locColor ? "mov oD0, v10\n" : "mov oD0, c0.z\n");
    Append("mov oD1, c0.x\n");
  }
}

// ---- Lighting --------------------------------------------------------------------------------

void KR_D3DVS_NMGen::WriteLighting(const KR_D3DVS_NM_ShaderVariant& aVariant)
{
  // The light's first register lies behind the one or two of the fill light, as WriteHead declares
  // it.
  const int L = aVariant.myFillLightFirstConstant + ((myConfig.myFlags & KR_VSFLAG_FILLLIGHTINAMBPASS) ? 2 : 1);
  const bool locDirectional = myLightType == KR_NM_LIGHT_DIRECTIONAL;
  // r3 becomes the vector to the light, not normalised. A directional light's constant is the
  // direction itself, while for the others it is a position from which the vertex is subtracted.
  // WriteLightVectors reads r3 again, so the loops below must leave it alone and work in r4.
  if (myHLSL)
  {
    Append("\t// Lighting \n");
    Append(locDirectional ? "\ttemp4f3 = myLightDirOrPosAndInvRadius; \n"
                          : "\ttemp4f3.xyz = myLightDirOrPosAndInvRadius.xyz - transfXYZReg.xyz; \n");
  }
  else if (locDirectional)
    Append("mov r3, c%d\n", L);
  else
    Append("add r3.xyz, c%d, -r9\n", L);

  for (int n = 0; n < KR_VS_NUM_OUTPUTS; ++n)
  {
    const char* o = Out(KR_NMOUT_VERTEXLIGHT, n);
    if (!o[0])
      break;
    // The flag keeps the whole range of the dot product: -0.5 becomes 0.25, where the other form
    // clamps it to 0.
    const bool locHalf = (myConfig.myFlags & KR_VSFLAG_DIFFUSEFULLDOT3RANGE) != 0;
    if (myHLSL)
    {
      Append("\ttemp4f4.x = dot(normalize(temp4f3.xyz), transfNormalReg); \n");
      Append(locHalf ? "\t%s.xyz = temp4f4.x * ourZeroTwoOneHalf.w + ourZeroTwoOneHalf.w; \n"
                     : "\t%s.xyz = max(temp4f4.x, ourZeroTwoOneHalf.x); \n", o);
      Append("\t%s.a = myFillLightDirAndOverbright.a; // Output vertex light calc \n", o);
    }
    else
    {
      Append("dp3 r4.w, r3, r3\nrsq r4.w, r4.w\nmul r4.xyz, r3, r4.w\ndp3 r4.x, r4, r8\n");
      Append(locHalf ? "mad %s.xyz, r4.x, c0.w, c0.w\n" : "max %s.xyz, r4.x, c0.x\n", o);
      Append("mov %s.w, c%d.w\n", o, aVariant.myFillLightFirstConstant);
    }
  }
  for (int n = 0; n < KR_VS_NUM_OUTPUTS; ++n)
  {
    const char* o = Out(KR_NMOUT_FRESNEL, n);
    if (!o[0])
      break;
    // The term is (1 - |cos|) squared, with the cosine taken between normal and view direction. It
    // grows towards the silhouette: a cosine of 0.6 gives 0.4 * 0.4 = 0.16.
    if (myHLSL)
    {
      Append("\ttemp4f1.w = ourZeroTwoOneHalf.z - abs(dot(normalize(-transfXYZReg.xyz), transfNormalReg)); \n");
      Append("\t%s = pow(temp4f1.w, 2.0); // Output fresnel term \n", o);
    }
    else
      Append("dp3 r4.w, r9, r9\nrsq r4.w, r4.w\nmul r4.xyz, -r9, r4.w\ndp3 r4.x, r4, r8\nmax r4.x, r4.x, -r4.x\n"
             "add r4.x, c0.z, -r4.x\nmul %s, r4.x, r4.x\n", o);
  }
  // The vectors come first, because the outputs read r2 with the light direction in xyz and the
  // attenuation in w.
  WriteLightVectors(aVariant, L);
  WriteLightOutputs(aVariant, L);
}

// Tangent-space light vector t (r0), its UV-compensated form (r1 with the UV0
// transform), the pixel attenuation output and the light vector with its
// attenuation (r2).
void KR_D3DVS_NMGen::WriteLightVectors(const KR_D3DVS_NM_ShaderVariant& aVariant, int L)
{
  const bool locDirectional = myLightType == KR_NM_LIGHT_DIRECTIONAL;
  // Dot products with tangent, bitangent and normal bring the light vector into tangent space. Its
  // length is kept, since the attenuation is worked out from it.
  if (myHLSL)
    Append("\ttemp4f0.x = dot(temp4f3.xyz, transfTanXReg); \n\ttemp4f0.y = dot(temp4f3.xyz, transfTanYReg); \n"
           "\ttemp4f0.z = dot(temp4f3.xyz, transfNormalReg); \n");
  else
    Append("dp3 r0.x, r3, r6\ndp3 r0.y, r3, r5\ndp3 r0.z, r3, r8\n");
  // A routed pixel attenuation means the falloff is left to the pixel shader, so the vertex
  // attenuation further down is fixed at one and does not count a second time.
  const bool locPixelAtten = Out(KR_NMOUT_PIXELATTEN, 0)[0] != 0;
  for (int n = 0; n < KR_VS_NUM_OUTPUTS; ++n)
  {
    const char* o = Out(KR_NMOUT_PIXELATTEN, n);
    if (!o[0])
      break;
    // A directional light has no falloff and gets constant coordinates with 0.5 in x and y. For
    // the others the vector is scaled by the inverse radius, xy are biased into 0..1 and z is
    // squared: an x of half the radius gives 0.5 * 0.5 + 0.5 = 0.75.
    if (locDirectional)
      Append(myHLSL ? "\t%s.xyzw = ourZeroTwoOneHalf.wwxx; // pixel atten coords \n" : "mov %s.xyzw, c0.wwxx\n", o);
    else if (myHLSL)
      Append("\ttemp4f4.xyz = temp4f0.xyz * myLightDirOrPosAndInvRadius.w; \n"
             "\t%s.xy = temp4f4.xy * ourZeroTwoOneHalf.w + ourZeroTwoOneHalf.w; \n\t%s.z = temp4f4.z * temp4f4.z; \n"
             "\t%s.w = ourZeroTwoOneHalf.x; \n", o, o, o);
    else
      Append("mul r4.xyz, r0, c%d.w\nmad %s.xy, r4.xy, c0.w, c0.w\nmul %s.z, r4.z, r4.z\n", L, o, o);
  }
  // T names the vector the remaining steps work on. The attenuation coordinates above are taken
  // from the vector before the UV compensation.
  const char* T = myHLSL ? "temp4f0" : "r0";
  if (myUV0Transform)
  {
    // The inverse rotation sits behind the two registers of the UV0 matrix.
    int locRotate = aVariant.myExtraFirstConstant + 2;
    if (myHLSL)
      Append("\ttemp4f1.xyz = mul(temp4f0.xyz, (float3x3)myUV0InvRotate); // compensate for UV rotation \n");
    else
      Append("m3x3 r1.xyz, r0, c%d\n", locRotate);
    T = myHLSL ? "temp4f1" : "r1";
  }
  // A directional light passes its vector on at the length it has, with an attenuation of one.
  if (locDirectional)
  {
    if (myHLSL)
      Append("\ttemp4f2.xyz = %s.xyz; \n\ttemp4f2.w = ourZeroTwoOneHalf.z; \n", T);
    else
      Append("mov r2.xyz, %s\nmov r2.w, c0.z\n", T);
    return;
  }
  // The unit vector goes to r2 while T keeps its length, which the vertex attenuation below still
  // needs.
  if (myHLSL)
    Append("\ttemp4f2.xyz = normalize(%s.xyz); \n", T);
  else
    Append("dp3 r2.w, %s, %s\nrsq r2.w, r2.w\nmul r2.xyz, %s, r2.w\n", T, T, T);
  // The vertex attenuation is 1 - (distance / radius) squared, clamped at zero. Distance 5 in a
  // radius of 10 gives 0.75, and from the radius outward it is 0.
  if (locPixelAtten)
    Append(myHLSL ? "\ttemp4f2.w = ourZeroTwoOneHalf.z; \n" : "mov r2.w, c0.z\n");
  else if (myHLSL)
    Append("\ttemp4f4.xyz = %s.xyz * myLightDirOrPosAndInvRadius.w; // Vertex attenuation \n"
           "\ttemp4f2.w = max(ourZeroTwoOneHalf.z - dot(temp4f4.xyz, temp4f4.xyz), ourZeroTwoOneHalf.x); \n", T);
  else
    Append("mul r4.xyz, %s, c%d.w\ndp3 r4.w, r4, r4\nadd r4.w, c0.z, -r4.w\nmax r2.w, r4.w, c0.x\n", T, L);
}

// The light colour outputs: the light's colour times the attenuation (and
// the vertex colour where the light takes it), alpha by the flags.
void KR_D3DVS_NMGen::WriteLightColorOutputs(int L)
{
  const KR_D3DVSNMConfigData& c = myConfig;
  // Both conditions are needed: the configuration must ask for the vertex colour, and the shader
  // must have it as an input.
  const bool locColor = c.myDiffuseRGB == 3 && myHasDiffuse;
  for (int n = 0; n < KR_VS_NUM_OUTPUTS; ++n)
  {
    const char* o = Out(KR_NMOUT_LIGHTRGB, n);
    if (!o[0])
      break;
    if (myHLSL)
    {
      if (locColor)
        Append("\t%s.xyz = myLightRGB.xyz * %s.xyz * temp4f2.w; // output lightRGB \n", o, myColor);
      else
        Append("\t%s.xyz = myLightRGB.xyz * temp4f2.w; // output lightRGB \n", o);
      // KR_VSFLAG_CUSTOM02 wins and puts the attenuation into alpha. Next comes the vertex alpha,
      // if the vertex colour tints the light, and last the constant one.
      if (c.myFlags & KR_VSFLAG_CUSTOM02)
        Append("\t%s.w = temp4f2.w; \n", o);
      else if (locColor)
        Append("\t%s.w = %s.w; \n", o, myColor);
      else
        Append("\t%s.w = ourZeroTwoOneHalf.z; \n", o);
    }
    else
    {
      if (locColor)
        Append("mul r4.xyz, c%d, r2.w\nmul %s.xyz, r4, v10\n", L + 1, o);
      else
        Append("mul %s.xyz, c%d, r2.w\n", o, L + 1);
      if (c.myFlags & KR_VSFLAG_CUSTOM02)
        Append("mov %s.w, r2.w\n", o);
      else
        Append(locColor ? "mov %s.w, v10.w\n" : "mov %s.w, c0.z\n", o);
    }
  }
}

// The tangent-space light outputs, biased into 0..1 for the half form; the
// overbright factor in w where the flags ask for it.
void KR_D3DVS_NMGen::WriteTangentLightOutputs(const KR_D3DVS_NM_ShaderVariant& aVariant)
{
  const KR_D3DVSNMConfigData& c = myConfig;
  const int F = aVariant.myFillLightFirstConstant;
  // Either flag reserves w for the overbright factor, so the vector is then written through an xyz
  // mask. Without them w carries the attenuation, which the half form biases as well: an
  // attenuation of 0 arrives as 0.5.
  const bool locOverbright = (c.myFlags & (KR_VSFLAG_OVERBRIGHT | KR_VSFLAG_OVERBRIGHTHALF)) != 0;
  const int locLightCodes[2] = {KR_NMOUT_TSLIGHTBXHALF, KR_NMOUT_TSLIGHT};
  for (int locCode : locLightCodes)
    for (int n = 0; n < KR_VS_NUM_OUTPUTS; ++n)
    {
      const char* o = Out(locCode, n);
      // This ends only the search for the current code; the outer loop still goes on to the other
      // form.
      if (!o[0])
        break;
      const bool locHalf = locCode == KR_NMOUT_TSLIGHTBXHALF;
      const char* locMask = locOverbright ? ".xyz" : "";
      if (myHLSL)
        Append(locHalf ? "\t%s%s = temp4f2%s * ourZeroTwoOneHalf.w + ourZeroTwoOneHalf.w; // output tsLightBxHalf \n"
                       : "\t%s%s = temp4f2%s; // output tsLight \n", o, locMask, locMask);
      else
        Append(locHalf ? "mad %s%s, r2, c0.w, c0.w\n" : "mov %s%s, r2\n", o, locMask);
      if (locOverbright)
        Append(myHLSL ? "\t%s.w = myFillLightDirAndOverbright.w; \n" : "mov %s.w, c%d.w\n", o, F);
    }
}

// The tangent-space eye vector and the half vectors made from it, written
// where specular light or an eye output needs them.
void KR_D3DVS_NMGen::WriteEyeOutputs(const KR_D3DVS_NM_ShaderVariant& aVariant)
{
  const KR_D3DVSNMConfigData& c = myConfig;
  const bool locEye = Out(KR_NMOUT_EYEVECTOR, 0)[0] != 0;
  // The half vectors depend on this block too: a routed half vector is written only if specular
  // light is on or an eye output exists.
  if ((c.mySpecularRGB >= 1 && c.mySpecularRGB <= 3) || locEye)
  {
    if (myHLSL)
      Append("\t// Specular \n\ttemp4f4.x = dot(-transfXYZReg.xyz, transfTanXReg); \n"
             "\ttemp4f4.y = dot(-transfXYZReg.xyz, transfTanYReg); \n"
             "\ttemp4f4.z = dot(-transfXYZReg.xyz, transfNormalReg); \n\ttemp4f4.xyz = normalize(temp4f4.xyz); \n");
    else
      Append("dp3 r4.x, -r9, r6\ndp3 r4.y, -r9, r5\ndp3 r4.z, -r9, r8\ndp3 r4.w, r4, r4\nrsq r4.w, r4.w\n"
             "mul r4.xyz, r4, r4.w\n");
    // The eye outputs receive the vector without the compensation for the UV rotation.
    for (int n = 0; n < KR_VS_NUM_OUTPUTS; ++n)
    {
      const char* o = Out(KR_NMOUT_EYEVECTOR, n);
      if (!o[0])
        break;
      Append(myHLSL ? "\t%s.xyz = temp4f4.xyz; \n" : "mov %s.xyz, r4\n", o);
    }
    const char* locEyeReg = myHLSL ? "temp4f4" : "r4";
    // r2 has been compensated for the UV rotation, so the eye vector must be turned the same way
    // before the two are added. r3 can be overwritten here, as the light vector it held is not
    // read any more.
    if (myUV0Transform && Out(KR_NMOUT_HALFVECTOR, 0)[0])
    {
      if (myHLSL)
        Append("\ttemp4f3.xyz = mul(temp4f4.xyz, (float3x3)myUV0InvRotate); \n");
      else
        Append("m3x3 r3.xyz, r4, c%d\n", aVariant.myExtraFirstConstant + 2);
      locEyeReg = myHLSL ? "temp4f3" : "r3";
    }
    // The half vector is the plain sum of eye and light vector and is not brought to unit length.
    for (int n = 0; n < KR_VS_NUM_OUTPUTS; ++n)
    {
      const char* o = Out(KR_NMOUT_HALFVECTOR, n);
      if (!o[0])
        break;
      if (myHLSL)
        Append("\t%s.xyz = %s.xyz + temp4f2.xyz; \n\t%s.w = ourZeroTwoOneHalf.x; \n", o, locEyeReg, o);
      else
        Append("add %s.xyz, %s, r2\nmov %s.w, c0.x\n", o, locEyeReg, o);
    }
  }
}

// The rows of the tangent frame, and the light projection (or its neutral
// value for lights that do not project).
void KR_D3DVS_NMGen::WriteFrameOutputs(const KR_D3DVS_NM_ShaderVariant& aVariant)
{
  const KR_D3DVSNMConfigData& c = myConfig;
  // The codes of the three rows must be consecutive, because r is added to the first. Row r holds
  // component r of the camera-space tangent, bitangent and normal.
  for (int r = 0; r < 3; ++r)
    for (int n = 0; n < KR_VS_NUM_OUTPUTS; ++n)
    {
      const char* o = Out(KR_NMOUT_TANGENTROW0 + r, n);
      if (!o[0])
        break;
      const char x = "xyz"[r];
      if (myHLSL)
        Append("\t%s.xyz = float3(transfTanXReg.%c, transfTanYReg.%c, transfNormalReg.%c); \n", o, x, x, x);
      else
        Append("mov %s.x, r6.%c\nmov %s.y, r5.%c\nmov %s.z, r8.%c\n", o, x, o, x, o, x);
    }

  for (int n = 0; n < KR_VS_NUM_OUTPUTS; ++n)
  {
    const char* o = Out(KR_NMOUT_LIGHTPROJECTION, n);
    if (!o[0])
      break;
    if (myLightType == KR_NM_LIGHT_PROJECTED)
    {
      // The projection follows the light's position and colour: with the fill light at 10 and its
      // colour present, it takes registers 14 to 16. Repeating z in w lets a projective lookup
      // divide by it.
      const int P = aVariant.myFillLightFirstConstant + ((c.myFlags & KR_VSFLAG_FILLLIGHTINAMBPASS) ? 2 : 1) + 2;
      if (myHLSL)
        Append("\t// Light projection \n\ttemp4f0.xyz = mul(transfXYZReg, myLightProjectionMatrix); \n"
               "\t%s = temp4f0.xyzz; \n", o);
      else
        Append("dp4 %s.x, r9, c%d\ndp4 %s.y, r9, c%d\ndp4 %s.zw, r9, c%d\n", o, P, o, P + 1, o, P + 2);
    }
    else
      Append(myHLSL ? "\t%s = ourZeroTwoOneHalf.w; \n" : "mov %s, c0.w\n", o);
  }
}

// Each part may overwrite r3 and r4 but has to leave r2 alone, since the colour, light and
// half-vector outputs all read it. Changing the sequence changes the generated text.
void KR_D3DVS_NMGen::WriteLightOutputs(const KR_D3DVS_NM_ShaderVariant& aVariant, int L)
{
  WriteLightColorOutputs(L);
  WriteTangentLightOutputs(aVariant);
  WriteEyeOutputs(aVariant);
  WriteFrameOutputs(aVariant);
}
