/*
 * Converts the terrain LOD set between its in-memory records and a little-endian byte image, in
 * both directions. Reading is one forward pass: the header first, then each tile's sub-records,
 * with counts, vertex places and triangle indices checked against the map's layout before the
 * whole is accepted. The reader object carries the current tile and sub-record, which the read
 * loop has to set before it reads on, because the error messages are built from them. Writing
 * makes two passes over the records, one to check and measure them and one to fill a buffer of
 * exactly that size.
 */
#include "map_renderer_lodfile.h"

#include "kc_bytereader.h"
#include "kc_debug.h"

#include <cstring>
#include <new>

namespace
{
  const char* const locRemedy = "re-export map!";

  // One pass over the file with the place it has reached, so that every
  // failure names the tile and sub-record it met.
  class LodReader
  {
  public:
    // Keeps the pointer to the name, not a copy, so the name must outlive the reader. Tile -1
    // stands for the header.
    LodReader(const uint8_t* someBytes, uint32_t aSize, const char* aName)
      : myBytes(someBytes, aSize, aName, KC_ByteOrder::LITTLE), myName(aName ? aName : ""), myTile(-1), mySub(0)
    {
    }

    bool U32(uint32_t& aValue)
    {
      if (myBytes.ReadU32(aValue))
        return true;
      return CutShort();
    }

    // A fresh array of aCount 16-bit values, or null after the error.
    uint16_t* U16s(uint32_t aCount)
    {
      // Room is checked before allocating, so a damaged count bigger than the rest of the file
      // ends as a cut-short error and not as a huge allocation.
      if (!myBytes.HasRoomFor(aCount, 2))
      {
        CutShort();
        return nullptr;
      }
      // A count of zero still allocates one element, so that null can mean failure alone.
      uint16_t* locValues = new (std::nothrow) uint16_t[aCount ? aCount : 1];
      if (!locValues)
      {
        KC_ERROR("TECHTEAM: No memory for %u indices of the heightmap LOD file %s", aCount, myName);
        return nullptr;
      }
      // The results can be ignored here because the room for all aCount values was checked above.
      for (uint32_t i = 0; i < aCount; ++i)
        myBytes.ReadU16(locValues[i]);
      return locValues;
    }

    // Returns false in both branches so that a caller can report and fail in one statement.
    bool CutShort()
    {
      if (myTile < 0)
      {
        KC_ERROR("REZUVID: Heightmap LOD file %s ends inside its header (%u bytes), %s", myName, myBytes.GetSize(),
                 locRemedy);
        return false;
      }
      KC_ERROR("REZUVID: Heightmap LOD file %s ends inside tile %d (%u of %u bytes), %s", myName, myTile,
               myBytes.GetPos(), myBytes.GetSize(), locRemedy);
      return false;
    }

    // A record that does not fit the map's tiles: the file was made for
    // another map or an older one.
    bool Stale(int aFileVersion, const char* aWhat, long aFound, long anExpected)
    {
      // This message shows the two version numbers even when they agree and only a count differs;
      // the debug line after it holds the real mismatch.
      KC_ERROR("REZUVID: Wrong heighemap LOD version '%s' exe: v%d file: v%d", myName, int(MapRendererLodFile::VERSION),
               aFileVersion);
      KC_DEBUG("Heightmap LOD file %s, tile %d sub-tile %d: %s is %ld, the map's tile needs %ld", myName, myTile, mySub,
               aWhat, aFound, anExpected);
      return false;
    }

    bool Damaged(const char* aWhat, long aValue, long aLimit)
    {
      KC_ERROR("REZUVID: Heightmap LOD file %s is damaged: tile %d sub-tile %d %s %ld (limit %ld), %s", myName, myTile,
               mySub, aWhat, aValue, aLimit, locRemedy);
      return false;
    }

    KC_ByteReader myBytes;
    const char* myName;
    // Stays -1 until the header is read, which is how CutShort picks its message.
    int myTile;
    int mySub;
  };

