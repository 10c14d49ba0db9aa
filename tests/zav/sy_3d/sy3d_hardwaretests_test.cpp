// The hardware tests on made-up machines (memory thresholds, the graphics
// API version, the preferred adapter and where it comes from, display
// memory, a second monitor's colour depth), on this machine through the
// profile layer, and the start-up error texts.
#include "sy3d_hardwaretests.h"

#include "kc_commandline.h"
#include "kc_systempaths.h"
#include "os_hwprofile.h"
#include "sy3d_render.h"
#include "syco_gameoptions.h"
#include "zav_debugcapture.h"
#include "zav_gltest.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace
{
  // Feeds invented machine facts to the hardware tests and checks the result slots, the message
  // keys and the shared hardware profile. An invented case starts from a machine that passes and
  // changes just the fields under test, so a different result can be put down to them.
  // TestHardware judges the memory and TestGraphics the graphics version, the adapters and the
  // desktop; both write to the SY3D_HardwareTestData they are given, and TestGraphics also fills
  // the profile, which lives on between tests. Other tests gather facts from the real machine, the
  // process environment, the command line or the saved options, and clean up what they set there.
  const uint64_t locMiB = 1048576;

  // Builds an adapter that passes the graphics tests; only the name and the vendor differ between
  // calls, so a test can tell two of them apart.
  SY3D_HardwareAdapter locGoodAdapter(const char* aName, uint32_t aVendor)
  {
    SY3D_HardwareAdapter locAdapter;
    // Clears the whole structure first, so the driver version and any other field not set below is
    // 0.
    memset(&locAdapter, 0, sizeof(locAdapter));
    snprintf(locAdapter.myDescription, sizeof(locAdapter.myDescription), "%s", aName);
    locAdapter.myVendorId = aVendor;
    locAdapter.myDeviceId = 0x1234;
    locAdapter.myVertexShaderVersion = 0x300;
    locAdapter.myPixelShaderVersion = 0x300;
    locAdapter.myStencilCaps = 0xAF;
    locAdapter.myDxtFormatsFlag = true;
    locAdapter.myFourSamplesFlag = true;
    locAdapter.myTwoSamplesFlag = true;
    locAdapter.my3DAccelerationExistsFlag = true;
    locAdapter.my3DAccelerationEnabledFlag = true;
    locAdapter.myDisplayMemoryMB = 256;
    locAdapter.myTextureUnits = 8;
    return locAdapter;
  }

  // Builds a machine on which the memory, graphics and desktop tests pass. The adapter and display
  // counts must match the array entries filled in, so a test that adds an entry has to raise the
  // count too.
  SY3D_HardwareFacts locGoodMachine()
  {
    SY3D_HardwareFacts locFacts;
    locFacts.mySystemInfoFlag = true;
    locFacts.myPlatformId = 3;
    locFacts.myPhysicalMemory = 2048 * locMiB;
    locFacts.myAvailablePageFile = 1024 * locMiB;
    locFacts.myDisplayDevicesFlag = true;
    locFacts.myDXMajor = 9;
    locFacts.myDXMinor = 0;
    locFacts.myDXLetter = 'c';
    locFacts.myDeviceApiFlag = true;
    locFacts.myNumAdapters = 1;
    locFacts.myAdapters[0] = locGoodAdapter("first", 0x8086);
    locFacts.myNumDesktopDisplays = 1;
    locFacts.myDesktopBitsPerPixel[0] = 32;
    return locFacts;
  }
}

TEST(HardwareTests, PhysicalMemoryThresholds)
{
  struct Row
  {
    uint64_t myPhysical;
    int myResult;
    int myMessage;
  };
  // The rows sit close to the limit for a pass: 128 MiB is enough and 127 already warns. The step
  // from a warning to an error lies somewhere from 64 up to 127.
  const Row locRows[] = {
    {128 * locMiB, SY3D_HardwareTestData::RESULT_PASSED, 0},
    {127 * locMiB, SY3D_HardwareTestData::RESULT_WARNING, SY3D_HardwareTestData::MSG_MORE_RAM_DESIRED},
    {64 * locMiB, SY3D_HardwareTestData::RESULT_ERROR, SY3D_HardwareTestData::MSG_MORE_RAM_REQUIRED},
    {8192 * locMiB, SY3D_HardwareTestData::RESULT_PASSED, 0},
  };
  for (const Row& locRow : locRows)
  {
    // Fresh results for each row, so that nothing is carried over from the row before.
    SY3D_HardwareTestData locData;
    SY3D_HardwareFacts locFacts = locGoodMachine();
    locFacts.myPhysicalMemory = locRow.myPhysical;
    SY3D_HardwareTests::TestHardware(locData, locFacts);
    EXPECT_EQ(locRow.myResult, locData.myTests[SY3D_HardwareTestData::TEST_PHYSICAL_MEMORY].myResult)
      << locRow.myPhysical / locMiB;
    EXPECT_EQ(locRow.myMessage, locData.myTests[SY3D_HardwareTestData::TEST_PHYSICAL_MEMORY].myMessage);
  }
}

