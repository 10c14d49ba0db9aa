// The speed-tree forests of the loaded map and their manager: the forests'
// tree lists with one frame flag word and two alpha words per tree, the
// per-frame update (as a job of the world's job list or directly), wind
// sources, push-overs, explosions and placed trees, the forest passes and
// the editor's forest saving, tree sets and tree images. The trees
// themselves are ZA3D_SpeedTreeObject (za3d_speedtreewrapper.h); the
// document layout is za3d_speedtreeforest_document.h.
#pragma once

#include "kc_growingarray.h"
#include "kc_matrix44.h"
#include "kc_string.h"
#include "kc_vector3f.h"
#include "kc_vector4f.h"
#include "kt_mutex.h"
#include "za3d_speedtreeforest_lighting.h"
#include "za3d_speedtreewrapper.h"

#include <cstdint>

class KC_Image;
class KR_CustomShader;
class KR_IndexBuffer;
class KR_SurfaceInstance;
class KR_Texture;
class KR_VertexBuffer;
struct KR_VertexShaderVariant;
class KT_Job;
class SY3D_Rep;
class SYCO_MissionInfo;
class VelmType;
class Zek;
struct ZA3D_SpeedTreeDocumentForest;
struct ZA3D_SpeedTreeDocumentPlacement;
struct ZA3D_SpeedTreeDocumentType;

// Bits of a tree's frame flag word (the forest's myTreeFlags) beyond the
// four the trees read (ZA3D_SpeedTreeFrameFlag).
enum : uint32_t
{
  ZA3D_TREEFRAME_INSTANCE = 0x10,   // not a type's master; kept
  ZA3D_TREEFRAME_FLATTENED = 0x20,  // kept
  ZA3D_TREEFRAME_BURNT = 0x40,      // darkness 0.1 or less
  // What the update writes; the other bits are kept.
  ZA3D_TREEFRAME_UPDATED = ZA3D_TREEFRAME_DRAW_3D | ZA3D_TREEFRAME_DRAW_BILLBOARD | ZA3D_TREEFRAME_NEAR |
                           ZA3D_TREEFRAME_FADED_OUT | ZA3D_TREEFRAME_BURNT
};

// Push-over kinds with their duration factors.
enum SpeedTreePushOverType
{
  SPEEDTREE_PUSHOVER_BY_SOURCE = 0,
  SPEEDTREE_PUSHOVER_BY_BLAST = 1,
  SPEEDTREE_PUSHOVER_FLATTENED = 2,
  SPEEDTREE_PUSHOVER_NUM_TYPES = 3
};

// A timed wind source: a steady one (kind 0) that bends the trees in its
// radius and pushes over those it reaches as a push source, or a shockwave
// (kind 1) whose front runs out to its full radius.
class ZA3D_SpeedTreeWindSource : public ZA3D_ISpeedTreeForceSource
{
public:
  enum
  {
    KIND_STEADY = 0,
    KIND_SHOCKWAVE = 1
  };

  KC_Vector3f GetCurrentPosition() const override { return myPosition; }
  KC_Vector3f GetPreviousPosition() const override { return myPreviousPosition; }
  float GetRadius() const override { return myRadius; }
  KC_Vector3f GetWindForce(ZA3D_SpeedTreeObject& aTree) override;
  float GetSquash(const ZA3D_SpeedTreeObject& aTree) override;
  bool TryPushOver(ZA3D_SpeedTreeObject& aTree) override;

  int myKind = KIND_STEADY;
  KC_Vector3f myPosition = KC_Vector3f(0.0f, 0.0f, 0.0f);
  KC_Vector3f myPreviousPosition = KC_Vector3f(-1.0f, -1.0f, -1.0f);
  float myRadius = 0.0f;
  float myStrength = 0.0f;
  float myOscillationAmount = 0.1f;
  float myOscillationFrequency = 1.0f;
  float myLifetime = 0.0f;  // seconds; -1 lives for ever
  float myExpandTime = 0.0f;
  float myStartTime = 0.0f;
  float myFullRadius = 0.0f;
};

