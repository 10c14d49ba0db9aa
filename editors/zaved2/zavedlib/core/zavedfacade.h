// The single object through which the shell, its dialogs, the tools and the
// finalizers reach the editor library. It creates the editor's services at
// start-up (configuration, data directory, renderer, dispatcher, command
// manager, finalizers), keeps the editor-wide state (open map, selections,
// view state, tile marks, options) and publishes the editor events that the
// dispatcher posts. Map creation, loading and saving work through the world,
// which the view renderer owns.
#pragma once

#include "groundbrushset.h"
#include "kc_growingarray.h"
#include "kc_string.h"
#include "kc_vector2f.h"
#include "kc_vector3f.h"
#include "zavedevents.h"

#include <cstdint>

class CommandManager;
class EDC_IProgress;
class GriddedBrush;
class GuiDispatcher;
class IFinalizer;
class Instance;
class InstanceCollection;
class KC_Image;
class KF_SDFEdit;
class KF_File;
class PropAddOnPosContainer;
class SubmitManager;
class ZavedFacadeSubmitHost;
class DetailTextureEditTool;
class GameplayTool;
class GroundTextureGenerationTool;
class MaskEditCallback;
class MaskEditSource;
class MaskEditTool;
class RoadTool;
class TerrainGenerationTool;
class Tool;
class VelmType;
class ZavedRender;
class ZavedWorld;
class ZAVP_GameObject_Ground;

// The kinds of placed objects for selection, highlighting and deletion.
enum ZavedObjectType
{
  OBJECT_INSTANCE_COLLECTION = 0,
  OBJECT_PROP_ADDON = 6,
  OBJECT_WIRE = 7,
  OBJECT_ROAD = 8,
  OBJECT_ROAD_INTERSECTION = 9,
  OBJECT_TERRAIN_EXTENSION = 13,
  OBJECT_ALL = 14,
};

// One object under the pick ray: the object (null for none), its kind and
// its distance key (the hit test's value; smaller is nearer).
struct ZavedPickCandidate
{
  void* myObject = nullptr;
  ZavedObjectType myKind = OBJECT_INSTANCE_COLLECTION;
  float myDistance = 0.0f;
};

// A rectangle of ground texture tiles, end exclusive.
struct ZavedTileRect
{
  int left = 0;
  int bottom = 0;
  int right = 0;
  int top = 0;
};

class ZavedFacade : public ZavedEventPublisher
{
public:
  enum
  {
    TERRAIN_TEXTURE_SHADE = 1,
    TERRAIN_GOURAUD_SHADE = 2,
    TERRAIN_OVERLAY_WIREFRAME = 0,
    TERRAIN_OVERLAY_PATHMAP = 1,
    NUM_TERRAIN_OVERLAY_MODES = 2,
    NBR_TEXTURE_TILES_PER_ROW = 8,
    NUM_TILES = NBR_TEXTURE_TILES_PER_ROW * NBR_TEXTURE_TILES_PER_ROW,
  };
  // The single-precision factor between the stored plus/minus percentage and
  // the step (one unit in the last place below 65535 / 256000).
  static constexpr float PLUS_MINUS_STEP_FACTOR = 0.25599608f;
  static constexpr float MAX_TARGET_HEIGHT = 127.99805f;
  static constexpr float MIN_2D_MAP_SCALE = 0.66f;
  static constexpr float TILE_SIZE = 192.0f;

  // ---- Life cycle (zavedfacade.cpp) ---------------------------------------------------
  // A null window runs the editor without a display: the renderer records,
  // the input system has no devices and there is no sound engine.
  static bool Create(void* aWindow, const char* aConfigFile, const char* aWorkingFolder);
  static void Destroy();
  static ZavedFacade* GetInstance();
  static bool HasInstance() { return ourInstance != nullptr; }

  // Reads the options from the settings manager; posts event 38.
  void LoadOptions();
  // Writes the options to the settings manager (the shell does this when its
  // main window closes).
  void StoreOptions() const;
  bool CreateCommandManager();
  // One frame of the view when the render lock can be had at once: a worker
  // that holds it (a map operation) may be waiting on this thread, so the
  // frame is skipped (false) rather than waited for. Without an open map the
  // frame only steps the camera.
  bool TryFrame();

  // ---- Accessors --------------------------------------------------------------------
  ZavedRender* GetRenderer() const;
  GuiDispatcher* GetDispatcher() const;
  CommandManager* GetCommandManager() const;
  bool HasRenderer() const { return myRenderer != nullptr; }
  bool HasCommandManager() const { return myCommandManager != nullptr; }
  const KC_GrowingArray<IFinalizer*>& GetFinalizers() const { return myFinalizers; }
  IFinalizer* GetDatabaseFinalizer() const { return myDatabaseFinalizer; }
  // Puts aFinalizer (owned from now on, given the open map's world) in place
  // of the step at anIndex of the run order, deleting the old one; false,
  // with aFinalizer deleted, for an index outside the steps.
  bool ReplaceFinalizer(int anIndex, IFinalizer* aFinalizer);
  SubmitManager* GetSubmitManager() const { return mySubmitManager; }
  // The submit dialog's calls (zavedfacade_submit.cpp): publishing the open
  // map, the areas to publish with it and the upload folder. False, empty
  // or nothing without a submit manager.
  bool SubmitMap(const char* aMapName);
  void SetSubmitAreaSelected(VelmType* anArea, bool aSelectedFlag);
  int GetSubmitAreaCount() const;
  VelmType* GetSubmitArea(int anIndex) const;
  bool IsSubmitAreaSelected(int anIndex) const;
  KC_String GetUploadServerPath() const;
  EDC_IProgress* GetProgress() const { return myProgress; }
  void SetProgress(EDC_IProgress* aProgress);
  const KC_String& GetMapName() const { return myMapName; }
  const KC_String& GetMapsFolder() const { return myMapsFolder; }
  const KC_String& GetWorkingFolder() const { return myWorkingFolder; }
  const KC_String& GetTempToolsCacheFolder() const { return myTempToolsCacheFolder; }
  // True while a map is fully set up.
  bool IsMapOpen() const { return !myMapName.IsEmpty() && myMapOpenFlag; }
  bool HasSoundEngine() const { return mySoundEngineFlag; }
  void SetMessageBoxesAllowed(bool aFlag) { myMessageBoxesAllowedFlag = aFlag; }
  bool AreMessageBoxesAllowed() const { return myMessageBoxesAllowedFlag; }

