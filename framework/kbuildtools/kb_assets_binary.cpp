// Binary assets: splat files, shadow files with their statistics, movie
// paths and models. Every count and length is checked against the bytes
// that are left before it is used.
#include "kb_assets.h"

#include "kb_tools.h"
#include "kc_bytereader.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kf_file.h"

#include <bit>
#include <cstring>

namespace
{
  enum
  {
    FIXED_NAME = 256,
    MAX_NAME = 255,
  };

  // The whole file in memory; empty when it cannot be read.
  struct FileBytes
  {
    KF_File myFile;
    bool Open(const char* aPath) { return myFile.Open(aPath, KF_File::OPEN_READ); }
    KC_ByteReader Reader(const char* aPath) const
    {
      // The reader works on myFile's buffer, so the FileBytes has to outlive every reader made
      // from it.
      return KC_ByteReader(myFile.GetBuffer(), myFile.GetSize(), aPath);
    }
  };

  // A name stored in a fixed 256-byte field.
  bool locReadFixedName(KC_ByteReader& aReader, KC_String& anOut)
  {
    // The whole field must be there before strnlen looks at it, since the name may have no
    // terminator.
    if (aReader.GetLeft() < FIXED_NAME)
      return false;
    const char* locText = reinterpret_cast<const char*>(aReader.GetCurrent());
    // At most 255 characters are taken: a field without a terminator gives its first 255 and the
    // last byte is dropped. The reader moves 256 bytes on whatever the name's length.
    anOut = KC_String(locText, int(strnlen(locText, FIXED_NAME - 1)));
    return aReader.Skip(FIXED_NAME);
  }

  bool locSkipItems(KC_ByteReader& aReader, uint32_t aCount, uint32_t anItemSize)
  {
    // The room test has to come first because the product is only 32 bits wide. A count of
    // 0x80000000 with 12-byte items would wrap to 0, and a skip of 0 bytes would seem to succeed.
    return aReader.HasRoomFor(aCount, anItemSize) && aReader.Skip(aCount * anItemSize);
  }

  // The shared second-level record: while a first-level shadow file reads its
  // second-level file, that file's figures land here.
  bool ourSecondLevelMode = false;
  // Both variables are shared by all shadow objects, so shadow files have to be tracked one at a
  // time.
  KB_AssetSdw::Stats ourSecondLevel;
}

// The first word is either the entry count itself, 0 to 6, or a layout mark, -2 or -3, with the
// count in the next word. Both marked layouts have extra bytes after each name, and -3 also has
// one more name after the entries.
int KB_AssetSplat::Track(const char* aPath)
{
  FileBytes locBytes;
  if (!locBytes.Open(aPath))
    return KB_ASSET_MISSING;
  KC_ByteReader locReader = locBytes.Reader(aPath);
  int32_t locFirst = 0;
  uint32_t locCount = 0;
  int locLayout = 0;
  // A file too short for its first word gets a value outside both accepted ranges, so it falls
  // into the unknown header branch.
  if (!locReader.ReadI32(locFirst))
    locFirst = -100;
  if (locFirst >= 0 && locFirst <= 6)
    locCount = uint32_t(locFirst);
  else if ((locFirst == -2 || locFirst == -3) && locReader.ReadU32(locCount))
    locLayout = locFirst == -2 ? 1 : 2;
  else
  {
    myError = "Unknown splat header";
    return KB_ASSET_BROKEN;
  }
  // Gives 256, 260 or 264 bytes for layouts 0, 1 and 2.
  const uint32_t locEntrySize = FIXED_NAME + (locLayout >= 1 ? 4 : 0) + (locLayout == 2 ? 4 : 0);
  // The plain product is evaluated only once HasRoomFor has accepted the count. Three entries in
  // layout 2 need 3 * 264 + 256 = 1048 bytes after the count.
  if (!locReader.HasRoomFor(locCount, locEntrySize) || (locLayout == 2 && locReader.GetLeft() < locCount * locEntrySize + FIXED_NAME))
  {
    myError = "Splat entries beyond the end of the file";
    return KB_ASSET_BROKEN;
  }
  for (uint32_t i = 0; i < locCount; ++i)
  {
    KC_String locName;
    // The results of this read and the skip can be ignored, because the test above has already
    // proved that all entries fit.
    locReadFixedName(locReader, locName);
    locReader.Skip(locEntrySize - FIXED_NAME);
    if (!AddDependency(aPath, locName.GetString()))
      return KB_ASSET_INTERNAL_ERROR;
  }
  if (locLayout == 2)
  {
    KC_String locName;
    locReadFixedName(locReader, locName);
    if (!AddDependency(aPath, locName.GetString()))
      return KB_ASSET_INTERNAL_ERROR;
  }
  return KB_ASSET_SHIPPED;
}

