// The tool palette in the running editor: its 20 buttons in a 75 x 478
// client area as a screenshot shows them, a click on Smooth selecting tool
// 60 and unchecking the switches, and the path-map button's pop-out after a
// 300 ms hold.
#include "../zaved_window_fixture.h"

#include <sstream>

namespace
{
  int locCount(const std::string& aText, const std::string& aPart)
  {
    int locCount = 0;
    for (size_t locAt = aText.find(aPart); locAt != std::string::npos; locAt = aText.find(aPart, locAt + 1))
      ++locCount;
    return locCount;
  }
}

class PaletteWindowTest : public ZavedWindowTest
{
protected:
  // The screenshot's reading by the independent script.
  std::string Shot(const std::string& aWindow, const std::string& someButtons)
  {
    const std::string locFile = myFolder + "/palette.png";
    std::filesystem::remove(locFile);
    int locStatus = -1;
    const std::string locOut =
      ZavRunCommand("DISPLAY=" + myServer->Display() + " /usr/bin/import -window " + aWindow + " " + locFile, &locStatus);
    EXPECT_EQ(locStatus, 0) << locOut;
    const std::string locScript = std::string(getenv("ZAV_TEST_SOURCE_DIR")) +
                                  "/editors/zaved2/zaved/toolwindows/palette_shot.py";
    return ZavRunCommand("/usr/bin/python3 " + locScript + " " + locFile + " " + someButtons);
  }
};

TEST_F(PaletteWindowTest, TwentyButtonsSmoothSelectsItsToolAndTheHeldPathmapButtonOpensItsPopout)
{
  StartEditor(0);
  ASSERT_TRUE(WaitForOutput(0, "ZAVEd is ready")) << Report(0);
  const std::string locFrame = WaitForWindow("Untitled - ZAVEd");
  ASSERT_FALSE(locFrame.empty()) << ZavReadFile(Output(0));
  const std::string locPalette = WaitForWindow("Tools");
  ASSERT_FALSE(locPalette.empty()) << ZavReadFile(Output(0));
  int locX = 0, locY = 0, locWidth = 0, locHeight = 0;
  ASSERT_TRUE(ClientRect(locPalette, locX, locY, locWidth, locHeight));
  EXPECT_EQ(locWidth, 75);
  EXPECT_EQ(locHeight, 478);
  // Smooth (tool 60), the texture shading and the wireframe switches, as
  // id:x:y:normal bitmap:hot bitmap:checked bitmap.
  const std::string locButtons = "1916:37:143:1106:1145:1171 1958:1:374:1092:1143:1175 1947:1:427:1095:1140:1172";
  std::string locShot = Shot(locPalette, locButtons);
  EXPECT_NE(locShot.find("size 75x478"), std::string::npos) << locShot;
  EXPECT_NE(locShot.find("buttons 20"), std::string::npos) << locShot;
  EXPECT_NE(locShot.find("1916 normal"), std::string::npos) << locShot;

  // A map makes the tools: the palette's commands run from then on.
  Key(locFrame, "ctrl+n");
  const std::string locDialog = WaitForWindow("New Map");
  ASSERT_FALSE(locDialog.empty()) << ZavReadFile(Output(0));
  Type(locDialog, "pal_map");
  Xdo("key Return");
  ASSERT_FALSE(WaitForWindowConfirming("pal_map - ZAVEd", 180).empty()) << ZavReadFile(Output(0));
  // The new map's layout may have moved the palette: click where it is now.
  ASSERT_TRUE(ClientRect(locPalette, locX, locY, locWidth, locHeight));

  auto locClick = [&](int aClientX, int aClientY) {
    Xdo("mousemove --sync " + std::to_string(locX + aClientX) + " " + std::to_string(locY + aClientY) + " click 1");
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
  };
  locClick(1 + 18, 374 + 18);   // texture shading on
  locClick(1 + 18, 427 + 18);   // wireframe on
  ASSERT_TRUE(WaitForOutput(0, "Tool palette runs command 42", 20)) << ZavReadFile(Output(0));
  locClick(37 + 18, 143 + 18);  // Smooth
  ASSERT_TRUE(WaitForOutput(0, "Tool palette runs command 60", 20)) << ZavReadFile(Output(0));
  ASSERT_TRUE(WaitForOutput(0, "Tool palette shows tool 60", 20)) << ZavReadFile(Output(0));
  // The pointer rests where no button is (beside the first caption), so no
  // button shows its picture under the mouse.
  Xdo("mousemove --sync " + std::to_string(locX + 74) + " " + std::to_string(locY + 8));
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  Xdo("mousemove --sync " + std::to_string(locX + 300) + " " + std::to_string(locY + 300));
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  locShot = Shot(locPalette, locButtons);
  EXPECT_NE(locShot.find("1916 checked"), std::string::npos) << locShot;
  EXPECT_NE(locShot.find("1958 normal"), std::string::npos) << locShot;
  EXPECT_NE(locShot.find("1947 normal"), std::string::npos) << locShot;
  EXPECT_EQ(locShot.find("other"), std::string::npos) << locShot;

  // The path-map button: checked by a click, then held for the pop-out; its
  // first entry (the current mode) lies over the button and runs it twice.
  const std::string locPathmap = std::to_string(locX + 37 + 18) + " " + std::to_string(locY + 427 + 18);
  locClick(37 + 18, 427 + 18);
  ASSERT_TRUE(WaitForOutput(0, "Tool palette runs command 36", 20)) << ZavReadFile(Output(0));
  for (int locTry = 0; locTry < 20 && locCount(ZavReadFile(Output(0)), "Tool palette runs command 36") < 1; ++locTry)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  Xdo("mousemove --sync " + locPathmap + " mousedown 1");
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  Xdo("mouseup 1");
  ASSERT_TRUE(WaitForOutput(0, "Pressed", 20)) << ZavReadFile(Output(0));
  // The hold did not toggle the button: still one run of the mode.
  EXPECT_EQ(locCount(ZavReadFile(Output(0)), "Tool palette runs command 36"), 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Xdo("mousemove --sync " + locPathmap + " click 1");
  ASSERT_TRUE(WaitForOutput(0, "click", 20)) << ZavReadFile(Output(0));
  for (int locTry = 0; locTry < 50 && locCount(ZavReadFile(Output(0)), "Tool palette runs command 36") < 3; ++locTry)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(locCount(ZavReadFile(Output(0)), "Tool palette runs command 36"), 3) << ZavReadFile(Output(0));
}
