// Per-draw constants of the standard shader: partial uploads, light
// registers, the bone budget and draws without material data.
#include "kr_d3dvs_constants.h"

#include "kr_d3dvs_layout.h"
#include "kr_vertex.h"

#include <gtest/gtest.h>

namespace
{
// Builds the constants for small shader configurations and checks which registers a draw uploads,
// given as a first register and an exclusive end, and what they hold. Fixture lays out the
// variants once and keeps one constant table over its Build calls, so a later draw can upload less
// when values have not changed. A Build passes its range and chosen variant out through the
// fixture's members, so they have to be read before the next one. The variant is checked by
// address against the fixture's own array.
struct Fixture
{
  explicit Fixture(const KR_D3DVSConfigData& aConfig) : myConfig(aConfig)
  {
    int locSpecials = 0;
    KR_D3DVS_LayOutVariants(myConfig, myVariants, &myNumVariants, &myVCol, &myWorld, &locSpecials);
    // The result is a bit mask: 1 reports the vertex-colour variant and 2 the world-space one.
    myHasVCol = (locSpecials & 1) != 0;
    myHasWorld = (locSpecials & 2) != 0;
  }
  bool Build(const KR_D3DVSDrawInputs& anInputs, int aMaxConstants = 256)
  {
    // A special variant that was not laid out goes in as null, which makes a draw selecting it
    // fail.
    return myTable.Build(myConfig, myVariants, myNumVariants, myHasVCol ? &myVCol : nullptr,
                         myHasWorld ? &myWorld : nullptr, anInputs, aMaxConstants, &myFirst, &myEnd, &myVariant);
  }
  KR_D3DVSConfigData myConfig;
  KR_D3DVS_ShaderVariant myVariants[KR_MAXLIGHTCONFIGS], myVCol, myWorld;
  int myNumVariants = 0;
  bool myHasVCol = false, myHasWorld = false;
  KR_D3DVS_ConstantTable myTable;
  // Neither -1 is a register number, so a range that Build left untouched would show up.
  int myFirst = -1, myEnd = -1;
  const KR_D3DVS_ShaderVariant* myVariant = nullptr;
};

// Non-zero diffuse makes the configuration lit, so the layout yields all the light variants. The
// texture stage has no transform and takes no registers.
KR_D3DVSConfigData locLitConfig()
{
  KR_D3DVSConfigData c;
  c.myVertexFormatList[0] = KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_NORMAL | KR_VERTEXFLAG_UV1;
  c.myDiffuseRGB = 1;
  c.myNumTextureStages = 1;
  return c;
}
}

TEST(D3DVSConstants, SecondDrawUnderOneViewUploadsFromC7)
{
  Fixture locFixture(locLitConfig());
  KC_Matrix44 locProjection = KC_Matrix44::Identity();
  locProjection(1, 1) = 1.5f;
  locProjection(2, 2) = 1.01f;
  KR_D3DVSDrawInputs locInputs;
  // The pointer stays the same through the edits below, so a changed projection has to be noticed
  // by its values, not by its address.
  locInputs.myProjection = &locProjection;
  locInputs.myFogStart = 10.0f;
  locInputs.myFogEnd = 100.0f;
  ASSERT_TRUE(locFixture.Build(locInputs));
  EXPECT_EQ(locFixture.myFirst, 1);
  // The draw has no bones, so one matrix of three registers sits at the bone base. Here that base
  // is 7 + 1 = 8 and the end is 11.
  EXPECT_EQ(locFixture.myEnd, locFixture.myVariants[0].myBoneAndAddressRegistryFirstConstant + 3);
  ASSERT_TRUE(locFixture.Build(locInputs));
  EXPECT_EQ(locFixture.myFirst, 7);
  // A new projection alone rewrites c3-c6.
  locProjection(1, 1) = 2.0f;
  ASSERT_TRUE(locFixture.Build(locInputs));
  EXPECT_EQ(locFixture.myFirst, 3);
  EXPECT_FLOAT_EQ(locFixture.myTable.GetRegister(4)[1], 2.0f);   // column 1 of the projection
  // After a shader switch the caches are reset: from c1 again.
  locFixture.myTable.ResetCaches();
  ASSERT_TRUE(locFixture.Build(locInputs));
  EXPECT_EQ(locFixture.myFirst, 1);
}

