/*
 * Exercises the spoken match announcements, the channel they share and the two-dimensional player,
 * against a mixer that only counts sample starts. The fixture writes small wave files, compiles a
 * document that lists them and hands one of its members to the announcer through a fake match.
 * Tests then change the match state or the values given to Update, and compare the start count
 * before and after. Time moves only through Pass, which also lets a line end, so a test that
 * expects the next line to speak has to call it first. The last test runs without any sound
 * engine.
 */
#include "syp_generalfeedback.h"

#include "ks2_engine.h"
#include "ks2_file.h"
#include "ks2_sound.h"
#include "ks2_testsupport.h"
#include "snd_mixer.h"
#include "syp_2daudio.h"
#include "syp_unitfeedback.h"
#include "sycotest.h"
#include "syp_uihandler.h"
#include "zav_debugcapture.h"
#include "zavp_root.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
  // Written out as feedback.velmtype, which the compiled document includes. A list that is not
  // declared here cannot be filled in by SetUp and so stands for a missing one.
  const char* const locTypes = R"(SCRIPTCLASS FileList
{
	TEXT
}
CLASS FeedbackData
{
	FileList myDropshipAtBase
	FileList myYouWonSounds
	FileList myUnitKilledSounds
	FileList myKothStartsSound
	FileList myDominationGoingUp
	FileList myDominationGoingDown
	FileList my10secremainSound
	FileList my09secremainSound
	FileList my1minRemainSound
	FileList myAssaultRound1AttackerStartUpSounds
	FileList myNukeNames
	FileList myNukeDetectedSounds
	FileList myDomination25percentGoingDown
	FileList myDomination10percentGoingDown
	FileList myDomination75percentGoingUp
	FileList myDomination90percentGoingUp
	FileList myEmpty
}
)";

  // Tests change these fields after Init, and the next Update sees the new values because the
  // announcer reads them through this interface.
  class TestMatch : public SYP_GeneralFeedback::Match
  {
  public:
    const Zek* GetGeneralFeedbackData() override { return myDocument; }
    int GetGameMode() override { return myMode; }
    int GetAssaultState() override { return myAssaultState; }
    int GetLocalTeamIndex() override { return 1; }

    const Zek* myDocument = nullptr;
    // At -1 neither the assault lines nor the domination thresholds come into play; tests set 1 or
    // 0 to switch them on.
    int myMode = -1;
    int myAssaultState = 0;
  };

  class GeneralFeedbackTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      ASSERT_TRUE(myEngine.IsUp());
      std::string locText = std::string("INCLUDE feedback.velmtype\nFeedbackData FeedbackData\n{\n");
      // Writes one wave file per name and appends a list block with members f0, f1 and so on. An
      // empty set of names still yields the block, which is how a list without members is made.
      auto locList = [&](const char* aName, std::initializer_list<const char*> someFiles) {
        locText += std::string("\t") + aName + "\n\t{\n";
        int i = 0;
        for (const char* locFile : someFiles)
        {
          const std::string locPath = myDir.File(std::string(locFile) + ".wav");
          EXPECT_TRUE(ks2test::WriteWav(locPath, 22050, 1, 0.2));
          locText += "\t\tTEXT f" + std::to_string(i++) + " \"" + locPath + "\"\n";
        }
        locText += "\t}\n";
      };
      locList("myDropshipAtBase", {"atbase"});
      locList("myYouWonSounds", {"won"});
      locList("myUnitKilledSounds", {"killed"});
      locList("myKothStartsSound", {"koth"});
      locList("myDominationGoingUp", {"up"});
      locList("myDominationGoingDown", {"down"});
      locList("my10secremainSound", {"ten"});
      locList("my09secremainSound", {"nine"});
      locList("my1minRemainSound", {"minute"});
      locList("myAssaultRound1AttackerStartUpSounds", {"attack1"});
      locList("myNukeDetectedSounds", {"nuke"});
      locList("myDomination25percentGoingDown", {"d25down"});
      locList("myDomination10percentGoingDown", {"d10down"});
      locList("myDomination75percentGoingUp", {"d75up"});
      locList("myDomination90percentGoingUp", {"d90up"});
      locList("myEmpty", {});
      locText += "\tmyNukeNames\n\t{\n\t\tTEXT a BigBomb\n\t}\n}\n";
      // The type file has to exist before the compile, because the document text begins by
      // including it.
      sycotest::WriteFile(myDir.File("feedback.velmtype"), locTypes);
      const std::string locPath = sycotest::CompileText(myDir.Path(), "feedback", locText);
      ASSERT_FALSE(locPath.empty());
      myDocument.reset(Zek::Create(locPath.c_str(), false));
      ASSERT_NE(myDocument, nullptr);
      // This pointer belongs to the document held by myDocument, so it is valid only as long as
      // that lives.
      myMatch.myDocument = myDocument->GetMember("FeedbackData");
      // Sets the clock to the starting value of myTime before Init, so that the first Pass
      // continues from there without a jump.
      ks2test::SetTimes(1000.0, 1000.0f, 0.0f);
      myFeedback.reset(new SYP_GeneralFeedback());
      ASSERT_TRUE(myFeedback->Init(&myChannel, &myMatch));
    }
    // Moves the mixer, the clock and the engine by the same amount, in that order, so that Update
    // finds the sample already advanced. Pass(0.5f) advances the mixer by 500 ms, which is enough
    // for one of the test files to end.
    void Pass(float aSeconds)
    {
      myTime += aSeconds;
      SND_SilentAdvance(uint32_t(aSeconds * 1000.0f));
      ks2test::SetTimes(double(myTime), myTime, aSeconds);
      KS2_Engine::GetInstance()->Update();
    }
    // The name of the file the channel's line came from, "" for none.
    std::string Spoken() const
    {
      const KS2_Sound* locSound = myChannel.GetSound();
      if (!locSound || !locSound->IsPlaying())
        return "";
      return myLastFile;
    }
    // The count runs on and is not reset here, so tests take a value first and compare the
    // difference.
    int Starts() const { return SND_SilentCallCount("StartSample"); }

    // Members are destroyed in reverse order: the announcer goes before the channel, match and
    // document it uses, and the engine goes last.
    ks2test::Engine myEngine;
    ZavTempDir myDir;
    std::unique_ptr<Zek> myDocument;
    TestMatch myMatch;
    SYP_UnitFeedback myChannel;
    std::unique_ptr<SYP_GeneralFeedback> myFeedback;
    std::string myLastFile;
    float myTime = 1000.0f;
  };
}

