// The devices' adapter, display modes, multisampling, swap-chain resize and
// full screen: the recording device's tables, and gl33 off-screen (a
// multisampled target resolved for reading, a resized back buffer) and in a
// window under an X server the test starts (modes of the display, a
// multisampled picture resolved on Present, full screen).
#include "gpu_device.h"

#include <csignal>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

#include "gpu_shadertranslate.h"
#include "zav_gltest.h"
#include "zav_testutil.h"


namespace
{

// Makes the 64 by 64 device a test runs on. An empty pointer means it could not be made; the tests
// then fail or skip and print anErrorOut as the reason. The unique_ptr owns the device, so it goes
// when the test's scope ends.
std::unique_ptr<GPU_Device> locDevice(const char* aKind, uint32_t aSurface, std::string* anErrorOut)
{
  GPU_DeviceDesc locDesc = {};
  locDesc.mySurface = aSurface;
  locDesc.myWidth = 64;
  locDesc.myHeight = 64;
  locDesc.myTitle = "display test";
  return std::unique_ptr<GPU_Device>(GPU_CreateDevice(aKind, locDesc, anErrorOut));
}

// Hands back whatever the device returns without checking it, because several tests ask for a
// sample count that must be refused and expect 0 here.
GPU_Handle locSwapChain(GPU_Device& aDevice, uint32_t aWidth, uint32_t aHeight, uint32_t aSamples)
{
  GPU_SwapChainDesc locDesc = {};
  locDesc.myWidth = aWidth;
  locDesc.myHeight = aHeight;
  locDesc.myFormat = GPU_FORMAT_R8G8B8A8_UNORM;
  locDesc.mySampleCount = aSamples;
  return aDevice.CreateSwapChain(locDesc);
}

// Bytes R, G, B, A per pixel, top row first, of a (possibly multisampled) texture.
std::vector<uint8_t> locRead(GPU_Device& aDevice, GPU_Handle aTexture)
{
  // The size comes from the texture itself, so the same helper serves a back buffer before and
  // after ResizeBuffers.
  GPU_TextureDesc locSource = {};
  EXPECT_TRUE(aDevice.GetTextureDesc(aTexture, &locSource));
  GPU_TextureDesc locDesc = {};
  locDesc.myWidth = locSource.myWidth;
  locDesc.myHeight = locSource.myHeight;
  locDesc.myMipLevels = 1;
  locDesc.myArraySize = 1;
  locDesc.myFormat = GPU_FORMAT_R8G8B8A8_UNORM;
  locDesc.myUsage = GPU_USAGE_STAGING;
  locDesc.myCpuAccess = GPU_CPU_ACCESS_READ;
  const GPU_Handle locStaging = aDevice.CreateTexture2D(locDesc, nullptr);
  // A plain copy needs equal sample counts, and the staging texture has one sample per pixel. A
  // multisampled source is therefore resolved, which averages the samples of each pixel into one
  // colour.
  if (locSource.mySampleCount > 1)
    aDevice.ResolveSubresource(locStaging, 0, aTexture, 0, locSource.myFormat);
  else
    aDevice.CopyResource(locStaging, aTexture);
  GPU_Mapped locMapped;
  std::vector<uint8_t> locPixels;
  // If Map fails the vector stays empty, which is why the callers assert the size before they
  // index into it.
  if (aDevice.Map(locStaging, 0, GPU_MAP_READ, &locMapped))
  {
    // Rows are copied one at a time because myRowPitch may be larger than myWidth * 4. The result
    // is packed: pixel (x, y) starts at byte (y * width + x) * 4.
    for (uint32_t y = 0; y < locDesc.myHeight; ++y)
      locPixels.insert(locPixels.end(), (const uint8_t*)locMapped.myData + y * locMapped.myRowPitch,
                       (const uint8_t*)locMapped.myData + y * locMapped.myRowPitch + locDesc.myWidth * 4);
    aDevice.Unmap(locStaging, 0);
  }
  aDevice.Release(locStaging);
  return locPixels;
}

// The first letter of the profile chooses the stage: "vs_4_0" makes a vertex shader, anything else
// a pixel shader. A failed translation is recorded as a test failure but does not stop the test.
GPU_Handle locShader(GPU_Device& aDevice, const char* anHlsl, const char* aProfile)
{
  std::string locGlsl, locError;
  EXPECT_TRUE(GPU_TranslateHlsl(anHlsl, "main", aProfile, &locGlsl, &locError)) << locError;
  return aProfile[0] == 'v' ? aDevice.CreateVertexShader(locGlsl.c_str()) : aDevice.CreatePixelShader(locGlsl.c_str());
}

// Clears the back buffer blue and draws a red triangle over its upper-left
// half (a clockwise front face): its long edge crosses pixels diagonally.
void locDrawTriangle(GPU_Device& aDevice, GPU_Handle aBackBuffer)
{
  // The viewport below is set from this size, so the triangle fills the back buffer at 64 by 64
  // and again after a resize to 32 by 16.
  GPU_TextureDesc locDesc = {};
  aDevice.GetTextureDesc(aBackBuffer, &locDesc);
  const GPU_Handle locTarget = aDevice.CreateRenderTargetView(aBackBuffer);
  // A failing ASSERT leaves only this function; the calling test carries on and reads back a
  // picture without the triangle.
  ASSERT_NE(0u, locTarget) << aDevice.GetLastError();
  const GPU_Handle locVs = locShader(aDevice, "float4 main(float4 aPos : POSITION) : POSITION { return aPos; }", "vs_4_0");
  const GPU_Handle locPs = locShader(aDevice, "float4 main() : COLOR0 { return float4(1, 0, 0, 1); }", "ps_4_0");
  const GPU_InputElement locElement = {"POSITION", 0, GPU_FORMAT_R32G32B32A32_FLOAT, 0, 0};
  const GPU_Handle locLayout = aDevice.CreateInputLayout(&locElement, 1, locVs);
  // Clip space corners: upper left, upper right, lower left. The long edge runs from the upper
  // right to the lower left corner, so in a 64 by 64 target pixel (5, 5) is inside and (60, 60) is
  // outside.
  const float locVertices[3][4] = {{-1, 1, 0.5f, 1}, {1, 1, 0.5f, 1}, {-1, -1, 0.5f, 1}};
  const GPU_BufferDesc locBufferDesc = {sizeof(locVertices), GPU_USAGE_DEFAULT, GPU_BIND_VERTEX_BUFFER, 0};
  const GPU_Handle locBuffer = aDevice.CreateBuffer(locBufferDesc, locVertices);
  // No depth buffer is bound when drawing, so the depth comparison is set to one that passes
  // whatever is there.
  GPU_DepthStencilDesc locNoDepth = {};
  locNoDepth.myDepthFunc = GPU_COMPARE_ALWAYS;
  const GPU_Handle locDepthState = aDevice.CreateDepthStencilState(locNoDepth);
  // With culling off the picture does not depend on which way the triangle faces. Multisampling is
  // switched on so that edge pixels can be covered in part.
  GPU_RasterizerDesc locRasterizer = {};
  locRasterizer.myFillMode = GPU_FILL_SOLID;
  locRasterizer.myCullMode = GPU_CULL_NONE;
  locRasterizer.myDepthClipEnable = true;
  locRasterizer.myMultisampleEnable = true;
  const GPU_Handle locRasterizerState = aDevice.CreateRasterizerState(locRasterizer);
  const float locBlue[4] = {0, 0, 1, 1};
  aDevice.ClearRenderTargetView(locTarget, locBlue);
  aDevice.SetRenderTargets(1, &locTarget, 0);
  aDevice.SetViewport(GPU_Viewport{0, 0, locDesc.myWidth, locDesc.myHeight, 0.0f, 1.0f});
  aDevice.SetDepthStencilState(locDepthState, 0);
  aDevice.SetRasterizerState(locRasterizerState);
  // One vertex is a single float4 position, so the stride is 4 * 4 = 16 bytes.
  const uint32_t locStride = 16, locOffset = 0;
  aDevice.SetInputLayout(locLayout);
  aDevice.SetVertexBuffers(0, 1, &locBuffer, &locStride, &locOffset);
  aDevice.SetPrimitiveTopology(GPU_TOPOLOGY_TRIANGLE_LIST);
  aDevice.SetVertexShader(locVs);
  aDevice.SetPixelShader(locPs);
  aDevice.Draw(3, 0);
}

// Pixels of a resolved picture (R, G, B, A) neither red nor blue: the mixed
// ones along the edge that only more samples per pixel give.
int locMixedPixels(const std::vector<uint8_t>& somePixels)
{
  // With four samples a pixel on the edge has one, two or three of them red, giving about 64, 128
  // or 191 in red and the rest in blue. All of these lie between 40 and 215, while pure red and
  // pure blue have a 0 and a 255 and are left out.
  int locCount = 0;
  for (size_t i = 0; i + 3 < somePixels.size(); i += 4)
    if (somePixels[i] > 40 && somePixels[i] < 215 && somePixels[i + 2] > 40 && somePixels[i + 2] < 215)
      ++locCount;
  return locCount;
}
} // namespace

