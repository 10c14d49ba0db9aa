/*
 * Packs small generated folders into SDF archives with KF_SDFEdit and checks them twice: through
 * the mounted archive and KF_File, and through a Python tool that reads the format on its own. The
 * input lies below "src", and locWrite steps into that folder so that the entries carry no "src"
 * prefix. Reads run from the temporary folder itself, where those paths name no file on disk, so
 * the content must come from the archive. Current folder, mounted archives and last error belong
 * to the whole process, so folder changes come in pairs and an error code is checked before the
 * next failing call.
 */
#include "kf_sdfedit.h"

#include "kf_file.h"
#include "kf_sdf.h"
#include "kf_testhelp.h"
#include "zav_testutil.h"

#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

namespace
{
  // A DDS-like file: a 128-byte header, then pixel-like bytes that pack.
  std::vector<uint8_t> locDds(uint32_t aSize, uint32_t aSeed, uint8_t aHeaderMark = 0)
  {
    std::vector<uint8_t> locData = kftest::TextBytes(aSize, aSeed);
    // Bytes 4 to 127 follow from the position and aHeaderMark alone, so files with the same mark
    // share their header whatever their seed, while mark 1 turns byte 4 from 4 into 5. Data below
    // 128 bytes, such as the 100 bytes of tiny.dds, ends inside the header.
    for (size_t i = 0; i < 128 && i < locData.size(); ++i)
      locData[i] = (uint8_t)(i < 4 ? "DDS "[i] : i + aHeaderMark);
    return locData;
  }

  // The files the round trips pack, written below the working folder.
  std::map<std::string, std::vector<uint8_t>> locMakeFiles()
  {
    // The sizes and contents sit on the edges of packing: a single byte, a long run of zeros,
    // random bytes that do not shrink, and textures shorter than, equal to and longer than the 128
    // header bytes. None is empty, because Write refuses an empty file.
    std::map<std::string, std::vector<uint8_t>> locFiles = {
      { "readme.txt", kftest::TextBytes(2000, 1) },
      { "maps/m1/m1.velm", kftest::TextBytes(150000, 2) },
      { "maps/m1/heights.raw", kftest::RandomBytes(40000, 3) },
      { "maps/m1/zeros.bin", std::vector<uint8_t>(300000, 0) },
      { "ui/one.bin", { 7 } },
      { "textures/ground/a.dds", locDds(60000, 4) },
      { "textures/ground/b.dds", locDds(1128, 5) },
      { "textures/tiny.dds", locDds(100, 6) },
      { "textures/header_only.dds", locDds(128, 7) },
      { "sound/music/theme.wav", kftest::RandomBytes(5000, 8) },
    };
    for (const auto& locFile : locFiles)
    {
      // Writing a file creates no folders, so the parents come first. For "readme.txt" the parent
      // path is empty and only "src" is made.
      std::filesystem::create_directories(std::filesystem::path("src") / std::filesystem::path(locFile.first).parent_path());
      kftest::WriteAll("src/" + locFile.first, locFile.second);
    }
    return locFiles;
  }

  // A failed open or read returns a two-byte marker, DE AD or BA D0, so the caller's comparison
  // fails and its output shows which step went wrong. An empty file gives an empty vector without
  // a call to Read.
  std::vector<uint8_t> locRead(const std::string& aPath, uint32_t aMode = KF_File::OPEN_READ)
  {
    KF_File locFile;
    if (!locFile.Open(aPath.c_str(), aMode))
      return { 0xDE, 0xAD };
    std::vector<uint8_t> locData(locFile.GetSize());
    if (!locData.empty() && !locFile.Read(locData.data(), (uint32_t)locData.size()))
      return { 0xBA, 0xD0 };
    return locData;
  }

  // "<path>\t<size>\t<time stamp>\t<packing>" lines from the Python reader.
  std::map<std::string, int> locPythonPackings(const std::string& anArchive, bool* anOk)
  {
    // The caller has to check anOk before it uses the map, since a tool that stops early can leave
    // the listing empty or cut short.
    std::string locListing = kftest::RunToolOutput("list '" + anArchive + "'", anOk);
    std::map<std::string, int> locResult;
    std::istringstream locLines(locListing);
    std::string locPath, locSize, locStamp, locPacking;
    // Three fields end at a tab and the fourth at the line end, so a path may hold spaces but no
    // tab. std::stoi throws if the last field does not start with a number.
    while (std::getline(locLines, locPath, '\t') && std::getline(locLines, locSize, '\t') &&
           std::getline(locLines, locStamp, '\t') && std::getline(locLines, locPacking))
      locResult[locPath] = std::stoi(locPacking);
    return locResult;
  }

