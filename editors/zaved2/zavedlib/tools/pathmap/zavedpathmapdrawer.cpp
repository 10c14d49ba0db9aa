/*
 * Holds one byte per height-map cell, has the terrain calculator fill it and gives the base class
 * the colours and ground heights for drawing. Init must succeed before calculating or drawing has
 * any effect. The map is only pointed to, so it has to stay alive while the drawer uses it.
 */
#include "zavedpathmapdrawer.h"

#include "kc_debug.h"
#include "syco_map.h"
#include "syco_tilepathmapterraincalculator.h"

#include <cstring>
#include <new>

ZavedPathMapDrawer::ZavedPathMapDrawer() : myByteMap(nullptr), myMap(nullptr), myWidth(0), myHeight(0) {}

ZavedPathMapDrawer::~ZavedPathMapDrawer()
{
  delete[] myByteMap;
}

bool ZavedPathMapDrawer::Init(SYCO_Map* aMap)
{
  // Everything is reset before the checks, so after a failed Init CalculatePathMap refuses and
  // nothing is drawn.
  delete[] myByteMap;
  myByteMap = nullptr;
  myWidth = myHeight = 0;
  myMap = aMap;
  const SYCO_Map::SizeI locSize = aMap ? aMap->GetHeightMapSize() : SYCO_Map::SizeI{0, 0};
  if (locSize.x <= 0 || locSize.z <= 0)
  {
    KC_ERROR("The path-map drawer needs a map with a height map");
    return false;
  }
  const size_t locCount = (size_t)locSize.x * (size_t)locSize.z;
  myByteMap = new (std::nothrow) uint8_t[locCount];
  if (!myByteMap)
  {
    KC_ERROR("No memory for the path map of %d x %d cells", locSize.x, locSize.z);
    return false;
  }
  memset(myByteMap, 0, locCount);
  myWidth = locSize.x;
  myHeight = locSize.z;
  return true;
}

bool ZavedPathMapDrawer::CalculatePathMap(int aPathType, SYCO_Map* aMap, const float aFrom[2], const float aTo[2],
                                          float aWaterLevel)
{
  // The calculator fills and indexes the buffer by aMap's size, so a map larger than the one given
  // to Init would make it write past the end.
  if (!myByteMap || !aMap || aMap->GetHeightMapSize().x != myWidth || aMap->GetHeightMapSize().z != myHeight)
  {
    KC_ERROR("The path map cannot be computed: the drawer was not initialised for this map");
    return false;
  }
  SYCO_TilePathMapTerrainCalculator locCalculator(myByteMap, aMap);
  return locCalculator.Calculate(aPathType, aFrom, aTo, aWaterLevel);
}

void ZavedPathMapDrawer::DrawPlayableArea(SY3D_Render* aRender)
{
  if (!myMap || !myByteMap)
    return;
  const SYCO_Map::Rect& locArea = myMap->GetPlayfield();
  // The playfield's x1 and z1 lie one past the last cell: a range of 10 to 20 draws cells 10 to
  // 19.
  DrawRect(aRender, SYP_MapCell{locArea.x0, locArea.z0}, SYP_MapCell{locArea.x1 - 1, locArea.z1 - 1},
           CELL_WORLD_SIZE, 0, false);
}

void ZavedPathMapDrawer::Draw(SY3D_Render* aRender, const SYP_MapCell& aCell)
{
  if (myByteMap)
    DrawAround(aRender, aCell, CELL_WORLD_SIZE, 0, false);
}

bool ZavedPathMapDrawer::GetColor(uint8_t, uint8_t aValue, float* aColorOut)
{
  // aColorOut stays unset for open cells, so a caller must check the result first.
  if (aValue != SYCO_TilePathMapTerrainCalculator::BLOCKED)
    return false;
  aColorOut[0] = 255.0f;
  aColorOut[1] = 0.0f;
  aColorOut[2] = 0.0f;
  return true;
}

float ZavedPathMapDrawer::GetHeight(float anX, float aZ)
{
  return myMap ? myMap->GetY(anX, aZ, true, true) : 0.0f;
}
