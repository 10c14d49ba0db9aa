/*
 * Builds the text of one vertex shader program by appending formatted pieces to a buffer the
 * caller owns, in assembly or HLSL from the same sequence of steps. Generate derives the decisions
 * for the chosen variant, then runs the sections in order: constants, inputs, unpacking, bone
 * transform, wind, projection and outputs. The sections hand data on through fixed names in the
 * generated text: r9, r8, r6 and r5 carry the transformed position, normal, tangent and bitangent,
 * with transfXYZReg, transfNormalReg, transfTanXReg and transfTanYReg as their HLSL twins.
 * Registers r0 to r4 and temp4f0 to temp4f4 are scratch that later steps overwrite. Constant
 * register numbers are summed up in several places, which must stay in step.
 */
#include "kr_d3dvs_nmgen.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kr_d3dvs_normalmeshgen.h"
#include "kr_vertex.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace
{
  // Bone weight i reads component i of the weight and index inputs, so a vertex can blend at most
  // four bones; index 4 would yield the string's terminator.
  const char locComponents[] = "xyzw";

  // Register offsets of the extra block of a light variant.
  struct ExtraLayout
  {
    // An offset of -1 means the block does not hold that constant, and WriteHead then declares
    // nothing for it.
    int myUV0 = -1;
    int myUV0Rotate = -1;
    int myUV1 = -1;
    int myCamToWorld = -1;
    int mySlot[KR_VS_NUM_OUTPUTS] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  };

  // Walks the block from aFirst in a fixed order, handing out registers for what the configuration
  // uses. locExtraAfterTransforms and WriteTextureCoordinates count the same order by themselves,
  // so a change here must be made there too. With aFirst 20 and all three transforms in use, the
  // UV0 matrix is at 20, its rotation at 22, the UV1 matrix at 25, the world matrix at 27 and the
  // first slot constant at 30.
  ExtraLayout locExtraLayout(const KR_D3DVSNMConfigData& c, int aFirst)
  {
    ExtraLayout e;
    int k = aFirst;
    // Five registers: two for the coordinate matrix and three for the inverse rotation that the
    // light vectors use.
    if (c.myUVFlags & KR_NM_UVFLAG_UV0TRANSFORM)
      e.myUV0 = k, e.myUV0Rotate = k + 2, k += 5;
    if (c.myUV1TransformFlag)
      e.myUV1 = k, k += 2;
    if (c.myNeedsCamToWorld)
      e.myCamToWorld = k, k += 3;
    // Slots 0 and 1 are counted too, although WriteSpecialOutputs writes nothing for them, because
    // it advances its own register count over them in the same way.
    for (int i = 0; i <= c.myLastSpecialOutput && i < KR_VS_NUM_OUTPUTS; ++i)
    {
      // Four registers: a matrix of three and the inverse map size behind it.
      if (c.myOutputs[i] == KR_NMOUT_WORLDUV)
        e.mySlot[i] = k, k += 4;
      else if (c.myOutputs[i] == KR_NMOUT_DISTANCEFADE)
        e.mySlot[i] = k, k += 1;
    }
    return e;
  }

  // The HLSL names of the special-output registers of slot i: the first use
  // of a code takes the plain name, later ones the slot number as a suffix.
  // aSuffix holds SUFFIX_SIZE characters, room for any int.
  constexpr size_t SUFFIX_SIZE = 16;
  // With the same code in slots 2 and 4, slot 2 gets an empty suffix and slot 4 gets _4.
  // WriteSpecialOutputs builds its suffix by the same rule; if the two differed, the HLSL would
  // refer to undeclared constants.
  void locSpecialSuffix(const KR_D3DVSNMConfigData& c, int aSlot, char* aSuffix)
  {
    aSuffix[0] = 0;
    for (int i = 0; i < aSlot; ++i)
      if (c.myOutputs[i] == c.myOutputs[aSlot])
      {
        snprintf(aSuffix, SUFFIX_SIZE, "_%d", aSlot);
        return;
      }
  }
}

// The configuration and the variants are kept by reference and must outlive the generator; the
// device facts are copied.
KR_D3DVS_NMGen::KR_D3DVS_NMGen(const KR_D3DVSNMConfigData& aConfig, const KR_D3DVS_NM_Variants& aVariants,
                               const KR_D3DVSDeviceFacts& aFacts)
  : myConfig(aConfig), myVariants(aVariants), myFacts(aFacts)
{
}

bool KR_D3DVS_NMGen::GenerateAsm(int aVariant, char* aBuffer)
{
  return Generate(aVariant, aBuffer, false);
}

bool KR_D3DVS_NMGen::GenerateHLSL(int aVariant, char* aBuffer)
{
  return Generate(aVariant, aBuffer, true);
}

