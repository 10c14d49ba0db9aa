// The surround of the open map: the scenery outside the playable area, a
// 3 x 3 arrangement of map-sized tiles with the play area in the centre, so
// eight tiles ("slots") surround it. The editor owns the eight surround
// meshes and the 1539 x 1539 surround height map over the whole 3 x 3 area.
//
// In template mode the eight meshes are generated: template grids shaped
// from a grey-scale height image, faded into the play area's border over a
// transition band and stitched at their seams. In imported mode every slot
// may hold a mesh imported from a model file, with a height map traced from
// the mesh or loaded from its saved file. The editor also gives the meshes
// their colour and detail textures, reduces their polygons, writes them into
// the map folder and the map's records at a save and reloads them at open.
//
// Height map: sample (row, column) / 512 = world height. Rows run with world
// z (row 0 at the smallest z), columns against world x (column 0 at the
// largest x); rows and columns 513..1025 hold the play area's own heights,
// mirrored left to right so that they line up with the surround.
//
// One editor exists per open map; the editor world creates it when it is
// initialised and reaches it through ZavedWorld::GetSurroundEditor.
#pragma once

#include "kc_string.h"
#include "kc_vector3f.h"

#include <cstdint>

class EDC_IProgress;
class KC_Image;
class KR_Mesh;
class SY3D_Rep;
class VelmType;
class ZavedWorld;

class SurroundEditor
{
public:
  enum
  {
    NUM_SLOTS = 8,
    // Samples a side of one tile and of the whole 3 x 3 height map.
    TILE_SAMPLES = 513,
    HEIGHTMAP_SIDE = 3 * TILE_SAMPLES,
    // Heights are stored as height x 512.
    HEIGHT_SCALE = 512,
  };
  static constexpr float TILE_SIZE = 1536.0f;
  static constexpr float THIRD = 0.33333334f;
  // Segment marching of IntersectSegment: the step along the segment and
  // the most sub-steps tested around a point under the surface.
  static constexpr float MARCH_STEP = 1.5f;
  static constexpr int MAX_REFINE_POINTS = 12;

  // One slot's imported mesh and what its next save has to write.
  struct ImportedSlot
  {
    SY3D_Rep* myMesh = nullptr;  // owned; null when the slot is empty
    // The .krb file the mesh was created from (the generated-content copy
    // when it was imported with copying).
    KC_String myMeshPath;
    // The slot's 513 x 513 16-bit height map file.
    KC_String myHeightMapPath;
    bool myMustSaveFlag = false;
    bool myTextureChangedFlag = false;
    bool myDetailChangedFlag = false;
    bool myHeightMapMustBeCopiedFlag = false;
    // The bone whose first texture is "surrmeshtexture"; -1 = none.
    int myHeightMapBone = -1;
  };

  // ---- Lifecycle (surroundeditor.cpp) --------------------------------------------------
  // Null when an editor exists already or its initialisation failed.
  static SurroundEditor* Create(ZavedWorld* aWorld);
  static void Destroy();
  static SurroundEditor* GetInstance() { return ourInstance; }
  static bool HasInstance() { return ourInstance != nullptr; }
  // Whether the configuration names any template mesh: without one a map
  // has no surround, and none is made.
  static bool HasTemplateMeshes();
  ~SurroundEditor();
  SurroundEditor(const SurroundEditor&) = delete;
  SurroundEditor& operator=(const SurroundEditor&) = delete;

  // Template meshes, the first update and the saved meshes and textures of
  // the map; false only when the template meshes could not be created.
  bool Init();

  // ---- Templates and the height map (surroundeditor_heights.cpp) -----------------------
  // Deletes any template meshes and creates the eight in slot order; the
  // first failure ends it (meshes made before it stay).
  bool CreateTemplateMeshes();
  // Rebuilds the height map and reshapes the template meshes (stitching
  // their shared edges when asked).
  bool UpdateSurroundMeshes(bool aStitchFlag);
  // A new 16-bit 1539 x 1539 image of the surround heights: the height
  // image scaled by the height modifier, the play area pasted mirrored in
  // the centre, the transition band faded into its border. Null without a
  // height image or when it cannot be loaded.
  KC_Image* BuildHeightMap();
  // Stores the height image's path and updates; on failure the previous
  // path is put back and the result is false.
  bool SetSurroundMeshFile(const char* aPath);
  // Clamped to 0..1; the result of the update.
  bool SetTransitionLength(float aLength);
  // Clamped to 0..10; the result of the update.
  bool SetHeightModifier(float aModifier);
  const uint16_t* GetHeightMap() const { return myHeightMap; }
  uint16_t* GetHeightMap() { return myHeightMap; }
  // A new 16-bit 1539 x 1539 image holding a copy of the height map.
  KC_Image* GetHeightMapImage() const;
  // Hands the height map to the 3D layer and the mask maker.
  void PublishHeightMap();

