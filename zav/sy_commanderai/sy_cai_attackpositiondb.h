// Where the AI's units should stand: ring positions around a target (four
// quadrants ranked by ground height), positions in a circle, the AI's zones,
// the filtering of candidates against blocked areas and line of sight, and
// the move-to point that brings a unit to a wanted range. It works on the
// fine 513 x 513 grids of the terrain analysis and keeps no state between
// calls apart from its inputs.
#pragma once

#include "cai_assert.h"
#include "kc_vector2f.h"
#include "kc_vector3f.h"

#include <vector>

struct SY_CAI_BuildingPosition;
class SYCO_IGame;
class SYCO_Map;
class SY_CAI_TerrainData;
class SY_CAI_GameUnit;
class SY_CAI_PlatoonTargetAreaMapWrapper;

// The grids the queries read, one byte or word per fine cell (row-major,
// 513 x 513). The terrain analysis and the map give them in a match
// (FromTerrain); tests hand in their own.
struct SY_CAI_FineGridView
{
  enum
  {
    CELLS = 513,
    NUM_PATH_TYPES = 4,
  };
  // Passability per path type (1 = passable), null for none.
  const uint8_t* myPassability[NUM_PATH_TYPES] = {};
  const uint16_t* myTerrainIds[NUM_PATH_TYPES] = {};
  // -1 free, else a building id.
  const int32_t* myBuildingMap = nullptr;
  // The invisible height map: height x 512.
  const uint16_t* myHeights = nullptr;
  // Forest cells (non-zero); null asks the navigation meshes.
  const uint8_t* myForest = nullptr;
  float myWorldX = 1536.0f;
  float myWorldZ = 1536.0f;
  // The map's play area in 3-unit cells: min x, min z, max x, max z.
  int myPlayArea[4] = {0, 0, 512, 512};

  static SY_CAI_FineGridView FromTerrain(const SY_CAI_TerrainData& aTerrain, const SYCO_Map& aMap);
};

struct SY_CAI_AttackPositionEntry
{
  int myScore;
  int myCell;
  float myX;
  float myY;
  float myZ;
};

struct SY_CAI_BlockedArea
{
  float myX;
  float myY;
  float myZ;
  float myRadius;
  int myKey;
  int myWords[3];
};

// A stripe of positions made by the platoon states; only its positions are
// read here.
struct SY_CAI_Stripe
{
  SY_CAI_Stripe() : myPositions(0, 16) {}
  CAI_GrowingArray<KC_Vector2f> myPositions;
};

class SY_CAI_AttackPositionRelationDBInterface
{
public:
  // One query as it was asked from outside the database (a position search
  // by GetAttackPositions, GetPositionsForTarget or FindMovePosition, or a
  // line test by HasLineOfSight), with the preset positions and the circle
  // restriction in force; Replay asks it again. Profiling compares a
  // platoon state's tick with the queries it makes.
  struct QueryRecord
  {
    enum Kind
    {
      POSITIONS_FOR_TARGET,
      ATTACK_POSITIONS,
      MOVE_POSITION,
      LINE_OF_SIGHT,
    };
    Kind myKind = POSITIONS_FOR_TARGET;
    bool myAwayFlag = false;
    int myCellA = -1;
    int myCellB = -1;
    int myKindA = 0;
    int myKindB = 0;
    KC_Vector3f myTarget;
    float myMin = 0;
    float myMax = 0;
    int mySide = 0;
    int myPathType = 0;
    int myTerrainId = -1;
    KC_Vector3f myAttacker;
    int myUnitCount = 0;
    const SY_CAI_GameUnit* myUnit = nullptr;
    int myNearAreaMode = 0;
    int myLosMode = 0;
    KC_Vector2f myReference;
    bool myForestFlag = false;
    bool myHasPresetsFlag = false;
    std::vector<KC_Vector2f> myPresets;
    bool myRestrictedFlag = false;
    KC_Vector2f myRestrictionCentre;
    float myRestrictionRadius = 0;
  };

  enum
  {
    NUM_SIDES = 3,
    FIND_STEPS = 200,
    MAX_SELECTED = 40,
    RING_MAX = 40,
    CIRCLE_MAX = 100,
  };
  // The answers of the candidate filter and the target queries.
  enum
  {
    FILTER_NO_RING = 1,
    FILTER_ALL_BLOCKED = 2,
    FILTER_SOME_LEFT = 3,
    FILTER_NONE_IN_SIGHT = 0,
  };

  struct RingQuery
  {
    CAI_GrowingArray<int>* myOutCells = nullptr;
    CAI_GrowingArray<KC_Vector2f>* myOutPoints = nullptr;
    float myX = 0;
    float myZ = 0;
    float myMinRange = 0;
    float myMaxRange = 0;
    int myPathType = 0;
    int myTerrainId = -1;
    int myStep = 2;
    int myMaxCount = 40;
    bool myForestFlag = false;
  };

