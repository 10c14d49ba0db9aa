// The Direct3D 10 texts of the standard shader on Mesa: each record's vs_4_0
// HLSL, rewritten and translated, compiles on the gl33 device and links with
// a pixel shader reading its colour in a draw.
#include "gpu_device.h"
#include "gpu_shadertranslate.h"
#include "kr_d3dvs_layout.h"
#include "kr_d3dvs_normalmeshgen.h"
#include "kr_vertex.h"
#include "kr_vertexdeclarations.h"

#include "zav_gltest.h"
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>


namespace
{

// Reads COLOR0 and nothing else, so that is the output each vertex shader has to supply for the
// program to link. myPos is declared but takes no part in the result.
const char* const ourPixelShader = "struct PSIn { float4 myPos : SV_POSITION; float4 myColor : COLOR0; };\n"
                                   "float4 main(PSIn i) : SV_TARGET\n{\n\treturn i.myColor;\n}\n";

// One setup to generate. myConfigValue is passed to GenerateHLSL and also indexes the laid out
// variants, so it must stay below KR_MAXLIGHTCONFIGS.
struct Record
{
  const char* myName;
  KR_D3DVSConfigData myConfig;
  int myConfigValue;
};

// The records differ in transform, lighting, stages and flags, so that together they reach both
// ways the test builds an input layout: the fixed packed tables and the format words.
std::vector<Record> locRecords()
{
  std::vector<Record> locList;
  KR_D3DVSConfigData c;
  c.myVertexFormatList[0] = KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_UV1;
  c.myNumTextureStages = 1;
  locList.push_back({"RigidUnlit", c, 0});
  KR_D3DVSConfigData s;
  s.myVertexFormatList[0] =
    KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_WEIGHT3 | KR_VERTEXFLAG_BONEINDICES | KR_VERTEXFLAG_NORMAL | KR_VERTEXFLAG_UV1;
  s.myXYZW = KR_XYZ_TRANSFORM_SKINNED4;
  // KR_VSFLAG_PACKED together with a transform other than KR_XYZ_TRANSFORM_NORMAL makes the test
  // take the ourSkinned4 table for the layout, not the format word set above.
  s.myFlags = KR_VSFLAG_PACKED;
  s.myDiffuseRGB = 1;
  s.myNumTextureStages = 1;
  locList.push_back({"Skinned4Lit", s, 1});
  // Starts as a copy of the skinned record, so the packed flag, format word, diffuse setting and
  // stage count carry over; the changed transform moves the layout to ourPacked2.
  KR_D3DVSConfigData p = s;
  p.myXYZW = KR_XYZ_TRANSFORM_PACKED2;
  p.mySpecularRGB = 1;
  p.myFogFlag = 1;
  locList.push_back({"Packed2SpecularFog", p, 5});
  KR_D3DVSConfigData l;
  l.myVertexFormatList[0] = KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_NORMAL | KR_VERTEXFLAG_DIFFUSE | KR_VERTEXFLAG_UV2;
  l.myDiffuseRGB = 3;
  // The packed flag is absent here, so the input layout comes from the format word.
  l.myFlags = KR_VSFLAG_WIND | KR_VSFLAG_NORMALIZENORMALS;
  l.myNumTextureStages = 4;
  l.myTextureStageGen[0] = 0x10000;
  l.myTextureStageGen[1] = 10;
  l.myTextureStageGen[2] = 11;
  l.myTextureStageGen[3] = 0x10018;
  locList.push_back({"WindStagesLit", l, 4});
  return locList;
}
}

