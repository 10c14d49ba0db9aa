/*
 * Drives a music track and the manager that chooses its music, using generated WAV files, a small
 * compiled music document and a clock moved by hand. Tests either hand single definitions straight
 * to the track or give the manager a whole record, and it then plays its choice through the track
 * it was built on. Time has to be advanced before the manager is updated, because both the swap
 * interval and the revert time are measured on that clock. The last test runs with no engine at
 * all.
 */
#include "syp_soundtrack.h"

#include "kc_commandline.h"
#include "kf_file.h"
#include "ks2_engine.h"
#include "ks2_sound.h"
#include "ks2_testsupport.h"
#include "snd_mixer.h"
#include "syco_persistencemanager.h"
#include "sycotest.h"
#include "zav_debugcapture.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
  // Values after a member name are defaults for records that leave the member out. Endless, for
  // example, sets just a file and so gets MUSIC_PLAY and 0 loops. NoTracks deliberately has no
  // myTracks, which gives the manager a record it must refuse.
  const char* const locTypes = R"(CLASS MusicEvent
{
	TEXT myMusicFile
	TEXT myAction MUSIC_PLAY
	DECIMAL myFadeTime 0
	NUMBER myNumLoops 0
	TEXT myRevertState REVERT_TO_START
	TEXT mySoundChannel CHANNEL_MUSIC
}
CLASS SoundTrack
{
	MusicEvent myMusicEvent
	DECIMAL myPercentageTrigger 0
}
SCRIPTCLASS SoundTrackList
{
	SoundTrack
}
CLASS MatchMusic
{
	DECIMAL myTimeBeforeSoundTrackSwap 0
	DECIMAL myTimeTimeLeftOfMatchForCrescendo 0
	SoundTrackList myTracks
}
CLASS NoTracks
{
	DECIMAL myTimeBeforeSoundTrackSwap 0
}
)";

  // A track declared in a test body is destroyed before the fixture's members, so the engine and
  // the sounds' files outlive it.
  class SoundTrackTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      ASSERT_TRUE(myEngine.IsUp());
      // Track lengths: calm 4 s, battle 1 s, climax 3 s (44.1 kHz mono, the
      // rate the engine measures lengths of WAV files by).
      ASSERT_TRUE(ks2test::WriteWav(File("calm"), 44100, 1, 4.0));
      // The length matters: the expected revert time of the Interruption event is worked out from
      // this 1 s.
      ASSERT_TRUE(ks2test::WriteWav(File("battle"), 44100, 1, 1.0));
      ASSERT_TRUE(ks2test::WriteWav(File("climax"), 44100, 1, 3.0));
      // Has to be on disk before the document is compiled, since the text includes it by name.
      sycotest::WriteFile(myDir.File("music.velmtype"), locTypes);
      // Every track gets a 2 s fade and leaves out myNumLoops, so it plays endlessly and does not
      // revert during the long passes of the manager tests.
      auto locTrack = [&](const char* aName, float aTrigger) {
        return std::string("\t\tSoundTrack ") + aName + "\n\t\t{\n\t\t\tmyMusicEvent\n\t\t\t{\n\t\t\t\tmyMusicFile \"" +
               File(aName) + "\"\n\t\t\t\tmyFadeTime 2\n\t\t\t}\n\t\t\tmyPercentageTrigger " +
               std::to_string(aTrigger) + "\n\t\t}\n";
      };
      // Music sets a 30 s swap interval and a 120 s crescendo, with triggers rising from 0.2
      // through 0.5 to 1.0. Missing names a WAV file that is not written.
      const std::string locText = "INCLUDE music.velmtype\nMatchMusic Music\n{\n\tmyTimeBeforeSoundTrackSwap 30\n"
                                  "\tmyTimeTimeLeftOfMatchForCrescendo 120\n\tmyTracks\n\t{\n" +
                                  locTrack("calm", 0.2f) + locTrack("battle", 0.5f) + locTrack("climax", 1.0f) +
                                  "\t}\n}\nNoTracks Silent\n{\n}\n"
                                  "MusicEvent Interruption\n{\n\tmyMusicFile \"" + File("battle") +
                                  "\"\n\tmyFadeTime 0.5\n\tmyNumLoops 2\n}\n"
                                  "MusicEvent Endless\n{\n\tmyMusicFile \"" + File("calm") + "\"\n}\n"
                                  "MusicEvent Quiet\n{\n\tmyAction MUSIC_STOP\n\tmyFadeTime 1.5\n}\n"
                                  "MusicEvent Missing\n{\n\tmyMusicFile \"" + File("nowhere") + "\"\n}\n";
      const std::string locPath = sycotest::CompileText(myDir.Path(), "music", locText);
      ASSERT_FALSE(locPath.empty());
      myDocument.reset(Zek::Create(locPath.c_str(), false));
      ASSERT_NE(myDocument, nullptr);
      // The same 10 s that myTime starts from, so the first Pass continues the clock without a
      // jump.
      ks2test::SetTimes(10.0, 10.0f, 0.0f);
    }
    // The command line is global, so a -nomusic left in place would silence the tests that run
    // after it.
    void TearDown() override { KC_CommandLine::Destroy(); }
    std::string File(const char* aName) { return myDir.File(std::string(aName) + ".wav"); }
    // Uses EXPECT because gtest's ASSERT macros need a function returning void. A failed read is
    // reported and the test goes on with the definition as it stands.
    SoundTrackDefinition Definition(const char* aName)
    {
      SoundTrackDefinition locDefinition;
      EXPECT_TRUE(locDefinition.Read(myDocument->GetMember(aName)));
      return locDefinition;
    }
    // Moves the clock, mixer, engine and track forward by the same step. The new time is set
    // before the updates so that they see it, and the track comes last, after the engine has dealt
    // with its sounds. A manager is not updated here; tests do that themselves afterwards.
    void Pass(float aSeconds, SYP_SoundTrack& aTrack)
    {
      myTime += aSeconds;
      SND_SilentAdvance(uint32_t(aSeconds * 1000.0f));
      ks2test::SetTimes(double(myTime), myTime, aSeconds);
      KS2_Engine::GetInstance()->Update();
      aTrack.Update();
    }
    // Turns a path ending in /battle.wav into battle. An empty file name gives an empty string:
    // the length minus 4 wraps to a huge count, which substr cuts to what is there.
    std::string Current(const SYP_SoundTrack& aTrack)
    {
      std::string locName = aTrack.GetCurrentTrack().myDefinition.myFileName.GetString();
      locName = locName.substr(locName.rfind('/') + 1);
      return locName.substr(0, locName.size() - 4);
    }

    ks2test::Engine myEngine;
    ZavTempDir myDir;
    std::unique_ptr<Zek> myDocument;
    float myTime = 10.0f;
  };
}

