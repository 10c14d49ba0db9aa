// The archive-aware folder tree over a disk folder and a mounted archive:
// the path to the start folder filled and selected, other folders one level
// deep, expansion, and the delete, which takes only plain folder names on
// disk below the root: an archive's "..", an archive-only folder and a link
// leading out are refused and nothing outside the root changes; and the
// "Select Folder" dialog over it.
#include "csdftreebrowser.h"

#include "cdlgfoldertreebrowser.h"
#include "kf_sdf.h"
#include "kf_sdfedit.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
  void locWrite(const std::string& aPath, const std::string& aText = "x")
  {
    if (fs::path(aPath).has_parent_path())
      fs::create_directories(fs::path(aPath).parent_path());
    std::ofstream(aPath) << aText;
  }

  // Every file and folder below aFolder with its size.
  std::map<std::string, uintmax_t> locSnapshot(const fs::path& aFolder)
  {
    std::map<std::string, uintmax_t> locFiles;
    for (auto it = fs::recursive_directory_iterator(aFolder); it != fs::recursive_directory_iterator(); ++it)
      locFiles[fs::relative(it->path(), aFolder).string()] = it->is_regular_file() ? it->file_size() : 0;
    return locFiles;
  }

  std::string locChildren(const CSDFTreeBrowser& aTree, int anItem)
  {
    std::string locText;
    for (int c : anItem < 0 ? aTree.GetTopLevel() : aTree.GetItem(anItem).myChildren)
      locText += (locText.empty() ? "" : " ") + std::string(aTree.GetItem(c).myText);
    return locText;
  }

  class FolderTreeTest : public testing::Test
  {
  protected:
    void SetUp() override
    {
      myOld = fs::current_path();
      fs::current_path(myDir.Path());
    }
    void TearDown() override
    {
      KF_SDF::Unmount();
      fs::current_path(myOld);
    }
    // An archive of the given entries (written from disk, then the disk
    // copies removed), mounted before the disk.
    static void MountArchive(const std::vector<std::string>& someEntries)
    {
      for (const std::string& locEntry : someEntries)
        locWrite("pack/" + locEntry);
      fs::current_path("pack");
      KF_SDFEdit locEdit;
      for (const std::string& locEntry : someEntries)
        ASSERT_TRUE(locEdit.AddFile(locEntry.c_str()));
      ASSERT_TRUE(locEdit.Write("../fixture.sdf")) << KF_SDFEdit::GetLastErrorText();
      fs::current_path("..");
      fs::remove_all("pack");
      ASSERT_NE(KF_SDF::Mount("fixture.sdf", 1), nullptr);
    }
    ZavTempDir myDir;
    fs::path myOld;
  };
}

TEST_F(FolderTreeTest, TheStartFolderIsFilledAndSelectedAndOthersOneLevelDeep)
{
  for (const char* locFile : {"a/b/c/d/f", "a/b/g/f", "a/e/f/f", "a/bc/h/i/f", "z/y/x/w/f", "q/f"})
    locWrite(locFile);
  MountArchive({"a/b/arc/inner/f.txt"});

  struct Case
  {
    const char* myStart;
    const char* mySelected;
  };
  for (const Case& c : {Case{"a/b", "a/b"}, Case{"a/b/file.ext", "a/b"}, Case{"a/bc", "a/bc"}})
  {
    SCOPED_TRACE(c.myStart);
    CSDFTreeBrowser locTree("", c.myStart, false);
    std::vector<std::string> locErrors;
    locTree.myShowError = [&](const char* aText, const char*) { locErrors.push_back(aText); };
    ASSERT_TRUE(locTree.Fill());
    EXPECT_TRUE(locErrors.empty());
    EXPECT_STREQ(locTree.GetItemPath(locTree.GetSelected()), c.mySelected);
    EXPECT_TRUE(locTree.GetItem(locTree.GetSelected()).myExpandedFlag);
    // The top level sorted; every top-level folder shows its sub-folders.
    EXPECT_EQ(locChildren(locTree, -1).find("a q z"), 0u) << locChildren(locTree, -1);
    EXPECT_NE(locTree.FindItem("z/y"), -1);
    EXPECT_EQ(locTree.FindItem("z/y/x"), -1);
    EXPECT_NE(locTree.FindItem("a/e/f"), -1);
    // The archive's folder under a/b, shown with the disk's.
    EXPECT_NE(locTree.FindItem("a/b/arc"), -1);
    // Only the folders on the way are descended: a/bc is not below a/b.
    const bool locToB = std::string(c.mySelected) == "a/b";
    EXPECT_EQ(locTree.FindItem("a/b/c/d") != -1, locToB);
    EXPECT_EQ(locTree.FindItem("a/bc/h/i") != -1, !locToB);
  }
}

TEST_F(FolderTreeTest, ExpandingListsOneMoreLevelOnce)
{
  for (const char* locFile : {"a/b/f", "z/y/x/w/v/f"})
    locWrite(locFile);
  CSDFTreeBrowser locTree("", "a/b", false);
  ASSERT_TRUE(locTree.Fill());
  const int locZ = locTree.FindItem("z");
  ASSERT_NE(locZ, -1);
  EXPECT_EQ(locTree.FindItem("z/y/x"), -1);
  locTree.OnItemExpanding(locZ);
  EXPECT_NE(locTree.FindItem("z/y/x"), -1);
  EXPECT_EQ(locTree.FindItem("z/y/x/w"), -1);
  const size_t locShown = locChildren(locTree, locTree.FindItem("z/y")).size();
  locTree.OnItemExpanding(locZ);
  EXPECT_EQ(locChildren(locTree, locTree.FindItem("z/y")).size(), locShown);
  EXPECT_NE(locTree.FindItem("z/y/x"), -1);
  EXPECT_STREQ(locTree.GetFullPath(locZ), "z");
}

