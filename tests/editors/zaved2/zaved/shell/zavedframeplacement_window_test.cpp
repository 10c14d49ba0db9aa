// The main frame's placement across runs of the editor: the first run comes
// up maximised and stores that; a stored placement that is not maximised
// brings the frame up there; the frame moved and resized by the window
// manager is written when the editor ends (read back by the store's own
// Python reader) and the next run comes up at the same place and size.
#include "../zaved_window_fixture.h"

#include "edc_registry.h"
#include "os_registrystore.h"

#include <cstdlib>

namespace
{
  const char* const KEY = "SOFTWARE\\Korvane\\ZAVEd";

  // The placement values the store's independent reader sees, as "name=type:text" lines.
  std::string StoredPlacement()
  {
    const std::string locScript = std::string(getenv("ZAV_TEST_SOURCE_DIR")) +
                                  "/editors/zaved2/zaved/editorcommon/registry_store_reader.py";
    int locStatus = -1;
    const std::string locOut = ZavRunCommand("/usr/bin/python3 " + locScript + " '" +
                                               OS_RegistryStore::GetFilePath(OS_REGISTRY_CURRENT_USER) + "' '" +
                                               KEY + "' | /usr/bin/python3 -c 'import json,sys; d=json.load(sys.stdin); "
                                               "print(\"\\n\".join(k+\"=\"+str(int.from_bytes(bytes.fromhex(v[1]),\"little\",signed=True)) "
                                               "for k,v in sorted(d.items()) "
                                               "if k.startswith(\"MainFrame\")))'",
                                             &locStatus);
    EXPECT_EQ(0, locStatus) << locOut;
    return locOut;
  }
}

class ZavedFramePlacementTest : public ZavedWindowTest
{
protected:
  // Runs the editor until its frame shows, gives the frame's geometry as
  // xwininfo has it ("x y w h"), lets aBetween act on it, then quits.
  std::string RunOnce(int anIndex, const std::function<void(const std::string&)>& aBetween = nullptr)
  {
    const int locEditor = StartEditor(anIndex);
    EXPECT_TRUE(WaitForOutput(anIndex, "ZAVEd is ready")) << Report(anIndex);
    const std::string locFrame = WaitForWindow("Untitled - ZAVEd");
    EXPECT_FALSE(locFrame.empty());
    if (locFrame.empty())
      return "";
    std::this_thread::sleep_for(std::chrono::seconds(1));
    if (aBetween)
    {
      aBetween(locFrame);
      std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    const std::string locGeometry = Geometry(locFrame);
    EXPECT_EQ(0, CloseFrameAndWait(locFrame, locEditor, 60)) << Report(anIndex);
    myEditors.clear();
    return locGeometry;
  }
  std::string Geometry(const std::string& aWindow)
  {
    int x = 0, y = 0, w = 0, h = 0;
    if (!ClientRect(aWindow, x, y, w, h))
      return "none";
    return std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(w) + " " + std::to_string(h);
  }
};

TEST_F(ZavedFramePlacementTest, TheFrameComesBackWhereTheLastRunLeftIt)
{
  // First run: maximised, and stored so.
  const std::string locMaximised = RunOnce(0);
  EXPECT_EQ(0u, locMaximised.find("0 ")) << locMaximised;
  std::string locStored = StoredPlacement();
  EXPECT_NE(std::string::npos, locStored.find("MainFrameMaximized=1")) << locStored;
  EXPECT_NE(std::string::npos, locStored.find("MainFrameSizeX=1280")) << locStored;

  // A stored placement that is not maximised.
  OS_RegistryStore::Forget();
  {
    EDC_Registry locRegistry;
    ASSERT_TRUE(locRegistry.SetRootKey(EDC_Registry::ROOT_CURRENT_USER) && locRegistry.SetPath(KEY, true));
    ASSERT_TRUE(locRegistry.WriteBool("MainFrameMaximized", false));
    ASSERT_TRUE(locRegistry.WriteInt("MainFramePosX", 100) && locRegistry.WriteInt("MainFramePosY", 80));
    ASSERT_TRUE(locRegistry.WriteInt("MainFrameSizeX", 800) && locRegistry.WriteInt("MainFrameSizeY", 600));
  }
  OS_RegistryStore::Forget();
  std::string locFirstPlace;
  const std::string locMoved = RunOnce(1, [&](const std::string& aFrame) {
    locFirstPlace = Geometry(aFrame);
    Xdo("windowmove --sync " + aFrame + " 150 120");
    Xdo("windowsize --sync " + aFrame + " 900 650");
  });
  int x = 0, y = 0, w = 0, h = 0;
  ASSERT_EQ(4, sscanf(locFirstPlace.c_str(), "%d %d %d %d", &x, &y, &w, &h)) << locFirstPlace;
  // The stored outer rectangle: the client lies within it, a frame's width inside.
  EXPECT_TRUE(x >= 100 && x < 130 && y >= 80 && y < 130 && w <= 800 && w > 760 && h <= 600 && h > 500)
    << locFirstPlace << "\n" << ZavReadFile(Output(1));
  ASSERT_EQ(4, sscanf(locMoved.c_str(), "%d %d %d %d", &x, &y, &w, &h)) << locMoved;
  EXPECT_TRUE(x >= 150 && x < 180 && y >= 120 && y < 170 && w == 900 && h == 650) << locMoved;
  OS_RegistryStore::Forget();
  locStored = StoredPlacement();
  EXPECT_NE(std::string::npos, locStored.find("MainFrameMaximized=0")) << locStored;

  // The next run comes up where the frame was left.
  EXPECT_EQ(locMoved, RunOnce(2));
}
