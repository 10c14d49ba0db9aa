// The pass editor and its six pages: the typed values each page accepts and
// refuses with its message, how fractions are stored and shown, the filter
// bank's inverted sliders, the pages' order and constant answers, a refusal
// on a hidden page blocking "Ok", and the common opacity and flag written into
// every block.
#include "cdlgterraingeneration.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

namespace
{
  // The editor on a pass, every page's boxes recorded.
  struct Editor
  {
    // Takes the pass to edit, a new one by default. The pages are reached after OnInitDialog, and
    // their message boxes are replaced by a recorder, so a refusal neither blocks the test nor
    // needs a display.
    explicit Editor(const TerrainGenerationPass& aPass = CDlgTerrainGeneration::MakeNewPass()) : myDialog(aPass)
    {
      myDialog.OnInitDialog();
      // Each page gets its own handler, but all add to the one myMessages list, so a test sees the
      // messages in the order they were raised, whichever page they came from. The handlers hold
      // this, so an Editor must stay where it was built and not be copied.
      for (int i = 0; i < myDialog.GetPageCount(); ++i)
        myDialog.GetPage(i).myShowError = [this](const char* aText, const char* aCaption) {
          myMessages.push_back(std::string(aCaption) + ": " + aText);
        };
    }
    // Finds a page by generator type, since the page index is a different number: midpoint
    // displacement is type 3 but sits at index 1. A type without a page throws, which fails the
    // running test instead of handing back a wrong page.
    CTerrainGeneratorPage& Page(int aType)
    {
      for (int i = 0; i < myDialog.GetPageCount(); ++i)
        if (myDialog.GetPage(i).GetGeneratorType() == aType)
          return myDialog.GetPage(i);
      throw std::runtime_error("no page");
    }
    CDlgTerrainGeneration myDialog;
    std::vector<std::string> myMessages;
  };

  // Short names for the type numbers, usable as plain ints in the tables and in comparisons with
  // GetGeneratorType.
  enum
  {
    FAULT = TerrainGenerationPass::FAULT_FORMATION,
    FILTER = TerrainGenerationPass::FILTER_BANK,
    FLUID = TerrainGenerationPass::FLUID_SIMULATION,
    MIDPOINT = TerrainGenerationPass::MIDPOINT_DISPLACEMENT,
    PARTICLE = TerrainGenerationPass::PARTICLE_DEPOSITION,
    PERLIN = TerrainGenerationPass::PERLIN_NOISE,
  };
}

TEST(TerrainGeneratorPages, PagesComeInComboOrderWithTheirAnswers)
{
  Editor locEditor;
  // What one page must answer: its name, its type, whether the clear flag and the opacity can be
  // edited while it is chosen, and its dialog id.
  struct Expected
  {
    const char* myName;
    int myType;
    bool myClear, myBlend;
    int myDialogId;
  };
  // The position in this table is the combo index and the second column is the type. The two
  // orders differ, so neither can stand in for the other: index 5 is the filter bank with type 1,
  // while type 5 is Perlin noise at index 4.
  const Expected locPages[] = {
    {"Fault formation", 0, true, true, 1068},       {"Midpoint displacement", 3, true, true, 1070},
    {"Particle deposition", 4, true, true, 1071},   {"Fluid simulation", 2, true, true, 1072},
    {"Perlin Noise", 5, false, true, 1228},         {"Filter bank", 1, false, false, 1073},
  };
  // An assertion that ends the test, because the loop below asks for pages 0 to 5 without checking
  // that they exist.
  ASSERT_EQ(locEditor.myDialog.GetPageCount(), 6);
  for (int i = 0; i < 6; ++i)
  {
    CTerrainGeneratorPage& p = locEditor.myDialog.GetPage(i);
    EXPECT_EQ(std::string(p.GetName()), locPages[i].myName);
    EXPECT_EQ(p.GetGeneratorType(), locPages[i].myType);
    EXPECT_EQ(p.GetDialogId(), locPages[i].myDialogId);
    // Takes the combo index, not the type. The two enabled answers belong to the dialog and follow
    // the chosen page, so the page must be switched before they are asked for.
    locEditor.myDialog.OnPassTypeChanged(i);
    EXPECT_EQ(locEditor.myDialog.IsClearEnabled(), locPages[i].myClear) << locPages[i].myName;
    EXPECT_EQ(locEditor.myDialog.IsOpacityEnabled(), locPages[i].myBlend) << locPages[i].myName;
    // Tests the first character for the terminator: the filter bank's description must be empty
    // and every other page's must hold some text.
    EXPECT_EQ(*p.GetDescription() == 0, locPages[i].myType == FILTER) << locPages[i].myName;
  }
  // This lookup goes by type, so 5 gives Perlin noise and not the filter bank at index 5. Its
  // spelling also differs from the page's own name, "Perlin Noise", so the two texts are not
  // interchangeable. Numbers outside the known types, negative ones included, give a fixed text.
  EXPECT_STREQ(CDlgTerrainGeneration::GetPassTypeName(5), "Perlin noise");
  EXPECT_STREQ(CDlgTerrainGeneration::GetPassTypeName(7), "UNKNOWN TYPE");
  EXPECT_STREQ(CDlgTerrainGeneration::GetPassTypeName(-1), "UNKNOWN TYPE");
}

