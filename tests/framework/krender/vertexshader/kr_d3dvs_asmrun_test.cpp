// The generated assembly runs: an outside interpreter of the opcodes executes
// each record's vs_1_1 text over the registers the constant builder fills,
// and its outputs match what the test computes from the raw matrices.
#include "kr_d3dvs_constants.h"
#include "kr_d3dvs_layout.h"
#include "kr_d3dvs_normalmeshgen.h"
#include "kr_vertex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "zav_testutil.h"

namespace
{
struct Vec4
{
  float v[4];
};

Vec4 locTimes(const Vec4& aRow, const KC_Matrix44& aMatrix)
{
  Vec4 locOut = {};
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i)
      locOut.v[j] += aRow.v[i] * aMatrix(i, j);
  return locOut;
}

std::string locList(const float* someValues, int aCount)
{
  std::string locText = "[";
  char locNumber[32];
  for (int i = 0; i < aCount; ++i)
  {
    snprintf(locNumber, sizeof(locNumber), "%s%.9g", i ? ", " : "", double(someValues[i]));
    locText += locNumber;
  }
  return locText + "]";
}

std::string locJsonString(const std::string& aText)
{
  std::string locOut = "\"";
  for (char c : aText)
  {
    if (c == '\n')
      locOut += "\\n";
    else if (c == '\r')
      locOut += "\\r";
    else if (c == '"' || c == '\\')
      locOut += std::string("\\") + c;
    else
      locOut += c;
  }
  return locOut + "\"";
}

struct RunCase
{
  std::string myAsm;
  float myConstants[256][4] = {};
  std::vector<std::vector<std::pair<std::string, Vec4>>> myInputs;
  std::vector<std::vector<std::pair<std::string, std::vector<float>>>> myExpected;
};

std::string locCaseJson(const RunCase& aCase)
{
  std::string locText = "{\"asm\": " + locJsonString(aCase.myAsm) + ", \"constants\": [";
  for (int i = 0; i < 256; ++i)
    locText += (i ? ", " : "") + locList(aCase.myConstants[i], 4);
  locText += "], \"vertices\": [";
  for (size_t v = 0; v < aCase.myInputs.size(); ++v)
  {
    locText += v ? ", {" : "{";
    for (size_t k = 0; k < aCase.myInputs[v].size(); ++k)
      locText += (k ? ", \"" : "\"") + aCase.myInputs[v][k].first + "\": " + locList(aCase.myInputs[v][k].second.v, 4);
    locText += "}";
  }
  locText += "], \"expected\": [";
  for (size_t v = 0; v < aCase.myExpected.size(); ++v)
  {
    locText += v ? ", {" : "{";
    for (size_t k = 0; k < aCase.myExpected[v].size(); ++k)
      locText += (k ? ", \"" : "\"") + aCase.myExpected[v][k].first + "\": " +
                 locList(aCase.myExpected[v][k].second.data(), int(aCase.myExpected[v][k].second.size()));
    locText += "}";
  }
  return locText + "]}";
}

void locRunInterpreter(const RunCase& aCase, const char* aName)
{
  ZavTempDir locDir;
  const std::string locPath = locDir.File("case.json");
  std::ofstream(locPath) << locCaseJson(aCase);
  const std::string locScript =
    std::string(getenv("ZAV_TEST_SOURCE_DIR")) + "/framework/krender/vertexshader/vsasm_interp.py";
  int locStatus = -1;
  const std::string locOutput = ZavRunCommand("/usr/bin/python3 " + locScript + " " + locPath + " 2>&1", &locStatus);
  EXPECT_EQ(locStatus, 0) << aName << "\n" << locOutput << "\n" << aCase.myAsm;
}

