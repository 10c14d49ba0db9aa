// The post-mix capture: its filter protocol, and the frames it taps against
// what SDL's disk driver wrote to its file.
#include "ks2_postmixprocess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "ks2_milesengine.h"
#include "ks2_sound.h"
#include "ks2_testsupport.h"
#include "snd_mixer.h"
#include "zav_testutil.h"

namespace
{
// Keeps a copy of the mixed sound it is handed. The lock is needed because buffers can arrive on
// SDL's audio thread while the test polls FrameCount.
class Tap : public KS2_PostmixProcess
{
public:
  void ProcessMixedBuffer(int16_t* aBuffer, uint32_t aFrameCount) override
  {
    std::lock_guard<std::mutex> locLock(myLock);
    // Samples are interleaved left and right, so 512 frames append 1024 values. They are copied
    // because the buffer belongs to the caller.
    myFrames.insert(myFrames.end(), aBuffer, aBuffer + aFrameCount * 2);
  }
  size_t FrameCount()
  {
    std::lock_guard<std::mutex> locLock(myLock);
    return myFrames.size() / 2;
  }
  // Open to the test, which must hold the lock while it copies myFrames.
  std::mutex myLock;
  std::vector<int16_t> myFrames;
};
}

TEST(KS2_PostmixProcess, FilterProtocolAnswersAsStated)
{
  ks2test::SetTimes(0.0, 0.0f, 0.0f);
  SND_SetDriverKind("silent");
  ASSERT_TRUE(KS2_MilesEngine::Create("sound", 0, nullptr)) << SND_GetLastError();
  {
    // The inner scope destroys the tap while the engine still exists; the check after the brace
    // then shows that its destructor cleared ourInstance.
    Tap locTap;
    EXPECT_EQ(&locTap, KS2_PostmixProcess::ourInstance);
    // The engine's driver is 16-bit stereo.
    EXPECT_EQ(16, locTap.GetOutputBits());
    EXPECT_EQ(2, locTap.GetOutputChannels());
    EXPECT_EQ(44100, locTap.GetOutputRate());
    const char* locName = nullptr;
    uint32_t locValue = 0;
    // The type written through the last argument depends on the property: a string pointer for
    // Name, a 32-bit number for Version and Flags. The result is 1 when a value was written, and 0
    // for an unknown name or a null destination.
    EXPECT_EQ(1, KS2_PostmixProcess::ProviderProperty(&locTap, "Name", &locName));
    EXPECT_STREQ("KS2_PostmixProcess", locName);
    EXPECT_EQ(1, KS2_PostmixProcess::ProviderProperty(&locTap, "Version", &locValue));
    EXPECT_EQ(0x110u, locValue);
    EXPECT_EQ(1, KS2_PostmixProcess::ProviderProperty(&locTap, "Flags", &locValue));
    EXPECT_EQ(2u, locValue);
    EXPECT_EQ(0, KS2_PostmixProcess::ProviderProperty(&locTap, "Colour", &locValue));
    EXPECT_EQ(0, KS2_PostmixProcess::ProviderProperty(&locTap, "Name", nullptr));
    EXPECT_EQ(nullptr, KS2_PostmixProcess::FilterError(&locTap));
    // A shutdown before any start.
    EXPECT_EQ(8, KS2_PostmixProcess::FilterShutdown(&locTap));
    EXPECT_STREQ("Not initialized", KS2_PostmixProcess::FilterError(&locTap));

    ASSERT_TRUE(locTap.Start());
    EXPECT_TRUE(locTap.IsStarted());
    // A second start reports itself, and the mixer refuses a second install.
    EXPECT_EQ(2, KS2_PostmixProcess::FilterStartup(&locTap));
    EXPECT_STREQ("Already started", KS2_PostmixProcess::FilterError(&locTap));
    locTap.Stop();
    EXPECT_FALSE(locTap.IsStarted());
    // Starting again after Stop shows that a tap can be used more than once.
    ASSERT_TRUE(locTap.Start());
    // Start again without a stop: refused as already started, the filter keeps running.
    {
      ZavAssertCatcher locCatcher;
      // Start asserts that no filter is installed and then returns false, leaving the running one
      // alone. The catcher records the assertion so that the test can go on.
      EXPECT_FALSE(locTap.Start());
      ASSERT_EQ(1, locCatcher.Count());
      EXPECT_EQ("!myFilter", locCatcher.Expressions()[0]);
    }
    EXPECT_STREQ("Already started", KS2_PostmixProcess::FilterError(&locTap));
    EXPECT_TRUE(locTap.IsStarted());
    locTap.Stop();
    EXPECT_FALSE(locTap.IsStarted());
    // Left running on purpose when the scope ends, so the destructor is also exercised on a
    // started tap.
    ASSERT_TRUE(locTap.Start());
  }
  EXPECT_EQ(nullptr, KS2_PostmixProcess::ourInstance);
  KS2_Engine::Destroy();
  SND_SetDriverKind(nullptr);
}

