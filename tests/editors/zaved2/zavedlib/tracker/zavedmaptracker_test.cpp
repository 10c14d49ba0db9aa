// The editor's tracker over a small data tree made here: which files a map
// ships (against a golden list and an independent Python tracker), the
// archive that holds exactly them, the cache text, the script compiler's
// failures, and damaged or hostile files.
#include "zavedmaptracker.h"

#include "kb_assets.h"
#include "kb_tools.h"
#include "kb_tracksources.h"
#include "kc_debug.h"
#include "kc_commandline.h"
#include "kc_debuglistener.h"
#include "kc_stringutils.h"
#include "kf_diskpath.h"
#include "kf_file.h"
#include "kf_sdfedit.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
  // A std::string cannot be built from a null pointer, so an unset variable is turned into an
  // empty string before the folder is appended.
  const std::string ourTestDir = std::string(getenv("ZAV_TEST_SOURCE_DIR") ? getenv("ZAV_TEST_SOURCE_DIR") : "") +
                                 "/editors/zaved2/zavedlib/tracker";

  // Collects the program's error output for as long as the object lives: it registers itself on
  // construction and takes itself off on destruction. A test declares it before the tracker whose
  // errors it counts, so it is listening from the tracker's construction to its end.
  class ErrorLines : public KC_DebugListener
  {
  public:
    ErrorLines() { KC_Debug::AddErrorListener(this); }
    ~ErrorLines() override { KC_Debug::RemoveErrorListener(this); }
    // Keeps one entry for each call, under the lock shared with CountContaining. A null text
    // becomes an empty entry, since a std::string must not be built from null.
    void Print(const char* aText) override
    {
      std::lock_guard<std::mutex> locLock(myMutex);
      myLines.push_back(aText ? aText : "");
    }
    // Counts entries, not occurrences: a line that holds the part twice still counts once. The
    // tests use it to prove that a message came exactly once.
    int CountContaining(const std::string& aPart)
    {
      std::lock_guard<std::mutex> locLock(myMutex);
      return int(std::count_if(myLines.begin(), myLines.end(),
                               [&](const std::string& aLine) { return aLine.find(aPart) != std::string::npos; }));
    }

  private:
    std::mutex myMutex;
    std::vector<std::string> myLines;
  };

  // Little-endian byte building for the binary fixtures.
  struct Bytes
  {
    // The bytes so far; the builders append to it and return the object, so calls chain in file
    // order. Raw text without a terminator or length is appended to it directly.
    std::string myData;
    // Shifts the value out lowest byte first, so the result does not depend on the host's byte
    // order: 0x01020304 becomes 04 03 02 01.
    Bytes& U32(uint32_t aValue)
    {
      for (int i = 0; i < 4; ++i)
        myData += char((aValue >> (8 * i)) & 0xFF);
      return *this;
    }
    // Copies the bit pattern through memcpy instead of converting the number, then lets U32 fix
    // the byte order: 1.0f is 0x3F800000 and is written 00 00 80 3F.
    Bytes& F32(float aValue)
    {
      uint32_t locBits;
      memcpy(&locBits, &aValue, 4);
      return U32(locBits);
    }
    Bytes& Str(const std::string& aText)
    {
      myData += aText;
      myData += '\0';
      return *this;
    }
    // A 256-byte field padded with zeros. Replacing as many characters as the text has keeps the
    // length at 256, provided the text is shorter than that; at most 255 characters leave room for
    // a closing zero.
    Bytes& Fixed(const std::string& aText)
    {
      std::string locField(256, '\0');
      locField.replace(0, aText.size(), aText);
      myData += locField;
      return *this;
    }
    Bytes& Zeros(size_t aCount)
    {
      myData.append(aCount, '\0');
      return *this;
    }
  };

  // Creates the parent folders first, since an ofstream does not make them. A bare file name has
  // an empty parent path, which create_directories must not be given. The stream is a temporary,
  // so the file is flushed and closed before the function returns and can be read at once.
  void locWrite(const std::string& aPath, const std::string& aData)
  {
    const std::filesystem::path locFolder = std::filesystem::path(aPath).parent_path();
    if (!locFolder.empty())
      std::filesystem::create_directories(locFolder);
    std::ofstream(aPath, std::ios::binary) << aData;
  }

  // A Zek document of FILE values at the top level.
  std::string locZek(const std::vector<std::string>& someFiles)
  {
    Bytes locBytes;
    // The length is given so that exactly seven characters are taken, and the zero is added by
    // hand, making an eight-byte magic.
    locBytes.myData = std::string("zek0010", 7) + '\0';
    locBytes.U32(0).U32(uint32_t(someFiles.size()));
    int locIndex = 0;
    for (const std::string& locFile : someFiles)
    {
      const std::string locName = "file" + std::to_string(locIndex++);
      // Type and name are stored as hashes, not as text. The value follows as a length and that
      // many bytes without a closing zero, so "textures/sky.cube" is the length 17 and 17 bytes.
      locBytes.U32(KC_Adler32Hash("FILE")).U32(KC_Adler32Hash(locName.c_str())).U32(uint32_t(-1));
      locBytes.U32(uint32_t(locFile.size()));
      locBytes.myData += locFile;
    }
    return locBytes.myData;
  }

  // A version-17 model: one bone without states or mesh, one texture list
  // and one particle effect.
  std::string locKrb(const std::string& aTexture, const std::string& anEffect)
  {
    Bytes locBytes;
    // The version is the fourth byte of the magic, straight after the three letters. A test below
    // writes the same start with version 8 to get a file that is refused.
    locBytes.myData = std::string("KRB") + char(17);
    locBytes.F32(1.0f).F32(0).F32(0).F32(0).U32(1);
    // The bone's state count is 0, so no state data follows it. Sections have no length in front
    // of them here, so a field added or left out shifts everything behind it.
    locBytes.Str("root").F32(100.0f).Zeros(64).U32(uint32_t(-1)).Zeros(16).U32(0); // bone, no states
    locBytes.U32(0);                                                              // no mesh
    locBytes.U32(1).U32(0).U32(0).F32(1.0f).U32(1).Str(aTexture);                 // one texture list
    locBytes.U32(1).U32(uint32_t(-1)).Str(anEffect).U32(0);                       // one particle effect
    locBytes.U32(0);                                                              // expressions
    locBytes.U32(0);                                                              // lights
    locBytes.U32(0).U32(0);                                                       // compound, delayed states
    locBytes.U32(4).U32(0);                                                       // data blocks
    locBytes.U32(0);                                                              // flags
    return locBytes.myData;
  }

  // A shadow file: its bone section (one bone of v vertices and t triangles)
  // with an optional second-level file, then blobs with textures.
  std::string locSdw(int aVersion, const std::string& aSecondLevel, const std::vector<std::string>& someBlobs)
  {
    // The section is built in its own buffer because its byte size is written in front of it, and
    // that size depends on the version.
    Bytes locSection;
    // From version 4 on, 280 bytes come before the bones: a distance, the 256-byte name of the
    // second-level file and five more words. For lower versions aSecondLevel is not written at
    // all, so callers pass an empty text.
    if (aVersion >= 4)
      locSection.F32(50.0f).Fixed(aSecondLevel).U32(1).U32(0).F32(2.0f).F32(0.5f).F32(30.0f);
    const uint32_t v = 3, w = 1, t = 1;
    // With v = 3, w = 1 and t = 1 this is 334 bytes: 4 + 256 + 4 + 36 + 4 + 8 + 4 + 18. Version 4
    // adds 36 more below, so its whole section is 280 + 334 + 36 = 650 bytes.
    locSection.U32(1).Fixed("bone").U32(v).Zeros(v * 12).U32(w).Zeros(w * 8).U32(t).Zeros(t * 18);
    if (aVersion >= 4)
      locSection.Zeros(v * 12);
    Bytes locBytes;
    // Shifts bind tighter than the or, so each letter lands in its own byte, and U32 writes the
    // lowest first: the file begins with S, D, W and the version byte.
    locBytes.U32(uint32_t('S' | 'D' << 8 | 'W' << 16 | aVersion << 24)).U32(1).U32(uint32_t(locSection.myData.size()));
    locBytes.myData += locSection.myData;
    locBytes.U32(1).U32(0).U32(uint32_t(someBlobs.size()));
    // Each blob takes 528 bytes: two 256-byte name fields, of which the second is the texture, and
    // 16 zero bytes. The count written just before must match the number of entries.
    for (const std::string& locBlob : someBlobs)
      locBytes.Fixed("blob").Fixed(locBlob).Zeros(16);
    return locBytes.myData;
  }

  // The data tree of one map, relative to the data root.
  void locMakeTree(const std::string& aRoot)
  {
    // Files whose content does not matter to the tests get a single byte, so that they exist
    // without being valid textures.
    auto f = [&](const std::string& aName, const std::string& aData = "x") { locWrite(aRoot + "/" + aName, aData); };
    // The spellings differ on purpose from the disk: Rock.krb is written below as rock.krb, and
    // the surface file is named with backslashes. The list also holds one member of a random set,
    // the first frame of an animation, a cube map and a file of an unknown type.
    f("maps/demo/demo.zek", locZek({"objects/Rock.krb", "maps\\demo\\demo.sur", "textures/foo_rand1of3.tga",
                                    "textures/anim0001.tga", "textures/sky.cube", "effects/fire.pe",
                                    "objects/tank.sdw", "maps/demo/scripts/main.py", "maps/demo/notes.xyz",
                                    "maps/demo/readme.txt"}));
    f("maps/demo/readme.txt");
    f("maps/demo/notes.xyz");
    f("objects/rock.krb", locKrb("textures/rock", "effects/smoke"));
    // The animation has frames 1, 2, 3 and 5, so frame 4 is a gap in the sequence. The third
    // random variant exists both as dds and as tga, the second only as tga, so the golden list
    // also pins down how the extension is chosen.
    for (const char* locName : {"rock.tga", "rock.dds", "rock_winter_v2.tga", "rock_old.tga", "foo_rand1of3.tga",
                                "foo_rand2of3.tga", "foo_rand3of3.dds", "foo_rand3of3.tga", "anim0001.tga",
                                "anim0002.dds", "anim0003.tga", "anim0005.tga", "ground.dds", "spark.tga",
                                "smoke.tga", "blob.tga", "blob2.tga"})
      f(std::string("textures/") + locName);
    // All six faces of this cube map exist, as dds.
    for (const char* locFace : {"NX", "NY", "NZ", "PX", "PY", "PZ"})
      f(std::string("textures/env_") + locFace + ".dds");
    // The PZ face is left out, so this cube map is incomplete, in contrast to env above.
    for (const char* locFace : {"NX", "NY", "NZ", "PX", "PY"})
      f(std::string("textures/sky_") + locFace + ".tga");
    // Texture and cube map are named without an extension, so the tracker has to find the files
    // itself; the include leads to a second surface file.
    f("maps/demo/demo.sur", "VERSION 2\r\nDEFAULTTEXTURES\r\n{\r\nTEXTURE textures/ground\r\nCUBEMAP textures/env\r\n}\r\n"
                            "#include \"maps/demo/extra.sur\"\r\n");
    f("maps/demo/extra.sur", "VERSION 2\r\n");
    f("effects/fire.pe", "COMPOUND\r\nPE effects/spark.pe\r\nPE effects/smoke.pe\r\n");
    f("effects/spark.pe", "GENERIC\r\nTEXTURE textures/spark.dds\r\n");
    // Names spark.pe, which fire.pe names as well, so one effect is reached by two routes. The
    // model rock.krb also leads to this file.
    f("effects/smoke.pe", "GENERIC\r\nNUMSUBPES 1\r\neffects/spark.pe\r\nTEXTURE2 textures/smoke\r\n");
    f("objects/tank.sdw", locSdw(4, "objects/tank_lod2.sdw", {"textures/blob.dds"}));
    // The second level is a version 3 file, so it cannot name a further level. Its texture blob2
    // appears nowhere else in the tree and therefore shows that this file was read.
    f("objects/tank_lod2.sdw", locSdw(3, "", {"textures/blob2"}));
    // Covers three kinds of import: os, which has no file in the tree, a script next to this one,
    // and a package, which is reached through its __init__.py.
    f("maps/demo/scripts/main.py", "import os, helpers\r\nfrom pkg import *\r\nx = 1\r\n");
    f("maps/demo/scripts/helpers.py", "y = 2\r\n");
    f("maps/demo/scripts/pkg/__init__.py", "z = 3\r\n");
    // Two types and a comment line: the comment must not be counted, which the first test checks
    // with a count of 2.
    f("editordata/zaved/zavedtracker_asis.txt", "txt\r\n// comments are fine\r\ntga\r\n");
  }

  // Keeps the order in which the set hands out its items. Tests compare the joined text, so they
  // check that order along with the content.
  std::vector<std::string> locItems(const KB_ItemSet& aSet)
  {
    std::vector<std::string> locOut;
    for (const KC_String& locItem : aSet)
      locOut.push_back(locItem.GetString());
    return locOut;
  }

  // Ends every line with a line feed, the last one too, and gives an empty text for an empty list.
  // The golden file and the Python output are compared in this form.
  std::string locJoin(const std::vector<std::string>& someLines)
  {
    std::string locText;
    for (const std::string& locLine : someLines)
      locText += locLine + "\n";
    return locText;
  }

  // Runs in a fresh data root, restoring the working folder afterwards.
  // A movie path file of the given version: a model object, a light, a
  // camera with a zoom spline, a bone under the model and a second model
  // object whose file does not exist. Splines carry two keys of one
  // animated channel (whole, or as the first second's segment) and the
  // constant values of the others.
  std::string locKmb(uint32_t aVersion, bool aSegmented)
  {
    // The header up to the object count has 25 bytes in version 4, 29 in version 5 and 33 in
    // version 6. The damage test below counts on the 33, so a change here must be carried over
    // there.
    Bytes locBytes;
    locBytes.myData = "KMBF";
    locBytes.U32(aVersion).U32(10).U32(20).U32(30).F32(4.0f);
    if (aVersion >= 5)
      locBytes.U32(0xFF404040);
    if (aVersion >= 6)
      locBytes.F32(0.5f);
    locBytes.myData += char(aSegmented ? 1 : 0);
    locBytes.U32(5);
    // Writes one spline. The channel count decides how many constants follow: 9 channels give the
    // values 1 to 8 after a set flag, while a single channel gives a cleared flag and no values.
    auto locSpline = [&](uint32_t aChannels) {
      // Comes to 4, the number of 4-byte words the loop at the end writes for each key.
      const uint32_t locKeySize = 2 + 1 * (1 + 1);
      locBytes.F32(1.0f).U32(locKeySize).U32(aChannels).U32(1).U32(1).U32(2);
      locBytes.myData += '\0';
      locBytes.F32(0.0f);
      locBytes.myData += char(aSegmented ? 1 : 0);
      locBytes.myData += char(aChannels > 1 ? 1 : 0);
      for (uint32_t c = 1; c < aChannels; ++c)
        locBytes.F32(float(c));
      locBytes.myData += char(1);
      // The segmented layout puts two more words in front of the keys; the keys themselves are the
      // same in both layouts.
      if (aSegmented)
        locBytes.U32(2).U32(0);
      // The keys are (0, 0, 0, 0) and (1, 0, 3, 0), the second word being an integer zero.
      for (int k = 0; k < 2; ++k)
        locBytes.F32(float(k)).U32(0).F32(float(k) * 3.0f).F32(0.0f);
    };
    // Writes the part that all kinds share. Kind, parent, one float and the matrix take 76 bytes,
    // so the name length stands 76 bytes into the object, an offset the damage test uses. What a
    // light or a camera has beyond this is appended by the caller straight after the call.
    auto locObject = [&](uint32_t aKind, int32_t aParent, const std::string& aName) {
      locBytes.U32(aKind).U32(uint32_t(aParent)).F32(1.0f);
      // The indices 0, 5, 10 and 15 are the diagonal of a 4 by 4 matrix, so this writes the
      // identity.
      for (int i = 0; i < 16; ++i)
        locBytes.F32(i % 5 == 0 ? 1.0f : 0.0f);
      // The name has a two-byte length, low byte first, and no closing zero: "objects/tank.krb" is
      // 10 00 and then 16 characters.
      locBytes.myData += char(aName.size() & 0xFF);
      locBytes.myData += char(aName.size() >> 8);
      locBytes.myData += aName;
      locBytes.U32(uint32_t(-1));
      locBytes.myData += '\0';
      if (aVersion >= 6)
        locBytes.U32(0xFFFFFFFF);
      // A camera, kind 2, has 7 channels in its main spline; the other kinds have 9.
      locSpline(aKind == 2 ? 7 : 9);
    };
    // The parent is an index into the objects written so far, or -1 for none. The turret below
    // gives 0 and so hangs under this model. The five calls must match the object count in the
    // header.
    locObject(0, -1, "objects/tank.krb");
    locObject(1, -1, "sun");
    // The light's own data: 20 bytes in version 4, 16 more from version 5, and from version 6 a
    // flag byte with a spline of three channels.
    locBytes.F32(1.0f).F32(0.9f).F32(0.8f).F32(1.0f).U32(1);
    if (aVersion >= 5)
      locBytes.F32(100.0f).F32(0.1f).F32(0.2f).U32(0);
    if (aVersion >= 6)
    {
      locBytes.myData += char(1);
      locSpline(3);
    }
    locObject(2, -1, "camera");
    // The flag announces the zoom spline, whose single channel is the animated one.
    locBytes.myData += char(1);
    locSpline(1);
    locObject(3, 0, "turret");
    // No test creates this model file, so the reader's handling of an absent model can be checked.
    locObject(0, -1, "objects/gone.krb");
    if (aSegmented)
      locBytes.U32(0).U32(0);
    return locBytes.myData;
  }

  // Gives each test a fresh data tree and makes it the working folder, because the tracker and the
  // tests name files relative to the data root. Folder, path lookup and script compiler are
  // settings of the whole process, so they are set before and put back after each test.
  class ZavedMapTrackerTest : public ::testing::Test
  {
  protected:
    // The old folder is read before the change so that it can be restored. KF_DiskPath::Forget
    // comes after the change, so that nothing remembered under an earlier root is applied to this
    // one.
    void SetUp() override
    {
      myOldFolder = std::filesystem::current_path();
      locMakeTree(myRoot.Path());
      std::filesystem::current_path(myRoot.Path());
      KF_DiskPath::Forget();
      ZavedAssetPython::SetCompiler("/usr/bin/python3", ZavedAssetPython::DEFAULT_TIME_LIMIT_MS);
      // One test expects a compiler error to be logged exactly once, so messages noted as given by
      // an earlier test must be cleared here.
      ZavedAssetPython::ResetCompilerMessages();
    }
    // Leaves the temporary folder while it still exists: myRoot is a member and is destroyed after
    // this has run. The compiler is put back because some tests replace it with one that is
    // missing or hangs.
    void TearDown() override
    {
      std::filesystem::current_path(myOldFolder);
      KF_DiskPath::Forget();
      ZavedAssetPython::SetCompiler("/usr/bin/python3", ZavedAssetPython::DEFAULT_TIME_LIMIT_MS);
    }

    // googletest builds a new fixture object for every test, so each one has its own root and
    // cannot see files written by another.
    ZavTempDir myRoot;
    std::filesystem::path myOldFolder;
  };

  const char* const ourStart = "maps/demo/demo.zek";

  // The parameter is an unsigned char because std::tolower is undefined for negative values, which
  // a plain char may hold for bytes above 127.
  std::string locLower(std::string aText)
  {
    std::transform(aText.begin(), aText.end(), aText.begin(), [](unsigned char c) { return (char)std::tolower(c); });
    return aText;
  }
}

