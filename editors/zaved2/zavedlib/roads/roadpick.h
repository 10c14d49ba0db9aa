// Picking roads with the pointer ray: the hit records the road editor hands
// to the facade's picking, and the two geometric tests a road is picked by
// (segment against segment, segment against the triangles of its strip).
#pragma once

#include "kc_growingarray.h"
#include "kc_vector3f.h"

#include <cstdint>

// One picked object: the object, its ZavedObjectType value and, for a road,
// its distance from the ray (0 for the other kinds).
struct RoadPickHit
{
  void* myObject = nullptr;
  int myKind = 0;
  float myDistance = 0.0f;
};

typedef KC_GrowingArray<RoadPickHit> RoadPickHitList;

// The distance between the segments a0-a1 and b0-b1 (a point segment is
// allowed).
float RoadSegmentDistance(const KC_Vector3f& a0, const KC_Vector3f& a1, const KC_Vector3f& b0, const KC_Vector3f& b1);

// The smallest distance between the segment and the polyline through
// someSamples; 999999 for fewer than two samples.
float RoadPolylineDistance(const KC_Vector3f& aStart, const KC_Vector3f& anEnd, const KC_Vector3f* someSamples,
                           int aCount);

// Whether the segment meets a triangle of the indexed positions (both
// faces). Indices past the positions are skipped.
bool RoadSegmentHitsTriangles(const KC_Vector3f& aStart, const KC_Vector3f& anEnd, const KC_Vector3f* somePositions,
                              int aPositionCount, const uint16_t* someIndices, int anIndexCount);