// Sets up one device, target, pixel shader and pair of zeroed buffers, then takes each record
// through generation, rewriting, translation, shader creation, layout creation and a draw. The
// order matters: the rewrite needs the elements, and the layout needs the finished vertex shader.
TEST(D3DVSMesa, D3D10TextsCompileAndLinkOnGl33)
{
  GPU_DeviceDesc locDesc = {};
  locDesc.mySurface = GPU_SURFACE_OFFSCREEN;
  locDesc.myWidth = 64;
  locDesc.myHeight = 64;
  locDesc.myTitle = "standard shader";
  std::string locError;
  std::unique_ptr<GPU_Device> locDevice(GPU_CreateDevice("gl33", locDesc, &locError));
  // A machine that cannot make the device skips the test with the reason instead of failing it.
  if (!locDevice)
    GTEST_SKIP() << "no OpenGL 3.3 through EGL: " << locError;
  GPU_SwapChainDesc locChainDesc = {};
  locChainDesc.myWidth = 64;
  locChainDesc.myHeight = 64;
  locChainDesc.myFormat = GPU_FORMAT_R8G8B8A8_UNORM;
  locChainDesc.mySampleCount = 1;
  const GPU_Handle locChain = locDevice->CreateSwapChain(locChainDesc);
  ASSERT_NE(0u, locChain) << locDevice->GetLastError();
  const GPU_Handle locTarget = locDevice->CreateRenderTargetView(locDevice->GetBackBuffer(locChain));
  locDevice->SetRenderTargets(1, &locTarget, 0);
  locDevice->SetViewport(GPU_Viewport{0, 0, 64, 64, 0.0f, 1.0f});
  // Translated once and shared by the records, since nothing in it depends on a configuration.
  std::string locPixelGlsl;
  ASSERT_TRUE(GPU_TranslateHlsl(ourPixelShader, "main", "ps_4_0", &locPixelGlsl, &locError)) << locError;
  const GPU_Handle locPixel = locDevice->CreatePixelShader(locPixelGlsl.c_str());
  ASSERT_NE(0u, locPixel) << locDevice->GetLastError();
  // 256 registers of four floats, 4096 bytes. The contents can be zero because the test looks at
  // the draw's error and count, not at pixels.
  const float locZeros[256 * 4] = {};
  const GPU_BufferDesc locConstantDesc = {sizeof(locZeros), GPU_USAGE_DEFAULT, GPU_BIND_CONSTANT_BUFFER, 0};
  const GPU_Handle locConstants = locDevice->CreateBuffer(locConstantDesc, locZeros);
  // Three vertices of 64 bytes, matching locStride and Draw(3, 0) below. A layout that needs more
  // than 64 bytes per vertex would call for a larger stride and buffer.
  const std::vector<uint8_t> locVertexBytes(3 * 64, 0);
  const GPU_BufferDesc locVertexDesc = {uint32_t(locVertexBytes.size()), GPU_USAGE_DEFAULT, GPU_BIND_VERTEX_BUFFER, 0};
  const GPU_Handle locVertices = locDevice->CreateBuffer(locVertexDesc, locVertexBytes.data());

  KR_D3DVSDeviceFacts locFacts;
  locFacts.myVSVersion = 0x200;
  locFacts.myMaxVSConstants = 256;
  locFacts.myUseHLSL = true;
  locFacts.myRendererType = 2;
  locFacts.myD3DMajorVersion = 10;
  for (const Record& locRecord : locRecords())
  {
    const KR_D3DVSConfigData& c = locRecord.myConfig;
    KR_D3DVS_ShaderVariant locVariants[KR_MAXLIGHTCONFIGS], locVCol, locWorld;
    int locCount = 0, locSpecials = 0;
    // Fills the variants for the whole configuration; the generator is then given the one that
    // myConfigValue picks.
    KR_D3DVS_LayOutVariants(c, locVariants, &locCount, &locVCol, &locWorld, &locSpecials);
    // GenerateHLSL receives no length, so the buffer must have the size the generator class names.
    std::vector<char> locBuffer(KR_D3DVS_NormalMeshGen::TEXT_BUFFER_SIZE);
    KR_D3DVS_NormalMeshGen locGen(c, locFacts);
    ASSERT_TRUE(locGen.GenerateHLSL(locRecord.myConfigValue, locVariants[locRecord.myConfigValue], locBuffer.data()));
    KR_D3D10InputElement locElements[KR_VertexDeclarations::MAX_ELEMENTS];
    int locElementCount = 0;
    // The flag alone does not choose a packed table. Skinned4Lit gets ourSkinned4,
    // Packed2SpecularFog gets ourPacked2, and the two other records go through their format words.
    if ((c.myFlags & KR_VSFLAG_PACKED) && c.myXYZW != KR_XYZ_TRANSFORM_NORMAL)
      ASSERT_TRUE(KR_VertexDeclarations::BuildD3D10FromEntries(
        c.myXYZW == KR_XYZ_TRANSFORM_SKINNED4 ? KR_VertexDeclarations::ourSkinned4 : KR_VertexDeclarations::ourPacked2,
        locElements, &locElementCount));
    else
      ASSERT_TRUE(KR_VertexDeclarations::BuildD3D10FromFormats(1, c.myVertexFormatList, true, locElements, &locElementCount));
    KC_String locText = locBuffer.data();
    // Changes locText in place to suit the elements, so it has to come before the translation that
    // reads the text.
    ASSERT_TRUE(KR_VertexDeclarations::RewriteHLSL(locText, locElements, locElementCount)) << locRecord.myName;
    std::string locGlsl;
    ASSERT_TRUE(GPU_TranslateHlsl(static_cast<const char*>(locText), "main", "vs_4_0", &locGlsl, &locError))
      << locRecord.myName << ": " << locError;
    const GPU_Handle locVertex = locDevice->CreateVertexShader(locGlsl.c_str());
    ASSERT_NE(0u, locVertex) << locRecord.myName << ": " << locDevice->GetLastError() << "\n" << locGlsl;
    std::vector<GPU_InputElement> locInputs;
    // The format is cast straight across, so the element formats and GPU_Format must agree in
    // their numbers.
    for (int i = 0; i < locElementCount; ++i)
      locInputs.push_back({locElements[i].mySemanticName, locElements[i].mySemanticIndex,
                           GPU_Format(locElements[i].myFormat), locElements[i].myInputSlot, locElements[i].myByteOffset});
    const GPU_Handle locLayout = locDevice->CreateInputLayout(locInputs.data(), uint32_t(locInputs.size()), locVertex);
    ASSERT_NE(0u, locLayout) << locRecord.myName << ": " << locDevice->GetLastError();
    locDevice->SetVertexShader(locVertex);
    locDevice->SetPixelShader(locPixel);
    locDevice->SetInputLayout(locLayout);
    const uint32_t locStride = 64, locOffset = 0;
    locDevice->SetVertexBuffers(0, 1, &locVertices, &locStride, &locOffset);
    locDevice->SetVSConstantBuffers(0, 1, &locConstants);
    locDevice->SetPrimitiveTopology(GPU_TOPOLOGY_TRIANGLE_LIST);
    // The error text is compared with its value before the draw, so a message left from an earlier
    // call does not count against this record.
    const std::string locBefore = locDevice->GetLastError();
    const uint64_t locDrawsBefore = locDevice->GetCount(GPU_COUNT_DRAWS);
    locDevice->Draw(3, 0);
    // A program that does not link fails the draw with its log as the error.
    EXPECT_EQ(locDevice->GetLastError(), locBefore) << locRecord.myName << "\n" << locGlsl;
    // Exactly one more draw must be counted, which catches a draw that is dropped without an
    // error.
    EXPECT_EQ(locDevice->GetCount(GPU_COUNT_DRAWS), locDrawsBefore + 1) << locRecord.myName;
  }
}
