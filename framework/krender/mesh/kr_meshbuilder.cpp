/*
 * Finds duplicates by hashing each incoming vertex into a bucket and comparing it with the
 * vertices already there. One byte mask steers both hash and comparison, so IgnoreMember belongs
 * before the first AddVertex. AddTriangle feeds three corners through AddVertex and records the
 * resulting indices, which the copy methods then hand out together with the vertices.
 */
#include "kr_meshbuilder.h"

#include "kc_assert.h"
#include "kr_vertex.h"

#include <cstring>

// The vertex size is initialised first because the sizes of the other members derive from it. A
// size of zero or less becomes 0, and added vertices then all count as vertex 0.
KR_MeshBuilder::KR_MeshBuilder(int aVertexSize)
  : myVertexSize(aVertexSize > 0 ? aVertexSize : 0),
    // Room for 8,192 vertices at a time, so that a large mesh grows a few
    // times rather than once per vertex.
    myVerts(myVertexSize << 13, myVertexSize > 0 ? myVertexSize << 13 : 1, false),
    myInds(4096, 4096, false),
    myBuckets(NUM_BUCKETS, 1),
    myCompareMask(myVertexSize, 1, false)
{
  myBuckets.SetCount(NUM_BUCKETS);
  for (KC_GrowingArray<int>& locBucket : myBuckets)
    locBucket.Reinit(0, 8, false);
  if (myVertexSize > 0)
    myCompareMask.Add(uint8_t(0xFF), myVertexSize);
}

KR_MeshBuilder::~KR_MeshBuilder()
{
}

void KR_MeshBuilder::IgnoreMember(uint32_t aMember, uint32_t aVertexFormat)
{
  const int locOffset = KR_Vertex::GetOffsetOfMember(aMember, aVertexFormat);
  const int locSize = KR_Vertex::GetSizeOfMember(aMember, aVertexFormat);
  if (locOffset < 0)
    return;
  for (int i = locOffset; i < locOffset + locSize && i < myVertexSize; ++i)
    myCompareMask[i] = 0;
}

// The compare mask is left alone, so ignored members stay ignored for the next mesh.
void KR_MeshBuilder::Clear()
{
  myVerts.RemoveAll();
  myInds.RemoveAll();
  for (KC_GrowingArray<int>& locBucket : myBuckets)
    locBucket.RemoveAll();
}

int KR_MeshBuilder::AddVertex(const void* aVertex)
{
  const int8_t* locBytes = static_cast<const int8_t*>(aVertex);
  uint32_t h = 0;
  // Masked bytes are skipped here too; otherwise vertices that differ only in them would land in
  // different buckets and never be compared. Bytes 1 and 2 hash as (0 ^ 2) * 2 = 4, then (4 ^ 1) *
  // 2 = 10.
  for (int i = myVertexSize - 1; i >= 0; --i)
    if (myCompareMask[i])
      h = (h ^ uint32_t(int32_t(locBytes[i]))) * 2u;
  KC_GrowingArray<int>& locBucket = myBuckets[int(h % NUM_BUCKETS)];
  for (int locIndex : locBucket)
  {
    const int8_t* locStored = reinterpret_cast<const int8_t*>(myVerts.GetBuffer()) + size_t(locIndex) * size_t(myVertexSize);
    bool locEqual = true;
    // Compares bytes, not numbers: float 0.0 and -0.0 have different bits and stay separate
    // vertices.
    for (int i = 0; i < myVertexSize && locEqual; ++i)
      locEqual = !myCompareMask[i] || locStored[i] == locBytes[i];
    if (locEqual)
      return locIndex;
  }
  // Taken before the append, so it is the new vertex's index. Its ignored bytes are stored as they
  // came, and later equal vertices share them.
  const int locIndex = GetNumVerts();
  locBucket.Add(locIndex);
  if (myVertexSize > 0)
    myVerts.Add(static_cast<const uint8_t*>(aVertex), myVertexSize);
  return locIndex;
}

// A triangle whose corners weld together is still recorded, with the repeated index.
void KR_MeshBuilder::AddTriangle(const void* aV0, const void* aV1, const void* aV2)
{
  const int i0 = AddVertex(aV0);
  const int i1 = AddVertex(aV1);
  const int i2 = AddVertex(aV2);
  myInds.Add(i0);
  myInds.Add(i1);
  myInds.Add(i2);
}

bool KR_MeshBuilder::GetVertex(int anIndex, void* anOut) const
{
  const bool locValid = anIndex >= 0 && anIndex < GetNumVerts();
  KC_ASSERT(locValid && "anIndex >= 0 && anIndex*myVertexSize < myVerts.Count()");
  if (!locValid)
    return false;
  memcpy(anOut, myVerts.GetBuffer() + size_t(anIndex) * size_t(myVertexSize), size_t(myVertexSize));
  return true;
}

int KR_MeshBuilder::GetIndex(int anIndex) const
{
  const bool locValid = anIndex >= 0 && anIndex < GetNumInds();
  KC_ASSERT(locValid && "anIndex >= 0 && anIndex < myInds.Count()");
  return locValid ? myInds[anIndex] : -1;
}

void KR_MeshBuilder::CopyVertices(void* anOut) const
{
  if (myVerts.Count() > 0)
    memcpy(anOut, myVerts.GetBuffer(), size_t(myVerts.Count()));
}

void KR_MeshBuilder::CopyIndices16(uint16_t* anOut) const
{
  for (int i = 0; i < myInds.Count(); ++i)
    anOut[i] = uint16_t(myInds[i]);
}

void KR_MeshBuilder::CopyIndices32(int* anOut) const
{
  if (myInds.Count() > 0)
    memcpy(anOut, myInds.GetBuffer(), size_t(myInds.Count()) * sizeof(int));
}