TEST_F(SoundTrackTest, DefinitionsReadTheirRecords)
{
  const SoundTrackDefinition a = Definition("Interruption");
  EXPECT_EQ(a.myStopFlag, 0);
  EXPECT_FLOAT_EQ(a.myFadeTime, 0.5f);
  EXPECT_EQ(a.myNumLoops, 2);
  // Interruption does not set myRevertState, so this is the default from the type text.
  EXPECT_EQ(a.myRevertState, SoundTrackDefinition::REVERT_TO_START);
  EXPECT_EQ(a.mySoundApplicationId, 2);
  EXPECT_EQ(Definition("Quiet").myStopFlag, 1);
}

TEST_F(SoundTrackTest, NoMusicOnTheCommandLinePlaysNothingAndSucceeds)
{
  ASSERT_TRUE(KC_CommandLine::Create("game.exe -nomusic"));
  SYP_SoundTrack locTrack;
  // Both ways of starting a sound are summed, so the check holds whether the music would be played
  // as a sample or as a stream. The count is compared with this baseline and need not start at 0.
  const int locStarts = SND_SilentCallCount("StartSample") + SND_SilentCallCount("StartStream");
  EXPECT_TRUE(locTrack.SetTrack(Definition("Endless")));
  EXPECT_TRUE(locTrack.SetTrack(File("calm").c_str(), 2, true, true, 0, 1.0f));
  EXPECT_FALSE(locTrack.IsPlaying());
  EXPECT_EQ(SND_SilentCallCount("StartSample") + SND_SilentCallCount("StartStream"), locStarts);
}