TEST(TerrainGeneratorPages, TypedValuesAreCheckedInOrder)
{
  // One attempt: the page's type, the boxes to overwrite, and the expected message. Boxes that are
  // not listed keep the new pass's values, so a refusal comes from the listed ones.
  struct Case
  {
    int myType;
    // Pairs of control id and typed text. At least one is needed, as the trace below reads the
    // first.
    std::vector<std::pair<int, const char*>> myTexts;
    const char* myMessage; // null: accepted
  };
  // Most limits are tried on both sides, such as 4096 accepted and 4097 refused for the fault
  // iterations. Rows with two boxes settle the order of the checks: with start frequency 2001 and
  // halving steps 21 both out of range, the halving steps are reported. The row with a minimum of
  // 5000 particles and a maximum of 10 is accepted, so the two are checked each against its own
  // range and not against each other.
  const Case locCases[] = {
    {FAULT, {{CFaultFormationPage::IDC_ITERATIONS, "4096"}}, nullptr},
    {FAULT, {{CFaultFormationPage::IDC_ITERATIONS, "4097"}}, "Invalid number of iterations value!"},
    {FAULT, {{CFaultFormationPage::IDC_ITERATIONS, "0"}}, "Invalid number of iterations value!"},
    {FAULT, {{CFaultFormationPage::IDC_ITERATIONS, "-1"}}, "Invalid number of iterations value!"},
    {FAULT, {{CFaultFormationPage::IDC_ITERATIONS, ""}}, "Invalid number of iterations value!"},
    {FAULT, {{CFaultFormationPage::IDC_FILTER_ITERATIONS, "0"}}, nullptr},
    {FAULT, {{CFaultFormationPage::IDC_FILTER_ITERATIONS, "-1"}}, "Invalid number of filter iterations!"},
    {FAULT, {{CFaultFormationPage::IDC_FILTER, "100"}}, nullptr},
    {FAULT, {{CFaultFormationPage::IDC_FILTER, "101"}}, "Invalid filter value!"},
    {FAULT, {{CFaultFormationPage::IDC_MAX_DELTA, "256"}}, "Invalid iteration n value!"},
    {FAULT, {{CFaultFormationPage::IDC_MIN_DELTA, "-1"}}, "Invalid iteration 0 value!"},
    // An empty "Iteration 0 height" reads as 0, which is allowed.
    {FAULT, {{CFaultFormationPage::IDC_MIN_DELTA, ""}}, nullptr},
    // Two bad values: the first checked wins (filter iterations before iterations).
    {FAULT, {{CFaultFormationPage::IDC_ITERATIONS, "0"}, {CFaultFormationPage::IDC_FILTER_ITERATIONS, "5000"}},
     "Invalid number of filter iterations!"},
    {FLUID, {{CFluidSimulationPage::IDC_TIME_STEP, "1"}}, nullptr},
    {FLUID, {{CFluidSimulationPage::IDC_TIME_STEP, "100"}}, nullptr},
    {FLUID, {{CFluidSimulationPage::IDC_TIME_STEP, "0"}}, "Invalid timestep value!"},
    {FLUID, {{CFluidSimulationPage::IDC_TIME_STEP, "101"}}, "Invalid timestep value!"},
    {FLUID, {{CFluidSimulationPage::IDC_ITERATIONS, "8193"}}, "Invalid number of iterations value!"},
    {FLUID, {{CFluidSimulationPage::IDC_NODE_DISTANCE, "501"}}, "Invalid node distance value!"},
    {FLUID, {{CFluidSimulationPage::IDC_VISCOSITY, "0"}}, "Invalid fluid viscosity value!"},
    // Zero is refused although the label reads "(0-500)".
    {FLUID, {{CFluidSimulationPage::IDC_SPEED, "0"}}, "Invalid wave speed value!"},
    {PERLIN, {{CPerlinNoisePage::IDC_START_FREQUENCY, "2000"}}, nullptr},
    {PERLIN, {{CPerlinNoisePage::IDC_START_FREQUENCY, "2001"}}, "Invalid start frequency!"},
    {PERLIN, {{CPerlinNoisePage::IDC_START_FREQUENCY, "2001"}, {CPerlinNoisePage::IDC_HALVING_STEPS, "21"}},
     "Invalid number of halving steps!"},
    {PARTICLE, {{CParticleDepositionPage::IDC_MIN_PARTICLES, "70000"}}, "Invalid min number of particles value!"},
    {PARTICLE, {{CParticleDepositionPage::IDC_MIN_PARTICLES, "5000"}, {CParticleDepositionPage::IDC_MAX_PARTICLES, "10"}},
     nullptr},
    {PARTICLE, {{CParticleDepositionPage::IDC_PILES, "0"}}, "Invalid number of piles value!"},
    {PARTICLE, {{CParticleDepositionPage::IDC_SMOOTHNESS, "101"}}, "Invalid filter value!"},
    {PARTICLE, {{CParticleDepositionPage::IDC_WALKING_PEAK, "8193"}}, "Invalid walking peak value!"},
    {PARTICLE, {{CParticleDepositionPage::IDC_MAX_PARTICLES, "65537"}}, "Invalid max number of particles value!"},
    {PARTICLE, {{CParticleDepositionPage::IDC_CALDERA, "-5"}},
     "CParticleDepositionPage::Generate() : Invalid caldera percentage value!"},
    {MIDPOINT, {{CMidpointDisplacementPage::IDC_ROUGHNESS, "500"}}, nullptr},
    {MIDPOINT, {{CMidpointDisplacementPage::IDC_ROUGHNESS, "501"}}, "Invalid roughness value!"},
  };
  for (const Case& c : locCases)
  {
    // Names the failing row by type, control id and text, since all rows share the same
    // expectations below.
    SCOPED_TRACE(std::to_string(c.myType) + " " + std::to_string(c.myTexts[0].first) + "=" + c.myTexts[0].second);
    // A fresh editor for each row keeps typed text and recorded messages from leaking into the
    // next one.
    Editor locEditor;
    CTerrainGeneratorPage& locPage = locEditor.Page(c.myType);
    for (const auto& [locId, locText] : c.myTexts)
      locPage.SetText(locId, locText);
    TerrainGenerationPass locPass = CDlgTerrainGeneration::MakeNewPass();
    // The editor's own pass shows 64 iterations, so 777 works as a marker: if a refused page had
    // stored its boxes anyway, the number would no longer be 777.
    locPass.myFaultData.myIterations = 777;
    const TerrainGenerationPass locBefore = locPass;
    const bool locStored = locPage.StorePass(locPass);
    if (!c.myMessage)
    {
      EXPECT_TRUE(locStored);
      EXPECT_TRUE(locEditor.myMessages.empty());
    }
    else
    {
      EXPECT_FALSE(locStored);
      // Comparing the whole list also proves that there was exactly one box: checking stops at the
      // first bad value and does not go on to report the second.
      EXPECT_EQ(locEditor.myMessages, std::vector<std::string>{std::string("Invalid value: ") + c.myMessage});
      // The pass is untouched.
      EXPECT_EQ(locPass.myFaultData.myIterations, locBefore.myFaultData.myIterations);
      // The time step is compared too, so a refused fluid row such as "101" must not leave 0.101
      // behind.
      EXPECT_EQ(locPass.myFluidSimulationData.myTimeStep, locBefore.myFluidSimulationData.myTimeStep);
    }
  }
}

