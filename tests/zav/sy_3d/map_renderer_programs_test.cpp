// The terrain's vertex programs: their element tables as the tile buffers are
// laid out, the table each program takes per landscape mode, and every
// program through the Direct3D 10 preparation, the GPU layer's rewrite and
// glslangValidator (HLSL front end and the translated GLSL).
#include "map_renderer_programs.h"

#include "gpu_shadertranslate.h"
#include "kc_string.h"
#include "kr_customshadersource.h"
#include "kr_vertexdeclarations.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace
{
  using namespace MapRendererPrograms;

  struct LayoutCase
  {
    Layout myLayout;
    int myBytes;        // entries including the end entry, times 16
    int myStream0Size;  // bytes of one stream-0 vertex
    bool myStream1;     // the light word comes from a second stream
  };

  const LayoutCase locLayoutCases[] = {
    {LAYOUT_LOWEND, 112, 40, true},          // game low-end: tile buffer + light stream
    {LAYOUT_LOWEND_EDITOR, 112, 44, false},  // editor low-end: light word inside the vertex
    {LAYOUT_HIGHEND, 96, 28, true},          // game high-end
    {LAYOUT_HIGHEND_EDITOR, 96, 32, false},  // editor high-end
    {LAYOUT_DEPTH, 48, 20, false},           // low-detail mesh into the depth texture
  };

  int locStream1Bytes(const KR_VertexElementEntry* someEntries)
  {
    int locBytes = 0;
    for (const KR_VertexElementEntry* e = someEntries; e->myStream != 255; ++e)
      if (e->myStream == 1)
        locBytes += 4;
    return locBytes;
  }
}

TEST(MapRendererPrograms, ElementTablesMatchTheTileVertices)
{
  for (const LayoutCase& c : locLayoutCases)
  {
    SCOPED_TRACE(c.myLayout);
    EXPECT_EQ(c.myBytes, GetLayoutBytes(c.myLayout));
    EXPECT_EQ(c.myStream0Size, KR_VertexDeclarations::GetEntryVertexSize(GetLayout(c.myLayout)));
    EXPECT_EQ(c.myStream1 ? 4 : 0, locStream1Bytes(GetLayout(c.myLayout)));
    KR_D3D10InputElement locElements[KR_VertexDeclarations::MAX_ELEMENTS];
    int locCount = 0;
    ASSERT_TRUE(KR_VertexDeclarations::BuildD3D10FromEntries(GetLayout(c.myLayout), locElements, &locCount));
    EXPECT_EQ(c.myBytes / 16 - 1, locCount);
  }
  // Packed vectors and colours stay B8G8R8A8 (format 87): the programs read
  // their components reversed.
  const KR_VertexElementEntry* locLowend = GetLayout(LAYOUT_LOWEND);
  EXPECT_EQ(87u, locLowend[1].myFormat);
  EXPECT_EQ(4u, locLowend[1].myUsage);
  EXPECT_EQ(1u, locLowend[5].myStream);
  EXPECT_EQ(6u, locLowend[5].myUsage);
  EXPECT_EQ(0u, locLowend[5].myUsageIndex);
}

TEST(MapRendererPrograms, EachProgramTakesTheTableOfItsMode)
{
  struct Case
  {
    Program myProgram;
    int myMode;
    Layout myExpected;
  };
  const Case locCases[] = {
    {PROGRAM_MEGAMAP, 0, LAYOUT_LOWEND_EDITOR},     // megamap reads the buffers of the mode's tile program
    {PROGRAM_MEGAMAP, 1, LAYOUT_LOWEND},            // 112 bytes
    {PROGRAM_MEGAMAP, 2, LAYOUT_HIGHEND},           // 96 bytes
    {PROGRAM_MEGAMAP, 3, LAYOUT_HIGHEND_EDITOR},
    {PROGRAM_DEPLOY_ZONE, 2, LAYOUT_LOWEND},        // low-end table in every mode
    {PROGRAM_DEPLOY_ZONE, 3, LAYOUT_LOWEND},
    {PROGRAM_TEXTURED_EXPLOSIONS, 2, LAYOUT_HIGHEND},
    {PROGRAM_BAMLOD_DEPTH, 1, LAYOUT_DEPTH},
    {PROGRAM_LOWEND_EDITORS, 0, LAYOUT_LOWEND_EDITOR},
    {PROGRAM_HIGHEND_EDITORS, 3, LAYOUT_HIGHEND_EDITOR},
  };
  for (const Case& c : locCases)
    EXPECT_EQ(c.myExpected, GetProgramLayout(c.myProgram, c.myMode)) << GetName(c.myProgram) << " mode " << c.myMode;
  EXPECT_EQ(112, GetLayoutBytes(GetProgramLayout(PROGRAM_MEGAMAP, 1)));
  EXPECT_EQ(96, GetLayoutBytes(GetProgramLayout(PROGRAM_MEGAMAP, 2)));
}

