// The Direct3D base's own resources on both recording back ends: the NULL
// texture bound where no texture is given, the null surface for draws
// without one, the internal textures, and the screen rectangle fill.
#include "kr_renderd3d.h"

#include "gpu9_device.h"
#include "gpu_device.h"
#include "kc_commandline.h"
#include "kr_error.h"
#include "kr_renderd3d10.h"
#include "kr_renderd3d9.h"
#include "kr_renderlock.h"
#include "kr_surface.h"
#include "kr_surfaceinstance.h"
#include "kr_surfacepass.h"
#include "kr_texture.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
  // The renderer's dynamic vertex buffer, for reading what FillRect wrote
  // (through a member pointer, since the renderer is no object of this class).
  struct DynamicAccess : KR_RenderD3D9
  {
    // Naming the member through the derived class satisfies the access check, yet the pointer has
    // the type of the base that declares it. It can therefore be applied to the Direct3D 10
    // renderer as well.
    static KR_VertexBuffer* Get(KR_Render& aRender) { return aRender.*(&DynamicAccess::myDynamicVertexBuffer); }
  };

  // Must match byte for byte what FillRect writes: four floats and a 32-bit colour, 20 bytes a
  // vertex. The test copies device bytes straight into it.
  struct FillVertex
  {
    float myX, myY, myZ, myRhw;
    uint32_t myColor;
  };

  // Runs each test once per back end, the parameter being the KR_Render type. The working folder,
  // caps file name, device kind and last error are all process-wide, so SetUp sets them and
  // TearDown puts the folder and the two names back. A test places its files and command line
  // first and then calls Start.
  class RenderD3DInternal : public ::testing::TestWithParam<int>
  {
  protected:
    void SetUp() override
    {
      myOldFolder = std::filesystem::current_path();
      // The null surface is looked up by a relative path, so the working folder decides which file
      // the renderer finds.
      std::filesystem::current_path(myDir.Path());
      Gpu9_SetAdapterTable(nullptr, 0);
      KR_RenderD3D9::SetCapsFileName(myDir.File("krendercaps.txt").c_str());
      KR_RenderD3D10::SetDeviceKind("record");
      KR_Error::ResetForTest();
    }
    void TearDown() override
    {
      // The renderer has to go before the counts below are read: its own NULL and internal
      // textures are still alive until then, and the counts check that it released them.
      KR_Render::Destroy();
      EXPECT_EQ(0, KR_Texture::GetNumTextures()) << "the renderer left textures behind";
      EXPECT_EQ(0, KR_RenderD3D::GetTrackedResourceCount());
      KR_RenderD3D9::SetCapsFileName(nullptr);
      KR_RenderD3D10::SetDeviceKind(nullptr);
      // Leaves the temporary folder before myDir is destroyed with the fixture; some platforms
      // refuse to delete the current folder.
      std::filesystem::current_path(myOldFolder);
    }

    bool IsD3D10() const { return GetParam() == KR_Render::RENDERTYPE_D3D10; }

    // Creates the renderer of the tested back end and initialises it with a 64 x 32 window. The
    // outcome of Init goes to myInitResult instead of being asserted, because one test wants it to
    // fail. The pointer comes back even then, so callers check myInitResult before using it.
    KR_RenderD3D* Start()
    {
      const bool locMade = IsD3D10() ? KR_RenderD3D10::Create(nullptr, nullptr) : KR_RenderD3D9::Create(nullptr, nullptr);
      EXPECT_TRUE(locMade);
      KR_RenderSettings locSettings;
      locSettings.myWidth = 64;
      locSettings.myHeight = 32;
      locSettings.myColorDepth = 32;
      locSettings.myFullscreen = false;
      locSettings.myStencilBuffer = true;
      KR_RenderD3D* locRender = static_cast<KR_RenderD3D*>(KR_Render::GetInstance());
      myInitResult = locRender && locRender->Init(locSettings);
      return locRender;
    }

    // The built-in null surface in the working folder (or a text of ours).
    void WriteNullSurface(const char* aText = nullptr)
    {
      // Neither copy_file nor an output stream creates missing folders, so they are made first.
      std::filesystem::create_directories("surfaces/system");
      if (!aText)
      {
        const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
        // ASSERT leaves only this helper, not the test that called it; the test then goes on
        // without the file.
        ASSERT_NE(locSource, nullptr);
        std::filesystem::copy_file(std::filesystem::path(locSource) / ".." / "framework" / "krender" / "data" /
                                     "surfaces" / "system" / "systemnullsurface.sur",
                                   "surfaces/system/systemnullsurface.sur");
        return;
      }
      std::ofstream(KR_RenderD3D::ourNullSurfaceName, std::ios::binary) << aText;
    }

    // The 32-bit pixels of a texture's level 0 as the device holds them.
    std::vector<uint8_t> DevicePixels(KR_Texture* aTexture)
    {
      if (IsD3D10())
      {
        const KR_D3D10_Texture* locData = static_cast<const KR_D3D10_Texture*>(aTexture->myRenderSpecificData);
        const std::vector<uint8_t>* locBytes =
          GPU_GetRecordedData(KR_RenderD3D10::Get()->GetDevice(), locData->myTexture, 0);
        // No recorded data gives an empty vector, so the caller's comparison fails instead of
        // reading through a null pointer.
        return locBytes ? *locBytes : std::vector<uint8_t>();
      }
      const KR_D3D9_Texture* locData = static_cast<const KR_D3D9_Texture*>(aTexture->myRenderSpecificData);
      int locPitch = 0;
      const uint8_t* locBytes = Gpu9_GetTextureLevelData(locData->myTexture, 0, 0, &locPitch);
      std::vector<uint8_t> locPixels;
      // Rows lie locPitch bytes apart, which can be more than the width needs. Copying width * 4
      // bytes per row drops the padding, so a 4 x 4 texture always yields 64 bytes. A null
      // locBytes skips the loop and yields none.
      for (int y = 0; locBytes && y < aTexture->GetAllocatedHeight(); ++y)
        locPixels.insert(locPixels.end(), locBytes + y * locPitch,
                         locBytes + y * locPitch + aTexture->GetAllocatedWidth() * 4);
      return locPixels;
    }

    // Whether stage 0 holds the device texture of aTexture.
    bool StageHolds(int aStage, KR_Texture* aTexture)
    {
      if (IsD3D10())
      {
        const KR_D3D10_Texture* locData = static_cast<const KR_D3D10_Texture*>(aTexture->myRenderSpecificData);
        // Direct3D 10 binds a view of the texture and not the texture itself, so the views are
        // compared here; the Direct3D 9 path compares the textures.
        return KR_RenderD3D10::GetDeviceState().myViews[aStage] == locData->myShaderView;
      }
      const KR_D3D9_Texture* locData = static_cast<const KR_D3D9_Texture*>(aTexture->myRenderSpecificData);
      return Gpu9_GetBoundTexture(KR_RenderD3D9::Get()->GetDevice(), aStage) == locData->myTexture;
    }

    ZavTempDir myDir;
    std::filesystem::path myOldFolder;
    bool myInitResult = false;
  };
}

