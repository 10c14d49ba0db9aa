#include "kr_particleemitter.h"

#include "kr_sharedparticledata.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{
  class TestEmitter : public KR_ParticleEmittor
  {
  public:
    bool Init(KR_SharedParticleData* aData) override
    {
      myInits.push_back(aData ? aData->GetName() : "(null)");
      myData = aData;
      return !aData || std::string(aData->GetName()) != "refused";
    }
    KR_SharedParticleData* GetSharedData() override { return myData; }
    void Update() override {}
    void Start() override {}
    void Stop() override {}
    void Restart() override {}
    void SetEmitRateScale(float) override {}
    void SetVelocity(const KC_Vector3f&) override {}
    int GetNumParticles() override { return 0; }
    void AddToView(KR_View&) override {}
    float GetBoundingRadius() override { return 1.0f; }

    KR_SharedParticleData* myData = nullptr;
    std::vector<std::string> myInits;
  };

  KR_ParticleEmittor* locMakeEmitter() { return new TestEmitter(); }

  KR_SharedParticleData* locLoader(const char* aName, int aFlags)
  {
    return new KR_SharedParticleData(aName, std::string(aName).find("compound") != std::string::npos ? 1 : 0);
  }
}

TEST(KR_ParticleEmittorTest, FactoryMakesEmittersOfKnownKinds)
{
  KR_ParticleEmittor::SetCreateFunction(0, &locMakeEmitter);
  KR_ParticleEmittor::SetCreateFunction(1, &locMakeEmitter);
  KR_SharedParticleData locGeneric("fire", 0);
  KR_SharedParticleData locCompound("smoke", 1);
  KR_SharedParticleData locOther("odd", 2);
  KR_SharedParticleData locRefused("refused", 0);
  KR_ParticleEmittor* locFirst = KR_ParticleEmittor::CreateEmitter(&locGeneric);
  ASSERT_NE(locFirst, nullptr);
  KR_ParticleEmittor* locSecond = KR_ParticleEmittor::CreateEmitter(&locCompound);
  ASSERT_NE(locSecond, nullptr);
  EXPECT_EQ(KR_ParticleEmittor::CreateEmitter(&locOther), nullptr);
  EXPECT_EQ(KR_ParticleEmittor::CreateEmitter(&locRefused), nullptr);
  // New emitters go to the head of the list; the transform is identity.
  EXPECT_EQ(KR_ParticleEmittor::GetFirst(), locSecond);
  EXPECT_EQ(locSecond->GetNext(), locFirst);
  EXPECT_EQ(*static_cast<KC_Matrix44*>(locFirst), KC_Matrix44::Identity());
  EXPECT_TRUE(locFirst->IsVisible());
  EXPECT_FALSE(locFirst->IsLooping());
  int locOwner = 0;
  locFirst->SetOwner(&locOwner);
  EXPECT_EQ(locFirst->GetOwner(), &locOwner);
  delete locFirst;
  EXPECT_EQ(locSecond->GetNext(), nullptr);
  delete locSecond;
  EXPECT_EQ(KR_ParticleEmittor::GetFirst(), nullptr);
  KR_ParticleEmittor::SetCreateFunction(0, nullptr);
  KR_ParticleEmittor::SetCreateFunction(1, nullptr);
}

TEST(KR_ParticleEmittorTest, ReloadAllGivesEachEnabledEmitterItsReloadedDefinition)
{
  KR_SharedParticleData::SetLoader(&locLoader);
  KR_SharedParticleData* locFire = KR_SharedParticleData::GetByName("fire", 0);
  ASSERT_NE(locFire, nullptr);
  EXPECT_EQ(KR_SharedParticleData::GetByName("FIRE", 0), locFire);
  TestEmitter locEnabled;
  TestEmitter locDisabled;
  ASSERT_TRUE(locEnabled.Init(locFire));
  ASSERT_TRUE(locDisabled.Init(locFire));
  locDisabled.SetDisabled(true);
  KR_ParticleEmittor::ReloadAll();
  EXPECT_EQ(locEnabled.myInits, (std::vector<std::string>{"fire", "(null)", "fire"}));
  EXPECT_EQ(locDisabled.myInits, (std::vector<std::string>{"fire"}));
  EXPECT_EQ(KR_SharedParticleData::GetNumLoaded(), 1);
  EXPECT_NE(locEnabled.GetSharedData(), nullptr);
  locDisabled.myData = nullptr;
  KR_SharedParticleData::ReloadAll();
  KR_SharedParticleData::SetLoader(nullptr);
  EXPECT_EQ(KR_SharedParticleData::GetByName("fire", 0), nullptr);
}

