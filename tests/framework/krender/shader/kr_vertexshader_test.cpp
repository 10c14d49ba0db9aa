/*
 * Checks the vertex shader registry, the version switch, setup data and render state defaults,
 * then the waveform and stage transform arithmetic of mesh materials. The registry and the shader
 * version are static, so tests release the shaders they create and the rows of the version table
 * depend on their order. One test starts a renderer through KR_TestEnvironment, to compare
 * defaults with and without one. The material tests need neither a shader nor a renderer.
 */
#include "kr_vertexshader.h"

#include "kr_meshmaterialsetup.h"
#include "kr_mesh.h"
#include "kr_render.h"
#include "kr_renderstates.h"
#include "kr_splinepath.h"
#include "kr_testrender.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

TEST(KR_VertexShaderTest, ShadersAreFoundByUpperCasedNameOrAlias)
{
  // Construction alone registers the shader; no separate call is made before the lookups below.
  KR_TestVertexShader* locNormal = new KR_TestVertexShader("NORMAL_MESH");
  KR_TestVertexShader* locSkinned = new KR_TestVertexShader("SKINNED");
  locSkinned->SetAlias("BONES");
  EXPECT_EQ(KR_VertexShader::GetDefaultShader(), locNormal);

  KR_VertexShader* locFound = KR_VertexShader::GetShader("normal_mesh");
  EXPECT_EQ(locFound, locNormal);
  // One reference from creation and one from GetShader, so each successful lookup needs its own
  // Release.
  EXPECT_EQ(locNormal->GetRefCount(), 2);
  locFound->Release();
  KR_VertexShader* locByAlias = KR_VertexShader::GetShader("bones");
  EXPECT_EQ(locByAlias, locSkinned);
  locByAlias->Release();
  EXPECT_EQ(KR_VertexShader::GetShader("nothing"), nullptr);

  // The last Release also takes the shader out of the registry, which is why the default and the
  // lookup by name both give null afterwards.
  locSkinned->Release();
  locNormal->Release();
  EXPECT_EQ(KR_VertexShader::GetDefaultShader(), nullptr);
  EXPECT_EQ(KR_VertexShader::GetShader("SKINNED"), nullptr);
}

TEST(KR_VertexShaderTest, ShaderVersionSetsTheConstantCount)
{
  struct Case
  {
    int myVersion;
    int myConstants;
    int myResult;
  };
  // 0x150 changes nothing and keeps the previous row's values.
  const Case locCases[] = {{0x300, 256, 0x200}, {0x101, 96, 0x101}, {0x200, 256, 0x200}, {0x150, 256, 0x200},
                           {0x101, 96, 0x101}};
  for (const Case& locCase : locCases)
  {
    // The version is static, so a row starts from what the row before left. Asking for 0x300 reads
    // back as 0x200 with 256 constants.
    KR_VertexShader::SetShaderVersion(locCase.myVersion);
    EXPECT_EQ(KR_VertexShader::GetMaxConstants(), locCase.myConstants) << std::hex << locCase.myVersion;
    EXPECT_EQ(KR_VertexShader::GetShaderVersion(), locCase.myResult) << std::hex << locCase.myVersion;
  }
}

TEST(KR_VertexShaderTest, SetupDataVariantsAndVertexPositions)
{
  KR_VertexShaderSetupData locSetup;
  EXPECT_EQ(locSetup.myXYZW, KR_VertexShaderSetupData::XYZ_TRANSFORM_NORMAL);
  // Fixes the struct at 31 four-byte units, 124 bytes; a new member or padding changes the size
  // and fails here.
  EXPECT_EQ(sizeof(KR_VertexShaderSetupData), 31 * 4u);
  locSetup.myVertexFormat = 7;
  locSetup.Reset();
  EXPECT_EQ(locSetup.myVertexFormat, 0u);

  KR_VertexShaderVariant locA, locB;
  EXPECT_NE(locA.myUniqueId, locB.myUniqueId);
  EXPECT_EQ(locA.myRenderSpecificData, nullptr);

  KR_TestVertexShader* locShader = new KR_TestVertexShader("NORMAL_MESH");
  EXPECT_EQ(locShader->GetMaxBones(), 1000);
  KR_Mesh locMesh;
  // The fourth float is filler after the position. Vertex 1 starts at byte 16 and gives 4, 5, 6; a
  // stride of 12 would give 9, 4, 5.
  const float locVertices[2][4] = {{1, 2, 3, 9}, {4, 5, 6, 9}};
  locMesh.myVerts = new uint8_t[sizeof(locVertices)];
  memcpy(locMesh.myVerts, locVertices, sizeof(locVertices));
  locMesh.myNumTotalVerts = 2;
  locMesh.myVertexSize = 16;
  KC_Vector3f locPosition;
  locShader->GetVertexPosition(locMesh, 1, locPosition);
  EXPECT_EQ(locPosition, KC_Vector3f(4, 5, 6));
  locShader->Release();
}

