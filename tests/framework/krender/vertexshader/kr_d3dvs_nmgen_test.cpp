// The normal-map shader's register layout and text generator: the register
// bases of a configuration using every extra block, the output-register
// lookup, a table of configurations each with the lines its decisions must
// write, and every variant's Direct3D 10 HLSL through the register rewrite,
// the GPU layer's translator and an outside validator.
#include "kr_d3dvs_nmgen.h"

#include "gpu_shadertranslate.h"
#include "kr_d3dvs_nmvertices.h"
#include "kr_vertex.h"
#include "kr_vertexdeclarations.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "zav_debugcapture.h"
#include "zav_testutil.h"

namespace
{
// Device limits for assembly output: 256 constants from version 2.0 on, 96 below. Clearing
// myUseHLSL is what makes locGenerate choose the assembly generator.
KR_D3DVSDeviceFacts locAsmFacts(int aVersion)
{
  KR_D3DVSDeviceFacts locFacts;
  locFacts.myVSVersion = aVersion;
  locFacts.myMaxVSConstants = aVersion >= 0x200 ? 256 : 96;
  locFacts.myUseHLSL = false;
  return locFacts;
}

// Device limits for HLSL output. The constant count stays at 256 for both Direct3D versions, and
// the bone array sizes expected in the cases below depend on it.
KR_D3DVSDeviceFacts locHLSLFacts(int aMajor)
{
  KR_D3DVSDeviceFacts locFacts;
  locFacts.myVSVersion = 0x200;
  locFacts.myMaxVSConstants = 256;
  locFacts.myUseHLSL = true;
  locFacts.myRendererType = aMajor == 10 ? 2 : 1;
  locFacts.myD3DMajorVersion = aMajor;
  return locFacts;
}

// Lays out the variants and then generates the text of one. The configuration is taken by value
// because the layout step writes derived fields into it, such as the last special output, and the
// caller's copy should stay as it was. The layout has to run first: the generator gets its
// register numbers from the variants.
std::string locGenerate(KR_D3DVSNMConfigData aConfig, int aVariant, const KR_D3DVSDeviceFacts& aFacts)
{
  KR_D3DVS_NM_Variants locVariants;
  KR_D3DVS_Normalmap_Layout::LayOutVariants(aConfig, &locVariants);
  KR_D3DVS_NMGen locGen(aConfig, locVariants, aFacts);
  std::vector<char> locBuffer(KR_D3DVS_NMGen::TEXT_BUFFER_SIZE);
  const bool locOk = aFacts.myUseHLSL ? locGen.GenerateHLSL(aVariant, locBuffer.data())
                                      : locGen.GenerateAsm(aVariant, locBuffer.data());
  // EXPECT is used because gtest's ASSERT macros cannot be used in a function that returns a
  // value. The buffer starts zeroed, so if nothing was written the result is an empty string.
  EXPECT_TRUE(locOk);
  return locBuffer.data();
}

// Rigid, one coordinate set, normal and tangent: the usual normal-mapped prop.
KR_D3DVSNMConfigData locRigid()
{
  KR_D3DVSNMConfigData c;
  c.myVertexFormatList[0] = KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_NORMAL | KR_VERTEXFLAG_TANGENT | KR_VERTEXFLAG_UV1;
  return c;
}

// The rigid prop with two weights and bone indices, drawn through the packed two-bone transform.
KR_D3DVSNMConfigData locPacked2()
{
  KR_D3DVSNMConfigData c = locRigid();
  c.myVertexFormatList[0] |= KR_VERTEXFLAG_WEIGHT2 | KR_VERTEXFLAG_BONEINDICES;
  c.myXYZW = KR_XYZ_TRANSFORM_PACKED2;
  return c;
}

// Applies a change to a copy and returns it, so a case in the table can describe its configuration
// inside one expression.
KR_D3DVSNMConfigData locWith(KR_D3DVSNMConfigData c, const std::function<void(KR_D3DVSNMConfigData&)>& aChange)
{
  aChange(c);
  return c;
}

// One configuration and variant with the text it must produce. Entries are searched as substrings;
// an entry that spans several lines also fixes their order and that nothing stands between them.
// myVersion applies to assembly, while the HLSL is generated for Direct3D 10.
struct GenCase
{
  std::string myName;
  KR_D3DVSNMConfigData myConfig;
  int myVariant;
  int myVersion;
  std::vector<std::string> myAsmLines;
  std::vector<std::string> myHLSLLines;   // Direct3D 10
  std::vector<std::string> myAsmAbsent;
};

// Builds the table that two tests share: one looks for the expected lines, the other sends the
// generated HLSL through translation and validation. A case added here is picked up by both.
std::vector<GenCase> locCases()
{
  std::vector<GenCase> l;
  // The plain point-light shader. c0 holds 0, 2, 1 and 0.5, so "times c0.y minus c0.z" expands a
  // stored 0..1 value to -1..1: 1 stays 1 and 0.5 becomes 0. Assembly reads the packed normal as
  // zyx because colour elements arrive with red and blue swapped, which Direct3D 10 does not do.
  // The binormal is the normal crossed with the tangent, times the sign in the tangent's w.
  l.push_back({"RigidPointLight", locRigid(), 2, 0x101,
               {"vs_1_1\n", "dcl_position v0\n", "dcl_normal v3\n", "dcl_color1 v11\n", "dcl_texcoord0 v5\n",
                "mad r10, v3.zyx, c0.y, -c0.z\n", "mad r7, v11.zyxw, c0.y, -c0.z\n", "m4x3 r9.xyz, v0, c10\n",
                "m3x3 r8.xyz, r10, c10\n", "m3x3 r6.xyz, r7, c10\n", "mul r5, r8.zxy, r6.yzx\n",
                "mad r5, r8.yzx, r6.zxy, -r5\n", "mul r5, r5, r7.w\n", "mov r9.w, c0.z\nm4x4 oPos, r9, c3\n",
                "add r3.xyz, c8, -r9\n", "mul oT0.xy, v5.xy, c1.y\n", "mul oT1.xy, v5.xy, c1.y\n"},
               {"cbuffer cb1_static { \n", "\tfloat4 ourZeroTwoOneHalf : packoffset(c0); \n",
                "\tfloat4x4 ourProjection : packoffset(c3); \n",
                "\tfloat4 myFillLightDirAndOverbright : packoffset(c7); \n",
                "\tfloat4 myLightDirOrPosAndInvRadius : packoffset(c8); \n", "\tfloat4 myLightRGB : packoffset(c9); \n",
                "\tfloat4x3 myBones[81] : packoffset(c10); \n", "}; \n", "struct VSINPUT \n{ \n",
                "\tfloat4 myPos : POSITION; \n", "\tfloat3 myNormal : NORMAL; \n", "\tfloat4 myTanspace : COLOR1; \n",
                "\tfloat2 myTexcoord0 : TEXCOORD0; \n", "// Code start \n", "VSOUT main(VSINPUT vsin) \n",
                "\tVSOUT vsout = (VSOUT) 0; \n",
                "\tfloat3 normal  = (vsin.myNormal.xyz * ourZeroTwoOneHalf.y) - ourZeroTwoOneHalf.z; \n",
                "\tfloat4 tanXReg = (vsin.myTanspace.xyzw * ourZeroTwoOneHalf.y) - ourZeroTwoOneHalf.z; \n",
                "\tfloat4 temp4f0, temp4f1, temp4f2, temp4f3, temp4f4; \n", "\t// Transform normal\n", "\t// Lighting \n",
                "// Vertex attenuation", "// output lightRGB", "// output tsLightBxHalf",
                "\treturn vsout; \n}\t// end of main \n"},
               {"dcl_color0", "oT2", "// Specular"}});
  // Positions are blended from two bones: the first product goes to r2 and the second is added to
  // it. The normal is transformed by one bone at full weight, so no partial result for it may
  // appear in r0. Weights are stored as scaled shorts, hence the multiplication by c1.y.
  l.push_back({"Packed2WeightsAndScale", locPacked2(), 1, 0x101,
               {"mul r11, v0, c1.x\n", "dcl_blendweight v1\n", "dcl_blendindices v2\n", "mul r0.w, v1.x, c1.y\n",
                "mov a0.x, v2.x\n", "mul r0.w, v1.y, c1.y\n", "mov a0.x, v2.y\n", "m3x3 r8.xyz, r10, c[a0.x + 10]\n",
                "m4x3 r1.xyz, r11, c[a0.x + 10]\n", "mul r2.xyz, r1.xyz, r0.w\n", "mad r9.xyz, r1.xyz, r0.w, r2.xyz\n"},
               {"\tfloat4 pos = vsin.myPos * ourScaleAndFog1.x; \n",
                "\t// Transform skinned(numBoneWeights: 2, numNormalWeights: 1) \n", "\tfloat boneIndex; \n",
                "\ttemp4f0.w = vsin.myWeights.x * ourScaleAndFog1.y; \n", "\tboneIndex = vsin.myBoneIndices.y; \n"},
               {"m3x3 r0.xyz"}});
  // With the small-scale flag the position factor comes from c2.w instead of c1.x. The constants
  // test expects 1/1200 there, so a stored 600 becomes 0.5.
  l.push_back({"SmallScale", locWith(locPacked2(), [](KR_D3DVSNMConfigData& c) { c.myFlags = KR_VSFLAG_SMALLSCALE; }),
               0, 0x101, {"mul r11, v0, c2.w\n"}, {"\tfloat4 pos = vsin.myPos * ourScaleSmallAndFog2.w; \n"}, {}});
  // The format has room for more weights, but the flag reduces the blend to the first bone.
  // Results go straight to r8 and r9 without an accumulation register. Version 2.0 loads the
  // address register with mova, where version 1.1 uses mov.
  l.push_back({"OneWeightSkinned4",
               locWith(locRigid(),
                       [](KR_D3DVSNMConfigData& c) {
                         c.myVertexFormatList[0] |= KR_VERTEXFLAG_WEIGHT3 | KR_VERTEXFLAG_BONEINDICES;
                         c.myXYZW = KR_XYZ_TRANSFORM_SKINNED4;
                         c.myFlags = KR_VSFLAG_ONEWEIGHT;
                       }),
               1, 0x200,
               {"vs_2_0\n", "mova a0.x, v2.x\n", "m3x3 r8.xyz, r10, c[a0.x + 10]\n", "m4x3 r9.xyz, v0, c[a0.x + 10]\n"},
               {"\t// Transform skinned(numBoneWeights: 1, numNormalWeights: 1) \n"},
               {"v2.y", "r3.xyz", "mul r0.w"}});
  // Blends normal, tangent and position over four bones. The first weight starts each sum with
  // mul, and the fourth adds the last share while writing the final register, r8, r6 or r9. These
  // weights are floats, so they are used without the unpacking step of the two-bone case. Variant
  // 0 has no light and writes constant colours.
  l.push_back({"FourWeightsAccumulate",
               locWith(locRigid(),
                       [](KR_D3DVSNMConfigData& c) {
                         c.myVertexFormatList[0] |= KR_VERTEXFLAG_WEIGHT3 | KR_VERTEXFLAG_BONEINDICES;
                         c.myXYZW = KR_XYZ_TRANSFORM_SKINNED4;
                       }),
               0, 0x200,
               {"mova a0.x, v2.w\n", "mul r3.xyz, r0.xyz, v1.x\n", "mad r3.xyz, r0.xyz, v1.y, r3.xyz\n",
                "mad r8.xyz, r0.xyz, v1.w, r3.xyz\n", "mad r6.xyz, r1.xyz, v1.w, r4.xyz\n",
                "mad r9.xyz, r1.xyz, v1.w, r2.xyz\n", "mov oD0, c0.z\n", "mov oD1, c0.x\n"},
               {"\t// Transform skinned(numBoneWeights: 4, numNormalWeights: 4) \n", "\t// Ambience pass color output \n",
                "\tvsout.oD0 = ourZeroTwoOneHalf.z; \n", "\tvsout.oD1 = ourZeroTwoOneHalf.x; \n"},
               {"mul r0.w"}});
  // Unpacked vertices skip both decodings: the normal is used as stored and coordinates are
  // multiplied by 1 (c0.z) instead of c1.y. Wind takes c7-c9 and pushes the fill light to c10, the
  // light to c11 and the bones to c13. Since the format has no colour, a constant takes its place
  // in r0.
  l.push_back({"RawNormalAndWindWithoutColour",
               locWith(locRigid(),
                       [](KR_D3DVSNMConfigData& c) {
                         c.myFlags = KR_VSFLAG_UNPACKED | KR_VSFLAG_WIND;
                         c.myVertexFormatList[0] |= KR_VERTEXFLAG_WEIGHT2 | KR_VERTEXFLAG_BONEINDICES;
                         c.myXYZW = KR_XYZ_TRANSFORM_PACKED2;
                       }),
               2, 0x200,
               {"mov r10, v3.xyz\n", "mov r0.xyzw, c0.wzwz\n", "frc r1.y, r1.x\n",
                "mova a0.x, v2.x\n", "m3x3 r1.xyz, r0, c[a0.x + 13]\n", "add r3.xyz, c11, -r9\n",
                "mul oT0.xy, v5.xy, c0.z\n"},
               {"\tfloat4 myWindConst1 : packoffset(c7); \n", "\tfloat4 myFillLightDirAndOverbright : packoffset(c10); \n",
                "\ttemp4f0.xyzw = ourZeroTwoOneHalf.xzxz; \n", "\ttransfNormalReg = mul(vsin.myNormal, (float3x3)myBones[boneIndex]); \n"},
               {"mul r11", "mad r10", "c1.y"}});
  // Here the wind code reads the vertex colour, expanded to -1..1. Entries 2 and 3 of the output
  // table stand for oT0 and oT1. For the colour output only alpha is passed on, while the other
  // components are set to 1.
  l.push_back({"WindWithColour",
               locWith(locRigid(),
                       [](KR_D3DVSNMConfigData& c) {
                         c.myVertexFormatList[0] |= KR_VERTEXFLAG_DIFFUSE;
                         c.myFlags = KR_VSFLAG_WIND;
                         c.myOutputs[2] = KR_NMOUT_UV0;
                         c.myOutputs[3] = KR_NMOUT_VERTEXCOLOR;
                       }),
               0, 0x101, {"dcl_color0 v10\n", "mad r0, v10, c0.y, -c0.z\n", "sge r2.x, r0.w, c0.w\n",
                          "mov oT1.xyz, c0.z\nmov oT1.w, v10.w\n"},
               {"\tfloat4 colorReg = vsin.myDiffuse.zyxw; \n", "\t// Vertex color \n", "\tvsout.oT1.w = colorReg.w; \n"},
               {}});
  // The vertex-colour pass writes a constant colour and the first coordinates. It must not write
  // fog even though the configuration enables it; the HLSL text still contains the fog helper
  // function.
  l.push_back({"FogAndSpecialVertexColour",
               locWith(locRigid(),
                       [](KR_D3DVSNMConfigData& c) {
                         c.myFogFlag = 1;
                         c.myFlags = KR_VSFLAG_SPECIAL_VCOL;
                       }),
               -1, 0x101, {"mov oD0, c0.z\n", "mul oT0.xy, v5.xy, c1.yy\n"},
               {"\t// Special config (vertex.color and texcoord0) \n",
                "\tvsout.oT0.xy = vsin.myTexcoord0.xy * ourScaleAndFog1.yy; \n",
                "float fog(float dist, float2 fogC1, float3 thresInvThresExp) \n{ \n"},
               {"oFog"}});
  // The distance goes through the linear ramp in c1.zw, then lit raises it to the exponent in
  // c2.z, and c2.y and c2.x scale and offset the result. For fog from 100 to 300, distance 200
  // gives 200 * -1/200 + 1.5 = 0.5. Beyond 300 the ramp turns negative and lit returns 0.
  l.push_back({"Fog", locWith(locRigid(), [](KR_D3DVSNMConfigData& c) { c.myFogFlag = 1; }), 1, 0x101,
               {"mad r1.xyzw, r1.x, c1.z, c1.w\nmov r1.w, c2.z\nlit r2, r1\nmad oFog, r2.z, c2.y, c2.x\n"},
               {"\t// Fog \n", "\ttemp = lit(temp, temp, thresInvThresExp.z).z; \n"}, {}});
  // The world-space pass keeps its camera-to-world matrix in c7-c9, so the bones start at c10.
  // Position goes to oT0 and normal to oT1; the second colour and fog stay unwritten.
  l.push_back({"WorldSpaceSpecial",
               locWith(locRigid(), [](KR_D3DVSNMConfigData& c) { c.myFlags = KR_VSFLAG_SPECIAL_WSPOSANDWSNORMAL; }),
               -2, 0x101, {"m4x3 r9.xyz, v0, c10\n", "m4x3 oT0.xyz, r9, c7\n", "m3x3 oT1.xyz, r8, c7\n", "mov oD0, c0.z\n"},
               {"\t// Special config (worldspace pos and normal) \n", "\tfloat4x3 myCamToWorldMatrix : packoffset(c7); \n",
                "\tfloat4x3 myBones[81] : packoffset(c10); \n"},
               {"oD1", "oFog"}});
  // Asking for specular without an output table adds a third copy of the coordinates in oT2 and
  // the half vector in oT3. In view space the camera is the origin, so -r9 points from the vertex
  // to the camera, and adding the light direction gives the unnormalised half vector.
  l.push_back({"SpecularDefaultLayout",
               locWith(locRigid(), [](KR_D3DVSNMConfigData& c) { c.mySpecularRGB = 1; }), 1, 0x101,
               {"mov r3, c8\n", "dp3 r4.x, -r9, r6\n", "add oT3.xyz, r4, r2\nmov oT3.w, c0.x\n", "mul oT2.xy, v5.xy, c1.y\n"},
               {"\t// Specular \n", "\tvsout.oT3.xyz = temp4f4.xyz + temp4f2.xyz; \n"}, {}});
  // Fills the whole output table; its first two entries are oD0 and oD1, the rest oT0 to oT7. The
  // light vector in oD1 is moved from -1..1 to 0..1 by halving and adding 0.5. A directional light
  // has no distance, so its attenuation coordinates are the constants (0.5, 0.5, 0, 0).
  l.push_back({"PixelLightingOutputs",
               locWith(locRigid(),
                       [](KR_D3DVSNMConfigData& c) {
                         c.myFlags = KR_VSFLAG_DIFFUSEFULLDOT3RANGE | KR_VSFLAG_OVERBRIGHT | KR_VSFLAG_CUSTOM02;
                         const uint8_t o[KR_VS_NUM_OUTPUTS] = {1, 25, 13, 6, 24, 7, 8, 9, 4, 10};
                         memcpy(c.myOutputs, o, sizeof(o));
                       }),
               1, 0x101,
               {"mad oD1.xyz, r4.x, c0.w, c0.w\n", "mov oD1.w, c7.w\n", "mov oT0.w, c7.w\n", "mov oT1.xyzw, c0.wwxx\n",
                "mov oD0.w, r2.w\n", "mov oT3.x, r6.x\nmov oT3.y, r5.x\nmov oT3.z, r8.x\n", "mov oT6.xyz, r4\n",
                "mul oT7.xy, v5.xy, c1.y\n"},
               {"\tvsout.oD1.a = myFillLightDirAndOverbright.a; // Output vertex light calc \n",
                "\tvsout.oT2 = pow(temp4f1.w, 2.0); // Output fresnel term \n",
                "\tvsout.oT1.xyzw = ourZeroTwoOneHalf.wwxx; // pixel atten coords \n",
                "\tvsout.oT0.xyz = temp4f2.xyz; // output tsLight \n"},
               {}});
  // Attenuation moves to the pixel shader: the offset to the light is divided by the range, x and
  // y are mapped to 0..1 and z is squared. An offset of 4 at range 8 gives 4 * 0.125 = 0.5, stored
  // as 0.75. The per-vertex attenuation code must then disappear and r2.w is simply 1.
  l.push_back({"PointPixelAttenuation",
               locWith(locRigid(),
                       [](KR_D3DVSNMConfigData& c) {
                         const uint8_t o[KR_VS_NUM_OUTPUTS] = {1, 2, 6, 10};
                         memcpy(c.myOutputs, o, sizeof(o));
                       }),
               2, 0x101, {"mul r4.xyz, r0, c8.w\nmad oT0.xy, r4.xy, c0.w, c0.w\nmul oT0.z, r4.z, r4.z\n", "mov r2.w, c0.z\n"},
               {"\tvsout.oT0.w = ourZeroTwoOneHalf.x; \n"}, {"Vertex attenuation"}});
  // The projected variant adds three matrix registers at c10-c12, which moves the bones to c13.
  // Both z and w of the output take the projective w.
  l.push_back({"ProjectedLight",
               locWith(locRigid(),
                       [](KR_D3DVSNMConfigData& c) {
                         const uint8_t o[KR_VS_NUM_OUTPUTS] = {1, 2, 10, 5};
                         memcpy(c.myOutputs, o, sizeof(o));
                       }),
               3, 0x101, {"dp4 oT1.x, r9, c10\n", "dp4 oT1.y, r9, c11\n", "dp4 oT1.zw, r9, c12\n", "m4x3 r9.xyz, v0, c13\n"},
               {"\tfloat4x3 myLightProjectionMatrix : packoffset(c10); \n", "\t// Light projection \n"}, {}});
  // The same output table in a directional pass, which has no projection matrix. The output is
  // still written, with the constant 0.5, and the matrix must not be read.
  l.push_back({"LightProjectionOutsideProjectedPass",
               locWith(locRigid(),
                       [](KR_D3DVSNMConfigData& c) {
                         const uint8_t o[KR_VS_NUM_OUTPUTS] = {1, 2, 10, 5};
                         memcpy(c.myOutputs, o, sizeof(o));
                       }),
               1, 0x101, {"mov oT1, c0.w\n"}, {"\tvsout.oT1 = ourZeroTwoOneHalf.w; \n"}, {"dp4"}});
  // Map coordinates need four registers, the matrix in c10-c12 and the inverse map size in c13, so
  // the bones begin at c14. They are built from x and z of the transformed position, leaving y
  // out.
  l.push_back({"WorldPositionInSlotThree",
               locWith(locRigid(),
                       [](KR_D3DVSNMConfigData& c) {
                         const uint8_t o[KR_VS_NUM_OUTPUTS] = {1, 2, 10, 18};
                         memcpy(c.myOutputs, o, sizeof(o));
                       }),
               1, 0x101, {"m4x3 r0.xyz, r9, c10\nmul oT1.xy, r0.xz, c13.xy\n", "m4x3 r9.xyz, v0, c14\n"},
               {"\t// Worlpos UV [0,1] \n", "\tfloat4x3 myWorldUV01Matrix : packoffset(c10); \n",
                "\tfloat4 myWorldUV01InvMapSize : packoffset(c13); \n"},
               {}});
  // Screen coordinates are kept undivided: x + w over 2w puts clip x = -w at 0 and x = w at 1. The
  // unused entry between two outputs becomes a self-assignment in HLSL, while fade is capped at 1.
  l.push_back({"ScreenAndFade",
               locWith(locRigid(),
                       [](KR_D3DVSNMConfigData& c) {
                         const uint8_t o[KR_VS_NUM_OUTPUTS] = {1, 2, 10, 17, 0, 19};
                         memcpy(c.myOutputs, o, sizeof(o));
                       }),
               1, 0x101,
               {"m4x4 r0, r9, c3\nadd oT1.xy, r0.xy, r0.ww\nmov oT1.z, r0.w\nadd oT1.w, r0.w, r0.w\n",
                "mad r0.x, r0.x, c10.x, c10.y\n", "min oT3.xyzw, r0.x, c0.z\n"},
               {"\t// Screenspace UV [0,1] \n", "\t// Distance fade \n", "    vsout.oT2.xyzw = vsout.oT2.xyzw; \n"}, {}});
  // Turns on the optional blocks together for a projected light to pin their order: wind c7-c9,
  // fill direction c10, fill colour c11, light c12 and c13, projection c14-c16, then the extras
  // from c17 and the bones from c32. With 73 bones of three registers the array ends before c251,
  // inside the 256 available.
  l.push_back({"EveryExtraBlock",
               locWith(locPacked2(),
                       [](KR_D3DVSNMConfigData& c) {
                         // The number of coordinate sets is a masked field, so the old count has
                         // to be cleared before two sets are entered.
                         c.myVertexFormatList[0] = (c.myVertexFormatList[0] & ~KR_VERTEXFLAG_UVMASK) | KR_VERTEXFLAG_UV2;
                         c.myFlags = KR_VSFLAG_WIND | KR_VSFLAG_FILLLIGHTINAMBPASS;
                         c.myUVFlags = KR_NM_UVFLAG_UV0TRANSFORM;
                         c.myUV1TransformFlag = 1;
                         const uint8_t o[KR_VS_NUM_OUTPUTS] = {1, 2, 28, 3, 20, 21, 22, 23, 18, 19};
                         memcpy(c.myOutputs, o, sizeof(o));
                         c.mySpecularRGB = 1;
                       }),
               3, 0x101,
               {"m3x2 r1.xy, r0.xyz, c17\n", "mov oT0.xy, r1.xy\n", "m3x2 r1.xy, r0.xyz, c22\n", "mov oT0.zw, r1.xyxy\n",
                "mul r0.xy, v6.xy, c1.y\n", "m3x3 r1.xyz, r0, c19\n", "m3x3 r0.xyz, r9, c24\nmov oT2.xyz, -r0\n",
                "dp3 oT3.x, r6, c24\n", "dp3 oT5.z, r8, c26\n", "m4x3 r0.xyz, r9, c27\nmul oT6.xy, r0.xz, c30.xy\n",
                "mad r0.x, r0.x, c31.x, c31.y\n", "dp3 r0.x, c10, r8\nmax r0.x, r0.x, c0.x\nmul oT1, c11, r0.x\n",
                "m3x3 r3.xyz, r4, c19\n", "m4x3 r1.xyz, r11, c[a0.x + 32]\n"},
               {"\tfloat4 myFillLightColor : packoffset(c11); \n", "\tfloat4 myLightDirOrPosAndInvRadius : packoffset(c12); \n",
                "\tfloat4x3 myLightProjectionMatrix : packoffset(c14); \n", "\tfloat4x2 myUV0Transform : packoffset(c17); \n",
                "\tfloat4x3 myUV0InvRotate : packoffset(c19); \n", "\tfloat4x2 myUV1Transform : packoffset(c22); \n",
                "\tfloat4x3 myCamToWorldSpace : packoffset(c24); \n", "\tfloat4 myDistanceFade : packoffset(c31); \n",
                "\tfloat4x3 myBones[73] : packoffset(c32); \n", "\t// Fill light (always to oT1) \n",
                "\t// Tanspace to worldspace 33 \n", "\t// Worldspace camera vector \n",
                "\ttemp4f1.xyz = mul(temp4f0.xyz, (float3x3)myUV0InvRotate); // compensate for UV rotation \n"},
               {}});
  return l;
}
}