TEST(HardwareTests, AvailableMemoryThresholds)
{
  struct Row
  {
    uint64_t myPageFile;
    int myResult;
  };
  // Physical 128 MiB plus the free page file.
  const Row locRows[] = {
    {72 * locMiB, SY3D_HardwareTestData::RESULT_ERROR},     // 200 MiB
    {100 * locMiB, SY3D_HardwareTestData::RESULT_WARNING},  // 228 MiB
    {173 * locMiB, SY3D_HardwareTestData::RESULT_PASSED},   // 301 MiB
  };
  for (const Row& locRow : locRows)
  {
    SY3D_HardwareTestData locData;
    SY3D_HardwareFacts locFacts = locGoodMachine();
    // The physical memory is held at 128 MiB because the good machine's 2048 would pass on its own
    // and hide the effect of the page file.
    locFacts.myPhysicalMemory = 128 * locMiB;
    locFacts.myAvailablePageFile = locRow.myPageFile;
    SY3D_HardwareTests::TestHardware(locData, locFacts);
    EXPECT_EQ(locRow.myResult, locData.myTests[SY3D_HardwareTestData::TEST_AVAILABLE_MEMORY].myResult);
  }
}

// A run standing in for a smaller machine takes its memory from the
// environment; a text of another form leaves the machine's figures.
TEST(HardwareTests, TheMemoryStandInReplacesTheMachinesFigures)
{
  SY3D_HardwareFacts locMachine;
  // The variable may be set in the shell that runs the tests; without it the first GatherFacts
  // gives the machine's own figures to compare with.
  unsetenv("ZAV_HARDWARE_MEMORY_MB");
  SY3D_HardwareTests::GatherFacts(locMachine);
  struct Row
  {
    const char* myText;
    uint64_t myPhysicalMiB;  // 0: the machine's figures
    uint64_t myPageFileMiB;  // 0: the machine's page file
    int myResult;            // of the physical-memory slot; -1 not checked
  };
  // One number replaces the physical memory alone, two replace the page file as well. A zero, a
  // third number or a word makes the whole text invalid: "0,4000" does not even set the page file.
  const Row locRows[] = {
    {"60,4000", 60, 4000, SY3D_HardwareTestData::RESULT_ERROR},
    {"100,4000", 100, 4000, SY3D_HardwareTestData::RESULT_WARNING},
    {"2048", 2048, 0, -1},
    {"0,4000", 0, 0, -1},
    {"60,4000,1", 0, 0, -1},
    {"lots", 0, 0, -1},
  };
  for (const Row& r : locRows)
  {
    setenv("ZAV_HARDWARE_MEMORY_MB", r.myText, 1);
    ZavDebugCapture locCapture;
    SY3D_HardwareFacts locFacts;
    SY3D_HardwareTests::GatherFacts(locFacts);
    // For a text that was refused, the physical memory must equal what was gathered without the
    // variable.
    EXPECT_EQ(r.myPhysicalMiB ? r.myPhysicalMiB * locMiB : locMachine.myPhysicalMemory, locFacts.myPhysicalMemory)
      << r.myText;
    // The free page file changes while a machine runs, so two gatherings need not agree; it is
    // compared only where the text sets it.
    if (r.myPageFileMiB)
    {
      EXPECT_EQ(r.myPageFileMiB * locMiB, locFacts.myAvailablePageFile) << r.myText;
    }
    // A good text leaves no error line and a refused one leaves exactly one that names the
    // variable.
    EXPECT_EQ(r.myPhysicalMiB ? 0 : 1, locCapture.CountErrors("ZAV_HARDWARE_MEMORY_MB")) << r.myText;
    if (r.myResult >= 0)
    {
      SY3D_HardwareTestData locData;
      SY3D_HardwareTests::TestHardware(locData, locFacts);
      EXPECT_EQ(r.myResult, locData.myTests[SY3D_HardwareTestData::TEST_PHYSICAL_MEMORY].myResult) << r.myText;
    }
  }
  // Later tests in this process gather facts too and must see the real machine.
  unsetenv("ZAV_HARDWARE_MEMORY_MB");
}