// Adds text at myLength or, when it does not fit, drops the whole piece and latches myOverflow.
// The latch keeps a later, shorter piece from landing after a gap, and it lets the sections append
// without checking, because Generate looks at the flag at the end.
void KR_D3DVS_NMGen::Append(const char* aFormat, ...)
{
  if (myOverflow)
    return;
  va_list locArgs;
  va_start(locArgs, aFormat);
  const int locWritten = vsnprintf(myBuffer + myLength, TEXT_BUFFER_SIZE - myLength, aFormat, locArgs);
  va_end(locArgs);
  // vsnprintf returns the length without the terminator, so equality is already too long: at
  // length 20470, nine more characters fit and ten do not.
  if (locWritten < 0 || myLength + size_t(locWritten) >= TEXT_BUFFER_SIZE)
  {
    myOverflow = true;
    // Cuts off the partial text vsnprintf left behind, so the buffer ends with the last complete
    // piece.
    myBuffer[myLength] = 0;
    return;
  }
  myLength += size_t(locWritten);
}

// Returns the register name of the n-th use of a code; callers take an empty name as not routed
// and end their loops on it. The names live in a ring of eight, so a pointer holds only until the
// eighth call after it.
const char* KR_D3DVS_NMGen::Out(int aCode, int n)
{
  char* locName = myOutName[myOutNext];
  myOutNext = (myOutNext + 1) % 8;
  KR_D3DVS_Normalmap_Layout::GetOutputRegister(myConfig, myHLSL, locName, aCode, n);
  return locName;
}

// Settles what the sections branch on, so that both languages follow the same decisions. Position
// and coordinates are looked up in stream 0 alone, while normal, tangent and colour may come from
// any stream.
void KR_D3DVS_NMGen::Derive(int aVariant)
{
  const KR_D3DVSNMConfigData& c = myConfig;
  myFormat0 = c.myVertexFormatList[0];
  myAllFormats = 0;
  for (int i = 0; i < c.myNumStreams && i < KR_NM_MAX_STREAMS; ++i)
    myAllFormats |= c.myVertexFormatList[i];
  myConverted = !(c.myFlags & KR_VSFLAG_UNPACKED);
  myHasPosition = (myFormat0 & KR_VERTEXFLAG_XYZ) != 0;
  myHasNormal = (myAllFormats & KR_VERTEXFLAG_NORMAL) != 0;
  myHasTangent = (myAllFormats & KR_VERTEXFLAG_TANGENT) != 0;
  // The packed two-bone layout carries the colour only when the shader reads it.
  myHasDiffuse = (myAllFormats & KR_VERTEXFLAG_DIFFUSE) &&
                 (!myConverted || c.myXYZW != KR_XYZ_TRANSFORM_PACKED2 ||
                  KR_D3DVS_Normalmap_Layout::NeedsVertexColor(myFormat0, c.myDiffuseRGB, c.myOutputs, c.myFlags));
  myD3D10 = myFacts.myD3DMajorVersion == 10;
  // vs_2_0 loads the address register with mova, while vs_1_1 uses plain mov for it.
  myMovA = myFacts.myVSVersion >= 0x200 ? "mova" : "mov";
  myUV0Transform = (c.myUVFlags & KR_NM_UVFLAG_UV0TRANSFORM) != 0;
  myNumUVs = KR_Vertex::GetNumUVs(myFormat0);
  // The converted layouts carry two coordinate sets.
  if (myConverted && myNumUVs > 2)
    myNumUVs = 2;
  KR_D3DVS_Normalmap_Layout::GetNumWeights(c, myFacts.myUByte4Flag, &myNumXYZWeights, &myNumNormalWeights);
  // Without weights or bone indices there is nothing to blend by, and zero weights send
  // WriteTransform down its rigid path through bone 0.
  if (KR_Vertex::GetNumWeights(myAllFormats) == 0 && !(myAllFormats & KR_VERTEXFLAG_BONEINDICES))
    myNumXYZWeights = myNumNormalWeights = 0;
  // A single weight is not multiplied in at all, so scaling matters only from two weights on.
  myScaleWeights = myConverted && (myNumXYZWeights > 1 || myNumNormalWeights > 1) && c.myXYZW != KR_XYZ_TRANSFORM_SKINNED4;
  const KR_D3DVS_NM_ShaderVariant* locVariant = myVariants.Get(aVariant);
  myLightType = locVariant ? locVariant->myLightType : KR_NM_LIGHT_NONE;
}

