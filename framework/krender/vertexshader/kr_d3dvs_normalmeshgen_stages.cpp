// Texture-coordinate generation of the standard shader: what each stage's
// generation word writes into its output register oT<s>, and the HLSL
// declarations of the stage's constant registers.
#include "kr_d3dvs_normalmeshgen.h"

#include "kc_assert.h"
#include "kr_vertex.h"

#include <cstdio>

namespace
{
  // Write mask of a UV set, indexed by its number of dimensions: 2 gives "xy", 3 "xyz" and 4
  // "xyzw". The same mask goes on destination and source, so a stage copies just the components
  // the vertex carries.
  const char* const locUVMasks[] = {"", "", "xy", "xyz", "xyzw"};
  uint32_t locMode(uint32_t aWord) { return aWord & KR_STAGEGEN_MODE_MASK; }
  // The set number is everything above the shift, so it needs no mask. Modes 0 to 7 don't use it:
  // there the mode itself is the set number.
  int locSet(uint32_t aWord) { return int(aWord >> KR_STAGEGEN_SET_SHIFT); }
}

// Walks the stages with a running register t from the first texture constant on, the same walk as
// in WriteStagesAsm. Both must step by the same count for the same word, or the HLSL names would
// lie on other registers than the ones the assembly reads for the same data.
void KR_D3DVS_NormalMeshGen::WriteStageDeclarations(const char* aKeyword, const KR_D3DVS_ShaderVariant& aVariant)
{
  int t = aVariant.myTextureMatrixFirstConstant;
  for (int s = 0; s < myConfig.myNumTextureStages && s < KR_VS_MAX_STAGES; ++s)
  {
    const uint32_t locWord = myConfig.myTextureStageGen[s];
    if (locWord & KR_STAGEGEN_TRANSFORM)
    {
      switch (locMode(locWord))
      {
      // Mode 11 multiplies by ourProjection at c3, so it has no matrix of its own to declare.
      case 11: break;
      // HLSL packs matrices by column by default, so a float4x3 fills three registers, t to t + 2,
      // and a float4x2 fills two. WriteEyeStageAsm relies on the same layout when it takes one dp4
      // per register.
      case 12: Append("\tfloat4x3 myUV%dTextureProjection : %s(c%d); \n", s, aKeyword, t); break;
      case 13: Append("\tfloat3x3 myUV%dCameraToWorld33 : %s(c%d); \n", s, aKeyword, t); break;
      case 14: Append("\tfloat4x4 myUV%dScreenUV01Matrix : %s(c%d); \n", s, aKeyword, t); break;
      case 15:
        Append("\tfloat4 myUV%dSphereicalLightDotA : %s(c%d); \n", s, aKeyword, t);
        Append("\tfloat4 myUV%dSphereicalLightDotB : %s(c%d); \n", s, aKeyword, t + 1);
        Append("\tfloat4 myUV%dSphereicalLightDotC : %s(c%d); \n", s, aKeyword, t + 2);
        break;
      case 20:
      case 25: Append("\tfloat4x3 myUV%dCameraToWorld : %s(c%d); \n", s, aKeyword, t); break;
      case 21:
        Append("\tfloat4x3 myUV%dWorldUV01Matrix : %s(c%d); \n", s, aKeyword, t);
        // The matrix above takes t to t + 2, so this factor lies at t + 3, where the assembly
        // reads it too.
        Append("\tfloat4 myUV%dWorldUV01InvMapSize : %s(c%d); \n", s, aKeyword, t + 3);
        break;
      case 22:
        Append("\tfloat4 myUV%dScreenXWeightedLeftVector : %s(c%d); \n", s, aKeyword, t);
        Append("\tfloat4 myUV%dScreenXWeightedRightVector : %s(c%d); \n", s, aKeyword, t + 1);
        break;
      // The name has no stage number and the body reads it by this fixed name, so at most one
      // stage of a configuration may use mode 24.
      case 24: Append("\tfloat4 myDistanceFade : %s(c%d); \n", aKeyword, t); break;
      default: Append("\tfloat4x2 myUV%dTransform : %s(c%d); \n", s, aKeyword, t); break;
      }
    }
    // Stepped outside the test above, so a stage that declares nothing still moves t by what its
    // word counts.
    t += CountTextureConstants(locWord);
  }
}

