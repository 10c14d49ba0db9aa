// Register layout of the variants, bone budgets, output-code translation,
// packed vertices (with an outside decoder) and buffer-group placement.
#include "kr_d3dvs_layout.h"

#include "kr_d3dvs_normalmeshgen.h"
#include "kr_vertex.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "zav_testutil.h"

namespace
{
// Checks register bases, texture-stage and bone counts, output translation, vertex conversion and
// buffer grouping against numbers worked out by hand. The layout tests start from one lit
// configuration, while the conversion tests share a generated source vertex whose field offsets
// come from its format. Packed buffers are read back at fixed byte offsets, and a Python script
// decodes larger ones as an independent check. The tests do not depend on each other, but the
// steps of the grouping test do, since a placement depends on those before it.
KR_D3DVSConfigData locLit(int aSpecular, uint32_t aFlags)
{
  KR_D3DVSConfigData c;
  c.myVertexFormatList[0] = KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_NORMAL | KR_VERTEXFLAG_UV1;
  c.myDiffuseRGB = 1;
  c.mySpecularRGB = aSpecular;
  c.myFlags = aFlags;
  c.myNumTextureStages = 1;
  c.myTextureStageGen[0] = KR_STAGEGEN_TRANSFORM;   // 2 registers
  return c;
}
}

TEST(D3DVSLayout, VariantRegisterBases)
{
  struct Row
  {
    int mySpecular;
    uint32_t myFlags;
    int myLight[KR_MAXLIGHTCONFIGS];    // light base
    int myTexture[KR_MAXLIGHTCONFIGS];  // texture base
  };
  // The bases chain: the light base plus the variant's block gives the texture base, and two more
  // registers give the bone base. With specular, variant 3 has 7 + 7 = 14 for textures and 16 for
  // bones.
  const Row locRows[] = {
    // No wind, no specular: blocks 1, 3, 3, 5, 5, 5.
    {0, 0, {7, 7, 7, 7, 7, 7}, {8, 10, 10, 12, 12, 12}},
    // Specular: 1, 4, 4, 7, 7, 7.
    {1, 0, {7, 7, 7, 7, 7, 7}, {8, 11, 11, 14, 14, 14}},
    // Wind moves the lights by three registers.
    {0, KR_VSFLAG_WIND, {10, 10, 10, 10, 10, 10}, {11, 13, 13, 15, 15, 15}},
  };
  for (const Row& locRow : locRows)
  {
    KR_D3DVS_ShaderVariant locVariants[KR_MAXLIGHTCONFIGS], locVCol, locWorld;
    int locCount = 0, locSpecials = 0;
    KR_D3DVS_LayOutVariants(locLit(locRow.mySpecular, locRow.myFlags), locVariants, &locCount, &locVCol, &locWorld,
                            &locSpecials);
    ASSERT_EQ(locCount, KR_MAXLIGHTCONFIGS);
    EXPECT_EQ(locSpecials, 0);
    for (int i = 0; i < KR_MAXLIGHTCONFIGS; ++i)
    {
      // The wind base is 7 even when wind is off; the lights then start at that same register.
      EXPECT_EQ(locVariants[i].myWindFirstConstant, 7);
      EXPECT_EQ(locVariants[i].myLightFirstConstant, locRow.myLight[i]) << i;
      EXPECT_EQ(locVariants[i].myTextureMatrixFirstConstant, locRow.myTexture[i]) << i;
      EXPECT_EQ(locVariants[i].myBoneAndAddressRegistryFirstConstant, locRow.myTexture[i] + 2) << i;
    }
  }
  // Unlit: one variant only; specials where their flags ask.
  KR_D3DVSConfigData locUnlit = locLit(0, KR_VSFLAG_WIND | KR_VSFLAG_SPECIAL_VCOL | KR_VSFLAG_SPECIAL_WSPOSANDWSNORMAL);
  // With specular also 0 nothing needs lighting, so there is a single variant and no light block.
  locUnlit.myDiffuseRGB = 0;
  KR_D3DVS_ShaderVariant locVariants[KR_MAXLIGHTCONFIGS], locVCol, locWorld;
  int locCount = 0, locSpecials = 0;
  KR_D3DVS_LayOutVariants(locUnlit, locVariants, &locCount, &locVCol, &locWorld, &locSpecials);
  EXPECT_EQ(locCount, 1);
  // 7 plus three wind registers; the texture matrix follows directly.
  EXPECT_EQ(locVariants[0].myTextureMatrixFirstConstant, 10);
  EXPECT_EQ(locSpecials, 3);
  // The same register as the texture base above, so this variant reserves nothing for texture
  // matrices.
  EXPECT_EQ(locVCol.myBoneAndAddressRegistryFirstConstant, 10);
  // Three registers lie between this base and the bones at c13, although the configured stage
  // itself would need just two.
  EXPECT_EQ(locWorld.myTextureMatrixFirstConstant, 10);
  EXPECT_EQ(locWorld.myBoneAndAddressRegistryFirstConstant, 13);
}

