// The editor's world of the one open map: the 3D scene of the map together
// with everything the editor edits on it (map documents and their compiled
// forms, metadata, logical map, terrain editor, database, mission stats,
// wires, playable area, overlays). It is made new from the configuration's
// prototypes and templates or loaded from a map folder, and saves the folder
// back with every generated file under its fixed name.
#pragma once

#include "edc_primitives.h"
#include "kc_growingarray.h"
#include "kc_string.h"
#include "kc_vector3f.h"
#include "sy3d_world.h"
#include "za3d_water.h"
#include "velmnamespace.h"
#include "velmtypemanager.h"
#include "zavedinstancehost.h"
#include "zavedmap.h"
#include "zavedmapmetadata.h"

#include <cstdint>

class EDC_IProgress;
class Instance;
class InstanceCollection;
class KF_WriteBatch;
class MapEditor;
class MissionStats;
class RoadEditor;
class SurroundEditor;
class VelmType;
class ZavedCable;
class ZavedDatabase;
class ZavedMap;
class ZavedNavPathDrawer;
class ZavedSaveRollback;
class ZavedPathMapDrawer;
class ZavedWorldLink;
class Zek;
struct AutoPropCreateData;

// One instance to create: a Velm definition (a prototype to clone with the
// clone flag, else the instance's own data), the container's two placement
// arguments, and the division.
struct ZavedInstanceRequest
{
  VelmType* myDefinition = nullptr;
  bool myCloneFlag = false;
  int myPlacementA = 0;
  int myPlacementB = 0;
  int myDivision = 0;
};

// The water's mesh rebuild asks the world for the ground and reports its
// progress to it.
class ZavedWorld : public SY3D_World, public ZA3D_WaterGetGroundYObject, public ZA3D_ProgressObject
{
public:
  enum
  {
    TEXTURESPLITS = 8,
    NUM_STARTING_DROP_ZONES_PER_TEAM = 16,
    MAX_AUTOPROP_TYPES = 32,
  };
  static constexpr float MAP_SIZE = 1536.0f;
  static constexpr float CELL_SIZE = 3.0f;
  static constexpr float INV_CELL_SIZE = 0.33333334f;
  static constexpr float NO_HEIGHT = 999999.0f;
  // The playable-area outline (opaque, red 255, green 64, blue 64) and the
  // two deployment zones (opaque red and green), as ARGB words.
  static constexpr int32_t PLAYABLE_AREA_COLOR = -49088;
  static constexpr uint32_t TEAM1_ZONE_COLOR = 0xffff0000u;
  static constexpr uint32_t TEAM2_ZONE_COLOR = 0xff00ff00u;

  // ---- Creation (zavedworld.cpp) ------------------------------------------------------
  // A new map folder "<maps>/<map>" from the configuration's prototypes and
  // the two templates, then loaded; null (with problems) on failure.
  static ZavedWorld* CreateNew(VelmType* aMapEditorConfig, VelmType* anInstanceContainerConfig,
                               const char* aTypeFile, const char* aMapName, const char* aDatabaseFile,
                               const char* aSpeedTreeSet, const char* anEnvironmentTemplate,
                               const char* aGroundTemplate);
  // The map of the folder "<maps>/<map>"; null (with problems) on failure.
  static ZavedWorld* CreateFromFiles(VelmType* aMapEditorConfig, VelmType* anInstanceContainerConfig,
                                     const char* aMapName, const char* aDatabaseFile);
  // The container the world creates at load; none installed: no instances.
  static void SetInstanceHostFactory(ZavedInstanceHostFactory aFactory) { ourInstanceHostFactory = aFactory; }
  // The folder of all maps (the configuration's "myMapBaseDir").
  static KC_String GetMapsFolder();

  ZavedWorld(VelmType* aMapEditorConfig, VelmType* anInstanceContainerConfig);
  ~ZavedWorld() override;

  bool InitNew(const char* aTypeFile, const char* aMapName, const char* aDatabaseFile, const char* aSpeedTreeSet,
               const char* anEnvironmentTemplate, const char* aGroundTemplate);
  bool InitLoad(const char* aMapName, const char* aDatabaseFile);
  bool InitCommon(const char* aMapName, const char* aDatabaseFile);
  bool CreateMapImplementation(int anArgument) override;