TEST_F(ZavedMapTrackerTest, TheFixtureMapShipsTheGoldenListAndAgreesWithTheIndependentTracker)
{
  ZavedMapTracker locTracker(nullptr);
  // The tree's list names txt and tga.
  EXPECT_EQ(locTracker.GetAsIsCount(), 2);
  ASSERT_TRUE(locTracker.Track("", ourStart));
  const std::string locTracked = locJoin(locItems(locTracker.GetTrackedAssets()));
  const std::string locMissing = locJoin(locItems(locTracker.GetMissingAssets()));
  // Compares the whole text, so order and spelling of the names count as well as their presence.
  // Any change to the tree above that alters the result needs a new golden file.
  EXPECT_EQ("TRACKED\n" + locTracked + "MISSING\n" + locMissing, ZavReadFile(ourTestDir + "/tracked_golden.txt"));

  int locStatus = -1;
  // Runs in the data root, the current folder, and gets the as-is types as arguments instead of
  // reading them from the tree.
  const std::string locOracle =
    ZavRunCommand("/usr/bin/python3 '" + ourTestDir + "/track_oracle.py' " + ourStart + " txt tga", &locStatus);
  ASSERT_EQ(locStatus, 0) << locOracle;
  // The oracle folds names to lower case; the tracker keeps each name's
  // case (the file system tells names apart by it), so they agree but for case.
  std::set<std::string> locExpected;
  // The set sorts the lines, so all missing files ("M ") come before the tracked ones ("T "), and
  // names that differ only in case would fall together. The script must print in the same order.
  for (const std::string& locItem : locItems(locTracker.GetTrackedAssets()))
    locExpected.insert("T " + locLower(locItem));
  for (const std::string& locItem : locItems(locTracker.GetMissingAssets()))
    locExpected.insert("M " + locLower(locItem));
  EXPECT_TRUE(locTracker.GetTrackedAssets().Contains("textures/env_NX.dds"));
  // The name keeps the spelling of the map, although the file on disk is rock.krb.
  EXPECT_TRUE(locTracker.GetTrackedAssets().Contains("objects/Rock.krb"));
  EXPECT_EQ(locOracle, locJoin(std::vector<std::string>(locExpected.begin(), locExpected.end())));
  // The unknown type is reported, not shipped.
  EXPECT_TRUE(locTracker.GetUnknownTypes().Contains("xyz"));
  EXPECT_TRUE(locTracker.GetErrorAssets().Contains("maps/demo/notes.xyz"));
}

