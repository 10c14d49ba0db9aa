// The client's debug overlays on the terrain around the point under the
// cursor, one at a time by the debug menu's "Toggle Mode" (toggle 31) while
// the "dev" option is given: 1 the forest map, 2 the colour map "map.tga",
// 3 to 7 the navigation meshes of path types 1 to 5, 8 the forest outline
// of the whole map.
#pragma once

#include "syp_heightmapdrawer.h"

#include <cstdint>
#include <vector>

class KR_SurfaceInstance;
class SY3D_Render;
class SYP_AIMapDrawer;
class SYP_DebugMenu;
class ZAVP_NavPathDrawer;

class SYP_MapDrawerContainer
{
public:
  enum
  {
    MODE_NONE = 0,
    MODE_FOREST_MAP = 1,
    MODE_AI_MAP = 2,
    MODE_FIRST_NAV_PATH = 3,
    MODE_LAST_NAV_PATH = 7,
    MODE_FOREST_OUTLINE = 8,
    NUM_NAV_PATH_DRAWERS = 5,
    FOREST_THRESHOLD = 65,  // a forest byte of 65 or more is forest
  };
  static constexpr uint32_t OUTLINE_COLOR = 0xFFFF0000u;

  SYP_MapDrawerContainer();
  ~SYP_MapDrawerContainer();
  SYP_MapDrawerContainer(const SYP_MapDrawerContainer&) = delete;
  SYP_MapDrawerContainer& operator=(const SYP_MapDrawerContainer&) = delete;

  // Loads the colour map (aColorMapPath, "map.tga" by default) and makes a
  // navigation-path drawer per path type; may run again. False only when a
  // drawer cannot be allocated. A colour map of another size than the map's
  // height map is refused (logged): it would be read out of its rows.
  bool Init(const char* aColorMapPath = nullptr);
  void SetPosition(const float (&aPosition)[3]);
  void OnKeyPressed() {}
  // The debug menu's mode, only with the "dev" option; a mode whose drawer
  // is missing falls back to 0.
  void UpdateMode(const SYP_DebugMenu& aMenu);
  void SetMode(int aMode);
  int GetMode() const { return myMode; }
  void Draw(SY3D_Render* aRender);
  void DrawForestOutline(SY3D_Render* aRender);
  // The outline's edges in drawing order, each from (x0, z0) to (x1, z1).
  struct OutlineEdge
  {
    float myX0, myZ0, myX1, myZ1;
  };
  void GetForestOutline(std::vector<OutlineEdge>& anOut) const;

  // The forest map of the height-map drawer and the outline; the
  // navigation-mesh manager's unless one is given here.
  void SetForestMap(const uint8_t* someBytes, int aSize);
  // The forest-border surface of the outline; the container owns it and
  // deletes the one it had. Null draws the outline without a surface.
  void SetForestBorderSurface(KR_SurfaceInstance* aSurface);
  // Makes that surface: "INTERNAL_ALPHA" with the named texture. A texture
  // that does not load is logged, and the outline is drawn without one.
  bool MakeForestBorderSurface(const char* aTextureName);
  KR_SurfaceInstance* GetForestBorderSurface() const { return myForestBorderSurface; }

  const SYP_MapCell& GetCell() const { return myCell; }
  bool HasAIMapDrawer() const { return myAIMapDrawer != nullptr; }
  bool HasNavPathDrawer(int aPathType) const;
  SYP_HeightMapDrawer& GetHeightMapDrawer() { return myHeightMapDrawer; }

private:
  int myMode;
  SYP_HeightMapDrawer myHeightMapDrawer;
  SYP_AIMapDrawer* myAIMapDrawer;
  ZAVP_NavPathDrawer* myNavPathDrawers[NUM_NAV_PATH_DRAWERS];
  float myPosition[3];
  SYP_MapCell myCell;
  // "map.tga" as packed colours 0xAARRGGBB, in rows of its width.
  std::vector<uint32_t> myColorMap;
  const uint8_t* myForestMap;
  int myForestMapSize;
  KR_SurfaceInstance* myForestBorderSurface;
};