TEST(D3DVSLayout, TextureStageRegisterCounts)
{
  // Stage word and expected register count. Some low parts appear with and without 0x10000: 9
  // takes none alone but two with it, while 11 takes none either way.
  const struct { uint32_t myWord; int myCount; } locRows[] = {
    {0, 0}, {0x10000, 2}, {0x10001, 2}, {11, 0}, {0x1000B, 0}, {0x1000C, 3}, {0x1000D, 3}, {0x1000E, 4},
    {0x1000F, 3}, {0x10014, 3}, {0x10015, 4}, {0x10016, 2}, {0x10018, 1}, {0x10019, 3}, {9, 0}, {0x10009, 2},
  };
  // Hexadecimal output makes a failing word easy to find in the table.
  for (const auto& locRow : locRows)
    EXPECT_EQ(KR_D3DVS_NormalMeshGen::CountTextureConstants(locRow.myWord), locRow.myCount) << std::hex << locRow.myWord;
}

TEST(D3DVSLayout, MaximumBones)
{
  KR_D3DVSDeviceFacts locOld, locNew;
  locNew.myVSVersion = 0x200;
  locNew.myMaxVSConstants = 256;
  // Without a configuration the limit depends on the device alone; the default facts give 25.
  EXPECT_EQ(KR_D3DVS_GetMaxNumBones(nullptr, locOld), 25);
  EXPECT_EQ(KR_D3DVS_GetMaxNumBones(nullptr, locNew), 75);
  KR_D3DVSConfigData c = locLit(1, KR_VSFLAG_WIND);
  // (96 - 14 - 2 - 3) / 3
  EXPECT_EQ(KR_D3DVS_GetMaxNumBones(&c, locOld), 25);
  c.myOutputs[0] = KR_VS_OUTPUT_BONECOLOR;
  // The bone colour output costs a fourth register per bone: 237 / 4 rounds down to 59, where
  // three registers would allow 79.
  EXPECT_EQ(KR_D3DVS_GetMaxNumBones(&c, locNew), (256 - 14 - 2 - 3) / 4);

  // 30 bones of three registers from c20 on a 96-register device: 19 + 90 = 109.
  KR_D3DVS_ShaderVariant locVariant;
  locVariant.myBoneAndAddressRegistryFirstConstant = 20;
  KR_D3DVSConfigData locSkinned;
  locSkinned.myXYZW = KR_XYZ_TRANSFORM_SKINNED4;
  EXPECT_FALSE(KR_D3DVS_BonesFit(locSkinned, locVariant, 30, locOld));
  EXPECT_TRUE(KR_D3DVS_BonesFit(locSkinned, locVariant, 25, locOld));   // 19 + 75 = 94
}

