// The shadow manager of the 3D layer: it gives model instances shadows from
// their ".sdw" files, lists the frame's shadows, culls them, updates their
// volumes (eight per task on the default job supervisor) and keeps the
// counters the console shows. Templates and volumes live in
// za3d_stencilshadow.h; the file format in za3d_shadowfile.cpp.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "kc_vector3f.h"

#include <atomic>
#include <cstdint>

class KR_MainObject;
class KT_Job;
class ZA3D_ShadowInstance;
class ZA3D_ShadowStencilInstance;
class ZA3D_ShadowBlobInstance;
class KR_SurfaceInstance;
struct ZA3D_BlobShadowGroup;
struct ZA3D_BlobRenderCacheItem;

// The light the world passes in (the sun): position, direction of travel of
// the light, point light flag.
struct ZA3D_ShadowLight
{
  KC_Vector3f myPosition;
  KC_Vector3f myDirection;
  int myPointLightFlag;

  bool operator==(const ZA3D_ShadowLight& anOther) const
  {
    return myPosition == anOther.myPosition && myDirection == anOther.myDirection &&
           myPointLightFlag == anOther.myPointLightFlag;
  }
};

// The frame's light record, filled before any volume update is posted and
// read by the builders on the workers.
struct ZA3D_ShadowShared
{
  ZA3D_ShadowShared();
  KC_Vector3f myCameraPosition;
  KC_Vector3f myLightPosition;
  KC_Vector3f myLightDirection;
  ZA3D_ShadowLight myLight;
  int myPointLightFlag;
  // -1: open volumes (soft shadows off, directional light); 0: capped.
  int myPassType;
  float myLodScale;
};

// Shared by file name; reference counted. Type 0 invalid, 1 blob, 2 stencil,
// 666 until the subclass sets it.
class ZA3D_ShadowTemplate
{
public:
  enum
  {
    TYPE_INVALID = 0,
    TYPE_BLOB = 1,
    TYPE_STENCIL = 2,
    TYPE_UNTYPED = 666,
  };

  ZA3D_ShadowTemplate();
  virtual ~ZA3D_ShadowTemplate();
  ZA3D_ShadowTemplate(const ZA3D_ShadowTemplate&) = delete;
  ZA3D_ShadowTemplate& operator=(const ZA3D_ShadowTemplate&) = delete;

  // The payload after the payload size; false on broken data.
  virtual bool Load(const uint8_t* someData, uint32_t aSize, int aVersion, const char* aModelName) = 0;
  virtual ZA3D_ShadowInstance* CreateInstance(KR_MainObject* aModel) = 0;

  // The template loaded from aFileName (shared, one more reference) or null;
  // aModelName only names the model in messages.
  static ZA3D_ShadowTemplate* Get(const char* aFileName, const char* aModelName);
  // A template from a shadow file's bytes (what Get does once the file is
  // read); the name is the template's. Null, with the reason logged, for
  // anything but a good stencil shadow file.
  static ZA3D_ShadowTemplate* CreateFromBytes(const char* aFileName, const uint8_t* someBytes, uint32_t aSize,
                                              bool aSwappedFlag, const char* aModelName);
  void AddRef() { ++myRefCount; }
  void Release();
  int GetRefCount() const { return myRefCount; }

  int myRefCount;
  ZA3D_ShadowTemplate* myNext;
  ZA3D_ShadowTemplate* myPrevious;
  int myType;
  KC_String myName;

  static ZA3D_ShadowTemplate* ourFirstTemplate;
  // The last error: 3 file missing, 4 not a shadow file, 5 unsupported
  // version, 6 bone mismatch, with its text.
  static int ourLastError;
  static char ourLastErrorText[1024];
  static void SetLastError(int aCode, const char* aText);
};

class ZA3D_ShadowInstance
{
public:
  ZA3D_ShadowInstance(KR_MainObject* aModel, ZA3D_ShadowTemplate* aTemplate) : myModel(aModel), myTemplate(aTemplate)
  {
  }
  // Releases the template's reference.
  virtual ~ZA3D_ShadowInstance();
  ZA3D_ShadowInstance(const ZA3D_ShadowInstance&) = delete;
  ZA3D_ShadowInstance& operator=(const ZA3D_ShadowInstance&) = delete;
  // Rebuilds the volumes of one bone or of all (-1) when needed.
  virtual void BuildVolumes(int aBone) = 0;

  KR_MainObject* myModel;
  ZA3D_ShadowTemplate* myTemplate;
};

class ZA3D_ShadowManager
{
public:
  // One listed or visible shadow: the instance, the bone (-1: the whole
  // model) and its scissor level.
  struct Entry
  {
    ZA3D_ShadowInstance* myInstance;
    int myBone;
    int myScissorLevel;
  };
  struct ScissorRect
  {
    float myX, myY, myWidth, myHeight;
  };

  // Stores the three surface names; makes and initialises the manager when
  // none exists (false when Init fails, the half-made one is destroyed).
  static bool Create(const char* aStencilSurface, const char* aDefaultBlobTexture, const char* aBlobSurface);
  static void Destroy();
  static ZA3D_ShadowManager* GetInstance() { return ourInstance; }