// Gives one line per field, each starting with the prefix: 7 bones with "lod2_" become
// "lod2_myNumBones 7". WriteStats calls it twice, and the prefix is what tells the two levels
// apart in one file.
KC_String KB_AssetSdw::FormatStats(const Stats& aStats, const char* aPrefix)
{
  KC_String locText, locLine;
  const char* p = aPrefix;
  locLine.Format("%sversion: %d\r\n", p, aStats.version), locText += locLine;
  locLine.Format("%smyLod2Distance %.1f\r\n", p, double(aStats.lod2Distance)), locText += locLine;
  locLine.Format("%smyLod2File %s\r\n", p, aStats.lod2File.GetString()), locText += locLine;
  locLine.Format("%smySoftShadowFlag %d\r\n", p, aStats.softShadowFlag), locText += locLine;
  locLine.Format("%smyForceCapFlag %d\r\n", p, aStats.forceCapFlag), locText += locLine;
  locLine.Format("%smySoftDistance %.1f\r\n", p, double(aStats.softDistance)), locText += locLine;
  locLine.Format("%smySoftFarcapOffset %.1f\r\n", p, double(aStats.softFarcapOffset)), locText += locLine;
  locLine.Format("%smyShadowCastLength %.1f\r\n", p, double(aStats.shadowCastLength)), locText += locLine;
  locLine.Format("%smyNumBones %d\r\n", p, aStats.numBones), locText += locLine;
  locLine.Format("%smyNumTotalVerts %d\r\n", p, aStats.numTotalVerts), locText += locLine;
  locLine.Format("%smyNumTotalTris %d\r\n", p, aStats.numTotalTris), locText += locLine;
  locLine.Format("%smyNumBlobBones %d\r\n", p, aStats.numBlobBones), locText += locLine;
  return locText;
}

namespace
{
  // The soft-shadow fields that open a version 4 bone section.
  bool locReadSoftShadowFields(KC_ByteReader& aSection, KB_AssetSdw::Stats& aStats)
  {
    uint32_t locSoft = 0, locCap = 0;
    // The chain follows the order in the file and stops at the first failed read. In full it takes
    // 280 bytes: the 256-byte file name and six 4-byte values.
    const bool locOk = aSection.ReadF32(aStats.lod2Distance) && locReadFixedName(aSection, aStats.lod2File) &&
                       aSection.ReadU32(locSoft) && aSection.ReadU32(locCap) &&
                       aSection.ReadF32(aStats.softDistance) && aSection.ReadF32(aStats.softFarcapOffset) &&
                       aSection.ReadF32(aStats.shadowCastLength);
    // Replaces the default of 1 that ReadFile sets for versions without this field.
    aStats.softShadowFlag = int(locSoft);
    aStats.forceCapFlag = int(locCap);
    return locOk;
  }

  // The bones: each a name and its vertices, weights and triangles (and in
  // version 4 a second vertex block), counted into the statistics.
  bool locReadBones(KC_ByteReader& aSection, KB_AssetSdw::Stats& aStats)
  {
    uint32_t locBones = 0;
    bool locOk = aSection.ReadU32(locBones);
    // The bone count is not checked up front. The first bone that does not fit ends the loop, so a
    // damaged count cannot keep it running past the section.
    for (uint32_t b = 0; locOk && b < locBones; ++b)
    {
      KC_String locName;
      uint32_t v = 0, w = 0, t = 0;
      // The second vertex block has no count of its own and uses v again. A bone with 10 vertices,
      // 10 weights and 4 triangles takes 256 + 4 + 120 + 4 + 80 + 4 + 72 = 540 bytes, and 660 in
      // version 4.
      locOk = locReadFixedName(aSection, locName) && aSection.ReadU32(v) && locSkipItems(aSection, v, 12) &&
              aSection.ReadU32(w) && locSkipItems(aSection, w, 8) && aSection.ReadU32(t) &&
              locSkipItems(aSection, t, 18) && (aStats.version < 4 || locSkipItems(aSection, v, 12));
      aStats.numTotalVerts += int(v);
      aStats.numTotalTris += int(t);
    }
    aStats.numBones = int(locBones);
    return locOk;
  }