  // ---- Queries (surroundeditor_query.cpp) -----------------------------------------------
  // The surround's height at (x, z), raised to the map's water level when
  // asked; false inside the play area, outside the 3 x 3 area and in a
  // slot without a mesh.
  bool GetHeight(float anX, float aZ, float& aHeightOut, bool aRaiseToWaterFlag) const;
  // The first point of the segment at or below the surround.
  bool IntersectSegment(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, KC_Vector3f& aHitOut) const;
  // In imported mode, or with a height image.
  bool HasSurround() const;
  // Whether the slot has a mesh in the current mode.
  bool HasMesh(int aSlot) const;
  // Copies the facade's show-surround option into the 3D world's surround
  // drawing flag.
  void SetShowSurround(bool aShowFlag);

  bool IsImported() const { return myImportedFlag; }
  bool AreLodsBuilt() const { return myLodsBuiltFlag; }
  float GetMeshHeight() const { return myMeshHeight; }
  ZavedWorld* GetWorld() const { return myWorld; }
  SY3D_Rep* GetTemplateMesh(int aSlot) const;
  const ImportedSlot& GetImportedSlot(int aSlot) const;
  // The mesh of the slot in the current mode, and the bone carrying its
  // heights and surface (bone 0 of a template mesh); null when none.
  SY3D_Rep* GetSlotMesh(int aSlot, int* aBoneOut = nullptr) const;
  // Set when the map gets a new name: the next save rewrites every imported
  // mesh and height map into the new map folder.
  void SetSaveAllFlag(bool aFlag) { mySaveAllFlag = aFlag; }
  bool GetSaveAllFlag() const { return mySaveAllFlag; }

  // Slot geometry. Slots in index order: grid row 0 is the row of larger
  // world z, column 0 the column of smaller world x, the centre left out.
  // The position is the tile's smallest corner, y = aMeshHeight.
  static KC_Vector3f GetSlotPosition(int aSlot, float aMeshHeight);
  // The slot that holds (x, z) for a map of aWidth x aDepth world units;
  // -1 in the play area or outside the 3 x 3 area.
  static int GetSlotAt(float anX, float aZ, float aWidth, float aDepth);
  // The config's template mesh member of a slot ("mySurrMeshTemplate1x1"...).
  static const char* GetTemplateMember(int aSlot);

  // Steps of the height map, on raw samples so that they can be checked on
  // their own. Every sample becomes trunc(sample x modifier), at most 65535;
  // a modifier of exactly 1 changes nothing.
  static void ApplyHeightModifier(uint16_t* someSamples, int aCount, float aModifier);
  // Pastes the map's 513 x 513 heights (row-major, unmirrored) mirrored into
  // the centre of the 1539 x 1539 samples.
  static void PasteMap(uint16_t* aSurround, const uint16_t* aMap);
  // Fades the band of trunc(aLength x 513) samples around the pasted centre
  // from the map's border heights to the surround's own; a band of one
  // sample is a hard edge (the map's border heights).
  static void BlendTransitionBand(uint16_t* aSurround, const uint16_t* aMap, float aLength);
  // The template vertex heights of a slot's mesh: the height map sample
  // under each vertex (x, z in the mesh's own 0..1536 coordinates).
  static float SampleVertexHeight(const uint16_t* aHeightMap, const KC_Vector3f& aSlotPosition, float anX, float aZ);
  // The seam source of a rewritten edge: false when the slot's edge is not
  // rewritten. anEdge 0 is the edge x = 1536, 1 the edge z = 1536.
  static bool GetSeamSample(int aSlot, int anEdge, int aK, int& aRowOut, int& aColumnOut);
  // Interpolated height map value (x 512 scale) over the cell under a point
  // of a slot whose position is aSlotPosition, for a map of aWidth x aDepth.
  static float InterpolateHeight(const uint16_t* aHeightMap, const KC_Vector3f& aSlotPosition, float anX, float aZ,
                                 float aWidth, float aDepth);

