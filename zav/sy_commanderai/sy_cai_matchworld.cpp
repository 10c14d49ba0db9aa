/*
 * Answers the AI units' questions about the world from the game's global clock, map, navigation
 * meshes and random numbers, and from the terrain data given at construction. A missing map or
 * terrain gives 0; a missing mesh manager or an empty path gives false.
 */
#include "sy_cai_matchworld.h"

#include "ki_time.h"
#include "syco_map.h"
#include "syco_random.h"
#include "sy_cai_terraindata.h"
#include "zavai_path.h"
#include "zavo_navmeshmanager.h"

#include <memory>

float SY_CAI_MatchWorld::GetTime() const
{
  return KI_Time::ourCurrentTime;
}

float SY_CAI_MatchWorld::GetGroundHeight(float anX, float aZ) const
{
  const SYCO_Map* locMap = SYCO_Map::GetInstance();
  return locMap ? locMap->GetY(anX, aZ, false, false) : 0.0f;
}

bool SY_CAI_MatchWorld::FindPath(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, int aPathClass, float& aLength,
                                 KC_Vector3f& aLastPoint) const
{
  ZAVO_NavMeshManager* locMeshes = ZAVO_NavMeshManager::GetInstance();
  if (!locMeshes)
    return false;
  // The path is owned here and freed on return. The two outputs are written only on success.
  std::unique_ptr<ZAVAI_Path> locPath(
    locMeshes->FindPath(KC_Vector2f(aFrom.x, aFrom.z), KC_Vector2f(aTo.x, aTo.z), aPathClass));
  if (!locPath || locPath->GetNumWaypoints() == 0)
    return false;
  aLength = locPath->GetLength();
  // The list's last point is the one visited first.
  const KC_Vector2f& locLast = locPath->GetWaypoint(0);
  // The flat waypoint's y is world z; the height is set to 0, not to the ground's.
  aLastPoint = KC_Vector3f(locLast.x, 0.0f, locLast.y);
  return true;
}

int SY_CAI_MatchWorld::GetTerrainId(const KC_Vector3f& aPosition, int aPathType) const
{
  return myTerrain ? myTerrain->GetTerrainId(aPathType, aPosition) : 0;
}

float SY_CAI_MatchWorld::GetRandom()
{
  return SYCO_Random::GetFloat();
}