TEST(TerrainGeneratorPages, FractionsAreStoredAndShownInTheirUnits)
{
  // The expected texts show that the units differ by box: the filter, roughness and caldera values
  // are shown in hundredths, the time step in thousandths.
  Editor locEditor;
  // The new pass shown: 0.5 as "50", 0.033 as "33", 1.0 as "100", 0.2 as "20".
  EXPECT_STREQ(locEditor.Page(FAULT).GetText(CFaultFormationPage::IDC_FILTER), "50");
  EXPECT_STREQ(locEditor.Page(FAULT).GetText(CFaultFormationPage::IDC_ITERATIONS), "64");
  EXPECT_STREQ(locEditor.Page(FAULT).GetText(CFaultFormationPage::IDC_MAX_DELTA), "255");
  EXPECT_STREQ(locEditor.Page(FLUID).GetText(CFluidSimulationPage::IDC_TIME_STEP), "33");
  EXPECT_STREQ(locEditor.Page(MIDPOINT).GetText(CMidpointDisplacementPage::IDC_ROUGHNESS), "100");
  EXPECT_STREQ(locEditor.Page(PARTICLE).GetText(CParticleDepositionPage::IDC_CALDERA), "20");

  // A separate pass receives the results. Both pages store into it one after the other, each
  // filling its own block.
  TerrainGenerationPass locPass = CDlgTerrainGeneration::MakeNewPass();
  locEditor.Page(FAULT).SetText(CFaultFormationPage::IDC_FILTER, "100");
  // Leading blanks and a plus sign are accepted and reading stops at the first character that is
  // not a digit, so this counts as 7 and is stored as 7 / 1000 = 0.007.
  locEditor.Page(FLUID).SetText(CFluidSimulationPage::IDC_TIME_STEP, " +7xyz");
  ASSERT_TRUE(locEditor.Page(FAULT).StorePass(locPass));
  ASSERT_TRUE(locEditor.Page(FLUID).StorePass(locPass));
  EXPECT_FLOAT_EQ(locPass.myFaultData.myFilterValue, 1.0f);
  EXPECT_FLOAT_EQ(locPass.myFluidSimulationData.myTimeStep, 0.007f);
}