TEST_F(ZavedMapTrackerTest, TheArchiveHoldsExactlyTheListedFiles)
{
  KF_SDFEdit locWriter;
  KF_File locList;
  ASSERT_TRUE(locList.Open("maps/demo/demo_trackedByZaved.txt", KF_File::OPEN_WRITE));
  ASSERT_TRUE(ZavedTrackFromFile(ourStart, locWriter, locList, nullptr));
  // The list is read back below, so it has to be closed, and thereby written out, first.
  ASSERT_TRUE(locList.Close());
  ASSERT_TRUE(locWriter.Write("maps/demo/demo.sdf"));

  // Sources come after the assets: the scripts are not packed, the stamp is written.
  std::vector<std::string> locLines;
  std::istringstream locIn(ZavReadFile("maps/demo/demo_trackedByZaved.txt"));
  for (std::string locLine; std::getline(locIn, locLine);)
  {
    ASSERT_FALSE(locLine.empty());
    // getline removes the line feed but leaves the carriage return. Its presence proves the CR LF
    // ending, and the next line cuts it off.
    ASSERT_EQ(locLine.back(), '\r');
    locLines.push_back(locLine.substr(0, locLine.size() - 1));
  }
  // The map names main.py, but the list holds the compiled main.pyo in its place.
  EXPECT_TRUE(std::find(locLines.begin(), locLines.end(), "maps/demo/scripts/main.pyo") != locLines.end());
  EXPECT_TRUE(std::find(locLines.begin(), locLines.end(), "maps/demo/scripts/main.py") == locLines.end());
  // The length is given because the stamp is five bytes with a zero at the end; a plain literal
  // would stop at four.
  EXPECT_EQ(ZavReadFile("foo/maps/demo/demo.zek.ts"), std::string("TS00\0", 5));

  int locStatus = -1;
  const std::string locListing = ZavRunCommand("/usr/bin/python3 '" + std::string(getenv("ZAV_TEST_SOURCE_DIR")) +
                                                 "/framework/kcommon2/files/sdf_tool.py' list maps/demo/demo.sdf",
                                               &locStatus);
  ASSERT_EQ(locStatus, 0) << locListing;
  std::set<std::string> locInArchive, locListed;
  std::istringstream locEntries(locListing);
  for (std::string locLine; std::getline(locEntries, locLine);)
  {
    // The name is the part before the first tab. It is folded to lower case with forward slashes,
    // so that it can be compared with the list, which keeps case.
    std::string locName = locLine.substr(0, locLine.find('\t'));
    std::transform(locName.begin(), locName.end(), locName.begin(), ::tolower);
    std::replace(locName.begin(), locName.end(), '\\', '/');
    locInArchive.insert(locName);
  }
  for (const std::string& locLine : locLines)
    locListed.insert(locLower(locLine));
  EXPECT_EQ(locInArchive, locListed);
  // A name keeps its case in the list.
  EXPECT_TRUE(std::find(locLines.begin(), locLines.end(), "textures/env_PZ.dds") != locLines.end());
  // The set was built from lower-case names, so equal sizes mean that no file is listed twice, not
  // even in two spellings.
  EXPECT_EQ(locListed.size(), locLines.size());
}

