// A terrain extension for the property page tests: an imported mesh of one
// triangle on its root bone, built in memory (a renderer must exist).
#pragma once

#include "importedmesh.h"
#include "kr_mesh.h"
#include "kr_templateobject.h"
#include "kr_vertex.h"

#include <cstdint>
#include <cstring>

namespace objectpagestest
{
  inline KR_TemplateObject* Triangle()
  {
    KR_TemplateObject* locModel = KR_TemplateObject::CreateInMemory("fixture_extension");
    KR_Mesh* locMesh = KR_Mesh::Create("fixturemesh_extension");
    if (!locModel || !locMesh)
      return nullptr;
    locMesh->myVertexFormat = KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_DIFFUSE | KR_VERTEXFLAG_UV1;
    locMesh->myVertexSize = 24;
    locMesh->myVertexShaderName = "NORMAL_MESH";
    uint8_t* locVerts = new uint8_t[3 * 24]();
    const float locCorners[3][3] = {{0, 0, 0}, {20, 0, 0}, {0, 0, 20}};
    for (int i = 0; i < 3; ++i)
      memcpy(locVerts + i * 24, locCorners[i], 12);
    uint16_t* locIndices = new uint16_t[3]{0, 1, 2};
    KR_MeshLod* locLod = new KR_MeshLod[1];
    memset(locLod, 0, sizeof(KR_MeshLod));
    locLod[0].myLodDistance = 1e15f;
    locLod[0].myNumVerts = 3;
    locLod[0].myNumIndices = 3;
    locMesh->SetGeometry(locVerts, 3, locIndices, 3, locLod, 1);
    KR_TemplateBone* locBone = new KR_TemplateBone();
    locBone->myName = "root";
    locBone->myStates.Add(new KR_BoneState());
    locBone->myMesh = locMesh;
    locModel->myBones.Add(locBone);
    return locModel;
  }

  // The mesh with the alpha mask "masks/Alpha.tga", no brightness mask,
  // Z-Write on and Static off; null when the model could not be made.
  inline ImportedMesh* MaskedMesh()
  {
    KR_TemplateObject* locModel = Triangle();
    if (!locModel)
      return nullptr;
    // The mesh takes the model's one reference.
    ImportedMesh* locMesh = new ImportedMesh(locModel, "models/rock.krb", KC_Vector3f(0, 0, 1), 0);
    locMesh->SetAlphaMaskFile("masks/Alpha.tga", false);
    locMesh->SetBrightnessMaskFile("<empty>", false);
    locMesh->SetZWriteAndStatic(true, false);
    return locMesh;
  }
}