// Checks the layout by itself, without generating text. A base is the sum of the blocks before it,
// and both the generator and the constant upload rely on the same numbers.
TEST(NormalMapLayout, RegisterBasesOfEveryExtraBlock)
{
  KR_D3DVSNMConfigData c = locPacked2();
  c.myFlags = KR_VSFLAG_WIND | KR_VSFLAG_FILLLIGHTINAMBPASS | KR_VSFLAG_SPECIAL_VCOL | KR_VSFLAG_SPECIAL_WSPOSANDWSNORMAL;
  c.myUVFlags = KR_NM_UVFLAG_UV0TRANSFORM;
  c.myUV1TransformFlag = 1;
  const uint8_t o[KR_VS_NUM_OUTPUTS] = {1, 2, 10, 12, 20, 21, 22, 23, 18, 19};
  memcpy(c.myOutputs, o, sizeof(o));
  KR_D3DVS_NM_Variants v;
  KR_D3DVS_Normalmap_Layout::LayOutVariants(c, &v);
  EXPECT_EQ(c.myLastSpecialOutput, 9);
  EXPECT_TRUE(c.myNeedsCamToWorld);
  EXPECT_EQ(v.myVariants[3].myFillLightFirstConstant, 10);
  EXPECT_EQ(v.myVariants[3].myExtraFirstConstant, 17);
  EXPECT_EQ(v.myVariants[3].myBoneFirstConstant, 32);   // 5 + 2 + 3 + 4 + 1 extra registers
  // Three registers lower than the projected variant, which alone carries the light's projection
  // matrix here.
  EXPECT_EQ(v.myVariants[1].myExtraFirstConstant, 14);
  // The ambience pass has no light registers. Behind the wind at c7-c9 and the two fill registers
  // at c10 and c11, the extras start at c12, and their 15 registers put the bones at c27.
  EXPECT_EQ(v.myVariants[0].myExtraFirstConstant, 12);
  EXPECT_EQ(v.myVariants[0].myBoneFirstConstant, 27);
  EXPECT_EQ(v.myVariants[2].myLightType, KR_NM_LIGHT_POINT);
  EXPECT_EQ(v.myVariants[3].myLightType, KR_NM_LIGHT_PROJECTED);
  ASSERT_NE(v.Get(-1), nullptr);
  // The special passes skip light and extra blocks but keep the wind: 7 + 3 = 10. Pass -2 adds its
  // three matrix registers and reaches 13.
  EXPECT_EQ(v.Get(-1)->myBoneFirstConstant, 10);
  ASSERT_NE(v.Get(-2), nullptr);
  EXPECT_EQ(v.Get(-2)->myBoneFirstConstant, 13);
  EXPECT_EQ(v.Get(4), nullptr);

  // Variant -2 without world-space codes still places bones behind its matrix.
  KR_D3DVSNMConfigData w = locRigid();
  w.myFlags = KR_VSFLAG_SPECIAL_WSPOSANDWSNORMAL;
  KR_D3DVS_Normalmap_Layout::LayOutVariants(w, &v);
  EXPECT_EQ(v.Get(-2)->myBoneFirstConstant, 10);
  // The variant set is reused from above, where -1 existed. Laying it out again has to remove
  // variants the new configuration doesn't ask for.
  EXPECT_EQ(v.Get(-1), nullptr);
  EXPECT_EQ(w.myLastSpecialOutput, -1);
}

