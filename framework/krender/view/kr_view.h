// One rendering of a scene from one camera into one viewport. Each frame the
// owner opens the view, the scene's objects add opaque cache entries (sorted
// by a 32-bit state key), transparent entries (sorted back to front), lights
// and halos, and the draw functions sort and draw the lists. Light setups
// hand each object its few most important lights.
#pragma once

#include "kc_growingarray.h"
#include "kc_matrix44.h"
#include "kc_vector3f.h"
#include "kr_camera.h"
#include "kr_renderstates.h"

#include <cstdint>

class KR_Light;
class KR_Mesh;
class KR_Scene;
class KR_SurfaceInstance;
class KR_Texture;

// The lights one object is drawn with.
struct KR_LightSetup
{
  enum { MAX_LIGHTS = 2 };
  uint32_t myAmbientColor;           // 0xRRGGBB
  int myNumLights;
  const KR_Light* myLights[MAX_LIGHTS];
  float myLightColors[MAX_LIGHTS][3];
  // n(n + 1) / 2 + (n - directional lights): 0 to 5.
  int myLightShaderVariant;
  int myTerminator;                  // -1
};

// Flag bits of cache and transparent entries.
// Flag bits of a cache entry as the view reads them:
//   bit   3               2         1         0
//       [keep draw mode][switch 2][switch 1][light pass]
enum
{
  KR_DRAWFLAG_LIGHTPASS = 1,         // also drawn in the per-light passes
  KR_DRAWFLAG_SWITCH1 = 2,           // passed to the surfaces as draw switch 1
  KR_DRAWFLAG_SWITCH2 = 4,           // passed to the surfaces as draw switch 2
  KR_DRAWFLAG_KEEPDRAWMODE = 8,      // keep the view's draw mode word
};
static_assert(((KR_DRAWFLAG_LIGHTPASS | KR_DRAWFLAG_SWITCH1) & (KR_DRAWFLAG_SWITCH2 | KR_DRAWFLAG_KEEPDRAWMODE)) == 0 &&
                (KR_DRAWFLAG_LIGHTPASS & KR_DRAWFLAG_SWITCH1) == 0 && (KR_DRAWFLAG_SWITCH2 & KR_DRAWFLAG_KEEPDRAWMODE) == 0,
              "cache entry flags overlap");

// An opaque mesh instance; the key's bits are drawn in kr_sortkey.h.
struct KR_CacheEntry
{
  uint32_t mySortKey;
  KR_Mesh* myMesh;
  // The bone's own surface instance (its model's textures); null draws with
  // the mesh's.
  KR_SurfaceInstance* mySurface;
  // The object's bone matrices, or its world matrix when it has no bones.
  const KC_Matrix44* myMatrices;
  const char* myObjectName;
  int myLodSelector;
  float myDepthRangeFactor;
  int myNumBoneMatrices;
  uint32_t myColor;                  // ARGB
  KR_LightSetup* myLightSetup;
  uint8_t myFlags;
  uint8_t myBytes[2];                // the second selects the mesh's bone palette
};

// A mesh, a particle record or a light halo drawn back to front: a larger key
// is drawn earlier.
struct KR_TransparentEntry
{
  float mySortKey;
  float myDepthRangeFactor;
  KR_Mesh* myMesh;                   // null for particles and halos
  KR_SurfaceInstance* mySurface;     // the bone's own instance, or null: the mesh's
  void* myParticle;                  // the particle record, or null
  const void* myObject;              // the object, or the KR_Light of a halo
  const KC_Matrix44* myMatrices;
  const char* myObjectName;
  int myNumBoneMatrices;
  KR_LightSetup* myLightSetup;
  uint32_t myColor;
  uint8_t myFlags;
  uint8_t myBytes[2];
  int myLodSelector;
  // Particle records: the byte offset of the emitter's vertices in the
  // particle renderer's shared buffer (-1: not copied yet, -2: nothing to
  // copy) and the first of its ribbon indices there (-1: none).
  int myFirstVertex;
  int myFirstIndex;
};

// Camera light of the 3D layer: what BeginFrame derives its shader values from.
struct KR_CameraLightBlock
{
  bool myEnabled;
  KC_Vector3f myColor;
  float myIntensity;
  float myFalloff;
  float myDerived[10];
  float myShaderValues[4];
};

class KR_View
{
public:
  explicit KR_View(KR_Scene* aScene);
  ~KR_View();

  KR_View(const KR_View&) = delete;
  KR_View& operator=(const KR_View&) = delete;

  void MakeCurrent();
  void BeginFrame(bool aClearFlag, uint32_t aClearColor);
  void EndFrame(bool aDrawFlag);

  // The frame's thread only.
  bool AddCacheObject(const KR_CacheEntry& anEntry);
  // Any thread (list mutex).
  bool AddTransparentEntry(const KR_TransparentEntry& anEntry);
  bool AddHaloObject(void* anObject);
  // Any thread (light mutex). Always true.
  bool AddLight(KR_Light* aLight);

  // Appended to the light-setup list; valid until the next BeginFrame.
  KR_LightSetup* CreateLightSetup(float anX, float aY, float aZ, float aRadius, uint32_t aLightMask,
                                  bool anAllowProjectedFlag);
  KR_LightSetup* CreateVertexLightSetup(float anX, float aY, float aZ, float aRadius, uint32_t aLightMask);

  void SortAndDrawCacheObjects(uint32_t aLightMask, bool aFlag);
  void DrawSortedLists(bool aDrawParticlesFlag);
  void AddHaloLightsAsTransparent();
  void DrawHalos(KC_GrowingArray<KR_Light*>& someLights);

