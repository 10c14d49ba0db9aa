/*
 * Writes crash dumps of the running test process and reads them back, first intact and then
 * damaged. The first test compares the parsed contents with the crash information that went in and
 * with what is known about this process. The second takes one good dump as a template, damages
 * copies of it at fixed offsets, and expects the reader to refuse each copy with a message. Those
 * offsets tie the test to the dump's binary layout, so a layout change has to be carried over
 * here.
 */
#include "os_crashdump.h"

#include "os_signals.h"
#include "os_thread.h"
#include "zav_testutil.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace
{
  std::string locTempPath(const char* aName)
  {
    return testing::TempDir() + "os_crashdump_test_" + aName;
  }


  void locWriteFile(const std::string& aPath, const std::string& aBytes)
  {
    std::ofstream locFile(aPath, std::ios::binary);
    // The stream closes when the function returns, so the bytes are in the file before the reader
    // opens it.
    locFile << aBytes;
  }

  // Stores the value lowest byte first, whatever the host's order: 0xFFFFFFF0 becomes F0 FF FF FF.
  // The caller must make sure that four bytes exist at the offset.
  void locPatchU32(std::string& aBytes, size_t anOffset, uint32_t aValue)
  {
    for (int i = 0; i < 4; ++i)
      aBytes[anOffset + (size_t)i] = (char)(uint8_t)(aValue >> (8 * i));
  }
}

TEST(OS_CrashDump, DumpWithoutContextListsThreadsAndMemoryMap)
{
  const std::string locPath = locTempPath("plain.dmp");
  // Zeroed, so no register context is given; the empty register list expected below follows from
  // that.
  OS_CrashInfo locCrash = {};
  locCrash.myCode = OS_EXCEPTION_INT_DIVIDE_BY_ZERO;
  locCrash.myAddress = 0x401000;
  // The calling thread is named as the failing one, so it must turn up in the thread list with its
  // flag set.
  locCrash.myThreadId = OS_GetCurrentThreadId();
  ASSERT_TRUE(OS_WriteCrashDump(locPath.c_str(), locCrash));
  OS_CrashDumpContents locDump;
  std::string locError;
  ASSERT_TRUE(OS_ReadCrashDump(locPath.c_str(), locDump, locError)) << locError;
  EXPECT_EQ(locDump.myCode, OS_EXCEPTION_INT_DIVIDE_BY_ZERO);
  EXPECT_EQ(locDump.myAddress, 0x401000u);
  EXPECT_EQ(locDump.myFailingThreadId, locCrash.myThreadId);
  ASSERT_FALSE(locDump.myThreads.empty());
  bool locFound = false;
  for (const OS_CrashDumpThread& locThread : locDump.myThreads)
    if (locThread.myId == locCrash.myThreadId)
    {
      locFound = true;
      EXPECT_TRUE(locThread.myIsFailing);
      // The thread takes the program's name, cut to 15 characters.
      EXPECT_EQ(locThread.myName, std::string(ZAV_TEST_PROGRAM).substr(0, 15));
    }
  EXPECT_TRUE(locFound);
  EXPECT_TRUE(locDump.myRegisters.empty());
  EXPECT_NE(locDump.myMemoryMap.find(ZAV_TEST_PROGRAM), std::string::npos);
  std::remove(locPath.c_str());
}

TEST(OS_CrashDump, DamagedDumpsAreRejected)
{
  const std::string locPath = locTempPath("good.dmp");
  OS_CrashInfo locCrash = {};
  locCrash.myThreadId = OS_GetCurrentThreadId();
  ASSERT_TRUE(OS_WriteCrashDump(locPath.c_str(), locCrash));
  const std::string locGood = ZavReadFile(locPath);
  // The patches below reach up to byte 47, so this check keeps them inside the string.
  ASSERT_GT(locGood.size(), 60u);

  std::string locBadMagic = locGood;
  locBadMagic[0] = 'X';
  std::string locBadVersion = locGood;
  locPatchU32(locBadVersion, 8, 2);
  std::string locTooManyRecords = locGood;
  locPatchU32(locTooManyRecords, 36, 9);
  std::string locHugeRecord = locGood;
  locPatchU32(locHugeRecord, 44, 0xFFFFFFF0u);  // size of the first record
  std::string locOddThreads = locGood;
  // 23 bytes cannot be a whole number of thread entries.
  locPatchU32(locOddThreads, 44, 23);
  const struct
  {
    const char* myName;
    std::string myBytes;
  } locCases[] = {
    {"empty", ""},
    {"header only in part", locGood.substr(0, 20)},
    {"truncated record", locGood.substr(0, locGood.size() - 3)},
    {"extra bytes", locGood + "x"},
    {"bad magic", locBadMagic},
    {"bad version", locBadVersion},
    {"too many records", locTooManyRecords},
    {"record beyond the file", locHugeRecord},
    {"thread record of odd size", locOddThreads},
  };
  for (const auto& locCase : locCases)
  {
    locWriteFile(locPath, locCase.myBytes);
    // Fresh for each case, so a message left by an earlier case cannot satisfy the check for the
    // next.
    OS_CrashDumpContents locDump;
    std::string locError;
    EXPECT_FALSE(OS_ReadCrashDump(locPath.c_str(), locDump, locError)) << locCase.myName;
    EXPECT_FALSE(locError.empty()) << locCase.myName;
  }
  OS_CrashDumpContents locDump;
  std::string locError;
  EXPECT_FALSE(OS_ReadCrashDump(locTempPath("missing.dmp").c_str(), locDump, locError));
  std::remove(locPath.c_str());
}