TEST_F(SoundTrackTest, ACountedTrackHandsBackToTheEndlessOneItInterrupted)
{
  SYP_SoundTrack locTrack;
  ASSERT_TRUE(locTrack.SetTrack(Definition("Endless")));
  // Kept to compare by identity later: the revert must bring back this very sound, not a new one
  // for the same file.
  KS2_Sound* locEndless = locTrack.GetCurrentTrack().mySound;
  ASSERT_NE(locEndless, nullptr);
  EXPECT_EQ(locEndless->myLoopCount, 0);
  EXPECT_EQ(locTrack.GetNumStacked(), 0);
  // The same track again changes nothing.
  EXPECT_TRUE(locTrack.SetTrack(Definition("Endless")));
  EXPECT_EQ(locTrack.GetCurrentTrack().mySound, locEndless);

  Pass(1.0f, locTrack);
  ASSERT_TRUE(locTrack.SetTrack(Definition("Interruption")));
  EXPECT_EQ(Current(locTrack), "battle");
  ASSERT_EQ(locTrack.GetNumStacked(), 1);
  EXPECT_EQ(locTrack.GetStacked(0).mySound, locEndless);
  // The endless one fades out over 0.5 s without stopping; the new one fades in.
  EXPECT_TRUE(locEndless->IsPlaying());
  EXPECT_FLOAT_EQ(locEndless->myFadeDuration, -0.5f);
  // Without the release flag the faded sound stays alive on the stack, ready to be faded back in.
  EXPECT_FALSE(locEndless->myReleaseAtFadeEndFlag);
  EXPECT_FLOAT_EQ(locTrack.GetCurrentTrack().mySound->myFadeDuration, 0.5f);
  EXPECT_EQ(locTrack.GetCurrentTrack().mySound->myLoopCount, 2);
  // 2 loops of 1 s less the 0.5 s fade.
  EXPECT_NEAR(locTrack.GetRevertTime(), myTime + 1.5f, 0.01f);

  // The interruption began at 11 s, so the revert is due at 11 + 2 - 0.5 = 12.5 s. This pass ends
  // at 12.4 s, just before it, and the next at 12.6 s, just after.
  Pass(1.4f, locTrack);
  EXPECT_EQ(Current(locTrack), "battle");
  Pass(0.2f, locTrack);
  EXPECT_EQ(Current(locTrack), "calm");
  EXPECT_EQ(locTrack.GetCurrentTrack().mySound, locEndless);
  EXPECT_TRUE(locEndless->IsPlaying());
  EXPECT_EQ(locEndless->myLoopCount, 0);
  EXPECT_EQ(locTrack.GetNumStacked(), 0);
  // A negative revert time means that no revert is pending, as fits an endless track.
  EXPECT_LT(locTrack.GetRevertTime(), 0.0f);

  // A stop event fades out with its time and leaves nothing behind.
  EXPECT_TRUE(locTrack.SetTrack(Definition("Quiet")));
  EXPECT_FALSE(locTrack.IsPlaying());
  EXPECT_FLOAT_EQ(locEndless->myFadeDuration, -1.5f);
  // Unlike the interruption above, a stop lets the sound go once the fade is over.
  EXPECT_TRUE(locEndless->myReleaseAtFadeEndFlag);
}

TEST_F(SoundTrackTest, AFileThatCannotBeLoadedLeavesSilence)
{
  SYP_SoundTrack locTrack;
  ASSERT_TRUE(locTrack.SetTrack(Definition("Endless")));
  // Has to exist before the failing call to catch its error. It stays open for the second half,
  // where the message text tells the two failures apart.
  ZavDebugCapture locCapture;
  EXPECT_FALSE(locTrack.SetTrack(Definition("Missing")));
  EXPECT_FALSE(locTrack.IsPlaying());
  EXPECT_EQ(
    locCapture.CountErrors("SOUNDTEAM: Failed to load track '" + File("nowhere") + "', reverting to silence!"), 1);
  // A definition without a file stops the music too.
  ASSERT_TRUE(locTrack.SetTrack(Definition("Endless")));
  // Music is started again so that there is a sound to fade out. The fade time checked below comes
  // from the definition that failed, not from the one that was playing.
  KS2_Sound* locEndless = locTrack.GetCurrentTrack().mySound;
  SoundTrackDefinition locNoFile;
  locNoFile.myFadeTime = 0.25f;
  EXPECT_FALSE(locTrack.SetTrack(locNoFile));
  EXPECT_FALSE(locTrack.IsPlaying());
  EXPECT_FLOAT_EQ(locEndless->myFadeDuration, -0.25f);
  EXPECT_TRUE(locEndless->myReleaseAtFadeEndFlag);
  EXPECT_EQ(locCapture.CountErrors("SOUNDTEAM: Failed to load track '<empty>', reverting to silence!"), 1);
}

