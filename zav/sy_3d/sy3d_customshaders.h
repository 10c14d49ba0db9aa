// The 3D layer's own vertex shaders in the renderer's shader list: GetY draws
// meshes that follow the ground (heights kept in SY3D_GetYCache), Void and
// Distort draw nothing themselves but record their draws for the world's
// void and heat-haze passes, which read and empty the two record lists. The
// void drift point the generated shaders read lives here as well.
#pragma once

#include "kc_growingarray.h"
#include "kc_matrix44.h"
#include "kc_vector3f.h"
#include "kr_vertexshader.h"

#include <cstdint>

class KR_Mesh;
class KR_SurfaceInstance;
class SYCO_Map;
class SY3D_GetYCache;
struct KR_MeshLod;

// The part of a mesh one draw covers: its LOD record (an animated LOD's
// frame) and the vertex and index ranges.
struct SY3D_MeshRange
{
  const KR_MeshLod* myLod;
  int myFirstVert;
  int myNumVerts;
  int myFirstIndex;
  int myNumInds;
};

// The LOD for a LOD distance: the last when the distance reaches its
// distance, else the first whose distance is not below it. False for a mesh
// without LODs.
bool SY3D_SelectLodByDistance(const KR_Mesh& aMesh, float aLodDistance, int& anIndexOut);
// The range of LOD anIndex (clamped) at aTime: an animated LOD gives its
// frame int(frame rate x time) modulo its frame count.
bool SY3D_SelectMeshRange(const KR_Mesh& aMesh, int anIndex, float aTime, SY3D_MeshRange& aRangeOut);

// One recorded void draw.
struct ZA3D_VoidPolygon
{
  const KR_Mesh* myMesh;
  const KR_MeshLod* myLod;
  KC_Matrix44 myWorldViewMatrix;
  const void* myMaterialSetup;
  int myFirstVert;
  int myNumVerts;
  int myFirstIndex;
  int myNumInds;
};

// One recorded distortion draw.
struct SY3D_DistortPolygon
{
  const KR_Mesh* myMesh;
  const KR_MeshLod* myLod;
  KC_Matrix44 myWorldViewMatrix;
  KR_SurfaceInstance* mySurface;
  float* myMaterialSetup;
  float mySavedSetupValue;
  int myFirstVert;
  int myNumVerts;
  int myFirstIndex;
  int myNumInds;
};

// The shader the three build on: the world-view and world matrices of the
// object being drawn as the drawing code left them.
class SY3D_CustomVShaderBase : public KR_VertexShader
{
public:
  SY3D_CustomVShaderBase(const char* aName, const char* anAlias, int aSortClass);
  // The object's world matrix: its first bone matrix, taken back out of view
  // space when a view is current.
  static KC_Matrix44 GetCurrentWorldMatrix();
  static KC_Matrix44 GetCurrentWorldViewMatrix();
  int GetMaxBones() override { return 1000; }
};

class SY3D_GetY_VShader : public SY3D_CustomVShaderBase
{
public:
  static bool Create();
  static void Destroy();
  static SY3D_GetY_VShader* GetInstance() { return ourInstance; }
  // At every viewport update: registers the console variables once, then
  // drops the cache entries unused for more than two frames.
  static void Update();

  KR_VertexShaderVariant* CreateVariant(const KR_VertexShaderSetupData& aSetup) override;
  void ReleaseVariant(KR_VertexShaderVariant* aVariant) override;
  void SelectVariant(KR_VertexShaderVariant* aVariant) override;
  // Remembers the object's world matrix, then the wrapped shader draws in
  // world space: its world-view matrix becomes the view's camera matrix.
  bool Prepare(const KR_VertexShaderSetupData* aSetup) override;
  bool SupportsFeature(int aFeature) override;
  void DrawMesh(KR_Mesh* aMesh, int aLodSelector, float aDistance) override;
  bool AddMesh(KR_Mesh* aMesh) override;
  void AdjustSetupData(KR_VertexShaderSetupData& aSetup) override;

  // The ground-following vertices of one range: world x and z, the ground
  // height plus the vertex's own y; through the cache when it is on, the LOD
  // is not animated and the range has more than 4 vertices. someVerts hold
  // the range's vertices (aStride bytes each) and are written in place.
  void FollowGround(const KR_Mesh& aMesh, const SY3D_MeshRange& aRange, const KC_Matrix44& aWorld,
                    uint8_t* someVerts, int aStride, const SYCO_Map& aMap);

