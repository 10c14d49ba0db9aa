// The six height-field generators on the surround's 1539 x 1539 field: one
// seed gives one field, a blend of 0 keeps the heights, fault formation and
// midpoint displacement agree with an independent float32 model over the
// same random recurrence, refused input keeps the heights with an error,
// particle deposits saturate, and a cancel keeps the heights.
#include "faultformationgenerator.h"
#include "filtergenerator.h"
#include "fluidsimulationgenerator.h"
#include "midpointdisplacementgenerator.h"
#include "particledepositiongenerator.h"
#include "perlinnoisegenerator.h"

#include "syco_random.h"
#include "terraingen_testsupport.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace
{
  // Three times the map's 513 samples. Tests that do not need the full size use fields of 8 to 64
  // samples a side.
  const int SIDE = 1539;

  // The arguments are progress, heights, width, depth and blend factor. False means that the run
  // was refused or cancelled.
  typedef std::function<bool(EDC_IProgress*, uint16_t*, int, int, int)> GeneratorCall;

  // Each generator with parameters that make it draw and change the field;
  // the last argument is the blend factor.
  struct GeneratorRow
  {
    const char* myName;
    GeneratorCall myCall;
  };

  // The lambdas capture nothing and build their parameters and generator anew in each call, so a
  // result depends on the field, the seed and the blend factor alone. The filter bank is left out,
  // since it takes no part in the seed tests and has its own checks under the blend of 0.
  std::vector<GeneratorRow> Generators()
  {
    return {
      {"fault formation",
       [](EDC_IProgress* p, uint16_t* h, int w, int d, int b) {
         FaultFormationParameters f;
         // Six iterations with a filter interval of 3 smooth the field after iterations 0 and 3,
         // so both the faults and the filter take part.
         f.myBlendFactor = b, f.myIterations = 6, f.myMinDelta = 4, f.myMaxDelta = 30, f.myFilterValue = 0.4f,
         f.myFilterIterations = 3;
         return FaultFormationGenerator(p).Generate(f, h, w, d);
       }},
      {"fluid simulation",
       [](EDC_IProgress* p, uint16_t* h, int w, int d, int b) {
         FluidSimulationParameters f;
         f.myBlendFactor = b, f.myClearFlag = true, f.myIterations = 3, f.mySpeed = 1, f.myNodeDistance = 4,
         f.myViscosity = 1, f.myTimeStep = 0.5f;
         return FluidSimulationGenerator(p).Generate(f, h, w, d);
       }},
      {"midpoint displacement",
       [](EDC_IProgress* p, uint16_t* h, int w, int d, int b) {
         MidpointDisplacementParameters f;
         f.myBlendFactor = b, f.myClearFlag = true, f.myRoughness = 1.2f;
         return MidpointDisplacementGenerator(p).Generate(f, h, w, d);
       }},
      {"particle deposition",
       [](EDC_IProgress* p, uint16_t* h, int w, int d, int b) {
         ParticleDepositionParameters f;
         f.myBlendFactor = b, f.myPiles = 6, f.myWalkingPeakInterval = 5, f.myMinParticles = 100,
         f.myMaxParticles = 300, f.myCalderaFraction = 0.2f, f.myFilterValue = 0.2f;
         return ParticleDepositionGenerator(p).Generate(f, h, w, d);
       }},
      {"Perlin noise",
       [](EDC_IProgress* p, uint16_t* h, int w, int d, int b) {
         PerlinNoiseParameters f;
         // The start frequency is a lattice size in samples, and 96 leaves room for the two
         // halvings.
         f.myBlendFactor = b, f.myHalvingSteps = 2, f.myStartFrequency = 96, f.myRidgedFlag = true,
         f.myMultiFlag = true;
         return PerlinNoiseGenerator(p).Generate(f, h, w, d);
       }},
    };
  }

  // Returns the field after one run over a fresh test field. A failed run is reported under the
  // generator's name, but the field is still returned, so the caller's comparisons go on.
  std::vector<uint16_t> RunGenerator(const GeneratorRow& aRow, uint32_t aSeed, int aBlend)
  {
    std::vector<uint16_t> locField = TerrainTestField(SIDE);
    // The random state is shared by the whole process, so it is seeded directly before the run. A
    // draw in between would shift the sequence and give another field.
    SYCO_Random::Seed(aSeed);
    EXPECT_TRUE(aRow.myCall(nullptr, locField.data(), SIDE, SIDE, aBlend)) << aRow.myName;
    return locField;
  }

  void WriteRaw(const std::string& aPath, const std::vector<uint16_t>& someHeights)
  {
    std::ofstream locOut(aPath, std::ios::binary);
    for (uint16_t h : someHeights)
    {
      // Splits the height by hand, so the file has the low byte first whatever the machine's byte
      // order: 0x1234 is written as 0x34, 0x12.
      const char locBytes[2] = {(char)(h & 0xFF), (char)(h >> 8)};
      locOut.write(locBytes, 2);
    }
  }
}

