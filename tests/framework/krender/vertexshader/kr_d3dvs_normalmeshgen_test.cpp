// The standard shader's text generator: the exact lines the shader cache keys
// on, a table of configurations each with the lines its decisions must write,
// and the Direct3D 10 HLSL of every table row through the register rewrite,
// the GPU layer's translator and an outside validator.
#include "kr_d3dvs_normalmeshgen.h"

#include "gpu_shadertranslate.h"
#include "kr_d3dvs_layout.h"
#include "kr_vertex.h"
#include "kr_vertexdeclarations.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "zav_testutil.h"

namespace
{
// Facts for the assembly path: with myUseHLSL false, locGenerate calls GenerateAsm. The shader
// version is the one thing the callers vary, and the constant budget follows it.
KR_D3DVSDeviceFacts locAsmFacts(int aVersion)
{
  KR_D3DVSDeviceFacts locFacts;
  locFacts.myVSVersion = aVersion;
  // Version 0x101 gets 96 constant registers and 0x200 gets 256, so a vs_1_1 case is generated
  // against the smaller register file.
  locFacts.myMaxVSConstants = aVersion >= 0x200 ? 256 : 96;
  locFacts.myUseHLSL = false;
  locFacts.myRendererType = 1;
  locFacts.myD3DMajorVersion = 9;
  return locFacts;
}

// Facts for the Direct3D 10 path, where myUseHLSL sends locGenerate to GenerateHLSL. The 256
// constants show up in the expected bone array sizes: 231 entries from c20 and 244 entries from c7
// both end at register 251.
KR_D3DVSDeviceFacts locD3D10Facts()
{
  KR_D3DVSDeviceFacts locFacts;
  locFacts.myVSVersion = 0x200;
  locFacts.myMaxVSConstants = 256;
  locFacts.myUseHLSL = true;
  locFacts.myRendererType = 2;
  locFacts.myD3DMajorVersion = 10;
  return locFacts;
}

// Runs the layout for the whole configuration and picks one result from it. The value is -1 for
// the vertex colour variant, -2 for the world space variant, or else an index into the laid-out
// light configurations. That index must be one the layout has filled, because it is used as it
// stands.
KR_D3DVS_ShaderVariant locVariantOf(const KR_D3DVSConfigData& aConfig, int aConfigValue)
{
  KR_D3DVS_ShaderVariant locVariants[KR_MAXLIGHTCONFIGS];
  KR_D3DVS_ShaderVariant locVCol, locWorld;
  int locCount = 0, locSpecials = 0;
  KR_D3DVS_LayOutVariants(aConfig, locVariants, &locCount, &locVCol, &locWorld, &locSpecials);
  if (aConfigValue == -1)
    return locVCol;
  if (aConfigValue == -2)
    return locWorld;
  return locVariants[aConfigValue];
}

// Produces the text for one variant. The facts choose the language, so one configuration can be
// passed through both writers.
std::string locGenerate(const KR_D3DVSConfigData& aConfig, int aConfigValue, const KR_D3DVSDeviceFacts& aFacts)
{
  KR_D3DVS_NormalMeshGen locGen(aConfig, aFacts);
  // The vector starts zeroed, so the buffer reads as an empty string until the generator writes
  // into it.
  std::vector<char> locBuffer(KR_D3DVS_NormalMeshGen::TEXT_BUFFER_SIZE);
  const KR_D3DVS_ShaderVariant locVariant = locVariantOf(aConfig, aConfigValue);
  const bool locOk = aFacts.myUseHLSL ? locGen.GenerateHLSL(aConfigValue, locVariant, locBuffer.data())
                                      : locGen.GenerateAsm(aConfigValue, locVariant, locBuffer.data());
  // An EXPECT is used because ASSERT macros need a function that returns void. A failed generation
  // is recorded here, and the text is still returned for the caller's own checks.
  EXPECT_TRUE(locOk);
  return locBuffer.data();
}

// Rigid, unlit, one two-component UV set read unchanged by stage 0.
KR_D3DVSConfigData locRigidUnlit()
{
  // The base that most table rows start from. Rows change their own copy, so a flag added here
  // would alter the register numbers and lines that those rows expect.
  KR_D3DVSConfigData c;
  c.myVertexFormatList[0] = KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_UV1;
  c.myNumTextureStages = 1;
  c.myTextureStageGen[0] = 0;
  return c;
}

// Skinned with four packed weights, lit, one UV set.
KR_D3DVSConfigData locSkinned4()
{
  // The base for the skinned rows. Its expected lines read the weights from v1, the bone indices
  // from v2 and the normal from v3. The stage generation value is left at its default, which reads
  // UV set 0.
  KR_D3DVSConfigData c;
  c.myVertexFormatList[0] =
    KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_WEIGHT3 | KR_VERTEXFLAG_BONEINDICES | KR_VERTEXFLAG_NORMAL | KR_VERTEXFLAG_UV1;
  c.myXYZW = KR_XYZ_TRANSFORM_SKINNED4;
  c.myFlags = KR_VSFLAG_PACKED;
  c.myDiffuseRGB = 1;
  c.myNumTextureStages = 1;
  return c;
}
}

