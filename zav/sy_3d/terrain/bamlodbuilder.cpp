/*
 * Gathers the triangles of many terrain nodes into one coarse mesh. The constructor fixes the
 * texture scale and water height, AddNode filters each triangle and passes the survivors to the
 * mesh builder, and Finish logs the totals that the AddNode calls have built up.
 */
#include "bamlodbuilder.h"

#include "kc_assert.h"
#include "kc_debug.h"

#include <cstring>

// With 513 samples a side spans 512 x 3 = 1536 units, so x = 768 gets u = 0.5. A size of 1 or less
// gives a factor of 0 instead of a division by zero.
BamLodBuilder::BamLodBuilder(int aMapSizeX, int aMapSizeZ, float aWaterLevel)
  : myMesh(VERTEX_SIZE),
    myInvWorldSizeX(aMapSizeX > 1 ? 1.0f / (float(aMapSizeX - 1) * 3.0f) : 0.0f),
    myInvWorldSizeZ(aMapSizeZ > 1 ? 1.0f / (float(aMapSizeZ - 1) * 3.0f) : 0.0f), myWaterLevel(aWaterLevel),
    myWaterDiscardedTris(0), mySourceVerts(0)
{
}

void BamLodBuilder::AddNode(const BamLodNode& aNode)
{
  mySourceVerts += aNode.myNumVertices;
  if (!aNode.myVertices || !aNode.myIndices || aNode.myVertexStride < int(3 * sizeof(float)))
    return;
  for (int j = 0; j + 2 < aNode.myNumIndices; j += 3)
  {
    const int locCorners[3] = {aNode.myIndices[j], aNode.myIndices[j + 1], aNode.myIndices[j + 2]};
    KC_ASSERT_TEXT(locCorners[0] < aNode.myNumVertices, "inds[j+0] < numVerts");
    KC_ASSERT_TEXT(locCorners[1] < aNode.myNumVertices, "inds[j+1] < numVerts");
    KC_ASSERT_TEXT(locCorners[2] < aNode.myNumVertices, "inds[j+2] < numVerts");
    if (locCorners[0] >= aNode.myNumVertices || locCorners[1] >= aNode.myNumVertices ||
        locCorners[2] >= aNode.myNumVertices)
      continue;
    if (myMesh.GetNumVerts() > MAX_VERTICES)
    {
      KC_DEBUG("Too many verts in map lod builder, skipping...");
      return;
    }
    BamLodVertex locVertices[3];
    bool locAboveWater = false;
    for (int k = 0; k < 3; ++k)
    {
      float p[3];
      // Copied bytewise, because the vertex array need not be aligned for floats.
      memcpy(p, aNode.myVertices + size_t(locCorners[k]) * size_t(aNode.myVertexStride), sizeof(p));
      locVertices[k] = {p[0], p[1], p[2], p[0] * myInvWorldSizeX, p[2] * myInvWorldSizeZ};
      // One corner strictly above the water keeps the whole triangle.
      locAboveWater = locAboveWater || p[1] > myWaterLevel;
    }
    if (!locAboveWater)
    {
      ++myWaterDiscardedTris;
      continue;
    }
    myMesh.AddTriangle(&locVertices[0], &locVertices[1], &locVertices[2]);
  }
}

void BamLodBuilder::Finish() const
{
  KC_DEBUG("Creating landscape bam lod with %d verts and %d tris (water discarded tris: %d) (source verts: %d)",
           GetNumVerts(), GetNumTris(), myWaterDiscardedTris, mySourceVerts);
}
