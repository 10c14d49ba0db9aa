/*
 * Converts small ".velm" sources, or a name space built in memory, and checks the ".zek" and
 * ".hash" files that come out, the messages logged and the values read back. Zek::Create()
 * compares the modification times of source and target, converts when needed and then loads. The
 * tests shift those times by hand instead of waiting for the clock. File names are relative, so
 * they hold only while the fixture's working folder is in force.
 */
#include "velmtozek.h"

#include "velmnamespace.h"
#include "velmtype.h"
#include "velmtypemanager.h"
#include "zek.h"

#include "velmtest.h"
#include "zav_testutil.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace
{
  class VelmToZekTest : public ::testing::Test
  {
  protected:
    void SetUp() override { myFolder = std::make_unique<velmtest::WorkingFolder>(myDir.Path()); }
    // Returns to the old working folder before the members, and with them the temporary folder
    // object, are destroyed.
    void TearDown() override { myFolder.reset(); }

    // Moves a file's modification time by some seconds.
    static void Touch(const char* aName, int aSeconds)
    {
      // The shift counts from the file's present time, not from the clock. The file must exist,
      // since last_write_time() throws otherwise.
      const auto locTime = std::filesystem::last_write_time(aName);
      std::filesystem::last_write_time(aName, locTime + std::chrono::seconds(aSeconds));
    }

    ZavTempDir myDir;
    std::unique_ptr<velmtest::WorkingFolder> myFolder;
  };
}

TEST_F(VelmToZekTest, RebuildsWhenTheSourceIsNewerOrTheTargetMissing)
{
  velmtest::WriteAll("data/doc.velm", "NUMBER a 1\r\n");
  {
    velmtest::DebugCapture locDebug;
    // The mixed-case name has to be lowered before any file is touched, or a case-sensitive file
    // system would not find the source.
    std::unique_ptr<Zek> locRoot(Zek::Create("Data/Doc.ZEK", true));
    ASSERT_TRUE(locRoot);
    EXPECT_EQ(locRoot->GetMemberValueInt("a"), 1);
    EXPECT_EQ(locDebug.CountErrors("VelmToZek::IsFileNewer(): Missing 'data/doc.zek'"), 1);
    EXPECT_EQ(locDebug.CountDebug("Converted 'data/doc.velm' to 'data/doc.zek'"), 1);
    EXPECT_STREQ(locRoot->GetFileName(), "data/doc.zek");
  }
  // Up to date: nothing is rebuilt.
  Touch("data/doc.zek", 10);
  {
    velmtest::DebugCapture locDebug;
    std::unique_ptr<Zek> locRoot(Zek::Create("data/doc.zek", true));
    ASSERT_TRUE(locRoot);
    EXPECT_EQ(locDebug.CountDebug("Converted"), 0);
  }
  // A newer source is compiled again.
  velmtest::WriteAll("data/doc.velm", "NUMBER a 2\r\n");
  // The target was pushed 10 seconds ahead above, so a fresh write alone would leave the source
  // looking older; 20 seconds puts it past.
  Touch("data/doc.velm", 20);
  {
    velmtest::DebugCapture locDebug;
    std::unique_ptr<Zek> locRoot(Zek::Create("data/doc.zek", true));
    ASSERT_TRUE(locRoot);
    EXPECT_EQ(locRoot->GetMemberValueInt("a"), 2);
    EXPECT_EQ(locDebug.CountDebug("VelmToZek::IsFileNewer(): Existing 'data/doc.velm' is newer than existing 'data/doc.zek'"),
              1);
    EXPECT_EQ(locDebug.CountDebug("Converted 'data/doc.velm' to 'data/doc.zek'"), 1);
  }
  // A ".velm" name is a scripting error but loads the ".zek" file.
  {
    velmtest::DebugCapture locDebug;
    std::unique_ptr<Zek> locRoot(Zek::Create("data/doc.velm", true));
    ASSERT_TRUE(locRoot);
    EXPECT_EQ(locDebug.CountErrors("Scripting error: Velm file 'data/doc.velm' entered where an .zek file should be!"), 1);
    EXPECT_STREQ(locRoot->GetFileName(), "data/doc.zek");
  }
  // A damaged ".zek" file is rebuilt from its source after the failed load.
  velmtest::WriteAll("data/doc.zek", "zek0010");
  // At 40 seconds the damaged file is newer than its source at 20, so only the failed load can
  // cause the rebuild.
  Touch("data/doc.zek", 40);
  {
    velmtest::DebugCapture locDebug;
    std::unique_ptr<Zek> locRoot(Zek::Create("data/doc.zek", true));
    ASSERT_TRUE(locRoot);
    EXPECT_EQ(locRoot->GetMemberValueInt("a"), 2);
    EXPECT_GE(locDebug.Errors().size(), 1u);
  }
}