TEST(NormalMeshGen, RigidUnlitAssemblyIsExact)
{
  // Without lighting there is no ambience register. The m4x4 at c3 takes c3 to c6, so the rigid
  // matrix starts at c7, the next register. The move of c0.z into r9.w supplies the 1 that the 4x4
  // product needs for its translation row.
  const std::string locText = locGenerate(locRigidUnlit(), 0, locAsmFacts(0x101));
  // The whole string is compared, so the order of the lines and the mix of "\n" and "\r\n" endings
  // count as well. A changed ending alone changes the cache key and fails here.
  EXPECT_EQ(locText, std::string("vs_1_1\n"
                                 "dcl_position v0\r\n"
                                 "dcl_texcoord0 v5\r\n"
                                 "m4x3 r9.xyz, v0, c7\n"
                                 "mov r9.w, c0.z\n"
                                 "m4x4 oPos, r9, c3\n"
                                 "mov oT0.xy, v5.xy\n"
                                 "mov oD0, c0.zzzz\r\n"));
}

// vs_1_1 loads the address register with mov, while vs_2_0 requires mova. The same skinned
// configuration is generated for both versions to show that the instruction follows the version
// number.
TEST(NormalMeshGen, AddressRegisterLoadFollowsTheShaderVersion)
{
  const std::string locOld = locGenerate(locSkinned4(), 1, locAsmFacts(0x101));
  // rfind with position 0 can match only at the very start, so a result of 0 means the text begins
  // with the version line.
  EXPECT_EQ(locOld.rfind("vs_1_1\n", 0), 0u);
  EXPECT_NE(locOld.find("mov a0.x, v2.x\n"), std::string::npos) << locOld;
  EXPECT_EQ(locOld.find("mova"), std::string::npos) << locOld;
  const std::string locNew = locGenerate(locSkinned4(), 1, locAsmFacts(0x200));
  EXPECT_EQ(locNew.rfind("vs_2_0\n", 0), 0u);
  // Four weights mean four bones, so a0.x is loaded once from each component of v2.
  for (const char* locLine : {"mova a0.x, v2.x\n", "mova a0.x, v2.y\n", "mova a0.x, v2.z\n", "mova a0.x, v2.w\n"})
    EXPECT_NE(locNew.find(locLine), std::string::npos) << locLine;
}