  VelmType* GetWireTypes() const { return myWireTypes; }
  VelmType* GetCurrentWireType() const { return myCurrentWireType; }
  void SetCurrentWireType(VelmType* aType) { myCurrentWireType = aType; }
  // Whether choosing what to place also makes the place tool current; the
  // object pages clear it while a search steps through its matches.
  bool GetToolSwitchFlag() const { return myToolSwitchFlag; }
  void SetToolSwitchFlag(bool aFlag) { myToolSwitchFlag = aFlag; }
  VelmType* GetWireMaterials() const { return myWireMaterials; }
  const KC_GrowingArray<KC_String>& GetAllowedModelFolders() const { return myAllowedModelFolders; }
  const KC_GrowingArray<KC_String>& GetDummyModelFolders() const { return myDummyModelFolders; }
  const KC_String& GetServerPythonFileTemplate() const { return myServerPythonFileTemplate; }
  const KC_String& GetClientPythonFileTemplate() const { return myClientPythonFileTemplate; }

  VelmType* GetPropInstancePrototype() const;
  VelmType* GetAgentInstancePrototype() const;
  VelmType* GetAreaInstancePrototype() const;
  VelmType* GetAmbientSoundInstancePrototype() const;
  VelmType* GetCommandpointInstancePrototype() const;
  VelmType* GetPerimeterpointInstancePrototype() const;
  VelmType* GetDefensiveFortificationInstancePrototype() const;
  VelmType* GetDropZoneInstancePrototype() const;
  VelmType* GetInstanceGroupPrototype() const { return myInstanceGroupPrototype; }

  // The wire-type tables of the configuration: the type new wires get (its
  // index in the list), the types by index and the materials by the
  // Adler-32 sum of their names (null when none has it).
  int GetDefaultWireType() const;
  int GetWireTypeTableCount() const;
  VelmType* GetWireTypeTableEntry(int anIndex) const;
  VelmType* GetWireMaterial(uint32_t aNameHash) const;

  // ---- Tools ------------------------------------------------------------------------------
  Tool* GetCurrentTool() const { return myCurrentTool; }
  void SetCurrentTool(Tool* aTool) { myCurrentTool = aTool; }
  // The facade's tool of that id; any id it has no tool for gives the
  // paint-to-height tool. Null while no map (and so no tool) exists.
  Tool* GetToolById(int aToolId) const;
  // The road tool of the open map (tool id 64), or null.
  RoadTool* GetRoadTool() const;
  // The mask and detail texture painting tools (ids 56 and 57), or null
  // while no map is open.
  MaskEditTool* GetMaskEditTool() const;
  DetailTextureEditTool* GetDetailTextureEditTool() const;
  // Opens a mask of a source in the mask painting tool; false without it.
  bool EditMask(const char* aPath, MaskEditSource* aSource, int anIndex, MaskEditCallback* aCallback);
  // The gameplay tool (id 66), or null while no map is open.
  GameplayTool* GetGameplayTool() const;
  // The terrain generation tool (id 65), or null while no map is open.
  TerrainGenerationTool* GetTerrainGenerationTool() const;
  // Runs the terrain generation tool's stack with the roads' ground
  // deformation taken out of the heights around it; false without the tool.
  bool RegenerateTerrain();
  // Seeds the run-time generator from the clock, gives the terrain tool the
  // next number as its seed and the metadata's stack as its own, and runs it.
  bool GenerateNewTerrain();
  // The option "myRecalculateWaterFlag": rebuild the water after height edits.
  bool GetRecalculateWaterFlag() const { return myRecalculateWaterFlag; }
  // The option "myDrawWaterGizmoFlag": the water shows as a level plane.
  bool GetDrawWaterGizmoFlag() const { return myDrawWaterGizmoFlag; }
  // True marks the height map as changed, false the surround; either marks
  // the map modified.
  void SetTerrainChanged(bool aHeightmapFlag);
  bool IsHeightmapChanged() const { return myHeightmapChangedFlag; }
  bool IsSurroundChanged() const { return mySurroundChangedFlag; }
  // The show-surround option (toggled from the menu): whether the world
  // draws the surround meshes.
  bool GetShowSurroundFlag() const { return myRenderSurroundMeshesFlag; }
  void SelectToolById(int aToolId) { myCurrentTool = GetToolById(aToolId); }
  // The current tool's pointer position on the ground.
  KC_Vector3f GetPointerPosition() const;
  // The mask painting tool's sources, in the order they were added; nothing
  // happens while no map (and so no tool) is open.
  void AddMaskEditSource(MaskEditSource* aSource);
  void RemoveMaskEditSource(MaskEditSource* aSource);
  // The tool the table made for that id, whatever its kind; null when none.
  Tool* GetToolSlot(int aToolId) const;
  void DestroyTools();

  // ---- Ground textures (zavedfacade_groundtexture.cpp) -------------------------------------
  // The ground texture generation tool (id 63), or null while no map is open.
  GroundTextureGenerationTool* GetGroundTextureGenerationTool() const;
  // The generation tool's split selection as 64 flags, entry column * 8 +
  // row (1 selected, 0 not); all clear and false while no map is open.
  bool GetSelectedTextureTiles(unsigned char aTilesOut[64]) const;
  // Stores the show-result switch in the generation settings and runs the
  // generation through the undo history; false without a map or on failure.
  bool ExecuteGroundTextureGeneration(bool aShowResultFlag);
  // Runs the generation tool with its selection and settings, outside the
  // undo history; false (with an error) without a map or on failure.
  bool RunGroundTextureGeneration();
  // Compresses the map's uncompressed ground texture tiles under a progress.
  bool CompressUncompressedTextures();
  // Generates the marked tiles' rectangle at 1024 with the generation settings.
  bool GenerateGroundTextures();
  // Renders the ground shadow map of the whole map at 1024 with the
  // generation settings: the play area's with aPlayfieldFlag, else the
  // surround's. The map is saved as "ShadowMap.tga" or "ShadowMapSurround.tga"
  // in the temporary content folder and its path is kept in the metadata's
  // "myGeneratedShadowMap" or "myGeneratedShadowSurroundMap"; failures are
  // recorded as editor problems (false).
  bool GenerateShadowMap(bool aPlayfieldFlag);
  // The generation tool's two regeneration flags: the height-map mesh of the
  // play area, or with aSurroundFlag that of the surround. False without a map.
  bool IsGroundTextureMeshRegenerationNeeded(bool aSurroundFlag) const;
  bool SetGroundTextureMeshRegenerationNeeded(bool aSurroundFlag, bool aFlag);
  // The texture-generation page switches take their start values; with
  // aRefreshFlag the texture generator dialog (9) is refreshed.
  void ResetTextureGeneratorPages(bool aRefreshFlag);

