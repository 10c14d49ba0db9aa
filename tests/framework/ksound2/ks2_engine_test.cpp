/*
 * Exercises the sound engine from volumes, mutes, panning and pitch to channel limits and budget
 * groups, with generated wave files and a clock the tests set themselves. Each test makes its own
 * engine object, which puts the singleton in place for as long as it is in scope. Sounds are
 * created from templates that are shared by file and counted by reference, and most state changes
 * take effect in Engine()->Update(). Times are set, or the silent mixer advanced, before that
 * call, because sounds end and fades move on only there.
 */
#include "ks2_engine.h"

#include "ks2_file.h"
#include "ks2_milesengine.h"
#include "ks2_sound.h"
#include "ks2_testsupport.h"
#include "snd_mixer.h"
#include "zav_debugcapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "zek.h"

namespace
{
  // A create request for one file; with points the template is positional.
  KS2_CreateSoundData locRequest(const std::string& aFile, int aChannels,
                                 const std::vector<KS2_CurvePoint>& somePoints = {}, int aBudgetGroup = 0)
  {
    KS2_CreateSoundData locData;
    KS2_CreateSoundData::FileSpec locSpec;
    locSpec.myFileName = aFile.c_str();
    for (const KS2_CurvePoint& locPoint : somePoints)
      locSpec.myDistanceFalloffControlPoints.Add(locPoint);
    locSpec.myBudgetGroup = aBudgetGroup;
    locData.myFileSpecs.Add(locSpec);
    locData.myMaxChannels = aChannels;
    locData.myApplicationId = 0;
    return locData;
  }
  constexpr uint32_t locPositional = 15;

  class EngineTest : public ::testing::Test
  {
  protected:
    // Writes the two files every test can use, one second and a tenth of a second long. No engine
    // is started here, so a test can also check the behaviour without one.
    void SetUp() override
    {
      myWav = myDir.File("Tone.wav");
      ASSERT_TRUE(ks2test::WriteWav(myWav, 22050, 1, 1.0));
      myShort = myDir.File("short.wav");
      ASSERT_TRUE(ks2test::WriteWav(myShort, 22050, 1, 0.1));
    }
    KS2_Engine* Engine() { return KS2_Engine::GetInstance(); }
    // A looping positional sound at aPosition on a 0 -> 1, 50 -> 0 curve.
    KS2_Sound* Positional(const KC_Vector3f& aPosition, int aChannels = 4)
    {
      KS2_CreateSoundData locData = locRequest(myWav, aChannels, {{0.0f, 1.0f}, {50.0f, 0.0f}});
      KS2_SoundTemplate* locTemplate = Engine()->GetOrCreateTemplate(locData, locPositional);
      // Null is passed on so that the calling test can report the failure.
      if (!locTemplate)
        return nullptr;
      KS2_Sound* locSound = Engine()->CreateSound(locTemplate);
      // The sound holds a reference of its own, so giving up this one leaves the template alive
      // until the sound is destroyed.
      KS2_Engine::ReleaseTemplate(locTemplate);
      locSound->myPosition = aPosition;
      return locSound;
    }

    ZavTempDir myDir;
    std::string myWav;
    std::string myShort;
  };
}

