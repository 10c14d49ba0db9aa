/*
 * Reads archives made by a separate Python writer and compares what comes back with the bytes that
 * went in, so reader and writer can't share a mistake. Most checks mount an archive and then open
 * its entries by name through KF_File, the way the rest of the program would. Mounted archives are
 * state of the whole process: they answer lookups by name until they are unmounted, so the order
 * of mounting, reading and unmounting matters. The damaged archives are good ones with a few bytes
 * changed, at places that Layout works out from the archive's own offsets.
 */
#include "kf_sdf.h"

#include "kf_file.h"
#include "kf_testhelp.h"
#include "zav_testutil.h"

#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace
{
  // One file for the Python writer; the tests keep it to compare what the reader returns.
  struct Entry
  {
    // 0 stores the bytes, 1 packs with zlib, 2 with LZMA and 3 splits a DDS texture into chunks
    // packed on their own. 3 needs an archive of version 10 or later.
    int myPacking;
    std::string myPath;
    std::vector<uint8_t> myData;
    uint32_t myTimeStamp;
  };

  // A DDS-like file: a 128-byte header, then pixel-like bytes that pack.
  std::vector<uint8_t> locDds(uint32_t aSize, uint32_t aSeed)
  {
    // The first five bytes are the DDS magic and the low byte of its header size, 124, which is
    // the character '|'. Bytes 5 to 127 hold their own index, so a read from a wrong header
    // position shows. A size below 128 just cuts the header short.
    std::vector<uint8_t> locData = kftest::TextBytes(aSize, aSeed);
    const char locMagic[] = "DDS |";
    for (size_t i = 0; i < 128 && i < locData.size(); ++i)
      locData[i] = (uint8_t)(i < 5 ? locMagic[i] : i);
    return locData;
  }

  // Writes an archive with the independent Python writer.
  bool locWritePython(const std::string& anArchive, const std::vector<Entry>& someEntries, int aVersion = 10,
                      int aDirPacking = 1, int aKey = -1)
  {
    // Each entry's data goes to a numbered file, and entries.txt tells the tool what to do with
    // it. False means that a file could not be written or that the tool failed.
    std::filesystem::create_directories("py_src");
    std::string locEntryList;
    for (size_t i = 0; i < someEntries.size(); ++i)
    {
      std::string locSource = "py_src/" + std::to_string(i) + ".bin";
      if (!kftest::WriteAll(locSource, someEntries[i].myData))
        return false;
      // One line per entry, for example "1 py_src/1.bin maps/m1/heights.raw 1000". Blanks separate
      // the fields, so an entry path must not hold one.
      locEntryList += std::to_string(someEntries[i].myPacking) + " " + locSource + " " + someEntries[i].myPath + " " +
                 std::to_string(someEntries[i].myTimeStamp) + "\n";
    }
    if (!kftest::WriteText("py_src/entries.txt", locEntryList))
      return false;
    std::string locArgs = "write '" + anArchive + "' py_src/entries.txt --version " + std::to_string(aVersion) +
                          " --dir-packing " + std::to_string(aDirPacking);
    // A negative key means none, which leaves 0 usable as a key.
    if (aKey >= 0)
      locArgs += " --key " + std::to_string(aKey);
    return kftest::RunTool(locArgs);
  }

  // Failures return two marker bytes instead of an empty vector, so they can't pass for an empty
  // entry: DE AD when the open fails, BA D0 when the read fails.
  std::vector<uint8_t> locReadThroughFileLayer(const char* aPath, uint32_t aMode = KF_File::OPEN_READ)
  {
    KF_File locFile;
    if (!locFile.Open(aPath, aMode))
      return { 0xDE, 0xAD };
    std::vector<uint8_t> locData(locFile.GetSize());
    // An empty entry skips the read and comes back as an empty vector.
    if (!locData.empty() && !locFile.Read(locData.data(), (uint32_t)locData.size()))
      return { 0xBA, 0xD0 };
    return locData;
  }

  // Lowest byte first: 0A 00 01 00 gives 0x0001000A. The casts come before the shifts because a
  // byte shifted by 24 as a signed int could overflow. The caller must make sure that anOffset + 3
  // lies inside the vector.
  uint32_t locGetU32(const std::vector<uint8_t>& someBytes, size_t anOffset)
  {
    return (uint32_t)someBytes[anOffset] | ((uint32_t)someBytes[anOffset + 1] << 8) |
           ((uint32_t)someBytes[anOffset + 2] << 16) | ((uint32_t)someBytes[anOffset + 3] << 24);
  }

  // The reverse of locGetU32: 0x00FFFFF0 is stored as F0 FF FF 00. It overwrites four bytes in
  // place and does not grow the vector.
  void locPutU32(std::vector<uint8_t>& someBytes, size_t anOffset, uint32_t aValue)
  {
    for (int i = 0; i < 4; ++i)
      someBytes[anOffset + i] = (uint8_t)(aValue >> (8 * i));
  }

  std::string locText(const std::vector<uint8_t>& someBytes)
  {
    return std::string(someBytes.begin(), someBytes.end());
  }
}

