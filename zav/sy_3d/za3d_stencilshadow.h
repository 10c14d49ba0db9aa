// Stencil shadows: the template read from a ".sdw" file (one closed,
// simplified copy of the model per bone), the per-model instance with one
// volume record per bone, and the two volume builders (an open volume that
// ends in one apex, and a capped one for soft shadows). Drawing the volumes
// and the distances that pick soft, hard or no shadow live elsewhere.
#pragma once

#include "za3d_shadow.h"

#include "kc_matrix44.h"

#include <cstdint>

class KR_TemplateObject;

// One bone of a shadow file: positions, edges (two triangles, two
// vertices), triangles with their outward normals, vertex offset normals.
struct ZA3D_ShadowStencilBoneData
{
  ZA3D_ShadowStencilBoneData() = default;
  ~ZA3D_ShadowStencilBoneData();
  ZA3D_ShadowStencilBoneData(const ZA3D_ShadowStencilBoneData&) = delete;
  ZA3D_ShadowStencilBoneData& operator=(const ZA3D_ShadowStencilBoneData&) = delete;

  KC_String myName;
  int myNumTriangles = 0;
  KC_Vector3f* myTriangleNormals = nullptr;
  uint16_t* myTriangles = nullptr; // 3 per triangle
  int myNumVertices = 0;
  KC_Vector3f* myVertices = nullptr;
  int myNumEdges = 0;
  uint16_t* myEdges = nullptr; // 4 per edge: triangle, triangle, vertex, vertex
  KC_Vector3f* myVertexNormals = nullptr;
};

struct ZA3D_ShadowBoneLod
{
  bool myForceCaps;
  bool mySmall;
  float mySoftDistance;
  float myMaxDistance;
  float myShadowOffset;
  float myRemovalDistance;
};

// The settings the world derives shadow distances by (Zek members of the
// same names under "myShadowData"; console variables "Shadows." + the name
// without "my").
struct ZA3D_ShadowLodSettings
{
  float mySmallObjectSoftPercent = 0.2f;
  float mySmallObjectLod1Percent = 0.5f;
  float myLargeObjectSoftPercent = 0.12f;
  float myLargeObjectLod1Percent = 0.25f;
  float mySmallRemoveDistanceScale = 17.0f;
  float myLargeRemoveDistanceScale = 14.0f;
  float myLargeObjectThreshold = 14.0f;
  bool myUseShadowOffset = false;
  bool myUseDistanceFromShadowEdge = false;
  bool mySmallForceCapRendering = false;
  bool myShadowUseVolume = false;
  bool myShadowUseHeight = false;
};

// The bounding-box volume and height of a model's meshes (0 without one).
void ZA3D_ShadowMeasureModel(const KR_TemplateObject* aModel, float& aVolumeOut, float& aHeightOut);

class ZA3D_ShadowStencilTemplate : public ZA3D_ShadowTemplate
{
public:
  enum
  {
    FLAG_ALWAYS_CAPS = 0x1,
    FLAG_NO_AUTOMATIC_DISTANCES = 0x2,
    FLAG_PER_BONE_DISTANCES = 0x4,
  };
  // Capped volumes index 2 vertices per bone vertex in 16 bits.
  static constexpr int MAX_BONE_VERTICES = 32767;

  ZA3D_ShadowStencilTemplate();
  ~ZA3D_ShadowStencilTemplate() override;

  bool Load(const uint8_t* someData, uint32_t aSize, int aVersion, const char* aModelName) override;
  ZA3D_ShadowInstance* CreateInstance(KR_MainObject* aModel) override;
  void ComputeVertexNormals();
  int GetMemorySize() const;
  // Distances from the model's size and its shadow's length under aSun
  // (normalised, from the sun into the scene). aRestingFlag: the object
  // stands on the ground.
  void ComputeDistances(const KR_MainObject* aModel, const KC_Vector3f& aSun, const ZA3D_ShadowLodSettings& someSettings,
                        bool aRestingFlag);
  void ComputeBoneDistances(const KR_MainObject* aModel, const ZA3D_ShadowLodSettings& someSettings,
                            const KC_Vector3f& aSun);
  void FitRemoveDistanceToModel(const KR_MainObject* aModel, bool aSmallFlag);

