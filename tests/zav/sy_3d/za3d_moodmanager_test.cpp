// Moods: frames from compiled mood change files, the blend between the value
// before the current frame and the current frame's, frame selection with and
// without a timed interpolation, manual mode, the console names of the
// current frame (renewed after every change of the frames, so that none
// points into freed or moved variables) and the saved variable text.
#include "za3d_moodmanager.h"

#include "ki_time.h"
#include "kr_console.h"
#include "sy3d_console.h"
#include "sy3d_envfixture.h"
#include "sy3d_tweaker.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
  // Shared set-up with three frames: Dawn is 0, Noon 1, Dusk 2. Dawn enables all four variables.
  // Noon has the fog start at 200, the colour taken from the caller's default, and "sky" disabled.
  // Dusk holds nothing but a disabled fog start. Most expected numbers below come from these
  // values.
  struct Moods : public ::testing::Test
  {
    void SetUp() override
    {
      // The timed test adds its elapsed seconds to this 10, so the two must change together.
      KI_Time::ourCurrentTime = 10.0f;
      // The console has to exist before the manager, which registers its names there when it is
      // created.
      ASSERT_TRUE(SY3D_Console::Create("", "", nullptr));
      using sy3dtest::MoodVariable;
      const std::string locDawn = sy3dtest::MoodFile(
        myDir.Path(), "dawn",
        MoodVariable("A", "myFog.myFogStart", "MOOD_DATATYPE_DECIMAL", true, false, 100.0f) +
          MoodVariable("B", "myFog.myColor", "MOOD_DATATYPE_RGB", true, false, 10.0f, 20.0f, 30.0f) +
          MoodVariable("C", "onlyDawn", "MOOD_DATATYPE_DECIMAL", true, false, 7.0f) +
          MoodVariable("D", "sky", "MOOD_DATATYPE_DECIMAL", true, false, 1.0f));
      // The 50 of the disabled "sky" differs from Dawn's 1, so a lookup that ignores the enable
      // flag shows up as a wrong number. Dusk's 999 serves the same end.
      const std::string locNoon = sy3dtest::MoodFile(
        myDir.Path(), "noon",
        MoodVariable("A", "myFog.myFogStart", "MOOD_DATATYPE_DECIMAL", true, false, 200.0f) +
          MoodVariable("B", "myFog.myColor", "MOOD_DATATYPE_RGB", true, true, 0.0f) +
          MoodVariable("D", "sky", "MOOD_DATATYPE_DECIMAL", false, false, 50.0f));
      const std::string locDusk = sy3dtest::MoodFile(
        myDir.Path(), "dusk", MoodVariable("A", "myFog.myFogStart", "MOOD_DATATYPE_DECIMAL", false, false, 999.0f));
      // The order of this list gives the frame indices. "Broken" names a file that is not written,
      // to show that one failed load leaves the other frames usable.
      myList.reset(sy3dtest::MakeDocument(myDir.Path(), "moodlist",
                                          "MoodFiles myMoodFiles\n{\n\tDawn \"" + locDawn + "\"\n\tNoon \"" + locNoon +
                                            "\"\n\tDusk \"" + locDusk + "\"\n\tBroken \"" + myDir.File("none.zek") +
                                            "\"\n}\n"));
      ASSERT_NE(myList, nullptr);
      // Belongs to the document in myList and is not freed here; the document must stay alive
      // because a test loads the moods from it a second time.
      myFiles = myList->GetMember("myMoodFiles");
      ASSERT_NE(myFiles, nullptr);
    }
    void TearDown() override
    {
      // The manager goes first, since it takes its names out of a console that must still exist.
      // Tests that made no tweaker, or have already destroyed the manager, pass through here too.
      ZA3D_MoodManager::Destroy();
      SY3D_Tweaker::Destroy();
      SY3D_Console::Destroy();
    }
    // Looks among variables and commands alike, because the manager registers both kinds:
    // "MoodFrameNum" is set as a variable, "MoodConsoleVars" is run as a command.
    static bool HasName(const char* aName)
    {
      return SY3D_Console::GetConsole()->FindVariable(aName) != nullptr ||
             SY3D_Console::GetConsole()->FindCommand(aName) != nullptr;
    }
    // A failed ASSERT leaves this helper but not the calling test, which goes on, marked as
    // failed.
    static void Set(const char* aName, const char* aValue)
    {
      KR_ConsoleVariable* locVariable = SY3D_Console::GetConsole()->FindVariable(aName);
      ASSERT_NE(locVariable, nullptr) << aName;
      ASSERT_TRUE(locVariable->SetText(aValue));
    }
    // Creation succeeds although one file is missing, and reports exactly one error for it. The
    // checks are EXPECT because ASSERT cannot be used in a function that returns a value.
    ZA3D_MoodManager& Create()
    {
      ZavDebugCapture locCapture;
      EXPECT_TRUE(ZA3D_MoodManager::Create(myFiles));
      EXPECT_EQ(1, locCapture.CountErrors("REZUVID: Could not load mood change file"));
      return *ZA3D_MoodManager::GetInstance();
    }

    ZavTempDir myDir;
    std::unique_ptr<Zek> myList;
    const Zek* myFiles = nullptr;
  };
}

