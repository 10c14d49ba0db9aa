// The commander AI's static picture of a map's ground: per AI path type the
// passability grids at three resolutions and the connected regions (terrain
// ids), the building map with the AI buildings, and the platoon target-area
// map. The editor's compile builds it once and writes "analysis.nnn"; the
// game asks it for terrain ids, buildings and lines blocked by buildings.
#pragma once

#include "cai_assert.h"
#include "kc_growingarray.h"
#include "kc_string.h"
#include "kc_vector2f.h"
#include "kc_vector3f.h"

#include <cstdint>

class KF_File;
class ZAVO_EdgeTriangle;
class SY_CAI_PlatoonTargetAreaMap;

// A place a spawn search found: a deployment-grid cell and its distance
// (rings) from the start cell.
struct SY_CAI_SpawnCandidate
{
  int myColumn;
  int myRow;
  int myDistance;
};

// What the spawn searches ask of the running match: the teams' deployment
// zone images (256 x 256 bytes, row-major), whether a point lies in a team's
// zones, the points other bots of a team have claimed, the deployment terrain
// ids of a slot, and random numbers in [0, 1).
class SY_CAI_SpawnServices
{
public:
  virtual ~SY_CAI_SpawnServices() {}
  // Null when the team has no zone image.
  virtual const uint8_t* GetTeamZoneMap(int aTeam) = 0;
  virtual uint8_t GetEmptyZoneValue() const = 0;
  virtual bool IsInDeploymentZone(const KC_Vector3f& aPosition, int aTeam) = 0;
  // Whether a bot of the team has claimed a point with |dx| + |dz| < 60.
  virtual bool IsPointClaimed(const KC_Vector2f& aPoint, int aTeam) = 0;
  virtual void CollectDeploymentTerrainIds(int aSlot) = 0;
  virtual float GetRandom() = 0;
};

// The bots' side of the spawn services: their claimed points and the
// deployment terrain ids of a slot (kept by the bot players' container).
class SY_CAI_SpawnClaims
{
public:
  virtual ~SY_CAI_SpawnClaims() {}
  virtual bool IsPointClaimed(const KC_Vector2f& aPoint, int aTeam) = 0;
  virtual void CollectDeploymentTerrainIds(int aSlot) = 0;
};

// The match's spawn services: the deployment zone manager's zone images,
// the game-common random source, and the bots' claims when a container has
// been given (without one nothing is claimed).
class SY_CAI_MatchSpawnServices : public SY_CAI_SpawnServices
{
public:
  explicit SY_CAI_MatchSpawnServices(SY_CAI_SpawnClaims* someClaims = nullptr) : myClaims(someClaims) {}
  void SetClaims(SY_CAI_SpawnClaims* someClaims) { myClaims = someClaims; }
  const uint8_t* GetTeamZoneMap(int aTeam) override;
  uint8_t GetEmptyZoneValue() const override;
  bool IsInDeploymentZone(const KC_Vector3f& aPosition, int aTeam) override;
  bool IsPointClaimed(const KC_Vector2f& aPoint, int aTeam) override;
  void CollectDeploymentTerrainIds(int aSlot) override;
  float GetRandom() override;

private:
  SY_CAI_SpawnClaims* myClaims;
};

// The AI's movement classes, the index of every per-path-type table.
enum SY_CAI_PathType
{
  SY_CAI_PATH_LAND = 0,
  SY_CAI_PATH_LAND_AND_WOODS = 1,
  SY_CAI_PATH_LAND_AND_WATER = 2,
  SY_CAI_PATH_NONE = 3,
  SY_CAI_NUM_PATH_TYPES = 4,
};