// Two versions times three directory packings make six archives, each read in full both plainly
// and as a stream.
TEST(KF_SDF, PythonWrittenArchivesReadByteForByte)
{
  kftest::InTempFolder locDir;
  // Covers packings 0 to 2 and an entry without data, all of which version 9 can hold too.
  const std::vector<Entry> locCommon = {
    { 0, "readme.txt", kftest::TextBytes(3000, 1), KF_File::DateToTimeStamp(2007, 3, 4, 5, 6, 7) },
    { 1, "maps/m1/heights.raw", kftest::RandomBytes(70000, 2), 1000 },
    { 1, "maps/m1/m1.velm", kftest::TextBytes(120000, 3), 2000 },
    { 2, "ui/default_settings.zek", kftest::TextBytes(90000, 4), 3000 },
    { 2, "ui/fonts/small.bin", std::vector<uint8_t>(20000, 9), 4000 },
    { 0, "sound/empty.wav", {}, 5000 },
  };
  for (int locVersion : { 9, 10 })
  {
    for (int locDirPacking : { 0, 1, 2 })
    {
      SCOPED_TRACE("version " + std::to_string(locVersion) + ", directory packing " + std::to_string(locDirPacking));
      std::vector<Entry> locEntries = locCommon;
      if (locVersion >= 10)
      {
        locEntries.push_back({ 3, "textures/ground/a.dds", locDds(50000, 5), 6000 });
        // 1128 bytes are the 128-byte header and 1000 bytes of pixels, small enough to give short
        // chunks.
        locEntries.push_back({ 3, "textures/ground/b.dds", locDds(1128, 6), 7000 });
      }
      // Version 9 with directory packing 1 becomes "py91.sdf". Each round has its own name, which
      // the check of locFrom below depends on.
      std::string locArchive = "py" + std::to_string(locVersion) + std::to_string(locDirPacking) + ".sdf";
      ASSERT_TRUE(locWritePython(locArchive, locEntries, locVersion, locDirPacking));
      KF_SDF* locSdf = KF_SDF::Mount(locArchive.c_str(), 1);
      ASSERT_NE(locSdf, nullptr);
      EXPECT_EQ(locSdf->GetVersion(), locVersion);
      EXPECT_EQ(locSdf->GetNumFiles(), (int)locEntries.size());
      for (const Entry& locEntry : locEntries)
      {
        SCOPED_TRACE(locEntry.myPath);
        EXPECT_EQ(locReadThroughFileLayer(locEntry.myPath.c_str()), locEntry.myData);
        EXPECT_EQ(locReadThroughFileLayer(locEntry.myPath.c_str(), KF_File::OPEN_READ | KF_File::OPEN_STREAMING),
                  locEntry.myData);
        uint32_t locStamp = 0, locSize = 0;
        KC_String locFrom;
        ASSERT_TRUE(KF_File::GetFileInfo(locEntry.myPath.c_str(), &locStamp, &locSize, &locFrom));
        EXPECT_EQ(locStamp, locEntry.myTimeStamp);
        EXPECT_EQ(locSize, locEntry.myData.size());
        EXPECT_STREQ(locFrom.GetString(), locArchive.c_str());
      }
      KF_File::DirList locList;
      ASSERT_TRUE(KF_File::GetDir("maps/m1", locList));
      EXPECT_EQ(locList.Count(), 2);
      KF_File::DirList locRoot;
      ASSERT_TRUE(locSdf->GetDir("", locRoot));
      // readme.txt, maps, ui and sound make four; the split entries of version 10 add textures.
      // Names from deeper folders must not show up here.
      EXPECT_EQ(locRoot.Count(), locVersion >= 10 ? 5 : 4);  // readme.txt and the four or five folders
      // The next round holds the same entry paths, so an archive left mounted could answer for it.
      EXPECT_TRUE(KF_SDF::Unmount(locArchive.c_str()));
    }
  }
}

