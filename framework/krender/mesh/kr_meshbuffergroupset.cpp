/*
 * Spreads meshes over buffer groups and turns each group's layout into filled device buffers.
 * AddMesh chooses or opens a group and leaves it without buffers; CreateMissingBuffers later makes
 * them, locking each buffer, rebasing the indices and writing the vertices through the caller's
 * converter. ReleaseBuffers drops only the device side, so the same creation path can refill it
 * from what the meshes still hold. RemoveAll takes the groups apart as well.
 */
#include "kr_meshbuffergroupset.h"

#include <cstring>

#include "kc_assert.h"
#include "kc_debug.h"
#include "kr_indexbuffer.h"
#include "kr_mesh.h"
#include "kr_vertexshader.h"
#include "kr_meshbuffergroup.h"
#include "kr_render.h"
#include "kr_vertexbuffer.h"

KR_MeshBufferGroupSet::KR_MeshBufferGroupSet(int aByteLimit, const char* aWhat)
  : myGroups(16, 16, false), myGroupIds(16, 16, false), myNextGroupId(0), myByteLimit(aByteLimit), myWhat(aWhat)
{
}

KR_MeshBufferGroupSet::~KR_MeshBufferGroupSet()
{
  RemoveAll();
}

void KR_MeshBufferGroupSet::RemoveAll()
{
  // Meshes leave from the end of each list, so no mesh has to move into a gap. The group's
  // destructor asserts that its meshes and buffers are gone, which is why both are dealt with
  // before the delete.
  for (int i = myGroups.Count() - 1; i >= 0; --i)
  {
    KR_MeshBufferGroup* locGroup = myGroups[i];
    // Removing the last mesh also drops the group's buffers.
    while (locGroup->myMeshes.Count() > 0)
      locGroup->RemoveMesh(locGroup->myMeshes[locGroup->myMeshes.Count() - 1]);
    if (KR_Render::GetInstance())
    {
      delete locGroup->myVertexBuffer;
      delete locGroup->myIndexBuffer;
    }
    locGroup->myVertexBuffer = nullptr;
    locGroup->myIndexBuffer = nullptr;
    delete locGroup;
  }
  // The two arrays run in parallel, index for index, so they are emptied together. The id counter
  // is not reset: groups made afterwards go on from the last id.
  myGroups.RemoveAll();
  myGroupIds.RemoveAll();
}

bool KR_MeshBufferGroupSet::AddMesh(KR_Mesh* aMesh)
{
  const int locSize = aMesh->myVertexBufferVertexSize;
  KC_ASSERT(locSize > 0 && "mesh->myVertexBufferVertexSize > 0");
  if (locSize <= 0)
    return false;
  // Widened to 64 bits before multiplying, so a large vertex count cannot overflow the product.
  const int64_t locBytes = int64_t(aMesh->myNumTotalVerts) * locSize;
  KR_MeshBufferGroup* locGroup = nullptr;
  for (int i = 0; i < myGroups.Count() && !locGroup; ++i)
  {
    KR_MeshBufferGroup* g = myGroups[i];
    // Comparing with the first mesh is enough, because a mesh joins here only when its compiled
    // shader matches that one. A group that has lost its meshes accepts a mesh of a different
    // shader.
    const bool locSame = g->myMeshes.Count() == 0 ||
                         g->myMeshes[0]->myCompiledVertexShader == aMesh->myCompiledVertexShader;
    // The first vertex the mesh would get, by the same rounding as CalculateLayout: with 1000
    // bytes used and 36-byte vertices it is 28, as byte 1008 is the next multiple of 36.
    const int64_t locStart = (int64_t(g->myTotalVertexBufferSize) + locSize - 1) / locSize;
    if (locSame && locBytes + g->myTotalVertexBufferSize < myByteLimit && locStart + aMesh->myNumTotalVerts < 65535)
      locGroup = g;
  }
  if (!locGroup)
  {
    // A new group starts at vertex 0, so the mesh's own count is the only vertex limit left to
    // test. The byte limit is not applied here: a mesh that exceeds it alone still gets a group.
    if (aMesh->myNumTotalVerts >= 65535)
    {
      KC_ERROR("TECHTEAM: Mesh %s has %d vertices; a buffer group holds fewer than 65535", aMesh->myName.GetString(),
               aMesh->myNumTotalVerts);
      return false;
    }
    locGroup = new KR_MeshBufferGroup();
    myGroups.Add(locGroup);
    myGroupIds.Add(myNextGroupId);
    // The id is eight bits wide and goes from 255 back to 0.
    myNextGroupId = uint8_t(myNextGroupId + 1);
  }
  // Joining discards the group's current buffers, so CreateMissingBuffers has to run before the
  // group has buffers again.
  locGroup->AddMesh(aMesh);
  return true;
}

