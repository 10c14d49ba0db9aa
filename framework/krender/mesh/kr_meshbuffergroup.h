// Meshes that share one vertex and one index buffer: the group lays them out
// one after the other (each mesh's vertices start at a multiple of its own
// vertex size) and the vertex shader that owns the group creates and fills
// the buffers for that layout.
#pragma once

#include "kc_growingarray.h"

class KR_IndexBuffer;
class KR_Mesh;
class KR_VertexBuffer;

class KR_MeshBufferGroup
{
public:
  KR_MeshBufferGroup();
  // The buffers must be gone and every mesh removed.
  ~KR_MeshBufferGroup();
  KR_MeshBufferGroup(const KR_MeshBufferGroup&) = delete;
  KR_MeshBufferGroup& operator=(const KR_MeshBufferGroup&) = delete;

  void AddMesh(KR_Mesh* aMesh);
  // The last mesh takes the removed one's place.
  void RemoveMesh(KR_Mesh* aMesh);
  // Drops the buffers and places every mesh anew: its group, first index
  // and first vertex.
  void CalculateLayout();

  KC_GrowingArray<KR_Mesh*> myMeshes;
  KR_IndexBuffer* myIndexBuffer;
  KR_VertexBuffer* myVertexBuffer;
  int myTotalVertexBufferSize;  // bytes
  int myTotalIndexCount;
};
