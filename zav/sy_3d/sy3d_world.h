// The 3D scene of the loaded map: one process-wide world that owns the views
// through which the map is drawn, the lists of visual representations by
// kind, a 16 by 16 grid of world cells, the per-frame render targets and the
// switches the frame consults. It draws one frame in a fixed pass order and
// updates itself from the main camera before that. The environment, moods,
// sun light and frame operations it asks through SY3D_WorldHooks; the terrain
// renderer it makes through its second virtual operation.
#pragma once

#include "kc_growingarray.h"
#include "kc_matrix33.h"
#include "kc_matrix44.h"
#include "kc_staticstring.h"
#include "kc_string.h"
#include "kc_vector3f.h"
#include "kr_console.h"
#include "sy3d_worldautolod.h"
#include "sy3d_worldcell.h"

#include <cstdint>

class ZA3D_Water;
struct ZA3D_GrassCreateData;
class ZA3D_CloudsManager;
class ZA3D_Sun;
class AutoProp;
class Map;
struct MapRendererLoadSettings;
class ZA3D_PropDump;
class KR_Camera;
class KR_Light;
class KR_RenderStates;
class KR_Mesh;
class KR_MainObject;
class KR_TemplateObject;
struct KR_DataBlock;
struct SY3D_CreateInstanceData;
struct SY3D_DeathObject;
struct SY3D_ModelParamList;
struct SY3D_RepAddonList;
struct ZA3D_ShadowLight;
struct SY3D_RepSlot;
struct SY3D_RepSlotList;
struct SY3D_RepWreckFxList;
struct SY3D_RepWreckFx;
class SY3D_WorldTypes;
class SY3D_TreeRegionList;
struct KC_Rect;
class KR_Scene;
class KR_Texture;
class KR_VertexShader;
struct KR_VertexShaderVariant;
class KR_View;
class KT_Job;
class SY3D_GfxOptions;
class SY3D_Rep;
class SY3D_WorldHooks;
class SYCO_Map;
class SYCO_MissionInfo;
class Zek;
struct SYCO_GroundEffect;
class SY3D_CableContainer;
class SY3D_Tracks;
class ZA3D_ScreenshotEditor;
class ZA3D_VerletIntegrator;

// The terrain renderer of a map as the world drives it. The world's default
// holds the game-common height map and draws the current terrain map
// (Map::ourInstance: the game's terrain renderer or the editor's map
// editor) when one exists.
class SY3D_MapRenderer
{
public:
  explicit SY3D_MapRenderer(SYCO_Map* aMap) : myMap(aMap) {}
  virtual ~SY3D_MapRenderer() = default;
  // The ground rectangle the camera may see this frame (world units).
  struct GroundRect
  {
    float myMinX, myMinZ, myMaxX, myMaxZ;
  };
  virtual void FrameStep() {}
  virtual void PrepareFrame() {}
  // aReflectionFlag: the water reflection's pass (the terrain draws its
  // reflection variant).
  virtual void Render(bool anAlternateFrameFlag, bool aReflectionFlag = false);
  virtual GroundRect GetVisibleGroundRect() const;
  virtual void SetLandscapeScale(float aScale) { myLandscapeScale = aScale; }
  // Queues a terrain update request: the caller's counter and the game time
  // it was asked at, for the terrain renderer's next update.
  virtual void QueueUpdate(int* aCounter, float aTime) { myUpdateQueue.Add(UpdateRequest{aCounter, aTime}); }
  struct UpdateRequest
  {
    int* myCounter;
    float myTime;
  };
  KC_GrowingArray<UpdateRequest> myUpdateQueue{4, 4};

  SYCO_Map* myMap;
  bool myVeryLowQualityFlag = false;
  float myLandscapeScale = 1.0f;
  // A rectangle tests and offline renders set in place of the whole map
  // (myUseOverrideRect).
  bool myUseOverrideRect = false;
  GroundRect myOverrideRect = {0, 0, 0, 0};
};

// A stack object of the world's factories: renderer errors raised while it
// lives are logged once with the object's name and model, and the error the
// renderer had before it is given back afterwards.
class SY3D_RenderErrorScope
{
public:
  SY3D_RenderErrorScope(const char* aName, const char* aModelName);
  ~SY3D_RenderErrorScope();
  SY3D_RenderErrorScope(const SY3D_RenderErrorScope&) = delete;
  SY3D_RenderErrorScope& operator=(const SY3D_RenderErrorScope&) = delete;

private:
  KC_StaticString<64> myName;
  KC_StaticString<256> myModelName;
  int mySavedErrorCode;
  KC_StaticString<256> mySavedErrorText;
};

class SY3D_World
{
public:
  struct WorldInitParams
  {
    int myMapArgument;
    bool myHasWaterFlag;
    const char* myEnvironmentCubeMap;  // null: the default cube map
    const Zek* myWaterData;
  };

  static SY3D_World* GetInstance() { return ourInstance; }

  SY3D_World();
  virtual ~SY3D_World();
  SY3D_World(const SY3D_World&) = delete;
  SY3D_World& operator=(const SY3D_World&) = delete;

  // Makes the terrain renderer for the map; true on success.
  virtual bool CreateMapImplementation(int anArgument);

