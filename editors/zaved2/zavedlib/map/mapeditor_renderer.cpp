// The map editor's terrain renderer: building it from the map data, pushing
// heights, reloading textures and megatexture tiles, overlays, detail-map
// overrides and the detail tiling and channel settings.
#include "mapeditor.h"

#include "groundtexturegenerationtool.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kr_render.h"
#include "kr_renderlock.h"
#include "map_renderer.h"
#include "sy3d_environment.h"
#include "syco_directory.h"
#include "velmtype.h"
#include "zavedfacade.h"
#include "zavedproblemhandler.h"
#include "zavedworld.h"
#include "zek.h"

#include <cstring>
#include <new>

namespace
{
  // The first three are codes for ZavedAddError. TILES_PER_ROW is the side of the square tile
  // grid: it clips both x and y and is the stride of the tile index.
  enum
  {
    OPERATION_RELOADING_PROPERTY_MAPS = 54,
    REASON_EARLIER = 1,
    SOLUTION_EARLIER = 10,
    TILES_PER_ROW = 8,
  };

  // An empty text still counts as a file here, which is why the tile loops also test the first
  // character.
  bool locIsFile(const char* aValue) { return aValue && strcmp(aValue, "<empty>") != 0; }

  // A member's text, or null when it is missing.
  const char* locValue(VelmType* aRecord, const char* aPath)
  {
    return aRecord ? aRecord->GetMemberValue(aPath, true) : nullptr;
  }

  // Copies a file member unless it names no file.
  void locCopyFile(VelmType* aRecord, const char* aPath, KC_String& aTarget)
  {
    const char* locText = locValue(aRecord, aPath);
    if (locIsFile(locText))
      aTarget = locText;
  }

  // A member's text with "<empty>" and a missing member as the empty text.
  const char* locFileOrEmpty(const char* aText) { return locIsFile(aText) ? aText : ""; }

  // Null when the directory does not exist; the texture reload checks for that before it looks up
  // the mask names.
  const Zek* locGlobalData() { return SYCO_Directory::Exists() ? SYCO_Directory::GetZavData() : nullptr; }

  // A missing array or an index outside it gives null, which locValue accepts as a record, so
  // callers need no check of their own.
  VelmType* locTile(VelmType* aTiles, int anIndex)
  {
    return aTiles && anIndex >= 0 && anIndex < aTiles->GetNumMembers() ? aTiles->GetMember(anIndex) : nullptr;
  }
}

bool MapEditor::IsHighEndOption()
{
  // The option counts as on only when GetOption succeeds and also delivers true; an option that
  // cannot be read is off.
  bool locFlag = false;
  return ZavedFacade::HasInstance() && ZavedFacade::GetInstance()->GetOption("myRenderInHighEndFlag", locFlag) &&
         locFlag;
}

void MapEditor::Render()
{
  if (!myMapRenderer)
    return;
  // The pass the world asks for is the terrain renderer's.
  myMapRenderer->myReflectionPassFlag = myReflectionPassFlag;
  // The renderer is a Map with flags of its own, so both must be copied before its Render call.
  myMapRenderer->myDepthPassFlag = myDepthPassFlag;
  myMapRenderer->Render();
}

void MapEditor::UpdateVisibleBounds()
{
  if (!myMapRenderer)
    return;
  // The renderer computes the rectangle into its own members first; the copies below then give the
  // editor the same bounds.
  myMapRenderer->UpdateVisibleBounds();
  myVisibleMinX = myMapRenderer->myVisibleMinX;
  myVisibleMaxX = myMapRenderer->myVisibleMaxX;
  myVisibleMinZ = myMapRenderer->myVisibleMinZ;
  myVisibleMaxZ = myMapRenderer->myVisibleMaxZ;
}