TEST_F(SoundTrackTest, TheMatchMusicClimbsOneStepPerSwapAndNeverStepsDown)
{
  SYP_SoundTrack locTrack;
  // Declared after the track it points to, so it is destroyed first.
  SYP_SoundTrackManager locManager(&locTrack);
  ASSERT_TRUE(locManager.AddTracks(myDocument->GetMember("Music")));
  ASSERT_EQ(locManager.GetNumTracks(), 3);
  locManager.StartFirstTrack();
  EXPECT_EQ(locManager.GetSoundTrackIndex(), 0);
  EXPECT_EQ(Current(locTrack), "calm");
  // The lower trigger belongs to the current track and the upper one to the next.
  EXPECT_FLOAT_EQ(locManager.GetLowerTrigger(), 0.2f);
  EXPECT_FLOAT_EQ(locManager.GetUpperTrigger(), 0.5f);
  const SYP_SoundTrackManager::GameMode locDomination = {0, 0, 0};
  // Domination x gives |x - 0.5| * 2: x = 1 is the value 1.0.
  struct Row
  {
    float myAfter; // seconds since the last row
    float myX;
    int myIndex;
  } locRows[] = {
    {10.0f, 1.0f, 0},  // within the first 30 s of the swap interval
    {21.0f, 1.0f, 1},  // 31 s after the start: one step up
    {10.0f, 1.0f, 1},  // not yet 30 s since that swap
    {21.0f, 1.0f, 2},  // the next step
    {31.0f, 0.5f, 2},  // a balanced match: the search finds the current track
    {31.0f, 0.6f, 2},
  };
  // The clock starts at 10 s, so the rows are checked at 20, 41, 51, 72, 103 and 134 s. Swaps
  // happen at 41 and 72 s. The value 1.0 would already fit climax at 41 s, yet the index moves by
  // just one. The last two rows give the values 0 and 0.2, and the index stays at 2.
  for (const Row& locRow : locRows)
  {
    Pass(locRow.myAfter, locTrack);
    // With 600 s left the match is well outside the 120 s crescendo, so the music value alone
    // decides.
    locManager.Update(600, locRow.myX, &locDomination);
    EXPECT_EQ(locManager.GetSoundTrackIndex(), locRow.myIndex) << locRow.myAfter << " " << locRow.myX;
  }
  EXPECT_EQ(Current(locTrack), "climax");
  // Without the list the music stays off.
  ZavDebugCapture locCapture;
  EXPECT_FALSE(locManager.AddTracks(myDocument->GetMember("Silent")));
  EXPECT_EQ(locCapture.CountErrors("REZUVID: Could not find multiplayer music events!"), 1);
  // The same record gave three tracks above; a manager built without a track and with false
  // refuses it.
  SYP_SoundTrackManager locSingle(nullptr, false);
  EXPECT_FALSE(locSingle.AddTracks(myDocument->GetMember("Music")));
}

TEST_F(SoundTrackTest, TheCrescendoClimbsInTheLastMinutes)
{
  SYP_SoundTrack locTrack;
  SYP_SoundTrackManager locManager(&locTrack);
  ASSERT_TRUE(locManager.AddTracks(myDocument->GetMember("Music")));
  locManager.StartFirstTrack();
  const SYP_SoundTrackManager::GameMode locDomination = {0, 0, 0};
  // A balanced match (value 0) but under 120 s left.
  const int locExpected[] = {1, 2, 2};
  for (int locIndex : locExpected)
  {
    // Each pass is just longer than the 30 s swap interval and so allows one step. The third finds
    // no track after index 2 and stays there.
    Pass(31.0f, locTrack);
    locManager.Update(100, 0.5f, &locDomination);
    EXPECT_EQ(locManager.GetSoundTrackIndex(), locIndex);
  }
}

