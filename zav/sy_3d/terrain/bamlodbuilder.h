// The terrain's whole-map low-detail mesh ("bam LOD"), as it is gathered from
// the tiles' coarsest levels: triangles wholly under water are left out,
// equal corners are welded, and the mesh stops growing past 65000 vertices so
// that 16-bit indices reach it. Choosing the levels of a tile, the buffers
// and the drawing belong to the terrain renderer.
#pragma once

#include "kr_meshbuilder.h"

#include <cstdint>

// One node's coarse level: its vertex array (each vertex starting with its
// world position as three floats) and the triangle list drawn from it.
struct BamLodNode
{
  const uint8_t* myVertices;
  int myVertexStride;
  int myNumVertices;
  const uint16_t* myIndices;
  int myNumIndices;
};

// The mesh's vertex: the world position and the ground colour map's
// coordinates, which run from 0 to 1 over the whole map.
struct BamLodVertex
{
  float myX, myY, myZ;
  float myU, myV;
};
static_assert(sizeof(BamLodVertex) == 20, "the low-detail mesh's vertices are 20 bytes");

class BamLodBuilder
{
public:
  enum
  {
    VERTEX_SIZE = sizeof(BamLodVertex),
    // Checked before every triangle, so the mesh holds at most 65003.
    MAX_VERTICES = 65000,
  };

  // aMapSizeX and aMapSizeZ: the height map's sample counts (3 world units
  // per step).
  BamLodBuilder(int aMapSizeX, int aMapSizeZ, float aWaterLevel);

  // Adds the node's triangles in order; a node met with the mesh full is
  // left (debug line), and so is the rest of a node that fills it.
  void AddNode(const BamLodNode& aNode);
  // Logs the counts of the finished mesh.
  void Finish() const;

  const KR_MeshBuilder& GetMesh() const { return myMesh; }
  int GetNumVerts() const { return myMesh.GetNumVerts(); }
  int GetNumTris() const { return myMesh.GetNumInds() / 3; }
  int GetWaterDiscardedTris() const { return myWaterDiscardedTris; }
  int GetSourceVerts() const { return mySourceVerts; }

private:
  KR_MeshBuilder myMesh;
  float myInvWorldSizeX;
  float myInvWorldSizeZ;
  float myWaterLevel;
  int myWaterDiscardedTris;
  int mySourceVerts;
};
