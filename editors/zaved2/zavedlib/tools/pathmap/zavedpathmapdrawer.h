// The editor's path-map overlay: owns the byte map of the open map's cells,
// fills it with the path-map calculator and draws the blocked cells in red
// on the ground. The world owns one drawer and asks it for the playable area
// every frame while the overlay is on.
#pragma once

#include "syp_bytemapdrawer.h"

class SYCO_Map;

class ZavedPathMapDrawer : public SYP_ByteMapDrawer
{
public:
  static constexpr float CELL_WORLD_SIZE = 3.0f;

  ZavedPathMapDrawer();
  ~ZavedPathMapDrawer() override;

  // A byte map of the map's height-map size, all open; the old one goes.
  // False when there is no map or no memory.
  bool Init(SYCO_Map* aMap);
  // The path map of the world rectangle aFrom..aTo (x, z) for one path type.
  bool CalculatePathMap(int aPathType, SYCO_Map* aMap, const float aFrom[2], const float aTo[2], float aWaterLevel);
  // The blocked cells of the map's playable area.
  void DrawPlayableArea(SY3D_Render* aRender);

  // The 32 x 32 cells around one cell.
  void Draw(SY3D_Render* aRender, const SYP_MapCell& aCell) override;
  const uint8_t* GetByteMap() override { return myByteMap; }
  // Blocked cells are red; open ones are not drawn.
  bool GetColor(uint8_t aLayer, uint8_t aValue, float* aColorOut) override;
  float GetHeight(float anX, float aZ) override;

  int GetByteMapWidth() const { return myWidth; }
  int GetByteMapHeight() const { return myHeight; }

private:
  uint8_t* myByteMap;
  SYCO_Map* myMap;
  int myWidth;
  int myHeight;
};