// Translates the map data into load settings without touching the renderer. CreateRenderer loads
// from the whole result, while the two detail setters further down fill a temporary one and take a
// single group of values from it. A file member that is missing or "<empty>" leaves the setting as
// it was.
void MapEditor::FillRendererDescription(MapRendererLoadSettings& someSettings, bool aHighEndFlag) const
{
  VelmType* d = myMapData;
  typedef MapRendererLoadSettings S;
  for (int i = 0; i < 3; ++i)
  {
    locCopyFile(d, S::ourDetailTextureMembers[i], someSettings.myDetailTextureFiles[i]);
    locCopyFile(d, S::ourHighendDetailMapMembers[i], someSettings.myHighendDetailMapFiles[i]);
  }
  locCopyFile(d, "myDetailMapFile", someSettings.myDetailMapFile);
  locCopyFile(d, "myDetailMapFile2", someSettings.myDetailMapFile2);
  locCopyFile(d, "myGroundSpecWeightMap", someSettings.mySpecularWeightMapFile);
  locCopyFile(d, "myGroundLowResTextureFile", someSettings.myLowResGroundTexture);
  locCopyFile(d, "myHeightmapLodsFile", someSettings.myHeightmapLodFile);
  // Unlike the file names, the numbers here and below are assigned even when their member is
  // missing.
  for (int i = 0; i < 6; ++i)
    someSettings.myDetailTileFactors[i] = KC_AtoF(locValue(d, S::ourTileFactorMembers[i]));
  for (int i = 0; i < 4; ++i)
    someSettings.myDetail3Mappings[i] = KC_AtoI(locValue(d, S::ourDetail3MappingMembers[i]));
  someSettings.myHighendSpecularExponent = KC_AtoF(locValue(d, "myEnvironment.myHighendSpecularExponent"));

  VelmType* locTiles = d ? d->FindMember("myMapTiles") : nullptr;
  for (int t = 0; locTiles && t < locTiles->GetNumMembers(); ++t)
  {
    VelmType* locRecord = locTiles->GetMember(t);
    // A whole tile names one file, a split tile up to four.
    const bool locSplit = KC_AtoI(locValue(locRecord, "myIsTileWithSubTilesFlag")) > 0;
    static const char* const locSubTextures[4] = {"myTexture0", "myTexture1", "myTexture2", "myTexture3"};
    // With tile 0 whole and tile 1 split with three named textures, the loop adds four names and
    // lists tile 1 as split. Unnamed textures are skipped, so a position in the name list is not a
    // tile number.
    for (int s = 0; s < (locSplit ? 4 : 1); ++s)
    {
      const char* locName = locValue(locRecord, locSubTextures[s]);
      if (locIsFile(locName) && locName[0])
        someSettings.myMegaTextureTileNames.Add(KC_String(locName));
    }
    // Recorded even when none of the four textures names a file.
    if (locSplit)
      someSettings.myTilesWithSubTiles.Add(t);
  }

  someSettings.ReadGameData(locGlobalData());
  // The flag chooses nothing but the mode; the other settings are the same for high-end and
  // low-end.
  someSettings.myMode = aHighEndFlag ? MapRenderer::MODE_EDITOR_HIGHEND : MapRenderer::MODE_EDITOR_LOWEND;
}

bool MapEditor::CreateRenderer(bool aHighEndFlag)
{
  // Held until the method returns, so that deleting the old renderer, loading the new one and the
  // first push of heights happen under one lock.
  KR_RenderLock locLock;
  MapRendererLoadSettings locSettings;
  FillRendererDescription(locSettings, aHighEndFlag);
  // The old renderer goes before anything can fail, and the pointer is cleared with it, so each
  // failure below leaves the editor without a renderer instead of with a stale one.
  delete myMapRenderer;
  myMapRenderer = nullptr;
  if (!KR_Render::GetInstance())
  {
    KC_DEBUG("No graphics device: the map editor draws no terrain");
    return false;
  }
  MapRenderer* locRenderer = new (std::nothrow) MapRenderer();
  // A renderer that failed to load has no tiles to push heights to: it is
  // not kept.
  if (!locRenderer || !locRenderer->Load(locSettings))
  {
    delete locRenderer;
    KC_ERROR("The terrain renderer of the map did not load; the map is not drawn");
    return false;
  }
  // This must precede the push, which returns at once while myMapRenderer is null.
  myMapRenderer = locRenderer;
  PushHeightmapToRenderer();
  return true;
}

void MapEditor::PushHeightmapToRenderer()
{
  if (!myMapRenderer)
    return;
  if (myMapRenderer->myHeights != myHeights)
    myMapRenderer->myHeights = myHeights;
  // Runs even when myHeights compared equal, since heights may have been edited in place. The
  // three nulls stand where ReloadRendererTextures passes the detail maps, the weight map and the
  // LOD file, so a push of heights names no files.
  myMapRenderer->UpdateHeightmap(nullptr, nullptr, nullptr, true, IsGouraudShown());
  // The ground texture generation's play-area mesh follows on its next use.
  ZavedFacade* locFacade = ZavedFacade::HasInstance() ? ZavedFacade::GetInstance() : nullptr;
  // A missing facade, a missing tool and a tool of another class all end the same way:
  // dynamic_cast yields null and no mesh is marked.
  Tool* locTool = locFacade ? locFacade->GetToolById(GroundTextureGenerationTool::TOOL_ID) : nullptr;
  if (GroundTextureGenerationTool* locGeneration = dynamic_cast<GroundTextureGenerationTool*>(locTool))
    locGeneration->SetHeightmapMeshDirty(false, true);
}