TEST(HardwareTests, GraphicsApiVersion)
{
  struct Row
  {
    int myMajor;
    int myMinor;
    char myLetter;
    bool myPasses;
  };
  // Major and minor numbers decide first and the letter counts only for 9.0, where it must be b or
  // later in either case. So 8.1 fails even with a z, and 9.1 passes with a blank.
  const Row locRows[] = {{9, 0, 'a', false}, {9, 0, 'b', true}, {9, 0, 'B', true}, {8, 1, 'z', false},
                         {9, 1, ' ', true}, {10, 0, ' ', true}};
  for (const Row& locRow : locRows)
  {
    SY3D_HardwareTestData locData;
    SY3D_HardwareFacts locFacts = locGoodMachine();
    locFacts.myDXMajor = locRow.myMajor;
    locFacts.myDXMinor = locRow.myMinor;
    locFacts.myDXLetter = locRow.myLetter;
    EXPECT_EQ(locRow.myPasses, SY3D_HardwareTests::TestGraphics(locData, locFacts)) << locRow.myLetter;
    // A version that fails must also name the message for the player; a pass has no text to check.
    if (!locRow.myPasses)
    {
      EXPECT_EQ(SY3D_HardwareTestData::RESULT_ERROR, locData.myTests[SY3D_HardwareTestData::TEST_GRAPHICS].myResult);
      EXPECT_STREQ("DX9BRequired",
                   SY3D_HardwareTestData::GetMessageKey(locData.myTests[SY3D_HardwareTestData::TEST_GRAPHICS].myMessage));
    }
  }
}

TEST(HardwareTests, PreferredAdapterGoesFirst)
{
  SY3D_HardwareTestData locData;
  SY3D_HardwareFacts locFacts = locGoodMachine();
  locFacts.myNumAdapters = 2;
  locFacts.myAdapters[1] = locGoodAdapter("second", 0x1002);
  // The preferred adapter is an index into myAdapters, so 1 is the second adapter although it is
  // listed last.
  locFacts.myPreferredAdapter = 1;
  ZavDebugCapture locCapture;
  ASSERT_TRUE(SY3D_HardwareTests::TestGraphics(locData, locFacts));
  EXPECT_EQ(1, SY3D_GetHardwareProfile().myAdapterIndex);
  EXPECT_STREQ("second", SY3D_GetHardwareProfile().myAdapterDescription);
  // The preferred one cannot run: the other is tried next.
  locFacts.myAdapters[1].myStencilCaps = 0x0F;
  // The second run gets new results, while the debug capture goes on, so the lines of both runs
  // end up in one list.
  SY3D_HardwareTestData locData2;
  ASSERT_TRUE(SY3D_HardwareTests::TestGraphics(locData2, locFacts));
  EXPECT_EQ(0, SY3D_GetHardwareProfile().myAdapterIndex);
  // The expected order is Adapter 1 from the first run, which stops there because it passes, then
  // Adapter 1 and Adapter 0 from the second. Entries 1 and 2 are therefore the second run's. The 9
  // characters kept are the name without its colon.
  std::vector<std::string> locOrder;
  for (const std::string& locLine : locCapture.Debug())
    for (const char* locName : {"Adapter 0: ", "Adapter 1: "})
      if (locLine.find(locName) != std::string::npos)
        locOrder.push_back(std::string(locName, 9));
  ASSERT_GE(locOrder.size(), 3u);
  EXPECT_EQ("Adapter 1", locOrder[1]);
  EXPECT_EQ("Adapter 0", locOrder[2]);
}

TEST(HardwareTests, PreferredAdapterComesFromTheCommandLineOrTheSavedGameOptions)
{
  // Without a render front end: "3d_device" first, then the saved options
  // file the "options" option names (in the user documents folder).
  ASSERT_EQ(nullptr, SY3D_Render::GetInstance());
  // The file gets a name of its own, so the test does not touch the options a player has saved in
  // the same folder.
  const char* const locName = "hardwaretests_adapter.txt";
  ASSERT_TRUE(KC_CommandLine::Create((std::string("game -options ") + locName).c_str()));
  KC_String locPath;
  ASSERT_TRUE(SYCO_GameOptions::GetFilePath(locPath));
  // A file left by an earlier run that broke off would spoil the first check, which needs it to be
  // absent.
  std::filesystem::remove(locPath.GetString());
  // -1 means that no adapter is preferred.
  EXPECT_EQ(-1, SY3D_HardwareTests::GetPreferredAdapter()) << "no options file";
  SYCO_GameOptions locSaved;
  locSaved.myAdapterId = 1;
  // Save writes to the file named on the command line, the same one GetPreferredAdapter reads
  // next.
  ASSERT_TRUE(locSaved.Save());
  EXPECT_EQ(1, SY3D_HardwareTests::GetPreferredAdapter());
  SY3D_HardwareFacts locFacts;
  SY3D_HardwareTests::GatherFacts(locFacts);
  // GatherFacts takes over the same choice, and that is how it reaches TestGraphics.
  EXPECT_EQ(1, locFacts.myPreferredAdapter);
  KC_CommandLine::Destroy();
  // The saved file still says 1, so a 0 can only come from the command line.
  ASSERT_TRUE(KC_CommandLine::Create((std::string("game -options ") + locName + " -3d_device 0").c_str()));
  EXPECT_EQ(0, SY3D_HardwareTests::GetPreferredAdapter()) << "the command line wins";
  KC_CommandLine::Destroy();
  std::filesystem::remove(locPath.GetString());
}