TEST_F(ZavedMapTrackerTest, ACacheSavedLoadedAndSavedAgainIsTheSame)
{
  ZavedMapTracker locTracker(nullptr);
  ASSERT_TRUE(locTracker.Track("", ourStart));
  ASSERT_GT(locTracker.GetCacheCount(), 4);
  ASSERT_TRUE(locTracker.SaveCache("first.cache"));
  ZavedMapTracker locSecond(nullptr);
  ASSERT_TRUE(locSecond.LoadCache("first.cache"));
  EXPECT_EQ(locSecond.GetCacheCount(), locTracker.GetCacheCount());
  ASSERT_TRUE(locSecond.SaveCache("second.cache"));
  // Byte equality of the two files shows that loading loses nothing that saving writes, and that
  // the order of the records is kept.
  EXPECT_EQ(ZavReadFile("first.cache"), ZavReadFile("second.cache"));
  // An entry without dependencies keeps its place.
  const KB_CacheEntry* locEntry = locSecond.FindCacheEntry("effects/spark.pe");
  ASSERT_NE(locEntry, nullptr);
  // The effect has one TEXTURE line and no sub-effects, hence one dependency.
  EXPECT_EQ(locEntry->dependencies.Count(), 1);

  // A tracker that loaded the cache reaches the same files without reading the models again.
  ASSERT_TRUE(locSecond.Track("", ourStart));
  // Tracking with a loaded cache must give the same files in the same order as tracking from
  // scratch.
  EXPECT_EQ(locJoin(locItems(locSecond.GetTrackedAssets())), locJoin(locItems(locTracker.GetTrackedAssets())));
}

TEST_F(ZavedMapTrackerTest, DamagedCacheTextIsReportedAndKeepsTheRecordsBeforeIt)
{
  // The first record, a.pe with its dependency b.tga, is complete; the text where the next record
  // should begin is no number. Loading therefore fails but leaves a count of 1.
  locWrite("bad.cache", "         1\r\n         2\r\na.pe\r\n\tb.tga\r\n\r\n\r\nnot-a-number\r\n");
  ErrorLines locErrors;
  ZavedMapTracker locTracker(nullptr);
  EXPECT_FALSE(locTracker.LoadCache("bad.cache"));
  EXPECT_EQ(locTracker.GetCacheCount(), 1);
  EXPECT_EQ(locErrors.CountContaining("bad.cache"), 1);
}

// The tree has three scripts and each needs the compiler, yet the failure is logged once. Only
// helpers has an older compiled file, so it ships while the other two count as missing.
TEST_F(ZavedMapTrackerTest, AMissingCompilerIsLoggedOnceAndOldCompiledScriptsStillShip)
{
  locWrite("maps/demo/scripts/helpers.pyo", "old");
  ZavedAssetPython::SetCompiler((myRoot.Path() + "/no/such/compiler").c_str(), 5000);
  ErrorLines locErrors;
  ZavedMapTracker locTracker(nullptr);
  ASSERT_TRUE(locTracker.Track("", ourStart));
  EXPECT_EQ(locErrors.CountContaining("ERROR_FILE_NOT_FOUND"), 1);
  EXPECT_TRUE(locTracker.GetTrackedAssets().Contains("maps/demo/scripts/helpers.pyo"));
  EXPECT_TRUE(locTracker.GetMissingAssets().Contains("maps/demo/scripts/main.pyo"));
  EXPECT_TRUE(locTracker.GetMissingAssets().Contains("maps/demo/scripts/pkg/__init__.pyo"));
  // The failed attempt must neither delete nor empty the compiled file that was there.
  EXPECT_EQ(ZavReadFile("maps/demo/scripts/helpers.pyo"), "old");
}

TEST_F(ZavedMapTrackerTest, AHangingCompilerIsStoppedAtItsLimit)
{
  const std::string locCompiler = myRoot.File("hang.sh");
  // With exec the shell turns into sleep, so the process that is stopped at the limit is the
  // sleeping one and no child stays behind.
  locWrite(locCompiler, "#!/bin/sh\nexec sleep 600\n");
  std::filesystem::permissions(locCompiler, std::filesystem::perms::owner_all);
  // The limit is in milliseconds: 0.3 seconds against a sleep of 600 seconds.
  ZavedAssetPython::SetCompiler(locCompiler.c_str(), 300);
  ErrorLines locErrors;
  ZavedMapTracker locTracker(nullptr);
  // Tracks a single script that imports nothing, so one timeout is expected. The run itself still
  // succeeds and the compiled file is listed as missing.
  ASSERT_TRUE(locTracker.Track("", "maps/demo/scripts/helpers.py"));
  EXPECT_EQ(locErrors.CountContaining("ERROR_TIMEOUT"), 1);
  EXPECT_TRUE(locTracker.GetMissingAssets().Contains("maps/demo/scripts/helpers.pyo"));
}

