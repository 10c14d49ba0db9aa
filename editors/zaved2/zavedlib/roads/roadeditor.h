// The road system of the open map: every road and intersection, their
// strips, the ground deformation (roads pressed into the heights, kept out
// of every save of "HeightMap.raw") and the connector search. At most one
// exists; the facade makes it for every created or loaded map and the map
// editor's height-map save is bracketed by it.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "zavedevents.h"
#include "kc_vector3f.h"
#include "roadflatten.h"
#include "roadpick.h"

#include <cstdint>

class ImportedMesh;
class KC_Image;
class KR_Mesh;
class Road;
class RoadConnector;
class RoadIntersection;
class RoadRenderObject;
class SY3D_Rep;
struct RoadStrip;
class VelmType;
class ZavedRender;
class ZavedWorld;
class ZA3D_MaskRendererGpu;
struct SplitRect;

class RoadEditor : public ZavedEventSubscriber
{
public:
  // Null, with nothing made, while a road editor exists.
  static RoadEditor* Create(ZavedWorld* aWorld);
  // Over a metadata instance alone (its "mySplines" list); the heights are
  // the current game map's.
  static RoadEditor* CreateForMetadata(VelmType* aMetadata);
  static void Destroy();
  static RoadEditor* GetInstance() { return ourInstance; }
  ~RoadEditor() override;
  RoadEditor(const RoadEditor&) = delete;
  RoadEditor& operator=(const RoadEditor&) = delete;

  bool Load();
  // A road the pages changed (event 13) reloads itself and is rebuilt.
  bool Receive(ZavedEventType anEvent, intptr_t anArgument) override;
  // Takes the road; it is rebuilt and reloaded.
  void AddRoad(Road* aRoad);
  // Removes the road's instance from "mySplines" and deletes the road.
  void RemoveRoad(Road* aRoad);
  int GetNumRoads() const { return myRoads.Count(); }
  Road* GetRoad(int anIndex) const { return myRoads[anIndex]; }
  Road* FindRoad(const VelmType* aVelm) const;
  // Takes the intersection.
  void AddIntersection(RoadIntersection* anIntersection);
  // A new intersection from the intersection template aTemplateName at
  // (200, 0, 200), appended and posted to the pages; null (the problems
  // shown, nothing added) when the template cannot be used.
  RoadIntersection* AddIntersection(const char* aTemplateName);
  // Tells the pages, deletes its instance from "myRoadIntersections" and the
  // intersection, and attaches the roads again.
  void RemoveIntersection(RoadIntersection* anIntersection);
  // The intersection template the place tool puts down next.
  void SetIntersectionTemplate(const char* aTemplateName) { myIntersectionTemplate = aTemplateName ? aTemplateName : ""; }
  const KC_String& GetIntersectionTemplate() const { return myIntersectionTemplate; }
  int GetNumIntersections() const { return myIntersections.Count(); }
  RoadIntersection* GetIntersection(int anIndex) const { return myIntersections[anIndex]; }

  // Rebuilds one road's strip (or every road's when aRoad is null) and, with
  // the ground deformed, presses the roads into the heights again.
  void Rebuild(Road* aRoad, RoadIntersection* anIntersection, bool aSkipSurfacesFlag);
  void RebuildRoad(Road* aRoad) { Rebuild(aRoad, nullptr, true); }
  void EnableGroundDeformation();
  void DisableGroundDeformation();
  bool IsGroundDeformed() const { return myGroundDeformedFlag; }
  // Around a save of the heights (aBeforeFlag true, then false): the saved
  // heights carry no deformation, and the deformation comes back after.
  void PrepareSave(bool aBeforeFlag);

  void UpdateRoadConnections(bool aNoRebuildFlag);
  // Keeps a copy of the ground shade image (none for null), loads the
  // locked roads' meshes again (shaded from their unshaded files while there
  // is an image, else as stored) and rebuilds everything.
  void SetShadeImage(const KC_Image* anImage);
  const KC_Image* GetShadeImage() const { return myShadeImage; }
  // anIntersection, or every intersection in list order, sits down on the
  // ground again (see RoadIntersection::SnapToGround) and is shaded, without
  // a rebuild; whether one moved.
  bool UpdateIntersectionShading(RoadIntersection* anIntersection);
  // The world's ground height at (x, z) (the game map's without a world),
  // without the deformation; false when there are no heights to ask.
  bool GetGroundHeight(float anX, float aZ, float& aHeight) const;
  RoadConnector* FindConnectorNear(float anX, float aZ, RoadConnector* aCurrent) const;
  // Detaches the connector from every road, locked or not: the connector is
  // about to go.
  void DetachConnectorFromRoads(RoadConnector* aConnector);

