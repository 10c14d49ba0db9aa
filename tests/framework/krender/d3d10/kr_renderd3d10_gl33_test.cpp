// The Direct3D 10 renderer on the OpenGL 3.3 device, off-screen through EGL
// and in a window under an X server the test starts (Xvfb): a clear, a
// rectangle cleared by drawing, a DXT1 file made by ImageMagick copied to the
// back buffer, a surface shader reading it, a broken shader drawing magenta;
// the BMP and JPG screenshots are checked by Pillow. Skipped with the reason
// when EGL or GL 3.3 (or the X server) is not to be had.
#include "kr_renderd3d10.h"

#include "gpu_device.h"
#include "gpu_shadertranslate.h"
#include "kc_systempaths.h"
#include "kr_error.h"
#include "kr_expvariabletable.h"
#include "kr_renderlock.h"
#include "kr_texture.h"
#include "zav_gl33render.h"
#include "zav_gltest.h"
#include "zav_testutil.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// The back buffer is read back here through the device itself rather than through a screenshot.
// The device kind, the retry delay and the renderer instance are static state shared by the whole
// process, so they are set before the renderer is created and put back at the end for the tests
// that follow.
TEST(RenderD3D10Gl33, ClearsAndPresentsOffScreen)
{
  {
    std::string locError;
    if (!ZavHasGl33Device(&locError))
      GTEST_SKIP() << "No OpenGL 3.3 device: " << locError;
  }
  KR_RenderD3D10::SetDeviceKind("gl33");
  KR_RenderD3D::ourRestoreRetryDelayMs = 0;
  KR_RenderSettings locSettings;
  locSettings.myWidth = 64;
  locSettings.myHeight = 32;
  locSettings.myColorDepth = 32;
  locSettings.myStencilBuffer = true;
  ZavGl33Render* locRender = ZavGl33Render::Make();
  ASSERT_TRUE(locRender->CreateD3D(nullptr));
  ASSERT_TRUE(locRender->Init(locSettings));
  GPU_Device* locDevice = locRender->GetDevice();
  ASSERT_TRUE(locDevice);
  EXPECT_STREQ("gl33", locDevice->GetKind());

  ASSERT_TRUE(locRender->BeginDraw(true));
  // The colour is a 0xAARRGGBB word and the null rectangle stands for the whole target. 0xFF2040C0
  // is therefore red 0x20, green 0x40, blue 0xC0 and alpha 0xFF, the bytes checked below in R, G,
  // B, A order.
  locRender->Clear(nullptr, 1 | 2 | 4, 0xFF2040C0, 1.0f, 0);
  locRender->EndDraw();
  // One BeginDraw and EndDraw pair on a fresh device must give exactly one present; a present made
  // during Init would show up here as well.
  EXPECT_EQ(1u, locDevice->GetCount(GPU_COUNT_PRESENTS));

  const KR_D3D10Screen* locScreen = locRender->GetMainScreen();
  ASSERT_TRUE(locScreen);
  // The back buffer is not mapped directly: a staging texture with CPU read access takes a copy
  // first. Its size must follow the settings above, as CopyResource works between textures of
  // equal size and matching format.
  GPU_TextureDesc locStaging{64, 32, 1, 1, GPU_FORMAT_R8G8B8A8_UNORM, 1, GPU_USAGE_STAGING, 0, GPU_CPU_ACCESS_READ,
                             false};
  const GPU_Handle locCopy = locDevice->CreateTexture2D(locStaging, nullptr);
  ASSERT_NE(0u, locCopy) << locDevice->GetLastError();
  locDevice->CopyResource(locCopy, locScreen->myBackBuffer);
  GPU_Mapped locMapped{};
  ASSERT_TRUE(locDevice->Map(locCopy, 0, GPU_MAP_READ, &locMapped)) << locDevice->GetLastError();
  const uint8_t* locPixels = static_cast<const uint8_t*>(locMapped.myData);
  // The two values on each axis give the four corners, so a clear that stops short of an edge is
  // noticed.
  for (int y : {0, 31})
    for (int x : {0, 63})
    {
      // Rows are stepped by the mapped pitch and not by 64 * 4, as a driver may pad them. Pixel
      // (63, 31) starts at 31 * pitch + 252.
      const uint8_t* p = locPixels + size_t(y) * locMapped.myRowPitch + size_t(x) * 4;
      EXPECT_EQ(0x20, p[0]) << x << "," << y;
      EXPECT_EQ(0x40, p[1]) << x << "," << y;
      EXPECT_EQ(0xC0, p[2]) << x << "," << y;
      EXPECT_EQ(0xFF, p[3]) << x << "," << y;
    }
  locDevice->Unmap(locCopy, 0);
  // The copy was made straight on the device, so it is released by hand while the device still
  // exists; Destroy takes the device away.
  locDevice->Release(locCopy);

  KR_Render::Destroy();
  EXPECT_EQ(0, KR_RenderD3D::GetTrackedResourceCount());
  KR_RenderD3D10::SetDeviceKind(nullptr);
  KR_RenderD3D::ourRestoreRetryDelayMs = 500;
}