  // ---- Placement (zavedfacade_placement.cpp) ----------------------------------------------
  // The current placement collection: the preview the place tool moves, turns
  // and copies. It is made from the prop, agent or ambient-sound prototype
  // with "myType" set to the type (agents in the active division) or from an
  // instance group, belongs to no division and is never saved. An empty type
  // clears it; a type that cannot be made is a problem and clears it too.
  bool SetCurrentPropInstanceType(const char* aTypeName, bool aNotifyFlag = false);
  bool SetCurrentAgentInstanceType(const char* aTypeName);
  bool SetCurrentAmbientSoundInstanceType(const char* aTypeName);
  bool SetCurrentInstanceGroup(VelmType* aGroup);
  // The brush definition (an entry of the configuration's instance brushes)
  // becomes the placement collection: the group prototype takes its
  // instances at their offsets. False without a definition or when the
  // collection cannot be made.
  bool SetCurrentInstanceBrush(VelmType* aBrush);
  // Whether the placement collection is an instance brush.
  bool IsBrushPlacement() const { return myBrushPlacementFlag; }
  // A new instance brush of the selected trees, measured from the focus
  // collection, listed and saved with the configuration's brushes; null
  // (with an error box) when the focus is an instance group.
  VelmType* CreateTreeBrush(const char* aName);
  // 0 for a model under an allowed model folder, 1 under a dummy folder,
  // 2 for any other (the folders compared without case, allowed first).
  int ClassifyModelPath(const char* aPath) const;
  InstanceCollection* GetPlacementCollection() const { return myPlacementCollection; }
  void ClearPlacementCollection();
  // The visible flag of every instance of the placement collection.
  void SetPlacementVisible(bool aFlag);
  // Radians: the last turned or random heading, given to new placement collections.
  float GetCurrentPlacementHeading() const { return myPlacementHeading; }
  void SetCurrentPlacementHeading(float aHeading) { myPlacementHeading = aHeading; }
  // Radians: the last pitch and bank the arrow, Home and End keys gave.
  float GetCurrentPlacementPitch() const { return myPlacementPitch; }
  void SetCurrentPlacementPitch(float aPitch) { myPlacementPitch = aPitch; }
  float GetCurrentPlacementBank() const { return myPlacementBank; }
  void SetCurrentPlacementBank(float aBank) { myPlacementBank = aBank; }
  // The add-on prop type the place tool attaches in its add-on mode; empty
  // while none was chosen. An empty name is refused (false).
  const KC_String& GetCurrentPropAddOnType() const { return myPropAddOnType; }
  bool SetCurrentPropAddOnType(const char* aTypeName);
  // The place tool's mode; with aSelectToolFlag the place tool (47) becomes
  // the current tool. False while no map (and so no place tool) is open.
  bool SetPlaceObjectMode(int aMode, bool aSelectToolFlag);
  // ---- Deletion (zavedfacade_delete.cpp) ------------------------------------------------------
  // Deletes a placed object of a kind with its notifications. The names of a
  // collection's instances go back to the map, and what hangs from them goes
  // too: a prop's add-ons, a command point's perimeter points, a perimeter
  // point's fortifications. False when the world or the prop refuses (the
  // object then stays) and for an unknown kind; OBJECT_ALL is no kind.
  bool DeleteObject(void* anObject, ZavedObjectType aKind);
  // Deletes the selected objects of a kind (14: of every kind) where they
  // may go: locked collections and roads, drop zones and attached
  // fortifications stay. True when a collection, add-on or wire went.
  bool DeleteSelected(ZavedObjectType aKind);
  // Replaces each unlocked selected collection by a new one of the replace
  // type at its place and angles, with the replace offsets; true.
  bool ReplaceSelected();
  // A command point becomes "CP_<name>", its perimeter points
  // "PP_<name>_<n>" and their fortifications "<perimeter point>_DefFort<n>";
  // any other collection takes the name as it is.
  void RenameInstanceCollection(InstanceCollection* aCollection, const char* aName);
  // The display name of the first selected prop that is no tree, and whether
  // every other such prop has the same; false when there is none.
  bool GetCommonPropName(KC_String& aNameOut, bool& anAllEqualFlag);
  // "<base>__<n>" that no instance of the open map uses. A base that is not
  // a safe name (instancenames.h) is logged and its unsafe characters are
  // made '_'; an empty one gives "instance".
  KC_String GetUniqueInstanceName(const char* aBaseName) const;

  // ---- Selection and highlights (zavedfacade_state.cpp) ---------------------------------------
  bool IsObjectSelected(void* anObject, ZavedObjectType aKind) const;
  void SelectObject(void* anObject, ZavedObjectType aKind);
  void DeselectObject(void* anObject, ZavedObjectType aKind);
  void ClearSelection(ZavedObjectType aKind);
  void AddHighlight(void* anObject, ZavedObjectType aKind);
  void ClearHighlights(ZavedObjectType aKind);
  void ClearMarks(ZavedObjectType aKind);
  void ClearHoverState();
  const KC_GrowingArray<void*>& GetSelected(ZavedObjectType aKind) const;
  const KC_GrowingArray<void*>& GetHighlighted(ZavedObjectType aKind) const;
  const KC_GrowingArray<void*>& GetSelectedCollections() const { return mySelectedCollections; }
  const KC_GrowingArray<void*>& GetSelectedPropAddOns() const { return mySelectedPropAddOns; }
  const KC_GrowingArray<void*>& GetSelectedRoads() const { return mySelectedRoads; }
  const KC_GrowingArray<void*>& GetSelectedIntersections() const { return mySelectedIntersections; }
  // Every instance of the selected collections, in selection order, in one
  // array that every call refills (zavedfacade_selection.cpp).
  const KC_GrowingArray<Instance*>& GetSelectedInstances();
  // The display switch of an instance kind by the facade's type number (0
  // props, 1 agents, 2 areas, 3 cameras, 4 and -1 command points, 9 ambient
  // sounds, 10 and 11 the NPC kinds); hiding a kind also clears every
  // selection.
  void SetObjectKindVisible(bool aVisibleFlag, int aViewKind);
  // The replace dialog's choice by its Velm type: "XPropType" is the prop,
  // "UnitType" the agent and "KS_Sound" the ambient-sound type to replace
  // with, the other two cleared; any other type changes nothing (false).
  bool SetReplaceType(VelmType* aType);
  VelmType* GetReplacePropType() const { return myReplacePropType; }
  VelmType* GetReplaceAgentType() const { return myReplaceAgentType; }
  VelmType* GetReplaceAmbientSoundType() const { return myReplaceAmbientSoundType; }
  void* GetFocusCollection() const { return myFocusCollection; }
  void ResetEditingState();