bool KR_MeshBufferGroupSet::CreateBuffers(KR_MeshBufferGroup* aGroup, Converter& aConverter)
{
  KC_ASSERT(!aGroup->myIndexBuffer && !aGroup->myVertexBuffer && "!aMeshBuffer->myIndexBuffer && !aMeshBuffer->myVertexBuffer");
  // A group with nothing to draw counts as success and keeps null buffers.
  if (aGroup->myMeshes.Count() == 0 || aGroup->myTotalVertexBufferSize <= 0 || aGroup->myTotalIndexCount <= 0)
    return true;
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender)
    return false;
  aGroup->myIndexBuffer = locRender->CreateIndexBuffer(aGroup->myTotalIndexCount, 0, 0, 0);
  aGroup->myVertexBuffer = locRender->CreateVertexBuffer(1, aGroup->myTotalVertexBufferSize, 0, 0, 0);
  if (!aGroup->myIndexBuffer || !aGroup->myVertexBuffer || !FillIndexBuffer(aGroup) ||
      !FillVertexBuffer(aGroup, aConverter))
  {
    KC_ERROR("TECHTEAM: The buffers of a %s (%d vertex bytes, %d indices) cannot be made", myWhat,
             aGroup->myTotalVertexBufferSize, aGroup->myTotalIndexCount);
    // Either buffer may be null here, when its creation failed; deleting null does nothing.
    // Clearing both pointers keeps the rule that a group has both buffers or neither.
    delete aGroup->myIndexBuffer;
    delete aGroup->myVertexBuffer;
    aGroup->myIndexBuffer = nullptr;
    aGroup->myVertexBuffer = nullptr;
    return false;
  }
  return true;
}

bool KR_MeshBufferGroupSet::CreateMissingBuffers(Converter& aConverter)
{
  // Testing the vertex buffer alone is enough, as CreateBuffers keeps both buffers or none. The
  // first failure ends the loop; groups completed before it keep their buffers.
  for (KR_MeshBufferGroup* locGroup : myGroups)
    if (!locGroup->myVertexBuffer && !CreateBuffers(locGroup, aConverter))
      return false;
  return true;
}

void KR_MeshBufferGroupSet::ReleaseBuffers()
{
  const bool locRenderer = KR_Render::GetInstance() != nullptr;
  for (KR_MeshBufferGroup* locGroup : myGroups)
  {
    // Buffers outlive no renderer: one that went first has freed them.
    if (locRenderer)
    {
      delete locGroup->myVertexBuffer;
      delete locGroup->myIndexBuffer;
    }
    locGroup->myVertexBuffer = nullptr;
    locGroup->myIndexBuffer = nullptr;
  }
}

bool KR_MeshBufferGroupSet::FillIndexBuffer(KR_MeshBufferGroup* aGroup)
{
  KR_Render* locRender = KR_Render::GetInstance();
  void* locData = nullptr;
  if (!locRender || !locRender->LockIndexBuffer(aGroup->myIndexBuffer, &locData, 0, aGroup->myTotalIndexCount))
    return false;
  uint16_t* locIndices = static_cast<uint16_t*>(locData);
  for (KR_Mesh* m : aGroup->myMeshes)
  {
    KC_ASSERT(m->myIndexBufferStartIndex + m->myNumTotalIndices <= aGroup->myTotalIndexCount &&
              "mesh->myIndexBufferStartIndex + mesh->myNumTotalIndices <= mbuf->myIndexBuffer->myLength");
    // A mesh's own indices count from its first vertex, so its start vertex is added: index 3 of a
    // mesh that starts at vertex 28 is stored as 31. The vertex limit of a group keeps the sum
    // within 16 bits.
    for (int i = 0; i < m->myNumTotalIndices; ++i)
      locIndices[m->myIndexBufferStartIndex + i] = uint16_t(m->myIndices[i] + m->myVertexBufferStartVertex);
  }
  locRender->UnlockIndexBuffer(aGroup->myIndexBuffer);
  return true;
}