TEST(D3DVSConstants, FogRegisters)
{
  KR_D3DVSConfigData c = locLitConfig();
  Fixture locOff(c);
  KR_D3DVSDrawInputs locInputs;
  locInputs.myFogStart = 10.0f;
  locInputs.myFogEnd = 110.0f;
  locInputs.myFogThreshold = 0.25f;
  ASSERT_TRUE(locOff.Build(locInputs));
  EXPECT_FLOAT_EQ(locOff.myTable.GetRegister(1)[0], 0.005f);
  EXPECT_FLOAT_EQ(locOff.myTable.GetRegister(1)[2], 0.0f);   // fog off: factor 1
  EXPECT_FLOAT_EQ(locOff.myTable.GetRegister(1)[3], 1.0f);
  EXPECT_FLOAT_EQ(locOff.myTable.GetRegister(2)[1], 0.75f);
  c.myFogFlag = 1;
  Fixture locOn(c);
  ASSERT_TRUE(locOn.Build(locInputs));
  // Slope and offset of a linear factor over 110 - 10 = 100 units: 1.1 - 0.01 * z is 1 at the fog
  // start and 0 at its end.
  EXPECT_FLOAT_EQ(locOn.myTable.GetRegister(1)[2], -0.01f);
  EXPECT_FLOAT_EQ(locOn.myTable.GetRegister(1)[3], 1.1f);
}

TEST(D3DVSConstants, LightRegisters)
{
  KR_D3DVSConfigData c = locLitConfig();
  c.myFlags = KR_VSFLAG_OVERBRIGHTHALF;
  Fixture locFixture(c);
  KR_D3DVSDrawInputs locInputs;
  locInputs.myHasMaterial = true;
  locInputs.myHasLights = true;
  locInputs.myAmbientColor = 0x336699;   // red 0x33, green 0x66, blue 0x99
  locInputs.myNumLights = 2;
  // Also the index of the variant that Build must choose. The ambience takes c7 and each light two
  // registers after it: c8 and c9, then c10 and c11.
  locInputs.myLightShaderValue = 4;      // one directional, one point
  locInputs.myLights[0].myType = 0;
  locInputs.myLights[0].myWorldDirection[0] = 0.0f;
  locInputs.myLights[0].myWorldDirection[1] = -1.0f;
  locInputs.myLights[0].myWorldDirection[2] = 0.0f;
  locInputs.myLights[0].myOverbright = 3.0f;
  locInputs.myLights[1].myType = 1;
  locInputs.myLights[1].myWorldPosition[0] = 4.0f;
  locInputs.myLights[1].myRange = 0.0f;
  // The view adds 1 to x, so the light at world x 4 is expected at 5 in c10.
  locInputs.myViewMatrix(3, 0) = 1.0f;   // the camera sits at x = -1
  ASSERT_TRUE(locFixture.Build(locInputs));
  EXPECT_EQ(locFixture.myVariant, &locFixture.myVariants[4]);
  const float* locAmbience = locFixture.myTable.GetRegister(7);
  EXPECT_FLOAT_EQ(locAmbience[0], 0x33 / 255.0f);
  EXPECT_FLOAT_EQ(locAmbience[2], 0x99 / 255.0f);
  // Directional: the negated direction, w 1; overbright halved on light 0.
  EXPECT_FLOAT_EQ(locFixture.myTable.GetRegister(8)[1], 1.0f);
  EXPECT_FLOAT_EQ(locFixture.myTable.GetRegister(8)[3], 1.0f);
  EXPECT_FLOAT_EQ(locFixture.myTable.GetRegister(9)[3], 1.5f);
  // Point light of range 0: camera-space position, w 999.99994.
  EXPECT_FLOAT_EQ(locFixture.myTable.GetRegister(10)[0], 5.0f);
  EXPECT_FLOAT_EQ(locFixture.myTable.GetRegister(10)[3], 999.99994f);
  EXPECT_FLOAT_EQ(locFixture.myTable.GetRegister(11)[3], 0.0f);
}

