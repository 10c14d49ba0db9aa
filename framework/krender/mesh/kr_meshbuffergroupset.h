// The buffer groups of one vertex shader: which group a mesh joins, when the
// groups' device buffers are made, filled and dropped. Each shader converts
// its vertices its own way and says how through the converter it passes.
#pragma once

#include <cstdint>

#include "kc_growingarray.h"

class KR_Mesh;
class KR_MeshBufferGroup;

class KR_MeshBufferGroupSet
{
public:
  // Writes the mesh's myNumTotalVerts vertices of myVertexBufferVertexSize
  // bytes each to aDest, in the layout the shader draws; false when the mesh
  // cannot be converted.
  class Converter
  {
  public:
    virtual bool ConvertMeshVertices(const KR_Mesh& aMesh, uint8_t* aDest) = 0;

  protected:
    ~Converter() = default;
  };

  // aByteLimit: a group closes before its vertex bytes reach it. aWhat names
  // the groups in errors, such as "mesh group".
  KR_MeshBufferGroupSet(int aByteLimit, const char* aWhat);
  ~KR_MeshBufferGroupSet();
  KR_MeshBufferGroupSet(const KR_MeshBufferGroupSet&) = delete;
  KR_MeshBufferGroupSet& operator=(const KR_MeshBufferGroupSet&) = delete;

  // The mesh, its myVertexBufferVertexSize set, joins the first group of the
  // same compiled shader with room for it, or a new group. 16-bit indices
  // reach 65535 vertices of a group, so a mesh of more is refused.
  bool AddMesh(KR_Mesh* aMesh);

  // Makes and fills the group's buffers; on failure none are kept.
  bool CreateBuffers(KR_MeshBufferGroup* aGroup, Converter& aConverter);
  // Makes the buffers of every group that has none.
  bool CreateMissingBuffers(Converter& aConverter);
  // Takes every mesh out of its group and frees the groups.
  void RemoveAll();
  // Drops every group's buffers (device loss); the groups stay.
  void ReleaseBuffers();

  int Count() const { return myGroups.Count(); }
  KR_MeshBufferGroup* Get(int anIndex) const { return myGroups[anIndex]; }
  uint8_t GetId(int anIndex) const { return myGroupIds[anIndex]; }

private:
  bool FillIndexBuffer(KR_MeshBufferGroup* aGroup);
  bool FillVertexBuffer(KR_MeshBufferGroup* aGroup, Converter& aConverter);
  // One mesh's vertices at aDest, converted from its source vertices or
  // copied from its converted copy (made here, see
  // KR_VertexShader::ourKeepConvertedVertices).
  bool FillMeshVertices(KR_Mesh& aMesh, uint8_t* aDest, Converter& aConverter);

  KC_GrowingArray<KR_MeshBufferGroup*> myGroups;
  KC_GrowingArray<uint8_t> myGroupIds;
  uint8_t myNextGroupId;
  const int myByteLimit;
  const char* const myWhat;
};