bool MapEditor::ReloadMapTextures()
{
  KR_RenderLock locLock;
  // The result is kept instead of returned at once, so the sky and the world are still refreshed
  // after a texture failure.
  const bool locTexturesOk = ReloadRendererTextures();
  // The sun does not count towards the result.
  if (SY3D_Environment* locEnvironment = SY3D_Environment::GetInstance())
    locEnvironment->OrientSkyToSun();
  // The world's share: the ground's colour data, the automatic props and the
  // grass, each reloaded even when an earlier one failed.
  bool locWorldOk = true;
  // Without a world its share counts as successful, and the terrain textures alone decide the
  // result.
  if (myWorld)
  {
    // The results go into separate variables because && between the calls themselves would stop at
    // the first failure.
    const bool locColorsOk = myWorld->InitGroundColorMaps();
    const bool locAutoPropsOk = myWorld->InitAutoProps();
    const bool locGrassOk = myWorld->LoadKorgrassData();
    locWorldOk = locColorsOk && locAutoPropsOk && locGrassOk;
    // The message is put together from the failed steps: when only the grass fails, it reads
    // "Failed to reload the map's grass data".
    if (!locWorldOk)
      KC_ERROR("Failed to reload the map's%s%s%s", locColorsOk ? "" : " ground colour data",
               locAutoPropsOk ? "" : " automatic props", locGrassOk ? "" : " grass data");
  }
  if (!locTexturesOk || !locWorldOk)
  {
    KC_ERROR("Failed to reload the map's terrain textures");
    ZavedAddError(0, OPERATION_RELOADING_PROPERTY_MAPS, REASON_EARLIER, SOLUTION_EARLIER, nullptr);
    return false;
  }
  return true;
}

bool MapEditor::ReloadRendererTextures()
{
  // Without a graphics device there is no terrain to reload, as there is
  // none to draw.
  if (!myMapRenderer)
  {
    KC_DEBUG("No terrain renderer: the map's terrain textures are not reloaded");
    return true;
  }
  VelmType* d = myMapData;
  const char* locDetailMaps[2] = {locValue(d, "myDetailMapFile"), locValue(d, "myDetailMapFile2")};
  // The loop variable is a reference to the array element, so a name that means no file becomes
  // null in the array passed to UpdateHeightmap below.
  for (const char*& locName : locDetailMaps)
    locName = locIsFile(locName) ? locName : nullptr;
  // The two high-end modes reload their detail and weight textures between releasing and reloading
  // the surfaces. Other modes go through UpdateHeightmap, which takes the two detail maps, the
  // weight map and the LOD file.
  const int locMode = myMapRenderer->myMode;
  if (locMode == MapRenderer::MODE_HIGHEND || locMode == MapRenderer::MODE_EDITOR_HIGHEND)
  {
    // The two mask names come from the global game data, not from the map; without that data they
    // are passed as empty texts.
    const Zek* locGlobal = locGlobalData();
    const char* locDeployment = locGlobal ? locGlobal->GetMemberValue("myDeploymentMask.myTexture", 0) : nullptr;
    const char* locMegamap = locGlobal ? locGlobal->GetMemberValue("myDeploymentMaskMM.myTexture", 0) : nullptr;
    myMapRenderer->ReleaseSurfaces();
    // The outcome is held in locOk so that ReloadSurface runs after a failure too; the surfaces
    // have already been released at this point. Missing names go in as empty texts here, whereas
    // the low-end call below passes null.
    const bool locOk = myMapRenderer->ReloadDetailsAndWeightTexture(
      locFileOrEmpty(locValue(d, "myDetailTextureFile")), locFileOrEmpty(locValue(d, "myDetailTextureFile2")),
      locFileOrEmpty(locValue(d, "myDetailTextureFile3")), locFileOrEmpty(locValue(d, "myHighendDetailMapFile1")),
      locFileOrEmpty(locValue(d, "myHighendDetailMapFile2")), locFileOrEmpty(locValue(d, "myHighendDetailMapFile3")),
      locFileOrEmpty(locValue(d, "myHighendWreckTextureFile")),
      locFileOrEmpty(locValue(d, "myHighendWreckObjectsTextureFile")),
      locFileOrEmpty(locValue(d, "myExplosionBrushNormalAndAlphaHires")), locFileOrEmpty(locDeployment),
      locFileOrEmpty(locMegamap));
    myMapRenderer->ReloadSurface();
    return locOk;
  }
  const char* locWeights = locValue(d, "myGroundSpecWeightMap");
  const char* locLods = locValue(d, "myHeightmapLodsFile");
  return myMapRenderer->UpdateHeightmap(locDetailMaps, locIsFile(locWeights) ? locWeights : nullptr,
                                        locIsFile(locLods) ? locLods : nullptr, false, false);
}