// The playable rectangle: the upper corner, then the lower one. Points on its
// edges belong to it.
struct SY_CAI_PlayArea
{
  SY_CAI_PlayArea() : myUpperX(0.0f), myUpperZ(0.0f), myLowerX(0.0f), myLowerZ(0.0f) {}
  SY_CAI_PlayArea(float aLowerX, float aLowerZ, float anUpperX, float anUpperZ)
    : myUpperX(anUpperX), myUpperZ(anUpperZ), myLowerX(aLowerX), myLowerZ(aLowerZ)
  {
  }

  // True outside the rectangle; inside, path type 3 is never blocked and the
  // others are blocked on a blocking triangle of their navigation mesh.
  static bool IsBlocked(const SY_CAI_PlayArea* aPlayArea, const KC_Vector3f& aPosition, int aPathType);

  float myUpperX;
  float myUpperZ;
  float myLowerX;
  float myLowerZ;
};

// One box of a building's pathing hull on the ground: corners c0..c3 in hull
// order as (x, z), the box's six flag bytes and the building's id.
struct SY_CAI_BuildingSquare
{
  KC_Vector2f myCorners[4];
  uint8_t myBoxFlags[6];
  int32_t myBuildingId;
};

// A building as the caller hands it over: id, position as placed (y not yet
// raised) and its door points in world space. Records without doors are not
// AI buildings.
struct SY_CAI_BuildingPositionInput
{
  SY_CAI_BuildingPositionInput() : myBuildingId(-1), myPosition(0.0f, 0.0f, 0.0f), myDoorPoints(4, 4) {}

  int32_t myBuildingId;
  KC_Vector3f myPosition;
  KC_GrowingArray<KC_Vector3f> myDoorPoints;
};

// One AI building: y is the placed position's y raised by
// SY_CAI_TerrainData::BUILDING_Y_RAISE; the terrain id is that of path type 1
// at the first door point.
struct SY_CAI_BuildingPosition
{
  int32_t myBuildingId;
  KC_Vector3f myPosition;
  uint16_t myTerrainId;
};

// The grids of the AI owner that asks for its lowest weighted cell: an n x n
// weight grid with its cell size, a first grid read at a quarter of the cell
// index (n x n / 4 + 1 values at least), and a 16-bit grid per cell (cells at 8 or below, and cells holding
// the excluded id, are never chosen). Not owned.
struct SY_CAI_WeightedGrids
{
  int myResolution;
  float myCellSizeX;
  float myCellSizeZ;
  const float* myFirstGrid;
  const float* myWeights;
  const uint16_t* myThirdGrid;
};

class SY_CAI_ScoutMap;

class SY_CAI_TerrainData
{
public:
  enum
  {
    FINE_RESOLUTION = 513,
    FINE_CELLS = FINE_RESOLUTION * FINE_RESOLUTION,
    ANALYSIS_VERSION = 6,
    // The highest terrain id; a path type with more regions leaves the rest 0.
    MAX_TERRAIN_ID = 65535,
  };
  // What a building's y is raised by when it becomes an AI building.
  static constexpr float BUILDING_Y_RAISE = 10.0f;
  // Building positions are kept only inside (-1, 2000) in x and z and above
  // -1 in y (after the raise).
  static constexpr float BUILDING_RANGE_LOW = -1.0f;
  static constexpr float BUILDING_RANGE_HIGH = 2000.0f;

  // Computes everything and writes the analysis file; null (with a logged
  // error) when that fails, in which case an older file at the path is left
  // as it was. The strength-hint path, the protected map and the building-id
  // map are accepted and not used.
  static SY_CAI_TerrainData* Create(SY_CAI_PlayArea* aPlayArea, int anInfluenceResolution, int aScoutResolution,
                                    const char* anAnalysisPath, const char* aStrengthHintPath,
                                    const uint8_t* aProtectedMap, int aFineResolution, const int32_t* aBuildingIdMap,
                                    KC_GrowingArray<SY_CAI_BuildingPositionInput>* someBuildingPositions,
                                    KC_GrowingArray<SY_CAI_BuildingSquare>* someSquares);