  // A blob's texture as the build ships it: its ".dds" or ".tga" ending
  // (any case) replaced by ".tga".
  KC_String locShippedTexture(KC_String aTexture)
  {
    // The text is a copy and can be cut in place. "blob.DDS" and "blob" both become "blob.tga",
    // while an ending that is not one of the two stays: "blob.bmp" becomes "blob.bmp.tga".
    const int locLength = aTexture.GetLength();
    if (locLength >= 4 && (KC_StrCmpNoCase(aTexture.GetString() + locLength - 4, ".dds") == 0 ||
                           KC_StrCmpNoCase(aTexture.GetString() + locLength - 4, ".tga") == 0))
      aTexture.SetLength(locLength - 4);
    aTexture += ".tga";
    return aTexture;
  }
}

// The bone section (its length word first), then the word that says whether
// the blob section follows, in aMarker.
int KB_AssetSdw::ReadBoneSection(KC_ByteReader& aReader, const char* aPath, Stats& aStats, uint32_t& aMarker)
{
  uint32_t locLength = 0;
  if (!aReader.ReadU32(locLength) || locLength > aReader.GetLeft())
  {
    myError = "Bone section beyond the end of the file";
    return KB_ASSET_BROKEN;
  }
  // Taken before the section is read, because locSection moves on its own and leaves aReader where
  // it is. In a file whose section starts at byte 12 with a length of 1000, the marker is read at
  // 1012.
  const uint32_t locEnd = aReader.GetPos() + locLength;
  // A separate reader limited to the section makes a bad count inside it fail at the section's
  // end, not run on into the blob data.
  KC_ByteReader locSection(aReader.GetCurrent(), locLength, aPath);
  bool locOk = true;
  if (aStats.version >= 4)
  {
    locOk = locReadSoftShadowFields(locSection, aStats);
    if (locOk && !aStats.lod2File.IsEmpty())
    {
      // The mode is on only while the second-level file is being added, which makes its Track fill
      // the shared record. The former value is put back, not just false, since this file may
      // itself be a second-level one, and that happens before the failure return so that later
      // files are not read in the wrong mode.
      const bool locWasSecondLevel = ourSecondLevelMode;
      ourSecondLevelMode = true;
      const bool locAdded = AddDependencyRecorded(aPath, aStats.lod2File.GetString());
      ourSecondLevelMode = locWasSecondLevel;
      if (!locAdded)
        return KB_ASSET_INTERNAL_ERROR;
    }
  }
  if (locOk)
    locOk = locReadBones(locSection, aStats);
  else
    aStats.numBones = 0;
  if (!locOk)
  {
    myError = "Bone section does not fit its length";
    return KB_ASSET_BROKEN;
  }
  // Seeks to the stated end even if the bones used less, so spare bytes in the section do not
  // shift the marker.
  aReader.Seek(locEnd);
  if (!aReader.ReadU32(aMarker))
  {
    myError = "Shadow file ends after its bone section";
    return KB_ASSET_BROKEN;
  }
  return KB_ASSET_SHIPPED;
}

// The blob section: per blob bone two names and 16 bytes; each texture named
// is a dependency.
int KB_AssetSdw::ReadBlobSection(KC_ByteReader& aReader, const char* aPath, Stats& aStats)
{
  // The first word is read only to get past it; the second is the number of blobs. Each needs 2 *
  // 256 + 16 = 528 bytes, so 2 blobs need 1056.
  uint32_t locValue = 0, locBlobs = 0;
  if (!aReader.ReadU32(locValue) || !aReader.ReadU32(locBlobs) || !aReader.HasRoomFor(locBlobs, 2 * FIXED_NAME + 16))
  {
    myError = "Blob section beyond the end of the file";
    return KB_ASSET_BROKEN;
  }
  for (uint32_t i = 0; i < locBlobs; ++i)
  {
    KC_String locFirst, locTexture;
    locReadFixedName(aReader, locFirst);
    locReadFixedName(aReader, locTexture);
    aReader.Skip(16);
    // Counted before the texture is looked at, so a blob without one still shows in the
    // statistics.
    ++aStats.numBlobBones;
    if (locTexture.IsEmpty())
      continue;
    // The dependency is recorded under the shipped ".tga" name, not the name stored in the file.
    if (!AddDependencyRecorded(aPath, locShippedTexture(locTexture).GetString()))
      return KB_ASSET_INTERNAL_ERROR;
  }
  return KB_ASSET_SHIPPED;
}

