// The editor's drawer on the OpenGL 3.3 device, off-screen through EGL and
// in a window under an X server the test starts (Xvfb). The front end's test
// renderer records the drawer's frame; every draw is replayed on the device
// with the Direct3D conventions kept (pre-transformed pixel coordinates with
// the half-pixel offset, BGRA colours, DXT3 glyph atlases), the back buffer
// is saved, and Pillow finds each shape at the pixels the drawing formulas
// give and "warm" in 0xFFFF8800.
#include "kg_guidrawer.h"

#include "gpu_device.h"
#include "gpu_shadertranslate.h"
#include "kc_imagefactory.h"
#include "kg_testsupport.h"
#include "kg_ttffontcollection.h"
#include "kr_renderfactory.h"
#include "kr_surfacehooks.h"
#include "kr_texture.h"

#include "zav_gltest.h"
#include "zav_testutil.h"
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <memory>


namespace
{

  const int ourWidth = 1024;
  const int ourHeight = 768;

  const char* const ourVs =
    "struct VSIn { float4 myPos : POSITION; float4 myColor : COLOR0; float2 myUV : TEXCOORD0; };\n"
    "struct VSOut { float4 myPos : POSITION; float4 myColor : COLOR0; float2 myUV : TEXCOORD0; };\n"
    "VSOut main(VSIn v)\n{\n\tVSOut o;\n\to.myPos = v.myPos;\n\to.myColor = v.myColor;\n\to.myUV = v.myUV;\n"
    "\treturn o;\n}\n";
  const char* const ourPlainPs =
    "struct VSOut { float4 myPos : POSITION; float4 myColor : COLOR0; float2 myUV : TEXCOORD0; };\n"
    "float4 main(VSOut v) : COLOR0\n{\n\treturn v.myColor;\n}\n";
  const char* const ourTexturedPs =
    "Texture2D tex0 : register(t0);\nsampler sampler0 : register(s0);\n"
    "struct VSOut { float4 myPos : POSITION; float4 myColor : COLOR0; float2 myUV : TEXCOORD0; };\n"
    "float4 main(VSOut v) : COLOR0\n{\n\treturn v.myColor * tex0.Sample(sampler0, v.myUV);\n}\n";

  struct GlVertex
  {
    float myPos[4];
    float myColor[4];
    float myUV[2];
  };

  GPU_Device* ourDevice = nullptr;

  // The test renderer, with each draw replayed on the device.
  class GlReplayRender : public KR_TestRender
  {
  public:
    bool SetUpDevice(GPU_Handle aBackBuffer)
    {
      GPU_Device& d = *ourDevice;
      myTarget = d.CreateRenderTargetView(aBackBuffer);
      std::string locGlsl, locError;
      if (!GPU_TranslateHlsl(ourVs, "main", "vs_4_0", &locGlsl, &locError))
        return false;
      myVs = d.CreateVertexShader(locGlsl.c_str());
      if (!GPU_TranslateHlsl(ourPlainPs, "main", "ps_4_0", &locGlsl, &locError))
        return false;
      myPlainPs = d.CreatePixelShader(locGlsl.c_str());
      if (!GPU_TranslateHlsl(ourTexturedPs, "main", "ps_4_0", &locGlsl, &locError))
        return false;
      myTexturedPs = d.CreatePixelShader(locGlsl.c_str());
      const GPU_InputElement locElements[] = {{"POSITION", 0, GPU_FORMAT_R32G32B32A32_FLOAT, 0, 0},
                                              {"COLOR", 0, GPU_FORMAT_R32G32B32A32_FLOAT, 0, 16},
                                              {"TEXCOORD", 0, GPU_FORMAT_R32G32_FLOAT, 0, 32}};
      myLayout = d.CreateInputLayout(locElements, 3, myVs);
      GPU_BlendDesc b = {};
      b.myBlendEnable[0] = true;
      b.mySrcBlend = b.mySrcBlendAlpha = GPU_BLEND_SRC_ALPHA;
      b.myDestBlend = b.myDestBlendAlpha = GPU_BLEND_INV_SRC_ALPHA;
      b.myBlendOp = b.myBlendOpAlpha = GPU_BLEND_OP_ADD;
      b.myWriteMask[0] = 0xF;
      const float locFactor[4] = {0, 0, 0, 0};
      d.SetBlendState(d.CreateBlendState(b), locFactor, 0xFFFFFFFF);
      GPU_DepthStencilDesc locNoDepth = {};
      locNoDepth.myDepthFunc = GPU_COMPARE_ALWAYS;
      d.SetDepthStencilState(d.CreateDepthStencilState(locNoDepth), 0);
      GPU_RasterizerDesc r = {};
      r.myFillMode = GPU_FILL_SOLID;
      r.myCullMode = GPU_CULL_NONE;
      r.myDepthClipEnable = true;
      d.SetRasterizerState(d.CreateRasterizerState(r));
      GPU_SamplerDesc s = {};
      s.myAddressU = s.myAddressV = s.myAddressW = GPU_ADDRESS_CLAMP;
      s.myMaxLod = 100.0f;
      mySampler = d.CreateSamplerState(s);
      d.SetRenderTargets(1, &myTarget, 0);
      d.SetViewport(GPU_Viewport{0, 0, uint32_t(ourWidth), uint32_t(ourHeight), 0.0f, 1.0f});
      const float locBlack[4] = {0, 0, 0, 1};
      d.ClearRenderTargetView(myTarget, locBlack);
      return myVs && myPlainPs && myTexturedPs && myLayout && myTarget;
    }

