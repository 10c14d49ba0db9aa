/*
 * Checks a registry-like store of keys and typed values that is kept in a text file for each root.
 * The fixture gives each test an empty folder of its own, so the tests share no stored values. One
 * test sends awkward names and bytes through the file, one replaces the file from outside between
 * two reads, and one blocks the write to see that the file and the value read back both stay as
 * they were.
 */
#include "os_registrystore.h"
#include "zav_testutil.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>

namespace
{
  class OS_RegistryStoreTest : public testing::Test
  {
  protected:
    void SetUp() override
    {
      // mkdtemp writes the final name over the X characters, so this must be a writable array and
      // not a pointer to a literal.
      char locTemplate[] = "/tmp/os_registrystore_XXXXXX";
      ASSERT_NE(mkdtemp(locTemplate), nullptr);
      myFolder = locTemplate;
      OS_RegistryStore::SetFolder(myFolder.c_str());
    }
    void TearDown() override
    {
      // The store is pointed away from the folder before the folder is deleted.
      OS_RegistryStore::SetFolder(nullptr);
      std::system(("rm -rf '" + myFolder + "'").c_str());
    }
    std::string myFolder;
  };
}

TEST_F(OS_RegistryStoreTest, OddNamesAndBytesSurviveTheTextForm)
{
  const OS_RegistryRoot locRoot = OS_REGISTRY_CURRENT_USER;
  // Brackets and quotes also mark keys and names in the file, so they have to be escaped there.
  // Only the backslash separates levels: the key enumerated under SOFTWARE below is "Odd [key]
  // 100%", with the quoted part as its child.
  const std::string locKey = "SOFTWARE\\Odd [key] 100%\\\"quoted\"";
  ASSERT_TRUE(OS_RegistryStore::CreateKey(locRoot, locKey.c_str()));
  // The explicit length is needed because the first byte is zero, which would otherwise end the
  // string at once.
  const std::string locBinary("\x00\x01\xFF\n\"\\", 6);
  // Sizes are explicit, so a string's terminator is part of its data only where it is written out.
  // "text" is 5 bytes with its zero, while "abc" has to come back as 3 bytes with none added.
  const struct
  {
    std::string myName;
    uint32_t myType;
    std::string myData;
  } locCases[] = {
    {"plain", OS_REGISTRY_STRING, std::string("text\0", 5)},
    {"with \"quotes\" and \\ and\nnewline\ttab", OS_REGISTRY_EXPAND_STRING, std::string("a\"b\\c\nd\re\x01\x7f\xc3\xa4\0", 14)},
    {"no terminator", OS_REGISTRY_STRING, "abc"},
    {"inner zero", OS_REGISTRY_STRING, std::string("a\0b\0", 4)},
    {"binary", OS_REGISTRY_BINARY, locBinary},
    {"empty binary", OS_REGISTRY_BINARY, ""},
    {"dword", OS_REGISTRY_DWORD, std::string("\x08\x00\x00\x00", 4)},
    {"", OS_REGISTRY_STRING, std::string("default value\0", 14)},
    {"type 11", 11, "qw"},
  };
  for (const auto& locCase : locCases)
    ASSERT_TRUE(OS_RegistryStore::SetValue(locRoot, locKey.c_str(), locCase.myName.c_str(), locCase.myType,
                                           locCase.myData.data(), (uint32_t)locCase.myData.size()));
  // Without this step the checks below could be met from memory and would say nothing about the
  // text form.
  OS_RegistryStore::Forget();
  ASSERT_EQ(OS_RegistryStore::GetValueCount(locRoot, locKey.c_str()), (int)(sizeof(locCases) / sizeof(locCases[0])));
  for (size_t i = 0; i < sizeof(locCases) / sizeof(locCases[0]); ++i)
  {
    OS_RegistryValue locValue;
    // Values are expected in the order they were set, so index i matches case i.
    ASSERT_TRUE(OS_RegistryStore::EnumValue(locRoot, locKey.c_str(), (int)i, locValue)) << i;
    EXPECT_EQ(locValue.myName, locCases[i].myName);
    EXPECT_EQ(locValue.myType, locCases[i].myType);
    EXPECT_EQ(std::string(locValue.myData.begin(), locValue.myData.end()), locCases[i].myData) << locCases[i].myName;
  }
  std::string locSubKey;
  ASSERT_TRUE(OS_RegistryStore::EnumSubKey(locRoot, "SOFTWARE", 0, locSubKey));
  EXPECT_EQ(locSubKey, "Odd [key] 100%");
  // Readable by people: strings appear as quoted text.
  EXPECT_NE(ZavReadFile(OS_RegistryStore::GetFilePath(locRoot)).find("\"plain\"=1:\"text\"\n"), std::string::npos);
}

