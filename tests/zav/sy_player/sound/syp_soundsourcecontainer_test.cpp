#include "syp_soundsourcecontainer.h"

#include "ks2_engine.h"
#include "ks2_sound.h"
#include "ks2_testsupport.h"
#include "ks2_utility.h"
#include "kc_stringutils.h"
#include "syp_soundsource.h"
#include "zavo_destructiongrid.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
  // The fixture's sound list: one single sound, one multi-sound over three
  // sounds at 0.3, 0.6 and 1.0, one whose thresholds are out of order, and
  // one with thresholds of 0 and below.
  class SoundSourceTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      const std::string locWav = myDir.File("wind.wav");
      ASSERT_TRUE(ks2test::WriteWav(locWav, 22050, 1, 1.0));
      auto locSound = [&](const std::string& aName) {
        ks2test::Spec locSpec;
        locSpec.myName = "File";
        locSpec.myFile = locWav;
        locSpec.myEnvelope = {{0, 1}, {200, 0}};
        return ks2test::SoundRecord(aName, 2, {locSpec});
      };
      auto locMulti = [](const std::string& aName, const std::vector<std::pair<std::string, float>>& someSteps) {
        std::string locText = "KS_MultiSound " + aName + "\n{\n";
        int i = 0;
        for (const auto& locStep : someSteps)
          locText += "\tKS_MultiSoundTransition T" + std::to_string(i++) + "\n\t{\n\t\tmySoundName \"" + locStep.first +
                     "\"\n\t\tmyTransition " + std::to_string(locStep.second) + "\n\t}\n";
        return locText + "}\n";
      };
      const std::string locRecords =
        locSound("Birds") + "KS_SoundGroup Village\n{\n" + locSound("Calm") + locSound("Tense") + locSound("Ruins") +
        locMulti("Square", {{"Calm", 0.3f}, {"Tense", 0.6f}, {"Ruins", 1.0f}}) +
        locMulti("Reversed", {{"Ruins", 0.8f}, {"Calm", 0.3f}}) + locMulti("Never", {{"Calm", 0.0f}, {"Tense", -1.0f}}) +
        locMulti("Short", {{"Calm", 0.3f}, {"Tense", 0.6f}, {"Missing", 0.9f}}) + "}\n";
      myDocument.reset(ks2test::MakeSoundList(myDir.Path(), "soundsdatabase2", locRecords));
      ASSERT_NE(myDocument, nullptr);
      myList = ks2test::SoundTypes(myDocument.get());
      ASSERT_NE(myList, nullptr);
    }
    static int Id(const char* aName) { return (int)KC_Adler32Hash(aName); }
    // Sets cell (0, 0) of the grid to aRatio and lets the grid tell its observers.
    static void Destroy(ZAVO_DestructionGrid* aGrid, float aRatio)
    {
      aGrid->SetCellDamage(0, aRatio * aGrid->GetMaxCellDestruction());
      aGrid->Update();
    }
    static int Playing(const SYP_MultiSoundSource* aSource)
    {
      int locIndex = -1;
      for (int i = 0; i < aSource->GetNumSounds(); ++i)
      {
        const KS2_Sound* locSound = aSource->GetTransitionSound(i).mySound;
        if (locSound->IsPlaying() && locSound->myFadeDuration > 0.0f)
          locIndex = i;
      }
      return locIndex;
    }

    ZavTempDir myDir;
    std::unique_ptr<Zek> myDocument;
    const Zek* myList = nullptr;
  };
}

