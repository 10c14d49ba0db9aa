/*
 * Keeps each member mesh's place in the shared buffers in step with the member list. A change of
 * membership through AddMesh or RemoveMesh ends in CalculateLayout, which discards both buffers
 * and writes new start positions into the meshes. The buffer pointers therefore stay null after a
 * change until buffers are made and filled again for the new layout.
 */
#include "kr_meshbuffergroup.h"

#include "kc_assert.h"
#include "kr_indexbuffer.h"
#include "kr_mesh.h"
#include "kr_render.h"
#include "kr_vertexbuffer.h"

KR_MeshBufferGroup::KR_MeshBufferGroup()
  : myMeshes(0, 4, false), myIndexBuffer(nullptr), myVertexBuffer(nullptr), myTotalVertexBufferSize(0),
    myTotalIndexCount(0)
{
}

KR_MeshBufferGroup::~KR_MeshBufferGroup()
{
  KC_ASSERT(!myVertexBuffer && !myIndexBuffer && "!myVertexBuffer && !myIndexBuffer");
  KC_ASSERT(myMeshes.Count() == 0 && "myMeshes.Count() == 0");
}

void KR_MeshBufferGroup::AddMesh(KR_Mesh* aMesh)
{
  for (int i = 0; i < myMeshes.Count(); ++i)
    KC_ASSERT(myMeshes[i] != aMesh && "myMeshes[i] != aMesh");
  myMeshes.Add(aMesh);
  CalculateLayout();
}

void KR_MeshBufferGroup::RemoveMesh(KR_Mesh* aMesh)
{
  int locFound = -1;
  for (int i = 0; i < myMeshes.Count() && locFound < 0; ++i)
    if (myMeshes[i] == aMesh)
      locFound = i;
  KC_ASSERT(locFound >= 0 && "the mesh is in its group");
  if (locFound < 0)
    return;
  // The last mesh moves into the gap, so placements can change for meshes other than the removed
  // one, and the layout has to be computed anew.
  myMeshes.RemoveCyclicAtIndex(locFound);
  aMesh->myMeshBuffer = nullptr;
  CalculateLayout();
}

void KR_MeshBufferGroup::CalculateLayout()
{
  // Buffers outlive no renderer: one that went first has freed them.
  if (KR_Render::GetInstance())
  {
    delete myVertexBuffer;
    delete myIndexBuffer;
  }
  myVertexBuffer = nullptr;
  myIndexBuffer = nullptr;
  myTotalVertexBufferSize = 0;
  myTotalIndexCount = 0;
  for (int i = 0; i < myMeshes.Count(); ++i)
  {
    KR_Mesh* locMesh = myMeshes[i];
    locMesh->myMeshBuffer = this;
    locMesh->myIndexBufferStartIndex = myTotalIndexCount;
    myTotalIndexCount += locMesh->myNumTotalIndices;
    const int locSize = locMesh->myVertexBufferVertexSize;
    KC_ASSERT(locSize > 0 && "mesh->myVertexBufferVertexSize > 0");
    if (locSize <= 0)
      continue;
    // Rounds the running size up to a multiple of this mesh's vertex size: with 100 bytes used and
    // 32-byte vertices it becomes 128, so the start vertex is 4.
    myTotalVertexBufferSize = (myTotalVertexBufferSize + locSize - 1) / locSize * locSize;
    locMesh->myVertexBufferStartVertex = myTotalVertexBufferSize / locSize;
    myTotalVertexBufferSize += locSize * locMesh->myNumTotalVerts;
    KC_ASSERT((locMesh->myVertexBufferStartVertex + locMesh->myNumTotalVerts) < 65535 &&
              "(mesh->myVertexBufferStartVertex + mesh->myNumTotalVerts) < 65535");
  }
}