// Resets the text state, derives the decisions and runs the sections in the order the program
// executes them, so one object can write many programs in turn. It fails before touching aBuffer
// when the variant does not exist; when the text does not fit, aBuffer is left with a terminated
// beginning of it.
bool KR_D3DVS_NMGen::Generate(int aVariant, char* aBuffer, bool aHLSL)
{
  const KR_D3DVS_NM_ShaderVariant* locVariant = myVariants.Get(aVariant);
  if (!locVariant)
  {
    KC_ERROR("Cannot write variant %d of a normal-map vertex shader: the configuration does not have it", aVariant);
    return false;
  }
  myBuffer = aBuffer;
  myBuffer[0] = 0;
  myLength = 0;
  myOverflow = false;
  myHLSL = aHLSL;
  Derive(aVariant);
  KC_ASSERT(!(myAllFormats & KR_VERTEXFLAG_XYZRHW));
  KC_ASSERT(myNumUVs == 0 || KR_Vertex::GetNumUVDimensions(myConfig.myVertexFormatList[0]) == 2);

  WriteHead(*locVariant, aVariant);
  WriteInputs();
  WriteUnpacking();
  if (myHasPosition)
    WriteTransform(*locVariant);
  else
    KC_ASSERT(myHasPosition);
  // Wind adds to the finished position and normal, so it has to follow the transform and precede
  // the projection.
  if ((myConfig.myFlags & KR_VSFLAG_WIND) && myHasNormal && myHasPosition)
    WriteWind(*locVariant);
  // The transforms fill only xyz. Setting w to one lets the projection, and the later products
  // with this position, apply the translation part of their matrices.
  if (myHLSL)
    Append("\ttransfXYZReg.w = ourZeroTwoOneHalf.z; \n\tvsout.oPos = mul(transfXYZReg, ourProjection); \n");
  else
    Append("mov %s.w, c0.z\nm4x4 oPos, %s, c3\n", "r9", "r9");

  // Negative variants write their own small set of outputs and skip fog, lighting and the routed
  // outputs.
  if (aVariant < 0)
    WriteSpecialVariant(aVariant, *locVariant);
  else
  {
    if (myConfig.myFogFlag)
      WriteFog();
    if (Out(KR_NMOUT_VERTEXCOLOR, 0)[0])
      WriteVertexColor();
    WriteTextureCoordinates(*locVariant);
    if (myConfig.myNeedsCamToWorld)
      WriteWorldSpace(*locVariant);
    WriteSpecialOutputs(*locVariant);
    if (myConfig.myFlags & KR_VSFLAG_FILLLIGHTINAMBPASS)
      WriteFillLight(*locVariant);
    if (aVariant == 0)
      WriteAmbience();
    else
      WriteLighting(*locVariant);
  }

  if (myHLSL)
  {
    Append("\treturn vsout; \n}\t// end of main \n");
    // main uses VSOUT, which none of the sections declares, so this step is given the finished
    // text and comes last. After an overflow that text is incomplete and the step is skipped.
    if (!myOverflow)
      KR_D3DVS_NormalMeshGen::BuildOutputStruct(myBuffer, TEXT_BUFFER_SIZE, "VSOUT", "vsout");
  }
  if (myOverflow)
  {
    KC_ERROR("Cannot write variant %d of a normal-map vertex shader: the text passes %d characters", aVariant,
             int(TEXT_BUFFER_SIZE));
    return false;
  }
  return true;
}

// ---- Head, inputs, unpacking ---------------------------------------------------------