namespace
{
// One row of the table: a configuration, the variant to generate and the fragments to look for.
// Each fragment is searched for separately, so the rows fix neither the order nor the completeness
// of the text. myVersion applies to the assembly alone; the HLSL is generated with the Direct3D 10
// facts.
struct GenCase
{
  const char* myName;
  KR_D3DVSConfigData myConfig;
  int myConfigValue;
  int myVersion;
  std::vector<std::string> myAsmLines;     // must occur in the assembly
  std::vector<std::string> myHLSLLines;    // must occur in the Direct3D 10 HLSL
  std::vector<std::string> myAsmAbsent;
};

// Takes the configuration by value, so the change reaches a copy and the base stays as it was. The
// plain function pointer accepts only lambdas that capture nothing.
KR_D3DVSConfigData locWith(KR_D3DVSConfigData c, void (*aChange)(KR_D3DVSConfigData&))
{
  aChange(c);
  return c;
}

// Builds the table anew on each call. Two tests read it: one looks for the lines, the other
// translates and validates the HLSL, so a row added here is covered by both.
std::vector<GenCase> locCases()
{
  std::vector<GenCase> locList;
  // One weight: the bone matrix goes straight into r9, no weight products.
  locList.push_back({"PackedOneWeight",
                     locWith(locSkinned4(),
                             [](KR_D3DVSConfigData& c) {
                               // Packed input is expanded first: the position is multiplied by
                               // c1.x, the texture coordinates by c1.y, and the normal becomes n *
                               // 2 - 1, so 0 gives -1 and 1 gives 1. With one directional light
                               // the ambience is at c7 and the light at c8 and c9, which puts the
                               // bones at c10.
                               c.myXYZW = KR_XYZ_TRANSFORM_PACKED2;
                               c.myFlags |= KR_VSFLAG_ONEWEIGHT;
                               // The weight bits set by locSkinned4 have to go before WEIGHT1 is
                               // added. Otherwise the format would still carry the WEIGHT3 bits
                               // beside it.
                               c.myVertexFormatList[0] &= ~KR_VERTEXFLAG_WEIGHTMASK;
                               c.myVertexFormatList[0] |= KR_VERTEXFLAG_WEIGHT1;
                             }),
                     1, 0x200,
                     {"mul r11, v0, c1.x\r\n", "mad r10, v3, c0.y, -c0.z\n", "m4x3 r9.xyz, r11, c[a0.x + 10]\r\n",
                      "m3x3 r8.xyz, r10, c[a0.x + 10]\r\n", "mul oT0.xy, v5.xy, c1.yyyy\n", "mov oD0.w, v3.w\n"},
                     {"\tfloat4 pos = vsin.myPos * ourScaleAndFog1.x; \n",
                      "\tfloat3 normal = vsin.myNormal.zyx * 2 - 1; \n",
                      "\ttransfXYZ.x = dot(pos.xyzw, myBonesAndAddressing[boneIndex+0].xyzw); // m4x3 \n",
                      "\tvsout.oT0.xy = vsin.myTexcoord0.xy * ourScaleAndFog1.y; \n"},
                     {"mul r2.xyz", "mad r9.xyz"}});
  // Four packed weights, one directional light: the weighted sums.
  locList.push_back({"Skinned4DirectionalLight", locSkinned4(), 1, 0x200,
                     {"m4x3 r0.xyz, v0, c[a0.x + 10]\r\n", "mul r2.xyz, r0.xyz, v1.x\r\n",
                      "mad r9.xyz, r0.xyz, v1.w, r2.xyz\r\n", "mul r3.xyz, r0.xyz, v1.x\r\n",
                      "mad r8.xyz, r0.xyz, v1.w, r3.xyz\r\n", "mov r5.xyzw, c0.w\n", "mov r4, c0.wwww\n", "mov r0, c8\n",
                      "dp3 r5.x, r8.xyz, r0.xyz\n", "lit r2, r5\n", "mul r3.xyz, r2.y, c9.xyz\r\n",
                      "add oD0.xyz, r3.xyz, c7.xyz\n", "mov oD1, r4.xyzw\n", "mov oD0.w, v3.w\n"},
                     {"\t// Transform skinned(numBoneWeights: 4, numNormalWeights: 4) \n", "\tfloat boneIndex; \n",
                      "\tboneIndex = vsin.myBoneIndices.w; \n", "\tr2.xyz = r0.xyz * vsin.myWeights.x; \n",
                      "\ttransfXYZ.xyz = r0.xyz * vsin.myWeights.w + r2.xyz; \n", "\tr0 = myLight0DirPosAndInvRange; \n",
                      "\tr2 = lit(r5.x, r5.y, r5.w); \n", "\tvsout.oD0.xyz = r3.xyz + myAmbience.xyz; \n",
                      "\tfloat4 myLight0DirPosAndInvRange : packoffset(c8); \n", "\thalf4  oD0 : COLOR0; \n"},
                     {}});
  // Two point lights with specular: attenuation and half vector.
  locList.push_back({"PointLightsSpecular",
                     locWith(locRigidUnlit(),
                             [](KR_D3DVSConfigData& c) {
                               // The normal is needed for lighting. It is rotated by the 3x3 part
                               // of the same matrix that transforms the position, here at c14.
                               c.myVertexFormatList[0] |= KR_VERTEXFLAG_NORMAL;
                               c.myDiffuseRGB = 1;
                               // Specular adds a third register to each light. Light 0 takes c8 to
                               // c10 and light 1 takes c11 to c13, so after the ambience at c7 the
                               // matrix lands at 8 + 2 * 3 = c14.
                               c.mySpecularRGB = 1;
                               // Normalizing shows as the dp3 of r8 with itself. Overbright shows
                               // as r4.w, the product of c9.w and the diffuse factor r2.y of light
                               // 0.
                               c.myFlags = KR_VSFLAG_NORMALIZENORMALS | KR_VSFLAG_OVERBRIGHT;
                             }),
                     5, 0x200,
                     {"m3x3 r8.xyz, v3, c14\n", "dp3 r8.w, r8, r8\r\n", "mov r5.w, c10.w\n",
                      "sub r1.xyz, c8.xyz, r9.xyz\n", "sub r1.xyz, c11.xyz, r9.xyz\n", "mul r1.xyz, r1.xyz, c8.w\n",
                      "max r0.w, r0.w, c0.w\n", "dp3 r1.w, -r9, -r9\n", "mul r1.xyz, -r9, r1.w\r\n",
                      "dp3 r5.y, r8.xyz, r2.xyz\r\n", "mad r3.xyz, r2.y, c12.xyz, r3.xyz\r\n",
                      "mul r4.xyz, r2.z, c10.xyz\r\n", "mad r4.xyz, r2.z, c13.xyz, r4.xyz\r\n", "mul r4.w, c9.w, r2.y\n"},
                     {"\tr5.w = myLight0SpecularRGBAndPower.w; \n", "\tr0.xyz = normalize(r1.xyz); \n",
                      "\tr1.xyz = r1.xyz * myLight1DirPosAndInvRange.w; \n", "\tr1.xyz = normalize(-transfXYZ.xyz); \n",
                      "\tr4.w = myLight0RGBAndOverbright.w * r2.y; \n", "\ttransfNormal.xyz = normalize(transfNormal.xyz); \n",
                      "\tfloat4 myLight1SpecularRGBAndPower : packoffset(c13); \n"},
                     {}});
  // Fog with vertex colour times the ambience in configuration 0.
  locList.push_back({"FogAndAmbienceTimesColour",
                     locWith(locRigidUnlit(),
                             [](KR_D3DVSConfigData& c) {
                               c.myVertexFormatList[0] |= KR_VERTEXFLAG_NORMAL | KR_VERTEXFLAG_DIFFUSE;
                               // With the value 3, configuration 0 multiplies the ambience at c7
                               // by the vertex colour. The HLSL reads that colour swizzled as
                               // zyxw, while the assembly uses v10 directly.
                               c.myDiffuseRGB = 3;
                               // The four fog instructions form one string, so they must be
                               // adjacent and in this order. The first mad puts the same value in
                               // r1.x and r1.y, and lit raises it to the power r1.w, which comes
                               // from c2.z. A value that is not positive therefore gives r2.z = 0,
                               // and oFog is then c2.x alone.
                               c.myFogFlag = 1;
                             }),
                     0, 0x101,
                     {"dcl_color0 v10\r\n", "dp3 r1.x, r9.xyz, r9.xyz\n",
                      "mad r1.xyzw, r1.x, c1.z, c1.w\nmov r1.w, c2.z\nlit r2, r1\nmad oFog, r2.z, c2.y, c2.x\n",
                      "mov oD1, c0.wwww\n", "mul oD0.xyz, c7.xyz, v10\n", "mov oD0.w, v10.w\n"},
                     {"\tfloat4 colorReg = vsin.myDiffuse.zyxw; \n", "\t// Fog \n", "\tr0.x = length(transfXYZ.xyz); \n",
                      "\tvsout.oFog = fog(r0.x, ourScaleAndFog1.zw, ourScaleSmallAndFog2.xyz); \n",
                      "\tvsout.oD0.xyz = myAmbience.xyz * colorReg; \n", "\tfloat oFog : FOG; \n"},
                     {}});
  // Texture-coordinate generation: one stage of each computed mode.
  locList.push_back({"StageModes",
                     locWith(locRigidUnlit(),
                             [](KR_D3DVSConfigData& c) {
                               c.myVertexFormatList[0] |= KR_VERTEXFLAG_NORMAL;
                               // The values with 0x10000 set take constant registers; 10, 11 and
                               // 23 take none. From c7 the stages use 2 + 3 + 1 + 4 + 3 = 13
                               // registers, so the rigid matrix starts at c20. Changing one
                               // stage's size moves every register after it.
                               c.myNumTextureStages = 8;
                               c.myTextureStageGen[0] = 0x10000;   // transformed set 0: 2 registers at c7
                               c.myTextureStageGen[1] = 10;        // reflection
                               c.myTextureStageGen[2] = 11;        // projected screen position
                               c.myTextureStageGen[3] = 0x1000C;   // texture projection, 3 registers at c9
                               // The fade is r0.x * c12.x + c12.y, then limited to 1 by the min
                               // with c0.z before it fills all four components.
                               c.myTextureStageGen[4] = 0x10018;   // distance fade, 1 register at c12
                               // The first three registers, c13 to c15, hold the matrix, and
                               // c16.xy scales the resulting x and z into map coordinates.
                               c.myTextureStageGen[5] = 0x10015;   // world map coordinates, 4 at c13
                               // This stage must leave no trace, which is why "oT6" is listed as
                               // absent. The stage after it still writes to oT7, so output numbers
                               // follow the stage index and are not packed together.
                               c.myTextureStageGen[6] = 23;        // nothing
                               // The two languages differ in w: the assembly writes 0 by
                               // subtracting r9.x from itself, while the HLSL writes a scaled
                               // oPos.w.
                               c.myTextureStageGen[7] = 0x10019;   // camera-to-world with depth, 3 at c17
                             }),
                     0, 0x200,
                     {"m3x2 oT0.xy, v5.xyw, c7\r\n", "dp3 r0, r8.xyz, r1.xyz\n", "sub oT1, r0, r1\n",
                      "m4x4 r0, r9, c3\n", "mov r1, r0.xyww\n", "mov oT2, r1\n", "dp4 oT3.x, r9, c9\n",
                      "dp4 oT3.zw, r9, c11\n", "mad r0.x, r0.x, c12.x, c12.y\n", "min oT4.xyzw, r0.xxxx, c0.zzzz\n",
                      "m4x3 r0.xyz, r9, c13\n", "mul oT5.xy, r0.xz, c16.xy\n", "m4x3 oT7.xyz, r9, c17\n",
                      "sub oT7.w, r9.x, r9.x\n", "m4x3 r9.xyz, v0, c20\n"},
                     {"\tfloat4x2 myUV0Transform : packoffset(c7); \n", "\tvsout.oT0.xy = mul(r0.xyz, myUV0Transform); \n",
                      "\tvsout.oT1.xyz = reflect(-r1.xyz, transfNormal.xyz); \n",
                      "\tvsout.oT3.zw= dot(transfXYZ.xyzw, myUV3TextureProjection._m02_m12_m22_m32); \n",
                      "\tfloat4 myDistanceFade : packoffset(c12); \n", "\tvsout.oT4.xyzw = min(r0.xxxx, 1); \n",
                      "\tfloat4 myUV5WorldUV01InvMapSize : packoffset(c16); \n", "\t// Worlpos UV [0,1] \n",
                      "\tvsout.oT7.w   = 0.0001 * vsout.oPos.w; // used for soft particles\n",
                      "\tfloat4 myBonesAndAddressing[231] : packoffset(c20); \n"},
                     {"oT6"}});
  // A stage naming a set the format lacks reads set 0.
  locList.push_back({"MissingSetReadsSetZero",
                     locWith(locRigidUnlit(),
                             [](KR_D3DVSConfigData& c) {
                               // Assigned rather than or-ed, so the format has exactly two sets:
                               // set 0 in v5 and set 1 in v6.
                               c.myVertexFormatList[0] = KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_UV2;
                               c.myNumTextureStages = 3;
                               c.myTextureStageGen[1] = 1;
                               // Set 3 would be v5 + 3 = v8, which this format does not declare.
                               // The stage falls back to v5, and "v8" must not appear anywhere in
                               // the assembly.
                               c.myTextureStageGen[2] = 3;
                             }),
                     0, 0x101, {"mov oT1.xy, v6.xy\n", "mov oT2.xy, v5.xy\n"},
                     {"\tvsout.oT2.xy = vsin.myTexcoord0.xy; \n"}, {"v8"}});
  // Bone colour with two packed weights.
  locList.push_back({"BoneColourPacked2",
                     locWith(locSkinned4(),
                             [](KR_D3DVSConfigData& c) {
                               c.myXYZW = KR_XYZ_TRANSFORM_PACKED2;
                               // With no lighting there is no ambience register, so the bones
                               // start at c7.
                               c.myDiffuseRGB = 0;
                               // The bone colour is the register after a bone's three matrix rows.
                               // That makes it 7 + 3 = 10 in the assembly and boneIndex+3 in the
                               // HLSL. The 10 is thus not the start of the bones, as it is in the
                               // lit rows above. The two colours are blended by the weights in
                               // v1.x and v1.y.
                               c.myOutputs[3] = KR_VS_OUTPUT_BONECOLOR;
                               c.myNumTextureStages = 2;
                               // Stage 1 generates nothing of its own, which leaves oT1 free for
                               // the bone colour.
                               c.myTextureStageGen[1] = 23;
                             }),
                     0, 0x200,
                     {"mul r4.xyz, c[a0.x + 10], v1.x\n", "mad oT1.xyz, c[a0.x + 10], v1.y, r4\n"},
                     {"\tr4.xyzw = myBonesAndAddressing[boneIndex+3] * vsin.myWeights.x; \n",
                      "\tvsout.oT1.xyzw = myBonesAndAddressing[boneIndex+3] * vsin.myWeights.y + r4; \n",
                      "\tfloat4 myBonesAndAddressing[244] : packoffset(c7); \n"},
                     {}});
  // Wind bends position and normal.
  locList.push_back({"Wind",
                     locWith(locRigidUnlit(),
                             [](KR_D3DVSConfigData& c) {
                               // The vertex colour is an input to the bending: the HLSL expands it
                               // as colour * 2 - 1, so the format must carry it along with the
                               // normal.
                               c.myVertexFormatList[0] |= KR_VERTEXFLAG_NORMAL | KR_VERTEXFLAG_DIFFUSE;
                               // Wind takes c7 to c9, which moves the ambience to c10, the light
                               // to c11 and c12 and the matrix to c13. In the HLSL, step(0.5,
                               // r0.w) clears r0 when r0.w is below 0.5: 0.4 gives no
                               // displacement, 0.75 keeps it. Adding the displacement to r8
                               // changes the normal's length, so it is normalized again.
                               c.myFlags = KR_VSFLAG_WIND;
                               c.myDiffuseRGB = 1;
                             }),
                     1, 0x200,
                     {"dp3 r1.x, c7.xyz, c7.xyz\n", "dp3 r1.y, v0.xyz, c8.xyz\n", "frc r1.y, r1.x\n",
                      "mul r1.y, r1.y, c8.w\n", "sge r2.x, r0.w, c0.x\n", "m3x3 r2.xyz, r0.xyz, c13\n",
                      "mul r2.xyz, c9.xyz, r1.y\n", "add r8.xyz, r8.xyz, r2.xyz\n", "dp3 r8.w, r8, r8\r\n",
                      "mov r0, c11\n"},
                     {"\tfloat4 myWindConst3 : packoffset(c9); \n", "\tr1.x = length(myWindConst1.xyz); \n",
                      "\tr0.xyz = colorReg.xyz * 2.0 - 1.0; \n", "\tr0.xyzw *= step(0.5, r0.w); \n",
                      "\tr2.xyz = myWindConst3.xyz * r1.y * r0.w; \n"},
                     {}});
  // Pre-transformed positions.
  locList.push_back({"PreTransformed",
                     locWith(locRigidUnlit(),
                             [](KR_D3DVSConfigData& c) {
                               // The position comes in through v15 and goes to oPos without a
                               // matrix, hence the absent "m4x4". The HLSL has to map pixels to
                               // clip space itself. With w = 0.5 the visible range is -0.5 to 0.5,
                               // so a scaled x of 0 becomes -0.5 / 0.5 = -1, and 1 becomes 0.5 /
                               // 0.5 = 1.
                               c.myVertexFormatList[0] = KR_VERTEXFLAG_XYZRHW | KR_VERTEXFLAG_DIFFUSE | KR_VERTEXFLAG_UV1;
                               // Fog is computed from v15.z in the assembly, while the HLSL writes
                               // the constant 1.
                               c.myFogFlag = 1;
                             }),
                     0, 0x101, {"dcl_position v15\r\n", "mov oPos, v15\r\n", "mad oFog, v15.z, c1.z, c1.w\r\n",
                                "mov oD0, v10\n"},
                     {"\tvsout.oPos = float4((vsin.myPos.xy + float2(0.5, 0.5)) * ourD3D10ClipProjection.xy - "
                      "float2(0.5, -0.5), vsin.myPos.z, 0.5f); \n",
                      "\tvsout.oFog = 1; \n", "\tvsout.oD0 = colorReg; \n"},
                     {"m4x4"}});
  // The special variants.
  locList.push_back({"WorldSpaceSpecial",
                     locWith(locRigidUnlit(),
                             [](KR_D3DVSConfigData& c) {
                               c.myVertexFormatList[0] |= KR_VERTEXFLAG_NORMAL;
                               // Variant -2 replaces the ordinary stage outputs: oT0 carries the
                               // world space position and oT1 the normal, so the UV copy from v5
                               // must be absent. The camera-to-world matrix takes c7 to c9 and
                               // pushes the rigid matrix to c10.
                               c.myFlags = KR_VSFLAG_SPECIAL_WSPOSANDWSNORMAL;
                             }),
                     -2, 0x200, {"m4x3 r9.xyz, v0, c10\n", "m4x3 oT0.xyz, r9, c7\n", "m3x3 oT1.xyz, r8, c7\n",
                                 "mov oD0, c0.zzzz\n"},
                     {"\t// Special config (worldspace pos and normal) \n",
                      "\tfloat4x3 myCamToWorldMatrix : packoffset(c7); \n",
                      "\tvsout.oT1.xyz = mul(transfNormal.xyz,  myCamToWorldMatrix); \n",
                      "\tvsout.oD0 = float4(1,1,1,1); \n"},
                     {"oT0.xy, v5"}});
  return locList;
}
}

