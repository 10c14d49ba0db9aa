// The generated assembly runs: an outside interpreter of the opcodes executes
// each record's vs_1_1 text over the registers the constant builder fills,
// and its outputs match what the test computes from the raw matrices; the
// Direct3D 10 HLSL of the same records, translated, runs on an OpenGL 3.3
// context with transform feedback and matches the same values.
#include "gpu_gl33_feedback.h"
#include "gpu_shadertranslate.h"
#include "kr_d3dvs_constants.h"
#include "kr_d3dvs_layout.h"
#include "kr_d3dvs_normalmeshgen.h"
#include "kr_vertex.h"
#include "kr_vertexdeclarations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "zav_gltest.h"
#include "zav_testutil.h"

#include <dlfcn.h>


namespace
{

// A test here lays out a shader configuration, has locPrepare generate its assembly and fill a
// RunCase with the built constants, then appends vertices and the outputs worked out from the
// matrices. The finished case goes to locRunInterpreter, which hands it to a Python script as
// JSON, and to locRunD3D10, which generates HLSL from the same configuration and compares captured
// outputs component by component. locPrepare has to run first, because both runners read the
// configuration, text or constants it stores. Inputs and expectations are pushed in step, one
// entry per vertex.
struct Vec4
{
  float v[4];
};

// Treats the vector as a row, so translation sits in matrix row 3 and chained calls apply left to
// right. With locObjectMatrix, (0, 0, 0, 1) becomes (1.5, -2, 12, 1), while w 0 drops the
// translation, which is how the tests transform normals.
Vec4 locTimes(const Vec4& aRow, const KC_Matrix44& aMatrix)
{
  Vec4 locOut = {};
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i)
      locOut.v[j] += aRow.v[i] * aMatrix(i, j);
  return locOut;
}

// Nine significant digits let a float survive the trip through text unchanged. Values have to be
// finite, since printf's nan and inf are not JSON numbers; a count of 0 gives "[]".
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

// The assembly spans many lines, and a raw newline inside a JSON string would make the document
// invalid. Quotes and backslashes get a backslash in front; other characters pass through as they
// are.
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

// Everything the two runners need for one draw. The outer index of myInputs and myExpected is the
// vertex, and both must have the same length.
struct RunCase
{
  KR_D3DVSConfigData myConfig;
  int myLightConfig = 0;
  std::string myAsm;
  // Row r is register cr. Registers the builder does not fill stay zero.
  float myConstants[256][4] = {};
  // Pairs of input register name and value for one vertex, such as "v0" with the position.
  std::vector<std::vector<std::pair<std::string, Vec4>>> myInputs;
  // Pairs of output register name and wanted components. A list shorter than four checks just the
  // leading ones, as oT0 does with two. Vertices must name the same outputs in the same order,
  // because locRunD3D10 takes the names from vertex 0 and matches the rest by index.
  std::vector<std::vector<std::pair<std::string, std::vector<float>>>> myExpected;
};

std::string locCaseJson(const RunCase& aCase)
{
  std::string locText = "{\"asm\": " + locJsonString(aCase.myAsm) + ", \"constants\": [";
  // All 256 rows are written, so a row's position in the array is its register number.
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
  // The directory has to outlive the command below, which reads the case file from it.
  ZavTempDir locDir;
  const std::string locPath = locDir.File("case.json");
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before Python opens it.
  std::ofstream(locPath) << locCaseJson(aCase);
  const std::string locScript =
    std::string(getenv("ZAV_TEST_SOURCE_DIR")) + "/framework/krender/vertexshader/vsasm_interp.py";
  // Starts as a failure, so a status that is never filled in cannot pass for agreement.
  int locStatus = -1;
  // The script does the comparing and answers through its exit status. Joining stderr to stdout
  // brings a Python traceback into the failure message.
  const std::string locOutput = ZavRunCommand("/usr/bin/python3 " + locScript + " " + locPath + " 2>&1", &locStatus);
  EXPECT_EQ(locStatus, 0) << aName << "\n" << locOutput << "\n" << aCase.myAsm;
}