void KR_D3DVS_NMGen::WriteHead(const KR_D3DVS_NM_ShaderVariant& aVariant, int aVariantIndex)
{
  // Assembly needs just the version line, as its instructions name registers by number. HLSL
  // declares its constants at explicit registers, and these numbers must equal the ones the
  // assembly branches compute.
  const KR_D3DVSNMConfigData& c = myConfig;
  if (!myHLSL)
  {
    Append(myFacts.myVSVersion >= 0x200 ? "vs_2_0\n" : "vs_1_1\n");
    return;
  }
  // D3D10 places constants by packoffset inside a cbuffer; otherwise they are globals bound by
  // register.
  const char* k = myD3D10 ? "packoffset" : "register";
  Append(myD3D10 ? "cbuffer cb1_static { \n" : "// cb1_static \n");
  Append("\tfloat4 ourZeroTwoOneHalf : %s(c0); \n", k);
  Append("\tfloat4 ourScaleAndFog1 : %s(c1); \n", k);
  Append("\tfloat4 ourScaleSmallAndFog2 : %s(c2); \n", k);
  Append("\tfloat4x4 ourProjection : %s(c3); \n", k);
  if (c.myFlags & KR_VSFLAG_WIND)
    for (int i = 0; i < 3; ++i)
      Append("\tfloat4 myWindConst%d : %s(c%d); \n", i + 1, k, aVariant.myWindFirstConstant + i);
  // G is the size of the fill light's constants: two registers with its colour, else one. With F
  // at 10, the light's position, colour and projection start at 12, 13 and 14 when the flag is
  // set, and at 11, 12 and 13 when it is not. WriteLighting and WriteFrameOutputs repeat this sum.
  const int F = aVariant.myFillLightFirstConstant;
  const int G = (c.myFlags & KR_VSFLAG_FILLLIGHTINAMBPASS) ? 2 : 1;
  Append("\tfloat4 myFillLightDirAndOverbright : %s(c%d); \n", k, F);
  if (G == 2)
    Append("\tfloat4 myFillLightColor : %s(c%d); \n", k, F + 1);
  Append("\tfloat4 myLightDirOrPosAndInvRadius : %s(c%d); \n", k, F + G);
  Append("\tfloat4 myLightRGB : %s(c%d); \n", k, F + G + 1);
  if (aVariant.myLightType == KR_NM_LIGHT_PROJECTED)
    Append("\tfloat4x3 myLightProjectionMatrix : %s(c%d); \n", k, F + G + 2);
  if (aVariantIndex >= 0)
  {
    const ExtraLayout e = locExtraLayout(c, aVariant.myExtraFirstConstant);
    if (e.myUV0 >= 0)
    {
      Append("\tfloat4x2 myUV0Transform : %s(c%d); \n", k, e.myUV0);
      Append("\tfloat4x3 myUV0InvRotate : %s(c%d); \n", k, e.myUV0Rotate);
    }
    if (e.myUV1 >= 0)
      Append("\tfloat4x2 myUV1Transform : %s(c%d); \n", k, e.myUV1);
    if (e.myCamToWorld >= 0)
      Append("\tfloat4x3 myCamToWorldSpace : %s(c%d); \n", k, e.myCamToWorld);
    for (int i = 0; i < KR_VS_NUM_OUTPUTS; ++i)
    {
      if (e.mySlot[i] < 0)
        continue;
      char s[SUFFIX_SIZE];
      locSpecialSuffix(c, i, s);
      if (c.myOutputs[i] == KR_NMOUT_WORLDUV)
      {
        Append("\tfloat4x3 myWorldUV01Matrix%s : %s(c%d); \n", s, k, e.mySlot[i]);
        Append("\tfloat4 myWorldUV01InvMapSize%s : %s(c%d); \n", s, k, e.mySlot[i] + 3);
      }
      else
        Append("\tfloat4 myDistanceFade%s : %s(c%d); \n", s, k, e.mySlot[i]);
    }
  }
  else if (aVariantIndex == -2)
    Append("\tfloat4x3 myCamToWorldMatrix : %s(c%d); \n", k, aVariant.myExtraFirstConstant);
  const int R = KR_D3DVS_Normalmap_Layout::GetRegistersPerBone(c);
  // The bone array takes the constants from the first bone upward, less three: with 256 constants,
  // the first bone at 40 and three registers per bone, 213 / 3 gives 71 bones. The floor of one
  // below keeps the declaration valid and myBones[0] available to the rigid path.
  int locNumBones = (myFacts.myMaxVSConstants - aVariant.myBoneFirstConstant - 3) / R;
  if (locNumBones < 1)
    locNumBones = 1;
  Append("\tfloat4x3 myBones[%d] : %s(c%d); \n", locNumBones, k, aVariant.myBoneFirstConstant);
  if (myD3D10)
    Append("}; \n");
}