  // ---- Picking (zavedfacade_picking.cpp) ------------------------------------------------------
  // The pick candidates are the objects along one ray, of every kind the
  // kind filter lets through (14: all); anInstanceType narrows the
  // collections (-3: all). The list is refilled only once it is empty or
  // when a different ray is cast, so repeated picks along one ray cycle
  // through the objects it crosses.
  static constexpr float PICK_RAY_LENGTH = 10000.0f;
  void CollectPickCandidates(const KC_Vector3f& aPosition, const KC_Vector3f& aDirection, ZavedObjectType aKind,
                             int anInstanceType);
  // Non-trees before trees, the nearer first; with anAdvanceFlag the next
  // call answers the following one. An empty candidate when there is none.
  ZavedPickCandidate NextPickCandidate(bool anAdvanceFlag);
  const KC_GrowingArray<ZavedPickCandidate>& GetPickCandidates() const { return myPickCandidates; }
  // Picks along the ray from the camera through a ground point and selects:
  // without anAddFlag every selection is cleared first; with aToggleFlag a
  // selected pick is deselected. The pick, or an empty candidate.
  ZavedPickCandidate SelectAtPoint(const KC_Vector3f& aGroundPoint, bool anAddFlag, bool aToggleFlag,
                                   ZavedObjectType aKind = OBJECT_ALL, int anInstanceType = -3);
  // Highlights the nearest object along the ray and marks the other
  // collections on it; answers the nearest (empty when none).
  ZavedPickCandidate HoverPick(const KC_Vector3f& aPosition, const KC_Vector3f& aDirection,
                               ZavedObjectType aKind = OBJECT_ALL, int anInstanceType = -3);
  // The collections whose mid point shows inside the view rectangle between
  // two corners (view fractions, any order): selected (toggled with
  // aToggleFlag; without anAddFlag every selection is cleared first) or
  // highlighted when unlocked and visible.
  void SelectInRect(const KC_Vector2f& aCorner, const KC_Vector2f& anOtherCorner, bool anAddFlag, bool aToggleFlag,
                    int anInstanceType = -3);
  void HighlightInRectangle(const KC_Vector2f& aCorner, const KC_Vector2f& anOtherCorner, int anInstanceType = -3);
  // Whether an object along the ray from the camera through aPoint is selected.
  bool IsPickedObjectSelected(const KC_Vector3f& aPoint);
  bool IsAnyCandidateSelected() const;
  const KC_GrowingArray<void*>& GetMarkedCollections() const { return myMarkedCollections; }

  // ---- View state ---------------------------------------------------------------------------
  void ToggleTerrainShade(int aTerrainOverlayMode);
  void ToggleTerrainOverlay(int aTerrainOverlayMode);
  int GetTerrainShadeMode() const { return myTerrainShadeMode; }
  bool IsTerrainOverlayOn(int anIndex) const;
  void SetPathmapOverlayType(int aType) { myPathmapOverlayType = aType; }
  int GetPathmapOverlayType() const { return myPathmapOverlayType; }
  // The marker value 1 puts the map renderer's editor overlay in mode 2,
  // no image in mode 1.
  void SetOverlayImage(KC_Image* anImage);
  KC_Image* GetOverlayImage() const { return myOverlayImage; }
  void SetRenderingSuspended(bool aFlag) { myRenderingSuspendedFlag = aFlag; }
  // A render-size change in progress: the pointer's moves draw no frame meanwhile.
  void SetResizing(bool aFlag) { myResizingFlag = aFlag; }
  bool IsResizing() const { return myResizingFlag; }
  void SetInputBlocked(bool aFlag) { myInputBlockedFlag = aFlag; }
  bool IsInputBlocked() const { return myInputBlockedFlag; }
  // The cloud system the cloud dialog edits; -1 while none is chosen.
  void SetCurrentCloudSystemIndex(int anIndex) { myCurrentCloudSystemIndex = anIndex; }
  int GetCurrentCloudSystemIndex() const { return myCurrentCloudSystemIndex; }

  // ---- Texture tiles ------------------------------------------------------------------------
  void SetTiles(const ZavedTileRect& aRect, bool aValue);
  void ToggleTiles(const ZavedTileRect& aRect);
  void MarkTiles(const ZavedTileRect& aRect) { SetTiles(aRect, true); }
  void MarkOnlyTiles(const ZavedTileRect& aRect);
  void GetMarkedTilesRectangle(ZavedTileRect& anOut) const;
  // Index column * 8 + row.
  void GetTileFlags(bool (&anOut)[NUM_TILES]) const;
  // The tile under a world position; false (and the rectangle untouched)
  // beyond the tiles.
  bool GetTileAt(ZavedTileRect& anOut, float anX, float aZ) const;

  // ---- Brushes ----------------------------------------------------------------------------
  void SetMaskBrushValue(float aValue);
  void SetMaskBrushRadius(int aRadius);
  void SetMaskBrushHardness(float aHardness);
  GriddedBrush* GetGriddedBrush() const { return myGriddedBrush; }
  // The open map's terrain brushes; the height tools work with the current one.
  int GetBrushCount() const { return myBrushes.Count(); }
  GroundBrush* GetBrush(int anIndex) const { return myBrushes.Get(anIndex); }
  GroundBrush* GetCurrentBrush() const { return myBrushes.GetCurrent(); }
  bool SelectBrush(int anIndex) { return myBrushes.SetCurrent(anIndex); }

  // ---- Drop-zone patterns -------------------------------------------------------------------
  void SetGlobalDropZonePattern(uint32_t aPattern) { myGlobalDropZonePattern = aPattern; }
  uint32_t GetGlobalDropZonePattern() const { return myGlobalDropZonePattern; }
  void SetTeam1DropZonePattern(uint32_t aPattern) { myTeam1DropZonePattern = aPattern; }
  uint32_t GetTeam1DropZonePattern() const { return myTeam1DropZonePattern; }
  void SetTeam2DropZonePattern(uint32_t aPattern) { myTeam2DropZonePattern = aPattern; }
  uint32_t GetTeam2DropZonePattern() const { return myTeam2DropZonePattern; }

