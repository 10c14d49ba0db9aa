/*
 * Compares the sound engine's results with references worked out elsewhere. One test plays a
 * positioned tone through SDL's disk driver and has a Python script check the recorded output; the
 * others compare MP3 length with mpg123 and mono conversion with sox, and skip themselves when a
 * tool is absent. The engine is a single shared instance, so a test creates it, destroys its
 * sounds first and lets the engine go before the next test starts.
 */
#include "ks2_milesengine.h"

#include "ks2_file.h"
#include "ks2_sound.h"
#include "ks2_testsupport.h"
#include "snd_mixer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <vector>

namespace
{
  // Without the variable the path is relative, so the tests must then be run from the directory
  // that holds framework/ksound2.
  std::string locSourceDir()
  {
    const char* locRoot = getenv("ZAV_TEST_SOURCE_DIR");
    return std::string(locRoot ? locRoot : ".") + "/framework/ksound2";
  }

  // A file that cannot be opened gives an empty vector rather than an error, so callers notice it
  // through the size or a failed decode.
  std::vector<uint8_t> locRead(const std::string& aPath)
  {
    std::ifstream locFile(aPath, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(locFile)), std::istreambuf_iterator<char>());
  }

  bool locHave(const char* aTool)
  {
    // Starting at -1 means a command that never reports a status counts as a missing tool.
    int locStatus = -1;
    ZavRunCommand(std::string("command -v ") + aTool + " >/dev/null", &locStatus);
    return locStatus == 0;
  }
}