TEST_F(GeneralFeedbackTest, SetsHoldTheirListsAndEmptyListsStaySilent)
{
  // Team index 1 speaks the second team's lists, read from the same document here.
  SYP_UnitFeedback::Set* locWon = myFeedback->GetSet(SYP_GeneralFeedback::YOU_WON, 1);
  ASSERT_NE(locWon, nullptr);
  ASSERT_EQ(locWon->GetCount(), 1);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(std::string(locWon->GetRandom()), myDir.File("won.wav"));
  // Lists that are missing or have no members make no set.
  EXPECT_EQ(myFeedback->GetSet(SYP_GeneralFeedback::YOU_LOST, 1), nullptr);
  // The same empty list is treated in two ways: CreateSet refuses it with null, while a Set
  // initialised directly accepts it and holds nothing.
  EXPECT_EQ(myChannel.CreateSet(myMatch.myDocument->GetMember("myEmpty")), nullptr);
  SYP_UnitFeedback::Set locEmpty(&myChannel);
  EXPECT_TRUE(locEmpty.Init(myMatch.myDocument->GetMember("myEmpty")));
  EXPECT_EQ(locEmpty.GetCount(), 0);
  EXPECT_EQ(locEmpty.GetRandom(), nullptr);
  const int locStarts = Starts();
  // An empty set reports success without starting a sample, whereas an announcement that has no
  // set at all reports false.
  EXPECT_TRUE(locEmpty.PlayRandom());
  EXPECT_FALSE(myFeedback->PlayYouLost());
  EXPECT_EQ(Starts(), locStarts);
  EXPECT_EQ(myChannel.GetSound(), nullptr);
}

