// The scene's decals: textured patches cut out of the geometry they lie on
// (static positions, one bone of a model, or a skinned model) and drawn over
// it in batches, one shader and surface per decal surface. Decals sit in
// groups by id inside their surface, fade out at the end of their lifetime
// and with the distance to the camera. Making a decal (ray cast, clipping)
// is kr_decalprojection.cpp.
#pragma once

#include "kc_growingarray.h"
#include "kc_vector2f.h"
#include "kc_vector3f.h"

#include <cstdint>

class KC_Matrix44;
class KR_MainObject;
class KR_SurfaceInstance;
class KR_VertexShader;
struct KR_VertexShaderVariant;

// 28 bytes, the layout of the dynamic vertex buffer for decals.
struct KR_DecalVertex
{
  float myPosition[3];
  uint32_t myColor;
  float myU;
  float myV;
  int32_t myBone;
};
static_assert(sizeof(KR_DecalVertex) == 28, "a decal vertex is 28 bytes");

struct KR_DecalSurface;

struct KR_Decal
{
  int32_t myGroupId;
  KR_DecalSurface* mySurface;
  KR_MainObject* myObject;
  int32_t myBone;
  int32_t myLastBone;
  float mySize;
  float myStartTime;
  float myLifeTime;
  bool myIsCulled;
  KC_Vector3f myPosition;
  KR_DecalVertex* myVertices;
  int32_t myNumVertices;
  uint16_t* myIndices;
  int32_t myNumIndices;

  KR_Decal();
  ~KR_Decal();
  KR_Decal(const KR_Decal&) = delete;
  KR_Decal& operator=(const KR_Decal&) = delete;
};

struct KR_DecalGroup
{
  int32_t myGroupId;
  bool myIsSkinned;
  int32_t myFirstBone;
  int32_t myLastBone;
  KR_MainObject* myObject;
  bool myIsVisible;
  float myAlpha;
  KC_GrowingArray<KR_Decal*> myDecals;

  KR_DecalGroup();
  ~KR_DecalGroup();
  KR_DecalGroup(const KR_DecalGroup&) = delete;
  KR_DecalGroup& operator=(const KR_DecalGroup&) = delete;
  bool operator<(const KR_DecalGroup& anOther) const { return myGroupId < anOther.myGroupId; }
};

struct KR_DecalSurface
{
  uint32_t myId;
  int32_t myMaxDecals;
  int32_t myNumDecals;
  int32_t myParam;
  KR_VertexShader* myVertexShader;
  KR_VertexShaderVariant* myCompiledVertexShader;
  bool myIsNormalMap;
  KR_SurfaceInstance* mySurfaceInstance;
  // Sorted by group id; the groups of one id are contiguous, newest last.
  KC_GrowingArray<KR_DecalGroup*> myDecalGroups;

  KR_DecalSurface();
  ~KR_DecalSurface();
  KR_DecalSurface(const KR_DecalSurface&) = delete;
  KR_DecalSurface& operator=(const KR_DecalSurface&) = delete;

  // The first group of that id (binary search), or -1.
  int FindFirstGroup(int aGroupId) const;
  // Inserted after the groups of the same id.
  KR_DecalGroup* InsertGroup(int aGroupId);
};

class KR_DecalManager
{
public:
  enum { MAX_BATCH_VERTICES = 16384, MAX_BATCH_INDICES = 65536, MAX_DECAL_VERTICES = 65535 };

  static bool Create();
  static void Destroy();
  static KR_DecalManager* GetInstance() { return ourInstance; }

  // The surface of that name holding the texture; -1 when its instance
  // cannot be made. aShaderName null means "NORMAL_MESH".
  int AddSurface(const char* aSurfaceName, const char* aTextureName, int aMaxDecals, int aParam, const char* aShaderName);
  void RemoveSurface(int anId);
  void GetSurfaceTextureSize(int anId, int* aSize) const;
  int GetMeshMemory() const;
  void SetGroupVisible(int aGroupId, bool aVisible, float anAlpha);
  void RemoveGroups(int aGroupId);
  void RemoveGroupDecals(int aGroupId);
  void RemoveAllDecals();
  void RemoveObjectGroups(const KR_MainObject* anObject);
  void FadeDecalsNear(const KC_Vector3f& aPoint, float aRadius);
  void FreeWorkArrays();
  // Draws every decal (the caller holds the render lock).
  void Render();
  // The fade and cull pass, at most once per renderer frame.
  void UpdateFades();

  // ---- Making decals (kr_decalprojection.cpp) -----------------------------------------------
  // Positions are 3 floats with a 12-byte stride; aNumVertices bounds the
  // indices. True when a decal was made.
  bool CreateDecal(const KC_Vector3f& aStart, const KC_Vector3f& anEnd, const KC_Matrix44* aTransform,
                   const float* somePositions, int aNumVertices, const uint16_t* someIndices, int anIndexCount,
                   bool aFirstHitFlag, int aSurfaceId, int aGroupId, float aSize, const KC_Vector2f& anUvMin,
                   const KC_Vector2f& anUvMax, float aLifeTime);
  bool CreateObjectDecal(const KC_Vector3f& aStart, const KC_Vector3f& anEnd, KR_MainObject* anObject, int aBone,
                         const void* someVertices, int aStride, int aNumVertices, const uint16_t* someIndices,
                         int anIndexCount, bool aFirstHitFlag, int aSurfaceId, int aGroupId, float aSize,
                         const KC_Vector2f& anUvMin, const KC_Vector2f& anUvMax, float aLifeTime, bool aQueryOnlyFlag,
                         bool aUseGivenHitFlag, KC_Vector3f* aHitInOut, KC_Vector3f* aPlaneInOut,
                         KC_Vector3f* aDirectionInOut);
  bool CreateSkinnedDecal(const KC_Vector3f& aStart, const KC_Vector3f& anEnd, KR_MainObject* anObject,
                          const void* someVertices, int aStride, int aBoneIndexOffset, int aWeightOffset,
                          int aNumBonesPerVertex, int aNumVertices, const uint16_t* someIndices, int anIndexCount,
                          int aFirstBone, int aLastBone, bool aFirstHitFlag, int aSurfaceId, int aGroupId, float aSize,
                          const KC_Vector2f& anUvMin, const KC_Vector2f& anUvMax, float aLifeTime, bool aQueryOnlyFlag,
                          bool aUseGivenHitFlag, KC_Vector3f* aHitInOut, KC_Vector3f* aPlaneInOut,
                          KC_Vector3f* aDirectionInOut);

