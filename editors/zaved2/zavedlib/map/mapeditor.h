// The editable terrain of the open map: the one place through which tools and
// commands save and reload the height grid and reach the megatexture tile
// records. The heights are the logical map's visible grid, never a copy. The
// terrain renderer it will push them to is not part of this build: pushing
// heights without a renderer does nothing.
#pragma once

#include "kc_string.h"
#include "map.h"

class VelmType;
class ZavedMap;

// The editor's ground data: while it lives it is the current map
// (Map::ourInstance).
class MapEditor : public Map
{
public:
  // Null (with a problem) while another map editor exists or when the
  // heights cannot be bound. aMapBaseDir is the folder of all maps.
  static MapEditor* Create(VelmType* aMapData, ZavedMap* aLogicalMap, const char* aMapBaseDir);
  static MapEditor* GetInstance() { return ourInstance; }
  ~MapEditor() override;

  // Draws through the terrain renderer; there is none in this build.
  void Render() override {}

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

private:
  MapEditor(VelmType* aMapData, ZavedMap* aLogicalMap, const char* aMapBaseDir);
  MapEditor(const MapEditor&) = delete;
  MapEditor& operator=(const MapEditor&) = delete;

  static MapEditor* ourInstance;
  static SaveBracket ourSaveBracket;

  bool WriteHeightmap(const char* aMapName);

  VelmType* myMapData;
  ZavedMap* myLogicalMap;
  KC_String myMapBaseDir;
};