  // ---- Options (zavedfacade_options.cpp) --------------------------------------------------------
  void SetTargetHeight(float aValue);
  float GetTargetHeight() const { return myTargetHeight; }
  void SetSmoothPressure(int aValue);
  int GetSmoothPressure() const { return mySmoothPressure; }
  void SetRampPressure(int aValue);
  int GetRampPressure() const { return myRampPressure; }
  void SetPaintToHeightPressure(int aValue);
  int GetPaintToHeightPressure() const { return myPaintToHeightPressure; }
  float GetPlusMinusStepValue() const { return myPlusMinusStepValue; }
  // The start-up choice of a new map, a map to open or the tutorial.
  bool GetQuickStartActiveFlag() const { return myQuickStartActiveFlag; }
  void SetQuickStartActiveFlag(bool aFlag) { myQuickStartActiveFlag = aFlag; }
  // The help hint after a map is made or opened ("Don't show this dialog again" clears it).
  bool GetHelpButtonHelpActiveFlag() const { return myHelpButtonHelpActiveFlag; }
  void SetHelpButtonHelpActiveFlag(bool aFlag) { myHelpButtonHelpActiveFlag = aFlag; }
  // The step as the percentage the brush floater shows and the settings keep.
  float GetPlusMinusStepPercentage() const;
  void SetCurrentToolPressure(int aValue);
  bool GetCurrentToolPressure(int& aValue) const;
  float Get2DMapScaleFactor() const { return my2DMapScaleFactor; }
  // "Lock Object Height": objects keep their height when the ground under them changes.
  bool GetRetainInstanceHeightFlag() const { return myRetainInstanceHeightFlag; }
  void SetRetainInstanceHeightFlag(bool aFlag) { myRetainInstanceHeightFlag = aFlag; }
  // The main view's continuous frames paused while another window animates
  // (the gameplay overview's drags and zoom); its own paints still draw.
  void SetRenderPause(bool aFlag) { myRenderPauseFlag = aFlag; }
  bool IsRenderPaused() const { return myRenderPauseFlag; }
  bool GetContinuousRenderingFlag() const
  {
    return myContinuousRenderingFlag && !myRenderingSuspendedFlag && !myRenderPauseFlag;
  }
  void SetContinuousRenderingFlag(bool aFlag) { myContinuousRenderingFlag = aFlag; }
  int GetActiveInstanceDivisionType() const { return myActiveInstanceDivisionType; }
  void SetActiveInstanceDivision(int aType);
  float GetRotationSnapAngle() const { return myRotationSnapAngle; }
  void SetRotationSnapAngle(float anAngle) { myRotationSnapAngle = anAngle; }
  bool GetUseLowestYFlag(float& aPercentage) const
  {
    aPercentage = myUseLowestYPercentge;
    return myUseLowestYFlag;
  }
  void SetUseLowestYFlag(bool aFlag, float aPercentage)
  {
    myUseLowestYFlag = aFlag;
    myUseLowestYPercentge = aPercentage;
  }
  // Every option by its settings key, for the dialogs and the tests: false
  // when the key names no option of that type.
  bool GetOption(const char* aKey, float& aValue) const;
  bool GetOption(const char* aKey, int& aValue) const;
  bool GetOption(const char* aKey, bool& aValue) const;
  bool SetOption(const char* aKey, float aValue);
  bool SetOption(const char* aKey, int aValue);
  bool SetOption(const char* aKey, bool aValue);
  // The display switches of the instance kinds that the option load sets.
  bool GetDisplaySwitch(const char* aKey) const;

  // ---- Maps: creation, loading, saving (zavedfacade_mission.cpp) ---------------------------
  bool CreateNewMission(const char* aMapName, const char* aSpeedTreeSet, const char* anEnvironmentTemplate,
                        const char* aGroundTemplate, bool aGenerateGroundTexturesFlag, bool aRunTerrainGenerationFlag);
  bool LoadMission(const char* aMapFile, bool aBatchFlag);
  bool SaveMission(const char* aMapFile);
  bool SetMapName(const char* aName);
  bool ImportGroundTemplate(const char* aName, bool aGenerateGroundTexturesFlag, bool aRunTerrainGenerationFlag,
                            bool anOwnProgressFlag);
  void MarkGeneratedMasksDirty(bool anIncludeSurroundFlag);
  // The per-map services a map operation sets up; least forms until the
  // brushes, tools and drop-zone lists are built (zavedfacade_mapservices.cpp).
  bool CreateBrushes(VelmType* aBrushData);
  bool CreateTools();
  void BuildDropZoneLists();
  // The deployment zones' sizes as fractions and the playable area's
  // corners and extent, from the open map (zavedfacade_mapdata.cpp).
  void UpdateMapExtents();
  const KC_GrowingArray<InstanceCollection*>& GetDropZoneList(int aTeam) const
  {
    return aTeam == 2 ? myTeam2DropZones : myTeam1DropZones;
  }
  float GetTeamZoneSize(int aTeam) const { return aTeam == 2 ? myTeam2ZoneSize : myTeam1ZoneSize; }
  const float (&GetMapExtentMin() const)[2] { return myMapExtentMin; }
  const float (&GetMapExtentMax() const)[2] { return myMapExtentMax; }
  const float (&GetMapExtent() const)[2] { return myMapExtent; }

  // The open map's data through the facade (zavedfacade_mapdata.cpp).
  // The open map's data and metadata, its camera-position reports, the
  // container's instance groups ("myInstanceGroups"); null without a map.
  VelmType* GetMapData() const;
  VelmType* GetMetadataVelm() const;
  VelmType* GetCamPosDebugInfoList() const;
  VelmType* GetInstanceGroups() const;
  // The mask maker counts its generations from 0 again.
  void ResetMaskMaker();
  bool ImportHeightmap(const char* aPath);
  bool ImportRoadMesh(const char* aPath);
  // A ".krb" model added to the open map as a terrain extension (an
  // imported road mesh of the road editor): copied into the editor's
  // temporary content folder, shown, posted to the GUI (event 17) and the
  // map marked modified. False, with the reason in the problem handler,
  // when no map is open or the file cannot be copied or read; the map keeps
  // what it had then.
  bool ImportTerrainExtension(const char* aPath);
  bool ImportEnvironmentTemplate(int anIndex);
  bool ExportHeightmapToLWO(const char* aPath);
  // True when an instance of the open map has the name.
  bool IsMapNameUsed(const char* aName);
  // Props of the selection (not speed trees): a member set to a value, the
  // ambient tint and flags given to each, and what they have in common (the
  // masks keep a bit only where every prop agrees). False without props.
  int ApplyToSelectedProps(const char* aKey, const char* aValue);
  int SetSelectedPropsValue(const unsigned char aColor[3], unsigned char aFlags);
  // The same tint and flags for the props of the placement collection, so
  // that what is placed next carries them; 0 without one.
  int SetPlacementCollectionValue(const unsigned char aColor[3], unsigned char aFlags);
  bool GetSelectedPropsCommonState(unsigned char aColor[3], unsigned char aColorMask[3], unsigned char& aFlags,
                                   unsigned char& aFlagsMask);
  // The ground under a position (aWaterFlag: water counts as ground). With
  // an instance and a positive offset, the lowest ground within the
  // instance's radius times anOffset percent, as placing on the lowest
  // ground does. Zero without a map.
  float GetGroundHeightAt(Instance* anInstance, const KC_Vector3f& aPosition, float anOffset, bool aWaterFlag) const;
  // Every instance on the ground, over the whole height map.
  bool SnapAllToGround();
  // The 512 cached texture map mirrored into a 24- or 32-bit image, water
  // tinted by depth; false for other images.
  bool RenderOverviewMap(KC_Image* anImage);

  // ---- Finalizing and compiling (zavedfacade_compile.cpp) -----------------------------------
  bool FinalizeMission(const char* aMapFile, bool aWarnSkippedFlag, bool aSaveBeforeFlag, bool aBeginProgressFlag);
  bool CompileMission(const char* aMapFile);
  bool TrackFromFile(const char* aFile, KF_SDFEdit& aWriter, KF_File& aListFile);
  void AddTrackedFiles(const KC_GrowingArray<KC_String>& someFiles, KF_SDFEdit& aWriter, KF_File& aListFile);
  // The folder compiled maps go to ("<documents>/Downloaded/maps/"); empty
  // when it cannot be found or made.
  static KC_String GetDownloadedMapsFolder();