TEST_P(RenderD3DInternal, NoTextureBindsTheOpaqueBlackNullTexture)
{
  KR_RenderD3D* locRender = Start();
  ASSERT_TRUE(myInitResult);
  KR_Texture* locNull = locRender->GetNullTexture();
  ASSERT_NE(locNull, nullptr);
  EXPECT_STREQ("NULL", locNull->GetName());
  EXPECT_EQ(4, locNull->GetAllocatedWidth());
  EXPECT_EQ(4, locNull->GetAllocatedHeight());
  // Sixteen pixels of 0xFF000000: bytes blue, green, red, alpha.
  std::vector<uint8_t> locBlack;
  for (int i = 0; i < 16; ++i)
    locBlack.insert(locBlack.end(), {0, 0, 0, 0xFF});
  EXPECT_EQ(locBlack, DevicePixels(locNull));
  // Selecting and drawing calls are made under the render lock in these tests. The lock counts
  // holds per thread, so a call that takes it again on this thread does not block.
  KR_RenderLock locLock;
  locRender->SelectTexture(nullptr, 0);
  EXPECT_TRUE(StageHolds(0, locNull));
  // After the device was made again the texture is back, with its pixels.
  ASSERT_TRUE(locRender->Resize(80, 40, 0, 0));
  // The KR_Texture object stays the same across the Resize while its device data is made anew.
  // DevicePixels reads through this pointer, hence the ASSERT.
  ASSERT_NE(locNull->myRenderSpecificData, nullptr);
  EXPECT_EQ(locBlack, DevicePixels(locNull));
  // A stage this test has not selected yet, so the binding is checked beyond stage 0 and on the
  // new device.
  locRender->SelectTexture(nullptr, 1);
  EXPECT_TRUE(StageHolds(1, locNull));
}