// The first three bytes are the magic and the fourth is the version. The cases accept 9 and 10
// without the magic, while 8 and 11 need it.
TEST(KF_SDF, HeaderVariantsAreAcceptedOrRejected)
{
  kftest::InTempFolder locDir;
  ASSERT_TRUE(locWritePython("base10.sdf", { { 3, "t/a.dds", locDds(4000, 7), 1 }, { 1, "b.txt", kftest::TextBytes(500, 8), 2 } }));
  ASSERT_TRUE(locWritePython("base9.sdf", { { 1, "b.txt", kftest::TextBytes(500, 8), 2 } }, 9));
  const struct
  {
    const char* myName;
    // The base must fit the version written over it: from version 10 on an archive carries extra
    // data, before that it does not.
    const char* myBase;
    uint8_t myBytes[4];
    bool myAccepted;
  } locCases[] = {
    { "no magic, version 10", "base10.sdf", { 0, 0, 0, 10 }, true },
    { "magic, version 11 with extra data", "base10.sdf", { 'J', 'U', 'X', 11 }, true },
    { "no magic, version 9", "base9.sdf", { 'a', 'b', 'c', 9 }, true },
    { "magic, version 8 without extra data", "base9.sdf", { 'J', 'U', 'X', 8 }, true },
    { "no magic, version 8", "base9.sdf", { 'J', 'U', 'Y', 8 }, false },
    { "no magic, version 11", "base10.sdf", { 0, 0, 0, 11 }, false },
  };
  for (const auto& locCase : locCases)
  {
    SCOPED_TRACE(locCase.myName);
    std::vector<uint8_t> locBytes = kftest::ReadAll(locCase.myBase);
    // Only the header's first four bytes change, so a refusal can come from nothing but the magic
    // and the version.
    memcpy(locBytes.data(), locCase.myBytes, 4);
    ASSERT_TRUE(kftest::WriteAll("variant.sdf", locBytes));
    kftest::ErrorCapture locErrors;
    KF_SDF* locSdf = KF_SDF::Mount("variant.sdf", 1);
    EXPECT_EQ(locSdf != nullptr, locCase.myAccepted);
    if (!locSdf)
    {
      EXPECT_GT(locErrors.Count(), 0);
      continue;
    }
    EXPECT_EQ(locReadThroughFileLayer("b.txt"), kftest::TextBytes(500, 8));
    // base9.sdf holds no split texture, so this entry exists only in the variants of base10.sdf.
    if (locSdf->GetVersion() >= 10)
    {
      EXPECT_EQ(locReadThroughFileLayer("t/a.dds"), locDds(4000, 7));
    }
    KF_SDF::Unmount("variant.sdf");
  }
}

// Class 1 is searched before the files on disk and class 0 after them. The test takes the sources
// away one by one, so the same name gives "high", then "disk", then "low".
TEST(KF_SDF, PriorityClassesAroundTheDiskAndLookupSpelling)
{
  kftest::InTempFolder locDir;
  std::filesystem::create_directories("textures");
  ASSERT_TRUE(kftest::WriteText("textures/foo.dds", "disk"));
  ASSERT_TRUE(kftest::WriteText("diskonly.txt", "loose"));
  ASSERT_TRUE(locWritePython("high.sdf", { { 1, "textures/foo.dds", { 'h', 'i', 'g', 'h' }, 1 } }));
  ASSERT_TRUE(locWritePython("low.sdf", { { 0, "textures/foo.dds", { 'l', 'o', 'w' }, 1 }, { 2, "Data/Only/Low.TXT", kftest::TextBytes(4000, 9), 1 } }));
  ASSERT_NE(KF_SDF::Mount("high.sdf", 1), nullptr);
  ASSERT_NE(KF_SDF::Mount("low.sdf", 0), nullptr);

  // The case and the kind of slash differ from the stored path on purpose; neither may matter for
  // archive entries or for files on disk.
  EXPECT_EQ(locText(locReadThroughFileLayer("Textures\\Foo.DDS")), "high");
  EXPECT_EQ(locText(locReadThroughFileLayer("diskonly.txt")), "loose");
  EXPECT_EQ(locReadThroughFileLayer("data\\only\\low.txt"), kftest::TextBytes(4000, 9));
  KF_File::DirList locList;
  ASSERT_TRUE(KF_File::GetDir("TEXTURES", locList));
  EXPECT_EQ(locList.Count(), 1);  // the name from every source once

  ASSERT_TRUE(KF_SDF::Unmount("high.sdf"));
  EXPECT_EQ(locText(locReadThroughFileLayer("textures\\FOO.dds")), "disk");
  std::filesystem::remove("textures/foo.dds");
  EXPECT_EQ(locText(locReadThroughFileLayer("TEXTURES/foo.DDS")), "low");
  KC_String locFrom;
  ASSERT_TRUE(KF_File::GetFileInfo("textures/foo.dds", nullptr, nullptr, &locFrom));
  EXPECT_STREQ(locFrom.GetString(), "low.sdf");
}

// A lookup that stopped at the first equal hash would return the wrong one of the two entries.
TEST(KF_SDF, EntriesWithTheSameHashAreEachFoundByName)
{
  kftest::InTempFolder locDir;
  // The letters B D B and C B C have the same sum, 66 + 68 + 66 = 67 + 66 + 67 = 200, and the same
  // weighted sum, 3*66 + 2*68 + 66 = 3*67 + 2*66 + 67 = 400. If the hash function changes, a new
  // pair is needed, or the test would no longer meet a collision.
  ASSERT_EQ(KF_SDF::HashName("maps/BDB.txt"), KF_SDF::HashName("maps/CBC.txt"));
  ASSERT_TRUE(locWritePython("same.sdf", { { 0, "maps/BDB.txt", { 'b', 'd', 'b' }, 1 }, { 1, "maps/CBC.txt", { 'c', 'b', 'c' }, 1 } }));
  ASSERT_NE(KF_SDF::Mount("same.sdf", 1), nullptr);
  EXPECT_EQ(locText(locReadThroughFileLayer("maps/bdb.txt")), "bdb");
  EXPECT_EQ(locText(locReadThroughFileLayer("MAPS\\CBC.TXT")), "cbc");
  EXPECT_FALSE(KF_File::FileExists("maps/BDA.txt"));
  EXPECT_EQ(KF_SDF::HashName(""), 1u);
  EXPECT_EQ(KF_SDF::HashName("a\\b"), KF_SDF::HashName("A/B"));
}