  // Writes the listed files of the working folder's "src" into anArchive.
  bool locWrite(KF_SDFEdit& anEdit, const std::string& anArchive, const std::vector<std::string>& somePaths,
                const char* anOrderFile = nullptr)
  {
    // AddFile's path serves as the file to open and as the entry's name, hence the change of
    // folder. Only anArchive gets "../" in front; anOrderFile is passed on as it is, so callers
    // give it relative to "src".
    std::filesystem::current_path("src");
    for (const std::string& locPath : somePaths)
      anEdit.AddFile(locPath.c_str());
    bool locOk = anEdit.Write(("../" + anArchive).c_str(), anOrderFile);
    // Reached after a failed Write too; without it every later relative path of the test would
    // start from "src".
    std::filesystem::current_path("..");
    return locOk;
  }

  std::vector<std::string> locKeys(const std::map<std::string, std::vector<uint8_t>>& someFiles)
  {
    std::vector<std::string> locResult;
    for (const auto& locFile : someFiles)
      locResult.push_back(locFile.first);
    return locResult;
  }

  // Searches the stored full paths, which use forward slashes, and compares them with regard to
  // case. The index is valid for this archive only; -1 means that no entry matches.
  int locIndexOf(const KF_SDF* anArchive, const char* aPath)
  {
    KC_String locFull;
    for (int i = 0; i < anArchive->GetNumFiles(); ++i)
    {
      anArchive->GetFullPath(anArchive->GetFileRecord(i), locFull);
      if (strcmp(locFull, aPath) == 0)
        return i;
    }
    return -1;
  }
}

TEST(KF_SDFEdit, EveryPackingAndVersionRoundTrips)
{
  kftest::InTempFolder locDir;
  const auto locFiles = locMakeFiles();
  for (int locVersion : { 9, 10 })
  {
    for (int locPacking : { 0, 1, 2 })
    {
      // Gives six names, from edit90.sdf to edit102.sdf. They must differ because Write does not
      // replace an existing archive.
      const std::string locArchive = "edit" + std::to_string(locVersion) + std::to_string(locPacking) + ".sdf";
      SCOPED_TRACE(locArchive);
      KF_SDFEdit locEdit;
      locEdit.SetVersion(locVersion);
      locEdit.SetDefaultPacking(locPacking);
      ASSERT_TRUE(locEdit.AddPackingRule("dds", 3, 1));
      // A rule outranks the default packing and its extension ignores case: "WAV" also governs
      // theme.wav, which is therefore expected at 0 under each default.
      ASSERT_TRUE(locEdit.AddPackingRule("WAV", 0));
      ASSERT_TRUE(locWrite(locEdit, locArchive, locKeys(locFiles))) << KF_SDFEdit::GetLastError();

      // Read back through the file layer, whole and streamed.
      KF_SDF* locSdf = KF_SDF::Mount(locArchive.c_str(), 1);
      ASSERT_NE(locSdf, nullptr);
      EXPECT_EQ(locSdf->GetVersion(), locVersion);
      // The top two bits of the word hold the packing of the directory itself, which follows the
      // default packing: with packing 2 the word is at least 0x80000000 and the shift leaves 2.
      EXPECT_EQ(locSdf->GetDirectoryStoredWord() >> 30, (uint32_t)locPacking);
      for (const auto& locFile : locFiles)
      {
        SCOPED_TRACE(locFile.first);
        EXPECT_EQ(locRead(locFile.first), locFile.second);
        EXPECT_EQ(locRead(locFile.first, KF_File::OPEN_READ | KF_File::OPEN_STREAMING), locFile.second);
      }

      // The independent reader checks the layout and agrees on content and packing.
      bool locOk = false;
      std::map<std::string, int> locPackings = locPythonPackings(locArchive, &locOk);
      ASSERT_TRUE(locOk);
      // The lookups below use operator[], which makes up a 0 for an absent path, and 0 is also the
      // value of a stored file. The count catches a listing with missing entries first.
      ASSERT_EQ(locPackings.size(), locFiles.size());
      EXPECT_EQ(locPackings["sound/music/theme.wav"], 0);
      // Split rules need the extra data of version 10; a texture too small
      // to split is stored. LZMA is used only where it shrinks the data.
      EXPECT_EQ(locPackings["textures/tiny.dds"], locVersion >= 10 ? 0 : 1);
      // 128 bytes are just enough to split, with nothing left behind the header. In version 9 the
      // dds rule gives packing 1 even when the default is 0 or 2, so it does not fall back to the
      // default.
      EXPECT_EQ(locPackings["textures/header_only.dds"], locVersion >= 10 ? 3 : 1);
      EXPECT_EQ(locPackings["textures/ground/a.dds"], locVersion >= 10 ? 3 : 1);
      // Random bytes do not shrink, so default 2 falls back to 0 here and for the single byte of
      // one.bin. Default 1 has no such fallback for them: they stay at 1.
      EXPECT_EQ(locPackings["maps/m1/heights.raw"], locPacking == 2 ? 0 : locPacking);
      EXPECT_EQ(locPackings["maps/m1/m1.velm"], locPacking);
      EXPECT_EQ(locPackings["ui/one.bin"], locPacking == 2 ? 0 : locPacking);
      const std::string locOut = "out" + std::to_string(locVersion) + std::to_string(locPacking);
      ASSERT_TRUE(kftest::RunTool("extract '" + locArchive + "' '" + locOut + "'"));
      for (const auto& locFile : locFiles)
        EXPECT_EQ(kftest::ReadAll(locOut + "/" + locFile.first), locFile.second) << locFile.first;
      // All six archives hold the same paths. If this one stayed mounted, a read in the next round
      // could be answered from it and hide an error in the new archive.
      KF_SDF::Unmount(nullptr);
    }
  }
}

