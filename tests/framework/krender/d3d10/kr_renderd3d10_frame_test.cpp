// The Direct3D 10 renderer's frame over several frames, on the recording
// device and on the OpenGL 3.3 device (off-screen through EGL): the end of
// each main-screen frame swaps an unused streamed texture out and its
// levels back in once it is drawn again, and lets the texture pool free the
// textures it kept idle; the start of a frame empties the particles' shared
// vertex pool. Skipped on gl33 with the reason when no device can be made.
#include "kr_renderd3d10.h"

#include "gpu_device.h"
#include "gpu_threadbound.h"
#include "ki_time.h"
#include "kr_ddsreader.h"
#include "kr_error.h"
#include "kr_frameclock.h"
#include "kr_particleemitter.h"
#include "kr_renderlock.h"
#include "kr_texture.h"
#include "kr_texturepool.h"
#include "zav_gl33render.h"
#include "zav_gltest.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
  int ourNowMs = 0;
  int locClock() { return ourNowMs; }

  // Device calls of other threads (the texture worker's reloads) wait here
  // until the test's thread, the device's, runs them in Pump, as the
  // editor's window thread runs them.
  struct DeviceThread
  {
    std::mutex myMutex;
    std::condition_variable myDone;
    std::deque<const std::function<void()>*> myWork;
    int myFinished = 0;

    bool Run(const std::function<void()>& aWork)
    {
      std::unique_lock<std::mutex> locLock(myMutex);
      myWork.push_back(&aWork);
      const int locTicket = myFinished + int(myWork.size());
      myDone.wait(locLock, [&] { return myFinished >= locTicket; });
      return true;
    }
    void Pump()
    {
      std::unique_lock<std::mutex> locLock(myMutex);
      while (!myWork.empty())
      {
        const std::function<void()>* locWork = myWork.front();
        myWork.pop_front();
        locLock.unlock();
        (*locWork)();
        locLock.lock();
        ++myFinished;
        myDone.notify_all();
      }
    }
  };
  DeviceThread ourDeviceThread;

  void locPut(std::vector<uint8_t>& aBytes, size_t anOffset, uint32_t aValue)
  {
    for (int i = 0; i < 4; ++i)
      aBytes[anOffset + size_t(i)] = uint8_t(aValue >> (8 * i));
  }

  // A DXT5 ".dds" of aSide x aSide with every level down to 4 x 4, level i
  // filled with the byte i + 1.
  std::vector<uint8_t> locDxt5Dds(uint32_t aSide, uint32_t* aLevelsOut)
  {
    uint32_t locLevels = 0;
    for (uint32_t s = aSide; s >= 4; s /= 2)
      ++locLevels;
    std::vector<uint8_t> locBytes(128, 0);
    memcpy(locBytes.data(), "DDS ", 4);
    locPut(locBytes, 4, 124);
    locPut(locBytes, 8, 0x1007 | 0x20000);
    locPut(locBytes, 12, aSide);
    locPut(locBytes, 16, aSide);
    locPut(locBytes, 28, locLevels);
    locPut(locBytes, 76, 32);
    locPut(locBytes, 80, 0x4);
    locPut(locBytes, 84, uint32_t(KR_DDSFORMAT_DXT5));
    locPut(locBytes, 108, 0x401008);
    uint32_t s = aSide;
    for (uint32_t i = 0; i < locLevels; ++i, s /= 2)
      locBytes.resize(locBytes.size() + size_t(s) * s, uint8_t(i + 1));
    *aLevelsOut = locLevels;
    return locBytes;
  }

  class RenderD3D10FrameTest : public ::testing::TestWithParam<const char*>
  {
  protected:
    void SetUp() override
    {
      if (std::string(GetParam()) == "gl33")
      {
        std::string locError;
        if (!ZavHasGl33Device(&locError))
          GTEST_SKIP() << "No OpenGL 3.3 device: " << locError;
      }
      KR_RenderD3D10::SetDeviceKind(GetParam());
      KR_RenderD3D10::SetDeviceThreadRunner([](const std::function<void()>& aWork) { return ourDeviceThread.Run(aWork); });
      KR_RenderD3D::ourRestoreRetryDelayMs = 0;
      KR_Error::ResetForTest();
      KR_FrameClock::SetTimeSource(&locClock);
      ourNowMs = 0;
      KI_Time::ourRealCurrentTime = 100.0;
      myOldFolder = std::filesystem::current_path();
      std::filesystem::current_path(myDir.Path());
      std::filesystem::create_directories("textures");
      KR_RenderSettings locSettings;
      locSettings.myWidth = 64;
      locSettings.myHeight = 32;
      locSettings.myColorDepth = 32;
      locSettings.myStencilBuffer = true;
      myRender = ZavGl33Render::Make();
      ASSERT_TRUE(myRender->CreateD3D(nullptr));
      ASSERT_TRUE(myRender->Init(locSettings));
    }
    void TearDown() override
    {
      if (myRender)
        KR_Render::Destroy();
      KR_Texture::SetStreamingEnabled(false);
      KR_FrameClock::SetTimeSource(nullptr);
      KR_RenderD3D10::SetDeviceKind(nullptr);
      KR_RenderD3D10::SetDeviceThreadRunner(GPU_ThreadRunner());
      KR_RenderD3D::ourRestoreRetryDelayMs = 500;
      if (!myOldFolder.empty())
        std::filesystem::current_path(myOldFolder);
    }
    // One main-screen frame that draws aTexture (none: nothing) at stage 0.
    void Frame(KR_Texture* aTexture)
    {
      ASSERT_TRUE(myRender->BeginDraw(true));
      if (aTexture)
      {
        KR_RenderLock locLock;
        myRender->SelectTexture(aTexture, 0);
      }
      myRender->EndDraw();
    }
    static KR_D3D10_Texture* Data(KR_Texture* aTexture)
    {
      return aTexture ? static_cast<KR_D3D10_Texture*>(aTexture->myRenderSpecificData) : nullptr;
    }

    ZavTempDir myDir;
    std::filesystem::path myOldFolder;
    ZavGl33Render* myRender = nullptr;
  };
}