TEST(KF_SDF, MountingCountsReferences)
{
  kftest::InTempFolder locDir;
  ASSERT_TRUE(locWritePython("ref.sdf", { { 0, "x.txt", { 'x' }, 1 } }));
  KF_SDF* locFirst = KF_SDF::Mount("ref.sdf", 1);
  ASSERT_NE(locFirst, nullptr);
  // The same archive in another spelling gives the same object and one more reference, not a
  // second copy.
  EXPECT_EQ(KF_SDF::Mount("REF.SDF", 1), locFirst);
  EXPECT_EQ(locFirst->GetRefCount(), 2);
  EXPECT_TRUE(KF_SDF::Unmount("ref.sdf"));
  EXPECT_EQ(locFirst->GetRefCount(), 1);
  EXPECT_TRUE(KF_File::FileExists("x.txt"));
  // The last reference goes here, and the entries with it. One more Unmount finds nothing and
  // returns false.
  EXPECT_TRUE(KF_SDF::Unmount("ref.sdf"));
  EXPECT_FALSE(KF_File::FileExists("x.txt"));
  EXPECT_FALSE(KF_SDF::Unmount("ref.sdf"));
  EXPECT_EQ(KF_SDF::Mount("missing.sdf", 1), nullptr);
}

TEST(KF_SDF, SplitTexturesUnpackOnlyTheChunksAReadNeeds)
{
  const struct
  {
    uint32_t mySize;
    // The three sizes add up to the file size less the 128-byte header: 649 + 228 + 123 = 1000.
    // The last chunk takes what rounding leaves, so 129 bytes give 0, 0 and 1.
    uint32_t myChunks[3];
  } locSizes[] = { { 1128, { 649, 228, 123 } }, { 4224, { 2662, 932, 502 } }, { 128, { 0, 0, 0 } }, { 129, { 0, 0, 1 } } };
  for (const auto& locCase : locSizes)
  {
    uint32_t locChunks[3];
    KF_SDF::SplitDdsSizes(locCase.mySize, locChunks[0], locChunks[1], locChunks[2]);
    EXPECT_EQ(0, memcmp(locChunks, locCase.myChunks, sizeof(locChunks))) << locCase.mySize;
  }
  EXPECT_EQ(KF_SDF::GetExtraRecordSize(1), 12u);
  EXPECT_EQ(KF_SDF::GetExtraRecordSize(0), 0u);

  kftest::InTempFolder locDir;
  // With 1128 bytes, chunk 0 covers positions 128 to 776, chunk 1 covers 777 to 1004 and chunk 2
  // covers 1005 to 1127. The seek positions below are chosen from these ranges.
  const std::vector<uint8_t> locData = locDds(1128, 10);
  ASSERT_TRUE(locWritePython("split.sdf", { { 3, "tex/a.dds", locData, 1 } }));
  ASSERT_NE(KF_SDF::Mount("split.sdf", 1), nullptr);
  EXPECT_EQ(locReadThroughFileLayer("tex/a.dds"), locData);

  // Break chunk 0 on disk (the first entry's data starts at offset 8, after
  // a two-byte zlib header): reads that need only the header or chunk 2
  // still work, a read at position 200 does not.
  {
    std::vector<uint8_t> locBytes = kftest::ReadAll("split.sdf");
    for (int i = 10; i < 14; ++i)
      locBytes[i] ^= 0xFF;
    // Written under another name and moved into place, so the archive that is still mounted keeps
    // its old file until it is unmounted.
    ASSERT_TRUE(kftest::WriteAll("split.sdf.new", locBytes));
    std::filesystem::rename("split.sdf.new", "split.sdf");
    KF_SDF::Unmount("split.sdf");
    ASSERT_NE(KF_SDF::Mount("split.sdf", 1), nullptr);
  }
  // The open succeeds despite the broken chunk, because chunks are unpacked when a read needs
  // them.
  KF_File locFile("tex/a.dds", KF_File::OPEN_READ);
  ASSERT_TRUE(locFile.IsOpen());
  uint8_t locBuffer[64];
  ASSERT_TRUE(locFile.Read(locBuffer, 64));
  EXPECT_EQ(0, memcmp(locBuffer, locData.data(), 64));
  ASSERT_TRUE(locFile.Seek(1100, 0));
  ASSERT_TRUE(locFile.Read(locBuffer, 28));
  EXPECT_EQ(0, memcmp(locBuffer, locData.data() + 1100, 28));
  // 1005 is the first byte of chunk 2, so a border that is off by one would pull in a neighbouring
  // chunk or return wrong bytes.
  ASSERT_TRUE(locFile.Seek(1005, 0));
  ASSERT_TRUE(locFile.Read(locBuffer, 4));
  EXPECT_EQ(0, memcmp(locBuffer, locData.data() + 1005, 4));
  {
    kftest::ErrorCapture locErrors;
    // The seek only moves the position; the damage shows at the read.
    ASSERT_TRUE(locFile.Seek(200, 0));
    EXPECT_FALSE(locFile.Read(locBuffer, 4));
    EXPECT_GT(locErrors.Count(), 0);
  }
  // With split reading switched off every read unpacks all three chunks.
  KF_File::ourDisableZipDds = true;
  // Opened while the switch is on. The read at 1100 worked above and must fail now, because chunk
  // 0 is unpacked along with the others.
  KF_File locAll("tex/a.dds", KF_File::OPEN_READ);
  ASSERT_TRUE(locAll.Seek(1100, 0));
  EXPECT_FALSE(locAll.Read(locBuffer, 4));
  // The switch is shared by all files, so it has to be set back before the next texture is opened.
  KF_File::ourDisableZipDds = false;

  // An archive that goes away under an open texture is not read from again.
  ASSERT_TRUE(locWritePython("again.sdf", { { 3, "tex/b.dds", locData, 1 } }));
  ASSERT_NE(KF_SDF::Mount("again.sdf", 1), nullptr);
  KF_File locOrphan("tex/b.dds", KF_File::OPEN_READ);
  ASSERT_TRUE(locOrphan.IsOpen());
  // nullptr unmounts every archive, whatever its name.
  KF_SDF::Unmount(nullptr);
  // The same name is mounted again to show that the orphaned file does not attach itself to the
  // new mount, while a fresh open of the entry works.
  ASSERT_NE(KF_SDF::Mount("again.sdf", 1), nullptr);
  kftest::ErrorCapture locErrors;
  ASSERT_TRUE(locOrphan.Seek(1100, 0));
  EXPECT_FALSE(locOrphan.Read(locBuffer, 4));
  EXPECT_GT(locErrors.Count(), 0);
  EXPECT_EQ(locReadThroughFileLayer("tex/b.dds"), locData);
}