TEST(KF_SDFEdit, FoldersAndIdenticalTextureHeaders)
{
  kftest::InTempFolder locDir;
  std::filesystem::create_directories("src/sub");
  std::filesystem::create_directories("src/t");
  kftest::WriteText("src/a.txt", "aaa");
  kftest::WriteText("src/sub/b.txt", "bbb");
  kftest::WriteAll("src/t/x.dds", locDds(3000, 1));
  kftest::WriteAll("src/t/y.dds", locDds(5000, 2));
  kftest::WriteAll("src/t/z.dds", locDds(4000, 3, 1));
  KF_SDFEdit locEdit;
  ASSERT_TRUE(locEdit.AddPackingRule("dds", 3, 1));
  // The backslash in the second path separates folders just as a slash does, which leaves three
  // folders: the root, "sub" and "t".
  ASSERT_TRUE(locWrite(locEdit, "dirs.sdf", { "a.txt", "sub\\b.txt", "t/x.dds", "t/y.dds", "t/z.dds" }));
  KF_SDF* locSdf = KF_SDF::Mount("dirs.sdf", 1);
  ASSERT_NE(locSdf, nullptr);
  ASSERT_EQ(locSdf->GetNumDirs(), 3);
  KF_File::DirList locRoot;
  ASSERT_TRUE(locSdf->GetDir("", locRoot));
  // The root lists its direct children only: the folders "sub" and "t" and the file a.txt.
  EXPECT_EQ(locRoot.Count(), 3);
  EXPECT_TRUE(locRoot.Contains("sub"));
  EXPECT_TRUE(locRoot.Contains("a.txt"));

  // x and y share their header: one copy of it in the extra data.
  int locSizes[3] = {};
  const char* locNames[3] = { "t/x.dds", "t/y.dds", "t/z.dds" };
  KF_SDFDdsRecord locRecords[3];
  for (int i = 0; i < 3; ++i)
  {
    int locIndex = locIndexOf(locSdf, locNames[i]);
    ASSERT_GE(locIndex, 0);
    KF_SDFExtraInfo locInfo;
    ASSERT_TRUE(locSdf->GetExtraInfo(locIndex, locInfo));
    EXPECT_EQ(locInfo.myKind, 1);
    locSizes[i] = locInfo.mySize;
    ASSERT_TRUE(locSdf->GetDdsRecord(locIndex, locRecords[i], nullptr));
  }
  // A texture with a header of its own takes 140 bytes, the 128 of the header and 12 more; one
  // that shares a header takes just the 12. The sum of 152 is checked because either x or y may be
  // the one that carries the header.
  EXPECT_EQ(locSizes[0] + locSizes[1], 140 + 12);
  EXPECT_EQ(locSizes[2], 140);
  EXPECT_EQ(locRecords[0].myOffsetToDdsHeader, locRecords[1].myOffsetToDdsHeader);
  EXPECT_NE(locRecords[0].myOffsetToDdsHeader, locRecords[2].myOffsetToDdsHeader);
  EXPECT_EQ(locRead("t/y.dds"), locDds(5000, 2));
  ASSERT_TRUE(kftest::RunTool("extract dirs.sdf out"));
  EXPECT_EQ(kftest::ReadAll("out/t/x.dds"), locDds(3000, 1));
}