  SY_CAI_AttackPositionRelationDBInterface(const SY_CAI_FineGridView& someGrids, SY_CAI_TerrainData* aTerrain,
                                           SYCO_IGame* aGame);

  // The play window in fine cells: rows min z..max z inclusive, columns
  // strictly between min x and max x.
  void SetWindow(int aMinX, int aMinZ, int aMaxX, int aMaxZ);
  void SetPresetPositions(const CAI_GrowingArray<KC_Vector2f>* somePositions) { myPresetPositions = somePositions; }
  // The target-area map of the platoon being updated: each platoon points
  // the database at its own view before its state runs (not owned).
  void SetTargetAreaMap(const SY_CAI_PlatoonTargetAreaMapWrapper* aMap) { myTargetAreaMap = aMap; }
  const SY_CAI_PlatoonTargetAreaMapWrapper* GetTargetAreaMap() const { return myTargetAreaMap; }
  // While switched on, the position searches give out only places within
  // the radius of the centre (ring cells, preset positions and buildings
  // alike).
  void SetCircleRestriction(const KC_Vector2f& aCentre, float aRadius, bool anOnFlag);
  bool IsCircleRestricted() const { return myRestrictionOnFlag; }
  bool IsInsideRestriction(const KC_Vector2f& aPoint) const;
  // While set, every outside position search is appended to the log.
  void SetQueryLog(std::vector<QueryRecord>* aLog) { myQueryLog = aLog; }
  // Asks a logged search again; the number of positions it gives.
  int Replay(const QueryRecord& aRecord);
  // The random numbers of the shuffles, in [0, 1); the game's generator
  // when none is set.
  void SetRandom(float (*aRandom)(void*), void* aContext);

  int GetCell(const KC_Vector2f& aPoint) const;
  KC_Vector2f GetCellCentre(int aCell) const;
  int GetPassability(const KC_Vector2f& aPoint, int aPathType) const;
  bool IsValidPosition(int aPathType, const KC_Vector2f& aPoint, int aTerrainId) const;
  float GetCellSizeX() const { return myCellX; }

  bool HasLineOfSight(int aCellA, int aCellB, int aKindA, int aKindB) const;
  bool CheckLineOfSightMode(int aCellA, int aCellB, int aKindA, int aMode) const;
  // (-1, -1) when no valid point is found within 200 steps.
  KC_Vector2f FindValidPositionNear(const KC_Vector2f& aPoint, int aTerrainId, int aPathType) const;

  void SetBlockedAreas(const CAI_GrowingArray<SY_CAI_BlockedArea>& someAreas);
  void ClearBlockedAreas() { myBlockedAreas.RemoveAll(); }
  void SetOrigin(float anX, float aY, float aZ);

  void ShuffleInts(CAI_GrowingArray<int>& aList);
  void ShufflePoints(CAI_GrowingArray<KC_Vector2f>& aList);
  static void SortEntries(CAI_GrowingArray<SY_CAI_AttackPositionEntry>& aList);

  void GenerateRingPositions(const RingQuery& aQuery) const;
  void GetRingCells(CAI_GrowingArray<int>& anOut, float anX, float aZ, float aMin, float aMax, int aPathType,
                    int aTerrainId, bool aForestFlag) const;
  void GetPositionsInCircle(const KC_Vector2f& aCentre, float aRadius, CAI_GrowingArray<KC_Vector2f>& anOut) const;
  void SelectPositions(CAI_GrowingArray<KC_Vector2f>& anOut, bool aRandomFlag, bool anOrderedFlag,
                       const CAI_GrowingArray<KC_Vector2f>& someList);

  // A rectangle of width aWidth along the segment, from aTo towards aFrom;
  // the number of positions given out.
  int GenerateStripPositions(const KC_Vector2f& aFrom, const KC_Vector2f& aTo, float aWidth, int aMaxCount,
                             CAI_GrowingArray<SY_CAI_AttackPositionEntry>* anOutEntries,
                             CAI_GrowingArray<KC_Vector2f>* anOutPoints) const;
  bool GetBuildingsInRange(CAI_GrowingArray<SY_CAI_BuildingPosition>& anOut, const KC_Vector2f& aTarget,
                           float aMinDistance, float aMaxDistance) const;
  void SelectPositionsFromStripes(CAI_GrowingArray<KC_Vector2f>& anOut, bool aUseStripesFlag, bool anOrderedFlag,
                                  const CAI_GrowingArray<KC_Vector2f>& someAllPositions,
                                  const CAI_GrowingArray<const SY_CAI_Stripe*>& someStripes);
  int GetAttackPositions(CAI_GrowingArray<SY_CAI_BuildingPosition>& anOutBuildings,
                         CAI_GrowingArray<KC_Vector2f>& anOutPoints, const KC_Vector3f& aTarget, float aMin,
                         float aMax, int aSide, int aPathType, const KC_Vector3f& anAttacker, int aUnitCount,
                         const SY_CAI_GameUnit& anAttackingUnit, int aNearAreaMode, int aLosMode,
                         const KC_Vector2f& aReference);