TEST(D3DVSLayout, OutputCodesBecomeStageWords)
{
  KR_D3DVSConfigData c;
  // These fields start non-zero so that the test can tell a cleared setting from one left alone.
  c.myDiffuseRGB = 1;
  c.myDiffuseAlpha = 1;
  c.mySpecularRGB = 1;
  c.myTextureStageGen[1] = KR_STAGEGEN_TRANSFORM;
  // The first two codes bear on the colours and the other eight on stages 0 to 7 in order. Code 16
  // clears diffuse, 0 leaves specular as it was, and 12, the fifth entry, becomes 0x1000D on stage
  // 2.
  const uint8_t locCodes[KR_VS_NUM_OUTPUTS] = {16, 0, 10, 11, 12, 14, 15, 17, 18, 27};
  KR_D3DVS_TranslateOutputs(locCodes, c);
  EXPECT_EQ(c.myDiffuseRGB, 0);
  EXPECT_EQ(c.myDiffuseAlpha, 0);
  EXPECT_EQ(c.mySpecularRGB, 1);
  const uint32_t locExpected[8] = {0, 0x10001, 0x1000D, 0x1000C, 0x5000C, 0x5000B, 0x10015, 23};
  for (int s = 0; s < 8; ++s)
    EXPECT_EQ(c.myTextureStageGen[s], locExpected[s]) << s;
  EXPECT_EQ(c.myNumTextureStages, 8);
}

TEST(D3DVSLayout, WeightsAreNormalisedWithTheImpliedLastOne)
{
  const float locStored[2] = {0.5f, 0.3f};
  float locFour[4], locTwo[2], locNone[2];
  // The stored weights sum to 0.8. With room for more, the missing 0.2 goes to the next slot and
  // the rest are zero.
  KR_D3DVS_NormalizeWeights(locStored, 2, locFour, 4);
  EXPECT_FLOAT_EQ(locFour[0], 0.5f);
  EXPECT_FLOAT_EQ(locFour[1], 0.3f);
  EXPECT_NEAR(locFour[2], 0.2f, 1e-6f);
  EXPECT_FLOAT_EQ(locFour[3], 0.0f);
  // There is no slot for the implied weight, so the stored ones are scaled to sum to 1: 0.5 / 0.8
  // and 0.3 / 0.8.
  KR_D3DVS_NormalizeWeights(locStored, 2, locTwo, 2);
  EXPECT_FLOAT_EQ(locTwo[0], 0.625f);
  EXPECT_FLOAT_EQ(locTwo[1], 0.375f);
  // Without stored weights the vertex follows its first bone entirely; the null source must not be
  // read.
  KR_D3DVS_NormalizeWeights(nullptr, 0, locNone, 2);
  EXPECT_FLOAT_EQ(locNone[0], 1.0f);
  EXPECT_FLOAT_EQ(locNone[1], 0.0f);
}

namespace
{
// Source vertex: position, two weights, bone indices, normal, colour, two UV sets.
const uint32_t locSkinFormat = KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_WEIGHT2 | KR_VERTEXFLAG_BONEINDICES |
                               KR_VERTEXFLAG_NORMAL | KR_VERTEXFLAG_DIFFUSE | KR_VERTEXFLAG_UV2;

// Offsets are asked of the format rather than assumed, and memcpy avoids alignment trouble. The
// position and the first u vary with the vertex number, so mixed-up vertices can be told apart.
std::vector<uint8_t> locSkinVertices(int aCount)
{
  const int locSize = KR_Vertex::CalcVertexSize(locSkinFormat);
  std::vector<uint8_t> locData(size_t(locSize) * size_t(aCount));
  for (int v = 0; v < aCount; ++v)
  {
    uint8_t* p = locData.data() + size_t(v) * size_t(locSize);
    const float locPos[3] = {1.25f + v, -2.5f + 0.01f * v, 30.0f - v};
    memcpy(p + KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_XYZ, locSkinFormat), locPos, 12);
    // These add up to 0.8, leaving 0.2 for the third index below, bone 1.
    const float locWeights[2] = {0.5f, 0.3f};
    memcpy(p + KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_WEIGHT1, locSkinFormat), locWeights, 8);
    const uint8_t locBones[4] = {2, 5, 1, 0};
    memcpy(p + KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_BONEINDICES, locSkinFormat), locBones, 4);
    const float locNormal[3] = {0.6f, 0.0f, -0.8f};
    memcpy(p + KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_NORMAL, locSkinFormat), locNormal, 12);
    const uint32_t locColor = 0x80FF4020u;
    memcpy(p + KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_DIFFUSE, locSkinFormat), &locColor, 4);
    const float locUV0[2] = {0.25f + 0.001f * v, 0.75f}, locUV1[2] = {-1.5f, 2.0f};
    memcpy(p + KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_UV1, locSkinFormat), locUV0, 8);
    memcpy(p + KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_UV2, locSkinFormat), locUV1, 8);
  }
  return locData;
}
}

