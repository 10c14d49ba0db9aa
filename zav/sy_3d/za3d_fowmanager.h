// The fog of war of a client match: which parts of the playfield the local
// player's team sees, as a 128 x 128 grid re-evaluated a few 8 x 8 blocks a
// frame from the team's units (a sphere of view range each) and the match's
// line-of-sight areas, packed after each sweep into a DXT1 texture that the
// mix, terrain and overlay passes turn into the fog on screen. The units
// come from the client layer through ZA3D_FOWUnit.
#pragma once

#include "kc_growingarray.h"
#include "kc_vector3f.h"

#include <cstdint>
#include <vector>

class KR_Render;
class KR_SurfaceInstance;
class KR_Texture;
struct KR_VertexShaderVariant;
class KR_View;
class KC_Matrix44;
class SYCO_LOSArea;
class SYCO_MissionInfo;
class SYCO_PlayerInfo;

// What the fog asks of a client unit.
class ZA3D_FOWUnit
{
public:
  virtual ~ZA3D_FOWUnit() = default;
  virtual KC_Vector3f GetFOWPosition() const = 0;
  // 0 = no team: such a unit sees nothing.
  virtual int GetFOWTeam() const = 0;
  virtual float GetViewRange() const = 0;
};

class ZA3D_FOWManager
{
public:
  enum
  {
    GRID_SIZE = 128,
    BLOCK_SIZE = 8,
    BLOCKS_PER_ROW = GRID_SIZE / BLOCK_SIZE,
    NUM_BLOCKS = BLOCKS_PER_ROW * BLOCKS_PER_ROW,
    MAX_UNITS = 0x1000,
    CELL_FOG = -1,
    CELL_MINIZONE = 0x7FFF,
    BLOCKS_PER_FRAME = 80,
    BLOCKS_PER_FRAME_VERY_LOW = 26,
    // One DXT1 block of 8 bytes per 4 x 4 cells.
    UPLOAD_BYTES = (GRID_SIZE / 4) * (GRID_SIZE / 4) * 8,
    NUM_BINS = 160,
    BIN_CAPACITY = 64,
  };
  static_assert(UPLOAD_BYTES == 8192, "the grid upload is 8 KB");

  struct FOWUnit
  {
    ZA3D_FOWUnit* myUnit;
    KC_Vector3f myLastPosition;
    float mySortKey;
    int myIndex;
    int myMoveCounter;
  };

  // The playfield comes from the mission, else from the current game map's
  // playfield, else a 1536-unit square; creation cannot fail.
  static bool Create(const SYCO_MissionInfo* aMission = nullptr);
  static void Destroy();
  static ZA3D_FOWManager* GetInstance() { return ourInstance; }
  // Set by the client layer for a match: the render front end then makes
  // the manager just before the world. The editor leaves it off.
  static bool ourMatchFlag;

  // ---- Units, areas and modes -------------------------------------------------------
  void AddUnit(ZA3D_FOWUnit* aUnit);
  void RemoveUnit(ZA3D_FOWUnit* aUnit);
  void ResetUnit(ZA3D_FOWUnit* aUnit);
  void ResetAllUnits();
  // Whether the unit is one the fog sees from.
  bool HasUnit(const ZA3D_FOWUnit* aUnit) const;
  // Takes ownership of the record.
  void AddMinizone(SYCO_LOSArea* anArea);
  void SetMinizoneExpiry(int anId, float aTime);
  int GetNumMinizones() const { return myMinizones.Count(); }
  // The record whose team the team test compares against (the local
  // player's); without one only the areas reveal.
  void SetLocalPlayerInfo(const SYCO_PlayerInfo* anInfo) { myLocalPlayerInfo = anInfo; }
  void SetMegamapMode(bool anOnFlag);
  void RequestClear() { myClearRequestFlag = true; }
  bool IsClearRequested() const { return myClearRequestFlag; }
  void ClearBorder();
  void SetVeryLowQuality(bool aFlag) { myVeryLowQualityFlag = aFlag; }

