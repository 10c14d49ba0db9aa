// How far a point of the map lies from a team's starting deployment area:
// the chamfer distance map made from the area's mask, the straight distance
// read from it, and the walking distance found by a best-first search over
// the complete path map. The gameplay tool's balance diagnostics sum these;
// loading the masks and the progress display are the tool's.
#pragma once

#include <cstdint>

class KC_Image;
struct PathSearchNode;

// Mask layout of a 32-bit distance map: byte 3 is the area's coverage
// (non-zero inside), bytes 1 and 2 the distance, little-endian, in steps of
// DIST_MAP_UNIT per pixel. Bytes 0 and 3 are never changed.
enum
{
  DIST_MAP_CHANNELS = 4,
  DIST_MAP_LOW_BYTE = 1,
  DIST_MAP_HIGH_BYTE = 2,
  DIST_MAP_COVERAGE_BYTE = 3,
  DIST_MAP_UNIT = 128,
  // What an outside pixel starts with (and keeps when nothing is covered).
  DIST_MAP_FAR = 0x7FFF,
};

namespace DistanceMaps
{
  // The world's extent along x and z, in world units.
  constexpr float WORLD_SIZE = 1536.0f;

  // The chamfer weight of a step by (|dx|, |dz|), both 0..2: round(sqrt(dx² +
  // dz²) × DIST_MAP_UNIT), with (0,0), (0,2), (2,0) and (2,2) unused (0).
  int GetWeight(int anAbsDx, int anAbsDz);

  // Turns a loaded mask into its distance map in place: 0 inside, DIST_MAP_FAR
  // outside, then alternating forward and backward chamfer passes over all 16
  // weighted neighbours until a pass changes nothing (each pass's change count
  // goes to the debug log). False, and the image untouched, when it is not a
  // 4-channel image.
  bool PrepareDistMap(KC_Image* aMap);

  // The distance value of pixel (anX, aZ) of a prepared map; the coordinates
  // must lie inside.
  int GetValue(const KC_Image& aMap, int anX, int aZ);

  // Round half away from zero, as the lookups need it.
  int RoundHalfAway(float aValue);

  // Straight distance in world units from world point (anX, aZ) to the area of
  // a prepared map: the pixel nearest to the point on the map's (W-1)/1536
  // scale, clamped into the image.
  float GetDistance(const KC_Image& aMap, float anX, float aZ);
}

// The walking distance from a world point to the area of a prepared map over
// a path map (a pixel whose first byte is 0 is blocked). Best-first: a cell
// keeps the cost of its first discovery and is never reopened; among equal
// estimates the node found last goes first. The buffers stay between
// searches, so one search object serves all perimeter points.
class DeployZonePathSearch
{
public:
  DeployZonePathSearch();
  ~DeployZonePathSearch();
  DeployZonePathSearch(const DeployZonePathSearch&) = delete;
  DeployZonePathSearch& operator=(const DeployZonePathSearch&) = delete;

  // World units, 0 when the point lies in the area, -1 when the area cannot
  // be reached (or the buffers cannot be had, which is logged).
  float Search(const KC_Image& aPathMap, const KC_Image& aDistMap, float anX, float aZ);

  // Cells taken off the open list by the last search.
  int GetExpandedCount() const { return myExpandedCount; }

private:
  bool Prepare(int aCellCount);
  struct Entry;
  void Push(const Entry& anEntry);
  Entry Pop();
  void ExpandNeighbours(const KC_Image& aPathMap, const KC_Image& aDistMap, const PathSearchNode& aCurrent);

  // Min-heap on (f, newest first); equal to the sorted list it stands for.
  // An entry is a node with its order of insertion.
  Entry* myHeap;
  int myHeapCount;
  int myHeapCapacity;
  // One byte per cell: non-zero once the cell was discovered.
  uint8_t* myVisited;
  int myVisitedCapacity;
  uint32_t mySequence;
  int myExpandedCount;
  float myStraightStep;
  float myDiagonalStep;
};
