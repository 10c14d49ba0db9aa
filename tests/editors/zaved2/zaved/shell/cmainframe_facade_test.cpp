// The main frame's work on the headless editor: its answer to a new map's
// world (editor event 23), after which the map has its game mode's default
// command points, laid out by the gameplay tool (none, and no crash, when
// the configuration has no command point prototype); and the splash picture it
// picks from the configuration's splash folder.
#include "cmainframe.h"

#include "edc_iprogress.h"
#include "groundtexturegenerationtool.h"
#include "ui_invoke.h"
#include "zav_debugcapture.h"
#include "../../zavedlib/tools/gameplay/gameplaytool_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <cmath>
#include <utility>
#include <vector>

namespace
{
  class MainFrameFacadeTest : public GameplayMapTest
  {
  protected:
    // The configuration: the gameplay prototypes and a splash folder.
    virtual bool PatchConfiguration()
    {
      return PatchFixture() &&
             ZavedWorldFixture::Patch("editordata/zaved/velmtype/zaved.velmtype", "CLASS ZavedPaths\n{\n",
                                      "CLASS ZavedPaths\n{\n\tTEXT mySplashScreenImagesPath\n") &&
             ZavedWorldFixture::Patch("editordata/zaved/zaved.velm", "\tmyMapBaseDir maps\n",
                                      "\tmyMapBaseDir maps\n\tmySplashScreenImagesPath splash/\n");
    }
    void SetUp() override
    {
      ASSERT_TRUE(myFixture.BuildWorld());
      ASSERT_TRUE(PatchConfiguration());
      ASSERT_TRUE(myFixture.StartEditor());
      ASSERT_TRUE(Facade()->CreateCommandManager());
      // The frame handles its events on this thread, as the UI thread.
      UI_InvokeSetUiThread();
      myFrame = new CMainFrame();
      Facade()->Subscribe(ZE_NEW_MAP_WORLD_CREATED, myFrame);
    }
    void TearDown() override
    {
      delete myFrame;
      GameplayMapTest::TearDown();
    }
    CMainFrame* myFrame = nullptr;
  };

  // A configuration without the gameplay prototypes.
  class MainFrameBareFacadeTest : public MainFrameFacadeTest
  {
  protected:
    bool PatchConfiguration() override
    {
      return ZavedWorldFixture::Patch("editordata/zaved/velmtype/zaved.velmtype", "CLASS ZavedPaths\n{\n",
                                      "CLASS ZavedPaths\n{\n\tTEXT myDatabaseFile\n") &&
             ZavedWorldFixture::Patch("editordata/zaved/zaved.velm", "\tmyMapBaseDir maps\n",
                                      "\tmyMapBaseDir maps\n\tmyDatabaseFile database/hub.velm\n");
    }
  };
}

TEST_F(MainFrameBareFacadeTest, ANewMapOfAConfigurationWithoutCommandPointsIsMadeWithoutThem)
{
  ZavDebugCapture locCapture;
  ASSERT_TRUE(Facade()->CreateNewMission("Demo", "<DEFAULT>", "", "", false, false)) << ZavedWorldFixture::Problems();
  EXPECT_EQ(CommandPoints().Count(), 0);
  EXPECT_GE(locCapture.CountErrors("Cannot create a command point: no command point prototype"), 1);
}

TEST_F(MainFrameFacadeTest, ANewMapComesWithItsDefaultCommandPoints)
{
  ASSERT_TRUE(Facade()->CreateNewMission("Demo", "<DEFAULT>", "", "", false, false)) << ZavedWorldFixture::Problems();
  // Domination: one command point in the middle of the map, with perimeter
  // points 100 units to either side along x, turned a quarter for the
  // horizontal deployment the map starts with: along z.
  ASSERT_EQ(CommandPoints().Count(), 1);
  Instance* locPoint = CommandPoints()[0];
  EXPECT_NEAR(locPoint->GetPosition().x, 768.0f, 1e-3f);
  EXPECT_NEAR(locPoint->GetPosition().z, 768.0f, 1e-3f);
  std::vector<std::pair<int, int>> locPlaces;
  for (Instance* p : PerimeterPointsOf(locPoint))
    locPlaces.push_back({int(std::lround(p->GetPosition().x)), int(std::lround(p->GetPosition().z))});
  std::sort(locPlaces.begin(), locPlaces.end());
  EXPECT_EQ(locPlaces, (std::vector<std::pair<int, int>>{{768, 668}, {768, 868}}));
}

// Of the splash folder's entries only files ending exactly in ".bmp" are
// pictures to pick; with none the frame has no picture.
TEST_F(MainFrameFacadeTest, TheSplashPictureIsABitmapOfTheSplashFolder)
{
  EXPECT_STREQ(CMainFrame::PickSplashImage(), "");
  std::filesystem::create_directories("splash/folder.bmp");
  for (const char* locName : {"splash/shout.BMP", "splash/notes.txt", "splash/a.png"})
    ZavedWorldFixture::Write(locName, "not a picture");
  EXPECT_STREQ(CMainFrame::PickSplashImage(), "");
  ZavedWorldFixture::Write("splash/dawn.bmp", "BM");
  for (int i = 0; i < 3; ++i)
    EXPECT_STREQ(CMainFrame::PickSplashImage(), "splash/dawn.bmp");
}

namespace
{
  class TextProgress : public EDC_IProgress
  {
  public:
    void SetMainRange(int) override {}
    void StepMain() override {}
    void SetMainPos(int) override {}
    void SetMainText(const char*) override {}
    void SetTaskRange(int) override {}
    void StepTask() override {}
    void SetTaskText(const char*) override {}
    void SetSubTaskRange(int) override {}
    void StepSubTask() override {}
    void SetSubTaskText(const char* aText) override { myTexts.push_back(aText); }
    std::vector<std::string> myTexts;
  };

