/*
 * Tests the options record from its defaults to its file. Static device values and the machine's
 * folders feed the constructor, quality levels write presets into the settings, and the level is
 * found again by comparing the settings with those presets. Save and Load must give the same bytes
 * whatever the locale, and Load lets command line switches override the file. Since much of this
 * input is global to the process, the fixture sets it before a test and undoes most of it
 * afterwards.
 */
#include "syco_gameoptions.h"

#include "kc_commandline.h"
#include "kn_winsocknet.h"
#include "net_socket.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <clocale>
#include <fstream>
#include <sys/stat.h>

namespace
{
  // Binary mode keeps the \r\n of the test texts as written on any platform.
  void WriteText(const std::string& aPath, const std::string& aText)
  {
    std::ofstream locOut(aPath, std::ios::binary);
    locOut << aText;
  }

  // Every test starts from a device with pixel shaders 2, no Direct3D 10, no
  // start-up settings document, no command line and a machine without a battery.
  class GameOptionsTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      // These statics must be set before a record is constructed, because the constructor's
      // defaults depend on them.
      SYCO_GameOptions::ourDevicePixelShaderVersion = 0x200;
      SYCO_GameOptions::ourDX10AvailableFlag = false;
      SYCO_GameOptions::ourStartUpSettings = nullptr;
      // No power supplies and no network adapters.
      NET_SetSysRoots("", "");
      // Load reads the command line, so switches left from an earlier test would change the loaded
      // values.
      KC_CommandLine::Destroy();
    }
    void TearDown() override
    {
      KC_CommandLine::Destroy();
      NET_SetSysRoots(nullptr, nullptr);
      // The locale belongs to the whole process; a German one left behind would change number
      // formatting in later tests.
      setlocale(LC_ALL, "C");
    }
    // A record changed away from its defaults in every kind of field.
    static SYCO_GameOptions Changed()
    {
      SYCO_GameOptions o;
      // Above the largest signed 32-bit value, so reading or writing it as a signed int would
      // show.
      o.myGraphicsCardId[0] = 4000000000u;
      o.myGraphicsCardId[1] = 17;
      // Red 10, green 20 and blue 30 under a full alpha byte. The file holds only 10:20:30, and
      // Load puts the alpha back.
      o.myCustomColors[2] = 0xFF0A141E;
      o.myXPos = -12;
      o.myWidth = 1600;
      // An exact binary fraction, so six decimals print it without rounding.
      o.myVoipThreshold = 0.125f;
      o.myUnitBarIconScale = 1.75f;
      o.mySpeedTreeLodFactor.myValue = 0.5f;
      o.myWaterReflectionSize.myValue = 1024;
      o.myDisableFirstTimeTipFlags[2] = true;
      o.myMaxFPS.myValue = 75;
      o.myStabilityFactor = 40;
      return o;
    }
    // A new folder for each test, so files of one test are not seen by the next.
    ZavTempDir myFolder;
  };
}

TEST_F(GameOptionsTest, PresetLevelsScoreAndMatchThemselves)
{
  struct Case
  {
    int myLevel, myScore, myClass, myPixelShader;
  };
  // In the order level, score, class and pixel shader version. Levels 0 to 2 share class 0
  // although their scores differ.
  const Case locCases[] = {{0, 2, 0, 0}, {1, 6, 0, 0}, {2, 17, 0, 1}, {3, 41, 2, 1}, {4, 53, 3, 1}};
  for (const Case& locCase : locCases)
  {
    SYCO_GameOptions o;
    o.SetQualityLevel(locCase.myLevel);
    EXPECT_EQ(o.GetDetailScore(), locCase.myScore) << "level " << locCase.myLevel;
    EXPECT_EQ(o.GetDetailClass(), locCase.myClass) << "level " << locCase.myLevel;
    EXPECT_EQ(o.myUsePixelShaderVersion, locCase.myPixelShader) << "level " << locCase.myLevel;
    // The level is worked out from the settings, so applying a preset must lead back to the same
    // number.
    EXPECT_EQ(o.GetQualityLevel(), locCase.myLevel);
    EXPECT_FALSE(o.myDX10Flag.myValue) << "no Direct3D 10 back end";
  }
}

