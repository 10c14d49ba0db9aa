// Levels of detail for the editor's own models: a renderer mesh is reduced by
// progressive edge collapse (each step moves the cheapest vertex onto a
// neighbour) to up to five levels, all kept in the mesh's own vertex and
// index lists and described by its LOD table, ready for the model writer.
#pragma once

#include "kc_growingarray.h"

#include <cstdint>

class KR_Mesh;

enum
{
  MESHLOD_MAX_LEVELS = 5,
  MESHLOD_MAX_VERTEX_SIZE = 128,
  // All levels together are drawn with 16-bit indices.
  MESHLOD_MAX_TOTAL_VERTICES = 65535,
};

// Positions beyond this magnitude are refused: differences of two positions
// then square and sum without overflow, so that no cost is ever NaN.
constexpr float MESHLOD_MAX_COORDINATE = 1e18f;

// The order in which a triangle mesh gives up its vertices. The cheapest
// vertex goes first (the first of equal costs in vertex order wins) and
// moves onto its collapse target; the costs of the vertices around it are
// computed again.
class MeshLodCollapse
{
public:
  // How the cheapest vertex is found at each step. The heap keeps the
  // remaining vertices ordered by (cost, vertex number); the scan walks the
  // remaining vertices in list order, as the heap's order is defined to be,
  // and serves as its reference.
  enum SelectMode
  {
    SELECT_HEAP,
    SELECT_SCAN,
  };

  MeshLodCollapse();

  // somePositions: three floats per vertex, finite and within
  // MESHLOD_MAX_COORDINATE; someIndices: aNumTriangles x 3 indices below
  // aNumVerts (the caller checks both). Triangles with a repeated index take
  // no part in the collapse. With aKeep above 0 the collapse stops once
  // aKeep vertices remain: they take the first places in vertex order, with
  // map entries 0; the places from aKeep up are those of the whole order.
  void Compute(const float* somePositions, int aNumVerts, const uint16_t* someIndices, int aNumTriangles,
               SelectMode aMode = SELECT_HEAP, int aKeep = 0);

  // Per input vertex its place in the collapse order: the vertex collapsed
  // first is last.
  const KC_GrowingArray<uint32_t>& GetPermutation() const { return myPermutation; }
  // Per place the place of the vertex it collapses onto, 0 without one;
  // every entry is below its own place (entry 0 is 0).
  const KC_GrowingArray<uint32_t>& GetMap() const { return myMap; }

private:
  KC_GrowingArray<uint32_t> myPermutation;
  KC_GrowingArray<uint32_t> myMap;
};

// Replaces the geometry of aMesh by the levels of aFractions (five floats;
// the leading entries above 0, at most five, each the share of the vertices
// that level keeps), level i with aDistances[i] squared as its distance. The
// part reduced is the one LOD 0 covers. With aRebuildBuffers the mesh leaves
// its device buffers first and is prepared again at the end. Without a level
// the geometry stays. False (logged, the mesh unchanged) for a mesh without
// vertices, LOD table or positions, vertices over MESHLOD_MAX_VERTEX_SIZE
// bytes, an index outside LOD 0, positions that are not finite or too large,
// or levels needing more than MESHLOD_MAX_TOTAL_VERTICES vertices together;
// false too when preparing the mesh again fails.
bool GenerateMeshLODs(KR_Mesh* aMesh, const float* aFractions, const float* aDistances, bool aRebuildBuffers);