// The billboard images of one tree type made in memory: view 0 of each kind
// (side colour, side normal map, top colour, top normal map; the top views
// reduced to a quarter of the target's side, at least 16 pixels) and the
// eight side views side by side for both side kinds (the "_multi" images,
// eight times as wide, direction 0 leftmost). Deletes its images.
struct ZA3D_SpeedTreeBillboardImages
{
  ZA3D_SpeedTreeBillboardImages() = default;
  ~ZA3D_SpeedTreeBillboardImages();
  ZA3D_SpeedTreeBillboardImages(const ZA3D_SpeedTreeBillboardImages&) = delete;
  ZA3D_SpeedTreeBillboardImages& operator=(const ZA3D_SpeedTreeBillboardImages&) = delete;

  ZA3D_SpeedTreeObject* myMaster = nullptr;  // the type's master object
  KC_String myBaseName;                      // the model file's name without folder and extension
  KC_Image* myImages[4] = {nullptr, nullptr, nullptr, nullptr};  // by kind, ZA3D_SpeedTreeImageView::KIND_*
  KC_Image* myMultiImages[2] = {nullptr, nullptr};               // kinds 0 and 1, eight views
};

class ZA3D_SpeedTreeForest : public ZA3D_ISpeedTreeForest
{
public:
  ZA3D_SpeedTreeForest();
  ~ZA3D_SpeedTreeForest() override;
  ZA3D_SpeedTreeForest(const ZA3D_SpeedTreeForest&) = delete;
  ZA3D_SpeedTreeForest& operator=(const ZA3D_SpeedTreeForest&) = delete;

  // ---- Documents ----------------------------------------------------------------------
  // One forest record of a forest document or tree set, with its textures
  // and shaders; false (logged) when no tree type loads or the forest
  // surface is missing.
  bool Load(const Zek* aForestRecord, const char* aCompositeMap, const char* aCompositeNormalmap,
            const char* aCompositeShadowmap, bool aTreeSetMode);
  // The tree objects of one forest record: per type a master followed by
  // its instances. True when at least one type loaded.
  bool CreateForest(const Zek* aForestRecord, bool aTreeSetMode);
  // The same from records already read.
  bool CreateForest(const ZA3D_SpeedTreeDocumentForest& aRecord, const Zek* aBillboardList, bool aTreeSetMode);
  // The forest as document records: the types with at least one object that
  // is not parked, each with its instances that are not parked.
  void MakeDocument(ZA3D_SpeedTreeDocumentForest& anOut) const;

  // ---- Frame ---------------------------------------------------------------------------
  void Update();
  void ApplyLodDistances(int aMode);
  void Render();

  // ---- ZA3D_ISpeedTreeForest -----------------------------------------------------------
  int GetObjectCount() const override { return myTrees.Count(); }
  ZA3D_SpeedTreeObject* GetObject(int anIndex) const override;
  void SetTreeColour(int anIndex, uint32_t aColour) override;
  uint32_t GetTreeAlpha(int anIndex) const override;
  uint32_t* GetTreeFrameFlags(int anIndex) override;
  void SetPerTreeFlags(int anIndex, uint8_t aValue) override;
  KR_SurfaceInstance* GetEditorCompositeSurface() const override { return myEditorCompositeSurfaceInstance; }
  KR_SurfaceInstance* GetCompositeSurface() const override { return mySurface; }

  // Renumbers the trees' own indices after the list changed.
  void RenumberTrees();
  // The master of the type whose block holds anIndex, or -1.
  int FindMasterIndex(int anIndex) const;

  KC_String myName;
  KC_String myPackedFilesArchive;
  KC_String myCompositeMap;
  KC_String myCompositeNormalmap;
  KC_String myCompositeShadowmap;
  KC_String myRootModel;
  KC_String myBurnedRootModel;
  KC_GrowingArray<ZA3D_SpeedTreeObject*> myTrees;
  KC_GrowingArray<uint32_t> myTreeFlags;
  KC_GrowingArray<uint32_t> myTreeAlphas;
  KC_GrowingArray<uint32_t> myReflectionAlphas;
  KC_GrowingArray<uint8_t> myPerTreeFlags;
  bool myVisible;
  bool mySaveSelected;
  KR_SurfaceInstance* mySurface;
  KR_SurfaceInstance* myEditorCompositeSurfaceInstance;
  int myBillboardSurfacePassIndex;
  int myLeafSurfacePassIndex;
  int myShadowPassIndex;
  // The program of the forest's shadow batches (two streams: the type's
  // geometry and the per-tree placements); made by the first shadow pass,
  // null (logged once) when it cannot be made.
  KR_CustomShader* GetShadowShader();

private:
  KR_CustomShader* myShadowCustomShader;
  bool myShadowShaderFailed;
  bool CreateRenderResources(const char* aCompositeMap);
  bool CreateTreeType(const ZA3D_SpeedTreeDocumentType& t, const Zek* aBillboardList, bool aTreeSetMode,
                      bool aVeryLowQuality, ZA3D_SpeedTreeTemplateData*& aPrevious);
  int AddInstances(ZA3D_SpeedTreeObject& aMaster,
                   const KC_GrowingArray<ZA3D_SpeedTreeDocumentPlacement>& someEntries, uint32_t aFlags,
                   const KC_String& aFilename);
  void FinishTreeLists();
};