TEST(NormalMeshGen, RecordsWriteTheirLines)
{
  // EXPECT keeps the loop going, so one run reports all missing fragments of all rows. Each
  // message carries the row name and the full generated text.
  for (const GenCase& locCase : locCases())
  {
    const std::string locAsm = locGenerate(locCase.myConfig, locCase.myConfigValue, locAsmFacts(locCase.myVersion));
    for (const std::string& locLine : locCase.myAsmLines)
      EXPECT_NE(locAsm.find(locLine), std::string::npos) << locCase.myName << ": " << locLine << "\n" << locAsm;
    for (const std::string& locLine : locCase.myAsmAbsent)
      EXPECT_EQ(locAsm.find(locLine), std::string::npos) << locCase.myName << ": " << locLine << "\n" << locAsm;
    const std::string locHLSL = locGenerate(locCase.myConfig, locCase.myConfigValue, locD3D10Facts());
    for (const std::string& locLine : locCase.myHLSLLines)
      EXPECT_NE(locHLSL.find(locLine), std::string::npos) << locCase.myName << ": " << locLine << "\n" << locHLSL;
  }
}

// Uses a generator directly instead of locGenerate, because WriteMatrixLines is called on the same
// object afterwards.
TEST(NormalMeshGen, MatrixLinesOfEachForm)
{
  KR_D3DVSConfigData locConfig = locRigidUnlit();
  KR_D3DVS_NormalMeshGen locGen(locConfig, locD3D10Facts());
  std::vector<char> locBuffer(KR_D3DVS_NormalMeshGen::TEXT_BUFFER_SIZE);
  // The HLSL writer of the rigid record uses the m4x3 rows; their shape:
  ASSERT_TRUE(locGen.GenerateHLSL(0, locVariantOf(locConfig, 0), locBuffer.data()));
  const std::string locText = locBuffer.data();
  // In HLSL a 4x3 product becomes three dot products against consecutive registers. A rigid mesh
  // has no bone index variable, so the literal 0 stands in its place, giving 0+0, 0+1 and 0+2. The
  // marker comment is written on the first row alone.
  EXPECT_NE(locText.find("\ttransfXYZ.x = dot(vsin.myPos.xyzw, myBonesAndAddressing[0+0].xyzw); // m4x3 \n"
                         "\ttransfXYZ.y = dot(vsin.myPos.xyzw, myBonesAndAddressing[0+1].xyzw);  \n"
                         "\ttransfXYZ.z = dot(vsin.myPos.xyzw, myBonesAndAddressing[0+2].xyzw);  \n"),
            std::string::npos)
    << locText;
  // A matrix form the writer does not know must be reported by returning false.
  EXPECT_FALSE(locGen.WriteMatrixLines("m2x2", "\t", "a", "b", "c", "0"));
}