TEST(D3DVSConstants, TooManyBonesUploadNothing)
{
  KR_D3DVSConfigData c = locLitConfig();
  c.myXYZW = KR_XYZ_TRANSFORM_SKINNED4;
  // The seventh stage has no transform and adds no registers: 7 + 1 + 6 * 2 = 20.
  c.myNumTextureStages = 7;
  for (int s = 0; s < 6; ++s)
    c.myTextureStageGen[s] = KR_STAGEGEN_TRANSFORM;   // 12 registers: bones at c20 in configuration 0
  Fixture locFixture(c);
  ASSERT_EQ(locFixture.myVariants[0].myBoneAndAddressRegistryFirstConstant, 20);
  KC_Matrix44 locBones[30];
  for (KC_Matrix44& locBone : locBones)
    locBone = KC_Matrix44::Identity();
  KR_D3DVSDrawInputs locInputs;
  locInputs.myBoneMatrices = locBones;
  locInputs.myNumBones = 30;   // 19 + 90 = 109 is not below 96
  EXPECT_FALSE(locFixture.Build(locInputs, 96));
  // The most that fits: 26 bones would give 19 + 78 = 97. The end is exclusive, so the last
  // register written is c94.
  locInputs.myNumBones = 25;   // 19 + 75 = 94
  ASSERT_TRUE(locFixture.Build(locInputs, 96));
  EXPECT_EQ(locFixture.myEnd, 20 + 75);
}

TEST(D3DVSConstants, LitDrawWithoutMaterialTakesConfigurationZero)
{
  // The camera-facing shader uploads without material data.
  KR_D3DVSConfigData c = locLitConfig();
  c.myNumTextureStages = 1;
  c.myTextureStageGen[0] = KR_STAGEGEN_TRANSFORM;
  Fixture locFixture(c);
  KR_D3DVSDrawInputs locInputs;
  // Asks for variant 3, but the inputs set neither material nor lights, so the request must be
  // ignored.
  locInputs.myLightShaderValue = 3;
  ASSERT_TRUE(locFixture.Build(locInputs));
  EXPECT_EQ(locFixture.myVariant, &locFixture.myVariants[0]);
  // The stage matrix is the identity, transposed into two registers.
  const int t = locFixture.myVariants[0].myTextureMatrixFirstConstant;
  EXPECT_FLOAT_EQ(locFixture.myTable.GetRegister(t)[0], 1.0f);
  EXPECT_FLOAT_EQ(locFixture.myTable.GetRegister(t)[1], 0.0f);
  EXPECT_FLOAT_EQ(locFixture.myTable.GetRegister(t + 1)[1], 1.0f);
}

TEST(D3DVSConstants, SpecialSelectorNeedsItsVariant)
{
  Fixture locFixture(locLitConfig());
  KR_D3DVSDrawInputs locInputs;
  // Selects the world-space variant. The first configuration lacks its flag, so the fixture passes
  // null and Build has to refuse.
  locInputs.mySelector = -2;
  EXPECT_FALSE(locFixture.Build(locInputs));
  KR_D3DVSConfigData c = locLitConfig();
  c.myFlags = KR_VSFLAG_SPECIAL_WSPOSANDWSNORMAL;
  Fixture locWorld(c);
  ASSERT_TRUE(locWorld.Build(locInputs));
  EXPECT_EQ(locWorld.myVariant, &locWorld.myWorld);
  EXPECT_EQ(locWorld.myEnd, 13);   // camera to world c7-c9, object matrix c10-c12
}