  // The world of a map; the map node is the map's own data (the editor's
  // "myWaterData" parent), kept for the derived worlds that read it.
  virtual bool Init(const WorldInitParams& someParams, const Zek* aMapNode = nullptr);
  // Replaces the automatic props by new ones made from the creation data (an
  // AutoPropCreateData; none for null data or a failed creation). Always true.
  virtual bool InitAutoProps(const void* someAutoPropData);
  // Replaces every grass layer by one layer per record; a record whose layer
  // cannot be made is logged with its weight map. Always true.
  bool LoadGrassLayers(const KC_GrowingArray<ZA3D_GrassCreateData>& someLayers);
  // Creates the speed-tree manager and loads the map's forests (null: none),
  // and the list of tree regions beside it.
  bool InitAndLoadSpeedTrees(const char* aForestFile);
  // The body of the speed-tree job: the per-frame update of every forest
  // when the speed-tree manager exists.
  void RunSpeedTreeJob();
  // Destroys the speed-tree manager and the tree regions.
  void DestroySpeedTrees();
  // The tree regions (null until the trees are loaded): SetTreeRegion puts
  // the rectangle with its value in place of those it overlaps,
  // ClearTreeRegion removes those it overlaps, ClearTreeRegions empties the
  // list. Without a list nothing happens.
  void SetTreeRegion(const KC_Rect& aRect, int aValue);
  void ClearTreeRegion(const KC_Rect& aRect);
  void ClearTreeRegions();
  SY3D_TreeRegionList* GetTreeRegions() const { return myTreeRegions; }
  // "Autolod.mySpeedTreeDistanceScale", which the forests scale their
  // distances by.
  float GetSpeedTreeDistanceScale() const;
  AutoProp* GetAutoProps() const { return myAutoProps; }
  bool IsInitialised() const { return myIsInitialised; }

  // ---- What the caller gives before Init ----------------------------------------------------
  // The mission whose map is loaded (null: none, the defaults apply).
  void SetMissionInfo(SYCO_MissionInfo* aMission) { myMission = aMission; }
  SYCO_MissionInfo* GetMissionInfo() const { return myMission; }
  // The game client sets this when its client player exists and asks for
  // the mission's "myMoodSetupFiles"; otherwise the moods come from
  // "myMoodSetupOverrides" (the editor has no client player).
  void SetUseMoodSetupFiles(bool anOnFlag) { myUseMoodSetupFiles = anOnFlag; }
  // The game-common map the world reads heights from (null: the process's map).
  void SetGameMap(SYCO_Map* aMap) { myGameMap = aMap; }
  SYCO_Map* GetGameMap() const;
  // The environment, moods, sun light and frame operations (null: none).
  void SetHooks(SY3D_WorldHooks* someHooks) { myHooks = someHooks; }
  SY3D_WorldHooks* GetHooks() const { return myHooks; }

  // The graphics options the world reads: the front end's, or those given
  // here when no front end exists (tools and tests).
  static const SY3D_GfxOptions* GetGfxOptions();
  static void SetGfxOptions(const SY3D_GfxOptions* someOptions) { ourGfxOptions = someOptions; }

  // ---- The frame --------------------------------------------------------------------------
  virtual void Render();
  virtual void UpdateFrame(const KR_Camera& aCamera);
  // The main view takes this camera for the frames that follow.
  virtual void SetCamera(const KR_Camera& aCamera);
  // Screen fractions of a world position; false when it is not on screen.
  virtual bool WorldToScreen(const KC_Vector3f& aPosition, float* anXOut, float* aYOut) const;
  // The view the world draws its frame through; null before Init.
  KR_View* GetView() const { return myView; }
  virtual KR_Texture* GetWaterReflectionTexture() const { return myWaterReflectionTarget; }
  // The clear colour of the environment (0xAARRGGBB; 0 without one).
  virtual uint32_t GetClearColor() const;

  // ---- Sun, shadows and scale (the front end's console commands) ---------------------------
  // Each goes to the sun light and environment of the hooks; without hooks
  // nothing changes and the getters report nothing.
  virtual void SetSunPlainColors();
  virtual void SetSunAmbient(uint32_t anArgb);
  virtual void SetSunDirection(const KC_Vector3f& aDirection);
  virtual KC_Vector3f GetSunDirection() const;
  virtual void SetSunOverbright(float aValue);
  // False without an environment.
  virtual bool SetShadowFactor(float aValue);
  virtual bool GetShadowFactor(float* aValueOut) const;
  virtual void SetUnitScale(float anX, float aY, float aZ);
  // The shadow manager's shadow distance (nothing without one).
  void SetShadowDistance(float aDistance);
  // Recomputes the shadow distances of every shadow-casting rep (the
  // settings are read first while they are pending since Init).
  void RefreshShadowLods();
  // The sun as the shadow manager takes it.
  ZA3D_ShadowLight GetShadowLight() const;
  // How far a rep's object stands above the ground height map (0 without a map).
  float GetShadowGroundClearance(const SY3D_Rep* aRep) const;