  // ---- Saving (zavedworld_save.cpp) -----------------------------------------------------
  // Saves into "<maps>/<aMapName>"; false (and the map still modified) when
  // any part of the map failed to save. Every file of the save waits until
  // all are written and then replaces the old ones together; a failed save
  // leaves the folder as the previous save left it.
  bool Save(const char* aMapName);
  // A save that begins before the world's own steps (the facade's gameplay
  // files): from BeginSave on, the files written on this thread wait with
  // the save's; EndSave puts them all in place when aWrittenFlag is set and
  // no write failed, and otherwise drops them and gives the map's documents
  // their values from before BeginSave. False when the save did not land.
  void BeginSave();
  bool EndSave(bool aWrittenFlag);
  bool IsSaving() const { return mySaveBatch != nullptr; }
  bool SetMapName(const char* aName);
  bool PersistMapData(const char* aMapName);
  bool SavePendingFiles();
  // Copies aSource to aTarget and points aMember (may be null) at the copy.
  // "<empty>" or a source equal to the target (ignoring case) does nothing.
  // A copy that fails leaves the member unchanged: false, with a warning
  // when aReportFlag is set.
  bool CopyPendingFile(const char* aSource, const char* aTarget, VelmType* aMember, bool aReportFlag);
  void RecursiveSavePendingTemplateFiles(VelmType* anInstance, const char* aSubfolder);
  // Placeholder navigation files for the four path types; existing files are
  // left alone.
  bool SaveEmptyPathmaps();
  // Writes the bloom setups file of the map; installed by the facade.
  typedef bool (*BloomWriter)(const char* aPath);
  static void SetBloomWriter(BloomWriter aWriter) { ourBloomWriter = aWriter; }

  // ---- Terrain queries, playable area, overlays (zavedworld_terrain.cpp) ----------------
  float GetHeight(float anX, float aZ, bool aFlag) const;
  float GetHeight(float anX, float aZ) const { return GetHeight(anX, aZ, true); }
  float GetGroundY(float anX, float aZ) const { return GetHeight(anX, aZ, false); }
  // The water mesh rebuild's ground: the editor's own height without objects.
  float GetGroundY(float anX, float aZ, bool) override { return GetHeight(anX, aZ, false); }
  // Shows the rebuild's progress; a cancel on the progress dialog stops it.
  void WaterProgressCallback() override;
  float GetLowestHeightInRadius(const KC_Vector3f& aCentre, float aRadius, bool aFlag) const;
  bool IntersectTerrain(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, KC_Vector3f& aHitOut) const;
  bool IntersectSurround(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, KC_Vector3f& aHitOut) const;
  void GetWorldSize(float& aWidth, float& aDepth) const;
  const uint16_t* GetHeightSamples() const;
  bool ExportHeightmapToLwo(const char* aPath);
  static void WorldToCell(const KC_Vector3f& aPoint, int& aCellX, int& aCellZ);
  static void WorldToCellF(const KC_Vector3f& aPoint, float& aCellX, float& aCellZ);
  static void CellToWorld(float aCellX, float aCellZ, float& anX, float& aZ);
  static int ToFixed512(float aValue) { return (int)(aValue * 512.0f); }
  void SetPlayableArea(float aMinX, float aMinZ, float aMaxX, float aMaxZ);
  void GetPlayableArea(float (&aMin)[2], float (&aMax)[2]) const;
  bool IsTileLocked(int aTileIndex);
  bool ImportHeightmap(const char* aFileName);
  bool DrawDeploymentZones();
  // The two deployment-zone rectangles (min x, min z, max x, max z) as drawn.
  void GetDeploymentZones(float (&aTeam1)[4], float (&aTeam2)[4]) const;
  void SetOverlay(int aKind, bool aValue);
  void SetNavOverlayMode(int aMode) { myNavOverlayMode = aMode; }
  int GetNavOverlayMode() const { return myNavOverlayMode; }
  bool IsNavOverlayVisible() const { return myNavOverlayVisibleFlag; }
  void DrawOverlays();
  // The path map of the playable area (path type 0) on the drawer's byte
  // map of the map's size; null without the drawer or when it fails.
  const unsigned char* BuildPathMap();
  ZavedPathMapDrawer* GetPathMapDrawer() const { return myPathMapDrawer; }
  ZavedNavPathDrawer* GetNavPathDrawer() const { return myNavPathDrawer; }
  int GetTerrainRenderMode() const;
  void SetTerrainRenderMode(int aMode);
  void RefreshTerrain(bool aKeepSelectionFlag);
  void Update();