TEST_F(GameOptionsTest, QualityLevelDecisions)
{
  // Right after construction: level 3 whether the device is known or not.
  for (int locVersion : {0, 0x200, 0x300})
  {
    SYCO_GameOptions::ourDevicePixelShaderVersion = locVersion;
    SYCO_GameOptions o;
    EXPECT_EQ(o.GetQualityLevel(), 3) << std::hex << locVersion;
  }
  SYCO_GameOptions o;
  o.SetQualityLevel(SYCO_GameOptions::QUALITY_CUSTOM);
  EXPECT_EQ(o.GetQualityLevel(), 3) << "level 5 changes nothing";
  o.SetQualityLevel(1);
  EXPECT_EQ(o.GetQualityLevel(), 1);
  // One setting that leaves the preset is enough to make the whole record custom.
  o.myFSAA.myValue = 8;
  EXPECT_EQ(o.GetQualityLevel(), SYCO_GameOptions::QUALITY_CUSTOM);
  o.SetQualityLevel(0);
  // The shader version counts in the comparison too: level 0 wants 0.
  o.myUsePixelShaderVersion = 1;
  EXPECT_EQ(o.GetQualityLevel(), SYCO_GameOptions::QUALITY_CUSTOM);
  // Level 4 neither overwrites the frame cap nor is spoiled by it.
  o.myMaxFPS.myValue = 120;
  o.SetQualityLevel(4);
  EXPECT_EQ(o.GetQualityLevel(), 4) << "the frame cap takes no part";
  EXPECT_EQ(o.myMaxFPS.myValue, 120);

  // With the Direct3D 10 back end its flag is set and tested, and the cloud
  // shadows are tested while it is set.
  SYCO_GameOptions::ourDX10AvailableFlag = true;
  // A new record is needed, since the flag is given its default at construction.
  SYCO_GameOptions locDx10;
  EXPECT_TRUE(locDx10.myDX10Flag.myValue);
  EXPECT_EQ(locDx10.GetQualityLevel(), 3);
  locDx10.myCloudShadowsFlag.myValue = true;
  EXPECT_EQ(locDx10.GetQualityLevel(), SYCO_GameOptions::QUALITY_CUSTOM);
  // Still custom, now with the flag itself differing from the preset as well as the cloud shadows.
  locDx10.myDX10Flag.myValue = false;
  EXPECT_EQ(locDx10.GetQualityLevel(), SYCO_GameOptions::QUALITY_CUSTOM) << "the flag is tested when available";

  // A pixel-shader 1 device turns the shaders off at every level.
  SYCO_GameOptions::ourDevicePixelShaderVersion = 0x104;
  SYCO_GameOptions locOld;
  EXPECT_EQ(locOld.myUsePixelShaderVersion, 0);
}

TEST_F(GameOptionsTest, QualitySettingOperations)
{
  SYCO_GameOptions::QualitySetting<int> s;
  // Preset value and level number are the same here, so an expected value can be read as the level
  // it came from.
  s.SetPresets(0, 1, 2, 3, 4);
  s.myValue = 7;
  for (int locOutside : {-1, 5, 6})
  {
    // Outside 0 to 4 the preset value is the current value. That is why such a level matches
    // anything, and applying or clamping to it changes nothing.
    EXPECT_EQ(s.GetPresetValue(locOutside), 7);
    EXPECT_TRUE(s.MatchesPreset(locOutside));
    s.ApplyPreset(locOutside);
    s.ClampToPreset(locOutside);
    EXPECT_EQ(s.myValue, 7);
  }
  // Clamping takes the smaller of the two: 7 against 2 gives 2, and then 2 against 4 stays 2.
  s.ClampToPreset(2);
  EXPECT_EQ(s.myValue, 2);
  s.ClampToPreset(4);
  EXPECT_EQ(s.myValue, 2) << "only lowers";
  EXPECT_TRUE(s.MatchesPreset(2));
  s.ApplyPreset(4);
  EXPECT_EQ(s.myValue, 4);
}