  bool Init();
  // Asserts that no template is left once the world's blob templates went.
  void ReleaseWorldData();

  // A shadow of the model from aShadowFile (null when the file does not
  // load); the manager keeps it until ReleaseInstance. The moving flag is
  // set for units and script models.
  ZA3D_ShadowInstance* CreateInstance(KR_MainObject* aModel, const char* aShadowFile, int aMovingFlag);
  // Frees an instance this manager made (any other pointer is left alone).
  void ReleaseInstance(ZA3D_ShadowInstance* anInstance);
  int GetNumInstances() const { return myInstances.Count(); }

  // Lists a shadow for this frame (bone -1: the whole model).
  void AddForRendering(ZA3D_ShadowInstance* anInstance, int aBone);
  // Blob shadows: a group per blob surface (the manager owns it; its index
  // is what blob templates name), and the frame's pass over the queued
  // parts with the colour's alpha.
  int AddBlobGroup(KR_SurfaceInstance* aSurface);
  void DeleteBlobGroups();
  int GetNumBlobGroups() const { return myBlobGroups.Count(); }
  void RenderBlobs(uint32_t aColor, const ZA3D_ShadowLight& aLight);
  int GetBlobCacheCapacity() const { return myMaxNumBlobRenderCachItems; }
  int GetRequestedBlobCapacity() const { return myRequestedBlobCapacity; }
  int GetQueuedBlobParts() const { return myFirstAvailableBlobRenderCacheItem; }
  // Culls the listed shadows against the current view and updates the
  // volumes of the visible ones (queued on the job when threaded).
  void RenderStencil_Start(const ZA3D_ShadowLight& aLight);
  // Waits for the volume updates, counts the visible shadows by pass and,
  // without the keep-list flag, empties the listed shadows.
  void RenderStencil(const ZA3D_ShadowLight& aLight, uint32_t aColor, bool aKeepListFlag);
  // The debug views: the culling's swept cylinders of the listed shadows
  // (and their bounds in green), and their bones' triangles in red.
  void DebugDrawBounds(const ZA3D_ShadowLight& aLight, uint32_t aColor);
  void DebugDrawGeometry(const ZA3D_ShadowLight& aLight, int aLayer, int anUnused);
  // The overdraw view: the listed shadows counted again with every volume
  // layer adding 256 / aMaxLayers to the alpha; empties the listed shadows.
  void RenderOverdraw(const ZA3D_ShadowLight& aLight, float anAlpha, int aMaxLayers, class KR_Texture* aTexture);
  static void DebugDrawCylinder(const KC_Vector3f& aStart, const KC_Vector3f& anEnd, float aRadius, uint32_t aColor);
  // Where a listed entry's shadow starts, its extrusion and radius, as the
  // culling takes them; false for a bone outside the template.
  bool GetEntrySweep(const Entry& anEntry, const ZA3D_ShadowLight& aLight, bool aGroundClipFlag,
                     KC_Vector3f& aStartOut, KC_Vector3f& anExtrusionOut, float& aRadiusOut) const;
  static bool IsSweepVisible(const KC_Vector3f& aStart, const KC_Vector3f& anExtrusion, float aRadius);
  // The band of the view (index into the scissor levels) that holds a
  // shadow's lowest projected point; 0 with scissoring off or a point light.
  int GetScissorLevel(const ZA3D_ShadowStencilInstance& anInstance, int aBone, const KC_Vector3f& anExtrusion,
                      float aLength, bool aPointLightFlag) const;
  class ZA3D_ShadowStencilRenderer* GetStencilRenderer() const { return myStencilRenderer; }
  // Runs the unfinished batch here and waits for the posted ones.
  void FinishUpdates();
  void UpdateInstance(const Entry& anEntry);

  // The band of the screen in which shadows fade out, as fractions of the
  // screen height: "Shadows.ScreenFadeStart" and "Shadows.ScreenFadeStop"
  // scaled by how level the current view's camera looks and, with the
  // ground-height query, how close above the ground it is. Both 0 with
  // "Shadows.ScreenFadeEnable" off, under "superscreenshot" or without a
  // current view.
  static void GetScreenFade(float& aStartOut, float& aStopOut);

  // The default distance shadows are drawn to (world units); the blob fade
  // ends there and starts at 0.8 of it.
  void SetShadowDistance(float aDistance);
  float GetShadowDistance() const { return ourDefaultShadowDistance; }
  static float GetDefaultShadowDistance() { return ourDefaultShadowDistance; }
  // Bytes of the shadow buffers (for the memory summary): templates and
  // instances.
  int GetBufferBytes() const { return myTemplateMemory + myInstanceMemory; }