TEST_F(SoundTrackTest, MusicValuesFollowTheModeAndTheTeam)
{
  // Type 0 ignores the team: 0.25 gives |0.25 - 0.5| * 2 = 0.5. In type 1 with state 1, team 1
  // gets x and team 0 gets 1 - x, so 0.3 becomes 0.7; state 3 swaps the two. Team 2, state 2 and
  // type 5 give the neutral 0.5.
  struct Row
  {
    int myType, myState, myTeam;
    float myX, myValue;
  } locRows[] = {
    {0, 0, 0, 0.25f, 0.5f}, {0, 0, 1, 1.0f, 1.0f},  {1, 1, 1, 0.3f, 0.3f},  {1, 1, 0, 0.3f, 0.7f},
    {1, 1, 2, 0.3f, 0.5f},  {1, 3, 1, 0.3f, 0.7f},  {1, 3, 0, 0.3f, 0.3f},  {1, 2, 0, 0.3f, 0.5f},
    {5, 1, 0, 0.3f, 0.5f},
  };
  for (const Row& r : locRows)
  {
    const SYP_SoundTrackManager::GameMode locMode = {r.myType, r.myState, r.myTeam};
    EXPECT_FLOAT_EQ(SYP_SoundTrackManager::ComputeMusicValue(r.myX, &locMode), r.myValue)
      << r.myType << " " << r.myState << " " << r.myTeam;
  }
  // Without a mode the result lies outside the range 0 to 1, so it cannot be mistaken for a real
  // value.
  EXPECT_FLOAT_EQ(SYP_SoundTrackManager::ComputeMusicValue(0.3f, nullptr), -1.0f);
}

TEST_F(SoundTrackTest, TheTrackIndexSurvivesASaveAndLoad)
{
  SYP_SoundTrack locTrack;
  std::unique_ptr<SYP_SoundTrackManager> locManager(new SYP_SoundTrackManager(&locTrack));
  ASSERT_TRUE(locManager->AddTracks(myDocument->GetMember("Music")));
  EXPECT_STREQ(locManager->GetTypeName(), "SYP_PlayerSoundTrackManager");
  locManager->StartFirstTrack();
  Pass(31.0f, locTrack);
  const SYP_SoundTrackManager::GameMode locDomination = {0, 0, 0};
  locManager->Update(600, 1.0f, &locDomination);
  // Index 1 is saved because it differs from the 0 that StartFirstTrack sets.
  ASSERT_EQ(locManager->GetSoundTrackIndex(), 1);
  // Read before the manager is destroyed; its successor is built with this key to find the saved
  // state.
  const uint32_t locKey = locManager->GetKey();
  const std::string locPath = myDir.File("music.sav");
  {
    KF_File locFile;
    ASSERT_TRUE(locFile.Open(locPath.c_str(), KF_File::OPEN_WRITE));
    ASSERT_TRUE(SYCO_PersistenceManager::Save("music.sav", locFile));
    ASSERT_TRUE(locFile.Close());
  }
  // Manager and track are both cleared, so the index can come back just through the file.
  locManager.reset();
  locTrack.Reset();
  KF_File locFile;
  ASSERT_TRUE(locFile.Open(locPath.c_str(), KF_File::OPEN_READ));
  ASSERT_TRUE(SYCO_PersistenceManager::StartLoad("music.sav", locFile));
  // The manager is created between StartLoad and FinishLoad so that it is there to receive its
  // state while the load is open.
  locManager.reset(new SYP_SoundTrackManager(&locTrack, true, locKey));
  ASSERT_TRUE(SYCO_PersistenceManager::FinishLoad());
  EXPECT_EQ(locManager->GetSoundTrackIndex(), 1);
  // The index is back before the tracks are, so AddTracks must leave it alone. RestoreTrack comes
  // last because it needs both: index 1 in the list is battle.
  ASSERT_TRUE(locManager->AddTracks(myDocument->GetMember("Music")));
  locManager->RestoreTrack();
  EXPECT_EQ(Current(locTrack), "battle");
  EXPECT_TRUE(locTrack.IsPlaying());
}

// A plain TEST, since the fixture would bring up an engine.
TEST(SoundTrackWithoutEngineTest, TracksSucceedSilently)
{
  ASSERT_EQ(KS2_Engine::GetInstance(), nullptr);
  SYP_SoundTrack locTrack;
  SoundTrackDefinition locDefinition;
  // No such file is written here, yet both SetTrack forms report success: without an engine a
  // track that stays silent is not a failure.
  locDefinition.myFileName = "music/none.mp3";
  EXPECT_TRUE(locTrack.SetTrack(locDefinition));
  EXPECT_TRUE(locTrack.SetTrack("music/none.mp3", 2, true, true, 0, 1.0f));
  EXPECT_FALSE(locTrack.IsPlaying());
  locTrack.Update();
}