// ---- The recording device's tables ------------------------------------------------------------------

TEST(GPU_RecordDisplay, ModesAreListedByFormatSmallestFirst)
{
  // The list is sorted by size and then by refresh rate: the first two entries differ in rate, 60
  // before 75, and the widest mode comes last. Asking for one format must return modes of that
  // format only.
  std::string locError;
  auto locRecord = locDevice("record", GPU_SURFACE_OFFSCREEN, &locError);
  ASSERT_TRUE(locRecord) << locError;
  GPU_AdapterDesc locAdapter;
  ASSERT_TRUE(locRecord->GetAdapterDesc(&locAdapter));
  EXPECT_EQ(locAdapter.myOutputCount, 1u);
  std::vector<GPU_DisplayMode> locModes;
  ASSERT_TRUE(locRecord->GetDisplayModes(0, GPU_FORMAT_R8G8B8A8_UNORM, &locModes));
  ASSERT_EQ(locModes.size(), 10u);
  EXPECT_EQ(locModes[0].myWidth, 640u);
  EXPECT_EQ(locModes[0].myRefreshNumerator, 60u);
  EXPECT_EQ(locModes[1].myRefreshNumerator, 75u);
  EXPECT_EQ(locModes[9].myWidth, 1600u);
  for (const GPU_DisplayMode& m : locModes)
    EXPECT_EQ(m.myFormat, (uint32_t)GPU_FORMAT_R8G8B8A8_UNORM);
  // The adapter has one output, numbered 0, so output 1 has no modes to list.
  EXPECT_FALSE(locRecord->GetDisplayModes(1, 0, &locModes));
  // A table of the test's own: unsorted and with a repeat.
  const GPU_DisplayMode locTable[] = {{1024, 768, 60, 1, GPU_FORMAT_B8G8R8A8_UNORM},
                                      {800, 600, 60, 1, GPU_FORMAT_B8G8R8A8_UNORM},
                                      {1024, 768, 60, 1, GPU_FORMAT_B8G8R8A8_UNORM},
                                      {800, 600, 60, 1, GPU_FORMAT_B5G6R5_UNORM}};
  // Of these four rows the format filter drops the B5G6R5 one and the repeated 1024 by 768 is
  // listed once. That leaves two modes, with 800 by 600 moved to the front.
  GPU_SetRecordDisplayModes(locTable, 4);
  ASSERT_TRUE(locRecord->GetDisplayModes(0, GPU_FORMAT_B8G8R8A8_UNORM, &locModes));
  ASSERT_EQ(locModes.size(), 2u);
  EXPECT_EQ(locModes[0].myWidth, 800u);
  // Format 0 asks for every format. The two 800 by 600 rows differ in format and both stay, so
  // with 1024 by 768 there are three.
  ASSERT_TRUE(locRecord->GetDisplayModes(0, 0, &locModes));
  EXPECT_EQ(locModes.size(), 3u);
  // The table is set by a free function and not on locRecord, so the test takes its own rows out
  // again before it ends.
  GPU_SetRecordDisplayModes(nullptr, 0);
}