TEST(KS2_MilesEngineSdl, PositionalToneOnTheDiskDriverFollowsCurveAndPanLaw)
{
  ZavTempDir locDir;
  const std::string locWav = locDir.File("tone.wav");
  const std::string locRaw = locDir.File("out.raw");
  int locStatus = -1;
  // Writes one second of 440 Hz at about half of full scale. It holds exactly 440 cycles, so the
  // end joins the start without a jump when the tone repeats.
  ZavRunCommand("/usr/bin/python3 -c \"import wave,math,struct; w=wave.open('" + locWav +
                  "','wb'); w.setnchannels(1); w.setsampwidth(2); w.setframerate(44100); "
                  "w.writeframes(b''.join(struct.pack('<h', int(round(16383*math.sin(2*math.pi*440*i/44100)))) "
                  "for i in range(44100)))\"",
                &locStatus);
  ASSERT_EQ(locStatus, 0);
  // SDL reads these variables when it opens its audio, so they must be set before Create.
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", locRaw.c_str(), 1);
  ks2test::SetTimes(0.0, 0.0f, 0.0f);
  SND_SetDriverKind("sdl2");
  ASSERT_TRUE(KS2_MilesEngine::Create("sound", 0, nullptr)) << SND_GetLastError();
  KS2_Engine* locEngine = KS2_Engine::GetInstance();
  KS2_CreateSoundData locData;
  KS2_CreateSoundData::FileSpec locSpec;
  locSpec.myFileName = locWav.c_str();
  // The two points make a straight line from full volume at distance 0 to silence at 50; the
  // expected volume further down relies on that.
  locSpec.myDistanceFalloffControlPoints.Add({0.0f, 1.0f});
  locSpec.myDistanceFalloffControlPoints.Add({50.0f, 0.0f});
  locData.myFileSpecs.Add(locSpec);
  KS2_SoundTemplate* locTemplate = locEngine->GetOrCreateTemplate(locData, 15);
  ASSERT_NE(locTemplate, nullptr);
  KS2_Sound* locSound = locEngine->CreateSound(locTemplate);
  // The sound goes on being used after this, so the test need not keep its own template reference
  // once CreateSound has returned.
  KS2_Engine::ReleaseTemplate(locTemplate);
  // 10 units right and 10 ahead: half right, at 14.14 units.
  locSound->myPosition = KC_Vector3f(10.0f, 0.0f, 10.0f);
  locEngine->SetListener(KC_Vector3f(0, 0, 0), 0.0f);
  ASSERT_TRUE(locSound->Play(true, 0.0f, 1));
  // The disk driver writes in real time, so the loop has to sleep. 60 turns of 20 ms make 1.2 s,
  // longer than the one-second tone, so the channel is still active below only because the sound
  // repeats.
  for (int i = 0; i < 60; ++i)
  {
    locEngine->Update();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_NEAR(locSound->myPan, 0.5f, 1e-5);
  EXPECT_EQ(locEngine->GetActiveChannelCount(), 1);
  // At 50 units the sound is out of range: silent, its channel released.
  locSound->myPosition = KC_Vector3f(50.0f, 0.0f, 0.0f);
  // The new position takes effect in Update; until then the sound would still hold its channel.
  locEngine->Update();
  EXPECT_FALSE(locSound->myHoldingChannelsFlag);
  EXPECT_EQ(locEngine->GetActiveChannelCount(), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  KS2_Sound::Destroy(locSound);
  // The engine must be gone before the script reads the raw file, so that the driver is no longer
  // writing it. Clearing the variables afterwards keeps the disk driver out of later tests in the
  // same process.
  KS2_Engine::Destroy();
  SND_SetDriverKind(nullptr);
  unsetenv("SDL_AUDIODRIVER");
  unsetenv("SDL_DISKAUDIOFILE");

  // The distance is sqrt(10 * 10 + 10 * 10) = 14.14, which gives 1 - 14.14 / 50 = 0.717.
  const float locVolume = 1.0f - std::sqrt(200.0f) / 50.0f;
  // Miles' pan of 0.5 is (0.5 + 1) / 2.
  const std::string locOut = ZavRunCommand("/usr/bin/python3 '" + locSourceDir() + "/sdl_disk_check.py' '" + locRaw + "' 0.5 " +
                                             std::to_string(locVolume) + " 0.75",
                                           &locStatus);
  EXPECT_EQ(locStatus, 0) << locOut;
}

TEST(KS2_MilesEngineSdl, Mp3LastsWhatTheReferenceDecoderReports)
{
  if (!locHave("lame") || !locHave("mpg123") || !locHave("sox"))
    GTEST_SKIP() << "lame, mpg123 and sox are needed";
  ZavTempDir locDir;
  const std::string locWav = locDir.File("tone.wav");
  const std::string locMp3 = locDir.File("tone.mp3");
  int locStatus = -1;
  ZavRunCommand("sox -n -r 44100 -c 2 '" + locWav + "' synth 1.5 sine 440 && lame --quiet '" + locWav + "' '" +
                  locMp3 + "'",
                &locStatus);
  ASSERT_EQ(locStatus, 0);
  // mpg123's last status line gives the decoded time as mm:ss.cc.
  const std::string locReport = ZavRunCommand("mpg123 -t -v '" + locMp3 + "' 2>&1 | tr '\\r' '\\n' | grep '^>' | tail -1 | awk '{print $3}' | cut -d+ -f1", &locStatus);
  ASSERT_EQ(locStatus, 0);
  int locMinutes = 0;
  double locSeconds = 0.0;
  ASSERT_EQ(sscanf(locReport.c_str(), "%d:%lf", &locMinutes, &locSeconds), 2) << locReport;
  // A report of 00:01.50 is read as 0 and 1.5, giving 1.5 seconds.
  const double locReference = locMinutes * 60 + locSeconds;

  const std::vector<uint8_t> locImage = locRead(locMp3);
  int16_t* locPcm = nullptr;
  uint32_t locFrames = 0;
  int locRate = 0, locChannels = 0;
  ASSERT_TRUE(SND_DecompressFile(".mp3", locImage.data(), (uint32_t)locImage.size(), &locPcm, &locFrames, &locRate,
                                 &locChannels));
  // The samples themselves are not compared, only the frame count, rate and channels, so the
  // buffer can go back at once.
  SND_FreeBuffer(locPcm);
  EXPECT_EQ(locRate, 44100);
  EXPECT_EQ(locChannels, 2);
  // 0.015 s is about 661 frames at 44100 Hz. That leaves room for the report's hundredths of a
  // second but is less than one MP3 frame of 1152 samples.
  EXPECT_NEAR((double)locFrames / locRate, locReference, 0.015);

  // Played once through the engine it ends when its time is up.
  ks2test::Engine locEngine;
  KS2_Sound* locSound = KS2_Engine::CreateSoundFromFile(locMp3.c_str(), 0, nullptr, 0);
  ASSERT_NE(locSound, nullptr);
  ASSERT_TRUE(locSound->Play(false, 0.0f, 1));
  // Time moves by hand here, so the end can be bracketed without sleeping: for 1.5 s the sound
  // must still play at 1470 ms and have stopped at 1530 ms. Update has to run after each advance
  // before the state is read.
  SND_SilentAdvance((uint32_t)(locReference * 1000.0) - 30);
  KS2_Engine::GetInstance()->Update();
  EXPECT_TRUE(locSound->IsPlaying());
  SND_SilentAdvance(60);
  KS2_Engine::GetInstance()->Update();
  EXPECT_FALSE(locSound->IsPlaying());
  KS2_Sound::Destroy(locSound);
}

TEST(KS2_MilesEngineSdl, DecompressToPcmMatchesTheReferenceMonoConversion)
{
  if (!locHave("sox"))
    GTEST_SKIP() << "sox is needed";
  ZavTempDir locDir;
  const std::string locWav = locDir.File("stereo.wav");
  const std::string locRef = locDir.File("ref.raw");
  int locStatus = -1;
  // The channels carry different tones, so taking one of them instead of mixing both would not
  // match. The -D switch turns off sox's dither, which would add noise to the reference.
  ZavRunCommand("sox -n -r 44100 -c 2 -b 16 '" + locWav + "' synth 0.5 sine 440 sine 660 gain -3 && sox -D '" +
                  locWav + "' -r 44100 -c 1 -b 16 -e signed-integer -t raw '" + locRef + "'",
                &locStatus);
  ASSERT_EQ(locStatus, 0);
  ks2test::Engine locEngine;
  KS2_File* locFile = KS2_File::Get(locWav.c_str(), nullptr, 0);
  ASSERT_NE(locFile, nullptr);
  // Half a second of 16-bit stereo is 88,200 bytes plus a header, below the default WAV limit, so
  // the data is expected in memory.
  ASSERT_NE(locFile->GetData(), nullptr);
  uint8_t* locPcm = nullptr;
  const uint32_t locBytes = KS2_Engine::GetInstance()->DecompressToPcm(&locPcm, locFile);
  locFile->Release();
  const std::vector<uint8_t> locReference = locRead(locRef);
  // Must hold before the loop, which reads both buffers up to the same count. 22,050 mono frames
  // of two bytes give 44,100.
  ASSERT_EQ(locBytes, (uint32_t)locReference.size());
  double locSum = 0.0;
  const int16_t* locOurs = reinterpret_cast<const int16_t*>(locPcm);
  const int16_t* locTheirs = reinterpret_cast<const int16_t*>(locReference.data());
  for (uint32_t i = 0; i < locBytes / 2; ++i)
    locSum += std::pow((double)locOurs[i] - locTheirs[i], 2.0);
  // The root mean square difference may reach one 16-bit step, which allows for different
  // rounding: if each sample were off by one, the result would be exactly 1.0.
  EXPECT_LE(std::sqrt(locSum / (locBytes / 2)), 1.0);
  delete[] locPcm;
}