  // ---- Frame and input (zavedfacade_frame.cpp) ------------------------------------------------
  // Positions are the pointer's x and y over the view's client size (0..1).
  void Render() { RenderFrame(); }
  void RenderFrame();
  bool OnMouseDoubleClick(float anX, float aY, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag);
  bool OnMouseLeave(float anX, float aY, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag);
  bool OnMouseHover(float anX, float aY, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag);
  bool OnMouseMove(float anX, float aY, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag);
  bool OnMouseWheel(float anX, float aY, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag, bool aForwardFlag);
  bool OnLeftButtonDown(float anX, float aY, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag);
  bool OnLeftButtonUp(float anX, float aY, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag);
  bool OnRightButtonDown(float anX, float aY, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag);
  bool OnRightButtonUp(float anX, float aY, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag);
  // After a right button's release the view asks for the edit tool's pick:
  // with the edit tool current and ground under the pointer, the object
  // there is picked afresh and the object editing floater (26) shown.
  // Always false.
  bool OnEditToolRightButtonUp(float anX, float aY);
  bool OnMiddleButtonDown(float anX, float aY, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag);
  bool OnMiddleButtonUp(float anX, float aY, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag);
  bool OnKeyDown(int aKeyCode, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag);
  bool IsViewActive() const { return myViewActiveFlag; }
  // Frames drawn by RenderFrame since start-up.
  int GetFrameCount() const { return myFrameCount; }

  // ---- Map files and services of the open map ------------------------------------------------
  // The world of the open map these operations work on: the one set here
  // (a world built without a map operation, as tools and tests make), else
  // the renderer's; null without one.
  void SetOpenWorld(ZavedWorld* aWorld) { myOpenWorld = aWorld; }
  ZavedWorld* GetOpenWorld() const;

  // Bloom setups (zavedfacade_bloom.cpp). An empty path or "<empty>" is
  // replaced by the default file, and the caller sees the change.
  bool ParseConfigFileAndAddSetups(KC_String& aPath);
  // The reader behind it: a new configuration from the configuration's
  // prototypes, its setups named in aWorld (null: numbered); null when the
  // file cannot be read, is no version 1 bloom file or there are no
  // prototypes. Nothing of the facade is touched.
  static VelmType* ReadBloomConfig(KC_String& aPath, ZavedWorld* aWorld);
  // False (logged) when the file cannot be written; the old file then stays.
  bool SaveBloomConfig(const char* aPath);
  VelmType* GetBloomConfig() const { return myBloomConfig; }
  // The world's bloom writer: the facade's setups into aPath.
  static bool WriteBloomConfigOfFacade(const char* aPath);

  // Camera-position debug info against the upload folder (zavedfacade_camerainfo.cpp).
  bool DownloadCamPosDebugInfo();
  bool SubmitCamPosDebugInfo();
  // The upload folder followed by a relative path, one separator between.
  static KC_String JoinUploadPath(const char* anUploadFolder, const char* aRelativePath);

  // Ground tiles and detail textures (zavedfacade_tiles.cpp). Tile index x + 8 * y.
  VelmType* GetGroundLayers() const;
  void GetTilesWithSubTiles(bool (&anOut)[NUM_TILES]) const;
  void GetLockedTiles(bool (&anOut)[NUM_TILES]) const;
  void SetTileLocked(bool aLockFlag, int aTileIndex);
  int GetTileMaxResolution(int aColumn, int aRow) const;
  int64_t GetTextureMemoryEstimate() const;
  // False (and the old value kept) when raising the tile would pass the limit.
  bool SetTileMaxResolution(int aColumn, int aRow, int aResolution);
  static constexpr int64_t TEXTURE_MEMORY_LIMIT = 239075328;
  // The detail images in the order of their files ("DetailTexture.dds",
  // "DetailTexture2.dds", "DetailTexture3_highend.dds"): saved into the
  // temporary content folder, the map data naming each one saved.
  bool SaveDetailTextures(const KC_Image* const (&someImages)[3]);
  // The three detail images made from the metadata's base detail textures
  // and saved as above, then the 3D view's textures read again; progress on
  // the sub-task bar. False when a base texture cannot be read or an image
  // not saved.
  bool GenerateDetailTextures();
  // Base detail texture aLayerIndex takes anImageFile and the one image it
  // goes into is made and saved again (its map data member naming it).
  bool GenerateDetailTexture(int aLayerIndex, const char* anImageFile);
  // The map data's six detail tiling factors, or its four channel mappings
  // of the third high-end detail map, handed to the map editor's terrain;
  // false when no map is open.
  bool ApplyDetailTextureTiling();
  bool ApplyDetailTextureMapping();
  // The surround meshes' detail image, converted to 24 bits and saved as DXT5
  // ("mySavedSurrMeshDetailTexture" names it), then put on the surround
  // meshes, each marked for saving with a changed detail texture.
  bool SaveSurroundDetailTexture(const KC_Image* anImage);
  // The same for the image the ground property maps make from the base
  // detail textures, with its progress on the sub-task bar.
  bool GenerateSurroundDetailTexture();

  // Surround meshes of the open map (zavedfacade_surround.cpp). The import
  // copies the model into the generated-content folder and traces its
  // height map; removing goes back to the template meshes and empties the
  // metadata's records; the export writes "<folder>/SurroundMesh<n>.lwo"
  // for the eight tiles, false when one of them failed (the rest written).
  bool ImportSurroundMesh(const char* aModelFile, int aTile);
  bool RemoveImportedSurroundMeshes();
  bool ExportSurroundMeshesToLWO(const char* aFolder);
  // The show-surround option, passed on to the surround editor.
  void SetRenderSurroundMeshes(bool aShowFlag);

