// The normal-map shader's programs run: an outside interpreter of the
// assembly opcodes executes each record's vs_1_1 text over the registers the
// constant builder fills, and its outputs match what the test computes from
// the raw matrices, light and tangent frame; the Direct3D 10 HLSL of the same
// record, translated, runs on an OpenGL 3.3 context with transform feedback
// and matches the same values.
#include "gpu_gl33_feedback.h"
#include "gpu_shadertranslate.h"
#include "kr_d3dvs_nmconstants.h"
#include "kr_d3dvs_nmgen.h"
#include "kr_d3dvs_nmvertices.h"
#include "kr_vertex.h"
#include "kr_vertexdeclarations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "zav_gltest.h"
#include "zav_testutil.h"

namespace
{
// Plain vector arithmetic for the expected values, so that they do not come from the shader code
// being checked.
struct V3
{
  float x, y, z;
};
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator*(V3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float locDot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 locCross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
// The vector must not be zero, as the division would then give values that are not numbers.
V3 locNormalize(V3 a) { return a * (1.0f / std::sqrt(locDot(a, a))); }
// Treats the point as a row vector with w = 1, which is why row 3, the translation, is added.
// There is no division by w.
V3 locPoint(V3 p, const KC_Matrix44& m)
{
  return {p.x * m(0, 0) + p.y * m(1, 0) + p.z * m(2, 0) + m(3, 0), p.x * m(0, 1) + p.y * m(1, 1) + p.z * m(2, 1) + m(3, 1),
          p.x * m(0, 2) + p.y * m(1, 2) + p.z * m(2, 2) + m(3, 2)};
}
// Leaves out the translation, for normals and tangents. It applies no inverse transpose, so it
// suits the rotations used here but not a matrix with uneven scale.
V3 locVector(V3 p, const KC_Matrix44& m)
{
  return {p.x * m(0, 0) + p.y * m(1, 0) + p.z * m(2, 0), p.x * m(0, 1) + p.y * m(1, 1) + p.z * m(2, 1),
          p.x * m(0, 2) + p.y * m(1, 2) + p.z * m(2, 2)};
}
// Returns all four components before the perspective division, which is the form oPos has.
std::vector<float> locClip(V3 p, const KC_Matrix44& P)
{
  std::vector<float> c(4);
  for (int j = 0; j < 4; ++j)
    c[size_t(j)] = p.x * P(0, j) + p.y * P(1, j) + p.z * P(2, j) + P(3, j);
  return c;
}

// Nine significant digits are enough for a float to be read back as the same value.
std::string locList(const float* someValues, size_t aCount)
{
  std::string locText = "[";
  char locNumber[32];
  for (size_t i = 0; i < aCount; ++i)
  {
    snprintf(locNumber, sizeof(locNumber), "%s%.9g", i ? ", " : "", double(someValues[i]));
    locText += locNumber;
  }
  return locText + "]";
}

// Escapes line breaks and nothing else, so the text must hold no quotes or backslashes.
std::string locJsonString(const std::string& aText)
{
  std::string locOut = "\"";
  for (char c : aText)
    locOut += c == '\n' ? std::string("\\n") : c == '\r' ? std::string("\\r") : std::string(1, c);
  return locOut + "\"";
}

// The map keeps its names sorted, and locRunD3D10 relies on that: the order of the expected
// outputs is also the order in which results are captured and read back.
typedef std::map<std::string, std::vector<float>> Registers;

// One prepared program with its data. The three lists run in parallel: entry k in each belongs to
// vertex k, and all vertices must use the same names.
struct RunCase
{
  KR_D3DVSNMConfigData myConfig;
  int myVariant = 0;
  std::string myAsm;
  float myConstants[256][4] = {};
  std::vector<Registers> myAsmInputs;     // v0, v1 ... as Direct3D 9 declarations deliver them
  std::vector<Registers> myD3D10Inputs;   // POSITION0, ... as the Direct3D 10 layout delivers them
  std::vector<Registers> myExpected;      // oPos, oD0, oT0 ...
};

// Writes the case as JSON and hands it to the Python script, which receives the expected values
// too and does the comparing. An exit status other than 0 fails the test and prints the script's
// output.
void locRunInterpreter(const RunCase& aCase, const char* aName)
{
  std::string locText = "{\"asm\": " + locJsonString(aCase.myAsm) + ", \"constants\": [";
  for (int i = 0; i < 256; ++i)
    locText += (i ? ", " : "") + locList(aCase.myConstants[i], 4);
  // Makes a JSON array with one object per vertex, keyed by register name.
  auto locDicts = [](const std::vector<Registers>& someDicts) {
    std::string t = "[";
    for (size_t v = 0; v < someDicts.size(); ++v)
    {
      t += v ? ", {" : "{";
      bool locFirst = true;
      for (const auto& r : someDicts[v])
      {
        t += (locFirst ? "\"" : ", \"") + r.first + "\": " + locList(r.second.data(), r.second.size());
        locFirst = false;
      }
      t += "}";
    }
    return t + "]";
  };
  locText += "], \"vertices\": " + locDicts(aCase.myAsmInputs) + ", \"expected\": " + locDicts(aCase.myExpected) + "}";
  ZavTempDir locDir;
  const std::string locPath = locDir.File("case.json");
  // The stream is a temporary, so it is closed and its data written out at the end of this
  // statement, before the script opens the file.
  std::ofstream(locPath) << locText;
  // ZAV_TEST_SOURCE_DIR must be set in the environment, since the script's path is built from it.
  const std::string locScript =
    std::string(getenv("ZAV_TEST_SOURCE_DIR")) + "/framework/krender/vertexshader/vsasm_interp.py";
  // Starts away from 0 so that a status which is not written does not read as success.
  int locStatus = -1;
  const std::string locOutput = ZavRunCommand("/usr/bin/python3 " + locScript + " " + locPath + " 2>&1", &locStatus);
  EXPECT_EQ(locStatus, 0) << aName << "\n" << locOutput << "\n" << aCase.myAsm;
}

// Generates the same variant again as Direct3D 10 HLSL, translates it, runs it over the case's
// vertices and compares the captured outputs with the values the assembly was held to.
void locRunD3D10(const RunCase& aCase, const char* aName)
{
  KR_D3DVSNMConfigData c = aCase.myConfig;
  KR_D3DVS_NM_Variants v;
  KR_D3DVS_Normalmap_Layout::LayOutVariants(c, &v);
  KR_D3DVSDeviceFacts locFacts;
  locFacts.myVSVersion = 0x200;
  // Matches the limit of 96 that locPrepare gives the constant table and the number of registers
  // copied below.
  locFacts.myMaxVSConstants = 96;
  locFacts.myUseHLSL = true;
  locFacts.myRendererType = 2;
  locFacts.myD3DMajorVersion = 10;
  KR_D3DVS_NMGen locGen(c, v, locFacts);
  std::vector<char> locBuffer(KR_D3DVS_NMGen::TEXT_BUFFER_SIZE);
  ASSERT_TRUE(locGen.GenerateHLSL(aCase.myVariant, locBuffer.data()));
  KR_D3D10InputElement locElements[KR_VertexDeclarations::MAX_ELEMENTS];
  int locCount = 0;
  ASSERT_TRUE(KR_D3DVS_NMVertices::BuildD3D10Layout(c, true, locElements, &locCount));
  KC_String locText = locBuffer.data();
  ASSERT_TRUE(KR_VertexDeclarations::RewriteHLSL(locText, locElements, locCount));
  std::string locGlsl, locError;
  ASSERT_TRUE(GPU_TranslateHlsl(static_cast<const char*>(locText), "main", "vs_4_0", &locGlsl, &locError)) << locError;

  // The Direct3D 10 text has its registers 18 higher, so register r is stored at 18 + r: c0 begins
  // at float 72. The 18 registers in front stay zero.
  std::vector<float> locConstants(size_t(18 + 96) * 4, 0.0f);
  for (int r = 0; r < 96; ++r)
    for (int j = 0; j < 4; ++j)
      locConstants[size_t(18 + r) * 4 + size_t(j)] = aCase.myConstants[r][j];
  const size_t n = aCase.myD3D10Inputs.size();
  std::vector<std::string> locSemantics;
  std::vector<std::vector<float>> locStreams;
  // The first vertex decides which semantics exist; at() throws if a later vertex lacks one of
  // them.
  for (const auto& r : aCase.myD3D10Inputs[0])
  {
    locSemantics.push_back(r.first);
    // Each stream has four floats per vertex, and components an input does not give stay zero.
    std::vector<float> locValues(n * 4, 0.0f);
    for (size_t k = 0; k < n; ++k)
      for (size_t j = 0; j < 4 && j < aCase.myD3D10Inputs[k].at(r.first).size(); ++j)
        locValues[k * 4 + j] = aCase.myD3D10Inputs[k].at(r.first)[j];
    locStreams.push_back(locValues);
  }
  // These entries point into locSemantics and locStreams, so they are made after both lists are
  // complete; growing a list later could move what they point at.
  std::vector<GPU_FeedbackInput> locInputs;
  for (size_t i = 0; i < locStreams.size(); ++i)
    locInputs.push_back({locSemantics[i].c_str(), locStreams[i].data()});
  std::vector<std::string> locOutputNames;
  // Turns assembly output names into those of the translated shader: oPos becomes gl_Position, oD1
  // becomes COLOR1 and oT3 becomes TEXCOORD3.
  for (const auto& e : aCase.myExpected[0])
    locOutputNames.push_back(e.first == "oPos" ? "gl_Position" : e.first[1] == 'D' ? "COLOR" + e.first.substr(2)
                                                                                   : "TEXCOORD" + e.first.substr(2));
  std::vector<const char*> locOutputs;
  for (const std::string& s : locOutputNames)
    locOutputs.push_back(s.c_str());
  std::vector<float> locResult;
  std::vector<uint32_t> locComponents;
  if (!GPU_Gl33RunVertexShader(locGlsl.c_str(), locConstants.data(), uint32_t(locConstants.size() / 4), locInputs.data(),
                               uint32_t(locInputs.size()), uint32_t(n), locOutputs.data(), uint32_t(locOutputs.size()),
                               &locResult, &locComponents, &locError))
  {
    // An error that speaks of EGL or the context means the machine cannot run this half and is a
    // skip; any other error is a real failure. The skip leaves this helper only, after the
    // interpreter has judged the assembly.
    if (locError.find("EGL") != std::string::npos || locError.find("context") != std::string::npos)
      GTEST_SKIP() << "no OpenGL 3.3 through EGL: " << locError;
    FAIL() << aName << ": " << locError << "\n" << locGlsl;
  }
  // Outputs lie one after another for each vertex, so the stride is the sum of their component
  // counts.
  size_t locStride = 0;
  for (uint32_t k : locComponents)
    locStride += k;
  for (size_t k = 0; k < n; ++k)
  {
    size_t locAt = k * locStride;
    size_t o = 0;
    for (const auto& e : aCase.myExpected[k])
    {
      // Compares as many components as both sides have; oT0, for instance, expects two values
      // whatever width the shader gives it.
      for (size_t j = 0; j < e.second.size() && j < locComponents[o]; ++j)
        EXPECT_NEAR(locResult[locAt + j], e.second[j], 1e-4)
          << aName << " vertex " << k << " " << e.first << "[" << j << "]\n" << static_cast<const char*>(locText);
      // Moves on by the captured width, not by the number compared, or the next output would be
      // read from the wrong place.
      locAt += locComponents[o++];
    }
  }
}

// Fills in the assembly, configuration and constants of a case and leaves the vertices to the
// test. Generator and constant table work from the same configuration and layout, so the registers
// the text reads are those the table writes.
void locPrepare(const KR_D3DVSNMConfigData& aConfig, int aVariant, const KR_D3DVSNMDrawInputs& anInputs, RunCase* aCase)
{
  KR_D3DVSNMConfigData c = aConfig;
  KR_D3DVS_NM_Variants v;
  KR_D3DVS_Normalmap_Layout::LayOutVariants(c, &v);
  KR_D3DVSDeviceFacts locFacts;
  KR_D3DVS_NMGen locGen(c, v, locFacts);
  std::vector<char> locBuffer(KR_D3DVS_NMGen::TEXT_BUFFER_SIZE);
  ASSERT_TRUE(locGen.GenerateAsm(aVariant, locBuffer.data()));
  aCase->myAsm = locBuffer.data();
  aCase->myConfig = aConfig;
  aCase->myVariant = aVariant;
  KR_D3DVS_NMConstantTable locTable;
  int locFirst = 0, locEnd = 0;
  const KR_D3DVS_NM_ShaderVariant* locVariant = nullptr;
  ASSERT_TRUE(locTable.Build(c, v, anInputs, 96, &locFirst, &locEnd, &locVariant));
  // The table picks its variant from the lights. It must be the one the text was generated for, or
  // the constants would belong to another program.
  ASSERT_EQ(locVariant, v.Get(aVariant));
  // Starts at 1 because register 0 does not come from the table; the test sets it below.
  for (int r = 1; r < locEnd; ++r)
    for (int j = 0; j < 4; ++j)
      aCase->myConstants[r][j] = locTable.GetRegister(r)[j];
  const float locC0[4] = {0.0f, 2.0f, 1.0f, 0.5f};
  for (int j = 0; j < 4; ++j)
    aCase->myConstants[0][j] = locC0[j];
}

// A turn of 0.7 radians about y and a translation in row 3. Having no scale, it keeps normals and
// tangents at unit length, and z = 12 puts the vertices in front of the eye.
KC_Matrix44 locObjectMatrix()
{
  KC_Matrix44 m = KC_Matrix44::Identity();
  const float a = 0.7f;
  m(0, 0) = std::cos(a), m(0, 2) = -std::sin(a);
  m(2, 0) = std::sin(a), m(2, 2) = std::cos(a);
  m(3, 0) = 1.5f, m(3, 1) = -2.0f, m(3, 2) = 12.0f;
  return m;
}

// With (2, 3) at 1 and (3, 3) at 0, w becomes the depth. A point at z = 12 gets w = 12 and a clip
// z of 1.001 * 12 - 0.1 = 11.912.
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

const V3 ourPositions[3] = {{0.5f, 1.0f, -0.25f}, {-2.0f, 0.0f, 3.0f}, {1.0f, -1.5f, 0.75f}};
// Normals and tangents are unit vectors at right angles to each other for each vertex, so the
// cross product needs no normalizing.
const V3 ourNormals[3] = {{0.0f, 0.6f, 0.8f}, {0.6f, 0.0f, -0.8f}, {0.0f, 1.0f, 0.0f}};
const V3 ourTangents[3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
// The sign flips the third axis of the frame; vertex 1 covers the mirrored case.
const float ourSigns[3] = {1.0f, -1.0f, 1.0f};

// Maps -1..1 to 0..1, so -1 gives 0, 0 gives 0.5 and 1 gives 1. Nothing is rounded to a byte step,
// which keeps the inputs exact.
float locByte(float aValue) { return aValue * 0.5f + 0.5f; }

// The tangent frame of vertex i in the inputs of both devices.
void locFrameInputs(int i, Registers* anAsm, Registers* aD3D10)
{
  // Direct3D 9 delivers a colour element with its first and third bytes exchanged, so the assembly
  // sees z, y, x where Direct3D 10 sees x, y, z. The normal (0, 0.6, 0.8) arrives as (0.9, 0.8,
  // 0.5) in v3 and as (0.5, 0.8, 0.9) in NORMAL0.
  const V3 n = ourNormals[i], t = ourTangents[i];
  (*anAsm)["v3"] = {locByte(n.z), locByte(n.y), locByte(n.x), 1.0f};
  (*anAsm)["v11"] = {locByte(t.z), locByte(t.y), locByte(t.x), locByte(ourSigns[i])};
  (*aD3D10)["NORMAL0"] = {locByte(n.x), locByte(n.y), locByte(n.z), 1.0f};
  (*aD3D10)["COLOR1"] = {locByte(t.x), locByte(t.y), locByte(t.z), locByte(ourSigns[i])};
}
}

// One unskinned setup with a light that fades with distance. The expected values go through the
// object matrix, the tangent frame, the attenuation and the projection in that order.
TEST(NormalMapAsmRun, RigidUnderAPointLight)
{
  // Without numpy the whole test is skipped, the OpenGL half included.
  if (system("/usr/bin/python3 -c 'import numpy' 2>/dev/null") != 0)
    GTEST_SKIP() << "numpy is not installed";
  KR_D3DVSNMConfigData c;
  c.myVertexFormatList[0] = KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_NORMAL | KR_VERTEXFLAG_TANGENT | KR_VERTEXFLAG_UV1;
  const KC_Matrix44 O = locObjectMatrix(), P = locProjection();
  KR_D3DVSNMDrawInputs in;
  in.myObjectMatrix = &O;
  in.myProjection = &P;
  in.myNumLights = 1;
  in.myLightShaderValue = 0;
  in.myLights[0].myType = KR_NM_LIGHT_POINT;
  // The position and the range of 9 appear again as L and 1 / 9 in the expected values, so they
  // have to be changed together.
  in.myLights[0].myPosition[0] = 2.0f, in.myLights[0].myPosition[1] = 1.0f, in.myLights[0].myPosition[2] = 10.0f;
  in.myLights[0].myRange = 9.0f;
  in.myLightColors[0][0] = 0.8f, in.myLightColors[0][1] = 0.6f, in.myLightColors[0][2] = 0.4f;
  RunCase locCase;
  // 2 is the variant the table must choose for this light; locPrepare stops if it chooses another.
  locPrepare(c, 2, in, &locCase);
  const V3 L = {2.0f, 1.0f, 10.0f};
  for (int i = 0; i < 3; ++i)
  {
    const V3 x = ourPositions[i];
    Registers a, d;
    a["v0"] = d["POSITION0"] = {x.x, x.y, x.z, 1.0f};
    // Texture coordinates are stored at 1024 per unit: 256 gives 0.25 and -512 gives -0.5.
    a["v5"] = d["TEXCOORD0"] = {256.0f, -512.0f, 0.0f, 1.0f};
    locFrameInputs(i, &a, &d);
    locCase.myAsmInputs.push_back(a);
    locCase.myD3D10Inputs.push_back(d);
    const V3 p = locPoint(x, O), N = locVector(ourNormals[i], O), T = locVector(ourTangents[i], O);
    const V3 B = locCross(N, T) * ourSigns[i];
    const V3 l = L - p;
    // Dot products with the three axes bring the light vector into tangent space.
    const V3 ts = {locDot(l, T), locDot(l, B), locDot(l, N)};
    const V3 ls = locNormalize(ts);
    const V3 s = ts * (1.0f / 9.0f);
    // Falls with the square of distance over range and is held at 0 beyond it. Vertex 0 is about
    // 2.51 from the light, which leaves about 0.92.
    const float att = std::max(1.0f - locDot(s, s), 0.0f);
    // The attenuation scales the colour in oD0 and is also stored, mapped by locByte, in the
    // fourth component of oD1.
    locCase.myExpected.push_back({{"oPos", locClip(p, P)},
                                  {"oD0", {0.8f * att, 0.6f * att, 0.4f * att, 1.0f}},
                                  {"oD1", {locByte(ls.x), locByte(ls.y), locByte(ls.z), locByte(att)}},
                                  {"oT0", {0.25f, -0.5f}},
                                  {"oT1", {0.25f, -0.5f}}});
  }
  locRunInterpreter(locCase, "RigidUnderAPointLight");
  locRunD3D10(locCase, "RigidUnderAPointLight");
}

// Adds packed positions, two blended bones and a half vector for specular to what the first test
// covers.
TEST(NormalMapAsmRun, PackedTwoBonesUnderADirectionalLightWithSpecular)
{
  if (system("/usr/bin/python3 -c 'import numpy' 2>/dev/null") != 0)
    GTEST_SKIP() << "numpy is not installed";
  KR_D3DVSNMConfigData c;
  c.myVertexFormatList[0] = KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_WEIGHT1 | KR_VERTEXFLAG_BONEINDICES |
                            KR_VERTEXFLAG_NORMAL | KR_VERTEXFLAG_TANGENT | KR_VERTEXFLAG_UV1;
  c.myXYZW = KR_XYZ_TRANSFORM_PACKED2;
  c.mySpecularRGB = 1;
  const KC_Matrix44 O = locObjectMatrix(), P = locProjection();
  KC_Matrix44 locBones[2] = {KC_Matrix44::Identity(), KC_Matrix44::Identity()};
  // Bone 1 turns a quarter about z and moves up by 2, while bone 0 stays identity, so exchanged
  // bones or weights would change the result.
  locBones[1](3, 1) = 2.0f;
  locBones[1](0, 0) = 0.0f, locBones[1](0, 1) = 1.0f;
  locBones[1](1, 0) = -1.0f, locBones[1](1, 1) = 0.0f;
  KR_D3DVSNMDrawInputs in;
  in.myObjectMatrix = &O;
  in.myProjection = &P;
  in.myBoneMatrices = locBones;
  in.myNumBones = 2;
  in.myNumLights = 1;
  in.myLightShaderValue = 0;
  in.myLights[0].myType = KR_NM_LIGHT_DIRECTIONAL;
  in.myLights[0].myDirection[0] = 0.0f, in.myLights[0].myDirection[1] = -0.6f, in.myLights[0].myDirection[2] = 0.8f;
  in.myLightColors[0][0] = 1.0f, in.myLightColors[0][1] = 0.5f, in.myLightColors[0][2] = 0.25f;
  RunCase locCase;
  locPrepare(c, 1, in, &locCase);
  // These weights are exact in 1024ths: 1024 and 0, 640 and 384, 256 and 768. Vertex 0 covers a
  // second bone without influence.
  const float locWeights[3] = {1.0f, 0.625f, 0.25f};
  const int locBoneOrder[3][2] = {{1, 0}, {0, 1}, {1, 0}};
  // The negated light direction, pointing from the surface to the light. It has unit length, so
  // its tangent space form is used without normalizing.
  const V3 l = {0.0f, 0.6f, -0.8f};
  for (int i = 0; i < 3; ++i)
  {
    const V3 x = ourPositions[i];
    const float w0 = locWeights[i], w1 = 1.0f - w0;
    const int b0 = locBoneOrder[i][0], b1 = locBoneOrder[i][1];
    Registers a, d;
    // Packed: positions times 200 with w = 200, weights times 1024.
    a["v0"] = d["POSITION0"] = {std::round(x.x * 200.0f), std::round(x.y * 200.0f), std::round(x.z * 200.0f), 200.0f};
    a["v1"] = d["BLENDWEIGHT0"] = {w0 * 1024.0f, w1 * 1024.0f, 0.0f, 0.0f};
    // The assembly gets the bone index times 3 and Direct3D 10 the bare index, so bone 1 arrives
    // as 3 in one and as 1 in the other.
    a["v2"] = {float(3 * b0), float(3 * b1), 0.0f, 0.0f};
    d["BLENDINDICES0"] = {float(b0), float(b1), 0.0f, 0.0f};
    a["v5"] = d["TEXCOORD0"] = {512.0f, 128.0f, 0.0f, 1.0f};
    locFrameInputs(i, &a, &d);
    locCase.myAsmInputs.push_back(a);
    locCase.myD3D10Inputs.push_back(d);
    // Expected values start from the rounded position, as that is what the shader can recover
    // after dividing by 200.
    const V3 q = {std::round(x.x * 200.0f) / 200.0f, std::round(x.y * 200.0f) / 200.0f, std::round(x.z * 200.0f) / 200.0f};
    // The bone is applied first and the object matrix after it.
    const KC_Matrix44 M0 = locBones[b0] * O, M1 = locBones[b1] * O;
    const V3 p = locPoint(q, M0) * w0 + locPoint(q, M1) * w1;
    // One normal weight: the frame follows the first bone.
    const V3 N = locVector(ourNormals[i], M0), T = locVector(ourTangents[i], M0);
    const V3 B = locCross(N, T) * ourSigns[i];
    const V3 ts = {locDot(l, T), locDot(l, B), locDot(l, N)};
    // The eye is at the origin of this space, so -p points from the vertex to the eye.
    const V3 mp = p * -1.0f;
    const V3 e = locNormalize({locDot(mp, T), locDot(mp, B), locDot(mp, N)});
    // The half vector stays unnormalized, and oT3 is expected in that form.
    const V3 h = e + ts;
    // A directional light does not fade, so oD0 is the plain colour and the fourth component of
    // oD1 is 1. With specular on, the second copy of the coordinates is in oT2, where the first
    // test has it in oT1.
    locCase.myExpected.push_back({{"oPos", locClip(p, P)},
                                  {"oD0", {1.0f, 0.5f, 0.25f, 1.0f}},
                                  {"oD1", {locByte(ts.x), locByte(ts.y), locByte(ts.z), 1.0f}},
                                  {"oT0", {0.5f, 0.125f}},
                                  {"oT2", {0.5f, 0.125f}},
                                  {"oT3", {h.x, h.y, h.z, 0.0f}}});
  }
  locRunInterpreter(locCase, "PackedTwoBonesUnderADirectionalLightWithSpecular");
  locRunD3D10(locCase, "PackedTwoBonesUnderADirectionalLightWithSpecular");
}
