// The terrain LOD file "heightmaplods.dat" as bytes: its layout, the writer
// of a finished reduction and the reader that checks every count, size and
// index against the map's tiles before anything is built from it. Computing
// the reduction and building the tiles' levels are MapRenderer's.
#pragma once

#include "kc_growingarray.h"
#include "prlodtile.h"

#include <cstdint>

namespace MapRendererLodFile
{
  // Header: five little-endian 32-bit values (the last a float), then one
  // record per tile in tile order (row by row, x fastest):
  //   u32 sub-record count (version 2 only; version 1 always has one)
  //   per sub-record (the tile, or its sub-tiles 0 to 3):
  //     u32 level-0 vertex count n, u32 level-0 index count,
  //     u16 x n  position of each grid vertex in the reduced order,
  //     per level 1 and 2: u32 index count c, u32 vertex count, u16 x c indices.
  enum
  {
    VERSION = 2,
    OLDEST_VERSION = 1,
    NUM_LODS = 3,
    TILES_PER_SIDE = 8,
    NUM_TILES = TILES_PER_SIDE * TILES_PER_SIDE,
    HEADER_VALUES = 5,
    HEADER_BYTES = HEADER_VALUES * 4,
    NUM_SUB_TILES = PRLodTile::MAX_SUB_TILES,
    NUM_REDUCED_LODS = PRLodTile::NUM_LODS,
    TILE_SIDE = 65,
    SUB_TILE_SIDE = 33,
  };
  static_assert(int(NUM_TILES) == int(PRLods::NUM_ROOT_TILES), "one root record per map tile");
  static_assert(int(NUM_REDUCED_LODS) == int(NUM_LODS) - 1, "the file holds every level but the full grid");
  constexpr float GRID_SPACING = 3.0f;

  // The vertex and full-grid index counts of a node with aSide vertices a side.
  constexpr int NodeVertexCount(int aSide) { return aSide * aSide; }
  constexpr int NodeIndexCount(int aSide) { return (aSide - 1) * (aSide - 1) * 6; }

  // What the map's tiles are, for the reader to check the file against.
  struct TileLayout
  {
    bool myHasSubTiles[NUM_TILES];
  };

  // Reads a whole file image into anOut (a fresh PRLods). False, with one
  // error naming aName, when the header is not this version's, the file is
  // cut short or longer than its records, a record does not fit its tile
  // (a stale file: the version message), the vertex order is no permutation
  // or an index reaches beyond its level's vertices; anOut is then to be
  // thrown away.
  bool Read(const uint8_t* someBytes, uint32_t aSize, const char* aName, const TileLayout& aLayout, PRLods& anOut);

  // The bytes of a complete set (version 2 layout, every count written).
  // False (logged) when a record is incomplete.
  bool Write(const PRLods& someLods, KC_GrowingArray<uint8_t>& anOut);
}