  // ---- Cells, lists and reps --------------------------------------------------------------
  void CullCells();
  void UpdateOcclusionFlags();
  bool AddUnit(SY3D_Rep* aRep);
  void ClearUnits() { myUnits.RemoveAll(); }
  // Files a prop in the cell at its position, or among the large props.
  bool AddProp(SY3D_Rep* aRep);
  bool AddProjectile(SY3D_Rep* aRep) { return myProjectiles.Add(aRep); }
  bool AddExplosion(SY3D_Rep* aRep) { return myExplosions.Add(aRep); }
  bool AddSurroundMesh(SY3D_Rep* aRep);
  bool AddScriptModel(SY3D_Rep* aRep);
  bool AddToUpdateList(SY3D_Rep* aRep) { return myUpdateRepsList.Add(aRep); }
  // Null, with an error, when the name does not fit its 512 characters.
  SY3D_Rep* QueueModel(const char* aName, const KC_Vector3f& aPosition, const KC_Vector3f& aDirection);
  // Keeps a prop's cell as it moves: it leaves the cell of its old position
  // for that of the new one. Large props and reps in no cell stay as they are.
  void MovePropInCells(SY3D_Rep* aRep, const KC_Vector3f& anOldPosition, const KC_Vector3f& aNewPosition);
  void GrowCellAroundProp(SY3D_Rep* aRep);
  void AddVisibleUnit(SY3D_Rep* aRep);
  void AddVisibleProp(SY3D_Rep* aRep) { myVisibleProps.Add(aRep); }
  void ShowRepForOneFrame(SY3D_Rep* aRep);
  void RemoveFromCells(void* aWindSource, void* aWindObject);
  bool RemoveRep(SY3D_Rep* aRep);
  void RemoveRoad(SY3D_Rep* aRep);
  virtual void ClearFrameLists();
  // The cell index (row order) of a world position; -1 outside the grid.
  int GetCellIndex(const KC_Vector3f& aPosition) const;
  // The cell of a column and row, and the cell of a position (positions
  // beyond the grid take its edge cells); null before the grid exists or
  // for a column or row outside it.
  SY3D_WorldCell* GetCell(int anX, int aZ) const;
  SY3D_WorldCell* GetCellAt(const KC_Vector3f& aPosition) const;
  // Fills the visible lists from the cells (culling, prop stage) without
  // drawing: the per-frame list building of the frame's prop stage.
  void BuildVisiblePropList();

  // ---- Factories (the reps belong to their callers unless said otherwise) ----------------------
  // The data types the factories look up (null: the mission's, when a
  // mission is set).
  void SetTypes(const SY3D_WorldTypes* someTypes) { myTypes = someTypes; }
  const SY3D_WorldTypes* GetTypes() const;
  SY3D_Rep* CreateUnit(const SY3D_ModelParamList& someParams, const KC_Vector3f& aPosition, const KC_Vector3f& someAngles);
  void AddUnitWreckFx(SY3D_Rep& aRep, KR_TemplateObject* aTemplate, const KC_Vector3f& aPosition,
                      const KC_Matrix33& aRotation);
  // someAddons: the prop's addon list node (its members carry "myPosition",
  // "myAddonPropName" and "myHPB"), or null.
  SY3D_Rep* CreateProp(const SY3D_ModelParamList& someParams, const KC_Vector3f& aPosition, const KC_Matrix33& aRotation,
                       const Zek* someAddons = nullptr);
  SY3D_Rep* CreateAddonRep(const KR_DataBlock& aBlock, const Zek* anAddonType, const KC_Vector3f& someHpb,
                           const KC_Vector3f& aParentPosition, const KC_Matrix33& aParentRotation, bool aUnitLike,
                           float aParentSize);
  SY3D_Rep* CreateProjectile(const char* aFileName, const KC_Vector3f& aPosition);
  SY3D_Rep* CreateScriptModel(const char* aName, const KC_Vector3f& aPosition, const KC_Matrix33& aRotation);
  SY3D_Rep* CreateGenericModel(const char* aFileName, const KC_Vector3f& aPosition, const KC_Matrix33& aRotation,
                               float aBlendTime);
  SY3D_Rep* CreateSurroundMesh(const char* aFileName, const KC_Vector3f& aPosition, const KC_Matrix33& aRotation);
  SY3D_RepWreckFx* CreateWreckFx(const KR_DataBlock& aBlock, KR_TemplateObject* aParentTemplate,
                                 const KC_Vector3f& aParentPosition, const KC_Matrix33& aParentRotation);
  SY3D_RepSlot* CreateSlotRep(const KR_DataBlock& aBlock, KR_TemplateObject* aParentTemplate,
                              const KC_Vector3f& aParentPosition, const KC_Matrix33& aParentRotation);
  bool PrecacheKRB(const char* aFileName, bool aStreamable, bool aStartStreamedOut);
  // An effect model (a tree's burn, push-over, explosion or bird model),
  // loaded ahead once per name (compared without case).
  bool PrecacheEffectModel(const char* aFileName);
  bool PrecacheUnit(const Zek& aVisualModel, int anObjectType, SY3D_Rep** anOut);
  bool PrecacheVisualModel(const Zek& aRecord);
  void CreateQueuedModels();
  // Whether the precache table holds an object of that template.
  bool IsPrecached(const KR_TemplateObject* aTemplate) const;
  // Roads: the rep of the whole road, or of its last piece when cut into
  // 8 x 8 pieces over the map; null on failure.
  SY3D_Rep* CreateRoad(const SY3D_ModelParamList& someParams, const KC_Vector3f& aPosition, const KC_Matrix33& aRotation,
                       bool aWhole);
  // The command line's "noprecache" (read once; tests set it).
  static int ourNoPrecache;