TEST(KF_SDFEdit, DataOrderKeepsRelatedFilesTogether)
{
  // Runs of digits compare by value, so file2 comes before file10 and a9b before a10a. Equal names
  // give true, so the result must not be read as strictly less, yet "x01" against "x1" gives
  // false.
  const struct
  {
    const char* myA;
    const char* myB;
    bool myLess;
  } locPairs[] = {
    { "file2", "file10", true },  { "file10", "file2", false }, { "a", "a", true },    { "ab", "a", false },
    { "a9b", "a10a", true },      { "abc", "abd", true },       { "x01", "x1", false },
  };
  for (const auto& locPair : locPairs)
    EXPECT_EQ(KF_SDFEdit::NaturalLess(locPair.myA, locPair.myB), locPair.myLess) << locPair.myA << " " << locPair.myB;

  // The keys work through byte values: a leading '0' or '1' sorts before letters, while '{', '}'
  // and '~' sort after them in that order. So "0maps/x.gety" leads, "m/}z.sdw" follows
  // "m/{textures/", and "~sound/x.wav" comes last. Letters are folded to lower case.
  const struct
  {
    const char* myPath;
    const char* myKey;
  } locKeys[] = {
    { "Maps/X.gety", "0maps/x.gety" },
    { "a/b/c_rb.zek", "1a/~b/c_rb.zek" },
    { "p/q.slot", "1p/q_slot" },
    { "textures/foo/b.dds", "textures/~foo/b.dds" },
    { "m/textures/t/a.dds", "m/{textures/~t/a.dds" },
    { "m/z.sdw", "m/}z.sdw" },
    { "sound/x.wav", "~sound/x.wav" },
  };
  for (const auto& locKey : locKeys)
    EXPECT_STREQ(KF_SDFEdit::MakeOrderKey(locKey.myPath).GetString(), locKey.myKey);

  kftest::InTempFolder locDir;
  // The files are added in an order that differs from the expected one, so an archive that merely
  // kept the order of the AddFile calls would fail.
  const char* locListed[] = { "textures/z.sdw", "textures/foo/b.dds", "textures/texture/c.dds", "textures/a.dds",
                              "sound/s.wav", "maps/m.gety" };
  std::vector<std::string> locPaths;
  for (const char* locPath : locListed)
  {
    std::filesystem::create_directories(std::filesystem::path("src") / std::filesystem::path(locPath).parent_path());
    kftest::WriteText(std::string("src/") + locPath, locPath);
    locPaths.push_back(locPath);
  }
  KF_SDFEdit locEdit;
  ASSERT_TRUE(locWrite(locEdit, "order.sdf", locPaths));
  KF_SDF* locSdf = KF_SDF::Mount("order.sdf", 1);
  ASSERT_NE(locSdf, nullptr);
  // The maps file leads through its '0', the plain texture follows, then the nested texture
  // folder, z.sdw with its '}', foo with its '~', and last sound, whose '~' stands at the very
  // start.
  const char* locExpected[] = { "maps/m.gety", "textures/a.dds", "textures/texture/c.dds", "textures/z.sdw",
                                "textures/foo/b.dds", "sound/s.wav" };
  uint32_t locLast = 0;
  for (const char* locPath : locExpected)
  {
    int locIndex = locIndexOf(locSdf, locPath);
    ASSERT_GE(locIndex, 0);
    // Adding 1 lets the first file lie at offset 0, since 1 > 0 holds. After that locLast is 1 and
    // the next offset has to be at least 1, so the offsets must rise strictly.
    EXPECT_GT(locSdf->GetFileRecord(locIndex).myDataOffset + 1, locLast) << locPath;
    locLast = locSdf->GetFileRecord(locIndex).myDataOffset + 1;
  }
}