TEST(GPU_RecordDisplay, SampleCountsComeFromTheTable)
{
  std::string locError;
  auto locRecord = locDevice("record", GPU_SURFACE_OFFSCREEN, &locError);
  ASSERT_TRUE(locRecord) << locError;
  struct Row
  {
    uint32_t myFormat;
    uint32_t mySamples;
    uint32_t myLevels;
  };
  // A level count of 0 means the combination is refused. Three and 16 samples are refused for a
  // colour format, and a block-compressed format is refused at 4 samples even though R8G8B8A8
  // takes that count.
  const Row locRows[] = {
    {GPU_FORMAT_R8G8B8A8_UNORM, 1, 1}, {GPU_FORMAT_R8G8B8A8_UNORM, 2, 1}, {GPU_FORMAT_R8G8B8A8_UNORM, 3, 0},
    {GPU_FORMAT_R8G8B8A8_UNORM, 4, 8}, {GPU_FORMAT_R8G8B8A8_UNORM, 8, 1}, {GPU_FORMAT_R8G8B8A8_UNORM, 16, 0},
    {GPU_FORMAT_BC1_UNORM, 4, 0},
  };
  for (const Row& r : locRows)
    EXPECT_EQ(locRecord->CheckMultisampleQualityLevels(r.myFormat, r.mySamples), r.myLevels) << r.mySamples;
  // A count the table refuses makes no texture and no swap chain.
  EXPECT_EQ(locSwapChain(*locRecord, 32, 32, 3), 0u);
  // Eight samples had one level in the rows above. Setting it to 0 must change both the answer to
  // the query and what CreateSwapChain accepts.
  GPU_SetRecordMultisampleLevels(8, 0);
  EXPECT_EQ(locRecord->CheckMultisampleQualityLevels(GPU_FORMAT_R8G8B8A8_UNORM, 8), 0u);
  EXPECT_EQ(locSwapChain(*locRecord, 32, 32, 8), 0u);
  // Puts the levels back, since the change was made by a free function and is not tied to this
  // device.
  GPU_ResetRecordMultisampleLevels();
  const GPU_Handle locChain = locSwapChain(*locRecord, 32, 32, 4);
  ASSERT_NE(locChain, 0u);
  GPU_TextureDesc locDesc = {};
  // The back buffer carries the sample count asked for, and with more than one sample it is not
  // bindable as a shader resource.
  ASSERT_TRUE(locRecord->GetTextureDesc(locRecord->GetBackBuffer(locChain), &locDesc));
  EXPECT_EQ(locDesc.mySampleCount, 4u);
  EXPECT_EQ(locDesc.myBindFlags & GPU_BIND_SHADER_RESOURCE, 0u);
}