// In modes 0 to 7 the mode is the UV set to copy or transform. A set the vertex lacks, or a stage
// number past the last set, falls back to set 0. With two sets, mode 1 reads v6 on stage 1 but v5
// on stage 2.
void KR_D3DVS_NormalMeshGen::WriteVertexSetAsm(int aStage, uint32_t aWord, int aFirstReg)
{
  const int locNumSets = KR_Vertex::GetNumUVs(myFormat0);
  const int locDims = KR_Vertex::GetNumUVDimensions(myFormat0);
  const char* locMask = locUVMasks[locDims];
  int locSet = int(locMode(aWord));
  if (aStage >= locNumSets || locSet >= locNumSets)
    locSet = 0;
  // WriteInputsAsm declares set k as v5 + k. A vertex without UV sets uses its position in v0 as
  // the coordinate.
  const int locReg = locNumSets == 0 ? 0 : locSet + 5;
  if (!(aWord & KR_STAGEGEN_TRANSFORM))
  {
    if (myPackedUV)
      Append("mul oT%d.%s, v%d.%s, c1.yyyy\n", aStage, locMask, locReg, locMask);
    else
      Append("mov oT%d.%s, v%d.%s\n", aStage, locMask, locReg, locMask);
    return;
  }
  KC_ASSERT(locDims == 2);
  // m3x2 needs a 1 as third component to add the translation. Unpacked two-component input has it
  // in w, which Direct3D fills with 1. Unpacking scales w by c1.y as well, so the 1 is put back
  // from c0.z after the mul.
  if (myPackedUV)
  {
    Append("mul r0.xyz, v%d.xyw, c1.yyy\r\n", locReg);
    Append("mov r0.z, c0.z\r\n");
    Append("m3x2 oT%d.xy, r0.xyz, c%d\r\n", aStage, aFirstReg);
  }
  else
    Append("m3x2 oT%d.xy, v%d.xyw, c%d\r\n", aStage, locReg, aFirstReg);
}

// The set is chosen by the same rule as in WriteVertexSetAsm; a change to one fallback belongs in
// both, or the two languages would texture the same vertex differently.
void KR_D3DVS_NormalMeshGen::WriteVertexSetHLSL(int aStage, uint32_t aWord)
{
  const int locNumSets = KR_Vertex::GetNumUVs(myFormat0);
  const int locDims = KR_Vertex::GetNumUVDimensions(myFormat0);
  const char* locMask = locUVMasks[locDims];
  int locSet = int(locMode(aWord));
  if (aStage >= locNumSets || locSet >= locNumSets)
    locSet = 0;
  char locSource[32];
  if (locNumSets == 0)
    snprintf(locSource, sizeof(locSource), "vsin.myPos");
  else
    snprintf(locSource, sizeof(locSource), "vsin.myTexcoord%d", locSet);
  if (!(aWord & KR_STAGEGEN_TRANSFORM))
  {
    if (myPackedUV)
      Append("\tvsout.oT%d.%s = %s.%s * ourScaleAndFog1.y; \n", aStage, locMask, locSource, locMask);
    else
      Append("\tvsout.oT%d.%s = %s.%s; \n", aStage, locMask, locSource, locMask);
    return;
  }
  KC_ASSERT(locDims == 2);
  if (myPackedUV)
    Append("\tr0.xy = %s.xy * ourScaleAndFog1.y; \n", locSource);
  else
    Append("\tr0.xy = %s.xy; \n", locSource);
  // The 1 stands in the third component so that the third matrix row is added as the translation.
  // Setting it after the unpacking keeps it out of the scale.
  Append("\tr0.z = 1; \n");
  Append("\tvsout.oT%d.xy = mul(r0.xyz, myUV%dTransform); \n", aStage, aStage);
}

