// The Open Map dialog of the editor in its window: small icons when no view
// was stored, "&Views" steps to the report and its drop-down picks a view
// again, folders without their map file are not listed, typing the first
// letters in another case selects the first map they begin, a name opened
// twice is remembered once, and the names and the report view come back in
// the next run of the editor.
#include "../../zaved_window_fixture.h"

#include "os_registrystore.h"

#include <regex>

namespace
{
  size_t locCount(const std::string& aText, const std::string& aPart)
  {
    size_t locFound = 0;
    for (size_t p = aText.find(aPart); p != std::string::npos; p = aText.find(aPart, p + 1))
      ++locFound;
    return locFound;
  }
}

class OpenMapWindowTest : public ZavedWindowTest
{
protected:
  // With editor anIndex up: Open Map from the frame aFrameTitle; the dialog's window.
  std::string OpenTheDialog(int anIndex, const std::string& aFrameTitle)
  {
    const std::string locFrame = WaitForWindow(aFrameTitle);
    EXPECT_FALSE(locFrame.empty()) << Report(anIndex);
    Key(locFrame, "ctrl+o");
    const std::string locDialog = WaitForWindowConfirming("Open Map", 30);
    EXPECT_FALSE(locDialog.empty()) << Report(anIndex);
    return locDialog;
  }
  // Waits until the editor's output holds aText anAmount times.
  bool WaitForCount(int anIndex, const std::string& aText, size_t anAmount, int aSeconds = 20)
  {
    for (int i = 0; i < aSeconds * 10; ++i)
    {
      if (locCount(ZavReadFile(Output(anIndex)), aText) >= anAmount)
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
};

TEST_F(OpenMapWindowTest, TheViewAndTheNamesOpenedComeBackInTheNextRun)
{
  ASSERT_TRUE(MakeMapAndQuit(0, "test_map")) << ZavReadFile(Output(0));
  // A second map listed before it, and a folder without its map file.
  const std::string locMaps = myFolder + "/maps";
  std::filesystem::copy(locMaps + "/test_map", locMaps + "/alpha_map", std::filesystem::copy_options::recursive);
  std::filesystem::rename(locMaps + "/alpha_map/test_map.velm", locMaps + "/alpha_map/alpha_map.velm");
  std::filesystem::create_directories(locMaps + "/empty_folder");

  const int locFirst = StartEditor(1);
  ASSERT_TRUE(WaitForOutput(1, "ZAVEd is ready")) << Report(1);
  std::string locDialog = OpenTheDialog(1, "Untitled - ZAVEd");
  ASSERT_FALSE(locDialog.empty());
  ASSERT_TRUE(WaitForOutput(1, "Open Map shows view 0")) << Report(1);
  std::string locText = ZavReadFile(Output(1));
  EXPECT_NE(std::string::npos, locText.find("Open Map lists \"alpha_map    ")) << locText;
  EXPECT_NE(std::string::npos, locText.find("Open Map lists \"test_map    ")) << locText;
  EXPECT_EQ(std::string::npos, locText.find("empty_folder")) << locText;
  EXPECT_EQ(std::string::npos, locText.find("Open Map remembers")) << locText;

  // "&Views" steps through icons and list to the report.
  for (int locMode = 1; locMode <= 3; ++locMode)
  {
    Key(locDialog, "alt+v");
    ASSERT_TRUE(WaitForOutput(1, "Open Map shows view " + std::to_string(locMode))) << Report(1);
  }
  // The name field follows the list; "tE" selects the map it begins.
  Key(locDialog, "Tab");
  Type(locDialog, "tE");
  ASSERT_TRUE(WaitForOutput(1, "Open Map selects \"test_map\"")) << Report(1);
  EXPECT_EQ(std::string::npos, ZavReadFile(Output(1)).find("Open Map selects \"alpha_map\""));
  Key(locDialog, "BackSpace BackSpace");
  Type(locDialog, "test_map");
  Xdo("key Return");
  ASSERT_FALSE(WaitForWindowConfirming("test_map - ZAVEd", 180).empty()) << Report(1);

  // The second time the name is in the drop-down, and stays there once.
  locDialog = OpenTheDialog(1, "test_map - ZAVEd");
  ASSERT_FALSE(locDialog.empty());
  ASSERT_TRUE(WaitForCount(1, "Open Map shows view 3", 2)) << Report(1);
  EXPECT_EQ(1u, locCount(ZavReadFile(Output(1)), "Open Map remembers \"test_map\"")) << Report(1);
  Key(locDialog, "Tab");
  Type(locDialog, "test_map");
  const size_t locShownBefore = locCount(ZavReadFile(Output(1)), "Tool palette shows tool");
  Xdo("key Return");
  for (int i = 0; i < 100 && !WaitForWindow("Open Map", 0).empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_TRUE(WaitForWindow("Open Map", 0).empty());
  // The map opened again (its notices confirmed).
  for (int i = 0; i < 240 && locCount(ZavReadFile(Output(1)), "Tool palette shows tool") <= locShownBefore; ++i)
  {
    const std::string locBox = WaitForWindow(NOTICE_BOXES, 0);
    if (!locBox.empty())
      Key(locBox, "Return");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  const std::string locFrame = WaitForWindowConfirming("test_map - ZAVEd", 180);
  ASSERT_FALSE(locFrame.empty()) << Report(1);
  Key(locFrame, "alt+F4");
  int locExit = -1;
  for (int i = 0; i < 120 && locExit == -1; ++i)
  {
    // A question about changes is answered No, notices are confirmed.
    const std::string locAsk = WaitForWindow("ZAVEd", 0);
    if (!locAsk.empty())
      Key(locAsk, "alt+n");
    const std::string locBox = WaitForWindow("(Information!|Warning!|Error!)", 0);
    if (!locBox.empty())
      Key(locBox, "Return");
    locExit = WaitForExit(locFirst, 1);
  }
  ASSERT_EQ(0, locExit) << Report(1);
  myEditors.clear();

  // The settings kept the name once and the report view.
  OS_RegistryStore::Forget();
  const char* const locHistory = "SOFTWARE\\Korvane\\ZAVEd\\History\\OpenDlgHistory";
  EXPECT_EQ(1, OS_RegistryStore::GetValueCount(OS_REGISTRY_CURRENT_USER, locHistory))
    << ZavReadFile(OS_RegistryStore::GetFilePath(OS_REGISTRY_CURRENT_USER));
  OS_RegistryValue locEntry;
  ASSERT_TRUE(OS_RegistryStore::GetValue(OS_REGISTRY_CURRENT_USER, locHistory, "0", locEntry));
  EXPECT_STREQ("test_map", std::string(locEntry.myData.begin(), locEntry.myData.end()).c_str());

  StartEditor(2);
  ASSERT_TRUE(WaitForOutput(2, "ZAVEd is ready")) << Report(2);
  locDialog = OpenTheDialog(2, "Untitled - ZAVEd");
  ASSERT_FALSE(locDialog.empty());
  ASSERT_TRUE(WaitForOutput(2, "Open Map shows view 3")) << Report(2);
  EXPECT_EQ(1u, locCount(ZavReadFile(Output(2)), "Open Map remembers \"test_map\"")) << Report(2);

  // The drop-down beside "&Views" picks a view: its first entry, small icons.
  Key(locDialog, "Tab Tab Tab space");
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  Xdo("key --delay 100 Down Return");
  EXPECT_TRUE(WaitForOutput(2, "Open Map shows view 0")) << Report(2);
}