  // Reads two counts and then the triangle list. aVertexLimit is the vertex count of the level
  // this one draws from. An empty level, with 0 indices and 0 vertices, passes.
  bool locReadLevel(LodReader& aReader, uint32_t aVertexLimit, PRLodLevel& aLevel)
  {
    uint32_t locIndices = 0, locVertices = 0;
    if (!aReader.U32(locIndices) || !aReader.U32(locVertices))
      return false;
    if (locIndices % 3 != 0)
      return aReader.Damaged("has an index count that is no whole number of triangles:", long(locIndices), 0);
    if (locVertices > aVertexLimit)
      return aReader.Damaged("names more vertices than its source level has:", long(locVertices), long(aVertexLimit));
    uint16_t* locList = aReader.U16s(locIndices);
    if (!locList)
      return false;
    // The level takes the list over before the indices are checked, so a failing return below
    // leaves it owned by the record.
    delete[] aLevel.myIndices;
    aLevel.myIndices = locList;
    aLevel.myNumIndices = int(locIndices);
    aLevel.myNumVertices = int(locVertices);
    for (uint32_t i = 0; i < locIndices; ++i)
    {
      // Valid indices run from 0 to locVertices - 1: with 40 vertices, 39 passes and 40 is
      // refused.
      if (locList[i] >= locVertices)
        return aReader.Damaged("has an index beyond its level's vertices:", long(locList[i]), long(locVertices));
    }
    return true;
  }

  // aSide comes from the map's layout, not from the file, so both counts are compared with what
  // the loaded terrain needs before anything is sized by them.
  bool locReadSubRecord(LodReader& aReader, int aVersion, int aSide, PRLodTile& aRecord)
  {
    uint32_t locVertices = 0, locFullIndices = 0;
    if (!aReader.U32(locVertices) || !aReader.U32(locFullIndices))
      return false;
    const int locExpected = MapRendererLodFile::NodeVertexCount(aSide);
    if (locVertices != uint32_t(locExpected))
      return aReader.Stale(aVersion, "the vertex count", long(locVertices), long(locExpected));
    if (locFullIndices != uint32_t(MapRendererLodFile::NodeIndexCount(aSide)))
      return aReader.Stale(aVersion, "the full grid's index count", long(locFullIndices),
                           long(MapRendererLodFile::NodeIndexCount(aSide)));
    aRecord.myNumLod0Vertices = int(locVertices);
    aRecord.myNumLod0Indices = int(locFullIndices);
    aRecord.myLod0VertexOrder = aReader.U16s(locVertices);
    if (!aRecord.myLod0VertexOrder)
      return false;
    // The order must name every reduced place once.
    bool locSeen[MapRendererLodFile::TILE_SIDE * MapRendererLodFile::TILE_SIDE] = {};
    // With locVertices entries, each in range and none repeated, every place is filled exactly
    // once. For three vertices 2, 0, 1 passes, while 0, 0, 1 fails at the second entry.
    for (uint32_t i = 0; i < locVertices; ++i)
    {
      const uint16_t locPlace = aRecord.myLod0VertexOrder[i];
      if (locPlace >= locVertices)
        return aReader.Damaged("puts a grid vertex at a place beyond the vertices:", long(locPlace), long(locVertices));
      if (locSeen[locPlace])
        return aReader.Damaged("puts two grid vertices at the place", long(locPlace), long(locVertices));
      locSeen[locPlace] = true;
    }
    // The levels must be read in this order, since the second one's limit is the vertex count just
    // stored for the first.
    for (int l = 0; l < PRLodTile::NUM_LODS; ++l)
    {
      if (!aRecord.myLods[l])
        aRecord.myLods[l] = new (std::nothrow) PRLodLevel();
      if (!aRecord.myLods[l])
        return false;
      // Level 2 draws from a prefix of level 1's vertices.
      const uint32_t locLimit = l == 0 ? locVertices : uint32_t(aRecord.myLods[0]->myNumVertices);
      if (!locReadLevel(aReader, locLimit, *aRecord.myLods[l]))
        return false;
    }
    return true;
  }