// Declares the vertex fields stream by stream. The v numbers go by kind and not by position in the
// stream, because the other sections name them directly: v0 position, v1 weights, v2 bone indices,
// v3 normal, v5 upward coordinates, v10 colour and v11 tangent.
void KR_D3DVS_NMGen::WriteInputs()
{
  const KR_D3DVSNMConfigData& c = myConfig;
  if (myHLSL)
    Append("struct VSINPUT \n{ \n");
  for (int i = 0; i < c.myNumStreams && i < KR_NM_MAX_STREAMS; ++i)
  {
    const uint32_t f = c.myVertexFormatList[i];
    if (f & KR_VERTEXFLAG_XYZ)
      Append(myHLSL ? "\tfloat4 myPos : POSITION; \n" : "dcl_position v0\n");
    // Weights and indices are declared only if the transform is going to read them.
    if (KR_Vertex::GetNumWeights(f) > 0 && myNumXYZWeights > 0)
      Append(myHLSL ? "\tfloat4 myWeights : BLENDWEIGHT; \n" : "dcl_blendweight v1\n");
    if ((f & KR_VERTEXFLAG_BONEINDICES) && myNumXYZWeights > 0)
      Append(myHLSL ? "\tfloat4 myBoneIndices : BLENDINDICES; \n" : "dcl_blendindices v2\n");
    if (f & KR_VERTEXFLAG_NORMAL)
      Append(myHLSL ? "\tfloat3 myNormal : NORMAL; \n" : "dcl_normal v3\n");
    if ((f & KR_VERTEXFLAG_DIFFUSE) && myHasDiffuse)
      Append(myHLSL ? "\tfloat4 myDiffuse : COLOR0; \n" : "dcl_color0 v10\n");
    if (f & KR_VERTEXFLAG_TANGENT)
      Append(myHLSL ? "\tfloat4 myTanspace : COLOR1; \n" : "dcl_color1 v11\n");
    // Coordinates come from stream 0 alone, in the number of sets that Derive settled on.
    const int locNumUVs = i == 0 ? myNumUVs : 0;
    KC_ASSERT(KR_Vertex::GetNumUVs(f) == 0 || i == 0);
    for (int k = 0; k < locNumUVs; ++k)
    {
      if (myHLSL)
        Append("\tfloat%d myTexcoord%d : TEXCOORD%d; \n", KR_Vertex::GetNumUVDimensions(f), k, k);
      else
        Append("dcl_texcoord%d v%d\n", k, k + 5);
    }
  }
  if (!myHLSL)
    return;
  Append("}; \n");
  // lit returns zero in z for a negative input and otherwise the input raised to the exponent, so
  // a negative temp leaves exactly thresInvThresExp.x. WriteFog spells out the same sum in
  // assembly.
  if (c.myFogFlag)
    Append("float fog(float dist, float2 fogC1, float3 thresInvThresExp) \n{ \n"
           "\tfloat temp = dist * fogC1.x + fogC1.y; \n"
           "\ttemp = lit(temp, temp, thresInvThresExp.z).z; \n"
           "\treturn temp * thresInvThresExp.y + thresInvThresExp.x; \n} \n");
  Append("// Code start \n");
  Append("VSOUT main(VSINPUT vsin) \n");
  Append("{ \n");
  // Outputs that no section writes keep this zero.
  Append("\tVSOUT vsout = (VSOUT) 0; \n");
}

// Points myPos, myNormal and myColor at the names the later sections read, be it the raw input or
// an unpacked copy. It must run before them, as until then the pointers still hold the choices of
// the previous program.
void KR_D3DVS_NMGen::WriteUnpacking()
{
  const KR_D3DVSNMConfigData& c = myConfig;
  const bool locPacked = myConverted && c.myXYZW == KR_XYZ_TRANSFORM_PACKED2;
  const bool locSmall = (c.myFlags & KR_VSFLAG_SMALLSCALE) != 0;
  myPos = myHLSL ? "vsin.myPos" : "v0";
  // The scale covers w as well, and the bone matrices multiply their translation by that w.
  if (locPacked && myHasPosition)
  {
    if (myHLSL)
      Append("\tfloat4 pos = vsin.myPos * %s; \n", locSmall ? "ourScaleSmallAndFog2.w" : "ourScaleAndFog1.x");
    else
      Append("mul r11, v0, %s\n", locSmall ? "c2.w" : "c1.x");
    myPos = myHLSL ? "pos" : "r11";
  }
  myColor = myHLSL ? "vsin.myDiffuse" : "v10";
  // On D3D10 red and blue are exchanged once here, and later sections reach the result through
  // myColor.
  if (myHLSL && myD3D10 && myHasDiffuse)
  {
    Append("\tfloat4 colorReg = vsin.myDiffuse.zyxw; \n");
    myColor = "colorReg";
  }
  myNormal = myHLSL ? "normal" : "r10";
  if (myHasNormal)
  {
    // Unpacked normals are used as stored. Converted ones go from 0..1 to -1..1 by v * 2 - 1, so
    // 0.75 becomes 0.5; x and z are exchanged too, except in HLSL for D3D10.
    if (!myConverted)
    {
      if (myHLSL)
        myNormal = "vsin.myNormal";
      else
        Append("mov r10, v3.xyz\n");
    }
    else if (myHLSL)
      Append("\tfloat3 normal  = (vsin.myNormal.%s * ourZeroTwoOneHalf.y) - ourZeroTwoOneHalf.z; \n",
             myD3D10 ? "xyz" : "zyx");
    else
      Append("mad r10, v3.zyx, c0.y, -c0.z\n");
  }
  // Without a stored tangent the shader takes the x axis with a positive sign.
  if (myHasTangent)
  {
    // The w component is unpacked along with the axis and becomes the sign for WriteBitangent: 0
    // gives -1 and 1 gives +1.
    if (myHLSL)
      Append("\tfloat4 tanXReg = (vsin.myTanspace.%s * ourZeroTwoOneHalf.y) - ourZeroTwoOneHalf.z; \n",
             myD3D10 ? "xyzw" : "zyxw");
    else
      Append("mad r7, v11.zyxw, c0.y, -c0.z\n");
  }
  else if (myHLSL)
    Append("\tfloat4 tanXReg = ourZeroTwoOneHalf.zxxz; \n");
  else
    Append("mov r7, c0.zxxz\n");
  // HLSL needs its temporaries declared. The frame starts with the normal on z, the tangent on x
  // and the bitangent on y, and keeps these values for a vertex without a normal.
  if (myHLSL)
  {
    Append("\tfloat4 temp4f0, temp4f1, temp4f2, temp4f3, temp4f4; \n");
    Append("\tfloat4 transfXYZReg = ourZeroTwoOneHalf.xxxz; \n");
    Append("\tfloat3 transfNormalReg = ourZeroTwoOneHalf.xxz, transfTanXReg = ourZeroTwoOneHalf.zxx, "
           "transfTanYReg = ourZeroTwoOneHalf.xzx; \n");
  }
}

