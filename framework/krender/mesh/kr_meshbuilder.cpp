#include "kr_meshbuilder.h"

#include "kc_assert.h"
#include "kr_vertex.h"

#include <cstring>

KR_MeshBuilder::KR_MeshBuilder(int aVertexSize)
  : myVertexSize(aVertexSize > 0 ? aVertexSize : 0),
    myBuckets(NUM_BUCKETS),
    myCompareMask(size_t(myVertexSize), 0xFF)
{
  myVerts.reserve(size_t(myVertexSize) << 13);
  myInds.reserve(4096);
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
    myCompareMask[size_t(i)] = 0;
}

void KR_MeshBuilder::Clear()
{
  myVerts.clear();
  myInds.clear();
  for (std::vector<int>& locBucket : myBuckets)
    locBucket.clear();
}

int KR_MeshBuilder::AddVertex(const void* aVertex)
{
  const int8_t* locBytes = static_cast<const int8_t*>(aVertex);
  uint32_t h = 0;
  for (int i = myVertexSize - 1; i >= 0; --i)
    if (myCompareMask[size_t(i)])
      h = (h ^ uint32_t(int32_t(locBytes[i]))) * 2u;
  std::vector<int>& locBucket = myBuckets[h % NUM_BUCKETS];
  for (int locIndex : locBucket)
  {
    const int8_t* locStored = reinterpret_cast<const int8_t*>(myVerts.data()) + size_t(locIndex) * size_t(myVertexSize);
    bool locEqual = true;
    for (int i = 0; i < myVertexSize && locEqual; ++i)
      locEqual = !myCompareMask[size_t(i)] || locStored[i] == locBytes[i];
    if (locEqual)
      return locIndex;
  }
  const int locIndex = GetNumVerts();
  locBucket.push_back(locIndex);
  const uint8_t* locRaw = static_cast<const uint8_t*>(aVertex);
  myVerts.insert(myVerts.end(), locRaw, locRaw + myVertexSize);
  return locIndex;
}

void KR_MeshBuilder::AddTriangle(const void* aV0, const void* aV1, const void* aV2)
{
  const int i0 = AddVertex(aV0);
  const int i1 = AddVertex(aV1);
  const int i2 = AddVertex(aV2);
  myInds.push_back(i0);
  myInds.push_back(i1);
  myInds.push_back(i2);
}

bool KR_MeshBuilder::GetVertex(int anIndex, void* anOut) const
{
  const bool locValid = anIndex >= 0 && anIndex < GetNumVerts();
  KC_ASSERT(locValid && "anIndex >= 0 && anIndex*myVertexSize < myVerts.Count()");
  if (!locValid)
    return false;
  memcpy(anOut, myVerts.data() + size_t(anIndex) * size_t(myVertexSize), size_t(myVertexSize));
  return true;
}

int KR_MeshBuilder::GetIndex(int anIndex) const
{
  const bool locValid = anIndex >= 0 && anIndex < GetNumInds();
  KC_ASSERT(locValid && "anIndex >= 0 && anIndex < myInds.Count()");
  return locValid ? myInds[size_t(anIndex)] : -1;
}

void KR_MeshBuilder::CopyVertices(void* anOut) const
{
  if (!myVerts.empty())
    memcpy(anOut, myVerts.data(), myVerts.size());
}

void KR_MeshBuilder::CopyIndices16(uint16_t* anOut) const
{
  for (size_t i = 0; i < myInds.size(); ++i)
    anOut[i] = uint16_t(myInds[i]);
}

void KR_MeshBuilder::CopyIndices32(int* anOut) const
{
  if (!myInds.empty())
    memcpy(anOut, myInds.data(), myInds.size() * sizeof(int));
}