TEST(D3DVSLayout, PackedVertexFields)
{
  const std::vector<uint8_t> locSource = locSkinVertices(1);
  const int locSourceSize = KR_Vertex::CalcVertexSize(locSkinFormat);
  KR_D3DVSConfigData c;
  c.myVertexFormatList[0] = locSkinFormat;
  c.myFlags = KR_VSFLAG_PACKED;
  c.myXYZW = KR_XYZ_TRANSFORM_PACKED2;
  // Eight bytes of position, eight of weights, four of bone indices and four of normal with alpha
  // come first; the last eight are not looked at here.
  ASSERT_EQ(KR_D3DVS_GetGPUVertexSize(c, locSourceSize), 32);
  uint8_t locOut[48];
  ASSERT_TRUE(KR_D3DVS_ConvertVertices(locSource.data(), locSourceSize, locOut, 32, 1, c, locSkinFormat, true));
  int16_t locShorts[4];
  memcpy(locShorts, locOut, 8);
  // Positions are 16-bit integers at 200 steps per unit, which limits a coordinate to about 163.8
  // either way. The fourth short holds the scale itself.
  EXPECT_EQ(locShorts[0], 250);   // 1.25 * 200
  EXPECT_EQ(locShorts[1], -500);
  EXPECT_EQ(locShorts[2], 6000);
  EXPECT_EQ(locShorts[3], 200);
  float locWeights[2];
  // Two bones have no room for the implied third, so the weights are rescaled.
  memcpy(locWeights, locOut + 8, 8);
  EXPECT_FLOAT_EQ(locWeights[0], 0.625f);
  EXPECT_FLOAT_EQ(locWeights[1], 0.375f);
  int16_t locBones[2];
  memcpy(locBones, locOut + 16, 4);
  EXPECT_EQ(locBones[0], 6);    // bone bytes (2, 5) with three registers per bone
  EXPECT_EQ(locBones[1], 15);
  // The cast truncates: -0.8 gives 25.5 and is stored as 25, and 0.6 gives 204. The bytes run z,
  // y, x, alpha.
  EXPECT_EQ(locOut[20], uint8_t((-0.8f + 1) * 127.5f));   // z first
  EXPECT_EQ(locOut[22], uint8_t((0.6f + 1) * 127.5f));
  EXPECT_EQ(locOut[23], 0x80);                             // the colour's alpha

  c.myXYZW = KR_XYZ_TRANSFORM_SKINNED4;
  ASSERT_EQ(KR_D3DVS_GetGPUVertexSize(c, locSourceSize), 48);
  ASSERT_TRUE(KR_D3DVS_ConvertVertices(locSource.data(), locSourceSize, locOut, 48, 1, c, locSkinFormat, true));
  float locFour[4];
  // The weights start at byte 12 in this layout and bytes 0 to 7 before; the bone indices follow
  // them at 28.
  memcpy(locFour, locOut + 12, 16);
  EXPECT_FLOAT_EQ(locFour[0], 0.5f);
  EXPECT_FLOAT_EQ(locFour[1], 0.3f);
  EXPECT_NEAR(locFour[2], 0.2f, 1e-6f);
  EXPECT_FLOAT_EQ(locFour[3], 0.0f);
  int16_t locFourBones[4];
  memcpy(locFourBones, locOut + 28, 8);
  EXPECT_EQ(locFourBones[0], 6);
  EXPECT_EQ(locFourBones[1], 15);
  // Bone 1 times three registers. It is kept here because the implied weight of 0.2 belongs to it.
  EXPECT_EQ(locFourBones[2], 3);
}

