// The help hint in the running editor: with the hint on, a new map brings
// up "Help info" over the frame; its box turns the hint off, OK closes it,
// and the editor stores the option when it ends.
#include "../../zaved_window_fixture.h"

#include <cstdlib>

TEST_F(ZavedWindowTest, ANewMapShowsTheHelpHintAndItsBoxTurnsTheHintOff)
{
  ASSERT_TRUE(ZavedWorldFixture::Patch("editordata/zaved/velmtype/zaved.velmtype",
                                       "\tTEXT myHelpButtonHelpActiveFlag \"false\"\n",
                                       "\tTEXT myHelpButtonHelpActiveFlag \"true\"\n"));
  const int locEditor = StartEditor(0);
  ASSERT_TRUE(WaitForOutput(0, "ZAVEd is ready")) << Report(0);
  const std::string locFrame = WaitForWindow("Untitled - ZAVEd");
  ASSERT_FALSE(locFrame.empty());

  Key(locFrame, "ctrl+n");
  const std::string locDialog = WaitForWindow("New Map");
  ASSERT_FALSE(locDialog.empty()) << ZavReadFile(Output(0));
  Type(locDialog, "hint_map");
  Xdo("key Return");
  const std::string locHint = WaitForWindowConfirming("Help info", 180);
  ASSERT_FALSE(locHint.empty()) << ZavReadFile(Output(0));
  // The check box, then OK, by the pointer (at the layout's places).
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ClickAt(locHint, 24, 97);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ClickAt(locHint, 328, 128);
  ASSERT_FALSE(WaitForWindowConfirming("hint_map - ZAVEd", 60).empty()) << ZavReadFile(Output(0));
  EXPECT_TRUE(WaitForWindow("Help info", 1).empty());

  Key(locFrame, "alt+F4");
  // A new map may count as changed: its question is answered No.
  if (WaitForOutput(0, "ZAVEd box \"ZAVEd\": Save changes to hint_map", 10))
    Xdo("key alt+n");
  EXPECT_EQ(WaitForExit(locEditor, 60), 0) << ZavReadFile(Output(0));
  const char* locConfig = getenv("XDG_CONFIG_HOME");
  ASSERT_NE(locConfig, nullptr);
  const std::string locRegistry = ZavReadFile(std::string(locConfig) + "/zaved/registry/current_user.txt");
  EXPECT_NE(locRegistry.find("\"myHelpButtonHelpActiveFlag\"=1:\"false\""), std::string::npos) << locRegistry;
}