TEST(KF_SDFEdit, AnAccessOrderFileMovesSuccessorsTogether)
{
  kftest::InTempFolder locDir;
  std::filesystem::create_directories("src/d");
  for (const char* locName : { "d/a.txt", "d/b.txt", "d/c.txt", "d/d.txt" })
    kftest::WriteText(std::string("src/") + locName, locName);
  // The path stands at column 90 after "millis - " at column 81.
  auto locLine = [](const char* aPath) { return std::string(81, 'x') + "millis - " + aPath + "\r\n"; };
  // The log spells the first path with capitals and a backslash and still has to match d/a.txt.
  // The short line is passed over without breaking the pair around it, so a is followed by d and d
  // by b.
  kftest::WriteText("access.txt", locLine("D\\A.TXT") + "too short\r\n" + locLine("d/d.txt") + locLine("d/b.txt"));
  KF_SDFEdit locEdit;
  ASSERT_TRUE(locWrite(locEdit, "access.sdf", { "d/a.txt", "d/b.txt", "d/c.txt", "d/d.txt" }, "../access.txt"));
  KF_SDF* locSdf = KF_SDF::Mount("access.sdf", 1);
  ASSERT_NE(locSdf, nullptr);
  auto locOffset = [locSdf](const char* aPath) { return locSdf->GetFileRecord(locIndexOf(locSdf, aPath)).myDataOffset; };
  // The sorted order a, b, c, d becomes a, d, b, c when a pulls d behind it. d then finds its
  // successor b already next, and c, which the log does not name, ends up last.
  EXPECT_LT(locOffset("d/a.txt"), locOffset("d/d.txt"));
  EXPECT_LT(locOffset("d/d.txt"), locOffset("d/b.txt"));
  EXPECT_LT(locOffset("d/b.txt"), locOffset("d/c.txt"));
}

// One pass over the sorted entries a, b, c, d: a successor that stands
// before the current entry is taken out and put right after it too.
TEST(KF_SDFEdit, AnAccessOrderFileMovesSuccessorsFromBeforeTheCurrentEntry)
{
  // myLog lists the paths as they were accessed, myOrder the same folder's files by rising data
  // offset, and myWhat only labels a failure.
  struct Case
  {
    const char* myWhat;
    std::vector<const char*> myLog;
    std::vector<const char*> myOrder;
  };
  // An entry that was handled is not handled again when it lands further back. In "d, c, a" the
  // order runs a b c d, then b c a d, then b a d c; a second turn for c would pull a along and
  // give b d c a.
  const Case locCases[] = {
    {"c is followed by a", {"d/c.txt", "d/a.txt"}, {"d/b.txt", "d/c.txt", "d/a.txt", "d/d.txt"}},
    // c pulls a after it; then d pulls c (now before it) after itself.
    {"d, c, a", {"d/d.txt", "d/c.txt", "d/a.txt"}, {"d/b.txt", "d/a.txt", "d/d.txt", "d/c.txt"}},
    // A cycle: a's successor is already next; b then takes a after it, and
    // the single pass ends.
    {"a, b, a", {"d/a.txt", "d/b.txt", "d/a.txt"}, {"d/b.txt", "d/a.txt", "d/c.txt", "d/d.txt"}},
    // b pulls d after it; d then takes b, now before it, after itself.
    {"a, b, d, b", {"d/a.txt", "d/b.txt", "d/d.txt", "d/b.txt"}, {"d/a.txt", "d/d.txt", "d/b.txt", "d/c.txt"}},
  };
  int locRun = 0;
  for (const Case& locCase : locCases)
  {
    // Made anew for each case, because every case writes the same "src" files and its own
    // access.txt. Its destructor also unmounts and returns to the old folder when an ASSERT leaves
    // the test early.
    kftest::InTempFolder locDir;
    std::filesystem::create_directories("src/d");
    for (const char* locName : { "d/a.txt", "d/b.txt", "d/c.txt", "d/d.txt" })
      kftest::WriteText(std::string("src/") + locName, locName);
    std::string locLog;
    for (const char* locPath : locCase.myLog)
      locLog += std::string(81, 'x') + "millis - " + locPath + "\r\n";
    kftest::WriteText("access.txt", locLog);
    const std::string locArchive = "access" + std::to_string(locRun++) + ".sdf";
    KF_SDFEdit locEdit;
    ASSERT_TRUE(locWrite(locEdit, locArchive, { "d/a.txt", "d/b.txt", "d/c.txt", "d/d.txt" }, "../access.txt"));
    KF_SDF* locSdf = KF_SDF::Mount(locArchive.c_str(), 1);
    ASSERT_NE(locSdf, nullptr);
    uint32_t locLast = 0;
    for (const char* locPath : locCase.myOrder)
    {
      const uint32_t locOffset = locSdf->GetFileRecord(locIndexOf(locSdf, locPath)).myDataOffset;
      EXPECT_GT(locOffset + 1, locLast) << locCase.myWhat << ": " << locPath;
      locLast = locOffset + 1;
    }
    KF_SDF::Unmount(locArchive.c_str());
  }
}