  SY3D_GetYCache& GetCache() { return *myCache; }
  const KC_Matrix44& GetPreparedWorldMatrix() const { return myWorldMatrix; }

  // Mesh flag: the ground height leaves the water out (the mesh lies on the
  // river bed).
  enum { MESHFLAG_IGNORE_WATER = 0x800 };

  static bool ourSkipRendering;
  static bool ourEnableCache;
  static int ourCacheSize;
  static float ourCacheUpdateTimeAfterGroundDeform;
  // The game time at which the map's last ground deformation finished; the
  // terrain sets it, the cache flushes after it.
  static float ourGroundDeformTime;
  // Terrain queries made by the draws (statistics for tests and benchmarks).
  static int64_t ourGroundQueries;
  // Look entries up by walking the list instead of the hash (the plain
  // search, kept for comparison).
  static bool ourLinearLookup;

private:
  SY3D_GetY_VShader();
  ~SY3D_GetY_VShader() override;

  KR_VertexShader* myWrapped;
  SY3D_GetYCache* myCache;
  KC_Matrix44 myWorldMatrix;
  KC_Matrix44 myCameraMatrix;
  KC_GrowingArray<uint8_t> myVertexScratch;
  KC_GrowingArray<uint16_t> myIndexScratch;

  static SY3D_GetY_VShader* ourInstance;
  static bool ourConsoleRegistered;
};

// What Void and Distort share: one handle for every mesh, no drawing.
class SY3D_RecordingVShader : public SY3D_CustomVShaderBase
{
public:
  SY3D_RecordingVShader(const char* aName, const char* anAlias, int aSortClass);
  ~SY3D_RecordingVShader() override;

  KR_VertexShaderVariant* CreateVariant(const KR_VertexShaderSetupData& aSetup) override;
  void ReleaseVariant(KR_VertexShaderVariant* aVariant) override;
  void SelectVariant(KR_VertexShaderVariant* aVariant) override;
  // Remembers the material set-up of the object about to be drawn.
  bool Prepare(const KR_VertexShaderSetupData* aSetup) override;
  bool SupportsFeature(int aFeature) override { return false; }
  bool AddMesh(KR_Mesh* aMesh) override;

  int GetHandleRefCount() const { return myHandleRefs; }

protected:
  KR_VertexShaderVariant* myHandle;
  int myHandleRefs;
  const KR_VertexShaderSetupData* myMaterialSetup;
};

class ZA3D_Void_VShader : public SY3D_RecordingVShader
{
public:
  static bool Create();
  static void Destroy();
  static ZA3D_Void_VShader* GetInstance() { return ourInstance; }
  void DrawMesh(KR_Mesh* aMesh, int aLodSelector, float aDistance) override;
  // Records one range (the draw's work; public for the passes' tests).
  void Record(const KR_Mesh& aMesh, const SY3D_MeshRange& aRange);

  // Once a frame: x and z run between 0 and about 1000 and back.
  static void UpdateDriftPoint();
  static void ResetDriftPoint();

  static KC_GrowingArray<ZA3D_VoidPolygon> ourVoidPolygons;
  static KC_Vector3f ourDriftPoint;
  static float ourDriftDirection;

private:
  ZA3D_Void_VShader();
  ~ZA3D_Void_VShader() override;
  static ZA3D_Void_VShader* ourInstance;
};

class SY3D_Distort_VShader : public SY3D_RecordingVShader
{
public:
  static bool Create();
  static void Destroy();
  static SY3D_Distort_VShader* GetInstance() { return ourInstance; }
  void DrawMesh(KR_Mesh* aMesh, int aLodSelector, float aDistance) override;
  void Record(const KR_Mesh& aMesh, const SY3D_MeshRange& aRange);

  static KC_GrowingArray<SY3D_DistortPolygon> ourDistortPolygons;
  // The front end's heat-haze option, once the engine exists.
  static const bool* ourHeatHazeEnabled;

private:
  SY3D_Distort_VShader();
  ~SY3D_Distort_VShader() override;
  static SY3D_Distort_VShader* ourInstance;
};

// What the render front end calls: the three in their order.
namespace SY3D_CustomShaders
{
  bool Create();
  void Destroy();
  // Whether the three exist.
  bool Exist();
  // The distortion shader reads the heat-haze switch through this address.
  void SetHeatHazeFlagAddress(const bool* aFlag);
}