namespace
{
  // The Pillow script below repeats this size and the probe points as literals, so a change here
  // has to be made there too.
  const int ourWidth = 128;
  const int ourHeight = 64;

  // The vertex is 24 bytes: the position takes bytes 0 to 15 and the texture coordinates start at
  // 16. The input layout in locDrawQuad writes these offsets out by hand and has to follow any
  // change of the fields.
  struct QuadVertex
  {
    float myX, myY, myZ, myW, myU, myV;
  };

  // The position goes through untouched, so the vertices must already be in clip space;
  // locDrawQuad converts the pixels.
  const char* locQuadVertexShader =
    "struct VSINPUT { float4 myPos : POSITION; float2 myUV : TEXCOORD0; };\n"
    "struct VSOUT { float4 oPosition : POSITION; float2 t0 : TEXCOORD0; };\n"
    "VSOUT main(VSINPUT v) { VSOUT o; o.oPosition = v.myPos; o.t0 = v.myUV; return o; }\n";
  // A surface's shader: it reads the green DDS texture.
  const char* locSurfaceShader =
    "sampler2D diffuseMap : register(s0);\n"
    "struct VSOut\n{\n\tfloat2 myUV : TEXCOORD0;\n};\n"
    "float4 main(VSOut aVSOut) : COLOR0\n{\n\treturn tex2D(diffuseMap, aVSOut.myUV);\n}\n";
  // It calls a function that is declared nowhere, so it cannot compile. The quad drawn with it
  // must still appear, in magenta.
  const char* locBrokenShader =
    "struct VSOut\n{\n\tfloat2 myUV : TEXCOORD0;\n};\n"
    "float4 main(VSOut aVSOut) : COLOR0\n{\n\treturn notAFunction(aVSOut.myUV);\n}\n";