TEST_F(Moods, WithoutFramesEveryValueIsTheDefault)
{
  ASSERT_TRUE(ZA3D_MoodManager::Create(nullptr));
  ZA3D_MoodManager& m = *ZA3D_MoodManager::GetInstance();
  EXPECT_EQ(0, m.GetNumFrames());
  EXPECT_FLOAT_EQ(42.0f, m.GetDecimal("myFog.myFogStart", 42.0f));
  EXPECT_EQ(KC_Vector3f(1.0f, 2.0f, 3.0f), m.GetRGB("myFog.myColor", KC_Vector3f(1.0f, 2.0f, 3.0f)));
  // Registering adds a variable to the frames that exist; with none it must not make one.
  m.RegisterVariable(ZA3D_MoodVariable("mySky.myColor", MOOD_DATATYPE_RGB), true);
  EXPECT_EQ(0, m.GetNumFrames());
  // With no frames even index 0 is refused, while -1 is accepted as the choice of no frame.
  EXPECT_FALSE(m.SetFrame(0, 0.0f));
  EXPECT_TRUE(m.SetFrame(-1, 0.0f));
  m.Update();
  EXPECT_FLOAT_EQ(42.0f, m.GetDecimal("myFog.myFogStart", 42.0f));
}

TEST_F(Moods, FramesComeFromTheFilesThatLoadInListOrder)
{
  ZA3D_MoodManager& m = Create();
  ASSERT_EQ(3, m.GetNumFrames());
  EXPECT_EQ(0, m.FindFrame(KC_Adler32Hash("Dawn")));
  EXPECT_EQ(2, m.FindFrame(KC_Adler32Hash("Dusk")));
  EXPECT_EQ(-1, m.FindFrame(KC_Adler32Hash("Broken")));
  // Variables in name order, binary-searchable.
  const ZA3D_MoodFrame& locDawn = *m.GetFrame(0);
  // The file lists the fog start before the colour; loading sorts them to myFog.myColor,
  // myFog.myFogStart, onlyDawn, sky.
  ASSERT_EQ(4, locDawn.Count());
  EXPECT_STREQ("myFog.myColor", locDawn[0].myName);
  EXPECT_STREQ("sky", locDawn[3].myName);
  EXPECT_EQ(MOOD_DATATYPE_RGB, locDawn[0].myType);
  EXPECT_FLOAT_EQ(30.0f, locDawn[0].myDecimal2);
  EXPECT_EQ(3, locDawn.FindIndex("sky"));
  // "skz" sorts just behind the last entry, so the search has to stop at the end of the frame.
  EXPECT_EQ(-1, locDawn.FindIndex("skz"));
  EXPECT_EQ(nullptr, m.FindVariable(7, "sky"));
}

TEST_F(Moods, SetFrameWithTimeZeroJumpsAtTheNextUpdate)
{
  ZA3D_MoodManager& m = Create();
  EXPECT_TRUE(m.SetFrame(1, 0.0f));
  EXPECT_EQ(0, m.myPreviousFrame);
  // SetFrame alone does not move the blend: until Update runs, the value is still frame 0's 100.
  EXPECT_FLOAT_EQ(100.0f, m.GetDecimal("myFog.myFogStart", 5.0f));
  m.Update();
  EXPECT_FLOAT_EQ(1.0f, m.myInterpolation);
  EXPECT_FLOAT_EQ(200.0f, m.GetDecimal("myFog.myFogStart", 5.0f));
  // Enabled with the environment's values: the blend ends at the default.
  EXPECT_EQ(KC_Vector3f(4.0f, 5.0f, 6.0f), m.GetRGB("myFog.myColor", KC_Vector3f(4.0f, 5.0f, 6.0f)));
  // Disabled in the current frame: the start value stays.
  EXPECT_FLOAT_EQ(1.0f, m.GetDecimal("sky", 9.0f));
}