class ZA3D_SpeedTree : public ZA3D_ISpeedTreeHost
{
public:
  // ---- Singleton (za3d_speedtreeforest_setup.cpp) --------------------------------------
  static bool Create();
  static void Destroy();
  static ZA3D_SpeedTree* GetInstance() { return ourInstance; }
  bool Init();
  // Deletes every forest with its trees; the generation counts up, so that
  // whoever kept a tree of them can tell it is gone.
  bool ClearForests();
  static unsigned GetForestGeneration() { return ourForestGeneration; }
  // The world's map load: creates the manager when needed, resets its
  // per-map state and, unless there is no file or speed trees are off,
  // reads the map's tree lighting and loads the forests of aForestFile.
  // False only when the manager cannot be created.
  static bool InitAndLoad(const char* aForestFile, const SYCO_MissionInfo* aMission, bool aVeryLowQuality,
                          bool aNoSpeedTreesFlag);
  // The map's tree lighting from exactly one source (za3d_speedtreeforest_lighting.h).
  void SetOverridesFromVelmOrZek(VelmType* aVelmEnvironment, const Zek* aZekEnvironment);

  // ---- Frame (za3d_speedtreeforest_update.cpp) ----------------------------------------
  // The per-view step on the main thread; the forest update follows.
  void UpdateVisibleTrees();
  void UpdateForests();
  // The forest update as a task of aJob when aThreadingFlag is set (else at
  // once); FinishForestUpdate waits for it and then carries out the effect
  // requests the trees made meanwhile.
  void StartForestUpdate(KT_Job* aJob, bool aThreadingFlag);
  void FinishForestUpdate(KT_Job* aJob);
  void ApplyLodDistances();
  void SetCamera(const KC_Vector3f& aPosition, const KC_Vector3f& aDirection) override;
  static KC_Vector3f ClampSunDirection(const KC_Vector3f& aDirection);
  void SetKitLights();
  void GetBacklight(KC_Vector3f& aColour, float& aStrength, bool aPremultiplyFlag) const;
  float GetStemRootHeight() const;
  float GetStemRootMaxDarkness() const;
  float GetShadowStrength() const { return myShadowStrength; }
  void ClearLightingOverrides() { myLightingOverrides.Clear(); }
  static void ResetMemoryStats();
  bool SetForestVisible(const char* aName, bool aVisibleFlag);
  bool IsForestVisible(const char* aName) const;
  // The frame's inputs the world hands over before the update (camera of
  // the view, game time and frame number, environment).
  struct FrameInput
  {
    KC_Vector3f myCameraPosition = KC_Vector3f(0.0f, 0.0f, 0.0f);
    KC_Vector3f myCameraDirection = KC_Vector3f(0.0f, 0.0f, 1.0f);
    float myGroundHeightUnderCamera = 0.0f;
    bool myHasEnvironment = false;
    float myWindStrength = 0.0f;
    float myWindDirectionX = 0.0f, myWindDirectionZ = 0.0f;
    KC_Vector3f myAmbientColour = KC_Vector3f(0.5f, 0.5f, 0.5f);
    float myShadowValue = 0.5f;
    KC_Vector3f mySunDirection = KC_Vector3f(0.0f, -1.0f, 0.0f);
    KC_Vector3f mySunColour = KC_Vector3f(1.0f, 1.0f, 1.0f);
    float mySunOverbright = 1.0f;
    float myCellSize = 0.0f;  // 0: no world
    // The view's clip planes (a point p is inside when x p.x + y p.y + z p.z
    // + w >= 0); none: everything is in view.
    int myNumPlanes = 0;
    KC_Vector4f myPlanes[6];
  };
  FrameInput myFrameInput;