  // ---- Level of detail from the Autolod record ----------------------------------------------
  enum LodKind
  {
    LOD_PROP = 0, LOD_UNIT = 1, LOD_INFANTRY = 2, LOD_DEATH = 3, LOD_PROJECTILE = 4, LOD_EXPLOSION = 5,
    LOD_WRECKFX = 6, LOD_SLOT = 7, LOD_ADDON = 8, LOD_GENERIC = 9,
  };
  // Template flag bits: kept as loaded (never recomputed), LOD computed, and
  // tested for occlusion by its bounding sphere (models set up by hand).
  enum { TEMPLATE_KEEP_LODS = 0x4, TEMPLATE_LOD_COMPUTED = 0x8, TEMPLATE_SPHERE_OCCLUSION = 0x20 };
  // The shadow manager's flags of a factory's shadow: a unit's, a prop's.
  enum { SHADOW_PROP = 0, SHADOW_UNIT = 1 };
  void SetupObjectLod(KR_TemplateObject* aTemplate, KR_MainObject* anObject, float aParticleScale, int aKind,
                      float anAddonSize);
  void UpdateAllLods();
  // The size the template's distances were computed from (0: none yet).
  float GetTemplateLodSize(const KR_TemplateObject* aTemplate) const;
  // An emitter's LOD distance from its base distance and the particle scale:
  // beyond 11000 units it is 2800.
  static float ComputeEmitterLodDistance(float aBaseDistance, float aParticleScale);
  // The terrain renderer's load settings from the compiled mission's map
  // root, the graphics options, the command line and the game data.
  static void FillMapRendererSettings(const Zek* aMapRoot, MapRendererLoadSettings& someSettings);
  void SetupEmitterLods(const KR_TemplateObject* aTemplate, KR_MainObject* anObject, float aParticleScale);

  // ---- Sub-reps in the frame and debug colours --------------------------------------------
  // Places a sub-rep in the frame: visible props (or void props) when in view.
  void PlaceSubRep(SY3D_Rep* aRep);
  void SubmitAttachedReps(SY3D_RepWreckFxList* aList, KR_MainObject* aParent);
  void SubmitSubReps(SY3D_RepAddonList* aList, bool aCastShadows);
  void SubmitFadingReps(SY3D_RepSlotList* aList);
  // The colour of a rep's debug value in the current visual debug mode.
  KC_Vector3f GetDebugColor(const SY3D_Rep& aRep) const;

  // ---- Object submission passes (sy3d_world_objectpasses.cpp) ------------------------------
  // The frame's visible props and units to the main view. Pass flags are the
  // main objects' render flags; the group mask is ANDed with each object's
  // light groups for the call (-5: the ambience and point-light pass, which
  // the debug modes skip). The far filter keeps only reps whose far-object
  // tag equals the far value.
  void SubmitObjects(int aPassFlags, int aGroupMask, const SYCO_Map* aMap, const KC_Vector3f& aSunColor,
                     bool aFarFilter, bool aFarValue);
  // The void objects, drawn with the void polygons' depth bias.
  void SubmitVoidProps(int aPassFlags, const SYCO_Map* aMap, const KC_Vector3f& aColor);
  void SubmitVoidUnits(int aPassFlags, const SYCO_Map* aMap, const KC_Vector3f& aColor);
  // The explosions with their light groups set to aGroupValue.
  void SubmitExplosions(int aPassFlags, int aGroupValue, const SYCO_Map* aMap, const KC_Vector3f& aColor);
  // The debug values of the visible props and units in the current mode.
  void ComputeDebugValues();
  // (1 - terrain shadow at the main object) x light scale x 0.75 + 0.25; the
  // shadow is taken over half the object's radius for props.
  float GetLightFactor(const SY3D_Rep& aRep, const SYCO_Map* aMap, bool aHalfRadius) const;
  // The screenshot editor's part in the debug colours: its number of placed
  // units and its marking switch (none yet: 0 and off).
  struct DebugMarking
  {
    int myPlacedUnits = 0;
    bool myMarkingOn = false;
  };
  DebugMarking myScreenshotMarking;
  bool IsDebugMarkingActive() const;

  // ---- Road passes (sy3d_world_roadpasses.cpp) ------------------------------------------------
  struct RoadEntry;
  // Submits the visible roads of a list in order, drawing the cache each
  // time the depth-writing group changes; far roads (500 units and more)
  // get one light when aLimitFarLights is set.
  void DrawRoadList(const KC_GrowingArray<RoadEntry*>& aList, int aGroupMask, int aDrawFlags, bool aDepthWritersOnly,
                    bool aLimitFarLights);
  // The custom pass of the surfaces of the shown, visible roads (-1: none).
  // A surface without that pass gets none, with an error.
  void SetRoadCustomPass(const KC_GrowingArray<RoadEntry*>& aList, int aPassIndex);
  void ApplyShadowColor();
  void RenderRoadsDepthOnly();
  void RenderTwoLayerRoadsSunlight(const KC_GrowingArray<RoadEntry*>& aList, const KR_RenderStates& someStates,
                                   uint32_t aStateMask, float aBias);
  void RenderRoadsSunlight(const KC_GrowingArray<RoadEntry*>& aList, bool aSoftShadows,
                           const KR_RenderStates& someStates, uint32_t aStateMask, float aBias);
  void RenderRoadsPlain(const KC_GrowingArray<RoadEntry*>& aList, int aDrawFlags, bool aFarPass,
                        const KR_RenderStates& someStates, uint32_t aStateMask, float aBias);
  // The frame's entry points.
  void RenderTwoLayerRoads(int aDrawFlags, bool aSunlightPass);
  void RenderRoads(bool aSoftShadows);
  // Every unit, prop and script-model surface to its colour-code pass (or
  // back to none for 0); the console command of that name.
  void SetSurfacesColorCode(int aValue);
  static bool SurfacesColorCodeCommand(char* aBuffer);
  // A road pass looked up on a surface (by its serial number; -1: none).
  struct RoadPassIndex
  {
    uint32_t mySerial;
    int myIndex;
  };
  // The pixel constant the road surfaces read the shadow colour from.
  enum { SHADOW_COLOR_PIXEL_SLOT = 8 };
  // The normal-map fade distances the frame gives the generated shaders.
  static float ourNormalMapFadeStart, ourNormalMapFadeEnd;
  // The main view's fog switch and its fog-in-this-pass switch.
  bool myViewFogFlag = true;
  bool myViewFogInThisPass = false;

