// Presses a road's strip into the 513 x 513 height map (value / 512 = world
// height, one sample every 3 world units): the samples under the strip,
// widened a little, take the strip's height just below it, and the samples
// beside it blend towards the road's height over the side lengths. Each
// sample is written at most once per call.
#pragma once

#include <cstdint>

struct RoadStrip;

constexpr int ROAD_HEIGHTMAP_SIZE = 513;
// Widening of each quad, in height-map samples, when pressing and blending.
constexpr float ROAD_PRESS_WIDENING = 1.2f;
constexpr float ROAD_BLEND_WIDENING = 1.0f;
// The road is pressed this far below its surface (world units).
constexpr float ROAD_PRESS_DEPTH = 0.1f;

// A rectangle of height-map samples, both corners inclusive; empty while
// the maximum is below the minimum.
struct RoadSampleBox
{
  int myMinX = 0;
  int myMinZ = 0;
  int myMaxX = -1;
  int myMaxZ = -1;

  bool IsEmpty() const { return myMaxX < myMinX || myMaxZ < myMinZ; }
  bool Overlaps(const RoadSampleBox& anOther) const;
  RoadSampleBox Union(const RoadSampleBox& anOther) const;
  RoadSampleBox Intersection(const RoadSampleBox& anOther) const;
};

// Every sample the strip may write with these side lengths.
RoadSampleBox RoadStripSampleBox(const RoadStrip& aStrip, float aSide1Length, float aSide2Length);

// aSide1Length blends beside the second side, aSide2Length beside the first
// (both in height-map samples). someHeights holds 513 x 513 samples, rows by
// z. With aClip only samples inside it are written. Returns the number of
// samples written.
int FlattenRoadStrip(const RoadStrip& aStrip, float aSide1Length, float aSide2Length, uint16_t* someHeights,
                     const RoadSampleBox* aClip = nullptr);
