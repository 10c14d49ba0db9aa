// A ground texture picture cut into the map's 8 x 8 splits: against Pillow's
// crops of a picture Pillow wrote (each split's pixels, columns from the
// left, rows from the bottom, the remainder of a size not a multiple of 8
// left out), the order the splits come in, the progress texts, only the
// selected splits when a selection is given; and pictures that cannot be
// read give their error line and hand on nothing. The facade's copy of the
// generation tool's split selection.
#include "../tools_fixture.h"
#include "edc_iprogress.h"
#include "groundtexturegenerationtool.h"
#include "groundtextureimport.h"
#include "kc_image.h"
#include "kc_imagefactory.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
  class RecordingProgress : public EDC_IProgress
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
    void SetSubTaskPos(int aPos) override { myPositions.push_back(aPos); }
    void SetSubTaskText(const char* aText) override { myTexts.push_back(aText); }
    std::vector<int> myPositions;
    std::vector<std::string> myTexts;
  };

  struct Split
  {
    int myColumn, myRow;
  };

  class GroundTextureImportTest : public testing::Test
  {
  protected:
    void SetUp() override { myFactoryFlag = KC_ImageFactory::Create(); }
    void TearDown() override
    {
      if (myFactoryFlag)
        KC_ImageFactory::Destroy();
    }
    std::string Python(const std::string& aScript)
    {
      std::ofstream(myDir.File("model.py")) << aScript;
      int locStatus = -1;
      const std::string locOut = ZavRunCommand("cd " + myDir.Path() + " && /usr/bin/python3 model.py 2>&1", &locStatus);
      EXPECT_EQ(locStatus, 0) << locOut;
      return locOut;
    }
    // A picture of random pixels (so that any shift shows), aWidth x
    // aHeight, bottom-up as TGA files usually are.
    void WritePicture(int aWidth, int aHeight)
    {
      Python("from PIL import Image\nimport numpy as np\n"
             "rng = np.random.default_rng(7)\n"
             "a = rng.integers(0, 256, size=(" + std::to_string(aHeight) + ", " + std::to_string(aWidth) +
             ", 3), dtype=np.uint8)\n"
             "Image.fromarray(a).save('picture.tga', orientation=-1)\n");
    }
    // Cuts the picture; every split is written as split_<column>_<row>.raw.
    bool Cut(const unsigned char* aSelection, std::vector<Split>& anOrder, RecordingProgress* aProgress)
    {
      return GroundTextureImport::Cut(myDir.File("picture.tga").c_str(), aSelection, aProgress,
                                      [&](const KC_Image& anImage, int aColumn, int aRow) {
                                        anOrder.push_back({aColumn, aRow});
                                        const std::string locName =
                                          "split_" + std::to_string(aColumn) + "_" + std::to_string(aRow);
                                        std::ofstream(myDir.File(locName + ".raw"), std::ios::binary)
                                          .write(reinterpret_cast<const char*>(anImage.GetData()),
                                                 (long)anImage.GetWidth() * anImage.GetHeight() * anImage.GetChannels());
                                        std::ofstream(myDir.File(locName + ".size"))
                                          << anImage.GetWidth() << " " << anImage.GetHeight() << " "
                                          << anImage.GetChannels();
                                      });
    }
    // Pillow's crop of column i, row j (rows counted from the picture's
    // bottom) against each written split: "same" for every one.
    std::string CompareSplits(const std::vector<Split>& someSplits)
    {
      std::string locList;
      for (const Split& s : someSplits)
        locList += "(" + std::to_string(s.myColumn) + "," + std::to_string(s.myRow) + "),";
      return Python("from PIL import Image\nimport numpy as np\n"
                    "p = Image.open('picture.tga').convert('RGB')\n"
                    "w8, h8 = p.width // 8, p.height // 8\n"
                    "for i, j in [" + locList + "]:\n"
                    "    c = np.asarray(p.crop((i * w8, (7 - j) * h8, (i + 1) * w8, (8 - j) * h8)))\n"
                    "    w, h, ch = map(int, open('split_%d_%d.size' % (i, j)).read().split())\n"
                    "    s = np.fromfile('split_%d_%d.raw' % (i, j), dtype=np.uint8).reshape(h, w, ch)[:, :, :3]\n"
                    "    print('same' if s.shape == c.shape and (s == c).all() else 'split %d %d differs %s %s' % (i, j, s.shape, c.shape))\n");
    }
    static std::string Repeat(const std::string& aLine, size_t aCount)
    {
      std::string locText;
      for (size_t i = 0; i < aCount; ++i)
        locText += aLine;
      return locText;
    }
    ZavTempDir myDir;
    bool myFactoryFlag = false;
  };
}

// 83 x 77: splits of 10 x 9 pixels, the last 3 columns and 5 rows unused.
TEST_F(GroundTextureImportTest, AllSplitsComeColumnByColumnAsPillowCropsThem)
{
  WritePicture(83, 77);
  std::vector<Split> locOrder;
  RecordingProgress locProgress;
  ZavDebugCapture locLog;
  ASSERT_TRUE(Cut(nullptr, locOrder, &locProgress));
  EXPECT_TRUE(locLog.Errors().empty()) << locLog.Errors()[0];
  ASSERT_EQ(locOrder.size(), 64u);
  for (int n = 0; n < 64; ++n)
  {
    EXPECT_EQ(locOrder[n].myColumn, n / 8) << n;
    EXPECT_EQ(locOrder[n].myRow, n % 8) << n;
  }
  EXPECT_EQ(CompareSplits(locOrder), Repeat("same\n", 64));
  ASSERT_EQ(locProgress.myPositions.size(), 64u);
  ASSERT_EQ(locProgress.myTexts.size(), 64u);
  for (int n = 1; n <= 64; ++n)
  {
    EXPECT_EQ(locProgress.myPositions[n - 1], n);
    EXPECT_EQ(locProgress.myTexts[n - 1], "Cropping and assigning tile nr " + std::to_string(n) + " of 64");
  }
}

