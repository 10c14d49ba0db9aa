/*
 * Checks how emitters are made from definitions, how they share one block of vertex bytes, and how
 * particle colours are blended. The emitter list and the vertex block are global, so the tests
 * that use them give back what they took before they end. A slice is taken with AllocVertexData,
 * filled through GetVertexData and closed with UnlockVertexData; ResetVertexData then starts the
 * block again at offset 0. Callers keep offsets rather than pointers, because growth can move the
 * block.
 */
#include "kr_particleemitter.h"

#include "kr_particlerandom.h"
#include "kr_sharedparticledata.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <vector>

TEST(KR_ParticleEmittorTest, FactoryMakesTheEmitterOfTheDefinitionsType)
{
  KR_SharedParticleData* locGeneric = KR_SharedParticleData::CreateNew("factory/fire", KR_PARTICLEEMITTORTYPE_GENERIC);
  KR_SharedParticleData* locCompound = KR_SharedParticleData::CreateNew("factory/smoke", KR_PARTICLEEMITTORTYPE_COMPOUND);
  ASSERT_NE(locGeneric, nullptr);
  ASSERT_NE(locCompound, nullptr);
  EXPECT_EQ(KR_SharedParticleData::CreateNew("factory/odd", 2), nullptr);
  EXPECT_EQ(KR_ParticleEmittor::Create(nullptr), nullptr);
  KR_ParticleEmittor* locFirst = KR_ParticleEmittor::Create(locGeneric);
  ASSERT_NE(locFirst, nullptr);
  KR_ParticleEmittor* locSecond = KR_ParticleEmittor::Create(locCompound);
  ASSERT_NE(locSecond, nullptr);
  EXPECT_EQ(locFirst->GetData(), locGeneric);
  EXPECT_EQ(locSecond->GetData(), locCompound);
  // Each emitter holds a reference; new emitters go to the head of the list.
  EXPECT_EQ(locGeneric->GetRefCount(), 2);
  EXPECT_EQ(KR_ParticleEmittor::GetFirst(), locSecond);
  EXPECT_EQ(locSecond->GetNext(), locFirst);
  EXPECT_EQ(*static_cast<KC_Matrix44*>(locFirst), KC_Matrix44::Identity());
  EXPECT_EQ(locFirst->myAlpha, 1.0f);
  EXPECT_EQ(locFirst->myDrawCount, 1);
  int locOwner = 0;
  locFirst->SetOwner(&locOwner, 3);
  EXPECT_EQ(locFirst->GetOwner(), &locOwner);
  // The first emitter is the tail of the list, so its removal must clear the link in the second
  // one, and it drops the reference it held on its definition.
  delete locFirst;
  EXPECT_EQ(locSecond->GetNext(), nullptr);
  delete locSecond;
  EXPECT_EQ(KR_ParticleEmittor::GetFirst(), nullptr);
  EXPECT_EQ(locGeneric->GetRefCount(), 1);
  locGeneric->Release();
  locCompound->Release();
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
  // Sizes round up to 64 bytes: 1 takes 64 and 65 takes 128.
  EXPECT_EQ(locSecond - locFirst, 64);
  EXPECT_EQ(locThird - locSecond, 64);
  EXPECT_EQ(locFourth - locThird, 128);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(KR_ParticleEmittor::GetVertexData(0)) % 64, 0u);
  memset(KR_ParticleEmittor::GetVertexData(locSecond), 0xAB, 64);
  // A slice larger than the block moves it; what was written stays.
  const int locLarge = KR_ParticleEmittor::AllocVertexData(300000);
  EXPECT_GE(KR_ParticleEmittor::GetVertexDataCapacity(), locLarge + 300000);
  KR_ParticleEmittor::UnlockVertexData();
  // The address is fetched again from the offset, since a pointer taken before the growth may be
  // stale.
  EXPECT_EQ(KR_ParticleEmittor::GetVertexData(locSecond)[63], 0xAB);
  // The reset returns the bytes used, rounding included: 300000 becomes 300032.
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
    // The thread number is captured by value because the loop goes on changing it. The outer
    // vector has its full size beforehand, so each thread appends to its own inner vector without
    // a lock.
    locWorkers.emplace_back([t, &locOffsets]() {
      for (int i = 0; i < locPerThread; ++i)
      {
        // Sizes run through 100, 137, 174, 211 and 248, so the 100 bytes written below fit in each
        // slice.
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
  // After sorting, two equal offsets would be neighbours, which is what adjacent_find looks for.
  std::sort(locAll.begin(), locAll.end());
  EXPECT_EQ(std::adjacent_find(locAll.begin(), locAll.end()), locAll.end());
  KR_ParticleEmittor::ResetVertexData();
  KR_ParticleEmittor::FreeVertexData();
}

// Colour blends inside 0..1 follow the byte formula; factors far outside it
// (a definition's offset or width is outside data) stay defined and end at
// the held factor instead of overflowing.
TEST(KR_ParticleRandomTest, ColourBlendsFollowTheByteFormulaAndHoldWildFactors)
{
  KR_ParticleRandom::SetSeed(1);
  // Width 0: f = trunc(0.5 x 1023.9) = 511; bytes a + ((b - a) x 511 >> 10).
  EXPECT_EQ(KR_ParticleRandom::RandomColour(0x000000, 0xFFFFFF, 0.5f, 0.0f), 0x7F7F7Fu);
  // The plain blend reaches the exact middle, 0x10 to 0x30 giving 0x20. The factor 511 used above
  // would give 0x10 + (32 x 511 >> 10) = 0x1F.
  EXPECT_EQ(KR_ParticleRandom::LerpColour(0x102030, 0x304050, 0.5f), 0x203040u);
  const float locWild[] = {-1.0e18f, 1.0e18f, std::numeric_limits<float>::quiet_NaN(),
                           std::numeric_limits<float>::infinity()};
  // Converting a float that is out of range, or NaN, to an integer is undefined in C++, so the
  // blend has to hold the factor first. The results are dropped; the calls just have to return.
  for (float w : locWild)
  {
    (void)KR_ParticleRandom::RandomColour(0x000000, 0xFFFFFF, w, 1.0f);
    (void)KR_ParticleRandom::LerpColour(0x000000, 0xFFFFFF, w);
  }
  // The held ends are the same for every value beyond them.
  EXPECT_EQ(KR_ParticleRandom::LerpColour(0x000000, 0x0000FF, 1.0e18f),
            KR_ParticleRandom::LerpColour(0x000000, 0x0000FF, 1.0e9f));
}
