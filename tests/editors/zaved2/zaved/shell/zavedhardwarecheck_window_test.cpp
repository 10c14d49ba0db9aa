// The hardware checks at the editor's start-up, on a machine made smaller
// through the tests' memory stand-in: an error shows its box at every start
// (OK ends the start-up, Cancel goes on to the frame), with the texts of the
// working folder's "errors.zek" before the program's own; a warning shows
// once and the machine's key remembers it; without any texts document the
// start-up ends without a box.
#include "../zaved_window_fixture.h"

#include "os_registrystore.h"
#include "velmtozek.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
  const char* const KEY = "SOFTWARE\\Korvane AB\\ZAVEd";
}

class ZavedHardwareCheckWindowTest : public ZavedWindowTest
{
protected:
  void SetUp() override
  {
    ZavedWindowTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    // A registry of the test's own, shared by this process and its editors.
    const char* locOld = getenv("XDG_CONFIG_HOME");
    myOldConfig = locOld ? locOld : "";
    const std::string locConfig = myFolder + "/config";
    std::filesystem::create_directories(locConfig);
    setenv("XDG_CONFIG_HOME", locConfig.c_str(), 1);
    OS_RegistryStore::SetFolder((locConfig + "/zaved/registry").c_str());
    // As the fixture leaves the machine: every warning shown under version 8.
    const uint32_t locVersion = 8;
    const uint32_t locShown = 0xFF;
    ASSERT_TRUE(OS_RegistryStore::CreateKey(OS_REGISTRY_LOCAL_MACHINE, KEY));
    ASSERT_TRUE(OS_RegistryStore::SetValue(OS_REGISTRY_LOCAL_MACHINE, KEY, "HardwareCheckVersion", OS_REGISTRY_DWORD,
                                           &locVersion, 4));
    ASSERT_TRUE(OS_RegistryStore::SetValue(OS_REGISTRY_LOCAL_MACHINE, KEY, "HardwareChecks", OS_REGISTRY_DWORD,
                                           &locShown, 4));
  }

  void TearDown() override
  {
    ZavedWindowTest::TearDown();
    unsetenv("ZAV_HARDWARE_MEMORY_MB");
    if (!myOldConfig.empty())
      setenv("XDG_CONFIG_HOME", myOldConfig.c_str(), 1);
    OS_RegistryStore::SetFolder(nullptr);
  }

  // A DWORD of the machine's key as the editor left it; -1 when missing or of another type.
  static int64_t Stored(const char* aName)
  {
    OS_RegistryStore::Forget();
    OS_RegistryValue locValue;
    if (!OS_RegistryStore::GetValue(OS_REGISTRY_LOCAL_MACHINE, KEY, aName, locValue) ||
        locValue.myType != OS_REGISTRY_DWORD || locValue.myData.size() != 4)
      return -1;
    uint32_t locValueBits = 0;
    memcpy(&locValueBits, locValue.myData.data(), 4);
    return locValueBits;
  }

  // Ends the started editor with the frame's close box; its exit code.
  int Quit(int anIndex, int aPid)
  {
    const std::string locFrame = WaitForWindow("Untitled - ZAVEd");
    EXPECT_FALSE(locFrame.empty()) << Report(anIndex);
    Key(locFrame, "alt+F4");
    const int locCode = WaitForExit(aPid, 60);
    myEditors.clear();
    return locCode;
  }

  std::string myOldConfig;
};