TEST_F(SoundSourceTest, SingleSourceLoopsWithAShortFadeIn)
{
  ks2test::Engine locEngine;
  std::unique_ptr<SYP_SoundSourceContainer> locContainer(SYP_SoundSourceContainer::Create());
  ASSERT_NE(locContainer, nullptr);
  EXPECT_TRUE(locContainer->AddSoundSource(myList, Id("Birds"), KC_Vector3f(10, 0, 10), 0, 42));
  ASSERT_EQ(locContainer->GetNumSoundSources(), 1);
  // The sound joined the ambient category as a managed sound.
  EXPECT_TRUE(KS2_Utility::IsManaged(Id("Birds")));
  const KS2_Sound* locSound = locContainer->GetSoundSource(0)->GetSound();
  ASSERT_NE(locSound, nullptr);
  EXPECT_TRUE(locSound->IsPlaying());
  EXPECT_EQ(locSound->myLoopCount, 0);
  EXPECT_TRUE(locSound->myFadingFlag);
  EXPECT_FLOAT_EQ(locSound->myFadeDuration, 0.3f);
  EXPECT_FLOAT_EQ(locSound->myPosition.x, 10.0f);
  EXPECT_TRUE(locSound->myDopplerFlag);
  EXPECT_FALSE(locSound->myPitchBySpeedFlag);
  // A sound the list does not hold makes no source.
  EXPECT_FALSE(locContainer->AddSoundSource(myList, Id("Thunder"), KC_Vector3f(0, 0, 0), 0, 43));
  EXPECT_EQ(locContainer->GetNumSoundSources(), 1);
  // An unknown name removes nothing; the source's name removes it.
  EXPECT_FALSE(locContainer->RemoveSoundSource(999));
  EXPECT_EQ(locContainer->GetNumSoundSources(), 1);
  EXPECT_TRUE(locContainer->RemoveSoundSource(42));
  EXPECT_EQ(locContainer->GetNumSoundSources(), 0);
}

TEST_F(SoundSourceTest, MultiSourceMovesForwardThroughItsSounds)
{
  ks2test::Engine locEngine;
  std::unique_ptr<SYP_SoundSourceContainer> locContainer(SYP_SoundSourceContainer::Create());
  ASSERT_NE(locContainer, nullptr);
  ZAVO_DestructionGrid* locGrid = locContainer->GetDestructionGrid();
  // A multi-sound source answers false.
  EXPECT_FALSE(locContainer->AddSoundSource(myList, Id("Square"), KC_Vector3f(5, 0, 5), 0, 7));
  ASSERT_EQ(locContainer->GetNumMultiSoundSources(), 1);
  SYP_MultiSoundSource* locSource = locContainer->GetMultiSoundSource(0);
  ASSERT_EQ(locSource->GetNumSounds(), 3);
  struct Row
  {
    float myRatio;
    int myPlaying;      // index of the sound fading in or playing, -1 none
    float myThreshold;  // current threshold afterwards
  } locRows[] = {
    {0.0f, 0, 0.3f},  // the grid's first notice starts the first
    {0.35f, 1, 0.6f}, // the second swaps in
    {0.7f, 2, 1.0f},  // the third
    {1.0f, 2, 1.0f},  // not above 1.0: nothing changes
  };
  bool locFirst = true;
  for (const Row& locRow : locRows)
  {
    if (!locFirst)
      Destroy(locGrid, locRow.myRatio);
    locFirst = false;
    EXPECT_EQ(Playing(locSource), locRow.myPlaying) << locRow.myRatio;
    EXPECT_FLOAT_EQ(locSource->GetCurrentThreshold(), locRow.myThreshold) << locRow.myRatio;
    if (locRow.myRatio == 0.35f)
    {
      // Out over 2.5 s, in over 3 s.
      EXPECT_FLOAT_EQ(locSource->GetTransitionSound(0).mySound->myFadeDuration, -2.5f);
      EXPECT_FLOAT_EQ(locSource->GetTransitionSound(1).mySound->myFadeDuration, 3.0f);
      EXPECT_EQ(locSource->GetTransitionSound(1).mySound->myLoopCount, 0);
    }
  }
  // The transitions were read once and are used again after RemoveAll.
  const SYP_SoundSourceContainer::Transitions* locTransitions = locContainer->FindTransitions(Id("Square"));
  ASSERT_NE(locTransitions, nullptr);
  EXPECT_EQ(locTransitions->Count(), 3);
  locContainer->RemoveAll();
  EXPECT_EQ(locContainer->GetNumMultiSoundSources(), 0);
  EXPECT_FALSE(locContainer->AddSoundSource(myList, Id("Square"), KC_Vector3f(5, 0, 5), 0, 7));
  EXPECT_EQ(locContainer->FindTransitions(Id("Square")), locTransitions);
}

