// The ground, paths, clock and random numbers of a running match for the
// AI's units: the loaded map's ground, the navigation meshes' paths, the
// terrain analysis's regions, the game clock and the common random numbers.
#pragma once

#include "sy_cai_baseunit.h"

class SY_CAI_TerrainData;

class SY_CAI_MatchWorld : public SY_CAI_World
{
public:
  explicit SY_CAI_MatchWorld(const SY_CAI_TerrainData* aTerrain) : myTerrain(aTerrain) {}

  float GetTime() const override;
  float GetGroundHeight(float anX, float aZ) const override;
  bool FindPath(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, int aPathClass, float& aLength,
                KC_Vector3f& aLastPoint) const override;
  int GetTerrainId(const KC_Vector3f& aPosition, int aPathType) const override;
  float GetRandom() override;

private:
  const SY_CAI_TerrainData* myTerrain;
};