  // Draws a quad over the pixels [x0, x1) x [y0, y1) with the pixel shader,
  // the view at stage 0 and c16 = (0, 0, 0, -1), so that nothing is clipped.
  void locDrawQuad(KR_RenderD3D10& aRender, GPU_Handle aPixelShader, GPU_Handle aView, int x0, int y0, int x1, int y1)
  {
    GPU_Device* d = aRender.GetDevice();
    KC_String locErrors;
    const GPU_Handle locVs = aRender.CompileShaderCached(locQuadVertexShader, "quad", "vs_4_0", &locErrors);
    // An ASSERT in a void helper leaves just this helper. The caller goes on, and the missing quad
    // then shows up in the picture check as well.
    ASSERT_NE(0u, locVs) << locErrors.GetString();
    const GPU_InputElement locElements[] = {{"POSITION", 0, GPU_FORMAT_R32G32B32A32_FLOAT, 0, 0},
                                            {"TEXCOORD", 0, GPU_FORMAT_R32G32_FLOAT, 0, 16}};
    const GPU_Handle locLayout = d->CreateInputLayout(locElements, 2, locVs);
    ASSERT_NE(0u, locLayout) << d->GetLastError();
    // Pixels become clip coordinates, with y turned over because clip space points up. The quad
    // from (56, 8) to (72, 24) on 128 x 64 gives l = -0.125, r = 0.125, t = 0.75 and b = 0.25.
    const float l = 2.0f * x0 / ourWidth - 1, r = 2.0f * x1 / ourWidth - 1;
    const float t = 1 - 2.0f * y0 / ourHeight, b = 1 - 2.0f * y1 / ourHeight;
    // Strip order: top left, bottom left, top right, bottom right. The first three corners and the
    // last three make the two triangles; listing the corners around the edge instead would leave
    // part of the quad uncovered.
    const QuadVertex locQuad[4] = {{l, t, 0.5f, 1, 0, 0}, {l, b, 0.5f, 1, 0, 1}, {r, t, 0.5f, 1, 1, 0}, {r, b, 0.5f, 1, 1, 1}};
    const GPU_BufferDesc locVbDesc{sizeof(locQuad), GPU_USAGE_IMMUTABLE, GPU_BIND_VERTEX_BUFFER, 0};
    const GPU_Handle locVb = d->CreateBuffer(locVbDesc, locQuad);
    // Eighteen registers of four floats make 288 bytes, enough to reach c16 and c17. Everything
    // but c16.w stays zero.
    float locConstants[18][4] = {};
    locConstants[16][3] = -1.0f;
    const GPU_BufferDesc locCbDesc{sizeof(locConstants), GPU_USAGE_IMMUTABLE, GPU_BIND_CONSTANT_BUFFER, 0};
    const GPU_Handle locCb = d->CreateBuffer(locCbDesc, locConstants);
    // Without culling the winding of the strip does not matter.
    GPU_RasterizerDesc locRaster{GPU_FILL_SOLID, GPU_CULL_NONE, false, 0, 0, 0, true, false, false, false};
    const GPU_Handle locRasterState = d->CreateRasterizerState(locRaster);
    // The depth description is zeroed and its comparison set to ALWAYS, so the depth values left
    // by the clear do not decide whether the quad appears.
    GPU_DepthStencilDesc locDepth{};
    locDepth.myDepthFunc = GPU_COMPARE_ALWAYS;
    const GPU_Handle locDepthState = d->CreateDepthStencilState(locDepth);
    GPU_BlendDesc locBlend{};
    // Source times one plus destination times zero is the shader's colour unchanged, which the
    // probes need to compare exact colours. The write mask must be set as well: the zeroed
    // description would let no channel through, while 15 sets all four channel bits.
    locBlend.mySrcBlend = locBlend.mySrcBlendAlpha = GPU_BLEND_ONE;
    locBlend.myDestBlend = locBlend.myDestBlendAlpha = GPU_BLEND_ZERO;
    locBlend.myBlendOp = locBlend.myBlendOpAlpha = GPU_BLEND_OP_ADD;
    locBlend.myWriteMask[0] = 15;
    const GPU_Handle locBlendState = d->CreateBlendState(locBlend);
    GPU_SamplerDesc locSamplerDesc{GPU_FILTER_POINT, GPU_FILTER_POINT, GPU_FILTER_POINT, GPU_ADDRESS_CLAMP,
                                   GPU_ADDRESS_CLAMP, GPU_ADDRESS_CLAMP, 0, 1, GPU_COMPARE_NEVER, {0, 0, 0, 0}, 0, 100};
    const GPU_Handle locSampler = d->CreateSamplerState(locSamplerDesc);
    const uint32_t locStride = sizeof(QuadVertex), locOffset = 0;
    const float locFactor[4] = {0, 0, 0, 0};
    d->SetVertexBuffers(0, 1, &locVb, &locStride, &locOffset);
    d->SetInputLayout(locLayout);
    d->SetPrimitiveTopology(GPU_TOPOLOGY_TRIANGLE_STRIP);
    d->SetVertexShader(locVs);
    d->SetPixelShader(aPixelShader);
    d->SetPSConstantBuffers(0, 1, &locCb);
    // The view may be 0, as it is for the broken shader; stage 0 is then bound to no texture.
    d->SetPSShaderResources(0, 1, &aView);
    d->SetPSSamplers(0, 1, &locSampler);
    d->SetRasterizerState(locRasterState);
    d->SetDepthStencilState(locDepthState, 0);
    d->SetBlendState(locBlendState, locFactor, 0xFFFFFFFF);
    d->SetViewport(GPU_Viewport{0, 0, uint32_t(ourWidth), uint32_t(ourHeight), 0, 1});
    d->Draw(4, 0);
    // These are the objects made in this call. The pixel shader and the view belong to the caller
    // and are left alone.
    for (GPU_Handle h : {locVs, locLayout, locVb, locCb, locRasterState, locDepthState, locBlendState, locSampler})
      d->Release(h);
  }