TEST_F(Moods, SetFrameWithNegativeTimeStaysAtTheStartValue)
{
  ZA3D_MoodManager& m = Create();
  EXPECT_TRUE(m.SetFrame(1, -1.0f));
  for (int i = 0; i < 3; ++i)
  {
    // Fifteen seconds pass in all, and the blend must not move, as a negative time leaves it to
    // SetInterpolation.
    KI_Time::ourCurrentTime += 5.0f;
    m.Update();
  }
  EXPECT_FLOAT_EQ(0.0f, m.myInterpolation);
  EXPECT_FLOAT_EQ(100.0f, m.GetDecimal("myFog.myFogStart", 5.0f));
  // Half of the way from 100 to 200 gives 150, without an Update in between.
  m.SetInterpolation(0.5f);
  EXPECT_FLOAT_EQ(150.0f, m.GetDecimal("myFog.myFogStart", 5.0f));
  // Half way from (10, 20, 30) to the caller's default.
  EXPECT_EQ(KC_Vector3f(7.0f, 12.0f, 17.0f), m.GetRGB("myFog.myColor", KC_Vector3f(4.0f, 4.0f, 4.0f)));
}

TEST_F(Moods, TimedInterpolationRunsAgainstGameTime)
{
  ZA3D_MoodManager& m = Create();
  struct Row
  {
    float myElapsed;
    float myExpected;
  };
  // The blend is elapsed time over the 2 seconds asked for: 1.5 / 2 = 0.75, so 100 + 0.75 * 100 =
  // 175. After 9 seconds it is held at 1 and does not run past 200.
  const Row locRows[] = {{0.0f, 100.0f}, {1.0f, 150.0f}, {1.5f, 175.0f}, {2.0f, 200.0f}, {9.0f, 200.0f}};
  EXPECT_TRUE(m.SetFrame(1, 2.0f));
  for (const Row& r : locRows)
  {
    KI_Time::ourCurrentTime = 10.0f + r.myElapsed;
    m.Update();
    EXPECT_FLOAT_EQ(r.myExpected, m.GetDecimal("myFog.myFogStart", 5.0f)) << r.myElapsed;
  }
  // The frame already current: the interpolation restarts, the previous
  // frame stays.
  EXPECT_TRUE(m.SetFrame(1, 2.0f));
  // Were the previous frame set to 1 here, frame 1 would blend with itself and the start value of
  // 100 would be lost.
  EXPECT_EQ(0, m.myPreviousFrame);
  EXPECT_FLOAT_EQ(0.0f, m.myInterpolation);
  // Three frames end at index 2, so 3 is the first one refused; the current frame is left as it
  // was.
  EXPECT_FALSE(m.SetFrame(3, 0.0f));
  EXPECT_EQ(1, m.myCurrentFrame);
}

TEST_F(Moods, StartValuesComeFromTheFirstEnabledFrameBelowTheCurrent)
{
  ZA3D_MoodManager& m = Create();
  EXPECT_TRUE(m.SetFrame(2, 0.0f));
  m.Update();
  // Only in the first frame: start and end are its value.
  EXPECT_FLOAT_EQ(7.0f, m.GetDecimal("onlyDawn", 0.0f));
  // Disabled in the current frame: the previous frame's value.
  EXPECT_FLOAT_EQ(200.0f, m.GetDecimal("myFog.myFogStart", 0.0f));
  // "sky" is disabled in the previous frame: the start walks down to frame 0.
  EXPECT_FLOAT_EQ(1.0f, m.GetDecimal("sky", 0.0f));
  // The search passes Dusk, which lacks "sky", and Noon, where it is disabled, and ends at Dawn's
  // 1.
  ASSERT_NE(m.FindEnabledVariable(2, "sky"), nullptr);
  EXPECT_FLOAT_EQ(1.0f, m.FindEnabledVariable(2, "sky")->myDecimal0);
  // No frame (DEFAULT): the defaults.
  EXPECT_TRUE(m.SetFrame(-1, 0.0f));
  m.Update();
  EXPECT_FLOAT_EQ(3.0f, m.GetDecimal("onlyDawn", 3.0f));
}