  SY_CAI_TerrainData();
  ~SY_CAI_TerrainData();
  SY_CAI_TerrainData(const SY_CAI_TerrainData&) = delete;
  SY_CAI_TerrainData& operator=(const SY_CAI_TerrainData&) = delete;

  bool Init(int anInfluenceResolution, SY_CAI_PlayArea* aPlayArea, int aScoutResolution, const char* anAnalysisPath,
            int aFineResolution, KC_GrowingArray<SY_CAI_BuildingPositionInput>* someBuildingPositions,
            KC_GrowingArray<SY_CAI_BuildingSquare>* someSquares);

  // ---- Queries ----------------------------------------------------------------------------
  uint16_t GetTerrainId(int aPathType, const KC_Vector3f& aPosition) const;
  // The radar's search from the tile area (path type 1) of a position: the
  // scout-map tile of that area seen longest ago (without terrain data, of
  // the whole map), at its centre; 10000 and 100 more for each update since
  // it was last seen; 0 when the area holds no tile.
  static float RadarSearch(const SY_CAI_TerrainData* aTerrain, const SY_CAI_ScoutMap& aScoutMap,
                           const KC_Vector3f& aFrom, KC_Vector3f& anOutPosition);
  int32_t GetBuildingIdAt(float anX, float aZ) const;
  KC_Vector3f GetBuildingPosition(int32_t anId) const;
  bool RemoveBuilding(int32_t anId);
  bool RemoveBuildingRecord(int32_t anId);
  bool IsLineBlockedByBuilding(const int32_t* aBuildingMap, int32_t anIdA, int32_t anIdB, const KC_Vector3f& aFrom,
                               const KC_Vector3f& aTo) const;
  static KC_Vector2f CellToWorld(int aCellIndex);
  static bool AreCellsNear(int aCellA, int aCellB);
  static void DeployCellToMapCell(int& anX, int& aZ);
  static float GetForestCostFactor(const KC_Vector3f& aPosition, int aPathType);
  int32_t FindBuildingAt(float anX, float aZ) const;
  // The cell of the owner's grids inside the map's playfield with the lowest
  // non-zero product of first grid and weight; its centre goes to
  // anOutPosition and the result is its index (as a float); 0 and the
  // position untouched when there is none.
  static float FindLowestWeightedCell(const SY_CAI_WeightedGrids& anOwner, KC_Vector3f& anOutPosition,
                                      uint16_t anExcludedId);

  // ---- The match side -------------------------------------------------------------------------
  // Copies of the fine passability grids and terrain ids of every path type
  // (513 x 513 each; null leaves a path type without) over a map of the given
  // world extent, as the match loads them from the analysis; false without
  // memory or for an extent that is not positive.
  bool SetFineGrids(const uint8_t* const someGrids[SY_CAI_NUM_PATH_TYPES],
                    const uint16_t* const someIds[SY_CAI_NUM_PATH_TYPES], float aWorldX, float aWorldZ);
  float GetFineCellSizeX() const { return myFineCellSizeX; }
  float GetFineCellSizeZ() const { return myFineCellSizeZ; }
  // The play area in fine cells (min x, min z, max x, max z): the given one,
  // else the map's playfield, else the whole grid.
  void SetPlayAreaCells(int aMinX, int aMinZ, int aMaxX, int aMaxZ);
  void GetPlayAreaCells(int someCells[4]) const;
  void SetCheckDeploymentZonesFlag(bool aFlag) { myCheckDeploymentZonesFlag = aFlag ? 1 : 0; }
  // Where the spawn searches ask the match (not owned); the match's own
  // services without.
  void SetSpawnServices(SY_CAI_SpawnServices* someServices) { mySpawnServices = someServices; }

