/*
 * Checks the panels and text lines that ZAVP_SoundUsageDrawer::Build fills in, without drawing
 * them. One test calls Build with no engine; the other compiles a small settings document, starts
 * the engine on it, plays sounds, updates once and compares the result with the mixer's own
 * counts. Expected indices and heights are worked out from those counts, so the checks on the
 * lines depend on the earlier assertions about them.
 */
#include "zavp_soundusagedrawer.h"

#include "ks2_engine.h"
#include "ks2_milesengine.h"
#include "ks2_sound.h"
#include "ks2_testsupport.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
  constexpr uint32_t locPositional = 15;

  // Returns null when the engine gives no template or no sound. The caller owns the result and
  // hands it to KS2_Sound::Destroy.
  KS2_Sound* locMake(const std::string& aFile, const KC_Vector3f& aPosition, bool aPositionalFlag, int aGroup)
  {
    KS2_CreateSoundData locData;
    KS2_CreateSoundData::FileSpec locSpec;
    locSpec.myFileName = aFile.c_str();
    if (aPositionalFlag)
    {
      // The curve falls from 1 at distance 0 to 0 at distance 100, so the sounds placed at 5, 6
      // and 40 all lie inside it.
      locSpec.myDistanceFalloffControlPoints.Add(KS2_CurvePoint{0.0f, 1.0f});
      locSpec.myDistanceFalloffControlPoints.Add(KS2_CurvePoint{100.0f, 0.0f});
    }
    locSpec.myBudgetGroup = aGroup;
    locData.myFileSpecs.Add(locSpec);
    locData.myMaxChannels = 4;
    KS2_Engine* locEngine = KS2_Engine::GetInstance();
    KS2_SoundTemplate* locTemplate = locEngine->GetOrCreateTemplate(locData, aPositionalFlag ? locPositional : 1);
    if (!locTemplate)
      return nullptr;
    KS2_Sound* locSound = locEngine->CreateSound(locTemplate);
    // Released whether or not a sound was made, so this function keeps no template reference on
    // either path.
    KS2_Engine::ReleaseTemplate(locTemplate);
    if (locSound)
      locSound->myPosition = aPosition;
    return locSound;
  }

  std::string Lower(std::string aText)
  {
    // The cast to unsigned char matters because tolower is undefined for negative values other
    // than EOF, which a plain char can hold.
    for (char& c : aText)
      c = (char)tolower((unsigned char)c);
    return aText;
  }

  // Keeps the order of the lines, so index k in the texts and in the lines means the same entry.
  std::vector<std::string> Texts(const std::vector<ZAVP_SoundUsageDrawer::Line>& someLines)
  {
    std::vector<std::string> locOut;
    for (const auto& l : someLines)
      locOut.push_back(l.myText.GetString());
    return locOut;
  }
}

TEST(ZAVP_SoundUsageDrawerTest, WithoutASoundEngineNothingIsDrawn)
{
  // Build must meet a null engine here, so no other test may leave one running.
  ASSERT_EQ(KS2_Engine::GetInstance(), nullptr);
  std::vector<ZAVP_SoundUsageDrawer::Panel> locPanels;
  std::vector<ZAVP_SoundUsageDrawer::Line> locLines;
  ZAVP_SoundUsageDrawer::Build(locPanels, locLines);
  EXPECT_TRUE(locPanels.empty());
  EXPECT_TRUE(locLines.empty());
}