// A missing archive file makes Revalidate return false and hides its entries. When the file is
// back, the next call brings them back without another Mount.
TEST(KF_SDF, RevalidateFollowsTheArchiveFile)
{
  kftest::InTempFolder locDir;
  ASSERT_TRUE(locWritePython("come_and_go.sdf", { { 1, "ag/x.txt", kftest::TextBytes(300, 11), 1 } }));
  ASSERT_NE(KF_SDF::Mount("come_and_go.sdf", 0), nullptr);
  EXPECT_TRUE(KF_SDF::Revalidate());
  std::filesystem::rename("come_and_go.sdf", "gone.sdf");
  EXPECT_FALSE(KF_SDF::Revalidate());
  EXPECT_FALSE(KF_File::FileExists("ag/x.txt"));
  std::filesystem::rename("gone.sdf", "come_and_go.sdf");
  EXPECT_TRUE(KF_SDF::Revalidate());
  EXPECT_EQ(locReadThroughFileLayer("ag/x.txt"), kftest::TextBytes(300, 11));
}

// Without the key a read does not fail; it returns scrambled bytes of the right length, so callers
// can't tell from the result alone.
TEST(KF_SDF, ObfuscatedArchivesNeedTheirKey)
{
  kftest::InTempFolder locDir;
  const std::vector<uint8_t> locData = kftest::TextBytes(5000, 12);
  ASSERT_TRUE(locWritePython("key.sdf", { { 1, "trees/t.bin", locData, 1 }, { 0, "trees/u.bin", { 1, 2, 3 }, 1 } }, 10, 1, 0x5A));
  ASSERT_NE(KF_SDF::Mount("key.sdf", 1), nullptr);
  std::vector<uint8_t> locScrambled = locReadThroughFileLayer("trees/t.bin");
  ASSERT_EQ(locScrambled.size(), locData.size());
  // The key is applied by exclusive or to the unpacked bytes: the zlib entry unpacks to its full
  // 5000 bytes either way.
  EXPECT_EQ(locScrambled[0], locData[0] ^ 0x5A);
  // No archive of this name is mounted, so there is nothing to set the key on.
  EXPECT_FALSE(KF_SDF::SetDeObfuscate("other.sdf", true, 0x5A));
  EXPECT_TRUE(KF_SDF::SetDeObfuscate("KEY.SDF", true, 0x5A));
  EXPECT_EQ(locReadThroughFileLayer("trees/t.bin"), locData);
  // A stored entry takes the key as well as a packed one.
  EXPECT_EQ(locReadThroughFileLayer("trees/u.bin"), std::vector<uint8_t>({ 1, 2, 3 }));
  // Streamed reads (the image loaders') get the unscrambled bytes too.
  EXPECT_EQ(locReadThroughFileLayer("trees/t.bin", KF_File::OPEN_READ | KF_File::OPEN_STREAMING), locData);
}