  VelmType* GetMetadata() const { return myMetadata; }
  ZavedWorld* GetWorld() const { return myWorld; }
  int GetRoadSlot(const Road* aRoad) const;
  RoadStrip* GetRoadStrip(const Road* aRoad) const;
  // Refreshes what follows the map's heights.
  void NotifyHeightsChanged();
  // The logical map's 513 x 513 heights, or null.
  uint16_t* GetMapHeights() const { return Heights(); }

  // ---- Picking and drawing (roadeditor_pick.cpp) ----
  // Whether roads are shown; hidden roads are neither drawn nor picked. The
  // switch is the world's (the editor's own without a world).
  void SetShowRoads(bool aShowFlag);
  bool GetShowRoads() const;
  // The ray from the camera through aPoint, ten times as long: every road
  // that has a mesh adds its own hit (and sets its hovered waypoint), then
  // every imported road model and every intersection whose placed model
  // the ray meets adds {object, kind, 0}.
  void PickObjects(const KC_Vector3f& aCameraPosition, const KC_Vector3f& aPoint, RoadPickHitList& aHits);
  // Hover: every road that has a mesh fades its overlay in near the ray
  // from aPoint along aDirection (see Road::HoverHighlight).
  void PickRoads(const KC_Vector3f& aPoint, const KC_Vector3f& aDirection, float aRadius = 5.0f);
  // Every road's and then every intersection's editing overlay.
  void DrawRoads();

  // ---- The roads' meshes ----
  // Null when the meshes could not be made.
  RoadRenderObject* GetRenderObject() const { return myRenderObject; }
  // The passes the slots are filled for: the roads as drawn, and the three
  // ground images (colour, automatic-prop removal, one detail texture).
  enum { MESH_DISPLAY = 0, MESH_GROUND_COLOUR = 2, MESH_AUTOPROPS = 3, MESH_GROUND_DETAIL = 4 };
  // Fills the slot of aRoad (every road's when null) with the road's strip
  // when the road takes part in the pass (see RoadTakesPart), else empties
  // it; a locked road's slot stays empty and its baked meshes get their
  // loaded vertices back. The slots past the last road are emptied.
  void UpdateRoadMeshes(Road* aRoad, int aPass = MESH_DISPLAY, int aDetailId = -1);
  // Display: "myGenerateMeshFlag"; ground colour: "myRenderToGroundFlag";
  // automatic props: "myRemoveAutopropsFlag"; detail: "myRenderToGroundFlag"
  // and "myGroundDetailTextureID" aDetailId. Never a locked road.
  // anEvenLockedFlag asks for the flags alone, locked or not.
  static bool RoadTakesPart(const Road& aRoad, int aPass, int aDetailId, bool anEvenLockedFlag = false);
  // Gives the slot of aRoad (every road's when null) the road's textures
  // and a surface instance made from them; false when one could not be made
  // (that slot gets dummy textures and the later roads are left as they
  // were) or the meshes cannot be drawn.
  bool UpdateRoadSurfaces(Road* aRoad);