TEST(ZAVP_SoundUsageDrawerTest, TheTotalsAreTheMixersAndAnEmptyBudgetShowsNoPercent)
{
  ZavTempDir locDir;
  // The capital letters in both file names make the lower-casing visible in the expected texts.
  const std::string locWavPath = locDir.File("Tone.wav");
  const std::string locFlatPath = locDir.File("Flat.wav");
  ASSERT_TRUE(ks2test::WriteWav(locWavPath, 22050, 1, 1.0));
  ASSERT_TRUE(ks2test::WriteWav(locFlatPath, 22050, 1, 1.0));
  // The sound files keep their names in lower case.
  const std::string locWav = Lower(locWavPath), locFlatName = Lower(locFlatPath);
  std::ofstream(locDir.File("settings.velmtype"))
    << "SCRIPTCLASS Budgets\n{\n\tNUMBER\n}\nCLASS GLOBAL_Settings\n{\n\tBudgets mySoundBudgetGroups\n}\n";
  // Group 0 gets a limit of 2 and group 1 a limit of 0, which later appear as "2/2" and "0/0". The
  // stream is a temporary, so the file is closed before it is compiled.
  std::ofstream(locDir.File("settings.velm"))
    << "INCLUDE " << locDir.File("settings.velmtype")
    << "\nGLOBAL_Settings mySettings\n{\n\tmySoundBudgetGroups\n\t{\n\t\tNUMBER N0 2\n\t\tNUMBER N1 0\n\t}\n}\n";
  ASSERT_TRUE(ks2test::CompileVelm(locDir.File("settings.velm"), locDir.File("settings.zek")));
  std::unique_ptr<Zek> locDocument(Zek::Create(locDir.File("settings.zek").c_str(), false));
  ASSERT_TRUE(locDocument);
  {
    ks2test::Engine locEngine(locDocument->GetMember("mySettings"));
    ASSERT_TRUE(locEngine.IsUp());
    KS2_Engine* locSound = KS2_Engine::GetInstance();
    ASSERT_EQ(locSound->GetNumBudgetGroups(), 2);
    KS2_MilesEngine* locMiles = KS2_MilesEngine::GetInstance();
    // Three 3D sounds in group 0 (two play, the farthest waits) and one 2D sound.
    KS2_Sound* locNear = locMake(locWavPath, KC_Vector3f(0, 0, 5), true, 0);
    KS2_Sound* locMiddle = locMake(locWavPath, KC_Vector3f(0, 0, 6), true, 0);
    KS2_Sound* locFar = locMake(locWavPath, KC_Vector3f(0, 0, 40), true, 0);
    // The flat sound also names group 0, yet the group's active count must stay at 2.
    KS2_Sound* locFlat = locMake(locFlatPath, KC_Vector3f(0, 0, 0), false, 0);
    ASSERT_TRUE(locNear && locMiddle && locFar && locFlat);
    ASSERT_TRUE(locNear->Play(true, 0.0f, 1));
    ASSERT_TRUE(locMiddle->Play(true, 0.0f, 1));
    ASSERT_TRUE(locFar->Play(true, 0.0f, 1));
    ASSERT_TRUE(locFlat->Play(true, 0.0f, 1));
    // The counts and Build must both see the state after this one update; another update between
    // them could make them differ.
    locSound->Update();
    // The mixer's statistics; the farthest sound waits.
    const int locPlaying = locMiles->GetBudgetActiveCount(0);
    const int locWaiting = locMiles->GetBudgetBumpedCount(0);
    ASSERT_EQ(locPlaying, 2);
    ASSERT_GE(locWaiting, 1);
    ASSERT_EQ(locMiles->GetBudgetActiveCount(1), 0);

    std::vector<ZAVP_SoundUsageDrawer::Panel> locPanels;
    std::vector<ZAVP_SoundUsageDrawer::Line> locLines;
    ZAVP_SoundUsageDrawer::Build(locPanels, locLines);
    ASSERT_EQ(locPanels.size(), 2u);
    EXPECT_FLOAT_EQ(locPanels[0].myRect[2], 0.45f);
    const std::vector<std::string> locTexts = Texts(locLines);
    // Four totals and the heading of group 0 come before its entries. With 2 playing and 1
    // waiting, the heading of group 1 is at 5 + 3 = 8, and the two lines of the 2D panel bring the
    // size to 11.
    const size_t locGroup1 = 5 + (size_t)(locPlaying + locWaiting);
    ASSERT_EQ(locTexts.size(), locGroup1 + 3);
    // The three 3D sounds share one template of one file.
    const std::string locActive = std::to_string(locSound->Get3DSounds().Count());
    EXPECT_EQ(locTexts[0], "TOTAL LOADED 3D SOUNDS: 1. TOTAL ACTIVE 3D SOUNDS: " + locActive);
    EXPECT_EQ(locTexts[1], "TOTAL LOADED 3D SAMPLES: 1. TOTAL ACTIVE 3D SAMPLES: " + locActive);
    EXPECT_EQ(locSound->Get3DSounds().Count(), 3);
    EXPECT_EQ(locTexts[2], "TOTAL PLAYING 3D SAMPLES IN BUDGET GROUPS: 2/2 [100%]");
    EXPECT_EQ(locTexts[3], "TOTAL DISCARDED 3D SAMPLES IN BUDGET GROUPS: " + std::to_string(locWaiting));
    EXPECT_EQ(locTexts[4], "SOUND BUDGET GROUP 0: 2/2 [100%]. Discarded: " + std::to_string(locWaiting));
    // Playing entries in the group's colour, waiting ones in red, indented.
    EXPECT_EQ(locTexts[5].find(locWav + " ["), 0u);
    EXPECT_EQ(locLines[5].myColor, 0xFF00FFFFu);
    EXPECT_EQ(locLines[6].myColor, 0xFF00FFFFu);
    EXPECT_FLOAT_EQ(locLines[5].myX, 0.125f);
    // The waiting ones: the farthest first.
    EXPECT_EQ(locTexts[7], locWav + " [40.0m]");
    for (size_t k = 7; k < locGroup1; ++k)
      EXPECT_EQ(locLines[k].myColor, 0xFFFF0000u) << k;
    // With a limit of 0 there is no ratio to take, and the line must still read 0%.
    EXPECT_EQ(locTexts[locGroup1], "SOUND BUDGET GROUP 1: 0/0 [0%]. Discarded: 0");
    EXPECT_EQ(locLines[locGroup1].myColor, 0xFF00B0FFu);
    EXPECT_FLOAT_EQ(locLines[locGroup1].myX, 0.1f);
    // One line further down after each group; every line 0.02 below the last.
    EXPECT_FLOAT_EQ(locLines[4].myY, 0.05f + 5 * 0.02f);
    // Index 8 would be nine steps down; the gap after group 0 makes it ten, at 0.25.
    EXPECT_NEAR(locLines[locGroup1].myY, 0.05f + (float)(locGroup1 + 2) * 0.02f, 1e-5f);
    // The 2D panel.
    EXPECT_EQ(locTexts[locGroup1 + 1], "TOTAL PLAYING 2D SOUNDS: 1");
    EXPECT_EQ(locTexts[locGroup1 + 2], locFlatName);
    EXPECT_EQ(locLines[locGroup1 + 2].myColor, 0xFFFFFF00u);
    EXPECT_FLOAT_EQ(locLines[locGroup1 + 2].myX, 0.625f);
    // The 2D panel counts its steps from the top again, so its second line is at 0.09 whatever the
    // length of the 3D panel.
    EXPECT_FLOAT_EQ(locLines[locGroup1 + 2].myY, 0.05f + 2 * 0.02f);
    // The sounds go while the engine is still up, since locEngine lives until the end of this
    // block.
    KS2_Sound::Destroy(locNear);
    KS2_Sound::Destroy(locMiddle);
    KS2_Sound::Destroy(locFar);
    KS2_Sound::Destroy(locFlat);
  }
}