    bool PrepareTexture(KR_Texture* aTexture, void* const* someLevels, int aLevelCount, int aFormatKind) override
    {
      KR_TestRender::PrepareTexture(aTexture, someLevels, aLevelCount, aFormatKind);
      Upload(aTexture, someLevels && aLevelCount > 0 ? someLevels[0] : nullptr);
      return true;
    }
    void UpdateTexture(KR_Texture* aTexture, const KR_TexturePixelData& aPixels) override
    {
      KR_TestRender::UpdateTexture(aTexture, aPixels);
      Upload(aTexture, nullptr);
    }
    void SetSurface(KR_SurfaceInstance* anInstance, uint32_t aColor, float anAlphaReference, int aPassIndex) override
    {
      KR_TestRender::SetSurface(anInstance, aColor, anAlphaReference, aPassIndex);
      KR_SurfaceHooks& h = KR_SurfaceHooks::Get();
      myCurrent = anInstance && h.myGetFirstTexture ? h.myGetFirstTexture(anInstance) : nullptr;
    }
    void DrawIndexedVertexBuffer(const KR_VertexBufferList& someBuffers, KR_IndexBuffer* anIndexBuffer, int aDrawType,
                                 int aVertexCount, int aPrimitiveCount, int anArg) override
    {
      KR_TestRender::DrawIndexedVertexBuffer(someBuffers, anIndexBuffer, aDrawType, aVertexCount, aPrimitiveCount,
                                             anArg);
      Replay(myDraws.back());
    }

  private:
    void Upload(KR_Texture* aTexture, const void* aLevel0)
    {
      GPU_Device& d = *ourDevice;
      const int w = aTexture->GetAllocatedWidth();
      const int h = aTexture->GetAllocatedHeight();
      GPU_TextureDesc t = {};
      t.myWidth = uint32_t(w);
      t.myHeight = uint32_t(h);
      t.myMipLevels = 1;
      t.myArraySize = 1;
      t.myBindFlags = GPU_BIND_SHADER_RESOURCE;
      GPU_SubresourceData s = {};
      if (aTexture->GetFlags() & KR_TEXTUREFLAG_MEMORY_8BPP_A)
      {
        // The glyph atlas: DXT3 blocks, 16 bytes for 4 x 4 texels.
        t.myFormat = GPU_FORMAT_BC2_UNORM;
        s = {aTexture->GetMemoryTextureBuffer(), uint32_t(w / 4 * 16), uint32_t(w * h)};
      }
      else
      {
        // 0xAARRGGBB words: the bytes blue, green, red, alpha.
        t.myFormat = GPU_FORMAT_B8G8R8A8_UNORM;
        s = {aLevel0, uint32_t(w * 4), uint32_t(w * h * 4)};
      }
      if (!s.myData)
        return;
      auto locOld = myViews.find(aTexture);
      if (locOld != myViews.end())
        d.Release(locOld->second);
      const GPU_Handle locTexture = d.CreateTexture2D(t, &s);
      myViews[aTexture] = d.CreateShaderResourceView(locTexture);
    }

