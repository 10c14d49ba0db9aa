// The layout of "analysis.nnn", the AI terrain analysis the compile writes
// and the game's commander AI loads: little-endian, no padding, blocks in the
// order below. A = influence resolution, B = scout resolution, N = buildings.
#pragma once

#include <cstdint>

namespace SY_CAI_AnalysisFile
{
constexpr uint32_t VERSION = 6;
constexpr uint32_t VERSION_SIZE = 4;
constexpr uint32_t NUM_PATH_TYPES = 4;
constexpr uint32_t FINE_SIDE = 513;
constexpr uint32_t FINE_CELLS = FINE_SIDE * FINE_SIDE;
// One passability grid is one byte a cell (0 or 1), rows z, columns x.
constexpr uint32_t FINE_GRID_SIZE = FINE_CELLS;
constexpr uint32_t TERRAIN_ID_GRID_SIZE = FINE_CELLS * 2;  // uint16 a cell
constexpr uint32_t BUILDING_MAP_SIZE = FINE_CELLS * 4;     // int32 a cell, -1 = none
constexpr uint32_t BUILDING_COUNT_SIZE = 4;                // uint32
// Per building: uint32 id, float x, y, z, uint16 terrain id.
constexpr uint32_t BUILDING_ID_OFFSET = 0;
constexpr uint32_t BUILDING_POSITION_OFFSET = 4;
constexpr uint32_t BUILDING_TERRAIN_ID_OFFSET = 16;
constexpr uint32_t BUILDING_RECORD_SIZE = 18;
constexpr uint32_t TARGET_AREA_TILES_ROW = 257;
constexpr uint32_t TARGET_AREA_DIRECTIONS = 16;
constexpr uint32_t TARGET_AREA_SIZE = TARGET_AREA_TILES_ROW * TARGET_AREA_TILES_ROW * TARGET_AREA_DIRECTIONS;

constexpr uint64_t InfluenceOffset() { return VERSION_SIZE; }
constexpr uint64_t ScoutOffset(uint64_t A) { return InfluenceOffset() + NUM_PATH_TYPES * A * A; }
constexpr uint64_t FineOffset(uint64_t A, uint64_t B) { return ScoutOffset(A) + NUM_PATH_TYPES * B * B; }
constexpr uint64_t TerrainIdOffset(uint64_t A, uint64_t B)
{
  return FineOffset(A, B) + NUM_PATH_TYPES * FINE_GRID_SIZE;
}
constexpr uint64_t BuildingMapOffset(uint64_t A, uint64_t B)
{
  return TerrainIdOffset(A, B) + NUM_PATH_TYPES * TERRAIN_ID_GRID_SIZE;
}
constexpr uint64_t BuildingCountOffset(uint64_t A, uint64_t B) { return BuildingMapOffset(A, B) + BUILDING_MAP_SIZE; }
constexpr uint64_t BuildingsOffset(uint64_t A, uint64_t B) { return BuildingCountOffset(A, B) + BUILDING_COUNT_SIZE; }
constexpr uint64_t TargetAreaOffset(uint64_t A, uint64_t B, uint64_t N)
{
  return BuildingsOffset(A, B) + BUILDING_RECORD_SIZE * N;
}
constexpr uint64_t FileSize(uint64_t A, uint64_t B, uint64_t N) { return TargetAreaOffset(A, B, N) + TARGET_AREA_SIZE; }

static_assert(TerrainIdOffset(0, 0) == 1052680);
static_assert(BuildingMapOffset(0, 0) == 3158032);
static_assert(BuildingCountOffset(0, 0) == 4210708);
static_assert(BuildingsOffset(0, 0) == 4210712);
static_assert(TARGET_AREA_SIZE == 1056784);
static_assert(FileSize(0, 0, 0) == 5267496);
static_assert(BUILDING_TERRAIN_ID_OFFSET + 2 == BUILDING_RECORD_SIZE);
}  // namespace SY_CAI_AnalysisFile
