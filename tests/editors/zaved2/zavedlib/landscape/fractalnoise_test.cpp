/*
 * Checks gradient noise and its octave sums against results worked out apart from the code under
 * test: a Python model, a sum done step by step, and FBm itself for the line version. InitNoise
 * comes first and makes the permutation and gradients from a dimension count and a seed;
 * InitWeights then fills the octave weights for the tests that sum octaves. InitNoise leaves
 * floats rounding by truncation, so a test that wants another mode has to set it afterwards.
 */
#include "fractalnoise.h"

#include "kc_misc.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

namespace
{
// Octave i weighs lacunarity^(-H * i): H 0.5 and lacunarity 2 give 1, 0.707, 0.5; H 0 gives 1
// throughout.
void InitWeights(FractalNoise& aNoise, float anH, float aLacunarity)
{
  aNoise.myH = anH;
  aNoise.myLacunarity = aLacunarity;
  for (int i = 0; i < FractalNoise::MAX_OCTAVES; ++i)
    aNoise.myExponents[i] = std::pow(std::pow(aLacunarity, float(i)), -anH);
}
}

TEST(FractalNoise, PermutationAndNoiseMatchAnIndependentModelOfTheRunTimeGenerator)
{
  FractalNoise locNoise;
  locNoise.InitNoise(2, 1234);
  EXPECT_TRUE(KC_Misc::IsFloatRoundingTruncate());
  const float locPoints[][2] = {{0.3f, 0.7f}, {5.25f, -2.5f}, {-7.9f, 3.1f}, {100.5f, 42.125f}};
  std::string locArguments;
  for (const auto& locPoint : locPoints)
    locArguments += " " + std::to_string(locPoint[0]) + " " + std::to_string(locPoint[1]);
  int locStatus = -1;
  const std::string locScript =
    std::string(getenv("ZAV_TEST_SOURCE_DIR")) + "/editors/zaved2/zavedlib/landscape/fractalnoise_model.py";
  std::istringstream locOutput(ZavRunCommand("/usr/bin/python3 '" + locScript + "' 1234" + locArguments, &locStatus));
  ASSERT_EQ(locStatus, 0);
  // The script prints the whole permutation first and then one noise value per point, so the two
  // loops must read in this order.
  for (int k = 0; k < FractalNoise::TABLE_SIZE; ++k)
  {
    int locExpected = -1;
    locOutput >> locExpected;
    ASSERT_EQ(int(locNoise.myPermutation[k]), locExpected) << "entry " << k;
  }
  for (const auto& locPoint : locPoints)
  {
    float locExpected = 2.0f;
    locOutput >> locExpected;
    EXPECT_NEAR(locNoise.Noise(locPoint), locExpected, 2e-5f) << locPoint[0] << ", " << locPoint[1];
  }
}

TEST(FractalNoise, LatticeCornersSeedsAndDimensions)
{
  // One seed gives one table whatever rounding the caller had set.
  std::fesetround(FE_TONEAREST);
  FractalNoise locA;
  FractalNoise locB;
  FractalNoise locC;
  // locA starts from rounding to nearest, locB from the truncation the first call left behind;
  // equal noise shows that the caller's mode has no say.
  locA.InitNoise(3, 77);
  locB.InitNoise(3, 77);
  locC.InitNoise(3, 78);
  // On whole coordinates the offset to the corner is zero, and with it the gradient's product, so
  // the result is exactly 0 whatever the seed.
  const float locCorner[3] = {4.0f, -3.0f, 17.0f};
  EXPECT_EQ(locA.Noise(locCorner), 0.0f);
  const float locPoint[3] = {0.37f, 1.61f, -2.2f};
  EXPECT_EQ(locA.Noise(locPoint), locB.Noise(locPoint));
  EXPECT_NE(std::vector<unsigned char>(locA.myPermutation, locA.myPermutation + 256),
            std::vector<unsigned char>(locC.myPermutation, locC.myPermutation + 256));
  FractalNoise locWide;
  // Nine dimensions are cut to 4, the number of components a gradient has.
  locWide.InitNoise(9, 5);
  EXPECT_EQ(locWide.myDimensions, 4);
  // Every gradient is a unit vector of the used components.
  for (int k = 0; k < FractalNoise::TABLE_SIZE; ++k)
  {
    const float* g = locWide.myGradients[k];
    EXPECT_NEAR(g[0] * g[0] + g[1] * g[1] + g[2] * g[2] + g[3] * g[3], 1.0f, 1e-5f);
  }
}