TEST_F(GeneralFeedbackTest, WithoutItsDocumentTheHqVoiceIsSilentAndSaysWhy)
{
  // Game data naming no HQ document: each team's read logs the error and
  // leaves the team silent; nothing stops the match.
  TestMatch locNoDocument;
  SYP_GeneralFeedback locFeedback;
  ZavDebugCapture locCapture;
  EXPECT_TRUE(locFeedback.Init(&myChannel, &locNoDocument));
  // Init succeeds in spite of this; the error is logged once for each of the two teams.
  EXPECT_EQ(locCapture.CountErrors("No general feedback scripted!"), 2);
  for (int locTeam = 0; locTeam < 2; ++locTeam)
    for (int i = 0; i < SYP_GeneralFeedback::NUM_SOUNDS; ++i)
      EXPECT_EQ(locFeedback.GetSet(i, locTeam), nullptr) << locTeam << " " << i;
  const int locStarts = Starts();
  EXPECT_FALSE(locFeedback.PlayYouWon());
  EXPECT_FALSE(locFeedback.PlayKothStarts());
  // These are the seconds that speak in the countdown test, so the silence here comes from the
  // missing sets and not from the chosen times.
  for (float locSeconds : {60.5f, 10.9f, 9.5f})
  {
    locFeedback.Update(locSeconds, 0.95f);
    Pass(0.5f);
  }
  EXPECT_EQ(Starts(), locStarts);
  EXPECT_EQ(myChannel.GetSound(), nullptr);
}

TEST_F(GeneralFeedbackTest, OneLineAtATimeButTheHillStartInterrupts)
{
  const int locStarts = Starts();
  EXPECT_TRUE(myFeedback->PlayYouWon());
  KS2_Sound* locFirst = myChannel.GetSound();
  ASSERT_NE(locFirst, nullptr);
  EXPECT_TRUE(locFirst->IsPlaying());
  // The second announcement of the frame is dropped.
  EXPECT_TRUE(myFeedback->PlayUnitKilled());
  EXPECT_EQ(myChannel.GetSound(), locFirst);
  // A dropped line still returns true, so only the unchanged sound and the start count show that
  // nothing new was played.
  EXPECT_EQ(Starts(), locStarts + 1);
  // The hill announcement stops what plays and speaks.
  EXPECT_TRUE(myFeedback->PlayKothStarts());
  EXPECT_NE(myChannel.GetSound(), nullptr);
  EXPECT_TRUE(myChannel.GetSound()->IsPlaying());
  // Two starts in all: the winning line and the hill line that cut it off.
  EXPECT_EQ(Starts(), locStarts + 2);
  // Once the line has ended the next one speaks.
  Pass(0.5f);
  EXPECT_FALSE(myChannel.IsPlaying());
  EXPECT_TRUE(myFeedback->PlayUnitKilled());
  EXPECT_EQ(Starts(), locStarts + 3);
}

