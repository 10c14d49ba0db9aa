/*
 * Runs KR_TexturePool against a fake device and a clock that the tests move by hand. The pool
 * reaches the fake through the create, release and has-device callbacks, and the fake keeps a set
 * of living textures, so a leak shows up as a leftover entry. The pool's byte count and low-memory
 * flag are static and shared by all pools, so the fixture resets them around the tests.
 */
#include "kr_texturepool.h"

#include "zav_debugcapture.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
  // Stands still unless a test moves it, so waiting times are exact and no test sleeps.
  double locNow = 100.0;
  double locClock() { return locNow; }

  // Device textures are numbered heap words; the fake counts what lives.
  struct FakeDevice
  {
    bool myHasDevice = true;
    // Never goes down, so it tells a reused texture from a newly made one.
    int myCreated = 0;
    std::set<void*> myLive;
  };

  // The parameters are ignored: telling texture types apart is the pool's work, not the device's.
  void* locCreate(void* aContext, const KR_TexturePoolParams& someParams)
  {
    FakeDevice* locDevice = static_cast<FakeDevice*>(aContext);
    ++locDevice->myCreated;
    int* locTexture = new int(locDevice->myCreated);
    locDevice->myLive.insert(locTexture);
    return locTexture;
  }
  void locRelease(void* aContext, void* aTexture)
  {
    static_cast<FakeDevice*>(aContext)->myLive.erase(aTexture);
    delete static_cast<int*>(aTexture);
  }
  bool locHasDevice(void* aContext) { return static_cast<FakeDevice*>(aContext)->myHasDevice; }

  KR_TexturePoolParams locParams(uint32_t aWidth, uint32_t aHeight, uint32_t aFormat = 21)
  {
    return KR_TexturePoolParams{{aWidth, aHeight, 1, 0, aFormat, 0, 0, 0}, 6};
  }

  class TexturePoolTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      locNow = 100.0;
      KR_TexturePool::ourPooledBytes = 0;
      KR_TexturePool::ourLowMemory = false;
    }
    void TearDown() override
    {
      // Clean also destroys textures that were never given back, so the set must be empty even
      // after a test that left one out.
      myPool.Clean();
      EXPECT_TRUE(myDevice.myLive.empty());
      KR_TexturePool::ourLowMemory = false;
    }
    FakeDevice myDevice;
    // Declared after myDevice and therefore destroyed before it, so the context pointer stays
    // valid for the pool's whole life.
    KR_TexturePool myPool{KR_TexturePoolDevice{&locCreate, &locRelease, &locHasDevice, &myDevice}, &locClock};
  };
}

TEST_F(TexturePoolTest, ReleasedTextureComesBackForTheSameParameters)
{
  void* locFirst = myPool.GetTexture(locParams(256, 256));
  // Gives a size to the type requested last, so it must come before a request for any other type.
  // 256 x 256 x 4 bytes are 262144.
  myPool.SetLastTypeSize(262144);
  const int64_t locBefore = KR_TexturePool::ourPooledBytes;
  myPool.ReleaseTexture(locFirst);
  EXPECT_EQ(KR_TexturePool::ourPooledBytes, locBefore + 262144);
  // Another format is another type.
  void* locOther = myPool.GetTexture(locParams(256, 256, 22));
  EXPECT_NE(locOther, locFirst);
  EXPECT_EQ(myPool.GetTexture(locParams(256, 256)), locFirst);
  EXPECT_EQ(KR_TexturePool::ourPooledBytes, locBefore);
  // Three requests but two creations: the third got the first texture back.
  EXPECT_EQ(myDevice.myCreated, 2);
  myPool.ReleaseTexture(locFirst);
  myPool.ReleaseTexture(locOther);
}

TEST_F(TexturePoolTest, WaitingTexturesDrainFasterTheMoreWait)
{
  // Rows: free textures, seconds since last use, free textures after Update.
  struct Row { int myFree; double myWait; int myAfter; };
  // A texture goes once the wait exceeds 5 seconds divided by the number of free textures, and one
  // Update takes at most one.
  const Row locRows[] = {
    {2, 3.0, 1},   // 3 > 5/2: one goes, the timer restarts
    {2, 2.0, 2},   // 2 < 2.5: both stay
    {10, 0.6, 9},  // 0.6 > 0.5
    {1, 4.9, 1},   // one waits 5 seconds
    {1, 5.1, 0},
  };
  for (const Row& locRow : locRows)
  {
    locNow = 100.0;
    std::vector<void*> locTextures;
    // All are taken before any is released; otherwise the pool would hand the same texture out
    // again and the free count would stay at 1.
    for (int i = 0; i < locRow.myFree; ++i)
      locTextures.push_back(myPool.GetTexture(locParams(64, 64)));
    myPool.SetLastTypeSize(100);
    for (void* locTexture : locTextures)
      myPool.ReleaseTexture(locTexture);
    locNow += locRow.myWait;
    myPool.Update();
    EXPECT_EQ(myPool.GetFreeCount(), locRow.myAfter) << locRow.myFree << " waiting " << locRow.myWait;
    // The restarted timer keeps the rest for now.
    myPool.Update();
    EXPECT_EQ(myPool.GetFreeCount(), locRow.myAfter);
    // Empties the pool so that the next row starts from no free textures.
    myPool.Clean();
    EXPECT_EQ(KR_TexturePool::ourPooledBytes, 0);
  }
}

TEST_F(TexturePoolTest, LowMemoryEmptiesEveryTypeInOneUpdate)
{
  std::vector<void*> locTextures;
  for (uint32_t locSize : {16u, 16u, 32u, 64u, 64u, 64u})
    locTextures.push_back(myPool.GetTexture(locParams(locSize, locSize)));
  for (void* locTexture : locTextures)
    myPool.ReleaseTexture(locTexture);
  EXPECT_EQ(myPool.GetFreeCount(), 6);
  // The clock has not moved since the releases, so only this flag can make Update empty the three
  // types.
  KR_TexturePool::ourLowMemory = true;
  myPool.Update();
  EXPECT_EQ(myPool.GetFreeCount(), 0);
  EXPECT_TRUE(myDevice.myLive.empty());
}

TEST_F(TexturePoolTest, WithPoolingOffReleaseDestroysAtOnce)
{
  myPool.SetPoolingDisabled(true);
  void* locTexture = myPool.GetTexture(locParams(8, 8));
  // With pooling off the pool does not record the texture at all: neither an in-use count nor a
  // type appears.
  EXPECT_EQ(myPool.GetInUseCount(), 0);
  myPool.ReleaseTexture(locTexture);
  EXPECT_TRUE(myDevice.myLive.empty());
  EXPECT_EQ(myPool.GetTypeCount(), 0);
}

TEST_F(TexturePoolTest, NoDeviceNoTextureAndCleanReportsWhatIsStillOut)
{
  myDevice.myHasDevice = false;
  EXPECT_EQ(myPool.GetTexture(locParams(8, 8)), nullptr);
  myDevice.myHasDevice = true;
  // The result is dropped on purpose, leaving one texture out for Clean to report and destroy.
  myPool.GetTexture(locParams(8, 8));
  ZavDebugCapture locLog;
  myPool.Clean();
  EXPECT_EQ(locLog.CountErrors("All textures was not released on texturepool clean, 1 left"), 1);
  EXPECT_TRUE(myDevice.myLive.empty());
}