  // Zones: sides 0-2 outside that range are logged and refused.
  bool AddFirstKindZone(float aRadius, const KC_Vector2f& aCentre, int aSide);
  bool AddSecondKindZone(float aRadius, float anExtra, const KC_Vector2f& aCentre, int aSide);
  void ClearFirstKindZones();
  void ClearSecondKindZones();
  int GetSecondKindZoneCount(int aSide) const;
  // The extra value (for the avoid areas their expiry time) of zone i of a side.
  float GetSecondKindExtra(int aSide, int anIndex) const;
  bool IsInFirstKindZone(int aSide, const KC_Vector2f& aPoint) const;
  bool IsInAnyZone(const KC_Vector2f& aPoint, int aSide) const;
  bool IsInSecondKindZoneOfSide1(const KC_Vector2f& aPoint) const;
  bool FindBestZone(const KC_Vector2f& aPoint, int aSide, KC_Vector2f& aCentre, float& aRadius) const;
  bool IsFreePosition(const KC_Vector2f& aPoint, int aPathType, int aSide) const;

  int FilterCandidates(const KC_Vector2f& aReference, const CAI_GrowingArray<KC_Vector2f>& someCandidates,
                       float aTargetX, float aTargetZ, int aSide, int aLosType, const KC_Vector2f& anAttacker,
                       int aNearAreaMode, int aLosMode, CAI_GrowingArray<int>& anOutIndices) const;
  int GetPositionsForTarget(CAI_GrowingArray<KC_Vector2f>& anOut, const KC_Vector2f& aTarget, float aMin, float aMax,
                            int aSide, int aPathType, int aTerrainId, const KC_Vector2f& anAttacker,
                            int aNearAreaMode, int aLosMode, const KC_Vector2f& aReference, bool aForestFlag);
  // The ring radius FindMovePosition searches at.
  static float MoveSearchRadius(float aWantedRange, float aDistance);
  bool FindMovePosition(const SY_CAI_GameUnit& aUnit, float aTargetX, float aTargetZ, float aWantedRange,
                        bool anAwayFromTargetFlag, KC_Vector2f& anOut) const;

private:
  const SY_CAI_PlatoonTargetAreaMapWrapper* myTargetAreaMap = nullptr;
  bool IsSide(int aSide, const char* anOperation) const;
  bool IsForestCell(int aCell) const;
  int TerrainIdOf(int aCell, int aPathType) const;
  float NextRandom();
  // Adds the preset positions when set, else the centres of the ring's
  // cells; true when they come from the ring.
  bool CollectCandidates(CAI_GrowingArray<KC_Vector2f>& anOut, float anX, float aZ, float aMin, float aMax,
                         int aPathType, int aTerrainId, bool aForestFlag) const;
  // Repeats the first point until points and buildings reach the count.
  static void FillUp(CAI_GrowingArray<KC_Vector2f>& somePoints, int aBuildingCount, int aUnitCount);

  void LogQuery(QueryRecord& aRecord) const;

  const CAI_GrowingArray<KC_Vector2f>* myPresetPositions;
  std::vector<QueryRecord>* myQueryLog = nullptr;
  // Searches made inside searches are not logged.
  mutable int myQueryDepth = 0;
  KC_Vector2f myRestrictionCentre;
  float myRestrictionRadius;
  bool myRestrictionOnFlag;
  SY_CAI_FineGridView myGrids;
  CAI_GrowingArray<KC_Vector2f> myFirstKindCentres[NUM_SIDES];
  CAI_GrowingArray<KC_Vector2f> mySecondKindCentres[NUM_SIDES];
  CAI_GrowingArray<float> myFirstKindRadii[NUM_SIDES];
  CAI_GrowingArray<float> mySecondKindRadii[NUM_SIDES];
  CAI_GrowingArray<float> mySecondKindExtras[NUM_SIDES];
  SY_CAI_TerrainData* myTerrain;
  float myCellX;
  float myCellZ;
  CAI_GrowingArray<SY_CAI_BlockedArea> myBlockedAreas;
  SYCO_IGame* myGame;
  KC_Vector3f myOrigin;
  bool myHasOriginFlag;
  int myWindow[4];
  float (*myRandom)(void*);
  void* myRandomContext;
};
