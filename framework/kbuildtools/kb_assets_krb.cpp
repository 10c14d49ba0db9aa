// The model asset: a walk over the model layout that reads only what names
// other files (texture lists, particle effects, light textures, child
// objects) and steps over the rest by its counts, each checked first.
#include "kb_assets.h"

#include "kc_bytereader.h"
#include "kc_debug.h"
#include "kf_file.h"

#include <bit>
#include <cstring>

namespace
{
  // The channel limit also keeps the shift by locChannels in Spline below the width of its type.
  enum : uint32_t
  {
    MAX_NAME = 255,
    MIN_VERSION = 9,
    MAX_SPLINE_CHANNELS = 16,
    MAX_SPLINE_TANGENTS = 8,
    TEXTURE_LIST_CUBE = 2,
  };

  // Reads the model strictly front to back: each method must consume exactly its own bytes, or all
  // that follows is read out of step. Names are only collected in myFiles; tracking them is left
  // to KB_AssetKrb::Track. The asset, reader and list are held by reference and must outlive the
  // walk.
  class KrbWalk
  {
  public:
    KrbWalk(KB_Asset& anAsset, const char* aPath, KC_ByteReader& aReader, KC_GrowingArray<KC_String>& someFiles)
      : myAsset(anAsset), myPath(aPath), myReader(aReader), myFiles(someFiles), myVersion(0)
    {
    }

    bool Run()
    {
      uint8_t locMagic[4];
      uint32_t locBones = 0;
      if (!myReader.ReadBytes(locMagic, 4) || !myReader.Skip(16) || !myReader.ReadU32(locBones))
        return Fail("File shorter than its header");
      // The fourth byte of the file is the version, which decides the optional fields in the
      // sections below. It must be set before the first bone is read.
      myVersion = locMagic[3];
      if (myVersion < MIN_VERSION)
        return Fail("Unsupported file version");
      // 89 bytes is the least a bone can take: 1 for an empty name, 72 skipped, and 4 each for the
      // state count, mesh kind, list count and default. The other room checks use such lower
      // bounds too, so an absurd count fails before its loop starts.
      if (!myReader.HasRoomFor(locBones, 89))
        return Fail("More bones than the file holds");
      for (uint32_t i = 0; i < locBones; ++i)
        if (!Bone())
          return myAsset.myError.IsEmpty() ? Fail("Bone does not fit the file") : false;
      if (!ParticleRefs() || !Expressions() || !Lights() || !StateRules() || !DataBlocks())
        return false;
      uint32_t locFlags = 0;
      if (myVersion >= 14 && !myReader.ReadU32(locFlags))
        return Fail("File ends before its template flags");
      return true;
    }

  private:
    // Keeps the first message, so an outer caller failing in turn does not replace the more exact
    // one. The constant false lets callers fail and return in one statement.
    bool Fail(const char* anError)
    {
      if (myAsset.myError.IsEmpty())
        myAsset.myError = anError;
      return false;
    }

    void AddFile(const KC_String& aName, const char* aSuffix)
    {
      // An empty name means no file is used; without this test it would be listed as a bare
      // ".tga".
      if (!aName.IsEmpty())
        myFiles.Add(aName + aSuffix);
    }

    bool Name(KC_String& anOut) { return myReader.ReadString(anOut, MAX_NAME); }

    bool Spline()
    {
      float locScale;
      uint32_t locLooping, locChannels, locMask, locTangents, locKeys;
      if (!myReader.ReadF32(locScale) || !myReader.ReadU32(locLooping) || !myReader.ReadU32(locChannels) ||
          !myReader.ReadU32(locMask) || !myReader.ReadU32(locTangents) || !myReader.ReadU32(locKeys) ||
          locChannels > MAX_SPLINE_CHANNELS || (locTangents & 0xFFFF) > MAX_SPLINE_TANGENTS)
        return false;
      // Each set mask bit marks an animated channel. Three channels with mask 5 give two animated
      // and one constant. Bits above the channel count are masked off, so the subtraction below
      // cannot go negative.
      const uint32_t locAnimated = uint32_t(std::popcount(locMask & ((1u << locChannels) - 1)));
      const uint32_t locConstants = locChannels - locAnimated;
      if (locAnimated > 0)
      {
        // A key has two floats plus, for each animated channel, a value and its tangents, counted
        // in the low 16 bits. Two channels with one tangent give 2 + 2 * 2 = 6 floats, or 24 bytes
        // a key. The 64-bit type keeps the product from wrapping before the room check.
        const uint64_t locKeyFloats = 2 + uint64_t(locAnimated) * (1 + (locTangents & 0xFFFF));
        if (!myReader.HasRoomFor(locKeys, locKeyFloats * 4) || !myReader.Skip(uint32_t(locKeys * locKeyFloats * 4)))
          return false;
      }
      return myReader.HasRoomFor(locConstants, 4) && myReader.Skip(locConstants * 4);
    }