TEST(TerrainGeneratorPages, FilterSlidersAreInvertedAndClamped)
{
  // The sliders hold negated values, so a larger value sits at a smaller position. The level
  // -32768 is picked because its negation, 32768, lies one past the slider's end and has to be
  // shown as 32767.
  TerrainGenerationPass locPass = CDlgTerrainGeneration::MakeNewPass();
  locPass.myFilterData.myAutoFindCenterFlag = true;
  locPass.myFilterData.myLevelValue = -32768;
  locPass.myFilterData.myMultiplier = 2.5f;
  Editor locEditor(locPass);
  CTerrainGeneratorPage& locPage = locEditor.Page(FILTER);
  // The new pass's extension 0.1 lies below the slope's range: shown at its end, read back as 1.0.
  EXPECT_EQ(locPage.GetPosition(CFilterPage::IDC_SLOPE), -10);
  EXPECT_EQ(locPage.GetPosition(CFilterPage::IDC_CENTER), -32767);
  EXPECT_EQ(locPage.GetPosition(CFilterPage::IDC_SMOOTH), 0);
  EXPECT_EQ(locPage.GetPosition(CFilterPage::IDC_LEVEL), 32767);
  EXPECT_STREQ(locPage.GetText(CFilterPage::IDC_MULTIPLIER), "2.500000");
  // "Auto center" set: the center slider disabled until the box is cleared.
  EXPECT_FALSE(locPage.IsEnabled(CFilterPage::IDC_CENTER));
  locPage.SetChecked(CFilterPage::IDC_AUTO_CENTER, false);
  locPage.OnCommand(CFilterPage::IDC_AUTO_CENTER);
  EXPECT_TRUE(locPage.IsEnabled(CFilterPage::IDC_CENTER));

  // The first four members are slider positions to set, the last four the values StorePass must
  // make of them. The level is signed and the center unsigned 16 bit, which is why their ranges
  // differ.
  struct Case
  {
    int myLevel, mySlope, myCenter, mySmooth;
    int16_t myLevelValue;
    float myExtension;
    uint16_t myCenterValue;
    float mySmoothValue;
  };
  // Level and center are the negated position, the slope is divided by -10 and the smoothness by
  // -100. In the third row -55 gives 5.5, -40000 gives 40000 and -37 gives 0.37. In the first row
  // -32768 would give 32768, which an int16_t cannot hold, so 32767 is stored. The last row sets
  // positions beyond both kinds of end: slope -200 stops at 9.0, and smoothness 50 on the positive
  // side stops at 0.
  const Case locCases[] = {
    {-32768, -10, -1, 0, 32767, 1.0f, 1, 0.0f},      // the top of the level slider: the largest level
    {32767, -90, -65535, -100, -32767, 9.0f, 65535, 1.0f},
    {0, -55, -40000, -37, 0, 5.5f, 40000, 0.37f},
    {100000, -200, -100000, 50, -32767, 9.0f, 65535, 0.0f}, // outside the ranges: clamped to the ends
  };
  for (const Case& c : locCases)
  {
    locPage.SetPosition(CFilterPage::IDC_LEVEL, c.myLevel);
    locPage.SetPosition(CFilterPage::IDC_SLOPE, c.mySlope);
    locPage.SetPosition(CFilterPage::IDC_CENTER, c.myCenter);
    locPage.SetPosition(CFilterPage::IDC_SMOOTH, c.mySmooth);
    locPage.SetText(CFilterPage::IDC_MULTIPLIER, "1.25");
    // Starts from the same pass in each round, so a value left over from an earlier row cannot
    // make a later one succeed.
    TerrainGenerationPass locOut = locPass;
    ASSERT_TRUE(locPage.StorePass(locOut));
    EXPECT_EQ(locOut.myFilterData.myLevelValue, c.myLevelValue) << c.myLevel;
    EXPECT_FLOAT_EQ(locOut.myFilterData.myExtensionValue, c.myExtension) << c.mySlope;
    EXPECT_EQ(locOut.myFilterData.myCenterValue, c.myCenterValue) << c.myCenter;
    EXPECT_FLOAT_EQ(locOut.myFilterData.myFilterValue, c.mySmoothValue) << c.mySmooth;
    EXPECT_FLOAT_EQ(locOut.myFilterData.myMultiplier, 1.25f);
  }
}