TEST_F(EngineTest, ApplicationVolumesFadeAndReadBack)
{
  ks2test::Engine locEngine;
  ASSERT_TRUE(locEngine.IsUp());
  // An unknown id reads 1.0, with or without an engine.
  EXPECT_FLOAT_EQ(KS2_Engine::GetApplicationVolume(12345), 1.0f);
  // A fade on an id without a record is not faded.
  Engine()->SetApplicationVolume(2, 0.5f, 3.0f, false);
  EXPECT_FLOAT_EQ(KS2_Engine::GetApplicationVolume(2), 0.5f);
  struct Row
  {
    float myFade;
    float myVolume;
  } locRows[] = {
    {0.0f, 0.25f},  // fade 0 sets at once
    {-1.0f, 0.75f}, // a negative fade too
  };
  for (const Row& locRow : locRows)
  {
    Engine()->SetApplicationVolume(2, locRow.myVolume, locRow.myFade, false);
    EXPECT_FLOAT_EQ(KS2_Engine::GetApplicationVolume(2), locRow.myVolume) << locRow.myFade;
  }
  // A 2-second fade from 0.75 to 0.25 is halfway after one second, done after two.
  ks2test::SetTimes(10.0, 0.0f, 0.0f);
  // The starting volume of 0.75 is what the last row of the loop left behind.
  Engine()->SetApplicationVolume(2, 0.25f, 2.0f, false);
  ks2test::SetTimes(11.0, 0.0f, 0.0f);
  Engine()->Update();
  EXPECT_NEAR(KS2_Engine::GetApplicationVolume(2), 0.5f, 1e-5);
  // Half a second past the end of the fade. Without a stop at the target the volume would run on
  // to 0.125.
  ks2test::SetTimes(12.5, 0.0f, 0.0f);
  Engine()->Update();
  EXPECT_FLOAT_EQ(KS2_Engine::GetApplicationVolume(2), 0.25f);
}

TEST_F(EngineTest, NoEngineAnswersDefaults)
{
  // These are static calls, so they have to cope with a missing instance; creating a sound then
  // gives null even though the file exists.
  EXPECT_EQ(KS2_Engine::GetInstance(), nullptr);
  EXPECT_FLOAT_EQ(KS2_Engine::GetApplicationVolume(1), 1.0f);
  EXPECT_EQ(KS2_Engine::CreateSoundFromFile(myWav.c_str(), 0, nullptr, 0), nullptr);
}

TEST_F(EngineTest, TimedMutesStartAfterTheirDelayAndRepeatAtOnce)
{
  ks2test::Engine locEngine;
  // Gives the id a known volume of 1, so the values read below are the mute's factor itself.
  Engine()->SetApplicationVolume(4, 1.0f, 0.0f, false);
  // Delay 1 s, no fade, 40 % attenuation, hold 2 s.
  Engine()->AddTimedMute(4, 1.0f, 0.0f, 40, 2.0f, 0.0f, 1.0f);
  // The third value is the step each Update adds to a mute: 0.5 s after the first call, still
  // within the delay, and 1.5 s after the third, within the hold.
  ks2test::SetTimes(0.0, 0.0f, 0.5f);
  Engine()->Update();
  EXPECT_FLOAT_EQ(KS2_Engine::GetApplicationVolume(4), 1.0f);
  Engine()->Update();
  Engine()->Update();
  // An attenuation of 40 percent leaves 0.6 of the volume.
  EXPECT_NEAR(KS2_Engine::GetApplicationVolume(4), 0.6f, 1e-6);
  // After delay + hold the mute ends and the record goes.
  for (int i = 0; i < 5; ++i)
    Engine()->Update();
  EXPECT_FLOAT_EQ(KS2_Engine::GetApplicationVolume(4), 1.0f);
  // Eight updates make 4 s, past the 3 s of delay and hold.
  EXPECT_EQ(Engine()->GetNumTimedMutes(), 0);

  // A repeated mute of the same id applies at once, its delay skipped.
  Engine()->AddTimedMute(4, 5.0f, 0.0f, 50, 2.0f, 0.0f, 1.0f);
  EXPECT_FLOAT_EQ(KS2_Engine::GetApplicationVolume(4), 1.0f);
  Engine()->AddTimedMute(4, 5.0f, 0.0f, 50, 2.0f, 0.0f, 1.0f);
  // The new level shows without an Update in between, and the count of 1 below means the second
  // mute took over the first record instead of adding to it.
  EXPECT_FLOAT_EQ(KS2_Engine::GetApplicationVolume(4), 0.5f);
  EXPECT_EQ(Engine()->GetNumTimedMutes(), 1);
}

