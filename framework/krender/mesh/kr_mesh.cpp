#include "kr_mesh.h"

KR_Mesh::KR_Mesh()
  : myVertexFormat(0),
    myVerts(nullptr),
    myNumVerts(0),
    myVertexSize(0),
    myIndices(nullptr),
    myNumIndices(0),
    myBatches(0, 4, false),
    myRadius(0.0f),
    myFlags(0),
    myFilePos(0),
    myVertexShader(nullptr),
    myVertexShaderVariant(nullptr),
    mySurface(nullptr),
    myLightPassSurface(nullptr),
    myBonePalettes(nullptr),
    myNumBonePalettes(0)
{
}

KR_Mesh::~KR_Mesh()
{
  delete[] myVerts;
  delete[] myIndices;
}

uint8_t* KR_Mesh::GetVertices()
{
  return myVerts;
}