    void Replay(const Draw& aDraw)
    {
      GPU_Device& d = *ourDevice;
      std::vector<GlVertex> locVertices;
      for (uint16_t i : aDraw.myIndices)
      {
        const uint8_t* v = aDraw.myVertices.data() + size_t(i) * size_t(aDraw.myVertexSize);
        float x, y;
        uint32_t c;
        memcpy(&x, v, 4);
        memcpy(&y, v + 4, 4);
        memcpy(&c, v + 16, 4);
        GlVertex g = {};
        // Direct3D 9 screen space: pixel centres on whole coordinates.
        g.myPos[0] = (x + 0.5f) / float(ourWidth) * 2.0f - 1.0f;
        g.myPos[1] = 1.0f - (y + 0.5f) / float(ourHeight) * 2.0f;
        g.myPos[2] = 0.5f;
        g.myPos[3] = 1.0f;
        g.myColor[0] = float((c >> 16) & 0xFF) / 255.0f;
        g.myColor[1] = float((c >> 8) & 0xFF) / 255.0f;
        g.myColor[2] = float(c & 0xFF) / 255.0f;
        g.myColor[3] = float(c >> 24) / 255.0f;
        if (aDraw.myVertexSize == 28)
          memcpy(g.myUV, v + 20, 8);
        locVertices.push_back(g);
      }
      if (locVertices.empty())
        return;
      const GPU_BufferDesc b = {uint32_t(locVertices.size() * sizeof(GlVertex)), GPU_USAGE_IMMUTABLE,
                                GPU_BIND_VERTEX_BUFFER, 0};
      const GPU_Handle locBuffer = d.CreateBuffer(b, locVertices.data());
      const uint32_t locStride = sizeof(GlVertex), locOffset = 0;
      d.SetInputLayout(myLayout);
      d.SetVertexBuffers(0, 1, &locBuffer, &locStride, &locOffset);
      d.SetPrimitiveTopology(GPU_TOPOLOGY_TRIANGLE_LIST);
      d.SetVertexShader(myVs);
      const bool locTextured = aDraw.myVertexSize == 28 && myCurrent && myViews.count(myCurrent);
      d.SetPixelShader(locTextured ? myTexturedPs : myPlainPs);
      if (locTextured)
      {
        d.SetPSShaderResources(0, 1, &myViews[myCurrent]);
        d.SetPSSamplers(0, 1, &mySampler);
      }
      d.Draw(uint32_t(locVertices.size()), 0);
      d.Release(locBuffer);
    }

    GPU_Handle myTarget = 0, myVs = 0, myPlainPs = 0, myTexturedPs = 0, myLayout = 0, mySampler = 0;
    KR_Texture* myCurrent = nullptr;
    std::map<KR_Texture*, GPU_Handle> myViews;
  };

  KR_Render* locCreateReplay(const KR_RenderCreateOptions&, void*) { return new GlReplayRender(); }

  // The probe table: pixel, expected colour, what it shows. Shapes as queued
  // below on the 1024 x 768 back buffer.
  const char* const ourProbes =
    "probes = [\n"
    // Solid line (0.1, 0.1)-(0.4, 0.1), 4 wide: rows 75..78 around y 76.8.
    "  ((250, 77), (255, 255, 255), 'solid line'), ((250, 72), (0, 0, 0), 'above the line'),\n"
    "  ((250, 81), (0, 0, 0), 'below the line'),\n"
    // Dashed line from x 128, 100 pixels, dash 10: dashes at 128 + 20 i, 10 long, rows 153..154.
    "  ((132, 154), (255, 255, 255), 'dash 1'), ((142, 154), (0, 0, 0), 'gap 1'),\n"
    "  ((212, 154), (255, 255, 255), 'dash 5'), ((225, 154), (0, 0, 0), 'no sixth dash'),\n"
    // Rectangle (0.5, 0.5)-(0.75, 0.75): fill red from 512, border green 2 wide on 511..512 and 767..768.
    "  ((600, 480), (255, 0, 0), 'fill'), ((510, 480), (0, 0, 0), 'left of the frame'),\n"
    "  ((511, 480), (0, 255, 0), 'frame left'), ((512, 480), (0, 255, 0), 'frame left inner'),\n"
    "  ((513, 480), (255, 0, 0), 'fill left'), ((768, 480), (0, 255, 0), 'frame right'),\n"
    "  ((769, 480), (0, 0, 0), 'right of the frame'), ((600, 383), (0, 255, 0), 'frame top'),\n"
    // Circle at (256, 460.8), radius 51.2 px, ring 46.1 .. 56.3: blue.
    "  ((256, 512), (0, 0, 255), 'ring below'), ((307, 461), (0, 0, 255), 'ring right'),\n"
    "  ((205, 461), (0, 0, 255), 'ring left'), ((256, 410), (0, 0, 255), 'ring above'),\n"
    "  ((256, 461), (0, 0, 0), 'ring centre'), ((256, 522), (0, 0, 0), 'outside the ring'),\n"
    "]\n";