  bool locReadHeader(LodReader& aReader, PRLods& anOut)
  {
    uint32_t locValues[MapRendererLodFile::HEADER_VALUES] = {};
    for (uint32_t& locValue : locValues)
    {
      if (!aReader.U32(locValue))
        return false;
    }
    // The fields are stored before the check below, so they are filled in even when the header is
    // refused.
    anOut.myVersion = int(locValues[0]);
    anOut.myNumLods = int(locValues[1]);
    anOut.myTilesPerSide = int(locValues[2]);
    anOut.myNumTiles = int(locValues[3]);
    // Copies the bit pattern; a cast would convert the integer's value instead. The spacing itself
    // is not compared with anything.
    memcpy(&anOut.mySpacing, &locValues[4], sizeof(float));
    const bool locKnownVersion =
      locValues[0] >= uint32_t(MapRendererLodFile::OLDEST_VERSION) && locValues[0] <= uint32_t(MapRendererLodFile::VERSION);
    if (!locKnownVersion || locValues[1] != uint32_t(MapRendererLodFile::NUM_LODS) ||
        locValues[2] != uint32_t(MapRendererLodFile::TILES_PER_SIDE) ||
        locValues[3] != uint32_t(MapRendererLodFile::NUM_TILES))
    {
      KC_ERROR("REZUVID: Wrong heighemap LOD version '%s' exe: v%d file: v%d", aReader.myName,
               int(MapRendererLodFile::VERSION), int(locValues[0]));
      return false;
    }
    return true;
  }
}

// Returns true only if the bytes were used up exactly. On failure anOut holds whatever was read so
// far, so use it only after true. It should come in empty, because the sub-record pointers are
// overwritten without being freed.
bool MapRendererLodFile::Read(const uint8_t* someBytes, uint32_t aSize, const char* aName, const TileLayout& aLayout,
                              PRLods& anOut)
{
  LodReader locReader(someBytes, aSize, aName);
  if (!locReadHeader(locReader, anOut))
    return false;
  for (int t = 0; t < NUM_TILES; ++t)
  {
    locReader.myTile = t;
    locReader.mySub = 0;
    PRLodTile& locTile = anOut.myTiles[t];
    uint32_t locCount = 1;
    // Files below version 2 hold no count here, so it stays 1, and a tile that the layout splits
    // is then reported as stale.
    if (anOut.myVersion >= 2 && !locReader.U32(locCount))
      return false;
    const uint32_t locExpected = aLayout.myHasSubTiles[t] ? uint32_t(NUM_SUB_TILES) : 1u;
    if (locCount != locExpected)
      return locReader.Stale(anOut.myVersion, "the sub-record count", long(locCount), long(locExpected));
    locTile.myNumSubTiles = int(locCount);
    const int locSide = aLayout.myHasSubTiles[t] ? SUB_TILE_SIDE : TILE_SIDE;
    for (uint32_t k = 0; k < locCount; ++k)
    {
      locReader.mySub = int(k);
      locTile.mySubTiles[k] = new (std::nothrow) PRLodTile();
      if (!locTile.mySubTiles[k] || !locReadSubRecord(locReader, anOut.myVersion, locSide, *locTile.mySubTiles[k]))
        return false;
    }
  }
  // Leftover bytes mean that the counts and the content disagree, so the file is refused although
  // every tile was read.
  if (locReader.myBytes.GetLeft() != 0)
  {
    KC_ERROR("REZUVID: Heightmap LOD file %s has %u bytes after its last tile, %s", locReader.myName,
             locReader.myBytes.GetLeft(), locRemedy);
    return false;
  }
  return true;
}

namespace
{
  // Little-endian values into a buffer sized beforehand.
  struct LodWriter
  {
    uint8_t* myOut;
    void U32(uint32_t aValue)
    {
      // Lowest byte first whatever the machine's own order: 0x01020304 goes out as 04 03 02 01.
      for (int b = 0; b < 4; ++b)
        *myOut++ = uint8_t(aValue >> (8 * b));
    }
    void U16s(const uint16_t* someValues, int aCount)
    {
      for (int i = 0; i < aCount; ++i)
      {
        *myOut++ = uint8_t(someValues[i]);
        *myOut++ = uint8_t(someValues[i] >> 8);
      }
    }
  };

