// The texture image browser over a folder of images made by Pillow: the start
// path's file picked, a folder's first shown image picked otherwise, the
// images in the reverse of the folder's listing, extensions matched ignoring
// case, files above the limits listed without thumbnail or preview but still
// accepted, a broken image refused with its box, a folder that cannot be
// listed reported, and the preview's fit.
#include "cdlgtexturebrowser.h"

#include "kc_image.h"
#include "kc_imagefactory.h"
#include "kc_thumbnailcache.h"
#include "kf_file.h"
#include "kf_sdf.h"
#include "kf_sdfedit.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
  class TextureBrowserTest : public testing::Test
  {
  protected:
    void SetUp() override
    {
      myOld = fs::current_path();
      fs::current_path(myDir.Path());
      ASSERT_TRUE(KC_ImageFactory::Create());
    }
    void TearDown() override
    {
      KF_SDF::Unmount();
      KC_ImageFactory::Destroy();
      fs::current_path(myOld);
    }
    // Images written by Pillow: (path, width, height, mode) each.
    static void MakeImages(const std::string& someSpecs)
    {
      const std::string locScript = "from PIL import Image\n"
                                    "import os\n"
                                    "for p, w, h, m in [" +
                                    someSpecs +
                                    "]:\n"
                                    "    os.makedirs(os.path.dirname(p) or '.', exist_ok=True)\n"
                                    "    Image.new(m, (w, h), (10, 20, 30, 255)[:len(m)]).save(p, format='TGA')\n";
      std::ofstream("make.py") << locScript;
      int locStatus = -1;
      ZavRunCommand("/usr/bin/python3 make.py 2>&1", &locStatus);
      ASSERT_EQ(locStatus, 0);
    }
    // The image names of a folder as the file layer lists them.
    static std::vector<std::string> ListedImages(const char* aFolder)
    {
      KF_File::DirList locList;
      std::vector<std::string> locNames;
      if (KF_File::GetDir(aFolder, locList))
        for (const KF_File::DirList::Entry* e = locList.GetFirst(); e; e = e->myNext)
          if (!e->myIsDirectory && CDlgTextureBrowser::IsImageFile(e->myName))
            locNames.push_back(e->myName.GetString());
      return locNames;
    }
    static std::vector<std::string> Shown(const CDlgTextureBrowser& aDialog)
    {
      std::vector<std::string> locNames;
      for (const CDlgTextureBrowser::Item& locItem : aDialog.GetItems())
        locNames.push_back(locItem.myName.GetString());
      return locNames;
    }
    ZavTempDir myDir;
    fs::path myOld;
  };
}

TEST_F(TextureBrowserTest, StartPathPicksItsFileOrTheFirstShown)
{
  MakeImages("('tex/a.tga', 64, 32, 'RGBA'), ('tex/b.tga', 16, 16, 'RGB'), ('tex/IMAGE.TGA', 8, 4, 'RGB')");
  std::ofstream("tex/notes.txt") << "not an image";
  fs::create_directories("tex/sub.d");
  const std::vector<std::string> locListed = ListedImages("tex");
  ASSERT_EQ(locListed.size(), 3u);
  const std::vector<std::string> locReversed(locListed.rbegin(), locListed.rend());

  struct Case
  {
    const char* myStartPath;
    std::string myPicked;
    std::string myInfo;
  };
  const Case locCases[] = {
    // A file: its folder listed, that file picked.
    {"tex/a.tga", "a.tga", "64x32x32bpp - tex/a.tga"},
    // The case of the start name does not matter.
    {"tex\\image.tga", "IMAGE.TGA", "8x4x32bpp - tex/IMAGE.TGA"},
    // A folder with a trailing slash: the first shown item.
    {"tex/", locReversed[0], ""},
  };
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.myStartPath);
    CDlgTextureBrowser locDialog(c.myStartPath);
    std::vector<std::string> locErrors;
    locDialog.myShowError = [&](const char* aText, const char*) { locErrors.push_back(aText); };
    ASSERT_TRUE(locDialog.OnInitDialog());
    EXPECT_TRUE(locErrors.empty());
    EXPECT_EQ(std::string(locDialog.GetCurrentFolder()), "tex");
    EXPECT_EQ(Shown(locDialog), locReversed);
    EXPECT_TRUE(locDialog.IsOkEnabled());
    EXPECT_EQ(std::string(locDialog.GetSelectedFile()), "tex/" + c.myPicked);
    if (!c.myInfo.empty())
    {
      EXPECT_EQ(std::string(locDialog.GetInfoText()), c.myInfo);
    }
    ASSERT_NE(locDialog.GetPreview(), nullptr);
    for (const CDlgTextureBrowser::Item& locItem : locDialog.GetItems())
    {
      ASSERT_NE(locItem.myThumbnail, nullptr) << locItem.myName.GetString();
      EXPECT_EQ(locItem.myThumbnail->GetBitDepth(), 32u);
    }
  }
}

