// The terrain renderer's progressive-reduction LOD data while it is read from
// or written to its file: 64 root tiles (one per tile of the 8 x 8 grid), each
// owning one sub-tile, or four for a split map tile, that carry the LOD-0
// vertex order and the index lists of LODs 1 and 2. Filling and using the
// tiles is the terrain renderer's; this file owns their release.
#pragma once

#include <cstdint>

struct PRLodLevel
{
  PRLodLevel() : myNumIndices(0), myNumVertices(0), myIndices(nullptr) {}
  ~PRLodLevel();
  PRLodLevel(const PRLodLevel&) = delete;
  PRLodLevel& operator=(const PRLodLevel&) = delete;

  int myNumIndices;
  int myNumVertices;
  uint16_t* myIndices; // array new, or null
};

class PRLodTile
{
public:
  enum { NUM_LODS = 2, MAX_SUB_TILES = 4 };

  PRLodTile();
  // Frees the vertex order, both level records with their indices, then each
  // sub-tile slot 0 to 3 with its whole sub-tree; myNumSubTiles is not read.
  ~PRLodTile();
  PRLodTile(const PRLodTile&) = delete;
  PRLodTile& operator=(const PRLodTile&) = delete;

  int myNumSubTiles;
  int myNumLod0Vertices;
  int myNumLod0Indices;
  uint16_t* myLod0VertexOrder;     // array new, or null
  PRLodLevel* myLods[NUM_LODS];    // single new each, or null
  PRLodTile* mySubTiles[MAX_SUB_TILES];
};

// The container the loader and the saver build: its root tiles are released
// with it, each exactly once.
struct PRLods
{
  enum { NUM_ROOT_TILES = 64 };

  PRLods()
    : myVersion(2), myNumLods(3), myTilesPerSide(8), myNumTiles(NUM_ROOT_TILES), mySpacing(3.0f),
      myTiles(new PRLodTile[NUM_ROOT_TILES])
  {
  }
  ~PRLods() { delete[] myTiles; }
  PRLods(const PRLods&) = delete;
  PRLods& operator=(const PRLods&) = delete;

  // The file's header values (what a new set is built with).
  int myVersion;
  int myNumLods;
  int myTilesPerSide;
  int myNumTiles;
  float mySpacing;
  PRLodTile* myTiles;
};