TEST_F(EngineTest, SameFilesWithOtherCurvesShareOneTemplate)
{
  ks2test::Engine locEngine;
  KS2_CreateSoundData locFirst = locRequest(myWav, 2, {{0.0f, 1.0f}, {10.0f, 0.0f}});
  // The same file named with other case and separators, another curve, more channels.
  std::string locOther = myWav;
  // Only the separators change here; the letters keep their case.
  for (char& c : locOther)
    c = c == '/' ? '\\' : c;
  KS2_CreateSoundData locSecond = locRequest(locOther, 5, {{0.0f, 1.0f}, {99.0f, 0.0f}});
  KS2_SoundTemplate* locA = Engine()->GetOrCreateTemplate(locFirst, locPositional);
  KS2_SoundTemplate* locB = Engine()->GetOrCreateTemplate(locSecond, locPositional);
  ASSERT_NE(locA, nullptr);
  EXPECT_EQ(locA, locB);
  // The shared template grows from 2 channels to the larger request of 5.
  EXPECT_EQ(locA->myMaxNumActiveChannels, 5u);
  // Each request added a reference, so both callers have to release.
  EXPECT_EQ(locA->myRefCount, 2);
  // The first curve stays.
  EXPECT_FLOAT_EQ(locA->myMaxDistance, 10.0f);
  // The quotient is 0.5, which is the length the template reports for this file.
  EXPECT_NEAR(locA->myLength, 1.0f * 44100 / 88200, 1e-3);
  KS2_Engine::ReleaseTemplate(locB);
  KS2_Engine::ReleaseTemplate(locA);
  // The last release removes the template and also empties the file cache.
  EXPECT_EQ(KS2_Engine::GetFirstTemplate(), nullptr);
  EXPECT_EQ(KS2_File::GetNumCached(), 0);
}

TEST_F(EngineTest, SoundAtItsMaximumDistanceIsSilentAndGivesBackItsChannels)
{
  ks2test::Engine locEngine;
  KS2_Sound* locSound = Positional(KC_Vector3f(0.0f, 0.0f, 49.0f));
  ASSERT_NE(locSound, nullptr);
  ASSERT_TRUE(locSound->Play(true, 0.0f, 1));
  // A looping positional sound gets its channels in the update.
  EXPECT_FALSE(locSound->myHoldingChannelsFlag);
  Engine()->Update();
  EXPECT_TRUE(locSound->myHoldingChannelsFlag);
  EXPECT_EQ(Engine()->GetActiveChannelCount(), 1);
  // The curve falls in a straight line from 1 at 0 to 0 at 50, so 49 gives 1 - 49 / 50 = 0.02.
  EXPECT_NEAR(locSound->myFileParams[0].myVolume, 1.0f / 50.0f, 1e-5);

  locSound->myPosition = KC_Vector3f(0.0f, 0.0f, 50.0f);
  Engine()->Update();
  EXPECT_FLOAT_EQ(locSound->myFileParams[0].myVolume, 0.0f);
  EXPECT_FALSE(locSound->myHoldingChannelsFlag);
  EXPECT_EQ(Engine()->GetActiveChannelCount(), 0);
  // The template keeps its own count, which has to fall together with the engine's or its limit
  // would fill up with silent sounds.
  EXPECT_EQ(locSound->myTemplate->myCurrentNumActiveChannels, 0u);
  // Still logically playing: it comes back when audible again.
  EXPECT_TRUE(locSound->IsPlaying());
  locSound->myPosition = KC_Vector3f(0.0f, 0.0f, 25.0f);
  Engine()->Update();
  EXPECT_TRUE(locSound->myHoldingChannelsFlag);
  KS2_Sound::Destroy(locSound);
  // Destroying a sound returns its channel at once, with no Update needed.
  EXPECT_EQ(Engine()->GetActiveChannelCount(), 0);
}