TEST(KF_SDF, TheSeekLogRecordsEveryLookup)
{
  kftest::InTempFolder locDir;
  ASSERT_TRUE(locWritePython("seek.sdf", { { 0, "a.bin", std::vector<uint8_t>(5000, 1), 1 }, { 0, "b.bin", std::vector<uint8_t>(3000, 2), 1 } }));
  const std::string locFolder = locDir.Path();
  // The fast style forks without starting the program anew, so the child keeps the current folder
  // and locFolder. A rerun of the test would make its own temporary folder, and the log would not
  // be found here.
  GTEST_FLAG_SET(death_test_style, "fast");
  // The log is written back when the program ends, so a child process
  // makes the lookups and ends.
  EXPECT_EXIT(
    {
      KF_SDF::Mount("seek.sdf", 1);
      KF_SDF::SetSeekDebug(true, locFolder.c_str());
      KF_File locA("a.bin", KF_File::OPEN_READ);
      KF_File locB("b.bin", KF_File::OPEN_READ);
      exit(0);
    },
    testing::ExitedWithCode(0), "");
  std::string locLog = locText(kftest::ReadAll(locFolder + "/debug/SDFSeeks.txt"));
  // a.bin's data starts right after the 8-byte header, shown as 0k. b.bin follows at 8 + 5000 =
  // 5008, which is 4k in whole units of 1024. The first lookup has no earlier position to measure
  // from and shows X.
  EXPECT_EQ(locLog, " seek.sdf  seek:        Xk  (tot seek:        0M)  (avg seek:        0k)  offset:        0k  file: a.bin\r\n"
                    " seek.sdf  seek:        0k  (tot seek:        0M)  (avg seek:        0k)  offset:        4k  file: b.bin\r\n");
}

namespace
{
  // A stored-directory archive whose fields the bad-archive cases change.
  struct Layout
  {
    std::vector<uint8_t> myBytes;
    // Offsets inside the directory count from here, not from the start of the file.
    size_t myBlock;          // the directory block
    uint32_t myNumFiles;
    // Where the header of the extra data starts, directly after the directory block.
    size_t myExtraHeader;

    // The block starts with the file count, followed by 8 bytes per file whose second half is the
    // offset of its record. Inside a record the size is at 4, the packing in the top two bits of
    // the field at 8, the data offset at 12, the folder path at 16 and the name from 20 on.
    size_t FileRecord(int anIndex) const { return myBlock + locGetU32(myBytes, myBlock + 8 + anIndex * 8); }
    // Follows the file table: with four files it starts 4 + 4*8 = 36 bytes into the block. It has
    // the same shape, a count and then 8 bytes per folder.
    size_t DirTable() const { return myBlock + 4 + myNumFiles * 8; }
    size_t DirRecord(int anIndex) const { return myBlock + locGetU32(myBytes, DirTable() + 8 + anIndex * 8); }
  };

  // Works only on an archive whose directory is stored unpacked (directory packing 0), as the
  // fields are read straight from the file's bytes. It checks no offsets, so it is meant for good
  // archives, before a case changes them.
  Layout locLayout(const char* aPath)
  {
    Layout locResult;
    locResult.myBytes = kftest::ReadAll(aPath);
    const uint32_t locDirOffset = locGetU32(locResult.myBytes, 4);
    locResult.myBlock = locDirOffset + 8;
    locResult.myNumFiles = locGetU32(locResult.myBytes, locResult.myBlock);
    // The top two bits of the stored size hold the packing, so they are masked off to get the
    // length of the block.
    locResult.myExtraHeader = locResult.myBlock + (locGetU32(locResult.myBytes, locDirOffset + 4) & 0x3FFFFFFF);
    return locResult;
  }

  // Finds a record by the name without its folder ("z.txt", not "d/z.txt"), so the tests need not
  // know the order of the records. Returns -1 if there is none.
  int locFindRecord(const Layout& aLayout, const char* aName)
  {
    for (int i = 0; i < (int)aLayout.myNumFiles; ++i)
    {
      if (strcmp((const char*)aLayout.myBytes.data() + aLayout.FileRecord(i) + 20, aName) == 0)
        return i;
    }
    return -1;
  }
}