// Looks up the register an output code is written to, and returns the length of the name. An
// output that isn't present gives an empty string and length 0. The default assignment applies
// while the output table is empty; once it has entries, the table decides.
TEST(NormalMapLayout, OutputRegisters)
{
  char t[16];
  KR_D3DVSNMConfigData c = locRigid();
  // n counts repeated uses of a code from zero, so code 10 with n = 1 asks for the second
  // coordinate output.
  struct Row { int myCode, n; bool myHLSL; const char* myName; };
  const Row locDefault[] = {{1, 0, false, "oD0"}, {2, 0, true, "vsout.oD1"}, {10, 0, false, "oT0"}, {10, 1, false, "oT1"},
                            {10, 2, false, ""},   {3, 0, false, ""},         {4, 0, false, ""}};
  for (const Row& r : locDefault)
  {
    EXPECT_EQ(KR_D3DVS_Normalmap_Layout::GetOutputRegister(c, r.myHLSL, t, r.myCode, r.n), int(strlen(r.myName)));
    EXPECT_STREQ(t, r.myName) << r.myCode << " " << r.n;
  }
  // Specular extends the default assignment by a third coordinate output and by code 3 in oT3.
  c.mySpecularRGB = 2;
  KR_D3DVS_Normalmap_Layout::GetOutputRegister(c, false, t, 10, 2);
  EXPECT_STREQ(t, "oT2");
  KR_D3DVS_Normalmap_Layout::GetOutputRegister(c, false, t, 3, 0);
  EXPECT_STREQ(t, "oT3");
  // Code 10 stands in entries 1, 3 and 9, which are oD1, oT1 and oT7. Code 1 is not in this table,
  // so it finds no register although the default assignment has one.
  const uint8_t o[KR_VS_NUM_OUTPUTS] = {0, 10, 4, 10, 0, 0, 0, 0, 0, 10};
  memcpy(c.myOutputs, o, sizeof(o));
  const Row locTable[] = {{10, 0, false, "oD1"}, {10, 1, true, "vsout.oT1"}, {10, 2, false, "oT7"},
                          {10, 3, false, ""},    {4, 0, false, "oT0"},        {1, 0, false, ""}};
  for (const Row& r : locTable)
  {
    KR_D3DVS_Normalmap_Layout::GetOutputRegister(c, r.myHLSL, t, r.myCode, r.n);
    EXPECT_STREQ(t, r.myName) << r.myCode << " " << r.n;
  }
}