  // Pillow reads a saved picture and checks the regions' colours.
  void locCheckPicture(const std::string& aPath, int aTolerance)
  {
    // The first probe lies on the blue background, the others at the middle of the 16 x 16 squares
    // drawn by locDrawAndSave: the square over x 80 to 95 is probed at 88. Being 8 pixels from the
    // edge keeps JPG blur out of the result. The script exits with 1 and prints the bad probes
    // when a channel is off by more than the tolerance; a wrong picture size fails too, through
    // the assert.
    const std::string locScript =
      "import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1]).convert('RGB')\n"
      "assert im.size == (128, 64), im.size\n"
      "probes = [((100, 48), (0, 0, 255)), ((16, 16), (255, 0, 0)), ((40, 16), (0, 255, 0)),"
      " ((64, 16), (255, 0, 255)), ((88, 16), (0, 255, 0))]\n"
      "bad = [(xy, im.getpixel(xy), e) for xy, e in probes"
      " if max(abs(a - b) for a, b in zip(im.getpixel(xy), e)) > int(sys.argv[2])]\n"
      "print(bad)\nsys.exit(1 if bad else 0)\n";
    ZavTempDir locDir;
    const std::string locScriptPath = locDir.File("check.py");
    FILE* locFile = fopen(locScriptPath.c_str(), "w");
    ASSERT_TRUE(locFile);
    fputs(locScript.c_str(), locFile);
    fclose(locFile);
    // It starts at -1 so that a command which never reports a status counts as failed. The 2>&1
    // below brings a Python traceback into the failure message.
    int locStatus = -1;
    const std::string locOutput = ZavRunCommand("/usr/bin/python3 " + locScriptPath + " '" + aPath + "' " +
                                                std::to_string(aTolerance) + " 2>&1", &locStatus);
    EXPECT_EQ(0, locStatus) << aPath << ": " << locOutput;
  }