TEST(FractalNoise, FBmSumsWholeAndFractionalOctavesAndClampsTheCount)
{
  FractalNoise locNoise;
  locNoise.InitNoise(2, 99);
  InitWeights(locNoise, 0.5f, 2.0f);
  const float locPoint[2] = {0.41f, 0.77f};
  // Count 0 is a case of its own: 1.5 takes in octaves 0 to 2, yet 0 gives no octave at all.
  EXPECT_EQ(locNoise.FBm(locPoint, 0.0f), 0.0f);
  // 1.5 octaves: two whole octaves and half of the third.
  float locManual = 0.0f;
  float locScaled[2] = {locPoint[0], locPoint[1]};
  for (int i = 0; i < 3; ++i)
  {
    locManual += locNoise.Noise(locScaled) * locNoise.myExponents[i] * (i == 2 ? 0.5f : 1.0f);
    locScaled[0] *= 2.0f;
    locScaled[1] *= 2.0f;
  }
  EXPECT_NEAR(locNoise.FBm(locPoint, 1.5f), locManual, 1e-6f);
  // Counts past the 128 weights are taken as 128, fraction and all.
  InitWeights(locNoise, 0.0f, 1.01f);
  // Lacunarity 1.01 keeps the coordinates small: after 127 steps they have grown only about 3.5
  // times.
  EXPECT_EQ(locNoise.FBm(locPoint, 500.75f), locNoise.FBm(locPoint, 128.0f));
  // With weights of 1 the sum would pass 1; it is clamped.
  const float locValue = locNoise.FBm(locPoint, 128.0f);
  EXPECT_LE(std::fabs(locValue), 0.99999f);
}

// A line's points at once give each point's own FBm to the bit: whole,
// fractional, clamped, zero and negative octave counts; lines across
// negative and large coordinates and across the lattice's 256-cell wrap;
// both rounding modes; in three dimensions each point is FBm's.
TEST(FractalNoise, ALinesPointsAtOnceGiveEachPointsOwnFBmToTheBit)
{
  struct Case
  {
    int myDimensions, mySeed;
    float myH, myLacunarity, myOctaves, myFirstX, myStepX, myY;
  } const locCases[] = {
    {2, 7436, 0.85f, 2.0f, 22.0f, 0.0f, 1.0f / 4096.0f, 0.3f},
    {2, 99, 0.5f, 2.0f, 1.5f, -1.0f, 0.013f, -0.61f},
    {2, 1234, 0.15f, 1.7f, 9.25f, -3.3f, 0.77f, 12.5f},
    {2, 5, 0.0f, 1.01f, 500.75f, 250.0f, 0.37f, 255.9f},
    {2, 42, 1.0f, 2.0f, 0.0f, 0.1f, 0.1f, 0.1f},
    {2, 42, 1.0f, 2.0f, -2.5f, 0.1f, 0.1f, 0.1f},
    {2, 8, 0.3f, 3.0f, 30.0f, 1000.5f, 123.25f, -4096.75f},
    {3, 11, 0.6f, 2.0f, 6.5f, -0.5f, 0.21f, 0.9f},
  };
  std::fenv_t locOldMode;
  std::fegetenv(&locOldMode);
  for (const bool locTruncateFlag : {true, false})
    for (const Case& c : locCases)
    {
      FractalNoise locNoise;
      locNoise.InitNoise(c.myDimensions, c.mySeed);
      InitWeights(locNoise, c.myH, c.myLacunarity);
      // Set after InitNoise, which would otherwise put truncation back and make the second pass
      // the same as the first. The weights are made before it, so both passes share them.
      if (locTruncateFlag)
        KC_Misc::SetFloatRoundingTruncate();
      else
        std::fesetround(FE_TONEAREST);
      std::vector<float> locXs, locLine(300);
      // The line of seed 5, for one, runs from 250 to about 360.6, over the wrap at 256.
      for (int k = 0; k < 300; ++k)
        locXs.push_back(c.myFirstX + c.myStepX * float(k));
      locNoise.FBm2Line(locXs.data(), int(locXs.size()), c.myY, c.myOctaves, locLine.data());
      for (int k = 0; k < 300; ++k)
      {
        // FBm2Line takes no third coordinate; a line in three dimensions lies at 0 there.
        const float locPoint[4] = {locXs[size_t(k)], c.myY, 0.0f, 0.0f};
        const float locOwn = locNoise.FBm(locPoint, c.myOctaves);
        // Bytes are compared because == would let -0 pass for 0.
        ASSERT_EQ(std::memcmp(&locOwn, &locLine[size_t(k)], sizeof(float)), 0)
          << "seed " << c.mySeed << " octaves " << c.myOctaves << " point " << k << ": " << locOwn << " "
          << locLine[size_t(k)];
      }
    }
  std::fesetenv(&locOldMode);
}