  // ---- The frame ----------------------------------------------------------------------
  // The per-frame grid update with the game option's very-low-quality flag.
  void Update(bool aVeryLowQualityFlag);
  void Update();
  // The world is going away: the units and areas it owned are forgotten.
  void ReleaseWorldData();
  // The renderer was set up again.
  void Refresh() { RequestClear(); }

  // ---- Rendering (za3d_fowmanager_render.cpp) ------------------------------------------
  void UploadGrid();
  // The grid as one byte a cell (0xFF fog, 0 seen) into a texture of one
  // byte a texel of the grid's size; any other texture is left alone.
  void UploadGridBytes();
  void RenderMix();
  void RenderTerrainPass();
  void RenderOverlay();
  // The grid as the DXT1 blocks of one upload.
  static void PackGrid(const short* someCells, uint8_t* someBlocksOut);
  // The mix quad's alpha for a game frame time.
  static uint8_t MixAlpha(float anElapsedTime);
  // An overlay colour (components meant to be 0..255) as ARGB.
  static uint32_t PackOverlayColor(const float someRgba[4]);
  uint32_t GetOverlayColor(int aPass) const { return PackOverlayColor(aPass == 0 ? myOverlayColor1 : myOverlayColor2); }

  // A vertex of the terrain drape: position, colour, texture coordinates.
  struct MeshVertex
  {
    float myX, myY, myZ;
    uint32_t myColour;
    float myU, myV;
  };
  // The drape of the playfield (6 x 6 cells and skirts), vertices merged.
  bool BuildMesh();
  const KC_GrowingArray<MeshVertex>& GetMesh() const { return myMesh; }
  const KC_GrowingArray<uint16_t>& GetMeshIndices() const { return myMeshIndices; }
  bool IsMeshValid() const { return myMeshValidFlag; }
  // The flat drape drawn once a build has failed.
  void BuildFallback(MeshVertex* someVerticesOut) const;
  static const uint16_t ourFallbackIndices[54];
  // Set while the minimap's background picture is drawn: the terrain pass
  // leaves out its darkening and the overlay is skipped.
  static bool ourMinimapBackgroundFlag;
  // The overlay's texture scroll, swinging between 0 and 0.99999.
  static float ourScroll;
  static float ourScrollSpeed;
  static void AdvanceScroll(float aRealTime);

  // ---- Inspection ---------------------------------------------------------------------
  const short* GetGrid() const { return myGrid.GetBuffer(); }
  short GetCell(int anX, int aZ) const { return myGrid[aZ * GRID_SIZE + anX]; }
  const uint8_t* GetStagingBuffer() const { return myStaging; }
  int GetCurrentTextureIndex() const { return myCurrentTexture; }
  int GetNumUploads() const { return myNumUploads; }
  int GetBlocksLastFrame() const { return myBlocksLastFrame; }
  int GetCostLastFrame() const { return myCost; }
  int GetNumSweeps() const { return myNumSweeps; }
  KR_Texture* GetGridTexture(int anIndex) const { return myTextures[anIndex]; }
  KC_Vector3f GetPlayfieldMin() const { return myMin; }
  KC_Vector3f GetPlayfieldMax() const { return myMax; }
  // The world point of a cell's corner, at height 0.
  KC_Vector3f GetCellPosition(int anX, int aZ) const;

