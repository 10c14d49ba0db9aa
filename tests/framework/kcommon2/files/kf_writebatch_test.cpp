// A batch of writes: writes, copies, moves and deletions of one thread wait
// beside their targets, read as they will be, and land together at the
// commit or not at all; a write that fails is remembered with its reason.
#include "kf_file.h"
#include "kf_writebatch.h"
#include "kf_testhelp.h"
#include "os_file.h"
#include "zav_testutil.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

namespace
{
  bool locWrite(const char* aPath, const std::string& aText)
  {
    KF_File locFile;
    // The chain stops at the first step that fails, and Close counts as one of them, so true means
    // that the file was opened, written and closed.
    return locFile.Open(aPath, KF_File::OPEN_WRITE) && locFile.Write(aText.data(), (uint32_t)aText.size()) &&
           locFile.Close();
  }

  // The marker keeps a file that cannot be opened apart from an empty one, which gives an empty
  // string.
  std::string locRead(const char* aPath)
  {
    KF_File locFile;
    if (!locFile.Open(aPath, KF_File::OPEN_READ))
      return "<none>";
    return std::string((const char*)locFile.GetBuffer(), locFile.GetSize());
  }

  // Each test starts with the same three files, written through the standard library and so
  // outside any batch. TearDown leaves the folder before myDir is destroyed; the batches are
  // locals of the tests and are gone by then.
  class WriteBatchTest : public testing::Test
  {
  protected:
    void SetUp() override
    {
      myOld = std::filesystem::current_path();
      std::filesystem::current_path(myDir.Path());
      kftest::WriteText("a.txt", "old a");
      kftest::WriteText("b.txt", "old b");
      kftest::WriteText("gone.txt", "old gone");
    }
    void TearDown() override { std::filesystem::current_path(myOld); }
    // The folder as the disk has it (no temporaries of the batch).
    std::vector<std::string> Disk() const { return ZavListFolder("."); }

    ZavTempDir myDir;
    std::filesystem::path myOld;
  };

  // Stages one of everything a batch takes.
  void locStage()
  {
    // No batch is passed in: the calls join the current batch of the calling thread, so the caller
    // creates it first. The order matters, since the copy must find the waiting "new a", and
    // new.txt must exist in the batch before it moves.
    EXPECT_TRUE(locWrite("a.txt", "new a"));
    EXPECT_TRUE(locWrite("new.txt", "new file"));
    EXPECT_TRUE(KF_File::Copy("a.txt", "copy.txt"));   // the copy of the waiting content
    EXPECT_TRUE(KF_File::Move("new.txt", "moved.txt"));
    EXPECT_TRUE(KF_File::Delete("gone.txt"));
    EXPECT_TRUE(KF_File::Move("b.txt", "B2.txt"));
  }
}

TEST_F(WriteBatchTest, TheThreadReadsWhatWillBeAndTheDiskKeepsTheOldUntilTheCommit)
{
  const std::vector<std::string> locBefore = Disk();
  KF_WriteBatch locBatch;
  ASSERT_TRUE(locBatch.IsCurrent());
  locStage();
  // This thread sees the batch ...
  EXPECT_EQ(locRead("a.txt"), "new a");
  EXPECT_EQ(locRead("copy.txt"), "new a");
  EXPECT_EQ(locRead("moved.txt"), "new file");
  EXPECT_EQ(locRead("B2.txt"), "old b");
  EXPECT_FALSE(KF_File::FileExists("new.txt"));
  EXPECT_FALSE(KF_File::FileExists("gone.txt"));
  EXPECT_FALSE(KF_File::FileExists("b.txt"));
  EXPECT_TRUE(KF_File::FileExists("MOVED.TXT"));  // names regardless of case
  // ... another thread and the disk do not.
  std::string locOther;
  // Joined at once, so locOther is complete before it is compared and the other thread reads while
  // the batch is still waiting.
  std::thread([&] { locOther = locRead("a.txt"); }).join();
  EXPECT_EQ(locOther, "old a");
  EXPECT_EQ(ZavReadFile("a.txt"), "old a");
  EXPECT_TRUE(std::filesystem::exists("gone.txt"));

  EXPECT_FALSE(locBatch.HasFailed());
  EXPECT_TRUE(locBatch.Commit());
  // The commit ends the batch for this thread although the object itself lives on to the end of
  // the test.
  EXPECT_EQ(KF_WriteBatch::GetCurrent(), nullptr);
  EXPECT_EQ(ZavReadFile("a.txt"), "new a");
  EXPECT_EQ(ZavReadFile("copy.txt"), "new a");
  EXPECT_EQ(ZavReadFile("moved.txt"), "new file");
  EXPECT_EQ(ZavReadFile("B2.txt"), "old b");
  // Capitals sort before small letters, so B2.txt leads. new.txt never shows up on disk, because
  // its move was taken into account before anything landed.
  EXPECT_EQ(Disk(), (std::vector<std::string>{"B2.txt", "a.txt", "copy.txt", "moved.txt"}));
  (void)locBefore;
}