  // Tree sets and auto props (zavedfacade_forests.cpp).
  bool AddSpeedTreeSet(const char* aSetName);
  bool RemoveSpeedTreeSet(const char* aSetName);
  // The map's forest set (the database's first set) becomes aSetName; the
  // same name does nothing. False when the database refuses the new set.
  bool ChangeForestSet(const char* aSetName);
  // A loaded secondary set becomes the map's primary set; the old primary
  // stays loaded as a secondary one and the placed trees of the old set
  // become those of the new one. The primary set itself does nothing (true);
  // a set that is not loaded is refused (false).
  bool SetPrimarySpeedTreeSet(const char* aSetName);
  // The names of all tree sets of the open map's database, in its order
  // (empty without a map).
  void GetSpeedTreeSets(KC_GrowingArray<KC_String>& aNamesOut) const;
  // Whether a loaded set's trees are shown in the view; sets start shown,
  // and the choice outlives the forests being made anew.
  bool IsSpeedTreeSetVisible(const char* aSetName) const;
  void SetSpeedTreeSetVisible(const char* aSetName, bool aVisibleFlag);
  // The open map database's speed-tree sets (null without a map), its forest
  // list "mySpeedTreeForests" and one set of that list by name (null when
  // the list has none).
  const KC_GrowingArray<KC_String>* GetLoadedSpeedTreeSets() const;
  VelmType* GetSpeedTreeForests() const;
  VelmType* GetSpeedTreeSet(const char* aSetName) const;
  // Under the render lock: the database's forests are made anew for the
  // loaded sets, then every placed tree and the placement collection's
  // trees are handed to them. False without a map or when the forests
  // cannot be made.
  bool RebuildSpeedTreeForests();
  // The world reads the map's grass types from the metadata again; false
  // without a map.
  bool ReloadGrassTypes();
  bool SetAutoPropSet(const char* aSetName);
  bool SetAutoPropTypeTint(const char* aTypeName, int aRed, int aGreen, int aBlue, bool aUseGroundColorFlag);
  // The tree type of aNewSet that replaces anOldType of anOldSet: the entry
  // at the old type's index modulo the new set's size. Empty when the old
  // set has no such type or the new set has none.
  static KC_String GetReplacementTreeType(VelmType* anOldSet, VelmType* aNewSet, const char* anOldType);
  // Every placed collection that holds trees becomes one prop collection per
  // instance, of the type that replaces the instance's in the new set (the
  // same type when the old set has none of it), where the instance stood.
  void ReplaceForestTrees(VelmType* anOldSet, VelmType* aNewSet);

  // Model export and screenshots (zavedfacade_exports.cpp). The path is
  // turned to lower case in place and must end in ".lwo".
  bool ExportSelectedInstancesToLWO(KC_String& aPath);
  bool TakeScreenshot(KC_String& aModelFolderOut);
  // The numbered screenshot path of the open map: the counter's number, or
  // the next one no file has yet.
  KC_String GetNextScreenshotPath();
  // The map's folder under the screenshot folder: its name made a plain
  // file name, empty without a map name.
  KC_String ScreenshotMapFolder() const;

private:
  // Saves the surround detail image (zavedfacade_tiles.cpp); the path it went to.
  bool WriteSurroundDetailTexture(const KC_Image* anImage, KC_String& aPathOut);
  // The surround editor puts the saved detail texture on its meshes and
  // marks the eight tiles (zavedfacade_surround.cpp). True without a surround.
  bool ApplySurroundDetailTexture(const char* aPath);

  // The end of every mouse operation: a consumed event or a view that is
  // not redrawn continuously draws a frame (true); otherwise false.
  bool FinishInput(bool aConsumedFlag);
  // The map tracker's list of what a map file needs.
  static bool TrackMapAssets(const char* aFile, KC_GrowingArray<KC_String>& someFilesOut);

  explicit ZavedFacade(const char* aWorkingFolder);
  ~ZavedFacade() override;
  ZavedFacade(const ZavedFacade&) = delete;
  ZavedFacade& operator=(const ZavedFacade&) = delete;

  bool Init(void* aWindow, const char* aConfigFile);
  bool InitServices(void* aWindow);
  bool StartClientLayer();
  // The client layer's physics entries in the renderer's console, which
  // exists once the renderer does; false takes them out again (before the
  // console goes with the renderer).
  void ConnectPhysicsConsole(bool aConnectFlag);
  bool MountTextureArchives();
  void StartSoundEngine();
  bool CreateWireTypes(VelmType* aWireConfig);
  void AddAllowedModelFolders(VelmType* aList);
  void AddDummyModelFolders(VelmType* aList);
  bool CreateRenderer(void* aWindow);
  bool CreateFinalizers();
  void ReadInstancePrototypes();
  void ReadBrushDefaults();
  void SetOptionDefaults();
  KC_GrowingArray<void*>* SelectedList(ZavedObjectType aKind);
  KC_GrowingArray<void*>* HighlightList(ZavedObjectType aKind);
  void UpdateFocusCollection();
  bool PickFrom(const KC_Vector3f& aGroundPoint, KC_Vector3f& aCameraOut, KC_Vector3f& aDirectionOut) const;
  void CollectInRect(const KC_Vector2f& aCorner, const KC_Vector2f& anOtherCorner, int anInstanceType,
                     KC_GrowingArray<InstanceCollection*>& anOut);
  void AddCandidates(const KC_Vector3f& aPosition, const KC_Vector3f& aDirection, ZavedObjectType aKind,
                     int anInstanceType);
  // Step of RenderOverviewMap: water pixels tinted by their depth.
  void TintOverviewWater(KC_Image* anImage);
  // Steps of DeleteObject and DeleteSelected.
  bool DeleteCollection(ZavedWorld* aWorld, InstanceCollection* aCollection);
  bool DeletePropAddOn(ZavedWorld* aWorld, PropAddOnPosContainer* anAddOn);
  bool DeleteSelectedCollections();
  bool DeleteSelectedList(KC_GrowingArray<void*>& aList, ZavedObjectType aKind);
  // Steps of ReplaceSelected and RenameInstanceCollection.
  InstanceCollection* ReplaceCollection(ZavedWorld* aWorld, InstanceCollection* aCollection);
  // A collection of a type made from a prototype under a fresh name, filed
  // into the map in a division; null when it cannot be made.
  InstanceCollection* CreateCollectionOfType(ZavedWorld* aWorld, VelmType* aPrototype, const KC_String& aTypeName,
                                             int aDivision);
  void RenameDependants(InstanceCollection* aParent, const char* aPrefix, int aKind);

  static ZavedFacade* ourInstance;

  ZavedRender* myRenderer;
  GuiDispatcher* myDispatcher;
  CommandManager* myCommandManager;
  SubmitManager* mySubmitManager;
  // The open map as the submit manager sees it (zavedfacade_submit.cpp).
  ZavedFacadeSubmitHost* mySubmitHost = nullptr;
  void InstallSubmitHost();
  void DestroySubmitHost();
  KC_GrowingArray<IFinalizer*> myFinalizers;
  IFinalizer* myDatabaseFinalizer;
  Tool* myCurrentTool;
  // The per-map tools by id (43 to 67); created with a map, none without.
  Tool* myTools[25];
  GriddedBrush* myGriddedBrush;
  GroundBrushSet myBrushes;
  VelmType* myWireTypes;
  VelmType* myCurrentWireType;
  VelmType* myWireMaterials;
  KC_GrowingArray<KC_String> myAllowedModelFolders;
  KC_GrowingArray<KC_String> myDummyModelFolders;
  VelmType* myAreaInstancePrototype;
  VelmType* myPropInstancePrototype;
  VelmType* myAgentInstancePrototype;
  VelmType* myAmbientSoundInstancePrototype;
  VelmType* myCameraInstancePrototype;
  VelmType* myCommandpointInstancePrototype;
  VelmType* myPerimeterpointInstancePrototype;
  VelmType* myDefensiveFortificationInstancePrototype;
  VelmType* myDropZoneInstancePrototype;
  VelmType* myNPCSpawnpointInstancePrototype;
  VelmType* myNPCWaypointInstancePrototype;
  VelmType* myInstanceGroupPrototype;
  KC_String myServerPythonFileTemplate;
  KC_String myClientPythonFileTemplate;
  EDC_IProgress* myProgress;
  KC_String myMapsFolder;
  KC_String myMapName;
  KC_String myWorkingFolder;
  KC_String myTempToolsCacheFolder;
  bool myMapOpenFlag;
  bool myInputBlockedFlag;
  bool myRenderingSuspendedFlag;
  bool myResizingFlag = false;
  bool myRenderPauseFlag = false;
  bool myViewActiveFlag;
  bool myMessageBoxesAllowedFlag;
  bool mySoundEngineFlag;
  // The client layer when this facade started it, and the ground game
  // object it made (freed at shut-down).
  bool myClientLayerFlag = false;
  bool myPhysicsConsoleFlag = false;
  ZAVP_GameObject_Ground* myGround = nullptr;
  bool myMountedArchivesFlag;
  bool myTileFlags[NUM_TILES];