TEST_F(Moods, ManualModeSnapsAnInvalidRequestBack)
{
  ZA3D_MoodManager& m = Create();
  EXPECT_TRUE(m.SetFrame(0, 0.0f));
  Set("MoodDebugVar", "1");
  // In manual mode the call still returns true but changes nothing; the frame comes from
  // MoodFrameNum at the next Update.
  EXPECT_TRUE(m.SetFrame(2, 0.0f));
  EXPECT_EQ(0, m.myCurrentFrame);
  Set("MoodFrameNum", "1");
  m.Update();
  EXPECT_EQ(1, m.myCurrentFrame);
  EXPECT_EQ(1, m.myDebugFrameNum);
  // There is no frame 9: Update keeps frame 1 and writes 1 back into the console's number.
  Set("MoodFrameNum", "9");
  m.Update();
  EXPECT_EQ(1, m.myCurrentFrame);
  EXPECT_EQ(1, m.myDebugFrameNum);
  EXPECT_FLOAT_EQ(-1.0f, m.myInterpolationTime);
  // The time of -1 keeps Update from moving the blend, so this variable sets it directly: 100 +
  // 0.25 * 100 = 125.
  Set("MoodFrameInterpolation", "0.25");
  EXPECT_FLOAT_EQ(125.0f, m.GetDecimal("myFog.myFogStart", 0.0f));
}

TEST_F(Moods, RegisteringAVariableOfAnotherTypeKeepsTheOld)
{
  ZA3D_MoodManager& m = Create();
  ZavDebugCapture locCapture;
  m.RegisterVariable(ZA3D_MoodVariable("sky", MOOD_DATATYPE_RGB), true);
  // One error for each frame that already holds "sky" as a decimal: Dawn and Noon, but not Dusk.
  EXPECT_EQ(2, locCapture.CountErrors("wrong mood variable type, sky != sky or 0 != 1"));
  EXPECT_EQ(MOOD_DATATYPE_DECIMAL, m.FindVariable(0, "sky")->myType);
  m.RegisterVariable(ZA3D_MoodVariable("mySky.myColor", MOOD_DATATYPE_RGB), true);
  for (int f = 0; f < 3; ++f)
    EXPECT_NE(m.FindVariable(f, "mySky.myColor"), nullptr) << f;
  m.RegisterVariable(ZA3D_MoodVariable("sky", MOOD_DATATYPE_DECIMAL), false);
  EXPECT_EQ(nullptr, m.FindVariable(0, "sky"));
  EXPECT_EQ(nullptr, m.FindVariable(1, "sky"));
}

TEST_F(Moods, ConsoleNamesFollowThePatternAndTheCurrentFrame)
{
  ZA3D_MoodManager& m = Create();
  EXPECT_TRUE(m.SetFrame(0, 0.0f));
  SY3D_Console::RunCommand("MoodConsoleVars", "myFog#", nullptr);
  // The fog start gives two names, its value and _Enable; the colour gives four, .r, .g, .b and
  // _Enable.
  EXPECT_EQ(6, m.GetNumConsoleNames());
  EXPECT_TRUE(HasName("MoodVar.myFog.myFogStart"));
  EXPECT_TRUE(HasName("MoodVar.myFog.myFogStart_Enable"));
  EXPECT_TRUE(HasName("MoodVar.myFog.myColor.g"));
  EXPECT_FALSE(HasName("MoodVar.sky"));
  // Console edits reach the frame at once.
  Set("MoodVar.myFog.myFogStart", "120");
  m.Update();
  EXPECT_FLOAT_EQ(120.0f, m.GetDecimal("myFog.myFogStart", 0.0f));

  // A variable inserted in front moves the others: the names are bound anew.
  m.RegisterVariable(ZA3D_MoodVariable("aaa", MOOD_DATATYPE_DECIMAL), true);
  // The fog start was at index 1 and is now at 2, behind "aaa" and the colour. A name still bound
  // to the old place would write into the colour.
  Set("MoodVar.myFog.myFogStart", "130");
  EXPECT_FLOAT_EQ(130.0f, m.FindVariable(0, "myFog.myFogStart")->myDecimal0);

  // Another current frame: the names now reach its variables.
  EXPECT_TRUE(m.SetFrame(1, 0.0f));
  Set("MoodVar.myFog.myFogStart", "210");
  EXPECT_FLOAT_EQ(210.0f, m.FindVariable(1, "myFog.myFogStart")->myDecimal0);
  EXPECT_FLOAT_EQ(130.0f, m.FindVariable(0, "myFog.myFogStart")->myDecimal0);

  // Loading the moods again frees every frame; no current frame, no names,
  // and none left bound to the freed frames.
  m.LoadMoods(myFiles);
  EXPECT_EQ(0, m.GetNumConsoleNames());
  EXPECT_FALSE(HasName("MoodVar.myFog.myFogStart"));
  // The pattern outlives the reload: choosing a frame brings the names back without running the
  // command again, even for Dusk's disabled variable.
  EXPECT_TRUE(m.SetFrame(2, 0.0f));
  EXPECT_TRUE(HasName("MoodVar.myFog.myFogStart"));
  Set("MoodVar.myFog.myFogStart", "5");
  EXPECT_FLOAT_EQ(5.0f, m.FindVariable(2, "myFog.myFogStart")->myDecimal0);

  SY3D_Console::RunCommand("MoodConsoleVars", "0", nullptr);
  EXPECT_EQ(0, m.GetNumConsoleNames());
  EXPECT_FALSE(HasName("MoodVar.myFog.myFogStart"));
  // After "0" the pattern is gone too, so a change of frame must not bring the names back.
  EXPECT_TRUE(m.SetFrame(1, 0.0f));
  EXPECT_FALSE(HasName("MoodVar.myFog.myFogStart"));
}