TEST_F(WriteBatchTest, ABatchThatEndsWithoutACommitLeavesEveryFileAsItWas)
{
  const std::vector<std::string> locBefore = Disk();
  {
    // The inner scope ends the batch through its destructor, with neither Commit nor Discard
    // called.
    KF_WriteBatch locBatch;
    locStage();
  }
  EXPECT_EQ(Disk(), locBefore);
  EXPECT_EQ(ZavReadFile("a.txt"), "old a");
  EXPECT_EQ(ZavReadFile("gone.txt"), "old gone");
  EXPECT_EQ(locRead("a.txt"), "old a");
}

TEST_F(WriteBatchTest, AFailedWriteIsRememberedWithTheSystemsReason)
{
  KF_WriteBatch locBatch;
  EXPECT_TRUE(locWrite("a.txt", "new a"));
  // Set after the first write, so a.txt waits properly and b.txt is the first to fail. The hook
  // takes no account of batch or file, so it is removed again before the checks; until then only
  // EXPECT is used, which cannot skip the removal.
  OS_FileSetWriteHook([](OS_FileHandle, size_t) { return ENOSPC; });
  EXPECT_FALSE(locWrite("b.txt", "new b"));
  EXPECT_FALSE(KF_File::Copy("a.txt", "c.txt"));
  OS_FileSetWriteHook(nullptr);
  ASSERT_TRUE(locBatch.HasFailed());
  // The copy to c.txt failed later, yet the reason still names b.txt: the first failure is the one
  // that is kept.
  EXPECT_NE(std::string(locBatch.GetFailure()).find("b.txt"), std::string::npos) << locBatch.GetFailure();
  EXPECT_NE(std::string(locBatch.GetFailure()).find("No space left on device"), std::string::npos);
  locBatch.Discard();
  EXPECT_EQ(Disk(), (std::vector<std::string>{"a.txt", "b.txt", "gone.txt"}));
  EXPECT_EQ(ZavReadFile("a.txt"), "old a");
  EXPECT_EQ(ZavReadFile("b.txt"), "old b");
}

TEST_F(WriteBatchTest, AFileThatCannotBeSyncedAtTheCommitPutsNoneInPlace)
{
  KF_WriteBatch locBatch;
  locStage();
  // The disk refuses the syncs only now, when the commit asks for them.
  OS_FileSetSyncHook([](OS_FileHandle, size_t) { return EIO; });
  // Staging succeeded completely, so the failure can come only from the commit. It ends the batch
  // all the same, as the check of GetCurrent below shows.
  EXPECT_FALSE(locBatch.Commit());
  OS_FileSetSyncHook(nullptr);
  ASSERT_TRUE(locBatch.HasFailed());
  EXPECT_NE(std::string(locBatch.GetFailure()).find("a.txt"), std::string::npos) << locBatch.GetFailure();
  EXPECT_NE(std::string(locBatch.GetFailure()).find("Input/output error"), std::string::npos);
  EXPECT_EQ(KF_WriteBatch::GetCurrent(), nullptr);
  // Not a file moved, deleted or replaced, no temporary left behind.
  EXPECT_EQ(Disk(), (std::vector<std::string>{"a.txt", "b.txt", "gone.txt"}));
  EXPECT_EQ(ZavReadFile("a.txt"), "old a");
  EXPECT_EQ(ZavReadFile("b.txt"), "old b");
  EXPECT_EQ(ZavReadFile("gone.txt"), "old gone");
}

TEST_F(WriteBatchTest, ABatchOfManyFilesKeepsFewHandlesOpenAndPutsEveryFileInPlace)
{
  const auto locOpenHandles = [] {
    // Linux lists the open handles of the process in this folder. The handle used for the listing
    // is counted too, but equally in every call, so it drops out of the differences.
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator());
  };
  const auto locBefore = locOpenHandles();
  std::vector<std::string> locExpected{"a.txt", "b.txt", "gone.txt"};
  {
    KF_WriteBatch locBatch;
    for (int i = 0; i < 200; ++i)
    {
      const std::string locName = "f" + std::to_string(1000 + i) + ".txt";
      // Odd numbers are written and even ones copied, so both ways of filling a waiting file are
      // covered. Starting at 1000 keeps the names equally long, from f1000.txt to f1199.txt.
      ASSERT_TRUE(i % 2 ? locWrite(locName.c_str(), "file " + std::to_string(i))
                        : KF_File::Copy("a.txt", locName.c_str()));
      locExpected.push_back(locName);
    }
    // With 200 files waiting, one open handle per file would exceed this bound five times over.
    EXPECT_LE(locOpenHandles() - locBefore, 40);
    EXPECT_TRUE(locBatch.Commit());
  }
  EXPECT_EQ(locOpenHandles(), locBefore);
  std::sort(locExpected.begin(), locExpected.end());
  EXPECT_EQ(Disk(), locExpected);
  // Number 0 is a copy of a.txt, which this batch never writes, so it holds the old text; number
  // 199 is odd and was written.
  EXPECT_EQ(ZavReadFile("f1000.txt"), "old a");
  EXPECT_EQ(ZavReadFile("f1199.txt"), "file 199");
}