// Covers three decisions: whether the vertex must carry colour, whether two configurations can
// share a shader, and how many bones fit. Colour needs the diffuse flag in the format and also a
// use for it, namely a diffuse mode that reads it, wind or an output from entry 2 on.
TEST(NormalMapLayout, VertexColourMatchingAndBoneBudget)
{
  uint8_t o[KR_VS_NUM_OUTPUTS] = {};
  const uint32_t f = KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_DIFFUSE;
  EXPECT_FALSE(KR_D3DVS_Normalmap_Layout::NeedsVertexColor(f, 1, o, 0));
  EXPECT_TRUE(KR_D3DVS_Normalmap_Layout::NeedsVertexColor(f, 3, o, 0));
  EXPECT_TRUE(KR_D3DVS_Normalmap_Layout::NeedsVertexColor(f, 0, o, KR_VSFLAG_WIND));
  EXPECT_FALSE(KR_D3DVS_Normalmap_Layout::NeedsVertexColor(KR_VERTEXFLAG_XYZ, 3, o, KR_VSFLAG_WIND));
  o[1] = KR_NMOUT_VERTEXCOLOR;   // oD1 does not count
  EXPECT_FALSE(KR_D3DVS_Normalmap_Layout::NeedsVertexColor(f, 0, o, 0));
  o[2] = KR_NMOUT_VERTEXCOLOR;
  EXPECT_TRUE(KR_D3DVS_Normalmap_Layout::NeedsVertexColor(f, 0, o, 0));

  KR_D3DVSNMConfigData a = locPacked2(), b = locPacked2();
  EXPECT_TRUE(KR_D3DVS_Normalmap_Layout::Matches(a, b));
  b.myVertexFormatList[1] = 0x51;   // beyond the stream count: not compared
  EXPECT_TRUE(KR_D3DVS_Normalmap_Layout::Matches(a, b));
  // The comparison has to reach the last entry of the output table, since a difference there
  // changes the generated text too.
  b.myOutputs[9] = 10;
  EXPECT_FALSE(KR_D3DVS_Normalmap_Layout::Matches(a, b));
  b = a;
  b.myUV1TransformFlag = 1;
  EXPECT_FALSE(KR_D3DVS_Normalmap_Layout::Matches(a, b));

  EXPECT_EQ(KR_D3DVS_Normalmap_Layout::GetMaxNumBones(nullptr, false, 96, 0x101), 27);
  EXPECT_EQ(KR_D3DVS_Normalmap_Layout::GetMaxNumBones(nullptr, false, 256, 0x200), 75);
  // Assembly gets (96 - 13 + 3) / 3 = 28 bones, rounded down, the same count the constants test
  // accepts for 96 registers. HLSL gets one fewer, 83 / 3 = 27.
  EXPECT_EQ(KR_D3DVS_Normalmap_Layout::GetMaxNumBones(&a, false, 96, 0x101), (96 - 13 + 3) / 3);
  EXPECT_EQ(KR_D3DVS_Normalmap_Layout::GetMaxNumBones(&a, true, 96, 0x101), (96 - 13) / 3);
  a.myFlags = KR_VSFLAG_WIND | KR_VSFLAG_FILLLIGHTINAMBPASS;
  a.myOutputs[5] = KR_NMOUT_DISTANCEFADE;
  // Taken off in turn are one register for the fill colour, one for distance fade and three for
  // wind. That leaves 78 registers, or 26 bones.
  EXPECT_EQ(KR_D3DVS_Normalmap_Layout::GetMaxNumBones(&a, true, 96, 0x101), (96 - 13 - 1 - 1 - 3) / 3);
}

