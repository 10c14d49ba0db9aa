/*
 * Tests for the registry wrapper on top of a store kept in files. The fixture points the store at
 * a temporary folder, then selects the current user root and creates the key, since reading and
 * writing values needs a path. Tests write through EDC_Registry, or put raw bytes into the store
 * beside it, and read back through the wrapper. The store is shared by all registry objects, so
 * TearDown resets its folder.
 */
#include "edc_registry.h"

#include "os_registrystore.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace
{
  const char* const locKey = "SOFTWARE\\Korvane\\ZAVEd";

  class EDC_RegistryTest : public testing::Test
  {
  protected:
    void SetUp() override
    {
      // The folder has to be set before the first key is created, or the key would end up outside
      // the temporary folder.
      OS_RegistryStore::SetFolder(myDir.Path().c_str());
      ASSERT_TRUE(myRegistry.SetRootKey(EDC_Registry::ROOT_CURRENT_USER));
      ASSERT_TRUE(myRegistry.SetPath(locKey, true));
    }
    void TearDown() override { OS_RegistryStore::SetFolder(nullptr); }

    // Writes past EDC_Registry, with a free choice of type and bytes, to produce values the
    // wrapper's own write methods would not create.
    void Store(const char* aName, uint32_t aType, const std::string& someBytes)
    {
      ASSERT_TRUE(OS_RegistryStore::SetValue(OS_REGISTRY_CURRENT_USER, locKey, aName, aType, someBytes.data(),
                                             (uint32_t)someBytes.size()));
    }

    ZavTempDir myDir;
    EDC_Registry myRegistry;
  };
}

TEST(EDC_RegistryRoots, OnlyThePredefinedRootsAreAccepted)
{
  EDC_Registry locRegistry;
  // A new object starts at the local machine root, and a refused root leaves the current one in
  // place.
  EXPECT_EQ(locRegistry.GetRootKey(), (uint32_t)EDC_Registry::ROOT_LOCAL_MACHINE);
  EXPECT_FALSE(locRegistry.SetRootKey(0x80000005u));  // the current configuration
  EXPECT_EQ(locRegistry.GetRootKey(), (uint32_t)EDC_Registry::ROOT_LOCAL_MACHINE);
  // The four accepted roots have consecutive values, from classes root to users.
  for (uint32_t locRoot = 0x80000000u; locRoot <= 0x80000003u; ++locRoot)
    EXPECT_TRUE(locRegistry.SetRootKey(locRoot));
}

TEST_F(EDC_RegistryTest, PathsOpenCreateAndKeepTheOldPathOnFailure)
{
  // With false as second argument a missing key is not created, the call fails and the old path
  // remains.
  EXPECT_FALSE(myRegistry.SetPath("SOFTWARE\\Missing", false));
  EXPECT_STREQ(myRegistry.GetPath(), locKey);
  EXPECT_TRUE(myRegistry.SetPath("", false));
  EXPECT_STREQ(myRegistry.GetPath(), "");
  // KeyExists takes a path counted from the root, so it works although the current path is empty.
  // The same key is not found under another root.
  EXPECT_TRUE(myRegistry.KeyExists(locKey));
  EXPECT_FALSE(myRegistry.KeyExists(locKey, EDC_Registry::ROOT_LOCAL_MACHINE));
}

TEST_F(EDC_RegistryTest, ValuesRoundTripInTheirEncodings)
{
  ASSERT_TRUE(myRegistry.WriteInt("myInt", -123456));
  ASSERT_TRUE(myRegistry.WriteBool("myFlag", true));
  ASSERT_TRUE(myRegistry.WriteString("myText", "maps\\desert"));
  EXPECT_EQ(myRegistry.ReadInt("myInt", 0), -123456);
  EXPECT_TRUE(myRegistry.ReadBool("myFlag", false));
  EXPECT_STREQ(myRegistry.ReadString("myText", "x"), "maps\\desert");
  // Integers are stored as binary, not as a number type of the registry. A missing value has type
  // 0.
  EXPECT_EQ(myRegistry.GetValueType("myInt"), (int)EDC_Registry::TYPE_BINARY);
  EXPECT_EQ(myRegistry.GetValueType("myText"), (int)EDC_Registry::TYPE_STRING);
  EXPECT_EQ(myRegistry.GetValueType("myMissing"), 0);
  OS_RegistryValue locFlag;
  ASSERT_TRUE(OS_RegistryStore::GetValue(OS_REGISTRY_CURRENT_USER, locKey, "myFlag", locFlag));
  // A flag takes a single byte, unlike the four bytes of an integer; the two reads therefore
  // expect different sizes.
  EXPECT_EQ(locFlag.myData.size(), 1u);
  EXPECT_EQ(myRegistry.GetNumValues(), 3);
}

