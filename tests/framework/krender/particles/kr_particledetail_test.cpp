// The particle renderer's detail texture on the Direct3D 10 renderer over
// the recording device: four noise textures of 32 to 256 texels with random
// green and red reach the device, and each frame one quad of the detail
// surface (a fixture that reads them) is drawn into the 256 x 256
// "particle_detail" target with the layers' weights, blends and offsets in
// global constants 1 to 6; the debug picture shows that target. A missing
// surface, a noise texture locked with another pitch or a particle setting
// of 0 leave particles without detail.
#include "gpu_device.h"
#include "kc_imagefactory.h"
#include "kr_error.h"
#include "kr_expvariabletable.h"
#include "kr_particlerender.h"
#include "kr_renderd3d10.h"
#include "kr_renderlock.h"
#include "kr_surfaceinstance.h"
#include "kr_texture.h"
#include "kr_view.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <vector>

namespace
{
  struct RecordedDraw
  {
    int myDrawType;
    int myVertexCount;
    KR_Texture* myTarget;
    KR_SurfaceInstance* mySurface;
    std::array<std::array<float, 4>, 7> myParams;
    std::array<int, 4> myViewport;
  };

  // Records the unindexed draws with the target, the surface and the global
  // constants they were made under; a wrong texture pitch can be reported.
  class Render10 : public KR_RenderD3D10
  {
  public:
    static Render10* Make()
    {
      ourExternalWindowFlag = false;
      ourRenderWindow = nullptr;
      Render10* locRender = new Render10();
      ourInstance = locRender;
      KR_ExpVariableTable::Create();
      return locRender;
    }
    void DrawVertexBuffer(const KR_VertexBufferList& someBuffers, int aDrawType, int aVertexCount) override
    {
      RecordedDraw d = {aDrawType, aVertexCount, GetRenderTarget(), mySurface, {}, myViewport};
      for (int i = 1; i <= 6; ++i)
        for (int k = 0; k < 4; ++k)
          d.myParams[size_t(i)][size_t(k)] = GetPixelShaderParam(i)[k];
      myDraws.push_back(d);
      KR_RenderD3D10::DrawVertexBuffer(someBuffers, aDrawType, aVertexCount);
    }
    void SetSurface(KR_SurfaceInstance* anInstance, uint32_t aColor, float anAlphaReference, int aPassIndex) override
    {
      mySurface = anInstance;
      KR_RenderD3D10::SetSurface(anInstance, aColor, anAlphaReference, aPassIndex);
    }
    void SetViewport(int anX, int aY, int aWidth, int aHeight, float aMinDepth, float aMaxDepth) override
    {
      myViewport = {anX, aY, aWidth, aHeight};
      KR_RenderD3D10::SetViewport(anX, aY, aWidth, aHeight, aMinDepth, aMaxDepth);
    }
    bool LockTexture(KR_Texture* aTexture, void** somePixelsOut, int* aPitchOut, int aMipLevel) override
    {
      const bool locOk = KR_RenderD3D10::LockTexture(aTexture, somePixelsOut, aPitchOut, aMipLevel);
      if (locOk && myPitchError)
        *aPitchOut += myPitchError;
      return locOk;
    }
    std::vector<RecordedDraw> myDraws;
    KR_SurfaceInstance* mySurface = nullptr;
    std::array<int, 4> myViewport = {};
    int myPitchError = 0;
  };

  // The device texture's bytes (blue, green, red, alpha per texel).
  std::vector<uint8_t> locDeviceBytes(GPU_Device* aDevice, const KR_Texture* aTexture)
  {
    const KR_D3D10_Texture* locData = static_cast<const KR_D3D10_Texture*>(aTexture->myRenderSpecificData);
    const std::vector<uint8_t>* locBytes = locData ? GPU_GetRecordedData(aDevice, locData->myTexture, 0) : nullptr;
    return locBytes ? *locBytes : std::vector<uint8_t>();
  }