  // The check frame on the renderer of type 2, on gl33 shown in
  // aSurface; the screenshots land in aFolder.
  void locDrawAndSave(uint32_t aSurface, const std::string& aFolder)
  {
    // The kind and the surface are static and are read when the device is made, so both come
    // before CreateD3D. They are put back after Destroy.
    KR_RenderD3D10::SetDeviceKind("gl33");
    KR_RenderD3D10::SetDeviceSurface(aSurface);
    KR_RenderD3D::ourRestoreRetryDelayMs = 0;
    KR_RenderSettings locSettings;
    locSettings.myWidth = ourWidth;
    locSettings.myHeight = ourHeight;
    locSettings.myColorDepth = 32;
    locSettings.myStencilBuffer = true;
    ZavGl33Render* locRender = ZavGl33Render::Make();
    ASSERT_TRUE(locRender->CreateD3D(nullptr));
    ASSERT_TRUE(locRender->Init(locSettings));
    ASSERT_EQ(int(KR_Render::RENDERTYPE_D3D10), KR_Render::ourRenderType);
    // The name has no extension and is relative: it finds textures/green.dds because SetUp made
    // the file and moved the working folder there.
    KR_Texture* locGreen = KR_Texture::GetTexture("textures/green", 0, 0, nullptr);
    // The device data is checked before it is cast and read, since a texture object can exist
    // without any.
    ASSERT_TRUE(locGreen && locGreen->myRenderSpecificData);
    const KR_D3D10_Texture* locGreenData = static_cast<const KR_D3D10_Texture*>(locGreen->myRenderSpecificData);
    // BC1 is the Direct3D 10 name for DXT1, so the file has reached the device still compressed.
    EXPECT_EQ(uint32_t(GPU_FORMAT_BC1_UNORM), locGreenData->myFormat);
    ASSERT_TRUE(locRender->BeginDraw(true));
    {
      KR_RenderLock locLock;
      locRender->Clear(nullptr, 1 | 2 | 4, 0xFF0000FF, 1.0f, 0);
      // A KR_Rect is x, y, width and height: this one covers x 8 to 23 and y 8 to 23, with its
      // middle at the probe (16, 16).
      const KR_Rect locRed{8, 8, 16, 16};
      locRender->Clear(&locRed, 1, 0xFFFF0000, 1.0f, 0);
      const KR_Rect locCopy{32, 8, 16, 16};
      // A null source takes the whole texture. It is 16 x 16 like the target, so nothing is
      // scaled.
      EXPECT_TRUE(locRender->TextureToBackbuffer(locGreen, nullptr, &locCopy));
      // A shader that fails to compile still has to yield something to draw with, as the quad at x
      // 56 to 71 is expected in magenta. It gets no texture view.
      const GPU_Handle locBroken = locRender->CompilePixelShader(locBrokenShader, "surfaces/broken.sur", false, false);
      locDrawQuad(*locRender, locBroken, 0, 56, 8, 72, 24);
      const GPU_Handle locSurface = locRender->CompilePixelShader(locSurfaceShader, "surfaces/green.sur", false, false);
      locDrawQuad(*locRender, locSurface, locGreenData->myShaderView, 80, 8, 96, 24);
      for (GPU_Handle h : {locBroken, locSurface})
      {
        // The tracker takes pointers, so the handle is cast to one. Both shaders are taken off its
        // list and released here, since the count checked after Destroy must be 0.
        KR_RenderD3D::UntrackResource(reinterpret_cast<void*>(uintptr_t(h)));
        locRender->GetDevice()->Release(h);
      }
      // The extension given is not the one written: with the second argument false the picture
      // lands in frame.bmp, which is the name checked below, and with true it is a JPG. Both are
      // taken before EndDraw, while the frame is still in the back buffer.
      EXPECT_TRUE(locRender->SaveScreenshot((aFolder + "/frame.png").c_str(), false, true));
      EXPECT_TRUE(locRender->SaveScreenshot((aFolder + "/frame.jpg").c_str(), true, true));
    }
    locRender->EndDraw();
    // The reference from GetTexture is given back before Destroy, so that the texture does not
    // outlive the device or count as a tracked resource.
    locGreen->Release();
    KR_Render::Destroy();
    EXPECT_EQ(0, KR_RenderD3D::GetTrackedResourceCount());
    KR_RenderD3D10::SetDeviceKind(nullptr);
    KR_RenderD3D10::SetDeviceSurface(GPU_SURFACE_OFFSCREEN);
    KR_RenderD3D::ourRestoreRetryDelayMs = 500;
    // The files are checked once the renderer is gone. JPG is lossy and so gets the wider
    // tolerance, 6 steps a channel against 2.
    locCheckPicture(aFolder + "/frame.bmp", 2);
    locCheckPicture(aFolder + "/frame.jpg", 6);
  }

