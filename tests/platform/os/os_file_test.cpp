/*
 * Checks that replacing a file by copying is all or nothing: the target holds either the complete
 * new content or its old content, and no temporary file stays beside it. Most tests use the single
 * call that does everything, while the last drives its two halves, copying to a temporary and then
 * committing or discarding it. Each test works in its own temporary folder and counts or lists the
 * entries there to find leftovers. Failures are provoked with bad sources, a disk that is too
 * small and a folder in the target's place.
 */
#include "os_file.h"

#include "zav_testutil.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace
{
  // Fills a string from a simple generator, so the same count and seed give the same bytes on each
  // run. The top byte of the state is used because the low bits of such generators repeat after
  // short periods. Seed 0 gives 1013904223 first, whose top byte is 60.
  std::string locBytes(size_t aCount, uint32_t aSeed)
  {
    std::string locText(aCount, '\0');
    for (char& c : locText)
    {
      aSeed = aSeed * 1664525u + 1013904223u;
      c = char(aSeed >> 24);
    }
    return locText;
  }

  void locWrite(const std::string& aPath, const std::string& aText)
  {
    // The temporary stream closes at the end of the statement, so the file is complete when the
    // function returns.
    std::ofstream(aPath, std::ios::binary).write(aText.data(), std::streamsize(aText.size()));
  }
}

TEST(OS_FileCopy, CopiesEveryByteAndKeepsTheTimeWithNothingLeftBeside)
{
  ZavTempDir locDir;
  const std::filesystem::file_time_type locTime(std::chrono::seconds(1000000000));
  // Empty, one byte, past the copy buffer, several megabytes, and over an
  // old target longer than the new content.
  const size_t locSizes[] = {0, 1, 65536 + 7, 3 * 1024 * 1024 + 5};
  for (size_t locSize : locSizes)
  {
    const std::string locSource = locDir.File("source" + std::to_string(locSize));
    const std::string locTarget = locDir.File("out/target" + std::to_string(locSize));
    const std::string locContent = locBytes(locSize, uint32_t(locSize));
    locWrite(locSource, locContent);
    // Set after the content is written, since writing changes the time. A fixed time also shows
    // that the target's time was carried over and is not just the moment of the copy.
    std::filesystem::last_write_time(locSource, locTime);
    std::filesystem::create_directories(locDir.File("out"));
    // The old target is 100 bytes longer than the source, so a tail left from it would break the
    // comparison.
    locWrite(locTarget, std::string(locSize + 100, 'o'));
    ASSERT_TRUE(OS_FileCopyReplace(locSource.c_str(), locTarget.c_str())) << locSize;
    EXPECT_EQ(ZavReadFile(locTarget), locContent) << locSize;
    EXPECT_EQ(std::filesystem::last_write_time(locTarget), locTime) << locSize;
  }
  // One target for each of the four sizes; a fifth entry would be a leftover.
  EXPECT_EQ(ZavListFolder(locDir.File("out")).size(), 4u) << "no temporary stays behind";
}

TEST(OS_FileCopy, AFileWhoseSizeTheSystemCannotTellIsCopiedWhole)
{
  // The kernel's files report size 0; the copy still holds their text.
  ZavTempDir locDir;
  const std::string locTarget = locDir.File("version");
  ASSERT_TRUE(OS_FileCopyReplace("/proc/version", locTarget.c_str()));
  const std::string locText = ZavReadFile("/proc/version");
  ASSERT_FALSE(locText.empty());
  EXPECT_EQ(ZavReadFile(locTarget), locText);
}

TEST(OS_FileCopy, AFailedCopyKeepsTheOldTarget)
{
  ZavTempDir locDir;
  const std::string locTarget = locDir.File("target");
  locWrite(locTarget, "old");
  std::filesystem::create_directories(locDir.File("folder"));
  struct Case
  {
    const char* myName;
    std::string mySource;
  };
  const Case locCases[] = {
    {"a missing source", locDir.File("none")},
    {"a folder as the source", locDir.File("folder")},
  };
  for (const Case& c : locCases)
  {
    EXPECT_FALSE(OS_FileCopyReplace(c.mySource.c_str(), locTarget.c_str())) << c.myName;
    EXPECT_EQ(ZavReadFile(locTarget), "old") << c.myName;
  }
  // The two entries are the old target and the folder used as a source.
  EXPECT_EQ(ZavListFolder(locDir.Path()).size(), 2u) << "no temporary stays behind";
}