  class ParticleDetail : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      myOldFolder = std::filesystem::current_path();
      std::filesystem::current_path(myDir.Path());
      ASSERT_TRUE(KC_ImageFactory::Create());
      KR_Error::ResetForTest();
      KR_RenderD3D10::SetDeviceKind("record");
      KR_RenderD3D::ourRestoreRetryDelayMs = 0;
    }
    void TearDown() override
    {
      KR_View::ourCurrentView = nullptr;
      KR_Render::Destroy();
      KR_RenderD3D10::SetDeviceKind(nullptr);
      KR_RenderD3D::ourRestoreRetryDelayMs = 500;
      KC_ImageFactory::Destroy();
      std::filesystem::current_path(myOldFolder);
    }
    void CopySurface()
    {
      const std::filesystem::path locTarget = std::filesystem::path(myDir.Path()) / "surfaces" / "system";
      std::filesystem::create_directories(locTarget);
      std::filesystem::copy_file(std::filesystem::path(getenv("ZAV_TEST_SOURCE_DIR")) / "framework" / "krender" /
                                   "particles" / "data" / "particledetail.sur",
                                 locTarget / "particledetail.sur");
    }
    void Start(int aParticleSetting = 2, int aPitchError = 0)
    {
      myRender = Render10::Make();
      myRender->myPitchError = aPitchError;
      ASSERT_TRUE(myRender->CreateD3D(nullptr));
      KR_RenderSettings s;
      s.myWidth = 64;
      s.myHeight = 32;
      s.myColorDepth = 32;
      s.myParticlesPerfSetting = aParticleSetting;
      ASSERT_TRUE(myRender->Init(s));
      myParticles = myRender->GetParticleRender();
    }
    void Frame(float anElapsed)
    {
      KR_RenderLock locLock;
      ASSERT_TRUE(myRender->BeginDraw(true));
      myRender->myDraws.clear();
      myParticles->UpdateFrame(anElapsed);
      myRender->EndDraw();
    }

    ZavTempDir myDir;
    std::filesystem::path myOldFolder;
    Render10* myRender = nullptr;
    KR_ParticleRender* myParticles = nullptr;
  };
}

