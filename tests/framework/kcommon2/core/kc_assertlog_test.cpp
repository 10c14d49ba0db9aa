/*
 * Drives the assert log through its global file name, header and append call, then looks at what
 * reached the disk. The name outlives a single test, so each one ends with an empty or null name
 * and the next starts with none.
 */
#include "kc_assertlog.h"

#include "zav_testutil.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <string>

namespace
{
}

TEST(KC_AssertLog, WithoutANameNothingIsWritten)
{
  ZavTempDir locDir;
  // Inside a fresh folder a stray file under any relative name would show up in the emptiness
  // check.
  std::filesystem::current_path(locDir.Path());
  KC_SetAssertLogFile("");
  EXPECT_STREQ(KC_GetAssertLogFile(), "");
  KC_AppendToAssertLog("lost\n");
  EXPECT_TRUE(std::filesystem::is_empty(locDir.Path()));
  std::filesystem::current_path("/");
}

TEST(KC_AssertLog, NamesAreCutAt255Characters)
{
  std::string locLong(300, 'n');
  KC_SetAssertLogFile(locLong.c_str());
  EXPECT_EQ(std::string(KC_GetAssertLogFile()), locLong.substr(0, 255));
  KC_SetAssertLogFile(nullptr);
  EXPECT_STREQ(KC_GetAssertLogFile(), "");
}

TEST(KC_AssertLog, FirstWriteReplacesTheFileLaterWritesAppend)
{
  ZavTempDir locDir;
  const std::string locPath = locDir.File("asserts.txt");
  {
    std::ofstream locOld(locPath);
    locOld << "left from an earlier run\n";
  }
  KC_SetAssertLogFile(locPath.c_str());
  KC_SetAssertLogHeader("Zavrona asserts\n");
  KC_AppendToAssertLog("first\n");

  const std::string locFirst = ZavReadFile(locPath);
  // regex_match has to cover the whole file, so text left from the old contents would fail it. The
  // day may be padded with a blank, hence [ 0-9][0-9].
  const std::regex locExpected("Zavrona asserts\n[^\n]+ at [0-9]{2}:[0-9]{2}:[0-9]{2} on [A-Z][a-z]{2} [ 0-9][0-9] [0-9]{4}\\.\nfirst\n");
  EXPECT_TRUE(std::regex_match(locFirst, locExpected)) << locFirst;

  KC_AppendToAssertLog("second\n");
  KC_AppendToAssertLog("third\n");
  EXPECT_EQ(ZavReadFile(locPath), locFirst + "second\nthird\n");
  KC_SetAssertLogFile("");
}