  // ---- Interactions (za3d_speedtreeforest_interact.cpp) -------------------------------
  void AddWindSource(const ZA3D_SpeedTreeWindSource& aSource);
  void UpdateWindSources();
  void RegisterWindSource(ZA3D_SpeedTreeWindSource* aSource);
  void RegisterPushSource(ZA3D_SpeedTreeWindSource* aSource);
  static void SetPushOverTime(ZA3D_SpeedTreeObject* aTree, int aType, float aDelay, float anElapsed);
  bool PushOver(ZA3D_SpeedTreeObject* aTree, const KC_Vector3f& aFrom, bool aFollowGroundFlag);
  bool ComputePushOver(ZA3D_SpeedTreeObject* aTree, float aHeading, bool aFollowGroundFlag);
  // Explodes aTrees (the trees the explosion's cells list; the world's
  // cells list none while every tree refers to the manager's cell).
  void Explode(const KC_Vector3f& aCentre, float aRadius);
  void Explode(const KC_Vector3f& aCentre, float aRadius, const KC_GrowingArray<ZA3D_SpeedTreeObject*>& someTrees);
  ZA3D_SpeedTreeObject* AddTree(const char* aTypeName, float anX, float aY, float aZ, float aHeading);
  bool MoveTree(ZA3D_SpeedTreeObject* aTree, float anX, float aY, float aZ, float aHeading);
  bool RemoveTree(ZA3D_SpeedTreeObject* aTree);
  void RemoveEffectRep(SY3D_Rep* aRep);
  void UpdateBurnDarkness();
  bool ApplyTreeState(int aForestIndex, int aTreeIndex, int aHeadingDegrees, uint32_t someStateBits);
  // Which forest holds the tree, or null.
  ZA3D_SpeedTreeForest* FindForest(const ZA3D_SpeedTreeObject* aTree) const;

  // ---- ZA3D_ISpeedTreeHost -------------------------------------------------------------
  void ApplyTreeEvent(ZA3D_SpeedTreeObject& aTree, int anEvent) override;
  SY3D_Rep* CreateEffect(const char* aName, const KC_Vector3f& aPosition, const KC_Vector3f& aDirection) override;
  void FadeOutRep(SY3D_Rep* aRep, float aTime, bool aDeleteFlag) override;
  void AddTreeWithEffectReps(ZA3D_SpeedTreeObject* aTree) override;
  void CountDraw(int aKind) override;
  bool IsSphereInView(const KC_Vector3f& aCentre, float aRadius) override;
  void PrintConsole(const char* aText) override;
  // Drawing (za3d_speedtreeforest_draw.cpp): one tree part through the
  // current renderer and view with the tree programs; the type images into
  // a render target saved as aFile (TGA, with alpha when the view asks).
  void DrawTreePart(const ZA3D_SpeedTreeDrawCall& aCall) override;
  int FillTreePartRegisters(const ZA3D_SpeedTreeDrawCall& aCall, bool aLeavesFlag, float (*someRegisters)[4]);
  void UploadLeafConstants(const KC_Vector4f* someConstants, int aFirst, int aCount) override;
  int RenderTreeImage(ZA3D_SpeedTreeObject& aMaster, const ZA3D_SpeedTreeImageView& aView, const char* aFile) override;
  KC_Matrix44 GetViewMatrix() override;
  // Draws aCount billboard vertices (four per billboard, world space) of
  // one tree type with aSurface's billboard pass in one draw.
  // aTypeImagesFlag: aSurface holds the type's own billboard images (the
  // eight-view strip with the high-quality shaders), not the composite map.
  void DrawBillboards(const ZA3D_SpeedTreeBillboardVertex* someVertices, int aCount, KR_SurfaceInstance* aSurface,
                      bool aTypeImagesFlag);
  // The billboard program's lighting and view constants, slots 1 to 6 (in
  // someSlots[0..5]) for a camera with aWorldToCamera, set through the slot
  // setters below.
  void GetBillboardConstants(const KC_Matrix44& aWorldToCamera, bool aTypeImagesFlag, KC_Vector4f someSlots[6]);