TEST_F(EDC_RegistryTest, TextsOf255CharactersAreRefusedAndTheOldValueStays)
{
  // 254 characters is the longest text accepted. The length is judged before anything is stored,
  // so the refused call leaves the earlier text readable.
  const std::string loc254(254, 'a');
  const std::string loc255(255, 'b');
  ASSERT_TRUE(myRegistry.WriteString("myText", loc254.c_str()));
  EXPECT_FALSE(myRegistry.WriteString("myText", loc255.c_str()));
  EXPECT_EQ(std::string(myRegistry.ReadString("myText", "")), loc254);
}

// Values of the wrong type or size read as the default.
TEST_F(EDC_RegistryTest, ForeignValuesReadAsTheDefault)
{
  // The lengths are given explicitly because a plain C string would end at the first zero byte.
  // Type 7 is a list of strings.
  Store("myMulti", 7, std::string("a\0b\0\0", 5));
  Store("myBinary", EDC_Registry::TYPE_BINARY, std::string("\x01\x02", 2));
  Store("myLong", EDC_Registry::TYPE_BINARY, std::string(8, '\x01'));
  Store("myEmpty", EDC_Registry::TYPE_BINARY, std::string());
  // Nine bytes are the eight characters and the closing zero. The text comes back as stored, with
  // %TEMP% not replaced.
  Store("myExpand", EDC_Registry::TYPE_EXPAND_STRING, std::string("%TEMP%\\x", 9));
  // 301 bytes with the closing zero, more than a text may have, so the default is returned rather
  // than a shortened text.
  Store("myHuge", EDC_Registry::TYPE_STRING, std::string(300, 'c') + std::string(1, '\0'));
  EXPECT_STREQ(myRegistry.ReadString("myMulti", "dflt"), "dflt");
  EXPECT_STREQ(myRegistry.ReadString("myBinary", "dflt"), "dflt");
  EXPECT_STREQ(myRegistry.ReadString("myHuge", "dflt"), "dflt");
  EXPECT_STREQ(myRegistry.ReadString("myExpand", "dflt"), "%TEMP%\\x");
  EXPECT_EQ(myRegistry.ReadInt("myMissing", 17), 17);
  // ReadInt wants exactly four bytes: eight and two both give the default.
  EXPECT_EQ(myRegistry.ReadInt("myLong", 17), 17);
  EXPECT_EQ(myRegistry.ReadInt("myBinary", 17), 17);
  // The defaults differ from what a careless read would give: no bytes could pass for false, and
  // the first byte 1 for true.
  EXPECT_TRUE(myRegistry.ReadBool("myEmpty", true));
  EXPECT_FALSE(myRegistry.ReadBool("myBinary", false));
}