  // ---- Death effects ----------------------------------------------------------------------
  bool CreateDeathEffect(const SY3D_CreateInstanceData& aRequest);
  // An explosion's push on the wires; nothing for a radius of 0.5 or less.
  void AddWireImpulse(const KC_Vector3f& aPosition, float aRadius, float aStrength);
  void UpdateDeathEffects();
  bool CreateDeathObject(SY3D_CreateInstanceData& aRequest);
  bool GetDeathEffectLifeTime(const SY3D_CreateInstanceData& aRequest, float& aLifeTime) const;
  void UpdateDeathObjects();
  void ClearDeathObjects();
  // The camera position the death effects measure from (the client's
  // player camera); none unless set.
  void SetDeathCamera(const KC_Vector3f* aPosition);
  // The client's physics detail factor (0.25 x detail level + 0.5).
  float myPhysicsDetailFactor;
  int myMaxCreateDeathEffectPerFrame;
  float myOverrideDeathEffectLifeTime;
  KC_GrowingArray<SY3D_DeathObject*> myDeathEffects;
  KC_GrowingArray<SY3D_CreateInstanceData*> myQueuedDeathEffects;
  // Whether a rep's shadow is cast this frame by its fade and alpha: fading
  // out from alpha 64, fading in from 32, else from 196.
  static bool IsShadowAlphaEnough(const SY3D_Rep& aRep);
  // One step of a flying death piece over ground at aGroundY: gravity, drag
  // and the bounce half a unit above the ground.
  static void StepDeathPiece(KC_Vector3f& aPosition, KC_Vector3f& aVelocity, KC_Vector3f& anAngularVelocity,
                             float aGroundY, float aDt);
  float GetShadowLightDistance(const KC_Vector3f& aPosition, float aRadius, const KC_Vector3f& aLight,
                               const KC_Vector3f& aHorizontalLight, float aShadowLength) const;

  // ---- Map loading and renderer errors -------------------------------------------------------
  bool LoadMapEnvmap(const char* aName);
  bool LoadGroundColorMap(const char* aName);
  bool ReloadGroundColorMap(const char* aName);
  static void ReportKR_Error(const char* aName, const char* aModelName);
  void RemoveCellDecals();
  int GetCellDecalId(const KC_Vector3f& aPosition) const;
  void UpdateCellDecalFade();
  bool Create3DViewTexture();
  void ReleaseRenderTargets();
  // The message of a renderer error code with its text (at most 1024 characters).
  static void FormatRenderError(int aCode, const char* anInfo, KC_String& anOut);

  // ---- Small operations (sy3d_world_smallops.cpp) ---------------------------------------------
  // With a texture, that texture becomes the render target; without, the
  // scene target does, and the current view is made current again.
  void SelectRenderTarget(KR_Texture* aTarget, int someTargetFlags);
  // The world's scene target; also the post effects' screen target and,
  // when bloom is in use, the bloom's source.
  void SetSceneTarget(KR_Texture* aTarget);
  struct NearFar
  {
    float myNear, myFar;
  };
  // The near and far planes of the current view's camera.
  void ApplyNearFar(const NearFar& somePlanes);
  // Shown, and in the megamap state also marked for the megamap.
  bool IsRepDrawable(const SY3D_Rep& aRep) const;
  // The road passes' stencil test: function 2 against 32, masks 255,
  // operations 0; or no stencil test.
  static void SetRoadStencil(KR_RenderStates& someStates, bool anEnableFlag);
  // The rep's shadow from the parameters' shadow file (none for no file or
  // "<empty>", or without a shadow manager).
  void AttachShadow(SY3D_Rep* aRep, KR_MainObject* anObject, const SY3D_ModelParamList& someParams, int someFlags);
  // The segments of a unit's track: "TracksMaxLength" / 5 times the
  // "UnitTracksLength" option + 1, half of that for infantry.
  int GetTrackSegments(bool anInfantryFlag) const;
  bool Has3DViewTexture() const;
  // A hit effect of kind 1 in the map's table; false without a map or for
  // an index outside the table.
  bool IsCraterEffect(const SYCO_GroundEffect& anEffect) const;
  // Counts the request in the caller's counter and queues it in the
  // terrain renderer with the game time; 0 without a terrain renderer.
  int QueueTerrainUpdate(int* aCounter);
  // The shadow fade band as a translucent quad over the whole width:
  // green along its start, red along its stop.
  void DrawShadowFadeQuad();
  struct ShadowFadeVertex
  {
    float x, y, z, myRhw;
    uint32_t myColor;
  };