// 0 read, 2 broken (myError set), 4 a failed addition.
int KB_AssetSdw::ReadFile(const char* aPath, Stats& aStats)
{
  FileBytes locBytes;
  if (!locBytes.Open(aPath))
    return KB_ASSET_MISSING;
  KC_ByteReader locReader = locBytes.Reader(aPath);
  uint32_t locHeader = 0;
  // The low three bytes spell the tag and the top byte is the version, so a version 4 file starts
  // with the word 0x04574453.
  if (!locReader.ReadU32(locHeader) || (locHeader & 0xFFFFFF) != ('S' | 'D' << 8 | 'W' << 16) ||
      (locHeader >> 24) < 2 || (locHeader >> 24) > 4)
  {
    myError = "Bad shadow header";
    return KB_ASSET_BROKEN;
  }
  aStats.version = int(locHeader >> 24);
  aStats.softShadowFlag = 1;
  // Both section words are there, each 1 when its section follows.
  uint32_t locMarker = 0;
  if (!locReader.ReadU32(locMarker))
  {
    myError = "Shadow file ends after its header";
    return KB_ASSET_BROKEN;
  }
  if (locMarker == 1)
  {
    // locMarker goes in as the bone section's word and comes back as the blob section's, which is
    // what the test below looks at.
    const int locStatus = ReadBoneSection(locReader, aPath, aStats, locMarker);
    if (locStatus != KB_ASSET_SHIPPED)
      return locStatus;
  }
  if (locMarker == 1)
    return ReadBlobSection(locReader, aPath, aStats);
  return KB_ASSET_SHIPPED;
}

void KB_AssetSdw::WriteStats(const char* aPath, const Stats& aStats)
{
  KC_String locStatsPath;
  // Without a path for the statistics nothing is written, and tracking goes on.
  if (!KB_Tools::JoinUnderRoot("_stats", aPath, ".stats_sdw", locStatsPath))
    return;
  const KB_FileTime locStatsTime(locStatsPath.GetString());
  // The figures come from both levels, so the newer of the two files counts. With statistics from
  // 10:00, a shadow file from 9:00 and a second level from 11:00, the text is written again.
  KB_FileTime locSource(aPath);
  if (!aStats.lod2File.IsEmpty())
  {
    const KB_FileTime locSecond(aStats.lod2File.GetString());
    if (locSecond > locSource)
      locSource = locSecond;
  }
  // Equal times count as up to date.
  if (locStatsTime.IsSet() && locSource <= locStatsTime)
    return;
  KF_File::CreateDirectoryForFile(locStatsPath.GetString());
  KC_String locText = FormatStats(aStats, "");
  locText += "\n\r\n\n\r\n";
  locText += FormatStats(ourSecondLevel, "lod2_");
  KF_File locFile;
  // A failed write is only logged; the file's tracking status does not depend on its statistics.
  if (!locFile.Open(locStatsPath.GetString(), KF_File::OPEN_WRITE) ||
      !locFile.Write(locText.GetString(), uint32_t(locText.GetLength())) || !locFile.Close())
    KC_ERROR("Could not write the shadow statistics %s", locStatsPath.GetString());
}

int KB_AssetSdw::Track(const char* aPath)
{
  // Kept in a local because ReadFile may change the shared mode while it adds a second-level file.
  const bool locSecondLevel = ourSecondLevelMode;
  // Only a first-level file clears the shared record. A second-level one must leave that to the
  // file that named it, which writes the figures once its own reading is done.
  if (!locSecondLevel)
    ourSecondLevel = Stats();
  if (CheckCache(aPath))
    return KB_ASSET_SHIPPED;
  Stats locStats;
  // A second-level file fills the shared record directly and writes no statistics of its own; they
  // appear as the "lod2_" part of the first-level file's text.
  const int locStatus = ReadFile(aPath, locSecondLevel ? ourSecondLevel : locStats);
  if (locStatus != KB_ASSET_SHIPPED)
    return locStatus;
  if (!locSecondLevel)
    WriteStats(aPath, locStats);
  // Reached only after a complete read, so a missing or broken file is not committed to the cache.
  CommitCache(aPath);
  return KB_ASSET_SHIPPED;
}