// Modes 8 to 15: from the eye-space position and normal (position, normal,
// reflection, projection, sphere light).
void KR_D3DVS_NormalMeshGen::WriteEyeStageAsm(int aStage, uint32_t aWord, int aFirstReg)
{
  const int s = aStage;
  const uint32_t w = aWord;
  const int t = aFirstReg;
  const char* P = "r9";
  const char* N = "r8";
  switch (locMode(w))
  {
  case 8:
    if (w & KR_STAGEGEN_NORMALIZE)
    {
      Append("dp3 r1.w, %s, %s\n", P, P);
      Append("rsq r1.w, r1.w\n");
      Append("mul oT%d.xyz, %s, r1.w\n", s, P);
    }
    else
      Append("mov oT%d.xyz, %s.xyz\n", s, P);
    break;
  case 9: Append("mov oT%d.xyz, %s.xyz\n", s, N); break;
  case 10:
    // Builds 2(N.V)N - V, with V the unit vector from the vertex to the eye. dp3 repeats its
    // result in every component, so r0.w holds N.V and the add doubles it. For P = (0,0,5) and N =
    // (0,0,-1), V is (0,0,-1), N.V is 1 and the result is (0,0,-1).
    Append("mov r1, -%s\n", P);
    Append("dp3 r0.w, r1, r1\r\n");
    Append("rsq r0.w, r0.w\r\n");
    Append("mul r1.xyz, r1, r0.w\r\n");
    Append("dp3 r0, %s.xyz, r1.xyz\n", N);
    Append("add r0.w, r0.w, r0.w\n");
    Append("mul r0, %s.xyz, r0.w\n", N);
    Append("sub oT%d, r0, r1\n", s);
    break;
  case 11:
  case 14:
    if (locMode(w) == 11)
      Append("m4x4 r0, %s, c3\n", P);
    else
      Append("m4x4 r0, %s, c%d\n", P, t);
    // Turns clip space (x, y, z, w) into (x+w, y+w, w, 2w), so that a divide by the last component
    // maps -1..1 to 0..1: x = 3 and w = 6 give 9/12 = 0.75. The last add must read r0.w, because
    // r1.w is doubled by then.
    Append("mov r1, r0.xyww\n");
    Append("add r1.w, r1.w, r1.w\n");
    Append("add r1.xy, r1, r0.w\n");
    Append("mov oT%d, r1\n", s);
    break;
  case 12:
    // Each dp4 relies on r9.w being 1 to add the translation. The third result goes to z and w
    // alike, so it is also there as the divisor of a projected lookup.
    Append("dp4 oT%d.x, %s, c%d\n", s, P, t);
    Append("dp4 oT%d.y, %s, c%d\n", s, P, t + 1);
    Append("dp4 oT%d.zw, %s, c%d\n", s, P, t + 2);
    break;
  case 13:
    // The reflection of mode 10 without normalizing the position first, so the result keeps the
    // position's length. Three dot products then rotate it by the stage's matrix, without
    // translation.
    Append("mov r1, -%s\n", P);
    Append("dp3 r0, %s.xyz, r1.xyz\n", N);
    Append("add r0.w, r0.w, r0.w\n");
    Append("mul r0, %s.xyz, r0.w\n", N);
    Append("sub r0, r0, r1\n");
    Append("dp3 oT%d.x, r0, c%d\n", s, t);
    Append("dp3 oT%d.y, r0, c%d\n", s, t + 1);
    Append("dp3 oT%d.zw, r0, c%d\n", s, t + 2);
    break;
  case 15:
    // The unit direction from the point in the first constant to the vertex is dotted with the
    // second constant. The third constant scales the result by x and shifts it by y.
    Append("sub r0, %s, c%d\n", P, t);
    Append("dp3 r0.w, r0, r0\r\n");
    Append("rsq r0.w, r0.w\r\n");
    Append("mul r0, r0, r0.w\r\n");
    Append("dp3 r0.xyz, r0, c%d\n", t + 1);
    Append("mad oT%d, r0, c%d.x, c%d.y\n", s, t + 2, t + 2);
    break;
  }
}