TEST_F(GameOptionsTest, SaveLoadSaveIsByteIdenticalInAnyLocale)
{
  const std::string locFirst = myFolder.File("Game Options.txt");
  const std::string locSecond = myFolder.File("again.txt");
  const SYCO_GameOptions locChanged = Changed();
  ASSERT_TRUE(locChanged.Save(locFirst.c_str()));
  const std::string locCText = ZavReadFile(locFirst);
  EXPECT_NE(locCText.find("myVoipThreshold 0.125000\r\n"), std::string::npos);
  // The id is written with the high half first: element 1, then element 0.
  EXPECT_NE(locCText.find("myGraphicsCardId 17:4000000000\r\n"), std::string::npos);
  EXPECT_NE(locCText.find("myCustomColors[2] 10:20:30\r\n"), std::string::npos);
  // A search from the back that may start only at position 0 finds the text only if the file
  // begins with it.
  EXPECT_EQ(locCText.rfind("myCustomColors[0] 0:0:0\r\n", 0), 0u) << "the colours come first";
  EXPECT_EQ(ZavListFolder(myFolder.Path()), std::vector<std::string>{"Game Options.txt"}) << "no file left beside";

  ZavTempDir locLocales;
  // German numbers use a decimal comma, so a Save that followed the locale would write 0,125000
  // and a Load would stop at the point.
  const bool locGerman = ZavUseGermanLocale(locLocales);
  for (int locRound = 0; locRound < (locGerman ? 2 : 1); ++locRound)
  {
    SYCO_GameOptions locLoaded;
    ASSERT_TRUE(locLoaded.Load(locFirst.c_str()));
    EXPECT_FLOAT_EQ(locLoaded.myVoipThreshold, 0.125f);
    EXPECT_FLOAT_EQ(locLoaded.mySpeedTreeLodFactor.myValue, 0.5f);
    EXPECT_EQ(locLoaded.myGraphicsCardId[0], 4000000000u);
    EXPECT_EQ(locLoaded.myGraphicsCardId[1], 17u);
    EXPECT_EQ(locLoaded.myMaxFPS.myValue, 75);
    EXPECT_TRUE(locLoaded.myDisableFirstTimeTipFlags[2]);
    // Saving the loaded record tests reading and writing together; saving the original again below
    // tests writing alone.
    ASSERT_TRUE(locLoaded.Save(locSecond.c_str()));
    EXPECT_EQ(ZavReadFile(locSecond), locCText) << (locRound ? "German locale" : "C locale");
    ASSERT_TRUE(locChanged.Save(locSecond.c_str()));
    EXPECT_EQ(ZavReadFile(locSecond), locCText) << (locRound ? "German locale" : "C locale");
  }
  if (!locGerman)
    std::printf("no German locale can be had here: the decimal-comma round is skipped\n");
}