// ---- Transform -----------------------------------------------------------------------------

void KR_D3DVS_NMGen::WriteBitangent()
{
  // The cross product of normal and tangent, times the sign in the tangent's w, so both must be
  // final before this runs. Normal (0,0,1) and tangent (1,0,0) give (0,1,0), or (0,-1,0) with a
  // sign of -1.
  if (myHLSL)
    Append("\ttransfTanYReg = cross(transfNormalReg, transfTanXReg) * tanXReg.w; \n");
  else
  {
    // The assembly builds the cross product from two swizzled multiplications: the first is parked
    // in r5 and the second subtracts it.
    Append("mul %s, %s.zxy, %s.yzx\n", "r5", "r8", "r6");
    Append("mad %s, %s.yzx, %s.zxy, -%s\n", "r5", "r8", "r6", "r5");
    Append("mul %s, %s, %s.w\n", "r5", "r5", "r7");
  }
}

// Zero weights mean a rigid mesh on bone 0. Otherwise each weight adds its share in turn, and the
// last one writes the result registers.
void KR_D3DVS_NMGen::WriteTransform(const KR_D3DVS_NM_ShaderVariant& aVariant)
{
  const int B = aVariant.myBoneFirstConstant;
  if (myNumXYZWeights == 0)
  {
    if (myHLSL)
    {
      Append("\t// Transform normal\n");
      Append("\ttransfXYZReg.xyz = mul(%s, myBones[0]); \n", myPos);
      if (myHasNormal)
      {
        Append("\ttransfNormalReg = mul(%s, (float3x3)myBones[0]); \n", myNormal);
        Append("\ttransfTanXReg = mul(tanXReg.xyz, (float3x3)myBones[0]); \n");
      }
    }
    else
    {
      Append("m4x3 %s.xyz, %s, c%d\n", "r9", myPos, B);
      if (myHasNormal)
      {
        Append("m3x3 %s.xyz, %s, c%d\n", "r8", "r10", B);
        Append("m3x3 %s.xyz, %s, c%d\n", "r6", "r7", B);
      }
    }
    if (myHasNormal)
      WriteBitangent();
    return;
  }
  if (myHLSL)
  {
    Append("\t// Transform skinned(numBoneWeights: %d, numNormalWeights: %d) \n", myNumXYZWeights, myNumNormalWeights);
    Append("\tfloat boneIndex; \n");
  }
  // The loop runs over the position weights alone. The number of normal weights must not exceed
  // them, or the step that writes the final normal, tangent and bitangent is not reached.
  for (int i = 0; i < myNumXYZWeights; ++i)
    WriteSkinnedBone(aVariant, i);
}