TEST(KF_SDFEdit, UpdateAndRemoveRewriteTheArchive)
{
  kftest::InTempFolder locDir;
  // The names all begin with "maps/a": a file a.txt, a folder a and a file ab.dds. The removal
  // further down has to tell the folder from its neighbours.
  std::filesystem::create_directories("src/maps/a");
  kftest::WriteText("src/maps/a.txt", "maps a");
  kftest::WriteAll("src/maps/a/x.dds", locDds(2000, 1));
  kftest::WriteAll("src/maps/ab.dds", locDds(3000, 2));
  kftest::WriteText("src/keep.txt", std::string(5000, 'k'));
  {
    KF_SDFEdit locEdit;
    locEdit.SetDefaultPacking(2);
    ASSERT_TRUE(locEdit.AddPackingRule("dds", 3, 1));
    ASSERT_TRUE(locWrite(locEdit, "u.sdf", { "maps/a.txt", "maps/a/x.dds", "maps/ab.dds", "keep.txt" }));
  }
  std::vector<uint8_t> locKeepStored;
  {
    KF_SDF* locSdf = KF_SDF::Mount("u.sdf", 1);
    ASSERT_NE(locSdf, nullptr);
    const KF_SDFFileRecord& locRecord = locSdf->GetFileRecord(locIndexOf(locSdf, "keep.txt"));
    // ReadStored delivers the bytes as they lie in the archive, still packed, so the buffer takes
    // the stored size and not that of the text. The copy outlives the unmount and is compared
    // after the update.
    locKeepStored.resize(locRecord.GetStoredSize());
    ASSERT_TRUE(locSdf->ReadStored(locRecord, locKeepStored.data()));
    KF_SDF::Unmount("u.sdf");
  }

  // Update: a changed file and a new one; everything else keeps its bytes.
  kftest::WriteText("src/maps/a.txt", "maps a, second edition");
  kftest::WriteText("src/new.txt", "new");
  {
    // This editor gets no default packing and no rule. The packings found afterwards, 2 for the
    // directory and 3 for ab.dds, can thus come only from the existing archive.
    KF_SDFEdit locEdit;
    std::filesystem::current_path("src");
    locEdit.AddFile("maps/a.txt");
    // Quotes around a path are dropped: the entry is listed as new.txt at the end.
    locEdit.AddFile("\"new.txt\"");
    // EXPECT and not ASSERT, which would leave the test at once and skip the way back out of
    // "src".
    EXPECT_TRUE(locEdit.Update("../u.sdf")) << KF_SDFEdit::GetLastError();
    EXPECT_EQ(locEdit.GetNumFiles(), 2);
    std::filesystem::current_path("..");
  }
  // With start position 0, rfind looks at the beginning of the name only, so a result of 0 means
  // that a temporary file with this prefix is still there.
  for (const auto& locEntry : std::filesystem::directory_iterator("."))
    EXPECT_NE(locEntry.path().filename().string().rfind("_S_", 0), 0u) << "left behind: " << locEntry.path();
  {
    std::filesystem::rename("src", "src_away");  // reads below come from the archive only
    KF_SDF* locSdf = KF_SDF::Mount("u.sdf", 1);
    ASSERT_NE(locSdf, nullptr);
    // Four entries plus new.txt; maps/a.txt replaces its old entry instead of adding a second one.
    EXPECT_EQ(locSdf->GetNumFiles(), 5);
    EXPECT_EQ(locSdf->GetDirectoryStoredWord() >> 30, 2u);
    const std::string locNew = "maps a, second edition";
    EXPECT_EQ(locRead("maps/a.txt"), std::vector<uint8_t>(locNew.begin(), locNew.end()));
    EXPECT_EQ(locRead("maps/a/x.dds"), locDds(2000, 1));
    const KF_SDFFileRecord& locRecord = locSdf->GetFileRecord(locIndexOf(locSdf, "keep.txt"));
    std::vector<uint8_t> locStored(locRecord.GetStoredSize());
    ASSERT_TRUE(locSdf->ReadStored(locRecord, locStored.data()));
    EXPECT_EQ(locStored, locKeepStored);
    KF_SDF::Unmount("u.sdf");
    std::filesystem::rename("src_away", "src");
  }

  // Remove: the folder maps/a and everything below it, not maps/ab.dds.
  {
    KF_SDFEdit locEdit;
    // Names an entry of the archive. Unlike for Update, nothing has to lie on disk under this
    // path: the current folder holds no "maps".
    locEdit.AddFile("maps/a");
    EXPECT_TRUE(locEdit.Remove("u.sdf")) << KF_SDFEdit::GetLastError();
    EXPECT_EQ(locEdit.GetNumFiles(), 1);
  }
  bool locOk = false;
  std::map<std::string, int> locPackings = locPythonPackings("u.sdf", &locOk);
  ASSERT_TRUE(locOk);
  std::vector<std::string> locLeft;
  for (const auto& locEntry : locPackings)
    locLeft.push_back(locEntry.first);
  EXPECT_EQ(locLeft, std::vector<std::string>({ "keep.txt", "maps/a.txt", "maps/ab.dds", "new.txt" }));
  // The split form has survived two rewrites by editors that have no rule for dds.
  EXPECT_EQ(locPackings["maps/ab.dds"], 3);
}