TEST(KR_VertexShaderTest, RenderStateDefaultsFollowTheRenderer)
{
  // Built while no renderer exists, so the filter method and mip bias are the built-in values 5
  // and 0. This has to come before locEnvironment.
  KR_RenderStates locStates;
  EXPECT_EQ(locStates.myCullMode, 2);
  EXPECT_TRUE(locStates.myDepthTest);
  EXPECT_EQ(locStates.myDepthFunction, 3);
  EXPECT_EQ(locStates.myColorWriteMask, 7u);
  EXPECT_EQ(locStates.mySamplerAddressing[7], 7u);
  EXPECT_EQ(locStates.myFilterMethod, 5);
  EXPECT_EQ(locStates.myMipLodBias, 0.0f);
  EXPECT_FALSE(locStates.myBlending);
  KR_RenderSettings locSettings;
  locSettings.myTextureFilterMethod = 2;
  locSettings.myMipBias = -0.5f;
  KR_TestEnvironment locEnvironment(&locSettings);
  // The same constructor now takes 2 and -0.5 from the running renderer's settings.
  KR_RenderStates locWithRenderer;
  EXPECT_EQ(locWithRenderer.myFilterMethod, 2);
  EXPECT_EQ(locWithRenderer.myMipLodBias, -0.5f);
}

TEST(KR_MeshMaterialSetupTest, Waveforms)
{
  struct Case
  {
    int myType;
    float myPhase;
    float myValue;
  };
  // Type 1 switches from 0 to 1 at phase 0.5, type 2 rises to 1 at 0.5 and falls again, type 3
  // returns the phase itself, and the unknown type 9 gives 0.5.
  const Case locCases[] = {{0, 0.5f, 1.0f}, {0, 0.0f, 0.0f}, {1, 0.5f, 1.0f}, {1, 0.49f, 0.0f},
                           {2, 0.25f, 0.5f}, {2, 0.75f, 0.5f}, {2, 0.5f, 1.0f}, {3, 0.3f, 0.3f},
                           {9, 0.1f, 0.5f}};
  for (const Case& locCase : locCases)
    EXPECT_NEAR(KR_MeshMaterialSetup::Waveform(locCase.myType, locCase.myPhase), locCase.myValue, 1e-6f)
      << locCase.myType << " at " << locCase.myPhase;
}

TEST(KR_MeshMaterialSetupTest, StageTransformsScrollRotatePulseOrFollowThePath)
{
  KR_MeshMaterialSetup locSetup;
  float locTransform[9];
  locSetup.GetStageTransform(0, locTransform);
  // Slots 0 and 1 hold the scroll, 3 the rotation and 6 and 8 the scales, so an unset stage has
  // zeros with scales of 1.
  const float locIdentity[9] = {0, 0, 0, 0, 0, 0, 1, 0, 1};
  for (int i = 0; i < 9; ++i)
    EXPECT_EQ(locTransform[i], locIdentity[i]);

  // Time 2 at speed 0.5 makes t = 1, so the scroll equals its rates, and 90 degrees comes out as
  // 1.5707963 radians.
  locSetup.myAnimationTime = 2.0f;
  locSetup.mySpeed[1] = 0.5f;
  locSetup.myScrollU[1] = 0.25f;
  locSetup.myScrollV[1] = -1.0f;
  locSetup.myRotation[1] = 90.0f;
  locSetup.myPulseMin[1] = 2.0f;
  locSetup.myPulseMax[1] = 4.0f;
  locSetup.myPulsePeriod[1] = 2.0f;
  locSetup.myPulseWaveform[1] = KR_MeshMaterialSetup::WAVE_SAWTOOTH;
  // t = 1: phase 0.5 of the sawtooth gives scale 1/2 + 0.5 (1/4 - 1/2) = 0.375.
  locSetup.GetStageTransform(1, locTransform);
  EXPECT_FLOAT_EQ(locTransform[0], 0.25f);
  EXPECT_FLOAT_EQ(locTransform[1], -1.0f);
  EXPECT_NEAR(locTransform[3], 1.5707963f, 1e-6f);
  EXPECT_FLOAT_EQ(locTransform[6], 0.375f);
  EXPECT_FLOAT_EQ(locTransform[8], 0.375f);

  // A path replaces the animation, and copies get their own path.
  KR_SplinePath* locPath = new KR_SplinePath();
  // Two keys of ten floats, at times 0 and 2. At t = 1 the values lie halfway: 0 to 4 gives 2, 0
  // to 2 gives 1, and the scale from 1 to 3 gives 2.
  const float locKeys[20] = {0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 2, 4, 2, 0, 0, 0, 0, 3, 0, 3};
  locPath->BuildLinear(locKeys, 2, 10);
  locSetup.mySplines[1] = locPath;
  locSetup.myMatrices[3] = new KC_Matrix44(KC_Matrix44::Identity());
  KR_MeshMaterialSetup locCopy;
  locCopy.Copy(locSetup);
  // Different pointers with working contents show a deep copy of both the path and the matrix.
  EXPECT_NE(locCopy.mySplines[1], locPath);
  EXPECT_NE(locCopy.myMatrices[3], locSetup.myMatrices[3]);
  EXPECT_EQ(*locCopy.myMatrices[3], KC_Matrix44::Identity());
  locCopy.GetStageTransform(1, locTransform);
  EXPECT_FLOAT_EQ(locTransform[0], 2.0f);
  EXPECT_FLOAT_EQ(locTransform[1], 1.0f);
  EXPECT_FLOAT_EQ(locTransform[6], 2.0f);
}