  // What loading added to the renderer's memory (bytes, SY3D_MemoryScope):
  // units and props share one pair, roads and surround meshes the other.
  int64_t myModelMeshMemory = 0, myModelTextureMemory = 0;
  int64_t myRoadMeshMemory = 0, myRoadTextureMemory = 0;

  // ---- Automatic level of detail -------------------------------------------------------------
  void LoadAutolodSettings();
  // The settings from one LOD data file (null or empty: the defaults).
  void LoadAutolodSettingsFromFile(const char* aFileName);
  static SY3D_AutolodData& GetAutolod() { return ourAutolod; }

  // ---- Console ----------------------------------------------------------------------------
  // The names the world registers, in registration order.
  int GetNumConsoleNames() const { return myConsoleNames.Count(); }
  const char* GetConsoleName(int anIndex) const { return myConsoleNames[anIndex]; }
  // The handler a command of another class uses in place of the world's
  // stand-in; set before the world is constructed.
  static void SetCommandHandler(const char* aName, KR_ConsoleCallback aHandler);

  // ---- Fields the passes and the editor read ---------------------------------------------------
  SY3D_MapRenderer* myMap;
  // The terrain renderer this world made (the current map until the world
  // goes); null when the editor or someone else brought the current map.
  Map* myOwnTerrain = nullptr;
  KR_Scene* myScene;
  KR_View* myView;
  KR_View* mySkyView;
  KR_View* myDetachedView;
  KC_Vector3f myLastCameraPosition;
  KR_Light* mySunLight;
  KR_Light* myViewLight;
  float mySunOverbrightFactor;
  float myFillLightDirection;
  int myFillLightColor[3];
  // The fill light into myViewLight: the sun's ground direction turned by
  // myFillLightDirection degrees, in myFillLightColor.
  void UpdateFillLight();

  KC_GrowingArray<SY3D_Rep*> myProjectiles, myUnits, mySurroundMeshes, myLargeProps, myScriptModels, myLooseReps,
    myExplosions, myUpdateRepsList, myOneFrameReps;
  struct RoadEntry
  {
    SY3D_Rep* myRep;
    bool myVisibleFlag;
    bool myAlwaysVisibleFlag;
    // The piece's grid cell (0, 0 for a whole road) and its z-write flag.
    int myCellX = 0, myCellZ = 0;
    bool myWritesDepth = false;
  };
  KC_GrowingArray<RoadEntry*> myRoadEntries, myBaseLayerRoads, myOverlayRoads, myTwoLayerRoads;
  KC_GrowingArray<SY3D_WorldCell*> myVisibleCells;
  KC_GrowingArray<SY3D_Rep*> myVisibleUnits, myVisibleProps, myVisibleExplosions, myVisibleProjectiles,
    myVisibleSurroundMeshes, myVisibleVoidProps, myVisibleVoidUnits;
  KC_GrowingArray<KR_MainObject*> myVisibleDeathObjects, myMegamapObjects;
  struct QueuedModel
  {
    KC_Vector3f myPosition;
    KC_Vector3f myDirection;
    SY3D_Rep* myRep;
    KC_StaticString<512> myName;
  };
  KC_GrowingArray<QueuedModel*> myQueuedModels;
  // The precache table: one bound object per template (the object holds
  // the template's reference).
  KC_GrowingArray<KR_MainObject*> myNamedMainObjects;
  KC_GrowingArray<KC_String> myPrecachedEffectModels{4, 8};
  // Reps the world owns (precached units), deleted with it.
  KC_GrowingArray<SY3D_Rep*> myOwnedRecords;
  KC_GrowingArray<KR_TemplateObject*> myOwnedTemplateObjects;
  KC_GrowingArray<KR_MainObject*> myOwnedMainObjects;

  SY3D_WorldCell* myCells;
  float myCellSizeX, myCellSizeZ, myInvCellSizeX, myInvCellSizeZ;
  unsigned myCellsX, myCellsZ;
  float myLargePropRadius;
  float myCellCullScale;
  KC_GrowingArray<float> myCellOverhang;
  KC_GrowingArray<float> myCellDecalFade;
  // The largest overhang of any cell's bounds beyond its own square.
  static float ourMaxOverhangX, ourMaxOverhangZ;
  // Every cell counts as seen (the front end's switch).
  static bool ourAllCellsVisible;
  // The frame number the staggered cell refresh reads.
  static uint32_t ourFrameNumber;
  // Set when the camera moved more than 100 units since the last frame.
  static bool ourCameraJumped;
  // What the renderer offers the world: depth textures, the number of GPUs,
  // and whether the adapter is one whose targets were left uncleared before.
  static bool ourDepthTextureSupport;
  static int ourGpuCount;
  static bool ourAtiAdapter;

  KR_Texture* myWaterReflectionTarget;
  KR_Texture* myDepthTextureAA;
  KR_Texture* myDepthTexture;
  KR_Texture* myCloudShadowTarget;
  KR_Texture* myPackedCloudShadowTarget;
  KR_Texture* myLightShaftTarget;
  KR_Texture* myLightShaftTarget2;
  KR_Texture* myUnpackedShaftTarget;
  KR_Texture* my3DViewTexture;
  KR_Texture* myEnvironmentCubeMap;
  KR_Texture* myGroundColorMap;
  unsigned my3DViewWidth, my3DViewHeight;