  class RenderD3D10Frame : public ::testing::Test
  {
  protected:
    // A skip here keeps the test body from running, but TearDown still runs, so it must cope with
    // a half-finished SetUp.
    void SetUp() override
    {
      std::string locError;
      if (!ZavHasGl33Device(&locError))
        GTEST_SKIP() << "No OpenGL 3.3 device: " << locError;
      int locStatus = -1;
      ZavRunCommand("command -v convert", &locStatus);
      if (locStatus != 0)
        GTEST_SKIP() << "ImageMagick is not installed";
      // Saved after the skips, so an empty path tells TearDown that the working folder was never
      // changed.
      myOldFolder = std::filesystem::current_path();
      std::filesystem::current_path(myDir.Path());
      std::filesystem::create_directories("textures");
      // The command inherits the working folder, so the file lands in the temporary one. No
      // mipmaps are asked for, and pure green lets the probes expect (0, 255, 0).
      const std::string locOutput = ZavRunCommand(
        "convert -size 16x16 xc:'#00FF00' -define dds:compression=dxt1 -define dds:mipmaps=0 textures/green.dds 2>&1",
        &locStatus);
      ASSERT_EQ(0, locStatus) << locOutput;
      KC_SystemPaths::Init("Zavrona Tools", nullptr);
      KR_Render::SetShaderCacheEnabled(true);
    }
    void TearDown() override
    {
      // The folder is left before the fixture's members, the temporary folder among them, are
      // destroyed. Setting an empty path would throw.
      if (!myOldFolder.empty())
        std::filesystem::current_path(myOldFolder);
    }
    ZavTempDir myDir;
    std::filesystem::path myOldFolder;
  };
}

TEST_F(RenderD3D10Frame, DrawsTheFrameOffScreen)
{
  locDrawAndSave(GPU_SURFACE_OFFSCREEN, myDir.Path());
}

TEST_F(RenderD3D10Frame, DrawsTheFrameInAWindowUnderXvfb)
{
  // The server is declared before the display scope, so it is destroyed after it: DISPLAY is unset
  // first and the server goes last.
  ZavXServer locServer;
  if (locServer.Display().empty())
    GTEST_SKIP() << "Xvfb could not be started";
  struct DisplayScope
  {
    explicit DisplayScope(const std::string& aDisplay) { setenv("DISPLAY", aDisplay.c_str(), 1); }
    ~DisplayScope() { unsetenv("DISPLAY"); }
  } locDisplay(locServer.Display());
  locDrawAndSave(GPU_SURFACE_WINDOW, myDir.Path());
}

TEST_F(RenderD3D10Frame, ASecondStartTranslatesNoShader)
{
  // The first start may translate (the cache may be empty); the second finds
  // every shader of the back end in the cache.
  for (int locStart = 0; locStart < 2; ++locStart)
  {
    // The counter runs on over the whole process, so the test compares it before and after a start
    // instead of expecting 0.
    const uint64_t locBefore = GPU_GetTranslationCount();
    KR_RenderD3D10::SetDeviceKind("gl33");
    KR_RenderSettings locSettings;
    locSettings.myWidth = 32;
    locSettings.myHeight = 16;
    locSettings.myColorDepth = 32;
    ZavGl33Render* locRender = ZavGl33Render::Make();
    ASSERT_TRUE(locRender->CreateD3D(nullptr));
    ASSERT_TRUE(locRender->Init(locSettings));
    // Destroy ends the first renderer completely, so the second start has to get its shaders again
    // and can avoid translating them just through the cache.
    KR_Render::Destroy();
    KR_RenderD3D10::SetDeviceKind(nullptr);
    if (locStart == 1)
    {
      EXPECT_EQ(locBefore, GPU_GetTranslationCount());
    }
  }
}

