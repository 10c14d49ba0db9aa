// Draws a map of one byte per height-map cell as coloured quads inset by
// half a unit and lifted just above the ground, one for every cell whose
// byte the concrete drawer accepts, in batches of up to 10,000 quads through
// the renderer's dynamic buffers. The path-map and debug overlays derive
// from it and say which bytes show, in which colour, at which height.
#pragma once

#include "syp_mapdrawer.h"

#include <cstdint>

struct KR_VertexShaderVariant;
class KR_SurfaceInstance;

class SYP_ByteMapDrawer : public SYP_MapDrawer
{
public:
  enum
  {
    QUADS_PER_BATCH = 10000,
    VERTICES_PER_BATCH = 4 * QUADS_PER_BATCH,
    INDICES_PER_BATCH = 6 * QUADS_PER_BATCH,
    AROUND_RADIUS = 16,
  };
  // Position (3 floats), colour (alpha top, then red, green, blue), u, v.
  struct Vertex
  {
    float myX, myY, myZ;
    uint32_t myColor;
    float myU, myV;
  };
  static_assert(sizeof(Vertex) == 24, "the drawer's vertices are 24 bytes");
  static constexpr uint32_t QUAD_ALPHA = 0xBF;
  static constexpr float INSET = 0.5f;
  static constexpr float WATER_MARGIN = 0.05f;

  SYP_ByteMapDrawer();
  ~SYP_ByteMapDrawer() override;
  SYP_ByteMapDrawer(const SYP_ByteMapDrawer&) = delete;
  SYP_ByteMapDrawer& operator=(const SYP_ByteMapDrawer&) = delete;

  // W x H bytes, the byte of cell (c, r) at r x W + c.
  virtual const uint8_t* GetByteMap() = 0;
  // The byte map's own W and H; the map's height-map size unless the
  // drawer's map has another (cells past it are not drawn).
  virtual void GetByteMapSize(int& aWidthOut, int& aHeightOut);
  // Components from 0 to 255; false leaves the cell out.
  virtual bool GetColor(uint8_t aLayer, uint8_t aValue, float* aColorOut) = 0;
  virtual float GetHeight(float anX, float aZ) = 0;

  // Columns into 0..W-2, rows into 0..H-2.
  static void ClampToMap(SYP_MapCell& aCell);
  // The half-open rectangle minimum <= cell < maximum.
  void DrawRect(SY3D_Render* aRender, SYP_MapCell aMinimum, SYP_MapCell aMaximum, float aQuadSize, uint8_t aLayer,
                bool anAboveWaterFlag);
  // The 32 x 32 cells around aCell.
  void DrawAround(SY3D_Render* aRender, const SYP_MapCell& aCell, float aQuadSize, uint8_t aLayer,
                  bool anAboveWaterFlag);
  // Components 0..255 clamped, alpha 191.
  static uint32_t PackColor(const float someComponents[3]);

private:
  KR_VertexShaderVariant* myShaderHandle;
  KR_SurfaceInstance* mySurface;
};