// A shell would end the command at the semicolon and run touch, leaving a file behind. The name
// must reach the compiler as one argument, which the compiled file with the full odd name
// confirms.
TEST_F(ZavedMapTrackerTest, AScriptPathWithShellTextIsOnlyAnArgument)
{
  locWrite("maps/demo/scripts/a;touch pwned.py", "q = 1\r\n");
  ZavedMapTracker locTracker(nullptr);
  ASSERT_TRUE(locTracker.Track("", "maps/demo/scripts/a;touch pwned.py"));
  EXPECT_FALSE(std::filesystem::exists("pwned"));
  EXPECT_FALSE(std::filesystem::exists("pwned.py"));
  EXPECT_TRUE(locTracker.GetTrackedAssets().Contains("maps/demo/scripts/a;touch pwned.pyo"));
}

TEST_F(ZavedMapTrackerTest, NamesFromMapDataDoNotLeaveTheStatisticsOrStampFolders)
{
  const std::string locOutside = myRoot.File("outside");
  std::filesystem::create_directories(locOutside + "/deep/deeper");
  locWrite("outside/deep/deeper/evil.sdw", locSdw(3, "", {}));
  // The data root for this test is outside/deep/deeper/data, several levels down inside the
  // temporary folder, so a path that climbs out with ".." still ends within it.
  std::filesystem::current_path(locOutside + "/deep/deeper");
  std::filesystem::create_directories("data");
  std::filesystem::current_path("data");
  KF_DiskPath::Forget();
  ErrorLines locErrors;
  ZavedMapTracker locTracker(nullptr);
  ASSERT_TRUE(locTracker.Track("", "../evil.sdw"));
  // The file is read and shipped; what must not happen is the writing of its statistics. The
  // missing _stats folder shows that nothing was begun.
  EXPECT_TRUE(locTracker.GetTrackedAssets().Contains("../evil.sdw"));
  EXPECT_FALSE(std::filesystem::exists("../evil.sdw.stats_sdw"));
  EXPECT_FALSE(std::filesystem::exists("_stats"));
  KB_TrackSources locSources(nullptr);
  // The stamp path is built from the folder and the map name, and "foo/../../escape.zek.ts" would
  // end up one level above the data root. The stamp is skipped and reported, but the call still
  // succeeds.
  ASSERT_TRUE(locSources.GetSources("foo", "../../escape.zek", "", locTracker.GetTrackedAssets()));
  EXPECT_FALSE(std::filesystem::exists("../escape.zek.ts"));
  EXPECT_FALSE(std::filesystem::exists("foo/../../escape.zek.ts"));
  EXPECT_EQ(locErrors.CountContaining("would leave the folder"), 2);
}