  void AddTemplateMemory(int aBytes) { myTemplateMemory += aBytes; }
  void RemoveTemplateMemory(int aBytes) { myTemplateMemory = myTemplateMemory > aBytes ? myTemplateMemory - aBytes : 0; }
  void AddInstanceMemory(int aBytes) { myInstanceMemory += aBytes; }
  void RemoveInstanceMemory(int aBytes) { myInstanceMemory = myInstanceMemory > aBytes ? myInstanceMemory - aBytes : 0; }
  // From the volume builders, on any thread: a worker's count is summed
  // over its batch and added once, so that the builders of different
  // workers do not contend for the counter.
  void AddComputedVertices(int aCount);

  // The console commands "Shadows.Stats" and "Shadows.MemoryStats".
  bool PrintStats(char* aBuffer) const;
  bool PrintMemoryStats(char* aBuffer) const;
  // The two commands' handlers: false ("not available") without a manager.
  static bool StatsCommand(char* aBuffer);
  static bool MemoryStatsCommand(char* aBuffer);
  // "(level: count), " for every scissor level used this frame.
  KC_String GetScissorBuckets() const;

  // The sun direction without its vertical part (offsets distance tests).
  void SetHorizontalLightDirection(const KC_Vector3f& aDirection) { myHorizontalLightDirection = aDirection; }
  const KC_Vector3f& GetHorizontalLightDirection() const { return myHorizontalLightDirection; }

  const KC_GrowingArray<Entry>& GetListed() const { return myListed; }
  const KC_GrowingArray<Entry>& GetVisible() const { return myVisible; }
  int GetPostedTaskCount() const { return myPostedTasks; }
  int GetInlineUpdateCount() const { return myInlineUpdates; }

  // Frame counters, filled by RenderStencil.
  int myZPassInstances = 0;
  int mySoftZPassInstances = 0;
  int myZAlwaysInstances = 0;
  int mySoftZAlwaysInstances = 0;
  int myDrawCalls = 0;
  int myPartsDrawn = 0;
  // On a line of its own: the workers add to it while they build.
  alignas(64) std::atomic<int> myComputedVertices{0};
  alignas(64) int myAppendedVertices = 0;
  int myBoneVerticesDrawn = 0;
  int myTemplateMemory = 0;
  int myInstanceMemory = 0;
  KC_GrowingArray<ScissorRect> myScissorLevels{2, 4};
  KC_GrowingArray<int> myScissorLevelCounts{2, 4};
  // Read by every worker for every volume: on lines of its own, which
  // nothing written during the updates shares.
  alignas(64) ZA3D_ShadowShared shared;

  // What the application gives the shadow drawing (null: none). The ground
  // height under a position (the query flags of the main objects' GetY);
  // the screen fade lowers the band near the ground with it.
  static float (*ourGroundHeightQuery)(const KC_Vector3f& aPosition, int aQueryFlags);
  // Asked before an object's stencil shadow is drawn: true when the
  // application draws that shadow itself.
  static bool (*ourStencilShadowHook)(const KR_MainObject* anObject);

  // 1: stencil volumes; 0: no shadow file loads.
  static int ourTemplateMode;
  // The light vector's elevation limit (on; the briefing room turns it off
  // while it draws).
  static bool ourLightElevationLimit;
  static const char* GetStencilSurfaceName() { return ourStencilSurface.GetString(); }

private:
  ZA3D_ShadowManager() = default;
  ~ZA3D_ShadowManager();
  void ResetFrameStats();
  void FitMaxDistanceToModel(ZA3D_ShadowStencilInstance* anInstance);
  void QueueUpdate(const Entry& anEntry);
  // Posts the filled batches not posted yet to the job in one go.
  void PostQueuedBatches();
  void QueueBlobParts(ZA3D_ShadowBlobInstance& anInstance);
  static void UpdateBatchTask(void* someData);

  alignas(64) KC_GrowingArray<ZA3D_ShadowInstance*> myInstances{16, 16};
  KC_GrowingArray<ZA3D_BlobShadowGroup*> myBlobGroups{16, 16};
  KC_GrowingArray<ZA3D_BlobRenderCacheItem> myBlobCache;
  int myMaxNumBlobRenderCachItems = 0;
  int myRequestedBlobCapacity = 0;
  int myFirstAvailableBlobRenderCacheItem = 0;
  KC_GrowingArray<Entry> myVisible{128, 128};
  KC_GrowingArray<ZA3D_ShadowTemplate*> myBlobTemplates{4, 4};
  KC_GrowingArray<Entry> myListed{64, 64};
  KT_Job* myJob = nullptr;
  class ZA3D_ShadowStencilRenderer* myStencilRenderer = nullptr;
  Entry myBatch[8] = {};
  int myBatchCount = 0;
  int myPostedTasks = 0;
  int myInlineUpdates = 0;
  bool myBlobShadowsOn = true;
  bool myStencilShadowsOn = true;
  float myBlobFadeStart = 0.0f;
  float myBlobFadeEnd = 0.0f;
  KC_Vector3f myHorizontalLightDirection{0.0f, 0.0f, 0.0f};

  static float ourDefaultShadowDistance;
  static KC_String ourStencilSurface;
  static KC_String ourDefaultBlobTexture;
  static KC_String ourBlobSurface;
  static ZA3D_ShadowManager* ourInstance;
};