TEST(HardwareTests, DisplayMemoryAndDesktopDepth)
{
  struct Row
  {
    int64_t myDisplayMB;
    int mySecondMonitorBits;
    int myMemoryResult;
    int myGraphicsResult;
  };
  // Display memory and desktop depth have separate slots: 30 MB fails the first and leaves the
  // second passed, and a 16-bit second monitor does the reverse. 4096 MB is 2^32 bytes, a size
  // that no longer fits in 32 bits when counted in bytes.
  const Row locRows[] = {
    {32, 32, SY3D_HardwareTestData::RESULT_PASSED, SY3D_HardwareTestData::RESULT_PASSED},
    {30, 32, SY3D_HardwareTestData::RESULT_ERROR, SY3D_HardwareTestData::RESULT_PASSED},
    {4096, 32, SY3D_HardwareTestData::RESULT_PASSED, SY3D_HardwareTestData::RESULT_PASSED},
    {256, 16, SY3D_HardwareTestData::RESULT_PASSED, SY3D_HardwareTestData::RESULT_ERROR},
  };
  for (const Row& locRow : locRows)
  {
    SY3D_HardwareTestData locData;
    SY3D_HardwareFacts locFacts = locGoodMachine();
    locFacts.myAdapters[0].myDisplayMemoryMB = locRow.myDisplayMB;
    // The first monitor keeps its 32 bits, so the last row fails because of the second one alone.
    locFacts.myNumDesktopDisplays = 2;
    locFacts.myDesktopBitsPerPixel[1] = locRow.mySecondMonitorBits;
    SY3D_HardwareTests::TestGraphics(locData, locFacts);
    EXPECT_EQ(locRow.myMemoryResult, locData.myTests[SY3D_HardwareTestData::TEST_DISPLAY_MEMORY].myResult)
      << locRow.myDisplayMB;
    EXPECT_EQ(locRow.myGraphicsResult, locData.myTests[SY3D_HardwareTestData::TEST_GRAPHICS].myResult)
      << locRow.mySecondMonitorBits;
    if (locRow.mySecondMonitorBits == 16)
    {
      EXPECT_STREQ("WrongDesktopBpp", SY3D_HardwareTestData::GetMessageKey(
                                        locData.myTests[SY3D_HardwareTestData::TEST_GRAPHICS].myMessage));
    }
    // The profile receives the adapter's figure unchanged, also when it was too small to pass.
    EXPECT_EQ(locRow.myDisplayMB, SY3D_GetHardwareProfile().myDisplayMemoryMB);
  }
}

TEST(HardwareTests, OtherPlatformHasNoDriverThreshold)
{
  SY3D_HardwareTestData locData;
  SY3D_HardwareFacts locFacts = locGoodMachine();
  // 4318 is 0x10DE written in decimal. With a driver version this low, a threshold for that vendor
  // would show up as a result other than passed.
  locFacts.myAdapters[0].myVendorId = 4318;
  locFacts.myAdapters[0].myDriverVersionHigh = 1;
  locFacts.myAdapters[0].myDriverVersionLow = 1;
  // Without the errors document the tests do not run and say why.
  ZavDebugCapture locCapture;
  // The return value, the start-up error 1 and a single error line all have to report it, since a
  // caller may look at just one of them.
  EXPECT_FALSE(SY3D_HardwareTests::RunTests(locData, locFacts, "/no/such/errors.zek"));
  EXPECT_EQ(1, SY3D_GetHardwareProfile().myStartupError);
  EXPECT_EQ(1, locCapture.CountErrors("the hardware tests did not run"));
  // RunTests gave up before judging anything, so the graphics tests are called directly on the
  // same facts.
  SY3D_HardwareTests::TestGraphics(locData, locFacts);
  EXPECT_EQ(SY3D_HardwareTestData::RESULT_PASSED, locData.myTests[SY3D_HardwareTestData::TEST_DRIVER].myResult);
  EXPECT_EQ(2, SY3D_GetHardwareProfile().myWindowsFamily);
  EXPECT_EQ(0, SY3D_GetHardwareProfile().myVendorClass);
}