  KC_GrowingArray<ZA3D_ShadowStencilBoneData*> myBones{2, 4};
  KC_GrowingArray<ZA3D_ShadowBoneLod> myBoneLods{2, 4};
  bool mySoft = false;
  bool myForceCaps = false;
  bool myPerBoneDistances = false;
  bool myNoAutomaticDistances = false;
  float mySoftDistance = -1.0f;
  float myNormalLength = -1.0f;
  float myExtrusionLength = -1.0f;
  float myMaxDistance = -1.0f;
  float myShadowOffset = 0.0f;
  float myRemovalDistance = -1.0f;
  ZA3D_ShadowStencilTemplate* myLodTemplate = nullptr;
  ZA3D_ShadowStencilTemplate* myParent = nullptr;
  int myInstanceSize = 0;
  bool mySmall = false;
  int myElementMaximum = 0;
  // Set while Load runs: a LOD chain that leads back here is refused.
  bool myLoadingFlag = false;
  // What Load added to the manager's template memory.
  int myCountedMemory = 0;

private:
  bool LoadBone(class KC_ByteReader& aReader, int aVersion, const char* aModelName);
  bool LinkLodTemplate(const char* aLodName, const char* aModelName);
};

// One bone's volume: the bound model bone, the rebuild cache and the
// vertices (relative to the bone's world position) and indices.
struct ZA3D_ShadowStencilBoneVolume
{
  ZA3D_ShadowStencilBoneVolume() = default;
  ~ZA3D_ShadowStencilBoneVolume();
  ZA3D_ShadowStencilBoneVolume(const ZA3D_ShadowStencilBoneVolume&) = delete;
  ZA3D_ShadowStencilBoneVolume& operator=(const ZA3D_ShadowStencilBoneVolume&) = delete;

  const KC_Matrix44* myBoundMatrix = nullptr;
  int myModelBone = -1;
  float myCacheKey[4] = {1234.5f, 1234.5f, 1234.5f, 1234.5f};
  float mySoftCacheKey[4] = {1234.5f, 1234.5f, 1234.5f, 1234.5f};
  ZA3D_ShadowLight myCacheLight = {};
  bool myHasCacheLight = false;
  KC_Vector3f* myVertices = nullptr;
  int myNumVertices = 0;
  uint16_t* myIndices = nullptr;
  int myNumIndices = 0;
  int myNumCapIndices = 0;
  int myNumSideIndices = 0;
  KC_Vector3f* mySoftVertices = nullptr;
  int myNumSoftVertices = 0;
  int myUnchangedFrames = 0;
  bool mySoftThisFrame = false;
  float myScale = 1.0f;
  // Builds so far (what the cache saved shows in it).
  int myBuildCount = 0;
};

class ZA3D_ShadowStencilInstance : public ZA3D_ShadowInstance
{
public:
  enum
  {
    PASS_ZPASS = 0,
    PASS_ZALWAYS = 1,
  };
  ZA3D_ShadowStencilInstance(KR_MainObject* aModel, ZA3D_ShadowStencilTemplate* aTemplate);
  ~ZA3D_ShadowStencilInstance() override;

  void BuildVolumes(int aBone) override;
  void ChoosePassType();
  void RebindBones();
  void ComputeBounds();
  bool IsBoneVisible(int aRecord) const;
  float GetRadius() const;
  ZA3D_ShadowStencilTemplate* GetStencilTemplate() const
  {
    return static_cast<ZA3D_ShadowStencilTemplate*>(myTemplate);
  }

  bool myMoving = false;
  ZA3D_ShadowStencilBoneVolume* myVolumes = nullptr;
  int myNumVolumes = 0;
  uint16_t myLayoutStamp = 0;
  bool myVisible = true;
  int myPassType = PASS_ZPASS;
  bool mySoftThisFrame = false;
  ZA3D_ShadowStencilInstance* myLodInstance = nullptr;
  float myScale = 1.0f;
  KC_Vector3f myBoundsCentre{0.0f, 0.0f, 0.0f};
  float myBoundsRadius = 0.0f;
  float myExtrusionInUse = 0.0f;
  // Set when the creation failed (the manager deletes the instance).
  bool myBindFailed = false;
  // A frame counter of the drawing, on a line of its own: the fields above
  // are read by the visibility pass and the job's workers in every frame, and
  // are stored only when they change, so that their line stays shared in
  // the caches of both.
  alignas(64) int myVerticesDrawn = 0;
};