// Generates the variant's assembly and fills its registers for one draw.
void locPrepare(const KR_D3DVSConfigData& aConfig, int aLightConfig, const KR_D3DVSDrawInputs& anInputs, RunCase* aCase)
{
  KR_D3DVS_ShaderVariant locVariants[KR_MAXLIGHTCONFIGS], locVCol, locWorld;
  int locCount = 0, locSpecials = 0;
  KR_D3DVS_LayOutVariants(aConfig, locVariants, &locCount, &locVCol, &locWorld, &locSpecials);
  KR_D3DVSDeviceFacts locFacts;
  KR_D3DVS_NormalMeshGen locGen(aConfig, locFacts);
  std::vector<char> locBuffer(KR_D3DVS_NormalMeshGen::TEXT_BUFFER_SIZE);
  ASSERT_TRUE(locGen.GenerateAsm(aLightConfig, locVariants[aLightConfig], locBuffer.data()));
  aCase->myAsm = locBuffer.data();
  KR_D3DVS_ConstantTable locTable;
  int locFirst = 0, locEnd = 0;
  const KR_D3DVS_ShaderVariant* locVariant = nullptr;
  ASSERT_TRUE(locTable.Build(aConfig, locVariants, locCount, nullptr, nullptr, anInputs, 96, &locFirst, &locEnd, &locVariant));
  ASSERT_EQ(locVariant, &locVariants[aLightConfig]);
  for (int r = 1; r < locEnd; ++r)
    for (int j = 0; j < 4; ++j)
      aCase->myConstants[r][j] = locTable.GetRegister(r)[j];
  const float locC0[4] = {0.5f, 2.0f, 1.0f, 0.0f};
  for (int j = 0; j < 4; ++j)
    aCase->myConstants[0][j] = locC0[j];
}

KC_Matrix44 locObjectMatrix()
{
  KC_Matrix44 m = KC_Matrix44::Identity();
  const float a = 0.7f;
  m(0, 0) = std::cos(a), m(0, 2) = -std::sin(a);
  m(2, 0) = std::sin(a), m(2, 2) = std::cos(a);
  m(3, 0) = 1.5f, m(3, 1) = -2.0f, m(3, 2) = 12.0f;
  return m;
}

KC_Matrix44 locProjection()
{
  KC_Matrix44 p = KC_Matrix44::Identity();
  p(3, 3) = 0.0f;
  p(0, 0) = 1.2f;
  p(1, 1) = 1.6f;
  p(2, 2) = 1.001f;
  p(2, 3) = 1.0f;
  p(3, 2) = -0.1f;
  return p;
}

const float locPositions[3][3] = {{0.5f, 1.0f, -0.25f}, {-2.0f, 0.0f, 3.0f}, {1.0f, -1.5f, 0.75f}};
}

TEST(D3DVSAsmRun, RigidUnlitWithScreenStage)
{
  if (system("/usr/bin/python3 -c 'import numpy' 2>/dev/null") != 0)
    GTEST_SKIP() << "numpy is not installed";
  KR_D3DVSConfigData c;
  c.myVertexFormatList[0] = KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_UV1;
  c.myNumTextureStages = 2;
  c.myTextureStageGen[1] = 11;
  const KC_Matrix44 O = locObjectMatrix(), P = locProjection();
  KR_D3DVSDrawInputs locInputs;
  locInputs.myObjectMatrix = &O;
  locInputs.myProjection = &P;
  RunCase locCase;
  locPrepare(c, 0, locInputs, &locCase);
  for (const auto& locPos : locPositions)
  {
    const Vec4 locV0 = {{locPos[0], locPos[1], locPos[2], 1.0f}};
    const Vec4 locV5 = {{locPos[0] * 0.1f, locPos[1] * 0.2f, 0.0f, 1.0f}};
    locCase.myInputs.push_back({{"v0", locV0}, {"v5", locV5}});
    const Vec4 locClip = locTimes(locTimes(locV0, O), P);
    const float w = locClip.v[3];
    locCase.myExpected.push_back({{"oPos", {locClip.v[0], locClip.v[1], locClip.v[2], w}},
                                  {"oT0", {locV5.v[0], locV5.v[1]}},
                                  {"oT1", {locClip.v[0] + w, locClip.v[1] + w, w, 2 * w}},
                                  {"oD0", {1, 1, 1, 1}}});
  }
  locRunInterpreter(locCase, "RigidUnlitWithScreenStage");
}