// Weight i's share of the skinned normal and tangent; the last weight
// finishes them (and writes the bitangent).
void KR_D3DVS_NMGen::WriteSkinnedNormal(int i, int B, const char* aWeight)
{
  // One normal weight takes the first bone's result as it is. With more, r3 and r4 gather normal
  // and tangent: of three weights, the first starts the sums, the second adds to them and the
  // third writes r8 and r6.
  const int N = myNumNormalWeights;
  if (N == 1)
  {
    if (myHLSL)
    {
      Append("\ttransfNormalReg = mul(%s, (float3x3)myBones[boneIndex]); \n", myNormal);
      Append("\ttransfTanXReg = mul(tanXReg.xyz, (float3x3)myBones[boneIndex]); \n");
    }
    else
    {
      Append("m3x3 %s.xyz, %s, c[a0.x + %d]\n", "r8", "r10", B);
      Append("m3x3 %s.xyz, %s, c[a0.x + %d]\n", "r6", "r7", B);
    }
  }
  else if (myHLSL)
  {
    Append("\ttemp4f0.xyz = mul(%s, (float3x3)myBones[boneIndex]); \n", myNormal);
    Append("\ttemp4f1.xyz = mul(tanXReg.xyz, (float3x3)myBones[boneIndex]); \n");
    if (i == 0)
      Append("\ttemp4f3.xyz = temp4f0.xyz * %s; \n\ttemp4f4.xyz = temp4f1.xyz * %s; \n", aWeight, aWeight);
    else if (i + 1 < N)
      Append("\ttemp4f3.xyz = temp4f0.xyz * %s + temp4f3.xyz; \n\ttemp4f4.xyz = temp4f1.xyz * %s + temp4f4.xyz; \n",
             aWeight, aWeight);
    else
      Append("\ttransfNormalReg = temp4f0.xyz * %s + temp4f3.xyz; \n\ttransfTanXReg = temp4f1.xyz * %s + temp4f4.xyz; \n",
             aWeight, aWeight);
  }
  else
  {
    // The xyz masks matter: r0.w may hold the scaled weight that the next lines multiply by.
    Append("m3x3 %s.xyz, %s, c[a0.x + %d]\n", "r0", "r10", B);
    Append("m3x3 %s.xyz, %s, c[a0.x + %d]\n", "r1", "r7", B);
    if (i == 0)
      Append("mul r3.xyz, r0.xyz, %s\nmul r4.xyz, r1.xyz, %s\n", aWeight, aWeight);
    else if (i + 1 < N)
      Append("mad r3.xyz, r0.xyz, %s, r3.xyz\nmad r4.xyz, r1.xyz, %s, r4.xyz\n", aWeight, aWeight);
    else
      Append("mad r8.xyz, r0.xyz, %s, r3.xyz\nmad r6.xyz, r1.xyz, %s, r4.xyz\n", aWeight, aWeight);
  }
  if (i + 1 == N)
    WriteBitangent();
}

// Weight i's share of the skinned position.
void KR_D3DVS_NMGen::WriteSkinnedPosition(int i, int B, const char* aWeight)
{
  // The position follows the same scheme with r2 as the running sum. It reuses r1 as scratch, so
  // the tangent that WriteSkinnedNormal put there must be consumed before.
  const int W = myNumXYZWeights;
  if (W == 1)
  {
    if (myHLSL)
      Append("\ttransfXYZReg.xyz = mul(%s, myBones[boneIndex]); \n", myPos);
    else
      Append("m4x3 %s.xyz, %s, c[a0.x + %d]\n", "r9", myPos, B);
  }
  else if (myHLSL)
  {
    Append("\ttemp4f1.xyz = mul(%s, myBones[boneIndex]); \n", myPos);
    if (i == 0)
      Append("\ttemp4f2.xyz = temp4f1.xyz * %s; \n", aWeight);
    else if (i + 1 < W)
      Append("\ttemp4f2.xyz = temp4f1.xyz * %s + temp4f2.xyz; \n", aWeight);
    else
      Append("\ttransfXYZReg.xyz = temp4f1.xyz * %s + temp4f2.xyz; \n", aWeight);
  }
  else
  {
    Append("m4x3 %s.xyz, %s, c[a0.x + %d]\n", "r1", myPos, B);
    if (i == 0)
      Append("mul r2.xyz, r1.xyz, %s\n", aWeight);
    else if (i + 1 < W)
      Append("mad r2.xyz, r1.xyz, %s, r2.xyz\n", aWeight);
    else
      Append("mad r9.xyz, r1.xyz, %s, r2.xyz\n", aWeight);
  }
}

// The first N weights shape the normal while all position weights shape the position. With four
// position weights and two normal weights, the last two bones move the vertex but do not turn its
// normal.
void KR_D3DVS_NMGen::WriteSkinnedBone(const KR_D3DVS_NM_ShaderVariant& aVariant, int i)
{
  const int B = aVariant.myBoneFirstConstant;
  const char c = locComponents[i];
  const int N = myNumNormalWeights;
  char locWeight[32];
  // The scaled weight sits in the w of the register whose xyz takes the turned normal, so both
  // halves can use it without scaling twice.
  if (myScaleWeights)
  {
    if (myHLSL)
      Append("\ttemp4f0.w = vsin.myWeights.%c * ourScaleAndFog1.y; \n", c);
    else
      Append("mul r0.w, %s.%c, c1.y\n", "v1", c);
    snprintf(locWeight, sizeof(locWeight), "%s", myHLSL ? "temp4f0.w" : "r0.w");
  }
  else
    snprintf(locWeight, sizeof(locWeight), "%s.%c", myHLSL ? "vsin.myWeights" : "v1", c);
  if (myHLSL)
    Append("\tboneIndex = vsin.myBoneIndices.%c; \n", c);
  else
    Append("%s a0.x, %s.%c\n", myMovA, "v2", c);

  if (i < N && myHasNormal)
    WriteSkinnedNormal(i, B, locWeight);
  WriteSkinnedPosition(i, B, locWeight);
}