// Batches the frame's volumes into the renderer's dynamic buffers, counts
// them into the stencil buffer and darkens what they cover with a banded
// screen quad. The builders (static) run on the job's workers, each on its
// own record.
class ZA3D_ShadowStencilRenderer
{
public:
  static constexpr int MAX_BATCH_VERTICES = 16384;
  static constexpr int MAX_BATCH_INDICES = 32768;
  enum
  {
    QUAD_HARD = -1,
    QUAD_SOFT_MASK = 0,
    QUAD_PENUMBRA = 1,
  };
  // Error codes left in ourError: 1 a volume too large for a batch, 2 the
  // buffers could not be filled.
  static int ourError;

  explicit ZA3D_ShadowStencilRenderer(const char* aSurfaceName);
  ~ZA3D_ShadowStencilRenderer();
  ZA3D_ShadowStencilRenderer(const ZA3D_ShadowStencilRenderer&) = delete;
  ZA3D_ShadowStencilRenderer& operator=(const ZA3D_ShadowStencilRenderer&) = delete;

  void Begin(int aPass);
  // aSet 1: the soft vertex set; otherwise the frame's pass type (-1: the
  // open volumes, every index).
  void AddVolume(const ZA3D_ShadowStencilBoneVolume& aRecord, const KC_Vector3f& aPosition, float aScale, int aSet);
  void Flush();
  void DrawShadowQuad(uint32_t aColor, bool anAlphaWriteFlag, bool aColorWriteFlag, int aMode);
  // The overdraw view: the alpha of the rectangle (pixels) set to aValue's
  // alpha before the volumes count their layers into it; then the screen
  // copied into aTexture and laid back as colours through the soft
  // surface's second debug pass, at anAlpha.
  void BeginOverdraw(int anX, int aY, int aWidth, int aHeight, uint32_t aValue);
  void ResolveOverdraw(float anAlpha, class KR_Texture* aTexture);
  int myPassType = 0;
  bool myOverdrawFlag = false;
  int GetBatchVertexCount() const { return myBatchVertices; }
  int GetBatchIndexCount() const { return myBatchIndices; }
  class KR_SurfaceInstance* mySurface = nullptr;
  class KR_SurfaceInstance* mySoftSurface = nullptr;

private:
  // The default shader's variants for the world-space volumes and the
  // pre-transformed quad (null where the renderer has no such shader).
  void SelectVolumeShader();
  void SelectQuadShader();
  class KR_VertexShaderVariant* myVolumeShader = nullptr;
  class KR_VertexShaderVariant* myQuadShader = nullptr;
  // Pre-transformed position, colour and one coordinate set.
  class KR_VertexShaderVariant* myOverdrawShader = nullptr;
  // The soft surface's "DebugOverdrawPass1" (the volumes' layers) and
  // "DebugOverdrawPass2" (the colours); -1 without them.
  int myOverdrawCountPass = -1;
  int myOverdrawResolvePass = -1;
  KC_Vector3f* myVertices;
  uint16_t* myIndices;
  int myBatchVertices = 0;
  int myBatchIndices = 0;

public:
  static void BuildZPassVolume(ZA3D_ShadowStencilInstance& anInstance, ZA3D_ShadowStencilBoneVolume& aRecord,
                               const ZA3D_ShadowStencilBoneData& aBone, const KC_Matrix44& aBoundMatrix);
  static void BuildCappedVolume(ZA3D_ShadowStencilInstance& anInstance, ZA3D_ShadowStencilBoneVolume& aRecord,
                                const ZA3D_ShadowStencilBoneData& aBone, const KC_Matrix44& aBoundMatrix,
                                bool aSingleBoneFlag);
  // The bone's triangles as red lines, drawn over everything.
  static void DebugDrawBone(const ZA3D_ShadowLight& aLight, const ZA3D_ShadowStencilInstance& anInstance,
                            const ZA3D_ShadowStencilBoneVolume& aRecord, const ZA3D_ShadowStencilBoneData& aBone,
                            const KC_Matrix44& aBoundMatrix);
  // The world's terrain probe: whether the segment from aFrom to aTo hits
  // the ground, and how far from aFrom. Answers no hit unless set.
  static bool (*ourTerrainProbe)(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, float* aHitDistanceOut);
  // Set while a job worker runs a batch of updates: the capped builder then
  // streams the volumes to memory past the caches. The drawing thread reads
  // each volume once after the updates; plain stores would first take every
  // line over from its cache (the larger part of a worker's update). Whoever
  // sets it fences (_mm_sfence) before the batch counts as done.
  static thread_local bool ourStreamOutput;
};

// The unit light vector (fast inverse square root), its vertical part
// raised to 0.6 while the elevation limit is on.
KC_Vector3f ZA3D_ShadowLightVector(const KC_Vector3f& aVector, bool aPointLightFlag);
