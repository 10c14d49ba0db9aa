// A device bound to the thread that made it: a worker's calls run on the
// owner thread (where an OpenGL context is current), which serves them from
// its own loop; the worker's cleared and read-back texture holds the colour.
// Work the owner no longer takes fails as on a removed device.
#include "gpu_threadbound.h"

#include "zav_gltest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace
{
  // The owner thread's queue of work, served by Serve until the worker is done.
  struct OwnerQueue
  {
    std::mutex myMutex;
    std::condition_variable myWake;
    std::deque<std::function<void()>> myWork;
    std::atomic<int> myRunCount{0};
    std::atomic<int> myForeignCount{0};
    std::thread::id myOwner = std::this_thread::get_id();
    bool myStoppedFlag = false;

    GPU_ThreadRunner Runner()
    {
      return [this](const std::function<void()>& aWork) {
        std::mutex locDoneMutex;
        std::condition_variable locDone;
        bool locDoneFlag = false;
        {
          std::lock_guard<std::mutex> locLock(myMutex);
          if (myStoppedFlag)
            return false;
          myWork.push_back([&]() {
            if (std::this_thread::get_id() != myOwner)
              ++myForeignCount;
            aWork();
            ++myRunCount;
            std::lock_guard<std::mutex> locDoneLock(locDoneMutex);
            locDoneFlag = true;
            locDone.notify_all();
          });
        }
        myWake.notify_all();
        std::unique_lock<std::mutex> locLock(locDoneMutex);
        locDone.wait(locLock, [&]() { return locDoneFlag; });
        return true;
      };
    }
    void Serve(const std::atomic<bool>& aDoneFlag)
    {
      while (!aDoneFlag.load())
      {
        std::function<void()> locWork;
        {
          std::unique_lock<std::mutex> locLock(myMutex);
          myWake.wait_for(locLock, std::chrono::milliseconds(10), [&]() { return !myWork.empty(); });
          if (myWork.empty())
            continue;
          locWork = std::move(myWork.front());
          myWork.pop_front();
        }
        locWork();
      }
    }
  };

  GPU_TextureDesc Texture(uint32_t aSize, uint32_t aUsage, uint32_t aBind, uint32_t aCpu)
  {
    GPU_TextureDesc d = {};
    d.myWidth = d.myHeight = aSize;
    d.myMipLevels = d.myArraySize = 1;
    d.myFormat = GPU_FORMAT_R8G8B8A8_UNORM;
    d.mySampleCount = 1;
    d.myUsage = aUsage;
    d.myBindFlags = aBind;
    d.myCpuAccess = aCpu;
    return d;
  }

  // On aDevice: a 4 x 4 target cleared to aColour, copied to a staging
  // texture and read; the first pixel's bytes (0 each when anything failed).
  std::vector<uint8_t> ClearAndRead(GPU_Device& aDevice, const float aColour[4])
  {
    const GPU_Handle locTarget = aDevice.CreateTexture2D(Texture(4, GPU_USAGE_DEFAULT, GPU_BIND_RENDER_TARGET, 0), nullptr);
    const GPU_Handle locView = aDevice.CreateRenderTargetView(locTarget);
    aDevice.ClearRenderTargetView(locView, aColour);
    const GPU_Handle locStaging =
      aDevice.CreateTexture2D(Texture(4, GPU_USAGE_STAGING, 0, GPU_CPU_ACCESS_READ), nullptr);
    aDevice.CopyResource(locStaging, locTarget);
    std::vector<uint8_t> locPixel(4, 0);
    GPU_Mapped locMapped = {};
    if (locStaging && aDevice.Map(locStaging, 0, GPU_MAP_READ, &locMapped))
    {
      locPixel.assign((const uint8_t*)locMapped.myData, (const uint8_t*)locMapped.myData + 4);
      aDevice.Unmap(locStaging, 0);
    }
    for (GPU_Handle h : {locStaging, locView, locTarget})
      aDevice.Release(h);
    return locPixel;
  }
}