TEST_F(GameOptionsTest, LoadReadsLinesAsWritten)
{
  struct Case
  {
    const char* myText;
    // A part above 255 or a missing part gives 0, as does 0:0:0, and not an opaque black. Three
    // good parts give the colour with alpha 0xFF.
    uint32_t myColor3;
    // The text 5:7 is high 5 and low 7. A single number without the colon leaves both halves as
    // they were.
    uint32_t myCardLow, myCardHigh;
    // A value of 3 is refused and the old one kept, while -1 is taken. Keys are case sensitive, a
    // key without a value or behind slashes is skipped, and words after the value are ignored.
    int myPixelShader;
  };
  // The record starts with colour 3 set, card id 1:2 and pixel shaders 1.
  const Case locCases[] = {
    {"myCustomColors[3] 0:0:0\r\n", 0, 2, 1, 1},
    {"myCustomColors[3] 256:0:0\r\n", 0, 2, 1, 1},
    {"myCustomColors[3] 10:20\r\n", 0, 2, 1, 1},
    {"myCustomColors[3] 10:20:30\r\n", 0xFF0A141E, 2, 1, 1},
    {"myGraphicsCardId 5:7\r\n", 0xFF010203, 7, 5, 1},
    {"myGraphicsCardId 9\r\n", 0xFF010203, 2, 1, 1},
    {"myUsePixelShaderVersion 3\r\n", 0xFF010203, 2, 1, 1},
    {"myUsePixelShaderVersion -1\r\n", 0xFF010203, 2, 1, -1},
    {"myusepixelshaderversion -1\r\nmyUsePixelShaderVersion\r\n// myUsePixelShaderVersion 0\r\n", 0xFF010203, 2, 1, 1},
    {"myUsePixelShaderVersion 0 trailing words\r\n", 0xFF010203, 2, 1, 0},
    {"", 0xFF010203, 2, 1, 1},
  };
  const std::string locPath = myFolder.File("options.txt");
  for (const Case& locCase : locCases)
  {
    // A fresh record for each case, so a value can come only from the start values or from that
    // case's text.
    SYCO_GameOptions o;
    o.myCustomColors[3] = 0xFF010203;
    o.myGraphicsCardId[0] = 2;
    o.myGraphicsCardId[1] = 1;
    WriteText(locPath, locCase.myText);
    // Load succeeds even for an empty text or refused lines; it tells only whether the file could
    // be read.
    ASSERT_TRUE(o.Load(locPath.c_str())) << locCase.myText;
    EXPECT_EQ(o.myCustomColors[3], locCase.myColor3) << locCase.myText;
    EXPECT_EQ(o.myGraphicsCardId[0], locCase.myCardLow) << locCase.myText;
    EXPECT_EQ(o.myGraphicsCardId[1], locCase.myCardHigh) << locCase.myText;
    EXPECT_EQ(o.myUsePixelShaderVersion, locCase.myPixelShader) << locCase.myText;
  }
  SYCO_GameOptions o;
  o.myWidth = 99;
  // A missing file makes Load fail and leaves the record untouched.
  EXPECT_FALSE(o.Load(myFolder.File("missing.txt").c_str()));
  EXPECT_EQ(o.myWidth, 99u);
}

TEST_F(GameOptionsTest, CommandLineOverridesTheDisplayMode)
{
  struct Case
  {
    const char* myCommandLine;
    // A width alone brings its own height, 1280 with 1024 and 1600 with 1200, instead of the
    // file's 600. A given height wins over that, and a stability factor of 250 is cut to 100.
    unsigned int myWidth, myHeight, myStability;
  };
  const Case locCases[] = {
    {"game -width 1280", 1280, 1024, 40},
    {"game -width 1600", 1600, 1200, 40},
    {"game -width 1600 -height 1000", 1600, 1000, 40},
    {"game -stabilityfactor 250", 800, 600, 100},
  };
  const std::string locPath = myFolder.File("options.txt");
  WriteText(locPath, "myWidth 800\r\nmyHeight 600\r\nmyStabilityFactor 40\r\n");
  for (const Case& locCase : locCases)
  {
    // The command line is one global object, so the previous case's must go before the next is
    // created.
    KC_CommandLine::Destroy();
    ASSERT_TRUE(KC_CommandLine::Create(locCase.myCommandLine));
    SYCO_GameOptions o;
    ASSERT_TRUE(o.Load(locPath.c_str()));
    EXPECT_EQ(o.myWidth, locCase.myWidth) << locCase.myCommandLine;
    EXPECT_EQ(o.myHeight, locCase.myHeight) << locCase.myCommandLine;
    EXPECT_EQ(o.myStabilityFactor, locCase.myStability) << locCase.myCommandLine;
  }
}