TEST_F(EngineTest, PitchOutsideTheRateLimitsFallsBackToTheFileRate)
{
  ks2test::Engine locEngine;
  KS2_Sound* locSound = Positional(KC_Vector3f(0.0f, 0.0f, 5.0f));
  ASSERT_NE(locSound, nullptr);
  // Without this flag the speed value would not be turned into a change of pitch.
  locSound->myPitchBySpeedFlag = true;
  ASSERT_TRUE(locSound->Play(true, 0.0f, 1));
  struct Row
  {
    int myFileRate;
    float mySpeed; // pitch 1 + speed x 0.025
    int myExpected;
  } locRows[] = {
    {199, -20.0f, 199},       // 99 Hz falls back
    {200, -20.0f, 100},       // 100 Hz is kept
    {50000, 40.0f, 100000},   // 100,000 Hz is kept
    {200002, -20.0f, 200002}, // 100,001 Hz falls back
    {22050, 0.0f, 22050},
  };
  for (const Row& locRow : locRows)
  {
    // The file rate is overwritten in the template so that the result lands on or just beyond a
    // limit. A speed of -20 gives a pitch of 0.5, so 199 becomes 99, and a speed of 40 gives 2.0.
    locSound->myTemplate->myFiles[0].myRate = locRow.myFileRate;
    locSound->mySpeedValue = locRow.mySpeed;
    Engine()->Update();
    // Both limits, 100 and 100,000, are themselves allowed. A result outside them is not clamped;
    // the file's own rate is used instead.
    EXPECT_EQ(locSound->myFileParams[0].myRate, locRow.myExpected) << locRow.myFileRate << " " << locRow.mySpeed;
  }
  KS2_Sound::Destroy(locSound);
}

// Pan follows the horizontal angle and not the sideways distance: 45 degrees to the right is half
// of 90 and gives 0.5.
TEST_F(EngineTest, PanFollowsTheListenerAndMirrorsSoundsBehind)
{
  ks2test::Engine locEngine;
  struct Row
  {
    KC_Vector3f mySound;
    float myHeading;
    float myPan;
  } locRows[] = {
    {KC_Vector3f(10, 0, 0), 0.0f, 1.0f},     // right
    {KC_Vector3f(-10, 0, 0), 0.0f, -1.0f},   // left
    {KC_Vector3f(0, 0, 10), 0.0f, 0.0f},     // ahead
    {KC_Vector3f(3, 0, 3), 0.0f, 0.5f},      // half right
    {KC_Vector3f(3, 0, -3), 0.0f, 0.5f},     // behind: like its mirror in front
    {KC_Vector3f(-3, 0, -3), 0.0f, -0.5f},
    {KC_Vector3f(0, 0, 10), 1.5707964f, 1.0f}, // rotated by the heading: x' = dx cos h + dz sin h
  };
  for (const Row& locRow : locRows)
  {
    Engine()->SetListener(KC_Vector3f(0, 0, 0), locRow.myHeading);
    // In the last row the sound is straight ahead in the world, but x' = 0 x cos h + 10 x sin h =
    // 10 puts it fully to the right.
    EXPECT_NEAR(Engine()->ComputePan(locRow.mySound), locRow.myPan, 1e-5)
      << locRow.mySound.x << "," << locRow.mySound.z << " heading " << locRow.myHeading;
  }
}

