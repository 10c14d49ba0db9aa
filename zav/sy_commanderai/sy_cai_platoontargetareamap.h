// How far a straight line runs from each tile of the map before it meets a
// building, for 16 compass directions, computed once from the building map;
// and the per-platoon wrapper that turns it, with the directions a platoon
// is blocked or threatened from, into a small cost map round its target.
#pragma once

#include "cai_assert.h"
#include "kc_vector2f.h"
#include "kc_vector3f.h"

#include <cstdint>

class SY_CAI_GroupSource;
class SY_CAI_Platoon;

class SY_CAI_PlatoonTargetAreaMap
{
public:
  enum
  {
    NUM_DIRECTIONS = 16,
    MAX_FREE_RUN = 127,
    BUILDING_MAP_SIDE = 513,
  };
  static constexpr int myNUMBER_OF_TILES_ROW = 257;
  static constexpr int NUM_TILES = myNUMBER_OF_TILES_ROW * myNUMBER_OF_TILES_ROW;
  // The step of each direction in building-map cells (dx, dz).
  static const int ourDirections[NUM_DIRECTIONS][2];

  // Computes every tile over the building map (513 x 513, -1 = free, not
  // owned); null when the tiles cannot be had.
  static SY_CAI_PlatoonTargetAreaMap* Create(const int32_t* aBuildingMap);
  // Tiles allocated, not computed.
  static SY_CAI_PlatoonTargetAreaMap* CreateEmpty();
  ~SY_CAI_PlatoonTargetAreaMap();
  SY_CAI_PlatoonTargetAreaMap(const SY_CAI_PlatoonTargetAreaMap&) = delete;
  SY_CAI_PlatoonTargetAreaMap& operator=(const SY_CAI_PlatoonTargetAreaMap&) = delete;

  void ComputeTile(int aTile);
  void ComputeAllTiles();
  // Steps (not cells) from the tile's start cell in direction d before a
  // building or the grid's edge; the start cell itself is not tested.
  int FreeRunLength(int aDirection, int aTile) const;

  uint8_t* GetTileData(int aTileX, int aTileZ);
  const uint8_t* GetTileData(int aTileX, int aTileZ) const;
  const uint8_t* GetAllTiles() const { return myTiles; }
  int GetTilesPerRow() const { return myNUMBER_OF_TILES_ROW; }

  // The sector 0..15 of the vector from aFrom to aTo in the x-z plane.
  static int AngleToDirection(const KC_Vector3f& aFrom, const KC_Vector3f& aTo);
  static int AngleToDirection(float anAngle);
  static int NextDirection(int aDirection) { return aDirection == NUM_DIRECTIONS - 1 ? 0 : aDirection + 1; }
  static int PreviousDirection(int aDirection) { return aDirection == 0 ? NUM_DIRECTIONS - 1 : aDirection - 1; }

private:
  SY_CAI_PlatoonTargetAreaMap();
  bool Init(const int32_t* aBuildingMap);

  uint8_t* myTiles;
  const int32_t* myBuildingMap;
};

class SY_CAI_PlatoonTargetAreaMapWrapper
{
public:
  enum
  {
    STATE_BLOCKED = 0,
    STATE_BESIDE_BLOCKED = 1,
    STATE_FREE = 2,
    STATE_THREATENED = 3,
  };
  static constexpr int myMAP_SIZE = 41;
  // Groups this far from the centre or further do not threaten it.
  static constexpr float THREAT_RANGE = 300.0f;

  static SY_CAI_PlatoonTargetAreaMapWrapper* Create(SY_CAI_Platoon* aPlatoon, SY_CAI_GroupSource* aCommanderAIData);
  ~SY_CAI_PlatoonTargetAreaMapWrapper();
  SY_CAI_PlatoonTargetAreaMapWrapper(const SY_CAI_PlatoonTargetAreaMapWrapper&) = delete;
  SY_CAI_PlatoonTargetAreaMapWrapper& operator=(const SY_CAI_PlatoonTargetAreaMapWrapper&) = delete;

  bool Init(SY_CAI_Platoon* aPlatoon, SY_CAI_GroupSource* aCommanderAIData);
  // Rebuilds the local map round aCentre (x, z); aValue is only kept.
  void Update(float aValue, const KC_Vector2f* someBlockingPositions, int aBlockingCount, const KC_Vector3f& aCentre);
  // The local-map value at a 513-grid cell; 1 outside the window.
  uint8_t GetValue(int aFineCellIndex) const;

  bool IsValid() const { return myValidFlag; }
  int GetDirectionState(int aDirection) const { return myDirectionStates[aDirection]; }
  const int* GetNearestGroupTile(int aDirection) const { return myNearestGroupTiles[aDirection]; }
  void GetWindow(int& aMinX, int& aMinZ, int& aMaxX, int& aMaxZ) const;
  float GetValueKept() const { return myValue; }

private:
  SY_CAI_PlatoonTargetAreaMapWrapper();
  // Steps of Update.
  void MarkBlockedDirections(const KC_Vector2f* someBlockingPositions, int aBlockingCount);
  void MarkThreatenedDirections(float someDistances[16]);
  void Threaten(int aDirection, float aDistance, int aTileX, int aTileZ, float someDistances[16]);
  void BuildLocalMap(const SY_CAI_PlatoonTargetAreaMap& aMap);
  uint8_t TileValue(const uint8_t* someFreeRuns) const;

  bool myValidFlag;
  int myMinX;
  int myMinZ;
  int myMaxX;
  int myMaxZ;
  int myTilesPerRow;
  SY_CAI_Platoon* myPlatoon;
  int myDirectionStates[SY_CAI_PlatoonTargetAreaMap::NUM_DIRECTIONS];
  SY_CAI_GroupSource* myCommanderAIData;
  uint8_t* myLocalMap;
  uint8_t myThreatenedWeight;
  uint8_t myFreeWeight;
  uint8_t myOtherWeight;
  int myNearestGroupTiles[SY_CAI_PlatoonTargetAreaMap::NUM_DIRECTIONS][2];
  float myCentreX;
  float myCentreZ;
  float myValue;
  uint8_t myDirectionWeights[SY_CAI_PlatoonTargetAreaMap::NUM_DIRECTIONS];
};