TEST_F(GeneralFeedbackTest, TheCountdownSpeaksEachWholeSecondOnce)
{
  // Rows run in order against one announcer, and each is judged by its whole second. 60.5 gives 60
  // and speaks; 60.1 is still 60 and stays silent; 61.0 gives 61, which has no line.
  struct Row
  {
    float mySeconds;
    bool mySpeaks;
  } locRows[] = {
    {61.0f, false}, {60.5f, true}, {60.1f, false}, // "my1minRemainSound" once
    {30.9f, false}, {30.2f, false},                 // 30 s has no line
    {10.9f, true},  {10.4f, false}, {10.0f, false}, // "my10secremainSound" once
    {9.5f, true},   {0.5f, false},                  // at 0 nothing happens
  };
  for (const Row& locRow : locRows)
  {
    const int locStarts = Starts();
    myFeedback->Update(locRow.mySeconds, 0.5f);
    EXPECT_EQ(Starts() - locStarts, locRow.mySpeaks ? 1 : 0) << locRow.mySeconds;
    // Lets a spoken line end, so that a silent next row cannot be put down to a busy channel.
    Pass(0.5f);
  }
  // The last row, 0.5, comes to 0 and is not recorded, so the value stays at 9 from the row
  // before.
  EXPECT_EQ(myFeedback->GetLastSecondsRemaining(), 9);
}

TEST_F(GeneralFeedbackTest, ARisingValueSpeaksOncePerMinuteAndAStillOneNever)
{
  // Constant: no trend line over five minutes.
  int locSpoken = 0;
  for (int i = 0; i < 300; ++i)
  {
    const int locStarts = Starts();
    // The remaining time is held at 500 so that the countdown adds no lines to the count.
    myFeedback->Update(500.0f, 0.5f);
    locSpoken += Starts() - locStarts;
    Pass(1.0f);
  }
  EXPECT_EQ(locSpoken, 0);
  // Rising a little each second: the first line after 60 s, then one a minute.
  float d = 0.5f;
  std::vector<int> locSeconds;
  for (int i = 0; i < 200; ++i)
  {
    // After 200 steps the value is about 0.7, a slow climb in which every step is a rise over the
    // one before.
    d += 0.001f;
    const int locStarts = Starts();
    myFeedback->Update(500.0f, d);
    if (Starts() != locStarts)
      locSeconds.push_back(i);
    Pass(1.0f);
  }
  EXPECT_TRUE(myFeedback->IsDominationRising());
  ASSERT_EQ(locSeconds.size(), 3u);
  // Steps are one second apart. Exactly 60 s after a line is not yet enough, so lines come 61
  // steps apart: 61, 122, 183. The next would be 244, beyond the 200 steps.
  EXPECT_EQ(locSeconds[0], 61);
  EXPECT_EQ(locSeconds[1], 122);
  EXPECT_EQ(locSeconds[2], 183);
}

TEST_F(GeneralFeedbackTest, TheFirstSpawnerReadyAndTheOneAfterAnAssaultChangeAreSilent)
{
  int locStarts = Starts();
  // The first call is swallowed and returns false; the second one speaks.
  EXPECT_FALSE(myFeedback->PlaySpawnerReady());
  EXPECT_EQ(Starts(), locStarts);
  EXPECT_TRUE(myFeedback->PlaySpawnerReady());
  EXPECT_EQ(Starts(), locStarts + 1);
  Pass(0.5f);
  // Assault round one starts: its start line, and the next ready is skipped.
  myMatch.myMode = 1;
  // Mode and state are both in place before the single Update below, which then sees the state go
  // from 0 to 1 in an assault match.
  myMatch.myAssaultState = 1;
  locStarts = Starts();
  myFeedback->Update(500.0f, 0.5f);
  EXPECT_EQ(Starts(), locStarts + 1);
  Pass(0.5f);
  locStarts = Starts();
  // The state change has armed the skip again, for one call only.
  EXPECT_FALSE(myFeedback->PlaySpawnerReady());
  EXPECT_TRUE(myFeedback->PlaySpawnerReady());
  EXPECT_EQ(Starts(), locStarts + 1);
}

TEST_F(GeneralFeedbackTest, NukesOfTheListAreAnnounced)
{
  // Nukes are found by the hash of their name, and SmallBomb is not in myNukeNames.
  EXPECT_FALSE(myFeedback->PlayNukeDetected(KC_Adler32Hash("SmallBomb")));
  // The hash comes from a different function than the one above, so it must agree with the hash
  // the list is matched by.
  EXPECT_TRUE(myFeedback->PlayNukeDetected(uint32_t(ks2test::PythonAdler32("BigBomb"))));
}