TEST_P(RenderD3D10FrameTest, FramesStreamLevelsInAndOutAndThePoolFreesIdleTextures)
{
  uint32_t locLevels = 0;
  const std::vector<uint8_t> locFile = locDxt5Dds(256, &locLevels);
  std::ofstream("textures/big.dds", std::ios::binary)
    .write(reinterpret_cast<const char*>(locFile.data()), std::streamsize(locFile.size()));
  KR_Texture::SetStreamingEnabled(true);
  KR_Texture::SetStreamingThreshold(65536);
  KR_Texture* locBig = KR_Texture::GetTexture("textures/big", 0, 0, nullptr);
  ASSERT_TRUE(locBig && Data(locBig));
  ASSERT_TRUE(locBig->IsStreamed());
  ASSERT_NE(nullptr, locBig->GetLowresCopy());
  EXPECT_EQ(int(locLevels), Data(locBig)->GetNumMipLevels());
  KR_TexturePool* locPool = myRender->GetTexturePool();
  ASSERT_NE(nullptr, locPool);
  const int locFreeBefore = locPool->GetFreeCount();

  // Drawn at 1 s, the texture stays while it was drawn within the swap-out
  // time (2 s) and goes at 3 s; its device texture goes back to the pool.
  ourNowMs = 1000;
  Frame(locBig);
  ourNowMs = 2999;
  Frame(nullptr);
  EXPECT_FALSE(locBig->IsSwappedOut());
  ourNowMs = 3000;
  Frame(nullptr);
  EXPECT_TRUE(locBig->IsSwappedOut());
  EXPECT_EQ(nullptr, Data(locBig));
  EXPECT_EQ(locFreeBefore + 1, locPool->GetFreeCount());

  // Idle in the pool for more than five seconds, a frame's end frees it.
  KI_Time::ourRealCurrentTime += 6.0;
  Frame(nullptr);
  EXPECT_EQ(locFreeBefore, locPool->GetFreeCount());

  // Drawn again (its low-resolution copy meanwhile), the worker reads every
  // level back and the next frame ends with the full texture.
  const int locJobsBefore = KR_Texture::GetStreamJobsPosted();
  Frame(locBig);
  EXPECT_EQ(locJobsBefore + 1, KR_Texture::GetStreamJobsPosted());
  while (locBig->IsAsyncLoading())
  {
    ourDeviceThread.Pump();
    std::this_thread::yield();
  }
  Frame(locBig);
  ASSERT_NE(nullptr, Data(locBig));
  EXPECT_FALSE(locBig->IsSwappedOut());
  EXPECT_EQ(int(locLevels), Data(locBig)->GetNumMipLevels());
  EXPECT_EQ(256, locBig->GetAllocatedWidth());
  if (std::string(GetParam()) == "record")
  {
    const std::vector<uint8_t>* locTop = GPU_GetRecordedData(GPU_GetInnerDevice(myRender->GetDevice()), Data(locBig)->myTexture, 0);
    ASSERT_TRUE(locTop);
    EXPECT_EQ(256u * 256u, locTop->size());
    EXPECT_EQ(1, (*locTop)[0]);
  }
  locBig->Release();
}

TEST_P(RenderD3D10FrameTest, AFrameStartsTheParticlesVertexPoolAgain)
{
  const int locOffset = KR_ParticleEmittor::AllocVertexData(4096);
  ASSERT_GE(locOffset, 0);
  KR_ParticleEmittor::UnlockVertexData();
  ASSERT_TRUE(myRender->BeginDraw(true));
  // What the pool held goes; the next block starts at its beginning.
  EXPECT_EQ(0, KR_ParticleEmittor::ResetVertexData());
  myRender->EndDraw();
}

INSTANTIATE_TEST_SUITE_P(Devices, RenderD3D10FrameTest, ::testing::Values("record", "gl33"));