  // The console variables.
  bool myEnableFlag = true;
  int myMaxAllowedCostPerUpdate = 5000;
  int myDiscardedUnits1 = 0;
  int myDiscardedUnits2 = 0;
  bool myTestRenderFlag = false;
  float myConstants[4] = {0.01f, 0.01f, 1.0f, 0.1f};
  float myOverlayColor1[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  float myOverlayColor2[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  float myRepeat[2] = {0.68f, 160.0f};

private:
  ZA3D_FOWManager();
  ~ZA3D_FOWManager();
  ZA3D_FOWManager(const ZA3D_FOWManager&) = delete;
  ZA3D_FOWManager& operator=(const ZA3D_FOWManager&) = delete;

  void SetPlayfield(const SYCO_MissionInfo* aMission);
  void RegisterConsole();
  void UnregisterConsole();
  bool IsSeenByUnit(const FOWUnit& anEntry, const KC_Vector3f& aPoint);
  void AdvanceBlock();
  void UpdateMovement();
  void PrepareRowBand(int aRowCell);
  void ThinBin(int aBin);
  // True when the entry at slot a of bin A loses to the one at slot b of B.
  bool Loses(int anIndex, int anOther) const;
  void BuildBlockCandidates();
  void EvaluateBlock(int aMode);
  short EvaluateSample(int aCellX, int aCellZ, bool aModeChangedFlag);
  bool IsInMinizone(const KC_Vector3f& aPoint) const;
  void ExpireMinizones();
  float GroundHeight(float anX, float aZ) const;

  void CreateRenderResources();
  void ReleaseRenderResources();
  static bool OnResourceReload(bool aReloadFlag, void* aUserData);
  void ClearMix();
  // The mix view's viewport and the start of its frame, for the mix passes.
  void BeginMixFrame();
  void CreateShaders();
  void SelectShader(int anIndex, const KC_Matrix44* aTransform);
  void AddMeshTriangle(const MeshVertex& a, const MeshVertex& b, const MeshVertex& c);
  void DrawTerrainMesh(KR_Render& aRender);

  KC_GrowingArray<FOWUnit> myUnits;
  KC_GrowingArray<short> myGrid;
  KC_GrowingArray<int> myBlockModes;
  KC_GrowingArray<short> myBlockCandidateCounts;
  KC_GrowingArray<int> myRowBand;
  KC_GrowingArray<FOWUnit*> myCandidates;
  bool myCandidatesBuiltFlag = false;
  KC_GrowingArray<SYCO_LOSArea*> myMinizones;
  int myBlockX = 0;
  int myBlockZ = 0;
  KC_Vector3f myMin;
  KC_Vector3f myMax;
  int myCost = 0;
  bool myMegamapFlag = false;
  bool myClearRequestFlag = false;
  bool myVeryLowQualityFlag = false;
  const SYCO_PlayerInfo* myLocalPlayerInfo = nullptr;
  int myBlocksLastFrame = 0;
  int myNumSweeps = 0;
  int myNumUploads = 0;
  // What a row band preparation read of each unit.
  struct BandUnit
  {
    KC_Vector3f myPosition;
    float myRange;
  };
  KC_GrowingArray<BandUnit> myBandUnits{0, 256};
  // Whether myBandUnits holds the row band's units, or every unit, as they
  // stand in this frame (units do not move while the update runs; both are
  // cleared before and after it).
  bool myBandUnitsCurrentFlag = false;
  bool myAllUnitsCurrentFlag = false;
  bool myInUpdateFlag = false;
  // The candidates with their keys while they are sorted; the list order
  // breaks ties, as a stable sort keeps them.
  struct SortedCandidate
  {
    float myKey;
    int myOrder;
    FOWUnit* myEntry;
  };
  std::vector<SortedCandidate> mySortScratch;
  // The bins of one row band: entry indices, BIN_CAPACITY a bin.
  int myBins[NUM_BINS][BIN_CAPACITY];
  int myBinCounts[NUM_BINS];

  // Rendering resources.
  KR_Texture* myTextures[4] = {nullptr, nullptr, nullptr, nullptr};
  int myCurrentTexture = 0;
  // The drape's and the overlay's vertex shaders.
  KR_VertexShaderVariant* myShaders[2] = {nullptr, nullptr};
  KR_View* myMixView = nullptr;
  KR_View* myScreenView = nullptr;
  KR_SurfaceInstance* myGridInstances[2] = {nullptr, nullptr};
  KR_SurfaceInstance* myFowInstance = nullptr;
  KR_SurfaceInstance* myBlurInstance = nullptr;
  int myInterlacePass = -1;
  int myDarkenPass = -1;
  uint8_t myStaging[UPLOAD_BYTES];
  bool myResourceCallbackFlag = false;
  KC_GrowingArray<MeshVertex> myMesh{0, 64};
  KC_GrowingArray<uint16_t> myMeshIndices{0, 256};
  bool myMeshValidFlag = true;
  bool myRebuildNeededFlag = true;

  static ZA3D_FOWManager* ourInstance;
};