// Flags at column * 8 + row: only those, in column order, counted 1..total.
TEST_F(GroundTextureImportTest, OnlyTheSelectedSplitsAreCutAndCounted)
{
  WritePicture(64, 48);
  unsigned char locSelection[64] = {};
  const std::vector<Split> locExpected = {{0, 7}, {2, 0}, {2, 3}, {5, 5}, {7, 1}};
  for (const Split& s : locExpected)
    locSelection[s.myColumn * 8 + s.myRow] = 1;
  EXPECT_EQ(GroundTextureImport::CountSplits(locSelection), 5);
  EXPECT_EQ(GroundTextureImport::CountSplits(nullptr), 64);
  std::vector<Split> locOrder;
  RecordingProgress locProgress;
  ASSERT_TRUE(Cut(locSelection, locOrder, &locProgress));
  ASSERT_EQ(locOrder.size(), locExpected.size());
  for (size_t n = 0; n < locExpected.size(); ++n)
  {
    EXPECT_EQ(locOrder[n].myColumn, locExpected[n].myColumn) << n;
    EXPECT_EQ(locOrder[n].myRow, locExpected[n].myRow) << n;
    EXPECT_EQ(locProgress.myTexts[n], "Cropping and assigning tile nr " + std::to_string(n + 1) + " of 5");
  }
  EXPECT_EQ(locProgress.myPositions, (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(CompareSplits(locOrder), Repeat("same\n", 5));

  // Nothing selected: nothing cut, no progress; without a progress the
  // splits still come.
  const unsigned char locNone[64] = {};
  RecordingProgress locQuiet;
  locOrder.clear();
  ASSERT_TRUE(Cut(locNone, locOrder, &locQuiet));
  EXPECT_TRUE(locOrder.empty());
  EXPECT_TRUE(locQuiet.myTexts.empty());
  ASSERT_TRUE(Cut(locSelection, locOrder, nullptr));
  EXPECT_EQ(locOrder.size(), 5u);
}

// Missing, shorter than a header, or less than a pixel a split: the error
// line and nothing handed on. Pixels cut short: every split is refused.
TEST_F(GroundTextureImportTest, PicturesThatCannotBeCutHandOnNothing)
{
  Python("from PIL import Image\nimport numpy as np\n"
         "Image.fromarray(np.zeros((5, 7, 3), dtype=np.uint8)).save('tiny.tga')\n"
         "Image.fromarray(np.full((64, 64, 3), 9, dtype=np.uint8)).save('whole.tga')\n"
         "d = open('whole.tga', 'rb').read()\n"
         "open('cut.tga', 'wb').write(d[:18 + 100])\n"
         "open('short.tga', 'wb').write(d[:10])\n");
  for (const char* locName : {"missing.tga", "short.tga", "tiny.tga"})
  {
    ZavDebugCapture locLog;
    RecordingProgress locProgress;
    int locSplits = 0;
    EXPECT_FALSE(GroundTextureImport::Cut(myDir.File(locName).c_str(), nullptr, &locProgress,
                                          [&](const KC_Image&, int, int) { ++locSplits; }))
      << locName;
    EXPECT_EQ(locLog.CountErrors("Failed to import gorund texture"), 1) << locName;
    EXPECT_EQ(locSplits, 0) << locName;
    EXPECT_TRUE(locProgress.myTexts.empty()) << locName;
  }
  ZavDebugCapture locLog;
  int locSplits = 0;
  GroundTextureImport::Cut(myDir.File("cut.tga").c_str(), nullptr, nullptr,
                           [&](const KC_Image&, int, int) { ++locSplits; });
  EXPECT_EQ(locSplits, 0);
  EXPECT_EQ(locLog.CountErrors("failed to load split image"), 64);
}

// The generation tool's selection as the facade hands it on: entry
// column * 8 + row.
TEST_F(ToolsMapTest, TheSelectedTextureTilesAreTheGenerationToolsSelection)
{
  GroundTextureGenerationTool* locTool = Facade()->GetGroundTextureGenerationTool();
  ASSERT_NE(locTool, nullptr);
  GroundSplitGrid locGrid = {};
  locGrid[1][6] = 1;
  locGrid[6][1] = 1;
  locGrid[7][7] = 1;
  locTool->SetSelection(locGrid);
  unsigned char locTiles[64];
  memset(locTiles, 0xAA, sizeof(locTiles));
  ASSERT_TRUE(Facade()->GetSelectedTextureTiles(locTiles));
  for (int i = 0; i < 64; ++i)
    EXPECT_EQ(locTiles[i], i == 14 || i == 49 || i == 63 ? 1 : 0) << i;
  // A rectangle of columns 2..4 and rows 1..2.
  locTool->SelectRect(SplitRect{2, 3, 5, 1});
  ASSERT_TRUE(Facade()->GetSelectedTextureTiles(locTiles));
  for (int c = 0; c < 8; ++c)
    for (int r = 0; r < 8; ++r)
      EXPECT_EQ(locTiles[c * 8 + r], c >= 2 && c <= 4 && r >= 1 && r <= 2 ? 1 : 0) << c << ", " << r;
}
