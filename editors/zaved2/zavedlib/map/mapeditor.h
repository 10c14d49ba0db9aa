// The editable terrain of the open map: the one place through which tools and
// commands save and reload the height grid and push heights, tiles, detail
// textures and overlays to the terrain renderer it owns. The heights are the
// logical map's visible grid, never a copy. The renderer's operations live in
// mapeditor_renderer.cpp.
#pragma once

#include "kc_string.h"
#include "map.h"

class KC_Image;
class MapRenderer;
struct MapRendererLoadSettings;
class VelmType;
class ZavedMap;
class ZavedWorld;

// The editor's ground data: while it lives it is the current map
// (Map::ourInstance). Its terrain renderer is a ground map of its own that
// never becomes the current map: it is made directly (not through
// MapRenderer::Create, which refuses beside a current map), reached by
// GetMapRenderer or MapRenderer::GetInstance, and draws the editor's heights.
class MapEditor : public Map
{
public:
  // Null (with a problem) while another map editor exists or when the
  // heights cannot be bound. aMapBaseDir is the folder of all maps.
  static MapEditor* Create(VelmType* aMapData, ZavedMap* aLogicalMap, const char* aMapBaseDir);
  static MapEditor* GetInstance() { return ourInstance; }
  ~MapEditor() override;

  // Draws through the terrain renderer, when there is one.
  void Render() override;
  // The ground rectangle the editor's camera (the current view's) sees:
  // its position and the four far corners of its frustum, as the renderer
  // computes them; left as it is without a renderer.
  void UpdateVisibleBounds() override;

  bool Load();
  // Writes "<maps folder>/<map>/HeightMap.raw"; a save that fails keeps the
  // old file and reports why.
  bool SaveHeightmap(const char* aMapName);
  // Called with true before and false after every write of the heights (the
  // road editor keeps its deformation of the ground out of the file).
  typedef void (*SaveBracket)(bool aBeforeFlag);
  static void SetSaveBracket(SaveBracket aBracket) { ourSaveBracket = aBracket; }
  // The import of a height map: the logical map reads the file, then the
  // shadow heights and the renderer follow.
  bool ReloadHeightmap(ZavedMap* aLogicalMap, const char* aFileName);
  void PushHeightmapToRenderer();
  // "myMapTiles"[aColumn + 8 aRow]."myIsTileWithSubTilesFlag" > 0; a tile
  // beyond the array is whole.
  bool IsTileWithSubTiles(int aColumn, int aRow) const;

  ZavedMap* GetLogicalMap() const { return myLogicalMap; }

  // ---- The terrain renderer (mapeditor_renderer.cpp) ------------------------------------
  // Replaces the renderer by one loaded from the map data in the high-end
  // or low-end editor mode, under the render lock; false (and no renderer)
  // when it cannot load, or without a graphics device.
  bool CreateRenderer(bool aHighEndFlag);
  void FillRendererDescription(MapRendererLoadSettings& someSettings, bool aHighEndFlag) const;
  MapRenderer* GetMapRenderer() const { return myMapRenderer; }
  // The detail maps and textures of the map data again, the sky's sun, then
  // the world's ground colour data, automatic props and grass; false
  // (reported) when the textures or a world step failed.
  bool ReloadMapTextures();
  // The world whose ground data a texture reload refreshes (none: only the
  // terrain's textures).
  void SetWorld(ZavedWorld* aWorld) { myWorld = aWorld; }
  // Tiles by generator column x, row y (tile 8 y + 7 - x), width and height
  // in tiles: released, then reloaded from "myMapTiles".
  void ReloadTiles(int anX, int aY, int aWidth, int aHeight);
  void ReleaseTileTextures(int anX, int aY, int aWidth, int aHeight);
  bool LoadOverlayTextureTileFromImage(const KC_Image* anImage, int aTile, int aSubTile);
  bool LoadDetailMapOverride(const KC_Image* anImage0, const KC_Image* anImage1, const KC_Image* anImage2);
  bool SetDetailTextureTileFactors();
  bool SetHighendDetail3Mapping();
  // Whether the world's terrain shade mode shows Gouraud shading (texture
  // shading alone: off); the renderer rebuilds its normals with each height
  // push only while it does.
  void SetGouraudShown(bool aFlag) { myGouraudShownFlag = aFlag; }
  bool IsGouraudShown() const { return myGouraudShownFlag; }
  // The facade's option "myRenderInHighEndFlag" (off without a facade).
  static bool IsHighEndOption();

private:
  MapEditor(VelmType* aMapData, ZavedMap* aLogicalMap, const char* aMapBaseDir);
  MapEditor(const MapEditor&) = delete;
  MapEditor& operator=(const MapEditor&) = delete;

  static MapEditor* ourInstance;
  static SaveBracket ourSaveBracket;

  bool WriteHeightmap(const char* aMapName);
  // The renderer's share of a texture reload: its detail maps and textures
  // (nothing without a renderer).
  bool ReloadRendererTextures();

  VelmType* myMapData;
  MapRenderer* myMapRenderer;
  bool myGouraudShownFlag;
  ZavedMap* myLogicalMap;
  KC_String myMapBaseDir;
  ZavedWorld* myWorld = nullptr;
};