TEST_F(EngineTest, StereoSeparationNeedsTwoFactors)
{
  ZavTempDir locDir;
  const char* const locTexts[] = {
    "GLOBAL_Settings mySettings\n{\n\tmyStereoSeparationInterpolators\n\t{\n\t\tDECIMAL D0 0.25\n\t}\n}\n",
    "GLOBAL_Settings mySettings\n{\n\tmyStereoSeparationInterpolators\n\t{\n\t\tDECIMAL D0 1.0\n\t\tDECIMAL D1 0.5\n\t}\n}\n",
  };
  // A single factor is stored but has no effect, so the pan stays 0.5. With 1.0 and 0.5 the middle
  // is 0.75, which gives 0.375.
  const float locExpected[] = {0.5f, 0.5f * (1.0f * 0.5f + 0.5f * 0.5f)};
  for (int i = 0; i < 2; ++i)
  {
    ASSERT_TRUE(ks2test::WriteBytes(locDir.File("x"), 1));
    // The type file and the data file are compiled together into one document, whose member is
    // handed to the engine as its settings.
    std::ofstream(locDir.File("settings.velmtype")) << "SCRIPTCLASS Factors\n{\n\tDECIMAL\n}\nCLASS GLOBAL_Settings\n{\n\tFactors myStereoSeparationInterpolators\n}\n";
    std::ofstream(locDir.File("settings.velm")) << "INCLUDE " << locDir.File("settings.velmtype") << "\n" << locTexts[i];
    ASSERT_TRUE(ks2test::CompileVelm(locDir.File("settings.velm"), locDir.File("settings.zek")));
    Zek* locDocument = Zek::Create(locDir.File("settings.zek").c_str(), false);
    ASSERT_NE(locDocument, nullptr);
    {
      // The inner scope ends the engine before the document holding its settings is deleted.
      ks2test::Engine locEngine(locDocument->GetMember("mySettings"));
      ASSERT_TRUE(locEngine.IsUp());
      EXPECT_EQ(Engine()->GetNumSeparationFactors(), i + 1);
      // Half right and half up: s = 0.5 between the factors.
      EXPECT_NEAR(Engine()->ComputePan(KC_Vector3f(3, 3, 3)), locExpected[i], 1e-5) << i;
    }
    delete locDocument;
  }
}

TEST_F(EngineTest, OneShotEndsOnTheMixerClock)
{
  ks2test::Engine locEngine;
  KS2_Sound* locSound = KS2_Engine::CreateSoundFromFile(myShort.c_str(), 0, nullptr, 0);
  ASSERT_NE(locSound, nullptr);
  ASSERT_TRUE(locSound->Play(false, 0.0f, 1));
  // A sound without a curve gets its channel straight from Play, with no Update before the count
  // is read.
  EXPECT_EQ(Engine()->GetActiveChannelCount(), 1);
  EXPECT_EQ(locSound->myTemplate->myFiles[0].myRate, 22050);
  SND_SilentAdvance(60);
  Engine()->Update();
  EXPECT_TRUE(locSound->IsPlaying());
  // The file lasts 100 ms: after 60 it still plays, after 120 it has run out, and the next Update
  // notices.
  SND_SilentAdvance(60);
  Engine()->Update();
  EXPECT_FALSE(locSound->IsPlaying());
  EXPECT_EQ(Engine()->GetActiveChannelCount(), 0);
  // A looping sound's channel is never retired.
  ASSERT_TRUE(locSound->Play(true, 0.0f, 1));
  SND_SilentAdvance(1000);
  Engine()->Update();
  EXPECT_TRUE(locSound->IsPlaying());
  EXPECT_EQ(Engine()->GetActiveChannelCount(), 1);
  KS2_Sound::Destroy(locSound);
}

TEST_F(EngineTest, DestroyWhenStoppedSoundOnAFullTemplateAnswersFalse)
{
  ks2test::Engine locEngine;
  // One channel is the whole allowance, so the first sound fills the template.
  KS2_CreateSoundData locData = locRequest(myWav, 1);
  KS2_SoundTemplate* locTemplate =
    Engine()->GetOrCreateTemplate(locData, KS2_CreateSoundData::FILENAME_VALID | KS2_CreateSoundData::MAX_CHANNELS_VALID);
  ASSERT_NE(locTemplate, nullptr);
  KS2_Sound* locFirst = Engine()->CreateSound(locTemplate);
  KS2_Sound* locSecond = Engine()->CreateSound(locTemplate);
  ASSERT_TRUE(locFirst->Play(false, 0.0f, 1));
  // One reference is the test's and two belong to the sounds.
  EXPECT_EQ(locTemplate->myRefCount, 3);
  locSecond->myDestroyWhenStoppedFlag = true;
  // The template is full: the sound is destroyed and the call says so.
  EXPECT_FALSE(locSecond->Play(false, 0.0f, 1));
  // The fallen count shows the second sound is gone, so its pointer must not be used from here on.
  EXPECT_EQ(locTemplate->myRefCount, 2);
  // A kept sound on a full template is left alone and answers true.
  KS2_Sound* locThird = Engine()->CreateSound(locTemplate);
  EXPECT_TRUE(locThird->Play(false, 0.0f, 1));
  // The true above therefore does not mean that the sound was started.
  EXPECT_FALSE(locThird->IsPlaying());
  KS2_Sound::Destroy(locThird);
  KS2_Sound::Destroy(locFirst);
  KS2_Engine::ReleaseTemplate(locTemplate);
}

