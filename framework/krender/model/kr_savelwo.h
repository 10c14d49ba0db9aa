// Writes model meshes as LightWave objects (LWO2) so that a model instance
// or one mesh can be inspected in a modelling tool: points and triangles of
// each rigid, visible bone mesh as a layer of its own, one placeholder surface.
#pragma once

class KC_Matrix44;
class KR_MainObject;
class KR_Mesh;

// Every rigid, visible bone mesh of the instance with at least 4 vertices in
// its first LOD, placed by the bone's world matrix times aTransform. No file
// is written when there is nothing to write (true, 0 layers); false when the
// file cannot be written.
bool KR_SaveAsLwo(const KR_MainObject* anObject, const KC_Matrix44& aTransform, const char* aFileName,
                  int* aLayerCount);
bool KR_SaveMeshAsLwo(const KR_Mesh* aMesh, const KC_Matrix44& aTransform, const char* aFileName);
