// Where the enemy was active lately: one activity value per tile of a square
// grid over the map's ground plane, fading by a fixed rate per influence
// cycle, and beside it the city-block distance in tiles from every tile to
// the nearest tile that still has activity (65535: none).
#pragma once

#include "cai_assert.h"
#include "kc_vector3f.h"

#include <cstdint>

class SY_CAI_CommanderAI_Data;

class SY_CAI_OpponentActivityMap
{
public:
  enum : uint16_t { NO_ACTIVITY_DISTANCE = 65535 };

  // Over the process map's world extent; null without a map, for a tile count
  // below 1 or when a grid cannot be allocated.
  static SY_CAI_OpponentActivityMap* Create(int aNrOfTilesPerRow, float aDecayRate, SY_CAI_CommanderAI_Data* aData);
  // Over a given world extent (x and z).
  static SY_CAI_OpponentActivityMap* Create(int aNrOfTilesPerRow, float aDecayRate, SY_CAI_CommanderAI_Data* aData,
                                            float aWorldSizeX, float aWorldSizeZ);
  ~SY_CAI_OpponentActivityMap();
  SY_CAI_OpponentActivityMap(const SY_CAI_OpponentActivityMap&) = delete;
  SY_CAI_OpponentActivityMap& operator=(const SY_CAI_OpponentActivityMap&) = delete;

  // 1 on the point's tile and on each of its four edge neighbours that lie on
  // the grid; a point off the grid counts on the nearest border tile.
  void AddActivity(float anX, float aZ);
  // 0.85 on every tile whose centre is within the radius.
  void AddActivityInRadius(const KC_Vector3f& aPosition, float aRadius);
  // Lets every value fade by the decay rate and rebuilds the distances.
  void DecayAndUpdateDistances();

  // Positions off the grid read the nearest border tile.
  float GetActivity(const KC_Vector3f& aPosition) const;
  uint16_t GetActivityDistance(float anX, float aZ) const;

  int GetNrOfTilesPerRow() const { return myNrOfTilesPerRow; }
  float GetTileSizeX() const { return myTileSizeX; }
  float GetTileSizeZ() const { return myTileSizeZ; }
  const float* GetActivityGrid() const { return myActivity; }
  float* GetActivityGridForEditing() { return myActivity; }
  const uint16_t* GetActivityDistances() const { return myActivityDistances; }
  // The distance pass alone, over the activity as it stands.
  void UpdateDistances();

private:
  SY_CAI_OpponentActivityMap(int aNrOfTilesPerRow, float aDecayRate, SY_CAI_CommanderAI_Data* aData, float aWorldSizeX,
                             float aWorldSizeZ);
  int GetClampedTile(float anX, float aZ) const;

  int myNrOfTilesPerRow;
  float myTileSizeX;
  float myTileSizeZ;
  float myOpponentActivityMapDecayRate;
  float* myActivity;
  uint16_t* myActivityDistances;
  SY_CAI_CommanderAI_Data* myData;
};