// Modes 16 to 25: addressed offsets, constants, the object position, world
// and screen coordinates and the distance fade.
void KR_D3DVS_NormalMeshGen::WriteSpecialStageAsm(int aStage, uint32_t aWord, int aFirstReg, int aBoneConstant)
{
  const int s = aStage;
  const uint32_t w = aWord;
  const int t = aFirstReg;
  const int b = aBoneConstant;
  const char* P = "r9";
  const bool locTransform = (w & KR_STAGEGEN_TRANSFORM) != 0;
  switch (locMode(w))
  {
  case 16:
    KC_ASSERT(myConfig.myVertexFormatList[0] & KR_VERTEXFLAG_4D_UVS);
    // The set comes from the upper bits of the word here. z is a register offset from the bone
    // constant and w scales the fetched xy before it is added to the UV. With set 1, b = 20 and z
    // = 6, v6 is shifted by c26.xy times w.
    Append("%s a0.x, v%d.z\n", myMovA, locSet(w) + 5);
    Append("mul r1.xy, c[a0.x + %d], v%d.w\n", b, locSet(w) + 5);
    Append("add oT%d.xy, v%d.xy, r1.xy\n", s, locSet(w) + 5);
    break;
  case 17:
  // In the assembly text c0 holds (0.5, 2, 1, 0), as the literals at the same places in the HLSL
  // writer show. c0.ww is thus (0,0).
  case 18: Append("mov oT%d.xy, c0.ww\n", s); break;
  case 19: Append("mov oT%d.xyz, v0\n", s); break;
  case 20:
    KC_ASSERT(locTransform);
    if (locTransform)
      Append("m4x3 oT%d.xyz, %s, c%d\n", s, P, t);
    break;
  case 21:
    KC_ASSERT(locTransform);
    if (locTransform)
    {
      // The map coordinate is taken from x and z of the transformed position; its y has no
      // influence.
      Append("m4x3 r0.xyz, %s, c%d\n", P, t);
      Append("mul oT%d.xy, r0.xz, c%d.xy\n", s, t + 3);
    }
    break;
  case 22:
    Append("mov r1, %s\n", P);
    Append("mov r1.w, c0.z\n");
    Append("m4x4 r0, r1, c3\n");
    Append("mov r1, r0.xyww\n");
    // Same screen mapping as modes 11 and 14, with the divide done here for x. That x, 0 at the
    // left edge and 1 at the right, blends the two vectors: 0.25 takes 0.75 of the first and 0.25
    // of the second. The blend is normalized, then packed from -1..1 to 0..1.
    Append("add r1.w, r1.w, r1.w\n");
    Append("add r1.xy, r1, r0.w\n");
    Append("rcp r0.w, r1.w\n");
    Append("mul r0.x, r1.x, r0.w\n");
    Append("sub r0.y, c0.z, r0.x\n");
    Append("mul r1.xyz, c%d.xyz, r0.y\n", t);
    Append("mad r2.xyz, c%d.xyz, r0.x, r1.xyz\n", t + 1);
    Append("dp3 r2.w, r2, r2\n");
    Append("rsq r2.w, r2.w\n");
    Append("mul r2.xyz, r2, r2.w\n");
    Append("mad oT%d.xyz, r2, c0.x, c0.x\n", s);
    break;
  case 23: break;
  case 24:
    KC_ASSERT(locTransform);
    if (locTransform)
    {
      // rsq then rcp gives the distance to the eye. It is scaled, shifted and clamped to 0..1:
      // with scale -0.1 and shift 1.5, distance 8 gives 0.7 and distance 20 gives -0.5, which
      // becomes 0.
      Append("dp3 r0.x, %s.xyz, %s.xyz\n", P, P);
      Append("rsq r0.x, r0.x\n");
      Append("rcp r0.x, r0.x\n");
      Append("mad r0.x, r0.x, c%d.x, c%d.y\n", t, t);
      Append("max r0.x, r0.x, c0.w\n");
      Append("min oT%d.xyzw, r0.xxxx, c0.zzzz\n", s);
    }
    break;
  case 25:
    KC_ASSERT(locTransform);
    if (locTransform)
    {
      Append("m4x3 oT%d.xyz, %s, c%d\n", s, P, t);
      // Subtracting a component from itself writes 0 into w; the HLSL text writes a small multiple
      // of oPos.w there.
      Append("sub oT%d.w, %s.x, %s.x\n", s, P, P);
    }
    break;
  }
}