TEST(KF_SDFEdit, FailuresSetTheirErrorCodes)
{
  kftest::InTempFolder locDir;
  std::filesystem::create_directories("src");
  kftest::WriteText("src/ok.txt", "ok");
  kftest::WriteText("src/empty.txt", "");
  kftest::WriteText("src/inner.sdf", "archive");
  kftest::WriteText("exists.sdf", "do not touch");
  const struct
  {
    const char* myName;
    std::vector<std::string> myFiles;
    const char* myArchive;
    int myError;
  } locCases[] = {
    { "no files", {}, "a.sdf", KF_SDFEdit::ERROR_NO_FILES },
    { "missing file", { "ok.txt", "missing.txt" }, "b.sdf", KF_SDFEdit::ERROR_MISSING_FILE },
    { "empty file", { "empty.txt" }, "c.sdf", KF_SDFEdit::ERROR_EMPTY_FILE },
    { "archive in an archive", { "inner.sdf" }, "d.sdf", KF_SDFEdit::ERROR_ARCHIVE_ENTRY },
    { "archive exists", { "ok.txt" }, "exists.sdf", KF_SDFEdit::ERROR_CREATE },
  };
  for (const auto& locCase : locCases)
  {
    SCOPED_TRACE(locCase.myName);
    KF_SDFEdit locEdit;
    // Created for each case, so the count starts at zero and covers only the errors of this one
    // write.
    kftest::ErrorCapture locErrors;
    EXPECT_FALSE(locWrite(locEdit, locCase.myArchive, locCase.myFiles));
    EXPECT_EQ(KF_SDFEdit::GetLastError(), locCase.myError);
    EXPECT_GT(locErrors.Count(), 0);
  }
  EXPECT_EQ(kftest::ReadAll("exists.sdf").size(), 12u);
  // The text belongs to the latest failure, so the "archive exists" row has to stay the last of
  // the table. The 12 bytes checked above are the length of "do not touch".
  EXPECT_STREQ(KF_SDFEdit::GetLastErrorText(), "../exists.sdf");

  KF_SDFEdit locEdit;
  EXPECT_TRUE(locEdit.AddPackingRule("dds", 3, 1));
  // Rules count as equal regardless of case. The refused one changes nothing: a.DDS still gets
  // packing 3 with kind 1 from the first rule.
  EXPECT_FALSE(locEdit.AddPackingRule("DDS", 1));
  EXPECT_EQ(KF_SDFEdit::GetLastError(), KF_SDFEdit::ERROR_RULE_EXISTS);
  int locKind = -1;
  EXPECT_EQ(locEdit.GetPacking("a.DDS", &locKind), 3);
  EXPECT_EQ(locKind, 1);
  // Without a matching rule the default applies, which is 1 as long as nobody sets it. An sdf path
  // gives -1 instead of a packing, in line with the refusal of inner.sdf above.
  EXPECT_EQ(locEdit.GetPacking("noext", &locKind), 1);
  EXPECT_EQ(locEdit.GetPacking("x.SDF", &locKind), -1);

  // Static, because the callback has no captures and can reach only a variable of static lifetime.
  // It keeps its content when the test is repeated in one process, hence the clear.
  static std::vector<std::string> ourMessages;
  ourMessages.clear();
  auto locCancelAtEntry = [](const KF_SDFEdit::Progress& aProgress) {
    ourMessages.push_back(aProgress.myMessage);
    // Returning false cancels the write. The first two messages come with a step flag other than 0
    // and let it go on; "ok.txt" comes with 0, so it is the last message recorded.
    return aProgress.myStepFlag != 0.0f;
  };
  EXPECT_TRUE(locEdit.SetProgressCallback(locCancelAtEntry));
  // A second callback is refused even if it is the same one, and the first stays in force for the
  // write below.
  EXPECT_FALSE(locEdit.SetProgressCallback(locCancelAtEntry));
  EXPECT_EQ(KF_SDFEdit::GetLastError(), KF_SDFEdit::ERROR_CALLBACK_SET);
  EXPECT_FALSE(locWrite(locEdit, "cancel.sdf", { "ok.txt" }));
  EXPECT_EQ(KF_SDFEdit::GetLastError(), KF_SDFEdit::ERROR_CANCELLED);
  EXPECT_EQ(ourMessages, std::vector<std::string>({ "file structure", "file sorting, step 1", "ok.txt" }));

  KF_SDFEdit locNoArchive;
  // This editor has no files either, yet the code is ERROR_OPEN and not ERROR_NO_FILES: the
  // archive that cannot be opened takes precedence.
  EXPECT_FALSE(locNoArchive.Update("missing.sdf"));
  EXPECT_EQ(KF_SDFEdit::GetLastError(), KF_SDFEdit::ERROR_OPEN);
}

