// A surround template as the tests write it: a flat grid model file.
#pragma once

#include "kr_mesh.h"
#include "kr_templateobject.h"
#include "kr_vertex.h"
#include "krbwriter.h"

#include <cstdint>
#include <cstring>
#include <string>

// A flat grid of (aSteps + 1)^2 vertices over 0..1536 in x and z with
// positions, normals and one coordinate set, as a model file; "" when
// written, else what failed.
inline std::string WriteGridModel(const std::string& aPath, const std::string& aName, int aSteps)
{
  KR_TemplateObject* locModel = KR_TemplateObject::CreateInMemory(("surround_" + aName).c_str());
  KR_Mesh* locMesh = KR_Mesh::Create(("surroundmesh_" + aName).c_str());
  if (!locModel || !locMesh)
    return "no model";
  const int n = aSteps + 1;
  // Eight floats of four bytes: position, normal and one coordinate pair, matching the three
  // format flags.
  const int locSize = 32;
  locMesh->myVertexFormat = KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_NORMAL | KR_VERTEXFLAG_UV1;
  locMesh->myVertexSize = locSize;
  locMesh->myVertexShaderName = "NORMAL_MESH";
  uint8_t* locVerts = new uint8_t[(size_t)n * n * locSize]();
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i)
    {
      // With 8 steps, i = 4 gives x = 768 and u = 0.5. The float operand keeps this from being an
      // integer division; aSteps must be above 0.
      const float v[8] = {1536.0f * i / aSteps, 0.0f, 1536.0f * j / aSteps, 0.0f, 1.0f, 0.0f,
                          (float)i / aSteps, (float)j / aSteps};
      memcpy(locVerts + (size_t)(j * n + i) * locSize, v, sizeof(v));
    }
  // Two triangles per cell: 8 steps give 64 cells and 384 indices over 81 vertices.
  const int locIndexCount = aSteps * aSteps * 6;
  uint16_t* locIndices = new uint16_t[(size_t)locIndexCount];
  int k = 0;
  for (int j = 0; j < aSteps; ++j)
    for (int i = 0; i < aSteps; ++i)
    {
      // b lies one step along x from a, c one step along z. Indices are 16 bits wide, so aSteps
      // can be at most 255 (256 x 256 vertices); beyond that they wrap.
      const uint16_t a = (uint16_t)(j * n + i), b = (uint16_t)(a + 1), c = (uint16_t)(a + n), d = (uint16_t)(c + 1);
      // In both triangles the cross product of the edges from the first corner points to +y,
      // agreeing with the stored normals.
      const uint16_t locTriangles[6] = {a, c, b, b, c, d};
      memcpy(locIndices + k, locTriangles, sizeof(locTriangles));
      k += 6;
    }
  KR_MeshLod* locLod = new KR_MeshLod[1];
  memset(locLod, 0, sizeof(KR_MeshLod));
  // The single level covers the whole grid, so its limit is set far beyond the grid's 1536 units.
  locLod[0].myLodDistance = 1e15f;
  locLod[0].myNumVerts = (uint32_t)(n * n);
  locLod[0].myNumIndices = (uint32_t)locIndexCount;
  locMesh->SetGeometry(locVerts, n * n, locIndices, locIndexCount, locLod, 1);
  KR_TemplateBone* locBone = new KR_TemplateBone();
  locBone->myName = "root";
  locBone->myStates.Add(new KR_BoneState());
  locBone->myMesh = locMesh;
  locModel->myBones.Add(locBone);
  const bool locOk = SaveTemplateObjectKRB(locModel, aPath.c_str(), -1);
  locModel->Release();
  return locOk ? "" : "not written";
}