TEST(HardwareTests, ThisMachineGivesAProfileWithoutErrors)
{
  SY3D_HardwareFacts locFacts;
  SY3D_HardwareTests::GatherFacts(locFacts);
  // Everything after this needs a real graphics context, so a machine without one skips the test
  // and does not fail it.
  if (!locFacts.myDeviceApiFlag)
    GTEST_SKIP() << "No OpenGL 3.3 context on this machine";
  // The errors document is a compiled data file; its texts are not needed
  // to judge the results, so the tests run on their own here.
  SY3D_HardwareTestData locData;
  SY3D_HardwareTests::DoEarlyTests(locFacts);
  EXPECT_TRUE(SY3D_HardwareTests::TestHardware(locData, locFacts));
  EXPECT_TRUE(SY3D_HardwareTests::TestGraphics(locData, locFacts));
  // Warnings are accepted, as they depend on the machine; only an error in some slot fails the
  // test.
  for (int i = 0; i < SY3D_HardwareTestData::NUM_TESTS; ++i)
    EXPECT_NE(SY3D_HardwareTestData::RESULT_ERROR, locData.myTests[i].myResult) << i;
  const SY3D_HardwareProfile& locProfile = SY3D_GetHardwareProfile();
  EXPECT_GT(locProfile.myPhysicalMemory, 0u);
  EXPECT_GT(locProfile.myDriveTotalMB, 0u);
  EXPECT_EQ(0x300, locProfile.myPixelShaderVersion);
  EXPECT_NE('\0', locProfile.myAdapterDescription[0]);
}

TEST(HardwareTests, StartupErrorTextsWithoutTheErrorsDocument)
{
  SY3D_HardwareProfile& locProfile = SY3D_GetHardwareProfile();
  // The profile is shared by the whole process, so the code found here is put back once the loop
  // is done.
  const int locOld = locProfile.myStartupError;
  std::error_code locError;
  // With the error argument a folder that cannot be read gives an empty path and no exception.
  const std::string locFolder = std::filesystem::current_path(locError).string();
  // The body names the working folder, so the expected text is built at run time. Its line break
  // is CR LF.
  const std::string locExpectedBody = "Could not locate game data!\r\nGame directory is " + locFolder;
  struct Row
  {
    int myCode;
    bool myTexts;
  };
  // 0: nothing; 1, and 2 or 3 without the document: the game data were not found.
  for (const Row& r : {Row{0, false}, Row{1, true}, Row{2, true}, Row{3, true}})
  {
    locProfile.myStartupError = r.myCode;
    KC_Str<KC_LocChar, 0> locHeader, locBody;
    SY3D_HardwareTests::GetStartupErrorTexts(locHeader, locBody, "/no/such/errors.zek");
    std::string locHeaderText, locBodyText;
    // The texts have wide characters and are narrowed one by one for comparing, which is exact
    // only for plain ASCII, the working folder's name included. The pointer is tested as well, so
    // a null text reads as empty.
    for (const KC_LocChar* p = locHeader; p && *p; ++p)
      locHeaderText += char(*p);
    for (const KC_LocChar* p = locBody; p && *p; ++p)
      locBodyText += char(*p);
    // Codes 1 to 3 give the same header and body here, because 2 and 3 fall back to the text of 1
    // when the document cannot be opened. Code 0 leaves both empty.
    EXPECT_EQ(r.myTexts ? std::string(KC_SystemPaths::GetAppName()) + ": Error!" : "", locHeaderText) << r.myCode;
    EXPECT_EQ(r.myTexts ? locExpectedBody : "", locBodyText) << r.myCode;
  }
  locProfile.myStartupError = locOld;
  // The box texts of a run without its document are empty.
  SY3D_HardwareTestData locData;
  // Both texts start out filled, so a length of 0 afterwards proves that the call emptied them and
  // did not just leave them alone.
  KC_Str<KC_LocChar, 0> locHeader = u"x", locBody = u"y";
  locData.GetErrorTexts(locHeader, locBody);
  EXPECT_EQ(0, locHeader.GetLength());
  EXPECT_EQ(0, locBody.GetLength());
  locData.GetWarningTexts(locHeader, locBody);
  EXPECT_EQ(0, locHeader.GetLength() + locBody.GetLength());
}