TEST(D3DVSAsmRun, SkinnedFourWeightsLitByADirectionalLight)
{
  if (system("/usr/bin/python3 -c 'import numpy' 2>/dev/null") != 0)
    GTEST_SKIP() << "numpy is not installed";
  KR_D3DVSConfigData c;
  c.myVertexFormatList[0] =
    KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_WEIGHT3 | KR_VERTEXFLAG_BONEINDICES | KR_VERTEXFLAG_NORMAL | KR_VERTEXFLAG_UV1;
  c.myXYZW = KR_XYZ_TRANSFORM_SKINNED4;
  c.myFlags = KR_VSFLAG_PACKED;
  c.myDiffuseRGB = 1;
  c.myNumTextureStages = 1;
  const KC_Matrix44 O = locObjectMatrix(), P = locProjection();
  KC_Matrix44 locBones[2] = {KC_Matrix44::Identity(), KC_Matrix44::Identity()};
  locBones[1](3, 1) = 2.0f;                       // the second bone lifts by 2
  locBones[1](0, 0) = 0.0f, locBones[1](0, 1) = 1.0f;
  locBones[1](1, 0) = -1.0f, locBones[1](1, 1) = 0.0f;   // and turns 90 degrees about z
  KR_D3DVSDrawInputs locInputs;
  locInputs.myObjectMatrix = &O;
  locInputs.myProjection = &P;
  locInputs.myBoneMatrices = locBones;
  locInputs.myNumBones = 2;
  locInputs.myHasMaterial = locInputs.myHasLights = true;
  locInputs.myAmbientColor = 0x202020;
  locInputs.myNumLights = 1;
  locInputs.myLightShaderValue = 1;
  locInputs.myLights[0].myWorldDirection[0] = 0.0f;
  locInputs.myLights[0].myWorldDirection[1] = -1.0f;
  locInputs.myLights[0].myWorldDirection[2] = 0.0f;
  locInputs.myLights[0].myColor[0] = 0.8f, locInputs.myLights[0].myColor[1] = 0.6f, locInputs.myLights[0].myColor[2] = 0.4f;
  RunCase locCase;
  locPrepare(c, 1, locInputs, &locCase);
  const float locWeights[3][2] = {{1.0f, 0.0f}, {0.6f, 0.4f}, {0.25f, 0.75f}};
  const float locNormal[3] = {0.0f, 0.8f, 0.6f};
  const float locAmbience = 0x20 / 255.0f;
  for (int i = 0; i < 3; ++i)
  {
    const Vec4 locV0 = {{locPositions[i][0], locPositions[i][1], locPositions[i][2], 1.0f}};
    const Vec4 locV1 = {{locWeights[i][0], locWeights[i][1], 0.0f, 0.0f}};
    const Vec4 locV2 = {{0.0f, 3.0f, 0.0f, 0.0f}};   // bone bytes (0, 1) times three registers
    const Vec4 locV3 = {{(locNormal[0] + 1) / 2, (locNormal[1] + 1) / 2, (locNormal[2] + 1) / 2, 0.5f}};
    const Vec4 locV5 = {{0.25f, 0.5f, 0.0f, 1.0f}};
    locCase.myInputs.push_back({{"v0", locV0}, {"v1", locV1}, {"v2", locV2}, {"v3", locV3}, {"v5", locV5}});
    Vec4 locCam = {}, locN = {};
    const Vec4 locNormal4 = {{locNormal[0], locNormal[1], locNormal[2], 0.0f}};
    for (int k = 0; k < 2; ++k)
    {
      const KC_Matrix44 locBoneObject = locBones[k] * O;
      const Vec4 p = locTimes(locV0, locBoneObject), n = locTimes(locNormal4, locBoneObject);
      for (int j = 0; j < 3; ++j)
      {
        locCam.v[j] += locWeights[i][k] * p.v[j];
        locN.v[j] += locWeights[i][k] * n.v[j];
      }
    }
    locCam.v[3] = 1.0f;
    const Vec4 locClip = locTimes(locCam, P);
    // Light towards (0, 1, 0) in camera space (the view is the identity).
    const float locDiffuse = locN.v[1] > 0.0f ? locN.v[1] : 0.0f;
    locCase.myExpected.push_back({{"oPos", {locClip.v[0], locClip.v[1], locClip.v[2], locClip.v[3]}},
                                  {"oT0", {0.25f / 1024.0f, 0.5f / 1024.0f}},
                                  {"oD0", {locAmbience + locDiffuse * 0.8f, locAmbience + locDiffuse * 0.6f,
                                           locAmbience + locDiffuse * 0.4f, 0.5f}},
                                  {"oD1", {0, 0, 0, 0}}});
  }
  locRunInterpreter(locCase, "SkinnedFourWeightsLitByADirectionalLight");
}