namespace
{
  // The movie path layout ("KMBF", versions 4 to 6, little-endian): a
  // header, then per object its fixed fields, its name, its motion spline
  // and what its kind carries (a light its values and colour spline, a
  // camera its zoom spline). Key segments of a segmented file follow the
  // objects and name nothing.
  class KmbWalk
  {
  public:
    enum : uint32_t
    {
      VERSION_OLDEST = 4,
      VERSION_AMBIENT = 5,
      VERSION_TIME_OFFSET = 6,
      MATRIX_BYTES = 16 * 4,
      MAX_NAME = 255,
      MAX_CHANNELS = 9,
      KIND_MODEL = 0,
      KIND_LIGHT = 1,
      KIND_CAMERA = 2,
      KIND_BONE = 3,
    };

    // Holds references only: the reader and the list of models must outlive the walk.
    KmbWalk(KC_ByteReader& aReader, KC_GrowingArray<KC_String>& someModels)
      : myReader(aReader), myModels(someModels), myVersion(0), mySegmented(0)
    {
    }

    // False with myError set when the file leaves its layout.
    bool Run()
    {
      uint32_t locCount = 0;
      if (!ReadHeader(locCount))
        return false;
      for (uint32_t i = 0; i < locCount; ++i)
        if (!ReadObject())
        {
          myError.Format("Movie object %u of %u is cut short or damaged", i, locCount);
          return false;
        }
      return true;
    }

    KC_String myError;

  private:
    bool ReadHeader(uint32_t& aCount)
    {
      uint8_t locMagic[4];
      if (!myReader.ReadBytes(locMagic, 4) || memcmp(locMagic, "KMBF", 4) != 0 || !myReader.ReadU32(myVersion) ||
          myVersion < VERSION_OLDEST || myVersion > VERSION_TIME_OFFSET)
      {
        myError = "Not a movie path file of version 4 to 6";
        return false;
      }
      // Clear colour and length, the ambient colour, the time offset.
      uint32_t locSettings = 3 * 4 + 4;
      // The settings take 16 bytes in version 4, 20 in version 5 and 24 in version 6.
      if (myVersion >= VERSION_AMBIENT)
        locSettings += 4;
      if (myVersion >= VERSION_TIME_OFFSET)
        locSettings += 4;
      if (!myReader.Skip(locSettings) || !myReader.ReadU8(mySegmented) || !myReader.ReadU32(aCount))
      {
        myError = "Movie header cut short";
        return false;
      }
      // Each object takes far more than this many bytes.
      if (!myReader.HasRoomFor(aCount, 4 + 4 + 4 + MATRIX_BYTES + 2))
      {
        myError.Format("Movie of %u objects is larger than its file", aCount);
        return false;
      }
      return true;
    }

    bool ReadObject()
    {
      uint32_t locKind = 0;
      uint16_t locLength = 0;
      // The name has its length in front and no fixed field, so the length is checked against both
      // the limit and the bytes left before the text is touched.
      if (!myReader.ReadU32(locKind) || locKind > KIND_BONE || !myReader.Skip(4 + 4 + MATRIX_BYTES) ||
          !myReader.ReadU16(locLength) || locLength > MAX_NAME || !myReader.HasRoomFor(locLength, 1))
        return false;
      // Made before the skip, while the reader still stands at the name.
      const KC_String locName(reinterpret_cast<const char*>(myReader.GetCurrent()), int(locLength));
      // The bone index and flag, the light mask.
      if (!myReader.Skip(locLength) || !myReader.Skip(4 + 1) ||
          (myVersion >= VERSION_TIME_OFFSET && !myReader.Skip(4)) || !SkipSpline())
        return false;
      if (locKind == KIND_MODEL)
      {
        // Only models add to the list, and one without a name adds nothing.
        if (locName.GetLength() > 0)
          myModels.Add(locName);
        return true;
      }
      if (locKind == KIND_LIGHT)
        return SkipLight();
      if (locKind == KIND_CAMERA)
        return SkipOptionalSpline();
      return true;
    }

    bool SkipLight()
    {
      // Colour, factor and type; range, cone values and flags.
      uint32_t locBytes = 4 * 4 + 4;
      if (myVersion >= VERSION_AMBIENT)
        locBytes += 4 * 4;
      if (!myReader.Skip(locBytes))
        return false;
      return myVersion < VERSION_TIME_OFFSET || SkipOptionalSpline();
    }

    bool SkipOptionalSpline()
    {
      uint8_t locHas = 0;
      return myReader.ReadU8(locHas) && (!locHas || SkipSpline());
    }

