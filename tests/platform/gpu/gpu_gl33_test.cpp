// The OpenGL 3.3 device over Mesa, off-screen through EGL and in a window
// under an X server the test starts (Xvfb): a clear, a rectangle drawn
// through translated shaders with a constant buffer, a block-compressed
// texture drawn beside it, read back and saved as BMP and JPG for Pillow to
// check. Direct3D orientation: the red band lies at the top of the picture.
#include "gpu_device.h"

#include <cfenv>
#include <cmath>
#include <dlfcn.h>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "gpu_shadertranslate.h"
#include "zav_gltest.h"
#include "zav_testutil.h"


namespace
{

// The size is built into much of what follows: the probe positions, the quads, the pixel offsets
// in the tests and locReadBack. Change it and these have to change as well.
const uint32_t ourWidth = 256;
const uint32_t ourHeight = 128;

// The input layouts read the vertex colour as R8G8B8A8 although its bytes are in the order blue,
// green, red, alpha. The zyxw swizzle puts them right: 0xFFFF0000 is stored as 00 00 FF FF,
// arrives as (0, 0, 1, 1) and leaves as red (1, 0, 0, 1).
const char* const ourVertexShader =
  "struct VSIn { float4 myPos : POSITION; float4 myColor : COLOR0; float2 myUV : TEXCOORD0; };\n"
  "struct VSOut { float4 myPos : POSITION; float4 myColor : COLOR0; float2 myUV : TEXCOORD0; };\n"
  "VSOut main(VSIn v)\n"
  "{\n"
  "\tVSOut o;\n"
  "\to.myPos = v.myPos;\n"
  "\to.myColor = v.myColor.zyxw;\n"
  "\to.myUV = v.myUV;\n"
  "\treturn o;\n"
  "}\n";

// The colour comes from the constant buffer's c17, beside a matrix at c0 to
// c3 that overlaps a vector at c1: the layout the renderer's buffer has.
const char* const ourColorShader =
  "cbuffer cb0\n{\n"
  "\tfloat4 alphaRefRegister : packoffset(c16);\n"
  "\tfloat4 fogColorRegister : packoffset(c17);\n"
  "\tfloat4x4 unusedMatrix : packoffset(c0);\n"
  "\tfloat4 overlap : packoffset(c1);\n"
  "};\n"
  "struct VSOut { float4 myPos : POSITION; float4 myColor : COLOR0; };\n"
  "float4 main(VSOut aVSOut) : COLOR0\n"
  "{\n"
  "\tfloat4 finalRet = aVSOut.myColor * fogColorRegister + overlap * 0.0;\n"
  "\tclip(finalRet.a - alphaRefRegister.a);\n"
  "\treturn finalRet;\n"
  "}\n";

// Its input has no colour, although ourVertexShader writes one, so this pairing also needs the
// stages to be matched by semantic and not by position in the struct.
const char* const ourTextureShader =
  "Texture2D tex0 : register(t0); \nsampler sampler0 : register(s0); \n"
  "struct VSOutput \n{ \n\tfloat4 oPosition\t\t: POSITION;  \n\tfloat2\tmyUV0\t\t\t: TEXCOORD0; \n}; \n"
  "float4 main (VSOutput aVSOut) : COLOR0 \n{ \n\treturn  tex0.Sample(sampler0, aVSOut.myUV0.xy); \n} \n";

// The members lie at offsets 0, 16 and 20 with a total of 28 bytes. The input layouts in the tests
// repeat these offsets by hand and must be kept in step.
struct Vertex
{
  float myPos[4];
  uint32_t myColor; // D3DCOLOR: bytes blue, green, red, alpha
  float myUV[2];
};

// Two clockwise triangles covering the pixel rectangle, in clip space.
void locQuad(Vertex* someVertices, float aLeft, float aTop, float aRight, float aBottom, uint32_t aColor)
{
  // Pixel rows count downwards and clip space y upwards, so y is turned over. For the rectangle
  // 16, 8 to 112, 40 in 256 by 128 this gives x from -0.875 to -0.125 and y from 0.875 down to
  // 0.375.
  const float locL = 2.0f * aLeft / ourWidth - 1.0f;
  const float locR = 2.0f * aRight / ourWidth - 1.0f;
  const float locT = 1.0f - 2.0f * aTop / ourHeight;
  const float locB = 1.0f - 2.0f * aBottom / ourHeight;
  const Vertex locCorners[4] = {{{locL, locT, 0.5f, 1}, aColor, {0, 0}},
                                {{locR, locT, 0.5f, 1}, aColor, {1, 0}},
                                {{locL, locB, 0.5f, 1}, aColor, {0, 1}},
                                {{locR, locB, 0.5f, 1}, aColor, {1, 1}}};
  // The corners are upper left, upper right, lower left, lower right. Both triples go round
  // clockwise and share the diagonal between corners 1 and 2. someVertices must have room for six
  // vertices.
  const int locOrder[6] = {0, 1, 2, 2, 1, 3};
  for (int i = 0; i < 6; ++i)
    someVertices[i] = locCorners[locOrder[i]];
}

GPU_Handle locShader(GPU_Device& aDevice, const char* anHlsl, const char* aProfile)
{
  std::string locGlsl;
  std::string locError;
  EXPECT_TRUE(GPU_TranslateHlsl(anHlsl, "main", aProfile, &locGlsl, &locError)) << locError;
  const GPU_Handle locHandle = aProfile[0] == 'v' ? aDevice.CreateVertexShader(locGlsl.c_str())
                                                  : aDevice.CreatePixelShader(locGlsl.c_str());
  // A handle of 0 is reported together with the translated GLSL, since the compiler's message
  // refers to that text and not to the HLSL. The 0 is still returned to the caller.
  EXPECT_NE(0u, locHandle) << aDevice.GetLastError() << "\n" << locGlsl;
  return locHandle;
}

// Reads the back buffer into bytes (R, G, B, A per pixel, top row first).
std::vector<uint8_t> locReadBack(GPU_Device& aDevice, GPU_Handle aTexture)
{
  // Unlike a reader that asks the texture for its size, this one takes ourWidth by ourHeight for
  // granted. CopyResource needs matching textures, so it serves only single-sampled ones of
  // exactly that size.
  GPU_TextureDesc locDesc = {};
  locDesc.myWidth = ourWidth;
  locDesc.myHeight = ourHeight;
  locDesc.myMipLevels = 1;
  locDesc.myArraySize = 1;
  locDesc.myFormat = GPU_FORMAT_R8G8B8A8_UNORM;
  locDesc.myUsage = GPU_USAGE_STAGING;
  locDesc.myCpuAccess = GPU_CPU_ACCESS_READ;
  const GPU_Handle locStaging = aDevice.CreateTexture2D(locDesc, nullptr);
  aDevice.CopyResource(locStaging, aTexture);
  GPU_Mapped locMapped;
  std::vector<uint8_t> locPixels;
  // A failed Map leaves the result empty; callers have to check for that before they index into
  // it.
  if (aDevice.Map(locStaging, 0, GPU_MAP_READ, &locMapped))
  {
    // Each row is taken from its own pitch offset and cut to ourWidth * 4 bytes, so padding at the
    // end of a row does not reach the result.
    for (uint32_t y = 0; y < ourHeight; ++y)
      locPixels.insert(locPixels.end(), (const uint8_t*)locMapped.myData + y * locMapped.myRowPitch,
                       (const uint8_t*)locMapped.myData + y * locMapped.myRowPitch + ourWidth * 4);
    aDevice.Unmap(locStaging, 0);
  }
  aDevice.Release(locStaging);
  return locPixels;
}

// The picture every scene test draws, and its expected colours by region.
struct Probe
{
  // Counted from the upper left corner, as in the rows of locReadBack and in Pillow's images.
  uint32_t myX, myY;
  // Alpha is not part of a probe, because the same table also checks files that Pillow converts to
  // RGB.
  uint8_t myRgb[3];
};

// The red quad covers columns 16 to 111 and rows 8 to 39, the green one columns 144 to 239 and
// rows 64 to 119. The probes also catch a picture turned upside down: (64, 24) would then show row
// 103, which is blue.
const Probe ourProbes[] = {
  {64, 24, {255, 0, 0}},   // the red band at the top left
  {64, 100, {0, 0, 255}},  // cleared blue below it
  {192, 92, {0, 255, 0}},  // the green texture at the bottom right
  {192, 24, {0, 0, 255}},  // cleared blue above it
  {8, 4, {0, 0, 255}},     // a corner
};

// Draws the scene into the swap chain's back buffer; returns the samples
// the red band's occlusion query counted.
uint64_t locDrawScene(GPU_Device& aDevice, GPU_Handle aBackBuffer)
{
  // Everything bound here stays bound on return. Two of the tests rely on that: they change one
  // state and repeat the second quad with Draw(6, 6), so none of these objects may be released at
  // the end.
  const GPU_Handle locTarget = aDevice.CreateRenderTargetView(aBackBuffer);
  EXPECT_NE(0u, locTarget) << aDevice.GetLastError();
  const GPU_Handle locVertexShader = locShader(aDevice, ourVertexShader, "vs_4_0");
  const GPU_Handle locColorShader = locShader(aDevice, ourColorShader, "ps_4_0");
  const GPU_Handle locTextureShader = locShader(aDevice, ourTextureShader, "ps_4_0");
  const GPU_InputElement locElements[] = {{"POSITION", 0, GPU_FORMAT_R32G32B32A32_FLOAT, 0, 0},
                                          {"COLOR", 0, GPU_FORMAT_R8G8B8A8_UNORM, 0, 16},
                                          {"TEXCOORD", 0, GPU_FORMAT_R32G32_FLOAT, 0, 20}};
  const GPU_Handle locLayout = aDevice.CreateInputLayout(locElements, 3, locVertexShader);
  EXPECT_NE(0u, locLayout) << aDevice.GetLastError();

  Vertex locVertices[12];
  // Vertices 0 to 5 are the red band and 6 to 11 the textured quad. The vertex colour is white so
  // that the band's colour comes from the constant buffer alone.
  locQuad(locVertices, 16, 8, 112, 40, 0xFFFFFFFF);
  locQuad(locVertices + 6, 144, 64, 240, 120, 0xFFFFFFFF);
  const GPU_BufferDesc locVertexDesc = {sizeof(locVertices), GPU_USAGE_DYNAMIC, GPU_BIND_VERTEX_BUFFER, GPU_CPU_ACCESS_WRITE};
  // Made without initial data and filled through Map, so the test covers the path of a dynamic
  // buffer as well. The contents are not defined until the Map below has been written and ended.
  const GPU_Handle locVertexBuffer = aDevice.CreateBuffer(locVertexDesc, nullptr);
  GPU_Mapped locMapped;
  EXPECT_TRUE(aDevice.Map(locVertexBuffer, 0, GPU_MAP_WRITE_DISCARD, &locMapped));
  memcpy(locMapped.myData, locVertices, sizeof(locVertices));
  aDevice.Unmap(locVertexBuffer, 0);

  // c16 alpha reference (0: nothing clipped), c17 the colour: red.
  float locConstants[18 * 4] = {};
  // One register is four floats, so c17 begins at index 68. Red and alpha are set there; green and
  // blue stay 0 from the initializer.
  locConstants[17 * 4 + 0] = 1.0f;
  locConstants[17 * 4 + 3] = 1.0f;
  // The shader clips where its alpha minus this value is below 0. Here that is 1 - (-1) = 2, so
  // every pixel of the band is kept.
  locConstants[16 * 4 + 3] = -1.0f;
  const GPU_BufferDesc locConstantDesc = {sizeof(locConstants), GPU_USAGE_DEFAULT, GPU_BIND_CONSTANT_BUFFER, 0};
  const GPU_Handle locConstantBuffer = aDevice.CreateBuffer(locConstantDesc, locConstants);

  // A 4x4 texture of one BC1 block: both end colours pure green (RGB565 0x07E0).
  const uint8_t locBlock[8] = {0xE0, 0x07, 0xE0, 0x07, 0, 0, 0, 0};
  GPU_TextureDesc locTextureDesc = {};
  locTextureDesc.myWidth = 4;
  locTextureDesc.myHeight = 4;
  locTextureDesc.myMipLevels = 1;
  locTextureDesc.myArraySize = 1;
  locTextureDesc.myFormat = GPU_FORMAT_BC1_UNORM;
  locTextureDesc.myBindFlags = GPU_BIND_SHADER_RESOURCE;
  // The pitch of a compressed texture counts rows of blocks. This one has a single block, so a row
  // and the whole image are both 8 bytes.
  const GPU_SubresourceData locTextureData = {locBlock, 8, 8};
  const GPU_Handle locTexture = aDevice.CreateTexture2D(locTextureDesc, &locTextureData);
  EXPECT_NE(0u, locTexture) << aDevice.GetLastError();
  const GPU_Handle locView = aDevice.CreateShaderResourceView(locTexture);
  GPU_SamplerDesc locSamplerDesc = {};
  locSamplerDesc.myAddressU = locSamplerDesc.myAddressV = locSamplerDesc.myAddressW = GPU_ADDRESS_CLAMP;
  locSamplerDesc.myMaxLod = 100.0f;
  const GPU_Handle locSampler = aDevice.CreateSamplerState(locSamplerDesc);
  // Counts the samples that pass while it is open. With one sample per pixel, that is the number
  // of pixels drawn.
  const GPU_Handle locQuery = aDevice.CreateQuery(GPU_QUERY_OCCLUSION);

  const float locBlue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  aDevice.ClearRenderTargetView(locTarget, locBlue);
  aDevice.SetRenderTargets(1, &locTarget, 0);
  aDevice.SetViewport(GPU_Viewport{0, 0, ourWidth, ourHeight, 0.0f, 1.0f});
  // No depth buffer: the default state's depth test would find nothing.
  GPU_DepthStencilDesc locNoDepth = {};
  // The comparison has to pass everything because 0 is given as the depth view when the render
  // target is set.
  locNoDepth.myDepthFunc = GPU_COMPARE_ALWAYS;
  const GPU_Handle locDepthState = aDevice.CreateDepthStencilState(locNoDepth);
  aDevice.SetDepthStencilState(locDepthState, 0);
  const uint32_t locStride = sizeof(Vertex);
  const uint32_t locOffset = 0;
  aDevice.SetInputLayout(locLayout);
  aDevice.SetVertexBuffers(0, 1, &locVertexBuffer, &locStride, &locOffset);
  aDevice.SetPrimitiveTopology(GPU_TOPOLOGY_TRIANGLE_LIST);
  aDevice.SetVertexShader(locVertexShader);
  aDevice.SetPixelShader(locColorShader);
  aDevice.SetPSConstantBuffers(0, 1, &locConstantBuffer);
  // Default rasterizer state: back faces culled, clockwise is front.
  aDevice.Begin(locQuery);
  // Only the first quad is drawn between Begin and End, so the count is that of the red band: 96 *
  // 32 = 3072.
  aDevice.Draw(6, 0);
  aDevice.End(locQuery);
  // The vertex shader, input layout, buffer and states carry over from the first draw. Only the
  // pixel shader and its resources are changed.
  aDevice.SetPixelShader(locTextureShader);
  aDevice.SetPSShaderResources(0, 1, &locView);
  aDevice.SetPSSamplers(0, 1, &locSampler);
  // Starts at vertex 6, the second quad.
  aDevice.Draw(6, 6);

  // The result arrives some time after the draw, so it is polled. The first 1000 polls follow each
  // other directly; the remaining 99000 wait 100 microseconds each, which bounds the waiting at
  // roughly ten seconds before the test reports a failure.
  uint64_t locSamples = 0;
  GPU_QueryResult locResult = GPU_QUERY_NOT_READY;
  // A loaded machine may take a while: later polls give the renderer threads time.
  for (int i = 0; i < 100000 && locResult == GPU_QUERY_NOT_READY; ++i)
  {
    if (i >= 1000)
      usleep(100);
    // The last argument is the size of locSamples in bytes.
    locResult = aDevice.GetData(locQuery, &locSamples, 8);
  }
  EXPECT_EQ(GPU_QUERY_READY, locResult);
  return locSamples;
}

void locCheckPixels(const std::vector<uint8_t>& somePixels, int aTolerance)
{
  // An empty vector from a failed read stops here, before the probes index into it.
  ASSERT_EQ((size_t)ourWidth * ourHeight * 4, somePixels.size());
  for (const Probe& locProbe : ourProbes)
  {
    // The row is widened to size_t before it is multiplied. For the probe (64, 24) the offset is
    // (24 * 256 + 64) * 4 = 24832.
    const uint8_t* locPixel = &somePixels[((size_t)locProbe.myY * ourWidth + locProbe.myX) * 4];
    for (int c = 0; c < 3; ++c)
      EXPECT_NEAR(locProbe.myRgb[c], locPixel[c], aTolerance) << "pixel " << locProbe.myX << "," << locProbe.myY << " channel " << c;
  }
}

// Pillow reads a saved file and checks the probes.
void locCheckFile(const std::string& aPath, int aTolerance)
{
  // The script is put together from the same probes that locCheckPixels uses, so memory and file
  // are held to one set of colours. A wrong image size ends it at the assert, before a pixel is
  // read.
  std::string locScript = "import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1]).convert('RGB')\n"
                          "assert im.size == (" + std::to_string(ourWidth) + ", " + std::to_string(ourHeight) + "), im.size\n"
                          "bad = []\n";
  // Misses are collected in bad and not reported one by one, so a single run shows all of them.
  // std::to_string turns the uint8_t channels into numbers; a stream would write them as
  // characters.
  for (const Probe& locProbe : ourProbes)
    locScript += "p = im.getpixel((" + std::to_string(locProbe.myX) + ", " + std::to_string(locProbe.myY) + "))\n"
                 "e = (" + std::to_string(locProbe.myRgb[0]) + ", " + std::to_string(locProbe.myRgb[1]) + ", " +
                 std::to_string(locProbe.myRgb[2]) + ")\n"
                 "if max(abs(a - b) for a, b in zip(p, e)) > " + std::to_string(aTolerance) + ": bad.append((p, e))\n";
  locScript += "print(bad)\nsys.exit(1 if bad else 0)\n";
  ZavTempDir locDir;
  const std::string locScriptPath = locDir.File("check.py");
  // Written to a file of its own, so the script's quotes and line breaks need no escaping for the
  // shell.
  FILE* locFile = fopen(locScriptPath.c_str(), "w");
  ASSERT_TRUE(locFile);
  fputs(locScript.c_str(), locFile);
  // Has to be closed before Python starts, or part of the text could still sit in the stdio
  // buffer.
  fclose(locFile);
  int locStatus = -1;
  const std::string locOutput = ZavRunCommand("/usr/bin/python3 " + locScriptPath + " " + aPath + " 2>&1", &locStatus);
  EXPECT_EQ(0, locStatus) << aPath << ": " << locOutput;
}

// An empty pointer means that no device could be made and anErrorOut says why. The off-screen
// tests then skip, while the window test treats it as a failure.
std::unique_ptr<GPU_Device> locGl33(uint32_t aSurface, std::string* anErrorOut)
{
  GPU_DeviceDesc locDesc = {};
  locDesc.mySurface = aSurface;
  locDesc.myWidth = ourWidth;
  locDesc.myHeight = ourHeight;
  locDesc.myTitle = "gl33 test";
  return std::unique_ptr<GPU_Device>(GPU_CreateDevice("gl33", locDesc, anErrorOut));
}

GPU_Handle locSwapChain(GPU_Device& aDevice)
{
  GPU_SwapChainDesc locDesc = {};
  locDesc.myWidth = ourWidth;
  locDesc.myHeight = ourHeight;
  locDesc.myFormat = GPU_FORMAT_R8G8B8A8_UNORM;
  // One sample per pixel, because locReadBack copies the back buffer without resolving it.
  locDesc.mySampleCount = 1;
  return aDevice.CreateSwapChain(locDesc);
}

TEST(GPU_Gl33, DrawsClearsAndTexturesOffScreen)
{
  std::string locError;
  // The process runs with truncating rounding; the device must not mind.
  fesetround(FE_TOWARDZERO);
  auto locDevice = locGl33(GPU_SURFACE_OFFSCREEN, &locError);
  // Read straight after the device is made and before anything else can change it. The mode is
  // then set back to nearest at once, so that the skip below and the rest of the process do not
  // run with truncation.
  const int locRounding = fegetround();
  fesetround(FE_TONEAREST);
  if (!locDevice)
    GTEST_SKIP() << "no OpenGL 3.3 through EGL: " << locError;
  // Making the device must leave the caller's rounding mode as it was.
  EXPECT_EQ(FE_TOWARDZERO, locRounding);
  const GPU_Handle locChain = locSwapChain(*locDevice);
  ASSERT_NE(0u, locChain) << locDevice->GetLastError();
  const GPU_Handle locBack = locDevice->GetBackBuffer(locChain);
  const uint64_t locSamples = locDrawScene(*locDevice, locBack);
  // The red band: 96 by 32 pixels.
  EXPECT_EQ(96u * 32u, locSamples);
  EXPECT_TRUE(locDevice->Present(locChain, 0));
  // Read after Present, so this also shows that presenting leaves the back buffer's contents in
  // place.
  locCheckPixels(locReadBack(*locDevice, locBack), 2);

  ZavTempDir locDir;
  ASSERT_TRUE(GPU_SaveTextureToFile(locDevice.get(), locBack, locDir.File("shot.bmp").c_str(), 0, &locError)) << locError;
  ASSERT_TRUE(GPU_SaveTextureToFile(locDevice.get(), locBack, locDir.File("shot.jpg").c_str(), 90, &locError)) << locError;
  locCheckFile(locDir.File("shot.bmp"), 2);
  // JPG is lossy, so this file gets a wider tolerance than the BMP.
  locCheckFile(locDir.File("shot.jpg"), 6);
}

TEST(GPU_Gl33, CullingKeepsClockwiseFacesAndCopiesRegions)
{
  std::string locError;
  auto locDevice = locGl33(GPU_SURFACE_OFFSCREEN, &locError);
  if (!locDevice)
    GTEST_SKIP() << "no OpenGL 3.3 through EGL: " << locError;
  const GPU_Handle locChain = locSwapChain(*locDevice);
  const GPU_Handle locBack = locDevice->GetBackBuffer(locChain);
  // Run for what it leaves behind: the texture shader, the texture and the vertex buffer that the
  // Draw below needs.
  locDrawScene(*locDevice, locBack);
  // Culling front faces instead drops both quads; the clear stays.
  GPU_RasterizerDesc locFrontCull = {};
  locFrontCull.myFillMode = GPU_FILL_SOLID;
  locFrontCull.myCullMode = GPU_CULL_FRONT;
  locFrontCull.myDepthClipEnable = true;
  const GPU_Handle locRasterizer = locDevice->CreateRasterizerState(locFrontCull);
  const GPU_Handle locTarget = locDevice->CreateRenderTargetView(locBack);
  const float locBlack[4] = {0, 0, 0, 1};
  // Black, so that the picture of the first pass is gone and any green found afterwards could come
  // only from the new draw.
  locDevice->ClearRenderTargetView(locTarget, locBlack);
  locDevice->SetRasterizerState(locRasterizer);
  // Repeats the textured quad, which is clockwise and thus front-facing, under the state that
  // drops front faces.
  locDevice->Draw(6, 6);
  std::vector<uint8_t> locPixels = locReadBack(*locDevice, locBack);
  ASSERT_FALSE(locPixels.empty());
  // The centre of that quad. It was green in the first pass, so 0 means that nothing was drawn
  // over the clear.
  EXPECT_EQ(0, locPixels[((size_t)92 * ourWidth + 192) * 4 + 1]);

  // A copy of a region of a texture into another at an offset.
  GPU_TextureDesc locDesc = {};
  locDesc.myWidth = ourWidth;
  locDesc.myHeight = ourHeight;
  locDesc.myMipLevels = 1;
  locDesc.myArraySize = 1;
  locDesc.myFormat = GPU_FORMAT_R8G8B8A8_UNORM;
  locDesc.myBindFlags = GPU_BIND_SHADER_RESOURCE | GPU_BIND_RENDER_TARGET;
  const GPU_Handle locOther = locDevice->CreateTexture2D(locDesc, nullptr);
  const GPU_Handle locOtherView = locDevice->CreateRenderTargetView(locOther);
  const float locWhite[4] = {1, 1, 1, 1};
  locDevice->ClearRenderTargetView(locOtherView, locWhite);
  // Left, top and front, then right, bottom and back. The far sides are exclusive, so this is 10
  // by 5 pixels.
  const GPU_Box locBox = {0, 0, 0, 10, 5, 1};
  // The region lands at (20, 30) and fills columns 20 to 29 and rows 30 to 34.
  locDevice->CopySubresourceRegion(locBack, 0, 20, 30, locOther, 0, &locBox);
  locPixels = locReadBack(*locDevice, locBack);
  // Two opposite corners of the region are white. The two pixels after them, one row below and one
  // column to the right, are still black, so neither the size nor the place may be off by one.
  EXPECT_EQ(255, locPixels[((size_t)30 * ourWidth + 20) * 4 + 0]);
  EXPECT_EQ(255, locPixels[((size_t)34 * ourWidth + 29) * 4 + 2]);
  EXPECT_EQ(0, locPixels[((size_t)35 * ourWidth + 29) * 4 + 2]);
  EXPECT_EQ(0, locPixels[((size_t)30 * ourWidth + 30) * 4 + 2]);
}

TEST(GPU_Gl33, AlphaBlendsWithFactorsOfItsOwn)
{
  std::string locError;
  auto locDevice = locGl33(GPU_SURFACE_OFFSCREEN, &locError);
  if (!locDevice)
    GTEST_SKIP() << "no OpenGL 3.3 through EGL: " << locError;
  const GPU_Handle locChain = locSwapChain(*locDevice);
  const GPU_Handle locBack = locDevice->GetBackBuffer(locChain);
  locDrawScene(*locDevice, locBack);
  // The colour replaces what is there, the alpha keeps the target's.
  GPU_BlendDesc locBlend = {};
  // Colour becomes source * 1 + target * 0, alpha becomes source * 0 + target * 1. If the device
  // used the colour factors for alpha too, the quad would overwrite the target's alpha.
  locBlend.myBlendEnable[0] = true;
  locBlend.mySrcBlend = GPU_BLEND_ONE;
  locBlend.myDestBlend = GPU_BLEND_ZERO;
  locBlend.mySrcBlendAlpha = GPU_BLEND_ZERO;
  locBlend.myDestBlendAlpha = GPU_BLEND_ONE;
  locBlend.myBlendOp = locBlend.myBlendOpAlpha = GPU_BLEND_OP_ADD;
  // The low four bits are red, green, blue and alpha. Alpha has to be writable, or a masked write
  // would look the same as the blend being tested.
  locBlend.myWriteMask[0] = 15;
  const GPU_Handle locState = locDevice->CreateBlendState(locBlend);
  ASSERT_NE(0u, locState) << locDevice->GetLastError();
  const GPU_Handle locTarget = locDevice->CreateRenderTargetView(locBack);
  // An alpha of 0.25 is stored as 64 (63.75 rounded), far enough from both 0 and 255 to tell whose
  // alpha survived.
  const float locClear[4] = {0.0f, 0.0f, 1.0f, 0.25f};
  locDevice->ClearRenderTargetView(locTarget, locClear);
  const float locFactor[4] = {0, 0, 0, 0};
  // Neither blend factor in use refers to the constant factor, so zeros do no harm. The mask lets
  // every sample through.
  locDevice->SetBlendState(locState, locFactor, 0xFFFFFFFFu);
  // The green texture's quad, opaque.
  locDevice->Draw(6, 6);
  const std::vector<uint8_t> locPixels = locReadBack(*locDevice, locBack);
  ASSERT_FALSE(locPixels.empty());
  // This local hides the function locQuad for the rest of the test. It points at the centre of the
  // green quad.
  const uint8_t* locQuad = &locPixels[((size_t)92 * ourWidth + 192) * 4];
  EXPECT_NEAR(255, locQuad[1], 2);
  EXPECT_NEAR(0, locQuad[2], 2);
  EXPECT_NEAR(64, locQuad[3], 2) << "the quad's own alpha of 1 would give 255";
  // A pixel that was only cleared, to show that the clear itself stored the alpha of 64.
  const uint8_t* locCleared = &locPixels[((size_t)24 * ourWidth + 192) * 4];
  EXPECT_NEAR(255, locCleared[2], 2);
  EXPECT_NEAR(64, locCleared[3], 2);
}

TEST(GPU_Gl33, WritesTwoTargetsFromAStructResult)
{
  std::string locError;
  auto locDevice = locGl33(GPU_SURFACE_OFFSCREEN, &locError);
  if (!locDevice)
    GTEST_SKIP() << "no OpenGL 3.3 through EGL: " << locError;
  GPU_TextureDesc locDesc = {};
  locDesc.myWidth = ourWidth;
  locDesc.myHeight = ourHeight;
  locDesc.myMipLevels = 1;
  locDesc.myArraySize = 1;
  locDesc.myFormat = GPU_FORMAT_R8G8B8A8_UNORM;
  locDesc.myBindFlags = GPU_BIND_SHADER_RESOURCE | GPU_BIND_RENDER_TARGET;
  const GPU_Handle locFirst = locDevice->CreateTexture2D(locDesc, nullptr);
  const GPU_Handle locSecond = locDevice->CreateTexture2D(locDesc, nullptr);
  // The order decides which output goes where: the shader's first struct member is written to
  // locFirst and the second to locSecond.
  const GPU_Handle locViews[2] = {locDevice->CreateRenderTargetView(locFirst), locDevice->CreateRenderTargetView(locSecond)};
  const GPU_Handle locVs = locShader(*locDevice, ourVertexShader, "vs_4_0");
  // The members have no semantics of their own; the COLOR0 on main stands for the whole struct.
  // The member called myDepth is an ordinary second colour, written as green.
  const GPU_Handle locPs = locShader(*locDevice,
                                     "struct PSOut\n{\n\tfloat4 myColor;\n\tfloat4 myDepth;\n};\n"
                                     "struct VSOut { float4 myPos : POSITION; float4 myColor : COLOR0; };\n"
                                     "PSOut main(VSOut aVSOut) : COLOR0\n{\n\tPSOut o;\n\to.myColor = aVSOut.myColor;\n"
                                     "\to.myDepth = float4(0, 1, 0, 1);\n\treturn o;\n}\n",
                                     "ps_4_0");
  const GPU_InputElement locElements[] = {{"POSITION", 0, GPU_FORMAT_R32G32B32A32_FLOAT, 0, 0},
                                          {"COLOR", 0, GPU_FORMAT_R8G8B8A8_UNORM, 0, 16},
                                          {"TEXCOORD", 0, GPU_FORMAT_R32G32_FLOAT, 0, 20}};
  const GPU_Handle locLayout = locDevice->CreateInputLayout(locElements, 3, locVs);
  Vertex locVertices[6];
  // D3DCOLOR red: bytes blue 0, green 0, red 255, alpha 255.
  locQuad(locVertices, 0, 0, (float)ourWidth, (float)ourHeight, 0xFFFF0000);
  const GPU_BufferDesc locBufferDesc = {sizeof(locVertices), GPU_USAGE_IMMUTABLE, GPU_BIND_VERTEX_BUFFER, 0};
  const GPU_Handle locBuffer = locDevice->CreateBuffer(locBufferDesc, locVertices);
  GPU_DepthStencilDesc locNoDepth = {};
  locNoDepth.myDepthFunc = GPU_COMPARE_ALWAYS;
  locDevice->SetDepthStencilState(locDevice->CreateDepthStencilState(locNoDepth), 0);
  locDevice->SetRenderTargets(2, locViews, 0);
  locDevice->SetViewport(GPU_Viewport{0, 0, ourWidth, ourHeight, 0.0f, 1.0f});
  const uint32_t locStride = sizeof(Vertex);
  const uint32_t locOffset = 0;
  locDevice->SetInputLayout(locLayout);
  locDevice->SetVertexBuffers(0, 1, &locBuffer, &locStride, &locOffset);
  locDevice->SetVertexShader(locVs);
  locDevice->SetPixelShader(locPs);
  locDevice->Draw(6, 0);
  const std::vector<uint8_t> locColor = locReadBack(*locDevice, locFirst);
  const std::vector<uint8_t> locDepth = locReadBack(*locDevice, locSecond);
  ASSERT_FALSE(locColor.empty());
  ASSERT_FALSE(locDepth.empty());
  // Byte 400 is where pixel 100 of the top row begins. The first target must hold the vertex
  // colour, the second the constant green.
  EXPECT_EQ((std::vector<uint8_t>{255, 0, 0, 255}), std::vector<uint8_t>(locColor.begin() + 400, locColor.begin() + 404));
  EXPECT_EQ((std::vector<uint8_t>{0, 255, 0, 255}), std::vector<uint8_t>(locDepth.begin() + 400, locDepth.begin() + 404));
  // Back to one target: the second is left alone.
  const float locBlue[4] = {0, 0, 1, 1};
  // A clear goes through the view it is given, so the second target turns blue while the first
  // keeps its picture.
  locDevice->ClearRenderTargetView(locViews[1], locBlue);
  // The count of 1 takes only the first view from the array. If the second stayed attached, the
  // draw below could overwrite its blue.
  locDevice->SetRenderTargets(1, locViews, 0);
  locDevice->SetPixelShader(locShader(*locDevice, ourColorShader, "ps_4_0"));
  locDevice->Draw(6, 0);
  const std::vector<uint8_t> locAfter = locReadBack(*locDevice, locSecond);
  ASSERT_FALSE(locAfter.empty());
  // The blue byte of pixel 100. What the last draw put into the first target is not checked.
  EXPECT_EQ(255, locAfter[402]);
}

// Direct3D 10 links the stages by register: a pixel shader may read fewer
// components of a semantic than the vertex shader writes (two of a float4,
// one of a float2), and a narrow output reaches a narrow input. Each case
// draws into an off-screen target and reads one pixel back.
TEST(GPU_Gl33, APixelShaderReadsFewerComponentsThanTheVertexShaderWrites)
{
  std::string locError;
  auto locDevice = locGl33(GPU_SURFACE_OFFSCREEN, &locError);
  if (!locDevice)
    GTEST_SKIP() << "no OpenGL 3.3 through EGL: " << locError;
  GPU_TextureDesc locDesc = {};
  locDesc.myWidth = ourWidth;
  locDesc.myHeight = ourHeight;
  locDesc.myMipLevels = 1;
  locDesc.myArraySize = 1;
  locDesc.myFormat = GPU_FORMAT_R8G8B8A8_UNORM;
  locDesc.myBindFlags = GPU_BIND_SHADER_RESOURCE | GPU_BIND_RENDER_TARGET;
  const GPU_Handle locTarget = locDevice->CreateTexture2D(locDesc, nullptr);
  const GPU_Handle locView = locDevice->CreateRenderTargetView(locTarget);
  // All vertices get the same constants, so interpolation cannot change them. The early return is
  // not taken, as locQuad's texture coordinates stay between 0 and 1; it is there so that the
  // translator meets a return before myC is written.
  const char* const locVertexSource =
    "struct VSIn { float4 myPos : POSITION; float4 myColor : COLOR0; float2 myUV : TEXCOORD0; };\n"
    "struct VSOut { float4 myPos : POSITION; float4 myA : TEXCOORD0; float2 myB : TEXCOORD1;\n"
    "\tfloat3 myC : TEXCOORD2; };\n"
    "VSOut main(VSIn v)\n{\n\tVSOut o;\n\to.myPos = v.myPos;\n\to.myA = float4(0.2, 0.6, 0.8, 0.4);\n"
    "\to.myB = float2(0.4, 1.0);\n\tif (v.myUV.x > 2.0)\n\t\treturn o;\n\to.myC = float3(1.0, 0.0, 0.2);\n"
    "\treturn o;\n}\n";
  struct Case
  {
    const char* myName;
    const char* myPixelSource;
    // The shader's result times 255. The constants are chosen to give whole numbers: 0.2 is 51,
    // 0.4 is 102, 0.6 is 153.
    uint8_t myRgba[4];
  };
  // The first case reads the front part of two wider outputs, the second skips TEXCOORD1, the
  // third skips TEXCOORD0 and swaps the components it reads. A value taken from the wrong register
  // or component changes the bytes expected here.
  const Case locCases[] = {
    {"two of a float4, one of a float2",
     "struct VSOut { float4 myPos : POSITION; float2 myA : TEXCOORD0; float myB : TEXCOORD1; };\n"
     "float4 main(VSOut v) : COLOR0\n{\n\treturn float4(v.myA.x, v.myA.y, v.myB, 1.0);\n}\n",
     {51, 153, 102, 255}},
    {"a float3 read whole and a float4 read whole",
     "struct VSOut { float4 myPos : POSITION; float4 myA : TEXCOORD0; float3 myC : TEXCOORD2; };\n"
     "float4 main(VSOut v) : COLOR0\n{\n\treturn float4(v.myC.x, v.myC.y, v.myC.z, v.myA.w);\n}\n",
     {255, 0, 51, 102}},
    {"only the second of two", 
     "struct VSOut { float4 myPos : POSITION; float2 myB : TEXCOORD1; };\n"
     "float4 main(VSOut v) : COLOR0\n{\n\treturn float4(v.myB.y, v.myB.x, 0.0, 1.0);\n}\n",
     {255, 102, 0, 255}},
  };
  const GPU_Handle locVs = locShader(*locDevice, locVertexSource, "vs_4_0");
  const GPU_InputElement locElements[] = {{"POSITION", 0, GPU_FORMAT_R32G32B32A32_FLOAT, 0, 0},
                                          {"COLOR", 0, GPU_FORMAT_R8G8B8A8_UNORM, 0, 16},
                                          {"TEXCOORD", 0, GPU_FORMAT_R32G32_FLOAT, 0, 20}};
  const GPU_Handle locLayout = locDevice->CreateInputLayout(locElements, 3, locVs);
  Vertex locVertices[6];
  locQuad(locVertices, 0, 0, (float)ourWidth, (float)ourHeight, 0xFFFFFFFF);
  const GPU_BufferDesc locBufferDesc = {sizeof(locVertices), GPU_USAGE_IMMUTABLE, GPU_BIND_VERTEX_BUFFER, 0};
  const GPU_Handle locBuffer = locDevice->CreateBuffer(locBufferDesc, locVertices);
  GPU_DepthStencilDesc locNoDepth = {};
  locNoDepth.myDepthFunc = GPU_COMPARE_ALWAYS;
  locDevice->SetDepthStencilState(locDevice->CreateDepthStencilState(locNoDepth), 0);
  locDevice->SetRenderTargets(1, &locView, 0);
  locDevice->SetViewport(GPU_Viewport{0, 0, ourWidth, ourHeight, 0.0f, 1.0f});
  const uint32_t locStride = sizeof(Vertex);
  const uint32_t locOffset = 0;
  locDevice->SetInputLayout(locLayout);
  locDevice->SetVertexBuffers(0, 1, &locBuffer, &locStride, &locOffset);
  // Set once for all cases, so each pixel shader is paired with the very same vertex shader.
  locDevice->SetVertexShader(locVs);
  for (const Case& c : locCases)
  {
    // Cleared to zero in every round, so a draw that does nothing cannot pass with the colours of
    // the case before it.
    const float locBlack[4] = {0, 0, 0, 0};
    locDevice->ClearRenderTargetView(locView, locBlack);
    locDevice->SetPixelShader(locShader(*locDevice, c.myPixelSource, "ps_4_0"));
    locDevice->Draw(6, 0);
    EXPECT_EQ("", locDevice->GetLastError()) << c.myName;
    const std::vector<uint8_t> locPixels = locReadBack(*locDevice, locTarget);
    ASSERT_FALSE(locPixels.empty());
    // The pixel at (128, 64), byte 66048.
    const size_t locAt = (size_t(ourHeight / 2) * ourWidth + ourWidth / 2) * 4;
    EXPECT_EQ(std::vector<uint8_t>(c.myRgba, c.myRgba + 4),
              std::vector<uint8_t>(locPixels.begin() + locAt, locPixels.begin() + locAt + 4))
      << c.myName;
  }
}

// The stencil as coverage: two overlapping black quads raise it (saturating,
// from either face) without changing a colour; a white quad over the whole
// target then passes only where it is not 0, a red one only where it is 2.
TEST(GPU_Gl33, TheStencilCountsCoverageAndGatesLaterDraws)
{
  std::string locError;
  auto locDevice = locGl33(GPU_SURFACE_OFFSCREEN, &locError);
  if (!locDevice)
    GTEST_SKIP() << "no OpenGL 3.3 through EGL: " << locError;
  GPU_TextureDesc locDesc = {ourWidth, ourHeight, 1, 1, GPU_FORMAT_R8G8B8A8_UNORM, 1, GPU_USAGE_DEFAULT,
                             GPU_BIND_SHADER_RESOURCE | GPU_BIND_RENDER_TARGET, 0, false};
  const GPU_Handle locColour = locDevice->CreateTexture2D(locDesc, nullptr);
  // The description is used again with another format and binding, so the depth texture has the
  // same size as the colour one, as targets bound together must.
  locDesc.myFormat = GPU_FORMAT_D24_UNORM_S8_UINT;
  locDesc.myBindFlags = GPU_BIND_DEPTH_STENCIL;
  const GPU_Handle locDepth = locDevice->CreateTexture2D(locDesc, nullptr);
  const GPU_Handle locTarget = locDevice->CreateRenderTargetView(locColour);
  const GPU_Handle locDepthView = locDevice->CreateDepthStencilView(locDepth);
  ASSERT_TRUE(locTarget && locDepthView) << locDevice->GetLastError();
  const GPU_Handle locVs = locShader(*locDevice, ourVertexShader, "vs_4_0");
  // Passes the vertex colour through, so one shader draws the black, white and red quads.
  const GPU_Handle locPs = locShader(*locDevice,
                                     "struct VSOut { float4 myPos : POSITION; float4 myColor : COLOR0; };\n"
                                     "float4 main(VSOut aVSOut) : COLOR0\n{\n\treturn aVSOut.myColor;\n}\n",
                                     "ps_4_0");
  const GPU_InputElement locElements[] = {{"POSITION", 0, GPU_FORMAT_R32G32B32A32_FLOAT, 0, 0},
                                          {"COLOR", 0, GPU_FORMAT_R8G8B8A8_UNORM, 0, 16},
                                          {"TEXCOORD", 0, GPU_FORMAT_R32G32_FLOAT, 0, 20}};
  const GPU_Handle locLayout = locDevice->CreateInputLayout(locElements, 3, locVs);
  Vertex locVertices[24];
  locQuad(locVertices, 16, 8, 112, 40, 0xFF000000);
  // Counter-clockwise: the back face counts as well.
  locQuad(locVertices + 6, 64, 24, 160, 56, 0xFF000000);
  // Exchanging two corners of each triangle reverses its direction but covers the same pixels.
  std::swap(locVertices[7], locVertices[8]);
  std::swap(locVertices[10], locVertices[11]);
  // Vertices 12 to 17 are the white quad, 18 to 23 the red one. Both span the target, so only the
  // stencil decides where they show.
  locQuad(locVertices + 12, 0, 0, (float)ourWidth, (float)ourHeight, 0xFFFFFFFF);
  locQuad(locVertices + 18, 0, 0, (float)ourWidth, (float)ourHeight, 0xFFFF0000);
  const GPU_BufferDesc locBufferDesc = {sizeof(locVertices), GPU_USAGE_IMMUTABLE, GPU_BIND_VERTEX_BUFFER, 0};
  const GPU_Handle locBuffer = locDevice->CreateBuffer(locBufferDesc, locVertices);
  const float locBlack[4] = {0, 0, 0, 1};
  locDevice->ClearRenderTargetView(locTarget, locBlack);
  // The count has to begin at 0, the value that the white quad later treats as not covered.
  locDevice->ClearDepthStencilView(locDepthView, GPU_CLEAR_DEPTH | GPU_CLEAR_STENCIL, 1.0f, 0);
  locDevice->SetRenderTargets(1, &locTarget, locDepthView);
  locDevice->SetViewport(GPU_Viewport{0, 0, ourWidth, ourHeight, 0.0f, 1.0f});
  // The default state drops back faces, and the reversed quad would then never reach the stencil.
  GPU_RasterizerDesc locNoCull = {};
  locNoCull.myFillMode = GPU_FILL_SOLID;
  locNoCull.myCullMode = GPU_CULL_NONE;
  locNoCull.myDepthClipEnable = true;
  locDevice->SetRasterizerState(locDevice->CreateRasterizerState(locNoCull));
  const uint32_t locStride = sizeof(Vertex), locOffset = 0;
  locDevice->SetInputLayout(locLayout);
  locDevice->SetVertexBuffers(0, 1, &locBuffer, &locStride, &locOffset);
  locDevice->SetPrimitiveTopology(GPU_TOPOLOGY_TRIANGLE_LIST);
  locDevice->SetVertexShader(locVs);
  locDevice->SetPixelShader(locPs);
  // Raises the value whichever of the three outcomes a pixel has. Saturating means that it stops
  // at 255 and does not wrap round to 0, which would read as uncovered.
  const GPU_StencilFace locCount = {GPU_STENCIL_INCR_SAT, GPU_STENCIL_INCR_SAT, GPU_STENCIL_INCR_SAT,
                                    GPU_COMPARE_ALWAYS};
  // Depth testing and writing are off, the stencil is on with full read and write masks, and both
  // faces use the same rule. The reference of 1 plays no part, as the comparison passes always and
  // the operation only adds one.
  locDevice->SetDepthStencilState(
    locDevice->CreateDepthStencilState({false, false, GPU_COMPARE_ALWAYS, true, 255, 255, locCount, locCount}), 1);
  // Both quads in one draw. Their overlap, columns 64 to 111 and rows 24 to 39, ends at 2 and the
  // rest of each at 1. They are black on black, so the colour does not show them.
  locDevice->Draw(12, 0);
  // KEEP leaves the counts as they are, which the red quad needs afterwards.
  const GPU_StencilFace locNotZero = {GPU_STENCIL_KEEP, GPU_STENCIL_KEEP, GPU_STENCIL_KEEP, GPU_COMPARE_NOT_EQUAL};
  locDevice->SetDepthStencilState(
    locDevice->CreateDepthStencilState({false, false, GPU_COMPARE_ALWAYS, true, 255, 255, locNotZero, locNotZero}),
    0);
  locDevice->Draw(6, 12);
  const GPU_StencilFace locTwo = {GPU_STENCIL_KEEP, GPU_STENCIL_KEEP, GPU_STENCIL_KEEP, GPU_COMPARE_EQUAL};
  // Compares for equality with the reference 2, so only the overlap passes.
  locDevice->SetDepthStencilState(
    locDevice->CreateDepthStencilState({false, false, GPU_COMPARE_ALWAYS, true, 255, 255, locTwo, locTwo}), 2);
  // Drawn after the white quad, so the overlap turns from white to red.
  locDevice->Draw(6, 18);
  const std::vector<uint8_t> locPixels = locReadBack(*locDevice, locColour);
  ASSERT_FALSE(locPixels.empty());
  struct Row
  {
    uint32_t myX, myY;
    uint8_t myRgb[3];
  };
  // One point for each possible outcome: a count of 1 from a front face, 2 from both, 1 from a
  // back face, and 0.
  for (const Row& r : {Row{30, 20, {255, 255, 255}},   // the first quad only
                       Row{100, 30, {255, 0, 0}},      // both
                       Row{140, 50, {255, 255, 255}},  // the second (back-facing) only
                       Row{200, 100, {0, 0, 0}}})      // neither
  {
    const uint8_t* p = &locPixels[((size_t)r.myY * ourWidth + r.myX) * 4];
    EXPECT_EQ((std::vector<uint8_t>{r.myRgb[0], r.myRgb[1], r.myRgb[2]}), std::vector<uint8_t>(p, p + 3))
      << r.myX << ", " << r.myY;
  }
}

TEST(GPU_Gl33, ReportsShaderAndLinkFailures)
{
  std::string locError;
  auto locDevice = locGl33(GPU_SURFACE_OFFSCREEN, &locError);
  if (!locDevice)
    GTEST_SKIP() << "no OpenGL 3.3 through EGL: " << locError;
  // GLSL is given directly, without the translator. The text parses but calls a function that is
  // not declared, so it is the GL compiler that refuses it; the handle is then 0 and the message
  // says so.
  EXPECT_EQ(0u, locDevice->CreatePixelShader("#version 330\nvoid main() { undefined(); }\n"));
  EXPECT_NE(std::string::npos, locDevice->GetLastError().find("did not compile"));
}


TEST(GPU_Gl33, DrawsAndPresentsInAWindowUnderXvfb)
{
  // Outside the inner block, so the server is still running when the device closes its windows.
  ZavXServer locServer;
  if (locServer.Display().empty())
    GTEST_SKIP() << "Xvfb could not be started";
  // Set before the device is made, since the connection to the X server is opened from this
  // variable.
  setenv("DISPLAY", locServer.Display().c_str(), 1);
  std::string locError;
  {
    auto locDevice = locGl33(GPU_SURFACE_WINDOW, &locError);
    ASSERT_TRUE(locDevice) << locError;
    const GPU_Handle locChain = locSwapChain(*locDevice);
    ASSERT_NE(0u, locChain) << locDevice->GetLastError();
    const GPU_Handle locBack = locDevice->GetBackBuffer(locChain);
    EXPECT_EQ(96u * 32u, locDrawScene(*locDevice, locBack));
    EXPECT_TRUE(locDevice->Present(locChain, 0)) << locDevice->GetLastError();
    // The back buffer is checked first. If the screen check below fails and this one does not, the
    // fault lies in presenting and not in drawing.
    locCheckPixels(locReadBack(*locDevice, locBack), 2);
    // What the X server shows: the red band above and left of the green
    // square, wherever the window was placed.
    // The window is mapped by the server in its own time: show the picture
    // again until the server has it, a bounded number of times.
    ZavTempDir locDir;
    const std::string locShot = locDir.File("screen.png");
    // Starts at a value other than 0 so that the loop runs; only a passed Python check ends it
    // early.
    int locStatus = -1;
    std::string locOutput;
    for (int locAttempt = 0; locAttempt < 50 && locStatus != 0; ++locAttempt)
    {
      if (locAttempt > 0)
      {
        // The first try uses the Present made before the loop. Each later one waits 100 ms and
        // presents again, about five seconds of waiting at most.
        usleep(100 * 1000);
        locDevice->Present(locChain, 0);
      }
      locOutput = ZavRunCommand("import -display " + locServer.Display() + " -window root " + locShot + " 2>&1", &locStatus);
      if (locStatus != 0)
        continue;
      // box finds the smallest rectangle around all pixels within 2 of a colour, with exclusive
      // right and lower sides. Only distances are compared: red is 96 by 32, and green begins 144
      // - 16 = 128 to the right and 64 - 8 = 56 below it. Turned upside down, green would lie
      // above red and fail.
      locOutput = ZavRunCommand(
      "/usr/bin/python3 -c \"import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1]).convert('RGB')\n"
      "def box(c):\n  pts = [(x, y) for y in range(im.size[1]) for x in range(im.size[0]) "
      "if max(abs(a - b) for a, b in zip(im.getpixel((x, y)), c)) <= 2]\n"
      "  return (min(p[0] for p in pts), min(p[1] for p in pts), max(p[0] for p in pts) + 1, max(p[1] for p in pts) + 1) if pts else None\n"
      "r = box((255, 0, 0)); g = box((0, 255, 0))\nprint(r, g)\n"
      "sys.exit(0 if r and g and r[2] - r[0] == 96 and r[3] - r[1] == 32 and g[1] - r[1] == 56 and g[0] - r[0] == 128 else 1)\" " +
        locShot + " 2>&1",
        &locStatus);
    }
    EXPECT_EQ(0, locStatus) << locOutput;
    // An extra screen: a second window sharing the device.
    GPU_SwapChainDesc locExtra = {};
    // This chain is given only its size, its own window and a title; format and sample count stay
    // 0, and it still has to be created.
    locExtra.myWidth = 80;
    locExtra.myHeight = 60;
    locExtra.myOwnWindowFlag = true;
    locExtra.myTitle = "second screen";
    const GPU_Handle locSecond = locDevice->CreateSwapChain(locExtra);
    ASSERT_NE(0u, locSecond) << locDevice->GetLastError();
    const GPU_Handle locSecondView = locDevice->CreateRenderTargetView(locDevice->GetBackBuffer(locSecond));
    const float locGreen[4] = {0, 1, 0, 1};
    locDevice->ClearRenderTargetView(locSecondView, locGreen);
    EXPECT_TRUE(locDevice->Present(locSecond, 0)) << locDevice->GetLastError();
    // The second chain is released while the first is still in use. The Present after it shows
    // that the device goes on drawing to its first window.
    locDevice->Release(locSecond);
    EXPECT_TRUE(locDevice->Present(locChain, 1)) << locDevice->GetLastError();
  }
  // Done after the block has destroyed the device, so that later tests do not look for this
  // server.
  unsetenv("DISPLAY");
}
} // namespace
