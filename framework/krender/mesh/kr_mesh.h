// The renderer's mesh as the front end's drawing, picking and tangent code see
// it: CPU vertex and 16-bit index arrays in batches, the vertex format, the
// shader variant and surfaces it draws with, and the bone palettes of skinned
// parts. Loading meshes from model files is the model code's work.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"

#include <cstdint>

class KR_SurfaceInstance;
class KR_VertexShader;
struct KR_VertexShaderVariant;

// One draw range of a mesh; indices are relative to the whole vertex array.
struct KR_MeshBatch
{
  int myVertexCount;
  int myFirstVertex;
  int myIndexCount;
  int myIndexOffset;
};

// Maps the shader's bone slots to the object's bones; a negative entry is a
// bone that is not drawn.
struct KR_MeshBonePalette
{
  int myNumBones;
  const int16_t* myBoneIndices;
};

class KR_Mesh
{
public:
  KR_Mesh();
  // Frees the vertex and index arrays (array delete).
  ~KR_Mesh();

  KR_Mesh(const KR_Mesh&) = delete;
  KR_Mesh& operator=(const KR_Mesh&) = delete;

  // The vertex data; null when the mesh has none in memory. Reading it back
  // from the model file is the model code's (asserting "myFilePos > 0").
  uint8_t* GetVertices();

  uint32_t myVertexFormat;
  uint8_t* myVerts;
  int myNumVerts;
  int myVertexSize;
  uint16_t* myIndices;
  int myNumIndices;
  KC_GrowingArray<KR_MeshBatch> myBatches;
  float myRadius;
  KC_String myName;
  uint32_t myFlags;
  int myFilePos;

  KR_VertexShader* myVertexShader;
  KR_VertexShaderVariant* myVertexShaderVariant;
  KR_SurfaceInstance* mySurface;
  // Drawn in the per-light passes; null when the mesh has none.
  KR_SurfaceInstance* myLightPassSurface;
  KR_MeshBonePalette* myBonePalettes;
  int myNumBonePalettes;
};