// A folder listed with a cache of previews leaves each image's preview in
// the cache once the listing returns: 128 x 128, 32 bits, of the image's own
// colour as Pillow reads the cached file; no temporary file stays beside
// them, and the next listing shows the same thumbnails from the cache.
TEST_F(TextureBrowserTest, AListedFolderLeavesItsPreviewsInTheCache)
{
  MakeImages("('tex/a.tga', 64, 32, 'RGBA'), ('tex/b.tga', 16, 16, 'RGB'), ('tex/c.tga', 300, 200, 'RGB')");
  ZavTempDir locCache;
  const char* locOld = getenv("XDG_CACHE_HOME");
  const std::string locOldCache = locOld ? locOld : "";
  setenv("XDG_CACHE_HOME", locCache.Path().c_str(), 1);
  ASSERT_TRUE(KC_ThumbnailCache::Init());
  const int S = CDlgTextureBrowser::THUMBNAIL_SIZE;
  std::vector<std::string> locPreviews;
  {
    CDlgTextureBrowser locDialog("tex/");
    ASSERT_TRUE(locDialog.FillFileList("tex/", S, S));
    ASSERT_EQ(locDialog.GetItems().size(), 3u);
    for (const char* locName : {"tex/a.tga", "tex/b.tga", "tex/c.tga"})
    {
      uint32_t locStamp = 0, locSize = 0;
      ASSERT_TRUE(KF_File::GetFileInfo(locName, &locStamp, &locSize));
      KC_String locPreview;
      ASSERT_TRUE(KC_ThumbnailCache::BuildThumbnailPath(locPreview, locName, locStamp, locSize, S, S,
                                                        CDlgTextureBrowser::SCREEN_BIT_DEPTH));
      EXPECT_TRUE(fs::is_regular_file(locPreview.GetString())) << locPreview.GetString();
      locPreviews.push_back(locPreview.GetString());
    }
  }
  std::string locList;
  for (const std::string& p : locPreviews)
    locList += "'" + p + "',";
  std::ofstream("check.py") << "from PIL import Image\n"
                               "for p in [" + locList + "]:\n"
                               "    im = Image.open(p)\n"
                               "    assert im.size == (128, 128) and im.mode == 'RGBA', (p, im.size, im.mode)\n"
                               "    assert set(im.getdata()) == {(10, 20, 30, 255)}, (p, set(im.getdata()))\n";
  int locStatus = -1;
  const std::string locOut = ZavRunCommand("/usr/bin/python3 check.py 2>&1", &locStatus);
  EXPECT_EQ(locStatus, 0) << locOut;
  for (const auto& e : fs::recursive_directory_iterator(locCache.Path()))
    EXPECT_NE(e.path().filename().string()[0], '.') << e.path();

  // From the cache now: a marked preview is what the next listing shows.
  std::unique_ptr<KC_Image> locMarked(KC_Image::CreateImage(32, S, S));
  locMarked->Fill(0x5A);
  ASSERT_TRUE(locMarked->Save(locPreviews[1].c_str()));
  CDlgTextureBrowser locAgain("tex/");
  ASSERT_TRUE(locAgain.FillFileList("tex/", S, S));
  bool locSeen = false;
  for (const CDlgTextureBrowser::Item& locItem : locAgain.GetItems())
    if (locItem.myName == "b.tga")
    {
      ASSERT_NE(locItem.myThumbnail, nullptr);
      locSeen = true;
      EXPECT_EQ(locItem.myThumbnail->GetPixel(5, 5)[1], 0x5A);
    }
  EXPECT_TRUE(locSeen);
  KC_ThumbnailCache::Shutdown();
  setenv("XDG_CACHE_HOME", locOldCache.c_str(), 1);
}

