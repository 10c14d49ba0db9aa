// Import > Ground Texture on the editor's own window: the texture browser
// opens on the configured texture path, and the picture picked there is
// cut into the map's ground texture splits behind the progress box, each
// split handed to the ground texture generation tool in the colour of
// Pillow's crop of its place (column from the left, row from the bottom;
// the tool's scaling to the split's resolution may round by one).
#include "../zaved_window_fixture.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace
{
  // The first file of that name below aFolder, or "".
  std::string FindBelow(const std::string& aFolder, const std::string& aName)
  {
    std::error_code locError;
    for (std::filesystem::recursive_directory_iterator i(aFolder, locError), e; !locError && i != e;
         i.increment(locError))
      if (i->path().filename() == aName)
        return i->path().string();
    return "";
  }
}

TEST_F(ZavedWindowTest, ImportGroundTextureCutsThePictureThatTheBrowserPicked)
{
  // 8 x 8 tiles of a colour each, alone in the configured texture folder.
  std::ofstream("ground.py") << "from PIL import Image\nimport numpy as np\n"
                                "a = np.zeros((64, 64, 3), dtype=np.uint8)\n"
                                "for y in range(8):\n"
                                "    for x in range(8):\n"
                                "        a[y * 8:(y + 1) * 8, x * 8:(x + 1) * 8] = (x * 30 + 5, y * 30 + 5, 99)\n"
                                "Image.fromarray(a).save('groundpics/ground.tga', orientation=-1)\n";
  std::filesystem::create_directories("groundpics");
  int locStatus = -1;
  const std::string locPython = ZavRunCommand("/usr/bin/python3 ground.py 2>&1", &locStatus);
  ASSERT_EQ(locStatus, 0) << locPython;
  ASSERT_TRUE(ZavedWorldFixture::Patch("editordata/zaved/velmtype/zaved.velmtype", "CLASS ZavedPaths\n{\n",
                                       "CLASS ZavedPaths\n{\n\tTEXT myTextureDir\n"));
  ASSERT_TRUE(ZavedWorldFixture::Patch("editordata/zaved/zaved.velm", "\tmyMapBaseDir maps\n",
                                       "\tmyMapBaseDir maps\n\tmyTextureDir groundpics\n"));

  StartEditor(0);
  ASSERT_TRUE(WaitForOutput(0, "ZAVEd is ready")) << Report(0);
  const std::string locFrame = NewMapFrame("ground_import");
  ASSERT_FALSE(locFrame.empty()) << Report(0);
  // File > Import (the item above Export, two above Recent File and Exit),
  // then its last item. A menu not yet taking keys is opened again.
  std::string locBrowser;
  for (int locTry = 0; locTry < 4 && locBrowser.empty(); ++locTry)
  {
    if (locTry > 0)
      Xdo("key Escape Escape");
    Key(locFrame, "alt+f");
    Xdo("key --delay 150 End Up Up Up Right End Return");
    locBrowser = WaitForWindowConfirming("Texture Image Browser", 10 + 5 * locTry);
  }
  ASSERT_FALSE(locBrowser.empty()) << Report(0);
  EXPECT_EQ(FindBelow(".", "ImportedSplit0y0.tga"), "");

  // The picture's thumbnail, first in the list right of the folder tree,
  // then OK: both pressed until the browser goes.
  int x = 0, y = 0, w = 0, h = 0;
  for (int i = 0; i < 40 && IsShown(locBrowser); ++i)
  {
    if (ClientRect(locBrowser, x, y, w, h))
    {
      ClickAt(locBrowser, 260, 50);
      ClickAt(locBrowser, w - 134, h - 20);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
  ASSERT_FALSE(IsShown(locBrowser)) << Report(0);

  // The first split of column 0 and the first of column 1 come in that
  // order.
  std::string locFirst, locNinth;
  for (int i = 0; i < 480 && locNinth.empty(); ++i)
  {
    locFirst = FindBelow(".", "ImportedSplit0y0.tga");
    locNinth = FindBelow(".", "ImportedSplit1y0.tga");
    if (locNinth.empty())
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  ASSERT_FALSE(locFirst.empty()) << Report(0);
  ASSERT_FALSE(locNinth.empty()) << Report(0);
  std::ofstream("check.py")
    << "from PIL import Image\nimport numpy as np\n"
       "p = Image.open('groundpics/ground.tga').convert('RGB')\n"
       "for f, i, j in [('" << locFirst << "', 0, 0), ('" << locNinth << "', 1, 0)]:\n"
       "    want = np.unique(np.asarray(p.crop((i * 8, (7 - j) * 8, (i + 1) * 8, (8 - j) * 8))).reshape(-1, 3), axis=0)\n"
       "    got = np.asarray(Image.open(f).convert('RGB')).reshape(-1, 3).astype(int)\n"
       "    d = np.abs(got - want[0].astype(int)).max()\n"
       "    print('same' if len(want) == 1 and d <= 1 else '%s: off by %d from %s' % (f, d, want))\n";
  EXPECT_EQ(ZavRunCommand("/usr/bin/python3 check.py 2>&1"), "same\nsame\n");
}

// Import > Terrain Extensions with a ".krb" file that is no model: the
// error report comes up naming it, and nothing of it stays in the editor's
// temporary content folder.
TEST_F(ZavedWindowTest, ImportTerrainExtensionsReportsAFileThatIsNoModel)
{
  ZavedWorldFixture::Write("extensions/junk.krb", std::string(300, 'x'));
  const std::string locJunk = std::filesystem::absolute("extensions/junk.krb").string();
  StartEditor(0);
  ASSERT_TRUE(WaitForOutput(0, "ZAVEd is ready")) << Report(0);
  const std::string locFrame = NewMapFrame("extension_import");
  ASSERT_FALSE(locFrame.empty()) << Report(0);
  // File > Import, then its first item.
  std::string locBox;
  for (int locTry = 0; locTry < 4 && locBox.empty(); ++locTry)
  {
    if (locTry > 0)
      Xdo("key Escape Escape");
    Key(locFrame, "alt+f");
    Xdo("key --delay 150 End Up Up Up Right Return");
    locBox = WaitForWindowConfirming("Import terrain extension", 10 + 5 * locTry);
  }
  ASSERT_FALSE(locBox.empty()) << Report(0);
  // A typed path opens the box's location entry.
  Type(locBox, locJunk);
  Xdo("key Return");
  const std::string locReport = WaitForWindow("Error Report", 60);
  ASSERT_FALSE(locReport.empty()) << Report(0);
  EXPECT_NE(ZavReadFile(Output(0)).find("Failed to add imported road: " + locJunk), std::string::npos) << Report(0);
  EXPECT_EQ(FindBelow("temp", "junk.krb"), "");
}
