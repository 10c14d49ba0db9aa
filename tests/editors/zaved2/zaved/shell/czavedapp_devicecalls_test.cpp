// The editor's device calls from workers run on the UI thread. A worker that
// holds the render lock and makes a device texture (a streamed texture
// coming back) waits for the UI thread; the UI thread's own wait for the
// render lock (a save from the keyboard) runs that call, so both get on
// instead of waiting for each other for good. The UI thread's queue is not
// turned meanwhile, as the toolkit's is not while a key's handler runs.
#include "czavedapp.h"

#include "kr_expvariabletable.h"
#include "kr_renderd3d10.h"
#include "kr_renderlock.h"
#include "kr_texture.h"
#include "ui_invoke.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
  class RecordRender : public KR_RenderD3D10
  {
  public:
    static RecordRender* Make()
    {
      ourExternalWindowFlag = false;
      ourRenderWindow = nullptr;
      RecordRender* locRender = new RecordRender();
      ourInstance = locRender;
      KR_ExpVariableTable::Create();
      return locRender;
    }
  };

  class DeviceCallsTest : public testing::Test
  {
  protected:
    void SetUp() override
    {
      UI_InvokeSetUiThread();
      UI_InvokeSetPoster([this](std::function<void()> aWork) {
        std::lock_guard<std::mutex> locLock(myMutex);
        myQueue.push_back(std::move(aWork));
      });
      CZAVEdApp::RouteDeviceCallsToUiThread();
      KR_RenderD3D10::SetDeviceKind("record");
      KR_RenderSettings locSettings;
      locSettings.myWidth = 64;
      locSettings.myHeight = 48;
      locSettings.myColorDepth = 32;
      RecordRender* locRender = RecordRender::Make();
      ASSERT_TRUE(locRender->CreateD3D(nullptr));
      ASSERT_TRUE(locRender->Init(locSettings));
    }
    void TearDown() override
    {
      KR_Render::Destroy();
      KR_RenderD3D10::SetDeviceThreadRunner(nullptr);
      KR_RenderLock::SetContendedWaiter(nullptr);
      UI_InvokeSetPoster(nullptr);
    }
    size_t Queued()
    {
      std::lock_guard<std::mutex> locLock(myMutex);
      return myQueue.size();
    }
    // The queue's turn, after the test.
    void Drain()
    {
      std::deque<std::function<void()>> locWork;
      {
        std::lock_guard<std::mutex> locLock(myMutex);
        locWork.swap(myQueue);
      }
      for (const std::function<void()>& w : locWork)
        w();
    }
    std::mutex myMutex;
    std::deque<std::function<void()>> myQueue;
  };
}

TEST_F(DeviceCallsTest, TheUiThreadWaitingForTheRenderLockRunsTheDeviceCallOfTheWorkerHoldingIt)
{
  std::vector<uint32_t> locPixels(16 * 16, 0xFF336699u);
  KR_TexturePixelData locRecord = {16, 16, 32, locPixels.data(), 0};
  KR_Texture* locTexture = nullptr;
  std::atomic<bool> locHeldFlag{false};
  std::thread locWorker([&]() {
    KR_RenderLock locLock;
    locHeldFlag = true;
    locTexture = KR_Texture::GetTexture("streamed", 0, KR_TEXTUREFLAG_FROMMEMORY | KR_TEXTUREFLAG_NOMIPMAPS, &locRecord);
  });
  const auto locEnd = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while ((!locHeldFlag || Queued() == 0) && std::chrono::steady_clock::now() < locEnd)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(locHeldFlag && Queued() > 0) << "the worker's device call never came";

  // Should the wait not run the call, the two would wait for each other: a
  // watchdog lets the worker's call go unrun after a while, so that the test
  // fails instead of hanging.
  std::atomic<bool> locTakenFlag{false};
  std::atomic<bool> locGaveUpFlag{false};
  std::thread locWatchdog([&]() {
    const auto locGiveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!locTakenFlag && std::chrono::steady_clock::now() < locGiveUp)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (!locTakenFlag)
    {
      locGaveUpFlag = true;
      UI_InvokeStop();
    }
  });
  {
    KR_RenderLock locLock;
    locTakenFlag = true;
  }
  locWatchdog.join();
  locWorker.join();
  EXPECT_FALSE(locGaveUpFlag) << "the UI thread and the worker waited for each other";
  ASSERT_NE(locTexture, nullptr);
  EXPECT_EQ(locTexture->GetAllocatedWidth(), 16);
  locTexture->Release();
  Drain();
}