    bool Bone()
    {
      KC_String locName;
      uint32_t locStates = 0, locMeshKind = 0, locLists = 0, locDefault = 0;
      // The 56 bytes per state are 32 skipped plus the 24 of the six fields that open a spline.
      if (!Name(locName) || !myReader.Skip(4 + 64 + 4) || (myVersion >= 11 && !myReader.Skip(16)) ||
          !myReader.ReadU32(locStates) || !myReader.HasRoomFor(locStates, 56))
        return false;
      // State records grow with the version: 8 more bytes from version 10 and another 4 from 13,
      // both ahead of the spline.
      for (uint32_t s = 0; s < locStates; ++s)
        if (!myReader.Skip(32) || (myVersion >= 10 && !myReader.Skip(8)) || (myVersion >= 13 && !myReader.Skip(4)) ||
            !Spline())
          return false;
      if (!myReader.ReadU32(locMeshKind) || locMeshKind > 2)
        return false;
      // Kind 0 has no mesh data, kind 2 only a name, and kind 1 a name followed by a sized block
      // that is stepped over. The mesh name is read to move past it and is not listed as a file.
      if (locMeshKind != 0)
      {
        KC_String locMesh;
        if (!Name(locMesh))
          return false;
        if (locMeshKind == 1)
        {
          uint32_t locSize = 0;
          if (!myReader.ReadU32(locSize) || !myReader.Skip(locSize))
            return false;
        }
      }
      if (!myReader.ReadU32(locLists) || !myReader.ReadU32(locDefault) || !myReader.HasRoomFor(locLists, 12))
        return false;
      for (uint32_t l = 0; l < locLists; ++l)
      {
        uint32_t locKind = 0, locNames = 0;
        if (!myReader.ReadU32(locKind) || !myReader.Skip(4) || !myReader.ReadU32(locNames) ||
            !myReader.HasRoomFor(locNames, 1) || locKind > 2)
          return false;
        for (uint32_t n = 0; n < locNames; ++n)
        {
          KC_String locTexture;
          if (!Name(locTexture))
            return false;
          // The name gets its extension from the list kind: "sky" becomes "sky.cube" in a list of
          // kind 2 and "sky.tga" in the others.
          AddFile(locTexture, locKind == TEXTURE_LIST_CUBE ? ".cube" : ".tga");
        }
      }
      return true;
    }

    bool ParticleRefs()
    {
      uint32_t locCount = 0;
      // Nine bytes are the least per reference: two 4-byte fields around an empty name.
      if (!myReader.ReadU32(locCount) || !myReader.HasRoomFor(locCount, 9))
        return Fail("Particle references beyond the end of the file");
      for (uint32_t i = 0; i < locCount; ++i)
      {
        KC_String locName;
        if (!myReader.Skip(4) || !Name(locName) || !myReader.Skip(4))
          return Fail("Particle reference does not fit the file");
        AddFile(locName, ".pe");
      }
      return true;
    }

    bool Expressions()
    {
      uint32_t locCount = 0;
      // The extra four bytes are there only when at least one expression follows.
      if (!myReader.ReadU32(locCount) || (locCount > 0 && !myReader.Skip(4)) || !myReader.HasRoomFor(locCount, 1))
        return Fail("Expressions beyond the end of the file");
      for (uint32_t i = 0; i < locCount; ++i)
      {
        KC_String locText;
        // Expression texts may be longer than MAX_NAME, so only the rest of the file limits them.
        if (!myReader.ReadString(locText, myReader.GetLeft()))
          return Fail("Expression does not fit the file");
      }
      return true;
    }

    bool Lights()
    {
      uint32_t locCount = 0;
      if (!myReader.ReadU32(locCount) || !myReader.HasRoomFor(locCount, 32))
        return Fail("Lights beyond the end of the file");
      for (uint32_t i = 0; i < locCount; ++i)
      {
        uint32_t locType = 0;
        if (!myReader.Skip(4) || !myReader.ReadU32(locType))
          return Fail("Light does not fit the file");
        if (locType > 4)
          return Fail("Unsupported light type");
        if (!myReader.Skip(12) || (myVersion >= 16 && !myReader.Skip(8)))
          return Fail("Light does not fit the file");
        // Three optional splines, each led by a flag. A flag other than 0 or 1 is refused, as it
        // shows the walk is out of step with the data.
        for (int s = 0; s < 3; ++s)
        {
          uint32_t locFlag = 0;
          if (!myReader.ReadU32(locFlag) || locFlag > 1 || (locFlag && !Spline()))
            return Fail("Light spline does not fit the file");
        }
        if (!LightBody(locType) || !myReader.Skip(4))
          return Fail("Light does not fit the file");
      }
      return true;
    }

    // Types 0 and 2 are 12 plain bytes and name no files. The others start with 16 or 40 fixed
    // bytes and a surface name; the texture name is stored only if the surface name is not empty.
    // Type 4 adds 20 bytes and a projected texture.
    bool LightBody(uint32_t aType)
    {
      if (aType == 0 || aType == 2)
        return myReader.Skip(12);
      const uint32_t locFixed = aType == 1 ? 16 : 40;
      KC_String locSurface, locTexture, locProjected;
      if (!myReader.Skip(locFixed) || !Name(locSurface) || (!locSurface.IsEmpty() && !Name(locTexture)))
        return false;
      AddFile(locSurface, "");
      AddFile(locTexture, ".tga");
      if (aType == 4)
      {
        if (!myReader.Skip(20) || !Name(locProjected))
          return false;
        AddFile(locProjected, ".tga");
      }
      return true;
    }