TEST(TerrainGenerators, OneSeedTwiceGivesOneFieldAndAnotherSeedAnother)
{
  for (const GeneratorRow& locRow : Generators())
  {
    const std::vector<uint16_t> locFirst = RunGenerator(locRow, 1234, 100);
    EXPECT_EQ(RunGenerator(locRow, 1234, 100), locFirst) << locRow.myName;
    EXPECT_NE(RunGenerator(locRow, 99, 100), locFirst) << locRow.myName;
    // Without this check a generator that left the field alone would pass the comparison of equal
    // seeds.
    EXPECT_NE(locFirst, TerrainTestField(SIDE)) << locRow.myName;
  }
}

TEST(TerrainGenerators, BlendZeroKeepsTheHeights)
{
  // Fluid simulation and midpoint displacement run with their clear flag set, so this also shows
  // that a blend of 0 brings back the old heights after clearing.
  for (const GeneratorRow& locRow : Generators())
    EXPECT_EQ(RunGenerator(locRow, 7, 0), TerrainTestField(SIDE)) << locRow.myName;

  // The filter bank's neutral settings keep them too, and inverting twice
  // gives them back.
  std::vector<uint16_t> locField = TerrainTestField(SIDE);
  // Default-constructed filter parameters are the neutral settings, so a changed default in the
  // struct would show up here.
  FilterParameters locNeutral;
  EXPECT_TRUE(FilterGenerator(nullptr).Generate(locNeutral, locField.data(), SIDE, SIDE));
  EXPECT_EQ(locField, TerrainTestField(SIDE));
  locNeutral.myInvertFlag = true;
  EXPECT_TRUE(FilterGenerator(nullptr).Generate(locNeutral, locField.data(), SIDE, SIDE));
  // Inverting maps h to 65535 - h, so 100 becomes 65435 and a second pass gives 100 again.
  // Checking one sample in between shows that the first inversion took place.
  EXPECT_EQ(locField[0], 65535 - TerrainTestField(SIDE)[0]);
  EXPECT_TRUE(FilterGenerator(nullptr).Generate(locNeutral, locField.data(), SIDE, SIDE));
  EXPECT_EQ(locField, TerrainTestField(SIDE));
}

TEST(TerrainGenerators, FaultFormationAndMidpointAgreeWithAFloatModel)
{
  const struct
  {
    const char* myKind;
    uint32_t mySeed;
    int myBlend;
    bool myClearFlag;
    // The generator's own parameters in the order the model takes them: for the fault row
    // iterations, smallest delta, largest delta, filter value and filter interval. They are set a
    // second time in the branches below, and both places must be changed together.
    std::string myArguments;
  } locRows[] = {
    // 24 faults shrinking from 40 to 5, smoothed at 0.3 after iterations 0, 8, 16; 70 % of the result.
    {"fault", 4711, 70, false, "24 5 40 0.3 8"},
    // Diamond-square from a cleared field with roughness 0.8, the whole result.
    {"midpoint", 2026, 100, true, "0.8"},
  };
  // The script is found through the environment variable ZAV_TEST_SOURCE_DIR, so the test has to
  // be run with it set.
  const std::string locModel =
    std::string(getenv("ZAV_TEST_SOURCE_DIR")) + "/editors/zaved2/zavedlib/tools/terraingen/terrain_model.py";
  for (const auto& locRow : locRows)
  {
    ZavTempDir locDir;
    std::vector<uint16_t> locField = TerrainTestField(SIDE);
    // The input is written before the run, because the generator works in place and would
    // overwrite it.
    WriteRaw(locDir.File("in.raw"), locField);
    // The same seed goes to the model on its command line. A draw between this line and the run
    // would make the two sequences part.
    SYCO_Random::Seed(locRow.mySeed);
    if (std::string(locRow.myKind) == "fault")
    {
      FaultFormationParameters f;
      f.myBlendFactor = locRow.myBlend, f.myClearFlag = locRow.myClearFlag, f.myIterations = 24, f.myMinDelta = 5,
      f.myMaxDelta = 40, f.myFilterValue = 0.3f, f.myFilterIterations = 8;
      ASSERT_TRUE(FaultFormationGenerator(nullptr).Generate(f, locField.data(), SIDE, SIDE));
    }
    else
    {
      MidpointDisplacementParameters f;
      f.myBlendFactor = locRow.myBlend, f.myClearFlag = locRow.myClearFlag, f.myRoughness = 0.8f;
      ASSERT_TRUE(MidpointDisplacementGenerator(nullptr).Generate(f, locField.data(), SIDE, SIDE));
    }
    WriteRaw(locDir.File("out.raw"), locField);
    // The paths are quoted so that blanks in them do not split an argument. Error output is joined
    // to the normal output, so a failing script's message appears in the assertion text.
    const std::string locCommand = "/usr/bin/python3 '" + locModel + "' " + locRow.myKind + " " +
                                   std::to_string(SIDE) + " " + std::to_string(locRow.mySeed) + " '" +
                                   locDir.File("in.raw") + "' '" + locDir.File("out.raw") + "' " +
                                   std::to_string(locRow.myBlend) + " " + (locRow.myClearFlag ? "1 " : "0 ") +
                                   locRow.myArguments + " 2>&1";
    int locStatus = -1;
    const std::string locOutput = ZavRunCommand(locCommand, &locStatus);
    ASSERT_EQ(locStatus, 0) << locOutput;
    int locDiff = -1;
    // The output must begin with "maxdiff" and a number, the largest difference between the
    // model's field and the generator's.
    ASSERT_EQ(sscanf(locOutput.c_str(), "maxdiff %d", &locDiff), 1) << locOutput;
    // Two height units out of 65535 are allowed for rounding between the two computations. A wrong
    // draw or a missed smoothing would go far beyond that.
    EXPECT_LE(locDiff, 2) << locRow.myKind;
  }
}