// Generates both languages for each case. EXPECT lets the loop go on after a missing line, so one
// run reports all differences along with the generated text.
TEST(NormalMapGen, RecordsWriteTheirLines)
{
  for (const GenCase& locCase : locCases())
  {
    const std::string locAsm = locGenerate(locCase.myConfig, locCase.myVariant, locAsmFacts(locCase.myVersion));
    for (const std::string& locLine : locCase.myAsmLines)
      EXPECT_NE(locAsm.find(locLine), std::string::npos) << locCase.myName << ": " << locLine << "\n" << locAsm;
    for (const std::string& locLine : locCase.myAsmAbsent)
      EXPECT_EQ(locAsm.find(locLine), std::string::npos) << locCase.myName << ": " << locLine << "\n" << locAsm;
    const std::string locHLSL = locGenerate(locCase.myConfig, locCase.myVariant, locHLSLFacts(10));
    for (const std::string& locLine : locCase.myHLSLLines)
      EXPECT_NE(locHLSL.find(locLine), std::string::npos) << locCase.myName << ": " << locLine << "\n" << locHLSL;
  }
}

// Collects the output registers the assembly writes and compares the whole set, so a register too
// many fails as well as a missing one. A written register nobody expects would otherwise pass the
// line searches above.
TEST(NormalMapGen, DefaultLayoutWritesOnlyItsRegisters)
{
  const std::string locAsm = locGenerate(locRigid(), 1, locAsmFacts(0x101));
  std::set<std::string> locWritten;
  // Matches an instruction word followed by an output register and captures the name without its
  // component mask, so "mul oT0.xy" counts as oT0.
  const std::regex locDest(R"(^\w+ (o[A-Za-z]+\d*))");
  size_t locAt = 0;
  while (locAt < locAsm.size())
  {
    const size_t locEnd = locAsm.find('\n', locAt);
    const std::string locLine = locAsm.substr(locAt, locEnd - locAt);
    std::smatch m;
    if (std::regex_search(locLine, m, locDest))
      locWritten.insert(m[1]);
    locAt = locEnd == std::string::npos ? locAsm.size() : locEnd + 1;
  }
  EXPECT_EQ(locWritten, (std::set<std::string>{"oPos", "oD0", "oD1", "oT0", "oT1"})) << locAsm;
}

