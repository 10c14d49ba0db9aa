// The 3D layer's front end to the renderer's decals: the decal atlas (named
// rectangles of one picture, looked up by the Adler-32 sum of the name), the
// one decal surface, ground decals made from the terrain patch under a point
// and decals on the meshes of model instances. The clipping, keeping and
// drawing are KR_DecalManager's.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "kc_vector2f.h"
#include "kc_vector3f.h"

#include <cstdint>

class KR_MainObject;
class KR_View;
class SYCO_Map;
class Zek;

class SY3D_DecalManager
{
public:
  // One named rectangle of the atlas picture, in texture coordinates.
  struct AtlasEntry
  {
    KC_String myName;
    uint32_t myId;
    KC_Vector2f myUvPos;
    KC_Vector2f myUvSize;
  };
  // Entries sorted by id; Find is a binary search.
  struct AtlasTable
  {
    const AtlasEntry* Find(uint32_t anId) const;
    KC_GrowingArray<AtlasEntry> myEntries{0, 16};
  };

  enum
  {
    MAX_DECALS = 2048,
    MAX_GROUND_VERTICES = 256,
    MAX_GROUND_INDICES = 1536,
  };

  // Makes KR_DecalManager and the instance: the atlas picture and file named
  // by the render files' "myDecalsAtlasImage" and "myDecalsAtlasZek", the
  // decal surface, the atlas. Without those members the instance holds no
  // atlas and makes no decals (logged); false when the surface or the atlas
  // cannot be made.
  static bool Create(const Zek* aRenderFiles);
  static bool Create();
  static void Destroy();
  static SY3D_DecalManager* GetInstance() { return ourInstance; }

  // The rectangles of a Zek atlas file ("myAtlasImage": myName, myX, myY,
  // myWidth, myHeight in pixels) over a picture of that size; null for a
  // missing file or member, an empty list or a size below 1.
  static AtlasTable* LoadAtlas(const char* aZekFileName, int anAtlasWidth, int anAtlasHeight);

  // The terrain patch under the square of half-width aRadius about aPoint:
  // vertices raised by 0.001 (row by row) and two triangles per cell. False
  // for a patch of no cell or one over 256 vertices or 1536 indices.
  static bool BuildGroundPatch(const SYCO_Map& aMap, const KC_Vector3f& aPoint, float aRadius,
                               KC_GrowingArray<KC_Vector3f>& someVerticesOut,
                               KC_GrowingArray<uint16_t>& someIndicesOut);
  // A ground decal of a type at a point; a cell index of -1 takes the world's
  // cell of the point. True when a decal was made.
  bool CreateGroundDecal(const KC_Vector3f& aPoint, float aRadius, uint32_t aDecalTypeId, int aCellIndex,
                         float aLifeTime);
  // A decal of a type on the meshes of a model instance where the segment
  // first meets one of them, tagged with the object's tag: a probe of every
  // entry that takes decals finds the nearest hit (at the LOD min(aLodLevel
  // - 1, last)), then each entry cuts its part around it. Nothing for a
  // radius up to 0.1, LOD level 0, an unknown type or no hit; the request
  // ends (logged) at a mesh whose vertices cannot be reached. True when a
  // decal was made.
  bool CreateDecal(KR_MainObject* aModelInstance, const KC_Vector3f& aRayStart, const KC_Vector3f& aRayEnd,
                   float aRadius, uint32_t aDecalTypeId, uint32_t anObjectTag, float aLifeTime, int aLodLevel);
  // Whether a mesh entry (bone) of the instance takes decals: it has a mesh
  // with vertices, its "STND" state shows it and so does its current state.
  static bool TakesDecals(const KR_MainObject& aModelInstance, int anEntry);
  // Removes at once every decal made with the object's tag.
  void RemoveObjectDecals(uint32_t anObjectTag);
  // The renderer calls of the last mesh decal request, by pass.
  struct RequestCalls
  {
    int myProbes = 0;
    int myCreates = 0;
  };
  const RequestCalls& GetLastRequestCalls() const { return myLastRequestCalls; }

  // A mesh decal's hit on a steep face is tilted up: the normal gains 1 in
  // y and is renormalised, the tangent becomes up x normal. Normals with
  // |y| >= 0.9 and their tangents stay.
  static void TiltHitNormal(KC_Vector3f& aNormal, KC_Vector3f& aTangent);

  void RemoveDecalsNear(const KC_Vector3f& aPoint, float aRadius);
  void FreeWorkBuffers();
  // Once a renderer frame the debug shooter ("DecalShootFromCamera": a
  // scorch mark where the view's forward axis meets the ground within 400
  // units, at most every 0.05 s), then the renderer's decals.
  void Render(const KR_View* aView);

  const AtlasTable* GetAtlas() const { return myAtlas; }
  int GetSurface() const { return mySurface; }

  ~SY3D_DecalManager();

private:
  SY3D_DecalManager() = default;
  SY3D_DecalManager(const SY3D_DecalManager&) = delete;
  SY3D_DecalManager& operator=(const SY3D_DecalManager&) = delete;

  void RunDebugShooter(const KR_View* aView);

  AtlasTable* myAtlas = nullptr;
  int mySurface = -1;
  int myLastFrame = -1;
  float myLastShotTime = -1.0f;
  RequestCalls myLastRequestCalls;

  static SY3D_DecalManager* ourInstance;
};