TEST_F(TextureBrowserTest, FolderChangesDisableOkUntilAnImageIsPicked)
{
  MakeImages("('tex/a.tga', 4, 4, 'RGB')");
  fs::create_directories("empty");
  CDlgTextureBrowser locDialog("tex/a.tga");
  ASSERT_TRUE(locDialog.OnInitDialog());
  ASSERT_TRUE(locDialog.IsOkEnabled());

  // Another folder without images: nothing listed, OK off, no preview.
  CSDFTreeBrowser& locTree = locDialog.GetFolderTree();
  const int locEmpty = locTree.FindItem("empty");
  ASSERT_GE(locEmpty, 0);
  locTree.Select(locEmpty);
  locDialog.OnFolderSelected();
  EXPECT_TRUE(locDialog.GetItems().empty());
  EXPECT_FALSE(locDialog.IsOkEnabled());
  EXPECT_EQ(locDialog.GetPreview(), nullptr);

  // Back to the images: the first one picked again; a double click accepts it.
  locTree.Select(locTree.FindItem("tex"));
  locDialog.OnFolderSelected();
  ASSERT_EQ(locDialog.GetItems().size(), 1u);
  EXPECT_TRUE(locDialog.OnImageDoubleClick(0));
  EXPECT_EQ(std::string(locDialog.GetSelectedFile()), "tex/a.tga");
}

TEST_F(TextureBrowserTest, FilesAboveTheLimitsStaySelectableWithoutThumbnailOrPreview)
{
  // 1500 x 1500 at 32 bits: 9,000,018 bytes, above the default 8 MB limits.
  MakeImages("('big/huge.tga', 1500, 1500, 'RGBA'), ('big/small.tga', 8, 8, 'RGB')");
  ASSERT_GT(fs::file_size("big/huge.tga"), 8u * 1048576u);
  CDlgTextureBrowser locDialog("big/huge.tga");
  std::vector<std::string> locErrors;
  locDialog.myShowError = [&](const char* aText, const char*) { locErrors.push_back(aText); };
  ASSERT_TRUE(locDialog.OnInitDialog());
  ASSERT_EQ(locDialog.GetItems().size(), 2u);
  for (const CDlgTextureBrowser::Item& locItem : locDialog.GetItems())
    EXPECT_EQ(locItem.myThumbnail == nullptr, locItem.myName == "huge.tga") << locItem.myName.GetString();
  EXPECT_EQ(std::string(locDialog.GetInfoText()), "?x?x?bpp - big/huge.tga");
  EXPECT_EQ(locDialog.GetPreview(), nullptr);
  EXPECT_TRUE(locDialog.IsOkEnabled());
  EXPECT_EQ(std::string(locDialog.GetSelectedFile()), "big/huge.tga");
  EXPECT_TRUE(locErrors.empty());
}