TEST(D3DVSLayout, PackingRefusesSetsOfOtherDimensions)
{
  ZavAssertCatcher locAsserts;
  const uint32_t locFormat = KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_UV1 | KR_VERTEXFLAG_3D_UVS;
  std::vector<uint8_t> locSource(size_t(KR_Vertex::CalcVertexSize(locFormat)), 0);
  uint8_t locOut[48];
  // A marker byte, so the test can see that a refused conversion left the start of the output
  // alone.
  memset(locOut, 0xAB, sizeof(locOut));
  KR_D3DVSConfigData c;
  c.myFlags = KR_VSFLAG_PACKED;
  c.myXYZW = KR_XYZ_TRANSFORM_SKINNED4;
  EXPECT_FALSE(KR_D3DVS_ConvertVertices(locSource.data(), int(locSource.size()), locOut, 48, 1, c, locFormat, true));
  EXPECT_EQ(locOut[0], 0xAB);
}

TEST(D3DVSLayout, RawSkinnedVerticesNeedTheWeightsTheShaderWrites)
{
  KR_D3DVSConfigData c;
  c.myXYZW = KR_XYZ_TRANSFORM_SKINNED4;
  c.myFlags = KR_VSFLAG_UNPACKED;
  // Two stored weights while the shader writes three (4-byte indices): refused.
  EXPECT_FALSE(KR_D3DVS_CheckRawVertexFormat(c, locSkinFormat, true, "twoweights"));
  EXPECT_TRUE(KR_D3DVS_CheckRawVertexFormat(c, locSkinFormat, false, "twoweights"));
  // The weight count is a field of several bits, so the old value is masked out before the new one
  // is set; OR alone would mix the two.
  const uint32_t locThree = (locSkinFormat & ~KR_VERTEXFLAG_WEIGHTMASK) | KR_VERTEXFLAG_WEIGHT3;
  EXPECT_TRUE(KR_D3DVS_CheckRawVertexFormat(c, locThree, true, "threeweights"));

  // A kept vertex: weights renormalised over two, index bytes scaled in place.
  std::vector<uint8_t> locVertex = locSkinVertices(1);
  const int locSize = int(locVertex.size());
  std::vector<uint8_t> locOut(locVertex.size());
  // The last argument is false here, and the output vertex has the source's size and field
  // offsets.
  ASSERT_TRUE(KR_D3DVS_ConvertVertices(locVertex.data(), locSize, locOut.data(), locSize, 1, c, locSkinFormat, false));
  float locWeights[2];
  memcpy(locWeights, locOut.data() + KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_WEIGHT1, locSkinFormat), 8);
  EXPECT_FLOAT_EQ(locWeights[0], 0.625f);
  // Two 16-bit values take the place of the four index bytes, so just the first two bones survive:
  // 2 * 3 and 5 * 3.
  int16_t locBones[2];
  memcpy(locBones, locOut.data() + KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_BONEINDICES, locSkinFormat), 4);
  EXPECT_EQ(locBones[0], 6);
  EXPECT_EQ(locBones[1], 15);
}

