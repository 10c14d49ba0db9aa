/*
 * Picks the bytes that the base-class drawer shows and how they look: a forest map set by the
 * owner, or the navigation-mesh manager's when none is set, coloured grey and laid at the height
 * the map gives.
 */
#include "syp_heightmapdrawer.h"

#include "syco_map.h"
#include "zavo_navmeshmanager.h"

SYP_HeightMapDrawer::SYP_HeightMapDrawer() : myForestMap(nullptr), myForestMapSize(0) {}

void SYP_HeightMapDrawer::SetForestMap(const uint8_t* someBytes, int aSize)
{
  myForestMap = someBytes;
  myForestMapSize = someBytes ? aSize : 0;
}

const uint8_t* SYP_HeightMapDrawer::GetByteMap()
{
  if (myForestMap)
    return myForestMap;
  const ZAVO_NavMeshManager* locManager = ZAVO_NavMeshManager::GetInstance();
  return locManager ? locManager->GetForestMap() : nullptr;
}

void SYP_HeightMapDrawer::GetByteMapSize(int& aWidthOut, int& aHeightOut)
{
  // Tests the same pointer as GetByteMap, so that the row length belongs to the bytes returned
  // there; one number serves as both width and height.
  const ZAVO_NavMeshManager* locManager = ZAVO_NavMeshManager::GetInstance();
  aWidthOut = aHeightOut = myForestMap ? myForestMapSize : (locManager ? locManager->GetForestMapSize() : 0);
}

bool SYP_HeightMapDrawer::GetColor(uint8_t, uint8_t aValue, float* aColorOut)
{
  aColorOut[0] = aColorOut[1] = aColorOut[2] = (float)aValue;
  return true;
}

float SYP_HeightMapDrawer::GetHeight(float anX, float aZ)
{
  const SYCO_Map* locMap = SYCO_Map::GetInstance();
  return locMap ? locMap->GetInvisibleY(anX, aZ, true, true) : 0.0f;
}

void SYP_HeightMapDrawer::Draw(SY3D_Render* aRender, const SYP_MapCell& aCell)
{
  if (SYCO_Map::GetInstance())
    DrawAround(aRender, aCell, 3.0f, 0, false);
}