  const KR_Camera* GetCullingCamera() const { return myCullingCamera ? myCullingCamera : &myCamera; }
  void GetListCounts(int* aCacheCountOut, int* aTransparentCountOut) const;
  void ClearLists(bool aCacheFlag, bool aTransparentFlag);
  const char* GetFirstEntryName(bool aCacheFlag) const;
  void SwapTransparentLists();
  void UpdateLodScale();
  void SetLightPassMode(int aMode);

  int GetLightSetupCount() const { return myLightSetupCount; }
  const KR_LightSetup* GetLightSetups() const { return myLightSetups; }
  int GetVisibleLightCount() const { return myVisibleLights.Count(); }
  KR_Light* GetVisibleLight(int anIndex) const { return myVisibleLights[anIndex]; }
  KC_GrowingArray<KR_Light*>& GetGroupedHaloLights() { return myHaloLights; }
  KC_GrowingArray<KR_Light*>& GetTransparentHaloLights() { return myTransparentHaloLights; }
  const KR_TransparentEntry* GetTransparentEntries() const { return myTransparent.myItems; }
  const KR_CacheEntry* GetCacheEntries() const { return myCache.myItems; }

  // The sort orders of the draw functions: cache entries ascending by key;
  // transparent entries descending, stable.
  static void SortCacheEntries(KR_CacheEntry** someEntries, int aCount);
  static void SortTransparentEntries(KR_TransparentEntry** someEntries, int aCount);

  static KR_View* ourCurrentView;
  // The frame whose cache sort is dumped to "Debug\sorting.txt" (-1: none).
  static int ourSortingDumpFrame;
  // The console variable "LodScaleBase".
  static float ourLodScaleBase;
  // Point lights below this radius light no object (the 3D layer changes it
  // around some passes).
  static float ourMinLightRadius;
  static uint32_t ourDefaultAmbientColor;
  enum { LIGHTPASS_NONE = 0, LIGHTPASS_POINT = 1, LIGHTPASS_PROJECTED = 2 };
  static int ourLightPassState;
  static KR_Texture* ourLightPassTexture;

  // ---- Fields the owner and the 3D layer set -----------------------------------------------
  KR_Scene* myScene;
  KC_Matrix44 myViewMatrix;
  KC_Matrix44 myViewProjection;
  KC_Matrix44 myCullingViewProjection;
  KR_Camera myCamera;
  KR_Camera* myCullingCamera;
  float myLodScale;
  float myLodScale2;
  KC_Vector3f myLayerDirection;
  KC_Vector3f myLayerColor;
  int myLayerValue;
  KR_CameraLightBlock myCameraLight;
  uint32_t myAmbientColor;
  int myAmbientOffsets[3];
  float myScaleValue;
  uint32_t myDrawMode;
  float myHaloDistance;
  float myFadeDistance;
  float myFadeValue;
  float myFadeParameter;
  bool myDrawFlag1;
  bool myDrawFlag2;
  float myLodFudge;
  int myMaxLightsPerObject;
  int myLightPassMode;
  bool myApplyRenderStatesFlag;
  bool myApplySurfacesFlag;
  KR_RenderStates myRenderStates;

private:
  template <class T>
  struct EntryList
  {
    T* myItems = nullptr;
    int myCapacity = 0;
    int myCount = 0;
    // Grows by 128 entries; returns the old block when it moved (the caller
    // frees it after rebasing), null otherwise.
    bool Add(const T& anItem, T** anOldBlockOut);
  };

  void DrawCurrentCacheObjectSortedList(int aMode, KR_CacheEntry* const* someEntries, int aCount, bool aFlag,
                                        const KR_Light* aPassLight);
  void DrawCurrentTransparentSortedList(KR_TransparentEntry* const* someEntries, int aCount);
  // Depth range, shader variant, bones and surface of one mesh entry; false
  // when the entry is skipped.
  bool DrawMeshEntry(KR_Mesh* aMesh, const KC_Matrix44* someMatrices, int aNumBones, int aPalette, float aDepthRange,
                     uint32_t aColor, KR_LightSetup* aLightSetup, uint8_t someFlags, int aLodSelector,
                     float aDistance, int aMode, const KR_Light* aPassLight, KR_SurfaceInstance* aSurface);
  void BeginMeshRun();
  void EndMeshRun();
  void WriteSortingDump(KR_CacheEntry* const* someEntries, int aCount);
  KR_LightSetup* AppendLightSetup(const KR_LightSetup& aSetup);
  uint32_t GetAmbientWithOffsets() const;

  EntryList<KR_TransparentEntry> myTransparent;
  EntryList<KR_TransparentEntry> myPreviousTransparent;
  EntryList<KR_CacheEntry> myCache;
  KR_LightSetup* myLightSetups;
  int myLightSetupCapacity;
  int myLightSetupCount;
  KC_GrowingArray<void*> myHaloObjects;
  KC_GrowingArray<KR_Light*> myVisibleLights;
  KC_GrowingArray<KR_Light*> myHaloLights;
  KC_GrowingArray<KR_Light*> myTransparentHaloLights;
  KC_GrowingArray<KR_Light*> myTransparentPassHalos;
  int myUnusedValue;
  // Mesh-run state: the last depth range and shader variant, the frame's own
  // near and far.
  float myRunDepthRange;
  const void* myRunVariant;
  bool myRunNearFarChanged;
  float myRunNear;
  float myRunFar;
  KC_Matrix44 myObjectViewMatrix;

  static int ourNumViews;
};