// Runs after the transform, whose r8 and r9 the stages read. It hands each stage its first
// constant, and b stays the same for all stages.
bool KR_D3DVS_NormalMeshGen::WriteStagesAsm(const KR_D3DVS_ShaderVariant& aVariant)
{
  const int b = aVariant.myBoneAndAddressRegistryFirstConstant;
  int t = aVariant.myTextureMatrixFirstConstant;
  for (int s = 0; s < myConfig.myNumTextureStages && s < KR_VS_MAX_STAGES; ++s)
  {
    const uint32_t w = myConfig.myTextureStageGen[s];
    const int locStageMode = locMode(w);
    if (locStageMode >= 8 && locStageMode <= 15)
      WriteEyeStageAsm(s, w, t);
    else if (locStageMode >= 16 && locStageMode <= 25)
      WriteSpecialStageAsm(s, w, t, b);
    else
    {
      // Modes above 25 have no writer and end up here too, so the assert is what catches them.
      KC_ASSERT(locStageMode <= 7);
      WriteVertexSetAsm(s, w, t);
    }
    t += CountTextureConstants(w);
  }
  return !myOverflow;
}

// Modes 8 to 15, as WriteEyeStageAsm.
void KR_D3DVS_NormalMeshGen::WriteEyeStageHLSL(int aStage, uint32_t aWord)
{
  const int s = aStage;
  const uint32_t w = aWord;
  const char* P = "transfXYZ";
  const char* N = "transfNormal";
  switch (locMode(w))
  {
  case 8:
    if (w & KR_STAGEGEN_NORMALIZE)
      Append("\tvsout.oT%d.xyz = normalize(%s.xyz); \n", s, P);
    else
      Append("\tvsout.oT%d.xyz = %s.xyz; \n", s, P);
    break;
  case 9: Append("\tvsout.oT%d.xyz = %s.xyz; \n", s, N); break;
  case 10:
    Append("\tr1.xyz = normalize(-%s.xyz); \n", P);
    // reflect(i, n) is i - 2(i.n)n. With i = -V this equals the 2(N.V)N - V that the assembly
    // spells out.
    Append("\tvsout.oT%d.xyz = reflect(-r1.xyz, %s.xyz); \n", s, N);
    break;
  case 11:
  case 14:
    if (locMode(w) == 11)
      Append("\tr0 = mul(%s, ourProjection); \n", P);
    else
      Append("\tr0 = mul(%s, myUV%dScreenUV01Matrix); \n", P, s);
    Append("\tr1 = r0.xyww; \n");
    Append("\tr1.w = r1.w + r1.w; \n");
    Append("\tr1.xy = r1.xy + r0.w; \n");
    Append("\tvsout.oT%d = r1; \n", s);
    break;
  case 12:
    // Each swizzle picks one matrix column, which is one constant register, so these lines match
    // the three dp4 of the assembly.
    Append("\tvsout.oT%d.x = dot(%s.xyzw, myUV%dTextureProjection._m00_m10_m20_m30); \n", s, P, s);
    Append("\tvsout.oT%d.y = dot(%s.xyzw, myUV%dTextureProjection._m01_m11_m21_m31); \n", s, P, s);
    Append("\tvsout.oT%d.zw= dot(%s.xyzw, myUV%dTextureProjection._m02_m12_m22_m32); \n", s, P, s);
    break;
  case 13:
    Append("\tr1 = -%s; \n", P);
    Append("\tr0.xyz = reflect(-r1.xyz, %s.xyz); \n", N);
    Append("\tvsout.oT%d.xyz = mul(r0.xyz, myUV%dCameraToWorld33); // m3x3 \n", s, s);
    break;
  case 15:
    Append("\tr0 = %s - myUV%dSphereicalLightDotA; \n", P, s);
    Append("\tr0.xyz = normalize(r0.xyz); \n");
    Append("\tr0.xyz = dot(r0.xyz, myUV%dSphereicalLightDotB.xyz); \n", s);
    Append("\tvsout.oT%d = r0 * myUV%dSphereicalLightDotC.x + myUV%dSphereicalLightDotC.y; \n", s, s, s);
    break;
  }
}