    bool SkipSpline()
    {
      uint32_t locKeySize = 0, locChannels = 0, locMask = 0, locKeys = 0;
      uint8_t locHasConstants = 0, locHasKeys = 0;
      // The channel count is limited to 9 here, before it is used as a shift width below.
      if (!myReader.Skip(4) || !myReader.ReadU32(locKeySize) || !myReader.ReadU32(locChannels) ||
          !myReader.ReadU32(locMask) || !myReader.Skip(4) || !myReader.ReadU32(locKeys) ||
          !myReader.Skip(1 + 4 + 1) || !myReader.ReadU8(locHasConstants) || locChannels > MAX_CHANNELS)
        return false;
      if (locHasConstants)
      {
        // Each set mask bit below the channel count is an animated channel; the others have one
        // constant each. Four channels with mask 5 give 2 animated and 2 constant, so 8 bytes are
        // skipped. Bits above the channel count are masked off, so the subtraction cannot go below
        // zero.
        const uint32_t locAnimated = uint32_t(std::popcount(locMask & 0xFFFFu & ((1u << locChannels) - 1u)));
        const uint32_t locConstants = locChannels - locAnimated;
        // Constants that are announced while every channel is animated contradict each other, and
        // the file counts as damaged.
        if (locConstants == 0 || !locSkipItems(myReader, locConstants, 4))
          return false;
      }
      if (!myReader.ReadU8(locHasKeys))
        return false;
      if (!locHasKeys)
        return true;
      // The product is widened for the test, since 0x10000 keys of size 0x10000 would wrap to 0 in
      // 32 bits. Once the test holds, the 32-bit product in the skip is exact: 10 keys of size 5
      // take 200 bytes.
      if (!mySegmented)
        return myReader.HasRoomFor(uint64_t(locKeys) * locKeySize, 4) && myReader.Skip(locKeys * locKeySize * 4);
      uint32_t locSegmentKeys = 0, locFirst = 0;
      // In a segmented file the keys stored here are counted by the segment's own word, not by
      // locKeys. The second word is read only to get past it.
      return myReader.ReadU32(locSegmentKeys) && myReader.ReadU32(locFirst) &&
             myReader.HasRoomFor(uint64_t(locSegmentKeys) * locKeySize, 4) &&
             myReader.Skip(locSegmentKeys * locKeySize * 4);
    }

    KC_ByteReader& myReader;
    KC_GrowingArray<KC_String>& myModels;
    uint32_t myVersion;
    uint8_t mySegmented;
  };
}

int KB_AssetKmb::Track(const char* aPath)
{
  if (CheckCache(aPath))
    return KB_ASSET_SHIPPED;
  FileBytes locBytes;
  if (!locBytes.Open(aPath))
    return KB_ASSET_MISSING;
  KC_ByteReader locReader = locBytes.Reader(aPath);
  KC_GrowingArray<KC_String> locModels(0, 16);
  KmbWalk locWalk(locReader, locModels);
  // The whole file is walked before anything it names is tracked, so a
  // damaged movie adds nothing.
  if (!locWalk.Run())
  {
    myError = locWalk.myError;
    return KB_ASSET_BROKEN;
  }
  for (const KC_String& locModel : locModels)
  {
    // A model that is not on disk is passed over without an error, and its shadow file is not
    // looked for either.
    if (!KB_Tools::FileExists(locModel.GetString()))
      continue;
    if (!AddDependencyRecorded(aPath, locModel.GetString()))
    {
      myError.Format("The model %s could not be tracked", locModel.GetString());
      return KB_ASSET_BROKEN;
    }
    KC_String locShadow;
    // The last four characters are cut without looking at them, on the footing that they are a dot
    // and three letters: "tank.abc" gives "tank.sdw". A name of four characters or fewer has no
    // shadow file.
    if (locModel.GetLength() > 4)
      locShadow = locModel.Left(locModel.GetLength() - 4) + ".sdw";
    // A shadow file is optional: only one that exists and cannot be added makes the movie broken.
    if (locShadow.GetLength() > 0 && KB_Tools::FileExists(locShadow.GetString()) &&
        !AddDependencyRecorded(aPath, locShadow.GetString()))
    {
      myError.Format("The shadow file %s could not be tracked", locShadow.GetString());
      return KB_ASSET_BROKEN;
    }
  }
  // Comes last, so a movie with a model or shadow file that failed is not committed.
  CommitCache(aPath);
  return KB_ASSET_SHIPPED;
}