// The structure is derived by scanning the text for writes through "vsout". Components of separate
// writes add up: oD0.xyz and oD0.w make a half4, oT2.xy a float2, and oPos without a swizzle a
// float4.
TEST(NormalMeshGen, OutputStructureCountsComponents)
{
  // The structure is inserted in front of the text in the same array, so the array must be larger
  // than the text itself.
  char locText[512] = "\tvsout.oD0.xyz = r3.xyz; \n\tvsout.oD0.w = 1; \n\tvsout.oT2.xy = float2(0,0); \n"
                      "\tvsout.oPos = mul(a, b); \n";
  KR_D3DVS_NormalMeshGen::BuildOutputStruct(locText, sizeof(locText), "VSOUT", "vsout");
  // Members come in a fixed order: oPos is written last in the body but declared first. The prefix
  // ends with the first body line to show that the body follows the structure.
  EXPECT_EQ(std::string(locText).rfind("struct VSOUT\n{ \n\tfloat4 oPos : POSITION; \n\thalf4  oD0 : COLOR0; \n"
                                       "\tfloat2 oT2 : TEXCOORD2; \n};\n\tvsout.oD0.xyz",
                                       0),
            0u)
    << locText;
}

namespace
{
// Returns an empty string when the validator accepts the text, and its output otherwise, so a
// caller can compare with "" and see the messages on failure.
std::string locValidateHlsl(const std::string& anHlsl)
{
  ZavTempDir locDir;
  const std::string locPath = locDir.File("shader.hlsl");
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the validator opens it.
  std::ofstream(locPath) << anHlsl;
  // Starting at -1 means a status that is not filled in counts as a failure.
  int locStatus = -1;
  const std::string locOutput = ZavRunCommand(
    "glslangValidator -D -V -e main -S vert -o " + locDir.File("out.spv") + " " + locPath + " 2>&1", &locStatus);
  return locStatus == 0 ? "" : locOutput;
}

// Works like locValidateHlsl, but the file extension .vert tells the validator the stage, so no
// stage option is needed.
std::string locValidateGlsl(const std::string& aGlsl)
{
  ZavTempDir locDir;
  const std::string locPath = locDir.File("shader.vert");
  std::ofstream(locPath) << aGlsl;
  int locStatus = -1;
  const std::string locOutput = ZavRunCommand("glslangValidator " + locPath + " 2>&1", &locStatus);
  return locStatus == 0 ? "" : locOutput;
}

// The Direct3D 10 text as the back end compiles it: generated, registers
// shifted to c18 on and integer inputs typed for the layout.
bool locD3D10Text(const KR_D3DVSConfigData& aConfig, int aConfigValue, std::string* aTextOut)
{
  // The input elements have to match the vertex layout the text was generated for, since the
  // rewrite types the inputs from them.
  std::string locText = locGenerate(aConfig, aConfigValue, locD3D10Facts());
  KR_D3D10InputElement locElements[KR_VertexDeclarations::MAX_ELEMENTS];
  int locCount = 0;
  // Packed tables apply when the packed flag is set, the unpacked flag is not, and the mesh is
  // skinned. A rigid mesh with the packed flag still gets its elements from the vertex formats.
  const bool locPacked = (aConfig.myFlags & KR_VSFLAG_PACKED) && !(aConfig.myFlags & KR_VSFLAG_UNPACKED) &&
                         aConfig.myXYZW != KR_XYZ_TRANSFORM_NORMAL;
  if (locPacked)
  {
    // Four weights have one table. Two weights have two, and the one with colour is chosen by the
    // generator's own test of whether the configuration reads a vertex colour.
    const KR_VertexElementEntry* locEntries = aConfig.myXYZW == KR_XYZ_TRANSFORM_SKINNED4 ? KR_VertexDeclarations::ourSkinned4
                                              : KR_D3DVS_NormalMeshGen::NeedsVertexColor(aConfig)
                                                ? KR_VertexDeclarations::ourPacked2Color
                                                : KR_VertexDeclarations::ourPacked2;
    if (!KR_VertexDeclarations::BuildD3D10FromEntries(locEntries, locElements, &locCount))
      return false;
  }
  else if (!KR_VertexDeclarations::BuildD3D10FromFormats(aConfig.myNumStreams, aConfig.myVertexFormatList, true,
                                                         locElements, &locCount))
    return false;
  // The rewrite changes this string in place. The caller's text is assigned only after it
  // succeeds, so a false return leaves that text untouched.
  KC_String locRewritten = locText.c_str();
  if (!KR_VertexDeclarations::RewriteHLSL(locRewritten, locElements, locCount))
    return false;
  *aTextOut = static_cast<const char*>(locRewritten);
  return true;
}
}