  // ---- Tree lighting constants (za3d_speedtreeforest_render.cpp) -------------------------
  // The four-float constants every tree program reads, by slot: 1 the
  // ambient (times a factor) or the shadow colour, 2 the overbright value,
  // 3 the sun colour, 4 the sun direction in view space, 5 the backlight,
  // 6 the billboard view step.
  enum { NUM_CONSTANT_SLOTS = 8 };
  // Factor exactly 1: the frame's ambient colour with alpha 1; otherwise
  // every component times the factor, clamped to 0..1.
  void SetAmbientConstant(float aFactor);
  void SetShadowColourConstant();
  void SetOverbrightConstant();
  void SetSunColourConstant();
  void SetSunDirectionConstant(const KC_Matrix44& aWorldToCamera);
  // Slots outside 0 .. NUM_CONSTANT_SLOTS - 1 are ignored.
  void SetShaderConstant(int aSlot, float x, float y, float z, float w);
  KC_Vector4f GetShaderConstant(int aSlot) const;

  // ---- The lights of a tree draw ---------------------------------------------------------
  struct LightRecord
  {
    KC_Vector3f myDirection;  // the way the light shines
    KC_Vector3f myColour;
    float myOverbright;
  };
  // The frame's sun: its direction, colour and overbright value.
  LightRecord GetSunRecord() const;
  // The branch and leaf draws: the sun with the frame's overbright value and
  // sun colour, and up to two extra lights; the light mode is
  // n x (n + 1) / 2 + n - 1 for n lights.
  void SetupLitVertexShader(const LightRecord& aSun, const LightRecord* aLight2, const LightRecord* aLight3);
  // The frond draws: the sun alone, turned straight down with overbright 0
  // for the draw; aSun is as it was afterwards.
  void SetupSunLitVertexShader(LightRecord& aSun);
  const LightRecord& GetDrawLight(int anIndex) const { return myDrawLights[anIndex]; }
  int GetDrawLightCount() const { return myDrawLightCount; }
  int GetDrawLightMode() const { return myDrawLightMode; }
  // The branch-and-frond (0), leaf (1) or billboard (2) program, made on first use;
  // null (logged once) when it cannot be made.
  KR_CustomShader* GetTreeShader(int aKind);
  void ReleaseTreeShaders();

  // The 3D world's effect factory (null: no effects are made).
  typedef SY3D_Rep* (*EffectSpawner)(const char* aName, const KC_Vector3f& aPosition, const KC_Vector3f& aDirection);
  static EffectSpawner ourEffectSpawner;
  // Fading a rep out (null: nothing happens).
  typedef void (*RepFader)(SY3D_Rep* aRep, float aTime, bool aDeleteFlag);
  static RepFader ourRepFader;
  // A rep's fade, 0..255 (null: reps count as fully shown).
  typedef int (*RepFadeQuery)(const SY3D_Rep* aRep);
  static RepFadeQuery ourRepFade;

  // ---- Rendering and editor images (za3d_speedtreeforest_render.cpp) -----------------
  void RenderForests();
  // The tree shadow pass: its render states around each visible forest's
  // shadow program; with "SpeedTreeNonAdditiveShadows" the full-screen pass
  // follows. Every state it changes is back at its default afterwards.
  void RenderShadows();
  // Two full-screen quads with the tree surface's "ShadowPass2": the first
  // darkens the colour by the alpha the shadows wrote, the second puts the
  // alpha back. The shader state the pass changes is restored.
  void RenderFullscreenShadowPass();
  void RenderEffectReps(uint32_t anAlpha, uint32_t someFlags);
  static void SetAlphaReference(float aFade, float aBase);
  bool RenderTreeShadowImages(const char* aFolder);
  bool CalcGroundColorAndGlobalShadows(const char* aGroundTexturePath, const char* aDeepForestPath, int aNumExpand,
                                       int aNumContract, int aNumBlurs, int aBoxSample);
  static bool ConvertBillboardToDDS(const char* anImagePath, int aKind);
  static void GetBillboardBlend(float anAngle, float& aBase, float& aBlend);
  static float GetBillboardColumn(float anAngle);
  static float SnapHeading(float anAngle);
  static int GetBillboardTextureSize(float aHeight, float aWidth);
  // The folder the shadow images go to: aFolder, a separator, "treeshadows/";
  // empty (refused) for an empty folder.
  static KC_String GetTreeShadowFolder(const char* aFolder);