TEST_F(VelmToZekTest, NamesAndFilesThatCannotBeUsed)
{
  velmtest::DebugCapture locDebug;
  EXPECT_EQ(Zek::Create("notes.txt", true), nullptr);
  EXPECT_EQ(locDebug.CountErrors("When opening zek file: Not a valid .zek filename: 'notes.txt'"), 1);
  EXPECT_EQ(Zek::Create("none.zek", true), nullptr);
  EXPECT_EQ(locDebug.CountErrors("VelmToZek::IsFileNewer(): none of the two files exist ('none.velm' or 'none.zek')"), 1);
  // The result is not a plain yes or no: -1 means neither file exists, while 1 comes back when
  // only the second one does.
  EXPECT_EQ(VelmToZek::GetInstance().IsFileNewer("none.velm", "none.zek"), -1);
  velmtest::WriteAll("only.zek", "x");
  EXPECT_EQ(VelmToZek::GetInstance().IsFileNewer("only.velm", "only.zek"), 1);
  KC_String locName("bad.txt");
  EXPECT_FALSE(VelmToZek::GetInstance().ConvertVelmToZek(locName));
  EXPECT_EQ(locDebug.CountErrors("You must pass a valid .zek filename (you passed 'bad.txt')"), 1);
  // An extension at position 0 leaves no name before it and counts as not found. Otherwise the
  // position is returned, even when more text follows the match.
  EXPECT_EQ(VelmToZek::FindExtension(".zek", ".zek"), -1);
  EXPECT_EQ(VelmToZek::FindExtension("a.zek.velm", ".zek"), 1);

  // A source that does not compile is not written.
  velmtest::WriteAll("broken.velm", "NUMBER a\r\nNUMBER b 1\r\n");
  // The first line lacks its value, and that rejects the whole document although the second line
  // is good.
  EXPECT_EQ(Zek::Create("broken.zek", true), nullptr);
  EXPECT_EQ(locDebug.CountErrors("Failed to convert 'broken.velm' to 'broken.zek'"), 1);
  EXPECT_FALSE(std::filesystem::exists("broken.zek"));
}

// Both names add up to 315, and their weighted sums agree too: 3*109 + 2*97 + 109 and 3*110 + 2*95
// + 110 are both 630.
TEST_F(VelmToZekTest, HashListingShowsCollisionsAndEveryNameOnce)
{
  // "mam" and "n_n" have the same Adler-32 hash.
  ASSERT_EQ(KC_Adler32Hash("mam"), KC_Adler32Hash("n_n"));
  VelmTypeManager locTypes;
  VelmNameSpace locSpace;
  for (const char* locName : {"mam", "n_n", "other"})
    ASSERT_TRUE(locSpace.CreateInstance(locTypes, "NUMBER", locName));
  ASSERT_TRUE(VelmToZek::GetInstance().ConvertVelmToZek(locSpace, "pair.velm"));
  KC_String locExpected;
  // NUMBER is listed once although three instances use it. Both names of a colliding pair are
  // repeated below, so one collision counts as 2 entries.
  locExpected.Format("%13d NUMBER\r\n%13d mam\r\n%13d n_n\r\n%13d other\r\n\r\n\r\nDuplicate Hash Entries:\r\n"
                     "%13d mam\r\n%13d n_n\r\n\r\n2 duplicate hash entries were found!\r\n",
                     (int)KC_Adler32Hash("NUMBER"), (int)KC_Adler32Hash("mam"), (int)KC_Adler32Hash("n_n"),
                     (int)KC_Adler32Hash("other"), (int)KC_Adler32Hash("mam"), (int)KC_Adler32Hash("n_n"));
  EXPECT_EQ(velmtest::ReadAll("pair.hash"), locExpected.GetString());
  int locStatus = 0;
  const std::string locCheck =
    velmtest::Run("/usr/bin/python3 '" + velmtest::TestDir() + "/zek_reader.py' hash pair.hash 2>&1", &locStatus);
  EXPECT_EQ(locStatus, 0) << locCheck;
  // The listing holds six hash lines: four names and two duplicates.
  EXPECT_EQ(locCheck, "6\n");
  // The lists start empty for the next document.
  EXPECT_EQ(VelmToZek::GetInstance().GetNumNames(), 0);
  EXPECT_EQ(VelmToZek::GetInstance().GetNumDuplicates(), 0);

  // Collisions are not told apart when reading: the first one answers.
  std::unique_ptr<Zek> locRoot(Zek::Create("pair.zek", false));
  ASSERT_TRUE(locRoot);
  EXPECT_EQ(locRoot->GetMember("n_n", 1), locRoot->GetMember("mam", 1));
}

TEST_F(VelmToZekTest, HashesBeyondTwoToTheThirtyOneAreListedNegative)
{
  // A long name makes a hash with the top bit set.
  VelmTypeManager locTypes;
  VelmNameSpace locSpace;
  std::string locName;
  uint32_t locHash = 0;
  // In standard Adler-32 the upper half for 23 letters is 23 + 122*276 = 33695, the first to pass
  // 32768, so the loop ends long before its limit.
  for (int locLength = 1; locLength < 400 && !(locHash & 0x80000000u); ++locLength)
  {
    locName = std::string((size_t)locLength, 'z');
    locHash = KC_Adler32Hash(locName.c_str());
  }
  ASSERT_TRUE(locHash & 0x80000000u);
  ASSERT_TRUE(locSpace.CreateInstance(locTypes, "NUMBER", locName.c_str()));
  ASSERT_TRUE(VelmToZek::GetInstance().ConvertVelmToZek(locSpace, "neg.velm"));
  KC_String locLine;
  locLine.Format("%13d %s\r\n", (int)locHash, locName.c_str());
  EXPECT_NE(velmtest::ReadAll("neg.hash").find(locLine.GetString()), std::string::npos);
  // A negative 32-bit number takes at most 11 characters, so a width of 13 leaves blanks in front.
  // The name is all "z", so a minus sign can only come from the number.
  EXPECT_EQ(locLine[0], ' ');
  EXPECT_NE(std::string(locLine.GetString()).find('-'), std::string::npos);
  int locStatus = 0;
  velmtest::Run("/usr/bin/python3 '" + velmtest::TestDir() + "/zek_reader.py' hash neg.hash", &locStatus);
  EXPECT_EQ(locStatus, 0);
}