TEST(GPU_RecordDisplay, ResizeAndFullScreenKeepTheBackBufferHandle)
{
  std::string locError;
  auto locRecord = locDevice("record", GPU_SURFACE_OFFSCREEN, &locError);
  ASSERT_TRUE(locRecord) << locError;
  const GPU_Handle locChain = locSwapChain(*locRecord, 32, 16, 1);
  const GPU_Handle locBack = locRecord->GetBackBuffer(locChain);
  const GPU_Handle locView = locRecord->CreateRenderTargetView(locBack);
  // A height of 0 keeps the present one: the buffer goes from 32 by 16 to 100 by 16, and its
  // recorded data must then hold 100 * 16 * 4 = 6400 bytes.
  ASSERT_TRUE(locRecord->ResizeBuffers(locChain, 100, 0));
  EXPECT_EQ(locRecord->GetBackBuffer(locChain), locBack);
  GPU_TextureDesc locDesc = {};
  ASSERT_TRUE(locRecord->GetTextureDesc(locBack, &locDesc));
  EXPECT_EQ(locDesc.myWidth, 100u);
  EXPECT_EQ(locDesc.myHeight, 16u);
  ASSERT_NE(GPU_GetRecordedData(locRecord.get(), locBack, 0), nullptr);
  EXPECT_EQ(GPU_GetRecordedData(locRecord.get(), locBack, 0)->size(), 100u * 16u * 4u);
  // The view made before still clears the resized buffer.
  const float locWhite[4] = {1, 1, 1, 1};
  // The last recorded byte belongs to the lower right pixel of the new size. Finding 255 there
  // shows that the old view reaches the whole resized buffer and not just its former 32 by 16
  // area.
  locRecord->ClearRenderTargetView(locView, locWhite);
  EXPECT_EQ(GPU_GetRecordedData(locRecord.get(), locBack, 0)->back(), 255);
  EXPECT_FALSE(locRecord->GetFullscreenState(locChain));
  EXPECT_TRUE(locRecord->SetFullscreenState(locChain, true));
  EXPECT_TRUE(locRecord->GetFullscreenState(locChain));
  EXPECT_TRUE(locRecord->SetFullscreenState(locChain, false));
  EXPECT_FALSE(locRecord->GetFullscreenState(locChain));
  // The first refusal is for a handle this test never received from CreateSwapChain. The second,
  // below, uses the valid chain, so there the simulated removal is the reason for it.
  EXPECT_FALSE(locRecord->ResizeBuffers(locChain + 100, 8, 8));
  locRecord->SimulateRemoval(7);
  EXPECT_FALSE(locRecord->ResizeBuffers(locChain, 8, 8));
}