// German number formatting uses a decimal comma, and the C library's own parsing follows the
// locale: strtod would stop at the point in "0.75" and return 0.
TEST(TerrainGeneratorPages, MultiplierParsesInTheCLocaleUnderAGermanDesktop)
{
  // With a null name setlocale just reports the current locale. The text is copied at once because
  // the next setlocale call may overwrite the buffer it points to.
  const char* locOld = std::setlocale(LC_NUMERIC, nullptr);
  const std::string locSaved = locOld ? locOld : "C";
  // A null result means the locale is not installed. The setting is then unchanged, so leaving
  // here needs no restore.
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
    GTEST_SKIP() << "no German locale";
  EXPECT_DOUBLE_EQ(CTerrainGeneratorPage::ParseDouble("0.75"), 0.75);
  // Blanks in front are skipped, the exponent is read and the trailing letter ends the number:
  // -3.5 times 10 is -35.
  EXPECT_DOUBLE_EQ(CTerrainGeneratorPage::ParseDouble("  -3.5e1x"), -35.0);
  // Text without a number gives 0 and no error, so a caller cannot tell it from a typed zero.
  EXPECT_DOUBLE_EQ(CTerrainGeneratorPage::ParseDouble("abc"), 0.0);
  // The locale belongs to the whole process, so it must be put back for the tests that follow. The
  // checks above are EXPECTs, which carry on after a failure and so still reach this line.
  std::setlocale(LC_NUMERIC, locSaved.c_str());
}