  // Selection state: per kind the selected and the hovered objects.
  KC_GrowingArray<void*> mySelectedCollections;
  KC_GrowingArray<void*> mySelectedPropAddOns;
  KC_GrowingArray<void*> mySelectedWires;
  KC_GrowingArray<void*> mySelectedRoads;
  KC_GrowingArray<void*> mySelectedIntersections;
  KC_GrowingArray<void*> mySelectedTerrainExtensions;
  KC_GrowingArray<void*> myHoveredCollections;
  KC_GrowingArray<void*> myHoveredPropAddOns;
  KC_GrowingArray<void*> myHoveredWires;
  KC_GrowingArray<void*> myMarkedCollections;
  KC_GrowingArray<ZavedPickCandidate> myPickCandidates;
  int myPickCandidateIndex;
  // The far end of the ray the candidates were collected along.
  KC_Vector3f myPickRayEnd;
  void* myFocusCollection;

  bool myTerrainShadeFlags[2];
  int myTerrainShadeMode;
  bool myTerrainOverlayFlags[NUM_TERRAIN_OVERLAY_MODES];
  int myPathmapOverlayType;
  int myCurrentCloudSystemIndex = -1;
  int myFrameCount = 0;
  KC_Image* myOverlayImage;
  int myMaskBrushRadius;
  float myMaskBrushValue;
  float myMaskBrushHardness;
  uint32_t myGlobalDropZonePattern;
  uint32_t myTeam1DropZonePattern;
  uint32_t myTeam2DropZonePattern;
  float myRotationSnapAngle;
  bool myRotationPairFlag;
  float myRotationPairValue;
  KC_GrowingArray<Instance*> mySelectedInstances{512, 512, false};
  // The tree sets the map maker hid, by name.
  KC_GrowingArray<KC_String> myHiddenSpeedTreeSets{8, 8, true};
  VelmType* myReplacePropType = nullptr;
  VelmType* myReplaceAgentType = nullptr;
  VelmType* myReplaceAmbientSoundType = nullptr;
  KC_GrowingArray<InstanceCollection*> myTeam1DropZones{16, 16, false};
  KC_GrowingArray<InstanceCollection*> myTeam2DropZones{16, 16, false};
  float myTeam1ZoneSize = 0.0f;
  float myTeam2ZoneSize = 0.0f;
  float myMapExtentMin[2] = {0.0f, 0.0f};
  float myMapExtentMax[2] = {0.0f, 0.0f};
  float myMapExtent[2] = {0.0f, 0.0f};

  // The options, each stored under its member name; the table of keys, kinds
  // and limits is in zavedfacade_options.cpp.
  friend struct ZavedOptionTable;
  int myRandomRotateType;
  bool myDontSelectFlag;
  bool myWaterLevelYFlag;
  bool myRetainInstanceHeightFlag;
  bool myUseLowestYFlag;
  float myUseLowestYPercentge;
  bool myContinuousRenderingFlag;
  bool myAmbientSoundsFlag;
  bool myDummyHighlightFlag;
  bool myLockedInstanceHighlightFlag;
  bool myWarnedObjectHighlightFlag;
  float my2DMapScaleFactor;
  bool myRecalculateWaterFlag;
  bool myHeightmapChangedFlag = false;
  bool mySurroundChangedFlag = false;
  bool myCheckCompressToDDSFlag;
  bool myCheckCompressToDDSAccelerationFlag;
  bool myRenderInHighEndFlag;
  int myLayerSurfaceImageCapMB;
  int myLayerSurfaceImportedMaskMB;
  int myTextureBrowserThumbnailCapMB;
  int myTextureBrowserPreviewCapMB;
  bool myRealtimeMaskPreviewFlag;
  bool myShowHiresTilesFlag;
  bool myRenderRoadsFlag;
  bool myRenderParticleEffectsFlag;
  bool myRenderSurroundMeshesFlag;
  bool myRenderWaterFlag;
  bool myRenderGrassFlag;
  bool myRenderAutopropsFlag;
  bool myPropAddOnSelectOnPlaceFlag;
  bool myQuickStartActiveFlag;
  bool myHelpButtonHelpActiveFlag;
  bool myDrawWaterGizmoFlag;
  float myReplaceHeightOffset;
  int myReplaceHeadingOffset;
  int myReplacePitchOffset;
  int myReplaceBankOffset;
  bool myReplaceAbsHeadingOffsetFlag;
  bool myReplaceAbsPitchOffsetFlag;
  bool myReplaceAbsBankOffsetFlag;
  int myReplaceHeightOffsetMode;
  int myActiveInstanceDivisionType;
  int mySmoothPressure;
  int myRampPressure;
  int myPaintToHeightPressure;
  float myPlusMinusStepValue;
  float myTargetHeight;
  bool myCameraFollowGroundFlag;
  // Label and visibility switches of the instance kinds, in the order of
  // their keys (zavedfacade_options.cpp).
  bool myDisplaySwitches[15];

public:
  // How a placement collection that cannot be made is reported: the group
  // (0 a problem of its own, 1 attached to the last one), the operation,
  // reason and solution.
  struct PlacementReport
  {
    int myGroup;
    int myOperation;
    int myReason;
    int mySolution;
  };

private:
  // The placement collection and its Velm data, both owned (zavedfacade_placement.cpp).
  bool MakePlacementCollection(VelmType* aPrototype, const char* aTypeName, int aDivision,
                               const PlacementReport& aReport);
  bool myBrushPlacementFlag = false;
  InstanceCollection* myPlacementCollection = nullptr;
  float myPlacementHeading = 0.0f;
  float myPlacementPitch = 0.0f;
  float myPlacementBank = 0.0f;
  KC_String myPropAddOnType;

  // The open map's world and its bloom setups (zavedfacade_bloom.cpp).
  ZavedWorld* myOpenWorld = nullptr;
  bool myToolSwitchFlag = true;
  VelmType* myBloomConfig = nullptr;
};