TEST(MapRendererPrograms, SourcesCarryTheServiceHeader)
{
  for (int p = 0; p < NUM_PROGRAMS; ++p)
  {
    const std::string locSource = GetSource(Program(p));
    const std::string locHeader = locSource.substr(0, locSource.find('\n'));
    EXPECT_EQ(p == PROGRAM_TEXTURED_EXPLOSIONS ? "HLSL (vs_2_0, main)" : "HLSL (vs_1_1, main)", locHeader)
      << GetName(Program(p));
    KC_String locProfile, locEntry, locProgram;
    ASSERT_TRUE(KR_CustomShaderSource::ParseHLSLHeader(locSource.c_str(), &locProfile, &locEntry, &locProgram));
    EXPECT_STREQ("main", locEntry.GetString());
    // The shared register block, by the names the frame render fills.
    if (p != PROGRAM_BAMLOD_DEPTH)
    {
      EXPECT_NE(std::string::npos, locSource.find("float4x4 myProjection : register(c4);"));
      EXPECT_NE(std::string::npos, locSource.find("float4 myExplosionUVs[20] : register(c23);"));
    }
    else
      EXPECT_NE(std::string::npos, locSource.find("float4x4 myWorldToCamera : register(c7);"));
  }
  EXPECT_STREQ("MapRendererHLSL", GetName(PROGRAM_LOWEND));
  EXPECT_STREQ("MapDeployZoneHLSL", GetName(PROGRAM_DEPLOY_ZONE));
}

namespace
{
  std::string locValidate(const std::string& aText, const char* aFileName, const char* anArguments)
  {
    ZavTempDir locDir;
    const std::string locPath = locDir.File(aFileName);
    std::ofstream(locPath) << aText;
    int locStatus = -1;
    const std::string locOutput = ZavRunCommand(std::string("glslangValidator ") + anArguments + " '" + locPath + "' 2>&1", &locStatus);
    return locStatus == 0 ? "" : locOutput;
  }
}

TEST(MapRendererPrograms, EveryProgramPassesTheShaderCompilers)
{
  int locStatus = -1;
  ZavRunCommand("glslangValidator --version", &locStatus);
  if (locStatus != 0)
    GTEST_SKIP() << "glslangValidator is not installed";
  for (int p = 0; p < NUM_PROGRAMS; ++p)
  {
    for (int locMode = 0; locMode < 4; ++locMode)
    {
      const Program locProgram = Program(p);
      // Only the megamap program changes with the mode.
      if (locMode > 0 && locProgram != PROGRAM_MEGAMAP)
        break;
      SCOPED_TRACE(std::string(GetName(locProgram)) + " mode " + std::to_string(locMode));
      KC_String locText, locEntry, locProfile;
      ASSERT_TRUE(KR_CustomShaderSource::PrepareD3D10(GetName(locProgram), GetSource(locProgram),
                                                      GetLayout(GetProgramLayout(locProgram, locMode)), &locText,
                                                      &locEntry, &locProfile));
      EXPECT_STREQ("vs_4_0", locProfile.GetString());
      std::string locRewritten, locError;
      ASSERT_TRUE(GPU_RewriteHlsl(locText.GetString(), "main", GPU_SHADER_STAGE_VERTEX, &locRewritten, &locError))
        << locError << "\n" << locText.GetString();
      EXPECT_EQ("", locValidate(locRewritten, "program.hlsl", "-D -V -e main -S vert -o /dev/null")) << locRewritten;
      std::string locGlsl;
      ASSERT_TRUE(GPU_TranslateHlsl(locText.GetString(), "main", "vs_4_0", &locGlsl, &locError))
        << locError << "\n" << locText.GetString();
      EXPECT_EQ("", locValidate(locGlsl, "program.vert", "")) << locGlsl;
    }
  }
}