  // Guards the second pass of Write, which follows these pointers without further checks.
  bool locSubRecordComplete(const PRLodTile* aRecord)
  {
    if (!aRecord || aRecord->myNumLod0Vertices <= 0 || !aRecord->myLod0VertexOrder)
      return false;
    for (const PRLodLevel* locLevel : aRecord->myLods)
    {
      // A level without triangles may lack a list, since nothing is then copied from it.
      if (!locLevel || locLevel->myNumIndices < 0 || (locLevel->myNumIndices > 0 && !locLevel->myIndices))
        return false;
    }
    return true;
  }

  // Must match what Write emits for a sub-record: two counts and the order, then two counts and a
  // list per level. With 9 vertices and levels of 6 and 3 indices that is 8 + 18, 8 + 12 and 8 +
  // 6, or 60 bytes.
  uint64_t locSubRecordBytes(const PRLodTile& aRecord)
  {
    uint64_t locBytes = 8 + 2 * uint64_t(aRecord.myNumLod0Vertices);
    for (const PRLodLevel* locLevel : aRecord.myLods)
      locBytes += 8 + 2 * uint64_t(locLevel->myNumIndices);
    return locBytes;
  }
}

// Any change to the layout has to be made in the measuring pass, the writing pass and Read
// together.
bool MapRendererLodFile::Write(const PRLods& someLods, KC_GrowingArray<uint8_t>& anOut)
{
  uint64_t locSize = HEADER_BYTES;
  for (int t = 0; t < NUM_TILES; ++t)
  {
    const PRLodTile& locTile = someLods.myTiles[t];
    if (locTile.myNumSubTiles != 1 && locTile.myNumSubTiles != NUM_SUB_TILES)
    {
      KC_ERROR("TECHTEAM: Tile %d of the heightmap LODs has %d sub-records; 1 or 4 are written", t,
               locTile.myNumSubTiles);
      return false;
    }
    // The tile's sub-record count.
    locSize += 4;
    for (int k = 0; k < locTile.myNumSubTiles; ++k)
    {
      if (!locSubRecordComplete(locTile.mySubTiles[k]))
      {
        KC_ERROR("TECHTEAM: Tile %d sub-record %d of the heightmap LODs was not computed", t, k);
        return false;
      }
      locSize += locSubRecordBytes(*locTile.mySubTiles[k]);
    }
  }
  // The buffer's count is an int, so a larger sum would not survive the cast below. The 64-bit sum
  // keeps this test itself from wrapping.
  if (locSize > 0x7FFFFFFFu)
  {
    KC_ERROR("TECHTEAM: The heightmap LODs would take %llu bytes", (unsigned long long)locSize);
    return false;
  }
  anOut.SetCount(int(locSize));
  // Detects a buffer that did not reach the requested size, before the unchecked writer runs over
  // it.
  if (anOut.Count() != int(locSize))
    return false;
  LodWriter w = {anOut.GetBuffer()};
  w.U32(uint32_t(someLods.myVersion));
  w.U32(uint32_t(someLods.myNumLods));
  w.U32(uint32_t(someLods.myTilesPerSide));
  w.U32(uint32_t(someLods.myNumTiles));
  uint32_t locSpacing = 0;
  memcpy(&locSpacing, &someLods.mySpacing, sizeof(float));
  w.U32(locSpacing);
  for (int t = 0; t < NUM_TILES; ++t)
  {
    const PRLodTile& locTile = someLods.myTiles[t];
    w.U32(uint32_t(locTile.myNumSubTiles));
    for (int k = 0; k < locTile.myNumSubTiles; ++k)
    {
      const PRLodTile& r = *locTile.mySubTiles[k];
      w.U32(uint32_t(r.myNumLod0Vertices));
      w.U32(uint32_t(r.myNumLod0Indices));
      w.U16s(r.myLod0VertexOrder, r.myNumLod0Vertices);
      for (const PRLodLevel* locLevel : r.myLods)
      {
        w.U32(uint32_t(locLevel->myNumIndices));
        w.U32(uint32_t(locLevel->myNumVertices));
        w.U16s(locLevel->myIndices, locLevel->myNumIndices);
      }
    }
  }
  // True only when the bytes written equal the bytes measured.
  return w.myOut == anOut.GetBuffer() + anOut.Count();
}