TEST_F(GameOptionsTest, FailedSaveKeepsTheOldFile)
{
  // A folder in the file's place cannot be replaced by the new file.
  const std::string locBlocked = myFolder.File("Game Options.txt");
  ASSERT_EQ(mkdir(locBlocked.c_str(), 0755), 0);
  ZavDebugCapture locCapture;
  EXPECT_FALSE(Changed().Save(locBlocked.c_str()));
  // The failure is logged once, not once for each step that fails.
  EXPECT_EQ(locCapture.CountErrors("SYCO_GameOptions::Save()"), 1);
  struct stat locInfo;
  ASSERT_EQ(stat(locBlocked.c_str(), &locInfo), 0);
  // The folder must survive, so Save may not remove the target before the new file can take its
  // place.
  EXPECT_TRUE(S_ISDIR(locInfo.st_mode));

  const std::string locDisk = myFolder.File("disk");
  ZavSmallDisk locSmall(locDisk, 64 * 1024);
  if (!locSmall.IsMounted())
    GTEST_SKIP() << "this process may not mount a small file system";
  const std::string locPath = locDisk + "/Game Options.txt";
  // The first save runs while there is still room, to have an old file that can be lost.
  ASSERT_TRUE(SYCO_GameOptions().Save(locPath.c_str()));
  const std::string locOld = ZavReadFile(locPath);
  // As large as the whole disk, so it takes all the room that is left and the next save cannot
  // write its data.
  WriteText(locDisk + "/filler", std::string(64 * 1024, 'x'));
  EXPECT_FALSE(Changed().Save(locPath.c_str()));
  // The old bytes survive only if Save writes elsewhere and replaces the file after the writing
  // has succeeded.
  EXPECT_EQ(ZavReadFile(locPath), locOld);
  // The partly written new file must be cleaned up as well.
  EXPECT_EQ(ZavListFolder(locDisk), (std::vector<std::string>{"Game Options.txt", "filler"}));
}

TEST_F(GameOptionsTest, BatteryFlagFollowsThePowerSupplies)
{
  struct Case
  {
    const char* myDevice;
    const char* myType;
    bool myBattery;
  };
  // The type must match as a whole word: Batteryless begins with Battery but is not one. The line
  // end after it does not count.
  const Case locCases[] = {{"AC", "Mains\n", false}, {"BAT0", "Battery\n", true}, {"hid-1", "Batteryless\n", false}};
  for (const Case& locCase : locCases)
  {
    ZavTempDir locSupplies;
    mkdir(locSupplies.File(locCase.myDevice).c_str(), 0755);
    WriteText(locSupplies.File(locCase.myDevice) + "/type", locCase.myType);
    NET_SetSysRoots(locSupplies.Path().c_str(), "");
    SYCO_GameOptions o;
    EXPECT_EQ(o.myShowBatteryLevelsFlag, locCase.myBattery) << locCase.myDevice;
    // The flag is turned the wrong way first, so the check below passes only if the reset looks at
    // the power supplies again.
    o.myShowBatteryLevelsFlag = !locCase.myBattery;
    o.ResetToDefaults(false, true, false);
    EXPECT_EQ(o.myShowBatteryLevelsFlag, locCase.myBattery) << locCase.myDevice;
  }
  NET_SetSysRoots("", "");
  EXPECT_FALSE(SYCO_GameOptions().myShowBatteryLevelsFlag) << "no folder, no battery";
}

TEST_F(GameOptionsTest, WirelessFlagFollowsTheSocketLayer)
{
  // Without the socket layer started there is no wireless answer: off.
  EXPECT_FALSE(SYCO_GameOptions().myShowWirelessFlag);
  ZavTempDir locSys;
  mkdir(locSys.File("net").c_str(), 0755);
  mkdir(locSys.File("net/wlan0").c_str(), 0755);
  // The wireless folder inside the adapter's folder is what marks wlan0 as wireless.
  mkdir(locSys.File("net/wlan0/wireless").c_str(), 0755);
  NET_SetSysRoots(locSys.File("power").c_str(), locSys.File("net").c_str());
  // The folders are set before the socket layer starts, so it finds this adapter and not the
  // machine's own.
  ASSERT_TRUE(KN_WinsockNet::Start(false));
  EXPECT_TRUE(SYCO_GameOptions().myShowWirelessFlag);
  KN_WinsockNet::Stop();
  NET_SetSysRoots(nullptr, nullptr);
  // With the layer stopped the flag is off again, even on a machine that has a real wireless
  // adapter.
  EXPECT_FALSE(SYCO_GameOptions().myShowWirelessFlag);
}