TEST(TerrainGeneratorPages, OkStoresEveryPageAndTheCommonValues)
{
  TerrainGenerationPass locPass = CDlgTerrainGeneration::MakeNewPass();
  locPass.myActivePass = PERLIN;
  locPass.myBlendFactor = 40;
  locPass.myClearHeightmapFlag = false;
  Editor locEditor(locPass);
  // The stored type 5 has to be turned into the page index when the dialog opens. Asking the
  // current page for its type checks that without fixing the index here.
  EXPECT_EQ(locEditor.myDialog.GetPage(locEditor.myDialog.GetCurrentPage()).GetGeneratorType(), PERLIN);
  EXPECT_EQ(locEditor.myDialog.GetOpacity(), 40);
  EXPECT_FALSE(locEditor.myDialog.GetClearFlag());

  // A bad value on a hidden page blocks "Ok" with that page's message.
  locEditor.Page(FLUID).SetText(CFluidSimulationPage::IDC_SPEED, "0");
  EXPECT_FALSE(locEditor.myDialog.OnOk());
  EXPECT_EQ(locEditor.myMessages, std::vector<std::string>{"Invalid value: Invalid wave speed value!"});
  // Still the old speed: after a refused "Ok" the dialog's pass does not hold the value from the
  // bad box.
  EXPECT_EQ(locEditor.myDialog.GetPass().myFluidSimulationData.mySpeed, 100);

  locEditor.Page(FLUID).SetText(CFluidSimulationPage::IDC_SPEED, "250");
  // Opacity and clear flag are set once on the dialog. They reach the pass and its blocks through
  // OnOk, as checked below.
  locEditor.myDialog.SetOpacity(70);
  locEditor.myDialog.SetClearFlag(true);
  locEditor.myDialog.OnPassTypeChanged(2); // particle deposition
  // Must succeed before the pass is read. The speed of 250 sits on a page that is not the chosen
  // one, which shows that every page is stored and not just the visible one.
  ASSERT_TRUE(locEditor.myDialog.OnOk());
  const TerrainGenerationPass& locOut = locEditor.myDialog.GetPass();
  EXPECT_EQ(locOut.myFluidSimulationData.mySpeed, 250);
  EXPECT_EQ(locOut.myActivePass, PARTICLE);
  EXPECT_EQ(locOut.myBlendFactor, 70);
  EXPECT_TRUE(locOut.myClearHeightmapFlag);
  // Each block carries its own copy of the common values. The filter bank's copy is written as
  // well, although its page disables both controls.
  const int locBlends[] = {locOut.myFaultData.myBlendFactor, locOut.myFilterData.myBlendFactor,
                           locOut.myFluidSimulationData.myBlendFactor, locOut.myMidpointDisplacementData.myBlendFactor,
                           locOut.myParticleDepositionData.myBlendFactor, locOut.myPerlinNoiseData.myBlendFactor};
  const bool locClears[] = {locOut.myFaultData.myClearFlag, locOut.myFilterData.myClearFlag,
                            locOut.myFluidSimulationData.myClearFlag, locOut.myMidpointDisplacementData.myClearFlag,
                            locOut.myParticleDepositionData.myClearFlag, locOut.myPerlinNoiseData.myClearFlag};
  // The index printed on failure gives the block in the order of the two arrays, which is neither
  // type order nor page order.
  for (int i = 0; i < 6; ++i)
  {
    EXPECT_EQ(locBlends[i], 70) << i;
    EXPECT_TRUE(locClears[i]) << i;
  }

  // A pass of an unknown type opens on the fault formation page.
  locPass.myActivePass = 7;
  Editor locUnknown(locPass);
  EXPECT_EQ(locUnknown.myDialog.GetCurrentPage(), 0);
}