// ---- gl33 ---------------------------------------------------------------------------------------------

TEST(GPU_Gl33Display, MultisampledTargetIsResolvedForReadingAndOnPresent)
{
  std::string locError;
  auto locGl = locDevice("gl33", GPU_SURFACE_OFFSCREEN, &locError);
  // A machine without a usable OpenGL skips the test; only wrong behaviour of a device that exists
  // counts as a failure.
  if (!locGl)
    GTEST_SKIP() << "no OpenGL 3.3 through EGL: " << locError;
  // GL offers no quality levels: one per count it takes, none for others.
  EXPECT_EQ(locGl->CheckMultisampleQualityLevels(GPU_FORMAT_R8G8B8A8_UNORM, 1), 1u);
  EXPECT_EQ(locGl->CheckMultisampleQualityLevels(GPU_FORMAT_R8G8B8A8_UNORM, 3), 0u);
  EXPECT_EQ(locGl->CheckMultisampleQualityLevels(GPU_FORMAT_BC1_UNORM, 4), 0u);
  // Whether four samples are offered depends on the driver. If the query says no, creating the
  // swap chain has to agree with it before the test is skipped.
  if (locGl->CheckMultisampleQualityLevels(GPU_FORMAT_R8G8B8A8_UNORM, 4) == 0)
  {
    EXPECT_EQ(locSwapChain(*locGl, 64, 64, 4), 0u);
    GTEST_SKIP() << "this OpenGL offers no 4 samples per pixel";
  }
  const GPU_Handle locChain = locSwapChain(*locGl, 64, 64, 4);
  ASSERT_NE(locChain, 0u) << locGl->GetLastError();
  const GPU_Handle locBack = locGl->GetBackBuffer(locChain);
  GPU_TextureDesc locDesc = {};
  ASSERT_TRUE(locGl->GetTextureDesc(locBack, &locDesc));
  EXPECT_EQ(locDesc.mySampleCount, 4u);
  // Not readable by shaders, as Direct3D 10 back buffers with samples.
  EXPECT_EQ(locGl->CreateShaderResourceView(locBack), 0u);
  locDrawTriangle(*locGl, locBack);
  // The back buffer has four samples, so locRead takes its resolving branch here.
  const std::vector<uint8_t> locPixels = locRead(*locGl, locBack);
  ASSERT_EQ(locPixels.size(), 64u * 64u * 4u);
  EXPECT_EQ(locPixels[(5 * 64 + 5) * 4 + 0], 255);    // inside: red
  EXPECT_EQ(locPixels[(60 * 64 + 60) * 4 + 2], 255);  // outside: blue
  // The edge crosses one pixel in each of the 64 rows. Asking for more than 20 mixed ones leaves
  // room for different sample positions, while a picture with one sample per pixel has none.
  EXPECT_GT(locMixedPixels(locPixels), 20);           // the edge: both
  EXPECT_TRUE(locGl->Present(locChain, 0)) << locGl->GetLastError();
  // Resized: same handle, new size, drawn and read again.
  ASSERT_TRUE(locGl->ResizeBuffers(locChain, 32, 16)) << locGl->GetLastError();
  EXPECT_EQ(locGl->GetBackBuffer(locChain), locBack);
  // The handle was fetched before the resize and is used on purpose afterwards, to show that its
  // description, drawing and reading all follow the new size.
  ASSERT_TRUE(locGl->GetTextureDesc(locBack, &locDesc));
  EXPECT_EQ(locDesc.myWidth, 32u);
  EXPECT_EQ(locDesc.myHeight, 16u);
  locDrawTriangle(*locGl, locBack);
  const std::vector<uint8_t> locSmall = locRead(*locGl, locBack);
  ASSERT_EQ(locSmall.size(), 32u * 16u * 4u);
  EXPECT_EQ(locSmall[(1 * 32 + 1) * 4 + 0], 255);
  // (15, 31) in row and column is the last pixel of the 32 by 16 picture, well outside the
  // triangle, so its blue byte is 255.
  EXPECT_EQ(locSmall[(15 * 32 + 31) * 4 + 2], 255);
  EXPECT_TRUE(locGl->Present(locChain, 0)) << locGl->GetLastError();
  // Off screen there is no window to make full screen.
  EXPECT_FALSE(locGl->SetFullscreenState(locChain, true));
  EXPECT_FALSE(locGl->GetFullscreenState(locChain));
}