  void locQueueScene(KG_GuiDrawer& d)
  {
    const float locSolid[4] = {0.1f, 0.1f, 0.4f, 0.1f};
    d.DrawLine(locSolid, 4.0f, 0xFFFFFFFF);
    const float locDashed[4] = {0.125f, 0.2f, 0.125f + 100.0f / 1024.0f, 0.2f};
    d.DrawDashedLine(locDashed, 2.0f, 10.0f, 0xFFFFFFFF);
    const float locRect[4] = {0.5f, 0.5f, 0.75f, 0.75f};
    d.DrawRect(locRect, 2.0f, 0xFF00FF00, 0xFFFF0000);
    const float locCentre[2] = {0.25f, 0.6f};
    d.DrawCircle(locCentre, 0.05f, 0.01f, 0xFF0000FF);
    const float locPen[4] = {0.1f, 0.3f, 1.0f, 1.0f};
    const float locClip[4] = {0, 0, 1, 1};
    d.DrawText(1, locPen, u"Zoom <#f80>warm</>", locClip, 0xFFFFFFFF, -1.0f, true, false);
  }

  class KG_GuiDrawerGl33Test : public testing::Test
  {
  protected:
    void SetUp() override
    {
      myOldFolder = std::filesystem::current_path();
      std::filesystem::current_path(myDir.Path());
      const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
      const std::string locData = std::string(locSource ? locSource : "tests") + "/../framework/kgui/data";
      std::filesystem::create_directories("ui/skins");
      std::filesystem::copy_file(locData + "/ui/skins/line.tga", "ui/skins/line.tga");
      ASSERT_TRUE(KC_ImageFactory::Create());
    }
    void TearDown() override
    {
      KC_ImageFactory::Destroy();
      std::filesystem::current_path(myOldFolder);
    }