// A budget group limits the channels of all its sounds together. With a limit of 2, a third and
// farther channel is held back until a place becomes free, and loses its place again to a nearer
// one.
TEST_F(EngineTest, BudgetGroupOfTwoRefusesAFartherChannelAndRestartsItLater)
{
  ZavTempDir locDir;
  std::ofstream(locDir.File("settings.velmtype")) << "SCRIPTCLASS Budgets\n{\n\tNUMBER\n}\nCLASS GLOBAL_Settings\n{\n\tBudgets mySoundBudgetGroups\n}\n";
  std::ofstream(locDir.File("settings.velm")) << "INCLUDE " << locDir.File("settings.velmtype")
                                              << "\nGLOBAL_Settings mySettings\n{\n\tmySoundBudgetGroups\n\t{\n\t\tNUMBER N0 2\n\t}\n}\n";
  ASSERT_TRUE(ks2test::CompileVelm(locDir.File("settings.velm"), locDir.File("settings.zek")));
  Zek* locDocument = Zek::Create(locDir.File("settings.zek").c_str(), false);
  ASSERT_NE(locDocument, nullptr);
  {
    ks2test::Engine locEngine(locDocument->GetMember("mySettings"));
    ASSERT_EQ(Engine()->GetNumBudgetGroups(), 1);
    KS2_MilesEngine* locMiles = KS2_MilesEngine::GetInstance();
    // Two near one-shots of different lengths, then a farther looping sound.
    auto locMake = [&](const std::string& aFile, float aZ) {
      // Four channels per template leave room for all three sounds, so only the budget of 2 can
      // refuse one.
      KS2_CreateSoundData locData = locRequest(aFile, 4, {{0.0f, 1.0f}, {100.0f, 0.0f}}, 0);
      KS2_SoundTemplate* locTemplate = Engine()->GetOrCreateTemplate(locData, locPositional);
      KS2_Sound* locSound = Engine()->CreateSound(locTemplate);
      KS2_Engine::ReleaseTemplate(locTemplate);
      locSound->myPosition = KC_Vector3f(0, 0, aZ);
      return locSound;
    };
    KS2_Sound* locNearShort = locMake(myShort, 5.0f);
    KS2_Sound* locNearLong = locMake(myWav, 6.0f);
    KS2_Sound* locFar = locMake(myWav, 40.0f);
    ASSERT_TRUE(locNearShort->Play(false, 0.0f, 1));
    ASSERT_TRUE(locNearLong->Play(false, 0.0f, 1));
    ASSERT_TRUE(locFar->Play(true, 0.0f, 1));
    // The looping sound asks for its channel here, when the two near ones already fill the budget.
    Engine()->Update();
    EXPECT_TRUE(locFar->myHoldingChannelsFlag);
    // A bumped sound keeps its hold on the channel but has no sample, so it is silent and is
    // missing from the active count.
    EXPECT_EQ(locFar->mySamples[0].mySample, nullptr);
    EXPECT_EQ(locMiles->GetBudgetActiveCount(0), 2);
    EXPECT_EQ(locMiles->GetBudgetBumpedCount(0), 1);
    EXPECT_EQ(Engine()->GetActiveChannelCount(), 2);
    // The short one ends: the farther channel starts in its place.
    SND_SilentAdvance(150);
    // 150 ms ends the short file of 100 ms, while the long one still has most of its second left.
    Engine()->Update();
    EXPECT_FALSE(locNearShort->IsPlaying());
    EXPECT_NE(locFar->mySamples[0].mySample, nullptr);
    EXPECT_EQ(locMiles->GetBudgetBumpedCount(0), 0);
    EXPECT_EQ(locMiles->GetBudgetActiveCount(0), 2);
    // A nearer channel takes the farthest one's place and the farther one waits.
    ASSERT_TRUE(locNearShort->Play(false, 0.0f, 1));
    // The place changes hands inside Play itself; no Update has run since.
    EXPECT_EQ(locFar->mySamples[0].mySample, nullptr);
    EXPECT_EQ(locMiles->GetBudgetBumpedCount(0), 1);
    KS2_Sound::Destroy(locNearShort);
    KS2_Sound::Destroy(locNearLong);
    KS2_Sound::Destroy(locFar);
    // Destroying the sounds must clear the waiting count as well as the active one.
    EXPECT_EQ(locMiles->GetBudgetActiveCount(0), 0);
    EXPECT_EQ(locMiles->GetBudgetBumpedCount(0), 0);
    EXPECT_EQ(Engine()->GetActiveChannelCount(), 0);
  }
  // Deleted only after the engine, which was given a member of this document, has left its scope.
  delete locDocument;
}