  // ---- Files (roadeditor_files.cpp) ----
  // The map data and folder the files go to; a road editor of a world takes
  // them from the world at every save.
  // Without a configuration the spec-mesh prototype and the template
  // folders are given here too.
  void SetFileContext(VelmType* aMapData, const char* aMapDir, VelmType* aSpecMeshPrototype = nullptr,
                      const KC_GrowingArray<KC_String>* someTemplateDirs = nullptr,
                      VelmType* anImportedRoadPrototype = nullptr);
  KC_String GetMapDir() const;
  // Places the intersections of the metadata by their spec-mesh entries.
  void LoadIntersections();
  // The imported road models of the map data's road entries that have an
  // entry in "myImportedRoadModels".
  void LoadImportedRoads();
  // Loads the model and appends its imported mesh to the imported roads;
  // null (with a warning) when it cannot be loaded. anEntry (may be null)
  // gives the masks and flags.
  ImportedMesh* AddImportedRoad(const char* aPath, const KC_Vector3f& aDirection, int aSpecData, VelmType* anEntry,
                                KC_GrowingArray<ImportedMesh*>* aList = nullptr);
  // Shows every imported road model in the 3D world again, made anew from
  // its model file.
  void ReloadImportedRoads();
  // ---- Locked roads' meshes (roadeditor_locked.cpp) ----
  // The map data's road entries whose model (without "shaded_") is the file
  // of a locked road's "myLockedRoad".
  void LoadLockedRoadMeshes();
  int GetNumLockedRoadMeshes() const { return myLockedRoadMeshes.Count(); }
  ImportedMesh* GetLockedRoadMesh(int anIndex) const { return myLockedRoadMeshes[anIndex]; }
  // Drops the first road entry whose model (without "shaded_") is the
  // locked road's file.
  void RemoveLockedRoadSpecMesh(Road* aRoad);
  // Copies the model file into the temporary content folder and adds it as
  // an imported road, shaded by the masks; false (logged, nothing added)
  // when the copy or the model fails.
  bool ImportRoadMesh(const char* aPath);
  // The temporary content folder without a configuration.
  void SetTempContentDir(const char* aFolder) { myFileTempDir = aFolder ? aFolder : ""; }
  // The folder set above, else the configuration's; empty without both.
  KC_String GetTempContentDir() const;
  // Deletes the imported model (the last one takes its place); false when
  // it is not one of them. anEmpty tells whether none is left.
  bool RemoveImportedRoad(ImportedMesh* aMesh, bool& anEmpty);
  // The mesh a road is drawn from: a locked road's fixed mesh, else its
  // slot's; null for none.
  KR_Mesh* GetRoadMesh(const Road* aRoad) const;
  int GetNumImportedRoads() const { return myImportedRoads.Count(); }
  ImportedMesh* GetImportedRoad(int anIndex) const { return myImportedRoads[anIndex]; }
  // The entry of "myImportedRoadModels" whose model has exactly that file
  // name, or null.
  VelmType* FindImportedRoadEntry(const char* aFileName) const;
  // The three saves in order, stopping at the first that fails.
  bool SaveRoadSystem(bool aCopyAllFlag);
  // False (with a warning) when a road's model file was not written or a
  // road's name cannot make a file name inside the map folder.
  bool SaveRoads(bool aCopyAllFlag);
  bool SaveIntersections(bool aCopyAllFlag);
  bool SaveImportedRoads(bool aCopyAllFlag);
  void CopyRoadTextures(bool aCopyAllFlag);
  // aPath becomes the texture's place in the map's "Roads/textures" when
  // it is copied (see the file); false when a copy failed.
  bool CopyTextureToMap(bool aCopyAllFlag, const KC_GrowingArray<KC_String>& someTemplateDirs, KC_String& aPath);
  VelmType* AddSpecMeshEntry(const char* aModel, const char* aName, float anAngle, const KC_Vector3f& aPosition);
  // The road's entry and its slot's model file (every slot when aRoad is
  // null); the write's result. anOwnNamesFlag writes the road's model
  // under names of its own (made from aName), so that it can be loaded
  // while the slots live.
  bool SaveRoadMesh(Road* aRoad, const char* aPath, const char* aName, bool anOwnNamesFlag = false);
  // "lockedroad_<i>.lwo" per locked road's mesh, "terrextensions_<i>.lwo"
  // per imported road model, "intersections_<i>.lwo"
  // per intersection with a model, placed, and
  // "unlockedroads.lwo" in aFolder (and "unlockedroads_<n>.lwo" for the
  // slots past the first 128); false when a file was not written.
  bool ExportLwo(const char* aFolder);