  // ---- Spawn positions ----------------------------------------------------------------------
  // A free place in the team's deployment zones near (x, z), in the start
  // point's region unless anAnyRegion; aDeploySlot -1 or the slot whose
  // deployment terrain ids are collected first. False only when the map has
  // no valid spawn cell for the team at all (anOut is then the start point).
  bool GetValidSpawnPosition(float anX, float aZ, KC_Vector2f& anOut, int aPathType, int aTeam, bool anAnyRegion,
                             int aDeploySlot);
  bool GetValidSpawnPositionAt(KC_Vector2f& anOut, int aPathType, int aTeam, int aDeploySlot, float anX, float aZ);
  // A sweep from one edge: 0 rows upwards from row 1, 1 columns from column
  // 1, 2 rows downwards from row 255, 3 columns from column 255.
  bool GetValidSpawnPositionDirectional(KC_Vector2f& anOut, int aPathType, int aTeam, int aDirection,
                                        int aDeploySlot);
  bool IsSpawnOccupied(const KC_Vector2f& aPoint, int aTeam);
  // The claim rule of the bots' container: a claimed point occupies the
  // points with |dx| + |dz| < 60 around it.
  static bool IsWithinClaimDistance(const KC_Vector2f& aClaim, const KC_Vector2f& aPoint)
  {
    const float dx = aClaim.x - aPoint.x;
    const float dz = aClaim.y - aPoint.y;
    return (dx < 0.0f ? -dx : dx) + (dz < 0.0f ? -dz : dz) < 60.0f;
  }
  static bool CompareSpawnCandidates(const SY_CAI_SpawnCandidate& a, const SY_CAI_SpawnCandidate& b)
  {
    return a.myDistance < b.myDistance;
  }
  // The candidates of the last search, in the order they were taken (the
  // ring search sorts them afterwards).
  const CAI_GrowingArray<SY_CAI_SpawnCandidate>& GetSpawnCandidates() const { return mySpawnCandidates; }

  // ---- Read access (the game's AI, tests) ---------------------------------------------------
  const uint8_t* GetFineGrid(int aPathType) const { return myFineGrids[aPathType]; }
  const uint8_t* GetInfluenceGrid(int aPathType) const { return myInfluenceGrids[aPathType]; }
  const uint8_t* GetScoutGrid(int aPathType) const { return myScoutGrids[aPathType]; }
  const uint16_t* GetTerrainIds(int aPathType) const { return myTerrainIds[aPathType]; }
  const int32_t* GetBuildingMap() const { return myBuildingMap; }
  const CAI_GrowingArray<SY_CAI_BuildingPosition>& GetBuildings() const { return myBuildings; }
  const CAI_GrowingArray<int>& GetRemovedBuildingIds() const { return myRemovedBuildingIds; }
  const SY_CAI_PlatoonTargetAreaMap* GetTargetAreaMap() const { return myTargetAreaMap; }
  int GetInfluenceResolution() const { return myInfluenceResolution; }
  int GetScoutResolution() const { return myScoutResolution; }
  bool GetCheckDeploymentZonesFlag() const { return myCheckDeploymentZonesFlag != 0; }