TEST_F(ParticleDetail, EachFrameOneQuadOfTheDetailSurfaceFillsTheTargetFromTheNoiseLayers)
{
  CopySurface();
  ZavDebugCapture locCapture;
  Start();
  float locBefore[4][4];
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 4; ++k)
      locBefore[i][k] = myParticles->GetDetailOffsets(i)[k];
  // Speed 0.5: layer steps 0.3, 0.6, 1.2 and 2.4 from t = 0.
  Frame(0.6f);
  ASSERT_FALSE(myParticles->IsDetailDisabled()) << ::testing::PrintToString(locCapture.Errors());
  KR_Texture* locTarget = myParticles->GetDetailTexture();
  ASSERT_NE(nullptr, locTarget);
  EXPECT_STREQ("PARTICLE_DETAIL", locTarget->GetKey());
  EXPECT_EQ(256, locTarget->GetAllocatedWidth());
  EXPECT_EQ(256, locTarget->GetAllocatedHeight());

  // The noise textures reach the device: blue and alpha 0, green and red
  // random (all 256 values seen in the largest layer).
  KR_SurfaceInstance* locSurface = myParticles->GetDetailSurface();
  ASSERT_NE(nullptr, locSurface);
  for (int i = 0; i < 4; ++i)
  {
    KR_Texture* n = myParticles->GetNoiseTexture(i);
    ASSERT_NE(nullptr, n) << i;
    const int c = 32 << i;
    EXPECT_EQ(c, n->GetAllocatedWidth()) << i;
    EXPECT_EQ(n, locSurface->GetFirstTexture(i)) << "the surface's stage " << i << " reads its noise layer";
    const std::vector<uint8_t> b = locDeviceBytes(myRender->GetDevice(), n);
    ASSERT_EQ(size_t(c) * size_t(c) * 4, b.size()) << i;
    std::set<int> locGreen, locRed;
    bool locZeroes = true;
    for (size_t t = 0; t < b.size(); t += 4)
    {
      locZeroes = locZeroes && b[t] == 0 && b[t + 3] == 0;
      locGreen.insert(b[t + 1]);
      locRed.insert(b[t + 2]);
    }
    EXPECT_TRUE(locZeroes) << i;
    EXPECT_GT(locGreen.size(), size_t(c >= 64 ? 200 : 100)) << i;
    EXPECT_GT(locRed.size(), size_t(c >= 64 ? 200 : 100)) << i;
    if (c == 256)
    {
      EXPECT_EQ(256u, locGreen.size());
    }
  }

  ASSERT_EQ(1u, myRender->myDraws.size());
  const RecordedDraw& d = myRender->myDraws[0];
  EXPECT_EQ(KR_DRAWTYPES_TRIANGLESTRIP, d.myDrawType);
  EXPECT_EQ(4, d.myVertexCount);
  EXPECT_EQ(locTarget, d.myTarget);
  EXPECT_EQ(locSurface, d.mySurface);
  const float locWeights[4] = {8.0f / 15, 4.0f / 15, 2.0f / 15, 1.0f / 15};
  // Layer 2 passed 1 (B redrawn, now falling); layer 3 passed 1 and then 0
  // (both redrawn, rising again).
  const float locBlends[4] = {0.3f, 0.6f, 0.8f, 0.4f};
  const bool locFalling[4] = {false, false, true, false};
  const bool locNewA[4] = {false, false, false, true};
  const bool locNewB[4] = {false, false, true, true};
  for (int i = 0; i < 4; ++i)
  {
    EXPECT_FLOAT_EQ(locWeights[i], d.myParams[1][size_t(i)]) << i;
    EXPECT_NEAR(locBlends[i], d.myParams[2][size_t(i)], 1e-5f) << i;
    EXPECT_EQ(locFalling[i], myParticles->GetDetailDirections()[i]) << i;
    const float* o = myParticles->GetDetailOffsets(i);
    for (int k = 0; k < 4; ++k)
    {
      EXPECT_EQ(o[k], d.myParams[size_t(3 + i)][size_t(k)]) << i << " " << k;
      EXPECT_GE(o[k], 0.0f);
      EXPECT_LE(o[k], 255.0f / 256.0f);
      EXPECT_EQ(o[k] * 256.0f, float(int(o[k] * 256.0f))) << "steps of 1/256";
    }
    const bool locAChanged = o[0] != locBefore[i][0] || o[1] != locBefore[i][1];
    const bool locBChanged = o[2] != locBefore[i][2] || o[3] != locBefore[i][3];
    EXPECT_EQ(locNewA[i], locAChanged) << "offset A of layer " << i;
    EXPECT_EQ(locNewB[i], locBChanged) << "offset B of layer " << i;
  }
  // The whole target is the viewport of the quad; the back buffer and its
  // viewport come back after it.
  EXPECT_EQ((std::array<int, 4>{0, 0, 256, 256}), d.myViewport);
  EXPECT_EQ(nullptr, myRender->GetRenderTarget());
  EXPECT_EQ((std::array<int, 4>{0, 0, 64, 32}), myRender->myViewport);

  // The debug picture: nothing until asked, then one quad of the target.
  {
    KR_RenderLock locLock;
    myRender->myDraws.clear();
    myParticles->DrawDetailDebug();
    EXPECT_TRUE(myRender->myDraws.empty());
    myParticles->myDetailDebug = true;
    myParticles->DrawDetailDebug();
    ASSERT_EQ(1u, myRender->myDraws.size());
    ASSERT_NE(nullptr, myRender->myDraws[0].mySurface);
    EXPECT_EQ(locTarget, myRender->myDraws[0].mySurface->GetFirstTexture(0));
    EXPECT_EQ(nullptr, myRender->myDraws[0].myTarget);
    myParticles->myDetailDebug = false;
  }

  // The next frame draws again; a renderer whose resources were released
  // makes them anew.
  Frame(0.0f);
  EXPECT_EQ(1u, myRender->myDraws.size());
  {
    KR_RenderLock locLock;
    myRender->ReleaseInternalResources();
  }
  EXPECT_EQ(nullptr, myParticles->GetDetailTexture());
  Frame(0.1f);
  ASSERT_EQ(1u, myRender->myDraws.size());
  EXPECT_EQ(myParticles->GetDetailTexture(), myRender->myDraws[0].myTarget);
  EXPECT_NE(nullptr, myRender->myDraws[0].myTarget);
}

TEST_F(ParticleDetail, WithoutItsSurfaceOrWithAnotherNoisePitchOrSettingZeroThereIsNoDetail)
{
  struct Case
  {
    const char* myName;
    bool mySurfaceFlag;
    int myParticleSetting;
    int myPitchError;
  };
  const Case locCases[] = {
    {"no particledetail.sur", false, 2, 0},
    {"noise locked with a pitch 4 bytes wider", true, 2, 4},
    {"particle setting 0", true, 0, 0},
  };
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.myName);
    std::filesystem::remove_all(std::filesystem::path(myDir.Path()) / "surfaces");
    if (c.mySurfaceFlag)
      CopySurface();
    Start(c.myParticleSetting, c.myPitchError);
    Frame(0.2f);
    EXPECT_TRUE(myParticles->IsDetailDisabled());
    EXPECT_TRUE(myRender->myDraws.empty());
    // Set for good: the next frames neither draw nor animate.
    const float locBlend = myParticles->GetDetailBlends()[0];
    Frame(0.2f);
    EXPECT_TRUE(myRender->myDraws.empty());
    EXPECT_EQ(locBlend, myParticles->GetDetailBlends()[0]);
    KR_Render::Destroy();
    myRender = nullptr;
  }
}
