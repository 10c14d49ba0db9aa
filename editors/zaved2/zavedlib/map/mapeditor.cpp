/*
 * Creates the one map editor, binds it to the logical map's heights and moves those heights to and
 * from disk. Create publishes the editor after Load has succeeded and then tries to add a
 * renderer, whose absence is tolerated. Saving runs through SaveHeightmap, which brackets
 * WriteHeightmap with the optional hook; reloading reads the file into the logical map first and
 * then repeats Load. Failures in creating and saving are both logged and added to the problem
 * list.
 */
#include "mapeditor.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "map_renderer.h"
#include "velmtype.h"
#include "zavedheightmapfile.h"
#include "zavedmap.h"
#include "zavedproblemhandler.h"

#include <new>

MapEditor* MapEditor::ourInstance = nullptr;
MapEditor::SaveBracket MapEditor::ourSaveBracket = nullptr;

namespace
{
  // Codes for the second, third and fourth arguments of ZavedAddError.
  enum
  {
    OPERATION_WORLD = 6,
    OPERATION_SAVING_HEIGHTMAP = 13,
    REASON_OUT_OF_MEMORY = 2,
    REASON_WORLD_FAILED = 38,
    REASON_OPEN_FAILED = 41,
    REASON_WRITE_FAILED = 42,
    SOLUTION_BUG = 1,
    SOLUTION_CHECK_DISK = 4,
  };
}

MapEditor::MapEditor(VelmType* aMapData, ZavedMap* aLogicalMap, const char* aMapBaseDir)
  : myMapData(aMapData), myMapRenderer(nullptr), myGouraudShownFlag(false), myLogicalMap(aLogicalMap), myMapBaseDir(aMapBaseDir ? aMapBaseDir : "")
{
}

MapEditor::~MapEditor()
{
  // An editor that Create discards after a failed Load was never published, so it has nothing to
  // clear here.
  if (ourInstance == this)
    ourInstance = nullptr;
  delete myMapRenderer;
  myMapRenderer = nullptr;
}

MapEditor* MapEditor::Create(VelmType* aMapData, ZavedMap* aLogicalMap, const char* aMapBaseDir)
{
  if (ourInstance)
  {
    KC_ERROR("Already instantiated.");
    ZavedAddError(0, OPERATION_WORLD, REASON_WORLD_FAILED, SOLUTION_BUG, nullptr);
    return nullptr;
  }
  MapEditor* locEditor = new (std::nothrow) MapEditor(aMapData, aLogicalMap, aMapBaseDir);
  // Load runs before there is a renderer, so its push of the heights does nothing on this path;
  // CreateRenderer pushes them later.
  if (!locEditor || !locEditor->Load())
  {
    delete locEditor;
    KC_ERROR("Failed to load heightmap data into map editor.");
    ZavedAddError(0, OPERATION_WORLD, REASON_WORLD_FAILED, SOLUTION_BUG, nullptr);
    return nullptr;
  }
  // Set only after Load has succeeded, so a failed attempt leaves it null and Create can be called
  // again.
  ourInstance = locEditor;
  Map::ourInstance = locEditor;
  // A renderer that does not load leaves the map editor without one.
  locEditor->CreateRenderer(IsHighEndOption());
  return locEditor;
}

bool MapEditor::Load()
{
  if (!myLogicalMap || !myLogicalMap->GetHeightMap())
  {
    KC_ERROR("MapEditor::Load(): LoadHeightmapData() failed");
    return false;
  }
  // The ground data follows the heights of the current game map.
  if (SYCO_Map::GetInstance() == myLogicalMap)
    Map::Init();
  PushHeightmapToRenderer();
  return true;
}

bool MapEditor::SaveHeightmap(const char* aMapName)
{
  // The hook is null until SetSaveBracket installs one. WriteHeightmap reports failure by its
  // result, so the closing call below follows a failed write too.
  if (ourSaveBracket)
    ourSaveBracket(true);
  const bool locSavedFlag = WriteHeightmap(aMapName);
  if (ourSaveBracket)
    ourSaveBracket(false);
  return locSavedFlag;
}

bool MapEditor::WriteHeightmap(const char* aMapName)
{
  KC_String locPath;
  locPath.Format("%s/%s/HeightMap.raw", myMapBaseDir.GetString(), aMapName ? aMapName : "");
  const SYCO_Map::SizeI locSize = myLogicalMap ? myLogicalMap->GetHeightMapSize() : SYCO_Map::SizeI{0, 0};
  // Save receives the bare height pointer without a size, so the grid's dimensions must be checked
  // before the call.
  if (!myLogicalMap || !myLogicalMap->GetHeightMap() || locSize.x != ZavedHeightmapLayout::SIDE ||
      locSize.z != ZavedHeightmapLayout::SIDE)
  {
    KC_ERROR("Cannot save '%s': there is no 513 x 513 height grid", locPath.GetString());
    ZavedAddError(0, OPERATION_SAVING_HEIGHTMAP, REASON_WRITE_FAILED, SOLUTION_BUG, locPath);
    return false;
  }
  switch (ZavedHeightmapFile::Save(locPath, myLogicalMap->GetHeightMap()))
  {
    case ZavedHeightmapFile::SAVED: return true;
    case ZavedHeightmapFile::OPEN_FAILED:
      KC_ERROR("Failed to open file: %s", locPath.GetString());
      ZavedAddError(0, OPERATION_SAVING_HEIGHTMAP, REASON_OPEN_FAILED, SOLUTION_CHECK_DISK, locPath);
      return false;
    case ZavedHeightmapFile::ALLOCATION_FAILED:
      KC_ERROR("Failed to allocate heightmap buffer.");
      ZavedAddError(0, OPERATION_SAVING_HEIGHTMAP, REASON_OUT_OF_MEMORY, SOLUTION_BUG, "Resource: Heightmap buffer.");
      return false;
    case ZavedHeightmapFile::WRITE_FAILED:
      KC_ERROR("Failed to write to file: %s", locPath.GetString());
      ZavedAddError(0, OPERATION_SAVING_HEIGHTMAP, REASON_WRITE_FAILED, SOLUTION_CHECK_DISK, locPath);
      return false;
  }
  return false;
}

bool MapEditor::ReloadHeightmap(ZavedMap* aLogicalMap, const char* aFileName)
{
  // The file is read before the editor switches maps: when this fails, myLogicalMap still names
  // the previous map.
  if (!aLogicalMap || !aLogicalMap->LoadHeightmap(aFileName))
    return false;
  myLogicalMap = aLogicalMap;
  if (!Load())
    return false;
  // Load has already pushed the heights once; they are pushed again after the shadow heights have
  // been rebuilt.
  aLogicalMap->BuildShadowHeightMap();
  PushHeightmapToRenderer();
  return true;
}

bool MapEditor::IsTileWithSubTiles(int aColumn, int aRow) const
{
  VelmType* locTiles = myMapData ? myMapData->FindMember("myMapTiles") : nullptr;
  // Columns count in array order here, not mirrored as in ReloadTiles: column 3, row 2 is tile 19,
  // while ReloadTiles turns x = 3, y = 2 into tile 20.
  const int locIndex = aColumn + 8 * aRow;
  if (!locTiles || aColumn < 0 || aRow < 0 || locIndex >= locTiles->GetNumMembers())
    return false;
  VelmType* locTile = locTiles->GetMember(locIndex);
  VelmType* locFlag = locTile ? locTile->FindMember("myIsTileWithSubTilesFlag") : nullptr;
  return locFlag && KC_AtoI(locFlag->GetValue()) > 0;
}