// This test stands outside the fixture: it needs neither ImageMagick nor a working folder, and it
// does its own checks for the device.
TEST(RenderD3D10Gl33, MultisampledWindowResolvesForReadingAndTheCopyTargetUnderXvfb)
{
  ZavXServer locServer;
  if (locServer.Display().empty())
    GTEST_SKIP() << "Xvfb could not be started";
  struct DisplayScope
  {
    explicit DisplayScope(const std::string& aDisplay) { setenv("DISPLAY", aDisplay.c_str(), 1); }
    ~DisplayScope() { unsetenv("DISPLAY"); }
  } locDisplay(locServer.Display());
  {
    // A small off-screen device answers the question about multisampling before any static setting
    // is touched, so the skips have nothing to undo. The block ends its life before the renderer
    // makes its own device.
    GPU_DeviceDesc locDesc{GPU_SURFACE_OFFSCREEN, 0, 16, 16, "probe"};
    std::string locError;
    std::unique_ptr<GPU_Device> locProbe(GPU_CreateDevice("gl33", locDesc, &locError));
    if (!locProbe)
      GTEST_SKIP() << "No OpenGL 3.3 device: " << locError;
    // Zero quality levels means that this format has no 4-sample target. The 4 must match myFSAA
    // below.
    if (locProbe->CheckMultisampleQualityLevels(GPU_FORMAT_R8G8B8A8_UNORM, 4) == 0)
      GTEST_SKIP() << "The OpenGL device offers no 4-sample targets";
  }
  KR_RenderD3D10::SetDeviceKind("gl33");
  KR_RenderD3D10::SetDeviceSurface(GPU_SURFACE_WINDOW);
  KR_RenderSettings locSettings;
  locSettings.myWidth = 32;
  locSettings.myHeight = 16;
  locSettings.myColorDepth = 32;
  locSettings.myFullscreen = false;
  locSettings.myStencilBuffer = true;
  locSettings.myFSAA = 4;
  ZavGl33Render* locRender = ZavGl33Render::Make();
  ASSERT_TRUE(locRender->CreateD3D(nullptr));
  ASSERT_TRUE(locRender->Init(locSettings));
  ASSERT_TRUE(locRender->IsMultisampled());
  // The renderer's own textures exist on the device too: the NULL texture and
  // the 32-bit float depth texture.
  ASSERT_NE(locRender->GetNullTexture(), nullptr);
  EXPECT_NE(locRender->GetNullTexture()->myRenderSpecificData, nullptr);
  ASSERT_NE(locRender->GetDepthTexture(), nullptr);
  const KR_D3D10_Texture* locDepth = static_cast<const KR_D3D10_Texture*>(locRender->GetDepthTexture()->myRenderSpecificData);
  ASSERT_NE(locDepth, nullptr);
  // Depth is kept as a colour value in a float texture, which is why it needs a render target
  // view.
  EXPECT_EQ(uint32_t(GPU_FORMAT_R32_FLOAT), locDepth->myFormat);
  EXPECT_NE(0u, locDepth->myRenderTargetView);

  // One word a pixel, row after row. Indices 4 and 20 are pixels of the first row: 4 lies within
  // the red part of width 8, 20 lies in the blue beyond it.
  std::vector<uint32_t> locPixels(32 * 16, 0);
  ASSERT_TRUE(locRender->BeginDraw(true));
  {
    KR_RenderLock locLock;
    // Blue over the whole multisampled back buffer, a red part drawn by the clear quad.
    locRender->Clear(nullptr, 1 | 2 | 4, 0xFF0000FFu, 1.0f, 0);
    const KR_Rect locPart{0, 0, 8, 16};
    locRender->Clear(&locPart, 1, 0xFFFF0000u, 1.0f, 0);
    // Multisampled pixels cannot be copied out directly, so this read has to go through a resolve.
    // The words come back as 0xAARRGGBB, like the clear colours.
    ASSERT_TRUE(locRender->DumpScreenTemp(locPixels.data(), true));
    EXPECT_EQ(0xFFFF0000u, locPixels[4]);
    EXPECT_EQ(0xFF0000FFu, locPixels[20]);
    // Drawing into the resolved copy, then back over the back buffer.
    ASSERT_TRUE(locRender->SetRenderToCopyTarget(true, true));
    // This clear goes to the copy alone. The back buffer is still red and blue until the next call
    // switches back and carries the copy over.
    locRender->Clear(nullptr, 1, 0xFF00FF00u, 1.0f, 0);
    ASSERT_TRUE(locRender->SetRenderToCopyTarget(false, true));
    ASSERT_TRUE(locRender->DumpScreenTemp(locPixels.data(), true));
    // Green at both places shows that the whole copy was brought back: x 4 was red before and x 20
    // blue.
    EXPECT_EQ(0xFF00FF00u, locPixels[4]);
    EXPECT_EQ(0xFF00FF00u, locPixels[20]);
  }
  locRender->EndDraw();
  KR_Render::Destroy();
  EXPECT_EQ(0, KR_RenderD3D::GetTrackedResourceCount());
  KR_RenderD3D10::SetDeviceKind(nullptr);
  KR_RenderD3D10::SetDeviceSurface(GPU_SURFACE_OFFSCREEN);
}
