// The GUI sounds on the silent sound engine: which sound a click, a list
// selection and a release play, the refusal sound, and the manager's Clear.
#include "kg_guisounds.h"

#include "kc_stringutils.h"
#include "kg_factory.h"
#include "kg_guitestsupport.h"
#include "kg_manager.h"
#include "ks2_sound.h"
#include "ks2_testsupport.h"
#include "ks2_utility.h"
#include "snd_mixer.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
  const char* const locNames[4] = {"press.wav", "release.wav", "select.wav", "refuse.wav"};

  class KG_GuiSoundsTest : public testing::Test
  {
  protected:
    void SetUp() override
    {
      myOld = std::filesystem::current_path();
      std::filesystem::current_path(myDir.Path());
      for (const char* n : locNames)
        ASSERT_TRUE(ks2test::WriteWav(n, 22050, 1, 2.0));
      myEngine = std::make_unique<ks2test::Engine>();
      ASSERT_TRUE(myEngine->IsUp());
      myManager = std::make_unique<KG_Manager>(&myFactory);
    }
    void TearDown() override
    {
      myManager.reset();
      myEngine.reset();
      std::filesystem::current_path(myOld);
    }
    int Id(int aSlot) const { return int(KC_Adler32Hash(locNames[aSlot])); }
    bool Playing(int aSlot) const
    {
      KS2_Sound* s = KS2_Utility::GetSound(Id(aSlot));
      return s && s->IsPlaying();
    }
    int Starts() const { return SND_SilentCallCount("StartSample") + SND_SilentCallCount("StartStream"); }
    void StopAll()
    {
      for (int i = 0; i < 4; ++i)
      {
        KS2_Sound* s = KS2_Utility::GetSound(Id(i));
        if (s)
          s->Stop();
      }
    }
    void ReleaseButton()
    {
      myDevice.Release(0);
      myManager->Update(&myDevice);
      myDevice.Still();
    }

    ZavTempDir myDir;
    std::filesystem::path myOld;
    std::unique_ptr<ks2test::Engine> myEngine;
    KG_Factory myFactory;
    std::unique_ptr<KG_Manager> myManager;
    KG_ScriptedDevice myDevice;
  };
}

TEST_F(KG_GuiSoundsTest, PressThenReleaseASelectionAloneHasNoRelease)
{
  ASSERT_TRUE(myManager->InitSounds(locNames[0], locNames[1], locNames[2], locNames[3]));
  for (int i = 0; i < 4; ++i)
    EXPECT_TRUE(KS2_Utility::IsManaged(Id(i))) << locNames[i];
  KG_GuiSounds& s = myManager->GetSounds();

  // A click reported, then the button comes up.
  int locStarts = Starts();
  s.PlayPress();
  EXPECT_TRUE(Playing(0));
  EXPECT_FALSE(Playing(1));
  EXPECT_EQ(Starts(), locStarts + 1);
  ReleaseButton();
  EXPECT_TRUE(Playing(1));
  EXPECT_EQ(Starts(), locStarts + 2);
  StopAll();

  // A list selection plays its sound and no release follows.
  locStarts = Starts();
  s.PlaySelect();
  EXPECT_TRUE(Playing(2));
  ReleaseButton();
  EXPECT_FALSE(Playing(1));
  EXPECT_EQ(Starts(), locStarts + 1);
  StopAll();

  // Selection and press in one click: only the first is heard, the release
  // still follows the press.
  locStarts = Starts();
  s.PlaySelect();
  s.PlayPress();
  EXPECT_FALSE(Playing(0));
  ReleaseButton();
  EXPECT_TRUE(Playing(1));
  EXPECT_EQ(Starts(), locStarts + 2);
  StopAll();

  // The refusal sound plays every time.
  locStarts = Starts();
  s.PlayRefuse();
  StopAll();
  s.PlayRefuse();
  EXPECT_EQ(Starts(), locStarts + 2);
  StopAll();

  // Clear frees the four; the next press registers its sound again.
  myManager->Clear();
  for (int i = 0; i < 4; ++i)
    EXPECT_FALSE(KS2_Utility::IsManaged(Id(i))) << locNames[i];
  s.PlayPress();
  EXPECT_TRUE(KS2_Utility::IsManaged(Id(0)));
  EXPECT_TRUE(Playing(0));
}

TEST_F(KG_GuiSoundsTest, AnUnreadableSoundFailsTheSetUp)
{
  KR_TestLogCapture locLog;
  EXPECT_FALSE(myManager->InitSounds(locNames[0], "missing.wav", locNames[2], locNames[3]));
  EXPECT_EQ(locLog.CountDebug("KG_Manager::InitSounds(): failed to setup gui sounds"), 1);
  EXPECT_TRUE(KS2_Utility::IsManaged(Id(0)));
  // Empty names are accepted.
  KG_GuiSounds locQuiet;
  EXPECT_TRUE(locQuiet.Init("", "", "", ""));
}

TEST(KG_GuiSoundsSilentTest, WithoutASoundEngineNothingIsRegistered)
{
  KG_GuiSounds s;
  EXPECT_TRUE(s.Init("a.wav", "b.wav", "c.wav", "d.wav"));
  EXPECT_EQ(s.GetId(1), int(KC_Adler32Hash("b.wav")));
  s.PlayPress();
  s.OnButtonReleased();
  EXPECT_FALSE(KS2_Utility::IsManaged(s.GetId(0)));
}