TEST(TerrainGenerators, RefusedInputKeepsTheHeightsAndSaysWhy)
{
  const int n = 16;
  const std::vector<uint16_t> locStart = TerrainTestField(n);
  // An all-zero field for the fluid case, whose parameters are otherwise valid, so the flatness
  // alone is the reason for the refusal.
  const std::vector<uint16_t> locFlat((size_t)n * n, 0);
  const struct
  {
    const char* myCase;
    std::function<bool(uint16_t*, int)> myCall;
    const std::vector<uint16_t>* myField;
    const char* myError;
  } locRows[] = {
    {"no heights", [](uint16_t*, int w) { return FaultFormationGenerator(nullptr).Generate({}, nullptr, w, w); },
     &locStart, "there are no heights"},
    {"one sample per side",
     [](uint16_t* h, int) { return MidpointDisplacementGenerator(nullptr).Generate({}, h, 1, 1); }, &locStart,
     "at least two per side"},
    {"stretch about centre 0",
     [](uint16_t* h, int w) {
       FilterParameters f;
       // The level of 100 would shift the heights if it were applied, so a refusal that came after
       // a partial write would show up against the start field.
       f.myExtensionValue = 2.0f, f.myCenterValue = 0, f.myLevelValue = 100;
       return FilterGenerator(nullptr).Generate(f, h, w, w);
     },
     &locStart, "centre height of 0"},
    {"automatic centre of an empty field",
     [](uint16_t* h, int w) {
       FilterParameters f;
       // The field handed in is not empty. The level of -32768 has to bring it down to 0 before
       // the centre is looked for, and the refusal must still leave the original heights.
       f.myExtensionValue = 1.5f, f.myAutoFindCenterFlag = true, f.myLevelValue = -32768;
       return FilterGenerator(nullptr).Generate(f, h, w, w);
     },
     &locStart, "centre height of 0"},
    {"node distance 0",
     [](uint16_t* h, int w) {
       FluidSimulationParameters f;
       // Iterations, speed and time step are valid, so the node distance is the single cause. The
       // next case turns this round with a valid distance and a time step of 0.
       f.myIterations = 2, f.mySpeed = 1, f.myNodeDistance = 0, f.myTimeStep = 0.5f;
       return FluidSimulationGenerator(nullptr).Generate(f, h, w, w);
     },
     &locStart, "neither may be 0"},
    {"time step 0",
     [](uint16_t* h, int w) {
       FluidSimulationParameters f;
       f.myIterations = 2, f.mySpeed = 1, f.myNodeDistance = 3, f.myTimeStep = 0.0f;
       return FluidSimulationGenerator(nullptr).Generate(f, h, w, w);
     },
     &locStart, "neither may be 0"},
    {"flat fluid",
     [](uint16_t* h, int w) {
       FluidSimulationParameters f;
       f.myIterations = 2, f.mySpeed = 1, f.myNodeDistance = 3, f.myTimeStep = 0.5f;
       return FluidSimulationGenerator(nullptr).Generate(f, h, w, w);
     },
     &locFlat, "flat field"},
    {"lattice of 0",
     [](uint16_t* h, int w) {
       PerlinNoiseParameters f;
       f.myStartFrequency = 0;
       return PerlinNoiseGenerator(nullptr).Generate(f, h, w, w);
     },
     &locStart, "first lattice size of 0"},
  };
  for (const auto& locRow : locRows)
  {
    std::vector<uint16_t> locField = *locRow.myField;
    // A new capture for each case keeps the count at one. Exactly one matching error is required,
    // so neither silence nor a repeated message passes.
    ZavDebugCapture locCapture;
    EXPECT_FALSE(locRow.myCall(locField.data(), n)) << locRow.myCase;
    EXPECT_EQ(locField, *locRow.myField) << locRow.myCase;
    EXPECT_EQ(locCapture.CountErrors(locRow.myError), 1) << locRow.myCase;
  }
}