// Damage to the directory or the extra data must make Mount fail. Damage to one entry must make
// only the open of that entry fail.
TEST(KF_SDF, BadArchivesFailWithALoggedError)
{
  kftest::InTempFolder locDir;
  // One entry per packing, and the directory stored unpacked so that locLayout can read it.
  ASSERT_TRUE(locWritePython("good.sdf",
                             { { 1, "d/z.txt", kftest::TextBytes(4000, 13), 1 },
                               { 2, "d/l.txt", kftest::TextBytes(4000, 14), 1 },
                               { 0, "d/s.txt", kftest::TextBytes(400, 15), 1 },
                               { 3, "d/t.dds", locDds(3000, 16), 1 } },
                             10, 0));
  ASSERT_TRUE(locWritePython("good9.sdf", { { 1, "v9.dds", locDds(3000, 16), 1 } }, 9, 0));
  const Layout locGood = locLayout("good.sdf");
  const int locZ = locFindRecord(locGood, "z.txt"), locL = locFindRecord(locGood, "l.txt");
  const int locS = locFindRecord(locGood, "s.txt"), locT = locFindRecord(locGood, "t.dds");
  ASSERT_TRUE(locZ >= 0 && locL >= 0 && locS >= 0 && locT >= 0);

  const struct
  {
    const char* myName;
    std::function<void(Layout&)> myChange;
  } locMountCases[] = {
    { "cut inside the header", [](Layout& l) { l.myBytes.resize(5); } },
    { "cut inside the directory", [](Layout& l) { l.myBytes.resize(l.myBlock + 10); } },
    { "cut inside the extra data", [](Layout& l) { l.myBytes.resize(l.myBytes.size() - 3); } },
    { "directory offset past the end", [](Layout& l) { locPutU32(l.myBytes, 4, (uint32_t)l.myBytes.size()); } },
    { "file count past the block", [](Layout& l) { locPutU32(l.myBytes, l.myBlock, 0x10000000); } },
    { "file record past the block", [](Layout& l) { locPutU32(l.myBytes, l.myBlock + 8, 0x00FFFFF0); } },
    { "file record misaligned", [](Layout& l) { locPutU32(l.myBytes, l.myBlock + 8, locGetU32(l.myBytes, l.myBlock + 8) + 2); } },
    { "folder path outside the block", [](Layout& l) { locPutU32(l.myBytes, l.FileRecord(0) + 16, 0x7FFFFFFC); } },
    { "folder count past the block", [](Layout& l) { locPutU32(l.myBytes, l.DirTable(), 0x0FFFFFFF); } },
    { "folder record past the block", [](Layout& l) { locPutU32(l.myBytes, l.DirTable() + 8, 0xFFFFFFFC); } },
    { "subfolder count past the block", [](Layout& l) { locPutU32(l.myBytes, l.DirRecord(0), 0x40000000); } },
    { "file count of a folder past the block", [](Layout& l) {
        // A folder record is a count of subfolders, 4 bytes for each of them, a count of files and
        // then the files. With n subfolders the file count is at 4 + 4n and the first file at 8 +
        // 4n.
        size_t locRecord = l.DirRecord(0);
        locPutU32(l.myBytes, locRecord + 4 + 4 * locGetU32(l.myBytes, locRecord), 0x3FFFFFFF);
      } },
    { "folder names no file record", [](Layout& l) {
        size_t locRecord = l.DirRecord(0);
        uint32_t locSubs = locGetU32(l.myBytes, locRecord);
        // The entries all lie in "d", so the root folder has no files to damage; if record 0 is
        // the root, record 1 is taken.
        if (locGetU32(l.myBytes, locRecord + 4 + 4 * locSubs) == 0)
          locRecord = l.DirRecord(1), locSubs = locGetU32(l.myBytes, locRecord);
        locPutU32(l.myBytes, locRecord + 8 + 4 * locSubs, 4);
      } },
    { "directory with packing 3", [](Layout& l) { l.myBytes[l.myBlock - 1] |= 0xC0; } },
    { "directory stored size beyond the file", [](Layout& l) { locPutU32(l.myBytes, l.myBlock - 4, 0x00FFFFFF); } },
    { "directory that is no zlib stream", [](Layout& l) { l.myBytes[l.myBlock - 1] = (l.myBytes[l.myBlock - 1] & 0x3F) | 0x40; } },
    { "directory that is no LZMA stream", [](Layout& l) { l.myBytes[l.myBlock - 1] = (l.myBytes[l.myBlock - 1] & 0x3F) | 0x80; } },
    { "extra info too small", [](Layout& l) { locPutU32(l.myBytes, l.myExtraHeader + 20, 8); } },
    { "extra block with packing 3", [](Layout& l) { l.myBytes[l.myExtraHeader + 15] |= 0xC0; } },
  };
  for (const auto& locCase : locMountCases)
  {
    SCOPED_TRACE(locCase.myName);
    // Each case changes its own copy, so the damage does not add up.
    Layout locBad = locGood;
    locCase.myChange(locBad);
    ASSERT_TRUE(kftest::WriteAll("bad.sdf", locBad.myBytes));
    kftest::ErrorCapture locErrors;
    EXPECT_EQ(KF_SDF::Mount("bad.sdf", 1), nullptr);
    EXPECT_GT(locErrors.Count(), 0);
  }

  // Entries that fail to open while the rest of the archive works.
  const struct
  {
    const char* myName;
    const char* myEntry;
    std::function<void(Layout&)> myChange;
  } locEntryCases[] = {
    { "data past the end", "d/z.txt", [locZ](Layout& l) { locPutU32(l.myBytes, l.FileRecord(locZ) + 12, 0xFFFFFF00); } },
    { "broken zlib stream", "d/z.txt", [locZ](Layout& l) { l.myBytes[locGetU32(l.myBytes, l.FileRecord(locZ) + 12) + 20] ^= 0x5A; } },
    { "broken LZMA stream", "d/l.txt", [locL](Layout& l) { l.myBytes[locGetU32(l.myBytes, l.FileRecord(locL) + 12) + 5] = 0xFF; } },
    { "stored size differs from the size", "d/s.txt", [locS](Layout& l) { locPutU32(l.myBytes, l.FileRecord(locS) + 4, 401); } },
    { "zlib entry claiming a huge size", "d/z.txt", [locZ](Layout& l) { locPutU32(l.myBytes, l.FileRecord(locZ) + 4, 0xFFFFFFF0); } },
    { "LZMA entry claiming a huge size", "d/l.txt", [locL](Layout& l) { locPutU32(l.myBytes, l.FileRecord(locL) + 4, 0xFFFFFFF0); } },
    { "split chunk sizes beyond the entry", "d/t.dds", [locT](Layout& l) {
        // The first split record sits at the start of the stored extra data.
        const uint32_t locExtra = locGetU32(l.myBytes, l.myExtraHeader + 4);
        // The second number of the first split record. 0x00FFFFFF is over 16 million, far beyond
        // an entry of 3000 bytes.
        locPutU32(l.myBytes, locExtra + 4, 0x00FFFFFF);
        (void)locT;
      } },
    { "split entry smaller than its header", "d/t.dds", [locT](Layout& l) { locPutU32(l.myBytes, l.FileRecord(locT) + 4, 100); } },
  };
  for (const auto& locCase : locEntryCases)
  {
    SCOPED_TRACE(locCase.myName);
    Layout locBad = locGood;
    locCase.myChange(locBad);
    ASSERT_TRUE(kftest::WriteAll("bad_entry.sdf", locBad.myBytes));
    // The directory is sound, so the mount must succeed; these faults are found when the entry is
    // opened.
    ASSERT_NE(KF_SDF::Mount("bad_entry.sdf", 1), nullptr);
    {
      kftest::ErrorCapture locErrors;
      KF_File locFile;
      EXPECT_FALSE(locFile.Open(locCase.myEntry, KF_File::OPEN_READ)) << locCase.myEntry;
      EXPECT_FALSE(locFile.IsOpen());
      EXPECT_GT(locErrors.Count(), 0);
    }
    // The neighbour must still read well, except in the case that damages d/s.txt itself.
    if (std::string(locCase.myEntry) != "d/s.txt")
    {
      EXPECT_EQ(locReadThroughFileLayer("d/s.txt"), kftest::TextBytes(400, 15));
    }
    // The next case reuses the file name. While it is still mounted, Mount would only add a
    // reference to the old object and not read the new bytes.
    KF_SDF::Unmount("bad_entry.sdf");
  }

  // Packing 3 in an archive without extra data.
  Layout locV9 = locLayout("good9.sdf");
  // Byte 11 is the top byte of the field at 8, so setting its two highest bits makes the packing
  // 3.
  locV9.myBytes[locV9.FileRecord(0) + 11] |= 0xC0;
  ASSERT_TRUE(kftest::WriteAll("bad9.sdf", locV9.myBytes));
  ASSERT_NE(KF_SDF::Mount("bad9.sdf", 1), nullptr);
  kftest::ErrorCapture locErrors;
  // The entry is listed although it can't be read: the packing is checked at the open, not at the
  // mount.
  EXPECT_TRUE(KF_File::FileExists("v9.dds"));
  KF_File locV9File;
  EXPECT_FALSE(locV9File.Open("v9.dds", KF_File::OPEN_READ));
  EXPECT_GT(locErrors.Count(), 0);
}