TEST_F(TextureBrowserTest, BrokenImagesAndMissingFoldersAreReported)
{
  fs::create_directories("bad");
  std::ofstream("bad/broken.tga") << "this is no image at all";
  {
    CDlgTextureBrowser locDialog("bad/broken.tga");
    std::vector<std::string> locErrors;
    locDialog.myShowError = [&](const char* aText, const char* aCaption) {
      locErrors.push_back(std::string(aCaption) + ": " + aText);
    };
    ASSERT_TRUE(locDialog.OnInitDialog());
    // Listed (whatever the cache made of it) and picked, but no preview.
    ASSERT_EQ(locDialog.GetItems().size(), 1u);
    EXPECT_TRUE(locDialog.IsOkEnabled());
    EXPECT_EQ(locDialog.GetPreview(), nullptr);
    EXPECT_EQ(locErrors, std::vector<std::string>{"Error: Failed to generate preview"});
  }
  {
    CDlgTextureBrowser locDialog("nowhere/a.tga");
    std::vector<std::string> locErrors;
    locDialog.myShowError = [&](const char* aText, const char* aCaption) {
      locErrors.push_back(std::string(aCaption) + ": " + aText);
    };
    locDialog.ShowFolder("nowhere/");
    EXPECT_EQ(locErrors, std::vector<std::string>{"Error: Could not retrieve images from folder nowhere/"});
    EXPECT_TRUE(locDialog.GetSelectedFile().IsEmpty());
    EXPECT_TRUE(locDialog.GetCurrentFolder().IsEmpty());
    EXPECT_FALSE(locDialog.IsOkEnabled());
  }
}

TEST_F(TextureBrowserTest, PreviewKeepsTheAspectInsideItsArea)
{
  struct Case
  {
    unsigned myWidth, myHeight;
    int myAreaWidth, myAreaHeight;
    int myOutWidth, myOutHeight;
  };
  const Case locCases[] = {
    {1000, 500, 400, 300, 400, 200}, // wide: the area's width
    {64, 64, 400, 300, 300, 300},    // square: the smaller side
    {100, 1000, 400, 300, 30, 300},  // tall: the area's height
    {500, 450, 400, 300, 333, 300},  // wide but too high: the height, 500 * 300 / 450 truncated
    {450, 500, 300, 400, 300, 333},  // tall but too wide: the width, 500 * 300 / 450 truncated
    {1000, 1, 400, 300, 400, 1},     // a zero height becomes 1
  };
  for (const Case& c : locCases)
  {
    int locWidth = 0, locHeight = 0;
    CDlgTextureBrowser::FitPreview(c.myWidth, c.myHeight, c.myAreaWidth, c.myAreaHeight, locWidth, locHeight);
    EXPECT_EQ(locWidth, c.myOutWidth) << c.myWidth << "x" << c.myHeight;
    EXPECT_EQ(locHeight, c.myOutHeight) << c.myWidth << "x" << c.myHeight;
  }

  // The shown preview is the picked image scaled to that size.
  MakeImages("('wide/w.tga', 1000, 500, 'RGB')");
  CDlgTextureBrowser locDialog("wide/w.tga");
  locDialog.SetPreviewArea(400, 300);
  ASSERT_TRUE(locDialog.OnInitDialog());
  ASSERT_NE(locDialog.GetPreview(), nullptr);
  EXPECT_EQ(locDialog.GetPreview()->GetWidth(), 400u);
  EXPECT_EQ(locDialog.GetPreview()->GetHeight(), 200u);
  EXPECT_EQ(std::string(locDialog.GetInfoText()), "1000x500x32bpp - wide/w.tga");
}