TEST_P(RenderD3DInternal, InternalTextureOfTheBackEnd)
{
  KR_RenderD3D* locRender = Start();
  ASSERT_TRUE(myInitResult);
  if (IsD3D10())
  {
    // "sy_depthtexture": a float render target of the back buffer's size.
    EXPECT_EQ(locRender->GetHeightmapTexture(), nullptr);
    KR_Texture* locDepth = locRender->GetDepthTexture();
    ASSERT_NE(locDepth, nullptr);
    // The same pointer from the cache shows that the texture is registered under its name and not
    // merely held by the renderer.
    EXPECT_EQ(locDepth, KR_Texture::FindCached("sy_depthtexture"));
    EXPECT_EQ(64, locDepth->GetAllocatedWidth());
    EXPECT_EQ(32, locDepth->GetAllocatedHeight());
    const KR_D3D10_Texture* locData = static_cast<const KR_D3D10_Texture*>(locDepth->myRenderSpecificData);
    ASSERT_NE(locData, nullptr);
    EXPECT_EQ(uint32_t(GPU_FORMAT_R32_FLOAT), locData->myFormat);
    // Without a render target view the texture could be sampled but not drawn into.
    EXPECT_NE(locData->myRenderTargetView, 0u);
    // A new size gives a new texture of that size.
    ASSERT_TRUE(locRender->Resize(80, 40, 0, 0));
    // Fetched again, because the pointer from before the Resize belongs to the old texture.
    locDepth = locRender->GetDepthTexture();
    ASSERT_NE(locDepth, nullptr);
    EXPECT_EQ(80, locDepth->GetAllocatedWidth());
    EXPECT_EQ(40, locDepth->GetAllocatedHeight());
  }
  else
  {
    // "sy_heightmap": 4 x 4 zero pixels.
    EXPECT_EQ(locRender->GetDepthTexture(), nullptr);
    KR_Texture* locHeight = locRender->GetHeightmapTexture();
    ASSERT_NE(locHeight, nullptr);
    EXPECT_EQ(locHeight, KR_Texture::FindCached("sy_heightmap"));
    // 4 x 4 pixels of 4 bytes are 64 bytes.
    EXPECT_EQ(std::vector<uint8_t>(64, 0), DevicePixels(locHeight));
    ASSERT_TRUE(locRender->Resize(80, 40, 0, 0));
    ASSERT_NE(locRender->GetHeightmapTexture(), nullptr);
    EXPECT_EQ(std::vector<uint8_t>(64, 0), DevicePixels(locRender->GetHeightmapTexture()));
  }
}

TEST_P(RenderD3DInternal, HalfFloatDepthTextureOnRequest)
{
  if (!IsD3D10())
    GTEST_SKIP() << "only the Direct3D 10 renderer makes the depth texture";
  ASSERT_TRUE(KC_CommandLine::Create("zaved -depthtex16"));
  KR_RenderD3D* locRender = Start();
  // The switch is read while Start sets the renderer up, so the command line can go right after
  // it. Doing so before the first ASSERT that follows keeps it from leaking into later tests when
  // one fails.
  KC_CommandLine::Destroy();
  ASSERT_TRUE(myInitResult);
  ASSERT_NE(locRender->GetDepthTexture(), nullptr);
  const KR_D3D10_Texture* locData =
    static_cast<const KR_D3D10_Texture*>(locRender->GetDepthTexture()->myRenderSpecificData);
  ASSERT_NE(locData, nullptr);
  // Without the switch the same texture is GPU_FORMAT_R32_FLOAT, as the test above expects.
  EXPECT_EQ(uint32_t(GPU_FORMAT_R16_FLOAT), locData->myFormat);
}