  // ---- Textures (surroundeditor_textures.cpp) -------------------------------------------
  // A null name keeps the bone's current colour texture; "<empty>" gives
  // the dummy texture.
  bool ChangeSurroundMeshTexture(int aSlot, const char* aName);
  bool ChangeSurroundMeshDetailTextures(const char* aName);
  // Only in imported mode and for a slot with a mesh.
  void SetMeshFlags(int aSlot, bool aMustSaveFlag, bool aTextureChangedFlag, bool aDetailChangedFlag);
  // Reapplies the saved colour and detail textures (template mode, at open).
  void ReloadSavedTextures();

  // ---- Polygon reduction (surroundeditor_lods.cpp) --------------------------------------
  // LOD levels for every slot's bone marked for reduction; messages per
  // failing mesh.
  void CalculateLODs();

  // ---- Imported meshes (surroundeditor_import.cpp) --------------------------------------
  // aHeightMapFile null or "<empty>" with aBone -1 traces the height map
  // from the mesh; else the file is loaded.
  bool ImportSurroundMesh(const char* aPath, int aSlot, bool aCopyFlag, const char* aHeightMapFile, int aBone);
  // Only in imported mode; false when a saved mesh could not be loaded.
  bool LoadImportedSurroundMeshes();
  // The result of the update that follows the switch.
  bool SetImportedMode(bool anImportedFlag);
  bool RemoveImportedMeshes();

  // ---- Saving and export (surroundeditor_save.cpp) --------------------------------------
  bool Save();
  bool SaveMeshKRB(int aSlot, const char* aPath);
  // True on success or when an imported slot is empty.
  bool ExportMeshToLWO(const char* aPath, int aSlot);

private:
  explicit SurroundEditor(ZavedWorld* aWorld);

  // Steps of the surround update.
  bool ReshapeTemplateMesh(int aSlot, bool aStitchFlag);
  void StitchSeams(int aSlot, KR_Mesh& aMesh) const;
  static void RecomputeNormals(KR_Mesh& aMesh);
  void HideTemplateMeshes();
  // Metadata and configuration access.
  VelmType* GetMetadata() const;
  KC_String GetMetadataText(const char* aMember) const;
  float GetMetadataFloat(const char* aMember, float aDefault) const;
  bool SetMetadataText(const char* aMember, const char* aValue);
  void DeleteTemplateMeshes();
  void DeleteImportedMeshes();
  void ResetImportedSlot(int aSlot);
  bool RefineHit(const KC_Vector3f& aPoint, const KC_Vector3f& aStep, KC_Vector3f& aHitOut) const;

  // Private steps of textures, imports and saving; each lives with the
  // operations it serves.
  bool ApplySurface(int aSlot, SY3D_Rep* aMesh, int aBone, const char* aColour, const char* aDetail);
  bool LoadImportedHeightMap(int aSlot, const char* aFile, const KC_Vector3f& aSlotPosition);
  bool TraceImportedHeightMap(int aSlot, int aBone, const KC_Vector3f& aSlotPosition);
  static int FindHeightMapBone(SY3D_Rep* aMesh);
  bool SaveImportedSlot(int aSlot, VelmType* aSpecMeshes, VelmType* someImportedRecords);
  bool SaveTemplateSlots(VelmType* aSpecMeshes);
  bool AddSpecMeshRecord(VelmType* aSpecMeshes, int aSlot, const char* aModel);
  bool AddImportedRecord(VelmType* someImportedRecords, int aSlot, const char* aHeightMap);
  void TraceRays(KR_Mesh* aMesh, const KC_Vector3f& aSlotPosition, uint16_t* someSamples, EDC_IProgress* aProgress);
  static bool SaveTracedHeightMap(const uint16_t* someSamples, const char* aPath);
  void MarkLayerMasksDirty();
  bool CopyImportedTextures(int aSlot, const KC_String& aMapFolder);

  static SurroundEditor* ourInstance;

  bool mySaveAllFlag;
  SY3D_Rep* myTemplateMeshes[NUM_SLOTS];
  ImportedSlot myImportedSlots[NUM_SLOTS];
  ZavedWorld* myWorld;  // not owned
  uint16_t myHeightMap[HEIGHTMAP_SIDE * HEIGHTMAP_SIDE];
  bool myLodsBuiltFlag;
  float myMeshHeight;
  bool myImportedFlag;
};