TEST(D3DVSLayout, NumpyDecodesPackedBuffers)
{
  if (system("/usr/bin/python3 -c 'import numpy' 2>/dev/null") != 0)
    GTEST_SKIP() << "numpy is not installed";
  // Enough vertices for the positions to cover both signs: z runs from 30 down to -33.
  const int locCount = 64;
  const std::vector<uint8_t> locSource = locSkinVertices(locCount);
  const int locSourceSize = KR_Vertex::CalcVertexSize(locSkinFormat);
  ZavTempDir locDir;
  // The number goes both into the configuration and to the script, so the two have to agree on the
  // layout it selects.
  for (int locMode : {1, 2})
  {
    KR_D3DVSConfigData c;
    c.myVertexFormatList[0] = locSkinFormat;
    c.myFlags = KR_VSFLAG_PACKED;
    c.myXYZW = locMode;
    const int locGPUSize = KR_D3DVS_GetGPUVertexSize(c, locSourceSize);
    std::vector<uint8_t> locPacked(size_t(locGPUSize) * locCount);
    ASSERT_TRUE(KR_D3DVS_ConvertVertices(locSource.data(), locSourceSize, locPacked.data(), locGPUSize, locCount, c,
                                         locSkinFormat, true));
    const std::string locSrcPath = locDir.File("source.bin"), locPackedPath = locDir.File("packed.bin");
    // Like the next one, this unnamed stream closes at the end of its statement, so the data is on
    // disk before the script starts. The second mode overwrites both files.
    std::ofstream(locSrcPath, std::ios::binary).write(reinterpret_cast<const char*>(locSource.data()), locSource.size());
    std::ofstream(locPackedPath, std::ios::binary)
      .write(reinterpret_cast<const char*>(locPacked.data()), locPacked.size());
    const std::string locScript = std::string(getenv("ZAV_TEST_SOURCE_DIR")) +
                                  "/framework/krender/vertexshader/decode_packed.py";
    int locStatus = -1;
    const std::string locOutput =
      ZavRunCommand("/usr/bin/python3 " + locScript + " " + std::to_string(locMode) + " " + locSrcPath + " " +
                      locPackedPath + " " + std::to_string(locSourceSize) + " 2>&1",
                    &locStatus);
    EXPECT_EQ(locStatus, 0) << locOutput;
  }
}

TEST(D3DVSLayout, GroupsCloseAtTheirLimitAndIdsWrap)
{
  KR_D3DVS_GroupPlanner locPlanner(KR_D3DVS_GroupPlanner::STANDARD_LIMIT);
  // Two distinct addresses serve as handles; the values behind them do not matter.
  int locA = 0, locB = 0;
  const void* locHandleA = &locA;
  const void* locHandleB = &locB;
  EXPECT_EQ(locPlanner.Place(locHandleA, 1000000), 0);
  EXPECT_EQ(locPlanner.Place(locHandleA, 47999), 0);   // 1,047,999: still below
  EXPECT_EQ(locPlanner.Place(locHandleA, 1), 1);       // would reach 1,048,000
  EXPECT_EQ(locPlanner.Place(locHandleB, 10), 2);      // another handle, another group
  // Placing for another handle did not close this one's group, which still has room at 1 + 10.
  EXPECT_EQ(locPlanner.Place(locHandleA, 10), 1);
  // A request one below the limit fits no group that already holds something, so each pass opens a
  // new one until there are 257.
  for (int i = locPlanner.Count(); i < 257; ++i)
    locPlanner.Place(locHandleA, KR_D3DVS_GroupPlanner::STANDARD_LIMIT - 1);
  ASSERT_EQ(locPlanner.Count(), 257);
  EXPECT_EQ(locPlanner.GetGroup(255).myId, 255);
  // Ids repeat after 256 groups, so an id alone does not identify a group; its index does.
  EXPECT_EQ(locPlanner.GetGroup(256).myId, 0);

  KR_D3DVS_GroupPlanner locNormalMap(KR_D3DVS_GroupPlanner::NORMALMAP_LIMIT);
  // One below this larger limit of 1,572,000, so a single further unit has to open the next group.
  EXPECT_EQ(locNormalMap.Place(locHandleA, 1571999), 0);
  EXPECT_EQ(locNormalMap.Place(locHandleA, 1), 1);
}