bool KR_MeshBufferGroupSet::FillVertexBuffer(KR_MeshBufferGroup* aGroup, Converter& aConverter)
{
  KR_Render* locRender = KR_Render::GetInstance();
  void* locData = nullptr;
  if (!locRender || !locRender->LockVertexBuffer(aGroup->myVertexBuffer, &locData, 0, 1, 0))
    return false;
  uint8_t* locBytes = static_cast<uint8_t*>(locData);
  // A failed mesh is only noted, so that the loop ends normally and the buffer is unlocked before
  // the caller deletes it.
  bool locOk = true;
  for (KR_Mesh* m : aGroup->myMeshes)
  {
    KC_ASSERT((m->myVertexBufferStartVertex + m->myNumTotalVerts) * m->myVertexBufferVertexSize <=
                aGroup->myTotalVertexBufferSize &&
              "(mesh->myVertexBufferStartVertex + mesh->myNumTotalVerts) * mesh->myVertexBufferVertexSize <= mbuf->myVertexBuffer->mySize");
    uint8_t* locDest = locBytes + size_t(m->myVertexBufferStartVertex) * size_t(m->myVertexBufferVertexSize);
    if (!FillMeshVertices(*m, locDest, aConverter))
      locOk = false;
  }
  locRender->UnlockVertexBuffer(aGroup->myVertexBuffer);
  return locOk;
}

bool KR_MeshBufferGroupSet::FillMeshVertices(KR_Mesh& aMesh, uint8_t* aDest, Converter& aConverter)
{
  const size_t locConverted = size_t(aMesh.myNumTotalVerts) * size_t(aMesh.myVertexBufferVertexSize);
  // A mesh that read its vertices back, or has no file to read them from,
  // keeps them; so does every mesh while no converted copies are kept.
  const bool locKeepSource = !KR_VertexShader::ourKeepConvertedVertices ||
                             (aMesh.myFlags & KR_Mesh::FLAG_VERTS_REREAD) || aMesh.mySourceFile.IsEmpty();
  // Converts straight into the buffer and leaves the source vertices in the mesh, ready for the
  // next refill.
  if (locKeepSource && aMesh.myVerts)
  {
    if (aConverter.ConvertMeshVertices(aMesh, aDest))
      return true;
    KC_ERROR("TECHTEAM: The vertices of mesh %s cannot be converted for the %s", aMesh.myName.GetString(), myWhat);
    return false;
  }
  // The converted copy is the source of every later refill.
  if (!aMesh.myVertexBufferVerts && aMesh.myVerts)
  {
    // The extra byte keeps the allocation from having size zero for a mesh without vertices.
    uint8_t* locCopy = new uint8_t[locConverted + 1];
    if (!aConverter.ConvertMeshVertices(aMesh, locCopy))
    {
      KC_ERROR("TECHTEAM: The vertices of mesh %s cannot be converted for the %s", aMesh.myName.GetString(), myWhat);
      delete[] locCopy;
      return false;
    }
    // The mesh takes over the copy, and only after a successful conversion are its source vertices
    // freed; a failure above leaves them in place.
    aMesh.myVertexBufferVerts = locCopy;
    // Counts the memory won by the exchange: 1000 vertices of 48 source bytes and 32 converted
    // bytes add 16000. The figure falls when the converted form is the larger one.
    KR_VertexShader::ourSavedVertexBytes +=
      int(int64_t(aMesh.myNumTotalVerts) * aMesh.myVertexSize - int64_t(locConverted));
    delete[] aMesh.myVerts;
    aMesh.myVerts = nullptr;
  }
  if (!aMesh.myVertexBufferVerts)
  {
    KC_ERROR("TECHTEAM: Mesh %s has neither its vertices nor their converted copy for the %s",
             aMesh.myName.GetString(), myWhat);
    return false;
  }
  memcpy(aDest, aMesh.myVertexBufferVerts, locConverted);
  return true;
}