namespace
{
// Grabs the X screen until Pillow's check (a Python expression over the
// image im) holds, presenting again between tries; the check's output.
bool locScreenShows(GPU_Device& aDevice, GPU_Handle aChain, const std::string& aDisplay, const std::string& aCheck,
                    std::string* anOutputOut)
{
  ZavTempDir locDir;
  const std::string locShot = locDir.File("screen.png");
  // Any value but 0 lets the loop begin. It becomes 0 only when both the grab and the Python check
  // have succeeded.
  int locStatus = -1;
  // At most 50 tries with 100 ms between them: about five seconds of waiting plus the time the two
  // programs take.
  for (int locAttempt = 0; locAttempt < 50 && locStatus != 0; ++locAttempt)
  {
    if (locAttempt > 0)
      usleep(100 * 1000);
    aDevice.Present(aChain, 0);
    *anOutputOut = ZavRunCommand("import -display " + aDisplay + " -window root " + locShot + " 2>&1", &locStatus);
    // After a failed grab there may be no picture to open, so the check is left out and the next
    // try begins. aCheck is pasted into a double-quoted shell argument further down, so it may use
    // single quotes but no double ones.
    if (locStatus != 0)
      continue;
    *anOutputOut = ZavRunCommand("/usr/bin/python3 -c \"import sys\nfrom PIL import Image\n"
                                 "im = Image.open(sys.argv[1]).convert('RGB')\nok = " + aCheck +
                                   "\nprint(im.size, ok)\nsys.exit(0 if ok else 1)\" " + locShot + " 2>&1",
                                 &locStatus);
  }
  return locStatus == 0;
}
} // namespace

