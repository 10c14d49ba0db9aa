// Welds the triangles of raw vertices of one size into a compact vertex array
// and an index list: equal vertices (byte by byte over a mask, so that chosen
// members may differ) become one. The water and terrain meshes are built so.
#pragma once

#include "kc_growingarray.h"

#include <cstddef>
#include <cstdint>

class KR_MeshBuilder
{
public:
  enum { NUM_BUCKETS = 4001 };

  explicit KR_MeshBuilder(int aVertexSize);
  ~KR_MeshBuilder();

  // Leaves one member (a vertex-format member of aVertexFormat) out of the
  // comparison; nothing when the format lacks it.
  void IgnoreMember(uint32_t aMember, uint32_t aVertexFormat);
  // Empties vertices, indices and buckets, keeping their memory.
  void Clear();
  // The index of an equal vertex, or of the one appended.
  int AddVertex(const void* aVertex);
  void AddTriangle(const void* aV0, const void* aV1, const void* aV2);

  int GetNumVerts() const { return myVertexSize > 0 ? myVerts.Count() / myVertexSize : 0; }
  int GetNumInds() const { return myInds.Count(); }
  bool GetVertex(int anIndex, void* anOut) const;
  int GetIndex(int anIndex) const;
  void CopyVertices(void* anOut) const;
  // Indices cut to 16 bits; the caller keeps meshes below 65536 vertices.
  void CopyIndices16(uint16_t* anOut) const;
  void CopyIndices32(int* anOut) const;

private:
  int myVertexSize;
  KC_GrowingArray<uint8_t> myVerts;
  KC_GrowingArray<int> myInds;
  // Per hash bucket the indices of the vertices in it.
  KC_GrowingArray<KC_GrowingArray<int>> myBuckets;
  KC_GrowingArray<uint8_t> myCompareMask;
};