  // ---- Roads drawn into ground images (roadmasks.cpp) ----
  // Draws the roads of aKind (0 blend into the ground colour, 1 the mask
  // that removes automatic props, 2 the weight of ground detail texture
  // aDetailId) into anImage (8, 24 or 32 bits) from above on the graphics
  // card: one tile per split of aSplits when tiled, else the whole map with
  // one map width of border as 3 x 3 tiles. False (logged, image untouched)
  // for bad arguments, and (with a warning) where the device keeps no pixels.
  bool RenderRoadsToImage(const SplitRect& aSplits, bool aTiledFlag, KC_Image* anImage, int aKind, int aDetailId);
  // What a ground image of aKind is drawn from, as triangles: the shared
  // object's slots that are on (fill them for the pass first), then the
  // baked meshes of locked roads whose flags ask for the kind, the imported
  // road models (kind 0: those drawn into the ground; kind 1: all; kind 2:
  // none) and the intersections whose flags ask for it (shaded first).
  void AddGroundImageSources(ZA3D_MaskRendererGpu& aRenderer, int aKind, int aDetailId);
  // The ground property maps' road sources: the ground texture generation
  // tool's road mask and RenderRoadDetail; cleared with false.
  static void InstallGroundMapSources(bool anInstallFlag);
  // A new zero-filled 8-bit aWidth x aHeight image holding the roads' weight
  // of detail texture aDetailId over aRect (tiled); null without a road
  // editor or room.
  static KC_Image* RenderRoadDetail(const SplitRect& aRect, unsigned aWidth, unsigned aHeight, int aDetailId);

private:
  RoadEditor(ZavedWorld* aWorld, VelmType* aMetadata);
  static RoadEditor* Install(RoadEditor* anEditor);
  static void OnHeightmapSave(bool aBeforeFlag);
  // The overlays are drawn with the view's other overlays each frame.
  static void OnRenderOverlays(uintptr_t anEditor);
  void AddToView();
  void RemoveFromView();
  bool HasRoadMesh(const Road* aRoad) const;
  // The world's road representation of the model, turned to aDirection;
  // null without a world or when it cannot be made.
  SY3D_Rep* CreateImportedRep(const char* aPath, const KC_Vector3f& aDirection, int aSpecData);

  uint16_t* Heights() const;
  bool SaveOriginalHeights();
  void AdoptOtherHeightChanges(const RoadSampleBox& aBox);
  void KeepDeformedHeights(const RoadSampleBox& aBox);
  void RebuildStrip(int aSlot);
  // The strip of the slot's road for a ground image pass: the kept strip,
  // or one built into aScratch when the road is not drawn.
  const RoadStrip& PassStrip(int aSlot, RoadStrip& aScratch) const;
  void RefreshLockedMeshes(Road* aRoad);
  void RebuildEverything(Road* aRoad, RoadIntersection* anIntersection);
  bool CanRebuildInPlace(int aSlot) const;
  void RebuildInPlace(int aSlot);
  void RestoreOriginalHeights(const RoadSampleBox& aBox);
  bool Flattens(const Road* aRoad) const;
  void AddSlot(Road* aRoad);
  void LoadRoads();
  VelmType* GetMapData() const;
  VelmType* GetSpecMeshPrototype() const;
  KC_GrowingArray<KC_String> GetTemplateDirs() const;
  bool CopyFile(const char* aSource, const char* aTarget, VelmType* aMember);
  void RemoveShortRoads();
  void RemoveSpecMeshEntries(bool anUnlockedFlag, const char* aName);
  bool SaveUnlockedRoad(int aSlot);
  void CopyLockedRoad(Road* aRoad);
  bool SaveImportedRoad(ImportedMesh& aMesh, bool aCopyAllFlag, VelmType* aList);
  void CopyImportedTextures(ImportedMesh& aMesh);
  // Writes every locked road's mesh with the road's textures to
  // "Roads/shaded_<name>" and its entry; false when a file was not written.
  bool SaveLockedRoadMeshes();
  void ClearLockedRoadMeshes();

  static RoadEditor* ourInstance;

  KC_Image* myShadeImage;
  bool myGroundDeformedFlag;
  bool myDeformAfterSaveFlag;
  KC_GrowingArray<Road*> myRoads;
  // One strip per road, in road order (a road's slot).
  KC_GrowingArray<RoadStrip*> myStrips;
  // Per slot, the samples the road's last pressing may have written.
  KC_GrowingArray<RoadSampleBox> myReaches;
  KC_GrowingArray<RoadIntersection*> myIntersections;
  KC_GrowingArray<ImportedMesh*> myImportedRoads;
  KC_GrowingArray<ImportedMesh*> myLockedRoadMeshes;
  ZavedWorld* myWorld;
  VelmType* myMetadata;
  // The heights without the deformation, and the heights as the last
  // deformation left them: a sample that differs from the latter was
  // changed by someone else (a brush, an undo) and is taken over.
  uint16_t* myOriginalHeights;
  uint16_t* myDeformedHeights;
  RoadRenderObject* myRenderObject;
  VelmType* myFileMapData;
  KC_String myFileMapDir;
  VelmType* myFileSpecMeshPrototype;
  VelmType* myFileImportedPrototype;
  KC_String myFileTempDir;
  KC_GrowingArray<KC_String> myFileTemplateDirs;
  bool myHasFileTemplateDirsFlag;
  bool myShowRoadsFlag;
  bool mySubscribedFlag;
  ZavedRender* myOverlayView;
  KC_String myIntersectionTemplate;
};