  // The split pictures the generation tool was given, by file name, below
  // the test's folder.
  std::set<std::string> ImportedSplits()
  {
    std::set<std::string> locNames;
    for (const auto& e : std::filesystem::recursive_directory_iterator("."))
      if (e.path().filename().string().rfind("ImportedSplit", 0) == 0)
        locNames.insert(e.path().filename().string());
    return locNames;
  }

  std::string RunPython(const std::string& aScript)
  {
    std::ofstream("model.py") << aScript;
    int locStatus = -1;
    const std::string locOut = ZavRunCommand("/usr/bin/python3 model.py 2>&1", &locStatus);
    EXPECT_EQ(locStatus, 0) << locOut;
    return locOut;
  }
}

// Event 100's import with the generation tool in use: only the splits
// selected there are taken from the picture (8 x 8 tiles of one colour
// each, 133 x 131 pixels: the remainder unused), each handed to the tool in
// the colour of Pillow's crop of its place (within the rounding of the
// tool's scaling), column i from the left and row j from the bottom; the progress counts the selected splits. A picture
// that cannot be opened, or no open map, gives the error line and changes
// nothing.
TEST_F(MainFrameFacadeTest, AGroundTexturePictureReplacesTheSelectedSplits)
{
  RunPython("from PIL import Image\nimport numpy as np\n"
            "a = np.zeros((131, 133, 3), dtype=np.uint8)\n"
            "for y in range(8):\n"
            "    for x in range(8):\n"
            "        a[y * 16:(y + 1) * 16, x * 16:(x + 1) * 16] = (x * 30 + 10, y * 30 + 10, 200 - x * 10 - y * 5)\n"
            "a[128:, :] = (255, 255, 255)\n"
            "a[:, 128:] = (255, 255, 255)\n"
            "Image.fromarray(a).save('picture.tga', orientation=-1)\n");
  const std::string locPicture = std::filesystem::absolute("picture.tga").string();
  {
    ZavDebugCapture locLog;
    EXPECT_EQ(CMainFrame::ImportGroundTexture(locPicture.c_str()), 0);
    EXPECT_EQ(locLog.CountErrors("no map is open"), 1);
  }
  ASSERT_TRUE(Facade()->CreateNewMission("Demo", "<DEFAULT>", "", "", false, false)) << ZavedWorldFixture::Problems();
  GroundTextureGenerationTool* locTool = Facade()->GetGroundTextureGenerationTool();
  ASSERT_NE(locTool, nullptr);
  GroundSplitGrid locGrid = {};
  locGrid[0][0] = locGrid[3][6] = locGrid[7][2] = 1;
  locTool->SetSelection(locGrid);
  Facade()->SetCurrentTool(locTool);
  EXPECT_TRUE(ImportedSplits().empty());

  for (const char* locBad : {"missing.tga", "short.tga"})
  {
    ZavedWorldFixture::Write("short.tga", "TGA");
    ZavDebugCapture locLog;
    EXPECT_EQ(CMainFrame::ImportGroundTexture(std::filesystem::absolute(locBad).string().c_str()), 0);
    EXPECT_EQ(locLog.CountErrors("Failed to import gorund texture"), 1) << locBad;
    EXPECT_TRUE(ImportedSplits().empty()) << locBad;
  }

  TextProgress locProgress;
  EDC_IProgress* locOld = Facade()->GetProgress();
  Facade()->SetProgress(&locProgress);
  EXPECT_EQ(CMainFrame::ImportGroundTexture(locPicture.c_str()), 0);
  Facade()->SetProgress(locOld);
  EXPECT_EQ(locProgress.myTexts, (std::vector<std::string>{"Cropping and assigning tile nr 1 of 3",
                                                           "Cropping and assigning tile nr 2 of 3",
                                                           "Cropping and assigning tile nr 3 of 3"}));
  const std::set<std::string> locNames = ImportedSplits();
  ASSERT_EQ(locNames, (std::set<std::string>{"ImportedSplit0y0.tga", "ImportedSplit3y6.tga", "ImportedSplit7y2.tga"}));
  std::string locFiles;
  for (const auto& e : std::filesystem::recursive_directory_iterator("."))
    if (locNames.count(e.path().filename().string()))
      locFiles += "'" + e.path().string() + "',";
  const std::string locOut =
    RunPython("from PIL import Image\nimport numpy as np, re\n"
              "p = Image.open('picture.tga').convert('RGB')\n"
              "w8, h8 = p.width // 8, p.height // 8\n"
              "for f in [" + locFiles + "]:\n"
              "    i, j = map(int, re.search(r'ImportedSplit(\\d)y(\\d)', f).groups())\n"
              "    want = np.unique(np.asarray(p.crop((i * w8, (7 - j) * h8, (i + 1) * w8, (8 - j) * h8))).reshape(-1, 3), axis=0)\n"
              "    im = Image.open(f)\n"
              "    d = np.abs(np.asarray(im.convert('RGB')).reshape(-1, 3).astype(int) - want[0].astype(int)).max()\n"
              "    print('%d %d %s' % (i, j, 'same' if len(want) == 1 and d <= 1 and im.width == im.height else 'off by %d from %s, %s' % (d, want, im.size)))\n");
  EXPECT_EQ(locOut.find("0 0 same\n") != std::string::npos && locOut.find("3 6 same\n") != std::string::npos &&
              locOut.find("7 2 same\n") != std::string::npos,
            true)
    << locOut;
  Facade()->SetCurrentTool(nullptr);
}