TEST(D3DVSAsmRun, RigidLitByAPointLight)
{
  if (system("/usr/bin/python3 -c 'import numpy' 2>/dev/null") != 0)
    GTEST_SKIP() << "numpy is not installed";
  KR_D3DVSConfigData c;
  c.myVertexFormatList[0] = KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_NORMAL | KR_VERTEXFLAG_DIFFUSE | KR_VERTEXFLAG_UV1;
  c.myDiffuseRGB = 3;
  c.myFlags = KR_VSFLAG_NORMALIZENORMALS;
  c.myNumTextureStages = 1;
  const KC_Matrix44 O = locObjectMatrix(), P = locProjection();
  KR_D3DVSDrawInputs locInputs;
  locInputs.myObjectMatrix = &O;
  locInputs.myProjection = &P;
  locInputs.myHasMaterial = locInputs.myHasLights = true;
  locInputs.myAmbientColor = 0x000000;
  locInputs.myNumLights = 1;
  locInputs.myLightShaderValue = 2;
  locInputs.myLights[0].myType = 1;
  locInputs.myLights[0].myWorldPosition[0] = 2.0f;
  locInputs.myLights[0].myWorldPosition[1] = 1.0f;
  locInputs.myLights[0].myWorldPosition[2] = 10.0f;
  locInputs.myLights[0].myRange = 8.0f;
  RunCase locCase;
  locPrepare(c, 2, locInputs, &locCase);
  const float locColor[4] = {0.5f, 1.0f, 0.25f, 0.75f};   // as the shader reads the vertex colour
  for (const auto& locPos : locPositions)
  {
    const Vec4 locV0 = {{locPos[0], locPos[1], locPos[2], 1.0f}};
    const Vec4 locV3 = {{0.0f, 0.0f, -2.0f, 0.0f}};   // normalised by the shader
    const Vec4 locV10 = {{locColor[0], locColor[1], locColor[2], locColor[3]}};
    locCase.myInputs.push_back({{"v0", locV0}, {"v3", locV3}, {"v10", locV10}, {"v5", {{0, 0, 0, 1}}}});
    const Vec4 p = locTimes(locV0, O);
    const Vec4 n = locTimes(locV3, O);
    const float locNLen = std::sqrt(n.v[0] * n.v[0] + n.v[1] * n.v[1] + n.v[2] * n.v[2]);
    float l[3] = {2.0f - p.v[0], 1.0f - p.v[1], 10.0f - p.v[2]};
    const float d = std::sqrt(l[0] * l[0] + l[1] * l[1] + l[2] * l[2]);
    const float locAtt = std::fmax(0.0f, 1.0f - (d / 8.0f) * (d / 8.0f));
    const float locDot = (n.v[0] * l[0] + n.v[1] * l[1] + n.v[2] * l[2]) / (locNLen * d) * locAtt;
    const float locDiffuse = locDot > 0.0f ? locDot : 0.0f;
    const Vec4 locClip = locTimes(p, P);
    locCase.myExpected.push_back({{"oPos", {locClip.v[0], locClip.v[1], locClip.v[2], locClip.v[3]}},
                                  {"oD0", {locDiffuse * locColor[0], locDiffuse * locColor[1], locDiffuse * locColor[2],
                                           locColor[3]}}});
  }
  locRunInterpreter(locCase, "RigidLitByAPointLight");
}