TEST_F(EngineTest, FadesAndLoopPositions)
{
  ks2test::Engine locEngine;
  KS2_Sound* locSound = KS2_Engine::CreateSoundFromFile(myWav.c_str(), 0, nullptr, 0);
  ASSERT_NE(locSound, nullptr);
  ASSERT_TRUE(locSound->Play(true, 0.0f, 1));
  // Play on a playing sound keeps its loop count.
  ASSERT_TRUE(locSound->Play(false, 0.0f, 1));
  // A loop count of 0 marks endless looping; the request for a single pass does not replace it.
  EXPECT_EQ(locSound->myLoopCount, 0);
  // FadeOut(0) fades in 0.01 s and the sound stays playing at volume 0.
  ks2test::SetTimes(1.0, 0.0f, 0.0f);
  locSound->FadeOut(0.0f, false);
  // The negative sign marks a fade out, and 0.01 s stands in for a duration of 0.
  EXPECT_FLOAT_EQ(locSound->myFadeDuration, -0.01f);
  ks2test::SetTimes(1.5, 0.0f, 0.0f);
  Engine()->Update();
  EXPECT_TRUE(locSound->IsPlaying());
  EXPECT_FLOAT_EQ(locSound->myFileParams[0].myVolume, 0.0f);
  // SetRate(0) changes nothing.
  locSound->myFileParams[0].myRate = 1234;
  locSound->SetRate(0);
  EXPECT_EQ(locSound->myFileParams[0].myRate, 1234);
  // Loop positions from the played time of a sound of the template's length.
  const float locLength = locSound->GetLength();
  ks2test::SetTimes(1.5, 0.0f, 0.0f);
  // The played time is counted from here on the second clock value, which is then set to 2.5
  // lengths: two whole loops and half of a third.
  locSound->myStartPlayingTime = 0.0f;
  ks2test::SetTimes(1.5, 2.5f * locLength, 0.0f);
  locSound->Stop();
  EXPECT_EQ(locSound->GetNumPlayedLoops(), 2);
  EXPECT_NEAR(locSound->GetLoopPosition(), 0.5f * locLength, 1e-4);
  // Once stopped, the play position reads 0, while the loop count and loop position still tell how
  // far the sound had come.
  EXPECT_FLOAT_EQ(locSound->GetPlayPosition(), 0.0f);
  KS2_Sound::Destroy(locSound);
}