TEST(TerrainGenerators, ParticleDepositsSaturateInsteadOfWrapping)
{
  const int n = 8;
  // Deposits on a field near the top: every cell ends at 65535 at most and
  // none wraps round to a low height.
  std::vector<uint16_t> locHigh((size_t)n * n, 65000);
  ParticleDepositionParameters f;
  // Equal minimum and maximum fix the pile at 40 particles, whatever is drawn.
  f.myPiles = 1, f.myMinParticles = 40, f.myMaxParticles = 40;
  SYCO_Random::Seed(5);
  ASSERT_TRUE(ParticleDepositionGenerator(nullptr).Generate(f, locHigh.data(), n, n));
  // From 65000 there are 535 units left to the top. A sum of 65600 would wrap to 64, far below
  // this limit. The check of the maximum shows that the deposits did come close to the top.
  EXPECT_GE(*std::min_element(locHigh.begin(), locHigh.end()), 64990);
  EXPECT_GE(*std::max_element(locHigh.begin(), locHigh.end()), 65530);

  // A caldera of 0.9 mirrors the pile's top far below 0: those cells stop at
  // 0, none wraps round to a height above the pile.
  const int m = 32;
  std::vector<uint16_t> locPile((size_t)m * m, 0);
  f.myMinParticles = 400, f.myMaxParticles = 400, f.myCalderaFraction = 0.9f;
  // The same seed is set before both runs, so the two piles are built from the same draws and can
  // be compared cell by cell.
  SYCO_Random::Seed(5);
  ASSERT_TRUE(ParticleDepositionGenerator(nullptr).Generate(f, locPile.data(), m, m));
  std::vector<uint16_t> locNoCaldera((size_t)m * m, 0);
  f.myCalderaFraction = 0.0f;
  SYCO_Random::Seed(5);
  ASSERT_TRUE(ParticleDepositionGenerator(nullptr).Generate(f, locNoCaldera.data(), m, m));
  const uint16_t locPeak = *std::max_element(locNoCaldera.begin(), locNoCaldera.end());
  // The bounds keep the later comparison meaningful. A height of -8000 wrapped to 16 bits would be
  // 57536, which stands out clearly above a peak under 30000.
  ASSERT_GT(locPeak, 2000);
  ASSERT_LT(locPeak, 30000);
  EXPECT_LE(*std::max_element(locPile.begin(), locPile.end()), locPeak);
  int locLowered = 0;
  for (size_t i = 0; i < locPile.size(); ++i)
    locLowered += locPile[i] < locNoCaldera[i] ? 1 : 0;
  EXPECT_GT(locLowered, 0);
  // More zeros than without the caldera show that mirrored cells really were stopped at 0, and not
  // just lowered.
  EXPECT_GT(std::count(locPile.begin(), locPile.end(), 0), std::count(locNoCaldera.begin(), locNoCaldera.end(), 0));
}

TEST(TerrainGenerators, ACancelKeepsTheHeights)
{
  const int n = 64;
  for (const GeneratorRow& locRow : Generators())
  {
    std::vector<uint16_t> locField = TerrainTestField(n);
    TerrainTestProgress locProgress;
    // Cancels at the first reported step. The step count of 1 below shows that the generator
    // stopped there and did not report further work.
    locProgress.myCancelAfter = 1;
    SYCO_Random::Seed(3);
    EXPECT_FALSE(locRow.myCall(&locProgress, locField.data(), n, n, 100)) << locRow.myName;
    EXPECT_EQ(locProgress.mySteps, 1) << locRow.myName;
    // Two of the generators have their clear flag set, so clearing must not reach the caller's
    // heights before the run has come through.
    EXPECT_EQ(locField, TerrainTestField(n)) << locRow.myName;
  }
}