  // ---- Wires (zavedworld_wires.cpp) ------------------------------------------------------
  bool InitWires();
  bool StartWire();
  bool AddPointToCurrentWire(VelmType* aPropInstance, const char* aBone);
  bool RemoveLastWirePoint();
  bool CommitCurrentWire();
  bool UpdateWires(void* aProp = nullptr);
  bool DeleteWire(ZavedCable* aWire, bool anUpdateFlag);
  bool DeleteWiresOfProp(const char* aPropName);
  // A kept copy of a wire's "CableDef" back in the map data with its wire;
  // a wire of the same name (one that lost points with its prop) gives way
  // to it. False when the copy cannot be filed or made a wire.
  bool RestoreWire(const VelmType* aCable);
  KC_GrowingArray<ZavedCable*> GetWiresAttachedTo(const char* aPropName, const char* aBone) const;
  // The Velm name of the wire whose name hash is anId; empty when none.
  KC_String GetWireName(uint32_t anId) const;
  static uint32_t GetWireId(const ZavedCable* aWire);
  // A selected wire is drawn marked; unmarking draws it as the others.
  void MarkWire(ZavedCable* aWire);
  void UnmarkWire(ZavedCable* aWire);
  // The review of the map's cable records (the cable container's): a
  // record whose wire has fewer than two points, whose id another record
  // shares (the game tells wires apart by it) or that names no wire is
  // broken. Marks each broken wire and lists its name once; the third bar
  // of aProgress (may be null) counts the records. True when none is broken.
  bool ReviewWires(KC_GrowingArray<KC_String>& aNamesOut, EDC_IProgress* aProgress);
  ZavedCable* GetCurrentWire() const { return myCurrentWire; }

  // ---- Ground layers, autoprops, kor grass, environment (zavedworld_layers.cpp) --------
  // A missing or damaged ground colour map is made again from the cached
  // ground texture; failing that, false with a warning naming the file.
  bool InitGroundColorMaps();
  bool RegenerateGroundColorMap(const char* aPath);
  // False when more than 32 types carry weight maps (the first 32 are taken).
  bool BuildAutoPropCreationData(AutoPropCreateData& anOut);
  using SY3D_World::InitAutoProps;
  bool InitAutoProps();
  bool SyncAutoPropTypes(bool aReloadFlag);
  bool LoadKorgrassData();
  bool SyncKorGrassTypes();
  void RebuildKorGrassTypes();
  bool ValidateLayerMaterialIds();
  void ReloadEnvironment();
  bool RegenerateWaterMesh(EDC_IProgress* aProgress);
  // The wind as the environment takes it: speed and unit direction.
  static void WindFromDirection(float anX, float aZ, float& aSpeed, float& aDirX, float& aDirZ);

  // ---- Instances, groups and drop zones (zavedworld_instances.cpp) -----------------------
  Instance* CreateInstance(const ZavedInstanceRequest& aRequest);
  InstanceCollection* CreateInstanceGroup(const ZavedInstanceRequest& aRequest);
  bool InitDropZones();
  bool DeleteInstanceCollection(InstanceCollection* aCollection);
  // "<base>__<n>" unique among the map's instances and wires.
  KC_String GetUniqueInstanceName(const char* aBaseName);
  bool HasUniqueInstanceName(const char* aName);
  // The group-entry type with a trailing "_ZAV_Alt_Prop" cut off (names
  // longer than 12 characters only).
  static KC_String GetBaseTypeName(const char* aTypeName);

