// The triangle strip that follows a road's sampled centre line: two vertices
// per sample (the first side, then the second), quads of two triangles
// between consecutive samples, texture repeats along the road, colours from
// the waypoints' brightness and opacity, and the ease into an attached
// connector's mouth. The road mesh, the flattening and the masks use it.
#pragma once

#include "kc_growingarray.h"
#include "kc_vector3f.h"

#include <cstdint>

class RoadSplineCurve;

struct RoadStripVertex
{
  KC_Vector3f myPosition{0.0f, 0.0f, 0.0f};
  KC_Vector3f myNormal{0.0f, 0.0f, 0.0f};
  uint32_t myColour = 0xFFFFFFFFu;  // ARGB
  float myUV[2][2] = {{0.0f, 0.0f}, {0.0f, 0.0f}};
};

struct RoadStrip
{
  RoadStrip() : myVertices(64, 64, false), myIndices(192, 192, false) {}

  KC_GrowingArray<RoadStripVertex> myVertices;
  KC_GrowingArray<uint16_t> myIndices;
  // Total horizontal length and the repeat counts of both texture sets.
  float myLength = 0.0f;
  int myTextureRepeats = 0;
  int myVariationRepeats = 0;
};

// Distance over which a road eases from a connector's mouth to its own
// width and heights.
constexpr float ROAD_CONNECTOR_BLEND = 50.0f;

// The repeat count of a texture along a road: round(length / width /
// aspect), half away from zero, at least 1; 0 when the width is not
// positive or the aspect is negative.
int RoadRepeatCount(float aLength, float aWidth, float anAspect);

// Rebuilds anOut from the curve's samples. aNoColoursFlag leaves the
// colours white; aGeometryOnlyFlag also leaves the normals zero. False when
// the strip cannot be held (the strip is left empty).
bool BuildRoadStrip(RoadSplineCurve& aCurve, float aTextureAspect, float aVariationAspect, bool aNoColoursFlag,
                    bool aGeometryOnlyFlag, RoadStrip& anOut);