    bool StateRules()
    {
      if (myVersion < 13)
        return true;
      uint32_t locCount = 0, locDelayed = 0;
      if (!myReader.ReadU32(locCount) || !myReader.HasRoomFor(locCount, 12))
        return Fail("Compound states beyond the end of the file");
      for (uint32_t i = 0; i < locCount; ++i)
      {
        uint32_t locSubstates = 0;
        // The room check comes before the multiplication so that a huge count cannot wrap it.
        // Three substates skip 3 * 4 + 4 = 16 bytes.
        if (!myReader.Skip(4) || !myReader.ReadU32(locSubstates) || !myReader.HasRoomFor(locSubstates, 4) ||
            !myReader.Skip(locSubstates * 4 + 4))
          return Fail("Compound state does not fit the file");
      }
      if (!myReader.ReadU32(locDelayed) || !myReader.HasRoomFor(locDelayed, 8) || !myReader.Skip(locDelayed * 8))
        return Fail("Delayed states beyond the end of the file");
      return true;
    }

    // From version 14, "ChildObject" entries of the object data text name
    // further models: file="...".
    bool DataBlocks()
    {
      if (myVersion < 14)
        return true;
      uint32_t locSize = 0, locCount = 0;
      // The size covers the block count too, so less than four bytes cannot be right.
      if (!myReader.ReadU32(locSize) || locSize > myReader.GetLeft() || locSize < 4)
        return Fail("Data block section beyond the end of the file");
      // A second reader confines the blocks to their section. myReader stays at the section start
      // until the final skip, which also passes any bytes left after the last block.
      KC_ByteReader locSection(myReader.GetCurrent(), locSize, myPath);
      if (!locSection.ReadU32(locCount) || !locSection.HasRoomFor(locCount, 5))
        return Fail("Data blocks beyond their section");
      for (uint32_t i = 0; i < locCount; ++i)
      {
        KC_String locName;
        uint32_t locLength = 0;
        if (!locSection.ReadString(locName, locSection.GetLeft()) || !locSection.ReadU32(locLength) ||
            locLength > locSection.GetLeft())
          return Fail("Data block does not fit its section");
        ChildObjects(reinterpret_cast<const char*>(locSection.GetCurrent()), locLength);
        locSection.Skip(locLength);
      }
      return myReader.Skip(locSize);
    }

    void ChildObjects(const char* aText, uint32_t aLength)
    {
      // The text need not end in a zero: it stops at the first one or at aLength, whichever comes
      // first.
      const KC_String locText(aText, int(strnlen(aText, aLength)));
      for (int locAt = locText.Find("ChildObject"); locAt >= 0; locAt = locText.Find("ChildObject", locAt + 1))
      {
        const int locFile = locText.Find("file=\"", locAt);
        const int locNext = locText.Find("ChildObject", locAt + 1);
        // A file="..." found beyond the next "ChildObject" belongs to that later entry, so this
        // entry names none and is passed over.
        if (locFile < 0 || (locNext >= 0 && locFile > locNext))
          continue;
        const int locStart = locFile + 6, locEnd = locText.FindChar('"', locStart);
        // Fails both for an empty name and for a missing closing quote, where locEnd is negative.
        // The name is listed as written, without an added extension.
        if (locEnd > locStart)
          myFiles.Add(locText.Mid(locStart, locEnd - locStart));
      }
    }

    KB_Asset& myAsset;
    const char* myPath;
    KC_ByteReader& myReader;
    KC_GrowingArray<KC_String>& myFiles;
    uint32_t myVersion;
  };
}

int KB_AssetKrb::Track(const char* aPath)
{
  if (CheckCache(aPath))
    return KB_ASSET_SHIPPED;
  KF_File locFile;
  if (!locFile.Open(aPath, KF_File::OPEN_READ))
    return KB_ASSET_MISSING;
  // The reader works on the buffer of locFile, which therefore has to stay open until the walk is
  // done.
  KC_ByteReader locReader(locFile.GetBuffer(), locFile.GetSize(), aPath);
  KC_GrowingArray<KC_String> locFiles(0, 16);
  KrbWalk locWalk(*this, aPath, locReader, locFiles);
  // The whole file is checked before anything it names is tracked, so a
  // damaged model adds nothing.
  if (!locWalk.Run())
    return KB_ASSET_BROKEN;
  for (const KC_String& locName : locFiles)
    if (!AddDependencyRecorded(aPath, locName.GetString()))
    {
      myError = "A file it names could not be tracked";
      return KB_ASSET_BROKEN;
    }
  // Reached only after every name was accepted, so a broken model is never committed and the
  // CheckCache shortcut above is not set up from a partial list.
  CommitCache(aPath);
  return KB_ASSET_SHIPPED;
}