// Swings each vertex along a direction of its own. The phase is the length of the first constant's
// xyz plus the untransformed position projected on the second, times the first's w. Its fraction
// becomes a triangle wave, which the second constant's w scales: phase 1.25 gives |0.25 * 2 - 1| =
// 0.5.
void KR_D3DVS_NMGen::WriteWind(const KR_D3DVS_NM_ShaderVariant& aVariant)
{
  const int w1 = aVariant.myWindFirstConstant, w2 = w1 + 1, w3 = w1 + 2;
  const int B = aVariant.myBoneFirstConstant;
  const bool locSkinned = myNumXYZWeights > 0;
  if (myHLSL)
  {
    Append("\t// Wind \n");
    Append("\ttemp4f1.x = (length(myWindConst1.xyz) + dot(%s.xyz, myWindConst2.xyz)) * myWindConst1.w; \n", myPos);
    Append("\ttemp4f1.w = abs(frac(temp4f1.x) * ourZeroTwoOneHalf.y - ourZeroTwoOneHalf.z) * myWindConst2.w; \n");
    if (myHasDiffuse)
    {
      // The colour holds the direction, unpacked like a normal. A direction shorter than one half
      // is zeroed together with its strength in w, so mid-grey (0.5, 0.5, 0.5) stands still.
      Append("\ttemp4f0 = (%s * ourZeroTwoOneHalf.y) - ourZeroTwoOneHalf.z; \n", myColor);
      Append("\ttemp4f0.w = length(temp4f0.xyz); \n");
      Append("\ttemp4f0 = temp4f0 * (temp4f0.w >= ourZeroTwoOneHalf.w ? 1.0 : 0.0); \n");
    }
    else
      Append("\ttemp4f0.xyzw = ourZeroTwoOneHalf.xzxz; \n");
    // A skinned vertex turns the direction by its first bone alone, whatever its other weights
    // are.
    if (locSkinned)
      Append("\tboneIndex = vsin.myBoneIndices.x; \n"
             "\ttransfXYZReg.xyz += mul(temp4f0.xyz, (float3x3)myBones[boneIndex]) * temp4f1.w; \n");
    else
      Append("\ttransfXYZReg.xyz += mul(temp4f0.xyz, (float3x3)myBones[0]) * temp4f1.w; \n");
    // The normal leans with the same wave. The bitangent was made during the transform and still
    // belongs to the unbent normal.
    Append("\ttransfNormalReg = normalize(transfNormalReg + myWindConst3.xyz * temp4f1.w * temp4f0.w); \n");
    return;
  }
  // rsq followed by rcp turns a squared length into the length: 25 gives 1/5 and then 5.
  Append("dp3 r1.x, c%d, c%d\nrsq r1.x, r1.x\nrcp r1.x, r1.x\n", w1, w1);
  Append("dp3 r1.y, %s, c%d\n", myPos, w2);
  Append("add r1.x, r1.x, r1.y\n");
  Append("mul r1.x, r1.x, c%d.w\n", w1);
  Append("frc r1.y, r1.x\n");
  Append("mad r1.y, r1.y, c0.y, -c0.z\n");
  // The larger of a value and its negative is its absolute value.
  Append("max r1.y, r1.y, -r1.y\n");
  // The wave is kept in r3.w because r0 and r1 are overwritten below.
  Append("mul r3.w, r1.y, c%d.w\n", w2);
  if (myHasDiffuse)
  {
    Append("mad r0, v10, c0.y, -c0.z\n");
    Append("dp3 r0.w, r0, r0\nrsq r0.w, r0.w\nrcp r0.w, r0.w\n");
    // sge yields 1 or 0, so the product keeps or clears all four components without a branch.
    Append("sge r2.x, r0.w, c0.w\n");
    Append("mul r0, r0, r2.x\n");
  }
  else
    Append("mov r0.xyzw, c0.wzwz\n");
  if (locSkinned)
  {
    Append("%s a0.x, v2.x\n", myMovA);
    Append("m3x3 r1.xyz, r0, c[a0.x + %d]\n", B);
  }
  else
    Append("m3x3 r1.xyz, r0, c%d\n", B);
  Append("mad r9.xyz, r1.xyz, r3.w, r9.xyz\n");
  Append("mul r1.xyz, c%d, r3.w\n", w3);
  Append("mad r8.xyz, r1.xyz, r0.w, r8.xyz\n");
  Append("dp3 r8.w, r8, r8\nrsq r8.w, r8.w\nmul r8.xyz, r8.xyz, r8.w\n");
}
