/*
 * Drives texture streaming with a clock that the tests set by hand, so the time limits can be
 * checked to the exact tick. SelectTexture stamps a texture as used, and EndScene runs the pass
 * that swaps idle textures out or posts a job to load wanted ones again. The reload runs on a
 * worker thread, so a test has to wait for it before looking at the result. Job counts are
 * compared with a value taken in SetUp.
 */
#include "kr_texture.h"

#include "kr_render.h"
#include "kr_testrender.h"
#include "kt_supervisor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
  // A streamed texture of 512 x 512 loaded through the back end's DDS path,
  // with its low-resolution copy; the clock is the test's.
  class KR_TextureStreamingTest : public testing::Test
  {
  protected:
    void SetUp() override
    {
      myEnvironment = std::make_unique<KR_TestEnvironment>();
      Render()->Caps().mySupportDDSFlag = true;
      Render()->mySpecialTextures["TEXTURES/BIG"] = {512, 512};
      Render()->mySpecialTextures["TEXTURES/SMALL"] = {64, 64};
      KR_Texture::SetStreamingEnabled(true);
      // The two textures lie on either side of the threshold: 512 x 512 is 262144 texels and 64 x
      // 64 is 4096.
      KR_Texture::SetStreamingThreshold(65536);
      myTexture = KR_Texture::GetTexture("textures/big.dds", 0, 0, nullptr);
      ASSERT_NE(myTexture, nullptr);
      myJobsBefore = KR_Texture::GetStreamJobsPosted();
    }
    void TearDown() override
    {
      // A test may release the texture itself and clear the pointer, so null is allowed here.
      if (myTexture)
        myTexture->Release();
      myEnvironment.reset();
      EXPECT_EQ(KR_Texture::GetNumTextures(), 0);
    }
    KR_TestRender* Render() { return myEnvironment->Render(); }
    void At(int aTime)
    {
      // Moving the clock does nothing on its own; the next Frame acts on it.
      KR_TestEnvironment::ourFakeTime = aTime;
    }
    void Frame()
    {
      Render()->EndScene();
    }
    static void WaitUntilIdle(KR_Texture* aTexture)
    {
      while (aTexture->IsAsyncLoading())
        std::this_thread::yield();
    }

    std::unique_ptr<KR_TestEnvironment> myEnvironment;
    KR_Texture* myTexture = nullptr;
    int myJobsBefore = 0;
  };
}

TEST_F(KR_TextureStreamingTest, LargeTexturesStreamWithAResidentLowResolutionCopy)
{
  EXPECT_TRUE(myTexture->IsStreamed());
  EXPECT_FALSE(myTexture->IsSwappedOut());
  KR_Texture* locLowres = myTexture->GetLowresCopy();
  ASSERT_NE(locLowres, nullptr);
  EXPECT_TRUE(locLowres->IsLowres());
  EXPECT_FALSE(locLowres->IsStreamed());
  EXPECT_STREQ(locLowres->GetKey(), "TEXTURES/BIG_LOWRES");
  // An override of 2 halves the size twice, from 512 to 128.
  EXPECT_EQ(locLowres->GetQualityOverride(), 2);
  EXPECT_EQ(locLowres->GetAllocatedWidth(), 128);
  EXPECT_EQ(myTexture->GetRelationFlags(), (uint32_t)KR_Texture::RELATION_HAS_LOWRES);
  EXPECT_EQ(locLowres->GetLowresOwner(), myTexture);
  ASSERT_EQ(Render()->mySwapInOutCandidateTextures.Count(), 1);
  EXPECT_EQ(Render()->mySwapInOutCandidateTextures[0], myTexture);

  // Below the threshold nothing streams.
  KR_Texture* locSmall = KR_Texture::GetTexture("textures/small", 0, 0, nullptr);
  ASSERT_NE(locSmall, nullptr);
  EXPECT_FALSE(locSmall->IsStreamed());
  EXPECT_EQ(locSmall->GetLowresCopy(), nullptr);
  locSmall->Release();
}

