// The per-thread random generator.
#include "syco_random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
  // Seeds the generator of the calling thread and draws from that same thread, so the sequence
  // depends on the seed alone.
  std::vector<float> Draw(uint32_t aSeed, int aCount)
  {
    SYCO_Random::Seed(aSeed);
    std::vector<float> locValues;
    for (int i = 0; i < aCount; ++i)
      locValues.push_back(SYCO_Random::GetFloat());
    return locValues;
  }

  // An independent model of the generator: xorshift seeding of eleven words,
  // taps 0 and 7 walking down, rotation by 13, nine draws discarded.
  std::vector<float> Model(uint32_t aSeed, int aCount)
  {
    uint32_t w[11];
    // Xorshift maps 0 to 0, so a zero seed would leave all eleven words at 0. It is replaced by
    // all ones, which is why seeds 0 and 0xFFFFFFFF must give the same draws below.
    uint32_t x = aSeed ? aSeed : 0xFFFFFFFFu;
    for (uint32_t& locWord : w)
    {
      x ^= x << 13;
      x ^= x >> 17;
      x ^= x << 5;
      locWord = x;
    }
    int p1 = 0, p2 = 7;
    std::vector<float> locValues;
    for (int i = 0; i < aCount + 9; ++i)
    {
      uint32_t a = w[p2] + w[p1];
      a = (a << 13) | (a >> 19);
      w[p1] = a;
      // Adding 10 modulo 11 steps an index down by one with wrap-around: 7 goes to 6, and 0 goes
      // to 10.
      p1 = (p1 + 10) % 11;
      p2 = (p2 + 10) % 11;
      // The top 23 bits become the mantissa under the exponent of 1.0, which gives a float in [1,
      // 2). For a = 0x80000000 the bits are 0x3FC00000, that is 1.5, and the value kept is 0.5.
      const uint32_t locBits = (a >> 9) | 0x3F800000u;
      float f;
      memcpy(&f, &locBits, sizeof(f));
      if (i >= 9)
        locValues.push_back(f - 1.0f);
    }
    return locValues;
  }
}

TEST(SycoRandom, SequencesFollowTheGenerator)
{
  for (uint32_t locSeed : {1u, 2u, 12345u, 0x80000000u})
    EXPECT_EQ(Draw(locSeed, 200), Model(locSeed, 200)) << locSeed;
  EXPECT_EQ(Draw(0, 50), Draw(0xFFFFFFFFu, 50));
  EXPECT_NE(Draw(1, 50), Draw(2, 50));
}

TEST(SycoRandom, RangesHoldOverManyDraws)
{
  SYCO_Random::Seed(99);
  float locMin = 1.0f, locMax = 0.0f;
  int locMaxInt = 0;
  for (int i = 0; i < 200000; ++i)
  {
    const float f = SYCO_Random::GetFloat();
    ASSERT_GE(f, 0.0f);
    ASSERT_LT(f, 1.0f);
    locMin = f < locMin ? f : locMin;
    locMax = f > locMax ? f : locMax;
    const int n = SYCO_Random::GetInt();
    ASSERT_GE(n, 0);
    ASSERT_LE(n, 32766);
    locMaxInt = n > locMaxInt ? n : locMaxInt;
  }
  // The loop proves the bounds; these checks prove that the draws also come close to both ends.
  EXPECT_LT(locMin, 0.001f);
  EXPECT_GT(locMax, 0.999f);
  EXPECT_GT(locMaxInt, 32700);
}

TEST(SycoRandom, EachThreadHasItsOwnGenerator)
{
  std::vector<float> a, b;
  std::thread t1([&] { a = Draw(1, 100); });
  std::thread t2([&] {
    b = Draw(1, 50);
    // Draws on another thread do not disturb this one.
    for (int i = 0; i < 50; ++i)
      b.push_back(SYCO_Random::GetFloat());
  });
  t1.join();
  t2.join();
  // b was seeded once and drawn in two halves, so it equals a only if the state belongs to the
  // thread and runs on between calls.
  EXPECT_EQ(a, b);
  // A thread that never seeded still draws numbers in range.
  float locUnseeded = -1.0f;
  std::thread t3([&] { locUnseeded = SYCO_Random::GetFloat(); });
  t3.join();
  EXPECT_GE(locUnseeded, 0.0f);
  EXPECT_LT(locUnseeded, 1.0f);
}