TEST_F(Moods, DestroyRemovesEveryName)
{
  ZA3D_MoodManager& m = Create();
  EXPECT_TRUE(HasName("MoodDebugVar"));
  EXPECT_TRUE(m.SetFrame(0, 0.0f));
  // A null pattern selects every variable of the current frame.
  m.RegisterConsoleVars(nullptr, true);
  EXPECT_TRUE(HasName("MoodVar.sky"));
  ZA3D_MoodManager::Destroy();
  // Fixed names and names made from the frame's variables, with a colour component and an enable
  // flag among them, since each kind has to be removed.
  const char* const locNames[] = {"MoodDebugVar", "MoodFrameNum", "MoodFrameInterpolation", "MoodConsoleVars",
                                  "MoodSaveVars", "MoodSaveAllVars", "MoodEnabled", "MoodVar.sky",
                                  "MoodVar.myFog.myColor.r", "MoodVar.onlyDawn_Enable"};
  for (const char* locName : locNames)
    EXPECT_FALSE(HasName(locName)) << locName;
}

TEST_F(Moods, SaveAllVarsWritesFrameZerosEnabledVariables)
{
  SY3D_Tweaker::Create();
  ZA3D_MoodManager& m = Create();
  EXPECT_TRUE(m.SetFrame(0, 0.0f));
  // Just "sky" gets console names, so the saved text can show a variable with a tweaked value
  // beside others without one.
  m.RegisterConsoleVars("sky", true);
  Set("MoodVar.sky", "2.5");
  const std::string locPath = myDir.File("saved.txt");
  SY3D_Console::RunCommand("MoodSaveAllVars", locPath.c_str(), nullptr);
  const std::string locText = ZavReadFile(locPath);
  const std::string locSky = "MoodVariable MoodVariable(sky)\r\n{\r\n\tmyName sky\r\n\tmyEnableFlag 1\r\n"
                             "\tmyType MOOD_DATATYPE_DECIMAL\r\n\tmyDecimal0 2.500000\r\n\tmyDecimal1 0.0\r\n"
                             "\tmyDecimal2 0.0\r\n\tmyFile0 <empty>\r\n\tmyText0 <empty>\r\n}\r\n";
  EXPECT_NE(std::string::npos, locText.find(locSky)) << locText;
  // Not in the tweaker: no value text, "0.0".
  EXPECT_NE(std::string::npos, locText.find("MoodVariable MoodVariable(onlyDawn)\r\n{\r\n\tmyName onlyDawn\r\n"
                                            "\tmyEnableFlag 1\r\n\tmyType MOOD_DATATYPE_DECIMAL\r\n\tmyDecimal0 0.0\r\n"))
    << locText;
  // A colour without a value in the tweaker is saved with empty text, unlike the "0.0" of a
  // decimal.
  EXPECT_NE(std::string::npos, locText.find("\tmyType MOOD_DATATYPE_RGB\r\n\tmyDecimal0 \r\n"));
  // The tweaker's names only.
  const std::string locTweaked = myDir.File("tweaked.txt");
  m.SaveVars(locTweaked.c_str(), false);
  const std::string locOnly = ZavReadFile(locTweaked);
  // Compares the whole file, so any further variable or heading in it would fail.
  EXPECT_EQ(locSky, locOnly);
}

// Needs no fixture, as the function is static. 12.9 gives 12, not 13, and 300 is held at 255 where
// a plain byte would wrap to 44.
TEST(MoodClamp, ToByteTruncatesAndClamps)
{
  EXPECT_EQ(0, ZA3D_MoodManager::ClampToByte(-3.0f));
  EXPECT_EQ(12, ZA3D_MoodManager::ClampToByte(12.9f));
  EXPECT_EQ(255, ZA3D_MoodManager::ClampToByte(300.0f));
}