// The figures of the second-level file go into the statistics of the first, each with the prefix
// lod2_, and the second level gets no file of its own. The values are those locSdw writes: 3
// vertices, 1 triangle, 1 blob and a distance of 50.
TEST_F(ZavedMapTrackerTest, TheShadowStatisticsCarryBothLevels)
{
  ZavedMapTracker locTracker(nullptr);
  ASSERT_TRUE(locTracker.Track("", "objects/tank.sdw"));
  const std::string locStats = ZavReadFile("_stats/objects/tank.sdw.stats_sdw");
  EXPECT_NE(locStats.find("version: 4\r\nmyLod2Distance 50.0\r\nmyLod2File objects/tank_lod2.sdw\r\n"), std::string::npos);
  EXPECT_NE(locStats.find("myNumTotalVerts 3\r\nmyNumTotalTris 1\r\nmyNumBlobBones 1\r\n\n\r\n\n\r\nlod2_version: 3\r\n"),
            std::string::npos);
  EXPECT_NE(locStats.find("lod2_myNumBlobBones 1\r\n"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists("_stats/objects/tank_lod2.sdw.stats_sdw"));
}

TEST_F(ZavedMapTrackerTest, DamagedFilesAreBrokenAndTheRunGoesOn)
{
  struct Case
  {
    const char* myName;
    std::string myData;
  };
  Bytes locHugeSplat;
  locHugeSplat.U32(uint32_t(-2)).U32(0x7FFFFFFF);
  Bytes locHugeShadow;
  // The section size of 12 is true: the bone count and eight zero bytes. Only the count is
  // impossible, so the refusal has to come from checking it against the bytes present.
  locHugeShadow.U32(uint32_t('S' | 'D' << 8 | 'W' << 16 | 3 << 24)).U32(1).U32(12).U32(0x40000000).Zeros(8);
  const Case locCases[] = {
    {"a.krb", std::string("KRB") + char(8) + std::string(16, '\0')},        // too old a version
    {"b.sdw", "XYZW"},                                                        // not a shadow file
    {"c.sdw", locHugeShadow.myData},                                          // more bones than bytes
    {"d.splat", std::string("\x07\0\0\0", 4)},                                // seven layers
    {"e.splat", locHugeSplat.myData},                                         // a count beyond the file
    {"f.shadow", "a\tobjects/x.sdw\r\nno tab here\r\n"},                      // a line without a tab
    {"g.pe", "SOMETHING\r\n"},                                                // unknown effect kind
    {"h.kmb", "KMBX\x05\0\0\0"},                                              // bad magic
    {"i.zek", "zek0010"},                                                     // cut short
  };
  for (const Case& locCase : locCases)
  {
    SCOPED_TRACE(locCase.myName);
    locWrite(locCase.myName, locCase.myData);
    ZavedMapTracker locTracker(nullptr);
    // A broken file does not make the run fail; it goes into the error set and nothing is tracked.
    // A new tracker for each case keeps these sets apart.
    ASSERT_TRUE(locTracker.Track("", locCase.myName));
    EXPECT_TRUE(locTracker.GetErrorAssets().Contains(locCase.myName));
    EXPECT_EQ(locTracker.GetTrackedAssets().Count(), 0);
  }
  // Every cut of a good model and of a good shadow file is refused whole.
  const std::string locModel = locKrb("textures/rock", "effects/smoke");
  const std::string locShadow = locSdw(4, "objects/tank_lod2.sdw", {"textures/blob.dds"});
  // One tracker serves all cuts, so its sets grow. Each cut has its length in its name, which
  // keeps it from being taken for a file already visited.
  ZavedMapTracker locCutTracker(nullptr);
  // Lengths go up by 1 to 64 and then by 29, to 93, 122 and so on: each cut within the start of
  // the file, then samples. The full length is not reached, since the loop stops below the size.
  for (const auto& [locExtension, locData] : {std::pair<std::string, std::string>{".krb", locModel}, {".sdw", locShadow}})
    for (size_t locLength = 0; locLength < locData.size(); locLength += (locLength < 64 ? 1 : 29))
    {
      const std::string locName = "cut" + std::to_string(locLength) + locExtension;
      SCOPED_TRACE(locName);
      locWrite(locName, locData.substr(0, locLength));
      ASSERT_TRUE(locCutTracker.Track("", locName.c_str()));
      EXPECT_FALSE(locCutTracker.GetTrackedAssets().Contains(locName.c_str()));
      EXPECT_TRUE(locCutTracker.GetErrorAssets().Contains(locName.c_str()) ||
                  locCutTracker.GetMissingAssets().Contains(locName.c_str()));
    }
}

// Unlike the damaged files above, which are listed as errors while Track returns true, this case
// makes Track itself return false.
TEST_F(ZavedMapTrackerTest, ASurfaceOfAnUnknownVersionFailsTheRun)
{
  locWrite("bad.sur", "VERSION 3\r\n");
  ErrorLines locErrors;
  ZavedMapTracker locTracker(nullptr);
  EXPECT_FALSE(locTracker.Track("", "bad.sur"));
  EXPECT_EQ(locErrors.CountContaining("TRACK_ASSET_INTERNAL_ERROR"), 1);
}

// The list in the tree also names tga, but the type table is asked first, so tga does not become
// an as-is asset. The type txt is known through the list alone, and doc is in neither and gives
// null.
TEST_F(ZavedMapTrackerTest, TheTypeTableComesBeforeTheAsIsList)
{
  ZavedMapTracker locTracker(nullptr);
  struct Row
  {
    const char* myExtension;
    bool myAsIs;
    bool myKnown;
  };
  const Row locRows[] = {{"tga", false, true}, {"txt", true, true}, {"py", false, true}, {"doc", false, false}};
  for (const Row& locRow : locRows)
  {
    SCOPED_TRACE(locRow.myExtension);
    // The caller owns the created asset, so the unique_ptr deletes it after each row.
    std::unique_ptr<KB_Asset> locAsset(locTracker.CreateAsset("x", locRow.myExtension));
    EXPECT_EQ(locAsset != nullptr, locRow.myKnown);
    EXPECT_EQ(dynamic_cast<KB_AssetAsIs*>(locAsset.get()) != nullptr, locRow.myAsIs);
  }
}

TEST_F(ZavedMapTrackerTest, SourcesBehindTheShippedFiles)
{
  // Lies beside the shipped demo.zek under the same base name, which is how it is found as a
  // source. One of its includes exists and one does not.
  locWrite("maps/demo/demo.velm", "INCLUDE types/map.velmtype\r\nINCLUDE types/gone.velmtype\r\n");
  locWrite("maps/demo/demo.xml", "<map/>");
  // The leading spaces check that an indented INCLUDE is still recognised.
  locWrite("types/map.velmtype", "  INCLUDE types/base.velmtype\r\n");
  locWrite("types/base.velmtype", "// nothing\r\n");
  locWrite("maps/demo/scripts/lonely.py", "import nowhere\r\n");
  locWrite("maps/demo/scripts/lonely.pyo", "compiled");
  // Both this script and its compiled form are in the shipped set. It is therefore not read, and
  // its import must not turn up among the missing sources.
  locWrite("maps/demo/scripts/shipped.py", "import notread\r\n");
  std::vector<std::pair<int, std::string>> locEvents;
  struct Recorder : KC_Subscriber<int, const char*>
  {
    std::vector<std::pair<int, std::string>>* myEvents;
    bool Receive(int anEvent, const char* aText) override
    {
      myEvents->push_back({anEvent, aText});
      return true;
    }
  };
  // Subscribers belong to their caller and outlive the publisher.
  Recorder locRecorder;
  locRecorder.myEvents = &locEvents;
  KB_Publisher locPublisher;
  // Counts through the event numbers, which run from 21 to 28 here, so the first and last recorded
  // events mark the beginning and end of the work.
  for (int locEvent = KB_EVENT_SOURCES_START; locEvent <= KB_EVENT_SOURCES_COMPLETE; ++locEvent)
    locPublisher.Subscribe(locEvent, &locRecorder);
  KB_ItemSet locShipped;
  for (const char* locFile : {"maps/demo/demo.zek", "maps/demo/scripts/lonely.pyo", "maps/demo/scripts/shipped.pyo",
                              "maps/demo/scripts/shipped.py"})
    locShipped.Add(locFile);
  KB_TrackSources locSources(&locPublisher);
  ASSERT_TRUE(locSources.GetSources("foo", "maps/demo/demo.zek", "", locShipped));
  // The XML twin is a source without being read; includes are read before
  // the file that includes them; an include that cannot be read is missing;
  // a source that is itself shipped is not read.
  EXPECT_EQ(locJoin(locItems(locSources.GetSources())),
            "maps/demo/demo.xml\ntypes/base.velmtype\ntypes/map.velmtype\nmaps/demo/demo.velm\n"
            "maps/demo/scripts/lonely.py\n");
  EXPECT_EQ(locJoin(locItems(locSources.GetSourcesMissing())), "types/gone.velmtype\npython/nowhere.py\n");
  ASSERT_FALSE(locEvents.empty());
  EXPECT_EQ(locEvents.front(), std::make_pair(21, std::string("TRACK SOURCES: foo <- /maps/demo/demo.zek")));
  EXPECT_EQ(locEvents.back(), std::make_pair(28, std::string("Get Sources Complete")));
  EXPECT_TRUE(std::filesystem::exists("foo/ksvbuilder.hashtable"));
}

TEST_F(ZavedMapTrackerTest, AFileReferencedTwiceIsReadOnceAndAMissingOneReportedPerReference)
{
  // Names one file in two spellings and one that does not exist. The next file names the missing
  // one again with a backslash, and the last leads to both.
  locWrite("two.shadow", "a\tobjects/tank.sdw\r\nb\tobjects/TANK.sdw\r\nc\tgone/x.sdw\r\n");
  locWrite("three.shadow", "a\tgone\\x.sdw\r\n");
  locWrite("all.shadow", "a\ttwo.shadow\r\nb\tthree.shadow\r\n");
  std::vector<std::string> locMissing;
  int locReads = 0;
  struct Recorder : KC_Subscriber<int, const char*>
  {
    std::vector<std::string>* myMissing;
    int* myReads;
    bool Receive(int anEvent, const char* aText) override
    {
      // The two lists separate the reports of missing files from the reads; the read counter
      // compares with the spelling of the first reference.
      if (anEvent == KB_EVENT_MISSING)
        myMissing->push_back(aText);
      if (anEvent == KB_EVENT_READING && strcmp(aText, "objects/tank.sdw") == 0)
        ++*myReads;
      return true;
    }
  };
  Recorder locRecorder;
  locRecorder.myMissing = &locMissing;
  locRecorder.myReads = &locReads;
  KB_Publisher locPublisher;
  locPublisher.Subscribe(KB_EVENT_MISSING, &locRecorder);
  locPublisher.Subscribe(KB_EVENT_READING, &locRecorder);
  ZavedMapTracker locTracker(&locPublisher);
  ASSERT_TRUE(locTracker.Track("", "all.shadow"));
  EXPECT_EQ(locReads, 1);
  // The missing shadow file is read once (the visited set); its report names the first reference.
  EXPECT_EQ(locMissing, std::vector<std::string>({"gone/x.sdw (from two.shadow)"}));
}

// A movie path file ships the models of its model objects with their shadow
// files, whatever its version and layout; lights, cameras and bones name
// nothing, and a model file that does not exist is passed over.
TEST_F(ZavedMapTrackerTest, AMoviePathShipsTheModelsItsObjectsName)
{
  locWrite("objects/tank.krb", locKrb("textures/rock", "effects/smoke"));
  // Replaces the tree's shadow file by one without second level or blobs. The movie does not name
  // it: it must be reached through the model beside it.
  locWrite("objects/tank.sdw", locSdw(4, "", {}));
  const struct
  {
    uint32_t myVersion;
    bool mySegmented;
  } locCases[] = {{4, false}, {5, false}, {6, false}, {6, true}};
  for (const auto& locCase : locCases)
  {
    const std::string locName =
      "movies/m" + std::to_string(locCase.myVersion) + (locCase.mySegmented ? "s" : "") + ".kmb";
    SCOPED_TRACE(locName);
    locWrite(locName, locKmb(locCase.myVersion, locCase.mySegmented));
    ZavedMapTracker locTracker(nullptr);
    ASSERT_TRUE(locTracker.Track("", locName.c_str()));
    EXPECT_TRUE(locTracker.GetErrorAssets().Count() == 0);
    EXPECT_TRUE(locTracker.GetTrackedAssets().Contains(locName.c_str()));
    EXPECT_TRUE(locTracker.GetTrackedAssets().Contains("objects/tank.krb"));
    EXPECT_TRUE(locTracker.GetTrackedAssets().Contains("objects/tank.sdw"));
    // The absent model is in neither set, so a movie does not report it, although missing files
    // named by other types are reported.
    EXPECT_FALSE(locTracker.GetTrackedAssets().Contains("objects/gone.krb"));
    EXPECT_FALSE(locTracker.GetMissingAssets().Contains("objects/gone.krb"));
    EXPECT_FALSE(locTracker.GetMissingAssets().Contains("sun"));
  }
}

// A damaged movie path file is broken and ships nothing it names: every cut
// of a good one, and counts and lengths beyond the file.
TEST_F(ZavedMapTrackerTest, ADamagedMoviePathShipsNothing)
{
  locWrite("objects/tank.krb", locKrb("textures/rock", "effects/smoke"));
  // Version 6 without segments, the layout all offsets below are counted from.
  const std::string locGood = locKmb(6, false);
  std::string locHugeCount = locGood;
  // The sum is 33, the offset of the object count: magic, version, four header words, the words
  // added by versions 5 and 6, and the layout byte. The count becomes 0x0FFFFFFF.
  locHugeCount.replace(4 + 4 + 16 + 4 + 4 + 1, 4, "\xff\xff\xff\x0f");
  std::string locLongName = locGood;
  // The first object's name length, past the 4 + 4 + 4 + 64 bytes before it.
  const size_t locNameAt = 4 + 4 + 16 + 4 + 4 + 1 + 4 + 76;
  // The bytes 00 01 are 256, low byte first, in place of the true length of 16. The length is
  // given because the literal holds a zero.
  locLongName.replace(locNameAt, 2, std::string("\x00\x01", 2));
  std::string locBadKind = locGood;
  // The kind is the first word of the object, 76 bytes before the name length, at offset 37. The
  // good file uses kinds 0 to 3, so 7 is unknown.
  locBadKind.replace(locNameAt - 76, 4, std::string("\x07\0\0\0", 4));
  const struct
  {
    const char* myName;
    std::string myData;
  } locCases[] = {
    {"count.kmb", locHugeCount},
    {"name.kmb", locLongName},
    {"kind.kmb", locBadKind},
    {"version.kmb", std::string("KMBF\x07\0\0\0", 8) + locGood.substr(8)},
  };
  for (const auto& locCase : locCases)
  {
    SCOPED_TRACE(locCase.myName);
    locWrite(locCase.myName, locCase.myData);
    ZavedMapTracker locTracker(nullptr);
    ASSERT_TRUE(locTracker.Track("", locCase.myName));
    EXPECT_TRUE(locTracker.GetErrorAssets().Contains(locCase.myName));
    EXPECT_EQ(locTracker.GetTrackedAssets().Count(), 0);
  }
  ZavedMapTracker locCutTracker(nullptr);
  // Takes every length below the full one, byte by byte; even the empty file must be listed as an
  // error.
  for (size_t locLength = 0; locLength < locGood.size(); ++locLength)
  {
    const std::string locName = "cut" + std::to_string(locLength) + ".kmb";
    SCOPED_TRACE(locName);
    locWrite(locName, locGood.substr(0, locLength));
    ASSERT_TRUE(locCutTracker.Track("", locName.c_str()));
    EXPECT_TRUE(locCutTracker.GetErrorAssets().Contains(locName.c_str()));
  }
  // Many of the cuts hold the first object whole. The model it names must still not ship, so names
  // may be followed only once the complete file has been accepted.
  EXPECT_FALSE(locCutTracker.GetTrackedAssets().Contains("objects/tank.krb"));
}

// The movie seed of the readers' fuzz target, written by Python from the
// layout alone, walks to its one model object.
TEST_F(ZavedMapTrackerTest, TheFuzzTargetsMovieSeedNamesItsModel)
{
  std::ifstream locIn(std::string(getenv("ZAV_TEST_SOURCE_DIR")) + "/fuzz/buildtools/corpus/objects.kmb.bin",
                      std::ios::binary);
  const std::string locSeed((std::istreambuf_iterator<char>(locIn)), std::istreambuf_iterator<char>());
  // An unreadable file would give an empty string; this stops the test before substr is called on
  // it.
  ASSERT_GT(locSeed.size(), 100u);
  // The first byte of the seed does not belong to the movie file, so it is dropped.
  locWrite("seed.kmb", locSeed.substr(1));
  locWrite("f.krb", locKrb("textures/rock", "effects/smoke"));
  ZavedMapTracker locTracker(nullptr);
  ASSERT_TRUE(locTracker.Track("", "seed.kmb"));
  EXPECT_EQ(locTracker.GetErrorAssets().Count(), 0);
  EXPECT_TRUE(locTracker.GetTrackedAssets().Contains("f.krb"));
}

namespace
{
  // The process's command line for one test, given back afterwards.
  class CommandLineScope
  {
  public:
    // Copies the old text into myOld before Destroy, so that it outlives the instance it came
    // from. The initialisers run in the order in which the members are declared.
    explicit CommandLineScope(const char* aText)
      : myHad(KC_CommandLine::GetInstance() != nullptr), myOld(KC_CommandLine::GetText())
    {
      KC_CommandLine::Destroy();
      KC_CommandLine::Create(aText);
    }
    // Destroys whatever command line is set by then, which may be one the test created itself, and
    // restores the old one only if there was one.
    ~CommandLineScope()
    {
      KC_CommandLine::Destroy();
      if (myHad)
        KC_CommandLine::Create(myOld.c_str());
    }

  private:
    bool myHad;
    std::string myOld;
  };

  // Keeps the texts of the events it is subscribed to, whatever their number. It must be declared
  // before the publisher so that it outlives it.
  struct EventTexts : KC_Subscriber<int, const char*>
  {
    std::vector<std::string> myTexts;
    bool Receive(int, const char* aText) override
    {
      myTexts.push_back(aText ? aText : "");
      return true;
    }
    bool Has(const std::string& aPart) const
    {
      return std::any_of(myTexts.begin(), myTexts.end(),
                         [&](const std::string& aText) { return aText.find(aPart) != std::string::npos; });
    }
  };

  // A Velm file whose instances hold FILE values at the top, as a member and
  // as the default of a nested member; its type file is included.
  void locWriteVelmUnits()
  {
    // Weapon gives its FILE member a default. Unit holds a Weapon, and the instance below does not
    // set it, so rifle.dds can only be found through the default of the nested member.
    locWrite("types/unit.velmtype", "CLASS Weapon\r\n{\r\n\tFILE myIcon textures/rifle.dds\r\n}\r\n\r\n"
                                    "CLASS Unit\r\n{\r\n\tTEXT myName\r\n\tWeapon myWeapon\r\n\tFILE myModel\r\n}\r\n");
    locWrite("maps/demo/units.velm", "INCLUDE types/unit.velmtype\r\n\r\nFILE myMap textures/ground.dds\r\n"
                                     "Unit myTank\r\n{\r\n\tmyName \"Tank\"\r\n\tmyModel objects/tank.krb\r\n}\r\n");
    locWrite("textures/rifle.dds", "DDS ");
    locWrite("textures/ground.dds", "DDS ");
    locWrite("objects/tank.krb", locKrb("textures/rock", "effects/smoke"));
  }
}

// With "velminstances" a Velm file is compiled: its includes and every FILE
// value of its instances ship, at any depth, without its Zek form. Without
// the option the Zek form is read, and its absence breaks the file.
TEST_F(ZavedMapTrackerTest, CompiledVelmInstancesShipTheirIncludesAndFileValues)
{
  locWriteVelmUnits();
  const char* const locShipped[] = {"maps/demo/units.velm", "types/unit.velmtype", "textures/ground.dds",
                                    "textures/rifle.dds", "objects/tank.krb"};
  {
    // The inner block ends the option, so the tracker after it runs without it on the same files.
    CommandLineScope locOptions("zaved -velminstances");
    ZavedMapTracker locTracker(nullptr);
    ASSERT_TRUE(locTracker.Track("", "maps/demo/units.velm"));
    EXPECT_EQ(locTracker.GetErrorAssets().Count(), 0);
    for (const char* locFile : locShipped)
      EXPECT_TRUE(locTracker.GetTrackedAssets().Contains(locFile)) << locFile;
  }
  ZavedMapTracker locTracker(nullptr);
  ASSERT_TRUE(locTracker.Track("", "maps/demo/units.velm"));
  // There is no units.zek in the tree, so without the option the file cannot be read and its
  // texture must not ship.
  EXPECT_TRUE(locTracker.GetErrorAssets().Contains("maps/demo/units.velm"));
  EXPECT_FALSE(locTracker.GetTrackedAssets().Contains("textures/ground.dds"));
}

// The first file lacks its closing brace, so it does not compile. The second compiles but declares
// no instance. Each must give its own message and be listed as an error, while the run goes on.
TEST_F(ZavedMapTrackerTest, CompiledVelmFilesThatFailOrHoldNothingAreBroken)
{
  locWriteVelmUnits();
  const struct
  {
    const char* myName;
    const char* myText;
    const char* myError;
  } locCases[] = {
    {"bad.velm", "INCLUDE types/unit.velmtype\r\nUnit myTank\r\n{\r\n\tmyName \"Tank\"\r\n", "Failed to compile"},
    {"empty.velm", "INCLUDE types/unit.velmtype\r\n", "Empty namespace (no instances)"},
  };
  CommandLineScope locOptions("zaved -velminstances");
  for (const auto& locCase : locCases)
  {
    SCOPED_TRACE(locCase.myName);
    locWrite(locCase.myName, locCase.myText);
    EventTexts locEvents;
    KB_Publisher locPublisher;
    locPublisher.Subscribe(KB_EVENT_ERROR, &locEvents);
    ZavedMapTracker locTracker(&locPublisher);
    ASSERT_TRUE(locTracker.Track("", locCase.myName));
    EXPECT_TRUE(locTracker.GetErrorAssets().Contains(locCase.myName));
    EXPECT_TRUE(locEvents.Has(locCase.myError));
    EXPECT_FALSE(locTracker.GetTrackedAssets().Contains("objects/tank.krb"));
  }
}

// With "hashlog" the Velm source behind a shipped Zek document is compiled:
// its includes are sources and every instance and member is entered into the
// hash table under the file, the first type of a name kept.
TEST_F(ZavedMapTrackerTest, HashLogEntersTheCompiledInstancesIntoTheHashTable)
{
  locWriteVelmUnits();
  CommandLineScope locOptions("zaved -hashlog");
  KB_ItemSet locShipped;
  // This document exists only as a name in the shipped set; no test writes it. The source is found
  // by its name.
  locShipped.Add("maps/demo/units.zek");
  KB_TrackSources locSources(nullptr);
  ASSERT_TRUE(locSources.GetSources("foo", "maps/demo/units.zek", "", locShipped));
  EXPECT_TRUE(locSources.GetSources().Contains("maps/demo/units.velm"));
  EXPECT_TRUE(locSources.GetSources().Contains("types/unit.velmtype"));
  const KB_VelmHashTable::File* locFile = locSources.GetHashTable().FindFile("maps/demo/units.velm");
  ASSERT_NE(locFile, nullptr);
  const std::pair<const char*, const char*> locEntries[] = {
    {"myMap", "FILE"}, {"myTank", "Unit"}, {"myName", "TEXT"}, {"myWeapon", "Weapon"}, {"myIcon", "FILE"},
    {"myModel", "FILE"}};
  for (const auto& [locName, locType] : locEntries)
  {
    SCOPED_TRACE(locName);
    const KB_VelmHashTable::File::Info* locInfo = locFile->Find(locName);
    ASSERT_NE(locInfo, nullptr);
    // The first part of the entry is the type: a class name for instances and members of a class,
    // otherwise the built-in type.
    EXPECT_STREQ(locInfo->first.GetString(), locType);
  }
  // The dump lists them by name, CR LF, each with its length.
  std::ifstream locIn("foo/ksvbuilder.hashtable", std::ios::binary);
  const std::string locDump((std::istreambuf_iterator<char>(locIn)), std::istreambuf_iterator<char>());
  // The names run from myIcon to myWeapon in alphabetical order whatever their types, and the
  // number in brackets is the length of the word before it: "Weapon(6) myWeapon(8)".
  EXPECT_EQ(locDump, "////BEGIN maps/demo/units.velm\r\nFILE(4) myIcon(6)\r\nFILE(4) myMap(5)\r\nFILE(4) myModel(7)\r\n"
                     "TEXT(4) myName(6)\r\nUnit(4) myTank(6)\r\nWeapon(6) myWeapon(8)\r\n"
                     "////END maps/demo/units.velm\r\n\r\n");
  // Without the option the table stays empty.
  KC_CommandLine::Destroy();
  // Replaces the command line inside the scope object, whose destructor removes this one too and
  // puts back the original.
  KC_CommandLine::Create("zaved");
  KB_TrackSources locPlain(nullptr);
  ASSERT_TRUE(locPlain.GetSources("bar", "maps/demo/units.zek", "", locShipped));
  EXPECT_EQ(locPlain.GetHashTable().FindFile("maps/demo/units.velm"), nullptr);
}

TEST_F(ZavedMapTrackerTest, TwoSpellingsOfOneFileAreOneTrackedFileUnderItsFirstName)
{
  // The file layer finds the texture under either spelling.
  locWrite("textures/Grass.dds", "dds");
  // The second reference differs from the first in case and in its slash, and neither has an
  // extension. Both lead to the one file on disk.
  locWrite("maps/demo/two.sur",
           "VERSION 2\r\nDEFAULTTEXTURES\r\n{\r\nTEXTURE textures/Grass\r\nTEXTURE TEXTURES\\grass\r\n}\r\n");
  ZavedMapTracker locTracker(nullptr);
  ASSERT_TRUE(locTracker.Track("", "maps/demo/two.sur"));
  std::vector<std::string> locTextures;
  // Identity gives one form for all spellings, lower case with forward slashes, so this gathers
  // every tracked name that stands for the texture. Exactly one may remain, spelled as in the
  // first reference with the extension added.
  for (const KC_String& locName : locTracker.GetTrackedAssets())
    if (KB_AssetTracker::Identity(locName) == "textures/grass.dds")
      locTextures.push_back(locName.GetString());
  EXPECT_EQ(locTextures, std::vector<std::string>{"textures/Grass.dds"});
  // A third spelling that appears in no file, so the question must be answered by identity and not
  // by comparing names as written.
  EXPECT_TRUE(locTracker.IsTracked("Textures\\GRASS.dds"));
  EXPECT_EQ(locTracker.GetMissingAssets().Count(), 0);
}