TEST(KR_ParticleEmittorTest, VertexSlicesAreAlignedAndSurviveGrowth)
{
  KR_ParticleEmittor::ResetVertexData();
  const int locFirst = KR_ParticleEmittor::AllocVertexData(1);
  KR_ParticleEmittor::UnlockVertexData();
  const int locSecond = KR_ParticleEmittor::AllocVertexData(1);
  KR_ParticleEmittor::UnlockVertexData();
  const int locThird = KR_ParticleEmittor::AllocVertexData(65);
  KR_ParticleEmittor::UnlockVertexData();
  const int locFourth = KR_ParticleEmittor::AllocVertexData(0);
  KR_ParticleEmittor::UnlockVertexData();
  EXPECT_EQ(locSecond - locFirst, 64);
  EXPECT_EQ(locThird - locSecond, 64);
  EXPECT_EQ(locFourth - locThird, 128);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(KR_ParticleEmittor::GetVertexData(0)) % 64, 0u);
  memset(KR_ParticleEmittor::GetVertexData(locSecond), 0xAB, 64);
  // A slice larger than the block moves it; what was written stays.
  const int locLarge = KR_ParticleEmittor::AllocVertexData(300000);
  EXPECT_GE(KR_ParticleEmittor::GetVertexDataCapacity(), locLarge + 300000);
  KR_ParticleEmittor::UnlockVertexData();
  EXPECT_EQ(KR_ParticleEmittor::GetVertexData(locSecond)[63], 0xAB);
  EXPECT_EQ(KR_ParticleEmittor::ResetVertexData(), locLarge + ((300000 + 63) & ~63));
  EXPECT_EQ(KR_ParticleEmittor::AllocVertexData(8), 0);
  // An emitter still writing is reported at the reset.
  ZavAssertCatcher locCatcher;
  KR_ParticleEmittor::ResetVertexData();
  EXPECT_EQ(locCatcher.Count(), 1);
  KR_ParticleEmittor::UnlockVertexData();
  KR_ParticleEmittor::FreeVertexData();
}

TEST(KR_ParticleEmittorTest, ParallelWritersGetDisjointSlices)
{
  KR_ParticleEmittor::ResetVertexData();
  const int locThreads = 4;
  const int locPerThread = 500;
  std::vector<std::vector<int>> locOffsets(locThreads);
  std::vector<std::thread> locWorkers;
  for (int t = 0; t < locThreads; ++t)
  {
    locWorkers.emplace_back([t, &locOffsets]() {
      for (int i = 0; i < locPerThread; ++i)
      {
        const int locOffset = KR_ParticleEmittor::AllocVertexData(100 + 37 * (i % 5));
        memset(KR_ParticleEmittor::GetVertexData(locOffset), t + 1, 100);
        locOffsets[(size_t)t].push_back(locOffset);
        KR_ParticleEmittor::UnlockVertexData();
      }
    });
  }
  for (std::thread& locWorker : locWorkers)
    locWorker.join();
  std::vector<int> locAll;
  for (int t = 0; t < locThreads; ++t)
  {
    for (int locOffset : locOffsets[(size_t)t])
    {
      EXPECT_EQ(locOffset % 64, 0);
      EXPECT_EQ(KR_ParticleEmittor::GetVertexData(locOffset)[99], t + 1);
      locAll.push_back(locOffset);
    }
  }
  std::sort(locAll.begin(), locAll.end());
  EXPECT_EQ(std::adjacent_find(locAll.begin(), locAll.end()), locAll.end());
  KR_ParticleEmittor::ResetVertexData();
  KR_ParticleEmittor::FreeVertexData();
}