  // ---- Decals on the mesh entries of a model instance ---------------------------------------
  // The probe pass only looks for the ray's nearest hit on the entry and
  // returns its point, plane normal and direction; the create pass cuts the
  // decal around the given point, normal and direction. The decals join the
  // group of the object's tag, so that the object's decals go together.
  enum { PASS_PROBE = 0x1, PASS_CREATE = 0x2 };
  // One static entry (a bone with its own mesh): the vertices at the mesh's
  // stride and the index range of one LOD; the decal follows the bone.
  bool AddMeshDecal(const KC_Vector3f& aStart, const KC_Vector3f& anEnd, KR_MainObject* anObject, int anEntry,
                    const void* someVertices, int aStride, int aNumVertices, const uint16_t* someIndices,
                    int anIndexCount, int aSurfaceId, int anObjectTag, float aSize, const KC_Vector2f& anUvMin,
                    const KC_Vector2f& anUvMax, float aLifeTime, int aPassFlags, KC_Vector3f* aHitInOut,
                    KC_Vector3f* aNormalInOut, KC_Vector3f* aTangentInOut);
  // A run of skinned entries (aFirstEntry ... aLastEntry, one skin): the
  // bone-index stream is found by the vertex format; the decal's vertices
  // keep the bone of their nearest source corner. Skins of more than one
  // bone per vertex (with a weight stream) take none.
  bool AddSkinnedDecal(const KC_Vector3f& aStart, const KC_Vector3f& anEnd, KR_MainObject* anObject, int aFirstEntry,
                       int aLastEntry, const void* someVertices, uint32_t aVertexFormat, int aStride, int aNumVertices,
                       const uint16_t* someIndices, int anIndexCount, int aSurfaceId, int anObjectTag, float aSize,
                       const KC_Vector2f& anUvMin, const KC_Vector2f& anUvMax, float aLifeTime, int aPassFlags,
                       KC_Vector3f* aHitInOut, KC_Vector3f* aNormalInOut, KC_Vector3f* aTangentInOut);
  // The byte offset of a skinned format's bone-index word (after its
  // weights), or -1 for a format without bones.
  static int GetBoneIndexOffset(uint32_t aVertexFormat);

  // 1 = opaque; fading toward 0 over min(0.85 lifetime, 2.5) s at its end.
  static float GetFadeFactor(const KR_Decal& aDecal, float aNow);
  static void StartFade(KR_Decal& aDecal, float aNow);
  KR_DecalSurface* FindSurface(int anId) const;

  // Console variables and statistics.
  static float ourFadeDistBase;
  static float ourFadeDistScale;
  static int ourVertexReuseMaxTraverse;
  static float ourZPlaneZBias;
  static bool ourCullDisplay;
  static int ourTotalCount;
  static int ourVertexCount;
  static int ourTriangleCount;

  int32_t myNextSurfaceId;
  KC_GrowingArray<KR_DecalSurface*> mySurfaces;
  KC_GrowingArray<KR_DecalVertex> myClipPolygon;
  KC_GrowingArray<KR_DecalVertex> myClipOutput;
  KC_GrowingArray<KR_DecalVertex> myBuildVertices;
  KC_GrowingArray<uint16_t> myBuildIndices;
  int32_t myNumPaletteMatrices;
  int32_t myLastFadeFrame;
  int32_t mySurfaceTextureBytes;

private:
  KR_DecalManager();
  ~KR_DecalManager();
  bool Init();
  void MakeRoom(KR_DecalSurface& aSurface, float aNow);
  bool IsGroupHidden(const KR_DecalGroup& aGroup) const;
  void DrawSurface(KR_DecalSurface& aSurface);

  // Projection steps (kr_decalprojection.cpp).
  struct Mesh;
  KR_DecalGroup* FindOrMakeGroup(KR_DecalSurface& aSurface, int aGroupId, bool aSkinned, KR_MainObject* anObject,
                                 int aFirstBone, int aLastBone);
  bool CastRay(const Mesh& aMesh, const KC_Vector3f& aStart, const KC_Vector3f& anEnd, bool aFirstHitFlag,
               KC_Vector3f* aHitOut, KC_Vector3f* aNormalOut, KC_Vector3f* aDirectionOut) const;
  bool BuildGeometry(const Mesh& aMesh, const KC_Vector3f& P, const KC_Vector3f& N, const KC_Vector3f& T, float aSize);
  bool AddDecal(KR_DecalSurface& aSurface, KR_DecalGroup& aGroup, KR_MainObject* anObject, int aBone, int aLastBone,
                float aSize, const KC_Vector3f& aHit, const KC_Vector2f& anUvMin, const KC_Vector2f& anUvMax,
                float aLifeTime, const KC_Matrix44* aBoneSpace);

  static KR_DecalManager* ourInstance;
};
