// The forest map of the navigation meshes as grey quads around a cell: each
// byte v drawn as (v, v, v) on the terrain. The forest map keeps its own row
// length (512), not the height map's.
#pragma once

#include "syp_bytemapdrawer.h"

class SYP_HeightMapDrawer : public SYP_ByteMapDrawer
{
public:
  SYP_HeightMapDrawer();
  void Draw(SY3D_Render* aRender, const SYP_MapCell& aCell) override;
  // The navigation-mesh manager's forest map unless one is given here
  // (null gives the manager's back).
  void SetForestMap(const uint8_t* someBytes, int aSize);
  const uint8_t* GetByteMap() override;
  void GetByteMapSize(int& aWidthOut, int& aHeightOut) override;
  bool GetColor(uint8_t aLayer, uint8_t aValue, float* aColorOut) override;
  float GetHeight(float anX, float aZ) override;

private:
  const uint8_t* myForestMap;
  int myForestMapSize;
};