  // ---- Accessors ------------------------------------------------------------------------
  MissionStats* GetMissionStats() const;
  MapEditor* GetMapEditor() const;
  SurroundEditor* GetSurroundEditor() const;
  // False when the map's surround could not be made (the map opens without).
  bool HasSurroundEditor() const;
  RoadEditor* GetRoadEditor() const;
  // The road editor the view made for this world (or one set on the world).
  bool HasRoadEditor() const;
  // Whether roads are drawn and picked; the road editor sets it from the
  // facade's show-roads option.
  void SetShowRoads(bool aShowFlag) { myShowRoadsFlag = aShowFlag; }
  bool GetShowRoads() const { return myShowRoadsFlag; }
  ZavedMap* GetLogicalMap() const;
  ZavedInstanceHost* GetInstanceContainer() const { return myInstanceContainer; }
  VelmType* GetMapData() const;
  VelmType* GetMetadataVelm() const;
  VelmType* GetCamPosDebugInfoList() const;
  ZavedMapMetaData* GetMetaData() const { return myZavedMapMetaData; }
  VelmTypeManager& GetVelmTypeManager() { return myTypeManager; }
  VelmNameSpace& GetMapNamespace() { return myMapNamespace; }
  VelmNameSpace& GetSinglePlayerNamespace() { return mySinglePlayerNamespace; }
  VelmNameSpace& GetCinematicsNamespace() { return myCinematicsNamespace; }
  ZavedDatabase* GetDatabase() const { return myDatabase; }
  VelmType* GetLocStrings() const { return myLocStrings; }
  EDC_PrimitiveList& GetOverlay() { return myOverlay; }
  EDC_PrimitivePlane* GetPlayableAreaPlane() const { return myPlayableAreaPlane; }
  const KC_GrowingArray<ZavedCable*>& GetWires() const { return myWires; }
  const KC_String& GetMapName() const { return myMapName; }
  bool IsRenamed() const { return myIsRenamedFlag; }
  const Zek* GetMapZek() const { return myMapZek; }
  bool SaveCamPosDebugInfo();
  bool InitCamPosDebugInfo();
  // What the commands and the environment invoker reach while the map is
  // open (installed by the renderer once the map is loaded).
  ZavedWorldLink& GetLink() { return *myLink; }

  // The map folder "<maps>/<map>" and the metadata folder.
  KC_String GetMapDir() const;
  KC_String GetMetaDataDir() const;

private:
  ZavedWorld(const ZavedWorld&) = delete;
  ZavedWorld& operator=(const ZavedWorld&) = delete;

  // Steps of InitNew, InitLoad and InitCommon.
  bool CloneMapDocuments(const char* aTypeFile, const char* aMapName, const char* aSpeedTreeSet);
  bool WriteNewMapFolder(const char* aMapName);
  // Steps of the new map and of the load.
  bool SetUpDefaultWater();
  bool CompileMapDocument(const char* aMapName);
  bool LoadMetaData(const char* aMapName);
  bool LoadSpeedTrees();
  bool LoadInstances();
  // A warning for every name of the map data that files are named after
  // (command points, roads, intersections, ground layers) and that would
  // lead out of the map folder.
  void ReportNamesThatLeaveTheFolder();
  bool CompileCompanion(VelmNameSpace& aNameSpace, const char* aMember, const char* aDebugLine,
                        const char* aFailure);
  // A single-player or cinematics document of the prototype's defaults in
  // place of one that is missing or damaged (aWhy), with a warning.
  bool RebuildCompanion(VelmNameSpace& aNameSpace, const char* aWhy);
  bool SetUpScripts(const KC_String& aMapDir);
  void SetUpPathFiles(const KC_String& aMapDir);
  bool SetUpLodsData(const KC_String& aMapDir);
  bool CreateEnvironment();
  bool InitScene();
  bool InitPlayableAreaAndStats();
  void BuildNavPathOverlay();
  void CleanUpCommon();