TEST_F(KR_TextureStreamingTest, UnusedTextureIsSwappedOutAndReloadedByExactlyOneJob)
{
  At(1000);
  Render()->SelectTexture(myTexture, 0);
  EXPECT_EQ(Render()->myBoundTexture, myTexture);
  EXPECT_EQ(myTexture->GetLastUseTime(), 1000);
  Frame();
  // At 1999 after the last use the texture stays; at exactly 2000 it goes.
  At(2999);
  Frame();
  EXPECT_NE(myTexture->myRenderSpecificData, nullptr);
  EXPECT_FALSE(myTexture->IsSwappedOut());

  At(3000);
  Frame();
  EXPECT_EQ(myTexture->myRenderSpecificData, nullptr);
  EXPECT_TRUE(myTexture->IsSwappedOut());
  EXPECT_EQ(KR_Texture::GetStreamJobsPosted(), myJobsBefore);
  // While swapped out, the low-resolution copy is drawn.
  const int locLoadsBefore = Render()->mySpecialLoadCount;
  Render()->SelectTexture(myTexture, 0);
  EXPECT_EQ(Render()->myBoundTexture, myTexture->GetLowresCopy());
  EXPECT_EQ(myTexture->GetLastUseTime(), 3000);
  // Several frames pass while the texture is wanted, yet the job count rises by one: a texture
  // that is already loading gets no second job.
  Frame();
  Frame();
  Frame();
  WaitUntilIdle(myTexture);
  Frame();
  EXPECT_EQ(KR_Texture::GetStreamJobsPosted(), myJobsBefore + 1);
  EXPECT_EQ(Render()->mySpecialLoadCount, locLoadsBefore + 1);
  EXPECT_NE(myTexture->myRenderSpecificData, nullptr);
  EXPECT_FALSE(myTexture->IsSwappedOut());
  EXPECT_EQ(myTexture->GetRefCount(), 1);
  Render()->SelectTexture(myTexture, 0);
  EXPECT_EQ(Render()->myBoundTexture, myTexture);
}

TEST_F(KR_TextureStreamingTest, QuickSwapOutAndTheFirstStampOfANeverDrawnTexture)
{
  KR_Texture::SetSwapOutGrace(100);
  // Never drawn: the first pass stamps it with now + grace.
  EXPECT_EQ(myTexture->GetLastUseTime(), 0);
  At(1000);
  Frame();
  EXPECT_EQ(myTexture->GetLastUseTime(), 1100);
  // The stamp of 1100 already contains the grace, which is now cleared. The quick limit is 500: at
  // 1599 the texture has been idle for 499 and stays, at 1600 it goes.
  KR_Texture::SetSwapOutGrace(0);
  KR_Texture::SetQuickSwapOut(true);
  At(1599);
  Frame();
  EXPECT_FALSE(myTexture->IsSwappedOut());
  At(1600);
  Frame();
  EXPECT_TRUE(myTexture->IsSwappedOut());
}

TEST_F(KR_TextureStreamingTest, FrozenStreamingSwapsNothingOut)
{
  At(1000);
  Render()->SelectTexture(myTexture, 0);
  KR_Texture::SetStreamingFrozen(true);
  At(9000);
  // The frozen pass stamps the texture with the current time instead of swapping it out, so the
  // wait of 2000 starts over at 9000 and ends at 11000.
  Frame();
  EXPECT_FALSE(myTexture->IsSwappedOut());
  EXPECT_EQ(myTexture->GetLastUseTime(), 9000);
  KR_Texture::SetStreamingFrozen(false);
  At(10999);
  Frame();
  EXPECT_FALSE(myTexture->IsSwappedOut());
  At(11000);
  Frame();
  EXPECT_TRUE(myTexture->IsSwappedOut());
}

TEST_F(KR_TextureStreamingTest, TextureReleasedBeforeItsJobRunsIsNotReloaded)
{
  At(1000);
  Render()->SelectTexture(myTexture, 0);
  At(3000);
  Frame();
  ASSERT_TRUE(myTexture->IsSwappedOut());
  // Hold the one worker so that the reload job waits in the queue.
  static std::atomic<int> locGate;
  // The gate is 0 before the block starts, 1 while it holds the worker and 2 to let it go. It is
  // static so that the lambda can use it without a capture.
  locGate = 0;
  auto locBlock = [](void*) {
    locGate = 1;
    while (locGate.load() != 2)
      std::this_thread::yield();
  };
  ASSERT_TRUE(Render()->GetTextureSupervisor()->AddTask(locBlock, nullptr, 0));
  while (locGate.load() != 1)
    std::this_thread::yield();
  Render()->SelectTexture(myTexture, 0);
  Frame();
  EXPECT_EQ(KR_Texture::GetStreamJobsPosted(), myJobsBefore + 1);
  EXPECT_TRUE(myTexture->IsAsyncLoading());
  // One reference is the test's, the other keeps the object alive for the queued job.
  EXPECT_EQ(myTexture->GetRefCount(), 2);
  const int locLoadsBefore = Render()->mySpecialLoadCount;
  myTexture->Release();
  myTexture = nullptr;
  EXPECT_EQ(KR_Texture::GetNumTextures(), 2);
  locGate = 2;
  // The count reaches zero once the job has dropped the last reference. Nobody else holds the
  // texture by then, so the job skips the load.
  while (KR_Texture::GetNumTextures() != 0)
    std::this_thread::yield();
  EXPECT_EQ(Render()->mySpecialLoadCount, locLoadsBefore);
  EXPECT_EQ(Render()->mySwapInOutCandidateTextures.Count(), 0);
}