    // Draws the scene on a device of that surface and checks the picture.
    void RunScene(uint32_t aSurface)
    {
      const std::string locFont = KG_TestFontPath();
      if (locFont.empty())
        GTEST_SKIP() << "DejaVu Sans Bold is not installed";
      GPU_DeviceDesc locDesc = {};
      locDesc.mySurface = aSurface;
      locDesc.myWidth = ourWidth;
      locDesc.myHeight = ourHeight;
      locDesc.myTitle = "gui drawer";
      std::string locError;
      std::unique_ptr<GPU_Device> locDevice(GPU_CreateDevice("gl33", locDesc, &locError));
      if (!locDevice)
        GTEST_SKIP() << "No OpenGL 3.3 device: " << locError;
      ourDevice = locDevice.get();
      GPU_SwapChainDesc locChainDesc = {};
      locChainDesc.myWidth = ourWidth;
      locChainDesc.myHeight = ourHeight;
      locChainDesc.myFormat = GPU_FORMAT_R8G8B8A8_UNORM;
      locChainDesc.mySampleCount = 1;
      const GPU_Handle locChain = locDevice->CreateSwapChain(locChainDesc);
      ASSERT_NE(0u, locChain) << locDevice->GetLastError();
      const GPU_Handle locBack = locDevice->GetBackBuffer(locChain);

      KR_TestInstallSurfaceHooks();
      KR_TestVertexShader* locShader = new KR_TestVertexShader("NORMAL_MESH");
      KR_RenderFactory::RegisterBackEnd(0, &locCreateReplay);
      KR_RenderCreateOptions locOptions;
      ASSERT_TRUE(KR_RenderFactory::CreateRenderer(locOptions, nullptr, 0));
      KR_RenderSettings locSettings;
      locSettings.myWidth = ourWidth;
      locSettings.myHeight = ourHeight;
      GlReplayRender* locRender = static_cast<GlReplayRender*>(KR_Render::GetInstance());
      ASSERT_TRUE(locRender->Init(locSettings));
      ASSERT_TRUE(locRender->SetUpDevice(locBack)) << locDevice->GetLastError();
      {
        // The editor's drawer: the bold sans, then font 1 at 8 pixels in white.
        KG_GuiDrawer* d = KG_GuiDrawer::CreateSkinless(locFont.c_str(), 12, 255, 255, 255);
        ASSERT_NE(d, nullptr);
        ASSERT_TRUE(d->AddFont(1, 8, 255, 255, 255, false));
        locQueueScene(*d);
        d->Render();
        // Where "Zoom " and "warm" landed: the text draw's quads.
        const KR_TestRender::Draw& t = locRender->myDraws.back();
        ASSERT_EQ(t.myVertexCount, 8 * 4);
        float locBox[2][4] = {{1e9f, 1e9f, -1e9f, -1e9f}, {1e9f, 1e9f, -1e9f, -1e9f}};
        for (int i = 0; i < t.myVertexCount; ++i)
        {
          float x, y;
          memcpy(&x, t.myVertices.data() + 28 * i, 4);
          memcpy(&y, t.myVertices.data() + 28 * i + 4, 4);
          float* b = locBox[i < 16 ? 0 : 1];
          b[0] = std::min(b[0], x + 0.5f);
          b[1] = std::min(b[1], y + 0.5f);
          b[2] = std::max(b[2], x + 0.5f);
          b[3] = std::max(b[3], y + 0.5f);
        }
        KG_GuiDrawer::Destroy();
        EXPECT_TRUE(locDevice->Present(locChain, 0)) << locDevice->GetLastError();
        const std::string locShot = myDir.File("frame.bmp");
        ASSERT_TRUE(GPU_SaveTextureToFile(locDevice.get(), locBack, locShot.c_str(), 0, &locError)) << locError;
        auto locBoxText = [&](int k) {
          return "(" + std::to_string(int(locBox[k][0])) + ", " + std::to_string(int(locBox[k][1])) + ", " +
                 std::to_string(int(locBox[k][2] + 0.999f)) + ", " + std::to_string(int(locBox[k][3] + 0.999f)) + ")";
        };
        const std::string locScript =
          std::string("from PIL import Image\nim = Image.open('") + locShot + "').convert('RGB')\n" + ourProbes +
          "bad = []\n"
          "for (xy, want, what) in probes:\n"
          "    got = im.getpixel(xy)\n"
          "    if max(abs(a - b) for a, b in zip(got, want)) > 3: bad.append((what, xy, got, want))\n"
          "def hues(box):\n"
          "    white = warm = 0\n"
          "    for y in range(box[1], box[3]):\n"
          "        for x in range(box[0], box[2]):\n"
          "            r, g, b = im.getpixel((x, y))\n"
          "            if r >= 128 and abs(g - r) <= 3 and abs(b - r) <= 3: white += 1\n"
          "            if r >= 128 and abs(g / r - 0x88 / 0xFF) < 0.03 and b <= 3: warm += 1\n"
          "    return white, warm\n"
          "zw, zo = hues(" + locBoxText(0) + ")\n"
          "ww, wo = hues(" + locBoxText(1) + ")\n"
          "full = sum(1 for y in range(" + std::to_string(int(locBox[1][1])) + ", " +
          std::to_string(int(locBox[1][3] + 1)) + ") for x in range(" + std::to_string(int(locBox[1][0])) + ", " +
          std::to_string(int(locBox[1][2] + 1)) + ") if im.getpixel((x, y)) == (255, 136, 0))\n"
          "if not (zw > 5 and zo == 0): bad.append(('Zoom white', zw, zo))\n"
          "if not (wo > 5 and ww == 0 and full > 0): bad.append(('warm in FF8800', ww, wo, full))\n"
          "print('BAD', bad)\n";
        const std::string locOut = KR_RunPython(locScript);
        EXPECT_NE(locOut.find("BAD []"), std::string::npos) << locOut;
      }
      KG_TTFFontCollection::Destroy();
      KR_Render::Destroy();
      KR_RenderFactory::RegisterBackEnd(0, nullptr);
      locShader->Release();
      ourDevice = nullptr;
    }

    ZavTempDir myDir;
    std::filesystem::path myOldFolder;
  };
}

TEST_F(KG_GuiDrawerGl33Test, TheEditorsOverlayDrawsOffScreenThroughEgl)
{
  RunScene(GPU_SURFACE_OFFSCREEN);
}

TEST_F(KG_GuiDrawerGl33Test, TheEditorsOverlayDrawsInAWindowUnderXvfb)
{
  ZavXServer locServer("1280x1024x24");
  if (locServer.Display().empty())
    GTEST_SKIP() << "Xvfb could not be started";
  setenv("DISPLAY", locServer.Display().c_str(), 1);
  RunScene(GPU_SURFACE_WINDOW);
  unsetenv("DISPLAY");
}
