// The HLSL to GLSL translation: each form the outside compilers get wrong is
// checked in the rewritten HLSL and in GLSL that an independent validator
// (glslangValidator) accepts.
#include "gpu_shadertranslate.h"

#include <fstream>
#include <gtest/gtest.h>

#include "zav_testutil.h"

namespace
{
// Validates GLSL text with the outside validator; "" when it passes.
std::string locValidateGlsl(const std::string& aGlsl, GPU_ShaderStage aStage)
{
  ZavTempDir locDir;
  const std::string locPath = locDir.File(aStage == GPU_SHADER_STAGE_VERTEX ? "shader.vert" : "shader.frag");
  std::ofstream(locPath) << aGlsl;
  int locStatus = -1;
  const std::string locOutput = ZavRunCommand("glslangValidator " + locPath + " 2>&1", &locStatus);
  return locStatus == 0 ? "" : locOutput;
}

// The rewritten HLSL goes through glslangValidator's own HLSL front end
// without crashing.
std::string locValidateHlsl(const std::string& anHlsl, GPU_ShaderStage aStage)
{
  ZavTempDir locDir;
  const std::string locPath = locDir.File("shader.hlsl");
  std::ofstream(locPath) << anHlsl;
  int locStatus = -1;
  const std::string locOutput =
    ZavRunCommand(std::string("glslangValidator -D -V -e main -S ") + (aStage == GPU_SHADER_STAGE_VERTEX ? "vert" : "frag") +
                    " -o " + locDir.File("out.spv") + " " + locPath + " 2>&1",
                  &locStatus);
  return locStatus == 0 ? "" : locOutput;
}

struct TranslateCase
{
  const char* myName;
  const char* myProfile;
  const char* mySource;
  // Texts the GLSL must hold and must not hold.
  std::vector<std::string> myPresent;
  std::vector<std::string> myAbsent;
};

const char* const ourLitSource =
  "float4 lightDir : register(c0);\n"
  "struct VSOut { float4 myColor : COLOR0; };\n"
  "float4 main(VSOut aVSOut) : COLOR0\n"
  "{\n"
  "\treturn lit(dot(lightDir.xyz, aVSOut.myColor.xyz), aVSOut.myColor.w, 8.0);\n"
  "}\n";

const TranslateCase ourCases[] = {
  // lit()'s specular term is n.h raised to m, not n.h times m.
  {"Lit", "ps_4_0", ourLitSource, {"pow("}, {}},
  // A swizzle of four matrix elements inside dot() (glslang crashes on it).
  {"MatrixSwizzleInDot", "vs_4_0",
   "float4x4 M : register(c18);\n"
   "struct VSIn { float4 pos : POSITION; };\n"
   "struct VSOut { float4 pos : POSITION; float4 col : COLOR0; };\n"
   "VSOut main(VSIn v)\n"
   "{\n"
   "\tVSOut o;\n"
   "\to.pos = v.pos;\n"
   "\to.col = dot(M._m00_m10_m20_m30, v.pos).xxxx + dot(M._11_12, v.pos.xy);\n"
   "\treturn o;\n"
   "}\n",
   {"gl_Position", "zav_in_POSITION0", "zav_v_COLOR0", GPU_GLSL_INPUTS_TAG " POSITION0=0"},
   {}},
  // POSITION as vertex output and pixel input, COLOR0 as pixel output, FOG as
  // a varying that links by name.
  {"StageSemanticsPixel", "ps_4_0",
   "struct VSOut\n{\n\tfloat4 myPosition : POSITION;\n\tfloat myFog : FOG;\n\tfloat2 myUV : TEXCOORD0;\n};\n"
   "float4 main(VSOut aVSOut) : COLOR0\n{\n\treturn float4(aVSOut.myUV, aVSOut.myFog, aVSOut.myPosition.w);\n}\n",
   {"gl_FragCoord", "zav_v_FOG0", "zav_v_TEXCOORD0", "zav_target0"},
   {"zav_v_POSITION"}},
  {"StageSemanticsVertex", "vs_4_0",
   "struct VSIn { float4 pos : POSITION; float2 uv : TEXCOORD0; };\n"
   "struct VSOut { float4 oPosition : POSITION; float myFog : FOG; float2 uv : TEXCOORD; };\n"
   "VSOut main(VSIn v) { VSOut o; o.oPosition = v.pos; o.myFog = v.pos.z; o.uv = v.uv; return o; }\n",
   {"gl_Position", "zav_v_FOG0", "zav_v_TEXCOORD0", "zav_in_POSITION0", "zav_in_TEXCOORD0", " TEXCOORD0=1"},
   {"zav_v_POSITION"}},
  // A plain sampler beside a Texture2D, at different registers.
  {"PlainSampler", "ps_4_0",
   "Texture2D tex0 : register(t1); \nsampler sampler0 : register(s2); \n"
   "struct VSOutput \n{ \n\tfloat4 oPosition\t\t: POSITION;  \n\tfloat2\tmyUV0\t\t\t: TEXCOORD0; \n}; \n"
   "float4 main (VSOutput aVSOut) : COLOR0 \n{ \n\treturn  tex0.Sample(sampler0, aVSOut.myUV0.xy); \n} \n",
   {"uniform sampler2D zav_t1_s2;"},
   {}},
  // Overlapping explicit offsets: a matrix over c0 to c3 and a vector at c1,
  // a scalar inside c2 and the alpha reference at c16.
  {"OverlappingPackoffsets", "ps_4_0",
   "cbuffer cb0\n{\n"
   "float4 alphaRefRegister : packoffset(c16);\n"
   "float4x4 M : packoffset(c0);\n"
   "float4 col1 : packoffset(c1);\n"
   "float s : packoffset(c2.y);\n"
   "float4 arr[2] : packoffset(c4);\n"
   "};\n"
   "float4 main(float4 aPos : POSITION) : COLOR0\n"
   "{\n"
   "\tfloat4 r = col1 * s * M[0] + arr[1];\n"
   "\tclip(r.a - alphaRefRegister.a);\n"
   "\treturn r;\n"
   "}\n",
   {"uniform zav_ps_cb0", "vec4 zav_cb_cb0[17];"},
   {"offset ="}},
  // A struct result without member semantics and COLOR0 on the function
  // (the depth-output variant): two targets.
  {"StructResultTakesTheFunctionsSemantic", "ps_4_0",
   "struct PSOut\n{\n\tfloat4 myColor;\n\tfloat4 myDepth;\n};\n"
   "struct VSOut { float4 myPosition : POSITION; float4 myColor : COLOR0; };\n"
   "PSOut main(VSOut aVSOut) : COLOR0\n{\n\tPSOut finalRet2;\n\tfinalRet2.myColor = aVSOut.myColor;\n"
   "\tfinalRet2.myDepth = aVSOut.myPosition.w * 0.0001\n;\treturn finalRet2;\n}\n",
   {"zav_target0", "zav_target1", "layout(location = 1) out"},
   {}},
  // The copy pixel shader of the back end, as it is written.
  {"CopyPixelShader", "ps_4_0",
   "Texture2D tex0 : register(t0); \nsampler sampler0 : register(s0); \nstruct VSOutput \n{ \n\tfloat4 oPosition\t\t: POSITION;  \n"
   "\tfloat2\tmyUV0\t\t\t: TEXCOORD0; \n}; \nfloat4 main (VSOutput aVSOut) : COLOR0 \n{ \n\treturn  tex0.Sample(sampler0, aVSOut.myUV0.xy); \n} \n",
   {"zav_t0_s0", "zav_v_TEXCOORD0"},
   {}},
};

class GPU_TranslateTable : public testing::TestWithParam<TranslateCase>
{
};

TEST_P(GPU_TranslateTable, TranslatesToValidGlsl)
{
  const TranslateCase& locCase = GetParam();
  GPU_ShaderStage locStage;
  ASSERT_TRUE(GPU_StageFromProfile(locCase.myProfile, &locStage));
  std::string locRewritten;
  std::string locError;
  ASSERT_TRUE(GPU_RewriteHlsl(locCase.mySource, "main", locStage, &locRewritten, &locError)) << locError;
  EXPECT_EQ("", locValidateHlsl(locRewritten, locStage)) << locRewritten;
  std::string locGlsl;
  ASSERT_TRUE(GPU_TranslateHlsl(locCase.mySource, "main", locCase.myProfile, &locGlsl, &locError)) << locError;
  EXPECT_EQ(0u, locGlsl.find("#version 330")) << locGlsl;
  EXPECT_EQ("", locValidateGlsl(locGlsl, locStage)) << locGlsl;
  for (const std::string& locText : locCase.myPresent)
    EXPECT_NE(std::string::npos, locGlsl.find(locText)) << locText << " missing in\n" << locGlsl;
  for (const std::string& locText : locCase.myAbsent)
    EXPECT_EQ(std::string::npos, locGlsl.find(locText)) << locText << " present in\n" << locGlsl;
}

INSTANTIATE_TEST_SUITE_P(Forms, GPU_TranslateTable, testing::ValuesIn(ourCases),
                         [](const testing::TestParamInfo<TranslateCase>& anInfo) { return anInfo.param.myName; });

TEST(GPU_Rewrite, MatrixSwizzleBecomesVector)
{
  std::string locOut;
  std::string locError;
  ASSERT_TRUE(GPU_RewriteHlsl("float4 main(float4 p : POSITION) : COLOR0 { return dot(W._m00_m10_m20_m30, p); }",
                              "main", GPU_SHADER_STAGE_PIXEL, &locOut, &locError));
  EXPECT_NE(std::string::npos, locOut.find("dot(float4(W._m00, W._m10, W._m20, W._m30), p)")) << locOut;
}

TEST(GPU_Rewrite, OverlappingOffsetsReadTheSameRegisters)
{
  std::string locOut;
  std::string locError;
  ASSERT_TRUE(GPU_RewriteHlsl("cbuffer cb0 { float4x4 M : packoffset(c0); float4 v : packoffset(c1); float s : packoffset(c1.z); };\n"
                              "float4 main() : COLOR0 { return v * s; }",
                              "main", GPU_SHADER_STAGE_PIXEL, &locOut, &locError))
    << locError;
  EXPECT_NE(std::string::npos, locOut.find("float4 zav_cb_cb0[4];")) << locOut;
  EXPECT_NE(std::string::npos, locOut.find("return (zav_cb_cb0[1]) * (zav_cb_cb0[1].z);")) << locOut;
  EXPECT_NE(std::string::npos, locOut.find("SV_Target0")) << locOut;
}

TEST(GPU_Rewrite, ArraysOfMatricesReadTheirElementsRegisters)
{
  // Bone palettes: element i of a float4x3 array is the three registers from
  // its start + 3 i, one column each (row_major: one row each).
  std::string locOut;
  std::string locError;
  ASSERT_TRUE(GPU_RewriteHlsl("cbuffer cb0 { float4 a : packoffset(c0); float4x3 B[4] : packoffset(c2); "
                              "row_major float2x4 R[2] : packoffset(c14); };\n"
                              "float4 main(float4 p : TEXCOORD0) : COLOR0 { float i = p.w; "
                              "return float4(mul(p, B[i]), R[1][0].x); }",
                              "main", GPU_SHADER_STAGE_PIXEL, &locOut, &locError))
    << locError;
  EXPECT_NE(std::string::npos, locOut.find("float4 zav_cb_cb0[18];")) << locOut;
  EXPECT_NE(std::string::npos, locOut.find("float4x3(zav_cb_cb0[2 + (int)(i) * 3 + 0].x, zav_cb_cb0[2 + (int)(i) * 3 + 1].x"))
    << locOut;
  EXPECT_NE(std::string::npos, locOut.find("float2x4(zav_cb_cb0[14 + (int)(1) * 2 + 0].x")) << locOut;
  std::string locGlsl;
  EXPECT_TRUE(GPU_TranslateHlsl("cbuffer cb0 { float4x3 B[4] : packoffset(c2); };\n"
                                "float4 main(float4 p : TEXCOORD0) : COLOR0 { return mul(p, B[p.w]).xyzz; }",
                                "main", "ps_4_0", &locGlsl, &locError))
    << locError;
}

TEST(GPU_Rewrite, RejectsWhatItCannotPlace)
{
  struct
  {
    const char* mySource;
    const char* myError;
  } const locCases[] = {
    // No entry point of that name.
    {"float4 other() : COLOR0 { return 0; }", "entry point"},
    // An array of matrices used without an index.
    {"cbuffer cb0 { float4x3 M[2] : packoffset(c0); }; float4 main() : COLOR0 { return mul(float4(1, 1, 1, 1), M).xyzz; }",
     "used without an index"},
    // A vector that would cross a register.
    {"cbuffer cb0 { float3 v : packoffset(c0.z); }; float4 main() : COLOR0 { return v.xxxx; }", "register boundary"},
    // An entry-point parameter without a name stops glslang (found by
    // fuzzing surface files): refused before it gets there.
    {"float4 main(float4 ) : COLOR { return 1; }", "parameter 1 of entry point \"main\" has no name"},
    {"float4 main(float4 aColor : COLOR0, in float2 : TEXCOORD0) : COLOR { return aColor; }",
     "parameter 2 of entry point \"main\" has no name"},
  };
  for (const auto& locCase : locCases)
  {
    std::string locOut;
    std::string locError;
    EXPECT_FALSE(GPU_RewriteHlsl(locCase.mySource, "main", GPU_SHADER_STAGE_PIXEL, &locOut, &locError)) << locCase.mySource;
    EXPECT_NE(std::string::npos, locError.find(locCase.myError)) << locError;
  }
}

TEST(GPU_Translate, ReportsCompilerErrors)
{
  std::string locGlsl;
  std::string locError;
  EXPECT_FALSE(GPU_TranslateHlsl("float4 main() : COLOR0 { return undefinedThing; }", "main", "ps_4_0", &locGlsl, &locError));
  EXPECT_NE(std::string::npos, locError.find("undefinedThing")) << locError;
  EXPECT_FALSE(GPU_TranslateHlsl("float4 main() : COLOR0 { return 0; }", "main", "gs_4_0", &locGlsl, &locError));
  // A text that stops glslang itself (an unclosed array bracket in the
  // parameter list; found by fuzzing surface files) fails with an error, and
  // the program goes on.
  EXPECT_FALSE(GPU_TranslateHlsl("float4 main(float4 aColor[: COLOR0, float2 aUv : TEXCOORD0) : COLOR { return aColor; }",
                                 "main", "ps_2_0", &locGlsl, &locError));
  EXPECT_FALSE(locError.empty());
  EXPECT_TRUE(GPU_TranslateHlsl("float4 main() : COLOR0 { return 1; }", "main", "ps_2_0", &locGlsl, &locError))
    << locError;
  // Named parameters, templated and void ones still translate.
  EXPECT_TRUE(GPU_TranslateHlsl("Texture2D<float4> t : register(t0); SamplerState s : register(s0);\n"
                                "float4 main(float4 aPos : SV_Position, uniform float4 aTint : COLOR1) : SV_Target"
                                " { return t.Sample(s, aPos.xy) * aTint; }",
                                "main", "ps_4_0", &locGlsl, &locError))
    << locError;
  EXPECT_TRUE(GPU_TranslateHlsl("float4 main(void) : SV_Target { return 1; }", "main", "ps_4_0", &locGlsl, &locError))
    << locError;
}
} // namespace