// Direct3D 9 has no constant buffers, so constants are bound with register() and the packed normal
// needs the zyx order that the Direct3D 10 text avoids.
TEST(NormalMapGen, Direct3D9HLSLUsesRegisters)
{
  KR_D3DVSNMConfigData c = locRigid();
  c.myVertexFormatList[0] |= KR_VERTEXFLAG_DIFFUSE;
  c.myDiffuseRGB = 3;
  const std::string t = locGenerate(c, 0, locHLSLFacts(9));
  EXPECT_EQ(t.find("cbuffer"), std::string::npos);
  EXPECT_NE(t.find("// cb1_static \n\tfloat4 ourZeroTwoOneHalf : register(c0); \n"), std::string::npos) << t;
  EXPECT_NE(t.find("\tfloat3 normal  = (vsin.myNormal.zyx * ourZeroTwoOneHalf.y) - ourZeroTwoOneHalf.z; \n"),
            std::string::npos);
  EXPECT_NE(t.find("\tvsout.oD0 = vsin.myDiffuse; \n"), std::string::npos) << t;
  // Searching backwards from position 0 can match nowhere but at the very start, so this checks
  // what the text begins with.
  EXPECT_EQ(t.rfind("struct VSOUT\n", 0), 0u) << t;
}

// The plain configuration sets neither special-pass flag, so -1 and -2 don't exist. Each generator
// has to return false and log one error instead of producing text.
TEST(NormalMapGen, AVariantTheConfigurationLacksIsRefused)
{
  KR_D3DVSNMConfigData c = locRigid();
  KR_D3DVS_NM_Variants v;
  KR_D3DVS_Normalmap_Layout::LayOutVariants(c, &v);
  KR_D3DVS_NMGen locGen(c, v, locAsmFacts(0x101));
  std::vector<char> locBuffer(KR_D3DVS_NMGen::TEXT_BUFFER_SIZE);
  ZavDebugCapture locCapture;
  EXPECT_FALSE(locGen.GenerateAsm(-1, locBuffer.data()));
  EXPECT_FALSE(locGen.GenerateHLSL(-2, locBuffer.data()));
  EXPECT_EQ(locCapture.CountErrors("the configuration does not have it"), 2);
}