TEST_P(RenderD3DInternal, NullSurfaceTakesDrawsWithoutASurface)
{
  // Has to be in the folder before Start, since the null surface is loaded during set-up.
  WriteNullSurface();
  // A fogging vertex shader selected on an earlier device is gone with it:
  // the new device's first surface takes the plain pixel shader.
  KR_RenderD3D10::ourVertexShaderFogFlag = true;
  KR_RenderD3D* locRender = Start();
  ASSERT_TRUE(myInitResult);
  KR_SurfaceInstance* locNull = locRender->GetNullSurfaceInstance();
  ASSERT_NE(locNull, nullptr);
  ASSERT_NE(locNull->mySurface, nullptr);
  KR_SurfacePass* locPass = locNull->mySurface->myNormalPass;
  ASSERT_NE(locPass, nullptr);
  ASSERT_NE(locPass->myRenderSpecificData, nullptr);
  KR_RenderLock locLock;
  // A null surface instance makes the renderer fall back to its own null surface, whose pass is
  // then the current one.
  locRender->SetSurface(nullptr, 0xFF336699u, -1.0f, -1);
  if (IsD3D10())
  {
    const KR_D3D10PassShaders* locShaders = static_cast<const KR_D3D10PassShaders*>(locPass->myRenderSpecificData);
    // Direct3D 10 is checked through the device: the bound pixel shader must be the plain one of
    // the pass, not a fog variant. Direct3D 9 is checked through the renderer's current pass.
    EXPECT_EQ(locShaders->myPixelShader, KR_RenderD3D10::GetDeviceState().myPixelShader);
  }
  else
    EXPECT_EQ(locPass, KR_RenderD3D9::Get()->GetCurrentPass());
  // The instance lives across a new device, its pass prepared again.
  ASSERT_TRUE(locRender->Resize(80, 40, 0, 0));
  EXPECT_EQ(locNull, locRender->GetNullSurfaceInstance());
  // The prepared data may lie at another address after the Resize, so only its presence is
  // checked, whereas the instance pointer must be unchanged.
  EXPECT_NE(locNull->mySurface->myNormalPass->myRenderSpecificData, nullptr);
}

TEST_P(RenderD3DInternal, NullSurfaceThatCannotBeReadStopsTheSetUp)
{
  // A version the reader refuses: the set-up fails with error 3.
  WriteNullSurface("VERSION 3\r\n");
  ZavDebugCapture locLog;
  // The returned renderer is not needed. It exists although Init failed, and TearDown destroys it
  // and checks that the broken-off set-up left no textures or tracked resources behind.
  Start();
  EXPECT_FALSE(myInitResult);
  EXPECT_EQ(3, KR_Error::GetLastError());
  EXPECT_EQ(1, locLog.CountErrors("The null surface surfaces/system/systemnullsurface.sur cannot be made"));
}

TEST_P(RenderD3DInternal, WithoutTheNullSurfaceFileDrawsKeepTheirPass)
{
  ZavDebugCapture locLog;
  KR_RenderD3D* locRender = Start();
  ASSERT_TRUE(myInitResult);
  // An absent file is tolerated, unlike one that cannot be read: set-up succeeds, there is no
  // instance, and the message is a debug line instead of an error.
  EXPECT_EQ(locRender->GetNullSurfaceInstance(), nullptr);
  EXPECT_EQ(1, locLog.CountDebug("The null surface surfaces/system/systemnullsurface.sur is not there"));
}

