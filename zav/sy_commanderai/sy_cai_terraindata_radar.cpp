// The radar's search: where, in the tile area an enemy zone lies in, the AI
// has looked longest ago.
#include "sy_cai_terraindata.h"

#include "sy_cai_scoutmap.h"
#include "syco_map.h"

float SY_CAI_TerrainData::RadarSearch(const SY_CAI_TerrainData* aTerrain, const SY_CAI_ScoutMap& aScoutMap,
                                      const KC_Vector3f& aFrom, KC_Vector3f& anOutPosition)
{
  const int locN = aScoutMap.GetNrOfTilesPerRow();
  const float locSizeX = aScoutMap.GetTileSizeX();
  const float locSizeZ = aScoutMap.GetTileSizeZ();
  if (locN < 1 || !(locSizeX > 0.0f) || !(locSizeZ > 0.0f))
    return 0;
  const int locPathType = 1;
  const uint16_t locArea = aTerrain ? aTerrain->GetTerrainId(locPathType, aFrom) : 0;
  int locBest = -1;
  for (int i = 0; i < locN * locN; ++i)
  {
    const KC_Vector3f locCentre(((float)(i % locN) + 0.5f) * locSizeX, 0.0f, ((float)(i / locN) + 0.5f) * locSizeZ);
    // A zone in no region (or no terrain data) searches the whole map.
    if (locArea != 0 && aTerrain->GetTerrainId(locPathType, locCentre) != locArea)
      continue;
    if (locBest < 0 || aScoutMap.GetTileValue(i) < aScoutMap.GetTileValue(locBest))
      locBest = i;
  }
  if (locBest < 0)
    return 0;
  anOutPosition = KC_Vector3f(((float)(locBest % locN) + 0.5f) * locSizeX, 0.0f,
                              ((float)(locBest / locN) + 0.5f) * locSizeZ);
  if (const SYCO_Map* locMap = SYCO_Map::GetInstance())
    anOutPosition.y = locMap->GetY(anOutPosition.x, anOutPosition.z);
  const float locUnseen = aScoutMap.GetDefaultAwareness() - aScoutMap.GetTileValue(locBest);
  return 10000.0f + 100.0f * (locUnseen > 0.0f ? locUnseen : 0.0f);
}