TEST_F(SoundSourceTest, ThresholdsInListOrderAndSilentBands)
{
  ks2test::Engine locEngine;
  std::unique_ptr<SYP_SoundSourceContainer> locContainer(SYP_SoundSourceContainer::Create());
  ASSERT_NE(locContainer, nullptr);
  // 0.8 before 0.3: ratio 0 picks the 0.8 sound.
  locContainer->AddSoundSource(myList, Id("Reversed"), KC_Vector3f(5, 0, 5), 0, 1);
  // Thresholds of 0 and below never play.
  locContainer->AddSoundSource(myList, Id("Never"), KC_Vector3f(5, 0, 5), 0, 2);
  // A transition whose sound is missing stays in the list but adds no sound.
  locContainer->AddSoundSource(myList, Id("Short"), KC_Vector3f(5, 0, 5), 0, 3);
  ASSERT_EQ(locContainer->GetNumMultiSoundSources(), 3);
  SYP_MultiSoundSource* locReversed = locContainer->GetMultiSoundSource(0);
  EXPECT_EQ(Playing(locReversed), 0);
  EXPECT_FLOAT_EQ(locReversed->GetCurrentThreshold(), 0.8f);
  SYP_MultiSoundSource* locNever = locContainer->GetMultiSoundSource(1);
  EXPECT_EQ(Playing(locNever), -1);
  EXPECT_FLOAT_EQ(locNever->GetCurrentThreshold(), -1.0f);
  SYP_MultiSoundSource* locShort = locContainer->GetMultiSoundSource(2);
  EXPECT_EQ(locShort->GetNumSounds(), 2);
  EXPECT_EQ(locContainer->FindTransitions(Id("Short"))->Count(), 3);
  // Past the last sound's threshold the source falls silent.
  Destroy(locContainer->GetDestructionGrid(), 0.7f);
  EXPECT_EQ(Playing(locShort), -1);
  EXPECT_FLOAT_EQ(locShort->GetTransitionSound(0).mySound->myFadeDuration, -2.5f);
  EXPECT_TRUE(locContainer->RemoveSoundSource(3));
  EXPECT_EQ(locContainer->GetNumMultiSoundSources(), 2);
}

TEST_F(SoundSourceTest, WithoutAnEngineSourcesStaySilent)
{
  ZAVO_DestructionGrid locGrid(-270.0f, -270.0f, 1806.0f, 1806.0f, 4);
  std::unique_ptr<SYP_SoundSourceContainer> locContainer(SYP_SoundSourceContainer::Create(&locGrid));
  ASSERT_NE(locContainer, nullptr);
  EXPECT_TRUE(locContainer->AddSoundSource(myList, Id("Birds"), KC_Vector3f(0, 0, 0), 0, 1));
  EXPECT_FALSE(locContainer->AddSoundSource(myList, Id("Square"), KC_Vector3f(0, 0, 0), 0, 2));
  ASSERT_EQ(locContainer->GetNumSoundSources(), 1);
  ASSERT_EQ(locContainer->GetNumMultiSoundSources(), 1);
  EXPECT_EQ(locContainer->GetSoundSource(0)->GetSound(), nullptr);
  EXPECT_EQ(locContainer->GetMultiSoundSource(0)->GetNumSounds(), 0);
  locContainer.reset();
  // The grid outlives the container and has no observer left.
  locGrid.SetCellDamage(0, 500.0f);
  locGrid.Update();
  EXPECT_EQ(locGrid.GetCell(0).myObservers.Count(), 0);
}