  // The containers of later layers; null while absent, and their steps skip.
  ZA3D_CloudsManager* myClouds;
  ZA3D_Sun* mySun;
  AutoProp* myAutoProps;
  ZA3D_Water* myWater;
  void* myTreeForest;
  SY3D_TreeRegionList* myTreeRegions = nullptr;
  // The wires' simulation, the map's cables over it, and the unit tracks.
  ZA3D_VerletIntegrator* myVerletIntegrator;
  SY3D_CableContainer* myCables;
  SY3D_Tracks* myTracks;
  // Stages screenshots while the game is paused (see "ScreenshotEditModeWhenPaused").
  ZA3D_ScreenshotEditor* myScreenshotEditor;
  bool myPropDumpRequested;
  // The prop dump that "KorvanePropDump" sets up (made on first use, owned).
  ZA3D_PropDump* myPropDump;

  Zek* myMissionData;
  Zek* myTweakData;
  KT_Job* mySpeedTreeJob;
  KT_Job* myParticleJob;
  int myOcclusionQuery;
  bool myShadowLodsPending;
  class ZA3D_SinglePlayerLoadAndSaver* mySinglePlayerState = nullptr;
  // The default vertex shader and its variants for the world's fixed set-ups.
  enum { NUM_SHADER_VARIANTS = 6 };
  KR_VertexShader* myDefaultShader;
  KR_VertexShaderVariant* myShaderVariants[NUM_SHADER_VARIANTS];
  // The variant of pre-transformed coloured vertices (the fade overlay).
  KR_VertexShaderVariant* myFullScreenVariant;

  // ---- Switches (console variables of the world) ------------------------------------------------
  bool myRenderReflection, myRenderAutoprops, myRenderGrass, myRenderSkybox, myRenderLandscape, myRenderWater,
    myRenderClouds, myRenderSun, myRenderUnits, myRenderProps, myRenderProjectiles, myRenderTracks, myRenderVerlet,
    myRenderDeathEffects, myRenderExplosions, myRenderSurrMeshes, myRenderDecals;
  bool myRoadsDisableAll, myRoadsRenderBaseLayers, myRoadsRenderOverlays, myRoadsRender2Layered,
    myRoadsRenderZWrites, myRoadsRenderNoZWrites;
  float myVoidPolygonZPlaneZBias;
  bool myShadowsEnable;
  // The tree renderer's switch (kept here while no tree renderer exists).
  bool myRenderTrees;
  bool myExtraReflectionCulling;
  float myExtraReflectionCullingScale;
  int myHeatHazeMode;
  bool myHeatHazeDebugDraw;
  float myDecalGridCellCullDist;
  bool myFogApplyInFirstPass;
  bool myClearRTsAtBeginningOfFrame;
  bool myDebugShadowBounds, myDebugShadowOverdraw;
  float myDebugShadowOverdrawAlpha;
  int myDebugShadowOverdrawMaxLayers;
  int myDebugShadowGeometry;
  bool myUnitTexturesDisabled, myWreckFxEnabled, myRoadsEnabled, myForceLod;
  int myTrackLength;

  // ---- Frame state ----------------------------------------------------------------------
  bool myIsInitialised;
  bool myLetterboxFlag;
  bool myMegamapMode;
  int myVisualDebugMode;
  KC_String myCameraEffectKrbName;
  int myBloomSetupIndex, myCameraEffectIndex;
  float myDayNightValue;
  float myCloudShadowParams[12];
  float myBrightnessRGB[3], myContrast, myGamma;
  bool myPostFXEnabled;
  float myGlobalSpecularModifier;
  // The main view's specular factor: the modifier (at least -1) plus 1.
  float myViewSpecularFactor;
  // Decided at the start of each frame.
  struct FrameDecisions
  {
    bool myShadows;
    bool mySoftShadows;
    bool myDepthPrePass;
    bool myCloudShadows;
    bool myFarObjectOptimisation;
  };
  FrameDecisions myDecisions;
  float myShadowColor[4];
  uint32_t myShadowClearAlpha;

protected:
  static SY3D_World* ourInstance;
  static SY3D_AutolodData ourAutolod;
  static const SY3D_GfxOptions* ourGfxOptions;

  void RegisterConsoleNames();
  void RemoveConsoleNames();
  void AddConsoleName(const char* aName);
  // The console names in their groups, registered in this order.
  struct ConsoleNameAdder;
  void RegisterFrameConsoleNames(ConsoleNameAdder& aNames);
  void RegisterShadowAndDecalConsoleNames(ConsoleNameAdder& aNames);
  void RegisterEnvironmentAndGroundConsoleNames(ConsoleNameAdder& aNames);
  void RegisterGrassAndShadowLodConsoleNames(ConsoleNameAdder& aNames);
  void RegisterAutolodConsoleNames(ConsoleNameAdder& aNames);
  void RegisterDebugConsoleNames(ConsoleNameAdder& aNames);
  void InitLists();
  bool BuildCells();
  void CreateRenderTargets(bool aHasWaterFlag);
  void DeleteCells();