TEST(KF_SDFEdit, ObfuscatedEntriesNeedTheKeyToRead)
{
  kftest::InTempFolder locDir;
  std::filesystem::create_directories("src");
  kftest::WriteAll("src/tree.bin", kftest::TextBytes(8000, 9));
  kftest::WriteAll("src/bark.dds", locDds(3000, 10));
  KF_SDFEdit locEdit;
  // Without packing, a stored byte is the plain byte XOR the key, which the check of the first
  // byte relies on: a 't' (0x74) would read as 0xD1.
  locEdit.SetDefaultPacking(0);
  locEdit.SetObfuscation(true, 0xA5);
  ASSERT_TRUE(locEdit.AddPackingRule("dds", 3, 1));
  ASSERT_TRUE(locWrite(locEdit, "trees.sdf", { "tree.bin", "bark.dds" }));
  ASSERT_NE(KF_SDF::Mount("trees.sdf", 1), nullptr);
  std::vector<uint8_t> locRaw = locRead("tree.bin");
  EXPECT_EQ(locRaw[0], kftest::TextBytes(8000, 9)[0] ^ 0xA5);
  ASSERT_TRUE(KF_SDF::SetDeObfuscate("trees.sdf", true, 0xA5));
  EXPECT_EQ(locRead("tree.bin"), kftest::TextBytes(8000, 9));
  EXPECT_EQ(locRead("bark.dds"), locDds(3000, 10));
  // The tool takes the key in decimal; 165 is 0xA5.
  ASSERT_TRUE(kftest::RunTool("extract trees.sdf out --key 165"));
  EXPECT_EQ(kftest::ReadAll("out/tree.bin"), kftest::TextBytes(8000, 9));
}