// The record's Direct3D 10 text on gl33: registers from c18 on, inputs in the
// Direct3D 10 forms (colours as stored bytes b, g, r, a; packed normals z, y, x).
void locRunD3D10(const RunCase& aCase, const char* aName)
{
  const KR_D3DVSConfigData& c = aCase.myConfig;
  KR_D3DVS_ShaderVariant locVariants[KR_MAXLIGHTCONFIGS], locVCol, locWorld;
  int locCount = 0, locSpecials = 0;
  KR_D3DVS_LayOutVariants(c, locVariants, &locCount, &locVCol, &locWorld, &locSpecials);
  // locPrepare generates with default facts, while these ask for Direct3D 10 HLSL. The constants
  // are not rebuilt for them, so the HLSL has to use the register numbers that the assembly's
  // layout gave.
  KR_D3DVSDeviceFacts locFacts;
  locFacts.myVSVersion = 0x200;
  locFacts.myMaxVSConstants = 96;
  locFacts.myUseHLSL = true;
  locFacts.myRendererType = 2;
  locFacts.myD3DMajorVersion = 10;
  KR_D3DVS_NormalMeshGen locGen(c, locFacts);
  std::vector<char> locBuffer(KR_D3DVS_NormalMeshGen::TEXT_BUFFER_SIZE);
  ASSERT_TRUE(locGen.GenerateHLSL(aCase.myLightConfig, locVariants[aCase.myLightConfig], locBuffer.data()));
  KR_D3D10InputElement locElements[KR_VertexDeclarations::MAX_ELEMENTS];
  int locElementCount = 0;
  // Decides both the element list and the order of the normal's components below. The skinned test
  // sets the packed flag and takes ourSkinned4; the two rigid tests leave it off and get elements
  // built from their format list.
  const bool locPacked = (c.myFlags & KR_VSFLAG_PACKED) && c.myXYZW != KR_XYZ_TRANSFORM_NORMAL;
  if (locPacked)
    ASSERT_TRUE(KR_VertexDeclarations::BuildD3D10FromEntries(
      c.myXYZW == KR_XYZ_TRANSFORM_SKINNED4 ? KR_VertexDeclarations::ourSkinned4 : KR_VertexDeclarations::ourPacked2,
      locElements, &locElementCount));
  else
    ASSERT_TRUE(KR_VertexDeclarations::BuildD3D10FromFormats(1, c.myVertexFormatList, true, locElements, &locElementCount));
  // The rewrite works from the element list, so it comes after the list is built and before the
  // text is translated.
  KC_String locText = locBuffer.data();
  ASSERT_TRUE(KR_VertexDeclarations::RewriteHLSL(locText, locElements, locElementCount));
  std::string locGlsl, locError;
  ASSERT_TRUE(GPU_TranslateHlsl(static_cast<const char*>(locText), "main", "vs_4_0", &locGlsl, &locError)) << locError;

  // Assembly register r lands at 18 + r, so c1 starts at float 76. The loop begins at 1: the c0
  // values that locPrepare adds for the assembly are not passed on.
  std::vector<float> locConstants(size_t(18 + 96) * 4, 0.0f);
  for (int r = 1; r < 96; ++r)
    for (int j = 0; j < 4; ++j)
      locConstants[size_t(18 + r) * 4 + j] = aCase.myConstants[r][j];
  const size_t n = aCase.myInputs.size();
  std::vector<std::vector<float>> locStreams;
  std::vector<std::string> locSemantics;
  // Parallel to locNames: the same index gives the assembly register and its HLSL semantic. The
  // swap test below depends on index 3 being the normal and index 4 the colour, so a reordering
  // has to change it too.
  const char* const locRegisters[] = {"v0", "v1", "v2", "v3", "v10", "v5", "v6"};
  const char* const locNames[] = {"POSITION0", "BLENDWEIGHT0", "BLENDINDICES0", "NORMAL0", "COLOR0", "TEXCOORD0", "TEXCOORD1"};
  for (int i = 0; i < 7; ++i)
  {
    std::vector<float> locValues(n * 4, 0.0f);
    bool locUsed = false;
    for (size_t v = 0; v < n; ++v)
      for (const auto& locInput : aCase.myInputs[v])
        if (locInput.first == locRegisters[i])
        {
          locUsed = true;
          const float* x = locInput.second.v;
          // Exchanges x and z. The colour (0.5, 1, 0.25, 0.75) goes in as (0.25, 1, 0.5, 0.75),
          // and the packed normal (0.5, 0.9, 0.8, 0.5) as (0.8, 0.9, 0.5, 0.5). An unpacked normal
          // keeps its order.
          const bool locSwap = i == 4 || (i == 3 && locPacked);
          const float locOrdered[4] = {locSwap ? x[2] : x[0], x[1], locSwap ? x[0] : x[2], x[3]};
          for (int j = 0; j < 4; ++j)
            locValues[v * 4 + j] = locOrdered[j];
        }
    // A register that no vertex supplies gets no stream at all, rather than a stream of zeros.
    if (locUsed)
    {
      locStreams.push_back(locValues);
      locSemantics.push_back(locNames[i]);
    }
  }
  // Holds raw pointers into locStreams and locSemantics, so it is filled in a second loop, once
  // both have stopped growing. Taken earlier, a short string's pointer would dangle when the
  // vector reallocated.
  std::vector<GPU_FeedbackInput> locInputs;
  for (size_t i = 0; i < locStreams.size(); ++i)
    locInputs.push_back({locSemantics[i].c_str(), locStreams[i].data()});
  std::vector<std::string> locOutputNames;
  for (const auto& locExpected : aCase.myExpected[0])
  {
    const std::string& r = locExpected.first;
    // oPos is tested first; after that the second letter decides, so oD0 becomes COLOR0 and oT1
    // becomes TEXCOORD1.
    locOutputNames.push_back(r == "oPos" ? "gl_Position" : r[1] == 'D' ? "COLOR" + r.substr(2) : "TEXCOORD" + r.substr(2));
  }
  std::vector<const char*> locOutputs;
  // The reference matters: c_str() of a loop copy would dangle after its iteration.
  for (const std::string& locName : locOutputNames)
    locOutputs.push_back(locName.c_str());
  std::vector<float> locResult;
  std::vector<uint32_t> locComponents;
  if (!GPU_Gl33RunVertexShader(locGlsl.c_str(), locConstants.data(), uint32_t(locConstants.size() / 4), locInputs.data(),
                               uint32_t(locInputs.size()), uint32_t(n), locOutputs.data(), uint32_t(locOutputs.size()),
                               &locResult, &locComponents, &locError))
  {
    // A machine without a usable context skips, whereas a shader that fails to compile or link
    // must fail the test, with its GLSL printed.
    if (locError.find("EGL") != std::string::npos || locError.find("context") != std::string::npos)
      GTEST_SKIP() << "no OpenGL 3.3 through EGL: " << locError;
    FAIL() << aName << ": " << locError << "\n" << locGlsl;
  }
  // The captured floats are interleaved, vertex after vertex. With component counts 4, 2, 4, 4 the
  // stride would be 14 and vertex 1's second output would begin at float 18.
  size_t locStride = 0;
  for (uint32_t k : locComponents)
    locStride += k;
  for (size_t v = 0; v < n; ++v)
  {
    size_t locAt = v * locStride;
    for (size_t o = 0; o < aCase.myExpected[v].size(); ++o)
    {
      const std::vector<float>& locWant = aCase.myExpected[v][o].second;
      EXPECT_GE(locComponents[o], locWant.size()) << aName << " " << aCase.myExpected[v][o].first;
      // The bound on both sizes keeps the read inside this output even when the width check above
      // has failed, since EXPECT carries on.
      for (size_t j = 0; j < locWant.size() && j < locComponents[o]; ++j)
        EXPECT_NEAR(locResult[locAt + j], locWant[j], 1e-4)
          << aName << " vertex " << v << " " << aCase.myExpected[v][o].first << "[" << j << "]\n" << locGlsl;
      // Moves by the captured width, not the compared one; otherwise a four-wide output checked on
      // two components would shift those after it.
      locAt += locComponents[o];
    }
  }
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
  aCase->myConfig = aConfig;
  aCase->myLightConfig = aLightConfig;
  KR_D3DVS_ConstantTable locTable;
  int locFirst = 0, locEnd = 0;
  const KR_D3DVS_ShaderVariant* locVariant = nullptr;
  // The null pointers stand for the two special variants, which these draws do not select.
  ASSERT_TRUE(locTable.Build(aConfig, locVariants, locCount, nullptr, nullptr, anInputs, 96, &locFirst, &locEnd, &locVariant));
  // Build picks the variant from the draw inputs by itself. If it chose another than aLightConfig,
  // the constants would belong to a different register layout than the generated text.
  ASSERT_EQ(locVariant, &locVariants[aLightConfig]);
  // locEnd is exclusive, and c0 is left out because it is set by hand below.
  for (int r = 1; r < locEnd; ++r)
    for (int j = 0; j < 4; ++j)
      aCase->myConstants[r][j] = locTable.GetRegister(r)[j];
  const float locC0[4] = {0.5f, 2.0f, 1.0f, 0.0f};
  for (int j = 0; j < 4; ++j)
    aCase->myConstants[0][j] = locC0[j];
}

