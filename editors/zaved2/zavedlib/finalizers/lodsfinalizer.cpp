#include "lodsfinalizer.h"

#include "edc_iprogress.h"
#include "kc_debug.h"
#include "kr_renderlock.h"
#include "map.h"
#include "map_renderer.h"
#include "mapeditor.h"
#include "velmtype.h"
#include "zavedproblemhandler.h"
#include "zavedworld.h"

#include <cstring>

namespace
{
  enum
  {
    REASON_SAVE_FAILED = 46,
    REASON_SUBTILING_FAILED = 63,
    SOLUTION_BUG = 1,
    SOLUTION_CHECK_DISK = 4,
  };

  int locTileCount(VelmType* aTiles) { return aTiles ? aTiles->GetNumMembers() : 0; }

  bool locTileHasSubTiles(VelmType* aTiles, int anIndex)
  {
    VelmType* locTile = aTiles ? aTiles->GetMember(anIndex) : nullptr;
    VelmType* locFlag = locTile ? locTile->FindMember("myIsTileWithSubTilesFlag") : nullptr;
    return locFlag && locFlag->GetValueInt() > 0;
  }

  bool locIsEmptyValue(const char* aValue) { return !aValue || !aValue[0] || strcmp(aValue, "<empty>") == 0; }
}

LodsFinalizer::LodsFinalizer() : IFinalizer(nullptr, "LODS")
{
}

MapRenderer* LodsFinalizer::AcquireRenderer(VelmType* aMapData, bool& aBuiltOut, Map*& aSavedMapOut)
{
  aBuiltOut = false;
  aSavedMapOut = nullptr;
  if (MapRenderer* locRenderer = MapRenderer::GetInstance())
    return locRenderer;
  MapRendererLoadSettings locSettings;
  locSettings.myMode = MapRenderer::MODE_EDITOR_LOWEND;
  VelmType* locTiles = aMapData ? aMapData->FindMember("myMapTiles") : nullptr;
  for (int i = 0; i < locTileCount(locTiles); ++i)
    if (locTileHasSubTiles(locTiles, i))
      locSettings.myTilesWithSubTiles.Add(i);
  VelmType* locGround = aMapData ? aMapData->FindMember("myGroundLowResTextureFile") : nullptr;
  if (locGround && !locIsEmptyValue(locGround->GetValue()))
    locSettings.myLowResGroundTexture = locGround->GetValue();
  // The editor's own terrain map (the map editor) steps aside while the
  // export's renderer is the current map; the caller holds the render lock
  // and puts it back.
  aSavedMapOut = Map::ourInstance;
  Map::ourInstance = nullptr;
  if (MapRenderer::Create(locSettings))
  {
    aBuiltOut = true;
    return MapRenderer::GetInstance();
  }
  // A renderer that failed to load is the current map all the same.
  if (Map::ourInstance)
    Map::Destroy();
  Map::ourInstance = aSavedMapOut;
  aSavedMapOut = nullptr;
  const char* locText = "Failed to build the terrain renderer to make the lods from";
  KC_ERROR("%s", locText);
  ZavedAddError(0, ourOperation, REASON_SUBTILING_FAILED, SOLUTION_BUG, locText);
  return nullptr;
}

bool LodsFinalizer::ApplySubTiling(MapRenderer& aRenderer, VelmType* aTiles, EDC_IProgress* aProgress)
{
  const int n = locTileCount(aTiles);
  if (aProgress)
  {
    aProgress->SetSubTaskRange(n + 1);
    aProgress->SetSubTaskPos(0);
    aProgress->SetSubTaskText("Generating heightmap lods...");
  }
  for (int i = 0; i < n; ++i)
  {
    if (!aRenderer.SetTileHasSubTiles(i, locTileHasSubTiles(aTiles, i)))
    {
      KC_String locText;
      locText.Format("Failed to set subtiling for tile '%d'", i);
      KC_ERROR("%s", locText.GetString());
      ZavedAddError(0, ourOperation, REASON_SUBTILING_FAILED, SOLUTION_BUG, locText);
      return false;
    }
    if (aProgress)
      aProgress->StepSubTask();
  }
  return true;
}

bool LodsFinalizer::Finalize(const char* aMapName, EDC_IProgress* aProgress)
{
  if (!CheckWorld(ourOperation))
    return false;
  VelmType* locMapData = myWorld->GetMapData();
  const KC_String locPath = GetMapFolder(aMapName) + "heightmaplods.dat";
  bool locOk = false;
  {
    // No frame may draw while the export's renderer stands in for the map.
    KR_RenderLock locLock;
    bool locBuilt = false;
    Map* locSavedMap = nullptr;
    MapRenderer* locRenderer = AcquireRenderer(locMapData, locBuilt, locSavedMap);
    if (!locRenderer)
      return false;
    locOk = ApplySubTiling(*locRenderer, locMapData ? locMapData->FindMember("myMapTiles") : nullptr, aProgress);
    if (locOk && !locRenderer->Editors_SaveLodsToDisk(locPath))
    {
      KC_String locText;
      locText.Format("Failed to save lods file '%s'", locPath.GetString());
      KC_ERROR("%s", locText.GetString());
      ZavedAddError(0, ourOperation, REASON_SAVE_FAILED, SOLUTION_CHECK_DISK, locText);
      locOk = false;
    }
    if (locBuilt)
    {
      Map::Destroy();
      Map::ourInstance = locSavedMap;
    }
  }
  if (!locOk)
    return false;
  if (aProgress)
    aProgress->StepSubTask();
  VelmType* locMember = locMapData ? locMapData->FindMember("myHeightmapLodsFile") : nullptr;
  if (locMember)
    locMember->Assign(locPath);
  // The map editor's terrain is made anew from the map data, which now names
  // the LOD file; a renderer that cannot load is logged by the map editor
  // and does not fail the step, whose file is written.
  if (MapEditor* locMapEditor = MapEditor::GetInstance())
    locMapEditor->CreateRenderer(MapEditor::IsHighEndOption());
  // Without water there is no mesh to make; its result does not count.
  myWorld->RegenerateWaterMesh(aProgress);
  return true;
}

KC_String LodsFinalizer::GetName() const
{
  return "Heightmap LODS Finalizer";
}

KC_String LodsFinalizer::GetDescription() const
{
  return "This finalizer generates different LOD:s for the terrain mesh.";
}

KC_String LodsFinalizer::GetSkipWarning() const
{
  return "Warning: Heightmap rendering might not be as efficient as it could be!";
}