TEST_F(GeneralFeedbackTest, TwoDimensionalSoundsAndOverlays)
{
  SYP_2DAudio locAudio;
  // No path, no data: nothing to do.
  EXPECT_TRUE(locAudio.PlaySound(nullptr));
  EXPECT_TRUE(locAudio.PlayOverlaySound(SYP_2DAudio::OVERLAY_MUSIC, nullptr, 10));
  // Data of size 0 counts as no data even though the pointer is set.
  EXPECT_TRUE(locAudio.PlayOverlaySound(SYP_2DAudio::OVERLAY_MUSIC, "x", 0));
  EXPECT_EQ(locAudio.GetSound(), nullptr);
  EXPECT_TRUE(locAudio.PlaySound(myDir.File("won.wav").c_str()));
  ASSERT_NE(locAudio.GetSound(), nullptr);
  EXPECT_TRUE(locAudio.GetSound()->IsPlaying());
  // A loop count of 1 plays once; 0, as expected for music below, loops.
  EXPECT_EQ(locAudio.GetSound()->myLoopCount, 1);
  EXPECT_FALSE(locAudio.PlaySound(myDir.File("nowhere.wav").c_str()));
  // A failed load also lets go of the sound that was there before.
  EXPECT_EQ(locAudio.GetSound(), nullptr);
  // The array is filled up with zeros, and all 64 bytes are passed on, not just the text.
  const char locJunk[64] = "not a sound";
  EXPECT_FALSE(locAudio.PlayOverlaySound(7, locJunk, sizeof(locJunk)));
  // A replay's streams are MP3 blocks: the music loops, the others play once.
  int locStatus = -1;
  // Needs the lame program at this path. The status starts at -1, so a command that never sets it
  // fails the check.
  ZavRunCommand("/usr/bin/lame --quiet '" + myDir.File("won.wav") + "' '" + myDir.File("won.mp3") + "'", &locStatus);
  ASSERT_EQ(locStatus, 0);
  const std::string locMp3 = sycotest::ReadFile(myDir.File("won.mp3"));
  ASSERT_FALSE(locMp3.empty());
  struct Row
  {
    int myType;
    int myLoopCount;
  } locRows[] = {{SYP_2DAudio::OVERLAY_COMMENTARY, 1}, {SYP_2DAudio::OVERLAY_VOIP, 1}, {SYP_2DAudio::OVERLAY_MUSIC, 0}};
  for (const Row& locRow : locRows)
  {
    // No time passes between rows, so each overlay is started without waiting for the one before
    // to run out.
    EXPECT_TRUE(locAudio.PlayOverlaySound(locRow.myType, locMp3.data(), uint32_t(locMp3.size()))) << locRow.myType;
    ASSERT_NE(locAudio.GetSound(), nullptr);
    EXPECT_TRUE(locAudio.GetSound()->IsPlaying()) << locRow.myType;
    EXPECT_EQ(locAudio.GetSound()->myLoopCount, locRow.myLoopCount) << locRow.myType;
  }
}