TEST_F(OS_RegistryStoreTest, ChangesByAnotherWriterAreReadBeforeUse)
{
  const OS_RegistryRoot locRoot = OS_REGISTRY_LOCAL_MACHINE;
  ASSERT_TRUE(OS_RegistryStore::CreateKey(locRoot, "SOFTWARE\\Korvane AB\\Zavrona"));
  OS_RegistryValue locValue;
  // This read comes before the file is replaced, so the later one must notice the change and not
  // answer from what was known here.
  EXPECT_FALSE(OS_RegistryStore::GetValue(locRoot, "SOFTWARE\\Korvane AB\\Zavrona", "InstallPath", locValue));
  // Another process replaces the file the way the store does.
  const std::string locPath = OS_RegistryStore::GetFilePath(locRoot);
  {
    std::ofstream locFile(locPath + ".other", std::ios::binary);
    locFile << "[SOFTWARE\\Korvane AB\\Zavrona]\n\"InstallPath\"=1:\"/opt/zavrona/\"\n";
  }
  // The block above has closed the stream, so the new file is complete when it takes over the name
  // in one step.
  ASSERT_EQ(std::rename((locPath + ".other").c_str(), locPath.c_str()), 0);
  // Key and value names are found whatever their case.
  ASSERT_TRUE(OS_RegistryStore::GetValue(locRoot, "software\\korvane ab\\zavrona", "installpath", locValue));
  // Reading the data as a C string relies on the quoted form giving back a terminating zero.
  EXPECT_EQ(std::string((const char*)locValue.myData.data()), "/opt/zavrona/");
  // Keys named in a file exist without their parents being listed.
  EXPECT_FALSE(OS_RegistryStore::KeyExists(locRoot, "SOFTWARE"));
  EXPECT_TRUE(OS_RegistryStore::KeyExists(locRoot, ""));
  EXPECT_TRUE(OS_RegistryStore::TakeProblem().empty());
}

TEST_F(OS_RegistryStoreTest, FailedWriteKeepsTheOldFile)
{
  const OS_RegistryRoot locRoot = OS_REGISTRY_CURRENT_USER;
  ASSERT_TRUE(OS_RegistryStore::CreateKey(locRoot, "SOFTWARE\\Korvane\\ZAVEd"));
  const uint32_t locOne = 1;
  ASSERT_TRUE(OS_RegistryStore::SetValue(locRoot, "SOFTWARE\\Korvane\\ZAVEd", "A", OS_REGISTRY_BINARY, &locOne, 4));
  const std::string locPath = OS_RegistryStore::GetFilePath(locRoot);
  const std::string locBefore = ZavReadFile(locPath);
  // Something that is no file stands where the temporary file goes.
  const std::string locTemporary = locPath + ".tmp" + std::to_string((long)getpid());
  // A folder with an entry inside can be neither opened for writing nor removed like a file, so
  // the store cannot create its temporary.
  ASSERT_EQ(std::system(("mkdir -p '" + locTemporary + "/x'").c_str()), 0);
  const uint32_t locTwo = 2;
  EXPECT_FALSE(OS_RegistryStore::SetValue(locRoot, "SOFTWARE\\Korvane\\ZAVEd", "A", OS_REGISTRY_BINARY, &locTwo, 4));
  EXPECT_NE(OS_RegistryStore::TakeProblem().find("cannot write the registry file"), std::string::npos);
  EXPECT_EQ(ZavReadFile(locPath), locBefore);
  OS_RegistryValue locValue;
  // The refused value 2 must not linger in memory either. The low byte comes first on a
  // little-endian host, so byte 0 holds the old 1.
  ASSERT_TRUE(OS_RegistryStore::GetValue(locRoot, "SOFTWARE\\Korvane\\ZAVEd", "A", locValue));
  EXPECT_EQ(locValue.myData[0], 1);
}
