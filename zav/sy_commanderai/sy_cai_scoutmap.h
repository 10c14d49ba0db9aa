// How long ago each place was seen by one of the AI's own units: every tile
// holds the default awareness minus the number of updates since it was last
// seen; the sum of all tiles is kept beside the grid.
#pragma once

#include "cai_assert.h"
#include "kc_vector3f.h"

class SY_CAI_GameWrapper;

class SY_CAI_ScoutMap
{
public:
  // Over the process map's world extent; null without a map, for a tile count
  // below 1 or when the grid cannot be allocated. A default awareness above 0
  // would let the sum overtake a tile: it is taken as 0, with a warning.
  static SY_CAI_ScoutMap* Create(int aNrOfTilesPerRow, float aDefaultAwareness, SY_CAI_GameWrapper* aGameWrapper);
  static SY_CAI_ScoutMap* Create(int aNrOfTilesPerRow, float aDefaultAwareness, SY_CAI_GameWrapper* aGameWrapper,
                                 float aWorldSizeX, float aWorldSizeZ);
  ~SY_CAI_ScoutMap();
  SY_CAI_ScoutMap(const SY_CAI_ScoutMap&) = delete;
  SY_CAI_ScoutMap& operator=(const SY_CAI_ScoutMap&) = delete;

  // Marks the point's tile and the square of half extent radius / 2 around
  // it (one tile further toward lower indices) as just seen.
  void Scout(const KC_Vector3f& aPosition, float aRadius);
  // One update further from every sighting.
  void Update();
  // The mean of the tiles whose centres lie within the radius; 0 off the grid
  // or when no tile counts.
  float GetAverageValue(const KC_Vector3f& aPosition, float aRadius) const;

  int GetNrOfTilesPerRow() const { return myNrOfTilesPerRow; }
  float GetDefaultAwareness() const { return myDefaultAwareness; }
  float GetValue() const { return myValue; }
  float GetTileValue(int aTile) const { return myWorld[aTile]; }
  float GetTileSizeX() const { return myTileSizeX; }
  float GetTileSizeZ() const { return myTileSizeZ; }

private:
  SY_CAI_ScoutMap(int aNrOfTilesPerRow, float aDefaultAwareness, SY_CAI_GameWrapper* aGameWrapper, float aWorldSizeX,
                  float aWorldSizeZ);
  void ResetTile(int aTile);

  int myNrOfTilesPerRow;
  float myDefaultAwareness;
  float myAwarenessDecrease;
  float myTileSizeX;
  float myTileSizeZ;
  float myValue;
  float* myWorld;
  SY_CAI_GameWrapper* myGameWrapper;
};