TEST_F(FolderTreeTest, OnlyPlainDiskFoldersBelowTheRootAreDeleted)
{
  for (const char* locFile : {"root/x/keep", "root/gone/sub/f", "root/kept/f", "outside/precious", "root/y/f"})
    locWrite(locFile);
  fs::create_directory_symlink("../outside", "root/link");
  // The archive names a folder ".." at the top and one below x, and a
  // folder that exists only inside it.
  MountArchive({"root/../evil.txt", "root/x/../evil2.txt", "root/onlyarchive/f.txt"});

  struct Case
  {
    const char* myItem;
    bool myAnswer;
    bool myDeleted;
  };
  const Case locCases[] = {
    {"..", true, false},    {"x/..", true, false},  {"onlyarchive", true, false},
    {"link", true, false},  {"gone", false, false}, {"gone", true, true},
  };
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.myItem);
    CSDFTreeBrowser locTree("root", "root/kept", false);
    std::vector<std::string> locErrors, locQuestions;
    locTree.myShowError = [&](const char* aText, const char*) { locErrors.push_back(aText); };
    locTree.myAsk = [&](const char* aText, const char*) {
      locQuestions.push_back(aText);
      return c.myAnswer;
    };
    ASSERT_TRUE(locTree.Fill());
    const int locItem = locTree.FindItem(c.myItem);
    ASSERT_NE(locItem, -1) << "not listed";
    locTree.Select(locItem);
    const auto locBefore = locSnapshot(myDir.Path());
    locTree.DeleteSelected();
    EXPECT_EQ(locQuestions, (std::vector<std::string>{CSDFTreeBrowser::DELETE_QUESTION}));
    auto locAfter = locSnapshot(myDir.Path());
    if (c.myDeleted)
    {
      EXPECT_TRUE(locErrors.empty());
      EXPECT_FALSE(fs::exists("root/gone"));
      for (const char* locGone : {"root/gone", "root/gone/sub", "root/gone/sub/f"})
        locAfter[locGone] = locBefore.at(locGone);
    }
    else
    {
      EXPECT_EQ(locErrors, c.myAnswer ? std::vector<std::string>{"Failed to delete folder"} : std::vector<std::string>{});
    }
    EXPECT_EQ(locAfter, locBefore);
    // The tree is listed again with the start folder selected.
    EXPECT_STREQ(locTree.GetItemPath(locTree.GetSelected()), "kept");
  }
}

TEST_F(FolderTreeTest, ARootThatCannotBeListedIsReportedOrMade)
{
  for (bool locCreate : {false, true})
  {
    CSDFTreeBrowser locTree("new/root", "", locCreate);
    std::vector<std::string> locErrors;
    locTree.myShowError = [&](const char* aText, const char*) { locErrors.push_back(aText); };
    EXPECT_EQ(locTree.Fill(), locCreate);
    EXPECT_EQ(locErrors.empty(), locCreate);
    EXPECT_EQ(fs::is_directory("new/root"), locCreate);
    EXPECT_TRUE(locTree.GetFullPath(-1).IsEmpty());
  }
}

TEST_F(FolderTreeTest, TheSelectFolderDialogFollowsTheSelectionAndKeepsTheLastFolder)
{
  for (const char* locFile : {"a/b/f", "c/f"})
    locWrite(locFile);
  CDlgFolderTreeBrowser locDialog("", "a/b", false, false);
  locDialog.InitDialog();
  EXPECT_FALSE(locDialog.IsDeleteShown());
  EXPECT_TRUE(locDialog.IsOkEnabled());
  EXPECT_STREQ(locDialog.GetSelectedPath(), "a/b");
  locDialog.GetTree().Select(locDialog.GetTree().FindItem("c"));
  locDialog.OnSelectionChanged();
  EXPECT_STREQ(locDialog.GetSelectedPath(), "c");
  // A selection without a path disables OK and keeps the last folder.
  locDialog.GetTree().Select(-1);
  locDialog.OnSelectionChanged();
  EXPECT_FALSE(locDialog.IsOkEnabled());
  EXPECT_FALSE(locDialog.IsDeleteEnabled());
  EXPECT_STREQ(locDialog.GetSelectedPath(), "c");
  // Without the delete flag the delete does nothing.
  locDialog.GetTree().Select(locDialog.GetTree().FindItem("c"));
  locDialog.GetTree().myAsk = [](const char*, const char*) { return true; };
  locDialog.OnDeleteFolder();
  EXPECT_TRUE(fs::is_directory("c"));
  CDlgFolderTreeBrowser locDeleting("", "a/b", false, true);
  locDeleting.InitDialog();
  EXPECT_TRUE(locDeleting.IsDeleteShown());
  locDeleting.SetTitle("Export roads");
  EXPECT_STREQ(locDeleting.GetTitle(), "Export roads");
}