TEST_F(GeneralFeedbackTest, DominationThresholdsSpeakWhenCrossed)
{
  myMatch.myMode = 0;
  // Each value is compared with the one before it, so the order of rows matters. 0.3 to 0.2 passes
  // 0.25 downwards and speaks; 0.05 to 0.5 passes 0.1 and 0.25 upwards, where there is no line;
  // 0.8 to 0.85 crosses nothing.
  struct Row
  {
    float myValue;
    const char* myLine; // the domination line spoken, null none
  } locRows[] = {
    {0.5f, nullptr},  {0.3f, nullptr}, {0.2f, "d25down"},
    {0.05f, "d10down"}, // through 0.1 (0.25 was passed before)
    {0.5f, nullptr},  {0.8f, "d75up"}, {0.85f, nullptr}, {0.95f, "d90up"},
    {0.5f, nullptr},  {0.95f, "d90up"}, // both crossed at once: the 90 % line
  };
  for (const Row& locRow : locRows)
  {
    const int locStarts = Starts();
    myFeedback->Update(500.0f, locRow.myValue);
    EXPECT_EQ(Starts() - locStarts, locRow.myLine ? 1 : 0) << locRow.myValue;
    if (locRow.myLine)
    {
      ASSERT_TRUE(myChannel.IsPlaying());
      const KS2_Sound* locSound = myChannel.GetSound();
      // The start count cannot tell which line was spoken, so the loaded file's name is compared,
      // with the expected path normalised to the same form.
      EXPECT_EQ(std::string(locSound->myTemplate->myFiles[0].myFile->GetName().GetString()),
                KS2_File::NormaliseName(myDir.File(std::string(locRow.myLine) + ".wav").c_str()).GetString())
        << locRow.myValue;
    }
    // Without this pause the line still playing would cause the next one to be dropped.
    Pass(0.5f);
  }
}

TEST_F(GeneralFeedbackTest, NothingIsSpokenWhileACinematicRunsOrAMessageShows)
{
  SYP_UIHandler locHud;
  // The global points at a local object, so it has to be cleared before the test returns. Only
  // non-stopping checks follow, so the last line is reached.
  ZAVP_Root::ourUIHandler = &locHud;
  locHud.SetCutsceneMode(true);
  const int locStarts = Starts();
  // A suppressed line returns true, just as a spoken one does; the start count tells them apart.
  EXPECT_TRUE(myChannel.Play(myDir.File("won.wav").c_str(), true));
  EXPECT_EQ(Starts(), locStarts);
  locHud.SetCutsceneMode(false);
  SYP_UnitFeedback::ourIsMessageShown = [] { return true; };
  EXPECT_TRUE(myChannel.Play(myDir.File("won.wav").c_str(), true));
  EXPECT_EQ(Starts(), locStarts);
  // The hook is static and would silence later tests if it were left set.
  SYP_UnitFeedback::ourIsMessageShown = nullptr;
  EXPECT_TRUE(myChannel.Play(myDir.File("won.wav").c_str(), true));
  EXPECT_EQ(Starts(), locStarts + 1);
  // A file that cannot be loaded is the one failure.
  EXPECT_FALSE(myChannel.Play(myDir.File("nowhere.wav").c_str(), true));
  ZAVP_Root::ourUIHandler = nullptr;
}

// Without a sound engine ("nosound") every player does nothing and succeeds.
TEST(NoSoundEngineTest, EveryPlayerSucceedsSilently)
{
  // This test does not use the fixture, which holds the engine, so no instance may exist here.
  ASSERT_EQ(KS2_Engine::GetInstance(), nullptr);
  SYP_UnitFeedback locChannel;
  // The file need not exist: without an engine the call succeeds, whereas a running one reports
  // false for a file it cannot load.
  EXPECT_TRUE(locChannel.Play("sound/none.wav", true));
  EXPECT_EQ(locChannel.GetSound(), nullptr);
  SYP_GeneralFeedback locFeedback;
  // Init is called without a match here and still succeeds, but makes no sets, which is why
  // PlayYouWon returns false below.
  EXPECT_TRUE(locFeedback.Init(&locChannel));
  EXPECT_EQ(locFeedback.GetSet(SYP_GeneralFeedback::YOU_WON, 0), nullptr);
  EXPECT_FALSE(locFeedback.PlayYouWon());
  SYP_2DAudio locAudio;
  EXPECT_TRUE(locAudio.PlaySound("sound/none.wav"));
  EXPECT_TRUE(locAudio.PlayOverlaySound(SYP_2DAudio::OVERLAY_MUSIC, "abc", 3));
  EXPECT_EQ(locAudio.GetSound(), nullptr);
}