namespace
{
// Runs the external validator on a text and returns an empty string on success or the tool's
// messages on failure. Comparing with "" therefore prints the reason in the test log.
std::string locValidate(const std::string& aText, const char* aFile, const char* anOptions)
{
  ZavTempDir locDir;
  const std::string locPath = locDir.File(aFile);
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the validator opens it.
  std::ofstream(locPath) << aText;
  int locStatus = -1;
  // An output path is added only when options are given, because the HLSL check compiles to a
  // binary. The GLSL check passes none and leaves the stage to the .vert extension.
  const std::string locBinary = anOptions[0] ? " -o " + locDir.File("out.spv") : "";
  const std::string locOutput =
    ZavRunCommand(std::string("glslangValidator ") + anOptions + locBinary + " " + locPath + " 2>&1", &locStatus);
  return locStatus == 0 ? "" : locOutput;
}
}

// Takes each configuration through the path a shader follows at run time: generate, rewrite the
// inputs to fit the vertex layout, then translate. Both the rewritten HLSL and the GLSL are given
// to a separate compiler, which finds errors that a search for single lines cannot.
TEST(NormalMapGen, D3D10TextsTranslateAndValidate)
{
  if (system("glslangValidator --version >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "glslangValidator is not installed";
  for (const GenCase& locCase : locCases())
  {
    KR_D3DVSNMConfigData c = locCase.myConfig;
    // Adds both special passes to the case's own flags; without them variants -2 and -1 would be
    // refused and the loop below would fail.
    c.myFlags |= KR_VSFLAG_SPECIAL_VCOL | KR_VSFLAG_SPECIAL_WSPOSANDWSNORMAL;
    for (int locVariant = -2; locVariant < KR_NM_NUM_LIGHT_VARIANTS; ++locVariant)
    {
      const std::string locName = locCase.myName + " variant " + std::to_string(locVariant);
      const std::string locText = locGenerate(c, locVariant, locHLSLFacts(10));
      KR_D3D10InputElement locElements[KR_VertexDeclarations::MAX_ELEMENTS];
      int locCount = 0;
      ASSERT_TRUE(KR_D3DVS_NMVertices::BuildD3D10Layout(c, true, locElements, &locCount)) << locName;
      // RewriteHLSL changes this string in place to match the elements built just above. Both
      // translation calls below start from the rewritten text, not from the generated one.
      KC_String locRewritten = locText.c_str();
      ASSERT_TRUE(KR_VertexDeclarations::RewriteHLSL(locRewritten, locElements, locCount)) << locName;
      std::string locHlsl, locError;
      ASSERT_TRUE(GPU_RewriteHlsl(static_cast<const char*>(locRewritten), "main", GPU_SHADER_STAGE_VERTEX, &locHlsl,
                                  &locError))
        << locName << ": " << locError;
      EXPECT_EQ(locValidate(locHlsl, "shader.hlsl", "-D -V -e main -S vert"), "") << locName << "\n" << locHlsl;
      std::string locGlsl;
      ASSERT_TRUE(GPU_TranslateHlsl(static_cast<const char*>(locRewritten), "main", "vs_4_0", &locGlsl, &locError))
        << locName << ": " << locError << "\n" << static_cast<const char*>(locRewritten);
      EXPECT_EQ(locValidate(locGlsl, "shader.vert", ""), "") << locName << "\n" << locGlsl;
    }
  }
}
