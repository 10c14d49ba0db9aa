// Writes editor geometry as LightWave objects (LWO2) for artists to take into
// LightWave as reference: placed model instances in world space, one model
// (roads, terrain extensions, surround meshes) with its surfaces and texture
// blocks, and the 513 x 513 height map as 64 tiles.
#pragma once

#include "kc_vector3f.h"

class KC_Matrix33;
class KR_TemplateObject;

// What the instance export needs of a placed model's representation: its
// model, orientation and world position. The 3D layer's representations of
// model instances answer it.
class EDC_ExportRep
{
public:
  virtual ~EDC_ExportRep() {}
  virtual KR_TemplateObject* GetTemplateObject() const = 0;
  // Rows as row vectors use them: x' = x * M00 + y * M10 + z * M20, and so on.
  virtual void GetOrientation(KC_Matrix33& aMatrix) const = 0;
  virtual KC_Vector3f GetPosition() const = 0;
};

class EDC_ModelExporters
{
public:
  // One layer "Object %u" per rep with a mesh-carrying bone, its first such
  // bone's mesh in world space; no tags, clips or surfaces. False (logged,
  // nothing written) for a mesh not made of triangles or a file that cannot
  // be written.
  static bool ExportLWOs(const char* aFileName, EDC_ExportRep* const* someReps, unsigned int aCount);
  // One layer, tag and surface per bone whose mesh has indices and whose
  // first state is visible; placed when both aPosition and anOrientation are
  // given; texture blocks from the bone's texture stages for the stage kinds
  // given; with aQuadsFlag each two triangles sharing an edge become a quad.
  static bool ExportTemplateObjectLWO(const char* aFileName, KR_TemplateObject* aTemplate, const int* someStageKinds,
                                      int aStageKindCount, const KC_Vector3f* aPosition,
                                      const KC_Matrix33* anOrientation, bool aQuadsFlag);
  // The 513 x 513 heights (row 512 at z = 0) as 64 layers of 65 x 65 points,
  // 3 units apart, a height unit 1/512.
  static bool ExportHeightmapLWO(const char* aFileName, const unsigned short* someHeights);

  enum
  {
    HEIGHTMAP_SIZE = 513,
    TILE_POINTS = 65,
    TILES_PER_SIDE = 8,
  };
};