// A turn of 0.7 radians about y followed by a move to (1.5, -2, 12). There is no scale, so normals
// can go through the same matrix as positions, and z near 12 puts the points in front of the
// camera.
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
  // Clearing the identity's corner leaves w equal to z through p(2, 3). A point at z 12 gets clip
  // z 12 * 1.001 - 0.1 = 11.912 and w 12.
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
  // A non-zero status covers a missing interpreter as well as a missing module, so either one
  // skips the test instead of failing it.
  if (system("/usr/bin/python3 -c 'import numpy' 2>/dev/null") != 0)
    GTEST_SKIP() << "numpy is not installed";
  KR_D3DVSConfigData c;
  c.myVertexFormatList[0] = KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_UV1;
  c.myNumTextureStages = 2;
  c.myTextureStageGen[1] = 11;
  const KC_Matrix44 O = locObjectMatrix(), P = locProjection();
  KR_D3DVSDrawInputs locInputs;
  // The inputs keep pointers, so both matrices have to stay alive until locPrepare has built the
  // constants.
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
    // Stage 1 expects (x + w, y + w, w, 2w): divided by its last component, clip x from -w to w
    // runs from 0 to 1. With no lights and no vertex colour, the diffuse output is white.
    locCase.myExpected.push_back({{"oPos", {locClip.v[0], locClip.v[1], locClip.v[2], w}},
                                  {"oT0", {locV5.v[0], locV5.v[1]}},
                                  {"oT1", {locClip.v[0] + w, locClip.v[1] + w, w, 2 * w}},
                                  {"oD0", {1, 1, 1, 1}}});
  }
  locRunInterpreter(locCase, "RigidUnlitWithScreenStage");
  locRunD3D10(locCase, "RigidUnlitWithScreenStage");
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
  // For row vectors this bone maps (x, y, z) to (-y, x + 2, z), so the second test position (-2,
  // 0, 3) becomes (0, 0, 3).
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
  // The configuration index has to equal myLightShaderValue above, or locPrepare's variant check
  // fails.
  locPrepare(c, 1, locInputs, &locCase);
  const float locWeights[3][2] = {{1.0f, 0.0f}, {0.6f, 0.4f}, {0.25f, 0.75f}};
  const float locNormal[3] = {0.0f, 0.8f, 0.6f};
  const float locAmbience = 0x20 / 255.0f;
  for (int i = 0; i < 3; ++i)
  {
    const Vec4 locV0 = {{locPositions[i][0], locPositions[i][1], locPositions[i][2], 1.0f}};
    const Vec4 locV1 = {{locWeights[i][0], locWeights[i][1], 0.0f, 0.0f}};
    const Vec4 locV2 = {{0.0f, 3.0f, 0.0f, 0.0f}};   // bone bytes (0, 1) times three registers
    // The packed form stores n as (n + 1) / 2, so 0.8 becomes 0.9. The fourth component carries
    // the alpha, which comes back as the 0.5 in oD0.
    const Vec4 locV3 = {{(locNormal[0] + 1) / 2, (locNormal[1] + 1) / 2, (locNormal[2] + 1) / 2, 0.5f}};
    const Vec4 locV5 = {{256.0f, 512.0f, 0.0f, 1.0f}};   // packed: 1024 times (0.25, 0.5)
    locCase.myInputs.push_back({{"v0", locV0}, {"v1", locV1}, {"v2", locV2}, {"v3", locV3}, {"v5", locV5}});
    Vec4 locCam = {}, locN = {};
    // With w 0 the translations of the bone and the object do not reach the normal.
    const Vec4 locNormal4 = {{locNormal[0], locNormal[1], locNormal[2], 0.0f}};
    for (int k = 0; k < 2; ++k)
    {
      // The bone applies first, then the object matrix. Each bone's result is weighted and summed,
      // and w is set to 1 afterwards.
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
    // The blended normal is not renormalised. For the third vertex the second bone turns the
    // normal's y to 0, leaving 0.25 * 0.8 = 0.2, so red is 0.1255 + 0.2 * 0.8 = 0.2855.
    locCase.myExpected.push_back({{"oPos", {locClip.v[0], locClip.v[1], locClip.v[2], locClip.v[3]}},
                                  {"oT0", {0.25f, 0.5f}},
                                  {"oD0", {locAmbience + locDiffuse * 0.8f, locAmbience + locDiffuse * 0.6f,
                                           locAmbience + locDiffuse * 0.4f, 0.5f}},
                                  {"oD1", {0, 0, 0, 0}}});
  }
  locRunInterpreter(locCase, "SkinnedFourWeightsLitByADirectionalLight");
  locRunD3D10(locCase, "SkinnedFourWeightsLitByADirectionalLight");
}