TEST(GPU_ThreadBound, AWorkersCallsRunOnTheThreadWhoseContextIsCurrent)
{
  std::string locError;
  const GPU_DeviceDesc locDesc{GPU_SURFACE_OFFSCREEN, 0, 16, 16, "bound"};
  GPU_Device* locGl = GPU_CreateDevice("gl33", locDesc, &locError);
  if (!locGl)
    GTEST_SKIP() << "no OpenGL 3.3 through EGL: " << locError;
  OwnerQueue locQueue;
  std::unique_ptr<GPU_Device> locDevice(GPU_BindDeviceToThread(locGl, locQueue.Runner()));
  ASSERT_EQ(locGl, GPU_GetInnerDevice(locDevice.get()));
  EXPECT_STREQ("gl33", locDevice->GetKind());

  const float locOrange[4] = {1.0f, 0.5f, 0.0f, 1.0f};
  std::vector<uint8_t> locPixel;
  std::atomic<bool> locDone{false};
  std::thread locWorker([&]() {
    locPixel = ClearAndRead(*locDevice, locOrange);
    locDone.store(true);
  });
  locQueue.Serve(locDone);
  locWorker.join();
  EXPECT_EQ((std::vector<uint8_t>{255, 128, 0, 255}), locPixel);
  EXPECT_GE(locQueue.myRunCount.load(), 10);
  EXPECT_EQ(0, locQueue.myForeignCount.load());
  // The owner's own calls go straight through, not through the queue.
  const int locQueued = locQueue.myRunCount.load();
  const float locBlue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  EXPECT_EQ((std::vector<uint8_t>{0, 0, 255, 255}), ClearAndRead(*locDevice, locBlue));
  EXPECT_EQ(locQueued, locQueue.myRunCount.load());
  EXPECT_EQ(0u, locDevice->GetLiveObjectCount());
}

TEST(GPU_ThreadBound, CountsErrorsAndWorkTheOwnerNoLongerTakes)
{
  std::string locError;
  OwnerQueue locQueue;
  std::unique_ptr<GPU_Device> locDevice(
    GPU_BindDeviceToThread(GPU_CreateDevice("record", {}, &locError), locQueue.Runner()));
  ASSERT_TRUE(locDevice);
  EXPECT_EQ(nullptr, GPU_BindDeviceToThread(nullptr, locQueue.Runner()));

  // The inner device's counts and error text are the wrapper's; a reset of
  // the wrapper's counts holds.
  locDevice->Draw(3, 0);
  EXPECT_EQ(1u, locDevice->GetCount(GPU_COUNT_DRAWS));
  locDevice->ResetCounts();
  locDevice->Draw(3, 0);
  locDevice->Draw(3, 0);
  EXPECT_EQ(2u, locDevice->GetCount(GPU_COUNT_DRAWS));
  EXPECT_EQ(0u, locDevice->CreateVertexShader(nullptr));
  EXPECT_FALSE(locDevice->GetLastError().empty());

  // Once the owner takes no more work a worker's calls fail at once.
  {
    std::lock_guard<std::mutex> locLock(locQueue.myMutex);
    locQueue.myStoppedFlag = true;
  }
  GPU_Handle locTexture = 1;
  GPU_QueryResult locQuery = GPU_QUERY_READY;
  std::thread([&]() {
    locTexture = locDevice->CreateTexture2D(Texture(4, GPU_USAGE_DEFAULT, GPU_BIND_SHADER_RESOURCE, 0), nullptr);
    uint32_t locValue = 0;
    locQuery = locDevice->GetData(1, &locValue, sizeof(locValue));
    locDevice->Draw(3, 0);
  }).join();
  EXPECT_EQ(0u, locTexture);
  EXPECT_EQ(GPU_QUERY_FAILED, locQuery);
  EXPECT_EQ("the device's thread took no more work", locDevice->GetLastError());
  EXPECT_EQ(2u, locDevice->GetCount(GPU_COUNT_DRAWS));
  // On the owner thread the device still works.
  EXPECT_NE(0u, locDevice->CreateTexture2D(Texture(4, GPU_USAGE_DEFAULT, GPU_BIND_SHADER_RESOURCE, 0), nullptr));
}