  // ---- Building blocks, open for the game's builder and for tests --------------------------
  // Numbers the 4-connected regions of 1-cells of a 513 x 513 grid from 1 in
  // raster order of their first cell, consuming the grid (cells become 0);
  // ids past MAX_TERRAIN_ID are not given (those cells keep id 0, one error
  // is logged). Returns the number of regions numbered.
  static int FillTerrainIds(uint8_t* aFineGrid, uint16_t* someIds, int aPathType);
  // Point (x, z) in triangle (p, q, r), edges included; a degenerate
  // triangle contains nothing.
  static bool IsInTriangle(const KC_Vector2f& p, const KC_Vector2f& q, const KC_Vector2f& r, float anX, float aZ);
  static bool SquareContains(const SY_CAI_BuildingSquare& aSquare, float anX, float aZ);
  // A passability grid of aResolution x aResolution cells from the origin:
  // 1 where the cell centre is not blocked for the path type, else 0.
  static void FillPassabilityGrid(const SY_CAI_PlayArea* aPlayArea, uint8_t* aGrid, int aResolution, float aCellSizeX,
                                  float aCellSizeZ, int aPathType);

private:
  static void FillPlayArea(const SY_CAI_PlayArea* aPlayArea, uint8_t* aGrid, int aResolution, float aCellSizeX,
                           float aCellSizeZ);
  static void ClearCellsOf(ZAVO_EdgeTriangle* aPolygon, uint8_t* aGrid, int aResolution, float aCellSizeX,
                           float aCellSizeZ);
  // Steps of Init.
  bool SetCellSizes(int anInfluenceResolution, int aScoutResolution, int aFineResolution);
  bool AllocateGrids();
  void FillAllFineGrids();
  bool ComputeTerrainIds();
  bool BuildBuildings(KC_GrowingArray<SY_CAI_BuildingPositionInput>* someBuildingPositions,
                      KC_GrowingArray<SY_CAI_BuildingSquare>* someSquares);
  void AddBuildingPositions(const KC_GrowingArray<SY_CAI_BuildingPositionInput>& someBuildingPositions);
  void GenerateBuildingMap(const KC_GrowingArray<SY_CAI_BuildingPositionInput>* someBuildingPositions);
  bool WriteAnalysis(const char* anAnalysisPath) const;
  bool WriteGridsAndBuildings(KF_File& aFile) const;

  uint8_t* myInfluenceGrids[SY_CAI_NUM_PATH_TYPES];
  uint8_t* myScoutGrids[SY_CAI_NUM_PATH_TYPES];
  uint8_t* myFineGrids[SY_CAI_NUM_PATH_TYPES];
  int myInfluenceResolution;
  float myInfluenceCellSizeX;
  float myInfluenceCellSizeZ;
  CAI_GrowingArray<int> myReservedList;
  SY_CAI_PlayArea* myPlayArea;
  int32_t* myBuildingMap;
  CAI_GrowingArray<SY_CAI_BuildingPosition> myBuildings;
  uint16_t* myTerrainIds[SY_CAI_NUM_PATH_TYPES];
  SY_CAI_PlatoonTargetAreaMap* myTargetAreaMap;
  CAI_GrowingArray<int> myRemovedBuildingIds;
  uint16_t myTerrainIdCounter;
  float myFineCellSizeX;
  float myFineCellSizeZ;
  int myScoutResolution;
  float myScoutCellSizeX;
  float myScoutCellSizeZ;
  float myLineTestCellSize;
  CAI_GrowingArray<SY_CAI_BuildingSquare> mySquares;
  uint8_t myCheckDeploymentZonesFlag;
  CAI_GrowingArray<SY_CAI_SpawnCandidate> mySpawnCandidates;
  int myPlayAreaCells[4] = {0, 0, 0, 0};
  bool myHasPlayAreaCellsFlag = false;
  SY_CAI_SpawnServices* mySpawnServices = nullptr;
  SY_CAI_MatchSpawnServices myMatchSpawnServices;

  // The spawn searches' shared parts.
  SY_CAI_SpawnServices& Spawn() { return mySpawnServices ? *mySpawnServices : myMatchSpawnServices; }
  bool IsSpawnCell(const uint8_t* aZoneMap, uint8_t anEmpty, int aColumn, int aRow, int aPathType, int aStartId,
                   bool anAnyRegion, const int someBounds[4], int aTeam, bool aSweepFlag);
  KC_Vector2f CandidatePoint(const SY_CAI_SpawnCandidate& aCandidate) const;
  void CheckSpawnPoint(const KC_Vector2f& aPoint, int aTeam);
  float WorldX() const { return myFineCellSizeX * (float)FINE_RESOLUTION; }
  float WorldZ() const { return myFineCellSizeZ * (float)FINE_RESOLUTION; }
};