TEST(D3DVSAsmRun, RigidLitByAPointLight)
{
  if (system("/usr/bin/python3 -c 'import numpy' 2>/dev/null") != 0)
    GTEST_SKIP() << "numpy is not installed";
  KR_D3DVSConfigData c;
  c.myVertexFormatList[0] = KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_NORMAL | KR_VERTEXFLAG_DIFFUSE | KR_VERTEXFLAG_UV1;
  c.myDiffuseRGB = 3;
  // Needed because the test's normal has length 2; the expectation divides by that length as well.
  c.myFlags = KR_VSFLAG_NORMALIZENORMALS;
  c.myNumTextureStages = 1;
  const KC_Matrix44 O = locObjectMatrix(), P = locProjection();
  KR_D3DVSDrawInputs locInputs;
  locInputs.myObjectMatrix = &O;
  locInputs.myProjection = &P;
  locInputs.myHasMaterial = locInputs.myHasLights = true;
  // With black ambient light, oD0 is the diffuse term times the vertex colour and nothing else.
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
    // Falls off with the square of distance over range and stops at 0 beyond the range. The first
    // vertex is about 2.51 from the light, giving 0.90; times a cosine of 0.38 that makes a
    // diffuse term near 0.34.
    const float locAtt = std::fmax(0.0f, 1.0f - (d / 8.0f) * (d / 8.0f));
    const float locDot = (n.v[0] * l[0] + n.v[1] * l[1] + n.v[2] * l[2]) / (locNLen * d) * locAtt;
    const float locDiffuse = locDot > 0.0f ? locDot : 0.0f;
    const Vec4 locClip = locTimes(p, P);
    // oT0 is not listed, so it is neither captured nor compared on the OpenGL side.
    locCase.myExpected.push_back({{"oPos", {locClip.v[0], locClip.v[1], locClip.v[2], locClip.v[3]}},
                                  {"oD0", {locDiffuse * locColor[0], locDiffuse * locColor[1], locDiffuse * locColor[2],
                                           locColor[3]}}});
  }
  locRunInterpreter(locCase, "RigidLitByAPointLight");
  locRunD3D10(locCase, "RigidLitByAPointLight");
}