  void ApplyGraphicsSwitches();
  // Steps of Init, in their order.
  bool CreateMoods();
  bool CreateTerrain(const WorldInitParams& someParams);
  bool CreateSceneAndSun();
  bool CreateSimulations();
  bool CreateShaderVariants();
  void ResetCellListsAndFillLight();
  void FinishInit(const SY3D_GfxOptions& someOptions);
  // Steps of the destructor, in their order.
  void DeleteUpdateReps();
  void DeleteRoadsAndPermanentLists();
  void DeleteLeftoverReps();
  void ReleaseShaderVariants();
  void ReleaseTargetsAndSimulations();
  void DeleteSceneAndData();

  // Steps of the frame, by stage.
  void ComputeFrameDecisions();
  void FrameBookkeeping();
  void ClearFrameTargets();
  void RenderDepthPrePass();
  void RenderParticleShadows(const KC_Vector3f& aSunDirection, const KC_Vector3f& anOrigin);
  // The sky's clouds and sun (sy3d_world_sky.cpp): made with the world,
  // moved once a frame, the cloud shadows before the scene, the three cloud
  // passes (a pass whose lowest layer lies below the camera is drawn late)
  // and the sun's three steps.
  void CreateCloudsAndSun();
  void DeleteCloudsAndSun();
  void UpdateCloudsAndSun();
  void RenderCloudShadows(const KC_Vector3f& aSun, const KC_Vector3f& anOrigin, const KC_Vector3f& aU,
                          const KC_Vector3f& aV);
  void RenderSkyClouds();
  void RenderCloudsAfterWater();
  void RenderCloudsAfterTransparents();
  void RenderSunOcclusion();
  void RenderSunFlares();
  bool myLateCloudPasses[2] = {false, false};
  void RunVisibilityStages();
  void RunUnitStage();
  void RunPropStage();
  void RunLooseAndOtherStages();
  void RenderSkyAndSurroundings();
  void RenderOpaquePasses();
  void RenderGroundAndShadows();
  void RenderAmbienceInShadow();
  void RenderLightsAndEffects();
  void RenderPostAndDebug();
  void EndFrame();
  void CopyBackBuffer();
  // The camera update's mood steps.
  void ApplyMoods();
  void SwitchMoodSetups(int aFrame, float anInterpolationTime);

  // Frees the precache table, the owned records and the death objects.
  void FreeFactoryData();
  bool LoadModel(const char* aFileName, KR_TemplateObject*& aTemplateOut);
  // CreateUnit's tree: a rep of kind 4 linked to a tree of the forest.
  SY3D_Rep* CreateSpeedTreeUnit(const char* aModel, const KC_Vector3f& aPosition, const KC_Vector3f& someAngles);
  KR_MainObject* BindModel(KR_TemplateObject* aTemplate, const KC_Vector3f& aPosition, const KC_Matrix33& aRotation);
  void CreatePropSubReps(SY3D_Rep* aRep, KR_TemplateObject* aTemplate, const KC_Vector3f& aPosition,
                         const KC_Matrix33& aRotation, const Zek* someAddons);
  void RegisterProp(SY3D_Rep* aRep);
  SY3D_Rep* MakeLooseModel(KR_TemplateObject* aTemplate, const KC_Vector3f& aPosition, const KC_Matrix33& aRotation,
                           float aParticleScale, int aLodKind, float aBlendTime);
  // A rep's wreck effects, addons and slots into the frame when drawn.
  void SubmitRepSubReps(SY3D_Rep* aRep);
  // One rep to the main view with its colour, pulse and highlight.
  void SubmitRep(SY3D_Rep& aRep, const KC_Vector3f& aColor, int aGroupMask, int aPassFlags);
  void SubmitVoidList(KC_GrowingArray<SY3D_Rep*>& aList, int aPassFlags, const SYCO_Map* aMap, const KC_Vector3f& aColor);
  int CountObjectTriangles(KR_MainObject& anObject);
  // Draws the main view's cache with the road group's depth writing.
  void FlushRoads(bool aWritesDepth, int aGroupMask, int aDrawFlags);
  // The index of a pass on the first road's surface (which must be
  // aSurfaceName when given), -1 with one error when it has none.
  int FindRoadPass(RoadPassIndex& aCache, const KC_GrowingArray<RoadEntry*>& aList, const char* aSurfaceName,
                   const char* aPassName);
  // Draws opaque objects still waiting in the view cache before a road pass.
  void FlushPendingOpaque(const char* aPassName);
  SY3D_Rep* SplitRoad(KR_MainObject* anObject, int aLayer, bool aWritesDepth, bool aStatic);
  void AddRoadEntry(RoadEntry* anEntry, int aLayer);

  struct TemplateLodSize
  {
    const KR_TemplateObject* myTemplate;
    float mySize;
  };
  KC_GrowingArray<TemplateLodSize> myTemplateLodSizes{16, 16};

  SYCO_MissionInfo* myMission;
  bool myUseMoodSetupFiles = false;
  SYCO_Map* myGameMap;
  const SY3D_WorldTypes* myTypes;
  bool myHasDeathCamera;
  KC_Vector3f myDeathCamera;
  SY3D_WorldHooks* myHooks;
  KC_GrowingArray<const char*> myConsoleNames;
  // The one bool that the Autolod heading entries share.
  bool myAutolodHeading;
};

// A label of the frame: the renderer's debug event around a step.
class SY3D_FrameMarker
{
public:
  explicit SY3D_FrameMarker(const char* aName);
  ~SY3D_FrameMarker();
  SY3D_FrameMarker(const SY3D_FrameMarker&) = delete;
  SY3D_FrameMarker& operator=(const SY3D_FrameMarker&) = delete;
};