  // ---- Files (za3d_speedtreeforest_files.cpp) -----------------------------------------
  bool LoadForest(const Zek* aForestRecord, const char* aCompositeMap, const char* aCompositeNormalmap,
                  const char* aCompositeShadowmap, bool aTreeSetMode, const char* aName);
  // False also when the document was written but held no forest (none
  // loaded, or none of that name); aWrittenOut tells that case apart.
  bool Editors_SaveToForest(const char* aPath, const char* aTreeSetToSave, const char* aGroundTexture,
                            bool* aWrittenOut = nullptr);
  bool Editors_CreateDummyForestInMemory(const char* aTreeSetFile, const KC_GrowingArray<KC_String>& someSetNames);
  bool Editors_RenderSetBillboardsAndSavePackageFile(const char* aTreeSetFile, const char* aSetName);
  // The billboard images of every tree type of the loaded forests (the
  // packer loads the set with Editors_CreateDummyForestInMemory first): one
  // entry per master object, forests and types in order, added to someOut
  // (the caller deletes the entries). Each master is drawn at the origin
  // with heading 0 into a square target of GetBillboardTextureSize's side
  // in editor render mode 3, then put back. Needs the manager's tree
  // renderer (a GPU device). False, logged and printed on the console, at
  // the first type whose images fail; the entries made before it stay.
  bool Editors_RenderSetBillboardImages(KC_GrowingArray<ZA3D_SpeedTreeBillboardImages*>& someOut);
  // The same for one master object into anOut (its images replaced).
  bool Editors_RenderTypeBillboardImages(ZA3D_SpeedTreeObject& aMaster, ZA3D_SpeedTreeBillboardImages& anOut);
  // The one-byte key of the packed-files archives (writer and reader).
  static const uint8_t ourPackedFilesKey;

  // The billboard pictures of one tree type that the packer writes.
  typedef ZA3D_SpeedTreeBillboardImages BillboardPictures;
  // Draws the pictures of the type of aMaster (at the origin, heading 0,
  // editor render mode 3) into anOut; false when they cannot be made.
  typedef bool (*BillboardPainter)(ZA3D_SpeedTreeObject& aMaster, BillboardPictures& anOut);
  // The packer's painter (tests put their own); null: the manager's own
  // tree renderer (Editors_RenderTypeBillboardImages).
  static BillboardPainter ourBillboardPainter;
  // A tree-set name the packer takes: it names a folder and files, so it
  // must not be empty, hold a separator ('/' or '\\') or "..".
  static bool IsPackableSetName(const char* aSetName);

  // ---- State ---------------------------------------------------------------------------
  KC_GrowingArray<ZA3D_SpeedTreeForest*> myForests;
  ZA3D_SpeedTreeLightingOverrides myLightingOverrides;
  bool myUseDefaultCell;
  bool myMountPackedFiles;
  KC_Matrix44 myLightBasis;
  KC_Vector3f myCameraPosition, myCameraDirection, myLastCameraPosition;
  bool myCameraStill;
  KC_Vector3f mySunDirection;
  KC_Vector3f myBacklightColour;
  float myBacklightStrength;
  bool myRenderingReflection;
  bool myTopDownMode;
  bool myVeryLowQuality;
  bool myHighQualityShaders;
  float mySunColourScale;
  int myTreeSerialCounter;
  int myShadowMeshCount, myShadowVertexCount;
  float myWindStrength;
  KC_Vector3f myWindDirection;
  KC_GrowingArray<ZA3D_SpeedTreeWindSource*> myWindSources;
  KC_GrowingArray<ZA3D_SpeedTreeObject*> myTreesWithEffectReps;
  float myCellSize;
  uint32_t myDrawCallStats[8];
  KR_Texture* myEditorRenderTarget;
  // The full-screen shadow pass's shader variant (pre-transformed position
  // and colour) and the tree surface with its "ShadowPass2"; made on first use.
  KR_VertexShaderVariant* myFullscreenShadowVertexShader;
  KR_SurfaceInstance* mySurface;
  int myShadowPass2Index;
  // Console-bound members.
  float myOverrideWindStrength;
  bool myUseTanspaceCaching;
  float myLeafMipmapLodBias;
  float myOverbrightModifier;
  float myAlphaRef;
  bool myNonAdditiveShadows;
  // The frame's lighting.
  KC_Vector3f myAmbientColour, myLeafAmbientColour, myShadowColour, mySunColour;
  uint32_t myPackedAmbient, myPackedLeafAmbient;
  float myOverbright;
  // The tree programs' constant slots and the lights of the next draw.
  KC_Vector4f myConstantSlots[NUM_CONSTANT_SLOTS];
  LightRecord myDrawLights[3];
  int myDrawLightCount = 0;
  int myDrawLightMode = 0;
  float myShadowStrength;