TEST(KS2_PostmixProcess, WithoutTheEngineItAssertsAndCannotStart)
{
  // The case depends on no engine being alive, so earlier tests in the process must have destroyed
  // theirs.
  ASSERT_EQ(nullptr, KS2_MilesEngine::GetInstance());
  ZavAssertCatcher locCatcher;
  {
    Tap locTap;
    ASSERT_EQ(1, locCatcher.Count());
    EXPECT_EQ("KS2_MilesEngine::GetInstance()", locCatcher.Expressions()[0]);
    // Start fails quietly: the count is still 1 after the scope, so the constructor's assertion is
    // the only one, with none from Start or the destructor.
    EXPECT_FALSE(locTap.Start());
    EXPECT_FALSE(locTap.IsStarted());
  }
  EXPECT_EQ(1, locCatcher.Count());
  EXPECT_EQ(nullptr, KS2_PostmixProcess::ourInstance);
}

TEST(KS2_PostmixProcess, TappedFramesAreWhatTheDeviceWrote)
{
  ZavTempDir locDir;
  const std::string locWav = locDir.File("tone.wav");
  const std::string locRaw = locDir.File("out.raw");
  int locStatus = -1;
  // Writes a two-second tone whose pitch climbs steadily, from 300 Hz to about 1182 Hz (300 +
  // 88200 / 100). Since the pitch keeps changing, a tapped stretch can be told apart from the rest
  // of the recording.
  ZavRunCommand("/usr/bin/python3 -c \"import wave,math,struct; w=wave.open('" + locWav +
                  "','wb'); w.setnchannels(1); w.setsampwidth(2); w.setframerate(44100); "
                  "w.writeframes(b''.join(struct.pack('<h', int(round(16383*math.sin(2*math.pi*(300+i/200)*i/44100)))) "
                  "for i in range(88200)))\"",
                &locStatus);
  ASSERT_EQ(0, locStatus);
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", locRaw.c_str(), 1);
  ks2test::SetTimes(0.0, 0.0f, 0.0f);
  SND_SetDriverKind("sdl2");
  ASSERT_TRUE(KS2_MilesEngine::Create("sound", 0, nullptr)) << SND_GetLastError();
  KS2_Engine* locEngine = KS2_Engine::GetInstance();
  KS2_CreateSoundData locData;
  KS2_CreateSoundData::FileSpec locSpec;
  locSpec.myFileName = locWav.c_str();
  locSpec.myDistanceFalloffControlPoints.Add({0.0f, 1.0f});
  locSpec.myDistanceFalloffControlPoints.Add({50.0f, 0.0f});
  locData.myFileSpecs.Add(locSpec);
  KS2_SoundTemplate* locTemplate = locEngine->GetOrCreateTemplate(locData, 15);
  ASSERT_NE(nullptr, locTemplate);
  KS2_Sound* locSound = locEngine->CreateSound(locTemplate);
  KS2_Engine::ReleaseTemplate(locTemplate);
  // One unit straight ahead keeps the sound centred and nearly at full volume, 1 - 1 / 50 = 0.98.
  locSound->myPosition = KC_Vector3f(0.0f, 0.0f, 1.0f);
  locEngine->SetListener(KC_Vector3f(0, 0, 0), 0.0f);
  ASSERT_TRUE(locSound->Play(true, 0.0f, 1));
  locEngine->Update();
  // Created on the heap so that it can be deleted at a chosen point, before the sound and the
  // engine are destroyed.
  Tap* locTap = new Tap;
  ASSERT_TRUE(locTap->Start());
  // Waits for a quarter of a second of tapped sound (a state of the tap).
  for (int i = 0; i < 5000 && locTap->FrameCount() < 11025; ++i)
  {
    // 11,025 frames are a quarter of a second at 44100 Hz. The turn limit ends the wait after
    // roughly ten seconds if no sound arrives, and the size check below then fails.
    locEngine->Update();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  locTap->Stop();
  std::vector<int16_t> locFrames;
  {
    std::lock_guard<std::mutex> locLock(locTap->myLock);
    locFrames = locTap->myFrames;
  }
  delete locTap;
  KS2_Sound::Destroy(locSound);
  // Ends the disk driver's output before the script opens the raw file.
  KS2_Engine::Destroy();
  SND_SetDriverKind(nullptr);
  unsetenv("SDL_AUDIODRIVER");
  unsetenv("SDL_DISKAUDIOFILE");
  // Counts samples, not frames: 11,025 frames of two channels are 22,050 values.
  ASSERT_GE(locFrames.size(), 22050u);
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the script reads the file. The size is doubled because a sample takes two bytes.
  std::ofstream(locDir.File("tap.raw"), std::ios::binary).write((const char*)locFrames.data(), (std::streamsize)(locFrames.size() * 2));
  // The script is looked up beside this source file by cutting its path at the last slash.
  const std::string locOut = ZavRunCommand("/usr/bin/python3 '" + ZAV_SOURCE_FILE.substr(0, ZAV_SOURCE_FILE.rfind('/')) +
                                             "/postmix_check.py' '" + locRaw + "' '" + locDir.File("tap.raw") + "'",
                                           &locStatus);
  EXPECT_EQ(0, locStatus) << locOut;
}