  // Steps of the save and of the pending files.
  bool SaveHeightmapAndSurround(const char* aMapName);
  // The forests' shadow images and structure; true without forests.
  bool SaveForests();
  // The moods of this map when the mood editor shows them; true otherwise.
  bool SaveMoods();
  void UpdateMapDataForSave();
  void SaveTilePendingFiles(const KC_String& aMapDir);
  void SaveLayerPendingFiles(const KC_String& aMetaDir);
  void SaveGroundPendingFiles(const KC_String& aMapDir);
  void SaveDetailPendingFiles(const KC_String& aMapDir);
  void SaveMiscPendingFiles(const KC_String& aMapDir, const KC_String& aMetaDir);
  void SaveGameplayPendingFiles(const KC_String& aMapDir);
  // Copies the member's file to "<aFolder>/<aName>.<source extension>".
  bool CopyMemberFile(VelmType* anOwner, const char* aMember, const char* aFolder, const char* aName,
                      bool aReportFlag);
  // Copies the member's file into aFolder under its own file name.
  bool CopyMemberFileKeepName(VelmType* anOwner, const char* aMember, const char* aFolder, bool aReportFlag);
  // Sets the member to aPath without copying.
  static void NameMember(VelmType* anOwner, const char* aMember, const char* aPath);
  static void NameMember(VelmType* aMember, VelmType* aSecondMember, const char* aPath);
  // The copy behind CopyPendingFile; aSecondMember (may be null) names the
  // copy too.
  bool CopyPendingFile(const char* aSource, const char* aTarget, VelmType* aMember, VelmType* aSecondMember,
                       bool aReportFlag);
  // Row 35: the command points' masks into aMasksFolder.
  void SaveCommandPointMasks(const KC_String& aMasksFolder);
  // The top-level instances of the map's documents and the metadata.
  void GetDocumentRoots(KC_GrowingArray<VelmType*>& anOut);
  // False (with a problem naming it) when a name or value of the documents
  // would not read back.
  bool CheckWritableNames();
  // The steps of the save, into the save's batch; false at the first part
  // that failed.
  bool WriteMapFiles(const char* aMapName);
  void ReportFailedCopy(const char* aSource, const char* aTarget, bool aReportFlag);
  bool WriteBlockPlaceholder(const char* aPath);
  bool WritePathPlaceholder(const char* aPath);

  void DeleteAllWires();
  VelmType* GetCables();
  void ReportProgress(const char* aText);

  static ZavedInstanceHostFactory ourInstanceHostFactory;
  static BloomWriter ourBloomWriter;

  KC_String myPythonServerScript;
  KC_String myPythonClientScript;
  KC_String myPythonServerAutogenScript;
  KC_String myPythonClientAutogenScript;
  KC_String myMapName;
  bool myIsRenamedFlag;
  ZavedMap* myLogicalMap;
  MapEditor* myMapEditor;
  SurroundEditor* mySurroundEditor;
  RoadEditor* myRoadEditor;
  ZavedInstanceHost* myInstanceContainer;
  EDC_PrimitiveList myOverlay;
  EDC_PrimitivePlane* myPlayableAreaPlane;
  float myPlayableMinX;
  float myPlayableMinZ;
  float myPlayableMaxX;
  float myPlayableMaxZ;
  float myTeamZones[2][4];
  ZavedDatabase* myDatabase;
  VelmTypeManager myTypeManager;
  VelmNameSpace myMapNamespace;
  VelmNameSpace mySinglePlayerNamespace;
  VelmNameSpace myCinematicsNamespace;
  VelmNameSpace myLodsNamespace;
  VelmType* myMapData;
  VelmType* myLocStrings;
  ZavedMapMetaData* myZavedMapMetaData;
  // The wires' and the instances' names as the metadata keeps them unique.
  ZavedMapMetaData::NamedObjects* myWireNames;
  ZavedMapMetaData::NamedObjects* myInstanceNames;
  VelmType* myMapEditorConfig;
  VelmType* myInstanceContainerConfig;
  MissionStats* myMissionStats;
  KC_GrowingArray<ZavedCable*> myWires;
  ZavedCable* myCurrentWire;
  KC_String myDatabaseFile;
  Zek* myMapZek;
  bool myNavOverlayVisibleFlag;
  int myNavOverlayMode;
  // The path-map overlay's drawer (made with the world) and the navigation
  // overlay's (while one of the five navigation layers is shown).
  ZavedPathMapDrawer* myPathMapDrawer = nullptr;
  ZavedNavPathDrawer* myNavPathDrawer = nullptr;
  bool myShadedFlag;
  int myTerrainRenderState;
  bool myAutoPropsTruncatedFlag;
  bool myShowRoadsFlag = true;
  ZavedWorldLink* myLink;
  // The files of the save under way and the values it may have to give
  // back; null outside one.
  KF_WriteBatch* mySaveBatch = nullptr;
  ZavedSaveRollback* mySaveRollback = nullptr;
  // What the logical map builds its height overrides from.
  ZavedMap::PropSource* myMapProps = nullptr;
};