TEST(NormalMeshGen, D3D10TextsTranslateAndValidate)
{
  // The validator is an external program. Where it cannot be run the test is skipped, not failed.
  if (system("glslangValidator --version >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "glslangValidator is not installed";
  std::vector<std::pair<std::string, std::pair<KR_D3DVSConfigData, int>>> locRecords;
  locRecords.push_back({"RigidUnlit", {locRigidUnlit(), 0}});
  // Configuration 0 is used here because the table already has the same skinned mesh in
  // configuration 1.
  locRecords.push_back({"Skinned4", {locSkinned4(), 0}});
  for (const GenCase& locCase : locCases())
    locRecords.push_back({locCase.myName, {locCase.myConfig, locCase.myConfigValue}});
  // Each text takes two routes: rewritten as HLSL and compiled to SPIR-V, and translated to GLSL
  // and checked as such. The ASSERTs stop the test where a later step would have no text to work
  // on, while a validator complaint lets the remaining records run.
  for (const auto& locRecord : locRecords)
  {
    std::string locText;
    ASSERT_TRUE(locD3D10Text(locRecord.second.first, locRecord.second.second, &locText)) << locRecord.first;
    std::string locRewrittenHlsl, locError;
    ASSERT_TRUE(GPU_RewriteHlsl(locText, "main", GPU_SHADER_STAGE_VERTEX, &locRewrittenHlsl, &locError))
      << locRecord.first << ": " << locError << "\n" << locText;
    EXPECT_EQ(locValidateHlsl(locRewrittenHlsl), "") << locRecord.first << "\n" << locRewrittenHlsl;
    std::string locGlsl;
    ASSERT_TRUE(GPU_TranslateHlsl(locText.c_str(), "main", "vs_4_0", &locGlsl, &locError))
      << locRecord.first << ": " << locError << "\n" << locText;
    EXPECT_EQ(locValidateGlsl(locGlsl), "") << locRecord.first << "\n" << locGlsl;
  }
}