// A folder inside a mounted archive lists as a disk folder does: in the
// reverse of the archive's order (a.tga then b.dds shows b.dds first), names
// of any case, and a truncated image listed without a thumbnail, whose pick
// reports that no preview could be made.
TEST_F(TextureBrowserTest, AnArchiveFolderListsInReverseOfTheArchiveOrder)
{
  const std::string locScript = "from PIL import Image\n"
                                "import os\n"
                                "os.makedirs('pack/tex', exist_ok=True)\n"
                                "Image.new('RGB', (16, 8), (1, 2, 3)).save('pack/tex/a.tga')\n"
                                "Image.new('RGBA', (8, 8), (4, 5, 6, 7)).save('pack/tex/b.dds')\n"
                                "Image.new('RGB', (4, 2), (8, 9, 10)).save('pack/tex/IMAGE.TGA', format='TGA')\n"
                                "Image.new('RGB', (64, 64), (11, 12, 13)).save('full.tga')\n"
                                "data = open('full.tga', 'rb').read()\n"
                                "open('pack/tex/cut.tga', 'wb').write(data[:18 + 100])\n";
  std::ofstream("make.py") << locScript;
  int locStatus = -1;
  ZavRunCommand("/usr/bin/python3 make.py 2>&1", &locStatus);
  ASSERT_EQ(locStatus, 0);
  fs::current_path("pack");
  {
    KF_SDFEdit locEdit;
    for (const char* locEntry : {"tex/a.tga", "tex/b.dds", "tex/IMAGE.TGA", "tex/cut.tga"})
      ASSERT_TRUE(locEdit.AddFile(locEntry)) << locEntry;
    ASSERT_TRUE(locEdit.Write("../images.sdf")) << KF_SDFEdit::GetLastErrorText();
  }
  fs::current_path("..");
  fs::remove_all("pack");
  ASSERT_NE(KF_SDF::Mount("images.sdf", 1), nullptr);
  // The archive keeps an order of its own; a.tga comes before b.dds in it.
  const std::vector<std::string> locListed = ListedImages("tex");
  ASSERT_EQ(locListed.size(), 4u);
  const auto locA = std::find(locListed.begin(), locListed.end(), "a.tga");
  const auto locB = std::find(locListed.begin(), locListed.end(), "b.dds");
  ASSERT_TRUE(locA < locB && locB != locListed.end());
  ASSERT_NE(std::find(locListed.begin(), locListed.end(), "IMAGE.TGA"), locListed.end());
  const std::vector<std::string> locReversed(locListed.rbegin(), locListed.rend());

  CDlgTextureBrowser locDialog("tex/");
  std::vector<std::string> locErrors;
  locDialog.myShowError = [&](const char* aText, const char* aCaption) {
    locErrors.push_back(std::string(aCaption) + ": " + aText);
  };
  ASSERT_TRUE(locDialog.OnInitDialog());
  EXPECT_EQ(std::string(locDialog.GetCurrentFolder()), "tex");
  const std::vector<std::string> locShown = Shown(locDialog);
  ASSERT_EQ(locShown, locReversed);
  for (const CDlgTextureBrowser::Item& locItem : locDialog.GetItems())
    EXPECT_EQ(locItem.myThumbnail == nullptr, locItem.myName == "cut.tga") << locItem.myName.GetString();
  EXPECT_TRUE(locDialog.IsOkEnabled());

  const struct
  {
    std::string myName;
    std::string myInfo;
  } locPicks[] = {{"IMAGE.TGA", "4x2x32bpp - tex/IMAGE.TGA"},
                  {"b.dds", "8x8x32bpp - tex/b.dds"},
                  {"a.tga", "16x8x32bpp - tex/a.tga"},
                  {"cut.tga", ""}};
  for (const auto& p : locPicks)
  {
    SCOPED_TRACE(p.myName);
    locErrors.clear();
    locDialog.OnImageChanged(int(std::find(locShown.begin(), locShown.end(), p.myName) - locShown.begin()));
    EXPECT_EQ(std::string(locDialog.GetSelectedFile()), "tex/" + p.myName);
    EXPECT_TRUE(locDialog.IsOkEnabled());
    if (p.myInfo.empty())
    {
      // The truncated one stays selectable, without a preview.
      EXPECT_EQ(locDialog.GetPreview(), nullptr);
      EXPECT_EQ(locErrors, std::vector<std::string>{"Error: Failed to generate preview"});
      continue;
    }
    EXPECT_EQ(std::string(locDialog.GetInfoText()), p.myInfo);
    EXPECT_NE(locDialog.GetPreview(), nullptr);
    EXPECT_TRUE(locErrors.empty());
  }
}