TEST(KF_SDF, FuzzInputsStayHarmless)
{
  // The fuzz target's seeds and the inputs it once found: each must mount
  // and open (or fail) without touching memory it does not own.
  kftest::InTempFolder locDir;
  const std::filesystem::path locFuzz = std::filesystem::path(kftest::TestDir()) / "../../../fuzz";
  // Counted so that the loop can't pass without having tried anything, for instance when the
  // folders are not found.
  int locInputs = 0, locMounted = 0;
  for (const char* locFolder : { "corpus", "regressions" })
  {
    if (!std::filesystem::exists(locFuzz / locFolder))
      continue;
    for (const auto& locInput : std::filesystem::directory_iterator(locFuzz / locFolder))
    {
      ++locInputs;
      // Each input takes the place of the last one under the same name, which needs the unmount at
      // the end of the round.
      std::filesystem::copy_file(locInput.path(), "input.sdf", std::filesystem::copy_options::overwrite_existing);
      KF_SDF* locSdf = KF_SDF::Mount("input.sdf", 1);
      if (!locSdf)
        continue;
      ++locMounted;
      for (int i = 0; i < locSdf->GetNumFiles(); ++i)
      {
        KC_String locPath;
        locSdf->GetFullPath(locSdf->GetFileRecord(i), locPath);
        // The returned bytes are ignored, since a failed read is a good outcome here. Both read
        // modes are tried on every entry.
        locReadThroughFileLayer(locPath);
        locReadThroughFileLayer(locPath, KF_File::OPEN_READ | KF_File::OPEN_STREAMING);
      }
      KF_SDF::Unmount(nullptr);
    }
  }
  EXPECT_GE(locInputs, 4);
  EXPECT_GE(locMounted, 4);  // the seeds are sound archives
}