TEST_P(RenderD3DInternal, FillRectDrawsFourScreenVerticesAsAStrip)
{
  WriteNullSurface();
  KR_RenderD3D* locRender = Start();
  ASSERT_TRUE(myInitResult);
  ASSERT_TRUE(locRender->BeginDraw(true));
  KR_RenderLock locLock;
  // The rectangle is left, top, width and height. The right edge is 10 + 30 - 0.5 = 39.5 and the
  // bottom edge 20 + 8 - 0.5 = 27.5. The half pixel lines texel and pixel centres up for
  // pre-transformed vertices.
  ASSERT_TRUE(locRender->FillRect(KR_Rect{10, 20, 30, 8}, 0x8000FF00u, 15));
  // Left top, right top, left bottom, right bottom, half a pixel up and left.
  const FillVertex locExpected[4] = {{9.5f, 19.5f, 0.5f, 0.5f, 0x8000FF00u},
                                     {39.5f, 19.5f, 0.5f, 0.5f, 0x8000FF00u},
                                     {9.5f, 27.5f, 0.5f, 0.5f, 0x8000FF00u},
                                     {39.5f, 27.5f, 0.5f, 0.5f, 0x8000FF00u}};
  const uint8_t* locBytes = nullptr;
  if (IsD3D10())
  {
    const D3D10VertexBuffer* locBuffer = static_cast<const D3D10VertexBuffer*>(DynamicAccess::Get(*locRender));
    const std::vector<uint8_t>* locData = GPU_GetRecordedData(KR_RenderD3D10::Get()->GetDevice(), locBuffer->myBuffer, 0);
    // Four vertices of 20 bytes are 80 bytes; the size check keeps the copies below inside the
    // buffer.
    ASSERT_TRUE(locData && locData->size() >= sizeof(locExpected));
    locBytes = locData->data();
    // Exactly one draw since the device was made: the rectangle is a single strip, and set-up
    // draws nothing.
    EXPECT_EQ(1u, KR_RenderD3D10::Get()->GetDevice()->GetCount(GPU_COUNT_DRAWS));
  }
  else
  {
    const D3D9VertexBuffer* locBuffer = static_cast<const D3D9VertexBuffer*>(DynamicAccess::Get(*locRender));
    ASSERT_GE(Gpu9_GetBufferSize(locBuffer->myBuffer), sizeof(locExpected));
    locBytes = Gpu9_GetBufferData(locBuffer->myBuffer);
  }
  for (int i = 0; i < 4; ++i)
  {
    FillVertex locVertex;
    // Reads from offset 0, which holds only because this is the first fill of the dynamic buffer.
    // The bytes are copied out because raw storage need not be aligned for, or typed as, a
    // FillVertex.
    memcpy(&locVertex, locBytes + i * sizeof(FillVertex), sizeof(FillVertex));
    EXPECT_FLOAT_EQ(locExpected[i].myX, locVertex.myX) << i;
    EXPECT_FLOAT_EQ(locExpected[i].myY, locVertex.myY) << i;
    EXPECT_FLOAT_EQ(0.5f, locVertex.myZ) << i;
    EXPECT_FLOAT_EQ(0.5f, locVertex.myRhw) << i;
    EXPECT_EQ(locExpected[i].myColor, locVertex.myColor) << i;
  }
  // The defaults are back afterwards: depth test on, culling counter-clockwise.
  if (IsD3D10())
  {
    EXPECT_TRUE(KR_RenderD3D10::GetDeviceState().myRequestedDepthStencil.myDepthEnable);
  }
  else
  {
    EXPECT_EQ(1u, Gpu9_GetRenderState(KR_RenderD3D9::Get()->GetDevice(), KR_RenderD3D9::RS_ZENABLE));
    // 3 is D3DCULL_CCW, and the 1 above is D3DZB_TRUE.
    EXPECT_EQ(3u, Gpu9_GetRenderState(KR_RenderD3D9::Get()->GetDevice(), KR_RenderD3D9::RS_CULLMODE));
  }
  locRender->EndDraw();
}

INSTANTIATE_TEST_SUITE_P(BothBackEnds, RenderD3DInternal,
                         ::testing::Values(int(KR_Render::RENDERTYPE_D3D9), int(KR_Render::RENDERTYPE_D3D10)),
                         [](const ::testing::TestParamInfo<int>& anInfo) {
                           // GoogleTest appends this to the test name and accepts only letters,
                           // digits and underscores there.
                           return anInfo.param == KR_Render::RENDERTYPE_D3D10 ? "Direct3D10" : "Direct3D9";
                         });