TEST(OS_FileCopy, ACopyThatFillsTheDiskKeepsTheOldTarget)
{
  ZavTempDir locDir;
  const std::string locDisk = locDir.File("small");
  // The disk holds 256 KiB and the source is 1 MiB, so the copy has to run out of space part way.
  // The source lies outside the small disk, where there is room for it. Being declared after
  // locDir, this object is destroyed before it.
  ZavSmallDisk locSmall(locDisk, 256 * 1024);
  if (!locSmall.IsMounted())
    GTEST_SKIP() << "this process may not mount a small file system";
  const std::string locSource = locDir.File("big");
  locWrite(locSource, locBytes(1024 * 1024, 7));
  const std::string locTarget = locDisk + "/target";
  locWrite(locTarget, "old");
  char locTemp[4096];
  EXPECT_EQ(OS_FileCopyToTempBeside(locSource.c_str(), locTarget.c_str(), locTemp, sizeof(locTemp)),
            OS_INVALID_FILE_HANDLE);
  EXPECT_STRNE(OS_FileLastErrorText(), "no error");
  EXPECT_FALSE(OS_FileCopyReplace(locSource.c_str(), locTarget.c_str()));
  EXPECT_EQ(ZavReadFile(locTarget), "old");
  // Both failed attempts above must have removed their partly written temporaries.
  EXPECT_EQ(ZavListFolder(locDisk), std::vector<std::string>{"target"});
}

TEST(OS_FileCopy, TheTwoHalvesReplaceOnlyOnCommit)
{
  ZavTempDir locDir;
  const std::string locSource = locDir.File("source");
  locWrite(locSource, "new content");
  const std::string locTarget = locDir.File("target");
  locWrite(locTarget, "old");
  char locTemp[4096];
  // Copied beside: the target is unchanged until the commit.
  OS_FileHandle locHandle = OS_FileCopyToTempBeside(locSource.c_str(), locTarget.c_str(), locTemp, sizeof(locTemp));
  ASSERT_NE(locHandle, OS_INVALID_FILE_HANDLE);
  EXPECT_EQ(ZavReadFile(locTarget), "old");
  EXPECT_EQ(ZavReadFile(locTemp), "new content");
  ASSERT_TRUE(OS_FileCommitTemp(locHandle, locTemp, locTarget.c_str()));
  EXPECT_EQ(ZavReadFile(locTarget), "new content");
  // Discarded: the target stays and the temporary goes.
  locWrite(locSource, "third");
  locHandle = OS_FileCopyToTempBeside(locSource.c_str(), locTarget.c_str(), locTemp, sizeof(locTemp));
  ASSERT_NE(locHandle, OS_INVALID_FILE_HANDLE);
  OS_FileDiscardTemp(locHandle, locTemp);
  EXPECT_EQ(ZavReadFile(locTarget), "new content");
  EXPECT_FALSE(std::filesystem::exists(locTemp));
  // A rename that fails (a folder took the target's name) drops the
  // temporary and leaves the folder.
  const std::string locFolder = locDir.File("folder");
  // The target's name belongs to a folder with something in it, which a file cannot be renamed
  // over. The copy itself still succeeds, because the temporary only lies beside it.
  std::filesystem::create_directories(locFolder + "/inside");
  locHandle = OS_FileCopyToTempBeside(locSource.c_str(), locFolder.c_str(), locTemp, sizeof(locTemp));
  ASSERT_NE(locHandle, OS_INVALID_FILE_HANDLE);
  // A failed commit cleans up by itself, so no discard follows.
  EXPECT_FALSE(OS_FileCommitTemp(locHandle, locTemp, locFolder.c_str()));
  EXPECT_TRUE(std::filesystem::is_directory(locFolder + "/inside"));
  EXPECT_FALSE(std::filesystem::exists(locTemp));
}