TEST_F(EDC_RegistryTest, EnumerationSkipsValuesOfTheOtherKind)
{
  ASSERT_TRUE(myRegistry.WriteString("myText", "hello"));
  ASSERT_TRUE(myRegistry.WriteInt("myInt", 42));
  KC_String locName;
  KC_String locText;
  int locValue = 0;
  // The index counts values of both kinds. Index 1 exists but is no text, so false can mean the
  // wrong kind as well as the end; a loop has to run up to GetNumValues and skip failures.
  ASSERT_TRUE(myRegistry.EnumStringValue(0, locName, locText));
  EXPECT_STREQ(locName, "myText");
  EXPECT_STREQ(locText, "hello");
  EXPECT_FALSE(myRegistry.EnumStringValue(1, locName, locText));
  EXPECT_FALSE(myRegistry.EnumBinaryValue(0, locName, locValue));
  ASSERT_TRUE(myRegistry.EnumBinaryValue(1, locName, locValue));
  EXPECT_STREQ(locName, "myInt");
  EXPECT_EQ(locValue, 42);
  EXPECT_FALSE(myRegistry.EnumStringValue(-1, locName, locText));
  EXPECT_FALSE(myRegistry.EnumStringValue(2, locName, locText));
  EXPECT_FALSE(myRegistry.EnumSubKey(0, locName));
}

TEST_F(EDC_RegistryTest, DeleteAllValuesKeepsSubKeys)
{
  ASSERT_TRUE(myRegistry.WriteInt("MainFramePosX", 10));
  ASSERT_TRUE(myRegistry.WriteBool("MainFrameVisible", true));
  // A second object on the same store, one key deeper, shows that clearing the parent leaves the
  // child's values alone.
  EDC_Registry locOptions;
  ASSERT_TRUE(locOptions.SetRootKey(EDC_Registry::ROOT_CURRENT_USER));
  ASSERT_TRUE(locOptions.SetPath("SOFTWARE\\Korvane\\ZAVEd\\Options", true));
  ASSERT_TRUE(locOptions.WriteString("myTargetHeight", "1.500000"));
  EXPECT_TRUE(myRegistry.DeleteAllValues(locKey));
  EXPECT_EQ(myRegistry.GetNumValues(), 0);
  EXPECT_EQ(myRegistry.GetNumSubKeys(), 1);
  EXPECT_STREQ(locOptions.ReadString("myTargetHeight", ""), "1.500000");
  // A missing key counts as success, since there is nothing to delete; the message on standard
  // output is the sole sign of it.
  testing::internal::CaptureStdout();
  EXPECT_TRUE(myRegistry.DeleteAllValues("SOFTWARE\\Nowhere"));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Key not found.\n");
}

TEST_F(EDC_RegistryTest, AnEmptyPathIsACallerError)
{
  ASSERT_TRUE(myRegistry.SetPath("", false));
  // The catcher records failed assertions. After asserting, the calls still return: the read gives
  // its default and the write gives false.
  ZavAssertCatcher locCatcher;
  EXPECT_EQ(myRegistry.ReadInt("myInt", 5), 5);
  EXPECT_FALSE(myRegistry.WriteInt("myInt", 5));
  ASSERT_EQ(locCatcher.Count(), 2);
  EXPECT_EQ(locCatcher.Expressions()[0], "myCurrentPath.GetLength() > 0");
}

TEST_F(EDC_RegistryTest, ADamagedStoreFileIsReportedAndReadAsFarAsItIsSound)
{
  ASSERT_TRUE(myRegistry.WriteInt("myInt", 42));
  const std::string locFile = OS_RegistryStore::GetFilePath(OS_REGISTRY_CURRENT_USER);
  {
    std::ofstream locOut(locFile, std::ios::app);
    // A quote that is opened but not closed, appended after the sound entry for myInt.
    locOut << "\"broken=\n";
  }
  // Drops what the store holds in memory, so that the next read parses the damaged file.
  OS_RegistryStore::Forget();
  ZavDebugCapture locCapture;
  EXPECT_EQ(myRegistry.ReadInt("myInt", 0), 42);
  EXPECT_EQ(locCapture.Errors().size(), 1u);
}

TEST(EDC_RegistryComputer, TheComputerNameIsTheHostName)
{
  KC_String locName = EDC_Registry::GetComputerName();
  EXPECT_FALSE(locName.IsEmpty());
  std::ifstream locIn("/proc/sys/kernel/hostname");
  std::string locExpected;
  std::getline(locIn, locExpected);
  // Where the host name file cannot be read, locExpected stays empty and the comparison is left
  // out.
  if (!locExpected.empty())
  {
    EXPECT_EQ(std::string(locName), locExpected);
  }
}