  // Process-wide statics.
  static int ourEditorRenderMode;
  static bool ourVeryLowQuality;
  static bool ourNoUpdateLimit;
  static int64_t ourMemoryStats[6];
  static bool ourDebugExplosionOn;
  static float ourDebugExplosionRadius;
  static int ourDebugHitEffectIndex;
  static float ourDebugShockwave[4];
  static int ourRender;  // "SpeedTreeRender"
  static float ourBBAmbienceFactor;
  static bool ourUseLightingOverrides;
  static float ourLeafBranchAmbienceFactor;
  static float ourShadowZBias;
  static bool ourLodShadowedHarder;
  static float ourShadowOffsetMaxFactorOfDistToCam, ourShadowOffsetMaxDistUp, ourShadowOffsetMaxDistTowardsCamera;
  static float ourStubScale;
  static float ourTanDir[3];
  static float ourBiasSunInScreenSpaceFactor;
  static float ourHeightOverGroundFactor;
  static bool ourUseLodHeightFactor;
  static bool ourUseNewLod;
  static bool ourUseCheapLeafLod;
  static float ourSnapBBAlpha;
  // The loaded mission (its hit-effects file), set by the world; may be null.
  static const SYCO_MissionInfo* ourMissionInfo;

private:
  ZA3D_SpeedTree();
  ~ZA3D_SpeedTree() override;
  ZA3D_SpeedTree(const ZA3D_SpeedTree&) = delete;
  ZA3D_SpeedTree& operator=(const ZA3D_SpeedTree&) = delete;

  void RegisterConsole();
  void UnregisterConsole();
  // The steps of UpdateVisibleTrees.
  void UpdateCameraState();
  void UpdateLightColours();
  void UpdateLightBasis();
  void UpdateWindAndBurning();
  void FillShared();
  void ApplyQueuedEffects();
  void ExplodeTree(ZA3D_SpeedTreeObject& aTree, ZA3D_SpeedTreeForest& aForest, int anIndex, int aType, float aWeight,
                   float aDistance, const KC_Vector3f& aCentre, int& someExplodeEffects, int& someBurnEffects);

  // Effect requests made while the forest update runs as a job.
  struct QueuedFade
  {
    SY3D_Rep* myRep;
    float myTime;
    bool myDeleteFlag;
  };
  struct QueuedEffect
  {
    ZA3D_SpeedTreeObject* myTree = nullptr;
    KC_String myName;
    KC_Vector3f myPosition = KC_Vector3f(0.0f, 0.0f, 0.0f);
    KC_Vector3f myDirection = KC_Vector3f(0.0f, 0.0f, 1.0f);
  };
  void AttachQueuedEffect(const QueuedEffect& anEffect);
  KT_Mutex myQueueMutex;
  bool myInForestUpdate;
  KC_GrowingArray<QueuedFade> myQueuedFades;
  KC_GrowingArray<QueuedEffect> myQueuedEffects;

public:
  // The tree the forest update is at (the one that asks for effects).
  ZA3D_SpeedTreeObject* myUpdatingTree;

private:
  // Drawing state: the programs, the image being rendered (null: the
  // current view) and the rocked leaf table the leaf draws read.
  KR_CustomShader* myTreeShaders[3] = {nullptr, nullptr, nullptr};  // branches, leaves, billboards
  bool myTreeShaderFailed[3] = {false, false, false};
  KR_VertexBuffer* myBillboardVertices = nullptr;
  KR_IndexBuffer* myBillboardIndices = nullptr;
  const ZA3D_SpeedTreeImageView* myImageView = nullptr;
  KC_Matrix44 myImageViewMatrix = KC_Matrix44::Identity();
  KC_Matrix44 myImageProjection = KC_Matrix44::Identity();
  KC_Vector4f myLeafTable[48];

  static ZA3D_SpeedTree* ourInstance;
  static unsigned ourForestGeneration;
};