// Modes 16 to 25, as WriteSpecialStageAsm.
void KR_D3DVS_NormalMeshGen::WriteSpecialStageHLSL(int aStage, uint32_t aWord)
{
  const int s = aStage;
  const uint32_t w = aWord;
  const char* P = "transfXYZ";
  const bool locTransform = (w & KR_STAGEGEN_TRANSFORM) != 0;
  switch (locMode(w))
  {
  case 16:
    KC_ASSERT(myConfig.myVertexFormatList[0] & KR_VERTEXFLAG_4D_UVS);
    // The array starts at the bone constant, so the index is the same register offset that the
    // assembly loads into a0.x.
    Append("\tr1.xy = myBonesAndAddressing[vsin.myTexcoord%d.z].xy * vsin.myTexcoord%d.w; \n", locSet(w), locSet(w));
    Append("\tvsout.oT%d.xy = vsin.myTexcoord%d.xy + r1.xy; \n", s, locSet(w));
    break;
  case 17:
  case 18: Append("\tvsout.oT%d.xy = float2(0,0); \n", s); break;
  case 19: Append("\tvsout.oT%d = vsin.myPos; \n", s); break;
  case 20:
    KC_ASSERT(locTransform);
    if (locTransform)
      Append("\tvsout.oT%d.xyz = mul(%s, myUV%dCameraToWorld); // m4x3 \n", s, P, s);
    break;
  case 21:
    KC_ASSERT(locTransform);
    if (locTransform)
    {
      Append("\t// Worlpos UV [0,1] \n");
      Append("\tr0.xyz = mul(%s.xyzw, myUV%dWorldUV01Matrix); \n", P, s);
      Append("\tvsout.oT%d.xy = r0.xz * myUV%dWorldUV01InvMapSize.xy; \n", s, s);
    }
    break;
  case 22:
    Append("\tr1 = float4(%s.xyz, 1); \n", P);
    Append("\tr0 = mul(r1, ourProjection); \n");
    Append("\tr1 = r0.xyww; \n");
    Append("\tr1.w = r1.w + r1.w; \n");
    Append("\tr1.xy += r0.w; \n");
    Append("\tr0.x = r1.x / r1.w; \n");
    Append("\tr0.y = 1 - r0.x; \n");
    Append("\tr1.xyz = myUV%dScreenXWeightedLeftVector.xyz * r0.y; \n", s);
    Append("\tr2.xyz = myUV%dScreenXWeightedRightVector.xyz * r0.x + r1.xyz; \n", s);
    Append("\tr2.xyz = normalize(r2.xyz); \n");
    Append("\tvsout.oT%d.xyz = r2.xyz * 0.5 + 0.5; \n", s);
    break;
  case 23: break;
  case 24:
    KC_ASSERT(locTransform);
    if (locTransform)
    {
      Append("\t// Distancefade UV [0,1] \n");
      Append("\tr0.x = length(%s.xyz); \n", P);
      Append("\tr0.x = (r0.x * myDistanceFade.x) + myDistanceFade.y; \n");
      Append("\tr0.x = max(r0.x, 0); \n");
      Append("\tvsout.oT%d.xyzw = min(r0.xxxx, 1); \n", s);
    }
    break;
  case 25:
    KC_ASSERT(locTransform);
    if (locTransform)
    {
      Append("\tvsout.oT%d.xyz = mul(%s, myUV%dCameraToWorld); // m4x3 \n", s, P, s);
      // Reads oPos back from the output structure, so the transform has to be written before the
      // stages, as GenerateHLSL does.
      Append("\tvsout.oT%d.w   = %s * vsout.oPos.w; // used for soft particles\n", s, "0.0001");
    }
    break;
  }
}

// Keeps no running register, unlike WriteStagesAsm, because the declarations have already settled
// where each name lies.
bool KR_D3DVS_NormalMeshGen::WriteStagesHLSL(const KR_D3DVS_ShaderVariant& aVariant)
{
  for (int s = 0; s < myConfig.myNumTextureStages && s < KR_VS_MAX_STAGES; ++s)
  {
    const uint32_t w = myConfig.myTextureStageGen[s];
    const int locStageMode = locMode(w);
    if (locStageMode >= 8 && locStageMode <= 15)
      WriteEyeStageHLSL(s, w);
    else if (locStageMode >= 16 && locStageMode <= 25)
      WriteSpecialStageHLSL(s, w);
    else
    {
      KC_ASSERT(locStageMode <= 7);
      WriteVertexSetHLSL(s, w);
    }
  }
  (void)aVariant;
  return !myOverflow;
}