void MapEditor::ReleaseTileTextures(int anX, int aY, int aWidth, int aHeight)
{
  if (!myMapRenderer)
    return;
  // Clipping is done tile by tile, so a rectangle that reaches over the edge still releases the
  // part inside the grid. A width or height of zero or less does nothing.
  for (int k = 0; k < aHeight; ++k)
    for (int i = 0; i < aWidth; ++i)
    {
      const int x = anX + i, y = aY + k;
      // Tiles run against x within a row: x = 0, y = 0 is tile 7, and x = 7, y = 1 is tile 8.
      if (x >= 0 && x < TILES_PER_ROW && y >= 0 && y < TILES_PER_ROW)
        myMapRenderer->ReleaseMegaTextureTile(TILES_PER_ROW * y + TILES_PER_ROW - 1 - x, -1);
    }
}

void MapEditor::ReloadTiles(int anX, int aY, int aWidth, int aHeight)
{
  if (!myMapRenderer)
    return;
  // The whole rectangle is released before the first tile is loaded again. A tile that no longer
  // names a texture therefore stays released.
  ReleaseTileTextures(anX, aY, aWidth, aHeight);
  VelmType* locTiles = myMapData ? myMapData->FindMember("myMapTiles") : nullptr;
  for (int k = 0; k < aHeight; ++k)
    for (int i = 0; i < aWidth; ++i)
    {
      const int x = anX + i, y = aY + k;
      if (x < 0 || x >= TILES_PER_ROW || y < 0 || y >= TILES_PER_ROW)
        continue;
      // The same mirrored index as in ReleaseTileTextures: x = 2, y = 3 gives 8 * 3 + 7 - 2 = 29.
      const int t = TILES_PER_ROW * y + TILES_PER_ROW - 1 - x;
      VelmType* locRecord = locTile(locTiles, t);
      if (KC_AtoI(locValue(locRecord, "myIsTileWithSubTilesFlag")) < 1)
      {
        // The renderer learns whether the tile is split before a texture is reloaded, here and in
        // the split case. The reload call itself passes just the file name, without tile or
        // sub-tile.
        myMapRenderer->SetTileHasSubTiles(t, false);
        const char* locName = locValue(locRecord, "myTexture0");
        if (locIsFile(locName) && locName[0])
          myMapRenderer->ReloadMegaTextureTile(locName);
        continue;
      }
      myMapRenderer->SetTileHasSubTiles(t, true);
      static const char* const locSubTextures[4] = {"myTexture0", "myTexture1", "myTexture2", "myTexture3"};
      for (const char* locMember : locSubTextures)
      {
        const char* locName = locValue(locRecord, locMember);
        if (locIsFile(locName) && locName[0])
          myMapRenderer->ReloadMegaTextureTile(locName);
      }
      // Done once per split tile, after its named textures have been reloaded; whole tiles skip
      // this step.
      myMapRenderer->RebuildTileLods(t);
    }
}

bool MapEditor::LoadOverlayTextureTileFromImage(const KC_Image* anImage, int aTile, int aSubTile)
{
  // Without a renderer the overlay and the detail map override report false, since the image went
  // nowhere. The two setters below report true in that case, because their values remain in the
  // map data for the next CreateRenderer.
  return myMapRenderer && myMapRenderer->LoadOverlayTextureTileFromImage(anImage, aTile, aSubTile);
}

bool MapEditor::LoadDetailMapOverride(const KC_Image* anImage0, const KC_Image* anImage1, const KC_Image* anImage2)
{
  return myMapRenderer && myMapRenderer->LoadDetailMapOverride(anImage0, anImage1, anImage2);
}

bool MapEditor::SetDetailTextureTileFactors()
{
  if (!myMapRenderer)
    return true;
  MapRendererLoadSettings locSettings;
  // The high-end argument affects only the mode in the temporary settings, which is not read here,
  // so false serves for a renderer in either mode.
  FillRendererDescription(locSettings, false);
  for (int i = 0; i < 6; ++i)
    myMapRenderer->myDetailTileFactors[i] = locSettings.myDetailTileFactors[i];
  return true;
}

bool MapEditor::SetHighendDetail3Mapping()
{
  if (!myMapRenderer)
    return true;
  MapRendererLoadSettings locSettings;
  // Mappings of 0, 1, 2, 2 give the vectors (1, 0, 0, 0), (0, 1, 0, 0) and (0, 0, 1, 1): several
  // components may share a channel. A mapping outside 0 to 2 leaves its component zero in all
  // three vectors.
  FillRendererDescription(locSettings, false);
  // Component c of source channel k's vector is 1 when c maps to k.
  for (int k = 0; k < 3; ++k)
    for (int c = 0; c < 4; ++c)
      myMapRenderer->myDetail3Mapping[k][c] = locSettings.myDetail3Mappings[c] == k ? 1.0f : 0.0f;
  return true;
}
