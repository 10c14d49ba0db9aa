// The distance comparisons that skip roots must answer as the comparison of
// the rounded roots does, also where two squares share a root. The expected
// answers at the edges were worked out with numpy's float32 root.
#include "sy_cai_distancetests.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
  // aSteps floats up (or down, when negative) from aValue.
  float locStep(float aValue, int aSteps)
  {
    const float locTowards = aSteps < 0 ? 0.0f : std::numeric_limits<float>::infinity();
    for (int i = 0; i < (aSteps < 0 ? -aSteps : aSteps); ++i)
      aValue = std::nextafter(aValue, locTowards);
    return aValue;
  }

  // The index SY_CAI_NearestPick keeps of someSquares, -1 for none.
  int locPicked(const std::vector<float>& someSquares, float aLimit, float* aBest = nullptr)
  {
    SY_CAI_NearestPick locPick(aLimit);
    int locIndex = -1;
    for (int i = 0; i < (int)someSquares.size(); ++i)
      if (locPick.Offer(someSquares[(size_t)i]))
        locIndex = i;
    if (aBest)
      *aBest = locPick.myBest;
    return locIndex;
  }
}

TEST(SY_CAI_DistanceTests, RootBelowAgreesWithTheRoundedRootAtTheEdge)
{
  // The limit, the square as float steps from the limit squared, and
  // whether the float root is below the limit. 20 and 170 show a square
  // just under the limit squared whose root rounds up to the limit.
  struct Case
  {
    float myLimit;
    int mySteps;
    bool myBelow;
  };
  const Case locCases[] = {
    {20.0f, -40, true},   {20.0f, -2, true},    {20.0f, -1, false},  {20.0f, 0, false},   {20.0f, 1, false},
    {25.0f, -2, true},    {25.0f, -1, true},    {25.0f, 0, false},   {25.0f, 2, false},   {0.5f, -1, true},
    {0.5f, 0, false},     {1024.0f, -1, true},  {1024.0f, 0, false}, {170.0f, -2, true},  {170.0f, -1, false},
    {170.0f, 0, false},   {170.0f, 1, false},
  };
  for (const Case& c : locCases)
  {
    const float q = locStep(c.myLimit * c.myLimit, c.mySteps);
    EXPECT_EQ(SY_CAI_RootBelow(q, c.myLimit), c.myBelow) << "limit " << c.myLimit << ", steps " << c.mySteps;
  }
}

TEST(SY_CAI_DistanceTests, RootBelowMatchesTheRootsAroundAndFarFromTheLimit)
{
  const float locLimits[] = {0.01f, 0.5f, 5.0f, 20.0f, 25.0f, 45.0f, 105.0f, 170.0f, 1000.5f, 3000.0f};
  for (float l : locLimits)
  {
    const float s = l * l;
    for (int k = -3000; k <= 3000; ++k)
    {
      const float q = locStep(s, k);
      ASSERT_EQ(SY_CAI_RootBelow(q, l), std::sqrt(q) < l) << "limit " << l << ", square " << q;
    }
    for (float q : {0.0f, 0.25f * s, 0.999f * s, 1.001f * s, 4.0f * s, std::numeric_limits<float>::infinity()})
      EXPECT_EQ(SY_CAI_RootBelow(q, l), std::sqrt(q) < l) << "limit " << l << ", square " << q;
    EXPECT_FALSE(SY_CAI_RootBelow(std::numeric_limits<float>::quiet_NaN(), l));
  }
}

TEST(SY_CAI_DistanceTests, NearestPickKeepsTheFirstOfEqualRoots)
{
  // 400, the float below it and 400.00003 all have the root 20: the first
  // offered stays, though a later square is smaller.
  const float locBelow400 = locStep(400.0f, -1);
  float locBest = 0.0f;
  EXPECT_EQ(locPicked({400.0f, locBelow400}, 1000000.0f, &locBest), 0);
  EXPECT_EQ(locBest, 20.0f);
  EXPECT_EQ(locPicked({625.0f, 400.00003f, 400.0f, locBelow400}, 1000000.0f), 1);
  // A plainly smaller root wins; the limit itself is never taken.
  EXPECT_EQ(locPicked({625.0f, 400.0f, 399.0f}, 1000000.0f), 2);
  EXPECT_EQ(locPicked({400.0f, 625.0f}, 20.0f, &locBest), -1);
  EXPECT_EQ(locBest, 20.0f);
  EXPECT_EQ(locPicked({625.0f, 399.0f}, 20.0f), 1);
  // Infinite and undefined squares are passed over.
  EXPECT_EQ(locPicked({std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(), 9.0f},
                      1000000.0f),
            2);
  EXPECT_EQ(locPicked({std::numeric_limits<float>::quiet_NaN()}, 1000000.0f), -1);
}