TEST_F(ZavedHardwareCheckWindowTest, AnErrorShowsAtEveryStartOkEndsItAndCancelGoesOn)
{
  setenv("ZAV_HARDWARE_MEMORY_MB", "60,4000", 1);

  // The program's own texts; OK (the default button) ends the start-up.
  const int locStopped = StartEditor(0);
  const std::string locBox = WaitForWindow("Hardware error");
  ASSERT_FALSE(locBox.empty()) << Report(0);
  EXPECT_NE(std::string::npos, ZavReadFile(Output(0)).find("ZAVEd box \"Hardware error\": The machine has too little "
                                                           "memory: at least 128 MB are required.\n\nThe program may "
                                                           "not run on this machine."))
    << ZavReadFile(Output(0));
  Key(locBox, "Return");
  EXPECT_EQ(1, WaitForExit(locStopped, 60)) << Report(0);
  myEditors.clear();
  EXPECT_EQ(std::string::npos, ZavReadFile(Output(0)).find("ZAVEd is ready"));

  // The working folder's texts win; Cancel goes on to the frame.
  const std::string locTypes = std::string(getenv("ZAV_TEST_SOURCE_DIR")) + "/../editors/zaved2/zaved/data/";
  std::filesystem::copy_file(locTypes + "errors.velmtype", myFolder + "/errors.velmtype",
                             std::filesystem::copy_options::overwrite_existing);
  std::string locSource = ZavReadFile(locTypes + "errors.velm");
  const size_t locAt = locSource.find("ErrorHeader \"Hardware error\"");
  ASSERT_NE(std::string::npos, locAt);
  locSource.replace(locAt, strlen("ErrorHeader \"Hardware error\""), "ErrorHeader \"Game hardware error\"");
  ZavedWorldFixture::Write("errors.velm", locSource);
  ASSERT_TRUE(VelmToZek::GetInstance().Priv_ConvertVelmToZek("errors.velm", "errors.zek"));
  const int locGoesOn = StartEditor(1);
  const std::string locGameBox = WaitForWindow("Game hardware error");
  ASSERT_FALSE(locGameBox.empty()) << Report(1);
  Key(locGameBox, "Escape");
  EXPECT_TRUE(WaitForOutput(1, "ZAVEd is ready")) << Report(1);
  // Errors leave the machine's key as it was.
  EXPECT_EQ(0xFF, Stored("HardwareChecks"));
  EXPECT_EQ(0, Quit(1, locGoesOn)) << Report(1);
}

TEST_F(ZavedHardwareCheckWindowTest, AWarningShowsOnceAndTheMachinesKeyRemembersIt)
{
  const uint32_t locNone = 0;
  ASSERT_TRUE(OS_RegistryStore::SetValue(OS_REGISTRY_LOCAL_MACHINE, KEY, "HardwareChecks", OS_REGISTRY_DWORD,
                                         &locNone, 4));
  setenv("ZAV_HARDWARE_MEMORY_MB", "100,4000", 1);
  const int locFirst = StartEditor(0);
  const std::string locBox = WaitForWindow("Hardware warning");
  ASSERT_FALSE(locBox.empty()) << Report(0);
  EXPECT_NE(std::string::npos, ZavReadFile(Output(0)).find("ZAVEd box \"Hardware warning\": The machine has little "
                                                           "memory: 128 MB or more are recommended.\n\nThe program "
                                                           "runs"))
    << ZavReadFile(Output(0));
  Key(locBox, "Return");
  ASSERT_TRUE(WaitForOutput(0, "ZAVEd is ready")) << Report(0);
  EXPECT_EQ(8, Stored("HardwareCheckVersion"));
  // The memory slot's bit, beside whatever this machine warns of itself.
  EXPECT_EQ(2, Stored("HardwareChecks") & 2);
  EXPECT_EQ(0, Quit(0, locFirst)) << Report(0);

  const int locSecond = StartEditor(1);
  ASSERT_TRUE(WaitForOutput(1, "ZAVEd is ready")) << Report(1);
  EXPECT_EQ(std::string::npos, ZavReadFile(Output(1)).find("ZAVEd box \"Hardware warning\"")) << Report(1);
  EXPECT_EQ(0, Quit(1, locSecond)) << Report(1);
}

TEST_F(ZavedHardwareCheckWindowTest, WithoutAnyTextsDocumentTheStartUpEndsWithoutABox)
{
  // The program alone, away from the copy the build puts beside it.
  const std::string locBare = myFolder + "/bare";
  std::filesystem::create_directories(locBare);
  std::error_code locError;
  std::filesystem::create_hard_link(ZAV_ZAVED_PATH, locBare + "/zaved", locError);
  if (locError)
    std::filesystem::copy_file(ZAV_ZAVED_PATH, locBare + "/zaved");
  ASSERT_FALSE(std::filesystem::exists(locBare + "/errors.zek"));
  ASSERT_FALSE(std::filesystem::exists(myFolder + "/errors.zek"));
  const int locRun = Spawn({locBare + "/zaved"}, Output(0), myFolder);
  myEditors.push_back(locRun);
  EXPECT_EQ(1, WaitForExit(locRun, 120)) << Report(0);
  myEditors.clear();
  const std::string locOutput = ZavReadFile(Output(0));
  EXPECT_EQ(std::string::npos, locOutput.find("ZAVEd box")) << locOutput;
  EXPECT_EQ(std::string::npos, locOutput.find("ZAVEd is ready")) << locOutput;
  EXPECT_NE(std::string::npos, locOutput.find("ZAVEd does not start: the machine's checks")) << locOutput;
}