TEST(GPU_Gl33Display, WindowModesMultisampledPresentAndFullScreenUnderXvfb)
{
  // Declared outside the inner block so that the X server outlives the device whose window it
  // shows.
  ZavXServer locServer;
  if (locServer.Display().empty())
    GTEST_SKIP() << "Xvfb could not be started";
  // Must come before the device is made, because an X client looks up its display in the
  // environment when it connects.
  setenv("DISPLAY", locServer.Display().c_str(), 1);
  {
    std::string locError;
    auto locGl = locDevice("gl33", GPU_SURFACE_WINDOW, &locError);
    ASSERT_TRUE(locGl) << locError;
    GPU_AdapterDesc locAdapter;
    ASSERT_TRUE(locGl->GetAdapterDesc(&locAdapter));
    EXPECT_EQ(locAdapter.myOutputCount, 1u);
    EXPECT_FALSE(locAdapter.myDescription.empty());
    // The X screen's own size is among its modes, in both 8-bit orders.
    for (uint32_t locFormat : {(uint32_t)GPU_FORMAT_R8G8B8A8_UNORM, (uint32_t)GPU_FORMAT_B8G8R8A8_UNORM})
    {
      std::vector<GPU_DisplayMode> locModes;
      ASSERT_TRUE(locGl->GetDisplayModes(0, locFormat, &locModes));
      // The display used here is 640 by 480; that size has to appear at least once in each format
      // asked for.
      bool locFound = false;
      for (const GPU_DisplayMode& m : locModes)
        locFound |= m.myWidth == 640 && m.myHeight == 480 && m.myFormat == locFormat;
      EXPECT_TRUE(locFound) << locFormat << ": " << locModes.size() << " modes";
    }
    // Without four samples the test goes on with one, and the check for mixed edge pixels is
    // replaced by True.
    const uint32_t locSamples = locGl->CheckMultisampleQualityLevels(GPU_FORMAT_R8G8B8A8_UNORM, 4) ? 4 : 1;
    const GPU_Handle locChain = locSwapChain(*locGl, 64, 64, locSamples);
    ASSERT_NE(locChain, 0u) << locGl->GetLastError();
    locDrawTriangle(*locGl, locGl->GetBackBuffer(locChain));
    std::string locOutput;
    // The window shows the resolved picture: red, blue and mixed edge pixels.
    const std::string locWindowed =
      "(lambda px: px.count((255, 0, 0)) > 1000 and px.count((0, 0, 255)) > 1000 and " +
      std::string(locSamples > 1 ? "sum(1 for p in px if 40 < p[0] < 215 and 40 < p[2] < 215) > 20"
                                 : "True") +
      ")(list(im.getdata()))";
    // The check counts colours over the whole screen, so it does not matter where the window was
    // placed. Each half of the 64 by 64 picture has about 2000 pixels, hence the limit of 1000.
    EXPECT_TRUE(locScreenShows(*locGl, locChain, locServer.Display(), locWindowed, &locOutput)) << locOutput;
    // Full screen: the picture covers the screen.
    ASSERT_TRUE(locGl->SetFullscreenState(locChain, true)) << locGl->GetLastError();
    EXPECT_TRUE(locGl->GetFullscreenState(locChain));
    // On 640 by 480 the edge runs where x / 640 + y / 480 is 1. (300, 20) gives about 0.51 and is
    // red, (630, 470) gives about 1.96 and is blue. A window still 64 pixels wide could not cover
    // both points.
    const std::string locFull = "im.getpixel((300, 20)) == (255, 0, 0) and im.getpixel((630, 470)) == (0, 0, 255)";
    EXPECT_TRUE(locScreenShows(*locGl, locChain, locServer.Display(), locFull, &locOutput)) << locOutput;
    ASSERT_TRUE(locGl->SetFullscreenState(locChain, false)) << locGl->GetLastError();
    EXPECT_FALSE(locGl->GetFullscreenState(locChain));
    // The target and the buffers are resized by separate calls, so both get the same 80 by 40
    // before the next Present.
    EXPECT_TRUE(locGl->ResizeTarget(locChain, 80, 40)) << locGl->GetLastError();
    EXPECT_TRUE(locGl->ResizeBuffers(locChain, 80, 40)) << locGl->GetLastError();
    EXPECT_TRUE(locGl->Present(locChain, 0)) << locGl->GetLastError();
  }
  // The variable is removed once the device is gone, so that a later test does not try to reach
  // this server.
  unsetenv("DISPLAY");
}

// A copy into a texture no copy or draw has used yet reads the source (the
// destination's first framebuffer once was bound for reading as well).
TEST(GPU_Gl33Display, CopyIntoAFreshTextureReadsTheSource)
{
  std::string locError;
  auto locGl = locDevice("gl33", GPU_SURFACE_OFFSCREEN, &locError);
  if (!locGl)
    GTEST_SKIP() << "no OpenGL 3.3 through EGL: " << locError;
  GPU_TextureDesc locDesc = {};
  locDesc.myWidth = 16;
  locDesc.myHeight = 8;
  locDesc.myMipLevels = 1;
  locDesc.myArraySize = 1;
  locDesc.myFormat = GPU_FORMAT_R8G8B8A8_UNORM;
  locDesc.myBindFlags = GPU_BIND_RENDER_TARGET | GPU_BIND_SHADER_RESOURCE;
  const GPU_Handle locSource = locGl->CreateTexture2D(locDesc, nullptr);
  // This texture must stay untouched until the copy below. Clearing it or drawing into it first
  // would take away the state the test is about.
  const GPU_Handle locDest = locGl->CreateTexture2D(locDesc, nullptr);
  const GPU_Handle locView = locGl->CreateRenderTargetView(locSource);
  const float locGreen[4] = {0, 1, 0, 1};
  locGl->ClearRenderTargetView(locView, locGreen);
  // A null box copies the whole subresource.
  locGl->CopySubresourceRegion(locDest, 0, 0, 0, locSource, 0, nullptr);
  const std::vector<uint8_t> locPixels = locRead(*locGl, locDest);
  ASSERT_EQ(locPixels.size(), 16u * 8u * 4u);
  // Byte 1 is the green of the first pixel. The data has 512 bytes, so byte 509 is the green of
  // the last pixel, and both ends of the copy are covered.
  EXPECT_EQ(locPixels[1], 255);
  EXPECT_EQ(locPixels[locPixels.size() - 3], 255);
}
